// The upgrade tool as an operator runs it: the program in a scratch folder
// against a demo platform of the test, its ini file and exit code read after.
#include "CorvaneTestMain.h"
#include "CorvaneUpgrade.h"
#include "DemoPlatform.h"
#include "PlatformJournal.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <signal.h>
#include <unistd.h>

namespace {

// What one run of the tool left behind, as outcomeOf() collects it. The tool writes flags 0 and 1
// and no negative percent, so a -1 that is still there means that the tool was killed or the ini
// file lacks the key.
struct Outcome {
    int exitCode = -1;
    int flag = -1;
    int progress = -1;
    QString log; // the tool's stderr
};

} // namespace

// Cases that need the real program start it through startTool() or runTool() and compare its exit
// code, ini file and log with what the platform has journalled. closingTheWindow() builds the
// window in this process instead, because it has to click the question's buttons.
class TestCorvaneUpgrade : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs init() and cleanup() around each data row, so a version installed or a fault
    // staged by one row is gone in the next.
    void init();
    void cleanup();
    void percentAndLabel_data();
    void percentAndLabel();
    void upgradesAndThenFindsNothingDue();
    void failedOrStalledUpgrade_data();
    void failedOrStalledUpgrade();
    void libraryThatCannotStart_data();
    void libraryThatCannotStart();
    void unknownStateIsNotUpToDate();
    void unwritableStateFile_data();
    void unwritableStateFile();
    void refusedPackage_data();
    void refusedPackage();
    void closingTheWindow_data();
    void closingTheWindow();
    void terminationWhileThePackageDownloads();
    void platformsSideBySide();

private:
    QJsonObject control(const QStringList &words);
    std::unique_ptr<QProcess> startTool(
        const QString &folder, const QProcessEnvironment &extra = {}, const QStringList &arguments = {});
    Outcome outcomeOf(QProcess &tool, const QString &folder, int timeoutMs);
    Outcome runTool(
        const QString &folder, const QProcessEnvironment &extra = {}, const QStringList &arguments = {});
    QJsonArray journalOf(const QString &className) const;
    QString endpointPath() const { return m_dir->filePath(QStringLiteral("run/yxa-upgrade.json")); }
    QString scratch(const QString &name);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<demo::DemoPlatform> m_platform;
};

void TestCorvaneUpgrade::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_platform = std::make_unique<demo::DemoPlatform>();
    demo::PlatformOptions options;
    options.dataDir = m_dir->filePath(QStringLiteral("platform"));
    options.upgradeEndpoint = endpointPath();
    QString why;
    QVERIFY2(m_platform->start(options, &why), qPrintable(why));
    // The tool finds the platform through this file. Checked here, its absence shows as a failed
    // setup and not as a puzzling exit code later on.
    QVERIFY(QFile::exists(endpointPath()));
}

void TestCorvaneUpgrade::cleanup()
{
    // The platform goes first, because its data folder and endpoint file lie inside m_dir.
    m_platform.reset();
    m_dir.reset();
}

QJsonObject TestCorvaneUpgrade::control(const QStringList &words)
{
    return m_platform->control(words);
}

QString TestCorvaneUpgrade::scratch(const QString &name)
{
    // Lies inside m_dir and so disappears with it in cleanup(). mkpath() also succeeds for a
    // folder that already exists.
    const QString folder = m_dir->filePath(name);
    QDir().mkpath(folder);
    return folder;
}

std::unique_ptr<QProcess> TestCorvaneUpgrade::startTool(
    const QString &folder, const QProcessEnvironment &extra, const QStringList &arguments)
{
    auto tool = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Lets the tool open its window on a machine without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("YXAUPGRADE_ENDPOINT"), endpointPath());
    // Inserted last so that the caller's values win; platformsSideBySide() needs this to replace
    // the endpoint path set just above.
    env.insert(extra);
    tool->setProcessEnvironment(env);
    // The tool writes its ini file into its current folder, so this must be the same folder that
    // outcomeOf() is given later.
    tool->setWorkingDirectory(folder);
    tool->start(QStringLiteral(CORVANE_PROGRAM_DIR "/CorvaneUpgrade"), arguments);
    return tool;
}

