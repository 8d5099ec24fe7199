/*
 * Sends thermal, snapshot policy, health archive and attendance requests through the client
 * managers to a demo platform and checks both the answers and what the managers keep. One
 * logged-in platform serves the tests, so areas, policies, archives and the attendance strategy
 * written by one test remain for the next. Answers to asynchronous requests arrive as events at an
 * AnswerWindow, which holds them until the test looks. Several tests also send a request that is
 * refused and check that the code is kept and earlier results or paging stay as they were; the
 * area map is emptied instead.
 */
#include "CorvaneTestMain.h"
#include "KPTAsyncMessageRecvEvent.h"
#include "KPTClientAttendanceManager.h"
#include "KPTClientDeviceParamManager.h"
#include "KPTClientHealthRecords.h"
#include "KPTClientInfraredManager.h"
#include "KPTClientThermalHistoryManager.h"
#include "KPTClientThermalSnapManager.h"
#include "KPTErrorCodeTranslator.h"
#include "PlatformHarness.h"

#include <OstrelMessages.h>

#include <QtTest>

#include <algorithm>

#include <memory>

namespace {

// Its five stored areas are expected by several tests, so the test that replaces areas writes to
// another channel.
constexpr const char *kThermalChannel = "DEV00011_001";
// Answers the area request with success and an empty map, unlike DEV00001_001, which is refused.
constexpr const char *kChannelWithoutAreas = "DEV00012_002";
constexpr int kBadParameter = -8005;

// Keeps the answers posted to it.
class AnswerWindow : public QObject
{
public:
    std::vector<std::unique_ptr<KPTAsyncMessageRecvEvent>> answers;

    // Takes the answer events for itself and hands other events on to QObject. The type has to be
    // checked before the static_cast, which does no check of its own.
    bool event(QEvent *event) override
    {
        if (event->type() != KPTAsyncMessageRecvEvent::EventType)
            return QObject::event(event);
        auto *answer = static_cast<KPTAsyncMessageRecvEvent *>(event);
        // Qt deletes a posted event after delivery, so the answer moves into a new event that the
        // window owns.
        answers.push_back(std::make_unique<KPTAsyncMessageRecvEvent>(
            answer->m_pRespMsg, answer->m_nResult, answer->m_nReqHandle));
        // Leaves the kept event as the one holder of the response; otherwise the event Qt is about
        // to delete would still point to it.
        answer->m_pRespMsg = nullptr;
        return true;
    }
};

// Negative numbers give past days, in the form yyyy-MM-dd. Counting from today keeps the queries
// on recent data whatever day the tests run.
QString dayText(int daysFromToday)
{
    return QDate::currentDate().addDays(daysFromToday).toString(Qt::ISODate);
}

// Builds the entries for groupNames(), where a group with its own id as parent is a top group.
OstrelPersonGroup group(int id, int parentId, const char *name)
{
    OstrelPersonGroup g;
    g.set_id(id);
    g.set_parent_id(parentId);
    g.set_group_name(name);
    return g;
}

// Ties the prefix to the start of the message and leaves the rest open. Escaping makes characters
// such as dots and brackets count literally. Call it before the request that logs; the test fails
// if no such message follows.
void expectLog(QtMsgType type, const QString &prefix)
{
    QTest::ignoreMessage(type, QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(prefix)));
}

} // namespace

// Thermal, health and attendance requests against the demo platform's
// stored state.
class TestThermalHealth : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void thermalReadsOfAChannel();
    void areaMap_data();
    void areaMap();
    void areaGroupIsReplaced();
    void historyPagesAndKeepsPagingOnFailure();
    void pointTemperatureArrivesAsEvent();
    void snapshotPolicies();
    void groupNames_data();
    void groupNames();
    void healthArchives();
    void attendanceStrategy();
    void attendanceQueries();

private:
    std::unique_ptr<PlatformHarness> m_platform;
};

void TestThermalHealth::initTestCase()
{
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
}

