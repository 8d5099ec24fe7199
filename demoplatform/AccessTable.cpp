/*
 * Holds the access rules for the platform's requests as plain data and picks out of a request's
 * JSON the ids those rules speak of. A lookup by class name goes through accessRow(), which builds
 * the table on first use from the chained rows in buildRows(). The row found, together with the
 * common paths of deviceFields(), tells where a request names devices, users, libraries or files;
 * valuesAt() follows such a path and returns the ids, and deviceUseNeed() turns the row's use into
 * a channel right and a menu. Nothing is decided here: the callers compare these answers with what
 * the sender holds. The tables do not change once built.
 */
#include "AccessTable.h"

#include "MenuIds.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

namespace demo {

namespace {

// The privilege table: what each use of a named device or channel needs.
const DeviceUseNeed kDeviceUseNeeds[] = {
    { DeviceUse::Hold, 0, 0 },
    { DeviceUse::ReadState, channelright::kLiveView, 0 },
    { DeviceUse::RecordQuery, channelright::kPlayback, 0 },
    { DeviceUse::Ptz, channelright::kPtz, 0 },
    { DeviceUse::Configure, 0, menu::kDeviceConfiguration },
    { DeviceUse::Manage, 0, 0 },
};

// A row under construction: Row("Class", { menus }).use(...).names(...)...
struct Row {
    // The row being filled; buildRows() takes it out of the builder at the end. Whatever no chain
    // call touches keeps the value AccessRow gives it, so a bare Row("OstrelGetMapRequestMessage")
    // records its class name and an empty menu list and nothing else.
    AccessRow row;

