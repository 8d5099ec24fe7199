/*
 * Drives real map pages through their slots and signals against one demo platform, then checks the
 * page's state, the requests in the platform's journal and the client's caches. initTestCase
 * registers the pages, shortens the timers and logs in; the tests then open pages of their own
 * with openPage. The platform, its journal and the picture folder live on from test to test, so
 * placements, added maps and renames made by one test are there for the next. The order of the
 * test slots is therefore part of the set-up, and a test that plants an answer or a failure on the
 * platform must see that it is used up or cleared.
 */
#include "AddNewMapDialog.h"
#include "AppGlobalCache.h"
#include "CorvaneTestMain.h"
#include "CuKPTClientDeviceManager.h"
#include "KPTClientMapManager.h"
#include "KptClient.h"
#include "LiveViewPages.h"
#include "MapGraphWidget.h"
#include "MapItemIpc.h"
#include "MapTreeView.h"
#include "MapUtil.h"
#include "MapWidget.h"
#include "OstrelJson.h"
#include "PlatformHarness.h"
#include "RecordingCommandSink.h"
#include "RegisterEMapPages.h"
#include "VideoSubWin.h"
#include "VideoSubWinFactory.h"
#include "ZqTreeView.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Reads the client's channel cache, so a login must have come first. An unknown uid gives 0, which
// is why failedSaveKeepsChanges checks its ids before it uses them.
int channelId(const char *uid)
{
    const OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(uid);
    return channel ? channel->get_id() : 0;
}

// Builds the tree node that slotAddDev takes for a camera. The uid doubles as the name, and an
// unknown uid leaves the id at 0.
Node cameraNode(const char *uid)
{
    const OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(uid);
    Node node;
    node.id = channel ? channel->get_id() : 0;
    node.name = QString::fromLatin1(uid);
    node.type = 1;
    node.count = 1;
    return node;
}

} // namespace

// The e-map page over the demo platform: showing and following maps, the
// picture cache, alarms, editing and saving (a failed save keeps its
// changes), adding a map with its picture, the video area, the saved
// layout, and what a user other than the administrator sees.
class TestMapPage : public QObject
{
    Q_OBJECT

public:
    // Set in the constructor, ahead of initTestCase, so that the pictures and settings the tests
    // cause land in a temporary folder and not in the user's own configuration. The folder exists
    // by then, as members are built before the constructor's body runs.
    TestMapPage() { qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8()); }

private slots:
    // QtTest runs these slots in the order they are declared, and later ones build on what earlier
    // ones left on the platform. The slot ending in _data is no test: it supplies the rows for the
    // slot of the same name.
    void initTestCase();
    void cleanupTestCase();
    void showsAndFollowsMaps();
    void pictureFetchedOnce();
    void seededMapsSaveUnchanged();
    void alarmBlinksShownCamera();
    void failedSaveKeepsChanges();
    void takenOffAndClosedTabSave();
    void addsMapWithScaledPicture_data();
    void addsMapWithScaledPicture();
    void deleteAndRenameRefusals();
    void failedTransferText();
    void unsafePictureNamesWriteNothing();
    void videoArea();
    void restoresSavedLayout();
    void treeMenuAndLastMap();
    void viewOnlyUser();

private:
    std::unique_ptr<MapWidget> openPage();
    // The platform's record of the requests of one class, oldest first, so last() is the newest.
    // It runs on over the whole test class: compare counts with one taken beforehand, not with
    // fixed numbers.
    QJsonArray journal(const char *className) const { return m_platform->journalOf(className); }

    QTemporaryDir m_config;
    // Holds the pictures the tests make as the source of an upload.
    QTemporaryDir m_dir;
    std::unique_ptr<PlatformHarness> m_platform;
    // Records the play commands of the pages' windows. The pages share it and it outlives them,
    // being a member while they are locals of the tests; clear it before counting.
    RecordingCommandSink m_sink;
};

void TestMapPage::initTestCase()
{
    // A queued signal can carry a type of its own only once that type is registered, so this comes
    // before the platform and the pages exist.
    registerNodeMetaTypes();
    qRegisterMetaType<OstrelLocalMap>("OstrelLocalMap");
    qRegisterMetaType<OstrelOperatorType>("OstrelOperatorType");
    registerLiveViewPages();
    registerEMapPages();
    // Short times keep the waiting tests quick. They also fit the waits below: the 500 ms in
    // alarmBlinksShownCamera span five blink intervals of 100 ms, and videoArea waits for the 50
    // ms line to vanish.
    MapUtil::setPollIntervalMsForTest(10);
    MapWidget::setLineTimeMsForTest(50);
    MapItemIpc::setBlinkIntervalMsForTest(100);
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
}

void TestMapPage::cleanupTestCase()
{
    m_platform.reset();
}

