// Speed of the live view's device tree against the in-process demo
// platform: filling the tree at the first show and one search keystroke, at
// 1,000 and at 10,000 devices of four channels. Prints one line per figure
// with its goal; run by hand, never by the test script:
//   build-bench/benchmarks/bench_devicewidget
#include "DeviceWidget.h"
#include "PlatformHarness.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

struct TreeFigures {
    int devices = 0;
    qint64 fillUs = std::numeric_limits<qint64>::max();
    qint64 keystrokeUs = 0; // the slowest of the typed keys
    qint64 clearUs = 0;
};

// The fastest of three fills; then "Generated 1" typed key by key after
// "Generated " and the text cleared, each timed on one tree.
TreeFigures measure(PlatformHarness &platform, int addedDevices, int devices)
{
    platform.control({ "add-devices", "--count", QString::number(addedDevices), "--channels", "4" });
    platform.login("nobody", "x"); // empties the caches
    platform.login();
    TreeFigures figures;
    figures.devices = devices;
    QElapsedTimer timer;
    for (int round = 0; round < 3; ++round) {
        DeviceWidget tree;
        timer.start();
        tree.doAfterWidgetShow();
        figures.fillUs = std::min(figures.fillUs, timer.nsecsElapsed() / 1000);
    }
    DeviceWidget tree;
    tree.resize(400, 800);
    tree.show();
    tree.doAfterWidgetShow();
    tree.showSearch(true);
    tree.slotSearchTextChanged(QStringLiteral("Generated "));
    for (const char *text : { "Generated 1", "Generated 12", "Generated 123" }) {
        timer.start();
        tree.slotSearchTextChanged(QString::fromLatin1(text));
        QCoreApplication::processEvents();
        figures.keystrokeUs = std::max(figures.keystrokeUs, timer.nsecsElapsed() / 1000);
    }
    timer.start();
    tree.slotSearchTextChanged(QString());
    QCoreApplication::processEvents();
    figures.clearUs = timer.nsecsElapsed() / 1000;
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    PlatformHarness platform;
    const TreeFigures small = measure(platform, 1000, 1000);
    const TreeFigures large = measure(platform, 9000, 10000);
    for (const TreeFigures *f : { &small, &large }) {
        std::printf("device tree, %d generated devices of 4 channels: fill %.1f ms; slowest search keystroke "
                    "%.1f ms (goal <= 100); clearing the search %.1f ms\n",
            f->devices, f->fillUs / 1000.0, f->keystrokeUs / 1000.0, f->clearUs / 1000.0);
    }
    std::printf("fill 10k/1k: %.1fx (goal <= 12)\n",
        double(large.fillUs) / double(std::max<qint64>(1, small.fillUs)));
    return 0;
}
