#pragma once

#include <QString>

// The right to be the one running instance behind a single-instance socket:
// an exclusive lock (flock) on a lock file beside the socket, "<socket
// name>.lock", held from tryLock() until unlock() or the object's end. The
// kernel drops it when the process ends, however it ends (a crash, a kill),
// so no instance that is gone holds it. The file itself stays: removing it
// would let two starts lock two different files of one name.
//
// Not inherited by the programs this process starts (close on exec). A
// file there that is not this user's own, or a link, is not used. One
// thread.
class InstanceLock
{
public:
    enum class Result {
        Locked, // held by this object (now or before)
        HeldElsewhere, // another process (or another object) holds it
        Unavailable // the file cannot be had: nobody can lock it here
    };

    explicit InstanceLock(const QString &socketName);
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // Never waits.
    Result tryLock();
    void unlock();
    bool isLocked() const { return m_fd >= 0; }
    QString path() const { return m_path; }

private:
    QString m_path;
    int m_fd = -1;
};
