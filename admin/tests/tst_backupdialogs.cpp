// The backup and recovery dialogs against the demo platform: the kinds, the
// progress, the download and upload, the countdown and the quit request,
// and that neither reacts to another client's job nor lets the platform
// choose a local file outside the chosen folder.
#include "BackupDataDialog.h"
#include "CorvaneTestMain.h"
#include "KPTClientServerManager.h"
#include "KitServices.h"
#include "PlatformHarness.h"
#include "RecoveryBackupDialog.h"
#include "SecondProgram.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QDir>
#include <QtTest>

// Drives the slots of the backup and recovery dialogs directly and checks the result in three
// places: the dialog's widgets, the files on disk and the platform's journal of requests. The
// tests share one logged-in platform, one download folder and one count of quit requests. Qt Test
// runs the slots in the order they are declared, and that order matters: the test of another
// client's backup expects exactly the one archive of kind 2 that the first test left behind. The
// function at the end runs in a second process as the other operator.
class TestBackupDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void backupDownloadsTheArchive();
    void otherClientsBackupChangesNothing();
    void platformPathCannotLeaveTheFolder_data();
    void platformPathCannotLeaveTheFolder();
    void emptyDownloadFails();
    void earlierBackupReplacedOnlyByAWholeOne_data();
    void earlierBackupReplacedOnlyByAWholeOne();
    void failedBackupGivesTheButtonsBack();
    void recoveryUploadsRestoresAndQuits();
    void otherClientsRestoreChangesNothing();
    void archiveOfTextIsRefused();

private:
    // The name must be the widget's object name and T its class or a base of it. Otherwise
    // findChild gives null, which the callers dereference at once.
    template <typename T> static T *child(QWidget &dialog, const char *name)
    {
        return dialog.findChild<T *>(QLatin1String(name));
    }
    // The tip's first line: the state (a finished backup names its file on
    // the second).
    static QString tip(QWidget &dialog) { return child<QLabel>(dialog, "labelTip")->text().section('\n', 0, 0); }
    // Whether a timer of the dialog's own runs (its countdown is one).
    static bool hasRunningTimer(QWidget &dialog)
    {
        // Direct children only, so that timers inside nested widgets do not count as the dialog's
        // own.
        for (const QTimer *timer : dialog.findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (timer->isActive())
                return true;
        }
        return false;
    }
    // Runs one backup into m_folder and returns the first line of the tip it ended with, or an
    // empty string when neither a finish nor a failure showed in time. The kind is given as the
    // combo box index, from 0.
    QString backUp(BackupDataDialog &dialog, int kindIndex);

    // Made in initTestCase, where QVERIFY can report a platform that did not start.
    std::unique_ptr<PlatformHarness> m_harness;
    // Shared by the tests and kept until the test object goes, so archives of earlier tests are
    // still in it for later ones.
    QTemporaryDir m_folder;
    // Grows over the whole run. A test takes the value before it acts and compares with that, not
    // with 0.
    int m_quits = 0;
};

void TestBackupDialogs::initTestCase()
{
    m_harness = std::make_unique<PlatformHarness>();
    QVERIFY(m_harness->isRunning());
    QVERIFY(m_harness->login());
    // The request is only counted here, so a finished restore does not end the test program in the
    // middle of its run.
    KitServices::setQuitRequest([this] { ++m_quits; });
}

QString TestBackupDialogs::backUp(BackupDataDialog &dialog, int kindIndex)
{
    // The two trailing spaces are deliberate: the archive is later expected in the folder without
    // them, so the dialog has to trim what was typed.
    child<QLineEdit>(dialog, "lineEditBackupPath")->setText(m_folder.path() + "  ");
    child<QComboBox>(dialog, "comboBoxBackupType")->setCurrentIndex(kindIndex);
    dialog.on_pushButtonBackup_clicked();
    // A failure ends the wait as well, so the caller compares the failure text at once instead of
    // running into the timeout.
    if (!PlatformHarness::waitFor([&] { return tip(dialog) == "TK_BackupFinish" || tip(dialog).contains("Failed"); }))
        return QString();
    return tip(dialog);
}

