#include "SdkCore.h"

#include "SdkConnection.h"

#include <QCborMap>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <thread>
#include <vector>

// Lock order: SdkCore's mutex may be held while a session's or a transfer's
// own mutex is taken, never the other way round; no lock is held while a
// callback runs or a frame is sent.

namespace zizari {

namespace {

constexpr int kSweepMs = 50;
constexpr int kExitWaitMs = 5000;
constexpr qint64 kEndedTransferLifeMs = 60000;
constexpr int kDefaultAsyncTimeoutS = 10;

} // namespace

SdkCore &SdkCore::instance()
{
    static SdkCore core;
    return core;
}

// Runs first in QCoreApplication's destructor (a post routine), on the
// thread that owns the application. The network thread's sweep timer
// delivers its events through the application object, which is being torn
// down from here on: a timer firing while the destructor clears it crashed
// the process at its end. The thread stops here; its hub stays for
// cleanup() (which deletes it at once when its thread has ended) or for the
// process's end.
void SdkCore::stopNetworkAtApplicationEnd()
{
    QThread *thread = nullptr;
    {
        std::lock_guard<std::mutex> lock(instance().m_mutex);
        thread = instance().m_networkThread;
    }
    if (thread) {
        thread->quit();
        thread->wait(kExitWaitMs);
    }
}

SdkCore::~SdkCore()
{
    // At the process's end: the network thread's sweep reads the sessions and
    // transfers every few milliseconds, so it stops before they go. Only the
    // thread is ended, without a queued call (the application object, whose
    // event delivery that needs, is gone by now); its objects go with the
    // process. A thread that does not stop in time is left as before.
    if (m_networkThread) {
        m_networkThread->quit();
        m_networkThread->wait(kExitWaitMs);
    }
}

void SdkCore::init(const QString &clientId, IdleCallback idle, void *idleUser)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!clientId.isEmpty())
        m_clientId = clientId;
    if (!m_idle && idle) {
        m_idle = idle;
        m_idleUser = idleUser;
    }
}

QString SdkCore::clientId() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_clientId;
}

int SdkCore::syncTimeoutMs()
{
    bool ok = false;
    const int fromEnv = qEnvironmentVariableIntValue("ZIZARI_SYNC_TIMEOUT_MS", &ok);
    return ok && fromEnv > 0 ? fromEnv : 30000;
}

int SdkCore::loginTimeoutMs()
{
    bool ok = false;
    const int fromEnv = qEnvironmentVariableIntValue("ZIZARI_LOGIN_TIMEOUT_MS", &ok);
    return qMin(ok && fromEnv > 0 ? fromEnv : kLoginTimeoutMs, syncTimeoutMs());
}

QObject *SdkCore::hub()
{
    // Called with m_mutex held.
    if (!m_networkThread) {
        m_networkThread = new QThread;
        m_networkThread->setObjectName(QStringLiteral("zizari-network"));
        m_hub = new QObject;
        auto *timer = new QTimer(m_hub);
        timer->setInterval(kSweepMs);
        QObject::connect(timer, &QTimer::timeout, m_hub, [this, timer] { sweep(timer->parent()); });
        QObject::connect(m_networkThread, &QThread::started, timer, qOverload<>(&QTimer::start));
        m_hub->moveToThread(m_networkThread);
        m_networkThread->start();
        static std::once_flag stopsWithTheApplication;
        if (QCoreApplication::instance())
            std::call_once(stopsWithTheApplication, [] { qAddPostRoutine(&SdkCore::stopNetworkAtApplicationEnd); });
    }
    return m_hub;
}

void SdkCore::onNetworkThread(std::function<void()> fn)
{
    QObject *target = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        target = hub();
    }
    QMetaObject::invokeMethod(target, std::move(fn), Qt::QueuedConnection);
}

std::shared_ptr<SdkSession> SdkCore::liveSession(int handle) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_sessions.find(handle);
    if (it == m_sessions.end() || !it->second->isLive())
        return nullptr;
    return it->second;
}

void SdkCore::forget(int handle)
{
    std::shared_ptr<SdkSession> gone;
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_sessions.find(handle);
    if (it != m_sessions.end()) {
        gone = it->second;
        m_sessions.erase(it);
    }
}

void SdkCore::runIdle()
{
    IdleCallback idle = nullptr;
    void *user = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        idle = m_idle;
        user = m_idleUser;
    }
    if (idle)
        idle(user);
}

