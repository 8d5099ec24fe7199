/*
 * Builds the attendance query page and runs its searches and exports. A search click or a page
 * change goes through slotGoToPage: getSearchParm reads the widgets into a parameter set and keeps
 * it in lastParm, fetchRecords asks the client manager synchronously, and the rows land in the
 * summary or the detail table. fetchRecords hands back a function instead of finished rows, so
 * initTranslation can rebuild the shown page in another language without a new request. The export
 * reads pages through static functions, because the page may be destroyed while a request runs.
 * Titles and export headers follow lastParm, not the current combo box choice.
 */
#include "AttendanceSearch.h"

#include "AttendanceLibrary.h"

#include <AppTranslationHelper.h>
#include <ExcelHelper.h>
#include <KPTClientAttendanceManager.h>
#include <PlatformValueTexts.h>
#include <StyleType.h>
#include <ZqLoaddingWidget.h>
#include <ZqPageToolView.h>
#include <ZqTableView.h>
#include <WorkbookTarget.h>
#include <ZqMessageBoxFlowDownWidget.h>

#include <OstrelMessages.h>

#include <QCalendarWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTextCharFormat>
#include <QTime>
#include <QVBoxLayout>

#include <iterator>

namespace {

// The same value goes into the operatorType of the cells and into initHeaders for both tables, so
// it is kept in one place.
constexpr int kNoRowButtons = 2049;

// Ordered by the platform's status code, which starts at 1: status 3 reads index 2, TK_Late. The
// macro only marks the strings for the translation tools; the lookup happens at use, so a language
// change takes effect.
const char *const kStatusKeys[] = { QT_TRANSLATE_NOOP("AttendanceSearch", "TK_Normal"),
    QT_TRANSLATE_NOOP("AttendanceSearch", "TK_Absenteeism"), QT_TRANSLATE_NOOP("AttendanceSearch", "TK_Late"),
    QT_TRANSLATE_NOOP("AttendanceSearch", "TK_LeaveEarly"),
    QT_TRANSLATE_NOOP("AttendanceSearch", "TK_LateAndLeaveEarly") };

// A column's heading as an untranslated key, with the way the column sorts. Keeping the key lets
// the headings be made again after a language change.
struct ColumnKey {
    const char *key;
    int sortType;
};
// The order must match the nine cells that the statistic branch of fetchRecords puts into a row.
// The table headers and the export header both come from this list, so a column added here needs a
// cell there.
const ColumnKey kSummaryColumns[] = { { QT_TRANSLATE_NOOP("AttendanceSearch", "TK_Number"), SortText },
    { QT_TRANSLATE_NOOP("AttendanceSearch", "TK_Name"), SortText },
    { QT_TRANSLATE_NOOP("AttendanceSearch", "TK_Department"), SortText },
    { QT_TRANSLATE_NOOP("AttendanceSearch", "TK_Should"), SortText },
    { QT_TRANSLATE_NOOP("AttendanceSearch", "TK_Real"), SortText },
    { QT_TRANSLATE_NOOP("AttendanceSearch", "TK_Absenteeism"), SortText },
    { QT_TRANSLATE_NOOP("AttendanceSearch", "TK_Late"), SortText },
    { QT_TRANSLATE_NOOP("AttendanceSearch", "TK_LeaveEarly"), SortText },
    { QT_TRANSLATE_NOOP("AttendanceSearch", "TK_LateAndLeaveEarly"), SortText } };
// The same contract for details: seven columns for the seven cells of the detail branch in
// fetchRecords. The two clock columns sort as times, the rest as text.
const ColumnKey kDetailColumns[] = { { QT_TRANSLATE_NOOP("AttendanceSearch", "TK_Number"), SortText },
    { QT_TRANSLATE_NOOP("AttendanceSearch", "TK_Name"), SortText },
    { QT_TRANSLATE_NOOP("AttendanceSearch", "TK_Department"), SortText },
    { QT_TRANSLATE_NOOP("AttendanceSearch", "TK_Date"), SortText },
    { QT_TRANSLATE_NOOP("AttendanceSearch", "TK_FristTime"), SortDateTime },
    { QT_TRANSLATE_NOOP("AttendanceSearch", "TK_LastTime"), SortDateTime },
    { QT_TRANSLATE_NOOP("AttendanceSearch", "TK_AttendanceStatus"), SortText } };

// The position is the meaning: getSelectDate takes index 0 as the week, 1 as the month and
// anything else as the custom range, and the date fields open for the last item. A new period
// needs changes in both places.
const char *const kTimeItems[] = { QT_TRANSLATE_NOOP("AttendanceSearch", "TK_Week"),
    QT_TRANSLATE_NOOP("AttendanceSearch", "TK_Month"), QT_TRANSLATE_NOOP("AttendanceSearch", "TK_Custom") };
// Index 0 asks for statistics, an index above 0 for details; getSearchParm turns it into bDetail.
const char *const kQueryItems[] = { QT_TRANSLATE_NOOP("AttendanceSearch", "TK_AttendanceStatistics"),
    QT_TRANSLATE_NOOP("AttendanceSearch", "TK_AttendanceDetails") };

// One chooser for the whole process, created at first use. An empty std::function tests as false,
// which sends the export to the real file dialog.
AttendanceSearch::SaveChooser &saveChooser()
{
    static AttendanceSearch::SaveChooser chooser;
    return chooser;
}

// For the free functions here. Inside the class the name tr finds the one Q_OBJECT declares, which
// uses the same context because the class has that name.
QString tr(const char *key)
{
    return QCoreApplication::translate("AttendanceSearch", key);
}

ZqTableData cell(const QString &text)
{
    ZqTableData data;
    data.text = text;
    data.operatorType = kNoRowButtons;
    return data;
}

// The length is passed along, so a zero byte inside the text does not cut it short.
QString utf8(const std::string &text)
{
    return QString::fromUtf8(text.c_str(), int(text.size()));
}

// Called while rows are being made, not when the answer arrives, so the department follows the
// language in use at that moment.
QString department(const std::string &text)
{
    return PlatformValueTexts::translate(utf8(text));
}

// Reads the present format of the day and changes its text colour alone, which keeps its other
// attributes.
void markWeekend(QCalendarWidget *calendar)
{
    QTextCharFormat format = calendar->weekdayTextFormat(Qt::Saturday);
    format.setForeground(QColor(QStringLiteral("#CCCCCC")));
    calendar->setWeekdayTextFormat(Qt::Saturday, format);
    format = calendar->weekdayTextFormat(Qt::Sunday);
    format.setForeground(QColor(QStringLiteral("#CCCCCC")));
    calendar->setWeekdayTextFormat(Qt::Sunday, format);
}

QLabel *label(QWidget *parent, const char *name, int minimumHeight)
{
    auto *l = new QLabel(parent);
    // Style sheet selectors by id and findChild go by the object name, so renaming one can drop
    // its styling without an error.
    l->setObjectName(QLatin1String(name));
    l->setMinimumHeight(minimumHeight);
    return l;
}

} // namespace

