// The three charts: building them from the lists, putting them on the
// page, and what the pointer over bars, points and slices does.
#include "BasicChart.h"

#include "KptClient.h"
#include "PlatformValueTexts.h"
#include "ZqChartView.h"

#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <QtCharts/QStackedBarSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>

using namespace QtCharts;

namespace {

const QColor kFirstBar(71, 120, 253);
const QColor kFirstLine(66, 115, 246);
const QColor kFirstPointLabel(157, 172, 253);
const QColor kAxisLine(63, 65, 71);
// One colour for each of the six largest slices. createPieChart indexes this array only while its
// counter is below 6, and a pie can have nine slices, so the seventh and later ones keep the
// colours of the chart's theme. If the array changes length, the limit of 6 there must change with
// it.
const QColor kPieColours[] = { QColor(66, 115, 246), QColor(225, 79, 113), QColor(67, 178, 249),
    QColor(249, 206, 79), QColor(159, 80, 255), QColor(182, 182, 182) };

// The dynamic property of a traffic bar set with the bar names by index.
const char kBarNamesProperty[] = "barNames";
// The ring's share of its plot area and its hole's share of the ring.
constexpr qreal kPieSize = 0.86;
// How long a new chart's series take to grow in (Qt's default is 1 s).
constexpr int kGrowMs = 300;
// placePieCount multiplies both shares with the shorter side of the plot area to find the room for
// the total. With 200 pixels that is 200 * 0.86 * 0.618, about 106 pixels, so changing either
// share also changes the text sizes.
constexpr qreal kPieHoleSize = 0.618;

QPen chartPen(const QColor &colour, qreal width, Qt::PenStyle style = Qt::SolidLine)
{
    QPen pen(colour, width, style);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::BevelJoin);
    return pen;
}

// The axes' labels in the page's text size (12 px): the platform's default
// font, which Qt Charts takes otherwise, is a size in points that differs
// from desktop to desktop and left a long word of a device name wider than
// its bar's share at 1280 pixels.
QFont labelFont()
{
    QFont font = QApplication::font();
    font.setPixelSize(12);
    return font;
}

// Builds a category axis that belongs to the caller until a chart takes it with addAxis. The
// labels should differ from one another, because Qt's category axis keeps a text only once and the
// bars or points are matched to categories by index.
QBarCategoryAxis *categoryAxis(const QStringList &labels)
{
    auto *axis = new QBarCategoryAxis;
    axis->append(labels);
    axis->setGridLineVisible(false);
    axis->setLinePen(chartPen(kAxisLine, 1.5));
    axis->setLabelsColor(Qt::gray);
    axis->setLabelsFont(labelFont());
    return axis;
}

// A category label wider than a category's share of the plot area, broken
// into lines between its words that fit the share (Qt Charts draws labels
// as rich text): lying on one line, Qt Charts cuts it to "..." (the long
// device names of the alarms by device). Fitted again whenever the plot
// area changes; the axis keeps its categories' order and count.
void wrapCrowdedLabels(QChart *chart, QBarCategoryAxis *axis)
{
    // Keeps the unbroken labels. Each refit starts from these and not from the axis's present
    // categories, which may already hold line breaks from a narrower plot area. The axis is the
    // context of the connection, so the handler goes when the axis is deleted.
    const QStringList whole = axis->categories();
    QObject::connect(chart, &QChart::plotAreaChanged, axis, [axis, whole](const QRectF &plot) {
        if (whole.isEmpty() || plot.width() <= 0)
            return;
        // What Qt Charts leaves a label: the axis's width over one more than
        // the categories (its ticks), less the label's padding on either
        // side and the margins of the text document it is laid out in.
        constexpr qreal kLabelMargins = 20;
        // With ten categories on a plot 660 pixels wide, a label gets 660 / 11 - 20 = 40 pixels.
        const qreal share = plot.width() / (whole.size() + 1) - kLabelMargins;
        const QFontMetricsF metrics(axis->labelsFont());
        QStringList fitted;
        for (const QString &label : whole) {
            QStringList lines;
            // Fills lines greedily: a word joins the current line while both fit the share,
            // otherwise it opens a new one. The first word opens a line without being measured, so
            // a single word wider than the share stays whole.
            for (const QString &word : label.split(QLatin1Char(' '))) {
                const QString longer = lines.isEmpty() ? word : lines.last() + QLatin1Char(' ') + word;
                if (!lines.isEmpty() && metrics.horizontalAdvance(longer) <= share)
                    lines.last() = longer;
                else
                    lines.append(word);
            }
            fitted.append(lines.join(QLatin1String("<br>")));
        }
        // Ends the cycle. Setting categories and turning the labels can change the plot area and
        // so bring control back here; once the fitted labels equal those on the axis, nothing more
        // is set.
        if (fitted == axis->categories())
            return;
        axis->setCategories(fitted);
        // New categories keep the axis at the height it had; a change of
        // the labels' look makes it take its lines' height again.
        const int angle = axis->labelsAngle();
        axis->setLabelsAngle(angle + 1);
        axis->setLabelsAngle(angle);
    });
}

// Last step of each chart builder. Without the zero margins, the layout would keep a border around
// the plot and leave less room for it in the small views.
void finishChart(QChart *chart, const char *builder)
{
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setMargins(QMargins(0, 0, 0, 0));
    qDebug() << builder;
}

