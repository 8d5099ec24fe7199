/*
 * Drives the intelligent preview page, its snapshot strip and its configuration dialog through Qt
 * Test, against one platform harness that is logged in before the first test and shared by the
 * whole run. Some tests hand built notifications straight to the page's slots and methods, while
 * others ask the harness to push them and then wait for the widgets to fill. The stored snap
 * configuration, the stalled transfers and the registered statistics page outlive a single test.
 * The configuration is therefore reset before each test, and tests that change the other two put
 * them back at their end.
 */
#include "AppConfigHelper.h"
#include "BaseWidget.h"
#include "CompareWidget.h"
#include "CompareWidgetItem.h"
#include "Piclab.h"
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "FileTransStateChangedEvent.h"
#include "FolderInPlace.h"
#include "IntelligentPreview.h"
#include "IntelligentSnapConfigWidget.h"
#include "IntelligentSnapWidget.h"
#include "KPTClientAIManager.h"
#include "KptClient.h"
#include "NeighbourRegistry.h"
#include "Node.h"
#include "PlatformHarness.h"
#include "RegisterFacePreview.h"
#include "SnapshotDownloads.h"
#include "ToastSeen.h"
#include "ZqTreeView.h"

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The intelligent preview: its snapshot rows, the snap configuration, which
// pushes give cards, and its two tabs.
class TestIntelligentPreview : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void rows_data();
    void rows();
    void snapConfigAllChecked();
    void snapConfigUncheckOneChannel();
    void snapConfigCancelKeepsParam();
    void snapConfigWriteOutcome_data();
    void snapConfigWriteOutcome();
    void filter_data();
    void filter();
    void placeholderAndTasks();
    void twoFileTaskShowsCardAtTheEnd();
    void hiddenPageLosesPushes();
    void tabsWithoutStatistics();
    void tabsWithStatisticsStandIn();
    void pushedSnapshotsFillRows();
    void filterButtonPlacesDialog();
    void searchButtonOpensAISearch();

private:
    static OstrelCompareNotifyInfo element(int deviceType, int targetType, int compareFlag, int matches,
        const std::string &channel = "DEV00015_001");
    QString picture(const QString &name);
    // Held by pointer so that the harness starts in initTestCase, after the resources and pages
    // are registered, and ends in cleanupTestCase.
    std::unique_ptr<PlatformHarness> m_platform;
    // Holds the files that rows() feeds to the strip; QTemporaryDir removes the folder together
    // with the test object.
    QTemporaryDir m_dir;
};

namespace {

// The statistics page as its subsystem would register it: counts the hooks
// the preview must call.
class StatisticsStandIn : public BaseWidget
{
public:
    using BaseWidget::BaseWidget;
    // Does nothing but count, so a test can tell that the page passed the call on to its
    // statistics tab.
    void initTranslation() override { ++translations; }
    void doBeforeWidgetClose() override { ++closes; }
    static int translations;
    static int closes;
};
int StatisticsStandIn::translations = 0;
int StatisticsStandIn::closes = 0;

// Builds a configuration in one expression. With allCheck true the uid list may stay empty and
// every channel still passes; with allCheck false an empty list lets no channel through, as the
// "empty channel list" row of filter_data shows.
IntelligentSnapConfigParam param(bool allCheck, bool showCar, bool showPerson, QStringList uids = {})
{
    IntelligentSnapConfigParam p;
    p.allCheck = allCheck;
    p.showCar = showCar;
    p.showPerson = showPerson;
    p.channelUids = uids;
    return p;
}

} // namespace

// Registers the statistics neighbour with a null factory, so pages made by the tests have no
// statistics tab unless a test registers one itself. A failed login fails initTestCase, and Qt
// Test then runs none of the test functions.
void TestIntelligentPreview::initTestCase()
{
    initCorvaneResources();
    registerFacePreviewPages();
    NeighbourRegistry::registerNeighbour(QLatin1String(NeighbourRegistry::StatisticsWidget), nullptr);
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
}

void TestIntelligentPreview::cleanupTestCase()
{
    m_platform.reset();
}

