/*
 * Runs the client's device manager against a demo platform started once for the class. Results are
 * checked from several sides: what a call returns, what the client's cache holds, and which
 * requests journalOf shows the platform received. The control command stages a code, changed
 * fields or a delay for a request class, and the next request of that class uses it up. The
 * manager, the cache and the platform's data carry over between tests, which Qt Test runs in
 * declaration order; the last ones change the logged-in user.
 */
#include "CorvaneTestMain.h"
#include "CuKPTClientDeviceManager.h"
#include "CuKPTClientUserManager.h"
#include "KPTClientAIManager.h"
#include "KPTClientServerManager.h"
#include "KptClient.h"
#include "PlatformHarness.h"

#include <OstrelMessageRegistry.h>
#include <OstrelMessages.h>
#include <ZizariSdk.h>

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <memory>
#include <set>

namespace {

// Must stay clear of the ids the platform gives to real devices, since the fake ones share the
// cache with them.
constexpr int kFirstFakeId = 9100;

OstrelSearchDeviceInfo found(const char *name)
{
    OstrelSearchDeviceInfo device;
    device.device_name = name;
    device.device_type = 1;
    device.channel_num = 1;
    return device;
}

// Keeps the order, so a comparison also shows whether batches were mixed up.
QStringList namesOf(const std::vector<OstrelSearchDeviceInfo> &devices)
{
    QStringList names;
    for (const OstrelSearchDeviceInfo &device : devices)
        names << QString::fromStdString(device.device_name);
    return names;
}

// Devices put into the client object's cache only; they leave it with the
// fixture.
class CachedDevices
{
public:
    // Runs on an early return too, so a failed check does not leave fake devices in the cache for
    // the tests that follow.
    ~CachedDevices() { KptClient::getInstance()->deleteDevices(m_ids); }
    void add(int orgaId, int state)
    {
        OstrelDevice device;
        // The size is read before the new id is stored, so the ids run 9100, 9101 and on. Two of
        // these objects alive at once would give out the same ids.
        device.set_id(kFirstFakeId + int(m_ids.size()));
        device.set_group_id(orgaId);
        device.set_device_state(state);
        // Left empty on purpose: the device enters the cache without a channel, and
        // plateStrategiesNeedAChannel depends on that.
        std::vector<OstrelChannel> channels;
        KptClient::getInstance()->addDeviceToCurUser(device, channels);
        m_ids.push_back(device.get_id());
    }

private:
    std::vector<int> m_ids;
};

// A LAN device of the demo's simulated network, with its real type.
OstrelDevice lanDevice(const char *uid, const char *ip, int typeId)
{
    OstrelDevice device;
    device.set_device_uid(uid);
    // The uid doubles as the name, so a name search with the uid finds the device.
    device.set_device_name(uid);
    device.set_device_ip(ip);
    device.set_device_port(8000);
    device.set_device_type_id(typeId);
    device.set_group_id(1);
    device.set_device_authname("admin");
    device.set_device_authpassword("lan123");
    return device;
}

// In the domain tests, type 2 stands for a CMU and type 5 for a YXA.
OstrelServer server(int id, int type, const char *uid)
{
    OstrelServer record;
    record.set_id(id);
    record.set_server_type_code(type);
    record.set_server_uid(uid);
    return record;
}

OstrelDomain domain(int id, const char *name)
{
    OstrelDomain record;
    record.set_id(id);
    record.set_node_name(name);
    return record;
}

// The channels of a role, as the platform holds them now.
std::set<int> roleChannelIds(int roleId)
{
    OstrelGetRoleResponseMessage role;
    OstrelGetRoleChannelResponseMessage held;
    QVector<Node> nodes;
    std::set<int> ids;
    // Asks the platform on each call and not the client's cache. A failed read gives an empty set,
    // the same as a role without channels.
    if (CuKPTClientUserManager::getInstance()->getRoleChannel(roleId, role, held, nodes)) {
        // The privileges are keyed by channel id, so the keys alone are the answer.
        for (const auto &entry : held.device_channel_privilege.channel_privileges)
            ids.insert(entry.first);
    }
    return ids;
}

// Sends a request of a class known only at run time, with the answer object that belongs to it.
// Without such an answer class nothing is sent and -7009 is returned.
int exchange(OstrelRequestMessage &request)
{
    std::unique_ptr<OstrelResponseMessage> answer = ostrel::createAnswerFor(request);
    return answer ? KPT_SendReqAndRecvResp(KptClient::getInstance()->m_nLoginHandle, request, *answer)
                  : -7009;
}

} // namespace

// QFETCH needs these types known to Qt's meta-type system, and the macro has to stand outside a
// namespace. The alias below is needed because the comma in the map's type would be read as
// separating two macro arguments.
Q_DECLARE_METATYPE(QList<OstrelDomain>)
using ServersByDomain = QMap<int, QList<OstrelServer>>;
Q_DECLARE_METATYPE(ServersByDomain)

// The device manager against the demo platform: device lists and their
// filters, the online texts of organizations and the LAN discovery.
class TestDeviceManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void batchesAreTakenOnceInOrder();
    void emptyBatchIsOnlyLogged();
    void searchOfTheDemoLanFindsDevices();
    void listSendsOnlyTheFiltersGiven();
    void filteredListsCount_data();
    void filteredListsCount();
    void connectionTests_data();
    void connectionTests();
    void refusedAdds_data();
    void refusedAdds();
    void addJoinsTheCache();
    void onlineTexts_data();
    void onlineTexts();
    void plateStrategiesNeedAChannel();
    void plateStrategiesBindTheFirstChannel();
    void pagingFigures_data();
    void pagingFigures();
    void listOfAnotherUser();
    void currentDomain_data();
    void currentDomain();
    void serversOfTheDemo();
    void userChannelsSyncAndAsync();
    void deviceChangesReachThePlatform();
    void administratorRoleIsNotChanged();
    void nestedRequestKeepsEachCallsResults_data();
    void nestedRequestKeepsEachCallsResults();
    // Last: they log in as another user and send empty requests.
    void roleGetsTheNewDevice();
    void everyRequestClassHasAHandler_data();
    void everyRequestClassHasAHandler();

