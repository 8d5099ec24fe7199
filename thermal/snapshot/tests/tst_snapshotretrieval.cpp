// The thermal snapshot retrieval tab against the demo platform: the time
// range rule, the first page of cards and paging, duplicate pictures,
// stopping a search, the big picture, the export with its folders, a failed
// export page, failed pictures, names that would leave the folder and a
// search without a checked camera.

#include "CarBigImageWidget.h"
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "DevProgressDialog.h"
#include "FormSnapshotRetrieval.h"
#include "KPTClientAIManager.h"
#include "KptClient.h"
#include "Piclab.h"
#include "PlatformHarness.h"
#include "ZqFlowView.h"
#include "ZqPageToolView.h"
#include "ZqStandardItemModel.h"
#include "ZqTreeView.h"

#include <QDateTimeEdit>
#include <QDirIterator>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QScopeGuard>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QPointer>
#include <QtTest>

#include <memory>

// Drives a real retrieval page against one logged-in platform shared by the whole run. Each test
// gets a page of its own from init, but snapshots it adds to the platform are not taken back by
// cleanup, so tests pick their own days or read totals from the page where that matters.
class TestSnapshotRetrieval : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startMovedFarBackMovesEnd();
    void firstPageOfCardsAndPaging();
    void samePictureGivesOneCard();
    void stopKeepsCardsAndStartsNoDownload();
    void enlargeShowsBigPicture();
    void exportWritesEveryPageIntoDayFolders();
    void exportCountIsItsOwn();
    void exportWithoutBlankInTime();
    void exportGivesEveryPictureItsFile();
    void failedExportPageEndsExport();
    void stoppedExportKeepsWhatCame();
    void failedPictureReportedAsPartial();
    void exportPathStaysInside_data();
    void exportPathStaysInside();
    void searchWithoutCameraSendsNothing();
    void thermalChannelAloneIsSearched();

private:
    // The search requests the platform has recorded so far. The record grows over the whole run,
    // so a test notes its size first and compares the difference.
    QJsonArray journal() const { return m_platform->journalOf(QStringLiteral("OstrelGetThermalSnapRequestMessage")); }
    // Checks exactly the channels of these names: a camera's own name (all
    // its channels) or a channel's.
    void check(const QStringList &names);
    void searchAndWait();
    // Gives the export up to five minutes and returns false when that runs out, so callers wrap it
    // in QVERIFY.
    bool waitExportEnd() const
    {
        return PlatformHarness::waitFor([this] { return !m_page->isExporting(); }, 300000);
    }
    QStringList filesUnder(const QString &folder) const;
    QString channelName(const char *uid) const
    {
        return QString::fromStdString(KptClient::getInstance()->getChannelNameByUid(uid));
    }

    // Declared before the page, so that the page is destroyed first if both are still alive at the
    // end.
    std::unique_ptr<PlatformHarness> m_platform;
    std::unique_ptr<FormSnapshotRetrieval> m_page;
};

void TestSnapshotRetrieval::initTestCase()
{
    initCorvaneResources();
    m_platform = std::make_unique<PlatformHarness>();
    // A failure here keeps QtTest from running the test functions, which all need the login.
    QVERIFY(m_platform->login());
}

void TestSnapshotRetrieval::init()
{
    m_page = std::make_unique<FormSnapshotRetrieval>();
    m_page->resize(1200, 800);
    m_page->show();
    // The page's own after-show hook builds the tree.
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->treeView()->isEmpty(), 20000);
}

// Runs after a failed test too, so an answer prepared by one test, such as the refusal in
// failedExportPageEndsExport, cannot reach the next one.
void TestSnapshotRetrieval::cleanup()
{
    m_page.reset();
    m_platform->control({ "answer", "--clear" });
}

