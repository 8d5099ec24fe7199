/*
 * Checks the building blocks of the drawing code without mouse input: point and list limits, the
 * kind of a figure, hit and crossing tests, conversion between pixels and percentages, and
 * copying. Most tests are tables, where a _data slot fills rows and its namesake builds a shape
 * from each row and compares the results. Shapes come mainly from shapeOf(), which numbers points
 * from 1. The conversion tests use a 400 x 300 area and pass along a running point index that may
 * advance only when a figure really loads.
 */
#include "CorvaneTestMain.h"
#include "DrawGeometry.h"
#include "DrawShape.h"
#include "DrawShapeConversion.h"
#include "DrawShapeList.h"

#include <QtTest>

#include <limits>

namespace {
// The limit is set before the points so that it applies to them. Results of addPoint() are
// ignored: a refused point is simply left out, while the index still moves on. A test that depends
// on the number of points has to check pointCount().
DrawShape shapeOf(const QVector<QPointF> &points, quint32 limit = DrawShape::kDefaultPointLimit)
{
    DrawShape shape;
    shape.setPointLimit(limit);
    int index = 1;
    for (const QPointF &point : points)
        shape.addPoint(DrawPoint(index++, float(point.x()), float(point.y())));
    return shape;
}

// Gives (0, 0), (10, 3), (20, 6) and so on. Neighbours differ clearly, so none is refused for
// lying in the same place as the one before. The points are in one straight line, which suits
// tests that only count.
QVector<QPointF> row(int count)
{
    QVector<QPointF> points;
    for (int i = 0; i < count; ++i)
        points.append(QPointF(10 * i, 3 * i));
    return points;
}
} // namespace

class TestDrawShapeModel : public QObject
{
    Q_OBJECT

private slots:
    void pointLimits_data();
    void pointLimits();
    void listLimits_data();
    void listLimits();
    void samePlace_data();
    void samePlace();
    void kinds_data();
    void kinds();
    void hits_data();
    void hits();
    void simplicity_data();
    void simplicity();
    void lineConversions_data();
    void lineConversions();
    void polygonConversions_data();
    void polygonConversions();
    void copiesKeepEverythingButTheLock();
};

// A row first builds a figure with the existing points, then offers more, either one through
// addPoint() or a whole list through setPoints().
void TestDrawShapeModel::pointLimits_data()
{
    QTest::addColumn<quint32>("limit");
    QTest::addColumn<int>("existing");
    QTest::addColumn<bool>("bySetPoints");
    QTest::addColumn<int>("offered");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("a 32-point figure refuses a 33rd") << 32u << 32 << false << 1 << false;
    QTest::newRow("a 31-point figure takes a 32nd") << 32u << 31 << false << 1 << true;
    QTest::newRow("setPoints takes exactly the limit") << 32u << 0 << true << 32 << true;
    QTest::newRow("setPoints refuses one more") << 32u << 0 << true << 33 << false;
    // Zero is a real limit that admits nothing; it does not mean unlimited.
    QTest::newRow("limit 0 refuses a point") << 0u << 0 << false << 1 << false;
    QTest::newRow("limit 0 refuses setPoints") << 0u << 0 << true << 1 << false;
}

void TestDrawShapeModel::pointLimits()
{
    QFETCH(quint32, limit);
    QFETCH(int, existing);
    QFETCH(bool, bySetPoints);
    QFETCH(int, offered);
    QFETCH(bool, accepted);
    DrawShape shape = shapeOf(row(existing), limit);
    // Checks the starting figure itself, since shapeOf() would hide a refused point.
    QCOMPARE(shape.pointCount(), existing);
    if (bySetPoints) {
        QVector<DrawPoint> points;
        for (int i = 0; i < offered; ++i)
            points.append(DrawPoint(i + 1, float(i), float(i)));
        QCOMPARE(shape.setPoints(points), accepted);
        // A refused list leaves the count as it was: 33 points offered to a limit of 32 give 0,
        // not a figure filled up to 32.
        QCOMPARE(shape.pointCount(), accepted ? offered : existing);
    } else {
        // The point is far from the others, as a 32-point row ends at (310, 93). A refusal can
        // therefore only come from the limit.
        QCOMPARE(shape.addPoint(DrawPoint(99, 1000.0f, 999.0f)), accepted);
        QCOMPARE(shape.pointCount(), existing + (accepted ? 1 : 0));
    }
}