private:
    // One platform for the whole class: a device or role that one test adds is still there in the
    // next unless it is deleted.
    std::unique_ptr<PlatformHarness> m_platform;
};

void TestDeviceManager::initTestCase()
{
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
}

void TestDeviceManager::cleanupTestCase()
{
    m_platform.reset();
}

void TestDeviceManager::batchesAreTakenOnceInOrder()
{
    CuKPTClientDeviceManager *manager = CuKPTClientDeviceManager::getInstance();
    const std::vector<OstrelSearchDeviceInfo> first { found("a"), found("b"), found("c") };
    const std::vector<OstrelSearchDeviceInfo> second { found("d"), found("e") };
    // Stands in for the search delivering its results in two portions; both wait in the manager
    // until they are taken.
    manager->doRecvDevice(&first);
    manager->doRecvDevice(&second);
    std::vector<OstrelSearchDeviceInfo> taken;
    manager->takeSearchResult(taken);
    // The inner parentheses keep the commas of the list from being read as further arguments of
    // the macro.
    QCOMPARE(namesOf(taken), (QStringList { "a", "b", "c", "d", "e" }));
    taken.clear();
    // The first take must have emptied the manager's store, or a dialog that polls it would show
    // the same devices again.
    manager->takeSearchResult(taken);
    QVERIFY(taken.empty());
}

void TestDeviceManager::emptyBatchIsOnlyLogged()
{
    CuKPTClientDeviceManager *manager = CuKPTClientDeviceManager::getInstance();
    const std::vector<OstrelSearchDeviceInfo> empty;
    // Each ignoreMessage covers a single message, so it is repeated before the second call. The
    // text must match exactly.
    QTest::ignoreMessage(QtCriticalMsg, "doRecvDevice finished! but result is null!");
    manager->doRecvDevice(&empty);
    QTest::ignoreMessage(QtCriticalMsg, "doRecvDevice finished! but result is null!");
    // The context pointer is how the static callback finds its manager. A null result takes the
    // same logged path as an empty one.
    CuKPTClientDeviceManager::searchCallback(0, nullptr, manager);
    std::vector<OstrelSearchDeviceInfo> taken;
    manager->takeSearchResult(taken);
    QVERIFY(taken.empty());
}

void TestDeviceManager::searchOfTheDemoLanFindsDevices()
{
    CuKPTClientDeviceManager *manager = CuKPTClientDeviceManager::getInstance();
    // Runs after the batch tests, because devices found here go into the same store whose exact
    // content those tests compare.
    QVERIFY(manager->startSearch("admin", "lan123", "192.168.1.1", "192.168.1.40"));
    std::vector<OstrelSearchDeviceInfo> taken;
    // The results come in after startSearch has returned, so the store is polled until a first
    // batch is there.
    QVERIFY(PlatformHarness::waitFor([&] {
        manager->takeSearchResult(taken);
        return !taken.empty();
    }));
    QVERIFY(manager->stopSearch());
    QCOMPARE(manager->getLastResult(), 0);
}

void TestDeviceManager::listSendsOnlyTheFiltersGiven()
{
    CuKPTClientDeviceManager *manager = CuKPTClientDeviceManager::getInstance();
    std::vector<OstrelDevice> devices;
    // The type -99999 means no filter, as the -1 in the journal shows: the marker value itself
    // must not reach the platform. The state 2 is sent as given.
    QVERIFY(manager->listDevices(1, 20, -99999, 2, "", devices));
    const QJsonObject sent
        = m_platform->journalOf("OstrelGetDeviceRequestMessage").last().toObject()["fields"].toObject();
    QCOMPARE(sent["device_state"].toInt(), 2);
    QCOMPARE(sent["device_type_id"].toInt(), -1);
    QCOMPARE(sent["device_name"].toString(), QString());
    QCOMPARE(sent["page_size"].toInt(), 20);
}

void TestDeviceManager::filteredListsCount_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("online");
    QTest::newRow("online") << 1 << 1;
    QTest::newRow("offline") << 0 << 0;
}

void TestDeviceManager::filteredListsCount()
{
    QFETCH(int, state);
    QFETCH(int, online);
    CuKPTClientDeviceManager *manager = CuKPTClientDeviceManager::getInstance();
    std::vector<OstrelDevice> all;
    // The page of 1000 is meant to hold the whole list, so that the vector's size can be compared
    // with the total.
    QVERIFY(manager->listDevices(1, 1000, -1, -1, "", all));
    // A copy, because the next list call overwrites the manager's page info.
    const PageInfo allInfo = manager->m_objPageInfo;
    QCOMPARE(allInfo.totalCount, int(all.size()));
    QCOMPARE(allInfo.onlineCount + allInfo.offlineCount, allInfo.totalCount);
    const auto expected = std::count_if(
        all.begin(), all.end(), [&](const OstrelDevice &d) { return d.get_device_state() == state; });
    // Both rows need the demo to hold at least one device in the state asked for; with none, the
    // comparisons below would prove nothing.
    QVERIFY(expected > 0);

    std::vector<OstrelDevice> filtered;
    // With one device per page the page count equals the number of matches, while the vector holds
    // a single device.
    QVERIFY(manager->listDevices(1, 1, -1, state, "", filtered));
    const PageInfo &info = manager->m_objPageInfo;
    QCOMPARE(filtered.size(), size_t(1));
    QCOMPARE(filtered.front().get_device_state(), state);
    QCOMPARE(info.totalCount, int(expected));
    QCOMPARE(info.pageCount, int(expected));
    // The online and offline figures follow the filter: a list of offline devices reports 0
    // online, even if the user has devices on line.
    QCOMPARE(info.onlineCount, online ? int(expected) : 0);
    QCOMPARE(info.offlineCount, online ? 0 : int(expected));
}

