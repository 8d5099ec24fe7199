/*
 * Works through a queue of channel queries on its own thread while the GUI thread edits a list of
 * channels. GUI calls put copies of list entries into the queue; run() takes one, asks the
 * platform, writes the answer back over the list entry and announces it. The list thus holds the
 * latest answers and also decides whether an answer still counts: one for a channel no longer
 * listed is dropped. stop() is final, since nothing sets the running flag again.
 */
#include "CameraRecordInfoThread.h"

#include "KPTClientPlaybackManager.h"
#include "PlaybackTime.h"

#include <QDebug>

namespace {
constexpr unsigned long kPauseMs = 1000;
}

CameraRecordInfoThread::CameraRecordInfoThread()
{
    // Qt can copy the answer into a queued signal only if its type is registered, so this comes
    // before the thread can start.
    RecordInfoBySegment::registerMetaType();
}

CameraRecordInfoThread::~CameraRecordInfoThread()
{
    // A QThread must not be destroyed while it runs. wait() returns at once when the thread was
    // never started.
    stop();
    wait();
}

void CameraRecordInfoThread::stop()
{
    // The flag falls before the mutex is taken. pause() tests it under that mutex, so it either
    // sees false and does not sleep, or already waits when wakeAll() comes: the wake-up cannot be
    // lost.
    m_bRunning = false;
    QMutexLocker lock(&m_sleepMutex);
    m_wake.wakeAll();
}

void CameraRecordInfoThread::pause()
{
    QMutexLocker lock(&m_sleepMutex);
    if (m_bRunning)
        m_wake.wait(&m_sleepMutex, kPauseMs);
}

bool CameraRecordInfoThread::addChannel(const QString &channelUid, int queryOption, int granularity,
    const QVector<int> &recordTypes, const QVector<int> &alarmTypes)
{
    // contains() takes the list lock itself and QMutex is not recursive by default, so this call
    // must stay ahead of the lock below.
    if (contains(channelUid))
        return false;
    RecordInfoBySegment query;
    query.channelUid = channelUid;
    query.queryOption = queryOption;
    query.granularity = granularity;
    query.recordTypes = recordTypes;
    query.alarmTypes = alarmTypes;
    query.beginTime = playbacktime::toText(m_nBegin);
    query.endTime = playbacktime::toText(m_nEnd);
    query.pageSize = 500;
    m_queue.append(query);
    QMutexLocker lock(&m_channelMutex);
    m_channels.append(query);
    return true;
}

void CameraRecordInfoThread::removeChannel(const QString &channelUid)
{
    // A pending or running query is left alone: run() finds no entry for its answer and drops it.
    // removeQuery() spares the platform a pending one.
    QMutexLocker lock(&m_channelMutex);
    for (int i = 0; i < m_channels.size(); ++i) {
        if (m_channels.at(i).channelUid == channelUid) {
            m_channels.remove(i);
            return;
        }
    }
}

void CameraRecordInfoThread::removeQuery(const QString &channelUid)
{
    m_queue.removeByUid(channelUid);
}

bool CameraRecordInfoThread::getChannelInfo(const QString &channelUid, RecordInfoBySegment &out) const
{
    QMutexLocker lock(&m_channelMutex);
    for (const RecordInfoBySegment &entry : m_channels) {
        if (entry.channelUid == channelUid) {
            out = entry;
            return true;
        }
    }
    return false;
}

bool CameraRecordInfoThread::contains(const QString &channelUid) const
{
    QMutexLocker lock(&m_channelMutex);
    for (const RecordInfoBySegment &entry : m_channels) {
        if (entry.channelUid == channelUid)
            return true;
    }
    return false;
}

void CameraRecordInfoThread::clearChannels()
{
    {
        QMutexLocker lock(&m_channelMutex);
        m_channels.clear();
    }
    if (!m_queue.isEmpty())
        m_queue.clear();
}

