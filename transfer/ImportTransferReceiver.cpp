/*
 * Passes transfer-state events to the import task synchronously, on whichever thread delivers
 * them, and leaves other events to QObject.
 */
#include "ImportTransferReceiver.h"

#include "FileTransStateChangedEvent.h"
#include "ImportPersonInfoTask.h"

ImportTransferReceiver::ImportTransferReceiver(ImportPersonInfoTask *task)
    : m_task(task)
{
}

bool ImportTransferReceiver::event(QEvent *event)
{
    if (event->type() != FileTransStateChangedEvent::EventType)
        return QObject::event(event);
    m_task->processTransEvent(event);
    return true;
}
