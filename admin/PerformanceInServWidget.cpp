/*
 * Reads the load of one server and draws it as two pie charts, each with a percent in the hole and
 * a text legend below. A name and uid set the target; the first successful reading with a positive
 * memory total builds the charts, and later readings only refill their series, labels and legends.
 * A null m_cpuChartView marks the charts as not built yet and selects between these two paths. The
 * last accepted reading is kept, so that a language change can redraw the texts without a request.
 * The slice arrays feed both chart and legend, which keeps their order, colours and wording the
 * same.
 */
#include "PerformanceInServWidget.h"

#include "KPTClientServerManager.h"
#include "UsePercentLabel.h"
#include "ZqMessageBoxFlowDownWidget.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>

// Brings the QtCharts names into scope, since the chart classes are used unqualified below.
QT_CHARTS_USE_NAMESPACE

namespace {

// Indexed like the Slices arrays: own process, other use, remainder. Chart and legend both read
// it, so a change of order here recolours both together.
const char *const kColors[3] = { "#4876FF", "#00BFFF", "#5A5A5A" };
constexpr int kCenterTextSize = 22;
const char kDataError[] = "data error";

} // namespace

// initForm must run before initTranslation, which writes into the title labels created there. Both
// are virtual, but a call from the constructor reaches the versions of this class, not those of a
// subclass.
PerformanceInServWidget::PerformanceInServWidget(QWidget *parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("PerformanceInServWidget"));
    resize(535, 412);
    initForm();
    initTranslation();
}

void PerformanceInServWidget::initForm()
{
    auto *row = new QHBoxLayout(this);
    // Builds one column and hands the title, chart host and legend back through the pointer
    // references, so each call fills three members. The host stays empty and without a layout
    // until buildDonut fills it.
    const auto panel = [this, row](const char *panelName, const char *titleName, const char *hostName,
                           const char *legendName, QLabel *&title, QWidget *&host, UsePercentLabel *&legend) {
        auto *widget = new QWidget(this);
        widget->setObjectName(QLatin1String(panelName));
        widget->setStyleSheet(QStringLiteral("background-color:black;"));
        auto *column = new QVBoxLayout(widget);
        column->setSpacing(0);
        column->setContentsMargins(0, 0, 0, 18);
        title = new QLabel(widget);
        title->setObjectName(QLatin1String(titleName));
        QFont font = title->font();
        font.setPointSize(12);
        title->setFont(font);
        title->setStyleSheet(QStringLiteral("color:rgb(0,191,255)"));
        title->setMargin(20);
        host = new QWidget(widget);
        host->setObjectName(QLatin1String(hostName));
        auto *legendRow = new QHBoxLayout;
        legend = new UsePercentLabel(widget);
        legend->setObjectName(QLatin1String(legendName));
        legendRow->addStretch(1);
        legendRow->addWidget(legend);
        legendRow->addStretch(1);
        column->addWidget(title);
        // The host and the legend row share the spare height 5 to 1; the title has no stretch.
        column->addWidget(host, 5);
        column->addLayout(legendRow, 1);
        row->addWidget(widget);
    };
    panel("widgetCPU", "labelCpuUseTitle", "widgetCpuView", "widgetLeftInfo", m_labelCpuUseTitle, m_widgetCpuView,
        m_widgetLeftInfo);
    panel("widgetMemory", "labelMemoryUseTitle", "widgetMemoryView", "widgetRightInfo", m_labelMemoryUseTitle,
        m_widgetMemoryView, m_widgetRightInfo);
}

void PerformanceInServWidget::initTranslation()
{
    m_labelCpuUseTitle->setText(tr("TK_CpuUsePercent"));
    m_labelMemoryUseTitle->setText(tr("TK_MemoryUsePercent"));
    // The figures shown stay (no new reading), their words in the new
    // language.
    if (m_hasLoad)
        showLoad(m_lastLoad);
}

QString PerformanceInServWidget::getMemoryText(int totalMb, int usedMb)
{
    return tr("TK_MemoryTotal") + QStringLiteral(" : ") + QString::number(totalMb) + QStringLiteral(" MB  ")
        + tr("TK_MemoryUse") + QStringLiteral(" : ") + QString::number(usedMb) + QStringLiteral(" MB");
}

