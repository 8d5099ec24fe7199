// The image parameter page's live writes against the in-process demo
// platform: a two-second brightness drag at 60 steps a second (how many image
// writes reach the platform, the shortest time between two of them, and the
// GUI thread's longest gap), and a cancel after changes in every group (its
// nine synchronous requests and the GUI thread's gap meanwhile). Prints one
// line per figure with its goal; run by hand, never by the test script:
//   build-bench/benchmarks/bench_sensorparam
#include "GapMeter.h"
#include "KPTClientDeviceParamManager.h"
#include "KptClient.h"
#include "PlatformHarness.h"
#include "SensorParamSetWin.h"

#include <OstrelMessages.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QSlider>

#include <cstdio>
#include <memory>

namespace {

const char kCamera[] = "DEV00003_001";

OstrelGetSensorParamResponseMessage readSensor(OstrelChannel *channel)
{
    OstrelDevice *device = KptClient::getInstance()->getDevicesById(channel->get_device_id());
    OstrelGetSensorParamRequestMessage request;
    request.setChannelUID(channel->get_channel_uid());
    request.setCMUID(std::to_string(device->get_cmu_id()));
    request.scheme_index = -1;
    request.device_id = device->get_id();
    OstrelGetSensorParamResponseMessage response;
    KPTClientDeviceParamManager::getInstance()->getSensorParam(request, response);
    return response;
}

// The times (ms since 1970) of the journal's image writes from index `from` on.
QVector<qint64> imageWriteTimes(const PlatformHarness &platform, int from)
{
    const QJsonArray writes = platform.journalOf(QStringLiteral("OstrelSetSensorParamRequestMessage"));
    QVector<qint64> times;
    for (int i = from; i < writes.size(); ++i) {
        const QJsonObject entry = writes.at(i).toObject();
        if (entry.value("fields").toObject().value("paramType").toInt() == 2)
            times.append(QDateTime::fromString(entry.value("time").toString(), Qt::ISODateWithMs).toMSecsSinceEpoch());
    }
    return times;
}

void waitMs(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerOstrelMetaTypes();
    PlatformHarness platform;
    if (!platform.isRunning() || !platform.login()) {
        std::fprintf(stderr, "bench_sensorparam: the demo platform did not start\n");
        return 1;
    }
    OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(kCamera);
    auto page = std::make_unique<SensorParamSetWin>();
    page->resize(527, 900);
    page->show();
    page->setChannel(channel);
    page->setDevice(KptClient::getInstance()->getDevicesById(channel->get_device_id()));
    page->showSensorParam(readSensor(channel));
    auto *brightness = page->findChild<QSlider *>(QStringLiteral("BrightnessSlider"));

    // A two-second drag: 120 steps, one every 16.7 ms, up and down the range.
    const int before = platform.journalOf(QStringLiteral("OstrelSetSensorParamRequestMessage")).size();
    qint64 dragGap = 0;
    {
        GapMeter gaps;
        QElapsedTimer clock;
        clock.start();
        for (int step = 0; step < 120; ++step) {
            const int span = brightness->maximum() - brightness->minimum();
            const int phase = step % 60;
            brightness->setValue(brightness->minimum() + span * (phase < 30 ? phase : 60 - phase) / 30);
            while (clock.elapsed() < (step + 1) * 1000 / 60)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        }
        waitMs(600); // the last gathered write
        dragGap = gaps.longestMs();
    }
    const QVector<qint64> times = imageWriteTimes(platform, before);
    qint64 closest = -1;
    for (int i = 1; i < times.size(); ++i)
        closest = closest < 0 ? times[i] - times[i - 1] : std::min(closest, times[i] - times[i - 1]);
    std::printf("brightness drag, 2 s at 60 steps/s: %d image writes (goal: at most 8)\n", int(times.size()));
    std::printf("  closest two writes: %lld ms apart (goal: at least 300 ms)\n", static_cast<long long>(closest));
    std::printf("  GUI thread's longest gap: %lld ms (goal: at most 100 ms)\n", static_cast<long long>(dragGap));

    // A change in every group, then cancel: nine synchronous requests.
    for (const char *name : { "SaturationSlider", "SharpnessSlider", "ContrastSlider" })
        page->findChild<QSlider *>(QLatin1String(name))->setValue(3);
    for (QComboBox *box : page->findChildren<QComboBox *>()) {
        if (box->isEnabled() && box->count() > 1)
            box->setCurrentIndex((box->currentIndex() + 1) % box->count());
    }
    waitMs(600);
    qint64 cancelGap = 0;
    QElapsedTimer cancelClock;
    {
        GapMeter gaps;
        cancelClock.start();
        QTimer::singleShot(0, page.get(), [&page] { page->cancelSensorParam(); });
        waitMs(1500);
        cancelGap = gaps.longestMs();
    }
    std::printf("cancel after changes in every group: GUI thread's longest gap %lld ms (reported)\n",
        static_cast<long long>(cancelGap));
    page.reset();
    return 0;
}
