// The page's form, its controls and the PDF export. The queries are in
// BasicChartQueries.cpp, the chart lists in BasicChartLists.cpp, the charts
// with their loading and pointer handling in BasicChartCharts.cpp.
#include "BasicChart.h"

#include "KPTClientAIManager.h"
#include "KPTClientStatisticsManager.h"
#include "KptClient.h"
#include "PlatformValueTexts.h"
#include "StatisticsClock.h"
#include "StyleType.h"
#include "WholeTextWidth.h"
#include "ZqCalendarWidget.h"
#include "ZqChartView.h"
#include "ZqLoaddingWidget.h"
#include "ZqTreeView.h"
#include "ZqStandardItemModel.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDebug>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QSaveFile>
#include <QSpacerItem>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Gives an empty string when the user cancels, which exportPdf takes as the sign to stop without
// an error message. exportPdf reaches it through m_pathChooser, so anything put there instead must
// keep to the same meaning.
QString defaultPathChooser(QWidget *parent, const QString &defaultName)
{
    return QFileDialog::getSaveFileName(parent, QStringLiteral("data statistics report"), defaultName,
        QStringLiteral("*.pdf"), nullptr, QFileDialog::DontUseNativeDialog);
}

// The attribute has the style paint the widget's background, so that a stylesheet rule for the
// object name can fill an otherwise plain QWidget.
QWidget *titleWidget(const QString &name, QWidget *parent)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(name);
    widget->setAttribute(Qt::WA_StyledBackground);
    return widget;
}

QLabel *dotLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setPixmap(QPixmap(QStringLiteral(":/images/default/charts/nav_dot.png")));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QPushButton *fixedButton(const QString &name, int width, int height, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFixedSize(width, height);
    return button;
}

QPushButton *unitButton(const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFixedHeight(30);
    button->setMinimumWidth(45);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

// Ascending by value with equal values in the reverse of their list order;
// descending is the exact reverse of that.
BasicChart::ChartList ordered(const BasicChart::ChartList &list, bool isAscending)
{
    // Reversing first is what settles ties, because the stable sort keeps equal values as it finds
    // them. For A 3, B 1, C 3 the reversed list is C, B, A; ascending gives B, C, A and descending
    // A, C, B, so in descending order equal bars stand as they did in the list.
    BasicChart::ChartList out(list.crbegin(), list.crend());
    std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.second < b.second; });
    if (!isAscending)
        std::reverse(out.begin(), out.end());
    return out;
}

} // namespace

// buildForm must come first, since initForm uses the widgets it creates. The type is just stored
// here: hiding the controls that do not suit it and choosing the starting time unit is left to
// setServiceType, which does both even when it is given the same type again.
BasicChart::BasicChart(QWidget *parent, int type)
    : BaseWidget(parent)
    , m_serviceType(type)
    , m_pathChooser(defaultPathChooser)
{
    buildForm();
    initForm();
}

// The tree passes to the combo box in slotOrgaInfoLoad through setView. Deleting it here after
// that would destroy it twice, and not deleting it before that would leak it.
BasicChart::~BasicChart()
{
    // Once the combo shows the tree it owns it.
    if (m_orgaTreeView && m_comboBox->view() != m_orgaTreeView)
        delete m_orgaTreeView;
}

