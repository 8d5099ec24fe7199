// The access table walked row by row. Every request class the platform
// serves is sent by each demo user, by a user given only user management
// and by a fitter holding every function but only some devices, once naming
// a target the sender holds and once one he does not. This test's own table
// says which functions each class needs and what it names; what a user
// holds is read as his client reads it (his user, his device pages, his
// libraries). A request is refused (-6047) or answered (any other code).
// A class the router serves without a row, or a row of no class, fails;
// a class without a row is refused before its handler runs.

#include "AccessTable.h"
#include "CorvaneTestMain.h"
#include "DeviceTarget.h"
#include "FileUploads.h"
#include "MediaStreams.h"
#include "PlatformEngine.h"
#include "PlatformStore.h"
#include "RequestRouter.h"

#include "OstrelJson.h"
#include "OstrelMessage.h"
#include "OstrelMessageRegistry.h"
#include "OstrelMessages.h"
#include "OstrelWire.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace demo;

namespace {

constexpr int kAdmin = 1;
constexpr int kFitter = 5;
constexpr int kKeeper = 6;
constexpr int kFitterOrganization = 2;

// The senders: the demo users, the fitter (every function, the devices 2
// and 4 only, his role belonging to the North Campus) and the keeper (live
// view and user management only, nothing held).
const int kSenders[] = { kAdmin, 2, 3, 11, 12, 13, 14, kFitter, kKeeper };

// What a class needs and names, as this test states it:
// - menus: the functions of which the sender needs one ("" none), then
//   "+N" a sub-menu he needs besides; "!" the first user (the
//   administrator) alone;
// - target: what the request names ("" nothing): a device or channel held
//   with live view, record, PTZ or any privilege ("live", "record", "ptz",
//   "hold"); a library with mask bits ("face:B", "plate:B", "temp:B"); a
//   person or plate record on such a library ("person:B", "platerec:B"); an
//   alarm of a device ("alarm", "hotalarm"); a face snapshot of a channel
//   ("image"); a user or role to change or
//   read ("user", "userread", "role", "roleread"); the sender's own id
//   ("self"); a file of the store ("file"); a file a request stores in a
//   record, the sender's own upload or another user's ("usedfile"); an
//   organization ("orga"); or
//   "server": a class of another session kind, refused to every client.
struct ExpectedAccess {
    const char *className;
    const char *menus;
    const char *target;
};

const ExpectedAccess kExpectedAccess[] = {
    { "OstrelGetUserRequestMessage", "", "userread" },
    { "OstrelGetUserChannelRequestMessage", "", "userread" },
    { "OstrelGetOrgaRequestMessage", "", "" },
    { "OstrelGetOstrelTypeRequestMessage", "", "" },
    { "OstrelGetDomainServerRequestMessage", "", "" },
    { "OstrelGetYXARequestMessage", "", "" },
    { "OstrelGetDeviceRequestMessage", "", "hold" },
    { "OstrelGetMediaServerRequestMessage", "", "live" },
    { "OstrelLiveOpenRequestMessage", "", "server" },
    { "OstrelPlayBackOpenRequestMessage", "", "server" },
    { "OstrelPlayBackRequestMessage", "", "server" },
    { "OstrelTalkOpenRequestMessage", "", "server" },
    { "OstrelTalkCloseRequestMessage", "", "server" },
    { "OstrelGetFaceUpgradeStateRequestMessage", "", "server" },
    { "OstrelStartFaceUpgradeRequestMessage", "", "server" },
    { "OstrelStartSearchRequestMessage", "3", "" },
    { "OstrelQueryRecordDateRequestMessage", "2", "record" },
    { "OstrelRecordQueryRequestMessage", "2", "record" },
    { "OstrelAddUserRequestMessage", "10", "role" },
    { "OstrelModifyUserRequestMessage", "10", "user" },
    { "OstrelDelUserRequestMessage", "10", "user" },
    { "OstrelModifyUserPasswordRequestMessage", "", "self" },
    { "OstrelGetRoleRequestMessage", "", "roleread" },
    { "OstrelAddRoleRequestMessage", "10", "" },
    { "OstrelModifyRoleRequestMessage", "10", "role" },
    { "OstrelDelRoleRequestMessage", "10", "role" },
    { "OstrelGetRoleChannelRequestMessage", "", "roleread" },
    { "OstrelAddUserLogRequestMessage", "", "" },
    { "OstrelGetUserLogRequestMessage", "6", "" },
    { "OstrelAddOrgaRequestMessage", "9", "orga" },
    { "OstrelModifyOrgaRequestMessage", "9", "orga" },
    { "OstrelDelOrgaRequestMessage", "9", "orga" },
    { "OstrelAddDeviceRequestMessage", "3", "orga" },
    { "OstrelModifyDeviceRequestMessage", "3", "hold" },
    { "OstrelDelDeviceRequestMessage", "3", "hold" },
    { "OstrelTestDeviceConnectRequestMessage", "3", "" },
    { "OstrelStartDeviceUpdateRequestMessage", "3", "hold" },
    { "OstrelStopDeviceUpdateRequestMessage", "3", "hold" },
    { "OstrelDetectDeviceUpdatePortRequestMessage", "16", "live" },
    { "OstrelModifyChannelRequestMessage", "7!", "hold" },
    { "OstrelGetDeviceInfoRequestMessage", "", "live" },
    { "OstrelGetAudioEncodeAbilityRequestMessage", "", "live" },
    { "OstrelGetVideoEncodeParamRequestMessage", "", "live" },
    { "OstrelGetDeviceNetworkParamRequestMessage", "", "live" },
    { "OstrelGetDeviceNetworkAbilityRequestMessage", "", "live" },
    { "OstrelGetDeviceMTURequestMessage", "", "live" },
    { "OstrelGetRecordPolicyRequestMessage", "", "live" },
    { "OstrelGetThermalBaseParamRequestMessage", "", "live" },
    { "OstrelGetDiskParamRequestMessage", "", "live" },
    { "OstrelGetDiskReportRequestMessage", "", "live" },
    { "OstrelGetSensorParamRequestMessage", "1,16", "live" },
    { "OstrelSetSensorParamRequestMessage", "1,16", "live" },
    { "OstrelRestoreSensorParamRequestMessage", "16", "hold" },
    { "OstrelSetVideoEncodeParamRequestMessage", "16", "hold" },
    { "OstrelGetOSDRequestMessage", "16", "hold" },
    { "OstrelSetOSDRequestMessage", "16", "hold" },
    { "OstrelGetOSDAbilityRequestMessage", "16", "hold" },
    { "OstrelGetDeviceEncodeAbilityRequestMessage", "16", "hold" },
    { "OstrelGetVideoMotionRequestMessage", "16", "hold" },
    { "OstrelSetVideoMotionRequestMessage", "16", "hold" },
    { "OstrelGetFaceDetectParamsRequestMessage", "16", "hold" },
    { "OstrelSetFaceDetectParamsRequestMessage", "16", "hold" },
    { "OstrelGetDDNSRequestMessage", "16", "hold" },
    { "OstrelSetDDNSRequestMessage", "16", "hold" },
    { "OstrelGetDDNSProviderRequestMessage", "16", "hold" },
    { "OstrelTestDDNSRequestMessage", "16", "hold" },
    { "OstrelSetRecordPolicyRequestMessage", "16", "hold" },
    { "OstrelSetThermalBaseParamRequestMessage", "16", "hold" },
    { "OstrelSetThermalBadPointRequestMessage", "16", "hold" },
    { "OstrelResetThermalBadPointRequestMessage", "16", "hold" },
    { "OstrelSetDiskParamRequestMessage", "16", "hold" },
    { "OstrelFormatDiskRequestMessage", "16", "hold" },
    { "OstrelInstallDiskRequestMessage", "16", "hold" },
    { "OstrelUninstallDiskRequestMessage", "16", "hold" },
    { "OstrelModifyDeviceNameRequestMessage", "16", "hold" },
    { "OstrelModifyChannelNameRequestMessage", "16", "hold" },
    { "OstrelGetDeviceBaseParamRequestMessage", "16,20", "live" },
    { "OstrelModifyPersonGroupsRequestMessage", "22", "face:4" },
    { "OstrelGetInvadeAbilityRequestMessage", "16", "live" },
    { "OstrelGetPerimeterParamRequestMessage", "16", "live" },
    { "OstrelSetPerimeterParamRequestMessage", "16", "hold" },
    { "OstrelGetTripwireAbilityRequestMessage", "16", "live" },
    { "OstrelGetTripWireParamRequestMessage", "16", "live" },
    { "OstrelSetTripWireParamRequestMessage", "16", "hold" },
    { "OstrelGetMultiTripwireAbilityRequestMessage", "16", "live" },
    { "OstrelGetMultiTripWireParamRequestMessage", "16", "live" },
    { "OstrelSetMultiTripWireParamRequestMessage", "16", "hold" },
    { "OstrelGetLoiterAbilityRequestMessage", "16", "live" },
    { "OstrelGetLoiterParamRequestMessage", "16", "live" },
    { "OstrelSetLoiterParamRequestMessage", "16", "hold" },
    { "OstrelGetMultiLoiterAbilityRequestMessage", "16", "live" },
    { "OstrelGetMultiLoiterParamRequestMessage", "16", "live" },
    { "OstrelSetMultiLoiterParamRequestMessage", "16", "hold" },
    { "OstrelGetObjLeftAbilityRequestMessage", "16", "live" },
    { "OstrelGetObjLeftParamRequestMessage", "16", "live" },
    { "OstrelSetObjLeftParamRequestMessage", "16", "hold" },
    { "OstrelGetObjMovedAbilityRequestMessage", "16", "live" },
    { "OstrelGetObjMovedParamRequestMessage", "16", "live" },
    { "OstrelSetObjMovedParamRequestMessage", "16", "hold" },
    { "OstrelGetSignalBadAbilityRequestMessage", "16", "live" },
    { "OstrelGetSignalBadParamRequestMessage", "16", "live" },
    { "OstrelSetSignalBadParamRequestMessage", "16", "hold" },
    { "OstrelGetIntelligenceLibInfoRequestMessage", "16", "live" },
    { "OstrelPTZCtrlRequestMessage", "", "ptz" },
    { "OstrelPTZAbilityRequestMessage", "", "ptz" },
    { "OstrelGetPTZPresetRequestMessage", "", "ptz" },
    { "OstrelAddPTZPresetRequestMessage", "", "ptz" },
    { "OstrelDelPTZPresetRequestMessage", "", "ptz" },
    { "OstrelGetPTZTourRequestMessage", "", "ptz" },
    { "OstrelAddPTZTourRequestMessage", "", "ptz" },
    { "OstrelDelPTZTourRequestMessage", "", "ptz" },
    { "OstrelGetThermalAbilityRequestMessage", "", "live" },
    { "OstrelGetThermalAreaInfoRequestMessage", "", "live" },
    { "OstrelGetThermalAreaTemperatureRequestMessage", "", "live" },
    { "OstrelGetThermalPointTemperatureRequestMessage", "", "live" },
    { "OstrelSetThermalAreaInfoRequestMessage", "16", "hold" },
    { "OstrelGetThermalHistoryAreaTemperatureRequestMessage", "21", "live" },
    { "OstrelGetThermalSnapRequestMessage", "21", "live" },
    { "OstrelAddThermalStrategyRequestMessage", "21+16", "hold" },
    { "OstrelSetThermalStrategyRequestMessage", "21+16", "hold" },
    { "OstrelGetThermalStrategyRequestMessage", "21", "live" },
    { "OstrelAddLayoutRequestMessage", "", "hold" },
    { "OstrelModifyLayoutRequestMessage", "", "hold" },
    { "OstrelDelLayoutRequestMessage", "", "" },
    { "OstrelGetLayoutRequestMessage", "", "userread" },
    { "OstrelGetMapRequestMessage", "", "" },
    { "OstrelAddMapRequestMessage", "7!", "" },
    { "OstrelModifyMapRequestMessage", "7!", "" },
    { "OstrelDelMapRequestMessage", "7!", "" },
    { "OstrelGetServerParamRequestMessage", "5,17", "" },
    { "OstrelModifyServerParamRequestMessage", "5,17", "" },
    { "OstrelGetServerPayloadRequestMessage", "5,17", "" },
    { "OstrelDeleteServerRequestMessage", "5,17", "" },
    { "OstrelBackupDatabaseRequestMessage", "5,17", "" },
    { "OstrelRestoreBackupDatabaseRequestMessage", "5,17", "file" },
    { "OstrelGetMDURelayInfoRequestMessage", "5,17", "" },
    { "OstrelGetCMUOnlineDevicesRequestMessage", "5,17", "" },
    { "OstrelGetCMUOnlineUsersRequestMessage", "5,17", "" },
    { "OstrelGetYXASnapInfoRequestMessage", "5,17", "" },
    { "OstrelGetAlarmMessageRequestMessage", "8,11,18", "" },
    { "OstrelSetAlarmMessageRequestMessage", "8,11,18+103", "alarm" },
    { "OstrelGetCompareAlarmRequestMessage", "8,11,19", "" },
    { "OstrelGetTargetCompareAlarmRequestMessage", "8,11,18", "" },
    { "OstrelGetOverTemperatureAlarmRequestMessage", "8,11,18", "" },
    { "OstrelSetOverTemperatureAlarmRequestMessage", "8,11,18+103", "hotalarm" },
    { "OstrelGetOverTemperatureReasonRequestMessage", "", "" },
    { "OstrelAddOverTemperatureReasonRequestMessage", "8,11,18", "" },
    { "OstrelDeleteOverTemperatureReasonRequestMessage", "8,11,18", "" },
    { "OstrelGetSnapCompareResultRequestMessage", "8,11,19", "live" },
    { "OstrelGetFaceCompareParamRequestMessage", "", "" },
    { "OstrelAddFaceCompareParamRequestMessage", "20,22", "hold" },
    { "OstrelSetFaceCompareParamRequestMessage", "20,22", "hold" },
    { "OstrelDelFaceCompareParamRequestMessage", "20,22", "hold" },
    { "OstrelAddMailStrategyRequestMessage", "20", "" },
    { "OstrelSetMailStrategyRequestMessage", "20", "" },
    { "OstrelDelMailStrategyRequestMessage", "20", "" },
    { "OstrelGetMailStrategyRequestMessage", "20", "" },
    { "OstrelTestMailConnectivityRequestMessage", "20", "" },
    { "OstrelGetTemperatureParamRequestMessage", "", "" },
    { "OstrelSetTemperatureParamRequestMessage", "20", "" },
    { "OstrelSearchSnapFaceRequestMessage", "", "live" },
    { "OstrelStopSearchSnapFaceRequestMessage", "", "" },
    { "OstrelGetSnapInfoRequestMessage", "", "live" },
    { "OstrelGetDetailImageInfoRequestMessage", "", "image" },
    { "OstrelGetAlarmStatisticsOfDeviceRequestMessage", "12", "hold" },
    { "OstrelGetAlarmStatisticsOfDevicesRequestMessage", "12", "" },
    { "OstrelGetAlarmStatisticsOfOrgaRequestMessage", "12", "" },
    { "OstrelGetAlarmStatisticsOfOrgasRequestMessage", "12", "" },
    { "OstrelGetOnlineStatisticsOfDeviceRequestMessage", "12", "hold" },
    { "OstrelGetOnlineStatisticsOfDevicesRequestMessage", "12", "" },
    { "OstrelGetOnlineStatisticsOfOrgaRequestMessage", "12", "" },
    { "OstrelGetOnlineStatisticsOfOrgasRequestMessage", "12", "" },
    { "OstrelGetSnapSamplesRequestMessage", "", "" },
    { "OstrelGetSnapStatisticsRequestMessage", "", "" },
    { "OstrelGetSnapDetailSamplesRequestMessage", "12", "hold" },
    { "OstrelGetSnapDetailSamplesOfOrgaRequestMessage", "12", "" },
    { "OstrelGetSnapDetailSamplesOfOrgasRequestMessage", "12", "" },
    { "OstrelGetTemperatureStatisticsOfGroupRequestMessage", "12", "face:8" },
    { "OstrelGetTemperatureStatisticsOfGroupsRequestMessage", "12", "face:8" },
    { "OstrelGetTemperatureStatisticsOfPersonRequestMessage", "12", "person:8" },
    { "OstrelGetTemperatureStatisticsOfPersonsRequestMessage", "12", "face:8" },
    { "OstrelGetTempStatisticsDistributionOfGroupsRequestMessage", "12", "face:8" },
    { "OstrelGetPersonGroupRequestMessage", "", "userread" },
    { "OstrelGetArchiveGroupRequestMessage", "", "userread" },
    { "OstrelAddPersonGroupRequestMessage", "13", "face:1" },
    { "OstrelModifyPersonGroupRequestMessage", "13", "face:4" },
    { "OstrelDelPersonGroupRequestMessage", "13", "face:2" },
    { "OstrelAddArchiveGroupRequestMessage", "13", "plate:1" },
    { "OstrelModifyArchiveGroupRequestMessage", "13", "plate:4" },
    { "OstrelDelArchiveGroupRequestMessage", "13", "plate:2" },
    { "OstrelGetPersonRequestMessage", "", "" },
    { "OstrelAddPersonRequestMessage", "13", "face:1" },
    { "OstrelAddPersonsRequestMessage", "13", "usedfile" },
    { "OstrelModifyPersonRequestMessage", "13", "person:4" },
    { "OstrelDelPersonRequestMessage", "13", "person:2" },
    { "OstrelDelUploadRequestMessage", "13,15", "" },
    { "OstrelGetArchiveRequestMessage", "13", "" },
    { "OstrelAddArchiveRequestMessage", "13", "plate:1" },
    { "OstrelModifyArchiveRequestMessage", "13", "platerec:4" },
    { "OstrelDelArchiveRequestMessage", "13", "platerec:2" },
    { "OstrelGetPersonTypeRequestMessage", "", "" },
    { "OstrelAddPersonTypeRequestMessage", "13", "" },
    { "OstrelDeletePersonTypeRequestMessage", "13", "" },
    { "OstrelGetTemporaryGroupConfigRequestMessage", "13", "temp:8" },
    { "OstrelSetTemporaryGroupConfigRequestMessage", "13", "temp:4" },
    { "OstrelGetTemporaryGroupInfoRequestMessage", "13", "temp:8" },
    { "OstrelSetTemporaryGroupInfoRequestMessage", "13", "temp:4" },
    { "OstrelAddHealthArchiveRequestMessage", "24", "" },
    { "OstrelGetOvertempDiagnosisRequestMessage", "24", "" },
    { "OstrelGetPersonTempRequestMessage", "24", "" },
    { "OstrelGetHealthArchiveRequestMessage", "24", "" },
    { "OstrelGetAttendanceStrategyRequestMessage", "22", "" },
    { "OstrelSetAttendanceStrategyRequestMessage", "22", "" },
    { "OstrelGetAttendanceDetailRequestMessage", "22", "" },
    { "OstrelGetAttendanceStatisticRequestMessage", "22", "" },
};

QByteArray seed()
{
    QFile file(QStringLiteral(CORVANE_SOURCE_DIR "/demoplatform/fixture/default-fixture.json"));
    file.open(QIODevice::ReadOnly);
    QJsonObject fixture = QJsonDocument::fromJson(file.readAll()).object();
    QJsonArray roles = fixture.value("roles").toArray();
    QJsonArray allMenus;
    for (const QJsonValue &menu : fixture.value("menuPrivileges").toArray())
        allMenus.append(menu.toObject().value("id"));
    roles.append(QJsonObject { { "id", 4 }, { "name", "Fitters" }, { "menus", allMenus },
        { "channels",
            QJsonObject {
                { "privileges", QJsonArray { 1, 2, 3, 4, 5 } }, { "deviceIds", QJsonArray { 2, 4 } } } } });
    roles.append(QJsonObject { { "id", 5 }, { "name", "Keepers" }, { "menus", QJsonArray { 1, 10 } },
        { "channels", QJsonObject { { "privileges", QJsonArray() }, { "deviceIds", QJsonArray() } } } });
    fixture.insert("roles", roles);
    QJsonArray users = fixture.value("users").toArray();
    users.append(QJsonObject { { "id", kFitter }, { "name", "fitter" }, { "password", "fitter123" },
        { "roleId", 4 }, { "locked", false } });
    users.append(QJsonObject { { "id", kKeeper }, { "name", "keeper" }, { "password", "keeper123" },
        { "roleId", 5 }, { "locked", false } });
    fixture.insert("users", users);
    return QJsonDocument(fixture).toJson();
}

// A channel as a request names it: by uid, by id and by its device.
struct Channel {
    QString uid;
    int id = 0;
    int deviceId = 0;
    QString deviceUid;
    QSet<int> privileges;
};

// What a sender holds, as his client reads it.
struct Sender {
    int id = 0;
    int roleId = 0;
    QSet<int> menus;
    QVector<Channel> channels;
    QMap<int, QMap<int, int>> masks; // library kind -> library id -> mask
    QString organizationCode; // the code his role's organization and those below it start with
};

// The value a case names, or none when the sender has no such target.
struct Named {
    bool isSet = false;
    QJsonValue value;
    Channel channel;
    int library = 0; // a person's or plate's library
};

// A class that reads, which a sender holding its functions and target is
// answered.
bool isRead(const QString &className)
{
    return className.startsWith(QLatin1String("OstrelGet")) || className.contains(QLatin1String("Search"))
        || className.contains(QLatin1String("Query"));
}

// Reads of a function no sender but the administrator holds a camera
// with: face detection and thermal measuring.
const QSet<QString> kAdministratorOnlyReads { "OstrelGetFaceDetectParamsRequestMessage",
    "OstrelGetThermalPointTemperatureRequestMessage", "OstrelGetThermalStrategyRequestMessage" };

// The channel right a target kind needs: 0 any held channel, -1 not a
// channel's target.
int channelRight(const QString &kind)
{
    return kind == "live" ? 1 : kind == "record" ? 2 : kind == "ptz" ? 3 : kind == "hold" ? 0 : -1;
}

bool holdsMenus(const Sender &sender, QString menus)
{
    // "!": the platform's first user alone, whatever else he holds.
    if (menus.endsWith(QLatin1Char('!'))) {
        menus.chop(1);
        if (sender.id != kAdmin)
            return false;
    }
    const QStringList parts = menus.split(QLatin1Char('+'));
    bool holdsOne = parts.first().isEmpty();
    for (const QString &menu : parts.first().split(QLatin1Char(','), Qt::SkipEmptyParts))
        holdsOne = holdsOne || sender.menus.contains(menu.toInt());
    return holdsOne && (parts.size() < 2 || sender.menus.contains(parts.at(1).toInt()));
}

// Sets the value a field path reaches: "a.b" members, "a[]" a list of one
// element, "a{}" a map of one key.
void setAt(QJsonObject &object, const QStringList &segments, const QJsonValue &value)
{
    const QString &segment = segments.first();
    const QStringList rest = segments.mid(1);
    if (segment.endsWith(QLatin1String("[]"))) {
        const QString name = segment.chopped(2);
        if (rest.isEmpty()) {
            object.insert(name, QJsonArray { value });
        } else {
            QJsonObject element = object.value(name).toArray().first().toObject();
            setAt(element, rest, value);
            object.insert(name, QJsonArray { element });
        }
    } else if (segment.endsWith(QLatin1String("{}"))) {
        const QString key = value.isDouble() ? QString::number(value.toInt()) : value.toString();
        object.insert(segment.chopped(2), QJsonObject { { key, QJsonArray { 1 } } });
    } else if (rest.isEmpty()) {
        object.insert(segment, value);
    } else {
        QJsonObject inner = object.value(segment).toObject();
        setAt(inner, rest, value);
        object.insert(segment, inner);
    }
}

// The row field an expected row's kind of target is named in.
Target targetOfKind(const QString &kind)
{
    static const QHash<QString, Target> targets { { "face", Target::FaceLibrary },
        { "plate", Target::PlateLibrary }, { "temp", Target::TemporaryLibrary }, { "person", Target::Person },
        { "platerec", Target::Plate }, { "alarm", Target::Alarm },
        { "hotalarm", Target::OverTemperatureAlarm }, { "user", Target::User },
        { "userread", Target::UserRead }, { "role", Target::Role }, { "roleread", Target::RoleRead },
        { "self", Target::Self }, { "file", Target::File }, { "image", Target::File },
        { "usedfile", Target::UsedFile } };
    return targets.value(kind.section(QLatin1Char(':'), 0, 0), Target::Orga);
}

bool isDeviceTarget(Target target)
{
    return target == Target::Uid || target == Target::DeviceId || target == Target::ChannelId;
}

// Names a channel in every device field a request has: uids, ids, lists,
// the records one level down, and the row's own device fields.
void aimAtChannel(QJsonObject &fields, const Channel &channel, const AccessRow &row)
{
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const QString key = it.key();
        if (key == "channel_uid")
            it.value() = channel.uid;
        else if (key == "uid" || key == "device_uid")
            it.value() = channel.deviceUid;
        else if (key == "device_id" || key == "deviceId")
            it.value() = channel.deviceId;
        else if (key == "channel_id")
            it.value() = channel.id;
        else if (key == "channel_uids" && it.value().isArray())
            it.value() = QJsonArray { channel.uid };
        else if (key == "device_uids")
            it.value() = QJsonArray { channel.deviceUid };
        else if (it.value().isObject()) {
            QJsonObject inner = it.value().toObject();
            for (const char *name : { "channel_uid", "device_uid" }) {
                if (inner.contains(name))
                    inner.insert(name, qstrcmp(name, "channel_uid") == 0 ? channel.uid : channel.deviceUid);
            }
            it.value() = inner;
        }
    }
    for (const NamedField &field : row.fields) {
        if (!isDeviceTarget(field.target))
            continue;
        const QJsonValue value = field.target == Target::Uid ? QJsonValue(channel.uid)
            : field.target == Target::DeviceId              ? QJsonValue(channel.deviceId)
                                                             : QJsonValue(channel.id);
        setAt(fields, field.path.split(QLatin1Char('.')), value);
    }
}

