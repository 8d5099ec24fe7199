/*
 * Ties one login session together: callers register pending calls and queue frames, and the
 * network thread brings the answers back through onEnvelope. Callbacks are not run on the network
 * thread but posted to the dispatcher, or to the search thread for search batches. The tables and
 * flags are shared under m_mutex, which is released before anything is completed, posted or
 * closed. m_connection has no lock and is touched on the network thread alone. The session ends
 * once, in failEverything, whether by closeQuietly or by onLost.
 */
#include "SdkSession.h"

#include "SdkConnection.h"
#include "SdkCore.h"
#include "SdkTransfer.h"

#include <QCborMap>
#include <QDebug>

#include <vector>

namespace zizari {

SdkSession::SdkSession(int handle, const QString &clientId, SessionSinks sinks)
    : m_handle(handle)
    , m_clientId(clientId)
    , m_sinks(std::move(sinks))
{
}

SdkSession::~SdkSession()
{
    // Finishing does not wait: tasks already queued still run after the session is gone. That
    // works because the posted sink tasks capture copies of the callback and the handle, not the
    // session.
    m_dispatcher.finish();
    if (m_searchThread)
        m_searchThread->finish();
}

bool SdkSession::isLive() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_isLive && !m_isEnded;
}

void SdkSession::markLive()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_isLive = true;
}

std::shared_ptr<PendingCall> SdkSession::addCall(
    qint64 id, PendingCall::AsyncDone onAsyncDone, PendingCall::Clock::time_point deadline)
{
    // The call is filled in before the lock, so the network thread can find it only when complete.
    // Null means the session has ended, and the caller must not wait for an answer. An id still in
    // the table would be replaced, so ids must be unique among pending calls.
    auto call = std::make_shared<PendingCall>();
    call->id = id;
    call->onAsyncDone = std::move(onAsyncDone);
    call->deadline = deadline;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_isEnded)
        return nullptr;
    m_calls[id] = call;
    return call;
}

// Removal and lookup are one step under the lock, so whoever gets the call is the only one to
// finish it. An answer that comes after a timeout or the session's end finds null and is dropped.
std::shared_ptr<PendingCall> SdkSession::takeCall(qint64 id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_calls.find(id);
    if (it == m_calls.end())
        return nullptr;
    auto call = it->second;
    m_calls.erase(it);
    return call;
}

void SdkSession::finishCall(const std::shared_ptr<PendingCall> &call, int transportCode, WireEnvelope answer)
{
    // A blocked caller is woken directly from this thread. An asynchronous call goes through the
    // dispatcher, and the task holds the shared pointer because the table no longer does.
    if (!call->isAsync()) {
        call->complete(transportCode, std::move(answer));
        return;
    }
    m_dispatcher.post([call, transportCode, answer] { call->onAsyncDone(call->id, transportCode, answer); });
}

void SdkSession::expireCalls(PendingCall::Clock::time_point now)
{
    std::vector<std::shared_ptr<PendingCall>> expired;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_calls.begin(); it != m_calls.end();) {
            // Calls without onAsyncDone are left alone here whatever their deadline. The default
            // deadline, time_point::max(), does not pass in practice.
            if (it->second->isAsync() && it->second->deadline <= now) {
                expired.push_back(it->second);
                it = m_calls.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Completed after the unlock: the calls are out of the table by now, so a late answer cannot
    // finish them a second time.
    for (const auto &call : expired)
        finishCall(call, -4010, WireEnvelope());
}

// A result of 0 means queued, not delivered: if the session or its connection is gone when the
// network thread gets to the task, the frame is dropped silently.
int SdkSession::send(const WireEnvelope &envelope)
{
    const QByteArray frame = envelope.toFrame();
    if (WireEnvelope::isOversize(frame)) {
        qWarning("zizari: not sending a frame of %lld bytes on session %d", qint64(frame.size()), m_handle);
        return WireEnvelope::kOversizeCode;
    }
    // The weak pointer keeps a queued frame from prolonging the session's life. It also means the
    // session must be owned by a shared_ptr before send is called.
    std::weak_ptr<SdkSession> weak = shared_from_this();
    SdkCore::instance().onNetworkThread([weak, frame] {
        if (auto self = weak.lock()) {
            if (self->m_connection)
                self->m_connection->sendFrame(frame);
        }
    });
    return 0;
}

void SdkSession::attach(SdkConnection *connection)
{
    m_connection = connection;
}

void SdkSession::markQuiet()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_isQuiet = true;
}