QString attendanceStatusText(int status)
{
    // The range check comes before the indexing and keeps an unknown status from reading outside
    // the table. The 5 is the length of kStatusKeys and has to grow with it.
    return status >= 1 && status <= 5 ? tr(kStatusKeys[status - 1]) : QString();
}

QString minutesToTimeText(int minutes)
{
    // 0 gives no text, so midnight does not show as 00:00.
    if (minutes == 0)
        return {};
    // 545 minutes make hour 9 and minute 5, shown as "09:05". 1440 would be hour 24, which QTime
    // rejects, so the result is empty; a negative number ends the same way.
    const QTime time(minutes / 60, minutes % 60);
    return time.isValid() && minutes > 0 ? time.toString(QStringLiteral("hh:mm")) : QString();
}

AttendanceSearch::AttendanceSearch(QWidget *parent)
    : BaseWidget(parent)
{
    // Makes the type known to Qt's meta-object system at run time, as queued connections need.
    qRegisterMetaType<AttendanceSearchParm>();
    // buildForm has to come first: initForm walks the tables and date fields it creates. Called
    // from a constructor, initForm resolves to this class's version even when a subclass overrides
    // it.
    buildForm();
    initForm();
    setWidgetStyle(m_searchButton, ButtonDefault);
    setWidgetStyle(m_resetButton, ButtonDefault);
}

AttendanceSearch::~AttendanceSearch() = default;

