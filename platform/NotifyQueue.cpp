#include "NotifyQueue.h"

#include <QDebug>

NotifyQueue::NotifyQueue(int maxQueued)
    : m_maxQueued(maxQueued)
{
}

NotifyQueue::DropRank NotifyQueue::rankOf(const OstrelMessage &message)
{
    const std::string name = message.getClassName();
    if (name == "OstrelDeviceOnlineNotifyMessage")
        return DropRank::OnlineState;
    // Alarms, a processed over-temperature alarm, a forced logout and an
    // added channel change what the operator must see or the caches.
    static const char *const kKept[]
        = { "OstrelAlarmNotifyMessage", "OstrelProcessedOverTemperatureAlarmNotifyMessage",
              "OstrelUserLogoutNotifyMessage", "OstrelAddChannelNotifyMessage" };
    for (const char *kept : kKept) {
        if (name == kept)
            return DropRank::Never;
    }
    return DropRank::Report;
}

int NotifyQueue::push(std::unique_ptr<OstrelMessage> message)
{
    if (!message)
        return size();
    const DropRank rank = rankOf(*message);
    qint64 dropped = 0; // set when this push makes a drop worth a log line
    int queued = 0;
    {
        std::lock_guard<std::mutex> locker(m_mutex);
        m_queue.push_back(Queued { std::move(message), rank });
        if (rank != DropRank::Never)
            ++m_droppable[int(rank)];
        while (int(m_queue.size()) > m_maxQueued) {
            const qint64 before = m_dropped;
            if (!dropOneLocked())
                break;
            if (before % 1000 == 0)
                dropped = m_dropped;
        }
        queued = int(m_queue.size());
    }
    if (dropped > 0) {
        qWarning() << "NotifyQueue::push queue full at" << m_maxQueued
                   << "messages, dropped the oldest online-state or report notes; dropped so far:" << dropped;
    }
    return queued;
}

bool NotifyQueue::dropOneLocked()
{
    for (int rank = 0; rank < 2; ++rank) {
        if (m_droppable[rank] == 0)
            continue;
        for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
            if (int(it->rank) == rank) {
                m_queue.erase(it);
                --m_droppable[rank];
                ++m_dropped;
                return true;
            }
        }
    }
    return false;
}

qint64 NotifyQueue::droppedCount() const
{
    std::lock_guard<std::mutex> locker(m_mutex);
    return m_dropped;
}

std::unique_ptr<OstrelMessage> NotifyQueue::takeFirst()
{
    std::lock_guard<std::mutex> locker(m_mutex);
    if (m_queue.empty())
        return nullptr;
    Queued first = std::move(m_queue.front());
    m_queue.pop_front();
    if (first.rank != DropRank::Never)
        --m_droppable[int(first.rank)];
    return std::move(first.message);
}

void NotifyQueue::addRetry(std::unique_ptr<OstrelMessage> message)
{
    OstrelMessage *key = message.get();
    m_retries[key] = Retry { std::move(message), kRetries };
}

void NotifyQueue::registerRelease(QObject *object, qint64 nowSeconds)
{
    if (object)
        m_releases[object] = Release { object, nowSeconds };
}

int NotifyQueue::size() const
{
    std::lock_guard<std::mutex> locker(m_mutex);
    return int(m_queue.size());
}
