/*
 * Drives a WidgetManager through its slots and reads the outcome back as tab titles, window lists
 * and used preview slots. One harness logs in for the whole run, while each test gets a new
 * manager with its first window shown. A page is requested with slot_clickedItem on a window, a
 * tab is added with slot_newTab, and a drag is slot_starDrag followed by slot_dropOutside or by
 * slot_endDrag on the receiving tab widget. The login, the saved configuration and the
 * AppGlobalCache flag are shared between tests, so the tests that change the user finish by
 * logging in again with the harness defaults.
 */
#include "AppConfigHelper.h"
#include "AppGlobalCache.h"
#include "CorvaneTestMain.h"
#include "LastSaveConfigXml.h"
#include "NavigationWidget.h"
#include "ShellHarness.h"
#include "TabWidget.h"
#include "WidgetManager.h"

#include <QScreen>
#include <QtTest>

// The window manager: where a requested page opens, the preview slots, the
// page limit, tabs dragged between windows and closed windows.
class TestWindowManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void firstWindowFillsTheScreen();
    void fivePreviewRequests();
    void openPageIsMadeCurrent();
    void pageLimit();
    void refusedRequestFreesItsPreviewSlot();
    void functionWithoutPrivilegeOrPageIsRefused_data();
    void functionWithoutPrivilegeOrPageIsRefused();
    void draggedOutTabMakesANewWindow();
    void reinsertIntoOwnFrameKeepsEveryTab();
    void closedWindowFreesItsPreviews();
    void savedPreviewComesBackOnce();
    void savedPreviewNeedsThePrivilege();

private:
    QStringList titlesOf(NavigationWidget *window) const;
    // Declared before the manager because members are destroyed in reverse order: a manager still
    // alive at the end goes before the session it runs in.
    std::unique_ptr<ShellHarness> m_shell;
    std::unique_ptr<WidgetManager> m_manager;
};

// Titles come in tab order, so one comparison with a list checks the number of tabs, their order
// and their names together.
QStringList TestWindowManager::titlesOf(NavigationWidget *window) const
{
    QStringList titles;
    for (int i = 0; i < window->getTabWidget()->count(); ++i)
        titles << window->getTabWidget()->tabText(i);
    return titles;
}

void TestWindowManager::initTestCase()
{
    m_shell = std::make_unique<ShellHarness>(QVector<int> {
        1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24 });
    // A failure here makes Qt Test skip the test functions, so none of them runs without a
    // session.
    QVERIFY(m_shell->login());
}

void TestWindowManager::cleanupTestCase()
{
    m_shell.reset();
}

void TestWindowManager::init()
{
    m_manager = std::make_unique<WidgetManager>();
    m_manager->showFirstWindow();
    // Lets the tests use firstWindow() without a null check: when init fails, Qt Test does not run
    // the test function.
    QVERIFY(m_manager->firstWindow());
}

