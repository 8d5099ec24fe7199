/*
 * Feeds the alarm manager from two sides and checks what it lists, stores and signals. pushLocally
 * emits the client's own signal, so those alarms skip the platform, while the push-alarm command
 * makes the platform store alarms and deliver them to sessions. The tests share one login, one
 * manager and its real-time list, and Qt Test runs the slots in declaration order: the list grows
 * from empty to 25, then to 500, then drops to 499. The seeded alarms are searched before a later
 * test processes one of them, so moving a slot can break its neighbours.
 */
#include "CorvaneTestMain.h"
#include "KptClient.h"
#include "KptClientAlarmManager.h"
#include "PlatformHarness.h"
#include "SecondProgram.h"

#include <OstrelMessages.h>
#include <ZizariSdk.h>

#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

OstrelAlarmInfo alarmInfo(int id)
{
    OstrelAlarmInfo info;
    info.set_id(id);
    info.set_uid("DEV00002_001");
    info.set_alarm_type_code(1);
    info.set_device_name("DVR 2");
    info.set_max_temperature(41.5f);
    return info;
}

// Callers read the manager's count right after this returns, with no event loop in between, so
// they rely on the manager handling the signal synchronously. The highest id is emitted last and
// ends up at the head of the list.
void pushLocally(int firstId, int count)
{
    for (int id = firstId; id < firstId + count; ++id)
        emit KptClient::getInstance()->signalAlarmNotifyReceived(alarmInfo(id));
}

// Keeps the order of the input, so comparing the result with a list of ids checks the sorting as
// well as the content.
QVector<int> idsOf(const QVector<OstrelAlarmMessage> &alarms)
{
    QVector<int> ids;
    for (const OstrelAlarmMessage &alarm : alarms)
        ids.append(alarm.get_id());
    return ids;
}

// The seeded alarms of November 2026 (ids 1 to 6) are searched in that
// window, so that alarms pushed by other tests never count.
const char kSeedStart[] = "2026-11-01 00:00:00";
const char kSeedEnd[] = "2026-11-30 23:59:59";

} // namespace

// The alarm manager: the real-time list of pushed alarms, its pages, the
// processing of alarms, and the demo platform's stored alarms and their
// delivery to the sessions that hold the device.
class TestAlarmManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void emptyListHasNoPage();
    void realTimePages_data();
    void realTimePages();
    void listKeepsAtMost500();
    void refusedProcessingKeepsTheAlarms();
    void processingRemovesFirstOfEachId();
    void search_data();
    void search();
    void processingIsStored();
    void processedAlarmKeepsItsFirstProcessing();
    void pushReachesOnlyHolders();
    void pacedPushStoresAndDeliversAll();
    void pacedPushRefusesBadWords_data();
    void pacedPushRefusesBadWords();
    void alarmTypesFromPlatform();

private:
    // Owned here and shared by all tests; the platform's stored alarms therefore carry over from
    // one test to the next.
    std::unique_ptr<PlatformHarness> m_platform;
    // The singleton, not owned. It is set only after a successful login.
    KptClientAlarmManager *m_manager = nullptr;
};

void TestAlarmManager::initTestCase()
{
    m_platform = std::make_unique<PlatformHarness>();
    // A failure here makes Qt Test skip the test functions, so none of them meets the null
    // m_manager.
    QVERIFY(m_platform->login());
    m_manager = KptClientAlarmManager::getInstance();
}

void TestAlarmManager::cleanupTestCase()
{
    m_platform.reset();
}

void TestAlarmManager::emptyListHasNoPage()
{
    QVector<OstrelAlarmMessage> page;
    // Qt Test also fails the test if an announced message does not arrive, so this line checks the
    // error log as well as silencing it.
    QTest::ignoreMessage(
        QtCriticalMsg, "KptClientAlarmManager::listRealAlarms listRealAlarms row num error!");
    // Page 1 of an empty list is refused although its start, 0, equals the count. In a filled list
    // a page that starts exactly at the count is accepted, as the "starts at the end" row shows.
    QVERIFY(!m_manager->listRealAlarms(1, 10, page));
    QVERIFY(page.isEmpty());
    QCOMPARE(m_manager->m_objPageInfo.pageCount, 1);
}

