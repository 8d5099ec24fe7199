#pragma once

#include "ZqDialog.h"
#include "ZqTableRecords.h"

#include <OstrelMessages.h>

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedLayout;
class QTimer;
class SplineWidget;
class ZqTableView;

// The temperature monitoring dialog of a thermal channel in live view: a
// small chart for every measuring area in use, the big chart of the chosen
// area and a table of the latest readings against each area's alarm
// temperature. It polls the channel's area temperatures at the chosen
// interval (30 s to 1 s) and keeps the last 60 polls. The live view opens it
// with setChannelUid and shows it; hiding or closing stops the polls, the
// next show reloads the areas. Not modal. GUI thread only; the requests are
// synchronous.
class TemperatureCurve : public ZqDialog
{
    Q_OBJECT

public:
    static constexpr int kSampleLimit = 60;

    explicit TemperatureCurve(QWidget *parent = nullptr);
    ~TemperatureCurve() override;

    void initForm() override;
    void initTranslation() override;
    void doAfterWidgetShow() override;
    void doAfterWidgetHide() override;

    QListWidget *areaList() const { return m_listWidget; }
    QComboBox *intervalBox() const { return m_comboBox; }
    ZqTableView *table() const { return m_table; }
    QTimer *pollTimer() const { return m_timer; }
    QLabel *areaNameLabel() const { return m_labelAreaName; }
    QLabel *deviceNameLabel() const { return m_labelDeviceName; }
    SplineWidget *bigChart() const { return m_bigChart; }
    const QList<SplineWidget *> &smallCharts() const { return m_charts; }
    int sampleCount() const { return m_samples.size(); }
    const QList<ST_ThermalAreaEntry> &areas() const { return m_areas; }
    // The rows the table was last given.
    const QList<ZqTableDataList> &shownRows() const { return m_rows; }
    QString axisTitle() const { return m_axisTitle; }

public slots:
    void setChannelUid(int channelId);
    void getChartData();
    void loadChart();
    void on_pushButtonClose_clicked();
    void slotItemChanged(int row);
    void slotIntervalsChaged(int index);
    void searchAvailableArea();
    void slotTemperatureDataReceived(const OstrelThermalAreaTemperatureList &temperatures, const QDateTime &time);
    void organizeHeaders(QList<ZqTableColumn> &columns);
    void orgaAreaTemperature(const OstrelThermalAreaTemperature &temperature, ZqTableDataList &row);
    QString compareTemp(float value, float alarmTemperature);
    void setAxisTitle();
    void on_pushButtonMin_clicked();

signals:
    void closeWiget(int channelId);
    void getData(const OstrelThermalAreaTemperatureList &temperatures, const QDateTime &time);

private:
    void buildForm();
    void translateForm();
    int intervalSeconds() const;
    template <typename Request> void fillCommon(Request &request) const;

    int m_channelId = 0;
    QString m_channelUid;
    int m_deviceId = 0;
    QString m_cmuId;
    QList<ST_ThermalAreaEntry> m_areas;
    QHash<int, float> m_alarmTemperatures;
    QList<QPair<OstrelThermalAreaTemperatureList, QDateTime>> m_samples;
    bool m_isReload = true;
    QList<SplineWidget *> m_charts;
    SplineWidget *m_bigChart = nullptr;
    QList<ZqTableDataList> m_rows;
    QString m_axisTitle;
    QTimer *m_timer = nullptr;

    QLabel *m_label2 = nullptr;
    QLabel *m_label3 = nullptr;
    QLabel *m_labelDeviceName = nullptr;
    QPushButton *m_pushButtonMin = nullptr;
    QPushButton *m_pushButtonClose = nullptr;
    QListWidget *m_listWidget = nullptr;
    QLabel *m_labelAreaName = nullptr;
    QComboBox *m_comboBox = nullptr;
    QWidget *m_widgetBigChart = nullptr;
    QStackedLayout *m_stackedLayout = nullptr;
    ZqTableView *m_table = nullptr;
};
