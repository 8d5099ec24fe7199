// Where dialogs show: centred over their window when nothing placed them,
// on the screen, and - on an X display without a window manager - above
// every other window with the keyboard focus.
#include "CorvaneTestMain.h"
#include "BaseWidget.h"
#include "DialogPlacement.h"
#include "ModalStacking.h"
#include "ZqDialog.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QScreen>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

class PlainDialog : public ZqDialog
{
public:
    using ZqDialog::ZqDialog;
    void initForm() override { }
    void initTranslation() override { }
};

bool isX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// The top-most mapped child of the root window and the input focus.
struct XState {
    xcb_window_t top = 0;
    xcb_window_t focus = 0;
};

XState xState()
{
    XState state;
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (!connection || xcb_connection_has_error(connection))
        return state;
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (xcb_query_tree_reply_t *tree
        = xcb_query_tree_reply(connection, xcb_query_tree(connection, screen->root), nullptr)) {
        const xcb_window_t *children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
                connection, xcb_get_window_attributes(connection, children[i]), nullptr);
            if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
                state.top = children[i];
            std::free(attributes);
        }
        std::free(tree);
    }
    if (xcb_get_input_focus_reply_t *focus
        = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr)) {
        state.focus = focus->focus;
        std::free(focus);
    }
    xcb_disconnect(connection);
    return state;
}

} // namespace

class TestDialogPlacement : public QObject
{
    Q_OBJECT

private slots:
    void fitted_data();
    void fitted();
    void unplacedDialogIsCentredOnItsWindow();
    void oversizedDialogFitsTheScreen();
    void dialogMadeEarlyShowsOnTopWithFocus_data();
    void dialogMadeEarlyShowsOnTopWithFocus();
    void modalDialogStaysAboveItsWindow_data();
    void modalDialogStaysAboveItsWindow();
    void blockersComeOutermostFirst();
    void dialogFromAContextMenuIsCentredOnItsWindow();
    void closedDialogGivesTheKeyboardBack();
};

void TestDialogPlacement::fitted_data()
{
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QRect>("result");
    QTest::newRow("inside stays") << QRect(100, 100, 400, 300) << QSize() << QRect(100, 100, 400, 300);
    QTest::newRow("too wide shrinks, left of the screen")
        << QRect(-23, 10, 1646, 600) << QSize() << QRect(0, 10, 1600, 600);
    QTest::newRow("off the right edge moves in")
        << QRect(1400, 10, 400, 300) << QSize() << QRect(1200, 10, 400, 300);
    QTest::newRow("below the bottom moves up")
        << QRect(10, 800, 400, 300) << QSize() << QRect(10, 600, 400, 300);
    QTest::newRow("cannot shrink keeps its corner on the screen")
        << QRect(-50, -40, 1800, 1000) << QSize(1800, 1000) << QRect(0, 0, 1800, 1000);
}

void TestDialogPlacement::fitted()
{
    QFETCH(QRect, geometry);
    QFETCH(QSize, minimum);
    QFETCH(QRect, result);
    QCOMPARE(DialogPlacement::fitted(geometry, minimum, QRect(0, 0, 1600, 900)), result);
}

void TestDialogPlacement::unplacedDialogIsCentredOnItsWindow()
{
    BaseWidget window;
    window.setGeometry(100, 80, 800, 500);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    PlainDialog dialog(&window);
    dialog.resize(200, 100);
    dialog.show(); // not showInCenter: nothing placed it
    QTRY_VERIFY(dialog.isVisible());
    QCOMPARE(dialog.frameGeometry().center(), window.frameGeometry().center());

    // A dialog placed by its owner stays where it was put.
    PlainDialog placed(&window);
    placed.setGeometry(120, 90, 200, 100);
    placed.show();
    QCOMPARE(placed.pos(), QPoint(120, 90));
}

void TestDialogPlacement::oversizedDialogFitsTheScreen()
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    PlainDialog dialog;
    dialog.setGeometry(available.left() - 23, available.top(), available.width() + 46, 200);
    dialog.show();
    QVERIFY(available.contains(dialog.frameGeometry()));
    QCOMPARE(dialog.frameGeometry().width(), available.width());
}

void TestDialogPlacement::dialogMadeEarlyShowsOnTopWithFocus_data()
{
    QTest::addColumn<bool>("isQDialog");
    QTest::newRow("kit dialog") << false;
    QTest::newRow("Qt dialog") << true;
}

void TestDialogPlacement::dialogMadeEarlyShowsOnTopWithFocus()
{
    if (!isX11())
        QSKIP("Needs an X display without a window manager");
    QFETCH(bool, isQDialog);
    BaseWidget window;
    window.setGeometry(0, 0, 800, 600);
    // The dialog's native window exists before the main window is raised,
    // as for dialogs a page makes with its form.
    QWidget *dialog = isQDialog ? static_cast<QWidget *>(new QDialog(&window))
                                : static_cast<QWidget *>(new PlainDialog(&window));
    dialog->resize(300, 200);
    dialog->winId();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.raise();
    QTRY_COMPARE(xState().top, xcb_window_t(window.winId()));

    dialog->show();
    QTRY_COMPARE(xState().top, xcb_window_t(dialog->winId()));
    QTRY_COMPARE(xState().focus, xcb_window_t(dialog->winId()));
    delete dialog;
}

