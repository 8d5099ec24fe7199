#pragma once

#include "BaseWidget.h"

#include <QDateTime>
#include <QList>

#include <OstrelMessages.h>

namespace QtCharts {
class QLineSeries;
class QValueAxis;
} // namespace QtCharts
class ZqChart;
class ZqChartView;

// The temperature history of one measuring area: its maximum, minimum,
// average and alarm temperature over the last polls (the list limit, 60 by
// default), newest at the right. It takes whole polls and keeps only its own
// area's entry. The small form shows the area name with the latest maximum
// and minimum as its title (red above the alarm temperature), no axes and no
// legend; the big form shows axes, legend and a time-axis title. The chart is
// built with the first value. GUI thread only.
class SplineWidget : public BaseWidget
{
    Q_OBJECT

public:
    explicit SplineWidget(QWidget *parent = nullptr);

    void initForm() override { }
    void initTranslation() override;

    void setAreaName(const QString &name) { m_areaName = name; }
    void setAreaId(int id) { m_areaId = id; }
    void setAlarmTemperature(float value) { m_alarmTemperature = value; }
    void setBigChart(bool isBig) { m_isBigChart = isBig; }
    int listLimit() const { return m_listLimit; }

    // The series' points, maximum, minimum, average and alarm (tests).
    QList<QPointF> seriesPoints(int series) const;
    ZqChart *chart() const { return m_chart; }
    QtCharts::QValueAxis *timeAxis() const { return m_timeAxis; }
    QtCharts::QValueAxis *valueAxis() const { return m_valueAxis; }
    QString titleText() const;

public slots:
    void slotTemperatureDataReceived(const OstrelThermalAreaTemperatureList &temperatures, const QDateTime &time);
    void updateValueAxis();
    void setAxisTitle(const QString &title);
    void setListLimit(int limit);
    void clearData();
    int getMaxYValue();
    int getMinYvalue();

private:
    void createChart();
    void updateSeries(QtCharts::QLineSeries *series, const QList<float> &values) const;
    void updateSeriesNames();
    static QString shortNumber(float value);

    QList<float> m_max;
    QList<float> m_min;
    QList<float> m_ave;
    QList<float> m_alarm;
    QString m_areaName;
    int m_areaId = 0;
    float m_alarmTemperature = 0;
    int m_listLimit = 60;
    bool m_isBigChart = false;
    ZqChartView *m_chartView = nullptr;
    ZqChart *m_chart = nullptr;
    QtCharts::QLineSeries *m_series[4] = { nullptr, nullptr, nullptr, nullptr };
    QtCharts::QValueAxis *m_timeAxis = nullptr;
    QtCharts::QValueAxis *m_valueAxis = nullptr;
};
