/*
 * Checks the grid calculator, the layout record and the layout store through their public calls.
 * The grid tests come in two kinds: a table of hand-worked rectangles for chosen modes, and a
 * sweep over modes 0 to 11 that proves the windows tile an awkward area. The record test covers
 * comparing, copying and resetting, and the store test covers ownership of the cached layouts. The
 * store is a single shared instance, so its test starts from an empty cache and empties it again
 * at the end.
 */
#include "CorvaneTestMain.h"
#include "GridLayoutCalculator.h"
#include "ZqLayoutInfo.h"
#include "ZqLayoutManager.h"

#include <QtTest>

class TestLayoutRecords : public QObject
{
    Q_OBJECT

private slots:
    void gridRects_data();
    void gridRects();
    void everyModeCoversTheArea_data();
    void everyModeCoversTheArea();
    void unknownModeGivesNothing();
    void layoutInfoCompareAndReset();
    void storeKeepsCopies();
};

void TestLayoutRecords::gridRects_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("window");
    QTest::addColumn<QRect>("rect");
    // Left-over pixels go to the leading columns: 1000 / 3 is 333 with 1 over, so the first column
    // is 334 wide and the second starts at x = 334 with width 333.
    QTest::newRow("3x2 first") << 2 << QSize(1000, 600) << 6 << 1 << QRect(0, 0, 334, 300);
    QTest::newRow("3x2 second") << 2 << QSize(1000, 600) << 6 << 2 << QRect(334, 0, 333, 300);
    QTest::newRow("3x2 second row") << 2 << QSize(1000, 600) << 6 << 4 << QRect(0, 300, 334, 300);
    // The 700 x 700 area works in steps of 100, and window 12 spans three steps each way from
    // (200, 200).
    QTest::newRow("mosaic 32 centre") << 7 << QSize(700, 700) << 32 << 12 << QRect(200, 200, 300, 300);
    QTest::newRow("mosaic 32 last") << 7 << QSize(700, 700) << 32 << 32 << QRect(600, 600, 100, 100);
    QTest::newRow("1+3 big") << 9 << QSize(800, 600) << 4 << 1 << QRect(0, 0, 600, 600);
    QTest::newRow("1+3 last") << 9 << QSize(800, 600) << 4 << 4 << QRect(600, 400, 200, 200);
    QTest::newRow("1+5 bottom right") << 3 << QSize(300, 300) << 6 << 6 << QRect(200, 200, 100, 100);
    QTest::newRow("1+7 right column") << 4 << QSize(400, 400) << 8 << 4 << QRect(300, 200, 100, 100);
    QTest::newRow("uneven 4 columns") << 6 << QSize(1001, 400) << 16 << 2 << QRect(251, 0, 250, 100);
    // A zero width still has to give all four windows, each with width 0, and keep the row split:
    // 400 / 2 puts window 4 at y = 200.
    QTest::newRow("zero width") << 1 << QSize(0, 400) << 4 << 4 << QRect(0, 200, 0, 200);
}

void TestLayoutRecords::gridRects()
{
    QFETCH(int, mode);
    QFETCH(QSize, area);
    QFETCH(int, count);
    QFETCH(int, window);
    QFETCH(QRect, rect);
    GridLayoutCalculator calculator;
    calculator.setMode(mode);
    QMap<int, QRect> rects;
    calculator.calcRects(area.width(), area.height(), rects);
    // Comparing the size first ends the test on an empty map, before firstKey() asks for an entry
    // that isn't there.
    QCOMPARE(rects.size(), count);
    QCOMPARE(rects.firstKey(), 1);
    QCOMPARE(rects.value(window), rect);
}

void TestLayoutRecords::everyModeCoversTheArea_data()
{
    QTest::addColumn<int>("mode");
    for (int mode = 0; mode <= 11; ++mode)
        QTest::newRow(qPrintable(QString::number(mode))) << mode;
}

// The windows of every mode tile the area: no overlap, no gap.
void TestLayoutRecords::everyModeCoversTheArea()
{
    QFETCH(int, mode);
    GridLayoutCalculator calculator;
    calculator.setMode(mode);
    QMap<int, QRect> rects;
    // 997 and 613 are primes, so no split into several equal rows or columns comes out even and
    // the remainder handling is exercised in each mode that divides a side.
    calculator.calcRects(997, 613, rects);
    QVERIFY(!rects.isEmpty());
    qint64 area = 0;
    for (auto it = rects.cbegin(); it != rects.cend(); ++it) {
        area += qint64(it->width()) * it->height();
        QVERIFY(QRect(0, 0, 997, 613).contains(*it));
        // Starting behind the current entry compares each pair of windows once and never a window
        // with itself.
        for (auto other = std::next(it); other != rects.cend(); ++other)
            QVERIFY2(!it->intersects(*other), qPrintable(QString("%1 / %2").arg(it.key()).arg(other.key())));
    }
    // With every window inside the area and no two overlapping, an equal sum leaves no room for a
    // gap.
    QCOMPARE(area, qint64(997) * 613);
}

void TestLayoutRecords::unknownModeGivesNothing()
{
    GridLayoutCalculator calculator;
    // The map starts with a stale entry, so the test also shows that calcRects empties its output
    // for mode 12 instead of leaving it alone.
    QMap<int, QRect> rects { { 5, QRect(1, 1, 1, 1) } };
    calculator.setMode(12);
    calculator.calcRects(100, 100, rects);
    QVERIFY(rects.isEmpty());
}

void TestLayoutRecords::layoutInfoCompareAndReset()
{
    ZqLayoutInfo a;
    QCOMPARE(a.getLayoutId(), -1);
    a.setLayoutId(4);
    a.setLayoutName("Hall");
    a.setLayoutMode(5);
    a.setPollingTime(2);
    a.setLayoutInfo({ { 101, 1, QStringLiteral("Gate") } });
    ZqLayoutInfo b = a;
    QVERIFY(!(a != b));
    // Only the text inside the list entry differs, so the comparison has to look into the entries
    // and not just at their number.
    b.setLayoutInfo({ { 101, 1, QStringLiteral("Door") } });
    QVERIFY(a != b);
    a.reset();
    QVERIFY(!(a != ZqLayoutInfo()));
    QVERIFY(a.getLayoutInfo().isEmpty());
}

void TestLayoutRecords::storeKeepsCopies()
{
    ZqLayoutManager *store = ZqLayoutManager::getInstance();
    QCOMPARE(store, ZqLayoutManager::getInstance());
    ZqLayoutInfo layout;
    layout.setLayoutId(7);
    store->appendCachedLayout(layout);
    // Changing the local record after the append tells a stored copy (still 7) from a shared one
    // (8).
    layout.setLayoutId(8);
    QCOMPARE(store->cachedLayouts().value(0).getLayoutId(), 7);
    store->clearCachedLayouts();
    QVERIFY(store->cachedLayouts().isEmpty());
}

CORVANE_TEST_APPLESS_MAIN(TestLayoutRecords)
#include "tst_layoutrecords.moc"
