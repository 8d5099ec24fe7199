#pragma once

#include <QFileDevice>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

// One task of the file-transfer service: a session, a direction, the files
// in order as (local path, remote path) pairs and who hears about them.
// A value record: the service keeps its own copy.
struct TransTaskInfo {
    static constexpr int kTaskIdLimit = 1000000;

    // SDK session of the transfer; must be greater than 0.
    int clientHandle = 0;
    QList<QPair<QString, QString>> fileList;
    // 0 download (remote to local), anything else upload; callers pass 1.
    int transType = 0;
    // Gets the task's events (FileTransStateChangedEvent) on the GUI thread,
    // where it must live; may be null.
    QPointer<QObject> receiver;
    // Returned unchanged in every event; never read or freed by the service.
    void *userData = nullptr;
    int taskId = 0;
    // Attempts in all, the first included.
    int retryTimes = 3;
    // Limit of one file's transfer in seconds, counted from its open. A
    // download that has every byte when the limit runs out waits up to 30 s
    // more for its end (a loaded platform owes only that), rather than
    // being fetched again whole.
    int timeout = 3;
    // Downloads: the mode the part file is created with, before its first
    // byte (a secret asks for the owner's read and write alone); none: the
    // process's default.
    QFileDevice::Permissions localPermissions;
    // Downloads: a file already at the local path is replaced once the new
    // one is whole, instead of being taken for the finished download.
    bool isReplacing = false;

    // Stores the arguments and draws the next task id. Any thread.
    void init(int handle, const QList<QPair<QString, QString>> &files, int type, QObject *receiverObject,
        void *data);

    // Ids run 0 to 999,999 and then start again at 0; two threads never
    // draw the same id (short of a million draws in between).
    static int drawTaskId();
};