// Fills %1 with the font size and %2 with the value. The % after %2 is plain text and stays, so
// size 22 and value 35 show "35%" at 22 px.
QString PerformanceInServWidget::getCenterText(int size, int value)
{
    return QStringLiteral("<html><head><style>font{ font-size:%1px; color:rgb(204,204,204); white-space:pre; "
                          "line-height:20px}                                   </style> </head> <body><font> "
                          "%2%</font></body></html>")
        .arg(size)
        .arg(value);
}

// While no chart exists, this tries to build them at once, which also gives another attempt after
// an earlier failure. With the charts in place it only stores the new target, and the next
// updatePerformance reads that server.
void PerformanceInServWidget::slotServerUIDChanged(const QString &name, const QString &uid)
{
    m_strServerName = name;
    m_strServerUID = uid;
    if (!m_cpuChartView)
        doAfterWidgetShow();
}

// Blocks until the request returns. On false the error has already been shown to the user, so
// callers just return and leave the displayed figures as they are; where serves only the log line.
bool PerformanceInServWidget::readLoad(OstrelGetServerPayloadResponseMessage &load, const char *where)
{
    OstrelGetServerPayloadRequestMessage request;
    request.setUID(m_strServerUID.toStdString());
    KPTClientServerManager *manager = KPTClientServerManager::getInstance();
    if (manager->getServPayload(request, load))
        return true;
    qDebug().noquote() << "PerformanceInServWidget::" << where << "getServPayload error";
    ZqMessageBoxFlowDownWidget::showMessage(manager->getLastErrorString(), this, ZqMessageBoxFlowDownWidget::Error);
    return false;
}

PerformanceInServWidget::Slices PerformanceInServWidget::cpuSlices(
    const OstrelGetServerPayloadResponseMessage &load) const
{
    const int total = load.cpu.get_total();
    const int own = load.cpu.get_own();
    Slices slices;
    const QString names[3] = { m_strServerName, tr("TK_Other"), tr("TK_Remain") };
    // The CPU figures are already percentages, and own is counted within total. With total 35 and
    // own 10 the slices are 10, 25 and 65, which add up to 100.
    const int values[3] = { own, total - own, 100 - total };
    for (int i = 0; i < 3; ++i) {
        slices.values[i] = values[i];
        slices.labels[i] = QStringLiteral("%1 | %2%").arg(names[i]).arg(values[i]);
    }
    return slices;
}

// The memory total must be above 0, because it is the divisor; callers check this first.
PerformanceInServWidget::Slices PerformanceInServWidget::memorySlices(
    const OstrelGetServerPayloadResponseMessage &load) const
{
    const int total = load.memory.get_total();
    const int used = load.memory.get_used();
    const int own = load.memory.get_own();
    // The product is formed in 64 bits, since an amount in MB times 100 can exceed an int. The
    // division drops the fraction: 6000 of 16000 MB gives 37, not 37.5.
    const int usedPercent = int(qint64(used) * 100 / total);
    const int ownPercent = int(qint64(own) * 100 / total);
    Slices slices;
    const QString names[3] = { m_strServerName, tr("TK_Other"), tr("TK_Remain") };
    // Taking differences of the truncated percentages keeps the sum at 100. With total 16000, used
    // 6000 and own 1500 the slices are 9, 28 and 63 percent, labelled 1500, 4500 and 10000 MB.
    const int values[3] = { ownPercent, usedPercent - ownPercent, 100 - usedPercent };
    const int megabytes[3] = { own, used - own, total - used };
    for (int i = 0; i < 3; ++i) {
        slices.values[i] = values[i];
        slices.labels[i] = QStringLiteral("%1 | %2% %3 MB").arg(names[i]).arg(values[i]).arg(megabytes[i]);
    }
    return slices;
}

// A slice below 0 (figures out of range) is drawn as 0; its label keeps
// the figure as received.
void PerformanceInServWidget::fillSeries(QPieSeries *series, const Slices &slices)
{
    // The series owns its slices and deletes them here, so no slice pointer may be kept across a
    // refill.
    series->clear();
    for (int i = 0; i < 3; ++i) {
        QPieSlice *slice = series->append(slices.labels[i], qMax(0, slices.values[i]));
        slice->setColor(QColor(QLatin1String(kColors[i])));
    }
}

