#include "TimeConvert.h"

#include <QDateTime>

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
