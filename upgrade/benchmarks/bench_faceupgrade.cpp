// The upgrade tool's window during a fast face upgrade: the demo platform
// (in this process, on its own threads) checks 100,000 faces with no pause
// between them, and the window shows the reports. Prints the longest gap
// between turns of the GUI event loop (goal: at most 100 ms) and the time
// from the bar reaching 100 % to the end of the event loop (goal: within
// 10 s after the last report).
//   build-bench/benchmarks/bench_faceupgrade [faces]
#include "CorvaneUpgrade.h"
#include "DemoPlatform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString faces = argc > 1 ? QString::fromLatin1(argv[1]) : QStringLiteral("100000");
    QTemporaryDir folder;
    demo::DemoPlatform platform;
    demo::PlatformOptions options;
    options.dataDir = folder.filePath(QStringLiteral("platform"));
    options.upgradeEndpoint = folder.filePath(QStringLiteral("run/yxa-upgrade.json"));
    QString why;
    if (!platform.start(options, &why)) {
        std::printf("platform: %s\n", qPrintable(why));
        return 1;
    }
    platform.control({ QStringLiteral("yxa-upgrade"), QStringLiteral("--faces"), faces,
        QStringLiteral("--step-ms"), QStringLiteral("0") });
    qputenv("YXAUPGRADE_ENDPOINT", options.upgradeEndpoint.toLocal8Bit());
    QDir::setCurrent(folder.path()); // the state file lands here
    if (yxa_upgrade_init("127.0.0.1") != 0 || yxa_is_upgrade() != 0) {
        std::printf("the upgrade library did not start, or no upgrade is due\n");
        return 1;
    }

    QElapsedTimer clock;
    clock.start();
    qint64 lastTurn = 0;
    qint64 longestGap = 0;
    qint64 fullAt = -1;
    CorvaneUpgrade window;
    auto *bar = window.findChild<QProgressBar *>();
    QTimer heartbeat;
    heartbeat.setInterval(10);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longestGap = qMax(longestGap, now - lastTurn);
        lastTurn = now;
        if (fullAt < 0 && bar && bar->value() == 100)
            fullAt = now;
    });
    heartbeat.start();
    QObject::connect(&window, &CorvaneUpgrade::finished, &app, &QCoreApplication::exit, Qt::QueuedConnection);
    window.show();
    const int code = app.exec();
    const qint64 end = clock.elapsed();
    if (fullAt < 0 && bar && bar->value() == 100)
        fullAt = end; // the last report ended the loop in the same turn
    std::printf("%s faces at --step-ms 0: exit code %d after %.1f s; longest event-loop gap %lld ms (goal <= 100); "
                "end %.2f s after the bar reached 100 %% (goal <= 10)\n",
        qPrintable(faces), code, end / 1000.0, longestGap, fullAt < 0 ? -1.0 : (end - fullAt) / 1000.0);
    return 0;
}
