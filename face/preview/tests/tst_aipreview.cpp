/*
 * Drives the AI preview page against one demo platform that the tests share, either by calling its
 * slots with notifications built in memory or by having the platform push them, and checks the
 * cards, slides, downloads and spoken texts that result. Pushed comparisons arrive through the
 * event loop and need their pictures downloaded, so those tests wait on counts with time limits.
 * The platform's journal, the saved preview settings, the picture cache and the speech queue
 * outlive a single test, so the tests count from a noted start or first set the state they need.
 */
#include "AIPreview.h"
#include "AppConfigHelper.h"
#include "AppGlobalCache.h"
#include "CompareWidget.h"
#include "CompareWidgetItem.h"
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "KPTClientAIManager.h"
#include "KptClient.h"
#include "PictureCache.h"
#include "PictureFlow.h"
#include "Piclab.h"
#include "PlatformHarness.h"
#include "RegisterFacePreview.h"
#include "SnapWidget.h"
#include "SpeechHelper.h"
#include "TimerMarker.h"

#include <QDir>
#include <QDirIterator>
#include <QListWidget>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The AI live preview: which notifications give cards, no download while
// hidden, and what it speaks.
class TestAIPreview : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void filter_data();
    void filter();
    void hiddenPageDownloadsNothing();
    void speech();
    void refusedPathsDownloadNothing();
    void pushedComparisonsFillListAndCarousel();
    void shownSnapshotsStayInTheCache();
    void cardsShowWhole();
    void restoresSavedLayoutOnce();

private:
    static OstrelCompareNotifyInfo element(int deviceType, int targetType, int compareFlag, QList<int> personIds);
    std::unique_ptr<PlatformHarness> m_platform;
};

void TestAIPreview::initTestCase()
{
    initCorvaneResources();
    registerFacePreviewPages();
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
}

void TestAIPreview::cleanupTestCase()
{
    m_platform.reset();
}

// Builds a notification with a fixed camera and snapshot path; the three flags decide whether the
// page takes it, and each person id adds one match, so an empty list stands for a face without a
// match.
OstrelCompareNotifyInfo TestAIPreview::element(int deviceType, int targetType, int compareFlag, QList<int> personIds)
{
    OstrelCompareNotifyInfo info;
    info.snap.source.server_uid = "YXA-0001";
    info.snap.source.snap_url = "snap/DEV00013_001/1.jpg";
    info.snap.source.channel_uid = "DEV00013_001";
    info.snap.source.device_type = deviceType;
    info.snap.source.target_type = targetType;
    info.snap.source.compare_flag = compareFlag;
    for (int id : personIds) {
        OstrelCompareInfo match;
        match.person_id = id;
        info.compareInfoVec.push_back(match);
    }
    return info;
}

// Each of the first three rows breaks one condition only: device type 1, target type 2 or
// comparison flag 0 gives no card although strangers are shown and a match is there. The rest pass
// those conditions and differ in matches and stranger setting, so { 1, 2, 3 } gives three cards.
void TestAIPreview::filter_data()
{
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<int>("targetType");
    QTest::addColumn<int>("compareFlag");
    QTest::addColumn<QList<int>>("persons");
    QTest::addColumn<bool>("isStrangerShown");
    QTest::addColumn<int>("cards");
    QTest::newRow("non-comparing device") << 1 << 0 << 1 << QList<int> { 2 } << true << 0;
    QTest::newRow("target type 2") << 15 << 2 << 1 << QList<int> { 2 } << true << 0;
    QTest::newRow("comparison flag 0") << 15 << 0 << 0 << QList<int> { 2 } << true << 0;
    QTest::newRow("no matches, strangers on") << 15 << 0 << 1 << QList<int> {} << true << 1;
    QTest::newRow("no matches, strangers off") << 15 << 0 << 1 << QList<int> {} << false << 0;
    QTest::newRow("stranger match, strangers off") << 18 << 0 << 1 << QList<int> { -99999 } << false << 0;
    QTest::newRow("three matches") << 16 << 0 << 1 << QList<int> { 1, 2, 3 } << false << 3;
}

