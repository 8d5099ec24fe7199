/*
 * Turns the mouse events of one window into moves, resizes and cursor shapes. A left press records
 * which edges were hit, whether the title area was hit and how far the pointer is from the
 * window's corner; later moves act on that record until the release clears it. Without a button
 * held, moves and hovers only choose the cursor. With a rubber band in use, the drag changes the
 * band and the window takes the band's geometry on release. Positions are compared in global
 * coordinates throughout.
 */
#include "FramelessWidgetState.h"

#include "FramelessHelper.h"

#include <QHoverEvent>
#include <QMouseEvent>
#include <QRubberBand>
#include <QWidget>

// Each flag looks at one axis, so a corner is simply two flags set together. With x 100, width 400
// and border 5, isOnLeft holds for x from 100 to 105 and isOnRight from 495 to 500.
void EdgeHitTest::hit(const QPoint &p, const QRect &frame, int border)
{
    const int x = frame.x(), y = frame.y(), w = frame.width(), h = frame.height();
    isOnLeft = p.x() >= x && p.x() <= x + border;
    isOnRight = p.x() >= x + w - border && p.x() <= x + w;
    isOnTop = p.y() >= y && p.y() <= y + border;
    isOnBottom = p.y() >= y + h - border && p.y() <= y + h;
}

FramelessWidgetState::FramelessWidgetState(FramelessHelper *helper, QWidget *widget)
    : m_helper(helper)
    , m_widget(widget)
    , m_windowFlags(widget->windowFlags())
{
    // Without tracking, Qt sends mouse moves only while a button is down, and the cursor could not
    // follow the edges; WA_Hover brings the HoverMove events.
    m_widget->setAttribute(Qt::WA_MouseTracking, true);
    m_widget->setAttribute(Qt::WA_Hover, true);
    syncRubberBand();
}

FramelessWidgetState::~FramelessWidgetState()
{
    // The band is created without a parent, so this class has to delete it.
    delete m_rubberBand;
    if (!m_widget)
        return;
    m_widget->setAttribute(Qt::WA_MouseTracking, false);
    // Setting flags re-creates (and hides) the window: only when they differ.
    if (m_widget->windowFlags() != m_windowFlags)
        m_widget->setWindowFlags(m_windowFlags);
    m_widget->setAttribute(Qt::WA_Hover, false);
}

void FramelessWidgetState::syncRubberBand()
{
    // One band serves both options and exists while at least one is on; repeated calls with the
    // same options change nothing.
    const bool isWanted = m_helper->isMoveRubberBand() || m_helper->isResizeRubberBand();
    if (isWanted && !m_rubberBand) {
        m_rubberBand = new QRubberBand(QRubberBand::Rectangle);
    } else if (!isWanted && m_rubberBand) {
        delete m_rubberBand;
        m_rubberBand = nullptr;
    }
}

void FramelessWidgetState::handleEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        press(static_cast<QMouseEvent *>(event));
        break;
    case QEvent::MouseButtonRelease:
        release(static_cast<QMouseEvent *>(event));
        break;
    case QEvent::MouseMove:
        move(static_cast<QMouseEvent *>(event));
        break;
    case QEvent::Leave:
        // During a drag the pointer may run ahead of the window, and the resize cursor must stay.
        if (!m_isLeftPressed)
            m_widget->unsetCursor();
        break;
    case QEvent::HoverMove:
        if (m_helper->isResizable() && !m_isLeftPressed)
            updateCursor(m_widget->mapToGlobal(static_cast<QHoverEvent *>(event)->pos()));
        break;
    default:
        break;
    }
}

void FramelessWidgetState::press(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_isLeftPressed = true;
    m_isPressedOnTitle = event->pos().y() < FramelessHelper::dragAreaHeight();
    const QRect frame = m_widget->frameGeometry();
    m_pressHit.hit(event->globalPos(), frame, FramelessHelper::edgeMargin());
    // A press at (250, 110) on a frame at (200, 100) stores (50, 10); moving to (300, 150) then
    // puts the corner at (250, 140), so the window doesn't jump to the pointer.
    m_dragOffset = event->globalPos() - frame.topLeft();
    if (!m_rubberBand)
        return;
    const bool isResizeBand = m_pressHit.isOnEdge() && m_helper->isResizeRubberBand();
    const bool isMoveBand = !m_pressHit.isOnEdge() && m_helper->isMoveRubberBand() && m_isPressedOnTitle;
    if (isResizeBand || isMoveBand) {
        // The band starts on the window's own frame, so a click without a move leaves the window
        // where it was.
        m_rubberBand->setGeometry(frame);
        m_rubberBand->show();
    }
}

