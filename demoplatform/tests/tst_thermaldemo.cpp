// The demo's thermal side through real sessions: the over-temperature
// snapshots (seed, paging, time range, the ctl command's duplicate pictures
// and odd times), the history filters, the live temperatures with their
// holdings check and the ctl base, and the policy query of every channel.

#include "CorvaneTestMain.h"
#include "DemoPlatform.h"
#include "OstrelMessages.h"
#include "ZizariSdk.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <set>

using namespace demo;

// The cases share one platform and one admin session, and what a case adds stays for those after
// it. Qt Test runs the slots in the order declared here, so snapshotsPageAndFilter, with its exact
// totals of 120 and 124, has to stand before snapCommand, which stores four more pictures for
// DEV00018_001.
class TestThermalDemo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void snapshotsPageAndFilter();
    void snapCommand();
    void historyFilters_data();
    void historyFilters();
    void historyNamesTheDevice_data();
    void historyNamesTheDevice();
    void historyAlarmOnlyAndPreset();
    void liveTemperaturesNeedTheChannel();
    void policiesOfEveryHeldChannel();

private:
    // Gives -1 for a refused login, so callers test the handle for being above 0.
    int login(const char *user, const char *password)
    {
        int handle = 0;
        return KPT_Login("127.0.0.1", m_platform.port(), user, password, &handle, nullptr, nullptr) == 0 ? handle
                                                                                                          : -1;
    }
    // Asks the platform object in this process, without the control socket. A reply that lacks
    // "ok" counts as a refusal.
    bool control(const QStringList &words) { return m_platform.control(words).value("ok").toBool(); }
    // Returns the SDK's code and leaves the records in answer. The page size of 50 is what the
    // page counts in the cases are worked out from; empty times leave the range open.
    int snaps(const std::vector<std::string> &uids, int page, OstrelGetThermalSnapResponseMessage &answer,
        const QString &start = QString(), const QString &end = QString())
    {
        OstrelGetThermalSnapRequestMessage request;
        request.setChannelUIDList(uids);
        request.setStartTime(start.toStdString());
        request.setEndTime(end.toStdString());
        request.page_num = page;
        request.page_size = 50;
        return KPT_SendReqAndRecvResp(m_admin, request, answer);
    }
    // A failed request gives an empty list and leaves total unwritten, so callers set it to 0
    // first. The total is the platform's count over all pages, while the list holds at most the
    // first 1000 records.
    std::vector<ST_HistAreaTemperature> history(OstrelQueryHistAreaTemp query, int *total = nullptr)
    {
        OstrelGetThermalHistoryAreaTemperatureRequestMessage request;
        request.setQueryInfo(query);
        request.page_num = 1;
        request.page_size = 1000;
        OstrelGetThermalHistoryAreaTemperatureResponseMessage answer;
        if (KPT_SendReqAndRecvResp(m_admin, request, answer) != 0)
            return {};
        if (total)
            *total = answer.paging.total_count;
        return answer.entries;
    }
    static OstrelQueryHistAreaTemp channelQuery(const char *uid)
    {
        OstrelQueryHistAreaTemp query;
        ST_HistChannel channel;
        channel.channel_uid = uid;
        query.setChannelUidList({ channel });
        return query;
    }

    // Declared before the platform so that it is destroyed after it: the folder must outlive the
    // object that works in it.
    QTemporaryDir m_dir;
    DemoPlatform m_platform;
    int m_admin = 0;
};

void TestThermalDemo::initTestCase()
{
    char uid[17] = {};
    KPT_GenerateUID(uid, sizeof uid);
    // The SDK has to be up before login, the first call that needs a session.
    KPT_SDKInit(uid, nullptr, nullptr);
    PlatformOptions options;
    options.dataDir = m_dir.filePath("platform");
    // The cases rely on fixed accounts, channels, area names and record counts, so a change to
    // this seed can break their expected values.
    options.seedFile = QStringLiteral(CORVANE_SOURCE_DIR "/demoplatform/fixture/default-fixture.json");
    QString why;
    QVERIFY2(m_platform.start(options, &why), qPrintable(why));
    m_admin = login("admin", "admin123");
    QVERIFY(m_admin > 0);
}

