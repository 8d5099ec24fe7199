#pragma once

#include "BaseWidget.h"
#include "HealthChartPoint.h"

#include <OstrelMessages.h>

#include <QFont>
#include <QMap>
#include <QPointF>

#include <vector>

class QLabel;
class ZqChartView;
namespace QtCharts {
class QChart;
}

// One person's body temperatures of the last seven days as daily
// averages; a click or a wheel turn up over a day shows its 24 hours, a
// click, a wheel turn down or a press beside the chart returns. Every
// reading counts at its value: the scale runs from 35 to 41 degrees and
// widens to hold each point. Points above the platform's normal maximum
// are red; hovering shows the value. GUI thread only.
class HealthChartViewWidget : public BaseWidget
{
    Q_OBJECT

public:
    explicit HealthChartViewWidget(QWidget *parent = nullptr);

    void showPersonTemperature(int personId);
    // The empty seven-day frame; the stored readings are forgotten.
    void resetChart();
    // Writes the widget as shown to "healthTrend.png" of the configuration
    // folder and returns that path.
    QString saveTrendImage();
    // The widget as shown now.
    QImage grabTrendImage();

    void loadTemperatureParam();
    HealthChartPoints buildDayPoints();
    HealthChartPoints buildHourPoints(int dayIndex);
    // The day under x of a chart view that wide: -1 for a view narrower
    // than the seven days; the last pixels of the width count as today.
    static int wheelDayIndex(int x, int viewWidth);
    static QStringList axisCategories(const HealthChartPoints &points);
    // The temperature scale for points from lowest to highest: 35 to 41
    // degrees at least, half a degree of room beyond the outermost points,
    // ends and labels on whole-degree steps (wider steps on a wide scale).
    struct ScaleRange {
        double bottom;
        double top;
        int ticks;
    };
    static ScaleRange scaleRange(double lowest, double highest);
    // Normal: not above the upper bound (both to one decimal); every value
    // is normal until the bounds have been read.
    bool isNormalTemperature(double value) const;
    QtCharts::QChart *createChart(const HealthChartPoints &points);
    void setChartData(const HealthChartPoints &points);

    void setReadings(const std::vector<ST_PersonTemperature> &readings) { m_readings = readings; }
    void setNormalRange(float lower, float upper);
    bool isDayView() const { return m_isDayView; }
    QtCharts::QChart *chart() const { return m_chart; }
    ZqChartView *chartView() const { return m_chartView; }
    QLabel *tipLabel() const { return m_tip; }
    // The hour view of a day index (0: today - 6); -1 while the days show.
    int shownDayIndex() const { return m_dayIndex; }

public slots:
    void slotPointHoverd(const QPointF &point, bool state);
    void slotPointClicked(const QPointF &point);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void initForm() override;
    void initTranslation() override;

private:
    void applyChartLook(bool isOn);
    void applyWindowPalette();
    void showDays();
    void showHours(int dayIndex);
    // Count and sum per key, as "count#sum" texts; then the clamped
    // averages.
    QMap<QString, double> aggregate(bool isHours);

    ZqChartView *m_chartView = nullptr;
    QtCharts::QChart *m_chart = nullptr;
    QMap<QString, QString> m_dayMap;
    QMap<QString, QString> m_hourMap;
    std::vector<ST_PersonTemperature> m_readings;
    QLabel *m_tip = nullptr;
    QLabel *m_labelTitle = nullptr;
    bool m_isDayView = true;
    int m_dayIndex = -1;
    bool m_hasBounds = false;
    float m_lower = 0;
    float m_upper = 0;
    QFont m_axisFont;
};
