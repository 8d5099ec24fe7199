// The online texts of the organizations over the client object's cached
// devices, as the live-view device tree asks for its tool tips. Prints the
// figures with their goal; run by hand, never by the test script:
//   build-test/benchmarks/bench_orgaonline [devices] [organizations]
#include "CuKPTClientDeviceManager.h"
#include "KptClient.h"
#include "Median.h"

#include <OstrelMessages.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRuns = 20;
constexpr double kGoalMs = 50;

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int devices = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    const int orgas = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 100;
    KptClient *client = KptClient::getInstance();
    // Devices straight into the cache, as a login would leave them: spread
    // over the organizations, two of three online.
    for (int i = 0; i < devices; ++i) {
        OstrelDevice device;
        device.set_id(i + 1);
        device.set_group_id(1 + i % qMax(1, orgas));
        device.set_device_state(i % 3 == 0 ? 0 : 1);
        std::vector<OstrelChannel> channels;
        client->addDeviceToCurUser(device, channels);
    }
    std::vector<double> runsMs;
    QMap<int, QString> texts;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        CuKPTClientDeviceManager::getInstance()->getOrgaOnlineText(texts);
        runsMs.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("getOrgaOnlineText, %d devices in %d organizations (%d texts, first \"%s\"), %d runs:\n",
        devices, orgas, texts.size(), qPrintable(texts.first()), kRuns);
    std::printf("fastest %.2f ms, median %.2f ms, slowest %.2f ms (goal: at most %.0f ms)\n", percentile(runsMs, 0),
        median(runsMs), percentile(runsMs, 100), kGoalMs);
    return !runsMs.empty() && percentile(runsMs, 100) <= kGoalMs ? 0 : 1;
}