void AttendanceSearch::buildForm()
{
    setObjectName(QStringLiteral("AttendanceSearch"));
    setWindowTitle(QStringLiteral("Form"));
    resize(759, 680);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_4"));
    outer->setContentsMargins(1, 3, 1, 1);
    auto *columns = new QHBoxLayout;
    columns->setObjectName(QStringLiteral("horizontalLayout_2"));
    columns->setSpacing(15);
    outer->addLayout(columns);

    auto *left = new QWidget(this);
    left->setObjectName(QStringLiteral("widget"));
    left->setFixedWidth(265);
    auto *leftOuter = new QVBoxLayout(left);
    leftOuter->setObjectName(QStringLiteral("verticalLayout_2"));
    leftOuter->setContentsMargins(1, 1, 1, 6);
    auto *leftLayout = new QVBoxLayout;
    leftLayout->setObjectName(QStringLiteral("verticalLayout"));
    leftLayout->setSpacing(6);
    leftLayout->setContentsMargins(10, -1, 10, 10);
    leftOuter->addLayout(leftLayout);
    m_sampleLabel = label(left, "samplePictureLabel", 35);
    m_library = new AttendanceLibrary(left);
    m_library->setObjectName(QStringLiteral("sampleWidget"));
    m_library->setMinimumSize(0, 0);
    m_library->setMaximumSize(6000, 5000);
    m_library->setStyleSheet(QStringLiteral("border:1px solid #2d3033;"));
    m_timeLabel = label(left, "timeLabel", 30);
    m_timeCombo = new QComboBox(left);
    m_timeCombo->setObjectName(QStringLiteral("timeComboBox"));
    m_timeCombo->setMinimumHeight(35);
    m_customTimeLabel = label(left, "customTimeLabel", 35);
    m_dateStart = new QDateEdit(left);
    m_dateStart->setObjectName(QStringLiteral("dateEditStart"));
    m_dateStart->setMinimumHeight(35);
    m_dateEnd = new QDateEdit(left);
    m_dateEnd->setObjectName(QStringLiteral("dateEditEnd"));
    m_dateEnd->setMinimumHeight(35);
    m_queryTypeLabel = label(left, "queryTypeLabel", 35);
    m_queryTypeCombo = new QComboBox(left);
    m_queryTypeCombo->setObjectName(QStringLiteral("queryTypeComboBox"));
    m_queryTypeCombo->setMinimumSize(180, 35);
    leftLayout->addWidget(m_sampleLabel);
    // The tree is the one item in this column with a stretch factor, so it takes the extra height
    // while the fields below keep theirs.
    leftLayout->addWidget(m_library, 1);
    leftLayout->addStretch();
    for (QWidget *w : std::initializer_list<QWidget *> { m_timeLabel, m_timeCombo, m_customTimeLabel, m_dateStart,
             m_dateEnd, m_queryTypeLabel, m_queryTypeCombo })
        leftLayout->addWidget(w);
    leftLayout->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->setContentsMargins(0, 20, 0, 0);
    m_resetButton = new QPushButton(left);
    m_resetButton->setObjectName(QStringLiteral("resetPushButton"));
    m_searchButton = new QPushButton(left);
    m_searchButton->setObjectName(QStringLiteral("searchPushButton"));
    for (QPushButton *b : { m_resetButton, m_searchButton }) {
        b->setMinimumSize(80, 35);
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
    }
    leftLayout->addLayout(buttons);
    columns->addWidget(left);

    auto *right = new QVBoxLayout;
    right->setObjectName(QStringLiteral("verticalLayout_3"));
    auto *head = new QHBoxLayout;
    head->setObjectName(QStringLiteral("horizontalLayout_3"));
    head->setSpacing(10);
    head->setContentsMargins(10, 10, 20, 0);
    m_resultTitle = new QLabel(this);
    m_resultTitle->setObjectName(QStringLiteral("label"));
    m_resultTitle->setStyleSheet(QStringLiteral("font-size: 16px;"));
    m_exportButton = new QPushButton(this);
    m_exportButton->setObjectName(QStringLiteral("exportPushButton"));
    m_exportButton->setMinimumSize(90, 30);
    m_exportButton->setFocusPolicy(Qt::NoFocus);
    m_exportButton->setIcon(QIcon(QStringLiteral(":/images/default/ai/export_16.png")));
    head->addWidget(m_resultTitle);
    head->addStretch();
    head->addWidget(m_exportButton);
    right->addLayout(head);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidgetTable"));
    m_summary = new ZqTableView(m_stack);
    m_summary->setObjectName(QStringLiteral("SummaryWidget"));
    m_detail = new ZqTableView(m_stack);
    m_detail->setObjectName(QStringLiteral("DetailWidget"));
    // The order fixes the indexes slotGoToPage uses: 0 for statistics, 1 for details.
    m_stack->addWidget(m_summary);
    m_stack->addWidget(m_detail);
    m_stack->setCurrentIndex(0);
    right->addWidget(m_stack);
    m_pageTool = new ZqPageToolView(this);
    m_pageTool->setObjectName(QStringLiteral("widgetPageTool"));
    right->addWidget(m_pageTool);
    // The left column has a fixed width, so the results take the width gained when the window
    // grows.
    columns->addLayout(right, 1);

    // Filled before the signals are connected, so adding the first items runs no slot; fillCombos
    // calls the time slot itself. The paging bar is not connected here: that waits for
    // updatePageTool or a reset.
    fillCombos();
    connect(m_searchButton, &QPushButton::clicked, this, &AttendanceSearch::on_searchPushButton_clicked);
    connect(m_resetButton, &QPushButton::clicked, this, &AttendanceSearch::on_resetPushButton_clicked);
    connect(m_exportButton, &QPushButton::clicked, this, &AttendanceSearch::on_exportPushButton_clicked);
    connect(m_timeCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &AttendanceSearch::on_timeComboBox_currentIndexChanged);
}