// Qt Test calls this before each test function and each data row. Several tests store a narrower
// configuration through slot_snapConfigParam, and without this reset a later page could filter out
// the pushes its test counts.
void TestIntelligentPreview::init()
{
    AppConfigHelper::getInstance()->setIntelligentConfig(param(true, true, true));
}

// Writes a small real PNG into the temporary folder and returns its full path. Asking twice for
// the same name overwrites the file.
QString TestIntelligentPreview::picture(const QString &name)
{
    const QString path = m_dir.filePath(name);
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    image.save(path, "PNG");
    return path;
}

// Builds one notification as the platform would send it, with a fixed server and snapshot path.
// The number of matches decides how many compared persons it carries; with 0 the vector stays
// empty, which is the case that needs the placeholder picture.
OstrelCompareNotifyInfo TestIntelligentPreview::element(
    int deviceType, int targetType, int compareFlag, int matches, const std::string &channel)
{
    OstrelCompareNotifyInfo info;
    info.snap.source.server_uid = "YXA-0002";
    info.snap.source.snap_url = "snap/DEV00015_001/1.jpg";
    info.snap.source.channel_uid = channel;
    info.snap.source.device_type = deviceType;
    info.snap.source.target_type = targetType;
    info.snap.source.compare_flag = compareFlag;
    // Ids and pictures count from 1, so matches = 3 gives person/1.jpg to person/3.jpg.
    for (int i = 0; i < matches; ++i) {
        OstrelCompareInfo match;
        match.person_id = i + 1;
        match.person_url = "person/" + std::to_string(i + 1) + ".jpg";
        info.compareInfoVec.push_back(match);
    }
    return info;
}

// The first two rows append one picture more than a row of the strip holds, 40 for persons and 25
// for vehicles. The others pin which target types go where: 0 and 2 to persons, 3 and 4 to
// vehicles, 1 and 5 nowhere.
void TestIntelligentPreview::rows_data()
{
    QTest::addColumn<int>("targetType");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("cars");
    QTest::addColumn<int>("persons");
    QTest::addColumn<bool>("isPicture");
    QTest::newRow("41 persons keep 40") << 2 << 41 << 0 << 40 << true;
    QTest::newRow("26 vehicles keep 25") << 4 << 26 << 25 << 0 << true;
    QTest::newRow("type 3 is a vehicle") << 3 << 1 << 1 << 0 << true;
    QTest::newRow("type 0 is a person") << 0 << 1 << 0 << 1 << true;
    QTest::newRow("type 1 adds nothing") << 1 << 1 << 0 << 0 << true;
    QTest::newRow("type 5 adds nothing") << 5 << 1 << 0 << 0 << true;
    QTest::newRow("no picture adds nothing") << 2 << 1 << 0 << 0 << false;
}

