// Device management with many devices, against the in-process demo platform
// (generated devices of four channels, `ctl add-devices`):
//
//   page       a page of 100 on the device page at 1,000 and at 10,000
//              devices (goal: at most 1.5 times)
//   export     the device export from the cache, 1,000 and 10,000 devices
//              (goal: at most 12 times)
//   status     the status dialog's export of every device (pages of 20
//              asked at once), 1,000 and 10,000 devices: time, every page
//              answered and the file written, the GUI thread's longest gap
//              (goals: 12 times, 100 ms)
//   discovery  a discovery tick that brings 100 new records while 1,000
//              rows are shown (goal: at most 50 ms)
//
// Without an argument every figure is taken, discovery last. Run by hand, never by the test
// script:  build-bench/benchmarks/bench_devices [page|export|status|discovery]
#include "DevDiscoveryDialog.h"
#include "DevManageWidget.h"
#include "DevStatusDlg.h"
#include "DevicesHarness.h"
#include "ExcelHelper.h"
#include "GapMeter.h"
#include "KptClient.h"
#include "Median.h"
#include "QSystem.h"
#include "ZqPageToolView.h"
#include "ZqTableView.h"

#include <OstrelMessages.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace DevicesHarness;

namespace {

constexpr int kRuns = 5;

// Adds devices until the administrator holds about total generated ones,
// then logs in again so that every cache holds them.
void growTo(PlatformHarness &platform, int &generated, int total)
{
    platform.control({ "add-devices", "--count", QString::number(total - generated), "--channels", "4", "--user",
        "admin" });
    generated = total;
    platform.login("nobody", "x"); // empties the caches
    platform.login();
}

// The median time of loading pages 1 to kRuns of 100 devices, in ms.
double pageMs()
{
    DevManageWidget page;
    page.resize(1400, 800);
    page.show();
    QCoreApplication::processEvents();
    page.slotGoToPage(1, 100); // warm-up
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        page.slotGoToPage(run + 1, 100);
        times.push_back(timer.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents();
    }
    return median(times);
}

double exportMs(const QString &folder)
{
    DevManageWidget page;
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        const QString path = QStringLiteral("%1/export%2.xlsx").arg(folder).arg(run);
        QElapsedTimer timer;
        timer.start();
        page.slotStartExportDevices(path);
        times.push_back(timer.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents();
    }
    return median(times);
}

struct StatusFigures {
    double ms = 0;
    qint64 longestGapMs = 0;
    int rows = 0;
    bool isComplete = false;
};

StatusFigures statusExport(const QString &folder, int run)
{
    StatusFigures figures;
    DevStatusDlg dialog;
    dialog.show();
    dialog.slotGoToPage(1, 20);
    PlatformHarness::waitFor([&] { return dialog.exportButton()->isEnabled(); }, 60000);
    const int total = dialog.pageTool()->getTotalCount();
    const QString path = QStringLiteral("%1/status%2.xlsx").arg(folder).arg(run);
    answerFileDialogs({ path });
    forgetToasts();
    GapMeter gaps;
    QElapsedTimer timer;
    timer.start();
    dialog.on_pushButtonExport_clicked();
    PlatformHarness::waitFor([] { return !toastText().isEmpty(); }, 600000);
    figures.ms = timer.nsecsElapsed() / 1e6;
    figures.longestGapMs = gaps.longestMs();
    QVariantList header;
    figures.rows = ExcelHelper::getInstance()->getExcelList(path, header).size();
    figures.isComplete = toastText() == QLatin1String("TK_ExportSuccess") && figures.rows >= total;
    return figures;
}

StatusFigures statusMedian(const QString &folder)
{
    std::vector<StatusFigures> runs;
    for (int run = 0; run < 3; ++run)
        runs.push_back(statusExport(folder, run));
    std::sort(runs.begin(), runs.end(), [](const StatusFigures &a, const StatusFigures &b) { return a.ms < b.ms; });
    StatusFigures result = runs[runs.size() / 2];
    for (const StatusFigures &f : runs) {
        result.longestGapMs = std::max(result.longestGapMs, f.longestGapMs);
        result.isComplete = result.isComplete && f.isComplete;
    }
    return result;
}

// 1,100 simulated LAN devices, sent in batches of 1,000 and 100.
void discovery()
{
    QTemporaryDir dir;
    const QString seed = writeSeed(dir.path(), [](QJsonObject &fixture) {
        for (int i = 0; i < 1100; ++i) {
            appendTo(fixture, QStringLiteral("lan"),
                QJsonObject { { "ip", QStringLiteral("10.60.%1.%2").arg(i / 250).arg(i % 250 + 1) },
                    { "port", 8000 }, { "mac", QStringLiteral("02:00:00:00:%1:%2").arg(i / 256, 2, 16, QChar('0')).arg(i % 256, 2, 16, QChar('0')) },
                    { "typeId", 1 + i % 2 }, { "protocol", 2 }, { "channels", 4 },
                    { "name", QStringLiteral("Found %1").arg(i) }, { "uid", QStringLiteral("FOUND%1").arg(i) },
                    { "model", "CV-100" }, { "reachable", true }, { "onPlatform", false },
                    { "deviceUser", "admin" }, { "devicePassword", "lan123" } });
        }
    });
    PlatformHarness platform(seed);
    platform.control({ "search", "--batch", "1000", "--interval", "300" });
    platform.login();
    std::vector<double> times;
    int shownBefore = 0;
    int shownAfter = 0;
    for (int run = 0; run < kRuns; ++run) {
        DevDiscoveryDialog dialog;
        std::vector<OstrelDevice> failed;
        dialog.setTickIntervalForTest(1000000);
        dialog.showDiscovery(&failed);
        dialog.findChild<QLineEdit *>(QStringLiteral("lineEditPassword"))->setText(QStringLiteral("lan123"));
        dialog.findChild<QLineEdit *>(QStringLiteral("lineEditIpStart"))->setText(QStringLiteral("10.60.0.1"));
        dialog.findChild<QLineEdit *>(QStringLiteral("lineEditIpEnd"))->setText(QStringLiteral("10.60.9.255"));
        dialog.on_pushButtonDiscovery_clicked();
        // The first batch after 300 ms, the second 300 ms later.
        QElapsedTimer wait;
        wait.start();
        PlatformHarness::waitFor([&] { return wait.elapsed() > 450; }, 5000);
        dialog.slotCheckDeviceDiscoveryedTimer();
        shownBefore = dialog.table()->rowCount();
        wait.restart();
        PlatformHarness::waitFor([&] { return wait.elapsed() > 300; }, 5000);
        QElapsedTimer timer;
        timer.start();
        dialog.slotCheckDeviceDiscoveryedTimer();
        times.push_back(timer.nsecsElapsed() / 1e6);
        shownAfter = dialog.table()->rowCount();
        dialog.on_pushButtonDiscovery_clicked();
        QCoreApplication::processEvents();
    }
    std::printf("discovery tick with %d rows shown, %d after: median %.1f ms, slowest %.1f ms (goal <= 50)\n",
        shownBefore, shownAfter, median(times), *std::max_element(times.begin(), times.end()));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    registerOstrelMetaTypes();
    // A platform that stops under a live session would otherwise restart
    // the program in a detached copy.
    QTemporaryDir restartRecord;
    qputenv(QSystem::kRestartRecordVariable, restartRecord.filePath(QStringLiteral("restart")).toLocal8Bit());
    const QString mode = argc > 1 ? QString::fromLatin1(argv[1]) : QString();
    const bool all = mode.isEmpty();
    if (mode == QLatin1String("discovery")) {
        discovery();
        return 0;
    }

    QTemporaryDir dir;
    PlatformHarness platform;
    if (!platform.isRunning() || !platform.login())
        return 1;
    int generated = 0;
    const int sizes[] = { 1000, 10000 };
    double pages[2] = {};
    double exports[2] = {};
    StatusFigures status[2];
    int held[2] = {};
    for (int i = 0; i < 2; ++i) {
        growTo(platform, generated, sizes[i]);
        held[i] = int(KptClient::getInstance()->getCurUserDevices().size());
        if (all || mode == QLatin1String("page"))
            pages[i] = pageMs();
        if (all || mode == QLatin1String("export"))
            exports[i] = exportMs(dir.path());
        if (all || mode == QLatin1String("status"))
            status[i] = statusMedian(dir.path());
    }
    if (all || mode == QLatin1String("page"))
        std::printf("page of 100: %d devices %.2f ms, %d devices %.2f ms: %.2fx (goal <= 1.5x)\n", held[0], pages[0],
            held[1], pages[1], pages[1] / pages[0]);
    if (all || mode == QLatin1String("export"))
        std::printf("device export: %d devices %.1f ms, %d devices %.1f ms: %.1fx (goal <= 12x)\n", held[0],
            exports[0], held[1], exports[1], exports[1] / exports[0]);
    if (all || mode == QLatin1String("status"))
        std::printf("status export: %d devices %.0f ms (%d rows, %s), %d devices %.0f ms (%d rows, %s): %.1fx "
                    "(goal <= 12x); longest GUI gap %lld ms / %lld ms (goal <= 100)\n",
            held[0], status[0].ms, status[0].rows, status[0].isComplete ? "complete" : "INCOMPLETE", held[1],
            status[1].ms, status[1].rows, status[1].isComplete ? "complete" : "INCOMPLETE",
            status[1].ms / status[0].ms, static_cast<long long>(status[0].longestGapMs),
            static_cast<long long>(status[1].longestGapMs));
    std::fflush(stdout);
    if (all)
        discovery();
    return 0;
}