void TestBackupDialogs::backupDownloadsTheArchive()
{
    BackupDataDialog dialog;
    dialog.showDialog();
    // The combo box counts from 0 and the platform's kinds from 1: index 2 must be sent as
    // backup_type 3, and the manifest inside the archive must name the same 3.
    for (int index = 0; index < 4; ++index) {
        QCOMPARE(backUp(dialog, index), QStringLiteral("TK_BackupFinish"));
        const QJsonArray sent = m_harness->journalOf("OstrelBackupDatabaseRequestMessage");
        QCOMPARE(sent.last()["fields"]["backup_type"].toInt(), index + 1);
        QCOMPARE(child<QProgressBar>(dialog, "progressBarDownload")->value(), 100);
        // Both sides are made absolute before they are compared, so that the spelling of the
        // temporary path does not matter.
        QVERIFY(QFileInfo(dialog.localFile()).absolutePath() == QFileInfo(m_folder.path()).absoluteFilePath());
        // The operator is told where the archive went, not only its folder.
        QVERIFY(child<QLabel>(dialog, "labelTip")->text().contains(QDir::toNativeSeparators(dialog.localFile())));
        // The archive holds the platform's secrets: the owner's alone, here
        // and on the platform.
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
            | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        // The mask drops the owner's bits. A file with mode 0600 leaves nothing and passes, while
        // 0640 leaves ReadGroup and fails.
        QCOMPARE(QFile::permissions(dialog.localFile()) & others, QFileDevice::Permissions());
        const QString stored = m_harness->dataDir() + "/files/OstrelDatabase/" + QFileInfo(dialog.localFile()).fileName();
        QVERIFY(QFileInfo::exists(stored));
        QCOMPARE(QFile::permissions(stored) & others, QFileDevice::Permissions());
        QProcess unzip;
        // "unzip -t" checks the stored checksum of the archive's entries and exits with 0 when it
        // finds no error, so a cut or damaged download shows here.
        unzip.start("unzip", { "-t", dialog.localFile() });
        QVERIFY(unzip.waitForFinished(60000));
        QCOMPARE(unzip.exitCode(), 0);
        QProcess manifest;
        // "-p" writes the bare content of the entry to standard output, without file names, so it
        // can be parsed as JSON as it is.
        manifest.start("unzip", { "-p", dialog.localFile(), "manifest.json" });
        QVERIFY(manifest.waitForFinished(60000));
        QCOMPARE(QJsonDocument::fromJson(manifest.readAllStandardOutput())["kind"].toInt(), index + 1);
        // After a finished backup the close button takes the place of the backup button.
        // isHidden() reads each button's own state, whether or not the dialog itself is on screen.
        QVERIFY(!child<QPushButton>(dialog, "pushButtonClose")->isHidden());
        QVERIFY(child<QPushButton>(dialog, "pushButtonBackup")->isHidden());
        // Sets the dialog up again for the next kind, since this round ended with the backup
        // button hidden.
        dialog.showDialog();
    }
}

// Another operator's program backs up: the platform tells that program of
// the progress, not this one, and this dialog is left alone.
void TestBackupDialogs::otherClientsBackupChangesNothing()
{
    BackupDataDialog dialog;
    dialog.showDialog();
    SecondProgram other(m_harness->port(), QStringLiteral("admin"), QStringLiteral("admin123"));
    QVERIFY2(other.start(), qPrintable(other.loginError()));
    // Listens before the other program is asked, so that a signal sent early in its backup is
    // caught too.
    QSignalSpy progress(KPTClientServerManager::getInstance(), &KPTClientServerManager::signalBackupProcessChanged);
    QCOMPARE(other.ask(QStringLiteral("backup 2")), QStringLiteral("ok"));
    QVERIFY(other.waitForReport(QStringLiteral("backup 100")));
    // An empty spy proves something only once late notifications have had time to arrive.
    QVERIFY(PlatformHarness::settleNotifications());
    QVERIFY(progress.isEmpty());
    QCOMPARE(child<QProgressBar>(dialog, "progressBarBackup")->value(), 0);
    QCOMPARE(child<QProgressBar>(dialog, "progressBarDownload")->value(), 0);
    // The other program asked for the same kind, 2, so an archive fetched here by mistake would
    // raise this count to 2.
    QCOMPARE(QDir(m_folder.path()).entryList({ "backup_2_*" }, QDir::Files).size(), 1); // the earlier own one
    QVERIFY(other.quit());
}

