/*
 * Drives the map code as its window would, through slots, drops, wheel events and timers, and
 * compares the positions, pictures, texts and signals that come back with values worked out
 * beforehand. The helpers at the top build map records, picture files and cameras of one fixed
 * shape, so the expected numbers can be checked by hand. The platform harness logs in once before
 * the tests run. Blink and step intervals are static and outlive a test, so the tests that shorten
 * them set them again at their end. Texts are compared as bare translation keys.
 */
#include "AddNewMapDialog.h"
#include "AppConfigHelper.h"
#include "CorvaneTestMain.h"
#include "KptClient.h"
#include "MapGraphIpcButton.h"
#include "MapGraphWidget.h"
#include "MapGraphicSubMapButton.h"
#include "MapIpcConnectionLine.h"
#include "MapItemIpc.h"
#include "MapLiveVideoSubWin.h"
#include "MapMonitorArea.h"
#include "MapRules.h"
#include "MapTrackReplayDialog.h"
#include "MapUtil.h"
#include "NeighbourRegistry.h"
#include "PlatformHarness.h"
#include "RegisterEMapPages.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QFont>
#include <QFontMetricsF>
#include <QtTest>

#include <memory>

namespace {

// A code holds three digits per level, so "001002" is a child of "001". The root is written as its
// own parent, as in mapOf(1, "001", 1), and code that walks up the parents has to stop there.
OstrelLocalMap mapOf(int id, const std::string &code, int parent, const std::string &name = "m")
{
    OstrelLocalMap map;
    map.set_id(id);
    map.set_local_map_code(code);
    map.set_parent_map_id(parent);
    map.set_local_map_name(name);
    return map;
}

// Returns the path when the picture was saved and an empty string when it was not. QImage::save
// does not create folders, so the target's folder has to exist already.
QString writePicture(const QString &path, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    return image.save(path) ? path : QString();
}

// The two sector points lie 100 to the right of the centre, one 45 below it and one 45 above,
// since y grows downwards. Each is about 109.7 away and 24.23 degrees off the horizontal, which
// the expected angles rest on. For example, camera(7, 40, -20) has the points (140, 25) and (140,
// -65).
MapIpcInfo camera(int id, int x, int y)
{
    return { id, QStringLiteral("cam"), x, y, x + 100, y + 45, x + 100, y - 45 };
}

} // namespace

// The map's items, its scene, the rules on map values, the new-map dialog,
// the map window's menu and the track replay, without pages.
class TestMapScene : public QObject
{
    Q_OBJECT

public:
    // The maps folder lies in a configuration folder of the test's own.
    TestMapScene() { qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8()); }

private slots:
    // QtTest calls initTestCase first and then the other slots in the order they are declared
    // here. A slot whose name ends in _data is not a test of its own: it fills the table from
    // which the test of the same name is run once per row.
    void initTestCase();
    void subMapNamesShowWhole_data();
    void subMapNamesShowWhole();
    void sectorFromPoints();
    void handleDragKeepsRadius();
    void iconDragMovesAll();
    void alarmBlinksAndStops();
    void picturesFollowChannelType_data();
    void picturesFollowChannelType();
    void viewOnlyCamera();
    void sceneRectOfPicture();
    void zoomSteps();
    void zoomRefusedWhenFittedSmall();
    void wheelNotchZoomsOut();
    void dropsOneNodeOnly();
    void contextMenuOverCamera();
    void trackLine();
    void newMapCodes_data();
    void newMapCodes();
    void pathLabelAndPoints();
    void nestingLimit();
    void lineAnchors_data();
    void lineAnchors();
    void plainPictureNames_data();
    void plainPictureNames();
    void dialogChecks();
    void mapWindowMenu();
    void replayPositions();
    void replayTicks();
    void bubbleShowsOddPath();
    void trackDialogIsTheFacePagesNeighbour();

private:
    // Made in initTestCase and not as a direct member, because members are built before the
    // constructor's body runs, which is where XDG_CONFIG_HOME is set.
    std::unique_ptr<PlatformHarness> m_platform;
    // The folder and the pictures in it are removed together with the test object, so nothing has
    // to be cleaned up by the tests.
    QTemporaryDir m_dir;
};

