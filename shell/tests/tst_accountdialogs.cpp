/*
 * Drives the account dialogs and the message list through the real widgets of a shell and checks
 * what they show, whether they stay open and what reaches the platform. One harness serves the
 * whole run, and init() and cleanup() log in and open or close the windows around every test row.
 * first() gives the window whose slots, keys and user menu open the dialogs, change() submits the
 * password dialog, and label() reads the messages back. Settings, the platform's journal and
 * changed passwords outlive a single test, so the tests count differences or set up their own
 * state first.
 */
#include "About.h"
#include "AppConfigHelper.h"
#include "CorvaneTestMain.h"
#include "DialogPlacement.h"
#include "KptClient.h"
#include "LockScreen.h"
#include "MessageList.h"
#include "ModifyPwd.h"
#include "NavigationWidget.h"
#include "ShellHarness.h"
#include "TabWidget.h"
#include "ToastSeen.h"
#include "ToastHistory.h"
#include "ZqMessageBoxFlowDownWidget.h"
#include "ZqMessageDialog.h"

#include <ZizariSdk.h>

#include <QCloseEvent>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QScreen>
#include <QtTest>

// The lock screen, the password change and the about box of the user menu,
// on the demo platform.
class TestAccountDialogs : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these slots in the order of their declaration, and a slot ending in _data
    // supplies the rows for the test whose name it extends.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void userMenuOpensTheDialogs();
    void unlockAttempts_data();
    void unlockAttempts();
    void typingClearsTheLockError();
    void lockHoldsAgainstEscapeAndCloseRequests();
    void closingTheLockedMainWindowOnlyShowsIt();
    void refusedInputSendsNothing_data();
    void refusedInputSendsNothing();
    void cancelShowsFieldNames_data();
    void cancelShowsFieldNames();
    void platformRefusalKeepsTheFields();
    void passwordChangeTakesEffect_data();
    void passwordChangeTakesEffect();
    void aboutShowsCuIni_data();
    void aboutShowsCuIni();
    void aboutCloses_data();
    void aboutCloses();
    void messageListKeepsEveryToast();

private:
    NavigationWidget *first() const { return m_shell->firstWindow(); }
    // Counts the password requests in the platform's journal. The harness outlives each test, so
    // callers compare with a count taken beforehand instead of an absolute number.
    int passwordRequests() const;
    // Fills the dialog's three fields and presses OK.
    void change(const QString &current, const QString &newPassword, const QString &repeated);
    // Text of the named label inside the dialog, or a marker text if there is no such label.
    static QString label(QWidget *dialog, const char *name);
    // Built in initTestCase() and released in cleanupTestCase(), so its lifetime is tied to the
    // run and not to the constructor and destructor of the test object.
    std::unique_ptr<ShellHarness> m_shell;
};

void TestAccountDialogs::initTestCase()
{
    m_shell = std::make_unique<ShellHarness>();
}

void TestAccountDialogs::cleanupTestCase()
{
    m_shell.reset();
}

// Runs before every test and again before each data row, so a row starts with fresh windows and
// the default login, which the lock screen shows as admin.
void TestAccountDialogs::init()
{
    QVERIFY(m_shell->login());
    QVERIFY(m_shell->openWindows());
}

void TestAccountDialogs::cleanup()
{
    m_shell->closeWindows();
}

int TestAccountDialogs::passwordRequests() const
{
    return m_shell->platform().journalOf("OstrelModifyUserPasswordRequestMessage").size();
}

QString TestAccountDialogs::label(QWidget *dialog, const char *name)
{
    auto *found = dialog->findChild<QLabel *>(name);
    // A missing label yields text such as "<no Tiplab>", so the comparison fails with the name in
    // its output instead of reading through a null pointer.
    return found ? found->text() : QStringLiteral("<no %1>").arg(name);
}

