#include "MapGraphicSubMapButton.h"

#include <QPainter>

MapGraphicSubMapButton::MapGraphicSubMapButton(
    QGraphicsView *view, int x, int y, int mapId, const QString &name)
    : MapGraphButton(view, x, y, mapId, name)
{
    connect(this, &MapGraphButton::signalPositionChanged, this, &MapGraphicSubMapButton::slotPositionChanged);
}

QRectF MapGraphicSubMapButton::boundingRect() const
{
    return QRectF(-58, -58, 106, 106);
}

void MapGraphicSubMapButton::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    painter->setPen(QPen(Qt::black, 1));
    painter->drawPixmap(QRectF(-32, -32, 64, 64), QPixmap(QStringLiteral(":/images/default/map/map_map.png")),
        QRectF(0, 0, 64, 64));
    if (!m_strName.isEmpty())
        painter->drawText(QRectF(-32, 20, 64, 32), Qt::AlignCenter, m_strName);
}

void MapGraphicSubMapButton::slotPositionChanged(QPoint pos)
{
    emit signalSubMapInfoChanged(m_nId, pos);
}
