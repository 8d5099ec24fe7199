/*
 * Searches the health records by the filters in its top row and shows one page of the answer in a
 * table, from which a person's report opens or the whole result is exported to a workbook.
 * fillRequest() turns the filters into the query for both uses: slotGoToPage() shows a single
 * page, the export collects page after page through PagedExport. tableRow() makes the cells for
 * both, so the table's columns, the export's headers and the indices between them have to stay in
 * step.
 */
#include "HealthSearchWidget.h"

#include "ExcelHelper.h"
#include "HealthClock.h"
#include "HealthDialogs.h"
#include "HealthSearchMoreInfoDlg.h"
#include "HealthTexts.h"
#include "InputValidators.h"
#include "KPTClientAIManager.h"
#include "KPTClientHealthRecords.h"
#include "PagedExport.h"
#include "StyleType.h"
#include "ZqLoaddingWidget.h"
#include "ZqPageToolView.h"
#include "ZqTableView.h"
#include "ZqTreeView.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace {

// Sent as the library when the popup has no current item.
constexpr int kAllGroupsId = 1;
constexpr int kNameMax = 20;

// Takes 0 to 8, without a check. The order is that of the table without its first and last column,
// so header 6 stands over the temperature. The macro marks the keys for the translation tools,
// which can't find them in tr(kHeaders[column]).
QString exportHeader(int column)
{
    static const char *const kHeaders[] = { QT_TRANSLATE_NOOP("QObject", "TK_Name"),
        QT_TRANSLATE_NOOP("QObject", "TK_Class"), QT_TRANSLATE_NOOP("QObject", "TK_Num"),
        QT_TRANSLATE_NOOP("QObject", "TK_Height"), QT_TRANSLATE_NOOP("QObject", "TK_Weight"),
        QT_TRANSLATE_NOOP("QObject", "TK_Sight"), QT_TRANSLATE_NOOP("QObject", "TK_BodyTemperature"),
        QT_TRANSLATE_NOOP("QObject", "TK_ImportantIllness"), QT_TRANSLATE_NOOP("QObject", "TK_FamilyIllness") };
    return QObject::tr(kHeaders[column]);
}

// An empty field passes as no filter. A refused text is cleared because a placeholder shows only
// in an empty field; the reason then stands there until another refusal or initTranslation()
// replaces it.
bool checkedFilter(QLineEdit *edit)
{
    const QString text = edit->text();
    if (text.isEmpty())
        return true;
    QString error;
    if (checkStringLength(text, error, 1, kNameMax))
        return true;
    edit->clear();
    edit->setPlaceholderText(error);
    return false;
}

} // namespace

// initForm() styles, connects and fills the widgets that buildForm() creates, so the order is
// fixed.
HealthSearchWidget::HealthSearchWidget(QWidget *parent)
    : BaseWidget(parent)
{
    buildForm();
    initForm();
}

