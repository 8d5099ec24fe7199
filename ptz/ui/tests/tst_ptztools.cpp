/*
 * Plays a camera in window 1 of a shared window grid and checks that what is done in a tool ends
 * up at the player or at the camera. For fisheye and panorama, a button click goes from the tool's
 * signal to a slot of the window and on to the player, whose last received arguments are read
 * back. The 3D drag starts at the grid's factory and has to become a platform request. Tools must
 * be registered before the first one is created, and play() must have succeeded before a tool is
 * bound.
 */
#include "CorvaneTestMain.h"
#include "VideoWindowTestGrid.h"

#include <LiveViewToolRegistry.h>
#include <PemqPlayerSDK.h>
#include <Player.h>
#include <PlayerManager.h>
#include <RegisterPtzTools.h>
#include <VideoSubWin.h>
#include <liveviewOperatorWinWidget.h>

#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

// The arguments the player stand-in last received for an export.
QVector<double> lastArguments(QObject *window, const char *exportName)
{
    // Without a player the result is empty and matches none of the expected lists, so a retrying
    // compare goes on polling.
    Player *player = PlayerManager::getInstance()->playerOf(window);
    if (!player)
        return {};
    double values[8] = {};
    const int count = PemqPlayerTest_GetLastArguments(player->gateway().handle(), exportName, values, 8);
    // A negative count is taken as 0 and gives an empty list instead of a range that ends before
    // it starts.
    return QVector<double>(values, values + qMax(0, count));
}

} // namespace

// The panorama and fisheye tools bound to playing live windows as the player
// area binds them (by signature text and by name), and the 3D drag of a live
// window reaching the registered PTZ panel.
class TestPtzTools : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void fisheyeValuesReachThePlayer();
    void panoramaValuesReachThePlayer();
    void dragIn3DMovesThatCamera();

private:
    VideoSubWin *play(const QString &uid);
    std::unique_ptr<QWidget> bindTool(int tool, VideoSubWin *win, bool isFourEye);

    std::unique_ptr<VideoWindowTestGrid> m_grid;
};

void TestPtzTools::initTestCase()
{
    registerPtzTools();
    m_grid = std::make_unique<VideoWindowTestGrid>();
    QVERIFY(m_grid->isReady());
}

void TestPtzTools::cleanupTestCase()
{
    m_grid.reset();
}

VideoSubWin *TestPtzTools::play(const QString &uid)
{
    m_grid->reset();
    m_grid->build(0, 1, 1, true);
    m_grid->factory().slot_changeStreamPlay(3, VideoWindowTestGrid::channelId(uid), false);
    VideoSubWin *win = m_grid->win(1);
    // Waits up to 60 seconds for play state 3. A timeout returns null, which the caller checks,
    // because QVERIFY cannot leave a function that returns a value.
    if (!QTest::qWaitFor([&] { return win->getPlayState() == 3; }, 60000))
        return nullptr;
    m_grid->factory().selectWindow(1, true);
    return win;
}

std::unique_ptr<QWidget> TestPtzTools::bindTool(int toolId, VideoSubWin *win, bool isFourEye)
{
    std::unique_ptr<QWidget> tool(LiveViewToolRegistry::createTool(toolId, &m_grid->parent()));
    if (isFourEye) {
        // The tool is known here only as a QWidget, so signals are matched by text at run time. A
        // changed signature still compiles and merely leaves the connection out, and isFourEye has
        // to agree with toolId for the same reason.
        QObject::connect(tool.get(), SIGNAL(sendFourEyeMode(int)), win, SLOT(slot_changeFourEyeMode(int)));
        QObject::connect(
            tool.get(), SIGNAL(sendFourEyeAutoCurise(bool)), win, SLOT(slot_sendAutoCurise(bool)));
    } else {
        QObject::connect(
            tool.get(), SIGNAL(sendFishEyeMountMode(int)), win, SLOT(slot_changeFishEyeMountMode(int)));
        QObject::connect(tool.get(), SIGNAL(sendFishEyeDisplayMode(int, int)), win,
            SLOT(slot_changeFishEyeDisplayMode(int, int)));
    }
    // Q_ARG needs the type text of the slot's parameter, hence QWidget * although win is a
    // VideoSubWin.
    QMetaObject::invokeMethod(tool.get(), "setVideoWindow", Q_ARG(QWidget *, win));
    QObject::connect(&m_grid->factory(), SIGNAL(closeFishEye(int)), tool.get(), SLOT(slot_closeTips(int)));
    QObject::connect(&m_grid->factory(), SIGNAL(closeFourEye(int)), tool.get(), SLOT(slot_closeTips(int)));
    tool->show();
    return tool;
}

