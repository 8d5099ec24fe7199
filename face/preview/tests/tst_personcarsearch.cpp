/*
 * Drives the person and vehicle search page with Qt Test: some cases read the request built from
 * its controls, some run whole searches against the demo platform, and some hand it ready-made
 * records or transfer events. One logged-in harness serves the whole run, so transfer modes,
 * downloaded pictures and neighbour registrations outlive the case that made them. Cases that
 * stall or slow transfers therefore clear that mode, and those that count downloads empty the
 * picture folder first. Searches progress through the event loop, so the cases poll for an outcome
 * before comparing details.
 */
#include "AISearch.h"
#include "AlarmPages.h"
#include "CorvaneTestMain.h"
#include "FileTransStateChangedEvent.h"
#include "FormAlarmVideoWidget.h"
#include "KptClient.h"
#include "NeighbourRegistry.h"
#include "Node.h"
#include "PictureBrowser.h"
#include "ZqPageToolView.h"
#include "ZqTreeView.h"
#include "AppTranslationHelper.h"
#include "CorvaneResources.h"
#include "KPTClientAIManager.h"
#include "KPTClientFileTranser.h"
#include "PersonCarSearchWidget.h"
#include "Piclab.h"
#include "PlatformHarness.h"
#include "SearchTimeWindow.h"
#include "RegisterFacePreview.h"
#include "SnapAttributeCodes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QDateTimeEdit>
#include <QDir>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

// The page with its toasts kept for the test.
class RecordingPage : public PersonCarSearchWidget
{
public:
    // The second figure is the time limit of a search. 60000 ms is longer than the longest wait in
    // these cases, 30000 ms, so a limit is hit only where a case lowers it, as timeout() does with
    // 300.
    RecordingPage()
    {
        setTimingForTest(10, 60000);
        resize(1400, 800);
    }
    // Stores each toast as its kind number and text, such as "1:TK_SearchFinished", so one string
    // comparison checks both. The base call keeps the page's own behaviour.
    void setTips(const QString &text, ZqMessageBoxFlowDownWidget::MessageType kind) override
    {
        tips << QStringLiteral("%1:%2").arg(int(kind)).arg(text);
        PersonCarSearchWidget::setTips(text, kind);
    }
    // Shows the page, runs its after-show step, then presses search. A failed QVERIFY returns only
    // from this helper, so the calling case carries on and fails at its own waits.
    void start()
    {
        show();
        QVERIFY(QTest::qWaitForWindowExposed(this));
        doAfterWidgetShow();
        on_pushButtonsearch_clicked();
    }
    QStringList tips;
};

// Every key shown as "X:" and the key, to see what a language change re-texts.
class MarkingTranslator : public QTranslator
{
public:
    // Ignores the context, so a key is marked whichever class asks for it: "TK_Search" becomes
    // "X:TK_Search".
    QString translate(const char *, const char *source, const char *, int) const override
    {
        return QStringLiteral("X:") + QLatin1String(source);
    }
    // QTranslator counts as empty while no file is loaded, and Qt sends no language change event
    // for an empty translator. This one has no file, so it must say otherwise.
    bool isEmpty() const override { return false; }
};

// Downloads start afresh: the picture folder is the cache of earlier tests.
void forgetDownloadedPictures()
{
    // Cases that wait for 50 pending downloads depend on this, because a thumbnail already on disk
    // need not be fetched again.
    QDir(KPTClientAIManager::getLocalPicPath(QStringLiteral("attr"))).removeRecursively();
}

// The remote paths of the downloads the platform opened.
QStringList openedDownloads(PlatformHarness &platform)
{
    // Paths keep the order of the journal, so a caller can note the size and later use mid() to
    // get just the downloads opened since.
    QStringList paths;
    for (const QJsonValue &entry : platform.journalOf(QStringLiteral("KPT_downloadFileOpen")))
        paths.append(entry.toObject().value(QStringLiteral("fields")).toObject().value(QStringLiteral("path")).toString());
    return paths;
}

} // namespace

// The person and vehicle search: the codes its controls send, the request of
// a page, and searches against the demo platform.
class TestPersonCarSearch : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these slots in the order declared, with initTestCase() first and
    // cleanupTestCase() last. A slot ending in _data supplies the rows for the slot of the same
    // name and is not run as a case.
    void initTestCase();
    void cleanupTestCase();
    void colourCodes();
    void vehicleRequest();
    void pedestrianRequest_data();
    void pedestrianRequest();
    void pageRequests_data();
    void pageRequests();
    void searchShowsCardsAndDetails();
    void refusedQuery();
    void noRecordFinishes();
    void stopCancelsDownloads();
    void timeout();
    void pageChangeDropsThePreviousPage();
    void fullPictureDoesNotEndTheSearch();
    void pedestrianCardsAndBrowser();
    void sameThumbnailOneCard();
    void severalServersWarn();
    void languageChange();
    void frameTabs();
    void frameWithPlateTab();
    void timeRange_data();
    void timeRange();
    void timeRangeFollowsTheClock();

