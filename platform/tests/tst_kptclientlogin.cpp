/*
 * Logs the client in to a demo platform and checks what a login leaves in the client's caches and
 * what a failed one leaves out. Qt runs init() before and cleanup() after each test function and
 * each data row, so a case starts with a platform of its own, whose journal holds only that case's
 * requests. Where a case scripts the platform through control(), with added devices or canned
 * answers, it does so before logging in, because login itself sends the requests concerned.
 * Results are read back through the client's accessors and, for the traffic, from the journal.
 */
#include "CorvaneTestMain.h"
#include "KitServices.h"
#include "KptClient.h"
#include "PlatformHarness.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

#include <memory>

// Login against the demo platform: the caches, paging of the user's
// channels, refusals and the read accessors.
class TestKptClientLogin : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void loginFillsTheCaches();
    void secondLoginDuplicatesNothing();
    void refusedLogin_data();
    void refusedLogin();
    void userListOfTwoFailsWithCodeZero();
    void channelPaging_data();
    void channelPaging();
    void failedPageKeepsEarlierPages();
    void displayNames_data();
    void displayNames();
    void displayNamesFollowTheDeviceTree();
    void lowestIdWinsForSharedUid();

private:
    std::unique_ptr<PlatformHarness> m_platform;
    KptClient *client() const { return KptClient::getInstance(); }
};

void TestKptClientLogin::init()
{
    m_platform = std::make_unique<PlatformHarness>();
    // When this check fails, Qt skips the test function, so no case runs against a platform that
    // did not start.
    QVERIFY(m_platform->isRunning());
}

void TestKptClientLogin::cleanup()
{
    m_platform.reset();
}

void TestKptClientLogin::loginFillsTheCaches()
{
    QVERIFY(m_platform->login());
    OstrelUser user;
    QVERIFY(client()->getCurUserInfo(user));
    QCOMPARE(QString::fromStdString(user.get_user_name()), QStringLiteral("admin"));
    QVERIFY(client()->m_nLoginHandle > 0);
    QCOMPARE(int(client()->m_nUserId), user.get_id());
    QCOMPARE(client()->getLoginCMUID(), QStringLiteral("CMU-0001"));

    QStringList codes;
    client()->getOrgaCodeList(codes);
    // Comparing whole lists fixes the order as well: a code comes before the codes that extend it,
    // so 001001002 stands ahead of 001002.
    QCOMPARE(codes, QStringList({ "001", "001001", "001001001", "001001002", "001002" }));

    QVector<int> deviceIds;
    for (const OstrelDevice &device : client()->getCurUserDevices())
        deviceIds.append(device.get_id());
    QCOMPARE(deviceIds.size(), 20);
    QCOMPARE(deviceIds.first(), 1);
    QCOMPARE(deviceIds.last(), 20);

    // Every listed channel is in the channel map; single-channel kinds share
    // their device's state.
    for (const OstrelDevice *device : client()->curUserDeviceRecords()) {
        std::vector<OstrelChannel> channels;
        client()->getChannelsOfDevice(device->get_id(), channels);
        QVERIFY(!channels.empty());
        for (const OstrelChannel &channel : channels) {
            const OstrelChannel *entry = client()->getChannelById(channel.get_id());
            QVERIFY(entry);
            if (KptClient::isIPCDevice(device->get_device_type_id()))
                QCOMPARE(entry->get_channel_state(), device->get_device_state());
        }
        // The widget kit's trees read the same state.
        QCOMPARE(KitServices::deviceState(device->get_id()), std::optional<int>(device->get_device_state()));
    }
    // An id that no device has gives an empty optional, which a caller can tell apart from a real
    // state of 0.
    QCOMPARE(KitServices::deviceState(999999), std::nullopt);
    std::vector<OstrelMenuPrivilege> menus;
    client()->getCurUserMenuPrivilege(menus);
    QCOMPARE(int(menus.size()), 29); // the 25 function pages and 4 sub-menus
    QVERIFY(client()->hasMenuPrivilege(10));
    QVERIFY(client()->getDeviceTypeByCode(5));
    QVERIFY(QMetaType::type("OstrelOrga") != QMetaType::UnknownType); // queued organization signals
    QVERIFY(!client()->getAlarmRankList().empty());
}

void TestKptClientLogin::secondLoginDuplicatesNothing()
{
    QVERIFY(m_platform->login());
    const size_t devices = client()->getCurUserDevices().size();
    const size_t orgas = client()->getOrgas().size();
    QVector<Node> items;
    client()->getPersonTypeList(items);
    // No logout comes in between, so this login meets caches that are already full; appending to
    // them would turn the 20 devices into 40.
    QVERIFY(m_platform->login());
    QCOMPARE(client()->getCurUserDevices().size(), devices);
    QCOMPARE(client()->getOrgas().size(), orgas);
    QVector<Node> itemsAgain;
    client()->getPersonTypeList(itemsAgain);
    QCOMPARE(itemsAgain.size(), items.size());
}

