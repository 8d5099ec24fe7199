#pragma once

#include "ScheduleTimeParam.h"
#include "ZqDialog.h"

class QLabel;
class QPushButton;
class TimeGrid;

// The weekly schedule dialog: the half-hour grid with a button per day and
// one for all cells. OK stores the grid's schedule, emits signal_SaveTime and
// hides; the close button hides without emitting, keeping the grid's edits
// until the next setScheduleTime. GUI thread only.
class ScheduleTimeWidget : public ZqDialog
{
    Q_OBJECT

public:
    explicit ScheduleTimeWidget(QWidget *parent = nullptr);

    // Stores the schedule and shows exactly its half-hours.
    void setScheduleTime(const ScheduleTimeParam &schedule);
    // Reads the grid back: one segment per maximal run within a day.
    void getScheduleTime(ScheduleTimeParam &schedule) const;

    TimeGrid *timeGrid() const { return m_grid; }

    void initForm() override;
    void initTranslation() override;

signals:
    void signal_SaveTime(ScheduleTimeParam schedule);

public slots:
    void pClearAllButtonClicked();
    void PMonButtonClicked();
    void PTueButtonClicked();
    void pWedButtonClicked();
    void pThursButtonClicked();
    void pFriButtonClicked();
    void pSatButtonClicked();
    void pSunButtonClicked();
    void confirmSlot(bool checked = false);
    void clearSlot(bool checked = false);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buildForm();

    TimeGrid *m_grid = nullptr;
    QPushButton *m_allButton = nullptr;
    // Sunday first, as the grid's rows.
    QPushButton *m_dayButtons[7] = {};
    ScheduleTimeParam m_schedule;
    QLabel *m_titleText = nullptr;
    QPushButton *m_closeButton = nullptr;
    QPushButton *m_confirmButton = nullptr;
    QPushButton *m_clearButton = nullptr;
};