// Does not open the dialog: callers go through slot_ModifyPwd() first. click() runs the connected
// slots before it returns, so the dialog's own refusals can be checked right after this call,
// while the platform's answer has to be waited for.
void TestAccountDialogs::change(const QString &current, const QString &newPassword, const QString &repeated)
{
    ModifyPwd *dialog = first()->modifyPwdDialog();
    dialog->findChild<QLineEdit *>("CurrentPwdlineEdit")->setText(current);
    dialog->findChild<QLineEdit *>("NewPwdlineEdit")->setText(newPassword);
    dialog->findChild<QLineEdit *>("RepeatNewPwdlineEdit")->setText(repeated);
    dialog->findChild<QPushButton *>("pushBtnOK")->click();
}

void TestAccountDialogs::userMenuOpensTheDialogs()
{
    // The caller owns the menu it gets, hence the unique_ptr. Its actions can be triggered without
    // the menu ever being shown.
    std::unique_ptr<QMenu> menu(first()->buildUserMenu());
    const QList<QAction *> entries = menu->actions();
    QMenu *account = entries.at(0)->menu();
    // QAction::menu() is null for an entry without a submenu, so this must hold before the title
    // and icon are read.
    QVERIFY(account);
    QCOMPARE(account->title(), QString("TK_Account"));
    QVERIFY(!account->icon().isNull());
    QCOMPARE(account->actions().size(), 2);
    QCOMPARE(account->actions().at(1)->text(), QString("Modifypassword"));
    QCOMPARE(entries.at(1)->text(), QString("Lockscreen"));
    QCOMPARE(entries.at(1)->shortcut(), QKeySequence(Qt::Key_F10));
    // About closes the entries; Quit stands apart after them.
    QAction *about = entries.at(entries.size() - 3);
    QCOMPARE(about->text(), QString("About"));
    // These entries are counted from the end, so entries added in the middle of the menu do not
    // disturb the check.
    QVERIFY(entries.at(entries.size() - 2)->isSeparator());
    QCOMPARE(entries.last()->text(), QString("TK_Quit"));

    account->actions().at(1)->trigger();
    QVERIFY(first()->modifyPwdDialog()->isVisible());
    // Each dialog is closed before the next entry is triggered, so every visibility check stands
    // for the entry just used.
    first()->modifyPwdDialog()->on_pushBtnCancel_clicked();
    about->trigger();
    QVERIFY(first()->aboutBox()->isVisible());
    first()->aboutBox()->close();
    entries.at(1)->trigger();
    QVERIFY(first()->lockScreen()->isVisible());
    // Centred over the window, not over the menu that triggered it, and
    // kept on the screen.
    QWidget *lock = first()->lockScreen();
    // Works out the expected place: a rectangle of the lock screen's frame size, centred on the
    // window's frame, then passed through the same fitting to the available screen area that
    // DialogPlacement offers.
    QRect centred(QPoint(), lock->frameGeometry().size());
    centred.moveCenter(first()->frameGeometry().center());
    const QRect expected
        = DialogPlacement::fitted(centred, lock->minimumSize(), lock->screen()->availableGeometry());
    const QPoint offset = lock->frameGeometry().center() - expected.center();
    // Integer centres are rounded, so a small deviation is allowed. The two distances are added:
    // an offset of 1,1 gives 2 and passes, 2,1 gives 3 and fails.
    QVERIFY2(offset.manhattanLength() <= 2, qPrintable(QString("%1,%2").arg(offset.x()).arg(offset.y())));
}

// The rows fix how typed text is compared: blanks at the end do not count, upper and lower case
// do. A successful unlock expects an empty tip.
void TestAccountDialogs::unlockAttempts_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("isUnlocked");
    QTest::addColumn<QString>("tip");
    QTest::newRow("empty") << "" << false << "TK_DevPasswordEmpty";
    // Three blanks get the same tip as no text at all, not the one for a wrong password.
    QTest::newRow("blanks only") << "   " << false << "TK_DevPasswordEmpty";
    QTest::newRow("wrong") << "admin12" << false << "TK_WrongPwd";
    QTest::newRow("other case") << "ADMIN123" << false << "TK_WrongPwd";
    QTest::newRow("trailing blank") << "admin123 " << true << "";
}

