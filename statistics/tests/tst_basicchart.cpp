/*
 * Drives chart pages through their public methods and their child widgets, found by object name,
 * and checks the results against one demo platform that all cases share. The platform's journal
 * shows which requests arrived, so cases note a count first and compare it after the action.
 * Answers can be staged on the platform to force errors or fixed data; cleanup() withdraws them
 * after each case. The page clock is frozen for each case, and events added to the platform carry
 * that same time. Some cases alter the client's shared cache, so the order of the cases matters.
 */
#include "BasicChart.h"
#include "CorvaneTestMain.h"
#include "DataStaticsWidget.h"
#include "FunctionPageRegistry.h"
#include "KPTClientAIManager.h"
#include "KPTClientHealthRecords.h"
#include "KptClient.h"
#include "PlatformHarness.h"
#include "PlatformValueTexts.h"
#include "StatisticsClock.h"
#include "StatisticsPages.h"
#include "ToastSeen.h"
#include "ZqCalendarWidget.h"
#include "ZqChartView.h"
#include "ZqTreeView.h"

#include <OstrelMessages.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QLineSeries>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <QtCharts/QStackedBarSeries>
#include <QtCharts/QValueAxis>
#include <QScopeGuard>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace QtCharts;

using ListBuilder = std::function<void(BasicChart &)>;
// Qt Test keeps the table's columns in QVariants, so both types must be known to the meta-type
// system before addColumn and QFETCH can use them.
Q_DECLARE_METATYPE(ListBuilder)
Q_DECLARE_METATYPE(BasicChart::ChartList)

namespace {

// An upper limit in milliseconds, not a delay: the waiting checks end as soon as their condition
// holds.
constexpr int kWait = 30000;
// The request class names serve two purposes: finding requests in the journal and naming the class
// whose answer is staged. A new constant used for staging also has to join the list in cleanup().
const char kOrgas[] = "OstrelGetAlarmStatisticsOfOrgasRequestMessage";
const char kOrga[] = "OstrelGetAlarmStatisticsOfOrgaRequestMessage";
const char kDevices[] = "OstrelGetAlarmStatisticsOfDevicesRequestMessage";
const char kDevice[] = "OstrelGetAlarmStatisticsOfDeviceRequestMessage";
const char kSamples[] = "OstrelGetSnapSamplesRequestMessage";
const char kSnapDetails[] = "OstrelGetSnapDetailSamplesRequestMessage";

// Collects the log lines, passing every line on.
struct LogLines {
    // Static because qInstallMessageHandler takes a plain function pointer, which cannot carry an
    // object.
    static QStringList s_lines;
    static QtMessageHandler s_previous;
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        s_lines << text;
        if (s_previous)
            s_previous(type, context, text);
    }
    static bool has(const QString &text)
    {
        // Looks for a part of a line, so prefixes added by the logging do not matter. It sees the
        // lines since init() last cleared the list.
        return std::any_of(s_lines.cbegin(), s_lines.cend(), [&](const QString &l) { return l.contains(text); });
    }
};
QStringList LogLines::s_lines;
QtMessageHandler LogLines::s_previous = nullptr;

QString pageNow()
{
    return StatisticsClock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The arguments are positional: organization rows pass an id and an empty uid, device rows pass 0
// and a uid.
ST_AlarmStatistics alarm(const char *time, int orgId, const char *uid, int type, int count)
{
    ST_AlarmStatistics entry;
    entry.time = time;
    entry.org_id = orgId;
    entry.uid = uid;
    entry.alarm_type = type;
    entry.count = count;
    return entry;
}

ST_TrafficSample sample(int kind, int count)
{
    ST_TrafficSample out;
    out.image_type = kind;
    out.count = count;
    return out;
}

BasicChart::ChartList chartList(std::initializer_list<QPair<QString, int>> pairs)
{
    return BasicChart::ChartList(pairs);
}

QStringList sliceLabels(QChart *chart)
{
    QStringList labels;
    // value(0) is null for a chart without series, and the cast is null for a series of another
    // kind; both give an empty list, so a missing pie fails a size check instead of crashing.
    if (auto *pie = qobject_cast<QPieSeries *>(chart->series().value(0))) {
        for (QPieSlice *slice : pie->slices())
            labels << slice->label();
    }
    return labels;
}

} // namespace

// A statistics chart page against the demo platform: what it asks for, the
// chart lists it makes of the answers, its charts, controls, PDF export,
// and the pointer over its charts.
class TestBasicChart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // Qt Test runs these slots in the order of their declaration, so a case sees what earlier ones
    // left in the client's cache and in the platform's data.
    void tabPageHoldsEightCharts();
    void firstShowAsksListThenFirstBar();
    void emptySelectionSendsNothing();
    void failedListShowsErrorText();
    void pagedConditionKeepsOrResetsPage();
    void deviceTrafficAsksSamplesAndDetails();
    void lists_data();
    void lists();
    void axisMaximum_data();
    void axisMaximum();
    void charts();
    void pieGroupsSmallSlices();
    void rangeIsCutToTheGranularity();
    void ordering();
    void pagingAtTheEndsSendsNothing();
    void exportNames();
    void exportWritesOneA4Page();
    void exportFailureIsNoSuccess();
    void pdfPlacement();
    void restingSelectsOnlyTheLastBar();
    void pagingArrowsFollowThePage_data();
    void pagingArrowsFollowThePage();
    void pieCount();
    void lineHasEveryStepOfTheRange_data();
    void lineHasEveryStepOfTheRange();
    void pieCountSitsAtTheRingsCentre();
    void trafficPieSwitchAndTemperatureCombo();
    void hoverNearRightEdgeGoesLeft();
    void platformNamesAreShownLiterally();
    void newEventsGrowTheCounts();
    void temperaturesCountByLibraryGroups();
    void personsDaysAreHisArchivesReadings();
    void dayRangeShowsTheLastWeek();
    void snapshotsOfOneAttributeValue();
    // Stands last because it deletes every cached organization, which the pages of the other cases
    // need for their first search.
    void noCachedOrganizationShowsTip();

private:
    // A shown page of the type with its first search done.
    std::unique_ptr<BasicChart> shownPage(int type, QSize size = QSize(1136, 648));
    // The journal keeps growing over the whole run, so a number says little by itself; cases
    // compare it with one taken before the action.
    int count(const char *className) const { return m_platform->journalOf(QLatin1String(className)).size(); }
    // Needs at least one request of the class in the journal, as last() must not be called on an
    // empty array.
    QJsonObject last(const char *className) const
    {
        return m_platform->journalOf(QLatin1String(className)).last().toObject()["fields"].toObject();
    }
    void stage(const char *className, const QJsonObject &fields);

    std::unique_ptr<PlatformHarness> m_platform;
    // init() compares the current time with this one to choose a moment for which the platform has
    // history.
    QDateTime m_platformStarted;
    QTemporaryDir m_dir;
};

void TestBasicChart::initTestCase()
{
    LogLines::s_previous = qInstallMessageHandler(LogLines::handler);
    // Taken before the harness is made, so it cannot be later than the platform's real start.
    m_platformStarted = QDateTime::currentDateTime();
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
}

void TestBasicChart::cleanupTestCase()
{
    // Puts back the handler that was there before; a null one restores Qt's default handler.
    qInstallMessageHandler(LogLines::s_previous);
    m_platform.reset();
}

// Every function's pages read one fixed now, and the events a function adds
// are stamped with it (pageNow()): a run across the hour or midnight would
// otherwise add them after the range the page has shown.
//
// The demo's history fills the whole hours before its start, not the hour it
// started in, and a page's first range runs from today's hour 0 to now. So
// when the platform started in hour 0, or on the day before (a run across
// midnight), now is an hour before the start instead: a moment on a day
// whose earlier hours all have history.
void TestBasicChart::init()
{
    // init() runs before every case and every data row, so has() cannot find a line logged by an
    // earlier one.
    LogLines::s_lines.clear();
    QDateTime now = QDateTime::currentDateTime();
    // A platform started at 00:20 gives 23:20 of the day before. One started at 23:50 with a case
    // running at 00:05 gives 22:50 of the starting day.
    if (now.date() != m_platformStarted.date() || m_platformStarted.time().hour() == 0)
        now = m_platformStarted.addSecs(-3600);
    // The time is captured by value, so the clock stands still for the whole case however long its
    // waits take.
    StatisticsClock::setProvider([now] { return now; });
}

void TestBasicChart::cleanup()
{
    // A staged answer lives in the shared platform and would otherwise reach the next case's
    // pages.
    for (const char *name : { kOrgas, kOrga, kDevices, kDevice, kSamples, kSnapDetails })
        m_platform->control({ "answer", "--class", name, "--clear" });
    forgetToasts();
    StatisticsClock::setProvider(nullptr);
}

