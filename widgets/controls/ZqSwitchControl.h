#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

// An animated on/off switch: a rounded track with a round thumb that slides
// 4 px every 10 ms to the end of the new state. The state and toggled()
// change at once on a left click or setToggled; the thumb follows.
class ZqSwitchControl : public QWidget
{
    Q_OBJECT

public:
    explicit ZqSwitchControl(QWidget *parent = nullptr);

    bool isToggled() const { return m_isOn; }
    // Emits toggled(on) also when the state does not change.
    void setToggled(bool on);
    // The thumb's left edge in pixels (for tests and look checks).
    double thumbPosition() const { return m_thumbPosition; }
    bool isSliding() const { return m_slideTimer.isActive(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void toggled(bool on);

public slots:
    void onTimeout();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    double onEnd() const;
    int offEnd() const;

    bool m_isOn = false;
    QColor m_background { Qt::gray };
    QColor m_onColour { 24, 144, 255 };
    QColor m_disabledColour { 190, 190, 190 };
    double m_thumbPosition = 0;
    qint16 m_nominalHeight = 16;
    qint16 m_margin = 3;
    QTimer m_slideTimer;
};
