#pragma once

#include <QObject>
#include <QPointer>

// Carries the file-transfer service's progress and results from its workers
// to the tasks' receivers on the GUI thread. The receiver is checked there,
// where it can only be destroyed, so an event never goes to a page deleted
// after the worker looked at it (checking the pointer on the worker and
// then posting is the race this closes). Events of one worker keep their
// order.
class FileTransRelay : public QObject
{
    Q_OBJECT

public:
    // Any thread. A receiver destroyed before the GUI thread gets to it
    // hears nothing.
    static void deliver(const QPointer<QObject> &receiver, int transType, int taskId, int fileCount,
        int fileIndex, int progress, void *userData);

private:
    FileTransRelay() = default;
    static FileTransRelay *instance();
};