void TestAccountDialogs::unlockAttempts()
{
    QFETCH(QString, typed);
    QFETCH(bool, isUnlocked);
    QFETCH(QString, tip);
    // Uses the key itself, so the shortcut is tested in the window and not only as a property of
    // the menu entry.
    ShellHarness::press(first(), Qt::Key_F10);
    LockScreen *lock = first()->lockScreen();
    QVERIFY(lock->isVisible());
    // Application modality keeps input away from all other windows of the program while the lock
    // is up.
    QCOMPARE(lock->windowModality(), Qt::ApplicationModal);
    QCOMPARE(label(lock, "loginUserLab"), QString("TK_LoginUser: admin"));
    auto *field = lock->findChild<QLineEdit *>("lineEdit");
    field->setText(typed);
    ShellHarness::press(field, Qt::Key_Return); // the field passes Return on to the box
    QCOMPARE(lock->isVisible(), !isUnlocked);
    QCOMPARE(label(lock, "Tiplab"), tip);
    // Unlocking empties the field so that the password is not left in it for the next lock. A
    // refused entry stays exactly as typed, blanks included.
    QCOMPARE(field->text(), isUnlocked ? QString() : typed);
}

void TestAccountDialogs::typingClearsTheLockError()
{
    // The tab frame's pages lock the screen through their lockscreen().
    first()->slot_clickedItem(1);
    auto *page = qobject_cast<TestPage *>(first()->getTabWidget()->currentWidget());
    // The cast gives null if the opened tab holds some other kind of page, and the signal below
    // needs a valid object.
    QVERIFY(page);
    emit page->lockscreen();
    LockScreen *lock = first()->lockScreen();
    QVERIFY(lock->isVisible());
    auto *field = lock->findChild<QLineEdit *>("lineEdit");
    field->setText("nope");
    // Unlocks with the button here, where unlockAttempts() uses Return, so both ways are covered.
    lock->findChild<QPushButton *>("pushBtnUnlock")->click();
    QCOMPARE(label(lock, "Tiplab"), QString("TK_WrongPwd"));
    // A real key press in the field; a single further character is enough to remove the message.
    QTest::keyClick(field, Qt::Key_X);
    QCOMPARE(label(lock, "Tiplab"), QString());
}

void TestAccountDialogs::lockHoldsAgainstEscapeAndCloseRequests()
{
    first()->slot_Lockscreen();
    LockScreen *lock = first()->lockScreen();
    // Escape rejects an ordinary QDialog, so the lock screen has to hold against it explicitly.
    ShellHarness::press(lock->findChild<QLineEdit *>("lineEdit"), Qt::Key_Escape);
    QVERIFY(lock->isVisible());
    // A close request from the window manager (Alt+F4) must not unlock.
    QVERIFY(!lock->close());
    // A QCloseEvent starts out accepted. Finding it not accepted after delivery shows that the
    // lock screen itself turned it down. sendEvent() returns only after the event was handled.
    QCloseEvent closeEvent;
    QCoreApplication::sendEvent(lock, &closeEvent);
    QVERIFY(!closeEvent.isAccepted());
    QVERIFY(lock->isVisible());
    // The right password still opens the lock after the refused attempts, and the modal box is
    // gone before cleanup() closes the windows.
    lock->findChild<QLineEdit *>("lineEdit")->setText("admin123");
    lock->findChild<QPushButton *>("pushBtnUnlock")->click();
    QVERIFY(!lock->isVisible());
}

// While locked, closing the window must not lead to the quit question, as that would offer a way
// past the lock. The window is minimised first so that being brought back can be seen.
void TestAccountDialogs::closingTheLockedMainWindowOnlyShowsIt()
{
    first()->slot_Lockscreen();
    first()->slot_minimum();
    first()->close();
    QVERIFY(!first()->quitDialog()->isVisible());
    QVERIFY(first()->isVisible());
    QVERIFY(!first()->isMinimized());
    QVERIFY(first()->lockScreen()->isVisible());
    // No end of the process was recorded either, so the close request was dropped and not merely
    // left unanswered.
    QVERIFY(m_shell->m_processEnds.isEmpty());
}

