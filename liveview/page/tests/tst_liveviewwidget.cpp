/*
 * Runs most tests on a page of their own, against one platform that is started and logged in once
 * for the whole run. openPage() builds the page and puts the recording sink in place before
 * showing it; waitForInit() then waits for the delayed set-up, after which a test drives the grid,
 * tree, toolbar or panel through signals and clicks. cleanup() closes and destroys the page after
 * each test and undoes the tool registrations and the RestoreLayout setting, which outlive a page.
 * Tests that switch the login end with the default one again.
 */
#include "AppConfigHelper.h"
#include "CorvaneTestMain.h"
#include "DeviceWidget.h"
#include "FormCtrlPlay.h"
#include "FormPictureAdjust.h"
#include "FormPlayer.h"
#include "FormSaveLayout.h"
#include "FormVideoPlayer.h"
#include "FunctionPageRegistry.h"
#include "KPTErrorCodeTranslator.h"
#include "KptClient.h"
#include "Layoutwidget.h"
#include "LiveViewPages.h"
#include "LiveViewToolRegistry.h"
#include "LiveViewWidget.h"
#include "OperatorWidget.h"
#include "PlatformHarness.h"
#include "RecordingCommandSink.h"
#include "RegisterLayoutPages.h"
#include "RegisterVideoWindowKinds.h"
#include "TabWidget.h"
#include "TimerMarker.h"
#include "ToastSeen.h"
#include "ToolBoxPageRegistry.h"
#include "VideoSubWin.h"
#include "VideoSubWinFactory.h"
#include "VideoWindowTimings.h"
#include "ZqLayoutManager.h"
#include "ZqListWidget.h"
#include "ZqMessageBoxFlowDownWidget.h"
#include "ZqToolBox.h"
#include "liveviewOperatorWinWidget.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>

#include <memory>

namespace {

// A PTZ panel as its subsystem would register it: it records the windows
// it is told about.
class TestPtzPanel : public liveviewOperatorWinWidget
{
    Q_OBJECT

public:
    using liveviewOperatorWinWidget::liveviewOperatorWinWidget;
    // Every channel the panel was told about, in call order, so the last entry is the current
    // selection. The window number and the flag are dropped.
    QVector<int> channels;
    // Hands the panel itself out through the inherited signal. The PTZ test needs this: the grid
    // has to know the panel before a selection can arrive in setCurrentWindow().
    void initForm() override { emit sendServer(this); }
    void initTranslation() override { }
    void setCurrentWindow(const int &channel, const int &, const bool &) override
    {
        channels.append(channel);
    }
    void start3DPositioning(const int &, const int &, QVector<int>) override { }

signals:
    // Carries a channel id and the new on or off state. The test emits it in place of an
    // operator's switch and looks at the effect on the window.
    void signal_3dPtzEnable(int, bool);
};

// A temperature-curve dialog: keeps the channel it was given.
class TestTemperatureCurve : public BaseWidget
{
    Q_OBJECT

public:
    using BaseWidget::BaseWidget;
    // One entry for each hand-over, so a reused dialog shows its whole history: opening for 5 and
    // then for 6 leaves { 5, 6 }.
    QVector<int> channels;
    // Counts the after-show steps. It stays at 1 when a dialog that is already visible is only
    // given another channel.
    int refreshes = 0;
    void doAfterWidgetShow() override { ++refreshes; }

public slots:
    void setChannelUid(int channel) { channels.append(channel); }

signals:
    // The page has to listen to this signal by exactly this spelling; the test emits it and
    // expects one closeTemperatureCurve from the page.
    void closeWiget(int);
};

// Gives 0 for a uid the client does not know, so a test can require an id above 0 before it builds
// a record from it.
int channelIdOf(const char *uid)
{
    const OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(uid);
    return channel ? channel->get_id() : 0;
}

} // namespace