void TestDrawShapeModel::listLimits_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("appends");
    QTest::addColumn<int>("kept");
    QTest::newRow("limit 0 refuses every figure") << 0 << 3 << 0;
    QTest::newRow("limit 4 refuses the fifth") << 4 << 5 << 4;
    // -1 is a marker for this test: setLimit() is not called, so the row shows the limit a new
    // list starts with.
    QTest::newRow("new list keeps 4") << -1 << 6 << 4;
}

void TestDrawShapeModel::listLimits()
{
    QFETCH(int, limit);
    QFETCH(int, appends);
    QFETCH(int, kept);
    DrawShapeList list;
    if (limit >= 0)
        list.setLimit(limit);
    for (int i = 0; i < appends; ++i) {
        DrawShape shape = shapeOf(row(2));
        shape.setId(i + 1);
        // The first figures up to the limit are accepted and later ones refused. With limit 4 the
        // append at i = 4 is the first to return false.
        QCOMPARE(list.append(shape), i < kept);
    }
    QCOMPARE(list.size(), kept);
}

void TestDrawShapeModel::samePlace_data()
{
    QTest::addColumn<float>("dx");
    QTest::addColumn<bool>("added");
    QTest::newRow("exactly the same place") << 0.0f << false;
    QTest::newRow("within 1e-6") << 5e-7f << false;
    QTest::newRow("0.01 pixel away") << 0.01f << true;
}

// The offered point has the same y as the last point (50, 60), so dx alone decides whether it
// counts as a new place. A refused point must leave the count at 2.
void TestDrawShapeModel::samePlace()
{
    QFETCH(float, dx);
    QFETCH(bool, added);
    DrawShape shape = shapeOf({ QPointF(1, 1), QPointF(50, 60) });
    QCOMPARE(shape.addPoint(DrawPoint(3, 50.0f + dx, 60.0f)), added);
    QCOMPARE(shape.pointCount(), added ? 3 : 2);
}

// The kind equals the number of points up to 4, and from 5 points on it stays at 5, as the row
// with 7 points shows.
void TestDrawShapeModel::kinds_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("kind");
    QTest::newRow("empty") << 0 << 0;
    QTest::newRow("point") << 1 << 1;
    QTest::newRow("line") << 2 << 2;
    QTest::newRow("triangle") << 3 << 3;
    QTest::newRow("4 points") << 4 << 4;
    QTest::newRow("5 points") << 5 << 5;
    QTest::newRow("7 points") << 7 << 5;
}

void TestDrawShapeModel::kinds()
{
    QFETCH(int, points);
    QFETCH(int, kind);
    QCOMPARE(shapeOf(row(points)).kind(), kind);
}

// Covers two separate tests on the same probe: distance to a vertex, and the box around a segment.
// A probe can pass one and fail the other.
void TestDrawShapeModel::hits_data()
{
    QTest::addColumn<QPointF>("probe");
    QTest::addColumn<QLineF>("segment");
    QTest::addColumn<bool>("nearVertex"); // pointNear radius 5 from the segment's first point
    QTest::addColumn<bool>("inBox");
    // The radius is exclusive: a distance of exactly 5 is not near, while 4.9 in the next row is.
    QTest::newRow("exactly 5 px from a vertex")
        << QPointF(105, 0) << QLineF(100, 0, 100, 200) << false << false;
    QTest::newRow("4.9 px from a vertex") << QPointF(104.9, 0) << QLineF(100, 0, 100, 200) << true << false;
    // For an upright segment the box test looks only at the sideways distance. The segment ends at
    // y 200, yet y 500 still counts as inside because x is off by just 0.5.
    QTest::newRow("vertical box, half a pixel off, far below")
        << QPointF(100.5, 500) << QLineF(100, 0, 100, 200) << false << true;
    QTest::newRow("vertical box, 1.5 px off")
        << QPointF(101.5, 50) << QLineF(100, 0, 100, 200) << false << false;
    // The same rule turned by 90 degrees: only the vertical distance of 0.5 counts, although x is
    // 800 pixels beyond the end.
    QTest::newRow("horizontal box, far to the right")
        << QPointF(900, 10.5) << QLineF(0, 10, 100, 10) << false << true;
    // At x 50 the line itself is at y 40, so the probe is 10 pixels below it. For a slanted
    // segment the whole rectangle between its ends counts, not closeness to the line.
    QTest::newRow("inside a slanted box") << QPointF(50, 50) << QLineF(0, 0, 100, 80) << false << true;
    QTest::newRow("outside a slanted box") << QPointF(150, 50) << QLineF(0, 0, 100, 80) << false << false;
}

