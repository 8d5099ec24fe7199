// bench_liveviewpage: the live-preview page with the real players on an X
// display, against the in-process demo platform with 64 more cameras.
//
//   bench_liveviewpage doubleclick   100 double clicks of a channel (the
//                                    tree's signal) until window 1 plays:
//                                    median and 95th percentile
//   bench_liveviewpage grid          the idle 64 grid, then 16 and 64
//                                    windows playing stream 2
//                                    for 20 s each: process CPU per stream,
//                                    windows in error (-13 and others) and
//                                    the longest gap between event-loop turns
//                                    and how many exceed 100 ms

#include "AppConfigHelper.h"
#include "DeviceWidget.h"
#include "FormPlayer.h"
#include "FormVideoPlayer.h"
#include "FunctionPageRegistry.h"
#include "GapMeter.h"
#include "KptClient.h"
#include "LiveViewPages.h"
#include "LiveViewWidget.h"
#include "Median.h"
#include "PlatformHarness.h"
#include "RegisterLayoutPages.h"
#include "RegisterVideoWindowKinds.h"
#include "VideoSubWin.h"
#include "VideoSubWinFactory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTextStream>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <memory>

namespace {

// Adds user and system time of the whole process, so the work of threads beside the GUI thread
// counts too.
double processCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A plain event loop, as the program runs: a polling loop would keep the
// GUI thread busy, count its own CPU as the page's and hide the gaps.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Finds the generated cameras by uid: i = 17 gives GEN0000017_001. Numbers without a channel are
// passed over, and the search gives up after 200 numbers, so the list can be shorter than count.
QVector<int> cameraChannels(int count)
{
    QVector<int> ids;
    for (int i = 17; ids.size() < count && i < 17 + 200; ++i) {
        const std::string uid = QStringLiteral("GEN%1_001").arg(i, 7, 10, QLatin1Char('0')).toStdString();
        if (const OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(uid))
            ids.append(channel->get_id());
    }
    return ids;
}

} // namespace

