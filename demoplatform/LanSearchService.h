#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

namespace demo {

class ControlArgs;
class PlatformSession;

// The simulated LAN search, on the engine thread. No packet leaves the
// process: the devices come from the fixture's LAN list. A search sends the
// devices whose IPv4 address lies in the range, in batches (3 every 300 ms
// unless staged otherwise), each with its connect result: 0, -6004
// (unreachable), -6005 (wrong user), -6006 (wrong password) or -6007
// (already on the platform).
class LanSearchService : public QObject
{
    Q_OBJECT
public:
    // Sends one batch (devices as the fixture's JSON plus "result") to the
    // session under the search id.
    using SendBatch = std::function<void(PlatformSession *, qint64 searchId, const QJsonArray &devices)>;

    explicit LanSearchService(SendBatch sendBatch, QObject *parent);
    ~LanSearchService() override;

    void start(PlatformSession *session, qint64 searchId, const QJsonArray &lan, const QString &user,
        const QString &password, const QString &first, const QString &last);
    void stop(PlatformSession *session);
    void onSessionClosed(PlatformSession *session);

    // "search (--batch N --interval MS | --repeat | --after-stop)"
    bool control(const ControlArgs &args, QString *errorText);

    static int connectResult(const QJsonObject &device, const QString &user, const QString &password);

private:
    struct Search;
    void sendNext(PlatformSession *session);

    SendBatch m_sendBatch;
    int m_batchSize = 3;
    int m_intervalMs = 300;
    bool m_isRepeating = false;
    bool m_isSendingAfterStop = false;
    std::map<PlatformSession *, std::unique_ptr<Search>> m_searches;
};

} // namespace demo
