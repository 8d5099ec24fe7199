/*
 * Checks the crash handling at two levels: the path and time functions are called directly with
 * fixed values, while a real crash happens in a separate probe program, so that the test process
 * survives it. A crash test prepares the probe's settings and environment, starts it, waits for
 * its "ready" file, sends the signal or lets the probe crash by itself, and waits for the end. It
 * then judges by what is left behind: the exit status, the dump in the config folder and the small
 * files beside it.
 */
#include "CorvaneTestMain.h"
#include "CrashHandler.h"
#include "ProbeRunner.h"

#include <QDir>
#include <QRegularExpression>
#include <QtTest>

#include <signal.h>

namespace {

// struct tm counts years from 1900 and months from 0, so September 2024 is stored as 124 and 8.
// Weekday, day of the year and the daylight saving flag stay zero.
struct tm civil(int year, int month, int day, int hour, int minute, int second)
{
    struct tm t {
    };
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

// Gives bare file names without the folder, and an empty list if the folder does not exist.
QStringList dumpsIn(const QString &folder)
{
    return QDir(folder).entryList({ "*.dmp" }, QDir::Files);
}

} // namespace

class TestCrashHandler : public QObject
{
    Q_OBJECT

private slots:
    void dumpPath_data();
    void dumpPath();
    void dumpPathThatDoesNotFit();
    void localTime_data();
    void localTime();
    void crashDumpsSavesAndRestarts_data();
    void crashDumpsSavesAndRestarts();
    void crashCountInRow_data();
    void crashCountInRow();
    void noDumpFolderMeansNoRestart();
    void watchdogEndsAHangingTask();
};

// The two rows differ in padding: month 9 and 7 ms must become 09 and 007, while 12 and 999
// already fill their places.
void TestCrashHandler::dumpPath_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("milliseconds");
    QTest::addColumn<QString>("expected");
    QTest::newRow("September, 7 ms") << 9 << 7 << "/cfg/corvane_20240905-010203-007.dmp";
    QTest::newRow("December, 999 ms") << 12 << 999 << "/cfg/corvane_20241205-010203-999.dmp";
}

void TestCrashHandler::dumpPath()
{
    QFETCH(int, month);
    QFETCH(int, milliseconds);
    QFETCH(QString, expected);
    char buffer[256];
    QVERIFY(CrashHandler::formatDumpPath(
        buffer, sizeof buffer, "/cfg", "corvane", civil(2024, month, 5, 1, 2, 3), milliseconds));
    QCOMPARE(QString::fromLatin1(buffer), expected);
}

void TestCrashHandler::dumpPathThatDoesNotFit()
{
    // Not cut: a path that does not fit gives no dump at all.
    char buffer[20] = "junk";
    // The whole path would be /cfg/corvane_20240101-000000-000.dmp, 36 characters and the final
    // zero, against 20 bytes of room.
    QVERIFY(!CrashHandler::formatDumpPath(
        buffer, sizeof buffer, "/cfg", "corvane", civil(2024, 1, 1, 0, 0, 0), 0));
    // The buffer began as "junk", so the empty string can only come from the call.
    QCOMPARE(buffer[0], '\0');
}

// The rows sit at calendar edges. 1704067199 is 23:59:59 UTC on 31 December 2023 and stays in the
// old year five hours to the west; 4107542400 is midnight UTC on 1 March 2100, a year without a
// leap day; -86401 is 23:59:59 on 30 December 1969, where a division that rounds towards zero
// would pick the wrong day.
void TestCrashHandler::localTime_data()
{
    QTest::addColumn<qint64>("utcSeconds");
    QTest::addColumn<int>("offsetSeconds");
    QTest::newRow("epoch") << qint64(0) << 0;
    QTest::newRow("leap day, east") << qint64(1709208000) << 7200;
    QTest::newRow("new year, west") << qint64(1704067199) << -18000;
    QTest::newRow("year 2100") << qint64(4107542400) << 3600;
    QTest::newRow("before 1970") << qint64(-86401) << 0;
}

void TestCrashHandler::localTime()
{
    QFETCH(qint64, utcSeconds);
    QFETCH(int, offsetSeconds);
    const QDateTime expected = QDateTime::fromSecsSinceEpoch(utcSeconds, Qt::OffsetFromUTC, offsetSeconds);
    const struct tm t = CrashHandler::localTimeAt(time_t(utcSeconds), offsetSeconds);
    // Both sides carry the same offset, so equal moments also mean equal date and clock fields.
    QCOMPARE(QDateTime(QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday), QTime(t.tm_hour, t.tm_min, t.tm_sec),
                 Qt::OffsetFromUTC, offsetSeconds),
        expected);
}