void TestAIPreview::filter()
{
    QFETCH(int, deviceType);
    QFETCH(int, targetType);
    QFETCH(int, compareFlag);
    QFETCH(QList<int>, persons);
    QFETCH(bool, isStrangerShown);
    QFETCH(int, cards);
    class AIPreview page;
    AIPreviewFullScreenParam param;
    param.stranger = isStrangerShown;
    page.slotPreviewParmChanged(param);
    const QVector<CompareCardInfo> made
        = page.processCompareNotify(element(deviceType, targetType, compareFlag, persons));
    QCOMPARE(made.size(), cards);
    // With no match in the notification the card still gets one, carrying the id -99999 that
    // stands for a stranger.
    if (cards == 1 && persons.isEmpty())
        QCOMPARE(made.first().match.person_id, -99999);
}

void TestAIPreview::hiddenPageDownloadsNothing()
{
    const int opened = m_platform->journalOf("KPT_downloadFileOpen").size();
    class AIPreview page;
    // Device type 15, target type 0 and flag 1 pass the filter, so what stops the download here is
    // that the page was never shown.
    page.slotCompareNotifyReceived(OstrelCompareNotifyMessageList { element(15, 0, 1, { 2 }) });
    QCOMPARE(page.pendingDownloads(), 0);
    // Gives a transfer that did start the time to reach the journal; without it the count below
    // could match too early.
    QVERIFY(PlatformHarness::settleTransfers());
    QCOMPARE(m_platform->journalOf("KPT_downloadFileOpen").size(), opened);
}

void TestAIPreview::speech()
{
    class AIPreview page;
    SpeechHelper *speech = SpeechHelper::getInstance();
    speech->stopSpeech();
    page.slot_FaceRecognitionSuccess("Li", "37.8", true);
    page.slot_FaceRecognitionSuccess(QString(), "38.0", true);
    // The one text is "Li" + "TK_OverTemperature1" + "37.8" + "TK_Degrees"; the second call, with
    // an empty name, queues nothing.
    QCOMPARE(speech->queuedTexts(), QStringList { "LiTK_OverTemperature137.8TK_Degrees" });
    AIPreviewFullScreenParam silent;
    silent.speech = false;
    // Switching speech off also empties what is queued, and recognitions after it add nothing.
    page.slotPreviewParmChanged(silent);
    QVERIFY(speech->queuedTexts().isEmpty());
    page.slot_FaceRecognitionSuccess("Li", QString(), false);
    QVERIFY(speech->queuedTexts().isEmpty());
}

// A platform path that would leave the picture folder starts no download
// and shows no card.
void TestAIPreview::refusedPathsDownloadNothing()
{
    class AIPreview page;
    page.show();
    // A hidden page would download nothing anyway, so the page has to be visible for this test to
    // say something about the path.
    QVERIFY(QTest::qWaitForWindowExposed(&page) || page.isVisible());
    const int opened = m_platform->journalOf("KPT_downloadFileOpen").size();
    OstrelCompareNotifyInfo info = element(15, 0, 1, { -99999 });
    info.snap.source.snap_url = "../x.jpg";
    page.slotCompareNotifyReceived(OstrelCompareNotifyMessageList { info });
    QCOMPARE(page.pendingDownloads(), 0);
    QVERIFY(PlatformHarness::settleTransfers());
    QCOMPARE(m_platform->journalOf("KPT_downloadFileOpen").size(), opened);
    QVERIFY(!QFileInfo::exists(QDir(KPTClientAIManager::getLocalPicDir()).absoluteFilePath("../x.jpg")));
    QCOMPARE(page.compareWidget()->listWidget()->count(), 0);
}

