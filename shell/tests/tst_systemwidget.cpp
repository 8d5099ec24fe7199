/*
 * Operates the local settings dialog through its widgets, found by object name, and compares the
 * stored configuration, the toasts and the exported files. Before each test init() sets the
 * capture interval and the shortcuts to known values and builds a new dialog. showAndLoad() has to
 * come before a test reads or edits a field, since the pages are filled some time after show().
 * The configuration object is shared by the whole run and outlives the dialogs, so tests set the
 * values they rely on or note them beforehand. The last two tests use the dialog a navigation
 * window makes for itself and drop the one from init() first.
 */
#include "AppConfigHelper.h"
#include "AppGlobalCache.h"
#include "AppTranslationHelper.h"
#include "CorvaneTestMain.h"
#include "FormTitleWidget.h"
#include "NavigationWidget.h"
#include "ShellHarness.h"
#include "SystemWidget.h"
#include "TabWidget.h"
#include "ToastSeen.h"

#include <quazip5/quazip.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTimer>
#include <QtTest>

// The local settings dialog: loading, saving and its checks, the page
// navigation, defaults, the language switch, the shortcut page, the log
// export, and its entries in the navigation window. Without a translator
// every text is its key.
class TestSystemWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void showCreatesTheMissingPictureFolder();
    void saveChecksTheCaptureInterval_data();
    void saveChecksTheCaptureInterval();
    void saveWithoutPictureFolderWritesNothing();
    void rememberAndAutoLoginGoTogether();
    void saveStoresTheRememberedUser_data();
    void saveStoresTheRememberedUser();
    void cancelWritesNothing();
    void navigationFollowsTheScroll();
    void restoreDefaults();
    void refusedShortcutShowsATip();
    void shortcutCapture_data();
    void shortcutCapture();
    void savedShortcuts();
    void alarmSoundShortcutSwitchesTheBox();
    void logExport_data();
    void logExport();
    void exportKeepsAFileOfTheDumpsName();
    void secondExportReusesThePath();
    void exportRefusesUnusableTargets_data();
    void exportRefusesUnusableTargets();
    void exportWithoutConfigFolderReportsIt();
    void destroyingTheDialogWaitsForTheExport();
    void navigationWindowOpensTheDialog();
    void languageSwitchesAtOnce();

private:
    // Finds a widget of the dialog by object name and type. The callers use the result unchecked,
    // so the warning with the name is what explains a crash after a renamed widget.
    template <typename T> T *child(const char *name) const
    {
        T *found = m_dialog->findChild<T *>(QString::fromLatin1(name));
        if (!found)
            qWarning() << "no child" << name;
        return found;
    }
    // Shows the dialog and waits for its pages to be loaded.
    bool showAndLoad(SystemWidget *dialog = nullptr);
    QString configDir() const { return AppConfigHelper::getInstance()->getConfigDir(); }
    QString logDir() const { return configDir() + "/log"; }
    void writeFile(const QString &path, const QByteArray &content);
    QStringList zipEntries(const QString &path);
    // Starts an export and waits for its result.
    bool exportLog();

    std::unique_ptr<ShellHarness> m_shell;
    std::unique_ptr<SystemWidget> m_dialog;
};

void TestSystemWidget::initTestCase()
{
    m_shell = std::make_unique<ShellHarness>();
    // Saving with the password remembered stores the name of the logged-in user, so the tests need
    // a login even though most of them open no window.
    QVERIFY(m_shell->login());
}

void TestSystemWidget::cleanupTestCase()
{
    m_shell.reset();
}

void TestSystemWidget::init()
{
    AppConfigHelper *config = AppConfigHelper::getInstance();
    AppConfigLiveStream stream = config->getLiveStreamConfig();
    // Lies within the accepted 1 to 60, and is the value that a refused save has to leave in
    // place.
    stream.CaptureInterval = 10;
    config->setLiveStreamConfig(stream);
    AppConfigShortcut shortcuts;
    config->setShortcutConfig(shortcuts); // every key empty: the dialog fills the defaults
    // Built after the configuration is set, so that it cannot pick up what the previous test left
    // there.
    m_dialog = std::make_unique<SystemWidget>();
}

