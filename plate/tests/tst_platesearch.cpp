// The plate snapshot search against the demo platform: the request a search
// sends, the rows of a page, paging, stopping, the big picture with its
// plate frame, the time range and the export with its mended failures.

#include "AddLicensePlateInfo.h"
#include "AiSearchWidget.h"
#include "CarBigImageWidget.h"
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "DevProgressDialog.h"
#include "ExcelHelper.h"
#include "FaceFileChooser.h"
#include "KPTClientAIManager.h"
#include "KptClient.h"
#include "PlatformHarness.h"
#include "SearchTimeWindow.h"
#include "ToastSeen.h"
#include "ZqPageToolView.h"
#include "ZqTableView.h"
#include "ZqTreeView.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The page with its tips kept for the test.
class RecordingPage : public AiSearchWidget
{
public:
    RecordingPage()
    {
        setStartDelayForTest(10);
        resize(1400, 800);
        show();
        // The tree now, and not again by the after-show hook (which would
        // drop the ticks).
        setFirstShowFlag(false);
        doAfterWidgetShow();
    }
    // Keeps each tip as "kind:text", so that a test can match the kind and the wording with one
    // string, such as "2:TK_NoDeviceSelected". The base method still runs, so the page treats the
    // tip as it would without the recording.
    void setTips(const QString &text, ZqMessageBoxFlowDownWidget::MessageType kind) override
    {
        tips << QStringLiteral("%1:%2").arg(int(kind)).arg(text);
        AiSearchWidget::setTips(text, kind);
    }
    // Ticks the camera of a channel uid and nothing else.
    bool tick(const QString &channelUid)
    {
        // A uid the client does not know gives the id -1, so the search below is expected to find
        // no node and tick() to return false.
        const OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(channelUid.toStdString());
        const int channelId = channel ? channel->get_id() : -1;
        QVector<Node> nodes;
        treeView()->getAllItemData(nodes);
        bool isFound = false;
        for (Node &node : nodes) {
            // The assignment also unticks each node that is not the wanted camera, which leaves
            // one camera for the search. Nodes of type 0 are passed over even if their id happens
            // to equal the channel's id.
            node.checked = node.type != 0 && node.id == channelId;
            isFound = isFound || node.checked;
        }
        treeView()->updateItemCheckState(nodes);
        return isFound;
    }
    bool search()
    {
        // The finishing tip of an earlier search would satisfy the wait below before the new
        // search had begun, so the kept tips go first. The wait then needs both the tip and an
        // idle page, and gives up after a minute with the tips and the open task count in the log.
        tips.clear();
        findButton()->click();
        const bool isEnded = PlatformHarness::waitFor(
            [this] { return tips.contains(QStringLiteral("1:TK_SearchFinished")) && !isSearching(); }, 60000);
        if (!isEnded)
            qWarning() << "search did not end:" << tips << isSearching() << pendingTaskCount();
        return isEnded;
    }
    QStringList tips;
};

// The operator's Cancel at the last moment of an export's downloads: clicked
// as soon as a progress dialog over the page shows its whole range, before
// the writer's first progress replaces that dialog.
class CancelAtTheEnd : public QObject
{
public:
    // The object filters the events of the page it is given, and Qt drops the filter when the
    // object is destroyed. It must exist before the export starts, since it learns of the progress
    // dialog only from the event of the dialog joining the page.
    explicit CancelAtTheEnd(QWidget *page) { page->installEventFilter(this); }
    bool isClicked() const { return m_isClicked; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // ChildAdded can arrive while the child is still being constructed, when a cast to its
        // real class fails. ChildPolished comes later, so the cast to DevProgressDialog works and
        // the dialog's own children can be found.
        if (event->type() != QEvent::ChildPolished)
            return false;
        auto *dialog = qobject_cast<DevProgressDialog *>(static_cast<QChildEvent *>(event)->child());
        QProgressBar *bar = dialog ? dialog->findChild<QProgressBar *>() : nullptr;
        if (!bar)
            return false;
        connect(bar, &QProgressBar::valueChanged, this, [this, dialog, bar](int value) {
            auto *cancel = dialog->findChild<QPushButton *>(QStringLiteral("pushButtonCancel"));
            // Values below the maximum are passed over: with a maximum of 144, a value of 143 does
            // nothing and 144 clicks. A dialog without a visible Cancel button is left alone, so
            // isClicked() stays false and the test can tell that no click took place.
            if (m_isClicked || value < bar->maximum() || !cancel || !cancel->isVisible())
                return;
            // Set before the click, because the click is handled inside this call and may move the
            // bar again. A second report of the maximum then returns above and does not click
            // twice.
            m_isClicked = true;
            QTest::mouseClick(cancel, Qt::LeftButton);
        });
        // False lets the page handle the event as well; the filter only watches.
        return false;
    }

private:
    bool m_isClicked = false;
};

