#include "CorvaneTestMain.h"
#include "AutoLogin.h"
#include "PlatformHarness.h"
#include "ProgramSandbox.h"
#include "TestFiles.h"

#include <ZizariSdk.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QSettings>
#include <QtTest>

#include <signal.h>

// The program as an operator runs it against the demo platform: a damaged
// config.ini at start, the automatic login to the remembered server and
// port, the login again after a lost connection (also once a stopped
// platform is back), and the logout record when the desktop session ends
// the program.
class TestOperatorSession : public QObject
{
    Q_OBJECT

private slots:
    void junkConfigIsSetAsideAndEveryGroupComesBack();
    void terminationSignalWhileLoggedInLogsOut();
    void restartAfterALostConnectionLogsInToTheSameServer();
    void restartAfterThePlatformStoppedLogsInOnceItIsBack();
    void busyMachineDoesNotEndTheProgram();

private:
    // config.ini that logs in automatically as the administrator to the
    // platform's port, and a key the test and the program share.
    void writeAutoLogin(ProgramSandbox &box, int port);
    // The user-log options ("1" login, "2" logout) the platform received.
    static QList<int> userLogOptions(const PlatformHarness &platform);
};

namespace {

const QByteArray kJunk = QByteArray::fromHex("00ff13fe7f0a5b0001c3280a3d3d00") + QByteArray(64, '\x01');

} // namespace

void TestOperatorSession::writeAutoLogin(ProgramSandbox &box, int port)
{
    QVERIFY(::writeAutoLogin(box, port));
}

QList<int> TestOperatorSession::userLogOptions(const PlatformHarness &platform)
{
    QList<int> options;
    for (const QJsonValue &line : platform.journalOf("OstrelAddUserLogRequestMessage"))
        options << line.toObject()
                       .value("fields")
                       .toObject()
                       .value("user_log")
                       .toObject()
                       .value("log_type_option_id")
                       .toInt();
    return options;
}

void TestOperatorSession::junkConfigIsSetAsideAndEveryGroupComesBack()
{
    ProgramSandbox box;
    QVERIFY(QDir().mkpath(box.configDir()));
    const QString config = box.configDir() + "/config.ini";
    QVERIFY(TestFiles::write(config, kJunk));
    const int run = box.start();
    QVERIFY2(box.isRunning(run), box.readStderr(run).constData());

    const QStringList copies = QDir(box.configDir()).entryList({ "config.ini.damaged-*" }, QDir::Files);
    QCOMPARE(copies.size(), 1);
    const QString copy = box.configDir() + "/" + copies[0];
    QCOMPARE(TestFiles::read(copy), kJunk);
    QCOMPARE(QFileInfo(copy).permissions() & QFile::Permissions(0x0ff), QFile::Permissions());

    QSettings restored(config, QSettings::IniFormat);
    for (const char *group : { "Log", "loginSettings", "AlarmSettings", "LiveStreamSettings",
             "FilePathSettings", "ShortcutSettings", "FunctionalOrder" })
        QVERIFY2(restored.childGroups().contains(group), group);
    QCOMPARE(restored.value("ShortcutSettings/Preview").toString(), QString("F3"));
    QCOMPARE(restored.value("Log/Type").toInt(), 3);
    // The log file exists again and says what happened.
    const QString logFile = box.configDir() + "/log/cu.log";
    QTRY_VERIFY_WITH_TIMEOUT(TestFiles::read(logFile).contains("config.ini did not read as settings"), 10000);
    QVERIFY(TestFiles::read(logFile).contains(copies[0].toUtf8()));
    box.stop(run);

    // A sound file is left alone at the next start.
    const int second = box.start();
    QVERIFY(box.isRunning(second));
    QCOMPARE(QDir(box.configDir()).entryList({ "config.ini.damaged-*" }, QDir::Files), copies);
    box.stop(second);
    QCOMPARE(TestFiles::read(logFile).count("config.ini did not read as settings"), 1);
}

void TestOperatorSession::terminationSignalWhileLoggedInLogsOut()
{
    PlatformHarness platform;
    QVERIFY(platform.isRunning());
    QVERIFY(platform.port() != 10086);
    ProgramSandbox box;
    writeAutoLogin(box, platform.port());
    const int run = box.start();
    QVERIFY2(box.isRunning(run), box.readStderr(run).constData());
    // Logged in: the login record has arrived.
    QVERIFY2(PlatformHarness::waitFor([&] { return userLogOptions(platform).contains(1); }, 60000),
        box.readStderr(run).constData());

    QCOMPARE(::kill(pid_t(box.pid(run)), SIGTERM), 0);
    QVERIFY(PlatformHarness::waitFor([&] { return box.waitForExit(run, 10); }, 30000));
    QCOMPARE(box.run(run).exitCode, 0);
    QCOMPARE(userLogOptions(platform), QList<int>({ 1, 2 }));
}

