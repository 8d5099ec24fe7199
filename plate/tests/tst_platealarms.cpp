/*
 * Runs LicensePlateAlmRetrieval pages against a PlatformHarness and compares what they send, show
 * and keep with what the platform was told to answer. One harness, logged in once by
 * initTestCase(), serves the whole run, so a test that slows transfers or sets a fixed answer has
 * to clear it for those after it. Typical flow: a condition from lastThreeDays() goes to
 * startSearch(), the test waits until pendingTaskCount() is zero and the table has its rows, then
 * reads cells and keptRecords(). The request mapping and the strategy alarms are tested without a
 * page, through requestOf() and the client manager.
 */
#include "AlarmSearchNeighbours.h"
#include "AlarmSearchProcessDlg.h"
#include "AllAlramWidget.h"
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "KPTClientAIManager.h"
#include "KptClient.h"
#include "LicensePlateAlmRetrieval.h"
#include "NeighbourRegistry.h"
#include "OverTemperatureProcessDialog.h"
#include "PlatformHarness.h"
#include "RegisterPlatePages.h"
#include "ToastSeen.h"
#include "ZqMessageBoxFlowDownWidget.h"
#include "ZqPageToolView.h"
#include "ZqTableView.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QTableWidget>
#include <QtTest>

#include <memory>

// The plate alarms of the alarm search: the request a condition gives,
// the rows of a page (every record, the no-data picture for those without
// one), processing, the fill after the records that came and stale events.
class TestPlateAlarms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void request_data();
    void request();
    void kindOfferedOnceRegistered();
    void staleEventsOfAnEarlierLoad();
    void everyRecordHasARow();
    void processedAndBeingProcessed();
    void processWithoutCheckedRow();
    void rowButtonProcessesAndReloadsPageOne();
    void emptyAnswer();
    void fillsOnRecordsNotRecordCount();
    void columnsSortByKind();
    void plateStrategiesRaiseAlarms();

private:
    static AlarmSearchCondition lastThreeDays(int state = -99999);
    // Waits until the page's table is filled (rows or an ended load).
    static bool waitForRows(LicensePlateAlmRetrieval &page, int rows);
    std::unique_ptr<PlatformHarness> m_platform;
};

namespace {

// Removes the local copies of the seeded plate pictures so that the next load has to download
// them. The folder is found by asking for the local path of a sample picture. QVERIFY leaves the
// function when the path does not end in plate/seed, so the recursive removal is not reached for
// another folder.
void clearPictureCache()
{
    const QString folder = QFileInfo(KPTClientAIManager::getUniqueLocalPicPath("plate/seed/x.jpg", false)).absolutePath();
    QVERIFY(folder.endsWith("plate/seed"));
    QDir(folder).removeRecursively();
}

} // namespace

void TestPlateAlarms::initTestCase()
{
    initCorvaneResources();
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
    KPTClientAIManager::getInstance()->initLicensePlateGroup();
}

void TestPlateAlarms::cleanupTestCase()
{
    m_platform.reset();
}

// Qt Test calls this before each test function and each data row, so a toast seen afterwards was
// not left by an earlier test.
void TestPlateAlarms::init()
{
    forgetToasts();
}

AlarmSearchCondition TestPlateAlarms::lastThreeDays(int state)
{
    // One reading of the clock serves both ends, so the range spans exactly three days and one
    // hour.
    const QDateTime now = QDateTime::currentDateTime();
    AlarmSearchCondition condition;
    // The ends are joined by a single tilde, the form requestOf() splits. The hour ahead keeps
    // alarms raised during the run inside the range: plateStrategiesRaiseAlarms() builds its
    // request first and raises the alarms later.
    condition.timeRange = now.addDays(-3).toString("yyyy-MM-dd HH:mm:ss") + "~"
        + now.addSecs(3600).toString("yyyy-MM-dd HH:mm:ss");
    condition.state = state;
    condition.libraryId = 2;
    condition.alarmTypes = { 6 };
    return condition;
}

