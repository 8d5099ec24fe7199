/*
 * Checks how one playback window answers a time: it locates within the open segment, opens another
 * one, or stops. bindWindow gives the window factory a channel and two recorded segments; a test
 * then moves the time through the factory, reports player states with refreshPlayStatus, and reads
 * the resulting commands from the grid's sink or the window's signals. The sink collects commands
 * until it is cleared, so tests empty it just before the step they count. The playing direction
 * comes from m_forward, through a source that init sets and cleanup removes.
 */
#include "CorvaneTestMain.h"
#include "OperatorRecordTime.h"
#include "PlayBackVideoSubWin.h"
#include "PlayTimeChangeEvent.h"
#include "PlaybackDirection.h"
#include "PlaybackTime.h"
#include "RegisterPlaybackPages.h"
#include "VideoWindowTestGrid.h"
#include "widgetCtrlPlay.h"

#include <QAction>
#include <QMenu>
#include <QUrl>
#include <QtTest>

namespace {
const QString kUid = QStringLiteral("DEV00002_001");
// 2018-06-14 10:00:00
const quint32 kTen = 1528970400;
// 10:00 to 10:10 and 10:20 to 10:30, so kTen + 900 (10:15) falls into the gap and kTen + 4000
// (11:06:40) lies after the last segment.
const RecordSegments kSegments = { { kTen, kTen + 600 }, { kTen + 1200, kTen + 1800 } };

// Writes the begin and end seconds in the text form a RecordList carries, under the same uid that
// bindWindow binds as the channel.
QVector<RecordList> asRecords(const RecordSegments &segments)
{
    QVector<RecordList> records;
    for (const RecordSegment &segment : segments) {
        RecordList record;
        record.channelUid = kUid;
        record.beginTime = playbacktime::toText(segment.first);
        record.endTime = playbacktime::toText(segment.second);
        records.append(record);
    }
    return records;
}
} // namespace

// The playback window: locate, open or stop for a time; errors; following
// the control bar; the play-time report; the context menu.
class TestPlayBackVideoSubWin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void snapping_data();
    void snapping();
    void openLocateOrStop();
    void brokenStreamReopensOnTheNextLocate();
    void finishedSegmentStopsAndSkips();
    void startingWhilePausedPauses();
    void stoppedWindowMenu();
    void playTimeAfterTheBarrier();

private:
    PlayBackVideoSubWin *bindWindow(quint32 time);
    std::unique_ptr<VideoWindowTestGrid> m_grid;
    std::unique_ptr<widgetCtrlPlay> m_bar;
    // The direction source reads this when it is asked, so a test turns the direction by assigning
    // it.
    bool m_forward = true;
};

void TestPlayBackVideoSubWin::initTestCase()
{
    registerPlaybackWindowKind();
    m_grid = std::make_unique<VideoWindowTestGrid>();
    QVERIFY(m_grid->isReady());
}

void TestPlayBackVideoSubWin::cleanupTestCase()
{
    // The user logs of the opens are answered before the platform goes.
    QVERIFY(PlatformHarness::settleRequests());
    m_grid.reset();
}

void TestPlayBackVideoSubWin::init()
{
    m_grid->reset();
    m_grid->build(1, 4, 2);
    QVERIFY(m_grid->waitForInit(4));
    // Commands sent while the four windows were being set up must not count in a test.
    m_grid->sink().clear();
    m_forward = true;
    PlaybackDirection::setSource([this] { return m_forward; });
}

void TestPlayBackVideoSubWin::cleanup()
{
    // The source holds a pointer to this fixture, so it is not left in place after the test.
    PlaybackDirection::setSource(nullptr);
    // Only startingWhilePausedPauses makes a bar. Its state is put back while it still exists, and
    // this also runs when that test fails half way.
    if (m_bar)
        m_bar->slot_refreshCtrlState(1);
    m_bar.reset();
}

PlayBackVideoSubWin *TestPlayBackVideoSubWin::bindWindow(quint32 time)
{
    // The channel comes first, as the records refer to it by uid. After both calls the window has
    // opened the segment for the given time: the first one for kTen + 100, the second for kTen +
    // 900 when playing forward.
    m_grid->factory().slot_addUsedChannel({ VideoWindowTestGrid::channelId(kUid) });
    m_grid->factory().slot_addRecordList(time, asRecords(kSegments));
    // Null if window 1 is of another class.
    return qobject_cast<PlayBackVideoSubWin *>(m_grid->win(1));
}

void TestPlayBackVideoSubWin::snapping_data()
{
    QTest::addColumn<bool>("forward");
    QTest::addColumn<quint32>("time");
    QTest::addColumn<quint32>("snapped");
    QTest::newRow("forward into the gap") << true << kTen + 900 << kTen + 1200;
    // 600 - 2 = 598: in reverse a segment is entered two seconds before its end.
    QTest::newRow("reverse into the gap") << false << kTen + 900 << kTen + 598;
    QTest::newRow("forward inside") << true << kTen + 100 << kTen + 100;
    QTest::newRow("reverse inside") << false << kTen + 1300 << kTen + 1300;
    // With no segment ahead the time comes back unchanged; what the window does with such a time
    // is checked in openLocateOrStop.
    QTest::newRow("forward after the last") << true << kTen + 4000 << kTen + 4000;
}

