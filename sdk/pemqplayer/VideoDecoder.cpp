/*
 * Feeds compressed frames to libavcodec one at a time and passes the resulting pictures to a
 * callback. decode() opens a decoder on first use or when the codec type changes, then skips
 * frames until a key frame is accepted. The packet and the picture are allocated once and reused
 * for each call, so what they hold is valid only during that call.
 */
#include "VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {
AVCodecID codecIdOf(int32_t codecType)
{
    switch (codecType) {
    case 0: // not stated by the source: the platform's default codec
    case PEMQ_CODEC_H264:
        return AV_CODEC_ID_H264;
    case PEMQ_CODEC_H265:
        return AV_CODEC_ID_HEVC;
    default:
        return AV_CODEC_ID_NONE;
    }
}
} // namespace

VideoDecoder::VideoDecoder()
    : m_packet(av_packet_alloc())
    , m_picture(av_frame_alloc())
{
}

VideoDecoder::~VideoDecoder()
{
    close();
    av_packet_free(&m_packet);
    av_frame_free(&m_picture);
}

bool VideoDecoder::isSupported(int32_t codecType)
{
    return codecIdOf(codecType) != AV_CODEC_ID_NONE;
}

bool VideoDecoder::open(int32_t codecType)
{
    close();
    const AVCodec *codec = avcodec_find_decoder(codecIdOf(codecType));
    if (!codec)
        return false;
    m_context = avcodec_alloc_context3(codec);
    // One thread: the player's decode thread is the only one (many players
    // share the cores), and frame threads would hold pictures back by several
    // frames, which breaks single-frame stepping and live latency.
    m_context->thread_count = 1;
    m_context->flags |= AV_CODEC_FLAG_LOW_DELAY;
    if (avcodec_open2(m_context, codec, nullptr) < 0) {
        // Also sets m_context to null, so the next decode() tries to open again.
        avcodec_free_context(&m_context);
        return false;
    }
    m_codecType = codecType;
    m_isWaitingForKeyFrame = true;
    return true;
}

void VideoDecoder::close()
{
    // Does nothing for a null context, so close() may be called before any open() and repeatedly.
    avcodec_free_context(&m_context);
    m_codecType = 0;
}

void VideoDecoder::reset()
{
    if (m_context)
        avcodec_flush_buffers(m_context);
    m_isWaitingForKeyFrame = true;
}

VideoDecoder::Result VideoDecoder::decode(
    const ST_AVFrameData &frame, const std::function<void(AVFrame *)> &onPicture)
{
    if (!isSupported(frame.codecType))
        return Result::Unsupported;
    // Compares the stated types, not the codecs: a change from 0 to PEMQ_CODEC_H264 also starts a
    // new decoder and waits for a key frame.
    if ((!m_context || frame.codecType != m_codecType) && !open(frame.codecType))
        return Result::Unsupported;
    if (m_isWaitingForKeyFrame && frame.frameType != PEMQ_FRAME_KEY)
        return Result::Waiting;
    if (!frame.data || frame.dataLength <= 0)
        return Result::Undecodable;

    // The packet borrows the frame's bytes; libavcodec copies what it keeps.
    av_packet_unref(m_packet);
    m_packet->data = const_cast<uint8_t *>(frame.data);
    m_packet->size = frame.dataLength;
    // libavcodec carries the stamp through to the picture, so a picture that comes out later keeps
    // the stamp of its own frame.
    m_packet->pts = frame.timeStampUs;
    m_packet->dts = frame.timeStampUs;
    if (frame.frameType == PEMQ_FRAME_KEY)
        m_packet->flags |= AV_PKT_FLAG_KEY;
    const int sent = avcodec_send_packet(m_context, m_packet);
    // The bytes belong to the caller, so the reused packet must not point to them after this call.
    m_packet->data = nullptr;
    m_packet->size = 0;
    if (sent < 0 && sent != AVERROR(EAGAIN))
        return Result::Undecodable;
    // A key frame that libavcodec rejects has returned above, so the wait goes on until another is
    // accepted.
    m_isWaitingForKeyFrame = false;

    bool hasPicture = false;
    while (avcodec_receive_frame(m_context, m_picture) == 0) {
        // Pictures with decoding errors are not passed on; if no other comes out, the result is
        // Waiting.
        if (m_picture->decode_error_flags == 0) {
            hasPicture = true;
            if (m_picture->pts == AV_NOPTS_VALUE)
                m_picture->pts = frame.timeStampUs;
            onPicture(m_picture);
        }
        // Drops the picture's buffers after the callback, which must take its own reference to
        // keep them.
        av_frame_unref(m_picture);
    }
    return hasPicture ? Result::Decoded : Result::Waiting;
}
