/*
 * Drives the comparison alarm page against a demo platform and checks both sides: the requests the
 * platform journals, and the rows, toasts and dialogs the page shows. One logged-in harness in
 * m_platform serves the whole class, while the page tests build their own page and start it with
 * slotSearchFilter. Tests that read the table first let waitForRows see the load through. Transfer
 * rules belong to the shared platform, so init clears them before each test. Journal checks use
 * the last entry or a difference of counts, so requests from earlier tests do not disturb them.
 */
#include "AlarmSearchProcessDlg.h"
#include "AllAlramWidget.h"
#include "CompareAlarm.h"
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "KPTClientAIManager.h"
#include "OverTemperatureProcessDialog.h"
#include "PlatformHarness.h"
#include "RegisterFacePreview.h"
#include "ToastSeen.h"
#include "ZqPageToolView.h"
#include "ZqTableView.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include <memory>

// The comparison alarms of the alarm search against the demo platform.
class TestCompareAlarm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void pageBounds_data();
    void pageBounds();
    void rowsOfAlarms();
    void eventTurnsEveryTenRecords();
    void processing();
    void newSearchWhileDownloadsPending();
    void offeredInAlarmSearch();

private:
    static AlarmSearchCondition lastDay();
    QJsonObject lastQuery() const;
    // Page loads: the processing dialog asks by alarm id besides.
    int queries() const
    {
        // A page load carries -99999 as alarm_id, a request for one alarm carries its real id. A
        // missing alarm_id reads as 0 and is not counted either.
        int loads = 0;
        for (const QJsonValue &sent : m_platform->journalOf(kQuery))
            loads += sent["fields"]["alarm_id"].toInt() == -99999;
        return loads;
    }
    static void waitForRows(CompareAlarm &page, QSignalSpy &spy);

    static constexpr char kQuery[] = "OstrelGetCompareAlarmRequestMessage";
    std::unique_ptr<PlatformHarness> m_platform;
};

void TestCompareAlarm::initTestCase()
{
    initCorvaneResources();
    registerFacePreviewPages();
    qRegisterMetaType<AlarmSearchCondition>("AlarmSearchCondition");
    m_platform = std::make_unique<PlatformHarness>();
    // When this fails, Qt Test runs none of the tests, so they can take a logged-in platform for
    // granted.
    QVERIFY(m_platform->login());
}

void TestCompareAlarm::cleanupTestCase()
{
    m_platform.reset();
}

void TestCompareAlarm::init()
{
    // A test that fails halfway leaves its slow rule behind, which would hold up the pictures of
    // the next test.
    m_platform->control({ "transfer", "--clear" });
}

AlarmSearchCondition TestCompareAlarm::lastDay()
{
    const QDateTime now = QDateTime::currentDateTime();
    AlarmSearchCondition condition;
    // One string holds both times, joined by "~". Run at noon on the 14th, it reaches from noon on
    // the 12th to 13:00 on the 14th, so alarms raised during the run still fall inside.
    condition.timeRange = now.addDays(-2).toString("yyyy-MM-dd HH:mm:ss") + "~"
        + now.addSecs(3600).toString("yyyy-MM-dd HH:mm:ss");
    condition.state = -99999;
    condition.libraryId = 1;
    condition.alarmTypes = { 5 };
    return condition;
}

QJsonObject TestCompareAlarm::lastQuery() const
{
    const QJsonArray sent = m_platform->journalOf(kQuery);
    // With nothing journaled the empty object reads as 0 and "", so a caller's comparison with 1
    // fails cleanly instead of reaching into an empty array.
    return sent.isEmpty() ? QJsonObject() : sent.last()["fields"].toObject();
}

void TestCompareAlarm::waitForRows(CompareAlarm &page, QSignalSpy &spy)
{
    // The last signal decides, because a search first emits false and only later true. Rows count
    // as settled once no task is pending as well.
    QTRY_VERIFY_WITH_TIMEOUT(!spy.isEmpty() && spy.last().first().toBool() && page.pendingTaskCount() == 0, 20000);
}

