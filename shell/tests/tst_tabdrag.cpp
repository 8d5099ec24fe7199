#include "CorvaneTestMain.h"
#include "NavigationWidget.h"
#include "ShellHarness.h"
#include "TabWidget.h"
#include "WidgetManager.h"

#include <QApplication>
#include <QTabBar>
#include <QTimer>
#include <QWindow>
#include <QtTest>

// A real tab drag on the X server: Escape ends it as a drop outside every
// window, and nothing of the drag is left to take the pointer or the keys.
class TestTabDrag : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void escapeLeavesEveryWindowUsable();

private:
    static QStringList titlesOf(NavigationWidget *window);
    std::unique_ptr<ShellHarness> m_shell;
};

QStringList TestTabDrag::titlesOf(NavigationWidget *window)
{
    QStringList titles;
    for (int i = 0; i < window->getTabWidget()->count(); ++i)
        titles << window->getTabWidget()->tabText(i);
    return titles;
}

void TestTabDrag::initTestCase()
{
    m_shell = std::make_unique<ShellHarness>(QVector<int> { 3, 6, 9 });
    QVERIFY(m_shell->login());
}

void TestTabDrag::cleanupTestCase()
{
    m_shell.reset();
}

void TestTabDrag::escapeLeavesEveryWindowUsable()
{
    WidgetManager manager;
    manager.showFirstWindow();
    NavigationWidget *first = manager.firstWindow();
    first->slot_clickedItem(3);
    manager.slot_newTab(first, FunctionWidget(6));
    manager.slot_newTab(first, FunctionWidget(9));
    QVERIFY(QTest::qWaitForWindowExposed(first));
    TabWidget *tabs = first->getTabWidget();

    for (int round = 0; round < 2; ++round) {
        // The drag runs its own event loop; Escape comes from inside it.
        bool isDragging = false;
        QTimer::singleShot(300, first, [&isDragging, first] {
            isDragging = QGuiApplication::overrideCursor() != nullptr;
            QTest::keyPress(first, Qt::Key_Escape);
        });
        tabs->setCurrentIndex(tabs->count() - 1);
        tabs->slot_starDrag(tabs->count() - 1);
        QVERIFY(isDragging);

        // The page went to a new window at the pointer.
        QCOMPARE(manager.windows().size(), 2 + round);
        QCOMPARE(first->getPageCount(), 2 - round);

        // Nothing of the drag is left over. The page shown in its new
        // window keeps the busy cursor until its after-show step has run,
        // which a slow machine reaches later.
        QTRY_VERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(!QWidget::mouseGrabber());
        QVERIFY(!QWidget::keyboardGrabber());
        QVERIFY(!QApplication::activePopupWidget());
        QStringList leftovers;
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            if (!window->isVisible())
                continue;
            bool isNavigation = false;
            for (NavigationWidget *navigation : manager.windows())
                isNavigation = isNavigation || navigation->windowHandle() == window;
            if (!isNavigation)
                leftovers << QString::fromLatin1(window->metaObject()->className());
        }
        QVERIFY2(leftovers.isEmpty(), qPrintable(leftovers.join(' ')));
    }
    QCOMPARE(titlesOf(first), QStringList({ "TK_DevManager" }));
    QCOMPARE(titlesOf(manager.windows().at(1)), QStringList({ "TK_Organization" }));
    QCOMPARE(titlesOf(manager.windows().at(2)), QStringList({ "TK_LogManager" }));

    // The X server hands the pointer over the first window's tabs to that
    // window again, not to a drop target left on top of it.
    QTabBar *bar = tabs->tabBar();
    const QPoint onFirstTab = bar->mapToGlobal(bar->tabRect(0).center());
    QWidget *underPointer = QApplication::widgetAt(onFirstTab);
    QVERIFY(underPointer);
    QCOMPARE(underPointer->window(), static_cast<QWidget *>(first));
}

CORVANE_TEST_MAIN(TestTabDrag)
#include "tst_tabdrag.moc"