void SdkSession::closeQuietly()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_isEnded)
            return;
        // Set here and not in the posted task, so that a loss noticed before that task runs is not
        // reported either.
        m_isQuiet = true;
    }
    std::weak_ptr<SdkSession> weak = shared_from_this();
    SdkCore::instance().onNetworkThread([weak] {
        auto self = weak.lock();
        if (!self)
            return;
        if (self->m_connection)
            self->m_connection->closeQuietly();
        // Cleared before the calls fail, so sends that reach the network thread later find no
        // connection.
        self->m_connection = nullptr;
        self->failEverything(-4011);
    });
}

void SdkSession::onLost(int reportType, int pendingCode)
{
    m_connection = nullptr;
    bool isReported = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Has to be read before failEverything, which sets m_isEnded and would make this false
        // each time.
        isReported = m_isLive && !m_isQuiet && !m_isEnded;
    }
    // Asynchronous calls are queued on the dispatcher here, ahead of the state report, so their
    // owners learn of the failure before onState runs.
    failEverything(pendingCode);
    if (isReported && m_sinks.onState) {
        const int handle = m_handle;
        auto onState = m_sinks.onState;
        m_dispatcher.post([onState, reportType, handle] { onState(reportType, handle); });
    }
    SdkCore::instance().forget(m_handle);
}

void SdkSession::failEverything(int pendingCode)
{
    std::map<qint64, std::shared_ptr<PendingCall>> calls;
    std::map<qint64, std::shared_ptr<SdkTransfer>> transfers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_isEnded)
            return;
        // From here addCall refuses new calls, so none can slip in after the swap and wait for
        // ever. A second end returns above and completes nothing twice.
        m_isEnded = true;
        calls.swap(m_calls);
        // Copied, not swapped: the transfers stay in the table, where transfer(), removeTransfer()
        // and reapTransfers() still find them after the session's end.
        transfers = m_transfers;
    }
    for (auto &entry : calls)
        finishCall(entry.second, pendingCode, WireEnvelope());
    for (auto &entry : transfers)
        entry.second->onSessionLost();
}

void SdkSession::onEnvelope(const WireEnvelope &envelope)
{
    switch (envelope.kind) {
    case WireEnvelope::Kind::Hello:
        // A refused hello (another protocol version) ends the login.
        if (envelope.code != 0) {
            if (auto call = takeCall(envelope.id))
                finishCall(call, -7017, envelope);
        }
        break;
    case WireEnvelope::Kind::Login:
    case WireEnvelope::Kind::Answer:
        // Code 0 says only that an answer arrived. The platform's own result is in the envelope's
        // code and is left to the caller to judge.
        if (auto call = takeCall(envelope.id))
            finishCall(call, 0, envelope);
        break;
    case WireEnvelope::Kind::Notify:
        if (m_sinks.onNotify) {
            auto onNotify = m_sinks.onNotify;
            const int handle = m_handle;
            const QCborValue item = envelope.msg;
            m_dispatcher.post([onNotify, handle, item] { onNotify(handle, item); });
        }
        break;
    case WireEnvelope::Kind::State:
        // Codes 0 and 4 are not passed on from here. A close by the platform is reported as type 4
        // through onLost.
        if (envelope.code != 0 && envelope.code != 4 && m_sinks.onState) {
            auto onState = m_sinks.onState;
            const int handle = m_handle;
            const int type = envelope.code;
            m_dispatcher.post([onState, type, handle] { onState(type, handle); });
        }
        break;
    case WireEnvelope::Kind::Search: {
        std::shared_ptr<SerialExecutor> thread;
        SearchBatch onBatch;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Batches of a replaced search still carry the old id and end here. If search 7 was
            // replaced by 9, a batch with id 7 is dropped.
            if (envelope.id != m_searchId)
                break;
            // Batches the platform sent before it saw the stop are dropped;
            // it confirms the stop with "stopped".
            if (envelope.msg.toMap().value(QStringLiteral("op")).toString() == QLatin1String("stopped")) {
                m_isSearchStopping = false;
                break;
            }
            if (m_isSearchStopping)
                break;
            thread = m_searchThread;
            onBatch = m_onBatch;
        }
        const QCborArray devices = envelope.msg.toMap().value(QStringLiteral("devices")).toArray();
        const int handle = m_handle;
        // Both are null until the first startSearch, when m_searchId is 0 and an envelope with id
        // 0 would match.
        if (thread && onBatch)
            thread->post([onBatch, handle, devices] { onBatch(handle, devices); });
        break;
    }
    case WireEnvelope::Kind::File:
        if (auto t = transfer(envelope.id))
            t->onEnvelope(envelope);
        break;
    case WireEnvelope::Kind::Stream:
        if (m_sinks.onStream) {
            auto onStream = m_sinks.onStream;
            const int handle = m_handle;
            m_dispatcher.post([onStream, handle, envelope] { onStream(handle, envelope); });
        }
        break;
    default:
        break;
    }
}