void HealthSearchWidget::buildForm()
{
    setObjectName(QStringLiteral("HealthSearchWidget"));
    resize(1037, 380);
    auto *outer = new QVBoxLayout(this);
    auto *column = new QVBoxLayout;
    outer->addLayout(column);
    auto *filters = new QHBoxLayout;
    auto label = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    m_labelName = label("labelName");
    m_editName = new QLineEdit(this);
    m_editName->setObjectName(QStringLiteral("lineEditName"));
    m_editName->setMaximumWidth(150);
    m_labelLib = label("labelLib");
    m_comboGroup = new QComboBox(this);
    m_comboGroup->setObjectName(QStringLiteral("comboBoxPersonGroup"));
    m_comboGroup->setMinimumWidth(150);
    m_comboGroup->setMaximumWidth(250);
    m_labelNum = label("labelNum");
    m_editNum = new QLineEdit(this);
    m_editNum->setObjectName(QStringLiteral("lineEditNum"));
    m_editNum->setMaximumWidth(150);
    m_labelTime = label("labelTime");
    m_comboTime = new QComboBox(this);
    m_comboTime->setObjectName(QStringLiteral("comboBoxTime"));
    m_dateTime = new QDateTimeEdit(this);
    m_dateTime->setObjectName(QStringLiteral("dateTimeEdit"));
    m_buttonSearch = new QPushButton(this);
    m_buttonSearch->setObjectName(QStringLiteral("pushButtonSearch"));
    m_buttonSearch->setMinimumWidth(80);
    m_buttonSearch->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_buttonSearch->setIcon(QIcon(QStringLiteral(":/images/default/devmanage/autoSearch_16.png")));
    m_buttonExport = new QPushButton(this);
    m_buttonExport->setObjectName(QStringLiteral("pushButtonExport"));
    m_buttonExport->setMinimumWidth(80);
    m_buttonExport->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_buttonExport->setIcon(QIcon(QStringLiteral(":/images/default/ai/export_16.png")));
    filters->addWidget(m_labelName);
    filters->addWidget(m_editName);
    filters->addWidget(m_labelLib);
    filters->addWidget(m_comboGroup, 1);
    filters->addWidget(m_labelNum);
    filters->addWidget(m_editNum);
    filters->addSpacing(12);
    filters->addWidget(m_labelTime);
    filters->addWidget(m_comboTime);
    filters->addWidget(m_dateTime);
    filters->addStretch();
    filters->addWidget(m_buttonSearch);
    filters->addWidget(m_buttonExport);
    column->addLayout(filters);
    m_table = new ZqTableView(this);
    m_table->setObjectName(QStringLiteral("widgetHealthArchiveTable"));
    column->addWidget(m_table, 1);
    m_pageTool = new ZqPageToolView(this);
    m_pageTool->setObjectName(QStringLiteral("widgetPageTool"));
    column->addWidget(m_pageTool);
    connect(m_buttonSearch, &QPushButton::clicked, this, &HealthSearchWidget::on_pushButtonSearch_clicked);
    connect(m_buttonExport, &QPushButton::clicked, this, &HealthSearchWidget::on_pushButtonExport_clicked);
}

void HealthSearchWidget::initForm()
{
    setWidgetStyle(m_buttonExport, ButtonLight);
    setWidgetStyle(m_buttonSearch, ButtonLight);
    connect(m_table, &ZqTableView::signalOperatorButtonClicked, this, &HealthSearchWidget::slotOperatorButtonClicked);
    const QDateTime now = HealthClock::now();
    // This format also shapes the request: fillRequest() sends the field's text as the search
    // time, so a change to the display changes what is sent.
    m_dateTime->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    m_dateTime->setCalendarPopup(true);
    // Made on a Wednesday at 08:00, the field starts at Tuesday 08:00 and takes values up to
    // Thursday 08:00.
    m_dateTime->setMaximumDateTime(now.addDays(1));
    m_dateTime->setDateTime(now.addDays(-1));
    // The calendar exists only once the popup is switched on, hence the order. Monday's format is
    // the base, so the weekend days differ from it in nothing but their colour.
    if (QCalendarWidget *calendar = m_dateTime->calendarWidget()) {
        QTextCharFormat weekend = calendar->weekdayTextFormat(Qt::Monday);
        weekend.setForeground(QColor(QStringLiteral("#CCCCCC")));
        calendar->setWeekdayTextFormat(Qt::Saturday, weekend);
        calendar->setWeekdayTextFormat(Qt::Sunday, weekend);
    }
    // The item data 1 to 3 goes out as time_mode in fillRequest(). The items are added before the
    // connect, so the first one becoming current does not call comboBoxTimeChanged(); the date
    // field is disabled by hand below to match that item.
    m_comboTime->addItem(QObject::tr("TK_ALL"), 1);
    m_comboTime->addItem(QObject::tr("TK_UpdateBfore"), 2);
    m_comboTime->addItem(QObject::tr("TK_UpdateAfter"), 3);
    connect(m_comboTime, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &HealthSearchWidget::comboBoxTimeChanged);
    m_dateTime->setEnabled(false);
    m_report = new HealthSearchMoreInfoDlg(this);
    initTranslation();
}

// Renaming the time items keeps their data and the current choice, while initPersonGroup() builds
// the library popup anew, so a library chosen before is not carried over. Blanking the
// placeholders also removes a refusal left by checkedFilter().
void HealthSearchWidget::initTranslation()
{
    m_labelName->setText(QObject::tr("TK_Name") + QLatin1Char(':'));
    m_labelLib->setText(QObject::tr("TK_Libid") + QLatin1Char(':'));
    m_labelNum->setText(QObject::tr("TK_IDcard") + QLatin1Char(':'));
    m_editName->setPlaceholderText(QString());
    m_editNum->setPlaceholderText(QString());
    m_table->initHeaders(organizeHeaders(), true, OperatorEdit, true);
    initPersonGroup();
    setWindowTitle(QStringLiteral("Form"));
    m_buttonSearch->setText(QObject::tr("TK_Search"));
    m_buttonExport->setText(QObject::tr("TK_Export"));
    m_labelTime->setText(QObject::tr("TK_TemperatureMeasurementTime"));
    if (m_comboTime->count() == 3) {
        m_comboTime->setItemText(0, QObject::tr("TK_ALL"));
        m_comboTime->setItemText(1, QObject::tr("TK_UpdateBfore"));
        m_comboTime->setItemText(2, QObject::tr("TK_UpdateAfter"));
    }
}

