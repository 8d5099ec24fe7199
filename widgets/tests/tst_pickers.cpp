/*
 * Covers the date and time pickers: a range picker with two calendars, a day table of six weeks,
 * the year and month grids, and a time selector. The tests set a date, click child widgets found
 * by object name or accessor, and compare the emitted signals and the dates then shown. Expected
 * captions contain raw TK_ text keys, so they hold only while no translation is loaded. Cases that
 * depend on focus or on real mouse positions wait for the window first.
 */
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "MonthSelectWidget.h"
#include "TimeBaseWidget.h"
#include "TimeSelectWidget.h"
#include "ToastSeen.h"
#include "YearSelectWidget.h"
#include "ZqCalendarWidget.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextCharFormat>
#include <QTimeEdit>
#include <QtTest>

// Lets a QVariant hold this enum, which is how QSignalSpy stores signal arguments. The macro has
// to stand outside any namespace and before the first value<>() call on the type.
Q_DECLARE_METATYPE(TimeBaseWidget::DateChangeFlg)

namespace {

// Reads the dates of all 42 cells, six weeks of seven days, in order. The day buttons are numbered
// from 7, so k = 1 reads dayButton7 and k = 42 reads dayButton48.
QList<QDate> shownDays(const TimeBaseWidget &table)
{
    QList<QDate> days;
    for (int k = 1; k <= 42; ++k) {
        auto *button = table.findChild<QPushButton *>(QStringLiteral("dayButton%1").arg(k + 6));
        days << table.getButtonDate(button);
    }
    return days;
}

QCalendarWidget *calendar(ZqCalendarWidget &picker, const char *name)
{
    return picker.findChild<QCalendarWidget *>(QLatin1String(name));
}

} // namespace

