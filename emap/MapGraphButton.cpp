/*
 * Draws a small round handle and turns mouse and move events into signals, most of them carrying
 * the button's id. The flag m_bPressed ties the parts together: a press sets it, a release clears
 * it, paint reads it for the pressed look and itemChange reads it to tell a drag from a move made
 * by code.
 */
#include "MapGraphButton.h"

#include <QDebug>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPainter>

MapGraphButton::MapGraphButton(QGraphicsView *view, int x, int y, int id, const QString &name)
    : m_pView(view)
    , m_nId(id)
    , m_strName(name)
{
    if (view && view->scene())
        view->scene()->addItem(this);
    // Without ItemSendsGeometryChanges, Qt would not tell itemChange about position changes and no
    // drag would be reported.
    setFlags(ItemIsMovable | ItemSendsGeometryChanges);
    // The painted result is cached, so a change of look shows only after update().
    setCacheMode(DeviceCoordinateCache);
    setZValue(4);
    setPos(x, y);
}

QRectF MapGraphButton::boundingRect() const
{
    // Larger than the circle of 10 units: the default shape follows this rectangle, so it is also
    // the area that takes clicks.
    return QRectF(-25, -30, 50, 60);
}

void MapGraphButton::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setRenderHint(QPainter::Antialiasing);
    QRadialGradient gradient(-3, -3, 10);
    QColor light(Qt::yellow);
    QColor dark(Qt::darkYellow);
    if (m_bPressed) {
        gradient.setCenter(3, 3);
        gradient.setFocalPoint(3, 3);
        light = light.lighter(120);
        dark = dark.lighter(120);
        // Swapping the two colours inverts the gradient, which makes the handle look pushed in.
        std::swap(light, dark);
    }
    light.setAlpha(100);
    dark.setAlpha(100);
    gradient.setColorAt(0, light);
    gradient.setColorAt(1, dark);
    painter->setBrush(gradient);
    painter->setPen(QPen(Qt::black, 1));
    painter->drawEllipse(QRectF(-5, -5, 10, 10));
}

void MapGraphButton::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    m_bPressed = true;
    update();
    if (event->button() == Qt::LeftButton)
        emit signalButtonPress(m_nId);
    QGraphicsObject::mousePressEvent(event);
}

void MapGraphButton::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    m_bPressed = false;
    if (event->button() == Qt::LeftButton)
        emit signalRightButtonClicked(m_nId);
    update();
    QGraphicsObject::mouseReleaseEvent(event);
}

void MapGraphButton::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *)
{
    qDebug() << "Node::mouseDoubleClickEvent ";
    // The base handler is left out because it calls mousePressEvent, which would report another
    // button press.
    emit signalRightButtonDoubleClicked(m_nId);
}

QVariant MapGraphButton::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // Only the user's drags report: code moves the button while not pressed.
    if (change == ItemPositionHasChanged && m_bPressed)
        emit signalPositionChanged(value.toPointF().toPoint());
    return QGraphicsObject::itemChange(change, value);
}
