// Every request class the platform answers, sent by four users: a guest
// without menus, a fitter (every function) about a device his role does not
// hold, the same fitter about a device it holds, and the administrator. The
// table says which of them are refused with -6047; a class the router
// answers without a row here, or a row the router does not know, fails.

#include "CorvaneTestMain.h"
#include "DeviceTarget.h"
#include "PlatformEngine.h"
#include "PlatformStore.h"
#include "RequestRouter.h"

#include "OstrelJson.h"
#include "OstrelMessage.h"
#include "OstrelWire.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

using namespace demo;

namespace {

// The administrator, the fixture's guest (here without menus) and a fitter
// holding every function and the devices 2 and 4 only.
constexpr int kAdmin = 1;
constexpr int kGuest = 3;
constexpr int kFitter = 5;

struct Target {
    int deviceId;
    QString deviceUid;
    int channelId;
    QString channelUid;
};

// What each user gets: R refused (-6047), A answered (any other code), in
// the order guest, fitter about a device he does not hold, fitter about a
// device he holds, administrator.
struct Row {
    const char *className;
    const char *outcome;
};

// Device-scoped classes: refused to the guest and for a device not held.
constexpr const char *kDevice = "RRAA";
// A menu the guest lacks, no device named.
constexpr const char *kMenu = "RAAA";
// Any logged-in user.
constexpr const char *kAnyone = "AAAA";
// Face and plate library changes: the menu and the user's library mask, which the
// fixture gives the administrator alone.
constexpr const char *kLibraryMask = "RRRA";
// E-map changes: the menu, and only the administrator (user id 1) edits.
constexpr const char *kMapEditor = "RRRA";
// The local upgrade account's own requests: no user's client may send them.
constexpr const char *kUpgradeAccount = "RRRR";

const Row kRows[] = {
    // The router's own answers.
    { "OstrelGetUserRequestMessage", kAnyone },
    { "OstrelGetOrgaRequestMessage", kAnyone },
    { "OstrelGetUserChannelRequestMessage", kAnyone },
    { "OstrelGetOstrelTypeRequestMessage", kAnyone },
    { "OstrelGetDomainServerRequestMessage", kAnyone },
    { "OstrelGetYXARequestMessage", kAnyone },
    { "OstrelGetMediaServerRequestMessage", kDevice },
    { "OstrelQueryRecordDateRequestMessage", kDevice },
    { "OstrelRecordQueryRequestMessage", kDevice },
    // The areas' modules.
    { "OstrelAddArchiveGroupRequestMessage", kLibraryMask },
    { "OstrelAddArchiveRequestMessage", kLibraryMask },
    { "OstrelAddDeviceRequestMessage", kMenu },
    { "OstrelAddFaceCompareParamRequestMessage", kMenu },
    { "OstrelAddHealthArchiveRequestMessage", kMenu },
    { "OstrelAddLayoutRequestMessage", kAnyone },
    { "OstrelAddMailStrategyRequestMessage", kMenu },
    { "OstrelAddMapRequestMessage", kMapEditor },
    { "OstrelAddOrgaRequestMessage", kMenu },
    { "OstrelAddOverTemperatureReasonRequestMessage", kMenu },
    { "OstrelAddPTZPresetRequestMessage", kDevice },
    { "OstrelAddPTZTourRequestMessage", kDevice },
    { "OstrelAddPersonGroupRequestMessage", kLibraryMask },
    { "OstrelAddPersonRequestMessage", kLibraryMask },
    { "OstrelAddPersonTypeRequestMessage", kMenu },
    { "OstrelAddPersonsRequestMessage", kMenu },
    { "OstrelAddRoleRequestMessage", kMenu },
    { "OstrelAddThermalStrategyRequestMessage", kDevice },
    { "OstrelAddUserLogRequestMessage", kAnyone },
    { "OstrelAddUserRequestMessage", kMenu },
    { "OstrelBackupDatabaseRequestMessage", kMenu },
    { "OstrelDelArchiveGroupRequestMessage", kMenu },
    { "OstrelDelArchiveRequestMessage", kMenu },
    { "OstrelDelDeviceRequestMessage", kMenu },
    { "OstrelDelFaceCompareParamRequestMessage", kMenu },
    { "OstrelDelLayoutRequestMessage", kAnyone },
    { "OstrelDelMailStrategyRequestMessage", kMenu },
    { "OstrelDelMapRequestMessage", kMapEditor },
    { "OstrelDelOrgaRequestMessage", kMenu },
    { "OstrelDelPTZPresetRequestMessage", kDevice },
    { "OstrelDelPTZTourRequestMessage", kDevice },
    { "OstrelDelPersonGroupRequestMessage", kMenu },
    { "OstrelDelPersonRequestMessage", kMenu },
    { "OstrelDelRoleRequestMessage", kMenu },
    { "OstrelDelUserRequestMessage", kMenu },
    { "OstrelDeleteOverTemperatureReasonRequestMessage", kMenu },
    { "OstrelDeletePersonTypeRequestMessage", kMenu },
    { "OstrelDeleteServerRequestMessage", kMenu },
    { "OstrelFormatDiskRequestMessage", kDevice },
    { "OstrelGetAlarmMessageRequestMessage", kMenu },
    { "OstrelGetAlarmStatisticsOfDeviceRequestMessage", kMenu },
    { "OstrelGetAlarmStatisticsOfDevicesRequestMessage", kMenu },
    { "OstrelGetAlarmStatisticsOfOrgaRequestMessage", kMenu },
    { "OstrelGetAlarmStatisticsOfOrgasRequestMessage", kMenu },
    { "OstrelGetArchiveGroupRequestMessage", kAnyone },
    { "OstrelGetArchiveRequestMessage", kMenu },
    { "OstrelGetAttendanceDetailRequestMessage", kMenu },
    { "OstrelGetAttendanceStatisticRequestMessage", kMenu },
    { "OstrelGetAttendanceStrategyRequestMessage", kMenu },
    { "OstrelGetAudioEncodeAbilityRequestMessage", kDevice },
    { "OstrelGetCMUOnlineDevicesRequestMessage", kMenu },
    { "OstrelGetCMUOnlineUsersRequestMessage", kMenu },
    { "OstrelGetCompareAlarmRequestMessage", kMenu },
    { "OstrelGetDetailImageInfoRequestMessage", kAnyone },
    { "OstrelGetDeviceBaseParamRequestMessage", kDevice },
    { "OstrelDetectDeviceUpdatePortRequestMessage", kDevice },
    { "OstrelGetDeviceEncodeAbilityRequestMessage", kDevice },
    { "OstrelGetDeviceInfoRequestMessage", kDevice },
    { "OstrelGetDeviceMTURequestMessage", kDevice },
    { "OstrelGetDeviceNetworkAbilityRequestMessage", kDevice },
    { "OstrelGetDeviceNetworkParamRequestMessage", kDevice },
    { "OstrelGetDDNSProviderRequestMessage", kDevice },
    { "OstrelGetDDNSRequestMessage", kDevice },
    { "OstrelGetDeviceRequestMessage", kAnyone },
    { "OstrelGetDiskParamRequestMessage", kDevice },
    { "OstrelGetDiskReportRequestMessage", kDevice },
    { "OstrelGetFaceCompareParamRequestMessage", kAnyone },
    { "OstrelGetHealthArchiveRequestMessage", kMenu },
    { "OstrelGetIntelligenceLibInfoRequestMessage", kDevice },
    { "OstrelGetInvadeAbilityRequestMessage", kDevice },
    { "OstrelGetLayoutRequestMessage", kAnyone },
    { "OstrelGetLoiterAbilityRequestMessage", kDevice },
    { "OstrelGetLoiterParamRequestMessage", kDevice },
    { "OstrelGetMDURelayInfoRequestMessage", kMenu },
    { "OstrelGetMailStrategyRequestMessage", kMenu },
    { "OstrelGetMapRequestMessage", kAnyone },
    { "OstrelGetMultiLoiterAbilityRequestMessage", kDevice },
    { "OstrelGetMultiLoiterParamRequestMessage", kDevice },
    { "OstrelGetMultiTripWireParamRequestMessage", kDevice },
    { "OstrelGetMultiTripwireAbilityRequestMessage", kDevice },
    { "OstrelGetOSDAbilityRequestMessage", kDevice },
    { "OstrelGetOSDRequestMessage", kDevice },
    { "OstrelGetObjLeftAbilityRequestMessage", kDevice },
    { "OstrelGetObjLeftParamRequestMessage", kDevice },
    { "OstrelGetObjMovedAbilityRequestMessage", kDevice },
    { "OstrelGetObjMovedParamRequestMessage", kDevice },
    { "OstrelGetOnlineStatisticsOfDeviceRequestMessage", kMenu },
    { "OstrelGetOnlineStatisticsOfDevicesRequestMessage", kMenu },
    { "OstrelGetOnlineStatisticsOfOrgaRequestMessage", kMenu },
    { "OstrelGetOnlineStatisticsOfOrgasRequestMessage", kMenu },
    { "OstrelGetOverTemperatureAlarmRequestMessage", kMenu },
    { "OstrelGetOverTemperatureReasonRequestMessage", kAnyone },
    { "OstrelGetOvertempDiagnosisRequestMessage", kMenu },
    { "OstrelGetPTZPresetRequestMessage", kDevice },
    { "OstrelGetPTZTourRequestMessage", kDevice },
    { "OstrelGetPerimeterParamRequestMessage", kDevice },
    { "OstrelGetPersonGroupRequestMessage", kAnyone },
    { "OstrelGetPersonRequestMessage", kAnyone },
    { "OstrelGetPersonTempRequestMessage", kMenu },
    { "OstrelGetPersonTypeRequestMessage", kAnyone },
    { "OstrelGetRecordPolicyRequestMessage", kDevice },
    { "OstrelGetRoleChannelRequestMessage", kMenu },
    { "OstrelGetRoleRequestMessage", kAnyone },
    { "OstrelGetSensorParamRequestMessage", kDevice },
    { "OstrelGetServerParamRequestMessage", kMenu },
    { "OstrelGetServerPayloadRequestMessage", kMenu },
    { "OstrelGetSignalBadAbilityRequestMessage", kDevice },
    { "OstrelGetSignalBadParamRequestMessage", kDevice },
    { "OstrelGetSnapCompareResultRequestMessage", kDevice },
    { "OstrelGetSnapDetailSamplesOfOrgaRequestMessage", kMenu },
    { "OstrelGetSnapDetailSamplesOfOrgasRequestMessage", kMenu },
    { "OstrelGetSnapDetailSamplesRequestMessage", kMenu },
    { "OstrelGetSnapInfoRequestMessage", kDevice },
    { "OstrelGetSnapSamplesRequestMessage", kAnyone },
    { "OstrelGetSnapStatisticsRequestMessage", kAnyone },
    { "OstrelGetTargetCompareAlarmRequestMessage", kMenu },
    { "OstrelGetTempStatisticsDistributionOfGroupsRequestMessage", kMenu },
    { "OstrelGetTemperatureParamRequestMessage", kAnyone },
    { "OstrelGetTemperatureStatisticsOfGroupRequestMessage", kMenu },
    { "OstrelGetTemperatureStatisticsOfGroupsRequestMessage", kMenu },
    { "OstrelGetTemperatureStatisticsOfPersonRequestMessage", kMenu },
    { "OstrelGetTemperatureStatisticsOfPersonsRequestMessage", kMenu },
    { "OstrelGetTemporaryGroupConfigRequestMessage", kAnyone },
    { "OstrelGetTemporaryGroupInfoRequestMessage", kAnyone },
    { "OstrelGetThermalAbilityRequestMessage", kDevice },
    { "OstrelGetThermalBaseParamRequestMessage", kDevice },
    { "OstrelGetThermalAreaInfoRequestMessage", kDevice },
    { "OstrelGetThermalAreaTemperatureRequestMessage", kDevice },
    { "OstrelGetThermalHistoryAreaTemperatureRequestMessage", kDevice },
    { "OstrelGetThermalPointTemperatureRequestMessage", kDevice },
    { "OstrelGetThermalSnapRequestMessage", kDevice },
    { "OstrelGetThermalStrategyRequestMessage", kDevice },
    { "OstrelGetTripWireParamRequestMessage", kDevice },
    { "OstrelGetTripwireAbilityRequestMessage", kDevice },
    { "OstrelGetUserLogRequestMessage", kMenu },
    { "OstrelGetVideoEncodeParamRequestMessage", kDevice },
    { "OstrelGetYXASnapInfoRequestMessage", kMenu },
    { "OstrelInstallDiskRequestMessage", kDevice },
    { "OstrelModifyArchiveGroupRequestMessage", kLibraryMask },
    { "OstrelModifyArchiveRequestMessage", kLibraryMask },
    { "OstrelModifyChannelNameRequestMessage", kDevice },
    { "OstrelModifyChannelRequestMessage", kMapEditor },
    { "OstrelModifyDeviceNameRequestMessage", kDevice },
    { "OstrelModifyDeviceRequestMessage", kMenu },
    { "OstrelModifyLayoutRequestMessage", kAnyone },
    { "OstrelModifyMapRequestMessage", kMapEditor },
    { "OstrelModifyOrgaRequestMessage", kMenu },
    { "OstrelModifyPersonGroupRequestMessage", kLibraryMask },
    { "OstrelModifyPersonGroupsRequestMessage", kMenu },
    { "OstrelModifyPersonRequestMessage", kLibraryMask },
    { "OstrelModifyRoleRequestMessage", kMenu },
    { "OstrelModifyServerParamRequestMessage", kMenu },
    { "OstrelModifyUserPasswordRequestMessage", kAnyone },
    { "OstrelModifyUserRequestMessage", kMenu },
    { "OstrelPTZAbilityRequestMessage", kDevice },
    { "OstrelPTZCtrlRequestMessage", kDevice },
    { "OstrelResetThermalBadPointRequestMessage", kDevice },
    { "OstrelRestoreBackupDatabaseRequestMessage", kMenu },
    { "OstrelRestoreSensorParamRequestMessage", kDevice },
    { "OstrelSearchSnapFaceRequestMessage", kDevice },
    { "OstrelSetAlarmMessageRequestMessage", kMenu },
    { "OstrelSetAttendanceStrategyRequestMessage", kMenu },
    { "OstrelSetDDNSRequestMessage", kDevice },
    { "OstrelSetDiskParamRequestMessage", kDevice },
    { "OstrelSetFaceCompareParamRequestMessage", kMenu },
    { "OstrelSetFaceDetectParamsRequestMessage", kDevice },
    { "OstrelSetLoiterParamRequestMessage", kDevice },
    { "OstrelSetMailStrategyRequestMessage", kMenu },
    { "OstrelSetMultiLoiterParamRequestMessage", kDevice },
    { "OstrelSetMultiTripWireParamRequestMessage", kDevice },
    { "OstrelSetOSDRequestMessage", kDevice },
    { "OstrelSetObjLeftParamRequestMessage", kDevice },
    { "OstrelSetObjMovedParamRequestMessage", kDevice },
    { "OstrelSetOverTemperatureAlarmRequestMessage", kMenu },
    { "OstrelSetPerimeterParamRequestMessage", kDevice },
    { "OstrelSetRecordPolicyRequestMessage", kDevice },
    { "OstrelSetSensorParamRequestMessage", kDevice },
    { "OstrelSetSignalBadParamRequestMessage", kDevice },
    { "OstrelSetTemperatureParamRequestMessage", kMenu },
    { "OstrelSetTemporaryGroupConfigRequestMessage", kMenu },
    { "OstrelSetTemporaryGroupInfoRequestMessage", kMenu },
    { "OstrelSetThermalAreaInfoRequestMessage", kDevice },
    { "OstrelSetThermalBadPointRequestMessage", kDevice },
    { "OstrelSetThermalBaseParamRequestMessage", kDevice },
    { "OstrelSetThermalStrategyRequestMessage", kDevice },
    { "OstrelSetTripWireParamRequestMessage", kDevice },
    { "OstrelSetVideoEncodeParamRequestMessage", kDevice },
    { "OstrelSetVideoMotionRequestMessage", kDevice },
    { "OstrelStartDeviceUpdateRequestMessage", kDevice },
    { "OstrelStopDeviceUpdateRequestMessage", kDevice },
    { "OstrelStopSearchSnapFaceRequestMessage", kAnyone },
    { "OstrelTestDDNSRequestMessage", kDevice },
    { "OstrelTestDeviceConnectRequestMessage", kMenu },
    { "OstrelTestMailConnectivityRequestMessage", kMenu },
    { "OstrelUninstallDiskRequestMessage", kDevice },
    { "OstrelGetFaceUpgradeStateRequestMessage", kUpgradeAccount },
    { "OstrelStartFaceUpgradeRequestMessage", kUpgradeAccount },
    { "OstrelGetVideoMotionRequestMessage", kDevice },
    { "OstrelGetFaceDetectParamsRequestMessage", kDevice },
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
    for (QJsonValueRef role : roles) {
        QJsonObject r = role.toObject();
        if (r.value("id").toInt() == 3)
            r.insert("menus", QJsonArray());
        role = r;
    }
    roles.append(QJsonObject { { "id", 4 }, { "name", "Fitters" }, { "menus", allMenus },
        { "channels",
            QJsonObject {
                { "privileges", QJsonArray { 1, 2, 3, 4, 5 } }, { "deviceIds", QJsonArray { 2, 4 } } } } });
    fixture.insert("roles", roles);
    QJsonArray users = fixture.value("users").toArray();
    users.append(QJsonObject { { "id", kFitter }, { "name", "fitter" }, { "password", "fitter123" },
        { "roleId", 4 }, { "locked", false } });
    fixture.insert("users", users);
    return QJsonDocument(fixture).toJson();
}

// Sets every field of a request that names a device or channel to target.
void aimAt(QJsonObject &fields, const Target &target, bool isTopLevel)
{
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const QString key = it.key();
        if (key == "channel_uid")
            it.value() = target.channelUid;
        else if (key == "channel_uids" && isTopLevel)
            it.value() = QJsonArray { target.channelUid };
        else if (key == "channel_uids") // the history query's channel entries
            it.value() = QJsonArray { QJsonObject { { "channel_uid", target.channelUid } } };
        else if (!isTopLevel)
            continue;
        else if (key == "uid" || key == "device_uid")
            it.value() = target.deviceUid;
        else if (key == "device_id" || key == "deviceId")
            it.value() = target.deviceId;
        else if (key == "channel_id")
            it.value() = target.channelId;
        else if (key == "device_uids" && it.value().toArray().isEmpty())
            it.value() = QJsonArray { target.deviceUid };
        else if (it.value().isObject()) {
            QJsonObject inner = it.value().toObject();
            aimAt(inner, target, false);
            it.value() = inner;
        }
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
    void matrix_data();
    void matrix();

private:
    int send(const QString &className, int userId, const Target &target);

    QTemporaryDir m_dir;
    std::unique_ptr<PlatformEngine> m_engine;
    Target m_held;
    Target m_notHeld;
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
    const auto targetOf = [this](const QString &channelUid) {
        DeviceTarget t;
        DeviceTarget::resolve(m_engine->store(), channelUid, 0, t);
        return Target { t.device.id, t.device.uid, t.channel.id, t.channel.uid };
    };
    m_held = targetOf("DEV00004_001");
    m_notHeld = targetOf("DEV00003_001");
    QCOMPARE(m_held.deviceId, 4);
    QCOMPARE(m_notHeld.deviceId, 3);
}

void TestPrivilegeMatrix::cleanupTestCase()
{
    m_engine->stop();
    m_engine.reset();
}

int TestPrivilegeMatrix::send(const QString &className, int userId, const Target &target)
{
    QJsonObject json { { "c", className }, { "f", QJsonObject() } };
    ostrel::WireError error;
    std::unique_ptr<OstrelMessage> message = ostrel::fromJson(json, &error);
    if (!message)
        return INT_MIN;
    QJsonObject fields = messageFields(*message);
    aimAt(fields, target, true);
    // Requests that name a user name the caller (the platform refuses
    // changes to another user's own settings).
    if (className.contains(QLatin1String("TemporaryGroup")) && fields.contains("user_id"))
        fields.insert("user_id", userId);
    if (!fillMessage(*message, fields)) {
        // A list of device uid records rather than of uids.
        fields.insert("device_uids", QJsonArray { QJsonObject { { "device_uid", target.deviceUid } } });
        fillMessage(*message, fields);
    }
    RequestRouter &router = m_engine->router();
    const RoutedRequest request = router.decode(QCborValue(ostrel::encodeMessage(*message)));
    UserRow user;
    m_engine->store().user(userId, user);
    const RequestContext context { 1, userId, user.name, QStringLiteral("platform"), SessionKind::Client };
    int code = 0;
    router.answer(request, context, code);
    return code;
}

void TestPrivilegeMatrix::everyClassHasARow()
{
    QSet<QString> rows;
    for (const Row &row : kRows)
        rows.insert(QLatin1String(row.className));
    const QMap<QString, AccessRule> rules = m_engine->router().accessRules();
    QStringList missing;
    for (auto it = rules.begin(); it != rules.end(); ++it) {
        if (!rows.contains(it.key()))
            missing.append(it.key());
    }
    QStringList unknown;
    for (const QString &name : rows) {
        if (!rules.contains(name))
            unknown.append(name);
    }
    if (qEnvironmentVariableIsSet("PRIVILEGE_MATRIX_DUMP")) {
        for (const QString &name : missing) {
            QString outcome;
            for (const auto &[user, target] : { qMakePair(kGuest, m_held), qMakePair(kFitter, m_notHeld),
                     qMakePair(kFitter, m_held), qMakePair(kAdmin, m_notHeld) })
                outcome += send(name, user, target) == -6047 ? 'R' : 'A';
            qInfo().noquote() << QStringLiteral("    { \"%1\", \"%2\" },").arg(name, outcome);
        }
    }
    QVERIFY2(missing.isEmpty(), qPrintable("classes without a row: " + missing.join(", ")));
    QVERIFY2(unknown.isEmpty(), qPrintable("rows of no class: " + unknown.join(", ")));
}

void TestPrivilegeMatrix::matrix_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("outcome");
    for (const Row &row : kRows)
        QTest::newRow(row.className) << QString::fromLatin1(row.className)
                                     << QString::fromLatin1(row.outcome);
}

void TestPrivilegeMatrix::matrix()
{
    QFETCH(QString, className);
    QFETCH(QString, outcome);
    const QPair<int, Target> senders[]
        = { { kGuest, m_held }, { kFitter, m_notHeld }, { kFitter, m_held }, { kAdmin, m_notHeld } };
    QString got;
    for (const auto &[user, target] : senders) {
        const int code = send(className, user, target);
        QVERIFY2(code != INT_MIN, "the class cannot be built");
        got += code == -6047 ? 'R' : 'A';
    }
    QCOMPARE(got, outcome);
}

CORVANE_TEST_GUILESS_MAIN(TestPrivilegeMatrix)
#include "tst_privilegematrix.moc"
