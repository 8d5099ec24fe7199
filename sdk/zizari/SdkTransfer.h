#pragma once

#include "SerialExecutor.h"
#include "WireEnvelope.h"

#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace zizari {

class SdkSession;

// One file transfer on a session. Its own thread reads or writes the local
// file and runs the progress callback; the network thread only routes the
// transfer's envelopes here.
//
// States reported: 1 opened (before the open returns), 2 transferring (the
// bytes so far, at most every 100 ms, and always when a download's bytes
// reach the size its open announced), 4 finished, 5 finished (only when the
// platform is told to), 6 failed. A download that fails or is closed before
// its end leaves no file at the local path.
class SdkTransfer : public std::enable_shared_from_this<SdkTransfer>
{
public:
    static constexpr qint64 kChunkBytes = 1024 * 1024;
    static constexpr int kProgressIntervalMs = 100;

    enum class Direction { Upload, Download };
    using Progress = std::function<void(qint64 transferId, int state, qint64 bytes)>;

    SdkTransfer(qint64 id, Direction direction, const QString &localPath, std::weak_ptr<SdkSession> session,
        Progress progress);
    ~SdkTransfer();

    qint64 id() const { return m_id; }
    Direction direction() const { return m_direction; }
    // Opens the local file (caller's thread): 0 or -5004. For an upload the
    // size is then known.
    int openLocal();
    qint64 localSize() const { return m_localSize; }
    // The open request for the platform.
    WireEnvelope openRequest(const QString &remotePath) const;

    // Network thread: an envelope of this transfer.
    void onEnvelope(const WireEnvelope &envelope);
    // The session ended under the transfer.
    void onSessionLost();
    // Any thread, any number of times. Once it returns, no report reaches
    // the caller's callback: a report running on the transfer thread is
    // waited for (a close from within the callback itself returns at once).
    void close();

    bool isClosed() const { return m_isClosed; }
    // Milliseconds since the transfer ended, -1 while it runs.
    qint64 msSinceEnd() const;

private:
    void onOpened(const WireEnvelope &envelope);
    void sendNextChunk();
    void onData(const QByteArray &bytes);
    void end(int state);
    void report(int state, bool isForced);
    void discardLocal();

    const qint64 m_id;
    const Direction m_direction;
    const QString m_localPath;
    const std::weak_ptr<SdkSession> m_session;
    const Progress m_progress;
    SerialExecutor m_thread;

    // Transfer thread only.
    QFile m_file;
    qint64 m_localSize = 0;
    qint64 m_bytes = 0;
    qint64 m_announcedBytes = -1; // a download's size from its open
    QElapsedTimer m_sinceReport;
    bool m_isOpened = false;
    bool m_didCreateLocal = false;

    // Held while the caller's callback runs.
    std::recursive_mutex m_reportMutex;
    std::atomic<bool> m_isClosed { false };
    std::atomic<bool> m_isEnded { false };
    mutable std::mutex m_endMutex;
    QElapsedTimer m_sinceEnd;
};

} // namespace zizari
