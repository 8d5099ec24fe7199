/*
 * Draws the maximum, minimum and average temperature of one thermal area as rolling lines, with
 * the alarm temperature as a dashed fourth line. Each received entry of the area goes into four
 * lists of equal length, from which the series are rebuilt and the value axis is fitted. The chart
 * is created only with the first matching entry, so until then its pointers are unset and the
 * other methods check for that. A small chart shows the latest readings in its title, a big one
 * shows axes and a legend instead.
 */
#include "SplineWidget.h"

#include "ZqChart.h"

#include <ZqChartView.h>

#include <QCoreApplication>
#include <QGraphicsLayout>
#include <QPen>
#include <QVBoxLayout>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>

using namespace QtCharts;

namespace {

// These indexes also fix the order of the styles and value lists in createChart(), so all three
// must change together.
enum SeriesIndex { MaxSeries = 0, MinSeries = 1, AveSeries = 2, AlarmSeries = 3 };

} // namespace

SplineWidget::SplineWidget(QWidget *parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("SplineWidget"));
    resize(307, 273);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    initTranslation();
}

void SplineWidget::initTranslation()
{
    setWindowTitle(QStringLiteral("Form"));
    if (m_chart)
        updateSeriesNames();
}

void SplineWidget::updateSeriesNames()
{
    m_series[MaxSeries]->setName(tr("TK_Max"));
    m_series[MinSeries]->setName(tr("TK_Min"));
    m_series[AveSeries]->setName(tr("TK_Ave"));
    m_series[AlarmSeries]->setName(tr("TK_Alarm"));
}

QString SplineWidget::shortNumber(float value)
{
    // Cuts and does not round: 36.5678 becomes "36.56". A minus sign and the point count among the
    // five characters.
    return QString::number(double(value), 'g', 6).left(5);
}

QList<QPointF> SplineWidget::seriesPoints(int series) const
{
    // Out-of-range indexes and a chart not yet created both give an empty list.
    return series >= 0 && series < 4 && m_series[series] ? m_series[series]->points() : QList<QPointF>();
}

QString SplineWidget::titleText() const
{
    return m_chart ? m_chart->title() : QString();
}

void SplineWidget::slotTemperatureDataReceived(const OstrelThermalAreaTemperatureList &temperatures, const QDateTime &)
{
    for (size_t i = 0; i < temperatures.size(); ++i) {
        const OstrelThermalAreaTemperature &entry = temperatures[i];
        if (entry.get_area_info_id() != m_areaId)
            continue;
        // One reading leaves for each one that comes. All four lists are trimmed and extended
        // together, because they share one index.
        if (!m_max.isEmpty() && m_max.size() >= m_listLimit) {
            m_max.removeFirst();
            m_min.removeFirst();
            m_ave.removeFirst();
            m_alarm.removeFirst();
        }
        m_max.append(entry.get_temperature_max());
        m_min.append(entry.get_temperature_min());
        m_ave.append(entry.get_temperature_ave());
        // The threshold is stored with every reading, so a later change appears as a step in the
        // line and leaves the older part as it was.
        m_alarm.append(m_alarmTemperature);
        // The view is the last object createChart() makes, so once it is set, the series and axes
        // used here exist as well.
        if (m_chartView) {
            updateSeries(m_series[MaxSeries], m_max);
            updateSeries(m_series[MinSeries], m_min);
            updateSeries(m_series[AveSeries], m_ave);
            updateSeries(m_series[AlarmSeries], m_alarm);
        } else {
            if ((i + 1) % 5 == 0)
                QCoreApplication::processEvents();
            createChart();
        }
        updateValueAxis();
        if (m_isBigChart) {
            m_timeAxis->setTitleVisible(true);
        } else {
            // A reading turns red only above the threshold: at 60, a maximum of 72.3 is red while
            // 60 itself stays gray. All five values go into one arg() call, so a "%2" inside the
            // area name is not taken for a placeholder.
            const float maximum = m_max.last();
            const float minimum = m_min.last();
            // The name is the operator's text: shown as written.
            m_chart->setTitle(
                // Short enough for a small chart: no tab stops that push the
                // readings out of the title (they were cut to "...").
                QStringLiteral(
                    "%1&nbsp;&nbsp;<font color=\"%2\">%3</font>&nbsp;/&nbsp;<font color=\"%4\">%5</font>")
                    .arg(m_areaName.toHtmlEscaped(),
                        maximum > m_alarmTemperature ? QStringLiteral("red") : QStringLiteral("gray"),
                        shortNumber(maximum),
                        minimum > m_alarmTemperature ? QStringLiteral("red") : QStringLiteral("gray"),
                        shortNumber(minimum)));
        }
    }
}

void SplineWidget::updateSeries(QLineSeries *series, const QList<float> &values) const
{
    QVector<QPointF> points;
    points.reserve(values.size());
    // Points are aligned to the right: with a limit of 60 and three values, x is 57, 58 and 59.
    // The newest reading thus stays at the same place and the line grows to the left.
    for (int i = 0; i < values.size(); ++i)
        points.append(QPointF(m_listLimit - values.size() + i, values.at(i)));
    // Replacing all points in one call updates the chart once instead of once per point.
    series->replace(points);
}

