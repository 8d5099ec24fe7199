#include "CorvaneTestMain.h"
#include "LayoutTour.h"
#include "LiveVideoScanThread.h"
#include "ScanClock.h"

#include <QSignalSpy>
#include <QtTest>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using Pairs = QVector<QPair<int, int>>;

// The state of a ManualClock, shared with the test so that a watchdog can
// still reach a sleeper while the clock's owner is being destroyed.
struct ManualClockState
{
    std::mutex mutex;
    std::condition_variable changed;
    qint64 now = 0;
    qint64 start = 0;
    int sleeps = 0;
    bool isAsleep = false; // a sleepMs waits now
    bool isWoken = false;
    bool isRescued = false; // woken by the test's watchdog, not by wake()
};

// A clock the test moves: sleeps last until the test has advanced the time
// past their end, so the tour thread takes a step only when told.
class ManualClock : public ScanClock
{
public:
    void restart() override
    {
        std::unique_lock<std::mutex> locker(m_state->mutex);
        m_state->start = m_state->now;
    }
    qint64 elapsedMs() const override
    {
        std::unique_lock<std::mutex> locker(m_state->mutex);
        return m_state->now - m_state->start;
    }
    void sleepMs(int ms) override
    {
        std::unique_lock<std::mutex> locker(m_state->mutex);
        const qint64 until = m_state->now + ms;
        ++m_state->sleeps;
        m_state->isAsleep = true;
        m_state->changed.notify_all();
        while (m_state->now < until && !m_state->isWoken && !m_state->isRescued)
            m_state->changed.wait(locker);
        m_state->isAsleep = false;
    }
    void wake() override
    {
        std::unique_lock<std::mutex> locker(m_state->mutex);
        m_state->isWoken = true;
        m_state->changed.notify_all();
    }
    void advance(qint64 ms)
    {
        std::unique_lock<std::mutex> locker(m_state->mutex);
        m_state->now += ms;
        m_state->changed.notify_all();
    }
    // Lets the thread take `turns` more sleeps, moving the time on by a
    // paused sleep whenever it waits, so that at least turns - 1 whole
    // steps run. False when the thread stopped taking turns.
    bool passTurns(int turns)
    {
        std::unique_lock<std::mutex> locker(m_state->mutex);
        const int target = m_state->sleeps + turns;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (m_state->sleeps < target) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            m_state->now += LiveVideoScanThread::kPausedSleepMs;
            m_state->changed.notify_all();
            m_state->changed.wait_for(
                locker, std::chrono::milliseconds(20), [&] { return m_state->sleeps >= target; });
        }
        return true;
    }
    // Waits until the thread sleeps; false when it did not within 20 s.
    bool waitUntilAsleep()
    {
        std::unique_lock<std::mutex> locker(m_state->mutex);
        return m_state->changed.wait_for(
            locker, std::chrono::seconds(20), [&] { return m_state->isAsleep; });
    }
    std::shared_ptr<ManualClockState> state() const { return m_state; }

private:
    std::shared_ptr<ManualClockState> m_state = std::make_shared<ManualClockState>();
};

QVector<LayoutinfoStruct> cells(const QVector<QPair<int, int>> &channelWindowPairs)
{
    QVector<LayoutinfoStruct> out;
    for (const auto &pair : channelWindowPairs)
        out.append(LayoutinfoStruct { pair.first, pair.second, QString() });
    return out;
}

Pairs pairsOf(const QList<QVariant> &arguments)
{
    return arguments.at(0).value<Pairs>();
}

constexpr int kIntervalSeconds = 5;
constexpr int kA = 1; // window A
constexpr int kB = 2; // window B

} // namespace

// The layout tour: the order of the channels per window, layouts that do not
// tour, pausing, windows taken out of the tour, and the thread's end; the
// thread runs for real on a clock the test steps.
class TestLayoutTour : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void windowsShowTheirChannelsInTurn();
    void layoutWithoutTourPlaysOnce_data();
    void layoutWithoutTourPlaysOnce();
    void sameLayoutAgainDoesNothing();
    void dropOnLastRotatingWindowStopsTheTour();
    void dropOfSeveralChannelsKeepsTheRotation();
    void dropOfSeveralChannelsValidatesItsCount();
    void pauseLongerThanIntervalSkipsNothing();
    void removedChannelsLeaveTheTour();
    void stepQueuedBeforeTheStopPlaysNothing();
    void destructorWakesASleepingThread();

