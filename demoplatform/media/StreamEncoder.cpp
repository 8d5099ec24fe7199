/*
 * Compresses pictures to H.264 or H.265 through libavcodec. The constructor opens the codec and
 * allocates one frame and one packet, which encode reuses for each picture. encode converts the
 * colours, numbers the frame, sends it, collects the output and may pad it to a set bit rate. The
 * frame counter carries over between calls, so pictures must be passed in the order they are
 * shown.
 */
#include "StreamEncoder.h"

#include <QImage>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

StreamEncoder::StreamEncoder(const StreamProfile &profile)
    : m_profile(profile)
{
    // The encoders' statistics at close are of no use to a viewer.
    if (av_log_get_level() == AV_LOG_INFO)
        av_log_set_level(AV_LOG_ERROR);
    const bool isHevc = profile.codec == StreamProfile::Codec::H265;
    const AVCodec *codec = avcodec_find_encoder_by_name(isHevc ? "libx265" : "libx264");
    if (!codec)
        return;
    m_context = avcodec_alloc_context3(codec);
    m_context->width = profile.size.width();
    m_context->height = profile.size.height();
    // One tick is one frame, which is why encode can count pts up by one per picture.
    m_context->time_base = AVRational { 1, profile.frameRate };
    m_context->framerate = AVRational { profile.frameRate, 1 };
    m_context->pix_fmt = AV_PIX_FMT_YUV420P;
    m_context->gop_size = profile.frameRate;
    m_context->max_b_frames = 0;
    m_context->thread_count = 1; // many streams share the cores; one each keeps it fair
    av_opt_set(m_context->priv_data, "preset", "ultrafast", 0);
    av_opt_set(m_context->priv_data, "tune", "zerolatency", 0);
    av_opt_set_int(m_context->priv_data, "forced-idr", 1, 0);
    if (isHevc)
        av_opt_set(m_context->priv_data, "x265-params", "log-level=error:pools=none:frame-threads=1", 0);
    if (avcodec_open2(m_context, codec, nullptr) < 0) {
        // Freeing also sets m_context to null, which is what isValid and encode test.
        avcodec_free_context(&m_context);
        return;
    }
    m_frame = av_frame_alloc();
    m_frame->format = AV_PIX_FMT_YUV420P;
    m_frame->width = m_context->width;
    m_frame->height = m_context->height;
    av_frame_get_buffer(m_frame, 0);
    m_packet = av_packet_alloc();
}

StreamEncoder::~StreamEncoder()
{
    // These calls accept null, so an object whose constructor returned early is destroyed the same
    // way.
    avcodec_free_context(&m_context);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    sws_freeContext(m_converter);
}

StreamEncoder::Packet StreamEncoder::encode(const QImage &picture, bool isKeyForced)
{
    Packet result;
    if (!m_context)
        return result;
    const QImage image
        = picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
    // The encoder may still hold a reference to the last frame's buffer; making it writable gives
    // the frame a new one in that case.
    if (image.size() != m_profile.size || av_frame_make_writable(m_frame) < 0)
        return result;
    // The converter is kept and reused while sizes and formats stay the same. RGB32 pixels lie in
    // memory as blue, green, red, alpha on little-endian machines, hence BGRA.
    m_converter = sws_getCachedContext(m_converter, image.width(), image.height(), AV_PIX_FMT_BGRA,
        m_frame->width, m_frame->height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    const uint8_t *in[4] = { image.constBits(), nullptr, nullptr, nullptr };
    const int inStride[4] = { int(image.bytesPerLine()), 0, 0, 0 };
    sws_scale(m_converter, in, inStride, 0, image.height(), m_frame->data, m_frame->linesize);
    m_frame->pts = m_frameIndex++;
    // The frame is reused, so the type must be set back to NONE or a forced key frame would carry
    // over to the next picture.
    m_frame->pict_type = isKeyForced ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    if (avcodec_send_frame(m_context, m_frame) < 0)
        return result;
    while (avcodec_receive_packet(m_context, m_packet) == 0) {
        result.data.append(reinterpret_cast<const char *>(m_packet->data), m_packet->size);
        result.isKey = result.isKey || (m_packet->flags & AV_PKT_FLAG_KEY);
        av_packet_unref(m_packet);
    }
    appendFiller(&result.data);
    return result;
}

void StreamEncoder::appendFiller(QByteArray *data) const
{
    if (m_profile.fillerBitRateKbps <= 0 || data->isEmpty())
        return;
    const int wantedBytes = int(int64_t(m_profile.fillerBitRateKbps) * 1000 / 8 / m_profile.frameRate);
    // At 2000 kbps and 25 fps a frame should have 10000 bytes, so a 4000 byte H.264 packet gets
    // 5994 bytes of filler; the 6 covers the five bytes before them and the one after. Packets
    // already large enough stay as they are.
    const int fillerBytes = wantedBytes - data->size() - 6;
    if (fillerBytes <= 0)
        return;
    // A filler-data NAL unit: decoders skip it, the connection carries it.
    const bool isHevc = m_profile.codec == StreamProfile::Codec::H265;
    data->append(isHevc ? QByteArray::fromHex("000000014c01") : QByteArray::fromHex("000000010c"));
    data->append(QByteArray(fillerBytes, char(0xff)));
    data->append(char(0x80));
}
