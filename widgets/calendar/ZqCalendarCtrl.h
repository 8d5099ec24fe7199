#pragma once

#include <QDate>
#include <QFrame>
#include <QVector>

class QAction;
class QBoxLayout;
class QGridLayout;
class QLabel;
class QMenu;
class QPushButton;
class QSpinBox;
class ZqDayButton;

// A compact month calendar: previous/next month buttons, the year (editable
// in place) and the month (from a menu), weekday names from Sunday and six
// weeks of day cells. It keeps the current date (whose month is shown) and
// the selected date (whose cell is framed), and marks "stated" days (days
// with recordings). Years stay within 1999 to 2035 on every path. The owner
// calls initForm once before use. GUI thread only.
class ZqCalendarCtrl : public QFrame
{
    Q_OBJECT

public:
    static constexpr int kFirstYear = 1999;
    static constexpr int kLastYear = 2035;
    static constexpr int kCellCount = 42;

    explicit ZqCalendarCtrl(QWidget *parent = nullptr);

    bool initForm();
    QDate getCurrentDate() const { return m_currentDate; }
    QDate getSelectDate() const { return m_selectDate; }
    bool isMonthChanged() const { return m_isMonthChanged; }
    // The year is limited to 1999..2035 and the day to the month's length;
    // the signal carries the requested date. Rewrites every cell and clears
    // the stated marks.
    void setCurrentDate(const QDate &date);
    void setSelectDay(const QDate &date);
    // Marks the shown cells of the dates; dates not shown are ignored.
    void setStatedDays(const QVector<QDate> &dates);
    void clearStatedDays();

    // The shown cell of exactly this date; null for a date not shown.
    ZqDayButton *getDayButton(const QDate &date) const;
    const QVector<ZqDayButton *> &dayButtons() const { return m_dayButtons; }
    QMenu *monthMenu() const { return m_monthMenu; }
    QPushButton *yearButton() const { return m_yearButton; }
    QPushButton *monthButton() const { return m_monthButton; }
    QSpinBox *yearSpinBox() const { return m_yearSpin; }

signals:
    void yearChanged(const QDate &date);
    void monthChanged(const QDate &date);
    void dayChanged(const QDate &date);
    void selectDayChanged(const QDate &date);

public slots:
    void selectDayClicked(QDate date);
    void minusMonthClicked();
    void addMonthClicked();
    void createDayButtons();
    void on_pushButtonYear_clicked();
    void on_spinBoxYear_editingFinished();
    void onMonthActionTriggered(QAction *action);
    void enableMouse();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildForm();
    void createMonthMenu();
    void updateDays();
    void updateHeader();
    void updateTexts();
    void showMonth(const QDate &date);
    void markMonthChanged(const QDate &date);

    QDate m_currentDate;
    QDate m_selectDate;
    QColor m_dayTextColor { 0xba, 0xba, 0xba };
    QVector<ZqDayButton *> m_dayButtons;
    bool m_isMonthChanged = false;
    bool m_areTextsReady = false;

    QPushButton *m_preMonthButton = nullptr;
    QPushButton *m_nextMonthButton = nullptr;
    QBoxLayout *m_dateLayout = nullptr;
    QPushButton *m_monthButton = nullptr;
    QLabel *m_separator = nullptr;
    QPushButton *m_yearButton = nullptr;
    QSpinBox *m_yearSpin = nullptr;
    QList<QLabel *> m_weekdayLabels;
    QGridLayout *m_grid = nullptr;
    QMenu *m_monthMenu = nullptr;
};
