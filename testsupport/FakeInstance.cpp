/*
 * Serves a Unix stream socket on a thread of its own. Every poll there also watches the read end
 * of a wake pipe, so one byte from end() breaks off whichever wait is under way. A frame is a
 * four-byte big-endian length followed by that many bytes. Whole frames are counted under the
 * mutex, and the first one is kept for waitForMessage(), which the test's thread calls.
 */
#include "FakeInstance.h"

#include <QFile>
#include <QtEndian>

#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
constexpr char kAck = '\x06';
constexpr quint32 kMaxMessageBytes = 1024;
} // namespace

FakeInstance::FakeInstance(const QString &socketPath, Behaviour behaviour)
    : m_behaviour(behaviour)
{
    // The path must leave room for its closing zero byte: where sun_path holds 108 bytes, 107 is
    // the longest path taken. A longer one returns before the pipe is made, so both wake
    // descriptors stay -1.
    const QByteArray path = QFile::encodeName(socketPath);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (path.size() >= int(sizeof address.sun_path) || ::pipe2(m_wakeFds, O_CLOEXEC) != 0)
        return;
    // The zeroed address already ends the path. The unlink that follows is needed because bind
    // fails while a file stands at the path.
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    ::unlink(path.constData());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return;
    }
    // Set before the thread starts, which makes both values visible to it. From then on only
    // serve() touches the descriptor.
    m_listenFd = fd;
    m_isListening = true;
    m_thread = std::thread([this] { serve(); });
}

FakeInstance::~FakeInstance()
{
    // The thread polls the wake pipe, so it must be joined before the pipe closes.
    end();
    for (int fd : m_wakeFds) {
        if (fd >= 0)
            ::close(fd);
    }
}

void FakeInstance::end()
{
    // Covers a constructor that gave up early as well as a second call.
    if (!m_thread.joinable())
        return;
    // Nobody reads this byte. It stays in the pipe, so each later poll sees it too and the thread
    // cannot block again on its way out.
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = ::write(m_wakeFds[1], &byte, 1);
    m_thread.join();
}

QByteArray FakeInstance::waitForMessage(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate is checked before waiting, so a frame that came before the call is found at
    // once.
    m_arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_messages > 0; });
    return m_firstMessage;
}

int FakeInstance::messageCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_messages;
}

// Reads size bytes unless end() comes first.
bool FakeInstance::readFully(int fd, char *data, size_t size)
{
    size_t done = 0;
    while (done < size) {
        pollfd fds[] = { { fd, POLLIN, 0 }, { m_wakeFds[0], POLLIN, 0 } };
        // There is no time limit here: a sender that stalls in mid-frame holds the thread until it
        // closes or end() is called.
        if (::poll(fds, 2, -1) <= 0 || (fds[1].revents & POLLIN))
            return false;
        // A stream may deliver a frame in pieces, so reading goes on after what is done; 0 means
        // the sender closed early.
        const ssize_t got = ::read(fd, data + done, size - done);
        if (got <= 0)
            return false;
        done += size_t(got);
    }
    return true;
}

void FakeInstance::serve()
{
    for (;;) {
        pollfd fds[] = { { m_listenFd, POLLIN, 0 }, { m_wakeFds[0], POLLIN, 0 } };
        if (::poll(fds, 2, -1) <= 0 || (fds[1].revents & POLLIN))
            break;
        const int client = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        uchar header[4];
        QByteArray payload;
        bool isWhole = readFully(client, reinterpret_cast<char *>(header), sizeof header);
        // The bytes 0, 0, 0, 5 announce a payload of five bytes.
        const quint32 length = isWhole ? qFromBigEndian<quint32>(header) : 0;
        if (isWhole && length <= kMaxMessageBytes) {
            payload.resize(int(length));
            isWhole = readFully(client, payload.data(), length);
        }
        if (isWhole) {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_messages++ == 0)
                m_firstMessage = payload;
            m_arrived.notify_all();
        }
        // An acknowledged sender leads back to accept, whereas the other two behaviours serve one
        // connection and then leave the loop.
        if (m_behaviour == Acknowledges && isWhole) {
            [[maybe_unused]] const ssize_t written = ::write(client, &kAck, 1);
            ::close(client);
            continue;
        }
        if (m_behaviour == HoldsUnanswered && isWhole) {
            // Only the wake pipe is watched, so the sender's own hang-up does not end the hold.
            pollfd wake = { m_wakeFds[0], POLLIN, 0 };
            ::poll(&wake, 1, -1);
        }
        ::close(client);
        break;
    }
    // The end of a process: every descriptor closes, the socket file stays.
    ::close(m_listenFd);
    m_listenFd = -1;
}
