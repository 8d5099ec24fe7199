/*
 * Drives a navigation window by key press, slot call and menu entry, and checks the tabs, toasts,
 * stored configuration and user logs that result. One harness serves the whole run, while init()
 * logs in, forgets what earlier tests recorded and opens new windows, in that order, and cleanup()
 * closes them. A quit or a restart shows up as a word in the harness's m_processEnds, so a test
 * can go on and inspect what the command left behind. Results that depend on the platform are
 * awaited with waitFor; what the window does by itself is compared at once.
 */
#include "AppConfigHelper.h"
#include "CorvaneTestMain.h"
#include "KptClient.h"
#include "NavigationWidget.h"
#include "ShellHarness.h"
#include "TabWidget.h"
#include "ToastHistory.h"
#include "WidgetManager.h"
#include "ZqMessageBoxFlowDownWidget.h"
#include "ZqMessageDialog.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

// The commands of a navigation window: shortcuts, the user menu, closing
// and quitting, the forced logout and switching user.
class TestNavigationCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void previewShortcut();
    void userManagementShortcutNeedsThePrivilege_data();
    void userManagementShortcutNeedsThePrivilege();
    void alarmSoundShortcut_data();
    void alarmSoundShortcut();
    void forcedLogoutCountsDown();
    void confirmedQuitLogsOutSavesAndEnds();
    void quitEndsWithoutALogAnswer();
    void helpWithoutDocuments();
    void userMenuQuitAsksFirst();
    void serverPageOpensOnceUnderEitherId();
    void userPopupNamesTheRole();
    void switchUserRestartsWithoutAutoLogin();
    void quitWithASecondWindowEndsOnce();

private:
    // Asked of the harness at each use, because init() opens new windows for every test and a kept
    // pointer would mean an earlier test's window.
    NavigationWidget *first() const { return m_shell->firstWindow(); }
    void press(int key) { ShellHarness::press(first(), key); }
    QStringList titles() const;
    NavigationWidget *openSecondWindow();
    std::unique_ptr<ShellHarness> m_shell;
};

void TestNavigationCommands::initTestCase()
{
    m_shell = std::make_unique<ShellHarness>();
}

void TestNavigationCommands::cleanupTestCase()
{
    m_shell.reset();
}

void TestNavigationCommands::init()
{
    QVERIFY(m_shell->login());
    // Several tests compare the whole list, for example with a single "quit", so an end recorded
    // by the previous test must not remain in it.
    m_shell->m_processEnds.clear();
    // The tests expect exactly one log entry, "2:", so whatever was logged before this point must
    // not count.
    m_shell->markUserLogs();
    // A failure here makes Qt Test skip the test function, so the tests can use first() without
    // checking it for null.
    QVERIFY(m_shell->openWindows());
}

void TestNavigationCommands::cleanup()
{
    m_shell->closeWindows();
}

QStringList TestNavigationCommands::titles() const
{
    QStringList list;
    for (int i = 0; i < first()->getTabWidget()->count(); ++i)
        list << first()->getTabWidget()->tabText(i);
    return list;
}

void TestNavigationCommands::previewShortcut()
{
    press(Qt::Key_F3);
    // A single title shows that the preview took the place of the new page the window starts with,
    // instead of opening beside it.
    QCOMPARE(titles(), QStringList({ "TK_Preview-1" }));
}

void TestNavigationCommands::userManagementShortcutNeedsThePrivilege_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("isRefused");
    QTest::newRow("admin F7") << "admin" << int(Qt::Key_F7) << "TK_UserManager" << false;
    // A refused key leaves the start tab alone, so the title expected in the refused rows is that
    // of the new page.
    QTest::newRow("operator F7") << "operator" << int(Qt::Key_F7) << "TK_NewPage" << true;
    QTest::newRow("operator F8") << "operator" << int(Qt::Key_F8) << "TK_NewPage" << true;
    QTest::newRow("librarian F3") << "librarian" << int(Qt::Key_F3) << "TK_NewPage" << true;
}

