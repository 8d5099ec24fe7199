/*
 * Builds a real bar chart at several sizes and checks that ChartCategoryLabels leaves only
 * complete category texts beside it. The data rows give the side of the category axis, the view
 * size and the accepted number of labels. The test lays the chart out, then checks shownTexts()
 * against the text items found in the scene, so the reported list and the drawn items must agree.
 */
#include "ChartCategoryLabels.h"
#include "CorvaneTestMain.h"

#include <QGraphicsSimpleTextItem>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChartView>
#include <QtCharts/QHorizontalBarSeries>
#include <QtCharts/QValueAxis>
#include <QtTest>

using namespace QtCharts;

// Category labels that stay whole however little room a category has: the
// chart's own are cut to "..." there.
class TestChartCategoryLabels : public QObject
{
    Q_OBJECT

private slots:
    void labelsStayWholeAndApart_data();
    void labelsStayWholeAndApart();
};

void TestChartCategoryLabels::labelsStayWholeAndApart_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("fewest");
    QTest::addColumn<int>("most");
    // Six hours in the preview's column: room for all, or for some.
    QTest::newRow("hours, tall") << int(Qt::AlignRight) << QSize(320, 400) << 6 << 6;
    // Six rows in 90 pixels get at most 15 each, even before the margins, so at least one label
    // must give way.
    QTest::newRow("hours, short") << int(Qt::AlignRight) << QSize(320, 90) << 1 << 5;
    QTest::newRow("hours on the left, short") << int(Qt::AlignLeft) << QSize(320, 110) << 1 << 5;
    QTest::newRow("hours below, narrow") << int(Qt::AlignBottom) << QSize(200, 240) << 1 << 5;
    QTest::newRow("hours below, wide") << int(Qt::AlignBottom) << QSize(900, 240) << 6 << 6;
}

void TestChartCategoryLabels::labelsStayWholeAndApart()
{
    QFETCH(int, side);
    QFETCH(QSize, size);
    QFETCH(int, fewest);
    QFETCH(int, most);
    // Categories along the left or right edge need lying bars; only the bottom side gets upright
    // ones.
    const bool isVertical = side != Qt::AlignBottom;
    QStringList hours;
    for (int hour = 6; hour < 12; ++hour)
        hours << QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0'));

    auto *chart = new QChart;
    QAbstractBarSeries *series = isVertical ? static_cast<QAbstractBarSeries *>(new QHorizontalBarSeries)
                                            : static_cast<QAbstractBarSeries *>(new QBarSeries);
    auto *set = new QBarSet(QStringLiteral("cars"));
    for (int i = 0; i < hours.size(); ++i)
        set->append(i + 1);
    series->append(set);
    chart->addSeries(series);
    auto *axis = new QBarCategoryAxis;
    axis->append(hours);
    // The axis must belong to the chart before the series can attach to it.
    chart->addAxis(axis, Qt::Alignment(side));
    series->attachAxis(axis);
    auto *values = new QValueAxis;
    values->setLabelsVisible(false);
    chart->addAxis(values, isVertical ? Qt::AlignBottom : Qt::AlignLeft);
    series->attachAxis(values);
    chart->legend()->hide();
    auto *labels = new ChartCategoryLabels(chart, axis, Qt::Alignment(side));
    // The view takes over the chart, and with it the series and axes, so nothing is deleted here.
    QChartView view(chart);
    view.resize(size);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTRY_VERIFY(!chart->plotArea().isEmpty());

    const QStringList shown = labels->shownTexts();
    QVERIFY2(shown.size() >= fewest && shown.size() <= most, qPrintable(shown.join(' ')));
    // last() needs a non-empty list, which the check above ensures because fewest is at least 1.
    QCOMPARE(shown.last(), hours.last()); // the newest hour always
    QVERIFY(!axis->labelsVisible());
    // Each shown label whole, inside the view, beside the plot area and
    // clear of the others.
    const QRectF plot = chart->plotArea();
    QVector<QRectF> boxes;
    for (QGraphicsItem *item : chart->childItems()) {
        auto *text = dynamic_cast<QGraphicsSimpleTextItem *>(item);
        if (!text || !text->isVisible())
            continue;
        QVERIFY(hours.contains(text->text()));
        // Scene and chart coordinates can be compared because QChartView keeps the chart at the
        // scene's origin.
        const QRectF box = text->mapRectToScene(text->boundingRect());
        QVERIFY2(QRectF(QPointF(0, 0), QSizeF(size)).contains(box), qPrintable(text->text()));
        QVERIFY(!box.intersects(plot));
        for (const QRectF &other : qAsConst(boxes))
            QVERIFY2(!box.intersects(other), qPrintable(text->text()));
        boxes.append(box);
    }
    // Without this the loop would also pass when it found no items.
    QCOMPARE(boxes.size(), shown.size());
}

CORVANE_TEST_MAIN(TestChartCategoryLabels)
#include "tst_chartcategorylabels.moc"
