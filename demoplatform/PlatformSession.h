#pragma once

#include "FrameReader.h" // ostrel::FrameReader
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
// sends no hello within 10 s is closed quietly.
class PlatformSession : public QObject
{
    Q_OBJECT
public:
    static constexpr int kHelloWindowMs = 10000;

    // server: "platform", "media" or an analysis server's uid.
    PlatformSession(QTcpSocket *socket, const QString &server, QObject *parent);

    QString server() const { return m_server; }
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

    void acceptHello(const QString &clientId, int handle);
    void acceptLogin(int userId, const QString &userName);

    void send(const zizari::WireEnvelope &envelope);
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

private:
    void onReadyRead();
    void finish();

    QTcpSocket *m_socket;
    QString m_server;
    ostrel::FrameReader m_reader;
    QTimer m_helloTimer;
    bool m_hasHello = false;
    bool m_isClosed = false;
    QString m_clientId;
    int m_handle = 0;
    int m_userId = 0;
    bool m_isLoggedIn = false;
    QString m_userName;
    QDateTime m_loginTime;
};

} // namespace demo
