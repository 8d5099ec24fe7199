#include "CorvaneTestMain.h"
#include "LiveLatencyGuard.h"

#include <QtTest>

#include <functional>

namespace {

constexpr qint64 kFrameUs = 40000; // 25 frames a second
constexpr int kGop = 25; // a key frame a second

using LagOf = std::function<qint64(int frame)>;

} // namespace

Q_DECLARE_METATYPE(LagOf)

// The live latency bound on a stream of 25 frames a second with a key frame
// every second, driven by synthetic arrival times: what is dropped, and that
// nothing decoded lags more than the bound.
class TestLiveLatencyGuard : public QObject
{
    Q_OBJECT

private slots:
    void dropsOnlyWhatIsLate_data();
    void dropsOnlyWhatIsLate();
    void fullPlayerQueueWaitsForAKeyFrame();
};

void TestLiveLatencyGuard::dropsOnlyWhatIsLate_data()
{
    QTest::addColumn<int>("frames");
    QTest::addColumn<LagOf>("lagOf"); // how late frame i arrives, in microseconds
    QTest::addColumn<qint64>("timeStampJumpUs"); // added to the time stamps from frame 50 on
    QTest::addColumn<int>("dropped");
    QTest::addColumn<int>("firstDropped"); // -1: none

    QTest::newRow("on time") << 200 << LagOf([](int) { return 0; }) << qint64(0) << 0 << -1;
    QTest::newRow("jitter within the bound")
        << 200 << LagOf([](int i) { return i % 2 ? 500000 : 0; }) << qint64(0) << 0 << -1;
    // Starved for a second: each frame 100 ms later than the one before,
    // then the backlog is worked off.
    QTest::newRow("falls behind, catches up by the next key frame")
        << 100 << LagOf([](int i) { return i >= 25 && i < 50 ? (i - 24) * qint64(100000) : 0; }) << qint64(0)
        << 15 << 35;
    QTest::newRow("a key frame still late is dropped too")
        << 150 << LagOf([](int i) { return i >= 25 && i < 100 ? qint64(1500000) : 0; }) << qint64(0) << 75 << 25;
    QTest::newRow("a source that restarts its clock")
        << 200 << LagOf([](int) { return 0; }) << qint64(-3600) * 1000000 << 0 << -1;
    // A camera clock 1 % slow: two seconds over the run, never a second
    // within the baseline's windows.
    QTest::newRow("slow clock drift") << 5000 << LagOf([](int i) { return i * qint64(400); }) << qint64(0) << 0
                                      << -1;
}

void TestLiveLatencyGuard::dropsOnlyWhatIsLate()
{
    QFETCH(int, frames);
    QFETCH(LagOf, lagOf);
    QFETCH(qint64, timeStampJumpUs);
    QFETCH(int, dropped);
    QFETCH(int, firstDropped);
    LiveLatencyGuard guard;
    const qint64 startUs = 1700000000000000;
    int first = -1;
    bool wasDropping = false;
    for (int i = 0; i < frames; ++i) {
        const qint64 sentUs = startUs + i * kFrameUs;
        const qint64 stampUs = sentUs + (i >= 50 ? timeStampJumpUs : 0);
        const bool isKey = i % kGop == 0;
        const bool isAdmitted = guard.admit(stampUs, 5000000 + sentUs - startUs + lagOf(i), isKey);
        if (!isAdmitted && first < 0)
            first = i;
        if (isAdmitted) {
            QVERIFY2(guard.lastLagUs() <= LiveLatencyGuard::kDefaultMaxLagUs, qPrintable(QString::number(i)));
            // Decoding resumes only at a key frame.
            QVERIFY2(!wasDropping || isKey, qPrintable(QString::number(i)));
        }
        wasDropping = !isAdmitted;
    }
    QCOMPARE(guard.droppedFrames(), qint64(dropped));
    QCOMPARE(first, firstDropped);
    QCOMPARE(guard.dropCount(), dropped > 0 ? 1 : 0);
}

void TestLiveLatencyGuard::fullPlayerQueueWaitsForAKeyFrame()
{
    LiveLatencyGuard guard;
    QVERIFY(guard.admit(0, 0, true));
    QVERIFY(guard.admit(kFrameUs, kFrameUs, false));
    guard.dropToNextKeyFrame();
    QVERIFY(!guard.admit(2 * kFrameUs, 2 * kFrameUs, false));
    QVERIFY(!guard.admit(3 * kFrameUs, 3 * kFrameUs, false));
    QVERIFY(guard.admit(4 * kFrameUs, 4 * kFrameUs, true));
    QCOMPARE(guard.droppedFrames(), qint64(2));
    QCOMPARE(guard.framesOfLastDrop(), qint64(2));
    guard.reset();
    QCOMPARE(guard.droppedFrames(), qint64(0));
    QVERIFY(guard.admit(9 * kFrameUs, 9 * kFrameUs, false));
}

CORVANE_TEST_GUILESS_MAIN(TestLiveLatencyGuard)
#include "tst_livelatencyguard.moc"
