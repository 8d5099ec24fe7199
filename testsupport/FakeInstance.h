#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

// A stand-in for the running instance of the program on a single-instance
// socket (SingleInstanceApplication's wire form), on a thread of its own so
// that a sender may block the test's thread. It listens on a Unix socket
// path, reads each sender's frame and then does as told: acknowledge it,
// close the connection unanswered at once (an instance ending while it is
// asked), or hold it unanswered (a busy instance, or one slow to end) until
// end(). Its end closes everything like a process that ends: the socket
// file stays behind.
class FakeInstance
{
public:
    enum Behaviour { Acknowledges, EndsUnanswered, HoldsUnanswered };

    FakeInstance(const QString &socketPath, Behaviour behaviour);
    ~FakeInstance();
    FakeInstance(const FakeInstance &) = delete;
    FakeInstance &operator=(const FakeInstance &) = delete;

    // Whether it took the socket path (set once, before its thread runs).
    bool isListening() const { return m_isListening; }
    // The first sender's message once it has arrived whole; empty when none
    // came within timeoutMs.
    QByteArray waitForMessage(int timeoutMs);
    // The number of whole frames received so far.
    int messageCount();
    // Ends the instance: connections and the listening socket close.
    void end();

private:
    void serve();
    bool readFully(int fd, char *data, size_t size);

    Behaviour m_behaviour;
    bool m_isListening = false;
    int m_listenFd = -1;
    int m_wakeFds[2] = { -1, -1 };
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    QByteArray m_firstMessage;
    int m_messages = 0;
};
