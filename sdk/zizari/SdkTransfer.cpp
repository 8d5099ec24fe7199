/*
 * Moves one file in chunks between the local disk and the platform. The caller opens the local
 * file and then sends the open request; the platform's envelopes arrive on the network thread, and
 * onEnvelope posts each as a task to the transfer thread. An upload sends one chunk per
 * acknowledgement, while a download writes whatever data arrives. m_isEnded lets just one path
 * finish the transfer, and m_isClosed silences the reports.
 */
#include "SdkTransfer.h"

#include "SdkSession.h"

#include <QCborMap>
#include <QDir>
#include <QFileInfo>

namespace zizari {

namespace {

QCborMap fileMessage(const char *op)
{
    QCborMap map;
    map.insert(QStringLiteral("op"), QString::fromLatin1(op));
    return map;
}

} // namespace

SdkTransfer::SdkTransfer(qint64 id, Direction direction, const QString &localPath,
    std::weak_ptr<SdkSession> session, Progress progress)
    : m_id(id)
    , m_direction(direction)
    , m_localPath(localPath)
    , m_session(std::move(session))
    , m_progress(std::move(progress))
{
}

SdkTransfer::~SdkTransfer()
{
    m_thread.finish();
}

int SdkTransfer::openLocal()
{
    m_file.setFileName(m_localPath);
    if (m_direction == Direction::Upload) {
        if (!m_file.open(QIODevice::ReadOnly))
            return -5004;
        // Must be known before openRequest, which sends it to the platform. A download sends 0.
        m_localSize = m_file.size();
        return 0;
    }
    // Nothing is truncated before the platform accepts the download. A
    // missing folder is made, as callers name files in folders of their own.
    QDir().mkpath(QFileInfo(m_localPath).absolutePath());
    // Checked before the open, which creates the file. A refused download then removes only a file
    // it made itself.
    m_didCreateLocal = !m_file.exists();
    // Append keeps the contents of an existing file; onOpened empties it once the download is
    // accepted.
    return m_file.open(QIODevice::WriteOnly | QIODevice::Append) ? 0 : -5004;
}

WireEnvelope SdkTransfer::openRequest(const QString &remotePath) const
{
    QCborMap msg = fileMessage("open");
    msg.insert(QStringLiteral("dir"),
        m_direction == Direction::Upload ? QStringLiteral("up") : QStringLiteral("down"));
    msg.insert(QStringLiteral("path"), remotePath);
    msg.insert(QStringLiteral("size"), m_localSize);
    return WireEnvelope(WireEnvelope::Kind::File, m_id, 0, msg);
}

void SdkTransfer::onEnvelope(const WireEnvelope &envelope)
{
    const QCborMap msg = envelope.msg.toMap();
    const QString op = msg.value(QStringLiteral("op")).toString();
    // Each task holds a reference, so the transfer outlives its queued work even if the session
    // drops it meanwhile.
    auto self = shared_from_this();
    if (op == QLatin1String("opened")) {
        m_thread.post([self, envelope] { self->onOpened(envelope); });
    } else if (op == QLatin1String("data")) {
        const QByteArray bytes = msg.value(QStringLiteral("data")).toByteArray();
        m_thread.post([self, bytes] { self->onData(bytes); });
    } else if (op == QLatin1String("ack")) {
        m_thread.post([self] { self->sendNextChunk(); });
    } else if (op == QLatin1String("end")) {
        // Only 5 is taken over; any other value, or none, counts as 4.
        const int state = msg.value(QStringLiteral("state")).toInteger() == 5 ? 5 : 4;
        m_thread.post([self, state] { self->end(state); });
    } else if (op == QLatin1String("fail")) {
        m_thread.post([self] { self->end(6); });
    }
}

void SdkTransfer::onOpened(const WireEnvelope &envelope)
{
    auto session = m_session.lock();
    // The waiting open call is registered under the transfer's own id. Taking it decides the race
    // with an opener that times out: if it is gone, nobody expects this transfer.
    std::shared_ptr<PendingCall> call = session ? session->takeCall(m_id) : nullptr;
    if (envelope.code != 0 || !call) {
        // Refused, or the opener gave up waiting: nothing is reported.
        m_isEnded = true;
        m_file.close();
        if (m_direction == Direction::Download && m_didCreateLocal)
            QFile::remove(m_localPath);
        if (call)
            session->finishCall(call, 0, envelope);
        return;
    }
    m_isOpened = true;
    if (m_direction == Direction::Download) {
        m_file.resize(0);
        // Without a size this becomes -1, which turns off the forced report for the last bytes in
        // onData.
        m_announcedBytes = envelope.msg.toMap().value(QStringLiteral("size")).toInteger(-1);
    }
    m_sinceReport.start();
    // Before finishCall, so the callback has seen state 1 by the time the blocked opener wakes.
    report(1, true);
    session->finishCall(call, 0, envelope);
    if (m_direction == Direction::Upload)
        sendNextChunk();
}

void SdkTransfer::sendNextChunk()
{
    if (m_isEnded || m_isClosed || !m_isOpened)
        return;
    auto session = m_session.lock();
    if (!session)
        return;
    // m_bytes counts what was sent so far, and this call comes from the acknowledgement of it. The
    // first call, straight from onOpened, has nothing to report.
    if (m_bytes > 0)
        report(2, false);
    const QByteArray chunk = m_file.read(kChunkBytes);
    // A file of 2.5 MiB goes out as 1048576, 1048576 and 524288 bytes, and the fourth call reads
    // nothing and sends "end". An empty file sends "end" at once. The transfer is over only when
    // the platform answers.
    if (chunk.isEmpty()) {
        session->send(WireEnvelope(WireEnvelope::Kind::File, m_id, 0, fileMessage("end")));
        return;
    }
    m_bytes += chunk.size();
    QCborMap msg = fileMessage("data");
    msg.insert(QStringLiteral("data"), chunk);
    session->send(WireEnvelope(WireEnvelope::Kind::File, m_id, 0, msg));
}

void SdkTransfer::onData(const QByteArray &bytes)
{
    if (m_isEnded || m_isClosed || !m_isOpened)
        return;
    // A short write, such as on a full disk, cannot be made good, so the platform is told to stop
    // and the download fails.
    if (m_file.write(bytes) != bytes.size()) {
        if (auto session = m_session.lock())
            session->send(WireEnvelope(WireEnvelope::Kind::File, m_id, 0, fileMessage("close")));
        end(6);
        return;
    }
    m_bytes += bytes.size();
    // The last bytes are reported however soon they follow the last report:
    // the owner learns that only the end is missing.
    report(2, m_announcedBytes >= 0 && m_bytes >= m_announcedBytes);
}

void SdkTransfer::end(int state)
{
    // The platform's end, a write error, a lost session and a close may compete; the first one
    // wins.
    if (m_isEnded.exchange(true))
        return;
    if (state == 6 || m_isClosed)
        discardLocal();
    else
        m_file.close();
    {
        // Under its own mutex because msSinceEnd reads the timer from other threads.
        std::lock_guard<std::mutex> lock(m_endMutex);
        m_sinceEnd.start();
    }
    if (m_isOpened) {
        // The final byte count goes out before the end state, whatever the interval. A transfer
        // that never opened reports nothing.
        report(2, true);
        report(state, true);
    }
}

void SdkTransfer::report(int state, bool isForced)
{
    // Recursive because the callback may call close() on this same thread. m_isClosed is tested
    // under the lock, so no report can start once close() has passed it.
    std::lock_guard<std::recursive_mutex> lock(m_reportMutex);
    if (m_isClosed || !m_progress)
        return;
    // After a report at 0 ms, one at 60 ms is skipped and one at 130 ms goes out, carrying the
    // total up to then.
    if (!isForced && m_sinceReport.isValid() && m_sinceReport.elapsed() < kProgressIntervalMs)
        return;
    m_sinceReport.restart();
    m_progress(m_id, state, m_bytes);
}

void SdkTransfer::discardLocal()
{
    // Closed first, as some platforms do not remove an open file. An upload's file is the caller's
    // source and stays.
    m_file.close();
    if (m_direction == Direction::Download)
        QFile::remove(m_localPath);
}

void SdkTransfer::onSessionLost()
{
    auto self = shared_from_this();
    m_thread.post([self] { self->end(6); });
}

void SdkTransfer::close()
{
    if (m_isClosed.exchange(true))
        return;
    {
        // A report under way ends before the caller may free what its
        // callback uses; later ones see the close.
        std::lock_guard<std::recursive_mutex> wait(m_reportMutex);
    }
    if (!m_isEnded) {
        if (auto session = m_session.lock())
            session->send(WireEnvelope(WireEnvelope::Kind::File, m_id, 0, fileMessage("close")));
    }
    // The file is touched on the transfer thread only; a download that had
    // not ended is removed there.
    auto self = shared_from_this();
    // If end() ran first, the exchange finds true and the file is left as end() settled it.
    m_thread.post([self] {
        if (!self->m_isEnded.exchange(true))
            self->discardLocal();
    });
    // Has to follow the post, since a finished executor refuses new tasks.
    m_thread.finish();
}

qint64 SdkTransfer::msSinceEnd() const
{
    std::lock_guard<std::mutex> lock(m_endMutex);
    return m_sinceEnd.isValid() ? m_sinceEnd.elapsed() : -1;
}

} // namespace zizari