class TestPickers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        initCorvaneResources();
        // Registers the enum by name at run time, before the first spy on a signal that carries it
        // is made.
        qRegisterMetaType<TimeBaseWidget::DateChangeFlg>();
    }

    // ---- range picker

    void rangePickerRefusesStartNotBeforeStop()
    {
        QWidget page;
        page.resize(800, 600);
        page.show();
        ZqCalendarWidget picker(&page);
        QSignalSpy changed(&picker, &ZqCalendarWidget::signalDataTimeChanged);
        // Start and stop are the same moment, which is the boundary case: the start has to be
        // strictly earlier.
        const QDateTime same(QDate::currentDate(), QTime(10, 0));
        picker.showCalendar(same, same);
        QVERIFY(picker.isVisible());
        forgetToasts();
        picker.findChild<QPushButton *>("pushButtonConfirm")->click();
        QCOMPARE(changed.count(), 0);
        QVERIFY(picker.isVisible());
        // The toast may appear a little after the click, so its text is polled for. The refusal
        // itself, no signal and the picker still open, is checked at once.
        QTRY_COMPARE(toastText(), QStringLiteral("TK_InvalidTime"));

        // Escape must not close the picker either.
        QTest::keyClick(&picker, Qt::Key_Escape);
        QVERIFY(picker.isVisible());

        // With a start two days earlier, confirming emits both moments unchanged, start first, and
        // only then does the picker close.
        const QDateTime start(QDate::currentDate().addDays(-2), QTime(8, 0));
        picker.showCalendar(start, same);
        picker.findChild<QPushButton *>("pushButtonConfirm")->click();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toDateTime(), start);
        QCOMPARE(changed.at(0).at(1).toDateTime(), same);
        QVERIFY(!picker.isVisible());
    }

    void rangePickerOneDayEndsAtCurrentHour()
    {
        ZqCalendarWidget picker;
        // In this mode a single day is picked, so the stop calendar and the start time are hidden.
        // The equal start and stop passed in are not refused, because the stop is replaced by the
        // last second of the current hour.
        picker.setCalendarType(3);
        QSignalSpy changed(&picker, &ZqCalendarWidget::signalDataTimeChanged);
        const QDate today = QDate::currentDate();
        picker.showCalendar(QDateTime(today, QTime(0, 0)), QDateTime(today, QTime(0, 0)));
        // isVisibleTo asks whether the child would show if the picker did, so the answer does not
        // depend on the picker being on screen.
        QVERIFY(!calendar(picker, "calendarWidgetStop")->isVisibleTo(&picker));
        QVERIFY(!picker.findChild<QTimeEdit *>("timeEditStart")->isVisibleTo(&picker));
        const int hour = QTime::currentTime().hour();
        picker.findChild<QPushButton *>("pushButtonConfirm")->click();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toDateTime(), QDateTime(today, QTime(0, 0)));
        const QDateTime stop = changed.at(0).at(1).toDateTime();
        QCOMPARE(stop.date(), today);
        // The hour may turn between reading the clock and the click, so the following hour is
        // accepted too. The % 24 turns hour 23 + 1 into 0.
        QVERIFY(stop.time().hour() == hour || stop.time().hour() == (hour + 1) % 24);
        QCOMPARE(stop.time().minute(), 59);
        QCOMPARE(stop.time().second(), 59);
    }

    void rangePickerShowsWeekendsGreyAndNoFutureDays()
    {
        ZqCalendarWidget picker;
        for (const char *name : { "calendarWidgetStart", "calendarWidgetStop" }) {
            QCalendarWidget *c = calendar(picker, name);
            QCOMPARE(c->weekdayTextFormat(Qt::Saturday).foreground().color(), QColor("#CCCCCC"));
            QCOMPARE(c->weekdayTextFormat(Qt::Sunday).foreground().color(), QColor("#CCCCCC"));
            QCOMPARE(c->maximumDate(), QDate::currentDate());
        }
        // A maximum in the future is cut back to today, so callers cannot open up future days.
        picker.setMaximumDate(QDate::currentDate().addYears(100));
        QCOMPARE(calendar(picker, "calendarWidgetStart")->maximumDate(), QDate::currentDate());
    }

    // ---- day table

    void dayTableShowsSixMondayWeeks_data()
    {
        QTest::addColumn<QDate>("month");
        QTest::addColumn<QDate>("firstShown");
        QTest::newRow("begins on Monday") << QDate(2024, 4, 1) << QDate(2024, 4, 1);
        // 1 September 2024 is a Sunday, the last day of a Monday week, so six August days come
        // before it. A month that begins on Monday, like the one above, gets no leading days.
        QTest::newRow("begins on Sunday") << QDate(2024, 9, 1) << QDate(2024, 8, 26);
        QTest::newRow("leap February") << QDate(2024, 2, 1) << QDate(2024, 1, 29);
    }

    void dayTableShowsSixMondayWeeks()
    {
        QFETCH(QDate, month);
        TimeBaseWidget table;
        table.showDate(month, false);
        const QList<QDate> days = shownDays(table);
        QCOMPARE(days.size(), 42);
        QTEST(days.first(), "firstShown");
        QCOMPARE(days.first().dayOfWeek(), 1);
        // The cells must run on without a gap: the last of 42 lies 41 days after the first.
        QCOMPARE(days.last(), days.first().addDays(41));
        QCOMPARE(table.getMonthDate(), month);
        QCOMPARE(table.getMonthLastDay(), month.addMonths(1).addDays(-1));
    }

    void dayTableNavigationFlags_data()
    {
        QTest::addColumn<QDate>("shown");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QDate>("expected");
        QTest::addColumn<int>("flag");
        // Going on from December changes the month and the year, so the combined flag is expected.
        // The other rows change just one of the two.
        QTest::newRow("next month from December")
            << QDate(2023, 12, 1) << "pushButtonNextMonth" << QDate(2024, 1, 1)
            << int(TimeBaseWidget::ChangeYearMonth);
        QTest::newRow("next year") << QDate(2023, 5, 1) << "pushButtonNextYear" << QDate(2024, 5, 1)
                                   << int(TimeBaseWidget::ChangeYear);
        QTest::newRow("last month") << QDate(2023, 5, 1) << "pushButtonLastMonth" << QDate(2023, 4, 1)
                                    << int(TimeBaseWidget::ChangeMonth);
        QTest::newRow("last year") << QDate(2023, 5, 1) << "pushButtonLastYear" << QDate(2022, 5, 1)
                                   << int(TimeBaseWidget::ChangeYear);
    }

    void dayTableNavigationFlags()
    {
        QFETCH(QDate, shown);
        QFETCH(QString, button);
        QFETCH(QDate, expected);
        TimeBaseWidget table;
        QSignalSpy changed(&table, &TimeBaseWidget::yearOrMonthChanged);
        table.showDate(shown, false);
        QCOMPARE(changed.count(), 0); // the first show is silent
        // Three days later is still in the same month, so the table has nothing to report.
        table.showDate(shown.addDays(3), false);
        QCOMPARE(changed.count(), 0); // same month
        table.findChild<QPushButton *>(button)->click();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toInt(), expected.year());
        QCOMPARE(changed.at(0).at(1).toInt(), expected.month());
        QTEST(int(changed.at(0).at(2).value<TimeBaseWidget::DateChangeFlg>()), "flag");
        QCOMPARE(table.getMonthDate(), expected);
    }

    void dayTableGreyDayMovesThenSelects()
    {
        TimeBaseWidget table;
        table.showDate(QDate(2024, 4, 10), false);
        QStringList order;
        QPushButton *selected = nullptr;
        connect(&table, &TimeBaseWidget::clearSelect, [&] { order << "clear"; });
        connect(&table, &TimeBaseWidget::yearOrMonthChanged, [&] { order << "month"; });
        connect(&table, &TimeBaseWidget::daySelect, [&](QPushButton *b) {
            order << "day";
            selected = b;
        });
        // The April table runs from 1 April to 12 May, so 2 May is there as a grey day of the next
        // month.
        table.findDayButton(QDate(2024, 5, 2))->click();
        // The old selection is cleared first, then the month changes, and the day is reported
        // last, when the table already shows May.
        QCOMPARE(order, QStringList({ "clear", "month", "day" }));
        QCOMPARE(table.getMonthDate(), QDate(2024, 5, 1));
        // The reported button is not the one clicked. 2 May was cell 32 of the April table and is
        // cell 4 of the May table, which starts on 29 April, so the signal must carry the button
        // that now holds the date.
        QCOMPARE(table.getButtonDate(selected), QDate(2024, 5, 2));
    }

    // Navigation must not depend on the header texts, which a language
    // change rewrites.
    void dayTableNavigatesAfterLanguageChange()
    {
        TimeBaseWidget table;
        table.showDate(QDate(2023, 12, 5), false);
        QEvent change(QEvent::LanguageChange);
        // sendEvent delivers the change directly, so the header has been rewritten when the next
        // line reads it.
        QCoreApplication::sendEvent(&table, &change);
        QCOMPARE(table.yearButton()->text(), QStringLiteral("2023TK_Year"));
        table.findChild<QPushButton *>("pushButtonNextMonth")->click();
        QCOMPARE(table.getMonthDate(), QDate(2024, 1, 1));
        QCOMPARE(shownDays(table).first(), QDate(2024, 1, 1));
        table.yearButton()->setText(QString()); // nothing is read back from it
        table.findChild<QPushButton *>("pushButtonLastMonth")->click();
        QCOMPARE(table.getMonthDate(), QDate(2023, 12, 1));
    }

    void dayTableResetForgetsDays()
    {
        TimeBaseWidget table;
        QSignalSpy changed(&table, &TimeBaseWidget::yearOrMonthChanged);
        table.showDate(QDate(2024, 4, 10), false);
        table.resetTable();
        // After a reset no button answers for a day that was shown before.
        QVERIFY(!table.findDayButton(QDate(2024, 4, 10)));
        table.showDate(QDate(2024, 8, 10), false);
        // The reset also forgets the month, so going from April to August counts as a first show
        // and stays silent.
        QCOMPARE(changed.count(), 0);
    }

    // ---- grids and time selector

    void yearGrid()
    {
        YearSelectWidget grid;
        grid.show();
        grid.activateWindow();
        // Only an active window gives keyboard focus to a child, and the focus is checked below.
        QVERIFY(QTest::qWaitForWindowActive(&grid));
        // The first number is the year on button 1 and the second is the current year. Button k
        // therefore shows 2009 + k, and 2020 is on button 11, which takes the focus.
        grid.initSelectItems(2010, 2020);
        QCOMPARE(grid.caption()->text(), QStringLiteral("2020"));
        for (int k = 1; k <= 12; ++k)
            QCOMPARE(grid.button(k)->text(), QString::number(2009 + k));
        QTRY_VERIFY(grid.button(11)->hasFocus());
        QSignalSpy finished(&grid, &YearSelectBaseWidget::selectFinished);
        grid.button(12)->click();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), 2021);
    }

    void monthGrid()
    {
        MonthSelectWidget grid;
        grid.show();
        grid.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&grid));
        grid.initSelectItems(2020, 3);
        QCOMPARE(grid.caption()->text(), QStringLiteral("3TK_Month"));
        QCOMPARE(grid.button(7)->text(), QStringLiteral("7TK_Month"));
        QTRY_VERIFY(grid.button(3)->hasFocus());
        QSignalSpy finished(&grid, &YearSelectBaseWidget::selectFinished);
        grid.button(7)->click();
        // The signal carries the month number, not the caption with its text key.
        QCOMPARE(finished.at(0).at(0).toInt(), 7);
    }

    void gridIgnoresClicksBeforeEntries()
    {
        MonthSelectWidget grid;
        QSignalSpy finished(&grid, &YearSelectBaseWidget::selectFinished);
        grid.button(5)->click();
        // With a single entry only the first button has something to report, so button 5 must stay
        // silent as it did with none.
        grid.setSelectItems({ { "x", 1, false } });
        grid.button(5)->click();
        QCOMPARE(finished.count(), 0);
    }

    void timeSelector()
    {
        TimeSelectWidget selector;
        selector.setDateTime(QDateTime(QDate(2020, 3, 7), QTime(9, 5, 0)));
        const QString caption = selector.caption()->text();
        QCOMPARE(caption, QStringLiteral("2020TK_Year3TK_Month7TK_Day"));
        // The lists hold two-digit texts, so hour 9 is found as "09", while the caption shows
        // month and day without leading zeros.
        QCOMPARE(selector.hourList()->currentItem()->text(), QStringLiteral("09"));
        QCOMPARE(selector.minuteList()->currentItem()->text(), QStringLiteral("05"));
        QCOMPARE(selector.secondList()->currentItem()->text(), QStringLiteral("00"));
        QSignalSpy hour(&selector, &TimeSelectWidget::hourChanged);
        selector.show();
        QVERIFY(QTest::qWaitForWindowExposed(&selector));
        QListWidget *hours = selector.hourList();
        // Rows count from 0, so row 7 is the hour 07.
        QListWidgetItem *seven = hours->item(7);
        // The row must be scrolled into view first, or its rectangle could lie outside the
        // viewport and the click would miss it.
        hours->scrollToItem(seven);
        QTest::mouseClick(hours->viewport(), Qt::LeftButton, {}, hours->visualItemRect(seven).center());
        QCOMPARE(hour.count(), 1);
        // The hour is emitted as the list's text, with its leading zero.
        QCOMPARE(hour.at(0).at(0).toString(), QStringLiteral("07"));
    }
};

CORVANE_TEST_MAIN(TestPickers)
#include "tst_pickers.moc"
