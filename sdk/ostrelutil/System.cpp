/*
 * Computes CPU and memory figures from text files below a proc root. Memory figures are worked out
 * afresh on each call, while CPU figures compare two readings of ever-growing tick counters. The
 * earlier counters, their time and the last result therefore live in g_state, not in the System
 * object. The public methods that touch g_state lock g_systemMutex, and the helpers that read it
 * count on the caller holding that lock. Changing the clock or the proc root drops the earlier
 * reading.
 */
#include "System.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

namespace {

// Counters in the kernel's clock ticks. Machine and process use the same unit, so one can be
// divided by the other.
struct CpuTicks {
    unsigned long long busy = 0;
    unsigned long long total = 0;
    unsigned long long process = 0;
};

// Guards every member of `g_state`.
QMutex g_systemMutex;

struct State {
    QString procRoot = QStringLiteral("/proc");
    int users = 0;
    bool hasReading = false;
    CpuTicks previous;
    System::Clock clock; // empty: the monotonic clock
    qint64 previousAtMs = 0;
    int cpu = 0;
    int other = 0;
} g_state;

// Needs g_systemMutex held. The default timer starts at the first call, so its values mean
// something only as differences.
qint64 nowMs()
{
    static QElapsedTimer monotonic = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return g_state.clock ? g_state.clock() : monotonic.elapsed();
}

QByteArray readProcFile(const QString &relativePath)
{
    QFile file(g_state.procRoot + QLatin1Char('/') + relativePath);
    // Proc files report size 0: read until the end rather than by size.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The aggregate "cpu" line of /proc/stat: user nice system idle iowait irq
// softirq steal ...
bool readMachineTicks(CpuTicks &ticks)
{
    const QByteArray text = readProcFile(QStringLiteral("stat"));
    for (const QByteArray &line : text.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // Comparing the whole field keeps out the per-core lines such as "cpu0". At least four
        // counters are required, so that idle is present.
        if (fields.value(0) != "cpu" || fields.size() < 5)
            continue;
        // Counters missing from a short line stay 0. Guest time, which follows steal, is already
        // part of user and nice, so reading it as well would count it twice. For "cpu 10 0 5 80 5"
        // busy is 15, idle is 85 and total is 100.
        unsigned long long value[8] = {};
        for (int i = 0; i < 8 && i + 1 < fields.size(); ++i)
            value[i] = fields[i + 1].toULongLong();
        const unsigned long long idle = value[3] + value[4];
        ticks.busy = value[0] + value[1] + value[2] + value[5] + value[6] + value[7];
        ticks.total = ticks.busy + idle;
        return ticks.total > 0;
    }
    return false;
}

// utime + stime of /proc/self/stat (fields 14 and 15; the command name in
// parentheses may hold blanks, so count after its closing parenthesis).
unsigned long long readProcessTicks()
{
    const QByteArray text = readProcFile(QStringLiteral("self/stat"));
    // The last parenthesis is the right one, since the command name may contain some itself.
    const int close = text.lastIndexOf(')');
    if (close < 0)
        return 0;
    const QList<QByteArray> fields = text.mid(close + 1).simplified().split(' ');
    // After the name: state is field 3, so utime (14) is index 11.
    return fields.value(11).toULongLong() + fields.value(12).toULongLong();
}

// A "Name:   value kB" line of a proc status file; -1 when missing.
long long kibValue(const QByteArray &text, const QByteArray &name)
{
    for (const QByteArray &line : text.split('\n')) {
        if (!line.startsWith(name + ':'))
            continue;
        // From "VmRSS:   5120 kB" the text after the colon is reduced to "5120 kB", and its first
        // word gives 5120.
        bool isNumber = false;
        const long long value
            = line.mid(name.size() + 1).simplified().split(' ').value(0).toLongLong(&isNumber);
        return isNumber ? value : -1;
    }
    return -1;
}

// Rounds to the nearest percent by adding half the whole: 1 of 8 gives (100 + 4) / 8 = 13. The cap
// is needed because process and machine ticks are read one after the other, so the part can come
// out larger than the whole.
int percentOf(unsigned long long part, unsigned long long whole)
{
    if (whole == 0)
        return 0;
    return int(qMin<unsigned long long>(100, (part * 100 + whole / 2) / whole));
}

} // namespace

System *System::getInstance()
{
    static System *instance = new System;
    return instance;
}

void System::init()
{
    QMutexLocker lock(&g_systemMutex);
    ++g_state.users;
}

void System::unInit()
{
    QMutexLocker lock(&g_systemMutex);
    if (g_state.users > 0)
        --g_state.users;
}

int System::userCount() const
{
    QMutexLocker lock(&g_systemMutex);
    return g_state.users;
}

void System::setClock(Clock clock)
{
    QMutexLocker lock(&g_systemMutex);
    g_state.clock = std::move(clock);
    // The stored time came from the old clock and cannot be compared with times from the new one.
    g_state.hasReading = false;
}

void System::setProcRoot(const QString &procRoot)
{
    QMutexLocker lock(&g_systemMutex);
    g_state.procRoot = procRoot;
    g_state.hasReading = false;
}

int System::getSystemCpuInfo(int &cpu, int &other, int serviceType)
{
    cpu = 0;
    other = 0;
    if (serviceType != 0)
        return -1;
    QMutexLocker lock(&g_systemMutex);
    const qint64 now = nowMs();
    // So short an interval holds too few ticks for a steady percentage. The stored reading stays
    // as it is, so the next full reading covers the whole time since it.
    if (g_state.hasReading && now - g_state.previousAtMs < kMinReadingIntervalMs) {
        cpu = g_state.cpu;
        other = g_state.other;
        return 0;
    }
    CpuTicks ticks;
    // A failed read leaves the stored reading alone; the next good one then spans the gap.
    if (!readMachineTicks(ticks))
        return -1;
    ticks.process = readProcessTicks();

    const CpuTicks before = g_state.hasReading ? g_state.previous : CpuTicks {};
    // Counters only grow; a smaller value means another proc root.
    const bool isForward = ticks.total > before.total && ticks.busy >= before.busy;
    // With total going from 1000 to 1400 and busy from 200 to 300, the share is 100 of 400, or 25
    // percent. Process ticks going from 50 to 70 give 20 of 400, or 5 percent. When the counters
    // have not moved forward, the new values count from zero, as in a first reading, so total is
    // above 0 either way.
    const unsigned long long total = isForward ? ticks.total - before.total : ticks.total;
    const unsigned long long busy = isForward ? ticks.busy - before.busy : ticks.busy;
    const unsigned long long process = ticks.process >= before.process ? ticks.process - before.process : 0;

    g_state.cpu = percentOf(busy, total);
    g_state.other = percentOf(process, total);
    g_state.previous = ticks;
    g_state.hasReading = true;
    g_state.previousAtMs = now;
    cpu = g_state.cpu;
    other = g_state.other;
    return 0;
}

int System::getSystemMemoryInfo(
    unsigned long long &total, unsigned long long &used, unsigned long long &other, int serviceType)
{
    total = 0;
    used = 0;
    other = 0;
    if (serviceType != 0)
        return -1;
    QMutexLocker lock(&g_systemMutex);
    // Both figures are taken from one read of the file, so they belong together.
    const QByteArray memInfo = readProcFile(QStringLiteral("meminfo"));
    const long long memTotal = kibValue(memInfo, "MemTotal");
    const long long memAvailable = kibValue(memInfo, "MemAvailable");
    if (memTotal <= 0 || memAvailable < 0)
        return -1;
    total = (unsigned long long)memTotal;
    // The comparison keeps the unsigned result from wrapping. With 8000 total and 3000 available,
    // used is 5000.
    used = memAvailable < memTotal ? (unsigned long long)(memTotal - memAvailable) : 0;
    // A missing resident size gives 0 and does not fail the call, since the machine's figures are
    // already valid.
    const long long resident = kibValue(readProcFile(QStringLiteral("self/status")), "VmRSS");
    other = resident > 0 ? (unsigned long long)resident : 0;
    return 0;
}