// Gives each channel node a new tick state, so channels that are not named lose their tick and an
// empty list clears them all. "Thermal camera 17", for example, is a device name and ticks both
// DEV00017_001 and DEV00017_002. Names must be distinct and must exist: the final count compares a
// set with the list, so an unknown or repeated name fails the test.
void TestSnapshotRetrieval::check(const QStringList &names)
{
    QVector<Node> nodes;
    m_page->treeView()->getAllItemData(nodes);
    QVector<Node> changed;
    QSet<QString> found;
    KptClient *client = KptClient::getInstance();
    for (Node node : qAsConst(nodes)) {
        const OstrelChannel *channel = client->getChannelById(node.id);
        // The tree also holds nodes that are not channels. The lookup by id above counts only once
        // the node is known to be a channel.
        if (!KptClient::isChannelNode(node.key, node.type, node.count) || !channel)
            continue;
        const OstrelDevice *device = client->getDevicesById(channel->get_device_id());
        QVERIFY(device);
        node.checked = false;
        // Both names are tried without stopping at the first match, so a list holding a camera and
        // one of its channels has both entries marked as found.
        for (const QString &name : { node.name, QString::fromStdString(device->get_device_name()) }) {
            if (names.contains(name)) {
                node.checked = true;
                found.insert(name);
            }
        }
        changed.append(node);
    }
    QCOMPARE(found.size(), names.size());
    m_page->treeView()->updateItemCheckState(changed);
}

// Pressing find during a search stops it, so this must be called while none is running. A QVERIFY
// that fails here leaves only this helper: the failure is recorded, but the calling test goes on.
void TestSnapshotRetrieval::searchAndWait()
{
    m_page->slot_pushButtonFind_clicked();
    QVERIFY(PlatformHarness::waitFor([this] { return !m_page->isSearching(); }, 60000));
}

QStringList TestSnapshotRetrieval::filesUnder(const QString &folder) const
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    // Directory order is not defined, so the list is sorted to make it comparable with an expected
    // one.
    files.sort();
    return files;
}

// The range may span a month at most, and the edit that was not touched gives way. With an end of
// 10 June, 40 days back is 1 May, so the end moves to 1 June. Moving the end to 29 April then
// takes the start to 29 March.
void TestSnapshotRetrieval::startMovedFarBackMovesEnd()
{
    const QDateTime end = m_page->endEdit()->dateTime();
    const QDateTime start = end.addDays(-40);
    m_page->startEdit()->setDateTime(start);
    QCOMPARE(m_page->endEdit()->dateTime(), start.addMonths(1));
    // An end moved before the start brings the start a month before it.
    const QDateTime earlyEnd = start.addDays(-2);
    m_page->endEdit()->setDateTime(earlyEnd);
    QCOMPARE(m_page->startEdit()->dateTime(), earlyEnd.addMonths(-1));
}

void TestSnapshotRetrieval::firstPageOfCardsAndPaging()
{
    check({ "Thermal camera 17" });
    const int before = journal().size();
    searchAndWait();
    // One press of find sends one request. The total of 120 checked below comes with that first
    // page, without asking for the others.
    QCOMPARE(journal().size(), before + 1);
    const QJsonObject sent = journal().last().toObject().value("fields").toObject();
    QCOMPARE(sent.value("page_size").toInt(), 50);
    QCOMPARE(sent.value("page_num").toInt(), 1);
    // Both channels of the thermal camera; its thermal channel has no snapshots.
    QCOMPARE(sent.value("channel_uids").toArray(), QJsonArray({ "DEV00017_001", "DEV00017_002" }));
    QCOMPARE(m_page->cards().size(), 50);
    QCOMPARE(m_page->flowView()->count(), 50);
    QCOMPARE(m_page->tipsAsked().last(), QStringLiteral("TK_SearchFinished"));
    QCOMPARE(m_page->findButton()->text(), QStringLiteral("TK_Search"));
    QCOMPARE(m_page->pageTool()->getTotalCount(), 120);
    QVERIFY(m_page->exportButton()->isEnabled());
    const Piclab *card = m_page->cards().first();
    QCOMPARE(card->getThirdLabelText(), channelName("DEV00017_001"));
    QVERIFY(QDateTime::fromString(card->getSecondLabelText(), "yyyy-MM-dd HH:mm:ss").isValid());

    // With 120 snapshots at 50 a page, the third page holds the remaining 20. Waiting for exactly
    // 20 cards also proves that the 50 cards of the first page were removed.
    m_page->slot_GoToPage(3, 50);
    QVERIFY(PlatformHarness::waitFor([this] { return m_page->cards().size() == 20; }, 60000));
    QCOMPARE(journal().last().toObject().value("fields").toObject().value("page_num").toInt(), 3);
}

