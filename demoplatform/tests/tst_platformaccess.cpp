// The platform's access step through real sessions: requests about a device
// the fixture's operator does not hold are refused and journaled, held ones
// answered as the administrator's; server logins reach only their kind's
// classes; the acting user of a user log is the session's; nobody hands out
// more than he holds, nor changes a user or role holding more; the handler
// acts on the record the check resolved; lists (alarms, snapshots, devices,
// layouts, thermal history, library members) hold only what the user holds;
// library masks, kept with their kind, govern what a restricted user's
// library pages list; a comparison strategy's write needs the page of its
// kind; the sub-menus guard downloads, alarm processing, tours and the
// backups' transfer; pages hold at most 1,000 rows, whatever size is asked;
// one session's many large answers do not hold up another's.

#include "CorvaneTestMain.h"
#include "DemoPlatform.h"
#include "DeviceTarget.h"
#include "FileStoreRules.h"
#include "PlatformJournal.h"
#include "ZizariSdk.h"
#include "FrameReader.h"
#include "WireEnvelope.h"

#include "OstrelJson.h"
#include "OstrelMessageRegistry.h"
#include "OstrelMessages.h"

#include <QCborMap>
#include <QElapsedTimer>
#include <QThread>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTcpSocket>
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
    // An archivist: the library page (13) alone, querying Staff (2) but not
    // Office (4), where Dana Park is.
    roles.append(QJsonObject { { "id", 41 }, { "name", "Archivists" }, { "menus", QJsonArray { 13 } },
        { "channels", QJsonObject { { "privileges", QJsonArray() }, { "deviceIds", QJsonArray() } } } });
    fixture.insert("roles", roles);
    users.append(QJsonObject { { "id", 41 }, { "name", "archivist" }, { "password", "archivist123" }, { "roleId", 41 },
        { "locked", false } });
    fixture.insert("users", users);
    QFile librariesFile(QStringLiteral(CORVANE_SOURCE_DIR "/demoplatform/fixture/libraries.json"));
    librariesFile.open(QIODevice::ReadOnly);
    QJsonObject libraries = QJsonDocument::fromJson(librariesFile.readAll()).object();
    QJsonArray grants = libraries.value("libraryGrants").toArray();
    grants.append(QJsonObject { { "userId", 41 }, { "groupId", 2 }, { "privilege", 8 } });
    grants.append(QJsonObject { { "userId", 41 }, { "groupId", 4 }, { "privilege", 0 } });
    libraries.insert("libraryGrants", grants);
    // A person of Office whose face no other person has.
    QJsonArray persons = libraries.value("persons").toArray();
    QJsonObject dana = persons.first().toObject();
    dana.insert("id", 900);
    dana.insert("name", "Dana Park");
    dana.insert("person_group_id", 4);
    dana.insert("certificate_number", "DANA0900");
    dana.insert("face_picture_url", "faces/dana.jpg");
    persons.append(dana);
    libraries.insert("persons", persons);
    fixture.insert("libraries", libraries);
    // Over-temperature alarms of no device and of one the platform does
    // not know.
    QFile hotFile(QStringLiteral(CORVANE_SOURCE_DIR "/demoplatform/fixture/overtemperature.json"));
    hotFile.open(QIODevice::ReadOnly);
    QJsonObject hot = QJsonDocument::fromJson(hotFile.readAll()).object();
    QJsonArray hotAlarms = hot.value("alarms").toArray();
    for (const auto &orphan : { qMakePair(90, QString()), qMakePair(91, QStringLiteral("CAM-GONE_001")) }) {
        QJsonObject alarm = hotAlarms.first().toObject();
        alarm.insert("id", orphan.first);
        alarm.insert("uid", orphan.second);
        hotAlarms.append(alarm);
    }
    hot.insert("alarms", hotAlarms);
    fixture.insert("overtemperature", hot);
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

// A request built from its fields (the JSON form); the answer's fields, and
// its code in code.
QJsonObject ask(int handle, const QString &className, const QJsonObject &fields, int *code)
{
    ostrel::WireError error;
    std::unique_ptr<OstrelMessage> message
        = ostrel::fromJson(QJsonObject { { "c", className }, { "f", QJsonObject() } }, &error);
    if (!message || !fillMessage(*message, fields)) {
        *code = INT_MIN;
        return {};
    }
    auto &request = static_cast<OstrelRequestMessage &>(*message);
    std::unique_ptr<OstrelResponseMessage> answer = ostrel::createAnswerFor(request);
    *code = KPT_SendReqAndRecvResp(handle, request, *answer);
    return messageFields(*answer);
}

// Every device or channel uid an answer names, as texts or map keys.
QSet<QString> uidsIn(const QJsonValue &value)
{
    QSet<QString> uids;
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it.key().startsWith("DEV"))
                uids.insert(it.key());
            uids += uidsIn(it.value());
        }
    } else if (value.isArray()) {
        for (const QJsonValue &element : value.toArray())
            uids += uidsIn(element);
    } else if (value.isString() && value.toString().startsWith("DEV")) {
        uids.insert(value.toString());
    }
    return uids;
}

// One request as the SDK frames it, for a client on a raw socket.
QByteArray requestFrame(qint64 id, OstrelRequestMessage &message)
{
    using zizari::WireEnvelope;
    return WireEnvelope(WireEnvelope::Kind::Request, id, 0, QCborValue(ostrel::encodeMessage(message))).toFrame();
}