// Removes the local copies of the stored plate pictures, so that a following search has to
// transfer them again. Tests that slow, stall or fail those transfers call it first. The result is
// not looked at, and a folder that does not exist counts as removed.
void forgetPictures()
{
    QDir(KPTClientAIManager::getLocalPicPath(QStringLiteral("plate/stored"))).removeRecursively();
}

} // namespace

// All tests here share one platform, started once, so its journal grows from test to test. They
// therefore read the last request or compare with a count taken beforehand, and never expect a
// fixed total. QtTest runs the slots in the order of their declaration; addPlateToResidents stands
// last, and the plate it stores stays in the library from then on.
class TestPlateSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void nothingTickedSendsNothing();
    void ticksStayThroughShowsAndLanguages();
    void searchListsThePage();
    void failedDownloadsLeaveNoGap();
    void pagingRequests();
    void timeRangeKeepsAMonth();
    void timeRangeFollowsTheClock();
    void bigPictureWithPlateFrame();
    void stopDropsTheSearch();
    void exportWritesTheWholeResult();
    void refusedExportPageKeepsTheFile();
    void exportRunningDryWritesWhatCame();
    void stoppedExportWritesWhatCame();
    void failedSaveIsNoSuccess();
    void addPlateToResidents();

private:
    QJsonObject lastSnapQuery() const;
    int snapQueries() const;
    std::unique_ptr<PlatformHarness> m_platform;
    // Holds the workbooks the export tests write, each under its own file name. The folder is
    // removed together with the test object.
    QTemporaryDir m_dir;
};

void TestPlateSearch::initTestCase()
{
    initCorvaneResources();
    m_platform = std::make_unique<PlatformHarness>();
    // A failure in initTestCase makes QtTest skip the test functions, so none of them runs without
    // a login. The plate libraries are loaded after it, before a page is made.
    QVERIFY(m_platform->login());
    KPTClientAIManager::getInstance()->initLicensePlateGroup();
}

void TestPlateSearch::cleanupTestCase()
{
    // A failing QVERIFY returns from its test before the line that takes the chooser out, so the
    // hook could still be set here. The platform is ended explicitly after that.
    FaceFileChooser::setChooser(nullptr);
    m_platform.reset();
}

void TestPlateSearch::init()
{
    // Several tests wait for a certain toast text. An equal toast left by the test before would
    // end such a wait too early.
    forgetToasts();
}

void TestPlateSearch::cleanup()
{
    // The slow, stall and failure rules for transfers live on the shared platform and some are set
    // for a thousand uses. QtTest calls this after a failed test too, so the next one begins with
    // transfers that work.
    QVERIFY(m_platform->control({ "transfer", "--clear" }));
}

// Gives the fields of the newest snapshot request in the journal. With no request yet it gives an
// empty object, so a comparison in the test fails in the normal way; last() must not be called on
// an empty array.
QJsonObject TestPlateSearch::lastSnapQuery() const
{
    const QJsonArray sent = m_platform->journalOf("OstrelGetSnapInfoRequestMessage");
    return sent.isEmpty() ? QJsonObject() : sent.last().toObject().value("fields").toObject();
}

int TestPlateSearch::snapQueries() const
{
    return m_platform->journalOf("OstrelGetSnapInfoRequestMessage").size();
}

void TestPlateSearch::nothingTickedSendsNothing()
{
    RecordingPage page;
    // The count before the click is the yardstick, since earlier tests may have sent searches. An
    // equal count afterwards shows that the page refused before it sent a request, and the button
    // still offers a search.
    const int before = snapQueries();
    page.findButton()->click();
    QTRY_VERIFY(page.tips.contains("2:TK_NoDeviceSelected"));
    QCOMPARE(snapQueries(), before);
    QVERIFY(!page.isSearching());
    QCOMPARE(page.findButton()->text(), QString("TK_Search"));
}

