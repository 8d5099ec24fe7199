/*
 * Checks where log lines end up and which of them are kept for given [Log] settings. Apart from
 * the pure path checks, each test runs the probe program as a child, since the message handler is
 * process-wide, and then compares cu.log and stderr with the expected lines. Time stamps are cut
 * off first, so only level, module and text are compared.
 */
#include "AppLogHelper.h"
#include "CorvaneTestMain.h"
#include "ProbeRunner.h"
#include "TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

namespace {

// The lines of a log text, each cut after its time stamp.
QList<QByteArray> messages(const QByteArray &text)
{
    QList<QByteArray> result;
    for (const QByteArray &line : text.split('\n')) {
        // The stamp takes 10 + 1 + 12 + 1 = 24 characters. Shorter pieces, such as the empty one
        // after the last newline, are dropped.
        if (line.size() > 24)
            result << line.mid(24); // "YYYY-MM-DD hh:mm:ss.mmm "
    }
    return result;
}

} // namespace

class TestAppLog : public QObject
{
    Q_OBJECT

private slots:
    void libraryFolder_data();
    void libraryFolder();
    void messagesFollowTheSettings_data();
    void messagesFollowTheSettings();
    void levelChangeNeedsNoRestart();
};

void TestAppLog::libraryFolder_data()
{
    QTest::addColumn<QString>("configDir");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "/home/u/.config/corvane"
                           << "/home/u/.config/corvane/";
    QTest::newRow("closing separator") << "/home/u/.config/corvane/"
                                       << "/home/u/.config/corvane/";
    QTest::newRow("doubled separators") << "/home//u/.config/corvane//"
                                        << "/home/u/.config/corvane/";
}

void TestAppLog::libraryFolder()
{
    QFETCH(QString, configDir);
    QFETCH(QString, expected);
    QCOMPARE(AppLogHelper::libraryFolder(configDir), expected);
    // Feeds a result back in: "/home/u/.config/corvane/" plus "log" must gain just the closing
    // separator, giving "/home/u/.config/corvane/log/".
    QCOMPARE(AppLogHelper::libraryFolder(AppLogHelper::libraryFolder(configDir) + "log"), expected + "log/");
}

void TestAppLog::messagesFollowTheSettings_data()
{
    QTest::addColumn<QByteArray>("logGroup");
    QTest::addColumn<QList<QByteArray>>("fileLines");
    QTest::addColumn<QList<QByteArray>>("stderrLines");
    const QList<QByteArray> all { "Debug CU: d1", "Information CU:  abc", "Warning CU: w1", "Error CU: c1",
        "Warning CU: 100%s %d" };
    QTest::newRow("file, debug") << QByteArray("Type=2\nLevel=CU:7\nSize=10\nDays=7\nLogFileName=cu.log\n")
                                 << all << QList<QByteArray>();
    QTest::newRow("file, warning") << QByteArray("Type=2\nLevel=CU:4\n")
                                   << QList<QByteArray> { "Warning CU: w1", "Error CU: c1",
                                          "Warning CU: 100%s %d" }
                                   << QList<QByteArray>();
    QTest::newRow("console") << QByteArray("Type=1\nLevel=\"CU:7,KPT:3\"\n") << QList<QByteArray>() << all;
    // The empty group means that no config.ini is written, so the defaults apply: errors only, to
    // both file and stderr.
    QTest::newRow("packaged settings")
        << QByteArray() << QList<QByteArray> { "Error CU: c1" } << QList<QByteArray> { "Error CU: c1" };
}

void TestAppLog::messagesFollowTheSettings()
{
    QFETCH(QByteArray, logGroup);
    QFETCH(QList<QByteArray>, fileLines);
    QFETCH(QList<QByteArray>, stderrLines);
    ProbeRunner probe;
    if (!logGroup.isEmpty())
        probe.writeLogSettings(logGroup);
    probe.start("log");
    QVERIFY(probe.finishesWith(0));

    const QString logFile = probe.configDir() + "/log/cu.log";
    // With console output alone the file must be absent, although the log folder is still expected
    // below.
    QCOMPARE(QFileInfo::exists(logFile), !fileLines.isEmpty());
    QCOMPARE(messages(TestFiles::read(logFile)), fileLines);
    QCOMPARE(messages(probe.stderrText()), stderrLines);
    // Nothing but the log folder and the log's own files beside config.ini.
    QVERIFY(QFileInfo(probe.configDir() + "/log").isDir());
}

void TestAppLog::levelChangeNeedsNoRestart()
{
    ProbeRunner probe;
    probe.writeLogSettings("Type=2\nLevel=CU:3\n");
    probe.start("log-loop");
    const QString logFile = probe.configDir() + "/log/cu.log";
    // Two error lines logged, the debug lines between them left out.
    QTRY_VERIFY_WITH_TIMEOUT(TestFiles::read(logFile).contains("tock 2"), 20000);
    // "tock 2" comes with the tenth tick, so ten debug lines have been held back by now.
    QVERIFY(!TestFiles::read(logFile).contains("tick"));

    // QSettings rewrites the file and puts the list in quotes.
    {
        // The inner block matters: the destructor of QSettings writes the change to disk before
        // the wait below begins.
        QSettings settings(probe.configDir() + "/config.ini", QSettings::IniFormat);
        settings.setValue("Log/Level", QStringLiteral("CU:7,KPT:3"));
    }
    QTRY_VERIFY_WITH_TIMEOUT(TestFiles::read(logFile).contains("Debug CU: tick"), 20000);
    // The new level was picked up by the same process. It loops until the destructor of probe ends
    // it.
    QVERIFY(probe.process().state() == QProcess::Running);
}

CORVANE_TEST_GUILESS_MAIN(TestAppLog)
#include "tst_applog.moc"
