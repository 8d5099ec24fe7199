#include "CorvaneTestMain.h"
#include "EncodedClip.h"
#include "LogCapture.h"
#include "MediaTestReceiver.h"
#include "ParseFile.h"
#include "WorkThread.h"
#include "ZqPlayer.h"

#include <QtTest>

#include <QDateTime>
#include <QScopeGuard>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

// A source the test feeds by hand: opens at once, and its delivery loop
// ticks the worker like the platform's until the worker stops.
class FakeSource : public ParseFile
{
public:
    explicit FakeSource(int playType) { m_nPlayType = playType; }
    int openDataSource() override { return openResult; }
    // Like the platform's close, returns only once no callback runs: a
    // test holds it with the gate while it still calls the worker.
    int closeDataSource() override
    {
        while (closeGate && !closeGate->load())
            QThread::msleep(5);
        return 0;
    }
    int play() override
    {
        while (AVStreamListener *l = listener()) {
            if (l->isStopped())
                break;
            l->handleTick();
            QThread::msleep(20);
        }
        return 0;
    }
    QString channelUid() const override { return "CH_001"; }
    QString startTime() const override { return start; }
    QString endTime() const override { return end; }

    QString start;
    QString end;
    std::atomic<bool> *closeGate = nullptr; // closes once it is true
    int openResult = 0;
};

ST_AVFrameData videoFrame(int sequenceId, int length, qint64 timeStampUs = 1700000000000000)
{
    static const QByteArray bytes(1 << 16, '\0');
    ST_AVFrameData frame {};
    frame.mediaType = PEMQ_MEDIA_VIDEO;
    frame.sequenceId = sequenceId;
    frame.frameType = PEMQ_FRAME_PREDICTED;
    frame.timeStampUs = timeStampUs;
    frame.data = reinterpret_cast<const uint8_t *>(bytes.constData());
    frame.dataLength = length;
    frame.isVideo = 1;
    return frame;
}

} // namespace

// The stream worker fed by a fake source: states, bit rate, sequence checks
// and download progress, without the platform.
class TestWorkThread : public QObject
{
    Q_OBJECT

private slots:
    void bitRateOverThreeSeconds();
    void sequenceJumps_data();
    void sequenceJumps();
    void nothingAfterStop();
    void downloadPercent_data();
    void downloadPercent();
    void downloadOfAnEmptyRange_data();
    void downloadOfAnEmptyRange();
    void eventsToADestroyedWindowAreDropped();
    void starvedDecodingStaysLive();
    void endedStreamStopsBeforeTheWindowHears_data();
    void endedStreamStopsBeforeTheWindowHears();

private:
    // A started worker of window 7 on a fake source; the pool owns it.
    WorkThread *start(MediaTestReceiver &window, FakeSource *source,
        const std::string &path = "fake://CH_001", const std::function<void()> &atFinish = {});
    ZqPlayer m_gateway; // no stream: frames go nowhere
};

WorkThread *TestWorkThread::start(MediaTestReceiver &window, FakeSource *source, const std::string &path,
    const std::function<void()> &atFinish)
{
    auto *worker = new WorkThread;
    if (atFinish)
        connect(worker, &WorkThread::finished, atFinish); // on the pool thread
    worker->setFilePath(path);
    worker->setPlayer(&m_gateway);
    worker->setWindowId(7);
    worker->setReceiver(&window);
    worker->setParseFile(source);
    if (!worker->startThread()) {
        delete worker;
        return nullptr;
    }
    return worker;
}

void TestWorkThread::bitRateOverThreeSeconds()
{
    MediaTestReceiver window;
    auto *source = new FakeSource(0);
    WorkThread *worker = start(window, source);
    QVERIFY(worker);
    QTRY_COMPARE(window.stateCodes(), QList<int> { 2 });
    worker->handleAVFrame(videoFrame(1, 1000));
    QTRY_VERIFY_WITH_TIMEOUT(window.stateCodes().count(6) == 1, 20000);
    // 38,400 bytes between two reports: 38,400 x 8 / 3,072 = 100 kbit/s.
    for (int i = 0; i < 10; ++i)
        worker->handleAVFrame(videoFrame(2 + i, 3840));
    QTRY_VERIFY_WITH_TIMEOUT(window.stateCodes().count(6) == 2, 20000);
    QCOMPARE(window.stateCodes().mid(0, 2), (QList<int> { 2, 5 }));
    QCOMPARE(window.states.last().bitRate, 100);
    worker->stopThread();
    QVERIFY(WorkThread::waitForPool(20000));
}

void TestWorkThread::sequenceJumps_data()
{
    QTest::addColumn<int>("jump");
    QTest::addColumn<int>("reports");
    QTest::newRow("10 forward") << 10 << 0;
    QTest::newRow("11 forward") << 11 << 1;
    QTest::newRow("11 back") << -11 << 1;
}

