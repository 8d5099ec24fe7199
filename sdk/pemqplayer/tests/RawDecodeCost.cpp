/*
 * Measures the CPU time libavcodec needs per H.264 frame of a clip. Both measurements read the
 * process's CPU clock before and after feeding, so sleeping between frames costs nothing but the
 * work of other threads in the process is counted. The paced one opens one decoder per stream and
 * hands them to feedAsLive, which callers can also use with a feed of their own. The clip needs at
 * least one frame, since the results are divided by the frame count.
 */
#include "RawDecodeCost.h"

#include "EncodedClip.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

class Decoder
{
public:
    Decoder()
        : m_context(avcodec_alloc_context3(avcodec_find_decoder(AV_CODEC_ID_H264)))
        , m_packet(av_packet_alloc())
        , m_frame(av_frame_alloc())
    {
        // Threading is set up when the codec is opened, so these two must come before
        // avcodec_open2.
        m_context->thread_type = FF_THREAD_SLICE;
        m_context->thread_count = 1;
        avcodec_open2(m_context, m_context->codec, nullptr);
    }
    ~Decoder()
    {
        av_frame_free(&m_frame);
        av_packet_free(&m_packet);
        avcodec_free_context(&m_context);
    }
    // A copy would free the same three libavcodec objects a second time.
    Decoder(const Decoder &) = delete;
    Decoder &operator=(const Decoder &) = delete;

    void decode(const ST_AVFrameData &record)
    {
        // The packet only borrows the record's bytes: it has no buffer reference, so freeing it
        // leaves the clip's data alone.
        m_packet->data = const_cast<uint8_t *>(record.data);
        m_packet->size = record.dataLength;
        avcodec_send_packet(m_context, m_packet);
        // Takes out every finished frame, as a decoder with full output refuses the next packet.
        while (avcodec_receive_frame(m_context, m_frame) == 0)
            av_frame_unref(m_frame);
    }

private:
    AVCodecContext *m_context;
    AVPacket *m_packet;
    AVFrame *m_frame;
};

} // namespace

double RawDecodeCost::straightMs(const EncodedClip &clip)
{
    Decoder decoder;
    const double start = cpuSeconds();
    for (int i = 0; i < clip.size(); ++i)
        decoder.decode(clip.record(i));
    return (cpuSeconds() - start) * 1000 / clip.size();
}

double RawDecodeCost::pacedMs(const EncodedClip &clip, int streams, int seconds)
{
    std::vector<std::unique_ptr<Decoder>> decoders;
    for (int i = 0; i < streams; ++i)
        decoders.push_back(std::make_unique<Decoder>());
    return feedAsLive(clip, streams, seconds,
        [&](int stream, const ST_AVFrameData &record) { decoders[size_t(stream)]->decode(record); });
}

double RawDecodeCost::feedAsLive(const EncodedClip &clip, int streams, int seconds,
    const std::function<void(int stream, const ST_AVFrameData &record)> &feed)
{
    // 25 frames a second match the 40 ms step below; a clip of 100 frames ends a 10 s run after 4
    // s.
    const int frames = std::min(clip.size(), seconds * 25);
    const double start = cpuSeconds();
    auto due = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        const ST_AVFrameData record = clip.record(i);
        for (int stream = 0; stream < streams; ++stream)
            feed(stream, record);
        // The deadline moves on from the previous deadline, not from now, so a slow round is
        // caught up and the delays don't add up.
        due += std::chrono::milliseconds(40);
        std::this_thread::sleep_until(due);
    }
    return (cpuSeconds() - start) * 1000 / (double(frames) * streams);
}
