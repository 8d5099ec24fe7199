// The platform's access step through real sessions: requests about a device
// the fixture's operator does not hold are refused and journaled, held ones
// answered as the administrator's; server logins reach only their kind's
// classes; the acting user of a user log is the session's; nobody hands out
// more than he holds; library masks, kept with their kind, govern what a
// restricted user's library pages list; a comparison strategy's write
// needs the page of its kind; pages hold at most 1,000 rows.

#include "CorvaneTestMain.h"
#include "DemoPlatform.h"
#include "DeviceTarget.h"
#include "ZizariSdk.h"

#include "OstrelJson.h"
#include "OstrelMessageRegistry.h"
#include "OstrelMessages.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

using namespace demo;

namespace {

// The fixture, with device configuration added to the operators' functions
// and PTZ to their holdings (so that holdings alone decide their writes) and a keeper who manages
// users and roles and holds live view of one channel.
QByteArray seed()
{
    QFile file(QStringLiteral(CORVANE_SOURCE_DIR "/demoplatform/fixture/default-fixture.json"));
    file.open(QIODevice::ReadOnly);
    QJsonObject fixture = QJsonDocument::fromJson(file.readAll()).object();
    QJsonArray roles = fixture.value("roles").toArray();
    for (QJsonValueRef role : roles) {
        QJsonObject r = role.toObject();
        if (r.value("name").toString() == "Operators") {
            QJsonArray menus = r.value("menus").toArray();
            menus.append(16);
            r.insert("menus", menus);
            // and PTZ of DEV00004, which the shipped operators only watch
            QJsonArray grants = r.value("channels").toArray();
            grants.append(
                QJsonObject { { "privileges", QJsonArray { 3 } }, { "deviceIds", QJsonArray { 4 } } });
            r.insert("channels", grants);
        }
        role = r;
    }
    roles.append(QJsonObject { { "id", 4 }, { "name", "Keepers" }, { "menus", QJsonArray { 1, 10 } },
        { "channels",
            QJsonObject { { "privileges", QJsonArray { 1 } }, { "deviceIds", QJsonArray { 2 } },
                { "firstChannels", 1 } } } });
    // An attendant: the attendance page (22) without strategy configuration
    // (20), holding DEV00002.
    roles.append(QJsonObject { { "id", 40 }, { "name", "Attendants" }, { "menus", QJsonArray { 1, 22 } },
        { "channels",
            QJsonObject { { "privileges", QJsonArray { 1 } }, { "deviceIds", QJsonArray { 2 } },
                { "firstChannels", 1 } } } });
    fixture.insert("roles", roles);
    QJsonArray users = fixture.value("users").toArray();
    users.append(QJsonObject { { "id", 5 }, { "name", "keeper" }, { "password", "keeper123" },
        { "roleId", 4 }, { "locked", false } });
    users.append(QJsonObject { { "id", 40 }, { "name", "attendant" }, { "password", "attendant123" },
        { "roleId", 40 }, { "locked", false } });
    fixture.insert("users", users);
    return QJsonDocument(fixture).toJson();
}

// A request of className whose device and channel fields name channelUid
// (and its device), with extra fields on top.
std::unique_ptr<OstrelRequestMessage> requestAbout(
    const QString &className, const QString &channelUid, const QJsonObject &extra = {})
{
    const QString deviceUid = channelUid.section('_', 0, 0);
    const int deviceId = deviceUid.mid(3).toInt(); // the fixture's DEV0000N has id N
    ostrel::WireError error;
    std::unique_ptr<OstrelMessage> message
        = ostrel::fromJson(QJsonObject { { "c", className }, { "f", QJsonObject() } }, &error);
    if (!message)
        return nullptr;
    QJsonObject fields = messageFields(*message);
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (it.key() == "channel_uid")
            it.value() = channelUid;
        else if (it.key() == "device_id" || it.key() == "deviceId")
            it.value() = deviceId;
    }
    for (auto it = extra.begin(); it != extra.end(); ++it)
        fields.insert(it.key(), it.value());
    fillMessage(*message, fields);
    return std::unique_ptr<OstrelRequestMessage>(static_cast<OstrelRequestMessage *>(message.release()));
}