void TestDeviceManager::connectionTests_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("result");
    QTest::newRow("reachable") << "192.168.1.3"
                               << "admin"
                               << "lan123" << 0;
    // The three kinds of failure have codes of their own: -6005 for the user, -6006 for the
    // password, and -6004 both for a device that does not answer and for an unknown address.
    QTest::newRow("wrong user") << "192.168.1.3"
                                << "guest"
                                << "lan123" << -6005;
    QTest::newRow("wrong password") << "192.168.1.3"
                                    << "admin"
                                    << "nope" << -6006;
    QTest::newRow("unreachable") << "192.168.1.6"
                                 << "admin"
                                 << "lan123" << -6004;
    QTest::newRow("unknown") << "10.0.0.1"
                             << "admin"
                             << "lan123" << -6004;
    // A device's own code, staged: any result but 0 fails.
    QTest::newRow("device answers 7") << "192.168.1.3"
                                      << "admin"
                                      << "lan123" << 7;
}

void TestDeviceManager::connectionTests()
{
    QFETCH(QString, ip);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(int, result);
    // Only the row with the positive result is staged; the other rows get what the demo network
    // really answers.
    if (result > 0)
        QVERIFY(m_platform->control({ "answer", "--class", "OstrelTestDeviceConnectRequestMessage", "--with",
            QStringLiteral(R"({"connect_result":%1})").arg(result) }));
    OstrelDevice device;
    device.set_device_ip(ip.toStdString());
    device.set_device_port(8000);
    device.set_device_authname(user.toStdString());
    device.set_device_authpassword(password.toStdString());
    CuKPTClientDeviceManager *manager = CuKPTClientDeviceManager::getInstance();
    // The return value is true for 0 alone, so a positive code from a device counts as a failure
    // just like a negative one.
    QCOMPARE(manager->testDeviceConnect(device), result == 0);
    QCOMPARE(manager->getLastResult(), result);
}

void TestDeviceManager::refusedAdds_data()
{
    QTest::addColumn<QString>("uid");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<int>("typeId");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("typeAfter");
    QTest::addColumn<QString>("stagedAnswer");
    // The device's real type is 2. The add with type 7 fails, and the real type is written back
    // into the caller's device.
    QTest::newRow("wrong type of a LAN device") << "NEW0001"
                                                << "192.168.1.3" << 7 << -6024 << 2 << QString();
    // A refusal that has nothing to do with the type leaves the caller's type as it was.
    QTest::newRow("uid exists") << "DEV00001"
                                << "10.9.9.9" << 1 << -3113 << 1 << QString();
    // The staged answer is keyed by address, so the keys in the JSON must be the address of this
    // row. The type 13 then comes from the answer alone.
    QTest::newRow("reported type 13")
        << "NEW0002"
        << "10.9.9.8" << 1 << -6024 << 13 << R"({"ids":{"10.9.9.8":-6024},"dev_types":{"10.9.9.8":13}})";
}

void TestDeviceManager::refusedAdds()
{
    QFETCH(QString, uid);
    QFETCH(QString, ip);
    QFETCH(int, typeId);
    QFETCH(int, result);
    QFETCH(int, typeAfter);
    QFETCH(QString, stagedAnswer);
    if (!stagedAnswer.isEmpty())
        QVERIFY(m_platform->control(
            { "answer", "--class", "OstrelAddDeviceRequestMessage", "--with", stagedAnswer }));
    OstrelDevice device;
    device.set_device_uid(uid.toStdString());
    device.set_device_ip(ip.toStdString());
    device.set_device_port(8000);
    device.set_device_type_id(typeId);
    device.set_group_id(1);
    CuKPTClientDeviceManager *manager = CuKPTClientDeviceManager::getInstance();
    // The device goes in by reference and is changed even when the call fails, which is why a
    // dialog can show the type that the platform reported.
    QVERIFY(!manager->addDevice(device));
    QCOMPARE(manager->getLastResult(), result);
    QCOMPARE(device.get_device_type_id(), typeAfter);
}

void TestDeviceManager::addJoinsTheCache()
{
    OstrelDevice device;
    device.set_device_uid("LAN0001");
    device.set_device_name("LAN device 1");
    device.set_device_ip("192.168.1.3");
    device.set_device_port(8000);
    device.set_device_type_id(2);
    device.set_group_id(1);
    device.set_device_authname("admin");
    device.set_device_authpassword("lan123");
    // Set up before the add, since the signal is already expected by the time addDevice returns.
    QSignalSpy changed(KptClient::getInstance(), &KptClient::signalDeviceInfoChanged);
    CuKPTClientDeviceManager *manager = CuKPTClientDeviceManager::getInstance();
    // The address is the one of the refused wrong-type row, still free because that add stored
    // nothing. This device stays on the platform for the rest of the run.
    QVERIFY(manager->addDevice(device));
    QVERIFY(device.get_id() > 0);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.front().at(1).toInt(), 0);
    std::vector<OstrelChannel> channels;
    KptClient::getInstance()->getChannelsOfDevice(device.get_id(), channels);
    // A device of type 2 brings 8 channels. They must be in the cache without a new login, and be
    // found by device as well as by channel id.
    QCOMPARE(channels.size(), size_t(8));
    QVERIFY(KptClient::getInstance()->getChannelById(channels.front().get_id()));
    QCOMPARE(QString::fromStdString(channels.front().get_channel_uid()), QStringLiteral("LAN0001_001"));

    // A new uid at an address already in use is refused with -3114, unlike the -3113 for a known
    // uid.
    device.set_device_uid("LAN0001B");
    QVERIFY(!manager->addDevice(device));
    QCOMPARE(manager->getLastResult(), -3114);
}

