#include "TimeScale.h"

#include "PlaybackTime.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

TimeScale::TimeScale(QWidget *parent)
    : QLabel(parent)
    , m_textColor(QStringLiteral("#29b6f6"))
{
    setStyleSheet(QStringLiteral("QWidget{background-color: #1e2027; }"));
    setCursor(Qt::ArrowCursor);
}

void TimeScale::setTime(quint32 time)
{
    m_nTime = time;
    update();
}

void TimeScale::setSpan(quint32 span)
{
    m_nSpan = span;
    update();
}

void TimeScale::reDraw()
{
    ++m_nTime;
    update();
}

QFont TimeScale::labelFont() const
{
    // Bold 10 pt of the installed CJK family when there is one.
    QFont font;
    const QStringList families = QFontDatabase().families();
    for (const QString &family : families) {
        if (family.contains(QLatin1String("CJK"), Qt::CaseInsensitive)) {
            font.setFamily(family);
            break;
        }
    }
    font.setPointSize(10);
    font.setWeight(QFont::Bold);
    return font;
}

QString TimeScale::labelText() const
{
    const int slotCount = m_nDivisions + 1;
    const double perSlot = double(m_nSpan) / slotCount;
    const int mid = int(std::trunc(m_nDivisions * 0.5 + 0.5));
    const quint32 start = m_nTime - quint32(std::trunc(mid * perSlot));
    const quint32 labelTime = start + quint32(std::trunc(mid * perSlot));
    return playbacktime::toText(labelTime).mid(m_nLabelMode == 1 ? 0 : 11);
}

QRect TimeScale::labelRect() const
{
    const int slotWidth = width() / (m_nDivisions + 1);
    const int mid = int(std::trunc(m_nDivisions * 0.5 + 0.5));
    const int w = qMax(slotWidth, QFontMetrics(labelFont()).horizontalAdvance(labelText()));
    switch (m_nAlignment) {
    case 0:
        return QRect(mid * slotWidth + 5, 0, w, height());
    case 1:
        return QRect(mid * slotWidth - w / 2, 0, w, height());
    case 2:
        return QRect(mid * slotWidth - w, 0, w, height());
    default:
        return QRect();
    }
}

void TimeScale::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    const QRect area = labelRect();
    if (area.isEmpty())
        return;
    QPainter painter(this);
    painter.setFont(labelFont());
    painter.setPen(m_textColor);
    const int flags = m_nAlignment == 0 ? (Qt::AlignLeft | Qt::AlignTop)
        : m_nAlignment == 1            ? Qt::AlignCenter
                                       : (Qt::AlignRight | Qt::AlignTop);
    painter.drawText(area, flags, labelText());
}

void TimeScale::mousePressEvent(QMouseEvent *event)
{
    m_bPressed = true;
    event->ignore();
}

void TimeScale::mouseMoveEvent(QMouseEvent *event)
{
    setCursor(m_bPressed ? Qt::SizeHorCursor : Qt::ArrowCursor);
    event->ignore();
}

void TimeScale::mouseReleaseEvent(QMouseEvent *event)
{
    m_bPressed = false;
    setCursor(Qt::ArrowCursor);
    event->ignore();
}
