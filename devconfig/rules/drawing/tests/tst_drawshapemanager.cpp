/*
 * Feeds scripted mouse input to a DrawShapeManager and checks the figures, ids, states and return
 * values that come out. Small helpers build Step lists, run() plays them in order, and figures()
 * reads the finished shapes back as plain point lists. Each test gets its own manager from
 * managerIn(), so no figures, ids or selection leak from one case into the next. Two units are in
 * play: mouse positions and figures() are pixels on a 400 x 300 area, while lines and polygons
 * loaded or read through the manager are percentages of that area.
 */
#include "CorvaneTestMain.h"
#include "DrawShapeManager.h"

#include <QtTest>

#include <limits>

namespace {
// One input event. For ReleaseOutside the position is ignored, since run() calls a manager method
// that takes no coordinates.
struct Step {
    enum Kind { Press, Move, Release, RightPress, RightRelease, ReleaseOutside };
    Kind kind;
    QPointF at;
};
using Steps = QVector<Step>;

Step press(double x, double y)
{
    return { Step::Press, QPointF(x, y) };
}
Step move(double x, double y)
{
    return { Step::Move, QPointF(x, y) };
}
Step release(double x, double y)
{
    return { Step::Release, QPointF(x, y) };
}
// Only the pressing half of a right click. A test that also needs the button to come up adds
// rightUp().
Step rightClick()
{
    return { Step::RightPress, QPointF(1, 1) };
}
Step rightUp()
{
    return { Step::RightRelease, QPointF(1, 1) };
}
// A left click: press, release.
Steps click(double x, double y)
{
    return { press(x, y), release(x, y) };
}
// A drag with one move on the way.
Steps drag(double x1, double y1, double x2, double y2)
{
    // The second move already reaches the release point, so the manager has seen the final
    // position before the button comes up. For drag(100, 100, 300, 120) the moves are (200, 110)
    // and (300, 120).
    return { press(x1, y1), move((x1 + x2) / 2, (y1 + y2) / 2), move(x2, y2), release(x2, y2) };
}

// Runs the steps; returns what the last press and release returned.
QPair<int, int> run(DrawShapeManager &manager, const Steps &steps)
{
    // -2 stays in place when the steps hold no press or no release. Otherwise a later press or
    // release overwrites the earlier result, so a chain of clicks reports just its last one.
    QPair<int, int> results { -2, -2 };
    for (const Step &step : steps) {
        // The manager works in single precision. The whole-number coordinates used in these steps
        // survive the narrowing unchanged, so figures can be compared with literal points.
        const float x = float(step.at.x());
        const float y = float(step.at.y());
        switch (step.kind) {
        case Step::Press:
            results.first = manager.mousePress(x, y);
            break;
        case Step::Move:
            // The third argument matches the width of 400 that managerIn() sets.
            manager.mouseMove(x, y, 400);
            break;
        case Step::Release:
            results.second = manager.mouseRelease(x, y);
            break;
        case Step::RightPress:
            manager.rightPress(x, y);
            break;
        case Step::RightRelease:
            manager.rightRelease(x, y);
            break;
        case Step::ReleaseOutside:
            manager.mouseReleaseOutside();
            break;
        }
    }
    return results;
}

// Percentages pass through single precision.
bool closeTo(const QPointF &a, const QPointF &b)
{
    // An absolute tolerance in percent: 1e-4 of a 400 pixel width is 0.0004 pixel. Values such as
    // 20 / 300 have no exact binary form and would not compare reliably without it.
    return qAbs(a.x() - b.x()) < 1e-4 && qAbs(a.y() - b.y()) < 1e-4;
}

// Drops each point's index and keeps position and order, so expected values can be written as bare
// coordinates.
QVector<QPointF> pointsOf(const DrawShape &shape)
{
    QVector<QPointF> points;
    for (const DrawPoint &point : shape.points())
        points.append(QPointF(point.x, point.y));
    return points;
}

// The finished figures as point lists, in list order.
QVector<QVector<QPointF>> figures(DrawShapeManager &manager)
{
    QVector<QVector<QPointF>> result;
    for (const DrawShape &shape : manager.shapes())
        result.append(pointsOf(shape));
    return result;
}

// The caller owns the returned manager; the tests hold it in a QScopedPointer. On this size one
// percent is 4 pixels across and 3 pixels down, which is the key to the numbers in the loading
// tests.
DrawShapeManager *managerIn(int mode)
{
    auto *manager = new DrawShapeManager;
    manager->resize(400, 300);
    manager->setDrawMode(mode);
    return manager;
}

// Three clicks place the corners and the right press closes the polygon. Without that last step
// the three points would remain an open figure.
const Steps kTriangle = click(100, 100) + click(200, 100) + click(150, 200) + Steps { rightClick() };
} // namespace