int exchange(int handle, OstrelRequestMessage &request)
{
    std::unique_ptr<OstrelResponseMessage> answer = ostrel::createAnswerFor(request);
    return KPT_SendReqAndRecvResp(handle, request, *answer);
}

int exchange(int handle, const QString &className, const QString &channelUid, const QJsonObject &extra = {})
{
    std::unique_ptr<OstrelRequestMessage> request = requestAbout(className, channelUid, extra);
    return request ? exchange(handle, *request) : INT_MIN;
}

} // namespace

class TestPlatformAccess : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void deviceRequests_data();
    void deviceRequests();
    void serverSessionsReachOnlyTheirClasses_data();
    void serverSessionsReachOnlyTheirClasses();
    void userLogIsTheSessionsUsers();
    void pictureValuesFollowTheLiveViewMenu();
    void nobodyHandsOutMoreThanHeHolds();
    void libraryMasksGovernTheLibraryPages();
    void strategyWritesNeedTheirKindsPage();
    void hugePageIsCapped();

private:
    int login(const char *user, const char *password, int port = 0);
    QJsonArray journalOf(const QString &className) const;

    QTemporaryDir m_dir;
    DemoPlatform m_platform;
    int m_admin = 0;
    int m_operator = 0;
    int m_keeper = 0;
    int m_attendant = 0;
};

int TestPlatformAccess::login(const char *user, const char *password, int port)
{
    int handle = 0;
    const int code
        = KPT_Login("127.0.0.1", port ? port : m_platform.port(), user, password, &handle, nullptr, nullptr);
    return code == 0 ? handle : code;
}

QJsonArray TestPlatformAccess::journalOf(const QString &className) const
{
    QFile file(m_dir.filePath("platform/journal.jsonl"));
    QJsonArray lines;
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        if (object.value("class").toString() == className)
            lines.append(object);
    }
    return lines;
}

void TestPlatformAccess::initTestCase()
{
    char uid[17] = {};
    KPT_GenerateUID(uid, sizeof uid);
    KPT_SDKInit(uid, nullptr, nullptr);
    QFile seedFile(m_dir.filePath("seed.json"));
    QVERIFY(seedFile.open(QIODevice::WriteOnly));
    seedFile.write(seed());
    seedFile.close();
    PlatformOptions options;
    options.dataDir = m_dir.filePath("platform");
    options.seedFile = seedFile.fileName();
    QString why;
    QVERIFY2(m_platform.start(options, &why), qPrintable(why));
    m_admin = login("admin", "admin123");
    m_operator = login("operator", "operator123");
    m_keeper = login("keeper", "keeper123");
    m_attendant = login("attendant", "attendant123");
    QVERIFY(m_admin > 0 && m_operator > 0 && m_keeper > 0 && m_attendant > 0);
}

void TestPlatformAccess::cleanupTestCase()
{
    KPT_SDKCleanup();
    m_platform.stop();
}

void TestPlatformAccess::deviceRequests_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QJsonObject>("extra");
    // The operator holds DEV00004 (live view, record, PTZ) but not DEV00003.
    QTest::newRow("PTZ") << "OstrelPTZCtrlRequestMessage" << QJsonObject { { "action", 1 } };
    QTest::newRow("preset") << "OstrelGetPTZPresetRequestMessage" << QJsonObject();
    QTest::newRow("parameter read") << "OstrelGetVideoEncodeParamRequestMessage" << QJsonObject();
    QTest::newRow("parameter write") << "OstrelSetVideoEncodeParamRequestMessage" << QJsonObject();
    QTest::newRow("disk format") << "OstrelFormatDiskRequestMessage" << QJsonObject { { "disk_id", 1 } };
    QTest::newRow("rule write") << "OstrelSetPerimeterParamRequestMessage" << QJsonObject();
    QTest::newRow("record dates") << "OstrelQueryRecordDateRequestMessage"
                                  << QJsonObject { { "year", 2026 }, { "month", 5 } };
    QTest::newRow("media server") << "OstrelGetMediaServerRequestMessage" << QJsonObject();
}

