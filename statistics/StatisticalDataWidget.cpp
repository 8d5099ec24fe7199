/*
 * Turns a repeating timer into two asynchronous requests and their answers into labels and a bar
 * chart. A tick sends what is due and keeps the request ids; event() matches an answer by id and
 * passes it on by its class name. The figures answer writes the number labels and opens the gate
 * for the hourly request, so the order is figures first, hours second. The hourly answer fills
 * three lists that share one index per hour, and the chart is rebuilt from them. The hover slot
 * reads the same lists later, so they must stay in step with the chart shown.
 */
#include "StatisticalDataWidget.h"

#include "ChartCategoryLabels.h"
#include "KPTAsyncMessageRecvEvent.h"
#include "KPTClientAIManager.h"
#include "KptClient.h"
#include "StatisticsClock.h"
#include "StyleType.h"
#include "ZqChartView.h"

#include <OstrelMessages.h>

#include <QCursor>
#include <QDebug>
#include <QFrame>
#include <QGraphicsLayout>
#include <QGridLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QHorizontalBarSeries>
#include <QtCharts/QValueAxis>

using namespace QtCharts;

namespace {

// These are keys, not texts for the user: the legend is hidden, and slot_BarSelected compares the
// hovered set's label with kCarSet to tell which value it was given. Translating them in one place
// alone would swap the two figures in the callout.
const char kCarSet[] = "car";
const char kOtherSet[] = "other";

QLabel *namedLabel(const QString &name, QWidget *parent, Qt::Alignment alignment = Qt::AlignCenter)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(alignment);
    return label;
}

QFrame *namedLine(const QString &name, QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::HLine);
    return line;
}

// "<date> <hour>" with the hour as a plain number, as the platform's hour
// slots are asked for.
QString hourText(const QDateTime &at, const char *minutesAndSeconds)
{
    // QString::number gives no leading zero: 09:20 on 2026-01-01 with ":59:59" becomes "2026-01-01
    // 9:59:59". The minutes of the given time are dropped, so the suffix decides whether the
    // slot's start or end is meant.
    return at.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + QString::number(at.time().hour())
        + QLatin1String(minutesAndSeconds);
}

} // namespace

StatisticalDataWidget::StatisticalDataWidget(QWidget *parent)
    : BaseWidget(parent)
{
    // The form comes first because the two calls after it dereference the labels and lines it
    // makes. The timer starts last and fires one interval later, so construction itself sends no
    // request.
    buildForm();
    initTranslation();
    applyStyles();
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &StatisticalDataWidget::handleRequestMessage);
    m_timer->start(kRefreshIntervalMs);
}

void StatisticalDataWidget::buildForm()
{
    setObjectName(QStringLiteral("StatisticalDataWidget"));
    resize(269, 564);
    setWindowTitle(QStringLiteral("Form"));
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(3);
    outer->setContentsMargins(0, 5, 0, 8);
    auto *grid = new QGridLayout;
    m_typeText = namedLabel(QStringLiteral("typeText"), this);
    m_todayText = namedLabel(QStringLiteral("todayText"), this);
    m_countText = namedLabel(QStringLiteral("countText"), this);
    grid->addWidget(m_typeText, 0, 0);
    grid->addWidget(m_todayText, 0, 1);
    grid->addWidget(m_countText, 0, 2);
    m_line = namedLine(QStringLiteral("line"), this);
    grid->addWidget(m_line, 1, 0, 1, 3);
    // This label and labelPerson below are kept in no member and get no text here; they can be
    // reached by object name alone, so the names must not change.
    grid->addWidget(namedLabel(QStringLiteral("labelCar"), this), 2, 0);
    m_carNumLabel = namedLabel(QStringLiteral("carNumLabel"), this);
    m_carCountLabel = namedLabel(QStringLiteral("carCountLabel"), this);
    grid->addWidget(m_carNumLabel, 2, 1);
    grid->addWidget(m_carCountLabel, 2, 2);
    m_line2 = namedLine(QStringLiteral("line_2"), this);
    grid->addWidget(m_line2, 3, 0, 1, 3);
    grid->addWidget(namedLabel(QStringLiteral("labelPerson"), this), 4, 0);
    m_personNumLabel = namedLabel(QStringLiteral("personNumLabel"), this);
    m_personCountLabel = namedLabel(QStringLiteral("personCountLabel"), this);
    grid->addWidget(m_personNumLabel, 4, 1);
    grid->addWidget(m_personCountLabel, 4, 2);
    outer->addLayout(grid);
    m_line3 = namedLine(QStringLiteral("line_3"), this);
    outer->addWidget(m_line3);
    m_caption = namedLabel(QStringLiteral("HourStatisticsResourceText"), this, Qt::AlignLeft | Qt::AlignVCenter);
    outer->addWidget(m_caption);
    m_chartPlace = new QWidget(this);
    m_chartPlace->setObjectName(QStringLiteral("widget"));
    m_chartPlace->setMinimumHeight(218);
    m_chartPlace->setMaximumHeight(300);
    outer->addWidget(m_chartPlace);
    outer->addStretch(1);
}

