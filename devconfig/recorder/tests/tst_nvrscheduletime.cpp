// The weekly record schedule editor: its buttons, loading segments into the
// grid and reading the grid back as segments.

#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "NVRScheduleTime.h"
#include "ScheduleTimeParam.h"
#include "TimeGrid.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <vector>

using Segments = QVector<ScheduleTimeSegment>;
using Cells = QVector<int>;
// Lets QFETCH and addColumn carry this type; Cells needs no such line because Qt already knows a
// QVector of int.
Q_DECLARE_METATYPE(Segments)

namespace {

Segments readBack(const NVRScheduleTime &editor)
{
    ScheduleTimeParam schedule;
    editor.getScheduleTime(schedule);
    return schedule.getTimeSegments();
}

// A cell's number is day * 48 + half-hour of the day, so Tuesday 08:00 is 2 * 48 + 16 = 112.
Cells selected(const NVRScheduleTime &editor)
{
    std::vector<int> cells;
    editor.timeGrid()->getSelectedCells(cells);
    return Cells(cells.begin(), cells.end());
}

void load(NVRScheduleTime &editor, const Segments &segments)
{
    ScheduleTimeParam schedule;
    schedule.setTimeSegments(segments);
    editor.setScheduleTime(schedule);
}

} // namespace

class TestNvrScheduleTime : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initCorvaneResources(); }

    void weekButton()
    {
        NVRScheduleTime editor;
        QVERIFY(readBack(editor).isEmpty());
        editor.rowButton(0)->click();
        // 7 days of 48 half-hours.
        QCOMPARE(selected(editor).size(), 336);
        // Cells side by side are read back as one segment, but a segment ends at midnight, so a
        // full week is seven segments and not one.
        Segments week;
        for (int day = 0; day < 7; ++day)
            week << ScheduleTimeSegment(day, 0, 86400);
        QCOMPARE(readBack(editor), week);
        editor.rowButton(0)->click();
        QVERIFY(selected(editor).isEmpty());
        // Any single selected cell makes the button clear everything.
        load(editor, { ScheduleTimeSegment(4, 1800, 3600) });
        editor.rowButton(0)->click();
        QVERIFY(selected(editor).isEmpty());
    }

    void dayButtons_data()
    {
        QTest::addColumn<int>("row");
        for (int row = 1; row <= 7; ++row)
            QTest::newRow(qPrintable(QStringLiteral("row %1").arg(row))) << row;
    }
    void dayButtons()
    {
        QFETCH(int, row);
        // Row 0 holds the button for the whole week, so rows 1 to 7 stand for days 0 to 6.
        const int day = row - 1;
        NVRScheduleTime editor;
        editor.rowButton(row)->click();
        QCOMPARE(readBack(editor), Segments { ScheduleTimeSegment(day, 0, 86400) });
        QCOMPARE(selected(editor).size(), 48);
        // One selected hour is enough to make the day's button clear the day. The half-hour on the
        // next day must survive the click; the modulo makes day 0 the neighbour of day 6.
        load(editor, { ScheduleTimeSegment(day, 3600, 7200), ScheduleTimeSegment((day + 1) % 7, 0, 1800) });
        editor.rowButton(row)->click();
        QCOMPARE(readBack(editor), Segments { ScheduleTimeSegment((day + 1) % 7, 0, 1800) });
    }

    void readAndLoad_data()
    {
        QTest::addColumn<Segments>("loaded");
        QTest::addColumn<Cells>("cells");
        QTest::addColumn<Segments>("read");
        // Cells 47 and 48 follow each other in number, yet they are read back as two segments
        // because midnight lies between them.
        QTest::newRow("across midnight")
            << Segments { { 0, 84600, 86400 }, { 1, 0, 1800 } } << Cells { 47, 48 }
            << Segments { { 0, 84600, 86400 }, { 1, 0, 1800 } };
        QTest::newRow("tuesday runs")
            << Segments { { 2, 28800, 32400 }, { 2, 36000, 37800 } } << Cells { 112, 113, 116 }
            << Segments { { 2, 28800, 32400 }, { 2, 36000, 37800 } };
        QTest::newRow("first cell") << Segments { { 0, 0, 1800 } } << Cells { 0 }
                                    << Segments { { 0, 0, 1800 } };
        // 08:15 to 08:45 does not fit the half-hour grid. Both ends are rounded down, which leaves
        // 08:00 to 08:30, cell 3 * 48 + 16 = 160.
        QTest::newRow("off half-hours")
            << Segments { { 3, 29700, 31500 } } << Cells { 160 } << Segments { { 3, 28800, 30600 } };
        QTest::newRow("day 7") << Segments { { 7, 0, 3600 } } << Cells() << Segments();
        QTest::newRow("day -99999") << Segments { { -99999, 0, 3600 } } << Cells() << Segments();
        QTest::newRow("start equals end") << Segments { { 1, 3600, 3600 } } << Cells() << Segments();
        // The cell list is left empty here to skip the cell check; the segment read back is
        // checked all the same.
        QTest::newRow("whole wednesday")
            << Segments { { 3, 0, 86400 } } << Cells() << Segments { { 3, 0, 86400 } };
    }
    void readAndLoad()
    {
        QFETCH(Segments, loaded);
        QFETCH(Cells, cells);
        QFETCH(Segments, read);
        NVRScheduleTime editor;
        // A full Saturday goes in first, so a load that only added to the grid would fail the
        // comparison below.
        load(editor, { { 6, 0, 86400 } });
        load(editor, loaded); // nothing of the first load stays
        if (!cells.isEmpty())
            QCOMPARE(selected(editor), cells);
        QCOMPARE(readBack(editor), read);
    }

    void everySecondHalfHour()
    {
        NVRScheduleTime editor;
        Segments loaded;
        // Every other cell is chosen, so no two touch and nothing can be merged: 24 segments go in
        // and 24 come out.
        for (int cell = 0; cell < 48; cell += 2)
            loaded << ScheduleTimeSegment(5, cell * 1800, cell * 1800 + 1800);
        load(editor, loaded);
        QCOMPARE(readBack(editor), loaded);
        QCOMPARE(readBack(editor).size(), 24);
    }

    void dragSelectsThenClears()
    {
        NVRScheduleTime editor;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        TimeGrid *grid = editor.timeGrid();
        // Monday 01:00 to 02:00: columns 2 and 3 of row 1.
        const QPoint from(2 * 15 + 3, 24 + 5);
        // Cells are taken as 15 wide and 24 high: x 33 and 55 fall in columns 2 and 3, y 29 and 44
        // in row 1.
        const QPoint to(3 * 15 + 10, 24 + 20);
        // The move event is built by hand so that it states the left button as held down.
        auto drag = [&] {
            QTest::mousePress(grid, Qt::LeftButton, Qt::NoModifier, from);
            QMouseEvent move(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(grid, &move);
            QTest::mouseRelease(grid, Qt::LeftButton, Qt::NoModifier, to);
        };
        drag();
        QCOMPARE(readBack(editor), Segments { ScheduleTimeSegment(1, 3600, 7200) });
        // The same drag over cells that are already selected clears them.
        drag();
        QVERIFY(readBack(editor).isEmpty());
    }

    void dayLabels()
    {
        NVRScheduleTime editor;
        QStringList texts;
        for (QLabel *label : editor.findChild<QWidget *>("WeekWidget")->findChildren<QLabel *>())
            texts << label->text();
        // The first label is blank and the days start with Sunday, which is why day 0 is Sunday
        // throughout.
        QCOMPARE(texts,
            (QStringList { "", "TK_Sun", "TK_Mon", "TK_Tues", "TK_Wed", "TK_Thur", "TK_Fri", "TK_Sat" }));
        QCOMPARE(editor.findChild<QWidget *>("TimeWidget")->findChildren<QLabel *>().size(), 25);
    }
};

CORVANE_TEST_MAIN(TestNvrScheduleTime)
#include "tst_nvrscheduletime.moc"
