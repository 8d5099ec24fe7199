/*
 * Converts between 16-bit samples and G.711 bytes by giving libavcodec one frame or packet per
 * call and collecting what comes out. The constructor sets up the context, packet and frame, and
 * later calls use them again.
 */
#include "G711Codec.h"

#include "PemqPlayerSDK.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cstring>

G711Codec::G711Codec(int32_t codecType, Direction direction)
{
    // Any type other than PEMQ_CODEC_G711U is taken as A-law.
    const AVCodecID id = codecType == PEMQ_CODEC_G711U ? AV_CODEC_ID_PCM_MULAW : AV_CODEC_ID_PCM_ALAW;
    const AVCodec *codec
        = direction == Direction::Encode ? avcodec_find_encoder(id) : avcodec_find_decoder(id);
    if (!codec)
        return;
    m_context = avcodec_alloc_context3(codec);
    m_context->sample_rate = 8000;
    m_context->sample_fmt = AV_SAMPLE_FMT_S16;
    av_channel_layout_default(&m_context->ch_layout, 1);
    if (avcodec_open2(m_context, codec, nullptr) < 0) {
        // This also sets the pointer to null, which isValid(), encode() and decode() go by.
        avcodec_free_context(&m_context);
        return;
    }
    m_packet = av_packet_alloc();
    m_frame = av_frame_alloc();
}

G711Codec::~G711Codec()
{
    // The libav free functions accept null, so this also holds when the constructor returned
    // early.
    avcodec_free_context(&m_context);
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
}

std::vector<uint8_t> G711Codec::encode(const int16_t *samples, int sampleCount)
{
    std::vector<uint8_t> bytes;
    if (!m_context || sampleCount <= 0)
        return bytes;
    // The frame must hold no buffer when av_frame_get_buffer() gives it a new one, or the old one
    // would leak.
    av_frame_unref(m_frame);
    m_frame->format = AV_SAMPLE_FMT_S16;
    m_frame->sample_rate = 8000;
    m_frame->nb_samples = sampleCount;
    av_channel_layout_default(&m_frame->ch_layout, 1);
    if (av_frame_get_buffer(m_frame, 0) < 0)
        return bytes;
    // Two bytes per sample: 160 samples copy 320 bytes and come out as 160.
    std::memcpy(m_frame->data[0], samples, size_t(sampleCount) * 2);
    if (avcodec_send_frame(m_context, m_frame) < 0)
        return bytes;
    while (avcodec_receive_packet(m_context, m_packet) == 0) {
        bytes.insert(bytes.end(), m_packet->data, m_packet->data + m_packet->size);
        av_packet_unref(m_packet);
    }
    return bytes;
}

std::vector<int16_t> G711Codec::decode(const uint8_t *bytes, int byteCount)
{
    std::vector<int16_t> samples;
    if (!m_context || byteCount <= 0)
        return samples;
    // av_new_packet() does not release an earlier buffer, and the last decode() left one in the
    // packet.
    av_packet_unref(m_packet);
    if (av_new_packet(m_packet, byteCount) < 0)
        return samples;
    std::memcpy(m_packet->data, bytes, size_t(byteCount));
    if (avcodec_send_packet(m_context, m_packet) < 0)
        return samples;
    while (avcodec_receive_frame(m_context, m_frame) == 0) {
        const int16_t *in = reinterpret_cast<const int16_t *>(m_frame->data[0]);
        samples.insert(samples.end(), in, in + m_frame->nb_samples);
        av_frame_unref(m_frame);
    }
    return samples;
}
