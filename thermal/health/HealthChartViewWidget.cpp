/*
 * Turns stored temperature readings into a line chart with coloured markers. Readings fetched for
 * a person are averaged per day or per hour, the averages become a fixed row of points, and each
 * change of view builds a whole new chart from them and swaps it into the chart view. Mouse and
 * wheel input switch between the days and one day's hours from the stored readings, without
 * another request. The view flag has to be set before the chart is built, because line joining and
 * font sizes depend on it.
 */
#include "HealthChartViewWidget.h"

#include "AppConfigHelper.h"
#include "HealthClock.h"
#include "KPTClientAIManager.h"
#include "KPTClientHealthRecords.h"
#include "StyleType.h"
#include "ZqChartView.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QChart>
#include <QCursor>
#include <QDebug>
#include <QFile>
#include <QFrame>
#include <QGraphicsLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QScatterSeries>
#include <QScreen>
#include <QValueAxis>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

using namespace QtCharts;

namespace {

// The scale shows at least 35 to 41 degrees and widens to hold every point.
constexpr double kLowest = 35.0;
constexpr double kHighest = 41.0;
// Room above the highest and below the lowest point, in degrees: its
// marker and the value tip shown over it stay inside the plot.
constexpr double kHeadroom = 0.5;
// At most this many steps between the scale's labels: the eight labels of
// 35 to 42 are as many as the chart's height holds at 1280 x 720 without
// the axis eliding them.
constexpr double kMostSteps = 7;
// Today is the last of them, so a day index i means today + i - 6: index 0 is six days ago and
// index 6 is today.
constexpr int kDays = 7;
constexpr int kWideWidget = 1070;
const QColor kBlue(66, 115, 246);
const QColor kAxisLine(63, 65, 71);
const char kTipNormal[] = "border-radius: 8px; border:2px solid rgb(255, 255, 255); font-size:16px; "
                          "background-color:rgba(66, 115, 246, 120);";
const char kTipAbnormal[] = "border-radius: 8px; border:2px solid rgb(255, 255, 255); font-size:16px; "
                            "background-color:rgba(255, 0, 0, 100);";

// The chart is the parent, so a series that is never added to it is still deleted along with it.
QScatterSeries *scatter(QChart *chart, qreal size, const QColor &color)
{
    auto *series = new QScatterSeries(chart);
    series->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    series->setMarkerSize(size);
    series->setBorderColor(color);
    series->setBrush(color);
    series->setPen(QPen(color));
    return series;
}

} // namespace

// The object names given here are needed: initForm() finds the line and the chart's place by them,
// so it has to run last.
HealthChartViewWidget::HealthChartViewWidget(QWidget *parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("HealthChartViewWidget"));
    resize(400, 350);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    QMargins margins = outer->contentsMargins();
    margins.setRight(9);
    outer->setContentsMargins(margins);
    auto *column = new QVBoxLayout;
    column->setSpacing(6);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    m_labelTitle = new QLabel(this);
    m_labelTitle->setObjectName(QStringLiteral("labelTitle"));
    titleRow->addWidget(m_labelTitle);
    titleRow->addStretch();
    column->addLayout(titleRow);
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedHeight(1);
    column->addWidget(line);
    auto *place = new QWidget(this);
    place->setObjectName(QStringLiteral("widget"));
    column->addWidget(place, 1);
    outer->addLayout(column);
    initForm();
}

void HealthChartViewWidget::initForm()
{
    setWidgetStyle(findChild<QFrame *>(QStringLiteral("line")), FrameCutLine);
    setWidgetStyle(m_labelTitle, LabelTitleLevel1);
    QWidget *place = findChild<QWidget *>(QStringLiteral("widget"));
    m_chartView = new ZqChartView(createChart({}), place);
    // Wheel events over the chart arrive at the viewport, not at this widget, so eventFilter() has
    // to catch them there.
    m_chartView->viewport()->installEventFilter(this);
    auto *layout = new QVBoxLayout(place);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_chartView);
    // The tip belongs to no layout; slotPointHoverd() places it in this widget's coordinates, over
    // the chart view.
    m_tip = new QLabel(this);
    m_tip->hide();
    applyChartLook(true);
    applyWindowPalette();
    initTranslation();
}

