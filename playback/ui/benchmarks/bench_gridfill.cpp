// Grid playback filling twelve two-hour cells that lie in one recorded
// segment: from startGridPlayback until every cell shows its picture, with
// the real player manager (headless) against the in-process demo platform.
// Goal: the median fill costs at most 14x the median locate-to-first-picture
// latency of bench_kptstreams (run that one on the same machine beside it).
//   build-bench/benchmarks/bench_gridfill [fills]
#include "FormGridUnit.h"
#include "FormGridWidget.h"
#include "GridPixmapLabel.h"
#include "Median.h"
#include "PlatformHarness.h"
#include "RegisterPlaybackPages.h"
#include "TimeConvert.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
const char kUid[] = "DEV00002_005";

bool filled(const FormGridWidget &grid)
{
    for (FormGridUnit *unit : grid.units()) {
        if (unit->needPixmap() || unit->window()->noVideoPage() != QLatin1String("playing"))
            return false;
    }
    return true;
}

// Milliseconds of one fill; negative when a cell failed or the fill took
// more than a minute.
double fillMs(quint32 start)
{
    FormGridWidget grid;
    grid.resize(1200, 700);
    grid.show();
    if (!QTest::qWaitForWindowExposed(&grid))
        return -1;
    if (!PlatformHarness::waitFor([&] { return grid.units().last()->window()->titleWidget() != nullptr; }))
        return -1;
    grid.slot_updateGridType(0);
    QElapsedTimer timer;
    timer.start();
    grid.startGridPlayback(start, kUid);
    const bool done = PlatformHarness::waitFor([&] { return filled(grid); }, 60000);
    const double ms = timer.nsecsElapsed() / 1e6;
    bool failed = !done;
    for (FormGridUnit *unit : grid.units())
        failed = failed || unit->window()->isErrorShown();
    grid.doBeforeWidgetClose();
    QTest::qWait(500);
    return failed ? -ms : ms;
}
} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("PEMQPLAYER_HEADLESS", "1");
    QApplication app(argc, argv);
    const int fills = argc > 1 ? qMax(1, atoi(argv[1])) : 5;
    registerPlaybackPages();
    PlatformHarness platform;
    if (!platform.login())
        return 2;
    platform.control({ "records", "--channel", kUid, "--clear" });
    platform.control({ "records", "--channel", kUid, "--add", "2026-05-03 00:00:00", "2026-05-05 00:00:00" });

    std::vector<double> ms;
    for (int i = 0; i < fills; ++i) {
        unsigned long start = 0;
        TimeConvert::getInstance()->dateTimeToSeconds(start, QDateTime(QDate(2026, 5, 3), QTime(8 + i % 4, 35, 0)));
        const double one = fillMs(quint32(start));
        std::printf("fill %d: %.0f ms%s\n", i + 1, std::abs(one), one < 0 ? " (failed)" : "");
        if (one < 0)
            return 1;
        ms.push_back(one);
    }
    std::printf("twelve type-0 cells in one segment: median %.0f ms (fastest %.0f, slowest %.0f)\n",
        median(ms), percentile(ms, 0), percentile(ms, 100));
    std::printf("goal: at most 14x the median locate latency of bench_kptstreams\n");
    return 0;
}