// The outcome of a tool that ends by itself within the time; exit code -1
// when it did not end or ended by a signal.
Outcome TestCorvaneUpgrade::outcomeOf(QProcess &tool, const QString &folder, int timeoutMs)
{
    Outcome outcome;
    if (!tool.waitForFinished(timeoutMs) || tool.exitStatus() != QProcess::NormalExit) {
        // Ends a tool that ran out of time and has no effect on one that is already gone. The wait
        // after it lets the rest of stderr arrive, so the log printed with a failed check is
        // complete.
        tool.kill();
        tool.waitForFinished();
        outcome.log = QString::fromLocal8Bit(tool.readAllStandardError());
        return outcome;
    }
    outcome.exitCode = tool.exitCode();
    outcome.log = QString::fromLocal8Bit(tool.readAllStandardError());
    // Opened only after the process has ended, when the tool can no longer change the file. A
    // missing file or key gives the default -1, not a 0 that could pass for a recorded value.
    QSettings ini(folder + QStringLiteral("/YXAUpgrade.ini"), QSettings::IniFormat);
    outcome.flag = ini.value(QStringLiteral("update/flag"), -1).toInt();
    outcome.progress = ini.value(QStringLiteral("update/progress"), -1).toInt();
    return outcome;
}

Outcome TestCorvaneUpgrade::runTool(
    const QString &folder, const QProcessEnvironment &extra, const QStringList &arguments)
{
    const std::unique_ptr<QProcess> tool = startTool(folder, extra, arguments);
    // Three minutes bound a tool that hangs. Cases that wait for a stall must keep the library's
    // stall time below this.
    return outcomeOf(*tool, folder, 180000);
}

QJsonArray TestCorvaneUpgrade::journalOf(const QString &className) const
{
    // Reads the platform's own record of what it was asked, so a case can also prove that a
    // request was not made.
    return demo::PlatformJournal::linesOf(m_dir->filePath(QStringLiteral("platform/journal.jsonl")), className);
}

// A sanitizer writes its report to stderr, so the log is searched as well as the exit code
// compared. This is a macro because QVERIFY2 returns from the function it stands in: in a helper
// function it would leave only the helper, and the case would run on.
#define VERIFY_CLEAN_EXIT(outcome)                                                                           \
    QVERIFY2(!(outcome).log.contains(QLatin1String("Sanitizer")), qPrintable((outcome).log))

void TestCorvaneUpgrade::percentAndLabel_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("done");
    QTest::addColumn<int>("percent");
    QTest::addColumn<QString>("label");
    // Values follow the column order total, done, percent, label, so "3 of 10" begins with 10.
    QTest::newRow("3 of 10") << 10 << 3 << 30 << "3:10";
    QTest::newRow("10 of 10") << 10 << 10 << 100 << "10:10";
    QTest::newRow("1 of 3, truncated") << 3 << 1 << 33 << "1:3";
    // With a total of 0 there is nothing to divide by: nothing done of nothing counts as complete,
    // while 5 of 0 contradicts itself and must not look like a finished upgrade.
    QTest::newRow("0 of 0") << 0 << 0 << 100 << "0:0";
    QTest::newRow("5 of 0") << 0 << 5 << 0 << "5:0";
}

void TestCorvaneUpgrade::percentAndLabel()
{
    QFETCH(int, total);
    QFETCH(int, done);
    QFETCH(int, percent);
    QFETCH(QString, label);
    QCOMPARE(CorvaneUpgrade::percentOf(total, done), percent);
    QCOMPARE(CorvaneUpgrade::progressText(total, done), label);
}

