/*
 * Checks the client's in-memory caches and the tree nodes built from them, using the data of a
 * login plus devices the tests add themselves. Every test function begins with a login in init(),
 * then changes the caches through KptClient and reads them back by id, by uid or as nodes. Nodes
 * hold raw pointers into the caches, so several tests insist that records stay readable after a
 * delete. The channel ids, uids and group codes expected below follow from the numbering in
 * addDevice() and from the demo data.
 */
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "DeviceTreeBuilder.h"
#include "KptClient.h"
#include "PlatformHarness.h"
#include "PlatformTypeLists.h"

#include <QImage>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// Cache operations, type lists, privileges and the tree builders over the
// caches of a login to the demo platform.
class TestKptClientCache : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void parseChannelUid_data();
    void parseChannelUid();
    void deletedDevicesKeepChannelsById();
    void recorderStateReachesChannels();
    void cameraChannelStateReachesDevice();
    void renamedCameraRenamesItsChannel();
    void nodesSurviveAddsAndDeletes();
    void recorderTree();
    void cameraLeaf();
    void orgaItemPrefixes();
    void groupNodesByCode();
    void channelFilterOfTemperatureDevice();
    void protocolItemsAndReasonEdits();
    void privileges();
    void isChannelNode_data();
    void isChannelNode();
    void treeIconsShowState();

private:
    // The state defaults to 1, online. The device is added to the client's caches only, and the
    // returned value is a local copy that later cache changes do not reach.
    OstrelDevice addDevice(
        int id, int type, int groupId, const QVector<int> &channelStates, int deviceState = 1);
    std::unique_ptr<PlatformHarness> m_platform;
    KptClient *client() const { return KptClient::getInstance(); }
};

void TestKptClientCache::initTestCase()
{
    // Makes the built-in pictures available, which treeIconsShowState() loads by their resource
    // paths.
    initCorvaneResources();
    m_platform = std::make_unique<PlatformHarness>();
}

void TestKptClientCache::init()
{
    // Logging in before each test brings back the demo data. nodesSurviveAddsAndDeletes() removes
    // organization 2, for example, and orgaItemPrefixes() later expects it with its children.
    QVERIFY(m_platform->login());
}

void TestKptClientCache::cleanupTestCase()
{
    m_platform.reset();
}

// A device of the given type with one channel per state, channel ids
// id * 100 + 1 ..., uids "T<id>_001" ...
OstrelDevice TestKptClientCache::addDevice(
    int id, int type, int groupId, const QVector<int> &channelStates, int deviceState)
{
    OstrelDevice device;
    device.set_id(id);
    device.set_device_uid("T" + std::to_string(id));
    device.set_device_name("Device " + std::to_string(id));
    device.set_device_type_id(type);
    device.set_group_id(groupId);
    device.set_device_state(deviceState);
    device.set_device_ip("10.0.0.1");
    std::vector<OstrelChannel> channels;
    for (int i = 0; i < channelStates.size(); ++i) {
        OstrelChannel channel;
        // Device 47 gets the channel ids 4701, 4702 and so on. More than 100 channels would run
        // into the ids of the next device.
        channel.set_id(id * 100 + i + 1);
        // Pads the number to three digits, as in T47_001, which is the form parseChannelUid()
        // accepts.
        channel.set_channel_uid(
            QStringLiteral("T%1_%2").arg(id).arg(i + 1, 3, 10, QLatin1Char('0')).toStdString());
        channel.set_channel_name("Channel " + std::to_string(i + 1));
        channel.set_channel_state(channelStates[i]);
        channel.set_channel_type_id(1);
        channels.push_back(channel);
    }
    client()->addDeviceToCurUser(device, channels);
    return device;
}