void TestBackupDialogs::platformPathCannotLeaveTheFolder_data()
{
    QTest::addColumn<QString>("remotePath");
    QTest::newRow("climbing out") << "x/../../evil";
    QTest::newRow("dot dot") << "..";
    QTest::newRow("empty") << "";
}

void TestBackupDialogs::platformPathCannotLeaveTheFolder()
{
    QFETCH(QString, remotePath);
    QTemporaryDir outer;
    // The chosen folder lies two levels down, so that a path climbing up to two levels still ends
    // inside the temporary directory.
    const QString folder = outer.filePath("chosen/inner");
    QDir().mkpath(folder);
    QFile bait(outer.filePath("evil"));
    QVERIFY(bait.open(QIODevice::WriteOnly));
    bait.write("keep");
    bait.close();
    // The next backup request, and just that one, is answered with the path of this data row.
    QVERIFY(m_harness->control({ "answer", "--class", "OstrelBackupDatabaseRequestMessage", "--with",
        QJsonDocument(QJsonObject { { "file_path", remotePath } }).toJson(QJsonDocument::Compact), "--times", "1" }));
    BackupDataDialog dialog;
    dialog.showDialog();
    child<QLineEdit>(dialog, "lineEditBackupPath")->setText(folder);
    dialog.on_pushButtonBackup_clicked();
    // Hands the dialog the final progress directly instead of waiting for a notification. The
    // download of the answered path follows from it.
    dialog.slotBackupProcessChanged(100);
    // Only the last segment names the file ("evil" stays in the folder and
    // the platform has no such file); "..", "" are refused at once.
    QVERIFY(PlatformHarness::waitFor([&] { return tip(dialog).startsWith("TK_BackupFailed"); }));
    QCOMPARE(tip(dialog), QStringLiteral("TK_BackupFailed : TK_DownError"));
    QVERIFY(child<QPushButton>(dialog, "pushButtonBackup")->isEnabled());
    QVERIFY(bait.open(QIODevice::ReadOnly));
    QCOMPARE(bait.readAll(), QByteArray("keep"));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 0);
    // A backslash separates segments too: of "OstrelDatabase\c.zip" the part "c.zip" is put into
    // /a/b.
    QCOMPARE(BackupDataDialog::localFileFor("/a/b", "OstrelDatabase\\c.zip"), QStringLiteral("/a/b/c.zip"));
}

// The platform has the file, but it holds no bytes. Such a transfer must end as a failed download,
// not as a finished backup.
void TestBackupDialogs::emptyDownloadFails()
{
    // The folder may not exist yet when this test runs alone. mkpath also succeeds when it does.
    QDir().mkpath(m_harness->dataDir() + "/files/OstrelDatabase");
    QFile empty(m_harness->dataDir() + "/files/OstrelDatabase/empty.zip");
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    // In the raw string the two backslashes reach the JSON as written, where they stand for a
    // single one in the path.
    QVERIFY(m_harness->control({ "answer", "--class", "OstrelBackupDatabaseRequestMessage", "--with",
        R"({"file_path":"OstrelDatabase\\empty.zip"})", "--times", "1" }));
    BackupDataDialog dialog;
    dialog.showDialog();
    child<QLineEdit>(dialog, "lineEditBackupPath")->setText(m_folder.path());
    dialog.on_pushButtonBackup_clicked();
    dialog.slotBackupProcessChanged(100);
    QVERIFY(PlatformHarness::waitFor([&] { return tip(dialog).startsWith("TK_BackupFailed"); }));
    QCOMPARE(tip(dialog), QStringLiteral("TK_BackupFailed : TK_DownError"));
    QVERIFY(child<QPushButton>(dialog, "pushButtonBackup")->isEnabled());
}

// A backup of the same name lies in the chosen folder: a download that
// breaks off leaves it as it was, a whole one replaces it; no part file
// stays behind either way.
void TestBackupDialogs::earlierBackupReplacedOnlyByAWholeOne_data()
{
    QTest::addColumn<bool>("isBroken");
    QTest::newRow("download breaks off") << true;
    QTest::newRow("download completes") << false;
}