// Two rows are signals from outside, two are crashes the probe causes itself. qFatal() ends in
// abort(), hence SIGABRT.
void TestCrashHandler::crashDumpsSavesAndRestarts_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<int>("signalNumber"); // sent by the test; 0: the probe crashes itself
    QTest::addColumn<QByteArray>("signalName");
    QTest::newRow("kill -SEGV") << QByteArray("crash-wait") << int(SIGSEGV) << QByteArray("SIGSEGV");
    QTest::newRow("kill -BUS") << QByteArray("crash-wait") << int(SIGBUS) << QByteArray("SIGBUS");
    QTest::newRow("bad write") << QByteArray("crash-fault") << 0 << QByteArray("SIGSEGV");
    QTest::newRow("qFatal") << QByteArray("crash-fatal") << 0 << QByteArray("SIGABRT");
}

void TestCrashHandler::crashDumpsSavesAndRestarts()
{
    QFETCH(QByteArray, mode);
    QFETCH(int, signalNumber);
    QFETCH(QByteArray, signalName);
    ProbeRunner probe;
    probe.leaveCrashSignalsToProgram();
    probe.writeLogSettings("Type=2\nLevel=CU:3\n");
    {
        // This version text must turn up again in the dump's Version line.
        QFile cu(probe.configDir() + "/CU.ini");
        QVERIFY(cu.open(QIODevice::WriteOnly));
        cu.write("[Global]\nVersion=V9.8.7_20240101\n");
    }
    probe.environment().insert("CORVANE_RESTART_RECORD", probe.filePath("record"));
    probe.start(mode);
    // A signal sent before the probe reports ready could hit it while it is still starting up.
    QTRY_VERIFY_WITH_TIMEOUT(!probe.readFile("ready").isEmpty(), 10000);
    if (signalNumber)
        QCOMPARE(::kill(pid_t(probe.process().processId()), signalNumber), 0);
    // A crash that was dumped and followed by a restart ends with exit code 0, not as a death by
    // signal.
    QVERIFY2(probe.finishesWith(0), probe.stderrText().constData());

    const QStringList dumps = dumpsIn(probe.configDir());
    QCOMPARE(dumps.size(), 1);
    QVERIFY2(QRegularExpression("^appprobe_[0-9]{8}-[0-9]{6}-[0-9]{3}\\.dmp$").match(dumps[0]).hasMatch(),
        qPrintable(dumps[0]));
    QFile dump(probe.configDir() + "/" + dumps[0]);
    // Access for the owner alone, mode 0600. Qt reports the rights of the current user in bits of
    // their own, so both pairs are expected; the mask also keeps the group and other bits, which
    // must be clear.
    QCOMPARE(dump.permissions() & 0x7777,
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    QVERIFY(dump.open(QIODevice::ReadOnly));
    const QByteArray text = dump.readAll();
    QVERIFY2(text.startsWith("Signal: "), text.constData());
    QVERIFY2(text.left(text.indexOf('\n')).endsWith(" " + signalName), text.constData());
    QVERIFY(text.contains("\nVersion: V9.8.7_20240101\n"));
    // 11 is the length of "Backtrace:\n", so the first element is the first frame. More than one
    // element means that this line was finished.
    const QList<QByteArray> frames = text.mid(text.indexOf("Backtrace:\n") + 11).split('\n');
    QVERIFY2(frames.size() > 1 && frames[0].contains("[0x"), text.constData());

    QCOMPARE(probe.readFile("tabs"), QByteArray("saved\n"));
    QVERIFY(probe.readFile("tasks").startsWith("ran "));
    const QFileInfo program(probe.programPath());
    // Three lines: the program file, its folder and the count of restarts, which is 1 after a
    // first crash.
    QCOMPARE(probe.readFile("record"),
        (program.absoluteFilePath() + "\n" + program.absolutePath() + "\nCORVANE_CRASH_RESTARTS=1\n")
            .toUtf8());
    // The message must have reached the log file although the process was aborting.
    if (mode == "crash-fatal") {
        QFile log(probe.configDir() + "/log/cu.log");
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains("Error CU: probe fatal 42"));
    }
}

