#pragma once

#include "PlatformModule.h"

#include <QHash>
#include <QJsonObject>
#include <QSet>

#include <memory>

class QObject;
class QTimer;

namespace demo {

struct DeviceRow;

// Device firmware upgrades. A started upgrade moves on one step per tick and
// pushes OstrelDeviceUpdateNotifyMessage to the starting user's sessions
// (progress 33 in state 2, 66 in state 4, then 100 in state 0); a failure
// staged with `ctl upgrade-fail --uid U [--state S]` ends it with progress -1
// in state S (104 by default) at the next step; `--start-result R` makes the
// next start answer R for the device, `--busy` reports it as upgrading. A
// start needs the package in the file store (else -6020); a stop needs a
// running upgrade (else -1). "get_device" reports each listed device with
// its last progress and whether it upgrades (`updating`).
//
// Device adds live here too: a new device starts in state 3 and, after
// `ctl device-online-delay --ms N` (3000 ms by default), turns 1, 4 or 0 by
// what the simulated LAN answers to its credentials, pushed as the
// device-online notification with its channels. MAC, model and media server
// of added devices are kept beside the device table.
class DeviceUpgradeModule : public PlatformModule
{
public:
    explicit DeviceUpgradeModule(PlatformEngine &engine);
    ~DeviceUpgradeModule() override;

    QString name() const override { return QStringLiteral("upgrade"); }
    bool createTables(QString *errorText) override;
    QVector<HandlerEntry> handlers() override;
    QVector<ControlEntry> controls() override;

private:
    struct Running {
        int userId = 0;
        int step = 0;
    };
    int start(const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);
    int stop(const OstrelMessage &request);
    int getDevices(
        const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);
    // The connect result of the simulated LAN device at the request's
    // address; -6004 for an address the LAN does not hold.
    int testConnect(const OstrelMessage &request, OstrelResponseMessage &answer) const;
    // Refuses, by a negative id keyed by the address: -3113 a known uid,
    // -3114 a known address and port, -6024 a simulated LAN device added
    // with another type than its own (the answer carries the real type).
    int addDevice(const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);
    // Tells every other platform session whose user holds the new device of
    // it, with the channels and privileges he holds.
    void announceAdded(int deviceId, const RequestContext &context) const;
    void tick();
    void report(const QString &uid, int userId, int progress, int state);
    QJsonObject withExtras(const DeviceRow &device) const;
    void login(const QString &uid);

    QHash<QString, Running> m_running; // by device uid
    QHash<QString, int> m_stagedFailures; // device uid -> failure state
    QHash<QString, int> m_stagedStartResults; // device uid -> the next start's result for it
    QSet<QString> m_busy; // device uids reported as upgrading whatever runs
    int m_onlineDelayMs = 3000; // from an add to the first login to the device
    std::unique_ptr<QTimer> m_timer; // made on the engine thread at the first start
};

} // namespace demo