void TestSnapshotRetrieval::samePictureGivesOneCard()
{
    const QDateTime at = QDateTime::currentDateTime().addDays(-5);
    // Three snapshots ten seconds apart share one picture. The platform still counts three, so the
    // total and the number of cards may differ.
    QVERIFY(m_platform->control({ "thermal-snap", "--channel", "DEV00018_001", "--count", "3", "--at",
        QString::number(at.toSecsSinceEpoch()), "--step-s", "10", "--same-picture" }));
    m_page->startEdit()->setDateTime(at.addSecs(-3600));
    m_page->endEdit()->setDateTime(at.addSecs(60));
    check({ "Thermal camera 18" });
    searchAndWait();
    QCOMPARE(m_page->pageTool()->getTotalCount(), 3);
    QCOMPARE(m_page->cards().size(), 1);
}

void TestSnapshotRetrieval::stopKeepsCardsAndStartsNoDownload()
{
    check({ "Thermal camera 17" });
    // The second press comes while the first page's downloads are queued.
    bool wasSearching = false;
    // The timer can fire only while events are processed, and wasSearching is checked right after
    // the slot returns. The press therefore has to land inside the first call of the slot, while
    // it is waiting. If the slot did not process events, wasSearching would stay false and the
    // test would fail.
    QTimer::singleShot(0, m_page.get(), [&] {
        wasSearching = m_page->isSearching();
        m_page->slot_pushButtonFind_clicked();
    });
    m_page->slot_pushButtonFind_clicked();
    QVERIFY(wasSearching);
    QVERIFY(!m_page->isSearching());
    QCOMPARE(m_page->pendingTaskCount(), 0);
    QCOMPARE(m_page->tipsAsked().last(), QStringLiteral("TK_StopSearch"));
    QCOMPARE(m_page->findButton()->text(), QStringLiteral("TK_Search"));
    const int shown = m_page->cards().size();
    QVERIFY(shown < 50);
    // Events of the cancelled downloads add nothing.
    QVERIFY(PlatformHarness::settleTransfers());
    QCOMPARE(m_page->cards().size(), shown);
}

void TestSnapshotRetrieval::enlargeShowsBigPicture()
{
    check({ "Thermal camera 18" });
    searchAndWait();
    QVERIFY(!m_page->cards().isEmpty());
    Piclab *card = m_page->cards().first();
    // Emits the card's signal directly in place of a mouse action, with the card's own picture
    // path.
    emit card->singalEnlargePicture(card->getPicPath());
    QVERIFY(m_page->bigPictureDialog());
    QVERIFY(m_page->bigPictureDialog()->isVisible());
}

