/*
 * Shows the row scene on a plain dark ground while leaving drags to the parent widget. The mouse
 * handlers ignore their events so that these travel on, and the pressed flag serves only to pick
 * the cursor. Vertical scrolling is announced by a signal, so that other parts can follow the
 * rows.
 */
#include "RecordBarListView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace {
const QColor kBackground(QStringLiteral("#1e2027"));
}

RecordBarListView::RecordBarListView(QGraphicsScene *scene, QWidget *parent)
    : QGraphicsView(scene, parent)
{
    setCursor(Qt::ArrowCursor);
    setContentsMargins(0, 0, 0, 0);
}

void RecordBarListView::setRowCount(int count)
{
    m_nRowCount = count;
    viewport()->update();
}

void RecordBarListView::drawBackground(QPainter *painter, const QRectF &rect)
{
    painter->setBrush(kBackground);
    painter->setPen(kBackground);
    painter->drawRect(rect);
}

void RecordBarListView::paintEvent(QPaintEvent *event)
{
    {
        // The inner block ends this painter before the base class opens its own, as a widget
        // allows only one active painter at a time.
        QPainter painter(viewport());
        painter.fillRect(viewport()->rect(), kBackground);
    }
    QGraphicsView::paintEvent(event);
}

void RecordBarListView::mousePressEvent(QMouseEvent *event)
{
    m_bPressed = true;
    QGraphicsView::mousePressEvent(event);
    // Comes after the base call, which may have accepted the event.
    event->ignore();
}

void RecordBarListView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_bPressed)
        setCursor(Qt::SizeHorCursor);
    event->ignore();
}

void RecordBarListView::mouseReleaseEvent(QMouseEvent *event)
{
    m_bPressed = false;
    setCursor(Qt::ArrowCursor);
    event->ignore();
}

void RecordBarListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->ignore();
}

void RecordBarListView::wheelEvent(QWheelEvent *event)
{
    // A purely sideways wheel movement is dropped, so it cannot shift the rows horizontally.
    if (event->angleDelta().x() != 0 && event->angleDelta().y() == 0)
        return;
    QGraphicsView::wheelEvent(event);
}

void RecordBarListView::scrollContentsBy(int dx, int dy)
{
    QGraphicsView::scrollContentsBy(dx, dy);
    if (dy != 0)
        emit verticalScroll(dy);
}
