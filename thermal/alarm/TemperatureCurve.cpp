/*
 * Reads the thermal areas of one channel, builds a chart for each and feeds them from a repeating
 * request. A show runs searchAvailableArea, then loadChart, which builds the charts from m_areas,
 * polls once and starts the timer. A successful poll in getChartData is stored in m_samples and
 * sent out through the getData signal, to which the table slot, the small charts and the big chart
 * are connected. m_samples is replayed into the big chart when another area is chosen.
 * setChannelUid must come before the show, because the requests take their ids from it.
 */
#include "TemperatureCurve.h"

#include "SplineWidget.h"

#include <KPTClientInfraredManager.h>
#include <KptClient.h>
#include <ZqLoaddingWidget.h>
#include <ZqTableView.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The first two values go into the area request of searchAvailableArea, the third into the poll of
// getChartData. kAreaDetailKind and kAllAreasQuery are both 3 but fill different fields, so they
// must not be merged.
constexpr int kAreaInfoKind = 1;
constexpr int kAreaDetailKind = 3;
constexpr int kAllAreasQuery = 3;

} // namespace

// buildForm must run before initForm, which uses the combo box, the table and the chart container
// created there. initForm is virtual, but called from this constructor it runs this class's
// version even for a derived object.
TemperatureCurve::TemperatureCurve(QWidget *parent)
    : ZqDialog(parent)
{
    setWindowModality(Qt::NonModal);
    setFixedSize(1600, 900);
    buildForm();
    initForm();
}

TemperatureCurve::~TemperatureCurve()
{
    // The disconnect comes first: otherwise setCurrentIndex(0) would call slotIntervalsChaged,
    // which starts the timer again and touches the big chart during destruction.
    m_comboBox->disconnect(this);
    m_comboBox->setCurrentIndex(0);
    m_timer->stop();
}

// Creates the widgets with this dialog as parent, so they are deleted with it. Visible texts come
// later from translateForm, so that a language change can set them again.
void TemperatureCurve::buildForm()
{
    setObjectName(QStringLiteral("TemperatureCurve"));
    setWindowTitle(QStringLiteral("Form"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QHBoxLayout;
    title->setContentsMargins(5, 0, 0, 15);
    m_label2 = new QLabel(this);
    m_label2->setObjectName(QStringLiteral("label_2"));
    m_label2->setPixmap(QPixmap(QStringLiteral(":/images/default/common/temperature_nav.png")));
    m_label3 = new QLabel(this);
    m_label3->setObjectName(QStringLiteral("label_3"));
    QFont font = m_label3->font();
    font.setWeight(50);
    m_label3->setFont(font);
    m_labelDeviceName = new QLabel(this);
    m_labelDeviceName->setObjectName(QStringLiteral("labelDeviceName"));
    // Device names come from the platform; plain text keeps markup characters in a name from being
    // interpreted. The area name label below is set up the same way.
    m_labelDeviceName->setTextFormat(Qt::PlainText);
    m_pushButtonMin = new QPushButton(this);
    m_pushButtonMin->setObjectName(QStringLiteral("pushButtonMin"));
    m_pushButtonClose = new QPushButton(this);
    m_pushButtonClose->setObjectName(QStringLiteral("pushButtonClose"));
    for (QPushButton *button : { m_pushButtonMin, m_pushButtonClose })
        button->setMinimumSize(40, 30);
    title->addWidget(m_label2);
    title->addWidget(m_label3);
    title->addWidget(m_labelDeviceName);
    title->addStretch(1);
    title->addWidget(m_pushButtonMin);
    title->addWidget(m_pushButtonClose);
    layout->addLayout(title);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 10, 0);
    m_listWidget = new QListWidget(this);
    m_listWidget->setObjectName(QStringLiteral("listWidget"));
    m_listWidget->setMinimumWidth(290);
    m_listWidget->setSpacing(10);
    m_listWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *column = new QVBoxLayout;
    auto *areaRow = new QHBoxLayout;
    areaRow->setContentsMargins(20, 0, 0, 0);
    m_labelAreaName = new QLabel(this);
    m_labelAreaName->setObjectName(QStringLiteral("labelAreaName"));
    m_labelAreaName->setTextFormat(Qt::PlainText);
    QFont areaFont = m_labelAreaName->font();
    areaFont.setPointSize(14);
    m_labelAreaName->setFont(areaFont);
    m_comboBox = new QComboBox(this);
    m_comboBox->setObjectName(QStringLiteral("comboBox"));
    areaRow->addWidget(m_labelAreaName);
    areaRow->addStretch(1);
    areaRow->addWidget(m_comboBox);
    m_widgetBigChart = new QWidget(this);
    m_widgetBigChart->setObjectName(QStringLiteral("widgetBigChart"));
    m_table = new ZqTableView(this);
    m_table->setObjectName(QStringLiteral("widgetTable"));
    // The factors share out the spare height 1 : 10 : 4 between the name row, the big chart and
    // the table. In the body the list and this column share the width 1 : 4.
    column->addLayout(areaRow, 1);
    column->addWidget(m_widgetBigChart, 10);
    column->addWidget(m_table, 4);
    body->addWidget(m_listWidget, 1);
    body->addLayout(column, 4);
    layout->addLayout(body, 1);
    // The on_..._clicked names fit Qt's connectSlotsByName pattern. These connects are explicit,
    // so adding a call to that function would make each click run its slot twice.
    connect(m_pushButtonClose, &QPushButton::clicked, this, &TemperatureCurve::on_pushButtonClose_clicked);
    connect(m_pushButtonMin, &QPushButton::clicked, this, &TemperatureCurve::on_pushButtonMin_clicked);
}

void TemperatureCurve::initForm()
{
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &TemperatureCurve::getChartData);
    m_comboBox->addItems({ QStringLiteral("30s"), QStringLiteral("20s"), QStringLiteral("10s"), QStringLiteral("5s"),
        QStringLiteral("1s") });
    m_comboBox->setFixedSize(150, 30);
    // Index 3 is "5s". It is chosen before the signal is connected, so that slotIntervalsChaged
    // does not start polling while the dialog is still being built; loadChart calls that slot
    // itself.
    m_comboBox->setCurrentIndex(3);
    connect(m_comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &TemperatureCurve::slotIntervalsChaged);
    QList<ZqTableColumn> columns;
    organizeHeaders(columns);
    m_table->initHeaders(columns, false, OperatorNone, true);
    // The table is fed by the same signal as the charts, so a stored poll reaches both with the
    // same readings.
    connect(this, &TemperatureCurve::getData, this, &TemperatureCurve::slotTemperatureDataReceived);
    m_stackedLayout = new QStackedLayout(m_widgetBigChart);
    translateForm();
}