void TestBasicChart::stage(const char *className, const QJsonObject &fields)
{
    // A failing QVERIFY leaves this helper but not the case that called it: the failure is
    // recorded and the caller goes on.
    QVERIFY(m_platform->control({ "answer", "--class", className, "--with",
        QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact)) }));
}

std::unique_ptr<BasicChart> TestBasicChart::shownPage(int type, QSize size)
{
    // The page is made with one type and then switched, so every type takes the path through
    // setServiceType before the first show.
    auto page = std::make_unique<BasicChart>(nullptr, BasicChart::AlarmStatisticsOfOrgas);
    page->setServiceType(type);
    page->resize(size);
    page->show();
    // The page loads its tree and searches 500 ms after its first show.
    if (!PlatformHarness::waitFor([&] { return page->comboDataExists() && !page->chartViews().isEmpty(); }, kWait))
        qWarning() << "the page did not load";
    // Waits for requests still on their way, so that counts read by the case are not raised later
    // by the page's first search. Both waits just warn; the case's own checks then report what is
    // missing.
    if (!PlatformHarness::settleRequests())
        qWarning() << "the page's requests were not all answered";
    return page;
}

void TestBasicChart::tabPageHoldsEightCharts()
{
    registerStatisticsPages();
    QVERIFY(FunctionPageRegistry::hasPage(12));
    // The registry's factory makes the page without a parent, so the test has to own it.
    std::unique_ptr<BaseWidget> made(FunctionPageRegistry::createPage(12));
    auto *page = qobject_cast<DataStaticsWidget *>(made.get());
    QVERIFY(page);
    QTabWidget *tabs = page->tabWidget();
    const QStringList texts { "TK_Organization", "TK_Device", "TK_OrganizationOnline", "TK_DeviceOnline",
        "TK_OverTemperature", "TK_Student", "TK_OrgaTrafficsStatistics", "TK_DeviceTrafficsStatistics" };
    QCOMPARE(tabs->count(), 8);
    QCOMPARE(tabs->currentIndex(), 0);
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(tabs->tabText(i), texts.at(i));
        auto *chart = qobject_cast<BasicChart *>(tabs->widget(i));
        QVERIFY(chart);
        // Tabs count from 0 and service types from 1: tab 0 holds type 1, tab 7 type 8. The index
        // tests below therefore mean types 3 and 4 for the pages without a pie, 5 and 6 for
        // temperature, 7 and 8 for traffic.
        QCOMPARE(chart->serviceType(), i + 1);
        auto *hour = chart->findChild<QPushButton *>(QStringLiteral("pushButtonHour"));
        auto *car = chart->findChild<QPushButton *>(QStringLiteral("carRadio"));
        auto *pie = chart->findChild<QWidget *>(QStringLiteral("widgetPie"));
        const bool isTemperature = i == 4 || i == 5;
        // The pages are not shown here, so isVisible() would be false for all of them;
        // isVisibleTo() tells whether the widget would appear together with its page.
        QCOMPARE(hour->isVisibleTo(chart), !isTemperature);
        QCOMPARE(chart->queryType(), isTemperature ? int(BasicChart::Day) : int(BasicChart::Hour));
        QCOMPARE(car->isVisibleTo(chart), i == 6 || i == 7);
        if (i == 2 || i == 3)
            QVERIFY(!pie->isVisibleTo(chart));
        if (isTemperature) {
            const QString text = chart->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->text();
            // The range text is "start~end", and section 0 is the start: with now on 2026-03-08 it
            // must be 2026-03-01.
            QCOMPARE(text.section('~', 0, 0), StatisticsClock::now().date().addDays(-7).toString("yyyy-MM-dd"));
        }
    }
}

void TestBasicChart::firstShowAsksListThenFirstBar()
{
    const int listsBefore = count(kOrgas);
    const int detailsBefore = count(kOrga);
    auto page = shownPage(BasicChart::AlarmStatisticsOfOrgas);
    // The numbers noted before the page was made serve as indexes below: entry listsBefore is the
    // first list request this page sent.
    QTRY_VERIFY_WITH_TIMEOUT(count(kOrgas) > listsBefore, kWait);
    QTRY_VERIFY_WITH_TIMEOUT(count(kOrga) > detailsBefore, kWait);
    const QJsonObject asked = m_platform->journalOf(kOrgas).at(listsBefore).toObject()["fields"].toObject();
    const QString range = page->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->text();
    // The request must carry the very range the page displays, so the two times are joined the way
    // the line edit shows them.
    QCOMPARE(asked["start_time"].toString() + "~" + asked["end_time"].toString(), range);
    QCOMPARE(asked["query_type"].toInt(), 3);
    QCOMPARE(asked["sort"].toInt(), 1);
    QCOMPARE(asked["scope"].toInt(), 2);
    QCOMPARE(asked["org_ids"].toArray().size(), 1);
    // The list came before the first bar's detail.
    const QString listTime = m_platform->journalOf(kOrgas).at(listsBefore).toObject()["time"].toString();
    const QString detailTime = m_platform->journalOf(kOrga).at(detailsBefore).toObject()["time"].toString();
    // The times are compared as texts, and equal ones pass, since both requests can fall on the
    // same recorded time.
    QVERIFY(listTime <= detailTime);
    QVERIFY(!page->barDataList.isEmpty());
    QCOMPARE(page->chartViews().size(), 3);
    // View 0 holds the bars; the line and the pie follow as views 1 and 2.
    auto *bars = qobject_cast<QAbstractBarSeries *>(page->chartViews().at(0)->chart()->series().value(0));
    QVERIFY(bars);
    QCOMPARE(bars->barSets().at(0)->count(), page->barDataList.size());
    // Each devDataList entry pairs a bar's name with its id as text. The newest detail request
    // must be for the first bar, which is the one selected after a search.
    QCOMPARE(QString::number(last(kOrga)["org_id"].toInt()), page->devDataList.first().second);
}

void TestBasicChart::emptySelectionSendsNothing()
{
    // This page is never shown, so its tree is not loaded and nothing is selected; getChartData()
    // must return before anything is sent.
    BasicChart page(nullptr, BasicChart::AlarmStatisticsOfOrgas);
    const int before = count(kOrgas);
    QCOMPARE(page.getChartData(), int(BasicChart::NoSelection));
    QVERIFY(LogLines::has(QStringLiteral("BasicChart::getAlarmOfOrgas No Suborganization")));
    QCOMPARE(count(kOrgas), before);
}

void TestBasicChart::failedListShowsErrorText()
{
    auto page = shownPage(BasicChart::AlarmStatisticsOfOrgas);
    // Staged after the page has loaded, so the first search succeeds and just the search below
    // meets the error.
    QVERIFY(m_platform->control({ "answer", "--class", kOrgas, "--code", "-6048" }));
    forgetToasts();
    page->slotSearch();
    QTRY_VERIFY_WITH_TIMEOUT(toastText().startsWith(QStringLiteral("TK_GetFailed")), kWait);
    // The error number is part of the toast, so a user can report which failure it was.
    QVERIFY2(toastText().contains(QStringLiteral("6048")), qPrintable(toastText()));
    QCOMPARE(toastKind(), 3);
    QVERIFY(LogLines::has(QStringLiteral("BasicChart::getAlarmOfOrgas fail")));
}

void TestBasicChart::pagedConditionKeepsOrResetsPage()
{
    auto page = shownPage(BasicChart::AlarmStatisticsOfDevices);
    // The arguments are the page count and the current page: this is page 2 of 3.
    page->setPageInfo(3, 2);
    // The order is no part of the condition: page 2 goes out ascending.
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("pushButtonAsc")), Qt::LeftButton);
    // Read after the click on the order button, so that exactly the one request of slotSearch() is
    // expected.
    const int before = count(kDevices);
    page->slotSearch();
    QTRY_COMPARE_WITH_TIMEOUT(count(kDevices), before + 1, kWait);
    QCOMPARE(last(kDevices)["page_num"].toInt(), 2);
    QCOMPARE(last(kDevices)["sort"].toInt(), 2);
    QCOMPARE(last(kDevices)["page_size"].toInt(), 10);

    // A paged answer without records keeps page count and page.
    page->setPageInfo(3, 2);
    stage(kDevices, { { "entries", QJsonArray() } });
    page->slotSearch();
    // An empty page is no reason to fall back: the user stays on page 2 of 3 instead of losing the
    // place.
    QCOMPARE(page->currentPage(), 2);
    QCOMPARE(page->pageCount(), 3);

    // Another range goes back to page 1.
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("pushButtonDay")), Qt::LeftButton);
    // Read without waiting, as the click has already led to the request by the time it returns.
    QCOMPARE(last(kDevices)["page_num"].toInt(), 1);
    QCOMPARE(last(kDevices)["query_type"].toInt(), 2);

    // So does another organization.
    page->setPageInfo(3, 2);
    ZqTreeView *tree = page->orgaTreeView();
    // The first child of the first root, an organization other than the root that the page
    // selected on loading.
    const QModelIndex second = tree->model()->index(0, 0, tree->model()->index(0, 0));
    QVERIFY(second.isValid());
    tree->setCurrentIndex(second);
    auto *combo = page->findChild<QComboBox *>(QStringLiteral("comboBox"));
    // A combo box counts its rows below its root index, so the root has to move to the child's
    // parent before the child's row number means anything.
    combo->setRootModelIndex(second.parent());
    // Noted after the preparations, just before the change of the combo box that should start the
    // search.
    const int asked = count(kDevices);
    combo->setCurrentIndex(second.row());
    QTRY_VERIFY_WITH_TIMEOUT(count(kDevices) > asked, kWait);
    QCOMPARE(last(kDevices)["page_num"].toInt(), 1);
}