// When the login fails, QtTest runs none of the test functions, so a later failure is not a mere
// result of a missing login.
void TestMapScene::initTestCase()
{
    registerNodeMetaTypes();
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
}

void TestMapScene::sectorFromPoints()
{
    const QPoint c(40, -20);
    // Angles are in sixteenths of a degree, counter-clockwise from three o'clock, as QPainter
    // takes them. The first point lies 24.23 degrees below the horizontal, so the start is 360 -
    // 24.23 = 335.77 degrees, times 16 is 5372. The span up to the second point is 48.46 degrees,
    // times 16 is 775.
    QCOMPARE(MapMonitorArea::startAngle16(c, c + QPoint(100, 45)), 5372);
    QCOMPARE(MapMonitorArea::spanAngle16(c, c + QPoint(100, 45), c + QPoint(100, -45)), 775);
    // The icon points along the middle of the sector: 335.77 plus half the span, 24.23, is 360.
    // The sign is turned because QGraphicsItem rotates clockwise. The value stays -360 and is not
    // reduced to 0, though both look the same.
    QCOMPARE(MapMonitorArea::iconRotation(c, c + QPoint(100, 45), c + QPoint(100, -45)), -360.0);
    // Painting turns the icon.
    MapGraphWidget view;
    view.resize(600, 400);
    view.addIpcItems({ camera(7, 40, -20) });
    QImage target(600, 400, QImage::Format_ARGB32);
    QPainter painter(&target);
    // Rendering the scene into an image calls the items' paint code without a window being shown,
    // which is enough for the rotation to be set.
    view.scene()->render(&painter);
    QCOMPARE(view.ipcItem(7)->icon()->rotation(), -360.0);
}

void TestMapScene::handleDragKeepsRadius()
{
    MapGraphWidget view;
    view.addIpcItems({ camera(7, 0, 0) });
    MapItemIpc *item = view.ipcItem(7);
    // Moving one handle sets a new radius for both. The second point keeps its direction and goes
    // out to the same distance, from (100, -45) to (200, -90), and its handle item has to follow
    // the stored point.
    item->slotFirstPointPositionChanged(QPoint(200, 90)); // twice as far
    QCOMPARE(item->firstPoint(), QPoint(200, 90));
    QCOMPARE(item->secondPoint(), QPoint(200, -90));
    QCOMPARE(item->secondHandle()->pos().toPoint(), QPoint(200, -90));
}

void TestMapScene::iconDragMovesAll()
{
    MapGraphWidget view;
    view.addIpcItems({ camera(7, 0, 0) });
    MapItemIpc *item = view.ipcItem(7);
    const QPointF textBefore = item->text()->pos();
    QSignalSpy spy(&view, &MapGraphWidget::signalIpcInfoChanged);
    // The new centre shifts the whole camera by the same offset, here (10, -5): the first point
    // goes from (100, 45) to (110, 40), the second from (100, -45) to (110, -50), and the text
    // moves by the offset from wherever it was. One signal carries the three points, at the
    // arguments 1 to 3.
    item->slotCenterPositionChanged(QPoint(10, -5));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(1).toPoint(), QPoint(10, -5));
    QCOMPARE(spy.at(0).at(2).toPoint(), QPoint(110, 40));
    QCOMPARE(spy.at(0).at(3).toPoint(), QPoint(110, -50));
    QCOMPARE(item->firstHandle()->pos().toPoint(), QPoint(110, 40));
    QCOMPARE(item->text()->pos() - textBefore, QPointF(10, -5));
}

