/*
 * Stores events with known counts in the demo platform, asks KPTClientStatisticsManager for
 * statistics over the same time and compares sums, labels, order and paging. One logged-in
 * platform serves the tests, so whatever one of them stores is still there for the later ones.
 * They therefore keep to separate times: February 2025 is filled once at the start, January, March
 * and April 2025 belong to one test each, and tests on the current hour compare a count before
 * with a count after. The last test provokes refusals and checks code, text and log line.
 */
#include "CorvaneTestMain.h"
#include "KPTClientStatisticsManager.h"
#include "KPTErrorCodeTranslator.h"
#include "PlatformHarness.h"

#include <OstrelMessages.h>

#include <QtTest>

#include <memory>

namespace {

// The query_type values the tests send. They also decide how fine the labels in the answer are:
// 2025-01 for a month, 2025-01-15 for a day and 2025-01-15 10 for an hour.
constexpr int kMonth = 1;
constexpr int kDay = 2;
constexpr int kHour = 3;
// Answered when a request is refused, here for a unit of 0 or a time that cannot be read.
constexpr int kBadParameter = -8005;

// A template, so it fits whichever request has query_type, setStartTime and setEndTime. The
// snapshot detail request names its setters differently and is filled by hand in snapshots().
template <typename Request> void span(Request &request, int unit, const char *start, const char *end)
{
    request.query_type = unit;
    request.setStartTime(start);
    request.setEndTime(end);
}

// An empty list gives 0, so callers that must tell a failed request from one without events return
// -1 themselves.
template <typename Entries> int sumOf(const Entries &entries)
{
    int sum = 0;
    for (const auto &entry : entries)
        sum += entry.count;
    return sum;
}

// Keeps the order of the answer, so one comparison checks which devices came, how they are sorted
// and where the page ends.
QString uidsOf(const std::vector<ST_AlarmStatistics> &entries)
{
    QStringList uids;
    for (const ST_AlarmStatistics &entry : entries)
        uids << QString::fromStdString(entry.uid);
    return uids.join(QLatin1Char(' '));
}

} // namespace

// Statistics from the demo platform's stored events: units, scopes, sort
// orders and pages, and the manager's results and log lines.
class TestStatistics : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the tests in the order of declaration, after initTestCase and before
    // cleanupTestCase. A slot ending in _data fills the table for the test of the same name.
    void initTestCase();
    void cleanupTestCase();
    void alarmsCountInTheCurrentHour_data();
    void alarmsCountInTheCurrentHour();
    void units_data();
    void units();
    void scopes_data();
    void scopes();
    void devicesSortedAndPaged_data();
    void devicesSortedAndPaged();
    void onlineChangesAreLogged();
    void snapshots();
    void temperatures();
    void failuresKeepTheirCode();

private:
    // Puts the command name before the options. Callers wrap the result in QVERIFY, as an event
    // that was not stored would otherwise show up later as a wrong count.
    bool addEvents(const QStringList &words)
    {
        return m_platform->control(QStringList { "stats-event" } + words);
    }
    // Held by pointer so that the platform starts in initTestCase and ends in cleanupTestCase, not
    // with the test object itself.
    std::unique_ptr<PlatformHarness> m_platform;
};

void TestStatistics::initTestCase()
{
    m_platform = std::make_unique<PlatformHarness>();
    // If this fails, Qt Test skips the test functions, so none of them runs without a login.
    QVERIFY(m_platform->login());
    // February 2025 holds only these: 1, 2, 4 and 8 alarms on the devices of
    // organizations 1 (root), 2 (below 1), 3 (below 2) and 4 (below 1).
    const char *devices[] = { "DEV00001", "DEV00002", "DEV00003", "DEV00004" };
    // The shift makes each count a different power of two, so a sum tells which devices went into
    // it: 6 can only be DEV00002 and DEV00003, and 14 is the four without DEV00001. Equal counts
    // could let a wrong scope pass.
    for (int i = 0; i < 4; ++i) {
        QVERIFY(addEvents({ "--source", "alarm", "--uid", devices[i], "--count", QString::number(1 << i),
            "--at", "2025-02-01 12:00:00" }));
    }
}

void TestStatistics::cleanupTestCase()
{
    m_platform.reset();
}

// Both rows add three alarms to the same device through different control commands. The second row
// starts from the total the first one left, which is why the test compares a difference.
void TestStatistics::alarmsCountInTheCurrentHour_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::newRow("counted event") << QStringList { "stats-event", "--source", "alarm" };
    QTest::newRow("stored alarm") << QStringList { "push-alarm" };
}