void TemperatureCurve::translateForm()
{
    m_label3->setText(tr("TK_TemperatureMonitoring"));
    m_pushButtonMin->setToolTip(tr("TK_Min"));
    m_pushButtonClose->setToolTip(tr("TK_Close"));
}

// The headers are built anew because tr() gives the text of the language in force at the time of
// the call. The device name is data, not a translation, and is carried across unchanged.
void TemperatureCurve::initTranslation()
{
    const QString device = m_labelDeviceName->text();
    translateForm();
    QList<ZqTableColumn> columns;
    organizeHeaders(columns);
    m_table->updateHeaders(columns);
    m_labelDeviceName->setText(device);
}

// Replaces the content of the given list. The column order must match the order in which
// orgaAreaTemperature appends its cells: name, maximum, minimum, average, alarm. The five widths
// of 0.2 add up to 1.
void TemperatureCurve::organizeHeaders(QList<ZqTableColumn> &columns)
{
    columns = { { tr("TK_AreaName"), 0.2, SortText }, { tr("TK_MaxTemp"), 0.2, SortReal },
        { tr("TK_MinTemp"), 0.2, SortReal }, { tr("TK_AverageTemp"), 0.2, SortReal },
        { tr("TK_AlarmTemp"), 0.2, SortReal } };
}

// Stores the ids that fillCommon puts into the requests. A changed channel also marks the charts
// for rebuilding in loadChart; the same id again keeps the charts and samples. The id is
// remembered before the lookups, and a channel or device that is not found ends the method early
// with a log line.
void TemperatureCurve::setChannelUid(int channelId)
{
    qDebug() << "TemperatureCurve::setChannelUid " << channelId;
    if (channelId != m_channelId) {
        m_channelId = channelId;
        m_isReload = true;
        for (SplineWidget *chart : qAsConst(m_charts))
            chart->clearData();
        // Another camera's polls must not reach the new charts.
        m_samples.clear();
    }
    if (channelId <= 0)
        return;
    KptClient *client = KptClient::getInstance();
    const OstrelChannel *channel = client->getChannelById(channelId);
    if (!channel) {
        qDebug() << "setChannelUid  fail channel is nullptr" << channelId;
        return;
    }
    m_channelUid = QString::fromStdString(channel->get_channel_uid());
    m_deviceId = channel->get_device_id();
    const OstrelDevice *device = client->getDevicesById(m_deviceId);
    if (!device) {
        qDebug() << "TemperatureCurve::setChannelUid  get cmuid fail" << m_deviceId;
        return;
    }
    m_cmuId = QString::number(device->get_cmu_id());
    m_labelDeviceName->setText(QStringLiteral("(%1)").arg(QString::fromStdString(device->get_device_name())));
}