void TestThermalHealth::cleanupTestCase()
{
    m_platform.reset();
}

void TestThermalHealth::thermalReadsOfAChannel()
{
    KPTClientInfraredManager *manager = KPTClientInfraredManager::getInstance();
    OstrelGetThermalAbilityRequestMessage ability;
    ability.setChannelUID(kThermalChannel);
    OstrelGetThermalAbilityResponseMessage abilities;
    QVERIFY(manager->getThermalAbility(ability, abilities));
    QCOMPARE(abilities.abilities.at("pointTemperature"), 1);

    OstrelGetThermalAreaTemperatureRequestMessage temperature;
    temperature.setChannelUID(kThermalChannel);
    OstrelGetThermalAreaTemperatureResponseMessage temperatures;
    QVERIFY(manager->getThermalAreaTemperature(temperature, temperatures));
    // One temperature for each of the five areas that areaMap() lists for this channel.
    QCOMPARE(int(temperatures.area_temperatures.size()), 5);

    // A camera without thermal abilities is refused with the error text.
    ability.setChannelUID("DEV00001_001");
    expectLog(QtDebugMsg,
        QStringLiteral("KPTClientInfraredManager::getThermalAbility failed! ")
            + KPTErrorCodeTranslator::getInstance()->translateErrorCode(kBadParameter));
    QVERIFY(!manager->getThermalAbility(ability, abilities));
    QCOMPARE(manager->getLastResult(), kBadParameter);
}

void TestThermalHealth::areaMap_data()
{
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("answerWith"); // a canned answer, or "" for the stored areas
    QTest::addColumn<bool>("isOk");
    QTest::addColumn<QString>("names"); // "id=name" in id order

    QTest::newRow("stored") << kThermalChannel << "" << true << "1=Full view 2=Transformer 3=Cable tray 4=Ambient 5=Spare";
    QTest::newRow("no areas") << kChannelWithoutAreas << "" << true << "";
    // Both entries hold area 3, first as A and then as B. The map has one name for an id, so B
    // replaces A, whatever the measure mode.
    QTest::newRow("later entry wins")
        << kThermalChannel << R"({"entries":[{"measure_mode":0,"areas":[{"area_id":3,"area_name":"A"}]},
              {"measure_mode":1,"areas":[{"area_id":3,"area_name":"B"}]}]})"
        << true << "3=B";
    // This row sets no canned answer and expects a refusal by the platform itself, so the answer
    // of the row before must be used up by then.
    QTest::newRow("failure empties") << "DEV00001_001"
                                     << "" << false << "";
}

void TestThermalHealth::areaMap()
{
    QFETCH(QString, channel);
    QFETCH(QString, answerWith);
    QFETCH(bool, isOk);
    QFETCH(QString, names);
    const QString className = QStringLiteral("OstrelGetThermalAreaInfoRequestMessage");
    // The raw string above contains a line break and indentation; simplified() turns such runs
    // into single spaces, so the JSON is passed on one line.
    if (!answerWith.isEmpty())
        QVERIFY(m_platform->control({ "answer", "--class", className, "--with", answerWith.simplified() }));
    OstrelGetThermalAreaInfoRequestMessage request;
    request.setChannelUID(channel.toStdString());
    // Starts with an area that is in none of the answers. It has to be gone after the call in each
    // row, including the refused one.
    QMap<int, QString> areas { { 9, QStringLiteral("left over") } };
    QCOMPARE(KPTClientThermalHistoryManager::getInstance()->getThermalAreaInfo(request, areas), isOk);
    QStringList got;
    // QMap iterates in order of its keys, so the joined text is the same on each run.
    for (auto it = areas.cbegin(); it != areas.cend(); ++it)
        got << QStringLiteral("%1=%2").arg(it.key()).arg(it.value());
    QCOMPARE(got.join(QLatin1Char(' ')), names);
}