void TestPlatformAccess::deviceRequests()
{
    QFETCH(QString, className);
    QFETCH(QJsonObject, extra);
    const int refusalsBefore = journalOf("AccessRefused").size();
    QCOMPARE(exchange(m_operator, className, "DEV00003_001", extra), -6047);
    const QJsonArray refusals = journalOf("AccessRefused");
    QCOMPARE(refusals.size(), refusalsBefore + 1);
    const QJsonObject refusal = refusals.last().toObject().value("fields").toObject();
    QCOMPARE(refusal.value("class").toString(), className);
    QCOMPARE(refusal.value("user").toString(), QStringLiteral("operator"));
    QVERIFY2(refusal.value("device").toString().startsWith("DEV00003"),
        qPrintable(refusal.value("device").toString()));

    // A held channel answers the operator as it answers the administrator.
    const int held = exchange(m_operator, className, "DEV00004_001", extra);
    QVERIFY(held != -6047);
    QCOMPARE(held, exchange(m_admin, className, "DEV00004_001", extra));
    QCOMPARE(journalOf("AccessRefused").size(), refusalsBefore + 1);
}

void TestPlatformAccess::serverSessionsReachOnlyTheirClasses_data()
{
    QTest::addColumn<QString>("className");
    QTest::newRow("user log") << "OstrelAddUserLogRequestMessage";
    QTest::newRow("PTZ") << "OstrelPTZCtrlRequestMessage";
    QTest::newRow("user channels") << "OstrelGetUserChannelRequestMessage";
}

void TestPlatformAccess::serverSessionsReachOnlyTheirClasses()
{
    QFETCH(QString, className);
    const int media = login("media", "me&dia=42", m_platform.topology().mediaPort);
    QVERIFY(media > 0);
    const int logsBefore = journalOf("AccessRefused").size();
    QCOMPARE(exchange(media, className, "DEV00004_001"), -6047);
    KPT_Logout("media", media);
    const QJsonArray refusals = journalOf("AccessRefused");
    QCOMPARE(refusals.size(), logsBefore + 1);
    QCOMPARE(refusals.last().toObject().value("fields").toObject().value("reason").toString(),
        QStringLiteral("session kind"));
}

void TestPlatformAccess::userLogIsTheSessionsUsers()
{
    QVERIFY(m_platform.control({ "clock", "--offset", "259200" }).value("ok").toBool());
    const QDateTime before = QDateTime::currentDateTime().addSecs(259200);
    OstrelAddUserLogRequestMessage add;
    OstrelLog log;
    log.set_user_name("admin");
    log.set_create_time("2001-01-01 00:00:00");
    log.set_log_type_option_id(16);
    log.set_log_note("in another name");
    add.setUserLog(log);
    QCOMPARE(exchange(m_operator, add), 0);
    const QDateTime after = QDateTime::currentDateTime().addSecs(259200);
    QVERIFY(m_platform.control({ "clock", "--offset", "0" }).value("ok").toBool());

    OstrelGetUserLogRequestMessage get;
    get.page_num = 1;
    get.page_size = 10;
    get.setKeyword("in another name");
    OstrelGetUserLogResponseMessage logs;
    QCOMPARE(KPT_SendReqAndRecvResp(m_admin, get, logs), 0);
    QCOMPARE(int(logs.logs.size()), 1);
    QCOMPARE(logs.logs.front().get_user_name(), std::string("operator"));
    const QDateTime stored = QDateTime::fromString(
        QString::fromStdString(logs.logs.front().get_create_time()), "yyyy-MM-dd HH:mm:ss");
    QVERIFY(stored.isValid());
    QVERIFY(stored >= before.addMSecs(-before.time().msec()) && stored <= after);

    const QJsonArray beside = journalOf("UserLogOtherUser");
    QCOMPARE(beside.size(), 1);
    QCOMPARE(beside.first().toObject().value("user").toString(), QStringLiteral("operator"));
    QCOMPARE(beside.first().toObject().value("fields").toObject().value("sent").toString(),
        QStringLiteral("admin"));
}

