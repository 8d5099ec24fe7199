#include "PlatformModules.h"

#include "AttendanceModule.h"
#include "HealthModule.h"
#include "PlatformModule.h"
#include "RulesModule.h"
#include "StatisticsModule.h"
#include "ThermalModule.h"

namespace demo {

std::vector<std::unique_ptr<PlatformModule>> createPlatformModules(PlatformEngine &engine)
{
    std::vector<std::unique_ptr<PlatformModule>> modules;
    // One line per area module:
    //   modules.push_back(std::make_unique<SomeModule>(engine));
    modules.push_back(std::make_unique<ThermalModule>(engine));
    modules.push_back(std::make_unique<HealthModule>(engine));
    modules.push_back(std::make_unique<AttendanceModule>(engine));
    modules.push_back(std::make_unique<RulesModule>(engine));
    // After the health module: it links to the health archives' readings.
    modules.push_back(std::make_unique<StatisticsModule>(engine));
    return modules;
}

} // namespace demo