void TestDeviceManager::onlineTexts_data()
{
    QTest::addColumn<QVector<int>>("states");
    QTest::addColumn<QString>("text");
    QTest::newRow("two of three online") << QVector<int> { 1, 0, 1 } << "2/3";
    QTest::newRow("one offline") << QVector<int> { 0 } << "0/1";
    // Only state 1 counts as on line. The states 2 and 1 therefore give one of two.
    QTest::newRow("other state is offline") << QVector<int> { 2, 1 } << "1/2";
}

void TestDeviceManager::onlineTexts()
{
    QFETCH(QVector<int>, states);
    QFETCH(QString, text);
    // An organization without real devices, so that the figures come from the cached ones alone.
    constexpr int kFakeOrga = 9900;
    CachedDevices cached;
    for (int state : states)
        cached.add(kFakeOrga, state);
    // The stale entry shows that the map is rebuilt: an organization that has lost its devices
    // must not keep its old text.
    QMap<int, QString> texts { { -5, "stale" } };
    CuKPTClientDeviceManager::getInstance()->getOrgaOnlineText(texts);
    QCOMPARE(texts.value(kFakeOrga), text);
    QVERIFY(!texts.contains(-5));
}

void TestDeviceManager::plateStrategiesNeedAChannel()
{
    CachedDevices cached;
    cached.add(1, 1);
    // Counts are compared before and after, because the journal also holds the requests of earlier
    // tests.
    const int before = m_platform->journalOf("OstrelAddFaceCompareParamRequestMessage").size();
    QTest::ignoreMessage(QtWarningMsg, "newAddFaceCompParam failed! the device has no channel");
    // 9100 is the id that the fixture gives to its first device.
    CuKPTClientDeviceManager::getInstance()->newAddFaceCompParam(kFirstFakeId);
    QCOMPARE(m_platform->journalOf("OstrelAddFaceCompareParamRequestMessage").size(), before);
}

void TestDeviceManager::plateStrategiesBindTheFirstChannel()
{
    const auto &channels = KptClient::getInstance()->getCurUserChannels();
    // The cache maps a device id to its channels, and a device may have none. Such a device would
    // be refused, so the first one with a channel is taken.
    const auto device = std::find_if(
        channels.begin(), channels.end(), [](const auto &entry) { return !entry.second.empty(); });
    QVERIFY(device != channels.end());
    const QString uid = QString::fromStdString(device->second.front().get_channel_uid());
    const int before = m_platform->journalOf("OstrelAddFaceCompareParamRequestMessage").size();
    CuKPTClientDeviceManager::getInstance()->newAddFaceCompParam(device->first);
    const QJsonArray sent = m_platform->journalOf("OstrelAddFaceCompareParamRequestMessage");
    // One call sends two requests, for the strategies 0 and 1, both of type 3.
    QCOMPARE(sent.size(), before + 2);
    for (int i = 0; i < 2; ++i) {
        // Counting from before skips the entries that were in the journal already.
        const QJsonObject param
            = sent.at(before + i).toObject()["fields"].toObject()["face_compare_param"].toObject();
        QCOMPARE(param["strategy"].toObject()["strategy_number"].toInt(), i);
        QCOMPARE(param["strategy"].toObject()["strategy_type"].toInt(), 3);
        QVERIFY(param["channel_groups"].toObject().contains(uid));
        // The schedule has to be complete, with 7 entries.
        QCOMPARE(param["week_schedule"].toArray().size(), 7);
    }
}

// The device lists clamp negative paging figures to 0; the list of an
// organization's devices keeps them as the platform sent them.
void TestDeviceManager::pagingFigures_data()
{
    QTest::addColumn<int>("list");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("online");
    // The staged total of -5 and online figure of -2 both come out as 0 here and in the next row.
    QTest::newRow("listDevices") << 0 << 0 << 0;
    QTest::newRow("listAllDevices") << 1 << 0 << 0;
    QTest::newRow("listUserDevices") << 2 << -5 << -2;
}

void TestDeviceManager::pagingFigures()
{
    QFETCH(int, list);
    QFETCH(int, total);
    QFETCH(int, online);
    // Only the paging block is staged, with negative figures throughout, so that a missing clamp
    // shows at once.
    QVERIFY(m_platform->control({ "answer", "--class", "OstrelGetDeviceRequestMessage", "--with",
        R"({"paging":{"page_num":1,"page_count":1,"page_size":20,"total_count":-5,"online_count":-2,)"
        R"("offline_count":-3}})" }));
    CuKPTClientDeviceManager *manager = CuKPTClientDeviceManager::getInstance();
    std::vector<OstrelDevice> devices;
    const int self = KptClient::getInstance()->m_nUserId;
    // The third list takes an organization's id, 1, where the second takes a user's id.
    const bool isListed = list == 0 ? manager->listDevices(1, 20, -1, -1, "", devices)
        : list == 1                 ? manager->listAllDevices(1, 20, self, devices)
                                    : manager->listUserDevices(1, 20, 1, devices);
    QVERIFY(isListed);
    QCOMPARE(manager->m_objPageInfo.totalCount, total);
    QCOMPARE(manager->m_objPageInfo.pageSize, 20);
    if (list != 2) // without meaning for an organization's list
        QCOMPARE(manager->m_objPageInfo.onlineCount, online);
}

