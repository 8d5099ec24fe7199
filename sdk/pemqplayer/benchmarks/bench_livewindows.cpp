// Live windows drawn at once: 1, 16 and 64 live players through the player
// library's public API as the media engine uses it (time stamps, live play,
// a maximum delay of 1 s), each fed stream 2 (640x360, 25 fps H.264) from a
// thread of its own at the stream's pace, as each stream has its worker in
// the program, and each drawing into a native 200x112 window of its own on
// the X display (Xvfb). For every count it prints the pictures drawn a
// second of each stream (lowest, median, mean), the frames lost on the way
// (dropped as late, refused by a full queue, undecodable, shown but not
// drawn), the process's CPU per stream and the X server's CPU. Run by hand, never by the test script:
//
//     DISPLAY=:150 build-bench/benchmarks/bench_pemqplayer_livewindows [counts...] [--seconds S]
//         [--size WxH]
//
// The X server's CPU is read from /proc for the server whose lock file
// (/tmp/.X<n>-lock) names the display's number; "-" when it cannot be.

#include "EncodedClip.h"
#include "Median.h"
#include "PemqPlayerSDK.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <numeric>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFrameIntervalUs = 40'000;

// This process's user and system time in milliseconds.
double ownCpuMs()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// The X server's pid from its lock file; 0 when unknown.
long xServerPid()
{
    QByteArray display = qgetenv("DISPLAY");
    const int colon = display.indexOf(':');
    if (colon < 0)
        return 0;
    display = display.mid(colon + 1);
    const int dot = display.indexOf('.');
    if (dot >= 0)
        display.truncate(dot);
    QFile lock(QStringLiteral("/tmp/.X%1-lock").arg(QString::fromLatin1(display)));
    if (!lock.open(QIODevice::ReadOnly))
        return 0;
    return lock.readAll().trimmed().toLong();
}

