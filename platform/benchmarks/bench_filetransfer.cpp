// The file-transfer service: the processor time of idle workers, and many
// downloads against the in-process demo platform. Prints one line per
// figure with its goal; run by hand, never by the test script:
//   build-test/benchmarks/bench_filetransfer
#include "FileTransStateChangedEvent.h"
#include "KPTClientFileTranser.h"
#include "KptClient.h"
#include "PlatformHarness.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <thread>

namespace {

constexpr int kDownloads = 200;
// The result line prints "100 KB" as fixed text, so it must change together with this value.
constexpr int kFileBytes = 100 * 1024;
constexpr int kIdleSeconds = 5;

// Sums the processor time of all threads, so the workers' activity counts while sleeping adds
// nothing.
double processCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Counts the final events of the downloads.
class FinalCounter : public QObject
{
public:
    int done = 0;
    int failed = 0;
    // Progress 100 means done and a negative value failed; values in between count as neither.
    // Events arrive on the main thread through processEvents(), so plain integers suffice.
    bool event(QEvent *event) override
    {
        if (event->type() != FileTransStateChangedEvent::EventType)
            return QObject::event(event);
        const int progress = static_cast<FileTransStateChangedEvent *>(event)->m_nProgress;
        done += progress == 100 ? 1 : 0;
        failed += progress < 0 ? 1 : 0;
        return true;
    }
};

void measureIdle()
{
    KPTClientFileTranser service;
    QThread::msleep(200); // the workers have started
    const double before = processCpuSeconds();
    QThread::sleep(kIdleSeconds);
    // For example, 0.05 s of processor time over 5 s is 1%.
    const double percent = (processCpuSeconds() - before) / kIdleSeconds * 100.0;
    std::printf("ten idle workers: %.3f%% of one core over %d s (goal < 1%%)\n", percent, kIdleSeconds);
}

void measureDownloads()
{
    QTemporaryDir dir;
    // A lost session ends the client; this keeps it from starting again.
    qputenv("CORVANE_RESTART_RECORD", dir.filePath(QStringLiteral("restart.txt")).toUtf8());
    PlatformHarness platform;
    KptClient *client = KptClient::getInstance();
    if (!platform.login()) {
        std::printf("login failed\n");
        return;
    }
    const QByteArray content(kFileBytes, 'x');
    // The demo platform's files lie under "files" in its data directory; the tasks below name them
    // relative to it, as "bench/0.bin".
    QDir().mkpath(platform.dataDir() + QStringLiteral("/files/bench"));
    QDir().mkpath(dir.filePath(QStringLiteral("local")));
    for (int i = 0; i < kDownloads; ++i) {
        QFile file(platform.dataDir() + QStringLiteral("/files/bench/%1.bin").arg(i));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != kFileBytes)
            return;
    }

    KPTClientFileTranser service;
    FinalCounter counter;
    std::atomic<bool> isSampling { true };
    int mostRunning = 0;
    // Samples about once a millisecond, so a shorter peak can be missed and the figure is a lower
    // bound.
    std::thread sampler([&] {
        while (isSampling) {
            mostRunning = std::max(mostRunning, service.runningTaskCount());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kDownloads; ++i) {
        TransTaskInfo task;
        task.init(client->m_nLoginHandle,
            { { dir.filePath(QStringLiteral("local/%1.bin").arg(i)),
                QStringLiteral("bench/%1.bin").arg(i) } },
            0, &counter, nullptr);
        // Each file gets 30 s instead of the default 3, since many downloads compete here.
        task.timeout = 30;
        service.addTransTask(task);
    }
    // Processing events is what delivers the results to counter. After two minutes the loop gives
    // up, and done plus failed then stay below 200.
    while (counter.done + counter.failed < kDownloads && timer.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const qint64 elapsedMs = timer.elapsed();
    isSampling = false;
    // mostRunning is a plain int written by the sampler, so it may be read only after the join.
    sampler.join();
    std::printf(
        "%d downloads of 100 KB: %d done, %d failed in %lld ms; most running at once %d (goal <= 10)\n",
        kDownloads, counter.done, counter.failed, static_cast<long long>(elapsedMs), mostRunning);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Runs first, before the demo platform and client exist in this process, because their threads
    // would add to the measured processor time.
    measureIdle();
    measureDownloads();
    return 0;
}
