#pragma once

#include "BaseWidget.h"

#include <QDate>
#include <QMap>

class QPushButton;
class QTableWidget;

// One month as six weeks of day buttons (Monday first) under a row of
// weekday names, with year and month header buttons and previous/next year
// and month buttons. It reports day clicks and every change of the shown
// month; the selection logic belongs to its owner. GUI thread only.
class TimeBaseWidget : public BaseWidget
{
    Q_OBJECT

public:
    enum DateChangeFlg { ChangeYear = 0, ChangeMonth = 1, ChangeYearMonth = 2 };
    Q_ENUM(DateChangeFlg)

    static const char *normalDayLook();
    static const char *greyDayLook();

    explicit TimeBaseWidget(QWidget *parent = nullptr);

    // Shows the month of the date; with selectDay also clicks that day.
    void showDate(const QDate &date, bool selectDay);
    void clickDay(const QDate &date);
    // Forgets the day dates; the next month change is silent.
    void resetTable();
    QDate getMonthDate() const { return m_shownMonth; }
    QDate getMonthLastDay() const;
    QDate getButtonDate(QPushButton *button) const { return m_buttonDates.value(button); }
    QPushButton *findDayButton(const QDate &date) const;

    void initTranslation() override;

    QPushButton *yearButton() const { return m_year; }
    QPushButton *monthButton() const { return m_month; }

signals:
    void daySelect(QPushButton *button);
    // A day of another month was clicked; sent before the table moves there.
    void clearSelect();
    void yearClicked();
    void monthClicked();
    // Sent before the shown month changes: getMonthDate still gives the old.
    void yearOrMonthChanged(int year, int month, TimeBaseWidget::DateChangeFlg flag);

public slots:
    void slot_CellClicked();
    void on_pushButtonLastYear_clicked();
    void on_pushButtonLastMonth_clicked();
    void on_pushButtonNextMonth_clicked();
    void on_pushButtonNextYear_clicked();
    void on_pushButtonYear_clicked() { emit yearClicked(); }
    void on_pushButtonMonth_clicked() { emit monthClicked(); }

private:
    void buildForm();
    void initTable();
    void createCells();
    void setYearMonth(int year, int month);
    static QDate getFirstShownDay(int year, int month);
    void fillDays(const QDate &first, int month);
    bool isShownMonthDay(QPushButton *button, QDate &date) const;
    // Navigation by months from the shown month (negative: backwards).
    void moveMonths(int months);
    void setHeaderTexts();

    QMap<QPushButton *, QDate> m_buttonDates;
    QDate m_shownMonth;
    bool m_isSilent = true;
    QTableWidget *m_table = nullptr;
    QPushButton *m_year = nullptr;
    QPushButton *m_month = nullptr;
    QList<QPushButton *> m_weekdayButtons;
};