// Builds the widgets and layouts without any data. The object names are part of the behaviour: the
// on_..._clicked slots are attached by name at the end, so renaming a button here without its slot
// leaves the button dead, though the code still compiles.
void BasicChart::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("BasicChart"));
    resize(1136, 648);
    setWindowTitle(QStringLiteral("Form"));

    auto *verticalLayout8 = new QVBoxLayout(this);
    verticalLayout8->setObjectName(QStringLiteral("verticalLayout_8"));
    verticalLayout8->setContentsMargins(0, 0, 0, 0);

    auto *widgetBar = titleWidget(QStringLiteral("widgetBar"), this);
    auto *verticalLayout7 = new QVBoxLayout(widgetBar);
    verticalLayout7->setObjectName(QStringLiteral("verticalLayout_7"));
    verticalLayout7->setSpacing(6);
    verticalLayout7->setContentsMargins(5, 5, 5, 5);

    m_widgetBarTitle = titleWidget(QStringLiteral("widgetBarTitle"), widgetBar);
    auto *horizontalLayout3 = new QHBoxLayout(m_widgetBarTitle);
    horizontalLayout3->setObjectName(QStringLiteral("horizontalLayout_3"));
    // A margin of -1 leaves the top margin to the style's default.
    horizontalLayout3->setContentsMargins(9, -1, 9, 1);
    // Tight: the longest titles with every control fit 1280 pixels.
    horizontalLayout3->setSpacing(4);
    horizontalLayout3->addWidget(dotLabel(QStringLiteral("label_7"), m_widgetBarTitle));
    m_labelBarChartTitle = new QLabel(m_widgetBarTitle);
    m_labelBarChartTitle->setObjectName(QStringLiteral("labelBarChartTitle"));
    m_labelBarChartTitle->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    horizontalLayout3->addWidget(m_labelBarChartTitle);
    horizontalLayout3->addItem(new QSpacerItem(20, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_comboBox = new QComboBox(m_widgetBarTitle);
    m_comboBox->setObjectName(QStringLiteral("comboBox"));
    m_comboBox->setMinimumSize(120, 30);
    m_comboBox->setFixedHeight(30);
    horizontalLayout3->addWidget(m_comboBox);
    m_comboBoxOrgType = new QComboBox(m_widgetBarTitle);
    m_comboBoxOrgType->setObjectName(QStringLiteral("comboBoxOrgType"));
    m_comboBoxOrgType->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_comboBoxOrgType->setFixedHeight(30);
    horizontalLayout3->addWidget(m_comboBoxOrgType);
    auto *horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    // The unit buttons are as wide as their words, at least 45 pixels.
    m_pushButtonMonth = unitButton(QStringLiteral("pushButtonMonth"), m_widgetBarTitle);
    m_pushButtonDay = unitButton(QStringLiteral("pushButtonDay"), m_widgetBarTitle);
    m_pushButtonHour = unitButton(QStringLiteral("pushButtonHour"), m_widgetBarTitle);
    horizontalLayout->addWidget(m_pushButtonMonth);
    horizontalLayout->addWidget(m_pushButtonDay);
    horizontalLayout->addWidget(m_pushButtonHour);
    horizontalLayout3->addLayout(horizontalLayout);
    m_lineEdit = new QLineEdit(m_widgetBarTitle);
    m_lineEdit->setObjectName(QStringLiteral("lineEdit"));
    m_lineEdit->setMinimumHeight(30);
    horizontalLayout3->addWidget(m_lineEdit);
    horizontalLayout3->addItem(new QSpacerItem(20, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_labelSort = new QLabel(m_widgetBarTitle);
    m_labelSort->setObjectName(QStringLiteral("label"));
    horizontalLayout3->addWidget(m_labelSort);
    auto *horizontalLayout2 = new QHBoxLayout;
    horizontalLayout2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout2->setSpacing(0);
    m_pushButtonAsc = fixedButton(QStringLiteral("pushButtonAsc"), 30, 30, m_widgetBarTitle);
    m_pushButtonAsc->setIconSize(QSize(16, 16));
    m_pushButtonDesc = fixedButton(QStringLiteral("pushButtonDesc"), 30, 30, m_widgetBarTitle);
    horizontalLayout2->addWidget(m_pushButtonAsc);
    horizontalLayout2->addWidget(m_pushButtonDesc);
    horizontalLayout3->addLayout(horizontalLayout2);
    horizontalLayout3->addItem(new QSpacerItem(20, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pushButtonExport = new QPushButton(m_widgetBarTitle);
    m_pushButtonExport->setObjectName(QStringLiteral("pushButtonExport"));
    m_pushButtonExport->setIcon(QIcon(QStringLiteral(":/images/default/ai/export_16.png")));
    horizontalLayout3->addWidget(m_pushButtonExport);
    // Title and chart share the panel's height 1 to 6, so of 700 pixels about 100 go to the title
    // unless a size hint asks for more. The line and ring panels below use the same ratio, and the
    // bar panel and the lower row split the page evenly.
    verticalLayout7->addWidget(m_widgetBarTitle, 1);

    m_widgetBarChart = new QWidget(widgetBar);
    m_widgetBarChart->setObjectName(QStringLiteral("widgetBarChart"));
    verticalLayout7->addWidget(m_widgetBarChart, 6);
    verticalLayout8->addWidget(widgetBar, 1);

    auto *horizontalLayout6 = new QHBoxLayout;
    horizontalLayout6->setObjectName(QStringLiteral("horizontalLayout_6"));
    horizontalLayout6->setSpacing(10);
    horizontalLayout6->setContentsMargins(0, 5, 0, 5);

    auto *widgetLine = titleWidget(QStringLiteral("widgetLine"), this);
    auto *verticalLayout3 = new QVBoxLayout(widgetLine);
    verticalLayout3->setObjectName(QStringLiteral("verticalLayout_3"));
    verticalLayout3->setContentsMargins(1, 0, 1, 5);
    auto *widgetLineTitle = titleWidget(QStringLiteral("widgetLineTitle"), widgetLine);
    auto *horizontalLayout4 = new QHBoxLayout(widgetLineTitle);
    horizontalLayout4->setObjectName(QStringLiteral("horizontalLayout_4"));
    horizontalLayout4->addWidget(dotLabel(QStringLiteral("label_5"), widgetLineTitle));
    m_labelLineChartTitle = new QLabel(widgetLineTitle);
    m_labelLineChartTitle->setObjectName(QStringLiteral("labelLineChartTitle"));
    horizontalLayout4->addWidget(m_labelLineChartTitle, 1);
    verticalLayout3->addWidget(widgetLineTitle, 1);
    m_widgetLineChart = new QWidget(widgetLine);
    m_widgetLineChart->setObjectName(QStringLiteral("widgetLineChart"));
    verticalLayout3->addWidget(m_widgetLineChart, 6);
    // The line and the ring share the row evenly: at 1280 x 720 a third of
    // it left the ring's legend no room for its texts.
    horizontalLayout6->addWidget(widgetLine, 1);

    m_widgetPie = titleWidget(QStringLiteral("widgetPie"), this);
    auto *verticalLayout6 = new QVBoxLayout(m_widgetPie);
    verticalLayout6->setObjectName(QStringLiteral("verticalLayout_6"));
    verticalLayout6->setContentsMargins(1, 0, 1, 5);
    auto *widgetPieTitle = titleWidget(QStringLiteral("widgetPieTitle"), m_widgetPie);
    auto *horizontalLayout8 = new QHBoxLayout(widgetPieTitle);
    horizontalLayout8->setObjectName(QStringLiteral("horizontalLayout_8"));
    horizontalLayout8->setContentsMargins(9, 0, 9, 0);
    horizontalLayout8->addWidget(dotLabel(QStringLiteral("label_6"), widgetPieTitle));
    m_labelPieChartTitle = new QLabel(widgetPieTitle);
    m_labelPieChartTitle->setObjectName(QStringLiteral("labelPieChartTitle"));
    // Beside the ring's kind and the car and pedestrian buttons a long
    // title takes two lines.
    m_labelPieChartTitle->setWordWrap(true);
    horizontalLayout8->addWidget(m_labelPieChartTitle, 1);
    auto *horizontalLayout10 = new QHBoxLayout;
    horizontalLayout10->setObjectName(QStringLiteral("horizontalLayout_10"));
    horizontalLayout10->setSpacing(0);
    m_carRadio = new QPushButton(widgetPieTitle);
    m_carRadio->setObjectName(QStringLiteral("carRadio"));
    m_personRadio = new QPushButton(widgetPieTitle);
    m_personRadio->setObjectName(QStringLiteral("personRadio"));
    horizontalLayout10->addWidget(m_carRadio);
    horizontalLayout10->addWidget(m_personRadio);
    horizontalLayout8->addLayout(horizontalLayout10);
    verticalLayout6->addWidget(widgetPieTitle, 1);
    m_widgetPieChart = new QWidget(m_widgetPie);
    m_widgetPieChart->setObjectName(QStringLiteral("widgetPieChart"));
    verticalLayout6->addWidget(m_widgetPieChart, 6);
    horizontalLayout6->addWidget(m_widgetPie, 1);
    verticalLayout8->addLayout(horizontalLayout6, 1);

    retranslateForm();
    // Has to stay last: it looks through the children that exist at this moment and joins signals
    // to slots by object name, so a button created later would get no connection.
    QMetaObject::connectSlotsByName(this);
}

// Holds the texts that are the same for every service type and are set both at construction and on
// a language change. The texts that initForm sets are repeated in initTranslation instead, so a
// control added there needs its text in both places.
void BasicChart::retranslateForm()
{
    m_pushButtonMonth->setText(QCoreApplication::translate("BasicChart", "Month"));
    m_pushButtonDay->setText(QCoreApplication::translate("BasicChart", "Day"));
    m_pushButtonHour->setText(QCoreApplication::translate("BasicChart", "Hour"));
    m_labelSort->setText(QCoreApplication::translate("BasicChart", "TK_sort"));
    m_pushButtonAsc->setToolTip(QCoreApplication::translate("BasicChart", "TK_AscMode"));
    m_pushButtonDesc->setToolTip(QCoreApplication::translate("BasicChart", "TK_DescMode"));
}

void BasicChart::initForm()
{
    m_lineEdit->setReadOnly(true);
    // The field is read-only, so a click in it is free to open the calendar; eventFilter catches
    // it.
    m_lineEdit->installEventFilter(this);
    QAction *calendarAction = m_lineEdit->addAction(
        QIcon(QStringLiteral(":/images/default/charts/calendar.svg")), QLineEdit::TrailingPosition);
    // The range reads to the hour at most ("yyyy-MM-dd HH").
    WholeTextWidth::keep(m_lineEdit, QStringLiteral("2088-08-28 08~2088-08-28 08"));
    m_calendar = new ZqCalendarWidget(this);
    m_calendar->setCalendarType(3);
    KptClient::getInstance()->getCurUserInfo(m_curUser);

    const QDateTime now = StatisticsClock::now();
    // Writes the first range while textChanged is still unconnected, so building the page starts
    // no search.
    slotDataTimeChanged(QDateTime(now.date(), QTime(0, 0)), now, m_queryType);

    // The second argument is the item's data, apart from its index, which initTranslation counts
    // on: the three texts are renewed there by index 0 to 2, so the order must match in both
    // places.
    m_comboBoxOrgType->addItem(tr("TK_LowSum"), 1);
    m_comboBoxOrgType->addItem(tr("TK_AllSum"), 2);
    m_comboBoxOrgType->addItem(tr("TK_OnlyCurrent"), 3);
    m_carRadio->setText(tr("TK_Car"));
    m_personRadio->setText(tr("TK_Pedestrian"));
    m_comboBoxOrgType->setCurrentIndex(1);
    m_comboBoxOrgType->setMinimumWidth(m_comboBoxOrgType->sizeHint().width());

    connect(calendarAction, &QAction::triggered, this, &BasicChart::showZqCalendarWidget);
    connect(m_calendar, &ZqCalendarWidget::signalDataTimeChanged, this, &BasicChart::slotCalendarChanged);
    connect(KptClient::getInstance(), &KptClient::signalOrgaInfoChanged, this, &BasicChart::slotOrgaInfoLoad);
    // From here on a change of the range text or of either combo's text runs slotSearch. Code that
    // fills these controls for its own purposes has to disconnect first, as slotOrgaInfoLoad does.
    connect(m_lineEdit, &QLineEdit::textChanged, this, &BasicChart::slotSearch);
    connect(m_comboBox, &QComboBox::currentTextChanged, this, &BasicChart::slotSearch);
    connect(m_comboBoxOrgType, &QComboBox::currentTextChanged, this, &BasicChart::slotSearch);
    m_trafficButtons = new QButtonGroup(this);
    m_trafficButtons->setExclusive(true);
    m_carRadio->setCheckable(true);
    m_personRadio->setCheckable(true);
    m_trafficButtons->addButton(m_carRadio);
    m_trafficButtons->addButton(m_personRadio);
    m_carRadio->setChecked(true);
    connect(m_trafficButtons, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
        &BasicChart::slot_switchPieChart);
    // Single shot, so each start leads to at most one slotTimerReq, and a start while it is
    // running begins the wait anew. hasPendingBarSelection reports whether that wait is still on.
    m_barSelectionTimer = new QTimer(this);
    m_barSelectionTimer->setSingleShot(true);
    connect(m_barSelectionTimer, &QTimer::timeout, this, &BasicChart::slotTimerReq);
    m_hoverTemplate = QStringLiteral(
        "<p>&nbsp; %1 <br/><br/>                        &nbsp;  <img "
        "src=\":/images/default/charts/nav_dot.png\" width=\"5\" height=\"5\"> %2 &nbsp; %3 </p>");
    m_trafficKindNames = QStringList { tr("TK_Car"), tr("TK_Pedestrian") };
    m_pushButtonExport->setText(tr("TK_Export"));
    setWidgetStyle(m_pushButtonExport, StyleType::ButtonDefault);
}

bool BasicChart::hasPendingBarSelection() const
{
    return m_barSelectionTimer->isActive();
}

void BasicChart::setBarSelectionDelayMs(int delayMs)
{
    m_barSelectionDelayMs = delayMs;
}

// Fits the controls to the type and then chooses the starting unit. The two temperature types have
// no hour button and begin with days, the others begin with hours. The unit handlers are called
// directly and write a new range into the field, which can start a search through textChanged.
void BasicChart::setServiceType(int type)
{
    if (type != m_serviceType) {
        m_serviceType = type;
        qDebug() << "setServiceType type:" << type;
    }
    if (m_serviceType == OnlineStatisticsOfOrgas || m_serviceType == OnlineStatisticsOfDevices)
        m_widgetPie->hide();
    if (m_serviceType == AlarmStatisticsOfDevices || m_serviceType == OnlineStatisticsOfDevices
        || m_serviceType == TemperatureStatisticsOfPersons || m_serviceType == TrafficsStatisticsOfDevices)
        m_comboBoxOrgType->hide();
    if (m_serviceType == TemperatureStatisticsOfGroups || m_serviceType == TemperatureStatisticsOfPersons) {
        m_pushButtonHour->hide();
        on_pushButtonDay_clicked();
    } else {
        on_pushButtonHour_clicked();
    }
    const bool isTraffic
        = m_serviceType == TrafficsStatisticsOfOrgas || m_serviceType == TrafficsStatisticsOfDevices;
    // Checked by type and not by panel: the car and pedestrian buttons sit in the ring's title
    // bar, which the alarm and temperature types show as well.
    m_carRadio->setVisible(isTraffic);
    m_personRadio->setVisible(isTraffic);
}

void BasicChart::setHighlight(QWidget *widget, bool isOn)
{
    if (!widget)
        return;
    // The stylesheet can select on this property, but Qt does not evaluate rules again when a
    // dynamic property changes. Unpolish and polish force that; without them the button would keep
    // its old look.
    widget->setProperty("highlight", isOn);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

void BasicChart::on_pushButtonHour_clicked()
{
    // Set before the range is written, because the text change runs slotSearch at once and that
    // search should already see the new unit. The day and month handlers keep the same order.
    m_queryType = Hour;
    m_calendar->setCalendarType(Hour);
    const QDateTime now = StatisticsClock::now();
    slotDataTimeChanged(QDateTime(now.date(), QTime(0, 0)), now, Hour);
    setHighlight(m_pushButtonHour, true);
    setHighlight(m_pushButtonDay, false);
    setHighlight(m_pushButtonMonth, false);
}

void BasicChart::on_pushButtonDay_clicked()
{
    m_queryType = Day;
    m_calendar->setCalendarType(Day);
    const QDateTime now = StatisticsClock::now();
    // Seven days back is exactly the limit slotDataTimeChanged allows, as it cuts ranges longer
    // than 7: on 15 May this gives 8 May to 15 May with no warning.
    slotDataTimeChanged(now.addDays(-7), now, Day);
    setHighlight(m_pushButtonHour, false);
    setHighlight(m_pushButtonDay, true);
    setHighlight(m_pushButtonMonth, false);
}

void BasicChart::on_pushButtonMonth_clicked()
{
    m_queryType = Month;
    m_calendar->setCalendarType(Month);
    const QDateTime now = StatisticsClock::now();
    slotDataTimeChanged(now.addMonths(-6), now, Month);
    setHighlight(m_pushButtonHour, false);
    setHighlight(m_pushButtonDay, false);
    setHighlight(m_pushButtonMonth, true);
}

// Cuts the range to what the unit allows and writes it to the field, whose text is the page's
// record of the range. The end is moved and the start kept. An end before the start gives a
// negative day count and passes the month and day checks as it is. A type other than the three
// gets the month format and no limit.
void BasicChart::slotDataTimeChanged(QDateTime start, QDateTime end, int type)
{
    QString format = QStringLiteral("yyyy-MM");
    if (type == Month) {
        // The limit is counted from the start date because half years differ in length: from 1
        // January of a common year it is 181 days, from 1 July 184.
        if (start.daysTo(end) > start.daysTo(start.addMonths(6))) {
            end = start.addMonths(6);
            setTips(tr("TK_TimeInterval(0-6 months)"), ZqMessageBoxFlowDownWidget::Warning);
        }
    } else if (type == Day) {
        format = QStringLiteral("yyyy-MM-dd");
        // daysTo counts calendar dates and ignores the time of day. From 1 May to 12 May is 11,
        // more than 7, so the end becomes 8 May.
        if (start.daysTo(end) > start.daysTo(start.addDays(7))) {
            end = start.addDays(7);
            setTips(tr("TK_TimeInterval(0-7 days)"), ZqMessageBoxFlowDownWidget::Warning);
        }
    } else if (type == Hour) {
        format = QStringLiteral("yyyy-MM-dd HH");
        const QDateTime endOfStartDay(start.date(), QTime(23, 59, 59));
        // Day numbers only, as the platform's own client has always compared.
        if (StatisticsClock::now().date().day() != end.date().day())
            end = endOfStartDay;
        // Reached with a difference when the end has today's day number and the start lies
        // earlier: on the 15th, a range from the 14th 09 to the 15th 10 is cut to end on the 14th
        // at 23, with a warning.
        if (start.daysTo(end) >= 1) {
            end = endOfStartDay;
            setTips(tr("TK_TimeInterval(1 day)"), ZqMessageBoxFlowDownWidget::Warning);
        }
    }
    // QLineEdit reports a change only when the text differs, so choosing the same range again
    // starts no search. Whatever is finer than the unit is dropped here: 10:45 is kept as 10 in an
    // hour range.
    m_lineEdit->setText(start.toString(format) + QLatin1Char('~') + end.toString(format));
}

void BasicChart::showZqCalendarWidget(bool)
{
    // Reads the range back from the field. The dates use hyphens, so the tilde splits the text
    // into exactly two parts.
    const QStringList parts = m_lineEdit->text().split(QLatin1Char('~'));
    QString startText;
    QString endText;
    if (parts.size() == 2) {
        startText = parts.at(0);
        endText = parts.at(1);
    } else {
        qDebug() << " timeStrs error";
    }
    // Completes the shortened text to a full date and time for the one format below: 2024-05 gets
    // the first of the month, 2024-05-03 gets midnight, and 2024-05-03 08 gets its minutes and
    // seconds. With an unreadable field the suffix stands alone, and the calendar receives invalid
    // dates.
    QString suffix = QStringLiteral("-01 00:00:00");
    if (m_queryType == Day)
        suffix = QStringLiteral(" 00:00:00");
    else if (m_queryType == Hour)
        suffix = QStringLiteral(":00:00");
    const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    // Under the field's right end: the field sits at the page's right.
    m_calendar->showCalendar(QDateTime::fromString(startText + suffix, format),
        QDateTime::fromString(endText + suffix, format), m_lineEdit, Qt::AlignRight);
}

void BasicChart::slotCalendarChanged(QDateTime start, QDateTime end)
{
    slotDataTimeChanged(start, end, m_queryType);
}

// The one way from the controls to new charts: the range field, both combo boxes and the page
// buttons end up here. It stops quietly while comboDataExists says no; otherwise getChartData
// fetches, and its result decides between a message and a redraw. The first three outcomes tell
// the user why there is nothing new and draw nothing here.
void BasicChart::slotSearch()
{
    qDebug() << "BasicChart::slotSearch ";
    qDebug() << "BasicChart::comboDataExists";
    if (!comboDataExists())
        return;
    switch (getChartData()) {
    case NoSelection:
        setTips(tr("TK_orgNotExist"), ZqMessageBoxFlowDownWidget::Warning);
        break;
    case FetchFailed:
        setTips(tr("TK_GetFailed") + KPTClientStatisticsManager::getInstance()->getLastErrorString(), ZqMessageBoxFlowDownWidget::Error);
        break;
    case NoRecords:
        setTips(tr("TK_NoRecords"), ZqMessageBoxFlowDownWidget::Success);
        break;
    case Filled:
        // Goes through the button handlers so that new data takes the order chosen last and the
        // highlighted button agrees with it.
        if (m_isDescending)
            on_pushButtonDesc_clicked();
        else
            on_pushButtonAsc_clicked();
        // Still needed after the sorting, because applyOrder draws only when the order changed and
        // the first bar was found in devDataList. Data that arrives already sorted would otherwise
        // not appear.
        loadChart();
        break;
    default:
        break;
    }
}

void BasicChart::slotNext()
{
    // Pages count from 1 to m_pageCount. The number is changed before the search, which then runs
    // for the new page; at either end the call does nothing, so no query is repeated.
    if (m_currentPage >= m_pageCount)
        return;
    ++m_currentPage;
    slotSearch();
}

void BasicChart::slotPrevious()
{
    if (m_currentPage <= 1)
        return;
    --m_currentPage;
    slotSearch();
}

void BasicChart::setPageInfo(int total, int current)
{
    // A negative value in either argument leaves both numbers as they were, so the pair stays
    // consistent.
    if (total >= 0 && current >= 0) {
        m_pageCount = total;
        m_currentPage = current;
    }
    qDebug() << "BasicChart::setPageInfo" << "total" << total << "curpage " << current;
}

// Gives the nodes for the selection tree: person groups for the temperature types, organisations
// for the others. For the latter it also renews m_orgas, so a call made just to translate the tree
// refreshes that list too. An unknown type yields an empty list.
QVector<Node> BasicChart::selectionNodes()
{
    QVector<Node> nodes;
    switch (m_serviceType) {
    case TemperatureStatisticsOfGroups:
    case TemperatureStatisticsOfPersons:
        nodes = KPTClientAIManager::getInstance()->getPersonGroupNodes();
        break;
    case AlarmStatisticsOfOrgas:
    case AlarmStatisticsOfDevices:
    case OnlineStatisticsOfOrgas:
    case OnlineStatisticsOfDevices:
    case TrafficsStatisticsOfOrgas:
    case TrafficsStatisticsOfDevices:
        m_orgas = KptClient::getInstance()->getOrgas();
        KptClient::getInstance()->appendOrgaNodes(nodes);
        break;
    default:
        qDebug() << "ServiceType is default";
        break;
    }
    return nodes;
}

bool BasicChart::slotOrgaInfoLoad()
{
    qDebug() << "BasicChart::slotOrgaInfoLoad";
    // A hidden page loads nothing when the organisations change; doAfterWidgetShow calls this
    // again. The result tells the callers whether there is a tree to search with.
    if (!isVisible())
        return false;
    // Clearing the combo and giving it another model both change its current text, and each change
    // would start a search on a half-built selection.
    disconnect(m_comboBox, &QComboBox::currentTextChanged, this, &BasicChart::slotSearch);
    m_comboBox->clear();
    if (!addTreeView()) {
        qDebug() << "BasicChart::slotOrgaInfoLoad  addTreeView fail";
        return false;
    }
    // The model goes in before the view, so that the combo and its popup work on the tree's own
    // model when the view is taken over.
    m_comboBox->setModel(m_orgaTreeView->model());
    m_comboBox->setView(m_orgaTreeView);
    m_comboBox->setEditable(false);
    m_comboBox->setMaxVisibleItems(25);
    m_orgaTreeView->expandFirstLevel();
    connect(m_comboBox, &QComboBox::currentTextChanged, this, &BasicChart::slotSearch);
    return true;
}

// Sorts both bar lists, each by its own values. When the order of barDataList changes, another bar
// may come first, and the details of that first bar are fetched and drawn anew. Comparing before
// assigning avoids a fetch when the list already stands in the wanted order.
void BasicChart::applyOrder(bool isAscending)
{
    if (!barDataList2.isEmpty()) {
        const ChartList sorted = ordered(barDataList2, isAscending);
        if (sorted != barDataList2)
            barDataList2 = sorted;
    }
    const ChartList sorted = ordered(barDataList, isAscending);
    if (sorted != barDataList) {
        barDataList = sorted;
        if (!barDataList.isEmpty()) {
            const QString first = barDataList.first().first;
            // The bars carry names, and devDataList leads from the name to the id the query needs.
            // With B 7 before A 3 after sorting, the id stored for B is used. The first entry with
            // that name wins; without a match nothing is fetched or drawn here.
            for (const auto &pair : qAsConst(devDataList)) {
                if (pair.first == first) {
                    getChartDataByBarId(pair.second);
                    loadChart();
                    break;
                }
            }
        }
    }
}

void BasicChart::on_pushButtonAsc_clicked()
{
    applyOrder(true);
    setHighlight(m_pushButtonAsc, true);
    setHighlight(m_pushButtonDesc, false);
    // Kept for slotSearch, which applies the same order to the next data.
    m_isDescending = false;
    qDebug() << "BasicChart::on_pushButtonAsc_clicked";
}

void BasicChart::on_pushButtonDesc_clicked()
{
    applyOrder(false);
    setHighlight(m_pushButtonAsc, false);
    setHighlight(m_pushButtonDesc, true);
    m_isDescending = true;
    qDebug() << "BasicChart::on_pushButtonDesc_clicked";
}

void BasicChart::on_pushButtonExport_clicked()
{
    // exportPdf returns false both for a cancelled dialog and for a failed write;
    // m_isExportCancelled, set anew on each call, tells them apart.
    if (exportPdf()) {
        ZqMessageBoxFlowDownWidget::showMessage(tr("TK_ExportSuccess"), this, ZqMessageBoxFlowDownWidget::Success);
    } else if (!m_isExportCancelled) {
        // A path was chosen but nothing could be written there.
        ZqMessageBoxFlowDownWidget::showMessage(tr("TK_ExportError"), this, ZqMessageBoxFlowDownWidget::Error);
    }
}

// The time is written with hyphens because Windows allows no colon in a file name: 08:07:09 on 3
// May 2024 gives "StatisticCharts_2024-05-03 08-07-09.pdf".
QString BasicChart::defaultExportName(const QDateTime &at)
{
    return QStringLiteral("StatisticCharts_%1").arg(at.toString(QStringLiteral("yyyy-MM-dd hh-mm-ss")))
        + QStringLiteral(".pdf");
}

// Adds the extension only where there is none: "report" becomes "report.pdf", while "report.txt"
// stays as chosen.
QString BasicChart::exportPathFor(const QString &chosen)
{
    return QFileInfo(chosen).suffix().isEmpty() ? chosen + QStringLiteral(".pdf") : chosen;
}

BasicChart::PdfPlacement BasicChart::pdfPlacement(const QSize &picture, const QSize &printable)
{
    // In picture units, not page units: the painter is scaled before it draws, so the offset grows
    // with the picture. That is why the fit is tested on offset plus size, multiplied by the
    // factor.
    const QPointF offset(10, 1000);
    PdfPlacement placement;
    placement.offset = offset;
    // An empty picture would mean dividing by zero below, so it keeps the scale PdfPlacement
    // starts with.
    if (picture.width() <= 0 || picture.height() <= 0)
        return placement;
    // Integer division, so a picture wider than the page gives 0 and falls through to the
    // fractional factor. For 1136 x 648 on 9500 x 13500 it gives 8, and (10 + 1136) * 8 = 9168 and
    // (1000 + 648) * 8 = 13184 both fit. At a height of 900 the second becomes 15200, too much,
    // and the factor drops to 13500 / 1900, about 7.1.
    const int whole = printable.width() / picture.width();
    const auto fits = [&](qreal k) {
        return (offset.x() + picture.width()) * k <= printable.width()
            && (offset.y() + picture.height()) * k <= printable.height();
    };
    if (whole >= 1 && fits(whole)) {
        placement.scale = whole;
        return placement;
    }
    // Too wide for a whole factor, or running off the bottom: the largest
    // factor that keeps picture and offset on the page.
    placement.scale = std::min(qreal(printable.width()) / (offset.x() + picture.width()),
        qreal(printable.height()) / (offset.y() + picture.height()));
    return placement;
}

// Asks for a path, paints a picture of the whole page onto one A4 sheet and puts the file in place
// as the last step. A false result with m_isExportCancelled unset means that opening, painting or
// committing failed; the reason is in the log.
bool BasicChart::exportPdf()
{
    const QString chosen = m_pathChooser(this, defaultExportName(StatisticsClock::now()));
    m_isExportCancelled = chosen.isEmpty();
    if (m_isExportCancelled)
        return false;
    const QString path = exportPathFor(chosen);
    // The old file stays until the new one is complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning() << "BasicChart::exportPdf cannot write" << path << file.errorString();
        return false;
    }
    {
        // The inner block ends the life of painter and writer before commit. The painter is
        // declared after the writer it paints on, so it is also destroyed before it, including on
        // the early return.
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter;
        if (!painter.begin(&writer)) {
            qWarning() << "BasicChart::exportPdf cannot paint" << path;
            // Discards what was written so far, so that a file already at that path is left alone.
            file.cancelWriting();
            return false;
        }
        const QPixmap picture = grab(rect());
        // The viewport is the area inside the margins in the writer's own pixels, the unit
        // pdfPlacement expects for its second size.
        const PdfPlacement placement = pdfPlacement(picture.size(), painter.viewport().size());
        painter.scale(placement.scale, placement.scale);
        painter.drawPixmap(placement.offset, picture);
        painter.end();
    }
    // Moves the finished temporary file to the chosen path. Write errors from the painting also
    // come out here, so success can be reported only after this call.
    if (!file.commit()) {
        qWarning() << "BasicChart::exportPdf cannot finish" << path << file.errorString();
        return false;
    }
    return true;
}

bool BasicChart::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_lineEdit && event->type() == QEvent::MouseButtonPress) {
        showZqCalendarWidget(true);
        // Consumes the press, so the line edit does not also place its cursor or begin a selection
        // under the opening calendar.
        return true;
    }
    return BaseWidget::eventFilter(watched, event);
}

void BasicChart::resizeEvent(QResizeEvent *event)
{
    BaseWidget::resizeEvent(event);
    // The online types have no ring. Without this return the show() below would bring back the
    // panel that setServiceType hid.
    if (m_serviceType == OnlineStatisticsOfOrgas || m_serviceType == OnlineStatisticsOfDevices)
        return;
    // At 1280 x 720, the smallest screen operators use, the page is about
    // 580 px high: the ring with its legend fits beside the hour chart.
    if (height() < 480 || width() < 1000) {
        m_widgetPie->hide();
    } else {
        m_widgetPie->show();
        updateChartDecorations();
    }
}

// Fills the page when it is shown: first the tree, because the search needs a selection, then the
// data, then the decorations. The loading widget is a local object and lasts until the whole chain
// has returned.
void BasicChart::doAfterWidgetShow()
{
    ZqLoaddingWidget loading(this);
    loading.startLoadding(0);
    qDebug() << "BasicChart::doAfterWidgetShow serviceType" << m_serviceType;
    if (slotOrgaInfoLoad()) {
        slotSearch();
        updateChartDecorations();
        // Each showing begins in descending order, whatever was chosen before. It comes after the
        // search so that there are bars to sort; with empty lists it just sets the highlight and
        // the flag.
        on_pushButtonDesc_clicked();
    }
}

void BasicChart::doAfterWidgetHide()
{
    qDebug() << "BasicChart::doAfterWidgetHide serviceType" << m_serviceType;
    setFirstShowFlag(true);
}

void BasicChart::initTranslation()
{
    retranslateForm();
    if (m_orgaTreeView) {
        // New node texts can change the combo's current text, and a mere change of language should
        // not start a search from here; the reload at the end does that once.
        disconnect(m_comboBox, &QComboBox::currentTextChanged, this, &BasicChart::slotSearch);
        m_orgaTreeView->updateItemData(selectionNodes());
        connect(m_comboBox, &QComboBox::currentTextChanged, this, &BasicChart::slotSearch);
    }
    setChartTitles();
    m_comboBoxOrgType->setItemText(0, tr("TK_LowSum"));
    m_comboBoxOrgType->setItemText(1, tr("TK_AllSum"));
    m_comboBoxOrgType->setItemText(2, tr("TK_OnlyCurrent"));
    // A text changed in place renews the combo's size hint, not its minimum.
    m_comboBoxOrgType->setMinimumWidth(m_comboBoxOrgType->sizeHint().width());
    m_carRadio->setText(tr("TK_Car"));
    m_personRadio->setText(tr("TK_Pedestrian"));
    m_pushButtonExport->setText(tr("TK_Export"));
    // The page buttons and the ring's combo box are not made by buildForm, so they may not exist
    // yet when the language changes.
    if (m_pushButtonPrevious)
        m_pushButtonPrevious->setToolTip(tr("Previous"));
    if (m_pushButtonNext)
        m_pushButtonNext->setToolTip(tr("Next"));
    if (m_comboBoxPie) {
        for (int i = 0; i < m_comboBoxPie->count(); ++i) {
            // The text follows the item's stored data and not its position, so the items can be
            // renamed in place and the selection stays.
            const int data = m_comboBoxPie->itemData(i).toInt();
            if (m_serviceType == TrafficsStatisticsOfOrgas || m_serviceType == TrafficsStatisticsOfDevices)
                m_comboBoxPie->setItemText(i, PlatformValueTexts::getSnapMajorTypeText(data));
            else if (m_serviceType == TemperatureStatisticsOfGroups)
                m_comboBoxPie->setItemText(i, data == 2 ? tr("TK_ByEtiology") : tr("TK_ByNumber"));
        }
    }
    // Loads the tree and the data again so that the charts are drawn with the new texts. On a
    // hidden page slotOrgaInfoLoad returns false and nothing is fetched. Unlike on showing, the
    // order is not reset: slotSearch applies the one chosen last.
    if (slotOrgaInfoLoad()) {
        slotSearch();
        updateChartDecorations();
    }
}
