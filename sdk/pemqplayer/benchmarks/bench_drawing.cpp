// Drawing cost: plays a clip file (H.264 in MPEG-TS) through the player
// library into a native window of the given size, at the clip's own pace,
// and exits when every picture has been shown. Timed from outside against
// another player drawing the same clip into a window of the same size; the
// X server's CPU is read from /proc around the runs (see docs/performance.md).
//
//     bench_pemqplayer_drawing clip.ts 1280 720

#include "PemqPlayerSDK.h"

#include <QApplication>
#include <QThread>
#include <QWidget>

#include <cstdio>

extern "C" {
#include <libavformat/avformat.h>
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s clip.ts width height\n", argv[0]);
        return 2;
    }
    AVFormatContext *format = nullptr;
    if (avformat_open_input(&format, argv[1], nullptr, nullptr) < 0 || avformat_find_stream_info(format, nullptr) < 0)
        return 3;
    const int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video < 0)
        return 3;
    const AVRational timeBase = format->streams[video]->time_base;
    const AVRational frameRate = format->streams[video]->avg_frame_rate;

    QWidget window;
    window.setAttribute(Qt::WA_NativeWindow);
    window.setAttribute(Qt::WA_OpaquePaintEvent);
    window.setAttribute(Qt::WA_NoSystemBackground);
    window.setFixedSize(QString(argv[2]).toInt(), QString(argv[3]).toInt());
    window.show();
    QApplication::processEvents();

    int handle = 0;
    Player_OpenStream(&handle, 0, 0, 0);
    Player_SetUseTimeStamp(handle, 1);
    Player_Play(handle, window.winId());

    AVPacket *packet = av_packet_alloc();
    int64_t frames = 0;
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == video) {
            ST_AVFrameData record {};
            record.streamFormat = 1;
            record.mediaType = PEMQ_MEDIA_VIDEO;
            record.codecType = PEMQ_CODEC_H264;
            record.sequenceId = int32_t(++frames);
            record.frameType = (packet->flags & AV_PKT_FLAG_KEY) ? PEMQ_FRAME_KEY : PEMQ_FRAME_PREDICTED;
            record.timeStampUs = av_rescale_q(packet->pts, timeBase, AVRational { 1, 1000000 });
            record.data = packet->data;
            record.dataLength = packet->size;
            record.frameRate = frameRate.den ? frameRate.num / frameRate.den : 25;
            record.decodeFlag = 1;
            record.isVideo = 1;
            // A full queue: wait for the player to take some.
            while (Player_InputAVFrame(handle, &record) == PEMQ_ERR_QUEUE_FULL)
                QThread::msleep(10);
        }
        av_packet_unref(packet);
    }
    // Until every picture is out, or nothing has moved for two seconds.
    ST_PemqPlayerTestCounters counters {};
    int64_t seen = -1;
    for (int idle = 0; idle < 100; ++idle) {
        QThread::msleep(20);
        PemqPlayerTest_GetCounters(handle, &counters);
        const int64_t done = counters.framesShown + counters.framesDropped + counters.framesUndecodable;
        if (done >= frames)
            break;
        if (done != seen)
            idle = 0;
        seen = done;
    }
    std::printf("frames %lld shown %lld dropped %lld shared image %d\n", (long long)frames,
        (long long)counters.framesShown, (long long)counters.framesDropped, counters.isSharedImage);
    Player_CloseStream(handle);
    av_packet_free(&packet);
    avformat_close_input(&format);
    return 0;
}