// Takes the axes off the chart and deletes them, since removeAxis hands ownership back to the
// caller. The builders call it after createDefaultAxes, so that their own category and value axes
// are the only ones left. axes() returns its own list, so removing inside the loop does not
// disturb the iteration.
void removeAxes(QChart *chart)
{
    for (QAbstractAxis *axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
}

// A day is shown as "MM-dd", an hour as "HH": the range field above
// the chart names the year and day, and the full dates of a week do not fit
// the hour chart beside the ring at 1280 pixels.
QStringList labelsOf(const BasicChart::ChartList &list, bool isHour, bool isDay = false)
{
    // The cuts depend on the length of the label. A text of more than 12 characters in the form
    // "yyyy-MM-dd HH:mm" gives the two characters at position 11, the hour; a text of exactly ten
    // characters loses its first five, the year and its dash. Other lengths pass through
    // unchanged, as do organization or device names, for which both flags are false.
    QStringList labels;
    for (const auto &pair : list)
        labels.append(isHour && pair.first.size() > 12 ? pair.first.mid(11, 2)
                : isDay && pair.first.size() == 10         ? pair.first.mid(5)
                                                           : pair.first);
    return labels;
}

QList<int> valuesOf(const BasicChart::ChartList &list)
{
    QList<int> values;
    for (const auto &pair : list)
        values.append(pair.second);
    return values;
}

bool isTrafficType(int type)
{
    return type == BasicChart::TrafficsStatisticsOfOrgas || type == BasicChart::TrafficsStatisticsOfDevices;
}

// Online pages have no pie: loadChart creates no pie view for them, so m_pieView and
// m_labelPiecount stay null and the methods that use them test for that.
bool isOnlineType(int type)
{
    return type == BasicChart::OnlineStatisticsOfOrgas || type == BasicChart::OnlineStatisticsOfDevices;
}

} // namespace

// Sorts its own copy of the values and takes the last one, so the caller's order is kept; an empty
// list gives 0. It locks the data mutex, which is not recursive, so a caller that already holds it
// would block here for good.
int BasicChart::getMaxValue(QList<int> values)
{
    int largest = 0;
    if (!values.isEmpty()) {
        std::sort(values.begin(), values.end());
        QMutexLocker lock(&m_dataMutex);
        largest = values.last();
    }
    qDebug() << "BasicChart::getMaxValue " << largest;
    return largest;
}

// The result lies above the largest value, so the highest bar or point does not touch the top. For
// 347 the power is 100 and the result 347 + 100 - 47 = 400; for 95 it is 95 + 10 - 5 = 100; an
// exact 400 goes on to 500. Zero or less gives 5 and 1 to 9 give 10, which keeps an empty chart's
// axis from collapsing to a range of no height.
int BasicChart::axisMaximum(int, int largest)
{
    // The next step of the largest value's leading digit above it, for
    // every kind: a fixed step of 100 left a device's few alarms as bars
    // one pixel high.
    if (largest <= 0)
        return 5;
    if (largest < 10)
        return 10;
    // Ends as the highest power of ten that is not above the largest value: 1000 for 4200, 10 for
    // 95.
    int power = 1;
    while (largest / power >= 10)
        power *= 10;
    return largest + power - largest % power;
}

// The series must already be in the chart, and the axis is added before it is attached, because Qt
// attaches only an axis and a series that share a chart. The chart owns the axis from addAxis on.
// Only the given series is attached; createLineChart attaches its second line itself.
void BasicChart::finishValueAxis(QChart *chart, int largest, QAbstractSeries *series)
{
    auto *axis = new QValueAxis;
    axis->setRange(0, axisMaximum(m_serviceType, largest));
    // Six ticks make five equal steps, which come out whole for the values of axisMaximum: a top
    // of 5 gives steps of 1, 10 gives 2 and 400 gives 80. The "%d" labels below show no fractions,
    // so uneven steps would be cut.
    axis->setTickCount(6);
    axis->setLabelFormat(QStringLiteral("%d"));
    axis->setLabelsFont(labelFont());
    axis->setLabelsColor(Qt::gray);
    axis->setGridLineVisible(true);
    axis->setGridLinePen(chartPen(kAxisLine, 1, Qt::DashLine));
    axis->setLineVisible(false);
    chart->addAxis(axis, Qt::AlignLeft);
    series->attachAxis(axis);
}

QString BasicChart::barTitle() const
{
    static const char *const keys[] = { QT_TR_NOOP("AlarmStatisticsOfOrgas"), QT_TR_NOOP("AlarmStatisticsOfDevices"),
        QT_TR_NOOP("OnlineStatisticsOfOrgas"), QT_TR_NOOP("OnlineStatisticsOfDevices"), QT_TR_NOOP("TemperatureStatisticsOfGroups"),
        QT_TR_NOOP("TemperatureStatisticsOfPersons"), QT_TR_NOOP("TrafficsStatisticsOfDevices"), QT_TR_NOOP("TrafficsStatisticsOfDevices") };
    // The service types start at 1 and the array at 0. A type outside 1 to 8 gives an empty
    // heading instead of reading past the array.
    const QString name = m_serviceType >= 1 && m_serviceType <= 8 ? tr(keys[m_serviceType - 1]) : QString();
    return QStringLiteral("<html><head><style>font{font-size:15px;}                           </style></head>"
                          "<body><font> %1</font></body></html>")
        .arg(name.toHtmlEscaped());
}

