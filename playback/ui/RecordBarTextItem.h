#pragma once

#include <QGraphicsSimpleTextItem>

// The channel label of one time-bar row: white text on "#303035", 15 px
// from the visible left edge. It sits in the scene as a top-level item, so
// it stays put while the rows scroll. GUI thread only.
class RecordBarTextItem : public QGraphicsSimpleTextItem
{
public:
    RecordBarTextItem();

    // Sets the text and centres it vertically in the row rectangle.
    void setRowText(const QString &text, const QRectF &row);
    // Places the label at the row's left edge.
    void placeAt(const QRectF &row);
    void setLabelColor(const QColor &color);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
};