void FramelessWidgetState::release(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_isLeftPressed = false;
    m_isPressedOnTitle = false;
    m_pressHit.reset();
    if (m_rubberBand && m_rubberBand->isVisible()) {
        m_rubberBand->hide();
        m_widget->setGeometry(m_rubberBand->geometry());
    }
}

void FramelessWidgetState::move(QMouseEvent *event)
{
    if (!m_isLeftPressed) {
        if (m_helper->isResizable())
            updateCursor(event->globalPos());
        return;
    }
    // Edges are tested before the title, because the top margin lies inside the title area and
    // would otherwise start a move.
    if (m_helper->isResizable() && m_pressHit.isOnEdge()) {
        resizeTo(event->globalPos());
    } else if (m_helper->isMovable() && m_isPressedOnTitle) {
        const QPoint topLeft = event->globalPos() - m_dragOffset;
        if (m_helper->isMoveRubberBand() && m_rubberBand)
            m_rubberBand->move(topLeft);
        else
            m_widget->move(topLeft);
    }
}

void FramelessWidgetState::resizeTo(const QPoint &g)
{
    const bool isBand = m_helper->isResizeRubberBand() && m_rubberBand;
    // The band is positioned by its geometry: it is drawn without a frame.
    const QRect before = isBand ? m_rubberBand->geometry() : m_widget->frameGeometry();
    int left = before.left(), top = before.top(), right = before.right(), bottom = before.bottom();
    const EdgeHitTest &h = m_pressHit;
    // Corners come first: a corner also satisfies two of the single-edge tests below, which would
    // move only one side.
    if (h.isOnTopLeft()) {
        left = g.x();
        top = g.y();
    } else if (h.isOnBottomLeft()) {
        left = g.x();
        bottom = g.y();
    } else if (h.isOnTopRight()) {
        right = g.x();
        top = g.y();
    } else if (h.isOnBottomRight()) {
        right = g.x();
        bottom = g.y();
    } else if (h.isOnLeft) {
        left = g.x();
    } else if (h.isOnRight) {
        right = g.x();
    } else if (h.isOnTop) {
        top = g.y();
    } else if (h.isOnBottom) {
        bottom = g.y();
    }
    QRect rect(QPoint(left, top), QPoint(right, bottom));
    // The pointer has crossed the opposite side, so this step is dropped and the last geometry
    // stays.
    if (!rect.isValid())
        return;
    // Too narrow a step restores the old side and is not clamped to the minimum. With a frame from
    // 100 to 499 and a minimum of 200, dragging the left side to 350 would leave 150, so left
    // returns to 100. An unchanged left means that the right side was dragged.
    if (rect.width() < m_widget->minimumWidth()) {
        if (left == before.left())
            rect.setRight(before.right());
        else
            rect.setLeft(before.left());
    }
    if (rect.height() < m_widget->minimumHeight()) {
        if (top == before.top())
            rect.setBottom(before.bottom());
        else
            rect.setTop(before.top());
    }
    if (isBand)
        m_rubberBand->setGeometry(rect);
    else
        m_widget->setGeometry(rect);
}

void FramelessWidgetState::unsetCursor()
{
    if (m_isCursorChanged) {
        m_widget->unsetCursor();
        m_isCursorChanged = false;
    }
}

void FramelessWidgetState::updateCursor(const QPoint &globalPos)
{
    // A maximized or full-screen window shows no resize cursor, and one set earlier is taken back.
    if (m_widget->isFullScreen() || m_widget->isMaximized()) {
        unsetCursor();
        return;
    }
    m_hoverHit.hit(globalPos, m_widget->frameGeometry(), FramelessHelper::edgeMargin());
    const EdgeHitTest &h = m_hoverHit;
    Qt::CursorShape shape;
    if (h.isOnTopLeft() || h.isOnBottomRight())
        shape = Qt::SizeFDiagCursor;
    else if (h.isOnTopRight() || h.isOnBottomLeft())
        shape = Qt::SizeBDiagCursor;
    else if (h.isOnLeft || h.isOnRight)
        shape = Qt::SizeHorCursor;
    else if (h.isOnTop || h.isOnBottom)
        shape = Qt::SizeVerCursor;
    else {
        unsetCursor();
        return;
    }
    m_widget->setCursor(shape);
    m_isCursorChanged = true;
}
