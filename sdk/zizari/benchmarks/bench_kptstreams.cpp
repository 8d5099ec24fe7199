// Streams through both stand-ins: the client SDK's stream functions feeding
// the player library (headless), against the demo platform run as a process
// of its own, so this process's CPU time is the client side's alone. Run by
// hand, never by the test script:
//   build-bench/benchmarks/bench_kptstreams [streams] [latency] [--program PATH]
// streams: CPU per stream of 1, 16 and 64 live streams of stream 2 (640x360,
//          25 fps) and how many frames the player refused with -13.
// latency: open to first decoded picture, 100 live opens and 100 record
//          opens; locate to the first picture of the new time, 100 locates.

#include "KptMediaFrame.h"
#include "Median.h"
#include "PemqPlayerSDK.h"
#include "RecordSegment.h"
#include "ZizariSdk.h"

#include "OstrelMessages.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Steady time, so just the difference of two readings has a meaning. The viewers use 0 in their
// time fields for "no picture yet".
int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// One stream and the player it feeds.
struct Viewer {
    int player = 0;
    int stream = 0;
    std::atomic<int> refused { 0 }; // -13 answers
    std::atomic<int64_t> firstPictureNs { 0 };
    std::atomic<int64_t> awaitedTimeStampUs { -1 }; // a locate's target
    // Set back to 0 before each locate.
    std::atomic<int64_t> awaitedPictureNs { 0 };

    // The player and the stream both keep this object's address as their user pointer, so a Viewer
    // must stay where it was built. That is why lists of viewers hold unique_ptr.
    Viewer()
    {
        Player_OpenStream(&player, 0, 0, 0);
        Player_SetDecodeCallBack(player, &Viewer::onPicture, this);
    }
    ~Viewer()
    {
        // The stream goes first: KPT_LiveClose waits for a running onFrame and lets no other
        // start, so no frame is fed to a player that is already closed. A stream of 0 means the
        // open failed or was never tried. Record streams close through the same call.
        if (stream)
            KPT_LiveClose(stream, true);
        Player_CloseStream(player);
    }

    // Runs on the dispatcher thread of the stream's session and feeds the frame straight into the
    // player, so the player's input cost is part of the measured CPU time.
    static int onFrame(int, ST_SDKAVFrameInfo *frame, void *user)
    {
        auto *self = static_cast<Viewer *>(user);
        // Error events come through the same callback with a negative code in sequenceId and no
        // data; they must not reach the player.
        if (frame->sequenceId < 0 || !frame->data)
            return 0;
        const ST_AVFrameData record = toPlayerFrame(*frame);
        // A full queue is counted and the player reset, so that a stalled player can take input
        // again. The refused frame is not offered a second time.
        if (Player_InputAVFrame(self->player, &record) == PEMQ_ERR_QUEUE_FULL) {
            ++self->refused;
            Player_Reset(self->player);
        }
        return 0;
    }
    static int onPicture(int, const uint8_t *, int, const ST_PemqDecodedFrameInfo *info, void *user)
    {
        auto *self = static_cast<Viewer *>(user);
        int64_t none = 0;
        // Stores the time just while the field is still 0, so later pictures cannot overwrite the
        // first. When the exchange fails it writes the value it found into none, which is why none
        // is set to 0 again before its next use.
        self->firstPictureNs.compare_exchange_strong(none, nowNs());
        // Needs the exact time stamp of the target, so pictures left over from the old position do
        // not end the measurement.
        if (info->timeStampUs == self->awaitedTimeStampUs) {
            none = 0;
            self->awaitedPictureNs.compare_exchange_strong(none, nowNs());
        }
        return 0;
    }
};

// The platform session that asks for the streams' grants: each open takes
// the grant of the media-server answer for its channel and kind of stream.
struct MediaServer {
    int session = 0;

    // A playType of 0 asks for live and 1 for record. The answer may be used just when this
    // returns true.
    bool grant(const char *channel, int playType, OstrelGetMediaServerResponseMessage &answer) const
    {
        OstrelGetMediaServerRequestMessage request;
        request.setChannelUID(channel);
        request.play_type = playType;
        return KPT_SendReqAndRecvResp(session, request, answer) == 0;
    }
    int openLive(Viewer &viewer, const char *channel, int streamId) const
    {
        OstrelGetMediaServerResponseMessage media;
        if (!grant(channel, 0, media))
            return -6047;
        // Frames can arrive before viewer.stream is written; that does no harm because onFrame
        // uses the viewer's player and not its stream handle.
        return KPT_LiveOpen(media.server_ip.c_str(), media.server_port, media.user_name.c_str(),
            media.password.c_str(), channel, streamId, &Viewer::onFrame, nullptr, &viewer, &viewer.stream, 0);
    }
    int openRecord(Viewer &viewer, const char *channel, const QDateTime &from) const
    {
        OstrelGetMediaServerResponseMessage media;
        if (!grant(channel, 1, media))
            return -6047;
        // The span reaches one hour to either side of the starting point: for 12:00:07 it is
        // 11:00:07 to 13:00:07. The locates in latency must stay inside it. The three texts are
        // named variables so that their pointers stay valid through the call.
        const QByteArray start = recordtime::toText(from.addSecs(-3600)).toLatin1();
        const QByteArray end = recordtime::toText(from.addSecs(3600)).toLatin1();
        const QByteArray at = recordtime::toText(from).toLatin1();
        return KPT_PlayBackOpen(media.server_ip.c_str(), media.server_port, media.user_name.c_str(),
            media.password.c_str(), channel, 2, 0, &Viewer::onFrame, nullptr, start.constData(), end.constData(),
            at.constData(), &viewer, &viewer.stream, 0);
    }
};

