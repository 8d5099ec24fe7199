#include "CuKPTClientDeviceManager.h"
#include "KptClient.h"
#include "PlatformHarness.h"

#include <OstrelMessages.h>

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

constexpr int kFirstFakeId = 9100;

OstrelSearchDeviceInfo found(const char *name)
{
    OstrelSearchDeviceInfo device;
    device.device_name = name;
    device.device_type = 1;
    device.channel_num = 1;
    return device;
}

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
    ~CachedDevices() { KptClient::getInstance()->deleteDevices(m_ids); }
    void add(int orgaId, int state)
    {
        OstrelDevice device;
        device.set_id(kFirstFakeId + int(m_ids.size()));
        device.set_group_id(orgaId);
        device.set_device_state(state);
        std::vector<OstrelChannel> channels;
        KptClient::getInstance()->addDeviceToCurUser(device, channels);
        m_ids.push_back(device.get_id());
    }

private:
    std::vector<int> m_ids;
};

} // namespace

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

private:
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
    manager->doRecvDevice(&first);
    manager->doRecvDevice(&second);
    std::vector<OstrelSearchDeviceInfo> taken;
    manager->takeSearchResult(taken);
    QCOMPARE(namesOf(taken), (QStringList { "a", "b", "c", "d", "e" }));
    taken.clear();
    manager->takeSearchResult(taken);
    QVERIFY(taken.empty());
}

void TestDeviceManager::emptyBatchIsOnlyLogged()
{
    CuKPTClientDeviceManager *manager = CuKPTClientDeviceManager::getInstance();
    const std::vector<OstrelSearchDeviceInfo> empty;
    QTest::ignoreMessage(QtCriticalMsg, "doRecvDevice finished! but result is null!");
    manager->doRecvDevice(&empty);
    QTest::ignoreMessage(QtCriticalMsg, "doRecvDevice finished! but result is null!");
    CuKPTClientDeviceManager::searchCallback(0, nullptr, manager);
    std::vector<OstrelSearchDeviceInfo> taken;
    manager->takeSearchResult(taken);
    QVERIFY(taken.empty());
}

void TestDeviceManager::searchOfTheDemoLanFindsDevices()
{
    CuKPTClientDeviceManager *manager = CuKPTClientDeviceManager::getInstance();
    QVERIFY(manager->startSearch("admin", "lan123", "192.168.1.1", "192.168.1.40"));
    std::vector<OstrelSearchDeviceInfo> taken;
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
    QVERIFY(manager->listDevices(1, 1000, -1, -1, "", all));
    const PageInfo allInfo = manager->m_objPageInfo;
    QCOMPARE(allInfo.totalCount, int(all.size()));
    QCOMPARE(allInfo.onlineCount + allInfo.offlineCount, allInfo.totalCount);
    const auto expected = std::count_if(
        all.begin(), all.end(), [&](const OstrelDevice &d) { return d.get_device_state() == state; });
    QVERIFY(expected > 0);

    std::vector<OstrelDevice> filtered;
    QVERIFY(manager->listDevices(1, 1, -1, state, "", filtered));
    const PageInfo &info = manager->m_objPageInfo;
    QCOMPARE(filtered.size(), size_t(1));
    QCOMPARE(filtered.front().get_device_state(), state);
    QCOMPARE(info.totalCount, int(expected));
    QCOMPARE(info.pageCount, int(expected));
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
}

void TestDeviceManager::connectionTests()
{
    QFETCH(QString, ip);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(int, result);
    OstrelDevice device;
    device.set_device_ip(ip.toStdString());
    device.set_device_port(8000);
    device.set_device_authname(user.toStdString());
    device.set_device_authpassword(password.toStdString());
    CuKPTClientDeviceManager *manager = CuKPTClientDeviceManager::getInstance();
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
    QTest::newRow("wrong type of a LAN device") << "NEW0001"
                                                << "192.168.1.3" << 7 << -6024 << 2;
    QTest::newRow("uid exists") << "DEV00001"
                                << "10.9.9.9" << 1 << -3113 << 1;
}