void TestBasicChart::deviceTrafficAsksSamplesAndDetails()
{
    auto page = shownPage(BasicChart::TrafficsStatisticsOfDevices);
    QVERIFY(count(kSamples) > 0);
    const QJsonObject asked = last(kSamples);
    QCOMPARE(asked["query_type"].toInt(), 3);
    QVERIFY(!asked["start_time"].toString().isEmpty());
    // The user, sort and scope fields stay at 0 for this request, unlike the organization request,
    // which sends a sort and a scope.
    QCOMPARE(asked["user_id"].toInt(), 0);
    QCOMPARE(asked["sort"].toInt(), 0);
    QCOMPARE(asked["scope"].toInt(), 0);
    QCOMPARE(m_platform->journalOf(kSamples).last().toObject()["cmd"].toString(), QStringLiteral("get_snap_samples"));

    // A bar's detail: the channel's snapshot attributes, vehicles then pedestrians.
    QVERIFY(!page->devDataList.isEmpty());
    const int before = count(kSnapDetails);
    // The call returns when both detail requests have been made, so the journal can be read at
    // once.
    page->getChartDataByBarId(page->devDataList.first().second);
    const QJsonArray details = m_platform->journalOf(kSnapDetails);
    // Exactly two requests, and their order counts: image type 4 first, then 2. The pie case
    // further down stages an answer for the second one and relies on this order.
    QCOMPARE(details.size(), before + 2);
    for (int i = 0; i < 2; ++i) {
        const QJsonObject fields = details.at(before + i).toObject()["fields"].toObject();
        QCOMPARE(fields["channel_uid"].toString(), page->devDataList.first().second);
        // The channel is named by its uid alone; the organization field holds the fixed number
        // -99999.
        QCOMPARE(fields["org_id"].toInt(), -99999);
        QCOMPARE(fields["image_type"].toInt(), i == 0 ? 4 : 2);
    }

    // Channels without samples are no records.
    stage(kSamples, { { "entries", QJsonArray { QJsonObject { { "time", "2026-01-01 09" },
        { "channels", QJsonArray { QJsonObject { { "channel_uid", "DEV00004_001" }, { "samples", QJsonArray() } } } } } } } });
    // Forgets the toasts of the loading, so the text found below comes from the search that
    // follows.
    forgetToasts();
    page->slotSearch();
    QTRY_COMPARE_WITH_TIMEOUT(toastText(), QStringLiteral("TK_NoRecords"), kWait);
    QCOMPARE(toastKind(), 1);
}

void TestBasicChart::lists_data()
{
    QTest::addColumn<int>("type");
    // Each row carries a function that feeds one of the page's list builders directly, so the rows
    // need no request to the platform.
    QTest::addColumn<ListBuilder>("build");
    QTest::addColumn<BasicChart::ChartList>("bars");
    QTest::addColumn<BasicChart::ChartList>("line");
    QTest::addColumn<BasicChart::ChartList>("pie");

    KptClient *client = KptClient::getInstance();
    // Two channels of a recorder with one display name.
    client->getChannelByUid("DEV00002_001")->set_channel_name("Gate");
    // These changes go into the client's shared cache and outlast the case. Channel 2 gets an IP
    // to fall back on, channel 3 has none, which separates the first two rows.
    client->getChannelByUid("DEV00002_002")->set_channel_name("Gate");
    client->getChannelByUid("DEV00002_002")->set_channel_ip("10.9.9.2");
    client->getChannelByUid("DEV00002_003")->set_channel_name("Gate");
    client->getChannelByUid("DEV00002_003")->set_channel_ip("");
    QTest::newRow("same display name: IP, else channel name")
        << int(BasicChart::AlarmStatisticsOfDevices) << ListBuilder([](BasicChart &page) {
               page.setBarList({ alarm("", 0, "DEV00002_001", 1, 4), alarm("", 0, "DEV00002_002", 1, 3) });
           })
        << chartList({ { "Gate", 4 }, { "10.9.9.2", 3 } }) << BasicChart::ChartList() << BasicChart::ChartList();
    // With no IP to use, the second bar keeps the same name. It must stay a bar of its own with
    // count 3, not be added to the first.
    QTest::newRow("same display name without IP")
        << int(BasicChart::AlarmStatisticsOfDevices) << ListBuilder([](BasicChart &page) {
               page.setBarList({ alarm("", 0, "DEV00002_001", 1, 4), alarm("", 0, "DEV00002_003", 1, 3) });
           })
        << chartList({ { "Gate", 4 }, { "Gate", 3 } }) << BasicChart::ChartList() << BasicChart::ChartList();
    // Organization 999 is not in the cache, so its number serves as the bar's name and its count
    // is not lost.
    QTest::newRow("uncached organization by id")
        << int(BasicChart::AlarmStatisticsOfOrgas)
        << ListBuilder([](BasicChart &page) { page.setBarList({ alarm("", 999, "", 1, 2) }); })
        << chartList({ { "999", 2 } }) << BasicChart::ChartList() << BasicChart::ChartList();
    // A device that cannot be found has no name to show and is dropped, unlike an unknown
    // organization.
    QTest::newRow("unknown uid adds no bar")
        << int(BasicChart::AlarmStatisticsOfDevices)
        << ListBuilder([](BasicChart &page) { page.setBarList({ alarm("", 0, "NOPE_001", 1, 2) }); })
        << BasicChart::ChartList() << BasicChart::ChartList() << BasicChart::ChartList();
    // Expected names are read from the same cache and translation that the page uses, so the rows
    // do not depend on the fixture's wording.
    const QString typeA = PlatformValueTexts::translate(
        QString::fromStdString(client->getAlarmTypeByCode(2)->get_alarm_type_name()));
    const QString typeB = PlatformValueTexts::translate(
        QString::fromStdString(client->getAlarmTypeByCode(3)->get_alarm_type_name()));
    // One answer feeds two charts: the line adds the types at the same time, 2 + 3 = 5, while the
    // pie keeps a slice for each type.
    QTest::newRow("two alarm types at one label")
        << int(BasicChart::AlarmStatisticsOfOrgas) << ListBuilder([](BasicChart &page) {
               page.setAlarmPieAndLineList({ alarm("2020-06-01 09", 1, "", 2, 2), alarm("2020-06-01 09", 1, "", 3, 3) });
           })
        << BasicChart::ChartList() << chartList({ { "2020-06-01 09", 5 } }) << chartList({ { typeA, 2 }, { typeB, 3 } });
    // A zero is a reading on the time axis but has no share of a circle.
    QTest::newRow("count 0: a point, no slice")
        << int(BasicChart::AlarmStatisticsOfOrgas) << ListBuilder([](BasicChart &page) {
               page.setAlarmPieAndLineList({ alarm("2020-06-01 10", 1, "", 2, 0) });
           })
        << BasicChart::ChartList() << chartList({ { "2020-06-01 10", 0 } }) << BasicChart::ChartList();
    // The first numbers are abnormal counts and the second ones totals: 1 + 2 = 3 abnormal out of
    // 4 + 6 = 10, which leaves 7 normal.
    QTest::newRow("by number")
        << int(BasicChart::TemperatureStatisticsOfGroups) << ListBuilder([](BasicChart &page) {
               ST_TempDistribution first;
               first.first = 1;
               first.second = 4;
               ST_TempDistribution second;
               second.first = 2;
               second.second = 6;
               page.setAbnormalPieList({ first, second });
           })
        << BasicChart::ChartList() << BasicChart::ChartList() << chartList({ { "TK_Abnormal", 3 }, { "TK_Normal", 7 } });
    // Values 900 and 901 have no text, so their counts are gathered in one slice: 2 + 5 = 7.
    QTest::newRow("attributes without texts")
        << int(BasicChart::TrafficsStatisticsOfOrgas) << ListBuilder([](BasicChart &page) {
               ST_SnapDetailSample detail;
               detail.major_type = 1;
               ST_SnapAttributeCount a;
               a.value = 900;
               a.count = 2;
               ST_SnapAttributeCount b;
               b.value = 901;
               b.count = 5;
               detail.attributes = { a, b };
               page.setSnapDetailPieList({ detail }, 1);
           })
        << BasicChart::ChartList() << BasicChart::ChartList() << chartList({ { "TK_other", 7 } });
    // Of the four samples just kind 4 with count 2 reaches these lists. Adding the 50 or the 60 by
    // mistake would be plain to see in either value.
    QTest::newRow("samples of kind 1 and 3 count nowhere")
        << int(BasicChart::TrafficsStatisticsOfOrgas) << ListBuilder([](BasicChart &page) {
               ST_OrgaTraffic entry;
               entry.org_id = 999;
               entry.time = "2020-06-01 09";
               entry.samples = { sample(4, 2), sample(1, 50), sample(3, 60), sample(2, 1) };
               page.setTrafficOrgasBarList({ entry });
               page.setTrafficOrgaLineList({ entry });
           })
        << chartList({ { "999", 2 } }) << chartList({ { "2020-06-01 09", 2 } }) << BasicChart::ChartList();
}

