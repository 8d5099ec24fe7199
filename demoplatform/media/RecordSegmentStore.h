#pragma once

#include "RecordSegment.h"

#include <QHash>
#include <QMutex>
#include <QStringList>

#include <functional>

// The demo platform's record segments of every channel, generated from the
// channels' record plans. Record streams and the record queries read the
// same store. Plans are set at start-up; every reader may run on any thread.
class RecordSegmentStore
{
public:
    struct Page {
        int pageNo = 1;
        int pageCount = 0;
        int pageSize = 0;
        int totalCount = 0;
        QVector<RecordSegment> segments;
    };
    // The most segments one page holds, whatever size was asked.
    static constexpr int kMaxPageSize = 1000;

    // now: the store's clock, by default the local wall-clock time held as UTC.
    explicit RecordSegmentStore(std::function<QDateTime()> now = recordtime::wallClockNow);
    // Copies the plans and the staged segments (the lock is the copy's own).
    RecordSegmentStore(const RecordSegmentStore &other);

    void setPlan(const QString &channelUid, const RecordPlan &plan);
    // The plan of channels without one of their own; by default they never recorded.
    void setDefaultPlan(const RecordPlan &plan);
    RecordPlan defaultPlan() const;
    bool hasRecorded(const QString &channelUid) const;
    // Staged segments replace a channel's plan from the first staging on:
    // its days, segments and streams are then exactly the staged ones.
    // Staging runs on the engine thread while record streams read.
    void stageSegment(const QString &channelUid, const RecordSegment &segment);
    // Drops the channel's staged segments (those touching day, when valid);
    // the channel stays staged, so it may be left without records.
    void clearStaged(const QString &channelUid, const QDate &day = QDate());

    // Segments overlapping [begin, end], ascending. recordTypes empty or
    // holding 0: every kind.
    QVector<RecordSegment> segments(const QString &channelUid, const QDateTime &begin, const QDateTime &end,
        const QVector<int> &recordTypes = {}) const;
    // The last of segments(channelUid, begin, end) of every kind, found by
    // walking the days back from end; false when there is none.
    bool latestSegment(
        const QString &channelUid, const QDateTime &begin, const QDateTime &end, RecordSegment &latest) const;
    // The days "yyyy-MM-dd" of a month that hold a matching segment.
    QStringList recordDays(
        const QString &channelUid, int year, int month, const QVector<int> &recordTypes = {}) const;
    // One page of segments (pageNo counts from 1; less is taken as 1).
    Page page(const QString &channelUid, const QDateTime &begin, const QDateTime &end,
        const QVector<int> &recordTypes, int pageNo, int pageSize) const;

private:
    RecordPlan planOf(const QString &channelUid) const;
    // False for a channel that was never staged.
    bool stagedOf(const QString &channelUid, QVector<RecordSegment> &out) const;

    const std::function<QDateTime()> m_now;
    QHash<QString, RecordPlan> m_plans;
    RecordPlan m_defaultPlan { RecordPlan::Kind::Never };
    mutable QMutex m_stagedMutex;
    QHash<QString, QVector<RecordSegment>> m_staged; // ascending by begin
};
