// The media engine's whole client path: command vector, players, stream
// workers, the relay, the player library decoding headless; the demo
// platform in a process of its own.
//
//   bench_mediaengine [streams] [latency] [--program corvane-platform]
//
// streams: CPU per stream of 1, 16 and 64 live streams of stream 2 of one
//   channel started by one command vector, -13 answers, the GUI thread's
//   longest gap between event-loop turns, and how long 64 stops in one
//   vector take until every worker has ended. The CPU per frame is set
//   against raw libavcodec on one thread decoding the same number of
//   streams of the same encoder's 640x360 pictures as they arrive
//   (`RawDecodeCost::pacedMs`, measured right after, in this process).
// latency: 100 plays each, live and record: command to state 5 and to the
//   first play-time event, median and 95th percentile.

#include "KptClient.h"
#include "PlayStateChangeEvent.h"
#include "PlayTimeChangeEvent.h"
#include "PlayerManager.h"
#include "QSystem.h"
#include "WorkThread.h"

#include "EncodedClip.h"
#include "GapMeter.h"
#include "PemqPlayerSDK.h"
#include "RawDecodeCost.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

std::atomic<int> g_refused { 0 };
QtMessageHandler g_previous = nullptr;

void countRefusals(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text.startsWith(QLatin1String("bIsPlayBufferFullFlag true!")))
        ++g_refused;
    if (type == QtCriticalMsg || type == QtFatalMsg)
        g_previous(type, context, text);
}

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

class BenchWindow : public QObject
{
public:
    QElapsedTimer sent;
    qint64 firstFrameMs = -1;
    qint64 firstTimeMs = -1;
    bool failed = false;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == PlayStateChangeEvent::EventType) {
            const int state = static_cast<PlayStateChangeEvent *>(event)->m_nPlayState;
            if (state == 5 && firstFrameMs < 0)
                firstFrameMs = sent.elapsed();
            if (state == 3 || state == 11 || state == 12)
                failed = true;
            return true;
        }
        if (event->type() == PlayTimeChangeEvent::EventType) {
            if (firstTimeMs < 0)
                firstTimeMs = sent.elapsed();
            return true;
        }
        return QObject::event(event);
    }
};

