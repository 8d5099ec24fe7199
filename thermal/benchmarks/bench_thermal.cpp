// Speed of the thermal pages against the in-process demo platform. Prints
// one line per figure with its goal; run by hand, never by the test script:
//   build-bench/benchmarks/bench_thermal
#include "AppConfigHelper.h"
#include "GapMeter.h"
#include "KPTClientAIManager.h"
#include "OverTemperatureAlarm.h"
#include "PlatformHarness.h"
#include "ZqPageToolView.h"
#include "ZqTableView.h"
#include "ZqThermalTableView.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const char kChannel[] = "DEV00013_001";

// Takes a copy, so sorting leaves the caller's order alone. The index is size x percent / 100: the
// median of 5 values is index 2, the 95th percentile of 60 is index 57. At 100 percent it would
// equal the size, hence the cap.
qint64 percentile(std::vector<qint64> values, int percent)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, values.size() * size_t(percent) / 100)];
}

// Runs the event loop while waiting, so downloads and painting go on. The condition is asked again
// at the end, which means it may run once more after it was met and must have no side effects.
bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

struct PageFigure {
    qint64 medianMs = 0;
    qint64 longestGapMs = 0;
};

// One page of that size, from the query to its last row with both pictures
// downloaded: median ms of a few runs, and the longest event-loop gap while
// the rows arrived.
PageFigure overTemperaturePage(const QString &range, int pageSize)
{
    std::vector<qint64> costs;
    PageFigure figure;
    for (int run = 0; run < 5; ++run) {
        OverTemperatureAlarm page;
        page.resize(1200, 700);
        page.show();
        // The page size has to be set before the search starts, because the wait below expects
        // that many rows.
        page.pageTool()->setPageInfo(1, 1, pageSize, 0);
        // Lets the window's first events pass before the clock starts, so opening it isn't part of
        // the figure.
        QApplication::processEvents();
        GapMeter gaps;
        QElapsedTimer clock;
        clock.start();
        page.startSearch(range, -99999, 1, QString(), 1);
        // Both parts are needed: the rows alone would stop the clock while pictures are still
        // downloading.
        const bool isDone = waitFor(
            [&] { return page.table()->rowCount() >= pageSize && page.runningTaskCount() == 0; }, 120000);
        // A run that timed out is counted as well, at about 120000 ms. The median of five absorbs
        // up to two of these.
        costs.push_back(clock.elapsed());
        figure.longestGapMs = std::max(figure.longestGapMs, gaps.longestMs());
        if (!isDone)
            std::printf("  page of %d: only %d rows arrived\n", pageSize, page.table()->rowCount());
    }
    figure.medianMs = percentile(costs, 50);
    return figure;
}

// Builds nine cells per row, in the order of the nine headers in main(): four here, four plain
// values, then the alarm check box.
QList<ZqThermalRow> thermalRows(int count)
{
    QList<ZqThermalRow> rows;
    for (int i = 0; i < count; ++i) {
        ZqThermalRow row;
        ZqTableThrmalData use;
        use.kind = ZqTableThrmalData::Check;
        use.text = QString::number(i + 1);
        use.isChecked = true;
        ZqTableThrmalData name;
        name.text = QStringLiteral("Area %1").arg(i + 1);
        ZqTableThrmalData shape;
        shape.kind = ZqTableThrmalData::Combo;
        // A combo cell's text is the key of the chosen option, not its caption: "4" selects
        // "Polygon".
        shape.text = QStringLiteral("4");
        shape.options = { { "1", "Point" }, { "2", "Line" }, { "4", "Polygon" } };
        ZqTableThrmalData alarmType;
        alarmType.kind = ZqTableThrmalData::Combo;
        alarmType.text = QStringLiteral("1");
        alarmType.options = { { "0", "Difference" }, { "1", "Threshold" } };
        row << use << name << shape << alarmType;
        for (const char *value : { "45.00", "50.00", "0.95", "5.00" }) {
            ZqTableThrmalData cell;
            cell.text = QLatin1String(value);
            row << cell;
        }
        ZqTableThrmalData alarm;
        alarm.kind = ZqTableThrmalData::Check;
        row << alarm;
        rows << row;
    }
    return rows;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir pictures;
    AppConfigFilePath paths = AppConfigHelper::getInstance()->getFilePathConfig();
    // The configuration is read, changed in this one path and written back, so the other paths
    // stay. It comes before the first page so that downloads land in the temporary directory,
    // which is deleted at exit.
    paths.PictureSavePath = pictures.path();
    AppConfigHelper::getInstance()->setFilePathConfig(paths);
    PlatformHarness platform;
    if (!platform.login()) {
        std::printf("login failed\n");
        return 1;
    }
    // The result is dropped: the call is there so that the manager exists before the first alarm
    // is raised.
    KPTClientAIManager::getInstance();

    // 100 alarms of their own second on, a fifth of them strangers.
    QThread::msleep(1100);
    // The text has whole seconds only. After the sleep of 1.1 s it names a later second than
    // anything raised during login, so the search leaves that out.
    const QString since = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    for (int i = 0; i < 100; ++i) {
        QStringList words { "overtemp", "--channel", kChannel, "--temperature", "38.26" };
        // Strangers are i = 4, 9, ... 99, which makes 20 of them and 80 known persons.
        words << (i % 5 == 4 ? QStringList { "--stranger" } : QStringList { "--person", "2" });
        if (!platform.platform().control(words)["ok"].toBool()) {
            std::printf("overtemp refused\n");
            return 1;
        }
    }
    const QString range = since + QStringLiteral("~2099-01-01 00:00:00");
    const PageFigure twenty = overTemperaturePage(range, 20);
    // Needs all 100 alarms raised above; with fewer, each run would wait out its 120 s.
    const PageFigure hundred = overTemperaturePage(range, 100);
    // The goal allows three times the time for five times the rows. Goals are printed, not
    // enforced: the exit code stays 0. A median of 0 ms prints 0.00x instead of dividing by zero.
    std::printf("over-temperature page of 20: %lld ms; of 100: %lld ms (%.2fx, goal 3x)\n",
        static_cast<long long>(twenty.medianMs), static_cast<long long>(hundred.medianMs),
        twenty.medianMs ? double(hundred.medianMs) / double(twenty.medianMs) : 0.0);
    std::printf("  longest event-loop gap while rows arrive: %lld ms (goal 100 ms)\n",
        static_cast<long long>(std::max(twenty.longestGapMs, hundred.longestGapMs)));

    ZqThermalTableView table;
    table.resize(600, 400);
    // The widths are shares of the table's width and add up to 1.00.
    table.setHeaders({ { "Use", 0.10 }, { "Id", 0.10 }, { "Type", 0.13 }, { "Alarm type", 0.15 },
                         { "Warning", 0.09 }, { "Alarm", 0.09 }, { "Emissivity", 0.13 }, { "Distance", 0.13 },
                         { "Alarm", 0.08 } },
        false, false);
    table.show();
    const QList<ZqThermalRow> rows = thermalRows(32);
    std::vector<qint64> costs;
    QElapsedTimer clock;
    for (int i = 0; i < 60; ++i) {
        clock.start();
        // The same rows are set again each time, and this loop runs no events, so painting left to
        // the event loop isn't in the figure.
        table.setTableData(rows);
        costs.push_back(clock.nsecsElapsed() / 1000);
    }
    std::printf("area table of 32 rows: median %lld us, 95th percentile %lld us\n",
        static_cast<long long>(percentile(costs, 50)), static_cast<long long>(percentile(costs, 95)));
    return 0;
}