void TestSnapshotRetrieval::exportWritesEveryPageIntoDayFolders()
{
    QTemporaryDir folder;
    check({ "Thermal camera 17" });
    searchAndWait();
    // Taken after the search, so that only the export's requests are counted: 120 pictures at 50 a
    // page make three.
    const int before = journal().size();
    m_page->setExportFolderForTest(folder.path());
    int highest = 0;
    // The dialog is gone once the export ends, so its value has to be sampled on the way. A timer
    // of zero interval fires on each pass of the event loop, and the highest value seen is kept.
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        if (DevProgressDialog *dialog = m_page->progressDialog())
            highest = qMax(highest, dialog->value());
    });
    watch.start(0);
    m_page->slot_ExportImage();
    // The controls that would start another search wait for the export.
    QVERIFY(m_page->isExporting());
    QVERIFY(!m_page->findButton()->isEnabled());
    QVERIFY(!m_page->resetButton()->isEnabled());
    QVERIFY(!m_page->startEdit()->isEnabled());
    QVERIFY(!m_page->pageTool()->isEnabled());
    QVERIFY(waitExportEnd());
    watch.stop();
    QCOMPARE(m_page->tipsAsked().last(), QStringLiteral("TK_ExportSuccess"));
    QVERIFY(m_page->findButton()->isEnabled());
    QVERIFY(!m_page->progressDialog());
    QCOMPARE(journal().size(), before + 3);
    for (int page = 1; page <= 3; ++page) {
        const QJsonObject sent = journal().at(before + page - 1).toObject().value("fields").toObject();
        QCOMPARE(sent.value("page_num").toInt(), page);
        QCOMPARE(sent.value("page_size").toInt(), 50);
    }
    // The dialog counted on over the pages (it goes with the export's end).
    QVERIFY2(highest >= 50 && highest <= 120, qPrintable(QString::number(highest)));
    const QStringList files = filesUnder(folder.path());
    QCOMPARE(files.size(), 120);
    const QString channel = channelName("DEV00017_001");
    // The channel name appears as folder and as file prefix, escaped because it may hold
    // characters special to a pattern. The two captures are the day of the folder and the day in
    // the file name, which must agree: Gate/2020-05-01/Gate-2020-05-01-12-30-45.jpg gives
    // 2020-05-01 twice.
    const QRegularExpression shape(QStringLiteral("^%1/(\\d{4}-\\d\\d-\\d\\d)/%1-(\\d{4}-\\d\\d-\\d\\d)-\\d\\d-\\d\\d-\\d\\d\\.jpg$")
                                       .arg(QRegularExpression::escape(channel)));
    for (const QString &file : files) {
        const QRegularExpressionMatch match = shape.match(file);
        QVERIFY2(match.hasMatch(), qPrintable(file));
        QCOMPARE(match.captured(1), match.captured(2));
    }
}

// Another page's query of the analysis manager while the export waits for
// its pictures (here one that fits on a single page) leaves the export's
// pages and count alone: all three pages are written.
void TestSnapshotRetrieval::exportCountIsItsOwn()
{
    QTemporaryDir folder;
    check({ "Thermal camera 17" });
    searchAndWait();
    const int before = journal().size();
    m_page->setExportFolderForTest(folder.path());
    m_page->slot_ExportImage();
    QVERIFY(m_page->isExporting());
    OstrelGetThermalSnapRequestMessage other;
    other.setStartTime(m_page->startEdit()->dateTime().toString("yyyy-MM-dd HH:mm:ss").toStdString());
    other.setEndTime(m_page->endEdit()->dateTime().toString("yyyy-MM-dd HH:mm:ss").toStdString());
    other.setChannelUIDList({ "DEV00017_001" });
    other.page_num = 1;
    // Large enough for all 120 snapshots of the range, so this query has one page where the export
    // has three.
    other.page_size = 500;
    OstrelGetThermalSnapResponseMessage answer;
    QVERIFY(KPTClientAIManager::getInstance()->getThermalSnap(other, answer));
    // The manager's shared page info now says one page. An export that read its page count from
    // there would end too early and miss the 120 files expected below.
    QCOMPARE(KPTClientAIManager::getInstance()->m_objPageInfo.pageCount, 1);
    QVERIFY(waitExportEnd());
    QCOMPARE(m_page->tipsAsked().last(), QStringLiteral("TK_ExportSuccess"));
    QCOMPARE(journal().size(), before + 4); // the export's three pages and the other query
    QCOMPARE(filesUnder(folder.path()).size(), 120);
}

void TestSnapshotRetrieval::exportWithoutBlankInTime()
{
    const QDateTime at = QDateTime::currentDateTime().addDays(-10);
    // The snapshot is found by its --at time, while the exported name follows the name text. That
    // text has no blank between day and time, so the file lies directly in the channel folder,
    // without a day folder, and the T is missing from its name.
    QVERIFY(m_platform->control({ "thermal-snap", "--channel", "DEV00018_001", "--at",
        QString::number(at.toSecsSinceEpoch()), "--name-text", "20261201T101010" }));
    m_page->startEdit()->setDateTime(at.addSecs(-60));
    m_page->endEdit()->setDateTime(at.addSecs(60));
    check({ "Thermal camera 18" });
    searchAndWait();
    QTemporaryDir folder;
    m_page->setExportFolderForTest(folder.path());
    m_page->slot_ExportImage();
    QVERIFY(waitExportEnd());
    const QString channel = channelName("DEV00018_001");
    QCOMPARE(filesUnder(folder.path()), QStringList({ channel + "/" + channel + "-20261201101010.jpg" }));
}

