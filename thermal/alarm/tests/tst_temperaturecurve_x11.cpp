// The temperature monitoring dialog and its charts in a real window against
// the demo platform: the axis titles, rolling samples, the value axis, the
// table's red readings, areas not in use, a channel change, hiding and
// showing, and the chart of a single area.

#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "KptClient.h"
#include "PlatformHarness.h"
#include "SplineWidget.h"
#include "TemperatureCurve.h"
#include "ZqChart.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtCharts/QValueAxis>
#include <QtTest>

#include <memory>

namespace {

// Reads the client's singleton, so the login in initTestCase has to come first. A uid the client
// doesn't know gives 0 instead of a null dereference, and two unknown uids would therefore compare
// equal.
int channelIdOf(const char *uid)
{
    const OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(uid);
    return channel ? channel->get_id() : 0;
}

// The readings go in as maximum, minimum, average. All three are floats, so a swapped pair still
// compiles and shows up only as wrong chart values: reading(2, 41, 31, 36) has to give y = 41 in
// series 0.
OstrelThermalAreaTemperature reading(int area, float maximum, float minimum, float average)
{
    OstrelThermalAreaTemperature entry;
    entry.set_area_info_id(area);
    entry.set_temperature_max(maximum);
    entry.set_temperature_min(minimum);
    entry.set_temperature_ave(average);
    return entry;
}

} // namespace

class TestTemperatureCurve : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void showLoadsAreasInUse();
    void axisTitleFollowsInterval_data();
    void axisTitleFollowsInterval();
    void samplesRollOverAtSixty();
    void tableRedAtAlarmAndPlainWithoutAlarm();
    void channelChangeClearsSamples();
    void hidingStopsPollsShowingReloads();
    void closeReportsChannel();
    void valueAxisBounds_data();
    void valueAxisBounds();
    void singlePointAfterClear();
    void smallTitleEscapesName();

private:
    // The channel is set before the show because the after-show hook loads that channel's areas. A
    // failing check in here returns from this helper alone; the calling test carries on with its
    // next line.
    void open(const char *uid)
    {
        m_dialog->setChannelUid(channelIdOf(uid));
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
        // The dialog's own after-show hook loads the areas and polls once.
        QTRY_VERIFY_WITH_TIMEOUT(m_dialog->sampleCount() > 0 && m_dialog->pollTimer()->isActive(), 20000);
    }
    // open() already causes requests of this kind, so the number means little by itself. Take it
    // before a step and look for growth afterwards.
    int areaInfoRequests() const
    {
        return m_platform->journalOf(QStringLiteral("OstrelGetThermalAreaInfoRequestMessage")).size();
    }

    // Made once and shared by the tests, so thermal values that one test sets stay in force for
    // the next unless it puts them back. Declared before m_dialog, so it is destroyed after it.
    std::unique_ptr<PlatformHarness> m_platform;
    std::unique_ptr<TemperatureCurve> m_dialog;
};

void TestTemperatureCurve::initTestCase()
{
    initCorvaneResources();
    m_platform = std::make_unique<PlatformHarness>();
    // When this fails, Qt Test skips the test functions, which could do nothing without a
    // logged-in client.
    QVERIFY(m_platform->login());
}

// Qt Test calls this before each test function and again before each data row, so the sample
// counts below start from an empty dialog.
void TestTemperatureCurve::init()
{
    m_dialog = std::make_unique<TemperatureCurve>();
}

// Runs after a failed test too. The dialog goes first, and its poll timer with it, before the
// platform is changed.
void TestTemperatureCurve::cleanup()
{
    m_dialog.reset();
    m_platform->control({ "answer", "--clear" });
}