// Builds the heading of the line chart or the pie from the range field, the current bar's name,
// the time unit and the kind of statistics. The four texts go in through a single arg call, which
// does not search inserted text again, so a "%1" inside a name stays as it is.
QString BasicChart::lineOrPieTitle(bool isPie)
{
    static const char *const lineKeys[] = { QT_TR_NOOP("AlarmStatisticsOfNum"), QT_TR_NOOP("OnlineStatisticsOfNum"),
        QT_TR_NOOP("TemperatureStatisticsOfNum"), QT_TR_NOOP("TrafficsStatisticsOfNum") };
    static const char *const pieKeys[] = { QT_TR_NOOP("AlarmStatisticsOfType"), QT_TR_NOOP("OnlineStatisticsOfType"),
        QT_TR_NOOP("TemperatureStatisticsOfType"), QT_TR_NOOP("TrafficsStatisticsOfType") };
    // A side effect that fixes an order: on traffic pages, asking for the pie's title empties the
    // current bar name. The line chart's title and chart must therefore be made before the pie's,
    // as setChartTitles, loadChart and reloadLineAndPieCharts do. Afterwards, pointing at the same
    // bar counts as a new selection.
    if (isPie && isTrafficType(m_serviceType))
        m_currentBarName.clear();
    QString key;
    if (m_serviceType >= 1 && m_serviceType <= 8) {
        // Two neighbouring service types share one title: 1 and 2 give row 0, 3 and 4 row 1, 5 and
        // 6 row 2, 7 and 8 row 3.
        const int row = (m_serviceType - 1) / 2;
        key = isPie ? tr(pieKeys[row]) : tr(lineKeys[row]);
    }
    const QString unit = m_queryType == Hour ? tr("Hour") : m_queryType == Day ? tr("Day") : tr("Month");
    // The bar name is an organization, group or person name from the
    // platform: escaped, so that markup in it is shown, not applied.
    return QStringLiteral("<html><head><style>font{font-size:15px;} #f{color: #2cacce;}                           "
                          "</style></head><body><font id=\"f\"> %1 %2</font><font> %3%4</font>                "
                          "</body></html>")
        .arg(m_lineEdit->text().toHtmlEscaped(), m_currentBarName.toHtmlEscaped(), unit.toHtmlEscaped(),
            key.toHtmlEscaped());
}

void BasicChart::setChartTitles()
{
    m_labelBarChartTitle->setText(barTitle());
    m_labelLineChartTitle->setText(lineOrPieTitle(false));
    if (!isOnlineType(m_serviceType))
        m_labelPieChartTitle->setText(lineOrPieTitle(true));
}

// Draws barDataList, and for traffic barDataList2 as well, with one category per entry of
// barDataList. The bars are tied to categories and names by index alone, so the lists must not
// change order between this call and the hover events that slotBarSelected answers.
QChart *BasicChart::createBarChart()
{
    m_labelBarChartTitle->setText(barTitle());
    auto *chart = new QChart;
    // Before the markers are made: they take their size from it.
    chart->legend()->setFont(labelFont());
    QAbstractBarSeries *series = nullptr;
    if (isTrafficType(m_serviceType)) {
        series = new QBarSeries;
        chart->legend()->setAlignment(Qt::AlignTop);
        chart->legend()->setLabelColor(Qt::lightGray);
        chart->legend()->setVisible(true);
        // The two traffic lists are read side by side: entry i of both belongs to the bar name at
        // i in barDataList, so they need the same order and length.
        auto *cars = new QBarSet(tr("TK_Car"));
        auto *pedestrians = new QBarSet(tr("TK_Pedestrian"));
        for (const auto &pair : qAsConst(barDataList))
            cars->append(pair.second);
        for (const auto &pair : qAsConst(barDataList2))
            pedestrians->append(pair.second);
        QStringList names;
        for (const auto &pair : qAsConst(barDataList))
            names.append(pair.first);
        cars->setColor(kFirstBar);
        cars->setBorderColor(kFirstBar);
        pedestrians->setColor(Qt::cyan);
        pedestrians->setBorderColor(Qt::cyan);
        for (QBarSet *set : { cars, pedestrians }) {
            // On a traffic chart the label of a set names the kind of traffic, not the bar. The
            // names travel with the set so that slotBarSelected can turn a hovered index back into
            // the name it looks up.
            set->setProperty(kBarNamesProperty, names);
            series->append(set);
        }
        // The count is the number of sets, not of categories: two sets give 2 * 0.075 = 0.15 of a
        // category's width, shared by the bars standing next to each other.
        if (series->count() >= 1 && series->count() <= 4)
            series->setBarWidth(series->count() * 0.075);
    } else {
        // A stacked series lets the colour tell the device kind without splitting the bar: each
        // device puts its count into one set and 0 into the other, so the stack is one bar of the
        // right height. The zeros are needed, since leaving one out would shift the later bars of
        // that set to the wrong device.
        series = new QStackedBarSeries;
        if (m_serviceType == AlarmStatisticsOfDevices || m_serviceType == OnlineStatisticsOfDevices) {
            chart->legend()->setAlignment(Qt::AlignTop);
            chart->legend()->setLabelColor(Qt::lightGray);
            chart->legend()->setVisible(true);
            auto *cameras = new QBarSet(tr("IPC"));
            auto *recorders = new QBarSet(tr("NVR & DVR"));
            for (const auto &pair : qAsConst(barDataList)) {
                // Device types are found by bar name, not by index, and the first match counts. A
                // name without an entry is treated as code 1, and a code that is neither 1 nor a
                // recorder is drawn as a camera and logged.
                const auto type = std::find_if(barTypeList.cbegin(), barTypeList.cend(),
                    [&pair](const auto &entry) { return entry.first == pair.first; });
                const int code = type != barTypeList.cend() ? type->second : 1;
                if (code == 1) {
                    cameras->append(pair.second);
                    recorders->append(0);
                } else if (KptClient::isNVRDevice(code)) {
                    cameras->append(0);
                    recorders->append(pair.second);
                } else {
                    cameras->append(pair.second);
                    recorders->append(0);
                    qDebug() << "name" << code;
                }
            }
            cameras->setColor(kFirstBar);
            cameras->setBorderColor(kFirstBar);
            recorders->setColor(Qt::cyan);
            recorders->setBorderColor(Qt::cyan);
            series->append(cameras);
            series->append(recorders);
        } else {
            chart->legend()->setVisible(false);
            auto *orgas = new QBarSet(tr("Orgas"));
            for (const auto &pair : qAsConst(barDataList))
                orgas->append(pair.second);
            orgas->setColor(kFirstBar);
            orgas->setBorderColor(kFirstBar);
            series->append(orgas);
        }
        // The width is a share of the category. A lone bar has the whole plot as its category, so
        // it gets half the share to keep from becoming a broad block.
        series->setBarWidth(barDataList.size() <= 1 ? 0.075 : 0.15);
    }
    // The chart takes ownership of the series here. This has to come before the axes are attached
    // further down.
    chart->addSeries(series);
    connect(series, &QAbstractBarSeries::hovered, this, &BasicChart::slotBarSelected);
    chart->createDefaultAxes();
    removeAxes(chart);
    QBarCategoryAxis *axis = categoryAxis(labelsOf(barDataList, false));
    chart->addAxis(axis, Qt::AlignBottom);
    wrapCrowdedLabels(chart, axis);
    series->attachAxis(axis);
    // The maximum is that of single values, not of sums: traffic bars stand side by side, and in
    // the stacked charts at most one part of a bar is not zero.
    finishValueAxis(chart, getMaxValue(valuesOf(barDataList) + valuesOf(barDataList2)), series);
    finishChart(chart, "createBarChart");
    return chart;
}