void TestAlarmManager::realTimePages_data()
{
    QTest::addColumn<int>("pageNum");
    QTest::addColumn<int>("pageSize");
    QTest::addColumn<bool>("isListed");
    QTest::addColumn<int>("firstEntry"); // index in the list, newest first
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<int>("readPage");
    QTest::addColumn<int>("readSize");
    // Page 2 of size 10 starts at entry (2 - 1) * 10 = 10, which holds id 25 - 10 = 15, and runs
    // down to id 6. 25 alarms make 3 pages.
    QTest::newRow("second page") << 2 << 10 << true << 10 << 10 << 3 << 2 << 10;
    QTest::newRow("last page") << 3 << 10 << true << 20 << 5 << 3 << 3 << 10;
    // Page 4 would start at entry 30, past the 25 held. The refusal still records the page and
    // size asked for, but sets the page count to 1.
    QTest::newRow("beyond") << 4 << 10 << false << 0 << 0 << 1 << 4 << 10;
    // Page 0 is read as 1 and size -5 as 10, and the page info reports the corrected figures.
    QTest::newRow("defaults") << 0 << -5 << true << 0 << 10 << 3 << 1 << 10;
    // Page 6 of size 5 starts at entry 25, exactly the count: accepted, but empty. The page count
    // stays at 25 / 5 = 5.
    QTest::newRow("starts at the end") << 6 << 5 << true << 25 << 0 << 5 << 6 << 5;
}

void TestAlarmManager::realTimePages()
{
    QFETCH(int, pageNum);
    QFETCH(int, pageSize);
    QFETCH(bool, isListed);
    QFETCH(int, firstEntry);
    QFETCH(int, entries);
    QFETCH(int, pageCount);
    QFETCH(int, readPage);
    QFETCH(int, readSize);
    // Filled only by the first row that runs. The later rows reuse the same 25 alarms; pushing
    // again would double the list and shift each expected id.
    if (m_manager->getRealAlarmCount() == 0)
        pushLocally(1, 25); // ids 1..25: entry i holds id 25 - i
    QCOMPARE(m_manager->getRealAlarmCount(), 25);
    QVector<OstrelAlarmMessage> page;
    // Announced for refused rows alone, because an expected message that never comes would fail
    // the accepted ones.
    if (!isListed)
        QTest::ignoreMessage(
            QtCriticalMsg, "KptClientAlarmManager::listRealAlarms listRealAlarms row num error!");
    QCOMPARE(m_manager->listRealAlarms(pageNum, pageSize, page), isListed);
    QVector<int> expected;
    for (int i = firstEntry; i < firstEntry + entries; ++i)
        expected.append(25 - i);
    QCOMPARE(idsOf(page), expected);
    QCOMPARE(m_manager->m_objPageInfo.pageCount, pageCount);
    QCOMPARE(m_manager->m_objPageInfo.pageNum, readPage);
    QCOMPARE(m_manager->m_objPageInfo.pageSize, readSize);
    // Paging the real-time list leaves totalCount at 0; the size of the list comes from
    // getRealAlarmCount.
    QCOMPARE(m_manager->m_objPageInfo.totalCount, 0);
}

