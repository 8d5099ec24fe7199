#pragma once

#include <QSlider>

// A slider that can be switched off as a whole (no mouse handling, a flat
// 2 px groove), can grow its groove and show a dot handle while hovered, and
// reports the value under a released click as a float.
class CustomSlider : public QSlider
{
    Q_OBJECT

public:
    explicit CustomSlider(QWidget *parent = nullptr);

    bool isSliderEnabled() const { return m_isSliderEnabled; }
    // Disabling sets the flat style sheet; enabling again keeps it until the
    // next hovered enter replaces it.
    void setSliderEnabled(bool enabled);
    void setHoverEffect(bool on) { m_hasHoverEffect = on; }

signals:
    void sliderClicked(float value);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPoint m_lastClick;
    bool m_isSliderEnabled = true;
    bool m_hasHoverEffect = false;
};
