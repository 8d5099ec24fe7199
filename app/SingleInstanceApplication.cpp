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
{
}

SingleInstanceApplication::~SingleInstanceApplication() = default;

bool SingleInstanceApplication::isListening() const
{
    return m_server && m_server->isListening();
}

bool SingleInstanceApplication::sendMessage(const QString &message, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    const auto remainingMs = [&] { return int(qMax<qint64>(0, timeoutMs - clock.elapsed())); };

    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    // A refused connection fails at once: no instance runs, nothing to wait for.
    if (socket.state() != QLocalSocket::ConnectedState && !socket.waitForConnected(remainingMs())) {
        if (!isListening())
            startListening();
        return false;
    }

    QByteArray payload = message.toUtf8().left(kMaxMessageBytes);
    QByteArray frame(kHeaderBytes, '\0');
    qToBigEndian<quint32>(quint32(payload.size()), frame.data());
    frame += payload;
    socket.write(frame);
    bool delivered = socket.waitForBytesWritten(remainingMs());
    while (delivered && socket.bytesAvailable() < 1) {
        const int wait = remainingMs();
        if (wait <= 0 || !socket.waitForReadyRead(wait))
            delivered = false;
    }
    delivered = delivered && socket.read(1) == QByteArray(1, kAck);
    socket.abort();
    // An instance took the connection but did not answer in time: it runs,
    // only busy (its GUI thread answers). Taking its place would make a
    // second instance.
    m_isOtherBusy = !delivered;
    return delivered;
}

void SingleInstanceApplication::startListening()
{
    if (!m_server) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstanceApplication::acceptConnections);
    }
    if (m_server->listen(m_serverName))
        return;
    // A socket file left by an instance that died: nobody answered on it, so
    // remove it and take its place.
    if (m_server->serverError() == QAbstractSocket::AddressInUseError) {
        QLocalServer::removeServer(m_serverName);
        if (m_server->listen(m_serverName))
            return;
    }
    qWarning() << "SingleInstanceApplication: cannot listen on" << m_serverName << m_server->errorString();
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