// Ten faces, face by face; then the unit is up to date. The ini lands in
// the folder the tool was started from, not beside the program.
void TestCorvaneUpgrade::upgradesAndThenFindsNothingDue()
{
    // The reply also carries the digest of the staged package, which is compared further down with
    // the one the tool sends to the unit.
    const QJsonObject staged = control({ "yxa-upgrade", "--faces", "10", "--step-ms", "5" });
    QVERIFY(staged.value(QLatin1String("ok")).toBool());
    const QString folder = scratch(QStringLiteral("elsewhere"));
    const Outcome first = runTool(folder);
    QVERIFY2(first.exitCode == CorvaneUpgrade::Upgraded, qPrintable(first.log));
    QCOMPARE(first.flag, 1);
    QCOMPARE(first.progress, 100);
    VERIFY_CLEAN_EXIT(first);
    // The end is handled on the GUI thread: the loop returns before the exit.
    const int finished = first.log.indexOf(QLatin1String("CorvaneUpgrade::finishUpgrade: flag 1, progress 100"));
    QVERIFY2(finished >= 0, qPrintable(first.log));
    // Compares positions in the log, so the order of the two lines is checked along with their
    // presence. A missing loop line gives -1, which is below any valid position and fails too.
    QVERIFY2(first.log.indexOf(QLatin1String("main: the event loop ended with 0")) > finished, qPrintable(first.log));
    QVERIFY(!QFile::exists(QStringLiteral(CORVANE_PROGRAM_DIR "/YXAUpgrade.ini")));

    // One state query, one download and one start are expected; a second of any kind would mean
    // that the tool repeated a step.
    QCOMPARE(journalOf(QStringLiteral("OstrelGetFaceUpgradeStateRequestMessage")).size(), 1);
    const QJsonArray downloads = journalOf(QStringLiteral("KPT_downloadFileOpen"));
    QCOMPARE(downloads.size(), 1);
    QCOMPARE(downloads.first()["fields"]["path"].toString(), QStringLiteral("upgrade/face-model-1.1.pkg"));
    const QJsonArray starts = journalOf(QStringLiteral("OstrelStartFaceUpgradeRequestMessage"));
    QCOMPARE(starts.size(), 1);
    QCOMPARE(starts.first()["user"].toString(), QStringLiteral("upgrade"));
    // The start request must name the digest announced at staging, which ties the downloaded
    // package to the one the platform offered.
    QCOMPARE(starts.first()["fields"]["sha256"].toString(), staged.value(QLatin1String("sha256")).toString());
    QCOMPARE(starts.first()["fields"]["version"].toString(), QStringLiteral("1.1"));
    QFile endpoint(endpointPath());
    QVERIFY(endpoint.open(QIODevice::ReadOnly));
    // Read from the endpoint file at run time, because the token must turn up neither in the
    // platform's journal nor in the tool's stderr, whatever its value is.
    const QByteArray token = QJsonDocument::fromJson(endpoint.readAll())["token"].toString().toUtf8();
    QVERIFY(!token.isEmpty());
    QFile journal(m_dir->filePath(QStringLiteral("platform/journal.jsonl")));
    QVERIFY(journal.open(QIODevice::ReadOnly));
    QVERIFY(!journal.readAll().contains(token));
    QVERIFY(!first.log.toUtf8().contains(token));
    QCOMPARE(control({ "yxa-upgrade" }).value(QLatin1String("installed")).toString(), QStringLiteral("1.1"));

    // Uses the same folder on purpose: the 0 and 0 expected now must have replaced the 1 and 100
    // of the first run. The exit code is Upgraded both times, so the flag and the log tell the
    // runs apart.
    const Outcome second = runTool(folder);
    QCOMPARE(second.exitCode, int(CorvaneUpgrade::Upgraded));
    QCOMPARE(second.flag, 0);
    QCOMPARE(second.progress, 0);
    QVERIFY2(second.log.contains(QLatin1String("main: no upgrade is due")), qPrintable(second.log));
    // With no upgrade due, main() returns before it builds a window or enters the event loop.
    QVERIFY(!second.log.contains(QLatin1String("event loop")));
}

