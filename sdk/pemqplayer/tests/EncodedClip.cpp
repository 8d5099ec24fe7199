/*
 * Renders a run of test pictures and encodes them once, in the constructor, then wraps any of the
 * kept packets in a player record on request. The records point into the stored bytes instead of
 * copying them, so a record is good only while its clip lives. alawFrame does the same for audio
 * over bytes the caller owns.
 */
#include "EncodedClip.h"

#include "StreamEncoder.h"
#include "StreamPictureRenderer.h"

EncodedClip::EncodedClip(const StreamProfile &profile, int frameCount, int64_t firstTimeStampUs)
    : m_profile(profile)
{
    StreamEncoder encoder(profile);
    const StreamPictureRenderer renderer(profile.size, "Test camera", 1);
    // Whole microseconds: 25 frames a second give 40'000, while 30 would give 33'333 and drop the
    // rest. The rate must be above zero.
    const int64_t stepUs = 1'000'000 / profile.frameRate;
    for (int i = 0; i < frameCount; ++i) {
        const int64_t timeStampUs = firstTimeStampUs + i * stepUs;
        const QDateTime shown = QDateTime::fromMSecsSinceEpoch(timeStampUs / 1000, Qt::UTC);
        // A key frame is requested at each multiple of the frame rate, so at 25 a second frames 0,
        // 25 and 50 can start decoding.
        const StreamEncoder::Packet packet = encoder.encode(
            renderer.render(shown, i % profile.frameRate, profile.frameRate), i % profile.frameRate == 0);
        m_frames.append({ packet.data, packet.isKey, timeStampUs });
    }
}

ST_AVFrameData EncodedClip::record(int i) const
{
    const Frame &frame = m_frames.at(i);
    ST_AVFrameData record {};
    record.streamFormat = 1;
    record.mediaType = PEMQ_MEDIA_VIDEO;
    record.codecType = m_profile.codec == StreamProfile::Codec::H265 ? PEMQ_CODEC_H265 : PEMQ_CODEC_H264;
    // Ids count from 1: frame 0 carries id 1.
    record.sequenceId = i + 1;
    record.frameType = frame.isKey ? PEMQ_FRAME_KEY : PEMQ_FRAME_PREDICTED;
    record.timeStampUs = frame.timeStampUs;
    record.data = reinterpret_cast<const uint8_t *>(frame.data.constData());
    record.dataLength = frame.data.size();
    record.frameRate = m_profile.frameRate;
    record.width = m_profile.size.width();
    record.height = m_profile.size.height();
    record.decodeFlag = 1;
    record.isVideo = 1;
    return record;
}

ST_AVFrameData alawFrame(const QByteArray &bytes)
{
    ST_AVFrameData audio {};
    audio.mediaType = PEMQ_MEDIA_AUDIO;
    audio.codecType = PEMQ_CODEC_G711A;
    audio.data = reinterpret_cast<const uint8_t *>(bytes.constData());
    audio.dataLength = bytes.size();
    audio.sampleRate = 8000;
    audio.audioChannels = 1;
    return audio;
}