void TestKptClientCache::parseChannelUid_data()
{
    QTest::addColumn<QString>("uid");
    QTest::addColumn<bool>("isValid");
    QTest::addColumn<bool>("isWritten");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<uint>("number");
    QTest::newRow("channel 7") << "abc_007" << true << true << "abc" << 7u;
    // Number 0 is refused, yet the prefix and number have been written by then. Callers must go by
    // the return value and not by the outputs.
    QTest::newRow("channel 0") << "abc_000" << false << true << "abc" << 0u;
    QTest::newRow("too short") << "a_01" << false << false << "" << 99u;
    // 61 letters and the 4 characters of the ending make 65 in total.
    QTest::newRow("too long") << QString(61, 'x') + "_001" << false << false << "" << 99u;
    QTest::newRow("no separator") << "abcd0007" << false << false << "" << 99u;
}

void TestKptClientCache::parseChannelUid()
{
    QFETCH(QString, uid);
    QFETCH(bool, isValid);
    QFETCH(bool, isWritten);
    QFETCH(QString, prefix);
    QFETCH(uint, number);
    std::string outPrefix;
    // A marker that no row expects as a parsed number, so an output left untouched can be told
    // from one that was written.
    unsigned outNumber = 99;
    QCOMPARE(KptClient::parseChannelUid(uid.toStdString(), outPrefix, outNumber), isValid);
    QCOMPARE(QString::fromStdString(outPrefix), prefix);
    QCOMPARE(outNumber, isWritten ? number : 99u);
}

// A deleted device is gone by id and its channels are gone by uid, but the channels can still be
// found by id. Code that holds a channel id or pointer from before the delete depends on this.
void TestKptClientCache::deletedDevicesKeepChannelsById()
{
    addDevice(9001, 2, 1, { 1, 0 });
    addDevice(9002, 2, 1, { 1 });
    QSignalSpy changes(client(), &KptClient::signalDeviceInfoChanged);
    // The last id has no device and must be passed over without a signal, hence two signals for
    // three ids.
    client()->deleteDevices({ 9001, 9002, 12345 });
    QCOMPARE(changes.size(), 2);
    QCOMPARE(changes[0][1].value<OstrelOperatorType>(), OstrelOperatorDelete);
    QVERIFY(!client()->getDevicesById(9001));
    QVERIFY(client()->getChannelById(900101));
    QVERIFY(client()->getChannelById(900201));
    QVERIFY(!client()->getChannelByUid("T9001_001"));
    QVERIFY(!client()->getChannelByUid("T9002_001"));
}

void TestKptClientCache::recorderStateReachesChannels()
{
    addDevice(9003, 2, 1, { 1, 0 });
    // Setting the recorder online must not raise its second channel, which was offline by itself.
    client()->changeDeviceState(9003, 1);
    QCOMPARE(client()->getChannelById(900302)->get_channel_state(), 0);
    // Going offline does pass down: no channel of an offline recorder may stay online.
    client()->changeDeviceState(9003, 0);
    QCOMPARE(client()->getChannelById(900301)->get_channel_state(), 0);
    QCOMPARE(client()->getChannelById(900302)->get_channel_state(), 0);
}

// Type 1 is a camera, whose state follows its channel. Type 2 is a recorder, which stays online
// when a channel drops.
void TestKptClientCache::cameraChannelStateReachesDevice()
{
    addDevice(9004, 1, 1, { 1 });
    addDevice(9005, 2, 1, { 1 });
    client()->changeChannelState(900401, 0);
    QCOMPARE(client()->getDevicesById(9004)->get_device_state(), 0);
    client()->changeChannelState(900501, 0);
    QCOMPARE(client()->getDevicesById(9005)->get_device_state(), 1);
}

// The channel uid is made from the device uid plus the ending, so a new device uid gives
// NEWUID_001. The record keeps its id 900601, and both ways to reach it, by uid and through the
// device, must show the new name.
void TestKptClientCache::renamedCameraRenamesItsChannel()
{
    addDevice(9006, 1, 1, { 1 });
    client()->updateIPCChannelUid(9006, QStringLiteral("NEWUID"));
    QVERIFY(client()->getChannelByUid("NEWUID_001"));
    QCOMPARE(client()->getChannelByUid("NEWUID_001")->get_id(), 900601);
    std::vector<OstrelChannel> channels;
    client()->getChannelsOfDevice(9006, channels);
    QCOMPARE(QString::fromStdString(channels.front().get_channel_uid()), QStringLiteral("NEWUID_001"));
}

