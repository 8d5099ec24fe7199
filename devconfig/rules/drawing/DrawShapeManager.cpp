/*
 * Turns mouse input on the overlay into rule figures, as the mode demands. A press selects a line,
 * picks up a vertex or places a first point in m_current, the working figure; moves update its
 * cursor or the dragged vertex; the release checks the result and appends a copy to m_shapes. A
 * figure being dragged is out of the list until the drag ends. Records from the pages enter
 * through the set methods and leave through the get methods, and loaded figures take ids and point
 * indices from the same counters as drawn ones.
 */
#include "DrawShapeManager.h"

#include "DrawGeometry.h"
#include "DrawShapeConversion.h"

#include <cmath>

using namespace DrawShapeConversion;

namespace {
// Must not be smaller than the radius in DrawShapeList.cpp: the press looks for the vertex again
// with this one after the list has reported a hit.
constexpr float kVertexRadius = 5.0f;
constexpr float kMinDrag = 20.0f;
constexpr float kSamePoint = 10.0f;

bool hasPointWithin(const DrawShape &shape, float x, float y, float radius)
{
    return shape.pointNear(x, y, radius) != DrawShape::kNone;
}
} // namespace

int DrawShapeManager::effectiveMode() const
{
    switch (m_nMode) {
    case PointMode:
    case LineMode:
    case RectangleMode:
    case PolygonMode:
    case DirectionLineMode:
    case DoubleLineMode:
        return m_nMode;
    // An unknown mode ends up here, so the other methods deal with known values only.
    default:
        return NoNewFigures;
    }
}

void DrawShapeManager::resetEditor()
{
    // The counters restart together with the emptying of the list; figures kept across a restart
    // would share ids with new ones.
    m_nNextPointIndex = 1;
    m_nNextShapeId = 1;
    m_nDragPointIndex = 0;
    m_nDragShapeId = 0;
    m_current.reset();
    m_shapes.clear();
}

void DrawShapeManager::endDrag()
{
    m_bDragging = false;
    m_nDragPointIndex = 0;
    m_nDragShapeId = 0;
    m_current.reset();
}

void DrawShapeManager::checkDraggedFigure()
{
    const int mode = effectiveMode();
    bool springsBack = false;
    if (mode == PolygonMode)
        springsBack = !DrawGeometry::isSimple(m_current) || m_shapes.intersectsAny(m_current);
    else if (mode == DoubleLineMode)
        springsBack = m_shapes.intersectsAny(m_current);
    // mouseMove applies a move without testing where it leads, so the final place is judged here;
    // just the dragged vertex goes back, the others have not moved.
    if (springsBack)
        m_current.movePoint(m_nDragPointIndex, m_dragOrigin.x, m_dragOrigin.y);
}

void DrawShapeManager::appendCurrent()
{
    m_shapes.append(m_current);
}

// Returns the id of a line it has selected, kNone when it neither started a drag nor placed a
// point for lack of a permitted action, and 0 otherwise.
int DrawShapeManager::mousePress(float x, float y)
{
    const int mode = effectiveMode();
    if (mode == LineMode) {
        resetEditor();
    } else if (mode == RectangleMode) {
        // A finished rectangle stays in place for now. The press is remembered as the first corner
        // of a possible replacement, and the release decides whether the drag was long enough.
        if (m_current.kind() == 4) {
            m_dragOrigin.x = x;
            m_dragOrigin.y = y;
        } else {
            resetEditor();
        }
    }

    if (mode == DirectionLineMode || mode == DoubleLineMode) {
        if (m_nSelectedId != 0 && m_nSelectedId != DrawShape::kNone) {
            m_shapes.setState(m_nSelectedId, DrawShape::Normal);
            m_nSelectedId = 0;
        }
        // Lines are tried before vertices, so a press that hits both selects the line instead of
        // dragging. A miss stores kNone, which counts as no selection just like 0.
        m_nSelectedId = m_shapes.lineHit(QPointF(x, y));
        if (m_nSelectedId != DrawShape::kNone) {
            m_shapes.setState(m_nSelectedId, DrawShape::Selected);
            return m_nSelectedId;
        }
    }

    m_nDragShapeId = m_shapes.vertexHit(x, y);
    if (m_nDragShapeId != DrawShape::kNone) {
        if (!m_shapes.copyById(m_nDragShapeId, m_current))
            return DrawShape::kNone;
        const int kind = m_current.kind();
        // Refused before the removal below, so the listed figure stays where it is.
        if (mode == RectangleMode || (mode == PolygonMode && (kind == 1 || kind == 2))
            || (mode == DirectionLineMode && kind != 2))
            return DrawShape::kNone;
        // Out of the list while it is dragged, so that the crossing tests compare it with the
        // other figures and not with itself.
        m_shapes.removeById(m_nDragShapeId);
        m_nDragPointIndex = m_current.pointNear(x, y, kVertexRadius);
        // Kept so that checkDraggedFigure can put the vertex back.
        m_dragOrigin = m_current.pointAt(m_nDragPointIndex);
        m_bDragging = true;
        return 0;
    }

    if (!m_current.isClosed()) {
        // Polygon points are placed by the release, not by the press.
        if (mode == PolygonMode || mode == NoNewFigures)
            return DrawShape::kNone;
        // A new double line can be started only while the list is empty.
        if (mode == DoubleLineMode && !m_shapes.isEmpty())
            return DrawShape::kNone;
        if (mode == PointMode)
            m_current.reset();
        m_current.addPoint(DrawPoint(m_nNextPointIndex, x, y));
        ++m_nNextPointIndex;
        return 0;
    }
    return 0;
}

