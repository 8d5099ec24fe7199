#include "CorvaneTestMain.h"
#include "FakeInstance.h"
#include "IniText.h"
#include "ProgramSandbox.h"
#include "SingleInstanceApplication.h"
#include "Startup.h"

#include <QDateTime>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QtTest>

#include <signal.h>
#include <unistd.h>

namespace {

constexpr QFile::Permissions kMode600
    = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
constexpr QFile::Permissions kMode700 = kMode600 | QFile::ExeOwner | QFile::ExeUser;

void writeFile(const QString &path, const QByteArray &content, QFile::Permissions mode = {})
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    file.write(content);
    file.close();
    if (mode)
        file.setPermissions(mode);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Names, sizes and modification times of everything below a folder.
QStringList snapshot(const QString &dir)
{
    QStringList entries;
    QDirIterator it(
        dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        entries << QStringLiteral("%1 %2 %3")
                       .arg(it.filePath())
                       .arg(it.fileInfo().size())
                       .arg(it.fileInfo().lastModified().toMSecsSinceEpoch());
    }
    entries.sort();
    return entries;
}

// A stand-in for the environment check that records how it was started.
void installKeldrin(const QString &programDir, const QString &log, const char *tail = "")
{
    writeFile(programDir + "/keldrin",
        QByteArray("#!/bin/sh\nprintf '%s\\n' \"$$\" \"$#\" \"$@\" >> '") + log.toUtf8() + "'\n" + tail,
        kMode700);
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void extraStyleSheet_data();
    void extraStyleSheet();
    void firstStartThenSecondStart();
    void instancesArePerProgramFileAndSurviveJunk();
    void busyInstanceIsNotReplaced();
    void instanceEndingWhileAskedIsReplaced();
    void configBesideProgramSeedsFirstStartOnly();
    void existingConfigIsRepaired();
    void configHomeVariants();
    void environmentCheckIsBoundedAndEnded();
    void environmentCheckWaitsItsBound_data();
    void environmentCheckWaitsItsBound();
    void environmentCheckIsNeverFoundThroughPath();
    void systemLanguageIsStoredAtFirstStart();
};

void TestStartup::extraStyleSheet_data()
{
    QTest::addColumn<int>("languageId");
    QTest::addColumn<QString>("sheet");
    QTest::newRow("Russian") << 96 << ":qss/itemsize/rus.css";
    QTest::newRow("Italian") << 58 << ":qss/itemsize/it.css";
    QTest::newRow("Chinese") << 25 << QString();
    QTest::newRow("English") << 31 << QString();
}

void TestStartup::extraStyleSheet()
{
    QFETCH(int, languageId);
    QFETCH(QString, sheet);
    QCOMPARE(Startup::extraStyleSheetFor(languageId), sheet);
}

void TestStartup::firstStartThenSecondStart()
{
    ProgramSandbox box;
    QVERIFY(box.isValid());
    const QString keldrinLog = box.root() + "/keldrin.log";
    installKeldrin(box.programDir(), keldrinLog);
    box.environment().insert("LC_ALL", "en_US.UTF-8");

    const int first = box.start();
    QVERIFY2(box.isRunning(first), box.readStderr(first).constData());

    const QString dir = box.configDir();
    const QString configPath = dir + "/config.ini";
    QCOMPARE(QFileInfo(dir).permissions() & 0x7700, kMode700 & 0x7700);
    QCOMPARE(QFileInfo(configPath).permissions() & 0x7777, kMode600);
    QCOMPARE(QFileInfo(dir + "/CU.ini").permissions() & 0x7777, kMode600);

    const IniText cu(dir + "/CU.ini");
    QCOMPARE(cu.value("Global/Version"), QString("T4.0.3.0.0.0.0_20180614"));
    QCOMPARE(cu.value("Global/Vender"), QString("Corvane 1.0"));

    const IniText config(configPath);
    QCOMPARE(config.value("FilePathSettings/PictureSavePath"), dir + "/snap");
    QCOMPARE(config.value("FilePathSettings/VideoSavePath"), dir + "/record");
    QCOMPARE(config.value("FilePathSettings/SoundSavePath"), dir + "/sound");
    for (const char *media : { "snap", "record", "sound" })
        QVERIFY(QFileInfo(dir + "/" + media).isDir());
    QCOMPARE(config.value("OpenGL/Useable"), QString("true"));
    QCOMPARE(config.value("ShortcutSettings/Recording"), QString("Ctrl+R"));
    QCOMPARE(config.value("FunctionalOrder/size"), QString("23"));
    QCOMPARE(config.value("FunctionalOrder/1\\Order"), QString("1"));
    QCOMPARE(config.value("FunctionalOrder/23\\Order"), QString("12"));
    QCOMPARE(config.value("loginSettings/username"), QString("admin"));
    QVERIFY(config.contains("loginSettings/password"));
    QCOMPARE(config.value("loginSettings/password"), QString());

    // The packaged "detect" language becomes the system's.
    QCOMPARE(config.value("loginSettings/LanguageID"), QString("31"));
    // The greetings were written before any translation was installed.
    QCOMPARE(config.value("AttendanceSettings/signInSuffixStr"), QString("TK_AttendanceSuccess"));
    QCOMPARE(config.value("AttendanceSettings/strangerSuffixStr"), QString("TK_Welcome"));

    // Every other packaged key keeps its packaged value.
    const IniText packaged(QStringLiteral(CORVANE_SOURCE_DIR) + "/resources/config/config.ini");
    for (auto it = packaged.values().cbegin(); it != packaged.values().cend(); ++it) {
        if (it.key().startsWith("FilePathSettings/") || it.key() == "loginSettings/LanguageID")
            continue;
        QVERIFY2(config.contains(it.key()), qPrintable(it.key()));
        QCOMPARE(config.value(it.key()), it.value());
    }

    // The environment check got exactly the path of config.ini.
    const QByteArray keldrinRun = readFile(keldrinLog);
    QCOMPARE(keldrinRun.split('\n').mid(1), (QList<QByteArray> { "1", configPath.toUtf8(), "" }));

    // A second start wakes the first and ends without touching a file.
    const QStringList before = snapshot(dir);
    const int second = box.runToEnd(60000);
    QVERIFY(box.run(second).finished);
    QCOMPARE(box.run(second).exitCode, 0);
    // It ran no start-up of its own: no event loop of its own, no file.
    QVERIFY(!box.readStderr(second).contains(Startup::kReadyLine));
    QCOMPARE(snapshot(dir), before);
    QCOMPARE(readFile(keldrinLog), keldrinRun);
    // That the running instance logs the wake-up is checked where the log
    // settings let debug lines through (tst_programlife).
}

void TestStartup::instancesArePerProgramFileAndSurviveJunk()
{
    ProgramSandbox box;
    QVERIFY(box.copyProgramFolder(box.root() + "/other"));

    const int first = box.start();
    QVERIFY(box.isRunning(first));
    // A copy in another folder is an instance of its own.
    const int copy = box.startProgram(box.root() + "/other/corvane");
    QVERIFY2(box.isRunning(copy), box.readStderr(copy).constData());

    // Junk on the socket is dropped; the instance still answers.
    const QString socketName = SingleInstanceApplication::serverNameFor(
        box.programPath(), ::getuid(), box.environment().value("XDG_RUNTIME_DIR"));
    {
        QLocalSocket junk;
        junk.connectToServer(socketName);
        QVERIFY(junk.waitForConnected(3000));
        junk.write(QByteArray(1 << 20, '\x7f'));
        junk.waitForBytesWritten(3000);
        junk.waitForDisconnected(3000);
    }
    const int wake = box.runToEnd(10000);
    QCOMPARE(box.run(wake).exitCode, 0);
    QVERIFY(box.isRunning(first));

    // After a SIGKILL the socket file stays behind; the next start takes over.
    ::kill(pid_t(box.pid(first)), SIGKILL);
    QVERIFY(box.waitForExit(first, 5000));
    const int next = box.start();
    QVERIFY2(box.isRunning(next), box.readStderr(next).constData());
}

// A second start while the running instance gets no processor (a busy
// machine) ends, saying why, instead of taking the instance's place; the
// instance, running again, answers the next start.
void TestStartup::busyInstanceIsNotReplaced()
{
    ProgramSandbox box;
    const int first = box.start();
    QVERIFY2(box.isRunning(first), box.readStderr(first).constData());
    QCOMPARE(::kill(pid_t(box.pid(first)), SIGSTOP), 0);
    const int second = box.runToEnd(60000);
    QCOMPARE(::kill(pid_t(box.pid(first)), SIGCONT), 0);
    QVERIFY2(box.run(second).finished, box.readStderr(second).constData());
    QCOMPARE(box.run(second).exitCode, 0);
    QVERIFY(box.readStderr(second).contains("did not answer"));
    QVERIFY(!box.readStderr(second).contains(Startup::kReadyLine));
    const int third = box.runToEnd(60000);
    QCOMPARE(box.run(third).exitCode, 0);
    QVERIFY(box.readStderr(third).contains("was brought to the front"));
    QVERIFY(box.isRunning(first));
    QCOMPARE(ProgramSandbox::processesRunning(box.programPath()), QList<qint64> { box.pid(first) });
}

// A start (a restart's copy) whose wake-up meets an instance that is slow to
// end: it holds the message unanswered and then goes, its socket file left
// behind. The start takes its place instead of ending as well: exactly one
// program runs.
void TestStartup::instanceEndingWhileAskedIsReplaced()
{
    ProgramSandbox box;
    const QString socketName = SingleInstanceApplication::serverNameFor(
        box.programPath(), ::getuid(), box.environment().value("XDG_RUNTIME_DIR"));
    FakeInstance ending(socketName, FakeInstance::HoldsUnanswered);
    QVERIFY(ending.isListening());
    const int copy = box.start(false);
    QCOMPARE(ending.waitForMessage(60000), QByteArray(Startup::kWakeUpMessage));
    ending.end();

    QVERIFY2(box.waitForStderr(copy, Startup::kReadyLine, 60000) && box.isRunning(copy),
        box.readStderr(copy).constData());
    QVERIFY(box.readStderr(copy).contains("it is ending"));
    QVERIFY(!box.readStderr(copy).contains("busy"));
    QCOMPARE(ProgramSandbox::processesRunning(box.programPath()), QList<qint64> { box.pid(copy) });
    // It is the instance now: the next start only wakes it.
    const int next = box.runToEnd(60000);
    QCOMPARE(box.run(next).exitCode, 0);
    QVERIFY2(box.readStderr(next).contains("was brought to the front"), box.readStderr(next).constData());
}

void TestStartup::configBesideProgramSeedsFirstStartOnly()
{
    ProgramSandbox box;
    writeFile(box.programDir() + "/config.ini", "[loginSettings]\nusername=tester\n");
    int run = box.start();
    QVERIFY(box.isRunning(run));
    box.stop(run);
    QCOMPARE(IniText(box.configDir() + "/config.ini").value("loginSettings/username"), QString("tester"));

    writeFile(box.programDir() + "/config.ini", "[loginSettings]\nusername=other\n");
    run = box.start();
    QVERIFY(box.isRunning(run));
    box.stop(run);
    QCOMPARE(IniText(box.configDir() + "/config.ini").value("loginSettings/username"), QString("tester"));
}

void TestStartup::existingConfigIsRepaired()
{
    ProgramSandbox box;
    int run = box.start();
    QVERIFY(box.isRunning(run));
    box.stop(run);

    const QString dir = box.configDir();
    const QString configPath = dir + "/config.ini";
    QByteArray text = readFile(configPath);
    const QByteArray videoLine = "VideoSavePath=" + (dir + "/record").toUtf8();
    QVERIFY(text.contains(videoLine));
    text.replace(videoLine, "VideoSavePath=/nonexistent/x");
    writeFile(configPath, text,
        kMode600 | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther);
    writeFile(dir + "/snap/tmp.txt", "keep");

    run = box.start();
    QVERIFY(box.isRunning(run));
    box.stop(run);
    QCOMPARE(QFileInfo(configPath).permissions() & 0x7777, kMode600);
    const IniText config(configPath);
    QCOMPARE(config.value("FilePathSettings/VideoSavePath"), dir + "/record");
    QCOMPARE(config.value("FilePathSettings/PictureSavePath"), dir + "/snap");
    QCOMPARE(config.value("loginSettings/username"), QString("admin"));
    QCOMPARE(readFile(dir + "/snap/tmp.txt"), QByteArray("keep"));
}

void TestStartup::configHomeVariants()
{
    {
        ProgramSandbox box;
        const QString fresh = box.root() + "/not/yet/there";
        box.environment().insert("XDG_CONFIG_HOME", fresh);
        const int run = box.start();
        QVERIFY(box.isRunning(run));
        QCOMPARE(QFileInfo(fresh).permissions() & 0x7700, kMode700 & 0x7700);
        QVERIFY(QFileInfo::exists(fresh + "/corvane/config.ini"));
    }
    {
        ProgramSandbox box;
        const QString file = box.root() + "/regular-file";
        writeFile(file, "x");
        box.environment().insert("XDG_CONFIG_HOME", file);
        const int run = box.start();
        QVERIFY(box.isRunning(run));
        QVERIFY(QFileInfo::exists(box.programDir() + "/config.ini"));
        QVERIFY(QFileInfo::exists(box.programDir() + "/CU.ini"));
    }
}

void TestStartup::environmentCheckIsBoundedAndEnded()
{
    ProgramSandbox box;
    const QString log = box.root() + "/keldrin.log";
    // The check would run far longer than this test waits for the start: a
    // start that reaches its event loop did not wait it out. How long the
    // start waits is measured below (environmentCheckWaitsItsBound).
    installKeldrin(box.programDir(), log, "exec sleep 600\n");

    QElapsedTimer clock;
    clock.start();
    const int run = box.start(true, corvanetest::waitLimitMs(40000));
    QVERIFY(box.isRunning(run));
    // It did wait for the check, which started with the program.
    QVERIFY2(clock.elapsed() >= 2500, qPrintable(QString::number(clock.elapsed())));

    const QList<QByteArray> lines = readFile(log).split('\n');
    QCOMPARE(lines.value(1), QByteArray("1"));
    QCOMPARE(lines.value(2), (box.configDir() + "/config.ini").toUtf8());
    const pid_t checkPid = pid_t(lines.value(0).toLong());
    QVERIFY(checkPid > 0);
    QCOMPARE(::kill(checkPid, 0), -1); // ended and reaped

    const int wake = box.runToEnd(10000);
    QCOMPARE(box.run(wake).exitCode, 0);
}

void TestStartup::environmentCheckWaitsItsBound_data()
{
    QTest::addColumn<int>("startedMsAgo");
    QTest::newRow("started just now") << 0;
    QTest::newRow("started a second ago") << 1000;
}

// A check that does not end is waited for until its bound, counted from its
// start, and then ended.
void TestStartup::environmentCheckWaitsItsBound()
{
    QFETCH(int, startedMsAgo);
    QProcess check;
    check.start(QStringLiteral("sleep"), { QStringLiteral("600") });
    QVERIFY(check.waitForStarted());
    QElapsedTimer clock;
    clock.start();
    Startup::finishEnvironmentCheck(check, startedMsAgo);
    const qint64 waitedMs = clock.elapsed();
    QCOMPARE(check.state(), QProcess::NotRunning);
    const int boundMs = Startup::kEnvironmentCheckTimeoutMs - startedMsAgo;
    QVERIFY2(waitedMs >= boundMs - 50, qPrintable(corvanetest::boundMessage(waitedMs, boundMs)));
    CORVANE_VERIFY_WITHIN(waitedMs, boundMs);
}

void TestStartup::environmentCheckIsNeverFoundThroughPath()
{
    ProgramSandbox box;
    QFile::remove(box.programDir() + "/keldrin");
    const QString pathDir = box.root() + "/path";
    QVERIFY(QDir().mkpath(pathDir));
    installKeldrin(pathDir, box.root() + "/from-path.log");
    box.environment().insert("PATH", pathDir + ":" + box.environment().value("PATH"));

    const int run = box.start();
    QVERIFY2(box.isRunning(run), box.readStderr(run).constData());
    QVERIFY(!QFileInfo::exists(box.root() + "/from-path.log"));
}

void TestStartup::systemLanguageIsStoredAtFirstStart()
{
    ProgramSandbox box;
    box.environment().insert("LC_ALL", "ru_RU.UTF-8");
    const int run = box.start();
    QVERIFY2(box.isRunning(run), box.readStderr(run).constData());
    QCOMPARE(IniText(box.configDir() + "/config.ini").value("loginSettings/LanguageID"), QString("96"));
    // Russian is not installed: the warning names it and English is applied.
    QVERIFY(box.waitForStderr(run, "unknow language", 5000));
    QVERIFY(box.readStderr(run).contains("Russian"));
}

CORVANE_TEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
