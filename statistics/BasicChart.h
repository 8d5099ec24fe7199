#pragma once

#include "BaseWidget.h"
#include "Node.h"

#include <OstrelMessages.h>
#include <QuorRecords.h>

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPair>
#include <QPointer>
#include <QPointF>
#include <QtCharts/QChart>

#include <functional>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class ZqCalendarWidget;
class ZqChartView;
class ZqTreeView;

namespace QtCharts {
class QBarSet;
class QPieSlice;
}

// One statistics chart page: alarm, online, temperature or traffic figures
// of organizations, devices, person groups or persons over an hour, day or
// month range (the service type picks which). It asks the platform through
// the statistics manager, turns the answer into chart lists and draws them
// as a bar chart (one bar per organization, device, group or person), the
// line chart of the selected bar and its pie chart; the operator orders and
// pages the bars, rests on a bar to select it and saves the page as a
// one-page A4 PDF.
//
// Threads: GUI thread only; the requests block it while the platform
// answers. The data mutex guards the chart lists against the clears, the
// point builder and the maximum search; none of them calls another that
// takes it.
class BasicChart : public BaseWidget
{
    Q_OBJECT

public:
    enum ServiceType {
        AlarmStatisticsOfOrgas = 1,
        AlarmStatisticsOfDevices = 2,
        OnlineStatisticsOfOrgas = 3,
        OnlineStatisticsOfDevices = 4,
        TemperatureStatisticsOfGroups = 5,
        TemperatureStatisticsOfPersons = 6,
        TrafficsStatisticsOfOrgas = 7,
        TrafficsStatisticsOfDevices = 8,
    };
    // The granularity of the time series.
    enum QueryType { Month = 1, Day = 2, Hour = 3 };
    // Fetch results of the list fetches and getChartData.
    enum FetchResult { NoSelection = 1, FetchFailed = 2, NoRecords = 3, Filled = 4 };

    using ChartList = QList<QPair<QString, int>>;
    using KeyList = QList<QPair<QString, QString>>;

    // Resting on a bar this long selects it.
    static constexpr int kBarSelectionDelayMs = 800;
    static constexpr int kPageSize = 10;

    // Where the PDF goes: the chosen path, or empty for a cancelled choice.
    using PathChooser = std::function<QString(QWidget *parent, const QString &defaultName)>;

    // How the picture of the page lies on the printable area of the PDF.
    struct PdfPlacement {
        qreal scale = 1;
        QPointF offset; // in scaled coordinates
    };

    explicit BasicChart(QWidget *parent = nullptr, int type = AlarmStatisticsOfOrgas);
    ~BasicChart() override;

    void initForm() override;
    void initTranslation() override;
    void doAfterWidgetShow() override;
    void doAfterWidgetHide() override;

    int serviceType() const { return m_serviceType; }
    int queryType() const { return m_queryType; }
    int currentPage() const { return m_currentPage; }
    int pageCount() const { return m_pageCount; }
    bool isDescending() const { return m_isDescending; }
    QString currentBarName() const { return m_currentBarName; }
    ZqTreeView *orgaTreeView() const { return m_orgaTreeView; }
    // Bar, line and pie view, those that exist, in that order.
    QList<ZqChartView *> chartViews() const { return m_chartViews; }

    // Queries (the range is the text of lineEdit).
    int getChartData();
    void getChartDataByBarId(const QString &key);
    int getOrgaID() const;
    QVector<int> getOrgaIDList() const;
    bool addTreeView();
    void compareCondition();
    void clearBarChartData();
    void clearPieAndLineChartData();
    void clearPieChartData();
    bool comboDataExists() const;

    // Chart lists from the answers' records.
    void setBarList(const std::vector<ST_AlarmStatistics> &entries);
    void setOnlineBarList(const std::vector<ST_OnlineStatistics> &entries);
    void setGroupsBarList(const std::vector<ST_GroupTemperatureStatistics> &entries);
    void setPersonsBarList(const std::vector<ST_PersonTemperatureStatistics> &entries);
    void setTrafficOrgasBarList(const std::vector<ST_OrgaTraffic> &entries);
    void setTrafficDevicesBarList(const std::vector<ST_DeviceTraffic> &records);
    void setAlarmPieAndLineList(const std::vector<ST_AlarmStatistics> &entries);
    void setOnlinePieAndLineList(const std::vector<ST_OnlineStatistics> &entries);
    void setGroupLineList(const std::vector<ST_TemperatureStatisticsDetail> &entries);
    void setPersonPieAndLineList(const std::vector<ST_TemperatureStatisticsDetail> &entries);
    void setTrafficOrgaLineList(const std::vector<ST_OrgaTraffic> &entries);
    void setReasonPieList(const std::vector<ST_TempDistribution> &distribution);
    void setAbnormalPieList(const std::vector<ST_TempDistribution> &distribution);
    void setSnapDetailPieList(const std::vector<ST_SnapDetailSample> &details, int majorType);
    void sortLineLists();
    // Gives every hour, day or month of the range field a line point, zero
    // where the platform counted nothing: the line's axis then runs through
    // the empty steps instead of skipping them.
    void fillEmptySteps();

