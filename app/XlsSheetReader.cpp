/*
 * Walks the first sheet of an .xls workbook cell by cell and passes each row to the sink as soon
 * as it is filled. A single freexl result code runs through all steps: the first failure skips the
 * later ones and ends both loops. The handle is closed after success and failure alike, and the
 * code then decides the return value.
 */
#include "XlsSheetReader.h"

#include <freexl.h>

#include <QDateTime>
#include <QDebug>
#include <QFile>

namespace {

// freexl writes dates as "YYYY-MM-DD" and date-times as "YYYY-MM-DD HH:MM:SS".
QVariant dateValue(const char *text)
{
    // "2024-03-05" fails the first pattern and is read by the second as midnight of that day; a
    // text that fits neither gives an empty text.
    const QString dateText = QString::fromUtf8(text);
    QDateTime dateTime = QDateTime::fromString(dateText, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dateTime.isValid())
        dateTime = QDateTime(QDate::fromString(dateText, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    // The day before the first serial day: a time without a date.
    if (!dateTime.isValid() || dateTime.date() == QDate(1899, 12, 31))
        return QString();
    return dateTime;
}

QVariant cellValue(const FreeXL_CellValue &cell)
{
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return cell.value.int_value;
    case FREEXL_CELL_DOUBLE:
        return cell.value.double_value;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return QString::fromUtf8(cell.value.text_value);
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
        return dateValue(cell.value.text_value);
    default: // empty cells and times without a date
        return QString();
    }
}

} // namespace

bool XlsSheetReader::read(const QString &path, const RowSink &sink)
{
    const void *handle = nullptr;
    unsigned int sheetCount = 0;
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    int result = freexl_open(QFile::encodeName(path).constData(), &handle);
    if (result == FREEXL_OK)
        result = freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheetCount);
    // A workbook without sheets is turned into an error here, because sheet 0 is selected next.
    if (result == FREEXL_OK && sheetCount == 0)
        result = FREEXL_BIFF_ILLEGAL_SHEET_INDEX;
    if (result == FREEXL_OK)
        result = freexl_select_active_worksheet(handle, 0);
    if (result == FREEXL_OK)
        result = freexl_worksheet_dimensions(handle, &rowCount, &columnCount);

    for (unsigned int row = 0; result == FREEXL_OK && row < rowCount; ++row) {
        QVariantList values;
        values.reserve(columnCount);
        for (unsigned short column = 0; result == FREEXL_OK && column < columnCount; ++column) {
            FreeXL_CellValue cell;
            // The type is set before the call, so that cellValue() takes its default branch when
            // freexl fails without filling the cell.
            cell.type = FREEXL_CELL_NULL;
            result = freexl_get_cell_value(handle, row, column, &cell);
            values.append(cellValue(cell));
        }
        // When a cell fails, the row cut short at that cell is still handed over, and false
        // follows.
        sink(values);
    }
    // freexl asks for a close even after a failed open.
    freexl_close(handle);
    if (result != FREEXL_OK)
        qWarning() << "XlsSheetReader: cannot read" << path << "freexl error" << result;
    return result == FREEXL_OK;
}