void StatisticalDataWidget::applyStyles()
{
    setWidgetStyle(m_line, FrameDashedLine);
    setWidgetStyle(m_line2, FrameDashedLine);
    // Hidden widgets take no room in the layout, so the figure rows close up although the lines
    // keep their grid rows 1 and 3.
    m_line->hide();
    m_line2->hide();
    setWidgetStyle(m_line3, FrameCutLine);
}

// Sets texts and styles again on the widgets the constructor built and creates none, so calling it
// more than once doubles nothing.
void StatisticalDataWidget::initForm()
{
    initTranslation();
    applyStyles();
}

void StatisticalDataWidget::initTranslation()
{
    m_typeText->setText(tr("TK_Type"));
    m_todayText->setText(tr("TK_Today"));
    m_countText->setText(tr("TK_Count"));
    m_caption->setText(tr("TK_HourStatisticsResource"));
    // The placeholders are filled by position in slot_BarSelected: %1 the sum, %2 the vehicles, %3
    // the persons. The colour images stand in front of %2 and %3, so changing the order of the
    // arguments would put a figure beside the wrong colour.
    m_calloutTemplate = QStringLiteral(
        "<p style=\"line-height:0px\"> &nbsp; <span style=\"line-height:8px\">%1</span></p>"
        "<p style=\"line-height:0px\"> &nbsp; <img src=\":/images/default/ai/color1.png\" width=\"5\" "
        "height=\"5\">&thinsp;<span style=\"line-height:8px\">%2</span></p>"
        "<p style=\"line-height:0px\"> &nbsp; <img src=\":/images/default/ai/color2.png\" width=\"5\" "
        "height=\"5\">&thinsp;<span style=\"line-height:8px\">%3</span></p>");
}

void StatisticalDataWidget::doBeforeWidgetClose()
{
    m_timer->stop();
}

void StatisticalDataWidget::setRefreshIntervalMs(int intervalMs)
{
    // QTimer::start also wakes a stopped timer: called after doBeforeWidgetClose, this resumes the
    // requests.
    m_timer->start(intervalMs);
}

bool StatisticalDataWidget::isRefreshing() const
{
    return m_timer->isActive();
}

// One tick of the schedule. Opened at 12:00:00, it asks for the figures, sets the fallback to
// 12:00:08 and returns, as the gate is closed. Once the figures answer opens the gate, the next
// tick asks for the hours and sets their next time to 13:03:00. Later figures answers leave the
// gate open, but the time check holds the hours back until then.
void StatisticalDataWidget::handleRequestMessage()
{
    const QDateTime now = StatisticsClock::now();
    // Makes both requests due at once; the gate below still keeps the hours behind the figures on
    // this first tick.
    if (m_isFirstTick) {
        m_nextStatisticsTime = now;
        m_nextSamplesTime = now;
        m_isFirstTick = false;
    }
    if (now >= m_nextStatisticsTime) {
        requestSnapStatistics();
        m_samplesFallbackTime = now.addSecs(kSamplesFallbackSeconds);
        m_nextStatisticsTime = now.addSecs(kStatisticsIntervalSeconds);
        // The gate can still be open from an earlier figures answer. Then the tick goes on, and
        // both requests may leave together.
        if (!m_isSamplesAllowed)
            return;
    } else if (!m_isSamplesAllowed) {
        // Strictly later: with the fallback at 12:00:08, a tick at exactly that second still
        // waits.
        if (now > m_samplesFallbackTime)
            m_isSamplesAllowed = true;
        if (!m_isSamplesAllowed)
            return;
    }
    if (now < m_nextSamplesTime)
        return;
    requestSnapSamples();
    // Adding the hour before taking the date carries over midnight: 23:30 gives 00:03 on the next
    // day. The wait varies with the minute, from 12:59:59 it is about three minutes to 13:03:00,
    // from 12:01 about an hour.
    const QDateTime next = now.addSecs(3600);
    m_nextSamplesTime = QDateTime(next.date(), QTime(next.time().hour(), 3, 0));
    m_isSamplesAllowed = false;
}