void TestBasicChart::lists()
{
    QFETCH(int, type);
    QFETCH(ListBuilder, build);
    QFETCH(BasicChart::ChartList, bars);
    QFETCH(BasicChart::ChartList, line);
    QFETCH(BasicChart::ChartList, pie);
    // A new page for each row, so no row inherits the lists of the one before.
    BasicChart page(nullptr, type);
    page.setServiceType(type);
    build(page);
    QCOMPARE(page.barDataList, bars);
    // A row that expects bars but no line leaves the line unchecked, and the pie likewise. A row
    // without expected bars compares all three lists, empty ones included.
    if (!line.isEmpty() || bars.isEmpty())
        QCOMPARE(page.lineDataList, line);
    if (!pie.isEmpty() || bars.isEmpty())
        QCOMPARE(page.pieDataList, pie);
    // The dropped device must leave a trace in the log; the empty uid list alone would not tell
    // why the bar is missing.
    if (bars.isEmpty() && type == BasicChart::AlarmStatisticsOfDevices)
        QVERIFY(LogLines::has(QStringLiteral("uid  is invalid")));
    // The id list must hold the number too, since selecting the bar later asks for its details by
    // that id.
    if (QString(QTest::currentDataTag()).startsWith("uncached"))
        QCOMPARE(page.devDataList.first().second, QStringLiteral("999"));
    if (QString(QTest::currentDataTag()).startsWith("kind 1"))
        QCOMPARE(page.barDataList2, chartList({ { "999", 1 } }));
}

void TestBasicChart::axisMaximum_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("largest");
    QTest::addColumn<int>("top");
    const int temperature = BasicChart::TemperatureStatisticsOfGroups;
    const int traffic = BasicChart::TrafficsStatisticsOfDevices;
    const int alarms = BasicChart::AlarmStatisticsOfOrgas;
    const int online = BasicChart::OnlineStatisticsOfDevices;
    // The expected tops lie strictly above the largest value, in tens up to 100 and in hundreds
    // beyond: 57 gives 60, but 60 gives 70, so the tallest bar always has room above it. The
    // exception is 0, which gives 5 to keep an empty axis from collapsing.
    QTest::newRow("temperature 0") << temperature << 0 << 5;
    QTest::newRow("temperature 7") << temperature << 7 << 10;
    QTest::newRow("traffic 57") << traffic << 57 << 60;
    QTest::newRow("traffic 60") << traffic << 60 << 70;
    QTest::newRow("temperature 123") << temperature << 123 << 200;
    QTest::newRow("alarm 0") << alarms << 0 << 5;
    QTest::newRow("alarm 4") << alarms << 4 << 10;
    // The edge between the two steps: 99 still rounds to 100, while 100 itself, two rows below,
    // already goes to 200.
    QTest::newRow("alarm 99") << alarms << 99 << 100;
    QTest::newRow("online 3") << online << 3 << 10;
    QTest::newRow("online 100") << online << 100 << 200;
    QTest::newRow("online 250") << online << 250 << 300;
}

void TestBasicChart::axisMaximum()
{
    QFETCH(int, type);
    QFETCH(int, largest);
    QFETCH(int, top);
    QCOMPARE(BasicChart::axisMaximum(type, largest), top);
}

void TestBasicChart::charts()
{
    // Empty bars: a narrow bar and the smallest axis.
    BasicChart empty(nullptr, BasicChart::AlarmStatisticsOfOrgas);
    // The create functions hand the chart to the caller, so it is held here until it is replaced
    // or the case ends.
    std::unique_ptr<QChart> chart(empty.createBarChart());
    auto *series = qobject_cast<QAbstractBarSeries *>(chart->series().value(0));
    QCOMPARE(series->barWidth(), 0.075);
    QCOMPARE(qobject_cast<QValueAxis *>(chart->axes(Qt::Vertical).value(0))->max(), 5.0);

    // Device bars by kind: type 3 is a camera, type 5 a recorder.
    BasicChart devices(nullptr, BasicChart::AlarmStatisticsOfDevices);
    devices.setServiceType(BasicChart::AlarmStatisticsOfDevices);
    devices.barDataList = chartList({ { "A", 4 }, { "B", 6 } });
    // This list runs parallel to barDataList and tells the kind of the bar at the same index.
    devices.barTypeList = chartList({ { "A", 3 }, { "B", 5 } });
    // reset() deletes the former chart together with its series, so the series pointer must be
    // fetched again before its next use.
    chart.reset(devices.createBarChart());
    series = qobject_cast<QStackedBarSeries *>(chart->series().value(0));
    QVERIFY(series);
    QCOMPARE(series->barSets().at(0)->label(), QStringLiteral("IPC"));
    // Each set has a value for every bar and 0 where the bar is of the other kind. Stacked, a bar
    // therefore shows one colour at its full height: A is 4 + 0, B is 0 + 6.
    QCOMPARE(series->barSets().at(0)->at(0), 4.0);
    QCOMPARE(series->barSets().at(0)->at(1), 0.0);
    QCOMPARE(series->barSets().at(1)->label(), QStringLiteral("NVR & DVR"));
    QCOMPARE(series->barSets().at(1)->at(1), 6.0);
    // The width grows with the number of bars: two bars give 0.15, twice the 0.075 of the empty
    // chart.
    QCOMPARE(series->barWidth(), 0.15);

    // On Hour the line labels keep the hour.
    BasicChart hours(nullptr, BasicChart::AlarmStatisticsOfOrgas);
    hours.setServiceType(BasicChart::AlarmStatisticsOfOrgas);
    hours.lineDataList = chartList({ { "2020-06-01 09", 3 }, { "10", 1 } });
    chart.reset(hours.createLineChart());
    auto *axis = qobject_cast<QBarCategoryAxis *>(chart->axes(Qt::Horizontal).value(0));
    // The date is cut from "2020-06-01 09", while a label that is just an hour, such as "10",
    // passes unchanged.
    QCOMPARE(axis->categories(), (QStringList { "09", "10" }));

    // Traffic bars carry their names by index; a traffic pie empties the
    // current bar name.
    BasicChart traffic(nullptr, BasicChart::TrafficsStatisticsOfOrgas);
    traffic.setServiceType(BasicChart::TrafficsStatisticsOfOrgas);
    traffic.barDataList = chartList({ { "North", 4 }, { "South", 2 } });
    traffic.barDataList2 = chartList({ { "North", 1 }, { "South", 3 } });
    chart.reset(traffic.createBarChart());
    series = qobject_cast<QBarSeries *>(chart->series().value(0));
    // Both sets show the same bars, so a hover handler can read the name from the set by index
    // without the page's lists.
    QCOMPARE(series->barSets().at(1)->property("barNames").toStringList(), (QStringList { "North", "South" }));
    traffic.loadChart();
    QCOMPARE(traffic.currentBarName(), QString());

    // A pie of nothing shows 0.0 percent, never nan or inf.
    BasicChart zero(nullptr, BasicChart::TemperatureStatisticsOfGroups);
    // No entries make a total of 0, so the percentage must not be worked out by dividing by it.
    zero.setAbnormalPieList({});
    chart.reset(zero.createPieChart());
    const QStringList labels = sliceLabels(chart.get());
    QCOMPARE(labels.size(), 2);
    for (const QString &label : labels) {
        // The number is padded to five characters, hence the two spaces in front of "0.0".
        QVERIFY2(label.contains(QStringLiteral("  0.0%")), qPrintable(label));
        QVERIFY(!label.contains(QStringLiteral("nan")) && !label.contains(QStringLiteral("inf")));
    }
}

