// pemqview: plays a demo-platform stream in a window through the player
// library, so a person can look at it. Until the client SDK carries streams,
// it makes the channel's stream with the demo platform's own media code:
//
//   pemqview --channel "Gate CH1" [--stream 2] [--time "yyyy-MM-dd HH:mm:ss"]
//            [--grab picture.png --after-ms 3000]
//
// Without --time it plays live; with it, the record stream from that time
// (recorded continuously around it). --grab saves the window after the
// given time and quits.

#include "LiveStream.h"
#include "PemqPlayerSDK.h"
#include "RecordStream.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <thread>

namespace {
ST_AVFrameData recordOf(const MediaFrame &frame)
{
    ST_AVFrameData record {};
    record.streamFormat = 1;
    record.mediaType = PEMQ_MEDIA_VIDEO;
    record.codecType = frame.isHevc ? PEMQ_CODEC_H265 : PEMQ_CODEC_H264;
    record.sequenceId = frame.sequenceId;
    record.frameType = frame.isKey ? PEMQ_FRAME_KEY : PEMQ_FRAME_PREDICTED;
    record.timeStampUs = frame.timeStampUs;
    record.data = reinterpret_cast<const uint8_t *>(frame.data.constData());
    record.dataLength = frame.data.size();
    record.frameRate = frame.frameRate;
    record.width = frame.width;
    record.height = frame.height;
    record.decodeFlag = 1;
    record.isVideo = 1;
    return record;
}

void input(int player, const MediaFrame &frame)
{
    const ST_AVFrameData record = recordOf(frame);
    if (Player_InputAVFrame(player, &record) == PEMQ_ERR_QUEUE_FULL)
        Player_Reset(player);
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions({
        { "channel", "Channel name shown in the picture.", "name", "Demo camera" },
        { "stream", "Stream id: 1, 2 or 3.", "id", "2" },
        { "time", "Play the record stream from this time.", "yyyy-MM-dd HH:mm:ss" },
        { "grab", "Save the window to this file and quit.", "file" },
        { "after-ms", "When to grab.", "ms", "3000" },
    });
    parser.process(app);
    const int streamId = parser.value("stream").toInt();
    const StreamProfile profile = StreamProfile::defaultFor(streamId);

    QWidget window;
    window.setWindowTitle(QString("pemqview - %1, stream %2").arg(parser.value("channel")).arg(streamId));
    window.setAttribute(Qt::WA_NativeWindow);
    window.setAttribute(Qt::WA_OpaquePaintEvent); // the player draws the picture, Qt paints nothing
    window.setAttribute(Qt::WA_NoSystemBackground);
    window.resize(profile.size.width(), profile.size.height());
    window.show();

    int player = 0;
    if (Player_OpenStream(&player, 0, 0, 0) != 0)
        return 1;
    Player_SetUseTimeStamp(player, 1);
    Player_Play(player, window.winId());

    std::unique_ptr<LiveStream> live;
    std::atomic<bool> isStopping { false };
    std::thread recordSender;
    const QDateTime from = recordtime::fromText(parser.value("time"));
    if (!from.isValid()) {
        Player_SetLivePlayFlag(player, 1);
        Player_SetMaxDelayTime(player, 1000);
        live = std::make_unique<LiveStream>(parser.value("channel"), streamId, profile);
        live->addViewer([player](const MediaFrame &frame) { input(player, frame); });
    } else {
        Player_SetMaxDelayTime(player, 100);
        recordSender = std::thread([&, player] {
            const QVector<RecordSegment> segments = { { from.addSecs(-3600), from.addSecs(3600), 1 } };
            RecordStream stream(parser.value("channel"), streamId, profile, segments, from.addSecs(-3600),
                from.addSecs(3600), false);
            stream.open(from);
            while (!isStopping) {
                const RecordStream::Next next = stream.next();
                if (next.step != PlaybackClock::Step::Send)
                    break;
                input(player, next.frame);
                std::this_thread::sleep_for(std::chrono::microseconds(next.delayUs));
            }
        });
    }

    if (parser.isSet("grab")) {
        QTimer::singleShot(parser.value("after-ms").toInt(), &app, [&] {
            const QImage shot = QGuiApplication::primaryScreen()->grabWindow(window.winId()).toImage();
            app.exit(shot.save(parser.value("grab")) ? 0 : 2);
        });
    }
    const int result = app.exec();
    isStopping = true;
    if (recordSender.joinable())
        recordSender.join();
    live.reset();
    Player_CloseStream(player);
    return result;
}