// The tree is built again at each show; the cameras the operator ticked
// stay ticked, through a language switch too.
void TestPlateSearch::ticksStayThroughShowsAndLanguages()
{
    RecordingPage page;
    QVERIFY(page.tick("DEV00014_001"));
    // Collects the keys of the ticked nodes in tree order and leaves out those of type 0, so the
    // comparisons are about cameras. The lists are compared as a whole: a lost tick, an extra one
    // or a changed order fails.
    const auto ticked = [&page] {
        QVector<Node> nodes;
        page.treeView()->getCheckedItemData(nodes, true);
        QStringList keys;
        for (const Node &node : qAsConst(nodes)) {
            if (node.type != 0)
                keys << node.key;
        }
        return keys;
    };
    const QStringList before = ticked();
    // Two empty lists would also be equal, so the later comparisons only mean something if a
    // camera is ticked here.
    QVERIFY(!before.isEmpty());
    page.hide();
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTRY_VERIFY(!page.isAfterShowPending());
    QCOMPARE(ticked(), before);
    // sendEvent returns after the page has handled the change, so the ticks can be read without
    // waiting. The show afterwards builds the tree once more, this time with the texts already
    // switched.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&page, &change);
    QCOMPARE(ticked(), before);
    page.hide();
    page.show();
    QTRY_VERIFY(!page.isAfterShowPending());
    QCOMPARE(ticked(), before);
}

void TestPlateSearch::searchListsThePage()
{
    forgetPictures();
    RecordingPage page;
    QVERIFY(page.tick("DEV00014_001"));
    QVERIFY(page.search());
    // The journal shows what the platform really received. The two times must equal the edits as
    // they stand after the search, to the second, and the first page is asked for with 50 records.
    const QJsonObject sent = lastSnapQuery();
    QCOMPARE(sent.value("image_types").toArray(), QJsonArray { 3 });
    QCOMPARE(sent.value("channel_uids").toArray(), QJsonArray { "DEV00014_001" });
    QCOMPARE(sent.value("image_name").toString(), QString());
    QCOMPARE(sent.value("begin_time").toString(), page.startEdit()->dateTime().toString("yyyy-MM-dd HH:mm:ss"));
    QCOMPARE(sent.value("end_time").toString(), page.endEdit()->dateTime().toString("yyyy-MM-dd HH:mm:ss"));
    QCOMPARE(sent.value("page_num").toInt(), 1);
    QCOMPARE(sent.value("page_size").toInt(), 50);
    // The seeded plate picture that is no picture is missing; the rest are
    // numbered without gaps.
    QTableWidget *table = page.table()->tableWidget();
    QCOMPARE(table->rowCount(), 49);
    QCOMPARE(page.shownResults().size(), 49);
    table->sortItems(0);
    for (int row = 0; row < table->rowCount(); ++row) {
        // Comparing the two conditions checks both directions: a plate outside the libraries shows
        // "---" in column 6, and a plate in a library shows something else there.
        const QString library = table->item(row, 5)->text();
        QVERIFY(!library.isEmpty());
        QCOMPARE(table->item(row, 6)->text() == "---", library == "TK_NoEnterLib");
    }
    // 49 different numbers with the smallest 1 and the largest 49 can only be 1 to 49, with no gap
    // and no repetition. The check does not depend on how the table sorts its number column.
    QSet<int> numbers;
    for (int row = 0; row < table->rowCount(); ++row)
        numbers.insert(table->item(row, 0)->text().toInt());
    QCOMPARE(numbers.size(), 49);
    QCOMPARE(*std::min_element(numbers.begin(), numbers.end()), 1);
    QCOMPARE(*std::max_element(numbers.begin(), numbers.end()), 49);
    QVERIFY(page.exportButton()->isEnabled());
    // The time column sorts by date and time, the library column by text.
    for (int column : { 2, 5 }) {
        // Neighbouring cells are compared as text. For the time column this agrees with the order
        // in time only while the shown form has a fixed width and begins with the year.
        table->sortItems(column, Qt::AscendingOrder);
        for (int row = 1; row < table->rowCount(); ++row)
            QVERIFY2(table->item(row - 1, column)->text() <= table->item(row, column)->text(),
                qPrintable(table->item(row, column)->text()));
    }

    // A plate text travels as typed and matches as a part of the plate.
    page.plateEdit()->setText("5678");
    QVERIFY(page.search());
    QCOMPARE(lastSnapQuery().value("image_name").toString(), QString("5678"));
    // The loop below would pass without a single record, so there must be a match first. Its check
    // looks for the typed text anywhere in the plate, not for an equal plate.
    QVERIFY(page.shownResults().size() > 0);
    for (const OstrelSnapRetrieval &record : page.shownResults())
        QVERIFY(QString::fromStdString(record.vehicle.plate_number).contains("5678"));

    // An empty answer ends at once with an empty table.
    page.plateEdit()->setText("NO-SUCH-PLATE");
    QVERIFY(page.search());
    QCOMPARE(page.table()->tableWidget()->rowCount(), 0);
}

