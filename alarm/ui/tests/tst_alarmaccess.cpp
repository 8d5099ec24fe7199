/*
 * Signs in to the in-process demo platform as a restricted operator, raises alarms with control
 * commands and checks what the client's managers receive, list and store. One login and one signal
 * connection, both made in initTestCase, serve the whole run. A command answers with the ids of
 * the alarms it raised, and a test waits until those ids arrive through signalAlarmNotifyReceived
 * before it queries or compares. Access is checked from both sides: what he may do must succeed,
 * and what lies outside his functions or devices must be refused or stay unheard.
 */
#include "CorvaneTestMain.h"
#include "KPTClientAIManager.h"
#include "KptClient.h"
#include "KptClientAlarmManager.h"
#include "PlatformHarness.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QtTest>

#include <memory>

// What the restricted operator (functions 1, 2 and 8, devices 1, 2, 4 and
// 6) may do with alarms on the demo platform, and the pushes he receives:
// server alarms and paced bursts.
class TestAlarmAccess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void processesAnAlarmOfHisDevice();
    void readsOverTemperatureRowsNotMailStrategies();
    void receivesServerAlarms();
    void pacedBurstArrivesInOrder();
    void thermalFieldsArrive();
    void raisedAlarmsReachOnlyHolders();

private:
    // The ids of pushed alarms the manager announced, oldest first.
    QVector<int> m_heard;
    std::unique_ptr<PlatformHarness> m_platform;
};

void TestAlarmAccess::initTestCase()
{
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login(QStringLiteral("operator"), QStringLiteral("operator123")));
    // Stays connected for the whole run and m_heard is not emptied between tests, so a test has to
    // look for its own ids and cannot count on an empty list.
    connect(KptClientAlarmManager::getInstance(), &KptClientAlarmManager::signalAlarmNotifyReceived, this,
        [this](OstrelAlarmMessage alarm, int) { m_heard.append(alarm.get_id()); });
    KPTClientAIManager::getInstance();
}

void TestAlarmAccess::cleanupTestCase()
{
    m_platform.reset();
}

void TestAlarmAccess::processesAnAlarmOfHisDevice()
{
    const QJsonObject pushed = m_platform->platform().control({ "push-alarm", "--uid", "DEV00002_001" });
    const int id = pushed["ids"].toArray().first().toInt();
    QVERIFY(PlatformHarness::waitFor([&] { return m_heard.contains(id); }));
    QVector<OstrelAlarmMessage> alarms;
    // The id list narrows the query to the pushed alarm, so one row is expected however many
    // alarms other tests have stored.
    QVERIFY(
        KptClientAlarmManager::getInstance()->getAlarmMessage(1, 10, alarms, "", "", "", {}, -99999, { id }));
    QCOMPARE(alarms.size(), 1);
    // Works on a copy of the fetched record, so the fields not set here go back as the platform
    // sent them.
    OstrelAlarmMessage alarm = alarms.first();
    alarm.set_status(2);
    alarm.set_accepter("operator");
    alarm.set_occupier("operator");
    QVERIFY(KptClientAlarmManager::getInstance()->updateProcessedAlarms({ alarm }));
    // Asks again with 2, the status just set, as filter: finding the row proves the status was
    // stored. The vector still holds the first answer, so a size of 1 also shows that the call
    // replaces its content and does not append.
    QVERIFY(KptClientAlarmManager::getInstance()->getAlarmMessage(1, 10, alarms, "", "", "", {}, 2, { id }));
    QCOMPARE(alarms.size(), 1);
    QCOMPARE(QString::fromStdString(alarms.first().get_occupier()), QStringLiteral("operator"));
}

void TestAlarmAccess::readsOverTemperatureRowsNotMailStrategies()
{
    const QJsonObject stored = m_platform->platform().control({ "overtemp", "--channel", "DEV00002_003" });
    QVERIFY2(stored["ok"].toBool(), qPrintable(stored["error"].toString()));
    OstrelGetOverTemperatureAlarmRequestMessage request;
    request.alarm_id = stored["id"].toInt();
    OstrelGetOverTemperatureAlarmResponseMessage response;
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    QVERIFY(manager->getOverTemperatureAlarmMessage(request, response));
    QCOMPARE(int(response.alarms.size()), 1);
    // The row embeds its alarm record, whose id must be the one asked for.
    QCOMPARE(response.alarms.front().get_alarm().get_id(), request.alarm_id);

    OstrelGetMailStrategyResponseMessage strategies;
    QVERIFY(!manager->getEmailStrategy(strategies)); // function 20 only
}

void TestAlarmAccess::receivesServerAlarms()
{
    const QJsonObject pushed = m_platform->platform().control({ "push-alarm", "--server", "SRV-1" });
    QVERIFY2(pushed["ok"].toBool(), qPrintable(pushed["error"].toString()));
    QVERIFY(pushed["sent"].toInt() >= 1);
    const int id = pushed["ids"].toArray().first().toInt();
    QVERIFY(PlatformHarness::waitFor([&] { return m_heard.contains(id); }));
    QVector<OstrelAlarmMessage> alarms;
    // Asks for a single entry and expects the alarm just pushed, so this relies on the newest
    // alarm coming first in the list.
    QVERIFY(KptClientAlarmManager::getInstance()->listRealAlarms(1, 1, alarms));
    QCOMPARE(QString::fromStdString(alarms.first().get_uid()), QStringLiteral("SRV-1"));
    QCOMPARE(alarms.first().get_alarm_type_code(), 10);
}