// The live-preview page over the demo platform with a recording command
// sink: its registration, the restore of the last grid, the shortcuts of
// the active page, the operator panel's optional PTZ tab, the temperature
// curve and saving the grid as a layout.
class TestLiveViewWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void registersThePageAndToolBoxItems();
    void emptyRecordShowsTreeAndEmptyGrid();
    void savedLayoutFollowsRestoreLayout_data();
    void savedLayoutFollowsRestoreLayout();
    void channelPairsComeBack();
    void gridComesBackAfterQuitAndLogin();
    void shortcutsActOnlyOnTheActivePage();
    void navigationMoveReachesTheWindows();
    void operatorPanelWithoutPtzHasOneTab();
    void registeredPtzPanelIsTabZero();
    void temperatureCurveIsReusedWithOneConnection();
    void saveLayoutMenu();
    void guestsEmptyGridIsNotSaved();

private:
    // A page made through the registry, with the record, shown.
    void openPage(const PreviewConfigParam &param);
    // Waits for the page's delayed initForm.
    bool waitForInit();
    FormPlayer *grid() const { return m_page->videoFrame()->player(); }
    // Searches the platform's layout list by name and mode together; 0 means that no layout
    // matches.
    int layoutIdNamed(const QString &name, int mode) const;

    // Shared by all tests from initTestCase() to cleanupTestCase(), together with what they store
    // on it, such as a newly saved layout.
    std::unique_ptr<PlatformHarness> m_platform;
    // Owned here, not by a parent widget. It is null in tests that do not call openPage(), hence
    // the check in cleanup().
    std::unique_ptr<LiveViewWidget> m_page;
    // The window factory is given the address of this member, so it must outlive the page.
    // openPage() empties it by assignment, which keeps that address valid.
    RecordingCommandSink m_sink;
};

// The registrations have to come before the first createPage(1), which can only make what is
// registered. If a check fails here, Qt Test skips all the test functions.
void TestLiveViewWidget::initTestCase()
{
    qputenv("PEMQPLAYER_HEADLESS", "1");
    VideoWindowTimings::setDivisorForTests(10);
    registerVideoWindowKinds();
    registerLayoutPages();
    registerLiveViewPages();
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->isRunning());
    QVERIFY(m_platform->login());
}

// Qt Test calls this after each test function and after each data row, also when a check failed.
// The order matters: the page is told to close while its parts still exist, queued events are
// delivered while it is alive, and only then is it destroyed.
void TestLiveViewWidget::cleanup()
{
    if (m_page)
        m_page->doBeforeWidgetClose();
    QCoreApplication::processEvents();
    m_page.reset();
    // Objects given to deleteLater() are not reliably removed by processEvents() outside a running
    // event loop, so their deletion is forced here before the next test starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A null factory counts as no tool. The one-tab test and the first step of the
    // temperature-curve test depend on this, whichever tests ran before them.
    LiveViewToolRegistry::registerTool(LiveViewToolRegistry::PtzPanelTool, nullptr);
    LiveViewToolRegistry::registerTool(LiveViewToolRegistry::TemperatureCurveTool, nullptr);
    // The whole login record is read, changed in one field and written back, so its other settings
    // keep their values.
    AppConfigLogin login = AppConfigHelper::getInstance()->getLoginConfig();
    login.RestoreLayout = false;
    AppConfigHelper::getInstance()->setLoginConfig(login);
}

void TestLiveViewWidget::cleanupTestCase()
{
    m_platform.reset();
}

// Returns once the window is exposed, which is earlier than the end of the page's initialisation;
// a test that touches the grid's windows calls waitForInit() next.
void TestLiveViewWidget::openPage(const PreviewConfigParam &param)
{
    // A fresh sink drops the commands recorded by earlier tests, so a check for no play commands
    // speaks of this page alone.
    m_sink = RecordingCommandSink();
    // The static cast relies on page 1 being the live-preview page, which
    // registersThePageAndToolBoxItems() checks with a qobject_cast.
    m_page.reset(static_cast<LiveViewWidget *>(FunctionPageRegistry::createPage(1)));
    QVERIFY(m_page);
    // Has to come before the record is set and the page is shown, or channels restored from the
    // record could start playing past the sink.
    grid()->factory()->setCommandSink(&m_sink);
    m_page->setPreviewConfigParam(param);
    m_page->resize(1280, 720);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
}