    // Charts: each builder returns a new chart that the caller owns.
    QtCharts::QChart *createBarChart();
    QtCharts::QChart *createLineChart();
    QtCharts::QChart *createPieChart();
    int getMaxValue(QList<int> values);
    // The top of the value axis for the largest value shown.
    static int axisMaximum(int serviceType, int largest);

    // The PDF export; false when cancelled or nothing could be written.
    bool exportPdf();
    void setPathChooser(PathChooser chooser) { m_pathChooser = std::move(chooser); }
    static QString defaultExportName(const QDateTime &at);
    // A path without suffix gets ".pdf".
    static QString exportPathFor(const QString &chosen);
    // The whole-number factor and the offset (10, 1000) when that fits the
    // printable area, otherwise the largest real factor that fits both.
    static PdfPlacement pdfPlacement(const QSize &picture, const QSize &printable);

    // Controls.
    void setServiceType(int type);
    void setPageInfo(int total, int current);
    void setBarSelectionDelayMs(int delayMs);
    // Whether a bar the pointer rests on still waits for its delay.
    bool hasPendingBarSelection() const;

    // Loading and selection.
    void loadChart();
    void reloadLineAndPieCharts();
    void reloadPieChart();
    void updateChartDecorations();
    // Centres the total on the pie's ring.
    void placePieCount();
    void showHoverLabel(const QString &text, const QPoint &globalPoint);

    // The chart lists (see the class comment for their lock).
    ChartList barDataList;
    ChartList barDataList2;
    ChartList lineDataList;
    ChartList lineDataList2;
    ChartList pieDataList;
    ChartList barTypeList;
    KeyList devDataList;

public slots:
    void on_pushButtonHour_clicked();
    void on_pushButtonDay_clicked();
    void on_pushButtonMonth_clicked();
    void slotDataTimeChanged(QDateTime start, QDateTime end, int type);
    void showZqCalendarWidget(bool);
    void slotCalendarChanged(QDateTime start, QDateTime end);
    void slotSearch();
    void slotNext();
    void slotPrevious();
    bool slotOrgaInfoLoad();
    void on_pushButtonAsc_clicked();
    void on_pushButtonDesc_clicked();
    void on_pushButtonExport_clicked();

