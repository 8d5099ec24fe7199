#pragma once

#include "PlatformModule.h"

namespace demo {

// Device changes after the add: changing and deleting devices, and placing
// channels on e-maps. A user changes only devices that his role holds
// (else -6047); an unknown device or channel gives -3106. A delete takes the
// device's channels, their map places and every role's privileges on them,
// all or nothing. A change keeps the stored device password when none is
// sent (answers never carry it). Map places live in this module's own table
// and join the channel records of the user-channel answers.
class DevicesModule : public PlatformModule
{
public:
    using PlatformModule::PlatformModule;

    QString name() const override { return QStringLiteral("devices"); }
    bool createTables(QString *errorText) override;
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
};

} // namespace demo
