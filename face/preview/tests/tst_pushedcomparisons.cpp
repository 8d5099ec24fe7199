#include "CorvaneTestMain.h"
#include "KPTClientAIManager.h"
#include "PlatformHarness.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

#include <memory>

// A face the platform pushes is stored once, as pushed: the comparison
// record search, the comparison alarm search, the alarm's processing and
// the over-temperature search read the person, score, temperature,
// pictures and alarm that the live page was told.
class TestPushedComparisons : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyPageReadsThePush_data();
    void everyPageReadsThePush();

private:
    std::unique_ptr<PlatformHarness> m_platform;
    int m_added = 0; // a person added to a library after the seed
};

namespace {

constexpr int kStranger = -99999;
constexpr int kComparisonAlarm = 5;
const char kTimeFormat[] = "yyyy-MM-dd HH:mm:ss";

// The window around a push, as the searches take it.
template <typename Request> void around(Request &request, const QDateTime &at)
{
    request.start_time = at.addSecs(-60).toString(QLatin1String(kTimeFormat)).toStdString();
    request.end_time = at.addSecs(60).toString(QLatin1String(kTimeFormat)).toStdString();
}

} // namespace

void TestPushedComparisons::initTestCase()
{
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
    KPTClientAIManager::getInstance()->initPersonGroup();
    // A person with a Chinese name and a face of his own, added as an
    // operator adds one after the seed.
    QVERIFY(m_platform->control({ "add-persons", "--group", "3", "--count", "1", "--prefix", "王芳", "--faces" }));
    OstrelGetPersonRequestMessage query;
    query.setPersonGroupIDList({ 3 });
    query.page_num = 1;
    query.page_size = 1000;
    OstrelGetPersonResponseMessage persons;
    QVERIFY(KPTClientAIManager::getInstance()->getPerson(query, persons));
    for (const OstrelPerson &person : persons.getPersonList()) {
        if (QString::fromStdString(person.get_name()).startsWith(QStringLiteral("王芳")))
            m_added = person.get_id();
    }
    QVERIFY(m_added > 0);
}

void TestPushedComparisons::cleanupTestCase()
{
    m_platform.reset();
}

void TestPushedComparisons::everyPageReadsThePush_data()
{
    // The command; the person it names (kStranger: none, 0: the added
    // person), its score and measured temperature (0: none); whether it is
    // a comparison alarm.
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<int>("personId");
    QTest::addColumn<double>("similarity");
    QTest::addColumn<double>("temperature");
    QTest::addColumn<bool>("isComparisonAlarm");
    QTest::newRow("an added person")
        << QStringList { "compare", "--channel", "DEV00013_001", "--person", "0" } << 0 << 0.93 << 0.0 << true;
    QTest::newRow("a seeded person")
        << QStringList { "compare", "--channel", "DEV00014_001", "--person", "1", "--similarity", "0.81" } << 1
        << 0.81 << 0.0 << true;
    QTest::newRow("a stranger") << QStringList { "compare", "--channel", "DEV00013_001", "--stranger" } << kStranger
                                << 0.0 << 0.0 << true;
    QTest::newRow("over temperature")
        << QStringList { "overtemp", "--channel", "DEV00012_001", "--person", "1", "--temperature", "38.4" } << 1
        << 0.93 << 38.4 << false;
}