// Two crashes in a row lead to a restart, the third does not: with 2 crashes before, no record is
// written. An empty crashesBefore leaves the variable out of the probe's environment.
void TestCrashHandler::crashCountInRow_data()
{
    QTest::addColumn<QByteArray>("crashesBefore");
    QTest::addColumn<QByteArray>("record"); // empty: no restart
    QTest::newRow("first") << QByteArray() << QByteArray("CORVANE_CRASH_RESTARTS=1");
    QTest::newRow("second") << QByteArray("1") << QByteArray("CORVANE_CRASH_RESTARTS=2");
    QTest::newRow("third") << QByteArray("2") << QByteArray();
    QTest::newRow("beyond") << QByteArray("3") << QByteArray();
}

void TestCrashHandler::crashCountInRow()
{
    QFETCH(QByteArray, crashesBefore);
    QFETCH(QByteArray, record);
    ProbeRunner probe;
    probe.leaveCrashSignalsToProgram();
    probe.writeLogSettings("Type=2\n");
    probe.environment().insert("CORVANE_RESTART_RECORD", probe.filePath("record"));
    if (!crashesBefore.isEmpty())
        probe.environment().insert("CORVANE_CRASH_RESTARTS", QString::fromLatin1(crashesBefore));
    probe.start("crash-wait");
    QTRY_VERIFY_WITH_TIMEOUT(!probe.readFile("ready").isEmpty(), 10000);
    QCOMPARE(::kill(pid_t(probe.process().processId()), SIGSEGV), 0);
    QVERIFY(probe.process().waitForFinished(20000));
    // The dump is written in either case, also when no restart follows.
    QCOMPARE(dumpsIn(probe.configDir()).size(), 1);
    if (record.isEmpty()) {
        // The loop stops here: the crash is reported as one.
        QCOMPARE(probe.process().exitStatus(), QProcess::CrashExit);
        QVERIFY(!QFileInfo::exists(probe.filePath("record")));
    } else {
        QCOMPARE(probe.process().exitCode(), 0);
        // Element 2 is the third line of the record, after the program file and its folder.
        QCOMPARE(probe.readFile("record").split('\n').value(2), record);
    }
}

void TestCrashHandler::noDumpFolderMeansNoRestart()
{
    ProbeRunner probe;
    probe.leaveCrashSignalsToProgram();
    probe.writeLogSettings("Type=2\n");
    probe.environment().insert("CORVANE_RESTART_RECORD", probe.filePath("record"));
    probe.start("crash-wait");
    QTRY_VERIFY_WITH_TIMEOUT(!probe.readFile("ready").isEmpty(), 10000);
    // The folder goes only now, after the probe has started with the settings in it. A plain file
    // then takes its name, so that no dump can be created below that path.
    QVERIFY(QDir(probe.configDir()).removeRecursively());
    QFile plain(probe.configDir());
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();

    QCOMPARE(::kill(pid_t(probe.process().processId()), SIGSEGV), 0);
    QVERIFY(probe.process().waitForFinished(20000));
    QCOMPARE(probe.process().exitStatus(), QProcess::CrashExit);
    QVERIFY(!QFileInfo::exists(probe.filePath("record")));
    // Without a dump the tabs are not saved and the tasks are not run either.
    QVERIFY(probe.readFile("tabs").isEmpty());
    QVERIFY(probe.readFile("tasks").isEmpty());
}

void TestCrashHandler::watchdogEndsAHangingTask()
{
    ProbeRunner probe;
    probe.leaveCrashSignalsToProgram();
    probe.writeLogSettings("Type=2\n");
    probe.environment().insert("CORVANE_RESTART_RECORD", probe.filePath("record"));
    probe.start("crash-hang");
    QTRY_VERIFY_WITH_TIMEOUT(!probe.readFile("ready").isEmpty(), 10000);
    // Started before the signal, so the measured time includes the whole watchdog period.
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(::kill(pid_t(probe.process().processId()), SIGSEGV), 0);
    constexpr int watchdogMs = CrashHandler::kWatchdogSeconds * 1000;
    QVERIFY(probe.finishesWith(0, int(corvanetest::allowedMs(watchdogMs))));
    // The watchdog, not the task, ended the hang: after its time and not
    // much later.
    QVERIFY2(clock.elapsed() >= watchdogMs - 500, qPrintable(corvanetest::boundMessage(clock.elapsed(), watchdogMs)));
    CORVANE_VERIFY_WITHIN(clock.elapsed(), watchdogMs);
    // The dump and the restart record are there even though the task never came back.
    QCOMPARE(dumpsIn(probe.configDir()).size(), 1);
    QVERIFY(probe.readFile("record").startsWith(probe.programPath().toUtf8()));
}

CORVANE_TEST_GUILESS_MAIN(TestCrashHandler)
#include "tst_crashhandler.moc"
