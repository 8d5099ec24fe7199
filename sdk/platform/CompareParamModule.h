#pragma once

#include "PlatformModule.h"

namespace demo {

// Comparison strategies of cameras: each parameter maps channel uids to the
// libraries they are compared with, and belongs to the user who added it.
// "get_face_compare_param" answers all the parameters of the user.
class CompareParamModule : public PlatformModule
{
public:
    using PlatformModule::PlatformModule;

    QString name() const override { return QStringLiteral("compareparam"); }
    bool createTables(QString *errorText) override;
    QVector<HandlerEntry> handlers() override;

private:
    int get(OstrelResponseMessage &answer, const RequestContext &context);
    int add(const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);
    int change(const OstrelMessage &request, const RequestContext &context);
    int remove(const OstrelMessage &request, const RequestContext &context);
};

} // namespace demo
