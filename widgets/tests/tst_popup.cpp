/*
 * Drives a date-range popup through its own buttons and compares dates, highlighted days and
 * change signals, then checks where a panel is placed beside its field. A test that needs a popup
 * builds a new one and fills it with showCalendar, so no selection carries over between tests. The
 * place where the signal spy is attached decides what it counts: before showCalendar it covers the
 * show as well, after it just the later clicks. Side 0 is the start table and side 1 the end table
 * throughout.
 */
#include "CalendarWidget.h"
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "MonthSelectWidget.h"
#include "PopupPlacement.h"
#include "TimeSelectWidget.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

namespace {

// The two times differ, so a popup that swapped or dropped one of them would fail the comparisons.
const QTime kStartTime(10, 0);
const QTime kStopTime(18, 30);

// The year is fixed, so month and day are enough to name a date: at(3, 5, kStartTime) is 5 March
// 2024, 10:00.
QDateTime at(int month, int day, const QTime &time)
{
    return QDateTime(QDate(2024, month, day), time);
}

// Compares the button's whole style sheet with the selected look. A null button, when the table
// has no such day, counts as not selected, so a positive check fails instead of crashing.
bool looksSelected(QPushButton *button)
{
    return button && button->styleSheet() == QLatin1String(CalendarWidget::selectedLook());
}

} // namespace