void HealthChartViewWidget::initTranslation()
{
    m_labelTitle->setText(QObject::tr("TK_TempChartView"));
    setWindowTitle(QStringLiteral("Form"));
}

void HealthChartViewWidget::setNormalRange(float lower, float upper)
{
    m_lower = lower;
    m_upper = upper;
    m_hasBounds = true;
}

// After a failed request the bounds read earlier, if there are any, stay in force and the chart
// can still be drawn.
void HealthChartViewWidget::loadTemperatureParam()
{
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    OstrelGetTemperatureParamResponseMessage response;
    if (!manager->getTemperatureParam(response)) {
        ZqMessageBoxFlowDownWidget::showMessage(
            manager->getLastErrorString(), this, ZqMessageBoxFlowDownWidget::Warning, 0);
        qWarning() << "getTemperatureParam failed!";
        return;
    }
    setNormalRange(response.normal_min, response.normal_max);
}

// The bounds are loaded first because the markers get their colour while the chart is built. The
// request runs from midnight six days ago until now: on 10 May at 14:30 it starts at 4 May
// 00:00:00. If it fails, the readings and the chart shown before remain.
void HealthChartViewWidget::showPersonTemperature(int personId)
{
    loadTemperatureParam();
    const QDateTime now = HealthClock::now();
    OstrelGetPersonTempRequestMessage request;
    request.person_id = personId;
    request.reading_kind = 1;
    request.setStartTime(
        (now.date().addDays(-(kDays - 1)).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"))
            .toStdString());
    request.setEndTime(now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString());
    OstrelGetPersonTempResponseMessage response;
    if (!KPTClientHealthRecords::getInstance()->getPersonTemp(request, response)) {
        ZqMessageBoxFlowDownWidget::showMessage(
            QObject::tr("TK_Error"), this, ZqMessageBoxFlowDownWidget::Warning, 0);
        return;
    }
    m_readings = response.readings;
    showDays();
}

// The bounds are kept. With no readings all seven points lack a value, so just the axes and the
// grid remain.
void HealthChartViewWidget::resetChart()
{
    m_readings.clear();
    m_isDayView = true;
    m_dayIndex = -1;
    m_tip->hide();
    setChartData(buildDayPoints());
}

// Groups the readings by a piece of their time text, which must have the form "yyyy-MM-dd hh...":
// "2024-05-10 14:20:00" gives the key "05-10" for days and "05-10#14" for hours. These keys must
// match the labels made by buildDayPoints() and buildHourPoints(), or the averages are not found.
// The year is not in the key, so the readings must span less than a year.
QMap<QString, double> HealthChartViewWidget::aggregate(bool isHours)
{
    QMap<QString, QString> &sums = isHours ? m_hourMap : m_dayMap;
    // Without this a second call would add the same readings to the old sums.
    sums.clear();
    for (const ST_PersonTemperature &reading : m_readings) {
        // A broken answer's value that is no number at all has no place.
        if (!std::isfinite(reading.temperature))
            continue;
        const QString time = QString::fromStdString(reading.time);
        const QString key = isHours ? time.mid(5, 8).replace(QLatin1Char(' '), QLatin1Char('#')) : time.mid(5, 5);
        // Each reading is rounded to one decimal before it is summed: 36.54 and 36.66 count as
        // 36.5 and 36.7, are stored as "2#73.2" and average 36.6.
        const double value = QString::number(reading.temperature, 'f', 1).toDouble();
        const auto found = sums.find(key);
        if (found == sums.end()) {
            sums.insert(key, QStringLiteral("1#") + QString::number(value, 'g', 6));
            continue;
        }
        const QStringList parts = found.value().split(QLatin1Char('#'));
        found.value() = QString::number(parts.value(0).toInt() + 1) + QLatin1Char('#')
            + QString::number(parts.value(1).toDouble() + value, 'g', 6);
    }
    QMap<QString, double> averages;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        const QStringList parts = it.value().split(QLatin1Char('#'));
        const int count = parts.value(0).toInt();
        if (count > 0)
            averages.insert(it.key(), parts.value(1).toDouble() / count);
    }
    return averages;
}

