/*
 * Turns the text into a path and draws it once with pen and brush, giving outline and fill
 * together; setTextInfo stores the inputs and schedules the repaint.
 */
#include "CustomFontStyles.h"

#include <QPainter>
#include <QPainterPath>

CustomFontStyles::CustomFontStyles(QWidget *parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CustomFontStyles"));
    resize(400, 300);
    setWindowTitle(tr("Form"));
}

void CustomFontStyles::setTextInfo(int x, int y, int pointSize, const QString &text)
{
    m_x = x;
    m_y = y;
    m_pointSize = pointSize;
    m_text = text;
    update();
}

void CustomFontStyles::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    QLinearGradient gradient;
    // With a single stop the gradient has one colour throughout, so the fill is plain white.
    gradient.setColorAt(0, Qt::white);
    QFont font;
    font.setPointSize(m_pointSize);
    font.setWeight(75);
    QPainterPath path;
    path.addText(QPointF(m_x, m_y), font, m_text);
    painter.setBrush(gradient);
    painter.drawPath(path);
}