// Serves both the first fill and a language change. The number of items in the time box tells them
// apart: none on the first call, the full list later.
void AttendanceSearch::fillCombos()
{
    m_sampleLabel->setText(tr("TK_Samplepicture"));
    m_timeLabel->setText(tr("TK_Time"));
    m_customTimeLabel->setText(tr("TK_CustomTime"));
    m_queryTypeLabel->setText(tr("TK_QueryType"));
    m_resetButton->setText(tr("TK_Reset"));
    m_searchButton->setText(tr("TK_search"));
    m_exportButton->setText(tr("TK_Export"));
    // Filled once; a language change renames the items and keeps the choice.
    if (m_timeCombo->count() == int(std::size(kTimeItems))) {
        for (int i = 0; i < m_timeCombo->count(); ++i)
            m_timeCombo->setItemText(i, tr(kTimeItems[i]));
        for (int i = 0; i < m_queryTypeCombo->count(); ++i)
            m_queryTypeCombo->setItemText(i, tr(kQueryItems[i]));
        return;
    }
    m_timeCombo->clear();
    for (const char *key : kTimeItems)
        m_timeCombo->addItem(tr(key));
    m_queryTypeCombo->clear();
    for (const char *key : kQueryItems)
        m_queryTypeCombo->addItem(tr(key));
    m_timeCombo->setCurrentIndex(0);
    m_queryTypeCombo->setCurrentIndex(0);
    // Called directly because the signal is not connected yet during the first fill. Index 0 is
    // not the last of the three items, so the date fields end up disabled.
    on_timeComboBox_currentIndexChanged(0);
}

void AttendanceSearch::initForm()
{
    setTitle(tr("TK_AttendanceSearch"));
    for (ZqTableView *table : { m_summary, m_detail }) {
        QList<ZqTableColumn> columns;
        // The list is made anew for each table, since organizeHeaders appends and the two tables
        // have different columns.
        organizeHeaders(columns, table);
        table->initHeaders(columns, false, kNoRowButtons, true);
    }
    for (QDateEdit *edit : { m_dateStart, m_dateEnd }) {
        // Fits the period chosen at the start, the week; on_timeComboBox_currentIndexChanged
        // enables the fields for the custom range.
        edit->setEnabled(false);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        // Has to come before calendarWidget(), which returns null as long as the popup is off;
        // markWeekend uses the pointer unchecked.
        edit->setCalendarPopup(true);
        markWeekend(edit->calendarWidget());
    }
    // Yesterday and today are just what the fields show at first. A week or month search
    // overwrites them in getSelectDate.
    m_dateStart->setDate(today().addDays(-1));
    m_dateEnd->setDate(today());
    updateDateLocale();
    m_resultTitle->setText(tr("TK_AttendanceStatistics"));
}

void AttendanceSearch::initTranslation()
{
    fillCombos();
    for (ZqTableView *table : { m_summary, m_detail }) {
        QList<ZqTableColumn> columns;
        organizeHeaders(columns, table);
        table->updateHeaders(columns);
    }
    m_pageTool->initTranslation();
    updateDateLocale();
    setTitle(tr("TK_AttendanceSearch"));
    // Names the type of the last query read, so switching the query type without searching does
    // not change the title.
    m_resultTitle->setText(lastParm.bDetail ? tr("TK_AttendanceDetails") : tr("TK_AttendanceStatistics"));
    // The page shown stays, its words in the new language.
    auto *shown = qobject_cast<ZqTableView *>(m_stack->currentWidget());
    // m_shownRows is empty before the first successful search and after a reset, and calling an
    // empty std::function throws. The table in front alone is rebuilt; the other one gets new
    // headers.
    if (m_shownRows && shown && shown->rowCount() > 0)
        shown->retranslateRows(m_shownRows());
}

