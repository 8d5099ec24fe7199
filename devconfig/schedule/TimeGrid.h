#pragma once

#include "BaseWidget.h"

#include <QMap>
#include <QPoint>
#include <vector>

class QGridLayout;
class QRubberBand;
class TimeCellWidget;

// The week as 7 rows (Sunday first) of 48 half-hour cells; cell number =
// day * 48 + half-hour. A left-button drag selects every covered cell unless
// all of them are selected already, in which case it clears them; a click
// toggles one cell. GUI thread only.
class TimeGrid : public BaseWidget
{
    Q_OBJECT

public:
    static constexpr int kDays = 7;
    static constexpr int kCellsPerDay = 48;
    static constexpr int kCellCount = kDays * kCellsPerDay;
    static constexpr int kCellWidth = 15;
    static constexpr int kCellHeight = 24;
    static constexpr int kSecondsPerCell = 1800;

    explicit TimeGrid(QWidget *parent = nullptr);

    // Marks only the half-hours of the given day from start / 1800 up to, not
    // including, end / 1800; an end past midnight counts as midnight.
    void setTimeSegment(int day, int startTime, int endTime);
    // Appends the selected cell numbers, ascending.
    void getSelectedCells(std::vector<int> &cells) const;
    void clearSelection();
    // dayHour is day * 24: clears the day when any of its cells is selected,
    // otherwise selects the whole day.
    void selectDay(int dayHour);
    void toggleAll();

    TimeCellWidget *cell(int number) const { return m_cells.value(number); }
    QRubberBand *rubberBand() const { return m_rubberBand; }

    void initForm() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QGridLayout *m_outerLayout = nullptr;
    QWidget *m_container = nullptr;
    QGridLayout *m_innerLayout = nullptr;
    QMap<int, TimeCellWidget *> m_cells;
    QRubberBand *m_rubberBand = nullptr;
    QPoint m_pressPoint;
    bool m_isPressed = false;
};