// The channel's one group of areas is replaced as a whole by a write, and
// the next reads (areas and temperatures) follow it; a channel that is not
// thermal is refused.
void TestThermalHealth::areaGroupIsReplaced()
{
    // A channel apart from kThermalChannel, whose areas have to stay for the other tests.
    const char *channel = "DEV00018_001";
    OstrelThermalTemperatureParam group;
    group.measure_mode = 1;
    group.param_reserved = 7;
    ST_ThermalAreaEntry area;
    area.area_id = 4;
    area.area_name = "Hopper";
    area.shape_type = 2;
    area.in_use = 1;
    // Gives the points (12, 6) and (64, 32). Reading back y as 32 for the second one shows that
    // order and values survive the write.
    for (int x : { 12, 64 }) {
        ST_ThermalPoint point;
        point.x = x;
        point.y = x / 2;
        area.points.push_back(point);
    }
    group.areas = { area };
    OstrelSetThermalAreaInfoRequestMessage write;
    write.setChannelUID(channel);
    write.setThermalTemperatureParamList({ group });
    OstrelSetThermalAreaInfoResponseMessage written;
    QVERIFY(KPTClientDeviceParamManager::getInstance()->setThermalAreaInfo(write, written));

    KPTClientInfraredManager *manager = KPTClientInfraredManager::getInstance();
    OstrelGetThermalAreaInfoRequestMessage read;
    read.setChannelUID(channel);
    OstrelGetThermalAreaInfoResponseMessage stored;
    QVERIFY(manager->getThermalAreaInfo(read, stored));
    QCOMPARE(int(stored.entries.size()), 1);
    QCOMPARE(stored.entries[0].measure_mode, 1);
    QCOMPARE(stored.entries[0].param_reserved, 7);
    QCOMPARE(int(stored.entries[0].areas.size()), 1);
    QCOMPARE(stored.entries[0].areas[0].area_name, std::string("Hopper"));
    QCOMPARE(int(stored.entries[0].areas[0].points.size()), 2);
    QCOMPARE(stored.entries[0].areas[0].points[1].y, 32);
    // The temperatures must follow the new group: one area, with the id 4 just written.
    OstrelGetThermalAreaTemperatureRequestMessage now;
    now.setChannelUID(channel);
    OstrelGetThermalAreaTemperatureResponseMessage temperatures;
    QVERIFY(manager->getThermalAreaTemperature(now, temperatures));
    QCOMPARE(int(temperatures.area_temperatures.size()), 1);
    QCOMPARE(temperatures.area_temperatures[0].get_area_info_id(), 4);
    QVERIFY(temperatures.area_temperatures[0].get_temperature_max()
        > temperatures.area_temperatures[0].get_temperature_min());

    // The areas stay the same and only the channel changes, so the refusal is due to the channel.
    write.setChannelUID("DEV00001_001");
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("setThermalAreaInfo failed! "));
    QVERIFY(!KPTClientDeviceParamManager::getInstance()->setThermalAreaInfo(write, written));
    QCOMPARE(KPTClientDeviceParamManager::getInstance()->getLastResult(), kBadParameter);
}

