/*
 * Tests live streams from the viewer's side, and the frame stamper on its own. Received gathers
 * frames through a viewer callback, under a lock because the callback may run on a stream's thread
 * while the test reads. The stream tests poll it until enough frames have come, then remove their
 * viewers. The sensor test goes further: it decodes key frames with the player library and
 * compares the pictures.
 */
#include "CorvaneTestMain.h"
#include "FrameStamper.h"
#include "LiveStream.h"
#include "PemqPlayerSDK.h"
#include "PictureMatch.h"
#include "SensorLook.h"

#include <QtTest>

#include <mutex>

namespace {
// Collects what a viewer received.
struct Received {
    std::mutex mutex;
    QVector<MediaFrame> frames;
    LiveStream::Viewer viewer()
    {
        // The callback keeps a pointer to this object, so the viewer must be removed before the
        // object is destroyed.
        return [this](const MediaFrame &frame) {
            std::lock_guard<std::mutex> lock(mutex);
            frames.append(frame);
        };
    }
    QVector<MediaFrame> taken()
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Returns a copy, so that checks and decoding do not hold up the callback.
        return frames;
    }
    int count() { return taken().size(); }
    // The first key frame stamped after the given time, decoded by the
    // player library; a null picture when none came within 10 s.
    QImage keyPictureAfter(qint64 afterUs)
    {
        QImage picture;
        QTest::qWaitFor(
            [&] {
                // The loop keeps the copied list alive while it runs, so record.data stays valid
                // until pictureOf returns.
                for (const MediaFrame &frame : taken()) {
                    if (!frame.isKey || frame.timeStampUs <= afterUs)
                        continue;
                    ST_AVFrameData record {};
                    record.mediaType = PEMQ_MEDIA_VIDEO;
                    record.codecType = frame.isHevc ? PEMQ_CODEC_H265 : PEMQ_CODEC_H264;
                    record.frameType = PEMQ_FRAME_KEY;
                    record.timeStampUs = frame.timeStampUs;
                    record.data = reinterpret_cast<const uint8_t *>(frame.data.constData());
                    record.dataLength = frame.data.size();
                    picture = pictureOf(record);
                    // The wait ends at the first matching frame even if it did not decode; the
                    // picture is then null and the caller's check fails.
                    return true;
                }
                return false;
            },
            10000);
        return picture;
    }
};

double meanLuminance(const QImage &picture)
{
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    qint64 sum = 0;
    for (int y = 0; y < grey.height(); ++y) {
        // Rows are read one by one because QImage pads each to a multiple of four bytes.
        const uchar *row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            sum += row[x];
    }
    return double(sum) / (grey.width() * grey.height());
}

// The band with the channel's name: it does not change from frame to frame.
QImage nameBand(const QImage &picture)
{
    // The renderer draws the name between 1/12 and 1/4 of the height and the time from 5/12 on, so
    // the top 3/10 holds the whole name and nothing that moves. At 180 rows that is 54 rows, with
    // the time starting at row 75.
    return picture.copy(0, 0, picture.width(), picture.height() * 3 / 10);
}

// Microseconds, to compare with timeStampUs, though the clock read here moves in steps of a
// millisecond.
qint64 nowUs()
{
    return QDateTime::currentMSecsSinceEpoch() * 1000;
}
} // namespace

class TestLiveStream : public QObject
{
    Q_OBJECT

private slots:
    void everyViewerStartsWithAKeyFrame();
    void noCallAfterRemoval();
    void stamperAppliesTheDeviceOddities_data();
    void stamperAppliesTheDeviceOddities();
    void sensorLookReachesTheFrames();
};