void TestMapScene::alarmBlinksAndStops()
{
    // The interval is set before showAlarm so that the whole blinking runs in a short time.
    MapItemIpc::setBlinkIntervalMsForTest(5);
    MapGraphWidget view;
    view.addIpcItems({ camera(7, 0, 0) });
    MapItemIpc *item = view.ipcItem(7);
    const QString normal = item->icon()->normalPicture();
    view.showAlarm(7);
    QVERIFY(item->isBlinking());
    QVERIFY(QTest::qWaitFor(
        [&] { return item->icon()->currentPicture() != normal; }, corvanetest::waitLimitMs(5000)));
    // Nobody calls stopAlarm here: the blinking has to end by itself and put the normal picture
    // and colour back.
    QTRY_VERIFY_WITH_TIMEOUT(!item->isBlinking(), 10000);
    QCOMPARE(item->icon()->currentPicture(), normal);
    QCOMPARE(item->area()->color(), QColor("blue")); // an even number of flips

    // Slow enough that the red half of a blink is seen, however loaded.
    MapItemIpc::setBlinkIntervalMsForTest(300);
    view.showAlarm(7);
    QVERIFY(QTest::qWaitFor(
        [&] { return item->area()->color() == QColor("red"); }, corvanetest::waitLimitMs(10000)));
    // The alarm is stopped while the area is red, in the middle of a blink, so stopping has to
    // restore the resting state itself and cannot rely on the next flip.
    view.stopAlarm(7);
    QVERIFY(!item->isBlinking());
    QCOMPARE(item->area()->color(), QColor("blue"));
    QCOMPARE(item->icon()->currentPicture(), normal);
    MapItemIpc::setBlinkIntervalMsForTest(500);
}

void TestMapScene::picturesFollowChannelType_data()
{
    QTest::addColumn<QString>("uid");
    QTest::addColumn<QString>("stem");
    QTest::newRow("face device, type 15") << "DEV00013_001"
                                          << "map_deviceFaceDetect";
    QTest::newRow("dome, type 4") << "DEV00004_001"
                                  << "map_deviceIPdome";
    QTest::newRow("generic, type 18") << "DEV00002_002"
                                      << "map_device";
}

void TestMapScene::picturesFollowChannelType()
{
    QFETCH(QString, uid);
    QFETCH(QString, stem);
    // The channel comes from the client's own list, so the uids in the table have to exist there
    // with the types their row names state. The camera then takes the channel's id, by which its
    // picture is chosen.
    const OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(uid.toStdString());
    QVERIFY(channel);
    MapGraphWidget view;
    view.addIpcItems({ camera(channel->get_id(), 0, 0) });
    QCOMPARE(view.ipcItem(channel->get_id())->icon()->normalPicture(),
        QStringLiteral(":/images/default/map/%1.png").arg(stem));
    // Type 2 has no row in the table above and gets the generic pictures; the entry at index 1 is
    // the one for an alarm.
    QCOMPARE(MapGraphIpcButton::picturesOfType(2).at(1),
        QStringLiteral(":/images/default/map/map_device_alarm.png"));
}

