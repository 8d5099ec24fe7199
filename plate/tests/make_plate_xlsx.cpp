// Writes the plate workbook fixture of tst_plateworkbook with libxlsxwriter,
// an independent writer, at build time (it cannot share a process with
// QuaZip, hence a program of its own).
//
// Sheet (row numbers from 1):
//   row 1  Plate | Validity | Note
//   row 2  京A12345 | 2024-01-01 00:00:00~2024-12-31 23:59:59 | gate A
//   row 3  沪B67890 | 1970-01-01 00:00:00~1970-01-01 00:00:00 | visitor
//   row 4  粤C00001 | 2024-01-01 00:00:00   (one time only)
//   row 5  浙D55555 | 2020-01-01 00:00:00~2020-12-31 23:59:59   (no note)
#include <xlsxwriter.h>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.xlsx>\n", argv[0]);
        return 2;
    }
    lxw_workbook *workbook = workbook_new(argv[1]);
    if (!workbook)
        return 1;
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    const char *rows[5][3] = {
        { "Plate", "Validity", "Note" },
        { "京A12345", "2024-01-01 00:00:00~2024-12-31 23:59:59", "gate A" },
        { "沪B67890", "1970-01-01 00:00:00~1970-01-01 00:00:00", "visitor" },
        { "粤C00001", "2024-01-01 00:00:00", nullptr },
        { "浙D55555", "2020-01-01 00:00:00~2020-12-31 23:59:59", nullptr },
    };
    for (lxw_row_t r = 0; r < 5; ++r) {
        for (lxw_col_t c = 0; c < 3; ++c) {
            if (rows[r][c])
                worksheet_write_string(sheet, r, c, rows[r][c], nullptr);
        }
    }
    return workbook_close(workbook) == LXW_NO_ERROR ? 0 : 1;
}