// Draws lineDataList, and for traffic lineDataList2 as a second line, over the steps of the range.
// The line's name in the legend is the current bar name or the traffic kind, so m_currentBarName
// must be set before the call.
QChart *BasicChart::createLineChart()
{
    m_labelLineChartTitle->setText(lineOrPieTitle(false));
    auto *chart = new QChart;
    // Before the markers are made: they take their size from it.
    chart->legend()->setFont(labelFont());
    const bool isTraffic = isTrafficType(m_serviceType);
    const auto makeLine = [this](const ChartList &list, const QString &name, const QColor &colour,
                              const QColor &labelColour) {
        auto *series = new QLineSeries;
        // The x value is the position in the list, not a time. That puts each point on the
        // category with the same index and lets slotLineSelected get the entry back by rounding x.
        for (int i = 0; i < list.size(); ++i)
            series->append(i, list.at(i).second);
        connect(series, &QLineSeries::hovered, this, &BasicChart::slotLineSelected);
        series->setName(name);
        series->setPen(chartPen(colour, 3));
        QFont font = series->pointLabelsFont();
        font.setPixelSize(20);
        series->setPointLabelsFont(font);
        series->setPointLabelsColor(labelColour);
        series->setPointsVisible(true);
        return series;
    };
    QList<QLineSeries *> lines;
    if (isTraffic) {
        lines.append(makeLine(lineDataList, m_trafficKindNames.value(0), kFirstLine, kFirstPointLabel));
        lines.append(makeLine(lineDataList2, m_trafficKindNames.value(1), Qt::cyan, Qt::cyan));
        // slotLineSelected reads these object names from its sender to tell which list a hovered
        // point belongs to. Both places must use the same two texts.
        lines.at(0)->setObjectName(QStringLiteral("Line1"));
        lines.at(1)->setObjectName(QStringLiteral("Line2"));
    } else {
        lines.append(makeLine(lineDataList, m_currentBarName, kFirstLine, kFirstPointLabel));
    }
    for (QLineSeries *series : lines)
        chart->addSeries(series);
    chart->createDefaultAxes();
    removeAxes(chart);
    // The categories come from lineDataList alone, so the second traffic line is labelled
    // correctly only if lineDataList2 holds the same steps in the same order.
    QBarCategoryAxis *axis = categoryAxis(labelsOf(lineDataList, m_queryType == Hour, m_queryType == Day));
    chart->addAxis(axis, Qt::AlignBottom);
    for (QLineSeries *series : lines)
        series->attachAxis(axis);
    finishValueAxis(chart, getMaxValue(valuesOf(lineDataList) + (isTraffic ? valuesOf(lineDataList2) : QList<int>())),
        lines.first());
    // The default axes are gone, so the only vertical axis is the one finishValueAxis has just
    // added for the first line. The other line is attached to it too; both then share one scale,
    // and their heights can be compared.
    QValueAxis *valueAxis = qobject_cast<QValueAxis *>(chart->axes(Qt::Vertical).value(0));
    for (int i = 1; i < lines.size(); ++i)
        lines.at(i)->attachAxis(valueAxis);
    chart->legend()->setAlignment(Qt::AlignTop);
    chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    chart->legend()->setLabelColor(Qt::lightGray);
    chart->legend()->setVisible(true);
    finishChart(chart, "createLineChart");
    return chart;
}

