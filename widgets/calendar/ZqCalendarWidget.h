#pragma once

#include "BaseWidget.h"

#include <QDateTime>

class QCalendarWidget;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;

// A small frameless tool window in which the operator picks a start and a
// stop: two calendars side by side, each with a time, and Confirm. Confirm
// emits signalDataTimeChanged only for a start strictly before the stop and
// closes the picker; otherwise it stays open with a warning toast. The
// picker is hidden after construction and closing does not delete it.
//
// Calendar types: 0 date and time range; 1 by month and 2 by day (the time
// edits are hidden); 3 one day (the stop calendar is hidden too, and the stop
// becomes the start's day at the current hour, 59:59).
class ZqCalendarWidget : public BaseWidget
{
    Q_OBJECT

public:
    explicit ZqCalendarWidget(QWidget *parent = nullptr);

    void setCalendarType(int type);
    int calendarType() const { return m_calendarType; }
    // Shows the range; with an anchor (the range's field) the picker opens
    // under it, or over it, whole on the anchor's screen (PopupPlacement).
    void showCalendar(const QDateTime &start, const QDateTime &stop, const QWidget *anchor = nullptr,
        Qt::Alignment side = Qt::AlignLeft);
    // Only the stop calendar: a validity period may end in the future.
    void setMaximumDate(const QDate &date);

    void initForm() override;
    void initTranslation() override;

signals:
    void signalDataTimeChanged(QDateTime start, QDateTime stop);

public slots:
    void on_pushButtonClose_clicked();
    void on_pushButtonConfirm_clicked();
    void on_pushButtonToday_clicked() { }
    void on_pushButtonWeek_clicked() { }
    void on_pushButtonMonth_clicked() { }

private:
    void buildForm();
    void updateCalendarStyle();
    void updateCalendarLocale();

    int m_calendarType = 0;
    QLabel *m_title = nullptr;
    QPushButton *m_close = nullptr;
    QLineEdit *m_startEdit = nullptr;
    QLabel *m_tilde = nullptr;
    QLineEdit *m_stopEdit = nullptr;
    QCalendarWidget *m_startCalendar = nullptr;
    QTimeEdit *m_startTime = nullptr;
    QCalendarWidget *m_stopCalendar = nullptr;
    QTimeEdit *m_stopTime = nullptr;
    QPushButton *m_today = nullptr;
    QPushButton *m_week = nullptr;
    QPushButton *m_month = nullptr;
    QPushButton *m_confirm = nullptr;
};