void TestAlarmAccess::pacedBurstArrivesInOrder()
{
    const QJsonObject pushed = m_platform->platform().control(
        { "push-alarm", "--uid", "DEV00002_001", "--count", "3", "--interval", "50" });
    QVERIFY2(pushed["ok"].toBool(), qPrintable(pushed["error"].toString()));
    QVector<int> ids;
    for (const QJsonValue &v : pushed["ids"].toArray())
        ids.append(v.toInt());
    // Compares the last three ids heard with the answer, order included: with 5 ids heard, mid(2)
    // yields those at indexes 2, 3 and 4. The size check keeps the start index from going
    // negative.
    QVERIFY(PlatformHarness::waitFor(
        [&] { return m_heard.size() >= 3 && m_heard.mid(m_heard.size() - 3) == ids; }));
    // A negative interval must be refused, not taken as zero.
    QVERIFY(!m_platform->platform()
                 .control({ "push-alarm", "--uid", "DEV00002_001", "--interval", "-1" })["ok"]
                 .toBool());
}

void TestAlarmAccess::thermalFieldsArrive()
{
    // Keeps whole records, since m_heard has only the ids and this test compares the fields.
    QVector<OstrelAlarmMessage> heard;
    auto connection = connect(KptClientAlarmManager::getInstance(),
        &KptClientAlarmManager::signalAlarmNotifyReceived, this,
        [&](OstrelAlarmMessage alarm, int) { heard.append(alarm); });
    const QJsonObject pushed = m_platform->platform().control({ "push-alarm", "--uid", "DEV00002_004", "--type",
        "2031", "--preset", "3", "--area", "2", "--threshold", "37.5", "--max", "39.1", "--min", "20.2" });
    QVERIFY2(pushed["ok"].toBool(), qPrintable(pushed["error"].toString()));
    QVERIFY(PlatformHarness::waitFor([&] { return !heard.isEmpty(); }));
    // The lambda writes to the local list by reference, so the connection must not outlive this
    // function.
    disconnect(connection);
    const OstrelAlarmMessage &alarm = heard.last();
    QCOMPARE(alarm.get_alarm_type_code(), 2031);
    QCOMPARE(alarm.get_preset_id(), 3);
    QCOMPARE(alarm.get_area_id(), 2);
    // The f suffix matters: QCOMPARE wants the same type on both sides and compares floats with a
    // tolerance, which a value such as 39.1 needs because it has no exact binary form.
    QCOMPARE(alarm.get_temperature_threshold(), 37.5f);
    QCOMPARE(alarm.get_max_temperature(), 39.1f);
    QCOMPARE(alarm.get_min_temperature(), 20.2f);
    const OstrelAlarmType *type = KptClient::getInstance()->getAlarmTypeByCode(2031);
    QVERIFY(type);
    QCOMPARE(type->get_alarm_type_flag(), 3);
    // A server alarm names no device as well.
    QVERIFY(!m_platform->platform().control({ "push-alarm", "--server", "SRV-1", "--uid", "DEV00002_001" })["ok"].toBool());
}

// The over-temperature and plate alarms the platform raises with its
// snapshots reach the sessions that may see the channel, and only those.
void TestAlarmAccess::raisedAlarmsReachOnlyHolders()
{
    QMap<int, int> types; // alarm id -> type code, as heard
    auto connection = connect(KptClientAlarmManager::getInstance(),
        &KptClientAlarmManager::signalAlarmNotifyReceived, this,
        [&](OstrelAlarmMessage alarm, int) { types.insert(alarm.get_id(), alarm.get_alarm_type_code()); });
    demo::DemoPlatform &platform = m_platform->platform();
    const QJsonObject held = platform.control({ "overtemp", "--channel", "DEV00002_003" });
    QVERIFY2(held["ok"].toBool(), qPrintable(held["error"].toString()));
    // DEV00013 and DEV00014 are not his; DEV00014_001 raises plate alarms.
    const QJsonObject other = platform.control({ "overtemp", "--channel", "DEV00013_001" });
    const QJsonObject plate = platform.control({ "plate", "--channel", "DEV00014_001", "--plate", "ZZ9999" });
    // Makes sure the foreign alarms were really raised; otherwise their absence at the end would
    // prove nothing. A missing id reads as 0 and fails here.
    QVERIFY(other["id"].toInt() > 0);
    QCOMPARE(plate["alarm_ids"].toArray().size(), 1);
    // Pushes reach a session in order: once the marker is here, the others
    // would be too.
    const int marker = platform.control({ "push-alarm", "--uid", "DEV00002_001" })["ids"].toArray().first().toInt();
    QVERIFY(PlatformHarness::waitFor([&] { return types.contains(marker); }));
    disconnect(connection);
    // value() gives 0 for an id that was not heard, so this checks the arrival as well as the
    // type.
    QCOMPARE(types.value(held["id"].toInt()), 2029);
    QVERIFY(!types.contains(other["id"].toInt()));
    QVERIFY(!types.contains(plate["alarm_ids"].toArray().first().toInt()));
}

CORVANE_TEST_MAIN(TestAlarmAccess)
#include "tst_alarmaccess.moc"
