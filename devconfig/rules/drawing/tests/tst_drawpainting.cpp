/*
 * Checks how DrawShapeManager paints its figures by reading the strokes back as data instead of
 * comparing pixels. A test loads figures or clicks them in, picks a draw mode, and has paint() run
 * the manager through a DrawPainter onto a RecordingPaintDevice; it then compares the strokes'
 * ends, pens and order. The last test paints without a usable painter instead. Each test has a
 * manager of its own, so modes and figures don't carry over between tests or data rows.
 */
#include "CorvaneTestMain.h"
#include "DrawPainter.h"
#include "DrawShapeManager.h"
#include "RecordingPaintDevice.h"

#include <QPainter>
#include <QtTest>

namespace {
// Plain RGB without alpha: comparisons mask the alpha byte off first.
constexpr QRgb kGreen = 0x7cfc00;
constexpr QRgb kRed = 0xff0000;
constexpr QRgb kYellow = 0xffff00;

// Percent equals pixels on a 100 x 100 reference, so figures load as given.
DrawLineInfo lineInfo(const QLineF &line, int direction = 0, bool bothWays = false)
{
    DrawLineInfo info;
    info.start = line.p1();
    info.end = line.p2();
    info.direction = direction;
    info.bothWays = bothWays;
    return info;
}

// Clearing first leaves the device with this painting alone. Both pointers are reset before the
// local QPainter goes out of scope, so neither the manager nor the DrawPainter keeps a dangling
// one. The DrawPainter comes from the caller when a test wants to read the state the painting left
// in it.
void paint(DrawShapeManager &manager, RecordingPaintDevice &device, DrawPainter &drawPainter)
{
    device.clear();
    QPainter painter(&device);
    drawPainter.setPainter(&painter);
    manager.setPainter(&drawPainter);
    manager.paint();
    manager.setPainter(nullptr);
    drawPainter.setPainter(nullptr);
}

void paint(DrawShapeManager &manager, RecordingPaintDevice &device)
{
    DrawPainter drawPainter;
    paint(manager, device, drawPainter);
}

// The alpha is checked apart from the colour, so a stroke of the right colour but with another
// opacity than kAlpha doesn't match.
bool isColour(const RecordedStroke &stroke, QRgb colour)
{
    return (stroke.colour.rgb() & 0xffffff) == colour && stroke.colour.alpha() == DrawPainter::kAlpha;
}

bool samePoint(const QPointF &a, const QPointF &b)
{
    return qAbs(a.x() - b.x()) < 0.01 && qAbs(a.y() - b.y()) < 0.01;
}

// The tips of the arrows: strokes that end at the midpoint and start 30 px
// away from it.
QVector<QPointF> tipsOf(const RecordingPaintDevice &device, const QPointF &mid)
{
    QVector<QPointF> tips;
    for (const RecordedStroke &stroke : device.lines()) {
        // Both conditions are needed: a double line's connector may also end at this midpoint, and
        // a line of zero length does too, but neither is 30 px long. An arrow's other strokes
        // start at the tip but end elsewhere.
        if (samePoint(stroke.line.p2(), mid) && qAbs(stroke.line.length() - 30.0) < 0.01)
            tips.append(stroke.line.p1());
    }
    return tips;
}

QVector<RecordedStroke> ofColour(const QVector<RecordedStroke> &strokes, QRgb colour)
{
    QVector<RecordedStroke> result;
    for (const RecordedStroke &stroke : strokes) {
        if (isColour(stroke, colour))
            result.append(stroke);
    }
    return result;
}
} // namespace

using Points = QVector<QPointF>;

class TestDrawPainting : public QObject
{
    Q_OBJECT

private slots:
    void arrowTips_data();
    void arrowTips();
    void selectedLineIsRedThenGreenAgain();
    void modeFilters_data();
    void modeFilters();
    void connector_data();
    void connector();
    void zeroLengthLineConnectsAtItsMidpoint();
    void openTriangleFourSegments();
    void nothingWithoutAPainter();
};