// Tree nodes point into the caches; adding and removing devices afterwards
// must not move or free what they point to (AddressSanitizer checks).
void TestKptClientCache::nodesSurviveAddsAndDeletes()
{
    QVector<Node> nodes;
    client()->appendOrgaNodes(nodes);
    client()->organizeDevicesNodes(nodes, client()->getCurUserDevices(), client()->getCurUserChannels(), 0);
    QVERIFY(nodes.size() > 20);
    // Adds 300 devices, odd ids as recorders and even ids as cameras. That is enough growth to
    // make a container that moves its elements do so.
    for (int id = 9100; id < 9400; ++id)
        addDevice(id, id % 2 ? 2 : 1, 1, { 1 });
    std::vector<int> removed;
    // The ids are copied first, because deleting while walking the client's own records would
    // change the list under the loop.
    for (const OstrelDevice *device : client()->curUserDeviceRecords())
        removed.push_back(device->get_id());
    client()->deleteDevices(removed);
    client()->deleteOrga(2);
    int readRecords = 0;
    for (const Node &node : nodes) {
        if (!node.object)
            continue;
        // The object pointer has no type, so the key decides the cast: "001002" has one part and
        // is a group, while "001002#47" has two and is a device or a one-channel camera. A wrong
        // cast would read the record as another type.
        const int parts = node.key.count('#') + 1;
        if (parts == 1)
            readRecords += !static_cast<OstrelGroup *>(node.object)->get_group_code().empty();
        else if (KptClient::isChannelNode(node.key, node.type, node.count))
            readRecords += static_cast<OstrelChannel *>(node.object)->get_id() == node.id;
        else
            readRecords += static_cast<OstrelDevice *>(node.object)->get_id() == node.id;
    }
    // Adding up the matches makes the loop really read each record and shows that the ids are
    // still right, not just that the memory can be read.
    QVERIFY(readRecords > 20);
}

void TestKptClientCache::recorderTree()
{
    addDevice(47, 5, 4, { 1, 0, 1, 0 });
    QVector<Node> nodes;
    std::vector<OstrelDevice> devices { *client()->getDevicesById(47) };
    // The last argument is the privilege a channel must have; 0 is granted for every channel here,
    // so all four stay. The result is one recorder node followed by its four channels.
    client()->organizeDevicesNodes(nodes, devices, client()->getCurUserChannels(), 0);
    QCOMPARE(nodes.size(), 5);
    QCOMPARE(nodes[0].key, QStringLiteral("001002#47"));
    // Two of the four states are 1, which gives 2/4.
    QVERIFY(nodes[0].tip.endsWith(QStringLiteral("TK_Online/TK_PageTotalSize:2/4")));
    QCOMPARE(nodes[0].checked, false);
    QCOMPARE(nodes[0].count, 4);
    for (int i = 1; i <= 4; ++i) {
        QCOMPARE(nodes[i].key, QStringLiteral("001002#47#%1").arg(4700 + i));
        // The node must point to the record in the cache and not to a copy, or later state changes
        // would not reach the tree.
        QCOMPARE(nodes[i].object, static_cast<void *>(client()->getChannelById(4700 + i)));
    }

    // Without the playback privilege on any of its channels the recorder
    // disappears with them.
    nodes.clear();
    client()->organizeDevicesNodes(nodes, devices, client()->getCurUserChannels(), 77);
    QVERIFY(nodes.isEmpty());
}

void TestKptClientCache::cameraLeaf()
{
    addDevice(48, 1, 4, { 1 });
    QVector<Node> nodes;
    client()->organizeDevicesNodes(
        nodes, { *client()->getDevicesById(48) }, client()->getCurUserChannels(), 0);
    QCOMPARE(nodes.size(), 1);
    QCOMPARE(nodes[0].key, QStringLiteral("001002#48"));
    // The key names the device, but the id is that of its only channel, 48 * 100 + 1. Code that
    // reads the id of a leaf gets a channel id.
    QCOMPARE(nodes[0].id, 4801);
    QVERIFY(nodes[0].checked);
    QCOMPARE(nodes[0].icon, QStringLiteral(":images/default/liveview/ip_camera.png"));
}

