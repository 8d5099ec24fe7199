#pragma once

#include <QtGlobal>

class QDateTime;

// Second counts of the program: unsigned 32-bit seconds since
// 1970-01-01 00:00:00, computed from a date and time's fields as if they were
// UTC. No time-zone shift is applied, so a local wall-clock time keeps its
// fields through a round trip. Exact from 1970 to early 2106; callers that
// keep the count in an int are exact until 2038-01-19.
class TimeConvert
{
public:
    // The process-wide converter; it has no state. Thread-safe.
    static TimeConvert *getInstance();

    // The second count of the year, month, day, hour, minute and second
    // fields of dateTime (milliseconds and the Qt::TimeSpec are ignored); also
    // stored in out.
    quint32 dateTimeToSeconds(unsigned long &out, const QDateTime &dateTime) const;

    // Sets the date and time fields of dateTime (milliseconds 0) from a
    // second count, the reverse of dateTimeToSeconds; dateTime's Qt::TimeSpec
    // is left as it was. Safe on any thread (no shared breakdown buffer):
    // stream threads convert download progress with it.
    void secondsToDateTime(quint32 seconds, QDateTime &dateTime) const;

    // Milliseconds from 1970-01-01 00:00:00.000 local time to now (local
    // wall clock on both ends). Only for throttling mouse moves: it jumps
    // with the clock.
    qint64 currentMSecsSinceEpoch() const;
};
