// The device configuration page with many devices: the time from the page's
// first show to the filled tree, the GUI thread's longest gap meanwhile, and
// how long pre-selecting the last device takes once the tree is loaded.
// Prints one line per figure with its goal; run by hand, never by the test
// script:
//   build-bench/benchmarks/bench_devconfig
#include "DevConfigWidget.h"
#include "FormDevTreeWidget.h"
#include "GapMeter.h"
#include "KptClient.h"
#include "PlatformHarness.h"
#include "RegisterDevConfig.h"

#include <OstrelMessages.h>

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <memory>

namespace {

struct PageFigures {
    qint64 showToTreeMs = 0;
    qint64 longestGapMs = 0;
    qint64 locateUs = 0;
    int nodes = 0;
};

PageFigures measurePage(PlatformHarness &platform, int addedDevices)
{
    platform.control(
        { "add-devices", "--count", QString::number(addedDevices), "--channels", "4", "--user", "admin" });
    platform.login("nobody", "x"); // empties the caches
    platform.login();
    PageFigures figures;
    auto page = std::make_unique<DevConfigWidget>();
    page->resize(1200, 700);
    GapMeter gaps;
    QElapsedTimer timer;
    timer.start();
    page->show();
    PlatformHarness::waitFor([&] { return page->treeWidget()->isLoaded(); }, 600000);
    figures.showToTreeMs = timer.elapsed();
    figures.longestGapMs = gaps.longestMs();
    const std::vector<OstrelDevice *> &devices = KptClient::getInstance()->curUserDeviceRecords();
    const QString lastUid = QString::fromStdString(devices.back()->get_device_uid());
    timer.restart();
    page->processSpecialParam({ { QStringLiteral("deviceUid"), lastUid } });
    figures.locateUs = timer.nsecsElapsed() / 1000;
    figures.nodes = int(devices.size());
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    registerOstrelMetaTypes();
    registerDevConfigPages();
    PlatformHarness platform;
    if (!platform.isRunning())
        return 1;
    const PageFigures small = measurePage(platform, 1000);
    const PageFigures large = measurePage(platform, 9000);
    std::printf("first show to filled tree: %d devices %lld ms, %d devices %lld ms: %.1fx (goal <= 12x); "
                "longest GUI gap %lld ms / %lld ms\n",
        small.nodes, static_cast<long long>(small.showToTreeMs), large.nodes,
        static_cast<long long>(large.showToTreeMs), double(large.showToTreeMs) / double(small.showToTreeMs),
        static_cast<long long>(small.longestGapMs), static_cast<long long>(large.longestGapMs));
    std::printf("locateDevice of the last of %d devices: %.1f ms (goal <= 100)\n", large.nodes,
        large.locateUs / 1000.0);
    return 0;
}
