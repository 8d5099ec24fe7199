#pragma once

#include "PlatformModule.h"

#include <QJsonArray>

namespace demo {

struct DeviceTarget;
struct ParamKind;

// A device's own parameters: image and sensor, encoding, OSD, motion, face
// detection, network, MTU, DDNS (with the providers offered), record policy and thermal settings, kept per
// channel or per device and kind, over defaults from the seed (for the
// channel or device itself, else by device type; ranged settings keep the
// device's range); the device information and the device and channel names; the
// person groups of the attendance groups.
class DeviceParamModule : public PlatformModule
{
public:
    using PlatformModule::PlatformModule;

    QString name() const override { return QStringLiteral("deviceparam"); }
    bool createTables(QString *errorText) override;
    bool seed(const QJsonObject &fixture, QString *errorText) override;
    QVector<HandlerEntry> handlers() override;

private:
    // Every handler acts on the device or channel the access check resolved
    // and checked (RequestContext::firstDevice), never on a field it reads
    // again from the request.
    // The kind's stored fields over the target's defaults.
    // The kind's stored fields over the target's defaults; for the sensor,
    // those of one scheme (-1: the active one).
    QJsonObject values(const ParamKind &kind, const DeviceTarget &target, int scheme = -1) const;
    bool hasDefault(const ParamKind &kind, const DeviceTarget &target) const;
    int getSensor(const ParamKind &kind, const OstrelMessage &request, OstrelResponseMessage &answer,
        const RequestContext &context);
    int setSensor(const ParamKind &kind, const OstrelMessage &request, const RequestContext &context);
    void publishSensorLook(const ParamKind &kind, const DeviceTarget &target) const;
    bool keepValues(const QString &targetKey, const QString &kind, const QJsonObject &fields) const;
    bool forgetValues(const QString &targetKey, const QString &kind) const;
    QJsonObject keptValues(const QString &targetKey, const QString &kind) const;

    QJsonArray recordPolicies(const DeviceTarget &target) const;
    int get(const ParamKind &kind, const OstrelMessage &request, OstrelResponseMessage &answer,
        const RequestContext &context);
    QJsonObject streamEncoding(const DeviceTarget &target, const QJsonObject &defaults) const;
    int getAudioEncodeAbility(const RequestContext &context, OstrelResponseMessage &answer);
    int set(const ParamKind &kind, const OstrelMessage &request, const RequestContext &context);
    int setEncode(const ParamKind &kind, const OstrelMessage &request, const RequestContext &context);
    int restore(const ParamKind &kind, const RequestContext &context);
    int getDeviceInfo(const RequestContext &context, OstrelResponseMessage &answer);
    int rename(const OstrelMessage &request, const RequestContext &context, bool isChannel);
    int getDdnsProviders(const RequestContext &context, OstrelResponseMessage &answer);
    int testDdns(const OstrelMessage &request);
    int setAttendanceGroups(const OstrelMessage &request, const RequestContext &context);
};

} // namespace demo