// The position in the list matters beyond its order: createChart() uses it as the x value, and a
// click hands it back as the day index. A day without readings keeps its place with kNoData.
HealthChartPoints HealthChartViewWidget::buildDayPoints()
{
    const QMap<QString, double> averages = aggregate(false);
    const QDate today = HealthClock::now().date();
    HealthChartPoints points;
    for (int i = 0; i < kDays; ++i) {
        HealthChartPoint point;
        point.label = today.addDays(i - (kDays - 1)).toString(QStringLiteral("yyyy-MM-dd")).right(5);
        point.value = averages.value(point.label, HealthChartPoint::kNoData);
        points.append(point);
    }
    return points;
}

// An index outside the week is clamped to its nearest end. There are 24 points even for today,
// where the hours still to come have no data.
HealthChartPoints HealthChartViewWidget::buildHourPoints(int dayIndex)
{
    const QMap<QString, double> averages = aggregate(true);
    const QDate day = HealthClock::now().date().addDays(qBound(0, dayIndex, kDays - 1) - (kDays - 1));
    HealthChartPoints points;
    for (int hour = 0; hour < 24; ++hour) {
        HealthChartPoint point;
        // The hour is padded to two digits because the keys have it so: 9 o'clock is "05-10#09".
        point.label = day.toString(QStringLiteral("MM-dd")) + QLatin1Char('#')
            + QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0'));
        point.value = averages.value(point.label, HealthChartPoint::kNoData);
        points.append(point);
    }
    return points;
}

// For points from 36.2 to 41.8 the bounds are first 35 and 43. Step 1 would need 8 steps, more
// than kMostSteps; step 2 needs 22 - 17 = 5, so the scale becomes 34 to 44 with 6 ticks.
HealthChartViewWidget::ScaleRange HealthChartViewWidget::scaleRange(double lowest, double highest)
{
    double bottom = qMin(kLowest, std::floor(lowest - kHeadroom));
    double top = qMax(kHighest, std::ceil(highest + kHeadroom));
    // Whole-degree steps of 1, 2 or 5 times a power of ten, the ends on a
    // step: the finest that needs at most kMostSteps of them.
    static const int kMantissas[] = { 1, 2, 5 };
    double step = 1;
    // The candidates run 1, 2, 5, 10, 20, 50 and so on; the limit keeps the power of ten at 307 or
    // below, within the range of a double.
    for (int i = 0; i < 3 * 308; ++i) {
        step = kMantissas[i % 3] * std::pow(10.0, i / 3);
        if (std::ceil(top / step) - std::floor(bottom / step) <= kMostSteps)
            break;
    }
    bottom = std::floor(bottom / step) * step;
    top = std::ceil(top / step) * step;
    // One tick more than there are steps, as both ends carry a label.
    return { bottom, top, int(std::lround((top - bottom) / step)) + 1 };
}

// An hour label such as "05-10#14" becomes "14:00"; a day label stays as it is. The axis drops
// duplicate categories, so the labels of one chart must differ for category i to stay under x = i.
QStringList HealthChartViewWidget::axisCategories(const HealthChartPoints &points)
{
    QStringList categories;
    for (const HealthChartPoint &point : points)
        categories << (point.label.contains(QLatin1Char('#')) ? point.label.right(2) + QStringLiteral(":00")
                                                              : point.label);
    return categories;
}

bool HealthChartViewWidget::isNormalTemperature(double value) const
{
    if (!m_hasBounds)
        return true;
    // Both sides take the same way through text to float, so a bound of 37.3 equals a value of
    // 37.3 despite binary fractions. With that bound 37.34 is normal and 37.36, rounded to 37.4,
    // is not. The hover tip rounds alike, so its text and colour agree.
    return QString::number(value, 'f', 1).toFloat() <= QString::number(m_upper, 'f', 1).toFloat();
}

