#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

// Reads the first sheet of a legacy .xls workbook (BIFF8) through freexl.
class XlsSheetReader
{
public:
    using RowSink = std::function<void(QVariantList &row)>;

    // Hands every row of the sheet from row 0 to sink, each as wide as the
    // sheet. Numbers give int or double, texts QString, dates and date-times
    // a QDateTime in local time; empty cells and times without a date give an
    // empty QString. Returns false, with a warning in the log, when the file
    // cannot be opened, has no sheet or breaks off; rows handed over before a
    // break are then not to be used.
    static bool read(const QString &path, const RowSink &sink);

private:
    XlsSheetReader() = delete;
};
