/*
 * Carries a termination signal out of its handler into the Qt event loop, where ordinary code may
 * run. The handler writes the signal's number into one end of a socket pair; the notifier on the
 * other end wakes readSignal(), which calls the stored function. The first install() that succeeds
 * counts, and later ones return without effect.
 */
#include "TerminationWatch.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_writeFd = -1;

void onTerminationSignal(int signalNumber)
{
    // The interrupted code may be about to read errno, which write() can change.
    const int savedErrno = errno;
    const char byte = char(signalNumber);
    // Non-blocking: a full pipe means a call is already pending.
    [[maybe_unused]] const ssize_t written = ::write(g_writeFd, &byte, 1);
    errno = savedErrno;
}

} // namespace

void TerminationWatch::install(std::function<void()> onSignal)
{
    if (g_writeFd >= 0 || !QCoreApplication::instance())
        return;
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0) {
        std::fprintf(stderr, "TerminationWatch::install: no self-pipe (errno %d)\n", errno);
        return;
    }
    // Set before the handlers are installed, so the first signal already finds a valid descriptor.
    g_writeFd = fds[1];
    new TerminationWatch(fds[0], std::move(onSignal), QCoreApplication::instance());
    struct sigaction action {
    };
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : { SIGTERM, SIGINT, SIGHUP })
        ::sigaction(signalNumber, &action, nullptr);
}

TerminationWatch::TerminationWatch(int readFd, std::function<void()> onSignal, QObject *parent)
    : QObject(parent)
    , m_readFd(readFd)
    , m_onSignal(std::move(onSignal))
    , m_notifier(new QSocketNotifier(readFd, QSocketNotifier::Read, this))
{
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationWatch::readSignal);
}

void TerminationWatch::readSignal()
{
    char bytes[16];
    // Takes up to 16 waiting bytes at once, so signals in quick succession can share one call.
    const ssize_t count = ::read(m_readFd, bytes, sizeof bytes);
    if (count > 0)
        std::fprintf(stderr, "TerminationWatch: signal %d received\n", int(bytes[0]));
    if (m_onSignal)
        m_onSignal();
}
