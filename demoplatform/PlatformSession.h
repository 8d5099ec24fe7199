#pragma once

#include "FrameReader.h" // ostrel::FrameReader
#include "SessionGrants.h"
#include "SessionKind.h"
#include "WireEnvelope.h"

#include <QDateTime>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>

namespace demo {

// One client connection of the platform, on the engine thread. It splits
// frames and hands well-formed envelopes to the engine; a malformed,
// oversize or unknown frame closes this connection only. A connection that
// has not logged in within 10 s, or holds more than 1 MiB of unread frames
// before its login, is closed (the second with refused()). A frame this side
// would send above the frame limit is not sent (send() says so).
class PlatformSession : public QObject
{
    Q_OBJECT
public:
    static constexpr int kLoginWindowMs = 10000;
    static constexpr int kMaxBytesBeforeLogin = 1024 * 1024;

    // server: "platform", "media" or an analysis server's uid.
    PlatformSession(QTcpSocket *socket, const QString &server, QObject *parent);

    QString server() const { return m_server; }
    // Unique within the process, never reused (handles are the client's).
    qint64 serial() const { return m_serial; }
    // The kind the session logged in as (None before its login).
    SessionKind kind() const;
    bool hasHello() const { return m_hasHello; }
    bool isLoggedIn() const { return m_isLoggedIn; }
    int handle() const { return m_handle; }
    QString clientId() const { return m_clientId; }
    int userId() const { return m_userId; }
    QString userName() const { return m_userName; }
    QDateTime loginTime() const { return m_loginTime; }
    QString peerAddress() const;
    int peerPort() const;
    // Bytes of the frames sent so far (for the relays' bit rates).
    qint64 bytesSent() const { return m_bytesSent; }

    void acceptHello(const QString &clientId, int handle);
    void acceptLogin(int userId, const QString &userName);
    // A media or analysis session that logged in with a grant holds it; one
    // that logged in with the server's own password holds none.
    void setGrant(const SessionGrant &grant);
    const SessionGrant *grant() const { return m_hasGrant ? &m_grant : nullptr; }
    // The grant's right was taken away: the session opens nothing more.
    void clearGrant() { m_hasGrant = false; }
    // A session of the local face-upgrade account (a kind of its own).
    void setFaceUpgradeAccount() { m_isFaceUpgrade = true; }

    // False, and nothing sent, when the frame would be over the frame limit.
    bool send(const zizari::WireEnvelope &envelope);
    // Sends a connection-state report (4 = closed by the platform) and
    // closes, or breaks the connection without a word (type 5).
    void drop(int reportType);
    // Closes after what was sent has left.
    void closeGracefully();
    qint64 bytesToWrite() const { return m_socket->bytesToWrite(); }

signals:
    void envelopeReceived(demo::PlatformSession *session, const zizari::WireEnvelope &envelope);
    void closed(demo::PlatformSession *session);
    void bytesWritten(demo::PlatformSession *session);
    // The connection is being closed for what it did before its login.
    void refused(demo::PlatformSession *session, const QString &reason);

private:
    void onReadyRead();
    // Hands the buffered envelopes to the engine, at most one request per
    // turn of the event loop.
    void takeEnvelopes();
    // The socket closed; when the peer closed it, what it sent before is
    // handled all at once.
    void onDisconnected();
    void finish();

    QTcpSocket *m_socket;
    QString m_server;
    ostrel::FrameReader m_reader;
    QTimer m_loginTimer;
    const qint64 m_serial;
    bool m_hasHello = false;
    bool m_isClosed = false;
    bool m_isTakeScheduled = false;
    bool m_isPeerGone = false; // its last requests are handled; no answer leaves
    QString m_clientId;
    int m_handle = 0;
    int m_userId = 0;
    bool m_isLoggedIn = false;
    QString m_userName;
    QDateTime m_loginTime;
    SessionGrant m_grant;
    bool m_hasGrant = false;
    bool m_isFaceUpgrade = false;
    qint64 m_bytesSent = 0;
};

} // namespace demo
