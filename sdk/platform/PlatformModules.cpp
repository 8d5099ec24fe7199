#include "PlatformModules.h"

#include "AnalysisSettingsModule.h"
#include "LibrariesModule.h"
#include "OverTemperatureModule.h"
#include "PlatformModule.h"
#include "SnapshotsModule.h"

namespace demo {

std::vector<std::unique_ptr<PlatformModule>> createPlatformModules(PlatformEngine &engine)
{
    std::vector<std::unique_ptr<PlatformModule>> modules;
    // One line per area module:
    //   modules.push_back(std::make_unique<SomeModule>(engine));
    modules.push_back(std::make_unique<LibrariesModule>(engine));
    modules.push_back(std::make_unique<SnapshotsModule>(engine));
    modules.push_back(std::make_unique<OverTemperatureModule>(engine));
    modules.push_back(std::make_unique<AnalysisSettingsModule>(engine));
    return modules;
}

} // namespace demo
