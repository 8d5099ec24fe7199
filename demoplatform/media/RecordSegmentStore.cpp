#include "RecordSegmentStore.h"

#include "RecordSegmentGenerator.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex planMutex; // guards every store's plan table

bool isWanted(const RecordSegment &segment, const QVector<int> &recordTypes)
{
    return recordTypes.isEmpty() || recordTypes.contains(0) || recordTypes.contains(segment.recordType);
}
} // namespace

RecordSegmentStore::RecordSegmentStore(std::function<QDateTime()> now)
    : m_now(std::move(now))
{
}

void RecordSegmentStore::setPlan(const QString &channelUid, const RecordPlan &plan)
{
    QMutexLocker lock(&planMutex);
    m_plans.insert(channelUid, plan);
}

void RecordSegmentStore::setDefaultPlan(const RecordPlan &plan)
{
    QMutexLocker lock(&planMutex);
    m_defaultPlan = plan;
}

RecordPlan RecordSegmentStore::defaultPlan() const
{
    QMutexLocker lock(&planMutex);
    return m_defaultPlan;
}

RecordPlan RecordSegmentStore::planOf(const QString &channelUid) const
{
    QMutexLocker lock(&planMutex);
    const auto it = m_plans.constFind(channelUid);
    return it != m_plans.constEnd() ? *it : m_defaultPlan;
}

bool RecordSegmentStore::hasRecorded(const QString &channelUid) const
{
    return planOf(channelUid).kind != RecordPlan::Kind::Never;
}

QVector<RecordSegment> RecordSegmentStore::segments(const QString &channelUid, const QDateTime &begin,
    const QDateTime &end, const QVector<int> &recordTypes) const
{
    QVector<RecordSegment> found;
    const RecordPlan plan = planOf(channelUid);
    if (plan.kind == RecordPlan::Kind::Never || !begin.isValid() || !end.isValid() || end < begin)
        return found;
    const QDateTime now = m_now();
    // A segment may start the day before the window: begin one day earlier.
    const QDate last = qMin(end.date(), now.date());
    for (QDate day = begin.date().addDays(-1); day <= last; day = day.addDays(1)) {
        for (const RecordSegment &segment : RecordSegmentGenerator::segmentsOn(channelUid, plan, day, now)) {
            if (segment.end > begin && segment.begin <= end && isWanted(segment, recordTypes))
                found.append(segment);
        }
    }
    return found;
}

bool RecordSegmentStore::latestSegment(
    const QString &channelUid, const QDateTime &begin, const QDateTime &end, RecordSegment &latest) const
{
    const RecordPlan plan = planOf(channelUid);
    if (plan.kind == RecordPlan::Kind::Never || !begin.isValid() || !end.isValid() || end < begin)
        return false;
    const QDateTime now = m_now();
    const QDate first = begin.date().addDays(-1);
    for (QDate day = qMin(end.date(), now.date()); day >= first; day = day.addDays(-1)) {
        const QVector<RecordSegment> onDay = RecordSegmentGenerator::segmentsOn(channelUid, plan, day, now);
        for (auto it = onDay.crbegin(); it != onDay.crend(); ++it) {
            if (it->end > begin && it->begin <= end) {
                latest = *it;
                return true;
            }
        }
    }
    return false;
}

QStringList RecordSegmentStore::recordDays(
    const QString &channelUid, int year, int month, const QVector<int> &recordTypes) const
{
    QStringList days;
    const QDate first(year, month, 1);
    if (!first.isValid())
        return days;
    const RecordPlan plan = planOf(channelUid);
    const QDateTime now = m_now();
    for (QDate day = first; day.month() == month; day = day.addDays(1)) {
        const QVector<RecordSegment> onDay = RecordSegmentGenerator::segmentsOn(channelUid, plan, day, now);
        if (std::any_of(
                onDay.begin(), onDay.end(), [&](const RecordSegment &s) { return isWanted(s, recordTypes); }))
            days.append(day.toString("yyyy-MM-dd"));
    }
    return days;
}

RecordSegmentStore::Page RecordSegmentStore::page(const QString &channelUid, const QDateTime &begin,
    const QDateTime &end, const QVector<int> &recordTypes, int pageNo, int pageSize) const
{
    const QVector<RecordSegment> all = segments(channelUid, begin, end, recordTypes);
    Page page;
    page.pageNo = qMax(1, pageNo);
    page.pageSize = pageSize > 0 ? qMin(pageSize, kMaxPageSize) : 500;
    page.totalCount = all.size();
    page.pageCount = (page.totalCount + page.pageSize - 1) / page.pageSize;
    page.segments = all.mid((page.pageNo - 1) * page.pageSize, page.pageSize);
    return page;
}
