/*
 * Derives a channel's record segments of one day by hashing, so nothing has to be stored.
 * segmentsOn checks the day against the plan and now, then hands over to mixedDay, which leaves
 * gaps, or continuousDay, which fills the hours up to now. Both extend one hash state of the uid
 * and day with the hour, and the result decides gaps, trims and kinds. Times are built in UTC, so
 * now must be marked as UTC for the comparisons to hold.
 */
#include "RecordSegmentGenerator.h"

#include <cstdio>

namespace {
// FNV-1a over "<uid>|<yyyy-MM-dd>|<hour>": stable across processes and Qt
// versions, unlike qHash. The uid and day part is hashed once per day and
// each hour continues from it.
constexpr uint32_t kFnvBasis = 2166136261u;

uint32_t fnv(uint32_t hash, const char *bytes, int size)
{
    for (int i = 0; i < size; ++i) {
        hash ^= uint8_t(bytes[i]);
        hash *= 16777619u;
    }
    return hash;
}

uint32_t dayState(const QString &channelUid, const QDate &day)
{
    const QByteArray uid = channelUid.toUtf8();
    uint32_t hash = fnv(kFnvBasis, uid.constData(), uid.size());
    // Twelve characters such as |2026-01-05| and the terminator fit; the year check keeps it so.
    char text[16];
    int size = 0;
    if (day.year() >= 0 && day.year() <= 9999) {
        size = std::snprintf(text, sizeof text, "|%04d-%02d-%02d|", day.year(), day.month(), day.day());
    } else {
        const QByteArray iso = '|' + day.toString(Qt::ISODate).toLatin1() + '|';
        return fnv(hash, iso.constData(), iso.size());
    }
    return fnv(hash, text, size);
}

uint32_t hourHash(uint32_t state, int hour)
{
    char text[16];
    const int size = std::snprintf(text, sizeof text, "%d", hour);
    return fnv(state, text, size);
}

QDateTime at(const QDate &day, int seconds)
{
    return QDateTime(day, QTime(0, 0), Qt::UTC).addSecs(seconds);
}
} // namespace

QVector<RecordSegment> RecordSegmentGenerator::segmentsOn(
    const QString &channelUid, const RecordPlan &plan, const QDate &day, const QDateTime &now)
{
    if (!day.isValid() || day > now.date())
        return {};
    switch (plan.kind) {
    case RecordPlan::Kind::Never:
        return {};
    case RecordPlan::Kind::PreviousMonthOnly: {
        // addMonths clamps to the month's end: from 31 March it gives the last day of February,
        // never a day in March.
        const QDate previousMonth = now.date().addMonths(-1);
        if (day.year() != previousMonth.year() || day.month() != previousMonth.month())
            return {};
        return mixedDay(channelUid, day);
    }
    case RecordPlan::Kind::Recording:
        break;
    }
    if (day < now.date().addDays(-plan.historyDays))
        return {};
    // The bound is exclusive: with continuousDays 2, today and yesterday are continuous and the
    // day before is mixed.
    if (plan.continuousDays > 0 && day > now.date().addDays(-plan.continuousDays))
        return continuousDay(channelUid, day, now);
    return mixedDay(channelUid, day);
}

QVector<RecordSegment> RecordSegmentGenerator::mixedDay(const QString &channelUid, const QDate &day)
{
    QVector<RecordSegment> segments;
    const uint32_t state = dayState(channelUid, day);
    // Hour -1 lies outside the loop's 0 to 23, so this draw has a hash text of its own.
    if (hourHash(state, -1) % 5 == 0)
        return segments; // a whole day without records
    const QDateTime midnight(day, QTime(0, 0), Qt::UTC);
    for (int hour = 0; hour < 24; ++hour) {
        const uint32_t r = hourHash(state, hour);
        if (r % 4 == 0)
            continue; // a gap
        // The trims take at most 299 s at the start and 899 s at the end, so a segment lasts at
        // least 2402 s and stays inside its hour. Hour 2 begins between 7200 and 7499 and ends
        // between 9901 and 10800.
        const int begin = hour * 3600 + int((r >> 8) % 300);
        const int end = hour * 3600 + 3600 - int((r >> 16) % 900);
        segments.append({ midnight.addSecs(begin), midnight.addSecs(end), int((r >> 24) % 4) });
    }
    return segments;
}

QVector<RecordSegment> RecordSegmentGenerator::continuousDay(
    const QString &channelUid, const QDate &day, const QDateTime &now)
{
    // Back to back hours, mostly ordinary, with alarm, motion and hours of
    // the fourth kind among them; the last one ends now.
    QVector<RecordSegment> segments;
    const uint32_t state = dayState(channelUid, day);
    for (int hour = 0; hour < 24; ++hour) {
        const QDateTime begin = at(day, hour * 3600);
        if (begin >= now)
            break;
        const QDateTime end = qMin(at(day, (hour + 1) * 3600), now);
        const uint32_t r = hourHash(state, hour) % 10;
        // Draws 0, 1 and 2 become types 1, 2 and 3; draws 3 to 9 become type 0.
        segments.append({ begin, end, r < 3 ? int(r) + 1 : 0 });
    }
    return segments;
}
