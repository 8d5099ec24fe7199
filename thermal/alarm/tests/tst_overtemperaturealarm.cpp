/*
 * Creates alarms on a test platform, lets the page search for them and checks the query sent, the
 * cells shown and the picture files stored. Rows and pictures arrive after the search call has
 * returned, so most cases wait for the row count and for the running tasks to reach zero before
 * they look at cells. The cases share one platform and its alarms; init moves the clock on and
 * sets m_since, which separates a case's alarms from older ones. Disturbed transfers and stored
 * pictures are cleared after each case.
 */
#include "AlarmSearchProcessDlg.h"
#include "CorvaneTestMain.h"
#include "KPTClientAIManager.h"
#include "KPTClientFileTranser.h"
#include "KptClient.h"
#include "OverTemperatureAlarm.h"
#include "PlatformHarness.h"
#include "ToastSeen.h"
#include "ZqPageToolView.h"
#include "ZqTableView.h"

#include <AppConfigHelper.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const char kChannel[] = "DEV00013_001";
// Taken from the page class, so the comparisons follow if the built-in picture changes.
const QString kNoData = QString::fromLatin1(OverTemperatureAlarm::kNoDataPicture);

} // namespace

// The over-temperature alarm list against the demo platform: the query it
// sends, the rows and their pictures, rows that keep their place when a
// picture cannot come, and the reloads after processing.
class TestOverTemperatureAlarm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void query_data();
    void query();
    void rowsOfKnownPersonAndStranger();
    void processedRowShowsTheProcessing();
    void rowsNumberedInArrivalOrder();
    void searchButtonFollowsTheDownloads();
    // Before the unknown-server case: it lists every alarm since the
    // fixture's, and by the page's rule an alarm of an unknown server
    // leaves every later alarm of the page without pictures.
    void alarmsWithoutPicturesNeedNoServer();
    void alarmWithoutPicturesKeepsItsRow_data();
    void alarmWithoutPicturesKeepsItsRow();
    void reloadsAfterProcessing();
    void nothingAskedBeforeAQuery();
    void groupKeepsItsSubGroupsAndStrangers_data();
    void groupKeepsItsSubGroupsAndStrangers();

private:
    // Stores one over-temperature alarm; its id.
    int overTemperature(const QStringList &extra);
    // Searches everything and waits for every row.
    void searchAll();
    // The fields of the newest list request as the platform received them, so defaults and limits
    // applied by the page are visible. Call it after a search.
    QJsonObject lastQuery() const
    {
        return m_platform->journalOf(QStringLiteral("OstrelGetOverTemperatureAlarmRequestMessage"))
            .last()
            .toObject()["fields"]
            .toObject();
    }
    // Rows are found by alarm id, since their position depends on the order in which pictures
    // arrive. A negative result means that the alarm is not listed.
    int rowOf(int alarmId) const { return m_page->table()->findRowByKey(QString::number(alarmId)); }

    QTemporaryDir m_pictures;
    std::unique_ptr<PlatformHarness> m_platform;
    OverTemperatureAlarm *m_page = nullptr;
    qint64 m_clockOffset = 0; // seconds the platform's clock is ahead
    // Start of the current case's search range, in the platform's own time text.
    QString m_since;
};

// The picture folder is redirected into a temporary directory before the login and before a page
// exists, so that no picture lands in the user's folder. The other configured paths are read first
// and written back unchanged.
void TestOverTemperatureAlarm::initTestCase()
{
    QVERIFY(m_pictures.isValid());
    AppConfigFilePath paths = AppConfigHelper::getInstance()->getFilePathConfig();
    paths.PictureSavePath = m_pictures.path();
    AppConfigHelper::getInstance()->setFilePathConfig(paths);
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
    KPTClientAIManager::getInstance();
}

void TestOverTemperatureAlarm::cleanupTestCase()
{
    m_platform.reset();
}

void TestOverTemperatureAlarm::init()
{
    m_page = new OverTemperatureAlarm;
    m_page->resize(1200, 700);
    // Each case lists only its own alarms: the platform's clock moves an
    // hour on for every case, and the case searches from that time on.
    m_clockOffset += 3600;
    const QJsonObject clock
        = m_platform->platform().control({ "clock", "--offset", QString::number(m_clockOffset) });
    QVERIFY(clock["ok"].toBool());
    m_since = clock["now"].toString();
}

