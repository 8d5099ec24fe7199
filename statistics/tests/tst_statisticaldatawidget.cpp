/*
 * Runs StatisticalDataWidget against the demo platform: a case sets the clock and stages answers,
 * the widget sends its requests on timer ticks, and the platform's journal shows what was asked.
 * One login serves all the cases. The clock provider reads m_now at each call, so moving m_now
 * makes requests due without waiting in real time. Journal counts are compared with a number read
 * beforehand, as entries of earlier cases may still be there. Staged answers are cleared after
 * each case.
 */
#include "CorvaneTestMain.h"
#include "NeighbourRegistry.h"
#include "PlatformHarness.h"
#include "StatisticalDataWidget.h"
#include "StatisticsClock.h"
#include "StatisticsPages.h"
#include "TimerMarker.h"
#include "ToastSeen.h"
#include "ZqChartView.h"
#include "ZqMessageBoxFlowDownWidget.h"

#include <OstrelMessages.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QtCharts/QBarSet>
#include <QtCharts/QHorizontalBarSeries>
#include <QtCharts/QValueAxis>
#include <QtTest>

#include <memory>

using namespace QtCharts;

namespace {

// Milliseconds. The waits end as soon as their condition holds, so the full time is spent only on
// a failure.
constexpr int kWait = 30000;
const char kStatistics[] = "OstrelGetSnapStatisticsRequestMessage";
const char kSamples[] = "OstrelGetSnapSamplesRequestMessage";

QString labelText(QWidget *widget, const char *name)
{
    auto *label = widget->findChild<QLabel *>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<none>");
}

} // namespace

// The snapshot figures against the demo platform, with the clock set by the
// test: the schedule of the two requests, what they ask, and how the
// answers become the figures and the hour chart.
class TestStatisticalDataWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void registeredAsNeighbour();
    void firstRequestsFollowTheSchedule();
    void samplesSpanTheLastSixWholeHours();
    void bothAnswersOfOneTickCount();
    void answerWithoutHoursGivesAxisToHundred();
    void withheldAnswerShowsTimeout();
    void carHoverWithShortPersonList();
    void pushedSnapshotsCountToday();

private:
    std::unique_ptr<StatisticalDataWidget> makeWidget();
    int count(const char *className) const { return m_platform->journalOf(QLatin1String(className)).size(); }
    // Gives the fields of the newest journal entry of this class. The journal must hold one, so
    // callers first wait for count() to rise.
    QJsonObject last(const char *className) const
    {
        return m_platform->journalOf(QLatin1String(className)).last().toObject()["fields"].toObject();
    }
    void stage(const char *className, const QJsonObject &fields, int times = 1);

    std::unique_ptr<PlatformHarness> m_platform;
    // The time the widget sees. A case that depends on the schedule sets it before making its
    // widget.
    QDateTime m_now;
};

void TestStatisticalDataWidget::initTestCase()
{
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
    m_now = QDateTime(QDate::currentDate(), QTime(11, 20, 0));
    // Captures this and reads m_now when called, so a later assignment takes effect at once.
    StatisticsClock::setProvider([this] { return m_now; });
}

void TestStatisticalDataWidget::cleanupTestCase()
{
    // The provider refers to this object, so it is withdrawn before the object goes away.
    StatisticsClock::setProvider(nullptr);
    m_platform.reset();
}

void TestStatisticalDataWidget::cleanup()
{
    // Qt Test calls this after failed cases too, so a "--never" or an unused staged answer does
    // not reach the next case.
    m_platform->control({ "answer", "--class", kStatistics, "--clear" });
    m_platform->control({ "answer", "--class", kSamples, "--clear" });
    forgetToasts();
}

std::unique_ptr<StatisticalDataWidget> TestStatisticalDataWidget::makeWidget()
{
    auto widget = std::make_unique<StatisticalDataWidget>();
    widget->resize(320, 560);
    widget->show();
    return widget;
}

// Hands the fields over as one compact JSON argument, to be used for the given number of answers,
// one by default.
void TestStatisticalDataWidget::stage(const char *className, const QJsonObject &fields, int times)
{
    QVERIFY(m_platform->control({ "answer", "--class", className, "--times", QString::number(times), "--with",
        QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact)) }));
}

