// Speed of the thermal function page's tabs and of the monitoring dialog
// against the in-process demo platform. Prints one line per figure with its
// goal; run by hand, never by the test script:
//   build-bench/benchmarks/bench_thermalpages
#include "AppConfigHelper.h"
#include "FormSnapshotRetrieval.h"
#include "GapMeter.h"
#include "KPTClientDeviceParamManager.h"
#include "KptClient.h"
#include "PlatformHarness.h"
#include "TemperatureCurve.h"
#include "ThermalHistoryTemperatureWidget.h"
#include "ZqTreeView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

// Sorts its own copy and picks index size x percent / 100, kept below the size. The median of 7
// values is index 3, the 95th percentile of 120 is index 114. No values give 0.
qint64 percentile(std::vector<qint64> values, int percent)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, values.size() * size_t(percent) / 100)];
}

// Keeps the event loop running until the condition holds or the time is up, and returns a last
// fresh answer. The callers here ignore that answer, so a timeout shows up as a very long figure.
bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// Linux only: the second number in statm is the resident size in pages. 25600 pages of 4096 bytes
// give 100 MB. An unreadable file gives 0.
double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = statm.readAll().split(' ');
    return parts.size() > 1 ? parts.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// Twelve measuring areas in use on the channel, each a small rectangle.
bool twelveAreas(const char *channelUid)
{
    OstrelSetThermalAreaInfoRequestMessage request;
    request.setChannelUID(channelUid);
    OstrelThermalTemperatureParam group;
    group.measure_mode = 0;
    for (int i = 1; i <= 12; ++i) {
        ST_ThermalAreaEntry area;
        area.area_id = i;
        area.area_name = QStringLiteral("Area %1").arg(i).toStdString();
        area.alarm_enable = 1;
        area.alarm_type = 1;
        area.warning_value = 45;
        area.alarm_value = 50;
        area.emissivity = 0.95f;
        area.distance = 5;
        // The dialog draws a small chart for each area in use, so all twelve have to be marked to
        // get the 13 charts of the printed figure.
        area.in_use = 1;
        area.shape_type = 3;
        // Three corners of a 5 by 5 square, moved by one along both axes per area: area 1 has
        // (1,1), (6,1), (6,6) and area 2 has (2,2), (7,2), (7,7).
        for (const auto &point : { std::make_pair(i, i), std::make_pair(i + 5, i), std::make_pair(i + 5, i + 5) }) {
            ST_ThermalPoint vertex;
            vertex.x = point.first;
            vertex.y = point.second;
            area.points.push_back(vertex);
        }
        group.areas.push_back(area);
    }
    request.setThermalTemperatureParamList({ group });
    OstrelSetThermalAreaInfoResponseMessage answer;
    return KPTClientDeviceParamManager::getInstance()->setThermalAreaInfo(request, answer);
}