// Q_DECLARE_METATYPE specialises a Qt template, so it has to stand at global scope, outside the
// unnamed namespace. It makes the type usable as a test data column.
Q_DECLARE_METATYPE(Steps)
using Figures = QVector<QVector<QPointF>>;
Q_DECLARE_METATYPE(Figures)

class TestDrawShapeManager : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs the private slots as tests in this order. A slot ending in _data is not a test
    // itself: it is called first to fill the table for its namesake.
    void drawing_data();
    void drawing();
    void ruleLineReturns();
    void fullListStillCountsLines();
    void clearSelectedLine();
    void doubleLineRefusals();
    void polygonLimitOneReplaces();
    void pressNearVertexDropsOpenFigure();
    void rectangleRemovedByRightClick();
    void vertexDragMovesFigureToTheEnd_data();
    void vertexDragMovesFigureToTheEnd();
    void crossingDragSpringsBack();
    void setLines();
    void resizeKeepsPercent();
    void doubleLinePairs();
    void nonFiniteFiguresTakeNoId();
    void directions();
};

void TestDrawShapeManager::drawing_data()
{
    // Column names must match the names that drawing() fetches. The expected figures are in pixels
    // and in list order.
    QTest::addColumn<int>("mode");
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<Figures>("expected");
    QTest::newRow("105: press and release on one spot") << 105 << click(100, 100) << Figures {};
    // Together with the next row this brackets the shortest rule line: 19 pixels leave nothing,
    // while 200 across and 20 down make a line.
    QTest::newRow("105: a 19 px drag") << 105 << drag(100, 100, 119, 100) << Figures {};
    QTest::newRow("105: a drag") << 105 << drag(100, 100, 300, 120)
                                 << Figures { { { 100, 100 }, { 300, 120 } } };
    // One drag gives two parallel lines. The partner is the drawn line shifted 60 pixels to the
    // left with y unchanged: x 100 becomes 40 and 110 becomes 50.
    QTest::newRow("106: double line to the left")
        << 106 << drag(100, 50, 110, 250)
        << Figures { { { 100, 50 }, { 110, 250 } }, { { 40, 50 }, { 50, 250 } } };
    // A partner on the left would start at 30 - 60 = -30, outside the area, so it goes 60 pixels
    // to the right instead: 30 becomes 90 and 110 becomes 170.
    QTest::newRow("106: starting at x 30, to the right")
        << 106 << drag(30, 50, 110, 250)
        << Figures { { { 30, 50 }, { 110, 250 } }, { { 90, 50 }, { 170, 250 } } };
    // The drag falls just 5 pixels over a width of 200, too flat for a double line.
    QTest::newRow("106: near-horizontal refused") << 106 << drag(100, 50, 300, 55) << Figures {};
    QTest::newRow("104: triangle") << 104 << kTriangle
                                   << Figures { { { 100, 100 }, { 200, 100 }, { 150, 200 } } };
    // The edge from (100, 200) to (150, 50) would cut the first edge at about (133, 100). The
    // click is dropped but the figure stays open, so the right press still closes it with the four
    // earlier corners.
    QTest::newRow("104: a crossing fifth click is refused")
        << 104
        << click(100, 100) + click(200, 100) + click(200, 200) + click(100, 200) + click(150, 50)
            + Steps { rightClick() }
        << Figures { { { 100, 100 }, { 200, 100 }, { 200, 200 }, { 100, 200 } } };
    // The edge from (100, 0) to (0, 100) would cross the first one at (50, 50). The three points
    // before it remain enough for a polygon.
    QTest::newRow("104: a crossing fourth click (bow tie) is refused")
        << 104 << click(0, 0) + click(100, 100) + click(100, 0) + click(0, 100) + Steps { rightClick() }
        << Figures { { { 0, 0 }, { 100, 100 }, { 100, 0 } } };
    // At y 130 the triangle spans x 115 to 185, so (150, 130) lies inside it. If that click were
    // taken, the second polygon would come out with four points instead of three.
    QTest::newRow("104: a click inside a polygon is ignored")
        << 104
        << kTriangle + click(150, 130) + click(300, 140) + click(360, 150) + click(320, 220)
            + Steps { rightClick() }
        << Figures { { { 100, 100 }, { 200, 100 }, { 150, 200 } },
               { { 300, 140 }, { 360, 150 }, { 320, 220 } } };
    QTest::newRow("104: a right click with two points does nothing")
        << 104 << click(100, 100) + click(200, 100) + Steps { rightClick() } << Figures {};
    // The two drag corners are expanded to four points, starting at the press and following the
    // top edge first. That order matters to the comparison.
    QTest::newRow("103: rectangle") << 103 << drag(10, 10, 200, 150)
                                    << Figures { { { 10, 10 }, { 200, 10 }, { 200, 150 }, { 10, 150 } } };
    // Width and height are tested one at a time: here 15 x 140, in the next row 190 x 15. One long
    // side does not make up for a short one.
    QTest::newRow("103: a 15 px drag across") << 103 << drag(10, 10, 25, 150) << Figures {};
    QTest::newRow("103: a 15 px drag down") << 103 << drag(10, 10, 200, 25) << Figures {};
    // The second drag starts at (50, 60), inside the first rectangle but away from its corners,
    // and still draws a new figure.
    QTest::newRow("103: a second rectangle replaces the first")
        << 103 << drag(10, 10, 200, 150) + drag(50, 60, 300, 250)
        << Figures { { { 50, 60 }, { 300, 60 }, { 300, 250 }, { 50, 250 } } };
    QTest::newRow("112: clicks add nothing") << 112 << click(10, 10) + drag(10, 10, 200, 150) << Figures {};
    QTest::newRow("113 acts as 112") << 113 << click(10, 10) + drag(10, 10, 200, 150) << Figures {};
    // A plain click is enough in this mode, unlike 105, where press and release on one spot leave
    // nothing.
    QTest::newRow("101: one point, replaced")
        << 101 << click(10, 10) + click(80, 90) << Figures { { { 80, 90 } } };
    QTest::newRow("102: one line, replaced")
        << 102 << drag(10, 10, 200, 150) + drag(20, 30, 40, 250) << Figures { { { 20, 30 }, { 40, 250 } } };
}

