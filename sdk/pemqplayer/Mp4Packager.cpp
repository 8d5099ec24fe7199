#include "Mp4Packager.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
constexpr AVRational kMicroseconds { 1, 1000000 };
// Track times are held below this (about 35 years in microseconds), far
// from where the muxer's own arithmetic on them could overflow.
constexpr int64_t kMaxTrackUs = int64_t(1) << 50;

// The frame's time from the file's first frame, from stamps that come from
// the network: any pair of 64-bit values gives a time in [0, kMaxTrackUs].
int64_t trackTimeUs(int64_t stampUs, int64_t firstUs)
{
    int64_t sinceFirst = 0;
    if (__builtin_sub_overflow(stampUs, firstUs, &sinceFirst))
        return firstUs < 0 ? kMaxTrackUs : 0;
    return sinceFirst < 0 ? 0 : std::min(sinceFirst, kMaxTrackUs);
}

// The parameter-set NAL units (H.264 SPS/PPS, H.265 VPS/SPS/PPS) at the start
// of a key frame, kept in Annex B form; the muxer turns them into the track's
// configuration record.
std::vector<uint8_t> parameterSets(const ST_AVFrameData &frame, bool isHevc)
{
    std::vector<uint8_t> sets;
    const uint8_t *p = frame.data;
    const uint8_t *end = frame.data + frame.dataLength;
    auto nextStart = [end](const uint8_t *from) {
        for (const uint8_t *q = from; q + 3 <= end; ++q) {
            if (q[0] == 0 && q[1] == 0 && q[2] == 1)
                return q;
        }
        return end;
    };
    for (const uint8_t *start = nextStart(p); start < end;) {
        const uint8_t *payload = start + 3;
        const uint8_t *next = nextStart(payload);
        const uint8_t *unitEnd = next;
        while (unitEnd > payload && unitEnd[-1] == 0)
            --unitEnd; // the zero byte of a four-byte start code belongs to the next unit
        if (payload < end) {
            const int type = isHevc ? (payload[0] >> 1) & 0x3f : payload[0] & 0x1f;
            const bool isParameterSet = isHevc ? (type >= 32 && type <= 34) : (type == 7 || type == 8);
            if (isParameterSet) {
                static const uint8_t kStartCode[4] = { 0, 0, 0, 1 };
                sets.insert(sets.end(), kStartCode, kStartCode + 4);
                sets.insert(sets.end(), payload, unitEnd);
            }
        }
        start = next;
    }
    return sets;
}

// The picture size from the key frame's sequence parameter set.
bool pictureSize(const ST_AVFrameData &frame, AVCodecID codecId, int *width, int *height)
{
    AVCodecParserContext *parser = av_parser_init(codecId);
    const AVCodec *codec = avcodec_find_decoder(codecId);
    AVCodecContext *context = codec ? avcodec_alloc_context3(codec) : nullptr;
    bool isKnown = false;
    if (parser && context) {
        uint8_t *out = nullptr;
        int outSize = 0;
        av_parser_parse2(
            parser, context, &out, &outSize, frame.data, frame.dataLength, AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
        isKnown = parser->width > 0 && parser->height > 0;
        if (isKnown) {
            *width = parser->width;
            *height = parser->height;
        }
    }
    av_parser_close(parser);
    avcodec_free_context(&context);
    return isKnown;
}
} // namespace

Mp4Packager::~Mp4Packager()
{
    close();
}

int Mp4Packager::close()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return closeLocked();
}

int Mp4Packager::open(const std::string &path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_format || path.empty())
        return PEMQ_ERR_BAD_ARGUMENT;
    if (avformat_alloc_output_context2(&m_format, nullptr, "mp4", path.c_str()) < 0)
        return PEMQ_ERR_FILE_NOT_WRITABLE;
    if (avio_open(&m_format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) {
        avformat_free_context(m_format);
        m_format = nullptr;
        return PEMQ_ERR_FILE_NOT_WRITABLE;
    }
    m_packet = av_packet_alloc();
    if (!m_packet) {
        closeLocked();
        return PEMQ_ERR_FILE_NOT_WRITABLE;
    }
    return 0;
}

