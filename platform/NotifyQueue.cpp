#include "NotifyQueue.h"

int NotifyQueue::push(std::unique_ptr<OstrelMessage> message)
{
    std::lock_guard<std::mutex> locker(m_mutex);
    m_queue.push_back(std::move(message));
    return int(m_queue.size());
}

std::unique_ptr<OstrelMessage> NotifyQueue::takeFirst()
{
    std::lock_guard<std::mutex> locker(m_mutex);
    if (m_queue.empty())
        return nullptr;
    std::unique_ptr<OstrelMessage> message = std::move(m_queue.front());
    m_queue.pop_front();
    return message;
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