    // Starts a chain. The menus go in braces even when there is only one, and leaving them out
    // gives an empty list. Neither the name nor the menus are checked here, so a misspelt name
    // simply becomes a row that no lookup finds.
    Row(const char *className, std::initializer_list<int> menus = {})
    {
        // This name becomes the key of the finished table, and accessRow() compares it letter for
        // letter. Mind the capitals: the tripwire ability request is spelt Tripwire, but the
        // request for its parameters is spelt TripWire.
        row.className = QLatin1String(className);
        // ALARM_PAGES and COMPARE_PAGES expand to bare comma-separated ids, so they work only
        // inside the braces of a row: { ALARM_PAGES } arrives here as three menus.
        row.menus = menus;
    }
    // Sets what the request does with the devices or channels it names; deviceUseNeed() later
    // translates the value into rights. The trailing && lets the method be called only on a
    // temporary, which is what Row(...) is at the head of a chain. A Row kept in a variable would
    // need std::move before each call.
    Row &&use(DeviceUse deviceUse) &&
    {
        row.use = deviceUse;
        // Inside the method *this is an lvalue, so the cast is needed for the next && method to
        // accept it. The result is a reference to the same temporary, not a new Row. That
        // temporary lives until the end of the whole initializer, long enough for the array
        // element in buildRows() to be moved from it; a reference kept beyond that would dangle.
        return std::move(*this);
    }
    // Holds one menu id apart from the page menus. The two rows that process alarms use it: the
    // pages are listed in the braces, and kAlarmProcess is recorded here rather than as one more
    // page. A second call would replace the first.
    Row &&subMenu(int menuId) &&
    {
        row.subMenu = menuId;
        return std::move(*this);
    }
    // Tells where the request carries an id and what kind of thing that id stands for. The path
    // uses the notation that collect() reads: dots between levels, [] for the elements of an
    // array, {} for the keys of an object.
    Row &&names(Target target, const char *path) &&
    {
        // Appends, where the other chain methods overwrite, so one row can name several places.
        // The row for modifying a person ends up with four fields in call order: the person, the
        // library he goes to, and two paths for his pictures.
        row.fields.append({ target, QLatin1String(path) });
        return std::move(*this);
    }
    // Sets the library bits that go with the row's library, person or plate fields. There is one
    // mask per row, not one per field: in the row that adds a person, kAdd stands between a
    // library path and two picture paths, yet moving it to the end of the chain would give the
    // same row. Each row here uses a single bit.
    Row &&mask(int bits) &&
    {
        row.mask = bits;
        return std::move(*this);
    }
    // Marks a request whose answer has to be narrowed to the sender: Held for what he holds,
    // Queryable for the libraries he may query. Only the scope is stored; no filtering happens in
    // this table, so the code that builds the answer has to apply it.
    Row &&lists(ListScope scope) &&
    {
        row.list = scope;
        return std::move(*this);
    }
    // Replaces the set of session kinds instead of adding to it. A row that should still serve a
    // user's client must therefore include Client itself, as clientOrAnalysis does in buildRows().
    Row &&sessions(SessionKinds kinds) &&
    {
        row.kinds = kinds;
        return std::move(*this);
    }
    // The request's device fields mean something else (a new device's).
    Row &&withoutDeviceFields() &&
    {
        // deviceFields() contains the plain name uid, which in the server page's rows is the uid
        // of a server, and adding a device carries data of a device that is not there yet. The
        // flag keeps such values from being taken for devices the sender must hold. Ids that still
        // matter are named by the row itself, as group_id is when a device is added.
        row.hasDeviceFields = false;
        return std::move(*this);
    }
};

using namespace menu;
using librarybit::kAdd;
using librarybit::kDelete;
using librarybit::kEdit;
using librarybit::kQuery;

// The pages that list and process alarms.
#define ALARM_PAGES kLiveAlarm, kAlarmSearch, kOverTemperature
// The pages that show comparisons of snapshots with library persons.
#define COMPARE_PAGES kLiveAlarm, kAlarmSearch, kCompareSearch

// Builds the whole table in one go; accessRows() calls it once and keeps the result. To add a
// request, add one row with its exact class name, the menus that lead to it, its use, and a path
// for each id that the common device paths do not reach. For example, the row that deletes persons
// yields the menu kPersonManagement, one Person field at list_id[] and the mask kDelete. The two
// page macros are undefined right after this function, so they cannot be used further down.
QMap<QString, AccessRow> buildRows()
{
    // For the stream rows from live open to talk close. Client is not in the set, so these rows
    // name a media server's session as the only kind.
    const SessionKinds media = SessionKind::MediaServer;
    // For the four snapshot rows, which both a user's client and an analysis server may send.
    // Client has to be spelt out because sessions() overwrites the earlier value.
    const SessionKinds clientOrAnalysis = SessionKind::Client | SessionKind::AnalysisServer;
    // clang-format off
    Row rows[] = {
        // Login and the caches every page reads.
        Row("OstrelGetUserRequestMessage").names(Target::UserRead, "user_id").lists(ListScope::Own),
        Row("OstrelGetUserChannelRequestMessage").names(Target::UserRead, "user_id").lists(ListScope::Own),
        Row("OstrelGetOrgaRequestMessage"),
        Row("OstrelGetOstrelTypeRequestMessage"),
        Row("OstrelGetDomainServerRequestMessage"),
        Row("OstrelGetYXARequestMessage"),
        Row("OstrelGetDeviceRequestMessage").names(Target::UserRead, "user_id").lists(ListScope::Held),
        // Streams: the play type decides the channel privilege (live view,
        // playback, or download with its sub-menu); the handler checks it.
        Row("OstrelGetMediaServerRequestMessage"),
        Row("OstrelLiveOpenRequestMessage").sessions(media),
        Row("OstrelPlayBackOpenRequestMessage").sessions(media),
        Row("OstrelPlayBackRequestMessage").sessions(media),
        Row("OstrelTalkOpenRequestMessage").sessions(media),
        Row("OstrelTalkCloseRequestMessage").sessions(media),
        Row("OstrelQueryRecordDateRequestMessage", { kPlayback }).use(DeviceUse::RecordQuery),
        Row("OstrelRecordQueryRequestMessage", { kPlayback }).use(DeviceUse::RecordQuery),

        // Users and roles. Changing, locking, deleting or reading the grants
        // of a user or role reaches only those the sender covers.
        Row("OstrelAddUserRequestMessage", { kUsersAndRoles })
            .names(Target::Role, "role_ids[]").names(Target::Role, "user.role_id"),
        Row("OstrelModifyUserRequestMessage", { kUsersAndRoles }).names(Target::User, "user.id")
            .names(Target::Role, "role_ids[]").names(Target::Role, "user.role_id"),
        Row("OstrelDelUserRequestMessage", { kUsersAndRoles }).names(Target::User, "list_id[]"),
        Row("OstrelModifyUserPasswordRequestMessage").names(Target::Self, "user_id"),
        Row("OstrelGetRoleRequestMessage").names(Target::RoleRead, "role_id").names(Target::UserRead, "user_id"),
        Row("OstrelAddRoleRequestMessage", { kUsersAndRoles }),
        // Without user management only the growth of the sender's own role
        // by a device he added (checked by the handler).
        Row("OstrelModifyRoleRequestMessage").names(Target::Role, "role.id"),
        Row("OstrelDelRoleRequestMessage", { kUsersAndRoles }).names(Target::Role, "list_id[]"),
        Row("OstrelGetRoleChannelRequestMessage").names(Target::RoleRead, "role_id").lists(ListScope::Own),
        Row("OstrelAddUserLogRequestMessage"),
        Row("OstrelGetUserLogRequestMessage", { kLogs }),

        // Organizations.
        Row("OstrelAddOrgaRequestMessage", { kOrganizations }).names(Target::Orga, "orga.parent_id"),
        Row("OstrelModifyOrgaRequestMessage", { kOrganizations }).names(Target::Orga, "orga.id")
            .names(Target::Orga, "orga.parent_id"),
        Row("OstrelDelOrgaRequestMessage", { kOrganizations }).names(Target::Orga, "list_id[]"),

        // Device management.
        Row("OstrelAddDeviceRequestMessage", { kDeviceManagement })
            .names(Target::Orga, "device_info.devices[].group_id").withoutDeviceFields(),
        Row("OstrelModifyDeviceRequestMessage", { kDeviceManagement }).use(DeviceUse::Manage)
            .names(Target::DeviceId, "device_info.devices[].id")
            .names(Target::Orga, "device_info.devices[].group_id"),
        Row("OstrelDelDeviceRequestMessage", { kDeviceManagement }).use(DeviceUse::Manage)
            .names(Target::DeviceId, "list_id[]"),
        Row("OstrelTestDeviceConnectRequestMessage", { kDeviceManagement }),
        Row("OstrelStartSearchRequestMessage", { kDeviceManagement }),
        Row("OstrelStartDeviceUpdateRequestMessage", { kDeviceManagement }).use(DeviceUse::Manage)
            .names(Target::File, "package_path"),
        Row("OstrelStopDeviceUpdateRequestMessage", { kDeviceManagement }).use(DeviceUse::Manage),
        Row("OstrelDetectDeviceUpdatePortRequestMessage", { kDeviceConfiguration }).use(DeviceUse::ReadState),
        // A channel's place on an e-map.
        Row("OstrelModifyChannelRequestMessage", { kEMap }).use(DeviceUse::Manage),

        // Device parameters: reading a channel's state takes its live view;
        // writing takes the device configuration. The live view's picture
        // panel reads and writes the picture values with the live view.
        Row("OstrelGetDeviceInfoRequestMessage").use(DeviceUse::ReadState),
        Row("OstrelGetAudioEncodeAbilityRequestMessage").use(DeviceUse::ReadState),
        Row("OstrelGetVideoEncodeParamRequestMessage").use(DeviceUse::ReadState),
        Row("OstrelGetDeviceNetworkParamRequestMessage").use(DeviceUse::ReadState),
        Row("OstrelGetDeviceNetworkAbilityRequestMessage").use(DeviceUse::ReadState),
        Row("OstrelGetDeviceMTURequestMessage").use(DeviceUse::ReadState),
        Row("OstrelGetRecordPolicyRequestMessage").use(DeviceUse::ReadState),
        Row("OstrelGetThermalBaseParamRequestMessage").use(DeviceUse::ReadState),
        Row("OstrelGetDiskParamRequestMessage").use(DeviceUse::ReadState),
        Row("OstrelGetDiskReportRequestMessage").use(DeviceUse::ReadState),
        Row("OstrelGetSensorParamRequestMessage", { kLiveView, kDeviceConfiguration }).use(DeviceUse::ReadState),
        Row("OstrelSetSensorParamRequestMessage", { kLiveView, kDeviceConfiguration }).use(DeviceUse::ReadState),
        Row("OstrelRestoreSensorParamRequestMessage", { kDeviceConfiguration }).use(DeviceUse::Configure),
        Row("OstrelSetVideoEncodeParamRequestMessage", { kDeviceConfiguration }).use(DeviceUse::Configure),
        Row("OstrelGetOSDRequestMessage", { kDeviceConfiguration }).use(DeviceUse::Configure),
        Row("OstrelSetOSDRequestMessage", { kDeviceConfiguration }).use(DeviceUse::Configure),
        Row("OstrelGetOSDAbilityRequestMessage", { kDeviceConfiguration }).use(DeviceUse::Configure),
        Row("OstrelGetDeviceEncodeAbilityRequestMessage", { kDeviceConfiguration }).use(DeviceUse::Configure),
        Row("OstrelGetVideoMotionRequestMessage", { kDeviceConfiguration }).use(DeviceUse::Configure),
        Row("OstrelSetVideoMotionRequestMessage", { kDeviceConfiguration }).use(DeviceUse::Configure),
        Row("OstrelGetFaceDetectParamsRequestMessage", { kDeviceConfiguration }).use(DeviceUse::Configure),
        Row("OstrelSetFaceDetectParamsRequestMessage", { kDeviceConfiguration }).use(DeviceUse::Configure),
        Row("OstrelGetDDNSRequestMessage", { kDeviceConfiguration }).use(DeviceUse::Configure),
        Row("OstrelSetDDNSRequestMessage", { kDeviceConfiguration }).use(DeviceUse::Configure),
        Row("OstrelGetDDNSProviderRequestMessage", { kDeviceConfiguration }).use(DeviceUse::Configure),
        Row("OstrelTestDDNSRequestMessage", { kDeviceConfiguration }).use(DeviceUse::Configure),
        Row("OstrelSetRecordPolicyRequestMessage", { kDeviceConfiguration }).use(DeviceUse::Configure),
        Row("OstrelSetThermalBaseParamRequestMessage", { kDeviceConfiguration }).use(DeviceUse::Configure),
        Row("OstrelSetThermalBadPointRequestMessage", { kDeviceConfiguration }).use(DeviceUse::Configure),
        Row("OstrelResetThermalBadPointRequestMessage", { kDeviceConfiguration }).use(DeviceUse::Configure),
        Row("OstrelSetDiskParamRequestMessage", { kDeviceConfiguration }).use(DeviceUse::Configure),
        Row("OstrelFormatDiskRequestMessage", { kDeviceConfiguration }).use(DeviceUse::Configure),
        Row("OstrelInstallDiskRequestMessage", { kDeviceConfiguration }).use(DeviceUse::Configure),
        Row("OstrelUninstallDiskRequestMessage", { kDeviceConfiguration }).use(DeviceUse::Configure),
        // The device or channel renamed is the one the id names.
        Row("OstrelModifyDeviceNameRequestMessage", { kDeviceConfiguration }).use(DeviceUse::Configure)
            .names(Target::DeviceId, "device_id"),
        Row("OstrelModifyChannelNameRequestMessage", { kDeviceConfiguration }).use(DeviceUse::Configure)
            .names(Target::ChannelId, "channel_id"),
        // The comparison strategy editor reads the device's alarm outputs too.
        Row("OstrelGetDeviceBaseParamRequestMessage", { kDeviceConfiguration, kStrategyConfiguration })
            .use(DeviceUse::ReadState),
        // The attendance page marks face libraries as attendance libraries:
        // an edit of each library it names.
        Row("OstrelModifyPersonGroupsRequestMessage", { kAttendance })
            .names(Target::FaceLibrary, "person_groups{}").mask(kEdit),

        // Intelligent rules of a channel.
        Row("OstrelGetInvadeAbilityRequestMessage", { kDeviceConfiguration }).use(DeviceUse::ReadState),
        Row("OstrelGetPerimeterParamRequestMessage", { kDeviceConfiguration }).use(DeviceUse::ReadState),
        Row("OstrelSetPerimeterParamRequestMessage", { kDeviceConfiguration }).use(DeviceUse::Configure),
        Row("OstrelGetTripwireAbilityRequestMessage", { kDeviceConfiguration }).use(DeviceUse::ReadState),
        Row("OstrelGetTripWireParamRequestMessage", { kDeviceConfiguration }).use(DeviceUse::ReadState),
        Row("OstrelSetTripWireParamRequestMessage", { kDeviceConfiguration }).use(DeviceUse::Configure),
        Row("OstrelGetMultiTripwireAbilityRequestMessage", { kDeviceConfiguration }).use(DeviceUse::ReadState),
        Row("OstrelGetMultiTripWireParamRequestMessage", { kDeviceConfiguration }).use(DeviceUse::ReadState),
        Row("OstrelSetMultiTripWireParamRequestMessage", { kDeviceConfiguration }).use(DeviceUse::Configure),
        Row("OstrelGetLoiterAbilityRequestMessage", { kDeviceConfiguration }).use(DeviceUse::ReadState),
        Row("OstrelGetLoiterParamRequestMessage", { kDeviceConfiguration }).use(DeviceUse::ReadState),
        Row("OstrelSetLoiterParamRequestMessage", { kDeviceConfiguration }).use(DeviceUse::Configure),
        Row("OstrelGetMultiLoiterAbilityRequestMessage", { kDeviceConfiguration }).use(DeviceUse::ReadState),
        Row("OstrelGetMultiLoiterParamRequestMessage", { kDeviceConfiguration }).use(DeviceUse::ReadState),
        Row("OstrelSetMultiLoiterParamRequestMessage", { kDeviceConfiguration }).use(DeviceUse::Configure),
        Row("OstrelGetObjLeftAbilityRequestMessage", { kDeviceConfiguration }).use(DeviceUse::ReadState),
        Row("OstrelGetObjLeftParamRequestMessage", { kDeviceConfiguration }).use(DeviceUse::ReadState),
        Row("OstrelSetObjLeftParamRequestMessage", { kDeviceConfiguration }).use(DeviceUse::Configure),
        Row("OstrelGetObjMovedAbilityRequestMessage", { kDeviceConfiguration }).use(DeviceUse::ReadState),
        Row("OstrelGetObjMovedParamRequestMessage", { kDeviceConfiguration }).use(DeviceUse::ReadState),
        Row("OstrelSetObjMovedParamRequestMessage", { kDeviceConfiguration }).use(DeviceUse::Configure),
        Row("OstrelGetSignalBadAbilityRequestMessage", { kDeviceConfiguration }).use(DeviceUse::ReadState),
        Row("OstrelGetSignalBadParamRequestMessage", { kDeviceConfiguration }).use(DeviceUse::ReadState),
        Row("OstrelSetSignalBadParamRequestMessage", { kDeviceConfiguration }).use(DeviceUse::Configure),
        Row("OstrelGetIntelligenceLibInfoRequestMessage", { kDeviceConfiguration }).use(DeviceUse::ReadState),

        // PTZ: every request, the ability too, needs the PTZ privilege.
        Row("OstrelPTZCtrlRequestMessage").use(DeviceUse::Ptz),
        Row("OstrelPTZAbilityRequestMessage").use(DeviceUse::Ptz),
        Row("OstrelGetPTZPresetRequestMessage").use(DeviceUse::Ptz),
        Row("OstrelAddPTZPresetRequestMessage").use(DeviceUse::Ptz),
        Row("OstrelDelPTZPresetRequestMessage").use(DeviceUse::Ptz),
        Row("OstrelGetPTZTourRequestMessage").use(DeviceUse::Ptz),
        Row("OstrelAddPTZTourRequestMessage").use(DeviceUse::Ptz),
        Row("OstrelDelPTZTourRequestMessage").use(DeviceUse::Ptz),

        // Thermal cameras: live readings with the channel's live view, the
        // thermal page's history and snapshots, settings with configuration.
        Row("OstrelGetThermalAbilityRequestMessage").use(DeviceUse::ReadState),
        Row("OstrelGetThermalAreaInfoRequestMessage").use(DeviceUse::ReadState),
        Row("OstrelGetThermalAreaTemperatureRequestMessage").use(DeviceUse::ReadState),
        Row("OstrelGetThermalPointTemperatureRequestMessage").use(DeviceUse::ReadState),
        Row("OstrelSetThermalAreaInfoRequestMessage", { kDeviceConfiguration }).use(DeviceUse::Configure),
        Row("OstrelGetThermalHistoryAreaTemperatureRequestMessage", { kThermalTemperature })
            .use(DeviceUse::ReadState).names(Target::Uid, "query.channel_uids[].channel_uid")
            .names(Target::ChannelId, "query.channel_uids[].channel_id").lists(ListScope::Held),
        Row("OstrelGetThermalSnapRequestMessage", { kThermalTemperature }).use(DeviceUse::ReadState)
            .lists(ListScope::Held),
        Row("OstrelAddThermalStrategyRequestMessage", { kThermalTemperature }).use(DeviceUse::Configure),
        Row("OstrelSetThermalStrategyRequestMessage", { kThermalTemperature }).use(DeviceUse::Configure),
        Row("OstrelGetThermalStrategyRequestMessage", { kThermalTemperature }).use(DeviceUse::ReadState)
            .lists(ListScope::Held),

        // Layouts belong to the user who saves them; their windows name only
        // channels he holds.
        Row("OstrelAddLayoutRequestMessage").names(Target::ChannelId, "channels[].channel_id"),
        Row("OstrelModifyLayoutRequestMessage").names(Target::ChannelId, "channels[].channel_id"),
        Row("OstrelDelLayoutRequestMessage"),
        Row("OstrelGetLayoutRequestMessage").names(Target::UserRead, "user_id").lists(ListScope::Held),

        // E-maps: everyone reads them, the e-map function edits them.
        Row("OstrelGetMapRequestMessage"),
        Row("OstrelAddMapRequestMessage", { kEMap }),
        Row("OstrelModifyMapRequestMessage", { kEMap }),
        Row("OstrelDelMapRequestMessage", { kEMap }),

        // Servers: the server page (under either id).
        Row("OstrelGetServerParamRequestMessage", { kServerManagement, kServerManagementAlias }),
        Row("OstrelModifyServerParamRequestMessage", { kServerManagement, kServerManagementAlias }),
        Row("OstrelGetServerPayloadRequestMessage", { kServerManagement, kServerManagementAlias }),
        Row("OstrelDeleteServerRequestMessage", { kServerManagement, kServerManagementAlias }),
        Row("OstrelBackupDatabaseRequestMessage", { kServerManagement, kServerManagementAlias }),
        Row("OstrelRestoreBackupDatabaseRequestMessage", { kServerManagement, kServerManagementAlias })
            .names(Target::File, "url"),
        // The server page lists of a server (its uid) show only what the
        // user holds.
        Row("OstrelGetMDURelayInfoRequestMessage", { kServerManagement, kServerManagementAlias })
            .withoutDeviceFields().lists(ListScope::Held),
        Row("OstrelGetCMUOnlineDevicesRequestMessage", { kServerManagement, kServerManagementAlias })
            .withoutDeviceFields().lists(ListScope::Held),
        Row("OstrelGetCMUOnlineUsersRequestMessage", { kServerManagement, kServerManagementAlias })
            .withoutDeviceFields(),
        Row("OstrelGetYXASnapInfoRequestMessage", { kServerManagement, kServerManagementAlias })
            .withoutDeviceFields().lists(ListScope::Held),

        // Alarms: among the user's devices; processing needs its sub-menu.
        Row("OstrelGetAlarmMessageRequestMessage", { ALARM_PAGES }).lists(ListScope::Held),
        Row("OstrelSetAlarmMessageRequestMessage", { ALARM_PAGES }).subMenu(kAlarmProcess).names(Target::Alarm, "alarms[].id"),
        Row("OstrelGetCompareAlarmRequestMessage", { COMPARE_PAGES }).lists(ListScope::Held),
        Row("OstrelGetTargetCompareAlarmRequestMessage", { ALARM_PAGES }).lists(ListScope::Held),
        Row("OstrelGetOverTemperatureAlarmRequestMessage", { ALARM_PAGES }).lists(ListScope::Held),
        Row("OstrelSetOverTemperatureAlarmRequestMessage", { ALARM_PAGES }).subMenu(kAlarmProcess)
            .names(Target::OverTemperatureAlarm, "alarms[].alarm_id"),
        Row("OstrelGetOverTemperatureReasonRequestMessage"),
        Row("OstrelAddOverTemperatureReasonRequestMessage", { ALARM_PAGES }),
        Row("OstrelDeleteOverTemperatureReasonRequestMessage", { ALARM_PAGES }),
        Row("OstrelGetSnapCompareResultRequestMessage", { COMPARE_PAGES }).use(DeviceUse::ReadState)
            .lists(ListScope::Held),
        Row("OstrelGetFaceCompareParamRequestMessage").lists(ListScope::Own),
        Row("OstrelAddFaceCompareParamRequestMessage", { kStrategyConfiguration, kAttendance })
            .use(DeviceUse::Manage).names(Target::Uid, "face_compare_param.channel_groups{}"),
        Row("OstrelSetFaceCompareParamRequestMessage", { kStrategyConfiguration, kAttendance })
            .use(DeviceUse::Manage).names(Target::Uid, "face_compare_param.channel_groups{}"),
        Row("OstrelDelFaceCompareParamRequestMessage", { kStrategyConfiguration, kAttendance })
            .use(DeviceUse::Manage).names(Target::Uid, "param_ids[].channel_uids[]"),
        Row("OstrelAddMailStrategyRequestMessage", { kStrategyConfiguration }),
        Row("OstrelSetMailStrategyRequestMessage", { kStrategyConfiguration }),
        Row("OstrelDelMailStrategyRequestMessage", { kStrategyConfiguration }),
        Row("OstrelGetMailStrategyRequestMessage", { kStrategyConfiguration }),
        Row("OstrelTestMailConnectivityRequestMessage", { kStrategyConfiguration }),
        Row("OstrelGetTemperatureParamRequestMessage"),
        Row("OstrelSetTemperatureParamRequestMessage", { kStrategyConfiguration }),

        // Snapshots: of the channels the user holds (an empty channel list
        // stands for those); from a user's client or an analysis-server
        // session opened with his grant.
        // A search by picture names a sample the sender may read (his own
        // upload) or a library person's face.
        Row("OstrelSearchSnapFaceRequestMessage").sessions(clientOrAnalysis).use(DeviceUse::ReadState)
            .names(Target::File, "face_urls[]").lists(ListScope::Held),
        Row("OstrelStopSearchSnapFaceRequestMessage").sessions(clientOrAnalysis),
        Row("OstrelGetSnapInfoRequestMessage").sessions(clientOrAnalysis).use(DeviceUse::ReadState)
            .lists(ListScope::Held),
        Row("OstrelGetDetailImageInfoRequestMessage").sessions(clientOrAnalysis).names(Target::File, "image_url")
            .lists(ListScope::Held),

        // Statistics: counts of the devices and channels the user holds;
        // temperatures of the libraries he may query.
        Row("OstrelGetAlarmStatisticsOfDeviceRequestMessage", { kStatistics }).lists(ListScope::Held),
        Row("OstrelGetAlarmStatisticsOfDevicesRequestMessage", { kStatistics }).lists(ListScope::Held),
        Row("OstrelGetAlarmStatisticsOfOrgaRequestMessage", { kStatistics }).lists(ListScope::Held),
        Row("OstrelGetAlarmStatisticsOfOrgasRequestMessage", { kStatistics }).lists(ListScope::Held),
        Row("OstrelGetOnlineStatisticsOfDeviceRequestMessage", { kStatistics }).lists(ListScope::Held),
        Row("OstrelGetOnlineStatisticsOfDevicesRequestMessage", { kStatistics }).lists(ListScope::Held),
        Row("OstrelGetOnlineStatisticsOfOrgaRequestMessage", { kStatistics }).lists(ListScope::Held),
        Row("OstrelGetOnlineStatisticsOfOrgasRequestMessage", { kStatistics }).lists(ListScope::Held),
        Row("OstrelGetSnapSamplesRequestMessage").lists(ListScope::Held),
        Row("OstrelGetSnapStatisticsRequestMessage").lists(ListScope::Held),
        Row("OstrelGetSnapDetailSamplesRequestMessage", { kStatistics }).lists(ListScope::Held),
        Row("OstrelGetSnapDetailSamplesOfOrgaRequestMessage", { kStatistics }).lists(ListScope::Held),
        Row("OstrelGetSnapDetailSamplesOfOrgasRequestMessage", { kStatistics }).lists(ListScope::Held),
        Row("OstrelGetTemperatureStatisticsOfGroupRequestMessage", { kStatistics })
            .names(Target::FaceLibrary, "group_id").mask(kQuery).lists(ListScope::Queryable),
        Row("OstrelGetTemperatureStatisticsOfGroupsRequestMessage", { kStatistics })
            .names(Target::FaceLibrary, "group_ids[]").mask(kQuery).lists(ListScope::Queryable),
        Row("OstrelGetTemperatureStatisticsOfPersonRequestMessage", { kStatistics })
            .names(Target::Person, "person_id").mask(kQuery).lists(ListScope::Queryable),
        Row("OstrelGetTemperatureStatisticsOfPersonsRequestMessage", { kStatistics })
            .names(Target::FaceLibrary, "group_id").mask(kQuery).lists(ListScope::Queryable),
        Row("OstrelGetTempStatisticsDistributionOfGroupsRequestMessage", { kStatistics })
            .names(Target::FaceLibrary, "group_ids[]").mask(kQuery).lists(ListScope::Queryable),

        // Face and plate libraries: the user's mask on the library named,
        // or on the library of the person or plate named.
        Row("OstrelGetPersonGroupRequestMessage").names(Target::UserRead, "user_id")
            .names(Target::RoleRead, "role_id").lists(ListScope::Queryable),
        Row("OstrelGetArchiveGroupRequestMessage").names(Target::UserRead, "user_id")
            .names(Target::RoleRead, "role_id").lists(ListScope::Queryable),
        Row("OstrelAddPersonGroupRequestMessage", { kPersonManagement })
            .names(Target::FaceLibrary, "person_group.parent_id").mask(kAdd),
        Row("OstrelModifyPersonGroupRequestMessage", { kPersonManagement })
            .names(Target::FaceLibrary, "person_group.id").mask(kEdit),
        Row("OstrelDelPersonGroupRequestMessage", { kPersonManagement })
            .names(Target::FaceLibrary, "list_id[]").mask(kDelete),
        Row("OstrelAddArchiveGroupRequestMessage", { kPersonManagement })
            .names(Target::PlateLibrary, "archive_group.parent_id").mask(kAdd),
        Row("OstrelModifyArchiveGroupRequestMessage", { kPersonManagement })
            .names(Target::PlateLibrary, "archive_group.id").mask(kEdit),
        Row("OstrelDelArchiveGroupRequestMessage", { kPersonManagement })
            .names(Target::PlateLibrary, "list_id[]").mask(kDelete),
        Row("OstrelGetPersonRequestMessage").lists(ListScope::Queryable),
        // A person's pictures, in the face list and in his record, become
        // his library's: each is one the sender may use.
        Row("OstrelAddPersonRequestMessage", { kPersonManagement })
            .names(Target::FaceLibrary, "person.person_group_id").mask(kAdd)
            .names(Target::UsedFile, "person.face_picture_url").names(Target::UsedFile, "faces[]"),
        // Each person goes only into a library the user may add to; the
        // answer says so person by person. Every face named is one the
        // user may use, as with the single add.
        Row("OstrelAddPersonsRequestMessage", { kPersonManagement })
            .names(Target::UsedFile, "persons[].face_picture_url"),
        // Edit where the person is and where he goes.
        Row("OstrelModifyPersonRequestMessage", { kPersonManagement }).names(Target::Person, "person.id")
            .names(Target::FaceLibrary, "person.person_group_id").mask(kEdit)
            .names(Target::UsedFile, "person.face_picture_url").names(Target::UsedFile, "faces[]"),
        Row("OstrelDelPersonRequestMessage", { kPersonManagement }).names(Target::Person, "list_id[]")
            .mask(kDelete),
        // Only the sender's own uploads that no record names are removed.
        Row("OstrelDelUploadRequestMessage", { kPersonManagement, kAnalysisSearch }),
        Row("OstrelGetArchiveRequestMessage", { kPersonManagement }).lists(ListScope::Queryable),
        Row("OstrelAddArchiveRequestMessage", { kPersonManagement })
            .names(Target::PlateLibrary, "archive.archive_group_id").mask(kAdd),
        Row("OstrelModifyArchiveRequestMessage", { kPersonManagement }).names(Target::Plate, "archive.id")
            .names(Target::PlateLibrary, "archive.archive_group_id").mask(kEdit),
        Row("OstrelDelArchiveRequestMessage", { kPersonManagement }).names(Target::Plate, "list_id[]")
            .mask(kDelete),
        Row("OstrelGetPersonTypeRequestMessage"),
        Row("OstrelAddPersonTypeRequestMessage", { kPersonManagement }),
        Row("OstrelDeletePersonTypeRequestMessage", { kPersonManagement }),
        // The temporary library (strangers) is the person management's.
        Row("OstrelGetTemporaryGroupConfigRequestMessage", { kPersonManagement })
            .names(Target::TemporaryLibrary, "").mask(kQuery),
        Row("OstrelSetTemporaryGroupConfigRequestMessage", { kPersonManagement })
            .names(Target::TemporaryLibrary, "").mask(kEdit),
        Row("OstrelGetTemporaryGroupInfoRequestMessage", { kPersonManagement })
            .names(Target::TemporaryLibrary, "").mask(kQuery).lists(ListScope::Held),
        Row("OstrelSetTemporaryGroupInfoRequestMessage", { kPersonManagement })
            .names(Target::TemporaryLibrary, "").mask(kEdit),

        // Health archive and attendance: their pages list every person.
        Row("OstrelAddHealthArchiveRequestMessage", { kHealthRecords }),
        Row("OstrelGetOvertempDiagnosisRequestMessage", { kHealthRecords }),
        Row("OstrelGetPersonTempRequestMessage", { kHealthRecords }),
        Row("OstrelGetHealthArchiveRequestMessage", { kHealthRecords }),
        Row("OstrelGetAttendanceStrategyRequestMessage", { kAttendance }),
        Row("OstrelSetAttendanceStrategyRequestMessage", { kAttendance }),
        Row("OstrelGetAttendanceDetailRequestMessage", { kAttendance }),
        Row("OstrelGetAttendanceStatisticRequestMessage", { kAttendance }),

        // The local face-upgrade account alone.
        Row("OstrelGetFaceUpgradeStateRequestMessage").sessions(SessionKind::FaceUpgrade),
        Row("OstrelStartFaceUpgradeRequestMessage").sessions(SessionKind::FaceUpgrade),
    };
    // clang-format on
    QMap<QString, AccessRow> table;
    // The loop variable is a non-const reference so that the row can be handed over. std::move by
    // itself moves nothing, so the class name passed as the key is still intact when insert reads
    // it. Inserting a key that is already there replaces its value: if a class name were listed
    // twice, the later row would win silently.
    for (Row &row : rows)
        table.insert(row.row.className, std::move(row.row));
    // The array ends with the function, and the map keeps the rows sorted by class name. The
    // grouping of the rows above therefore serves the reader only and has no effect on a lookup.
    return table;
}

#undef ALARM_PAGES
#undef COMPARE_PAGES

// Walks one path through a JSON value, one segment per call, and appends each set value it reaches
// to out. The parameter at is the index of the segment to apply next. Each call moves it on by
// one, so the depth of the recursion depends on the length of the path and not on how deeply the
// request is nested. A missing member or a value of the wrong type is no error: toObject() and
// toArray() then give empty containers and that branch adds nothing.
void collect(const QJsonValue &value, const QStringList &segments, int at, QVector<QJsonValue> &out)
{
    // With all segments used up, value is what the path points to. The test has to come before
    // segments.at(at), which would be out of range here.
    if (at == segments.size()) {
        // An empty string and the number 0 count as no id given; objects, arrays, booleans and
        // null are dropped too. So a user_id of 0 yields nothing, while the string "0" is not
        // empty and is kept, as is a negative number.
        const bool isSet = (value.isString() && !value.toString().isEmpty())
            || (value.isDouble() && value.toDouble() != 0.0);
        if (isSet)
            out.append(value);
        return;
    }
    // Refers into the caller's list, which stays unchanged during the whole walk, so no copy is
    // made per level.
    const QString &segment = segments.at(at);
    // The star has to be the whole segment. It stands for each member of the object, whatever its
    // name, and goes down exactly one level.
    if (segment == QLatin1String("*")) {
        // The object is kept in a local variable because begin() and end() must belong to the same
        // object; two calls of toObject() would give two. Being const, it also hands out read-only
        // iterators and is not detached from the shared data.
        const QJsonObject object = value.toObject();
        // Members that are not objects drop out on the next step. With *.channel_uid, the request
        // {"query": {"channel_uid": "a"}, "page": 2} gives "a": page is tried too, but a number
        // has no members.
        for (auto it = object.begin(); it != object.end(); ++it)
            collect(it.value(), segments, at + 1, out);
        return;
    }
    // A segment such as list_id[] means the member list_id taken as an array, with the walk going
    // on in each element. If the member holds a single value instead of an array, nothing is
    // collected.
    if (segment.endsWith(QLatin1String("[]"))) {
        // chopped(2) cuts off the brackets to get the member's name. The loop holds the array
        // returned last, which shares its data by reference count, so it does not matter that the
        // objects used to reach it are already gone.
        for (const QJsonValue &element : value.toObject().value(segment.chopped(2)).toArray())
            collect(element, segments, at + 1, out);
        return;
    }
    // Here the ids are the names of the members, not their values. For channel_groups{}, the
    // object {"c1": [1], "c2": [2]} gives "c1" and "c2", and the arrays are not looked at.
    if (segment.endsWith(QLatin1String("{}"))) {
        // As with the star, one const local object has to supply both ends of the loop.
        const QJsonObject map = value.toObject().value(segment.chopped(2)).toObject();
        // The key is wrapped as a JSON string so that it passes through the same final test as
        // other values, which drops an empty key. Since a string has no members, {} is useful only
        // in the last segment of a path: anything after it finds nothing.
        for (auto it = map.begin(); it != map.end(); ++it)
            collect(QJsonValue(it.key()), segments, at + 1, out);
        return;
    }
    // An ordinary segment steps into the member of that name. If it is absent, value() returns an
    // undefined value, which the remaining steps carry to the end of the path, where it is
    // dropped.
    collect(value.toObject().value(segment), segments, at + 1, out);
}

} // namespace

// Translates a use into its entry in the privilege table: RecordQuery, for instance, gives the
// playback right and no menu. The reference points into a constant array, so callers may keep it.
const DeviceUseNeed &deviceUseNeed(DeviceUse use)
{
    // The entries are compared by their use and not indexed by its number, so the order of the
    // enumeration and that of the table need not agree.
    for (const DeviceUseNeed &need : kDeviceUseNeeds) {
        if (need.use == use)
            return need;
    }
    // A use without an entry gets the first one, so the position of Hold at the top of the table
    // matters: moving another entry there would change this fallback. A new DeviceUse value needs
    // its own entry to carry a right or a menu.
    return kDeviceUseNeeds[0];
}

// The paths under which requests commonly name a device or channel, kept in one place so that rows
// need not repeat them. Adding a path here affects each row whose hasDeviceFields is left on, so a
// name that means something else in some request calls for withoutDeviceFields() there.
const QVector<NamedField> &deviceFields()
{
    // Built on the first call and shared afterwards. The two device_uids paths complete each
    // other: an array of strings is read by device_uids[], an array of objects by
    // device_uids[].device_uid, and each finds nothing in the other's form. The starred paths
    // reach just one level down and do not enter arrays of objects, which is why the row for
    // thermal history names query.channel_uids[].channel_uid itself.
    static const QVector<NamedField> fields {
        { Target::Uid, QStringLiteral("channel_uid") },
        { Target::Uid, QStringLiteral("uid") },
        { Target::Uid, QStringLiteral("device_uid") },
        { Target::DeviceId, QStringLiteral("device_id") },
        { Target::DeviceId, QStringLiteral("deviceId") },
        { Target::ChannelId, QStringLiteral("channel_id") },
        { Target::Uid, QStringLiteral("channel_uids[]") },
        { Target::Uid, QStringLiteral("device_uids[]") },
        { Target::Uid, QStringLiteral("device_uids[].device_uid") },
        // The record a request carries (a record query, a strategy, a query
        // block) names its channel one level down.
        { Target::Uid, QStringLiteral("*.channel_uid") },
        { Target::Uid, QStringLiteral("*.channel_uids[]") },
        { Target::Uid, QStringLiteral("*.device_uid") },
    };
    return fields;
}

// Gives access to the whole table, for callers that want to go through all rows; accessRow() is
// the way to a single one.
const QMap<QString, AccessRow> &accessRows()
{
    // A static local is initialized once, on the first call, and C++ makes other threads wait
    // until that is done. The map is const, so later reads need no lock and pointers to its rows
    // stay valid.
    static const QMap<QString, AccessRow> rows = buildRows();
    return rows;
}

// Finds the row of one request class, or returns null if the table has none; a caller must test
// for null before using the result. The pointer leads into the shared table, so the caller must
// not delete it.
const AccessRow *accessRow(const QString &className)
{
    const auto it = accessRows().constFind(className);
    // Both calls of accessRows() return the same map, which is what makes the iterator comparable
    // with constEnd(). Dereferencing the iterator gives the stored row itself, so the address
    // taken is that of the row in the map and not of a copy.
    return it == accessRows().constEnd() ? nullptr : &*it;
}

// Collects the ids a request carries at one path. With device_info.devices[].group_id and two
// devices, of which only the first has a group_id, 4, the result is just 4. So the values do not
// line up with the array elements by index, repeated ids stay repeated, and an empty result means
// that the request names nothing there. Strings and numbers both come back as they were sent, so
// the caller has to handle either type.
QVector<QJsonValue> valuesAt(const QJsonObject &fields, const QString &path)
{
    QVector<QJsonValue> out;
    // Splitting an empty path would give one empty segment, and the walk would then look for a
    // member with an empty name; the test returns an empty list instead. Since each dot separates
    // two levels, a member whose own name contains a dot cannot be reached.
    if (!path.isEmpty())
        collect(fields, path.split(QLatin1Char('.')), 0, out);
    return out;
}

} // namespace demo
