#pragma once

#include "BaseWidget.h"

#include <OstrelMessages.h>

#include <QtCharts/QChartGlobal>

QT_CHARTS_BEGIN_NAMESPACE
class QChartView;
class QPieSeries;
class QPieSlice;
QT_CHARTS_END_NAMESPACE

class QLabel;
class UsePercentLabel;

// The first tab of the server page for every server kind: the load of one
// server as two donuts, CPU and memory, each with its percent in the hole
// and a four-row legend. The first slice is the server's own process, the
// second the rest of the machine's use, the third what is free. The donuts
// are built once, by the first show that finds a server and memory figures;
// later updates refill them. Requests block the GUI thread.
class PerformanceInServWidget : public BaseWidget
{
    Q_OBJECT
public:
    explicit PerformanceInServWidget(QWidget *parent = nullptr);

    static QString getMemoryText(int totalMb, int usedMb);
    static QString getCenterText(int size, int value);

public slots:
    void slotServerUIDChanged(const QString &name, const QString &uid);
    void updatePerformance();
    void slotPieSelected(QT_CHARTS_NAMESPACE::QPieSlice *slice, bool state);

signals:
    void yxaRunEnvUpdate(int code);

protected:
    void initForm() override;
    void initTranslation() override;
    void doAfterWidgetShow() override;
    void doAfterWidgetHide() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Slices {
        QString labels[3];
        int values[3] = {};
    };
    Slices cpuSlices(const OstrelGetServerPayloadResponseMessage &load) const;
    Slices memorySlices(const OstrelGetServerPayloadResponseMessage &load) const;
    bool readLoad(OstrelGetServerPayloadResponseMessage &load, const char *where);
    QT_CHARTS_NAMESPACE::QChartView *buildDonut(QWidget *host, QT_CHARTS_NAMESPACE::QPieSeries *&series,
        QLabel *&centerLabel, bool isCpu);
    static void fillSeries(QT_CHARTS_NAMESPACE::QPieSeries *series, const Slices &slices);
    static void fillLegend(UsePercentLabel *legend, const Slices &slices);
    void initCpuPie(const OstrelGetServerPayloadResponseMessage &load);
    void initMemoryPie(const OstrelGetServerPayloadResponseMessage &load);
    // The charts, legends and texts of a reading.
    void showLoad(const OstrelGetServerPayloadResponseMessage &load);
    void hideChartLegends();

    QString m_strServerUID;
    QString m_strServerName;
    OstrelGetServerPayloadResponseMessage m_lastLoad; // the reading shown
    bool m_hasLoad = false;
    QT_CHARTS_NAMESPACE::QPieSeries *m_cpuSeries = nullptr;
    QT_CHARTS_NAMESPACE::QPieSeries *m_memorySeries = nullptr;
    QT_CHARTS_NAMESPACE::QChartView *m_cpuChartView = nullptr;
    QT_CHARTS_NAMESPACE::QChartView *m_memoryChartView = nullptr;
    QLabel *m_cpuCenterLabel = nullptr;
    QLabel *m_memoryCenterLabel = nullptr;
    QLabel *m_labelCpuUseTitle = nullptr;
    QLabel *m_labelMemoryUseTitle = nullptr;
    QWidget *m_widgetCpuView = nullptr;
    QWidget *m_widgetMemoryView = nullptr;
    UsePercentLabel *m_widgetLeftInfo = nullptr;
    UsePercentLabel *m_widgetRightInfo = nullptr;
};