// Opens a page as the application would, but with the recording sink set before it is shown. The
// result of the wait is dropped on purpose of use: unsafePictureNamesWriteNothing needs its page
// back although no picture comes, so a test that depends on the picture checks hasBackground()
// itself.
std::unique_ptr<MapWidget> TestMapPage::openPage()
{
    auto page = std::make_unique<MapWidget>();
    page->factory()->setCommandSink(&m_sink);
    page->resize(1400, 900);
    page->show();
    // The first map is shown once its picture is there.
    PlatformHarness::waitFor([&] { return page->mapView()->hasBackground(); });
    return page;
}

void TestMapPage::showsAndFollowsMaps()
{
    auto page = openPage();
    QVERIFY(page->mapView()->hasBackground());
    QCOMPARE(page->pathLabel()->text(), QStringLiteral("Campus"));
    QCOMPARE(page->mapView()->ipcIds().size(), 3);
    QCOMPARE(page->mapView()->subMapIds(), QList<int> { 2 });
    // Emitting the view's signal stands in for a click on the sub-map's button. The wait looks at
    // the scene's buttons, not at the current map, so it ends once Building A's own sub-map, 3, is
    // shown.
    emit page->mapView()->signalSubMapButtonClicked(2);
    QVERIFY(PlatformHarness::waitFor([&] { return page->mapView()->subMapIds() == QList<int> { 3 }; }));
    emit page->mapView()->signalSubMapButtonClicked(3);
    QVERIFY(PlatformHarness::waitFor([&] { return page->currentMap().get_id() == 3; }));
    QCOMPARE(page->pathLabel()->text(), QStringLiteral("Campus>>Building A>>Ground floor"));
    // No map has the id 77: the tip is set within the call, so no wait is needed.
    page->slotSubMapButtonClicked(77);
    QCOMPARE(page->lastTip(), QStringLiteral("TK_SubMapNotFound"));
    // The zoom control follows the view.
    page->mapView()->zoomOut();
    QCOMPARE(page->percentLabel()->text(), QStringLiteral("83"));
}

void TestMapPage::pictureFetchedOnce()
{
    // Counts the download requests for one platform path. An entry keeps the request's own values
    // under "fields".
    auto downloadsOf = [this](const QString &path) {
        int count = 0;
        for (const QJsonValue &line : journal("KPT_downloadFileOpen"))
            count += line["fields"]["path"].toString() == path ? 1 : 0;
        return count;
    };
    // The one download is that of showsAndFollowsMaps, which ran before. The page opened below
    // must leave the count at 1, because it finds the picture under localPath. On the platform the
    // same file stands below "map/".
    QCOMPARE(downloadsOf("map/001.png"), 1);
    QVERIFY(QFileInfo::exists(MapUtil::localPath("001.png")));
    auto page = openPage();
    QVERIFY(page->mapView()->hasBackground());
    QCOMPARE(downloadsOf("map/001.png"), 1);
}

