/*
 * Relays transfer events to a target on another thread, with one mutex shared by detach() and
 * event() so that the target cannot be cleared between the check and the post.
 */
#include "TransferEventForwarder.h"

#include "FileTransStateChangedEvent.h"

#include <QCoreApplication>

TransferEventForwarder::TransferEventForwarder(QObject *target)
    : m_target(target)
{
    if (QCoreApplication::instance())
        moveToThread(QCoreApplication::instance()->thread());
}

void TransferEventForwarder::detach()
{
    {
        QMutexLocker locker(&m_mutex);
        m_target = nullptr;
    }
    deleteLater();
}

bool TransferEventForwarder::event(QEvent *event)
{
    if (event->type() != FileTransStateChangedEvent::EventType)
        return QObject::event(event);
    const auto *state = static_cast<FileTransStateChangedEvent *>(event);
    QMutexLocker locker(&m_mutex);
    if (m_target) {
        // A new event is needed because Qt deletes the received one after delivery, while
        // postEvent() takes ownership of its argument.
        QCoreApplication::postEvent(m_target,
            new FileTransStateChangedEvent(state->m_nTransType, state->m_nTaskId, state->m_nFileCount,
                state->m_nFileIndex, state->m_nProgress, state->m_pUserData));
    }
    return true;
}