void TestMapScene::viewOnlyCamera()
{
    MapGraphWidget view;
    view.addIpcItems({ camera(7, 0, 0) });
    // The mode is set after the camera was added, so it has to reach the items already in the
    // scene.
    view.setEditMode(0);
    MapGraphIpcButton *icon = view.ipcItem(7)->icon();
    QCOMPARE(icon->cursor().shape(), Qt::ForbiddenCursor);
    QCOMPARE(icon->toolTip(), QStringLiteral("TK_CannotMoveIPC"));
    QVERIFY(!(icon->flags() & QGraphicsItem::ItemIsMovable));
    QVERIFY(!view.acceptDrops());
    view.setEditMode(1);
    QCOMPARE(icon->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(icon->toolTip().isEmpty());
}

void TestMapScene::sceneRectOfPicture()
{
    MapGraphWidget view;
    view.setMap(writePicture(m_dir.filePath("wide.png"), 1000, 600), {}, {});
    // The scene is centred on the picture, so its corner is at (-1000 / 2, -600 / 2). A picture
    // that cannot be loaded must leave an empty rectangle, not the previous picture's.
    QCOMPARE(view.sceneRect(), QRectF(-500, -300, 1000, 600));
    view.setMap(m_dir.filePath("missing.png"), {}, {});
    QCOMPARE(view.sceneRect(), QRectF(0, 0, 0, 0));
}

void TestMapScene::zoomSteps()
{
    MapGraphWidget view;
    QSignalSpy spy(&view, &MapGraphWidget::scaled);
    QStringList down;
    // scaleBy returns false when it refuses a step, which ends the loop. The fifth step would lead
    // from 48.2 to 40.2 percent and is refused, and the spy shows that a refused step sends no
    // signal.
    while (view.scaleBy(1 / 1.2))
        down.append(QString::number(view.zoomPercent(), 'f', 1));
    QCOMPARE(down, QStringList({ "83.3", "69.4", "57.9", "48.2" }));
    QCOMPARE(spy.count(), 4);
    view.resetTransform();
    MapGraphWidget up;
    // Six steps give 1.2 to the power of 6, or 298.6 percent; the seventh would reach 358.3 and is
    // refused.
    while (up.scaleBy(1.2))
        ;
    QCOMPARE(QString::number(up.zoomPercent(), 'f', 1), QStringLiteral("298.6"));
}

void TestMapScene::zoomRefusedWhenFittedSmall()
{
    MapGraphWidget view;
    view.setTransform(QTransform::fromScale(0.1, 0.1));
    // A view already at 0.1, far below where zoomSteps stops, still takes one step to about 0.083.
    // The next one, to about 0.069, is refused.
    QVERIFY(view.scaleBy(1 / 1.2));
    QVERIFY(!view.scaleBy(1 / 1.2));
}

void TestMapScene::wheelNotchZoomsOut()
{
    MapGraphWidget view;
    view.resize(500, 500);
    view.setMap(writePicture(m_dir.filePath("wheel.png"), 400, 300), {}, {});
    // Read after setMap, so that the check compares the change alone and does not depend on the
    // scale the view chose for the picture.
    const double before = view.transform().m11();
    QWheelEvent away(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &away);
    // One notch is an angle delta of 120. The expected factor 0.7071 is 2 to the power of -0.5, so
    // two notches halve the scale. A positive delta, the wheel turned away from the user, makes
    // the map smaller.
    QVERIFY(qAbs(view.transform().m11() / before - 0.7071) < 0.001);
}

void TestMapScene::dropsOneNodeOnly()
{
    MapGraphWidget view;
    view.resize(400, 400);
    view.setMap(writePicture(m_dir.filePath("drop.png"), 400, 400), {}, {});
    view.setEditMode(1);
    QSignalSpy spy(&view, &MapGraphWidget::signalAddDev);
    Node node;
    node.id = 33;
    QMimeData two;
    two.setColorData(QVariantList { QVariant::fromValue(node), QVariant::fromValue(node) });
    // Two nodes in one drop are refused as a whole: the first one is not taken, and no signal goes
    // out.
    QVERIFY(!view.dropNodes(&two, QPoint(10, 10)));
    QCOMPARE(spy.count(), 0);
    QMimeData one;
    one.setColorData(QVariantList { QVariant::fromValue(node) });
    QVERIFY(view.dropNodes(&one, QPoint(200, 200)));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<Node>().id, 33);
    // The drop position is given in view pixels, but the signal carries scene coordinates, which
    // differ because the scene's origin is the picture's centre.
    QCOMPARE(spy.at(0).at(1).toPoint(), view.mapToScene(QPoint(200, 200)).toPoint());
}

void TestMapScene::contextMenuOverCamera()
{
    MapGraphWidget view;
    view.resize(400, 400);
    view.setMap(writePicture(m_dir.filePath("menu.png"), 400, 400), {}, { camera(9, 0, 0) });
    view.setEditMode(1);
    QSignalSpy deleted(&view, &MapGraphWidget::signalDelDevice);
    QCOMPARE(view.contextEntriesAt(view.mapFromScene(QPointF(0, 0))), QStringList { "TK_DeleteDev" });
    // The confirm slot takes no id: it deletes the camera that the preceding contextEntriesAt call
    // found, so the two calls belong together in this order.
    view.slotConfirmDelDev();
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(deleted.at(0).at(0).toInt(), 9);
    QCOMPARE(view.contextEntriesAt(view.mapFromScene(QPointF(-150, 150))), QStringList { "TK_AddMap" });
    // Without a picture the menu stays empty, even in edit mode and directly over a camera.
    view.setMap(QString(), {}, { camera(9, 0, 0) });
    view.setEditMode(1);
    QVERIFY(view.contextEntriesAt(view.mapFromScene(QPointF(0, 0))).isEmpty());
}

