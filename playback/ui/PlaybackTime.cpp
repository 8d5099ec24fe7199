/*
 * Converts between second counts and date texts, with each conversion passed to the shared
 * TimeConvert instance so that text, clock and day start agree.
 */
#include "PlaybackTime.h"

#include "TimeConvert.h"

#include <QDateTime>

namespace playbacktime {

namespace {
const QString kFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
}

QString toText(quint32 seconds)
{
    QDateTime dateTime;
    TimeConvert::getInstance()->secondsToDateTime(seconds, dateTime);
    return dateTime.toString(kFormat);
}

quint32 fromText(const QString &text)
{
    const QDateTime dateTime = QDateTime::fromString(text, kFormat);
    if (!dateTime.isValid())
        return 0;
    unsigned long out = 0;
    return TimeConvert::getInstance()->dateTimeToSeconds(out, dateTime);
}

quint32 now()
{
    unsigned long out = 0;
    return TimeConvert::getInstance()->dateTimeToSeconds(out, QDateTime::currentDateTime());
}

quint32 dayStart(const QDate &date)
{
    unsigned long out = 0;
    return TimeConvert::getInstance()->dateTimeToSeconds(out, QDateTime(date, QTime(0, 0, 0)));
}

int granularityOf(quint32 span)
{
    // A day of 86400 seconds gives 288 + 7 = 295; from 1077900 seconds on (3593 + 7) the result
    // stays at 3600.
    return int(qBound<quint32>(3u, span / 300u + 7u, 3600u));
}

} // namespace playbacktime
