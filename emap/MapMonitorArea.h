#pragma once

#include <QColor>
#include <QGraphicsItem>
#include <QPoint>

class QGraphicsView;
class MapGraphButton;

// The view sector of a camera: a pie from the icon's centre through its two
// handles, counter-clockwise from the first to the second. When a point
// moved since the last paint it also turns the icon to the sector's
// bisector. Its bound is the pie's circle as of the last updateArea, which
// its owner calls after every move of a point; it is drawn from a cached
// pixmap until then. Accepts no mouse buttons. GUI thread only.
class MapMonitorArea : public QGraphicsItem
{
public:
    MapMonitorArea(QGraphicsView *view, MapGraphButton *icon, MapGraphButton *first, MapGraphButton *second);

    // The pie in sixteenths of a degree, from the three points.
    static int startAngle16(QPoint center, QPoint first);
    static int spanAngle16(QPoint center, QPoint first, QPoint second);
    // The icon's rotation for the sector, in degrees.
    static double iconRotation(QPoint center, QPoint first, QPoint second);

    void updateArea();
    void setColor(const QColor &color) { m_color = color; }
    QColor color() const { return m_color; }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    int type() const override { return UserType + 4; }

private:
    QRectF pieBound() const;

    QGraphicsView *m_pView;
    MapGraphButton *m_pIcon;
    MapGraphButton *m_pFirst;
    MapGraphButton *m_pSecond;
    QPoint m_center;
    QPoint m_first;
    QPoint m_second;
    QColor m_color { QStringLiteral("blue") };
    QRectF m_bound; // the pie's circle as of the last updateArea
};
