#pragma once

#include "PlatformModule.h"

class OstrelGetUserChannelResponseMessage;

namespace demo {

// Device changes after the add: changing and deleting devices, and placing
// channels on e-maps (the administrator only, else -6047; the fixture's
// "places" seed them by channel uid; the name a placement carries changes
// nothing, its site is kept). A user changes only devices that his role holds
// (else -6047); an unknown device or channel gives -3106. A delete takes the
// device's channels, their map places and every role's privileges on them,
// all or nothing. A change keeps the stored device password when none is
// sent (answers never carry it). Map places live in this module's own table
// and join the channel records of the user-channel answers; with flag 1 the
// channels also carry their address, record state (1 while a record segment
// covers now) and the end of their latest segment.
class DevicesModule : public PlatformModule
{
public:
    using PlatformModule::PlatformModule;

    QString name() const override { return QStringLiteral("devices"); }
    bool createTables(QString *errorText) override;
    bool seed(const QJsonObject &fixture, QString *errorText) override;
    QVector<HandlerEntry> handlers() override;

private:
    int deleteDevices(
        const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);
    int modifyDevice(
        const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);
    int modifyChannel(
        const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);
    int getUserChannel(
        const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);
    void addRecordStates(OstrelGetUserChannelResponseMessage &response);
};

} // namespace demo