// Names a case's target in the fields of a request of the row.
void aimAt(QJsonObject &fields, const Named &named, const AccessRow &row, const QString &target)
{
    if (!named.channel.uid.isEmpty()) {
        aimAtChannel(fields, named.channel, row);
        return;
    }
    if (!named.isSet)
        return;
    // Every field of the row that names what the expected row names.
    for (const NamedField &field : row.fields) {
        if (field.path.isEmpty())
            continue;
        if (field.target == targetOfKind(target))
            setAt(fields, field.path.split(QLatin1Char('.')), named.value);
        // A person or plate stays in the library it is in.
        else if (named.library != 0 && (field.target == Target::FaceLibrary || field.target == Target::PlateLibrary))
            setAt(fields, field.path.split(QLatin1Char('.')), named.library);
    }
}

} // namespace

class TestPrivilegeMatrix : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyClassHasARow();
    void classWithoutRowIsRefused();
    void walk_data();
    void walk();
    void answersNameOnlyWhatTheSenderHolds_data();
    void answersNameOnlyWhatTheSenderHolds();

private:
    // The code of a request of className with fields over its defaults.
    int send(const QString &className, int userId, const QJsonObject &fields, QJsonObject *answer = nullptr);
    Sender readSender(int userId);
    // The target a case names for a sender (held or not) of an expected row's
    // kind. Every request is taken back, so a sender's target of a kind is the
    // same for every row that names it: found once.
    Named targetOf(const Sender &sender, const QString &kind, bool isHeld);
    Named findTarget(const Sender &sender, const QString &kind, bool isHeld);
    QVector<int> membersOf(const char *listClass, const char *groupsField, const char *listField, int libraryId);

    QTemporaryDir m_dir;
    std::unique_ptr<PlatformEngine> m_engine;
    QMap<int, Sender> m_senders;
    QVector<Channel> m_allChannels;
    QHash<QString, Named> m_targets;
    QSet<QString> m_handled;
    QHash<int, UserRow> m_users;
};