void TestPlateSearch::failedDownloadsLeaveNoGap()
{
    forgetPictures();
    // Every download of the seeded snapshots fails (the alarm hits' plate
    // pictures lie elsewhere): only those rows are shown, numbered without
    // gaps, while the bar keeps the platform's total.
    QVERIFY(m_platform->control({ "transfer", "--fail-open", "-5001", "--path", "plate/stored/*", "--times", "1000" }));
    RecordingPage page;
    QVERIFY(page.tick("DEV00014_001"));
    QVERIFY(page.search());
    QTableWidget *table = page.table()->tableWidget();
    // A full page has 50 records. Fewer than 10 rows may be left, which shows that the records
    // with failed downloads were left out and not listed without a picture.
    QVERIFY(table->rowCount() < 50 - 40);
    table->sortItems(0);
    for (int row = 0; row < table->rowCount(); ++row)
        QCOMPARE(table->item(row, 0)->text().toInt(), row + 1);
    for (const OstrelSnapRetrieval &record : page.shownResults())
        QVERIFY(!QString::fromStdString(record.texts.at(1)).contains("plate/stored/"));
    // The total comes from the platform's answer and not from the rows. It stays at 144 or more
    // although fewer than ten rows are shown, so the operator can still page through the result.
    QVERIFY(KPTClientAIManager::getInstance()->m_objPageInfo.totalCount >= 144);
}

void TestPlateSearch::pagingRequests()
{
    RecordingPage page;
    QVERIFY(page.tick("DEV00014_001"));
    QVERIFY(page.search());
    page.tips.clear();
    page.slot_GoToPage(2, 50);
    // The wait looks only at isSearching(), so slot_GoToPage must have set it by the time it
    // returns. Otherwise the wait would end at once and the checks would read the previous page.
    QVERIFY(PlatformHarness::waitFor([&] { return !page.isSearching(); }, 60000));
    QCOMPARE(lastSnapQuery().value("page_num").toInt(), 2);
    // Numbering goes on across pages: page 2 with 50 records begins after number 50, so its first
    // row must show 51 or more.
    QCOMPARE(page.table()->tableWidget()->item(0, 0)->text().toInt() > 50, true);
    // A page number of 0 goes out as page 1, and the request then carries a page size of 1
    // although 50 was passed.
    page.slot_GoToPage(0, 50);
    QVERIFY(PlatformHarness::waitFor([&] { return !page.isSearching(); }, 60000));
    QCOMPARE(lastSnapQuery().value("page_num").toInt(), 1);
    QCOMPARE(lastSnapQuery().value("page_size").toInt(), 1);
}

void TestPlateSearch::timeRangeKeepsAMonth()
{
    RecordingPage page;
    const QDateTime end = page.endEdit()->dateTime();
    // Forty days are longer than any month, so setting this start must pull the end along. With an
    // end of 10 June the start becomes 1 May and the end moves to 1 June.
    const QDateTime start = end.addDays(-40);
    page.startEdit()->setDateTime(start);
    QCOMPARE(page.endEdit()->dateTime(), start.addMonths(1));
}