// tableRow() fills these by position: its ten cells run from the Id to the family illness, and the
// last column gets none from it. A column moved here has to move there, in exportHeader() and in
// the indices of buildExportRows() too.
QList<ZqTableColumn> HealthSearchWidget::organizeHeaders()
{
    return { { QObject::tr("TK_Id"), 0, SortInt }, { QObject::tr("TK_Name"), 0.1, SortText },
        { QObject::tr("TK_Class"), 0.1, SortText }, { QObject::tr("TK_Num"), 0.1, SortText },
        { QObject::tr("TK_Height"), 0.1, SortText }, { QObject::tr("TK_Weight"), 0.1, SortText },
        { QObject::tr("TK_Sight"), 0.1, SortText }, { QObject::tr("TK_BodyTemperature"), 0.1, SortText },
        { QObject::tr("TK_ImportantIllness"), 0.15, SortText }, { QObject::tr("TK_FamilyIllness"), 0.15, SortText },
        { QObject::tr("TK_More"), 0, SortText } };
}

void HealthSearchWidget::initPersonGroup()
{
    m_comboGroup->clear();
    const QVector<Node> nodes = KPTClientAIManager::getInstance()->getPersonGroupNodes();
    if (nodes.isEmpty())
        return;
    // Deleted later and not at once, since the combo still works with the old view and its model
    // until both are replaced below.
    if (m_groupPopup)
        m_groupPopup->deleteLater();
    // Made without a parent because setView() gives it to the combo. The model is set before the
    // view, the order Qt asks for when a view brings its own model.
    m_groupPopup = new ZqTreeView;
    m_comboGroup->setModel(m_groupPopup->model());
    m_comboGroup->setView(m_groupPopup);
    m_comboGroup->setMaxVisibleItems(25);
    m_groupPopup->clearItemData();
    m_groupPopup->appendItemData(nodes);
    m_groupPopup->expandAllNodes();
}

// Asks the tree and not the combo, whose index is only a row under one parent and does not tell
// which branch it belongs to.
int HealthSearchWidget::selectedGroupId() const
{
    Node node;
    if (m_groupPopup && m_groupPopup->getCurrentItemData(node))
        return node.id;
    return kAllGroupsId;
}

void HealthSearchWidget::refresh()
{
    slotGoToPage(1, m_pageTool->getPageSize());
}

void HealthSearchWidget::on_pushButtonSearch_clicked()
{
    if (!checkedFilter(m_editName) || !checkedFilter(m_editNum))
        return;
    slotGoToPage(1, m_pageTool->getPageSize());
}

// Reads the filters as they stand at the call, so a page turn takes in edits made since the last
// search. The time goes out in every mode, even with its field disabled; name and certificate
// number are left unset when empty.
void HealthSearchWidget::fillRequest(OstrelGetHealthArchiveRequestMessage &request, int page, int pageSize) const
{
    request.setListPAGroupID({ selectedGroupId() });
    request.page_num = page;
    request.page_size = pageSize;
    request.all_info = 1;
    request.setSearchTime(m_dateTime->text().toStdString());
    request.time_mode = m_comboTime->currentData().toInt();
    if (!m_editName->text().isEmpty())
        request.setName(m_editName->text().toStdString());
    if (!m_editNum->text().isEmpty())
        request.setCertificateNo(m_editNum->text().toStdString());
}

// An abnormal value goes into label as red HTML and leaves text empty, so code that reads only
// text, like buildExportRows(), has to add the value itself. Without a temperature text the cell
// stays empty.
ZqTableData HealthSearchWidget::temperatureCell(const PersonHealthRecord &record)
{
    ZqTableData cell;
    const QString text = HealthTexts::temperatureText(record.body_temperature);
    if (text.isEmpty())
        return cell;
    if (record.abnormal_temperature == 1)
        cell.label = QStringLiteral("<font color=red> &nbsp;%1 </font>").arg(text);
    else
        cell.text = text;
    return cell;
}