void TestTemperatureCurve::showLoadsAreasInUse()
{
    open("DEV00017_001");
    // Four of its five areas are in use.
    QCOMPARE(m_dialog->areas().size(), 4);
    QCOMPARE(m_dialog->smallCharts().size(), 4);
    QCOMPARE(m_dialog->areaList()->count(), 4);
    QVERIFY(m_dialog->bigChart());
    QCOMPARE(m_dialog->areaNameLabel()->text(), QStringLiteral("Full view"));
    // Exactly one sample holds only while the first timer poll, 5000 ms later, hasn't come yet; a
    // slow step put before this line could make it two.
    QCOMPARE(m_dialog->sampleCount(), 1);
    QVERIFY(m_dialog->pollTimer()->isActive());
    QCOMPARE(m_dialog->pollTimer()->interval(), 5000);
    QVERIFY(m_dialog->deviceNameLabel()->text().startsWith(QStringLiteral("(Thermal camera 17")));
    // The journal keeps requests in the order they were sent, so the last one is the poll that
    // open() waited for.
    const QJsonObject sent = m_platform->journalOf("OstrelGetThermalAreaTemperatureRequestMessage")
                                 .last()
                                 .toObject()
                                 .value("fields")
                                 .toObject();
    QCOMPARE(sent.value("query_kind").toInt(), 3);
    QCOMPARE(sent.value("channel_uid").toString(), QStringLiteral("DEV00017_001"));
    // A row past the list changes nothing.
    m_dialog->slotItemChanged(7);
    QCOMPARE(m_dialog->areaNameLabel()->text(), QStringLiteral("Full view"));
    m_dialog->areaList()->setCurrentRow(1);
    QCOMPARE(m_dialog->areaNameLabel()->text(), QStringLiteral("Transformer"));
    // Choosing another area makes no new poll: the big chart shows that area's value from the one
    // sample already taken.
    QCOMPARE(m_dialog->bigChart()->seriesPoints(0).size(), 1);
}

void TestTemperatureCurve::axisTitleFollowsInterval_data()
{
    // The left end is the interval times the 60 samples a chart holds: 60 x 1 s = 60 s, and 60 x
    // 30 s = 1800 s = 30 min. "left" and "right" are the two ends of one title.
    QTest::addColumn<QString>("interval");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<int>("milliseconds");
    QTest::newRow("1s") << "1s" << "<pre><p>60 s " << "&nbsp;&nbsp;0 s</p></pre>" << 1000;
    QTest::newRow("30s") << "30s" << "<pre><p>30 min " << "&#9;0 min</p></pre>" << 30000;
}

void TestTemperatureCurve::axisTitleFollowsInterval()
{
    QFETCH(QString, interval);
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(int, milliseconds);
    open("DEV00017_001");
    m_dialog->intervalBox()->setCurrentText(interval);
    // Only the two ends are compared, so the padding between them may change without breaking the
    // test.
    QVERIFY2(m_dialog->axisTitle().startsWith(left), qPrintable(m_dialog->axisTitle()));
    QVERIFY2(m_dialog->axisTitle().endsWith(right), qPrintable(m_dialog->axisTitle()));
    // The title computed by the dialog also has to reach the axis of the chart that is already on
    // screen.
    QCOMPARE(m_dialog->bigChart()->timeAxis()->titleText(), m_dialog->axisTitle());
    QCOMPARE(m_dialog->pollTimer()->interval(), milliseconds);
}

void TestTemperatureCurve::samplesRollOverAtSixty()
{
    open("DEV00017_001");
    // Without the stop, a timer poll could add samples beside those of the loop.
    m_dialog->pollTimer()->stop();
    for (int i = 0; i < 60; ++i)
        m_dialog->getChartData();
    // open() took one sample and the loop takes 60 more, so 61 polls leave 60 and the oldest has
    // dropped out.
    QCOMPARE(m_dialog->sampleCount(), 60);
    for (SplineWidget *chart : m_dialog->smallCharts() + QList<SplineWidget *> { m_dialog->bigChart() }) {
        // Series 0 carries the maximum and series 3 the alarm temperature, as
        // singlePointAfterClear shows. All four must stay equally long.
        for (int series = 0; series < 4; ++series) {
            const QList<QPointF> points = chart->seriesPoints(series);
            QCOMPARE(points.size(), 60);
            QCOMPARE(points.first().x(), 0.0);
            // The x values are positions, not times: after the roll-over the points are numbered 0
            // to 59 again, otherwise the last would be at 60.
            QCOMPARE(points.last().x(), 59.0);
        }
    }
}

