// Decode cost per frame: the same 60 s of stream 1 (1280x720 H.264 from the
// demo platform's encoder) decoded through the player library, headless, and
// through raw libavcodec on one thread. Prints CPU time per frame of both and
// their ratio (goal: at most 1.2). With an X display (Xvfb) it also draws the
// pictures into a 640x360 window (goal: at most 1.6 times raw).
// `bench_pemqplayer_decodecost 2` takes stream 2 (640x360) instead, the raw
// figure the media engine's whole-path cost per frame is held against.
// `bench_pemqplayer_decodecost 2 paced` also decodes 16 streams of the clip
// as they arrive live, one frame of each every 40 ms for 10 s: raw
// libavcodec on one thread, and the player library headless (live players).

#include "EncodedClip.h"
#include "PemqPlayerSDK.h"
#include "RawDecodeCost.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>
#include <vector>

namespace {
double cpuSeconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

// Live players fed as RawDecodeCost::pacedMs feeds its decoders.
double pacedPlayerCostMs(const EncodedClip &clip, int streams, int seconds)
{
    std::vector<int> handles(streams);
    for (int &handle : handles) {
        Player_OpenStream(&handle, 0, 0, 0);
        Player_SetUseTimeStamp(handle, 1);
        Player_SetLivePlayFlag(handle, 1);
        Player_SetMaxDelayTime(handle, 1000);
    }
    const double cost = RawDecodeCost::feedAsLive(clip, streams, seconds,
        [&](int stream, const ST_AVFrameData &record) { Player_InputAVFrame(handles[size_t(stream)], &record); });
    const int frames = std::min(clip.size(), seconds * 25);
    int64_t shown = 0;
    for (int handle : handles) {
        ST_PemqPlayerTestCounters counters {};
        PemqPlayerTest_GetCounters(handle, &counters);
        shown += counters.framesShown;
        Player_CloseStream(handle);
    }
    std::printf("(player: %lld of %d pictures shown)\n", static_cast<long long>(shown), frames * streams);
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
    const double raw = RawDecodeCost::straightMs(clip);
    const double player = playerCostMs(clip, 0);
    std::printf("cores: %u\nraw libavcodec: %.3f ms CPU per frame\nplayer (headless): %.3f ms CPU per frame\n"
                "ratio: %.2f (goal <= 1.2)\n",
        std::thread::hardware_concurrency(), raw, player, player / raw);
    if (argc > 2 && QByteArray(argv[2]) == "paced") {
        const double pacedRaw = RawDecodeCost::pacedMs(clip, 16, 10);
        const double pacedPlayer = pacedPlayerCostMs(clip, 16, 10);
        std::printf("16 streams as they arrive, raw libavcodec on one thread: %.3f ms CPU per frame\n"
                    "16 streams as they arrive, player (headless): %.3f ms CPU per frame\n",
            pacedRaw, pacedPlayer);
    }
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