void TestDrawShapeManager::drawing()
{
    QFETCH(int, mode);
    QFETCH(Steps, steps);
    QFETCH(Figures, expected);
    QScopedPointer<DrawShapeManager> manager(managerIn(mode));
    run(*manager, steps);
    QCOMPARE(figures(*manager), expected);
}

// Follows the return values and the selection through drawing, picking and deselecting rule lines.
void TestDrawShapeManager::ruleLineReturns()
{
    QScopedPointer<DrawShapeManager> manager(managerIn(105));
    // A click without a drag makes no line, so the release reports 0 and the next line still gets
    // id 1.
    QCOMPARE(run(*manager, click(50, 50)).second, 0);
    QCOMPARE(run(*manager, drag(10, 10, 200, 10)).second, 1);
    QCOMPARE(manager->selectedId(), 1);
    // A newly finished line takes over the selection, which is why the first line is expected back
    // in Normal below.
    QCOMPARE(run(*manager, drag(10, 100, 200, 150)).second, 2);
    QCOMPARE(manager->selectedId(), 2);
    const QVector<DrawShape> shapes = manager->shapes();
    QCOMPARE(shapes.at(0).state(), int(DrawShape::Normal));
    QCOMPARE(shapes.at(1).state(), int(DrawShape::Selected));
    // A press on the first line selects it and returns its id; elsewhere none.
    QCOMPARE(manager->mousePress(100, 10.5f), 1);
    // The selection has already changed on the press, before the button is released.
    QCOMPARE(manager->shapes().at(0).state(), int(DrawShape::Selected));
    QCOMPARE(manager->shapes().at(1).state(), int(DrawShape::Normal));
    manager->mouseRelease(100, 10.5f);
    const int elsewhere = manager->mousePress(300, 280);
    // Either value is accepted: the test only requires that a press away from the lines does not
    // return a line's id.
    QVERIFY(elsewhere == 0 || elsewhere == DrawShape::kNone);
    manager->mouseRelease(300, 280);
    // Selects the first line again so that the right press has a selection to clear. The line
    // itself must survive, as its state is read afterwards.
    manager->mousePress(100, 10.5f);
    manager->mouseRelease(100, 10.5f);
    manager->rightPress(1, 1);
    QCOMPARE(manager->selectedId(), 0);
    QCOMPARE(manager->shapes().at(0).state(), int(DrawShape::Normal));
}