qint64 SdkSession::startSearch(qint64 searchId, const QCborValue &requestItem, SearchBatch onBatch)
{
    {
        // The new id and callback are in place before the start message goes out, so even the
        // first batch finds them. The search thread is made once and then serves later searches
        // too.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_searchId = searchId;
        m_isSearchStopping = false;
        m_onBatch = std::move(onBatch);
        if (!m_searchThread)
            m_searchThread = std::make_shared<SerialExecutor>();
    }
    QCborMap msg;
    msg.insert(QStringLiteral("op"), QStringLiteral("start"));
    msg.insert(QStringLiteral("req"), requestItem);
    send(WireEnvelope(WireEnvelope::Kind::Search, searchId, 0, msg));
    return searchId;
}

bool SdkSession::stopSearch()
{
    qint64 searchId = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        searchId = m_searchId;
        // The id is kept, so the "stopped" answer can still be matched. Stopping again sends
        // another stop and returns true; false means no search was ever started.
        m_isSearchStopping = searchId != 0;
    }
    if (searchId == 0)
        return false;
    QCborMap msg;
    msg.insert(QStringLiteral("op"), QStringLiteral("stop"));
    send(WireEnvelope(WireEnvelope::Kind::Search, searchId, 0, msg));
    return true;
}

void SdkSession::addTransfer(const std::shared_ptr<SdkTransfer> &transfer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_transfers[transfer->id()] = transfer;
}

std::shared_ptr<SdkTransfer> SdkSession::transfer(qint64 id) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_transfers.find(id);
    return it == m_transfers.end() ? nullptr : it->second;
}

void SdkSession::removeTransfer(qint64 id)
{
    // Declared outside the locked block so that, if this was the last reference, the transfer is
    // destroyed after m_mutex is released.
    std::shared_ptr<SdkTransfer> removed;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_transfers.find(id);
        if (it == m_transfers.end())
            return;
        removed = it->second;
        m_transfers.erase(it);
    }
}

void SdkSession::reapTransfers(qint64 maxAgeMs)
{
    std::vector<std::shared_ptr<SdkTransfer>> reaped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_transfers.begin(); it != m_transfers.end();) {
            const qint64 age = it->second->msSinceEnd();
            // A running transfer gives -1 and stays for any maxAgeMs of 0 or more. With 60000, an
            // age of 60000 stays and 60001 is taken out.
            if (age > maxAgeMs) {
                reaped.push_back(it->second);
                it = m_transfers.erase(it);
            } else {
                ++it;
            }
        }
    }
    // close() waits for a progress callback under way, and that callback may call into this
    // session. Holding m_mutex here could deadlock the two.
    for (auto &transfer : reaped)
        transfer->close();
}

} // namespace zizari