// A process's user and system time in milliseconds; -1 when unreadable.
double processCpuMs(long pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // Fields after the command's closing parenthesis: state is field 3,
    // utime 14 and stime 15.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return (fields.at(11).toDouble() + fields.at(12).toDouble()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// One stream: its player, its window and the thread that feeds it.
struct Stream {
    int player = 0;
    QWidget *window = nullptr;
    std::thread feeder;
    std::atomic<int> refused { 0 };
};

// Feeds frames of the clip, looped, with time stamps going on, one every
// 40 ms from start until stop is set.
void feed(const EncodedClip &clip, Stream &stream, Clock::time_point start, const std::atomic<bool> &stop)
{
    Clock::time_point due = start;
    const int64_t firstUs = clip.record(0).timeStampUs;
    for (int64_t i = 0; !stop.load(); ++i) {
        std::this_thread::sleep_until(due);
        ST_AVFrameData record = clip.record(int(i % clip.size()));
        record.timeStampUs = firstUs + i * kFrameIntervalUs;
        record.sequenceId = int32_t(i + 1);
        if (Player_InputAVFrame(stream.player, &record) == PEMQ_ERR_QUEUE_FULL)
            ++stream.refused;
        due += std::chrono::microseconds(kFrameIntervalUs);
    }
}

ST_PemqPlayerTestCounters countersOf(int player)
{
    ST_PemqPlayerTestCounters counters {};
    PemqPlayerTest_GetCounters(player, &counters);
    return counters;
}

void runEventLoopFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Figures {
    double lowest = 0, median = 0, mean = 0; // pictures a second of one stream
    int64_t lost = 0;
    double cpuPerStream = 0; // percent of a core
    double xServer = -1; // percent of a core
    bool isSharedImage = false;
};

Figures measure(const EncodedClip &clip, int count, int seconds, QSize size, long xPid)
{
    const int columns = std::max(1, std::min(count, 1800 / size.width()));
    QWidget grid;
    grid.setAttribute(Qt::WA_NativeWindow);
    grid.resize(columns * size.width(), (count + columns - 1) / columns * size.height());
    std::vector<std::unique_ptr<Stream>> streams;
    for (int i = 0; i < count; ++i) {
        auto stream = std::make_unique<Stream>();
        stream->window = new QWidget(&grid);
        stream->window->setAttribute(Qt::WA_NativeWindow);
        stream->window->setAttribute(Qt::WA_OpaquePaintEvent);
        stream->window->setAttribute(Qt::WA_NoSystemBackground);
        stream->window->setGeometry(i % columns * size.width(), i / columns * size.height(), size.width(),
            size.height());
        streams.push_back(std::move(stream));
    }
    grid.show();
    runEventLoopFor(300);
    for (auto &stream : streams) {
        Player_OpenStream(&stream->player, 0, 0, 0);
        Player_SetUseTimeStamp(stream->player, 1);
        Player_SetLivePlayFlag(stream->player, 1);
        Player_SetMaxDelayTime(stream->player, 1000);
        Player_Play(stream->player, stream->window->winId());
    }
    // The streams arrive spread over a frame's interval, as cameras do.
    std::atomic<bool> stop { false };
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < count; ++i) {
        Stream &stream = *streams[size_t(i)];
        const auto offset = std::chrono::microseconds(kFrameIntervalUs * i / count);
        stream.feeder = std::thread(feed, std::cref(clip), std::ref(stream), start + offset, std::cref(stop));
    }
    runEventLoopFor(2000); // warm-up: decoders and shared images made

    auto lostOf = [&](const Stream &stream) {
        const ST_PemqPlayerTestCounters c = countersOf(stream.player);
        return c.framesDropped + c.framesUndecodable + (c.framesShown - c.framesDrawn) + stream.refused.load();
    };
    std::vector<int64_t> drawnBefore, lostBefore;
    for (auto &stream : streams) {
        drawnBefore.push_back(countersOf(stream->player).framesDrawn);
        lostBefore.push_back(lostOf(*stream));
    }
    const double cpuBefore = ownCpuMs();
    const double xBefore = processCpuMs(xPid);
    QElapsedTimer elapsed;
    elapsed.start();
    runEventLoopFor(seconds * 1000);
    const double wallMs = double(elapsed.nsecsElapsed()) / 1e6;
    const double cpuMs = ownCpuMs() - cpuBefore;
    const double xAfter = processCpuMs(xPid);

    Figures figures;
    std::vector<double> rates;
    for (size_t i = 0; i < streams.size(); ++i) {
        const ST_PemqPlayerTestCounters c = countersOf(streams[i]->player);
        rates.push_back(double(c.framesDrawn - drawnBefore[i]) * 1000.0 / wallMs);
        // A picture counted shown but not yet drawn at either end is no loss.
        figures.lost += std::max<int64_t>(0, lostOf(*streams[i]) - lostBefore[i]);
        figures.isSharedImage = c.isSharedImage != 0;
    }
    figures.lowest = *std::min_element(rates.begin(), rates.end());
    figures.median = median(rates);
    figures.mean = std::accumulate(rates.begin(), rates.end(), 0.0) / double(rates.size());
    figures.cpuPerStream = cpuMs / wallMs * 100.0 / count;
    if (xBefore >= 0 && xAfter >= 0)
        figures.xServer = (xAfter - xBefore) / wallMs * 100.0;

    stop = true;
    for (auto &stream : streams)
        stream->feeder.join();
    for (auto &stream : streams)
        Player_CloseStream(stream->player);
    return figures;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    std::vector<int> counts;
    int seconds = 10;
    QSize size(200, 112);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--seconds") && i + 1 < arguments.size())
            seconds = std::max(1, arguments.at(++i).toInt());
        else if (arguments.at(i) == QLatin1String("--size") && i + 1 < arguments.size()) {
            const QStringList parts = arguments.at(++i).split('x');
            size = QSize(parts.value(0).toInt(), parts.value(1).toInt());
        } else if (arguments.at(i).toInt() > 0)
            counts.push_back(arguments.at(i).toInt());
    }
    if (counts.empty())
        counts = { 1, 16, 64 };
    if (size.width() < 16 || size.height() < 16) {
        std::fprintf(stderr, "usage: %s [counts...] [--seconds S] [--size WxH]\n", argv[0]);
        return 2;
    }
    if (qgetenv("DISPLAY").isEmpty() || QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr, "needs an X display (DISPLAY, the xcb platform)\n");
        return 2;
    }
    // Ten seconds of stream 2, looped by every feeder.
    const EncodedClip clip(StreamProfile::defaultFor(2), 250);
    const long xPid = xServerPid();
    std::printf("streams of %dx%d at 25 fps into %dx%d windows, %d s each, on %u processors\n",
        clip.profile().size.width(), clip.profile().size.height(), size.width(), size.height(), seconds,
        std::thread::hardware_concurrency());
    std::printf("%8s %28s %8s %18s %14s %6s\n", "streams", "pictures/s lowest/median/mean", "lost",
        "CPU per stream", "X server", "shm");
    for (int count : counts) {
        const Figures f = measure(clip, count, seconds, size, xPid);
        char xServer[32] = "-";
        if (f.xServer >= 0)
            std::snprintf(xServer, sizeof xServer, "%.1f %%", f.xServer);
        std::printf("%8d %12.2f %6.2f %8.2f %8lld %15.2f %% %14s %6s\n", count, f.lowest, f.median, f.mean,
            static_cast<long long>(f.lost), f.cpuPerStream, xServer, f.isSharedImage ? "yes" : "no");
        std::fflush(stdout);
    }
    return 0;
}