void CameraRecordInfoThread::requery(const QString &channelUid)
{
    // Runs under the channel-list lock (requeryAll).
    const QString begin = playbacktime::toText(m_nBegin);
    const QString end = playbacktime::toText(m_nEnd);
    for (RecordInfoBySegment &entry : m_channels) {
        if (entry.channelUid != channelUid)
            continue;
        entry.beginTime = begin;
        entry.endTime = end;
        m_queue.append(entry);
    }
}

void CameraRecordInfoThread::requeryAll()
{
    QMutexLocker lock(&m_channelMutex);
    QStringList uids;
    for (const RecordInfoBySegment &entry : qAsConst(m_channels))
        uids.append(entry.channelUid);
    for (const QString &uid : qAsConst(uids))
        requery(uid);
}

void CameraRecordInfoThread::setQueryWindow(quint32 center, quint32 span, int granularity)
{
    // With center 100000 and span 3600 the half width is 3600 * 3 / 2 = 5400, so the window is
    // 94600 to 105400. The arithmetic is unsigned: center must not be smaller than the half width.
    m_nBegin = center - span * 3 / 2;
    m_nEnd = center + span * 3 / 2;
    const QString begin = playbacktime::toText(m_nBegin);
    const QString end = playbacktime::toText(m_nEnd);
    QMutexLocker lock(&m_channelMutex);
    for (RecordInfoBySegment &entry : m_channels) {
        entry.granularity = granularity;
        entry.beginTime = begin;
        entry.endTime = end;
        entry.pageNo = 1;
        entry.pageCount = 0;
        entry.pageSize = 500;
        entry.totalCount = 0;
        m_queue.append(entry);
    }
}

bool CameraRecordInfoThread::needRequery(quint32 time, bool wide) const
{
    QMutexLocker lock(&m_channelMutex);
    if (!m_channels.isEmpty()) {
        const quint32 b = playbacktime::fromText(m_channels.first().beginTime);
        const quint32 e = playbacktime::fromText(m_channels.first().endTime);
        const quint32 s = m_nSpan;
        // Tested first so that time - b and e - time cannot wrap below. With a window of 94600 to
        // 105400 and a span of 3600, the narrow margin is 900, so 95400 asks again; the wide
        // margin accepts 98200 to 101800.
        if (time <= b || time >= e)
            return true;
        if (!wide && (time - b < s / 4 || e - time < s / 4))
            return true;
        if (wide && (time - s < b || time + s > e))
            return true;
    }
    for (const RecordInfoBySegment &entry : m_channels) {
        if (!entry.segments.isEmpty())
            return false;
    }
    return true;
}

void CameraRecordInfoThread::run()
{
    while (m_bRunning) {
        RecordInfoBySegment query;
        if (!m_queue.takeFirst(query)) {
            ++m_emptyPolls;
            pause();
            continue;
        }
        if (query.channelUid.isEmpty()) {
            qDebug() << "------CameraRecordInfoThread::queryRecord, ChannelUID is NULL";
            continue;
        }
        query.pageNo = 1;
        // No lock is held during the platform call, so GUI calls on the list need not wait for it.
        const int result = KPTClientPlaybackManager::getInstance()->queryRecordBySegment(query);
        if (result != 0) {
            // A positive platform code is a failure as much as a negative
            // one: the query's segments are not an answer.
            emit queryFailed(result, query.channelUid);
            qDebug() << "queryRecordBySegment failed, nRet =" << result;
        } else {
            bool isListed = false;
            {
                QMutexLocker lock(&m_channelMutex);
                for (int i = 0; i < m_channels.size(); ++i) {
                    if (m_channels.at(i).channelUid == query.channelUid) {
                        m_channels[i] = query;
                        isListed = true;
                        break;
                    }
                }
            }
            if (isListed) {
                // Emitted after the list lock is released: a directly connected slot would run
                // here and could call getChannelInfo(), which takes the same lock.
                emit querySuccess(query);
                qDebug() << "queryRecordBySegment successfully, size =" << query.segments.size();
            } else {
                // The channel was removed while its query ran: its segments
                // must not reach the rows or the windows' timeline.
                qDebug() << "queryRecordBySegment answer of a removed channel dropped:" << query.channelUid;
            }
        }
        pause();
    }
}
