// The painting half of DrawShapeManager: finished figures by edit mode, the
// figure being drawn with its rubber lines, direction arrows and the
// connectors of double lines.
#include "DrawShapeManager.h"

#include "DrawGeometry.h"
#include "DrawPainter.h"

#include <QPainter>

#include <cmath>

namespace {
constexpr qreal kVertexRadius = 5.0;
constexpr float kTipDistance = 30.0f;
constexpr float kArrowBack = 20.0f;
constexpr float kArrowSpread = 5.0f;
// Margin in pixels, 38 in all, that reachOf and workingBounds put round a figure's points. It
// follows kTipDistance by itself, but the extra 8 must still cover the stroke width at an arrow's
// tip, and crosses and vertex discs must fit in the whole margin. If it is too small, a clipped
// paint leaves out figures that reach into the clip.
constexpr float kReach = kTipDistance + 8.0f;
constexpr int kSolid = 0;
constexpr int kDashDotDot = 4;
constexpr quint32 kSelectedColour = 0xff0000;
constexpr quint32 kConnectorColour = 0xffff00;

QPointF toQPointF(const DrawPoint &point)
{
    return QPointF(point.x, point.y);
}

DrawPoint offset(const DrawPoint &from, float dx, float dy)
{
    DrawPoint point = from;
    point.x += dx;
    point.y += dy;
    return point;
}

// The unit vector along the line, or (0, 0) for a line without length.
QPointF unitAlong(const DrawShape &line)
{
    // Needs at least one point, because first() and last() may not be called on an empty list.
    // Callers make sure of it by passing figures of kind 2.
    const DrawPoint &a = line.points().first();
    const DrawPoint &b = line.points().last();
    const float length = DrawGeometry::distance(a, b);
    // Avoids dividing by zero; callers test the result with isNull() and give up on a side.
    if (length <= 0.0f)
        return QPointF();
    return QPointF((b.x - a.x) / length, (b.y - a.y) / length);
}

// The unit perpendicular whose x is positive; for a horizontal line it
// points down the screen.
QPointF unitPerpendicular(const QPointF &along)
{
    // Turning the line round gives the same normal: (1, 0) and (-1, 0) both end as (0, 1), and (0,
    // 1) ends as (1, 0). The candidates built from it depend on where the line lies, not on which
    // end is stored first.
    QPointF normal(-along.y(), along.x());
    if (normal.x() < 0.0 || (normal.x() == 0.0 && normal.y() < 0.0))
        normal = -normal;
    return normal;
}

// Of the two candidates r (= M + v) and s (= M - v), the one the direction
// asks for: left for 201 and 203, right for 202. False for a line without
// length, where there is no side.
bool chooseSide(const DrawShape &line, const DrawPoint &r, const DrawPoint &s, DrawPoint &tip)
{
    // Measured from the line's first point, so the side depends on the order in which the ends are
    // stored.
    const float sign = DrawGeometry::cross(line.points().first(), r, s);
    if (sign == 0.0f)
        return false;
    const bool rIsLeft = sign > 0.0f;
    // Every direction but DirectionRight counts as left here, so a line with DirectionBoth still
    // gets a single tip. If left is wanted and r is not on the left, the comparison below fails
    // and s is taken.
    const bool wantLeft = line.direction() != DrawShape::DirectionRight;
    tip = rIsLeft == wantLeft ? r : s;
    return true;
}

// Where the connector of a double line starts: the arrow tip, with the
// candidates snapped to the axes for near-vertical and near-horizontal
// lines; the midpoint for a line without length.
DrawPoint connectorTip(const DrawShape &line)
{
    const DrawPoint mid = DrawGeometry::midpoint(line);
    const QPointF along = unitAlong(line);
    if (along.isNull())
        return mid;
    // The snapped vectors are 30 pixels long like the perpendicular one. For a nearly vertical
    // line with its midpoint at (100, 80) the candidates are (130, 80) and (70, 80).
    QPointF v;
    if (DrawGeometry::isNearVertical(line))
        v = QPointF(kTipDistance, 0.0);
    else if (DrawGeometry::isNearHorizontal(line))
        v = QPointF(0.0, kTipDistance);
    else
        v = unitPerpendicular(along) * kTipDistance;
    DrawPoint tip;
    if (!chooseSide(
            line, offset(mid, float(v.x()), float(v.y())), offset(mid, float(-v.x()), float(-v.y())), tip))
        return mid;
    return tip;
}
// Where painting a finished figure can reach: its points, and around them
// vertex discs, crosses and arrows (30 px from the line and a stroke's width).
QRectF reachOf(const DrawShape &figure)
{
    // A null rectangle intersects nothing, so a clipped paint skips a figure without points.
    if (!figure.hasPoints())
        return QRectF();
    float left = figure.points().first().x;
    float right = left;
    float top = figure.points().first().y;
    float bottom = top;
    for (const DrawPoint &point : figure.points()) {
        left = qMin(left, point.x);
        right = qMax(right, point.x);
        top = qMin(top, point.y);
        bottom = qMax(bottom, point.y);
    }
    // The margin also gives a single point or a level line a rectangle with area, which
    // QRectF::intersects needs to report a hit. A lone point at (50, 50) yields (12, 12) to (88,
    // 88).
    return QRectF(QPointF(left - kReach, top - kReach), QPointF(right + kReach, bottom + kReach));
}
} // namespace