void TestCompareAlarm::pageBounds_data()
{
    QTest::addColumn<QString>("range");
    QTest::addColumn<bool>("hasTimes");
    // Only a range that splits into exactly two times is used; one part or three parts send no
    // start time.
    QTest::newRow("one ~") << "2026-12-01 00:00:00~2026-12-02 00:00:00" << true;
    QTest::newRow("no ~") << "2026-12-01 00:00:00" << false;
    QTest::newRow("two ~") << "2026-12-01 00:00:00~2026-12-02~2026-12-03" << false;
}

void TestCompareAlarm::pageBounds()
{
    QFETCH(QString, range);
    QFETCH(bool, hasTimes);
    CompareAlarm page;
    AlarmSearchCondition condition = lastDay();
    condition.timeRange = range;
    page.slotSearchFilter(condition);
    // Both arguments lie below the lower bounds: page 0 must go out as 1 and size 5 as 10. The
    // journal is read without waiting, so the request has to be sent before the call returns.
    page.slotGoToPage(0, 5);
    const QJsonObject sent = lastQuery();
    QCOMPARE(sent["page_num"].toInt(), 1);
    QCOMPARE(sent["page_size"].toInt(), 10);
    QCOMPARE(sent["person_group_id"].toInt(), 1);
    QCOMPARE(sent["process_state"].toInt(), -99999);
    QCOMPARE(sent["start_time"].toString().isEmpty(), !hasTimes);
}

void TestCompareAlarm::rowsOfAlarms()
{
    CompareAlarm page;
    page.resize(1400, 900);
    page.show();
    QSignalSpy enabled(&page, &CompareAlarm::enableSearchBtn);
    page.slotSearchFilter(lastDay());
    // The search button is locked inside the call itself, before any event is processed.
    QVERIFY(!enabled.isEmpty());
    QCOMPARE(enabled.first().first().toBool(), false);
    waitForRows(page, enabled);
    QTableWidget *table = page.table()->tableWidget();
    QVERIFY(table->rowCount() > 0);
    QTRY_COMPARE(toastText(), QStringLiteral("TK_SearchFinised"));
    bool isProcessedSeen = false;
    bool isOpenSeen = false;
    for (int row = 0; row < table->rowCount(); ++row) {
        // Numbered and ordered as the platform lists them, newest first,
        // whichever picture came first.
        QCOMPARE(page.table()->getItemText(row, 0).toInt(), row + 1);
        if (row > 0)
            QVERIFY2(page.table()->getItemText(row - 1, 4) >= page.table()->getItemText(row, 4),
                qPrintable(page.table()->getItemText(row, 4)));
        const QString info = page.table()->getItemText(row, 3);
        // The separator is line feed then carriage return, so splitting at "\r\n" would not give
        // four parts. The last part is a percentage such as 93% or 93.5%.
        const QStringList lines = info.split("\n\r");
        QCOMPARE(lines.size(), 4);
        QVERIFY2(QRegularExpression("^\\d+(\\.\\d+)?%$").match(lines[3]).hasMatch(), qPrintable(lines[3]));
        QVERIFY(!lines[1].isEmpty());
        // Column 6 tells the two kinds apart: filled, column 7 must be filled too; empty, columns
        // 7 and 8 must both be empty.
        const bool isProcessed = !page.table()->getItemText(row, 6).isEmpty();
        if (isProcessed) {
            isProcessedSeen = true;
            QVERIFY(!page.table()->getItemText(row, 7).isEmpty());
        } else {
            isOpenSeen = true;
            QCOMPARE(page.table()->getItemText(row, 7), QString());
            QCOMPARE(page.table()->getItemText(row, 8), QString());
        }
    }
    // Without both kinds in the list, one branch above would pass without having checked anything.
    QVERIFY(isProcessedSeen);
    QVERIFY(isOpenSeen);
}

void TestCompareAlarm::eventTurnsEveryTenRecords()
{
    CompareAlarm page;
    QSignalSpy enabled(&page, &CompareAlarm::enableSearchBtn);
    page.slotSearchFilter(lastDay());
    waitForRows(page, enabled);
    const int before = page.eventTurns();
    // Eleven is one full ten and one more, which must raise the counter by 2 before the call
    // returns. The difference is taken because the first load may have moved the counter already.
    page.slotGoToPage(1, 11);
    QCOMPARE(page.eventTurns() - before, 2);
    waitForRows(page, enabled);
}

