/*
 * Drives a real playback control bar through its buttons and slots and checks what comes out: the
 * emitted signals, the label texts, and which buttons are enabled or visible. Each test gets a
 * fresh bar already told that playback runs, because a stopped bar has its play controls disabled
 * and clicks on them would do nothing. Direction, play state and speed index are static in the
 * bar's class, so they outlive a bar, and the setup and teardown steps bring them back to known
 * values between tests.
 */
#include "CorvaneTestMain.h"
#include "PlaybackDirection.h"
#include "widgetCtrlPlay.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

// The playback control bar: speeds, direction, states, layouts, spans, cut.
class TestWidgetCtrlPlay : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs init before and cleanup after every test slot, so no test depends on the order
    // of the others.
    void init();
    void cleanup();
    void fasterReachesEightTimes();
    void reverseSteps();
    void playWhileReversingReturnsToForward();
    void nextFrameCarriesTheDirection();
    void reportedStates_data();
    void reportedStates();
    void layouts();
    void oneDaySpanShowsTheGenericText();
    void cutModeToggles();

private:
    // Finds a child by the object name that the bar's constructor gives it. An unknown name yields
    // a null pointer, so renaming a button there breaks the tests that use it here.
    QPushButton *button(const char *name) const { return m_bar->findChild<QPushButton *>(name); }
    QString speed() const { return m_bar->findChild<QLabel *>("labelSpeed")->text(); }
    // Owned here and replaced for each test. The signal spies are locals of the test slots, so
    // they are gone before cleanup destroys the bar.
    std::unique_ptr<widgetCtrlPlay> m_bar;
};

void TestWidgetCtrlPlay::init()
{
    m_bar = std::make_unique<widgetCtrlPlay>();
    // initForm resets the shared direction and speed to forward "1x", which undoes whatever the
    // previous test left behind.
    m_bar->initForm();
    // Playing: every control enabled.
    m_bar->slot_refreshCtrlState(3);
}

// The play state is static, so it is put back to stopped while a bar still exists to receive the
// report.
void TestWidgetCtrlPlay::cleanup()
{
    m_bar->slot_refreshCtrlState(1);
    m_bar.reset();
}

// From index 3 the first three clicks give 4, 5 and 6. At 6 the button disables itself, so clicks
// four and five have no effect.
void TestWidgetCtrlPlay::fasterReachesEightTimes()
{
    QSignalSpy speeds(m_bar.get(), &widgetCtrlPlay::speedPlay);
    QCOMPARE(speed(), QStringLiteral("1x"));
    for (int i = 0; i < 5; ++i)
        button("pushButtonSpeedUp")->click();
    QCOMPARE(speed(), QStringLiteral("8x"));
    QVERIFY(!button("pushButtonSpeedUp")->isEnabled());
    // Calling the slot directly bypasses the disabled button and tests the slot's own upper limit:
    // the count stays at three signals.
    m_bar->slot_speedUp();
    QCOMPARE(speeds.size(), 3);
    QCOMPARE(speeds.last().at(0).toInt(), 6);
    QCOMPARE(widgetCtrlPlay::getSpeedIndex(), 6);
}