void TestWindowManager::cleanup()
{
    m_manager.reset();
    // Objects released with deleteLater wait for an event loop that does not run between tests.
    // Sending their delete events here destroys them before the next init builds a new manager.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestWindowManager::firstWindowFillsTheScreen()
{
    NavigationWidget *first = m_manager->firstWindow();
    // The screen's available area, or the window's minimum size on a smaller screen.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // expandedTo takes the larger value of each dimension on its own: 1024 x 768 available with a
    // minimum of 1280 x 720 gives 1280 x 768.
    QCOMPARE(
        first->geometry(), QRect(available.topLeft(), available.size().expandedTo(first->minimumSize())));
    QCOMPARE(titlesOf(first), QStringList({ "TK_NewPage" }));
    QCOMPARE(AppGlobalCache::getInstance()->getWindowList().size(), 1);
}

void TestWindowManager::fivePreviewRequests()
{
    NavigationWidget *first = m_manager->firstWindow();
    // Each round adds a card page, selects it and turns it into a preview, so the first card page
    // stays at index 0. After four rounds there are five tabs and preview 4 is current.
    for (int i = 0; i < 4; ++i) {
        m_manager->slot_newTab(first);
        first->getTabWidget()->setCurrentIndex(first->getTabWidget()->count() - 1);
        first->slot_clickedItem(1);
    }
    first->slot_clickedItem(1);
    QCOMPARE(titlesOf(first),
        QStringList({ "TK_NewPage", "TK_Preview-1", "TK_Preview-2", "TK_Preview-3", "TK_Preview-4" }));
    QCOMPARE(first->getTabWidget()->currentIndex(), 1); // the fifth raised preview 1
    QCOMPARE(m_manager->usedPreviewSlots(), QList<int>({ 1, 2, 3, 4 }));
}

void TestWindowManager::openPageIsMadeCurrent()
{
    NavigationWidget *first = m_manager->firstWindow();
    first->slot_clickedItem(3);
    m_manager->slot_newTab(first);
    first->getTabWidget()->setCurrentIndex(1);
    // Requested from the card page at index 1 while the page already stands at index 0. The card
    // page must survive unchanged and the selection must move back to 0.
    first->slot_clickedItem(3);
    QCOMPARE(titlesOf(first), QStringList({ "TK_DevManager", "TK_NewPage" }));
    QCOMPARE(first->getTabWidget()->currentIndex(), 0);
    QVERIFY(AppGlobalCache::getInstance()->isFunctionClickEnabled());
}

void TestWindowManager::pageLimit()
{
    NavigationWidget *first = m_manager->firstWindow();
    // With the page already open, thirty requests would make 31 tabs if nothing stopped them.
    for (int i = 0; i < 30; ++i)
        m_manager->slot_newTab(first);
    QCOMPARE(first->getPageCount(), WidgetManager::kMaxPages);
    first->slot_newTab(); // the button's request is queued
    // Delivers the queued request; without this the count below would be taken before the request
    // had reached the manager.
    QCoreApplication::processEvents();
    QCOMPARE(first->getTabWidget()->count(), WidgetManager::kMaxPages);
}

void TestWindowManager::refusedRequestFreesItsPreviewSlot()
{
    NavigationWidget *first = m_manager->firstWindow();
    first->slot_clickedItem(2); // the only card page becomes playback
    // The ids alternate between 6 and 9, since i % 2 * 3 is 0 or 3. Unlike a clicked item,
    // slot_newTab opens a function again when it already has a page, which is how two ids fill the
    // window.
    for (int i = 0; i < 30; ++i)
        m_manager->slot_newTab(first, FunctionWidget(6 + i % 2 * 3));
    QCOMPARE(first->getPageCount(), WidgetManager::kMaxPages);
    // At the limit with no card page: every preview request opens nothing.
    for (int i = 0; i < 5; ++i)
        first->slot_clickedItem(1);
    QVERIFY(m_manager->usedPreviewSlots().isEmpty());
}

void TestWindowManager::functionWithoutPrivilegeOrPageIsRefused_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<int>("id");
    // Function 3 opens a page in the other tests, so in this row the user is what makes the
    // difference.
    QTest::newRow("no privilege") << "operator" << 3;
    QTest::newRow("no page") << "admin" << 25;
    QTest::newRow("outside the functions") << "admin" << -3;
}

void TestWindowManager::functionWithoutPrivilegeOrPageIsRefused()
{
    QFETCH(QString, user);
    QFETCH(int, id);
    // The window from init was made under the previous login, so the refusal has to come from a
    // check at the time of the request.
    QVERIFY(m_shell->login(user, user + "123"));
    // Cleared first so that the check below proves the refusal itself switches clicking on again.
    AppGlobalCache::getInstance()->setFunctionClickEnabled(false);
    m_manager->openFunctionPage(FunctionWidget(id), ParamMap());
    QCOMPARE(titlesOf(m_manager->firstWindow()), QStringList({ "TK_NewPage" }));
    QVERIFY(AppGlobalCache::getInstance()->isFunctionClickEnabled());
    QVERIFY(m_shell->login());
}

void TestWindowManager::draggedOutTabMakesANewWindow()
{
    NavigationWidget *first = m_manager->firstWindow();
    first->slot_clickedItem(3);
    m_manager->slot_newTab(first, FunctionWidget(6));
    // First out of the main window, then the new window's only tab out again.
    m_manager->slot_starDrag(1, first);
    m_manager->slot_dropOutside(QPoint(100, 100), first);
    QCOMPARE(m_manager->windows().size(), 2);
    NavigationWidget *second = m_manager->windows().at(1);
    QCOMPARE(titlesOf(second), QStringList({ "TK_LogManager" }));
    QCOMPARE(titlesOf(first), QStringList({ "TK_DevManager" }));

    // The second window loses its last tab, so it leaves the list while the new one joins: the
    // count stays at 2 and index 1 is now another window.
    m_manager->slot_starDrag(0, second);
    m_manager->slot_dropOutside(QPoint(300, 200), second);
    QCOMPARE(m_manager->windows().size(), 2);
    NavigationWidget *third = m_manager->windows().at(1);
    QVERIFY(third != second);
    // The window opens five pixels right of and below the drop point: 300 + 5 and 200 + 5.
    QCOMPARE(third->geometry(), QRect(305, 205, 1440, 900));
    QCOMPARE(titlesOf(third), QStringList({ "TK_LogManager" }));
    QCOMPARE(third->getPageCount(), 1);
    // Taken while the emptied window still awaits its deferred delete; the pointer turns null once
    // the next line has destroyed it.
    QPointer<NavigationWidget> emptied(second);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!emptied);
}

