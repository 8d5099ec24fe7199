/*
 * Drives a DrawTransParentRect overlay with synthetic mouse events and checks its figures,
 * signals, window region and painting. Each test that needs a visible overlay builds a fresh
 * Scene, loads figures or clicks them in through send, and reads the result back from manager(),
 * windowShape(), a signal spy or a grabbed picture. Figures are passed to the overlay in percent
 * of its size, while mouse points and manager() points are pixels: on the usual 400 x 300 overlay,
 * (25, 25) percent is pixel (100, 75). Loading polygons does not repaint, so several tests send a
 * mouse move before looking.
 */
#include "CorvaneTestMain.h"
#include "DrawTransParentRect.h"

#include <QRubberBand>
#include <QSignalSpy>
#include <QtTest>

namespace {
// A widget under the overlay that counts the mouse presses it keeps.
class Below : public QWidget
{
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

// Counts the overlay's paint events.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    // Returning false lets the paint event go on to the overlay, so counting does not change what
    // is drawn.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Delivery is synchronous and passes through the receiver's event filters, but there is no hit
// testing: a point such as (401, 150) reaches a widget 400 wide. A move with the default button is
// a drag with the left button held; pass Qt::NoButton for a plain hover.
void send(QWidget *to, QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::LeftButton)
{
    // Qt reports the buttons held after the event, so a release of the only button carries none.
    // The changed button, passed separately below, is NoButton for a move.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton
        : type == QEvent::MouseMove                                  ? Qt::MouseButtons(button)
                                                                     : Qt::MouseButtons(button);
    QMouseEvent event(type, at, to->mapToGlobal(at.toPoint()),
        type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(to, &event);
}

// A host window 600 x 400 with a widget filling it; the overlay over the
// given rectangle of the host.
struct Scene {
    // The below widget is created before the overlay, so the overlay stacks above it as the later
    // sibling.
    explicit Scene(const QRect &over = QRect(0, 0, 400, 300))
    {
        host.resize(600, 400);
        below = new Below(&host);
        below->setGeometry(host.rect());
        overlay = new DrawTransParentRect(&host);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // The overlay's setGeometry takes global coordinates, whereas QWidget's own are relative
        // to the parent. The host must already have its place on the screen for mapToGlobal to
        // give the right origin, hence the wait above.
        overlay->setGeometry(QRect(host.mapToGlobal(over.topLeft()), over.size()));
        overlay->show();
    }
    // Owns both widgets below as its children; the pointers must not be deleted separately.
    QWidget host;
    Below *below = nullptr;
    DrawTransParentRect *overlay = nullptr;
};

// The largest difference of one colour channel between two pictures of one
// size; 256 when the sizes differ.
int largestDifference(const QImage &a, const QImage &b)
{
    // 256 lies above the greatest possible channel difference of 255, so a size mismatch fails
    // every "<= 2" check. It would pass a "> 2" check, which therefore proves a visible change
    // only for pictures of equal size.
    if (a.size() != b.size())
        return 256;
    // A common format without premultiplied alpha keeps the channel values comparable, whatever
    // format the pictures came in.
    const QImage first = a.convertToFormat(QImage::Format_ARGB32);
    const QImage second = b.convertToFormat(QImage::Format_ARGB32);
    int largest = 0;
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x) {
            const QRgb p = first.pixel(x, y);
            const QRgb q = second.pixel(x, y);
            // The result is the worst single channel of the worst pixel, not a sum: (10, 20, 30)
            // against (12, 20, 25) with equal alpha gives 5.
            largest = qMax(largest,
                qMax(qMax(qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q))),
                    qMax(qAbs(qBlue(p) - qBlue(q)), qAbs(qAlpha(p) - qAlpha(q)))));
        }
    }
    return largest;
}

