/*
 * Searches the user log by time range, log options and keyword and shows the result page by page.
 * The filters live in the widgets alone; the range is the text "start~stop" of m_lineEdit, which
 * slotDataTimeChanged writes and both the search and the calendar split again. A successful search
 * stores its page in m_logs and m_firstNumber, and rows() turns these into texts, after a search
 * as well as after a change of language.
 */
#include "LogWidget.h"

#include "AppTranslationHelper.h"
#include "CuKPTClientLogManager.h"
#include "InputValidators.h"
#include "KptClient.h"
#include "WholeTextWidth.h"
#include "ZizariSdk.h"
#include "ZqCalendarWidget.h"
#include "ZqCheckboxComboBox.h"
#include "ZqLoaddingWidget.h"
#include "ZqPageToolView.h"
#include "ZqTableView.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Writes the range text and parses it for the calendar, so both directions must use the same
// format.
const char kTimeFormat[] = "yyyy-MM-dd hh:mm:ss";
constexpr int kFirstPageSize = 50;

} // namespace

LogWidget::LogWidget(QWidget *parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("LogWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(1269, 511);
    // buildForm comes first: initForm fills and connects the widgets it creates.
    buildForm();
    initForm();
}

void LogWidget::buildForm()
{
    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setContentsMargins(0, 0, 0, 0);
    // Each call also appends to the row, so the order of the calls below is the order on screen.
    const auto label = [this, row](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        row->addWidget(l);
        return l;
    };
    // An empty label of fixed width serves as the space between two filters.
    const auto gap = [this, row](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setFixedWidth(10);
        row->addWidget(l);
    };
    m_labelTime = label("label_2");
    m_lineEdit = new QLineEdit(QStringLiteral("2018-01-01 00:00~2018-01-01 00:00"), this);
    m_lineEdit->setObjectName(QStringLiteral("lineEdit"));
    // Read-only, so the text keeps the form that the search and the calendar can split at the
    // tilde.
    m_lineEdit->setReadOnly(true);
    m_lineEdit->setFocusPolicy(Qt::NoFocus);
    m_lineEdit->setMinimumSize(300, 30);
    QAction *calendar = m_lineEdit->addAction(
        QIcon(QStringLiteral(":/images/default/charts/calendar.svg")), QLineEdit::TrailingPosition);
    connect(calendar, &QAction::triggered, this, &LogWidget::showZqCalendarWidget);
    // The sample has the form of a real range with seconds, which is longer than the text the
    // field is created with.
    WholeTextWidth::keep(m_lineEdit, QStringLiteral("2088-08-28 08:08:08~2088-08-28 08:08:08"));
    row->addWidget(m_lineEdit);
    gap("label_3");
    m_labelType = label("label_4");
    m_comboBoxLogType = new ZqCheckboxComboBox(this);
    m_comboBoxLogType->setObjectName(QStringLiteral("comboBoxLogType"));
    m_comboBoxLogType->setMinimumWidth(120);
    m_comboBoxLogType->setMaximumWidth(150);
    row->addWidget(m_comboBoxLogType);
    gap("label_5");
    m_labelOption = label("label_6");
    m_comboBoxLogTypeOption = new ZqCheckboxComboBox(this);
    m_comboBoxLogTypeOption->setObjectName(QStringLiteral("comboBoxLogTypeOption"));
    m_comboBoxLogTypeOption->setFixedWidth(200);
    row->addWidget(m_comboBoxLogTypeOption);
    gap("label_7");
    m_labelKey = label("labelDevName");
    m_lineEditKey = new QLineEdit(this);
    m_lineEditKey->setObjectName(QStringLiteral("lineEditKey"));
    m_lineEditKey->setMinimumWidth(120);
    m_lineEditKey->setMaximumWidth(200);
    m_lineEditKey->setMaxLength(150);
    row->addWidget(m_lineEditKey);
    m_pushButtonSearch = new QPushButton(this);
    m_pushButtonSearch->setObjectName(QStringLiteral("pushButtonSearch"));
    m_pushButtonSearch->setIcon(QIcon(QStringLiteral(":/images/default/devmanage/autoSearch_16.png")));
    m_pushButtonSearch->setMinimumSize(60, 30);
    m_pushButtonSearch->setFocusPolicy(Qt::NoFocus);
    connect(m_pushButtonSearch, &QPushButton::clicked, this, &LogWidget::on_pushButtonSearch_clicked);
    row->addWidget(m_pushButtonSearch);
    row->addStretch(1);
    column->addLayout(row);
    m_table = new ZqTableView(this);
    m_table->setObjectName(QStringLiteral("widgetTable"));
    m_pageTool = new ZqPageToolView(this);
    m_pageTool->setObjectName(QStringLiteral("widgetPageTool"));
    column->addWidget(m_table, 1);
    column->addWidget(m_pageTool);
}

// rows() builds its five texts in this order; a column added here needs a text there.
QList<ZqTableColumn> LogWidget::columns() const
{
    return { { tr("TK_Id"), 0.1, SortInt }, { tr("TK_User"), 0.15, SortText }, { tr("TK_Time"), 0.2, SortDateTime },
        { tr("TK_Action"), 0.2, SortText }, { tr("TK_Note"), 0.35, SortText } };
}

// One clock reading serves both ends. m_isRangeChosen stays as it is, so a range set here can
// still be moved by a later search.
void LogWidget::setLastDay()
{
    const QDateTime now = QDateTime::currentDateTime();
    slotDataTimeChanged(now.addDays(-1), now);
}

void LogWidget::initForm()
{
    setTitle(tr("TK_UserLogManage"));
    m_lineEditKey->clear();
    m_lineEditKey->setPlaceholderText(tr("TK_OnlyRemark"));
    setLastDay();
    // Lets eventFilter open the calendar on a click anywhere in the field, not just on its icon.
    m_lineEdit->installEventFilter(this);
    fillComboBoxes();
    // Read once here; each search sends this user's name along.
    KptClient::getInstance()->getCurUserInfo(m_user);
    m_calendar = new ZqCalendarWidget(this);
    m_calendar->hide();
    // Only a choice in the calendar marks the range as the operator's own; from then on newSearch
    // leaves it alone.
    connect(m_calendar, &ZqCalendarWidget::signalDataTimeChanged, this, [this](const QDateTime &start, const QDateTime &stop) {
        m_isRangeChosen = true;
        slotDataTimeChanged(start, stop);
    });
    m_table->initHeaders(columns(), false, OperatorNone, true);
    m_labelTime->setText(tr("TK_Time"));
    m_labelType->setText(tr("TK_UserLogType"));
    m_labelOption->setText(tr("TK_UserLogOrigin"));
    m_labelKey->setText(tr("TK_UserLogKey"));
    m_pushButtonSearch->setText(tr("TK_Query"));
}

void LogWidget::fillComboBoxes()
{
    // Filling the type box changes its text, which would run slotChangeComboxitems and refill the
    // options before m_options is loaded. The connection is made again at the end.
    disconnect(m_comboBoxLogType, &QComboBox::currentTextChanged, this, &LogWidget::slotChangeComboxitems);
    m_comboBoxLogType->clearItems();
    m_comboBoxLogTypeOption->clearItems();
    QVector<Node> types;
    KptClient::getInstance()->getLogTypeNodes(types);
    m_comboBoxLogType->setNodes(types);
    m_comboBoxLogType->AllCheckBoxState(true);
    m_comboBoxLogType->setCurrentIndex(0);
    // The full list is kept because getLogOptions picks from it whenever the checked types change.
    m_options.clear();
    KptClient::getInstance()->getLogTypeOptionNodes(m_options);
    m_comboBoxLogTypeOption->setNodes(m_options);
    m_comboBoxLogTypeOption->AllCheckBoxState(true);
    m_comboBoxLogTypeOption->setCurrentIndex(0);
    m_comboBoxLogType->setFocusPolicy(Qt::NoFocus);
    m_comboBoxLogTypeOption->setFocusPolicy(Qt::NoFocus);
    connect(m_comboBoxLogType, &QComboBox::currentTextChanged, this, &LogWidget::slotChangeComboxitems);
}

void LogWidget::initTranslation()
{
    // initForm creates the calendar after the other widgets, so its pointer tells whether the form
    // can be translated yet.
    if (!m_calendar)
        return; // still being built
    m_labelTime->setText(tr("TK_Time"));
    m_labelType->setText(tr("TK_UserLogType"));
    m_labelOption->setText(tr("TK_UserLogOrigin"));
    m_labelKey->setText(tr("TK_UserLogKey"));
    m_pushButtonSearch->setText(tr("TK_Query"));
    m_lineEditKey->setPlaceholderText(tr("TK_OnlyRemark"));
    setTitle(tr("TK_UserLogManage"));
    // Filters, range and the logs shown stay; only their texts change.
    QVector<Node> types;
    KptClient::getInstance()->getLogTypeNodes(types);
    {
        // Its shown text changes with the language: that is no new choice
        // of types, so the checked options stay.
        const QSignalBlocker sameTypes(m_comboBoxLogType);
        m_comboBoxLogType->renameNodes(types);
    }
    // The full list is renewed as well, since getLogOptions later hands its nodes to the option
    // box.
    m_options.clear();
    KptClient::getInstance()->getLogTypeOptionNodes(m_options);
    m_comboBoxLogTypeOption->renameNodes(m_options);
    m_table->updateHeaders(columns());
    // The texts are rebuilt from the stored logs, so the new language needs no request to the
    // platform.
    m_table->updateTableData(rows());
    m_pageTool->initTranslation();
}

// With an option whose name reads "Login" in some language, the note "Login[main]" has its bracket
// at 5; the name before it is replaced by the current translation and "[main]" is kept.
QString LogWidget::noteText(const OstrelLog &log, const OstrelLogTypeOption *option) const
{
    // A client writes the note in its language at that time: the option's
    // name, then the detail in brackets. The name is shown in the current
    // language; a note of another form is shown as stored.
    const QString note = QString::fromStdString(log.get_log_note());
    if (!option)
        return note;
    const QByteArray key = QByteArray::fromStdString(option->get_log_type_option_name());
    // A note without a bracket is taken as a name as a whole.
    const int bracket = note.indexOf(QLatin1Char('['));
    const QString name = bracket < 0 ? note : note.left(bracket);
    // The name must be one of this option's own texts in some language; otherwise the note is free
    // text and stays unchanged. It is empty when the note is empty or starts with the bracket.
    if (name.isEmpty() || !AppTranslationHelper::getInstance()->textsInEveryLanguage(key).contains(name))
        return note;
    return tr(key.constData()) + (bracket < 0 ? QString() : note.mid(bracket));
}

QList<ZqTableDataList> LogWidget::rows() const
{
    QList<ZqTableDataList> rows;
    for (int i = 0; i < int(m_logs.size()); ++i) {
        const OstrelLog &log = m_logs.at(size_t(i));
        const OstrelLogTypeOption *option = KptClient::getInstance()->getLogTypeOptionById(log.get_log_type_option_id());
        // The user name passes through KPT_TransDecrypt before it is shown. A log whose option is
        // not known gets the unknown text as its action, and its note is shown as stored.
        const QStringList texts { QString::number(m_firstNumber + i),
            QString::fromStdString(KPT_TransDecrypt(log.get_user_name())), QString::fromStdString(log.get_create_time()),
            option ? tr(option->get_log_type_option_name().c_str()) : tr("TK_Unknown"), noteText(log, option) };
        ZqTableDataList cells;
        for (const QString &text : texts) {
            ZqTableData cell;
            cell.text = text;
            cells.append(cell);
        }
        rows.append(cells);
    }
    return rows;
}

void LogWidget::doAfterWidgetShow()
{
    newSearch();
}

void LogWidget::newSearch()
{
    // "The last day" until the operator picks a range: it ends now, not
    // when the page was opened, or what was done since would not show.
    if (!m_isRangeChosen)
        setLastDay();
    // Starts at page 1, because changed filters can give fewer pages than the one shown before.
    search(1, kFirstPageSize);
}

// Gives the options that belong to the checked types, matched by type id and grouped in the order
// of the types. With no type checked it gives all options, so an empty choice means no
// restriction.
QVector<Node> LogWidget::getLogOptions() const
{
    QVector<Node> types;
    m_comboBoxLogType->getCheckedNodes(types);
    if (types.isEmpty())
        return m_options;
    QVector<Node> options;
    for (const Node &type : types) {
        const auto *logType = static_cast<const OstrelLogType *>(type.object);
        for (const Node &option : m_options) {
            const auto *record = static_cast<const OstrelLogTypeOption *>(option.object);
            // Nodes without a record behind them are skipped.
            if (logType && record && record->get_log_type_id() == logType->get_id())
                options.append(option);
        }
    }
    return options;
}

// The option box now offers only what fits the checked types. When none of its entries is checked,
// the search falls back to the same list from getLogOptions.
void LogWidget::slotChangeComboxitems()
{
    m_comboBoxLogTypeOption->clearItems();
    m_comboBoxLogTypeOption->setNodes(getLogOptions());
}

// Changes the text only; the new range takes effect with the next search.
void LogWidget::slotDataTimeChanged(const QDateTime &start, const QDateTime &stop)
{
    m_lineEdit->setText(start.toString(QLatin1String(kTimeFormat)) + QLatin1Char('~')
        + stop.toString(QLatin1String(kTimeFormat)));
}

// Opens the calendar on the range now in the field, or on the last day if the text does not split
// into two parts.
void LogWidget::showZqCalendarWidget(bool)
{
    const QStringList parts = m_lineEdit->text().split(QLatin1Char('~'));
    if (parts.size() == 2) {
        m_calendar->showCalendar(QDateTime::fromString(parts.at(0), QLatin1String(kTimeFormat)),
            QDateTime::fromString(parts.at(1), QLatin1String(kTimeFormat)), m_lineEdit);
    } else {
        const QDateTime now = QDateTime::currentDateTime();
        m_calendar->showCalendar(now.addDays(-1), now, m_lineEdit);
    }
}

void LogWidget::setTips(const QString &text, ZqMessageBoxFlowDownWidget::MessageType kind)
{
    // Text and kind are stored before the base call, because showTips runs later and takes no
    // arguments.
    m_tip = text;
    m_tipKind = kind;
    BaseWidget::setTips(text, kind); // its timer calls showTips
}

void LogWidget::showTips()
{
    // Shown over the rows of the table, so the filters above stay free.
    ZqMessageBoxFlowDownWidget::showMessage(m_tip, m_table->tableWidget()->viewport(), m_tipKind, 0);
}

bool LogWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_lineEdit && event->type() == QEvent::MouseButtonPress) {
        showZqCalendarWidget();
        // Returning true ends the handling of the click; the line edit itself does not see it.
        return true;
    }
    return BaseWidget::eventFilter(watched, event);
}