void TestSystemWidget::cleanup()
{
    m_shell->closeWindows();
    m_dialog.reset();
    forgetToasts();
    // Objects given to deleteLater() are otherwise deleted only when control returns to an event
    // loop, which could be in the middle of the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool TestSystemWidget::showAndLoad(SystemWidget *dialog)
{
    // Without an argument the dialog from init() is meant; the language test passes the one its
    // window owns.
    dialog = dialog ? dialog : m_dialog.get();
    auto *interval = dialog->findChild<QLineEdit *>("lineEditCaptureInterval");
    // Emptied to serve as a marker: a dialog shown before still holds its old text, and the wait
    // below would end before the pages are loaded again.
    interval->clear();
    dialog->show();
    return PlatformHarness::waitFor([interval] { return !interval->text().isEmpty(); });
}

void TestSystemWidget::writeFile(const QString &path, const QByteArray &content)
{
    // Creates the missing folders of the path too, as for "old/cu.log.0" below the log folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Lists the names in an archive in sorted order, so that the order of packing does not matter to
// the caller. An archive that cannot be opened gives the single entry "unreadable", which then
// shows up in the failed comparison.
QStringList TestSystemWidget::zipEntries(const QString &path)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return { "unreadable" };
    QStringList entries = zip.getFileNameList();
    entries.sort();
    return entries;
}

// Uses the button as the sign of a running export: it is disabled by an accepted click and enabled
// again at the end. True therefore means only that the export has finished, and whether it
// succeeded is for the caller to check.
bool TestSystemWidget::exportLog()
{
    auto *button = child<QPushButton>("pushButtonLogExport");
    QTest::mouseClick(button, Qt::LeftButton);
    // Still enabled right after the click: the export was refused and there is nothing to wait
    // for.
    if (button->isEnabled())
        return false;
    return PlatformHarness::waitFor([button] { return button->isEnabled(); });
}

void TestSystemWidget::showCreatesTheMissingPictureFolder()
{
    // The dialog from init() goes first, because the missing folder has to be met by a dialog made
    // after the change.
    m_dialog.reset();
    QDir(configDir() + "/snap").removeRecursively();
    {
        // Writes an empty path straight into the configuration file. The block ends the life of
        // this object, whose destructor writes the change out before the configuration is read
        // again.
        QSettings file(AppConfigHelper::getInstance()->getConfigFilePath(), QSettings::IniFormat);
        file.setValue("FilePathSettings/PictureSavePath", "");
    }
    QVERIFY(AppConfigHelper::getInstance()->getFilePathConfig().PictureSavePath.isEmpty());
    m_dialog = std::make_unique<SystemWidget>();
    QVERIFY(showAndLoad());
    QVERIFY(QFileInfo(configDir() + "/snap").isDir());
    // The replacement folder has to be created, stored and shown; a path that is only displayed
    // would be lost with the dialog.
    QCOMPARE(AppConfigHelper::getInstance()->getFilePathConfig().PictureSavePath, configDir() + "/snap");
    QCOMPARE(child<QLineEdit>("lineEditPictureSave")->text(), configDir() + "/snap");
}

void TestSystemWidget::saveChecksTheCaptureInterval_data()
{
    QTest::addColumn<QString>("interval");
    QTest::addColumn<QString>("placeholder");
    QTest::newRow("empty") << ""
                           << "TK_CaptureEmpty";
    // 0 and 61 are the nearest values outside the range on either side, so a limit that is off by
    // one is noticed.
    QTest::newRow("0") << "0"
                       << "TK_NumberRand 1-60";
    QTest::newRow("61") << "61"
                        << "TK_NumberRand 1-60";
    QTest::newRow("not a number") << "abc"
                                  << "TK_NumberRand 1-60";
}

void TestSystemWidget::saveChecksTheCaptureInterval()
{
    QFETCH(QString, interval);
    QFETCH(QString, placeholder);
    QVERIFY(showAndLoad());
    const bool wasFlickering = AppConfigHelper::getInstance()->getAlarmConfig().FlickerWidget;
    // A valid change on another setting: it must not be stored either, which shows that the check
    // comes before anything is written.
    child<QCheckBox>("checkBoxFlickerWidget")->setChecked(!wasFlickering);
    auto *edit = child<QLineEdit>("lineEditCaptureInterval");
    // Text set by the program is not held back by an input validator, so even "abc" gets as far as
    // the check made on saving.
    edit->setText(interval);
    QSignalSpy saved(m_dialog.get(), &SystemWidget::signalSaved);
    QTest::mouseClick(child<QPushButton>("pushButtonSave"), Qt::LeftButton);
    QCOMPARE(edit->placeholderText(), placeholder);
    // The reason is given as placeholder text, which a line edit shows only while it is empty.
    QVERIFY(edit->text().isEmpty());
    QCOMPARE(saved.count(), 0);
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(AppConfigHelper::getInstance()->getAlarmConfig().FlickerWidget, wasFlickering);
    QCOMPARE(AppConfigHelper::getInstance()->getLiveStreamConfig().CaptureInterval, 10);
}

void TestSystemWidget::saveWithoutPictureFolderWritesNothing()
{
    QVERIFY(showAndLoad());
    const AppConfigAlarm before = AppConfigHelper::getInstance()->getAlarmConfig();
    child<QCheckBox>("checkBoxMaxWidget")->setChecked(!before.MaxWidget);
    // Picks an entry that differs from the stored one: a stored 2 gives 1, and 0 or 1 gives 2.
    child<QComboBox>("comboBoxAlarmMessage")->setCurrentIndex(before.AlarmType == 2 ? 1 : 2);
    // Blanks alone count as no folder.
    child<QLineEdit>("lineEditPictureSave")->setText("   ");
    QSignalSpy saved(m_dialog.get(), &SystemWidget::signalSaved);
    QTest::mouseClick(child<QPushButton>("pushButtonSave"), Qt::LeftButton);
    QVERIFY(ShellHarness::waitForToast("TK_PathInvalid"));
    QCOMPARE(saved.count(), 0);
    QVERIFY(m_dialog->isVisible());
    // Read again from the configuration, since "before" is a copy and would not show a change.
    const AppConfigAlarm after = AppConfigHelper::getInstance()->getAlarmConfig();
    QCOMPARE(after.MaxWidget, before.MaxWidget);
    QCOMPARE(after.AlarmType, before.AlarmType);
}

void TestSystemWidget::rememberAndAutoLoginGoTogether()
{
    QVERIFY(showAndLoad());
    auto *remember = child<QCheckBox>("checkBoxRememberPassword");
    auto *autoLogin = child<QCheckBox>("checkBoxAutomaticLogin");
    // Both boxes start cleared, whatever the configuration held, so that each later tick is due to
    // a click.
    remember->setChecked(false);
    autoLogin->setChecked(false);
    // Automatic login needs a remembered password, so ticking it ticks the other box as well.
    QTest::mouseClick(autoLogin, Qt::LeftButton);
    QVERIFY(autoLogin->isChecked());
    QVERIFY(remember->isChecked());
    // The reverse holds too: without a remembered password, automatic login cannot stay on.
    QTest::mouseClick(remember, Qt::LeftButton);
    QVERIFY(!remember->isChecked());
    QVERIFY(!autoLogin->isChecked());
}

void TestSystemWidget::saveStoresTheRememberedUser_data()
{
    QTest::addColumn<bool>("isRemembered");
    QTest::newRow("remembered") << true;
    QTest::newRow("not remembered") << false;
}

void TestSystemWidget::saveStoresTheRememberedUser()
{
    QFETCH(bool, isRemembered);
    AppConfigHelper *config = AppConfigHelper::getInstance();
    AppConfigLogin login = config->getLoginConfig();
    login.loginRememberPass = true;
    // Differs from the logged-in user, so that the comparison tells a replaced name from a kept
    // one.
    login.username = "someone";
    login.password = "transformed";
    config->setLoginConfig(login);
    QVERIFY(showAndLoad());
    child<QCheckBox>("checkBoxRememberPassword")->setChecked(isRemembered);
    QSignalSpy saved(m_dialog.get(), &SystemWidget::signalSaved);
    QTest::mouseClick(child<QPushButton>("pushButtonSave"), Qt::LeftButton);
    QCOMPARE(saved.count(), 1);
    QVERIFY(!m_dialog->isVisible());
    const AppConfigLogin stored = config->getLoginConfig();
    QCOMPARE(stored.loginRememberPass, isRemembered);
    // When remembered, the name becomes that of the logged-in user and the password stays as it
    // was stored. When not, the name stays "someone" and the password is emptied.
    QCOMPARE(stored.username, isRemembered ? QString("admin") : QString("someone"));
    QCOMPARE(stored.password, isRemembered ? QString("transformed") : QString());
}

void TestSystemWidget::cancelWritesNothing()
{
    const bool wasDelayed = AppConfigHelper::getInstance()->getAlarmConfig().DelayWidget;
    QVERIFY(showAndLoad());
    auto *delay = child<QCheckBox>("checkBoxDelayWidget");
    QCOMPARE(delay->isChecked(), wasDelayed);
    delay->setChecked(!wasDelayed);
    QTest::mouseClick(child<QPushButton>("pushButtonCancel"), Qt::LeftButton);
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(AppConfigHelper::getInstance()->getAlarmConfig().DelayWidget, wasDelayed);
    // The same dialog is shown again, so "delay" is still valid. Loading takes the stored value,
    // and the abandoned tick is gone.
    QVERIFY(showAndLoad());
    QCOMPARE(delay->isChecked(), wasDelayed);
}

void TestSystemWidget::navigationFollowsTheScroll()
{
    QVERIFY(showAndLoad());
    auto *list = child<QListWidget>("listWidget_SystemWidget");
    QScrollBar *bar = child<QScrollArea>("scrollArea")->verticalScrollBar();
    // Without room to scroll, the minimum and the maximum would be the same place and the checks
    // below would prove nothing.
    QVERIFY(bar->maximum() > 0);
    // Collects every selected row, so that a second row left selected fails the comparison, which
    // the current row alone would not reveal.
    const auto selectedRows = [list] {
        QList<int> rows;
        for (QListWidgetItem *item : list->selectedItems())
            rows << list->row(item);
        return rows;
    };
    QCOMPARE(selectedRows(), QList<int>({ 0 }));
    QListWidgetItem *last = list->item(4);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(last).center());
    // The last entry leads to the very end of the scroll range.
    QCOMPARE(bar->value(), bar->maximum());
    QCOMPARE(selectedRows(), QList<int>({ 4 }));
    bar->setValue(bar->minimum());
    QCOMPARE(selectedRows(), QList<int>({ 0 }));
    // In between, the last page that can be seen.
    bar->setValue(child<QWidget>("widgetFileSave")->y());
    QVERIFY(!selectedRows().isEmpty());
    // Which row is selected depends on how much of the pages fits into the view, so only the first
    // one is ruled out.
    QVERIFY(selectedRows().first() >= 1);
}