// Whatever the window does to come forward while a modal dialog of its
// own is open (raise itself on focus, be activated by a click, be shown
// again from the tray), the dialog stays on top and keeps the focus.
void TestDialogPlacement::modalDialogStaysAboveItsWindow_data()
{
    QTest::addColumn<int>("action");
    QTest::newRow("the window raises itself") << 0;
    QTest::newRow("the window is activated") << 1;
    QTest::newRow("the window is shown again") << 2;
}

void TestDialogPlacement::modalDialogStaysAboveItsWindow()
{
    if (!isX11())
        QSKIP("Needs an X display without a window manager");
    QFETCH(int, action);
    BaseWidget window;
    window.setGeometry(0, 0, 800, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    PlainDialog dialog(&window);
    dialog.resize(300, 200);
    dialog.showInCenter();
    QTRY_COMPARE(xState().top, xcb_window_t(dialog.winId()));
    QCOMPARE(ModalStacking::blockersOf(&window), QVector<QWidget *>({ &dialog }));

    if (action == 0) {
        window.raise();
    } else if (action == 1) {
        window.activateWindow();
    } else {
        window.hide();
        window.show();
    }
    QTRY_COMPARE(xState().top, xcb_window_t(dialog.winId()));
    QTRY_COMPARE(xState().focus, xcb_window_t(dialog.winId()));
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(&dialog));

    // Once the dialog closes nothing holds the window back.
    dialog.close();
    window.activateWindow();
    window.raise();
    QTRY_COMPARE(xState().top, xcb_window_t(window.winId()));
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(&window));
}

void TestDialogPlacement::blockersComeOutermostFirst()
{
    BaseWidget window;
    window.resize(400, 300);
    window.show();
    PlainDialog outer(&window);
    outer.resize(200, 150);
    outer.show();
    PlainDialog inner(&outer);
    inner.resize(100, 80);
    inner.show();
    BaseWidget other;
    other.show();
    QDialog elsewhere(&other); // another window's modal dialog blocks nothing here
    elsewhere.setWindowModality(Qt::WindowModal);
    elsewhere.show();
    QCOMPARE(ModalStacking::blockersOf(&window), QVector<QWidget *>({ &outer, &inner }));
    QCOMPARE(ModalStacking::blockersOf(&outer), QVector<QWidget *>({ &inner }));
    QVERIFY(ModalStacking::blockersOf(&inner).isEmpty());
    QCOMPARE(ModalStacking::blockersOf(&other), QVector<QWidget *>({ &elsewhere }));
}

// A dialog opened from a context menu near the screen's edge: the menu is
// still the focus window when its entry's slot runs, yet the dialog centres
// on its own window, whole on the screen.
void TestDialogPlacement::dialogFromAContextMenuIsCentredOnItsWindow()
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    BaseWidget window;
    window.setGeometry(available.left(), available.top(), 800, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    PlainDialog dialog(&window);
    dialog.resize(456, 208);
    QMenu menu(&window);
    QAction *remove = menu.addAction(QStringLiteral("Delete"));
    connect(remove, &QAction::triggered, &dialog, &ZqDialog::showInCenter);
    menu.popup(window.mapToGlobal(QPoint(30, 60)));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QTRY_COMPARE(QGuiApplication::focusWindow(), menu.windowHandle());
    remove->trigger();
    menu.close();
    QTRY_VERIFY(dialog.isVisible());
    QVERIFY2(available.contains(dialog.frameGeometry()),
        qPrintable(QStringLiteral("%1,%2").arg(dialog.frameGeometry().x()).arg(dialog.frameGeometry().y())));
    QCOMPARE(dialog.frameGeometry().center(), window.frameGeometry().center());
}

// Without a window manager nothing gave the keyboard back to the window a
// dialog came from: its shortcuts did nothing until it was clicked.
void TestDialogPlacement::closedDialogGivesTheKeyboardBack()
{
    if (!isX11())
        QSKIP("Needs an X display without a window manager");
    BaseWidget window;
    window.setGeometry(0, 0, 800, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(&window));
    PlainDialog dialog(&window);
    dialog.resize(300, 200);
    dialog.showInCenter();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(&dialog));
    dialog.closeDialog();
    QTRY_COMPARE(xState().focus, xcb_window_t(window.winId()));
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(&window));

    // A dialog that opens another as it closes leaves the keyboard to it.
    PlainDialog next(&window);
    next.resize(200, 100);
    dialog.showInCenter();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(&dialog));
    dialog.closeDialog();
    next.showInCenter();
    QTRY_COMPARE(xState().focus, xcb_window_t(next.winId()));
    QTest::qWait(200);
    QCOMPARE(xState().focus, xcb_window_t(next.winId()));
    QCOMPARE(QApplication::activeWindow(), static_cast<QWidget *>(&next));
}

CORVANE_TEST_MAIN(TestDialogPlacement)
#include "tst_dialogplacement.moc"
