/*
 * Swaps style sheets on hover and forwards mouse events to QSlider while the slider is switched
 * on. On release it also computes a value from the x position alone, apart from the slider's own
 * integer value, and emits it through sliderClicked.
 */
#include "CustomSlider.h"

#include <QMouseEvent>

namespace {
const char kFlatSheet[]
    = " QSlider::groove:horizontal {height: 2px;} QSlider::handle:horizontal {image: none;}";
const char kHoverSheet[] = " QSlider::groove:horizontal {height: 5px;} QSlider::handle:horizontal "
                           "{image: url(:/images/default/alarm/dot.png); border: 0px;}";
constexpr float kTopEpsilon = 1e-5f;
} // namespace

CustomSlider::CustomSlider(QWidget *parent)
    : QSlider(parent)
{
}

void CustomSlider::setSliderEnabled(bool enabled)
{
    if (enabled != m_isSliderEnabled) {
        setEnabled(enabled);
        m_isSliderEnabled = enabled;
    }
    // Outside the change check, so disabling again also restores the flat look.
    if (!enabled)
        setStyleSheet(QLatin1String(kFlatSheet));
}

void CustomSlider::enterEvent(QEvent *event)
{
    if (m_isSliderEnabled && m_hasHoverEffect)
        setStyleSheet(QLatin1String(kHoverSheet));
    QWidget::enterEvent(event);
}

void CustomSlider::leaveEvent(QEvent *event)
{
    if (m_isSliderEnabled && m_hasHoverEffect)
        setStyleSheet(QLatin1String(kFlatSheet));
    QWidget::leaveEvent(event);
}

void CustomSlider::mousePressEvent(QMouseEvent *event)
{
    if (m_isSliderEnabled)
        QSlider::mousePressEvent(event);
}

void CustomSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (m_isSliderEnabled)
        QSlider::mouseMoveEvent(event);
}

void CustomSlider::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_isSliderEnabled)
        return;
    QSlider::mouseReleaseEvent(event);
    // A release after a drag can lie left of or above the slider, which gives negative
    // coordinates.
    const QPoint pos(qMax(0, event->pos().x()), qMax(0, event->pos().y()));
    if (pos == m_lastClick)
        return;
    m_lastClick = pos;
    // With width 200 and range 0 to 100, x = 50 gives 25; a release at x = 260 gives 130 and is
    // cut to 100.
    float value = float(pos.x()) / float(width()) * float(maximum() - minimum()) + float(minimum());
    if (value - float(maximum()) >= kTopEpsilon)
        value = float(maximum());
    emit sliderClicked(value);
}