bool TestPlateAlarms::waitForRows(LicensePlateAlmRetrieval &page, int rows)
{
    // Both conditions are needed: no pending tasks alone could also hold before a load has begun,
    // and the row count alone says nothing of tasks still running. After the time limit the state
    // is printed and false returned, so that the caller's QVERIFY reports the line that waited.
    const bool isFilled = PlatformHarness::waitFor(
        [&] { return page.pendingTaskCount() == 0 && page.table()->rowCount() == rows; }, 60000);
    if (!isFilled)
        qWarning() << "rows" << page.table()->rowCount() << "pending" << page.pendingTaskCount() << "kept"
                   << page.keptRecords().size();
    return isFilled;
}

void TestPlateAlarms::request_data()
{
    QTest::addColumn<QString>("range");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("sentPage");
    QTest::addColumn<int>("sentSize");
    // A range with exactly one tilde is split into start and end; the other rows pin what happens
    // to other input. None or two tildes leave both ends empty. The texts are not parsed as dates,
    // since "a~b" gives the start "a". Page 0 is sent as 1 and size 5 as 10.
    QTest::newRow("range") << "2026-12-01 00:00:00~2026-12-02 00:00:00" << 2 << 20 << "2026-12-01 00:00:00" << 2
                           << 20;
    QTest::newRow("no tilde") << "2026-12-01 00:00:00" << 1 << 50 << "" << 1 << 50;
    QTest::newRow("two tildes") << "a~b~c" << 1 << 50 << "" << 1 << 50;
    QTest::newRow("size 5, page 0") << "a~b" << 0 << 5 << "a" << 1 << 10;
}

void TestPlateAlarms::request()
{
    QFETCH(QString, range);
    QFETCH(int, page);
    QFETCH(int, size);
    QFETCH(QString, start);
    QFETCH(int, sentPage);
    QFETCH(int, sentSize);
    AlarmSearchCondition condition;
    condition.timeRange = range;
    condition.state = 1;
    condition.libraryId = 2;
    condition.alarmTypes = { 6, 7 };
    // The arguments after the condition are user id, page and page size; user id 1 is checked
    // below.
    const OstrelGetTargetCompareAlarmRequestMessage sent
        = LicensePlateAlmRetrieval::requestOf(condition, 1, page, size);
    QCOMPARE(QString::fromStdString(sent.getStartTime()), start);
    // Start and end are filled together or left empty together.
    QCOMPARE(sent.getEndTime().empty(), start.isEmpty());
    QCOMPARE(sent.page_num, sentPage);
    QCOMPARE(sent.page_size, sentSize);
    QCOMPARE(sent.user_id, 1);
    QCOMPARE(sent.library_id, 2);
    QCOMPARE(sent.process_state, 1);
    QCOMPARE(sent.getlistAlarmType(), (std::vector<int32_t> { 6, 7 }));
}

void TestPlateAlarms::kindOfferedOnceRegistered()
{
    // Registering a null entry first lets the frame below be built without the plate page. The
    // registration has to precede the frame, and the real one comes only after that frame is gone.
    NeighbourRegistry::registerNeighbour(QLatin1String(AlarmSearchNeighbours::LicensePlateAlmRetrieval), nullptr);
    {
        AllAlramWidget frame;
        frame.show();
        // The wait for a non-empty list matters: on a list not yet filled, the check that the
        // plate kind is missing would pass without proving anything.
        QTRY_VERIFY_WITH_TIMEOUT(!frame.offeredKinds().isEmpty(), 20000);
        QVERIFY(!frame.offeredKinds().contains(AllAlramWidget::LicensePlateKind));
    }
    registerPlatePages();
    AllAlramWidget frame;
    frame.show();
    QTRY_VERIFY_WITH_TIMEOUT(frame.offeredKinds().contains(AllAlramWidget::LicensePlateKind), 20000);
    QWidget *page = frame.page(AllAlramWidget::LicensePlateKind);
    QVERIFY(qobject_cast<LicensePlateAlmRetrieval *>(page));
    QCOMPARE(page->objectName(), QStringLiteral("pageLicensePlateAlarm"));
}

