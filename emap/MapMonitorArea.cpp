/*
 * Turns the positions of three buttons into a pie, the bound that encloses it and the icon's
 * rotation. Angles follow Qt's lines: degrees, counter-clockwise from three o'clock. The bound is
 * stored by updateArea, while painting reads the positions afresh.
 */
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
    setCacheMode(DeviceCoordinateCache);
    m_bound = pieBound();
    if (view && view->scene())
        view->scene()->addItem(this);
}

int MapMonitorArea::startAngle16(QPoint center, QPoint first)
{
    // drawPie expects sixteenths of a degree: a handle straight above the centre is at 90 degrees
    // and gives 1440.
    return int(16 * QLineF(center, first).angle());
}

int MapMonitorArea::spanAngle16(QPoint center, QPoint first, QPoint second)
{
    // angleTo never turns negative, so the order of the handles matters: first to the right and
    // second above gives 90 degrees, 1440; swapped they give 270 degrees, 4320.
    return int(16 * QLineF(center, first).angleTo(QLineF(center, second)));
}

double MapMonitorArea::iconRotation(QPoint center, QPoint first, QPoint second)
{
    const QLineF line1(center, first);
    // Item rotation runs clockwise and line angles counter-clockwise, hence the minus: handles at
    // 0 and 90 degrees give -45.
    return -(line1.angle() + 0.5 * line1.angleTo(QLineF(center, second)));
}

void MapMonitorArea::updateArea()
{
    if (m_pIcon && m_pFirst && m_pSecond) {
        // Announced before the bound follows the points: the old area is
        // repainted too.
        prepareGeometryChange();
        m_bound = pieBound();
        update();
    }
}

QRectF MapMonitorArea::boundingRect() const
{
    return m_bound;
}

QRectF MapMonitorArea::pieBound() const
{
    if (!m_pIcon || !m_pFirst || !m_pSecond || !m_pView)
        return QRectF();
    // The pie's circle and its pen, so that a drag repaints the sector's own
    // area, from its own small cached pixmap, rather than the whole view.
    const QPointF center = m_pIcon->pos();
    // A handle 50 pixels away gives a square of 104 pixels around the centre.
    const double r = QLineF(center, m_pFirst->pos()).length() + 2;
    return QRectF(center.x() - r, center.y() - r, 2 * r, 2 * r);
}

void MapMonitorArea::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!m_pIcon || !m_pFirst || !m_pSecond)
        return;
    const QPoint center = m_pIcon->pos().toPoint();
    const QPoint first = m_pFirst->pos().toPoint();
    const QPoint second = m_pSecond->pos().toPoint();
    // A repaint that only changes the colour, as in a blink, leaves the icon's rotation alone.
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