// Until the operator picks a range, a search covers the last day up to the
// moment it starts, however long the tab has been open; a picked range
// stays, and Reset follows the clock again.
void TestPlateSearch::timeRangeFollowsTheClock()
{
    RecordingPage page;
    QVERIFY(page.tick("DEV00014_001"));
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    // Three hours ahead of the system clock, so a page that read the system time, or kept the
    // times from its opening, would send other values than those expected.
    QDateTime now = QDateTime::currentDateTime().addSecs(3 * 3600);
    // The clock reads this variable through a reference. Raising it further down moves the page's
    // time without setting a new clock.
    page.timeWindow()->setClock([&now] { return now; });
    QVERIFY(page.search());
    QCOMPARE(lastSnapQuery().value("end_time").toString(), now.toString(format));
    QCOMPARE(lastSnapQuery().value("begin_time").toString(), now.addDays(-1).toString(format));

    // The picked end lies two hours before the page's clock. The clock then goes on by ten
    // minutes, and the query must still carry the picked end.
    const QDateTime picked = now.addSecs(-7200);
    page.endEdit()->setDateTime(picked);
    now = now.addSecs(600);
    QVERIFY(page.search());
    QCOMPARE(lastSnapQuery().value("end_time").toString(), picked.toString(format));

    page.on_pushButtonReset_clicked();
    // The camera is ticked again so that the search has one whatever Reset did to the tree. The
    // clock has moved by 600 seconds twice by the next query, so its end must be 20 minutes after
    // the first search's end.
    QVERIFY(page.tick("DEV00014_001"));
    now = now.addSecs(600);
    QVERIFY(page.search());
    QCOMPARE(lastSnapQuery().value("end_time").toString(), now.toString(format));
}

void TestPlateSearch::bigPictureWithPlateFrame()
{
    RecordingPage page;
    QVERIFY(page.tick("DEV00014_001"));
    QVERIFY(page.search());
    int good = -1;
    int missing = -1;
    // One pass finds a record with a stored big picture and one whose picture is missing,
    // recognised by "_broken" in its third text. Both must be on the page, or the two halves of
    // the test have nothing to open.
    for (int i = 0; i < page.shownResults().size(); ++i) {
        const QString big = QString::fromStdString(page.shownResults().at(i).texts.at(2));
        (big.contains("_broken") ? missing : good) = i;
    }
    QVERIFY(good >= 0 && missing >= 0);
    // The button's key is the number shown in the row, which counts from 1, while shownResults()
    // counts from 0. Hence the added one, here and for the missing picture.
    page.slot_OperatorButtonClicked(OperatorReviewImages, QString::number(good + 1));
    QTRY_VERIFY_WITH_TIMEOUT(page.bigImageDialog() && page.bigImageDialog()->isVisible(), 30000);
    // The dialog may be read only after the wait above has seen it. The frame expected next starts
    // 3 further left and up, 405 to 402 and 410 to 407, and is 3 wider and higher. Its right edge
    // thus stays at 402 + 153 = 555, which is 405 + 150.
    CarBigImageWidget *dialog = page.bigImageDialog();
    // The seeded frame 405-410-150-40, grown by 3.
    QTRY_COMPARE(dialog->plateRect(), QRect(402, 407, 153, 43));
    // The request must name the picture by the platform's own relative path. A path of the local
    // disk, with "/home" or a drive's colon in it, would mean nothing to the platform.
    const QString sent = m_platform->journalOf("OstrelGetDetailImageInfoRequestMessage")
                             .last().toObject().value("fields").toObject().value("image_url").toString();
    QVERIFY(sent.startsWith("plate/stored/"));
    QVERIFY(!sent.contains(QDir::separator() == '/' ? "/home" : ":"));
    const QString shown = dialog->bigPicturePath();
    // A big picture missing from the store: a warning, the dialog unchanged.
    page.slot_OperatorButtonClicked(OperatorReviewImages, QString::number(missing + 1));
    QTRY_VERIFY_WITH_TIMEOUT(page.tips.contains("2:TK_DownloadFailed"), 30000);
    QCOMPARE(dialog->bigPicturePath(), shown);
    QCOMPARE(dialog->plateRect(), QRect(402, 407, 153, 43));
    // A row no longer shown only logs.
    QTest::ignoreMessage(QtWarningMsg, "downloadMaxPic:: Error");
    page.slot_OperatorButtonClicked(OperatorReviewImages, "999");
    QCOMPARE(page.pendingTaskCount(), 0);
}