// A session of its own on a raw socket, logged in as the administrator;
// reader keeps what came after the login's answer.
bool rawLogin(QTcpSocket &socket, quint16 port, int handle, const QString &client, ostrel::FrameReader &reader)
{
    using zizari::WireEnvelope;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(10000))
        return false;
    QCborMap hello;
    hello.insert(QStringLiteral("version"), zizari::kProtocolVersion);
    hello.insert(QStringLiteral("client"), client);
    hello.insert(QStringLiteral("handle"), handle);
    QCborMap credentials;
    credentials.insert(QStringLiteral("user"), QStringLiteral("admin"));
    credentials.insert(QStringLiteral("password"), QByteArray("admin123"));
    socket.write(WireEnvelope(WireEnvelope::Kind::Hello, 1, 0, hello).toFrame()
        + WireEnvelope(WireEnvelope::Kind::Login, 2, 0, credentials).toFrame());
    bool isLoggedIn = false;
    while (!isLoggedIn && socket.waitForReadyRead(10000)) {
        reader.append(socket.readAll());
        WireEnvelope envelope;
        while (!isLoggedIn && WireEnvelope::next(reader, envelope, nullptr) == WireEnvelope::ReadStatus::Envelope)
            isLoggedIn = envelope.kind == WireEnvelope::Kind::Login && envelope.code == 0;
    }
    return isLoggedIn;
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
    void userManagementReachesOnlyWhatTheManagerHolds();
    void administratorsAndOperatorsKeepTheirPrivileges();
    void handlerActsOnTheCheckedRecord();
    void alarmsOfHeldChannelsOnly();
    void snapshotsOfHeldChannelsOnly();
    void devicesByUidOnlyHeld();
    void libraryMembersFollowTheQueryAndEditBits();
    void layoutsNameHeldChannelsOnly();
    void thermalHistoryOfHeldChannelsOnly();
    void subMenusGuardTheirRights();
    void pagesShowingLibraryPersonsReadTheirFaces();
    void narrowRowsRefuseWhatTheyDoNotName();
    void fileStoreFoldersFollowTheirRules_data();
    void fileStoreFoldersFollowTheirRules();
    void backupsAreTheOwnersAlone();
    void requestsSentBeforeTheCloseAreHandled();
    // The large pages last: they leave every list of the administrator long.
    void hugePageIsCapped();
    void pageSizesBelowOneAreCapped();
    void oneSessionsLargeAnswersDoNotHoldUpAnother();

private:
    int login(const char *user, const char *password, int port = 0);
    // A user of the role, made by the administrator; his session.
    int addUser(const char *name, int roleId);
    int channelId(const QString &channelUid);
    QJsonArray journalOf(const QString &className) const;
    // The session of a user whose password is his name and "123": the one
    // this test opened at its start, else one logged in on first use.
    int sessionOf(const QString &user);

    QTemporaryDir m_dir;
    DemoPlatform m_platform;
    int m_admin = 0;
    int m_operator = 0;
    int m_keeper = 0;
    int m_attendant = 0;
    QMap<QString, int> m_sessions;
};

int TestPlatformAccess::login(const char *user, const char *password, int port)
{
    int handle = 0;
    const int code
        = KPT_Login("127.0.0.1", port ? port : m_platform.port(), user, password, &handle, nullptr, nullptr);
    return code == 0 ? handle : code;
}

int TestPlatformAccess::addUser(const char *name, int roleId)
{
    int code = 0;
    const QJsonObject added = ask(m_admin, "OstrelAddUserRequestMessage",
        { { "user",
              QJsonObject { { "user_name", name }, { "user_password", QString(name) + "123" }, { "role_id", roleId } } },
            { "role_ids", QJsonArray { roleId } } },
        &code);
    return code == 0 ? added.value("id").toInt() : code;
}

int TestPlatformAccess::channelId(const QString &channelUid)
{
    int code = 0;
    const QJsonObject page = ask(m_admin, "OstrelGetUserChannelRequestMessage",
        { { "page_num", 1 }, { "page_size", 1000 } }, &code);
    const QJsonObject channels = page.value("device_channel_privilege").toObject().value("channels").toObject();
    for (const QJsonValue &list : channels) {
        for (const QJsonValue &channel : list.toArray()) {
            if (channel.toObject().value("channel_uid").toString() == channelUid)
                return channel.toObject().value("id").toInt();
        }
    }
    return 0;
}

QJsonArray TestPlatformAccess::journalOf(const QString &className) const
{
    return demo::PlatformJournal::linesOf(m_dir.filePath("platform/journal.jsonl"), className);
}

