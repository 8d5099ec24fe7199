#include "RecordSegment.h"

namespace {
// A function, not a global: other files' static records use it at start-up.
QString timeFormat()
{
    return QStringLiteral("yyyy-MM-dd HH:mm:ss");
}
} // namespace

QDateTime recordtime::fromText(const QString &text)
{
    QDateTime time = QDateTime::fromString(text, timeFormat());
    if (!time.isValid())
        return {};
    time.setTimeSpec(Qt::UTC); // keeps the fields: no zone shift
    return time;
}

QString recordtime::toText(const QDateTime &time)
{
    return time.toString(timeFormat());
}

QDateTime recordtime::wallClockNow()
{
    const QDateTime local = QDateTime::currentDateTime();
    return QDateTime(
        local.date(), QTime(local.time().hour(), local.time().minute(), local.time().second()), Qt::UTC);
}
