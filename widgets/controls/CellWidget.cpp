/*
 * Toggles on a left press and draws itself from its flag and text. Presses and outside calls share
 * setSelected, which repaints and emits selectedChanged only when the state really changes.
 */
#include "CellWidget.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
const QColor kClear(89, 92, 102);
const QColor kSelected(55, 121, 196);
} // namespace

CellWidget::CellWidget(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(20, 20);
    setCursor(Qt::PointingHandCursor);
}

void CellWidget::setSelected(bool isSelected)
{
    if (m_isSelected == isSelected)
        return;
    m_isSelected = isSelected;
    update();
    emit selectedChanged(isSelected);
}

void CellWidget::setText(const QString &text)
{
    m_text = text;
    update();
}

void CellWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        setSelected(!m_isSelected);
    // Presses of other buttons are accepted too, so they do not pass on to the parent.
    event->accept();
}

void CellWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_isSelected ? kSelected : kClear);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}
