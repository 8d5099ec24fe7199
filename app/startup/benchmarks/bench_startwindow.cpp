// Time from starting the program to its login window mapped on an X display:
// a private Xvfb, the program from the build's bin/ with a fresh
// configuration folder per start, the clock stopped by the X server's
// MapNotify of the 640x340 login window. One warm-up start, then five
// measured ones; prints each and the median, with the CPU time the program
// had used by then (user plus system, all its threads, from /proc).
//
//     build-bench/benchmarks/bench_startwindow [starts]
//
// The program's environment is this process's, so a variable given here
// (e.g. QT_XCB_GL_INTEGRATION=xcb_glx) reaches it.

#include "LoginWindowWatch.h"
#include "Median.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kTimeoutMs = 30000;

// User plus system CPU time of a running process and its ended threads, in
// milliseconds (the kernel counts in clock ticks); -1 when unreadable.
qint64 cpuMs(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The command name may hold spaces: the fields count from its ')'.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    const qint64 ticks = fields.at(11).toLongLong() + fields.at(12).toLongLong();
    return ticks * 1000 / sysconf(_SC_CLK_TCK);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int starts = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const QString program = QStringLiteral(CORVANE_PROGRAM_DIR "/corvane");

    LoginWindowWatch watch;
    if (!watch.start())
        return 1;

    std::vector<qint64> times;
    std::vector<qint64> cpuTimes;
    for (int i = 0; i <= starts; ++i) {
        QTemporaryDir home;
        QProcess corvane;
        QElapsedTimer clock;
        clock.start();
        watch.startProgram(corvane, program, home.path());
        const qint64 mapped = watch.waitForLoginMapped(clock, kTimeoutMs);
        const qint64 cpu = cpuMs(corvane.processId());
        corvane.terminate();
        if (!corvane.waitForFinished(10000))
            corvane.kill();
        if (mapped < 0) {
            std::fprintf(stderr, "start %d: the login window was not mapped within %d ms\n", i, kTimeoutMs);
            return 1;
        }
        if (i == 0) {
            std::printf("warm-up start: %lld ms, CPU %lld ms\n", static_cast<long long>(mapped),
                static_cast<long long>(cpu));
            continue;
        }
        times.push_back(mapped);
        cpuTimes.push_back(cpu);
        std::printf("start %d: %lld ms, CPU %lld ms\n", i, static_cast<long long>(mapped), static_cast<long long>(cpu));
    }
    std::printf("start to login window mapped, median of %d: %lld ms wall, %lld ms CPU (goal 350 / 250)\n",
        starts, static_cast<long long>(median(times)), static_cast<long long>(median(cpuTimes)));
    return 0;
}
