#pragma once

#include "RequestRouter.h"

#include <QSqlQuery>
#include <QVariantList>

#include <functional>

namespace demo {

// Binds values in order to a prepared statement and runs it.
inline bool execBound(QSqlQuery &query, const QVariantList &values)
{
    for (const QVariant &value : values)
        query.addBindValue(value);
    return query.exec();
}

// A handler entry that runs a member function of a module.
template <typename Module>
HandlerEntry memberHandler(Module *module, const char *className, const AccessRule &access,
    int (Module::*run)(const OstrelMessage &, OstrelResponseMessage &, const RequestContext &))
{
    return HandlerEntry { QLatin1String(className), access,
        [module, run](const OstrelMessage &request, OstrelResponseMessage &answer,
            const RequestContext &context) { return (module->*run)(request, answer, context); } };
}

} // namespace demo
