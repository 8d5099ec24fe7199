#pragma once

#include "PendingCall.h"
#include "SerialExecutor.h"

#include <QCborArray>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace zizari {

class SdkConnection;
class SdkTransfer;

// What a session hands up to the public SDK layer. Each runs on the
// session's dispatcher thread, in arrival order.
struct SessionSinks {
    std::function<void(int handle, const QCborValue &item)> onNotify;
    std::function<void(int eventType, int handle)> onState;
    // Frames and events of a media-server session's stream.
    std::function<void(int handle, const WireEnvelope &envelope)> onStream;
};

// One login session: the pending calls, the dispatcher thread, the LAN
// search and the transfers. Thread-safe; the socket itself belongs to the
// session's SdkConnection on the network thread.
class SdkSession : public std::enable_shared_from_this<SdkSession>
{
public:
    using SearchBatch = std::function<void(int handle, const QCborArray &devices)>;

    SdkSession(int handle, const QString &clientId, SessionSinks sinks);
    ~SdkSession();

    int handle() const { return m_handle; }
    QString clientId() const { return m_clientId; }
    bool isLive() const;
    // A session turns live once its login was accepted; until then loss is
    // not reported.
    void markLive();

    std::shared_ptr<PendingCall> addCall(qint64 id, PendingCall::AsyncDone onAsyncDone = {},
        PendingCall::Clock::time_point deadline = PendingCall::Clock::time_point::max());
    std::shared_ptr<PendingCall> takeCall(qint64 id);
    // Completes a call taken out of the table: wakes a blocked caller, or
    // hands an asynchronous one to the dispatcher.
    void finishCall(const std::shared_ptr<PendingCall> &call, int transportCode, WireEnvelope answer);
    // Completes the asynchronous calls whose deadline passed with -4010.
    void expireCalls(PendingCall::Clock::time_point now);

    // Queues an envelope for sending (any thread). Returns 0, or
    // WireEnvelope::kOversizeCode (nothing queued) for a frame over the
    // frame limit.
    int send(const WireEnvelope &envelope);
    // Ends the session without a report: pending calls get -4011.
    void closeQuietly();
    // From now on the session's end is no loss to report (a logout whose
    // answer may be the platform closing the connection).
    void markQuiet();

    // LAN search: replaces a running search; batches of this search run on
    // the search thread. Returns the search id.
    qint64 startSearch(qint64 searchId, const QCborValue &requestItem, SearchBatch onBatch);
    bool stopSearch();

    void addTransfer(const std::shared_ptr<SdkTransfer> &transfer);
    std::shared_ptr<SdkTransfer> transfer(qint64 id) const;
    void removeTransfer(qint64 id);
    // Frees transfers that ended more than maxAgeMs ago and were never closed.
    void reapTransfers(qint64 maxAgeMs);

    // Network thread only.
    void attach(SdkConnection *connection);
    void onEnvelope(const WireEnvelope &envelope);
    // The connection is gone; reportType 4 (closed by the platform) or 5
    // (broken or silent), pendingCode for the calls still waiting.
    void onLost(int reportType, int pendingCode);

private:
    void failEverything(int pendingCode);

    const int m_handle;
    const QString m_clientId;
    const SessionSinks m_sinks;
    SerialExecutor m_dispatcher;

    mutable std::mutex m_mutex;
    std::map<qint64, std::shared_ptr<PendingCall>> m_calls;
    std::map<qint64, std::shared_ptr<SdkTransfer>> m_transfers;
    bool m_isLive = false;
    bool m_isEnded = false;
    bool m_isQuiet = false;
    qint64 m_searchId = 0;
    bool m_isSearchStopping = false;
    SearchBatch m_onBatch;
    std::shared_ptr<SerialExecutor> m_searchThread;

    QPointer<SdkConnection> m_connection; // network thread only
};

} // namespace zizari