void TestSystemWidget::restoreDefaults()
{
    AppConfigHelper *config = AppConfigHelper::getInstance();
    AppConfigLogin login = config->getLoginConfig();
    login.InitialPageID = 0;
    login.RestoreLayout = false;
    login.DefaultStream = 2;
    // Of the four login values set here this is the one that restoring is expected to leave alone;
    // the other three have to change.
    login.HardwareAcceleration = true;
    config->setLoginConfig(login);
    config->setAlarmConfig(AppConfigAlarm { false, true, true, 2, true, 2 });
    config->setLiveStreamConfig(AppConfigLiveStream { false, true, 30, 60 });
    AppConfigShortcut shortcuts;
    // The one key set by hand; the others are empty and get their defaults when the dialog loads.
    shortcuts.Preview = "Ctrl+P";
    config->setShortcutConfig(shortcuts);
    QVERIFY(showAndLoad());
    QCOMPARE(child<QLineEdit>("lineEditPreview")->text(), QString("Ctrl+P"));

    QTest::mouseClick(child<QPushButton>("pushButton_default"), Qt::LeftButton);
    // Read right after the click and without Save: restoring writes to the configuration at once.
    const AppConfigLogin storedLogin = config->getLoginConfig();
    QCOMPARE(storedLogin.InitialPageID, 1);
    QCOMPARE(storedLogin.RestoreLayout, true);
    QCOMPARE(storedLogin.DefaultStream, 0);
    QCOMPARE(storedLogin.HardwareAcceleration, true);
    const AppConfigAlarm alarm = config->getAlarmConfig();
    QCOMPARE(alarm.AlarmType, 0);
    QCOMPARE(alarm.PlaySound, 0);
    QCOMPARE(alarm.FlickerWidget, true);
    QCOMPARE(alarm.MaxWidget, false);
    QCOMPARE(config->getLiveStreamConfig().CaptureInterval, 10);
    QCOMPARE(config->getLiveStreamConfig().OriginalProportion, true);
    const AppConfigShortcut keys = config->getShortcutConfig();
    const QStringList expected
        = { "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "Ctrl+R" };
    // Listed in the order of the expected keys, so a mismatch is reported with its position.
    // Preview, the third, has to go from Ctrl+P back to F3.
    QCOMPARE(QStringList({ keys.HelpDocumentation, keys.PreviewFullScreen, keys.Preview, keys.Playback,
                 keys.RealtimeAlarm, keys.SystemConfiguration, keys.UserManagement, keys.DeviceManagement,
                 keys.Capture, keys.LockScreen, keys.SwitchUsers, keys.AlarmSound, keys.Recording }),
        expected);
    QVERIFY(ShellHarness::waitForToast("TK_RestoreDefault"));
}

void TestSystemWidget::refusedShortcutShowsATip()
{
    QVERIFY(showAndLoad());
    auto *preview = child<QLineEdit>("lineEditPreview");
    QCOMPARE(preview->text(), QString("F3"));
    QTest::mouseClick(preview, Qt::LeftButton);
    // The tip stays for the tip timer's second and goes with its end.
    auto *tipTimer = m_dialog->findChild<QTimer *>("tipsTimer");
    QVERIFY(tipTimer);
    // Starts as true, so that the check below fails if the text's return to F3 was not seen at
    // all.
    bool isTimerRunningAtRestore = true;
    // Notes the timer's state at the very moment the old key returns; looked at after the wait,
    // the timer could have stopped long before.
    QMetaObject::Connection restored = connect(preview, &QLineEdit::textChanged, [&](const QString &text) {
        if (text == "F3")
            isTimerRunningAtRestore = tipTimer->isActive();
    });
    // F5 is already the default key of the real-time alarm, which makes it a conflict for the
    // preview.
    QTest::keyClick(preview, Qt::Key_F5);
    QCOMPARE(preview->text(), QString("TK_HotKeyConflicted"));
    QVERIFY(tipTimer->isActive());
    QVERIFY(tipTimer->isSingleShot());
    QCOMPARE(tipTimer->interval(), 1000);
    QTRY_COMPARE_WITH_TIMEOUT(preview->text(), QString("F3"), 20000);
    QVERIFY(!isTimerRunningAtRestore);
    // The handler refers to local variables of this test, while the field lives on until
    // cleanup(), so it must be cut off before they go.
    disconnect(restored);
    // A tip still up at Save time is never stored as a key.
    QTest::keyClick(preview, Qt::Key_F6);
    QCOMPARE(preview->text(), QString("TK_HotKeyConflicted"));
    // Saved at once while the tip is still shown, so the stored key has to come from before the
    // refusal.
    QTest::mouseClick(child<QPushButton>("pushButtonSave"), Qt::LeftButton);
    QCOMPARE(AppConfigHelper::getInstance()->getShortcutConfig().Preview, QString("F3"));
}

void TestSystemWidget::shortcutCapture_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Shift+A") << int(Qt::Key_A) << int(Qt::ShiftModifier) << "Shift+A";
    // One modifier is kept with its key, as in the row above, but with three of them only the K
    // remains.
    QTest::newRow("Ctrl+Alt+Shift+K")
        << int(Qt::Key_K) << int(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier) << "K";
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "TK_HotKeyNoSupport";
    QTest::newRow("Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier) << "TK_HotKeyNoSupport";
    // A modifier pressed alone is not yet a shortcut: the field keeps F4, the default key of
    // playback, and shows no tip.
    QTest::newRow("Shift alone") << int(Qt::Key_Shift) << int(Qt::NoModifier) << "F4";
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << "Return";
    QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << "Esc";
}

void TestSystemWidget::shortcutCapture()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, shown);
    QVERIFY(showAndLoad());
    auto *playback = child<QLineEdit>("lineEditPlayback");
    QTest::mouseClick(playback, Qt::LeftButton);
    // The data columns hold plain integers, hence the conversions back to the Qt types.
    QTest::keyClick(playback, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(playback->text(), shown);
}

