// The firmware upgrade dialog against the demo platform's upgrade module:
// upload, start, progress of its own device only, refusals, stop, and the
// close contract with its opener.
#include "CorvaneTestMain.h"
#include "DeviceUpgradeDlg.h"
#include "DevicesHarness.h"
#include "FileTransStateChangedEvent.h"
#include "KptClient.h"

#include <QAction>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace DevicesHarness;

namespace {

// Opens the dialog as the device configuration page does and lets it go on
// its close signal.
class Opener : public QObject
{
public:
    // Keeps at most one dialog. While it is alive, a further call only hands it the new device and
    // shows it; after its deletion the next call makes a new one.
    DeviceUpgradeDlg *open(const OstrelDevice &device)
    {
        if (!dialog) {
            dialog = new DeviceUpgradeDlg;
            // The signal comes from the dialog's own code, which is still running, so the deletion
            // has to wait for the event loop.
            connect(dialog, &DeviceUpgradeDlg::signalCloseDlg, this, [this]() {
                if (dialog)
                    dialog->deleteLater();
            });
        }
        dialog->setDevice(device);
        dialog->show();
        return dialog;
    }
    // Turns null when the dialog is destroyed; open relies on this and closingDeletesOnce waits
    // for it.
    QPointer<DeviceUpgradeDlg> dialog;
};

// Returns a copy of the client's record, or a default-constructed device when the uid is unknown.
OstrelDevice cached(const QString &uid)
{
    OstrelDevice device;
    if (OstrelDevice *found = KptClient::getInstance()->getDevicesByUid(uid.toStdString()))
        device = *found;
    return device;
}

ST_MSGDevUpdateProgressList progressOf(const QString &uid, int state)
{
    ST_MSGDevUpdateProgress entry;
    entry.device_uid = uid.toStdString();
    entry.state = state;
    return { entry };
}

} // namespace

// Each test gets its own logged-in platform, because the journal counts and the checks for a
// stored package assume that no earlier test has uploaded anything.
class TestDeviceUpgrade : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void wholeUpgrade();
    void progressOfOtherStatesAndDevices();
    void refusals_data();
    void refusals();
    void missingPackage();
    void stopWithoutUpgrade();
    void closingDeletesOnce_data();
    void closingDeletesOnce();

private:
    QString choosePackage(DeviceUpgradeDlg &dialog);

    QTemporaryDir m_dir;
    std::unique_ptr<PlatformHarness> m_platform;
};

void TestDeviceUpgrade::init()
{
    forgetToasts();
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->isRunning());
    QVERIFY(m_platform->login());
}

void TestDeviceUpgrade::cleanup()
{
    m_platform.reset();
}

QString TestDeviceUpgrade::choosePackage(DeviceUpgradeDlg &dialog)
{
    const QString path = m_dir.path() + "/pkg.bin";
    QFile file(path);
    // WriteOnly truncates, so the package has 65536 bytes however often the shared directory is
    // reused.
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray(64 * 1024, 'f'));
    file.close();
    // The answer must be in place before the trigger, since the action asks for the file during
    // that call.
    answerFileDialogs({ path });
    dialog.fileAction()->trigger();
    return path;
}

void TestDeviceUpgrade::wholeUpgrade()
{
    DeviceUpgradeDlg dialog;
    dialog.setDevice(cached("DEV00002"));
    dialog.show();
    QVERIFY(!dialog.upgradeButton()->isEnabled());
    const QString path = choosePackage(dialog);
    QCOMPARE(dialog.pathEdit()->text(), path);
    QVERIFY(dialog.upgradeButton()->isEnabled());
    dialog.upgradeButton()->click();
    // The one click starts the upload and the upgrade follows it, so waiting for the second bar
    // covers both and the first must then be full.
    QTRY_COMPARE_WITH_TIMEOUT(dialog.upgradeBar()->value(), 100, 30000);
    QCOMPARE(dialog.uploadBar()->value(), 100);
    QVERIFY(dialog.upgradeButton()->isHidden());
    QVERIFY(dialog.cancelButton()->isHidden());
    QCOMPARE(dialog.tipLabel()->text(), QString("TK_UpgradeSuccess"));
    // A picture of the finished dialog for whoever runs this on a display.
    if (!qEnvironmentVariableIsEmpty("CORVANE_SHOT_DIR"))
        dialog.grab().save(qEnvironmentVariable("CORVANE_SHOT_DIR") + "/upgrade-finished.png");
    // The literal holds two backslashes because the journal is JSON text, which escapes the single
    // one in the path. A count of 1 means the package was opened for upload once.
    QCOMPARE(countJournal(*m_platform, "KPT_uploadFileOpen", "DeviceUpgrade\\\\pkg.bin"), 1);
    QVERIFY(QFile::exists(m_platform->dataDir() + "/files/DeviceUpgrade/pkg.bin"));
}