// The first cell's key is the person id, which slotOperatorButtonClicked() turns back into a
// number to open the report. The position is counted by the caller; slotGoToPage() starts at 1 on
// each page, so it is no number within the whole result.
ZqTableDataList HealthSearchWidget::tableRow(const PersonHealthRecord &record, int position)
{
    ZqTableDataList row;
    ZqTableData first;
    first.checkable = true;
    first.text = QString::number(position);
    first.key = QString::number(record.person_id);
    row << first;
    auto plain = [](const QString &text) {
        ZqTableData cell;
        cell.text = text;
        return cell;
    };
    const bool hasEntry = !record.exam_entries.empty();
    // Only the front exam entry is shown; a person without one gets empty cells instead of default
    // numbers with cm or kg behind them.
    const HealthExamEntry entry = hasEntry ? record.exam_entries.front() : HealthExamEntry();
    row << plain(QString::fromStdString(record.name)) << plain(HealthTexts::groupText(record.person_group_id))
        << plain(QString::fromStdString(record.certificate_no))
        << plain(hasEntry ? HealthTexts::examNumber(entry.height) + QStringLiteral("cm") : QString())
        << plain(hasEntry ? HealthTexts::examNumber(entry.weight) + QStringLiteral("kg") : QString())
        << plain(hasEntry ? HealthTexts::sightText(entry.left_eyesight, entry.right_eyesight) : QString())
        << temperatureCell(record) << plain(QString::fromStdString(entry.past_medical))
        << plain(QString::fromStdString(entry.family_medical));
    return row;
}

// Page 0 with size 5 is requested as page 1 with size 10. If the query fails, the table and the
// page tool keep what they showed; an empty answer warns but still empties the table and sets the
// new counts.
void HealthSearchWidget::slotGoToPage(int page, int pageSize)
{
    page = qMax(1, page);
    pageSize = qMax(10, pageSize);
    qDebug() << "HealthSearchWidget::slotGoToPage req: pageNum " << page << " pageSize " << pageSize;
    ZqLoaddingWidget loading(this, false);
    loading.startLoadding(0);
    OstrelGetHealthArchiveRequestMessage request;
    fillRequest(request, page, pageSize);
    OstrelGetHealthArchiveResponseMessage response;
    KPTClientHealthRecords *manager = KPTClientHealthRecords::getInstance();
    if (!manager->queryHealthRecords(request, response)) {
        ZqMessageBoxFlowDownWidget::showMessage(
            manager->getLastErrorString(), this, ZqMessageBoxFlowDownWidget::Warning, 0);
        return;
    }
    if (response.records.empty())
        ZqMessageBoxFlowDownWidget::showMessage(
            QObject::tr("TK_DataError"), this, ZqMessageBoxFlowDownWidget::Warning, 0);
    QList<ZqTableDataList> rows;
    int position = 0;
    for (const PersonHealthRecord &record : response.records)
        rows << tableRow(record, ++position);
    m_table->setTableData(rows);
    // The answer's own paging: the manager's is shared with every caller.
    const OstrelPaging &paging = response.paging;
    qDebug() << "slotGoToPage resp: pageNum " << paging.page_num << " pageSize " << paging.page_size
             << " pageCount " << paging.page_count;
    // Keeps a signalGoToPage sent while the page tool is being filled from starting another
    // search, and keeps the connect below from adding one more connection per search. It cuts all
    // connections from the page tool to this widget, so a new one has to be restored here as well.
    disconnect(m_pageTool, nullptr, this, nullptr);
    m_pageTool->setPageInfo(paging.page_count, paging.page_num, paging.page_size, paging.total_count);
    m_pageTool->setOnlineInfo(paging.online_count, paging.offline_count);
    connect(m_pageTool, &ZqPageToolView::signalGoToPage, this, &HealthSearchWidget::slotGoToPage);
    if (!response.records.empty())
        ZqMessageBoxFlowDownWidget::showMessage(
            QObject::tr("TK_SearchFinished"), this, ZqMessageBoxFlowDownWidget::Success, 0);
}

