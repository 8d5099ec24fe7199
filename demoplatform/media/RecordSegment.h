#pragma once

#include <QDateTime>
#include <QVector>

// One recorded span of a channel, [begin, end). Times are wall-clock fields
// held as UTC, the platform's rule for time texts "yyyy-MM-dd HH:mm:ss": no
// zone shift is ever applied.
struct RecordSegment {
    QDateTime begin;
    QDateTime end;
    // 0 ordinary, 2 alarm, 3 motion and 1 a fourth kind: the client's time
    // bar draws 1 green, 2 red, 3 yellow and every other kind blue, its
    // colour of ordinary recordings.
    int recordType = 0;

    bool contains(const QDateTime &time) const { return begin <= time && time < end; }
    bool operator==(const RecordSegment &other) const
    {
        return begin == other.begin && end == other.end && recordType == other.recordType;
    }
};

// How a channel of the demo platform records, from the fixture.
struct RecordPlan {
    enum class Kind {
        Never, // never recorded
        Recording, // days of mixed segments, gaps and empty days, then continuous recording up to now
        PreviousMonthOnly, // mixed days in the calendar month before now's, nothing else
    };
    Kind kind = Kind::Recording;
    int continuousDays = 7; // the last days recorded without a gap, up to now
    int historyDays = 60; // nothing older than this
};

namespace recordtime {
// A platform time text read as UTC; invalid when it is not "yyyy-MM-dd HH:mm:ss".
QDateTime fromText(const QString &text);
QString toText(const QDateTime &time);
// Microseconds since 1970 of a time held as UTC: the frames' time stamps.
inline int64_t toMicroseconds(const QDateTime &time)
{
    return time.toMSecsSinceEpoch() * 1000;
}
// The local wall-clock time now, held as UTC.
QDateTime wallClockNow();
} // namespace recordtime