// The areas must be read before loadChart, which builds one list row per entry of m_areas. The
// loading widget is a local object and goes away when both steps have returned.
void TemperatureCurve::doAfterWidgetShow()
{
    qDebug() << "TemperatureCurve::doAfterWidgetShow";
    ZqLoaddingWidget loading(this, false);
    loading.startLoadding(0);
    searchAvailableArea();
    loadChart();
}

// Setting the first-show flag again lets the next show run doAfterWidgetShow, which also restarts
// the timer stopped here.
void TemperatureCurve::doAfterWidgetHide()
{
    m_timer->stop();
    setFirstShowFlag(true);
}

// Works for each request type that has setChannelUID, setCMUID and a device_id field. Being a
// template defined in this source file, it can be used from here but not from other sources.
template <typename Request> void TemperatureCurve::fillCommon(Request &request) const
{
    request.setChannelUID(m_channelUid.toStdString());
    request.setCMUID(m_cmuId.toStdString());
    request.device_id = m_deviceId;
}

// Fills m_areas and m_alarmTemperatures together. Both are cleared before the request, so a failed
// answer leaves them empty rather than holding another channel's areas.
void TemperatureCurve::searchAvailableArea()
{
    qDebug() << "TemperatureCurve::searchAvailableArea";
    QElapsedTimer watch;
    watch.start();
    m_alarmTemperatures.clear();
    m_areas.clear();
    KPTClientInfraredManager *manager = KPTClientInfraredManager::getInstance();
    OstrelGetThermalAbilityRequestMessage ability;
    fillCommon(ability);
    OstrelGetThermalAbilityResponseMessage abilities;
    if (!manager->getThermalAbility(ability, abilities))
        qDebug() << "getThermalAbility fail" << manager->getLastErrorString();
    OstrelGetThermalAreaInfoRequestMessage request;
    fillCommon(request);
    request.info_kind = kAreaInfoKind;
    request.detail_kind = kAreaDetailKind;
    OstrelGetThermalAreaInfoResponseMessage response;
    if (!manager->getThermalAreaInfo(request, response)) {
        qDebug() << "getThermalAreaInfo fail" << manager->getLastErrorString();
    } else {
        for (const OstrelThermalTemperatureParam &group : response.entries) {
            for (const ST_ThermalAreaEntry &area : group.areas) {
                // Unused areas are left out of both containers. The position in m_areas therefore
                // equals the list row, which slotItemChanged relies on, and a reading of an unused
                // area finds no alarm temperature.
                if (area.in_use <= 0)
                    continue;
                m_areas.append(area);
                m_alarmTemperatures.insert(area.area_id, area.alarm_value);
            }
        }
    }
    qDebug() << "TemperatureCurve::searchAvailableArea complete time" << watch.elapsed();
}

// Rebuilds the list when the channel has changed, then polls at once so that the charts need not
// wait a whole interval for their first value.
void TemperatureCurve::loadChart()
{
    qDebug() << "TemperatureCurve::loadChart   size" << m_areas.size();
    QElapsedTimer watch;
    watch.start();
    if (m_isReload) {
        // Without this disconnect each rebuild would add one more connection and a row change
        // would run slotItemChanged several times. It also keeps the slot quiet while the list is
        // emptied and filled.
        disconnect(m_listWidget, &QListWidget::currentRowChanged, this, &TemperatureCurve::slotItemChanged);
        m_listWidget->clear();
        // The list view owns the widgets set on its items and disposes of them when it is cleared,
        // so the pointers kept here must be dropped too.
        m_charts.clear();
        for (int i = 0; i < m_areas.size(); ++i) {
            const ST_ThermalAreaEntry &area = m_areas.at(i);
            auto *item = new QListWidgetItem;
            item->setSizeHint(QSize(250, 180));
            m_listWidget->insertItem(i, item);
            auto *chart = new SplineWidget(this);
            chart->setAreaName(QString::fromStdString(area.area_name));
            chart->setAreaId(area.area_id);
            chart->setAlarmTemperature(area.alarm_value);
            chart->setListLimit(kSampleLimit);
            chart->setFixedSize(230, 160);
            connect(this, &TemperatureCurve::getData, chart, &SplineWidget::slotTemperatureDataReceived);
            m_listWidget->setItemWidget(item, chart);
            m_charts.append(chart);
            // Lets the window paint between charts, so that the list grows visibly while many
            // areas are being built.
            QCoreApplication::processEvents();
            // The first area goes into the big chart at once, before the remaining small charts
            // are built.
            if (i == 0)
                slotItemChanged(0);
        }
        connect(m_listWidget, &QListWidget::currentRowChanged, this, &TemperatureCurve::slotItemChanged);
        m_isReload = false;
    }
    getChartData();
    slotIntervalsChaged(m_comboBox->currentIndex());
    qDebug() << "TemperatureCurve::loadChart  complete2" << watch.elapsed();
}

