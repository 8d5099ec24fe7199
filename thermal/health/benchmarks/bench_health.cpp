// The health pages with large answers, on the in-process demo platform:
//   - one reading a minute for seven days (10,080) of one person: from the
//     request to the drawn seven-day chart, and a switch to an hour view
//     (medians; no event-loop gap above 100 ms);
//   - a search page of 100 rows against one of 20 (goal: within 3x);
//   - an export of 5,000 records in pages of 100: total time and peak memory.
//   build-bench/benchmarks/bench_health
#include "HealthChartViewWidget.h"
#include "HealthClock.h"
#include "HealthDialogs.h"
#include "HealthSearchWidget.h"
#include "KPTClientAIManager.h"
#include "Median.h"
#include "PlatformHarness.h"
#include "ZqPageToolView.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kPerson = 3;
constexpr int kRuns = 7;

// Milliseconds of one call, with the events it left processed.
template <typename Run> double timed(Run run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    QCoreApplication::processEvents();
    return timer.nsecsElapsed() / 1e6;
}

long peakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    HealthClock::setProvider([] { return QDateTime::currentDateTime(); });
    PlatformHarness platform;
    if (!platform.login())
        return 1;
    KPTClientAIManager::getInstance()->initPersonGroup();

    // One reading a minute over the last seven days.
    platform.control({ "stats-event", "--source", "temperature", "--person", QString::number(kPerson), "--celsius",
        "36.8", "--count", "10080", "--spread-hours", "168" });
    HealthChartViewWidget chart;
    chart.resize(1400, 320);
    chart.show();
    std::vector<double> days;
    std::vector<double> hours;
    for (int i = 0; i < kRuns; ++i) {
        days.push_back(timed([&] {
            chart.showPersonTemperature(kPerson);
            chart.repaint();
        }));
        hours.push_back(timed([&] {
            chart.slotPointClicked(QPointF(3, 36.8));
            chart.repaint();
        }));
        chart.slotPointClicked(QPointF(3, 36.8));
    }
    std::printf("chart, 10,080 readings: seven days %.1f ms (max %.1f), hour view %.1f ms (max %.1f)\n",
        median(days), *std::max_element(days.begin(), days.end()), median(hours),
        *std::max_element(hours.begin(), hours.end()));

    // 5,000 more persons in one library.
    platform.control({ "add-persons", "--group", "3", "--count", "5000" });
    HealthSearchWidget search;
    std::vector<double> small;
    std::vector<double> large;
    for (int i = 0; i < kRuns; ++i) {
        small.push_back(timed([&] { search.slotGoToPage(2, 20); }));
        large.push_back(timed([&] { search.slotGoToPage(2, 100); }));
    }
    std::printf("search page: 20 rows %.1f ms, 100 rows %.1f ms (ratio %.2f)\n", median(small), median(large),
        median(large) / std::max(0.001, median(small)));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("all.xlsx"));
    HealthDialogs::setSaveChooser([file](QWidget *, const QString &, const QString &, const QString &) { return file; });
    search.pageTool()->findChild<QComboBox *>(QStringLiteral("comboBoxPageSize"))->setCurrentIndex(2);
    const long before = peakKilobytes();
    const double exportMs = timed([&] { search.on_pushButtonExport_clicked(); });
    std::printf("export of %d records in pages of 100: %.0f ms, peak memory %ld kB (before %ld kB), %lld bytes\n",
        search.pageTool()->getTotalCount(), exportMs, peakKilobytes(), before,
        static_cast<long long>(QFile(file).size()));
    return 0;
}
