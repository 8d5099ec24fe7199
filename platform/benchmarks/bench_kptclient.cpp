// Speed and memory of the platform client against the in-process demo
// platform. Prints one line per figure with its goal; run by hand, never by
// the test script:
//   build-test/benchmarks/bench_kptclient
#include "GapMeter.h"
#include "KptClient.h"
#include "PlatformHarness.h"
#include "ProcessFigures.h"

#include <OstrelMessages.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {

struct LoginFigures {
    qint64 loginMs = 0;
    qint64 sdkMs = 0;
    long residentKb = 0;
    qint64 longestGapMs = 0;
    qint64 treeUs = 0;
    int channels = 0;
};

// Adds devices to the platform and logs in again. One platform serves both
// sizes: a platform stopped under a live session reads as a lost connection,
// on which the client restarts the program.
LoginFigures measureLogin(PlatformHarness &platform, int addedDevices)
{
    platform.control(
        { "add-devices", "--count", QString::number(addedDevices), "--channels", "4", "--user", "admin" });
    LoginFigures figures;
    KptClient *client = KptClient::getInstance();
    platform.login("nobody", "x"); // empties the caches
    const long before = ProcessFigures::residentKb();
    GapMeter gaps;
    QElapsedTimer timer;
    timer.start();
    platform.login();
    figures.loginMs = timer.elapsed();
    figures.sdkMs = client->lastLoginSdkMs();
    figures.longestGapMs = gaps.longestMs();
    figures.residentKb = ProcessFigures::residentKb() - before;
    for (const auto &entry : client->getCurUserChannels())
        figures.channels += int(entry.second.size());
    // The fastest of five builds, in microseconds: a 1,000-device tree takes
    // a few milliseconds, too few for a ratio of whole milliseconds.
    figures.treeUs = std::numeric_limits<qint64>::max();
    for (int round = 0; round < 5; ++round) {
        QVector<Node> nodes;
        timer.restart();
        client->organizeDevicesNodes(nodes, client->getCurUserDevices(), client->getCurUserChannels(), 1);
        figures.treeUs = std::min(figures.treeUs, timer.nsecsElapsed() / 1000);
    }
    return figures;
}

void measureAlarmBurst()
{
    constexpr int kAlarms = 5000;
    KptClient *client = KptClient::getInstance();
    std::vector<int> received;
    received.reserve(kAlarms);
    QElapsedTimer sinceSent;
    qint64 lastMs = 0;
    auto connection
        = QObject::connect(client, &KptClient::signalAlarmNotifyReceived, [&](OstrelAlarmInfo alarm) {
              received.push_back(alarm.get_id());
              lastMs = sinceSent.elapsed();
          });
    std::vector<qint64> recvNs(kAlarms);
    // A burst that outruns the GUI thread keeps the newest alarms waiting
    // and drops the oldest, counted: the burst is over when every alarm was
    // either signalled or dropped.
    const qint64 droppedBefore = client->alarmsDroppedCount();
    const auto dropped = [&] { return client->alarmsDroppedCount() - droppedBefore; };
    GapMeter gaps;
    sinceSent.start();
    std::thread sdk([&] {
        OstrelAlarmNotifyMessage message;
        for (int i = 0; i < kAlarms; ++i) {
            message.alarm_info.set_id(i);
            QElapsedTimer call;
            call.start();
            client->doRecvAlarm(&message);
            recvNs[i] = call.nsecsElapsed();
        }
    });
    QElapsedTimer wait;
    wait.start();
    while (qint64(received.size()) + dropped() < kAlarms && wait.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    sdk.join();
    QObject::disconnect(connection);
    std::sort(recvNs.begin(), recvNs.end());
    const bool isInOrder = std::is_sorted(received.begin(), received.end()) && !received.empty()
        && received.back() == kAlarms - 1;
    std::printf("alarm burst: %zu of %d signalled, %lld dropped waiting, in order with the newest last %s, "
                "last after %lld ms (goal <= 1000), longest gap %lld ms (goal <= 50), doRecvAlarm p99 %.1f us "
                "(goal <= 50)\n",
        received.size(), kAlarms, static_cast<long long>(dropped()), isInOrder ? "yes" : "no",
        static_cast<long long>(lastMs),
        static_cast<long long>(gaps.longestMs()), recvNs[kAlarms * 99 / 100] / 1000.0);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    PlatformHarness platform;
    const LoginFigures small = measureLogin(platform, 1000);
    const LoginFigures large = measureLogin(platform, 9000); // 10,000 in all
    for (const LoginFigures *f : { &small, &large }) {
        std::printf(
            "login, %d channels: %lld ms total, SDK %lld ms, client %lld ms; resident +%ld KB "
            "(%.2f KB per channel, goal <= 2.5); longest gap %lld ms (goal <= 100); device tree %.1f ms "
            "(goal <= 300)\n",
            f->channels, static_cast<long long>(f->loginMs), static_cast<long long>(f->sdkMs),
            static_cast<long long>(f->loginMs - f->sdkMs), f->residentKb,
            f->channels ? double(f->residentKb) / f->channels : 0.0, static_cast<long long>(f->longestGapMs),
            double(f->treeUs) / 1000.0);
    }
    std::printf("client time 10k/1k: %.1fx (goal <= 12); device tree 10k/1k: %.1fx (goal <= 12)\n",
        double(std::max<qint64>(1, large.loginMs - large.sdkMs))
            / std::max<qint64>(1, small.loginMs - small.sdkMs),
        double(std::max<qint64>(1, large.treeUs)) / std::max<qint64>(1, small.treeUs));
    measureAlarmBurst();
    return 0;
}
