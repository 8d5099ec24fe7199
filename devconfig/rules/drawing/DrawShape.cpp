/*
 * Holds a figure's points and edits them under the figure's own lock. Points are addressed by the
 * index they carry, and searches run from the front of the list, so the first match wins. The kind
 * is not stored but follows from the number of points, so adding or removing one can turn the
 * figure into another kind.
 */
#include "DrawShape.h"

#include <QMutexLocker>

#include <cmath>

namespace {
constexpr float kSideThreshold = 60.0f;
}

// Written out because a QMutex cannot be copied. A new field must be added both here and in the
// assignment below, or copies lose it.
DrawShape::DrawShape(const DrawShape &other)
    : m_bClosed(other.m_bClosed)
    , m_nId(other.m_nId)
    , m_nPointLimit(other.m_nPointLimit)
    , m_nState(other.m_nState)
    , m_nDirection(other.m_nDirection)
    , m_cursor(other.m_cursor)
    , m_points(other.m_points)
{
}

DrawShape &DrawShape::operator=(const DrawShape &other)
{
    if (this == &other)
        return *this;
    m_bClosed = other.m_bClosed;
    m_nId = other.m_nId;
    m_nPointLimit = other.m_nPointLimit;
    m_nState = other.m_nState;
    m_nDirection = other.m_nDirection;
    m_cursor = other.m_cursor;
    m_points = other.m_points;
    return *this;
}

int DrawShape::kind() const
{
    return qMin(m_points.size(), 5);
}

void DrawShape::reset()
{
    QMutexLocker locker(&m_lock);
    m_bClosed = false;
    m_nId = 0;
    m_nState = Normal;
    m_nDirection = DirectionLeft;
    // Clearing the place is enough to make the cursor unset again, since setCursor leaves its
    // index and colour at their defaults.
    m_cursor.x = 0.0f;
    m_cursor.y = 0.0f;
    m_points.clear();
}

bool DrawShape::addPoint(const DrawPoint &point)
{
    QMutexLocker locker(&m_lock);
    if (m_nPointLimit == 0 || quint32(m_points.size()) >= m_nPointLimit)
        return false;
    for (const DrawPoint &existing : qAsConst(m_points)) {
        if (existing.isSamePlace(point))
            return false;
    }
    m_points.append(point);
    return true;
}

bool DrawShape::setPoints(const QVector<DrawPoint> &points)
{
    QMutexLocker locker(&m_lock);
    if (m_nPointLimit == 0 || quint32(points.size()) > m_nPointLimit)
        return false;
    m_points = points;
    return true;
}

bool DrawShape::movePoint(int index, float x, float y)
{
    QMutexLocker locker(&m_lock);
    for (DrawPoint &point : m_points) {
        if (point.index == index) {
            point.x = x;
            point.y = y;
            return true;
        }
    }
    return false;
}

bool DrawShape::removePoint(int index)
{
    QMutexLocker locker(&m_lock);
    for (int i = 0; i < m_points.size(); ++i) {
        if (m_points.at(i).index == index) {
            m_points.remove(i);
            return true;
        }
    }
    return false;
}

void DrawShape::shiftPoints(int side, float distance)
{
    QMutexLocker locker(&m_lock);
    if (m_points.isEmpty())
        return;
    float dx = 0.0f;
    float dy = 0.0f;
    switch (side) {
    // Screen y grows downward, so moving down adds to y.
    case SideDown:
        dy = distance;
        break;
    case SideUp:
        dy = -distance;
        break;
    case SideLeft:
        dx = -distance;
        break;
    case SideRight:
        dx = distance;
        break;
    default:
        return;
    }
    for (DrawPoint &point : m_points) {
        point.x += dx;
        point.y += dy;
    }
    // An unset cursor stays at (0, 0); moving it would make it look like one that had been set.
    if (!m_cursor.isUnset()) {
        m_cursor.x += dx;
        m_cursor.y += dy;
    }
}

void DrawShape::setCursor(float x, float y)
{
    QMutexLocker locker(&m_lock);
    m_cursor.x = x;
    m_cursor.y = y;
}

DrawPoint DrawShape::pointAt(int index) const
{
    QMutexLocker locker(&m_lock);
    for (const DrawPoint &point : qAsConst(m_points)) {
        if (point.index == index)
            return point;
    }
    return DrawPoint();
}

int DrawShape::pointNear(float x, float y, float radius) const
{
    for (const DrawPoint &point : m_points) {
        const float dx = point.x - x;
        const float dy = point.y - y;
        // With radius 5, an offset of (3, 4) is exactly 5 away and does not hit.
        if (std::sqrt(dx * dx + dy * dy) < radius)
            return point.index;
    }
    return kNone;
}

int DrawShape::side() const
{
    if (m_points.size() == 1)
        return m_points.first().x > kSideThreshold ? SideLeft : SideRight;
    if (m_points.size() == 2) {
        // Both ends must lie beyond the threshold: x values 100 and 61 give SideLeft, 100 and 50
        // give SideRight.
        return m_points.first().x > kSideThreshold && m_points.last().x > kSideThreshold ? SideLeft
                                                                                         : SideRight;
    }
    return SideNone;
}

void DrawShape::scale(double rx, double ry)
{
    QMutexLocker locker(&m_lock);
    for (DrawPoint &point : m_points) {
        // Computed in double but stored as float, so repeated scaling gathers small rounding
        // errors.
        point.x = float(point.x * rx);
        point.y = float(point.y * ry);
    }
}
