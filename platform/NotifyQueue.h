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
class NotifyQueue
{
public:
    static constexpr int kRetries = 20;
    static constexpr qint64 kReleaseDelaySeconds = 30;

    NotifyQueue() = default;
    NotifyQueue(const NotifyQueue &) = delete;
    NotifyQueue &operator=(const NotifyQueue &) = delete;

    // Appends and returns the number of queued messages.
    int push(std::unique_ptr<OstrelMessage> message);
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

    mutable std::mutex m_mutex; // guards m_queue only
    std::deque<std::unique_ptr<OstrelMessage>> m_queue;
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