QChart *BasicChart::createPieChart()
{
    m_labelPieChartTitle->setText(lineOrPieTitle(true));
    auto *chart = new QChart;
    // Before the markers are made: they take their size from it.
    chart->legend()->setFont(labelFont());
    auto *series = new QPieSeries;
    series->setPieSize(kPieSize);
    series->setHoleSize(kPieHoleSize);
    // Sorting and merging work on a copy. pieDataList keeps all its entries in their own order,
    // and updateChartDecorations sums them for the total in the ring.
    ChartList slices = pieDataList;
    qint64 total = 0;
    for (const auto &pair : qAsConst(slices))
        total += pair.second;
    // Largest first, with equal counts left in list order, so ties do not change places when the
    // chart is rebuilt from the same list.
    std::stable_sort(slices.begin(), slices.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    const QString other = tr("TK_other");
    // The collecting entry goes to the end whatever its size. That also prepares the merge below:
    // with more than eight slices it is among those summed up, so the pie never shows it a second
    // time.
    const auto otherAt = std::find_if(slices.begin(), slices.end(), [&other](const auto &p) { return p.first == other; });
    if (otherAt != slices.end()) {
        const auto moved = *otherAt;
        slices.erase(otherAt);
        slices.append(moved);
    }
    // Keeps the first eight slices and adds the others into a ninth. With eleven entries, those at
    // index 8, 9 and 10 become one; with exactly eight, nothing is merged. The percentages stay
    // right because the total was taken before the cut.
    if (slices.size() > 8) {
        int rest = 0;
        for (int i = 8; i < slices.size(); ++i)
            rest += slices.at(i).second;
        slices = slices.mid(0, 8);
        slices.append({ other, rest });
    }
    // Elided in the legend's own font: the application's may be larger.
    const QFontMetrics metrics(chart->legend()->font());
    for (int i = 0; i < slices.size(); ++i) {
        // A pie of nothing shows 0.0 everywhere instead of dividing by 0.
        const double percent = total > 0 ? slices.at(i).second * 100.0 / total : 0.0;
        // A slice of 30 in a total of 240 gives 12.5, padded on the left to five characters so
        // that the figures line up better. The text is then cut to 200 pixels for the legend, and
        // slotPieSelected shows this same cut text when the pointer is on the slice.
        const QString text = slices.at(i).first
            + tr(" | %1% %2").arg(QString::number(percent, 'f', 1).rightJustified(5, QLatin1Char(' ')),
                QString::number(slices.at(i).second));
        QPieSlice *slice = series->append(metrics.elidedText(text, Qt::ElideRight, 200), slices.at(i).second);
        slice->setBorderColor(Qt::transparent);
        if (i < 6)
            slice->setColor(kPieColours[i]);
    }
    connect(series, &QPieSeries::hovered, this, &BasicChart::slotPieSelected);
    chart->addSeries(series);
    // The legend takes its room from the plot area, so the ring's centre
    // moves whenever the chart is laid out again.
    // Placed once the view is through with its resize: the chart is laid
    // out (and says so) before the view takes its new scene rectangle, so
    // a place taken at once is off by the view's old centring.
    connect(chart, &QChart::plotAreaChanged, this,
        [this] { QMetaObject::invokeMethod(this, &BasicChart::placePieCount, Qt::QueuedConnection); });
    chart->legend()->setMarkerShape(QLegend::MarkerShapeCircle);
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->legend()->setLabelColor(Qt::lightGray);
    chart->legend()->setBackgroundVisible(false);
    finishChart(chart, "createPieChart");
    return chart;
}

// The view owns the new chart from setChart on and gives up the old one, which is deleted here.
// deleteLater waits until control is back in the event loop, so events still being handled for the
// old chart find it alive. The chart passed in must be a new one, otherwise the chart on show
// would be deleted.
void BasicChart::replaceChart(ZqChartView *view, QChart *chart)
{
    QChart *old = view->chart();
    view->setChart(chart);
    if (old)
        old->deleteLater();
}

// The first call builds the views, the paging buttons and the pie's selector and makes the
// connections; later calls only swap the charts, so no signal is connected twice. The chart lists
// must be filled beforehand, because the builders read them at once.
void BasicChart::loadChart()
{
    qDebug() << "BasicChart::loadChart";
    // The first bar counts as selected after a load, and the line chart takes its title and legend
    // from it, so the name is set before any chart is built. With no bars the former name stays.
    if (!barDataList.isEmpty())
        m_currentBarName = barDataList.first().first;
    const bool hasPie = !isOnlineType(m_serviceType);
    if (m_chartViews.isEmpty()) {
        qDebug() << "BasicChart::loadChart  frist loadcharts";
        m_barView = new ZqChartView(createBarChart(), m_widgetBarChart);
        // The views are appended as bar, line and pie, the order that chartViews() promises to its
        // callers.
        m_chartViews.append(m_barView);
        auto *barLayout = new QVBoxLayout(m_widgetBarChart);
        barLayout->setContentsMargins(0, 0, 0, 0);
        auto *row = new QHBoxLayout;
        barLayout->addLayout(row);
        // Only these three kinds are paged. On the others both button pointers stay null, which
        // updateChartDecorations tests for. The buttons start hidden and it shows them according
        // to the page reached.
        if (m_serviceType == AlarmStatisticsOfDevices || m_serviceType == OnlineStatisticsOfDevices
            || m_serviceType == TemperatureStatisticsOfPersons) {
            m_pushButtonPrevious = new QPushButton(m_widgetBarChart);
            m_pushButtonPrevious->setObjectName(QStringLiteral("pushButtonPrevious"));
            m_pushButtonPrevious->setFixedSize(48, 64);
            m_pushButtonPrevious->setToolTip(tr("Previous"));
            m_pushButtonPrevious->hide();
            m_pushButtonNext = new QPushButton(m_widgetBarChart);
            m_pushButtonNext->setObjectName(QStringLiteral("pushButtonNext"));
            m_pushButtonNext->setFixedSize(48, 64);
            m_pushButtonNext->setToolTip(tr("Next"));
            m_pushButtonNext->hide();
            row->addWidget(m_pushButtonPrevious, 1);
            row->addWidget(m_barView, 20);
            row->addWidget(m_pushButtonNext, 1);
            connect(m_pushButtonPrevious, &QPushButton::clicked, this, &BasicChart::slotPrevious);
            connect(m_pushButtonNext, &QPushButton::clicked, this, &BasicChart::slotNext);
        } else {
            row->addWidget(m_barView);
        }
        m_lineView = new ZqChartView(createLineChart(), m_widgetLineChart);
        m_chartViews.append(m_lineView);
        auto *lineLayout = new QVBoxLayout(m_widgetLineChart);
        lineLayout->setContentsMargins(0, 0, 0, 0);
        lineLayout->addWidget(m_lineView);
        if (hasPie) {
            m_pieView = new ZqChartView(createPieChart(), m_widgetPieChart);
            m_chartViews.append(m_pieView);
            // The label is a child of the view and not part of the chart, so it survives
            // replaceChart and lies over whichever chart the view shows.
            m_labelPiecount = new QLabel(m_pieView);
            m_labelPiecount->setObjectName(QStringLiteral("labelPiecount"));
            m_labelPiecount->setAlignment(Qt::AlignCenter);
            m_labelPiecount->hide();
            auto *pieLayout = new QVBoxLayout(m_widgetPieChart);
            pieLayout->setContentsMargins(0, 0, 0, 0);
            pieLayout->addWidget(m_pieView);
        }
        // What the ring shows is chosen in the ring's title row, beside
        // the car and pedestrian buttons, never over the chart's legend.
        QWidget *pieTitle = m_labelPieChartTitle->parentWidget();
        m_comboBoxPie = new QComboBox(pieTitle);
        m_comboBoxPie->setObjectName(QStringLiteral("comboBoxPie"));
        m_comboBoxPie->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        m_comboBoxPie->hide();
        if (auto *row = qobject_cast<QHBoxLayout *>(pieTitle->layout()))
            row->insertWidget(row->indexOf(m_labelPieChartTitle) + 1, m_comboBoxPie);
        // The activated signal comes only from a choice by the operator. Filling the box or
        // setting its index from code therefore does not run slot_switchPieType and rebuild the
        // pie again.
        connect(m_comboBoxPie, QOverload<int>::of(&QComboBox::activated), this, &BasicChart::slot_switchPieType);
        connect(this, &BasicChart::barSetChanged, this, &BasicChart::slotBarSetChanged);
        for (ZqChartView *view : qAsConst(m_chartViews))
            connect(view, &ZqChartView::mouseMoved, this, &BasicChart::slotRecvMouseMove);
    } else {
        qDebug() << "BasicChart::loadChart reloadcharts";
        replaceChart(m_barView, createBarChart());
        reloadLineAndPieCharts();
        // Without bars, the selector of the pie keeps its entries. The settings, the palette and
        // the decorations were already applied by reloadLineAndPieCharts.
        if (barDataList.isEmpty()) {
            qDebug() << "BasicChart::loadChart  barDataList is empty";
            return;
        }
    }
    if (m_serviceType == TemperatureStatisticsOfGroups) {
        m_comboBoxPie->clear();
        // The numbers stored with the entries are what slot_switchPieType reads: 2 picks the
        // distribution by reason, 1 the one by number. The texts can be translated without
        // affecting the choice.
        m_comboBoxPie->addItem(tr("TK_ByEtiology"), 2);
        m_comboBoxPie->addItem(tr("TK_ByNumber"), 1);
        m_comboBoxPie->setCurrentIndex(0);
    } else if (isTrafficType(m_serviceType)) {
        const int kind = checkedTrafficKind();
        const QList<int> majors = majorTypesOf(kind);
        if (!majors.isEmpty())
            setSnapDetailPieList(m_snapDetails.value(kind), majors.first());
        fillPieTypeCombo(majors);
    }
    for (ZqChartView *view : qAsConst(m_chartViews))
        view->chart()->show();
    applyChartViewSettings(true);
    applyChartPalette();
    updateChartDecorations();
}

// Stores each major type's code with its entry, so that slot_switchPieType can pass it on to
// setSnapDetailPieList. An empty list leaves the box empty. The box must exist, so this may run
// only after loadChart has created it.
void BasicChart::fillPieTypeCombo(const QList<int> &majorTypes)
{
    m_comboBoxPie->clear();
    for (int major : majorTypes)
        m_comboBoxPie->addItem(PlatformValueTexts::getSnapMajorTypeText(major), major);
    if (!majorTypes.isEmpty())
        m_comboBoxPie->setCurrentIndex(0);
}

// Rebuilds both charts from the present lists after a new bar has been selected; loadChart must
// have made the line view before. The settings are applied again because antialiasing belongs to
// the view, but animation and background belong to the chart just replaced.
void BasicChart::reloadLineAndPieCharts()
{
    replaceChart(m_lineView, createLineChart());
    if (m_pieView)
        replaceChart(m_pieView, createPieChart());
    applyChartViewSettings(true);
    applyChartPalette();
    updateChartDecorations();
}

void BasicChart::reloadPieChart()
{
    // A hidden pie is not rebuilt, nor is one on an online page, where there is no pie view. The
    // settings and decorations below are refreshed either way.
    if (m_pieView && m_widgetPie->isVisible())
        replaceChart(m_pieView, createPieChart());
    applyChartViewSettings(true);
    applyChartPalette();
    updateChartDecorations();
}

void BasicChart::applyChartViewSettings(bool isAntialiased)
{
    for (ZqChartView *view : qAsConst(m_chartViews)) {
        view->setRenderHint(QPainter::Antialiasing, isAntialiased);
        if (QChart *chart = view->chart()) {
            chart->setAnimationOptions(QChart::SeriesAnimations);
            // Grown in quickly: the operator reads the figures, not the growth.
            chart->setAnimationDuration(kGrowMs);
            chart->setBackgroundBrush(QBrush(Qt::transparent));
        }
    }
}

// Changes two colours in a copy of the top-level window's palette and sets it there, so other
// widgets of that window that inherit the palette take the colours too.
void BasicChart::applyChartPalette()
{
    QWidget *top = window();
    QPalette palette = top->palette();
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(QColor(0x19, 0x1a, 0x1e)));
    palette.setBrush(QPalette::All, QPalette::WindowText, QBrush(QColor(0xd6, 0xd6, 0xd6)));
    top->setPalette(palette);
}