// The window never stays forever: a failure pushed by the unit, or silence.
void TestCorvaneUpgrade::failedOrStalledUpgrade_data()
{
    QTest::addColumn<QStringList>("staging");
    QTest::addColumn<int>("progress");
    // The percent is that of the last face reported before the trouble: failing at face 5 leaves 4
    // of 10, which is 40, and stalling at face 3 leaves 2 of 10, which is 20.
    QTest::newRow("fails at face 5") << QStringList { "--fail-at", "5" } << 40;
    QTest::newRow("stalls at face 3") << QStringList { "--stall-at", "3" } << 20;
}

void TestCorvaneUpgrade::failedOrStalledUpgrade()
{
    QFETCH(QStringList, staging);
    QFETCH(int, progress);
    QVERIFY(control(QStringList { "yxa-upgrade", "--faces", "10", "--step-ms", "5" } + staging)
                .value(QLatin1String("ok"))
                .toBool());
    QProcessEnvironment env;
    // Makes the library give up on a silent unit after 2 seconds. Its usual 300 seconds would
    // outlast the 180 that runTool() waits, and the stall row would end as a killed tool.
    env.insert(QStringLiteral("YXAUPGRADE_STALL_SECONDS"), QStringLiteral("2"));
    const Outcome outcome = runTool(scratch(QStringLiteral("run")), env);
    QVERIFY2(outcome.exitCode == CorvaneUpgrade::UpgradeFailed, qPrintable(outcome.log));
    QCOMPARE(outcome.flag, 0);
    QCOMPARE(outcome.progress, progress);
    VERIFY_CLEAN_EXIT(outcome);
    // A failed or stalled upgrade must leave the old version installed.
    QCOMPARE(control({ "yxa-upgrade" }).value(QLatin1String("installed")).toString(), QStringLiteral("1.0"));
}

void TestCorvaneUpgrade::libraryThatCannotStart_data()
{
    QTest::addColumn<bool>("isMissing");
    QTest::newRow("no endpoint file") << true;
    QTest::newRow("endpoint file readable by others") << false;
}

void TestCorvaneUpgrade::libraryThatCannotStart()
{
    QFETCH(bool, isMissing);
    // Either way yxa_upgrade_init() has to fail, with the file gone or with read permission for
    // others added to the permissions it has. The tool reports both as LibraryNotStarted.
    if (isMissing)
        QVERIFY(QFile::remove(endpointPath()));
    else
        QVERIFY(QFile::setPermissions(endpointPath(), QFile::permissions(endpointPath()) | QFile::ReadOther));
    const Outcome outcome = runTool(scratch(QStringLiteral("run")));
    QCOMPARE(outcome.exitCode, int(CorvaneUpgrade::LibraryNotStarted));
    // No window was ever built, yet main() still records 0 and 0 through recordOutcome(), so an
    // earlier result in the folder would not be mistaken for this run's.
    QCOMPARE(outcome.flag, 0);
    QCOMPARE(outcome.progress, 0);
    QVERIFY(!outcome.log.contains(QLatin1String("event loop")));
    // The endpoint file is turned down before any login reaches the platform.
    QVERIFY(journalOf(QStringLiteral("KPT_Login")).isEmpty());
}

void TestCorvaneUpgrade::unknownStateIsNotUpToDate()
{
    // Has the platform answer the state query with an error code. main() must see a negative
    // result and report StateUnknown; read as "no upgrade is due", the same answer would end with
    // exit code 0.
    QVERIFY(control({ "answer", "--class", "OstrelGetFaceUpgradeStateRequestMessage", "--code", "-6206" })
                .value(QLatin1String("ok"))
                .toBool());
    const Outcome outcome = runTool(scratch(QStringLiteral("run")));
    QCOMPARE(outcome.exitCode, int(CorvaneUpgrade::StateUnknown));
    QCOMPARE(outcome.flag, 0);
    QCOMPARE(outcome.progress, 0);
}

