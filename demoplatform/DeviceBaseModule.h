#pragma once

#include "PlatformModule.h"

#include <memory>

namespace demo {

class DeviceWebResponders;

// What the device configuration page reads of a device: its base parameters
// ("get_device_base_param"), whether it can take a firmware upgrade through
// its upgrade port ("detect_device_update_port"), and its own web login
// page (DeviceWebResponders), whose port "get_device_info" reports.
//
// Seed (devicebase.json): "types" maps a device type ("*" for any other) to
// the base parameters answered by default; "upgradableTypes" and
// "noImageTypes" list device types; "devices" maps a device uid to its own
// entry: "base" (fields over the type's), "web" {"mode", "value"},
// "deviceInfoCode" (the result of "get_device_info") and "emptyUpgradeList".
// `ctl web --uid U --mode M [--value V]` changes a device's web page.
class DeviceBaseModule : public PlatformModule
{
public:
    explicit DeviceBaseModule(PlatformEngine &engine);
    ~DeviceBaseModule() override;

    QString name() const override { return QStringLiteral("devicebase"); }
    bool createTables(QString *errorText) override;
    bool seed(const QJsonObject &fixture, QString *errorText) override;
    QVector<HandlerEntry> handlers() override;
    QVector<ControlEntry> controls() override;

    // The result code and web port "get_device_info" gives for a device;
    // code 0 and port 0 for a device without an entry.
    void deviceInfoOf(const QString &uid, int &code, int &webPort);

private:
    QJsonObject entry(const QString &key) const;
    bool putEntry(const QString &key, const QJsonObject &body) const;
    void loadWebEntries();
    int baseParam(const RequestContext &context, OstrelResponseMessage &answer);
    int upgradePorts(const OstrelMessage &request, OstrelResponseMessage &answer);
    QJsonObject web(const ControlArgs &args);

    std::unique_ptr<DeviceWebResponders> m_web;
    bool m_isWebLoaded = false;
};

// The module of the running engine, for the device information handler of
// DeviceParamModule; null when none was made.
DeviceBaseModule *deviceBaseModuleOf(PlatformEngine &engine);

} // namespace demo