// Direction 0 points to the left of the way from start to end, direction 1 to the right, with y
// growing downwards. For a line by (dx, dy) the left tip is the midpoint plus 30 * (dy, -dx) /
// length: (100, 0) gives (0, -30), so (150, 100) becomes (150, 70); (0, 100) gives (30, 0), so
// (100, 150) becomes (130, 150). Swapping the ends flips the side. With both ways, the right-hand
// tip is expected first, since the tips are compared by index.
void TestDrawPainting::arrowTips_data()
{
    QTest::addColumn<QLineF>("line");
    QTest::addColumn<int>("direction");
    QTest::addColumn<bool>("bothWays");
    QTest::addColumn<Points>("tips");
    QTest::newRow("horizontal 201: up") << QLineF(100, 100, 200, 100) << 0 << false << Points { { 150, 70 } };
    QTest::newRow("horizontal 202: down")
        << QLineF(100, 100, 200, 100) << 1 << false << Points { { 150, 130 } };
    QTest::newRow("horizontal 203: both")
        << QLineF(100, 100, 200, 100) << 0 << true << Points { { 150, 130 }, { 150, 70 } };
    QTest::newRow("vertical 201: right of the screen")
        << QLineF(100, 100, 100, 200) << 0 << false << Points { { 130, 150 } };
    QTest::newRow("reversed horizontal 201: down")
        << QLineF(200, 100, 100, 100) << 0 << false << Points { { 150, 130 } };
}

void TestDrawPainting::arrowTips()
{
    QFETCH(QLineF, line);
    QFETCH(int, direction);
    QFETCH(bool, bothWays);
    QFETCH(Points, tips);
    DrawShapeManager manager;
    manager.setDrawMode(DrawShapeManager::DirectionLineMode);
    manager.setLines({ lineInfo(line, direction, bothWays) }, 100, 100);
    RecordingPaintDevice device;
    paint(manager, device);
    const Points drawn = tipsOf(device, line.center());
    // A failed QCOMPARE leaves the test here, so the loop below can't index past the tips drawn.
    QCOMPARE(drawn.size(), tips.size());
    for (int i = 0; i < tips.size(); ++i)
        QVERIFY2(samePoint(drawn.at(i), tips.at(i)),
            qPrintable(QStringLiteral("tip %1,%2").arg(drawn.at(i).x()).arg(drawn.at(i).y())));
    // Each arrow is three strokes from its tip.
    int fromTips = 0;
    for (const RecordedStroke &stroke : device.lines()) {
        for (const QPointF &tip : tips)
            fromTips += samePoint(stroke.line.p1(), tip) ? 1 : 0;
    }
    // Two tips must give six strokes. The figure's own line doesn't count, as it starts at its end
    // point and not at a tip.
    QCOMPARE(fromTips, 3 * tips.size());
}

void TestDrawPainting::selectedLineIsRedThenGreenAgain()
{
    DrawShapeManager manager;
    manager.setDrawMode(DrawShapeManager::DirectionLineMode);
    // The last line loaded is selected.
    QCOMPARE(manager.setLines(
                 { lineInfo(QLineF(10, 10, 300, 10)), lineInfo(QLineF(10, 200, 300, 250)) }, 100, 100),
        2);
    RecordingPaintDevice device;
    paint(manager, device);
    const QVector<RecordedStroke> &strokes = device.strokes();
    int selected = -1;
    for (int i = 0; i < strokes.size(); ++i) {
        if (strokes.at(i).kind == RecordedStroke::Line && samePoint(strokes.at(i).line.p1(), { 10, 200 })) {
            selected = i;
            break;
        }
    }
    // Stays -1 when the second line wasn't drawn at all, which would make the lookups below run
    // out of range.
    QVERIFY(selected >= 0);
    QVERIFY(isColour(strokes.at(selected), kRed));
    QCOMPARE(strokes.at(selected).width, 3.0);
    QCOMPARE(strokes.at(selected).style, Qt::SolidLine);
    // The markers keep the width the pen was left with.
    QCOMPARE(strokes.at(selected + 1).kind, RecordedStroke::Ellipse);
    QCOMPARE(strokes.at(selected + 1).width, 3.0);
    // Skips the vertex discs to reach the next line stroke, which belongs to the selected line's
    // arrow. It must be green and 2 px wide again: the red, 3 px pen applies to the line itself
    // and must not leak into what follows.
    int next = selected + 1;
    while (next < strokes.size() && strokes.at(next).kind != RecordedStroke::Line)
        ++next;
    QVERIFY(next < strokes.size());
    QVERIFY(isColour(strokes.at(next), kGreen));
    QCOMPARE(strokes.at(next).width, 2.0);
    // The unselected line before it is green, 2 px.
    QVERIFY(isColour(strokes.first(), kGreen));
    QCOMPARE(strokes.first().width, 2.0);
    // Vertex markers are red discs of radius 5.
    const QVector<RecordedStroke> discs = device.ellipses();
    // Two lines with two ends each. The first disc's square from (5, 5), 10 px wide, is centred on
    // the vertex (10, 10).
    QCOMPARE(discs.size(), 4);
    QCOMPARE(discs.first().rect, QRectF(5, 5, 10, 10));
}