int DrawShapeManager::mouseRelease(float x, float y)
{
    const int mode = effectiveMode();
    // The point stays where the press put it: moves are ignored in this mode and the release
    // position is not used.
    if (mode == PointMode) {
        m_shapes.clear();
        appendCurrent();
        return 0;
    }
    if (mode == LineMode) {
        m_shapes.clear();
        // The press has placed the first end; a release less than 10 pixels from it makes no line,
        // and the list is already empty by then.
        if (hasPointWithin(m_current, x, y, kSamePoint)) {
            m_current.reset();
            return 0;
        }
        m_current.addPoint(DrawPoint(m_nNextPointIndex++, x, y));
        m_current.setClosed(true);
        appendCurrent();
    } else if (mode == RectangleMode) {
        if (m_current.kind() == 4) {
            // Both sides must reach 20 pixels: a drag of 50 by 15 keeps the old rectangle.
            if (std::fabs(x - m_dragOrigin.x) < kMinDrag || std::fabs(y - m_dragOrigin.y) < kMinDrag)
                return 0;
            m_current.reset();
            // The new first corner gets index 1, as it would from a press after resetEditor,
            // because the corner is looked up by that index below.
            m_current.addPoint(DrawPoint(1, m_dragOrigin.x, m_dragOrigin.y));
            m_nNextPointIndex = 2;
        }
        if (m_current.kind() != 4) {
            m_shapes.clear();
            if (hasPointWithin(m_current, x, y, kSamePoint)) {
                m_current.reset();
                return 0;
            }
        }
        const DrawPoint corner = m_current.pointAt(1);
        if (std::fabs(x - corner.x) < kMinDrag || std::fabs(y - corner.y) < kMinDrag) {
            m_current.reset();
            return 0;
        }
        // The corners go round in order, so the sides do not cross: a press at (10, 10) and a
        // release at (110, 60) give (10, 10), (110, 10), (110, 60) and (10, 60).
        m_current.addPoint(DrawPoint(m_nNextPointIndex++, x, corner.y));
        m_current.addPoint(DrawPoint(m_nNextPointIndex++, x, y));
        m_current.addPoint(DrawPoint(m_nNextPointIndex++, corner.x, y));
        m_current.setClosed(true);
        appendCurrent();
    } else if (!m_current.isClosed()) {
        const DrawPoint q(m_nNextPointIndex, x, y);
        if (mode == PolygonMode) {
            if (m_shapes.containsPoint(QPointF(x, y)))
                return 0;
            // The point is added on trial and taken out again by its index if the polygon then
            // crosses itself or a listed figure; the index is used up only when the trial passes.
            m_current.addPoint(q);
            if (!DrawGeometry::isSimple(m_current) || m_shapes.intersectsAny(m_current))
                m_current.removePoint(m_nNextPointIndex);
            else
                ++m_nNextPointIndex;
            return 0;
        }
        // The press may have placed nothing, for instance because it selected a line.
        if (!m_current.hasPoints())
            return 0;
        if (DrawGeometry::distance(q, m_current.points().first()) < kMinDrag) {
            m_current.reset();
            return 0;
        }
        if (mode == DirectionLineMode) {
            m_current.addPoint(q);
            ++m_nNextPointIndex;
            m_current.setClosed(true);
            m_current.setId(m_nNextShapeId);
            appendCurrent();
            m_nSelectedId = m_nNextShapeId;
            // The append made a copy, so the state has to be set on the listed figure, not on
            // m_current.
            m_shapes.setState(m_nNextShapeId, DrawShape::Selected);
            ++m_nNextShapeId;
            m_current.reset();
            // The number of listed lines, the one result of this method that can differ from 0.
            return m_shapes.size();
        }
        if (mode == DoubleLineMode) {
            // The second line is this one moved sideways, so a nearly level line would fall almost
            // on top of its own copy.
            if (std::fabs(m_current.points().first().y - y) < kSamePoint) {
                m_current.reset();
                return 0;
            }
            m_current.addPoint(q);
            ++m_nNextPointIndex;
            m_current.setClosed(true);
            m_current.setId(m_nNextShapeId++);
            appendCurrent();
            // The same working figure is moved, given the next id and appended again, which puts
            // the two halves next to each other in the list, where getDoubleLines looks for a
            // pair.
            m_current.shiftPoints(m_current.side(), kDoubleLineOffset);
            m_current.setId(m_nNextShapeId++);
            appendCurrent();
            m_current.reset();
            return 0;
        }
        return 0;
    } else {
        // A closed working figure: the end of a vertex drag, or the line or
        // rectangle of modes 102 and 103 that stays shown.
    }

    if (m_bDragging) {
        // The order matters: the check may still move the vertex, the append stores the outcome,
        // and endDrag then empties m_current.
        checkDraggedFigure();
        appendCurrent();
        endDrag();
    }
    return 0;
}

