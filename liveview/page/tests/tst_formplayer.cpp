/*
 * Runs a FormPlayer grid on the demo platform with a recording sink set on its factory, so the
 * player commands can be read back and compared. Process-wide preparation and the login happen
 * once; each test function or data row gets a new host widget, grid and emptied sink. init()
 * leaves the grid hidden, because the windows are made at the first show and their number is set
 * before it; tests call showGrid() when ready. Channels are started through the factory, and
 * results are read from visible windows, rectangles, signals, toasts and the sink.
 */
#include "AppConfigHelper.h"
#include "CorvaneTestMain.h"
#include "FormPlayer.h"
#include "KptClient.h"
#include "KptClientAlarmManager.h"
#include "LiveViewToolRegistry.h"
#include "PlatformHarness.h"
#include "PlayerCommand.h"
#include "RecordingCommandSink.h"
#include "RegisterVideoWindowKinds.h"
#include "ToastSeen.h"
#include "VideoSubWin.h"
#include "VideoSubWinFactory.h"
#include "VideoWindowTimings.h"
#include "ZqMessageBoxFlowDownWidget.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

const char *const kCamera = "DEV00002_001";

// A four-eye tool as its subsystem would register it: it records what the
// grid hands it.
class TestFourEyeTool : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
    // Clears itself when the window is destroyed, so the tool never holds a dangling pointer.
    QPointer<QWidget> window;
    // A value of -1 means the grid has not called the setter yet, which keeps that case apart from
    // a real 0 or false.
    int mode = -1;
    int autoCruise = -1;
    QVector<int> closedFor;

    // Invokable by name, so code that knows the tool just as a QWidget can ask for its window.
    Q_INVOKABLE QWidget *videoWindow() const { return window; }

public slots:
    void setVideoWindow(QWidget *win) { window = win; }
    void setFourEyeMode(int value) { mode = value; }
    void setAutoCruiseChecked(bool value) { autoCruise = value ? 1 : 0; }
    void slot_closeTips(int winId) { closedFor.append(winId); }

signals:
    void sendFourEyeMode(int);
    void sendFourEyeAutoCurise(bool);
};

// Gives 0 for an unknown uid; playChannel() relies on real ids being above 0.
int channelIdOf(const QString &uid)
{
    const OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(uid.toStdString());
    return channel ? channel->get_id() : 0;
}

} // namespace

// The video grid over the demo platform with a recording command sink:
// windows made at the first show, grid modes, maximising, the saved grid,
// full screen's Escape and replay, alarms, warnings and the optional tools.
class TestFormPlayer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void windowsAreMadeAtTheFirstShow();
    void gridModes_data();
    void gridModes();
    void doubleClickMaximisesAndRestores();
    void layoutChannelsOmitHiddenWindows();
    void escapeLeavesOnlyFullScreen();
    void shortcutsOfTheActiveGrid_data();
    void shortcutsOfTheActiveGrid();
    void newPlayRectangleIsReplayed();
    void alarmFlashesShownChannelOnly();
    void warningsAreWarningToasts();
    void toolsAreOptional();
    void registeredFourEyeToolFollowsTheSelection();

private:
    // Shows the grid (windows made) with the recording sink.
    void showGrid(int maxWindows = 64);
    // Plays the channel in the next free windows, count times.
    void playChannel(int count);
    int visibleWindowCount() const;

    std::unique_ptr<PlatformHarness> m_platform;
    std::unique_ptr<QWidget> m_host;
    // Owned by m_host as its child: valid from init() until cleanup() resets the host.
    FormPlayer *m_player = nullptr;
    // The factory is given this object's address, so init() empties it by assignment and the
    // address stays the same.
    RecordingCommandSink m_sink;
};

void TestFormPlayer::initTestCase()
{
    qputenv("PEMQPLAYER_HEADLESS", "1");
    VideoWindowTimings::setDivisorForTests(10);
    registerVideoWindowKinds();
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->isRunning());
    QVERIFY(m_platform->login());
}

