/*
 * Starts the program in a ProgramSandbox, sends it signals or a second start, and judges it from
 * outside by exit codes, stderr, log files and the process list. Each test builds its own sandbox,
 * so no state passes between them. Within a test, environment changes and config.ini come before
 * start(), because a process gets its environment at launch. A failed check returns from the test
 * at once, so later lines can rely on earlier ones.
 */
#include "CorvaneTestMain.h"
#include "ProgramSandbox.h"
#include "TestFiles.h"

#include <QDir>
#include <QRegularExpression>
#include <QtTest>

#include <signal.h>

// The running program as a whole: its log, its environment check, and how it
// ends on a signal or a crash.
class TestProgramLife : public QObject
{
    Q_OBJECT

private slots:
    void logsAndChecksItsEnvironment();
    void terminationSignalEndsWithZero();
    void crashWritesDumpAndRecord();
    void crashRestartsTheProgram();
};

void TestProgramLife::logsAndChecksItsEnvironment()
{
    ProgramSandbox box;
    QVERIFY(TestFiles::write(box.configDir() + "/config.ini", "[Log]\nType=3\nLevel=CU:7\n"));
    const int first = box.start();
    QVERIFY2(box.isRunning(first), box.readStderr(first).constData());

    // The real environment check of this start.
    const QList<QByteArray> checks
        = TestFiles::read(box.configDir() + "/log/keldrin.log").trimmed().split('\n');
    // An empty log still splits into one entry, so it fails here. The trim keeps the final newline
    // from adding an empty last entry, which the next check would then read.
    QVERIFY2(checks.size() >= 5, checks.join('\n').constData());
    QVERIFY(checks.last().contains(" MB free in "));

    const int second = box.runToEnd(10000);
    // The second start must end by itself, while the wake-up message is looked for in the first
    // one's output.
    QVERIFY2(box.run(second).exitCode == 0, box.readStderr(second).constData());
    QVERIFY(box.waitForStderr(first, "Debug CU: MainWindow::slotMessageReceived \"Wake up!\"", 5000));
    QTRY_VERIFY(TestFiles::read(box.configDir() + "/log/cu.log")
                    .contains("MainWindow::slotMessageReceived \"Wake up!\""));
}

void TestProgramLife::terminationSignalEndsWithZero()
{
    ProgramSandbox box;
    const int run = box.start();
    QVERIFY(box.isRunning(run));
    QCOMPARE(::kill(pid_t(box.pid(run)), SIGTERM), 0);
    QVERIFY(box.waitForExit(run, 10000));
    // An unhandled SIGTERM would end the process by signal; exit code 0 shows that the program
    // shut itself down.
    QCOMPARE(box.run(run).exitCode, 0);
}

void TestProgramLife::crashWritesDumpAndRecord()
{
    ProgramSandbox box;
    ProgramSandbox::leaveCrashSignalsToProgram(box.environment());
    const QString record = box.root() + "/record";
    box.environment().insert("CORVANE_RESTART_RECORD", record);
    const int run = box.start();
    QVERIFY(box.isRunning(run));
    QCOMPARE(::kill(pid_t(box.pid(run)), SIGSEGV), 0);
    QVERIFY(box.waitForExit(run, 20000));
    QCOMPARE(box.run(run).exitCode, 0);

    const QStringList dumps = QDir(box.configDir()).entryList({ "*.dmp" }, QDir::Files);
    QCOMPARE(dumps.size(), 1);
    // The size check above makes dumps[0] valid. A name such as corvane_20180614-101500-042.dmp
    // matches: 8, 6 and 3 digits.
    QVERIFY(QRegularExpression("^corvane_[0-9]{8}-[0-9]{6}-[0-9]{3}\\.dmp$").match(dumps[0]).hasMatch());
    const QByteArray dump = TestFiles::read(box.configDir() + "/" + dumps[0]);
    QVERIFY(dump.startsWith("Signal: 11 SIGSEGV\n"));
    QVERIFY(dump.contains("\nVersion: T4.0.3.0.0.0.0_20180614\n"));
    QVERIFY(dump.mid(dump.indexOf("Backtrace:\n")).contains("[0x"));
    // Only the first two lines of the record are compared: program path, then program folder.
    QCOMPARE(TestFiles::read(record).split('\n').mid(0, 2),
        (QList<QByteArray> { box.programPath().toUtf8(), box.programDir().toUtf8() }));
}

void TestProgramLife::crashRestartsTheProgram()
{
    ProgramSandbox box;
    ProgramSandbox::leaveCrashSignalsToProgram(box.environment());
    // Information lines reach cu.log, so the copy's start shows there too.
    QVERIFY(TestFiles::write(box.configDir() + "/config.ini", "[Log]\nType=2\nLevel=CU:6\n"));
    // Both runs log to this file, so a second ready line means the copy has reached its event
    // loop.
    const QString logFile = box.configDir() + "/log/cu.log";
    const int run = box.start();
    QVERIFY(box.isRunning(run));
    const qint64 crashedPid = box.pid(run);
    QCOMPARE(::kill(pid_t(crashedPid), SIGSEGV), 0);
    QVERIFY(box.waitForExit(run, 20000));
    QCOMPARE(box.run(run).exitCode, 0);

    // The copy runs from the same program file, under a new pid.
    QTRY_VERIFY_WITH_TIMEOUT(TestFiles::read(logFile).count("Startup: event loop running") == 2, 20000);
    const QList<qint64> copies = ProgramSandbox::processesRunning(box.programPath());
    QCOMPARE(copies.size(), 1);
    QVERIFY(copies[0] != crashedPid);
    // It is the one instance: a later start only wakes it.
    QCOMPARE(box.run(box.runToEnd(10000)).exitCode, 0);
    // The same pid as before shows that the later start neither replaced the copy nor stayed
    // beside it.
    QCOMPARE(ProgramSandbox::processesRunning(box.programPath()), copies);

    // The sandbox did not start the copy and has no run number for it, so it is ended by pid and
    // its exit is seen in the process list.
    QCOMPARE(::kill(pid_t(copies[0]), SIGTERM), 0);
    QTRY_VERIFY_WITH_TIMEOUT(ProgramSandbox::processesRunning(box.programPath()).isEmpty(), 10000);
}

CORVANE_TEST_GUILESS_MAIN(TestProgramLife)
#include "tst_programlife.moc"
