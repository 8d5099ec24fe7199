#include "MapMonitorArea.h"

#include "MapGraphButton.h"

#include <QGraphicsView>
#include <QPainter>

#include <cmath>

MapMonitorArea::MapMonitorArea(
    QGraphicsView *view, MapGraphButton *icon, MapGraphButton *first, MapGraphButton *second)
    : m_pView(view)
    , m_pIcon(icon)
    , m_pFirst(first)
    , m_pSecond(second)
{
    setAcceptedMouseButtons(Qt::NoButton);
    if (view && view->scene())
        view->scene()->addItem(this);
}

int MapMonitorArea::startAngle16(QPoint center, QPoint first)
{
    return int(16 * QLineF(center, first).angle());
}

int MapMonitorArea::spanAngle16(QPoint center, QPoint first, QPoint second)
{
    return int(16 * QLineF(center, first).angleTo(QLineF(center, second)));
}

double MapMonitorArea::iconRotation(QPoint center, QPoint first, QPoint second)
{
    const QLineF line1(center, first);
    return -(line1.angle() + 0.5 * line1.angleTo(QLineF(center, second)));
}

void MapMonitorArea::updateArea()
{
    if (m_pIcon && m_pFirst && m_pSecond) {
        prepareGeometryChange();
        update();
    }
}

QRectF MapMonitorArea::boundingRect() const
{
    if (!m_pIcon || !m_pFirst || !m_pSecond || !m_pView)
        return QRectF();
    const int w = m_pView->width();
    const int h = m_pView->height();
    return QRectF(-w / 2 - 100, -h / 2 - 100, w + 100, h + 100);
}

void MapMonitorArea::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!m_pIcon || !m_pFirst || !m_pSecond)
        return;
    const QPoint center = m_pIcon->pos().toPoint();
    const QPoint first = m_pFirst->pos().toPoint();
    const QPoint second = m_pSecond->pos().toPoint();
    const bool isChanged = center != m_center || first != m_first || second != m_second;
    m_center = center;
    m_first = first;
    m_second = second;
    const double r = QLineF(center, first).length();
    painter->setBrush(QBrush(m_color, Qt::Dense7Pattern));
    painter->setPen(QPen(m_color, 1));
    painter->drawPie(QRect(int(center.x() - r), int(center.y() - r), int(2 * r), int(2 * r)),
        startAngle16(center, first), spanAngle16(center, first, second));
    if (isChanged)
        m_pIcon->setRotation(iconRotation(center, first, second));
    setZValue(-1);
}
