/*
 * Drives the calendar control through its setters, slots and one kind of mouse click, then reads
 * back dates, button texts, cell marks and signals. Each test builds its own control, calls
 * initForm() and then setCurrentDate(), so no state passes between tests and the results do not
 * hang on today's date. The day buttons outlive a change of month and are given new dates, so a
 * button has to be looked up again by date after a move unless the test wants to watch that same
 * button.
 */
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "ZqCalendarCtrl.h"
#include "ZqDayButton.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

void clickCell(ZqDayButton *cell)
{
    // The position is in the cell's own coordinates; without one QTest would click the centre.
    QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(5, 5));
}

} // namespace

class TestCalendarCtrl : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this once before the first test, so the call precedes the building of any
    // control.
    void initTestCase() { initCorvaneResources(); }

    void firstCellIsSundayOnOrBefore_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QDate>("firstCell");
        // 1 September 2024 is itself a Sunday, so the grid starts on it with no days of August
        // before it.
        QTest::newRow("starts on Sunday") << QDate(2024, 9, 10) << QDate(2024, 9, 1);
        // The longest lead-in: 1 June 2024 is a Saturday, so the grid goes back six days to 26
        // May.
        QTest::newRow("starts on Saturday") << QDate(2024, 6, 10) << QDate(2024, 5, 26);
    }

    void firstCellIsSundayOnOrBefore()
    {
        QFETCH(QDate, date);
        ZqCalendarCtrl control;
        control.initForm();
        control.setCurrentDate(date);
        QTEST(control.dayButtons().first()->getDate(), "firstCell");
        // Six weeks of seven days whatever the month; June 2024 needs 6 + 30 = 36 cells, which
        // five weeks could not hold.
        QCOMPARE(control.dayButtons().size(), 42);
    }

    void yearLimits()
    {
        ZqCalendarCtrl control;
        control.initForm();
        control.setCurrentDate(QDate(2035, 12, 5));
        QSignalSpy month(&control, &ZqCalendarCtrl::monthChanged);
        // The next month would be January 2036, past the last year, so the step is refused and the
        // date stays.
        control.addMonthClicked();
        QCOMPARE(control.getCurrentDate(), QDate(2035, 12, 5));
        control.setCurrentDate(QDate(1999, 1, 5));
        // Drops what the jump to 1999 emitted, so the count of 0 below speaks for
        // minusMonthClicked() alone.
        month.clear();
        control.minusMonthClicked();
        QCOMPARE(control.getCurrentDate(), QDate(1999, 1, 5));
        QCOMPARE(month.count(), 0);

        QSignalSpy year(&control, &ZqCalendarCtrl::yearChanged);
        control.setCurrentDate(QDate(2040, 5, 10));
        // Unlike a month step, a set date beyond the range is not refused: its year is cut to 2035
        // while month and day are kept.
        QCOMPARE(control.getCurrentDate(), QDate(2035, 5, 10));
        QCOMPARE(control.yearButton()->text(), QStringLiteral("2035"));
        QCOMPARE(control.monthButton()->text(), QStringLiteral("05"));
        QCOMPARE(year.count(), 1);
        // The signal carries the date that was asked for, not the clamped one that the control now
        // holds.
        QCOMPARE(year.at(0).at(0).toDate(), QDate(2040, 5, 10));
        QVERIFY(control.isMonthChanged());
    }

    // 29 February moved into a year without it keeps a calendar on screen.
    void leapDayIntoOrdinaryYearIsClamped()
    {
        ZqCalendarCtrl control;
        control.initForm();
        control.setCurrentDate(QDate(2024, 2, 29));
        control.setCurrentDate(QDate(2036, 2, 29)); // 2036 is a leap year, 2035 is not
        QCOMPARE(control.getCurrentDate(), QDate(2035, 2, 28));
        QVERIFY(control.getDayButton(QDate(2035, 2, 28)));
        // 1 February 2035 is a Thursday, so the first cell lies four days earlier, on 28 January.
        QCOMPARE(control.dayButtons().first()->getDate(), QDate(2035, 1, 28));
    }

    void monthMenuClampsTheDay()
    {
        ZqCalendarCtrl control;
        control.initForm();
        control.setCurrentDate(QDate(2024, 3, 31));
        QSignalSpy month(&control, &ZqCalendarCtrl::monthChanged);
        // Menu entries count from 0, so entry 1 is February; 31 March becomes the 29th, the last
        // day of February 2024.
        control.onMonthActionTriggered(control.monthMenu()->actions().at(1));
        QCOMPARE(control.getCurrentDate(), QDate(2024, 2, 29));
        QCOMPARE(month.count(), 1);
        control.onMonthActionTriggered(control.monthMenu()->actions().at(1)); // same month
        QCOMPARE(month.count(), 1);
    }

    void statedDaysAreMarkedUntilTheMonthChanges()
    {
        ZqCalendarCtrl control;
        control.initForm();
        control.setCurrentDate(QDate(2024, 5, 10));
        control.setStatedDays({ QDate(2024, 5, 3), QDate(2024, 5, 17) });
        QVERIFY(!control.isMonthChanged());
        // Kept across the move below on purpose: June's grid starts on 26 May, so 3 May could no
        // longer be found by date, yet its old button must have lost the mark.
        ZqDayButton *third = control.getDayButton(QDate(2024, 5, 3));
        QCOMPARE(third->property("stated").toString(), QStringLiteral("selected"));
        QCOMPARE(control.getDayButton(QDate(2024, 5, 17))->property("stated").toString(),
            QStringLiteral("selected"));
        control.addMonthClicked();
        QCOMPARE(third->property("stated").toString(), QStringLiteral("unSelected"));
        QVERIFY(control.isMonthChanged());
    }

    // Only the 42 shown days are found; a date before the first cell must
    // not mark or frame the first cell.
    void datesOutsideTheShownDaysAreIgnored()
    {
        ZqCalendarCtrl control;
        control.initForm();
        control.setCurrentDate(QDate(2024, 5, 10));
        const QDate firstShown = control.dayButtons().first()->getDate();
        // 1 May 2024 is a Wednesday, so the first cell is 28 April and this asks for 8 April; the
        // answer is a null pointer.
        QVERIFY(!control.getDayButton(firstShown.addDays(-20)));
        control.setStatedDays({ firstShown.addDays(-20) });
        QVERIFY(!control.dayButtons().first()->isStated());
        QSignalSpy selected(&control, &ZqCalendarCtrl::selectDayChanged);
        control.setSelectDay(firstShown.addDays(-20));
        QCOMPARE(selected.count(), 0);
        QVERIFY(!control.dayButtons().first()->isSelected());
        control.setSelectDay(QDate(2024, 5, 14));
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.at(0).at(0).toDate(), QDate(2024, 5, 14));
        QVERIFY(control.getDayButton(QDate(2024, 5, 14))->isSelected());
    }

    void greyDayClickMovesThenReportsTheDay()
    {
        ZqCalendarCtrl control;
        control.initForm();
        control.setCurrentDate(QDate(2024, 5, 10));
        QStringList order;
        connect(&control, &ZqCalendarCtrl::monthChanged,
            [&](const QDate &d) { order << "month" + d.toString(Qt::ISODate); });
        connect(&control, &ZqCalendarCtrl::dayChanged,
            [&](const QDate &d) { order << "day" + d.toString(Qt::ISODate); });
        // May's grid runs from 28 April to 8 June, so 1 June is on show as cell 34, counted from
        // 0.
        clickCell(control.getDayButton(QDate(2024, 6, 1)));
        // The month is reported before the day, so a listener has already heard of the new month
        // when the day arrives.
        QCOMPARE(order, QStringList({ "month2024-06-01", "day2024-06-01" }));
        QCOMPARE(control.getCurrentDate(), QDate(2024, 6, 1));
        QVERIFY(control.getDayButton(QDate(2024, 6, 1))->isSelected());
        // The cell is looked up anew because 1 June has moved to cell 6 of June's grid. Clicking
        // the day already chosen adds no signal.
        clickCell(control.getDayButton(QDate(2024, 6, 1)));
        QCOMPARE(order.size(), 2);
        QTest::qWait(20); // the mouse grab ends
    }
};

CORVANE_TEST_MAIN(TestCalendarCtrl)
#include "tst_calendarctrl.moc"