// Every map of the demo and every camera placed on one, renamed in place to
// the name it has and moved to where it stands, passes the page's checks and
// comes back from the save as it was. Runs before the tests that change maps
// or placements.
void TestMapPage::seededMapsSaveUnchanged()
{
    const std::vector<OstrelLocalMap> seeded = KPTClientMapManager::getInstance()->getMapList();
    QCOMPARE(seeded.size(), size_t(3));
    // The comparison after the new login is limited to these fields; the other fields of a channel
    // record are not looked at.
    const QStringList placeFields { "map_id", "position", "point1", "point2", "site", "channel_name" };
    // Collects the channels that stand on a map, a map id of 0 meaning none. The QMap sorts them
    // by channel id, so the lists made from it match ipcIds() only if that comes in ascending
    // order too.
    auto placements = [] {
        QMap<int, QJsonObject> placed;
        for (const auto &ofDevice : KptClient::getInstance()->getCurUserChannels()) {
            for (const OstrelChannel &channel : ofDevice.second) {
                if (channel.get_map_id() != 0)
                    placed.insert(channel.get_id(), ostrel::recordToJson(channel));
            }
        }
        return placed;
    };
    const QMap<int, QJsonObject> placedBefore = placements();
    QCOMPARE(placedBefore.size(), 5);
    auto page = openPage();
    ZqTreeView *tree = page->mapTree()->treeView();
    int camerasSaved = 0;
    for (const OstrelLocalMap &map : seeded) {
        const QString name = QString::fromStdString(map.get_local_map_name());
        page->on_pushButtonEdit_clicked();
        QCOMPARE(page->editMode(), 1);
        // Renamed from the node's menu, as the operator does.
        QVERIFY(page->mapTree()->selectMapByCode(QString::fromStdString(map.get_local_map_code())));
        const QModelIndex node = tree->currentIndex();
        QVERIFY(page->mapTree()->prepareContextMenu(tree->visualRect(node).center()));
        QVERIFY2(PlatformHarness::waitFor([&] { return page->currentMap().get_id() == map.get_id(); }),
            qPrintable(name));
        // The scene shows this map's cameras once its picture is there.
        QList<int> onMap;
        for (auto it = placedBefore.cbegin(); it != placedBefore.cend(); ++it) {
            if (it.value()["map_id"].toInt() == map.get_id())
                onMap << it.key();
        }
        QVERIFY2(PlatformHarness::waitFor([&] { return page->mapView()->ipcIds() == onMap; }), qPrintable(name));
        // Setting the same name again still has to make a pending entry. A name that the page's
        // checks refuse would leave pendingMaps without this map, and the last tip then tells why.
        tree->model()->setData(node, name, Qt::EditRole);
        QVERIFY2(page->pendingMaps().contains(map.get_id()), qPrintable(name + ": " + page->lastTip()));
        // Hands each camera's present points back to the page as if it had been dragged to where
        // it stands, which makes it pending with an unchanged place.
        for (int channel : page->mapView()->ipcIds()) {
            const MapItemIpc *item = page->mapView()->ipcItem(channel);
            emit page->mapView()->signalIpcInfoChanged(
                channel, item->center(), item->firstPoint(), item->secondPoint());
        }
        // Counted before the click, because a successful save empties the pending list and the
        // journal already holds earlier requests.
        const int cameras = page->pendingCameras().size();
        camerasSaved += cameras;
        const int maps = journal("OstrelModifyMapRequestMessage").size();
        const int channels = journal("OstrelModifyChannelRequestMessage").size();
        // The second click on Edit saves and, if that works, leaves edit mode. It must send one
        // map request and one channel request per pending camera.
        page->on_pushButtonEdit_clicked();
        QVERIFY2(page->editMode() == 0, qPrintable(name + ": " + page->lastTip()));
        QCOMPARE(journal("OstrelModifyMapRequestMessage").size(), maps + 1);
        QCOMPARE(journal("OstrelModifyChannelRequestMessage").size(), channels + cameras);
        // The whole record is compared, so a field that the page drops or alters on the way fails
        // here even if it has nothing to do with the name.
        const QJsonObject sent = journal("OstrelModifyMapRequestMessage").last()["fields"]["map"].toObject();
        QVERIFY2(sent == ostrel::recordToJson(map),
            qPrintable(name + ": " + QJsonDocument(sent).toJson(QJsonDocument::Compact)));
    }
    // The sum over the three maps must reach the five placed cameras; otherwise a camera was
    // passed over and its unchanged save proves nothing.
    QCOMPARE(camerasSaved, placedBefore.size());
    // What the platform hands out afterwards, as it was.
    const std::vector<OstrelLocalMap> stored = KPTClientMapManager::getInstance()->getMapList();
    QCOMPARE(stored.size(), seeded.size());
    for (size_t i = 0; i < stored.size(); ++i)
        QCOMPARE(ostrel::recordToJson(stored[i]), ostrel::recordToJson(seeded[i]));
    // The page goes first, then the new login loads the channels again, so the comparison is with
    // what the platform stored and not with the copy this client kept.
    page.reset();
    QVERIFY(m_platform->login());
    const QMap<int, QJsonObject> placedAfter = placements();
    QCOMPARE(placedAfter.keys(), placedBefore.keys());
    for (auto it = placedBefore.cbegin(); it != placedBefore.cend(); ++it) {
        for (const QString &field : placeFields)
            QVERIFY2(placedAfter[it.key()][field] == it.value()[field],
                qPrintable(it.value()["channel_name"].toString() + ": " + field));
    }
}

void TestMapPage::alarmBlinksShownCamera()
{
    auto page = openPage();
    const int camera = channelId("DEV00004_001");
    QVERIFY(page->mapView()->ipcItem(camera));
    QVERIFY(m_platform->control({ "push-alarm", "--uid", "DEV00004_001" }));
    QVERIFY(PlatformHarness::waitFor([&] { return page->mapView()->ipcItem(camera)->isBlinking(); }));
    // A device deleted on the platform takes its camera off the map.
    const int thermal = channelId("DEV00012_001");
    QVERIFY(page->mapView()->ipcItem(thermal));
    // The device's id is read before the deletion, while the channel can still be looked up.
    const int device = KptClient::getInstance()->getChannelById(thermal)->get_device_id();
    QVERIFY(CuKPTClientDeviceManager::getInstance()->deleteDevice({ device }));
    QVERIFY(PlatformHarness::waitFor([&] { return !page->mapView()->ipcItem(thermal); }));
    // The order matters: the page is hidden before the blinking is stopped, so a blink seen
    // afterwards could come from the second alarm alone.
    page->hide();
    page->mapView()->stopAlarm(camera);
    QVERIFY(m_platform->control({ "push-alarm", "--uid", "DEV00004_001" }));
    // That nothing happens can be shown only by giving the alarm time to arrive; waitFor would
    // have no condition to wait for.
    QTest::qWait(500);
    QVERIFY(!page->mapView()->ipcItem(camera)->isBlinking()); // a hidden page changes nothing
}