void TestWindowManager::reinsertIntoOwnFrameKeepsEveryTab()
{
    NavigationWidget *first = m_manager->firstWindow();
    first->slot_clickedItem(3);
    m_manager->slot_newTab(first, FunctionWidget(6));
    m_manager->slot_newTab(first, FunctionWidget(9));
    m_manager->slot_starDrag(0, first);
    // Tab 0 is dropped at index 2 of its own frame: without it the other two stand at 0 and 1, so
    // it lands behind them.
    first->getTabWidget()->slot_endDrag(2, QPoint(1, 1));
    QCOMPARE(titlesOf(first), QStringList({ "TK_LogManager", "TK_Organization", "TK_DevManager" }));
    QCOMPARE(first->getPageCount(), 3);
    // The window's own corner is used on both sides, so this checks the size alone.
    QCOMPARE(first->geometry(), QRect(first->geometry().topLeft(), WidgetManager::kDraggedWindowSize));
}

void TestWindowManager::closedWindowFreesItsPreviews()
{
    NavigationWidget *first = m_manager->firstWindow();
    for (int i = 0; i < 3; ++i) {
        m_manager->slot_newTab(first);
        first->getTabWidget()->setCurrentIndex(first->getTabWidget()->count() - 1);
        first->slot_clickedItem(1);
    }
    // Previews 2 and 3 go to a second window, which is then closed.
    m_manager->slot_starDrag(2, first);
    m_manager->slot_dropOutside(QPoint(10, 10), first);
    NavigationWidget *second = m_manager->windows().at(1);
    // Index 2 again, but another tab: with preview 2 gone, preview 3 has moved down from index 3.
    m_manager->slot_starDrag(2, first);
    second->getTabWidget()->slot_endDrag(1, QPoint(1, 1));
    QCOMPARE(titlesOf(second), QStringList({ "TK_Preview-2", "TK_Preview-3" }));
    second->slot_close();
    QCOMPARE(m_manager->usedPreviewSlots(), QList<int>({ 1 }));
    m_manager->slot_newTab(first);
    first->getTabWidget()->setCurrentIndex(first->getTabWidget()->count() - 1);
    first->slot_clickedItem(1);
    // Slots 2 and 3 are both free here, and the new preview must take the lower one.
    QVERIFY(titlesOf(first).contains("TK_Preview-2"));
}

void TestWindowManager::savedPreviewComesBackOnce()
{
    AppConfigHelper *config = AppConfigHelper::getInstance();
    AppConfigLogin login = config->getLoginConfig();
    login.InitialPageID = 1;
    login.RestoreLayout = true;
    config->setLoginConfig(login);
    m_manager->firstWindow()->slot_clickedItem(1);
    // Two saves in one session leave one record per open tab.
    m_manager->slot_saveConfigParam();
    m_manager->slot_saveConfigParam();
    QVector<PreviewConfigParam> records;
    LastSaveConfigXml::getInstance()->readXML(records);
    QCOMPARE(records.size(), 1);

    // The new manager is constructed before the assignment destroys the old one; its first window
    // is shown after that.
    m_manager = std::make_unique<WidgetManager>();
    m_manager->showFirstWindow();
    QCOMPARE(titlesOf(m_manager->firstWindow()), QStringList({ "TK_Preview-1" }));
    // Filled with a dummy so that an empty result shows readXML replaced the list, and that
    // restoring the preview used up the saved record.
    records = { PreviewConfigParam { "x", "", "", {} } };
    LastSaveConfigXml::getInstance()->readXML(records);
    QVERIFY(records.isEmpty());
}

void TestWindowManager::savedPreviewNeedsThePrivilege()
{
    AppConfigHelper *config = AppConfigHelper::getInstance();
    AppConfigLogin login = config->getLoginConfig();
    login.InitialPageID = 1;
    config->setLoginConfig(login);
    QVERIFY(m_shell->addUser("clerk", "clerk123", { 3, 17 }));
    m_manager->firstWindow()->slot_clickedItem(1);
    m_manager->slot_saveConfigParam();
    // Looks at the file itself first: the empty result at the end then means the record was
    // removed, not that it was never written.
    QFile saved(config->getConfigDir() + "/LastSaveConfig.xml");
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(saved.readAll().contains("<UUID"));
    saved.close();

    // The next login is a user without live view: no preview, and the
    // record is gone.
    m_manager.reset();
    // The old manager is already gone, so what the next first window shows depends on the saved
    // record and the new user's privileges.
    QVERIFY(m_shell->login("clerk", "clerk123"));
    m_manager = std::make_unique<WidgetManager>();
    m_manager->showFirstWindow();
    QCOMPARE(titlesOf(m_manager->firstWindow()), QStringList({ "TK_NewPage" }));
    QVector<PreviewConfigParam> records = { PreviewConfigParam { "x", "", "", {} } };
    LastSaveConfigXml::getInstance()->readXML(records);
    QVERIFY(records.isEmpty());
    QVERIFY(m_shell->login());
}

CORVANE_TEST_MAIN(TestWindowManager)
#include "tst_windowmanager.moc"