// Widens the stored points to QPointF so that a whole figure can be compared with one QCOMPARE,
// vertex order included.
QVector<QPointF> pointsOf(const DrawShape &shape)
{
    QVector<QPointF> points;
    for (const DrawPoint &point : shape.points())
        points.append(QPointF(point.x, point.y));
    return points;
}
} // namespace

// Qt Test runs the private slots in the order declared here. A slot ending in _data supplies the
// rows for the slot of the same name, which then runs once for each row.
class TestDrawTransParentRect : public QObject
{
    Q_OBJECT

private slots:
    void construction();
    void insideIncludesTheBorder_data();
    void insideIncludesTheBorder();
    void selectLine();
    void rubberBand();
    void releaseOutsideEndsDragWithoutRepaint();
    void setPolygonsWaitsForRepaint();
    void setGeometryPlacesAndRescales();
    void shapeFollowsThePainting();
    void repaintsDrawTheSame_data();
    void repaintsDrawTheSame();
    void forwardsWidgetsBelow_data();
    void forwardsWidgetsBelow();
    void baseTakesNoDirection();
};

void TestDrawTransParentRect::construction()
{
    QWidget host;
    DrawTransParentRect overlay(&host);
    QCOMPARE(overlay.objectName(), QStringLiteral("DrawTransParentRect"));
    QCOMPARE(overlay.size(), QSize(400, 300));
    QCOMPARE(overlay.windowTitle(), QStringLiteral("Form"));
    QCOMPARE(overlay.manager().drawMode(), int(DrawShapeManager::NoNewFigures));
    QVERIFY(overlay.testAttribute(Qt::WA_NativeWindow));
    QVERIFY(!overlay.testAttribute(Qt::WA_TranslucentBackground));
    QCOMPARE(overlay.windowType(), Qt::Widget);
    QVERIFY(!(overlay.windowFlags() & Qt::FramelessWindowHint));
    // Nothing painted: no pixel of the window is shown, and the widget
    // itself keeps no mask (painting is not clipped to the shape).
    QVERIFY(overlay.mask().isEmpty());
    QVERIFY(!overlay.windowShape().isEmpty());
    QVERIFY(!overlay.windowShape().intersects(overlay.rect()));
}

// The right and lower borders count as inside: x = 400 on a width of 400 is handled, though
// QRect::contains would refuse it. One pixel further is refused.
void TestDrawTransParentRect::insideIncludesTheBorder_data()
{
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<bool>("handled");
    QTest::newRow("x = width") << QPointF(400, 150) << true;
    QTest::newRow("x = width + 1") << QPointF(401, 150) << false;
    QTest::newRow("y = height") << QPointF(200, 300) << true;
    QTest::newRow("y = height + 1") << QPointF(200, 301) << false;
    QTest::newRow("x = 0") << QPointF(0, 150) << true;
    QTest::newRow("x = -1") << QPointF(-1, 150) << false;
}

void TestDrawTransParentRect::insideIncludesTheBorder()
{
    QFETCH(QPointF, at);
    QFETCH(bool, handled);
    Scene scene;
    // In this mode an accepted press starts a line at once, so one point in the current figure and
    // one selectLine signal show that the press was handled.
    scene.overlay->setDrawMode(DrawShapeManager::DirectionLineMode);
    QSignalSpy lines(scene.overlay, &BaseTransParentRect::selectLine);
    send(scene.overlay, QEvent::MouseButtonPress, at);
    QCOMPARE(scene.overlay->manager().current().pointCount(), handled ? 1 : 0);
    QCOMPARE(lines.count(), handled ? 1 : 0);
}

