#include "CardWidget.h"
#include "CorvaneTestMain.h"
#include "KptClient.h"
#include "NavigationWidget.h"
#include "SecondProgram.h"
#include "ShellHarness.h"
#include "TabWidget.h"
#include "ToastHistory.h"
#include "WidgetManager.h"

#include <QApplication>
#include <QTranslator>
#include <QtTest>

namespace {

// Gives the warning's key a place for its argument, as the language files
// do, so that the test sees the pages it names.
class PageWarningTranslator : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
    QString translate(const char *, const char *source, const char *, int) const override
    {
        return qstrcmp(source, "TK_PageRightRevoked") == 0 ? QStringLiteral("TK_PageRightRevoked %1") : QString();
    }
};

} // namespace

// A menu taken away during a session, on the real platform: the pages it
// opened close (as their tabs' close buttons close them) and one warning
// names them; the cards offer the function no more; a window left without
// a page shows the cards. The pages of the menus kept stay open.
class TestMenuRevoke : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void takenMenuClosesItsPages_data();
    void takenMenuClosesItsPages();

private:
    // The role of the user "narrow" with these menus (made on first use).
    bool setNarrowMenus(const QVector<int> &menus);
    QVector<int> pageIdsOf(NavigationWidget *window) const;

    PageWarningTranslator m_translator;
    std::unique_ptr<ShellHarness> m_shell;
    // The administrator's program, logged in as the program logs in.
    std::unique_ptr<SecondProgram> m_admin;
    int m_roleId = 0;
};

void TestMenuRevoke::initTestCase()
{
    QCoreApplication::installTranslator(&m_translator);
    m_shell = std::make_unique<ShellHarness>();
    QVERIFY(m_shell->platform().isRunning());
    m_admin = std::make_unique<SecondProgram>(
        m_shell->platform().port(), PlatformHarness::kAdmin, PlatformHarness::kAdminPassword);
    QVERIFY2(m_admin->start(), qPrintable(m_admin->loginError()));
}

void TestMenuRevoke::cleanupTestCase()
{
    QVERIFY(m_admin->quit());
    m_shell.reset();
    QCoreApplication::removeTranslator(&m_translator);
}

bool TestMenuRevoke::setNarrowMenus(const QVector<int> &menus)
{
    QStringList ids;
    for (int menu : menus)
        ids << QString::number(menu);
    m_roleId = m_admin->ask(QStringLiteral("store-role %1 Narrow %2 - narrow narrow#Pass1").arg(m_roleId).arg(ids.join(QLatin1Char(','))))
                   .toInt();
    return m_roleId > 0;
}

QVector<int> TestMenuRevoke::pageIdsOf(NavigationWidget *window) const
{
    QVector<int> ids;
    TabWidget *tabs = window->getTabWidget();
    for (int i = 0; i < tabs->count(); ++i) {
        if (auto *page = qobject_cast<BaseWidget *>(tabs->widget(i)))
            ids.append(page->getFunctionWidget());
    }
    return ids;
}

void TestMenuRevoke::takenMenuClosesItsPages_data()
{
    QTest::addColumn<QVector<int>>("kept"); // the menus left to the role
    QTest::addColumn<QVector<int>>("pagesLeft");
    QTest::addColumn<QStringList>("named"); // the closed pages' titles
    QTest::newRow("one of two pages") << QVector<int> { 3, 12 } << QVector<int> { 3 }
                                      << QStringList { "TK_LogManager" };
    // The window shows the cards then.
    QTest::newRow("every page of the window") << QVector<int> { 12 } << QVector<int> { 0 }
                                              << QStringList { "TK_DevManager", "TK_LogManager" };
}

void TestMenuRevoke::takenMenuClosesItsPages()
{
    QFETCH(QVector<int>, kept);
    QFETCH(QVector<int>, pagesLeft);
    QFETCH(QStringList, named);
    QVERIFY(setNarrowMenus({ 3, 6, 12 }));
    QVERIFY(m_shell->login("narrow", "narrow#Pass1"));
    NavigationWidget *window = m_shell->openWindows();
    QVERIFY(window);
    window->slot_clickedItem(3);
    m_shell->windowManager()->slot_newTab(window);
    window->slot_clickedItem(6);
    QCOMPARE(pageIdsOf(window), (QVector<int> { 3, 6 }));
    const int closedBefore = TestPage::s_closedCount;
    // A new window's card page, made before the change.
    CardWidget cards;
    QVERIFY(cards.card(6));
    ToastHistory::instance()->clear();

    QVERIFY(setNarrowMenus(kept));
    QVERIFY(PlatformHarness::waitFor([&] { return pageIdsOf(window) == pagesLeft; }));
    QCOMPARE(TestPage::s_closedCount - closedBefore, named.size());
    QVERIFY(ShellHarness::waitForToast("TK_PageRightRevoked " + named.join(", ")));
    QCOMPARE(ToastHistory::instance()->latest().type, 2); // a warning
    QVERIFY(!KptClient::getInstance()->hasMenuPrivilege(6));
    QVERIFY(!cards.card(6));
    QCOMPARE(cards.card(3) != nullptr, kept.contains(3));
    QVERIFY(cards.card(12));
    // Asked again, the function is refused.
    window->slot_clickedItem(6);
    QVERIFY(!pageIdsOf(window).contains(6));
    m_shell->closeWindows();
}

namespace {

// The administrator's program: changes the role the test asks for.
int narrowingAdminProgram(int argc, char **argv)
{
    QApplication app(argc, argv);
    return SecondProgram::serve({});
}

} // namespace

CORVANE_TEST_PEER_MAIN(narrowingAdminProgram)
CORVANE_TEST_MAIN(TestMenuRevoke)
#include "tst_menurevoke.moc"