void TestPlateSearch::stopDropsTheSearch()
{
    forgetPictures();
    // Slowed transfers keep the downloads open long enough for the second click, and a thousand
    // uses cover more than one page of 50 records.
    QVERIFY(m_platform->control({ "transfer", "--slow", "2000", "--path", "plate/stored/*", "--times", "1000" }));
    RecordingPage page;
    QVERIFY(page.tick("DEV00014_001"));
    page.findButton()->click();
    // Waiting for open tasks as well makes sure that the stop meets running downloads. A stop
    // before the first of them would not test that their results are dropped.
    QTRY_VERIFY(page.isSearching() && page.pendingTaskCount() > 0);
    QCOMPARE(page.findButton()->text(), QString("TK_StopSearch"));
    QVERIFY(page.findButton()->isEnabled());
    QVERIFY(!page.exportButton()->isEnabled());
    page.findButton()->click();
    QTRY_VERIFY(page.tips.contains("2:TK_StopSearch"));
    QVERIFY(!page.isSearching());
    QCOMPARE(page.pendingTaskCount(), 0);
    // The slowed transfers end later; none of their records appears.
    QVERIFY(PlatformHarness::settleTransfers());
    // Checked after the transfers have ended and not right after the stop, since a record added by
    // a late download would show up only now.
    QCOMPARE(page.table()->tableWidget()->rowCount(), 0);
    QCOMPARE(page.shownResults().size(), 0);
}

void TestPlateSearch::exportWritesTheWholeResult()
{
    RecordingPage page;
    QVERIFY(page.tick("DEV00014_001"));
    QVERIFY(page.search());
    // Kept as the model for the export: each of its page requests must repeat these fields
    // although the form is changed below.
    const QJsonObject searched = lastSnapQuery();
    // The form changes after the search: the export keeps the search's own.
    page.plateEdit()->setText("CD");
    page.startEdit()->setDateTime(page.startEdit()->dateTime().addSecs(-7200));
    const QString path = m_dir.filePath("whole.xlsx");
    FaceFileChooser::setChooser(
        [path](FaceFileChooser::Mode, QWidget *, const QString &, const QString &proposed, const QString &) {
            // The proposed name is tested inside the hook. Only a name with the expected beginning
            // gets the path of the test's workbook, so a wrong proposal shows as a missing export.
            return QFileInfo(proposed).fileName().startsWith("LicensePlateInfoExport_") ? path : QString();
        });
    // Created before the click, so that an export that ends quickly is still counted.
    QSignalSpy ended(&page, &AiSearchWidget::exportEnded);
    const int before = snapQueries();
    // A Cancel that comes after the last picture stops nothing: the whole
    // result is written once, by one writer.
    CancelAtTheEnd lateCancel(&page);
    page.exportButton()->click();
    QVERIFY(page.isExporting());
    // A new search or another page would replace the result while it is being exported, so both
    // controls are locked. They must be free again after the end, which is checked at the close of
    // the test.
    QVERIFY(!page.findButton()->isEnabled());
    QVERIFY(!page.pageTool()->isEnabled());
    QVERIFY(ended.wait(120000));
    QCOMPARE(ended.first().first().toBool(), true);
    QVERIFY(lateCancel.isClicked());
    const QJsonArray sent = m_platform->journalOf("OstrelGetSnapInfoRequestMessage");
    const int total = KPTClientAIManager::getInstance()->m_objPageInfo.totalCount;
    QVERIFY(total >= 130);
    // The division rounds up to whole pages: 144 records give 193 / 50 = 3 requests. The page
    // already on the screen is asked for again, so it is not taken off the count.
    QCOMPARE(sent.size() - before, (total + 49) / 50);
    // Journal entries from the old count on belong to the export. They must ask for the pages 1,
    // 2, 3 and so on in this order, with the search's fields unchanged.
    for (int i = before; i < sent.size(); ++i) {
        const QJsonObject query = sent.at(i).toObject().value("fields").toObject();
        for (const char *field : { "begin_time", "end_time", "image_name", "channel_uids" })
            QCOMPARE(query.value(field), searched.value(field));
        QCOMPARE(query.value("page_num").toInt(), i - before + 1);
    }
    QVariantList header;
    const QList<QVariantList> rows = ExcelHelper::getInstance()->getExcelList(path, header);
    QCOMPARE(header.size(), 6);
    QCOMPARE(rows.size(), total);
    // The plate picture that is no picture: its row without a picture and
    // the warning with that count.
    QTRY_COMPARE(toastText(), QString("TK_ExportPicturesMissing 1"));
    QCOMPARE(toastKind(), 2);
    // One end for one export, although Cancel was clicked after the last picture. A second signal
    // would mean that the writing had been started twice.
    QCOMPARE(ended.size(), 1);
    QVERIFY(page.findButton()->isEnabled());
    QVERIFY(page.pageTool()->isEnabled());
    FaceFileChooser::setChooser(nullptr);
}