// listAllDevices lists the devices of the user it names: the operator's
// role holds fewer devices than the administrator's.
void TestDeviceManager::listOfAnotherUser()
{
    CuKPTClientDeviceManager *manager = CuKPTClientDeviceManager::getInstance();
    std::vector<OstrelDevice> own;
    // The administrator's own list comes first, as the size to compare with.
    QVERIFY(manager->listAllDevices(1, 1000, KptClient::getInstance()->m_nUserId, own));
    std::vector<OstrelUser> users;
    QVERIFY(CuKPTClientUserManager::getInstance()->listUsers(1, 100, users));
    const auto operatorUser = std::find_if(
        users.begin(), users.end(), [](const OstrelUser &u) { return u.get_user_name() == "operator"; });
    QVERIFY(operatorUser != users.end());
    std::vector<OstrelDevice> others;
    QVERIFY(manager->listAllDevices(1, 1000, operatorUser->get_id(), others));
    // An empty list would also be shorter than the administrator's, so this check has to come with
    // the next one.
    QVERIFY(!others.empty());
    QVERIFY(others.size() < own.size());
    QCOMPARE(manager->m_objPageInfo.totalCount, int(others.size()));
}

void TestDeviceManager::currentDomain_data()
{
    using Servers = ServersByDomain;
    QTest::addColumn<QList<OstrelDomain>>("domains");
    QTest::addColumn<Servers>("servers");
    QTest::addColumn<int>("domainId");
    QTest::addColumn<QString>("domainName");
    const QList<OstrelDomain> both { domain(1, "Head office"), domain(2, "Branch") };
    // Domain 1 has a CMU with another uid. In domain 2 the YXA has the right uid but the wrong
    // type, so only server 3 matches both and the answer is domain 2.
    QTest::newRow("the login's CMU") << both
                                     << Servers { { 1, { server(1, 2, "OTHER") } },
                                            { 2, { server(2, 5, "LOGIN"), server(3, 2, "LOGIN") } } }
                                     << 2 << "Branch";
    // The uid alone is not enough: a server of type 5 never makes its domain the current one.
    QTest::newRow("only a YXA of that uid")
        << both << Servers { { 1, { server(1, 5, "LOGIN") } } } << -1 << "";
    // A domain missing from the list is passed over for a later match.
    QTest::newRow("domain not listed")
        << QList<OstrelDomain> { domain(2, "Branch") }
        << Servers { { 1, { server(1, 2, "LOGIN") } }, { 2, { server(2, 2, "LOGIN") } } } << 2 << "Branch";
}

void TestDeviceManager::currentDomain()
{
    using Servers = ServersByDomain;
    QFETCH(QList<OstrelDomain>, domains);
    QFETCH(Servers, servers);
    QFETCH(int, domainId);
    QFETCH(QString, domainName);
    // The fixtures name the login's CMU "LOGIN".
    const std::string cmuId = KptClient::getInstance()->getLoginCMUID().toStdString();
    // Goes through the map's values by reference, so the placeholder uid is replaced in place
    // before the lookup runs.
    for (QList<OstrelServer> &list : servers) {
        for (OstrelServer &s : list) {
            if (s.get_server_uid() == "LOGIN")
                s.set_server_uid(cmuId);
        }
    }
    int id = -1;
    QString name;
    QCOMPARE(CuKPTClientDeviceManager::getCurUserDomain(domains, servers, id, name), domainId > 0);
    // When no domain matches, only the return value is checked, and nothing is claimed about the
    // two output values.
    if (domainId > 0) {
        QCOMPARE(id, domainId);
        QCOMPARE(name, domainName);
    }
}

// The demo's domain holds the login's CMU and the YXA servers; the name map
// covers every server.
void TestDeviceManager::serversOfTheDemo()
{
    OstrelGetDomainServerRequestMessage request;
    QList<OstrelDomain> domains;
    QMap<int, QList<OstrelServer>> servers;
    QVERIFY(KPTClientServerManager::getInstance()->getDomainServer(request, domains, servers));
    // The expectations are built from the platform's own answer, so the test does not depend on
    // how many servers the demo has. The map is walked by rising domain id, and the YXA list must
    // come in that order.
    QStringList expectedYxa;
    QMap<int, QString> expectedNames;
    for (const QList<OstrelServer> &list : servers) {
        for (const OstrelServer &s : list) {
            expectedNames.insert(s.get_id(), QString::fromStdString(s.get_server_name()));
            if (s.get_server_type_code() == 5)
                expectedYxa << QString::fromStdString(s.get_server_uid());
        }
    }
    QVERIFY(!expectedYxa.isEmpty());

    CuKPTClientDeviceManager *manager = CuKPTClientDeviceManager::getInstance();
    // getCurYXAList appends: the entry already in the vector stays in front.
    std::vector<OstrelServer> yxa { server(-1, 5, "kept") };
    QVERIFY(manager->getCurYXAList(yxa));
    QStringList found;
    for (const OstrelServer &s : yxa)
        found << QString::fromStdString(s.get_server_uid());
    QCOMPARE(found, QStringList { "kept" } + expectedYxa);

    // getServNameMap replaces instead: the stale entry must be gone.
    QMap<int, QString> names { { -7, "stale" } };
    QVERIFY(manager->getServNameMap(names));
    QCOMPARE(names, expectedNames);

    // On a failed request the map is emptied too, so a caller does not go on showing old names.
    QVERIFY(m_platform->control(
        { "answer", "--class", "OstrelGetDomainServerRequestMessage", "--code", "-6048" }));
    QTest::ignoreMessage(QtDebugMsg, "KPTClientServerManager::getDomainServer error  -6048");
    QTest::ignoreMessage(QtDebugMsg, "CuKPTClientDeviceManager::getServNameMap getDomainServer error \n");
    QVERIFY(!manager->getServNameMap(names));
    QVERIFY(names.isEmpty());
}

