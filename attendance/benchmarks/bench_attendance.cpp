// bench_attendance: the live attendance screen under a stream of attendance
// events, against the in-process demo platform, with the headless player.
//
//   bench_attendance rate     one window plays while 20 events a second
//                             arrive for 60 s: the longest gap between
//                             event-loop turns and how many exceed 100 ms,
//                             cards and slides at the end, and how long
//                             after the last push every event copy is freed
//   bench_attendance memory   the resident memory after 500 and after 5,000
//                             events (100 a second)
//   bench_attendance slide    painting one carousel slide, 2,000 times:
//                             median and 95th percentile
#include "AppConfigHelper.h"
#include "AttendanceVideo.h"
#include "CompareWidget.h"
#include "CorvaneResources.h"
#include "FormVideoPlayer.h"
#include "GapMeter.h"
#include "KptClient.h"
#include "PlatformHarness.h"
#include "RegisterAttendancePages.h"
#include "RegisterVideoWindowKinds.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QListWidget>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("PEMQPLAYER_HEADLESS", "1");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    initCorvaneResources();
    QTextStream out(stdout);
    const QString mode = argc > 1 ? QString::fromLatin1(argv[1]) : QStringLiteral("rate");
    if (mode == QLatin1String("slide")) {
        QImage snapshot(300, 360, QImage::Format_RGB32);
        snapshot.fill(Qt::darkCyan);
        std::vector<qint64> times;
        for (int i = 0; i < 2000; ++i) {
            QElapsedTimer clock;
            clock.start();
            const QImage slide = AttendanceVideo::paintSlide(
                snapshot, QStringLiteral("Bruno Li"), QStringLiteral("08:59:07"), QStringLiteral("Staff/Office"),
                QStringLiteral("Face snapshot camera 13"));
            times.push_back(clock.nsecsElapsed());
            if (slide.isNull())
                return 1;
        }
        std::sort(times.begin(), times.end());
        out << "one slide: median " << times[times.size() / 2] / 1000 << " us, 95th percentile "
            << times[times.size() * 95 / 100] / 1000 << " us" << Qt::endl;
        return 0;
    }
    registerVideoWindowKinds();
    registerAttendancePages();
    AttendancePreviewParm parm = AppConfigHelper::getInstance()->getAttendanceConfig();
    parm.showStranger = true;
    AppConfigHelper::getInstance()->setAttendanceConfig(parm);
    PlatformHarness platform;
    if (!platform.isRunning() || !platform.login()) {
        out << "no platform" << Qt::endl;
        return 1;
    }
    AttendanceVideo screen;
    screen.resize(1600, 900);
    screen.show();
    PlatformHarness::waitFor([&] { return screen.pictureFlow() != nullptr; });
    if (const OstrelChannel *channel = KptClient::getInstance()->getChannelByUid("DEV00013_001"))
        screen.videoPlayer()->setLayoutAndPlay(1, { { channel->get_id(), 1 } });
    runFor(3000);

    if (mode == QLatin1String("rate")) {
        GapMeter gaps;
        QElapsedTimer wall;
        wall.start();
        platform.control({ "attendance", "--channel", "DEV00013_001", "--rate", "20", "--count", "1200",
            "--random", "1", "--user", "admin" });
        runFor(60500);
        const qint64 pushedMs = wall.elapsed();
        const int cards = screen.compareWidget()->listWidget()->count();
        const int slides = screen.pictureFlow() ? screen.pictureFlow()->slideCount() : -1;
        QElapsedTimer drain;
        drain.start();
        PlatformHarness::waitFor([&] { return screen.pendingDownloads() == 0; }, 30000);
        out << "60 s at 20 events a second (" << pushedMs << " ms): longest event-loop gap " << gaps.longestMs()
            << " ms, " << gaps.longGaps() << " gaps above 100 ms; " << cards << " cards, " << slides
            << " slides; every copy freed " << drain.elapsed() << " ms after the last push ("
            << screen.pendingDownloads() << " left)" << Qt::endl;
    } else {
        platform.control({ "attendance", "--channel", "DEV00013_001", "--rate", "100", "--count", "5000",
            "--random", "2", "--user", "admin" });
        runFor(5200);
        PlatformHarness::waitFor([&] { return screen.pendingDownloads() == 0; }, 10000);
        const long after500 = residentKb();
        runFor(45500);
        PlatformHarness::waitFor([&] { return screen.pendingDownloads() == 0; }, 30000);
        const long after5000 = residentKb();
        out << "resident memory after 500 events " << after500 / 1024 << " MB, after 5,000 " << after5000 / 1024
            << " MB: " << (after5000 - after500) / 1024 << " MB more" << Qt::endl;
    }
    return 0;
}