void TestSystemWidget::savedShortcuts()
{
    QVERIFY(showAndLoad());
    auto *preview = child<QLineEdit>("lineEditPreview");
    // An emptied field does not remove the shortcut: saving stores the default key, F3, again.
    preview->clear();
    QTest::mouseClick(child<QPushButton>("pushButtonSave"), Qt::LeftButton);
    QCOMPARE(AppConfigHelper::getInstance()->getShortcutConfig().Preview, QString("F3"));

    // Saving has closed the dialog, so it is shown and loaded again before each further save.
    QVERIFY(showAndLoad());
    QSignalSpy changed(m_dialog.get(), &SystemWidget::ShortcutconfigChanged);
    QTest::mouseClick(child<QPushButton>("pushButtonSave"), Qt::LeftButton);
    // The signal is for changed keys only; a save that leaves them as they were must not send it.
    QCOMPARE(changed.count(), 0);

    // A captured key is what the navigation windows then obey.
    QVERIFY(showAndLoad());
    auto *capture = child<QLineEdit>("lineEditCapture");
    QTest::mouseClick(capture, Qt::LeftButton);
    QTest::keyClick(capture, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::mouseClick(child<QPushButton>("pushButtonSave"), Qt::LeftButton);
    // The spy has been counting since before the save without a change, so 1 means that only this
    // save sent the signal.
    QCOMPARE(changed.count(), 1);
    // The expected text is made from an equal key event instead of being written out, so the
    // stored form is shown to agree with the one made from a key press.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(AppConfigHelper::getInstance()->getShortcutConfig().Capture,
        AppGlobalCache::keyEventToString(&press));
}