void TestLiveStream::everyViewerStartsWithAKeyFrame()
{
    LiveStream stream("Gate", 3, StreamProfile::defaultFor(3));
    Received first, second;
    const qint64 beforeUs = QDateTime::currentMSecsSinceEpoch() * 1000;
    const int a = stream.addViewer(first.viewer());
    QTRY_VERIFY(first.count() >= 20);
    // The second viewer joins a stream that is already running, where the next regular frame need
    // not be a key frame; its first one must be.
    const int b = stream.addViewer(second.viewer());
    QTRY_VERIFY(second.count() >= 20);
    stream.removeViewer(a);
    stream.removeViewer(b);

    const QVector<MediaFrame> frames = first.taken();
    QVERIFY(frames.first().isKey);
    QVERIFY(second.taken().first().isKey);
    QVERIFY(frames.first().timeStampUs >= beforeUs);
    int keys = 0;
    // Starts at 1, so the key frame that opened the stream is not counted in keys. The id check
    // also shows that the second viewer's arrival cost the first one no frame.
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
    // Taken right after the removal; the last check compares against it.
    const int count = received.count();
    QCOMPARE(stream.viewerCount(), 0);
    // A viewer added now is called with every frame from here on.
    Received later;
    // Frames reaching this viewer show that the stream is sending again, so an unchanged count for
    // the removed one is not just a stream standing still.
    const int laterId = stream.addViewer(later.viewer());
    QTRY_VERIFY(later.count() >= 2);
    stream.removeViewer(laterId);
    QCOMPARE(received.count(), count);
}

// Qt Test runs the test of the same name without _data once for each row added here.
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
    // With a jump every 3 frames, the third id is 2 + 11 = 13 and the sixth is 15 + 11 = 26; the
    // others rise by one.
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
    // The default profile runs at 25 fps, which is the rate expected wherever the stated one is
    // left as is.
    StreamProfile profile;
    profile.statedFrameRate = statedFrameRate;
    profile.hasKeyFrames = hasKeyFrames;
    profile.sequenceJumpEvery = jumpEvery;
    FrameStamper stamper(profile);
    QVector<int> ids;
    for (int i = 0; i < expectedIds.size(); ++i) {
        // The stamper is tested without an encoder: the payload is a dummy, just the first frame
        // is passed as key, and stamps are 40000 us apart as at 25 fps.
        const MediaFrame frame = stamper.stamp("x", i == 0, i * 40000);
        ids.append(frame.sequenceId);
        QCOMPARE(frame.frameRate, expectedRate);
        if (i == 0)
            QCOMPARE(frame.isKey, isFirstKey);
    }
    QCOMPARE(ids, expectedIds);
}

// A channel's brightness and mirror, as the sensor writes set them, show in
// the next frames a viewer decodes.
void TestLiveStream::sensorLookReachesTheFrames()
{
    // The uid, not the channel name, ties this stream to the look set below.
    const QString uid = QStringLiteral("LOOK0001_001");
    LiveStream stream("Gate North", 1, StreamProfile::defaultFor(3), uid);
    Received received;
    const int id = stream.addViewer(received.viewer());
    // Taken before any look is set for this uid, so it serves as the reference for both
    // comparisons.
    const QImage plain = received.keyPictureAfter(0);
    QVERIFY(!plain.isNull());

    // 90 in a range of 0 to 100 gives a shift of 128, a white veil of about half opacity.
    SensorLooks::set(uid, SensorLook::of(90, 0, 100, 0));
    // The time is read after the look is set, so key frames stamped earlier are passed over.
    const QImage lighter = received.keyPictureAfter(nowUs());
    QVERIFY(!lighter.isNull());
    // The margin of 10 grey levels keeps small differences from the time text, the marker and
    // compression from passing as a lighter picture.
    QVERIFY2(meanLuminance(lighter) > meanLuminance(plain) + 10,
        qPrintable(QStringLiteral("%1 %2").arg(meanLuminance(lighter)).arg(meanLuminance(plain))));

    // 50 is the middle of the range, so the brightness shift returns to 0 and the mirror is the
    // one change left.
    SensorLooks::set(uid, SensorLook::of(50, 0, 100, 1));
    const QImage mirrored = received.keyPictureAfter(nowUs());
    QVERIFY(!mirrored.isNull());
    const QImage flippedName = nameBand(plain.mirrored(true, false));
    // Compression rules out an exact match, so the band must resemble the flipped name clearly
    // more than the unflipped one, by over 6 dB.
    QVERIFY2(psnr(nameBand(mirrored), flippedName) > psnr(nameBand(mirrored), nameBand(plain)) + 6,
        qPrintable(QStringLiteral("%1 %2")
                       .arg(psnr(nameBand(mirrored), flippedName))
                       .arg(psnr(nameBand(mirrored), nameBand(plain)))));
    stream.removeViewer(id);
    // The looks are shared by the whole process; setting a plain one removes the entry, so nothing
    // is left for later streams with this uid.
    SensorLooks::set(uid, SensorLook());
}

CORVANE_TEST_MAIN(TestLiveStream)
#include "tst_livestream.moc"