void TestPushedComparisons::everyPageReadsThePush()
{
    QFETCH(QStringList, words);
    QFETCH(int, personId);
    QFETCH(double, similarity);
    QFETCH(double, temperature);
    QFETCH(bool, isComparisonAlarm);
    if (personId == 0) {
        personId = m_added;
        words.last() = QString::number(m_added);
    }
    const QDateTime now = QDateTime::currentDateTime();
    const QJsonObject pushed = m_platform->platform().control(words);
    QVERIFY2(pushed.value("ok").toBool(), qPrintable(pushed.value("error").toString()));
    const int alarmId = pushed.value("id").toInt();
    QVERIFY(alarmId > 0);
    const std::string snapshot = pushed.value("snapshot").toString().toStdString();
    const std::string face = pushed.value("person").toString().toStdString();
    const std::string channel = words.at(2).toStdString();
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();

    // The comparison record search: one record of the pushed face.
    OstrelGetSnapCompareResultRequestMessage query;
    around(query, now);
    query.search_kind = 2;
    query.device_uids = { channel };
    query.page_num = 1;
    query.page_size = 1000;
    OstrelGetSnapCompareResultResponseMessage records;
    QVERIFY(manager->getSnapCompareResult(query, records));
    std::vector<OstrelSnapCompareResult> found;
    for (const OstrelSnapCompareResult &record : records.results) {
        if (record.get_snap().get_snap_url() == snapshot)
            found.push_back(record);
    }
    QCOMPARE(int(found.size()), 1);
    const OstrelSnapCompareResult &record = found.front();
    QCOMPARE(record.get_person().get_person_id(), personId);
    if (personId == m_added)
        QVERIFY(QString::fromStdString(record.get_person().get_name()).startsWith(QStringLiteral("王芳")));
    QCOMPARE(record.get_person().get_person_picture_url(), face);
    QCOMPARE(record.get_server_uid(), pushed.value("server_uid").toString().toStdString());
    QVERIFY(qAbs(record.get_snap().get_similarity() - similarity) < 1e-4);
    QVERIFY(qAbs(record.get_snap().get_temperature() - temperature) < 1e-4);
    QCOMPARE(record.get_snap().get_over_temperature(), temperature > 37.3 ? 1 : 0);

    // The comparison alarm search lists a comparison's alarm with the same
    // face; the alarm's processing reads it by id.
    OstrelGetCompareAlarmRequestMessage alarms;
    around(alarms, now);
    alarms.alarm_types = { kComparisonAlarm };
    alarms.page_num = 1;
    alarms.page_size = 1000;
    OstrelGetCompareAlarmResponseMessage listed;
    QVERIFY(manager->getCompareAlarm(alarms, listed));
    int listings = 0;
    for (const OstrelQueryOverTemperatureAlarm &row : listed.alarms) {
        if (row.get_snap_picture_url() != snapshot)
            continue;
        ++listings;
        QCOMPARE(row.get_alarm().get_id(), alarmId);
        QCOMPARE(row.get_person_id(), personId);
        QCOMPARE(row.get_person_name(), record.get_person().get_name());
        QVERIFY(qAbs(row.get_similarity() - similarity) < 1e-4);
    }
    QCOMPARE(listings, isComparisonAlarm ? 1 : 0);
    if (isComparisonAlarm) {
        OstrelGetCompareAlarmRequestMessage byId;
        byId.alarm_id = alarmId;
        byId.page_num = 1;
        byId.page_size = 1;
        OstrelGetCompareAlarmResponseMessage processed;
        QVERIFY(manager->getCompareResult(byId, processed));
        QCOMPARE(int(processed.compares.size()), 1);
        QCOMPARE(processed.compares.front().get_snap_picture_url(), snapshot);
        QCOMPARE(processed.compares.front().get_person_name(), record.get_person().get_name());
        QVERIFY(qAbs(processed.compares.front().get_similarity() - similarity) < 1e-4);
        return;
    }
    // An over-temperature alarm: its search reads the same measurement.
    OstrelGetOverTemperatureAlarmRequestMessage overTemperature;
    overTemperature.alarm_id = alarmId;
    overTemperature.page_num = 1;
    overTemperature.page_size = 10;
    OstrelGetOverTemperatureAlarmResponseMessage measured;
    QVERIFY(manager->getOverTemperatureAlarmMessage(overTemperature, measured));
    QCOMPARE(int(measured.alarms.size()), 1);
    QCOMPARE(measured.alarms.front().get_person_id(), personId);
    QCOMPARE(measured.alarms.front().get_snap_picture_url(), snapshot);
    QVERIFY(qAbs(measured.alarms.front().get_measured_temperature() - temperature) < 1e-4);
}

CORVANE_TEST_MAIN(TestPushedComparisons)
#include "tst_pushedcomparisons.moc"
