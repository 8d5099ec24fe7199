/*
 * Holds the date and the look of a cell. The setters return early when nothing changes; otherwise
 * they store the value and repaint or restyle. A left press reports the stored date through
 * clicked and does not change the selection itself.
 */
#include "ZqDayButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

ZqDayButton::ZqDayButton(QWidget *parent)
    : QLabel(parent)
{
}

void ZqDayButton::setDate(const QDate &date)
{
    if (date == m_date)
        return;
    m_date = date;
    update();
}

void ZqDayButton::setSelected(bool isSelected)
{
    if (isSelected == m_isSelected)
        return;
    m_isSelected = isSelected;
    update();
}

void ZqDayButton::setStated(bool isStated)
{
    if (isStated == m_isStated)
        return;
    m_isStated = isStated;
    setProperty("stated", isStated ? "selected" : "unSelected");
    // Qt evaluates property selectors when a widget is polished, so without this pair the old
    // marking would stay on screen.
    style()->unpolish(this);
    style()->polish(this);
}

void ZqDayButton::setTextColor(const QColor &color)
{
    if (color == m_textColor)
        return;
    m_textColor = color;
    update();
}

void ZqDayButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked(m_date);
}

void ZqDayButton::enterEvent(QEvent *event)
{
    if (isEnabled())
        setCursor(Qt::PointingHandCursor);
    QLabel::enterEvent(event);
}

void ZqDayButton::leaveEvent(QEvent *event)
{
    if (isEnabled())
        setCursor(Qt::ArrowCursor);
    QLabel::leaveEvent(event);
}

void ZqDayButton::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    QPainter painter(this);
    if (m_isSelected) {
        painter.setPen(QColor(0x19, 0x76, 0xd2));
        painter.drawRect(0, 0, width() - 1, height() - 1);
    }
    painter.setPen(m_textColor);
    // The rectangle starts 1 px below the top but ends 4 px above the bottom, so the number sits
    // slightly above the middle.
    painter.drawText(QRect(1, 1, width() - 2, height() - 5), Qt::AlignCenter, QString::number(m_date.day()));
}