void LogWidget::on_pushButtonSearch_clicked()
{
    newSearch();
}

void LogWidget::slotGoToPage(int page, int pageSize)
{
    // Goes past newSearch on purpose: that would move an unchosen range to the current time, and
    // the pages would no longer belong to one result.
    search(page, pageSize);
}

void LogWidget::slotUserLogProcessFinised()
{
    // Reads the shown page again; the page bar counts from zero, the search from one.
    search(m_pageTool->getCurrentPageIndex() + 1, m_pageTool->getPageSize());
}

// Reads the filters as they stand now, asks for one page and shows it. Page 0 with size 5 is
// raised to page 1 with size 10.
void LogWidget::search(int page, int pageSize)
{
    page = qMax(1, page);
    pageSize = qMax(10, pageSize);
    std::vector<OstrelLog> logs;
    const QStringList parts = m_lineEdit->text().split(QLatin1Char('~'));
    const QString keyword = m_lineEditKey->text().trimmed();
    QString error;
    // The check takes the text as typed, with its outer spaces, while the trimmed keyword is what
    // gets sent. A refused keyword empties the field, shows the reason in its place and sends no
    // request.
    if (!keyword.isEmpty() && !checkStringLength(m_lineEditKey->text(), error, 0, 20)) {
        m_lineEditKey->clear();
        m_lineEditKey->setPlaceholderText(error);
        return;
    }
    CuKPTClientLogManager *manager = CuKPTClientLogManager::getInstance();
    bool isFound = false;
    if (parts.size() == 2) {
        QVector<Node> options;
        // Checked options win; without any, those of the checked types are used, and without
        // checked types all of them.
        m_comboBoxLogTypeOption->getCheckedNodes(options);
        if (options.isEmpty())
            options = getLogOptions();
        std::vector<int> ids;
        for (const Node &option : options) {
            if (const auto *record = static_cast<const OstrelLogTypeOption *>(option.object))
                ids.push_back(record->get_id());
        }
        ZqLoaddingWidget loading(this);
        loading.startLoadding(0);
        isFound = manager->getUserLog(page, pageSize, QString::fromStdString(m_user.get_user_name()), keyword,
            parts.at(0), parts.at(1), ids, logs);
        loading.stopLoadding();
    }
    // Also reached when the range text did not split into two parts. The earlier logs, rows and
    // page bar stay.
    if (!isFound) {
        setTips(tr("TK_GetUerLogMsgFailed"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    // Replaced only after a success, so m_logs keeps matching the rows in the table.
    m_logs = std::move(logs);
    // Page 2 with 50 rows starts at (2 - 1) * 50 + 1 = 51.
    m_firstNumber = (page - 1) * pageSize + 1;
    m_table->setTableData(rows());
    // With the page bar disconnected, a page change signalled while its numbers are set cannot
    // start another search. Connecting again afterwards leaves exactly one connection, however
    // often a search runs.
    disconnect(m_pageTool, nullptr, this, nullptr);
    const PageInfo &paging = manager->m_objPageInfo;
    m_pageTool->setPageInfo(paging.pageCount, paging.pageNum, paging.pageSize, paging.totalCount);
    connect(m_pageTool, &ZqPageToolView::signalGoToPage, this, &LogWidget::slotGoToPage);
    // An empty result is a successful search and gets its own text, unlike the failure above.
    setTips(m_logs.empty() ? tr("TK_NoRecords") : tr("TK_SearchFinised"), ZqMessageBoxFlowDownWidget::Success);
}