void TestSystemWidget::alarmSoundShortcutSwitchesTheBox()
{
    AppConfigHelper *config = AppConfigHelper::getInstance();
    AppConfigAlarm alarm = config->getAlarmConfig();
    alarm.PlaySound = 0;
    config->setAlarmConfig(alarm);
    QVERIFY(showAndLoad());
    m_dialog->activateWindow();
    // A window becomes active only some time after the request, so the keys have to wait for it.
    QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
    auto *sound = child<QComboBox>("comboBoxAlarmSound");
    QCOMPARE(sound->currentIndex(), 0);
    QTest::keyClick(m_dialog.get(), Qt::Key_F12);
    QCOMPARE(sound->currentIndex(), 1);
    // Stored together with the switch of the box; no Save is needed.
    QCOMPARE(config->getAlarmConfig().PlaySound, 1);
    QTest::keyClick(m_dialog.get(), Qt::Key_F12);
    QCOMPARE(sound->currentIndex(), 0);
    QCOMPARE(config->getAlarmConfig().PlaySound, 0);
}

void TestSystemWidget::logExport_data()
{
    QTest::addColumn<QStringList>("dumps");
    QTest::newRow("two dumps") << QStringList({ "corvane_1.dmp", "corvane_2.dmp" });
    QTest::newRow("no dump") << QStringList();
}