void TestDeviceManager::userChannelsSyncAndAsync()
{
    CuKPTClientDeviceManager *manager = CuKPTClientDeviceManager::getInstance();
    OstrelGetUserChannelRequestMessage request;
    request.user_id = KptClient::getInstance()->m_nUserId;
    request.page_num = 2;
    request.page_size = 3;
    OstrelGetUserChannelResponseMessage response;
    // Page 2 with 3 devices per page needs a user with more than 3 devices, which the total below
    // confirms.
    QVERIFY(manager->getUserChannel(request, &response));
    QCOMPARE(response.device_channel_privilege.devices.size(), size_t(3));
    QCOMPARE(manager->m_objPageInfo.pageNum, 2);
    QCOMPARE(manager->m_objPageInfo.pageSize, 3);
    QVERIFY(manager->m_objPageInfo.totalCount > 3);
    const int total = manager->m_objPageInfo.totalCount;

    struct Answer {
        // Atomic, because the callback may run on another thread than the one that waits. The
        // value -1 means no answer yet.
        std::atomic<int> devices { -1 };
        std::atomic<int> total { -1 };
    } answer;
    // Captures nothing, so that it converts to a plain function pointer; the place for the results
    // travels as the context.
    auto onAnswer = [](long, int result, OstrelResponseMessage *message, void *context) {
        auto *into = static_cast<Answer *>(context);
        // The callback takes over the message and frees it on each path, also when the result is
        // an error or the type is unexpected.
        std::unique_ptr<OstrelResponseMessage> owned(message);
        auto *channels = dynamic_cast<OstrelGetUserChannelResponseMessage *>(message);
        if (result == 0 && channels) {
            // The total is stored before the device count. The waiting thread looks only at the
            // count, so once it sees one, the total is there as well.
            into->total = channels->paging.total_count;
            into->devices = int(channels->device_channel_privilege.devices.size());
        }
        return 0;
    };
    QVERIFY(manager->getUserChannelAsync(request, onAnswer, &answer));
    QVERIFY(PlatformHarness::waitFor([&] { return answer.devices >= 0; }));
    QCOMPARE(answer.devices.load(), 3);
    QCOMPARE(answer.total.load(), total);
}

// A device changed, placed on a map and deleted: each change reaches the
// platform, and the delete takes the channels and their privileges along.
void TestDeviceManager::deviceChangesReachThePlatform()
{
    CuKPTClientDeviceManager *manager = CuKPTClientDeviceManager::getInstance();
    // The platform's first login to the device follows the changes below.
    QVERIFY(m_platform->control({ "device-online-delay", "--ms", "500" }));
    OstrelDevice device = lanDevice("LAN0006", "192.168.1.18", 1);
    QVERIFY(manager->addDevice(device));
    // Read after the add, so it already includes the new device's channel. That is why one less is
    // expected after the delete.
    const int roleBefore = int(roleChannelIds(1).size());

    device.set_device_name("Gate camera");
    // An empty password means unchanged. If it were stored as empty, the device would refuse the
    // login and never reach state 1 in the wait below.
    device.set_device_authpassword("");
    QVERIFY(manager->updateDevice(device));
    std::vector<OstrelDevice> named;
    QVERIFY(manager->listDevices(1, 20, -1, -1, "Gate camera", named));
    QCOMPARE(named.size(), size_t(1));
    QCOMPARE(named.front().get_id(), device.get_id());
    // The stored device password stayed: the device answers the login.
    QVERIFY(PlatformHarness::waitFor([&] {
        named.clear();
        return manager->listDevices(1, 20, -1, -1, "Gate camera", named) && named.size() == 1
            && named.front().get_device_state() == 1;
    }));

    std::vector<OstrelChannel> channels;
    KptClient::getInstance()->getChannelsOfDevice(device.get_id(), channels);
    // This device is of type 1 and has a single channel, against the 8 of type 2.
    QCOMPARE(channels.size(), size_t(1));
    OstrelModifyChannelRequestMessage place;
    place.channel_id = channels.front().get_id();
    place.map_id = 3;
    place.point1 = "0.25,0.5";
    place.position = "north";
    QVERIFY(manager->updateChannel(place));
    // The read asks for up to 10000 devices on one page, so that the changed channel cannot be on
    // a later one.
    OstrelGetUserChannelRequestMessage read;
    read.page_num = 1;
    read.page_size = 10000;
    OstrelGetUserChannelResponseMessage answer;
    QVERIFY(manager->getUserChannel(read, &answer));
    std::vector<OstrelChannel> stored;
    answer.device_channel_privilege.GetChannel(device.get_id(), stored);
    QCOMPARE(stored.size(), size_t(1));
    QCOMPARE(stored.front().get_map_id(), 3);
    QCOMPARE(stored.front().get_point1(), std::string("0.25,0.5"));
    QCOMPARE(stored.front().get_position(), std::string("north"));

    QVERIFY(manager->deleteDevice({ device.get_id() }));
    // A fresh answer object, so that nothing from the first read can pass for the state after the
    // delete.
    OstrelGetUserChannelResponseMessage after;
    QVERIFY(manager->getUserChannel(read, &after));
    // GetChannel returns -1 for a device that the answer does not contain.
    QCOMPARE(after.device_channel_privilege.GetChannel(device.get_id(), stored), -1);
    QCOMPARE(int(roleChannelIds(1).size()), roleBefore - 1);
    // The vector is emptied within the call, so the check below does not see the device found
    // earlier.
    QVERIFY(manager->listDevices(1, 20, -1, -1, "Gate camera", named = {}));
    QVERIFY(named.empty());

    QVERIFY(!manager->deleteDevice({ device.get_id() }));
    QCOMPARE(manager->getLastResult(), -3106);
    // The channel went with its device, so placing it fails with the same code as deleting the
    // device twice.
    QVERIFY(!manager->updateChannel(place));
    QCOMPARE(manager->getLastResult(), -3106);
    // A device added again under the freed address gets a new id.
    QVERIFY(manager->addDevice(device));
    // Works only if addDevice wrote the new id into the device: the old one would be refused with
    // -3106 as above.
    QVERIFY(manager->deleteDevice({ device.get_id() }));
}