void TestFormPlayer::init()
{
    m_sink = RecordingCommandSink();
    m_host = std::make_unique<QWidget>();
    m_host->resize(1280, 720);
    m_player = new FormPlayer(m_host.get());
    m_player->setGeometry(0, 0, 1280, 720);
    m_player->setPlayerType(1);
    m_player->factory()->setCommandSink(&m_sink);
}

// Order matters: the grid is closed down while its widgets still exist, queued events run, and
// then the host takes the grid with it. The DeferredDelete pass completes outstanding
// deleteLater() calls before the next test starts.
void TestFormPlayer::cleanup()
{
    m_player->doBeforeWidgetClose();
    QCoreApplication::processEvents();
    m_host.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The registry is static and outlives the grid; a tool left registered would turn up in the
    // next test's grid.
    LiveViewToolRegistry::registerTool(LiveViewToolRegistry::FourEyeTool, nullptr);
}

void TestFormPlayer::cleanupTestCase()
{
    m_platform.reset();
}

void TestFormPlayer::showGrid(int maxWindows)
{
    // Has to come before the show, which makes this many windows.
    m_player->setMaxWindowCount(maxWindows);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
}

void TestFormPlayer::playChannel(int count)
{
    const int channel = channelIdOf(kCamera);
    QVERIFY(channel > 0);
    // Repeats one channel: a count of 12 asks for 12 windows, all with the same camera.
    m_player->factory()->slot_startPlay(QVector<int>(count, channel), false);
}

// Goes through the existing windows, hidden ones included, so the count depends on the mode and
// not on how many were made. Needs a shown host, or isVisible() is false throughout.
int TestFormPlayer::visibleWindowCount() const
{
    int count = 0;
    for (VideoSubWin *win : m_player->factory()->subWins())
        count += win->isVisible() ? 1 : 0;
    return count;
}

void TestFormPlayer::windowsAreMadeAtTheFirstShow()
{
    QVERIFY(m_player->factory()->subWins().isEmpty());
    QSignalSpy ready(m_player, &FormPlayer::initSuccess);
    showGrid(16);
    QCOMPARE(m_player->factory()->subWins().size(), 16);
    QCOMPARE(m_player->getLayoutMode(), 0);
    // Mode 0 shows one window and keeps the other 15 hidden; window 1 fills the grid.
    QCOMPARE(visibleWindowCount(), 1);
    QCOMPARE(m_player->getSubWin(1)->geometry(), m_player->rect());
    // Readiness is reported after the show, from the event loop, and the first report carries 1.
    QVERIFY(ready.wait(60000));
    QCOMPARE(ready.first().first().toInt(), 1);
}

void TestFormPlayer::gridModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("windows");
    // Each pair is a mode and its number of windows. The numbers match those the layout buttons of
    // the control bar send. Mode 0 is absent, as the grid starts in it.
    for (const auto &row : { qMakePair(1, 4), qMakePair(2, 6), qMakePair(4, 8), qMakePair(5, 9),
             qMakePair(6, 16), qMakePair(10, 25), qMakePair(7, 32), qMakePair(11, 36), qMakePair(8, 64) })
        QTest::addRow("mode %d", row.first) << row.first << row.second;
}

void TestFormPlayer::gridModes()
{
    QFETCH(int, mode);
    QFETCH(int, windows);
    showGrid();
    m_player->slot_setLayout(mode);
    QCOMPARE(m_player->getLayoutMode(), mode);
    QCOMPARE(visibleWindowCount(), windows);
    QCOMPARE(m_player->windowRects().size(), windows);
    // Every shown window lies inside the grid and none overlaps window 1.
    for (auto it = m_player->windowRects().constBegin(); it != m_player->windowRects().constEnd(); ++it) {
        QVERIFY(m_player->rect().contains(it.value()));
        // Shrinks window 1 by a pixel on each side, so a neighbour that shares a border pixel does
        // not count as overlapping: x 0 to 639 becomes 1 to 638.
        if (it.key() != 1)
            QVERIFY(!it.value().intersects(m_player->windowRects().value(1).adjusted(1, 1, -1, -1)));
    }
}