// A save whose request fails keeps the failed entry, shows the error and
// stays in edit mode; the next save sends only that entry.
void TestMapPage::failedSaveKeepsChanges()
{
    auto page = openPage();
    page->on_pushButtonEdit_clicked();
    QCOMPARE(page->editMode(), 1);
    const int first = channelId("DEV00006_001");
    const int second = channelId("DEV00010_001");
    // The pending cameras are sent in ascending channel id. With second above first, the planted
    // error meets first's request, and the newest journal entry is second's.
    QVERIFY(first > 0 && second > first);
    page->slotAddDev(cameraNode("DEV00006_001"), QPoint(10, 20));
    page->slotAddDev(cameraNode("DEV00010_001"), QPoint(-40, 60));
    // Moved twice before the save: sent once with the last place.
    page->slotDevInfoChanged(second, QPoint(-30, 60), QPoint(70, 105), QPoint(70, 15));
    page->slotDevInfoChanged(second, QPoint(-20, 60), QPoint(80, 105), QPoint(80, 15));
    const OstrelChannel cachedBefore = *KptClient::getInstance()->getChannelById(first);
    QCOMPARE(cachedBefore.get_map_id(), 0); // the cache waits for the platform
    const int sentBefore = journal("OstrelModifyChannelRequestMessage").size();
    // The answer makes one request fail: the save still goes on to the second camera, whose own
    // request is stored.
    QVERIFY(
        m_platform->control({ "answer", "--class", "OstrelModifyChannelRequestMessage", "--code", "-6048" }));
    page->on_pushButtonEdit_clicked();
    QCOMPARE(page->editMode(), 1);
    // The tip carries the platform's result code in brackets after its text.
    QVERIFY(page->lastTip().endsWith("(-6048)"));
    QCOMPARE(page->pendingCameras().keys(), QList<int> { first });
    QJsonArray sent = journal("OstrelModifyChannelRequestMessage");
    // Two requests although second had three places by now: the entry is keyed by channel, so a
    // later move replaces the earlier one.
    QCOMPARE(sent.size(), sentBefore + 2);
    QCOMPARE(sent.last()["fields"]["position"].toString(), QStringLiteral("-20,60"));
    // Second counts as saved even though the save as a whole failed, so the cache has its new map.
    QCOMPARE(KptClient::getInstance()->getChannelById(second)->get_map_id(), 1);

    QVERIFY(m_platform->control({ "answer", "--class", "OstrelModifyChannelRequestMessage", "--clear" }));
    page->on_pushButtonEdit_clicked();
    QCOMPARE(page->editMode(), 0);
    QCOMPARE(page->lastTip(), QStringLiteral("TK_SaveSuccess"));
    sent = journal("OstrelModifyChannelRequestMessage");
    // Three in all: two from the failed save and one from this one, which repeats first alone.
    QCOMPARE(sent.size(), sentBefore + 3);
    const QJsonValue fields = sent.last()["fields"];
    QCOMPARE(fields["channel_id"].toInt(), first);
    QCOMPARE(fields["map_id"].toInt(), 1);
    QCOMPARE(fields["position"].toString(), QStringLiteral("10,20"));
    // A newly added camera gets its sector points 100 to the right of its centre and 45 below and
    // above it: from (10, 20) come 110,65 and 110,-25.
    QCOMPARE(fields["point1"].toString(), QStringLiteral("110,65"));
    QCOMPARE(fields["point2"].toString(), QStringLiteral("110,-25"));
    QVERIFY(page->pendingCameras().isEmpty());
}

void TestMapPage::takenOffAndClosedTabSave()
{
    auto page = openPage();
    page->on_pushButtonEdit_clicked();
    const int camera = channelId("DEV00013_001");
    // Taking a camera off removes its item at once, but the platform learns of it with the next
    // save, as for a placed one.
    page->slotDelDevClicked(camera);
    QVERIFY(!page->mapView()->ipcItem(camera));
    page->slotAddDev(cameraNode("DEV00001_001"), QPoint(5, 5));
    // Closing the tab stores what is pending.
    page->doBeforeWidgetClose();
    QVERIFY(page->pendingCameras().isEmpty());
    QJsonArray sent = journal("OstrelModifyChannelRequestMessage");
    QJsonObject off;
    bool isPlacedSent = false;
    // The journal also holds requests of earlier tests, so the entries are picked by channel id.
    // For the camera taken off, a later entry overwrites an earlier one, which leaves its newest
    // request.
    for (const QJsonValue &line : sent) {
        if (line["fields"]["channel_id"].toInt() == camera)
            off = line["fields"].toObject();
        isPlacedSent |= line["fields"]["channel_id"].toInt() == channelId("DEV00001_001");
    }
    QVERIFY(isPlacedSent);
    // A camera on no map is stored with map id 0 and fixed points, not with the place it last had.
    QCOMPARE(off["map_id"].toInt(), 0);
    QCOMPARE(off["position"].toString(), QStringLiteral("0,0"));
    QCOMPARE(off["point1"].toString(), QStringLiteral("0,100"));
    QCOMPARE(off["point2"].toString(), QStringLiteral("100,0"));
    // The next login finds the placement.
    page.reset();
    QVERIFY(m_platform->login());
    QCOMPARE(KptClient::getInstance()->getChannelByUid("DEV00001_001")->get_position(), std::string("5,5"));
    QCOMPARE(KptClient::getInstance()->getChannelByUid("DEV00013_001")->get_map_id(), 0);
}