void TestPrivilegeMatrix::initTestCase()
{
    QFile seedFile(m_dir.filePath("seed.json"));
    QVERIFY(seedFile.open(QIODevice::WriteOnly));
    seedFile.write(seed());
    seedFile.close();
    PlatformOptions options;
    options.dataDir = m_dir.filePath("platform");
    options.seedFile = seedFile.fileName();
    options.hasControlSocket = false;
    m_engine = std::make_unique<PlatformEngine>();
    QString why;
    QVERIFY2(m_engine->start(options, &why), qPrintable(why));
    const QStringList handled = m_engine->router().handledClasses();
    m_handled = QSet<QString>(handled.cbegin(), handled.cend());
    QSqlQuery profile(m_engine->store().database());
    QVERIFY(profile.exec(QStringLiteral("INSERT OR REPLACE INTO users_role_profiles(role_id, group_id, note) "
                                        "VALUES(4, %1, '')")
                             .arg(kFitterOrganization)));
    for (int id : kSenders)
        m_senders.insert(id, readSender(id));
    m_allChannels = m_senders.value(kAdmin).channels;
    QVERIFY(m_allChannels.size() > 20);
    QVERIFY(m_senders.value(kKeeper).menus == (QSet<int> { 1, 10 }));
    QVERIFY(m_senders.value(kKeeper).channels.isEmpty());
}

