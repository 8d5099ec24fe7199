/*
 * Draws the large fixed button from one of two pictures, depending on the pressed state that the
 * base class keeps.
 */
#include "MapGraphicAddMapButton.h"

#include <QPainter>

MapGraphicAddMapButton::MapGraphicAddMapButton(QGraphicsView *view, int x, int y, int id, const QString &name)
    : MapGraphButton(view, x, y, id, name)
{
    // Has to follow the base constructor, which makes each button movable.
    setFlag(ItemIsMovable, false);
}

QRectF MapGraphicAddMapButton::boundingRect() const
{
    return QRectF(-83, -83, 166, 166);
}

void MapGraphicAddMapButton::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(Qt::black, 1));
    // The empty source rectangle at the end stands for the whole picture, which is scaled to fill
    // the button.
    painter->drawPixmap(QRectF(-83, -83, 166, 166),
        QPixmap(m_bPressed ? QStringLiteral(":/images/default/layoutmanage/null_hover.png")
                           : QStringLiteral(":/images/default/layoutmanage/null.png")),
        QRectF());
}
