/*
 * Paints one cell of the schedule grid from its selection, row and two-hour flags. Each setter
 * updates the cached colours before it requests a repaint, so painting only reads them.
 */
#include "TimeCellWidget.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

const QColor kSelectedColor(55, 121, 196);
const QColor kEvenRowColor(89, 92, 102);
const QColor kOddRowColor(80, 83, 94);
const QColor kBorderColor(58, 62, 72);

} // namespace

TimeCellWidget::TimeCellWidget(QWidget *parent)
    : BaseWidget(parent)
    , m_borderColor(kBorderColor)
{
    updateFillColor();
}

void TimeCellWidget::setSelected(bool selected)
{
    m_isSelected = selected;
    updateFillColor();
    update();
}

void TimeCellWidget::setOddRow(bool isOddRow)
{
    m_isOddRow = isOddRow;
    updateFillColor();
    update();
}

void TimeCellWidget::setTwoHourMark(bool isTwoHourMark)
{
    m_isTwoHourMark = isTwoHourMark;
    m_borderColor = isTwoHourMark ? QColor(Qt::black) : kBorderColor;
    update();
}

void TimeCellWidget::updateFillColor()
{
    if (m_isSelected)
        m_fillColor = kSelectedColor;
    else
        m_fillColor = m_isOddRow ? kOddRowColor : kEvenRowColor;
}

void TimeCellWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(m_borderColor);
    // In a cell of 15 by 24 pixels, x = 15 and y = 24 fall outside; the visible separators are the
    // left and top lines of the neighbouring cells.
    painter.drawLine(0, 0, 0, 24);
    painter.drawLine(0, 0, 15, 0);
    painter.drawLine(15, 0, 15, 24);
    painter.drawLine(0, 24, 15, 24);
    // Repaints the top line in the normal colour so that only the left line stays black.
    if (m_isTwoHourMark) {
        painter.setPen(kBorderColor);
        painter.drawLine(0, 0, 15, 0);
    }
    painter.setPen(m_fillColor);
    painter.setBrush(m_fillColor);
    painter.drawRect(1, 1, 14, 23);
}

void TimeCellWidget::mousePressEvent(QMouseEvent *event)
{
    // An ignored event climbs to the parent widget.
    event->ignore();
}

void TimeCellWidget::mouseMoveEvent(QMouseEvent *event)
{
    event->ignore();
}
