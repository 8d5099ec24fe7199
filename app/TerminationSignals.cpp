/*
 * A termination signal travels as one byte from the signal handler to the GUI thread, where it
 * becomes a quit. install() creates a connected socket pair: the handler writes to g_writeFd, and
 * the notifier on the other end wakes onSignal(), which calls the stored request or the
 * application's own quit. The pair exists before the handlers are set, so the handler finds an
 * open descriptor.
 */
#include "TerminationSignals.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_writeFd = -1;
std::function<void()> g_quitRequest; // GUI thread only

void onTerminationSignal(int signalNumber)
{
    // write() may change errno while the interrupted code is about to read its own value, so the
    // old value is put back at the end.
    const int savedErrno = errno;
    const char byte = char(signalNumber);
    // Non-blocking: when the pipe is full a quit is already pending.
    [[maybe_unused]] const ssize_t written = ::write(g_writeFd, &byte, 1);
    errno = savedErrno;
}

} // namespace

void TerminationSignals::install()
{
    if (g_writeFd >= 0 || !QCoreApplication::instance())
        return;
    ::signal(SIGPIPE, SIG_IGN);
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0) {
        qWarning() << "TerminationSignals::install: no self-pipe, errno" << errno;
        return;
    }
    g_writeFd = fds[1];
    new TerminationSignals(fds[0], QCoreApplication::instance());

    struct sigaction action {
    };
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : { SIGTERM, SIGINT, SIGHUP })
        ::sigaction(signalNumber, &action, nullptr);
}

TerminationSignals::TerminationSignals(int readFd, QObject *parent)
    : QObject(parent)
    , m_readFd(readFd)
    , m_notifier(new QSocketNotifier(readFd, QSocketNotifier::Read, this))
{
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::onSignal);
}

void TerminationSignals::onSignal()
{
    // One read takes up to 16 waiting bytes, so signals that arrive close together lead to one
    // quit request; the log names the first.
    char bytes[16];
    const ssize_t count = ::read(m_readFd, bytes, sizeof bytes);
    if (count > 0)
        qInfo() << "TerminationSignals: signal" << int(bytes[0]) << "received, quitting";
    if (g_quitRequest)
        g_quitRequest();
    else
        QCoreApplication::quit();
}

void TerminationSignals::setQuitRequest(std::function<void()> request)
{
    g_quitRequest = std::move(request);
}
