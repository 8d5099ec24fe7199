#pragma once

#include <QPoint>
#include <QRect>

class FramelessHelper;
class QEvent;
class QMouseEvent;
class QRubberBand;
class QWidget;

// Where a global point lies against a frame rectangle's resize margins.
struct EdgeHitTest {
    bool isOnLeft = false;
    bool isOnRight = false;
    bool isOnTop = false;
    bool isOnBottom = false;

    void hit(const QPoint &globalPos, const QRect &frame, int border);
    void reset() { *this = EdgeHitTest(); }
    bool isOnEdge() const { return isOnLeft || isOnRight || isOnTop || isOnBottom; }
    bool isOnTopLeft() const { return isOnTop && isOnLeft; }
    bool isOnBottomLeft() const { return isOnBottom && isOnLeft; }
    bool isOnTopRight() const { return isOnTop && isOnRight; }
    bool isOnBottomRight() const { return isOnBottom && isOnRight; }
};

// The drag state of one window registered with a FramelessHelper.
class FramelessWidgetState
{
public:
    FramelessWidgetState(FramelessHelper *helper, QWidget *widget);
    ~FramelessWidgetState();

    // The window is being destroyed: nothing of it may be restored.
    void forgetWidget() { m_widget = nullptr; }
    // Creates or drops the rubber band by the helper's options.
    void syncRubberBand();
    void handleEvent(QEvent *event);

private:
    void press(QMouseEvent *event);
    void release(QMouseEvent *event);
    void move(QMouseEvent *event);
    void resizeTo(const QPoint &globalPos);
    void updateCursor(const QPoint &globalPos);
    void unsetCursor();

    FramelessHelper *m_helper;
    QWidget *m_widget;
    QRubberBand *m_rubberBand = nullptr;
    QPoint m_dragOffset;
    bool m_isLeftPressed = false;
    bool m_isPressedOnTitle = false;
    bool m_isCursorChanged = false;
    Qt::WindowFlags m_windowFlags;
    EdgeHitTest m_pressHit;
    EdgeHitTest m_hoverHit;
};