int TestPlatformAccess::sessionOf(const QString &user)
{
    const QMap<QString, int> opened { { "admin", m_admin }, { "operator", m_operator }, { "keeper", m_keeper },
        { "attendant", m_attendant } };
    if (opened.contains(user))
        return opened.value(user);
    if (!m_sessions.contains(user))
        m_sessions.insert(user, login(user.toUtf8().constData(), (user + "123").toUtf8().constData()));
    return m_sessions.value(user);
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

// A user given user management changes, locks, deletes and sets the
// password of no user holding anything he lacks (an administrator above
// all), and his own password only with the current one.
void TestPlatformAccess::userManagementReachesOnlyWhatTheManagerHolds()
{
    const auto modify = [](int handle, int id, const char *name, int roleId, const char *password, int state) {
        int code = 0;
        ask(handle, "OstrelModifyUserRequestMessage",
            { { "user",
                  QJsonObject { { "id", id }, { "user_name", name }, { "role_id", roleId },
                      { "user_password", password }, { "user_state", state } } },
                { "role_ids", QJsonArray { roleId } } },
            &code);
        return code;
    };
    QCOMPARE(modify(m_keeper, 1, "admin", 1, "taken123", 0), -6047);
    QCOMPARE(modify(m_keeper, 1, "admin", 1, "", 1), -6047);
    int code = 0;
    ask(m_keeper, "OstrelDelUserRequestMessage", { { "list_id", QJsonArray { 1 } } }, &code);
    QCOMPARE(code, -6047);
    ask(m_keeper, "OstrelModifyRoleRequestMessage",
        { { "role", QJsonObject { { "id", 1 }, { "role_name", "Administrators" } } },
            { "menu_privilege_ids", QJsonArray { 1 } } },
        &code);
    QCOMPARE(code, -6047);
    const int admin = login("admin", "admin123");
    QVERIFY(admin > 0);
    KPT_Logout("admin", admin);
    QCOMPARE(login("admin", "taken123"), -7002);
    // The operator holds record, PTZ and alarms the keeper lacks.
    QCOMPARE(modify(m_keeper, 2, "operator", 2, "taken123", 0), -6047);
    // A user of the guests' role holds nothing beyond him.
    const int clerk = addUser("clerk", 3);
    QVERIFY(clerk > 0);
    QCOMPARE(modify(m_keeper, clerk, "clerk", 3, "clerk456", 0), 0);
    const int session = login("clerk", "clerk456");
    QVERIFY(session > 0);
    KPT_Logout("clerk", session);
    // His own password only through the change that checks the current one.
    QCOMPARE(modify(m_keeper, 5, "keeper", 4, "keeper456", 0), -6047);
    ask(m_keeper, "OstrelModifyUserPasswordRequestMessage",
        { { "user_id", 5 }, { "old_password", "wrong" }, { "new_password", "keeper456" } }, &code);
    QCOMPARE(code, -7002);
    ask(m_keeper, "OstrelModifyUserPasswordRequestMessage",
        { { "user_id", 5 }, { "old_password", "keeper123" }, { "new_password", "keeper456" } }, &code);
    QCOMPARE(code, 0);
    ask(m_keeper, "OstrelModifyUserPasswordRequestMessage",
        { { "old_password", "keeper456" }, { "new_password", "keeper123" } }, &code);
    QCOMPARE(code, 0);
    // Nor does he read what an administrator holds.
    ask(m_keeper, "OstrelGetUserChannelRequestMessage", { { "user_id", 1 }, { "page_num", 1 }, { "page_size", 10 } },
        &code);
    QCOMPARE(code, -6047);
}

void TestPlatformAccess::administratorsAndOperatorsKeepTheirPrivileges()
{
    int code = 0;
    for (int roleId : { 1, 2 }) {
        ask(m_admin, "OstrelModifyRoleRequestMessage",
            { { "role", QJsonObject { { "id", roleId }, { "role_name", roleId == 1 ? "Administrators" : "Operators" } } },
                { "menu_privilege_ids", QJsonArray { 1 } } },
            &code);
        QCOMPARE(code, -6047);
    }
    const QJsonObject admin = ask(m_admin, "OstrelGetUserRequestMessage", {}, &code);
    QCOMPARE(admin.value("menu_privileges").toObject().value("1").toArray().size(), 29);
    const QJsonObject operatorUser = ask(m_operator, "OstrelGetUserRequestMessage", {}, &code);
    QVERIFY(operatorUser.value("menu_privileges").toObject().value("2").toArray().size() > 1);
}

// A request naming a held channel by one field and another channel by a
// second is refused; the record changed is the one the check resolved.
void TestPlatformAccess::handlerActsOnTheCheckedRecord()
{
    const auto nameOf = [this](const QString &uid) {
        int code = 0;
        const QJsonObject page = ask(m_admin, "OstrelGetUserChannelRequestMessage",
            { { "page_num", 1 }, { "page_size", 1000 } }, &code);
        for (const QJsonValue &list : page.value("device_channel_privilege").toObject().value("channels").toObject())
            for (const QJsonValue &channel : list.toArray())
                if (channel.toObject().value("channel_uid").toString() == uid)
                    return channel.toObject().value("channel_name").toString();
        return QString();
    };
    const QString before = nameOf("DEV00003_001");
    int code = 0;
    ask(m_operator, "OstrelModifyChannelNameRequestMessage",
        { { "channel_uid", "DEV00004_001" }, { "channel_id", channelId("DEV00003_001") },
            { "channel_name", "Taken over" } },
        &code);
    QCOMPARE(code, -6047);
    QCOMPARE(nameOf("DEV00003_001"), before);
    ask(m_operator, "OstrelModifyDeviceNameRequestMessage",
        { { "channel_uid", "DEV00004_001" }, { "device_id", 3 }, { "device_name", "Taken over" } }, &code);
    QCOMPARE(code, -6047);
    // Both held: the channel the id names is renamed.
    QVERIFY(!before.isEmpty());
    const QString second = nameOf("DEV00002_002");
    ask(m_operator, "OstrelModifyChannelNameRequestMessage",
        { { "channel_uid", "DEV00002_001" }, { "channel_id", channelId("DEV00002_002") },
            { "channel_name", "Yard east" } },
        &code);
    QCOMPARE(code, 0);
    QCOMPARE(nameOf("DEV00002_002"), QStringLiteral("Yard east"));
    QVERIFY(nameOf("DEV00002_001") != QStringLiteral("Yard east"));
    ask(m_admin, "OstrelModifyChannelNameRequestMessage",
        { { "channel_id", channelId("DEV00002_002") }, { "channel_name", second } }, &code);
    QCOMPARE(code, 0);
}

void TestPlatformAccess::alarmsOfHeldChannelsOnly()
{
    int code = 0;
    const QJsonObject page = ask(m_operator, "OstrelGetUserChannelRequestMessage",
        { { "page_num", 1 }, { "page_size", 1000 } }, &code);
    const QSet<QString> held = uidsIn(page);
    const QJsonObject all { { "page_num", 1 }, { "page_size", 1000 } };
    for (const char *className : { "OstrelGetCompareAlarmRequestMessage", "OstrelGetOverTemperatureAlarmRequestMessage" }) {
        const QSet<QString> everyone = uidsIn(ask(m_admin, className, all, &code));
        QCOMPARE(code, 0);
        QVERIFY2(!(everyone - held).isEmpty(), className); // there is something to keep from him
        const QSet<QString> his = uidsIn(ask(m_operator, className, all, &code));
        QCOMPARE(code, 0);
        QVERIFY2((his - held).isEmpty(), qPrintable(QStringList((his - held).values()).join(",")));
    }
    // Nor does he process an over-temperature alarm of a channel he lacks.
    const QJsonObject hot = ask(m_admin, "OstrelGetOverTemperatureAlarmRequestMessage", all, &code);
    const int alarmId = hot.value("alarms").toArray().first().toObject().value("alarm").toObject().value("id").toInt();
    QVERIFY(alarmId > 0);
    ask(m_operator, "OstrelSetOverTemperatureAlarmRequestMessage",
        { { "alarms", QJsonArray { QJsonObject { { "alarm_id", alarmId }, { "process_state", 1 } } } } }, &code);
    QCOMPARE(code, -6047);
}

void TestPlatformAccess::snapshotsOfHeldChannelsOnly()
{
    int code = 0;
    const QJsonObject all { { "page_num", 1 }, { "page_size", 1000 } };
    const QJsonObject span { { "start_time", "2000-01-01 00:00:00" }, { "end_time", "2099-12-31 23:59:59" },
        { "query_type", 1 } };
    QVERIFY(!ask(m_admin, "OstrelSearchSnapFaceRequestMessage", all, &code).value("snaps").toArray().isEmpty());
    QVERIFY(!uidsIn(ask(m_admin, "OstrelGetSnapSamplesRequestMessage", span, &code)).isEmpty());
    // A user of the guests' role holds no channel: no snapshot, no count,
    // on the platform or on an analysis server he logs in to with his
    // grant.
    QVERIFY(addUser("visitor", 3) > 0);
    const int visitor = login("visitor", "visitor123");
    QVERIFY(visitor > 0);
    QCOMPARE(ask(visitor, "OstrelSearchSnapFaceRequestMessage", all, &code).value("snaps").toArray().size(), 0);
    QCOMPARE(code, 0);
    QCOMPARE(uidsIn(ask(visitor, "OstrelGetSnapSamplesRequestMessage", span, &code)), QSet<QString>());
    QCOMPARE(code, 0);
    const QJsonObject server
        = ask(visitor, "OstrelGetYXARequestMessage", {}, &code).value("servers").toArray().first().toObject();
    const QByteArray userName = server.value("userName").toString().toUtf8();
    const QByteArray grant = server.value("password").toString().toUtf8();
    int analysis = 0;
    QCOMPARE(KPT_Login("127.0.0.1", server.value("port").toInt(), userName.constData(), grant.constData(), &analysis,
                 nullptr, nullptr),
        0);
    QCOMPARE(ask(analysis, "OstrelSearchSnapFaceRequestMessage", all, &code).value("snaps").toArray().size(), 0);
    QCOMPARE(code, 0);
    ask(analysis, "OstrelSearchSnapFaceRequestMessage", { { "channel_uids", QJsonArray { "DEV00001_001" } } }, &code);
    QCOMPARE(code, -6047);
    KPT_Logout("visitor", analysis);
    KPT_Logout("visitor", visitor);
    // The operator: his channels' snapshots and counts only.
    const QSet<QString> held = uidsIn(ask(m_operator, "OstrelGetUserChannelRequestMessage", all, &code));
    const QSet<QString> his = uidsIn(ask(m_operator, "OstrelSearchSnapFaceRequestMessage", all, &code));
    QVERIFY(!his.isEmpty());
    QVERIFY2((his - held).isEmpty(), qPrintable(QStringList((his - held).values()).join(",")));
    const QSet<QString> counted = uidsIn(ask(m_operator, "OstrelGetSnapSamplesRequestMessage", span, &code));
    QCOMPARE(code, 0);
    QVERIFY2((counted - held).isEmpty(), qPrintable(QStringList((counted - held).values()).join(",")));
}

void TestPlatformAccess::devicesByUidOnlyHeld()
{
    int code = 0;
    ask(m_operator, "OstrelGetDeviceRequestMessage",
        { { "device_uids", QJsonArray { QJsonObject { { "device_uid", "DEV00003" } } } } }, &code);
    QCOMPARE(code, -6047);
    const QJsonObject held = ask(m_operator, "OstrelGetDeviceRequestMessage",
        { { "device_uids", QJsonArray { QJsonObject { { "device_uid", "DEV00004" } } } } }, &code);
    QCOMPARE(code, 0);
    QCOMPARE(held.value("devices").toArray().first().toObject().value("device_uid").toString(),
        QStringLiteral("DEV00004"));
}

// The librarian may view Staff (8), do everything on Visitors (15) and
// nothing on Office; the temporary library is the person management's.
void TestPlatformAccess::libraryMembersFollowTheQueryAndEditBits()
{
    const int librarian = login("librarian", "librarian123");
    QVERIFY(librarian > 0);
    const auto persons = [librarian](const QJsonArray &groups) {
        int code = 0;
        const QJsonObject page = ask(librarian, "OstrelGetPersonRequestMessage",
            { { "person_group_ids", groups }, { "page_num", 1 }, { "page_size", 1000 } }, &code);
        return code == 0 ? page.value("persons").toArray() : QJsonArray { code };
    };
    QCOMPARE(persons({ 4 }).size(), 0);
    QVERIFY(!persons({ 2 }).isEmpty());
    for (const QJsonValue &person : persons({}))
        QVERIFY(QSet<int>({ 2, 3 }).contains(person.toObject().value("person_group_id").toInt()));
    // A visitor moved into Staff, where he may only look: refused, and he
    // stays where he was.
    QJsonObject visitor = persons({ 3 }).first().toObject();
    visitor.insert("person_group_id", 2);
    int code = 0;
    ask(librarian, "OstrelModifyPersonRequestMessage", { { "person", visitor } }, &code);
    QCOMPARE(code, -6047);
    QVERIFY(!persons({ 3 }).isEmpty());
    QCOMPARE(persons({ 3 }).first().toObject().value("id"), visitor.value("id"));
    // Strangers: the librarian holds no temporary library, the operator no
    // person management.
    const QJsonObject strangers { { "page_num", 1 }, { "page_size", 100 } };
    ask(librarian, "OstrelGetTemporaryGroupInfoRequestMessage", strangers, &code);
    QCOMPARE(code, -6047);
    ask(m_operator, "OstrelGetTemporaryGroupInfoRequestMessage", strangers, &code);
    QCOMPARE(code, -6047);
    QVERIFY(!ask(m_admin, "OstrelGetTemporaryGroupInfoRequestMessage", strangers, &code).value("persons").toArray().isEmpty());
    KPT_Logout("librarian", librarian);
}

void TestPlatformAccess::layoutsNameHeldChannelsOnly()
{
    const auto save = [](int handle, const char *name, const QVector<QPair<int, int>> &cells) {
        QJsonArray channels;
        for (const auto &cell : cells)
            channels.append(QJsonObject { { "channel_id", cell.first }, { "window_id", cell.second } });
        int code = 0;
        const QJsonObject added = ask(handle, "OstrelAddLayoutRequestMessage",
            { { "layout", QJsonObject { { "layout_name", name }, { "layout_division_model", 1 } } },
                { "channels", channels } },
            &code);
        return code == 0 ? added.value("id").toInt() : code;
    };
    const int held = channelId("DEV00004_001");
    const int notHeld = channelId("DEV00003_001");
    QCOMPARE(save(m_operator, "Theirs", { { notHeld, 1 } }), -6047);
    QVERIFY(save(m_operator, "Mine", { { held, 1 } }) > 0);
    // A window touring channels takes the tour right.
    QCOMPARE(save(m_operator, "Round", { { held, 1 }, { channelId("DEV00002_002"), 1 } }), -6047);
    QVERIFY(save(m_admin, "Round", { { held, 1 }, { channelId("DEV00002_002"), 1 } }) > 0);

    // A channel the role loses leaves the user's layouts.
    int code = 0;
    const int kept = channelId("DEV00002_001");
    QJsonObject role { { "role_name", "Watchers" } };
    const QJsonObject added = ask(m_admin, "OstrelAddRoleRequestMessage",
        { { "role", role }, { "menu_privilege_ids", QJsonArray { 1 } },
            { "channel_privilege_ids",
                QJsonObject { { QString::number(kept), QJsonArray { 1 } }, { QString::number(held), QJsonArray { 1 } } } } },
        &code);
    QCOMPARE(code, 0);
    const int roleId = added.value("id").toInt();
    QVERIFY(addUser("watcher", roleId) > 0);
    const int watcher = login("watcher", "watcher123");
    QVERIFY(watcher > 0);
    QVERIFY(save(watcher, "Pair", { { kept, 1 }, { held, 2 } }) > 0);
    role.insert("id", roleId);
    ask(m_admin, "OstrelModifyRoleRequestMessage",
        { { "role", role }, { "menu_privilege_ids", QJsonArray { 1 } },
            { "channel_privilege_ids", QJsonObject { { QString::number(kept), QJsonArray { 1 } } } } },
        &code);
    QCOMPARE(code, 0);
    const QJsonObject layouts = ask(watcher, "OstrelGetLayoutRequestMessage", {}, &code);
    QCOMPARE(code, 0);
    const QJsonArray cells = layouts.value("channels").toObject().begin().value().toArray();
    QCOMPARE(cells.size(), 1);
    QCOMPARE(cells.first().toObject().value("channel_id").toInt(), kept);
    KPT_Logout("watcher", watcher);
}

// A user holding one thermal camera (two channels) asks for the history of
// "all devices": his camera's readings, not the others'.
void TestPlatformAccess::thermalHistoryOfHeldChannelsOnly()
{
    QVERIFY(addUser("thermist", 15) > 0);
    const int thermist = login("thermist", "thermist123");
    QVERIFY(thermist > 0);
    int code = 0;
    const QJsonObject own = ask(thermist, "OstrelGetUserChannelRequestMessage", { { "page_num", 1 }, { "page_size", 10 } }, &code);
    const QJsonArray devices = own.value("device_channel_privilege").toObject().value("devices").toArray();
    QCOMPARE(devices.size(), 1);
    const QString camera = devices.first().toObject().value("device_name").toString();
    const QJsonObject all { { "query", QJsonObject { { "channel_uids", QJsonArray() } } }, { "page_num", 1 },
        { "page_size", 1000 } };
    const auto namesIn = [](const QJsonObject &answer) {
        QSet<QString> names;
        for (const QJsonValue &entry : answer.value("entries").toArray())
            names.insert(entry.toObject().value("device_name").toString());
        return names;
    };
    const QSet<QString> everyone = namesIn(ask(m_admin, "OstrelGetThermalHistoryAreaTemperatureRequestMessage", all, &code));
    QVERIFY(everyone.size() > 1);
    QCOMPARE(namesIn(ask(thermist, "OstrelGetThermalHistoryAreaTemperatureRequestMessage", all, &code)),
        QSet<QString> { camera });
    KPT_Logout("thermist", thermist);
}

// Download (102), alarm processing (103), tours (101, with the layouts)
// and the backups' transfer (104) are rights of their own; the health
// archive shows the library faces.
void TestPlatformAccess::subMenusGuardTheirRights()
{
    int code = 0;
    ask(m_operator, "OstrelGetMediaServerRequestMessage", { { "channel_uid", "DEV00004_001" }, { "play_type", 2 } }, &code);
    QCOMPARE(code, -6047);
    ask(m_operator, "OstrelGetMediaServerRequestMessage", { { "channel_uid", "DEV00004_001" }, { "play_type", 1 } }, &code);
    QCOMPARE(code, 0);
    ask(m_admin, "OstrelGetMediaServerRequestMessage", { { "channel_uid", "DEV00004_001" }, { "play_type", 2 } }, &code);
    QCOMPARE(code, 0);

    const QJsonObject alarms = ask(m_operator, "OstrelGetAlarmMessageRequestMessage", { { "page_num", 1 }, { "page_size", 10 } }, &code);
    const QJsonObject alarm = alarms.value("alarms").toArray().first().toObject();
    QVERIFY(alarm.value("id").toInt() > 0);
    const QJsonObject added = ask(m_admin, "OstrelAddRoleRequestMessage",
        { { "role", QJsonObject { { "role_name", "Alarm viewers" } } }, { "menu_privilege_ids", QJsonArray { 8 } },
            { "channel_privilege_ids",
                QJsonObject { { QString::number(channelId("DEV00002_001")), QJsonArray { 1 } } } } },
        &code);
    QCOMPARE(code, 0);
    QVERIFY(addUser("watchman", added.value("id").toInt()) > 0);
    const int watchman = login("watchman", "watchman123");
    const QJsonObject process { { "alarms", QJsonArray { QJsonObject { { "id", alarm.value("id") }, { "status", 1 } } } } };
    ask(watchman, "OstrelSetAlarmMessageRequestMessage", process, &code);
    QCOMPARE(code, -6047);
    KPT_Logout("watchman", watchman);
    ask(m_operator, "OstrelSetAlarmMessageRequestMessage", process, &code);
    QCOMPARE(code, 0);

    const auto holds = [](const QSet<int> &menus) {
        FileStoreRules::Holder holder;
        holder.holdsMenu = [menus](int menuId) { return menus.contains(menuId); };
        holder.holdsChannel = [](const QString &) { return false; };
        holder.maskOn = [](int, int) { return 0; };
        // Every library picture is a Staff member's.
        holder.subjectOf = [](const QString &, FileStoreRules::Of, int) {
            FileStoreRules::Subject subject;
            subject.libraries.append({ 1, 2 });
            return subject;
        };
        return holder;
    };
    using Access = FileStoreRules::Access;
    QCOMPARE(FileStoreRules::check("OstrelDatabase/backup_1.zip", Access::Read, holds({ 5 })), -6047);
    QCOMPARE(FileStoreRules::check("OstrelDatabase/backup_1.zip", Access::Read, holds({ 5, 104 })), 0);
    QCOMPARE(FileStoreRules::check("faces/alice.jpg", Access::Read, holds({ 24 })), 0);
    QCOMPARE(FileStoreRules::check("faces/alice.jpg", Access::Change, holds({ 24 })), -6047);
    QCOMPARE(FileStoreRules::check("faces/alice.jpg", Access::Read, holds({ 1 })), -6047);
}

void TestPlatformAccess::pageSizesBelowOneAreCapped()
{
    QVERIFY(m_platform.control({ "add-persons", "--group", "2", "--count", "1000" }).value("ok").toBool());
    // More than a page of user logs.
    QAtomicInt answered;
    const auto count = [](long, int, OstrelResponseMessage *response, void *user) {
        delete response;
        static_cast<QAtomicInt *>(user)->fetchAndAddOrdered(1);
        return 0;
    };
    for (int i = 0; i < 1001; ++i) {
        OstrelAddUserLogRequestMessage add;
        OstrelLog log;
        log.set_log_type_option_id(16);
        log.set_log_note("filler");
        add.setUserLog(log);
        long id = 0;
        QCOMPARE(KPT_AsyncMessageReq(m_admin, add, count, &id, &answered, 60), 0);
    }
    QTRY_COMPARE_WITH_TIMEOUT(int(answered), 1001, 60000);
    const QPair<const char *, const char *> lists[] = { { "OstrelGetPersonRequestMessage", "persons" },
        { "OstrelGetHealthArchiveRequestMessage", "records" }, { "OstrelGetUserLogRequestMessage", "logs" } };
    for (const auto &list : lists) {
        for (int size : { 0, -1 }) {
            int code = 0;
            const QJsonObject page = ask(m_admin, list.first, { { "page_num", 1 }, { "page_size", size } }, &code);
            QCOMPARE(code, 0);
            QVERIFY2(page.value(list.second).toArray().size() == 1000,
                qPrintable(QStringLiteral("%1 %2: %3").arg(list.first).arg(size).arg(page.value(list.second).toArray().size())));
            QVERIFY(page.value("paging").toObject().value("total_count").toInt() > 1000);
        }
    }
}

// A page that shows library persons reads their faces from the file store:
// the health archive's nurse downloads the face of a person in his archive
// page; a user of no such page gets none, and the nurse changes none.
void TestPlatformAccess::pagesShowingLibraryPersonsReadTheirFaces()
{
    const int nurse = login("nurse", "nurse123");
    QVERIFY(nurse > 0);
    int code = 0;
    const QJsonObject page
        = ask(nurse, "OstrelGetHealthArchiveRequestMessage", { { "page_num", 1 }, { "page_size", 100 } }, &code);
    QCOMPARE(code, 0);
    QString face;
    for (const QJsonValue &record : page.value("records").toArray()) {
        const QJsonArray faces = record.toObject().value("face_urls").toArray();
        if (!faces.isEmpty() && faces.first().toString().startsWith("faces/")) {
            face = faces.first().toString();
            break;
        }
    }
    QVERIFY2(!face.isEmpty(), "no archive record with a library face");
    QTemporaryDir local;
    const auto download = [&](int handle) {
        long transfer = 0;
        long long size = 0;
        const int result = KPT_downloadFileOpen(handle, local.filePath("face.jpg").toUtf8().constData(),
            face.toUtf8().constData(), nullptr, nullptr, &transfer, &size);
        if (result == 0)
            KPT_downloadFileClose(transfer);
        return result;
    };
    QCOMPARE(download(nurse), 0);
    QVERIFY(addUser("onlooker", 3) > 0);
    const int onlooker = login("onlooker", "onlooker123");
    QVERIFY(onlooker > 0);
    QCOMPARE(download(onlooker), -6047);
    KPT_Logout("onlooker", onlooker);
    QFile picture(local.filePath("upload.jpg"));
    QVERIFY(picture.open(QIODevice::WriteOnly));
    picture.write("not a face");
    picture.close();
    long transfer = 0;
    QCOMPARE(KPT_uploadFileOpen(nurse, picture.fileName().toUtf8().constData(), face.toUtf8().constData(), nullptr,
                 nullptr, &transfer),
        -6047);
    KPT_Logout("nurse", nurse);
}

// The rows that named nothing refuse what the sender may not reach: the
// attendance page marks only libraries the sender may edit, and the
// libraries keep their capabilities otherwise; a batch of persons names
// faces the sender may read, each of them stored; an over-temperature
// alarm of no device, or of an unknown one, is the administrators'.
void TestPlatformAccess::narrowRowsRefuseWhatTheyDoNotName()
{
    int code = 0;
    const auto capabilitiesOf = [this](int groupId) {
        int code = 0;
        const QJsonObject groups = ask(m_admin, "OstrelGetPersonGroupRequestMessage", {}, &code);
        for (const QJsonValue &group : groups.value("person_groups").toArray()) {
            if (group.toObject().value("id").toInt() == groupId)
                return group.toObject().value("group_have_capabality").toArray();
        }
        return QJsonArray { "missing" };
    };
    const QJsonArray before = capabilitiesOf(4);
    const QJsonObject marks { { "person_groups", QJsonObject { { "4", QJsonArray { 1, 7 } } } } };
    ask(m_attendant, "OstrelModifyPersonGroupsRequestMessage", marks, &code);
    QCOMPARE(code, -6047);
    QCOMPARE(capabilitiesOf(4), before);
    ask(m_admin, "OstrelModifyPersonGroupsRequestMessage", marks, &code);
    QCOMPARE(code, 0);
    QCOMPARE(capabilitiesOf(4), (QJsonArray { 1, 7 }));
    ask(m_admin, "OstrelModifyPersonGroupsRequestMessage",
        { { "person_groups", QJsonObject { { "4", before } } } }, &code);
    QCOMPARE(code, 0);

    // The librarian may add to Visitors (3). A face from a folder he may
    // not read refuses the batch; one that is not in the store refuses
    // its person.
    const int librarian = sessionOf("librarian");
    const auto person = [](const char *name, const char *face) {
        return QJsonObject { { "name", name }, { "person_group_id", 3 }, { "face_picture_url", face } };
    };
    ask(librarian, "OstrelAddPersonsRequestMessage",
        { { "persons", QJsonArray { person("Hidden face", "OstrelDatabase/backup_1.zip") } } }, &code);
    QCOMPARE(code, -6047);
    const QJsonObject added = ask(librarian, "OstrelAddPersonsRequestMessage",
        { { "persons", QJsonArray { person("Missing face", "register/never-uploaded.jpg"),
                           person("Known face", "faces/carla.jpg") } } },
        &code);
    QCOMPARE(code, 0);
    const QJsonArray ids = added.value("ids").toArray();
    QCOMPARE(ids.size(), 2);
    QVERIFY2(ids.at(0).toInt() < 0, qPrintable(QString::number(ids.at(0).toInt())));
    QVERIFY(ids.at(1).toInt() > 0);
    ask(m_admin, "OstrelDelPersonRequestMessage", { { "list_id", QJsonArray { ids.at(1) } } }, &code);
    QCOMPARE(code, 0);

    // The operator processes over-temperature alarms of his devices only.
    for (int alarmId : { 90, 91 }) {
        const QJsonObject process { { "alarms",
            QJsonArray { QJsonObject { { "alarm_id", alarmId }, { "process_state", 1 } } } } };
        ask(m_operator, "OstrelSetOverTemperatureAlarmRequestMessage", process, &code);
        QCOMPARE(code, -6047);
        ask(m_admin, "OstrelSetOverTemperatureAlarmRequestMessage", process, &code);
        QVERIFY2(code != -6047, qPrintable(QString::number(alarmId)));
    }
}

// Every folder of the file store has its rule, tried as an outside client
// opens a download or an upload: a folder without one is the
// administrators'; a channel's pictures (the name carries the channel or
// the snapshot) need that channel and are written by no user; library
// pictures need a page that shows library persons, or the library page
// with the query bit (reading) or the edit bit (replacing) on the member's
// library.
void TestPlatformAccess::fileStoreFoldersFollowTheirRules_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isUpload");
    QTest::addColumn<bool>("isRefused");
    const struct {
        const char *user;
        const char *name;
        bool isUpload;
        bool isRefused;
    } rows[] = {
        { "keeper", "map/001001001.png", false, true },
        { "mapviewer", "map/001001001.png", false, false },
        { "operator", "DeviceUpgrade/package.bin", false, true },
        { "fieldtech", "DeviceUpgrade/package.bin", false, false },
        { "archivist", "faces/alice.jpg", false, false },
        { "archivist", "faces/dana.jpg", false, true },
        { "nurse", "faces/dana.jpg", false, false },
        { "keeper", "faces/alice.jpg", false, true },
        { "archivist", "faces/alice.jpg", true, true },
        { "librarian", "faces/erin.jpg", true, false },
        { "librarian", "faces/carla.jpg", true, true },
        { "archivist", "faces/new-upload.jpg", true, false },
        { "archivist", "strangers/101.jpg", false, true },
        { "operator", "strangers/101.jpg", false, true },
        { "admin", "strangers/101.jpg", false, false },
        { "nurse", "register/x.jpg", false, true },
        // Nobody has uploaded it: an upload is its uploader's alone.
        { "librarian", "register/x.jpg", false, true },
        { "librarian", "register/x.jpg", true, false },
        { "librarian", "register/x.jpg", false, false },
        { "archivist", "register/x.jpg", false, true },
        { "archivist", "register/x.jpg", true, true },
        { "nurse", "snap/DEV00013_001/x.jpg", false, false },
        { "nurse", "snap/DEV00003_001/x.jpg", false, true },
        { "nurse", "SNAP/DEV00003_001/x.jpg", false, true },
        { "nurse", "snap/DEV00013_001/x.jpg", true, true },
        { "nurse", "compare/DEV00013_001/snap_0.jpg", false, false },
        { "nurse", "compare/DEV00003_001/snap_0.jpg", false, true },
        { "nurse", "plate/DEV00003_001/1_2.jpg", false, true },
        // Seeded snapshots of DEV00001_001 (the operator's) and DEV00003_001.
        { "operator", "snaps/1.jpg", false, false },
        { "operator", "snaps/1-face.jpg", false, false },
        { "operator", "snaps/9.jpg", false, true },
        { "operator", "recent/999999999.jpg", false, true },
        { "thermalwatcher", "thermal/DEV00012_001/1.jpg", false, false },
        { "thermalwatcher", "thermal/DEV00017_001/1.jpg", false, true },
        { "nurse", "thermal/DEV00013_001/1.jpg", false, true },
        { "nurse", "health/2_1_1.jpg", false, false },
        { "nurse", "health/2_1_1.jpg", true, true },
        { "operator", "health/2_1_1.jpg", false, true },
        { "operator", "OstrelDatabase/backup.zip", false, true },
        { "operator", "misc/picture.jpg", false, true },
        { "operator", "upgrade/face-model-1.pkg", false, true },
        { "operator", "loose.bin", false, true },
        { "admin", "misc/picture.jpg", false, false },
    };
    for (const auto &row : rows) {
        QTest::addRow("%s %s %s", row.user, row.isUpload ? "uploads" : "reads", row.name)
            << QString::fromLatin1(row.user) << QString::fromLatin1(row.name) << row.isUpload << row.isRefused;
    }
}

