/*
 * Turns an alarm into the line that names it. line builds the text from the message and uses
 * formatTime for the time, falling back to the stored string when that returns empty.
 */
#include "AlarmIdentity.h"

#include <QDate>
#include <QTime>

// One pass over the characters: "2024-3-5 7:08:09" fills the fields 2024, 3, 5, 7, 8, 9 and gives
// "2024-03-05 07:08:09".
QString AlarmIdentity::formatTime(const QString &value)
{
    // Read by hand: a page of rows is refreshed several times a second in a
    // storm, and a format string parse cost more than the rest of the row.
    static const char kSeparators[] = { '-', '-', ' ', ':', ':' };
    int fields[6] = {};
    int field = 0;
    int digits = 0;
    for (const QChar c : value) {
        // isDigit also accepts digits of other scripts, for which subtracting '0' would give a
        // wrong value.
        if (c.isDigit() && c.unicode() < 128) {
            // The limit on digits also keeps the field from overflowing.
            if (++digits > (field == 0 ? 4 : 2))
                return QString();
            fields[field] = fields[field] * 10 + (c.unicode() - '0');
        } else if (field < 5 && digits > 0 && c == QLatin1Char(kSeparators[field])) {
            ++field;
            digits = 0;
        } else {
            return QString();
        }
    }
    // Fewer than five separators, as in a date without a time, or an empty last field fails here.
    if (field != 5 || digits == 0 || !QDate::isValid(fields[0], fields[1], fields[2])
        || !QTime::isValid(fields[3], fields[4], fields[5]))
        return QString();
    return QString::asprintf(
        "%04d-%02d-%02d %02d:%02d:%02d", fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]);
}

QString AlarmIdentity::line(const OstrelAlarmMessage &alarm)
{
    const QString stored = QString::fromStdString(alarm.get_alarm_time());
    const QString time = formatTime(stored);
    // The last three texts go in with one arg call, so a "%5" inside one of them is not replaced.
    QString text = QStringLiteral("%1 %2  %3  %4: %5")
                       .arg(tr("TK_AlarmNumber"))
                       .arg(alarm.get_id())
                       .arg(time.isEmpty() ? stored : time, tr("TK_AlarmDevice"),
                           QString::fromStdString(alarm.get_device_name()));
    const QString channel = QString::fromStdString(alarm.get_channel_name());
    if (!channel.isEmpty())
        text += QStringLiteral("  %1: %2").arg(tr("TK_AlarmChannel"), channel);
    return text;
}
