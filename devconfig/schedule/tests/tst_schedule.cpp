/*
 * Tests the time texts, the conversion between segments and grid cells, the mouse and button
 * handling of the dialog, and the sharing of schedule lists. The grid tests act through cell
 * numbers, where number = day * 48 + half-hour, and compare either the selected cells or the
 * segments read back. Each of them builds its own dialog, so no selection carries over from one
 * test or data row to the next.
 */
#include "CorvaneTestMain.h"
#include "ScheduleTimeText.h"
#include "ScheduleTimeWidget.h"
#include "TimeCellWidget.h"
#include "TimeGrid.h"

#include <QPushButton>
#include <QRubberBand>
#include <QSignalSpy>
#include <QtTest>

using Segments = QVector<ScheduleTimeSegment>;
using Cells = std::vector<int>;
// Lets a std::vector<int> be a test data column. Segments needs no such line, because Qt derives
// the type of a QVector from its declared element type.
Q_DECLARE_METATYPE(Cells)

namespace {

// The centre of a cell in grid coordinates.
QPoint cellCentre(int number)
{
    // Cell 50 is row 1, column 2, so its centre is (37, 36). Staying off the cell borders matters,
    // since a point on a border touches both neighbours.
    const int row = number / TimeGrid::kCellsPerDay;
    const int column = number % TimeGrid::kCellsPerDay;
    return QPoint(column * TimeGrid::kCellWidth + TimeGrid::kCellWidth / 2,
        row * TimeGrid::kCellHeight + TimeGrid::kCellHeight / 2);
}

// Sends press, move and release straight to the grid instead of through the cells.
void drag(QWidget *grid, QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mousePress(grid, button, Qt::NoModifier, from);
    // Built by hand to carry the held button in buttons(), because the grid ignores moves without
    // one.
    QMouseEvent move(QEvent::MouseMove, to, grid->mapToGlobal(to), Qt::NoButton, button, Qt::NoModifier);
    QApplication::sendEvent(grid, &move);
    QTest::mouseRelease(grid, button, Qt::NoModifier, to);
}

// getSelectedCells appends, so it starts from a fresh vector.
Cells selected(const TimeGrid &grid)
{
    Cells cells;
    grid.getSelectedCells(cells);
    return cells;
}

Segments readBack(const ScheduleTimeWidget &dialog)
{
    ScheduleTimeParam schedule;
    dialog.getScheduleTime(schedule);
    return schedule.getTimeSegments();
}

} // namespace

class TestSchedule : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs a function once for each row that its _data counterpart adds.
    void timeTexts_data();
    void timeTexts();
    void textWithoutDash();
    void cellsReadBack_data();
    void cellsReadBack();
    void segmentsLoad_data();
    void segmentsLoad();
    void allAndDayButtons();
    void dragDirections_data();
    void dragDirections();
    void dragOverSelectedClears();
    void rightButtonOnlyShowsBand();
    void confirmAndClose();
    void sharedParam();
};

void TestSchedule::timeTexts_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("midnight") << 0 << "00-00";
    // 8 * 3600 + 30 * 60 = 30600.
    QTest::newRow("half past eight") << 30600 << "08-30";
    QTest::newRow("half past noon") << 45000 << "12-30";
    QTest::newRow("end of day") << 86400 << "24-00";
}

void TestSchedule::timeTexts()
{
    QFETCH(int, seconds);
    QFETCH(QString, text);
    // Both directions are compared, so the rows hold whole minutes only; seconds within a minute
    // would be lost in the text.
    QCOMPARE(secondsToTimeString(seconds), text);
    QCOMPARE(timeStringToSeconds(text), seconds);
}

void TestSchedule::textWithoutDash()
{
    // A text without a dash is whole hours, not hours and the same minutes.
    QCOMPARE(timeStringToSeconds(QStringLiteral("8")), 28800);
    // A part that is not a number counts as 0, which leaves the 30 minutes.
    QCOMPARE(timeStringToSeconds(QStringLiteral("xx-30")), 1800);
    QCOMPARE(secondsToTimeString(90000), QStringLiteral("25-00"));
}