// With room for two lines, a third drag adds nothing, yet its release still returns 2 rather than
// 0 or an error value.
void TestDrawShapeManager::fullListStillCountsLines()
{
    QScopedPointer<DrawShapeManager> manager(managerIn(105));
    manager->setMaxShapeCount(2);
    run(*manager, drag(10, 10, 200, 10));
    run(*manager, drag(10, 100, 200, 100));
    QCOMPARE(run(*manager, drag(10, 200, 200, 200)).second, 2);
    QCOMPARE(manager->shapes().size(), 2);
}

// Removes the middle one of three lines. The others keep their ids 1 and 3, so an id must not be
// used as a position in the list.
void TestDrawShapeManager::clearSelectedLine()
{
    QScopedPointer<DrawShapeManager> manager(managerIn(105));
    run(*manager, drag(10, 10, 200, 10));
    run(*manager, drag(10, 100, 200, 100));
    run(*manager, drag(10, 200, 200, 200));
    QCOMPARE(manager->mousePress(100, 100), 2);
    manager->mouseRelease(100, 100);
    // The result 1 matches the id of the line that is selected afterwards, not the number of lines
    // left, which is 2.
    QCOMPARE(manager->clearArea(false), 1);
    const QVector<DrawShape> left = manager->shapes();
    QCOMPARE(left.size(), 2);
    QCOMPARE(left.at(0).id(), 1);
    QCOMPARE(left.at(0).state(), int(DrawShape::Selected));
    QCOMPARE(left.at(1).id(), 3);
    QCOMPARE(manager->clearArea(true), 0);
    QCOMPARE(manager->shapes().size(), 0);
}

// One drag stores two figures with consecutive ids, and a second double line is refused while they
// exist.
void TestDrawShapeManager::doubleLineRefusals()
{
    QScopedPointer<DrawShapeManager> manager(managerIn(106));
    run(*manager, drag(100, 50, 110, 250));
    const QVector<DrawShape> pair = manager->shapes();
    QCOMPARE(pair.size(), 2);
    QCOMPARE(pair.at(0).id(), 1);
    QCOMPARE(pair.at(1).id(), 2);
    // One double line at a time.
    QCOMPARE(manager->mousePress(300, 50), DrawShape::kNone);
    // Plays the rest of the refused gesture: a move and a release that follow a rejected press
    // must not create a line either.
    run(*manager, Steps { move(320, 200), release(320, 250) });
    QCOMPARE(manager->shapes().size(), 2);
}

// With a limit of one, a new polygon takes the place of the old one instead of being refused as a
// third rule line is. Ids go on counting, so the replacement has id 2.
void TestDrawShapeManager::polygonLimitOneReplaces()
{
    QScopedPointer<DrawShapeManager> manager(managerIn(104));
    manager->setMaxShapeCount(1);
    run(*manager, kTriangle);
    run(*manager, click(300, 140) + click(360, 150) + click(320, 220) + Steps { rightClick() });
    QCOMPARE(figures(*manager), Figures({ { { 300, 140 }, { 360, 150 }, { 320, 220 } } }));
    QCOMPARE(manager->shapes().first().id(), 2);
}

