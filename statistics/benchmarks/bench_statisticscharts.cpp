// The statistics pages with large answers, on the in-process demo platform:
//   - a device traffic answer of 2,000 channels x 24 hourly slots turned into
//     bar lists (goal 100 ms) and the detail of one channel (goal 50 ms);
//   - a page of 10 bars with a 744-point line and a 60-slice pie, from the
//     lists to drawn charts (goal 300 ms, no event-loop gap above 150 ms);
//   - the snapshot widget's samples answer of 6 hours x 5,000 channels
//     (goal 50 ms).
//   build-bench/benchmarks/bench_statisticscharts
#include "BasicChart.h"
#include "Median.h"
#include "PlatformHarness.h"
#include "StatisticalDataWidget.h"

#include <OstrelMessages.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Used for the seed and for the traffic answer alike, so that the 20 x 100 = 2,000 channels of the
// answer are also channels of the seeded platform.
constexpr int kRecorders = 20;
constexpr int kChannelsPerRecorder = 100;

// The built-in fixture with 20 recorders of 100 channels each added.
QString writeSeed(const QTemporaryDir &dir)
{
    QFile file(QStringLiteral(CORVANE_SOURCE_DIR "/demoplatform/fixture/default-fixture.json"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QJsonObject fixture = QJsonDocument::fromJson(file.readAll()).object();
    QJsonArray devices = fixture.value(QStringLiteral("devices")).toArray();
    for (int i = 0; i < kRecorders; ++i) {
        // Ids 500 to 519 give uids "BEN00500" to "BEN00519". deviceTraffic builds its channel uids
        // from the same numbers, such as "BEN00500_001", so the two must change together.
        const int id = 500 + i;
        devices.append(QJsonObject { { "id", id }, { "uid", QStringLiteral("BEN%1").arg(id, 5, 10, QLatin1Char('0')) },
            { "name", QStringLiteral("Bench NVR %1").arg(id) }, { "typeId", 5 }, { "orgId", 1 },
            { "ip", QStringLiteral("10.30.%1.1").arg(i) }, { "port", 8000 }, { "state", 1 }, { "protocol", 2 },
            { "user", "admin" }, { "password", "bench&Pass1" }, { "yxaId", 0 }, { "channels", kChannelsPerRecorder } });
    }
    // toArray() gave a copy, so the extended array has to be put back into the fixture.
    fixture[QStringLiteral("devices")] = devices;
    const QString path = dir.filePath(QStringLiteral("seed.json"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return QString();
    out.write(QJsonDocument(fixture).toJson());
    return path;
}

ST_TrafficSample sample(int kind, int count)
{
    ST_TrafficSample out;
    out.image_type = kind;
    out.count = count;
    return out;
}

std::vector<ST_DeviceTraffic> deviceTraffic(int slotCount, int recorders, int channelsPerRecorder)
{
    std::vector<ST_DeviceTraffic> entries;
    for (int slot = 0; slot < slotCount; ++slot) {
        ST_DeviceTraffic entry;
        // The hour wraps at 24 while the date stays the same; both callers stay within one day.
        entry.time = QStringLiteral("2026-01-01 %1").arg(slot % 24, 2, 10, QLatin1Char('0')).toStdString();
        for (int r = 0; r < recorders; ++r) {
            for (int c = 1; c <= channelsPerRecorder; ++c) {
                ST_ChannelTraffic channel;
                channel.channel_uid
                    = QStringLiteral("BEN%1_%2").arg(500 + r, 5, 10, QLatin1Char('0')).arg(c, 3, 10, QLatin1Char('0')).toStdString();
                // The counts follow from the indexes, so runs are comparable: slot 2 and channel 6
                // give 8 % 7 = 1 vehicle and 12 % 5 = 2 persons.
                channel.samples = { sample(4, (slot + c) % 7), sample(2, (slot * c) % 5) };
                entry.channels.push_back(channel);
            }
        }
        entries.push_back(entry);
    }
    return entries;
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to be set before QApplication is constructed, which is when Qt loads its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Declared before the harness and thus destroyed after it, so the seed file exists as long as
    // the platform does.
    QTemporaryDir dir;
    PlatformHarness platform(writeSeed(dir));
    if (!platform.isRunning() || !platform.login()) {
        std::printf("the platform did not start or the login failed\n");
        return 1;
    }

    // Device traffic: the bars, with the first bar's detail, and the detail alone.
    BasicChart traffic(nullptr, BasicChart::TrafficsStatisticsOfDevices);
    traffic.setServiceType(BasicChart::TrafficsStatisticsOfDevices);
    const std::vector<ST_DeviceTraffic> answer = deviceTraffic(24, kRecorders, kChannelsPerRecorder);
    std::vector<double> withDetail;
    std::vector<double> detailOnly;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer timer;
        timer.start();
        traffic.setTrafficDevicesBarList(answer);
        withDetail.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        // Timed separately because the call above includes the first bar's detail; the difference
        // of the medians estimates the bars alone.
        traffic.getChartDataByBarId(traffic.devDataList.value(0).second);
        detailOnly.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("device traffic, %d bars of 2,000 channels x 24 slots: bars and first detail %.1f ms, "
                "detail alone %.1f ms, so bars about %.1f ms (medians of 5; goals 100 and 50)\n",
        int(traffic.barDataList.size()), median(withDetail), median(detailOnly),
        median(withDetail) - median(detailOnly));

    // A page of 10 bars, a 744-point line and a 60-slice pie.
    BasicChart page(nullptr, BasicChart::AlarmStatisticsOfOrgas);
    page.resize(1600, 900);
    page.show();
    // Lets the show and resize events arrive before anything is timed.
    QCoreApplication::processEvents();
    for (int i = 0; i < 10; ++i)
        page.barDataList.append({ QStringLiteral("Bar %1").arg(i), 100 + i });
    // 744 points are 31 days of 24 hours: the last index, 743, gives day 31 and hour 23.
    for (int i = 0; i < 744; ++i)
        page.lineDataList.append({ QStringLiteral("2026-01-%1 %2").arg(1 + i / 24, 2, 10, QLatin1Char('0')).arg(i % 24, 2, 10, QLatin1Char('0')), i % 50 });
    for (int i = 0; i < 60; ++i)
        page.pieDataList.append({ QStringLiteral("Kind %1").arg(i), 60 - i });
    page.setServiceType(BasicChart::AlarmStatisticsOfOrgas);
    std::vector<double> loads;
    qint64 worstGap = 0;
    for (int i = 0; i < 5; ++i) {
        // Started before the first tick, so with last at 0 the first gap includes all of the
        // blocking work that follows.
        QElapsedTimer gapTimer;
        gapTimer.start();
        qint64 last = 0;
        QTimer tick;
        // Measures the time between two ticks. The timer's own 5 ms are part of each gap, and a
        // blocked event loop shows up as a longer one.
        QObject::connect(&tick, &QTimer::timeout, [&] {
            worstGap = std::max(worstGap, gapTimer.elapsed() - last);
            last = gapTimer.elapsed();
        });
        tick.start(5);
        QElapsedTimer timer;
        timer.start();
        page.loadChart();
        QCoreApplication::processEvents();
        // repaint() paints at once instead of queueing an update, so drawing falls inside the
        // measured time.
        page.repaint();
        loads.push_back(timer.nsecsElapsed() / 1e6);
        // Let the series animations run and the old charts go.
        QElapsedTimer settle;
        settle.start();
        // The tick timer is still running here, so stalls during the animations count towards the
        // longest gap as well.
        while (settle.elapsed() < 1500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    std::printf("10 bars, 744-point line, 60-slice pie to drawn charts: median %.1f ms, worst %.1f ms of 5 "
                "(goal 300); longest event-loop gap %lld ms (goal 150)\n",
        median(loads), *std::max_element(loads.begin(), loads.end()), worstGap);

    // The snapshot widget's samples: 6 hours of 5,000 channels.
    StatisticalDataWidget widget;
    // Stops the refresh timer before its first tick, so the widget sends no requests of its own
    // during the measurement.
    widget.doBeforeWidgetClose();
    OstrelGetSnapSamplesResponseMessage samples;
    // 50 recorders of 100 channels go beyond the 20 seeded ones. The handler just adds up counts
    // and looks up no channel, so that does not matter.
    samples.entries = deviceTraffic(6, 50, 100);
    std::vector<double> processed;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer timer;
        timer.start();
        // Covers the summing and the chart rebuild at its end; the first of the five passes also
        // creates the chart view.
        widget.processSnapSamples(samples);
        processed.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("snapshot samples, 6 hours x 5,000 channels: median %.1f ms of 5 (goal 50)\n", median(processed));
    return 0;
}
