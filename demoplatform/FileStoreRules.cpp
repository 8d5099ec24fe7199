#include "FileStoreRules.h"

#include "AccessTable.h"
#include "DeviceHoldings.h"
#include "MenuIds.h"

#include <initializer_list>

namespace demo {

namespace {

struct FolderRule {
    const char *folder;
    std::initializer_list<int> read; // any one of these menus; none: no menu needed
    // Uploading, replacing and naming in a stored record; none: nobody but
    // the servers.
    std::initializer_list<int> change;
    int subMenu = 0; // and this right inside those pages, for both
    FileStoreRules::Of of = FileStoreRules::Of::Nothing;
    int libraryKind = 0; // for Of::Library: 1 face, 2 plate, 3 temporary
    // For Of::Library: the library pages, which read a member's picture
    // with the query bit on its library.
    std::initializer_list<int> libraryPages = {};
    // For Of::Library: the pages that upload a picture of no member yet
    // (none: those of change).
    std::initializer_list<int> upload = {};
};

using namespace menu;
using Access = FileStoreRules::Access;
using Of = FileStoreRules::Of;

// The pages that show library persons with their faces: the comparisons
// and alarms, the recognition previews, attendance and the health archive.
#define FACE_READERS                                                                                         \
    kLiveAlarm, kAlarmSearch, kAnalysisPreview, kAnalysisSearch, kOverTemperature, kCompareSearch,           \
        kAttendance, kRecognition, kHealthRecords
// The pages that change library persons and their pictures.
#define LIBRARY_PAGES kPersonManagement, kStrategyConfiguration

// clang-format off
const FolderRule kFolderRules[] = {
    // Map pictures are the e-map's.
    { "map",           { kEMap },              { kEMap } },
    // Firmware packages for device upgrades.
    { "DeviceUpgrade", { kDeviceManagement },  { kDeviceManagement } },
    // Library pictures: persons' faces and vehicles' plates, read by every
    // page that shows a library person, and by the library and strategy
    // pages where the library may be queried.
    { "faces",         { FACE_READERS }, { LIBRARY_PAGES }, 0, Of::Library, 1, { LIBRARY_PAGES } },
    { "plates",        { kLiveAlarm, kAlarmSearch, kPlateRecognition },
                       { LIBRARY_PAGES }, 0, Of::Library, 2, { LIBRARY_PAGES } },
    // Strangers of the temporary library: its page alone.
    { "strangers",     {}, { kPersonManagement }, 0, Of::Library, 3, { kPersonManagement } },
    // Pictures uploaded to register a person, a face of his library once
    // he names it, and the face search's samples, which no person names.
    { "register",      { FACE_READERS }, { LIBRARY_PAGES }, 0, Of::Library, 1, { LIBRARY_PAGES },
                       { kPersonManagement, kAnalysisSearch } },
    // Pictures of a channel: its snapshots (faces, scenes, attributes,
    // plates), its comparisons and its thermal pictures. The name carries
    // the channel's uid or the snapshot's record.
    { "snap",          {}, {}, 0, Of::Channel },
    { "snaps",         {}, {}, 0, Of::Channel },
    { "recent",        {}, {}, 0, Of::Channel },
    { "compare",       {}, {}, 0, Of::Channel },
    { "attr",          {}, {}, 0, Of::Channel },
    { "plate",         {}, {}, 0, Of::Channel },
    { "thermal",       { kThermalTemperature }, { kThermalTemperature }, 0, Of::Channel },
    // Over-temperature diagnoses of the health archive, whose page lists
    // every library person.
    { "health",        { kHealthRecords }, {} },
    // Database backups hold every secret of the platform: the server page's
    // file transfer right moves them either way.
    { "OstrelDatabase", { kServerManagement, kServerManagementAlias },
                       { kServerManagement, kServerManagementAlias }, kFileTransfer },
};
// clang-format on

#undef FACE_READERS
#undef LIBRARY_PAGES

bool holdsOne(std::initializer_list<int> menus, const FileStoreRules::Holder &holder)
{
    for (int menuId : menus) {
        if (holder.holdsMenu(menuId))
            return true;
    }
    return false;
}

// A library member's picture: read by a page that shows library persons,
// or by a library page with the query bit on one of its libraries; changed
// by a library page with the edit bit on all of them, named in a record
// with the edit bit on one. A picture no member names is its uploader's,
// one the alarm history alone names the history's readers'.
bool mayUseLibraryPicture(
    const FolderRule &rule, const QString &remoteName, Access access, const FileStoreRules::Holder &holder)
{
    const FileStoreRules::Subject subject = holder.subjectOf(remoteName, Of::Library, rule.libraryKind);
    if (subject.libraries.isEmpty()) {
        // A deleted member's picture that the alarm history keeps: shown by
        // the pages that show the history, changed by nobody (the
        // administrators aside), not even its uploader.
        if (subject.isInHistory)
            return access == Access::Read && holdsOne(rule.read, holder);
        if (!holdsOne(rule.upload.size() != 0 ? rule.upload : rule.change, holder))
            return false;
        // What someone uploaded is read, replaced and named by him alone. A
        // name nobody has uploaded to is free for a new upload while no file
        // of that name is stored; a stored file nobody uploaded is the
        // administrators'.
        if (subject.uploaderId != FileStoreRules::kNoUploader)
            return subject.uploaderId == holder.userId;
        return access != Access::Read && !subject.isStored;
    }
    if (access == Access::Read && holdsOne(rule.read, holder))
        return true;
    if (!holdsOne(rule.libraryPages, holder) || (access != Access::Read && !holdsOne(rule.change, holder)))
        return false;
    const int bit = access == Access::Read ? librarybit::kQuery : librarybit::kEdit;
    bool isAny = false;
    bool isAll = true;
    for (const auto &library : subject.libraries) {
        const bool has = (holder.maskOn(library.first, library.second) & bit) == bit;
        isAny = isAny || has;
        isAll = isAll && has;
    }
    // A change reaches every library holding the picture; naming it (an
    // editor's unchanged save among others) adds a holder to pictures he
    // already edits.
    return access == Access::Change ? isAll : isAny;
}

} // namespace

QString FileStoreRules::topFolder(const QString &remoteName)
{
    QString name = remoteName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const int slash = name.indexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : name.left(slash);
}

int FileStoreRules::check(const QString &remoteName, Access access, const Holder &holder)
{
    // The administrators hold every function, channel and library.
    if (holder.isAdministrator)
        return 0;
    const QString folder = topFolder(remoteName);
    for (const FolderRule &rule : kFolderRules) {
        if (folder.compare(QLatin1String(rule.folder), Qt::CaseInsensitive) != 0)
            continue;
        if (rule.subMenu != 0 && !holder.holdsMenu(rule.subMenu))
            return kNoRightCode;
        if (rule.of == Of::Library)
            return mayUseLibraryPicture(rule, remoteName, access, holder) ? 0 : kNoRightCode;
        const std::initializer_list<int> &menus = access == Access::Read ? rule.read : rule.change;
        // A folder nobody changes; a read without a menu (a channel's
        // pictures) still needs what the name is a picture of.
        if (access != Access::Read && menus.size() == 0)
            return kNoRightCode;
        if (menus.size() != 0 && !holdsOne(menus, holder))
            return kNoRightCode;
        if (rule.of == Of::Channel) {
            const Subject subject = holder.subjectOf(remoteName, Of::Channel, 0);
            return !subject.channelUid.isEmpty() && holder.holdsChannel(subject.channelUid) ? 0 : kNoRightCode;
        }
        return 0;
    }
    return kNoRightCode;
}

} // namespace demo