// Two pictures of one camera in one second, and the same again from a
// second camera of the same name: each picture gets a file of its own, and
// an earlier export's file in the folder is neither overwritten nor counted.
void TestSnapshotRetrieval::exportGivesEveryPictureItsFile()
{
    const qint64 at = QDateTime::currentSecsSinceEpoch() - 12 * 86400;
    // A step of zero puts both snapshots of a camera into the same second. Two cameras with two
    // each give four pictures that would all want the same path once the names are equal.
    for (const char *uid : { "DEV00017_001", "DEV00018_001" })
        QVERIFY(m_platform->control({ "thermal-snap", "--channel", uid, "--at", QString::number(at),
            "--count", "2", "--step-s", "0" }));
    m_page->startEdit()->setDateTime(QDateTime::fromSecsSinceEpoch(at - 60));
    m_page->endEdit()->setDateTime(QDateTime::fromSecsSinceEpoch(at + 60));
    check({ "Thermal camera 17", "Thermal camera 18" });
    searchAndWait();
    OstrelChannel *camera17 = KptClient::getInstance()->getChannelByUid("DEV00017_001");
    QVERIFY(camera17);
    const std::string name17 = camera17->get_channel_name();
    const QString shared = channelName("DEV00018_001");
    // Renamed after the search and before the export, so the export builds its paths from the
    // shared name. The client is one object for the whole run, so the guard puts the old name back
    // even when a check fails and leaves the test early.
    KptClient::getInstance()->setChannelName(camera17, shared.toStdString());
    const auto restore = qScopeGuard([&] { KptClient::getInstance()->setChannelName(camera17, name17); });

    QTemporaryDir folder;
    const QString time = QDateTime::fromSecsSinceEpoch(at).toString("yyyy-MM-dd-HH-mm-ss");
    const QString first = QStringLiteral("%1/%2/%1-%3.jpg").arg(shared, time.left(10), time);
    QVERIFY(QDir().mkpath(QFileInfo(folder.filePath(first)).absolutePath()));
    // Takes the plain name before the export starts. Its content is text and not a picture, so an
    // overwrite would show.
    QFile earlier(folder.filePath(first));
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier export");
    earlier.close();
    m_page->setExportFolderForTest(folder.path());
    m_page->slot_ExportImage();
    QVERIFY(waitExportEnd());
    QCOMPARE(m_page->tipsAsked().last(), QStringLiteral("TK_ExportSuccess"));
    // Cuts off ".jpg". The plain name is taken, so the four new pictures get the suffixes _1 to
    // _4, and the whole folder must hold five files.
    const QString base = first.left(first.size() - 4);
    QStringList expected { first };
    for (int n = 1; n <= 4; ++n)
        expected << QStringLiteral("%1_%2.jpg").arg(base).arg(n);
    QStringList files = filesUnder(folder.path());
    files.sort();
    expected.sort();
    QCOMPARE(files, expected);
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("an earlier export"));
    for (int n = 1; n <= 4; ++n)
        QVERIFY(!QImage(folder.filePath(QStringLiteral("%1_%2.jpg").arg(base).arg(n))).isNull());
}

void TestSnapshotRetrieval::failedExportPageEndsExport()
{
    QTemporaryDir folder;
    check({ "Thermal camera 17" });
    searchAndWait();
    // Set after the search, so that the second request counted is the export's second page. The
    // first page's 50 pictures are already asked for and stay on disk.
    QVERIFY(m_platform->control(
        { "answer", "--class", "OstrelGetThermalSnapRequestMessage", "--nth", "2", "--code", "-6047" }));
    m_page->setExportFolderForTest(folder.path());
    m_page->slot_ExportImage();
    QVERIFY(waitExportEnd());
    QVERIFY(m_page->tipsAsked().last().startsWith(QStringLiteral("TK_GetFailed")));
    QVERIFY(!m_page->progressDialog());
    QVERIFY(m_page->findButton()->isEnabled());
    QVERIFY(m_page->pageTool()->isEnabled());
    QCOMPARE(filesUnder(folder.path()).size(), 50);
    // The next search shows cards again.
    searchAndWait();
    QCOMPARE(m_page->cards().size(), 50);
}