void TestStatistics::alarmsCountInTheCurrentHour()
{
    QFETCH(QStringList, command);
    // Read once and kept, so both counts ask for the same hour even if the clock moves on in
    // between.
    const QByteArray hour = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH")).toLatin1();
    // Start and end name the same hour and the range includes both ends, so this counts that one
    // hour. A failed request gives -1, which the check on before tells apart from an hour without
    // alarms.
    auto countNow = [&] {
        OstrelGetAlarmStatisticsOfDeviceRequestMessage request;
        span(request, kHour, hour.constData(), hour.constData());
        request.setUID("DEV00001");
        OstrelGetAlarmStatisticsOfDeviceResponseMessage response;
        return KPTClientStatisticsManager::getInstance()->getAlarmStatisticsOfDevice(request, response)
            ? sumOf(response.entries)
            : -1;
    };
    const int before = countNow();
    QVERIFY(before >= 0);
    QVERIFY(m_platform->control(command + QStringList { "--uid", "DEV00001", "--count", "3" }));
    // Unless the hour turned meanwhile.
    if (QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH")).toLatin1() == hour)
        QCOMPARE(countNow(), before + 3);
}

void TestStatistics::units_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("label"); // "" when nothing is counted
    QTest::newRow("month") << kMonth << "2025-01"
                           << "2025-01"
                           << "2025-01";
    // The range starts a day early to show that a day without alarms gets no entry: 14 January is
    // asked for too, but just 15 January is expected.
    QTest::newRow("day") << kDay << "2025-01-14"
                         << "2025-01-15"
                         << "2025-01-15";
    QTest::newRow("hour") << kHour << "2025-01-15 10"
                          << "2025-01-15 10"
                          << "2025-01-15 10";
    // Begins after the events of 10:20, so the same day gives nothing for these hours.
    QTest::newRow("other hour") << kHour << "2025-01-15 11"
                                << "2025-01-15 23"
                                << "";
    // Full times work as well, even with a one-digit hour. The range covers hours 9 and 10, and
    // the events of 10:20 give one entry labelled with hour 10.
    QTest::newRow("full times") << kHour << "2025-01-15 9:00:00"
                                << "2025-01-15 10:59:59"
                                << "2025-01-15 10";
}

void TestStatistics::units()
{
    QFETCH(int, unit);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, label);
    // Stores the two alarms in the first row alone; storing them again for the second would raise
    // the count to 4. The later rows count these alarms, so the month row has to run before them.
    if (QTest::currentDataTag() == QLatin1String("month"))
        QVERIFY(addEvents({ "--source", "alarm", "--uid", "DEV00003", "--type", "4", "--count", "2", "--at",
            "2025-01-15 10:20:00" }));
    OstrelGetAlarmStatisticsOfDeviceRequestMessage request;
    span(request, unit, qPrintable(start), qPrintable(end));
    request.setUID("DEV00003");
    OstrelGetAlarmStatisticsOfDeviceResponseMessage response;
    QVERIFY(KPTClientStatisticsManager::getInstance()->getAlarmStatisticsOfDevice(request, response));
    // Nothing counted means an empty list, not an entry with count 0.
    if (label.isEmpty()) {
        QVERIFY(response.entries.empty());
        return;
    }
    QCOMPARE(int(response.entries.size()), 1);
    QCOMPARE(QString::fromStdString(response.entries[0].time), label);
    QCOMPARE(response.entries[0].alarm_type, 4);
    QCOMPARE(response.entries[0].org_id, 3);
    QCOMPARE(response.entries[0].count, 2);
}

void TestStatistics::scopes_data()
{
    QTest::addColumn<int>("orgId");
    QTest::addColumn<int>("scope");
    QTest::addColumn<int>("count");
    // Scope 1 counts the organizations below the given one, scope 2 adds the organization itself
    // and scope 3 takes it alone. Below reaches through several levels: for the root it includes
    // organization 3, which hangs under 2, so the sum is 14.
    QTest::newRow("root, below") << 1 << 1 << 2 + 4 + 8;
    QTest::newRow("root, all") << 1 << 2 << 1 + 2 + 4 + 8;
    QTest::newRow("root alone") << 1 << 3 << 1;
    QTest::newRow("middle, below") << 2 << 1 << 4;
    QTest::newRow("middle, all") << 2 << 2 << 2 + 4;
    QTest::newRow("middle alone") << 2 << 3 << 2;
    // Nothing lies below organization 3, yet scopes() still expects one bar for it, with count 0.
    QTest::newRow("leaf, below") << 3 << 1 << 0;
}