void TestThermalDemo::cleanupTestCase()
{
    // The SDK goes down while the platform it is connected to still runs.
    KPT_SDKCleanup();
    m_platform.stop();
}

void TestThermalDemo::snapshotsPageAndFilter()
{
    OstrelGetThermalSnapResponseMessage first;
    QCOMPARE(snaps({ "DEV00017_001" }, 1, first), 0);
    QCOMPARE(first.paging.total_count, 120);
    // 120 snapshots in pages of 50 make pages of 50, 50 and 20, which is why page 3 below holds
    // 20.
    QCOMPARE(first.paging.page_count, 3);
    QCOMPARE(first.record_count, 50);
    QCOMPARE(int(first.snaps.size()), 50);
    std::set<std::string> pictures;
    for (const ST_MSGThermalSnapInfo &snap : first.snaps) {
        QCOMPARE(snap.channel_uid, std::string("DEV00017_001"));
        QVERIFY(QString::fromStdString(snap.picture_path).startsWith("thermal/DEV00017_001/"));
        // The stored path is relative to the "files" folder inside the data folder.
        QVERIFY(QFile::exists(m_dir.filePath("platform/files/") + QString::fromStdString(snap.picture_path)));
        pictures.insert(snap.picture_path);
    }
    // A set drops duplicates, so 50 entries mean that no two snapshots of the page share a
    // picture.
    QCOMPARE(int(pictures.size()), 50);
    OstrelGetThermalSnapResponseMessage last;
    QCOMPARE(snaps({ "DEV00017_001" }, 3, last), 0);
    QCOMPARE(last.record_count, 20);
    // Both channels, and a range that holds only the last two hours.
    OstrelGetThermalSnapResponseMessage both;
    QCOMPARE(snaps({ "DEV00017_001", "DEV00018_001" }, 1, both), 0);
    // The second channel adds 4 to the 120 of the first.
    QCOMPARE(both.paging.total_count, 124);
    const QDateTime now = QDateTime::currentDateTime();
    OstrelGetThermalSnapResponseMessage recent;
    QCOMPARE(snaps({ "DEV00017_001" }, 1, recent, now.addSecs(-7200).toString("yyyy-MM-dd HH:mm:ss"),
                 now.toString("yyyy-MM-dd HH:mm:ss")),
        0);
    // The range is measured back from the moment this line's request was built, so a snapshot at
    // its edge may fall in or out: 10, give or take one.
    QVERIFY(recent.paging.total_count >= 9 && recent.paging.total_count <= 11);
    OstrelGetThermalSnapResponseMessage none;
    // An empty channel list means no channels, not all of them, and still succeeds.
    QCOMPARE(snaps({}, 1, none), 0);
    QCOMPARE(none.paging.total_count, 0);
}

void TestThermalDemo::snapCommand()
{
    // Twenty days back the channel has no other snapshots, which the exact count of 4 below
    // depends on.
    const qint64 at = QDateTime::currentSecsSinceEpoch() - 20 * 86400;
    QVERIFY(control({ "thermal-snap", "--channel", "DEV00018_001", "--count", "3", "--at", QString::number(at),
        "--same-picture" }));
    // An hour earlier than the first three and without a count, so it adds one picture, whose time
    // is shown as a text no date parser accepts.
    QVERIFY(control({ "thermal-snap", "--channel", "DEV00018_001", "--at", QString::number(at - 3600),
        "--name-text", "noblank" }));
    QVERIFY(!control({ "thermal-snap", "--channel", "DEV00001_001" }));
    QVERIFY(!control({ "thermal-snap", "--channel", "DEV00018_001", "--count", "x" }));
    const QDateTime when = QDateTime::fromSecsSinceEpoch(at);
    OstrelGetThermalSnapResponseMessage answer;
    // The range runs from two hours before the chosen time to a minute after it and takes in both
    // commands: 3 + 1 = 4. The picture with the odd text is found too, so the filter cannot depend
    // on that text.
    QCOMPARE(snaps({ "DEV00018_001" }, 1, answer, when.addSecs(-7200).toString("yyyy-MM-dd HH:mm:ss"),
                 when.addSecs(60).toString("yyyy-MM-dd HH:mm:ss")),
        0);
    QCOMPARE(int(answer.snaps.size()), 4);
    // Snapshots come newest first: 0 to 2 are the ones sharing a picture, 3 is the one from an
    // hour before.
    QCOMPARE(answer.snaps[0].picture_path, answer.snaps[2].picture_path);
    QCOMPARE(answer.snaps[3].snap_time, std::string("noblank"));
}

