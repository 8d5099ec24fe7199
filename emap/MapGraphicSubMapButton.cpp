/*
 * Draws a sub-map as a picture with its name below and reports drags together with the map's id.
 * Size, shortening and drawing of the name all depend on labelRect, so they must use the same font
 * and padding.
 */
#include "MapGraphicSubMapButton.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

MapGraphicSubMapButton::MapGraphicSubMapButton(
    QGraphicsView *view, int x, int y, int mapId, const QString &name)
    : MapGraphButton(view, x, y, mapId, name)
{
    connect(this, &MapGraphButton::signalPositionChanged, this, &MapGraphicSubMapButton::slotPositionChanged);
}

namespace {
constexpr qreal kPictureSide = 64;
constexpr qreal kLongestLabel = 160;
constexpr qreal kLabelPadding = 6;
} // namespace

QRectF MapGraphicSubMapButton::boundingRect() const
{
    // The label can reach beyond the picture's area, down to 52 against 48 and out to 80 on each
    // side, and would be cut off or leave traces if it were not included.
    return QRectF(-58, -58, 106, 106).united(labelRect());
}

QRectF MapGraphicSubMapButton::labelRect() const
{
    // A fixed picture-wide box cut "Ground floor" to "Ground floo".
    const QFontMetricsF metrics { QFont() };
    // A name 100 units wide gives a box of 106, from -53 to 53; one of 20 gets the minimum of 64
    // and one of 200 the maximum of 160.
    const qreal width
        = qBound(kPictureSide, metrics.horizontalAdvance(m_strName) + kLabelPadding, kLongestLabel);
    return QRectF(-width / 2, 20, width, 32);
}

QString MapGraphicSubMapButton::shownName() const
{
    const QFontMetricsF metrics { QFont() };
    return metrics.elidedText(m_strName, Qt::ElideRight, labelRect().width() - kLabelPadding);
}

void MapGraphicSubMapButton::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    painter->setPen(QPen(Qt::black, 1));
    painter->drawPixmap(QRectF(-32, -32, 64, 64), QPixmap(QStringLiteral(":/images/default/map/map_map.png")),
        QRectF(0, 0, 64, 64));
    if (!m_strName.isEmpty()) {
        // Set explicitly because the name was measured with the default font.
        painter->setFont(QFont());
        painter->drawText(labelRect(), Qt::AlignCenter, shownName());
    }
}

void MapGraphicSubMapButton::slotPositionChanged(QPoint pos)
{
    // The base signal carries only the position, so the id is added here.
    emit signalSubMapInfoChanged(m_nId, pos);
}