// The outcome counts only once it is on disk.
void TestCorvaneUpgrade::unwritableStateFile_data()
{
    QTest::addColumn<bool>("isReadOnlyFolder");
    QTest::newRow("read-only folder") << true;
    QTest::newRow("a folder in the state file's place") << false;
}

void TestCorvaneUpgrade::unwritableStateFile()
{
    QFETCH(bool, isReadOnlyFolder);
    if (isReadOnlyFolder && ::geteuid() == 0)
        QSKIP("a read-only folder does not stop root");
    QVERIFY(control({ "yxa-upgrade", "--faces", "3", "--step-ms", "5" }).value(QLatin1String("ok")).toBool());
    const QString folder = scratch(QStringLiteral("locked"));
    // The two rows block the write in different ways. A directory named YXAUpgrade.ini cannot be
    // replaced by a file of settings, and that holds for root too, so the second row needs no
    // skip.
    if (isReadOnlyFolder)
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    else
        QVERIFY(QDir(folder).mkdir(QStringLiteral("YXAUpgrade.ini")));
    const Outcome outcome = runTool(folder);
    // Given back before the checks, since a failing one returns at once and cleanup() still has to
    // remove the folder.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Whatever the upgrade itself came to, recordOutcome() must replace its code. Flag and
    // progress are not compared, as there is no ini file to read them from.
    QVERIFY2(outcome.exitCode == CorvaneUpgrade::StateNotWritten, qPrintable(outcome.log));
    QVERIFY(outcome.log.contains(QLatin1String("CorvaneUpgrade::writeUpgradeState")));
}

// Packages made by Python's zipfile, staged as version 1.2: each is refused
// before the unit hears of it.
void TestCorvaneUpgrade::refusedPackage_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("staging");
    // Builds a sound package unless the line put in place of %1 changes it, so a scripted row
    // differs from a good package in one respect. The manifest is turned into JSON only while the
    // zip is written, which is why a change made to it at %1 still gets into the file. The model
    // has 256 * 64 = 16384 bytes.
    const QString sound = QStringLiteral(
        "import hashlib, json, sys, zipfile\n"
        "model = bytes(range(256)) * 64\n"
        "digest = hashlib.sha256(model).hexdigest()\n"
        "manifest = {'version': '1.2', 'model': 'model.bin', 'size': len(model), 'sha256': digest}\n"
        "members = {'manifest.json': None, 'model.bin': model}\n"
        "%1\n"
        "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
        "    for name, data in members.items():\n"
        "        z.writestr(name, json.dumps(manifest) if data is None else data)\n");
    // Nothing is inserted into the script here; the difference comes from the staging option.
    QTest::newRow("bytes other than the announced digest") << sound.arg(QString()) << QStringList { "--corrupt-package" };
    // Member and manifest agree on the name, so a check that only compares the two would accept
    // the package. What has to be refused is the ../, which leads out of the folder.
    QTest::newRow("a member ../model.bin")
        << sound.arg(QStringLiteral("members['../model.bin'] = members.pop('model.bin'); manifest['model'] = '../model.bin'"))
        << QStringList();
    // Assigning a new dictionary drops manifest.json and keeps the model.
    QTest::newRow("no manifest") << sound.arg(QStringLiteral("members = {'model.bin': model}")) << QStringList();
    // Name, size and version still fit the model, so only computing the model's digest can reveal
    // the difference.
    QTest::newRow("a model file of another digest")
        << sound.arg(QStringLiteral("manifest['sha256'] = hashlib.sha256(b'other').hexdigest()")) << QStringList();
    // refusedPackage() stages the package as 1.2, so the version announced and the one inside
    // disagree.
    QTest::newRow("another version in the manifest")
        << sound.arg(QStringLiteral("manifest['version'] = '1.3'")) << QStringList();
    // The empty script makes refusedPackage() create a file by size alone instead of running
    // Python.
    QTest::newRow("over 64 MiB") << QString() << QStringList();
}