void TestSystemWidget::logExport()
{
    QFETCH(QStringList, dumps);
    // Dumps left by other tests would be packed as well and make the archive differ from the
    // expected list.
    for (const QString &stale : QDir(configDir()).entryList({ "*.dmp" }))
        QFile::remove(configDir() + "/" + stale);
    writeFile(logDir() + "/cu.log", "log line");
    writeFile(logDir() + "/old/cu.log.0", "older line");
    for (const QString &dump : dumps)
        writeFile(configDir() + "/" + dump, "dump");
    // The dumps are expected at the top of the archive, although they lie in the configuration
    // folder and not in the log folder.
    QStringList expected = dumps;
    // The log folder may hold more than the two files written above, so the expected names are
    // read from it. Folders count as entries of their own with a slash at the end: "old" gives
    // "old/", and its file gives "old/cu.log.0".
    QDirIterator files(
        logDir(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        expected << QDir(logDir()).relativeFilePath(path) + (files.fileInfo().isDir() ? "/" : "");
    }
    expected.sort();

    QVERIFY(showAndLoad());
    const QString target = child<QLineEdit>("lineEditExportPath")->text();
    // The offered name carries the date and time. The folder is escaped because a path may contain
    // characters with a meaning in a pattern.
    QVERIFY(QRegularExpression(
        QRegularExpression::escape(configDir()) + "/CU_\\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d-\\d\\d\\.zip")
                .match(target)
                .hasMatch());
    QVERIFY(exportLog());
    QVERIFY(ShellHarness::waitForToast("TK_ExportSuccess"));
    QCOMPARE(zipEntries(target), expected);
    // The export must leave no dump behind in the log folder, and it must not take the originals
    // out of the configuration folder.
    QVERIFY(QDir(logDir()).entryList({ "*.dmp" }).isEmpty());
    QCOMPARE(QDir(configDir()).entryList({ "*.dmp" }).size(), dumps.size());
}

void TestSystemWidget::exportKeepsAFileOfTheDumpsName()
{
    writeFile(configDir() + "/corvane_3.dmp", "dump");
    // The same name with other content, so that the file can be told from a copy of the dump
    // afterwards.
    writeFile(logDir() + "/corvane_3.dmp", "kept");
    QVERIFY(showAndLoad());
    QVERIFY(exportLog());
    QFile kept(logDir() + "/corvane_3.dmp");
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("kept"));
    // Removed here because other tests expect to find no dump in the log folder.
    kept.remove();
    QFile::remove(configDir() + "/corvane_3.dmp");
}

