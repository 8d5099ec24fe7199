#include "XlsxDateFormat.h"

#include <QDateTime>

#include <cmath>

namespace {

constexpr qint64 kMsecsPerDay = 24 * 60 * 60 * 1000;
// 9999-12-31, the last day a workbook can hold, in the 1900 system.
constexpr double kLastSerial = 2958465.0;
// The serial of the non-existent 1900-02-29 in the 1900 system.
constexpr int kFalseLeapDay = 60;

bool isBuiltInDateFormat(int numFmtId)
{
    return (numFmtId >= 14 && numFmtId <= 22) || (numFmtId >= 27 && numFmtId <= 36)
        || (numFmtId >= 45 && numFmtId <= 47) || (numFmtId >= 50 && numFmtId <= 58);
}

// A format code shows a date when a date or time letter stands outside
// quoted literals, bracketed sections ([Red], [$-409]) and escaped or
// padding characters (\x, _x, *x). "General" is a keyword, not letters.
bool codeHasDateLetters(const QString &code)
{
    QString stripped = code;
    stripped.remove(QLatin1String("General"), Qt::CaseInsensitive);
    bool isQuoted = false;
    bool isBracketed = false;
    for (int i = 0; i < stripped.size(); ++i) {
        const QChar c = stripped.at(i).toLower();
        if (isQuoted) {
            isQuoted = c != QLatin1Char('"');
        } else if (isBracketed) {
            isBracketed = c != QLatin1Char(']');
        } else if (c == QLatin1Char('"')) {
            isQuoted = true;
        } else if (c == QLatin1Char('[')) {
            isBracketed = true;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
        } else if (QStringLiteral("ymdhs").contains(c)) {
            return true;
        }
    }
    return false;
}

} // namespace

bool XlsxDateFormat::isDateFormat(int numFmtId, const QString &customCode)
{
    return customCode.isEmpty() ? isBuiltInDateFormat(numFmtId) : codeHasDateLetters(customCode);
}

QVariant XlsxDateFormat::dateFromSerial(double serial, bool isDate1904)
{
    const double lastSerial = isDate1904 ? kLastSerial - 1462 : kLastSerial;
    if (!std::isfinite(serial) || serial < 0 || serial >= lastSerial + 1)
        return serial;

    qint64 days = qint64(std::floor(serial));
    qint64 msecs = std::llround((serial - double(days)) * double(kMsecsPerDay));
    if (msecs >= kMsecsPerDay) {
        ++days;
        msecs -= kMsecsPerDay;
    }
    if (days == 0)
        return QString();

    QDate date;
    if (isDate1904)
        date = QDate(1904, 1, 1).addDays(days);
    else if (days < kFalseLeapDay)
        date = QDate(1899, 12, 31).addDays(days);
    else if (days == kFalseLeapDay)
        date = QDate(1900, 2, 28);
    else
        date = QDate(1899, 12, 30).addDays(days);
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(msecs)));
}