// An empty keyword, a 0 to 0 range and an interval of 0 each leave that filter off, so a row tries
// one filter at a time. isNarrower tells whether the filter must drop records. The values need
// their f suffix, as Qt Test checks each against the type of its column.
void TestThermalDemo::historyFilters_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<float>("minimum");
    QTest::addColumn<float>("maximum");
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("isNarrower");
    QTest::newRow("area name") << "Transformer" << 0.0f << 0.0f << 0 << true;
    // Every record of the channel is the device's.
    QTest::newRow("device name part") << "camera 17" << 0.0f << 0.0f << 0 << false;
    QTest::newRow("range") << "" << 30.0f << 40.0f << 0 << true;
    // In seconds: records of the same area must lie at least an hour apart.
    QTest::newRow("interval") << "" << 0.0f << 0.0f << 3600 << true;
}

void TestThermalDemo::historyFilters()
{
    QFETCH(QString, keyword);
    QFETCH(float, minimum);
    QFETCH(float, maximum);
    QFETCH(int, interval);
    QFETCH(bool, isNarrower);
    OstrelQueryHistAreaTemp query = channelQuery("DEV00017_001");
    int all = 0;
    // A non-empty answer also proves that the request succeeded and that all was filled in.
    QVERIFY(!history(query, &all).empty());
    query.setKeyWord(keyword.toStdString());
    query.min_temperature = minimum;
    query.max_temperature = maximum;
    query.interval = interval;
    int total = 0;
    const std::vector<ST_HistAreaTemperature> entries = history(query, &total);
    // Without this an empty answer would pass, as the loop would check nothing.
    QVERIFY(!entries.empty());
    QVERIFY(total <= all);
    // The interval holds for each area by itself, so the last time is kept by area name. With
    // 3600, two areas may both have a record at 10:00, but the next of either comes at 11:00 or
    // later.
    std::map<std::string, QDateTime> last;
    for (const ST_HistAreaTemperature &entry : entries) {
        const QString device = QString::fromStdString(entry.device_name);
        const QString area = QString::fromStdString(entry.area_name);
        QVERIFY(keyword.isEmpty() || device.contains(keyword) || area.contains(keyword));
        if (minimum != 0 || maximum != 0)
            QVERIFY(entry.max_temperature >= minimum && entry.max_temperature <= maximum);
        const QDateTime time = QDateTime::fromString(QString::fromStdString(entry.record_time), "yyyy-MM-dd HH:mm:ss");
        // The first record of an area has nothing before it to compare with. A negative gap fails
        // as well, so the records must come oldest first.
        if (interval > 0 && last.count(entry.area_name))
            QVERIFY(last[entry.area_name].secsTo(time) >= interval);
        last[entry.area_name] = time;
    }
    // Compares both ways: "camera 17" matches the device name in every record and must keep the
    // full total, while the other rows must lower it.
    QCOMPARE(total < all, isNarrower);
}

void TestThermalDemo::historyNamesTheDevice_data()
{
    QTest::addColumn<QString>("uid");
    QTest::addColumn<QString>("name");
    QTest::newRow("thermal camera, visible channel") << "DEV00017_001" << "Thermal camera 17 CH1";
    QTest::newRow("thermal camera, thermal channel") << "DEV00017_002" << "Thermal camera 17 CH2";
    QTest::newRow("thermal camera alone") << "DEV00018_001" << "Thermal camera 18";
    QTest::newRow("body-temperature device") << "DEV00012_001" << "Body temperature device 12";
}

// Each record names its device as the client shows it: a camera of two
// channels by the channel, never by the bare uid.
void TestThermalDemo::historyNamesTheDevice()
{
    QFETCH(QString, uid);
    QFETCH(QString, name);
    // The temporary string behind c_str() lives until the end of this statement, long enough for
    // both calls.
    const std::vector<ST_HistAreaTemperature> entries = history(channelQuery(uid.toStdString().c_str()));
    QVERIFY(!entries.empty());
    for (const ST_HistAreaTemperature &entry : entries)
        QCOMPARE(QString::fromStdString(entry.device_name), name);
}