void TestSchedule::cellsReadBack_data()
{
    QTest::addColumn<Cells>("cells");
    QTest::addColumn<Segments>("segments");
    QTest::newRow("none") << Cells {} << Segments {};
    // The cells are consecutive numbers on either side of midnight and must not merge.
    QTest::newRow("end of Sunday, start of Monday")
        << Cells { 47, 48 } << Segments { { 0, 84600, 86400 }, { 1, 0, 1800 } };
    // 17 * 1800 = 30600, and the end lies one step later.
    QTest::newRow("one half-hour") << Cells { 17 } << Segments { { 0, 30600, 32400 } };
    // Saturday starts at cell 6 * 48 = 288; the gap before 300 splits the runs, and 300 is its
    // half-hour 12, so 21600.
    QTest::newRow("two runs of Saturday")
        << Cells { 288, 289, 300 } << Segments { { 6, 0, 3600 }, { 6, 21600, 23400 } };
}

void TestSchedule::cellsReadBack()
{
    QFETCH(Cells, cells);
    QFETCH(Segments, segments);
    ScheduleTimeWidget dialog;
    for (int number : cells)
        dialog.timeGrid()->cell(number)->setSelected(true);
    QCOMPARE(readBack(dialog), segments);
}

void TestSchedule::segmentsLoad_data()
{
    QTest::addColumn<Segments>("segments");
    QTest::addColumn<Cells>("cells");
    // Both ends fall into half-hour 16, which leaves an empty range.
    QTest::newRow("inside one half-hour") << Segments { { 0, 28800, 30000 } } << Cells {};
    QTest::newRow("one hour") << Segments { { 0, 28800, 32400 } } << Cells { 16, 17 };
    // The start gives half-hour 47 and the end is capped at 48, so only 48 + 47 = 95 is selected
    // and Tuesday stays empty.
    QTest::newRow("past midnight stays in its day") << Segments { { 1, 84600, 90000 } } << Cells { 95 };
    QTest::newRow("day out of range") << Segments { { 7, 0, 3600 }, { -1, 0, 3600 } } << Cells {};
}

void TestSchedule::segmentsLoad()
{
    QFETCH(Segments, segments);
    QFETCH(Cells, cells);
    ScheduleTimeWidget dialog;
    // Selected beforehand to show that loading clears the old selection; otherwise 200 would turn
    // up in each row's result.
    dialog.timeGrid()->cell(200)->setSelected(true);
    ScheduleTimeParam schedule;
    schedule.setTimeSegments(segments);
    dialog.setScheduleTime(schedule);
    QCOMPARE(selected(*dialog.timeGrid()), cells);
}

void TestSchedule::allAndDayButtons()
{
    ScheduleTimeWidget dialog;
    auto *all = dialog.findChild<QPushButton *>(QStringLiteral("AllCellsButton"));
    auto *monday = dialog.findChild<QPushButton *>(QStringLiteral("MonButton"));
    QVERIFY(all && monday);
    all->click();
    // 7 days of 48 cells.
    QCOMPARE(int(selected(*dialog.timeGrid()).size()), 336);
    // A full week reads back as seven segments, since a run ends at midnight.
    Segments whole;
    for (int day = 0; day < 7; ++day)
        whole.append({ day, 0, 86400 });
    QCOMPARE(readBack(dialog), whole);
    all->click();
    QVERIFY(selected(*dialog.timeGrid()).empty());

    // Monday 10:00. One selected cell makes the first click clear the day, and only the second one
    // fills it.
    dialog.timeGrid()->cell(48 + 20)->setSelected(true);
    monday->click();
    QVERIFY(selected(*dialog.timeGrid()).empty());
    monday->click();
    QCOMPARE(readBack(dialog), (Segments { { 1, 0, 86400 } }));
}

void TestSchedule::dragDirections_data()
{
    QTest::addColumn<int>("fromCell");
    QTest::addColumn<int>("toCell");
    // The rectangle between cell 50 (Monday 01:00) and cell 148 (Wednesday 02:00).
    QTest::newRow("down right") << 50 << 148;
    QTest::newRow("up left") << 148 << 50;
    // Cells 52 and 146 are the other two corners of the same rectangle, so all four rows expect
    // the same result.
    QTest::newRow("down left") << 52 << 146;
    QTest::newRow("up right") << 146 << 52;
}