void TestKptClientLogin::refusedLogin_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("text");
    QTest::newRow("wrong password") << "admin"
                                    << "nope"
                                    << "OSTREL_ERROR_SDK_PASSWORD_ERROR(-7002)";
    // An empty text makes refusedLogin() skip the message comparison, so this row asks only for a
    // non-zero result code.
    QTest::newRow("unknown user") << "nobody"
                                  << "x" << QString();
}

void TestKptClientLogin::refusedLogin()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, text);
    QVERIFY(!m_platform->login(user, password));
    QVERIFY(client()->lastResult() != 0);
    if (!text.isEmpty())
        QCOMPARE(client()->getLastErrorString(), text);
    OstrelUser none;
    QVERIFY(!client()->getCurUserInfo(none));
    QVERIFY(client()->getCurUserDevices().empty());
    // A login refused at this point has no session to end, so no logout may reach the platform.
    // userListOfTwoFailsWithCodeZero() covers a failure that comes after the session was opened.
    QCOMPARE(m_platform->journalOf(QStringLiteral("KPT_Logout")).size(), 0);
}

void TestKptClientLogin::userListOfTwoFailsWithCodeZero()
{
    // The credentials are accepted here; login fails later, on a user query answered with two
    // users.
    QVERIFY(m_platform->control({ "answer", "--class", "OstrelGetUserRequestMessage", "--with",
        R"({"users": [{"id": 1, "user_name": "a"}, {"id": 2, "user_name": "b"}]})" }));
    QVERIFY(!m_platform->login());
    // A failed login can leave the code at 0, so failure has to be read from the return value of
    // login, not from lastResult().
    QCOMPARE(client()->lastResult(), 0);
    QCOMPARE(client()->getLastErrorString(), QStringLiteral("OSTREL_ERROR_SYSTEM_ERROR(0)"));
    // The session is logged out again: the platform holds none any more.
    QVERIFY(PlatformHarness::waitFor([this] {
        return m_platform->platform().control({ "sessions" }).value("sessions").toArray().isEmpty();
    }));
}

void TestKptClientLogin::channelPaging_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<int>("addedDevices");
    QTest::addColumn<int>("pages");
    // The page count is the number of devices divided by 100 and rounded up, but at least one: 20
    // devices take 1 request, none still take 1, and 20 + 400 = 420 take 5.
    QTest::newRow("one page") << "admin" << 0 << 1;
    QTest::newRow("no channels") << "guest" << 0 << 1;
    QTest::newRow("five pages") << "admin" << 400 << 5;
}

void TestKptClientLogin::channelPaging()
{
    QFETCH(QString, user);
    QFETCH(int, addedDevices);
    QFETCH(int, pages);
    if (addedDevices > 0) {
        QVERIFY(m_platform->control(
            { "add-devices", "--count", QString::number(addedDevices), "--channels", "1", "--user", user }));
    }
    QVERIFY(m_platform->login(user, user + QStringLiteral("123")));
    const QJsonArray requests = m_platform->journalOf(QStringLiteral("OstrelGetUserChannelRequestMessage"));
    QCOMPARE(requests.size(), pages);
    for (int i = 0; i < pages; ++i) {
        // Pages are asked for in order and counted from 1, so request i of the journal must carry
        // page i + 1.
        const QJsonObject fields = requests.at(i).toObject().value("fields").toObject();
        QCOMPARE(fields.value("page_num").toInt(), i + 1);
        QCOMPARE(fields.value("page_size").toInt(), 100);
    }
    QCOMPARE(int(client()->getCurUserDevices().size()), user == "guest" ? 0 : 20 + addedDevices);
}

void TestKptClientLogin::failedPageKeepsEarlierPages()
{
    QVERIFY(m_platform->control({ "add-devices", "--count", "400", "--channels", "1", "--user", "admin" }));
    QVERIFY(m_platform->control(
        { "answer", "--class", "OstrelGetUserChannelRequestMessage", "--nth", "3", "--code", "-6048" }));
    // The expectation has to be set before the login that logs the warning. QTest also fails the
    // case if the warning never comes, so this checks the message as well as hiding it.
    QTest::ignoreMessage(QtWarningMsg, "getCurUserChannel() failed!");
    QVERIFY(m_platform->login());
    // The two good pages of 100 leave 200 of the 420 devices, and login still reports success. A
    // true result therefore does not prove that the device cache is complete.
    QCOMPARE(int(client()->getCurUserDevices().size()), 200);
    // Paging stops at the failed request: pages 4 and 5 are not asked for.
    QCOMPARE(m_platform->journalOf(QStringLiteral("OstrelGetUserChannelRequestMessage")).size(), 3);
}