void TestPlateSearch::refusedExportPageKeepsTheFile()
{
    RecordingPage page;
    QVERIFY(page.tick("DEV00014_001"));
    QVERIFY(page.search());
    const QString path = m_dir.filePath("kept.xlsx");
    {
        // The inner block closes the file before the export starts, so the old bytes are on the
        // disk and no open handle stands in the way.
        QFile older(path);
        QVERIFY(older.open(QIODevice::WriteOnly) && older.write("older bytes") > 0);
    }
    FaceFileChooser::setChooser(
        [path](FaceFileChooser::Mode, QWidget *, const QString &, const QString &, const QString &) { return path; });
    QVERIFY(m_platform->control(
        { "answer", "--class", "OstrelGetSnapInfoRequestMessage", "--nth", "2", "--code", "-7011" }));
    page.exportButton()->click();
    // Only the beginning of the tip is compared, because more text may follow it. Kind 3 is
    // awaited here in place of exportEnded.
    QTRY_VERIFY_WITH_TIMEOUT(
        std::any_of(page.tips.begin(), page.tips.end(), [](const QString &tip) { return tip.startsWith("3:TK_GetFailed"); }),
        60000);
    QVERIFY(!page.isExporting());
    QVERIFY(page.findButton()->isEnabled());
    QFile older(path);
    QVERIFY(older.open(QIODevice::ReadOnly));
    // Equal bytes show that a refused page leaves the chosen file as it was, although the operator
    // had already picked it as the target.
    QCOMPARE(older.readAll(), QByteArray("older bytes"));
    FaceFileChooser::setChooser(nullptr);
}

void TestPlateSearch::exportRunningDryWritesWhatCame()
{
    RecordingPage page;
    QVERIFY(page.tick("DEV00014_001"));
    QVERIFY(page.search());
    // Read before the export, while it is still the total of the search. The closing message must
    // set the 50 written records against it, for example "50/144".
    const int total = KPTClientAIManager::getInstance()->m_objPageInfo.totalCount;
    const QString path = m_dir.filePath("dry.xlsx");
    FaceFileChooser::setChooser(
        [path](FaceFileChooser::Mode, QWidget *, const QString &, const QString &, const QString &) { return path; });
    // The export's second page comes back without records.
    QVERIFY(m_platform->control({ "answer", "--class", "OstrelGetSnapInfoRequestMessage", "--nth", "2", "--with",
        "{\"records\": [], \"record_count\": 0}" }));
    QSignalSpy ended(&page, &AiSearchWidget::exportEnded);
    page.exportButton()->click();
    QVERIFY(ended.wait(120000));
    QVariantList header;
    QCOMPARE(ExcelHelper::getInstance()->getExcelList(path, header).size(), 50);
    QTRY_COMPARE(toastText(), QString("TK_ExportIncomplete 50/%1").arg(total));
    QCOMPARE(toastKind(), 2);
    QVERIFY(!page.isExporting());
    QVERIFY(page.findButton()->isEnabled());
    FaceFileChooser::setChooser(nullptr);
}

// The operator stops an export whose pictures hang: the records that came
// (those the search had fetched already) are written and the closing message
// says how many of all.
void TestPlateSearch::stoppedExportWritesWhatCame()
{
    // A picture kept from an earlier export is taken from the disk without a
    // transfer, so the stall below would hold nothing: the pictures go.
    forgetPictures();
    RecordingPage page;
    QVERIFY(page.tick("DEV00014_001"));
    QVERIFY(page.search());
    const int total = KPTClientAIManager::getInstance()->m_objPageInfo.totalCount;
    const QString path = m_dir.filePath("stopped.xlsx");
    FaceFileChooser::setChooser(
        [path](FaceFileChooser::Mode, QWidget *, const QString &, const QString &, const QString &) { return path; });
    // The rule is set after the search, so the pictures of the first page are already on the disk
    // and the transfers still needed for later pages hang. That leaves the export open for the
    // Cancel.
    QVERIFY(m_platform->control({ "transfer", "--stall", "--path", "plate/stored/*", "--times", "0" }));
    QSignalSpy ended(&page, &AiSearchWidget::exportEnded);
    page.exportButton()->click();
    QVERIFY(page.isExporting());
    // The dialog is looked up right after the click, so the export has to create it before the
    // click returns. Its Cancel button must be visible, or the mouse click would test nothing.
    auto *dialog = page.findChild<DevProgressDialog *>();
    QVERIFY(dialog);
    auto *cancel = dialog->findChild<QPushButton *>("pushButtonCancel");
    QVERIFY(cancel && cancel->isVisible());
    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(ended.wait(120000));
    QCOMPARE(ended.first().first().toBool(), true);
    QVariantList header;
    // The number of rows is read back from the workbook and then expected in the toast, so the
    // message must agree with the file itself. It only has to be below the total.
    const int written = ExcelHelper::getInstance()->getExcelList(path, header).size();
    QVERIFY2(written < total, qPrintable(QString::number(written)));
    QTRY_COMPARE(toastText(), QString("TK_ExportIncomplete %1/%2").arg(written).arg(total));
    QVERIFY(!page.isExporting());
    QVERIFY(page.findButton()->isEnabled());
    FaceFileChooser::setChooser(nullptr);
}