// The live view's picture panel reads and writes the picture values of a
// channel the user holds with the live view menu alone; resetting them to
// the factory values takes the device configuration menu.
void TestPlatformAccess::pictureValuesFollowTheLiveViewMenu()
{
    const QJsonObject brightness { { "paramType", 2 }, { "schemeIndex", -1 } };
    QCOMPARE(exchange(m_keeper, "OstrelGetSensorParamRequestMessage", "DEV00002_001", brightness), 0);
    const int set = exchange(m_keeper, "OstrelSetSensorParamRequestMessage", "DEV00002_001", brightness);
    QVERIFY(set != -6047);
    QCOMPARE(set, exchange(m_admin, "OstrelSetSensorParamRequestMessage", "DEV00002_001", brightness));
    QCOMPARE(exchange(m_keeper, "OstrelRestoreSensorParamRequestMessage", "DEV00002_001"), -6047);
    QCOMPARE(exchange(m_keeper, "OstrelSetSensorParamRequestMessage", "DEV00004_001", brightness), -6047);
    // Other parameters stay with the device configuration.
    QCOMPARE(exchange(m_keeper, "OstrelSetVideoEncodeParamRequestMessage", "DEV00002_001"), -6047);
}

void TestPlatformAccess::nobodyHandsOutMoreThanHeHolds()
{
    // The keeper manages roles: he may pass on what he holds (function 1,
    // live view of DEV00002's first channel), nothing more, and may not move
    // himself to another role.
    OstrelGetUserChannelRequestMessage channels;
    channels.page_num = 1;
    channels.page_size = 100;
    OstrelGetUserChannelResponseMessage own;
    QCOMPARE(KPT_SendReqAndRecvResp(m_keeper, channels, own), 0);
    QCOMPARE(int(own.device_channel_privilege.channels.size()), 1);
    const int channelId = own.device_channel_privilege.channels.begin()->second.front().get_id();

    const auto addRole = [this](const char *name, std::vector<int32_t> menus, int channel, int privilege) {
        OstrelAddRoleRequestMessage add;
        OstrelRole role;
        role.set_role_name(name);
        add.setRole(role);
        for (int32_t menu : menus)
            add.addMenuPrivilegeID(menu);
        if (channel != 0)
            add.addChannelPrivilegeID(channel, { privilege });
        return exchange(m_keeper, add);
    };
    QCOMPARE(addRole("more menus", { 1, 16 }, 0, 0), -6047);
    QCOMPARE(addRole("more rights", { 1 }, channelId, 3), -6047);
    QCOMPARE(addRole("another channel", { 1 }, channelId + 1, 1), -6047);
    QCOMPARE(addRole("the same", { 1, 10 }, channelId, 1), 0);

    OstrelModifyUserRequestMessage move;
    OstrelUser self;
    self.set_id(5);
    self.set_user_name("keeper");
    self.set_role_id(1);
    move.setUser(self);
    QCOMPARE(exchange(m_keeper, move), -6047);
    self.set_role_id(2); // the operators hold what the keeper does not
    move.setUser(self);
    QCOMPARE(exchange(m_keeper, move), -6047);
    OstrelUser other;
    other.set_id(3);
    other.set_user_name("guest");
    other.set_role_id(1);
    move.setUser(other);
    QCOMPARE(exchange(m_keeper, move), -6047);
    // The administrator may.
    QCOMPARE(exchange(m_admin, move), 0);
}

