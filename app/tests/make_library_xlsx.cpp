// Writes the .xlsx fixture of tst_excelhelper with libxlsxwriter, an
// independent writer, at build time. It runs as its own program: the
// library's zip functions share their names with QuaZip's, so the two cannot
// live in one process.
//
// Sheet (row numbers from 1):
//   row 1  empty
//   row 2  Text | Number | Date | Zero date | Time | Days
//   row 3  abc | 12 | 2024-01-05 13:45 (custom date code) | 0 (built-in
//          date format 14) | 0.5 ([h]:mm) | 3 (a quoted "day " prefix)
//   row 4  empty
//   row 5  (empty) | only
#include <xlsxwriter.h>

#include <cstdio>
#include <initializer_list>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.xlsx>\n", argv[0]);
        return 2;
    }
    lxw_workbook *workbook = workbook_new(argv[1]);
    if (!workbook)
        return 1;
    lxw_worksheet *worksheet = workbook_add_worksheet(workbook, nullptr);
    const auto numberFormat = [&](const char *code) {
        lxw_format *format = workbook_add_format(workbook);
        format_set_num_format(format, code);
        return format;
    };
    lxw_format *builtInDate = workbook_add_format(workbook);
    format_set_num_format_index(builtInDate, 14);

    lxw_col_t column = 0;
    for (const char *title : { "Text", "Number", "Date", "Zero date", "Time", "Days" })
        worksheet_write_string(worksheet, 1, column++, title, nullptr);
    worksheet_write_string(worksheet, 2, 0, "abc", nullptr);
    worksheet_write_number(worksheet, 2, 1, 12, nullptr);
    lxw_datetime day = { 2024, 1, 5, 13, 45, 0 };
    worksheet_write_datetime(worksheet, 2, 2, &day, numberFormat("yyyy\"年\"m\"月\"d\"日\" hh:mm"));
    worksheet_write_number(worksheet, 2, 3, 0, builtInDate);
    worksheet_write_number(worksheet, 2, 4, 0.5, numberFormat("[h]:mm"));
    worksheet_write_number(worksheet, 2, 5, 3, numberFormat("\"day \"0;[Red]-0"));
    worksheet_write_string(worksheet, 4, 1, "only", nullptr);
    return workbook_close(workbook) == LXW_NO_ERROR ? 0 : 1;
}