void TestAlarmManager::listKeepsAtMost500()
{
    QSignalSpy spy(m_manager, &KptClientAlarmManager::signalAlarmNotifyReceived);
    // Continues from the 25 alarms of realTimePages: 25 + 476 = 501, one more than the list keeps.
    pushLocally(26, 476); // ids 26..501
    QCOMPARE(m_manager->getRealAlarmCount(), 500);
    QCOMPARE(spy.last().at(0).value<OstrelAlarmMessage>().get_id(), 501);
    // The second signal argument is the length of the list after the cut, 500 and not 501.
    QCOMPARE(spy.last().at(1).toInt(), 500);
    QCOMPARE(spy.last().at(0).value<OstrelAlarmMessage>().get_max_temperature(), 41.5f);
    QVector<OstrelAlarmMessage> page;
    // Page 50 of size 10 covers entries 490 to 499. Entry i now holds id 501 - i, so the last one
    // is id 2.
    QVERIFY(m_manager->listRealAlarms(50, 10, page));
    QCOMPARE(page.last().get_id(), 2); // id 1 fell out
}

void TestAlarmManager::refusedProcessingKeepsTheAlarms()
{
    // Staged for a single request, so that the processing tests that follow get the platform's
    // real answer.
    QVERIFY(m_platform->control(
        { "answer", "--class", "OstrelSetAlarmMessageRequestMessage", "--code", "-6047", "--times", "1" }));
    QSignalSpy spy(m_manager, &KptClientAlarmManager::signalAlarmNotifyReceived);
    // Id 501 is at the head of the list, so a removal made before the platform's answer was known
    // would show in the count below.
    OstrelAlarmMessage head = KptClientAlarmManager::toAlarmMessage(alarmInfo(501));
    QVERIFY(!m_manager->updateProcessedAlarms({ head }));
    QCOMPARE(m_manager->getLastResult(), -6047);
    QCOMPARE(m_manager->getRealAlarmCount(), 500);
    QCOMPARE(spy.count(), 0);
}

void TestAlarmManager::processingRemovesFirstOfEachId()
{
    // The list does not merge equal ids. It was full, so this push drops the oldest entry, id 2,
    // and the count stays at 500.
    pushLocally(501, 1); // a second entry of id 501, now at the head
    QCOMPARE(m_manager->getRealAlarmCount(), 500);
    QSignalSpy arrivals(m_manager, &KptClientAlarmManager::signalAlarmNotifyReceived);
    QSignalSpy spy(m_manager, &KptClientAlarmManager::signalRealAlarmsChanged);
    // Id 501 is in the list twice and 99999 not at all. One entry goes for the first and none for
    // the second, hence 500 - 1 = 499, and the unknown id does not make the call fail.
    QVERIFY(m_manager->updateProcessedAlarms({ KptClientAlarmManager::toAlarmMessage(alarmInfo(501)),
        KptClientAlarmManager::toAlarmMessage(alarmInfo(99999)) }));
    QCOMPARE(m_manager->getRealAlarmCount(), 499);
    // A shorter list is no arrival.
    QCOMPARE(arrivals.count(), 0);
    // One change signal for the whole batch, carrying the new head and the new length.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<OstrelAlarmMessage>().get_id(), 501); // the older copy stays
    QCOMPARE(spy.at(0).at(1).toInt(), 499);
    // Both alarms are sent, including the one the local list does not hold: the list does not
    // filter the request.
    QCOMPARE(m_platform->journalOf("OstrelSetAlarmMessageRequestMessage")
                 .last()["fields"]["alarms"]
                 .toArray()
                 .size(),
        2);
}

