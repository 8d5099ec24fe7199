// Speed and memory of the SDK against the demo platform. Prints one line per
// figure with its goal; run by hand, never by the test script:
//   build-test/benchmarks/bench_zizari [--program build-test/bin/corvane-platform]
#include "DemoPlatform.h"
#include "ZizariSdk.h"

#include "OstrelMessages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <cstdio>

namespace {

// Doubles as the progress value expected next, since the burst in main numbers its messages from
// 0.
std::atomic<int> g_notified { 0 };
// Once false it stays false, so one misplaced message marks the whole burst.
std::atomic<bool> g_inOrder { true };

int onNotify(OstrelMessage *message, void *)
{
    auto *progress = dynamic_cast<OstrelBackupDatabaseNotifyMessage *>(message);
    // With 0, 2, 1 arriving, the second message carries 2 while the count is 1, and the order is
    // reported as broken. A message of another class skips this test but is still counted.
    if (progress && progress->progress != g_notified)
        g_inOrder = false;
    ++g_notified;
    return 0;
}

// Returns 0 for a failed login, which the retry loop in main relies on.
int login(int port, const char *user, const char *password)
{
    int handle = 0;
    return KPT_Login("127.0.0.1", port, user, password, &handle, nullptr, nullptr) == 0 ? handle : 0;
}

// Sends the next request after the previous call has returned, so it measures round trips: 5000 in
// 2500 ms give 2000/s. The lower bound of 1 ms avoids a division by zero.
double exchangesPerSecond(int handle, int count)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i) {
        OstrelGetOrgaRequestMessage request;
        OstrelGetOrgaResponseMessage response;
        KPT_GetOrgas(handle, request, response);
    }
    return count * 1000.0 / qMax<qint64>(1, timer.elapsed());
}

// Loads every page of the user's channels as the client does at login;
// returns the total milliseconds and the slowest page relative to the first.
std::pair<qint64, double> loadAllPages(int handle)
{
    QElapsedTimer total;
    total.start();
    qint64 firstMs = 0;
    qint64 slowestMs = 0;
    // Starts at 1 so that the first page is requested; its answer then sets the real count. 4,000
    // channels at 100 a page make 40 pages.
    int pageCount = 1;
    for (int page = 1; page <= pageCount; ++page) {
        QElapsedTimer one;
        one.start();
        OstrelGetUserChannelRequestMessage request;
        request.page_num = page;
        request.page_size = 100;
        OstrelGetUserChannelResponseMessage response;
        KPT_GetUserChannel(handle, request, response);
        if (page == 1) {
            pageCount = response.paging.page_count;
            // A first page faster than 1 ms counts as 1 ms, because it is the divisor of the
            // returned ratio.
            firstMs = qMax<qint64>(1, one.elapsed());
        }
        slowestMs = qMax(slowestMs, one.elapsed());
    }
    return { total.elapsed(), double(slowestMs) / firstMs };
}

// Reads the process's resident memory from Linux's /proc and returns -1 if the file or the line is
// not there. "VmRSS:   5120 kB" gives 5120: the six characters of the label are cut off and the
// first word is kept.
long residentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

int freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    // The probe releases the port when the function returns, so the platform can bind it.
    return probe.serverPort();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int programAt = args.indexOf(QStringLiteral("--program"));
    KPT_SDKInit("benchmark", nullptr, nullptr);
    KPT_SetDefaultNotifyCallbackFun(onNotify, nullptr);

    QTemporaryDir dir;
    demo::DemoPlatform platform;
    demo::PlatformOptions options;
    // The separate process further down gets a directory of its own, so neither platform sees the
    // other's data.
    options.dataDir = dir.filePath(QStringLiteral("inprocess"));
    if (!platform.start(options))
        return 1;
    const int admin = login(platform.port(), "admin", "admin123");
    std::printf(
        "blocking exchanges, in-process engine: %.0f/s (goal >= 2000)\n", exchangesPerSecond(admin, 5000));

    // Login of 1,000 against 10,000 devices of 4 channels.
    platform.control({ "add-devices", "--count", "1000", "--channels", "4", "--user", "operator" });
    int operatorHandle = login(platform.port(), "operator", "operator123");
    const auto small = loadAllPages(operatorHandle);
    KPT_Logout("operator", operatorHandle);
    // Adds to the 1,000 devices from before, which makes 10,000. The user logs in again, so the
    // second load starts from a new session like the first.
    platform.control({ "add-devices", "--count", "9000", "--channels", "4", "--user", "operator" });
    operatorHandle = login(platform.port(), "operator", "operator123");
    const auto large = loadAllPages(operatorHandle);
    std::printf("channel pages, 10,000 devices: %lld ms, %.1f x the time of 1,000 (goal <= 12); slowest page "
                "%.1f x the first (goal <= 3)\n",
        static_cast<long long>(large.first), double(large.first) / qMax<qint64>(1, small.first),
        large.second);

    // A burst of notifications from control.
    QElapsedTimer burst;
    burst.start();
    // The messages are addressed to the admin session, which therefore stays logged in until the
    // burst is over.
    for (int i = 0; i < 1000; ++i)
        platform.control({ "notify", "--class", "OstrelBackupDatabaseNotifyMessage", "--fields",
            QStringLiteral("{\"progress\": %1}").arg(i), "--session", QString::number(admin) });
    // Gives up 60 s after the burst began; the rate is then worked out from the messages that did
    // arrive.
    while (g_notified < 1000 && burst.elapsed() < 60000)
        QThread::msleep(1);
    std::printf("notification burst: %.0f/s, %s (goal >= 5000/s, in order)\n",
        g_notified * 1000.0 / qMax<qint64>(1, burst.elapsed()), g_inOrder ? "in order" : "OUT OF ORDER");
    KPT_Logout("admin", admin);
    platform.stop();

    // The figures above need no program; those below need a path after the option.
    if (programAt < 0 || programAt + 1 >= args.size()) {
        std::printf("(give --program PATH for the separate-process figures)\n");
        KPT_SDKCleanup();
        return 0;
    }
    QProcess program;
    const int port = freePort();
    program.start(args.at(programAt + 1),
        { "--data", dir.filePath(QStringLiteral("program")), "--port", QString::number(port) });
    program.waitForStarted();
    int handle = 0;
    // The new process needs time before it listens, so the login is repeated for about 30 s.
    for (int i = 0; i < 300 && !handle; ++i) {
        QThread::msleep(100);
        handle = login(port, "admin", "admin123");
    }
    std::printf(
        "blocking exchanges, separate process: %.0f/s (goal >= 2000)\n", exchangesPerSecond(handle, 5000));
    // Warms the platform up, so that memory taken once at the start is in the first reading.
    // Growth over the next million requests then points to memory kept per request: from 50,000
    // KiB, the goal allows up to 55,000.
    exchangesPerSecond(handle, 1000);
    const long afterThousand = residentKiB(program.processId());
    exchangesPerSecond(handle, 1000000);
    const long afterMillion = residentKiB(program.processId());
    std::printf("platform memory: %ld KiB after 1,000 requests, %ld KiB after 1,000,000 (goal within 10%%)\n",
        afterThousand, afterMillion);
    KPT_Logout("admin", handle);
    program.terminate();
    program.waitForFinished();
    KPT_SDKCleanup();
    return 0;
}