void TestPrivilegeMatrix::cleanupTestCase()
{
    m_engine->stop();
    m_engine.reset();
}

int TestPrivilegeMatrix::send(const QString &className, int userId, const QJsonObject &fields, QJsonObject *answer)
{
    ostrel::WireError error;
    std::unique_ptr<OstrelMessage> message
        = ostrel::fromJson(QJsonObject { { "c", className }, { "f", QJsonObject() } }, &error);
    if (!message)
        return INT_MIN;
    if (!fillMessage(*message, fields)) {
        // A list of device uid records rather than of uids.
        QJsonObject records = fields;
        QJsonArray uids;
        for (const QJsonValue &uid : fields.value("device_uids").toArray())
            uids.append(QJsonObject { { "device_uid", uid } });
        records.insert("device_uids", uids);
        if (!fillMessage(*message, records))
            return INT_MIN;
    }
    RequestRouter &router = m_engine->router();
    const RoutedRequest request = router.decode(QCborValue(ostrel::encodeMessage(*message)));
    if (!m_users.contains(userId))
        m_engine->store().user(userId, m_users[userId]);
    const UserRow &user = m_users[userId];
    RequestContext context { 1, userId, user.name, QStringLiteral("platform"), SessionKind::Client };
    int code = 0;
    if (!m_handled.contains(className))
        return router.checkServed(className, message.get(), context, nullptr);
    // Whatever a request changes is taken back: each case starts from the
    // same platform (a handler's own transaction then fails, which answers
    // some other code than a refusal).
    QSqlQuery(m_engine->store().database()).exec(QStringLiteral("BEGIN"));
    const QCborValue item = router.answer(request, context, code);
    QSqlQuery(m_engine->store().database()).exec(QStringLiteral("ROLLBACK"));
    m_engine->store().forgetRoleCounts();
    if (answer) {
        std::unique_ptr<OstrelMessage> decoded = ostrel::decodeMessage(item.toByteArray(), &error);
        *answer = decoded ? messageFields(*decoded) : QJsonObject();
    }
    return code;
}

