/*
 * Checks the grid that lays comparison records out in cells, and what a single cell shows, with
 * records built in memory by info() and no platform behind them. The grid tests set up a grid,
 * give it a size and show it, then read back its columns, rows and filled cells. The cell test
 * skips the grid and fills one CompareUnitWidget itself. Functions ending in _data supply the rows
 * for the test of the same name, and no widget outlives its test.
 */
#include "CircleWidget.h"
#include "CompareTableWidget.h"
#include "CompareUnitWidget.h"
#include "CorvaneTestMain.h"
#include "Piclab.h"

#include <QLabel>
#include <QTableWidget>
#include <QtTest>

// The comparison result grid: its columns by width, its cells, its cache
// laid out again after a resize, and what one cell shows.
class TestCompareGrid : public QObject
{
    Q_OBJECT

private:
    // Builds one record with fixed texts. The cell test reads the channel name back from an
    // escaped tool tip and the name from a plain label, so a change to either text must be made
    // there too.
    static CompareUnitInfo info(int similarity, bool isOver)
    {
        CompareUnitInfo unit;
        unit.similarity = similarity;
        unit.isOverTemperature = isOver;
        unit.captureTime = QStringLiteral("2026-12-01\n10:03:17");
        unit.personPicture = QStringLiteral(":/images/default/ai/image_nodate.png");
        unit.snapPicture = QStringLiteral(":/images/default/ai/image_nodate.png");
        unit.channelName = QStringLiteral("Gate <b>1</b>");
        unit.temperatureText = QStringLiteral("37.5°C");
        unit.nameAndGender = QStringLiteral("=1+1 TK_Male");
        unit.libraryPath = QStringLiteral("Face libraries/Staff");
        return unit;
    }

private slots:
    void columnsByWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        // Fifty cells need a last, partly filled row: 4 columns give 13 rows (12 × 4 = 48, two
        // left over), 3 columns give 17 (16 × 3 = 48). One pixel of width separates the two
        // layouts.
        QTest::newRow("1300 px") << 1300 << 4 << 13;
        QTest::newRow("1299 px") << 1299 << 3 << 17;
    }

    void columnsByWidth()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QFETCH(int, rows);
        CompareTableWidget grid;
        grid.initTable(50, 4, 220);
        grid.resize(width, 600);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // The table has to fill the grid's full width, or the widths in the data rows would not be
        // the widths the columns are chosen by.
        QCOMPARE(grid.table()->width(), width);
        QCOMPARE(grid.columnCount(), columns);
        QCOMPARE(grid.table()->columnCount(), columns);
        QCOMPARE(grid.table()->rowCount(), rows);
    }

    void sameCountOnlyEmptiesCells()
    {
        CompareTableWidget grid;
        grid.initTable(10, 4, 220);
        grid.resize(1300, 600);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // Starting at -1 shows that getValidUnitWidget really wrote the position of the free cell.
        int row = -1;
        int column = -1;
        QVERIFY(grid.getValidUnitWidget(row, column));
        QCOMPARE(row, 0);
        QCOMPARE(column, 0);
        CompareUnitInfo unit = info(80, false);
        grid.setUnitInfo(unit);
        QCOMPARE(grid.shownUnits().size(), 1);
        const int rows = grid.table()->rowCount();
        // Setting the same count again empties the cells but keeps the table: ten cells in four
        // columns stay at three rows. A count of 20 then gives five.
        grid.setUnitCount(10);
        QCOMPARE(grid.shownUnits().size(), 0);
        QVERIFY(!grid.unitAt(0, 0));
        QCOMPARE(grid.table()->rowCount(), rows);
        grid.setUnitCount(20);
        QCOMPARE(grid.table()->rowCount(), 5);
    }

    void cacheBeyondCellsIsDroppedOnResize()
    {
        CompareTableWidget grid;
        grid.initTable(4, 4, 220);
        grid.resize(1300, 600);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // Similarities 60 to 65 mark the order of the records, so the cells can be checked by
        // value after the new layout.
        for (int i = 0; i < 6; ++i)
            grid.appendUnitCache(info(60 + i, false));
        // One ignoreMessage call accounts for one message, hence two for the fifth and sixth
        // record. They must stand before the resize, and the test fails if either message does not
        // come.
        QTest::ignoreMessage(QtCriticalMsg, "CompareTableWidget::updateDataFromCache no valid unit widget");
        QTest::ignoreMessage(QtCriticalMsg, "CompareTableWidget::updateDataFromCache no valid unit widget");
        // Four cells in one row of four: two records have no cell.
        grid.resize(1320, 600);
        QTRY_COMPARE(grid.table()->width(), 1320);
        QCOMPARE(grid.columnCount(), 4);
        QCOMPARE(grid.table()->rowCount(), 1);
        const QList<CompareUnitWidget *> shown = grid.shownUnits();
        QCOMPARE(shown.size(), 4);
        // In the order first shown: the first four records.
        QCOMPARE(shown.first()->circle()->value(), 60);
        QCOMPARE(shown.last()->circle()->value(), 63);
        // The two records without a cell stay in the cache.
        QCOMPARE(grid.cacheSize(), 6);
    }

    void cellShowsTemperatureAndRing_data()
    {
        QTest::addColumn<int>("similarity");
        QTest::addColumn<bool>("isOver");
        QTest::addColumn<QString>("colour");
        QTest::newRow("normal") << 87 << false << "color:rgb(0,255,0);";
        QTest::newRow("over") << 91 << true << "color:rgb(255,0,0);";
        QTest::newRow("stranger") << 0 << false << "color:rgb(0,255,0);";
    }

    void cellShowsTemperatureAndRing()
    {
        QFETCH(int, similarity);
        QFETCH(bool, isOver);
        QFETCH(QString, colour);
        CompareUnitWidget cell;
        const CompareUnitInfo unit = info(similarity, isOver);
        cell.setSimilarity(unit.similarity, unit.captureTime);
        cell.setSnapInfo(unit.snapPicture, unit.channelName, unit.temperatureText, 1, unit.isOverTemperature);
        cell.setPersonInfo(unit.personPicture, unit.nameAndGender, unit.libraryPath, 1, QStringLiteral("<i>x</i>"));
        cell.resize(454, 220);
        // Rendering into a pixmap makes the unshown cell lay itself out and paint.
        cell.grab();
        QCOMPARE(cell.snapCard()->getThirdLabelText(), QStringLiteral("37.5°C"));
        // The label is found among the card's children, and the text and colour must match on the
        // same one.
        const QList<QLabel *> third = cell.snapCard()->findChildren<QLabel *>();
        bool found = false;
        for (QLabel *label : third)
            found = found || (label->text() == unit.temperatureText && label->styleSheet() == colour);
        QVERIFY2(found, qPrintable(colour));
        QCOMPARE(cell.circle()->value(), similarity);
        QCOMPARE(cell.circle()->caption(), unit.captureTime);
        // Similarity 0 is shown as the stranger text, not as a number.
        if (similarity == 0)
            QCOMPARE(cell.circle()->lastValueText(), QStringLiteral("TK_stranger"));
        else
            QVERIFY(cell.circle()->lastValueText().startsWith(QString::number(similarity)));
        // Platform texts stay plain; tool tips are escaped.
        QCOMPARE(cell.personCard()->getSecondLabelText(), QStringLiteral("=1+1 TK_Male"));
        QCOMPARE(cell.snapCard()->toolTip(), QStringLiteral("Gate &lt;b&gt;1&lt;/b&gt;"));
    }
};

CORVANE_TEST_MAIN(TestCompareGrid)
#include "tst_comparegrid.moc"