template <typename Pred> bool waitFor(Pred pred, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!pred()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

PlayerCommand command(BenchWindow &window, QWidget &show, int code, const QString &url = QString())
{
    PlayerCommand c;
    c.m_nCommandType = code;
    c.m_pReceiver = &window;
    c.m_pShowWindow = &show;
    c.m_hWnd = quint64(quintptr(&window)) & 0x7fffffff;
    c.m_strUrl = url.toStdString();
    return c;
}

int streamsRunning()
{
    int total = 0, liveMain = 0;
    QMap<qint64, QString> urls;
    WorkThread::getStreamTable(total, liveMain, urls);
    return total;
}

void streams(const QString &url, QWidget &show)
{
    PlayerManager *manager = PlayerManager::getInstance();
    const EncodedClip clip(StreamProfile::defaultFor(2), 250);
    std::printf("raw libavcodec on one thread, one stream straight through: %.3f ms CPU a frame\n",
        RawDecodeCost::straightMs(clip));
    for (int count : { 1, 16, 64 }) {
        std::vector<BenchWindow> windows(count);
        QVector<PlayerCommand> plays, stops;
        for (BenchWindow &w : windows) {
            w.sent.start();
            plays.append(command(w, show, COMMAND_TYPE_PLAY, url));
            stops.append(command(w, show, COMMAND_TYPE_PLAY_STOP));
        }
        manager->setControlPlayer(plays);
        const bool isPlaying = waitFor(
            [&] {
                return std::all_of(
                    windows.begin(), windows.end(), [](const BenchWindow &w) { return w.firstFrameMs >= 0; });
            },
            60000);
        waitFor([] { return false; }, 3000); // settle
        g_refused = 0;
        // The program's own event loop for 10 s: a polling wait here would
        // wake the GUI thread a thousand times a second and count that as
        // the engine's CPU.
        const auto runLoop = [] {
            QEventLoop loop;
            QTimer::singleShot(10000, &loop, &QEventLoop::quit);
            loop.exec();
        };
        const double cpuStart = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        runLoop();
        const double cpu = cpuSeconds() - cpuStart;
        const double share = cpu / (wall.elapsed() / 1000.0) / count;
        // The gap meter's heartbeat wakes the GUI thread, which is the
        // benchmark's cost, not the engine's: it runs in 10 s of its own.
        GapMeter gaps;
        runLoop();
        const qint64 longestGapMs = gaps.stop();
        std::printf("streams %2d: %s, %.2f %% of a core per stream, -13: %d, longest GUI gap %lld ms\n",
            count, isPlaying ? "all playing" : "NOT ALL PLAYING", share * 100, g_refused.load(), longestGapMs);
        QElapsedTimer stopping;
        stopping.start();
        manager->setControlPlayer(stops);
        const qint64 closedMs = stopping.elapsed();
        waitFor([] { return streamsRunning() == 0; }, 20000);
        std::printf("  %d stops: streams closed after %lld ms, every worker ended after %lld ms (open: %d)\n",
            count, closedMs, stopping.elapsed(), PemqPlayerTest_OpenPlayerCount());
        const double frameMs = share * 1000 / 25;
        const double rawMs = RawDecodeCost::pacedMs(clip, count, 10);
        std::printf("  CPU a frame: %.3f ms; raw libavcodec on one thread, %d streams as they arrive: %.3f ms; "
                    "ratio %.2f (goal at most 1.4)\n",
            frameMs, count, rawMs, frameMs / rawMs);
        std::fflush(stdout);
    }
}

void latency(const QString &live, const QString &record, QWidget &show)
{
    PlayerManager *manager = PlayerManager::getInstance();
    for (const QString &url : { live, record }) {
        std::vector<qint64> frame, time;
        for (int i = 0; i < 100; ++i) {
            BenchWindow w;
            w.sent.start();
            manager->setControlPlayer({ command(w, show, COMMAND_TYPE_PLAY, url) });
            waitFor([&] { return w.failed || (w.firstFrameMs >= 0 && w.firstTimeMs >= 0); }, 20000);
            if (w.firstFrameMs >= 0)
                frame.push_back(w.firstFrameMs);
            if (w.firstTimeMs >= 0)
                time.push_back(w.firstTimeMs);
            manager->setControlPlayer({ command(w, show, COMMAND_TYPE_PLAY_STOP) });
            waitFor([] { return streamsRunning() == 0; }, 20000);
        }
        auto at = [](std::vector<qint64> v, double q) {
            if (v.empty())
                return qint64(-1);
            std::sort(v.begin(), v.end());
            return v[std::min(v.size() - 1, size_t(q * v.size()))];
        };
        std::printf("%s: state 5 median %lld ms, 95th %lld ms; first play time median %lld ms, 95th %lld ms "
                    "(%zu plays)\n",
            url == live ? "live" : "record", at(frame, 0.5), at(frame, 0.95), at(time, 0.5), at(time, 0.95),
            frame.size());
        std::fflush(stdout);
    }
}

int freePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("PEMQPLAYER_HEADLESS", "1");
    QApplication app(argc, argv);
    g_previous = qInstallMessageHandler(countRefusals);
    const QStringList args = app.arguments();
    const int programAt = args.indexOf(QStringLiteral("--program"));
    const QString program = programAt > 0 && programAt + 1 < args.size()
        ? args.at(programAt + 1)
        : QStringLiteral(CORVANE_PLATFORM_PROGRAM);
    const bool isAll = !args.contains(QStringLiteral("streams")) && !args.contains(QStringLiteral("latency"));

    QTemporaryDir dir;
    QProcess platform;
    const int port = freePort();
    platform.start(
        program, { "--data", dir.filePath(QStringLiteral("platform")), "--port", QString::number(port) });
    KptClient *client = KptClient::getInstance();
    const bool isLoggedIn = platform.waitForStarted()
        && waitFor(
            [&] {
                return client->login(
                    QStringLiteral("127.0.0.1"), port, QStringLiteral("admin"), QStringLiteral("admin123"));
            },
            20000);
    if (!isLoggedIn) {
        std::printf("the platform %s did not start\n", qPrintable(program));
        return 1;
    }
    std::printf("cores: %u\n", std::thread::hardware_concurrency());
    OstrelChannel *channel = client->getChannelByUid("DEV00002_001");
    const QString live = client->getPlayUrl(channel, 2, QString(), QString(), QString(), 0);
    const QDateTime at = QDateTime::currentDateTime().addDays(-1);
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    const QString record = client->getPlayUrl(channel, 2, at.addSecs(-3600).toString(format),
        at.addSecs(3600).toString(format), at.toString(format), 1);
    QWidget show;
    if (isAll || args.contains(QStringLiteral("streams")))
        streams(live, show);
    if (isAll || args.contains(QStringLiteral("latency")))
        latency(live, record, show);
    client->logout();
    platform.terminate();
    platform.waitForFinished();
    std::fflush(stdout);
    QSystem::endProcess();
}
