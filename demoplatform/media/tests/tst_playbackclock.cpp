/*
 * Checks which frame a playback clock hands out next, and with what delay, as it is opened,
 * paused, stepped, moved, sped up and reversed over two recorded minutes with a gap between them.
 * Each test builds its own clock, calls open first, and then draws frames with next, sending
 * control codes in between. The delay is a number in the result, so the tests compare it and do
 * not sleep. At 25 frames a second one frame lasts 40000 us, and most expected time stamps are a
 * whole second plus a multiple of that.
 */
#include "CorvaneTestMain.h"
#include "PlaybackClock.h"

#include <QtTest>

namespace {
// The text must look like "2026-12-01 10:00:00". recordtime::fromText gives an invalid time for
// other forms, such as one with a T in the middle.
QDateTime at(const char *text)
{
    return recordtime::fromText(QString::fromLatin1(text));
}
int64_t us(const char *text)
{
    return recordtime::toMicroseconds(at(text));
}

// 10:00:00-10:01:00 and, after a gap, 10:05:00-10:06:00.
QVector<RecordSegment> twoSegments()
{
    return { { at("2026-12-01 10:00:00"), at("2026-12-01 10:01:00"), 1 },
        { at("2026-12-01 10:05:00"), at("2026-12-01 10:06:00"), 2 } };
}

// The range of two hours is wider than the recorded minutes on both sides, so a clock made here
// has empty time before the first segment and after the last.
PlaybackClock clockOf(bool isDownload = false)
{
    return PlaybackClock(twoSegments(), at("2026-12-01 09:00:00"), at("2026-12-01 11:00:00"), 25, isDownload);
}

// Stops early at the first answer that is not Send, so the result may be shorter than count. That
// Wait or End answer is used up here, and a caller that wants to see it must call next again.
// Several tests ignore the result and use this just to move the clock on.
QVector<PlaybackClock::Frame> take(PlaybackClock &clock, int count)
{
    QVector<PlaybackClock::Frame> frames;
    for (int i = 0; i < count; ++i) {
        const PlaybackClock::Next next = clock.next();
        if (next.step != PlaybackClock::Step::Send)
            break;
        frames.append(next.frame);
    }
    return frames;
}
} // namespace

class TestPlaybackClock : public QObject
{
    Q_OBJECT

private slots:
    void opensOnTheKeyFrameOfTheSecondAsked();
    void rangeWithoutSegmentsIsRefused();
    void skipsGapsAndEndsAtTheRangeEnd();
    void pauseContinueAndSteps();
    void locateDragAndGridLocateSeek_data();
    void locateDragAndGridLocateSeek();
    void speeds_data();
    void speeds();
    void reversePlaysKeyFramesBackwards();
    void continueReturnsToNormalForwardPlay();
    void downloadDoesNotWait();
    void unknownCodesAreRefused();
};

void TestPlaybackClock::opensOnTheKeyFrameOfTheSecondAsked()
{
    PlaybackClock clock = clockOf();
    QCOMPARE(clock.open(at("2026-12-01 10:00:30")), 0);
    // 26 frames are one full second, indexes 0 to 24, plus the key frame that opens the following
    // second at index 25.
    const QVector<PlaybackClock::Frame> frames = take(clock, 26);
    QCOMPARE(frames.first().timeStampUs, us("2026-12-01 10:00:30"));
    QVERIFY(frames.first().isKey);
    QCOMPARE(frames.at(1).timeStampUs, us("2026-12-01 10:00:30") + 40000);
    QVERIFY(!frames.at(1).isKey);
    QCOMPARE(frames.at(24).frameInSecond, 24);
    QVERIFY(frames.at(25).isKey);
    QCOMPARE(frames.at(25).second, at("2026-12-01 10:00:31"));

    // No play-record time: from the range's start, the first recorded second.
    PlaybackClock fromStart = clockOf();
    // An invalid time stands for no time asked. The range starts at 09:00:00, where nothing is
    // recorded, so the clock moves up to 10:00:00.
    QCOMPARE(fromStart.open(QDateTime()), 0);
    QCOMPARE(fromStart.next().frame.timeStampUs, us("2026-12-01 10:00:00"));
}

void TestPlaybackClock::rangeWithoutSegmentsIsRefused()
{
    // This range starts after the last segment has ended at 10:06:00. The refusal comes as the
    // result of open, since the constructor has no way to return one.
    PlaybackClock clock(twoSegments(), at("2026-12-01 12:00:00"), at("2026-12-01 13:00:00"), 25, false);
    QCOMPARE(clock.open(QDateTime()), PlaybackClock::kRangeWithoutRecords);
}

