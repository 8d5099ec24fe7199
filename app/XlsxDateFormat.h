#pragma once

#include <QString>
#include <QVariant>

// How an .xlsx workbook marks and stores dates: a number format tells that a
// cell's number is a date, and the number counts days (with the time of day
// as the fraction) from the workbook's epoch.
class XlsxDateFormat
{
public:
    // Whether a cell styled with this number format shows a date or a time.
    // customCode is the workbook's own format code for the id, empty when the
    // workbook defines none; then the id is looked up among the built-in
    // formats (14-22, 45-47, and the East Asian date formats 27-36, 50-58).
    static bool isDateFormat(int numFmtId, const QString &customCode);

    // The date and time of a serial number, as a QDateTime in local time.
    // A serial below 1 is a time without a date (day 1899-12-31 in the 1900
    // system) and gives an empty text. A serial outside 0 to 9999-12-31
    // gives the number back unchanged.
    //
    // The 1900 system counts 1900-02-29, which does not exist, as serial 60:
    // it reads as 1900-02-28, and later serials are shifted back one day.
    static QVariant dateFromSerial(double serial, bool isDate1904);

private:
    XlsxDateFormat() = delete;
};