void TestAlarmManager::search_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QVector<int>>("types");
    QTest::addColumn<int>("state");
    QTest::addColumn<QVector<int>>("ids");
    QTest::addColumn<int>("pageNum");
    QTest::addColumn<QVector<int>>("found"); // newest first
    QTest::addColumn<int>("total");
    const QString start = kSeedStart;
    // An empty keyword, type list or id list and the state -99999 each mean no filter. The test
    // asks for pages of 4, so the 6 seeded alarms give 6 to 3 on page 1 and the remaining 2 and 1
    // on page 2.
    QTest::newRow("all") << "" << start << QVector<int>() << -99999 << QVector<int>() << 1
                         << QVector<int> { 6, 5, 4, 3 } << 6;
    QTest::newRow("second page") << "" << start << QVector<int>() << -99999 << QVector<int>() << 2
                                 << QVector<int> { 2, 1 } << 6;
    QTest::newRow("motion") << "" << start << QVector<int> { 1 } << -99999 << QVector<int>() << 1
                            << QVector<int> { 5, 4, 1 } << 3;
    QTest::newRow("processed") << "" << start << QVector<int>() << 2 << QVector<int>() << 1
                               << QVector<int> { 5, 1 } << 2;
    QTest::newRow("device name") << "DVR" << start << QVector<int>() << -99999 << QVector<int>() << 1
                                 << QVector<int> { 3, 2, 1 } << 3;
    // A percent sign matches any text in an SQL LIKE pattern. Passed on unescaped it would find
    // all 6 alarms instead of none.
    QTest::newRow("wildcard is literal")
        << "%" << start << QVector<int>() << -99999 << QVector<int>() << 1 << QVector<int>() << 0;
    QTest::newRow("ids") << "" << start << QVector<int>() << -99999 << QVector<int> { 2, 4 } << 1
                         << QVector<int> { 4, 2 } << 2;
    // Combines two filters: the later start, and state 0, which leaves out the processed alarms 5
    // and 1.
    QTest::newRow("from the 5th") << ""
                                  << "2026-11-05 00:00:00" << QVector<int>() << 0 << QVector<int>() << 1
                                  << QVector<int> { 6, 4, 3 } << 3;
}

void TestAlarmManager::search()
{
    QFETCH(QString, keyword);
    QFETCH(QString, start);
    QFETCH(QVector<int>, types);
    QFETCH(int, state);
    QFETCH(QVector<int>, ids);
    QFETCH(int, pageNum);
    QFETCH(QVector<int>, found);
    QFETCH(int, total);
    // A marker value: an alarm search has no online figure and must leave this field as it was.
    m_manager->m_objPageInfo.onlineCount = 77;
    // Starts with one default alarm, so a search that appended to the vector instead of replacing
    // its content would show an extra id.
    QVector<OstrelAlarmMessage> alarms { OstrelAlarmMessage() };
    QVERIFY(m_manager->getAlarmMessage(pageNum, 4, alarms, keyword, start, kSeedEnd, types, state, ids));
    QCOMPARE(idsOf(alarms), found);
    QCOMPARE(m_manager->m_objPageInfo.totalCount, total);
    // Rounds up for pages of 4: 6 alarms give 9 / 4 = 2 pages, 3 give 1 and 0 give 0.
    QCOMPARE(m_manager->m_objPageInfo.pageCount, (total + 3) / 4);
    QCOMPARE(m_manager->m_objPageInfo.pageNum, pageNum);
    QCOMPARE(m_manager->m_objPageInfo.onlineCount, 77);
}

void TestAlarmManager::processingIsStored()
{
    QVector<OstrelAlarmMessage> alarms;
    // Empty start and end set no time limit. State 0 in the filter means alarm 3 is found only
    // while it is still open, so this test must run after search, whose rows count it as open.
    QVERIFY(m_manager->getAlarmMessage(1, 100, alarms, "", "", "", {}, 0, { 3 }));
    QCOMPARE(alarms.size(), 1);
    OstrelAlarmMessage alarm = alarms.first();
    alarm.set_status(2);
    alarm.set_note("camera cleaned");
    QVERIFY(m_manager->setAlarmMessages({ alarm }));
    QVERIFY(m_manager->getAlarmMessage(1, 100, alarms, "", "", "", {}, -99999, { 3 }));
    QCOMPARE(alarms.first().get_status(), 2);
    QCOMPARE(alarms.first().get_note(), std::string("camera cleaned"));
    // The test sets neither accepter nor accept time; both come back filled in, the accepter with
    // the logged-in user.
    QCOMPARE(alarms.first().get_accepter(), std::string(PlatformHarness::kAdmin));
    QVERIFY(
        QDateTime::fromString(QString::fromStdString(alarms.first().get_accept_time()), "yyyy-MM-dd HH:mm:ss")
            .isValid());

    // A time that is not in the stored form is refused with its own code.
    alarm.set_accept_time("yesterday");
    QVERIFY(!m_manager->setAlarmMessages({ alarm }));
    QCOMPARE(m_manager->getLastResult(), -3201);
}

