/*
 * Paints and animates a two-state switch. A click or a call flips the state and announces it at
 * once, while a repeating timer moves a separate thumb position towards the matching end and stops
 * there. A tick may overshoot that end, because painting limits the position to the track.
 */
#include "ZqSwitchControl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kSlideIntervalMs = 10;
constexpr int kSlideStepPx = 4;
} // namespace

ZqSwitchControl::ZqSwitchControl(QWidget *parent)
    : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    m_slideTimer.setInterval(kSlideIntervalMs);
    connect(&m_slideTimer, &QTimer::timeout, this, &ZqSwitchControl::onTimeout);
}

// The thumb's left edge when on. The thumb is 0.618 heights wide, so starting 0.85 heights before
// the right edge leaves about 0.23 heights free beyond it. At the hinted 38 by 22 pixels this is
// 38 - 18.7 = 19.3.
double ZqSwitchControl::onEnd() const
{
    return width() - 0.85 * height();
}

int ZqSwitchControl::offEnd() const
{
    return height() / 4;
}

void ZqSwitchControl::setToggled(bool on)
{
    m_isOn = on;
    m_slideTimer.start(kSlideIntervalMs);
    emit toggled(on);
}

// At 38 by 22 pixels a slide from 5 to on runs 9, 13, 17, 21 and stops, as 21 is past 19.3; the
// paint then puts the thumb at 19.
void ZqSwitchControl::onTimeout()
{
    if (m_isOn) {
        m_thumbPosition += kSlideStepPx;
        if (m_thumbPosition >= onEnd())
            m_slideTimer.stop();
    } else {
        m_thumbPosition -= kSlideStepPx;
        if (m_thumbPosition <= offEnd())
            m_slideTimer.stop();
    }
    update();
}

QSize ZqSwitchControl::sizeHint() const
{
    return QSize(2 * (m_nominalHeight + m_margin), m_nominalHeight + 2 * m_margin);
}

QSize ZqSwitchControl::minimumSizeHint() const
{
    return sizeHint();
}

void ZqSwitchControl::mousePressEvent(QMouseEvent *event)
{
    if (!isEnabled())
        return;
    event->setAccepted(event->buttons() & Qt::LeftButton);
}

void ZqSwitchControl::mouseReleaseEvent(QMouseEvent *event)
{
    if (!isEnabled())
        return;
    if (event->type() != QEvent::MouseButtonRelease || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    m_isOn = !m_isOn;
    m_slideTimer.start(kSlideIntervalMs);
    emit toggled(m_isOn);
}

void ZqSwitchControl::resizeEvent(QResizeEvent *event)
{
    // The thumb rests at the end of the state: an "on" switch must never
    // show its thumb on the "off" side after a relayout. The next paint
    // limits the position to the track.
    m_thumbPosition = m_isOn ? double(width()) : double(m_nominalHeight / 2);
    QWidget::resizeEvent(event);
}

void ZqSwitchControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor track = m_background;
    QColor thumb = Qt::white;
    qreal opacity = 0.8;
    if (!isEnabled()) {
        thumb = m_disabledColour;
        opacity = 0.26;
    } else if (m_isOn) {
        track = m_onColour;
        opacity = 0.6;
    }
    const int w = width();
    const int h = height();
    painter.setBrush(track);
    painter.setOpacity(opacity);
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, w, h), h / 2, h / 2);
    painter.drawPath(path.simplified());

    painter.setBrush(thumb);
    painter.setOpacity(1.0);
    // The lower limit is applied last, so it wins in a widget too narrow to hold both ends.
    m_thumbPosition = qMin(m_thumbPosition, double(int(onEnd())));
    m_thumbPosition = qMax(m_thumbPosition, double(offEnd()));
    painter.drawEllipse(QRectF(m_thumbPosition, h * 0.382 * 0.5, h * 0.618, h * 0.618));
}