// A page the user may not open is refused, and the operator is told why.
void TestNavigationCommands::userManagementShortcutNeedsThePrivilege()
{
    QFETCH(QString, user);
    QFETCH(int, key);
    QFETCH(QString, title);
    QFETCH(bool, isRefused);
    // No window is opened after this login, so the right has to be looked up for the user logged
    // in when the key is pressed, not for the one the window was opened with.
    QVERIFY(m_shell->login(user, user + "123"));
    // Cleared after the login, so that the toast found below can only come from the key.
    ToastHistory::instance()->clear();
    press(key);
    QCOMPARE(titles(), QStringList({ title }));
    if (isRefused) {
        QVERIFY(ShellHarness::waitForToast("TK_NoPageRight"));
        QCOMPARE(ToastHistory::instance()->latest().type, int(ZqMessageBoxFlowDownWidget::Warning));
    } else {
        // The history was emptied before the key, so an empty text means that no toast came at
        // all.
        QCOMPARE(ToastHistory::instance()->latest().text, QString());
    }
}

void TestNavigationCommands::alarmSoundShortcut_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::newRow("0 to 1") << 0 << 1;
    QTest::newRow("1 to 0") << 1 << 0;
    // The key does not step through the sounds: 2 goes to 0 just as 1 does, and only 0 leads to 1.
    QTest::newRow("2 to 0") << 2 << 0;
}

void TestNavigationCommands::alarmSoundShortcut()
{
    QFETCH(int, before);
    QFETCH(int, after);
    AppConfigHelper *config = AppConfigHelper::getInstance();
    // The stored settings are read first and written back whole, so only the sound differs from
    // what was there.
    AppConfigAlarm alarm = config->getAlarmConfig();
    alarm.PlaySound = before;
    config->setAlarmConfig(alarm);
    press(Qt::Key_F12);
    QCOMPARE(config->getAlarmConfig().PlaySound, after);
}

void TestNavigationCommands::forcedLogoutCountsDown()
{
    QTimer *ticker = first()->logoutTicker();
    // Set up before the notice is sent, so that the first tick is counted too; the total is
    // compared at the end.
    QSignalSpy ticks(ticker, &QTimer::timeout);
    QVERIFY(m_shell->platform().control({ "notify", "--class", "OstrelUserLogoutNotifyMessage", "--fields",
        "{\"reason\": -6203}", "--user", "admin" }));
    // Waits for a known point of the countdown; the text compared next then has about a second
    // before it changes to 8.
    QVERIFY(PlatformHarness::waitFor([this] { return first()->logoutCountdown() == 9; }));
    auto *message = first()->quitDialog()->findChild<QLabel *>("labelMessage");
    QCOMPARE(message->text(), QString("TK_LogoutMapChange(9)"));
    // The user cannot decline a forced logout, while the same dialog offers Cancel when the user
    // asks to quit.
    QVERIFY(first()->quitDialog()->findChild<QPushButton *>("pushButtonCancel")->isHidden()); // a warning
    QVERIFY(PlatformHarness::waitFor([message] { return message->text().endsWith("(1)"); }));
    QCOMPARE(ticker->interval(), 1000);
    QVERIFY(PlatformHarness::waitFor([this] { return m_shell->m_processEnds.contains("quit"); }));
    // Counted down one second at a time: the quit came with the tenth tick.
    QCOMPARE(ticks.count(), NavigationWidget::kLogoutCountdownS);
    // A ticker left running would go on counting after the end and could ask for a second one.
    QVERIFY(!ticker->isActive());
    // A forced logout leaves the same log entry as a quit the user confirmed.
    QVERIFY(PlatformHarness::waitFor([this] { return m_shell->userLogs() == QStringList({ "2:" }); }));
}

