/*
 * Draws a polyline through the given points as one scene item. Each point is paired with the next
 * to form a segment, and the pairs are stroked in one call. Fewer than two points give empty
 * bounds and draw nothing.
 */
#include "MapIpcConnectionLine.h"

#include <QGraphicsView>
#include <QPainter>

MapIpcConnectionLine::MapIpcConnectionLine(QGraphicsView *view, const QVector<QPoint> &points)
    : m_pView(view)
    , m_points(points)
{
    setAcceptedMouseButtons(Qt::NoButton);
    if (view && view->scene())
        view->scene()->addItem(this);
}

QVector<QLineF> MapIpcConnectionLine::segments() const
{
    // Three points give two lines, 0-1 and 1-2; testing i + 1 keeps an empty list or a single
    // point from giving any.
    QVector<QLineF> lines;
    for (int i = 0; i + 1 < m_points.size(); ++i)
        lines.append(QLineF(m_points.at(i), m_points.at(i + 1)));
    return lines;
}

QRectF MapIpcConnectionLine::boundingRect() const
{
    if (m_points.size() < 2 || !m_pView)
        return QRectF();
    const int w = m_pView->width();
    const int h = m_pView->height();
    return QRectF(-w / 2 - 100, -h / 2 - 100, w + 100, h + 100);
}

void MapIpcConnectionLine::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (m_points.size() < 2)
        return;
    painter->setBrush(QBrush(Qt::green));
    painter->setPen(QPen(Qt::green, 5));
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    painter->drawLines(segments());
    setZValue(-99);
}