void TestWorkThread::sequenceJumps()
{
    QFETCH(int, jump);
    QFETCH(int, reports);
    MediaTestReceiver window;
    auto *source = new FakeSource(0);
    WorkThread *worker = start(window, source);
    QVERIFY(worker);
    QTRY_VERIFY(window.hasState(2));
    LogCapture log;
    worker->handleAVFrame(videoFrame(100, 10));
    worker->handleAVFrame(videoFrame(100 + jump, 10));
    QCOMPARE(log.count(" WorkThread::handleAVFrame frameSeqId misMatch!!!!!!!!!"), reports);
    worker->stopThread();
    QVERIFY(WorkThread::waitForPool(20000));
}

void TestWorkThread::nothingAfterStop()
{
    MediaTestReceiver window;
    std::atomic<bool> gate { false }; // the worker's close waits until the events are in
    auto *source = new FakeSource(0);
    source->closeGate = &gate;
    WorkThread *worker = start(window, source);
    QVERIFY(worker);
    QTRY_VERIFY(window.hasState(2));
    worker->handleAVFrame(videoFrame(1, 10));
    QTRY_VERIFY(window.hasState(5));
    worker->stopThread();
    worker->handleAVEvent(-4012);
    worker->handleAVEvent(-5020);
    gate = true;
    QVERIFY(WorkThread::waitForPool(20000));
    QCoreApplication::processEvents();
    QCOMPARE(window.stateCodes(), (QList<int> { 2, 5 }));
}

void TestWorkThread::downloadPercent_data()
{
    QTest::addColumn<qint64>("frame");
    QTest::addColumn<qint64>("begin");
    QTest::addColumn<qint64>("end");
    QTest::addColumn<int>("percent");
    const qint64 t = 1765000000;
    QTest::newRow("start") << t << t << t + 120 << 0;
    QTest::newRow("middle, truncated") << t + 61 << t << t + 120 << 50;
    QTest::newRow("at the end") << t + 120 << t << t + 120 << 99;
    QTest::newRow("past the end") << t + 500 << t << t + 120 << 99;
    QTest::newRow("end equals begin") << t << t << t << 99;
    QTest::newRow("end before begin") << t - 3 << t << t - 10 << 99;
    // (frame - begin) x 100 overflows 32 bits after 248 days.
    QTest::newRow("a year's range") << t + 300LL * 86400 << t << t + 400LL * 86400 << 75;
}

void TestWorkThread::downloadPercent()
{
    QFETCH(qint64, frame);
    QFETCH(qint64, begin);
    QFETCH(qint64, end);
    QFETCH(int, percent);
    QCOMPARE(WorkThread::downloadPercent(frame, begin, end), percent);
}

void TestWorkThread::downloadOfAnEmptyRange_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("end equals begin") << "2026-12-13 10:00:00";
    QTest::newRow("end before begin") << "2026-12-13 09:59:00";
}

void TestWorkThread::downloadOfAnEmptyRange()
{
    // Driven as a backup task drives it: recording first, then the source.
    QFETCH(QString, end);
    QTemporaryDir folder;
    MediaTestReceiver window;
    auto *source = new FakeSource(2);
    source->start = "2026-12-13 10:00:00";
    source->end = end;
    auto *worker = new WorkThread;
    worker->setFilePath("fake://CH_001");
    worker->setPlayer(&m_gateway);
    worker->setReceiver(&window);
    QVERIFY(worker->startRecordMediaStream(folder.path(), "download", 64));
    worker->setParseFile(source);
    QVERIFY(worker->startThread());

    StreamProfile profile;
    profile.codec = StreamProfile::Codec::H264;
    profile.size = QSize(320, 180);
    const EncodedClip clip(profile, 5);
    const qint64 begin = QDateTime::fromString(source->start, "yyyy-MM-dd hh:mm:ss")
                             .toTimeSpec(Qt::LocalTime)
                             .toSecsSinceEpoch();
    for (int i = 0; i < clip.size(); ++i) {
        ST_AVFrameData frame = clip.record(i);
        frame.timeStampUs = (begin + 3 * i) * 1000000LL;
        worker->handleAVFrame(frame);
    }
    worker->handleAVEvent(-5020);
    QTRY_COMPARE(window.progress.size(), clip.size());
    for (int i = 0; i < clip.size() - 1; ++i)
        QCOMPARE(window.progress.at(i).percent, 99);
    QCOMPARE(window.progress.last().percent, 100);
    QCOMPARE(window.stateCodes(), QList<int> { 5 });
    worker->stopThread();
    QVERIFY(WorkThread::waitForPool(20000));
}

void TestWorkThread::eventsToADestroyedWindowAreDropped()
{
    auto *window = new MediaTestReceiver;
    auto *source = new FakeSource(0);
    WorkThread *worker = start(*window, source);
    QVERIFY(worker);
    QTRY_VERIFY(window->hasState(2));
    // States posted while the window goes away never reach it.
    for (int i = 0; i < 50; ++i)
        worker->handleAVEvent(-4000 - i);
    delete window;
    QCoreApplication::processEvents();
    worker->stopThread();
    QCoreApplication::processEvents();
    QVERIFY(WorkThread::waitForPool(20000));
}