// Each row names the label that must carry the message. Where a row breaks more than one rule, the
// expected tip also fixes which check comes first.
void TestAccountDialogs::refusedInputSendsNothing_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<QString>("tipName");
    QTest::addColumn<QString>("tip");
    QTest::newRow("no current") << ""
                                << "abc"
                                << "abc"
                                << "CurTiplab"
                                << "TK_PasswordEmpty";
    QTest::newRow("wrong current") << "admin12"
                                   << "abc"
                                   << "abc"
                                   << "CurTiplab"
                                   << "TK_WrongPwd";
    // The new password and its repetition differ here too, yet the tip speaks of the empty field:
    // emptiness is checked before equality.
    QTest::newRow("no new") << "admin123"
                            << ""
                            << "abc"
                            << "NewPwdTiplab"
                            << "TK_PasswordEmpty";
    // A single blank as repetition counts as empty, again ahead of the comparison with the new
    // password.
    QTest::newRow("no repetition") << "admin123"
                                   << "abc"
                                   << " "
                                   << "RepeatTiplab"
                                   << "TK_PasswordEmpty";
    // Two letters, one below the minimum of three. Both entries agree, so only the length can be
    // refused, and the tip appears at the repetition.
    QTest::newRow("too short") << "admin123"
                               << "ab"
                               << "ab"
                               << "RepeatTiplab"
                               << "TK_StrCanNotLessThen3";
    // Three characters meet the minimum length, which leaves the blank in the middle as the only
    // reason to refuse.
    QTest::newRow("blank inside") << "admin123"
                                  << "a b"
                                  << "a b"
                                  << "RepeatTiplab"
                                  << "TK_InvalidNormalStringFormat";
    // One letter over the limit of 20.
    QTest::newRow("21 letters") << "admin123" << QString(21, 'a') << QString(21, 'a') << "RepeatTiplab"
                                << "TK_StrCanNotMoreThen20";
    QTest::newRow("case differs") << "admin123"
                                  << "Abc"
                                  << "abc"
                                  << "RepeatTiplab"
                                  << "TK_InconsistentPwd";
}

void TestAccountDialogs::refusedInputSendsNothing()
{
    QFETCH(QString, current);
    QFETCH(QString, newPassword);
    QFETCH(QString, repeated);
    QFETCH(QString, tipName);
    QFETCH(QString, tip);
    const int before = passwordRequests();
    first()->slot_ModifyPwd();
    ModifyPwd *dialog = first()->modifyPwdDialog();
    change(current, newPassword, repeated);
    QCOMPARE(label(dialog, qPrintable(tipName)), tip);
    QVERIFY(dialog->isVisible());
    // The refusal is decided in the dialog: the platform's journal has not grown.
    QCOMPARE(passwordRequests(), before);
    // Editing the field concerned clears its message.
    const QString field = tipName == "CurTiplab" ? "CurrentPwdlineEdit"
        : tipName == "NewPwdTiplab"              ? "NewPwdlineEdit"
                                                 : "RepeatNewPwdlineEdit";
    // setText() replaces the content at once, and one such change must clear the tip that the
    // refused attempt left.
    dialog->findChild<QLineEdit *>(field)->setText("x");
    QCOMPARE(label(dialog, qPrintable(tipName)), QString());
}

// The three ways to leave the dialog must have the same effect, so they share one test.
void TestAccountDialogs::cancelShowsFieldNames_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "cancel";
    QTest::newRow("close button") << "close";
    QTest::newRow("Escape") << "escape";
}

