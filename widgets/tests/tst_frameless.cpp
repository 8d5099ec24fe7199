/*
 * Checks how FramelessHelper moves and resizes a frameless window in answer to mouse events. The
 * events are built from global positions and sent straight to the widget, so no real pointer is
 * involved. Each test that drags makes its own Window, takes its frame beforehand and compares it
 * afterwards. The edge margin of 5 and title height of 30, confirmed by the last test, are static
 * settings that the chosen press points depend on.
 */
#include "CorvaneTestMain.h"
#include "FramelessHelper.h"

#include <QApplication>
#include <QMouseEvent>
#include <QRubberBand>
#include <QWidget>
#include <QtTest>

namespace {

// The local position is worked out at sending time, so it stays right after the window has moved.
// "button" is the one that caused the event and "buttons" those held after it, which is why a
// release passes none.
void sendMouse(QWidget *w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint global)
{
    QMouseEvent event(type, w->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// Covers the whole distance in a single move. Without the release the drag stays in progress, and
// the caller has to end it.
void drag(QWidget *w, QPoint from, QPoint to, bool doRelease = true)
{
    sendMouse(w, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, from);
    sendMouse(w, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, to);
    if (doRelease)
        sendMouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, to);
}

// The widget is declared before the helper so that it is destroyed after it: the helper never
// outlives the window registered with it.
struct Window {
    QWidget widget { nullptr, Qt::FramelessWindowHint };
    FramelessHelper helper;
    Window()
    {
        widget.setMinimumSize(400, 300);
        widget.setGeometry(100, 100, 1280, 720);
        widget.show();
        helper.registerWidget(&widget);
    }
    // Returned by value, so a stored frame stays as it was while the window changes.
    QRect frame() const { return widget.frameGeometry(); }
};

} // namespace

class TestFrameless : public QObject
{
    Q_OBJECT

private slots:
    void pressInsideTheBorderResizes_data();
    void pressInsideTheBorderResizes();
    void rightEdgeStopsAtTheWidthItHad();
    void crossedCornerChangesNothing();
    void rubberBandResizesOnRelease();
    void titleAreaMovesTheWindow();
    void edgeCursorsAndMaximisedWindows();
    void zeroKeepsTheSettings();
};

void TestFrameless::pressInsideTheBorderResizes_data()
{
    QTest::addColumn<int>("inset");
    QTest::addColumn<bool>("isResized");
    // The two rows lie on either side of the 5 px edge margin.
    QTest::newRow("3 px") << 3 << true;
    QTest::newRow("6 px") << 6 << false;
}

void TestFrameless::pressInsideTheBorderResizes()
{
    QFETCH(int, inset);
    QFETCH(bool, isResized);
    Window w;
    const QRect before = w.frame();
    // 300 px down keeps clear of both the title area and the corners, so only the left edge is in
    // play.
    const QPoint press(before.left() + inset, before.top() + 300);
    drag(&w.widget, press, press - QPoint(50, 0));
    // The left side follows the cursor; the right side stays.
    QCOMPARE(w.frame().left(), isResized ? press.x() - 50 : before.left());
    QCOMPARE(w.frame().right(), before.right());
}

void TestFrameless::rightEdgeStopsAtTheWidthItHad()
{
    Window w;
    const QRect before = w.frame();
    const QPoint press(before.right() - 2, before.top() + 300);
    // The cursor asks for a width of about 100, below the minimum of 400. The window keeps its
    // 1280 and is not shrunk to the minimum.
    drag(&w.widget, press, QPoint(before.left() + 100, press.y()));
    QCOMPARE(w.frame().width(), before.width());
}

void TestFrameless::crossedCornerChangesNothing()
{
    Window w;
    const QRect before = w.frame();
    // The bottom right corner is dragged beyond the top left one, which would turn the rectangle
    // inside out. Such a move is dropped as a whole.
    drag(&w.widget, before.bottomRight() - QPoint(1, 1), before.topLeft() - QPoint(50, 50));
    QCOMPARE(w.frame(), before);
}

void TestFrameless::rubberBandResizesOnRelease()
{
    Window w;
    w.helper.setResizeRubberBand(true);
    const QRect before = w.frame();
    const QPoint press(before.right() - 1, before.top() + 300);
    drag(&w.widget, press, press + QPoint(80, 0), false);
    // While the button is held only the band shows the new size; the window itself must not
    // change.
    QCOMPARE(w.frame(), before);
    QRubberBand *band = nullptr;
    // The helper does not hand out its band, so it is looked for among the application's top-level
    // widgets.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *candidate = qobject_cast<QRubberBand *>(top))
            band = candidate;
    }
    QVERIFY(band);
    QVERIFY(band->isVisible());
    sendMouse(&w.widget, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, press + QPoint(80, 0));
    QVERIFY(!band->isVisible());
    QCOMPARE(w.frame().left(), before.left());
    // As with direct resizing, the edge ends at the cursor, here 1 px less than the old edge plus
    // 80.
    QCOMPARE(w.frame().right(), press.x() + 80);
}