void TestThermalHealth::historyPagesAndKeepsPagingOnFailure()
{
    KPTClientThermalHistoryManager *manager = KPTClientThermalHistoryManager::getInstance();
    OstrelGetThermalHistoryAreaTemperatureRequestMessage request;
    OstrelQueryHistAreaTemp query;
    ST_HistChannel channel;
    channel.channel_uid = kThermalChannel;
    query.setChannelUidList({ channel });
    query.setAreaIdList({ 1, 2 });
    // Asks for entries 11 to 20. A full page of 10 is certain, as the seeded day alone gives 96.
    request.page_num = 2;
    request.page_size = 10;
    request.setQuery(query);
    std::vector<ST_HistAreaTemperature> entries;
    QVERIFY(manager->getThermalHistoryAreaTemperature(request, entries));
    QCOMPARE(int(entries.size()), 10);
    QCOMPARE(manager->m_objPageInfo.pageNum, 2);
    // Taken from the answer and not fixed, because earlier reads of current temperatures, such as
    // in thermalReadsOfAChannel(), have already added to the history.
    const int total = manager->m_objPageInfo.totalCount;
    QVERIFY(total >= 2 * 48); // a seeded day, every half hour, two areas
    // Rounds up to whole pages: 96 entries give 105 / 10 = 10 pages, the last with 6.
    QCOMPARE(manager->m_objPageInfo.pageCount, (total + 9) / 10);
    for (const ST_HistAreaTemperature &entry : entries)
        QVERIFY(entry.area_name == "Full view" || entry.area_name == "Transformer");

    // Reading the current temperatures keeps them as history.
    OstrelGetThermalAreaTemperatureRequestMessage now;
    now.setChannelUID(kThermalChannel);
    OstrelGetThermalAreaTemperatureResponseMessage nowAnswer;
    QVERIFY(KPTClientInfraredManager::getInstance()->getThermalAreaTemperature(now, nowAnswer));
    QVERIFY(manager->getThermalHistoryAreaTemperature(request, entries));
    // The read adds one entry for each of the channel's areas, but the query asks for areas 1 and
    // 2, so the total grows by 2 and not by 5.
    QCOMPARE(manager->m_objPageInfo.totalCount, total + 2);

    // Copies of the paging and the entries of the last good answer, to compare with after the
    // refusal.
    const PageInfo before = manager->m_objPageInfo;
    const auto kept = entries;
    // Not a time the platform can read, so the request is refused. The manager must then leave its
    // paging and the caller's entries untouched, so that a view can go on showing the last page.
    query.setStartTime("yesterday");
    request.setQueryInfo(query);
    QVERIFY(!manager->getThermalHistoryAreaTemperature(request, entries));
    QCOMPARE(manager->getLastResult(), kBadParameter);
    QCOMPARE(manager->m_objPageInfo.pageCount, before.pageCount);
    QCOMPARE(manager->m_objPageInfo.totalCount, before.totalCount);
    QVERIFY(entries == kept);
}

void TestThermalHealth::pointTemperatureArrivesAsEvent()
{
    KPTClientInfraredManager *manager = KPTClientInfraredManager::getInstance();
    // A marker value. The asynchronous request must not touch the last result, so -5 is expected
    // again at the end, even though the answer itself carries 0.
    manager->setLastResult(-5);
    AnswerWindow window;
    OstrelGetThermalPointTemperatureRequestMessage request;
    request.setChannelUID(kThermalChannel);
    request.point_x = 120;
    request.point_y = 80;
    const long id = manager->getThermalPointTemperatureAsync(request, &window);
    QVERIFY(id > 0);
    // The answer is a posted event, so it is not there yet when the request returns.
    QVERIFY(PlatformHarness::waitFor([&] { return !window.answers.empty(); }));
    const KPTAsyncMessageRecvEvent &answer = *window.answers.front();
    // The handle in the event ties an answer to its request; it has to be the number that the
    // asynchronous call returned.
    QCOMPARE(answer.m_nReqHandle, int(id));
    QCOMPARE(answer.m_nResult, 0);
    QVERIFY(answer.m_pRespMsg);
    // The event carries the response by a general pointer type; the cast gives null if the answer
    // is of another kind, which the next check catches.
    const auto *temperature
        = dynamic_cast<OstrelGetThermalPointTemperatureResponseMessage *>(answer.m_pRespMsg);
    QVERIFY(temperature);
    QVERIFY(temperature->temperature > 0);
    QCOMPARE(manager->getLastResult(), -5);
}