// The page goes first, so that nothing uses the pictures when their folder is removed. Clearing
// the transfer rules keeps a stall or failure set by one case out of the next.
void TestOverTemperatureAlarm::cleanup()
{
    delete m_page;
    m_page = nullptr;
    m_platform->control({ "transfer", "--clear" });
    // Each test starts from an empty picture folder.
    QDir(m_pictures.path()).removeRecursively();
    // removeRecursively deletes the folder itself as well, so it has to be created again for the
    // next download.
    QDir().mkpath(m_pictures.path());
}

// The extra arguments follow the channel and describe person, temperature or server. A refused
// command logs a warning and gives id 0, as the answer then has no id to read.
int TestOverTemperatureAlarm::overTemperature(const QStringList &extra)
{
    const QJsonObject answer
        = m_platform->platform().control(QStringList { "overtemp", "--channel", kChannel } + extra);
    if (!answer["ok"].toBool())
        qWarning() << "overtemp refused:" << answer["error"].toString();
    return answer["id"].toInt();
}

// Covers the range from m_since on, so it lists this case's alarms. Use it after the alarms have
// been created.
void TestOverTemperatureAlarm::searchAll()
{
    m_page->startSearch(m_since + QStringLiteral("~2099-01-01 00:00:00"), -99999, 1, QString(), 1);
    const int total = m_page->pageTool()->getTotalCount();
    // One page holds at most the page size: 3 alarms with a size of 10 mean waiting for 3 rows, 12
    // alarms for 10. The second wait covers tasks that are still running when the last row is in.
    QTRY_COMPARE_WITH_TIMEOUT(m_page->table()->rowCount(), qMin(total, m_page->pageTool()->getPageSize()), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(m_page->runningTaskCount(), 0, 30000);
}

void TestOverTemperatureAlarm::query_data()
{
    QTest::addColumn<QString>("range");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("sentPage");
    QTest::addColumn<int>("sentSize");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    // Page 0 is sent as 1 and size 5 as 10, the smallest values these rows expect.
    QTest::newRow("clamped") << "2026-01-01 00:00:00~2099-01-01 00:00:00" << 0 << 5 << 1 << 10
                             << "2026-01-01 00:00:00" << "2099-01-01 00:00:00";
    // A range that does not split into exactly two parts is sent with both times empty; the page
    // does not use the half it could read.
    QTest::newRow("no tilde") << "2026-01-01 00:00:00" << 1 << 20 << 1 << 20 << "" << "";
    QTest::newRow("two tildes") << "a~b~c" << 2 << 10 << 2 << 10 << "" << "";
}

// The filters are given once to startSearch, and slotGoToPage must send them again with the new
// page. The request checked is the later of the two.
void TestOverTemperatureAlarm::query()
{
    QFETCH(QString, range);
    QFETCH(int, page);
    QFETCH(int, size);
    m_page->startSearch(range, 1, 7, QStringLiteral("Office"), 0);
    m_page->slotGoToPage(page, size);
    const QJsonObject sent = lastQuery();
    // QTEST compares with the named column of the current data row, whereas the filters below are
    // the same for each row.
    QTEST(sent["page_num"].toInt(), "sentPage");
    QTEST(sent["page_size"].toInt(), "sentSize");
    QTEST(sent["start_time"].toString(), "start");
    QTEST(sent["end_time"].toString(), "end");
    QCOMPARE(sent["process_state"].toInt(), 1);
    QCOMPARE(sent["person_group_id"].toInt(), 7);
    QCOMPARE(sent["sub_type_flag"].toInt(), 0);
    OstrelUser user;
    KptClient::getInstance()->getCurUserInfo(user);
    QCOMPARE(sent["user_id"].toInt(), user.get_id());
}

void TestOverTemperatureAlarm::rowsOfKnownPersonAndStranger()
{
    // The temperatures are chosen to show that the page cuts and does not round: 37.26 must appear
    // as 37.2 and 38.26 as 38.2. The similarity 0.873 appears as 87.3%.
    const int known = overTemperature({ "--temperature", "37.26", "--person", "2", "--similarity", "0.873" });
    const int stranger = overTemperature({ "--temperature", "38.26", "--stranger" });
    searchAll();
    // Known person: location, name, group path, similarity; the tool tip
    // holds the full path.
    const ZqTableDataList cells = m_page->rowCells(known, 1);
    QCOMPARE(cells.size(), 7); // not processed: no executant, time, result
    const QStringList info = cells.at(3).text.split(QStringLiteral("\n\r"));
    QCOMPARE(info.size(), 4);
    QCOMPARE(info.at(2), QStringLiteral("Staff/Office"));
    QCOMPARE(info.at(3), QStringLiteral("87.3%"));
    QVERIFY(cells.at(3).toolTip.endsWith(QStringLiteral("Office")));
    QVERIFY(cells.at(4).label.contains(QStringLiteral(" 37.2°C<")));
    // Columns 1 and 2 hold the two pictures. Both must be non-empty files in the manager's local
    // picture folder, which shows that they were downloaded and not replaced by the built-in one.
    for (int column : { 1, 2 }) {
        const QFileInfo file(cells.at(column).picture);
        QCOMPARE(file.absoluteDir(), QDir(KPTClientAIManager::getLocalPicDir()));
        QVERIFY(file.size() > 0);
    }
    // Stranger: its second picture is the built-in one, never fetched.
    const ZqTableDataList strangerCells = m_page->rowCells(stranger, 1);
    QCOMPARE(strangerCells.at(3).text, QStringLiteral("TK_Stranger"));
    QCOMPARE(strangerCells.at(2).picture, kNoData);
    QVERIFY(strangerCells.at(1).picture != kNoData);
    QVERIFY(strangerCells.at(4).label.contains(QStringLiteral("38.2°C")));
    QVERIFY(rowOf(stranger) >= 0 && rowOf(known) >= 0);
    QTRY_COMPARE(toastText(), QStringLiteral("TK_SearchFinised"));
}

// The alarm is processed before the search, so the row arrives complete with ten cells; an
// unprocessed one has seven.
void TestOverTemperatureAlarm::processedRowShowsTheProcessing()
{
    const int id = overTemperature({ "--temperature", "38.26", "--person", "2" });
    OstrelAddOverTemperatureReasonRequestMessage add;
    add.setReasonTypeName("Fever");
    OstrelAddOverTemperatureReasonResponseMessage added;
    QVERIFY(KPTClientAIManager::getInstance()->addOverTempReason(add, added));
    QVERIFY(!KptClient::getInstance()->getOverTmpReasonById(added.id)); // a new id
    // Adding a reason through the manager does not enter it in the client's own list, as the check
    // above shows. It is entered by hand, so that the id can be turned into the name "Fever".
    KptClient::getInstance()->addOverTmpReason(added.id, QStringLiteral("Fever"));
    OstrelProcessOverTemperatureAlarm step;
    step.set_alarm_id(id);
    step.set_process_state(2);
    step.set_reason_id(added.id);
    step.set_actual_temperature(38.26f);
    step.set_confirmation(2);
    QVERIFY(KPTClientAIManager::getInstance()->processOverTempAlarm({ step }));
    searchAll();
    const ZqTableDataList cells = m_page->rowCells(id, 1);
    QCOMPARE(cells.size(), 10);
    QCOMPARE(cells.at(7).text, PlatformHarness::kAdmin); // in clear
    QVERIFY(!cells.at(8).text.isEmpty());
    // The measured value is cut like the alarm temperature: 38.26 gives 38.2. Confirmation 2
    // appears as TK_OverTmpe.
    QCOMPARE(cells.at(9).text,
        QStringLiteral("TK_MeasuredTemperature: 38.2°C, TK_AlarmConfirm: TK_OverTmpe, TK_AlarmReason: Fever"));
}

void TestOverTemperatureAlarm::rowsNumberedInArrivalOrder()
{
    const int first = overTemperature({ "--person", "2" });
    const int second = overTemperature({ "--person", "2" });
    // The first alarm's snapshot stalls until its attempt times out and is
    // fetched again: the second row arrives first.
    OstrelGetOverTemperatureAlarmRequestMessage request;
    // Asks for this single alarm to learn the path of its snapshot, which the stall rule needs.
    // The leading asterisk in the rule lets anything stand before that path.
    request.alarm_id = first;
    request.page_num = 1;
    request.page_size = 1;
    OstrelGetOverTemperatureAlarmResponseMessage response;
    QVERIFY(KPTClientAIManager::getInstance()->getOverTemperatureAlarmMessage(request, response));
    QCOMPARE(int(response.alarms.size()), 1);
    const QString slowPath = QString::fromStdString(response.alarms.front().get_snap_picture_url());
    QVERIFY(m_platform->control({ "transfer", "--stall", "--path", "*" + slowPath }));
    searchAll();
    // The rows must stand in reverse order of creation, and the number in column 0 must follow the
    // arrival: if the second alarm has number 1, the first has 2.
    QVERIFY(rowOf(second) < rowOf(first));
    QCOMPARE(m_page->table()->getItemText(rowOf(second), 0).toInt() + 1,
        m_page->table()->getItemText(rowOf(first), 0).toInt());
}

void TestOverTemperatureAlarm::searchButtonFollowsTheDownloads()
{
    overTemperature({ "--person", "2" });
    // The spy is set up before the search, because the page disables the button as the search
    // begins. The first signal must therefore be false and the last, after the downloads, true.
    QSignalSpy enabled(m_page, &OverTemperatureAlarm::enableSearchBtn);
    searchAll();
    QTRY_VERIFY(enabled.count() >= 2);
    QCOMPARE(enabled.first().at(0).toBool(), false);
    QCOMPARE(enabled.last().at(0).toBool(), true);
}

// Three ways to lose a picture: the transfer fails, the file is not an image, or the server is
// unknown. Of these, the unknown server is the one for which a connection tip is expected.
void TestOverTemperatureAlarm::alarmWithoutPicturesKeepsItsRow_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("isTipped");
    QTest::newRow("failed transfer") << "fail" << false;
    QTest::newRow("snapshot is text") << "text" << false;
    QTest::newRow("unknown server") << "server" << true;
}