void TestMapScene::trackLine()
{
    MapGraphWidget view;
    view.resize(800, 600);
    view.addTrackIpcItems({ camera(1, 0, 0), camera(2, 50, 0), camera(3, 50, 50) });
    QVERIFY(view.trackLine());
    // A line joins neighbouring cameras, so three cameras give two segments and a single camera
    // gives none.
    QCOMPARE(view.trackLine()->segments().size(), 2);
    QCOMPARE(view.trackLine()->boundingRect(), QRectF(-500, -400, 900, 700));
    view.addTrackIpcItems({ camera(4, 0, 0) }); // replaces the earlier line
    QCOMPARE(view.trackLine()->segments().size(), 0);
    QCOMPARE(view.trackLine()->boundingRect(), QRectF());
}

void TestMapScene::newMapCodes_data()
{
    QTest::addColumn<int>("children"); // -1: children 002 and 003 only
    QTest::addColumn<int>("parent");
    QTest::addColumn<QString>("code");
    // The cases cover the first free number, a gap below numbers in use, an unknown parent and a
    // parent whose three-digit numbers 001 to 999 are used up. In the gap case 001 is free, yet
    // 004 is expected: a gap is not filled.
    QTest::newRow("first sub-map") << 0 << 1 << "001001";
    QTest::newRow("second") << 1 << 1 << "001002";
    QTest::newRow("002 and 003 taken") << -1 << 1 << "001004";
    QTest::newRow("missing parent") << 0 << 42 << "";
    QTest::newRow("999 children") << 999 << 1 << "";
}

void TestMapScene::newMapCodes()
{
    QFETCH(int, children);
    QFETCH(int, parent);
    QFETCH(QString, code);
    std::vector<OstrelLocalMap> maps { mapOf(1, "001", 1) };
    QVector<int> numbers;
    if (children < 0)
        numbers = { 2, 3 };
    for (int i = 1; i <= children; ++i)
        numbers.append(i);
    for (const int n : numbers)
        maps.push_back(
            mapOf(100 + n, QStringLiteral("001%1").arg(n, 3, 10, QLatin1Char('0')).toStdString(), 1));
    // The message has to be announced before the call that logs it. QtTest also fails the test if
    // an announced message does not come, so it is announced for this row alone.
    if (parent == 42)
        QTest::ignoreMessage(QtDebugMsg, "miss parent map!!");
    QCOMPARE(MapRules::newMapCode(maps, parent), code);
    // With no maps at all the new map becomes the root, whatever the parent id.
    QCOMPARE(MapRules::newMapCode({}, 1), QStringLiteral("001"));
}

void TestMapScene::pathLabelAndPoints()
{
    const std::vector<OstrelLocalMap> maps { mapOf(1, "001", 1, "Campus"),
        mapOf(2, "001001", 1, "Building A"), mapOf(3, "001001001", 2, "Ground floor") };
    // The label follows the code's prefixes 001, 001001 and 001001001 and joins the names found. A
    // code that leads to no known map gives an empty label.
    QCOMPARE(MapRules::pathLabel(maps, "001001001"), QStringLiteral("Campus>>Building A>>Ground floor"));
    QCOMPARE(MapRules::pathLabel(maps, "002001"), QString());
    // Text without a comma is not a point and yields (0, 0) instead of an error, so a caller
    // cannot tell it from a stored "0,0".
    QCOMPARE(MapRules::textToPoint("12"), QPoint(0, 0));
    QCOMPARE(MapRules::textToPoint("10,-25"), QPoint(10, -25));
    QCOMPARE(MapRules::pointToText(QPoint(110, -25)), std::string("110,-25"));
}

void TestMapScene::nestingLimit()
{
    std::vector<OstrelLocalMap> chain { mapOf(1, "001", 1) };
    QString code = "001";
    for (int id = 2; id <= 6; ++id) {
        code += "001";
        chain.push_back(mapOf(id, code.toStdString(), id - 1));
    }
    // Map 6 is the sixth level of the chain and its code has 18 digits; map 5 is still accepted in
    // the same list.
    QVERIFY(MapRules::isNestedTooDeep(chain, 6));
    QVERIFY(!MapRules::isNestedTooDeep(chain, 5));
    chain.pop_back();
    QVERIFY(!MapRules::isNestedTooDeep(chain, 5)); // five maps: not counted
}

void TestMapScene::lineAnchors_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("winId");
    QTest::addColumn<QPoint>("anchor");
    QTest::newRow("layout 2: left middle") << 9 << 4 << QPoint(600, 450);
    QTest::newRow("layout 3, window 3: left middle") << 3 << 3 << QPoint(600, 450);
    QTest::newRow("layout 3, window 5: top middle") << 3 << 5 << QPoint(750, 300);
    QTest::newRow("layout 3, window 6: top left") << 3 << 6 << QPoint(600, 300);
}

