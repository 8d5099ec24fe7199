#include "SingleInstanceApplication.h"

#include "OstrelConfigDir.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <unistd.h>

namespace {

constexpr char kAck = '\x06';
constexpr int kHeaderBytes = 4;

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
    | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;

// "<configDir>/run", made when missing and narrowed to the owner; empty when
// there is no configuration folder or the folder cannot be had.
QString privateRunFolder(const QString &configDir)
{
    if (configDir.isEmpty() || !QFileInfo(configDir).isDir())
        return QString();
    const QString folder = configDir + QStringLiteral("/run");
    const QFileInfo info(folder);
    if (info.isSymLink() || (info.exists() && !info.isDir())) {
        qWarning() << "SingleInstanceApplication: not a folder:" << folder;
        return QString();
    }
    if (!info.exists() && !QDir().mkdir(folder)) {
        qWarning() << "SingleInstanceApplication: cannot make" << folder;
        return QString();
    }
    if (!QFile::setPermissions(folder, kOwnerOnly)) {
        qWarning() << "SingleInstanceApplication: cannot restrict" << folder;
        return QString();
    }
    return folder;
}

} // namespace

QString SingleInstanceApplication::serverNameFor(
    const QString &programPath, uint userId, const QString &runtimeDir, const QString &configDir)
{
    QString canonical = QFileInfo(programPath).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QFileInfo(programPath).absoluteFilePath();
    const QByteArray key = canonical.toUtf8() + '\0' + QByteArray::number(userId);
    const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24);

    QString folder = runtimeDir;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = privateRunFolder(configDir);
    if (folder.isEmpty()) {
        // Last resort: the shared temp folder; the server then restricts the
        // socket to the user (UserAccessOption).
        qWarning() << "SingleInstanceApplication: no runtime or configuration folder, socket in"
                   << QDir::tempPath();
        folder = QDir::tempPath();
    }
    return folder + QStringLiteral("/corvane-") + QString::fromLatin1(hash) + QStringLiteral(".sock");
}

QString SingleInstanceApplication::ownServerName()
{
    // The configuration folder only when it is needed: a second start that
    // wakes the running instance touches no file.
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const bool hasRuntimeDir = !runtimeDir.isEmpty() && QFileInfo(runtimeDir).isDir();
    return serverNameFor(
        applicationFilePath(), ::getuid(), runtimeDir, hasRuntimeDir ? QString() : ostrel::configDir());
}

SingleInstanceApplication::SingleInstanceApplication(int &argc, char **argv)
    : QApplication(argc, argv)
    , m_serverName(ownServerName())
    , m_lock(m_serverName)
{
}

SingleInstanceApplication::~SingleInstanceApplication()
{
    // The socket file goes before the lock: once the lock is free the next
    // instance may listen under the same name, and a later close would
    // remove its file.
    if (m_server)
        m_server->close();
    m_lock.unlock();
}

bool SingleInstanceApplication::isListening() const
{
    return m_server && m_server->isListening();
}

bool SingleInstanceApplication::sendMessage(const QString &message, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    const auto remainingMs = [&] { return int(qMax<qint64>(0, timeoutMs - clock.elapsed())); };
    m_isOtherBusy = false;
    bool isSaidEnding = false;
    bool isSaidStarting = false;
    for (int attempt = 1;; ++attempt) {
        const Delivery delivery = deliver(m_serverName, message, remainingMs());
        switch (delivery) {
        case Delivery::Delivered:
            return true;
        case Delivery::NoInstance:
            if (isListening() || startListening() != Claim::HeldByAnother)
                return false;
            // Another start holds the place without listening: it is about
            // to listen (it took the place after this one looked) or it
            // ends. Either answers or lets go soon.
            break;
        case Delivery::Busy:
            // It runs, only busy (its GUI thread answers): taking its place
            // would make a second instance.
            m_isOtherBusy = true;
            return false;
        case Delivery::Ended:
            break;
        }
        // The instance closed the connection unanswered: it is ending (a
        // restart that started this copy, a crash). Once it is gone the
        // socket refuses and this start takes over.
        if (remainingMs() <= kEndedRetryPauseMs) {
            qWarning("SingleInstanceApplication: the running instance closed %d connections unanswered or "
                     "held its place without listening within %d ms; taken as busy",
                attempt, timeoutMs);
            m_isOtherBusy = true;
            return false;
        }
        if (delivery == Delivery::Ended && !isSaidEnding) {
            isSaidEnding = true;
            qInfo("SingleInstanceApplication: the running instance closed the connection unanswered (it is "
                  "ending); asking again until it is gone");
        } else if (delivery == Delivery::NoInstance && !isSaidStarting) {
            isSaidStarting = true;
            qInfo("SingleInstanceApplication: another start holds the place without listening (it starts or "
                  "ends); asking again");
        }
        QThread::msleep(kEndedRetryPauseMs);
    }
}