void HealthSearchWidget::slotOperatorButtonClicked(ZqOperatorType type, const QString &key)
{
    if (type != OperatorEdit) {
        qDebug() << "HealthSearchWidget slotOperatorButtonClicked() unknow operator type";
        return;
    }
    if (m_report)
        m_report->showPerson(key.toInt());
}

void HealthSearchWidget::comboBoxTimeChanged(int index)
{
    m_dateTime->setEnabled(index != 0);
}

// Both values go into one arg() call, so a %2 in the folder's path is not taken for the marker of
// the time. At 14:30:05 the name ends in _143005.xlsx.
QString HealthSearchWidget::defaultExportFile()
{
    QString folder = QCoreApplication::applicationDirPath();
    if (!QFileInfo(folder).isWritable())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QStringLiteral("%1/HealthExport_%2.xlsx")
        .arg(folder, HealthClock::now().toString(QStringLiteral("yyyyMMdd_hhmmss")));
}

// The header is written only into empty rows, so another call can append a further batch. Table
// columns 1 to 9 become entries 0 to 8, which moves the temperature from 7 to 6; an abnormal one
// is put there with RED## in front, since its cell text is empty.
void HealthSearchWidget::buildExportRows(const QList<PersonHealthRecord> &records, QList<QVariantList> &rows)
{
    if (rows.isEmpty()) {
        QVariantList header;
        for (int column = 0; column < 9; ++column)
            header << exportHeader(column);
        rows << header;
    }
    for (const PersonHealthRecord &record : records) {
        const ZqTableDataList cells = tableRow(record, 0);
        QVariantList row;
        for (int column = 1; column <= 9; ++column)
            row << cells.at(column).text;
        const QString temperature = HealthTexts::temperatureText(record.body_temperature);
        if (!temperature.isEmpty() && record.abnormal_temperature == 1)
            row[6] = QStringLiteral("RED##%1").arg(temperature);
        rows << row;
    }
}

void HealthSearchWidget::on_pushButtonExport_clicked()
{
    const QString fileName = HealthDialogs::saveFile(
        this, QObject::tr("TK_SaveExportResult"), defaultExportFile(), QStringLiteral("*.xlsx"));
    if (fileName.isEmpty())
        return;
    // The folder must take the workbook; the chosen file is not touched
    // before the workbook is complete.
    const QFileInfo target(fileName);
    const QFileInfo folder(target.absolutePath());
    // A new file needs only a writable folder; one that exists must be writable itself too.
    if (!folder.isDir() || !folder.isWritable() || (target.exists() && !target.isWritable())) {
        ZqMessageBoxFlowDownWidget::showMessage(
            QObject::tr("TK_ExportOpenFaile"), this, ZqMessageBoxFlowDownWidget::Warning, 0);
        return;
    }
    // The query as the filters stand now is the export's own: a search in
    // this or another window while it runs changes neither what it reads
    // nor how much. The window is served between two pages, where the
    // operator may stop it (a stopped export writes nothing) and where the
    // page may be closed: nothing below uses the page.
    const int pageSize = qMax(10, m_pageTool->getPageSize());
    OstrelGetHealthArchiveRequestMessage query;
    fillRequest(query, 1, pageSize);
    QList<PersonHealthRecord> collected;
    // The lambda owns its copy of the query and changes only the page number, hence mutable;
    // filters and page size stay the same for each page. The collected records are held by
    // reference, so run() must be done with the callbacks before this method returns.
    auto readPage = [query, &collected](int page) mutable {
        query.page_num = page;
        OstrelGetHealthArchiveResponseMessage response;
        KPTClientHealthRecords *manager = KPTClientHealthRecords::getInstance();
        if (!manager->queryHealthRecords(query, response))
            return PagedExport::refused(manager->getLastErrorString());
        for (const PersonHealthRecord &record : response.records)
            collected << record;
        return PagedExport::read(int(response.records.size()), response.paging);
    };
    // One call covers all collected pages, so the header comes once, as the first row.
    const auto rows = [&collected] {
        QList<QVariantList> rows;
        buildExportRows(collected, rows);
        return rows;
    };
    const auto write = [fileName](const QList<QVariantList> &rows) {
        return ExcelHelper::getInstance()->setExcel(fileName, rows);
    };
    qDebug() << "HealthSearchWidget::on_pushButtonExport_clicked Export Path:" << target.absoluteFilePath();
    PagedExport(this, QObject::tr("TK_Export")).run(readPage, rows, write);
}