// A new load forgets the downloads of the previous one: their late events
// add no row (the sanitizer run reports a copy that stays).
void TestPlateAlarms::staleEventsOfAnEarlierLoad()
{
    // The order sets up the overlap. With the cache emptied the first page must download, and with
    // slow transfers those downloads are still pending when page 2 is asked for. The slowing is
    // then cleared so that it does not hold up page 2.
    clearPictureCache();
    QVERIFY(m_platform->control({ "transfer", "--slow", "3000", "--path", "plate/seed/*", "--times", "20" }));
    LicensePlateAlmRetrieval page;
    page.startSearch(lastThreeDays());
    QVERIFY(page.pendingTaskCount() > 0);
    QStringList firstPage;
    QVERIFY(m_platform->control({ "transfer", "--clear" }));
    page.slotGoToPage(2, 20);
    QVERIFY(waitForRows(page, 20));
    QVERIFY(PlatformHarness::settleTransfers()); // the first page's downloads have ended
    QCOMPARE(page.table()->rowCount(), 20);
    // Serial numbers run on across pages: page 2 of 20 starts at (2 - 1) * 20 + 1 = 21 and ends at
    // 40.
    for (int row = 0; row < 20; ++row)
        QCOMPARE(page.table()->getItemText(row, 0).toInt(), 21 + row);
    // Twenty, not forty: the records of the first page were dropped with its load.
    QCOMPARE(page.keptRecords().size(), 20);
}

void TestPlateAlarms::everyRecordHasARow()
{
    LicensePlateAlmRetrieval page;
    page.startSearch(lastThreeDays());
    QVERIFY(waitForRows(page, 50));
    int noData = 0;
    for (const TargetCompareAlarmRecord &record : page.keptRecords()) {
        if (record.snapInfo.picturePath == LicensePlateAlmRetrieval::kNoDataPicture)
            ++noData;
    }
    // The missing picture and the unknown server.
    QCOMPARE(noData, 2);
    // The unknown server is named once.
    QCOMPARE(page.tipsAsked().count(QStringLiteral("TK_ConnectYXAFaile! YXA-NONE")), 1);
    // Serial numbers follow the rows.
    for (int row = 0; row < 50; ++row)
        QCOMPARE(page.table()->getItemText(row, 0).toInt(), row + 1);
}

void TestPlateAlarms::processedAndBeingProcessed()
{
    LicensePlateAlmRetrieval page;
    page.startSearch(lastThreeDays(2));
    // The number of processed alarms is not fixed here, so this waits for at least one row instead
    // of calling waitForRows().
    QVERIFY(PlatformHarness::waitFor([&] { return page.table()->rowCount() > 0 && page.pendingTaskCount() == 0; }));
    QCOMPARE(page.table()->getItemText(0, 6), QStringLiteral("TK_AlarmAccepted"));
    QCOMPARE(page.table()->getItemText(0, 7), QStringLiteral("admin"));
    QVERIFY(!page.table()->getItemText(0, 8).isEmpty());
    QVERIFY(!page.table()->getItemText(0, 9).isEmpty());
    page.startSearch(lastThreeDays(1));
    // Exactly one alarm is being processed. Its columns 7 to 9, filled for a processed alarm, must
    // stay blank.
    QVERIFY(waitForRows(page, 1));
    QCOMPARE(page.table()->getItemText(0, 6), QStringLiteral("TK_AlarmAcceptting"));
    for (int column = 7; column <= 9; ++column)
        QCOMPARE(page.table()->getItemText(0, column), QString());
}