void TestPlatformAccess::libraryMasksGovernTheLibraryPages()
{
    // Face and plate libraries both have an id 3 (and 2): a role holding
    // query on face library 2 and every bit on plate library 3 gives its
    // user exactly those, never plate library 2 or face library 3, nor
    // face library 4 below 2.
    OstrelAddRoleRequestMessage addRole;
    OstrelRole role;
    role.set_role_name("Shelvers");
    addRole.setRole(role);
    for (int32_t menu : { 10, 13 })
        addRole.addMenuPrivilegeID(menu);
    addRole.addPersonGroup(2, 8, 1);
    addRole.addPersonGroup(3, 15, 2);
    OstrelAddRoleResponseMessage roleAdded;
    QCOMPARE(KPT_SendReqAndRecvResp(m_admin, addRole, roleAdded), 0);
    OstrelAddUserRequestMessage addUser;
    OstrelUser user;
    user.set_user_name("shelver");
    user.set_user_password("shelver123");
    user.set_role_id(roleAdded.id);
    addUser.setUser(user);
    addUser.addRoleID(roleAdded.id);
    OstrelAddUserResponseMessage userAdded;
    QCOMPARE(KPT_SendReqAndRecvResp(m_admin, addUser, userAdded), 0);
    const int shelver = login("shelver", "shelver123");
    QVERIFY(shelver > 0);

    const auto held = [shelver](int kind) {
        OstrelGetArchiveGroupRequestMessage ask;
        ask.group_kind = kind;
        OstrelGetArchiveGroupResponseMessage groups;
        QMap<int, int> masks;
        if (KPT_SendReqAndRecvResp(shelver, ask, groups) != 0)
            masks.insert(-1, -1);
        for (const OstrelArchiveGroup &group : groups.getArchiveGroupList())
            masks.insert(group.get_id(), group.get_archive_group_privilege());
        return masks;
    };
    QCOMPARE(held(1), (QMap<int, int> { { 2, 8 } }));
    QCOMPARE(held(2), (QMap<int, int> { { 3, 15 } }));
    OstrelGetPersonGroupRequestMessage faceAsk;
    OstrelGetPersonGroupResponseMessage faces;
    QCOMPARE(KPT_SendReqAndRecvResp(shelver, faceAsk, faces), 0);
    QCOMPARE(int(faces.getPersonGroupList().size()), 1);
    QCOMPARE(faces.getPersonGroupList().front().get_person_group_privilege(), 8);

    // Members only of the libraries he may query, asked for or not.
    OstrelGetPersonRequestMessage persons;
    persons.page_num = 1;
    persons.page_size = 1000;
    OstrelGetPersonResponseMessage personPage;
    QCOMPARE(KPT_SendReqAndRecvResp(shelver, persons, personPage), 0);
    QVERIFY(!personPage.persons.empty());
    for (const OstrelPerson &person : personPage.persons)
        QCOMPARE(person.get_person_group_id(), 2);
    persons.setPersonGroupIDList({ 3 });
    QCOMPARE(KPT_SendReqAndRecvResp(shelver, persons, personPage), 0);
    QVERIFY(personPage.persons.empty());
    OstrelGetArchiveRequestMessage plates;
    plates.page_num = 1;
    plates.page_size = 1000;
    OstrelGetArchiveResponseMessage platePage;
    QCOMPARE(KPT_SendReqAndRecvResp(shelver, plates, platePage), 0);
    for (const OstrelArchive &plate : platePage.archives)
        QCOMPARE(plate.get_archive_group_id(), 3);

    // Handing on: the kind decides which library a mask is held on.
    const auto grant = [shelver](int id, int mask, int kind) {
        OstrelAddRoleRequestMessage add;
        OstrelRole r;
        r.set_role_name(QStringLiteral("Sub %1 %2").arg(id).arg(kind).toStdString());
        add.setRole(r);
        add.addMenuPrivilegeID(13);
        add.addPersonGroup(id, mask, kind);
        return exchange(shelver, add);
    };
    QCOMPARE(grant(3, 15, 1), -6047);
    QCOMPARE(grant(2, 15, 2), -6047);
    QCOMPARE(grant(2, 4, 1), -6047);
    QCOMPARE(grant(3, 15, 2), 0);
    QCOMPARE(grant(2, 8, 1), 0);

    // A library he adds is his with his mask on its parent.
    OstrelAddArchiveGroupRequestMessage addLibrary;
    OstrelArchiveGroup library;
    library.set_parent_id(3);
    library.set_group_name("Visitors' cars");
    addLibrary.setArchiveGroup(library);
    OstrelAddArchiveGroupResponseMessage libraryAdded;
    QCOMPARE(KPT_SendReqAndRecvResp(shelver, addLibrary, libraryAdded), 0);
    QCOMPARE(held(2), (QMap<int, int> { { 3, 15 }, { libraryAdded.id, 15 } }));

    // A mask of his own replaces the role's.
    OstrelModifyUserRequestMessage own;
    user.set_id(userAdded.id);
    user.set_user_password("");
    own.setUser(user);
    own.addRoleID(roleAdded.id);
    own.addMenuPrivilegeID(13);
    own.addPersonGroup(3, 8, 2);
    QCOMPARE(exchange(m_admin, own), 0);
    QCOMPARE(held(1), (QMap<int, int>()));
    QCOMPARE(held(2), (QMap<int, int> { { 3, 8 } }));
}