// Cameras with another name are sent too, as unchecked, so an earlier choice doesn't stay in the
// search. Nodes that aren't cameras are left as they are. A name that matches nothing unchecks
// every camera.
void checkOnly(ZqTreeView *tree, const QString &name)
{
    QVector<Node> nodes;
    tree->getAllItemData(nodes);
    QVector<Node> changed;
    for (Node node : qAsConst(nodes)) {
        if (!KptClient::isIPCDevice(node.type))
            continue;
        // The loop works on copies of the nodes; the tree itself changes only through
        // updateItemCheckState() below.
        node.checked = node.name == name;
        changed.append(node);
    }
    tree->updateItemCheckState(changed);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir pictures;
    AppConfigFilePath paths = AppConfigHelper::getInstance()->getFilePathConfig();
    paths.PictureSavePath = pictures.path();
    // Set before any page is made, so that the pictures of the retrieval page go to the temporary
    // directory.
    AppConfigHelper::getInstance()->setFilePathConfig(paths);
    PlatformHarness platform;
    if (!platform.login()) {
        std::printf("login failed\n");
        return 1;
    }

    // Monitoring: 12 areas in use, polled 120 times at "1s".
    if (!twelveAreas("DEV00018_001")) {
        std::printf("the twelve areas were refused\n");
        return 1;
    }
    {
        TemperatureCurve dialog;
        const OstrelChannel *channel = KptClient::getInstance()->getChannelByUid("DEV00018_001");
        dialog.setChannelUid(channel ? channel->get_id() : 0);
        dialog.show();
        // Called directly, so the areas are loaded without waiting for the delay after a show.
        dialog.doAfterWidgetShow();
        // From here on the loop makes the polls itself; the timer's own would land inside a
        // measured one.
        dialog.pollTimer()->stop();
        std::vector<qint64> costs;
        GapMeter gaps;
        // 120 polls are twice the 60 samples a chart keeps, so the second half measures full
        // charts that drop a point each time.
        for (int i = 0; i < 120; ++i) {
            QElapsedTimer clock;
            clock.start();
            dialog.getChartData();
            // Inside the measured time on purpose, so that the repainting a poll causes is part of
            // its cost.
            QApplication::processEvents();
            costs.push_back(clock.nsecsElapsed() / 1000);
        }
        std::printf("monitoring poll with 12 areas (request, table, 13 charts): median %lld us, 95th percentile "
                    "%lld us\n",
            static_cast<long long>(percentile(costs, 50)), static_cast<long long>(percentile(costs, 95)));
        std::printf("  longest event-loop gap over 120 polls: %lld ms (goal: none above 100 ms)\n",
            static_cast<long long>(gaps.longestMs()));
    }

    // Retrieval: find to the 50th card, and memory over 20 pages.
    {
        FormSnapshotRetrieval page;
        page.resize(1600, 900);
        page.show();
        page.doAfterWidgetShow();
        // The search takes its cameras from the tree, so the choice has to be made before the
        // first find.
        checkOnly(page.treeView(), QStringLiteral("Thermal camera 17"));
        std::vector<qint64> costs;
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer clock;
            clock.start();
            page.slot_pushButtonFind_clicked();
            waitFor([&] { return !page.isSearching(); }, 120000);
            costs.push_back(clock.elapsed());
            // A short page is reported but still counted, so read the median together with these
            // lines.
            if (page.cards().size() != 50)
                std::printf("  run %d: %d cards\n", run, int(page.cards().size()));
        }
        std::printf("retrieval page of 50, find to the 50th card: median %lld ms\n",
            static_cast<long long>(percentile(costs, 50)));
        double afterTwo = 0;
        for (int i = 1; i <= 20; ++i) {
            // Alternates between two pages, 2, 1, 2, 1 and so on, so each step really loads
            // another page.
            page.slot_GoToPage(1 + i % 2, 50);
            // Waits for the tasks as well as the cards, so memory is read when no download is
            // under way.
            waitFor([&] { return page.pendingTaskCount() == 0 && page.cards().size() >= 50; }, 120000);
            // The base is taken once both pages have been shown. What is added over the next 18
            // loads is memory that earlier pages didn't give back.
            if (i == 2)
                afterTwo = residentMb();
        }
        const double afterTwenty = residentMb();
        std::printf("  resident memory after 2 pages %.1f MB, after 20 pages %.1f MB (goal: within 30 MB)\n",
            afterTwo, afterTwenty);
    }

    // History: a page of 100 rows against one of 20.
    {
        ThermalHistoryTemperatureWidget page;
        page.resize(1400, 800);
        page.show();
        page.doAfterWidgetShow();
        page.minEdit()->setText(QStringLiteral("-50"));
        page.maxEdit()->setText(QStringLiteral("200"));
        qint64 medians[2] = { 0, 0 };
        const int sizes[2] = { 20, 100 };
        for (int s = 0; s < 2; ++s) {
            std::vector<qint64> costs;
            for (int run = 0; run < 7; ++run) {
                QElapsedTimer clock;
                clock.start();
                // Nothing is waited for here: the figure covers the slot and one pass of the event
                // loop after it.
                page.slotGoToPage(1, sizes[s]);
                QApplication::processEvents();
                costs.push_back(clock.nsecsElapsed() / 1000);
            }
            // The median of 7 runs is the fourth smallest, so a slow first load doesn't count.
            medians[s] = percentile(costs, 50);
        }
        // Five times the rows may cost three times the time. The ratio prints as 0.00x when the
        // first median is 0.
        std::printf("history page of 20 rows: %lld us; of 100 rows: %lld us (%.2fx, goal 3x)\n",
            static_cast<long long>(medians[0]), static_cast<long long>(medians[1]),
            medians[0] ? double(medians[1]) / double(medians[0]) : 0.0);
    }
    return 0;
}
