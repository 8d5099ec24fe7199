#include "FileTransRelay.h"

#include "FileTransStateChangedEvent.h"

#include <QCoreApplication>
#include <QDebug>

FileTransRelay *FileTransRelay::instance()
{
    static FileTransRelay *relay = [] {
        auto *object = new FileTransRelay; // lives to the end of the process
        if (QCoreApplication::instance())
            object->moveToThread(QCoreApplication::instance()->thread());
        return object;
    }();
    return relay;
}

void FileTransRelay::deliver(const QPointer<QObject> &receiver, int transType, int taskId, int fileCount,
    int fileIndex, int progress, void *userData)
{
    if (receiver.isNull())
        return; // gone already; a receiver is never set again once it went
    QMetaObject::invokeMethod(
        instance(),
        [receiver, transType, taskId, fileCount, fileIndex, progress, userData]() {
            // GUI thread: here the receiver cannot go away under us.
            QObject *target = receiver.data();
            if (!target) {
                qDebug() << "FileTransRelay::deliver receiver already deleted, task" << taskId;
                return;
            }
            FileTransStateChangedEvent event(transType, taskId, fileCount, fileIndex, progress, userData);
            QCoreApplication::sendEvent(target, &event);
        },
        Qt::QueuedConnection);
}