// Reverse has its own index range, 9 to 11, and here "faster" means a larger negative speed. The
// indexes run 9, 10, 11, 10, 9, with one signal for each, which makes the five counted at the end.
void TestWidgetCtrlPlay::reverseSteps()
{
    QSignalSpy speeds(m_bar.get(), &widgetCtrlPlay::speedPlay);
    button("pushButtonBackPlay")->click();
    QCOMPARE(speed(), QStringLiteral("-2x"));
    QCOMPARE(speeds.size(), 1);
    QCOMPARE(speeds.first().at(0).toInt(), 9);
    QCOMPARE(speeds.first().at(1).toBool(), false);
    QVERIFY(!button("pushButtonSpeedDown")->isEnabled());
    QVERIFY(!widgetCtrlPlay::isForwardPlay());
    // PlaybackDirection reads the direction through the source that the bar's constructor
    // installed, so it must agree with the static getter.
    QVERIFY(!PlaybackDirection::isForwardPlay());
    button("pushButtonSpeedUp")->click();
    QCOMPARE(speed(), QStringLiteral("-4x"));
    button("pushButtonSpeedUp")->click();
    QCOMPARE(speed(), QStringLiteral("-8x"));
    QVERIFY(!button("pushButtonSpeedUp")->isEnabled());
    button("pushButtonSpeedDown")->click();
    QCOMPARE(speed(), QStringLiteral("-4x"));
    button("pushButtonSpeedDown")->click();
    QCOMPARE(speed(), QStringLiteral("-2x"));
    // A second reverse press changes nothing.
    m_bar->slot_backPlay();
    QCOMPARE(speeds.size(), 5);
}

// The play state is still 3 here, yet the first play call works, because the slot tests the state
// only when the direction is forward. That call turns the direction forward, so the second one
// meets the test and returns early.
void TestWidgetCtrlPlay::playWhileReversingReturnsToForward()
{
    QSignalSpy continues(m_bar.get(), &widgetCtrlPlay::continuePlay);
    m_bar->slot_backPlay();
    m_bar->slot_play();
    QCOMPARE(continues.size(), 1);
    QCOMPARE(continues.first().first().toBool(), false);
    QVERIFY(widgetCtrlPlay::isForwardPlay());
    QCOMPARE(speed(), QStringLiteral("1x"));
    // Forward and playing: play does nothing.
    m_bar->slot_play();
    QCOMPARE(continues.size(), 1);
}

// The signal carries the direction at the moment of the step: true before the reverse press, false
// after it.
void TestWidgetCtrlPlay::nextFrameCarriesTheDirection()
{
    QSignalSpy frames(m_bar.get(), &widgetCtrlPlay::frameForward);
    m_bar->slot_nextFrame();
    m_bar->slot_backPlay();
    m_bar->slot_nextFrame();
    QCOMPARE(frames.size(), 2);
    QCOMPARE(frames.at(0).first().toBool(), true);
    QCOMPARE(frames.at(1).first().toBool(), false);
}

// Each row gives a reported state, the buttons that must be enabled after it, and whether Play is
// shown in place of Pause. A button missing from the list must be disabled, so the empty list of
// the stopped row demands that all nine are off.
void TestWidgetCtrlPlay::reportedStates_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<bool>("playShown");
    const QStringList all = { "pushButtonBackPlay", "pushButtonPlay", "pushButtonPause", "pushButtonStop",
        "pushButtonNextFrame", "pushButtonForward30S", "pushButtonBackward30S", "pushButtonSpeedUp",
        "pushButtonSpeedDown" };
    QTest::newRow("stopped") << 1 << QStringList() << false;
    QTest::newRow("playing") << 3 << all << false;
    QTest::newRow("paused") << 5
                            << QStringList { "pushButtonBackPlay", "pushButtonPlay", "pushButtonPause",
                                   "pushButtonStop" }
                            << true;
}

void TestWidgetCtrlPlay::reportedStates()
{
    QFETCH(int, state);
    QFETCH(QStringList, enabled);
    QFETCH(bool, playShown);
    // A child of a hidden window reports isVisible() as false, so the bar has to be shown before
    // the Play and Pause checks mean anything.
    m_bar->show();
    m_bar->slot_refreshCtrlState(state);
    QCOMPARE(widgetCtrlPlay::getPlayState(), state);
    // All nine start enabled, since init reported state 3, so a disabled button here is the work
    // of the state under test. The name is passed as the message to tell which button failed.
    for (const char *name : { "pushButtonBackPlay", "pushButtonPlay", "pushButtonPause", "pushButtonStop",
             "pushButtonNextFrame", "pushButtonForward30S", "pushButtonBackward30S", "pushButtonSpeedUp",
             "pushButtonSpeedDown" })
        QVERIFY2(button(name)->isEnabled() == enabled.contains(QLatin1String(name)), name);
    // A stopped report leaves the visibility of Play and Pause alone, so playShown is not compared
    // for that row.
    if (state != 1) {
        QCOMPARE(button("pushButtonPlay")->isVisible(), playShown);
        QCOMPARE(button("pushButtonPause")->isVisible(), !playShown);
    }
}