int SdkCore::waitFor(PendingCall &call, SdkSession &session, int timeoutMs)
{
    const auto deadline = PendingCall::Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (call.waitDone(20))
            return call.transportCode;
        if (PendingCall::Clock::now() >= deadline && session.takeCall(call.id))
            return -4010;
        runIdle();
    }
}

int SdkCore::login(const QString &address, int port, const QString &user, const QByteArray &password,
    SessionSinks sinks, LoginResult &result)
{
    const int handle = m_nextHandle++;
    const QString client = clientId();
    auto session = std::make_shared<SdkSession>(handle, client, std::move(sinks));
    const qint64 loginId = m_nextId++;
    auto call = session->addCall(loginId);
    QCborMap hello;
    hello.insert(QStringLiteral("version"), kProtocolVersion);
    hello.insert(QStringLiteral("client"), client);
    hello.insert(QStringLiteral("handle"), handle);
    QCborMap credentials;
    credentials.insert(QStringLiteral("user"), user);
    credentials.insert(QStringLiteral("password"), password);
    const QByteArray loginFrame = WireEnvelope(WireEnvelope::Kind::Login, loginId, 0, credentials).toFrame();
    if (WireEnvelope::isOversize(loginFrame))
        return WireEnvelope::kOversizeCode;
    const QByteArray frames
        = WireEnvelope(WireEnvelope::Kind::Hello, loginId, 0, hello).toFrame() + loginFrame;
    QObject *target = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        target = hub();
    }
    onNetworkThread([session, target, address, port, frames, loginId] {
        auto *connection = new SdkConnection(session, target);
        session->attach(connection);
        connection->connectTo(address, quint16(port), [session, connection, frames, loginId](int code) {
            if (code == 0) {
                connection->sendFrame(frames);
            } else if (auto c = session->takeCall(loginId)) {
                session->finishCall(c, code, WireEnvelope());
            }
        });
    });
    const int transport = waitFor(*call, *session, loginTimeoutMs());
    const WireEnvelope answer = call->answer;
    const int code = transport != 0 ? transport : answer.code;
    if (code != 0) {
        session->closeQuietly();
        return code;
    }
    const QCborMap msg = answer.msg.toMap();
    result.handle = handle;
    result.userId = int(msg.value(QStringLiteral("userId")).toInteger());
    result.cmuId = msg.value(QStringLiteral("cmuId")).toString();
    session->markLive();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sessions[handle] = session;
    return 0;
}

void SdkCore::logout(int handle)
{
    std::shared_ptr<SdkSession> session;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_sessions.find(handle);
        if (it == m_sessions.end())
            return;
        session = it->second;
        m_sessions.erase(it);
    }
    // Quiet before the logout leaves: the platform may close the connection
    // as soon as it reads it, before closeQuietly below has run.
    session->markQuiet();
    QCborMap msg;
    msg.insert(QStringLiteral("logout"), true);
    session->send(WireEnvelope(WireEnvelope::Kind::Login, m_nextId++, 0, msg));
    session->closeQuietly();
    // The two steps above run later on the network thread and hold the session
    // only weakly; this was its last owner. Keep it until they have run, or the
    // logout is never sent and the connection stays open.
    onNetworkThread([session] {});
}

int SdkCore::exchange(int handle, const QCborValue &requestItem, WireEnvelope &answer)
{
    auto session = liveSession(handle);
    const qint64 id = m_nextId++;
    auto call = session ? session->addCall(id) : nullptr;
    if (!call)
        return -7021;
    if (const int refused = session->send(WireEnvelope(WireEnvelope::Kind::Request, id, 0, requestItem))) {
        session->takeCall(id);
        return refused;
    }
    const int transport = waitFor(*call, *session, syncTimeoutMs());
    answer = call->answer;
    return transport;
}

int SdkCore::asyncRequest(int handle, const QCborValue &requestItem, int timeoutSeconds,
    PendingCall::AsyncDone onDone, qint64 &requestId)
{
    auto session = liveSession(handle);
    if (!session)
        return -7021;
    const qint64 id = m_nextId++;
    const int seconds = timeoutSeconds > 0 ? timeoutSeconds : kDefaultAsyncTimeoutS;
    auto call
        = session->addCall(id, std::move(onDone), PendingCall::Clock::now() + std::chrono::seconds(seconds));
    if (!call)
        return -7021;
    if (const int refused = session->send(WireEnvelope(WireEnvelope::Kind::Request, id, 0, requestItem))) {
        session->takeCall(id);
        return refused;
    }
    requestId = id;
    return 0;
}