void TestDeviceUpgrade::progressOfOtherStatesAndDevices()
{
    DeviceUpgradeDlg dialog;
    dialog.setDevice(cached("DEV00002"));
    struct Step {
        QString uid;
        int state;
        int bar;
    };
    // States 2, 4 and 0 move the bar to 33, 66 and 100, while 3 leaves it in place. The DEV00005
    // entries carry 4 and 0, which would move it, so a dialog that ignored the uid would fail at
    // the second step.
    const Step steps[] = { { "DEV00002", 2, 33 }, { "DEV00005", 4, 33 }, { "DEV00002", 3, 33 },
        { "DEV00002", 4, 66 }, { "DEV00005", 0, 66 }, { "DEV00002", 0, 100 } };
    for (const Step &step : steps) {
        dialog.slot_DeviceUpgradeProcessChanged(progressOf(step.uid, step.state));
        QCOMPARE(dialog.upgradeBar()->value(), step.bar);
        QCOMPARE(dialog.upgradeButton()->isHidden(), step.bar == 100);
    }
    QVERIFY(!dialog.cancelButton()->isEnabled());
}

// The isUploaded column tells how far the dialog got: the refused start comes after the package
// has arrived, the other two stop before a file is stored.
void TestDeviceUpgrade::refusals_data()
{
    QTest::addColumn<QStringList>("control");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<bool>("isUploaded");
    QTest::newRow("capability") << QStringList { "upgrade-fail", "--uid", "DEV00002", "--start-result", "-19" }
                                << "TK_CmuCapabilityInsufficient" << true;
    QTest::newRow("busy") << QStringList { "upgrade-fail", "--uid", "DEV00002", "--busy" } << "TK_IsUpgrading"
                          << false;
    QTest::newRow("upload refused") << QStringList { "transfer", "--fail-open", "-5004" }
                                    << "TK_BackupFailed : TK_DownError" << false;
}

void TestDeviceUpgrade::refusals()
{
    QFETCH(QStringList, control);
    QFETCH(QString, tip);
    QFETCH(bool, isUploaded);
    QVERIFY(m_platform->control(control));
    DeviceUpgradeDlg dialog;
    dialog.setDevice(cached("DEV00002"));
    dialog.show();
    choosePackage(dialog);
    dialog.upgradeButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(dialog.tipLabel()->text(), tip, 30000);
    QCOMPARE(QFile::exists(m_platform->dataDir() + "/files/DeviceUpgrade/pkg.bin"), isUploaded);
    // After the other refusals the user may try again at once. In the busy case the point is that
    // no upload was even opened.
    if (tip != "TK_IsUpgrading")
        QVERIFY(dialog.upgradeButton()->isEnabled());
    else
        QCOMPARE(m_platform->journalOf("KPT_uploadFileOpen").size(), 0);
}

void TestDeviceUpgrade::missingPackage()
{
    DeviceUpgradeDlg dialog;
    dialog.setDevice(cached("DEV00002"));
    choosePackage(dialog);
    // The last file's end as the transfer service reports it, for a package
    // the platform does not hold.
    FileTransStateChangedEvent finished(1, 1, 1, 1, 100, nullptr);
    // Delivery is immediate and sendEvent takes no ownership, so the event can live on the stack
    // and the label can be read on the next line.
    QCoreApplication::sendEvent(&dialog, &finished);
    QCOMPARE(dialog.tipLabel()->text(), QString("TK_UpgradePackageNotExist"));
    QVERIFY(dialog.upgradeButton()->isEnabled());
}

void TestDeviceUpgrade::stopWithoutUpgrade()
{
    DeviceUpgradeDlg dialog;
    dialog.setDevice(cached("DEV00005"));
    // No upgrade was started for this device, so there is nothing to stop and the tip must report
    // failure.
    dialog.cancelButton()->click();
    QCOMPARE(dialog.tipLabel()->text(), QString("TK_UpgradeCancellationFailed"));
}

void TestDeviceUpgrade::closingDeletesOnce_data()
{
    QTest::addColumn<bool>("isEscape");
    QTest::newRow("close button") << false;
    QTest::newRow("escape") << true;
}

void TestDeviceUpgrade::closingDeletesOnce()
{
    QFETCH(bool, isEscape);
    Opener opener;
    // This raw pointer does not turn null, so after the closing the test looks at the opener's
    // pointer instead.
    DeviceUpgradeDlg *dialog = opener.open(cached("DEV00002"));
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QSignalSpy closed(dialog, &DeviceUpgradeDlg::signalCloseDlg);
    if (isEscape)
        QTest::keyClick(dialog, Qt::Key_Escape);
    else
        dialog->findChild<QPushButton *>("pushButtonClose")->click();
    QCOMPARE(closed.count(), 1);
    // The deletion is deferred, so the event loop has to turn before the pointer clears.
    QTRY_VERIFY(opener.dialog.isNull());
}

CORVANE_TEST_MAIN(TestDeviceUpgrade)
#include "tst_deviceupgrade.moc"