void TestDeviceManager::refusedAdds()
{
    QFETCH(QString, uid);
    QFETCH(QString, ip);
    QFETCH(int, typeId);
    QFETCH(int, result);
    QFETCH(int, typeAfter);
    OstrelDevice device;
    device.set_device_uid(uid.toStdString());
    device.set_device_ip(ip.toStdString());
    device.set_device_port(8000);
    device.set_device_type_id(typeId);
    device.set_group_id(1);
    CuKPTClientDeviceManager *manager = CuKPTClientDeviceManager::getInstance();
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
    QSignalSpy changed(KptClient::getInstance(), &KptClient::signalDeviceInfoChanged);
    CuKPTClientDeviceManager *manager = CuKPTClientDeviceManager::getInstance();
    QVERIFY(manager->addDevice(device));
    QVERIFY(device.get_id() > 0);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.front().at(1).toInt(), 0);
    std::vector<OstrelChannel> channels;
    KptClient::getInstance()->getChannelsOfDevice(device.get_id(), channels);
    QCOMPARE(channels.size(), size_t(8));
    QVERIFY(KptClient::getInstance()->getChannelById(channels.front().get_id()));
    QCOMPARE(QString::fromStdString(channels.front().get_channel_uid()), QStringLiteral("LAN0001_001"));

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
    QTest::newRow("other state is offline") << QVector<int> { 2, 1 } << "1/2";
}

void TestDeviceManager::onlineTexts()
{
    QFETCH(QVector<int>, states);
    QFETCH(QString, text);
    constexpr int kFakeOrga = 9900;
    CachedDevices cached;
    for (int state : states)
        cached.add(kFakeOrga, state);
    QMap<int, QString> texts { { -5, "stale" } };
    CuKPTClientDeviceManager::getInstance()->getOrgaOnlineText(texts);
    QCOMPARE(texts.value(kFakeOrga), text);
    QVERIFY(!texts.contains(-5));
}

void TestDeviceManager::plateStrategiesNeedAChannel()
{
    CachedDevices cached;
    cached.add(1, 1);
    const int before = m_platform->journalOf("OstrelAddFaceCompareParamRequestMessage").size();
    QTest::ignoreMessage(QtWarningMsg, "newAddFaceCompParam failed! the device has no channel");
    CuKPTClientDeviceManager::getInstance()->newAddFaceCompParam(kFirstFakeId);
    QCOMPARE(m_platform->journalOf("OstrelAddFaceCompareParamRequestMessage").size(), before);
}

void TestDeviceManager::plateStrategiesBindTheFirstChannel()
{
    const auto &channels = KptClient::getInstance()->getCurUserChannels();
    const auto device = std::find_if(
        channels.begin(), channels.end(), [](const auto &entry) { return !entry.second.empty(); });
    QVERIFY(device != channels.end());
    const QString uid = QString::fromStdString(device->second.front().get_channel_uid());
    const int before = m_platform->journalOf("OstrelAddFaceCompareParamRequestMessage").size();
    CuKPTClientDeviceManager::getInstance()->newAddFaceCompParam(device->first);
    const QJsonArray sent = m_platform->journalOf("OstrelAddFaceCompareParamRequestMessage");
    QCOMPARE(sent.size(), before + 2);
    for (int i = 0; i < 2; ++i) {
        const QJsonObject param
            = sent.at(before + i).toObject()["fields"].toObject()["face_compare_param"].toObject();
        QCOMPARE(param["strategy"].toObject()["strategy_number"].toInt(), i);
        QCOMPARE(param["strategy"].toObject()["strategy_type"].toInt(), 3);
        QVERIFY(param["channel_groups"].toObject().contains(uid));
        QCOMPARE(param["week_schedule"].toArray().size(), 7);
    }
}

QTEST_MAIN(TestDeviceManager)
#include "tst_devicemanager.moc"
