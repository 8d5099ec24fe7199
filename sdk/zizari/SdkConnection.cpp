/*
 * Runs one session's socket from connect to loss. A connect attempt gives its result through
 * m_onConnect; after that onReadyRead() feeds arriving bytes to the frame reader and passes
 * envelopes to the session, while tick() sends heartbeats and watches for silence. Failures after
 * connecting meet in lose(), which reports to the session once. m_isGone is the shared end mark:
 * once set, sending, ticking and loss reports do nothing.
 */
#include "SdkConnection.h"

#include "SdkSession.h"
#include "WireEnvelope.h"

#include <QDebug>

namespace zizari {

SdkConnection::SdkConnection(std::shared_ptr<SdkSession> session, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_socket(this)
{
    m_connectTimer.setSingleShot(true);
    m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(&m_socket, &QTcpSocket::readyRead, this, &SdkConnection::onReadyRead);
    connect(&m_socket, &QTcpSocket::disconnected, this, &SdkConnection::onDisconnected);
    connect(&m_socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (m_onConnect) {
            // Emptying m_onConnect before the call lets the first of error, connect and timeout
            // answer and leaves the others nothing to call.
            auto done = std::move(m_onConnect);
            m_onConnect = nullptr;
            m_connectTimer.stop();
            m_isGone = true;
            done(error == QAbstractSocket::SocketTimeoutError ? -4005 : -4004);
            return;
        }
        if (m_socket.state() != QAbstractSocket::ConnectedState)
            onDisconnected();
    });
    connect(&m_socket, &QTcpSocket::connected, this, [this] {
        m_connectTimer.stop();
        m_silence.heard();
        m_sinceTick.start();
        m_sinceSend.start();
        if (m_onConnect) {
            auto done = std::move(m_onConnect);
            m_onConnect = nullptr;
            done(0);
        }
    });
    connect(&m_connectTimer, &QTimer::timeout, this, [this] {
        if (!m_onConnect)
            return;
        auto done = std::move(m_onConnect);
        m_onConnect = nullptr;
        // Set before abort(), whose signals may arrive during the call and would otherwise count
        // as a lost session.
        m_isGone = true;
        m_socket.abort();
        done(-4005);
    });
}

int SdkConnection::silenceMs()
{
    bool ok = false;
    const int fromEnv = qEnvironmentVariableIntValue("ZIZARI_SILENCE_MS", &ok);
    return ok && fromEnv > 0 ? fromEnv : kSilenceMs;
}

void SdkConnection::connectTo(const QString &address, quint16 port, std::function<void(int)> onResult)
{
    m_onConnect = std::move(onResult);
    m_connectTimer.start(kConnectTimeoutMs);
    m_socket.connectToHost(address, port);
}

void SdkConnection::sendFrame(const QByteArray &frame)
{
    if (m_isGone || m_socket.state() != QAbstractSocket::ConnectedState)
        return;
    m_socket.write(frame);
    m_sinceSend.restart();
}

void SdkConnection::closeQuietly()
{
    m_isGone = true;
    m_onConnect = nullptr;
    // What is queued (a logout) still goes out before the socket closes.
    m_socket.flush();
    m_socket.disconnectFromHost();
    deleteLater();
}

void SdkConnection::tick()
{
    if (m_isGone || m_socket.state() != QAbstractSocket::ConnectedState)
        return;
    if (m_sinceTick.isValid() && m_silence.sweep(m_sinceTick.restart())) {
        // After a stall of this thread the timer can be served before the
        // socket's notifier: read what already arrived before calling the
        // platform silent.
        m_socket.waitForReadyRead(0);
        // The wait can run onReadyRead(), which resets the silence or, on a bad frame, ends the
        // connection.
        if (m_isGone || !m_silence.isSilent())
            return;
        qWarning("zizari: session fell silent, dropping it");
        lose(5, -4011);
        return;
    }
    // Any sent frame restarts this clock, so a heartbeat leaves only after 5000 ms without one.
    if (m_sinceSend.isValid() && m_sinceSend.elapsed() >= kHeartbeatMs)
        sendFrame(WireEnvelope(WireEnvelope::Kind::State, 0, 0).toFrame());
}

void SdkConnection::onReadyRead()
{
    m_silence.heard();
    m_reader.append(m_socket.readAll());
    // One read may hold several frames or part of one: the loop drains the complete ones and
    // leaves the rest in m_reader.
    for (;;) {
        if (m_isGone)
            return;
        WireEnvelope envelope;
        QString why;
        const WireEnvelope::ReadStatus status = WireEnvelope::next(m_reader, envelope, &why);
        if (status == WireEnvelope::ReadStatus::NeedMore)
            return;
        if (status == WireEnvelope::ReadStatus::Error) {
            qWarning().noquote() << "zizari: undecodable frame from the platform:" << why;
            lose(5, -7017);
            return;
        }
        // Only remembered here: a later disconnect then reports 4 instead of 5.
        if (envelope.kind == WireEnvelope::Kind::State && envelope.code == 4)
            m_isClosedByPlatform = true;
        if (auto session = m_session.lock())
            session->onEnvelope(envelope);
    }
}

void SdkConnection::onDisconnected()
{
    if (m_isGone)
        return;
    lose(m_isClosedByPlatform ? 4 : 5, -4011);
}

void SdkConnection::lose(int reportType, int pendingCode)
{
    if (m_isGone)
        return;
    // abort() can emit disconnected at once; with the flag set, the nested onDisconnected()
    // returns and the session hears of one loss.
    m_isGone = true;
    m_socket.abort();
    if (auto session = m_session.lock())
        session->onLost(reportType, pendingCode);
    // Deferred because lose() can run inside a signal of m_socket, a member of this object.
    deleteLater();
}

} // namespace zizari