void TestAIPreview::pushedComparisonsFillListAndCarousel()
{
    AIPreviewFullScreenParam param;
    param.cardSize = 2;
    AppConfigHelper::getInstance()->setAIPreviewFullScreenParam(param);
    class AIPreview page;
    // Shortened so that the carousel empties within the 10 s the last check allows.
    page.setTimerIntervalsForTest(1500, 20);
    page.resize(1200, 800);
    page.show();
    QTRY_VERIFY_WITH_TIMEOUT(page.carousel() != nullptr, 5000);
    QVERIFY(m_platform->control({ "compare", "--channel", "DEV00013_001", "--person", "2", "--user", "admin" }));
    QTRY_COMPARE_WITH_TIMEOUT(page.compareWidget()->listWidget()->count(), 1, 20000);
    QCOMPARE(page.carousel()->slideCount(), 1);
    QCOMPARE(page.carousel()->slideImage(0).size(), QSize(472, 603));
    QTRY_COMPARE_WITH_TIMEOUT(page.pendingDownloads(), 0, 5000);

    QVERIFY(m_platform->control(
        { "compare", "--channel", "DEV00013_001", "--stranger", "--count", "5", "--interval", "50", "--user", "admin" }));
    // One card from before and five strangers make 6 in the list, while the carousel stays at 5
    // and so has dropped one.
    QTRY_COMPARE_WITH_TIMEOUT(page.compareWidget()->listWidget()->count(), 6, 20000);
    QCOMPARE(page.carousel()->slideCount(), 5);
    // A seventh card, over the threshold: still 5 slides, the newest first.
    QVERIFY(m_platform->control(
        { "overtemp", "--channel", "DEV00013_001", "--temperature", "38.4", "--person", "1", "--user", "admin" }));
    QTRY_COMPARE_WITH_TIMEOUT(page.compareWidget()->listWidget()->count(), 7, 20000);
    QCOMPARE(page.carousel()->slideCount(), 5);
    QVERIFY(page.carousel()->slideImage(0).text("bordeImage").endsWith("card_alarm_border.png"));
    QVERIFY(page.carousel()->slideImage(1).text("bordeImage").endsWith("/card_border.png"));
    QCOMPARE(page.snapWidget()->listWidget()->count(), 1);
    // Emptied once no card came for the (shortened) clear delay.
    QTRY_COMPARE_WITH_TIMEOUT(page.carousel()->slideCount(), 0, 10000);
}