    void slotBarSelected(bool status, int index, QtCharts::QBarSet *set);
    void slotTimerReq();
    void slotBarSetChanged(QString &name);
    void slotLineSelected(QPointF point, bool state);
    void slotPieSelected(QtCharts::QPieSlice *slice, bool state);
    void slotRecvMouseMove(QPoint globalPos);
    void slot_switchPieChart(QAbstractButton *button);
    void slot_switchPieType(int index);

signals:
    void barSetChanged(QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Form and controls.
    void buildForm();
    void retranslateForm();
    void setHighlight(QWidget *widget, bool isOn);
    void applyOrder(bool isAscending);
    QStringList rangeParts() const;
    QVector<Node> selectionNodes();
    void resetCharts();

    // Fetches.
    template <typename Request> void fillSpan(Request &request) const;
    int getAlarmOfOrgas();
    int getAlarmOfDevices();
    int getOnlineOfOrgas();
    int getOnlineOfDevices();
    int getTemperatureOfGroups();
    int getTemperatureOfPersons();
    int getTrafficsStatisticsOfOrgas();
    int getTrafficsStatisticsOfDevice();
    void getTemperatureOfGroupDetail(const QString &key);
    void getChannelTrafficSums(const QString &key);
    void getSnapDetails(const QString &key, bool isChannel);
    void showDetailOutcome(bool isOk, bool hasRecords);

    // List builders.
    void appendOrgaBar(int orgaId, int count);
    void appendDeviceBar(const std::string &uid, int count);
    void appendOrgaTraffic(int orgaId, const std::vector<ST_TrafficSample> &samples);
    // What a device traffic answer's bars hold so far, so that a long answer
    // adds by label in linear time.
    struct TrafficBarIndex {
        QHash<QString, QString> labelByKey;
        QSet<QString> devLabels;
        QHash<QString, int> barPositions;
        QHash<QString, int> bar2Positions;
    };
    void appendChannelTraffic(
        const std::string &channelUid, const std::vector<ST_TrafficSample> &samples, TrafficBarIndex &index);
    void appendLineAndPiePoint(const QString &label, int count, int alarmTypeCode);
    void appendTrafficLinePoint(const QString &label, const std::vector<ST_TrafficSample> &samples);
    void selectFirstBar(const char *emptyLine);
    int checkedTrafficKind() const;
    QList<int> majorTypesOf(int kind) const;
    void fillPieTypeCombo(const QList<int> &majorTypes);

    // Charts.
    QString barTitle() const;
    QString lineOrPieTitle(bool isPie);
    void setChartTitles();
    void finishValueAxis(QtCharts::QChart *chart, int largest, QtCharts::QAbstractSeries *series);
    void replaceChart(ZqChartView *view, QtCharts::QChart *chart);
    void applyChartViewSettings(bool isAntialiased);
    void applyChartPalette();
    void moveHoverLabel(const QPoint &pagePoint);

    int m_serviceType;
    int m_queryType = Hour;
    bool m_isDescending = true;
    int m_currentPage = 1;
    int m_pageCount = 1;

    // The last paged condition: user, start, end, organization, granularity.
    struct Condition {
        int userId = 0;
        QString start;
        QString end;
        int orgaId = 0;
        int queryType = 0;
        bool operator==(const Condition &o) const
        {
            return userId == o.userId && start == o.start && end == o.end && orgaId == o.orgaId
                && queryType == o.queryType;
        }
    };
    Condition m_lastCondition;

    OstrelUser m_curUser;
    std::vector<OstrelGroup> m_orgas;
    QString m_currentBarName;
    QString m_hoverTemplate;
    QStringList m_trafficKindNames;
    std::vector<ST_DeviceTraffic> m_deviceTraffic;
    QMap<int, std::vector<ST_SnapDetailSample>> m_snapDetails;
    std::vector<ST_TempDistribution> m_distributionByReason;
    std::vector<ST_TempDistribution> m_distributionByNumber;
    QMutex m_dataMutex;

    // Form.
    QWidget *m_widgetBarTitle = nullptr;
    QLabel *m_labelBarChartTitle = nullptr;
    QLabel *m_labelLineChartTitle = nullptr;
    QLabel *m_labelPieChartTitle = nullptr;
    QComboBox *m_comboBox = nullptr;
    QComboBox *m_comboBoxOrgType = nullptr;
    QPushButton *m_pushButtonMonth = nullptr;
    QPushButton *m_pushButtonDay = nullptr;
    QPushButton *m_pushButtonHour = nullptr;
    QLineEdit *m_lineEdit = nullptr;
    QLabel *m_labelSort = nullptr;
    QPushButton *m_pushButtonAsc = nullptr;
    QPushButton *m_pushButtonDesc = nullptr;
    QPushButton *m_pushButtonExport = nullptr;
    QWidget *m_widgetBarChart = nullptr;
    QWidget *m_widgetLineChart = nullptr;
    QWidget *m_widgetPie = nullptr;
    QWidget *m_widgetPieChart = nullptr;
    QPushButton *m_carRadio = nullptr;
    QPushButton *m_personRadio = nullptr;
    QButtonGroup *m_trafficButtons = nullptr;

    ZqCalendarWidget *m_calendar = nullptr;
    ZqTreeView *m_orgaTreeView = nullptr;
    ZqChartView *m_barView = nullptr;
    ZqChartView *m_lineView = nullptr;
    ZqChartView *m_pieView = nullptr;
    QList<ZqChartView *> m_chartViews;
    QPushButton *m_pushButtonPrevious = nullptr;
    QPushButton *m_pushButtonNext = nullptr;
    QLabel *m_labelPiecount = nullptr;
    QString m_pieCountNumber; // the ring's total as written in its hole
    QComboBox *m_comboBoxPie = nullptr;
    QLabel *m_hoverLabel = nullptr;
    QTimer *m_barSelectionTimer = nullptr;
    int m_barSelectionDelayMs = kBarSelectionDelayMs;
    PathChooser m_pathChooser;
    bool m_isExportCancelled = false;
};