// An alarm is processed once: a later processing (whoever sends it) keeps
// the first accepter, note and time, is answered with them, and the alarm
// leaves the real-time list all the same; in a batch the others are stored.
void TestAlarmManager::processedAlarmKeepsItsFirstProcessing()
{
    const QJsonArray ids = m_platform->platform()
                               .control({ "push-alarm", "--uid", "DEV00002_003", "--count", "2" })["ids"]
                               .toArray();
    const int first = ids.at(0).toInt();
    const int second = ids.at(1).toInt();
    // Delivery is asynchronous. Pushed alarms go to the head in order, so once the second id leads
    // the list the first has arrived too.
    QVERIFY(PlatformHarness::waitFor([&] {
        QVector<OstrelAlarmMessage> page;
        return m_manager->listRealAlarms(1, 2, page) && page.first().get_id() == second;
    }));
    QVector<OstrelAlarmMessage> alarms;
    QVERIFY(m_manager->getAlarmMessage(1, 10, alarms, "", "", "", {}, -99999, { first, second }));
    QCOMPARE(alarms.size(), 2);
    // Assigned by id, so the test does not depend on the order of the search result.
    OstrelAlarmMessage one = alarms.at(0).get_id() == first ? alarms.at(0) : alarms.at(1);
    OstrelAlarmMessage two = alarms.at(0).get_id() == first ? alarms.at(1) : alarms.at(0);
    one.set_status(2);
    one.set_note("first note");
    QVERIFY(m_manager->updateProcessedAlarms({ one }));
    QVector<OstrelAlarmMessage> stored;
    QVERIFY(m_manager->getAlarmMessage(1, 10, stored, "", "", "", {}, -99999, { first }));
    // value(0) yields a default alarm when nothing was found; the note check then fails instead of
    // an index running out of range.
    const OstrelAlarmMessage firstProcessing = stored.value(0);
    QCOMPARE(firstProcessing.get_note(), std::string("first note"));

    // Again, in a batch with an open one, and with a note of its own.
    one.set_note("second note");
    two.set_status(2);
    two.set_note("other");
    QSignalSpy processed(m_manager, &KptClientAlarmManager::signalAlarmsProcessed);
    // The call returns false because one alarm of the batch was processed before, yet the other
    // one is stored. A caller must therefore read processedBefore on this result and not treat the
    // whole batch as lost.
    QVERIFY(!m_manager->updateProcessedAlarms({ one, two }));
    QCOMPARE(m_manager->getLastResult(), KptClientAlarmManager::kProcessedBefore);
    QCOMPARE(m_manager->processedBefore().size(), 1);
    const OstrelAlarmMessage answered = m_manager->processedBefore().first();
    QCOMPARE(answered.get_id(), first);
    QCOMPARE(answered.get_note(), std::string("first note"));
    QCOMPARE(answered.get_accept_time(), firstProcessing.get_accept_time());
    // Both are processed now: both leave the list.
    QCOMPARE(processed.count(), 1);
    QVERIFY(processed.first().first().value<QVector<int>>().contains(second));
    QVERIFY(processed.first().first().value<QVector<int>>().contains(first));
    QVERIFY(m_manager->getAlarmMessage(1, 10, stored, "", "", "", {}, -99999, { first, second }));
    for (const OstrelAlarmMessage &alarm : qAsConst(stored)) {
        QCOMPARE(alarm.get_status(), 2);
        QCOMPARE(alarm.get_note(), std::string(alarm.get_id() == first ? "first note" : "other"));
    }
    OstrelAlarmMessage known;
    QVERIFY(m_manager->knownProcessing(first, known));
    QCOMPARE(known.get_note(), std::string("first note"));
    // The two texts differ by whether the manager knows who processed the alarm: it learned this
    // for the first id from the answer above, and has nothing for 987654.
    QVERIFY(m_manager->processedByText(first).startsWith("TK_AlarmProcessedBy"));
    QVERIFY(m_manager->processedByText(987654).startsWith("TK_AlarmProcessedElsewhere"));
}