void TestIntelligentPreview::rows()
{
    QFETCH(int, targetType);
    QFETCH(int, count);
    QFETCH(int, cars);
    QFETCH(int, persons);
    QFETCH(bool, isPicture);
    IntelligentSnapWidget strip;
    QString path = picture(QStringLiteral("snap.png"));
    // The file has a picture's suffix but text as its contents, so it can only be turned down by
    // trying to read it.
    if (!isPicture) {
        path = m_dir.filePath(QStringLiteral("text.jpg"));
        // The QFile closes at the end of this block, so the text is on disk before the strip opens
        // the path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }
    // The same path is appended each time, so the counts also show that repeated pictures are not
    // merged: 41 appends leave 40 items, not 1.
    for (int i = 0; i < count; ++i)
        strip.appendPersonInfo(path, targetType);
    QCOMPARE(strip.carList()->count(), cars);
    QCOMPARE(strip.personList()->count(), persons);
    // item(0) is null on an empty list, so the size is checked only where the row expects an item.
    if (persons > 0)
        QCOMPARE(strip.personList()->item(0)->sizeHint(), QSize(68, 71));
    if (cars > 0)
        QCOMPARE(strip.carList()->item(0)->sizeHint(), QSize(93, 58));
}

// With allCheck set, showing the dialog must check every camera, and OK must send the choice back
// as allCheck with an empty uid list instead of naming each channel.
void TestIntelligentPreview::snapConfigAllChecked()
{
    IntelligentSnapConfigWidget dialog;
    dialog.setSnapConfigParam(param(true, false, true));
    // The tree and the boxes are filled from the parameter here, so the parameter has to be set
    // first.
    dialog.doAfterWidgetShow();
    QVector<Node> nodes;
    dialog.treeView()->getAllItemData(nodes);
    int cameras = 0;
    for (const Node &node : qAsConst(nodes)) {
        // Nodes without a channel are not cameras and are left out of the check.
        if (!IntelligentSnapConfigWidget::channelOf(node))
            continue;
        ++cameras;
        QVERIFY2(node.checked, qPrintable(node.key));
    }
    // Without this count the loop above would pass on an empty tree.
    QVERIFY(cameras >= 2);
    QVERIFY(!dialog.carBox()->isChecked());
    QVERIFY(dialog.personBox()->isChecked());
    QSignalSpy sent(&dialog, &IntelligentSnapConfigWidget::sendSnapParam);
    dialog.on_pushButtonOk_clicked();
    QCOMPARE(sent.size(), 1);
    const auto got = sent.first().first().value<IntelligentSnapConfigParam>();
    QVERIFY(got.allCheck && !got.showCar && got.showPerson);
    QVERIFY(got.channelUids.isEmpty());
}

// Unchecking the one type-18 camera leaves the type-18 channel of the
// recorder and the type-16 camera, in node order; the page stores them.
void TestIntelligentPreview::snapConfigUncheckOneChannel()
{
    // This page is never shown: taking over and storing a configuration does not depend on its
    // being visible.
    IntelligentPreview page;
    IntelligentSnapConfigWidget dialog;
    dialog.setSnapConfigParam(param(true, true, true));
    dialog.doAfterWidgetShow();
    QVector<Node> nodes;
    dialog.treeView()->getAllItemData(nodes);
    // Collected in the order the tree returns its nodes, because the uid lists below are compared
    // element by element.
    QStringList expected;
    Node camera;
    for (const Node &node : qAsConst(nodes)) {
        const OstrelChannel *channel = IntelligentSnapConfigWidget::channelOf(node);
        if (!channel || (node.type != 18 && node.type != 16))
            continue;
        if (channel->get_channel_uid() == "DEV00015_001")
            camera = node;
        else
            expected << QString::fromStdString(channel->get_channel_uid());
    }
    // Stops the test if the loop did not meet DEV00015_001; otherwise the update below would work
    // on a node that is not in the tree.
    QVERIFY(!camera.key.isEmpty());
    QVERIFY(expected.contains("DEV00014_001"));
    // The node is a copy, so the change reaches the tree only through updateItemCheckState.
    camera.checked = false;
    dialog.treeView()->updateItemCheckState({ camera });
    dialog.carBox()->setChecked(false);
    // Both objects live in the same thread, so the slot runs inside the click call and the page
    // can be checked right after it.
    connect(&dialog, &IntelligentSnapConfigWidget::sendSnapParam, &page, &IntelligentPreview::slot_snapConfigParam);
    dialog.on_pushButtonOk_clicked();
    QVERIFY(!page.snapConfig().allCheck);
    QCOMPARE(page.snapConfig().channelUids, expected);

    // Reads the stored keys by name instead of asking AppConfigHelper, so the test also pins the
    // group name, the key names and the "true"/"false" text.
    QSettings file(AppConfigHelper::getInstance()->getConfigFilePath(), QSettings::IniFormat);
    file.beginGroup(QStringLiteral("IntelligentConfigSettings"));
    QCOMPARE(file.value("AllCheck").toString(), QString("false"));
    QCOMPARE(file.value("ShowCar").toString(), QString("false"));
    QCOMPARE(file.value("ShowPerson").toString(), QString("true"));
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(file.value(QStringLiteral("channel_uid%1").arg(i)).toString(), expected.at(i));
    // The slots after the chosen channels, up to channel_uid63, must be empty or absent. With two
    // chosen channels that means 2 to 63; a uid left there from a longer list would count as
    // chosen on the next read.
    for (int i = expected.size(); i < 64; ++i)
        QVERIFY(file.value(QStringLiteral("channel_uid%1").arg(i)).toString().isEmpty());

    // The next show checks only the chosen cameras.
    dialog.setSnapConfigParam(page.snapConfig());
    // Fills the tree from the stored choice, and collectParam reads the check marks back. Getting
    // the same list in the same order proves the round trip.
    dialog.doAfterWidgetShow();
    QVERIFY(!dialog.collectParam().allCheck);
    QCOMPARE(dialog.collectParam().channelUids, expected);
}

void TestIntelligentPreview::snapConfigWriteOutcome_data()
{
    QTest::addColumn<bool>("isWritable");
    QTest::newRow("written") << true;
    QTest::newRow("config.ini cannot be written") << false;
}

// The filter applies at once; the toast says whether it was also kept.
void TestIntelligentPreview::snapConfigWriteOutcome()
{
    QFETCH(bool, isWritable);
    IntelligentPreview page;
    page.show();
    // Owned by a smart pointer so that the config path is freed again on every way out of the
    // function, including an early return from a failed check.
    std::unique_ptr<FolderInPlace> blocked;
    if (!isWritable) {
        blocked = std::make_unique<FolderInPlace>(AppConfigHelper::getInstance()->getConfigFilePath());
        QVERIFY(blocked->isInPlace());
        // Has to be set before the write is tried. Qt Test also fails the test if the announced
        // warning never comes, so this line checks that the failure is logged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("AppConfigHelper::setIntelligentConfig cannot write.*"));
    }
    page.slot_snapConfigParam(param(true, false, true));
    // Checked for both rows: the new filter is in force even when storing it failed.
    QVERIFY(!page.snapConfig().showCar);
    // Polls, since the toast need not be up when the slot returns. The text compared is the
    // translation key itself.
    QTRY_COMPARE(toastText(), isWritable ? QStringLiteral("TK_SaveSuccess") : QStringLiteral("TK_SaveFail"));
    QCOMPARE(toastKind(),
        int(isWritable ? ZqMessageBoxFlowDownWidget::Success : ZqMessageBoxFlowDownWidget::Warning));
}

// Edits in the dialog touch its controls only. Cancel must send nothing and leave the parameter as
// it was set, so that the next show discards the edits.
void TestIntelligentPreview::snapConfigCancelKeepsParam()
{
    IntelligentSnapConfigWidget dialog;
    dialog.setSnapConfigParam(param(false, true, false, { "DEV00014_001" }));
    dialog.doAfterWidgetShow();
    QSignalSpy sent(&dialog, &IntelligentSnapConfigWidget::sendSnapParam);
    dialog.carBox()->setChecked(false);
    dialog.personBox()->setChecked(true);
    dialog.on_pushButtonCancel_clicked();
    QCOMPARE(sent.size(), 0);
    const IntelligentSnapConfigParam kept = dialog.snapConfigParam();
    QVERIFY(!kept.allCheck && kept.showCar && !kept.showPerson);
    QCOMPARE(kept.channelUids, QStringList { "DEV00014_001" });
    // A second show refills the controls from the kept parameter, so the car box, cleared above,
    // is checked again.
    dialog.doAfterWidgetShow();
    QVERIFY(dialog.carBox()->isChecked());
    QCOMPARE(dialog.collectParam().channelUids, QStringList { "DEV00014_001" });
}

// Each row gives one notification, the page's settings and the number of cards expected, in the
// order of the columns. Stopping the refresh holds back faces (type 0) only; persons and vehicles
// still give a card.
void TestIntelligentPreview::filter_data()
{
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<int>("targetType");
    QTest::addColumn<int>("compareFlag");
    QTest::addColumn<bool>("showPerson");
    QTest::addColumn<bool>("showCar");
    QTest::addColumn<bool>("isStopped");
    QTest::addColumn<bool>("allCheck");
    QTest::addColumn<QStringList>("uids");
    QTest::addColumn<int>("cards");
    const QStringList none;
    QTest::newRow("type-14 device") << 14 << 2 << 1 << true << true << false << true << none << 0;
    QTest::newRow("type-16 person") << 16 << 2 << 1 << true << true << false << true << none << 1;
    QTest::newRow("no persons: face") << 18 << 0 << 1 << false << true << false << true << none << 0;
    QTest::newRow("no persons: person") << 18 << 2 << 1 << false << true << false << true << none << 0;
    QTest::newRow("no persons: vehicle") << 18 << 4 << 1 << false << true << false << true << none << 1;
    QTest::newRow("no vehicles: vehicle") << 18 << 3 << 1 << true << false << false << true << none << 0;
    QTest::newRow("stopped: face") << 18 << 0 << 1 << true << true << true << true << none << 0;
    QTest::newRow("stopped: person") << 18 << 2 << 1 << true << true << true << true << none << 1;
    QTest::newRow("stopped: vehicle") << 18 << 4 << 1 << true << true << true << true << none << 1;
    QTest::newRow("empty channel list") << 18 << 4 << 1 << true << true << false << false << none << 0;
    QTest::newRow("chosen channel")
        << 18 << 4 << 1 << true << true << false << false << QStringList { "DEV00015_001" } << 1;
    // This uid begins with the whole of DEV00015_001, so a comparison by prefix or substring would
    // wrongly let the notification through.
    QTest::newRow("other channel")
        << 18 << 4 << 1 << true << true << false << false << QStringList { "DEV00015_0010" } << 0;
    // Differs from a face that is shown in the compare flag alone: with flag 0 the face gives no
    // card.
    QTest::newRow("face, flag 0") << 18 << 0 << 0 << true << true << false << true << none << 0;
    QTest::newRow("type 1") << 18 << 1 << 1 << true << true << false << true << none << 0;
    QTest::newRow("type 5") << 18 << 5 << 1 << true << true << false << true << none << 0;
}

// Calls processCompareNotify directly, because slot_CompareNotifyReceived drops what arrives while
// the page is hidden and this page is never shown. The notification has no matches, yet one that
// passes the filter still gives one card.
void TestIntelligentPreview::filter()
{
    QFETCH(int, deviceType);
    QFETCH(int, targetType);
    QFETCH(int, compareFlag);
    QFETCH(bool, showPerson);
    QFETCH(bool, showCar);
    QFETCH(bool, isStopped);
    QFETCH(bool, allCheck);
    QFETCH(QStringList, uids);
    QFETCH(int, cards);
    IntelligentPreview page;
    page.slot_snapConfigParam(param(allCheck, showCar, showPerson, uids));
    page.stopRefreshCheckBox()->setChecked(isStopped);
    QCOMPARE(page.processCompareNotify(element(deviceType, targetType, compareFlag, 0)).size(), cards);
}

// Cards wait in pendingCards until their pictures have been transferred. Stalling the transfers
// keeps them there long enough to be counted.
void TestIntelligentPreview::placeholderAndTasks()
{
    QVERIFY(m_platform->control({ "transfer", "--stall", "--times", "0" }));
    IntelligentPreview page;
    page.show();
    // The slot ignores pushes to a hidden page, so the page must be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // A face without any match still gives one card, with the default picture in place of the
    // person's and a similarity of 0.
    page.slot_CompareNotifyReceived({ element(18, 0, 1, 0) });
    QCOMPARE(page.pendingCards().size(), 1);
    const CompareCardInfo *card = page.pendingCards().first();
    QCOMPARE(QString::fromStdString(card->match.person_url), QString(":/images/default/ai/image_nodate.png"));
    QCOMPARE(card->match.similarity, 0.0f);
    // Three matches give three cards, one for each compared person; with the one already waiting
    // that makes 4.
    page.slot_CompareNotifyReceived({ element(18, 0, 1, 3) });
    QCOMPARE(page.pendingCards().size(), 4);
    // The harness is shared, so the stall must be lifted before later tests wait for real
    // transfers.
    QVERIFY(m_platform->control({ "transfer", "--clear" }));
}

// A card with a snapshot and a person's picture needs two files. The transfers are stalled and
// their progress is sent by hand, which lets the test look at the state between the first file and
// the second.
void TestIntelligentPreview::twoFileTaskShowsCardAtTheEnd()
{
    QVERIFY(m_platform->control({ "transfer", "--stall", "--times", "0" }));
    IntelligentPreview page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.slot_CompareNotifyReceived({ element(18, 0, 1, 1) });
    QCOMPARE(page.pendingCards().size(), 1);
    // Pending cards are keyed by their transfer task, so the events below must carry this id to
    // reach the card.
    const int taskId = page.pendingCards().firstKey();
    const CompareCardInfo *card = page.pendingCards().first();
    // The pictures as the transfer would have left them.
    for (const std::string &path : { card->snap.source.snap_url, card->match.person_url }) {
        // The paths come from the card itself, so the pictures lie where the page will look for
        // them once the task ends.
        QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
        QImage image(30, 30, QImage::Format_RGB32);
        image.fill(Qt::gray);
        QVERIFY(image.save(QString::fromStdString(path), "JPG"));
    }
    // Reports file 1 of 2 as complete. The card must stay pending and the list empty, although one
    // of its pictures is already there.
    FileTransStateChangedEvent first(0, taskId, 2, 1, 100, nullptr);
    // sendEvent delivers before it returns, so the checks can follow without waiting.
    QCoreApplication::sendEvent(page.downloads(), &first);
    QCOMPARE(page.pendingCards().size(), 1);
    QCOMPARE(page.compareWidget()->listWidget()->count(), 0);
    // File 2 of 2 ends the task, and the card leaves pendingCards at once; its list item may come
    // a little later, hence the polling further down.
    FileTransStateChangedEvent last(0, taskId, 2, 2, 100, nullptr);
    QCoreApplication::sendEvent(page.downloads(), &last);
    QCOMPARE(page.pendingCards().size(), 0);
    QVERIFY(m_platform->control({ "transfer", "--clear" }));
    // Shown once its pictures are read, whole.
    QTRY_COMPARE(page.compareWidget()->listWidget()->count(), 1);
    const auto *shown = qobject_cast<CompareWidgetItem *>(
        page.compareWidget()->listWidget()->itemWidget(page.compareWidget()->listWidget()->item(0)));
    // The cast gives null for a missing or different widget, so shown is tested before its cards
    // are used.
    QVERIFY(shown && shown->snapCard()->hasPicture() && shown->personCard()->hasPicture());
}

// The page is never shown here. Pushes that reach it are dropped, not queued, although both kinds
// pass the filter that init() stored.
void TestIntelligentPreview::hiddenPageLosesPushes()
{
    IntelligentPreview page;
    page.slot_CompareNotifyReceived({ element(18, 2, 1, 0), element(18, 4, 1, 0) });
    QCOMPARE(page.pendingCards().size(), 0);
}

// Relies on the null factory registered in initTestCase: the page hides the statistics button, has
// no second widget and starts on the face tab.
void TestIntelligentPreview::tabsWithoutStatistics()
{
    IntelligentPreview page;
    page.show();
    QVERIFY(page.statisticsButton()->isHidden());
    QVERIFY(!page.statisticsWidget());
    QVERIFY(page.faceButton()->isChecked());
    QCOMPARE(page.stackedWidget()->currentIndex(), 0);
    QCOMPARE(page.faceButton()->text(), QString("TK_Face"));
    QCOMPARE(page.stopRefreshCheckBox()->text(), QString("TK_StopRefresh"));
}

void TestIntelligentPreview::tabsWithStatisticsStandIn()
{
    NeighbourRegistry::registerNeighbour(QLatin1String(NeighbourRegistry::StatisticsWidget),
        [](QWidget *parent, const QVariantList &) { return new StatisticsStandIn(parent); });
    StatisticsStandIn::translations = 0;
    StatisticsStandIn::closes = 0;
    {
        IntelligentPreview page;
        page.resize(1400, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(page.statisticsButton()->isVisible());
        QCOMPARE(page.statisticsButton()->text(), QString("TK_StatisticsResource"));
        QVERIFY(StatisticsStandIn::translations >= 1);
        page.statisticsButton()->click();
        QCOMPARE(page.stackedWidget()->currentIndex(), 1);
        QVERIFY(page.statisticsButton()->isChecked());
        // The list keeps filling behind the statistics.
        QVERIFY(m_platform->control({ "compare", "--channel", "DEV00015_001", "--user", "admin" }));
        // The statistics tab is in front at this point, so a new card in the list proves that only
        // a hidden page drops pushes, not a hidden tab.
        QTRY_COMPARE_WITH_TIMEOUT(page.compareWidget()->listWidget()->count(), 1, 20000);
        page.faceButton()->click();
        QCOMPARE(page.stackedWidget()->currentIndex(), 0);
        // The page must pass its own closing on to the statistics widget, exactly once.
        page.doBeforeWidgetClose();
        QCOMPARE(StatisticsStandIn::closes, 1);
    }
    // Puts back the state set in initTestCase, so that pages made later are again without
    // statistics.
    NeighbourRegistry::registerNeighbour(QLatin1String(NeighbourRegistry::StatisticsWidget), nullptr);
}

// The demo's pushes of persons and vehicles land in their rows, newest on
// the left; faces go to the list.
void TestIntelligentPreview::pushedSnapshotsFillRows()
{
    IntelligentPreview page;
    page.resize(1400, 800);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(m_platform->control(
        { "compare", "--channel", "DEV00015_001", "--target", "2", "--count", "3", "--user", "admin" }));
    QVERIFY(m_platform->control({ "compare", "--channel", "DEV00015_001", "--target", "4", "--user", "admin" }));
    QVERIFY(m_platform->control({ "compare", "--channel", "DEV00015_001", "--target", "3", "--user", "admin" }));
    // The three persons come from one push with a count of 3; the two vehicles are one of type 4
    // and one of type 3, which share a row.
    QTRY_COMPARE_WITH_TIMEOUT(page.snapWidget()->personList()->count(), 3, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(page.snapWidget()->carList()->count(), 2, 20000);
    QCOMPARE(page.compareWidget()->listWidget()->count(), 0);
    // Another device type shows nothing.
    QVERIFY(m_platform->control({ "compare", "--channel", "DEV00013_001", "--target", "2", "--user", "admin" }));
    // An absence can only be checked once nothing is under way. Without settling both the
    // notifications and the transfers, the count could still be 3 simply because the push had not
    // arrived.
    QVERIFY(PlatformHarness::settleNotifications());
    QVERIFY(PlatformHarness::settleTransfers());
    QCOMPARE(page.snapWidget()->personList()->count(), 3);
}

// The snap configuration opens to the left of the filter button, reaching
// above it by a third of its height.
void TestIntelligentPreview::filterButtonPlacesDialog()
{
    IntelligentPreview page;
    page.resize(1400, 800);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QPushButton *filter = page.snapWidget()->getFilterButton();
    filter->click();
    IntelligentSnapConfigWidget *dialog = page.snapConfigWidget();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    // pos() is relative to the button's parent, so it is mapped to the screen before it is
    // compared with the dialog's position.
    const QPoint p = page.snapWidget()->mapToGlobal(filter->pos());
    // With the button at (1000, 600) and a dialog of 300 by 240, the expected corner is (700,
    // 520). It polls because a window system may place a new window after show() has returned.
    QTRY_COMPARE_WITH_TIMEOUT(dialog->pos(), QPoint(p.x() - dialog->width(), p.y() - dialog->height() / 3), 2000);
    dialog->on_pushButtonCancel_clicked();
}

// Emits the list's search signal directly and checks that the page turns it into one request for
// the AISearch function, with the picture's path unchanged under "url". The path is only handed
// on, so the file need not exist.
void TestIntelligentPreview::searchButtonOpensAISearch()
{
    IntelligentPreview page;
    QList<QPair<FunctionWidget, ParamMap>> opened;
    connect(&page, &IntelligentPreview::gotoFunctionCard, &page,
        [&opened](FunctionWidget id, ParamMap params) { opened.append({ id, params }); });
    emit page.compareWidget()->signalSearch(QStringLiteral("/tmp/face.jpg"));
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.first().first, AISearch);
    QCOMPARE(opened.first().second.value("url"), QString("/tmp/face.jpg"));
}

// The moc include that follows is needed because the Q_OBJECT class is defined in this source file
// and not in a header.
CORVANE_TEST_MAIN(TestIntelligentPreview)
#include "tst_intelligentpreview.moc"
