#include "RecordSegmentGenerator.h"

namespace {
// FNV-1a: stable across processes and Qt versions, unlike qHash.
uint32_t stableHash(const QString &channelUid, const QDate &day, int hour)
{
    const QByteArray key
        = channelUid.toUtf8() + '|' + day.toString(Qt::ISODate).toLatin1() + '|' + QByteArray::number(hour);
    uint32_t hash = 2166136261u;
    for (const char c : key) {
        hash ^= uint8_t(c);
        hash *= 16777619u;
    }
    return hash;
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
    if (plan.continuousDays > 0 && day > now.date().addDays(-plan.continuousDays))
        return continuousDay(channelUid, day, now);
    return mixedDay(channelUid, day);
}

QVector<RecordSegment> RecordSegmentGenerator::mixedDay(const QString &channelUid, const QDate &day)
{
    QVector<RecordSegment> segments;
    if (stableHash(channelUid, day, -1) % 5 == 0)
        return segments; // a whole day without records
    for (int hour = 0; hour < 24; ++hour) {
        const uint32_t r = stableHash(channelUid, day, hour);
        if (r % 4 == 0)
            continue; // a gap
        const int begin = hour * 3600 + int((r >> 8) % 300);
        const int end = hour * 3600 + 3600 - int((r >> 16) % 900);
        segments.append({ at(day, begin), at(day, end), int(1 + (r >> 24) % 4) });
    }
    return segments;
}

QVector<RecordSegment> RecordSegmentGenerator::continuousDay(
    const QString &channelUid, const QDate &day, const QDateTime &now)
{
    // Back to back hours, mostly ordinary, with alarm, motion and other hours
    // among them; the last one ends now.
    QVector<RecordSegment> segments;
    for (int hour = 0; hour < 24; ++hour) {
        const QDateTime begin = at(day, hour * 3600);
        if (begin >= now)
            break;
        const QDateTime end = qMin(at(day, (hour + 1) * 3600), now);
        const uint32_t r = stableHash(channelUid, day, hour) % 10;
        segments.append({ begin, end, r < 3 ? int(r) + 2 : 1 });
    }
    return segments;
}