void TestAlarmManager::pushReachesOnlyHolders()
{
    // Another operator's program, of a user whose role holds DEV00002 but
    // not DEV00003: it hears the alarms of the one alone.
    SecondProgram other(m_platform->port(), QStringLiteral("operator"), QStringLiteral("operator123"));
    QVERIFY2(other.start(), qPrintable(other.loginError()));
    // The alarm that must not be heard is pushed first. Once the later ones have been reported, a
    // wrongly delivered earlier one would be in the reports too, so no waiting for silence is
    // needed.
    const QJsonObject notHeld
        = m_platform->platform().control({ "push-alarm", "--uid", "DEV00003", "--type", "2" });
    const QJsonObject held
        = m_platform->platform().control({ "push-alarm", "--uid", "DEV00002_003", "--count", "2" });
    QCOMPARE(notHeld["sent"].toInt(), 1);
    QCOMPARE(held["sent"].toInt(), 2);
    QCOMPARE(held["ids"].toArray().size(), 2);
    // One wait for each of the two alarms pushed with --count 2.
    QVERIFY(other.waitForReport(QStringLiteral("alarm DEV00002_003")));
    QVERIFY(other.waitForReport(QStringLiteral("alarm DEV00002_003")));
    QVERIFY(other.quit());
    // The uid DEV00002_003 does not contain the text DEV00003, so the expected reports cannot trip
    // this check.
    QVERIFY(!other.reports().join(QLatin1Char(' ')).contains(QLatin1String("DEV00003")));

    QSignalSpy spy(m_manager, &KptClientAlarmManager::signalAlarmNotifyReceived);
    const QJsonObject last = m_platform->platform().control({ "push-alarm", "--uid", "DEV00002_003" });
    const int lastId = last["ids"].toArray().first().toInt();
    // Waits for this very id, because alarms pushed earlier in the test may still be arriving when
    // the spy is set up.
    QVERIFY(PlatformHarness::waitFor(
        [&] { return !spy.isEmpty() && spy.last().at(0).value<OstrelAlarmMessage>().get_id() == lastId; }));
    const OstrelAlarmMessage newest = spy.last().at(0).value<OstrelAlarmMessage>();
    QCOMPARE(newest.get_uid(), std::string("DEV00002_003"));
    QCOMPARE(newest.get_device_name(), std::string("DVR 2"));
    QCOMPARE(newest.get_status(), 0);

    QVector<OstrelAlarmMessage> stored;
    QVERIFY(m_manager->getAlarmMessage(1, 10, stored, "", "", "", {}, -99999, { lastId }));
    QCOMPARE(stored.size(), 1);
    // The pushed copy and the stored record must agree, or the real-time list and a search would
    // show the same alarm differently.
    QCOMPARE(stored.first().get_channel_name(), newest.get_channel_name());
    QCOMPARE(stored.first().get_alarm_time(), newest.get_alarm_time());
}