void TestMapPage::addsMapWithScaledPicture_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("code");
    // Both maps are added below Campus, whose code is 001. The first row's map stays on the
    // platform, so the second row gets the next code, 001003; the rows must keep this order. Both
    // sizes have the ratio 4:3 of the stored 1024 x 768, one being larger and one smaller.
    QTest::newRow("large PNG") << "large.png"
                               << "2048x1536"
                               << "001002";
    QTest::newRow("small JPEG") << "small.jpg"
                                << "400x300"
                                << "001003";
}

void TestMapPage::addsMapWithScaledPicture()
{
    QFETCH(QString, file);
    QFETCH(QString, size);
    QFETCH(QString, code);
    const QString path = m_dir.filePath(file);
    const QStringList sides = size.split(QLatin1Char('x'));
    QImage picture(sides.at(0).toInt(), sides.at(1).toInt(), QImage::Format_RGB32);
    picture.fill(QColor(QStringLiteral("skyblue")));
    QVERIFY(picture.save(path));
    // A file of the new picture's name in the shared temporary folder is
    // not the add's business.
    const QString planted = QDir::tempPath() + "/" + code + "." + QFileInfo(file).suffix();
    QFile plantedFile(planted);
    QVERIFY(plantedFile.open(QIODevice::WriteOnly));
    plantedFile.write("mine");
    plantedFile.close();

    auto page = openPage();
    page->on_pushButtonEdit_clicked();
    // Add opens the dialog. The test hides it and calls the slot with a name and a path itself, so
    // nobody has to fill it in.
    page->on_pushButtonAdd_clicked();
    QVERIFY(page->newMapDialog()->isVisible());
    page->newMapDialog()->hide();
    // The code's last digit keeps the names of the two rows apart: Annex2 and Annex3.
    page->slotMapSelectFinished("Annex" + code.right(1), path);
    // The upload goes on after the slot has returned, and the tip and the current map are right
    // only once it has ended.
    QVERIFY(PlatformHarness::waitFor([&] { return !page->isUploading(); }));
    QCOMPARE(page->lastTip(), QStringLiteral("TK_AddSuccess"));
    QCOMPARE(QString::fromStdString(page->currentMap().get_local_map_code()), code);
    // Its node stands below the map it was added to.
    QCOMPARE(
        page->mapTree()->treeView()->currentIndex().parent().data().toString(), QStringLiteral("Campus"));
    const QJsonValue added = journal("OstrelAddMapRequestMessage").last()["fields"]["map"];
    const QStringList wh = size.split('x');
    // The record keeps the original's size while the stored file is scaled to 1024 x 768 both
    // ways: 2048 x 1536 is halved and 400 x 300 enlarged 2.56 times.
    QCOMPARE(added["local_map_width"].toInt(), wh.at(0).toInt());
    QCOMPARE(added["local_map_height"].toInt(), wh.at(1).toInt());
    QCOMPARE(added["parent_map_id"].toInt(), 1);
    const QString url = code + "." + QFileInfo(file).suffix();
    QCOMPARE(added["local_map_url"].toString(), url);
    const QImage stored(m_platform->dataDir() + "/files/map/" + url);
    QCOMPARE(stored.size(), QSize(1024, 768));
    // The adding client has the picture in its own folder as well.
    QVERIFY(QFileInfo::exists(MapUtil::localPath(url)));
    QVERIFY(plantedFile.open(QIODevice::ReadOnly));
    QCOMPARE(plantedFile.readAll(), QByteArray("mine"));
    QFile::remove(planted);
}