void TestStatistics::scopes()
{
    QFETCH(int, orgId);
    QFETCH(int, scope);
    QFETCH(int, count);
    KPTClientStatisticsManager *manager = KPTClientStatisticsManager::getInstance();
    OstrelGetAlarmStatisticsOfOrgasRequestMessage bars;
    span(bars, kMonth, "2025-02", "2025-02");
    bars.scope = scope;
    bars.setListOrg({ orgId });
    OstrelGetAlarmStatisticsOfOrgasResponseMessage barAnswer;
    QVERIFY(manager->getAlarmStatisticsOfOrgas(bars, barAnswer));
    QCOMPARE(int(barAnswer.entries.size()), 1);
    QCOMPARE(barAnswer.entries[0].org_id, orgId);
    QCOMPARE(barAnswer.entries[0].count, count);

    // The same scope again through the request for a single organization. Its answer may be split
    // into several entries, so they are summed, and the total has to equal the bar above. The week
    // includes 1 February, the day of the events.
    OstrelGetAlarmStatisticsOfOrgaRequestMessage detail;
    span(detail, kDay, "2025-02-01", "2025-02-07");
    detail.scope = scope;
    detail.org_id = orgId;
    OstrelGetAlarmStatisticsOfOrgaResponseMessage detailAnswer;
    QVERIFY(manager->getAlarmStatisticsOfOrga(detail, detailAnswer));
    QCOMPARE(sumOf(detailAnswer.entries), count);
}

void TestStatistics::devicesSortedAndPaged_data()
{
    QTest::addColumn<int>("orgId");
    QTest::addColumn<int>("sort");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("uids");
    QTest::addColumn<int>("pageCount");
    // Organization 0 sets no limit; sort 1 puts the highest count first and sort 2 the lowest.
    // Four devices at two a page make two pages, and devices without alarms in February would
    // raise that number if they were listed.
    QTest::newRow("descending") << 0 << 1 << 1 << "DEV00004 DEV00003" << 2;
    QTest::newRow("descending, page 2") << 0 << 1 << 2 << "DEV00002 DEV00001" << 2;
    QTest::newRow("ascending") << 0 << 2 << 1 << "DEV00001 DEV00002" << 2;
    // DEV00003 with 4 alarms and DEV00002 with 2 fill exactly one page.
    QTest::newRow("below organization 2") << 2 << 1 << 1 << "DEV00003 DEV00002" << 1;
    QTest::newRow("page 0 asks for page 1") << 0 << 1 << 0 << "DEV00004 DEV00003" << 2;
}

void TestStatistics::devicesSortedAndPaged()
{
    QFETCH(int, orgId);
    QFETCH(int, sort);
    QFETCH(int, page);
    QFETCH(QString, uids);
    QFETCH(int, pageCount);
    OstrelGetAlarmStatisticsOfDevicesRequestMessage request;
    span(request, kMonth, "2025-02", "2025-02");
    request.org_id = orgId;
    request.sort = sort;
    request.page_num = page;
    request.page_size = 2;
    OstrelGetAlarmStatisticsOfDevicesResponseMessage response;
    QVERIFY(KPTClientStatisticsManager::getInstance()->getAlarmStatisticsOfDevices(request, response));
    QCOMPARE(uidsOf(response.entries), uids);
    QCOMPARE(response.paging.page_count, pageCount);
    // The answer names the page it really holds, so a request for page 0 comes back as page 1.
    QCOMPARE(response.paging.page_num, qMax(1, page));
}