void TestDrawTransParentRect::selectLine()
{
    Scene scene;
    QSignalSpy lines(scene.overlay, &BaseTransParentRect::selectLine);
    scene.overlay->setDrawMode(DrawShapeManager::PolygonMode);
    send(scene.overlay, QEvent::MouseButtonPress, QPointF(50, 50));
    // takeFirst also removes the signal from the spy, so the empty check after the release shows
    // that only the press reported.
    QCOMPARE(lines.takeFirst().at(0).toInt(), -1);
    send(scene.overlay, QEvent::MouseButtonRelease, QPointF(50, 50));
    QVERIFY(lines.isEmpty());

    scene.overlay->clearArea(true);
    scene.overlay->setDrawMode(DrawShapeManager::DirectionLineMode);
    // A new line reports the count of lines; pressing on it its id.
    send(scene.overlay, QEvent::MouseButtonPress, QPointF(20, 100));
    send(scene.overlay, QEvent::MouseMove, QPointF(200, 100));
    send(scene.overlay, QEvent::MouseButtonRelease, QPointF(300, 100));
    // Reads the last signal because clearing and changing the mode may have added others to the
    // spy before it.
    QCOMPARE(lines.last().at(0).toInt(), 1);
    send(scene.overlay, QEvent::MouseButtonPress, QPointF(20, 200));
    send(scene.overlay, QEvent::MouseButtonRelease, QPointF(300, 210));
    QCOMPARE(lines.last().at(0).toInt(), 2);
    lines.clear();
    send(scene.overlay, QEvent::MouseButtonPress, QPointF(150, 100));
    QCOMPARE(lines.takeFirst().at(0).toInt(), 1);
    send(scene.overlay, QEvent::MouseButtonRelease, QPointF(150, 100));
    // Clearing the selected line selects the first one left.
    lines.clear();
    scene.overlay->clearArea(false);
    QCOMPARE(lines.takeFirst().at(0).toInt(), 2);
    // An empty list of lines reports -1.
    scene.overlay->setLines({});
    QCOMPARE(lines.takeFirst().at(0).toInt(), -1);
}

void TestDrawTransParentRect::rubberBand()
{
    Scene scene;
    scene.overlay->setDrawMode(DrawShapeManager::RectangleMode);
    QVERIFY(!scene.overlay->rubberBand());
    send(scene.overlay, QEvent::MouseButtonPress, QPointF(10, 10));
    // The band does not exist until the first press in this mode. The same pointer is used for the
    // second drag further down, so the overlay must keep the band and only hide it on release.
    QRubberBand *band = scene.overlay->rubberBand();
    QVERIFY(band);
    QVERIFY(band->isVisible());
    send(scene.overlay, QEvent::MouseMove, QPointF(120, 90));
    // QRect built from two points includes both corners, so this band is 111 x 81 pixels, not 110
    // x 80.
    QCOMPARE(band->geometry(), QRect(QPoint(10, 10), QPoint(120, 90)));
    // The band's outline is part of the window's shape while it shows.
    QVERIFY(scene.overlay->windowShape().contains(QPoint(60, 10)));
    QVERIFY(!scene.overlay->windowShape().contains(QPoint(60, 50)));
    send(scene.overlay, QEvent::MouseMove, QPointF(200, 150));
    QCOMPARE(band->geometry(), QRect(QPoint(10, 10), QPoint(200, 150)));
    send(scene.overlay, QEvent::MouseButtonRelease, QPointF(200, 150));
    QVERIFY(!band->isVisible());
    // The two dragged corners become four vertices, clockwise on the screen from the upper left
    // one, since the drag went down and to the right.
    QCOMPARE(pointsOf(scene.overlay->manager().current()),
        QVector<QPointF>({ { 10, 10 }, { 200, 10 }, { 200, 150 }, { 10, 150 } }));
    // The finished rectangle takes over from the band: its top edge at y = 10 is in the region,
    // its inside at (100, 80) is not.
    QVERIFY(scene.overlay->windowShape().contains(QPoint(100, 10)));
    QVERIFY(!scene.overlay->windowShape().contains(QPoint(100, 80)));
    // Dragging from the other corner: the band is normalized.
    send(scene.overlay, QEvent::MouseButtonPress, QPointF(300, 250));
    send(scene.overlay, QEvent::MouseMove, QPointF(250, 200));
    QCOMPARE(band->geometry(), QRect(QPoint(250, 200), QPoint(300, 250)));
}