private:
    // Advances one interval and returns the pairs of the step it caused.
    Pairs nextStep();

    ManualClock *m_clock = nullptr;
    std::unique_ptr<LayoutTour> m_tour;
    std::unique_ptr<QSignalSpy> m_sent;
    std::unique_ptr<QSignalSpy> m_button;
};

void TestLayoutTour::initTestCase()
{
    qRegisterMetaType<Pairs>("QVector<QPair<int,int>>");
    qRegisterMetaType<QVector<int>>("QVector<int>");
}

void TestLayoutTour::init()
{
    auto clock = std::make_unique<ManualClock>();
    m_clock = clock.get();
    m_tour = std::make_unique<LayoutTour>(nullptr, std::move(clock));
    m_sent = std::make_unique<QSignalSpy>(m_tour.get(), &LayoutTour::sendSelectedLayout);
    m_button = std::make_unique<QSignalSpy>(m_tour.get(), &LayoutTour::refreshScanButtonState);
}

void TestLayoutTour::cleanup()
{
    m_sent.reset();
    m_button.reset();
    m_tour.reset();
}

Pairs TestLayoutTour::nextStep()
{
    const int before = m_sent->count();
    m_clock->advance(kIntervalSeconds * 1000);
    if (!m_sent->wait(20000) && m_sent->count() == before)
        return {};
    return pairsOf(m_sent->last());
}

void TestLayoutTour::windowsShowTheirChannelsInTurn()
{
    m_tour->playLayout(
        cells({ { 11, kA }, { 21, kB }, { 12, kA }, { 22, kB }, { 13, kA } }), 1, kIntervalSeconds, 0);
    QCOMPARE(m_button->count(), 1);
    QCOMPARE(m_button->at(0).at(0).toBool(), true);
    QVERIFY(m_sent->wait(20000)); // the first step comes at once
    QCOMPARE(pairsOf(m_sent->at(0)), (Pairs { { 11, kA }, { 21, kB } }));
    QCOMPARE(nextStep(), (Pairs { { 12, kA }, { 22, kB } }));
    QCOMPARE(nextStep(), (Pairs { { 13, kA }, { 21, kB } }));
    QCOMPARE(nextStep(), (Pairs { { 11, kA }, { 22, kB } }));
}

void TestLayoutTour::layoutWithoutTourPlaysOnce_data()
{
    QTest::addColumn<QVector<LayoutinfoStruct>>("layout");
    QTest::addColumn<int>("pollingTime");
    QTest::newRow("single channels") << cells({ { 11, 1 }, { 21, 2 } }) << kIntervalSeconds;
    QTest::newRow("polling 0") << cells({ { 11, 1 }, { 12, 1 }, { 21, 2 } }) << 0;
}

void TestLayoutTour::layoutWithoutTourPlaysOnce()
{
    QFETCH(QVector<LayoutinfoStruct>, layout);
    QFETCH(int, pollingTime);
    m_tour->playLayout(layout, 1, pollingTime, 0);
    QCOMPARE(m_sent->count(), 1);
    QCOMPARE(pairsOf(m_sent->at(0)), (Pairs { { 11, 1 }, { 21, 2 } }));
    QCOMPARE(m_sent->at(0).at(1).toBool(), false);
    QVERIFY(!m_tour->scanThread()->isRunning());
}

void TestLayoutTour::sameLayoutAgainDoesNothing()
{
    const QVector<LayoutinfoStruct> layout = cells({ { 11, 1 }, { 21, 2 } });
    QSignalSpy modes(m_tour.get(), &LayoutTour::setLayout);
    m_tour->playLayout(layout, 1, 0, 0);
    m_tour->playLayout(layout, 1, 0, 1); // the grid is in mode 1 by now
    QCOMPARE(m_sent->count(), 1);
    QCOMPARE(modes.count(), 1);
    m_tour->slot_clearLayoutData();
    m_tour->playLayout(layout, 1, 0, 1);
    QCOMPARE(m_sent->count(), 2);
}