// Polls every millisecond. The latency figures do not contain this delay, because they use the
// times stored by onPicture and not the moment the wait ends.
template <typename Pred> bool waitUntil(Pred pred, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!pred()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Called before the stream is opened, so the settings hold from the first frame on.
void live(Viewer &viewer)
{
    Player_SetUseTimeStamp(viewer.player, 1);
    Player_SetLivePlayFlag(viewer.player, 1);
    Player_SetMaxDelayTime(viewer.player, 1000);
}

// Sums the totals of all players since they were opened; a rate comes from the difference of two
// calls.
int64_t decodedBy(const std::vector<std::unique_ptr<Viewer>> &viewers)
{
    int64_t decoded = 0;
    for (const auto &viewer : viewers) {
        ST_PemqPlayerTestCounters counters {};
        PemqPlayerTest_GetCounters(viewer->player, &counters);
        decoded += counters.framesDecoded;
    }
    return decoded;
}

void streams(const MediaServer &media)
{
    double perStreamAtOne = 0;
    // The count of 1 has to come first, because the later rounds are divided by its result.
    for (const int count : { 1, 16, 64 }) {
        // Lives for one round, so the streams of that round are closed before the next round opens
        // its own.
        std::vector<std::unique_ptr<Viewer>> viewers;
        for (int i = 0; i < count; ++i) {
            viewers.push_back(std::make_unique<Viewer>());
            live(*viewers.back());
            if (const int code = media.openLive(*viewers.back(), "DEV00002_001", 2)) {
                std::printf("open %d failed: %d\n", i, code);
                return;
            }
        }
        // Leaves the cost of opening the streams and decoding their first pictures out of the
        // measured ten seconds.
        std::this_thread::sleep_for(std::chrono::seconds(3));
        const int64_t decodedBefore = decodedBy(viewers);
        // std::clock counts the CPU time of the process over its threads, so it can run faster
        // than the wall clock, which is therefore read separately.
        const std::clock_t cpuStart = std::clock();
        const auto wallStart = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(10));
        const double cpuSeconds = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        const double wallSeconds = std::chrono::duration<double>(Clock::now() - wallStart).count();
        const double decodedPerSecond = (decodedBy(viewers) - decodedBefore) / wallSeconds / count;
        int refused = 0;
        // Counts from the open on, settling time included, unlike the CPU and picture figures.
        for (const auto &viewer : viewers)
            refused += viewer->refused;
        // For example 1.6 CPU seconds in 10 s with 16 streams: 1.6 / 10 / 16 * 100 = 1 % of a core
        // per stream.
        const double perStream = cpuSeconds / wallSeconds / count * 100;
        if (count == 1)
            perStreamAtOne = perStream;
        std::printf(
            "%2d streams: %.2f %% of a core per stream (%.2f x one stream; goal <= 1.3), %.1f pictures "
            "decoded per second per stream, -13 answers: %d\n",
            count, perStream, perStream / perStreamAtOne, decodedPerSecond, refused);
    }
}

// Opens or locates that failed or timed out add no sample, so the printed size shows how many of
// the 100 succeeded.
void report(const char *what, const std::vector<double> &ms, const char *goal)
{
    std::printf("%s: median %.0f ms, 95th percentile %.0f ms over %zu (goal: %s)\n", what, median(ms),
        percentile(ms, 95), ms.size(), goal);
}

