#pragma once

#include "BaseWidget.h"

#include <QList>

class QLabel;
class QPushButton;
class ScheduleTimeParam;
class TimeGrid;

// The weekly record schedule of a recorder channel: seven day rows (Sunday
// first) of 48 half-hour cells, the hours above, the day names on the left
// and a toggle button per day and one for the whole week. A drag selects
// the cells it touches, or clears them when all were selected. Segments
// come in and go out as days 0 Sunday .. 6 Saturday and seconds after
// midnight; read back, each run of selected cells within one day is one
// segment. GUI thread only.
class NVRScheduleTime : public BaseWidget
{
    Q_OBJECT

public:
    explicit NVRScheduleTime(QWidget *parent = nullptr);

    // Replaces the selection by the segments' cells; a segment of a day
    // outside 0..6 or without a whole half-hour marks nothing.
    void setScheduleTime(const ScheduleTimeParam &schedule);
    void getScheduleTime(ScheduleTimeParam &schedule) const;

    TimeGrid *timeGrid() const { return m_pTimeGrid; }
    // Row 0 is the week button, rows 1 to 7 Sunday to Saturday.
    QPushButton *rowButton(int row) const { return m_buttons.value(row); }

public slots:
    void pClearAllButtonClicked();
    void PMonButtonClicked();
    void PTueButtonClicked();
    void pWedButtonClicked();
    void pThursButtonClicked();
    void pFriButtonClicked();
    void pSatButtonClicked();
    void pSunButtonClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void initForm() override;
    void initTranslation() override;

private:
    void buildForm();

    QWidget *m_pWeekWidget = nullptr;
    QWidget *m_pIconWidget = nullptr;
    QWidget *m_pTimeWidget = nullptr;
    QWidget *m_pGridWidget = nullptr;
    TimeGrid *m_pTimeGrid = nullptr;
    QList<QPushButton *> m_buttons;
    QList<QLabel *> m_dayLabels;
};