void TestTemperatureCurve::tableRedAtAlarmAndPlainWithoutAlarm()
{
    // Has to come before open(), whose first poll takes the readings that are checked below.
    QVERIFY(m_platform->control({ "thermal", "--channel", "DEV00017_001", "--area", "4", "--base", "45" }));
    open("DEV00017_001");
    const QList<ZqTableDataList> rows = m_dialog->shownRows();
    // Every area of the channel gets a row, the one not in use too.
    QCOMPARE(rows.size(), 5);
    for (const ZqTableDataList &row : rows) {
        if (row.at(0).text == QLatin1String("Ambient")) {
            // Pushed over its alarm temperature of 35.
            QVERIFY(row.at(1).label.startsWith("<font color=\"red\" > "));
            // Column 4 holds the alarm temperature, column 1 a reading: "label" is its marked-up
            // form and "text" the plain one.
            QCOMPARE(row.at(4).text, QStringLiteral("35"));
        } else if (row.at(0).text == QLatin1String("5")) {
            // Not in use: no alarm temperature, nothing red.
            QCOMPARE(row.at(1).label, QString());
            QVERIFY(!row.at(1).text.isEmpty());
            QCOMPARE(row.at(4).text, QString());
        } else if (row.at(0).text == QLatin1String("Cable tray")) {
            QVERIFY(!row.at(1).label.contains("red"));
        }
    }
    // Reaching the alarm temperature already counts: 37.3 against 37.3 is red, 37.2 against 37.3
    // stays plain. Both are written with one decimal.
    QCOMPARE(m_dialog->compareTemp(37.3f, 37.3f), QStringLiteral("<font color=\"red\" > 37.3 </font>"));
    QCOMPARE(m_dialog->compareTemp(37.2f, 37.3f), QStringLiteral("37.2"));
    // The small chart's title shows the maximum red.
    SplineWidget *ambient = m_dialog->smallCharts().at(3);
    QVERIFY2(ambient->titleText().contains("<font color=\"red\">"), qPrintable(ambient->titleText()));
    // The platform outlives this test, so area 4 is brought back below its alarm temperature of 35
    // for the tests that follow.
    QVERIFY(m_platform->control({ "thermal", "--channel", "DEV00017_001", "--area", "4", "--base", "22" }));
}

void TestTemperatureCurve::channelChangeClearsSamples()
{
    open("DEV00017_001");
    m_dialog->getChartData();
    QCOMPARE(m_dialog->sampleCount(), 2);
    // Hiding stops the poll timer, so no sample of either camera can slip in between the channel
    // change and the check for 0.
    m_dialog->hide();
    m_dialog->setChannelUid(channelIdOf("DEV00018_001"));
    // The samples go as soon as the channel is set, not at the next show; otherwise the old
    // camera's values would be drawn with the new one's.
    QCOMPARE(m_dialog->sampleCount(), 0);
    m_dialog->show();
    QTRY_VERIFY_WITH_TIMEOUT(m_dialog->sampleCount() > 0 && m_dialog->pollTimer()->isActive(), 20000);
    QCOMPARE(m_dialog->smallCharts().size(), 2);
    QCOMPARE(m_dialog->sampleCount(), 1);
    // The new big chart holds only the new camera's one poll.
    QCOMPARE(m_dialog->bigChart()->seriesPoints(0).size(), 1);
}

