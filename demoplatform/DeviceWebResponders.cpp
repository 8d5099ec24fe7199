/*
 * Plays the web login pages of devices through small HTTP listeners on the local host. A device
 * has to be registered with setMode() before portOf() opens a listener for it. Incoming bytes are
 * collected per socket until a request is complete, which is then journaled and answered as the
 * device's mode demands. The mode is looked up when it is needed, so a change also applies to
 * listeners and connections that are already open.
 */
#include "DeviceWebResponders.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace demo {

namespace {

// What a login request may carry at most; anything longer is cut off.
constexpr int kMaxRequestBytes = 64 * 1024;
// The unfinished request is kept as a property on its socket, so it goes away with the connection
// and needs no table here.
const char *const kBufferProperty = "webRequestBuffer";

// The name must be passed in lower case, as just the received one is lowered. Cutting at the first
// colon keeps a port in the value ("Host: a:80" gives "a:80"), and trimming removes the carriage
// return left by splitting at the line feed.
QByteArray headerValue(const QList<QByteArray> &lines, const QByteArray &name)
{
    for (const QByteArray &line : lines) {
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

} // namespace

DeviceWebResponders::DeviceWebResponders(JournalHook journal, QObject *parent)
    : QObject(parent)
    , m_journal(std::move(journal))
{
}

DeviceWebResponders::~DeviceWebResponders() = default;

bool DeviceWebResponders::isKnownMode(const QString &mode)
{
    static const QStringList modes { QStringLiteral("path"), QStringLiteral("empty-path"),
        QStringLiteral("location"), QStringLiteral("404"), QStringLiteral("silent"), QStringLiteral("late") };
    return modes.contains(mode);
}

// The mode is stored as given, so callers check it with isKnownMode() first.
void DeviceWebResponders::setMode(const QString &uid, const QString &mode, const QString &value)
{
    Device &device = m_devices[uid];
    device.mode = mode;
    device.value = value;
}

int DeviceWebResponders::portOf(const QString &uid)
{
    auto it = m_devices.find(uid);
    if (it == m_devices.end())
        return 0;
    if (!it->server) {
        auto *server = new QTcpServer(this);
        // Port 0 lets the system choose a free port, which is why callers have to ask for it.
        if (!server->listen(QHostAddress::LocalHost, 0)) {
            delete server;
            return 0;
        }
        connect(server, &QTcpServer::newConnection, this, [this, server, uid]() {
            // One signal may stand for several waiting connections, so the queue is emptied.
            while (QTcpSocket *socket = server->nextPendingConnection()) {
                connect(
                    socket, &QTcpSocket::readyRead, this, [this, uid, socket]() { onReadable(uid, socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        it->server = server;
    }
    return it->server->serverPort();
}

void DeviceWebResponders::onReadable(const QString &uid, QTcpSocket *socket)
{
    QByteArray buffer = socket->property(kBufferProperty).toByteArray() + socket->readAll();
    if (buffer.size() > kMaxRequestBytes)
        buffer.truncate(kMaxRequestBytes);
    const int headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        socket->setProperty(kBufferProperty, buffer);
        return;
    }
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    bool isNumber = false;
    const int contentLength = headerValue(lines, "content-length").toInt(&isNumber);
    const QByteArray body = buffer.mid(headerEnd + 4);
    // With a content length of 10 and 4 body bytes received, the request waits for more. A request
    // that has reached the size cap is handled as it is, because the rest would be cut off anyway.
    if (isNumber && body.size() < contentLength && buffer.size() < kMaxRequestBytes) {
        socket->setProperty(kBufferProperty, buffer);
        return;
    }
    // Cleared so that the next request on the same connection starts empty.
    socket->setProperty(kBufferProperty, QByteArray());
    // Journaled before the mode is looked at, so requests to a silent device are recorded too.
    if (m_journal) {
        m_journal(QJsonObject { { QStringLiteral("uid"), uid },
            { QStringLiteral("mode"), m_devices.value(uid).mode },
            { QStringLiteral("requestLine"), QString::fromUtf8(lines.value(0).trimmed()) },
            { QStringLiteral("host"), QString::fromUtf8(headerValue(lines, "host")) },
            { QStringLiteral("referer"), QString::fromUtf8(headerValue(lines, "referer")) },
            { QStringLiteral("contentLength"), QString::fromUtf8(headerValue(lines, "content-length")) },
            { QStringLiteral("body"), QString::fromUtf8(body) } });
    }
    const QString mode = m_devices.value(uid).mode;
    if (mode == QLatin1String("silent"))
        return;
    if (mode == QLatin1String("late")) {
        // The client may hang up during the delay, and the socket is then deleted; the guard turns
        // null instead of dangling.
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(kLateAnswerMs, this, [this, uid, guard]() {
            if (guard)
                answer(uid, guard);
        });
        return;
    }
    answer(uid, socket);
}

void DeviceWebResponders::answer(const QString &uid, QTcpSocket *socket)
{
    // A closed socket can still exist for a moment, because deleteLater() waits for the event
    // loop.
    if (socket->state() != QAbstractSocket::ConnectedState)
        return;
    socket->write(replyFor(m_devices.value(uid), socket->localPort()));
    socket->flush();
}

QByteArray DeviceWebResponders::replyFor(const Device &device, int port) const
{
    QByteArray status = "200 OK";
    QByteArray extraHeader;
    QByteArray body;
    const QByteArray value = device.value.toUtf8();
    if (device.mode == QLatin1String("path") || device.mode == QLatin1String("late")) {
        body = "szPath=../.." + value + "\n";
    } else if (device.mode == QLatin1String("empty-path")) {
        body = "szPath=../..\n";
    } else if (device.mode == QLatin1String("location")) {
        status = "302 Found";
        QByteArray target = value;
        // With the listener on port 50123, ":{port}/login" becomes ":50123/login".
        target.replace("{port}", QByteArray::number(port));
        extraHeader = "Location: " + target + "\r\n";
    } else if (device.mode == QLatin1String("404")) {
        status = "404 Not Found";
        if (!value.isEmpty())
            body = "szPath=../.." + value + "\n";
    }
    // The connection stays open after the reply, so the client finds the end of the body by its
    // length in bytes: the value "/a" in mode path gives "szPath=../../a\n", which is 15.
    return "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\n" + extraHeader
        + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

} // namespace demo
