#pragma once

#include "DrawPoint.h"

#include <QMutex>
#include <QVector>

// One rule figure: a point, a line, a rectangle or a polygon, in pixels of
// the drawing overlay, open while it is drawn and closed once finished.
// GUI thread only. The operations that change or look up points hold the
// figure's own non-recursive lock for their whole run and never take
// another; copying a figure copies everything but the lock, so a copy starts
// unlocked. The plain readers below take no lock: the list reads figures
// under its own lock and must not take a second one.
class DrawShape
{
public:
    // "No figure" and "no point" in every hit test and lookup.
    static constexpr int kNone = 10000;
    static constexpr quint32 kDefaultPointLimit = 32;

    enum State { Selected = 401, Normal = 410 };
    // Seen from the first point toward the last on the screen: an arrow on
    // the left, on the right, or both.
    enum Direction { DirectionLeft = 201, DirectionRight = 202, DirectionBoth = 203 };
    // Where shiftPoints moves the points; SideNone moves nothing.
    enum Side { SideDown = 301, SideUp = 302, SideLeft = 303, SideRight = 304, SideNone = 310 };

    DrawShape() = default;
    DrawShape(const DrawShape &other);
    DrawShape &operator=(const DrawShape &other);

    // 0 empty, 1 point, 2 line, 3 triangle, 4 quadrilateral, 5 polygon.
    int kind() const;

    // Back to a new open figure; the point limit stays.
    void reset();
    // Refused when the limit is 0 or reached, or a point lies at the same place.
    bool addPoint(const DrawPoint &point);
    // Refused when the limit is 0 or the list is longer than the limit; no
    // same-place test.
    bool setPoints(const QVector<DrawPoint> &points);
    // The first point with that index.
    bool movePoint(int index, float x, float y);
    bool removePoint(int index);
    // Every point, and the cursor when set, by distance toward the side.
    void shiftPoints(int side, float distance);
    void setCursor(float x, float y);
    // A copy of the first point with that index, or an unset point.
    DrawPoint pointAt(int index) const;
    // The index of the first point strictly closer than radius, or kNone.
    int pointNear(float x, float y, float radius) const;

    // Where the parallel copy of a double line goes: a point or a line
    // whose x values all lie above 60 puts it on the left, any other point
    // or line on the right; other figures get SideNone.
    int side() const;

    bool isClosed() const { return m_bClosed; }
    void setClosed(bool closed) { m_bClosed = closed; }
    int id() const { return m_nId; }
    void setId(int id) { m_nId = id; }
    quint32 pointLimit() const { return m_nPointLimit; }
    void setPointLimit(quint32 limit) { m_nPointLimit = limit; }
    int state() const { return m_nState; }
    void setState(int state) { m_nState = state; }
    int direction() const { return m_nDirection; }
    void setDirection(int direction) { m_nDirection = direction; }
    const DrawPoint &cursor() const { return m_cursor; }
    const QVector<DrawPoint> &points() const { return m_points; }
    int pointCount() const { return m_points.size(); }
    bool hasPoints() const { return !m_points.isEmpty(); }
    // Every point multiplied by (rx, ry); the cursor stays.
    void scale(double rx, double ry);

private:
    bool m_bClosed = false;
    int m_nId = 0;
    quint32 m_nPointLimit = kDefaultPointLimit;
    int m_nState = Normal;
    int m_nDirection = DirectionLeft;
    mutable QMutex m_lock;
    DrawPoint m_cursor;
    QVector<DrawPoint> m_points;
};