// Brings the paging buttons, the total in the ring and the pie's selector in line with the current
// state. On page 1 of 3 only the next button shows, on page 2 both, on page 3 only the previous
// one.
void BasicChart::updateChartDecorations()
{
    if (m_serviceType == AlarmStatisticsOfDevices || m_serviceType == OnlineStatisticsOfDevices
        || m_serviceType == TemperatureStatisticsOfPersons) {
        if (m_pushButtonNext)
            m_pushButtonNext->setVisible(m_currentPage < m_pageCount);
        if (m_pushButtonPrevious)
            m_pushButtonPrevious->setVisible(m_currentPage >= 2);
    }
    if (m_labelPiecount) {
        qint64 sum = 0;
        for (const auto &pair : qAsConst(pieDataList))
            sum += pair.second;
        if (sum < 1) {
            m_labelPiecount->hide();
        } else {
            // Below a million the total is written in full, so 999999 stays as it is; 1234567
            // becomes "1.23" with the unit. The text must be set before placePieCount, which does
            // nothing while it is empty.
            m_pieCountNumber = sum < 1000000 ? QString::number(sum)
                                             : QString::number(sum / 1000000.0, 'f', 2) + tr("TK_Million");
            placePieCount();
            m_labelPiecount->show();
        }
    }
    if (m_comboBoxPie)
        m_comboBoxPie->setVisible(m_serviceType == TemperatureStatisticsOfGroups || isTrafficType(m_serviceType));
}