void TestDrawShapeModel::hits()
{
    QFETCH(QPointF, probe);
    QFETCH(QLineF, segment);
    QFETCH(bool, nearVertex);
    QFETCH(bool, inBox);
    const DrawShape line = shapeOf({ segment.p1(), segment.p2() });
    // pointNear() returns kNone when no vertex is in reach, so the comparison turns its result
    // into a yes or no.
    QCOMPARE(line.pointNear(float(probe.x()), float(probe.y()), 5.0f) != DrawShape::kNone, nearVertex);
    const DrawPoint p(0, float(probe.x()), float(probe.y()));
    QCOMPARE(DrawGeometry::boxTest(p, line.points().first(), line.points().last()), inBox);
}

// Each row answers two questions: whether the first figure crosses itself, and whether it crosses
// the second.
void TestDrawShapeModel::simplicity_data()
{
    QTest::addColumn<QVector<QPointF>>("first");
    QTest::addColumn<QVector<QPointF>>("second");
    QTest::addColumn<bool>("simple"); // of the first
    QTest::addColumn<bool>("crossing"); // first against second
    const QVector<QPointF> square { { 0, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 } };
    // The same corners as the square in another order. The edges (0, 0)-(100, 100) and (100,
    // 0)-(0, 100) meet at (50, 50).
    const QVector<QPointF> bowTie { { 0, 0 }, { 100, 100 }, { 100, 0 }, { 0, 100 } };
    QTest::newRow("square") << square << QVector<QPointF> { { 300, 300 }, { 400, 300 } } << true << false;
    QTest::newRow("bow tie") << bowTie << QVector<QPointF> { { 300, 300 }, { 400, 300 } } << false << false;
    // Touching at a shared end point already counts as crossing.
    QTest::newRow("segments meeting at an end point")
        << QVector<QPointF> { { 0, 0 }, { 100, 0 } } << QVector<QPointF> { { 100, 0 }, { 200, 50 } } << true
        << true;
    QTest::newRow("proper crossing") << QVector<QPointF> { { 0, 0 }, { 100, 100 } }
                                     << QVector<QPointF> { { 0, 100 }, { 100, 0 } } << true << true;
    // Both segments lie on y 100 with a gap from x 200 to 300, and the expected answer is still a
    // crossing. Code that uses crosses() has to allow for this.
    QTest::newRow("collinear with a flat segment, far beyond its end")
        << QVector<QPointF> { { 300, 100 }, { 350, 100 } } << QVector<QPointF> { { 100, 100 }, { 200, 100 } }
        << true << true;
    // The lone point is far outside the square, so the result comes from the point count and not
    // from the position.
    QTest::newRow("one-point figure counts as crossed")
        << square << QVector<QPointF> { { 500, 500 } } << true << true;
}

void TestDrawShapeModel::simplicity()
{
    QFETCH(QVector<QPointF>, first);
    QFETCH(QVector<QPointF>, second);
    QFETCH(bool, simple);
    QFETCH(bool, crossing);
    const DrawShape a = shapeOf(first);
    const DrawShape b = shapeOf(second);
    QCOMPARE(DrawGeometry::isSimple(a), simple);
    QCOMPARE(DrawGeometry::crosses(a, b), crossing);
    // With the second figure as its sole entry, the list has to give the same answer as the direct
    // comparison.
    DrawShapeList list;
    list.append(b);
    QCOMPARE(list.intersectsAny(a), crossing);
}

