/*
 * Follows one task's file transfers through events posted to it and turns their final states into
 * signals. An upload event leads to success, which starts the answer timer, or to failure; either
 * way the channel map is then freed. Download events carry their own record and leave state and
 * timer alone. The timer runs until stopTimer or until it expires, which marks the task failed.
 */
#include "YXASearch.h"

#include "FileTransStateChangedEvent.h"
#include "KPTClientAIManager.h"

#include <OstrelMessages.h>

#include <QDebug>
#include <QTimer>

namespace {

int g_answerLimitMs = YXASearch::kDefaultAnswerLimitMs;

} // namespace

YXASearch::YXASearch(QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &YXASearch::slotSearchOutTime);
}

// The map is still held here only if the upload had no final event.
YXASearch::~YXASearch()
{
    delete m_channelMap;
}

void YXASearch::setAnswerLimitMs(int ms)
{
    g_answerLimitMs = ms;
}

int YXASearch::answerLimitMs()
{
    return g_answerLimitMs;
}

void YXASearch::setYXAChannelMap(YXAChannelMap *map)
{
    // Setting the same map again must not free it.
    if (map != m_channelMap)
        delete m_channelMap;
    m_channelMap = map;
    if (!map || map->isEmpty())
        return;
    const int handle = map->firstKey();
    m_uid = KPTClientAIManager::getInstance()->getYXAServerUid(handle);
    if (m_uid.isEmpty())
        qWarning() << "YXASearch::setYXAChannelMap getyxauid fail  handle" << handle;
    qInfo() << "YXASearch::setYXAChannelMap uid " << m_uid;
}

void YXASearch::stopTimer()
{
    qInfo() << "YXASearch::stopTimer";
    m_timer->stop();
}

bool YXASearch::isTimerActive() const
{
    return m_timer->isActive();
}

bool YXASearch::event(QEvent *event)
{
    if (event->type() == FileTransStateChangedEvent::EventType) {
        processTransEvent(static_cast<FileTransStateChangedEvent *>(event));
        event->accept();
        return true;
    }
    return QObject::event(event);
}

void YXASearch::processTransEvent(FileTransStateChangedEvent *event)
{
    if (!event->m_pUserData)
        return;
    // With two files, 100 on file 1 of 2 is not the end; 100 on file 2 of 2 is. A progress of -1
    // ends the transfer at whichever file it comes.
    const bool isLast = event->m_nFileIndex == event->m_nFileCount;
    if (event->m_nTransType != 0) {
        // Only this task's own upload carries its map.
        if (event->m_pUserData != m_channelMap || !m_channelMap)
            return;
        if (event->m_nProgress == -1) {
            m_state = Failed;
            emit upLoadFail(m_uid);
        } else if (event->m_nProgress == 100 && isLast) {
            qInfo() << "YXASearch::processTransEvent  upLoadSuccess " << m_channelMap->firstKey();
            m_timer->start(g_answerLimitMs);
            // The map is deleted right after this signal, so receivers must copy what they need
            // while handling it.
            emit upLoadSuccess(m_channelMap);
        } else {
            return;
        }
        delete m_channelMap;
        m_channelMap = nullptr;
        return;
    }
    auto *info = static_cast<OstrelSearchSnapFaceInfo *>(event->m_pUserData);
    if (event->m_nProgress == -1) {
        emit downLoadFail(m_uid);
    } else if (event->m_nProgress == 100 && isLast) {
        emit downLoadSuccess(info);
    } else {
        return;
    }
    // Reached only on a final event; earlier progress returns above, as later events still carry
    // this record.
    delete info;
}

void YXASearch::slotSearchOutTime()
{
    qInfo() << " YXASearch::slotSearchOutTime ";
    m_timer->stop();
    m_state = Failed;
    emit signalTimeOut();
}