void TestAccountDialogs::cancelShowsFieldNames()
{
    QFETCH(QString, how);
    first()->slot_ModifyPwd();
    ModifyPwd *dialog = first()->modifyPwdDialog();
    auto *current = dialog->findChild<QLineEdit *>("CurrentPwdlineEdit");
    // A freshly opened dialog shows the longer hint as placeholder; after cancelling, the plain
    // field name takes its place.
    QCOMPARE(current->placeholderText(), QString("TK_CurrentPwdTip"));
    // A wrong current password leaves both text in the fields and an error tip, so the clearing
    // checked below has something to clear.
    change("admin12", "abc", "abc");
    if (how == "cancel")
        dialog->findChild<QPushButton *>("pushBtnCancel")->click();
    else if (how == "close")
        dialog->findChild<QPushButton *>("pushButtonClose")->click();
    else
        ShellHarness::press(current, Qt::Key_Escape);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(current->text(), QString());
    QCOMPARE(label(dialog, "CurTiplab"), QString());
    QCOMPARE(current->placeholderText(), QString("TK_CurrentPwd"));
    QCOMPARE(dialog->findChild<QLineEdit *>("NewPwdlineEdit")->placeholderText(), QString("TK_NewPwd"));
    QCOMPARE(dialog->findChild<QLineEdit *>("RepeatNewPwdlineEdit")->placeholderText(),
        QString("TK_RepeatNewPwd"));
}

void TestAccountDialogs::platformRefusalKeepsTheFields()
{
    // Sets up an error answer for one password request only, so that later password changes on the
    // same harness can succeed.
    QVERIFY(m_shell->platform().control({ "answer", "--class", "OstrelModifyUserPasswordRequestMessage",
        "--code", "-7002", "--times", "1" }));
    first()->slot_ModifyPwd();
    ModifyPwd *dialog = first()->modifyPwdDialog();
    // Has to be announced before the request is sent. Qt Test also fails the test if the announced
    // message never appears.
    QTest::ignoreMessage(
        QtDebugMsg, QRegularExpression("^CuKPTClientUserManager::ModifyUserPassword failed! "));
    // The new password passes the dialog's own checks, with five characters, no blank and an equal
    // repetition, so the request really goes out.
    change("admin123", "abc_1", "abc_1");
    QVERIFY(PlatformHarness::waitFor([] { return toastText().startsWith("TK_ModifyPwdFailed"); }));
    QVERIFY(toastText().size() > QString("TK_ModifyPwdFailed").size()); // the error text follows
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->findChild<QLineEdit *>("NewPwdlineEdit")->text(), QString("abc_1"));
    // The client still holds the old password, so the lock screen and a further attempt go by the
    // one the platform still accepts.
    QCOMPARE(KptClient::getInstance()->getLoginPassword(), QString("admin123"));
    dialog->on_pushBtnCancel_clicked();
}

// The rows use guest and operator because the changed passwords are not set back: the other tests
// log in as admin and are not affected. Two users are needed, as each row begins with its user's
// original password.
void TestAccountDialogs::passwordChangeTakesEffect_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("isRemembered");
    QTest::newRow("remembered") << "guest" << true;
    QTest::newRow("not remembered") << "operator" << false;
}