private:
    // Held by pointer so that it is built in initTestCase(), after the registrations, and released
    // in cleanupTestCase() instead of with the test object.
    std::unique_ptr<PlatformHarness> m_platform;
};

// Resources, pages and window kinds are registered before the harness logs in. If the login check
// fails here, Qt Test skips the cases that follow.
void TestPersonCarSearch::initTestCase()
{
    initCorvaneResources();
    registerFacePreviewPages();
    registerAlarmWindowKinds();
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
}

void TestPersonCarSearch::cleanupTestCase()
{
    m_platform.reset();
}

void TestPersonCarSearch::colourCodes()
{
    // Position is the button number less one: button 1 sends code 2 and button 4 sends code 5. The
    // twelve values are 0 to 11, each used once.
    const QList<int> codes { 2, 6, 3, 5, 8, 9, 1, 4, 10, 0, 7, 11 };
    PersonCarSearchWidget page;
    page.allColourBox()->setChecked(false);
    for (int number = 1; number <= 12; ++number) {
        QVERIFY(page.colourButton(number));
        QCOMPARE(SnapAttributeCodes::kColourButtons[number - 1].code, codes.at(number - 1));
        // Pictures are numbered by button, not by code, so code 2 has to lead to color_1.png.
        QCOMPARE(SnapAttributeCodes::getColorPicPath(codes.at(number - 1)),
            QStringLiteral(":/images/default/ai/color_%1.png").arg(number));
    }
    // 12 is the first number past the colour codes and -99999 is the value for "any". Neither has
    // a picture, and the answer is an empty path.
    QVERIFY(SnapAttributeCodes::getColorPicPath(12).isEmpty());
    QVERIFY(SnapAttributeCodes::getColorPicPath(-99999).isEmpty());
    QVERIFY(AppTranslationHelper::getColorText(12).isEmpty());
    QVERIFY(AppTranslationHelper::getCarBrandText(65).isEmpty());
    // Keys are compared letter for letter, because a translation is found by its exact key.
    QCOMPARE(AppTranslationHelper::getCarBrandText(16), QString("DB.Target.Car.Brand.SUZAUKI"));
    QCOMPARE(AppTranslationHelper::getCarBrandText(38), QString("DB.Target.Car.Brand.GEERY"));
    // Entry 0 stands for all brands, which leaves 64 brands; that is why code 65 above has no
    // text.
    QCOMPARE(page.brandBox()->count(), 65);
}

void TestPersonCarSearch::vehicleRequest()
{
    PersonCarSearchWidget page;
    // An untouched page asks for vehicles, image type 4, with -99999 wherever the operator has not
    // narrowed the search. The plate is left empty instead.
    OstrelGetSnapInfoRequestMessage request = page.buildRequest(1, 50);
    QCOMPARE(request.image_types, std::vector<int> { 4 });
    QCOMPARE(request.vehicle.colors, std::vector<int> { -99999 });
    QCOMPARE(request.vehicle.direction, -99999);
    QCOMPARE(request.vehicle.orientation, -99999);
    QVERIFY(request.vehicle.plate_number.empty());
    // Some colours, in button order; a typed plate as UTF-8.
    page.allColourBox()->setChecked(false);
    // Button 4 is checked before button 1 on purpose. The request must still list button 1 first,
    // giving { 2, 5 } and not { 5, 2 }.
    page.colourButton(4)->setChecked(true);
    page.colourButton(1)->setChecked(true);
    page.plateEdit()->setText(QStringLiteral("京A1"));
    // The brand is typed in lower case and must still be matched to its entry, whose code is 24.
    page.brandBox()->setEditText(QStringLiteral("db.target.car.brand.bmw"));
    request = page.buildRequest(1, 50);
    QCOMPARE(request.vehicle.colors, (std::vector<int> { 2, 5 }));
    QCOMPARE(QString::fromStdString(request.vehicle.plate_number), QStringLiteral("京A1"));
    QCOMPARE(request.vehicle.brand, 24);
    // No colour checked asks for any.
    page.colourButton(4)->setChecked(false);
    page.colourButton(1)->setChecked(false);
    // An empty colour list is never sent: with both buttons off the request falls back to the
    // single value -99999, though the "all" box was not checked again.
    QCOMPARE(page.buildRequest(1, 50).vehicle.colors, std::vector<int> { -99999 });
}