void TestDrawTransParentRect::releaseOutsideEndsDragWithoutRepaint()
{
    Scene scene;
    // In pixels the triangle is (100, 75), (200, 75), (200, 150); the press below grabs its second
    // vertex.
    scene.overlay->setPolygons({ QPolygonF({ { 25, 25 }, { 50, 25 }, { 50, 50 } }) });
    scene.overlay->setGeometry(QRect(scene.host.mapToGlobal(QPoint(0, 0)), QSize(400, 300)));
    PaintCounter counter;
    scene.overlay->installEventFilter(&counter);
    send(scene.overlay, QEvent::MouseButtonPress, QPointF(200, 75));
    QVERIFY(scene.overlay->manager().isDragging());
    // Repaints are posted, not immediate, so the press's own paint has to arrive and the queue be
    // drained before the counter is reset. Otherwise a late paint would be blamed on the release.
    QTRY_VERIFY(counter.paints > 0);
    QCoreApplication::processEvents();
    counter.paints = 0;
    // x = 500 is beyond the 400 wide overlay. The drag must still end there, or the vertex would
    // keep following the mouse after the button is up.
    send(scene.overlay, QEvent::MouseButtonRelease, QPointF(500, 75));
    QVERIFY(!scene.overlay->manager().isDragging());
    QCOMPARE(scene.overlay->manager().shapes().size(), 1);
    QTest::qWait(50);
    QCoreApplication::processEvents();
    QCOMPARE(counter.paints, 0);
    // The overlay still repaints on the next move inside it, so the silence above belongs to the
    // outside release and not to a blocked widget.
    send(scene.overlay, QEvent::MouseMove, QPointF(20, 20));
    QTRY_VERIFY(counter.paints > 0);
}

void TestDrawTransParentRect::setPolygonsWaitsForRepaint()
{
    Scene scene;
    scene.overlay->setDrawMode(DrawShapeManager::PolygonMode);
    PaintCounter counter;
    scene.overlay->installEventFilter(&counter);
    QCoreApplication::processEvents();
    counter.paints = 0;
    // The region is compared as well as the paint count, because it could change without a paint
    // event and show parts that have not been drawn yet.
    const QRegion before = scene.overlay->windowShape();
    scene.overlay->setPolygons({ QPolygonF({ { 25, 25 }, { 50, 25 }, { 50, 50 } }) });
    scene.overlay->setDoubleLines(
        { DrawDoubleLineInfo { { { 10, 10 }, { 10, 90 } }, { { 30, 10 }, { 30, 90 } } } });
    QTest::qWait(50);
    QCoreApplication::processEvents();
    QCOMPARE(counter.paints, 0);
    QCOMPARE(scene.overlay->windowShape(), before);
    // The next repaint (here a move) shows them.
    send(scene.overlay, QEvent::MouseMove, QPointF(300, 280));
    QTRY_VERIFY(counter.paints > 0);
    // (150, 75) is the middle of the triangle's top edge, which runs from (100, 75) to (200, 75).
    QVERIFY(scene.overlay->windowShape().contains(QPoint(150, 75)));
}