// Takes the number before the "s" of the chosen entry: "30s" splits into "30" and an empty part,
// giving 30. New entries must keep this form, as toInt gives 0 for other text.
int TemperatureCurve::intervalSeconds() const
{
    return m_comboBox->currentText().split(QLatin1Char('s')).first().toInt();
}

// The index is ignored and the interval is read from the text. Starting a running timer restarts
// it, so the new interval counts from now: "5s" gives 5000 ms.
void TemperatureCurve::slotIntervalsChaged(int)
{
    const int seconds = intervalSeconds();
    m_timer->start(seconds * 1000);
    setAxisTitle();
    qDebug() << "TemperatureCurve::slotIntervalsChaged " << seconds;
}

// Labels the two ends of the time axis, with 0 at the newest value. Without a big chart there is
// nothing to label, and m_axisTitle stays as it was.
void TemperatureCurve::setAxisTitle()
{
    const int seconds = intervalSeconds();
    if (!m_bigChart)
        return;
    // With 60 samples kept, an interval of n seconds spans n minutes: 30 s times 60 is 1800 s, or
    // 30 min, so the seconds serve directly as minutes. At 1 s the span is written as 60 s. The
    // pre element keeps the spaces and tabs that push the two labels apart.
    if (seconds == 1)
        m_axisTitle = QStringLiteral("<pre><p>%1 s &nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&#9;&#9;&#9;&#9;&#9;&#9;&#9;&#9;&#9;"
                                     "&#9;&#9;&#9;&#9;&#9;&nbsp;&nbsp;%2 s</p></pre>")
                          .arg(60)
                          .arg(0);
    else
        m_axisTitle = QStringLiteral("<pre><p>%1 min &nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;"
                                     "&#9;&#9;&#9;&#9;&#9;&#9;&#9;&#9;&#9;&#9;&#9;&#9;&#9;%2 min</p></pre>")
                          .arg(seconds)
                          .arg(0);
    m_bigChart->setAxisTitle(m_axisTitle);
}

// One poll. On failure it returns before touching m_samples, so the charts and the table keep
// their last values and the next timer tick tries again.
void TemperatureCurve::getChartData()
{
    qDebug() << " TemperatureCurve::getChartData";
    QElapsedTimer watch;
    watch.start();
    KPTClientInfraredManager *manager = KPTClientInfraredManager::getInstance();
    OstrelGetThermalAreaTemperatureRequestMessage request;
    fillCommon(request);
    request.query_kind = kAllAreasQuery;
    OstrelGetThermalAreaTemperatureResponseMessage response;
    if (!manager->getThermalAreaTemperature(request, response)) {
        qDebug() << "getThermalAreaTemperature fail" << manager->getLastErrorString();
        return;
    }
    // The oldest poll is dropped before the new one is added, so the list never exceeds
    // kSampleLimit: the 61st poll pushes out the first.
    if (m_samples.size() >= kSampleLimit)
        m_samples.removeFirst();
    const QDateTime now = QDateTime::currentDateTime();
    m_samples.append({ response.area_temperatures, now });
    emit getData(response.area_temperatures, now);
    qDebug() << " TemperatureCurve::getChartData  complete2" << watch.elapsed();
}