void TestSchedule::dragDirections()
{
    QFETCH(int, fromCell);
    QFETCH(int, toCell);
    ScheduleTimeWidget dialog;
    TimeGrid *grid = dialog.timeGrid();
    drag(grid, cellCentre(fromCell), cellCentre(toCell));
    // Columns 2 to 4 of rows 1 to 3, in ascending order.
    QCOMPARE(selected(*grid), (Cells { 50, 51, 52, 98, 99, 100, 146, 147, 148 }));
}

void TestSchedule::dragOverSelectedClears()
{
    ScheduleTimeWidget dialog;
    TimeGrid *grid = dialog.timeGrid();
    grid->cell(3)->setSelected(true);
    // A mixed drag selects them all, the same drag again clears them.
    drag(grid, cellCentre(2), cellCentre(4));
    QCOMPARE(selected(*grid), (Cells { 2, 3, 4 }));
    // Dragged in the opposite direction, which covers the same cells.
    drag(grid, cellCentre(4), cellCentre(2));
    QVERIFY(selected(*grid).empty());
    // A click toggles one cell.
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, cellCentre(100));
    QCOMPARE(selected(*grid), (Cells { 100 }));
}

void TestSchedule::rightButtonOnlyShowsBand()
{
    ScheduleTimeWidget dialog;
    // isVisible() is true only when the parents are visible too, so the band check needs a shown
    // dialog.
    dialog.show();
    TimeGrid *grid = dialog.timeGrid();
    QTest::mousePress(grid, Qt::RightButton, Qt::NoModifier, cellCentre(10));
    QVERIFY(grid->rubberBand());
    QVERIFY(grid->rubberBand()->isVisible());
    // Released on another cell, so that the same drag with the left button would have selected six
    // cells.
    QTest::mouseRelease(grid, Qt::RightButton, Qt::NoModifier, cellCentre(60));
    QVERIFY(!grid->rubberBand()->isVisible());
    QVERIFY(selected(*grid).empty());
}

void TestSchedule::confirmAndClose()
{
    ScheduleTimeWidget dialog;
    // The dialog's constructor has already registered ScheduleTimeParam, so the spy can store the
    // signal's argument.
    QSignalSpy saved(&dialog, &ScheduleTimeWidget::signal_SaveTime);
    ScheduleTimeParam stored;
    stored.setTimeSegments({ { 2, 3600, 7200 } });
    dialog.setScheduleTime(stored);
    dialog.show();
    // Waits for the dialog to appear, so that the later check for a hidden one proves something.
    QTRY_VERIFY(dialog.isVisible());

    // The close button drops nothing of the grid but emits nothing.
    dialog.timeGrid()->cell(0)->setSelected(true);
    dialog.findChild<QPushButton *>(QStringLiteral("pushButtonClose"))->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(saved.count(), 0);
    // The hidden clear button undoes the edits since the last load.
    dialog.clearSlot();
    // Closing left the stored schedule alone, so cell 0 is gone and 3600 to 7200 on day 2 is back
    // as 96 + 2 and 96 + 3.
    QCOMPARE(selected(*dialog.timeGrid()), (Cells { 98, 99 }));

    // Shown again so that the last check tests the hiding done by the OK button.
    dialog.show();
    dialog.timeGrid()->clearSelection();
    dialog.findChild<QPushButton *>(QStringLiteral("confirmButton"))->click();
    QCOMPARE(saved.count(), 1);
    // An empty grid is a valid schedule and is emitted as an empty list.
    QVERIFY(saved.at(0).at(0).value<ScheduleTimeParam>().getTimeSegments().isEmpty());
    QVERIFY(!dialog.isVisible());
}

void TestSchedule::sharedParam()
{
    ScheduleTimeParam a;
    a.setTimeSegments({ { 1, 0, 1800 } });
    ScheduleTimeParam b = a;
    // The list comes from a copy of a and still shares its buffer, which takes the early return in
    // setTimeSegments.
    a.setTimeSegments(b.getTimeSegments());
    QCOMPARE(a, b);
    b.setTimeSegments({});
    // Replacing the list of b must not reach a, although both shared it before.
    QCOMPARE(a.getTimeSegments().size(), 1);
    // A default segment is an empty range on Sunday.
    QCOMPARE(ScheduleTimeSegment(), ScheduleTimeSegment(0, 0, 0));
}

CORVANE_TEST_MAIN(TestSchedule)
#include "tst_schedule.moc"