void TestStatistics::onlineChangesAreLogged()
{
    const QByteArray hour = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH")).toLatin1();
    auto comingsOnline = [&] {
        OstrelGetOnlineStatisticsOfDeviceRequestMessage request;
        span(request, kHour, hour.constData(), hour.constData());
        request.setUID("DEV00006"); // offline in the seed
        OstrelGetOnlineStatisticsOfDeviceResponseMessage response;
        // The manager logs this line on a successful call. An ignoreMessage stands for one message
        // and fails the test if that message does not come, so it is set anew for each count.
        QTest::ignoreMessage(QtDebugMsg, "KPTClientStatisticsManager::getOnlineStatisticsOfDevice 0");
        return KPTClientStatisticsManager::getInstance()->getOnlineStatisticsOfDevice(request, response)
            ? sumOf(response.entries)
            : -1;
    };
    const int before = comingsOnline();
    // From offline, the states 1, 0, 1 bring the device online twice and offline once. The count
    // rises by 2 and not by 3, so going offline is not counted.
    for (const char *state : { "1", "0", "1" })
        QVERIFY(m_platform->control({ "set-online", "--uid", "DEV00006", "--state", state }));
    if (QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH")).toLatin1() == hour)
        QCOMPARE(comingsOnline(), before + 2);
}

void TestStatistics::snapshots()
{
    // Type 4 is stored first with 5 and type 2 second with 3, but the samples are expected in
    // order of image_type: 3 for type 2, then 5.
    for (const char *type : { "4", "2" }) {
        QVERIFY(addEvents({ "--source", "snap", "--uid", "DEV00013_001", "--type", type, "--count",
            type[0] == '4' ? "5" : "3", "--at", "2025-03-03 09:10:00" }));
    }
    KPTClientStatisticsManager *manager = KPTClientStatisticsManager::getInstance();
    OstrelGetSnapSamplesRequestMessage samples;
    // The hour may be asked for with one digit; the label of the slot comes back with two, as 09.
    span(samples, kHour, "2025-03-03 9:00:00", "2025-03-03 9:59:59");
    OstrelGetSnapSamplesResponseMessage hourSlots;
    QVERIFY(manager->getSnapSamplesResource(samples, hourSlots));
    QCOMPARE(int(hourSlots.entries.size()), 1);
    QCOMPARE(hourSlots.entries[0].time, std::string("2025-03-03 09"));
    QCOMPARE(int(hourSlots.entries[0].channels.size()), 1);
    const ST_ChannelTraffic &channel = hourSlots.entries[0].channels[0];
    QCOMPARE(channel.channel_uid, std::string("DEV00013_001"));
    QCOMPARE(int(channel.samples.size()), 2);
    QCOMPARE(channel.samples[0].image_type, 2);
    QCOMPARE(channel.samples[0].count, 3);
    QCOMPARE(channel.samples[1].count, 5);

    OstrelGetSnapDetailSamplesRequestMessage details;
    details.query_type = kDay;
    details.setBeginTime("2025-03-03");
    details.setEndTIme("2025-03-03");
    details.setChannelUid("DEV00013_001");
    details.org_id = -99999;
    // Limits the answer to the 5 pictures of type 4, so the 3 of type 2 must not appear in the
    // sums below.
    details.image_type = 4;
    OstrelGetSnapDetailSamplesResponseMessage attributes;
    QVERIFY(manager->getSnapDetailSamples(details, attributes));
    QCOMPARE(int(attributes.samples.size()), 3); // vehicle type, brand, colour
    // The three groups split the same 5 pictures in different ways, so each of them adds up to 5.
    for (const ST_SnapDetailSample &major : attributes.samples)
        QCOMPARE(sumOf(major.attributes), 5);

    // No image type is set here, so both count: 5 + 3 = 8. Scope 2 brings in the organizations
    // below the root.
    OstrelGetSnapDetailSamplesOfOrgasRequestMessage orgas;
    span(orgas, kMonth, "2025-03", "2025-03");
    orgas.scope = 2;
    OstrelGetSnapDetailSamplesOfOrgasResponseMessage bars;
    QVERIFY(manager->getTrafficsStatisticsOfOrgas(orgas, bars)); // no organization: the root
    QCOMPARE(int(bars.entries.size()), 1);
    QCOMPARE(bars.entries[0].org_id, 1);
    QCOMPARE(sumOf(bars.entries[0].samples), 8);
}

void TestStatistics::temperatures()
{
    // Library person 2 is in group 4, below group 2: two readings over the
    // limit for reason 3 and three normal ones.
    QVERIFY(addEvents({ "--source", "temperature", "--person", "2", "--type", "3", "--count", "2", "--at",
        "2025-04-04 08:00:00" }));
    QVERIFY(addEvents({ "--source", "temperature", "--person", "2", "--type", "0", "--count", "3", "--at",
        "2025-04-04 09:00:00" }));
    KPTClientStatisticsManager *manager = KPTClientStatisticsManager::getInstance();

    OstrelGetTemperatureStatisticsOfPersonRequestMessage person;
    span(person, kDay, "2025-04-04", "2025-04-04");
    person.person_id = 2;
    OstrelGetTemperatureStatisticsOfPersonResponseMessage details;
    QVERIFY(manager->getTemperatureStatisticsOfPerson(person, details));
    // Normal readings are left out: of the five stored, the two for reason 3 form the one entry.
    QCOMPARE(int(details.entries.size()), 1);
    QCOMPARE(details.entries[0].reason_id, 3);
    QCOMPARE(details.entries[0].count, 2);

    // An expected answer. The first number of a pair is the group for kind 1 and the reason for
    // kind 2, the second is the number of readings.
    struct Distribution {
        int kind;
        int scope;
        std::vector<std::pair<int, int>> entries;
    };
    // Kind 1 includes normal readings, so group 2 gets 2 + 3 = 5, while kind 2 has just reason 3
    // with 2. Scope 3 takes group 2 alone, and as the person is in group 4, nothing is left.
    const Distribution distributions[] = { { 1, 2, { { 2, 5 } } }, { 2, 2, { { 3, 2 } } }, { 1, 3, {} } };
    for (const Distribution &expected : distributions) {
        OstrelGetTempStatisticsDistributionOfGroupsRequestMessage request;
        span(request, kDay, "2025-04-04", "2025-04-04");
        request.kind = expected.kind;
        request.scope = expected.scope;
        request.setPersonGorupIDList({ 2 });
        OstrelGetTempStatisticsDistributionOfGroupsResponseMessage response;
        QVERIFY(manager->getTempStatisticsDistributionOfGroups(request, response));
        std::vector<std::pair<int, int>> got;
        for (const ST_TempDistribution &entry : response.entries)
            got.emplace_back(entry.first, entry.second);
        QVERIFY2(got == expected.entries,
            qPrintable(QStringLiteral("kind %1 scope %2").arg(expected.kind).arg(expected.scope)));
    }

    // This request has no scope set, and group 2 still finds the person of group 4. The count is
    // 2, so normal readings are not part of it.
    OstrelGetTemperatureStatisticsOfPersonsRequestMessage persons;
    span(persons, kMonth, "2025-04", "2025-04");
    persons.group_id = 2;
    persons.page_num = 1;
    persons.page_size = 10;
    OstrelGetTemperatureStatisticsOfPersonsResponseMessage bars;
    QVERIFY(manager->getTemperatureStatisticsOfPersons(persons, bars));
    QCOMPARE(int(bars.entries.size()), 1);
    QCOMPARE(bars.entries[0].person_name, std::string("Bruno Li"));
    QCOMPARE(bars.entries[0].count, 2);
    QCOMPARE(bars.paging.total_count, 1);
}

void TestStatistics::failuresKeepTheirCode()
{
    KPTClientStatisticsManager *manager = KPTClientStatisticsManager::getInstance();
    // Taken from the translator, so the test does not depend on the wording of the text.
    const QString text = KPTErrorCodeTranslator::getInstance()->translateErrorCode(kBadParameter);
    OstrelGetAlarmStatisticsOfOrgaRequestMessage bad;
    // Unit 0 is none of month, day and hour; the times are valid, so the refusal is due to the
    // unit.
    span(bad, 0, "2025-02", "2025-02");
    OstrelGetAlarmStatisticsOfOrgaResponseMessage badAnswer;
    QTest::ignoreMessage(QtDebugMsg,
        qPrintable(QStringLiteral("KPTClientStatisticsManager::getAlarmStatisticsOfOrga failed! ") + text));
    QVERIFY(!manager->getAlarmStatisticsOfOrga(bad, badAnswer));
    QCOMPARE(manager->getLastResult(), kBadParameter);
    QCOMPARE(manager->getLastErrorString(), text);

    OstrelGetOnlineStatisticsOfOrgasRequestMessage online;
    span(online, 0, "2025-02", "2025-02");
    OstrelGetOnlineStatisticsOfOrgasResponseMessage onlineAnswer;
    // A plain string given to ignoreMessage is compared with the whole message, so the method name
    // must match the log line to the letter.
    QTest::ignoreMessage(QtDebugMsg,
        qPrintable(
            QStringLiteral("KPTClientStatisticsManager::getGetOnlineStatisticsOfOrgas failed! ") + text));
    QVERIFY(!manager->getOnlineStatisticsOfOrgas(online, onlineAnswer));

    // Here the unit is valid and the start is not a time. The log line for this method is the bare
    // error text, without a method name.
    OstrelGetTemperatureStatisticsOfPersonsRequestMessage persons;
    span(persons, kDay, "someday", "2025-02-01");
    OstrelGetTemperatureStatisticsOfPersonsResponseMessage personsAnswer;
    QTest::ignoreMessage(QtDebugMsg, qPrintable(text));
    QVERIFY(!manager->getTemperatureStatisticsOfPersons(persons, personsAnswer));

    // The same request with a valid unit. Success sets the last result back to 0, so the code of
    // an earlier failure does not linger.
    span(bad, kMonth, "2025-02", "2025-02");
    QVERIFY(manager->getAlarmStatisticsOfOrga(bad, badAnswer));
    QCOMPARE(manager->getLastResult(), 0);
}

// The moc include below is needed because a class with Q_OBJECT is defined in a .cpp file; without
// it the class would lack its meta-object code when linking.
CORVANE_TEST_MAIN(TestStatistics)
#include "tst_statistics.moc"