void TestMapPage::deleteAndRenameRefusals()
{
    auto page = openPage();
    page->on_pushButtonEdit_clicked();
    page->slotConfirmDeleteMapMain(); // Campus has sub-maps
    QCOMPARE(page->lastTip(), QStringLiteral("TK_HaveSubMap"));
    // The tree's delete follows the same rule as the page's own: a map with sub-maps is refused.
    page->slotDelMapClicked(1);
    QCOMPARE(page->lastTip(), QStringLiteral("TK_HaveSubMap"));
    // Map 3 gets past the sub-map rule, so its request goes out and the planted error answers it.
    // The map stays on the platform.
    QVERIFY(m_platform->control({ "answer", "--class", "OstrelDelMapRequestMessage", "--code", "-6048" }));
    page->slotDelMapClicked(3);
    QCOMPARE(page->lastTip(), QStringLiteral("TK_ImageDeleteFaile"));

    // A refused rename shows the map's own name again.
    ZqTreeView *tree = page->mapTree()->treeView();
    QVERIFY(page->mapTree()->selectMapByCode("001"));
    const QModelIndex index = tree->currentIndex();
    // The blank makes the name illegal. The edit goes through the model, so the tree already shows
    // "a b" and has to be set back.
    tree->model()->setData(index, "a b", Qt::EditRole);
    QCOMPARE(page->lastTip(), QStringLiteral("TK_IllegalCharacters"));
    QCOMPARE(index.data().toString(), QStringLiteral("Campus"));
    QVERIFY(page->pendingMaps().isEmpty());
    // A name of 21 characters is refused as too long and must leave nothing pending.
    page->slotRenameMapClicked(1, QString(21, 'x'));
    QVERIFY(page->pendingMaps().isEmpty());
    // An accepted name shows in the path at once, while the platform gets it with the save below.
    // From then on map 1 is called Site, so later tests cannot look for Campus.
    page->slotRenameMapClicked(1, "Site");
    QCOMPARE(page->pathLabel()->text(), QStringLiteral("Site"));
    QCOMPARE(page->pendingMaps().keys(), QList<int> { 1 });
    page->on_pushButtonEdit_clicked();
    QCOMPARE(journal("OstrelModifyMapRequestMessage").last()["fields"]["map"]["local_map_name"].toString(),
        QStringLiteral("Site"));
}

// A transfer that fails on the way gives the transfer's text, not a success
// code's.
void TestMapPage::failedTransferText()
{
    // Earlier tests have left the picture of map 2 in the folder. Without this removal the page
    // would take it from there and no transfer could fail.
    QFile::remove(MapUtil::localPath("001001.png"));
    QVERIFY(m_platform->control({ "transfer", "--fail-at", "50", "--path", "map/*" }));
    auto page = openPage();
    emit page->mapView()->signalSubMapButtonClicked(2);
    QVERIFY(PlatformHarness::waitFor([&] { return page->lastTip().startsWith("TK_FileTransferFailed"); }));
    QCOMPARE(page->lastTip(), QStringLiteral("TK_FileTransferFailed(-5030)"));
    // A part of the picture left under its final name could pass for the stored picture the next
    // time.
    QVERIFY(!QFileInfo::exists(MapUtil::localPath("001001.png")));
    // An upload that fails on the way says so too.
    const QString picture = m_dir.filePath("failing.png");
    QImage(400, 300, QImage::Format_RGB32).save(picture);
    // Planted again for the upload, which fails with the same text and code as the download did.
    QVERIFY(m_platform->control({ "transfer", "--fail-at", "50", "--path", "map/*" }));
    page->on_pushButtonEdit_clicked();
    page->slotMapSelectFinished("Failing", picture);
    QVERIFY(PlatformHarness::waitFor([&] { return !page->isUploading(); }));
    QCOMPARE(page->lastTip(), QStringLiteral("TK_FileTransferFailed(-5030)"));
    page->on_pushButtonEdit_clicked();
    // Removes the failure rule so that it cannot meet a transfer of a later test.
    QVERIFY(m_platform->control({ "transfer", "--clear" }));
}

