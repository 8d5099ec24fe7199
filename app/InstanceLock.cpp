/*
 * Holds an flock through one open descriptor, m_fd, which is -1 while nothing is held. tryLock()
 * stores the descriptor only after the open, the ownership check and the lock have all succeeded;
 * unlock() and the destructor close it.
 */
#include "InstanceLock.h"

#include <QDebug>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

InstanceLock::InstanceLock(const QString &socketName)
    : m_path(socketName + QStringLiteral(".lock"))
{
}

InstanceLock::~InstanceLock()
{
    unlock();
}

InstanceLock::Result InstanceLock::tryLock()
{
    // A second open would get its own lock, collide with the one held here and report
    // HeldElsewhere.
    if (m_fd >= 0)
        return Result::Locked;
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        qWarning() << "InstanceLock: cannot open" << m_path << std::strerror(errno);
        return Result::Unavailable;
    }
    // In the shared temp folder another user may have made the file first:
    // his lock would keep this user's program from ever running.
    struct stat info {
    };
    // Asks the open descriptor, not the path, so the file checked is the file locked.
    if (::fstat(fd, &info) != 0 || info.st_uid != ::getuid() || !S_ISREG(info.st_mode)) {
        qWarning() << "InstanceLock: not this user's own file:" << m_path;
        ::close(fd);
        return Result::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first because close() may change errno.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return Result::HeldElsewhere;
        qWarning() << "InstanceLock: cannot lock" << m_path << std::strerror(error);
        return Result::Unavailable;
    }
    m_fd = fd;
    return Result::Locked;
}

void InstanceLock::unlock()
{
    if (m_fd < 0)
        return;
    ::close(m_fd); // drops the lock
    m_fd = -1;
}
