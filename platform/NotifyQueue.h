#pragma once

#include <OstrelMessage.h>

#include <QObject>
#include <QPointer>

#include <deque>
#include <map>
#include <memory>
#include <mutex>

// The hand-over of notify messages from the SDK's threads to the GUI thread,
// with the bookkeeping of the GUI side: messages waiting for a retry and
// objects waiting for their delayed deletion.
//
// push() may run on any thread and only takes the queue's mutex; every other
// method belongs to the GUI thread.
//
// The queue is capped: while login holds the drain, or while an alarm storm
// outruns the GUI thread, it would otherwise grow without bound. Past the
// cap the oldest device online-state note goes first (a later note of the
// same device says more), then the oldest note of another kind that only
// reports (snapshots, comparisons, progress). Alarms have a cap of their
// own, the size of the alarm manager's real-time list: an alarm older than
// that many newer ones waiting behind it would leave the list before any
// page could show it, so the oldest waiting alarm goes (it stays stored on
// the platform). Forced-logout, added-channel, revoked-privilege and
// processed-alarm notes are never dropped, so a queue of nothing else may stand above the cap.
class NotifyQueue
{
public:
    static constexpr int kRetries = 20;
    static constexpr qint64 kReleaseDelaySeconds = 30;
    static constexpr int kDefaultMaxQueued = 20000;
    // The alarm manager's real-time list holds as many.
    static constexpr int kDefaultMaxAlarms = 500;

    explicit NotifyQueue(int maxQueued = kDefaultMaxQueued, int maxAlarms = kDefaultMaxAlarms);
    NotifyQueue(const NotifyQueue &) = delete;
    NotifyQueue &operator=(const NotifyQueue &) = delete;

    // Appends, drops what the caps ask for (with a log line for the first
    // drop of each cap and every 1,000th after it) and returns the number
    // of queued messages.
    int push(std::unique_ptr<OstrelMessage> message);
    // Messages dropped by the caps since the queue was made (alarms
    // included), and the alarms among them.
    qint64 droppedCount() const;
    qint64 droppedAlarmCount() const;
    // The oldest message, or null when the queue is empty.
    std::unique_ptr<OstrelMessage> takeFirst();
    int size() const;

    // A failed message waits for kRetries more tries (an entry of the same
    // message is replaced).
    void addRetry(std::unique_ptr<OstrelMessage> message);
    // Runs tryOnce on each waiting message once, in key order. A message is
    // dropped after success, or after a failure with one try left, when
    // onGiveUp sees it first.
    template <typename Try, typename GiveUp> void retryAll(Try &&tryOnce, GiveUp &&onGiveUp);
    int retryCount() const { return int(m_retries.size()); }

    // Delayed deletion. Registering an object again restarts its delay; an
    // object destroyed meanwhile is skipped.
    void registerRelease(QObject *object, qint64 nowSeconds);
    // Calls deleteLater() on the objects registered more than 30 s before
    // nowSeconds and forgets them; onRelease sees each first.
    template <typename OnRelease> void releaseExpired(qint64 nowSeconds, OnRelease &&onRelease);
    int releaseCount() const { return int(m_releases.size()); }

private:
    struct Retry {
        std::unique_ptr<OstrelMessage> message;
        int triesLeft = kRetries;
    };
    struct Release {
        QPointer<QObject> object;
        qint64 registeredAt = 0;
    };

    // Which messages the cap may drop, and in which order; alarms go by
    // their own cap.
    enum class DropRank { OnlineState, Report, Alarm, Never };
    static DropRank rankOf(const OstrelMessage &message);
    // Under the mutex: removes the oldest message of the lowest rank that
    // can go; false when only messages that are never dropped remain.
    bool dropOneLocked();
    void dropOldestAlarmLocked();
    // Under the mutex: forgets dropped entries once they outnumber the rest.
    void compactLocked();

    // A dropped message leaves its entry behind without a message until the
    // entry reaches the front (or the queue is compacted): entries are
    // found by their sequence number, which must not shift.
    struct Queued {
        std::unique_ptr<OstrelMessage> message;
        DropRank rank;
    };

    const int m_maxQueued;
    const int m_maxAlarms;
    mutable std::mutex m_mutex; // guards every member up to m_droppedAlarms
    std::deque<Queued> m_queue;
    quint64 m_frontSequence = 0; // sequence number of m_queue.front()
    std::deque<quint64> m_alarmSequences; // the queued alarms, oldest first
    int m_live = 0; // entries that still hold a message
    int m_droppable[2] = { 0, 0 }; // queued messages per droppable rank
    qint64 m_dropped = 0; // by the cap of all messages
    qint64 m_droppedAlarms = 0; // by the cap of alarms
    std::map<OstrelMessage *, Retry> m_retries;
    std::map<QObject *, Release> m_releases;
};

template <typename Try, typename GiveUp> void NotifyQueue::retryAll(Try &&tryOnce, GiveUp &&onGiveUp)
{
    for (auto it = m_retries.begin(); it != m_retries.end();) {
        Retry &retry = it->second;
        if (tryOnce(retry.message.get(), retry.triesLeft)) {
            it = m_retries.erase(it);
        } else if (retry.triesLeft >= 2) {
            --retry.triesLeft;
            ++it;
        } else {
            onGiveUp(retry.message.get());
            it = m_retries.erase(it);
        }
    }
}

template <typename OnRelease> void NotifyQueue::releaseExpired(qint64 nowSeconds, OnRelease &&onRelease)
{
    for (auto it = m_releases.begin(); it != m_releases.end();) {
        if (it->second.object.isNull()) {
            it = m_releases.erase(it); // destroyed with its window meanwhile
        } else if (nowSeconds - it->second.registeredAt > kReleaseDelaySeconds) {
            onRelease(it->first);
            it->second.object->deleteLater();
            it = m_releases.erase(it);
        } else {
            ++it;
        }
    }
}
