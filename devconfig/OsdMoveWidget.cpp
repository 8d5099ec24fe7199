/*
 * Shows a framed text label that can be dragged over a picture area. Text and font changes both
 * end in fitToText, which sizes the label to its text and, once the move area is visible, clamps
 * it into that area. Mouse moves place the label directly under a similar clamp, and paintEvent
 * adds the frame. Without a call of setMoveArea neither clamp acts and a drag moves nothing.
 */
#include "OsdMoveWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

OsdMoveWidget::OsdMoveWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("OsdMoveWidget"));
    resize(16, 16);
    setWindowTitle(QStringLiteral("Form"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_NativeWindow);
    setAutoFillBackground(true);
    QPalette dark = palette();
    dark.setColor(QPalette::Window, QColor(32, 32, 32));
    setPalette(dark);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    m_label = new QLabel(this);
    m_label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_label->setStyleSheet(QStringLiteral("color: rgb(242, 242, 242);"));
    m_label->setFocusPolicy(Qt::NoFocus);
    // An operator's text shows as typed, never as markup.
    m_label->setTextFormat(Qt::PlainText);
    layout->addWidget(m_label);
}

void OsdMoveWidget::setText(const QString &text)
{
    m_label->setText(text);
    fitToText();
}

QString OsdMoveWidget::text() const
{
    return m_label->text();
}

int OsdMoveWidget::pixelSizeOf(int fontSize)
{
    switch (fontSize) {
    case 16:
        return 14;
    case 32:
        return 17;
    case 64:
        return 20;
    default:
        return 0;
    }
}

void OsdMoveWidget::setFontSize(int size)
{
    const int pixels = pixelSizeOf(size);
    if (pixels > 0)
        m_label->setStyleSheet(QStringLiteral("color: rgb(242, 242, 242);font: %1px").arg(pixels));
    fitToText();
}

void OsdMoveWidget::fitToText()
{
    m_label->adjustSize();
    adjustSize();
    // A long text never spills over the picture into the panel beside it
    // (the picture's place is known once it shows).
    if (!m_moveArea || !m_moveArea->isVisible())
        return;
    // With an area 640 wide at x 10, right() is 649, so a label 100 wide gets an x from 10 to 549.
    // The qMax keeps the upper bound from dropping below the lower one when the label fills the
    // area.
    const QRect area = m_moveArea->geometry();
    if (width() > area.width())
        resize(area.width(), height());
    move(qBound(area.left(), x(), qMax(area.left(), area.right() - width())),
        qBound(area.top(), y(), qMax(area.top(), area.bottom() - height())));
}

void OsdMoveWidget::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press keeps it from passing on to the parent, so the moves of the drag arrive
    // here.
    event->accept();
}

void OsdMoveWidget::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

// The label's top-left corner follows the cursor, kept inside the move area.
void OsdMoveWidget::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = mapToParent(event->pos());
    if (!m_moveArea)
        return;
    const QRect a = m_moveArea->geometry();
    const QRect g = geometry();
    int x = p.x();
    if (p.x() <= a.left())
        x = a.left();
    else if (p.x() + g.width() >= a.right())
        x = a.right() - g.width();
    int y = p.y();
    if (p.y() <= a.top())
        y = a.top();
    else if (p.y() + g.height() >= a.bottom())
        y = a.bottom() - g.height();
    move(x, y);
}

void OsdMoveWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(m_borderColor, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    // A 1 px pen reaches one pixel past the given size, so without the minus 1 the right and
    // bottom edges would be cut off.
    painter.drawRect(0, 0, width() - 1, height() - 1);
}

void OsdMoveWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    raise();
}