void TestPlatformAccess::fileStoreFoldersFollowTheirRules()
{
    QFETCH(QString, user);
    QFETCH(QString, name);
    QFETCH(bool, isUpload);
    QFETCH(bool, isRefused);
    if (user == "thermalwatcher" && !m_sessions.contains(user))
        QVERIFY(addUser("thermalwatcher", 15) > 0); // the "Thermal watch" role
    const int handle = sessionOf(user);
    QVERIFY2(handle > 0, qPrintable(user));
    QTemporaryDir local;
    long transfer = 0;
    int code = 0;
    if (isUpload) {
        QFile picture(local.filePath("upload.jpg"));
        QVERIFY(picture.open(QIODevice::WriteOnly));
        picture.write("a picture");
        picture.close();
        code = KPT_uploadFileOpen(handle, picture.fileName().toUtf8().constData(), name.toUtf8().constData(),
            nullptr, nullptr, &transfer);
        if (code == 0)
            KPT_uploadFileClose(transfer);
    } else {
        long long size = 0;
        code = KPT_downloadFileOpen(handle, local.filePath("download.jpg").toUtf8().constData(),
            name.toUtf8().constData(), nullptr, nullptr, &transfer, &size);
        if (code == 0)
            KPT_downloadFileClose(transfer);
    }
    QVERIFY2((code == -6047) == isRefused, qPrintable(QString::number(code)));
}

