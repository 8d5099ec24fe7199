#pragma once

#include "BaseWidget.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

class OstrelGetSnapSamplesRequestMessage;
class OstrelGetSnapSamplesResponseMessage;
class OstrelGetSnapStatisticsRequestMessage;
class OstrelGetSnapStatisticsResponseMessage;
class QLabel;
class QTimer;
class ZqChartView;

namespace QtCharts {
class QBarSet;
}

// The snapshot figures of the intelligent preview: today's vehicles and
// persons (with non-motor vehicles) as two numbers each, and a horizontal bar
// chart of the last six whole hours. A 1000 ms timer asks the platform for
// the figures ("get_snap_statistics") every minute and for the hours
// ("get_snap_samples") once the first figures came, then at minute 3 of every
// hour; it runs while the widget is hidden and stops in doBeforeWidgetClose.
//
// Threads: GUI thread; the answers arrive as posted events (type 1003).
class StatisticalDataWidget : public BaseWidget
{
    Q_OBJECT

public:
    static constexpr int kRefreshIntervalMs = 1000;
    static constexpr int kStatisticsIntervalSeconds = 60;
    // Without a figures answer the hours are asked this long after.
    static constexpr int kSamplesFallbackSeconds = 8;

    explicit StatisticalDataWidget(QWidget *parent = nullptr);

    void initForm() override;
    void initTranslation() override;
    void doBeforeWidgetClose() override;

    // Test seam: a shorter timer interval; the schedule follows the clock.
    void setRefreshIntervalMs(int intervalMs);
    bool isRefreshing() const;
    QDateTime nextSamplesTime() const { return m_nextSamplesTime; }
    QList<int> vehicleValues() const { return m_vehicleValues; }
    QList<int> personValues() const { return m_personValues; }
    QStringList hourCategories() const { return m_hourCategories; }
    ZqChartView *chartView() const { return m_chartView; }
    QLabel *callout() const { return m_callout; }

    static void fillStatisticsRequest(OstrelGetSnapStatisticsRequestMessage &request, const QDateTime &now);
    static void fillSamplesRequest(OstrelGetSnapSamplesRequestMessage &request, const QDateTime &now);

    // The answers' handlers (the event handler calls them; benchmarks too).
    void processSnapStatistics(const OstrelGetSnapStatisticsResponseMessage &answer);
    void processSnapSamples(const OstrelGetSnapSamplesResponseMessage &answer);

public slots:
    void handleRequestMessage();
    void slot_BarSelected(bool status, int index, QtCharts::QBarSet *barset);

protected:
    bool event(QEvent *event) override;

private:
    void buildForm();
    void applyStyles();
    void requestSnapStatistics();
    void requestSnapSamples();
    void reloadChart();
    int getMaxValue() const;
    void showCallout(const QString &text);

    QLabel *m_typeText = nullptr;
    QLabel *m_todayText = nullptr;
    QLabel *m_countText = nullptr;
    QLabel *m_carNumLabel = nullptr;
    QLabel *m_carCountLabel = nullptr;
    QLabel *m_personNumLabel = nullptr;
    QLabel *m_personCountLabel = nullptr;
    QLabel *m_caption = nullptr;
    QWidget *m_line = nullptr;
    QWidget *m_line2 = nullptr;
    QWidget *m_line3 = nullptr;
    QWidget *m_chartPlace = nullptr;
    ZqChartView *m_chartView = nullptr;
    QLabel *m_callout = nullptr;
    QString m_calloutTemplate;

    QList<int> m_vehicleValues;
    QList<int> m_personValues;
    QStringList m_hourCategories;

    // One id per command: both may leave in one tick, and each answer is
    // matched with the id of its own command.
    long m_statisticsRequestId = -1;
    long m_samplesRequestId = -1;
    bool m_isSamplesAllowed = false;
    bool m_isFirstTick = true;
    QDateTime m_nextStatisticsTime;
    QDateTime m_nextSamplesTime;
    QDateTime m_samplesFallbackTime;
    QTimer *m_timer = nullptr;
};