void TestKptClientCache::orgaItemPrefixes()
{
    QVector<Node> items;
    client()->getOrgaItemList(items);
    QCOMPARE(items.size(), 5);
    QVERIFY(!items[0].name.startsWith("-"));
    // Each level below the top adds two dashes. The second half of the check rules out a deeper
    // level, since four dashes also start with two.
    QVERIFY(items[1].name.startsWith("--") && !items[1].name.startsWith("----"));
    QVERIFY(items[2].name.startsWith("----") && !items[2].name.startsWith("------"));
    QVector<Node> subtree;
    client()->getOrgaItemListById(2, subtree);
    // 001001, 001001001 and 001001002, not 001002
    QCOMPARE(subtree.size(), 3);
}

void TestKptClientCache::groupNodesByCode()
{
    // The codes come in the wrong order and one is empty. The ids follow the position in the list,
    // so "001002" has id 1 and "001" has id 3.
    QList<OstrelPersonGroup> groups;
    for (const char *code : { "001002", "", "001" }) {
        OstrelPersonGroup group;
        group.set_id(int(groups.size()) + 1);
        group.set_code(code);
        group.set_person_group_privilege(7);
        groups.append(group);
    }
    QVector<Node> nodes;
    client()->organizePersonGroupNodes(nodes, groups);
    // The group without a code is left out and the rest are sorted by code, which puts the parent
    // "001" before its child "001002".
    QCOMPARE(nodes.size(), 2);
    QCOMPARE(nodes[0].key, QStringLiteral("001"));
    QCOMPARE(nodes[0].id, 3);
    QCOMPARE(nodes[1].key, QStringLiteral("001002"));
    QCOMPARE(nodes[1].privilege, 7);
    QCOMPARE(nodes[1].type, 1001);
}

// For type 14 the default filter keeps just the first channel, so 9500 goes from two channels to
// one. Device 9501 has a single channel and keeps it.
void TestKptClientCache::channelFilterOfTemperatureDevice()
{
    addDevice(9500, 14, 1, { 1, 1 });
    addDevice(9501, 14, 1, { 1 });
    ClientCache::ChannelVectors input;
    client()->getChannelsOfDevice(9500, input[9500]);
    client()->getChannelsOfDevice(9501, input[9501]);
    const ClientCache::ChannelVectors filtered = client()->filterDeviceChannels(input, OstrelShowDefault);
    QCOMPARE(int(filtered.at(9500).size()), 1);
    QCOMPARE(filtered.at(9500).front().get_id(), 950001);
    QCOMPARE(int(filtered.at(9501).size()), 1);
}

void TestKptClientCache::protocolItemsAndReasonEdits()
{
    QVector<Node> protocols;
    client()->getProtocolList(protocols);
    QCOMPARE(protocols.size(), 4); // the private protocol twice in the list
    QCOMPARE(protocols[0].name, QStringLiteral("TK_ProtocolPrivate"));

    QSignalSpy reasons(client(), &KptClient::signalOverTmpReasonChanged);
    OstrelOverTemperatureReason *kept = client()->getOverTmpReasonById(1);
    QVERIFY(kept);
    client()->addOverTmpReason(3, QStringLiteral("again"));
    client()->deleteOverTmpReason(42);
    // Only the added reason gave a signal; deleting the unknown id 42 changed nothing and stayed
    // silent.
    QCOMPARE(reasons.size(), 1);
    client()->deleteOverTmpReason(3);
    QCOMPARE(reasons.size(), 2);
    // The deleted reason can still be read by its id, with its last name, in the same way as the
    // channels of a deleted device.
    QCOMPARE(QString::fromStdString(client()->getOverTmpReasonById(3)->get_reason_type_name()),
        QStringLiteral("again"));
    // The pointer was taken before the add and the delete, so this shows that neither moved or
    // changed the other records.
    QCOMPARE(QString::fromStdString(kept->get_reason_type_name()), QStringLiteral("TK_ReasonSport"));
    QCOMPARE(client()->getAlarmNameByCode(987654), QString());
}

