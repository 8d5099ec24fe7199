// What the leak check of a test run (LeakSanitizer at the end of every test
// process, with the allocation stacks and suppressions scripts/test gives
// it) makes of the kinds of leak a test program meets. The probes run as
// child processes of this program with this run's sanitizer options:
// - memory the program loses fails the process, named by its function;
// - memory a library keeps behind a global, the library closed before the
//   end (as Qt's GLX integration closes Mesa's driver), is no leak: a test
//   program keeps every library loaded (testsupport/TestMain.cpp);
// - memory such a library loses fails the process with frames that name
//   the library, so that a line of the suppressions naming a system
//   library matches it, and only it.

#include "CorvaneTestMain.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <dlfcn.h>

#include <cstring>
#include <thread>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LEAKCHECK_HAS_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define LEAKCHECK_HAS_ASAN 1
#endif

namespace {

const char *const kProbeVariable = "CORVANE_LEAK_PROBE";

// Loses 128 bytes of the program's own.
__attribute__((noinline)) void loseOwnMemory()
{
    char *volatile lost = new char[128];
    std::memset(lost, 1, 128);
    lost = nullptr;
}

// Runs in a thread that has ended before the check, so that no stale copy
// of the pointer on a live stack keeps the memory reachable.
template <typename Work> void inEndedThread(Work work)
{
    std::thread thread(work);
    thread.join();
}

// The child's part: makes the leak the probe names, then ends normally.
int runProbe(const QByteArray &probe)
{
    if (probe == "own") {
        inEndedThread(loseOwnMemory);
        return 0;
    }
    void *library = dlopen(LEAKPROBE_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "probe: %s\n", dlerror());
        return 3;
    }
    const char *symbol = probe == "library-held" ? "leakProbeHold" : "leakProbeLose";
    auto *work = reinterpret_cast<void (*)()>(dlsym(library, symbol));
    if (!work) {
        std::fprintf(stderr, "probe: no %s\n", symbol);
        return 3;
    }
    inEndedThread(work);
    dlclose(library);
    return 0;
}

// LSAN_OPTIONS with its suppressions file replaced by path.
QByteArray withSuppressions(const QByteArray &options, const QString &path)
{
    QList<QByteArray> kept;
    for (const QByteArray &option : options.split(':')) {
        if (!option.isEmpty() && !option.startsWith("suppressions="))
            kept << option;
    }
    kept << "suppressions=" + QFile::encodeName(path);
    return kept.join(':');
}

QByteArray suppressionsFileOf(const QByteArray &options)
{
    for (const QByteArray &option : options.split(':')) {
        if (option.startsWith("suppressions="))
            return option.mid(int(std::strlen("suppressions=")));
    }
    return QByteArray();
}

} // namespace

class TestLeakCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void verdicts_data();
    void verdicts();
};

void TestLeakCheck::initTestCase()
{
#ifndef LEAKCHECK_HAS_ASAN
    QSKIP("built without AddressSanitizer: no leak check to test");
#endif
    if (qgetenv("ASAN_OPTIONS").contains("detect_leaks=0"))
        QSKIP("this run turned the leak check off");
}

void TestLeakCheck::verdicts_data()
{
    QTest::addColumn<QByteArray>("probe");
    QTest::addColumn<QByteArray>("systemLibraryLine"); // added to the run's suppressions
    QTest::addColumn<bool>("isFailed");
    QTest::addColumn<QString>("namedFrame"); // a frame of the report, when it fails

    QTest::newRow("the program loses memory") << QByteArray("own") << QByteArray() << true
                                              << "loseOwnMemory";
    QTest::newRow("a closed library kept memory") << QByteArray("library-held") << QByteArray() << false
                                                  << QString();
    QTest::newRow("a closed library lost memory") << QByteArray("library-lost") << QByteArray() << true
                                                  << "leakProbeLose";
    QTest::newRow("the same, listed as a system library's")
        << QByteArray("library-lost") << QByteArray("leak:libleakprobe") << false << QString();
    QTest::newRow("a system library's line spares no other leak")
        << QByteArray("own") << QByteArray("leak:libleakprobe") << true << "loseOwnMemory";
}

void TestLeakCheck::verdicts()
{
    QFETCH(QByteArray, probe);
    QFETCH(QByteArray, systemLibraryLine);
    QFETCH(bool, isFailed);
    QFETCH(QString, namedFrame);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kProbeVariable), QString::fromLatin1(probe));
    QTemporaryDir dir;
    if (!systemLibraryLine.isEmpty()) {
        const QByteArray lsanOptions = qgetenv("LSAN_OPTIONS");
        QByteArray lines;
        const QByteArray runs = suppressionsFileOf(lsanOptions);
        if (!runs.isEmpty()) {
            QFile file(QFile::decodeName(runs));
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            lines = file.readAll() + '\n';
        }
        lines += systemLibraryLine + '\n';
        QFile file(dir.filePath("lsan.supp"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(lines);
        file.close();
        environment.insert("LSAN_OPTIONS", QString::fromLocal8Bit(withSuppressions(lsanOptions, file.fileName())));
    }
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(child.waitForFinished(corvanetest::waitLimitMs(60000)));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    const QString output = QString::fromLocal8Bit(child.readAll());
    QVERIFY2(!output.contains("probe:"), qPrintable(output));
    QVERIFY2((child.exitCode() != 0) == isFailed, qPrintable(output));
    QVERIFY2(output.contains("LeakSanitizer") == isFailed, qPrintable(output));
    if (isFailed) {
        QVERIFY2(output.contains("Direct leak of 128 byte(s)"), qPrintable(output));
        QVERIFY2(output.contains(namedFrame), qPrintable(output));
        QVERIFY2(!output.contains("<unknown module>"), qPrintable(output));
    }
}

int runLeakCheck(int argc, char **argv)
{
    const QByteArray probe = qgetenv(kProbeVariable);
    if (!probe.isEmpty())
        return runProbe(probe);
    return corvanetest::runWithApp<QCoreApplication, TestLeakCheck>(argc, argv, __FILE__, QT_TESTCASE_BUILDDIR);
}

CORVANE_TEST_MAIN_FUNCTION(runLeakCheck)
#include "tst_leakcheck.moc"
