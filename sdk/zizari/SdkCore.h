#pragma once

#include "PendingCall.h"
#include "SdkSession.h"
#include "SdkTransfer.h"

#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

class QThread;
class QObject;

namespace zizari {

// The SDK's engine, free of message classes: sessions by handle, the
// network thread, blocking waits with the idle callback, asynchronous
// requests, searches and transfers. The public KPT_* layer turns messages
// into CBOR items and back around it.
//
// Threads: the network thread owns every socket; each session has a
// dispatcher thread; each search and transfer a thread of its own. Blocking
// calls wait on the caller's thread.
class SdkCore
{
public:
    using IdleCallback = int (*)(void *);

    static SdkCore &instance();

    // The first non-null idle callback stays registered.
    void init(const QString &clientId, IdleCallback idle, void *idleUser);
    QString clientId() const;

    // Milliseconds a blocking exchange waits: 30 s, or ZIZARI_SYNC_TIMEOUT_MS.
    static int syncTimeoutMs();
    // How long a login waits for the platform's answer, the connection
    // included: kLoginTimeoutMs or ZIZARI_LOGIN_TIMEOUT_MS, never more than
    // syncTimeoutMs(). A peer that sends something else than an answer (a
    // frame cut short, bytes dripping in) cannot hold a login longer.
    static constexpr int kLoginTimeoutMs = 15000;
    static int loginTimeoutMs();

    struct LoginResult {
        int handle = 0;
        int userId = 0;
        QString cmuId;
    };
    int login(const QString &address, int port, const QString &user, const QByteArray &password,
        SessionSinks sinks, LoginResult &result);
    void logout(int handle);

    // Blocking exchange of one request item. Returns 0 when an answer came
    // (answer then holds it, its code the platform's result), else -7021,
    // -4010, -4011 or -7017.
    int exchange(int handle, const QCborValue &requestItem, WireEnvelope &answer);
    // Returns 0 and the request id, or -7021; onDone then runs exactly once
    // on the session's dispatcher thread.
    int asyncRequest(int handle, const QCborValue &requestItem, int timeoutSeconds,
        PendingCall::AsyncDone onDone, qint64 &requestId);

    // Sends one stream envelope (a talk frame) without waiting for anything;
    // 0, or -7021 for a handle without a live session.
    int sendStream(int handle, const QCborValue &item);

    int startSearch(int handle, const QCborValue &requestItem, SdkSession::SearchBatch onBatch);
    int stopSearch(int handle);

    // Opens a transfer; 0 with its id (and for a download the remote size),
    // or -7021, -5004 or another code of the platform.
    int openTransfer(int handle, SdkTransfer::Direction direction, const QString &localPath,
        const QString &remotePath, SdkTransfer::Progress progress, qint64 &transferId, qint64 *remoteSize);
    void closeTransfer(qint64 transferId);

    // Ends every session, transfer and SDK thread (tests only).
    void cleanup();

    // Internal: runs fn on the network thread.
    void onNetworkThread(std::function<void()> fn);
    // Internal: a session ended; its handle is dead from now on.
    void forget(int handle);

private:
    SdkCore() = default;
    ~SdkCore();
    std::shared_ptr<SdkSession> liveSession(int handle) const;
    int waitFor(PendingCall &call, SdkSession &session, int timeoutMs);
    void runIdle();
    void sweep(QObject *hubObject);
    static void stopNetworkAtApplicationEnd();
    QObject *hub();

    mutable std::mutex m_mutex;
    QString m_clientId;
    IdleCallback m_idle = nullptr;
    void *m_idleUser = nullptr;
    std::map<int, std::shared_ptr<SdkSession>> m_sessions;
    std::map<qint64, std::pair<std::shared_ptr<SdkTransfer>, std::weak_ptr<SdkSession>>> m_transfers;
    QThread *m_networkThread = nullptr;
    QObject *m_hub = nullptr;

    std::atomic<int> m_nextHandle { 1 };
    std::atomic<qint64> m_nextId { 1 };
};

} // namespace zizari
