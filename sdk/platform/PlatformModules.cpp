#include "PlatformModules.h"

#include "AlarmModule.h"
#include "LayoutModule.h"
#include "MapModule.h"
#include "OrgasModule.h"
#include "PlatformModule.h"
#include "ServersModule.h"
#include "UsersModule.h"

namespace demo {

std::vector<std::unique_ptr<PlatformModule>> createPlatformModules(PlatformEngine &engine)
{
    std::vector<std::unique_ptr<PlatformModule>> modules;
    // One line per area module:
    //   modules.push_back(std::make_unique<SomeModule>(engine));
    modules.push_back(std::make_unique<ServersModule>(engine));
    modules.push_back(std::make_unique<UsersModule>(engine));
    modules.push_back(std::make_unique<OrgasModule>(engine));
    modules.push_back(std::make_unique<AlarmModule>(engine));
    modules.push_back(std::make_unique<LayoutModule>(engine));
    modules.push_back(std::make_unique<MapModule>(engine));
    return modules;
}

} // namespace demo