void TestPlateAlarms::processWithoutCheckedRow()
{
    LicensePlateAlmRetrieval page;
    page.show();
    page.startSearch(lastThreeDays());
    QVERIFY(waitForRows(page, 50));
    // Forgotten again because the search itself may have shown a toast; the text awaited below
    // must come from the processing call.
    forgetToasts();
    page.processSelectedAlarms();
    QTRY_COMPARE(toastText(), QStringLiteral("TK_SeleteAlarmToProcess"));
    QCOMPARE(toastKind(), int(ZqMessageBoxFlowDownWidget::Warning));
    // Ticked rows go to the batch dialog.
    page.table()->tableWidget()->item(0, 0)->setCheckState(Qt::Checked);
    page.processSelectedAlarms();
    QTRY_VERIFY(page.batchDialog()->isVisible());
    page.batchDialog()->hide();
}

void TestPlateAlarms::rowButtonProcessesAndReloadsPageOne()
{
    LicensePlateAlmRetrieval page;
    page.show();
    page.startSearch(lastThreeDays(0));
    QVERIFY(PlatformHarness::waitFor([&] { return page.table()->rowCount() > 0 && page.pendingTaskCount() == 0; }));
    // Starting on page 3 makes the later reload visible: with 10 rows a page the first serial
    // number is 2 * 10 + 1 = 21, and it must be 1 after processing.
    page.slotGoToPage(3, 10);
    QVERIFY(PlatformHarness::waitFor([&] { return page.table()->rowCount() > 0 && page.pendingTaskCount() == 0; }));
    QCOMPARE(page.table()->getItemText(0, 0).toInt(), 21);
    // Read before processing, because the reload replaces the kept records.
    const int alarmId = page.keptRecords().first().alarm.get_id();
    // The polling below clicks Confirm again on each try and then compares the journal with this
    // count. It ends on exactly one new request, so a second one would not match.
    const int before = m_platform->journalOf("OstrelSetAlarmMessageRequestMessage").size();
    page.slotOperatorButtonClicked(OperatorEdit, QStringLiteral("0"));
    QVERIFY(page.rowDialog());
    QTRY_VERIFY(page.rowDialog()->isVisible());
    // The dialog takes its alarm shortly after it shows.
    QTRY_VERIFY_WITH_TIMEOUT((page.rowDialog()->on_pushButtonConfirm_clicked(),
                                 m_platform->journalOf("OstrelSetAlarmMessageRequestMessage").size() == before + 1),
        20000);
    QVERIFY(page.tipsAsked().contains(QStringLiteral("TK_ProcessAlarmFinised")));
    QVERIFY(PlatformHarness::waitFor([&] { return page.table()->rowCount() > 0 && page.pendingTaskCount() == 0; }));
    QCOMPARE(page.table()->getItemText(0, 0).toInt(), 1);
    // The alarm left the untreated ones.
    for (const TargetCompareAlarmRecord &record : page.keptRecords())
        QVERIFY(record.alarm.get_id() != alarmId);
}

void TestPlateAlarms::emptyAnswer()
{
    LicensePlateAlmRetrieval page;
    page.show();
    AlarmSearchCondition future = lastThreeDays();
    future.timeRange = "2099-01-01 00:00:00~2099-01-02 00:00:00";
    page.startSearch(future);
    // The toast is awaited first, since the table of a new page has no rows even before the answer
    // arrives.
    QTRY_COMPARE(toastText(), QStringLiteral("TK_NoRecords"));
    QCOMPARE(page.table()->rowCount(), 0);
}

void TestPlateAlarms::fillsOnRecordsNotRecordCount()
{
    // Two records under a count of five.
    const QString record = QStringLiteral("{\"serverUid\":\"YXA-0002\",\"alarm\":{\"id\":%1,\"alarm_type_code\":6},"
                                          "\"snapInfo\":{\"picturePath\":\"plate/seed/DEV00014_001_%1_plate.jpg\","
                                          "\"plateNumber\":\"XY9999\"}}");
    // Both counts say five while the list holds two. In the record text arg() replaces both %1
    // markers, so id 1 goes with picture DEV00014_001_1_plate.jpg and id 3 with its own.
    const QString answer = QStringLiteral("{\"recordCount\":5,\"paging\":{\"page_num\":1,\"page_size\":20,"
                                          "\"page_count\":1,\"total_count\":5},\"alarmRecords\":[%1,%2]}")
                               .arg(record.arg(1), record.arg(3));
    QVERIFY(m_platform->control({ "answer", "--class", "OstrelGetTargetCompareAlarmRequestMessage", "--with", answer }));
    LicensePlateAlmRetrieval page;
    page.startSearch(lastThreeDays());
    // A page that waited for as many records as the count says would not get to these two rows.
    QVERIFY(waitForRows(page, 2));
    for (const TargetCompareAlarmRecord &kept : page.keptRecords())
        QVERIFY(kept.snapInfo.picturePath != LicensePlateAlmRetrieval::kNoDataPicture);
    // The platform is shared, so a fixed answer left in place would also reach the searches of
    // later tests.
    QVERIFY(m_platform->control({ "answer", "--class", "OstrelGetTargetCompareAlarmRequestMessage", "--clear" }));
}

