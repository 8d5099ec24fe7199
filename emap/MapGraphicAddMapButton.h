#pragma once

#include "MapGraphButton.h"

// The big "add a map" button of a map scene without a picture.
class MapGraphicAddMapButton : public MapGraphButton
{
    Q_OBJECT

public:
    MapGraphicAddMapButton(QGraphicsView *view, int x, int y, int id, const QString &name);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    int type() const override { return UserType + 5; }
};