// A live stream whose decoding is starved (5 pictures a second of a stream
// of 25): the frames wait in the SDK's delivery queue as they do for real.
// The worker drops to the next key frame in time instead of showing ever
// older video, so the queue stays short, and it counts what it dropped.
void TestWorkThread::starvedDecodingStaysLive()
{
    MediaTestReceiver window;
    auto *source = new FakeSource(0);
    WorkThread *worker = start(window, source);
    QVERIFY(worker);
    QTRY_VERIFY(window.hasState(2));
    const auto wallUs = [] { return QDateTime::currentMSecsSinceEpoch() * 1000; };
    std::atomic<qint64> worstLagUs { 0 };
    std::atomic<int> decoded { 0 };
    WorkThread::setFrameInputHookForTest([&](const ST_AVFrameData &frame) {
        worstLagUs = std::max(worstLagUs.load(), wallUs() - frame.timeStampUs);
        ++decoded;
        QThread::msleep(200);
    });
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<ST_AVFrameData> queue;
    size_t longestQueue = 0;
    bool isSent = false;
    std::thread delivery([&] {
        for (;;) {
            std::unique_lock<std::mutex> lock(mutex);
            wake.wait(lock, [&] { return isSent || !queue.empty(); });
            if (queue.empty())
                return;
            const ST_AVFrameData frame = queue.front();
            queue.pop_front();
            lock.unlock();
            worker->handleAVFrame(frame);
        }
    });
    const int frames = 100; // four seconds, a key frame a second
    for (int i = 0; i < frames; ++i) {
        ST_AVFrameData frame = videoFrame(1 + i, 100, wallUs());
        frame.frameType = i % 25 == 0 ? PEMQ_FRAME_KEY : PEMQ_FRAME_PREDICTED;
        {
            std::lock_guard<std::mutex> lock(mutex);
            queue.push_back(frame);
            longestQueue = std::max(longestQueue, queue.size());
        }
        wake.notify_one();
        QThread::msleep(40);
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        isSent = true;
    }
    wake.notify_one();
    delivery.join();
    WorkThread::setFrameInputHookForTest(nullptr);
    QVERIFY(worker->droppedLateFrames() > 0);
    QCOMPARE(worker->droppedLateFrames() + decoded, qint64(frames));
    // Without dropping, the last frames would be decoded more than three
    // seconds late and 80 frames would wait.
    QVERIFY2(worstLagUs < 1600000, qPrintable(QString::number(worstLagUs / 1000)));
    QVERIFY2(longestQueue <= 45, qPrintable(QString::number(longestQueue)));
    worker->stopThread();
    QVERIFY(WorkThread::waitForPool(20000));
}

void TestWorkThread::endedStreamStopsBeforeTheWindowHears_data()
{
    QTest::addColumn<int>("openResult");
    QTest::addColumn<int>("state");
    QTest::newRow("open fails") << -6004 << 3;
    QTest::newRow("connection breaks") << 0 << 13;
}

// A stream that ends by itself counts as stopped before its window hears of
// it: the window's play in answer must start a new worker, not find this one
// still running and be dropped. The ended worker, leaving after the new one
// started, leaves the new one's URL in the stream table.
void TestWorkThread::endedStreamStopsBeforeTheWindowHears()
{
    QFETCH(int, openResult);
    QFETCH(int, state);
    int total = 0;
    int liveMain = 0;
    QMap<qint64, QString> urls;
    const auto streams = [&] {
        WorkThread::getStreamTable(total, liveMain, urls);
        return total;
    };
    QVERIFY(WorkThread::waitForPool(20000)); // no worker of an earlier test left
    const int before = streams();

    MediaTestReceiver window;
    auto *source = new FakeSource(0);
    source->openResult = openResult;
    // Holds the ended worker in the table; opened however the test ends.
    const auto gate = std::make_shared<std::atomic<bool>>(false);
    const auto release = qScopeGuard([gate] { *gate = true; });
    WorkThread *ended = start(window, source, "fake://CH_001", [gate] {
        while (!gate->load())
            QThread::msleep(5);
    });
    QVERIFY(ended);
    if (openResult == 0) {
        QTRY_VERIFY(window.hasState(2));
        ended->handleAVEvent(4);
    }
    QTRY_VERIFY(window.hasState(state));
    QVERIFY(ended->isStopped());

    MediaTestReceiver again;
    WorkThread *next = start(again, new FakeSource(0), "fake://CH_002");
    QVERIFY(next);
    *gate = true;
    QTRY_COMPARE_WITH_TIMEOUT(streams(), before + 1, 20000);
    QCOMPARE(urls.value(7), QString("fake://CH_002"));
    next->stopThread();
    QVERIFY(WorkThread::waitForPool(20000));
}

CORVANE_TEST_MAIN(TestWorkThread)
#include "tst_workthread.moc"