void TestPlatformAccess::strategyWritesNeedTheirKindsPage()
{
    // Attendance points (type 2) belong to the attendance page, the other
    // strategies to the strategy page: an add answers the new id or -6047.
    const auto add = [](int handle, int type) {
        const QJsonObject param { { "strategy", QJsonObject { { "strategy_type", type }, { "enable_strategy", 1 } } },
            { "channel_groups", QJsonObject { { "DEV00002_001", QJsonArray { 1 } } } } };
        std::unique_ptr<OstrelRequestMessage> request = requestAbout(
            "OstrelAddFaceCompareParamRequestMessage", "DEV00002_001", { { "face_compare_param", param } });
        OstrelAddFaceCompareParamResponseMessage answer;
        const int code = KPT_SendReqAndRecvResp(handle, *request, answer);
        return code == 0 ? answer.id : code;
    };
    const auto remove = [](int handle, int id) {
        OstrelDelFaceCompareParamRequestMessage request;
        DelFaceCompareParam entry;
        entry.param_id = id;
        request.setParamIdList({ entry });
        return exchange(handle, request);
    };
    const int point = add(m_attendant, 2);
    QVERIFY2(point > 0, qPrintable(QString::number(point)));
    QCOMPARE(add(m_attendant, 1), -6047);
    // Neither page: refused before the kind is looked at.
    QCOMPARE(add(m_operator, 2), -6047);
    const int strategy = add(m_admin, 1);
    QVERIFY(strategy > 0);
    // A set cannot turn a point into a strategy of the other page.
    const QJsonObject retyped { { "id", point }, { "strategy", QJsonObject { { "strategy_type", 1 } } },
        { "channel_groups", QJsonObject { { "DEV00002_001", QJsonArray { 1 } } } } };
    QCOMPARE(exchange(m_attendant, "OstrelSetFaceCompareParamRequestMessage", "DEV00002_001",
                 { { "face_compare_param", retyped } }),
        -6047);
    QCOMPARE(remove(m_attendant, point), 0);
    QCOMPARE(remove(m_admin, strategy), 0);
}

void TestPlatformAccess::hugePageIsCapped()
{
    QVERIFY(m_platform.control({ "add-devices", "--count", "1200", "--channels", "1", "--user", "admin" })
                .value("ok")
                .toBool());
    OstrelGetUserChannelRequestMessage huge;
    huge.page_num = 1;
    huge.page_size = 1000000;
    OstrelGetUserChannelResponseMessage page;
    QCOMPARE(KPT_SendReqAndRecvResp(m_admin, huge, page), 0);
    QCOMPARE(int(page.device_channel_privilege.devices.size()), 1000);
    QCOMPARE(page.paging.page_size, 1000);
    QCOMPARE(page.paging.page_count, (page.paging.total_count + 999) / 1000);
    QVERIFY(page.paging.total_count > 1200);
    // Another session is answered as usual.
    OstrelGetUserChannelRequestMessage small;
    small.page_num = 1;
    small.page_size = 10;
    OstrelGetUserChannelResponseMessage few;
    QCOMPARE(KPT_SendReqAndRecvResp(m_operator, small, few), 0);
    QCOMPARE(int(few.device_channel_privilege.devices.size()), 4);
}

CORVANE_TEST_GUILESS_MAIN(TestPlatformAccess)
#include "tst_platformaccess.moc"