void TestPtzTools::fisheyeValuesReachThePlayer()
{
    VideoSubWin *win = play(QStringLiteral("DEV00008_001"));
    QVERIFY(win);
    auto tool = bindTool(LiveViewToolRegistry::FishEyeTool, win, false);
    tool->findChild<QPushButton *>("pushButtonWallMount")->click();
    tool->findChild<QPushButton *>("pushButton180_Show")->click();
    // Wall mount arrives as 2 and the 180 view as 3. The view goes to a wall export here and to a
    // ceiling export below, so the mount has to be chosen first.
    QTRY_COMPARE(lastArguments(win, "Player_SetFisheyeMountType"), QVector<double> { 2 });
    QTRY_COMPARE(lastArguments(win, "Player_SetFisheyeWallShowMode"), QVector<double> { 3 });
    tool->findChild<QPushButton *>("pushButtonCeilingMount")->click();
    tool->findChild<QPushButton *>("pushButton360_6PTZShow")->click();
    QTRY_COMPARE(lastArguments(win, "Player_SetFisheyeMountType"), QVector<double> { 0 });
    QTRY_COMPARE(lastArguments(win, "Player_SetFisheyeCeilingDesktopShowMode"), QVector<double> { 7 });
    // Another window's id leaves the tool open; its own closes it.
    QMetaObject::invokeMethod(tool.get(), "slot_closeTips", Q_ARG(int, win->getWinId() + 1));
    QVERIFY(tool->isVisible());
    QMetaObject::invokeMethod(tool.get(), "slot_closeTips", Q_ARG(int, win->getWinId()));
    QVERIFY(!tool->isVisible());
}

void TestPtzTools::panoramaValuesReachThePlayer()
{
    VideoSubWin *win = play(QStringLiteral("DEV00010_001"));
    QVERIFY(win);
    auto tool = bindTool(LiveViewToolRegistry::FourEyeTool, win, true);
    auto *ball = tool->findChild<QPushButton *>("pushButton_ball");
    QTest::mouseClick(ball, Qt::LeftButton);
    QTRY_COMPARE(lastArguments(win, "Player_SetPanoShowMode"), QVector<double> { 2 });
    QTest::mouseClick(tool->findChild<QPushButton *>("pushButton_cruise"), Qt::LeftButton);
    QTRY_COMPARE(lastArguments(win, "Player_SetAutoCruise"), QVector<double> { 1 });
}

void TestPtzTools::dragIn3DMovesThatCamera()
{
    VideoSubWin *win = play(QStringLiteral("DEV00004_001"));
    QVERIFY(win);
    std::unique_ptr<QWidget> tool(
        LiveViewToolRegistry::createTool(LiveViewToolRegistry::PtzPanelTool, &m_grid->parent()));
    auto *panel = qobject_cast<liveviewOperatorWinWidget *>(tool.get());
    QVERIFY(panel);
    QObject::connect(panel, &liveviewOperatorWinWidget::sendServer, &m_grid->factory(),
        &VideoSubWinFactory::addOperatorPanel);
    // The connection above comes first, so that a signal sent during initForm reaches the factory.
    panel->initForm();
    // play() selected the window before the panel existed, so it is selected again with the panel
    // in place.
    m_grid->factory().selectWindow(1, true);
    PlatformHarness &platform = m_grid->platform();
    // The ability answer enables the panel and asks for the cruises.
    QVERIFY(PlatformHarness::waitFor(
        [&] { return platform.journalOf("OstrelGetPTZTourRequestMessage").size() > 0; }));
    QTRY_VERIFY(tool->findChild<QWidget *>("pushButtonNorth")->isEnabled());
    const QString uid = QStringLiteral("DEV00004_001");
    const double panBefore = platform.platform().control({ "ptz", "--channel", uid }).value("pan").toDouble();
    const int sent = platform.journalOf("OstrelPTZCtrlRequestMessage").size();
    // The first drag value, 60, is expected back as param1 of action 59.
    m_grid->factory().slot_start3D(1, { 60, 0, 4 });
    QVERIFY(PlatformHarness::waitFor(
        [&] { return platform.journalOf("OstrelPTZCtrlRequestMessage").size() > sent; }));
    const QJsonObject line
        = platform.journalOf("OstrelPTZCtrlRequestMessage").last().toObject().value("fields").toObject();
    QCOMPARE(line.value("action").toInt(), 59);
    QCOMPARE(line.value("param1").toInt(), 60);
    // The journal proves the request; pan and zoom prove that the camera carried it out, which
    // takes time and is therefore retried.
    QTRY_VERIFY(
        platform.platform().control({ "ptz", "--channel", uid }).value("pan").toDouble() != panBefore);
    QTRY_COMPARE(platform.platform().control({ "ptz", "--channel", uid }).value("zoom").toDouble(), 2.0);
}

CORVANE_TEST_MAIN(TestPtzTools)
#include "tst_ptztools.moc"