// Expects at least one reading in the lists, as the first points and the axis range are taken from
// them.
void SplineWidget::createChart()
{
    m_chart = new ZqChart;
    const struct {
        QColor colour;
        bool isDashed;
    } styles[4] = { { QColor(167, 100, 24), false }, { QColor(52, 88, 181), false }, { QColor(45, 107, 149), false },
        { QColor(Qt::red), true } };
    const QList<float> *values[4] = { &m_max, &m_min, &m_ave, &m_alarm };
    for (int i = 0; i < 4; ++i) {
        m_series[i] = new QLineSeries(m_chart);
        QPen pen(styles[i].colour, 2);
        if (styles[i].isDashed) {
            pen.setStyle(Qt::DashLine);
            pen.setCapStyle(Qt::RoundCap);
            pen.setJoinStyle(Qt::RoundJoin);
        }
        m_series[i]->setPen(pen);
        updateSeries(m_series[i], *values[i]);
        m_chart->addSeries(m_series[i]);
    }
    updateSeriesNames();
    m_chart->createDefaultAxes();
    // The default axes make way for the two configured below. removeAxis() hands the axis back to
    // the caller, which is why it is deleted here.
    for (QAbstractAxis *axis : m_chart->axes()) {
        for (QLineSeries *series : m_series)
            series->detachAxis(axis);
        m_chart->removeAxis(axis);
        delete axis;
    }
    m_timeAxis = new QValueAxis;
    m_chart->addAxis(m_timeAxis, Qt::AlignBottom);
    m_timeAxis->setRange(0, 60);
    m_timeAxis->setTickCount(m_listLimit + 1);
    m_timeAxis->setLabelsVisible(false);
    m_timeAxis->setGridLineVisible(false);
    m_valueAxis = new QValueAxis;
    QPen grid(QColor(63, 65, 71), 1);
    grid.setStyle(Qt::DashLine);
    m_valueAxis->setGridLinePen(grid);
    m_valueAxis->setLabelsColor(Qt::lightGray);
    m_chart->addAxis(m_valueAxis, Qt::AlignLeft);
    // An axis has to be in the chart before a series can be attached to it, so this follows both
    // addAxis() calls.
    for (QLineSeries *series : m_series) {
        series->attachAxis(m_timeAxis);
        series->attachAxis(m_valueAxis);
    }
    m_valueAxis->setRange(getMinYvalue(), getMaxYValue());
    m_valueAxis->setTickCount(6);
    if (!m_isBigChart) {
        m_timeAxis->hide();
        m_valueAxis->hide();
        m_chart->legend()->hide();
        m_chart->setTitleBrush(QBrush(Qt::lightGray));
        m_chart->setTitle(m_areaName.toHtmlEscaped());
    }
    m_chart->layout()->setContentsMargins(0, 0, 0, 0);
    m_chart->setMargins(QMargins(0, 0, 0, 0));
    m_chart->setBackgroundVisible(false);
    m_chart->setBackgroundRoundness(0);
    m_chart->legend()->setAlignment(Qt::AlignTop);
    m_chart->legend()->setLabelColor(Qt::lightGray);
    m_chartView = new ZqChartView(m_chart, this);
    m_chartView->setRenderHint(QPainter::Antialiasing);
    auto *inner = new QVBoxLayout;
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(m_chartView);
    static_cast<QVBoxLayout *>(layout())->addLayout(inner);
}

void SplineWidget::setAxisTitle(const QString &title)
{
    // Before the first reading there is no axis and the title is dropped, so it has to be set once
    // the chart exists.
    if (!m_timeAxis)
        return;
    m_timeAxis->setTitleText(title);
    m_timeAxis->setTitleBrush(QBrush(Qt::lightGray));
}

void SplineWidget::setListLimit(int limit)
{
    // The limit is kept even without a chart. Points already drawn keep their x until the next
    // reading; after a lower limit the oldest ones fall left of 0, outside the axis.
    m_listLimit = limit;
    if (m_timeAxis) {
        m_timeAxis->setRange(0, limit);
        // One tick per step needs one more tick than steps: 61 for a limit of 60.
        m_timeAxis->setTickCount(limit + 1);
    }
}

void SplineWidget::clearData()
{
    // Only the lists are emptied: the lines stay on screen until the next reading redraws them,
    // starting again at the right edge.
    m_max.clear();
    m_min.clear();
    m_ave.clear();
    m_alarm.clear();
}

int SplineWidget::getMaxYValue()
{
    if (m_max.isEmpty() || m_min.isEmpty() || m_alarm.isEmpty())
        return 0;
    // The averages are not searched, as an average lies between its minimum and maximum.
    float top = m_max.first();
    for (const QList<float> *values : { &m_max, &m_min, &m_alarm })
        top = std::max(top, *std::max_element(values->begin(), values->end()));
    // Gives the next multiple of 5 strictly above the top: 36.5 becomes 40, and 40 becomes 45, so
    // the highest line keeps clear of the upper edge.
    return int(5 * (1 - std::trunc(-top / 5.0)));
}

int SplineWidget::getMinYvalue()
{
    if (m_max.isEmpty() || m_min.isEmpty() || m_alarm.isEmpty())
        return 0;
    float bottom = m_max.first();
    for (const QList<float> *values : { &m_max, &m_min, &m_alarm })
        bottom = std::min(bottom, *std::min_element(values->begin(), values->end()));
    // Steps down to a multiple of 5: 36.5 becomes 35, and 35 stays 35.
    return int(5 * std::trunc(bottom / 5.0));
}

void SplineWidget::updateValueAxis()
{
    // Without readings both limits would come out as 0, so the axis keeps its former range.
    if (!m_valueAxis || m_max.isEmpty() || m_min.isEmpty() || m_alarm.isEmpty())
        return;
    const int upper = getMaxYValue();
    const int lower = getMinYvalue();
    // The axis is touched only when a limit really moves, which spares the chart a new layout with
    // every reading.
    if (int(m_valueAxis->max()) != upper)
        m_valueAxis->setMax(upper);
    if (int(m_valueAxis->min()) != lower)
        m_valueAxis->setMin(lower);
    if (m_isBigChart) {
        m_valueAxis->setVisible(true);
        m_valueAxis->setLabelsVisible(true);
        m_chart->legend()->setVisible(true);
    }
}
