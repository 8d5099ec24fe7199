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
    int subMenu = 0; // and this right inside those pages, for both
};

using namespace menu;

// clang-format off
const FolderRule kFolderRules[] = {
    // Map pictures are the e-map's.
    { "map",           { kEMap },              { kEMap } },
    // Firmware packages for device upgrades.
    { "DeviceUpgrade", { kDeviceManagement },  { kDeviceManagement } },
    // Library pictures: persons' faces and vehicles' plates, read by every
    // page that shows a library person (the comparisons and alarms, the
    // recognition previews, attendance and the health archive), kept by
    // the library and strategy pages.
    { "faces",         { kPersonManagement, kStrategyConfiguration, kLiveAlarm, kAlarmSearch, kAnalysisPreview,
                         kAnalysisSearch, kOverTemperature, kCompareSearch, kAttendance, kRecognition,
                         kHealthRecords },
                       { kPersonManagement, kStrategyConfiguration } },
    { "plates",        { kPersonManagement, kStrategyConfiguration, kLiveAlarm, kAlarmSearch, kPlateRecognition },
                       { kPersonManagement, kStrategyConfiguration } },
    // Pictures sent to an analysis server to register a person or to search
    // by.
    { "register",      { kPersonManagement, kAnalysisSearch },
                       { kPersonManagement, kAnalysisSearch } },
    { "thermal",       { kThermalTemperature }, { kThermalTemperature } },
    // Database backups hold every secret of the platform: the server page's
    // file transfer right moves them either way.
    { "OstrelDatabase", { kServerManagement, kServerManagementAlias },
                       { kServerManagement, kServerManagementAlias }, kFileTransfer },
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
        if (rule.subMenu != 0 && !holds(rule.subMenu))
            return kNoRightCode;
        for (int menuId : access == Access::Read ? rule.read : rule.change) {
            if (holds(menuId))
                return 0;
        }
        return kNoRightCode;
    }
    return 0;
}

} // namespace demo
