#include "FileStoreRules.h"

#include "DeviceHoldings.h"
#include "MenuIds.h"

#include <initializer_list>

namespace demo {

namespace {

struct FolderRule {
    const char *folder;
    std::initializer_list<int> read; // any one of these menus
    std::initializer_list<int> change; // uploading, replacing
};

// clang-format off
const FolderRule kFolderRules[] = {
    // Map pictures are the e-map's.
    { "map",           { menu::kEMap },              { menu::kEMap } },
    // Firmware packages for device upgrades.
    { "DeviceUpgrade", { menu::kDeviceManagement },  { menu::kDeviceManagement } },
    // Library pictures: persons' faces and vehicles' plates.
    { "faces",         { menu::kPersonManagement, menu::kStrategyConfiguration },
                       { menu::kPersonManagement, menu::kStrategyConfiguration } },
    { "plates",        { menu::kPersonManagement, menu::kStrategyConfiguration },
                       { menu::kPersonManagement, menu::kStrategyConfiguration } },
    // Pictures sent to an analysis server to register a person or to search
    // by.
    { "register",      { menu::kPersonManagement, menu::kAnalysisSearch },
                       { menu::kPersonManagement, menu::kAnalysisSearch } },
    { "thermal",       { menu::kThermalTemperature }, { menu::kThermalTemperature } },
    { "OstrelDatabase", { menu::kServerManagement, menu::kServerManagementAlias },
                       { menu::kServerManagement, menu::kServerManagementAlias } },
};
// clang-format on

} // namespace

QString FileStoreRules::topFolder(const QString &remoteName)
{
    QString name = remoteName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const int slash = name.indexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : name.left(slash);
}

int FileStoreRules::check(const QString &remoteName, Access access, const HoldsFunction &holds)
{
    const QString folder = topFolder(remoteName);
    for (const FolderRule &rule : kFolderRules) {
        if (folder.compare(QLatin1String(rule.folder), Qt::CaseInsensitive) != 0)
            continue;
        for (int menuId : access == Access::Read ? rule.read : rule.change) {
            if (holds(menuId))
                return 0;
        }
        return kNoRightCode;
    }
    return 0;
}

} // namespace demo
