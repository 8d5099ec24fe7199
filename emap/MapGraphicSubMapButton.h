#pragma once

#include "MapGraphButton.h"

// A sub-map's button on its parent map: the map picture and the name;
// the user drags it while the scene is editable.
class MapGraphicSubMapButton : public MapGraphButton
{
    Q_OBJECT

public:
    MapGraphicSubMapButton(QGraphicsView *view, int x, int y, int mapId, const QString &name);

    QRectF boundingRect() const override;
    // Where the name is written under the picture: as wide as the name, at
    // least as wide as the picture; a name wider than 160 pixels ends in
    // "…" there.
    QRectF labelRect() const;
    QString shownName() const;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    int type() const override { return UserType + 3; }

signals:
    void signalSubMapInfoChanged(int mapId, QPoint pos);

public slots:
    void slotPositionChanged(QPoint pos);
};
