/*
 * Draws a time ruler whose middle slot stands for m_nTime, with round times laid out on both sides
 * by a pixels-per-second factor. paintEvent draws the small labels from scaleLabels first and then
 * the large middle label from labelRect and labelText. scaleLabels also asks labelRect which area
 * to keep free, so the alignment and label mode influence which round times appear. New times and
 * spans schedule a repaint, whereas the alignment and mode setters only store their value.
 */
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

// Moves the shown time on by one second per call.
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
    // The offset removed here is added back in the next line, so the label shows exactly m_nTime.
    // With 23 divisions and span 3600 a slot is 150 seconds, the middle slot is 12 and the offset
    // is 1800.
    const quint32 start = m_nTime - quint32(std::trunc(mid * perSlot));
    const quint32 labelTime = start + quint32(std::trunc(mid * perSlot));
    // Skipping 11 characters drops the date and its separator, so this depends on the layout of
    // toText, as does scaleLabels.
    return playbacktime::toText(labelTime).mid(m_nLabelMode == 1 ? 0 : 11);
}

QRect TimeScale::labelRect() const
{
    const int slotWidth = width() / (m_nDivisions + 1);
    const int mid = int(std::trunc(m_nDivisions * 0.5 + 0.5));
    // At least one slot wide, and wider when the text needs it, so that the label is not cut off.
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

QVector<TimeScale::ScaleLabel> TimeScale::scaleLabels() const
{
    QVector<ScaleLabel> labels;
    const int slotCount = m_nDivisions + 1;
    const int slotWidth = width() / slotCount;
    // Rounded down to whole slots to agree with labelRect: width 1210 gives 24 slots of 50, a
    // scale of 1200 and a middle at 600.
    const int scaleWidth = slotWidth * slotCount;
    // Guards the divisions below against a widget narrower than its slots and against a zero span.
    if (scaleWidth <= 0 || m_nSpan == 0)
        return labels;
    const double pixelsPerSecond = double(scaleWidth) / m_nSpan;
    const int mid = int(std::trunc(m_nDivisions * 0.5 + 0.5));
    const int midX = mid * slotWidth;
    const QFontMetrics metrics(scaleFont());
    const int spacing = metrics.horizontalAdvance(QStringLiteral("00:00")) + 24;
    // The shortest round step whose labels do not touch.
    static const quint32 kSteps[] = { 60, 300, 600, 900, 1800, 3600, 7200, 10800, 21600, 43200, 86400 };
    // On a scale of 1200 pixels with span 3600, 60 seconds take 20 pixels and 300 take 100. If a
    // label needs about 60 pixels, the step becomes 300. Zero remains when even a whole day is too
    // narrow, and then no labels are made.
    quint32 step = 0;
    for (quint32 candidate : kSteps) {
        if (candidate * pixelsPerSecond >= spacing) {
            step = candidate;
            break;
        }
    }
    if (step == 0)
        return labels;
    // Leaves 8 pixels of air on both sides of the middle label. An empty rectangle still counts as
    // empty after this, because its height does not grow.
    const QRect middle = labelRect().adjusted(-8, 0, 8, 0);
    // Signed 64-bit values let the left edge fall below zero when the shown time is small; the
    // loop then starts from zero.
    const qint64 first = qint64(m_nTime) - qint64(std::ceil(midX / pixelsPerSecond));
    const qint64 last = first + qint64(std::ceil(scaleWidth / pixelsPerSecond));
    // Rounds the start up to a multiple of the step, so labels stay on round times as the ruler
    // moves: 10001 with step 300 starts at 10200.
    for (qint64 t = (qMax<qint64>(first, 0) + step - 1) / step * step; t <= last; t += step) {
        const int x = midX + int(std::lround((t - qint64(m_nTime)) * pixelsPerSecond));
        const QString text = playbacktime::toText(quint32(t)).mid(11, 5);
        const int w = metrics.horizontalAdvance(text);
        const QRect area(x - w / 2, 0, w, height());
        // Labels that would be cut at an edge or run into the middle label are left out whole.
        if (area.left() < 0 || area.right() >= scaleWidth || (!middle.isEmpty() && area.intersects(middle)))
            continue;
        labels.append({ x, text });
    }
    return labels;
}

QFont TimeScale::scaleFont() const
{
    QFont font = labelFont();
    font.setPointSize(8);
    font.setWeight(QFont::Normal);
    return font;
}

void TimeScale::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    QPainter painter(this);
    painter.setFont(scaleFont());
    painter.setPen(QColor(QStringLiteral("#9A9CA0")));
    for (const ScaleLabel &label : scaleLabels())
        painter.drawText(
            QRect(label.x - 40, 0, 80, height() - 6), Qt::AlignHCenter | Qt::AlignTop, label.text);
    const QRect area = labelRect();
    if (area.isEmpty())
        return;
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