Sender TestPrivilegeMatrix::readSender(int userId)
{
    Sender sender;
    sender.id = userId;
    UserRow user;
    m_engine->store().user(userId, user);
    sender.roleId = user.roleId;
    QJsonObject answer;
    send("OstrelGetUserRequestMessage", userId, {}, &answer);
    for (const QJsonValue &list : answer.value("menu_privileges").toObject())
        for (const QJsonValue &menu : list.toArray())
            sender.menus.insert(menu.toObject().value("id").toInt());
    send("OstrelGetUserChannelRequestMessage", userId, { { "page_num", 1 }, { "page_size", 1000 } }, &answer);
    const QJsonObject set = answer.value("device_channel_privilege").toObject();
    QHash<int, QString> deviceUids;
    for (const QJsonValue &device : set.value("devices").toArray())
        deviceUids.insert(device.toObject().value("id").toInt(), device.toObject().value("device_uid").toString());
    const QJsonObject privileges = set.value("channel_privileges").toObject();
    const QJsonObject channels = set.value("channels").toObject();
    for (auto it = channels.begin(); it != channels.end(); ++it) {
        for (const QJsonValue &value : it.value().toArray()) {
            const QJsonObject c = value.toObject();
            Channel channel { c.value("channel_uid").toString(), c.value("id").toInt(), it.key().toInt(),
                deviceUids.value(it.key().toInt()), {} };
            for (const QJsonValue &p : privileges.value(QString::number(channel.id)).toArray())
                channel.privileges.insert(p.toObject().value("id").toInt());
            sender.channels.append(channel);
        }
    }
    send("OstrelGetPersonGroupRequestMessage", userId, {}, &answer);
    for (const QJsonValue &group : answer.value("person_groups").toArray())
        sender.masks[1].insert(group.toObject().value("id").toInt(),
            group.toObject().value("person_group_privilege").toInt());
    for (int kind : { 2, 3 }) {
        send("OstrelGetArchiveGroupRequestMessage", userId, { { "group_kind", kind } }, &answer);
        for (const QJsonValue &group : answer.value("archive_groups").toArray())
            sender.masks[kind].insert(group.toObject().value("id").toInt(),
                group.toObject().value("archive_group_privilege").toInt());
    }
    QSqlQuery scope(m_engine->store().database());
    scope.prepare(QStringLiteral("SELECT code FROM orgas WHERE id = COALESCE((SELECT group_id FROM "
                                 "users_role_profiles WHERE role_id = ?), 1)"));
    scope.addBindValue(sender.roleId);
    if (scope.exec() && scope.next() && sender.roleId != 1)
        sender.organizationCode = scope.value(0).toString();
    return sender;
}