void TestFormPlayer::doubleClickMaximisesAndRestores()
{
    showGrid();
    m_player->slot_handleDoubleClickWinEvent(1);
    QVERIFY(!m_player->isMaximised()); // one window: nothing to maximise
    m_player->slot_setLayout(1);
    // Four windows are shown now, so maximising window 3 hides the other three and gives it the
    // whole grid.
    m_player->slot_handleDoubleClickWinEvent(3);
    QVERIFY(m_player->isMaximised());
    QCOMPARE(m_player->maximisedWindowId(), 3);
    QCOMPARE(visibleWindowCount(), 1);
    QVERIFY(m_player->getSubWin(3)->isVisible());
    QCOMPARE(m_player->getSubWin(3)->geometry(), m_player->rect());
    QVERIFY(m_player->factory()->isMaximized());
    // Pressing the current mode with a window maximised restores the grid.
    m_player->slot_setLayout(1);
    QVERIFY(!m_player->isMaximised());
    QVERIFY(!m_player->factory()->isMaximized());
    QCOMPARE(visibleWindowCount(), 4);
    // The same mode again with nothing maximised changes nothing.
    m_player->slot_setLayout(1);
    QCOMPARE(visibleWindowCount(), 4);
    // A second double click restores as well.
    m_player->slot_handleDoubleClickWinEvent(2);
    m_player->slot_handleDoubleClickWinEvent(2);
    QVERIFY(!m_player->isMaximised());
    QCOMPARE(visibleWindowCount(), 4);
}

void TestFormPlayer::layoutChannelsOmitHiddenWindows()
{
    showGrid();
    QVERIFY(m_player->getLayoutChannels().isEmpty());
    // Sixteen windows, so all 12 plays are visible and listed.
    m_player->slot_setLayout(6);
    playChannel(12);
    QCOMPARE(m_player->getLayoutChannels().size(), 12);
    // Eight windows: 9 to 12 are hidden and drop out, leaving pairs whose second value is the
    // window id, 1 to 8 in order.
    m_player->slot_setLayout(4);
    const QVector<QPair<int, int>> pairs = m_player->getLayoutChannels();
    QCOMPARE(pairs.size(), 8);
    for (int i = 0; i < pairs.size(); ++i)
        QCOMPARE(pairs.at(i).second, i + 1);
    // Modes -1 and 12 name no grid and fall back to one window instead of 0.
    QCOMPARE(FormPlayer::windowCountOfMode(-1), 1);
    QCOMPARE(FormPlayer::windowCountOfMode(12), 1);
}

void TestFormPlayer::escapeLeavesOnlyFullScreen()
{
    showGrid();
    QSignalSpy full(m_player, &FormPlayer::fullScreen);
    m_player->doEscKeyPress();
    QCOMPARE(full.count(), 0);
    // The grid is told from outside that it is full screen; Escape then answers with one
    // fullScreen() signal.
    m_player->setFullScreenState(true);
    QVERIFY(m_player->isFullScreen());
    m_player->doEscKeyPress();
    QCOMPARE(full.count(), 1);
}

void TestFormPlayer::shortcutsOfTheActiveGrid_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // SIGNAL() strings let a signal travel through a data column; QSignalSpy accepts the same
    // form.
    QTest::addColumn<QByteArray>("signal");
    QTest::newRow("full screen") << int(Qt::Key_F2) << 0 << QByteArray(SIGNAL(fullScreen()));
    QTest::newRow("capture") << int(Qt::Key_F9) << 0 << QByteArray(SIGNAL(snapshoot()));
    QTest::newRow("record") << int(Qt::Key_R) << int(Qt::ControlModifier) << QByteArray(SIGNAL(ctrlRecord()));
    QTest::newRow("lock screen") << int(Qt::Key_F10) << 0 << QByteArray(SIGNAL(lockscreen()));
}