void TestMapScene::lineAnchors()
{
    QFETCH(int, mode);
    QFETCH(int, winId);
    QFETCH(QPoint, anchor);
    // The middles are x + width / 2 and y + height / 2, hence 750 and 450. QRect::center() would
    // give 749 and 449, because a QRect's right and bottom edges lie one less than x + width and y
    // + height.
    QCOMPARE(MapRules::windowAnchor(mode, winId, QRect(600, 300, 300, 300)), anchor);
}

void TestMapScene::plainPictureNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isPlain");
    QTest::newRow("plain") << "001.png" << true;
    QTest::newRow("up") << "../x.png" << false;
    QTest::newRow("below") << "a/b.png" << false;
    QTest::newRow("backslash") << "a\\b.png" << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("control") << "a\nb.png" << false;
}

void TestMapScene::plainPictureNames()
{
    QFETCH(QString, name);
    QFETCH(bool, isPlain);
    QCOMPARE(MapUtil::isPlainName(name), isPlain);
    // A name that is not plain gets an empty local path, so it cannot lead out of the maps folder;
    // callers have to treat an empty path as a refusal.
    QCOMPARE(MapUtil::localPath(name).isEmpty(), !isPlain);
    if (isPlain) {
        QCOMPARE(MapUtil::localPath(name), AppConfigHelper::getInstance()->getConfigDir() + "/maps/" + name);
        QCOMPARE(MapUtil::remotePath(name), "map/" + name);
    }
}

void TestMapScene::dialogChecks()
{
    AddNewMapDialog dialog;
    QSignalSpy spy(&dialog, &AddNewMapDialog::signalMapSelectFinished);
    dialog.showDialog();
    dialog.applyChosenPath("/maps/Floor 2.png");
    QCOMPARE(dialog.nameEdit()->text(), QStringLiteral("Floor 2"));
    dialog.on_pushButtonConfirm_clicked();
    // The proposed name "Floor 2" is refused by the dialog's own check, because of the space. The
    // reason is shown as the name field's placeholder, and nothing is signalled.
    QCOMPARE(dialog.nameEdit()->placeholderText(), QStringLiteral("TK_IllegalCharacters"));
    QCOMPARE(spy.count(), 0);

    dialog.showDialog();
    dialog.applyChosenPath("/tmp/plan.old.jpg");
    // The proposed name ends at the first dot, so "plan.old.jpg" gives "plan" and not "plan.old".
    QCOMPARE(dialog.nameEdit()->text(), QStringLiteral("plan"));
    dialog.nameEdit()->setText(QString(21, 'a'));
    QVERIFY(!dialog.checkInputs());
    // Opening the dialog again drops the path chosen before. That is why the next confirmation,
    // with a name of exactly the 20 characters allowed, fails on the empty path.
    dialog.showDialog();
    dialog.nameEdit()->setText(QString(20, 'a'));
    dialog.on_pushButtonConfirm_clicked();
    QCOMPARE(dialog.pathEdit()->placeholderText(), QStringLiteral("TK_MapPathEmpty"));
    QCOMPARE(spy.count(), 0);
    dialog.nameEdit()->setText(QString(20, 'a'));
    dialog.applyChosenPath("/tmp/plan.png");
    dialog.on_pushButtonConfirm_clicked();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(1).toString(), QStringLiteral("/tmp/plan.png"));
}