// The storm form of push-alarm: answered at once, then stored and pushed in
// batches at the rate asked for, every alarm in order.
void TestAlarmManager::pacedPushStoresAndDeliversAll()
{
    // Only the total is wanted, so one alarm per page is enough.
    QVector<OstrelAlarmMessage> found;
    QVERIFY(m_manager->getAlarmMessage(1, 1, found, "", "", "", {}, -99999, {}));
    const int storedBefore = m_manager->m_objPageInfo.totalCount;
    QVector<int> ids;
    auto connection = connect(m_manager, &KptClientAlarmManager::signalAlarmNotifyReceived, this,
        [&ids](OstrelAlarmMessage alarm, int) { ids.append(alarm.get_id()); });
    // No more than the client keeps waiting, so that none may be dropped.
    const int count = KptClientAlarmManager::kMaxRealAlarms;
    const QJsonObject answer = m_platform->platform().control(
        { "push-alarm", "--uid", "DEV00002_003", "--count", QString::number(count), "--rate", "2000" });
    QVERIFY(answer["ok"].toBool());
    QCOMPARE(answer["count"].toInt(), count);
    // Waits for at least the count, so that surplus alarms get through to the exact comparison
    // below. For 500 alarms, 2000 a second means about a quarter of a second; the 20 seconds are
    // slack.
    QVERIFY(PlatformHarness::waitFor([&] { return ids.size() >= count; }, 20000));
    disconnect(connection);
    QCOMPARE(ids.size(), count);
    // Strictly rising ids rule out both a swapped order and an alarm delivered twice.
    for (int i = 1; i < ids.size(); ++i)
        QVERIFY(ids[i] > ids[i - 1]);
    QVERIFY(m_manager->getAlarmMessage(1, 1, found, "", "", "", {}, -99999, {}));
    QCOMPARE(m_manager->m_objPageInfo.totalCount, storedBefore + count);
    // Searches list the newest first, so the one alarm on this page is the last one delivered.
    QCOMPARE(found.first().get_id(), ids.last());
}

void TestAlarmManager::pacedPushRefusesBadWords_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::newRow("no rate") << QStringList { "--rate", "0" };
    QTest::newRow("above the highest rate") << QStringList { "--rate", "20001" };
    QTest::newRow("rate and interval") << QStringList { "--rate", "10", "--interval", "5" };
    QTest::newRow("too many") << QStringList { "--rate", "10", "--count", "1000001" };
    QTest::newRow("unpaced, too many") << QStringList { "--count", "2001" };
}

void TestAlarmManager::pacedPushRefusesBadWords()
{
    QFETCH(QStringList, words);
    const QJsonObject answer
        = m_platform->platform().control(QStringList { "push-alarm", "--uid", "DEV00002_003" } + words);
    QVERIFY(!answer["ok"].toBool());
    // The error must mention --rate in each row, also in the unpaced one, which gave no rate at
    // all.
    QVERIFY(answer["error"].toString().contains(QStringLiteral("--rate")));
}

void TestAlarmManager::alarmTypesFromPlatform()
{
    // The default entry must be replaced: if it stayed in front, the first code would not come
    // from the platform.
    QVector<OstrelAlarmType> types { OstrelAlarmType() };
    QVERIFY(m_manager->getAlarmTypes(types));
    QVERIFY(types.size() > 1);
    QCOMPARE(types.first().get_alarm_type_code(), 1);
}

namespace {

// Another operator's program: reports each pushed alarm it hears.
int alarmWatcherProgram(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Connected before serve runs, so that no alarm is missed. pushReachesOnlyHolders waits for
    // exactly this report text, so the two must change together.
    QObject::connect(KptClientAlarmManager::getInstance(), &KptClientAlarmManager::signalAlarmNotifyReceived,
        [](const OstrelAlarmMessage &alarm, int) {
            SecondProgram::report(QStringLiteral("alarm ") + QString::fromStdString(alarm.get_uid()));
        });
    return SecondProgram::serve({});
}

} // namespace

// Hands over the watcher as the second program of this test executable. The moc file is included
// at the end because the Q_OBJECT class is declared in this source file and not in a header.
CORVANE_TEST_PEER_MAIN(alarmWatcherProgram)
CORVANE_TEST_MAIN(TestAlarmManager)
#include "tst_alarmmanager.moc"
