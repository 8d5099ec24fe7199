// User-operation logs: what 10,000 reports cost their caller, and whether
// they all reach the platform's journal in order. Prints one line per
// figure with its goal; run by hand, never by the test script:
//   build-test/benchmarks/bench_userlog
#include "CuKPTClientLogManager.h"
#include "KptClient.h"
#include "PlatformHarness.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kReports = 10000;

// The notes of the user-log requests in the platform's journal, in order.
QStringList journaledDetails(const PlatformHarness &platform)
{
    QStringList details;
    for (const QJsonValue &entry : platform.journalOf(QStringLiteral("OstrelAddUserLogRequestMessage")))
        details << entry.toObject()
                       .value(QLatin1String("fields"))
                       .toObject()
                       .value(QLatin1String("user_log"))
                       .toObject()
                       .value(QLatin1String("log_note"))
                       .toString();
    return details;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // A lost session ends the client; this keeps it from starting again.
    qputenv("CORVANE_RESTART_RECORD", dir.filePath(QStringLiteral("restart.txt")).toUtf8());
    PlatformHarness platform;
    if (!platform.login()) {
        std::printf("login failed\n");
        return 1;
    }
    CuKPTClientLogManager *logs = CuKPTClientLogManager::getInstance();

    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kReports; ++i)
        logs->addUserLog(16, QString::number(i));
    const qint64 callerUs = timer.nsecsElapsed() / 1000;
    // Printed at once: a lost session ends the process.
    std::printf("%d addUserLog calls: %.1f ms for the callers (goal <= 50 ms)\n", kReports,
        double(callerUs) / 1000.0);
    std::fflush(stdout);

    QStringList details;
    while (timer.elapsed() < 120000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        details = journaledDetails(platform);
        std::printf(
            "after %lld ms: %d journaled\n", static_cast<long long>(timer.elapsed()), int(details.size()));
        std::fflush(stdout);
        if (details.size() >= kReports)
            break;
    }
    const qint64 journalMs = timer.elapsed();
    bool isInOrder = details.size() == kReports;
    for (int i = 0; isInOrder && i < kReports; ++i)
        isInOrder = details.at(i).endsWith(QStringLiteral("[%1]").arg(i));
    std::printf("%d of %d journaled, in order %s, the last after %lld ms\n", int(details.size()), kReports,
        isInOrder ? "yes" : "no", static_cast<long long>(journalMs));
    return 0;
}