void TestPersonCarSearch::pedestrianRequest_data()
{
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<QVector<int>>("sent");
    // Ticking all three boxes restricts nothing, so it must send the same as ticking none. The
    // boxes 1, 2 and 3 stand for the codes 2, 3 and 1.
    QTest::newRow("all three") << QList<int> { 1, 2, 3 } << QVector<int> { -99999 };
    QTest::newRow("none") << QList<int> {} << QVector<int> { -99999 };
    QTest::newRow("bicycle") << QList<int> { 1 } << QVector<int> { 2 };
    // Codes follow the order of the boxes and are not sorted, hence 3 before 1.
    QTest::newRow("motorcycle and none") << QList<int> { 2, 3 } << QVector<int> { 3, 1 };
}

void TestPersonCarSearch::pedestrianRequest()
{
    QFETCH(QList<int>, ticked);
    QFETCH(QVector<int>, sent);
    PersonCarSearchWidget page;
    page.personRadio()->click();
    // Sets every box either way, so a row does not depend on how the page first ticks them.
    for (int box = 1; box <= 3; ++box)
        page.nonMotorBox(box)->setChecked(ticked.contains(box));
    page.sexBox()->setCurrentIndex(2);
    const OstrelGetSnapInfoRequestMessage request = page.buildRequest(1, 50);
    // Pedestrians are image type 2, where the vehicle request has 4. The age group is untouched
    // and stays at the "any" value.
    QCOMPARE(request.image_types, std::vector<int> { 2 });
    QCOMPARE(request.person.gender, 2);
    QCOMPARE(request.person.age_group, -99999);
    QCOMPARE(QVector<int>(request.person.non_motor.begin(), request.person.non_motor.end()), sent);
}

void TestPersonCarSearch::pageRequests_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("askedPage");
    QTest::addColumn<int>("askedSize");
    // Page 0 falls back to page 1 and to the default size of 50, even though 100 was passed with
    // it.
    QTest::newRow("(0, n)") << 0 << 100 << 1 << 50;
    // A valid page is kept while the size 5 is replaced by 50; the last row shows that 100 is
    // accepted as it is.
    QTest::newRow("(3, 5)") << 3 << 5 << 3 << 50;
    QTest::newRow("(2, 100)") << 2 << 100 << 2 << 100;
}

void TestPersonCarSearch::pageRequests()
{
    QFETCH(int, page);
    QFETCH(int, size);
    QFETCH(int, askedPage);
    QFETCH(int, askedSize);
    PersonCarSearchWidget widget;
    // The widget is never shown here. The figures are read straight after the call, so the slot
    // has to record them before it returns.
    widget.slot_GoToPage(page, size);
    QCOMPARE(widget.lastRequestedPage(), askedPage);
    QCOMPARE(widget.lastRequestedSize(), askedSize);
}

void TestPersonCarSearch::searchShowsCardsAndDetails()
{
    RecordingPage page;
    page.start();
    // Waiting for a first card shows that the search got under way, so the next wait cannot be met
    // by a page that has not begun.
    QTRY_VERIFY_WITH_TIMEOUT(page.cardCount() > 0, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!page.isSearching(), 30000);
    QCOMPARE(page.cardCount(), 50);
    QVERIFY(page.tips.contains("1:TK_SearchFinished"));
    QCOMPARE(page.searchButton()->text(), QString("TK_Search"));
    Piclab *card = page.cards().first();
    QCOMPARE(card->size(), QSize(130, 160));
    // Switching to pedestrians afterwards does not change how the record is
    // shown.
    page.personRadio()->click();
    // Copied by value, so the checks below compare against the record as it was before the click.
    const OstrelSnapRetrieval record = *page.recordOf(card);
    // The spy has to be connected before the click, or the play request would be missed.
    QSignalSpy plays(page.videoWidget(), &FormAlarmVideoWidget::playWndVideo);
    // Raises the card's click signal by name, without mouse events. The id then changes in its own
    // time, hence the wait below.
    QMetaObject::invokeMethod(card, "singalClieck");
    QTRY_COMPARE_WITH_TIMEOUT(page.curRecordId(), record.id, 20000);
    QVERIFY(page.carInfoWidget()->isVisibleTo(&page));
    QVERIFY(!page.personInfoWidget()->isVisibleTo(&page));
    QCOMPARE(page.detailLabel("carLincenseInfoLabel")->text(), QString::fromStdString(record.vehicle.plate_number));
    QCOMPARE(page.detailLabel("pictimeinfoLabel")->text(), QString::fromStdString(record.texts.at(6)));
    QVERIFY(!page.detailLabel("carColorInfoLabel")->text().isEmpty());
    QVERIFY(!page.rawPicPath().isEmpty());
    // The clip: the camera's recording from 15 s before to 15 s after.
    QCOMPARE(plays.size(), 1);
    // Text 6 of a record is the time of the snap. For a snap at 10:00:00 the clip has to run from
    // 09:59:45 to 10:00:15.
    const QDateTime time = QDateTime::fromString(QString::fromStdString(record.texts.at(6)), "yyyy-MM-dd HH:mm:ss");
    QCOMPARE(plays.first().at(2).toInt(), 16);
    QCOMPARE(plays.first().at(4).toString(), time.addSecs(-15).toString("yyyy-MM-dd HH:mm:ss"));
    QCOMPARE(plays.first().at(5).toString(), time.addSecs(15).toString("yyyy-MM-dd HH:mm:ss"));
    // The card click counted nothing toward the finished search.
    QCOMPARE(page.tips.count("1:TK_SearchFinished"), 1);
}