void DrawShapeManager::drawVertex(const DrawPoint &point)
{
    m_pPainter->setColour(point.colour, DrawPainter::VertexBrush);
    m_pPainter->circle(toQPointF(point), kVertexRadius);
}

// A closed figure is drawn complete from its points, an open one with rubber lines to its cursor.
// For closed figures the vertices come after the lines, so the discs lie on top of the strokes.
void DrawShapeManager::drawShape(const DrawShape &shape)
{
    const QVector<DrawPoint> &points = shape.points();
    if (points.isEmpty())
        return;
    const int kind = shape.kind();
    if (shape.isClosed()) {
        if (kind == 1) {
            drawVertex(points.first());
        } else if (kind == 2) {
            if (shape.state() == DrawShape::Selected) {
                m_pPainter->setColour(kSelectedColour, DrawPainter::LineBrush);
                m_pPainter->line(toQPointF(points.first()), toQPointF(points.last()), kSolid, 3.0f);
                // The branch for unselected lines sets no colour of its own, so the red is put
                // back at once.
                m_pPainter->setColour(DrawPainter::kLineColour, DrawPainter::LineBrush);
            } else {
                m_pPainter->line(toQPointF(points.first()), toQPointF(points.last()), kSolid, 2.0f);
            }
            drawVertex(points.first());
            drawVertex(points.last());
        } else {
            QVector<QPointF> outline;
            outline.reserve(points.size());
            for (const DrawPoint &point : points)
                outline.append(toQPointF(point));
            m_pPainter->polygon(outline, 2.0f);
            for (const DrawPoint &point : points)
                drawVertex(point);
        }
        return;
    }
    const QPointF cursor = toQPointF(shape.cursor());
    if (kind == 1) {
        // Until the cursor has a position a lone first point shows nothing, not even its vertex.
        if (shape.cursor().isUnset())
            return;
        drawVertex(points.first());
        m_pPainter->line(toQPointF(points.first()), cursor, kSolid, 2.0f);
        return;
    }
    // Starting at the cursor closes the loop. With points A, B and C and the cursor at P the lines
    // run P-A, A-B, B-C and, after the loop, C-P, which previews the closed polygon.
    QPointF previous = cursor;
    for (const DrawPoint &point : points) {
        drawVertex(point);
        m_pPainter->line(previous, toQPointF(point), kSolid, 2.0f);
        previous = toQPointF(point);
    }
    m_pPainter->line(previous, cursor, kSolid, 2.0f);
}