void TestDeviceManager::nestedRequestKeepsEachCallsResults_data()
{
    QTest::addColumn<QString>("nestedAnswer"); // ctl answer arguments for the nested list
    QTest::addColumn<int>("nestedResult");
    QTest::addColumn<int>("nestedTotal");
    // The figures differ from the outer page throughout, 99 against 11 in total, so a mix-up
    // cannot go unseen.
    QTest::newRow("nested list succeeds") << R"(--with={"paging":{"page_num":2,"page_count":9,"page_size":3,)"
                                             R"("total_count":99,"online_count":77,"offline_count":22}})"
                                          << 0 << 99;
    // A failed list leaves the page info alone, so the nested caller still reads the 11 from the
    // list before.
    QTest::newRow("nested list fails") << "--code=-3106" << -3106 << 11;
}

// A blocking request serves events while it waits: a timer fires a second
// blocking request on the same manager during a late answer. Each caller
// reads its own call's result and paging.
void TestDeviceManager::nestedRequestKeepsEachCallsResults()
{
    QFETCH(QString, nestedAnswer);
    QFETCH(int, nestedResult);
    QFETCH(int, nestedTotal);
    CuKPTClientDeviceManager *manager = CuKPTClientDeviceManager::getInstance();
    // The page the operator looks at: 11 devices, 5 on line.
    QVERIFY(m_platform->control({ "answer", "--class", "OstrelGetDeviceRequestMessage", "--with",
        R"({"paging":{"page_num":1,"page_count":1,"page_size":20,"total_count":11,"online_count":5,)"
        R"("offline_count":6}})" }));
    std::vector<OstrelDevice> devices;
    // Uses up the first staged list answer, which leaves the one staged further down for the
    // nested call.
    QVERIFY(manager->listDevices(1, 20, -1, -1, "", devices));
    QCOMPARE(manager->m_objPageInfo.totalCount, 11);

    const OstrelChannel *channel = KptClient::getInstance()->getChannelByUid("DEV00002_001");
    QVERIFY(channel);
    OstrelModifyChannelRequestMessage place; // its own place again: nothing changes
    place.channel_id = channel->get_id();
    place.map_id = channel->get_map_id();
    place.point1 = channel->get_point1();
    place.point2 = channel->get_point2();
    place.position = channel->get_position();
    // The answer comes 1500 ms late and the timer fires after 100 ms, so the nested list starts
    // and ends while updateChannel is still waiting.
    QVERIFY(
        m_platform->control({ "answer", "--class", "OstrelModifyChannelRequestMessage", "--late", "1500" }));
    // Splits at the first equals sign into an option and its value. The rest is joined again, so a
    // value with such a sign would stay whole.
    const QStringList words = nestedAnswer.split('=');
    QVERIFY(m_platform->control(
        { "answer", "--class", "OstrelGetDeviceRequestMessage", words.at(0), words.mid(1).join('=') }));

    bool isOuterWaiting = true;
    bool wasNestedDuringWait = false;
    bool isNestedListed = false;
    // Starts at 1, which neither row expects, so a timer that never fired cannot pass for a
    // result.
    int nestedSeenResult = 1;
    PageInfo nestedSeenPage;
    QTimer::singleShot(100, this, [&] {
        // True only while updateChannel is on the stack. It proves that the calls really were
        // nested and did not run one after the other.
        wasNestedDuringWait = isOuterWaiting;
        std::vector<OstrelDevice> other;
        isNestedListed = manager->listDevices(2, 3, -1, -1, "", other);
        nestedSeenResult = manager->getLastResult();
        nestedSeenPage = manager->m_objPageInfo;
    });
    const bool isPlaced = manager->updateChannel(place);
    isOuterWaiting = false;

    QVERIFY(wasNestedDuringWait);
    QCOMPARE(isNestedListed, nestedResult == 0);
    QCOMPARE(nestedSeenResult, nestedResult);
    QCOMPARE(nestedSeenPage.totalCount, nestedTotal);
    // The outer call's caller: its own result, the page it listed before.
    QVERIFY(isPlaced);
    // Read after the nested call has ended. In the failing row its -3106 must not replace the
    // outer call's own 0.
    QCOMPARE(manager->getLastResult(), 0);
    // updateChannel lists nothing, so its caller must still find the page listed before and not
    // the nested list's 99.
    QCOMPARE(manager->m_objPageInfo.totalCount, 11);
    QCOMPARE(manager->m_objPageInfo.onlineCount, 5);
    QCOMPARE(manager->m_objPageInfo.pageSize, 20);
}

void TestDeviceManager::administratorRoleIsNotChanged()
{
    const int rolesRead = m_platform->journalOf("OstrelGetRoleRequestMessage").size();
    const int rolesChanged = m_platform->journalOf("OstrelModifyRoleRequestMessage").size();
    const auto &channels = KptClient::getInstance()->getCurUserChannels();
    QVERIFY(!channels.empty());
    // Reports success without asking the platform anything: the journal shows neither a role read
    // nor a role change.
    QVERIFY(CuKPTClientDeviceManager::getInstance()->addDevForRole(channels.begin()->first));
    QCOMPARE(m_platform->journalOf("OstrelGetRoleRequestMessage").size(), rolesRead);
    QCOMPARE(m_platform->journalOf("OstrelModifyRoleRequestMessage").size(), rolesChanged);
}