// A database backup holds every secret of the platform (device passwords
// among them): the archive in the file store is the owner's alone.
void TestPlatformAccess::backupsAreTheOwnersAlone()
{
    int code = 0;
    const QJsonObject answer = ask(m_admin, "OstrelBackupDatabaseRequestMessage", { { "backup_type", 1 } }, &code);
    QCOMPARE(code, 0);
    const QString name = answer.value("file_path").toString().section(QLatin1Char('\\'), -1);
    QVERIFY(name.endsWith(".zip"));
    const QString stored = m_dir.filePath("platform/files/OstrelDatabase/" + name);
    // The archive takes its name once it is whole.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(stored), 60000);
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QCOMPARE(QFile::permissions(stored) & others, QFileDevice::Permissions());
    QCOMPARE(QFile::permissions(QFileInfo(stored).absolutePath()) & others, QFileDevice::Permissions());
}

// A quitting client writes its last requests, its logout log and its
// logout, and closes at once: the platform handles all of it, in order,
// although the requests take one turn each and the close comes first.
void TestPlatformAccess::requestsSentBeforeTheCloseAreHandled()
{
    using zizari::WireEnvelope;
    constexpr int kHandle = 9902;
    QTcpSocket socket;
    ostrel::FrameReader reader;
    QVERIFY(rawLogin(socket, quint16(m_platform.port()), kHandle, QStringLiteral("quitting"), reader));
    QByteArray last;
    OstrelGetOstrelTypeRequestMessage types;
    for (int i = 0; i < 4; ++i)
        last += requestFrame(10 + i, types);
    OstrelAddUserLogRequestMessage add;
    OstrelLog log;
    log.set_log_type_option_id(2);
    log.set_log_note("the last record before the close");
    add.setUserLog(log);
    last += requestFrame(20, add);
    QCborMap logout;
    logout.insert(QStringLiteral("logout"), true);
    last += WireEnvelope(WireEnvelope::Kind::Login, 21, 0, logout).toFrame();
    socket.write(last);
    QVERIFY(socket.waitForBytesWritten(10000));
    socket.disconnectFromHost();
    const auto ours = [&](const QString &className) {
        int count = 0;
        for (const QJsonValue &line : journalOf(className))
            count += line.toObject().value("handle").toInt() == kHandle ? 1 : 0;
        return count;
    };
    QTRY_COMPARE_WITH_TIMEOUT(ours("KPT_Logout"), 1, 30000);
    QCOMPARE(ours("OstrelGetOstrelTypeRequestMessage"), 4);
    QCOMPARE(ours("OstrelAddUserLogRequestMessage"), 1);
}

