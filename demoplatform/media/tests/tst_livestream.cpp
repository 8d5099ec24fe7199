#include "FrameStamper.h"
#include "LiveStream.h"

#include <QtTest>

#include <mutex>

namespace {
// Collects what a viewer received.
struct Received {
    std::mutex mutex;
    QVector<MediaFrame> frames;
    LiveStream::Viewer viewer()
    {
        return [this](const MediaFrame &frame) {
            std::lock_guard<std::mutex> lock(mutex);
            frames.append(frame);
        };
    }
    QVector<MediaFrame> taken()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return frames;
    }
    int count() { return taken().size(); }
};
} // namespace

class TestLiveStream : public QObject
{
    Q_OBJECT

private slots:
    void everyViewerStartsWithAKeyFrame();
    void noCallAfterRemoval();
    void stamperAppliesTheDeviceOddities_data();
    void stamperAppliesTheDeviceOddities();
};

void TestLiveStream::everyViewerStartsWithAKeyFrame()
{
    LiveStream stream("Gate", 3, StreamProfile::defaultFor(3));
    Received first, second;
    const qint64 beforeUs = QDateTime::currentMSecsSinceEpoch() * 1000;
    const int a = stream.addViewer(first.viewer());
    QTRY_VERIFY(first.count() >= 20);
    const int b = stream.addViewer(second.viewer());
    QTRY_VERIFY(second.count() >= 20);
    stream.removeViewer(a);
    stream.removeViewer(b);

    const QVector<MediaFrame> frames = first.taken();
    QVERIFY(frames.first().isKey);
    QVERIFY(second.taken().first().isKey);
    QVERIFY(frames.first().timeStampUs >= beforeUs);
    int keys = 0;
    for (int i = 1; i < frames.size(); ++i) {
        QVERIFY(frames.at(i).timeStampUs > frames.at(i - 1).timeStampUs);
        QCOMPARE(frames.at(i).sequenceId, frames.at(i - 1).sequenceId + 1);
        keys += frames.at(i).isKey;
    }
    QVERIFY(keys >= 1); // one a second, and one for the second viewer
    QCOMPARE(frames.first().frameRate, 15);
    QCOMPARE(frames.first().width, 320);
}

void TestLiveStream::noCallAfterRemoval()
{
    LiveStream stream("Hall", 2, StreamProfile::defaultFor(3));
    Received received;
    const int id = stream.addViewer(received.viewer());
    QTRY_VERIFY(received.count() >= 3);
    stream.removeViewer(id);
    const int count = received.count();
    QCOMPARE(stream.viewerCount(), 0);
    QTest::qWait(300);
    QCOMPARE(received.count(), count);
}

void TestLiveStream::stamperAppliesTheDeviceOddities_data()
{
    QTest::addColumn<int>("statedFrameRate");
    QTest::addColumn<bool>("hasKeyFrames");
    QTest::addColumn<int>("jumpEvery");
    QTest::addColumn<int>("expectedRate");
    QTest::addColumn<QVector<int>>("expectedIds");
    QTest::addColumn<bool>("isFirstKey");
    QTest::newRow("plain") << StreamProfile::kFrameRateAsIs << true << 0 << 25
                           << QVector<int> { 1, 2, 3, 4, 5, 6 } << true;
    QTest::newRow("rate 0") << 0 << true << 0 << 0 << QVector<int> { 1, 2, 3, 4, 5, 6 } << true;
    QTest::newRow("rate -1") << -1 << true << 0 << -1 << QVector<int> { 1, 2, 3, 4, 5, 6 } << true;
    QTest::newRow("no key frames") << StreamProfile::kFrameRateAsIs << false << 0 << 25
                                   << QVector<int> { 1, 2, 3, 4, 5, 6 } << false;
    QTest::newRow("jump of 11") << StreamProfile::kFrameRateAsIs << true << 3 << 25
                                << QVector<int> { 1, 2, 13, 14, 15, 26 } << true;
}

void TestLiveStream::stamperAppliesTheDeviceOddities()
{
    QFETCH(int, statedFrameRate);
    QFETCH(bool, hasKeyFrames);
    QFETCH(int, jumpEvery);
    QFETCH(int, expectedRate);
    QFETCH(QVector<int>, expectedIds);
    QFETCH(bool, isFirstKey);
    StreamProfile profile;
    profile.statedFrameRate = statedFrameRate;
    profile.hasKeyFrames = hasKeyFrames;
    profile.sequenceJumpEvery = jumpEvery;
    FrameStamper stamper(profile);
    QVector<int> ids;
    for (int i = 0; i < expectedIds.size(); ++i) {
        const MediaFrame frame = stamper.stamp("x", i == 0, i * 40000);
        ids.append(frame.sequenceId);
        QCOMPARE(frame.frameRate, expectedRate);
        if (i == 0)
            QCOMPARE(frame.isKey, isFirstKey);
    }
    QCOMPARE(ids, expectedIds);
}

QTEST_MAIN(TestLiveStream)
#include "tst_livestream.moc"
