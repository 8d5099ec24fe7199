#pragma once

#include "BaseWidget.h"
#include "TimeBaseWidget.h"

#include <QDateTime>

class MonthSelectWidget;
class QFrame;
class QPushButton;
class QStackedWidget;
class TimeSelectWidget;
class YearSelectWidget;

// A frameless two-month popup for a start and stop date-time. It opens
// with the given range marked as a finished selection; the operator then
// clicks two days, possibly in the two months, and the range runs from the
// earlier to the later day. Each side can switch to a year grid, a month
// grid and an hour/minute/second selector. Every change of the range is
// announced at once by signalDataTimeChanged; OK only closes the popup.
// Time choices may leave start later than stop within a day: the owner
// checks the range before it uses it. GUI thread only.
class CalendarWidget : public BaseWidget
{
    Q_OBJECT

public:
    explicit CalendarWidget(QWidget *parent = nullptr);

    // A stop not after the start becomes start + 1 month. With an anchor
    // (the range's field) the popup opens under it, or over it, whole on
    // the anchor's screen (PopupPlacement); without one the caller has
    // placed it.
    void showCalendar(QDateTime start, QDateTime stop, const QWidget *anchor = nullptr);

    QDateTime startDateTime() const { return m_start; }
    QDateTime stopDateTime() const { return m_stop; }
    // Side 0 is the start side, 1 the end side.
    TimeBaseWidget *dayTable(int side) const { return m_sides[side].table; }
    YearSelectWidget *yearGrid(int side) const { return m_sides[side].years; }
    MonthSelectWidget *monthGrid(int side) const { return m_sides[side].months; }
    TimeSelectWidget *timeSelector(int side) const { return m_sides[side].times; }
    QStackedWidget *stack(int side) const { return m_sides[side].stack; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *timeButton() const { return m_timeSelect; }
    QList<QPushButton *> inRangeButtons() const { return m_inRangeStart + m_inRangeEnd; }

    void initTranslation() override;

    static const char *inRangeLook();
    static const char *selectedLook();

signals:
    void signalDataTimeChanged(QDateTime start, QDateTime stop);

public slots:
    void daySelect(QPushButton *button);
    void clearSelect();
    void monthClicked();
    void yearClicked();
    void monthSelectFinished(int month);
    void yearSelectFinished(int year);
    void on_pushButtonTimeSelect_clicked();
    void hourChanged(const QString &hour);
    void minuteChanged(const QString &minute);
    void secondChanged(const QString &second);
    void on_pushButtonOk_clicked();
    void yearOrMonthChanged(int year, int month, TimeBaseWidget::DateChangeFlg flag);

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Side {
        TimeBaseWidget *table = nullptr;
        YearSelectWidget *years = nullptr;
        MonthSelectWidget *months = nullptr;
        TimeSelectWidget *times = nullptr;
        QStackedWidget *stack = nullptr;
    };
    enum { StartSide = 0, EndSide = 1 };

    void buildForm();
    void connectSide(const Side &side);
    // The side a sender belongs to: the start side only for its own widgets.
    int sideOf(QObject *from) const;
    QDateTime &valueOf(int side) { return side == StartSide ? m_start : m_stop; }
    // Replaces the given parts (negative: keep); an invalid result keeps the
    // old value.
    static bool setDateTimePart(
        QDateTime &target, int year, int month, int day, int hour = -1, int minute = -1, int second = -1);
    void collectRangeButtons();
    void clearRange();
    // The range's months on the two tables: the start's and the stop's (the
    // month after the start's when both ends lie in one month).
    void showRangeMonths();
    void forgetSelection();
    void setTimePart(int hour, int minute, int second);
    void selectFromGrid(int side, int year, int month);
    void showDayTables();

    Side m_sides[2];
    QFrame *m_line = nullptr;
    QPushButton *m_timeSelect = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_first = nullptr;
    bool m_isFirstOnEnd = false;
    QPushButton *m_second = nullptr;
    bool m_isSecondOnEnd = true;
    QList<QPushButton *> m_inRangeStart;
    QList<QPushButton *> m_inRangeEnd;
    QDateTime m_start;
    QDateTime m_stop;
};
