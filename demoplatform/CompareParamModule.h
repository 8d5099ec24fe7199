#pragma once

#include "PlatformModule.h"

namespace demo {

// Adding, changing and deleting the comparison strategies of cameras: each
// parameter maps channel uids to the libraries they are compared with, and
// belongs to the user who added it. They share the snapshot module's table,
// whose "get_face_compare_param" answers them.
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
};

} // namespace demo