// Asks for both the page's own flag and the full set of 64 windows, because tests call getSubWin()
// straight afterwards. Returns false when the time runs out.
bool TestLiveViewWidget::waitForInit()
{
    return PlatformHarness::waitFor(
        [this] { return m_page->isInitialised() && grid()->factory()->subWins().size() == 64; });
}

int TestLiveViewWidget::layoutIdNamed(const QString &name, int mode) const
{
    QVector<ZqLayoutInfo> layouts;
    ZqLayoutManager::getInstance()->getLayoutList(layouts);
    for (const ZqLayoutInfo &layout : qAsConst(layouts)) {
        // Both must match, so a layout of the same name in another mode is passed over.
        if (QString::fromUtf8(layout.getLayoutName()) == name && layout.getLayoutMode() == mode)
            return layout.getLayoutId();
    }
    return 0;
}

// The page is never shown here, so the layout list, the device tree and the operator panel must
// exist from construction, not from the delayed initForm.
void TestLiveViewWidget::registersThePageAndToolBoxItems()
{
    QVERIFY(FunctionPageRegistry::hasPage(1));
    std::unique_ptr<BaseWidget> page(FunctionPageRegistry::createPage(1));
    QVERIFY(qobject_cast<LiveViewWidget *>(page.get()));
    auto *live = static_cast<LiveViewWidget *>(page.get());
    QVERIFY(live->layoutList());
    QVERIFY(live->deviceTree());
    QVERIFY(live->operatorPanel());
    QVERIFY(ToolBoxPageRegistry::hasPage(ToolBoxPageRegistry::OperatorPage));
}

void TestLiveViewWidget::emptyRecordShowsTreeAndEmptyGrid()
{
    openPage(PreviewConfigParam());
    QVERIFY(waitForInit());
    QCOMPARE(m_page->toolBox()->currentWidget(), static_cast<QWidget *>(m_page->deviceTree()));
    QVERIFY(m_page->getLayoutChannels().isEmpty());
    QCOMPARE(m_page->getLayoutMode(), 0);
    QVERIFY(m_sink.commandsOf(COMMAND_TYPE_PLAY).isEmpty());
}

// Qt Test runs the test of the same name once for each row, with cleanup() in between, so both
// settings start with a new page.
void TestLiveViewWidget::savedLayoutFollowsRestoreLayout_data()
{
    QTest::addColumn<bool>("restoreLayout");
    QTest::newRow("RestoreLayout off") << false;
    QTest::newRow("RestoreLayout on") << true;
}

// Both rows end with the same grid: mode 1, two channels and the saved layout as the current one.
// They differ in what starts it: with RestoreLayout on the page does so itself, with it off the
// layout item must be opened first.
void TestLiveViewWidget::savedLayoutFollowsRestoreLayout()
{
    QFETCH(bool, restoreLayout);
    // The setting is written before the page exists, so that the page finds it when it handles its
    // record.
    AppConfigLogin login = AppConfigHelper::getInstance()->getLoginConfig();
    login.RestoreLayout = restoreLayout;
    AppConfigHelper::getInstance()->setLoginConfig(login);
    // This layout belongs to the demo platform's own data; no test creates it. The lookup avoids a
    // fixed id.
    const int layoutId = layoutIdNamed("Gate", 1);
    QVERIFY(layoutId > 0);
    PreviewConfigParam param;
    param.id = "1";
    param.layoutId = QString::number(layoutId);
    param.layoutMode = "1";
    openPage(param);
    QVERIFY(waitForInit());
    // Asks the grid anew at each call, so the same condition serves for the check that nothing
    // plays and for the wait until something does.
    const auto played = [this] { return !grid()->getLayoutChannels().isEmpty(); };
    if (restoreLayout) {
        QCOMPARE(m_page->toolBox()->currentWidget(), static_cast<QWidget *>(m_page->layoutList()));
    } else {
        QCOMPARE(m_page->toolBox()->currentWidget(), static_cast<QWidget *>(m_page->deviceTree()));
        // Nothing plays until the operator opens the layout item: not after
        // the page's after-show step (a timer of its delay, started now, ends
        // after the page's) and the answers to what it asked.
        QVERIFY(TimerMarker::passInterval(BaseWidget::kAfterShowDelayMs));
        QVERIFY(PlatformHarness::settleRequests());
        QVERIFY(!played());
        // Stands in for the operator opening the layout item in the tool box.
        m_page->toolBox()->setCurrentPage(2);
    }
    QVERIFY(PlatformHarness::waitFor(played));
    QCOMPARE(grid()->getLayoutMode(), 1);
    QCOMPARE(grid()->getLayoutChannels().size(), 2);
    QCOMPARE(m_page->getCurrentLayoutId(), layoutId);
}