void TestPersonCarSearch::noRecordFinishes()
{
    RecordingPage page;
    page.plateEdit()->setText(QStringLiteral("NO SUCH PLATE"));
    page.start();
    // The requested page is part of the condition because "not searching" is also true of a page
    // that has not asked yet.
    QTRY_VERIFY_WITH_TIMEOUT(page.lastRequestedPage() == 1 && !page.isSearching(), 20000);
    QCOMPARE(page.cardCount(), 0);
    // The whole list is compared, so a warning or a second finish toast would fail the case as
    // well.
    QCOMPARE(page.tips, QStringList { "1:TK_SearchFinished" });
}

void TestPersonCarSearch::refusedQuery()
{
    RecordingPage page;
    page.start();
    QTRY_VERIFY_WITH_TIMEOUT(!page.isSearching() && page.cardCount() == 50, 30000);
    // The page count and current page are read from the bar's own combo box, to be compared again
    // after the refused query.
    auto *pages = page.pageTool()->findChild<QComboBox *>("comboBoxCurPage");
    QVERIFY(pages);
    const int pageCount = pages->count();
    const QString current = pages->currentText();
    // Another query of the manager leaves other figures there.
    OstrelGetSnapInfoRequestMessage other = page.buildRequest(3, 100);
    // Limits the query to one channel, so that its page count differs from the one shown.
    other.setChannelUIDList({ "DEV00015_001" });
    OstrelGeSnapInfoResponseMessage answer;
    QVERIFY(KPTClientAIManager::getInstance()->searchSnapFace(
        KPTClientAIManager::getInstance()->getYXAServerHandle(QStringLiteral("YXA-0002")), other, answer));
    // Without a different count, the final comparison could not tell the bar's own figures from
    // those of the other query.
    QVERIFY(answer.paging.page_count != pageCount);
    page.tips.clear();
    // Makes the platform refuse one snap query with code -7011. It has to come after the query
    // above, which is of the same class and would have used up the refusal.
    QVERIFY(m_platform->control(
        { "answer", "--class", "OstrelGetSnapInfoRequestMessage", "--code", "-7011", "--times", "1" }));
    page.slot_GoToPage(2, 50);
    // The old cards go even though the new page could not be fetched. No wait is needed, as the
    // slot has the answer before it returns.
    QCOMPARE(page.cardCount(), 0);
    QCOMPARE(page.tips.size(), 1);
    // "3:TK_GetFailed" has 14 characters, so a size above 16 means that the toast adds some detail
    // after the key.
    QVERIFY2(page.tips.first().startsWith("3:TK_GetFailed") && page.tips.first().size() > 16,
        qPrintable(page.tips.first()));
    QVERIFY(!page.tips.contains("1:TK_SearchFinished"));
    // The bar keeps its own figures.
    QCOMPARE(pages->count(), pageCount);
    QCOMPARE(pages->currentText(), current);
}