void TestFormPlayer::shortcutsOfTheActiveGrid()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QByteArray, signal);
    // Changes a copy of the stored shortcuts, so those not tested here keep their values.
    AppConfigShortcut shortcuts = AppConfigHelper::getInstance()->getShortcutConfig();
    shortcuts.PreviewFullScreen = "F2";
    shortcuts.Capture = "F9";
    shortcuts.Recording = "Ctrl+R";
    shortcuts.LockScreen = "F10";
    AppConfigHelper::getInstance()->setShortcutConfig(shortcuts);
    showGrid();
    QSignalSpy spy(m_player, signal.constData());
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // keyClick() delivers the key to the grid although its window is inactive, so the grid itself
    // has to ignore it.
    QTest::keyClick(m_player, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(spy.count(), 0); // another window is active
    other.hide();
    QApplication::setActiveWindow(m_host.get());
    QVERIFY(QTest::qWaitForWindowActive(m_host.get()));
    QTest::keyClick(m_player, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(spy.count(), 1);
}

void TestFormPlayer::newPlayRectangleIsReplayed()
{
    showGrid();
    playChannel(1);
    VideoSubWin *win = m_player->getSubWin(1);
    const QString url = win->getPlayUrl();
    QVERIFY(!url.isEmpty());
    // The sink plays nothing, so the playing status is set by hand; playingWindowHandles() then
    // lists window 1.
    win->refreshPlayStatus(MEDIAPLAY_STATUS_NORMAL, 0);
    QMap<int, quint64> handles = m_player->playingWindowHandles();
    QCOMPARE(handles.keys(), QList<int> { 1 });
    m_sink.clear();
    m_player->replayWindowsWithNewHandles(handles);
    QVERIFY(m_sink.commands().isEmpty()); // same native window: nothing to do
    handles[1] = handles.value(1) + 1; // as if the toolkit had made a new one
    m_player->replayWindowsWithNewHandles(handles);
    const QVector<PlayerCommand> sent = m_sink.commands();
    // Stop comes before play, and the play command carries the old URL and receiver with the
    // window's current handle.
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent.at(0).m_nCommandType, int(COMMAND_TYPE_PLAY_STOP));
    QCOMPARE(sent.at(1).m_nCommandType, int(COMMAND_TYPE_PLAY));
    QCOMPARE(QString::fromStdString(sent.at(1).m_strUrl), url);
    QCOMPARE(sent.at(1).m_pReceiver, static_cast<QObject *>(win));
    QCOMPARE(sent.at(1).m_hWnd, win->getPlayRectWndHandle());
    // The window keeps its state: no stopped picture in between.
    QCOMPARE(win->getPlayState(), int(MEDIAPLAY_STATUS_NORMAL));
}

void TestFormPlayer::alarmFlashesShownChannelOnly()
{
    showGrid();
    playChannel(1);
    QSignalSpy alarms(m_player, &FormPlayer::alarmNotify);
    QVERIFY(m_platform->control({ "push-alarm", "--uid", kCamera }));
    QVERIFY(alarms.wait(60000));
    QCOMPARE(alarms.last().first().toInt(), channelIdOf(kCamera));
    // A device's alarm names no cached channel.
    alarms.clear();
    QVERIFY(m_platform->control({ "push-alarm", "--uid", "DEV00003" }));
    // Watches the manager itself: once it has the alarm, a count of 0 on the grid means ignored
    // rather than not yet arrived.
    QSignalSpy any(KptClientAlarmManager::getInstance(), &KptClientAlarmManager::signalAlarmNotifyReceived);
    QVERIFY(any.wait(60000));
    QCOMPARE(alarms.count(), 0);
    // The alarm manager's re-announcement of an open alarm (after the
    // operator processed others) is no new alarm.
    OstrelAlarmMessage open;
    open.set_uid(kCamera);
    emit KptClientAlarmManager::getInstance()->signalAlarmNotifyReceived(open, 1);
    QCOMPARE(alarms.count(), 0);
    // A hidden grid does nothing.
    m_host->hide();
    QVERIFY(m_platform->control({ "push-alarm", "--uid", kCamera }));
    QVERIFY(any.wait(60000));
    QCOMPARE(alarms.count(), 0);
}

