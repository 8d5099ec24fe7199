#pragma once

#include "RecordInfoBySegment.h"
#include "RecordQueryQueue.h"

#include <QMutex>
#include <QThread>
#include <QVector>
#include <QWaitCondition>

#include <atomic>

// Asks the platform for the record segments of the channels its owner adds,
// for a window of three spans around the owner's shown time: one
// synchronous query at a time, in queue order, with a 1000 ms pause after
// every query and every empty poll, so one list never asks more than once a
// second. Answers and failures leave by queued signals.
//
// Threads: run() is the only code on the query thread; every other
// operation is called on the GUI thread. Locks: the channel list has its
// own; the queue has its own and is taken inside the channel-list lock
// (requeryAll, setQueryWindow), never the other way round.
class CameraRecordInfoThread : public QThread
{
    Q_OBJECT

public:
    CameraRecordInfoThread();
    // Stops the loop and waits for it (at most one platform query).
    ~CameraRecordInfoThread() override;

    // Queues the channel's first query for the current window. False, with
    // nothing queued, when the channel is already in the list.
    bool addChannel(const QString &channelUid, int queryOption, int granularity,
        const QVector<int> &recordTypes, const QVector<int> &alarmTypes);
    void removeChannel(const QString &channelUid);
    // Drops the first pending query of the channel.
    void removeQuery(const QString &channelUid);
    bool getChannelInfo(const QString &channelUid, RecordInfoBySegment &out) const;
    bool contains(const QString &channelUid) const;
    void clearChannels();
    // Queues every listed channel again for the current window.
    void requeryAll();
    // Moves the window to center -/+ 1.5 span and queues every channel with
    // the granularity and fresh paging. Does not change the span.
    void setQueryWindow(quint32 center, quint32 span, int granularity);
    void setBeginTime(quint32 begin) { m_nBegin = begin; }
    void setEndTime(quint32 end) { m_nEnd = end; }
    void setSpan(quint32 span) { m_nSpan = span; }
    quint32 beginTime() const { return m_nBegin; }
    quint32 endTime() const { return m_nEnd; }
    quint32 span() const { return m_nSpan; }
    // Whether time lies too near the edge of the window last queried (or
    // outside it), or no channel has a segment. wide: a whole span of
    // margin instead of a quarter.
    bool needRequery(quint32 time, bool wide) const;
    bool isQueueEmpty() const { return m_queue.isEmpty(); }
    // How often the loop found the queue empty so far: its heartbeat while
    // there is nothing to ask.
    int emptyPollCount() const { return m_emptyPolls; }
    // Stops the loop without waiting.
    void stop();

signals:
    void querySuccess(const RecordInfoBySegment &answer);
    void queryFailed(const int &code, const QString &channelUid);

protected:
    void run() override;

private:
    void requery(const QString &channelUid);
    void pause();

    std::atomic<bool> m_bRunning { true };
    std::atomic<quint32> m_nBegin { 0 };
    std::atomic<quint32> m_nEnd { 0 };
    std::atomic<quint32> m_nSpan { 3600 };
    std::atomic<int> m_emptyPolls { 0 };
    mutable QMutex m_channelMutex;
    QVector<RecordInfoBySegment> m_channels; // the latest answer per channel
    RecordQueryQueue m_queue;
    QMutex m_sleepMutex;
    QWaitCondition m_wake;
};
