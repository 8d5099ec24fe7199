#pragma once

#include "BaseWidget.h"

#include <QColor>
#include <QPixmap>

// A circular gauge: a disc, a pie for the value, an inner disc, the value
// text in the middle and a caption at the bottom. Show type 1: a percentage,
// or an orange "stranger" ring for 0 or less; type 2: a load ring, orange
// above 60. The gauge is drawn once into a picture of its own and painted
// from it until its values, size, font or language change: lists of cards
// repaint their gauges each time a row moves.
class CircleWidget : public BaseWidget
{
    Q_OBJECT

public:
    explicit CircleWidget(QWidget *parent = nullptr);

    void setCircleInfo(int value, const QString &caption, const QColor &captionColour,
        const QColor &ringColour, const QColor &innerColour, const QColor &fourthColour,
        const QColor &valueTextColour);
    void setShowType(int type);
    int value() const { return m_value; }
    QString caption() const { return m_caption; }

    // What the last paint drew: the pie's span in sixteenths of a degree,
    // its first gradient stop and the value text (for tests).
    int lastSpan() const { return m_lastSpan; }
    QColor lastFirstStop() const { return m_lastFirstStop; }
    QString lastValueText() const { return m_lastValueText; }
    QColor valueTextColour() const { return m_valueTextColour; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void drawGauge(QPainter &painter);

    int m_value = 0;
    QString m_caption;
    QColor m_captionColour { Qt::gray };
    QColor m_ringColour { Qt::darkBlue };
    QColor m_innerColour { Qt::gray };
    QColor m_fourthColour { Qt::transparent };
    QColor m_valueTextColour { Qt::darkBlue };
    int m_showType = 1;
    int m_lastSpan = 0;
    QColor m_lastFirstStop;
    QString m_lastValueText;
    QPixmap m_drawn; // null until drawn, and after every change
};