void TestFormPlayer::warningsAreWarningToasts()
{
    showGrid();
    // Leaves four of the 64 windows shown; hidden ones do not count as free.
    m_player->slot_setLayout(1);
    ToastPlaces toasts;
    playChannel(5); // four windows for five channels
    QCOMPARE(toasts.latestOn(m_player),
        qMakePair(QString("TK_NoFreeWindow"), int(ZqMessageBoxFlowDownWidget::Warning)));
    m_player->slot_isConnectServerFailed(true);
    QCOMPARE(toasts.latestOn(m_player),
        qMakePair(QString("TK_ConnectServerFail"), int(ZqMessageBoxFlowDownWidget::Error)));
    // Connected again: the toast goes at once.
    m_player->slot_isConnectServerFailed(false);
    // instance() is null once no toast is left.
    QVERIFY(!ZqMessageBoxFlowDownWidget::instance());
}

void TestFormPlayer::toolsAreOptional()
{
    showGrid();
    QVERIFY(!m_player->fourEyeTool());
    QVERIFY(!m_player->fishEyeTool());
    VideoSubWin *win = m_player->getSubWin(1);
    // Makes the window suitable, so that the absent tool is the one reason for nothing to happen.
    win->setFourEyeCapable(true);
    m_player->factory()->selectWindow(1, false);
    m_player->slot_startFourEye();
    m_player->slot_startFishEye();
    QVERIFY(m_player->findChildren<TestFourEyeTool *>().isEmpty());
}

void TestFormPlayer::registeredFourEyeToolFollowsTheSelection()
{
    LiveViewToolRegistry::registerTool(
        LiveViewToolRegistry::FourEyeTool, [](QWidget *parent) { return new TestFourEyeTool(parent); });
    showGrid();
    auto *tool = qobject_cast<TestFourEyeTool *>(m_player->fourEyeTool());
    QVERIFY(tool);
    QCOMPARE(tool->objectName(), QString("PanoramaToolWidget"));
    QVERIFY(!tool->isVisible());
    // The id is arbitrary: the grid passes it on to slot_closeTips() even while the tool is
    // hidden.
    emit m_player->factory()->closeFourEye(7);
    QCOMPARE(tool->closedFor, QVector<int> { 7 });

    m_player->slot_setLayout(1);
    VideoSubWin *second = m_player->getSubWin(2);
    VideoSubWin *third = m_player->getSubWin(3);
    // A window that is not in four-eye mode is not used.
    m_player->factory()->selectWindow(2, false);
    m_player->slot_startFourEye();
    QVERIFY(!tool->isVisible());
    second->setFourEyeCapable(true);
    third->setFourEyeCapable(true);
    m_player->slot_startFourEye();
    QVERIFY(tool->isVisible());
    QCOMPARE(tool->window.data(), second);
    QCOMPARE(tool->mode, second->getFourEyeDisplayMode());
    // The value is 0 and not -1, so the grid has really called the setter, with false.
    QCOMPARE(tool->autoCruise, 0);
    // A new selection moves the shown tool to that window.
    m_player->factory()->slot_selectWindow(3);
    QCOMPARE(tool->window.data(), third);
}

CORVANE_TEST_MAIN(TestFormPlayer)
#include "tst_formplayer.moc"
