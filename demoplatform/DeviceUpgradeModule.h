#pragma once

#include "PlatformModule.h"

#include <QHash>

#include <memory>

class QObject;
class QTimer;

namespace demo {

// Device firmware upgrades. A started upgrade moves on one step per tick and
// pushes OstrelDeviceUpdateNotifyMessage to the starting user's sessions
// (progress 33 in state 2, 66 in state 4, then 100 in state 0); a failure
// staged with `ctl upgrade-fail --uid U [--state S]` ends it with progress -1
// in state S (104 by default) at the next step. "get_device" reports each
// listed device with its last progress.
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
    void tick();
    void report(const QString &uid, int userId, int progress, int state);

    QHash<QString, Running> m_running; // by device uid
    QHash<QString, int> m_stagedFailures; // device uid -> failure state
    std::unique_ptr<QTimer> m_timer; // made on the engine thread at the first start
};

} // namespace demo
