/*
 * Keeps notify messages in arrival order and sheds load by emptying entries in place instead of
 * erasing them. An entry's index is its sequence number minus m_frontSequence, which lets an alarm
 * be found without a search. push() appends, applies the alarm cap, then the overall cap, and then
 * compacts; takeFirst() skips emptied entries and reverses the counts. m_live, m_droppable and
 * m_alarmSequences must change together with the queue, under m_mutex. The retry and release maps
 * are used without that lock.
 */
#include "NotifyQueue.h"

#include <QDebug>

NotifyQueue::NotifyQueue(int maxQueued, int maxAlarms)
    : m_maxQueued(maxQueued)
    , m_maxAlarms(maxAlarms)
{
}

NotifyQueue::DropRank NotifyQueue::rankOf(const OstrelMessage &message)
{
    const std::string name = message.getClassName();
    if (name == "OstrelDeviceOnlineNotifyMessage")
        return DropRank::OnlineState;
    if (name == "OstrelAlarmNotifyMessage")
        return DropRank::Alarm;
    // A processed alarm, a forced logout, an added channel and revoked
    // privileges change what the operator must see or the caches.
    static const char *const kKept[] = { "OstrelProcessedAlarmNotifyMessage",
        "OstrelProcessedOverTemperatureAlarmNotifyMessage",
        "OstrelUserLogoutNotifyMessage", "OstrelAddChannelNotifyMessage", "OstrelPrivilegeRevokedNotifyMessage" };
    for (const char *kept : kKept) {
        if (name == kept)
            return DropRank::Never;
    }
    // Any name not listed above, including one added later, counts as a report and may be dropped.
    return DropRank::Report;
}

int NotifyQueue::push(std::unique_ptr<OstrelMessage> message)
{
    if (!message)
        return size();
    // Ranked before the lock is taken and before the message is moved into the queue.
    const DropRank rank = rankOf(*message);
    qint64 dropped = 0; // set when this push makes a drop worth a log line
    qint64 droppedAlarms = 0; // likewise for alarms
    int queued = 0;
    {
        std::lock_guard<std::mutex> locker(m_mutex);
        // Taken before the append: with front sequence 100 and 3 entries at indexes 0 to 2, the
        // new entry gets 103 and index 3.
        const quint64 sequence = m_frontSequence + m_queue.size();
        m_queue.push_back(Queued { std::move(message), rank });
        ++m_live;
        if (rank == DropRank::Alarm) {
            m_alarmSequences.push_back(sequence);
            if (int(m_alarmSequences.size()) > m_maxAlarms) {
                // Tests the count before this drop, so drops 1, 1001, 2001 and so on are logged.
                if (m_droppedAlarms % 1000 == 0)
                    droppedAlarms = m_droppedAlarms + 1;
                dropOldestAlarmLocked();
            }
        } else if (rank != DropRank::Never) {
            ++m_droppable[int(rank)];
        }
        // The message just added can be the one to go: if only undroppable notes were waiting at
        // the cap, a new online-state note is dropped at once. When just alarms and undroppable
        // notes remain, the loop stops above the cap.
        while (m_live > m_maxQueued) {
            const qint64 before = m_dropped;
            if (!dropOneLocked())
                break;
            if (before % 1000 == 0)
                dropped = m_dropped;
        }
        compactLocked();
        queued = m_live;
    }
    // Logging happens after the lock is released, so writing the log does not hold up the other
    // thread.
    if (dropped > 0) {
        qWarning() << "NotifyQueue::push queue full at" << m_maxQueued
                   << "messages, dropped the oldest online-state or report notes; dropped so far:" << dropped;
    }
    if (droppedAlarms > 0) {
        qWarning() << "NotifyQueue::push more than" << m_maxAlarms
                   << "alarms waiting, dropped the oldest (still stored on the platform); alarms dropped so far:"
                   << droppedAlarms;
    }
    return queued;
}

void NotifyQueue::dropOldestAlarmLocked()
{
    const quint64 sequence = m_alarmSequences.front();
    m_alarmSequences.pop_front();
    m_queue[size_t(sequence - m_frontSequence)].message.reset();
    --m_live;
    ++m_droppedAlarms;
}

bool NotifyQueue::dropOneLocked()
{
    // Ranks 0 and 1 are OnlineState and Report, which also index m_droppable, so the enum's order
    // matters. The count spares a scan of the queue when a rank has nothing left.
    for (int rank = 0; rank < 2; ++rank) {
        if (m_droppable[rank] == 0)
            continue;
        for (Queued &entry : m_queue) {
            if (entry.message && int(entry.rank) == rank) {
                entry.message.reset();
                --m_droppable[rank];
                --m_live;
                ++m_dropped;
                return true;
            }
        }
    }
    return false;
}

void NotifyQueue::compactLocked()
{
    while (!m_queue.empty() && !m_queue.front().message) {
        m_queue.pop_front();
        ++m_frontSequence;
    }
    // Rebuilds only from 1024 entries on, and only if at least half are empty: 1200 entries with
    // 500 live ones are rebuilt, with 700 they are not. This keeps the copying rare.
    if (m_queue.size() < 1024 || m_queue.size() < 2 * size_t(m_live))
        return;
    std::deque<Queued> kept;
    m_alarmSequences.clear();
    for (Queued &entry : m_queue) {
        if (!entry.message)
            continue;
        // The front sequence stays the same while entries move up, so alarm numbers are reissued;
        // kept.size() is the entry's new index because it is read before the append.
        if (entry.rank == DropRank::Alarm)
            m_alarmSequences.push_back(m_frontSequence + kept.size());
        kept.push_back(std::move(entry));
    }
    m_queue.swap(kept);
}

qint64 NotifyQueue::droppedCount() const
{
    std::lock_guard<std::mutex> locker(m_mutex);
    // The two counters do not overlap: a dropped alarm is counted only in m_droppedAlarms.
    return m_dropped + m_droppedAlarms;
}

qint64 NotifyQueue::droppedAlarmCount() const
{
    std::lock_guard<std::mutex> locker(m_mutex);
    return m_droppedAlarms;
}

std::unique_ptr<OstrelMessage> NotifyQueue::takeFirst()
{
    std::lock_guard<std::mutex> locker(m_mutex);
    while (!m_queue.empty()) {
        Queued first = std::move(m_queue.front());
        m_queue.pop_front();
        ++m_frontSequence;
        if (!first.message)
            continue; // dropped by a cap
        --m_live;
        if (first.rank == DropRank::Alarm)
            m_alarmSequences.pop_front();
        else if (first.rank != DropRank::Never)
            --m_droppable[int(first.rank)];
        // The explicit move is needed because a member of a local object is not moved implicitly
        // on return, and a unique_ptr cannot be copied.
        return std::move(first.message);
    }
    return nullptr;
}

void NotifyQueue::addRetry(std::unique_ptr<OstrelMessage> message)
{
    // The key is read in its own statement, since message is empty once it has been moved into the
    // entry.
    OstrelMessage *key = message.get();
    m_retries[key] = Retry { std::move(message), kRetries };
}

// Overwrites the pointer as well as the time, so a new object at a reused address replaces a stale
// entry.
void NotifyQueue::registerRelease(QObject *object, qint64 nowSeconds)
{
    if (object)
        m_releases[object] = Release { object, nowSeconds };
}

int NotifyQueue::size() const
{
    // The mutex is not recursive, so this must not be called with it held; push() reads m_live
    // itself for that reason.
    std::lock_guard<std::mutex> locker(m_mutex);
    return m_live;
}