// One session pipelining many requests with large answers takes its turn
// with the others: another session's request is handled behind one of them
// at most, not behind all. The burst comes in one piece, from a client of
// this test's own on a plain socket.
void TestPlatformAccess::oneSessionsLargeAnswersDoNotHoldUpAnother()
{
    using zizari::WireEnvelope;
    constexpr int kHandle = 9901;
    QTcpSocket socket;
    ostrel::FrameReader reader;
    QVERIFY(rawLogin(socket, quint16(m_platform.port()), kHandle, QStringLiteral("burst"), reader));
    // Eighteen pages of every person, the largest page each, in one write.
    constexpr int kBurst = 18;
    OstrelGetPersonRequestMessage page;
    page.page_num = 1;
    page.page_size = INT_MAX;
    QByteArray burst;
    for (int i = 0; i < kBurst; ++i)
        burst += requestFrame(10 + i, page);
    // Once the platform is at the burst (it has read all of it and journals
    // the first), another user asks something small. Nothing else happens
    // meanwhile, so the journal's growth is the burst's; its size is
    // cheap to watch closely, which keeps the small request close behind.
    const QFileInfo journal(m_dir.filePath("platform/journal.jsonl"));
    const qint64 before = QFileInfo(journal.filePath()).size();
    socket.write(burst);
    QVERIFY(socket.waitForBytesWritten(10000));
    QElapsedTimer waited;
    waited.start();
    while (QFileInfo(journal.filePath()).size() == before && waited.elapsed() < 30000)
        QThread::yieldCurrentThread();
    QVERIFY(QFileInfo(journal.filePath()).size() > before);
    OstrelGetOstrelTypeRequestMessage types;
    OstrelGetOstrelTypeResponseMessage typeAnswer;
    QCOMPARE(KPT_SendReqAndRecvResp(m_operator, types, typeAnswer), 0);
    // Of the burst, the one under way and perhaps the next came first.
    int ahead = 0;
    int handled = 0;
    bool isSmallHandled = false;
    QFile file(m_dir.filePath("platform/journal.jsonl"));
    const auto count = [&] {
        ahead = handled = 0;
        isSmallHandled = false;
        if (!file.open(QIODevice::ReadOnly))
            return;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QJsonObject entry = QJsonDocument::fromJson(line).object();
            const QString className = entry.value("class").toString();
            if (className == "OstrelGetOstrelTypeRequestMessage" && entry.value("handle").toInt() == m_operator)
                isSmallHandled = true;
            if (className == "OstrelGetPersonRequestMessage" && entry.value("handle").toInt() == kHandle) {
                ++handled;
                ahead += isSmallHandled ? 0 : 1;
            }
        }
        file.close();
    };
    count();
    QVERIFY(isSmallHandled);
    QVERIFY2(ahead <= 3, qPrintable(QString::number(ahead)));
    // The burst is answered whole, every request with success.
    int answers = 0;
    while (answers < kBurst) {
        QVERIFY2(socket.bytesAvailable() > 0 || socket.waitForReadyRead(60000),
            qPrintable(QStringLiteral("%1 of %2 answers came").arg(answers).arg(kBurst)));
        reader.append(socket.readAll());
        WireEnvelope envelope;
        while (WireEnvelope::next(reader, envelope, nullptr) == WireEnvelope::ReadStatus::Envelope)
            answers += envelope.kind == WireEnvelope::Kind::Answer && envelope.code == 0 ? 1 : 0;
    }
    QCOMPARE(answers, kBurst);
    count();
    QCOMPARE(handled, kBurst);
}

CORVANE_TEST_GUILESS_MAIN(TestPlatformAccess)
#include "tst_platformaccess.moc"