void TestKptClientLogin::displayNames_data()
{
    // A camera stands for its one channel; a camera with several channels
    // (the thermal camera's visible and thermal channels) and a recorder
    // name each channel; a body-temperature device is named by the device.
    QTest::addColumn<QString>("uid");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("cameraName");
    QTest::newRow("camera alone") << "DEV00004_001" << "Dome camera 4" << "Dome camera 4";
    QTest::newRow("thermal camera, visible channel")
        << "DEV00017_001" << "Thermal camera 17 CH1" << "Thermal camera 17 CH1";
    QTest::newRow("thermal camera, thermal channel")
        << "DEV00017_002" << "Thermal camera 17 CH2" << "Thermal camera 17 CH2";
    QTest::newRow("thermal camera alone") << "DEV00018_001" << "Thermal camera 18" << "Thermal camera 18";
    // Here the two accessors differ: getDisplayName() stops at the device, while cameraName()
    // still adds the channel.
    QTest::newRow("body-temperature device")
        << "DEV00012_002" << "Body temperature device 12" << "Body temperature device 12 CH2";
    QTest::newRow("recorder") << "DEV00002_003" << "DVR 2 CH3" << "DVR 2 CH3";
    // The channel's own name is used as it stands, with no device name in front and its dots and
    // slashes kept. Code that builds file paths from display names has to expect such characters.
    QTest::newRow("recorder channel of its own name") << "DEV00009_004" << "../Gate/North" << "../Gate/North";
    // For an unknown uid getDisplayName() falls back to the uid itself, while cameraName() returns
    // an empty string.
    QTest::newRow("unknown") << "no-such_001" << "no-such_001" << "";
}

void TestKptClientLogin::displayNames()
{
    QFETCH(QString, uid);
    QFETCH(QString, displayName);
    QFETCH(QString, cameraName);
    QVERIFY(m_platform->login());
    QCOMPARE(client()->getDisplayName(uid.toStdString()), displayName);
    QCOMPARE(client()->cameraName(uid.toStdString()), cameraName);
    // An unknown channel is reported as type 1 and not as an error, so the result alone does not
    // show that the channel exists.
    QCOMPARE(client()->getDeviceTypeByChannelUid("no-such_001"), 1);
    QCOMPARE(client()->getDeviceTypeByChannelUid("DEV00002_003"), 2);
}

void TestKptClientLogin::displayNamesFollowTheDeviceTree()
{
    // Every channel the live view and playback trees offer, of an
    // administrator and of an operator, goes by the name its tree node shows
    // (the body-temperature devices aside, named by the device).
    for (const QString user : { "admin", "operator" }) {
        // The second round logs in as the operator over the administrator's session, so the nodes
        // below must come from the caches of the user just logged in.
        QVERIFY(m_platform->login(user, user + QStringLiteral("123")));
        for (int privilege : { 1, 2 }) {
            QVector<Node> nodes;
            client()->organizeDevicesNodes(
                nodes, client()->getCurUserDevices(), client()->getCurUserChannels(), privilege);
            int channels = 0;
            for (const Node &node : qAsConst(nodes)) {
                // The pointer is cast before the kind of node is known. It may be read only after
                // isChannelNode() has confirmed the node, as other nodes need not point to a
                // channel.
                const auto *channel = static_cast<const OstrelChannel *>(node.object);
                if (!KptClient::isChannelNode(node.key, node.type, node.count) || !channel)
                    continue;
                const OstrelDevice *device = client()->getDevicesById(channel->get_device_id());
                QVERIFY(device);
                if (device->get_device_type_id() == 14)
                    continue;
                ++channels;
                QCOMPARE(client()->getDisplayName(channel->get_channel_uid()), node.name);
            }
            // Without this check an empty tree would pass, since the loop would have compared
            // nothing.
            QVERIFY2(channels > 0, qPrintable(user));
        }
    }
}

void TestKptClientLogin::lowestIdWinsForSharedUid()
{
    QVERIFY(m_platform->login());
    auto addDevice = [this](int deviceId, int channelId) {
        OstrelDevice device;
        device.set_id(deviceId);
        device.set_device_uid("DUP" + std::to_string(deviceId));
        device.set_device_type_id(2);
        device.set_group_id(1);
        OstrelChannel channel;
        channel.set_id(channelId);
        channel.set_channel_uid("SHARED_001");
        std::vector<OstrelChannel> channels { channel };
        // The channel is handed over without a device id; the last check of this test expects to
        // find the device's id in it.
        client()->addDeviceToCurUser(device, channels);
    };
    // The lower channel id comes second on purpose: if the first channel to claim a uid kept it,
    // the lookup would return 9002 instead of 9001.
    addDevice(9100, 9002);
    addDevice(9101, 9001);
    QVERIFY(client()->getChannelByUid("SHARED_001"));
    QCOMPARE(client()->getChannelByUid("SHARED_001")->get_id(), 9001);
    OstrelChannel copy;
    QVERIFY(client()->copyChannelByUid("SHARED_001", copy));
    // The copy must come from the same winner as the pointer lookup: channel 9001 belongs to
    // device 9101.
    QCOMPARE(copy.get_device_id(), 9101);
}

CORVANE_TEST_MAIN(TestKptClientLogin)
#include "tst_kptclientlogin.moc"