void TestMapPage::unsafePictureNamesWriteNothing()
{
    // A map that is its own parent is the root. The first picture name leads out of the maps
    // folder and the second into a folder below it; the page must refuse both before it touches
    // the disk.
    const QString list
        = R"({"maps":[{"id":1,"local_map_name":"a","local_map_code":"001","parent_map_id":1,)"
          R"("local_map_url":"../x.png"},{"id":2,"local_map_name":"b","local_map_code":"001001",)"
          R"("parent_map_id":1,"local_map_url":"a/b.png"}]})";
    // The tree and the page each ask for the list.
    QVERIFY(m_platform->control(
        { "answer", "--class", "OstrelGetMapRequestMessage", "--times", "2", "--with", list }));
    // The folder above the maps folder, where "../x.png" would end up. It is listed before the
    // page opens, so a file or folder added by the page shows in the comparison.
    const QString configDir = QFileInfo(MapUtil::mapsDir()).path();
    const QStringList before = QDir(configDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    auto page = openPage();
    QCOMPARE(page->lastTip(), QStringLiteral("TK_ImageLoadFaile"));
    emit page->mapView()->signalSubMapButtonClicked(2);
    QCOMPARE(page->lastTip(), QStringLiteral("TK_ImageLoadFaile"));
    QCOMPARE(QDir(configDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QVERIFY(!QFileInfo::exists(configDir + "/x.png"));
    QVERIFY(!QFileInfo::exists(MapUtil::mapsDir() + "/a"));
    KPTClientMapManager::getInstance()->getMapList(); // the platform's list again
}

void TestMapPage::videoArea()
{
    auto page = openPage();
    QWidget *container = page->findChild<QWidget *>("widgetMapContainer");
    // A fixed size makes the places countable. In layout 2 the map takes a square of 900, which
    // leaves a strip of 1200 - 900 = 300 on its right, and 900 / 3 gives three windows of 300 x
    // 300. Their ids start at 2.
    container->resize(1200, 900);
    page->on_mapLayout2_clicked();
    QCOMPARE(page->mapView()->geometry(), QRect(0, 0, 900, 900));
    QCOMPARE(page->windowRects().keys(), QList<int>({ 2, 3, 4 }));
    for (const QRect &rect : page->windowRects())
        QCOMPARE(rect.size(), QSize(300, 300));
    page->on_mapLayout3_clicked();
    m_sink.clear();
    // Seven cameras for the five windows of layout 3: five start, two find no place, and the tip
    // says so.
    QVector<int> seven;
    for (const char *uid : { "DEV00001_001", "DEV00002_001", "DEV00002_002", "DEV00004_001", "DEV00006_001",
             "DEV00010_001", "DEV00003_001" })
        seven.append(channelId(uid));
    page->slot_startPlay(seven);
    QCOMPARE(page->lastTip(), QStringLiteral("TK_NoFreeWindow"));
    QCOMPARE(page->getLayoutChannels().size(), 5);
    QCOMPARE(m_sink.playedStreams(), QVector<int>(5, 2));

    // Pressing a camera that window 4 plays draws the line to the middle of
    // its top side, for a short while.
    const int camera = channelId("DEV00004_001");
    // The windows are filled in list order from id 2, so the fourth camera plays in window 5.
    QCOMPARE(page->factory()->getChannelIdByWinId(5), camera);
    page->slotIpcButtonPress(camera);
    QVERIFY(page->isLineShown());
    const QRect win5 = page->windowRects().value(5);
    // The line's end is given in the map view's coordinates and the window's rectangle in the
    // container's; adding the view's position makes them comparable.
    QCOMPARE(page->lineWindowPoint() + page->mapView()->pos(), QPoint(win5.x() + win5.width() / 2, win5.y()));
    QVERIFY(PlatformHarness::waitFor([&] { return !page->isLineShown(); }));
    // Closing a playing window stops it and hides the line.
    page->slotIpcButtonPress(camera);
    QVERIFY(page->isLineShown());
    page->factory()->getSubWin(5)->slot_close();
    QVERIFY(!page->isLineShown());
    // A channel id of 0 means that the window plays nothing.
    QCOMPARE(page->factory()->getChannelIdByWinId(5), 0);

    // Selecting a window whose camera stands on another map shows that map,
    // then the line.
    page->slotClearDrawLine();
    const int other = channelId("DEV00016_001"); // on Building A
    page->slotSubMapButtonClicked(2); // its picture is cached once
    QVERIFY(PlatformHarness::waitFor([&] { return page->mapView()->ipcItem(other) != nullptr; }));
    page->slotSubMapButtonClicked(1);
    QVERIFY(PlatformHarness::waitFor([&] { return page->mapView()->ipcItem(camera) != nullptr; }));
    // Puts the camera of the other map into window 6. That alone must not change the map;
    // selecting the window does.
    page->factory()->slot_sendSelectedLayout({ { other, 6 } });
    QCOMPARE(page->currentMap().get_id(), 1);
    page->factory()->selectWindow(6, false);
    // No wait follows: map 2's picture was fetched above, so the map and the line change within
    // this call.
    page->slot_winSelected("DEV00016_001");
    QCOMPARE(page->currentMap().get_id(), 2);
    QVERIFY(page->isLineShown());
    // For window 6 the line ends at the top left corner, not at the middle of the top side as for
    // window 5.
    QCOMPARE(page->lineWindowPoint() + page->mapView()->pos(), page->windowRects().value(6).topLeft());
    page->slotSubMapButtonClicked(1);

    // A double click plays in a window in layouts 2 and 3.
    page->slot_closeAll();
    page->factory()->slot_stopAllPlayerVideo(LivePlayer, true, false);
    m_sink.clear();
    page->slotIpcButtonClicked(camera);
    QCOMPARE(m_sink.playedStreams(), QVector<int> { 2 });
    QCOMPARE(page->getLayoutMode(), 3);
    // In layout 1 the pop-up player shows the camera live.
    page->on_mapLayout1_clicked();
    QVERIFY(page->windowRects().isEmpty());
    page->slotIpcButtonClicked(camera);
    QVERIFY(page->popupPlayer()->isVisible());
    page->popupPlayer()->hide();
}

void TestMapPage::restoresSavedLayout()
{
    const int a = channelId("DEV00004_001");
    const int b = channelId("DEV00006_001");
    PreviewConfigParam param;
    param.id = "-2";
    param.layoutId = "-1";
    param.layoutMode = "9";
    param.channels = { { a, 2 }, { b, 3 } };
    // The layout goes into the application's cache before the page opens, because the page picks
    // it up from there.
    AppGlobalCache::getInstance()->setMapConfigParam(param);
    auto page = openPage();
    // The layout may be restored after openPage has returned, hence the retrying comparison.
    QTRY_COMPARE(page->getLayoutMode(), 9);
    QCOMPARE(page->getLayoutChannels(), (QVector<QPair<int, int>> { { a, 2 }, { b, 3 } }));
    // Restoring empties the stored layout id, so a layout is applied once and not again by the
    // next page.
    QVERIFY(AppGlobalCache::getInstance()->getMapConfigParam().layoutId.isEmpty());

    param.layoutId.clear(); // an empty layout id changes nothing
    AppGlobalCache::getInstance()->setMapConfigParam(param);
    auto second = openPage();
    // Mode 9 and its channels are still in the cache, yet without a layout id the page keeps the 3
    // it starts with.
    QCOMPARE(second->getLayoutMode(), 3);
}

void TestMapPage::treeMenuAndLastMap()
{
    {
        // A block of its own ends this page before the one-map list is planted for the next one.
        auto page = openPage();
        MapTreeView *tree = page->mapTree();
        QCOMPARE(tree->contextMenuPolicy(), Qt::NoContextMenu); // view mode
        page->on_pushButtonEdit_clicked();
        QCOMPARE(tree->contextMenuPolicy(), Qt::DefaultContextMenu);
        ZqTreeView *view = tree->treeView();
        // A node below a collapsed one has no visible rectangle, so visualRect would give
        // prepareContextMenu no point on it.
        view->expandAll();
        QModelIndex building;
        // Without another flag MatchRecursive compares the whole text, and the search stops at the
        // first hit.
        const QModelIndexList found = view->model()->match(
            view->model()->index(0, 0), Qt::DisplayRole, "Building A", 1, Qt::MatchRecursive);
        QVERIFY(!found.isEmpty());
        building = found.first();
        // The right-clicked map is shown before the menu opens.
        QVERIFY(tree->prepareContextMenu(view->visualRect(building).center()));
        QCOMPARE(page->currentMap().get_id(), 2);
        QCOMPARE(tree->currentMapId(), 2);
        page->on_pushButtonEdit_clicked();
    }
    // The only map deleted: an empty tree, an empty scene, Add alone.
    const QString list = R"({"maps":[{"id":99,"local_map_name":"Lone","local_map_code":"001",)"
                         R"("parent_map_id":99,"local_map_url":"001.png"}]})";
    // Two answers, for the tree and the page ask once each. Map 99 is its own parent and so the
    // root, and it uses a picture that earlier tests have already fetched.
    QVERIFY(m_platform->control(
        { "answer", "--class", "OstrelGetMapRequestMessage", "--times", "2", "--with", list }));
    auto page = openPage();
    QCOMPARE(page->currentMap().get_id(), 99);
    page->on_pushButtonEdit_clicked();
    page->slotConfirmDeleteMapMain();
    QCOMPARE(page->lastTip(), QStringLiteral("TK_DeleteSuccess"));
    QVERIFY(page->mapTree()->treeView()->isEmpty());
    // With an empty tree there is no root to select, and the call reports that by false.
    QVERIFY(!page->mapTree()->selectRootMap());
    QVERIFY(!page->mapView()->hasBackground());
    QVERIFY(page->pathLabel()->text().isEmpty());
    QVERIFY(page->deleteButton()->isHidden());
    QVERIFY(!page->addButton()->isHidden());
    // Without a map the page cannot leave edit mode: the click hides Edit and the mode stays 1,
    // which keeps Add within reach for a first map.
    page->on_pushButtonEdit_clicked();
    QVERIFY(page->editButton()->isHidden());
    QCOMPARE(page->editMode(), 1);
    // Fetches the platform's own list, so that the planted one does not stay in the manager for
    // the next test.
    KPTClientMapManager::getInstance()->getMapList();
}

void TestMapPage::viewOnlyUser()
{
    QVERIFY(m_platform->login("mapviewer", "mapviewer123"));
    auto page = openPage();
    QVERIFY(page->mapView()->hasBackground());
    for (QPushButton *button : { page->addButton(), page->deleteButton(), page->editButton() })
        QVERIFY(button->isHidden());
    QCOMPARE(page->mapView()->editMode(), 0);
    OstrelLocalMap map;
    map.set_local_map_name("x");
    map.set_local_map_url("x.png");
    // Asks the manager directly, past the hidden buttons, to show that this user's request is
    // refused below the page as well, with its own result code.
    QVERIFY(!KPTClientMapManager::getInstance()->addMap(map));
    QCOMPARE(KPTClientMapManager::getInstance()->getLastResult(), -6047);
    // Back to the harness's default user.
    QVERIFY(m_platform->login());
}

CORVANE_TEST_MAIN(TestMapPage)
#include "tst_mappage.moc"