void TestCorvaneUpgrade::refusedPackage()
{
    QFETCH(QString, script);
    QFETCH(QStringList, staging);
    const QString package = m_dir->filePath(QStringLiteral("package.zip"));
    if (script.isEmpty()) {
        QFile big(package);
        QVERIFY(big.open(QIODevice::WriteOnly));
        // 64 * 1024 * 1024 + 1 = 67108865 bytes, the smallest size above 64 MiB, so a limit that
        // is off by one would show.
        QVERIFY(big.resize(qint64(64) * 1024 * 1024 + 1));
    } else {
        QProcess python;
        // With -c the script text is not counted among the arguments, so the package path is
        // sys.argv[1], where the script writes its zip.
        python.start(QStringLiteral("python3"), { QStringLiteral("-c"), script, package });
        QVERIFY(python.waitForFinished(60000));
        QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
    }
    QVERIFY(control(QStringList { "yxa-upgrade", "--faces", "4", "--step-ms", "5", "--available", "1.2",
                        "--package", package }
            + staging)
                .value(QLatin1String("ok"))
                .toBool());
    const Outcome outcome = runTool(scratch(QStringLiteral("run")));
    QVERIFY2(outcome.exitCode == CorvaneUpgrade::UpgradeFailed, qPrintable(outcome.log));
    QCOMPARE(outcome.flag, 0);
    // UpgradeFailed would also fit a stall or a failure in the unit, so the log has to name the
    // refusal as the reason.
    QVERIFY2(outcome.log.contains(QLatin1String("package refused")), qPrintable(outcome.log));
    VERIFY_CLEAN_EXIT(outcome);
    // An empty journal for the start request shows that the package was turned down before the
    // unit was told to use it.
    QVERIFY(journalOf(QStringLiteral("OstrelStartFaceUpgradeRequestMessage")).isEmpty());
    QCOMPARE(control({ "yxa-upgrade" }).value(QLatin1String("installed")).toString(), QStringLiteral("1.0"));
}

// The window closed through the window manager while the unit upgrades,
// in this process: the tool asks. Stopping ends it with Cancelled and the
// percent reached, and once the window is gone the library calls nothing of
// it while the unit carries on (the sanitizer would catch a call into the
// freed window). Going on lets the upgrade end as usual.
void TestCorvaneUpgrade::closingTheWindow_data()
{
    QTest::addColumn<bool>("isStopped");
    QTest::newRow("stop following") << true;
    QTest::newRow("keep following") << false;
}