// Sizes the total to the ring's hole and centres it there. It runs from updateChartDecorations
// and, queued, after each change of the pie's plot area, so it has to cope with being called
// before there is a chart or a number.
void BasicChart::placePieCount()
{
    if (!m_labelPiecount || !m_pieView || !m_pieView->chart() || m_pieCountNumber.isEmpty())
        return;
    QChart *chart = m_pieView->chart();
    // The total is written inside the ring's hole, in sizes that fit it
    // whatever the window leaves the ring: beside the legend, never over it.
    const qreal hole = qMin(chart->plotArea().width(), chart->plotArea().height()) * kPieSize * kPieHoleSize;
    const int caption = qMax(8, int(hole / 9));
    // A hole of 106 pixels gives a caption of 11 pixels and a figure starting at 21. The loop then
    // shrinks the figure until the number takes at most 80 percent of the hole, about 85 pixels,
    // or the size reaches 9, which is used even if the number is still wider.
    int figure = qMax(9, int(hole / 5));
    QFont bold = m_labelPiecount->font();
    bold.setBold(true);
    for (; figure > 9; --figure) {
        bold.setPixelSize(figure);
        if (QFontMetrics(bold).horizontalAdvance(m_pieCountNumber) <= hole * 0.8)
            break;
    }
    m_labelPiecount->setText(QStringLiteral("<html><body style=\"white-space:pre\">"
                                            "<div style=\"font-size:%1px; color:#969696\">%3</div>"
                                            "<div style=\"font-size:%2px; color:white; font-weight:bold\">%4</div>"
                                            "</body></html>")
                                 .arg(caption)
                                 .arg(figure)
                                 .arg(tr("TK_Count").toHtmlEscaped(), m_pieCountNumber.toHtmlEscaped()));
    // The label must have its final size before it is centred, because the move below uses the
    // middle of its rectangle.
    m_labelPiecount->adjustSize();
    // The ring is drawn centred in the plot area.
    const QPoint centre = m_pieView->mapFromScene(chart->mapToScene(chart->plotArea().center()));
    m_labelPiecount->move(centre - m_labelPiecount->rect().center());
}

// Shows the figure of the hovered bar at once, but delays loading its details: the name is kept
// and the timer started, and slotTimerReq passes the name on when the time is up.
void BasicChart::slotBarSelected(bool status, int index, QBarSet *set)
{
    if (!set)
        return;
    if (!status) {
        if (m_hoverLabel && m_hoverLabel->isVisible())
            m_hoverLabel->hide();
        return;
    }
    // The index comes from the chart on show, while the list may have been cleared or refilled
    // since that chart was built.
    if (index < 0 || index >= barDataList.size())
        return;
    qDebug() << "BasicChart::slotBarSelected index " << index << "size" << barDataList.size();
    const bool isTraffic = isTrafficType(m_serviceType);
    // A traffic bar is shown with its kind, the label of the set, and its value is read from the
    // set, since barDataList holds only one of the two kinds. The bar's own name is taken from the
    // property further down.
    const QString shownName = isTraffic ? set->label() : barDataList.at(index).first;
    const double value = isTraffic ? set->at(index) : barDataList.at(index).second;
    showHoverLabel(m_hoverTemplate.arg(m_lineEdit->text().toHtmlEscaped(), shownName.toHtmlEscaped(),
                       QString::number(value, 'g', 6)),
        QCursor::pos());
    const QString name
        = isTraffic ? set->property(kBarNamesProperty).toStringList().value(index) : barDataList.at(index).first;
    // Moving within the same bar does not start the delay again. Starting a running timer restarts
    // it, so sweeping over several bars leads to one request, for the last of them, and not to a
    // blocking request for each.
    if (name != m_currentBarName) {
        m_currentBarName = name;
        m_barSelectionTimer->start(m_barSelectionDelayMs);
    }
}

void BasicChart::slotTimerReq()
{
    if (!m_currentBarName.isEmpty()) {
        // The signal passes a reference and its slot runs at once. On traffic pages that slot
        // rebuilds the pie, which empties m_currentBarName, so a copy is sent and the slot's name
        // stays intact.
        QString name = m_currentBarName;
        emit barSetChanged(name);
    }
    // Stops the timer so that one start leads to a single selection.
    m_barSelectionTimer->stop();
}