// The shaft joins the line's midpoint to the tip, and the head opens backwards from the tip. With
// mid (100, 100), tip (100, 130) and along (1, 0), the base is (100, 120) and the head ends at
// (105, 120) and (95, 120).
void DrawShapeManager::drawArrow(const DrawPoint &tip, const DrawPoint &mid, const QPointF &along)
{
    const float length = DrawGeometry::distance(tip, mid);
    if (length <= 0.0f)
        return;
    const QPointF toward((tip.x - mid.x) / length, (tip.y - mid.y) / length);
    const QPointF base = toQPointF(mid) + toward * kArrowBack;
    const QPointF spread = along * kArrowSpread;
    m_pPainter->line(toQPointF(tip), toQPointF(mid), kSolid, 2.0f);
    m_pPainter->line(toQPointF(tip), base + spread, kSolid, 2.0f);
    m_pPainter->line(toQPointF(tip), base - spread, kSolid, 2.0f);
}

void DrawShapeManager::drawDirectionLine(const DrawShape &shape)
{
    if (shape.kind() != 2)
        return;
    // Works on a copy, because setClosed must not finish the figure the editor is still drawing.
    DrawShape line = shape;
    // The line and its markers as a finished line, whatever its state of drawing.
    line.setClosed(true);
    drawShape(line);
    const QPointF along = unitAlong(line);
    if (along.isNull())
        return;
    const DrawPoint mid = DrawGeometry::midpoint(line);
    const QPointF n = unitPerpendicular(along) * kTipDistance;
    const DrawPoint r = offset(mid, float(n.x()), float(n.y()));
    const DrawPoint s = offset(mid, float(-n.x()), float(-n.y()));
    const float sign = DrawGeometry::cross(line.points().first(), r, s);
    if (sign == 0.0f)
        return;
    // Unlike chooseSide, this draws an arrow on both sides for DirectionBoth, and none for a
    // direction that is not one of the three.
    const int direction = line.direction();
    const bool toR = (direction == DrawShape::DirectionLeft && sign > 0.0f)
        || (direction == DrawShape::DirectionRight && sign < 0.0f) || direction == DrawShape::DirectionBoth;
    const bool toS = (direction == DrawShape::DirectionLeft && sign < 0.0f)
        || (direction == DrawShape::DirectionRight && sign > 0.0f) || direction == DrawShape::DirectionBoth;
    if (toR)
        drawArrow(r, mid, along);
    if (toS)
        drawArrow(s, mid, along);
}

// Pairs the snapshot by position: 0 with 1, 2 with 3. The figure with the odd id gives the arrow
// tip, the one with the even id its midpoint, and the connector joins them. This relies on both
// lines of a double line standing next to each other in the snapshot; a figure left over at the
// end gets no connector.
void DrawShapeManager::drawConnectors()
{
    DrawShape scratch;
    for (int i = 0; i < m_snapshot.size(); ++i) {
        const DrawShape &figure = m_snapshot.at(i);
        if (figure.kind() == 2) {
            if (figure.id() % 2 != 0) {
                const DrawPoint tip = connectorTip(figure);
                scratch.addPoint(DrawPoint(1, tip.x, tip.y));
            } else {
                const DrawPoint mid = DrawGeometry::midpoint(figure);
                scratch.addPoint(DrawPoint(2, mid.x, mid.y));
            }
        }
        if (i % 2 == 1) {
            if (scratch.hasPoints()) {
                m_pPainter->setColour(kConnectorColour, DrawPainter::LineBrush);
                m_pPainter->line(toQPointF(scratch.points().first()), toQPointF(scratch.points().last()),
                    kDashDotDot, 2.0f);
                m_pPainter->setColour(DrawPainter::kLineColour, DrawPainter::LineBrush);
            }
            // Removes both ends by the numbers they were added with, so the next pair starts
            // empty.
            scratch.removePoint(1);
            scratch.removePoint(2);
        }
    }
}

