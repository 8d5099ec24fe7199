/*
 * Answers record queries from one of two sources: the segments staged for a channel, or those
 * generated day by day from its plan and the clock. Queries such as segments and recordDays ask
 * stagedOf first and leave the plan alone once the channel has an entry there. Plans are guarded
 * by one mutex for the whole file, staged segments by a mutex in each store. stagedOf and planOf
 * hand out copies, so filtering and generating run with no lock held.
 */
#include "RecordSegmentStore.h"

#include "RecordSegmentGenerator.h"

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>

namespace {
QMutex planMutex; // guards every store's plan table

// Since 0 in the filter stands for every kind, segments whose own type is 0 cannot be asked for
// alone.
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

// For a staged channel the staged list decides, even when it has been cleared and the plan would
// record. Otherwise the plan's kind is enough; no segment is generated to check.
bool RecordSegmentStore::hasRecorded(const QString &channelUid) const
{
    QVector<RecordSegment> staged;
    if (stagedOf(channelUid, staged))
        return !staged.isEmpty();
    return planOf(channelUid).kind != RecordPlan::Kind::Never;
}

RecordSegmentStore::RecordSegmentStore(const RecordSegmentStore &other)
    : m_now(other.m_now)
    , m_plans(other.m_plans)
    , m_defaultPlan(other.m_defaultPlan)
{
    // The staged hash is copied here and not in the initialiser list, because the other store's
    // lock must be held while it is read.
    QMutexLocker lock(&other.m_stagedMutex);
    m_staged = other.m_staged;
}

void RecordSegmentStore::stageSegment(const QString &channelUid, const RecordSegment &segment)
{
    QMutexLocker lock(&m_stagedMutex);
    // operator[] creates the entry if there is none, and that entry is what takes the channel off
    // its plan.
    QVector<RecordSegment> &staged = m_staged[channelUid];
    // Inserting at the lower bound keeps the list ascending by begin, which readers rely on. A
    // segment with an equal begin goes before the present one; duplicates are kept.
    auto at = std::lower_bound(staged.begin(), staged.end(), segment,
        [](const RecordSegment &a, const RecordSegment &b) { return a.begin < b.begin; });
    staged.insert(at, segment);
}

void RecordSegmentStore::clearStaged(const QString &channelUid, const QDate &day)
{
    QMutexLocker lock(&m_stagedMutex);
    QVector<RecordSegment> &staged = m_staged[channelUid];
    if (!day.isValid()) {
        staged.clear();
        return;
    }
    const QDateTime dayBegin(day, QTime(0, 0), Qt::UTC);
    const QDateTime dayEnd = dayBegin.addDays(1);
    // Segments are dropped whole, not cut at midnight: one from 23:50 to 00:10 goes when either
    // day is cleared. One that ends exactly at midnight does not touch the following day.
    staged.erase(std::remove_if(staged.begin(), staged.end(),
                     [&](const RecordSegment &s) { return s.end > dayBegin && s.begin < dayEnd; }),
        staged.end());
}

bool RecordSegmentStore::stagedOf(const QString &channelUid, QVector<RecordSegment> &out) const
{
    QMutexLocker lock(&m_stagedMutex);
    auto it = m_staged.constFind(channelUid);
    // A missing entry and an empty list differ: the first falls back to the plan, the second means
    // a channel without records.
    if (it == m_staged.constEnd())
        return false;
    // QVector is implicitly shared, so this copy is cheap, and a later change to the staged list
    // detaches from it.
    out = it.value();
    return true;
}

QVector<RecordSegment> RecordSegmentStore::segments(const QString &channelUid, const QDateTime &begin,
    const QDateTime &end, const QVector<int> &recordTypes) const
{
    QVector<RecordSegment> found;
    QVector<RecordSegment> staged;
    if (stagedOf(channelUid, staged)) {
        for (const RecordSegment &segment : qAsConst(staged)) {
            // A segment ending exactly at begin is left out, while one starting exactly at end is
            // included.
            if (begin.isValid() && end.isValid() && segment.end > begin && segment.begin <= end
                && isWanted(segment, recordTypes))
                found.append(segment);
        }
        return found;
    }
    const RecordPlan plan = planOf(channelUid);
    if (plan.kind == RecordPlan::Kind::Never || !begin.isValid() || !end.isValid() || end < begin)
        return found;
    // The clock is read once, so every day of this query is generated against the same moment.
    const QDateTime now = m_now();
    // A segment may start the day before the window: begin one day earlier.
    const QDate last = qMin(end.date(), now.date());
    // For a window from 3 May to 4 May this walks 2, 3 and 4 May. Days ascend and so do the
    // segments within each, so the result needs no sorting.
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
    // Walking from the newest day lets the search stop at the first match instead of generating
    // the whole range.
    for (QDate day = qMin(end.date(), now.date()); day >= first; day = day.addDays(-1)) {
        const QVector<RecordSegment> onDay = RecordSegmentGenerator::segmentsOn(channelUid, plan, day, now);
        // A day's segments ascend, so the first match from the back is that day's latest.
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
    // This check also keeps the loops below finite: an invalid QDate reports month 0 and stays
    // invalid after addDays, so month 0 would never end.
    if (!first.isValid())
        return days;
    QVector<RecordSegment> staged;
    if (stagedOf(channelUid, staged)) {
        for (QDate day = first; day.month() == month; day = day.addDays(1)) {
            const QDateTime dayBegin(day, QTime(0, 0), Qt::UTC);
            const QDateTime dayEnd = dayBegin.addDays(1);
            // A staged segment that crosses midnight marks both days.
            if (std::any_of(staged.begin(), staged.end(), [&](const RecordSegment &s) {
                    return s.end > dayBegin && s.begin < dayEnd && isWanted(s, recordTypes);
                }))
                days.append(day.toString("yyyy-MM-dd"));
        }
        return days;
    }
    const RecordPlan plan = planOf(channelUid);
    const QDateTime now = m_now();
    // Days after today and channels that never record need no check here, as segmentsOn returns
    // nothing for them.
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
    // A size of zero or less gives 500, and a larger one is cut to kMaxPageSize.
    page.pageSize = pageSize > 0 ? qMin(pageSize, kMaxPageSize) : 500;
    page.totalCount = all.size();
    // Rounds up: 1001 segments at 500 a page give (1001 + 499) / 500 = 3 pages, the third holding
    // one segment. A page number past the end gives an empty list with the totals still filled in.
    page.pageCount = (page.totalCount + page.pageSize - 1) / page.pageSize;
    page.segments = all.mid((page.pageNo - 1) * page.pageSize, page.pageSize);
    return page;
}
