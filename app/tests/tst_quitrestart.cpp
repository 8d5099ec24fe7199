/*
 * Checks quitting and restarting from outside: a separate probe program is started in a named
 * mode, and the tests judge it by its exit code and the files it leaves. Most tests wait for the
 * exit before they read. Where the moment of writing matters, for a restarted copy or a probe that
 * must be ready for a signal, they poll the file instead.
 */
#include "CorvaneTestMain.h"
#include "ProbeRunner.h"
#include "ProgramSandbox.h"

#include <QDir>
#include <QElapsedTimer>
#include <QtTest>

#include <signal.h>
#include <unistd.h>

class TestQuitRestart : public QObject
{
    Q_OBJECT

private slots:
    void quitGrace_data();
    void quitGrace();
    void secondQuitDuringGraceIsIgnored();
    void restartRecord_data();
    void restartRecord();
    void realRestart();
    void terminationSignalQuits_data();
    void terminationSignalQuits();
};

// The times are lower bounds, so a slow machine cannot make a row fail by ending late.
void TestQuitRestart::quitGrace_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<bool>("isMarkerWritten");
    QTest::addColumn<int>("minLifeAfterQuitMs");
    QTest::newRow("no task") << QByteArray("quit-none") << false << 0;
    QTest::newRow("quick task") << QByteArray("quit-quick") << true << 2000;
    QTest::newRow("3 s task") << QByteArray("quit-slow") << false << 3000;
}

void TestQuitRestart::quitGrace()
{
    QFETCH(QByteArray, mode);
    QFETCH(bool, isMarkerWritten);
    QFETCH(int, minLifeAfterQuitMs);
    ProbeRunner probe;
    probe.start(mode);
    QVERIFY(probe.finishesWith(0));
    // Wall-clock time, because the other stamp was written by a different process. Noticing the
    // exit late makes the measured span longer, never shorter.
    const qint64 endedAt = QDateTime::currentMSecsSinceEpoch();
    const qint64 quitAt = probe.readFile("quitat").trimmed().toLongLong();
    // Missing or unreadable text converts to 0, and the difference below would then be huge and
    // pass for any minimum.
    QVERIFY(quitAt > 0);
    QVERIFY2(endedAt - quitAt >= minLifeAfterQuitMs, qPrintable(QString::number(endedAt - quitAt)));
    QCOMPARE(probe.readFile("marker").isEmpty(), !isMarkerWritten);
    if (mode != "quit-none")
        QCOMPARE(probe.readFile("tasks"), QByteArray("ran gui\n"));
}

void TestQuitRestart::secondQuitDuringGraceIsIgnored()
{
    ProbeRunner probe;
    // Must be set before start. With the variable set, a restart would leave a record, so the
    // missing file at the end shows that none took place.
    probe.environment().insert("CORVANE_RESTART_RECORD", probe.filePath("record"));
    probe.start("quit-twice");
    QVERIFY(probe.finishesWith(0));
    QCOMPARE(probe.readFile("tasks"), QByteArray("ran gui\n"));
    QVERIFY(!QFileInfo::exists(probe.filePath("record")));
}

void TestQuitRestart::restartRecord_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::newRow("GUI thread") << QByteArray("restart");
    // A request from another thread has to give the same record and the same task output as one
    // from the GUI thread.
    QTest::newRow("worker thread") << QByteArray("restart-worker");
}

void TestQuitRestart::restartRecord()
{
    QFETCH(QByteArray, mode);
    ProbeRunner probe;
    probe.environment().insert("CORVANE_RESTART_RECORD", probe.filePath("record"));
    probe.start(mode);
    QVERIFY(probe.finishesWith(0));
    const QFileInfo program(probe.programPath());
    // Two lines, the program and then its folder: "/a/probe" gives "/a/probe" and "/a", each ended
    // by a newline.
    QCOMPARE(probe.readFile("record"),
        (program.absoluteFilePath() + "\n" + program.absolutePath() + "\n").toUtf8());
    QCOMPARE(probe.readFile("tasks"), QByteArray("ran gui\n"));
}

void TestQuitRestart::realRestart()
{
    ProbeRunner probe;
    probe.start("restart-once");
    QVERIFY(probe.finishesWith(0));
    // The first process has already ended and the copy is not one the runner started, so its file
    // is the sign that it is up.
    QTRY_VERIFY_WITH_TIMEOUT(!probe.readFile("copy").isEmpty(), 15000);
    const qint64 copyPid = probe.readFile("copy").trimmed().toLongLong();
    // Exactly one process may be left, and it must be the one that wrote its id.
    QCOMPARE(ProgramSandbox::processesRunning(probe.programPath()), QList<qint64> { copyPid });
    QVERIFY(copyPid != probe.process().processId());
    // The test has to end the copy itself. kill returns before the process is gone, hence the wait
    // that follows.
    QCOMPARE(::kill(pid_t(copyPid), SIGKILL), 0);
    QTRY_VERIFY_WITH_TIMEOUT(ProgramSandbox::processesRunning(probe.programPath()).isEmpty(), 5000);
}

void TestQuitRestart::terminationSignalQuits_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void TestQuitRestart::terminationSignalQuits()
{
    QFETCH(int, signalNumber);
    ProbeRunner probe;
    probe.start("task-on-signal");
    // A signal that arrives before the probe handles it would have its default effect and end the
    // process at once, without running the task.
    QTRY_VERIFY_WITH_TIMEOUT(!probe.readFile("ready").isEmpty(), 10000);
    QCOMPARE(::kill(pid_t(probe.process().processId()), signalNumber), 0);
    QVERIFY(probe.finishesWith(0));
    // Together with exit code 0 this shows that the signal led to an orderly quit, in which the
    // task still ran.
    QCOMPARE(probe.readFile("tasks"), QByteArray("ran gui\n"));
}

CORVANE_TEST_GUILESS_MAIN(TestQuitRestart)
#include "tst_quitrestart.moc"
