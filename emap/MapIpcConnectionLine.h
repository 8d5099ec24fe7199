#pragma once

#include <QGraphicsItem>
#include <QPoint>
#include <QVector>

class QGraphicsView;

// The green line that joins the cameras of a track, in track order, below
// every button and sector of the map. Its bounds follow the view's size.
class MapIpcConnectionLine : public QGraphicsItem
{
public:
    // Joins the view's scene (when given), which then owns it.
    MapIpcConnectionLine(QGraphicsView *view, const QVector<QPoint> &points);
    ~MapIpcConnectionLine() override = default;

    QVector<QLineF> segments() const;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    QGraphicsView *m_pView;
    QVector<QPoint> m_points;
};
