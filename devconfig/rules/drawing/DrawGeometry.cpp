/*
 * Geometric tests on drawn shapes: whether a click hits a line, whether a shape crosses itself or
 * another, and how a line leans. They rest on the cross product, whose sign gives the side of a
 * line and whose size gives the distance from it. edges() breaks a shape into segments, which
 * isSimple() and crosses() compare pairwise through segmentsCross().
 */
#include "DrawGeometry.h"

#include "DrawShape.h"

#include <cmath>

namespace DrawGeometry {

namespace {
constexpr float kFlat = 1e-6f;
// Compared with cross products, which equal segment length times distance: on a segment 100 long,
// 100 means 1 unit away.
constexpr float kTouch = 100.0f;
constexpr float kLineHit = 200.0f;
constexpr float kNear = 10.0f;
} // namespace

float cross(const DrawPoint &o, const DrawPoint &a, const DrawPoint &b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

float distance(const DrawPoint &a, const DrawPoint &b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

bool boxTest(const DrawPoint &p, const DrawPoint &a, const DrawPoint &b)
{
    const float left = std::fmin(a.x, b.x);
    const float right = std::fmax(a.x, b.x);
    const float top = std::fmin(a.y, b.y);
    const float bottom = std::fmax(a.y, b.y);
    if (right - left < kFlat && std::fabs(p.x - left) < 1.0f)
        return true;
    if (bottom - top < kFlat && std::fabs(p.y - top) < 1.0f)
        return true;
    return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
}

bool segmentsCross(const DrawPoint &a, const DrawPoint &b, const DrawPoint &c, const DrawPoint &d)
{
    const float ca = cross(c, a, d);
    const float cb = cross(c, b, d);
    const float cc = cross(a, b, c);
    const float cd = cross(a, b, d);
    // Each segment's ends lie strictly on opposite sides of the other. For (0,0)-(10,10) against
    // (0,10)-(10,0) the four products are 100, -100, 100 and -100, so both tests hold.
    if (ca * cb < 0.0f && cc * cd < 0.0f)
        return true;
    // An end that merely touches the other segment, within kTouch, counts as crossing too.
    return (std::fabs(ca) <= kTouch && boxTest(a, c, d)) || (std::fabs(cb) <= kTouch && boxTest(b, c, d))
        || (std::fabs(cc) <= kTouch && boxTest(c, a, b)) || (std::fabs(cd) <= kTouch && boxTest(d, a, b));
}

bool lineHit(const DrawShape &line, const DrawPoint &p)
{
    if (line.kind() != 2)
        return false;
    const DrawPoint &a = line.points().first();
    const DrawPoint &b = line.points().last();
    return std::fabs(cross(a, p, b)) < kLineHit && boxTest(p, a, b);
}

QVector<Edge> edges(const DrawShape &shape)
{
    const QVector<DrawPoint> &points = shape.points();
    QVector<Edge> result;
    if (points.size() < 2)
        return result;
    result.reserve(points.size());
    for (int i = 1; i < points.size(); ++i)
        result.append({ points.at(i - 1), points.at(i) });
    // Kind 2 stays open; other kinds get a closing edge, so four corners give four edges.
    if (shape.kind() != 2)
        result.append({ points.last(), points.first() });
    return result;
}

namespace {
bool adjacent(const Edge &e, const Edge &f)
{
    return e.from.isSamePlace(f.from) || e.from.isSamePlace(f.to) || e.to.isSamePlace(f.from)
        || e.to.isSamePlace(f.to);
}
} // namespace

bool isSimple(const DrawShape &shape)
{
    const QVector<Edge> all = edges(shape);
    for (int i = 0; i < all.size(); ++i) {
        // Starting at i + 2 skips the next edge, which always shares a point. The first and last
        // edges of a closed shape also meet, and adjacent() excludes them.
        for (int j = i + 2; j < all.size(); ++j) {
            const Edge &e = all.at(i);
            const Edge &f = all.at(j);
            if (!adjacent(e, f) && segmentsCross(e.from, e.to, f.from, f.to))
                return false;
        }
    }
    return true;
}

// Compares outlines only: a shape lying wholly within another without touching it does not cross
// it.
bool crosses(const DrawShape &s, const DrawShape &t)
{
    const QVector<Edge> mine = edges(s);
    if (mine.isEmpty())
        return false;
    if (t.pointCount() == 1)
        return true;
    const QVector<Edge> theirs = edges(t);
    for (const Edge &e : mine) {
        for (const Edge &f : theirs) {
            if (segmentsCross(e.from, e.to, f.from, f.to))
                return true;
        }
    }
    return false;
}

bool isNearVertical(const DrawShape &line)
{
    // Only the two ends are compared, and a difference of exactly 10 no longer qualifies; a shape
    // without points is neither vertical nor horizontal.
    return line.hasPoints() && std::fabs(line.points().first().x - line.points().last().x) < kNear;
}

bool isNearHorizontal(const DrawShape &line)
{
    return line.hasPoints() && std::fabs(line.points().first().y - line.points().last().y) < kNear;
}

DrawPoint midpoint(const DrawShape &line)
{
    DrawPoint mid;
    // Without points the caller gets a default-constructed DrawPoint.
    if (!line.hasPoints())
        return mid;
    mid.x = (line.points().first().x + line.points().last().x) / 2.0f;
    mid.y = (line.points().first().y + line.points().last().y) / 2.0f;
    return mid;
}

} // namespace DrawGeometry