void TestThermalDemo::historyAlarmOnlyAndPreset()
{
    OstrelQueryHistAreaTemp query = channelQuery("DEV00018_001");
    // Limits the answer to records in alarm. The read below returns two areas, but only the
    // Boiler's record may raise this count.
    query.temperature_type = 2;
    int before = 0;
    // Only the total matters here; the list itself may be empty.
    history(query, &before);
    // Boiler (alarm 60) pushed to 70, then read once: a record in alarm.
    QVERIFY(control({ "thermal", "--channel", "DEV00018_001", "--area", "2", "--base", "70" }));
    // The channel has no area 9, so the same command must fail.
    QVERIFY(!control({ "thermal", "--channel", "DEV00018_001", "--area", "9", "--base", "70" }));
    OstrelGetThermalAreaTemperatureRequestMessage read;
    read.setChannelUID("DEV00018_001");
    OstrelGetThermalAreaTemperatureResponseMessage now;
    // Reading is what stores the record, so there must be exactly one read between the two counts
    // for after to be before + 1.
    QCOMPARE(KPT_SendReqAndRecvResp(m_admin, read, now), 0);
    QCOMPARE(int(now.area_temperatures.size()), 2);
    for (const OstrelThermalAreaTemperature &area : now.area_temperatures) {
        if (area.get_area_info_id() == 2)
            QVERIFY(area.get_temperature_max() >= 60);
    }
    int after = 0;
    const std::vector<ST_HistAreaTemperature> alarms = history(query, &after);
    QCOMPARE(after, before + 1);
    // History runs oldest first, unlike the snapshots, so the new record is at the back.
    QCOMPARE(alarms.back().area_name, std::string("Boiler"));
    QCOMPARE(alarms.back().alarm_temperature, 60.0f);
    QCOMPARE(alarms.back().preset_number, 0);
    // Brings the area below its alarm value of 60 again, so that later reads do not add alarm
    // records.
    QVERIFY(control({ "thermal", "--channel", "DEV00018_001", "--area", "2", "--base", "52" }));
    const std::vector<ST_HistAreaTemperature> dome = history(channelQuery("DEV00017_001"));
    QVERIFY(!dome.empty());
    QCOMPARE(dome.front().preset_number, 1);
}

void TestThermalDemo::liveTemperaturesNeedTheChannel()
{
    const int nurse = login("nurse", "nurse123");
    QVERIFY(nurse > 0);
    OstrelGetThermalAreaTemperatureRequestMessage read;
    read.setChannelUID("DEV00017_001");
    read.query_kind = 3;
    OstrelGetThermalAreaTemperatureResponseMessage answer;
    // The nurse's account does not hold this channel. The admin then sends the same request, which
    // shows that the refusal comes from the session and not from the request.
    QCOMPARE(KPT_SendReqAndRecvResp(nurse, read, answer), -6047);
    QCOMPARE(KPT_SendReqAndRecvResp(m_admin, read, answer), 0);
    // Every area, in use or not.
    QCOMPARE(int(answer.area_temperatures.size()), 5);
    KPT_Logout("nurse", nurse);
}

void TestThermalDemo::policiesOfEveryHeldChannel()
{
    // Gives both channels a policy first, so that the query has something to return for each.
    QVERIFY(control({ "thermal-policy", "--channel", "DEV00017_001" }));
    QVERIFY(control({ "thermal-policy", "--channel", "DEV00018_001", "--interval", "5" }));
    OstrelGetThermalStrategyRequestMessage request;
    OstrelGetThermalStrategyResponseMessage answer;
    // The request names no channel, which asks for the policies of every channel the session
    // holds.
    QCOMPARE(KPT_SendReqAndRecvResp(m_admin, request, answer), 0);
    std::set<std::string> channels;
    for (const ST_MSGThermalStrategyParamsInfo &policy : answer.strategies)
        channels.insert(policy.channel_uid);
    // Checks only that both are present, since other channels may have policies too.
    QVERIFY(channels.count("DEV00017_001") && channels.count("DEV00018_001"));
}

CORVANE_TEST_MAIN(TestThermalDemo)
#include "tst_thermaldemo.moc"