void TestNavigationCommands::confirmedQuitLogsOutSavesAndEnds()
{
    first()->slot_clickedItem(1);
    AppConfigHelper *config = AppConfigHelper::getInstance();
    AppConfigLogin login = config->getLoginConfig();
    // Page 1 is both opened and made the initial page, because the saved file is searched for that
    // id at the end.
    login.InitialPageID = 1;
    config->setLoginConfig(login);
    // Closing the window only asks: the list of ends must stay empty until Confirm is clicked.
    first()->close();
    ZqMessageDialog *dialog = first()->quitDialog();
    QCOMPARE(dialog->findChild<QLabel *>("labelTitle")->text(), QString("TK_LogoutTitle"));
    QCOMPARE(dialog->findChild<QLabel *>("labelMessage")->text(), QString("TK_ConfirmToLogout"));
    QVERIFY(m_shell->m_processEnds.isEmpty());
    dialog->findChild<QPushButton *>("pushButtonConfirm")->click();
    QVERIFY(PlatformHarness::waitFor([this] { return m_shell->m_processEnds == QStringList({ "quit" }); }));
    // The end has to stop the deadline, or it would fire later and end the process a second time.
    QVERIFY(!first()->quitDeadline()->isActive());
    QVERIFY(PlatformHarness::waitFor([this] { return m_shell->userLogs() == QStringList({ "2:" }); }));
    QFile saved(config->getConfigDir() + "/LastSaveConfig.xml");
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The leading space makes this match a whole attribute name, so that an attribute merely
    // ending in "id" does not count.
    QVERIFY(saved.readAll().contains(" id=\"1\""));
}

void TestNavigationCommands::quitEndsWithoutALogAnswer()
{
    // Withholds the answer to one log request only, so the quits of later tests are answered
    // again.
    QVERIFY(m_shell->platform().control(
        { "answer", "--class", "OstrelAddUserLogRequestMessage", "--never", "--times", "1" }));
    QTimer *deadline = first()->quitDeadline();
    first()->slot_appQuitAction();
    // The quit is bounded by its deadline whatever becomes of the log.
    QVERIFY(deadline->isActive());
    QVERIFY(deadline->isSingleShot());
    QCOMPARE(deadline->interval(), NavigationWidget::kQuitDeadlineMs);
    // The limit of 60 seconds is only a bound for the test; the wait returns as soon as an end is
    // recorded.
    QVERIFY(PlatformHarness::waitFor([this] { return !m_shell->m_processEnds.isEmpty(); }, 60000));
    QCOMPARE(m_shell->m_processEnds, QStringList({ "quit" }));
    // Ended once, without waiting for the log's answer: the deadline is over.
    QVERIFY(!deadline->isActive());
    // The platform still has the entry: the request was sent and only its answer is missing.
    QVERIFY(PlatformHarness::waitFor([this] { return m_shell->userLogs() == QStringList({ "2:" }); }));
}

void TestNavigationCommands::helpWithoutDocuments()
{
    // The built menu belongs to the caller, so it is held here and deleted with the test.
    std::unique_ptr<QMenu> menu(first()->buildUserMenu());
    QStringList entries;
    for (QAction *action : menu->actions())
        entries << action->text();
    // Without documents the menu leaves the help entry out. The slot is therefore called directly,
    // and has to explain itself with a toast.
    QVERIFY(!entries.contains("Help"));
    QVERIFY(entries.contains("language"));
    first()->slot_Help();
    QVERIFY(ShellHarness::waitForToast("TK_HelpDocumentNotFound"));
}

// The user menu ends with Quit, which asks before it logs out, from the
// first window and from a second one alike.
void TestNavigationCommands::userMenuQuitAsksFirst()
{
    NavigationWidget *second = openSecondWindow();
    QVERIFY(second);
    for (NavigationWidget *window : { first(), second }) {
        std::unique_ptr<QMenu> menu(window->buildUserMenu());
        // For an empty menu the index is -1, and value() then gives a null pointer, which the next
        // check reports, where at() would assert.
        QAction *quit = menu->actions().value(menu->actions().size() - 1);
        QVERIFY(quit);
        QCOMPARE(quit->text(), QString("TK_Quit"));
        quit->trigger();
        ZqMessageDialog *dialog = window->quitDialog();
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->findChild<QLabel *>("labelMessage")->text(), QString("TK_ConfirmToLogout"));
        // Cancel has to leave everything as it was: after both rounds no end is recorded and both
        // windows still exist.
        dialog->findChild<QPushButton *>("pushButtonCancel")->click();
        QVERIFY(!dialog->isVisible());
    }
    QVERIFY(m_shell->m_processEnds.isEmpty());
    QCOMPARE(m_shell->windowManager()->windows().size(), 2);
}