void TestLayoutTour::dropOnLastRotatingWindowStopsTheTour()
{
    QSignalSpy cleared(m_tour.get(), &LayoutTour::clearTourFlags);
    m_tour->playLayout(cells({ { 11, kA }, { 12, kA }, { 21, kB } }), 1, kIntervalSeconds, 0);
    QVERIFY(m_sent->wait(20000));
    const int clearedBefore = cleared.count();
    m_tour->slot_stopScanThread(kA, 99);
    QCOMPARE(m_button->last().at(0).toBool(), false);
    QCOMPARE(m_button->last().at(1).toInt(), 0);
    QCOMPARE(cleared.count(), clearedBefore + 1);
    QVERIFY(!m_tour->scanThread()->isScanning());
    m_clock->advance(10 * kIntervalSeconds * 1000);
    QVERIFY(m_clock->passTurns(2));
    QCoreApplication::processEvents();
    QCOMPARE(m_sent->count(), 1);
}

// The factory plays a drop of several channels in free windows and reports
// each window it played; the tour keeps rotating the windows it had.
void TestLayoutTour::dropOfSeveralChannelsKeepsTheRotation()
{
    QSignalSpy tourWindows(m_tour.get(), &LayoutTour::setTourWindows);
    m_tour->playLayout(
        cells({ { 11, 1 }, { 12, 1 }, { 21, 2 }, { 22, 2 }, { 31, 3 }, { 32, 3 } }), 5, kIntervalSeconds, 0);
    QVERIFY(m_sent->wait(20000));
    QCOMPARE(pairsOf(m_sent->last()), (Pairs { { 11, 1 }, { 21, 2 }, { 31, 3 } }));
    m_tour->slot_stopScanThreadCount(2, true, { 91, 92 });
    m_tour->slot_stopScanThread(4, 91);
    m_tour->slot_stopScanThread(5, 92);
    QCOMPARE(tourWindows.last().at(0).value<QVector<int>>(), (QVector<int> { 1, 2, 3 }));
    QCOMPARE(nextStep(), (Pairs { { 12, 1 }, { 22, 2 }, { 32, 3 }, { 91, 4 }, { 92, 5 } }));
    QCOMPARE(nextStep(), (Pairs { { 11, 1 }, { 21, 2 }, { 31, 3 }, { 91, 4 }, { 92, 5 } }));
}

void TestLayoutTour::dropOfSeveralChannelsValidatesItsCount()
{
    m_tour->playLayout(cells({ { 11, 1 }, { 12, 1 } }), 0, kIntervalSeconds, 0);
    QVERIFY(m_sent->wait(20000));
    const LayoutTourPlan before = m_tour->plan();
    const int buttonBefore = m_button->count();
    for (int i = 0; i < 3; ++i)
        QTest::ignoreMessage(QtWarningMsg, "Droped count of windows don't equal the count of channels!");
    m_tour->slot_stopScanThreadCount(3, true, { 91, 92 });
    m_tour->slot_stopScanThreadCount(0, false, { 91 });
    m_tour->slot_stopScanThreadCount(1, false, {});
    QCOMPARE(m_tour->plan().windowChannels, before.windowChannels);
    QCOMPARE(m_button->count(), buttonBefore);
    // One window named: it takes the first channel and leaves the tour.
    m_tour->slot_stopScanThreadCount(1, false, { 91, 92 });
    QVERIFY(m_tour->plan().windowChannels.isEmpty()); // nothing rotates: the tour stopped
    QCOMPARE(m_button->last().at(0).toBool(), false);
}

void TestLayoutTour::pauseLongerThanIntervalSkipsNothing()
{
    m_tour->playLayout(cells({ { 11, kA }, { 12, kA }, { 13, kA } }), 0, kIntervalSeconds, 0);
    QVERIFY(m_sent->wait(20000));
    QCOMPARE(nextStep(), (Pairs { { 12, kA } }));
    m_tour->slot_startScan(false);
    m_clock->advance(5 * kIntervalSeconds * 1000);
    QVERIFY(m_clock->passTurns(2));
    QCoreApplication::processEvents();
    QCOMPARE(m_sent->count(), 2);
    m_tour->slot_startScan(true);
    QCOMPARE(nextStep(), (Pairs { { 13, kA } }));
    QCOMPARE(nextStep(), (Pairs { { 11, kA } }));
}