void AttendanceSearch::updateDateLocale()
{
    // The application's language id is cast straight to Qt's enum, so its values have to be those
    // of QLocale::Language.
    const QLocale locale(QLocale::Language(AppTranslationHelper::getInstance()->getLanguageId()), QLocale::AnyCountry);
    for (QDateEdit *edit : { m_dateStart, m_dateEnd }) {
        edit->setLocale(locale);
        // The popup calendar gets the locale itself as well, so its month and day names change
        // along with the field.
        edit->calendarWidget()->setLocale(locale);
    }
}

// Appends to the list, so callers pass an empty one. The choice goes by pointer: a table other
// than m_summary gets the detail columns, and null leaves the list as it was.
void AttendanceSearch::organizeHeaders(QList<ZqTableColumn> &columns, ZqTableView *table) const
{
    if (!table) {
        qDebug() << "AttendanceSearch::organizeHeaders  fail  tabView is nullptr ";
        return;
    }
    const auto add = [&columns](const ColumnKey &c) { columns.append({ tr(c.key), 0.1, c.sortType }); };
    if (table == m_summary) {
        for (const ColumnKey &c : kSummaryColumns)
            add(c);
    } else {
        for (const ColumnKey &c : kDetailColumns)
            add(c);
    }
}

QDate AttendanceSearch::today() const
{
    // Asked again at each call, so a page left open past midnight moves on to the new day unless
    // setToday has fixed one.
    return m_today.isValid() ? m_today : QDate::currentDate();
}

// Turns the chosen period into two day texts and writes it back into the date fields. The texts
// are already filled when a reversed range is refused, so a caller has to go by the return value.
bool AttendanceSearch::getSelectDate(QString &beginTime, QString &endTime)
{
    const QDate now = today();
    QDate begin = now;
    QDate end = now;
    switch (m_timeCombo->currentIndex()) {
    case 0:
        // dayOfWeek counts Monday as 1. On a Wednesday (3) this goes back 2 days, on a Sunday (7)
        // 6 days, and on a Monday it stays.
        begin = now.addDays(1 - now.dayOfWeek());
        break;
    case 1:
        begin = QDate(now.year(), now.month(), 1);
        break;
    default:
        begin = m_dateStart->date();
        end = m_dateEnd->date();
        break;
    }
    beginTime = begin.toString(QStringLiteral("yyyy-MM-dd"));
    endTime = end.toString(QStringLiteral("yyyy-MM-dd"));
    // Only the custom range can fail here, as week and month begin on or before today. The same
    // day twice gives 0 and passes as a range of one day.
    if (begin.daysTo(end) < 0) {
        setTips(tr("TK_TimeInvalid"), ZqMessageBoxFlowDownWidget::Warning);
        return false;
    }
    // Shows the period really used; switching to the custom range afterwards starts from these
    // days.
    m_dateStart->setDate(begin);
    m_dateEnd->setDate(end);
    return true;
}

// Reads the page's widgets into one query. On a refused period parm and lastParm keep their
// values, so titles and headers still fit the previous query.
bool AttendanceSearch::getSearchParm(int pageNum, int pageSize, AttendanceSearchParm &parm)
{
    QString begin;
    QString end;
    if (!getSelectDate(begin, end)) {
        qDebug() << "AttendanceSearch::getSearchParm  getSelectDate fail ";
        return false;
    }
    std::vector<int> personIds;
    std::vector<int> groupIds;
    m_library->getSelectedIds(personIds, groupIds);
    const bool isDetail = m_queryTypeCombo->currentIndex() > 0;
    qDebug() << "AttendanceSearch::slotGoToPage  bDetail  personIdList  groupIdList" << isDetail
             << QVector<int>(personIds.begin(), personIds.end()) << QVector<int>(groupIds.begin(), groupIds.end());
    parm.personIdList = personIds;
    parm.groupIdList = groupIds;
    parm.beginTime = begin;
    parm.endTime = end;
    // A page below 1 becomes 1 and a size below 10 becomes 20: a request for page 0 with size 5
    // asks for page 1 with 20 rows, while size 10 is kept.
    parm.pageNum = pageNum < 1 ? 1 : pageNum;
    parm.pageSize = pageSize < 10 ? 20 : pageSize;
    parm.bDetail = isDetail;
    // exportHeaderRow and initTranslation read the query type from here. An export passes through
    // as well, so it replaces the last query without showing a new page.
    lastParm = parm;
    return true;
}

bool AttendanceSearch::getAttendanceRecords(AttendanceSearchParm parm, QList<ZqTableDataList> &datas)
{
    return readRecords(parm, datas, nullptr);
}