void TestSystemWidget::secondExportReusesThePath()
{
    writeFile(logDir() + "/cu.log", "log line");
    QVERIFY(showAndLoad());
    auto *edit = child<QLineEdit>("lineEditExportPath");
    const QString target = edit->text();
    QVERIFY(exportLog());
    // With the first archive gone, a file found at the path later must come from the second
    // export.
    QVERIFY(QFile::remove(target));
    QVERIFY(exportLog());
    QCOMPARE(edit->text(), target);
    QVERIFY(QFileInfo(target).isFile());
    QVERIFY(ShellHarness::waitForToast("TK_ExportSuccess"));
}

void TestSystemWidget::exportRefusesUnusableTargets_data()
{
    QTest::addColumn<QString>("target");
    // The count is 5 for "/tmp/", 291 for the letters and 4 for ".zip". The file name alone has
    // 295 bytes, more than the 255 that common Linux file systems allow.
    QTest::newRow("300 bytes") << QString("/tmp/") + QString(291, 'x') + ".zip";
    // Completed with the configuration folder in the test. An archive at this place would lie
    // within the folder that is being packed.
    QTest::newRow("inside the log folder") << QString("log/out.zip");
}

void TestSystemWidget::exportRefusesUnusableTargets()
{
    QFETCH(QString, target);
    if (target.startsWith("log/"))
        target = configDir() + "/" + target;
    writeFile(configDir() + "/corvane_4.dmp", "dump");
    writeFile(logDir() + "/cu.log", "log line");
    QVERIFY(showAndLoad());
    child<QLineEdit>("lineEditExportPath")->setText(target);
    auto *button = child<QPushButton>("pushButtonLogExport");
    QTest::mouseClick(button, Qt::LeftButton);
    // Checked right after the click: the target is refused before an export starts, so the button
    // was not left disabled.
    QVERIFY(button->isEnabled());
    QVERIFY(ShellHarness::waitForToast("TK_PathInvalid"));
    QVERIFY(!QFileInfo::exists(target));
    // The refusal also comes before any dump is brought into the log folder.
    QVERIFY(QDir(logDir()).entryList({ "*.dmp" }).isEmpty());
    QFile::remove(configDir() + "/corvane_4.dmp");
}

void TestSystemWidget::exportWithoutConfigFolderReportsIt()
{
    QVERIFY(showAndLoad());
    const QString away = configDir() + ".away";
    // Moved away only after loading, so that the folder is missing for the export and not for the
    // dialog's start.
    QVERIFY(QDir().rename(configDir(), away));
    auto *button = child<QPushButton>("pushButtonLogExport");
    QTest::mouseClick(button, Qt::LeftButton);
    // Only noted here and checked after the folder is back: a failing check leaves the function at
    // once, and the later tests would then run without their folder.
    const bool isEnabled = button->isEnabled();
    QVERIFY(QDir().rename(away, configDir()));
    QVERIFY(isEnabled);
    QVERIFY(ShellHarness::waitForToast("TK_ExportError"));
}

void TestSystemWidget::destroyingTheDialogWaitsForTheExport()
{
    // The 8 MiB, 8388608 bytes, give the export enough work to be still running when the dialog is
    // destroyed.
    writeFile(logDir() + "/big.log", QByteArray(8 * 1024 * 1024, 'x'));
    writeFile(configDir() + "/corvane_5.dmp", "dump");
    QVERIFY(showAndLoad());
    // Read before the click, since the field goes away with the dialog.
    const QString target = child<QLineEdit>("lineEditExportPath")->text();
    QTest::mouseClick(child<QPushButton>("pushButtonLogExport"), Qt::LeftButton);
    // The destructor has to wait for the running export. The archive and the removed copy of the
    // dump are therefore checked directly afterwards, without any waiting.
    m_dialog.reset();
    QVERIFY(QFileInfo(target).isFile());
    QVERIFY(!QFileInfo::exists(logDir() + "/corvane_5.dmp"));
    // Left in place, the file would be packed by every later export.
    QFile::remove(logDir() + "/big.log");
    QFile::remove(configDir() + "/corvane_5.dmp");
}