int Mp4Packager::start(const ST_AVFrameData &keyFrame)
{
    const bool isHevc = keyFrame.codecType == PEMQ_CODEC_H265;
    const AVCodecID codecId = isHevc ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264;
    int width = keyFrame.width, height = keyFrame.height;
    if (!pictureSize(keyFrame, codecId, &width, &height) && (width <= 0 || height <= 0))
        return PEMQ_ERR_BAD_ARGUMENT;
    const std::vector<uint8_t> sets = parameterSets(keyFrame, isHevc);

    AVStream *stream = avformat_new_stream(m_format, nullptr);
    if (!stream)
        return PEMQ_ERR_FILE_NOT_WRITABLE;
    stream->time_base = kMicroseconds;
    AVCodecParameters *parameters = stream->codecpar;
    parameters->codec_type = AVMEDIA_TYPE_VIDEO;
    parameters->codec_id = codecId;
    parameters->width = width;
    parameters->height = height;
    if (isHevc)
        parameters->codec_tag = MKTAG('h', 'v', 'c', '1');
    if (!sets.empty()) {
        parameters->extradata
            = static_cast<uint8_t *>(av_mallocz(sets.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!parameters->extradata)
            return PEMQ_ERR_FILE_NOT_WRITABLE;
        std::memcpy(parameters->extradata, sets.data(), sets.size());
        parameters->extradata_size = int(sets.size());
    }
    AVDictionary *options = nullptr;
    av_dict_set(&options, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
    const int result = avformat_write_header(m_format, &options);
    av_dict_free(&options);
    if (result < 0)
        return PEMQ_ERR_FILE_NOT_WRITABLE;
    avio_flush(m_format->pb);
    m_isStarted = true;
    m_codecType = keyFrame.codecType;
    m_firstTimeStampUs = keyFrame.timeStampUs;
    return 0;
}

int Mp4Packager::write(const ST_AVFrameData &frame)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_format)
        return PEMQ_ERR_BAD_ARGUMENT;
    if (frame.mediaType != PEMQ_MEDIA_VIDEO || !frame.data || frame.dataLength <= 0)
        return 0; // audio and empty records are accepted and left out
    if (!m_isStarted) {
        if (frame.frameType != PEMQ_FRAME_KEY)
            return 0; // the file begins with a key frame
        if (const int result = start(frame)) {
            // A half-made header cannot take another try (the stream was
            // added, the muxer's state is unknown): the package is closed,
            // and further writes are refused.
            if (result != PEMQ_ERR_BAD_ARGUMENT)
                closeLocked();
            return result;
        }
    }
    if (frame.codecType != m_codecType && frame.codecType != 0)
        return PEMQ_ERR_UNSUPPORTED_CODEC; // one track, one codec

    AVStream *stream = m_format->streams[0];
    int64_t pts
        = av_rescale_q(trackTimeUs(frame.timeStampUs, m_firstTimeStampUs), kMicroseconds, stream->time_base);
    if (pts <= m_lastPts)
        pts = m_lastPts + 1; // the track's times must grow, whatever the source does
    const int frameRate = frame.frameRate > 0 ? frame.frameRate : 25;
    av_packet_unref(m_packet);
    if (av_new_packet(m_packet, frame.dataLength) < 0)
        return PEMQ_ERR_BAD_ARGUMENT;
    std::memcpy(m_packet->data, frame.data, size_t(frame.dataLength));
    m_packet->stream_index = 0;
    m_packet->pts = m_packet->dts = pts;
    m_packet->duration = av_rescale_q(1, AVRational { 1, frameRate }, stream->time_base);
    if (frame.frameType == PEMQ_FRAME_KEY)
        m_packet->flags |= AV_PKT_FLAG_KEY;
    const int result = av_write_frame(m_format, m_packet);
    if (result < 0)
        return PEMQ_ERR_FILE_NOT_WRITABLE;
    m_lastPts = pts;
    // A key frame closed the previous fragment: push it to the file now.
    if (frame.frameType == PEMQ_FRAME_KEY)
        avio_flush(m_format->pb);
    return 0;
}

int Mp4Packager::closeLocked()
{
    if (!m_format)
        return PEMQ_ERR_BAD_ARGUMENT;
    int result = 0;
    if (m_isStarted && av_write_trailer(m_format) < 0)
        result = PEMQ_ERR_FILE_NOT_WRITABLE;
    avio_closep(&m_format->pb);
    avformat_free_context(m_format);
    m_format = nullptr;
    av_packet_free(&m_packet);
    m_isStarted = false;
    m_codecType = 0;
    m_firstTimeStampUs = 0;
    m_lastPts = -1;
    return result;
}