// Fetches a page and makes its rows at once, in the present language. A success replaces the
// content of datas; a failure leaves it untouched.
bool AttendanceSearch::readRecords(const AttendanceSearchParm &parm, QList<ZqTableDataList> &datas, OstrelPaging *paging)
{
    RowsMaker rows;
    if (!fetchRecords(parm, rows, paging))
        return false;
    datas = rows();
    return true;
}

// Asks the platform for one page, with a different message pair for details and statistics. Static
// and without access to a page object, so it can go on when the page is gone. Both rows and paging
// are set on success alone; after a failure callers take the reason from the manager's last error.
bool AttendanceSearch::fetchRecords(const AttendanceSearchParm &parm, RowsMaker &rows, OstrelPaging *paging)
{
    KPTClientAttendanceManager *manager = KPTClientAttendanceManager::getInstance();
    if (parm.bDetail) {
        OstrelGetAttendanceDetailRequestMessage request;
        request.setDetailGroupIDList(parm.groupIdList);
        request.setDetailPersonIDList(parm.personIdList);
        request.setBeginTime(parm.beginTime.toStdString());
        request.setEndTime(parm.endTime.toStdString());
        request.page_num = parm.pageNum;
        request.page_size = parm.pageSize;
        OstrelGetAttendanceDetailResponseMessage response;
        if (!manager->getAttendanceDetail(request, response))
            return false;
        if (paging)
            *paging = response.paging;
        // Holds its own copy of the records, because the response ends with this function while
        // the maker may be called much later. Clock times, department and status become text at
        // each call, and the cell order is that of kDetailColumns.
        rows = [records = response.records] {
            QList<ZqTableDataList> datas;
            for (const ST_AttendanceRecord &r : records)
                datas.append({ cell(utf8(r.employee_no)), cell(utf8(r.name)), cell(department(r.department)),
                    cell(utf8(r.date)), cell(minutesToTimeText(r.first_clock)),
                    cell(minutesToTimeText(r.last_clock)), cell(attendanceStatusText(r.status)) });
            return datas;
        };
        return true;
    }
    OstrelGetAttendanceStatisticRequestMessage request;
    request.setStatisticGroupIDList(parm.groupIdList);
    request.setStatisticPersonIDList(parm.personIdList);
    request.setBeginTime(parm.beginTime.toStdString());
    request.setEndTime(parm.endTime.toStdString());
    request.page_num = parm.pageNum;
    request.page_size = parm.pageSize;
    OstrelGetAttendanceStatisticResponseMessage response;
    if (!manager->getAttendanceStatistic(request, response))
        return false;
    if (paging)
        *paging = response.paging;
    // Works like the detail maker, in the order of kSummaryColumns. Here the department is the one
    // cell that goes through a translation; the counts are plain numbers.
    rows = [statistics = response.statistics] {
        QList<ZqTableDataList> datas;
        for (const ST_AttendanceStatistic &r : statistics)
            datas.append({ cell(utf8(r.employee_no)), cell(utf8(r.name)), cell(department(r.department)),
                cell(QString::number(r.should_count)), cell(QString::number(r.real_count)),
                cell(QString::number(r.absenteeism_count)), cell(QString::number(r.late_count)),
                cell(QString::number(r.leave_early_count)), cell(QString::number(r.late_and_leave_early_count)) });
        return datas;
    };
    return true;
}

void AttendanceSearch::on_searchPushButton_clicked()
{
    // New criteria start from the first page; the page size chosen in the bar stays.
    slotGoToPage(1, m_pageTool->getPageSize());
}

void AttendanceSearch::on_timeComboBox_currentIndexChanged(int index)
{
    // The custom range is the last item: with three items, index 2 enables the date fields.
    const bool isCustom = index == m_timeCombo->count() - 1;
    m_dateStart->setEnabled(isCustom);
    m_dateEnd->setEnabled(isCustom);
}

