// Decode cost per frame: the same 60 s of stream 1 (1280x720 H.264 from the
// demo platform's encoder) decoded through the player library, headless, and
// through raw libavcodec on one thread. Prints CPU time per frame of both and
// their ratio (goal: at most 1.2). With an X display (Xvfb) it also draws the
// pictures into a 640x360 window (goal: at most 1.6 times raw).
// `bench_pemqplayer_decodecost 2` takes stream 2 (640x360) instead, the raw
// figure the media engine's whole-path cost per frame is held against.

#include "EncodedClip.h"
#include "PemqPlayerSDK.h"

#include <QApplication>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {
double cpuSeconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

double rawCostMs(const EncodedClip &clip)
{
    const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    AVCodecContext *context = avcodec_alloc_context3(codec);
    context->thread_type = FF_THREAD_SLICE;
    avcodec_open2(context, codec, nullptr);
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    const double start = cpuSeconds();
    for (int i = 0; i < clip.size(); ++i) {
        const ST_AVFrameData record = clip.record(i);
        packet->data = const_cast<uint8_t *>(record.data);
        packet->size = record.dataLength;
        avcodec_send_packet(context, packet);
        while (avcodec_receive_frame(context, frame) == 0)
            av_frame_unref(frame);
    }
    const double cost = (cpuSeconds() - start) * 1000 / clip.size();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    return cost;
}

// window 0: decoding only, nothing drawn.
double playerCostMs(const EncodedClip &clip, uint64_t window)
{
    int handle = 0;
    Player_OpenStream(&handle, 0, 0, 0);
    if (window)
        Player_Play(handle, window);
    const double start = cpuSeconds();
    for (int i = 0; i < clip.size(); ++i) {
        const ST_AVFrameData record = clip.record(i);
        while (Player_InputAVFrame(handle, &record) == PEMQ_ERR_QUEUE_FULL)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ST_PemqPlayerTestCounters counters {};
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        PemqPlayerTest_GetCounters(handle, &counters);
    } while (counters.framesShown + counters.framesUndecodable < clip.size());
    const double cost = (cpuSeconds() - start) * 1000 / clip.size();
    Player_CloseStream(handle);
    return cost;
}
} // namespace

int main(int argc, char **argv)
{
    const bool hasDisplay = !qEnvironmentVariableIsEmpty("DISPLAY");
    if (!hasDisplay)
        qputenv("QT_QPA_PLATFORM", "offscreen"); // fonts only, no window
    QApplication app(argc, argv);
    const int streamId = argc > 1 ? QByteArray(argv[1]).toInt() : 1;
    const StreamProfile profile = StreamProfile::defaultFor(streamId == 2 || streamId == 3 ? streamId : 1);
    std::printf("encoding 60 s of %dx%d at %d fps...\n", profile.size.width(), profile.size.height(),
        profile.frameRate);
    const EncodedClip clip(profile, 60 * profile.frameRate);
    const double raw = rawCostMs(clip);
    const double player = playerCostMs(clip, 0);
    std::printf("cores: %u\nraw libavcodec: %.3f ms CPU per frame\nplayer (headless): %.3f ms CPU per frame\n"
                "ratio: %.2f (goal <= 1.2)\n",
        std::thread::hardware_concurrency(), raw, player, player / raw);
    if (!hasDisplay) {
        std::printf("(no DISPLAY: run under Xvfb for the figure with drawing)\n");
        return 0;
    }
    QWidget window;
    window.setAttribute(Qt::WA_NativeWindow);
    window.setAttribute(Qt::WA_OpaquePaintEvent);
    window.resize(640, 360);
    window.show();
    QApplication::processEvents();
    const double drawn = playerCostMs(clip, window.winId());
    std::printf("player drawing into 640x360: %.3f ms CPU per frame\nratio: %.2f (goal <= 1.6)\n", drawn,
        drawn / raw);
    return 0;
}
