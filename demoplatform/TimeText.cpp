/*
 * Turns local-time text into epoch seconds and back, with one pattern for five levels of detail
 * from month to second.
 */
#include "TimeText.h"

#include <QDateTime>
#include <QRegularExpression>

namespace demo {

bool TimeText::toSeconds(const QString &text, bool isEnd, qint64 &seconds)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})-(\\d{2})(?:-(\\d{2})(?: (\\d{1,2})(?::(\\d{2})(?::(\\d{2}))?)?)?)?$"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    const QDate month(m.captured(1).toInt(), m.captured(2).toInt(), 1);
    if (!month.isValid())
        return false;
    // A month-only end is the next month's first midnight less one second, so month lengths need
    // no table: "2026-02" gives 2026-02-28 23:59:59.
    if (m.captured(3).isEmpty()) {
        const QDate day = isEnd ? month.addMonths(1) : month;
        seconds = QDateTime(day, QTime(0, 0)).toSecsSinceEpoch() - (isEnd ? 1 : 0);
        return true;
    }
    const QDate day(month.year(), month.month(), m.captured(3).toInt());
    if (!day.isValid())
        return false;
    // The parts the text leaves out are the first or the last of the unit.
    int fields[3] = { 0, 0, 0 };
    const int fallback[3] = { isEnd ? 23 : 0, isEnd ? 59 : 0, isEnd ? 59 : 0 };
    // Groups 4 to 6 hold hour, minute and second. As an end, "2026-05-31 7" becomes 07:59:59; an
    // hour of 24 passes the pattern but fails the QTime check below.
    for (int i = 0; i < 3; ++i)
        fields[i] = m.captured(4 + i).isEmpty() ? fallback[i] : m.captured(4 + i).toInt();
    const QTime time(fields[0], fields[1], fields[2]);
    if (!time.isValid())
        return false;
    seconds = QDateTime(day, time).toSecsSinceEpoch();
    return true;
}

QString TimeText::fromSeconds(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace demo
