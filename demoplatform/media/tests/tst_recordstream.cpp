/*
 * Follows a record stream from an asked time or a control code down to the encoded frames it
 * delivers. A stream is built over one recorded stretch, opened, and then read with next, whose
 * steps are those of PlaybackClock. One test decodes the first frame and compares it with a
 * picture drawn directly, and the others check key flags, time stamps, delays and the number of
 * frames.
 */
#include "CorvaneTestMain.h"
#include "PemqPlayerSDK.h"
#include "PictureMatch.h"
#include "RecordStream.h"
#include "StreamPictureRenderer.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {
QDateTime at(const char *text)
{
    return recordtime::fromText(QString::fromLatin1(text));
}

// One stretch of ten minutes without a gap, built before main runs.
const QVector<RecordSegment> kSegments = { { at("2026-12-01 10:00:00"), at("2026-12-01 10:10:00"), 1 } };

// The picture the player makes of one frame.
QImage decoded(const MediaFrame &frame)
{
    ST_AVFrameData record {};
    record.mediaType = PEMQ_MEDIA_VIDEO;
    record.codecType = frame.isHevc ? PEMQ_CODEC_H265 : PEMQ_CODEC_H264;
    record.frameType = frame.isKey ? PEMQ_FRAME_KEY : PEMQ_FRAME_PREDICTED;
    record.timeStampUs = frame.timeStampUs;
    // The record points into the frame's own bytes, so the frame must stay alive until pictureOf
    // returns.
    record.data = reinterpret_cast<const uint8_t *>(frame.data.constData());
    record.dataLength = frame.data.size();
    return pictureOf(record);
}
} // namespace

class TestRecordStream : public QObject
{
    Q_OBJECT

private slots:
    void firstFrameIsThePictureOfTheTimeAsked_data();
    void firstFrameIsThePictureOfTheTimeAsked();
    void controlsReachTheFrames();
    void downloadOfTwoMinutes();
};

void TestRecordStream::firstFrameIsThePictureOfTheTimeAsked_data()
{
    QTest::addColumn<int>("codec");
    QTest::newRow("H.264") << int(StreamProfile::Codec::H264);
    QTest::newRow("H.265") << int(StreamProfile::Codec::H265);
}

void TestRecordStream::firstFrameIsThePictureOfTheTimeAsked()
{
    QFETCH(int, codec);
    StreamProfile profile = StreamProfile::defaultFor(2);
    profile.codec = StreamProfile::Codec(codec);
    RecordStream stream(
        "Front door", 2, profile, kSegments, at("2026-12-01 10:00:00"), at("2026-12-01 10:10:00"), false);
    // The stream must start with a key frame at the asked second, since a decoder has nothing
    // earlier to build on.
    QCOMPARE(stream.open(at("2026-12-01 10:03:17")), 0);
    const RecordStream::Next next = stream.next();
    QCOMPARE(next.step, PlaybackClock::Step::Send);
    QVERIFY(next.frame.isKey);
    QCOMPARE(next.frame.timeStampUs, int64_t(recordtime::toMicroseconds(at("2026-12-01 10:03:17"))));

    // Drawn with the same size, name, number, time and frame rate as the stream, as frame 0 of
    // that second.
    const QImage reference = StreamPictureRenderer(profile.size, "Front door", 2)
                                 .render(at("2026-12-01 10:03:17"), 0, profile.frameRate);
    const QImage picture = decoded(next.frame);
    QCOMPARE(picture.size(), reference.size());
    const double ratio = psnr(picture, reference);
    // H.264 and H.265 lose detail here, so the pictures are held to at least 30 dB, not to
    // equality.
    QVERIFY2(ratio >= 30, qPrintable(QString::number(ratio)));
}

void TestRecordStream::controlsReachTheFrames()
{
    RecordStream stream("Yard", 3, StreamProfile::defaultFor(3), kSegments, at("2026-12-01 10:00:00"),
        at("2026-12-01 10:10:00"), false);
    QCOMPARE(stream.open(QDateTime()), 0);
    // Two frames bring the stream past the key frame, so the key frame after Locate comes from the
    // seek.
    stream.next();
    stream.next();
    QCOMPARE(stream.control(PlaybackClock::Locate, "2026-12-01 10:07:00", 0), 0);
    const RecordStream::Next located = stream.next();
    QVERIFY(located.frame.isKey);
    QCOMPARE(located.frame.timeStampUs, int64_t(recordtime::toMicroseconds(at("2026-12-01 10:07:00"))));
    // Speed code 8 is 32x, where only key frames are sent. At normal speed the next three would be
    // predicted ones.
    QCOMPARE(stream.control(PlaybackClock::ForwardSpeed, "", 8), 0);
    for (int i = 0; i < 3; ++i)
        QVERIFY(stream.next().frame.isKey);
    QCOMPARE(stream.control(PlaybackClock::Pause, "", 0), 0);
    QCOMPARE(stream.next().step, PlaybackClock::Step::Wait);
    QCOMPARE(stream.control(99, "", 0), PlaybackClock::kUnsupportedControl);
}

void TestRecordStream::downloadOfTwoMinutes()
{
    // The range lies inside the segment, so here the range sets both ends.
    RecordStream stream("Yard", 3, StreamProfile::defaultFor(3), kSegments, at("2026-12-01 10:01:00"),
        at("2026-12-01 10:03:00"), true);
    QCOMPARE(stream.open(QDateTime()), 0);
    int frames = 0;
    for (RecordStream::Next next = stream.next(); next.step == PlaybackClock::Step::Send;
         next = stream.next()) {
        QCOMPARE(next.delayUs, int64_t(0));
        ++frames;
    }
    // The default profile used here has 15 frames a second, so two minutes make 1800.
    QCOMPARE(frames, 2 * 60 * 15);
}

CORVANE_TEST_MAIN(TestRecordStream)
#include "tst_recordstream.moc"