void TestDrawTransParentRect::setGeometryPlacesAndRescales()
{
    Scene scene;
    scene.overlay->setLines({ DrawLineInfo { { 10, 20 }, { 90, 80 }, 1, false } });
    // 10 and 90 percent of 400 are 40 and 360; 20 and 80 percent of 300 are 60 and 240.
    QCOMPARE(
        pointsOf(scene.overlay->manager().shapes().first()), QVector<QPointF>({ { 40, 60 }, { 360, 240 } }));
    scene.overlay->setGeometry(QRect(scene.host.mapToGlobal(QPoint(50, 40)), QSize(200, 150)));
    // The global rectangle passed in comes back relative to the host, since geometry() of a child
    // widget is in its parent's coordinates.
    QCOMPARE(scene.overlay->geometry(), QRect(50, 40, 200, 150));
    QCOMPARE(
        pointsOf(scene.overlay->manager().shapes().first()), QVector<QPointF>({ { 20, 30 }, { 180, 120 } }));
    QVector<DrawLineInfo> lines;
    // Halving the overlay halves the pixel points, but the values read back must stay the loaded
    // percentages, with the direction unchanged.
    scene.overlay->getLines(lines);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first().start, QPointF(10, 20));
    QCOMPARE(lines.first().end, QPointF(90, 80));
    QCOMPARE(lines.first().direction, 1);
    // A layout's resize rescales the figures too.
    scene.overlay->resize(400, 300);
    QCOMPARE(
        pointsOf(scene.overlay->manager().shapes().first()), QVector<QPointF>({ { 40, 60 }, { 360, 240 } }));
}

void TestDrawTransParentRect::shapeFollowsThePainting()
{
    Scene scene;
    scene.overlay->setDrawMode(DrawShapeManager::PolygonMode);
    // A finished square on the right: (340, 30) to (390, 90).
    scene.overlay->setPolygons({ QPolygonF({ { 85, 10 }, { 97.5, 10 }, { 97.5, 30 }, { 85, 30 } }) });
    // Three clicks leave an unfinished figure whose last vertex is (200, 250); the outline then
    // runs on from there to the mouse.
    for (const QPointF &at : { QPointF(100, 100), QPointF(300, 100), QPointF(200, 250) }) {
        send(scene.overlay, QEvent::MouseButtonPress, at);
        send(scene.overlay, QEvent::MouseButtonRelease, at);
    }
    send(scene.overlay, QEvent::MouseMove, QPointF(100, 280));
    const QRegion drawing = scene.overlay->windowShape();
    // The rubber outline through the mouse, the discs, not the inside.
    QVERIFY(drawing.contains(QPoint(150, 265)));
    QVERIFY(drawing.contains(QPoint(104, 100)));
    QVERIFY(!drawing.contains(QPoint(200, 150)));
    QVERIFY(drawing.contains(QPoint(365, 30)));
    // Moving on rebuilds the working figure's part; the square stays.
    send(scene.overlay, QEvent::MouseMove, QPointF(350, 280));
    const QRegion moved = scene.overlay->windowShape();
    QVERIFY(!moved.contains(QPoint(150, 265)));
    QVERIFY(moved.contains(QPoint(275, 265)));
    QVERIFY(moved.contains(QPoint(365, 30)));
    QVERIFY(moved.contains(QPoint(104, 100)));
    // The right click closes the figure without adding (5, 5) as a vertex: (150, 175) lies midway
    // on the direct edge from (200, 250) back to (100, 100).
    send(scene.overlay, QEvent::MouseButtonPress, QPointF(5, 5), Qt::RightButton);
    send(scene.overlay, QEvent::MouseButtonRelease, QPointF(5, 5), Qt::RightButton);
    const QRegion closed = scene.overlay->windowShape();
    QVERIFY(!closed.contains(QPoint(150, 265)));
    QVERIFY(closed.contains(QPoint(150, 175)));
    // Every stroke is 2 px wider in the shape than painted: 4 px in all for
    // a 2 px outline.
    QVERIFY(closed.contains(QPoint(200, 98)));
    QVERIFY(closed.contains(QPoint(200, 101)));
    QVERIFY(!closed.contains(QPoint(200, 96)));
    QVERIFY(!closed.contains(QPoint(200, 104)));
    // Cleared: nothing of the window is shown.
    scene.overlay->clearArea(true);
    QVERIFY(!scene.overlay->windowShape().intersects(scene.overlay->rect()));
}