void TestTemperatureCurve::hidingStopsPollsShowingReloads()
{
    open("DEV00018_001");
    QVERIFY(m_dialog->pollTimer()->isActive());
    m_dialog->hide();
    // Checked without waiting: the timer has to be stopped by the time hide() returns.
    QVERIFY(!m_dialog->pollTimer()->isActive());
    // Taken before the show, so that a fast reload can't be counted in it and leave the wait below
    // without any growth to see.
    const int before = areaInfoRequests();
    m_dialog->show();
    // The show runs its hook again after the first-show delay.
    QTRY_VERIFY_WITH_TIMEOUT(areaInfoRequests() > before, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(m_dialog->pollTimer()->isActive(), 20000);
}

void TestTemperatureCurve::closeReportsChannel()
{
    open("DEV00018_001");
    // The spy records only what is emitted after it is made, so it has to exist before the click.
    QSignalSpy closed(m_dialog.get(), &TemperatureCurve::closeWiget);
    m_dialog->findChild<QPushButton *>("pushButtonClose")->click();
    QCOMPARE(closed.count(), 1);
    // The signal's first argument is the id of the channel the dialog was showing.
    QCOMPARE(closed.first().first().toInt(), channelIdOf("DEV00018_001"));
    QVERIFY(!m_dialog->pollTimer()->isActive());
}

void TestTemperatureCurve::valueAxisBounds_data()
{
    QTest::addColumn<float>("alarm");
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("upper");
    // The expected bounds are multiples of five around the readings (35.9 to 36.2) and the alarm
    // temperature together. With 37.3, the lowest value 35.9 goes down to 35 and the highest 37.3
    // up to 40.
    QTest::newRow("alarm 37.3") << 37.3f << 35 << 40;
    // An alarm temperature of 0 pulls the lower bound down to 0, while the maximum of 36.2 sets
    // the upper one to 40.
    QTest::newRow("alarm 0") << 0.0f << 0 << 40;
    // A highest value that is itself a multiple of five moves on to the next one, 40 to 45, so the
    // alarm line isn't drawn on the chart's edge.
    QTest::newRow("alarm 40") << 40.0f << 35 << 45;
}

void TestTemperatureCurve::valueAxisBounds()
{
    QFETCH(float, alarm);
    QFETCH(int, lower);
    QFETCH(int, upper);
    SplineWidget chart;
    // Must match the area id in the reading below, since a chart picks its own area out of the
    // list it is given.
    chart.setAreaId(1);
    chart.setAlarmTemperature(alarm);
    chart.setBigChart(true);
    chart.show();
    chart.slotTemperatureDataReceived({ reading(1, 36.2f, 35.9f, 36.0f) }, QDateTime::currentDateTime());
    QCOMPARE(chart.getMinYvalue(), lower);
    QCOMPARE(chart.getMaxYValue(), upper);
    // The getters and the axis are compared separately, because computing the bounds doesn't prove
    // that they were applied to the axis.
    QCOMPARE(int(chart.valueAxis()->min()), lower);
    QCOMPARE(int(chart.valueAxis()->max()), upper);
}

void TestTemperatureCurve::singlePointAfterClear()
{
    SplineWidget chart;
    chart.setAreaId(2);
    chart.setAlarmTemperature(50);
    chart.setAxisTitle("early"); // no axis yet: nothing
    chart.show();
    for (int i = 0; i < 5; ++i)
        chart.slotTemperatureDataReceived({ reading(2, 40, 30, 35), reading(3, 90, 80, 85) }, QDateTime());
    // Each call also carried a reading of area 3. Five points, not ten, show that it was left out.
    QCOMPARE(chart.seriesPoints(0).size(), 5);
    chart.clearData();
    chart.slotTemperatureDataReceived({ reading(2, 41, 31, 36) }, QDateTime());
    const QList<QPointF> points = chart.seriesPoints(0);
    QCOMPARE(points.size(), 1);
    // A single sample sits at the right end, x = 59, as the newest one does in a full chart. Its y
    // is the new maximum of 41, with nothing left from before the clear.
    QCOMPARE(points.first(), QPointF(59, 41));
    // The alarm temperature of 50 survives clearData() and is drawn again with the first new
    // sample.
    QCOMPARE(chart.seriesPoints(3).first(), QPointF(59, 50));
}

void TestTemperatureCurve::smallTitleEscapesName()
{
    SplineWidget chart;
    chart.setAreaId(1);
    chart.setAreaName("<b>a</b>");
    chart.setAlarmTemperature(0);
    chart.show();
    chart.slotTemperatureDataReceived({ reading(1, 36.2f, 35.9f, 36.0f) }, QDateTime());
    const QString title = chart.titleText();
    // The title is rich text, so an unescaped area name would act as markup instead of being shown
    // as typed.
    QVERIFY2(title.startsWith("&lt;b&gt;a&lt;/b&gt;&nbsp;"), qPrintable(title));
    // Both readings are above an alarm temperature of 0.
    QVERIFY(title.contains("<font color=\"red\">36.2</font>"));
    QVERIFY(title.contains("<font color=\"red\">35.9</font>"));
    // Short enough to be read whole in a small chart's title (no tab stops).
    QVERIFY(!title.contains("&#9;"));
}

// The class has Q_OBJECT and is declared in a .cpp, so the moc output must be included below it;
// without that its meta-object would be missing.
CORVANE_TEST_MAIN(TestTemperatureCurve)
#include "tst_temperaturecurve_x11.moc"