void DrawShapeManager::mouseMove(float x, float y, int width)
{
    const int mode = effectiveMode();
    if (mode == PointMode)
        return;
    if (!m_current.isClosed() && m_current.hasPoints()) {
        if (mode == DoubleLineMode) {
            // With one point placed, its x alone decides the side. The cursor stops following the
            // mouse where the copy, kDoubleLineOffset further to that side, would leave the
            // overlay.
            const int side = m_current.side();
            if (side == DrawShape::SideLeft && x < kDoubleLineOffset)
                return;
            if (side == DrawShape::SideRight && x + kDoubleLineOffset > float(width))
                return;
        }
        m_current.setCursor(x, y);
        return;
    }
    if (!m_bDragging)
        return;
    if (mode == PolygonMode) {
        // This tests the figure as the last move left it, not the new place. Once a move has
        // caused a crossing, later ones are ignored until the release puts the vertex back.
        if (!DrawGeometry::isSimple(m_current) || m_shapes.intersectsAny(m_current))
            return;
    } else if (mode == DoubleLineMode) {
        if (m_shapes.intersectsAny(m_current))
            return;
    }
    m_current.movePoint(m_nDragPointIndex, x, y);
}

void DrawShapeManager::mouseReleaseOutside()
{
    const int mode = effectiveMode();
    // A drag ends as on a normal release, since the figure is out of the list and would otherwise
    // be lost.
    if (m_bDragging) {
        checkDraggedFigure();
        appendCurrent();
        endDrag();
        return;
    }
    // Without a drag, a half-drawn line is dropped, while a polygon in progress is kept.
    if (mode == DirectionLineMode || mode == DoubleLineMode)
        endDrag();
}

void DrawShapeManager::rightPress(float, float)
{
    if (m_nSelectedId != 0) {
        m_shapes.setState(m_nSelectedId, DrawShape::Normal);
        m_nSelectedId = 0;
    }
    const int mode = effectiveMode();
    if (m_current.kind() == 1 || mode == LineMode)
        m_current.reset();
    // Fewer than three points cannot be closed into a polygon.
    if (mode == PolygonMode && m_current.pointCount() >= 3) {
        m_current.setClosed(true);
        m_current.setId(m_nNextShapeId);
        // With room for a single polygon, the new one replaces the old instead of being refused.
        if (m_shapes.limit() == 1)
            m_shapes.clear();
        appendCurrent();
        ++m_nNextShapeId;
        m_current.reset();
    }
}

void DrawShapeManager::rightRelease(float, float)
{
    if (effectiveMode() == RectangleMode)
        resetEditor();
}

int DrawShapeManager::clearArea(bool all)
{
    if (all) {
        resetEditor();
        return 0;
    }
    if (effectiveMode() != DirectionLineMode || m_nSelectedId == DrawShape::kNone)
        return 0;
    m_shapes.removeById(m_nSelectedId);
    // The first remaining line takes over the selection; the result is 0 when none is left.
    m_nSelectedId = m_shapes.selectFirst(DrawShape::Selected);
    return m_nSelectedId;
}

bool DrawShapeManager::setDirection(int direction)
{
    const int mode = effectiveMode();
    if (mode == PolygonMode || mode == NoNewFigures)
        return false;
    m_nDirection = direction;
    return true;
}

bool DrawShapeManager::setLineDirection(int id, int direction)
{
    const int mode = effectiveMode();
    if (mode == PolygonMode || mode == NoNewFigures || m_shapes.isEmpty())
        return false;
    return m_shapes.setDirection(id, direction);
}

