/*
 * Builds the area modules of the platform, each on the same engine, and hands their ownership to
 * the caller in one vector.
 */
#include "PlatformModules.h"

#include "AlarmModule.h"
#include "LayoutModule.h"
#include "MapModule.h"
#include "PlatformModule.h"

namespace demo {

// The engine is passed to every module's constructor, so it must exist before this call.
std::vector<std::unique_ptr<PlatformModule>> createPlatformModules(PlatformEngine &engine)
{
    std::vector<std::unique_ptr<PlatformModule>> modules;
    // One line per area module:
    //   modules.push_back(std::make_unique<SomeModule>(engine));
    modules.push_back(std::make_unique<AlarmModule>(engine));
    modules.push_back(std::make_unique<LayoutModule>(engine));
    modules.push_back(std::make_unique<MapModule>(engine));
    return modules;
}

} // namespace demo