// The line count includes arrow strokes, so a 1 also says that the line gets no arrow in that
// mode. A closed polygon arrives as one Polygon stroke and adds nothing to the line count.
void TestDrawPainting::modeFilters_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("lines"); // strokes of the listed line
    QTest::addColumn<int>("polygons");
    QTest::newRow("104 draws the polygon, not the line") << 104 << 0 << 1;
    QTest::newRow("102 draws the line, not the polygon") << 102 << 1 << 0;
    QTest::newRow("112 draws both") << 112 << 1 << 1;
    QTest::newRow("113 draws as 112") << 113 << 1 << 1;
    QTest::newRow("103 draws neither") << 103 << 0 << 0;
}

void TestDrawPainting::modeFilters()
{
    QFETCH(int, mode);
    QFETCH(int, lines);
    QFETCH(int, polygons);
    DrawShapeManager manager;
    manager.setLines({ lineInfo(QLineF(10, 10, 300, 10)) }, 100, 100);
    manager.setPolygons({ QPolygonF({ { 50, 50 }, { 90, 50 }, { 70, 90 } }) }, 100, 100);
    manager.setDrawMode(mode);
    RecordingPaintDevice device;
    paint(manager, device);
    QCOMPARE(device.lines().size(), lines);
    QCOMPARE(device.polygons().size(), polygons);
    if (polygons)
        QCOMPARE(device.polygons().first().polygon, QPolygonF({ { 50, 50 }, { 90, 50 }, { 70, 90 } }));
}

void TestDrawPainting::connector_data()
{
    QTest::addColumn<QLineF>("first");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QPointF>("start");
    // The connector starts at the tip of the first line's arrow, 30 px from its midpoint (100,
    // 150), and not at the line itself. Left of a downward line is the screen's right, hence x
    // 130; 202 takes the other side, x 70.
    QTest::newRow("vertical, 201: left, on the screen's right")
        << QLineF(100, 50, 100, 250) << 201 << QPointF(130, 150);
    QTest::newRow("vertical, 202") << QLineF(100, 50, 100, 250) << 202 << QPointF(70, 150);
    // An arrow pointing both ways has two tips; the connector leaves from the left one.
    QTest::newRow("vertical, 203 as 201") << QLineF(100, 50, 100, 250) << 203 << QPointF(130, 150);
    // The midpoint is (200, 52.5) and the tip lies straight above it. The exact perpendicular
    // would end near (200.75, 22.51), outside samePoint's tolerance, so this row pins that a
    // nearly horizontal line is treated as horizontal.
    QTest::newRow("near-horizontal, 201: up") << QLineF(100, 50, 300, 55) << 201 << QPointF(200, 22.5);
    // At 45 degrees the 30 px split evenly between the axes, about 21.2 each: from (200, 150) to
    // the right of the line's way is about (178.8, 171.2).
    QTest::newRow("slanted, 202") << QLineF(100, 50, 300, 250) << 202
                                  << QPointF(200 - 30 / std::sqrt(2.0), 150 + 30 / std::sqrt(2.0));
}

void TestDrawPainting::connector()
{
    QFETCH(QLineF, first);
    QFETCH(int, direction);
    QFETCH(QPointF, start);
    DrawShapeManager manager;
    manager.setDrawMode(DrawShapeManager::DoubleLineMode);
    DrawDoubleLineInfo pair;
    pair.first = lineInfo(first);
    pair.second = lineInfo(first.translated(-60, 0));
    manager.setDoubleLines({ pair }, 100, 100);
    QVERIFY(manager.setLineDirection(1, direction));
    RecordingPaintDevice device;
    DrawPainter drawPainter;
    paint(manager, device, drawPainter);
    const QVector<RecordedStroke> connectors = ofColour(device.lines(), kYellow);
    QCOMPARE(connectors.size(), 1);
    QCOMPARE(connectors.first().style, Qt::DashDotDotLine);
    QCOMPARE(connectors.first().width, 2.0);
    QVERIFY2(samePoint(connectors.first().line.p1(), start),
        qPrintable(QStringLiteral("%1,%2")
                       .arg(connectors.first().line.p1().x())
                       .arg(connectors.first().line.p1().y())));
    // Whatever side the arrow is on, the far end is the second line's midpoint, here 60 px left of
    // the first's.
    QVERIFY(samePoint(connectors.first().line.p2(), first.translated(-60, 0).center()));
    // Strokes after the connector are green again.
    QCOMPARE(drawPainter.lineBrush().color().rgb() & 0xffffff, kGreen);
    // The same pair in another mode: connectors belong to double-line mode, not to the figures.
    manager.setDrawMode(DrawShapeManager::DirectionLineMode);
    paint(manager, device);
    QCOMPARE(ofColour(device.lines(), kYellow).size(), 0);
}

