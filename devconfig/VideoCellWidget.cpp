#include "VideoCellWidget.h"

#include <QPainter>

namespace {

// The red of a selected cell, opaque: the hatch is what shows of it.
const QColor kStrokeColor(233, 9, 2);
constexpr int kHatchStep = 6;

} // namespace

const char VideoCellWidget::kSelectedStyle[] =
    "border: 1px solid rgb(20, 70, 35, 20%);background-color: rgb(233, 9, 2, 40%);";
const char VideoCellWidget::kUnselectedStyle[] =
    "border: 1px solid rgb(20, 70, 35, 1%);background-color: rgb(83, 129, 157, 1%);";

VideoCellWidget::VideoCellWidget(QWidget *parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("VideoCellWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(400, 300);
    // The cell neither handles the mouse nor tracks it: everything reaches
    // the grid that owns it.
    setAttribute(Qt::WA_MouseTracking, false);
}

void VideoCellWidget::setSelected()
{
    m_isSelected = true;
    setStyleSheet(QLatin1String(kSelectedStyle));
}

void VideoCellWidget::setUnselected(bool selected)
{
    m_isSelected = selected;
    setStyleSheet(QLatin1String(kUnselectedStyle));
}

void VideoCellWidget::drawSelectedStrokes(QPainter &painter, const QSize &size)
{
    const int w = size.width();
    const int h = size.height();
    if (w <= 0 || h <= 0)
        return;
    painter.drawRect(0, 0, w - 1, h - 1);
    // Lines from lower left to upper right, every kHatchStep pixels.
    for (int offset = kHatchStep; offset < w + h; offset += kHatchStep)
        painter.drawLine(QPoint(offset, 0), QPoint(offset - (h - 1), h - 1));
}

void VideoCellWidget::paintEvent(QPaintEvent *event)
{
    BaseWidget::paintEvent(event);
    if (!m_isSelected)
        return;
    QPainter painter(this);
    painter.setPen(kStrokeColor);
    painter.setClipRect(rect());
    drawSelectedStrokes(painter, size());
}