void TestThermalHealth::snapshotPolicies()
{
    // This manager returns the result code itself, with 0 for success, where the others here
    // return a bool.
    KPTClientThermalSnapManager *manager = KPTClientThermalSnapManager::getInstance();
    ST_MSGThermalStrategyParamsInfo policy;
    policy.channel_uid = kThermalChannel;
    policy.enable = 1;
    policy.snap_interval = 30;
    policy.snap_count = 5;
    QCOMPARE(manager->addThermalSnapInfo(policy), 0);
    std::vector<ST_MSGThermalStrategyParamsInfo> policies;
    QCOMPARE(manager->queryThermalSnapInfo(kThermalChannel, policies), 0);
    QCOMPARE(int(policies.size()), 1);
    // The policy was sent without an id, so the platform has assigned one.
    QVERIFY(policies[0].id > 0);

    // Takes over the stored policy with its id, as modifying finds the policy by that id.
    policy = policies[0];
    policy.snap_count = 7;
    QCOMPARE(manager->modifyThermalSnapInfo(policy), 0);
    QCOMPARE(manager->queryThermalSnapInfo(kThermalChannel, policies), 0);
    QCOMPARE(policies[0].snap_count, 7);
    // An empty uid answers every policy the user may see.
    std::vector<ST_MSGThermalStrategyParamsInfo> all;
    QCOMPARE(manager->queryThermalSnapInfo(QString(), all), 0);
    QVERIFY(std::any_of(all.begin(), all.end(), [&](const ST_MSGThermalStrategyParamsInfo &p) {
        return p.id == policies[0].id && p.snap_count == 7;
    }));

    // A refused query must leave the caller's list as it was.
    const auto kept = policies;
    QTest::ignoreMessage(
        QtWarningMsg, "KPTClientThermalSnapManager::queryThermalSnapInfo failed, nRet = -8005");
    QCOMPARE(manager->queryThermalSnapInfo(QStringLiteral("DEV00001_001"), policies), kBadParameter);
    QVERIFY(policies == kept);
    // The other fields are still those of a stored policy, so the refusal comes from the unknown
    // id.
    policy.id = 99999;
    QTest::ignoreMessage(
        QtWarningMsg, "KPTClientThermalSnapManager::modifyThermalSnapInfo failed, nRet = -8005");
    QCOMPARE(manager->modifyThermalSnapInfo(policy), kBadParameter);
}

void TestThermalHealth::groupNames_data()
{
    QTest::addColumn<int>("groupId");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("groupName");
    QTest::addColumn<QString>("parentName");
    // No translator is installed: translated texts are their keys.
    QTest::newRow("top group") << 1 << "TK_AllPersons"
                               << "TK_AllPersons"
                               << "";
    QTest::newRow("below top") << 2 << "TK_AllPersons/Staff"
                               << "Staff"
                               << "TK_AllPersons";
    // The path names the direct parent and no higher level: group 3 is Staff/Engineering, without
    // TK_AllPersons in front.
    QTest::newRow("below another") << 3 << "Staff/Engineering"
                                   << "Engineering"
                                   << "Staff";
    // Group 5 is listed but its parent 77 is not, so the unknown text stands in for the parent,
    // also in the path.
    QTest::newRow("parent missing") << 5 << "TK_Unknown/Orphans"
                                    << "Orphans"
                                    << "TK_Unknown";
    // An id that is not in the list gives an empty path, though both names are set to the unknown
    // text.
    QTest::newRow("not listed") << 42 << ""
                                << "TK_Unknown"
                                << "TK_Unknown";
}

void TestThermalHealth::groupNames()
{
    QFETCH(int, groupId);
    QFETCH(QString, path);
    QFETCH(QString, groupName);
    QFETCH(QString, parentName);
    // Group 1 is its own parent, which marks the top: it has no parent name and its path is its
    // name alone.
    const QList<OstrelPersonGroup> groups { group(1, 1, "TK_AllPersons"), group(2, 1, "Staff"),
        group(3, 2, "Engineering"), group(5, 77, "Orphans") };
    QString gotGroup;
    QString gotParent;
    QCOMPARE(KPTClientHealthRecords::getPersonGroupNames(groupId, groups, gotGroup, gotParent), path);
    QCOMPARE(gotGroup, groupName);
    QCOMPARE(gotParent, parentName);
}