void TestPlaybackClock::skipsGapsAndEndsAtTheRangeEnd()
{
    PlaybackClock clock = clockOf(true);
    QCOMPARE(clock.open(at("2026-12-01 10:00:59")), 0);
    // A segment's end is not part of it, so 10:00:59 is the last second before the gap. Its frames
    // fill indexes 0 to 24.
    QVector<PlaybackClock::Frame> frames = take(clock, 26);
    QCOMPARE(frames.at(24).second, at("2026-12-01 10:00:59"));
    QCOMPARE(frames.at(25).timeStampUs, us("2026-12-01 10:05:00")); // over the gap
    QVERIFY(frames.at(25).isKey);
    // The count is just a ceiling far above what is left, so take runs until the clock reports
    // End.
    frames = take(clock, 100000);
    // The second segment holds 60 * 25 = 1500 frames, and the first of them was already taken at
    // index 25 above, which leaves 1499.
    QCOMPARE(frames.size(), 60 * 25 - 1);
    QCOMPARE(frames.last().timeStampUs, us("2026-12-01 10:05:59") + 24 * 40000);
    QCOMPARE(clock.next().step, PlaybackClock::Step::End);
}

void TestPlaybackClock::pauseContinueAndSteps()
{
    PlaybackClock clock = clockOf();
    clock.open(at("2026-12-01 10:00:10"));
    // Uses up frames 0, 1 and 2, so the next one due is frame 3, 120000 us into the second.
    take(clock, 3);
    QCOMPARE(clock.control(PlaybackClock::Pause, "", 0), 0);
    QCOMPARE(clock.next().step, PlaybackClock::Step::Wait);
    // One step gives exactly one frame, at once.
    QCOMPARE(clock.control(PlaybackClock::StepFrame, "", 0), 0);
    const PlaybackClock::Next step = clock.next();
    QCOMPARE(step.step, PlaybackClock::Step::Send);
    QCOMPARE(step.frame.timeStampUs, us("2026-12-01 10:00:10") + 3 * 40000);
    QCOMPARE(step.delayUs, int64_t(0));
    QCOMPARE(clock.next().step, PlaybackClock::Step::Wait);
    // Continue with no time goes on from where it stood.
    QCOMPARE(clock.control(PlaybackClock::Continue, "", 0), 0);
    QCOMPARE(clock.next().frame.timeStampUs, us("2026-12-01 10:00:10") + 4 * 40000);
    // A step while playing pauses first.
    clock.control(PlaybackClock::StepFrameOther, "", 0);
    QCOMPARE(clock.next().step, PlaybackClock::Step::Send);
    QCOMPARE(clock.next().step, PlaybackClock::Step::Wait);
    // Continue with a time goes there.
    clock.control(PlaybackClock::Continue, "2026-12-01 10:05:20", 0);
    const PlaybackClock::Frame there = clock.next().frame;
    QCOMPARE(there.timeStampUs, us("2026-12-01 10:05:20"));
    QVERIFY(there.isKey);
}

void TestPlaybackClock::locateDragAndGridLocateSeek_data()
{
    QTest::addColumn<int>("code");
    QTest::newRow("locate") << int(PlaybackClock::Locate);
    QTest::newRow("drag") << int(PlaybackClock::Drag);
    QTest::newRow("grid locate") << int(PlaybackClock::GridLocate);
}

void TestPlaybackClock::locateDragAndGridLocateSeek()
{
    QFETCH(int, code);
    PlaybackClock clock = clockOf();
    clock.open(QDateTime());
    // Seven frames leave the clock 280000 us into a second. A seek that kept the frame number
    // would then miss the key frame checked below.
    take(clock, 7);
    QCOMPARE(clock.control(code, "2026-12-01 10:05:42", 0), 0);
    const PlaybackClock::Frame frame = clock.next().frame;
    QCOMPARE(frame.timeStampUs, us("2026-12-01 10:05:42"));
    QVERIFY(frame.isKey);
    // Into a gap: the next recorded second.
    clock.control(code, "2026-12-01 10:03:00", 0);
    QCOMPARE(clock.next().frame.timeStampUs, us("2026-12-01 10:05:00"));
    // Text that cannot be read as a time gets the same error as an unknown code. It is not treated
    // like the empty text that Continue accepts.
    QCOMPARE(clock.control(code, "not a time", 0), PlaybackClock::kUnsupportedControl);
}

void TestPlaybackClock::speeds_data()
{
    QTest::addColumn<int>("speedCode");
    QTest::addColumn<qint64>("delayUs");
    QTest::addColumn<bool>("isKeyOnly");
    // Up to 4x each frame is sent and the delay is 40000 us divided by the speed: 40000 / (1/8) =
    // 320000. From 8x on just the key frame of each second is sent, so the delay is 1000000 us
    // divided by the speed: 1000000 / 8 = 125000.
    QTest::newRow("1/8") << 0 << qint64(320000) << false;
    QTest::newRow("1/2") << 2 << qint64(80000) << false;
    QTest::newRow("1") << 3 << qint64(40000) << false;
    QTest::newRow("4") << 5 << qint64(10000) << false;
    QTest::newRow("8: key frames") << 6 << qint64(125000) << true;
    QTest::newRow("32: key frames") << 8 << qint64(31250) << true;
    // An unknown speed code is accepted and means normal speed, unlike an unknown control code,
    // which is refused.
    QTest::newRow("unknown: normal") << 14 << qint64(40000) << false;
}