// A user of a role of his own adds a device: the role then holds its
// channels besides those it held before.
void TestDeviceManager::roleGetsTheNewDevice()
{
    CuKPTClientUserManager *users = CuKPTClientUserManager::getInstance();
    const auto &cached = KptClient::getInstance()->getCurUserChannels();
    const auto withChannels
        = std::find_if(cached.begin(), cached.end(), [](const auto &entry) { return !entry.second.empty(); });
    QVERIFY(withChannels != cached.end());
    // Copied now, because the login as another user further down changes what the cache holds.
    const int heldChannel = withChannels->second.front().get_id();

    OstrelRole role;
    role.set_role_name("Installers");
    role.set_group_id(1);
    OstrelAddRoleRequestMessage addRole;
    addRole.setRole(role);
    // Live view, device management, users and roles.
    for (int menuId : { 1, 3, 10 })
        addRole.addMenuPrivilegeID(menuId);
    addRole.addChannelPrivilegeID(heldChannel, { 1 });
    // A plate library mask besides: the role goes back whole with it.
    constexpr int kPlateLibrary = 2;
    constexpr int kPlateKind = 2;
    constexpr int kPlateMask = 9;
    // The library is not needed for adding a device. It is there so that a role sent back without
    // its plate masks shows up below.
    addRole.addPersonGroup(kPlateLibrary, kPlateMask, kPlateKind);
    int roleId = 0;
    QVERIFY(users->addRole(addRole, roleId));
    OstrelUser user;
    user.set_user_name("installer");
    user.set_user_password("inst#Pass1");
    user.set_group_id(1);
    OstrelAddUserRequestMessage addUser;
    addUser.setUser(user);
    addUser.addRoleID(roleId);
    int userId = 0;
    QVERIFY(users->addUser(addUser, userId));
    QVERIFY(m_platform->login("installer", "inst#Pass1"));
    // The starting point: the role holds the one channel given to it, so what is found later comes
    // from addDevForRole.
    QCOMPARE(roleChannelIds(roleId), std::set<int> { heldChannel });

    CuKPTClientDeviceManager *manager = CuKPTClientDeviceManager::getInstance();
    OstrelDevice device = lanDevice("LAN0007", "192.168.1.21", 2);
    QVERIFY(manager->addDevice(device));
    std::vector<OstrelChannel> channels;
    KptClient::getInstance()->getChannelsOfDevice(device.get_id(), channels);
    QCOMPARE(channels.size(), size_t(8));
    // Adding the device does not stand in for this step: the role gets its channels here. It
    // should then hold the 8 new ones and the old one, 9 in all.
    QVERIFY(manager->addDevForRole(device.get_id()));
    std::set<int> expected { heldChannel };
    for (const OstrelChannel &channel : channels)
        expected.insert(channel.get_id());
    QCOMPARE(roleChannelIds(roleId), expected);
    OstrelGetArchiveGroupRequestMessage plateMasks;
    plateMasks.role_id = roleId;
    plateMasks.group_kind = kPlateKind;
    OstrelGetArchiveGroupResponseMessage plates;
    // Changing the role's channels sends the whole role, so the library and its mask of 9 must
    // come back as they were set.
    QVERIFY(KPTClientAIManager::getInstance()->getPersonGroupNew(plateMasks, plates));
    QCOMPARE(int(plates.getArchiveGroupList().size()), 1);
    QCOMPARE(plates.getArchiveGroupList().front().get_id(), kPlateLibrary);
    QCOMPARE(plates.getArchiveGroupList().front().get_archive_group_privilege(), kPlateMask);
    std::vector<OstrelDevice> listed;
    // Asked as the new user: the device is listed for him.
    QVERIFY(manager->listDevices(1, 100, -1, -1, "LAN0007", listed));
    QCOMPARE(listed.size(), size_t(1));

    // A role read only in part is not sent back: it would lose the rest.
    const int rolesChanged = m_platform->journalOf("OstrelModifyRoleRequestMessage").size();
    QVERIFY(m_platform->control(
        { "answer", "--class", "OstrelGetRoleChannelRequestMessage", "--code", "-6048" }));
    // The channels of the role cannot be read this time. The call fails with that request's code
    // and no change is sent.
    QVERIFY(!manager->addDevForRole(device.get_id()));
    QCOMPARE(manager->getLastResult(), -6048);
    QCOMPARE(m_platform->journalOf("OstrelModifyRoleRequestMessage").size(), rolesChanged);
    // The staged failure was used up by addDevForRole, so this read gets the real role again.
    QCOMPARE(roleChannelIds(roleId), expected);
}

void TestDeviceManager::everyRequestClassHasAHandler_data()
{
    QTest::addColumn<QString>("className");
    // Devices, alarms, layouts, records and maps. Sent empty: each is
    // refused or acts on nothing that a later test reads.
    for (const char *name : { "GetDevice", "AddDevice", "ModifyDevice", "DelDevice", "ModifyChannel",
             "TestDeviceConnect", "GetUserChannel", "GetAlarmMessage", "SetAlarmMessage", "GetOstrelType",
             "AddLayout", "GetLayout", "ModifyLayout", "DelLayout", "QueryRecordDate", "RecordQuery",
             "AddMap", "GetMap", "ModifyMap", "DelMap" })
        QTest::newRow(name) << QStringLiteral("Ostrel%1RequestMessage").arg(QLatin1String(name));
}

void TestDeviceManager::everyRequestClassHasAHandler()
{
    QFETCH(QString, className);
    std::unique_ptr<OstrelMessage> message = ostrel::createMessage(className.toStdString());
    // Gives null for an unknown name as well as for a message that is not a request, so one check
    // covers both.
    auto *request = dynamic_cast<OstrelRequestMessage *>(message.get());
    QVERIFY(request);
    const int before = m_platform->journalOf(className).size();
    // An empty request may well be refused, so other codes are accepted; -13 alone fails the row.
    QVERIFY2(exchange(*request) != -13, qPrintable(className));
    // Shows that the request really went out. A class without an answer type returns -7009 unsent,
    // which passes the line above but is caught here.
    QCOMPARE(m_platform->journalOf(className).size(), before + 1);
}

// The moc output is included below it, since the test class exists only in this source file.
CORVANE_TEST_MAIN(TestDeviceManager)
#include "tst_devicemanager.moc"
