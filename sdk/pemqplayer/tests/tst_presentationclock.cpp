/*
 * Checks when PresentationClock makes a picture due and when it drops one. Each call to schedule()
 * passes the picture's stamp, the newest stamp received and the current time, so the expected
 * results do not depend on how fast the test runs. The clock remembers the previous picture
 * between calls, which is why the order of calls within a test matters and each test builds its
 * own clock. Stamps are in microseconds, while the maximum delay is set in milliseconds.
 */
#include "CorvaneTestMain.h"
#include "PresentationClock.h"

#include <QtTest>

#include <limits>

using namespace std::chrono;

class TestPresentationClock : public QObject
{
    Q_OBJECT

private slots:
    void pacesByTimeStampDistance_data();
    void pacesByTimeStampDistance();
    void liveDropsWhatLiesBehindTheMaximumDelay();
    void livePacesOnlyABacklog();
    void withoutTimeStampsEverythingIsDueAtOnce();
    void hostileTimeStampsCountAsGaps_data();
    void hostileTimeStampsCountAsGaps();
};

// The expected delay is the stamp step divided by the speed: 40,000 / 0.25 gives 160,000, and in
// reverse -1,000,000 / -2 gives 500,000, so both signs cancel and the wait stays positive.
void TestPresentationClock::pacesByTimeStampDistance_data()
{
    QTest::addColumn<double>("speed");
    QTest::addColumn<qint64>("stepUs");
    QTest::addColumn<qint64>("expectedDelayUs");
    QTest::newRow("forward 1x") << 1.0 << qint64(40'000) << qint64(40'000);
    QTest::newRow("forward 2x") << 2.0 << qint64(40'000) << qint64(20'000);
    QTest::newRow("slow 1/4") << 0.25 << qint64(40'000) << qint64(160'000);
    QTest::newRow("reverse 2x, key frames") << -2.0 << qint64(-1'000'000) << qint64(500'000);
    // A step of one hour is not waited out; it counts as a single frame of 40,000 us.
    QTest::newRow("gap in the recording") << 1.0 << qint64(3'600'000'000) << qint64(40'000);
}

void TestPresentationClock::pacesByTimeStampDistance()
{
    QFETCH(double, speed);
    QFETCH(qint64, stepUs);
    QFETCH(qint64, expectedDelayUs);
    PresentationClock clock;
    clock.setUsingTimeStamps(true);
    clock.setSpeed(speed);
    const auto start = PresentationClock::Clock::now();
    const int64_t first = 1'700'000'000'000'000;
    // The first picture has no predecessor to be measured against, so it is due at the time passed
    // in.
    const auto a = clock.schedule(first, first, start);
    QCOMPARE(a.dueAt, start);
    const auto b = clock.schedule(first + stepUs, first + stepUs, start);
    QVERIFY(!b.isDropped);
    QCOMPARE(duration_cast<microseconds>(b.dueAt - start).count(), expectedDelayUs);
    // Paced from the previous picture's due time, not from now.
    const auto c = clock.schedule(first + 2 * stepUs, first + 2 * stepUs, start + microseconds(1000));
    // At 2x the third picture is due 20,000 + 20,000 = 40,000 us after the start, although it is
    // scheduled 1,000 us late; counting from its arrival would give 21,000 and let the delays add
    // up.
    QCOMPARE(duration_cast<microseconds>(c.dueAt - start).count(), 2 * expectedDelayUs);
}

void TestPresentationClock::liveDropsWhatLiesBehindTheMaximumDelay()
{
    PresentationClock clock;
    clock.setUsingTimeStamps(true);
    clock.setLive(true);
    clock.setMaxDelayMs(1000);
    const auto now = PresentationClock::Clock::now();
    const int64_t newest = 10'000'000;
    // This stamp lies 1.5 s behind the newest, over the limit of 1000 ms; the next one, 0.9 s
    // behind, is kept.
    QVERIFY(clock.schedule(newest - 1'500'000, newest, now).isDropped);
    QVERIFY(!clock.schedule(newest - 900'000, newest, now).isDropped);
    // The limit belongs to live play: with the flag off, even a picture 5 s behind is kept.
    clock.setLive(false);
    QVERIFY(!clock.schedule(newest - 5'000'000, newest, now).isDropped);
}

// A live picture with nothing newer received is shown on arrival, however
// early its stamp says it is; the pictures of a backlog are spread out.
void TestPresentationClock::livePacesOnlyABacklog()
{
    PresentationClock clock;
    clock.setUsingTimeStamps(true);
    clock.setLive(true);
    clock.setMaxDelayMs(1000);
    const auto start = PresentationClock::Clock::now();
    const int64_t first = 1'700'000'000'000'000;
    QCOMPARE(clock.schedule(first, first, start).dueAt, start);
    const auto early = start + microseconds(25'000);
    // The stamp is 40 ms after the first but the picture arrives after 25 ms. As its stamp equals
    // the newest received, it is due on arrival and not 15 ms later.
    QCOMPARE(clock.schedule(first + 40'000, first + 40'000, early).dueAt, early);
    // The newest stamp is now 40,000 us ahead of this picture, so it is part of a backlog and
    // waits its full step from the previous due time, which was the early arrival.
    const auto backlog = clock.schedule(first + 80'000, first + 120'000, early);
    QCOMPARE(duration_cast<microseconds>(backlog.dueAt - early).count(), qint64(40'000));
}

// The clock is used as constructed, without setUsingTimeStamps(): two stamps 5 s apart are both
// due at the time passed in.
void TestPresentationClock::withoutTimeStampsEverythingIsDueAtOnce()
{
    PresentationClock clock;
    const auto now = PresentationClock::Clock::now();
    QCOMPARE(clock.schedule(0, 0, now).dueAt, now);
    QCOMPARE(clock.schedule(5'000'000, 5'000'000, now).dueAt, now);
}

// The rows use steps at or beyond the limits of 64 bits: MAX - MIN does not fit, and MIN - 0 fits
// but its negation does not. Whether live play drops the second picture depends on the newest
// stamp: MIN is dropped behind MAX but kept when MIN itself is the newest.
void TestPresentationClock::hostileTimeStampsCountAsGaps_data()
{
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("second");
    QTest::addColumn<qint64>("newest"); // newest received when the second is scheduled
    QTest::addColumn<bool>("isDropped"); // live, 1 s maximum delay
    QTest::newRow("MIN then MAX") << kMin << kMax << kMax << false;
    QTest::newRow("MAX then MIN, newest MAX") << kMax << kMin << kMax << true;
    QTest::newRow("MAX then MIN, newest MIN") << kMax << kMin << kMin << false;
    QTest::newRow("0 then MIN, newest MAX") << qint64(0) << kMin << kMax << true;
    // Here -1 - MIN is exactly MAX, so the step can be expressed but is still a gap.
    QTest::newRow("MIN then -1") << kMin << qint64(-1) << qint64(-1) << false;
}

// Under UBSan an overflowing difference stops the test; a step the stamps
// cannot express is paced as one frame of a gap.
void TestPresentationClock::hostileTimeStampsCountAsGaps()
{
    QFETCH(qint64, first);
    QFETCH(qint64, second);
    QFETCH(qint64, newest);
    QFETCH(bool, isDropped);
    // The isDropped column applies to the live pass; in the recorded pass no row may drop a
    // picture.
    for (const bool isLive : { false, true }) {
        PresentationClock clock;
        clock.setUsingTimeStamps(true);
        clock.setLive(isLive);
        clock.setMaxDelayMs(1000);
        const auto start = PresentationClock::Clock::now();
        // The first picture is passed as its own newest stamp, so it lies behind nothing and is
        // kept even when live.
        QVERIFY(!clock.schedule(first, first, start).isDropped);
        const auto next = clock.schedule(second, newest, start);
        QCOMPARE(next.isDropped, isLive && isDropped);
        // Live, a picture with nothing newer behind it is due at once.
        const bool isNewest = isLive && second >= newest;
        // In these rows a picture kept in live play is also the newest, so the live pass expects 0
        // and the recorded pass 40,000 us.
        if (!next.isDropped)
            QCOMPARE(duration_cast<microseconds>(next.dueAt - start).count(), isNewest ? 0 : qint64(40'000));
    }
}

CORVANE_TEST_GUILESS_MAIN(TestPresentationClock)
#include "tst_presentationclock.moc"