int SdkCore::sendStream(int handle, const QCborValue &item)
{
    auto session = liveSession(handle);
    if (!session)
        return -7021;
    return session->send(WireEnvelope(WireEnvelope::Kind::Stream, 0, 0, item));
}

int SdkCore::startSearch(int handle, const QCborValue &requestItem, SdkSession::SearchBatch onBatch)
{
    auto session = liveSession(handle);
    if (!session)
        return -7021;
    session->startSearch(m_nextId++, requestItem, std::move(onBatch));
    return 0;
}

int SdkCore::stopSearch(int handle)
{
    auto session = liveSession(handle);
    if (!session)
        return -7021;
    session->stopSearch();
    return 0;
}

int SdkCore::openTransfer(int handle, SdkTransfer::Direction direction, const QString &localPath,
    const QString &remotePath, SdkTransfer::Progress progress, qint64 &transferId, qint64 *remoteSize)
{
    auto session = liveSession(handle);
    if (!session)
        return -7021;
    const qint64 id = m_nextId++;
    auto transfer = std::make_shared<SdkTransfer>(id, direction, localPath, session, std::move(progress));
    if (transfer->openLocal() != 0)
        return -5004;
    auto call = session->addCall(id);
    if (!call)
        return -7021;
    session->addTransfer(transfer);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_transfers[id] = { transfer, session };
    }
    if (const int refused = session->send(transfer->openRequest(remotePath))) {
        session->takeCall(id);
        closeTransfer(id);
        return refused;
    }
    const int transport = waitFor(*call, *session, syncTimeoutMs());
    const int code = transport != 0 ? transport : call->answer.code;
    if (code != 0) {
        closeTransfer(id);
        return code;
    }
    transferId = id;
    if (remoteSize)
        *remoteSize = call->answer.msg.toMap().value(QStringLiteral("size")).toInteger();
    return 0;
}

void SdkCore::closeTransfer(qint64 transferId)
{
    std::pair<std::shared_ptr<SdkTransfer>, std::weak_ptr<SdkSession>> entry;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_transfers.find(transferId);
        if (it == m_transfers.end())
            return;
        entry = it->second;
        m_transfers.erase(it);
    }
    entry.first->close();
    if (auto session = entry.second.lock())
        session->removeTransfer(transferId);
}

void SdkCore::sweep(QObject *hubObject)
{
    std::vector<std::shared_ptr<SdkSession>> sessions;
    std::vector<qint64> ended;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto &entry : m_sessions)
            sessions.push_back(entry.second);
        for (const auto &entry : m_transfers) {
            if (entry.second.first->msSinceEnd() > kEndedTransferLifeMs)
                ended.push_back(entry.first);
        }
    }
    const auto now = PendingCall::Clock::now();
    for (const auto &session : sessions)
        session->expireCalls(now);
    for (qint64 id : ended)
        closeTransfer(id);
    for (SdkConnection *connection :
        hubObject->findChildren<SdkConnection *>(QString(), Qt::FindDirectChildrenOnly))
        connection->tick();
}

void SdkCore::cleanup()
{
    std::map<int, std::shared_ptr<SdkSession>> sessions;
    std::vector<qint64> transfers;
    QThread *thread = nullptr;
    QObject *hubObject = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        sessions.swap(m_sessions);
        for (const auto &entry : m_transfers)
            transfers.push_back(entry.first);
    }
    for (qint64 id : transfers)
        closeTransfer(id);
    for (auto &entry : sessions)
        entry.second->closeQuietly();
    sessions.clear();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        thread = m_networkThread;
        hubObject = m_hub;
        m_networkThread = nullptr;
        m_hub = nullptr;
    }
    if (thread && thread->isFinished()) {
        // Stopped with the application: nothing runs the hub's thread now.
        delete hubObject;
        delete thread;
    } else if (thread) {
        // The hub and its sockets are deleted on their own thread, which
        // runs deferred deletions as it finishes.
        QMetaObject::invokeMethod(
            hubObject,
            [hubObject, thread] {
                hubObject->deleteLater();
                thread->quit();
            },
            Qt::QueuedConnection);
        thread->wait();
        delete thread;
    }
    SerialExecutor::waitForAllFinished(5000);
}

} // namespace zizari