void TestDrawShapeModel::lineConversions_data()
{
    QTest::addColumn<DrawLineInfo>("item");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<QLineF>("pixels"); // on 400 x 300
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    DrawLineInfo zero;
    QTest::newRow("all zero") << zero << false << QLineF();
    // Three of the four values are zero, but this is a real line. Only a line with all four at
    // zero counts as empty, so a start at the corner must not be enough to refuse it.
    DrawLineInfo upright;
    upright.end = QPointF(0, 50);
    QTest::newRow("(0,0)-(0,50)") << upright << true << QLineF(0, 0, 0, 150);
    // 100 percent maps to the full size, 400 and 300, not to the last pixel.
    DrawLineInfo diagonal;
    diagonal.end = QPointF(100, 100);
    QTest::newRow("corner to corner") << diagonal << true << QLineF(0, 0, 400, 300);
    DrawLineInfo notANumber;
    notANumber.start = QPointF(nan, 10);
    notANumber.end = QPointF(50, 50);
    QTest::newRow("NaN") << notANumber << false << QLineF();
    DrawLineInfo infinite;
    infinite.start = QPointF(10, 10);
    infinite.end = QPointF(50, -inf);
    QTest::newRow("infinity") << infinite << false << QLineF();
    // 1e39 is finite as a double but above the largest float, about 3.4e38. Checking the input for
    // infinity alone would let it through.
    DrawLineInfo huge;
    huge.start = QPointF(1e39, 10);
    huge.end = QPointF(50, 50);
    QTest::newRow("finite, too large for a float pixel") << huge << false << QLineF();
    // Values are not clamped: -10 percent of 400 is -40 and 150 percent is 600.
    DrawLineInfo outside;
    outside.start = QPointF(-10, 10);
    outside.end = QPointF(150, 50);
    QTest::newRow("finite, beyond 0..100, as given") << outside << true << QLineF(-40, 30, 600, 150);
}

void TestDrawShapeModel::lineConversions()
{
    QFETCH(DrawLineInfo, item);
    QFETCH(bool, loads);
    QFETCH(QLineF, pixels);
    DrawShape shape;
    int next = 1;
    QCOMPARE(DrawShapeConversion::fromLineInfo(item, DrawShapeConversion::SingleLine, shape, next, 400, 300),
        loads);
    if (!loads) {
        // A refused line leaves the shape empty and the running index untouched, so the next
        // figure can use the same number.
        QCOMPARE(shape.pointCount(), 0);
        QCOMPARE(next, 1);
        return;
    }
    // Two points were numbered 1 and 2, which leaves 3 as the next free index.
    QCOMPARE(next, 3);
    QCOMPARE(shape.points().first().x, float(pixels.x1()));
    QCOMPARE(shape.points().first().y, float(pixels.y1()));
    QCOMPARE(shape.points().last().x, float(pixels.x2()));
    QCOMPARE(shape.points().last().y, float(pixels.y2()));
    DrawLineInfo back;
    QVERIFY(DrawShapeConversion::toLineInfo(shape, back, 400, 300));
    // The way back goes through float pixels, so the percentages are compared with a small
    // tolerance.
    QVERIFY(qAbs(back.start.x() - item.start.x()) < 1e-4 && qAbs(back.start.y() - item.start.y()) < 1e-4);
    QVERIFY(qAbs(back.end.x() - item.end.x()) < 1e-4 && qAbs(back.end.y() - item.end.y()) < 1e-4);
}

void TestDrawShapeModel::polygonConversions_data()
{
    QTest::addColumn<QVector<QPointF>>("pixels");
    QTest::addColumn<bool>("isLine");
    QTest::newRow("triangle gives no line") << QVector<QPointF> { { 0, 0 }, { 400, 0 }, { 0, 300 } } << false;
    QTest::newRow("line (0,0)-(400,300)") << QVector<QPointF> { { 0, 0 }, { 400, 300 } } << true;
}