void TestPlayBackVideoSubWin::snapping()
{
    QFETCH(bool, forward);
    QFETCH(quint32, time);
    QFETCH(quint32, snapped);
    QCOMPARE(OperatorRecordTime::snap(time, forward, kSegments), snapped);
    // A piece shorter than two seconds is passed over in reverse.
    QCOMPARE(OperatorRecordTime::snap(kTen + 900, false, { { kTen, kTen + 600 }, { kTen + 700, kTen + 701 } }),
        kTen + 598);
}

void TestPlayBackVideoSubWin::openLocateOrStop()
{
    // Forward at 10:15: the window opens the second segment at 10:20:00.
    PlayBackVideoSubWin *win = bindWindow(kTen + 900);
    QVERIFY(win);
    QVector<PlayerCommand> plays = m_grid->sink().commandsOf(COMMAND_TYPE_PLAY);
    QCOMPARE(plays.size(), 1);
    // The blank and the colons of the time may be percent-encoded in the URL, so it is decoded
    // before the search.
    QVERIFY(QUrl::fromPercentEncoding(QByteArray::fromStdString(plays.first().m_strUrl))
                .contains(QStringLiteral("playRecTime=2018-06-14 10:20:00")));
    QCOMPARE(win->recordTime().beginSegment(), kTen + 1200);

    // Playing inside the segment: a locate, no new open.
    win->refreshPlayStatus(MEDIAPLAY_STATUS_NORMAL, 0);
    m_grid->sink().clear();
    // 10:25 lies inside the segment opened at 10:20, and the window has just reported that it
    // plays.
    m_grid->factory().slot_updateActionByCurTime(true, int(kTen + 1500));
    QCOMPARE(m_grid->sink().commandsOf(COMMAND_TYPE_LOCATE).size(), 1);
    QCOMPARE(m_grid->sink().commandsOf(COMMAND_TYPE_LOCATE).first().m_nTime, kTen + 1500);
    QCOMPARE(m_grid->sink().commandsOf(COMMAND_TYPE_PLAY).size(), 0);

    // Reverse into the gap: the first segment opens 2 s before its end.
    m_forward = false;
    m_grid->sink().clear();
    // The source now answers reverse, so 10:15 snaps back to 10:09:58. That is in the first
    // segment and not in the open one, which calls for a PLAY instead of a LOCATE.
    m_grid->factory().slot_updateActionByCurTime(true, int(kTen + 900));
    plays = m_grid->sink().commandsOf(COMMAND_TYPE_PLAY);
    QCOMPARE(plays.size(), 1);
    QCOMPARE(win->recordTime().beginSegment(), kTen);

    // After the last segment, forward: the window stops.
    m_forward = true;
    m_grid->sink().clear();
    m_grid->factory().slot_updateActionByCurTime(true, int(kTen + 4000));
    QCOMPARE(m_grid->sink().commandsOf(COMMAND_TYPE_PLAY_STOP).size(), 1);
    // A begin of 0 means that no segment is open.
    QCOMPARE(win->recordTime().beginSegment(), 0u);
}

void TestPlayBackVideoSubWin::brokenStreamReopensOnTheNextLocate()
{
    PlayBackVideoSubWin *win = bindWindow(kTen + 100);
    win->refreshPlayStatus(MEDIAPLAY_STATUS_NORMAL, 0);
    win->refreshPlayStatus(MEDIAPLAY_STATUS_ERROR, -4011);
    QVERIFY(win->isPlaybackEnded());
    m_grid->sink().clear();
    // kTen + 200 is still in the open segment, where a playing stream would get a LOCATE; the
    // ended mark turns it into a PLAY.
    m_grid->factory().slot_updateActionByCurTime(true, int(kTen + 200));
    QCOMPARE(m_grid->sink().commandsOf(COMMAND_TYPE_LOCATE).size(), 0);
    QCOMPARE(m_grid->sink().commandsOf(COMMAND_TYPE_PLAY).size(), 1);
    // Playing again clears the mark.
    win->refreshPlayStatus(MEDIAPLAY_STATUS_NORMAL, 0);
    QVERIFY(!win->isPlaybackEnded());
}