int main(int argc, char *argv[])
{
    // Removed before the application starts, so that a value inherited from the shell has no
    // effect on the run.
    qunsetenv("PEMQPLAYER_HEADLESS");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const QString mode = argc > 1 ? QString::fromLatin1(argv[1]) : QStringLiteral("doubleclick");
    // The registrations come before createPage(1), which looks the page up in the registry.
    registerVideoWindowKinds();
    registerLayoutPages();
    registerLiveViewPages();
    AppConfigLogin login = AppConfigHelper::getInstance()->getLoginConfig();
    // Stored before the page is created: grid mode plays stream 2, the double-click mode keeps 0.
    login.DefaultStream = mode == QLatin1String("grid") ? 2 : 0;
    AppConfigHelper::getInstance()->setLoginConfig(login);
    PlatformHarness platform;
    // The chain stops at the first failure, and the cameras are added before the login.
    if (!platform.isRunning() || !platform.control({ "add-devices", "--count", "64", "--channels", "1" })
        || !platform.login()) {
        out << "no platform" << Qt::endl;
        return 1;
    }
    // The cast is unchecked: it relies on page 1 being registered as a LiveViewWidget.
    std::unique_ptr<LiveViewWidget> page(static_cast<LiveViewWidget *>(FunctionPageRegistry::createPage(1)));
    page->setPreviewConfigParam(PreviewConfigParam());
    page->resize(1600, 900);
    page->show();
    PlatformHarness::waitFor([&] { return page->isInitialised(); });
    FormPlayer *grid = page->videoFrame()->player();
    VideoSubWinFactory *factory = grid->factory();
    const QVector<int> channels = cameraChannels(64);
    out << "cameras: " << channels.size() << Qt::endl;

    if (mode == QLatin1String("doubleclick")) {
        QVector<qint64> times;
        VideoSubWin *win = grid->getSubWin(1);
        for (int i = 0; i < 100; ++i) {
            // Each try begins with stopped windows. The 50 ms of event loop come before the clock
            // starts, so the handling of the stop stays out of the figure.
            factory->slot_stopAllPlayerVideo(LivePlayer, true, false);
            runFor(50);
            QElapsedTimer clock;
            clock.start();
            // The index wraps round: with 64 channels, try 64 plays the first one again.
            emit page->deviceTree()->doubleClickedPlay(channels.at(i % channels.size()));
            if (!PlatformHarness::waitFor(
                    [&] { return win->getPlayState() == MEDIAPLAY_STATUS_NORMAL; }, 10000)) {
                // A try that does not play within 10 s is printed with its last status and left
                // out of the statistics.
                out << "try " << i << ": status " << win->getPlayState() << Qt::endl;
                continue;
            }
            times.append(clock.elapsed());
        }
        // The median and max_element need at least one value, so a run without a single success
        // ends with exit code 1.
        if (times.isEmpty())
            return 1;
        out << "double click to status 3, " << times.size() << " tries: median " << median(times)
            << " ms, 95th percentile " << percentile(times, 95) << " ms, max "
            << *std::max_element(times.begin(), times.end()) << " ms" << Qt::endl;
    } else {
        GapMeter gaps(100, false);
        for (const int count : { 0, 16, 64 }) {
            factory->slot_stopAllPlayerVideo(LivePlayer, true, false);
            // Layout 6 serves the pass with 16 windows, layout 8 both the idle pass and the one
            // with 64.
            grid->slot_setLayout(count == 16 ? 6 : 8);
            // 0: the 64 grid with nothing playing, the machine's own gaps.
            runFor(2000);
            // For count 0 mid() gives an empty list, so the idle pass takes the same steps without
            // starting a stream.
            factory->slot_startPlay(channels.mid(0, count), false);
            // Until every window plays or failed, then a settled start.
            PlatformHarness::waitFor(
                [&] {
                    for (int id = 1; id <= count; ++id) {
                        // Only connecting and stopped windows hold up the wait; a failed one
                        // counts as settled. With count 0 the loop body never runs and the wait
                        // ends at once.
                        const int status = grid->getSubWin(id)->getPlayState();
                        if (status == MEDIAPLAY_STATUS_CONNECTING || status == MEDIAPLAY_STATUS_STOP)
                            return false;
                    }
                    return true;
                },
                60000);
            // Three more seconds keep the start of the streams out of the CPU and gap figures.
            runFor(3000);
            gaps.start();
            const double cpuBefore = processCpuSeconds();
            QElapsedTimer wall;
            wall.start();
            runFor(20000);
            const double cpu = processCpuSeconds() - cpuBefore;
            const qint64 longestGap = gaps.stop();
            int playing = 0;
            int failed = 0;
            int minus13 = 0;
            // A window can be neither playing nor in error, so the two counts need not add up to
            // count. The -13 windows are recognised by their error text.
            for (int id = 1; id <= count; ++id) {
                VideoSubWin *win = grid->getSubWin(id);
                playing += win->getPlayState() == MEDIAPLAY_STATUS_NORMAL ? 1 : 0;
                failed += win->isErrorShown() ? 1 : 0;
                minus13 += win->getErrorText().contains(QLatin1String("-13")) ? 1 : 0;
            }
            // CPU time over wall time, as a share of one core: 8 CPU seconds in 20 s give 40.0 %,
            // and with 16 windows playing 2.50 % each. qMax keeps the idle pass from dividing by
            // zero.
            out << count << " windows, stream 2: " << playing << " playing, " << failed << " in error ("
                << minus13 << " with -13); CPU "
                << QString::number(cpu / (wall.elapsed() / 1000.0) * 100.0, 'f', 1) << " % of a core, "
                << QString::number(cpu / (wall.elapsed() / 1000.0) * 100.0 / qMax(1, playing), 'f', 2)
                << " % per playing stream; longest event-loop gap " << longestGap << " ms, "
                << gaps.longGaps() << " gaps above 100 ms" << Qt::endl;
        }
    }
    // The page gets its closing call and one round of events while it still exists. Being declared
    // after the platform, it is also destroyed before it.
    page->doBeforeWidgetClose();
    QCoreApplication::processEvents();
    return 0;
}
