#include "RecordBarTextItem.h"

#include <QBrush>
#include <QGraphicsScene>
#include <QPainter>

namespace {
const QColor kLabelBackground(0x30, 0x30, 0x35);
}

RecordBarTextItem::RecordBarTextItem()
{
    setBrush(QBrush(Qt::white));
    // The rows move under the labels on every play-time report; the cache
    // turns the labels' repaint into a copy instead of a text layout.
    setCacheMode(QGraphicsItem::DeviceCoordinateCache);
}

void RecordBarTextItem::setRowText(const QString &text, const QRectF &row)
{
    QFont font = scene() ? scene()->font() : QFont();
    font.setPixelSize(12);
    setFont(font);
    setText(text);
    setBrush(QBrush(Qt::white));
    setPos(15, row.top() + (row.height() - boundingRect().height()) / 2);
}

void RecordBarTextItem::placeAt(const QRectF &row)
{
    setPos(15, row.top());
}

void RecordBarTextItem::setLabelColor(const QColor &color)
{
    setBrush(QBrush(color));
}

void RecordBarTextItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    if (text().isEmpty())
        return;
    painter->fillRect(boundingRect(), kLabelBackground);
    QGraphicsSimpleTextItem::paint(painter, option, widget);
}