void TestPersonCarSearch::stopCancelsDownloads()
{
    forgetDownloadedPictures();
    // The stall lasts until it is cleared, which keeps all 50 thumbnails pending while the stop is
    // tested.
    QVERIFY(m_platform->control({ "transfer", "--stall", "--times", "0" }));
    RecordingPage page;
    page.start();
    QTRY_VERIFY_WITH_TIMEOUT(page.pendingDownloads().size() == 50, 20000);
    QVERIFY(page.isSearching());
    // The same slot starts and stops: called during a search, it cancels it.
    page.on_pushButtonsearch_clicked();
    QTRY_VERIFY_WITH_TIMEOUT(!page.isSearching(), 20000);
    QVERIFY(page.tips.contains("2:TK_StopSearch"));
    QCOMPARE(page.searchButton()->text(), QString("TK_Search"));
    QVERIFY(page.pendingDownloads().isEmpty());
    QVERIFY(m_platform->control({ "transfer", "--clear" }));
    // Cancelled tasks open nothing later. The waiting ones are gone at once,
    // the running ones end their transfers.
    KPTClientFileTranser *service = KPTClientFileTranser::getInstance();
    QCOMPARE(service->queuedTaskCount(), 0);
    QVERIFY(PlatformHarness::settleTransfers());
    // Counted only after the running transfers have settled, so their openings fall before this
    // mark and not after it.
    const int opened = openedDownloads(*m_platform).size();
    // A task queued now is the next to open: no cancelled one before it.
    const QString marker = QStringLiteral("marker/after-the-stop.jpg");
    QTemporaryDir local;
    TransTaskInfo task;
    // Each file is a pair of local path and remote path, in that order. The remote one is what the
    // journal shows.
    task.init(KPTClientAIManager::getInstance()->getYXAServerHandle(QStringLiteral("YXA-0002")),
        { { local.filePath(QStringLiteral("marker.jpg")), marker } }, 0, nullptr, nullptr);
    // The comparison below allows the marker to be opened just once, so the number of tries is
    // kept down.
    task.retryTimes = 1;
    service->addTransTask(task);
    QTRY_VERIFY_WITH_TIMEOUT(openedDownloads(*m_platform).contains(marker), 20000);
    QVERIFY(PlatformHarness::settleTransfers());
    QCOMPARE(openedDownloads(*m_platform).mid(opened), QStringList { marker });
    QCOMPARE(page.cardCount(), 0);
}

void TestPersonCarSearch::timeout()
{
    forgetDownloadedPictures();
    QVERIFY(m_platform->control({ "transfer", "--stall", "--times", "0" }));
    RecordingPage page;
    // Replaces the 60000 ms of the constructor before the search starts. With transfers stalled no
    // thumbnail arrives, so the 300 ms limit is what ends the search.
    page.setTimingForTest(10, 300);
    page.start();
    QTRY_VERIFY_WITH_TIMEOUT(page.tips.contains("2:TK_Timeout"), 20000);
    QVERIFY(!page.isSearching());
    QVERIFY(!page.tips.contains("1:TK_SearchFinished"));
    QVERIFY(m_platform->control({ "transfer", "--clear" }));
}

// With slowed transfers, no card of page 1 appears on page 2.
void TestPersonCarSearch::pageChangeDropsThePreviousPage()
{
    forgetDownloadedPictures();
    QVERIFY(m_platform->control({ "transfer", "--slow", "20000", "--times", "0" }));
    RecordingPage page;
    page.start();
    QTRY_VERIFY_WITH_TIMEOUT(page.pendingDownloads().size() > 0, 20000);
    // Keeps the thumbnail addresses still under way for page 1 when page 2 is asked for. These are
    // the ones that could arrive late.
    QSet<QString> firstPage;
    for (const QString &address : page.pendingDownloads())
        firstPage.insert(address);
    page.slot_GoToPage(2, 50);
    QVERIFY(m_platform->control({ "transfer", "--clear" }));
    QTRY_VERIFY_WITH_TIMEOUT(page.cardCount() == 50, 30000);
    QVERIFY(PlatformHarness::settleTransfers());
    // Checked again once the transfers have settled: a late thumbnail of page 1 that still made a
    // card would push the count above 50.
    QCOMPARE(page.cardCount(), 50);
    for (Piclab *card : page.cards())
        QVERIFY(!firstPage.contains(QString::fromStdString(page.recordOf(card)->texts.at(1))));
}

