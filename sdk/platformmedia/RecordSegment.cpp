/*
 * Converts recording times between text and QDateTime, holding local clock readings in
 * UTC-labelled values so that no zone or daylight-saving shift is applied to them.
 */
#include "RecordSegment.h"

namespace {
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
}

QDateTime recordtime::fromText(const QString &text)
{
    QDateTime time = QDateTime::fromString(text, kTimeFormat);
    if (!time.isValid())
        return {};
    time.setTimeSpec(Qt::UTC); // keeps the fields: no zone shift
    return time;
}

QString recordtime::toText(const QDateTime &time)
{
    return time.toString(kTimeFormat);
}

QDateTime recordtime::wallClockNow()
{
    // Copies the local fields and drops the milliseconds: 14:30:05.250 on the local clock becomes
    // 14:30:05 marked UTC, comparable with what fromText returns.
    const QDateTime local = QDateTime::currentDateTime();
    return QDateTime(
        local.date(), QTime(local.time().hour(), local.time().minute(), local.time().second()), Qt::UTC);
}