// The server manager answers to two function ids (the "Servers" and the
// "Server settings" cards): the page open under one is the page the other
// asks for.
void TestNavigationCommands::serverPageOpensOnceUnderEitherId()
{
    first()->slot_clickedItem(int(ServerManagerAlias));
    const QStringList opened = titles();
    QCOMPARE(opened.size(), 1);
    // Another page comes in between, so that the current tab is no longer the first and index 0
    // below proves a switch back to it.
    first()->slot_clickedItem(int(DevManager));
    first()->slot_clickedItem(int(ServerManager));
    // Three requests so far but two tabs: the one for ServerManager found the page opened under
    // ServerManagerAlias.
    QCOMPARE(titles().size(), 2);
    QCOMPARE(first()->getTabWidget()->currentIndex(), 0);
    first()->slot_clickedItem(int(ServerManagerAlias));
    QCOMPARE(titles().size(), 2);
}

void TestNavigationCommands::userPopupNamesTheRole()
{
    // The slot stands in for the pointer entering the user area; the label is looked up only after
    // it has run.
    first()->slotEnterUserWidget();
    auto *label = first()->findChild<QLabel *>("userLabel");
    QVERIFY(label);
    QVERIFY2(label->text().contains("Administrators : admin"), qPrintable(label->text()));
}

// Makes the second window the way a drag does: a page is opened in a new tab, that last tab starts
// to be dragged, and it is dropped outside. The result is null unless exactly two windows exist
// afterwards, so callers check it before use.
NavigationWidget *TestNavigationCommands::openSecondWindow()
{
    WidgetManager *windows = m_shell->windowManager();
    windows->slot_newTab(first(), FunctionWidget(6));
    windows->slot_starDrag(first()->getTabWidget()->count() - 1, first());
    windows->slot_dropOutside(QPoint(100, 100), first());
    return windows->windows().size() == 2 ? windows->windows().at(1) : nullptr;
}

void TestNavigationCommands::switchUserRestartsWithoutAutoLogin()
{
    AppConfigHelper *config = AppConfigHelper::getInstance();
    AppConfigLogin login = config->getLoginConfig();
    // Turned on so that the switch has something to clear; left on, the restart would log in again
    // without asking for the other user.
    login.loginAuto = true;
    login.InitialPageID = 1;
    config->setLoginConfig(login);
    // An earlier test may have left this file; with it removed, finding it later proves that this
    // switch wrote it.
    QFile::remove(config->getConfigDir() + "/LastSaveConfig.xml");
    first()->slot_clickedItem(1);
    // Started from a secondary window, the switch still saves the first
    // window's preview.
    NavigationWidget *second = openSecondWindow();
    QVERIFY(second);
    second->slot_SwitchAct();
    // Compared without waiting: the switch restarts within the call and asks no question first.
    QCOMPARE(m_shell->m_processEnds, QStringList({ "restart" }));
    QVERIFY(!config->getLoginConfig().loginAuto);
    QFile saved(config->getConfigDir() + "/LastSaveConfig.xml");
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(saved.readAll().contains(" id=\"1\""));
}

void TestNavigationCommands::quitWithASecondWindowEndsOnce()
{
    first()->slot_clickedItem(3);
    QVERIFY(openSecondWindow());
    first()->slot_appQuitAction();
    QVERIFY(PlatformHarness::waitFor([this] { return !m_shell->m_processEnds.isEmpty(); }));
    // Awaited separately from the end, because the entry reaches the platform on its own and may
    // come later than the "quit".
    QVERIFY(PlatformHarness::waitFor([this] { return !m_shell->userLogs().isEmpty(); }));
    // Nothing left that could end the process again: the quit's deadline
    // stopped with the end, and the second window never started one.
    QVERIFY(!first()->quitDeadline()->isActive());
    QVERIFY(!m_shell->windowManager()->windows().at(1)->quitDeadline()->isActive());
    // Delivers what is still queued, so that a second end waiting there would show in the
    // comparison below.
    QCoreApplication::processEvents();
    QCOMPARE(m_shell->m_processEnds, QStringList({ "quit" }));
    QCOMPARE(m_shell->userLogs(), QStringList({ "2:" }));
}

CORVANE_TEST_MAIN(TestNavigationCommands)
#include "tst_navigationcommands.moc"