void TestPlayBackVideoSubWin::finishedSegmentStopsAndSkips()
{
    PlayBackVideoSubWin *win = bindWindow(kTen + 100);
    win->refreshPlayStatus(MEDIAPLAY_STATUS_NORMAL, 0);
    QSignalSpy skips(win, &VideoSubWin::isSkipTime);
    m_grid->sink().clear();
    // The whole chain runs before this call returns: the window emits isSkipTime with the bounds
    // of its segment, and the second segment is opened. The checks below therefore need no wait.
    win->refreshPlayStatus(MEDIAPLAY_STATUS_ABNORMAL, -5020);
    QCOMPARE(skips.size(), 1);
    QCOMPARE(skips.first().at(0).toInt(), int(kTen));
    QCOMPARE(skips.first().at(1).toInt(), int(kTen + 600));
    QVERIFY(m_grid->sink().commandsOf(COMMAND_TYPE_PLAY_STOP).size() >= 1);
    // The factory moves every window on to the next segment.
    QCOMPARE(m_grid->sink().commandsOf(COMMAND_TYPE_PLAY).size(), 1);
    QCOMPARE(win->recordTime().beginSegment(), kTen + 1200);
    QVERIFY(!win->getErrorText().isEmpty());
}

void TestPlayBackVideoSubWin::startingWhilePausedPauses()
{
    m_bar = std::make_unique<widgetCtrlPlay>();
    // The bar has to be in this state before the window starts, because the window looks at it
    // when NORMAL is reported and then emits pauseVideo instead of a speed.
    m_bar->slot_refreshCtrlState(5);
    PlayBackVideoSubWin *win = bindWindow(kTen + 100);
    QSignalSpy pauses(win, &VideoSubWin::pauseVideo);
    QSignalSpy speeds(win, &VideoSubWin::speedPlay);
    win->refreshPlayStatus(MEDIAPLAY_STATUS_NORMAL, 0);
    QCOMPARE(pauses.size(), 1);
    QCOMPARE(speeds.size(), 0);
    // At -2x it gets speed index 9.
    m_bar->slot_refreshCtrlState(3);
    m_bar->slot_backPlay();
    // STOP and then NORMAL make a second start. With the bar no longer paused, this one emits
    // speedPlay, whose second argument is the speed index.
    win->refreshPlayStatus(MEDIAPLAY_STATUS_STOP, 0);
    win->refreshPlayStatus(MEDIAPLAY_STATUS_NORMAL, 0);
    QCOMPARE(speeds.size(), 1);
    QCOMPARE(speeds.first().at(1).toInt(), 9);
    m_bar->slot_play();
}

void TestPlayBackVideoSubWin::stoppedWindowMenu()
{
    // bindWindow is not called here, so window 2 has no channel and stays stopped.
    auto *win = qobject_cast<PlayBackVideoSubWin *>(m_grid->win(2));
    QVERIFY(win);
    QMenu *menu = win->contextMenu();
    QVERIFY(menu);
    QStringList enabled;
    for (const QString &key : { "TK_Close", "TK_CloseAll", "TK_StartAudio", "TK_Snapshoot", "TK_ShowTitle",
             "TK_StreamInfo", "TK_FullScreen", "TK_Restore", "TK_HardwareAcceleration" }) {
        if (win->menuAction(key)->isEnabled())
            enabled.append(key);
    }
    QCOMPARE(enabled, QStringList({ "TK_Close", "TK_CloseAll", "TK_FullScreen" }));
    // Closing an empty window does nothing.
    QSignalSpy closes(win, &VideoSubWin::close);
    // TK_Close is enabled even for this window, so slot_close itself has to notice that there is
    // nothing to close.
    win->slot_close();
    QCOMPARE(closes.size(), 0);
}

void TestPlayBackVideoSubWin::playTimeAfterTheBarrier()
{
    PlayBackVideoSubWin *win = bindWindow(kTen + 100);
    win->refreshPlayStatus(MEDIAPLAY_STATUS_NORMAL, 0);
    QSignalSpy times(win, &VideoSubWin::playbackTime);
    const quint32 now = playbacktime::now();
    // Puts the barrier one second ahead. A report must be created strictly later to count: now + 1
    // is dropped, now + 2 passes.
    win->setLocateValue(now + 1);
    auto post = [win](quint32 playTime, int created) {
        PlayTimeChangeEvent event;
        event.m_nCreateTime = created;
        event.m_playTime.playTime = playTime;
        // sendEvent delivers before it returns, so the event may live on the stack and the counts
        // can be compared at once.
        QApplication::sendEvent(win, &event);
    };
    post(kTen + 101, int(now + 1));
    QCOMPARE(times.size(), 0);
    post(kTen + 102, int(now + 2));
    // Created later still, but with the same play time as the report before, so it adds no second
    // signal.
    post(kTen + 102, int(now + 3));
    QCOMPARE(times.size(), 1);
    QCOMPARE(times.first().at(0).value<unsigned long>(), (unsigned long)(kTen + 102));
    QCOMPARE(times.first().at(1).value<unsigned long>(), (unsigned long)(now + 2));
}

CORVANE_TEST_MAIN(TestPlayBackVideoSubWin)
#include "tst_playbackvideosubwin.moc"