void TestBackupDialogs::earlierBackupReplacedOnlyByAWholeOne()
{
    QFETCH(bool, isBroken);
    // 12 bytes repeated 200,000 times make 2,400,000 bytes, which cannot be mistaken for the 14
    // bytes of the earlier backup.
    const QByteArray archive = QByteArray("new archive ").repeated(200000);
    QDir().mkpath(m_harness->dataDir() + "/files/OstrelDatabase");
    QFile remote(m_harness->dataDir() + "/files/OstrelDatabase/same.zip");
    QVERIFY(remote.open(QIODevice::WriteOnly));
    remote.write(archive);
    remote.close();
    QTemporaryDir folder;
    QFile earlier(folder.filePath("same.zip"));
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier backup");
    earlier.close();
    QVERIFY(m_harness->control({ "answer", "--class", "OstrelBackupDatabaseRequestMessage", "--with",
        R"({"file_path":"OstrelDatabase\\same.zip"})", "--times", "1" }));
    if (isBroken)
        QVERIFY(m_harness->control(
            { "transfer", "--fail-at", "50", "--path", "*same.zip", "--times", "0" }));
    // A failing QVERIFY leaves the function at once. The guard clears the transfer rule even then,
    // so it cannot spoil the downloads of later tests.
    const auto clear = qScopeGuard([this] { m_harness->control({ "transfer", "--clear" }); });
    BackupDataDialog dialog;
    dialog.showDialog();
    child<QLineEdit>(dialog, "lineEditBackupPath")->setText(folder.path());
    dialog.on_pushButtonBackup_clicked();
    dialog.slotBackupProcessChanged(100);
    QVERIFY(PlatformHarness::waitFor(
        [&] { return tip(dialog) == "TK_BackupFinish" || tip(dialog).startsWith("TK_BackupFailed"); },
        60000));
    QCOMPARE(tip(dialog),
        isBroken ? QStringLiteral("TK_BackupFailed : TK_DownError") : QStringLiteral("TK_BackupFinish"));
    // Opening goes by name, so this reads whatever file is called same.zip now, the untouched
    // earlier one or its replacement.
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), isBroken ? QByteArray("earlier backup") : archive);
    // Hidden files are listed as well, so that a part file with a leading dot would be noticed.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "same.zip" });
}

void TestBackupDialogs::failedBackupGivesTheButtonsBack()
{
    QVERIFY(m_harness->control({ "database-fail", "--kind", "backup" }));
    BackupDataDialog dialog;
    dialog.showDialog();
    // The bare text, without " : TK_DownError": here the platform's backup itself fails, before
    // there is anything to download.
    QCOMPARE(backUp(dialog, 1), QStringLiteral("TK_BackupFailed"));
    QVERIFY(child<QPushButton>(dialog, "pushButtonBackup")->isEnabled());
    QVERIFY(child<QPushButton>(dialog, "pushButtonClose")->isEnabled());
}

void TestBackupDialogs::recoveryUploadsRestoresAndQuits()
{
    BackupDataDialog backup;
    backup.showDialog();
    QCOMPARE(backUp(backup, 1), QStringLiteral("TK_BackupFinish"));
    // The space in the name checks that it reaches both the upload and the restore request
    // unchanged.
    const QString chosen = m_folder.filePath("backup 1.zip");
    // QFile::copy does not overwrite, so a file left under this name would make it fail. Nothing
    // to remove is fine, hence the ignored result.
    QFile::remove(chosen);
    QVERIFY(QFile::copy(backup.localFile(), chosen));
    RecoveryBackupDialog dialog;
    dialog.showDialog();
    dialog.setFilePath(chosen);
    QStringList tips;
    connect(KPTClientServerManager::getInstance(), &KPTClientServerManager::signalRestoreProcessChanged, this,
        [&](int) {});
    const int quitsBefore = m_quits;
    dialog.on_pushButtonBeginRecovery_clicked();
    // Collects each countdown text once, in the order seen, and ends with the quit request or with
    // a failure.
    QVERIFY(PlatformHarness::waitFor([&] {
        const QString text = tip(dialog);
        if (text.startsWith("TK_RecoveryFinish") && !tips.contains(text))
            tips << text;
        return m_quits > quitsBefore || text.startsWith("TK_RecoveryFailed");
    }, 60000));
    // The archive goes up under its bare file name in OstrelDatabase, without the local folder,
    // and the restore must then name that same path.
    const QJsonArray uploads = m_harness->journalOf("KPT_uploadFileOpen");
    QCOMPARE(uploads.last()["fields"]["path"].toString(), QStringLiteral("OstrelDatabase\\backup 1.zip"));
    const QJsonArray restores = m_harness->journalOf("OstrelRestoreBackupDatabaseRequestMessage");
    QCOMPARE(restores.last()["fields"]["url"].toString(), QStringLiteral("OstrelDatabase\\backup 1.zip"));
    // Five steps, from 4 down to 0, and the quit is asked for once after them.
    QCOMPARE(tips, QStringList({ "TK_RecoveryFinish(4s)", "TK_RecoveryFinish(3s)", "TK_RecoveryFinish(2s)",
                       "TK_RecoveryFinish(1s)", "TK_RecoveryFinish(0s)" }));
    QCOMPARE(m_quits, quitsBefore + 1);
    // A second 100 does not start the countdown again: no timer of the
    // dialog runs that could tick or quit.
    dialog.slotRestoreProcessChanged(100);
    QVERIFY(!hasRunningTimer(dialog));
    QCOMPARE(m_quits, quitsBefore + 1);
}

