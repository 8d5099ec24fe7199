#pragma once

#include "DrawShape.h"

#include <QMutex>
#include <QPointF>
#include <QVector>

// The finished figures of one editor, in the order they were added, up to
// a limit. GUI thread only. Every operation that searches or changes the
// list holds the list's own non-recursive lock for its whole run; it reads
// and copies figures without taking their locks, so no two locks are ever
// held at once.
class DrawShapeList
{
public:
    static constexpr int kDefaultLimit = 4;

    // A copy, unless the limit is 0 or reached.
    bool append(const DrawShape &shape);
    void clear();
    void removeById(int id);
    bool copyById(int id, DrawShape &out);
    // Appends copies of every figure, in order.
    void snapshot(QVector<DrawShape> &out);
    void setState(int id, int state);
    // Gives the first figure the state and returns its id; 0 when empty.
    int selectFirst(int state);
    bool setDirection(int id, int direction);
    int size();
    bool isEmpty();
    int limit();
    void setLimit(int limit);

    // The id of the first figure with a point closer than 5 pixels, or
    // DrawShape::kNone.
    int vertexHit(float x, float y);
    // The id of the first line (kind 2) the point lies on, or DrawShape::kNone.
    int lineHit(const QPointF &point);
    // Inside some figure, its points taken as a polygon, odd-even rule.
    bool containsPoint(const QPointF &point);
    // The shape crosses some listed figure.
    bool intersectsAny(const DrawShape &shape);

private:
    int m_nLimit = kDefaultLimit;
    QMutex m_lock;
    QVector<DrawShape> m_shapes;
};