SingleInstanceApplication::Delivery SingleInstanceApplication::deliver(
    const QString &serverName, const QString &message, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    const auto remainingMs = [&] { return int(qMax<qint64>(0, timeoutMs - clock.elapsed())); };
    // A closed connection before the answer: the peer went away.
    const auto isClosedByPeer = [](const QLocalSocket &socket) {
        return socket.state() == QLocalSocket::UnconnectedState || socket.error() == QLocalSocket::PeerClosedError;
    };

    QLocalSocket socket;
    socket.connectToServer(serverName);
    // A refused connection fails at once: no instance runs, nothing to wait
    // for. One that is still pending when the time is up met an instance
    // whose queue of connections is full: it runs.
    if (socket.state() != QLocalSocket::ConnectedState && !socket.waitForConnected(remainingMs()))
        return socket.error() == QLocalSocket::SocketTimeoutError ? Delivery::Busy : Delivery::NoInstance;

    QByteArray payload = message.toUtf8().left(kMaxMessageBytes);
    QByteArray frame(kHeaderBytes, '\0');
    qToBigEndian<quint32>(quint32(payload.size()), frame.data());
    frame += payload;
    socket.write(frame);
    if (!socket.waitForBytesWritten(remainingMs())) {
        const Delivery failed = isClosedByPeer(socket) ? Delivery::Ended : Delivery::Busy;
        socket.abort();
        return failed;
    }
    while (socket.bytesAvailable() < 1) {
        const int wait = remainingMs();
        if (wait <= 0 || !socket.waitForReadyRead(wait)) {
            if (socket.bytesAvailable() > 0)
                break;
            const Delivery failed = isClosedByPeer(socket) ? Delivery::Ended : Delivery::Busy;
            socket.abort();
            return failed;
        }
    }
    const bool isAcknowledged = socket.read(1) == QByteArray(1, kAck);
    socket.abort();
    // Anything but the acknowledgement is not our instance's answer; the
    // connection was closed on it like an ending instance's.
    return isAcknowledged ? Delivery::Delivered : Delivery::Ended;
}

void SingleInstanceApplication::stopListening()
{
    m_isEnding = true;
    if (m_server) {
        m_server->close(); // removes the socket file
        for (QLocalSocket *socket : m_server->findChildren<QLocalSocket *>())
            socket->abort();
    }
    // Only now: the next instance's socket file must not go with this one's.
    m_lock.unlock();
}

SingleInstanceApplication::Claim SingleInstanceApplication::startListening()
{
    if (!m_server) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstanceApplication::acceptConnections);
    }
    return claimName(m_server, &m_lock, m_serverName);
}

SingleInstanceApplication::Claim SingleInstanceApplication::claimName(
    QLocalServer *server, InstanceLock *lock, const QString &serverName)
{
    switch (lock->tryLock()) {
    case InstanceLock::Result::HeldElsewhere:
        return Claim::HeldByAnother;
    case InstanceLock::Result::Unavailable:
        qWarning() << "SingleInstanceApplication: no lock at" << lock->path()
                   << "; taking the socket name without it";
        break;
    case InstanceLock::Result::Locked:
        break;
    }
    if (server->listen(serverName))
        return Claim::Listening;
    // A socket file left by an instance that died: nobody answered on it
    // and (with the lock) nobody holds the place, so remove it and take it.
    if (server->serverError() == QAbstractSocket::AddressInUseError) {
        QLocalServer::removeServer(serverName);
        if (server->listen(serverName))
            return Claim::Listening;
    }
    qWarning() << "SingleInstanceApplication: cannot listen on" << serverName << server->errorString();
    lock->unlock();
    return Claim::Failed;
}

void SingleInstanceApplication::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        QPointer<QLocalSocket> guard(socket);
        QTimer::singleShot(kSilentConnectionMs, socket, [guard] {
            if (guard)
                guard->abort();
        });
        if (socket->bytesAvailable() > 0)
            readFrom(socket);
    }
}

void SingleInstanceApplication::readFrom(QLocalSocket *socket)
{
    if (m_isEnding) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < kHeaderBytes)
        return;
    uchar header[kHeaderBytes];
    socket->peek(reinterpret_cast<char *>(header), kHeaderBytes);
    const quint32 length = qFromBigEndian<quint32>(header);
    if (length > quint32(kMaxMessageBytes)) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < kHeaderBytes + qint64(length))
        return;
    socket->skip(kHeaderBytes);
    const QByteArray payload = socket->read(length);
    if (socket->bytesAvailable() > 0) { // more than one message: not our peer
        socket->abort();
        return;
    }
    const QString message = QString::fromUtf8(payload);
    if (message.toUtf8() != payload) { // not valid UTF-8
        socket->abort();
        return;
    }
    emit messageReceived(message);
    socket->write(QByteArray(1, kAck));
    socket->flush();
    socket->disconnectFromServer();
}
