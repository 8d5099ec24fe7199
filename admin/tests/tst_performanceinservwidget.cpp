// The performance tab against the demo platform: the load figures staged
// with ctl server become the donuts' slices, labels, holes and legends.
#include "CorvaneTestMain.h"
#include "PerformanceInServWidget.h"
#include "PlatformHarness.h"

#include <QLabel>
#include <QSignalSpy>
#include <QtCharts/QChartView>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <QtTest>

// The chart classes live in Qt's QtCharts namespace, and this lets the code below name them
// without it.
QT_CHARTS_USE_NAMESPACE

class TestPerformanceInServWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void donutsFollowTheLoad();
    void noMemoryFiguresBuildNoChart();
    void memoryErrorKeepsTheMemoryDonut();
    void hoverPullsASliceOut();

private:
    static QPieSeries *series(PerformanceInServWidget &page, const char *viewName);
    static QString text(PerformanceInServWidget &page, const char *legend, const char *label);

    std::unique_ptr<PlatformHarness> m_harness;
};

void TestPerformanceInServWidget::initTestCase()
{
    m_harness = std::make_unique<PlatformHarness>();
    QVERIFY(m_harness->isRunning());
    QVERIFY(m_harness->login());
}

// Gives the first series of the named view's chart, or null when there is no such view, no series
// in it, or one that is not a pie. A test checks for null where the donut itself is in question.
QPieSeries *TestPerformanceInServWidget::series(PerformanceInServWidget &page, const char *viewName)
{
    auto *view = page.findChild<QChartView *>(QLatin1String(viewName));
    return view ? qobject_cast<QPieSeries *>(view->chart()->series().value(0)) : nullptr;
}

QString TestPerformanceInServWidget::text(PerformanceInServWidget &page, const char *legend, const char *label)
{
    auto *widget = page.findChild<QWidget *>(QLatin1String(legend));
    auto *line = widget ? widget->findChild<QLabel *>(QLatin1String(label)) : nullptr;
    return line ? line->text() : QStringLiteral("<none>");
}