QVector<int> TestPrivilegeMatrix::membersOf(
    const char *listClass, const char *groupsField, const char *listField, int libraryId)
{
    QJsonObject answer;
    send(QLatin1String(listClass), kAdmin,
        { { QLatin1String(groupsField), QJsonArray { libraryId } }, { "page_num", 1 }, { "page_size", 5 } },
        &answer);
    QVector<int> ids;
    for (const QJsonValue &member : answer.value(QLatin1String(listField)).toArray()) {
        const QJsonObject record = member.toObject();
        const int group = record.contains("person_group_id") ? record.value("person_group_id").toInt()
                                                             : record.value("archive_group_id").toInt();
        if (group == libraryId)
            ids.append(record.value("id").toInt());
    }
    return ids;
}

Named TestPrivilegeMatrix::targetOf(const Sender &sender, const QString &kind, bool isHeld)
{
    const QString key = QStringLiteral("%1/%2/%3").arg(sender.id).arg(kind).arg(isHeld);
    const auto found = m_targets.constFind(key);
    if (found != m_targets.cend())
        return found.value();
    const Named named = findTarget(sender, kind, isHeld);
    m_targets.insert(key, named);
    return named;
}

Named TestPrivilegeMatrix::findTarget(const Sender &sender, const QString &kind, bool isHeld)
{
    Named named;
    const auto set = [&named](const QJsonValue &value) {
        named.isSet = true;
        named.value = value;
    };
    const bool isAdmin = sender.roleId == 1;
    const int right = channelRight(kind);
    if (right >= 0) {
        QSet<int> heldDevices;
        for (const Channel &c : sender.channels)
            heldDevices.insert(c.deviceId);
        if (isHeld) {
            for (const Channel &c : sender.channels) {
                if (right == 0 || c.privileges.contains(right)) {
                    named.isSet = true;
                    named.channel = c;
                    return named;
                }
            }
        } else {
            for (const Channel &c : m_allChannels) {
                if (!heldDevices.contains(c.deviceId)) {
                    named.isSet = true;
                    named.channel = c;
                    return named;
                }
            }
        }
        return named;
    }
    const QStringList parts = kind.split(QLatin1Char(':'));
    const int bits = parts.value(1).toInt();
    if (parts.first() == "face" || parts.first() == "plate" || parts.first() == "temp" || parts.first() == "person"
        || parts.first() == "platerec") {
        const int libraryKind = parts.first() == "face" || parts.first() == "person" ? 1
            : parts.first() == "temp"                                               ? 3
                                                                                     : 2;
        const QMap<int, int> all = m_senders.value(kAdmin).masks.value(libraryKind);
        const QMap<int, int> own = sender.masks.value(libraryKind);
        for (auto it = all.begin(); it != all.end(); ++it) {
            const bool holds = (own.value(it.key()) & bits) == bits;
            if (holds != isHeld)
                continue;
            if (parts.first() == "person" || parts.first() == "platerec") {
                const QVector<int> members = parts.first() == "person"
                    ? membersOf("OstrelGetPersonRequestMessage", "person_group_ids", "persons", it.key())
                    : membersOf("OstrelGetArchiveRequestMessage", "archive_group_ids", "archives", it.key());
                if (members.isEmpty())
                    continue;
                set(members.first());
                named.library = it.key();
            } else {
                set(it.key());
            }
            return named;
        }
        return named;
    }
    if (kind == "user" || kind == "userread" || kind == "self") {
        if (isHeld)
            set(sender.id);
        else if (!isAdmin || kind == "self")
            set(sender.id == kAdmin ? 2 : kAdmin);
        return named;
    }
    if (kind == "role" || kind == "roleread") {
        // The administrators' role keeps what it holds: the administrator
        // changes the guests' instead.
        if (isHeld)
            set(isAdmin ? 3 : sender.roleId);
        else if (!isAdmin)
            set(1);
        return named;
    }
    if (kind == "file") {
        // A file of a folder the sender may read, or of one only the
        // administrators read (a folder without a rule).
        const bool movesBackups
            = sender.menus.contains(104) && (sender.menus.contains(5) || sender.menus.contains(17));
        if (isHeld && movesBackups)
            set("OstrelDatabase/backup.zip");
        else if (isHeld && (sender.menus.contains(13) || sender.menus.contains(15)))
            set("register/picture.jpg");
        else if (isHeld && sender.menus.contains(7))
            set("map/picture.png");
        else if (!isHeld && !isAdmin)
            set("misc/picture.jpg");
        return named;
    }
    if (kind == "usedfile") {
        // A registration picture the sender uploaded, or one another user
        // did (the administrator may use every file).
        const QString name
            = QStringLiteral("register/matrix/%1-%2.jpg").arg(sender.id).arg(isHeld ? "own" : "other");
        FileUploads(m_engine->store())
            .record(QStringLiteral("platform"), name, isHeld ? sender.id : kKeeper + 100);
        if (isHeld || !isAdmin)
            set(name);
        return named;
    }
    if (kind == "image") {
        // A face snapshot of a channel the sender holds, or of one he does not.
        QJsonObject answer;
        send("OstrelSearchSnapFaceRequestMessage", kAdmin, { { "page_num", 1 }, { "page_size", 1000 } }, &answer);
        for (const QJsonValue &snap : answer.value("snaps").toArray()) {
            const QString uid = snap.toObject().value("channel_uid").toString();
            bool holds = isAdmin;
            for (const Channel &c : sender.channels)
                holds = holds || c.uid == uid;
            if (holds == isHeld) {
                set(snap.toObject().value("image_url"));
                return named;
            }
        }
        return named;
    }
    if (kind == "orga") {
        // One below his own organization, or one outside it.
        QSqlQuery orgas(m_engine->store().database());
        orgas.exec(QStringLiteral("SELECT id, code FROM orgas ORDER BY length(code) DESC, id"));
        while (orgas.next()) {
            if (orgas.value(1).toString().startsWith(sender.organizationCode) == isHeld) {
                set(orgas.value(0).toInt());
                return named;
            }
        }
        return named;
    }
    if (kind == "alarm" || kind == "hotalarm") {
        QJsonObject answer;
        if (kind == "alarm")
            send("OstrelGetAlarmMessageRequestMessage", kAdmin, { { "page_num", 1 }, { "page_size", 1000 } }, &answer);
        else
            send("OstrelGetOverTemperatureAlarmRequestMessage", kAdmin, { { "page_num", 1 }, { "page_size", 1000 } },
                &answer);
        for (const QJsonValue &row : answer.value(kind == "alarm" ? "alarms" : "alarms").toArray()) {
            const QJsonObject alarm = kind == "alarm" ? row.toObject() : row.toObject().value("alarm").toObject();
            const QString uid = alarm.value("uid").toString();
            bool holds = isAdmin;
            for (const Channel &c : sender.channels)
                holds = holds || c.uid == uid || c.deviceUid == uid;
            if (holds == isHeld && !uid.isEmpty()) {
                set(alarm.value("id").toInt());
                return named;
            }
        }
    }
    return named;
}

