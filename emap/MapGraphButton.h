#pragma once

#include <QGraphicsObject>

class QGraphicsView;

// A draggable button on a map scene; as such the handle of a camera's view
// sector, and the base of the camera icon, the sub-map button and the
// add-map button. It reports presses, releases, double clicks and the moves
// the user drags it through (moves made by code report nothing). GUI thread
// only.
class MapGraphButton : public QGraphicsObject
{
    Q_OBJECT

public:
    // Joins the view's scene (when given) at (x, y).
    MapGraphButton(QGraphicsView *view, int x, int y, int id, const QString &name);

    int getId() const { return m_nId; }
    QString getName() const { return m_strName; }
    bool isPressed() const { return m_bPressed; }

    virtual void blinkAlarm() { }
    virtual void resetAlarm() { }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    int type() const override { return UserType + 1; }

signals:
    void signalButtonPress(int id);
    void signalRightButtonClicked(int id);
    void signalRightButtonDoubleClicked(int id);
    void signalPositionChanged(QPoint pos);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

    QGraphicsView *m_pView;
    int m_nId;
    QString m_strName;
    bool m_bPressed = false;
};