void StatisticalDataWidget::fillStatisticsRequest(OstrelGetSnapStatisticsRequestMessage &request, const QDateTime &now)
{
    // The range runs from today's midnight to the given moment, so the figures of the day start
    // again from nothing at 00:00.
    request.setStartTime((now.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00")).toStdString());
    request.setEndTime(now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString());
    // The two image types that processSnapStatistics counts: 2 goes to the person labels, 4 to the
    // car labels.
    request.setVecImageType({ 2, 4 });
}

void StatisticalDataWidget::fillSamplesRequest(OstrelGetSnapSamplesRequestMessage &request, const QDateTime &now)
{
    request.query_type = 3;
    // The running hour is left out. At 14:20 the last whole hour is 13, so the end is "13:59:59";
    // 18000 seconds earlier is hour 8, so the start is "8:00:00", six slots in all. Each end takes
    // its date from its own shifted time: at 02:10 the start lies on the day before at 20:00:00.
    const QDateTime last = now.addSecs(-3600);
    request.setEndTime(hourText(last, ":59:59").toStdString());
    request.setStartTime(hourText(last.addSecs(-18000), ":00:00").toStdString());
}

void StatisticalDataWidget::requestSnapStatistics()
{
    OstrelGetSnapStatisticsRequestMessage request;
    fillStatisticsRequest(request, StatisticsClock::now());
    // Keeps the id of the newest request alone; a late answer that carries an older id is dropped
    // in event().
    m_statisticsRequestId = KPTClientAIManager::getInstance()->sendAsyncMessage(request, this);
}

void StatisticalDataWidget::requestSnapSamples()
{
    OstrelGetSnapSamplesRequestMessage request;
    fillSamplesRequest(request, StatisticsClock::now());
    m_samplesRequestId = KPTClientAIManager::getInstance()->sendAsyncMessage(request, this);
}

bool StatisticalDataWidget::event(QEvent *event)
{
    if (!event) {
        qDebug() << "StatisticalDataWidget::event, event is NULL!";
        return false;
    }
    // Paint, mouse, timer and all other events must reach the base class; the cast below relies on
    // this type check.
    if (event->type() != KPTAsyncMessageRecvEvent::EventType)
        return BaseWidget::event(event);
    auto *answer = static_cast<KPTAsyncMessageRecvEvent *>(event);
    const bool isStatistics = answer->m_nReqHandle == m_statisticsRequestId;
    const bool isSamples = answer->m_nReqHandle == m_samplesRequestId;
    // Checked before the message is touched. The event is still accepted and reported as handled,
    // so a stale answer goes no further.
    if (!isStatistics && !isSamples) {
        qWarning() << "StatisticalDataWidget::event reqHandle mis match!" << m_statisticsRequestId
                   << m_samplesRequestId << answer->m_nReqHandle;
        event->accept();
        return true;
    }
    // An answer without a message is shown as a timeout. Labels and chart keep their last values,
    // and the gate for the hours is not opened here, so the fallback time has to do it.
    if (!answer->m_pRespMsg) {
        qWarning() << "StatisticalDataWidget::event respMsg is NULL";
        ZqMessageBoxFlowDownWidget::showMessage(tr("TK_SDKTimeout"), this, ZqMessageBoxFlowDownWidget::Warning);
        event->accept();
        return true;
    }
    // The class name, not the matched id, selects the handler and the cast. A message of another
    // class changes nothing but is accepted all the same.
    const std::string className = answer->m_pRespMsg->getClassName();
    if (className == "OstrelGetSnapStatisticsResponseMessage")
        processSnapStatistics(*static_cast<OstrelGetSnapStatisticsResponseMessage *>(answer->m_pRespMsg));
    else if (className == "OstrelGetSnapSamplesResponseMessage")
        processSnapSamples(*static_cast<OstrelGetSnapSamplesResponseMessage *>(answer->m_pRespMsg));
    event->accept();
    return true;
}

void StatisticalDataWidget::processSnapStatistics(const OstrelGetSnapStatisticsResponseMessage &answer)
{
    // Without records the labels keep their former texts instead of falling to 0.
    if (!answer.records.empty()) {
        int carToday = 0;
        int carCount = 0;
        int personToday = 0;
        int personCount = 0;
        for (const ST_SnapStatistics &record : answer.records) {
            for (const ST_SnapStatisticsEntry &entry : record.entries) {
                // Chooses the sums by image type; any other type gives null and is skipped. Both
                // pointers are null for the same types, so testing one of them is enough.
                int *today = entry.image_type == 4 ? &carToday : entry.image_type == 2 ? &personToday : nullptr;
                int *count = entry.image_type == 4 ? &carCount : entry.image_type == 2 ? &personCount : nullptr;
                if (!today)
                    continue;
                // Negative values are left out one by one: entries of type 4 with today 3, total 5
                // and today -1, total 10 give 3 and 15.
                if (entry.today >= 0)
                    *today += entry.today;
                if (entry.total >= 0)
                    *count += entry.total;
            }
        }
        m_carNumLabel->setText(QString::number(carToday));
        m_carCountLabel->setText(QString::number(carCount));
        m_personNumLabel->setText(QString::number(personToday));
        m_personCountLabel->setText(QString::number(personCount));
    }
    // Outside the check for records: an empty answer also lets the hours be asked for.
    m_isSamplesAllowed = true;
}

void StatisticalDataWidget::processSnapSamples(const OstrelGetSnapSamplesResponseMessage &answer)
{
    // The three lists are cleared and filled together; index i means the same hour in each, which
    // the chart and the callout depend on.
    m_vehicleValues.clear();
    m_personValues.clear();
    m_hourCategories.clear();
    for (const ST_DeviceTraffic &hour : answer.entries) {
        int vehicles = 0;
        int persons = 0;
        for (const ST_ChannelTraffic &channel : hour.channels) {
            for (const ST_TrafficSample &sample : channel.samples) {
                if (sample.image_type == 4)
                    vehicles += sample.count;
                else if (sample.image_type == 2)
                    persons += sample.count;
            }
        }
        m_vehicleValues.append(vehicles);
        m_personValues.append(persons);
        // Takes the last two characters as the hour, so "2026-01-01 09" becomes "09:00". The time
        // must therefore end in a two-digit hour.
        m_hourCategories.append(QString::fromStdString(hour.time).right(2) + QStringLiteral(":00"));
    }
    // Runs for an answer without entries too, which replaces the old bars with an empty chart.
    reloadChart();
}

int StatisticalDataWidget::getMaxValue() const
{
    // Starting at 0 gives 0 for empty lists, which reloadChart turns into its default range.
    int largest = 0;
    for (int value : m_vehicleValues + m_personValues)
        largest = std::max(largest, value);
    qDebug() << "StatisticalDataWidget::getMaxValue " << largest;
    return largest;
}

// Builds a whole new chart from the lists and then swaps it into the one view, so no series or
// axis of the former chart has to be updated.
void StatisticalDataWidget::reloadChart()
{
    auto *chart = new QChart;
    auto *cars = new QBarSet(QLatin1String(kCarSet));
    cars->setColor(QColor(31, 151, 191));
    cars->setBorderColor(QColor(31, 151, 191));
    for (int value : qAsConst(m_vehicleValues))
        cars->append(value);
    auto *others = new QBarSet(QLatin1String(kOtherSet));
    others->setBrush(QColor(39, 97, 162));
    others->setBorderColor(QColor(39, 97, 162));
    for (int value : qAsConst(m_personValues))
        others->append(value);
    auto *series = new QHorizontalBarSeries;
    series->setBarWidth(0.5);
    series->append(others);
    series->append(cars);
    // The new series needs its own connection on every rebuild. The chart owns the series, so the
    // connection ends when the old chart is deleted.
    connect(series, &QHorizontalBarSeries::hovered, this, &StatisticalDataWidget::slot_BarSelected);
    chart->addSeries(series);

    auto *hours = new QBarCategoryAxis;
    hours->append(m_hourCategories);
    hours->setGridLineVisible(false);
    hours->setLineVisible(false);
    hours->setLabelsVisible(true);
    // An axis must belong to the chart before the series can be attached to it; the same order
    // holds for the value axis below.
    chart->addAxis(hours, Qt::AlignRight);
    series->attachAxis(hours);

    auto *values = new QValueAxis;
    const int largest = getMaxValue();
    // With no count above 0 the axis runs to 100, as a range from 0 to 0 would have no length to
    // scale bars by.
    values->setRange(0, largest < 1 ? 100 : largest);
    values->applyNiceNumbers();
    values->setGridLineVisible(false);
    values->setLineVisible(false);
    values->setLabelsVisible(false);
    chart->addAxis(values, Qt::AlignBottom);
    series->attachAxis(values);

    chart->legend()->hide();
    chart->layout()->setContentsMargins(0, 0, 0, 10);
    chart->setMargins(QMargins(0, 0, 0, 0));
    // The hours whole: the axis's own labels are cut to "..." in the
    // preview's short column. The labels belong to the chart.
    new ChartCategoryLabels(chart, hours, Qt::AlignRight);

    if (!m_chartView) {
        m_chartView = new ZqChartView(chart, m_chartPlace);
        auto *layout = new QVBoxLayout(m_chartPlace);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(m_chartView);
    } else {
        // setChart hands the former chart back to the caller, so it has to be deleted here or each
        // hourly answer would leave one behind. deleteLater puts this off until control is back in
        // the event loop.
        QChart *old = m_chartView->chart();
        m_chartView->setChart(chart);
        old->deleteLater();
    }
    // The colours go to the top-level window that holds this widget, not just to the widget
    // itself.
    QWidget *top = window();
    QPalette palette = top->palette();
    palette.setColor(QPalette::All, QPalette::Window, QColor(25, 26, 30));
    palette.setColor(QPalette::All, QPalette::WindowText, QColor(214, 214, 214));
    top->setPalette(palette);
    m_chartView->setRenderHint(QPainter::Antialiasing);
    chart->setAnimationOptions(QChart::SeriesAnimations);
    chart->setBackgroundBrush(QBrush(Qt::transparent));
}

void StatisticalDataWidget::slot_BarSelected(bool status, int index, QBarSet *barset)
{
    // Reached when the pointer leaves a bar; the callout may not exist yet if no bar was hovered
    // before.
    if (!status || !barset) {
        if (m_callout && m_callout->isVisible())
            m_callout->hide();
        return;
    }
    int vehicles = 0;
    int persons = 0;
    // The hovered set supplies its own value and the parallel list supplies the other at the same
    // index; value() falls back to 0 beyond the list's end. A car bar of 4 in an hour with 3
    // persons gives 7, 4 and 3.
    if (barset->label() == QLatin1String(kCarSet)) {
        vehicles = int(barset->at(index));
        persons = m_personValues.value(index, 0);
    } else {
        persons = int(barset->at(index));
        vehicles = m_vehicleValues.value(index, 0);
    }
    showCallout(m_calloutTemplate.arg(tr("TK_Count") + QLatin1Char(':') + QString::number(vehicles + persons),
        tr("TK_Car") + QLatin1Char(':') + QString::number(vehicles),
        tr("TK_PersonAndNonCar") + QLatin1Char(':') + QString::number(persons)));
}

void StatisticalDataWidget::showCallout(const QString &text)
{
    // Made at the first hover and used again after that; as a child of this widget it is deleted
    // with it.
    if (!m_callout) {
        m_callout = new QLabel(this, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        m_callout->setWindowOpacity(0.85);
        m_callout->setObjectName(QStringLiteral("LabelCallout"));
        m_callout->setMinimumSize(170, 50);
    }
    m_callout->setText(text);
    // The size must follow the new text before the width is used to choose a side.
    m_callout->adjustSize();
    const QPoint cursor = QCursor::pos();
    // The side is chosen in widget coordinates. In a widget 269 wide with a callout of 170, a
    // pointer at x 60 gives 240 and the callout goes right; at x 120 it gives 300, so it goes left
    // of the pointer.
    const QPoint inWidget = mapFromGlobal(cursor);
    // The callout is a window of its own: it moves in screen coordinates.
    if (inWidget.x() + m_callout->width() + 10 < width())
        m_callout->move(cursor + QPoint(15, -15));
    else
        m_callout->move(cursor.x() - m_callout->width() - 15, cursor.y() - 15);
    m_callout->show();
}