void TestSystemWidget::navigationWindowOpensTheDialog()
{
    m_dialog.reset();
    NavigationWidget *window = m_shell->openWindows();
    QVERIFY(window);
    // Made at its first use, not with the window.
    QVERIFY(!window->findChild<SystemWidget *>());

    auto *settings = window->getTitleWidget()->findChild<QPushButton *>("pushButtonSet");
    // Asks whether the button would show once the window does, so the answer does not depend on
    // the window being on screen.
    QVERIFY(settings->isVisibleTo(window));
    QTest::mouseClick(settings, Qt::LeftButton);
    SystemWidget *dialog = window->findChild<SystemWidget *>();
    QVERIFY(dialog);
    QCOMPARE(dialog, window->getSystemWidget());
    QCOMPARE(dialog->parentWidget(), window);
    QVERIFY(dialog->isVisible());
    // The first show stores the default keys that the window then obeys.
    QVERIFY(PlatformHarness::waitFor(
        [dialog] { return !dialog->findChild<QLineEdit *>("lineEditCaptureInterval")->text().isEmpty(); }));
    dialog->closeDialog();

    // Emptied again as the marker for the reload, because the first showing has filled the field.
    dialog->findChild<QLineEdit *>("lineEditCaptureInterval")->clear();
    // F6 is the default key of the system configuration, stored by the dialog's first showing.
    ShellHarness::press(window, Qt::Key_F6);
    QVERIFY(dialog->isVisible());
    window->slot_SettingClicked(); // shown again: still one answer to a save
    QVERIFY(PlatformHarness::waitFor(
        [dialog] { return !dialog->findChild<QLineEdit *>("lineEditCaptureInterval")->text().isEmpty(); }));
    // Made before the click, because it is asked afterwards which toast appeared on the window.
    ToastPlaces toasts;
    QTest::mouseClick(dialog->findChild<QPushButton *>("pushButtonSave"), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    QVERIFY(ShellHarness::waitForToast("TK_Saved_Successfully"));
    // The message belongs to the navigation window, since the dialog is already hidden when it
    // appears.
    QCOMPARE(toasts.latestOn(window).first, QStringLiteral("TK_Saved_Successfully"));
}

void TestSystemWidget::languageSwitchesAtOnce()
{
    m_dialog.reset();
    // Outlives the windows, whose dialog uses it.
    AppTranslationHelper translation(CORVANE_PROGRAM_DIR);
    NavigationWidget *window = m_shell->openWindows();
    QVERIFY(window);
    SystemWidget *dialog = window->getSystemWidget();
    // The test switches from one language to another, so at least two have to be installed.
    QVERIFY(translation.getLanguages().size() >= 2);
    AppConfigHelper *config = AppConfigHelper::getInstance();
    AppConfigLogin login = config->getLoginConfig();
    // A stored language that is not installed: the start-up applied the
    // fallback, English, and the box shows that one.
    login.LanguageID = 1;
    config->setLoginConfig(login);
    translation.changeAppTranslation(1);
    dialog->setTranslationHelper(&translation);
    QVERIFY(showAndLoad(dialog));
    auto *languages = dialog->findChild<QComboBox *>("comboBoxLanguage");
    QCOMPARE(languages->currentData().toInt(), 31);

    auto *sound = dialog->findChild<QComboBox *>("comboBoxAlarmSound");
    // Chosen but not saved; the switch of language renames the entries of this box and must keep
    // the choice.
    sound->setCurrentIndex(2);
    auto *list = dialog->findChild<QListWidget *>("listWidget_SystemWidget");
    // Moves away from the first entry, so that row 0 after the switch is a visible change.
    QTest::mouseClick(
        list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(2)).center());
    QCOMPARE(list->currentRow(), 2);
    const QString tabBefore = window->getTabWidget()->tabText(0);
    languages->setCurrentIndex(languages->findData(25));
    auto *title = dialog->findChild<QLabel *>("label_10");
    // The new texts arrive through the event loop, so the first of them is awaited; the
    // comparisons after it can then be made directly.
    QTRY_COMPARE(title->text(), QString::fromUtf8("本地设置"));
    QVERIFY(window->getTabWidget()->tabText(0) != tabBefore);
    QCOMPARE(list->item(0)->text(), QString::fromUtf8("基本设置"));
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(sound->currentIndex(), 2);
    QCOMPARE(languages->currentData().toInt(), 25);

    QTest::mouseClick(dialog->findChild<QPushButton *>("pushButtonCancel"), Qt::LeftButton);
    // The language was stored when it was chosen, so Cancel does not take it back as it does with
    // the other settings.
    QCOMPARE(config->getLoginConfig().LanguageID, 25);
    // The local helper ends with this function, so the dialog is handed the shared one before
    // that.
    dialog->setTranslationHelper(AppTranslationHelper::getInstance());
    QCoreApplication::processEvents();
    m_shell->closeWindows(); // before the translation helper they use
}

CORVANE_TEST_MAIN(TestSystemWidget)
#include "tst_systemwidget.moc"