void TestBackupDialogs::otherClientsRestoreChangesNothing()
{
    RecoveryBackupDialog dialog;
    dialog.showDialog();
    const int quitsBefore = m_quits;
    // Plays the platform's notifications, half way and finished, while this dialog has begun no
    // restore. Neither may move its bar or start the countdown.
    KPTClientServerManager::getInstance()->slotRestoreDatabaseNotifyReceived(50);
    KPTClientServerManager::getInstance()->slotRestoreDatabaseNotifyReceived(100);
    QVERIFY(!hasRunningTimer(dialog)); // no countdown towards a quit
    QCOMPARE(child<QProgressBar>(dialog, "progressBarRecovery")->value(), 0);
    QCOMPARE(m_quits, quitsBefore);
}

void TestBackupDialogs::archiveOfTextIsRefused()
{
    const QString text = m_folder.filePath("note.txt");
    QFile note(text);
    QVERIFY(note.open(QIODevice::WriteOnly));
    note.write("not a database\n");
    note.close();
    const QString archive = m_folder.filePath("note.zip");
    // zip adds to an archive that already exists, so an old one has to go first.
    QFile::remove(archive);
    QProcess zip;
    // "-j" stores the file without its folders. The result is a valid archive with the wrong
    // content, so the refusal is due to what is inside.
    zip.start("zip", { "-j", archive, text });
    QVERIFY(zip.waitForFinished(60000));
    QCOMPARE(zip.exitCode(), 0);
    RecoveryBackupDialog dialog;
    dialog.showDialog();
    dialog.setFilePath(archive);
    dialog.on_pushButtonBeginRecovery_clicked();
    QVERIFY(PlatformHarness::waitFor([&] { return tip(dialog).startsWith("TK_RecoveryFailed"); }));
    // The separator shows that a reason follows the failure. Both buttons are usable again, so the
    // operator can choose another archive.
    QVERIFY(tip(dialog).startsWith("TK_RecoveryFailed : "));
    QVERIFY(child<QPushButton>(dialog, "pushButtonBeginRecovery")->isEnabled());
    QVERIFY(child<QPushButton>(dialog, "pushButtonClose")->isEnabled());
}

namespace {

// The other operator's program: backs up when asked, and reports the
// progress the platform tells it.
int backingUpProgram(int argc, char **argv)
{
    QApplication app(argc, argv);
    KPTClientServerManager *servers = KPTClientServerManager::getInstance();
    // Connected before any command is served, so the progress is reported from the first step on.
    // The line "backup 100" is what the waiting test looks for.
    QObject::connect(servers, &KPTClientServerManager::signalBackupProcessChanged,
        [](int progress) { SecondProgram::report(QStringLiteral("backup %1").arg(progress)); });
    // The first argument is the kind, as in "backup 2"; a missing one becomes 0. The reply is "ok"
    // once the request is accepted, or else the error text, which the asking test then shows in
    // its comparison.
    return SecondProgram::serve({ { QStringLiteral("backup"), [servers](const QStringList &arguments) {
        OstrelBackupDatabaseRequestMessage request;
        request.backup_type = arguments.value(0).toInt();
        OstrelBackupDatabaseResponseMessage answer;
        return servers->backupDataBase(request, answer) ? QStringLiteral("ok") : servers->getLastErrorString();
    } } });
}

} // namespace

CORVANE_TEST_PEER_MAIN(backingUpProgram)
CORVANE_TEST_MAIN(TestBackupDialogs)
#include "tst_backupdialogs.moc"
