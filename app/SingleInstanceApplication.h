#pragma once

#include "InstanceLock.h"

#include <QApplication>
#include <QString>

class QLocalServer;
class QLocalSocket;

// A QApplication of which one instance runs per user and program file.
//
// sendMessage() hands a text to the running instance; when none runs, the
// application starts listening itself and later starts emit
// messageReceived() here.
//
// Wire form: a 4-byte big-endian length, then that many bytes of UTF-8
// (at most kMaxMessageBytes). The receiver answers one byte once
// messageReceived() has been emitted on the GUI thread; only that byte counts
// as delivery. Connections that send more, send garbage or stay silent for
// more than a second are closed.
//
// An instance that ends (its quit or restart, a crash, a kill) closes the
// connections it holds without that byte. The sender tells that apart from
// an instance that holds the connection without answering (busy): an ended
// instance is asked again until it is gone, and then this one takes its
// place, so that a start that meets the end of the previous instance (a
// restart's copy) never ends as well.
//
// Taking the place is guarded by a lock (InstanceLock) held for the life of
// the instance: between a start's look ("nobody answers") and its taking
// the socket name another start may have taken it, and only the holder of
// the lock may remove a socket file and listen. A start that finds the lock
// held asks again until that instance answers or the time is up.
class SingleInstanceApplication : public QApplication
{
    Q_OBJECT

public:
    static constexpr int kMaxMessageBytes = 1024;
    static constexpr int kSilentConnectionMs = 1000;

    static constexpr int kEndedRetryPauseMs = 100;

    // How one attempt to hand a message over ended.
    enum class Delivery {
        Delivered, // the instance acknowledged it
        NoInstance, // nobody listens on the socket (refused, or no socket)
        Busy, // an instance holds the connection but did not answer in time
        Ended, // the instance closed the connection without an answer: it ends
    };
    Q_ENUM(Delivery)

    // How an attempt to take the instance's place ended.
    enum class Claim {
        Listening, // this one listens on the socket name now
        HeldByAnother, // another start holds the lock: it runs, starts or ends
        Failed // the name could not be taken
    };
    Q_ENUM(Claim)

    SingleInstanceApplication(int &argc, char **argv);
    ~SingleInstanceApplication() override;

    // Delivers message to the running instance. True only when the instance
    // acknowledged it within timeoutMs. When it returns false, either an
    // instance runs but did not answer in time (isOtherInstanceBusy()), or
    // none runs and this object has become the running instance (or tried
    // to: see isListening()). An instance that ends while it is asked is
    // asked again every kEndedRetryPauseMs within timeoutMs, until it is
    // gone; one that still takes connections and closes them unanswered
    // when the time is up counts as busy.
    bool sendMessage(const QString &message, int timeoutMs);
    // Takes serverName for server, under lock: the lock first, then the
    // name. A socket file found under the lock is an ended instance's (a
    // running one holds the lock), so it is removed. Without a usable lock
    // file the name is taken as without a lock (a socket file nobody
    // answered on is replaced). The lock stays held while listening.
    static Claim claimName(QLocalServer *server, InstanceLock *lock, const QString &serverName);
    // One attempt to hand message to the instance listening on serverName,
    // within timeoutMs. Blocks the calling thread.
    static Delivery deliver(const QString &serverName, const QString &message, int timeoutMs);

    // The instance ends: it stops listening (the socket goes, then the lock,
    // so the next start takes over at once) and closes connections still open without
    // an answer, which their senders read as an ended instance. A message
    // acknowledged now would end the start that sent it while this instance
    // goes away too.
    void stopListening();

    bool isListening() const;
    // The last sendMessage reached a running instance that did not
    // acknowledge in time: it runs, and this one must not take over.
    bool isOtherInstanceBusy() const { return m_isOtherBusy; }
    // The local socket's full path.
    QString serverName() const { return m_serverName; }

    // The socket for a program file and user: named after a hash of the
    // canonical path of the program and the user id, so copies in other
    // folders and other users run their own instance. It lies in runtimeDir
    // (XDG_RUNTIME_DIR) or, when that is not a folder, in the folder "run"
    // of configDir, made (or narrowed) to mode 0700: a name in the shared
    // temp folder could be taken or watched by another user first. Only
    // when neither exists does it fall back to the temp folder.
    static QString serverNameFor(const QString &programPath, uint userId, const QString &runtimeDir,
        const QString &configDir = QString());

signals:
    void messageReceived(const QString &message);

private:
    // Needs the application object: call only from the constructor.
    static QString ownServerName();
    Claim startListening();
    void acceptConnections();
    void readFrom(QLocalSocket *socket);

    QString m_serverName;
    InstanceLock m_lock;
    QLocalServer *m_server = nullptr;
    bool m_isOtherBusy = false;
    bool m_isEnding = false;
};
