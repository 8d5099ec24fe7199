/*
 * Forks an Xvfb that picks a free display number itself and reports it through a pipe; the
 * constructor blocks until the number has come or the wait fails. The destructor ends the server
 * and reaps it.
 */
#include "PrivateXvfb.h"

#include <QByteArray>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

PrivateXvfb::PrivateXvfb(const QSize &screen)
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    // A screen of 800 by 600 gives "800x600x24", the last part being the colour depth.
    const QByteArray geometry = QByteArray::number(screen.width()) + 'x' + QByteArray::number(screen.height()) + "x24";
    const QByteArray fd = QByteArray::number(fds[1]);
    m_pid = fork();
    if (m_pid == 0) {
        // The server tells its display number on the pipe (-displayfd). It
        // does not reset when its last client leaves (-noreset): a reset
        // closes the connections that come meanwhile.
        close(fds[0]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.constData(), "-screen", "0", geometry.constData(), "-nolisten", "tcp",
            "-noreset", static_cast<char *>(nullptr));
        // Reached only when exec fails; _exit skips the exit handlers the child inherited from the
        // test.
        _exit(127);
    }
    // With the parent's copy of the write end closed, a server that dies early shows up as end of
    // file instead of a full wait.
    close(fds[1]);
    if (m_pid < 0) {
        close(fds[0]);
        return;
    }
    QByteArray number;
    pollfd wait { fds[0], POLLIN, 0 };
    char buffer[16];
    // The number may come in pieces, and its newline marks it as complete.
    while (!number.contains('\n') && poll(&wait, 1, 20000) > 0) {
        const ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        number.append(buffer, int(got));
    }
    close(fds[0]);
    if (number.trimmed().isEmpty())
        return;
    m_display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
}

PrivateXvfb::~PrivateXvfb()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    int status = 0;
    // A signal may interrupt the wait; without the retry the server would stay a zombie.
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
}