// With 4 windows reported, the sixteen layout (mode 6) needs more than there are, so the bar
// disables its layout buttons and still emits the mode. The next report, with 16 windows, enables
// them again.
void TestWidgetCtrlPlay::layouts()
{
    QSignalSpy modes(m_bar.get(), &widgetCtrlPlay::selectedLayoutMode);
    m_bar->slot_setLayoutButtonEnabled(4);
    // The current layout again emits nothing.
    m_bar->slot_oneLayout();
    QCOMPARE(modes.size(), 0);
    m_bar->slot_sixteenLayout();
    QCOMPARE(modes.size(), 1);
    QCOMPARE(modes.first().first().toInt(), 6);
    for (const char *name :
        { "pushButtonOneLayout", "pushButtonFourLayout", "pushButtonNineLayout", "pushButtonSixteenLayout" })
        QVERIFY2(!button(name)->isEnabled(), name);
    m_bar->slot_setLayoutButtonEnabled(16);
    QVERIFY(button("pushButtonNineLayout")->isEnabled());
    QCOMPARE(widgetCtrlPlay::windowsOfLayout(5), 9);
    // The mode table ends at index 11, so 12 is the first value past it and gives 0.
    QCOMPARE(widgetCtrlPlay::windowsOfLayout(12), 0);
}

// The expected texts are the raw keys, because tr() returns its source text when no translation is
// loaded. One day shows the general key, not the "TK_OneDay" used in the menu.
void TestWidgetCtrlPlay::oneDaySpanShowsTheGenericText()
{
    QSignalSpy spans(m_bar.get(), &widgetCtrlPlay::spantime);
    m_bar->slot_fifteenMinute();
    QCOMPARE(m_bar->findChild<QLabel *>("labelTime")->text(), QStringLiteral("TK_FifteenMinute"));
    m_bar->slot_oneDay();
    QCOMPARE(m_bar->findChild<QLabel *>("labelTime")->text(), QStringLiteral("TK_TimeInterval"));
    QCOMPARE(spans.size(), 2);
    QCOMPARE(spans.at(0).first().value<unsigned long>(), 900ul);
    QCOMPARE(spans.at(1).first().value<unsigned long>(), 86400ul);
}

// Runs cut mode twice, leaving it once by apply and once by cancel. Entering emits cutRecord both
// times, while each way out emits only its own signal.
void TestWidgetCtrlPlay::cutModeToggles()
{
    m_bar->show();
    QSignalSpy cuts(m_bar.get(), &widgetCtrlPlay::cutRecord);
    QSignalSpy downloads(m_bar.get(), &widgetCtrlPlay::startDownload);
    QSignalSpy drops(m_bar.get(), &widgetCtrlPlay::clearhotvideo);
    button("pushButtonCut")->click();
    QVERIFY(!button("pushButtonCut")->isVisible());
    QVERIFY(m_bar->findChild<QWidget *>("frameCut")->isVisible());
    button("pushButtonCutApply")->click();
    QVERIFY(button("pushButtonCut")->isVisible());
    m_bar->slot_cut();
    m_bar->slot_cutCancel();
    QCOMPARE(cuts.size(), 2);
    QCOMPARE(downloads.size(), 1);
    QCOMPARE(drops.size(), 1);
    QVERIFY(!m_bar->findChild<QWidget *>("frameCut")->isVisible());
}

CORVANE_TEST_MAIN(TestWidgetCtrlPlay)
#include "tst_widgetctrlplay.moc"