void TestCorvaneUpgrade::closingTheWindow()
{
    QFETCH(bool, isStopped);
    // 600 faces with 20 ms between them take about 12 seconds, which leaves time to close the
    // window and answer the question while the upgrade still runs.
    QVERIFY(
        control({ "yxa-upgrade", "--faces", "600", "--step-ms", "20" }).value(QLatin1String("ok")).toBool());
    const QString folder = scratch(QStringLiteral("inprocess"));
    const QString before = QDir::currentPath();
    // The window runs in this process and writes its state file into the process's current folder.
    // The guard below puts the old folder back on every way out, including a failed check that
    // returns early.
    QDir::setCurrent(folder);
    const auto restore = qScopeGuard([&before] { QDir::setCurrent(before); });
    qputenv("YXAUPGRADE_ENDPOINT", endpointPath().toLocal8Bit());
    // The window's constructor starts the upgrade, so both calls come before it, in the order
    // main() uses.
    QCOMPARE(yxa_upgrade_init("127.0.0.1"), 0);
    QCOMPARE(yxa_is_upgrade(), 0);

    auto window = std::make_unique<CorvaneUpgrade>();
    // Attached after construction and still in time: finished() is emitted only from the GUI
    // thread's event loop or by a cancel, and neither has happened yet.
    QSignalSpy finished(window.get(), &CorvaneUpgrade::finished);
    window->show();
    // In the middle of the screen, where the operator looks, not in its
    // top left corner.
    const QPoint middle = QGuiApplication::primaryScreen()->availableGeometry().center();
    // manhattanLength() adds the horizontal and vertical distance; the 2 pixels allow for centres
    // rounded to whole pixels.
    QVERIFY2((window->frameGeometry().center() - middle).manhattanLength() <= 2,
        qPrintable(QStringLiteral("%1,%2").arg(window->x()).arg(window->y())));
    auto *bar = window->findChild<QProgressBar *>();
    QVERIFY(bar);
    // Waits for a percent above the bar's initial 0, so that the value recorded later means
    // something. With 600 faces this takes 6 of them, as 5 of 600 is truncated to 0.
    QTRY_VERIFY_WITH_TIMEOUT(bar->value() > 0, 30000);
    window->close();
    // closeEvent() has ignored the close, so the window stays and nothing has ended yet.
    QVERIFY(window->isVisible());
    QVERIFY(finished.isEmpty());
    QTRY_VERIFY(window->closeQuestion() && window->closeQuestion()->isVisible());
    // A second close while the question is open asks nothing more.
    window->close();
    QCOMPARE(window->findChildren<QMessageBox *>().size(), 1);
    // Looked up by object name, because the button texts pass through tr() and can change with the
    // language.
    auto *answer = window->closeQuestion()->findChild<QPushButton *>(isStopped ? "stopButton" : "keepButton");
    QVERIFY(answer);
    // click() runs the question's handler before it returns. After "stop following" the end has
    // therefore been handled already and is compared directly, while "keep following" has to wait
    // for the last face.
    answer->click();

    QSettings ini(folder + QStringLiteral("/YXAUpgrade.ini"), QSettings::IniFormat);
    if (!isStopped) {
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);
        QCOMPARE(finished.first().first().toInt(), int(CorvaneUpgrade::Upgraded));
        // Reads in what the window has written to the file since ini was opened.
        ini.sync();
        QCOMPARE(ini.value(QStringLiteral("update/flag")).toInt(), 1);
        QCOMPARE(ini.value(QStringLiteral("update/progress")).toInt(), 100);
        return;
    }
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toInt(), int(CorvaneUpgrade::Cancelled));
    QVERIFY(!window->isVisible());
    // cancelUpgrade() refreshes the bar before it records the percent, so bar and file must agree.
    // The value is taken now because the bar is destroyed along with the window below.
    const int reached = bar->value();
    ini.sync();
    QCOMPARE(ini.value(QStringLiteral("update/flag")).toInt(), 0);
    QCOMPARE(ini.value(QStringLiteral("update/progress")).toInt(), reached);
    // 100 would mean that the upgrade was over before the answer came, and the row would not have
    // tested stopping midway.
    QVERIFY2(reached > 0 && reached < 100, qPrintable(QString::number(reached)));
    window.reset();
    // The unit finishes on its own, reporting every face into the library.
    QTRY_COMPARE_WITH_TIMEOUT(control({ "yxa-upgrade" }).value(QLatin1String("installed")).toString(),
        QStringLiteral("1.1"), 60000);
    QCOMPARE(finished.size(), 1);
}