void TestBasicChart::pieGroupsSmallSlices()
{
    BasicChart page(nullptr, BasicChart::AlarmStatisticsOfOrgas);
    for (int i = 0; i < 12; ++i)
        page.pieDataList.append({ QStringLiteral("S%1").arg(i), 100 - i });
    std::unique_ptr<QChart> chart(page.createPieChart());
    QStringList labels = sliceLabels(chart.get());
    // The eight largest slices stay and the other four are joined into one, which makes nine.
    QCOMPARE(labels.size(), 9);
    const QFontMetrics metrics(QApplication::font());
    const int total = [] { int t = 0; for (int i = 0; i < 12; ++i) t += 100 - i; return t; }();
    // The values at index 8 to 11, together 362 of a total of 1134. That is 31.9 percent, padded
    // to five characters in the label.
    const int rest = 92 + 91 + 90 + 89;
    // The label is cut to 200 pixels in the application's font, so the expected text goes through
    // the same cut; a fixed text would depend on the fonts installed.
    const QString expected = metrics.elidedText(
        QStringLiteral("TK_other | %1% %2").arg(QString::number(rest * 100.0 / total, 'f', 1).rightJustified(5), QString::number(rest)),
        Qt::ElideRight, 200);
    QCOMPARE(labels.last(), expected);
    QVERIFY(labels.first().startsWith(QStringLiteral("S0")));

    // An existing "TK_other" goes last before the grouping.
    page.pieDataList = chartList({ { "TK_other", 50 }, { "A", 5 }, { "B", 3 } });
    // With 50 it is the largest of the three, so sorting by count alone would put it first.
    chart.reset(page.createPieChart());
    labels = sliceLabels(chart.get());
    QVERIFY(labels.last().startsWith(QStringLiteral("TK_other")));
}

void TestBasicChart::rangeIsCutToTheGranularity()
{
    BasicChart page(nullptr, BasicChart::AlarmStatisticsOfOrgas);
    page.show();
    auto *range = page.findChild<QLineEdit *>(QStringLiteral("lineEdit"));
    const QDateTime start(QDate(2026, 3, 1), QTime(8, 0));
    forgetToasts();
    page.slotDataTimeChanged(start, start.addDays(10), BasicChart::Day);
    // Ten days are cut to seven from the start, which is kept: the end moves from 11 March to 8
    // March.
    QCOMPARE(range->text(), QStringLiteral("2026-03-01~2026-03-08"));
    QTRY_COMPARE_WITH_TIMEOUT(toastText(), QStringLiteral("TK_TimeInterval(0-7 days)"), kWait);
    QCOMPARE(toastKind(), 2);

    forgetToasts();
    const QDateTime now = StatisticsClock::now();
    const QDate yesterday = now.date().addDays(-1);
    // This range begins yesterday and ends today, which is too long for hours. The cut again keeps
    // the start, so all of yesterday remains, from hour 00 to 23.
    page.slotDataTimeChanged(QDateTime(yesterday, QTime(0, 0)), now, BasicChart::Hour);
    QCOMPARE(range->text(), yesterday.toString("yyyy-MM-dd 00~") + yesterday.toString("yyyy-MM-dd 23"));
    QTRY_COMPARE_WITH_TIMEOUT(toastText(), QStringLiteral("TK_TimeInterval(1 day)"), kWait);

    // Clicking the range opens the calendar picker on it.
    auto *picker = page.findChild<ZqCalendarWidget *>();
    QVERIFY(picker && !picker->isVisible());
    // A press alone is sent, with no release, since the picker opens on the press.
    QTest::mousePress(range, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(picker->isVisible(), kWait);
    picker->close();
}

void TestBasicChart::ordering()
{
    BasicChart page(nullptr, BasicChart::AlarmStatisticsOfOrgas);
    page.barDataList = chartList({ { "A", 5 }, { "B", 3 }, { "C", 5 } });
    page.on_pushButtonAsc_clicked();
    // The two entries with 5 change places as well: ascending is the exact reverse of the
    // descending result below, where A stays in front of C.
    QCOMPARE(page.barDataList, chartList({ { "B", 3 }, { "C", 5 }, { "A", 5 } }));
    page.barDataList = chartList({ { "A", 5 }, { "B", 3 }, { "C", 5 } });
    page.on_pushButtonDesc_clicked();
    QCOMPARE(page.barDataList, chartList({ { "A", 5 }, { "C", 5 }, { "B", 3 } }));

    // Ordering an ordered list selects no bar.
    auto shown = shownPage(BasicChart::AlarmStatisticsOfOrgas);
    // The page has loaded in descending order, so asking for that order again changes nothing and
    // must not ask for a bar's details once more.
    const int before = count(kOrga);
    shown->on_pushButtonDesc_clicked();
    QCOMPARE(count(kOrga), before);
}

void TestBasicChart::pagingAtTheEndsSendsNothing()
{
    auto page = shownPage(BasicChart::AlarmStatisticsOfDevices);
    const int before = count(kDevices);
    // On the last of three pages there is no next one, and further down no previous one on page 1;
    // neither call may reach the platform.
    page->setPageInfo(3, 3);
    page->slotNext();
    page->setPageInfo(3, 1);
    page->slotPrevious();
    QCOMPARE(count(kDevices), before);
    // The active granularity clicked again sends nothing.
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("pushButtonHour")), Qt::LeftButton);
    QCOMPARE(count(kDevices), before);
}

void TestBasicChart::exportNames()
{
    // The time is written with hyphens, as Windows file names cannot hold colons.
    QCOMPARE(BasicChart::defaultExportName(QDateTime(QDate(2026, 5, 1), QTime(14, 3, 9))),
        QStringLiteral("StatisticCharts_2026-05-01 14-03-09.pdf"));
    // The suffix is added just where none was typed; another one, such as ".txt", is left as the
    // user chose it.
    QCOMPARE(BasicChart::exportPathFor("/tmp/out"), QStringLiteral("/tmp/out.pdf"));
    QCOMPARE(BasicChart::exportPathFor("/tmp/x.txt"), QStringLiteral("/tmp/x.txt"));

    // Cancel writes nothing and toasts nothing.
    BasicChart page(nullptr, BasicChart::AlarmStatisticsOfOrgas);
    page.show();
    QString offered;
    // Replaces the file dialog, which would block the test. The name the page suggests is kept for
    // the check below, and the empty path stands for Cancel.
    page.setPathChooser([&offered](QWidget *, const QString &name) {
        offered = name;
        return QString();
    });
    forgetToasts();
    page.on_pushButtonExport_clicked();
    QVERIFY(offered.startsWith(QStringLiteral("StatisticCharts_")));
    QCOMPARE(toastText(), QString()); // an export's toast comes at once
}

void TestBasicChart::exportWritesOneA4Page()
{
    auto page = shownPage(BasicChart::AlarmStatisticsOfOrgas);
    const QString path = m_dir.filePath(QStringLiteral("charts.pdf"));
    {
        // An older file already lies at the target. The inner block closes it before the export
        // writes to the same path.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    // The chosen name has no suffix, so the file must turn up as "charts.pdf", the path checked
    // below.
    page->setPathChooser([&](QWidget *, const QString &) { return m_dir.filePath(QStringLiteral("charts")); });
    forgetToasts();
    page->on_pushButtonExport_clicked();
    QCOMPARE(toastText(), QStringLiteral("TK_ExportSuccess"));
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The old content began with "old", so these five characters show that the file was replaced
    // and holds a PDF.
    QVERIFY(written.read(5) == "%PDF-");
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    // The checks above have run by now; without the tool just the page count and the paper size
    // stay unchecked.
    if (pdfinfo.isEmpty())
        QSKIP("pdfinfo (poppler-utils) is not installed");
    QProcess info;
    info.start(pdfinfo, { path });
    QVERIFY(info.waitForFinished(60000));
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    QVERIFY2(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("(A4)")), qPrintable(out));
}

void TestBasicChart::exportFailureIsNoSuccess()
{
    BasicChart page(nullptr, BasicChart::AlarmStatisticsOfOrgas);
    page.show();
    // A folder that cannot hold the file whoever runs the test: its "folder"
    // is a plain file.
    const QString folder = m_dir.filePath(QStringLiteral("notafolder"));
    {
        // Opening for writing creates the file, so the path below it cannot exist on any account,
        // even one with full rights.
        QFile plain(folder);
        QVERIFY(plain.open(QIODevice::WriteOnly));
    }
    const QString path = folder + QStringLiteral("/charts.pdf");
    page.setPathChooser([&](QWidget *, const QString &) { return path; });
    forgetToasts();
    // Called directly for its result first and then through the button for the toast; both
    // attempts must fail in the same way.
    QVERIFY(!page.exportPdf());
    page.on_pushButtonExport_clicked();
    QVERIFY(!QFile::exists(path));
    QCOMPARE(toastText(), QStringLiteral("TK_ExportError"));
    QCOMPARE(toastKind(), 3);
}