void TestPlaybackClock::speeds()
{
    QFETCH(int, speedCode);
    QFETCH(qint64, delayUs);
    QFETCH(bool, isKeyOnly);
    PlaybackClock clock = clockOf();
    clock.open(at("2026-12-01 10:00:05"));
    QCOMPARE(clock.control(PlaybackClock::ForwardSpeed, "", speedCode), 0);
    const PlaybackClock::Next first = clock.next();
    // The first frame after open is a key frame at any speed, so it takes the second one to tell
    // the two modes apart.
    const PlaybackClock::Next second = clock.next();
    QCOMPARE(first.delayUs, delayUs);
    QCOMPARE(second.frame.isKey, isKeyOnly);
    QCOMPARE(
        second.frame.timeStampUs - first.frame.timeStampUs, isKeyOnly ? int64_t(1000000) : int64_t(40000));
}

void TestPlaybackClock::reversePlaysKeyFramesBackwards()
{
    PlaybackClock clock = clockOf();
    clock.open(at("2026-12-01 10:05:02"));
    take(clock, 3);
    // Three frames of 10:05:02 are already out. Reverse play starts again from the key frame of
    // that same second, then goes back one second at a time.
    QCOMPARE(clock.control(PlaybackClock::ReverseSpeed, "", 9), 0);
    QVERIFY(clock.isReverse());
    const QVector<PlaybackClock::Frame> frames = take(clock, 5);
    QCOMPARE(frames.size(), 5);
    QCOMPARE(frames.first().timeStampUs, us("2026-12-01 10:05:02"));
    for (int i = 1; i < frames.size(); ++i) {
        QVERIFY(frames.at(i).isKey);
        QVERIFY(frames.at(i).timeStampUs < frames.at(i - 1).timeStampUs);
    }
    // Back over the gap into the first segment, then the range's start ends it.
    QCOMPARE(frames.at(3).timeStampUs, us("2026-12-01 10:00:59"));
    // Frame 4 was 10:00:58, so 58 key frames remain, down to 10:00:00. take uses up the first End,
    // and the next call must give End again.
    take(clock, 100);
    QCOMPARE(clock.next().step, PlaybackClock::Step::End);
}

void TestPlaybackClock::continueReturnsToNormalForwardPlay()
{
    for (const int speedCode : { 9, 11 }) {
        PlaybackClock clock = clockOf();
        clock.open(at("2026-12-01 10:05:02"));
        take(clock, 3);
        clock.control(PlaybackClock::ReverseSpeed, "", speedCode);
        take(clock, 2);
        // With no time given, Continue keeps the place but resets direction and speed.
        QCOMPARE(clock.control(PlaybackClock::Continue, "", 0), 0);
        QVERIFY(!clock.isReverse());
        QCOMPARE(clock.speed(), 1.0);
        const PlaybackClock::Next first = clock.next();
        const PlaybackClock::Next second = clock.next();
        // Normal play has to resume on a key frame, because the predicted frames that follow
        // cannot be decoded without one.
        QVERIFY(first.frame.isKey);
        QCOMPARE(second.frame.timeStampUs - first.frame.timeStampUs, int64_t(40000));
        QCOMPARE(second.delayUs, int64_t(40000));
    }
    // A faster forward stream is back at 1x too.
    PlaybackClock clock = clockOf();
    clock.open(at("2026-12-01 10:00:05"));
    // Speed code 5 is 4x, so the 1.0 below shows that Continue resets the speed even after a
    // pause.
    clock.control(PlaybackClock::ForwardSpeed, "", 5);
    clock.control(PlaybackClock::Pause, "", 0);
    clock.control(PlaybackClock::Continue, "", 0);
    QCOMPARE(clock.speed(), 1.0);
}

void TestPlaybackClock::downloadDoesNotWait()
{
    PlaybackClock clock(twoSegments(), at("2026-12-01 10:00:00"), at("2026-12-01 10:01:00"), 25, true);
    clock.open(QDateTime());
    int frames = 0;
    // Written out instead of using take, which drops the delay that has to be checked for every
    // frame.
    for (PlaybackClock::Next next = clock.next(); next.step == PlaybackClock::Step::Send;
         next = clock.next()) {
        QCOMPARE(next.delayUs, int64_t(0));
        ++frames;
    }
    QCOMPARE(frames, 60 * 25);
}

void TestPlaybackClock::unknownCodesAreRefused()
{
    PlaybackClock clock = clockOf();
    clock.open(QDateTime());
    QCOMPARE(clock.control(11, "", 0), PlaybackClock::kUnsupportedControl);
    QCOMPARE(clock.control(21, "", 0), PlaybackClock::kUnsupportedControl);
}

// The test class is defined in a source file, so the moc output is included after it. Without that
// its meta object would be missing at link time.
CORVANE_TEST_GUILESS_MAIN(TestPlaybackClock)
#include "tst_playbackclock.moc"
