/*
 * Checks the CPU and memory figures of the System singleton against small made-up proc files in a
 * temporary directory, with a clock the test moves by hand. Each test shares the one instance, so
 * what a test sets on it would carry over into the next. QtTest calls cleanup() after each test
 * function and data row, and the last two tests count on that, since they read the machine's own
 * /proc.
 */
#include "CorvaneTestMain.h"
#include "System.h"
#include "TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

class TestSystem : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        // The clock set in cpuShareBetweenReadings() refers to a local variable, so it must be
        // gone before another test takes a reading.
        System::getInstance()->setClock(nullptr);
        System::getInstance()->setProcRoot(QStringLiteral("/proc"));
    }
    void cpuShareBetweenReadings();
    void memoryFigures_data();
    void memoryFigures();
    void otherServiceTypes();
    void userCountNeverStopsReadings();
    void realProcFiles();
};

void TestSystem::cpuShareBetweenReadings()
{
    QTemporaryDir proc;
    System *system = System::getInstance();
    qint64 nowMs = 1000;
    system->setClock([&nowMs] { return nowMs; });
    system->setProcRoot(proc.path());
    QVERIFY(TestFiles::write(proc.path() + "/stat", "cpu 100 0 100 800 0 0 0 0\ncpu0 1 2 3 4\n"));
    // The command name holds a space and brackets of its own, so the fields can only be counted
    // from the last closing bracket. User and system time are the two tens, 20 ticks together.
    QVERIFY(TestFiles::write(proc.path() + "/self/stat", "42 (a (b) c) S 1 1 1 0 -1 0 0 0 0 0 10 10 0 0\n"));
    int cpu = -1;
    int other = -1;
    QCOMPARE(system->getSystemCpuInfo(cpu, other, 0), 0);
    QCOMPARE(cpu, 20); // since boot: 200 busy of 1000
    QCOMPARE(other, 2); // 20 ticks of 1000

    // Half busy in between, but too soon: the last figure again.
    QVERIFY(TestFiles::write(proc.path() + "/stat", "cpu 350 0 350 1300 0 0 0 0\n"));
    // One millisecond short of the interval. Taking the new file into account would give 500 busy
    // of 1000 more, so 50 instead of 20.
    nowMs += System::kMinReadingIntervalMs - 1;
    QCOMPARE(system->getSystemCpuInfo(cpu, other, 0), 0);
    QCOMPARE(cpu, 20);

    // Now exactly the minimum interval after the first reading. The differences must be against
    // that reading: measured from the skipped file, whose ticks also add up to 2000, no time would
    // have passed. The process went from 20 to 120 ticks, so 100 of 1000.
    nowMs += 1;
    QVERIFY(TestFiles::write(proc.path() + "/stat", "cpu 200 0 200 1600 0 0 0 0\n"));
    QVERIFY(TestFiles::write(proc.path() + "/self/stat", "42 (a (b) c) S 1 1 1 0 -1 0 0 0 0 0 60 60 0 0\n"));
    QCOMPARE(system->getSystemCpuInfo(cpu, other, 0), 0);
    QCOMPARE(cpu, 20); // 200 busy of 1000 more
    QCOMPARE(other, 10);

    nowMs += System::kMinReadingIntervalMs;
    // Only the first field grows, by 1000, and idle time stands still: the upper end of the range.
    QVERIFY(TestFiles::write(proc.path() + "/stat", "cpu 1200 0 200 1600 0 0 0 0\n"));
    QCOMPARE(system->getSystemCpuInfo(cpu, other, 0), 0);
    QCOMPARE(cpu, 100);

    QFile::remove(proc.path() + "/stat");
    // Past the interval again, so the failure comes from the missing file and the last figure
    // cannot stand in for it.
    nowMs += System::kMinReadingIntervalMs;
    QCOMPARE(system->getSystemCpuInfo(cpu, other, 0), -1);
    QCOMPARE(cpu, 0);
}