void TestStatisticalDataWidget::registeredAsNeighbour()
{
    registerStatisticsPages();
    QVERIFY(NeighbourRegistry::hasNeighbour(QLatin1String(NeighbourRegistry::StatisticsWidget)));
    // Owns the created widget, which is destroyed with it at the end of the case.
    QWidget parent;
    QWidget *made = NeighbourRegistry::createNeighbour(QLatin1String(NeighbourRegistry::StatisticsWidget), &parent);
    auto *widget = qobject_cast<StatisticalDataWidget *>(made);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget(), &parent);
    // Refreshing runs from construction, without the widget being shown, until
    // doBeforeWidgetClose() stops it.
    QVERIFY(widget->isRefreshing());
    widget->doBeforeWidgetClose();
    QVERIFY(!widget->isRefreshing());
}

void TestStatisticalDataWidget::firstRequestsFollowTheSchedule()
{
    m_now = QDateTime(QDate::currentDate(), QTime(11, 20, 0));
    const int statisticsBefore = count(kStatistics);
    const int samplesBefore = count(kSamples);
    auto widget = makeWidget();
    // Nothing leaves before the first tick.
    QCOMPARE(count(kStatistics), statisticsBefore);
    QTRY_COMPARE_WITH_TIMEOUT(count(kStatistics), statisticsBefore + 1, kWait);
    const QJsonObject asked = last(kStatistics);
    // The figures cover today from midnight up to the clock's time, here 00:00:00 to 11:20:00.
    QCOMPARE(asked["start_time"].toString(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + " 00:00:00");
    QCOMPARE(asked["end_time"].toString(), m_now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    // Type 4 feeds the car labels and type 2 the person labels, as the staged figures in
    // bothAnswersOfOneTickCount() show.
    QCOMPARE(asked["image_types"].toVariant().toList(), (QVariantList { 2, 4 }));
    // The samples follow the figures' answer.
    QTRY_COMPARE_WITH_TIMEOUT(count(kSamples), samplesBefore + 1, kWait);
    QVERIFY(!labelText(widget.get(), "carNumLabel").isEmpty());
    // After a request at 11:20 the next hours are due three minutes into the next whole hour, at
    // 12:03.
    QCOMPARE(widget->nextSamplesTime(), QDateTime(QDate::currentDate(), QTime(12, 3, 0)));
}

void TestStatisticalDataWidget::samplesSpanTheLastSixWholeHours()
{
    const QString date = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    OstrelGetSnapSamplesRequestMessage request;
    // The running hour is left out: at 11:20 the range ends one second before 11:00 and starts six
    // hours before 11:00. The start hour is written without a leading zero, as "5:00:00".
    StatisticalDataWidget::fillSamplesRequest(request, QDateTime(QDate::currentDate(), QTime(11, 20, 0)));
    QCOMPARE(QString::fromStdString(request.getStartTime()), date + " 5:00:00");
    QCOMPARE(QString::fromStdString(request.getEndTime()), date + " 10:59:59");
    QCOMPARE(request.query_type, 3);
    QCOMPARE(QString::fromStdString(request.getCmd()), QStringLiteral("get_snap_samples"));

    // Without a figures answer the hours are asked 8 s later.
    m_now = QDateTime(QDate::currentDate(), QTime(11, 20, 0));
    // With the figures' answer withheld, only the fallback delay can bring about the samples
    // request.
    QVERIFY(m_platform->control({ "answer", "--class", kStatistics, "--never" }));
    const int samplesBefore = count(kSamples);
    auto widget = makeWidget();
    // Short ticks keep the test quick; what is due still depends on the set clock, not on the real
    // time passed.
    widget->setRefreshIntervalMs(50);
    // Two ticks of the widget's timer, started before it, come before this one.
    QVERIFY(TimerMarker::passInterval(2 * 50));
    QVERIFY(PlatformHarness::roundTrip()); // after anything the ticks sent
    QCOMPARE(count(kSamples), samplesBefore);
    // One second past the limit, so 11:20:09 with 8 s. That is still within the same hour, which
    // leaves the expected range unchanged.
    m_now = m_now.addSecs(StatisticalDataWidget::kSamplesFallbackSeconds + 1);
    QTRY_COMPARE_WITH_TIMEOUT(count(kSamples), samplesBefore + 1, kWait);
    QCOMPARE(last(kSamples)["start_time"].toString(), date + " 5:00:00");
    QCOMPARE(last(kSamples)["end_time"].toString(), date + " 10:59:59");
    // The fallback leads to the same next time as a request that follows the figures' answer.
    QCOMPARE(widget->nextSamplesTime(), QDateTime(QDate::currentDate(), QTime(12, 3, 0)));
}

void TestStatisticalDataWidget::bothAnswersOfOneTickCount()
{
    m_now = QDateTime(QDate::currentDate(), QTime(11, 20, 0));
    auto widget = makeWidget();
    widget->setRefreshIntervalMs(50);
    const int samplesBefore = count(kSamples);
    // The first round has to be over before anything is staged. Each staged answer serves once,
    // and the first round could otherwise use it up.
    QTRY_COMPARE_WITH_TIMEOUT(count(kSamples), samplesBefore + 1, kWait);
    // The next figures and the next hours fall due together: one tick
    // sends both, and both answers are taken.
    const QJsonObject figures { { "records",
        QJsonArray { QJsonObject { { "entries",
            QJsonArray { QJsonObject { { "image_type", 4 }, { "today", 12 }, { "total", 30 } },
                QJsonObject { { "image_type", 4 }, { "today", -5 }, { "total", -1 } },
                QJsonObject { { "image_type", 2 }, { "today", 7 }, { "total", 9 } } } } } } } };
    // Type 4 comes twice. Adding the second entry would give 12 - 5 = 7 and 30 - 1 = 29, so the
    // expected 12 and 30 show that it was skipped.
    stage(kStatistics, figures);
    const QJsonObject hours { { "entries",
        QJsonArray { QJsonObject { { "time", "2026-01-01 09" },
            { "channels", QJsonArray { QJsonObject { { "channel_uid", "DEV00004_001" },
                { "samples", QJsonArray { QJsonObject { { "image_type", 4 }, { "count", 3 } },
                    QJsonObject { { "image_type", 2 }, { "count", 2 } } } } } } } } } } };
    // The trailing "09" of the time becomes the category "09:00"; the count of 3 for type 4 goes
    // to the vehicles and the 2 for type 2 to the persons.
    stage(kSamples, hours);
    // Both counts are read before the clock moves, because that move is what makes the requests
    // due.
    const int statisticsBefore = count(kStatistics);
    const int samplesNow = count(kSamples);
    // The time the first round set for the next hours, by which the next figures are due as well.
    m_now = QDateTime(QDate::currentDate(), QTime(12, 3, 0));
    QTRY_COMPARE_WITH_TIMEOUT(count(kStatistics), statisticsBefore + 1, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(count(kSamples), samplesNow + 1, kWait);
    // Negative numbers are not counted.
    QTRY_COMPARE_WITH_TIMEOUT(labelText(widget.get(), "carNumLabel"), QStringLiteral("12"), kWait);
    // Read without another wait, since these labels come from the same answer as the one above.
    QCOMPARE(labelText(widget.get(), "carCountLabel"), QStringLiteral("30"));
    QCOMPARE(labelText(widget.get(), "personNumLabel"), QStringLiteral("7"));
    QCOMPARE(labelText(widget.get(), "personCountLabel"), QStringLiteral("9"));
    // Waited for separately: the journal only proves that the request arrived, and the hours come
    // in an answer of their own.
    QTRY_COMPARE_WITH_TIMEOUT(widget->hourCategories(), QStringList { "09:00" }, kWait);
    QCOMPARE(widget->vehicleValues(), QList<int> { 3 });
    QCOMPARE(widget->personValues(), QList<int> { 2 });
    // For a look at the widget: CORVANE_SNAPSHOT_PICTURE names a PNG file.
    const QString picture = qEnvironmentVariable("CORVANE_SNAPSHOT_PICTURE");
    // Ordinary runs leave the variable unset and skip the extra 1.5 s.
    if (!picture.isEmpty()) {
        QTest::qWait(1500);
        QVERIFY(widget->grab().save(picture));
    }
}

void TestStatisticalDataWidget::answerWithoutHoursGivesAxisToHundred()
{
    m_now = QDateTime(QDate::currentDate(), QTime(11, 20, 0));
    // An answer that does arrive but lists no hours, unlike one that is withheld.
    stage(kSamples, { { "entries", QJsonArray() } });
    auto widget = makeWidget();
    widget->setRefreshIntervalMs(50);
    // The chart view is null at first, so the wait is for the pointer itself.
    QTRY_VERIFY_WITH_TIMEOUT(widget->chartView(), kWait);
    QChart *chart = widget->chartView()->chart();
    // The bars lie flat, so the values run along the horizontal axis. value(0) gives null for an
    // empty list, which the next check reports.
    auto *axis = qobject_cast<QValueAxis *>(chart->axes(Qt::Horizontal).value(0));
    QVERIFY(axis);
    // With no counts to derive a range from, the axis ends at a fixed 100.
    QCOMPARE(axis->max(), 100.0);
    QVERIFY(widget->hourCategories().isEmpty());
}

void TestStatisticalDataWidget::withheldAnswerShowsTimeout()
{
    m_now = QDateTime(QDate::currentDate(), QTime(11, 20, 0));
    QVERIFY(m_platform->control({ "answer", "--class", kStatistics, "--never" }));
    ToastPlaces toasts;
    auto widget = makeWidget();
    // The asynchronous request gives up after its 10 s.
    QTRY_VERIFY_WITH_TIMEOUT(toasts.latestOn(widget.get()).second != 0, kWait * 2);
    // The toast carries the text key itself, and its kind must be a warning.
    QCOMPARE(toasts.latestOn(widget.get()),
        qMakePair(QStringLiteral("TK_SDKTimeout"), int(ZqMessageBoxFlowDownWidget::Warning)));
}

void TestStatisticalDataWidget::carHoverWithShortPersonList()
{
    auto widget = makeWidget();
    // Stops the refresh first, so that no tick changes the data while the hover is played through.
    widget->doBeforeWidgetClose();
    QBarSet cars(QStringLiteral("car"));
    cars << 4 << 6;
    // Calls the slot directly as a hover over index 1, the second bar, with value 6. The person
    // list has nothing at that index and counts as 0, so the total is 6 + 0 = 6.
    widget->slot_BarSelected(true, 1, &cars);
    QVERIFY(widget->callout());
    const QString text = widget->callout()->text();
    QVERIFY2(text.contains(QStringLiteral("TK_Count:6")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("TK_Car:6")));
    QVERIFY(text.contains(QStringLiteral("TK_PersonAndNonCar:0")));
    // Leaving the bar hides the callout but keeps the object, so it can still be asked for its
    // visibility.
    widget->slot_BarSelected(false, 1, &cars);
    QVERIFY(!widget->callout()->isVisible());
}

// Pedestrians and vehicles a multi-object camera pushes are today's
// snapshots: a figures panel opened after them counts them.
void TestStatisticalDataWidget::pushedSnapshotsCountToday()
{
    // Opens a fresh panel, reads its car and person figures and closes it again. It returns a
    // value, so it cannot use QVERIFY and reports failure as -1, -1.
    const auto figures = [this] {
        const int before = count(kStatistics);
        auto widget = makeWidget();
        // The order matters: first the request must have gone out, then its answer must have
        // settled, or the labels would be read too early.
        if (!PlatformHarness::waitFor([&] { return count(kStatistics) > before; })
            || !PlatformHarness::settleRequests())
            return QPair<int, int>(-1, -1);
        return QPair<int, int>(labelText(widget.get(), "carNumLabel").toInt(),
            labelText(widget.get(), "personNumLabel").toInt());
    };
    // Snapshots may already exist, so the case checks the increase and not fixed totals.
    const QPair<int, int> before = figures();
    QVERIFY(before.first >= 0);
    QVERIFY(m_platform->control({ "compare", "--channel", "DEV00015_001", "--target", "2", "--wrapper", "3" }));
    QVERIFY(m_platform->control({ "compare", "--channel", "DEV00015_001", "--target", "4", "--wrapper", "2" }));
    // Target 4 with 2 raises the cars by 2, and target 2 with 3 raises the persons by 3. A failed
    // second reading of -1 cannot match, since the expected car figure is at least 2.
    QCOMPARE(figures(), qMakePair(before.first + 2, before.second + 3));
}

CORVANE_TEST_MAIN(TestStatisticalDataWidget)
#include "tst_statisticaldatawidget.moc"