// Only thumbnails count toward the search: a card opened while the last
// thumbnail is still on its way does not end it.
void TestPersonCarSearch::fullPictureDoesNotEndTheSearch()
{
    forgetDownloadedPictures();
    QVERIFY(m_platform->control({ "transfer", "--stall", "--times", "0" }));
    RecordingPage page;
    page.start();
    QTRY_VERIFY_WITH_TIMEOUT(page.pendingDownloads().size() == 50, 20000);
    // Plays the part of the transfer service: it writes the picture first, then reports the task
    // as done, because the page looks for the file when the event arrives. sendEvent() delivers at
    // once, so the results can be checked without waiting.
    const auto finish = [&page](int taskId, const QString &address) {
        const QString local = KPTClientAIManager::getLocalPicPath(address);
        QDir().mkpath(QFileInfo(local).absolutePath());
        QImage image(60, 80, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QVERIFY(image.save(local, "JPG"));
        FileTransStateChangedEvent done(0, taskId, 1, 1, 100, nullptr);
        QCoreApplication::sendEvent(&page, &done);
    };
    // A copy, because the page's own list shrinks as tasks finish and must not change under the
    // loop.
    const QMap<int, QString> thumbnails = page.pendingDownloads();
    // Stops one short of the end: 49 of the 50 thumbnails arrive and the last is held back.
    for (auto it = thumbnails.constBegin(); it != std::prev(thumbnails.constEnd()); ++it)
        finish(it.key(), it.value());
    QCOMPARE(page.cardCount(), 49);
    QVERIFY(page.isSearching());
    QMetaObject::invokeMethod(page.cards().first(), "singalClieck");
    // Two remain: the thumbnail held back and the full picture that the click has just asked for.
    QMap<int, QString> pending = page.pendingDownloads();
    QCOMPARE(pending.size(), 2);
    // QMap is sorted by key and the newest task has the highest id, so the last key is the full
    // picture. The next line confirms it by its name.
    const int fullTask = pending.lastKey();
    QVERIFY(pending.value(fullTask).endsWith("full.jpg"));
    finish(fullTask, pending.value(fullTask));
    QVERIFY(!page.rawPicPath().isEmpty());
    QVERIFY(page.isSearching());
    QVERIFY(!page.tips.contains("1:TK_SearchFinished"));
    // This is the fiftieth thumbnail, and only now may the search report its end.
    finish(thumbnails.lastKey(), thumbnails.last());
    QVERIFY(!page.isSearching());
    QVERIFY(page.tips.contains("1:TK_SearchFinished"));
    QVERIFY(m_platform->control({ "transfer", "--clear" }));
}

void TestPersonCarSearch::pedestrianCardsAndBrowser()
{
    RecordingPage page;
    page.personRadio()->click();
    // Box 1 stays ticked and sends code 2, which is what the records found must carry.
    page.nonMotorBox(2)->setChecked(false);
    page.nonMotorBox(3)->setChecked(false); // bicycles only
    page.start();
    QTRY_VERIFY_WITH_TIMEOUT(!page.isSearching() && page.cardCount() > 0, 30000);
    Piclab *card = page.cards().first();
    QCOMPARE(card->size(), QSize(130, 170));
    QCOMPARE(page.recordOf(card)->non_motor, std::vector<int> { 2 });
    QMetaObject::invokeMethod(card, "singalClieck");
    // The browser is compared with this path further down, so the full picture has to be there
    // before its button is clicked.
    QTRY_VERIFY_WITH_TIMEOUT(!page.rawPicPath().isEmpty(), 20000);
    QVERIFY(page.personInfoWidget()->isVisibleTo(&page));
    QCOMPARE(page.detailLabel("cyclingInfoLabel")->text(), QString("TK_Bicycle"));
    QCOMPARE(page.detailLabel("ageInfoLabel")->text(), QString::number(page.recordOf(card)->age));
    page.pictureBrowserButton()->click();
    QVERIFY(page.pictureBrowser());
    // Browse type 1: the face rectangle only, no face list.
    QVERIFY(page.pictureBrowser()->isVisible());
    QCOMPARE(page.pictureBrowser()->currentRect(), QRect(290, 30, 60, 70));
    QCOMPARE(page.pictureBrowser()->currentFace(), page.rawPicPath());
    QVERIFY(page.pictureBrowser()->faceButtons().isEmpty());
}

void TestPersonCarSearch::sameThumbnailOneCard()
{
    PersonCarSearchWidget page;
    const QString address = QStringLiteral("attr/sample/thumb.jpg");
    const QString local = KPTClientAIManager::getLocalPicPath(address);
    QDir().mkpath(QFileInfo(local).absolutePath());
    QImage image(60, 80, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    QVERIFY(image.save(local, "JPG"));
    OstrelSnapRetrieval record;
    record.id = 1;
    // Position 0 is the server, 1 the thumbnail address, 4 the channel and 6 the time of the snap.
    record.texts = { "YXA-0002", address.toStdString(), "", "", "DEV00015_001", "", "2026-12-01 10:00:00", "", "",
        "" };
    page.slot_AddWidget(&record);
    // A new id with the same thumbnail address must not add a card: the address decides, not the
    // id.
    record.id = 2;
    page.slot_AddWidget(&record);
    QCOMPARE(page.cardCount(), 1);
    // No picture was stored for this address, so the record gets no card and the count stays at 1.
    record.texts[1] = "attr/missing/thumb.jpg";
    page.slot_AddWidget(&record);
    QCOMPARE(page.cardCount(), 1);
}

// One query reaches one server; the start says so when the ticked cameras
// belong to two.
void TestPersonCarSearch::severalServersWarn()
{
    RecordingPage page;
    // The steps of start() are spelled out because the tree has to be changed between the
    // after-show step and the search.
    page.show();
    page.doAfterWidgetShow();
    KptClient *client = KptClient::getInstance();
    std::vector<OstrelDevice> devices;
    for (const OstrelDevice &device : client->getCurUserDevices()) {
        if (device.get_device_uid() == "DEV00013")
            devices.push_back(device);
    }
    // Makes sure that the demo platform lists this device exactly once; otherwise there would be
    // no second server to warn about.
    QCOMPARE(devices.size(), size_t(1));
    QVector<Node> nodes;
    client->organizeDevicesNodes(nodes, devices, client->getCurUserChannels(), 0);
    for (Node &node : nodes)
        node.checked = true;
    page.treeView()->appendItemData(nodes, true);
    page.on_pushButtonsearch_clicked();
    // The toast is a warning only: the query still goes out and the search runs to its end.
    QTRY_VERIFY_WITH_TIMEOUT(page.lastRequestedPage() == 1, 20000);
    QVERIFY(page.tips.contains("2:TK_OnlyOneServerSearched"));
    QTRY_VERIFY_WITH_TIMEOUT(!page.isSearching(), 30000);
}

void TestPersonCarSearch::languageChange()
{
    RecordingPage page;
    page.start();
    QTRY_VERIFY_WITH_TIMEOUT(!page.isSearching() && page.cardCount() > 0, 30000);
    QMetaObject::invokeMethod(page.cards().first(), "singalClieck");
    // -99999 means that no record is shown yet. The detail panel must be filled, or its label
    // would have no text to change.
    QTRY_VERIFY_WITH_TIMEOUT(page.curRecordId() != -99999, 20000);
    MarkingTranslator marking;
    QCoreApplication::installTranslator(&marking);
    // Called while the marking translator is installed. The translator is then taken out at once,
    // so later cases see plain keys again, while the texts set here keep their mark.
    page.initTranslation();
    QCoreApplication::removeTranslator(&marking);
    QCOMPARE(page.brandBox()->itemText(0), QString("X:TK_ALL"));
    QVERIFY(page.brandBox()->itemText(24).startsWith("X:DB.Target.Car.Brand.BMW"));
    QVERIFY(page.detailLabel("carTypeInfoLabel")->text().startsWith("X:DB.SnapDetail.MinorType."));
    QCOMPARE(page.searchButton()->text(), QString("X:TK_Search"));
    QVector<Node> nodes;
    page.treeView()->getAllItemData(nodes);
    // Changing the language must not empty the camera tree.
    QVERIFY(!nodes.isEmpty());
}
void TestPersonCarSearch::frameTabs()
{
    // The class keyword selects the type even if another name spelled the same, such as an
    // enumerator, would hide it.
    class AISearch frame;
    QTabWidget *tabs = frame.tabWidget();
    QVERIFY(tabs->count() >= 2);
    QCOMPARE(tabs->tabText(0), QString("TK_PersonFaceSearch"));
    QCOMPARE(tabs->tabText(1), QString("TK_PersonAndCarSearch"));
    QCOMPARE(tabs->widget(1)->objectName(), QString("personCarSearchTab"));
    // Leaves the face tab first, so that the return to tab 0 brought about by the "url" parameter
    // can be seen.
    tabs->setCurrentIndex(1);
    frame.processSpecialParam({ { QStringLiteral("url"), QString() } });
    QCOMPARE(tabs->currentIndex(), 0);
}

void TestPersonCarSearch::frameWithPlateTab()
{
    // Must come before the frame is built, since the third tab appears only with a registered
    // plate search. A plain widget is enough to fill it.
    NeighbourRegistry::registerNeighbour(QLatin1String(NeighbourRegistry::LicensePlateSearch),
        [](QWidget *parent, const QVariantList &) { return new QWidget(parent); });
    {
        class AISearch frame;
        QTabWidget *tabs = frame.tabWidget();
        QCOMPARE(tabs->count(), 3);
        QCOMPARE(tabs->tabText(1), QString("TK_PersonAndCarSearch"));
        QCOMPARE(tabs->tabText(2), QString("TK_CarSearch"));
        MarkingTranslator marking;
        QCoreApplication::installTranslator(&marking);
        frame.initTranslation();
        QCoreApplication::removeTranslator(&marking);
        QCOMPARE(tabs->tabText(1), QString("X:TK_PersonAndCarSearch"));
    }
    // The registry is shared by the process, so the entry is cleared once the frame is gone.
    NeighbourRegistry::registerNeighbour(QLatin1String(NeighbourRegistry::LicensePlateSearch), nullptr);
}

void TestPersonCarSearch::timeRange_data()
{
    QTest::addColumn<bool>("isStart");
    QTest::addColumn<int>("shiftDays");
    QTest::addColumn<int>("otherShiftMonths"); // the other edit, from the moved one; 0: unchanged
    // The shift counts from the other edit. A start 30 days before the end makes the range too
    // long and moves the end to a month after the start; 10 days is accepted and the end stays.
    QTest::newRow("start 30 days back") << true << -30 << 1;
    QTest::newRow("start 10 days back") << true << -10 << 0;
    QTest::newRow("start after the end") << true << 2 << 1;
    // Works the other way round: an end moved 3 days before the start pulls the start back to a
    // month before the new end.
    QTest::newRow("end before the start") << false << -3 << -1;
}

void TestPersonCarSearch::timeRange()
{
    QFETCH(bool, isStart);
    QFETCH(int, shiftDays);
    QFETCH(int, otherShiftMonths);
    PersonCarSearchWidget page;
    // A range well before now, so that no maximum clips the result.
    const QDateTime base = QDateTime::currentDateTime().addMonths(-3);
    // The end goes first: moving it before the current start drags the start along, so the start
    // is set afterwards. The comparison below makes sure the end then stayed put.
    page.endEdit()->setDateTime(base);
    page.startEdit()->setDateTime(base.addDays(-1));
    QCOMPARE(page.endEdit()->dateTime(), base);
    const QDateTime end = page.endEdit()->dateTime();
    const QDateTime start = page.startEdit()->dateTime();
    QDateTimeEdit *moved = isStart ? page.startEdit() : page.endEdit();
    QDateTimeEdit *other = isStart ? page.endEdit() : page.startEdit();
    const QDateTime otherBefore = other->dateTime();
    const QDateTime target = (isStart ? end : start).addDays(shiftDays);
    moved->setDateTime(target);
    if (otherShiftMonths == 0)
        QCOMPARE(other->dateTime(), otherBefore);
    else
        QCOMPARE(other->dateTime(), moved->dateTime().addMonths(otherShiftMonths));
    // The maxima are now plus one day, after a change and after a reset.
    QVERIFY(page.endEdit()->maximumDateTime() > QDateTime::currentDateTime().addSecs(23 * 3600));
    page.on_pushButtonReset_clicked();
    QVERIFY(page.endEdit()->maximumDateTime() > QDateTime::currentDateTime().addSecs(23 * 3600));
}

// Until the operator picks a range, a search covers the last day up to the
// moment it starts, however long the tab has been open; a picked range stays.
void TestPersonCarSearch::timeRangeFollowsTheClock()
{
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    const auto lastQuery = [this] {
        return m_platform->journalOf("OstrelGetSnapInfoRequestMessage").last().toObject().value("fields").toObject();
    };
    // Waits for the journal to grow past the earlier count. Without that, the finished state of
    // the previous search would satisfy the wait.
    const auto searched = [this](RecordingPage &page, int before) {
        return PlatformHarness::waitFor(
            [&] {
                return m_platform->journalOf("OstrelGetSnapInfoRequestMessage").size() > before
                    && !page.isSearching();
            },
            30000);
    };
    RecordingPage page;
    // Three hours ahead of the real time, so a matching end time proves that the page asked this
    // clock and not the system's.
    QDateTime now = QDateTime::currentDateTime().addSecs(3 * 3600);
    // The variable is captured by reference, so changing it later moves the page's clock as well.
    page.timeWindow()->setClock([&now] { return now; });
    int before = m_platform->journalOf("OstrelGetSnapInfoRequestMessage").size();
    page.start();
    QVERIFY(searched(page, before));
    QCOMPARE(lastQuery().value("end_time").toString(), now.toString(format));
    QCOMPARE(lastQuery().value("begin_time").toString(), now.addDays(-1).toString(format));

    // Two hours before the clock. With the clock then moved on by 600 s, a range that still
    // followed it would end 2 h 10 min after the picked time.
    const QDateTime picked = now.addSecs(-7200);
    page.endEdit()->setDateTime(picked);
    now = now.addSecs(600);
    before = m_platform->journalOf("OstrelGetSnapInfoRequestMessage").size();
    page.on_pushButtonsearch_clicked();
    QVERIFY(searched(page, before));
    QCOMPARE(lastQuery().value("end_time").toString(), picked.toString(format));
}

// The class with Q_OBJECT is defined in a source file, so its moc output has to be included below
// it.
CORVANE_TEST_MAIN(TestPersonCarSearch)
#include "tst_personcarsearch.moc"