// Whatever goes wrong, the row must appear with the built-in picture. The disturbance is set up
// between creating the alarm and searching, since the page fetches pictures during the search.
void TestOverTemperatureAlarm::alarmWithoutPicturesKeepsItsRow()
{
    QFETCH(QString, kind);
    QFETCH(bool, isTipped);
    // The server name X is not known to the client and comes back at the end of the expected
    // toast.
    const int id = overTemperature(kind == QLatin1String("server")
            ? QStringList { "--person", "2", "--server-uid", "X" }
            : QStringList { "--person", "2" });
    OstrelGetOverTemperatureAlarmRequestMessage request;
    request.alarm_id = id;
    request.page_num = 1;
    request.page_size = 1;
    OstrelGetOverTemperatureAlarmResponseMessage response;
    QVERIFY(KPTClientAIManager::getInstance()->getOverTemperatureAlarmMessage(request, response));
    const OstrelQueryOverTemperatureAlarm item = response.alarms.front();
    const QString snapshot = QString::fromStdString(item.get_snap_picture_url());
    if (kind == QLatin1String("fail")) {
        QVERIFY(m_platform->control({ "transfer", "--fail-open", "-1", "--times", "0", "--path", "*" + snapshot }));
    } else if (kind == QLatin1String("text")) {
        // Overwrites the stored snapshot in the platform's data folder, so the transfer succeeds
        // but delivers text. The file object is closed at the end of this block, which writes the
        // text out before the search reads it.
        QFile file(m_platform->dataDir() + QStringLiteral("/yxa/%1/files/%2")
                                                .arg(QString::fromStdString(item.get_server_uid()), snapshot));
        QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(file.fileName()));
        file.write("not a picture");
    }
    // A toast of an earlier search must not satisfy the check for the connection tip.
    forgetToasts();
    searchAll();
    QVERIFY(rowOf(id) >= 0);
    QCOMPARE(m_page->rowCells(id, 1).at(1).picture, kNoData);
    QCOMPARE(m_page->liveRecordCount(), 0); // every record freed
    if (isTipped)
        QTRY_COMPARE(toastText(), QStringLiteral("TK_ConnectYXAFaile! X"));
}