void TestCompareAlarm::processing()
{
    CompareAlarm page;
    page.show();
    QSignalSpy enabled(&page, &CompareAlarm::enableSearchBtn);
    page.slotSearchFilter(lastDay());
    waitForRows(page, enabled);
    // With no row ticked, the page answers with a toast only.
    page.processSelectedAlarms();
    QTRY_COMPARE(toastText(), QStringLiteral("TK_SeleteAlarmToProcess"));
    QTableWidget *table = page.table()->tableWidget();
    table->item(0, 0)->setCheckState(Qt::Checked);
    const QStringList keys = page.table()->getCheckedRowKeys();
    QCOMPARE(keys.size(), 1);
    QVERIFY(keys.first().toInt() > 0);
    // The ticked ones go to the batch dialog.
    page.processSelectedAlarms();
    QTRY_VERIFY(page.batchDialog()->isVisible());
    page.batchDialog()->hide();
    table->item(0, 0)->setCheckState(Qt::Unchecked);
    // The row's button opens the processing dialog with the alarm.
    page.slotOperatorButtonClicked(OperatorEdit, keys.first());
    QTRY_VERIFY(page.singleDialog()->isVisible());
    page.singleDialog()->hide();
    // Processing reloads the shown page.
    const int before = queries();
    // Emitted by hand in place of real processing. The reload is sent during the emit, so the
    // count can be compared at once.
    emit page.singleDialog()->signalAlarmFinished();
    QCOMPARE(queries(), before + 1);
    waitForRows(page, enabled);
}

void TestCompareAlarm::newSearchWhileDownloadsPending()
{
    // Pictures fetched before are not fetched again: start without them.
    const QString snapshots = QFileInfo(KPTClientAIManager::getUniqueLocalPicPath("compare/x.jpg", false)).absolutePath();
    // Checked before the recursive removal: a path that resolves elsewhere ends the test here and
    // no other folder is deleted.
    QVERIFY(snapshots.endsWith("compare"));
    QDir(snapshots).removeRecursively();
    QVERIFY(m_platform->control({ "transfer", "--slow", "3000", "--path", "compare/*", "--times", "1000" }));
    CompareAlarm page;
    // Must expire well before the slowed pictures arrive, or the search would come back only after
    // they are done.
    page.setGuardInterval(300);
    QSignalSpy enabled(&page, &CompareAlarm::enableSearchBtn);
    page.slotSearchFilter(lastDay());
    QVERIFY(page.pendingTaskCount() > 0);
    // The shortened guard gives the search back while pictures still come.
    QTRY_VERIFY_WITH_TIMEOUT(enabled.size() >= 2 && enabled.last().first().toBool(), 5000);
    // Asks for another page while the first page's tasks are still open; the slow rule is lifted
    // afterwards so that the wait below can finish.
    page.slotGoToPage(2, 10);
    QVERIFY(m_platform->control({ "transfer", "--clear" }));
    waitForRows(page, enabled);
    QVERIFY(PlatformHarness::settleTransfers()); // late events of the first page's tasks
    const QJsonObject sent = lastQuery();
    QCOMPARE(sent["page_num"].toInt(), 2);
    QVERIFY(page.table()->rowCount() <= 10);
    // Late results of the first page's tasks must leave no -99999 behind, neither as a row number
    // nor as a row key.
    for (int row = 0; row < page.table()->rowCount(); ++row)
        QVERIFY(page.table()->getItemText(row, 0) != QLatin1String("-99999"));
    QCOMPARE(page.table()->findRowByKey(QStringLiteral("-99999")), -1);
}

void TestCompareAlarm::offeredInAlarmSearch()
{
    AllAlramWidget frame;
    frame.show();
    QTRY_VERIFY_WITH_TIMEOUT(frame.offeredKinds().contains(AllAlramWidget::CompareKind), 5000);
}

CORVANE_TEST_MAIN(TestCompareAlarm)
#include "tst_comparealarm.moc"