// The picture cache held at one byte: every snapshot the list no longer
// shows leaves the folder, and none of the 30 cards it shows loses its
// picture.
void TestAIPreview::shownSnapshotsStayInTheCache()
{
    PictureCache *cache = PictureCache::instance();
    const PictureCache::Limits limits = cache->limits();
    // Puts the shared cache's limits back on every way out, a failed check's early return
    // included.
    const auto restore = qScopeGuard([&] { cache->setLimits(limits); });
    cache->setLimits({ 1, limits.maxAgeMs });
    cache->trim();
    AIPreviewFullScreenParam param;
    param.displayMode = 1;
    AppConfigHelper::getInstance()->setAIPreviewFullScreenParam(param);
    class AIPreview page;
    page.resize(1200, 800);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // The page takes pushes from its after-show step on: one started now
    // has run when a timer of that delay, started now too, ends.
    QVERIFY(TimerMarker::passInterval(BaseWidget::kAfterShowDelayMs));
    QListWidget *list = page.compareWidget()->listWidget();
    // A card comes as a new row, or, once the list is full, as its oldest
    // row moved to the top.
    int arrived = 0;
    connect(list->model(), &QAbstractItemModel::rowsInserted,
        [&arrived](const QModelIndex &, int first, int last) { arrived += last - first + 1; });
    connect(list->model(), &QAbstractItemModel::rowsMoved,
        [&arrived](const QModelIndex &, int first, int last) { arrived += last - first + 1; });
    // With 40 pushes and room for 30, the first 30 come as inserted rows and the last 10 as moved
    // ones; the list's count would stop at 30 and could not tell when all had arrived.
    QVERIFY(m_platform->control({ "compare", "--channel", "DEV00013_001", "--stranger", "--count", "40",
        "--interval", "20", "--user", "admin" }));
    // Every push is shown: the list holds its final 30 cards.
    QTRY_VERIFY2_WITH_TIMEOUT(arrived >= 40 && page.pendingDownloads() == 0,
        qPrintable(QStringLiteral("%1 cards arrived, %2 downloads pending").arg(arrived).arg(page.pendingDownloads())),
        60000);
    QCOMPARE(list->count(), 30);
    QStringList shown;
    for (int row = 0; row < list->count(); ++row) {
        const auto *card = qobject_cast<CompareWidgetItem *>(list->itemWidget(list->item(row)));
        QVERIFY(card);
        // By now snap_url holds the path of the local file, which is why it can be tested for
        // existence and compared with the folder.
        shown << QString::fromStdString(card->info().snap.source.snap_url);
        QVERIFY2(QFile::exists(shown.last()), qPrintable(shown.last()));
    }
    shown.sort();
    // The cards the list dropped go with the next turns of the event loop
    // (deleteLater), and their pins with them.
    const auto kept = [cache] {
        // Trimming is part of each try: a file whose pin goes later is removed only by a later
        // trim, and QTRY_COMPARE evaluates the call anew every time.
        cache->trim();
        QStringList files;
        QDirIterator it(cache->folder(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        files.sort();
        return files;
    };
    // Equality checks both directions: a missing file would be a shown card without its picture,
    // an extra one a snapshot that should have gone. Both lists are sorted because directory
    // iteration has no fixed order.
    QTRY_COMPARE_WITH_TIMEOUT(kept(), shown, 20000);
}

// A card is shown with both its pictures or not at all: looked at every
// turn of the event loop while a stream of comparisons comes, no card of the
// list ever lacks one, the cards that took a later result included.
void TestAIPreview::cardsShowWhole()
{
    AIPreviewFullScreenParam param;
    param.displayMode = 1;
    AppConfigHelper::getInstance()->setAIPreviewFullScreenParam(param);
    class AIPreview page;
    page.resize(1200, 800);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(TimerMarker::passInterval(BaseWidget::kAfterShowDelayMs));
    QListWidget *list = page.compareWidget()->listWidget();
    QStringList blank;
    QSet<QString> seen;
    // Declared after the containers its handler writes to, so it is destroyed before them when a
    // check returns early.
    QTimer everyTurn;
    connect(&everyTurn, &QTimer::timeout, [&] {
        for (int row = 0; row < list->count(); ++row) {
            const auto *card = qobject_cast<CompareWidgetItem *>(list->itemWidget(list->item(row)));
            if (!card)
                continue;
            const QString snapshot = QString::fromStdString(card->info().snap.source.snap_url);
            // Counted by distinct snapshot, since the list keeps only its latest cards and its row
            // count would not reach 40.
            seen.insert(snapshot);
            // A picture path that differs from the card's info also counts: the card would show
            // the former snapshot with the new data.
            if (!card->snapCard()->hasPicture() || !card->personCard()->hasPicture()
                || card->snapCard()->getPicPath() != snapshot)
                blank << snapshot;
        }
    });
    // An interval of 0 fires whenever the event loop has handled its pending events, so states
    // that last only one turn are looked at too.
    everyTurn.start(0);
    QVERIFY(m_platform->control({ "compare", "--channel", "DEV00013_001", "--random", "3", "--count", "40",
        "--interval", "20", "--user", "admin" }));
    QTRY_VERIFY_WITH_TIMEOUT(seen.size() >= 40 && page.pendingDownloads() == 0, 60000);
    everyTurn.stop();
    QVERIFY2(blank.isEmpty(), qPrintable(blank.mid(0, 3).join(QLatin1Char(' '))));
}

void TestAIPreview::restoresSavedLayoutOnce()
{
    const auto channels = KptClient::getInstance()->getCurUserChannels();
    const int channel = channels.at(13).front().get_id();
    PreviewConfigParam saved;
    saved.id = "-1";
    saved.layoutId = "-1";
    saved.layoutMode = "1";
    saved.channels = { { channel, 0 } };
    // Goes into the process-wide cache before the page exists; the page takes the layout from
    // there and clears the entry, which the wait below sees by the empty layoutId.
    AppGlobalCache::getInstance()->setPreviewConfigParam(saved);
    class AIPreview page;
    page.show();
    QTRY_VERIFY_WITH_TIMEOUT(AppGlobalCache::getInstance()->getPreviewConfigParam().layoutId.isEmpty(), 5000);
    QCOMPARE(page.getLayoutMode(), 1);
    QVERIFY(AppGlobalCache::getInstance()->getPreviewConfigParam().channels.isEmpty());
    // A second page finds nothing saved and must not write a layout back, hence the check only
    // after its after-show step.
    class AIPreview second;
    second.show();
    // Past its after-show step: a timer of that delay, started now, ends after it.
    QVERIFY(TimerMarker::passInterval(BaseWidget::kAfterShowDelayMs));
    QVERIFY(AppGlobalCache::getInstance()->getPreviewConfigParam().layoutMode.isEmpty());
}

CORVANE_TEST_MAIN(TestAIPreview)
#include "tst_aipreview.moc"