// Besides returning the new chart this points m_chart at it, so the caller has to put it into the
// view. Points are split into runs without gaps, each with its own line and markers: data at days
// 0, 1 and 3 gives the runs 0-1 and 3.
QChart *HealthChartViewWidget::createChart(const HealthChartPoints &points)
{
    m_axisFont.setPixelSize(10);
    auto *chart = new QChart;
    m_chart = chart;
    QList<QLineSeries *> lines;
    QList<QScatterSeries *> whites;
    QList<QScatterSeries *> blues;
    QList<QScatterSeries *> reds;
    // The outermost points; without any, the plain 35 to 41 scale.
    double highest = kLowest;
    // The two start crossed over, so that the first point replaces both. With no point at all
    // scaleRange() gets 41 and 35 and still returns 35 to 41 with 7 ticks.
    double lowest = kHighest;
    for (int i = 0; i < points.size(); ++i) {
        if (!points.at(i).hasData())
            continue;
        const double value = points.at(i).value;
        highest = qMax(highest, value);
        lowest = qMin(lowest, value);
        const bool isNormal = isNormalTemperature(value);
        // False at the first point and after a gap; a new run then needs its own series before
        // anything is appended.
        const bool continues = i > 0 && points.at(i - 1).hasData();
        if (!continues) {
            auto *line = new QLineSeries(chart);
            line->setPen(QPen(QBrush(kBlue), 4, Qt::SolidLine));
            lines << line;
            whites << scatter(chart, 12, Qt::white);
            blues << scatter(chart, 8, kBlue);
            reds << scatter(chart, 8, Qt::red);
            for (QScatterSeries *series : { whites.last(), blues.last(), reds.last() }) {
                connect(series, &QScatterSeries::hovered, this, &HealthChartViewWidget::slotPointHoverd);
                connect(series, &QScatterSeries::clicked, this, &HealthChartViewWidget::slotPointClicked);
            }
        }
        lines.last()->append(i, value);
        whites.last()->append(i, value);
        blues.last()->append(i, value);
        // An abnormal point is in the blue series too; the red marker of the same size covers it.
        if (!isNormal)
            reds.last()->append(i, value);
    }
    QList<QAbstractSeries *> added;
    if (lines.isEmpty()) {
        // Nothing is drawn by this series; it takes the place of the missing line.
        auto *empty = new QLineSeries(chart);
        empty->setPen(QPen(QBrush(Qt::red), 3));
        empty->setPointLabelsColor(QColor(157, 172, 253));
        chart->addSeries(empty);
        added << empty;
    } else if (!m_isDayView) {
        // The hour view joins the runs into one line that bridges hours without readings: data at
        // 8, 9 and 13 is drawn with a stroke from 9 to 13. The day view keeps its gaps.
        for (int i = 1; i < lines.size(); ++i)
            lines.first()->append(lines.at(i)->points());
        chart->addSeries(lines.first());
        added << lines.first();
    } else {
        for (QLineSeries *line : lines) {
            chart->addSeries(line);
            added << line;
        }
    }
    // Series added later are drawn on top, so the order counts: the line, then white discs of 12,
    // then blue or red ones of 8, which leaves a white ring around each point.
    for (QList<QScatterSeries *> *kind : { &whites, &blues, &reds }) {
        if (kind->isEmpty())
            *kind << new QScatterSeries(chart);
        for (QScatterSeries *series : *kind) {
            chart->addSeries(series);
            added << series;
        }
    }

    auto *axisX = new QBarCategoryAxis(chart);
    axisX->append(axisCategories(points));
    axisX->setGridLineVisible(false);
    axisX->setLinePen(QPen(QBrush(kAxisLine), 1.5, Qt::SolidLine));
    axisX->setLabelsColor(Qt::gray);
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect();
    auto *axisY = new QValueAxis(chart);
    // Without a primary screen the empty rectangle has width 0 and counts as a small screen.
    if (screen.width() < 1360 || screen.height() < 768) {
        m_axisFont.setPixelSize(m_isDayView ? 12 : 9);
        axisX->setLabelsFont(m_axisFont);
        axisY->setLabelsFont(m_axisFont);
    }
    if (width() < kWideWidget) {
        m_axisFont.setPixelSize(m_isDayView ? 12 : 9);
        axisX->setLabelsFont(m_axisFont);
    }
    // Whole degrees from 35 to 41, wider where a point lies beyond them, so
    // that every point is drawn at its value with room around it.
    const ScaleRange scale = scaleRange(lowest, highest);
    axisY->setRange(scale.bottom, scale.top);
    axisY->setTickCount(scale.ticks);
    // Whole numbers are enough, since scaleRange() puts each tick on a whole degree.
    axisY->setLabelFormat(QStringLiteral("%d"));
    axisY->setLabelsColor(Qt::gray);
    axisY->setGridLinePen(QPen(QBrush(kAxisLine), 1, Qt::DashLine));
    axisY->setGridLineVisible(true);
    axisY->setLineVisible(false);
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    // A series can be attached to an axis only once both belong to the chart, so this follows
    // addSeries() and addAxis().
    for (QAbstractSeries *series : added) {
        series->attachAxis(axisX);
        series->attachAxis(axisY);
    }
    chart->legend()->setAlignment(Qt::AlignTop);
    chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    chart->legend()->setLabelColor(Qt::lightGray);
    chart->legend()->hide();
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setMargins(QMargins(0, 0, 0, 0));
    return chart;
}

