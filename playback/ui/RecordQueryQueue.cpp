/*
 * Guards a plain vector with one mutex, so that queries can be added, taken and withdrawn from
 * different threads.
 */
#include "RecordQueryQueue.h"

void RecordQueryQueue::append(const RecordInfoBySegment &query)
{
    QMutexLocker lock(&m_mutex);
    m_queries.append(query);
}

bool RecordQueryQueue::takeFirst(RecordInfoBySegment &out)
{
    // The empty test and the removal share one lock, so no other thread can take the last query in
    // between.
    QMutexLocker lock(&m_mutex);
    if (m_queries.isEmpty())
        return false;
    out = m_queries.takeFirst();
    return true;
}

void RecordQueryQueue::removeByUid(const QString &channelUid)
{
    QMutexLocker lock(&m_mutex);
    for (int i = 0; i < m_queries.size(); ++i) {
        if (m_queries.at(i).channelUid == channelUid) {
            m_queries.remove(i);
            return;
        }
    }
}

void RecordQueryQueue::clear()
{
    QMutexLocker lock(&m_mutex);
    m_queries.clear();
}

bool RecordQueryQueue::isEmpty() const
{
    // The answer may be outdated once the lock is released; a consumer should rely on the result
    // of takeFirst.
    QMutexLocker lock(&m_mutex);
    return m_queries.isEmpty();
}
