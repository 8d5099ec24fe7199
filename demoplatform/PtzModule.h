#pragma once

#include "PlatformModule.h"

namespace demo {

struct DeviceTarget;

// PTZ control of cameras: the capability by device type, presets and cruises
// stored per channel. A channel whose device type has no PTZ capability is
// refused (-8005); every request gets exactly one answer.
class PtzModule : public PlatformModule
{
public:
    using PlatformModule::PlatformModule;

    QString name() const override { return QStringLiteral("ptz"); }
    bool createTables(QString *errorText) override;
    bool seed(const QJsonObject &fixture, QString *errorText) override;
    QVector<HandlerEntry> handlers() override;

private:
    // The request's channel and its device type's capability; a refusal code
    // when the channel is unknown or cannot move.
    int capabilityOf(const OstrelMessage &request, QString &channelUid, QJsonObject &capability) const;

    int control(const OstrelMessage &request);
    int ability(const OstrelMessage &request, OstrelResponseMessage &answer);
    int presets(const OstrelMessage &request, OstrelResponseMessage &answer);
    int addPreset(const OstrelMessage &request);
    int deletePreset(const OstrelMessage &request);
    int tours(const OstrelMessage &request, OstrelResponseMessage &answer);
    int addTour(const OstrelMessage &request);
    int deleteTours(const OstrelMessage &request);
};

} // namespace demo
