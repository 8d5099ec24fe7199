/*
 * Draws a one-pixel green frame and cuts the window's shape to that ring anew with each resize.
 */
#include "TransparentRectWidget.h"

#include <QPainter>
#include <QRegion>

TransparentRectWidget::TransparentRectWidget(QWidget *parent)
    : BaseWidget(parent, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TransparentRectWidget"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
}

void TransparentRectWidget::resizeEvent(QResizeEvent *event)
{
    BaseWidget::resizeEvent(event);
    const QRegion outer(rect());
    const QRegion inner(rect().adjusted(1, 1, -1, -1));
    // Up to 2 px in either direction nothing is left inside the border, so the whole rectangle
    // serves as the mask.
    setMask(width() > 2 && height() > 2 ? outer.subtracted(inner) : outer);
}

void TransparentRectWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QColor(0x00, 0xff, 0x00));
    // A one-pixel pen reaches one pixel beyond the given width and height.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
