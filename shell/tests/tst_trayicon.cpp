/*
 * Checks the tray icon first by itself, then as part of the first navigation window. Clicks and
 * menu actions end in two signals, one to show the window and one to quit; the early tests count
 * these signals, the later ones follow them into the window's visibility and its quit dialog. The
 * working directory must be the program's before an icon is loaded, and the tests that open a
 * window log in first. The harness records the end of the process, so quitting can be tested to
 * its last step.
 */
#include "AppConfigHelper.h"
#include "CorvaneTestMain.h"
#include "NavigationWidget.h"
#include "ShellHarness.h"
#include "TrayIcon.h"
#include "TrayMenu.h"
#include "WidgetManager.h"
#include "ZqMessageDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>

namespace {

// Turns every text of the tray menu's context into "zh:<key>".
class PrefixTranslator : public QTranslator
{
public:
    // A null string means "no translation" to Qt, which then falls back to the source text, so
    // other contexts stay as they were.
    QString translate(
        const char *context, const char *sourceText, const char * = nullptr, int = -1) const override
    {
        return qstrcmp(context, "TrayMenu") == 0 ? QStringLiteral("zh:") + QLatin1String(sourceText)
                                                 : QString();
    }
    // QTranslator counts as empty without a loaded file, and installTranslator() would then return
    // false and send no language change.
    bool isEmpty() const override { return false; }
};

// The menu as the operator reads it: texts, "-" for a separator.
QStringList entries(const QMenu *menu)
{
    // Order and number of entries are part of the result, so comparing the list also catches an
    // extra or misplaced entry.
    QStringList list;
    for (const QAction *action : menu->actions())
        list << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return list;
}

} // namespace

// The tray icon of the first navigation window: clicks, its menu, the
// language switch and quitting through the window's confirmation.
class TestTrayIcon : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void activationShowsTheWindow_data();
    void activationShowsTheWindow();
    void menuReadsShowSeparatorQuit();
    void iconKinds();
    void languageChangeRetranslatesTheMenu();
    void otherChangeEventsReachTheMenu();
    void mainWindowOwnsTheTrayIcon();
    void showWindowBringsTheWindowBack();
    void quitAsksAndQuits();

private:
    std::unique_ptr<ShellHarness> m_shell;
};

void TestTrayIcon::initTestCase()
{
    // The icon file lies beside the program, read by relative path.
    QVERIFY(QDir::setCurrent(QStringLiteral(CORVANE_PROGRAM_DIR)));
    // No login here: the tests of the bare icon need none, and those that open a window log in
    // themselves.
    m_shell = std::make_unique<ShellHarness>();
}

void TestTrayIcon::cleanupTestCase()
{
    m_shell.reset();
}

void TestTrayIcon::activationShowsTheWindow_data()
{
    QTest::addColumn<int>("reason");
    QTest::addColumn<int>("shows");
    QTest::newRow("double click") << int(QSystemTrayIcon::DoubleClick) << 1;
    QTest::newRow("trigger") << int(QSystemTrayIcon::Trigger) << 1;
    QTest::newRow("middle click") << int(QSystemTrayIcon::MiddleClick) << 1;
    // A context click opens the menu and must not raise the window as well.
    QTest::newRow("context") << int(QSystemTrayIcon::Context) << 0;
    QTest::newRow("unknown") << int(QSystemTrayIcon::Unknown) << 0;
}

void TestTrayIcon::activationShowsTheWindow()
{
    QFETCH(int, reason);
    TrayIcon tray;
    QSignalSpy shows(&tray, &TrayIcon::showWindow);
    QSignalSpy quits(&tray, &TrayIcon::quitApp);
    // The slot is called directly, so the test needs no notification area. The reason travels as
    // an int because the data column holds ints.
    tray.onActivated(QSystemTrayIcon::ActivationReason(reason));
    // QTEST compares with the current row's "shows" column without fetching it first.
    QTEST(shows.count(), "shows");
    QCOMPARE(quits.count(), 0);
}

void TestTrayIcon::menuReadsShowSeparatorQuit()
{
    TrayIcon tray;
    QCOMPARE(tray.contextMenu(), tray.menu());
    QCOMPARE(entries(tray.menu()), QStringList({ "TK_ShowWindow", "-", "TK_Quit" }));
    // A new tray icon stays hidden until its owner shows it.
    QVERIFY(!tray.isVisible());
    QSignalSpy shows(&tray, &TrayIcon::showWindow);
    QSignalSpy quits(&tray, &TrayIcon::quitApp);
    // Both counters are checked after each action, so an action wired to both signals or to the
    // wrong one is noticed.
    tray.menu()->showAction()->trigger();
    QCOMPARE(shows.count(), 1);
    QCOMPARE(quits.count(), 0);
    tray.menu()->quitAction()->trigger();
    QCOMPARE(quits.count(), 1);
    QCOMPARE(shows.count(), 1);
}

void TestTrayIcon::iconKinds()
{
    TrayIcon tray;
    QCOMPARE(tray.iconKind(), 0);
    QVERIFY(tray.icon().isNull());
    tray.setIconKind(TrayIcon::AppIcon);
    QCOMPARE(tray.iconKind(), 1);
    // A QIcon made from a file name is not null even if the file is missing, so the sizes are
    // asked for: they show that the picture was really read.
    QVERIFY(!tray.icon().availableSizes().isEmpty());
    tray.setIconKind(TrayIcon::NoIcon);
    QCOMPARE(tray.iconKind(), 0);
    QVERIFY(tray.icon().isNull());
}