void TestAccountDialogs::passwordChangeTakesEffect()
{
    QFETCH(QString, user);
    QFETCH(bool, isRemembered);
    const QString oldPassword = user + "123";
    // Ten characters for guest and thirteen for operator, both within the limits of 3 and 20.
    const QString newPassword = user + "_new9";
    // Replaces the admin session that init() started.
    QVERIFY(m_shell->login(user, oldPassword));
    QVERIFY(m_shell->openWindows());
    // The login settings and history as the login window leaves them.
    AppConfigHelper *config = AppConfigHelper::getInstance();
    // Brings a password into the form in which the settings keep it; clear below is the way back,
    // used to compare stored values.
    const auto transformed
        = [](const QString &text) { return QString::fromStdString(KPT_TransEncrypt(text.toStdString())); };
    const auto clear
        = [](const QString &text) { return QString::fromStdString(KPT_TransDecrypt(text.toStdString())); };
    AppConfigLogin login = config->getLoginConfig();
    login.loginRememberPass = isRemembered;
    // Another user's entry goes into the history first and this user's after it, so this user is
    // the newest. The other entry shows later whether the change touched more than it should.
    login.username = "someone";
    login.password = isRemembered ? transformed("their_pw") : QString();
    config->setLoginConfig(login);
    config->addHistoryLoginInfo(login);
    login.username = user;
    login.password = isRemembered ? transformed(oldPassword) : QString();
    config->setLoginConfig(login);
    config->addHistoryLoginInfo(login);

    const int before = passwordRequests();
    first()->slot_ModifyPwd();
    // The blank at the end of the current password is ignored, as on the lock screen.
    change(oldPassword + " ", newPassword, newPassword);
    QVERIFY(PlatformHarness::waitFor([] { return toastText() == "TK_ModifyPwdSuccess"; }));
    QVERIFY(!first()->modifyPwdDialog()->isVisible());
    // Exactly one request for one change.
    QCOMPARE(passwordRequests(), before + 1);
    QCOMPARE(first()->modifyPwdDialog()->findChild<QLineEdit *>("NewPwdlineEdit")->placeholderText(),
        QString("TK_NewPwd"));

    // This session now knows the new password: the lock screen and a second
    // change take it and refuse the old one.
    QCOMPARE(KptClient::getInstance()->getLoginPassword(), newPassword);
    first()->slot_Lockscreen();
    LockScreen *lock = first()->lockScreen();
    auto *field = lock->findChild<QLineEdit *>("lineEdit");
    // The lock is tried with the old password first: it must stay up, and the same field then
    // takes the new one.
    field->setText(oldPassword);
    lock->findChild<QPushButton *>("pushBtnUnlock")->click();
    QVERIFY(lock->isVisible());
    field->setText(newPassword);
    lock->findChild<QPushButton *>("pushBtnUnlock")->click();
    QVERIFY(!lock->isVisible());
    first()->slot_ModifyPwd();
    // The new password and its repetition are valid and equal, so only the outdated current
    // password can be refused.
    change(oldPassword, "whatever", "whatever");
    QCOMPARE(label(first()->modifyPwdDialog(), "CurTiplab"), QString("TK_WrongPwd"));
    first()->modifyPwdDialog()->on_pushBtnCancel_clicked();

    // A remembered password is the new one, in the stored transform, in the
    // login settings and in this user's history entry only.
    const AppConfigLogin stored = config->getLoginConfig();
    const AppConfigHistoryLogin history = config->getHistoryLoginInfo();
    // Only the two newest entries are compared, since the history may still hold users from
    // earlier rows.
    QCOMPARE(history.userNames.mid(0, 2), QStringList({ user, "someone" }));
    if (isRemembered) {
        // The setting must not hold the password in plain text; turned back, it must give the new
        // one.
        QVERIFY(stored.password != newPassword);
        QCOMPARE(clear(stored.password), newPassword);
        QCOMPARE(clear(history.passwords.at(0)), newPassword);
        QCOMPARE(clear(history.passwords.at(1)), QString("their_pw"));
    } else {
        // Without the remember option the change must not write a password to either place.
        QCOMPARE(stored.password, QString());
        QCOMPARE(history.passwords.at(0), QString());
    }

    // A new login takes the new password and refuses the old one.
    m_shell->closeWindows();
    // The windows are closed before the session changes. The refused login comes first, so the
    // successful one is what the test ends on.
    QVERIFY(!m_shell->login(user, oldPassword));
    QVERIFY(m_shell->login(user, newPassword));
}

void TestAccountDialogs::aboutShowsCuIni_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("vendor");
    QTest::addColumn<QString>("maker");
    QTest::newRow("filled") << "V5.1_20260101"
                            << "Acme Vision"
                            << "Acme Ltd";
    // Empty values leave only the fixed parts: the version label is just its prefix, and in 2026
    // the legal line would read "TK_Copyright 2026 .".
    QTest::newRow("empty") << ""
                           << ""
                           << "";
}

void TestAccountDialogs::aboutShowsCuIni()
{
    QFETCH(QString, version);
    QFETCH(QString, vendor);
    QFETCH(QString, maker);
    {
        // The inner block matters: QSettings writes its pending values when it is destroyed, so
        // the file is complete before the about box is built.
        QSettings cu(AppConfigHelper::getInstance()->getConfigDir() + "/CU.ini", QSettings::IniFormat);
        cu.setValue("Global/Version", version);
        cu.setValue("Global/Vender", vendor);
        cu.setValue("Global/Manufactor", maker);
    }
    About about;
    // The legal line carries the current year, so the expectation is computed and does not go
    // stale.
    const QString year = QString::number(QDate::currentDate().year());
    QCOMPARE(label(&about, "Titlelab"), QString("TK_AboutSoftware"));
    QCOMPARE(label(&about, "versionlab"), "TK_version" + version);
    QCOMPARE(label(&about, "summarylab"), vendor);
    QCOMPARE(label(&about, "legalLabel"), "TK_Copyright " + year + " " + maker + ".");
    // A null pixmap would mean that the picture was not loaded.
    QVERIFY(!about.findChild<QLabel *>("label")->pixmap(Qt::ReturnByValue).isNull());
}