// Points the big chart at the area of the given row. The list reports row -1 when nothing is
// current, hence the range check.
void TemperatureCurve::slotItemChanged(int row)
{
    qDebug() << "TemperatureCurve::slotItemChanged " << row;
    if (row < 0 || row >= m_areas.size())
        return;
    const ST_ThermalAreaEntry &area = m_areas.at(row);
    m_labelAreaName->setText(QString::fromStdString(area.area_name));
    // The big chart is created with the first chosen area and then reused for the following ones,
    // so it is connected to getData once.
    if (!m_bigChart) {
        m_bigChart = new SplineWidget(this);
        connect(this, &TemperatureCurve::getData, m_bigChart, &SplineWidget::slotTemperatureDataReceived);
        m_stackedLayout->addWidget(m_bigChart);
        m_bigChart->setListLimit(kSampleLimit);
        m_bigChart->setBigChart(true);
    }
    // Old values go first, and the area id must be set before the replay below, because the chart
    // picks its own area's entry out of each poll. The replay gives a newly chosen area its
    // history at once, up to 60 polls.
    m_bigChart->clearData();
    m_bigChart->setAreaName(QString::fromStdString(area.area_name));
    m_bigChart->setAreaId(area.area_id);
    m_bigChart->setAlarmTemperature(area.alarm_value);
    qDebug() << "TemperatureCurve::slotItemChanged   ChartWidget DataReceived" << m_samples.size();
    for (const auto &sample : qAsConst(m_samples))
        m_bigChart->slotTemperatureDataReceived(sample.first, sample.second);
}

// Rebuilds the whole table from one poll. The scroll position is read before the clearing and set
// again afterwards, so that a user who has scrolled down is not thrown back by every poll.
void TemperatureCurve::slotTemperatureDataReceived(const OstrelThermalAreaTemperatureList &temperatures, const QDateTime &)
{
    qDebug() << "TemperatureCurve::slotTemperatureDataReceived";
    QElapsedTimer watch;
    watch.start();
    QList<ZqTableDataList> rows;
    for (const OstrelThermalAreaTemperature &temperature : temperatures) {
        ZqTableDataList row;
        orgaAreaTemperature(temperature, row);
        rows << row;
    }
    const int scroll = m_table->getVerticalScrollValue();
    m_table->clearTable();
    m_table->appendRows(rows);
    m_table->setVerticalScrollValue(scroll);
    m_rows = rows;
    qDebug() << " complete" << watch.elapsed();
}

// Appends the five cells of one area. The area id stands in for the name when the area is not in
// m_areas.
void TemperatureCurve::orgaAreaTemperature(const OstrelThermalAreaTemperature &temperature, ZqTableDataList &row)
{
    const int areaId = temperature.get_area_info_id();
    QString name = QString::number(areaId);
    for (const ST_ThermalAreaEntry &area : qAsConst(m_areas)) {
        if (area.area_id == areaId)
            name = QString::fromStdString(area.area_name);
    }
    ZqTableData cell;
    cell.text = name;
    row << cell;
    // An area without an alarm temperature (not in use) is shown plain.
    const auto found = m_alarmTemperatures.constFind(areaId);
    const bool hasAlarm = found != m_alarmTemperatures.constEnd();
    for (float value :
        { temperature.get_temperature_max(), temperature.get_temperature_min(), temperature.get_temperature_ave() }) {
        // The same cell object is reused, so it is reset each time; otherwise a label or text of
        // the previous column would carry over.
        cell.reset();
        if (hasAlarm)
            cell.label = compareTemp(value, found.value());
        else
            cell.text = QString::number(double(value), 'g', 6).left(5);
        row << cell;
    }
    cell.reset();
    // The alarm value is not cut to five characters like the readings. Six significant digits hide
    // the float's tail: 37.3f prints as 37.3, not 37.2999992.
    if (hasAlarm)
        cell.text = QString::number(double(found.value()), 'g', 6);
    row << cell;
}

// Cuts to five characters without rounding: 102.456 becomes "102.4". A value equal to the alarm
// temperature is already red, since the plain return needs a strictly smaller one.
QString TemperatureCurve::compareTemp(float value, float alarmTemperature)
{
    const QString text = QString::number(double(value), 'g', 6).left(5);
    if (value < alarmTemperature)
        return text;
    return QStringLiteral("<font color=\"red\" > %1 </font>").arg(text);
}

// Polling stops before closeWiget is sent, so its receivers run with the timer at rest. The signal
// carries the channel id and is left out while no channel is set.
void TemperatureCurve::on_pushButtonClose_clicked()
{
    m_timer->stop();
    if (m_channelId > 0)
        emit closeWiget(m_channelId);
    close();
}

void TemperatureCurve::on_pushButtonMin_clicked()
{
    showMinimized();
}