void TestPrivilegeMatrix::everyClassHasARow()
{
    // What the router serves and what the engine serves itself.
    QStringList served = m_engine->router().handledClasses();
    for (const QString &name : accessRows().keys()) {
        if (MediaStreams::handles(name) || name == QLatin1String("OstrelStartSearchRequestMessage"))
            served.append(name);
    }
    QStringList missing;
    for (const QString &name : served) {
        if (!accessRow(name))
            missing.append(name);
    }
    QStringList idle;
    for (const QString &name : accessRows().keys()) {
        if (!served.contains(name))
            idle.append(name);
    }
    QVERIFY2(missing.isEmpty(), qPrintable("classes without a row: " + missing.join(", ")));
    QVERIFY2(idle.isEmpty(), qPrintable("rows of no class served: " + idle.join(", ")));
    // And this test states every row.
    QSet<QString> stated;
    for (const ExpectedAccess &expected : kExpectedAccess)
        stated.insert(QLatin1String(expected.className));
    QStringList unstated;
    for (const QString &name : accessRows().keys()) {
        if (!stated.contains(name))
            unstated.append(name);
    }
    QVERIFY2(unstated.isEmpty(), qPrintable("rows this test does not state: " + unstated.join(", ")));
    QCOMPARE(stated.size(), accessRows().size());
}

void TestPrivilegeMatrix::classWithoutRowIsRefused()
{
    // A class given a handler but no row (here under a name of its own) is
    // refused before the handler runs, even for the administrator, and
    // journaled as such.
    const QString rowless = QStringLiteral("OstrelRowlessProbeRequestMessage");
    QVERIFY(!accessRow(rowless));
    bool hasRun = false;
    RequestRouter &router = m_engine->router();
    router.addHandler({ rowless, [&hasRun](const OstrelMessage &, OstrelResponseMessage &, const RequestContext &) {
                           hasRun = true;
                           return 0;
                       } });
    OstrelGetOstrelTypeRequestMessage message;
    RoutedRequest request = router.decode(QCborValue(ostrel::encodeMessage(message)));
    request.className = rowless;
    const RequestContext context { 1, kAdmin, QStringLiteral("admin"), QStringLiteral("platform"), SessionKind::Client };
    int code = 0;
    QJsonObject refusal;
    router.answer(request, context, code, &refusal);
    QCOMPARE(code, -6047);
    QVERIFY(!hasRun);
    QCOMPARE(refusal.value("reason").toString(), QStringLiteral("no access row"));
    QCOMPARE(refusal.value("class").toString(), rowless);
}

void TestPrivilegeMatrix::walk_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("menus");
    QTest::addColumn<QString>("target");
    for (const ExpectedAccess &expected : kExpectedAccess)
        QTest::newRow(expected.className) << QString::fromLatin1(expected.className)
                                          << QString::fromLatin1(expected.menus)
                                          << QString::fromLatin1(expected.target);
}

void TestPrivilegeMatrix::walk()
{
    QFETCH(QString, className);
    QFETCH(QString, menus);
    QFETCH(QString, target);
    const AccessRow *row = accessRow(className);
    QVERIFY(row);
    QStringList wrong;
    int cases = 0;
    for (int id : kSenders) {
        const Sender &sender = m_senders[id];
        for (const bool isHeld : { true, false }) {
            if (target.isEmpty() && !isHeld)
                continue;
            QJsonObject fields;
            Named named;
            if (!target.isEmpty() && target != "server") {
                named = targetOf(sender, target, isHeld);
                if (!named.isSet)
                    continue; // the sender has no such target
            }
            ostrel::WireError error;
            std::unique_ptr<OstrelMessage> message
                = ostrel::fromJson(QJsonObject { { "c", className }, { "f", QJsonObject() } }, &error);
            QVERIFY2(message, qPrintable(className));
            fields = messageFields(*message);
            aimAt(fields, named, *row, target);
            const int code = send(className, id, fields);
            QVERIFY2(code != INT_MIN, qPrintable(className + " cannot be built"));
            const bool isRefused = code == -6047;
            const bool shouldRefuse = target == "server" || !holdsMenus(sender, menus) || !isHeld;
            ++cases;
            if (isRefused != shouldRefuse)
                wrong << QStringLiteral("user %1 %2: %3 %4")
                             .arg(id)
                             .arg(isHeld ? "held" : "not held")
                             .arg(code)
                             .arg(QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact)).left(200));
        }
    }
    QVERIFY2(cases > 0, "no case could be sent");
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
}