void TestAccountDialogs::aboutCloses_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Escape") << int(Qt::Key_Escape);
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Space") << int(Qt::Key_Space);
    // Zero stands for no key and makes the test click the close button instead.
    QTest::newRow("close button") << 0;
}

void TestAccountDialogs::aboutCloses()
{
    QFETCH(int, key);
    first()->slot_About();
    About *about = first()->aboutBox();
    QVERIFY(about->isVisible());
    if (key == 0)
        about->findChild<QPushButton *>("pushButtonClose")->click();
    else
        ShellHarness::press(about, key);
    QVERIFY(!about->isVisible());
}

// A toast slides away; the user menu's message list keeps it, newest
// first, and follows new ones while it is open.
void TestAccountDialogs::messageListKeepsEveryToast()
{
    // The history is one shared object and also holds toasts from earlier tests, such as those of
    // the password change; the row counts below rely on an empty start.
    ToastHistory::instance()->clear();
    ZqMessageBoxFlowDownWidget::showMessage(QStringLiteral("first warning"), first(),
        ZqMessageBoxFlowDownWidget::Warning);
    ZqMessageBoxFlowDownWidget::showMessage(QStringLiteral("then an error"), first(), ZqMessageBoxFlowDownWidget::Error);

    std::unique_ptr<QMenu> menu(first()->buildUserMenu());
    QAction *entry = nullptr;
    // Looks the entry up by its text, as its place in the menu is not fixed here.
    for (QAction *action : menu->actions()) {
        if (action->text() == QLatin1String("TK_Messages"))
            entry = action;
    }
    QVERIFY(entry);
    // Still the last entry before Quit.
    QCOMPARE(menu->actions().at(menu->actions().size() - 3)->text(), QString("About"));
    entry->trigger();
    MessageList *list = first()->messageList();
    QVERIFY(list->isVisible());
    // Reads one row and drops the first column, which leaves the kind of message and its text.
    auto rowTexts = [list](int row) {
        QStringList texts;
        for (int column = 0; column < list->table()->columnCount(); ++column)
            texts << list->table()->item(row, column)->text();
        return texts.mid(1); // the time varies
    };
    QCOMPARE(list->table()->rowCount(), 2);
    // The error came second and therefore stands in row 0, above the warning.
    QCOMPARE(rowTexts(0), QStringList({ "TK_MessageError", "then an error" }));
    QCOMPARE(rowTexts(1), QStringList({ "TK_MessageWarning", "first warning" }));
    QVERIFY(!list->findChild<QLabel *>("emptyLabel")->isVisible());

    // Shown while the list is open: the new row must appear at the top without reopening. A
    // success is listed as information.
    ZqMessageBoxFlowDownWidget::showMessage(QStringLiteral("saved"), first(), ZqMessageBoxFlowDownWidget::Success);
    QCOMPARE(list->table()->rowCount(), 3);
    QCOMPARE(rowTexts(0), QStringList({ "TK_MessageInformation", "saved" }));
    ToastHistory::instance()->clear();
    QCOMPARE(list->table()->rowCount(), 0);
    // isVisible() is true only if the parents are visible as well, so this check needs the list to
    // be still open.
    QVERIFY(list->findChild<QLabel *>("emptyLabel")->isVisible());
    QTest::keyClick(list, Qt::Key_Escape);
    QTRY_VERIFY(!list->isVisible());
}

// The class with Q_OBJECT is defined in a source file and not in a header, so the generated moc
// file has to be included after it.
CORVANE_TEST_MAIN(TestAccountDialogs)
#include "tst_accountdialogs.moc"