void TestThermalHealth::healthArchives()
{
    KPTClientHealthRecords *manager = KPTClientHealthRecords::getInstance();
    OstrelHealthArchive archive;
    // Ties the archive to person 1, whom the search below finds by name.
    archive.set_obj_id(1);
    archive.set_height(171.5f);
    archive.set_weight(60.0f);
    archive.set_left_eyesight(5.0f);
    archive.set_right_eyesight(4.8f);
    archive.set_past_medical("none");
    OstrelAddHealthArchiveRequestMessage add;
    add.setHealthArchiveInfo(archive);
    OstrelAddHealthArchiveResponseMessage added;
    QVERIFY(manager->addHealthArchive(add, added));
    QVERIFY(added.id > 0);

    OstrelGetHealthArchiveRequestMessage search;
    search.setName("Alice");
    search.setListPAGroupID({ 2 });
    search.page_num = 1;
    search.page_size = 10;
    OstrelGetHealthArchiveResponseMessage found;
    QVERIFY(manager->queryHealthRecords(search, found));
    QCOMPARE(int(found.records.size()), 1);
    QCOMPARE(found.records[0].person_id, 1);
    QVERIFY(!found.records[0].exam_entries.empty());
    // The archive just added has to be the first exam entry; the height serves to recognize it.
    QCOMPARE(found.records[0].exam_entries.front().height, 171.5f);
    QCOMPARE(manager->m_objPageInfo.totalCount, 1);

    // The person's readings of the last week, oldest first.
    OstrelGetPersonTempRequestMessage temps;
    // The range runs from 30 days ago to today, both relative to the current date.
    temps.person_id = 1;
    temps.setStartTime(dayText(-30).toStdString());
    temps.setEndTime(dayText(0).toStdString());
    OstrelGetPersonTempResponseMessage readings;
    QVERIFY(manager->getPersonTemp(temps, readings));
    QVERIFY(readings.readings.size() > 7);
    QVERIFY(readings.readings.front().time <= readings.readings.back().time);

    // Makes the platform answer this request class with an error, so the same search that worked
    // above now fails.
    QVERIFY(m_platform->control(
        { "answer", "--class", "OstrelGetHealthArchiveRequestMessage", "--code", "-8005" }));
    // The last search found one person and would give one page, so 7 can only be the value set
    // here. If it is still 7 after the failure, the manager did not write its paging.
    manager->m_objPageInfo.pageCount = 7;
    QVERIFY(!manager->queryHealthRecords(search, found));
    QCOMPARE(manager->getLastResult(), kBadParameter);
    QCOMPARE(manager->m_objPageInfo.pageCount, 7);
}