// The session ends while the package downloads and the platform sends
// nothing more: the tool stops at once with Cancelled, without waiting out
// the library's stall time (300 s here).
void TestCorvaneUpgrade::terminationWhileThePackageDownloads()
{
    QVERIFY(
        control({ "yxa-upgrade", "--faces", "10", "--step-ms", "5" }).value(QLatin1String("ok")).toBool());
    // Holds up the transfer of the package, so the tool is still downloading when the signal
    // arrives.
    QVERIFY(control({ "transfer", "--stall", "--path", "upgrade/*", "--times", "0" })
                .value(QLatin1String("ok"))
                .toBool());
    const QString folder = scratch(QStringLiteral("run"));
    const std::unique_ptr<QProcess> tool = startTool(folder);
    QVERIFY(tool->waitForStarted());
    // The signal waits until the platform has seen the download opened. Sent much earlier, it
    // would meet a tool without its handler and end it by the signal's default action, which
    // outcomeOf() reports as -1.
    QTRY_VERIFY_WITH_TIMEOUT(!journalOf(QStringLiteral("KPT_downloadFileOpen")).isEmpty(), 60000);
    QCOMPARE(::kill(pid_t(tool->processId()), SIGTERM), 0);
    // 60 seconds are well below the library's stall time, so a tool that sat out the stall would
    // fail here.
    const Outcome outcome = outcomeOf(*tool, folder, 60000);
    QVERIFY2(outcome.exitCode == CorvaneUpgrade::Cancelled, qPrintable(outcome.log));
    QCOMPARE(outcome.flag, 0);
    // No face has been checked during the download, so the percent is still the initial 0.
    QCOMPARE(outcome.progress, 0);
    VERIFY_CLEAN_EXIT(outcome);
    QVERIFY(journalOf(QStringLiteral("OstrelStartFaceUpgradeRequestMessage")).isEmpty());
}

// Two platforms on one machine, each with its endpoint file named by its
// login port: the tool upgrades the unit of the platform whose port it is
// given, and without a port refuses to guess.
void TestCorvaneUpgrade::platformsSideBySide()
{
    const QString runtime = scratch(QStringLiteral("runtime"));
    const QByteArray previousRuntime = qgetenv("XDG_RUNTIME_DIR");
    // Set in this process because both platforms run in it and put their endpoint files below this
    // folder. The tool gets the same folder through env.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    const auto restore = qScopeGuard([&previousRuntime] { qputenv("XDG_RUNTIME_DIR", previousRuntime); });
    demo::DemoPlatform platforms[2];
    for (int i = 0; i < 2; ++i) {
        demo::PlatformOptions options;
        // Unlike init(), this sets no upgradeEndpoint, so each platform chooses the file name
        // itself, and the loop checks that it contains the login port.
        options.dataDir = m_dir->filePath(QStringLiteral("side-%1").arg(i));
        QString why;
        QVERIFY2(platforms[i].start(options, &why), qPrintable(why));
        const QString file = runtime + QStringLiteral("/corvane-platform/yxa-upgrade-%1.json").arg(platforms[i].port());
        QVERIFY2(QFile::exists(file), qPrintable(file));
        QVERIFY(platforms[i].control({ "yxa-upgrade", "--faces", "4", "--step-ms", "5" }).value("ok").toBool());
    }
    QProcessEnvironment env;
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // Replaces the path that startTool() sets, which would lead the tool to the platform from
    // init() and to neither of these two.
    env.insert(QStringLiteral("YXAUPGRADE_ENDPOINT"), QString());

    const Outcome guessed = runTool(scratch(QStringLiteral("guessed")), env);
    // Both platforms have an upgrade due, so choosing either one without being told would be a
    // guess; the tool must stop before it starts anything.
    QCOMPARE(guessed.exitCode, int(CorvaneUpgrade::LibraryNotStarted));
    QVERIFY2(guessed.log.contains(QLatin1String("give the platform's port")), qPrintable(guessed.log));

    // Names the platform that was started second, so a tool that ignored the port and took the
    // first one would be found out below.
    const Outcome second = runTool(scratch(QStringLiteral("second")), env,
        { QStringLiteral("--port"), QString::number(platforms[1].port()) });
    QVERIFY2(second.exitCode == CorvaneUpgrade::Upgraded, qPrintable(second.log));
    QCOMPARE(second.flag, 1);
    QCOMPARE(platforms[1].control({ "yxa-upgrade" }).value("installed").toString(), QStringLiteral("1.1"));
    // The same upgrade is staged on the first platform, so its 1.0 shows that the tool left it
    // alone.
    QCOMPARE(platforms[0].control({ "yxa-upgrade" }).value("installed").toString(), QStringLiteral("1.0"));
}

CORVANE_TEST_MAIN(TestCorvaneUpgrade)
#include "tst_corvaneupgrade.moc"
