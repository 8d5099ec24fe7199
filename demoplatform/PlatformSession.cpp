#include "PlatformSession.h"

#include <QDebug>
#include <QHostAddress>

namespace demo {

using zizari::WireEnvelope;

namespace {
qint64 nextSerial()
{
    static QAtomicInteger<qint64> counter;
    return counter.fetchAndAddRelaxed(1) + 1;
}
} // namespace

PlatformSession::PlatformSession(QTcpSocket *socket, const QString &server, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_server(server)
    , m_serial(nextSerial())
{
    m_socket->setParent(this);
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(m_socket, &QTcpSocket::readyRead, this, &PlatformSession::onReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &PlatformSession::onDisconnected);
    connect(m_socket, &QTcpSocket::bytesWritten, this, [this] { emit bytesWritten(this); });
    m_loginTimer.setSingleShot(true);
    connect(&m_loginTimer, &QTimer::timeout, this, [this] {
        if (m_isLoggedIn)
            return;
        if (!m_hasHello)
            m_socket->abort();
        else
            closeGracefully();
        finish();
    });
    m_loginTimer.start(kLoginWindowMs);
}

void PlatformSession::acceptHello(const QString &clientId, int handle)
{
    m_hasHello = true;
    m_clientId = clientId;
    m_handle = handle;
}

void PlatformSession::acceptLogin(int userId, const QString &userName)
{
    m_isLoggedIn = true;
    m_loginTimer.stop();
    m_userId = userId;
    m_userName = userName;
    m_loginTime = QDateTime::currentDateTime();
}

void PlatformSession::setGrant(const SessionGrant &grant)
{
    m_grant = grant;
    m_hasGrant = true;
}

SessionKind PlatformSession::kind() const
{
    if (!m_isLoggedIn)
        return SessionKind::None;
    if (m_server == QLatin1String("platform"))
        return SessionKind::Client;
    if (m_isFaceUpgrade)
        return SessionKind::FaceUpgrade;
    return m_server == QLatin1String("media") ? SessionKind::MediaServer : SessionKind::AnalysisServer;
}

QString PlatformSession::peerAddress() const
{
    return m_socket->peerAddress().toString();
}

int PlatformSession::peerPort() const
{
    return m_socket->peerPort();
}

bool PlatformSession::send(const WireEnvelope &envelope)
{
    if (m_isClosed || m_isPeerGone)
        return true;
    const QByteArray frame = envelope.toFrame();
    if (WireEnvelope::isOversize(frame)) {
        qWarning().noquote() << "platform: not sending a" << WireEnvelope::kindName(envelope.kind)
                             << "frame of" << frame.size() << "bytes to session" << m_handle;
        return false;
    }
    m_socket->write(frame);
    m_bytesSent += frame.size();
    return true;
}

void PlatformSession::drop(int reportType)
{
    if (m_isClosed)
        return;
    if (reportType == 5) {
        m_socket->abort();
    } else {
        send(WireEnvelope(WireEnvelope::Kind::State, 0, reportType));
        m_socket->flush();
        m_socket->disconnectFromHost();
    }
    finish();
}

void PlatformSession::closeGracefully()
{
    if (m_isClosed)
        return;
    m_socket->flush();
    m_socket->disconnectFromHost();
    finish();
}

void PlatformSession::onReadyRead()
{
    m_reader.append(m_socket->readAll());
    if (!m_isLoggedIn && m_reader.bufferedBytes() > kMaxBytesBeforeLogin) {
        emit refused(this, QStringLiteral("more than %1 bytes before the login").arg(kMaxBytesBeforeLogin));
        m_socket->abort();
        finish();
        return;
    }
    if (!m_isTakeScheduled)
        takeEnvelopes();
}

void PlatformSession::takeEnvelopes()
{
    m_isTakeScheduled = false;
    while (!m_isClosed) {
        WireEnvelope envelope;
        QString why;
        const WireEnvelope::ReadStatus status = WireEnvelope::next(m_reader, envelope, &why);
        if (status == WireEnvelope::ReadStatus::NeedMore)
            return;
        if (status == WireEnvelope::ReadStatus::Error) {
            qWarning().noquote() << "platform: closing a connection after a bad frame:" << why;
            m_socket->abort();
            finish();
            return;
        }
        emit envelopeReceived(this, envelope);
        // One request per turn of the event loop: a session that sends many
        // requests at once (large pages, say) takes its turn with the
        // others, whose requests then wait behind one of its answers at
        // most rather than behind all of them.
        if (envelope.kind == WireEnvelope::Kind::Request && !m_isClosed && !m_isPeerGone) {
            if (!m_isTakeScheduled) {
                m_isTakeScheduled = true;
                QTimer::singleShot(0, this, &PlatformSession::takeEnvelopes);
            }
            return;
        }
    }
}

void PlatformSession::onDisconnected()
{
    // A client that quits sends its last records (its logout log, say) and
    // its logout, then closes at once: all of that was delivered before the
    // close and is handled, in order, not dropped with the requests still
    // waiting for their turn. Only when the peer closed: a connection the
    // platform refused or dropped itself handles nothing more.
    if (!m_isClosed && m_socket->error() == QAbstractSocket::RemoteHostClosedError) {
        m_isPeerGone = true;
        m_reader.append(m_socket->readAll());
        takeEnvelopes();
    }
    finish();
}

void PlatformSession::finish()
{
    if (m_isClosed)
        return;
    m_isClosed = true;
    m_loginTimer.stop();
    emit closed(this);
    deleteLater();
}

} // namespace demo
