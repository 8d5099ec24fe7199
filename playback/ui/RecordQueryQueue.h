#pragma once

#include "RecordInfoBySegment.h"

#include <QMutex>
#include <QVector>

// A first-in first-out queue of segment queries shared by the GUI thread
// (which fills it) and a record-query thread (which empties it). Every
// operation holds the queue's own lock for its whole duration. It may hold
// several queries of one channel.
class RecordQueryQueue
{
public:
    RecordQueryQueue() = default;
    virtual ~RecordQueryQueue() = default;
    RecordQueryQueue(const RecordQueryQueue &) = delete;
    RecordQueryQueue &operator=(const RecordQueryQueue &) = delete;

    void append(const RecordInfoBySegment &query);
    // False when empty; otherwise moves the head into out.
    bool takeFirst(RecordInfoBySegment &out);
    // Removes the first queued query of the channel only.
    void removeByUid(const QString &channelUid);
    void clear();
    bool isEmpty() const;

private:
    mutable QMutex m_mutex;
    QVector<RecordInfoBySegment> m_queries;
};