void HealthChartViewWidget::setChartData(const HealthChartPoints &points)
{
    if (!m_chartView)
        return;
    // Taken before the swap: setChart() releases the previous chart to the caller, which then has
    // to delete it. Deletion is deferred because a click on one of the old chart's own series may
    // have led here, and its signal is still being delivered.
    QChart *old = m_chartView->chart();
    m_chartView->setChart(createChart(points));
    if (old)
        old->deleteLater();
    applyChartLook(true);
    applyWindowPalette();
}

// The flag governs antialiasing alone. Animation and background belong to the chart, not the view,
// so they have to be set again for each new chart, after createChart() has set m_chart.
void HealthChartViewWidget::applyChartLook(bool isOn)
{
    if (m_chartView)
        m_chartView->setRenderHint(QPainter::Antialiasing, isOn);
    m_chart->setAnimationOptions(QChart::SeriesAnimations);
    m_chart->setBackgroundBrush(Qt::transparent);
}

// This colours the whole top-level window, not just this widget. It is repeated with each new
// chart, so a widget that has since been placed in another window reaches that one.
void HealthChartViewWidget::applyWindowPalette()
{
    QWidget *top = window();
    QPalette palette = top->palette();
    palette.setBrush(QPalette::Window, QColor(25, 26, 30));
    palette.setBrush(QPalette::WindowText, QColor(214, 214, 214));
    top->setPalette(palette);
}

void HealthChartViewWidget::showDays()
{
    m_isDayView = true;
    m_dayIndex = -1;
    m_tip->hide();
    setChartData(buildDayPoints());
}

// The flag and the index are set before the chart is built. Label angle and title come afterwards,
// because they belong to the axis of the new chart and would be lost with the old one.
void HealthChartViewWidget::showHours(int dayIndex)
{
    m_isDayView = false;
    m_tip->hide();
    m_dayIndex = qBound(0, dayIndex, kDays - 1);
    setChartData(buildHourPoints(m_dayIndex));
    if (auto *axisX = qobject_cast<QBarCategoryAxis *>(m_chart->axes(Qt::Horizontal).value(0))) {
        axisX->setLabelsAngle(60);
        axisX->setTitleText(HealthClock::now().date().addDays(m_dayIndex - (kDays - 1)).toString(
            QStringLiteral("yyyy-MM-dd")));
    }
}

