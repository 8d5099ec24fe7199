/*
 * Keeps copies of an editor's finished figures and searches them by id or by place, from the
 * oldest to the newest, so the first match wins. Because the lock is not recursive, an operation
 * that holds it must not call another one of the list; isEmpty can use size since it takes no lock
 * itself. Callers receive copies, so a changed figure has to be removed and appended again, which
 * moves it to the end.
 */
#include "DrawShapeList.h"

#include "DrawGeometry.h"

#include <QMutexLocker>
#include <QPolygonF>

namespace {
constexpr float kVertexRadius = 5.0f;
}

bool DrawShapeList::append(const DrawShape &shape)
{
    QMutexLocker locker(&m_lock);
    if (m_nLimit <= 0 || m_shapes.size() >= m_nLimit)
        return false;
    m_shapes.append(shape);
    return true;
}

void DrawShapeList::clear()
{
    QMutexLocker locker(&m_lock);
    m_shapes.clear();
}

void DrawShapeList::removeById(int id)
{
    QMutexLocker locker(&m_lock);
    for (int i = 0; i < m_shapes.size(); ++i) {
        if (m_shapes.at(i).id() == id) {
            // Stopping here also keeps the loop from going on with positions the removal has
            // shifted.
            m_shapes.remove(i);
            return;
        }
    }
}

bool DrawShapeList::copyById(int id, DrawShape &out)
{
    QMutexLocker locker(&m_lock);
    for (const DrawShape &shape : qAsConst(m_shapes)) {
        if (shape.id() == id) {
            out = shape;
            return true;
        }
    }
    return false;
}

void DrawShapeList::snapshot(QVector<DrawShape> &out)
{
    QMutexLocker locker(&m_lock);
    out += m_shapes;
}

void DrawShapeList::setState(int id, int state)
{
    QMutexLocker locker(&m_lock);
    for (DrawShape &shape : m_shapes) {
        if (shape.id() == id) {
            shape.setState(state);
            return;
        }
    }
}

int DrawShapeList::selectFirst(int state)
{
    QMutexLocker locker(&m_lock);
    if (m_shapes.isEmpty())
        return 0;
    // The other figures keep their state, so the caller must already have removed or unmarked the
    // one selected before.
    m_shapes.first().setState(state);
    return m_shapes.first().id();
}

bool DrawShapeList::setDirection(int id, int direction)
{
    QMutexLocker locker(&m_lock);
    for (DrawShape &shape : m_shapes) {
        if (shape.id() == id) {
            shape.setDirection(direction);
            return true;
        }
    }
    return false;
}

int DrawShapeList::size()
{
    QMutexLocker locker(&m_lock);
    return m_shapes.size();
}

bool DrawShapeList::isEmpty()
{
    return size() == 0;
}

int DrawShapeList::limit()
{
    QMutexLocker locker(&m_lock);
    return m_nLimit;
}

void DrawShapeList::setLimit(int limit)
{
    // Lowering the limit drops no figure; it just blocks appends until the list is short enough.
    QMutexLocker locker(&m_lock);
    m_nLimit = limit;
}

int DrawShapeList::vertexHit(float x, float y)
{
    QMutexLocker locker(&m_lock);
    for (const DrawShape &shape : qAsConst(m_shapes)) {
        // pointNear takes no figure lock, unlike pointAt, so it may be called while the list is
        // locked.
        if (shape.pointNear(x, y, kVertexRadius) != DrawShape::kNone)
            return shape.id();
    }
    return DrawShape::kNone;
}

int DrawShapeList::lineHit(const QPointF &point)
{
    QMutexLocker locker(&m_lock);
    const DrawPoint p(0, float(point.x()), float(point.y()));
    for (const DrawShape &shape : qAsConst(m_shapes)) {
        if (shape.kind() == 2 && DrawGeometry::lineHit(shape, p))
            return shape.id();
    }
    return DrawShape::kNone;
}

bool DrawShapeList::containsPoint(const QPointF &point)
{
    QMutexLocker locker(&m_lock);
    for (const DrawShape &shape : qAsConst(m_shapes)) {
        QPolygonF polygon;
        polygon.reserve(shape.pointCount());
        for (const DrawPoint &vertex : shape.points())
            polygon.append(QPointF(vertex.x, vertex.y));
        // The test joins the last vertex to the first by itself, so the first need not be
        // repeated.
        if (polygon.containsPoint(point, Qt::OddEvenFill))
            return true;
    }
    return false;
}

bool DrawShapeList::intersectsAny(const DrawShape &shape)
{
    QMutexLocker locker(&m_lock);
    for (const DrawShape &listed : qAsConst(m_shapes)) {
        if (DrawGeometry::crosses(shape, listed))
            return true;
    }
    return false;
}