// Looks up the platform key for the bar's name in devDataList, fetches the details and redraws.
// The fetch comes first because the charts are built from the lists it fills. Where a name occurs
// twice the first entry is used, and an unknown name changes nothing.
void BasicChart::slotBarSetChanged(QString &name)
{
    if (devDataList.isEmpty())
        return;
    for (int i = 0; i < devDataList.size(); ++i) {
        if (devDataList.at(i).first == name) {
            qDebug() << "BasicChart::slotBarSetChanged bar  id " << name << "index" << i << "size"
                     << devDataList.size();
            getChartDataByBarId(devDataList.at(i).second);
            reloadLineAndPieCharts();
            return;
        }
    }
}

void BasicChart::slotLineSelected(QPointF point, bool state)
{
    if (!state) {
        if (m_hoverLabel && m_hoverLabel->isVisible())
            m_hoverLabel->hide();
        return;
    }
    // The hovered position can lie between two points: 3.4 is taken as point 3 and 3.6 as point 4.
    const int index = qRound(point.x());
    QString text;
    if (!isTrafficType(m_serviceType)) {
        if (index < 0 || index >= lineDataList.size())
            return;
        text = m_hoverTemplate.arg(lineDataList.at(index).first.toHtmlEscaped(), m_currentBarName.toHtmlEscaped(),
            QString::number(lineDataList.at(index).second));
    } else {
        // The sender is known only while the slot runs from a signal. Called directly on a traffic
        // page, it finds no series name, so no list is chosen and nothing is shown.
        const QString series = sender() ? sender()->objectName() : QString();
        const ChartList *list = nullptr;
        QString kind;
        if (series == QLatin1String("Line1")) {
            list = &lineDataList;
            kind = m_trafficKindNames.value(0);
        } else if (series == QLatin1String("Line2")) {
            list = &lineDataList2;
            kind = m_trafficKindNames.value(1);
        }
        if (!list || index < 0 || index >= list->size())
            return;
        text = m_hoverTemplate.arg(list->at(index).first.toHtmlEscaped(), kind.toHtmlEscaped(),
            QString::number(list->at(index).second));
    }
    showHoverLabel(text, QCursor::pos());
}

// Pulls the slice out while the pointer is on it and puts it back afterwards. The third value of
// the hover text stays empty because the slice's label already contains its share and count.
void BasicChart::slotPieSelected(QPieSlice *slice, bool state)
{
    if (!slice)
        return;
    slice->setExploded(state);
    slice->setExplodeDistanceFactor(0.1);
    if (state) {
        showHoverLabel(m_hoverTemplate.arg(m_lineEdit->text().toHtmlEscaped(), slice->label().toHtmlEscaped(),
                           QString()),
            QCursor::pos());
    } else if (m_hoverLabel && m_hoverLabel->isVisible()) {
        m_hoverLabel->hide();
    }
}

// Expects page coordinates and an existing label. The label goes to the right of the pointer while
// it fits, otherwise to the left: on a page 1000 pixels wide with a label of 200, a pointer at 789
// has it at 804, one at 790 has it at 575.
void BasicChart::moveHoverLabel(const QPoint &pagePoint)
{
    if (pagePoint.x() + m_hoverLabel->width() + 10 < width())
        m_hoverLabel->move(pagePoint.x() + 15, pagePoint.y() - 15);
    else
        m_hoverLabel->move(pagePoint.x() - m_hoverLabel->width() - 15, pagePoint.y() - 15);
}

void BasicChart::showHoverLabel(const QString &text, const QPoint &globalPoint)
{
    // Created on first use, so the other methods test the pointer before they touch the label.
    if (!m_hoverLabel) {
        m_hoverLabel = new QLabel(this);
        m_hoverLabel->setObjectName(QStringLiteral("LabelCallout"));
        m_hoverLabel->setMinimumSize(200, 70);
    }
    m_hoverLabel->setText(text);
    // Has to come before the move, which decides between left and right by the label's width.
    m_hoverLabel->adjustSize();
    moveHoverLabel(mapFromGlobal(globalPoint));
    m_hoverLabel->show();
    m_hoverLabel->raise();
}

void BasicChart::slotRecvMouseMove(QPoint globalPos)
{
    if (m_hoverLabel && m_hoverLabel->isVisible())
        moveHoverLabel(mapFromGlobal(globalPos));
}

// Switches the pie between the traffic kinds using the details already kept in m_snapDetails, so
// no request is made here. The list is cleared first: a kind without major types then gives an
// empty pie instead of the former kind's figures. Before loadChart has created the selector, only
// the list is updated.
void BasicChart::slot_switchPieChart(QAbstractButton *)
{
    clearPieChartData();
    const int kind = checkedTrafficKind();
    const QList<int> majors = majorTypesOf(kind);
    if (!majors.isEmpty())
        setSnapDetailPieList(m_snapDetails.value(kind), majors.first());
    if (m_comboBoxPie) {
        fillPieTypeCombo(majors);
        if (m_pieView && m_widgetPie->isVisible())
            replaceChart(m_pieView, createPieChart());
        applyChartViewSettings(true);
        applyChartPalette();
        updateChartDecorations();
    }
}

void BasicChart::slot_switchPieType(int index)
{
    // An index without an entry gives 0, which matches neither of the two temperature views, so
    // the pie is redrawn from the list it already has.
    const int data = m_comboBoxPie->itemData(index).toInt();
    if (m_serviceType == TemperatureStatisticsOfGroups) {
        // Only the pie changes its view: the bars and the line stay.
        if (data == 2)
            setReasonPieList(m_distributionByReason);
        else if (data == 1)
            setAbnormalPieList(m_distributionByNumber);
    } else if (isTrafficType(m_serviceType)) {
        const int kind = checkedTrafficKind();
        // If nothing was fetched for the checked kind, the pie list stays as it is.
        if (!m_snapDetails.isEmpty() && m_snapDetails.contains(kind))
            setSnapDetailPieList(m_snapDetails.value(kind), data);
    }
    reloadPieChart();
}