// The way to the tables for both a new search and the paging bar. The criteria are read from the
// widgets again each time, so turning a page uses what is set at that moment.
void AttendanceSearch::slotGoToPage(int pageNum, int pageSize)
{
    AttendanceSearchParm parm;
    if (!getSearchParm(pageNum, pageSize, parm)) {
        qDebug() << "AttendanceSearch::slotGoToPage  getSearchParm fail ";
        return;
    }
    ZqLoaddingWidget loading(this, false);
    loading.startLoadding(0);
    RowsMaker rows;
    if (!fetchRecords(parm, rows, nullptr)) {
        // The blank and the colon belong to the translation key; a changed literal would no longer
        // be found.
        setTips(tr("TK_GetFailed :") + KPTClientAttendanceManager::getInstance()->getLastErrorString(),
            ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    ZqTableView *table = parm.bDetail ? m_detail : m_summary;
    table->setTableData(rows());
    // Stored after success alone, so a failed query leaves the old rows in place together with the
    // function that can translate them.
    m_shownRows = rows;
    m_stack->setCurrentIndex(parm.bDetail ? 1 : 0);
    m_resultTitle->setText(parm.bDetail ? tr("TK_AttendanceDetails") : tr("TK_AttendanceStatistics"));
    updatePageTool();
    setTips(tr("TK_SearchFinished"), ZqMessageBoxFlowDownWidget::Success);
}

// Disconnects the bar before giving it new figures, so a page signal sent while they are set
// starts no further query. Disconnecting first also keeps a single connection, however often this
// runs.
void AttendanceSearch::updatePageTool()
{
    disconnect(m_pageTool, nullptr, this, nullptr);
    // The figures come from the manager singleton and not from the answer, so this belongs right
    // after the page's own query.
    const PageInfo &info = KPTClientAttendanceManager::getInstance()->m_objPageInfo;
    m_pageTool->setPageInfo(info.pageCount, info.pageNum, info.pageSize, info.totalCount);
    connect(m_pageTool, &ZqPageToolView::signalGoToPage, this, &AttendanceSearch::slotGoToPage);
}

void AttendanceSearch::on_resetPushButton_clicked()
{
    m_library->clearSelection();
    // When another period was chosen, the change signal runs the time slot, which disables the
    // date fields again.
    m_timeCombo->setCurrentIndex(0);
    m_queryTypeCombo->setCurrentIndex(0);
    if (auto *shown = qobject_cast<ZqTableView *>(m_stack->currentWidget()))
        shown->clearTable();
    // Without this a language change would still hold the rows of the page that was just cleared.
    m_shownRows = nullptr;
    // The same order as in updatePageTool, for the same reason: the empty figures must not start a
    // query.
    disconnect(m_pageTool, nullptr, this, nullptr);
    m_pageTool->setPageInfo(1, 1, m_pageTool->getPageSize(), 0);
    connect(m_pageTool, &ZqPageToolView::signalGoToPage, this, &AttendanceSearch::slotGoToPage);
}

void AttendanceSearch::setSaveChooser(SaveChooser chooser)
{
    saveChooser() = std::move(chooser);
}

QString AttendanceSearch::proposedExportFile(const QDateTime &now)
{
    QString folder = QCoreApplication::applicationDirPath();
    if (!QFileInfo(folder).isWritable())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Both places are filled in one call, so a folder name that itself contains %2 is not mistaken
    // for the place of the time.
    return QStringLiteral("%1/AttendanceExport_%2.xlsx")
        .arg(folder, now.toString(QStringLiteral("yyyyMMdd_hhmmss")));
}

// Goes by lastParm, so it has to be called after getSearchParm has stored the query it belongs to.
QList<QVariant> AttendanceSearch::exportHeaderRow() const
{
    QList<QVariant> header;
    if (lastParm.bDetail) {
        for (const ColumnKey &c : kDetailColumns)
            header << tr(c.key);
    } else {
        for (const ColumnKey &c : kSummaryColumns)
            header << tr(c.key);
    }
    return header;
}

// Every record of the query: the first request as asked, then, when the
// platform caps its pages below the total, the further pages at the size it
// answered with. The count is the first answer's own. Touches no page: the
// requests serve the window, where the page may be closed.
bool AttendanceSearch::fetchAllRecords(const AttendanceSearchParm &parm, QList<ZqTableDataList> &rows)
{
    OstrelPaging first;
    if (!readRecords(parm, rows, &first))
        return false;
    const int total = first.total_count;
    const int pageSize = first.page_size;
    // Without a page size there is nothing to divide by or to page with; the first answer then
    // counts as the whole result.
    if (pageSize < 1)
        return true;
    // With 2500 records and pages capped at 1000, the first answer brings 1000 rows, so the loop
    // starts at 1000 / 1000 + 1 = page 2 and stops after page 3. If the first answer is complete,
    // the loop does not run.
    for (int page = rows.size() / pageSize + 1; rows.size() < total; ++page) {
        AttendanceSearchParm next = parm;
        next.pageNum = page;
        next.pageSize = pageSize;
        QList<ZqTableDataList> more;
        // The pages read so far stay in rows, so the caller has to discard them on false.
        if (!readRecords(next, more, nullptr))
            return false;
        // An empty page ends the reading even below the total; otherwise a total that no longer
        // holds would keep the loop running.
        if (more.isEmpty())
            break;
        rows += more;
    }
    return true;
}

// Runs in a fixed order: choose the file, read the query, check the target, fetch the records,
// write the workbook. Cancelling or a refused period ends it before a request is sent.
void AttendanceSearch::on_exportPushButton_clicked()
{
    qDebug() << "AttendanceSearch::on_exportPushButton_clicked 0";
    m_exportRows.clear();
    const QString proposed = proposedExportFile(QDateTime::currentDateTime());
    const QString filter = QStringLiteral("*.xlsx *.xls");
    const QString chosen = saveChooser() ? saveChooser()(this, tr("TK_SaveExportResult"), proposed, filter)
                                         : QFileDialog::getSaveFileName(this, tr("TK_SaveExportResult"), proposed, filter);
    if (chosen.isEmpty()) {
        qDebug() << "AttendanceSearch::on_exportPushButton_clicked  exportRsFileName.isEmpty";
        return;
    }
    exportRsFileName = chosen;
    AttendanceSearchParm parm;
    // Asks for everything as one large page; fetchAllRecords makes up the rest when the answer
    // comes in smaller pages.
    if (!getSearchParm(1, 1000000, parm)) {
        qDebug() << "on_exportPushButton_clicked  getSearchParm fail ";
        return;
    }
    // The folder must take the workbook before anything is asked; the file
    // itself is not touched until the workbook is complete.
    if (!WorkbookTarget::isWritable(exportRsFileName)) {
        setTips(tr("TK_ExportFailed"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    // The query, the header and the file are the export's own: the requests
    // serve the window, where the page may be closed and freed. What follows
    // them uses the page only while it is there.
    const QString file = exportRsFileName;
    // Made after getSearchParm, which sets the query type the header follows, and before the
    // requests, after which the page may no longer exist.
    QList<QList<QVariant>> workbook { exportHeaderRow() };
    QPointer<AttendanceSearch> self(this);
    // The loading widget is a child of the page and is deleted with it. The QPointer is null then,
    // and deleting null does nothing.
    QPointer<ZqLoaddingWidget> loading = new ZqLoaddingWidget(this, false);
    loading->startLoadding(0);
    QList<ZqTableDataList> rows;
    const bool isRead = fetchAllRecords(parm, rows);
    // Taken right after the failed read, while the manager's last error still belongs to it.
    const QString error = isRead ? QString() : KPTClientAttendanceManager::getInstance()->getLastErrorString();
    delete loading.data();
    if (!isRead) {
        qDebug() << "on_exportPushButton_clicked  getAttendanceRecords fail ";
        // tr is static and works without the page; self is null when the page has been closed and
        // freed.
        ZqMessageBoxFlowDownWidget::showWhereSeen(tr("TK_GetFailed :") + error, self, ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    for (const ZqTableDataList &row : qAsConst(rows)) {
        QList<QVariant> texts;
        for (const ZqTableData &c : row)
            texts << c.text;
        workbook.append(texts);
    }
    // Uses the local copy of the name, as the member goes away with the page.
    const bool isWritten = ExcelHelper::getInstance()->setExcel(file, workbook);
    if (self)
        self->m_exportRows = workbook;
    ZqMessageBoxFlowDownWidget::showWhereSeen(isWritten ? tr("TK_Exportcompleted") : tr("TK_ExportFailed"), self,
        isWritten ? ZqMessageBoxFlowDownWidget::Success : ZqMessageBoxFlowDownWidget::Warning);
}

// Collects rows over several calls and writes the whole workbook again each time, with the header
// put in by the first call. The file name comes from the last export choice. A failed write keeps
// the rows collected, so the next call includes them.
bool AttendanceSearch::dataProcess(const QList<ZqTableDataList> &rows)
{
    qDebug() << "AttendanceSearch::dataProcess ";
    if (m_exportRows.isEmpty())
        m_exportRows.append(exportHeaderRow());
    for (const ZqTableDataList &row : rows) {
        QList<QVariant> texts;
        for (const ZqTableData &c : row)
            texts << c.text;
        m_exportRows.append(texts);
    }
    if (!ExcelHelper::getInstance()->setExcel(exportRsFileName, m_exportRows)) {
        setTips(tr("TK_ExportFailed"), ZqMessageBoxFlowDownWidget::Warning);
        return false;
    }
    setTips(tr("TK_Exportcompleted"), ZqMessageBoxFlowDownWidget::Success);
    return true;
}