void TestTrayIcon::languageChangeRetranslatesTheMenu()
{
    TrayIcon tray;
    QSignalSpy shows(&tray, &TrayIcon::showWindow);
    QSignalSpy quits(&tray, &TrayIcon::quitApp);
    PrefixTranslator translator;
    QVERIFY(QCoreApplication::installTranslator(&translator));
    // Widgets receive the language change as a posted event, so the comparison is retried while
    // events run.
    QTRY_COMPARE(entries(tray.menu()), QStringList({ "zh:TK_ShowWindow", "-", "zh:TK_Quit" }));
    // The actions must still work after new texts are set, and fire once: a count of 2 would mean
    // that they had been connected again.
    tray.menu()->showAction()->trigger();
    tray.menu()->quitAction()->trigger();
    QCOMPARE(shows.count(), 1);
    QCOMPARE(quits.count(), 1);

    QCoreApplication::removeTranslator(&translator);
    QTRY_COMPARE(entries(tray.menu()), QStringList({ "TK_ShowWindow", "-", "TK_Quit" }));
    tray.menu()->quitAction()->trigger();
    // One trigger before and one after the removal make 2.
    QCOMPARE(quits.count(), 2);
}

void TestTrayIcon::otherChangeEventsReachTheMenu()
{
    // QMenu lays its entries out again only when its own change handling
    // sees the font change.
    TrayMenu menu;
    // The menu is used here without a TrayIcon, so its entries have to be created explicitly.
    menu.initActions();
    QFont small = menu.font();
    small.setPixelSize(10);
    menu.setFont(small);
    // Asking for the size lays the entries out at 10 pixels. A menu that missed the later change
    // to 40 would answer with this same size again.
    const QSize before = menu.sizeHint();
    QFont large = small;
    large.setPixelSize(40);
    menu.setFont(large);
    QVERIFY2(menu.sizeHint().height() > before.height() && menu.sizeHint().width() > before.width(),
        qPrintable(QStringLiteral("%1x%2").arg(menu.sizeHint().width()).arg(menu.sizeHint().height())));
}

void TestTrayIcon::mainWindowOwnsTheTrayIcon()
{
    QVERIFY(m_shell->login());
    WidgetManager manager;
    manager.showFirstWindow();
    // The window, and with it the tray icon, is available once showFirstWindow() has run.
    TrayIcon *tray = manager.firstWindow()->trayIcon();
    QVERIFY(tray);
    QCOMPARE(tray->parent(), manager.firstWindow());
    QCOMPARE(tray->toolTip(), AppConfigHelper::getInstance()->getGlobalConfig().Vender);
    QCOMPARE(tray->iconKind(), 1);
    // Shown where the display has a notification area (a desktop), hidden
    // where it has none (the test display).
    QCOMPARE(tray->isVisible(), QSystemTrayIcon::isSystemTrayAvailable());

    NavigationWidget secondary;
    // The flag is given before initForm(), and a window set up in this order must come out without
    // a tray icon, so the program shows one icon however many windows it opens.
    secondary.setMainWindowFlag(false);
    secondary.initForm();
    QVERIFY(!secondary.trayIcon());
}

void TestTrayIcon::showWindowBringsTheWindowBack()
{
    QVERIFY(m_shell->login());
    WidgetManager manager;
    manager.showFirstWindow();
    NavigationWidget *window = manager.firstWindow();
    // The window is hidden before each of the two ways back, the double click and the menu entry,
    // so neither can pass on the other's effect.
    window->hide();
    window->trayIcon()->onActivated(QSystemTrayIcon::DoubleClick);
    QVERIFY(window->isVisible());
    window->hide();
    window->trayIcon()->menu()->showAction()->trigger();
    QVERIFY(window->isVisible());
    // Visibility alone is not enough: the window has to return at full size.
    QCOMPARE(window->windowState(), 1);
    QVERIFY(window->isMaximized());
}

void TestTrayIcon::quitAsksAndQuits()
{
    QVERIFY(m_shell->login());
    // Ends recorded by earlier tests would spoil the exact comparison with the single "quit"
    // below.
    m_shell->m_processEnds.clear();
    WidgetManager manager;
    manager.showFirstWindow();
    NavigationWidget *window = manager.firstWindow();
    // The trigger has to return while the dialog is open; a dialog that blocked here would keep
    // the test from reaching the button.
    window->trayIcon()->menu()->quitAction()->trigger();
    ZqMessageDialog *dialog = window->quitDialog();
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->findChild<QLabel *>("labelMessage")->text(), QString("TK_ConfirmToLogout"));
    // Asking must not end anything yet; that waits for the confirm button.
    QVERIFY(m_shell->m_processEnds.isEmpty());
    dialog->findChild<QPushButton *>("pushButtonConfirm")->click();
    // Icon and window are gone as soon as the click returns, while the end of the process may
    // follow later and is therefore waited for.
    QCOMPARE(window->trayIcon()->iconKind(), 0);
    QVERIFY(!window->trayIcon()->isVisible());
    QVERIFY(!window->isVisible());
    QVERIFY(PlatformHarness::waitFor([this] { return m_shell->m_processEnds == QStringList({ "quit" }); }));
}

// As the class with Q_OBJECT is defined in this .cpp, its moc code is included after it.
CORVANE_TEST_MAIN(TestTrayIcon)
#include "tst_trayicon.moc"
