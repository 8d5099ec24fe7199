/*
 * Converts one filled-in frame record to the player's form and back and compares both results with
 * the input, then takes just the outward step for a frame with a negative sequence id. The bytes
 * behind the data pointer are not looked at; the conversions are judged on the pointer itself.
 */
#include "CorvaneTestMain.h"
#include "KptMediaFrame.h"

#include <QtTest>

#include <memory>

class TestKptMediaFrame : public QObject
{
    Q_OBJECT

private slots:
    void roundTripKeepsEveryField();
};

// Talk sends the player's record back through the SDK; every field, the data
// address with all its 64 bits included, must survive both conversions.
void TestKptMediaFrame::roundTripKeepsEveryField()
{
    // Owns the buffer that the three records below merely point into, so it has to outlive them.
    auto bytes = std::make_unique<uint8_t[]>(800);
    ST_SDKAVFrameInfo frame {};
    frame.streamFormat = 1;
    frame.mediaType = PEMQ_MEDIA_AUDIO;
    frame.codecType = PEMQ_CODEC_G711A;
    frame.channelNo = 7;
    frame.sequenceId = 12345;
    frame.frameType = PEMQ_FRAME_KEY;
    // Needs more than 32 bits (about 1.77 quadrillion against 4.29 billion), so a narrowing
    // conversion would change it.
    frame.timeStampUs = 1'765'000'000'123'456;
    frame.frameRate = -1;
    frame.width = 1280;
    frame.height = 720;
    frame.sampleRate = 8000;
    frame.audioChannels = 1;
    frame.data = bytes.get();
    frame.dataLength = 800;

    const ST_AVFrameData player = toPlayerFrame(frame);
    QCOMPARE(player.data, frame.data);
    QCOMPARE(player.dataLength, 800);
    QCOMPARE(player.timeStampUs, frame.timeStampUs);
    // Expected for the audio media type, even though the record also carries a picture size of
    // 1280 by 720.
    QCOMPARE(player.isVideo, 0);
    QCOMPARE(player.decodeFlag, 1);

    const ST_SDKAVFrameInfo back = toSdkFrame(player);
    QCOMPARE(reinterpret_cast<uintptr_t>(back.data), reinterpret_cast<uintptr_t>(bytes.get()));
    QCOMPARE(back.streamFormat, frame.streamFormat);
    QCOMPARE(back.mediaType, frame.mediaType);
    QCOMPARE(back.codecType, frame.codecType);
    QCOMPARE(back.channelNo, frame.channelNo);
    QCOMPARE(back.sequenceId, frame.sequenceId);
    QCOMPARE(back.frameType, frame.frameType);
    QCOMPARE(back.timeStampUs, frame.timeStampUs);
    QCOMPARE(back.frameRate, frame.frameRate);
    QCOMPARE(back.width, frame.width);
    QCOMPARE(back.height, frame.height);
    QCOMPARE(back.sampleRate, frame.sampleRate);
    QCOMPARE(back.audioChannels, frame.audioChannels);
    QCOMPARE(back.dataLength, frame.dataLength);

    // A stream event keeps its negative code.
    ST_SDKAVFrameInfo event {};
    event.sequenceId = -5020;
    QCOMPARE(toPlayerFrame(event).sequenceId, -5020);
    QVERIFY(!toPlayerFrame(event).data);
}

CORVANE_TEST_GUILESS_MAIN(TestKptMediaFrame)
#include "tst_kptmediaframe.moc"