void TestPlateSearch::failedSaveIsNoSuccess()
{
    RecordingPage page;
    QVERIFY(page.tick("DEV00014_001"));
    page.plateEdit()->setText("CD5678");
    QVERIFY(page.search());
    // Held by a pointer so that the folder can be deleted in the middle of the test, while the
    // export is still running.
    auto folder = std::make_unique<QTemporaryDir>();
    const QString path = folder->filePath("export.xlsx");
    FaceFileChooser::setChooser(
        [path](FaceFileChooser::Mode, QWidget *, const QString &, const QString &, const QString &) { return path; });
    QSignalSpy ended(&page, &AiSearchWidget::exportEnded);
    page.exportButton()->click();
    QVERIFY(page.isExporting());
    // The folder goes before the workbook is saved.
    folder.reset();
    QVERIFY(ended.wait(120000));
    // The end signal is sent for a failed save too, but with false. A page that reported only that
    // the writer had finished would send true here.
    QCOMPARE(ended.first().first().toBool(), false);
    QTRY_COMPARE(toastText(), QString("TK_ExportFailed"));
    QCOMPARE(toastKind(), 3);
    QVERIFY(!QFile::exists(path));
    FaceFileChooser::setChooser(nullptr);
}

void TestPlateSearch::addPlateToResidents()
{
    RecordingPage page;
    QVERIFY(page.tick("DEV00014_001"));
    QVERIFY(page.search());
    int row = -1;
    // Stops at the first record whose library text is empty, that is a plate in no library yet.
    // Such a record must exist, or there is nothing to add.
    for (int i = 0; i < page.shownResults().size() && row < 0; ++i) {
        if (page.shownResults().at(i).texts.at(5).empty())
            row = i;
    }
    QVERIFY(row >= 0);
    const QString plate = QString::fromStdString(page.shownResults().at(row).vehicle.plate_number);
    page.slot_OperatorButtonClicked(OperatorAddLicensePlateLib, QString::number(row + 1));
    AddLicensePlateInfo *dialog = nullptr;
    // The dialog is looked for among the visible top-level windows. It has to be open without
    // blocking, since the slot has already returned when the test looks for it.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<AddLicensePlateInfo *>(widget); found && found->isVisible())
            dialog = found;
    }
    QVERIFY(dialog);
    dialog->setCurrentLibId(2); // Residents
    dialog->findChild<QPushButton *>("savePushButton")->click();
    QTRY_COMPARE(toastText(), QString("TK_PlateAddedToLibrary"));
    // The next search shows the plate's library.
    page.plateEdit()->setText(plate);
    QVERIFY(page.search());
    QVERIFY(!page.shownResults().isEmpty());
    // The search matches parts of a plate, so each record found with this text must carry the
    // library and not only the one chosen above.
    for (const OstrelSnapRetrieval &record : page.shownResults())
        QCOMPARE(QString::fromStdString(record.texts.at(5)), QString("Residents"));
    QCOMPARE(page.table()->tableWidget()->item(0, 5)->text(), QString("Residents"));
}

// The test class with Q_OBJECT is declared in a source file, so its moc code has to be included
// after it in the same file. Without that the program does not link.
CORVANE_TEST_MAIN(TestPlateSearch)
#include "tst_platesearch.moc"