// The operator stops an export whose pictures hang: the progress dialog is
// up from the first page, its Cancel ends the export at once and says what
// was saved; the page can search again.
void TestSnapshotRetrieval::stoppedExportKeepsWhatCame()
{
    QTemporaryDir folder;
    check({ "Thermal camera 17" });
    searchAndWait();
    // Read from the page and not written as 120, because exportGivesEveryPictureItsFile adds
    // snapshots to this camera.
    const int total = m_page->pageTool()->getTotalCount();
    QVERIFY(total > 0);
    // Set after the search, whose own downloads have to go through. The guard lifts the stall
    // again, since cleanup clears only prepared answers.
    QVERIFY(m_platform->control({ "transfer", "--stall", "--path", "thermal/*/*", "--times", "0" }));
    const auto unstall = qScopeGuard([&] { m_platform->control({ "transfer", "--clear" }); });
    m_page->setExportFolderForTest(folder.path());
    m_page->slot_ExportImage();
    QVERIFY(m_page->isExporting());
    // A QPointer becomes null when the dialog is deleted, so its end can be checked after the
    // click without touching a dead object.
    QPointer<DevProgressDialog> dialog = m_page->progressDialog();
    QVERIFY(dialog && dialog->isVisible());
    auto *cancel = dialog->findChild<QPushButton *>("pushButtonCancel");
    QVERIFY(cancel && cancel->isVisible());
    // Nothing is waited for between the click and the next checks, so the export has to end, drop
    // its tasks and delete the dialog while the click is being handled.
    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(!m_page->isExporting());
    QVERIFY(dialog.isNull());
    QCOMPARE(m_page->pendingTaskCount(), 0);
    QCOMPARE(m_page->tipsAsked().last(), QStringLiteral("TK_ExportStopped"));
    // What was saved stays, whole; no name is left reserved by an empty file.
    // A picture caught mid-way is dropped by its transfer once that sees the
    // cancel (its next look, a few milliseconds on a quiet machine).
    const auto partsLeft = [&] {
        return filesUnder(folder.path()).filter(QRegularExpression(QStringLiteral("\\.part$"))).size();
    };
    QTRY_COMPARE_WITH_TIMEOUT(partsLeft(), 0, 20000);
    const QStringList saved = filesUnder(folder.path());
    // How many pictures got through before the stop is open and may be none. What is fixed is that
    // some are missing and that each file present loads as an image.
    QVERIFY(saved.size() < total);
    for (const QString &file : saved)
        QVERIFY2(!QImage(folder.filePath(file)).isNull(), qPrintable(file));
    QVERIFY(m_page->findButton()->isEnabled());
    QCOMPARE(m_page->pageTool()->getTotalCount(), total);
}

void TestSnapshotRetrieval::failedPictureReportedAsPartial()
{
    check({ "Thermal camera 18" });
    searchAndWait();
    const int shown = m_page->cards().size();
    QVERIFY(shown >= 4);
    // One picture of the last day goes missing from the platform's file
    // store (the names start with the snapshot's time).
    QDirIterator it(m_platform->dataDir() + "/files/thermal/DEV00018_001", QDir::Files);
    QString victim;
    // The file names begin with 14 digits of time, so 20200501123045 is read as 2020-05-01
    // 12:30:45. Taking one from the last 20 hours picks a picture the search has covered.
    const QDateTime since = QDateTime::currentDateTime().addSecs(-20 * 3600);
    while (it.hasNext() && victim.isEmpty()) {
        const QString path = it.next();
        if (QDateTime::fromString(QFileInfo(path).fileName().left(14), "yyyyMMddHHmmss") > since)
            victim = path;
    }
    // Also fails when no file matched, as victim is then empty. The file goes after the search, so
    // the cards are already loaded and only the export meets the gap.
    QVERIFY(QFile::remove(victim));
    QTemporaryDir folder;
    m_page->setExportFolderForTest(folder.path());
    m_page->slot_ExportImage();
    QVERIFY(waitExportEnd());
    QCOMPARE(m_page->tipsAsked().last(), QStringLiteral("TK_ExportPartFailed 1"));
    // The lost picture leaves no file behind, not even an empty one, and the others are still
    // written.
    QCOMPARE(filesUnder(folder.path()).size(), m_page->pageTool()->getTotalCount() - 1);
}