void TestMapScene::mapWindowMenu()
{
    AppConfigLiveStream stream = AppConfigHelper::getInstance()->getLiveStreamConfig();
    stream.FullScreenProportion = true;
    // Stored before the window is made, so that the ratio entry checked below reflects this
    // setting.
    AppConfigHelper::getInstance()->setLiveStreamConfig(stream);
    MapLiveVideoSubWin win;
    QMenu *menu = win.contextMenu();
    QVERIFY(menu);
    QStringList texts;
    for (QAction *action : menu->actions()) {
        if (!action->isSeparator())
            texts.append(action->text());
    }
    QCOMPARE(texts,
        QStringList(
            { "TK_Close", "TK_CloseAll", "TK_WindowRatio", "TK_Restore", "TK_HardwareAcceleration" }));
    QVERIFY(!win.ratioMenu()->isEnabled());
    QVERIFY(!menu->actions().last()->isEnabled());
    QCOMPARE(win.ratioMenu()->actions().at(1)->text(), QStringLiteral("TK_Strentch"));
    QVERIFY(win.ratioMenu()->actions().at(1)->isChecked());
    // Asking for the menu a second time must neither add entries to it nor connect its actions
    // again; the close count below would be 2 otherwise.
    QCOMPARE(win.contextMenu()->actions().size(), menu->actions().size());
    QSignalSpy closed(&win, &VideoSubWin::close);
    menu->actions().first()->trigger();
    QCOMPARE(closed.count(), 1); // one connection, after two openings
}

void TestMapScene::replayPositions()
{
    // A leg is cut into five equal parts, which gives six points with both ends. In y the parts
    // are -1.4, -2.8, -4.2, -5.6 and -7, and the fraction is cut off, not rounded: -2.8 becomes
    // -2.
    QCOMPARE(MapTrackReplayDialog::interpolate(QPoint(0, 0), QPoint(10, -7)),
        (QVector<QPoint> { { 0, 0 }, { 2, -1 }, { 4, -2 }, { 6, -4 }, { 8, -5 }, { 10, -7 } }));
}

void TestMapScene::replayTicks()
{
    const QString name = QStringLiteral("track-test.png");
    QVERIFY(!writePicture(MapUtil::localPath(name), 400, 300).isEmpty());
    MapTrackReplayDialog::setStepIntervalMsForTest(5);
    MapTrackReplayDialog dialog;
    dialog.setTrackInfo(
        name, { camera(1, 0, 0), camera(2, 50, 0), camera(3, 50, 50) }, { "one.png", "two.png" }, 5, 1);
    dialog.startReplay();
    // Three cameras make two legs of six points each, 12 in total. The middle camera is therefore
    // there twice, as step 5, the end of the first leg, and step 6, the start of the second.
    QCOMPARE(dialog.positions().size(), 12);
    QCOMPARE(dialog.pictureOfStep(4), QStringLiteral("one.png"));
    // The picture changes on arrival, at the last step of a leg. The third camera, reached at step
    // 11, has no picture in the list of two, so the placeholder is shown.
    QCOMPARE(dialog.pictureOfStep(5), QStringLiteral("two.png"));
    QCOMPARE(dialog.pictureOfStep(10), QStringLiteral("two.png"));
    QCOMPARE(dialog.pictureOfStep(11), QStringLiteral(":/images/test/face.png"));
    QVERIFY(dialog.isPlaying());
    // For a look by eye: CORVANE_EMAP_SHOT_DIR=<folder> keeps the dialog's
    // picture half-way along the track.
    const QString shots = qEnvironmentVariable("CORVANE_EMAP_SHOT_DIR");
    if (!shots.isEmpty()) {
        QTRY_VERIFY(dialog.currentStep() >= 4);
        // Paused so that the grabbed picture stands still; playing on afterwards lets the checks
        // below still see the replay reach its end.
        dialog.on_pushButtonPause_clicked();
        dialog.grab().save(shots + "/track-replay.png");
        dialog.on_pushButtonPlay_clicked();
    }
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isPlaying(), 10000);
    QCOMPARE(dialog.currentStep(), 11);
    QCOMPARE(dialog.lastTip(), QStringLiteral("TK_TailAttached"));
    dialog.on_pushButtonPlay_clicked(); // after the end: from the start
    // The steps are driven by a timer, which needs the event loop. No events are handled between
    // these calls, so the position is still 0 here.
    QCOMPARE(dialog.currentStep(), 0);
    dialog.on_pushButtonPrevious_clicked();
    QCOMPARE(dialog.lastTip(), QStringLiteral("TK_HeadAttached"));
    QVERIFY(!dialog.isPlaying());

    // One camera gives no leg to replay, and an empty picture name means that there is no map.
    // Both cases end in a tip, without positions or an error.
    dialog.setTrackInfo(name, { camera(1, 0, 0) }, {}, 5, 1);
    dialog.startReplay();
    QCOMPARE(dialog.lastTip(), QStringLiteral("TK_SelectMoreIpc"));
    QVERIFY(dialog.positions().isEmpty());
    dialog.setTrackInfo(QString(), {}, {}, 5, 1);
    dialog.doAfterWidgetShow();
    QCOMPARE(dialog.lastTip(), QStringLiteral("TK_HaveNoMap"));
    MapTrackReplayDialog::setStepIntervalMsForTest(200);
}

