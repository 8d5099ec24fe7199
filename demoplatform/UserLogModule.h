#pragma once

#include "PlatformModule.h"

namespace demo {

// The platform's audit trail: every user-operation log a client adds is
// stored as sent; any user may add, reading needs the log menu.
class UserLogModule : public PlatformModule
{
public:
    using PlatformModule::PlatformModule;

    QString name() const override { return QStringLiteral("userlog"); }
    bool createTables(QString *errorText) override;
    QVector<HandlerEntry> handlers() override;

private:
    int addLog(const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);
    int getLogs(const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);
};

} // namespace demo