void DrawShapeManager::paint(int parts)
{
    if (!m_pPainter || !m_pPainter->painter())
        return;
    const int mode = effectiveMode();
    // Refilled even when finished figures are not asked for, because drawConnectors reads it.
    m_snapshot.clear();
    m_shapes.snapshot(m_snapshot);
    // A paint of part of the overlay skips the figures it cannot reach.
    QPainter *painter = m_pPainter->painter();
    // A null rectangle means no clipping, and then no figure is skipped. The overlay counts on
    // this when it paints its layer of finished figures.
    const QRectF clip = painter->hasClipping() ? painter->clipBoundingRect() : QRectF();
    for (const DrawShape &figure : qAsConst(m_snapshot)) {
        if (!(parts & FinishedFigures))
            break;
        if (!clip.isNull() && !reachOf(figure).intersects(clip))
            continue;
        switch (mode) {
        case PointMode:
            if (figure.hasPoints())
                m_pPainter->cross(toQPointF(figure.points().first()));
            break;
        case LineMode:
            if (figure.kind() == 2)
                drawShape(figure);
            break;
        case RectangleMode:
            if (figure.kind() == 4)
                drawShape(figure);
            break;
        case PolygonMode:
            if (figure.kind() >= 3)
                drawShape(figure);
            break;
        case DirectionLineMode:
        case DoubleLineMode:
            drawDirectionLine(figure);
            break;
        default:
            drawShape(figure);
            break;
        }
    }

    if (m_current.hasPoints() && (mode == DirectionLineMode || mode == DoubleLineMode) && m_bDragging) {
        if (parts & WorkingFigure)
            drawDirectionLine(m_current);
        // Appended even when the working figure itself is not painted, so that drawConnectors can
        // pair it with the line before it.
        if (mode == DoubleLineMode)
            m_snapshot.append(m_current);
    } else if (m_current.hasPoints() && (parts & WorkingFigure)) {
        if (mode == DoubleLineMode) {
            drawShape(m_current);
            // Only the copy is shifted; m_current must keep its place, as the editor goes on
            // working with it.
            DrawShape copy = m_current;
            copy.shiftPoints(copy.side(), kDoubleLineOffset);
            drawShape(copy);
        } else if (mode == PointMode) {
            m_pPainter->cross(toQPointF(m_current.points().first()));
        } else if (mode == RectangleMode) {
            if (m_current.kind() == 4)
                drawShape(m_current);
        } else {
            drawShape(m_current);
        }
    }

    // Has to come last, since the working line may only just have joined the snapshot.
    if (mode == DoubleLineMode && (parts & Connectors))
        drawConnectors();
}

// Outside DoubleLineMode the overlay measures the working figure's shape inside this rectangle
// alone, so it must not be smaller than what paint draws. Too large a rectangle only costs time.
// Closed points (50, 50) and (90, 70) give (12, 12) to (128, 108).
QRectF DrawShapeManager::workingBounds() const
{
    if (!m_current.hasPoints())
        return QRectF();
    float left = m_current.points().first().x;
    float right = left;
    float top = m_current.points().first().y;
    float bottom = top;
    const auto include = [&](const DrawPoint &point) {
        left = qMin(left, point.x);
        right = qMax(right, point.x);
        top = qMin(top, point.y);
        bottom = qMax(bottom, point.y);
    };
    for (const DrawPoint &point : m_current.points())
        include(point);
    // An open figure's rubber lines run to the cursor, set or not.
    if (!m_current.isClosed())
        include(m_current.cursor());
    if (effectiveMode() == DoubleLineMode) {
        // The preview of the parallel copy.
        left -= kDoubleLineOffset;
        right += kDoubleLineOffset;
    }
    return QRectF(QPointF(left - kReach, top - kReach), QPointF(right + kReach, bottom + kReach));
}