void TestSystem::memoryFigures_data()
{
    QTest::addColumn<QByteArray>("meminfo");
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<qulonglong>("total");
    QTest::addColumn<qulonglong>("used");
    QTest::addColumn<qulonglong>("other");
    // Used memory is total less available: 16384000 - 4096000 = 12288000. The tiny MemFree would
    // give 16383900 if it were taken by mistake.
    const QByteArray memInfo = "MemTotal:       16384000 kB\nMemFree:  100 kB\nMemAvailable:    4096000 kB\n";
    QTest::newRow("figures") << memInfo << QByteArray("Name: x\nVmRSS:\t  51200 kB\n") << 16384000ULL
                             << 12288000ULL << 51200ULL;
    QTest::newRow("no status") << memInfo << QByteArray() << 16384000ULL << 12288000ULL << 0ULL;
    QTest::newRow("missing meminfo") << QByteArray() << QByteArray() << 0ULL << 0ULL << 0ULL;
    // A total alone is not enough: the whole reading fails and even the total comes back as 0.
    QTest::newRow("no MemAvailable") << QByteArray("MemTotal: 100 kB\n") << QByteArray() << 0ULL << 0ULL
                                     << 0ULL;
}

void TestSystem::memoryFigures()
{
    QFETCH(QByteArray, meminfo);
    QFETCH(QByteArray, status);
    QFETCH(qulonglong, total);
    QFETCH(qulonglong, used);
    QFETCH(qulonglong, other);
    QTemporaryDir proc;
    // An empty column stands for a file that does not exist, not for an empty file.
    if (!meminfo.isEmpty())
        QVERIFY(TestFiles::write(proc.path() + "/meminfo", meminfo));
    if (!status.isEmpty())
        QVERIFY(TestFiles::write(proc.path() + "/self/status", status));
    System::getInstance()->setProcRoot(proc.path());
    // Starting at 1 shows that an expected 0 was really written by the call.
    unsigned long long readTotal = 1, readUsed = 1, readOther = 1;
    // A total of 0 in the row also marks the reading as one that must fail.
    QCOMPARE(System::getInstance()->getSystemMemoryInfo(readTotal, readUsed, readOther, 0), total ? 0 : -1);
    QCOMPARE(readTotal, total);
    QCOMPARE(readUsed, used);
    QCOMPARE(readOther, other);
}

void TestSystem::otherServiceTypes()
{
    // Nonzero starting values show that a refused service type still clears the results.
    int cpu = 5, other = 5;
    QCOMPARE(System::getInstance()->getSystemCpuInfo(cpu, other, 1), -1);
    QCOMPARE(cpu, 0);
    QCOMPARE(other, 0);
    unsigned long long total = 5, used = 5, own = 5;
    QCOMPARE(System::getInstance()->getSystemMemoryInfo(total, used, own, -1), -1);
    QCOMPARE(total + used + own, 0ULL);
}

void TestSystem::userCountNeverStopsReadings()
{
    System *system = System::getInstance();
    const int before = system->userCount();
    system->init();
    // More unInit() than init() calls: the count must stop at 0, or the next init() would not
    // bring it to 1.
    system->unInit();
    system->unInit();
    system->unInit();
    QCOMPARE(system->userCount(), 0);
    system->init();
    QCOMPARE(system->userCount(), 1);
    system->unInit();
    Q_UNUSED(before);

    // No user is left at this point, and a reading must work all the same.
    unsigned long long total = 0, used = 0, own = 0;
    QCOMPARE(system->getSystemMemoryInfo(total, used, own, 0), 0);
    QVERIFY(total > 0);
}

void TestSystem::realProcFiles()
{
    System *system = System::getInstance();
    int cpu = -1, other = -1;
    // Real figures differ from run to run, so only their ranges can be checked.
    QCOMPARE(system->getSystemCpuInfo(cpu, other, 0), 0);
    QVERIFY(cpu >= 0 && cpu <= 100);
    QVERIFY(other >= 0 && other <= 100);
    unsigned long long total = 0, used = 0, own = 0;
    QCOMPARE(system->getSystemMemoryInfo(total, used, own, 0), 0);
    QVERIFY(total > 0 && used <= total);
    QVERIFY(own > 0);
}

CORVANE_TEST_GUILESS_MAIN(TestSystem)
#include "tst_system.moc"
