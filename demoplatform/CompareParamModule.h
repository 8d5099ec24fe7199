#pragma once

#include "PlatformModule.h"

namespace demo {

// Adding, changing and deleting the comparison strategies of cameras: each
// parameter maps channel uids to the libraries they are compared with, and
// belongs to the user who added it. They share the snapshot module's table,
// whose "get_face_compare_param" answers them. An add takes the next id for
// the parameter and its strategy alike; a set replaces by id; a delete takes
// {id, channel uids}, removes those channels and the strategy when none is
// left. Each needs the channels it names and the page of the strategy's
// kind: attendance for an attendance point (type 2), strategy configuration
// for the others.
// "get_device_base_param" answers online devices with their alarm-output
// count by type (4 face devices, 2 type 14, 16 recorders).
class CompareParamModule : public PlatformModule
{
public:
    using PlatformModule::PlatformModule;

    QString name() const override { return QStringLiteral("compareparam"); }
    QVector<HandlerEntry> handlers() override;

private:
    int add(const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);
    int change(const OstrelMessage &request, const RequestContext &context);
    int remove(const OstrelMessage &request, const RequestContext &context);
    // Takes the channels out of strategy id (all of them for an empty list).
    int removeChannels(int id, const QStringList &channels, const RequestContext &context);
    bool holdsMenuOfKind(int strategyType, const RequestContext &context) const;
};

} // namespace demo
