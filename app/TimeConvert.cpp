#include "TimeConvert.h"

#include <QDateTime>
#include <QTimeZone>

TimeConvert *TimeConvert::getInstance()
{
    static TimeConvert instance;
    return &instance;
}

quint32 TimeConvert::dateTimeToSeconds(unsigned long &out, const QDateTime &dateTime) const
{
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    // Days from a March-based year, so the leap day falls at the end; the
    // arithmetic is unsigned 32-bit throughout, wrapping exactly like the
    // platform's own conversion.
    quint32 month = quint32(date.month());
    quint32 year = quint32(date.year());
    if (month <= 2) {
        month += 10;
        year -= 1;
    } else {
        month -= 2;
    }
    const quint32 days
        = year * 365 + year / 4 - year / 100 + year / 400 + (367 * month) / 12 + quint32(date.day());
    // 2035171456 is 719499 days of 86400 seconds modulo 2^32: the days from
    // this calendar's origin to 1970-01-01.
    const quint32 seconds = ((days * 24 + quint32(time.hour())) * 60 + quint32(time.minute())) * 60
        + quint32(time.second()) - 2035171456u;
    out = seconds;
    return seconds;
}

void TimeConvert::secondsToDateTime(quint32 seconds, QDateTime &dateTime) const
{
    // Calendar arithmetic on the UTC breakdown; QDate works on Julian day
    // numbers and keeps no shared state.
    const qint64 days = qint64(seconds) / 86400;
    const int secondOfDay = int(qint64(seconds) % 86400);
    const QDate date = QDate(1970, 1, 1).addDays(days);
    const QTime time(secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60, 0);
    // Both fields at once, in dateTime's own Qt::TimeSpec, so no intermediate value
    // falls into a daylight-saving gap.
    switch (dateTime.timeSpec()) {
    case Qt::OffsetFromUTC:
        dateTime = QDateTime(date, time, Qt::OffsetFromUTC, dateTime.offsetFromUtc());
        break;
    case Qt::TimeZone:
        dateTime = QDateTime(date, time, dateTime.timeZone());
        break;
    default:
        dateTime = QDateTime(date, time, dateTime.timeSpec());
        break;
    }
}

qint64 TimeConvert::currentMSecsSinceEpoch() const
{
    const QDateTime origin(QDate(1970, 1, 1), QTime(0, 0, 0, 0), Qt::LocalTime);
    return origin.msecsTo(QDateTime::currentDateTime());
}