void TestDrawTransParentRect::repaintsDrawTheSame_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QVector<QPolygonF>>("figures");
    QTest::addColumn<QVector<QPolygonF>>("changed");
    QTest::addColumn<QVector<QPointF>>("clicks");

    const QPolygonF triangle({ { 25, 25 }, { 50, 25 }, { 50, 50 } });
    const QPolygonF square({ { 60, 60 }, { 90, 60 }, { 90, 90 }, { 60, 90 } });
    const QPolygonF other({ { 10, 60 }, { 40, 60 }, { 40, 95 } });
    // Figures are in percent but clicks are in pixels. The two clicks miss both loaded polygons,
    // so they leave a half-drawn figure instead of grabbing a vertex.
    QTest::newRow("polygons, one being drawn")
        << int(DrawShapeManager::PolygonMode) << QVector<QPolygonF> { triangle, square }
        << QVector<QPolygonF> { other } << QVector<QPointF> { { 20, 200 }, { 150, 250 } };
    QTest::newRow("polygons only") << int(DrawShapeManager::PolygonMode) << QVector<QPolygonF> { triangle }
                                   << QVector<QPolygonF> { square, other } << QVector<QPointF>();
    const QPolygonF box({ { 5, 5 }, { 20, 5 }, { 20, 20 }, { 5, 20 } });
    QTest::newRow("rectangles") << int(DrawShapeManager::RectangleMode) << QVector<QPolygonF> { square }
                                << QVector<QPolygonF> { box } << QVector<QPointF>();
}

void TestDrawTransParentRect::repaintsDrawTheSame()
{
    QFETCH(int, mode);
    QFETCH(QVector<QPolygonF>, figures);
    QFETCH(QVector<QPolygonF>, changed);
    QFETCH(QVector<QPointF>, clicks);
    // Both overlays go through this same sequence, so their later pictures can differ only through
    // what was painted in between.
    const auto load = [&](Scene &scene, const QVector<QPolygonF> &polygons) {
        scene.overlay->setDrawMode(mode);
        scene.overlay->setPolygons(polygons);
        for (const QPointF &at : clicks) {
            send(scene.overlay, QEvent::MouseButtonPress, at);
            send(scene.overlay, QEvent::MouseButtonRelease, at);
        }
        // A hover with no button gives the half-drawn figure a definite end point, the same on
        // both overlays.
        send(scene.overlay, QEvent::MouseMove, QPointF(300, 150), Qt::NoButton);
    };
    Scene scene;
    load(scene, figures);
    // Painting the same figures again reuses what the first paint drew.
    const QImage first = scene.overlay->grab().toImage();
    const QImage again = scene.overlay->grab().toImage();
    const QImage third = scene.overlay->grab().toImage();
    QImage empty(first.size(), QImage::Format_ARGB32);
    empty.fill(Qt::transparent);
    // Guards the comparisons below: if nothing were painted, all the pictures would be blank and
    // still match.
    QVERIFY(largestDifference(first, empty) > 2);
    QVERIFY2(largestDifference(first, again) <= 2, "the second paint differs");
    QVERIFY2(largestDifference(first, third) <= 2, "the third paint differs");
    // Added figures show at once, as on an overlay that never painted the
    // earlier ones.
    scene.overlay->setPolygons(changed);
    send(scene.overlay, QEvent::MouseMove, QPointF(310, 150), Qt::NoButton);
    const QImage afterChange = scene.overlay->grab().toImage();
    const QImage afterChangeAgain = scene.overlay->grab().toImage();
    QVERIFY(largestDifference(afterChange, first) > 2);
    // This overlay takes the same steps but is not grabbed before the figures change, so its
    // picture shows the result without anything kept from the grabs above.
    Scene fresh;
    load(fresh, figures);
    fresh.overlay->setPolygons(changed);
    send(fresh.overlay, QEvent::MouseMove, QPointF(310, 150), Qt::NoButton);
    const QImage expected = fresh.overlay->grab().toImage();
    QVERIFY2(largestDifference(afterChange, expected) <= 2, "the changed figures are not shown");
    QVERIFY2(largestDifference(afterChangeAgain, expected) <= 2, "a repaint of the changed figures differs");
}