class TestPopup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initCorvaneResources(); }

    // A stop equal to the start is no range, so the popup moves it one month on: 5 March 10:00
    // gives 5 April 10:00. The spy is there before the show and still counts nothing, so this
    // correction is not reported.
    void stopNotAfterStartBecomesOneMonth()
    {
        CalendarWidget popup;
        QSignalSpy changed(&popup, &CalendarWidget::signalDataTimeChanged);
        popup.showCalendar(at(3, 5, kStartTime), at(3, 5, kStartTime));
        QCOMPARE(popup.stopDateTime(), at(4, 5, kStartTime));
        // A table's month is given as the first day of that month.
        QCOMPARE(popup.dayTable(1)->getMonthDate(), QDate(2024, 4, 1));
        QVERIFY(popup.okButton()->isEnabled());
        QCOMPARE(changed.count(), 0);
    }

    void rangeInOneMonthIsCompleteOnShow()
    {
        CalendarWidget popup;
        QSignalSpy changed(&popup, &CalendarWidget::signalDataTimeChanged);
        popup.showCalendar(at(3, 5, kStartTime), at(3, 20, kStopTime));
        // Shown as it is: nothing changed, nothing to report.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(popup.startDateTime(), at(3, 5, kStartTime));
        QCOMPARE(popup.stopDateTime(), at(3, 20, kStopTime));
        TimeBaseWidget *startTable = popup.dayTable(0);
        QVERIFY(looksSelected(startTable->findDayButton(QDate(2024, 3, 5))));
        QVERIFY(looksSelected(startTable->findDayButton(QDate(2024, 3, 20))));
        // The ends are not counted: between 5 and 20 March lie the days 6 to 19, which makes 14.
        QCOMPARE(popup.inRangeButtons().size(), 14);
        QVERIFY(popup.inRangeButtons().contains(startTable->findDayButton(QDate(2024, 3, 6))));
        QVERIFY(popup.okButton()->isEnabled());
        QVERIFY(popup.timeButton()->isEnabled());
        // The stop is in March too, but the end table shows the month after the start table's.
        QCOMPARE(popup.dayTable(1)->getMonthDate(), QDate(2024, 4, 1));
    }

    void rangeAcrossMonthsIsCompleteOnShow()
    {
        CalendarWidget popup;
        QSignalSpy changed(&popup, &CalendarWidget::signalDataTimeChanged);
        popup.showCalendar(at(3, 25, kStartTime), at(4, 10, kStopTime));
        QCOMPARE(changed.count(), 0);
        QVERIFY(popup.okButton()->isEnabled());
        QVERIFY(looksSelected(popup.dayTable(0)->findDayButton(QDate(2024, 3, 25))));
        QVERIFY(looksSelected(popup.dayTable(1)->findDayButton(QDate(2024, 4, 10))));
        // 26..31 March in the start table, 1..9 April in the end table.
        QCOMPARE(popup.inRangeButtons().size(), 15);
    }

    // The range on show is a finished selection: the next two clicks choose
    // the new range, wherever they fall (the first click never ends a range
    // that began at the shown start).
    void nextTwoClicksChooseTheRange_data()
    {
        // A row holds the range on show, the two days clicked in order, and the range expected
        // from them.
        QTest::addColumn<QDateTime>("shownStart");
        QTest::addColumn<QDateTime>("shownStop");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("second");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("stop");
        // 15 November to 15 December puts November in the start table and December in the end
        // table, so clicks can fall in either.
        const QDateTime lastMonthStart = at(11, 15, kStartTime);
        const QDateTime lastMonthStop = at(12, 15, kStopTime);
        QTest::newRow("two days of the end month")
            << lastMonthStart << lastMonthStop << QDate(2024, 12, 14) << QDate(2024, 12, 15)
            << QDate(2024, 12, 14) << QDate(2024, 12, 15);
        QTest::newRow("a day of each month")
            << lastMonthStart << lastMonthStop << QDate(2024, 11, 20) << QDate(2024, 12, 3)
            << QDate(2024, 11, 20) << QDate(2024, 12, 3);
        // Clicked backwards: 10 December, then 28 November. The expected range is in date order,
        // 28 November to 10 December.
        QTest::newRow("later day first") << lastMonthStart << lastMonthStop << QDate(2024, 12, 10)
                                         << QDate(2024, 11, 28) << QDate(2024, 11, 28) << QDate(2024, 12, 10);
        QTest::newRow("within one month") << at(3, 5, kStartTime) << at(3, 20, kStopTime) << QDate(2024, 3, 8)
                                          << QDate(2024, 3, 9) << QDate(2024, 3, 8) << QDate(2024, 3, 9);
    }

    void nextTwoClicksChooseTheRange()
    {
        QFETCH(QDateTime, shownStart);
        QFETCH(QDateTime, shownStop);
        QFETCH(QDate, first);
        QFETCH(QDate, second);
        QFETCH(QDate, start);
        QFETCH(QDate, stop);
        CalendarWidget popup;
        popup.showCalendar(shownStart, shownStop);
        // Attached after the show, so the counts below belong to the two clicks.
        QSignalSpy changed(&popup, &CalendarWidget::signalDataTimeChanged);
        // Clicks the day in whichever table shows its month. Comparing month numbers is enough
        // because the test days share one year. It returns false when neither table has the month,
        // which fails the QVERIFY around it.
        const auto click = [&popup](const QDate &day) {
            for (int side : { 0, 1 }) {
                if (popup.dayTable(side)->getMonthDate().month() == day.month()) {
                    popup.dayTable(side)->findDayButton(day)->click();
                    return true;
                }
            }
            return false;
        };
        QVERIFY(click(first));
        // One click is half a range and is not reported; the second one completes it and gives a
        // single signal.
        QCOMPARE(changed.count(), 0);
        QVERIFY(click(second));
        QCOMPARE(changed.count(), 1);
        // The times belong to the ends, not to the clicks. In "later day first" 28 November gets
        // 10:00 although it was clicked second, and 10 December gets 18:30.
        QCOMPARE(changed.at(0).at(0).toDateTime(), QDateTime(start, kStartTime));
        QCOMPARE(changed.at(0).at(1).toDateTime(), QDateTime(stop, kStopTime));
        QVERIFY(popup.okButton()->isEnabled());
    }

    void earlierSecondClickStartsTheRange()
    {
        CalendarWidget popup;
        popup.showCalendar(at(3, 25, kStartTime), at(4, 10, kStopTime));
        QSignalSpy changed(&popup, &CalendarWidget::signalDataTimeChanged);
        TimeBaseWidget *startTable = popup.dayTable(0);
        // This day is already the shown start, yet the click begins a new selection with it.
        startTable->findDayButton(QDate(2024, 3, 25))->click();
        QCOMPARE(changed.count(), 0);
        startTable->findDayButton(QDate(2024, 3, 12))->click();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toDateTime(), at(3, 12, kStartTime));
        QCOMPARE(changed.at(0).at(1).toDateTime(), at(3, 25, kStopTime));
        // From 12 to 25 March the days between are 13 to 24, so 12.
        QCOMPARE(popup.inRangeButtons().size(), 12);

        // A third click starts a new selection and reports nothing.
        startTable->findDayButton(QDate(2024, 3, 18))->click();
        QCOMPARE(changed.count(), 1);
        // With one end chosen there is no range, so the highlight of the last one must be gone,
        // and so must the look of its ends.
        QVERIFY(popup.inRangeButtons().isEmpty());
        QVERIFY(looksSelected(startTable->findDayButton(QDate(2024, 3, 18))));
        QVERIFY(!looksSelected(startTable->findDayButton(QDate(2024, 3, 12))));
        startTable->findDayButton(QDate(2024, 3, 18))->click(); // the same day: one-day range
        QCOMPARE(changed.count(), 2);
        // A one-day range still runs from the start time to the stop time, 10:00 to 18:30, and has
        // no days between.
        QCOMPARE(changed.at(1).at(0).toDateTime(), at(3, 18, kStartTime));
        QCOMPARE(changed.at(1).at(1).toDateTime(), at(3, 18, kStopTime));
        QVERIFY(popup.inRangeButtons().isEmpty());
    }

    // The tables show March and April. Moving the start table on to April would put both on one
    // month, so the end table goes on to May. The dates move with their tables and keep day and
    // time.
    void startTableCatchingUpMovesEndTable()
    {
        CalendarWidget popup;
        popup.showCalendar(at(3, 25, kStartTime), at(4, 10, kStopTime));
        QSignalSpy changed(&popup, &CalendarWidget::signalDataTimeChanged);
        // Found by its object name, so renaming that button in the widget breaks this test.
        popup.dayTable(0)->findChild<QPushButton *>("pushButtonNextMonth")->click();
        QCOMPARE(popup.dayTable(0)->getMonthDate(), QDate(2024, 4, 1));
        QCOMPARE(popup.dayTable(1)->getMonthDate(), QDate(2024, 5, 1));
        QCOMPARE(popup.startDateTime(), at(4, 25, kStartTime));
        QCOMPARE(popup.stopDateTime(), at(5, 10, kStopTime));
        // Both ends move here, and the number of signals for that is left open; the last one must
        // carry the new start.
        QVERIFY(changed.count() >= 1);
        QCOMPARE(changed.last().at(0).toDateTime(), at(4, 25, kStartTime));
    }

    // Choosing February while the start is 31 January changes the month on show, but not the date,
    // as there is no 31 February to move it to.
    void monthGridKeepsImpossibleDay()
    {
        CalendarWidget popup;
        popup.showCalendar(QDateTime(QDate(2024, 1, 31), kStartTime), at(3, 10, kStopTime));
        popup.dayTable(0)->monthButton()->click();
        QCOMPARE(popup.stack(0)->currentWidget(), popup.monthGrid(0));
        // The grid's buttons go by month number: 2 brings up February.
        popup.monthGrid(0)->button(2)->click();
        QCOMPARE(popup.stack(0)->currentWidget(), popup.dayTable(0));
        QCOMPARE(popup.dayTable(0)->getMonthDate(), QDate(2024, 2, 1));
        QCOMPARE(popup.startDateTime(), QDateTime(QDate(2024, 1, 31), kStartTime));
    }

    void hourChoiceChangesOnlyItsSide()
    {
        CalendarWidget popup;
        popup.showCalendar(at(3, 5, kStartTime), at(3, 20, kStopTime));
        popup.timeButton()->click();
        QCOMPARE(popup.timeButton()->text(), QStringLiteral("TK_SelectDate"));
        QCOMPARE(popup.stack(0)->currentWidget(), popup.timeSelector(0));
        // Attached after the switch to the time page, so the one signal counted below comes from
        // the hour.
        QSignalSpy changed(&popup, &CalendarWidget::signalDataTimeChanged);
        QListWidget *hours = popup.timeSelector(0)->hourList();
        hours->setCurrentRow(7);
        // setCurrentRow does not emit itemClicked, which stands for a mouse click, so the signal
        // is sent by hand. Row 7 stands for 07:00.
        emit hours->itemClicked(hours->item(7));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(popup.startDateTime(), at(3, 5, QTime(7, 0)));
        QCOMPARE(popup.stopDateTime(), at(3, 20, kStopTime));
        popup.timeButton()->click();
        QCOMPARE(popup.stack(0)->currentWidget(), popup.dayTable(0));
    }

    // OK closes the popup and disables itself. The range was reported when it changed, so OK
    // reports nothing.
    void okHidesWithoutReporting()
    {
        CalendarWidget popup;
        popup.showCalendar(at(3, 5, kStartTime), at(3, 20, kStopTime));
        QSignalSpy changed(&popup, &CalendarWidget::signalDataTimeChanged);
        popup.okButton()->click();
        QVERIFY(!popup.isVisible());
        QVERIFY(!popup.okButton()->isEnabled());
        QCOMPARE(changed.count(), 0);
        // The next show starts afresh.
        popup.showCalendar(at(6, 1, kStartTime), at(6, 3, kStopTime));
        QCOMPARE(changed.count(), 0);
        // Between 1 and 3 June lies one day; more would mean that days of the March range were
        // still marked.
        QCOMPARE(popup.inRangeButtons().size(), 1);
    }

    void placedNextToItsAnchor_data()
    {
        QTest::addColumn<QRect>("anchor");
        // The side travels as an int and is turned back into Qt::Alignment in the test.
        QTest::addColumn<int>("side");
        QTest::addColumn<QRect>("expected");
        // A 534 x 403 panel, 15 pixels off a field of a 1600 x 900 screen.
        QTest::newRow("room below") << QRect(100, 100, 300, 24) << int(Qt::AlignLeft) << QRect(100, 139, 534, 403);
        // Starting at the field's left edge the panel would end at 1300 + 534 = 1834, so it is
        // moved in to 1600 - 534 = 1066.
        QTest::newRow("field at the right edge")
            << QRect(1300, 100, 280, 24) << int(Qt::AlignLeft) << QRect(1066, 139, 534, 403);
        // Below, it would start at 700 + 24 + 15 = 739 and end at 1142, past 900. Over the field
        // it starts at 700 - 15 - 403 = 282.
        QTest::newRow("no room below") << QRect(100, 700, 300, 24) << int(Qt::AlignLeft) << QRect(100, 282, 534, 403);
        // The right edges meet: 1000 + 300 - 534 = 766. In the next row the same sum gives -224,
        // which is moved in to 0.
        QTest::newRow("right aligned") << QRect(1000, 100, 300, 24) << int(Qt::AlignRight)
                                       << QRect(766, 139, 534, 403);
        QTest::newRow("right aligned at the left edge")
            << QRect(10, 100, 300, 24) << int(Qt::AlignRight) << QRect(0, 139, 534, 403);
    }

    // A picker opens whole on the screen: under its field, over it when
    // there is no room below, moved in from the screen's edges.
    void placedNextToItsAnchor()
    {
        QFETCH(QRect, anchor);
        QFETCH(int, side);
        QFETCH(QRect, expected);
        QCOMPARE(PopupPlacement::nextTo(QSize(534, 403), anchor, QRect(0, 0, 1600, 900), 15, Qt::Alignment(side)),
            expected);
        // Larger than the screen: as large as the screen.
        QCOMPARE(PopupPlacement::nextTo(QSize(2000, 1000), anchor, QRect(0, 0, 1600, 900), 15).size(),
            QSize(1600, 900));
    }

    // The alarm search's calendar opened from a field near the right edge
    // of the screen: at its own size, all of it on the screen (it opened
    // 1600 pixels wide, half off the screen, its month, "Select time" and
    // "OK" out of reach).
    void calendarOpensWholeOnTheScreen()
    {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget page;
        page.setGeometry(screen);
        auto *field = new QLineEdit(&page);
        // The field ends 20 pixels from the right edge, so a panel starting at its left edge would
        // not fit and has to be moved in.
        field->setGeometry(screen.width() - 320, 40, 300, 24);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Declared after the page, so it is destroyed first and the page does not delete it as its
        // child.
        CalendarWidget popup(&page);
        popup.showCalendar(at(3, 5, kStartTime), at(3, 20, kStopTime), field);
        QVERIFY(popup.isVisible());
        const QRect shown = popup.frameGeometry();
        QVERIFY2(screen.contains(shown), qPrintable(QStringLiteral("%1,%2 %3 x %4").arg(shown.x()).arg(shown.y())
                                                      .arg(shown.width()).arg(shown.height())));
        // Fonts and style may need more than 534 pixels, so the least width the popup asks for is
        // allowed too.
        QVERIFY2(shown.width() <= qMax(534, popup.minimumSizeHint().width()),
            qPrintable(QStringLiteral("%1 wide; hint %2, least %3").arg(shown.width()).arg(popup.sizeHint().width())
                           .arg(popup.minimumSizeHint().width())));
        QVERIFY(shown.top() > field->mapToGlobal(QPoint(0, 0)).y());
        // The casts give both buttons one type, which the braced list needs.
        for (QWidget *part : { static_cast<QWidget *>(popup.okButton()), static_cast<QWidget *>(popup.timeButton()) })
            QVERIFY(screen.contains(QRect(part->mapToGlobal(QPoint(0, 0)), part->size())));
    }
};

// The moc file has to be included after the class, because Q_OBJECT is used in a .cpp file.
CORVANE_TEST_MAIN(TestPopup)
#include "tst_popup.moc"