void TestDrawShapeModel::polygonConversions()
{
    QFETCH(QVector<QPointF>, pixels);
    QFETCH(bool, isLine);
    const DrawShape shape = shapeOf(pixels);
    DrawLineInfo line;
    // 7 is a marker that shows whether toLineInfo() has written to the line.
    line.direction = 7;
    QCOMPARE(DrawShapeConversion::toLineInfo(shape, line, 400, 300), isLine);
    if (isLine) {
        QCOMPARE(line.start, QPointF(0, 0));
        QCOMPARE(line.end, QPointF(100, 100));
        // On success the marker is overwritten with the shape's own direction, 0 here.
        QCOMPARE(line.direction, 0);
        QCOMPARE(line.bothWays, false);
    } else {
        // With three points the call fails and must leave the caller's line as it was.
        QCOMPARE(line.direction, 7);
        QCOMPARE(line.end, QPointF());
    }
    const QPolygonF percent = DrawShapeConversion::toPolygon(shape, 400, 300);
    QCOMPARE(percent.size(), pixels.size());
    // On 400 x 300 a percentage is x / 4 and y / 3, so (400, 300) becomes (100, 100) and (0, 300)
    // becomes (0, 100).
    QCOMPARE(percent.last(), QPointF(pixels.last().x() / 4, pixels.last().y() / 3));
    DrawShape loaded;
    int next = 10;
    QVERIFY(DrawShapeConversion::fromPolygon(percent, loaded, next, 400, 300));
    QCOMPARE(loaded.pointCount(), pixels.size());
    QCOMPARE(loaded.points().first().index, 10);
    // One bad coordinate in an otherwise good polygon must refuse the whole figure, not just that
    // point.
    QPolygonF broken = percent;
    broken[0].setY(std::numeric_limits<double>::quiet_NaN());
    DrawShape refused;
    QVERIFY(!DrawShapeConversion::fromPolygon(broken, refused, next, 400, 300));
    // Finite as a double, but beyond the range of a float pixel.
    broken[0].setY(-1e40);
    QVERIFY(!DrawShapeConversion::fromPolygon(broken, refused, next, 400, 300));
    // Only the successful load moved the index on: to 13 for the triangle and 12 for the line. The
    // two refusals added nothing.
    QCOMPARE(next, 10 + pixels.size());
    QVERIFY(!DrawShapeConversion::fromPolygon(QPolygonF(), refused, next, 400, 300));
    QCOMPARE(refused.pointCount(), 0);
}

// A copy takes over id, limit, state, direction, closed flag, cursor and points, but is
// independent afterwards.
void TestDrawShapeModel::copiesKeepEverythingButTheLock()
{
    DrawShape shape = shapeOf(row(3), 7);
    shape.setId(5);
    shape.setState(DrawShape::Selected);
    shape.setDirection(DrawShape::DirectionBoth);
    shape.setClosed(true);
    shape.setCursor(4, 5);
    DrawShape copy(shape);
    QCOMPARE(copy.id(), 5);
    QCOMPARE(copy.pointLimit(), 7u);
    QCOMPARE(copy.state(), int(DrawShape::Selected));
    QCOMPARE(copy.direction(), int(DrawShape::DirectionBoth));
    QVERIFY(copy.isClosed());
    QCOMPARE(copy.cursor().x, 4.0f);
    QCOMPARE(copy.pointCount(), 3);
    // A copy's operations take its own lock: working on both never blocks.
    QVERIFY(copy.movePoint(2, 1, 1));
    QVERIFY(shape.removePoint(2));
    copy.reset();
    // reset() clears the id but keeps the point limit, so a reused shape stays bound by the limit
    // it was given.
    QCOMPARE(copy.pointLimit(), 7u);
    QCOMPARE(copy.id(), 0);
    // Three points less the one removed. Resetting the copy has not touched the original.
    QCOMPARE(shape.pointCount(), 2);
}

CORVANE_TEST_APPLESS_MAIN(TestDrawShapeModel)
#include "tst_drawshapemodel.moc"