// A record with layout id -1 names its channels itself, as pairs of channel id and window number.
// The pair { second, 2 } must therefore end in window 2, and the device tree stays in front
// because no saved layout is involved.
void TestLiveViewWidget::channelPairsComeBack()
{
    const int first = channelIdOf("DEV00002_001");
    const int second = channelIdOf("DEV00003_001");
    QVERIFY(first > 0 && second > 0);
    PreviewConfigParam param;
    param.id = "1";
    param.layoutId = "-1";
    param.layoutMode = "1";
    param.channels = { { first, 1 }, { second, 2 } };
    openPage(param);
    QVERIFY(waitForInit());
    QVERIFY(PlatformHarness::waitFor([this] { return grid()->getLayoutChannels().size() == 2; }));
    QCOMPARE(grid()->getLayoutChannels(), param.channels);
    QCOMPARE(m_page->getLayoutMode(), 1);
    QCOMPARE(grid()->getSubWin(1)->getChannelId(), first);
    QCOMPARE(grid()->getSubWin(2)->getChannelId(), second);
    QCOMPARE(m_page->toolBox()->currentWidget(), static_cast<QWidget *>(m_page->deviceTree()));
}

// The tab frame writes the page's grid on quitting; after a new login the
// record it reads back plays the same channels in the same windows.
void TestLiveViewWidget::gridComesBackAfterQuitAndLogin()
{
    AppConfigLogin login = AppConfigHelper::getInstance()->getLoginConfig();
    login.InitialPageID = 1;
    login.RestoreLayout = true;
    AppConfigHelper::getInstance()->setLoginConfig(login);
    const int first = channelIdOf("DEV00002_001");
    const int second = channelIdOf("DEV00004_001");
    QVERIFY(first > 0 && second > 0);
    {
        // The block ends the first frame and its page before the logout, so nothing of the old
        // session's page is alive at the new login.
        TabWidget frame;
        frame.resize(1280, 760);
        frame.addPage(Preview, 1, PreviewConfigParam(), ParamMap());
        auto *page = qobject_cast<LiveViewWidget *>(frame.widget(0));
        QVERIFY(page);
        FormPlayer *player = page->findChild<FormPlayer *>();
        QVERIFY(player);
        // This page belongs to the frame and does not come from openPage(), so the sink is set by
        // hand, again before the show.
        player->factory()->setCommandSink(&m_sink);
        frame.show();
        QVERIFY(PlatformHarness::waitFor(
            [&] { return page->isInitialised() && player->factory()->subWins().size() == 64; }));
        player->slot_setLayout(1);
        // The last argument is the window. Leaving window 2 empty makes the test tell windows from
        // mere order: channels packed together on restore would put the second one in window 2 and
        // fail the check on window 3.
        player->factory()->slot_changeStream(1, second, 3);
        player->factory()->slot_changeStream(1, first, 1);
        QVERIFY(PlatformHarness::waitFor([&] { return player->getLayoutChannels().size() == 2; }));
        // The grid is saved before the page is told to close, while it still holds its two
        // channels.
        frame.saveConfigParam();
        page->doBeforeWidgetClose();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(KptClient::getInstance()->logout());
    QVERIFY(m_platform->login());

    // This frame only reads the records. The page is opened through openPage(), so its commands go
    // to the sink as well.
    TabWidget next;
    const QVector<PreviewConfigParam> records = next.loadConfigParam();
    QCOMPARE(records.size(), 1);
    openPage(records.first());
    QVERIFY(waitForInit());
    QVERIFY(PlatformHarness::waitFor([this] { return grid()->getLayoutChannels().size() == 2; }));
    QCOMPARE(m_page->getLayoutMode(), 1);
    QCOMPARE(grid()->getSubWin(1)->getChannelId(), first);
    QCOMPARE(grid()->getSubWin(3)->getChannelId(), second);
}

void TestLiveViewWidget::shortcutsActOnlyOnTheActivePage()
{
    openPage(PreviewConfigParam());
    QVERIFY(waitForInit());
    QSignalSpy full(m_page.get(), &LiveViewWidget::fullScreen);
    QSignalSpy snap(m_page.get(), &LiveViewWidget::snapshoot);
    QSignalSpy record(m_page.get(), &LiveViewWidget::ctrlRecord);
    // A second top-level window takes the activation away from the page, which is the state in
    // which the shortcuts must do nothing.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QVERIFY(QTest::qWaitForWindowActive(&other));
    m_page->slot_fullScreen();
    m_page->slot_snapshoot();
    m_page->slot_ctrlRecord();
    QCOMPARE(full.count() + snap.count() + record.count(), 0);
    QApplication::setActiveWindow(m_page.get());
    QVERIFY(QTest::qWaitForWindowActive(m_page.get()));
    QSignalSpy gridSnap(grid(), &FormPlayer::snapshoot);
    m_page->slot_snapshoot();
    m_page->slot_ctrlRecord();
    QCOMPARE(snap.count(), 1);
    QCOMPARE(record.count(), 1);
    QCOMPARE(gridSnap.count(), 1); // the request reaches the grid
    // Full screen comes last because it turns the grid into a window of its own, while the two
    // other shortcuts need the page to be the active window.
    m_page->slot_fullScreen();
    QCOMPARE(full.count(), 1);
    QVERIFY(grid()->isFullScreen());
    QVERIFY(grid()->isWindow());
    // The grid's own Escape leaves full screen and embeds it again.
    grid()->doEscKeyPress();
    QVERIFY(!grid()->isFullScreen());
    QVERIFY(!grid()->isWindow());
    // The control bar must be visible again once the grid is back in the page.
    QVERIFY(m_page->videoFrame()->controlBar()->isVisible());
}

// The signal is raised once by name and once through the slot, so two moves are expected at the
// grid. Renaming the signal would still compile; the call by name would then fail only at run
// time.
void TestLiveViewWidget::navigationMoveReachesTheWindows()
{
    openPage(PreviewConfigParam());
    QVERIFY(waitForInit());
    QSignalSpy moved(grid(), &FormPlayer::moveNavigatiomWidget);
    // The tab frame calls the signal by its name.
    QVERIFY(QMetaObject::invokeMethod(m_page.get(), "moveNavigatiomWidget"));
    m_page->slot_moveNavigatiomWidget();
    QCOMPARE(moved.count(), 2);
}

void TestLiveViewWidget::operatorPanelWithoutPtzHasOneTab()
{
    openPage(PreviewConfigParam());
    QVERIFY(waitForInit());
    OperatorWidget *panel = m_page->operatorPanel();
    QCOMPARE(panel->tabWidget()->count(), 1);
    QCOMPARE(panel->tabWidget()->widget(0), static_cast<QWidget *>(panel->pictureAdjust()));
    // The expected text is the untranslated key. The tab itself has no text, so the tooltip is the
    // only place where its name appears.
    QCOMPARE(panel->tabWidget()->tabToolTip(0), QString("TK_Image"));
    QVERIFY(panel->tabWidget()->tabText(0).isEmpty());
    QVERIFY(!panel->ptzPanel());
}

void TestLiveViewWidget::registeredPtzPanelIsTabZero()
{
    // The factory is registered before the page is opened, so that it is there when the operator
    // panel sets up its tabs.
    LiveViewToolRegistry::registerTool(
        LiveViewToolRegistry::PtzPanelTool, [](QWidget *parent) { return new TestPtzPanel(parent); });
    openPage(PreviewConfigParam());
    QVERIFY(waitForInit());
    OperatorWidget *panel = m_page->operatorPanel();
    QCOMPARE(panel->tabWidget()->count(), 2);
    auto *ptz = qobject_cast<TestPtzPanel *>(panel->tabWidget()->widget(0));
    QVERIFY(ptz);
    QCOMPARE(ptz->objectName(), QString("ptzCtrlWidget"));
    QCOMPARE(panel->tabWidget()->tabToolTip(0), QString("PTZ"));
    QCOMPARE(panel->tabWidget()->currentIndex(), 0);
    // Registered with the grid: a selection reaches it.
    const int channel = channelIdOf("DEV00002_001");
    emit m_page->deviceTree()->doubleClickedPlay(channel);
    grid()->factory()->slot_selectWindow(1);
    // Only the last entry is compared, since the panel may have been told about other windows
    // before this selection.
    QCOMPARE(ptz->channels.last(), channel);
    // Its 3D switch reaches the windows of the channel.
    VideoSubWin *win = grid()->getSubWin(1);
    QCOMPARE(win->getChannelId(), channel);
    emit ptz->signal_3dPtzEnable(channel, true);
    QVERIFY(win->get3DAbility());
    emit ptz->signal_3dPtzEnable(channel, false);
    QVERIFY(!win->get3DAbility());
}

// The dialog is looked up when it is opened, not when the page is built: the tool is registered on
// a page that already exists and the next request finds it.
void TestLiveViewWidget::temperatureCurveIsReusedWithOneConnection()
{
    openPage(PreviewConfigParam());
    m_page->openTemperatureCurve(5); // not registered: nothing
    QVERIFY(!m_page->temperatureCurve());
    LiveViewToolRegistry::registerTool(LiveViewToolRegistry::TemperatureCurveTool,
        [](QWidget *parent) { return new TestTemperatureCurve(parent); });
    // The first request comes from the grid's signal and the second calls the page directly; both
    // must lead to the same dialog.
    emit grid()->openTemperatureCurve(5);
    auto *dialog = qobject_cast<TestTemperatureCurve *>(m_page->temperatureCurve());
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    m_page->openTemperatureCurve(6);
    QCOMPARE(qobject_cast<TestTemperatureCurve *>(m_page->temperatureCurve()), dialog);
    QCOMPARE(dialog->channels, (QVector<int> { 5, 6 }));
    QCOMPARE(dialog->refreshes, 1);
    QSignalSpy closed(m_page.get(), &LiveViewWidget::closeTemperatureCurve);
    emit dialog->closeWiget(6);
    // Counts the page's connections to the dialog: had the second opening connected the signal
    // again, one close would be reported twice.
    QCOMPARE(closed.count(), 1);
    m_page->doBeforeWidgetClose();
    QVERIFY(!dialog->isVisible());
}

// Makes three attempts at one grid: without a name, with a name in use and with a free one. The
// first two must leave nothing saved and show why; the third closes the menu and selects the new
// layout.
void TestLiveViewWidget::saveLayoutMenu()
{
    openPage(PreviewConfigParam());
    QVERIFY(waitForInit());
    FormVideoPlayer *frame = m_page->videoFrame();
    FormCtrlPlay *bar = frame->controlBar();
    ToastPlaces toasts;
    // The grid needs a channel first, because saving an empty one is refused for that reason, as
    // the guest's test shows.
    emit m_page->deviceTree()->doubleClickedPlay(channelIdOf("DEV00002_001"));
    QPushButton *save = bar->button("pushButton_saveLayout");
    // Types the name and presses the form's button while the menu runs.
    struct Try {
        QString name;
        QPair<QString, int> toast;
        bool isMenuOpen = false;
    };
    // The click on the save button returns only after the menu has closed, so the work inside the
    // menu is queued on a zero timer beforehand and runs in the menu's event loop. The captured
    // references stay valid because that happens before this function returns.
    const auto attempt = [&](const QString &name, bool waitForAnswer) {
        Try result;
        result.name = name;
        QTimer::singleShot(0, this, [&] {
            QMenu *menu = bar->saveMenu();
            bar->saveForm()->lineEditLayoutName()->setText(name);
            // Set up before the click, since the answer may already come during it; in that case
            // the wait below is skipped.
            QSignalSpy answered(grid(), &FormPlayer::saveLayoutResult);
            QTest::mouseClick(bar->saveForm()->pushButtonLayout(), Qt::LeftButton);
            if (waitForAnswer && answered.isEmpty())
                answered.wait(20000);
            result.toast = toasts.latestOn(frame);
            // Read before close(), which would hide the menu in any case and make the value
            // meaningless.
            result.isMenuOpen = menu->isVisible();
            menu->close();
        });
        // Blocks until the timer's work has closed the menu; only then is the result complete.
        QTest::mouseClick(save, Qt::LeftButton);
        return result;
    };
    // An empty name is refused on the spot, so there is no answer to wait for.
    const Try empty = attempt(QString(), false);
    QCOMPARE(
        empty.toast, qMakePair(QString("TK_LayoutNameIsNull"), int(ZqMessageBoxFlowDownWidget::Warning)));
    const Try inUse = attempt("Gate", true);
    QCOMPARE(inUse.toast,
        qMakePair(KPTErrorCodeTranslator::getInstance()->translateErrorCode(-3230),
            int(ZqMessageBoxFlowDownWidget::Error)));
    // The menu stays open after a refusal, so another name can be typed.
    QVERIFY(inUse.isMenuOpen);
    const Try good = attempt("Lobby grid", true);
    QCOMPARE(
        good.toast, qMakePair(QString("TK_SaveLayoutSuccess"), int(ZqMessageBoxFlowDownWidget::Success)));
    QVERIFY(!good.isMenuOpen);
    // The new layout is listed and selected in the Layout item.
    QVERIFY(PlatformHarness::waitFor([this] {
        const QList<QListWidgetItem *> selected = m_page->layoutList()->listWidget()->selectedItems();
        return selected.size() == 1 && selected.first()->text() == "Lobby grid";
    }));
}

// A guest holds no channel, so his grid shows none: saving it as a layout
// sends nothing and says that a layout needs a channel (it said the device
// did not exist); the menu stays open.
void TestLiveViewWidget::guestsEmptyGridIsNotSaved()
{
    QVERIFY(m_platform->login(QStringLiteral("guest"), QStringLiteral("guest123")));
    openPage(PreviewConfigParam());
    QVERIFY(waitForInit());
    FormVideoPlayer *frame = m_page->videoFrame();
    FormCtrlPlay *bar = frame->controlBar();
    ToastPlaces toasts;
    // Earlier tests may have sent such requests, so the count before is compared with the count
    // after, not with zero.
    const int sent = m_platform->journalOf(QStringLiteral("OstrelAddLayoutRequestMessage")).size();
    QPair<QString, int> toast;
    bool isMenuOpen = false;
    // The same pattern as in saveLayoutMenu(): queued first, because the click on the save button
    // does not return while the menu is open.
    QTimer::singleShot(0, this, [&] {
        QMenu *menu = bar->saveMenu();
        bar->saveForm()->lineEditLayoutName()->setText(QStringLiteral("Nothing"));
        QSignalSpy answered(grid(), &FormPlayer::saveLayoutResult);
        QTest::mouseClick(bar->saveForm()->pushButtonLayout(), Qt::LeftButton);
        if (answered.isEmpty())
            answered.wait(20000);
        toast = toasts.latestOn(frame);
        isMenuOpen = menu->isVisible();
        menu->close();
    });
    QTest::mouseClick(bar->button("pushButton_saveLayout"), Qt::LeftButton);
    QCOMPARE(toast, qMakePair(QString("TK_LayoutWithoutChannel"), int(ZqMessageBoxFlowDownWidget::Warning)));
    QVERIFY(isMenuOpen);
    QCOMPARE(m_platform->journalOf(QStringLiteral("OstrelAddLayoutRequestMessage")).size(), sent);
    // Goes back to the default user, whose channels and rights the other tests need.
    QVERIFY(m_platform->login());
}

CORVANE_TEST_MAIN(TestLiveViewWidget)
#include "tst_liveviewwidget.moc"