void PerformanceInServWidget::fillLegend(UsePercentLabel *legend, const Slices &slices)
{
    legend->setFirst(QLatin1String(kColors[0]), slices.labels[0]);
    legend->setSecond(QLatin1String(kColors[1]), slices.labels[1]);
    legend->setThird(QLatin1String(kColors[2]), slices.labels[2]);
}

// Returns the view and sets series and centerLabel through the references. The series comes back
// empty, so the caller fills it afterwards.
QChartView *PerformanceInServWidget::buildDonut(QWidget *host, QPieSeries *&series, QLabel *&centerLabel, bool isCpu)
{
    // Each show builds the donut anew: the former one and its layout go
    // (a second layout would be refused, and left to nobody).
    if (QLayout *former = host->layout()) {
        // takeAt hands over the item, but the item does not own its widget, so both are deleted.
        // The view takes its chart, series and centre label with it.
        while (QLayoutItem *item = former->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        delete former;
    }
    series = new QPieSeries;
    series->setHoleSize(0.55);
    auto *view = new QChartView(host);
    view->setObjectName(QLatin1String(isCpu ? "cpuChartView" : "memoryChartView"));
    view->setRenderHint(QPainter::Antialiasing);
    QChart *chart = view->chart();
    chart->addSeries(series);
    chart->legend()->setMarkerShape(QLegend::MarkerShapeRectangle);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setLabelColor(QColor(186, 186, 186));
    chart->legend()->setFont(QFont(QStringLiteral("Microsoft YaHei"), 10));
    chart->legend()->setBackgroundVisible(false);
    chart->setBackgroundVisible(false);
    chart->setBackgroundBrush(Qt::transparent);
    chart->setAnimationOptions(QChart::SeriesAnimations);
    view->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The cast gives both branches the common type QBoxLayout; pointers to the two sibling classes
    // have none that the conditional could pick.
    QBoxLayout *hostLayout = isCpu ? static_cast<QBoxLayout *>(new QVBoxLayout(host)) : new QHBoxLayout(host);
    if (isCpu)
        hostLayout->setContentsMargins(0, 0, 0, 0);
    hostLayout->addWidget(view);
    centerLabel = new QLabel(view);
    centerLabel->setObjectName(QLatin1String(isCpu ? "cpuCenterLabel" : "memoryCenterLabel"));
    centerLabel->setAttribute(Qt::WA_TranslucentBackground);
    centerLabel->setAlignment(Qt::AlignCenter);
    centerLabel->setFixedSize(80, 80);
    // A layout on the view itself keeps the label centred over the hole when the view is resized.
    auto *centerLayout = new QVBoxLayout(view);
    centerLayout->setContentsMargins(0, 0, 0, 0);
    centerLayout->addWidget(centerLabel, 0, Qt::AlignCenter);
    connect(series, &QPieSeries::hovered, this, &PerformanceInServWidget::slotPieSelected);
    return view;
}

void PerformanceInServWidget::initCpuPie(const OstrelGetServerPayloadResponseMessage &load)
{
    const Slices slices = cpuSlices(load);
    // buildDonut has to come first, as it sets the series and centre label that the next lines
    // use.
    m_cpuChartView = buildDonut(m_widgetCpuView, m_cpuSeries, m_cpuCenterLabel, true);
    fillSeries(m_cpuSeries, slices);
    fillLegend(m_widgetLeftInfo, slices);
    m_widgetLeftInfo->setFour(QString(), QString(), 3);
    m_cpuCenterLabel->setText(getCenterText(kCenterTextSize, load.cpu.get_total()));
}

void PerformanceInServWidget::initMemoryPie(const OstrelGetServerPayloadResponseMessage &load)
{
    const Slices slices = memorySlices(load);
    m_memoryChartView = buildDonut(m_widgetMemoryView, m_memorySeries, m_memoryCenterLabel, false);
    fillSeries(m_memorySeries, slices);
    fillLegend(m_widgetRightInfo, slices);
    m_widgetRightInfo->setFour(
        QString(), getMemoryText(load.memory.get_total(), load.memory.get_used()), 3);
    // The same truncated division as in memorySlices, so the centre equals the first two slices
    // together, for example 37 for 9 and 28.
    m_memoryCenterLabel->setText(getCenterText(
        kCenterTextSize, int(qint64(load.memory.get_used()) * 100 / load.memory.get_total())));
}

void PerformanceInServWidget::doAfterWidgetShow()
{
    if (m_strServerUID.isEmpty() || m_strServerName.isEmpty()) {
        qDebug() << "PerformanceInServWidget::doAfterWidgetShow m_strServerUID empty";
        return;
    }
    // Once built, the charts are only refreshed, so repeated shows do not create them again.
    if (m_cpuChartView) {
        updatePerformance();
        return;
    }
    OstrelGetServerPayloadResponseMessage load;
    if (!readLoad(load, "doAfterWidgetShow"))
        return;
    // Checked before anything is built or stored, because memorySlices divides by this total.
    // After a return here the charts are still missing, so the next show or server change starts
    // over.
    if (load.memory.get_total() <= 0) {
        qDebug() << "PerformanceInServWidget::doAfterWidgetShow data error";
        ZqMessageBoxFlowDownWidget::showMessage(
            QLatin1String(kDataError), this, ZqMessageBoxFlowDownWidget::Error);
        return;
    }
    m_lastLoad = load;
    m_hasLoad = true;
    initCpuPie(load);
    initMemoryPie(load);
    hideChartLegends();
}

// Sets the first-show flag again at each hide. doAfterWidgetShow can take repeated calls, as it
// turns to updatePerformance when the charts exist.
void PerformanceInServWidget::doAfterWidgetHide()
{
    setFirstShowFlag(true);
}

void PerformanceInServWidget::updatePerformance()
{
    // Before the charts exist there is nothing to refill, so no request is sent.
    if (!m_cpuSeries || !m_memorySeries)
        return;
    OstrelGetServerPayloadResponseMessage load;
    if (!readLoad(load, "updatePerformance"))
        return;
    m_lastLoad = load;
    m_hasLoad = true;
    showLoad(load);
}

// Also called by initTranslation with the stored reading, so it must not send a request itself.
void PerformanceInServWidget::showLoad(const OstrelGetServerPayloadResponseMessage &load)
{
    if (!m_cpuSeries || !m_memorySeries)
        return;
    const Slices cpu = cpuSlices(load);
    fillSeries(m_cpuSeries, cpu);
    m_cpuCenterLabel->setText(getCenterText(kCenterTextSize, load.cpu.get_total()));
    fillLegend(m_widgetLeftInfo, cpu);
    // Guards the division by the memory total. The CPU half is already redrawn at this point,
    // while the memory half keeps its former figures.
    if (load.memory.get_total() <= 0) {
        qDebug() << "PerformanceInServWidget::updatePerformance memory data error";
        ZqMessageBoxFlowDownWidget::showMessage(
            QLatin1String(kDataError), this, ZqMessageBoxFlowDownWidget::Error);
        return;
    }
    const Slices memory = memorySlices(load);
    fillSeries(m_memorySeries, memory);
    m_memoryCenterLabel->setText(getCenterText(
        kCenterTextSize, int(qint64(load.memory.get_used()) * 100 / load.memory.get_total())));
    fillLegend(m_widgetRightInfo, memory);
    m_widgetRightInfo->setFour(QString(), getMemoryText(load.memory.get_total(), load.memory.get_used()), 3);
    // A redraw after a language change emits this as well, with the code of the stored reading.
    emit yxaRunEnvUpdate(load.run_env);
}

// state is true when the pointer enters a slice and false when it leaves, so the slice moves out
// with its label visible and then returns.
void PerformanceInServWidget::slotPieSelected(QPieSlice *slice, bool state)
{
    if (!slice)
        return;
    slice->setExploded(state);
    slice->setExplodeDistanceFactor(0.1);
    slice->setLabelColor(QColor(QStringLiteral("#FFFFFF")));
    slice->setLabelVisible(state);
}

// The charts' built-in legends are hidden because the UsePercentLabel below each chart carries the
// same texts.
void PerformanceInServWidget::hideChartLegends()
{
    // A resize can arrive before the charts are built, when both views are still null.
    if (!m_cpuChartView || !m_memoryChartView)
        return;
    m_cpuChartView->chart()->legend()->hide();
    m_memoryChartView->chart()->legend()->hide();
}

void PerformanceInServWidget::resizeEvent(QResizeEvent *event)
{
    qDebug().noquote() << QStringLiteral("width=%1height=%2").arg(width()).arg(height());
    hideChartLegends();
    BaseWidget::resizeEvent(event);
}