void HealthChartViewWidget::slotPointClicked(const QPointF &point)
{
    // The x value is the index createChart() gave the point, so in the day view it is the day
    // index itself.
    if (m_isDayView)
        showHours(int(point.x()));
    else
        showDays();
}

void HealthChartViewWidget::mousePressEvent(QMouseEvent *event)
{
    if (!m_isDayView)
        showDays();
    BaseWidget::mousePressEvent(event);
}

void HealthChartViewWidget::wheelEvent(QWheelEvent *event)
{
    // One notch of a usual wheel is 120. The division drops smaller turns: 60 gives 0 and changes
    // nothing, -240 gives -2 and leads back to the days.
    const int steps = event->angleDelta().y() / 120;
    if (steps < 0 && !m_isDayView) {
        showDays();
    } else if (steps >= 1 && m_isDayView) {
        // The event may come from this widget or, through eventFilter(), from the viewport, whose
        // local coordinates differ; the global position suits both.
        const QPoint inView = m_chartView->mapFromGlobal(event->globalPosition().toPoint());
        const int dayIndex = wheelDayIndex(inView.x(), m_chartView->width());
        if (dayIndex >= 0)
            showHours(dayIndex);
    }
    event->accept();
}

// A view 1000 wide has columns of 142 pixels: x = 300 gives day 2, while x = 999 gives 7 and is
// clamped to 6.
int HealthChartViewWidget::wheelDayIndex(int x, int viewWidth)
{
    const int columnWidth = viewWidth / kDays;
    if (columnWidth <= 0)
        return -1;
    return qBound(0, x / columnWidth, kDays - 1);
}

bool HealthChartViewWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (m_chartView && watched == m_chartView->viewport() && event->type() == QEvent::Wheel) {
        wheelEvent(static_cast<QWheelEvent *>(event));
        // Returning true keeps the chart view from handling the same wheel turn as well.
        return true;
    }
    return BaseWidget::eventFilter(watched, event);
}

void HealthChartViewWidget::resizeEvent(QResizeEvent *event)
{
    BaseWidget::resizeEvent(event);
    // Only the hour view on a narrow widget gets the smaller font. createChart() chooses by the
    // width at that time, so a later resize has to adjust the axis of the chart on show.
    m_axisFont.setPixelSize(width() >= kWideWidget || m_isDayView ? 12 : 9);
    if (m_chart) {
        if (QAbstractAxis *axisX = m_chart->axes(Qt::Horizontal).value(0)) {
            axisX->setLabelsFont(m_axisFont);
            axisX->setTitleFont(m_axisFont);
        }
    }
}

void HealthChartViewWidget::slotPointHoverd(const QPointF &point, bool state)
{
    const bool isNormal = isNormalTemperature(point.y());
    if (!state) {
        m_tip->hide();
        return;
    }
    m_tip->setStyleSheet(QLatin1String(isNormal ? kTipNormal : kTipAbnormal));
    m_tip->setText(QString::number(point.y(), 'f', 1) + QStringLiteral("\u00b0C"));
    m_tip->setFixedSize(60, 25);
    m_tip->setAlignment(Qt::AlignCenter);
    const QPoint cursor = mapFromGlobal(QCursor::pos());
    // For a cursor at (200, 100) the tip goes to (185, 62) and ends at y = 87, above the cursor,
    // so it does not slide under the mouse and end the hover.
    m_tip->move(cursor.x() - m_tip->width() / 4, int(cursor.y() - 1.5 * m_tip->height()));
    m_tip->raise();
    m_tip->show();
}

// The picture includes child widgets, so a tip that is visible at that moment is in it.
QImage HealthChartViewWidget::grabTrendImage()
{
    return grab(rect()).toImage();
}

// An earlier picture is overwritten. The path is returned even if the file cannot be opened, so it
// is no sign that the picture was written.
QString HealthChartViewWidget::saveTrendImage()
{
    const QString path = AppConfigHelper::getInstance()->getConfigDir() + QStringLiteral("/healthTrend.png");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        grab(rect()).save(&file, "PNG");
    return path;
}