void TestFrameless::titleAreaMovesTheWindow()
{
    Window w;
    const QRect before = w.frame();
    // 10 px down is past the 5 px edge margin but within the 30 px title area, so this moves the
    // window and does not resize it.
    drag(&w.widget, before.topLeft() + QPoint(200, 10), before.topLeft() + QPoint(260, 50));
    QCOMPARE(w.frame().topLeft(), before.topLeft() + QPoint(60, 40));
    w.helper.setMovable(false);
    drag(&w.widget, w.frame().topLeft() + QPoint(200, 10), w.frame().topLeft() + QPoint(300, 10));
    QCOMPARE(w.frame().topLeft(), before.topLeft() + QPoint(60, 40));
    // Below the title area nothing moves.
    w.helper.setMovable(true);
    // Movable again, so only the press point, 100 px down, can be what keeps the window in place.
    drag(&w.widget, w.frame().topLeft() + QPoint(200, 100), w.frame().topLeft() + QPoint(300, 100));
    QCOMPARE(w.frame().topLeft(), before.topLeft() + QPoint(60, 40));
}

void TestFrameless::edgeCursorsAndMaximisedWindows()
{
    Window w;
    const QRect f = w.frame();
    // No button is held: hovering alone has to set the cursor.
    sendMouse(&w.widget, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, QPoint(f.left() + 1, f.top() + 200));
    QCOMPARE(w.widget.cursor().shape(), Qt::SizeHorCursor);
    sendMouse(&w.widget, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, f.bottomRight() - QPoint(1, 1));
    QCOMPARE(w.widget.cursor().shape(), Qt::SizeFDiagCursor);
    sendMouse(&w.widget, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, f.center());
    // Leaving the edge must bring the arrow back. It also sets the starting point for the
    // maximised check, where the cursor has to stay an arrow.
    QCOMPARE(w.widget.cursor().shape(), Qt::ArrowCursor);

    w.widget.showMaximized();
    // Maximising may take effect only after events are processed, and the frame read next must be
    // the maximised one.
    QTRY_VERIFY(w.widget.isMaximized());
    const QRect m = w.frame();
    sendMouse(&w.widget, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, QPoint(m.left() + 1, m.top() + 200));
    QCOMPARE(w.widget.cursor().shape(), Qt::ArrowCursor);
}

void TestFrameless::zeroKeepsTheSettings()
{
    // Zero is ignored and not stored, so the values in force remain. They are shared by all
    // helpers, so a test that really changed them would shift the press points the others rely on.
    FramelessHelper::setEdgeMargin(0);
    FramelessHelper::setDragAreaHeight(0);
    QCOMPARE(FramelessHelper::edgeMargin(), 5);
    QCOMPARE(FramelessHelper::dragAreaHeight(), 30);
}

CORVANE_TEST_MAIN(TestFrameless)
#include "tst_frameless.moc"