// A deleted device's channels leave the tour at its next step; nothing is
// played for the removal itself, and a window left with one channel stops
// touring.
void TestLayoutTour::removedChannelsLeaveTheTour()
{
    m_tour->playLayout(
        cells({ { 11, kA }, { 12, kA }, { 13, kA }, { 21, kB }, { 22, kB }, { 31, 3 } }), 1, kIntervalSeconds, 0);
    QVERIFY(m_sent->wait(20000));
    QCOMPARE(pairsOf(m_sent->last()), (Pairs { { 11, kA }, { 21, kB }, { 31, 3 } }));
    const int sent = m_sent->count();
    m_tour->removeChannels({ 12, 21, 31 });
    QCOMPARE(m_sent->count(), sent);
    QCOMPARE(m_tour->plan().windowChannels.value(kA), (QVector<int> { 11, 13 }));
    QCOMPARE(m_tour->plan().windowChannels.value(kB), (QVector<int> { 22 }));
    QVERIFY(!m_tour->plan().windowChannels.contains(3));
    QCOMPARE(nextStep(), (Pairs { { 13, kA }, { 22, kB } }));
    QCOMPARE(nextStep(), (Pairs { { 11, kA }, { 22, kB } }));
    // The last rotating window loses a channel: the tour stops.
    m_tour->removeChannels({ 13 });
    QCOMPARE(m_button->last().at(0).toBool(), false);
    QVERIFY(!m_tour->scanThread()->isScanning());
}

// The tour thread's steps reach the GUI thread queued: one that was on its
// way when the operator closed the windows plays nothing.
void TestLayoutTour::stepQueuedBeforeTheStopPlaysNothing()
{
    m_tour->playLayout(cells({ { 11, kA }, { 12, kA }, { 21, kB } }), 1, kIntervalSeconds, 0);
    QVERIFY(m_sent->wait(20000));
    const int sent = m_sent->count();
    // A step sent from another thread, as the tour thread sends it: queued,
    // not yet delivered.
    LiveVideoScanThread *thread = m_tour->scanThread();
    std::thread([thread] { emit thread->sendSelectedLayout(Pairs { { 12, kA }, { 21, kB } }, false); }).join();
    m_tour->slot_stopScanThread(kA, -1);
    m_tour->slot_stopScanThread(kB, -1);
    QCoreApplication::processEvents();
    QCOMPARE(m_sent->count(), sent);
}

void TestLayoutTour::destructorWakesASleepingThread()
{
    m_tour->playLayout(cells({ { 11, kA }, { 12, kA } }), 0, kIntervalSeconds, 0);
    QVERIFY(m_sent->wait(20000));
    m_tour->slot_startScan(false); // the thread sleeps on a clock that never advances
    QVERIFY(m_clock->waitUntilAsleep());
    m_sent.reset();
    m_button.reset();

    // Should the destructor not wake the sleeper, it would wait for ever:
    // a watchdog ends the sleep after a generous while and notes that it had to.
    const std::shared_ptr<ManualClockState> state = m_clock->state();
    std::mutex doneMutex;
    std::condition_variable doneChanged;
    bool isDone = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> doneLocker(doneMutex);
        if (doneChanged.wait_for(doneLocker, std::chrono::seconds(20), [&] { return isDone; }))
            return;
        std::unique_lock<std::mutex> locker(state->mutex);
        state->isRescued = true;
        state->changed.notify_all();
    });
    m_clock = nullptr;
    m_tour.reset();
    {
        std::unique_lock<std::mutex> doneLocker(doneMutex);
        isDone = true;
    }
    doneChanged.notify_all();
    watchdog.join();

    std::unique_lock<std::mutex> locker(state->mutex);
    QVERIFY2(!state->isRescued, "the destructor left the tour thread asleep: the test's watchdog had to wake it");
    QVERIFY(state->isWoken);
}

CORVANE_TEST_MAIN(TestLayoutTour)
#include "tst_layouttour.moc"
