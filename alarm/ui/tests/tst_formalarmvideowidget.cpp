/*
 * Tests the dialog that plays the recording around an alarm, or live video, together with the
 * window it plays in. No real stream is needed: a sink records the player commands, while the
 * tests feed in play states, error codes and play times by calling the window's and dialog's
 * methods, then check labels, buttons, slider, signals and recorded commands. The window turns
 * player reports into signals, and the dialog keeps the clip's range, position and speed. The test
 * grid lives for the whole run; the dialog and the sink's contents start afresh for each test.
 */
#include "AlarmPages.h"
#include "AlarmSearchVideoSubWin.h"
#include "BackupTaskList.h"
#include "CorvaneTestMain.h"
#include "CustomSlider.h"
#include "FormAlarmVideoWidget.h"
#include "FormPlayer.h"
#include "PlayTimeChangeEvent.h"
#include "PlaybackTime.h"
#include "RecordingCommandSink.h"
#include "VideoSubWinFactory.h"
#include "VideoSubWinRegistry.h"
#include "VideoWindowTestGrid.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {
// Has to be a channel the test grid knows, as its id is looked up there and showing an unknown one
// is refused.
const QString kUid = QStringLiteral("DEV00002_001");
// Names the same second as the count below, read as UTC. The tests mix both forms, so they have to
// be changed together.
const QString kAlarmTime = QStringLiteral("2020-06-01 10:00:00");
// 2020-06-01 10:00:00 as a second count.
constexpr quint32 kAlarmSeconds = 1591005600;
} // namespace

// The alarm clip dialog and its video window against the demo platform, with
// the player commands recorded: the clip's window and time texts, the speed
// and play-state buttons, the live kind, the window's error states as the
// dialog sees them, the slider's play time and seek, and the download.
class TestFormAlarmVideoWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void registersKindsEightAndEleven();
    void clipOpensThirtySecondsAroundTheAlarm();
    void unknownChannelIsRefused();
    void speedStopsAtTheEnds_data();
    void speedStopsAtTheEnds();
    void liveKindShowsOnlyTalkAndFullScreen();
    void playStatesSetTheButtons();
    void noRecordShowsTheCode();
    void endOfRecordingFillsTheSlider();
    void lostStreamReopensAtTheNextLocate();
    void playTimeMovesTheSlider();
    void seekTakesTheNextReport();
    void windowReportsAfterTheLocateStamp();
    void stoppedWindowMenuIsDisabled();
    void downloadHandsTheClipToTheBackup();

private:
    AlarmSearchVideoSubWin *openClip();

    std::unique_ptr<VideoWindowTestGrid> m_grid;
    // Parent of the dialog, so the dialog is freed through it and the pointer below must not be
    // deleted on its own.
    std::unique_ptr<QWidget> m_owner;
    FormAlarmVideoWidget *m_dialog = nullptr;
    // The window factory is given this object's address, so it stays a member that outlasts each
    // dialog and is emptied by assignment rather than replaced.
    RecordingCommandSink m_sink;
};

void TestFormAlarmVideoWidget::initTestCase()
{
    // The registry is filled before any dialog asks for a window; the clip needs kind 8 from it.
    registerAlarmWindowKinds();
    m_grid = std::make_unique<VideoWindowTestGrid>();
    QVERIFY(m_grid->isReady());
}

void TestFormAlarmVideoWidget::cleanupTestCase()
{
    // The user logs of the opens are answered before the platform goes.
    QVERIFY(PlatformHarness::settleRequests());
    m_grid.reset();
}

void TestFormAlarmVideoWidget::init()
{
    // Drops the commands of the test before, so the counts in a test start from zero.
    m_sink = RecordingCommandSink();
    m_owner = std::make_unique<QWidget>();
    m_owner->resize(800, 600);
    m_owner->show();
    m_dialog = new FormAlarmVideoWidget(m_owner.get());
    // Set before any video is opened, so that the very first play command is recorded too.
    m_dialog->player()->factory()->setCommandSink(&m_sink);
}

