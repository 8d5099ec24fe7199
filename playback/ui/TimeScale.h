#pragma once

#include <QColor>
#include <QLabel>
#include <QVector>

// The ruler over the time-bar rows: it writes the shown time at its middle
// slot and the whole hours (or, for short spans, the round minutes) along
// it, so that an operator reads where in the day a recording lies (the tick
// marks and the cursor line are the list's). Mouse events only switch the
// cursor and go on to the parent list. GUI thread only.
class TimeScale : public QLabel
{
    Q_OBJECT

public:
    explicit TimeScale(QWidget *parent = nullptr);

    void setTime(quint32 time);
    quint32 time() const { return m_nTime; }
    void setSpan(quint32 span);
    quint32 span() const { return m_nSpan; }
    // 0 text right of the middle, 1 centred on it, 2 left of it; other
    // values show no text.
    void setAlignment(int alignment) { m_nAlignment = alignment; }
    // 1: date and time; otherwise the time alone.
    void setLabelMode(int mode) { m_nLabelMode = mode; }
    void setRepaintAlways(int flag) { m_nRepaintAlways = flag; }
    // The text painted now, and where (empty rectangle: none).
    QString labelText() const;
    QRect labelRect() const;
    // The scale's own labels: x of each round time ("HH:mm") in the shown
    // span, spaced so that they never touch, none over the middle label.
    struct ScaleLabel {
        int x;
        QString text;
    };
    QVector<ScaleLabel> scaleLabels() const;

public slots:
    void reDraw();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QFont labelFont() const;
    QFont scaleFont() const;

    bool m_bPressed = false;
    int m_nRepaintAlways = 1;
    int m_nDivisions = 23;
    int m_nAlignment = 0;
    int m_nLabelMode = 0;
    quint32 m_nTime = 0;
    quint32 m_nSpan = 3600;
    QColor m_textColor;
};