void TestOperatorSession::restartAfterALostConnectionLogsInToTheSameServer()
{
    PlatformHarness platform;
    QVERIFY(platform.isRunning());
    ProgramSandbox box;
    writeAutoLogin(box, platform.port());
    const int run = box.start();
    QVERIFY2(box.isRunning(run), box.readStderr(run).constData());
    QVERIFY(PlatformHarness::waitFor([&] { return platform.journalOf("KPT_Login").size() == 1; }, 60000));
    QVERIFY(PlatformHarness::waitFor([&] { return userLogOptions(platform).contains(1); }, 60000));

    // The platform drops the session: the program restarts and its copy
    // logs in again to the server and port it lost.
    QVERIFY(platform.control({ "drop", "--user", "admin", "--type", "4" }));
    QVERIFY(PlatformHarness::waitFor([&] { return box.waitForExit(run, 10); }, 30000));
    QVERIFY2(PlatformHarness::waitFor([&] { return platform.journalOf("KPT_Login").size() == 2; }, 60000),
        box.readStderr(run).constData());
    QVERIFY(PlatformHarness::waitFor([&] { return userLogOptions(platform).count(1) == 2; }, 60000));

    const QList<qint64> copies = ProgramSandbox::processesRunning(box.programPath());
    QCOMPARE(copies.size(), 1);
    QCOMPARE(::kill(pid_t(copies[0]), SIGTERM), 0);
    QVERIFY(PlatformHarness::waitFor(
        [&] { return ProgramSandbox::processesRunning(box.programPath()).isEmpty(); }, 30000));
}

// The platform stops: the program restarts to its login window while the
// platform is away, and its copy logs in by itself once the platform is back
// on the same port, though that is several of its tries later.
void TestOperatorSession::restartAfterThePlatformStoppedLogsInOnceItIsBack()
{
    PlatformHarness platform;
    QVERIFY(platform.isRunning());
    const int port = platform.port();
    ProgramSandbox box;
    writeAutoLogin(box, port);
    const int run = box.start();
    QVERIFY2(box.isRunning(run), box.readStderr(run).constData());
    QVERIFY(PlatformHarness::waitFor([&] { return userLogOptions(platform).contains(1); }, 60000));

    platform.platform().stop();
    QVERIFY(PlatformHarness::waitFor([&] { return box.waitForExit(run, 10); }, 30000));
    QVERIFY(PlatformHarness::waitFor([&] { return ProgramSandbox::processesRunning(box.programPath()).size() == 1; }));
    // Away for longer than two of the login window's pauses between tries.
    QTest::qWait(12000);
    demo::PlatformOptions options;
    options.dataDir = platform.dataDir();
    options.upgradeEndpoint = platform.upgradeEndpoint();
    options.port = port;
    QString why;
    QVERIFY2(platform.platform().start(options, &why), qPrintable(why));
    QVERIFY2(PlatformHarness::waitFor([&] { return platform.journalOf("KPT_Login").size() == 2; }, 60000),
        box.readStderr(run).constData());

    const QList<qint64> copies = ProgramSandbox::processesRunning(box.programPath());
    QCOMPARE(copies.size(), 1);
    QCOMPARE(::kill(pid_t(copies[0]), SIGTERM), 0);
    QVERIFY(PlatformHarness::waitFor(
        [&] { return ProgramSandbox::processesRunning(box.programPath()).isEmpty(); }, 30000));
}

// A machine so busy that the logged-in program gets no processor for two
// seconds: afterwards it answers a second start, is still logged in and
// ends only when told to, with its log-out record.
void TestOperatorSession::busyMachineDoesNotEndTheProgram()
{
    PlatformHarness platform;
    QVERIFY(platform.isRunning());
    ProgramSandbox box;
    writeAutoLogin(box, platform.port());
    const int run = box.start();
    QVERIFY2(box.isRunning(run), box.readStderr(run).constData());
    QVERIFY2(PlatformHarness::waitFor([&] { return userLogOptions(platform).contains(1); }, 60000),
        box.readStderr(run).constData());

    QCOMPARE(::kill(pid_t(box.pid(run)), SIGSTOP), 0);
    QTest::qWait(2000); // the starvation itself, not a check
    QCOMPARE(::kill(pid_t(box.pid(run)), SIGCONT), 0);
    // The wake-up is answered from the program's GUI thread.
    const int second = box.runToEnd(60000);
    QCOMPARE(box.run(second).exitCode, 0);
    QVERIFY2(box.readStderr(second).contains("was brought to the front"), box.readStderr(second).constData());
    QVERIFY(box.isRunning(run));
    QCOMPARE(platform.journalOf("KPT_Login").size(), 1);
    QCOMPARE(userLogOptions(platform), QList<int>({ 1 }));

    QCOMPARE(::kill(pid_t(box.pid(run)), SIGTERM), 0);
    QVERIFY(PlatformHarness::waitFor([&] { return box.waitForExit(run, 10); }, 30000));
    QCOMPARE(box.run(run).exitCode, 0);
    // The platform takes a session's requests one per turn of its loop: the
    // log-out record the program sent before it ended may still be waiting.
    QList<int> options;
    PlatformHarness::waitFor([&] {
        options = userLogOptions(platform);
        return options.size() >= 2;
    });
    QVERIFY2(options == QList<int>({ 1, 2 }),
        qPrintable(QStringLiteral("%1 user-log records; the program's log:\n%2")
                       .arg(options.size())
                       .arg(QString::fromLocal8Bit(box.readStderr(run)))));
    // Every end the program chose says why in its log.
    QVERIFY(box.readStderr(run).contains("quits"));
}

CORVANE_TEST_GUILESS_MAIN(TestOperatorSession)
#include "tst_operatorsession.moc"