// Pressing close to a corner of a finished polygon takes precedence over the figure being drawn:
// the open points are given up and a vertex drag starts.
void TestDrawShapeManager::pressNearVertexDropsOpenFigure()
{
    QScopedPointer<DrawShapeManager> manager(managerIn(104));
    run(*manager, kTriangle + click(300, 140) + click(360, 150) + Steps { move(330, 230) });
    QCOMPARE(manager->current().pointCount(), 2);
    // The point is 3 pixels right and 2 down from the corner (200, 100), about 3.6 pixels away.
    // The current figure then changes from the two open points to the triangle's three.
    QCOMPARE(manager->mousePress(203, 102), 0);
    QVERIFY(manager->isDragging());
    QCOMPARE(manager->current().pointCount(), 3);
    run(*manager, Steps { move(230, 90), release(230, 90) });
    // One figure remains, with the grabbed corner at the release position, so the two open points
    // left nothing behind.
    QCOMPARE(figures(*manager), Figures({ { { 100, 100 }, { 230, 90 }, { 150, 200 } } }));
    QVERIFY(!manager->isDragging());
}

// The finished rectangle stays the current figure, so its removal has to empty the current figure
// as well as the list.
void TestDrawShapeManager::rectangleRemovedByRightClick()
{
    QScopedPointer<DrawShapeManager> manager(managerIn(103));
    run(*manager, drag(10, 10, 200, 150));
    QCOMPARE(manager->current().kind(), 4);
    run(*manager, Steps { rightClick(), rightUp() });
    QCOMPARE(manager->shapes().size(), 0);
    QCOMPARE(manager->current().pointCount(), 0);
}

void TestDrawShapeManager::vertexDragMovesFigureToTheEnd_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("112") << 112;
    QTest::newRow("113, unknown, as 112") << 113;
    QTest::newRow("105, pressed just beyond the end") << 105;
}

// Dragging a vertex takes the figure out of its place and puts it back last: lines a, b, c are
// read back as b, c, a. Callers must not rely on list positions across a drag.
void TestDrawShapeManager::vertexDragMovesFigureToTheEnd()
{
    QFETCH(int, mode);
    QScopedPointer<DrawShapeManager> manager(managerIn(mode));
    // Slanted lines: a press just beyond an end lies outside the line's box,
    // so no rule line is hit, only the vertex.
    DrawLineInfo a;
    // In pixels this line runs from (100, 30) to (300, 90). The lines b and c have the same x
    // values and start at y 120 and 210, well away from the press.
    a.start = QPointF(25, 10);
    a.end = QPointF(75, 30);
    DrawLineInfo b = a;
    b.start.setY(40);
    b.end.setY(60);
    DrawLineInfo c = a;
    c.start.setY(70);
    c.end.setY(90);
    manager->setLines({ a, b, c }, 400, 300);
    // (97, 29) is about 3.2 pixels from the start of line a and left of its box, which begins at x
    // 100.
    QCOMPARE(manager->mousePress(97, 29), 0);
    QVERIFY(manager->isDragging());
    run(*manager, Steps { move(60, 20), release(60, 20) });
    QVector<DrawLineInfo> lines;
    manager->getLines(lines, 400, 300);
    QCOMPARE(lines.size(), 3);
    QVERIFY(closeTo(lines.at(0).start, QPointF(25, 40)));
    QVERIFY(closeTo(lines.at(1).start, QPointF(25, 70)));
    // The new start (60, 20) in pixels is 60 / 4 = 15 percent across and 20 / 3, about 6.67
    // percent, down. The other end must not have moved.
    QVERIFY(closeTo(lines.at(2).start, QPointF(15, 100.0 * 20 / 300)));
    QVERIFY(closeTo(lines.at(2).end, QPointF(75, 30)));
}

