#pragma once

#include "BaseWidget.h"

#include <QColor>

// One half-hour of the schedule grid. It ignores mouse presses and moves so
// that they reach the grid, which does the selecting.
class TimeCellWidget : public BaseWidget
{
    Q_OBJECT

public:
    explicit TimeCellWidget(QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_isSelected; }
    // Set once at construction: the row's colour and the black border that
    // marks every second hour.
    void setOddRow(bool isOddRow);
    void setTwoHourMark(bool isTwoHourMark);
    QColor fillColor() const { return m_fillColor; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void updateFillColor();

    bool m_isTwoHourMark = false;
    bool m_isOddRow = false;
    QColor m_fillColor;
    QColor m_borderColor;
    bool m_isSelected = false;
};
