#include "AdminPages.h"

#include "FunctionPageRegistry.h"
#include "FunctionWidget.h"
#include "LogWidget.h"
#include "ServerManageWidget.h"

void registerAdminPages()
{
    // One server page under both of its function ids.
    for (int id : { int(ServerManager), int(ServerManagerAlias) })
        FunctionPageRegistry::registerPage(id, [] { return new ServerManageWidget; });
    FunctionPageRegistry::registerPage(LogManager, [] { return new LogWidget; });
}