void TestDrawShapeManager::crossingDragSpringsBack()
{
    QScopedPointer<DrawShapeManager> manager(managerIn(104));
    manager->setPolygons({ QPolygonF({ { 25, 25 }, { 50, 25 }, { 50, 50 }, { 25, 50 } }) }, 400, 300);
    // Dragging the corner (200, 75) across the opposite side in one move:
    // the move is taken (the figure was simple before it), the release
    // finds the outline crossing and puts the vertex back.
    manager->mousePress(200, 75);
    // The edge from (50, 120) to (200, 150) now cuts the left side at (100, 130).
    manager->mouseMove(50, 120, 400);
    QCOMPARE(manager->current().pointAt(2).x, 50.0f);
    // The outline already crosses itself, so this move is not taken and x stays at 50 instead of
    // becoming 60.
    manager->mouseMove(60, 210, 400);
    QCOMPARE(manager->current().pointAt(2).x, 50.0f);
    manager->mouseRelease(60, 210);
    QCOMPARE(figures(*manager), Figures({ { { 100, 75 }, { 200, 75 }, { 200, 150 }, { 100, 150 } } }));
    // 112 lets a loaded polygon's vertex be dragged.
    manager->setDrawMode(112);
    QCOMPARE(manager->mousePress(100, 75), 0);
    run(*manager, Steps { move(90, 70), release(90, 70) });
    QCOMPARE(figures(*manager).first().first(), QPointF(90, 70));
}

// Covers the return value, the ids and the selection when lines are loaded. An empty list returns
// -1.
void TestDrawShapeManager::setLines()
{
    QScopedPointer<DrawShapeManager> manager(managerIn(105));
    QCOMPARE(manager->setLines({}, 400, 300), -1);
    DrawLineInfo line;
    line.start = QPointF(10, 10);
    line.end = QPointF(90, 10);
    QVector<DrawLineInfo> three { line, line, line };
    three[1].start.setY(50);
    three[2].start.setY(90);
    // Uses up an id and clears again. The three lines loaded next must still be numbered 1 to 3,
    // so numbering starts afresh.
    manager->setLines({ line }, 400, 300);
    manager->clearArea(true);
    QCOMPARE(manager->setLines(three, 400, 300), 3);
    const QVector<DrawShape> shapes = manager->shapes();
    QCOMPARE(shapes.size(), 3);
    QCOMPARE(shapes.at(2).id(), 3);
    // The last line loaded is the selected one.
    QCOMPARE(shapes.at(2).state(), int(DrawShape::Selected));
    QCOMPARE(shapes.at(0).state(), int(DrawShape::Normal));
}

// Percentages must survive a change of size while pixels scale with it: the line start at 10 and
// 20 percent is (40, 60) on 400 x 300 and (80, 120) on 800 x 600.
void TestDrawShapeManager::resizeKeepsPercent()
{
    QScopedPointer<DrawShapeManager> manager(managerIn(105));
    DrawLineInfo line;
    line.start = QPointF(10, 20);
    line.end = QPointF(70, 80);
    line.direction = 1;
    manager->setLines({ line }, 400, 300);
    // Lines and polygons share one list. figures() returns both, while getLines() hands back just
    // the line.
    manager->setPolygons({ QPolygonF({ { 5, 5 }, { 20, 5 }, { 5, 20 } }) }, 400, 300);
    const Figures before = figures(*manager);
    QVector<DrawLineInfo> linesBefore;
    manager->getLines(linesBefore, 400, 300);
    manager->resize(800, 600);
    const Figures after = figures(*manager);
    QCOMPARE(after.size(), before.size());
    for (int i = 0; i < before.size(); ++i) {
        for (int j = 0; j < before.at(i).size(); ++j)
            QCOMPARE(after.at(i).at(j), before.at(i).at(j) * 2);
    }
    QVector<DrawLineInfo> linesAfter;
    manager->getLines(linesAfter, 800, 600);
    QCOMPARE(linesAfter.size(), 1);
    QVERIFY(closeTo(linesAfter.first().start, linesBefore.first().start));
    QVERIFY(closeTo(linesAfter.first().end, linesBefore.first().end));
    QVERIFY(closeTo(linesAfter.first().start, line.start));
    QCOMPARE(linesAfter.first().direction, 1);
    // A size without area (a collapsed layout) keeps the figures whole.
    manager->resize(0, 0);
    // The figures were last laid out for 800 x 600, so this brings (80, 120) back to (40, 60). Had
    // the points been scaled by zero in between, they would have collapsed onto one spot and could
    // not be recovered.
    manager->resize(400, 300);
    QCOMPARE(figures(*manager), before);
}

