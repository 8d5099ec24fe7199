#pragma once

#include <QDate>
#include <QVector>
#include <QWidget>

class QCheckBox;
class QFrame;
class QPushButton;
class QTimeEdit;
class ZqCalendarCtrl;

// The panel under the playback channel tree: the month calendar with the
// days that hold records marked, a time of day with a locate button, the
// button that hides the calendar and the one that enters and leaves grid
// playback. It keeps the calendar on the played day: when the play time
// crosses into another day the calendar selects it, turning the month when
// needed. Times are TimeConvert second counts. GUI thread only.
class FormRecordSearchWidget : public QWidget
{
    Q_OBJECT

public:
    explicit FormRecordSearchWidget(QWidget *parent = nullptr);

    void initForm();
    void initTranslation();
    QDate getCurrentDate() const;
    quint32 getLocateTime() const;
    void setMarkedDays(const QVector<QDate> &days);
    void clearMarkedDays();
    bool isMonthTurned() const;
    static quint32 dayStartSeconds(const QDate &date);

    ZqCalendarCtrl *calendar() const { return m_pCalendar; }
    QTimeEdit *timeEdit() const { return m_pTimeEdit; }
    QVector<QDate> markedDays() const { return m_vecMarkedDays; }

signals:
    void yearChanged(const QDate &date);
    void monthChanged(const QDate &date);
    void dateChanged(const QDate &date);
    void selectDayChanged(const QDate &date);
    void locateTime(const unsigned long &time);
    void gridHandle();

public slots:
    void slot_locate();
    void slot_calendarShow();
    void slot_gridHandle();
    void slot_setConvertDateFlag();
    void slot_handleTime(const unsigned long &time);

protected:
    void changeEvent(QEvent *event) override;

private:
    void initUi();

    QVector<QDate> m_vecMarkedDays;
    bool m_bDayStartValid = false;
    bool m_bCalendarShown = true;
    bool m_bInGrid = false;
    quint32 m_nDayStart = 0;
    int m_nDayMonth = 0;
    QWidget *m_pContainer = nullptr;
    ZqCalendarCtrl *m_pCalendar = nullptr;
    QCheckBox *m_pGeneralAlarm = nullptr;
    QCheckBox *m_pMotionAlarm = nullptr;
    QCheckBox *m_pGeneralRecord = nullptr;
    QTimeEdit *m_pTimeEdit = nullptr;
    QPushButton *m_pLocate = nullptr;
    QFrame *m_pLine = nullptr;
    QFrame *m_pLine2 = nullptr;
    QPushButton *m_pCalendarShow = nullptr;
    QPushButton *m_pGrid = nullptr;
};
