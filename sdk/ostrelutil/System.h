#pragma once

#include <QString>

#include <functional>

// CPU and memory figures of the machine and of this process, for the
// title-bar gauge and the system-load pop-up. Thread-safe.
//
// Figures come from the Linux proc file system under a proc root folder
// ("/proc" unless a test points it at fixture files).
class System
{
public:
    static System *getInstance();

    // init and unInit only count users: they are harmless when unbalanced
    // and never stop the readings.
    void init();
    void unInit();
    int userCount() const;

    // cpu: the whole machine's busy share in percent (0-100) since the
    // previous reading; the first reading gives the share since boot, and a
    // reading less than kMinReadingIntervalMs after the previous one repeats
    // the last figure. other: this process's share of the machine in the
    // same interval. Service types other than 0 give -1 and zeros; an
    // unreadable /proc/stat gives -1 and zeros. Returns 0 otherwise.
    int getSystemCpuInfo(int &cpu, int &other, int serviceType);

    // In KiB: total is MemTotal, used is MemTotal - MemAvailable, other is
    // this process's resident size. Unreadable figures give total 0 and -1.
    // Service types other than 0 give -1 and zeros.
    int getSystemMemoryInfo(
        unsigned long long &total, unsigned long long &used, unsigned long long &other, int serviceType);

    // Points the readings at another proc folder and forgets the previous
    // CPU reading.
    void setProcRoot(const QString &procRoot);

    // Milliseconds of a monotonic clock for the interval between readings;
    // empty restores the steady clock. Forgets the previous CPU reading.
    using Clock = std::function<qint64()>;
    void setClock(Clock clock);

    static constexpr int kMinReadingIntervalMs = 250;

private:
    System() = default;
};