// Double lines are loaded and read back as pairs, so a pair goes in whole or not at all.
void TestDrawShapeManager::doubleLinePairs()
{
    QScopedPointer<DrawShapeManager> manager(managerIn(106));
    DrawDoubleLineInfo whole;
    whole.first.start = QPointF(10, 10);
    whole.first.end = QPointF(10, 90);
    whole.first.direction = 1;
    whole.second.start = QPointF(30, 10);
    whole.second.end = QPointF(30, 90);
    DrawDoubleLineInfo halfZero = whole;
    // A default line is all zero and does not load. The second half is usable, but it is dropped
    // as well.
    halfZero.first = DrawLineInfo();
    DrawDoubleLineInfo later = whole;
    later.first.start.setX(60);
    later.first.end.setX(60);
    later.second.start.setX(80);
    later.second.end.setX(80);
    manager->setDoubleLines({ whole, halfZero, later }, 400, 300);
    const QVector<DrawShape> shapes = manager->shapes();
    // Three pairs give four figures, not five. A lone half in the list would shift the halves
    // after it into the wrong pairs.
    QCOMPARE(shapes.size(), 4);
    // The dropped pair takes no ids, so the numbers run from 1 to 4 without a gap.
    for (int i = 0; i < shapes.size(); ++i)
        QCOMPARE(shapes.at(i).id(), i + 1);
    QVector<DrawDoubleLineInfo> back;
    manager->getDoubleLines(back, 400, 300);
    QCOMPARE(back.size(), 2);
    QVERIFY(closeTo(back.at(0).first.start, whole.first.start));
    QCOMPARE(back.at(0).first.direction, 1);
    QVERIFY(closeTo(back.at(0).second.start, whole.second.start));
    QVERIFY(closeTo(back.at(1).first.start, later.first.start));
    QVERIFY(closeTo(back.at(1).second.end, later.second.end));
    // Reading an empty editor leaves the caller's list alone.
    manager->clearArea(true);
    manager->getDoubleLines(back, 400, 300);
    QCOMPARE(back.size(), 2);
}

// A figure with a NaN or infinite coordinate is skipped before an id is handed out. The first good
// polygon therefore gets id 1 although it is third in its list, and the good line gets id 2.
void TestDrawShapeManager::nonFiniteFiguresTakeNoId()
{
    QScopedPointer<DrawShapeManager> manager(managerIn(104));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    manager->setPolygons(
        { QPolygonF({ { 5, 5 }, { nan, 5 }, { 5, 20 } }), QPolygonF({ { 5, 5 }, { 20, 5 }, { 5, inf } }),
            QPolygonF({ { 50, 50 }, { 60, 50 }, { 50, 60 } }) },
        400, 300);
    DrawLineInfo bad;
    bad.start = QPointF(inf, 1);
    bad.end = QPointF(3, 4);
    DrawLineInfo good;
    good.start = QPointF(10, 10);
    good.end = QPointF(20, 20);
    manager->setLines({ bad, good }, 400, 300);
    const QVector<DrawShape> shapes = manager->shapes();
    QCOMPARE(shapes.size(), 2);
    QCOMPARE(shapes.at(0).id(), 1);
    QCOMPARE(shapes.at(0).pointCount(), 3);
    QCOMPARE(shapes.at(1).id(), 2);
    QCOMPARE(shapes.at(1).kind(), 2);
}

// Direction changes depend on the mode: 104 and 112 refuse them, 105 accepts them. Changing a line
// also requires that its id exists.
void TestDrawShapeManager::directions()
{
    QScopedPointer<DrawShapeManager> manager(managerIn(104));
    QVERIFY(!manager->setDirection(202));
    manager->setDrawMode(105);
    QVERIFY(!manager->setLineDirection(1, 202)); // an empty list
    QVERIFY(manager->setDirection(202));
    run(*manager, drag(10, 10, 200, 10));
    QVERIFY(manager->setLineDirection(1, 203));
    QVERIFY(!manager->setLineDirection(9, 203));
    // The failed call for id 9 in between has left the first line's direction alone.
    QCOMPARE(manager->shapes().first().direction(), 203);
    manager->setDrawMode(112);
    QVERIFY(!manager->setLineDirection(1, 201));
}

// The test class uses Q_OBJECT inside a .cpp file, so the moc output is included at the very end,
// after the class it refers to.
CORVANE_TEST_APPLESS_MAIN(TestDrawShapeManager)
#include "tst_drawshapemanager.moc"