// The rows show the naming rule. The part before the blank becomes the day folder, with slashes
// turned into underscores, so "../x" gives ".._x"; a channel of ".." alone is replaced by
// "channel". The time in the file name is stricter: colons become hyphens, while letters, dots and
// slashes are dropped, so "1/2\3" gives "123" and the climbing day leaves nothing between its two
// hyphens.
void TestSnapshotRetrieval::exportPathStaysInside_data()
{
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "Gate" << "2020-05-01 12:30:45" << "Gate/2020-05-01/Gate-2020-05-01-12-30-45.jpg";
    QTest::newRow("no blank") << "Gate" << "20200501" << "Gate/Gate-20200501.jpg";
    QTest::newRow("climbing channel") << "../x" << "2020-05-01 12:30:45"
                                      << ".._x/2020-05-01/.._x-2020-05-01-12-30-45.jpg";
    QTest::newRow("climbing day") << "Gate" << "../../etc 12:00:00" << "Gate/.._.._etc/Gate--12-00-00.jpg";
    QTest::newRow("parent only") << ".." << "2020-05-01 12:30:45" << "channel/2020-05-01/channel-2020-05-01-12-30-45.jpg";
    QTest::newRow("slashes in time") << "Gate" << "2020-05-01 1/2\\3" << "Gate/2020-05-01/Gate-2020-05-01-123.jpg";
}

void TestSnapshotRetrieval::exportPathStaysInside()
{
    QFETCH(QString, channel);
    QFETCH(QString, time);
    QFETCH(QString, expected);
    QTemporaryDir folder;
    const QString path = FormSnapshotRetrieval::exportPathOf(folder.path(), channel, time);
    // Compared relative to the export folder, so a path that climbed out would start with ".." and
    // a slash and not match.
    QCOMPARE(QDir(folder.path()).relativeFilePath(path), expected);
}

void TestSnapshotRetrieval::searchWithoutCameraSendsNothing()
{
    const int before = journal().size();
    // Clears every channel's tick. The refusal comes within the slot call, so the checks follow
    // without waiting.
    check({});
    m_page->slot_pushButtonFind_clicked();
    QCOMPARE(m_page->tipsAsked().last(), QStringLiteral("TK_NoDeviceSelected"));
    QCOMPARE(journal().size(), before);
    QVERIFY(!m_page->isSearching());
    QCOMPARE(m_page->findButton()->text(), QStringLiteral("TK_Search"));
}

// The thermal channel of a camera with two channels is a channel of its
// own: ticked alone, it is what the search asks for.
void TestSnapshotRetrieval::thermalChannelAloneIsSearched()
{
    const QString thermal = QString::fromStdString(KptClient::getInstance()->getChannelNameByUid("DEV00017_002"));
    QVERIFY(!thermal.isEmpty());
    // Only this channel is ticked, so the request must not widen to the whole camera. The cards
    // are not checked, as this channel has no snapshots.
    check({ thermal });
    const int before = journal().size();
    searchAndWait();
    QCOMPARE(journal().size(), before + 1);
    QCOMPARE(journal().last().toObject().value("fields").toObject().value("channel_uids").toArray(),
        QJsonArray({ "DEV00017_002" }));
}

// The test class is declared in this source file, so the moc output included next is needed for
// its Q_OBJECT code.
CORVANE_TEST_MAIN(TestSnapshotRetrieval)
#include "tst_snapshotretrieval.moc"