// The CPU figures are the total and the server's own share, so 40,10 gives slices of 10, 40 - 10 =
// 30 and 100 - 40 = 60. Memory is total, used and own: of 8000 MB, 800 is 10%, 6000 - 800 = 5200
// is 65% and the free 2000 is 25%.
void TestPerformanceInServWidget::donutsFollowTheLoad()
{
    QVERIFY(m_harness->control({ "server", "--uid", "YXA-0001", "--cpu", "40,10", "--memory", "8000,6000,800" }));
    PerformanceInServWidget page;
    page.slotServerUIDChanged(QStringLiteral("Analysis 1"), QStringLiteral("YXA-0001"));
    QPieSeries *cpu = series(page, "cpuChartView");
    QPieSeries *memory = series(page, "memoryChartView");
    QVERIFY(cpu && memory);
    const struct {
        QPieSeries *series;
        QVector<int> values;
        QStringList labels;
    } expected[] = {
        { cpu, { 10, 30, 60 }, { "Analysis 1 | 10%", "TK_Other | 30%", "TK_Remain | 60%" } },
        { memory, { 10, 65, 25 }, { "Analysis 1 | 10% 800 MB", "TK_Other | 65% 5200 MB", "TK_Remain | 25% 2000 MB" } },
    };
    // The order of the slices is part of the check: own share, others, remainder.
    for (const auto &donut : expected) {
        QCOMPARE(donut.series->count(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(int(donut.series->slices().at(i)->value()), donut.values.at(i));
            QCOMPARE(donut.series->slices().at(i)->label(), donut.labels.at(i));
        }
    }
    // The hole shows the whole use, own and other together: 40 for the CPU and 6000 of 8000, so
    // 75, for memory.
    QCOMPARE(page.findChild<QLabel *>("cpuCenterLabel")->text(), PerformanceInServWidget::getCenterText(22, 40));
    QCOMPARE(page.findChild<QLabel *>("memoryCenterLabel")->text(), PerformanceInServWidget::getCenterText(22, 75));
    QCOMPARE(text(page, "widgetLeftInfo", "labelSecond"), QStringLiteral("TK_Other | 30%"));
    QCOMPARE(text(page, "widgetRightInfo", "labelFour"),
        QStringLiteral("TK_MemoryTotal : 8000 MB  TK_MemoryUse : 6000 MB"));
    QVERIFY(!page.findChild<QWidget *>("widgetRightInfo")->findChild<QLabel *>("labelFour")->isHidden());
    // The fourth line gives the totals and belongs to no slice, so it has text but no colour mark.
    QVERIFY(page.findChild<QWidget *>("widgetRightInfo")->findChild<QLabel *>("labelFourColor")->isHidden());

    // An update reads the load again and passes the run environment on.
    QVERIFY(m_harness->control({ "server", "--uid", "YXA-0001", "--cpu", "50,20", "--env", "1" }));
    QSignalSpy runEnv(&page, &PerformanceInServWidget::yxaRunEnvUpdate);
    page.updatePerformance();
    QCOMPARE(runEnv.size(), 1);
    QCOMPARE(runEnv.first().first().toInt(), 1);
    // Other stays at 30% because 50 - 20 is 30 again, so the remainder of 50 is what proves the
    // new figures arrived. The pointer dates from before the update, so the update has to refill
    // the same series and not replace it.
    QCOMPARE(cpu->slices().at(1)->label(), QStringLiteral("TK_Other | 30%"));
    QCOMPARE(int(cpu->slices().at(2)->value()), 50);
}

// With a total of 0 there is no share to work out. The search goes by type without a name, so it
// covers the CPU chart as well: neither may be built.
void TestPerformanceInServWidget::noMemoryFiguresBuildNoChart()
{
    QVERIFY(m_harness->control({ "server", "--uid", "MDU-0001", "--clear", "--memory", "0,0,0" }));
    PerformanceInServWidget page;
    page.slotServerUIDChanged(QStringLiteral("MDU"), QStringLiteral("MDU-0001"));
    QVERIFY(!page.findChild<QChartView *>());
}

void TestPerformanceInServWidget::memoryErrorKeepsTheMemoryDonut()
{
    QVERIFY(m_harness->control({ "server", "--uid", "NRU-0001", "--clear", "--cpu", "40,10", "--memory", "8000,6000,800" }));
    PerformanceInServWidget page;
    page.slotServerUIDChanged(QStringLiteral("NRU"), QStringLiteral("NRU-0001"));
    QVERIFY(series(page, "memoryChartView"));
    // The second reading has good CPU figures but no memory. The CPU donut follows to 20, while
    // the memory donut keeps the 65 it got from (6000 - 800) / 8000.
    QVERIFY(m_harness->control({ "server", "--uid", "NRU-0001", "--cpu", "70,20", "--memory", "0,0,0" }));
    QSignalSpy runEnv(&page, &PerformanceInServWidget::yxaRunEnvUpdate);
    page.updatePerformance();
    // An update with failed memory figures stops short of passing the run environment on.
    QCOMPARE(runEnv.size(), 0);
    QCOMPARE(int(series(page, "cpuChartView")->slices().at(0)->value()), 20);
    QCOMPARE(int(series(page, "memoryChartView")->slices().at(1)->value()), 65);
}

// The slot is called directly with the slice and the hover state, so no mouse is needed. Leaving
// has to undo both effects of entering, the pulled-out slice and its label.
void TestPerformanceInServWidget::hoverPullsASliceOut()
{
    QVERIFY(m_harness->control({ "server", "--uid", "CMU-0001", "--clear", "--cpu", "40,10", "--memory", "8000,6000,800" }));
    PerformanceInServWidget page;
    page.slotServerUIDChanged(QStringLiteral("CMU"), QStringLiteral("CMU-0001"));
    QPieSlice *slice = series(page, "cpuChartView")->slices().at(1);
    page.slotPieSelected(slice, true);
    QVERIFY(slice->isExploded());
    QVERIFY(slice->isLabelVisible());
    QCOMPARE(slice->labelColor(), QColor("#FFFFFF"));
    page.slotPieSelected(slice, false);
    QVERIFY(!slice->isExploded());
    QVERIFY(!slice->isLabelVisible());
    // A null slice has to be ignored. There is nothing to compare afterwards: the test passes if
    // the call returns.
    page.slotPieSelected(nullptr, true);
}

CORVANE_TEST_MAIN(TestPerformanceInServWidget)
#include "tst_performanceinservwidget.moc"