void TestPrivilegeMatrix::answersNameOnlyWhatTheSenderHolds_data()
{
    walk_data();
}

// Every answer a sender gets, asked as broadly as the class allows (every
// list, no filter, the largest page), names no device or channel he does
// not hold, no person or plate of a library he may not query and no other
// user unless he manages users. A reading class some
// sender besides the administrator may use answers one of them at least,
// so the scan is not passed by refusals alone.
void TestPrivilegeMatrix::answersNameOnlyWhatTheSenderHolds()
{
    QFETCH(QString, className);
    QFETCH(QString, menus);
    QFETCH(QString, target);
    if (target == "server")
        QSKIP("not a client's class");
    const AccessRow *row = accessRow(className);
    QSet<QString> every;
    for (const Channel &c : m_allChannels)
        every << c.uid << c.deviceUid;
    QStringList leaks;
    QStringList codes;
    bool mayAnswer = false;
    int answered = 0;
    for (int id : kSenders) {
        const Sender &sender = m_senders[id];
        if (sender.roleId == 1 || !holdsMenus(sender, menus))
            continue;
        mayAnswer = mayAnswer
            || (isRead(className) && !kAdministratorOnlyReads.contains(className)
                && (target.isEmpty() || targetOf(sender, target, true).isSet));
        QSet<QString> held;
        for (const Channel &c : sender.channels)
            held << c.uid << c.deviceUid;
        ostrel::WireError error;
        std::unique_ptr<OstrelMessage> message
            = ostrel::fromJson(QJsonObject { { "c", className }, { "f", QJsonObject() } }, &error);
        const QJsonObject defaults = messageFields(*message);
        QJsonObject fields = defaults;
        const QJsonObject broad { { "page_num", 1 }, { "page_size", 1000 }, { "query_type", 1 },
            { "start_time", "2000-01-01 00:00:00" }, { "begin_time", "2000-01-01 00:00:00" },
            { "end_time", "2099-12-31 23:59:59" } };
        for (auto it = broad.begin(); it != broad.end(); ++it) {
            if (fields.contains(it.key()))
                fields.insert(it.key(), it.value());
        }
        // Where the broadest form is refused as a bad request.
        const QString monthAgo = QDate::currentDate().addDays(-30).toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
        if (className == "OstrelRecordQueryRequestMessage") {
            setAt(fields, { "record", "begin_time" }, "2000-01-01 00:00:00");
            setAt(fields, { "record", "end_time" }, "2099-12-31 23:59:59");
        } else if (className.startsWith(QLatin1String("OstrelGetAttendance"))) {
            fields.insert("begin_time", monthAgo);
        }
        // The target he holds; of a channel, each he holds with the right
        // until one answers (not every camera has every function).
        QVector<Named> candidates;
        if (channelRight(target) >= 0) {
            for (const Channel &c : sender.channels) {
                if (channelRight(target) == 0 || c.privileges.contains(channelRight(target))) {
                    Named named;
                    named.isSet = true;
                    named.channel = c;
                    candidates << named;
                }
            }
        } else {
            candidates << (target.isEmpty() ? Named() : targetOf(sender, target, true));
        }
        QJsonObject answer;
        int code = -1;
        for (const Named &named : candidates) {
            QJsonObject aimed = fields;
            aimAt(aimed, named, *row, target);
            // A server page's list names its server.
            for (const char *server : { "", "CMU-0001", "MDU-0001", "YXA-0001" }) {
                if (*server && (!target.isEmpty() || !defaults.contains("uid")))
                    break;
                if (*server)
                    aimed.insert("uid", server);
                if ((code = send(className, id, aimed, &answer)) == 0)
                    break;
            }
            if (code == 0)
                break;
        }
        codes << QStringLiteral("user %1: %2").arg(id).arg(code);
        if (code != 0)
            continue;
        ++answered;
        const auto leak = [&](const QString &what) { leaks << QStringLiteral("user %1: %2").arg(id).arg(what); };
        const auto holdsLibrary = [&](bool isFaceLibrary, int library, int bits) {
            for (int kind : isFaceLibrary ? QList<int> { 1 } : QList<int> { 2, 3 }) {
                if ((sender.masks.value(kind).value(library) & bits) != 0)
                    return true;
            }
            return false;
        };
        // Every text and key of the answer, with the list it is in.
        QVector<QPair<QString, QJsonValue>> pending { { QString(), answer } };
        while (!pending.isEmpty()) {
            const auto [list, value] = pending.takeLast();
            if (value.isObject()) {
                const QJsonObject object = value.toObject();
                for (auto it = object.begin(); it != object.end(); ++it) {
                    if (every.contains(it.key()) && !held.contains(it.key()))
                        leak(it.key());
                    pending.append({ it.value().isArray() ? it.key() : list, it.value() });
                }
                // Members are listed of the libraries he may query (health
                // archives follow the health function instead). The
                // libraries themselves are listed to all, with the mask.
                const int recordId = object.value("id").toInt();
                if (menus != "24" && list == "persons"
                    && !holdsLibrary(true, object.value("person_group_id").toInt(), 8))
                    leak(QStringLiteral("person %1").arg(recordId));
                if (list == "archives" && !holdsLibrary(false, object.value("archive_group_id").toInt(), 8))
                    leak(QStringLiteral("plate %1").arg(recordId));
                if (list == "users" && recordId != id && !sender.menus.contains(10))
                    leak(QStringLiteral("user record %1").arg(recordId));
            } else if (value.isArray()) {
                for (const QJsonValue &element : value.toArray())
                    pending.append({ list, element });
            } else if (value.isString() && every.contains(value.toString()) && !held.contains(value.toString())) {
                leak(value.toString());
            }
        }
    }
    QVERIFY2(!mayAnswer || answered > 0, qPrintable("no sender was answered: " + codes.join(", ")));
    leaks.removeDuplicates();
    QVERIFY2(leaks.isEmpty(), qPrintable(leaks.mid(0, 12).join("; ")));
}

CORVANE_TEST_GUILESS_MAIN(TestPrivilegeMatrix)
#include "tst_privilegematrix.moc"
