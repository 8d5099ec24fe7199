#include "PlatformModules.h"

#include "AlarmModule.h"
#include "AnalysisSettingsModule.h"
#include "LayoutModule.h"
#include "LibrariesModule.h"
#include "MapModule.h"
#include "CompareParamModule.h"
#include "DeviceBaseModule.h"
#include "DeviceParamModule.h"
#include "DeviceUpgradeModule.h"
#include "DevicesModule.h"
#include "DiskModule.h"
#include "PlatformModule.h"
#include "PtzModule.h"
#include "UserLogModule.h"
#include "OverTemperatureModule.h"
#include "ComparePushModule.h"
#include "PlatePushModule.h"
#include "CompareRecordsModule.h"
#include "PlatformModule.h"
#include "SnapshotsModule.h"
#include "OrgasModule.h"
#include "PlatformModule.h"
#include "ServersModule.h"
#include "UsersModule.h"
#include "AttendanceModule.h"
#include "HealthModule.h"
#include "PlatformModule.h"
#include "RulesModule.h"
#include "StatisticsModule.h"
#include "ThermalModule.h"
#include "FaceUpgradeModule.h"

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
    modules.push_back(std::make_unique<ServersModule>(engine));
    modules.push_back(std::make_unique<UsersModule>(engine));
    modules.push_back(std::make_unique<OrgasModule>(engine));
    modules.push_back(std::make_unique<AlarmModule>(engine));
    modules.push_back(std::make_unique<LayoutModule>(engine));
    modules.push_back(std::make_unique<MapModule>(engine));
    modules.push_back(std::make_unique<DeviceParamModule>(engine));
    modules.push_back(std::make_unique<DiskModule>(engine));
    modules.push_back(std::make_unique<DeviceUpgradeModule>(engine));
    modules.push_back(std::make_unique<DevicesModule>(engine));
    modules.push_back(std::make_unique<PtzModule>(engine));
    modules.push_back(std::make_unique<CompareParamModule>(engine));
    modules.push_back(std::make_unique<UserLogModule>(engine));
    modules.push_back(std::make_unique<ThermalModule>(engine));
    modules.push_back(std::make_unique<HealthModule>(engine));
    modules.push_back(std::make_unique<AttendanceModule>(engine));
    modules.push_back(std::make_unique<RulesModule>(engine));
    // After the health module: it links to the health archives' readings.
    modules.push_back(std::make_unique<StatisticsModule>(engine));
    modules.push_back(std::make_unique<DeviceBaseModule>(engine));
    // After the libraries module: it counts the persons with faces.
    modules.push_back(std::make_unique<FaceUpgradeModule>(engine));
    // After the libraries and over-temperature modules: it reads persons
    // and records over-temperature alarms.
    modules.push_back(std::make_unique<ComparePushModule>(engine));
    // After the libraries module (it reads persons) and the push module
    // (it takes "compare --store-only" over).
    modules.push_back(std::make_unique<CompareRecordsModule>(engine));
    // After the libraries module: it matches plates against plate records.
    modules.push_back(std::make_unique<PlatePushModule>(engine));
    return modules;
}

} // namespace demo