void TestBasicChart::pdfPlacement()
{
    BasicChart::PdfPlacement placement = BasicChart::pdfPlacement(QSize(4000, 1000), QSize(9000, 13000));
    // The page would allow 9000 / 4000 = 2.25, and the factor expected is the whole number 2.
    QCOMPARE(placement.scale, 2.0);
    // The offset is in units before scaling, so the right edge lies at (10 + 4000) * 2 = 8020,
    // inside the 9000 of the page.
    QCOMPARE(placement.offset, QPointF(10, 1000));
    // Wider than the page: a factor between 0 and 1, never 0.
    placement = BasicChart::pdfPlacement(QSize(12000, 600), QSize(9000, 13000));
    // At most 9000 / 12000 = 0.75 can fit. Cutting that to a whole number would give 0 and an
    // empty page, so below 1 the fraction must stay.
    QVERIFY(placement.scale > 0 && placement.scale < 1);
    QVERIFY((placement.offset.x() + 12000) * placement.scale <= 9000);
    // A tall page ends inside the page.
    const QSize a4(9921, 14031);
    placement = BasicChart::pdfPlacement(QSize(1136, 1000), a4);
    QVERIFY((placement.offset.y() + 1000) * placement.scale <= a4.height());
    QVERIFY((placement.offset.x() + 1136) * placement.scale <= a4.width());
    // The width alone would allow about 8.7. This lower limit keeps the height check from being
    // met by charts drawn needlessly small.
    QVERIFY(placement.scale > 6);
}

void TestBasicChart::restingSelectsOnlyTheLastBar()
{
    auto page = shownPage(BasicChart::AlarmStatisticsOfDevices);
    page->barDataList = chartList({ { "A", 5 }, { "B", 3 } });
    // The two lists share their index: hovering bar 1 must lead to the uid in the second entry.
    page->devDataList = { { "A", "DEV00001" }, { "B", "DEV00004_001" } };
    QBarSet set(QStringLiteral("IPC"));
    set << 5 << 3;
    const int before = count(kDevice);
    // The two hovers follow each other without a pause, as when the pointer sweeps over the bars.
    // The second replaces the first before it has rested long enough to ask.
    page->slotBarSelected(true, 0, &set);
    page->slotBarSelected(true, 1, &set);
    // The request follows after a delay, hence the wait; exactly one more is expected, not two.
    QTRY_COMPARE_WITH_TIMEOUT(count(kDevice), before + 1, kWait);
    QCOMPARE(last(kDevice)["uid"].toString(), QStringLiteral("DEV00004_001"));
    // Nothing waits to ask more, and nothing asked is still on its way.
    QVERIFY(!page->hasPendingBarSelection());
    // Without this a late second request could arrive after the count was checked and go
    // unnoticed.
    QVERIFY(PlatformHarness::settleRequests());
    QCOMPARE(count(kDevice), before + 1);
    // Resting on the current bar again starts nothing.
    page->slotBarSelected(true, 1, &set);
    QVERIFY(!page->hasPendingBarSelection());
    QCOMPARE(count(kDevice), before + 1);
}

void TestBasicChart::pagingArrowsFollowThePage_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("online by devices") << int(BasicChart::OnlineStatisticsOfDevices);
    QTest::newRow("temperature by persons") << int(BasicChart::TemperatureStatisticsOfPersons);
}

void TestBasicChart::pagingArrowsFollowThePage()
{
    QFETCH(int, type);
    auto shown = shownPage(type);
    // The reference is for shorter calls; the unique_ptr above stays the owner until the case
    // ends.
    BasicChart &page = *shown;
    page.loadChart();
    auto *next = page.findChild<QPushButton *>(QStringLiteral("pushButtonNext"));
    auto *previous = page.findChild<QPushButton *>(QStringLiteral("pushButtonPrevious"));
    QVERIFY(next && previous);
    // On page 1 of 3 the way leads forward only, on page 3 of 3 back only. The decorations have to
    // be renewed by hand here, since setPageInfo is called without a search.
    page.setPageInfo(3, 1);
    page.updateChartDecorations();
    QVERIFY(next->isVisible());
    QVERIFY(!previous->isVisible());
    page.setPageInfo(3, 3);
    page.updateChartDecorations();
    QVERIFY(!next->isVisible());
    QVERIFY(previous->isVisible());
}

void TestBasicChart::pieCount()
{
    auto shown = shownPage(BasicChart::AlarmStatisticsOfOrgas);
    BasicChart &page = *shown;
    auto *label = page.findChild<QLabel *>(QStringLiteral("labelPiecount"));
    QVERIFY(label);
    // The largest total still written in full. The sum of 2,500,000 further down is shortened to
    // two decimals and the unit: 2.50.
    page.pieDataList = chartList({ { "A", 999999 } });
    page.updateChartDecorations();
    // Views made after the page was shown appear with the next events.
    QTRY_VERIFY_WITH_TIMEOUT(label->isVisible(), kWait);
    // The closing tag is part of the text looked for, so a number with further digits or a unit
    // behind it would not match.
    QVERIFY2(label->text().contains(QStringLiteral(">999999</div>")), qPrintable(label->text()));
    page.pieDataList = chartList({ { "A", 2000000 }, { "B", 500000 } });
    page.updateChartDecorations();
    QVERIFY2(label->text().contains(QStringLiteral(">2.50TK_Million</div>")), qPrintable(label->text()));
    page.pieDataList.clear();
    page.updateChartDecorations();
    QVERIFY(!label->isVisible());

    // A page smaller than 1000 x 480 hides the pie (inside a window, which
    // does not keep it at its form's minimum size).
    QWidget window;
    window.resize(1200, 700);
    // The window now owns the page as its child, and so does the unique_ptr. The guard below is
    // declared after the window and runs before the window's destructor, so the page is not
    // deleted twice.
    page.setParent(&window);
    // The page belongs to the test: it leaves the window however the test ends.
    const auto detach = qScopeGuard([&page] { page.setParent(nullptr); });
    // Shown as a window, the page was held at its layout's minimum size, and
    // keeps that limit until its layout runs again as a child; a resize does
    // not wait for that.
    page.setMinimumSize(0, 0);
    window.show();
    page.resize(1136, 648);
    // setParent() hides a widget, so the page has to be shown again although it was visible
    // before.
    page.show();
    QWidget *pie = page.findChild<QWidget *>(QStringLiteral("widgetPie"));
    QTRY_VERIFY_WITH_TIMEOUT(pie->isVisible(), kWait);
    // The width alone falls below the limit of 1000 here; the height stays at 648.
    page.resize(900, 648);
    QTRY_VERIFY_WITH_TIMEOUT(!pie->isVisible(), kWait);
    page.resize(1136, 648);
    QTRY_VERIFY_WITH_TIMEOUT(pie->isVisible(), kWait);
    // The page of a 1280 x 720 screen keeps it; a lower one has no room.
    page.resize(1136, 580);
    QTRY_VERIFY_WITH_TIMEOUT(pie->isVisible(), kWait);
    // Now the height alone is too small, 470 against 480, while the 580 just before was still
    // enough.
    page.resize(1136, 470);
    QTRY_VERIFY_WITH_TIMEOUT(!pie->isVisible(), kWait);
}

void TestBasicChart::trafficPieSwitchAndTemperatureCombo()
{
    // No pedestrian details: the pie and its combo empty.
    auto shownTraffic = shownPage(BasicChart::TrafficsStatisticsOfDevices);
    BasicChart &traffic = *shownTraffic;
    QVERIFY(!traffic.devDataList.isEmpty());
    // The second detail request (pedestrians) finds nothing.
    QVERIFY(m_platform->control({ "answer", "--class", kSnapDetails, "--nth", "2", "--with", "{\"samples\":[]}" }));
    traffic.getChartDataByBarId(traffic.devDataList.first().second);
    traffic.loadChart();
    // Vehicles were answered as usual, so the pie is filled at first; this makes the emptying
    // after the click a real change.
    QVERIFY(!traffic.pieDataList.isEmpty());
    auto *person = traffic.findChild<QPushButton *>(QStringLiteral("personRadio"));
    // The switch shows the pedestrian details already fetched, which are empty, so no slice and no
    // entry in the combo may be left over from the vehicles.
    QTest::mouseClick(person, Qt::LeftButton);
    QVERIFY(person->isChecked());
    QVERIFY(traffic.pieDataList.isEmpty());
    QCOMPARE(traffic.findChild<QComboBox *>(QStringLiteral("comboBoxPie"))->count(), 0);

    auto groups = shownPage(BasicChart::TemperatureStatisticsOfGroups);
    auto *combo = groups->findChild<QComboBox *>(QStringLiteral("comboBoxPie"));
    QVERIFY(combo);
    QVERIFY(!groups->barDataList.isEmpty());
    {
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->itemText(0), QStringLiteral("TK_ByEtiology"));
        // The entries' data do not match their positions: position 0 carries 2 and position 1
        // carries 1. slot_switchPieType takes the position.
        QCOMPARE(combo->itemData(0).toInt(), 2);
        QCOMPARE(combo->itemText(1), QStringLiteral("TK_ByNumber"));
        QCOMPARE(combo->itemData(1).toInt(), 1);
        // By number: the pie is abnormal against normal.
        groups->slot_switchPieType(1);
        QCOMPARE(groups->pieDataList.size(), 2);
        QCOMPARE(groups->pieDataList.at(0).first, QStringLiteral("TK_Abnormal"));
        // Only the pie is renewed: the bars and the line keep their series,
        // axes and labels.
        const auto keepsBarsAndLine = [&] {
            // Views 0 and 1 are the bars and the line. A chart that was cleared along with the pie
            // would have lost its series or its horizontal axis.
            for (int view = 0; view < 2; ++view) {
                QChart *chart = groups->chartViews().at(view)->chart();
                if (chart->series().isEmpty() || chart->axes(Qt::Horizontal).isEmpty())
                    return false;
            }
            return true;
        };
        QVERIFY(keepsBarsAndLine());
        QCOMPARE(sliceLabels(groups->chartViews().at(2)->chart()).size(), 2);
        // By reason: the pie again by reason, the others as they were.
        groups->slot_switchPieType(0);
        QVERIFY(keepsBarsAndLine());
        // A pie by reason may happen to have two slices as well, so it fails only if the first one
        // also bears the name from the pie by number.
        QVERIFY(groups->pieDataList.size() != 2 || groups->pieDataList.at(0).first != QStringLiteral("TK_Abnormal"));
    }
}