void TestFormAlarmVideoWidget::cleanup()
{
    // The windows go first, while the dialog, its player and the factory that made them still
    // exist.
    if (m_dialog)
        m_dialog->player()->factory()->deleteAllSubWins();
    QCoreApplication::processEvents();
    m_owner.reset();
    m_dialog = nullptr;
    // Objects released with deleteLater wait for an event that processEvents may leave in the
    // queue. Sending it here frees them now instead of in the middle of the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Gives null both when the dialog refuses the clip and when window 1 is not of the alarm type, so
// callers need one check before they use it.
AlarmSearchVideoSubWin *TestFormAlarmVideoWidget::openClip()
{
    if (!m_dialog->showAlarmVideo(FormAlarmVideoWidget::kClip, kUid, kAlarmTime, QStringLiteral("D"), false))
        return nullptr;
    return qobject_cast<AlarmSearchVideoSubWin *>(m_dialog->player()->getSubWin(1));
}

void TestFormAlarmVideoWidget::registersKindsEightAndEleven()
{
    for (int kind : { 8, 11 }) {
        QVERIFY(VideoSubWinRegistry::hasKind(kind));
        // The unique pointer frees the window at the end of each pass, since it is created without
        // a parent.
        std::unique_ptr<VideoSubWin> win(VideoSubWinRegistry::create(kind, nullptr));
        QVERIFY(qobject_cast<AlarmSearchVideoSubWin *>(win.get()));
    }
}

void TestFormAlarmVideoWidget::clipOpensThirtySecondsAroundTheAlarm()
{
    // The spy is set up before the clip opens, as the play signal is sent during the call.
    QSignalSpy plays(m_dialog, &FormAlarmVideoWidget::playWndVideo);
    AlarmSearchVideoSubWin *win = openClip();
    QVERIFY(win);
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(plays.size(), 1);
    const QList<QVariant> args = plays.first();
    QCOMPARE(args.at(0).toInt(), 1);
    QCOMPARE(args.at(1).toInt(), VideoWindowTestGrid::channelId(kUid));
    // The value for a recorded clip; live video sends 32 in the same place.
    QCOMPARE(args.at(2).toInt(), 16);
    // The clip reaches 15 seconds to either side of the alarm: 10:00:00 gives 09:59:45 to
    // 10:00:15. The first two times are equal because playing begins at the start of the range.
    QCOMPARE(args.at(3).toString(), QStringLiteral("2020-06-01 09:59:45"));
    QCOMPARE(args.at(4).toString(), QStringLiteral("2020-06-01 09:59:45"));
    QCOMPARE(args.at(5).toString(), QStringLiteral("2020-06-01 10:00:15"));
    QCOMPARE(m_dialog->findChild<QLabel *>(QStringLiteral("labelTotalTime"))->text(), QStringLiteral("00:00:30"));
    QCOMPARE(m_dialog->findChild<QLabel *>(QStringLiteral("labelCurrTime"))->text(), QStringLiteral("00:00:00"));
    // The window of kind 8 opened the recording.
    QCOMPARE(win->getPlayerType(), 8);
    // Exactly one: the signal has to reach the window once, not through two connections.
    QCOMPARE(m_sink.commandsOf(COMMAND_TYPE_PLAY).size(), 1);
    // A second show does not double the connections.
    plays.clear();
    QVERIFY(openClip());
    QCOMPARE(plays.size(), 1);
}

// The refusal has to come before anything is shown or sent, so neither an empty dialog nor a play
// signal may result.
void TestFormAlarmVideoWidget::unknownChannelIsRefused()
{
    QSignalSpy plays(m_dialog, &FormAlarmVideoWidget::playWndVideo);
    QVERIFY(!m_dialog->showAlarmVideo(16, QStringLiteral("NOPE_001"), kAlarmTime, QString(), false));
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(plays.size(), 0);
}

void TestFormAlarmVideoWidget::speedStopsAtTheEnds_data()
{
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("label");
    // Normal speed is index 3 of 0 to 6, so both directions end after three steps, at 8x and at
    // 1/8x.
    QTest::newRow("faster") << true << "8x";
    QTest::newRow("slower") << false << "1/8x";
}

void TestFormAlarmVideoWidget::speedStopsAtTheEnds()
{
    QFETCH(bool, up);
    QFETCH(QString, label);
    AlarmSearchVideoSubWin *win = openClip();
    QVERIFY(win);
    // Stands in for the player reporting a running stream. It brings the dialog to play state 3,
    // in which the speed buttons can be used.
    win->refreshPlayStatus(MEDIAPLAY_STATUS_NORMAL, 0);
    QCOMPARE(m_dialog->playState(), 3);
    QSignalSpy speeds(m_dialog, &FormAlarmVideoWidget::speedPlay);
    auto *button = m_dialog->findChild<QPushButton *>(up ? "pushButtonSpeedUp" : "pushButtonSpeedDown");
    auto *other = m_dialog->findChild<QPushButton *>(up ? "pushButtonSpeedDown" : "pushButtonSpeedUp");
    for (int i = 0; i < 3; ++i) {
        // Checked before each click, so the button must not lock a step too early; after the third
        // it has to be locked while its counterpart stays usable.
        QVERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QCOMPARE(m_dialog->findChild<QLabel *>(QStringLiteral("labelSpeed"))->text(), label);
    QVERIFY(!button->isEnabled());
    QVERIFY(other->isEnabled());
    QCOMPARE(speeds.size(), 3);
    // Three steps away from index 3 give 6 upwards and 0 downwards.
    QCOMPARE(speeds.last().at(0).toInt(), up ? 6 : 0);
    // The speed commands reached the window's player.
    QCOMPARE(m_sink.commandsOf(COMMAND_TYPE_SPEED).size(), 3);
}

void TestFormAlarmVideoWidget::liveKindShowsOnlyTalkAndFullScreen()
{
    QSignalSpy plays(m_dialog, &FormAlarmVideoWidget::playWndVideo);
    QVERIFY(m_dialog->showAlarmVideo(FormAlarmVideoWidget::kLive, kUid, QString(), QStringLiteral("C"), false));
    QCOMPARE(plays.size(), 1);
    QCOMPARE(plays.first().at(2).toInt(), 32);
    // Live video has no range, so the start time has to be empty rather than a leftover or a
    // default date.
    QVERIFY(plays.first().at(3).toString().isEmpty());
    QVERIFY(!m_dialog->findChild<QWidget *>(QStringLiteral("widgetCtrl"))->isVisible());
    QVERIFY(m_dialog->findChild<QWidget *>(QStringLiteral("widget"))->isVisible());
    QVERIFY(m_dialog->findChild<QPushButton *>(QStringLiteral("pushButtonTalk"))->isVisible());
    // Play states change nothing for live video.
    m_dialog->slot_refreshCtrlState(3);
    // State 3 unlocks the clip controls for a recording. For live video the dialog stays in state
    // 1 and the report is dropped.
    QCOMPARE(m_dialog->playState(), 1);
    QVERIFY(!m_dialog->findChild<QPushButton *>(QStringLiteral("pushButtonPause"))->isEnabled());
    // Closing stops the live player.
    QSignalSpy stops(m_dialog, &FormAlarmVideoWidget::stopAllPlayerVideo);
    m_dialog->slot_close();
    QCOMPARE(stops.size(), 1);
    // The signal names the player to stop, so closing a live view must not ask for the playback
    // one.
    QCOMPARE(stops.first().at(0).value<PlayerType>(), LivePlayer);
    QVERIFY(!m_dialog->isVisible());
}

void TestFormAlarmVideoWidget::playStatesSetTheButtons()
{
    QVERIFY(openClip());
    auto button = [this](const char *name) { return m_dialog->findChild<QPushButton *>(QLatin1String(name)); };
    auto *slider = m_dialog->findChild<CustomSlider *>(QStringLiteral("horizontalSliderProgress"));
    // Until a play state arrives there is nothing to control, so the clip controls start out
    // locked even though the dialog is open.
    QVERIFY(!button("pushButtonPlayVideo")->isEnabled());
    QVERIFY(!button("pushButtonDownloadVideo")->isEnabled());
    QVERIFY(!slider->isSliderEnabled());
    m_dialog->slot_refreshCtrlState(3);
    // In state 3 the pause button takes the place of the play button; state 5 below swaps them
    // back and locks download and speed.
    QVERIFY(button("pushButtonPause")->isVisibleTo(m_dialog));
    QVERIFY(!button("pushButtonPlayVideo")->isVisibleTo(m_dialog));
    QVERIFY(button("pushButtonDownloadVideo")->isEnabled());
    QVERIFY(slider->isSliderEnabled());
    m_dialog->slot_refreshCtrlState(5);
    QVERIFY(button("pushButtonPlayVideo")->isVisibleTo(m_dialog));
    QVERIFY(!button("pushButtonDownloadVideo")->isEnabled());
    QVERIFY(!button("pushButtonSpeedUp")->isEnabled());
    // Play while paused continues at normal speed.
    QSignalSpy continues(m_dialog, &FormAlarmVideoWidget::continuePlay);
    m_dialog->slot_play();
    QCOMPARE(continues.size(), 1);
    m_dialog->slot_refreshCtrlState(3);
    // Already playing, so the second call must not send another continue; the count stays at the
    // one from the paused state.
    m_dialog->slot_play();
    QCOMPARE(continues.size(), 1);
}

void TestFormAlarmVideoWidget::noRecordShowsTheCode()
{
    AlarmSearchVideoSubWin *win = openClip();
    QVERIFY(win);
    QSignalSpy errors(win, &VideoSubWin::happenError);
    // This code means that nothing was found to play. It goes to the operator as an error text
    // with the code in brackets, and playback is not marked as ended.
    win->refreshPlayStatus(MEDIAPLAY_STATUS_ERROR, -7013);
    QCOMPARE(win->getErrorText(), QStringLiteral("TK_NoRecord(-7013)"));
    QCOMPARE(errors.size(), 1);
    QVERIFY(!win->isPlaybackEnded());
    // The dialog disables the clip controls.
    QVERIFY(!m_dialog->findChild<QPushButton *>(QStringLiteral("pushButtonDownloadVideo"))->isEnabled());
    QVERIFY(!m_dialog->findChild<CustomSlider *>(QStringLiteral("horizontalSliderProgress"))->isEnabled());
}

void TestFormAlarmVideoWidget::endOfRecordingFillsTheSlider()
{
    AlarmSearchVideoSubWin *win = openClip();
    QVERIFY(win);
    win->refreshPlayStatus(MEDIAPLAY_STATUS_NORMAL, 0);
    // The first report sits exactly on the planned start, so the range stays as opened and its
    // full length of 30 seconds is what the slider must reach.
    m_dialog->slot_playbackTime(kAlarmSeconds - 15, playbacktime::now());
    QSignalSpy finished(win, &VideoSubWin::readFileFinish);
    QSignalSpy errors(win, &VideoSubWin::happenError);
    // With the abnormal status this code counts as the regular end of the recording: the finish
    // signal is sent and no error.
    win->refreshPlayStatus(MEDIAPLAY_STATUS_ABNORMAL, -5020);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(errors.size(), 0);
    QVERIFY(m_dialog->isFinished());
    QCOMPARE(m_dialog->findChild<CustomSlider *>(QStringLiteral("horizontalSliderProgress"))->value(), 30);
    QCOMPARE(m_dialog->findChild<QLabel *>(QStringLiteral("labelCurrTime"))->text(), QStringLiteral("00:00:30"));
    // Later reports are ignored until the operator seeks.
    m_dialog->slot_playbackTime(kAlarmSeconds - 10, playbacktime::now() + 5);
    QCOMPARE(m_dialog->findChild<QLabel *>(QStringLiteral("labelCurrTime"))->text(), QStringLiteral("00:00:30"));
}

void TestFormAlarmVideoWidget::lostStreamReopensAtTheNextLocate()
{
    AlarmSearchVideoSubWin *win = openClip();
    QVERIFY(win);
    win->refreshPlayStatus(MEDIAPLAY_STATUS_NORMAL, 0);
    // Unlike the code for a missing record, this one marks the playback as ended, and that mark
    // decides how the next seek is carried out.
    win->refreshPlayStatus(MEDIAPLAY_STATUS_ERROR, -4011);
    QVERIFY(win->isPlaybackEnded());
    // Forgets the play command of the opening, so the one counted below can come from the seek
    // alone.
    m_sink.clear();
    // There is no stream left to move within, so the seek has to open the recording again with a
    // play command instead of sending a locate.
    m_dialog->slot_getTime(10.0f);
    QCOMPARE(m_sink.commandsOf(COMMAND_TYPE_LOCATE).size(), 0);
    QCOMPARE(m_sink.commandsOf(COMMAND_TYPE_PLAY).size(), 1);
    // A stream that plays seeks in place.
    win->refreshPlayStatus(MEDIAPLAY_STATUS_NORMAL, 0);
    win->refreshPlayStatus(MEDIAPLAY_STATUS_ERROR, -7013);
    QVERIFY(!win->isPlaybackEnded());
}

void TestFormAlarmVideoWidget::playTimeMovesTheSlider()
{
    QVERIFY(openClip());
    auto *current = m_dialog->findChild<QLabel *>(QStringLiteral("labelCurrTime"));
    auto *slider = m_dialog->findChild<CustomSlider *>(QStringLiteral("horizontalSliderProgress"));
    // One stamp for all reports: what is dropped or taken below is then decided by the play time,
    // not by when the report was made.
    const quint32 now = playbacktime::now();
    // The first report re-bases the clip on the first frame delivered.
    const quint32 first = kAlarmSeconds - 12;
    m_dialog->slot_playbackTime(first, now);
    QCOMPARE(m_dialog->clipStart(), first);
    QCOMPARE(m_dialog->clipEnd(), first + 30);
    QCOMPARE(current->text(), QStringLiteral("00:00:00"));
    m_dialog->slot_playbackTime(first + 7, now);
    QCOMPARE(current->text(), QStringLiteral("00:00:07"));
    QCOMPARE(slider->value(), 7);
    // Backwards and repeated reports are ignored.
    m_dialog->slot_playbackTime(first + 3, now);
    m_dialog->slot_playbackTime(first + 7, now);
    QCOMPARE(current->text(), QStringLiteral("00:00:07"));
    m_dialog->slot_playbackTime(first + 23, now);
    QCOMPARE(current->text(), QStringLiteral("00:00:23"));
    // Capped at the clip's end.
    m_dialog->slot_playbackTime(first + 45, now);
    QCOMPARE(current->text(), QStringLiteral("00:00:30"));
    QCOMPARE(slider->value(), 30);
}

void TestFormAlarmVideoWidget::seekTakesTheNextReport()
{
    QVERIFY(openClip());
    const quint32 first = kAlarmSeconds - 15;
    m_dialog->slot_playbackTime(first, playbacktime::now());
    // Puts the position at 20 seconds, so that the seek to 5 goes backwards, which is dropped
    // during normal play.
    m_dialog->slot_playbackTime(first + 20, playbacktime::now());
    m_dialog->slot_refreshCtrlState(3);
    // Moves the speed index off 3, so that finding 3 again after the seek shows that seeking
    // returns to normal speed. It needs the play state set just before.
    m_dialog->slot_speedUp();
    QSignalSpy locates(m_dialog, &FormAlarmVideoWidget::locateTime);
    m_dialog->slot_getTime(5.6f);
    QCOMPARE(locates.size(), 1);
    QCOMPARE(locates.first().at(0).toInt(), 1);
    // The fraction is cut off, not rounded: 5.6 leads to second 5 of the clip. The two values
    // after it are the clip's start and end.
    QCOMPARE(quint32(locates.first().at(1).value<unsigned long>()), first + 5);
    QCOMPARE(quint32(locates.first().at(2).value<unsigned long>()), first);
    QCOMPARE(quint32(locates.first().at(3).value<unsigned long>()), first + 30);
    QCOMPARE(m_dialog->speedIndex(), 3);
    auto *current = m_dialog->findChild<QLabel *>(QStringLiteral("labelCurrTime"));
    // A report made in the second of the click, or before, is stale.
    const quint32 clicked = playbacktime::now();
    // One second ahead of the old position, so it would be taken if play time alone counted; its
    // stamp is what rules it out.
    m_dialog->slot_playbackTime(first + 21, clicked - 1);
    QCOMPARE(current->text(), QStringLiteral("00:00:20"));
    // The next one is taken even though it goes backwards.
    m_dialog->slot_playbackTime(first + 5, clicked + 2);
    QCOMPARE(current->text(), QStringLiteral("00:00:05"));
}

void TestFormAlarmVideoWidget::windowReportsAfterTheLocateStamp()
{
    AlarmSearchVideoSubWin *win = openClip();
    QVERIFY(win);
    QSignalSpy times(win, &VideoSubWin::playbackTime);
    const quint32 now = playbacktime::now();
    // Reports made up to and including this second belong to the position before the seek: the one
    // stamped now + 1 is dropped, the one at now + 2 passes.
    win->setLocateValue(now + 1);
    // Hands the window an event directly instead of through the event queue, so its effect is
    // there when the call returns.
    auto post = [win](quint32 playTime, int created) {
        PlayTimeChangeEvent event;
        event.m_nCreateTime = created;
        event.m_playTime.playTime = playTime;
        win->managerPlaybackTime(&event);
    };
    post(kAlarmSeconds, int(now + 1));
    win->slot_updateTime();
    QCOMPARE(times.size(), 0);
    post(kAlarmSeconds + 1, int(now + 2));
    win->slot_updateTime();
    // The second call finds no new report and must stay silent, so the same time is not signalled
    // twice.
    win->slot_updateTime();
    QCOMPARE(times.size(), 1);
    QCOMPARE(quint32(times.first().at(0).value<unsigned long>()), kAlarmSeconds + 1);
    QCOMPARE(quint32(times.first().at(1).value<unsigned long>()), now + 2);
}

void TestFormAlarmVideoWidget::stoppedWindowMenuIsDisabled()
{
    AlarmSearchVideoSubWin *win = openClip();
    QVERIFY(win);
    // The menu is not there as soon as the clip opens, hence the wait with a longer limit than
    // usual. The calls below need it to exist.
    QTRY_VERIFY_WITH_TIMEOUT(win->contextMenu() != nullptr, 10000);
    win->refreshPlayStatus(MEDIAPLAY_STATUS_STOP, 0);
    QMenu *menu = win->contextMenu();
    QVERIFY(!win->ratioMenu()->isEnabled());
    QVERIFY(!win->hardwareAction()->isEnabled());
    // The two ratio actions exclude each other, so both are checked: one going on has to turn the
    // other off, even while the menu is disabled.
    win->setStretch(false);
    QVERIFY(win->defaultRatioAction()->isChecked());
    QVERIFY(!win->stretchAction()->isChecked());
    win->setStretch(true);
    QVERIFY(win->stretchAction()->isChecked());
    QCOMPARE(menu->actions().size(), 2);
}

void TestFormAlarmVideoWidget::downloadHandsTheClipToTheBackup()
{
    QVERIFY(openClip());
    // One second later than the planned start, so the result tells whether the download uses the
    // range as moved by the first report, 09:59:46 to 10:00:16, or the one the clip was opened
    // with.
    const quint32 first = kAlarmSeconds - 14;
    m_dialog->slot_playbackTime(first, playbacktime::now());
    QSignalSpy downloads(m_dialog, &FormAlarmVideoWidget::download);
    m_dialog->slot_download();
    QCOMPARE(downloads.size(), 1);
    const QString start = downloads.first().at(1).toString();
    const QString end = downloads.first().at(2).toString();
    QCOMPARE(downloads.first().at(0).toString(), kUid);
    QCOMPARE(start, QStringLiteral("2020-06-01 09:59:46"));
    QCOMPARE(end, QStringLiteral("2020-06-01 10:00:16"));
    // The backup dialog makes one task of the channel and that range.
    const QVector<BackupTaskInfo> tasks = BackupTaskList::tasksOf(kUid, start, end);
    QCOMPARE(tasks.size(), 1);
    QCOMPARE(tasks.first().UID, kUid);
    QCOMPARE(tasks.first().StartTime, start);
    QCOMPARE(tasks.first().EndTime, end);
}

CORVANE_TEST_MAIN(TestFormAlarmVideoWidget)
#include "tst_formalarmvideowidget.moc"