// Adds to the figures already listed and skips records that do not load; -1 means that no records
// were given.
int DrawShapeManager::setLines(const QVector<DrawLineInfo> &lines, int width, int height)
{
    if (lines.isEmpty())
        return -1;
    int count = 0;
    for (const DrawLineInfo &line : lines) {
        DrawShape scratch;
        if (fromLineInfo(line, SingleLine, scratch, m_nNextPointIndex, width, height)) {
            scratch.setId(m_nNextShapeId++);
            scratch.setClosed(true);
            m_shapes.append(scratch);
            ++count;
            // A line is selected only when every record has loaded. The count then serves as the
            // last line's id, which requires the id counter to stand at 1 on entry, as resetEditor
            // leaves it.
            if (count == lines.size()) {
                m_shapes.setState(count, DrawShape::Selected);
                m_nSelectedId = count;
            }
        }
    }
    return m_nSelectedId;
}

void DrawShapeManager::setDoubleLines(const QVector<DrawDoubleLineInfo> &lines, int width, int height)
{
    for (const DrawDoubleLineInfo &pair : lines) {
        DrawShape first;
        DrawShape second;
        // Both halves must load before either is listed: a lone half would shift the pairing of
        // all lines after it.
        if (!fromLineInfo(pair.first, FirstOfPair, first, m_nNextPointIndex, width, height))
            continue;
        if (!fromLineInfo(pair.second, SecondOfPair, second, m_nNextPointIndex, width, height))
            continue;
        for (DrawShape *shape : { &first, &second }) {
            shape->setId(m_nNextShapeId++);
            shape->setClosed(true);
            m_shapes.append(*shape);
        }
    }
}

void DrawShapeManager::setPolygons(const QVector<QPolygonF> &polygons, int width, int height)
{
    if (polygons.isEmpty())
        return;
    // Records the size these pixels belong to, from which resize works out its factors.
    m_fReferenceWidth = float(width);
    m_fReferenceHeight = float(height);
    for (const QPolygonF &polygon : polygons) {
        DrawShape scratch;
        if (fromPolygon(polygon, scratch, m_nNextPointIndex, width, height)) {
            scratch.setId(m_nNextShapeId++);
            scratch.setClosed(true);
            m_shapes.append(scratch);
        }
    }
}

void DrawShapeManager::getLines(QVector<DrawLineInfo> &out, int width, int height)
{
    const QVector<DrawShape> figures = shapes();
    // Returns before the clear, so with no figures the caller's list keeps its contents; the other
    // two getters do the same.
    if (figures.isEmpty())
        return;
    out.clear();
    for (const DrawShape &figure : figures) {
        DrawLineInfo line;
        if (toLineInfo(figure, line, width, height))
            out.append(line);
    }
}

void DrawShapeManager::getDoubleLines(QVector<DrawDoubleLineInfo> &out, int width, int height)
{
    const QVector<DrawShape> figures = shapes();
    if (figures.isEmpty())
        return;
    out.clear();
    // Pairs figures 0 and 1, 2 and 3, and so on; a last one without a partner is left out.
    for (int i = 0; i + 1 < figures.size(); i += 2) {
        DrawDoubleLineInfo pair;
        toLineInfo(figures.at(i), FirstOfPair, pair, width, height);
        if (toLineInfo(figures.at(i + 1), SecondOfPair, pair, width, height))
            out.append(pair);
    }
}

void DrawShapeManager::getPolygons(QVector<QPolygonF> &out, int width, int height)
{
    const QVector<DrawShape> figures = shapes();
    if (figures.isEmpty())
        return;
    out.clear();
    for (const DrawShape &figure : figures) {
        if (figure.hasPoints())
            out.append(toPolygon(figure, width, height));
    }
}

void DrawShapeManager::resize(int width, int height)
{
    // A zero size would flatten the figures onto a line or a point, which no later scaling could
    // undo.
    if (width <= 0 || height <= 0)
        return;
    if (float(width) == m_fReferenceWidth && float(height) == m_fReferenceHeight)
        return;
    // Factors are relative to the last size: going from 640 by 480 to 1280 by 720 gives 2 and 1.5.
    const double rx = double(width) / double(m_fReferenceWidth);
    const double ry = double(height) / double(m_fReferenceHeight);
    QVector<DrawShape> figures = shapes();
    // Emptied before the scaled copies go back in the same order; otherwise they would join the
    // old ones and run into the limit.
    m_shapes.clear();
    for (DrawShape &figure : figures) {
        figure.scale(rx, ry);
        m_shapes.append(figure);
    }
    // Scaled too, so that a vertex sent back after a resize lands where it belongs in the new
    // size.
    m_dragOrigin.x = float(m_dragOrigin.x * rx);
    m_dragOrigin.y = float(m_dragOrigin.y * ry);
    m_current.scale(rx, ry);
    m_fReferenceWidth = float(width);
    m_fReferenceHeight = float(height);
}

QVector<DrawShape> DrawShapeManager::shapes()
{
    // Copies, so callers can walk through or change them without holding the list's lock.
    QVector<DrawShape> figures;
    m_shapes.snapshot(figures);
    return figures;
}