void TestBasicChart::hoverNearRightEdgeGoesLeft()
{
    BasicChart page(nullptr, BasicChart::AlarmStatisticsOfOrgas);
    page.resize(1136, 648);
    page.show();
    // The window must be on screen before mapToGlobal() is used, or its position could still
    // change.
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.showHoverLabel(QStringLiteral("x"), page.mapToGlobal(QPoint(1130, 300)));
    auto *label = page.findChild<QLabel *>(QStringLiteral("LabelCallout"));
    QVERIFY(label);
    // At x 1130 of 1136 there is no room on the right, so the label has to end left of the
    // pointer.
    QVERIFY(label->geometry().right() < 1130);
    page.showHoverLabel(QStringLiteral("x"), page.mapToGlobal(QPoint(100, 300)));
    // With room on the right the label stands 15 to the right of the pointer and 15 above it: 100
    // + 15 and 300 - 15.
    QCOMPARE(label->pos(), QPoint(115, 285));
}

void TestBasicChart::platformNamesAreShownLiterally()
{
    auto shown = shownPage(BasicChart::TemperatureStatisticsOfPersons);
    BasicChart &page = *shown;
    // A name that is markup itself. The title is a rich text, where the name unescaped would
    // appear in bold and lose its tags.
    page.barDataList = chartList({ { "<b>P</b>", 2 } });
    page.devDataList = { { "<b>P</b>", "1" } };
    page.lineDataList = chartList({ { "2026-01-01", 2 } });
    page.loadChart();
    const QString title = page.findChild<QLabel *>(QStringLiteral("labelLineChartTitle"))->text();
    QVERIFY2(title.contains(QStringLiteral("&lt;b&gt;P&lt;/b&gt;")), qPrintable(title));
    QVERIFY(!title.contains(QStringLiteral("<b>P")));
    // Point 0 of the line with its value 2, as if the pointer were over it; the hover text takes
    // the bar's name along a second way.
    page.slotLineSelected(QPointF(0, 2), true);
    const QString hover = page.findChild<QLabel *>(QStringLiteral("LabelCallout"))->text();
    QVERIFY2(hover.contains(QStringLiteral("&lt;b&gt;P&lt;/b&gt;")), qPrintable(hover));
}

void TestBasicChart::lineHasEveryStepOfTheRange_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("counted");
    QTest::addColumn<QStringList>("expected");
    const QString day = QStringLiteral("2026-03-01");
    QStringList hours;
    // All 24 hours are expected although the case sets a range of five: the line for hours covers
    // the whole day.
    for (int hour = 0; hour < 24; ++hour)
        hours << day + QStringLiteral(" %1").arg(hour, 2, 10, QLatin1Char('0'));
    QTest::newRow("hours") << int(BasicChart::Hour) << QStringList { day + " 03", day + " 07" } << hours;
    // Three days after 1 March is 4 March, and both ends count, which makes four labels; the
    // months work the same way with March to May.
    QTest::newRow("days") << int(BasicChart::Day) << QStringList { "2026-03-02" }
                          << QStringList { "2026-03-01", "2026-03-02", "2026-03-03", "2026-03-04" };
    QTest::newRow("months") << int(BasicChart::Month) << QStringList { "2026-05" }
                            << QStringList { "2026-03", "2026-04", "2026-05" };
}

