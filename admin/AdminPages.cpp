/*
 * Stores one creating function per function id; each call of it makes a new widget and passes no
 * parent, so ownership falls to whoever asks for the page.
 */
#include "AdminPages.h"

#include "FunctionPageRegistry.h"
#include "FunctionWidget.h"
#include "LogWidget.h"
#include "OrganizationWidget.h"
#include "ServerManageWidget.h"
#include "UserAndRoleManager.h"

void registerAdminPages()
{
    // One server page under both of its function ids.
    for (int id : { int(ServerManager), int(ServerManagerAlias) })
        FunctionPageRegistry::registerPage(id, [] { return new ServerManageWidget; });
    FunctionPageRegistry::registerPage(LogManager, [] { return new LogWidget; });
    FunctionPageRegistry::registerPage(Organization, [] { return new OrganizationWidget; });
    FunctionPageRegistry::registerPage(UserManager, [] { return new UserAndRoleManager; });
}