void TestDrawTransParentRect::forwardsWidgetsBelow_data()
{
    // The below widget fills the host, so its coordinates are host coordinates. With the overlay
    // at (50, 40), a press at (250, 115) is (200, 75) on the overlay, while (30, 20) lies left of
    // it and above it.
    QTest::addColumn<QRect>("over"); // the overlay, in the host
    QTest::addColumn<QPointF>("vertex"); // where the press lands, in the widget below
    QTest::addColumn<bool>("reaches");
    QTest::newRow("inside the overlay") << QRect(50, 40, 400, 300) << QPointF(250, 115) << true;
    QTest::newRow("outside the overlay") << QRect(50, 40, 400, 300) << QPointF(30, 20) << false;
}

void TestDrawTransParentRect::forwardsWidgetsBelow()
{
    QFETCH(QRect, over);
    QFETCH(QPointF, vertex);
    QFETCH(bool, reaches);
    Scene scene(over);
    // Below does not switch tracking on itself. Without it Qt sends no moves while no button is
    // held, and there would be no hover to forward.
    QVERIFY(scene.below->hasMouseTracking());
    // A triangle with a vertex at (200, 75) of the overlay, (250, 115) of the widget below.
    scene.overlay->setPolygons({ QPolygonF({ { 25, 25 }, { 50, 25 }, { 50, 50 } }) });
    scene.overlay->setDrawMode(DrawShapeManager::PolygonMode);
    QSignalSpy lines(scene.overlay, &BaseTransParentRect::selectLine);
    send(scene.below, QEvent::MouseButtonPress, vertex);
    QCOMPARE(scene.overlay->manager().isDragging(), reaches);
    // A press goes to exactly one of the two: the overlay takes it and the count stays 0, or the
    // widget below keeps it.
    QCOMPARE(scene.below->presses, reaches ? 0 : 1);
    QCOMPARE(lines.count(), reaches ? 1 : 0);
    send(scene.below, QEvent::MouseMove, vertex + QPointF(30, 20));
    // pointAt counts from 1, so point 2 is the vertex found at index 1 further down. The move by
    // (30, 20) takes it from (200, 75) to (230, 95).
    if (reaches)
        QCOMPARE(scene.overlay->manager().current().pointAt(2).x, 230.0f);
    send(scene.below, QEvent::MouseButtonRelease, vertex + QPointF(30, 20));
    QVERIFY(!scene.overlay->manager().isDragging());
    const QVector<QPointF> triangle = pointsOf(scene.overlay->manager().shapes().first());
    QCOMPARE(triangle.at(1), reaches ? QPointF(230, 95) : QPointF(200, 75));
    // A right click over the picture belongs to the overlay: no menu below.
    QContextMenuEvent menu(
        QContextMenuEvent::Mouse, vertex.toPoint(), scene.below->mapToGlobal(vertex.toPoint()));
    // QWidget's default handler ignores a context menu event, so an event left accepted shows that
    // it was taken before it got that far.
    QCoreApplication::sendEvent(scene.below, &menu);
    QCOMPARE(menu.isAccepted(), reaches);
}

void TestDrawTransParentRect::baseTakesNoDirection()
{
    BaseTransParentRect base;
    QVERIFY(!base.setDirection(DrawShape::DirectionLeft));
    QVERIFY(!base.setDirection(DrawShape::DirectionBoth));
}

// The class has Q_OBJECT inside a .cpp file, so its moc output must be included here, after the
// class definition.
CORVANE_TEST_MAIN(TestDrawTransParentRect)
#include "tst_drawtransparentrect.moc"
