#pragma once

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>

#include <functional>

class QTcpServer;
class QTcpSocket;

namespace demo {

// The demo devices' own web login pages: one loopback listener per device
// that has a web entry, opened on first need on an ephemeral port. Each
// HTTP request received is handed to the journal hook (request line, Host,
// Referer, Content-Length and body) and answered by the device's mode:
//   path        200 with "szPath=../..<value>\n"
//   empty-path  200 with "szPath=../..\n"
//   location    302 with "Location: <value>\r\n" ("{port}" in the value
//               becomes the listener's port)
//   404         404, with "szPath=../..<value>\n" when a value is given
//   silent      reads and never answers
//   late        as path, 800 ms later
// Engine thread only.
class DeviceWebResponders : public QObject
{
    Q_OBJECT
public:
    using JournalHook = std::function<void(const QJsonObject &line)>;

    explicit DeviceWebResponders(JournalHook journal, QObject *parent = nullptr);
    ~DeviceWebResponders() override;

    static bool isKnownMode(const QString &mode);
    // Sets (or replaces) the device's mode and value; the listener stays.
    void setMode(const QString &uid, const QString &mode, const QString &value);
    bool hasDevice(const QString &uid) const { return m_devices.contains(uid); }
    // The device's listening port, opening the listener first; 0 when the
    // device has no web entry or the listener cannot open.
    int portOf(const QString &uid);

    static constexpr int kLateAnswerMs = 800;

private:
    struct Device {
        QString mode;
        QString value;
        QPointer<QTcpServer> server;
    };
    void onReadable(const QString &uid, QTcpSocket *socket);
    void answer(const QString &uid, QTcpSocket *socket);
    QByteArray replyFor(const Device &device, int port) const;

    JournalHook m_journal;
    QHash<QString, Device> m_devices;
};

} // namespace demo