void TestPlateAlarms::columnsSortByKind()
{
    const QList<ZqTableColumn> columns = LicensePlateAlmRetrieval::columns();
    QCOMPARE(columns.at(2).sortType, int(SortDateTime));
    QCOMPARE(columns.at(5).sortType, int(SortText));
    LicensePlateAlmRetrieval page;
    page.startSearch(lastThreeDays());
    QVERIFY(waitForRows(page, 50));
    QTableWidget *table = page.table()->tableWidget();
    table->sortItems(2, Qt::AscendingOrder);
    // Neighbouring cells are compared as text, and equal values are allowed.
    for (int row = 1; row < 50; ++row)
        QVERIFY(page.table()->getItemText(row - 1, 2) <= page.table()->getItemText(row, 2));
    table->sortItems(5, Qt::AscendingOrder);
    for (int row = 1; row < 50; ++row)
        QVERIFY(page.table()->getItemText(row - 1, 5) <= page.table()->getItemText(row, 5));
}

// With the seeded plate strategies DEV00014_001 raises an alarm for a
// blocked plate and for one in no library, none for AB1001.
void TestPlateAlarms::plateStrategiesRaiseAlarms()
{
    const auto alarmsOf = [this](const QString &plate) {
        const int before = m_platform->journalOf("OstrelGetTargetCompareAlarmRequestMessage").size();
        Q_UNUSED(before);
        QVERIFY(m_platform->control({ "plate", "--channel", "DEV00014_001", "--plate", plate, "--user", "admin" }));
    };
    OstrelGetTargetCompareAlarmRequestMessage request
        = LicensePlateAlmRetrieval::requestOf(lastThreeDays(), 1, 1, 100);
    // Reads the platform's total, not the number of records returned, so the page size of 100 does
    // not cap it. A failed query gives -1, which fails the comparisons below.
    const auto total = [&request] {
        OstrelGetTargetCompareAlarmResponseMessage response;
        return KPTClientAIManager::getInstance()->getTargetCompareAlarm(request, response)
            ? response.paging.total_count
            : -1;
    };
    // The checks are relative to this number, as earlier tests share the platform. From 60, AB1001
    // leaves 60, XY9999 makes 61 and QQ1234 makes 62.
    const int start = total();
    QVERIFY(start >= 60);
    alarmsOf(QStringLiteral("AB1001"));
    QCOMPARE(total(), start);
    alarmsOf(QStringLiteral("XY9999"));
    QCOMPARE(total(), start + 1);
    alarmsOf(QStringLiteral("QQ1234"));
    QCOMPARE(total(), start + 2);
    // By library: the blocked one.
    request.library_id = 3;
    // Only XY9999 belongs to the blocked library, so QQ1234, raised last, must not come first
    // here.
    OstrelGetTargetCompareAlarmResponseMessage blocked;
    QVERIFY(KPTClientAIManager::getInstance()->getTargetCompareAlarm(request, blocked));
    QVERIFY(!blocked.alarmRecords.empty());
    QCOMPARE(blocked.alarmRecords.front().snapInfo.plateNumber, std::string("XY9999"));
}

CORVANE_TEST_MAIN(TestPlateAlarms)
#include "tst_platealarms.moc"