void TestDrawPainting::zeroLengthLineConnectsAtItsMidpoint()
{
    DrawShapeManager manager;
    DrawDoubleLineInfo pair;
    pair.first = lineInfo(QLineF(100, 100, 100, 300));
    pair.second = lineInfo(QLineF(200, 100, 200, 300));
    manager.setDoubleLines({ pair }, 100, 100);
    // Drag the first line's end onto its start (112 drags any vertex).
    manager.setDrawMode(DrawShapeManager::NoNewFigures);
    QCOMPARE(manager.mousePress(100, 300), 0);
    manager.mouseMove(100, 100, 400);
    manager.mouseRelease(100, 100);
    manager.setDrawMode(DrawShapeManager::DoubleLineMode);
    RecordingPaintDevice device;
    paint(manager, device);
    // With both ends at (100, 100) the line has no direction, so there is no side to put an arrow
    // on. The connector then starts at the midpoint itself; a division by the zero length would
    // give coordinates that fail samePoint.
    QVERIFY(tipsOf(device, QPointF(100, 100)).isEmpty());
    const QVector<RecordedStroke> connectors = ofColour(device.lines(), kYellow);
    QCOMPARE(connectors.size(), 1);
    const QLineF connector = connectors.first().line;
    // Either end may come first, as only the points joined matter here.
    QVERIFY(samePoint(connector.p1(), { 100, 100 }) || samePoint(connector.p2(), { 100, 100 }));
    QVERIFY(samePoint(connector.p1(), { 200, 200 }) || samePoint(connector.p2(), { 200, 200 }));
}

void TestDrawPainting::openTriangleFourSegments()
{
    DrawShapeManager manager;
    manager.resize(400, 300);
    manager.setDrawMode(DrawShapeManager::PolygonMode);
    for (const QPointF &at : { QPointF(100, 100), QPointF(200, 100), QPointF(150, 200) }) {
        manager.mousePress(float(at.x()), float(at.y()));
        manager.mouseRelease(float(at.x()), float(at.y()));
    }
    manager.mouseMove(120, 250, 400);
    RecordingPaintDevice device;
    paint(manager, device);
    const QVector<RecordedStroke> segments = device.lines();
    QCOMPARE(segments.size(), 4);
    // The cursor acts as a provisional fourth vertex: one segment from it to the first point, the
    // two fixed edges, and one from the last point back to it. Three placed points therefore give
    // four segments.
    const QVector<QLineF> expected { QLineF(120, 250, 100, 100), QLineF(100, 100, 200, 100),
        QLineF(200, 100, 150, 200), QLineF(150, 200, 120, 250) };
    for (int i = 0; i < 4; ++i)
        QCOMPARE(segments.at(i).line, expected.at(i));
    // Only placed vertices get a disc, not the cursor, and an open figure is drawn as separate
    // lines instead of a polygon.
    QCOMPARE(device.ellipses().size(), 3);
    QCOMPARE(device.polygons().size(), 0);
}

void TestDrawPainting::nothingWithoutAPainter()
{
    DrawShapeManager manager;
    manager.setLines({ lineInfo(QLineF(10, 10, 300, 10)) }, 100, 100);
    manager.paint(); // no painter set: must not touch anything
    // The second way to lack a painter: a DrawPainter is set, but it holds no QPainter. Painting
    // must cope with both.
    DrawPainter unset;
    manager.setPainter(&unset);
    manager.paint();
    QVERIFY(unset.painter() == nullptr);
}

CORVANE_TEST_MAIN(TestDrawPainting)
#include "tst_drawpainting.moc"
