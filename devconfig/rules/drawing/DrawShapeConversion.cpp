/*
 * Translates figures between overlay pixels and percent records: saving divides each coordinate by
 * the overlay's size, loading multiplies it back. The loaders test coordinates both as given and
 * as float pixels before they take an index, so a refused record leaves the caller's counter where
 * it was. They neither close the figure nor give it an id; that is left to the caller.
 */
#include "DrawShapeConversion.h"

#include "DrawShape.h"

#include <cmath>

namespace DrawShapeConversion {

namespace {
constexpr double kZero = 1e-6;

bool isFinite(const QPointF &point)
{
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

void writeHalf(const DrawShape &shape, DrawLineInfo &out, bool isSingle, int width, int height)
{
    out.start = toPercent(shape.points().first().x, shape.points().first().y, width, height);
    out.end = toPercent(shape.points().last().x, shape.points().last().y, width, height);
    const int direction = shape.direction();
    // A single line that works both ways sets the flag and leaves the direction number as the
    // caller had it.
    if (isSingle) {
        out.bothWays = direction == DrawShape::DirectionBoth;
        if (direction == DrawShape::DirectionLeft)
            out.direction = 0;
        else if (direction == DrawShape::DirectionRight)
            out.direction = 1;
    } else if (direction == DrawShape::DirectionLeft) {
        out.direction = 0;
    } else if (direction == DrawShape::DirectionRight) {
        out.direction = 1;
    }
}
} // namespace

QPointF toPercent(float x, float y, int width, int height)
{
    // The size must not be zero, or the result is infinite or NaN. For example, x = 320 on a width
    // of 640 gives 50.
    const float px = x / float(width) * 100.0f;
    const float py = y / float(height) * 100.0f;
    return QPointF(double(px), double(py));
}

void toPixels(const QPointF &percent, int width, int height, float &x, float &y)
{
    x = float(double(width) * percent.x() / 100.0);
    y = float(double(height) * percent.y() / 100.0);
}

bool toLineInfo(const DrawShape &shape, DrawLineInfo &out, int width, int height)
{
    if (shape.kind() != 2)
        return false;
    writeHalf(shape, out, true, width, height);
    return true;
}

bool toLineInfo(const DrawShape &shape, LineSlot which, DrawDoubleLineInfo &out, int width, int height)
{
    if (shape.kind() != 2)
        return false;
    if (which == SecondOfPair) {
        writeHalf(shape, out.second, false, width, height);
        out.second.bothWays = false;
    } else {
        writeHalf(shape, out.first, false, width, height);
        out.first.bothWays = false;
    }
    return true;
}

bool fromLineInfo(
    const DrawLineInfo &item, LineSlot which, DrawShape &shape, int &nextPointIndex, int width, int height)
{
    if (shape.hasPoints())
        shape.reset();
    if (!isFinite(item.start) || !isFinite(item.end))
        return false;
    // Four zeros stand for no line at all; a line that merely starts at (0, 0) passes.
    if (std::fabs(item.start.x()) <= kZero && std::fabs(item.start.y()) <= kZero
        && std::fabs(item.end.x()) <= kZero && std::fabs(item.end.y()) <= kZero)
        return false;
    DrawPoint ends[2];
    for (int i = 0; i < 2; ++i) {
        toPixels(i == 0 ? item.start : item.end, width, height, ends[i].x, ends[i].y);
        // A percent that is finite as a double can still be too large for a float pixel.
        if (!std::isfinite(ends[i].x) || !std::isfinite(ends[i].y))
            return false;
    }
    for (DrawPoint &point : ends) {
        point.index = nextPointIndex++;
        shape.addPoint(point);
    }
    // The flag counts for a single line alone; a half of a pair goes by its number, where anything
    // but 1 means left.
    if (which == SingleLine && item.bothWays)
        shape.setDirection(DrawShape::DirectionBoth);
    else if (item.direction == 1)
        shape.setDirection(DrawShape::DirectionRight);
    else
        shape.setDirection(DrawShape::DirectionLeft);
    return true;
}

QPolygonF toPolygon(const DrawShape &shape, int width, int height)
{
    QPolygonF polygon;
    polygon.reserve(shape.pointCount());
    for (const DrawPoint &point : shape.points())
        polygon.append(toPercent(point.x, point.y, width, height));
    return polygon;
}

bool fromPolygon(const QPolygonF &polygon, DrawShape &shape, int &nextPointIndex, int width, int height)
{
    if (polygon.isEmpty())
        return false;
    for (const QPointF &vertex : polygon) {
        if (!isFinite(vertex))
            return false;
    }
    // Done after the finite test, so a non-finite vertex leaves the figure as it was, while a
    // pixel value too large for a float, found below, leaves it empty.
    shape.reset();
    QVector<DrawPoint> points;
    points.reserve(polygon.size());
    for (const QPointF &vertex : polygon) {
        DrawPoint point;
        toPixels(vertex, width, height, point.x, point.y);
        // Too large for a float pixel: as good as infinite.
        if (!std::isfinite(point.x) || !std::isfinite(point.y))
            return false;
        points.append(point);
    }
    for (DrawPoint &point : points)
        point.index = nextPointIndex++;
    shape.setPoints(points);
    return true;
}

} // namespace DrawShapeConversion