// A path with ")" and ";" would break a style sheet; the bubble shows the
// picture itself.
void TestMapScene::bubbleShowsOddPath()
{
    const QString path = writePicture(m_dir.filePath("a);b.png"), 40, 40);
    QVERIFY(!path.isEmpty());
    MapGraphWidget view;
    view.showBubble(path, QPoint(100, 100));
    QVERIFY(view.bubbleLabel()->pixmap() && !view.bubbleLabel()->pixmap()->isNull());
    QVERIFY(view.bubbleLabel()->styleSheet().isEmpty());
    // The bubble is 70 by 70, larger than the 40 by 40 picture. It stands centred above the point,
    // with its lower edge on it: 100 - 70 / 2 = 65 and 100 - 70 = 30.
    QCOMPARE(view.bubbleWidget()->geometry(), QRect(65, 30, 70, 70));
}

void TestMapScene::trackDialogIsTheFacePagesNeighbour()
{
    registerEMapPages();
    QVERIFY(NeighbourRegistry::hasNeighbour(NeighbourRegistry::TrackReplayDialog));
    const QVector<MapIpcInfo> track { camera(1, 0, 0), camera(2, 50, 0) };
    // The dialog is made without a parent, so the unique_ptr is its owner. The arguments are
    // passed as variants in a fixed order: map picture, cameras, pictures and two numbers.
    std::unique_ptr<QWidget> dialog(
        NeighbourRegistry::createNeighbour(NeighbourRegistry::TrackReplayDialog, nullptr,
            { QStringLiteral("track-test.png"), QVariant::fromValue(track), QStringList { "a.png" }, 5, 1 }));
    auto *replay = qobject_cast<MapTrackReplayDialog *>(dialog.get());
    QVERIFY(replay);
    QVERIFY(replay->isVisible());
    replay->startReplay();
    QCOMPARE(replay->positions().size(), 6);
    // Arguments of the wrong count and type must give a null pointer, not a dialog half filled.
    std::unique_ptr<QWidget> wrong(
        NeighbourRegistry::createNeighbour(NeighbourRegistry::TrackReplayDialog, nullptr, { 1, 2 }));
    QVERIFY(!wrong);
}

void TestMapScene::subMapNamesShowWhole_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("short") << "B1";
    QTest::newRow("two words") << "Ground floor";
    QTest::newRow("Chinese") << QString::fromUtf8("一层大厅");
    QTest::newRow("very long") << "The ground floor of the east wing, main entrance";
}

// A sub-map's name is written whole under its picture (a picture-wide box
// cut "Ground floor" to "Ground floo"); only a name longer than the box's
// limit is shortened, with "…", and the item's bounds hold what it draws.
void TestMapScene::subMapNamesShowWhole()
{
    QFETCH(QString, name);
    MapGraphicSubMapButton button(nullptr, 0, 0, 7, name);
    // The application's default font; the widths agree with the button's own only as long as it
    // writes its name in that font.
    const QFontMetricsF metrics { QFont() };
    const QRectF label = button.labelRect();
    QVERIFY(button.boundingRect().contains(label));
    if (button.shownName() == name) {
        QVERIFY(metrics.horizontalAdvance(name) <= label.width());
    } else {
        QVERIFY(button.shownName().endsWith(QChar(0x2026)));
        QVERIFY(metrics.horizontalAdvance(button.shownName()) <= label.width());
        QVERIFY(metrics.horizontalAdvance(name) > label.width());
    }
    // Names of up to 20 characters have to be shown whole, so a box made too narrow fails here
    // even though the shortened text would fit it.
    QVERIFY(name.size() > 20 || button.shownName() == name);
}

// The class is declared in this source file, so the moc output has to be included after it, or its
// meta-object code would be missing at link time.
CORVANE_TEST_MAIN(TestMapScene)
#include "tst_mapscene.moc"