void TestThermalHealth::attendanceStrategy()
{
    KPTClientAttendanceManager *manager = KPTClientAttendanceManager::getInstance();
    OstrelAttendanceStrategy strategy;
    // 63 is 1 + 2 + 4 + 8 + 16 + 32, one bit for each of the six days, with the next bit, 64, left
    // out.
    strategy.set_working_day(63); // Monday to Saturday
    // Each clock time lies within its window: 510 between 480 and 570, and 1080 between 1020 and
    // 1140. The windows must not overlap.
    strategy.set_clock_in_time(510);
    strategy.set_clock_in_time_min(480);
    strategy.set_clock_in_time_max(570);
    strategy.set_clock_out_time(1080);
    strategy.set_clock_out_time_min(1020);
    strategy.set_clock_out_time_max(1140);
    // The two flags differ, so a mix-up between them would show when the strategy is read back.
    strategy.set_absenteeism_with_out_clock_in(1);
    strategy.set_absenteeism_with_out_clock_out(0);
    OstrelSetAttendanceStrategyRequestMessage set;
    set.setAttendanceStrategy(strategy);
    OstrelSetAttendanceStrategyResponseMessage setAnswer;
    QVERIFY(manager->SetAttendanceStrategy(set, setAnswer));

    // The strategy is read back asynchronously, which also shows that this manager can post its
    // answers to a window.
    AnswerWindow window;
    OstrelGetAttendanceStrategyRequestMessage get;
    QVERIFY(manager->sendAsyncMessage(get, &window) > 0);
    QVERIFY(PlatformHarness::waitFor([&] { return !window.answers.empty(); }));
    const auto *current
        = dynamic_cast<OstrelGetAttendanceStrategyResponseMessage *>(window.answers[0]->m_pRespMsg);
    QVERIFY(current);
    QCOMPARE(current->strategy.get_clock_in_time_max(), 570);
    QCOMPARE(current->strategy.get_working_day(), 63);
    QCOMPARE(current->strategy.get_absenteeism_with_out_clock_out(), 0);

    // With 560 the clock-out window would begin before the clock-in window ends at 570. The whole
    // strategy is refused for that, though the other values are unchanged.
    strategy.set_clock_out_time_min(560); // inside the clock-in window
    set.setAttendanceStrategy(strategy);
    expectLog(QtDebugMsg, QStringLiteral("SetAttendanceStrategy failed! "));
    QVERIFY(!manager->SetAttendanceStrategy(set, setAnswer));
    QCOMPARE(manager->getLastResult(), kBadParameter);
}

void TestThermalHealth::attendanceQueries()
{
    KPTClientAttendanceManager *manager = KPTClientAttendanceManager::getInstance();
    OstrelGetAttendanceStatisticRequestMessage statistic;
    // Fourteen full days up to yesterday hold each weekday exactly twice, whatever day the test
    // runs. Five working days a week make 10 and six make 12, so the check below asks for at least
    // 10.
    statistic.setBeginTime(dayText(-14).toStdString());
    statistic.setEndTime(dayText(-1).toStdString());
    statistic.page_num = 1;
    statistic.page_size = 1;
    OstrelGetAttendanceStatisticResponseMessage rows;
    QVERIFY(manager->getAttendanceStatistic(statistic, rows));
    // One person a page: as many pages as attendance persons.
    QVERIFY(manager->m_objPageInfo.totalCount >= 2);
    QCOMPARE(manager->m_objPageInfo.pageCount, manager->m_objPageInfo.totalCount);
    QCOMPARE(int(rows.statistics.size()), 1);
    for (const ST_AttendanceStatistic &row : rows.statistics)
        QVERIFY(row.should_count >= 10 && row.absenteeism_count <= row.should_count);

    // Asks for the same days as the statistic, for person 1 alone.
    OstrelGetAttendanceDetailRequestMessage detail;
    detail.setBeginTime(statistic.getBeginTime());
    detail.setEndTime(statistic.getEndTime());
    detail.setDetailPersonIDList({ 1 });
    OstrelGetAttendanceDetailResponseMessage days;
    QVERIFY(manager->getAttendanceDetail(detail, days));
    QVERIFY(!days.records.empty());
    // Kept after the successful detail query, as a baseline for the refused one that follows.
    const PageInfo before = manager->m_objPageInfo;

    // Not a date, so the request is refused, and the paging of the last good answer has to stay.
    detail.setBeginTime("next week");
    expectLog(QtDebugMsg, QStringLiteral("KPTClientAttendanceManager::getAttendanceDetail failed! "));
    QVERIFY(!manager->getAttendanceDetail(detail, days));
    QCOMPARE(manager->m_objPageInfo.totalCount, before.totalCount);
    QCOMPARE(manager->m_objPageInfo.pageCount, before.pageCount);
}

// As this .cpp file defines a class with Q_OBJECT, the moc output has to be included below it,
// where the class is known.
CORVANE_TEST_MAIN(TestThermalHealth)
#include "tst_thermalhealth.moc"