void latency(const MediaServer &media)
{
    // Inside the continuous recording of the last days.
    const QDateTime recorded(recordtime::wallClockNow().date().addDays(-1), QTime(12, 0, 7), Qt::UTC);
    std::vector<double> liveMs, recordMs, locateMs;
    for (int i = 0; i < 100; ++i) {
        // A new viewer for each open starts with firstPictureNs at 0, and its destructor closes
        // the stream before the next open.
        Viewer viewer;
        live(viewer);
        // Taken before the grant is requested, so the figure covers the grant, the login to the
        // media server, the open request and the first decode.
        const int64_t start = nowNs();
        if (media.openLive(viewer, "DEV00002_001", 2) == 0
            && waitUntil([&] { return viewer.firstPictureNs != 0; }, 5000))
            liveMs.push_back((viewer.firstPictureNs - start) / 1e6);
    }
    for (int i = 0; i < 100; ++i) {
        Viewer viewer;
        Player_SetUseTimeStamp(viewer.player, 1);
        const int64_t start = nowNs();
        // Each open starts 13 s further into the recording, up to 99 * 13 = 1287 s, which is
        // 12:21:34.
        if (media.openRecord(viewer, "DEV00002_001", recorded.addSecs(i * 13)) == 0
            && waitUntil([&] { return viewer.firstPictureNs != 0; }, 5000))
            recordMs.push_back((viewer.firstPictureNs - start) / 1e6);
    }
    // One playback serves all the locates, so they measure the jump alone and not an open.
    Viewer viewer;
    Player_SetUseTimeStamp(viewer.player, 1);
    if (media.openRecord(viewer, "DEV00002_001", recorded) == 0) {
        for (int i = 0; i < 100; ++i) {
            // Jumps forward and back in turn with growing distance: +60 s, -67 s, +74 s and so on
            // to -753 s, well within the hour that openRecord asks for on either side.
            const QDateTime target = recorded.addSecs((i % 2 ? -1 : 1) * (60 + i * 7));
            viewer.awaitedPictureNs = 0;
            // The target is in place before the request goes out, so a picture that arrives before
            // KPT_PlayBackCtrl returns still counts.
            viewer.awaitedTimeStampUs = recordtime::toMicroseconds(target);
            OstrelPlayBackRequestMessage request;
            request.ctrl_code = 14;
            request.setPlayRecTime(recordtime::toText(target).toStdString());
            OstrelPlayBackResponseMessage response;
            const int64_t start = nowNs();
            if (KPT_PlayBackCtrl(viewer.stream, request, response) == 0
                && waitUntil([&] { return viewer.awaitedPictureNs != 0; }, 5000))
                locateMs.push_back((viewer.awaitedPictureNs - start) / 1e6);
        }
    }
    report("live open to first picture", liveMs, "median <= 150 ms, 95th percentile <= 400 ms");
    report("record open to first picture", recordMs, "median <= 250 ms");
    report("locate to the first picture of the new time", locateMs, "median <= 200 ms");
}

int freePort()
{
    // The platform takes the port, the port + 2 (media) and a few above.
    for (int attempt = 0; attempt < 50; ++attempt) {
        QTcpServer probe;
        // Without a port number the system picks a free one. The probe is closed again so that the
        // platform can bind it.
        probe.listen(QHostAddress::LocalHost);
        const int port = probe.serverPort();
        probe.close();
        QTcpServer media;
        // The range test comes first, since quint16 would wrap near the top: 65535 + 2 would
        // become 1. The second listener shows that the media port is free too and releases it when
        // it goes out of scope.
        if (port + 8 < 65536 && media.listen(QHostAddress::LocalHost, quint16(port + 2)))
            return port;
    }
    return 0;
}

bool mediaServerOf(int port, MediaServer &media)
{
    int handle = 0;
    // A started process may not be listening yet, so the login is tried every 100 ms, up to 300
    // times, which is about 30 s of waiting.
    for (int i = 0; i < 300 && !handle; ++i) {
        QThread::msleep(100);
        if (KPT_Login("127.0.0.1", port, "admin", "admin123", &handle, nullptr, nullptr) != 0)
            handle = 0;
    }
    if (!handle)
        return false;
    // The session stays for the whole run: the grants end with it.
    media.session = handle;
    // A trial grant, so that the run ends early if the platform does not serve the channel the
    // measurements use.
    OstrelGetMediaServerResponseMessage answer;
    return media.grant("DEV00002_001", 0, answer);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Set before the first player is opened, so the library can find it from the start.
    qputenv("PEMQPLAYER_HEADLESS", "1");
    const QStringList args = app.arguments();
    const int programAt = args.indexOf(QStringLiteral("--program"));
    // Index 0 is the program's own name and -1 means the option is absent. An option without a
    // path after it falls back to the path built in at compile time.
    const QString program = programAt > 0 && programAt + 1 < args.size()
        ? args.at(programAt + 1)
        : QStringLiteral(CORVANE_PLATFORM_PROGRAM);
    // With neither word given, both measurements run.
    const bool isAll = !args.contains(QStringLiteral("streams")) && !args.contains(QStringLiteral("latency"));
    KPT_SDKInit("bench-streams", nullptr, nullptr);

    QTemporaryDir dir;
    QProcess platform;
    const int port = freePort();
    platform.start(
        program, { "--data", dir.filePath(QStringLiteral("platform")), "--port", QString::number(port) });
    MediaServer media;
    if (!platform.waitForStarted() || !mediaServerOf(port, media)) {
        std::printf("the platform %s did not start\n", qPrintable(program));
        return 1;
    }
    std::printf("cores: %u\n", std::thread::hardware_concurrency());
    if (isAll || args.contains(QStringLiteral("streams")))
        streams(media);
    if (isAll || args.contains(QStringLiteral("latency")))
        latency(media);
    // The viewers are gone by now, as each measurement closes its own, so the platform ends with
    // no stream open.
    platform.terminate();
    platform.waitForFinished();
    KPT_SDKCleanup();
    return 0;
}
