// bench_aipreview_load: the AI preview page under a stream of comparisons,
// against the in-process demo platform, with the headless player.
//
//   bench_aipreview_load rate     4 windows play while 50 comparisons a
//                                 second arrive for 60 s: the longest gap
//                                 between event-loop turns and how many
//                                 exceed 100 ms, list rows and carousel
//                                 slides, and how long after the last push
//                                 every download task has freed its card
//   bench_aipreview_load memory   the resident memory after 1,000 and after
//                                 10,000 comparisons (200 a second), and
//                                 the heap in use (allocated and not freed,
//                                 over every malloc arena) at both points
#include "AIPreview.h"
#include "AppConfigHelper.h"
#include "CompareWidget.h"
#include "CorvaneResources.h"
#include "FormVideoPlayer.h"
#include "GapMeter.h"
#include "KptClient.h"
#include "PlatformHarness.h"
#include "RegisterVideoWindowKinds.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QListWidget>
#include <QTextStream>
#include <QTimer>

#include <algorithm>

#include <malloc.h>

namespace {

// Runs the event loop (sleeping while idle) for a while.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Bytes the program holds through malloc (not the freed memory the arenas
// keep for reuse).
long heapInUseKb()
{
    const struct mallinfo2 info = mallinfo2();
    return long((info.uordblks + info.hblkhd) / 1024);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("PEMQPLAYER_HEADLESS", "1");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    initCorvaneResources();
    QTextStream out(stdout);
    const QString mode = argc > 1 ? QString::fromLatin1(argv[1]) : QStringLiteral("rate");
    registerVideoWindowKinds();
    AIPreviewFullScreenParam param;
    // "rate list": the same in list mode, where no carousel card is painted.
    param.displayMode = argc > 2 && QByteArray(argv[2]) == "list" ? 1 : 0;
    AppConfigHelper::getInstance()->setAIPreviewFullScreenParam(param);
    PlatformHarness platform;
    if (!platform.isRunning() || !platform.login()) {
        out << "no platform" << Qt::endl;
        return 1;
    }
    class AIPreview page;
    page.resize(1600, 900);
    page.show();
    PlatformHarness::waitFor([&] { return page.carousel() != nullptr; });
    QVector<QPair<int, int>> pairs;
    for (const char *uid : { "DEV00013_001", "DEV00014_001", "DEV00015_001", "DEV00001_001" }) {
        if (const OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(uid))
            pairs.append({ channel->get_id(), pairs.size() + 1 });
    }
    page.videoPlayer()->setLayoutAndPlay(1, pairs);
    runFor(3000);

    if (mode == QLatin1String("rate")) {
        {
            // The machine's own gaps: the same page with nothing arriving.
            GapMeter idle;
            runFor(10000);
            out << "10 s without comparisons: longest event-loop gap " << idle.longestMs() << " ms, "
                << idle.longGaps() << " gaps above 100 ms" << Qt::endl;
        }
        GapMeter gaps;
        QElapsedTimer wall;
        wall.start();
        platform.control({ "compare", "--channel", "DEV00013_001", "--rate", "50", "--count", "3000", "--random",
            "1", "--user", "admin" });
        // 3000 at 50 a second: 60 s.
        runFor(60500);
        const qint64 pushedMs = wall.elapsed();
        const int rows = page.compareWidget()->listWidget()->count();
        const int slides = page.carousel() ? page.carousel()->slideCount() : -1;
        QElapsedTimer drain;
        drain.start();
        PlatformHarness::waitFor([&] { return page.pendingDownloads() == 0; }, 30000);
        out << "60 s at 50 comparisons a second (" << pushedMs << " ms): longest event-loop gap "
            << gaps.longestMs() << " ms, " << gaps.longGaps() << " gaps above 100 ms; " << rows << " rows, "
            << slides << " slides; every card freed " << drain.elapsed() << " ms after the last push ("
            << page.pendingDownloads() << " left)" << Qt::endl;
    } else {
        platform.control({ "compare", "--channel", "DEV00013_001", "--rate", "200", "--count", "10000", "--random",
            "2", "--user", "admin" });
        runFor(5200);
        PlatformHarness::waitFor([&] { return page.pendingDownloads() == 0; }, 10000);
        const long after1000 = residentKb();
        const long heap1000 = heapInUseKb();
        runFor(45000);
        PlatformHarness::waitFor([&] { return page.pendingDownloads() == 0; }, 30000);
        const long after10000 = residentKb();
        const long heap10000 = heapInUseKb();
        out << "resident memory after 1,000 comparisons " << after1000 / 1024 << " MB, after 10,000 "
            << after10000 / 1024 << " MB: " << (after10000 - after1000) / 1024 << " MB more; heap in use "
            << heap1000 / 1024 << " MB and " << heap10000 / 1024 << " MB: " << (heap10000 - heap1000) / 1024
            << " MB more" << Qt::endl;
    }
    return 0;
}