void TestKptClientCache::privileges()
{
    // Privilege 0 means that none is asked for and is granted for any channel id, while a real
    // privilege needs an entry for the channel.
    QVERIFY(client()->hasChannelPrivilege(123456, 0));
    QVERIFY(!client()->hasChannelPrivilege(123456, 1));
    std::vector<OstrelMenuPrivilege> subs;
    // Live alarm (008) has one sub-menu: alarm processing.
    client()->getSubMenuPrivileges(QStringLiteral("008"), subs);
    QCOMPARE(int(subs.size()), 1);
    QCOMPARE(subs.front().get_menu_privilege_code(), std::string("008001"));
    // Codes grow by three characters a level, so six is exactly one level below "008". The menu
    // itself and deeper levels must not be in the list.
    for (const OstrelMenuPrivilege &menu : subs)
        QCOMPARE(int(menu.get_menu_privilege_code().size()), 6);
    std::vector<OstrelChannelPrivilege> all;
    client()->getCurUserAllChannelPrivileges(all);
    QVERIFY(!all.empty());
}

void TestKptClientCache::isChannelNode_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("isLeaf");
    // A camera's key has only two parts, so its channel count decides: with one it stands for its
    // channel, with four it has children.
    QTest::newRow("camera, one channel") << "001#5" << 1 << 1 << true;
    QTest::newRow("camera, four channels") << "001#5" << 1 << 4 << false;
    // Three key parts always name a channel here, even though the type is that of a recorder.
    QTest::newRow("channel key") << "001#5#9" << 2 << 1 << true;
    QTest::newRow("recorder") << "001#5" << 2 << 1 << false;
    QTest::newRow("map") << "001" << 1000 << 1 << true;
    QTest::newRow("library") << "001" << 1001 << 1 << true;
    QTest::newRow("organization") << "001" << 0 << 1 << false;
}

void TestKptClientCache::isChannelNode()
{
    QFETCH(QString, key);
    QFETCH(int, type);
    QFETCH(int, count);
    QFETCH(bool, isLeaf);
    QCOMPARE(KptClient::isChannelNode(key, type, count), isLeaf);
}

// Every node kind draws a picture in every state, and a device or channel
// tells offline from online (and playing) by its picture.
void TestKptClientCache::treeIconsShowState()
{
    const int organisations[] = { 0, 1000, 1001 };
    // The last number lies far from the others and must have pictures for each state as well.
    const int devices[] = { 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 13, 14, 15, 16, 18, 999 };
    const int states[] = { 0, 1, 2, 5, 7 };
    // A failed QVERIFY2 returns from the lambda only, so the loops below go on with the next type
    // while the test is already marked as failed.
    auto check = [&](int type) {
        for (int state : states) {
            const QString icon = DeviceTreeBuilder::nodeIcon(type, state);
            // QImage loads the resource directly, so a path that is well formed but names no
            // picture is caught too.
            QVERIFY2(!QImage(icon).isNull(), qPrintable(QStringLiteral("type %1 state %2: \"%3\" is no picture")
                                                             .arg(type).arg(state).arg(icon)));
        }
    };
    for (int type : organisations)
        check(type);
    for (int type : devices) {
        check(type);
        // Compares the paths of state 0 and state 1. Organization nodes are left out, since only
        // devices and channels must show offline and online differently.
        QVERIFY2(DeviceTreeBuilder::nodeIcon(type, 0) != DeviceTreeBuilder::nodeIcon(type, 1),
            qPrintable(QString::number(type)));
    }
}

CORVANE_TEST_MAIN(TestKptClientCache)
#include "tst_kptclientcache.moc"