// The fixture's own camera alarms (1 December) carry no pictures and name no
// analysis server; listed before an alarm with pictures, they leave it its
// pictures and raise no connection tip.
void TestOverTemperatureAlarm::alarmsWithoutPicturesNeedNoServer()
{
    const int id = overTemperature({ "--person", "2" });
    forgetToasts();
    // searchAll cannot be used here, as it starts at m_since and would miss the fixture's alarms.
    // This range also takes in alarms of earlier cases, so the wait is for the row itself and not
    // for a row count.
    m_page->startSearch(QStringLiteral("2026-12-01 00:00:00~2099-01-01 00:00:00"), -99999, 1, QString(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(rowOf(id) >= 0, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(m_page->runningTaskCount(), 0, 30000);
    // Alarm 1 belongs to the fixture. It must stand before the new alarm, otherwise the case would
    // not show that an alarm without pictures leaves later ones theirs.
    QVERIFY(rowOf(1) >= 0 && rowOf(1) < rowOf(id));
    QCOMPARE(m_page->rowCells(1, 1).at(1).picture, kNoData);
    QVERIFY(m_page->rowCells(id, 1).at(1).picture != kNoData);
    QVERIFY(QFileInfo(m_page->rowCells(id, 1).at(1).picture).isFile());
    QVERIFY(!toastText().startsWith(QStringLiteral("TK_ConnectYXAFaile!")));
}

// Two ways of processing lead to different reloads: slotProcessFinished goes back to page 1 with
// 50 rows, while the batch dialog's signal keeps the current page and size. Page 2 with size 10 is
// opened first, so that the two results differ from what was asked before.
void TestOverTemperatureAlarm::reloadsAfterProcessing()
{
    for (int i = 0; i < 3; ++i)
        overTemperature({ "--person", "2" });
    m_page->startSearch(m_since + QStringLiteral("~2099-01-01 00:00:00"), -99999, 1, QString(), 1);
    m_page->slotGoToPage(2, 10);
    QTRY_COMPARE_WITH_TIMEOUT(m_page->runningTaskCount(), 0, 30000);
    m_page->slotProcessFinished();
    QCOMPARE(lastQuery()["page_num"].toInt(), 1);
    QCOMPARE(lastQuery()["page_size"].toInt(), 50);
    QTRY_COMPARE_WITH_TIMEOUT(m_page->runningTaskCount(), 0, 30000);
    // The batch dialog reloads the page the bar shows, with its size.
    m_page->slotGoToPage(2, 10);
    QTRY_COMPARE_WITH_TIMEOUT(m_page->runningTaskCount(), 0, 30000);
    // The page bar counts from 0 and the request from 1, hence the addition.
    const int shown = m_page->pageTool()->getCurrentPageIndex() + 1;
    emit m_page->batchDialog()->signalAlarmFinished();
    QCOMPARE(lastQuery()["page_num"].toInt(), shown);
    QCOMPARE(lastQuery()["page_size"].toInt(), m_page->pageTool()->getPageSize());
}

// A language change on a page that has never searched must not send a query. init supplies such a
// page.
void TestOverTemperatureAlarm::nothingAskedBeforeAQuery()
{
    const int before = m_platform->journalOf(QStringLiteral("OstrelGetOverTemperatureAlarmRequestMessage")).size();
    m_page->initTranslation();
    QCOMPARE(m_platform->journalOf(QStringLiteral("OstrelGetOverTemperatureAlarmRequestMessage")).size(), before);
}

// The person belongs to Staff/Office. Choosing Staff must still list the person through the
// subgroup, Visitors must not, and the stranger is expected in each row because strangers belong
// to no group.
void TestOverTemperatureAlarm::groupKeepsItsSubGroupsAndStrangers_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<bool>("isPersonListed");
    QTest::newRow("all") << QString() << true;
    QTest::newRow("parent of the person's group") << "Staff" << true;
    QTest::newRow("another group") << "Visitors" << false;
}

void TestOverTemperatureAlarm::groupKeepsItsSubGroupsAndStrangers()
{
    QFETCH(QString, group);
    QFETCH(bool, isPersonListed);
    int groupId = 1; // every group
    if (!group.isEmpty()) {
        // The id is looked up by name, as it is given by the platform. If the name is missing, -1
        // remains and the check below stops the case before a search with a wrong group.
        groupId = -1;
        for (const OstrelPersonGroup &g : KPTClientAIManager::getInstance()->getPersonGroups()) {
            if (QString::fromStdString(g.get_group_name()) == group)
                groupId = g.get_id();
        }
        QVERIFY(groupId > 0);
    }
    const int person = overTemperature({ "--person", "2" }); // Bruno Li, Staff/Office
    const int stranger = overTemperature({ "--stranger" });
    m_page->startSearch(m_since + QStringLiteral("~2099-01-01 00:00:00"), -99999, groupId, group, 1);
    QTRY_COMPARE_WITH_TIMEOUT(m_page->runningTaskCount(), 0, 30000);
    // Two rows are expected when the person's group is covered, otherwise the stranger's alone.
    // The count is waited for before the rows are looked up.
    QTRY_COMPARE_WITH_TIMEOUT(m_page->table()->rowCount(), isPersonListed ? 2 : 1, 30000);
    QCOMPARE(rowOf(person) >= 0, isPersonListed);
    QVERIFY(rowOf(stranger) >= 0);
}

// The moc include must stay below the class, since the generated code needs its full declaration.
CORVANE_TEST_MAIN(TestOverTemperatureAlarm)
#include "tst_overtemperaturealarm.moc"