// A control room reads the hours without alarms as zeros on the line, not
// as hours the axis skips.
void TestBasicChart::lineHasEveryStepOfTheRange()
{
    QFETCH(int, type);
    QFETCH(QStringList, counted);
    QFETCH(QStringList, expected);
    auto page = shownPage(BasicChart::AlarmStatisticsOfDevices);
    const QDateTime start(QDate(2026, 3, 1), QTime(0, 0));
    // The ends belong to the three types in turn: five hours, three days and two months after the
    // start.
    const QDateTime end = type == BasicChart::Hour ? start.addSecs(5 * 3600)
        : type == BasicChart::Day                  ? start.addDays(3)
                                                   : start.addMonths(2);
    const char *button = type == BasicChart::Hour ? "pushButtonHour"
        : type == BasicChart::Day                 ? "pushButtonDay"
                                                  : "pushButtonMonth";
    // The type is switched first, through its button as a user would do it; the fixed range then
    // replaces the one the switch has set.
    QTest::mouseClick(page->findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
    QCOMPARE(page->queryType(), type);
    page->slotDataTimeChanged(start, end, type);
    QJsonArray entries;
    for (const QString &label : counted)
        entries.append(QJsonObject { { "time", label }, { "count", 4 }, { "alarm_type", 1 } });
    // The answer holds just the counted times, so every other label found below must have been
    // added by the page.
    stage(kDevice, { { "entries", entries } });
    page->getChartDataByBarId(QStringLiteral("DEV00004"));
    QStringList labels;
    for (const auto &pair : page->lineDataList) {
        labels << pair.first;
        // A counted step keeps its 4 and a filled one has 0: for the hours that is two points with
        // 4 and 22 with 0.
        QCOMPARE(pair.second, counted.contains(pair.first) ? 4 : 0);
    }
    QCOMPARE(labels, expected);
}

// The pie's total stands at the middle of its ring, wherever the legend
// leaves the ring.
void TestBasicChart::pieCountSitsAtTheRingsCentre()
{
    // Well above the size at which the pie is hidden, so the ring and its legend have room.
    auto shown = shownPage(BasicChart::AlarmStatisticsOfOrgas, QSize(1400, 800));
    BasicChart &page = *shown;
    page.pieDataList = chartList({ { "A", 12 }, { "B", 30 } });
    page.reloadPieChart();
    auto *label = page.findChild<QLabel *>(QStringLiteral("labelPiecount"));
    QTRY_VERIFY_WITH_TIMEOUT(label->isVisible(), kWait);
    ZqChartView *view = page.chartViews().value(2);
    // The label is a child of the view, so its geometry and the mapped centre below are in the
    // same coordinates.
    QVERIFY(view && label->parentWidget() == view);
    const auto ringCentre = [view] {
        QChart *chart = view->chart();
        // The plot area is given in the chart's coordinates and must go through the scene to reach
        // those of the view.
        return view->mapFromScene(chart->mapToScene(chart->plotArea().center()));
    };
    // The distance is the sum of both directions; four pixels allow for rounding. The check is
    // repeated because the layout settles after the reload.
    QTRY_VERIFY_WITH_TIMEOUT((label->geometry().center() - ringCentre()).manhattanLength() <= 4, kWait);
}

void TestBasicChart::newEventsGrowTheCounts()
{
    auto page = shownPage(BasicChart::AlarmStatisticsOfDevices);
    const QString hour = StatisticsClock::now().toString(QStringLiteral("yyyy-MM-dd HH"));
    // Asks the platform again on each call and returns the point of the current hour, or 0 if the
    // line has none.
    const auto inThisHour = [&] {
        page->getChartDataByBarId(QStringLiteral("DEV00004"));
        for (const auto &pair : page->lineDataList) {
            if (pair.first == hour)
                return pair.second;
        }
        return 0;
    };
    const int before = inThisHour();
    QVERIFY(m_platform->control(
        { "stats-event", "--source", "alarm", "--uid", "DEV00004", "--count", "5", "--at", pageNow() }));
    // No wait is needed: the detail call fills the line before it returns. Exactly 5 more shows
    // that the events were counted once.
    QCOMPARE(inThisHour(), before + 5);
}

void TestBasicChart::temperaturesCountByLibraryGroups()
{
    auto page = shownPage(BasicChart::TemperatureStatisticsOfGroups);
    // The selection is the face libraries' group tree, and so are the bars.
    Node root;
    QVERIFY(page->orgaTreeView()->getCurrentItemData(root));
    // The first bar must belong to the root of the selected tree, which ties the bars to the
    // groups and not to organizations.
    QCOMPARE(page->devDataList.value(0).second, QString::number(root.id));
    // Adds up all bars, so the check does not depend on which group's bar the events go to.
    const auto total = [&page] {
        int sum = 0;
        for (const auto &pair : page->barDataList)
            sum += pair.second;
        return sum;
    };
    const int before = total();
    // Library person 2 is in a group below the root.
    QVERIFY(m_platform->control(
        { "stats-event", "--source", "temperature", "--person", "2", "--count", "4", "--at", pageNow() }));
    page->slotSearch();
    // Just 4 more over all bars: counting the events for the person's group and again for the root
    // would give 8.
    QCOMPARE(total(), before + 4);
}

// Statistics by person count, day by day, a person's readings above the
// normal maximum as his health archive holds them; an over-temperature
// measurement counts once, and still once when it is processed.
void TestBasicChart::personsDaysAreHisArchivesReadings()
{
    constexpr int kAlice = 1;
    OstrelGetTemperatureParamResponseMessage parameters;
    // The limit is read from the platform, so the comparison below uses the value the platform
    // holds and not a copied number.
    QVERIFY(KPTClientAIManager::getInstance()->getTemperatureParam(parameters));
    const QDate today = QDate::currentDate();
    // Seven days in all, today and the six before it, which is within the limit for a range of
    // days.
    const QDateTime start(today.addDays(-6), QTime(0, 0));
    const QDateTime end(today, QTime(23, 59, 59));
    // Day by day, the archive's readings over the limit.
    const auto archive = [&] {
        QMap<QString, int> days;
        // Every day starts with 0, because the page's line also has a point for days without
        // readings and the two maps are compared whole.
        for (QDate day = start.date(); day <= today; day = day.addDays(1))
            days.insert(day.toString(QStringLiteral("yyyy-MM-dd")), 0);
        OstrelGetPersonTempRequestMessage request;
        request.person_id = kAlice;
        request.setStartTime(start.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString());
        request.setEndTime(end.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString());
        OstrelGetPersonTempResponseMessage readings;
        // A failed read gives a key that no day can have, so it shows up as a difference instead
        // of passing as a week without readings.
        if (!KPTClientHealthRecords::getInstance()->getPersonTemp(request, readings))
            return QMap<QString, int> { { QStringLiteral("not read"), 0 } };
        for (const ST_PersonTemperature &reading : readings.readings) {
            // Strictly above the limit: a reading equal to the normal maximum is not counted. The
            // first ten characters of the time are the date.
            if (reading.temperature > parameters.normal_max)
                ++days[QString::fromStdString(reading.time).left(10)];
        }
        return days;
    };
    auto page = shownPage(BasicChart::TemperatureStatisticsOfPersons);
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("pushButtonDay")), Qt::LeftButton);
    page->slotDataTimeChanged(start, end, BasicChart::Day);
    // The same days as the page counts them, asked for anew on each call, so later events are
    // included.
    const auto counted = [&] {
        QMap<QString, int> days;
        page->getChartDataByBarId(QString::number(kAlice));
        for (const auto &pair : page->lineDataList)
            days.insert(pair.first, pair.second);
        return days;
    };
    // The state before the new measurement; the later checks are relative to it and do not depend
    // on the seeded amounts.
    const QMap<QString, int> seeded = archive();
    QCOMPARE(counted(), seeded);
    // The seeded week holds days with two readings over the limit.
    QVERIFY(std::any_of(seeded.cbegin(), seeded.cend(), [](int count) { return count >= 2; }));

    const QJsonObject pushed = m_platform->platform().control(
        { "overtemp", "--channel", "DEV00002_003", "--person", QString::number(kAlice), "--temperature", "39.2" });
    QVERIFY(pushed.value(QStringLiteral("ok")).toBool());
    const QString day = today.toString(QStringLiteral("yyyy-MM-dd"));
    // The one measurement of 39.2 must raise today's number by one, in the archive and through the
    // comparison below on the page too.
    QCOMPARE(archive().value(day), seeded.value(day) + 1);
    QCOMPARE(counted(), archive());
    OstrelProcessOverTemperatureAlarm step;
    // The answer to the control command carries the new alarm's id, which links the processing
    // step to that very measurement.
    step.set_alarm_id(pushed.value(QStringLiteral("id")).toInt());
    step.set_process_state(2);
    step.set_actual_temperature(39.2f);
    step.set_confirmation(2);
    step.set_reason_id(1);
    QVERIFY(KPTClientAIManager::getInstance()->processOverTempAlarm({ step }));
    // Still one more than at the start and not two: processing records the same temperature again,
    // but adds no reading.
    QCOMPARE(archive().value(day), seeded.value(day) + 1);
    QCOMPARE(counted(), archive());
}

void TestBasicChart::dayRangeShowsTheLastWeek()
{
    QVERIFY(m_platform->control(
        { "stats-event", "--source", "alarm", "--count", "70", "--spread-hours", "168", "--at", pageNow() }));
    auto page = shownPage(BasicChart::AlarmStatisticsOfOrgas);
    // Switching to days sets the range to be checked and searches again, so the labels read below
    // are those of the days.
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("pushButtonDay")), Qt::LeftButton);
    QStringList labels;
    for (const auto &pair : page->lineDataList)
        labels << pair.first;
    // Checks the labels, not their counts: each of the seven days before the clock's date must
    // have a point on the line.
    for (int day = 1; day <= 7; ++day)
        QVERIFY2(
            labels.contains(StatisticsClock::now().date().addDays(-day).toString(QStringLiteral("yyyy-MM-dd"))),
            qPrintable(labels.join(',')));
}

void TestBasicChart::snapshotsOfOneAttributeValue()
{
    auto page = shownPage(BasicChart::TrafficsStatisticsOfDevices);
    // Attribute 3 with value 2, the same pair that the added events carry below; its text is the
    // name of the slice to look for.
    const QString colour = PlatformValueTexts::getSnapDetailText(3, 2);
    QVERIFY(!colour.isEmpty());
    const auto slice = [&] {
        page->getChartDataByBarId(QStringLiteral("DEV00013_001"));
        page->loadChart();
        auto *combo = page->findChild<QComboBox *>(QStringLiteral("comboBoxPie"));
        // Finds the entry by its data, since its position depends on the attributes in the answer.
        // This has to come after loadChart(), which fills the combo box.
        page->slot_switchPieType(combo->findData(3));
        for (const auto &pair : page->pieDataList) {
            if (pair.first == colour)
                return pair.second;
        }
        // A value without snapshots has no slice, so a missing one counts as 0 and the difference
        // below still holds.
        return 0;
    };
    const int before = slice();
    QVERIFY(m_platform->control({ "stats-event", "--source", "snap", "--uid", "DEV00013_001", "--major", "3",
        "--value", "2", "--count", "20", "--at", pageNow() }));
    QCOMPARE(slice(), before + 20);
}

void TestBasicChart::noCachedOrganizationShowsTip()
{
    KptClient *client = KptClient::getInstance();
    QVector<int> ids;
    // The ids are gathered first, so nothing is deleted while the organizations are being walked
    // through.
    for (const OstrelGroup &orga : client->getOrgas())
        ids.append(orga.get_id());
    for (int id : ids)
        client->deleteOrga(id);
    const int before = count(kOrgas);
    BasicChart page(nullptr, BasicChart::AlarmStatisticsOfOrgas);
    page.show();
    forgetToasts();
    // Called directly, without waiting for the page's delayed first load, so the result can be
    // checked at once.
    QVERIFY(!page.slotOrgaInfoLoad());
    QVERIFY(LogLines::has(QStringLiteral("BasicChart::slotOrgaInfoLoad  addTreeView fail")));
    QTRY_COMPARE_WITH_TIMEOUT(toastText(), QStringLiteral("TK_orgNotExist"), kWait);
    QCOMPARE(toastKind(), 2);
    page.slotSearch();
    // An empty tree leaves nothing selected, so the search must end before a request is sent.
    QCOMPARE(count(kOrgas), before);
    // The next test case logs in again and finds the organizations.
    QVERIFY(m_platform->login());
}

// The class is defined in this source file, so its meta-object code has to be included below;
// without it the test's slots would not link.
CORVANE_TEST_MAIN(TestBasicChart)
#include "tst_basicchart.moc"
