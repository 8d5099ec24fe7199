/*
 * Searches plate comparison alarms one page at a time and lists them once their pictures have been
 * dealt with. slotGoToPage drops the previous load, asks for the page synchronously and starts one
 * transfer per record; transfer events return through event() to processTransEvent. Each record,
 * with or without a picture, ends in endRecord, which moves it to m_kept and fills the table when
 * the last one is in. Row keys are indexes into m_kept, and both processing dialogs get their
 * alarms through them. After processing, the search starts again at page 1.
 */
#include "LicensePlateAlmRetrieval.h"

#include "AlarmSearchProcessDlg.h"
#include "BoundedImageReader.h"
#include "OverTemperatureProcessDialog.h"

#include <AppTranslationHelper.h>
#include <FileTransStateChangedEvent.h>
#include <KPTClientAIManager.h>
#include <KPTClientFileTranser.h>
#include <KptClient.h>
#include <Node.h>
#include <PlatformValueTexts.h>
#include <TransTaskInfo.h>
#include <ZqLoaddingWidget.h>
#include <ZqMessageBoxFlowDownWidget.h>
#include <ZqPageToolView.h>
#include <ZqTableView.h>

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QVBoxLayout>

#include <memory>

namespace {

// The status at which a row also shows who handled the alarm, when, and with what result.
constexpr int kProcessedStatus = 2;

QString text(const std::string &value)
{
    return QString::fromStdString(value);
}

} // namespace

LicensePlateAlmRetrieval::LicensePlateAlmRetrieval(QWidget *parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("LicensePlateAlmRetrieval"));
    setWindowTitle(QStringLiteral("Form"));
    resize(420, 334);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    m_tableView = new ZqTableView(this);
    m_tableView->setObjectName(QStringLiteral("widgetTable"));
    m_pageTool = new ZqPageToolView(this);
    m_pageTool->setObjectName(QStringLiteral("widgetPageTool"));
    layout->addWidget(m_tableView, 1);
    layout->addWidget(m_pageTool);

    m_tableView->initHeaders(columns(), true, OperatorEdit, true);
    m_tableView->setRowHeight(30);
    m_tableView->setPictureMaxWidth(150);
    connect(m_tableView, &ZqTableView::signalOperatorButtonClicked, this,
        &LicensePlateAlmRetrieval::slotOperatorButtonClicked);
    connect(m_pageTool, &ZqPageToolView::signalGoToPage, this, &LicensePlateAlmRetrieval::slotGoToPage);
    // The batch dialog exists from the start, while the single-row dialog is made on first use.
    // Both report to the same slot, so either one leads to a reload.
    m_batchDialog = new AlarmSearchProcessDlg(this);
    connect(m_batchDialog, &AlarmSearchProcessDlg::signalAlarmFinished, this,
        &LicensePlateAlmRetrieval::slotAlarmProcessFinised);
}

// Running transfers hold this widget as receiver and point to record copies owned by m_tasks, so
// they are cancelled before the widget goes.
LicensePlateAlmRetrieval::~LicensePlateAlmRetrieval()
{
    cancelTasks();
}

QList<ZqTableColumn> LicensePlateAlmRetrieval::columns()
{
    // The time sorts as date and time, the library as text.
    return { { tr("TK_Id"), 0.05, SortInt }, { tr("TK_VideoCamera"), 0.15, SortText },
        { tr("TK_Time"), 0.1, SortDateTime }, { tr("TK_LicensePlate"), 0.1, SortText },
        { tr("TK_LicensePlateImage"), 0.2, SortText }, { tr("TK_LicensePlateLib"), 0.1, SortText },
        { tr("TK_Status"), 0.05, SortText }, { tr("TK_Executant"), 0.05, SortText },
        { tr("TK_E-time"), 0.15, SortText }, { tr("TK_Results"), 0.05, SortText },
        { tr("TK_Operation"), 0.05, SortText } };
}

// Builds the request without touching the widget. Page number and size are raised to at least 1
// and 10: page 0 with size 5 is asked for as page 1 with size 10.
OstrelGetTargetCompareAlarmRequestMessage LicensePlateAlmRetrieval::requestOf(
    const AlarmSearchCondition &condition, int userId, int pageNum, int pageSize)
{
    OstrelGetTargetCompareAlarmRequestMessage request;
    request.user_id = userId;
    request.library_id = condition.libraryId;
    request.process_state = condition.state;
    request.setlistAlarmType(std::vector<int32_t>(condition.alarmTypes.begin(), condition.alarmTypes.end()));
    const QStringList range = condition.timeRange.split(QLatin1Char('~'));
    // The range is "start~end". Text that does not split into exactly two parts leaves both times
    // as the request was constructed; "a~" still gives two parts, with an empty end time.
    if (range.size() == 2) {
        request.setStartTime(range.at(0).toStdString());
        request.setEndTime(range.at(1).toStdString());
    }
    request.page_num = qMax(1, pageNum);
    request.page_size = qMax(10, pageSize);
    return request;
}

// Records each text before showing it, so m_tipsAsked holds the tips in the order they were asked
// for.
void LicensePlateAlmRetrieval::setTips(const QString &text, ZqMessageBoxFlowDownWidget::MessageType kind)
{
    m_tipsAsked.append(text);
    BaseWidget::setTips(text, kind);
}

void LicensePlateAlmRetrieval::startSearch(AlarmSearchCondition condition)
{
    // Kept because later page changes and the reload after processing repeat the same search.
    m_condition = condition;
    slotGoToPage(1, m_pageTool->getPageSize());
}

void LicensePlateAlmRetrieval::cancelTasks()
{
    // The transfers are cancelled before their record copies are deleted, because each task
    // carries a raw pointer to its copy. Clearing the map also makes processTransEvent ignore
    // events already queued for these tasks.
    if (!m_tasks.isEmpty())
        KPTClientFileTranser::getInstance()->cancelTransTask(m_tasks.keys());
    qDeleteAll(m_tasks);
    m_tasks.clear();
}

void LicensePlateAlmRetrieval::slotGoToPage(int pageNum, int pageSize)
{
    // The same limits as in requestOf, so the serial numbers in alarmRows are counted with the
    // values that are sent.
    m_pageNum = qMax(1, pageNum);
    m_pageSize = qMax(10, pageSize);
    ZqLoaddingWidget loading(this, false);
    loading.startLoadding(0);
    // Everything from the earlier load goes before the new request. If the request fails or finds
    // nothing, the table therefore stays empty instead of showing old rows.
    cancelTasks();
    m_kept.clear();
    m_toastedServers.clear();
    m_expected = 0;
    m_ended = 0;
    m_tableView->clearTable();

    OstrelUser user;
    KptClient::getInstance()->getCurUserInfo(user);
    OstrelGetTargetCompareAlarmRequestMessage request = requestOf(m_condition, user.get_id(), m_pageNum, m_pageSize);
    OstrelGetTargetCompareAlarmResponseMessage response;
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    if (!manager->getTargetCompareAlarm(request, response)) {
        setTips(tr("TK_GetFailed") + manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    const OstrelPaging &paging = response.paging;
    // The page tool is disconnected while it takes the new paging values, so a page signal raised
    // by setPageInfo cannot start another load from inside this one.
    m_pageTool->disconnect(this);
    m_pageTool->setPageInfo(paging.page_count, paging.page_num, paging.page_size, paging.total_count);
    connect(m_pageTool, &ZqPageToolView::signalGoToPage, this, &LicensePlateAlmRetrieval::slotGoToPage);
    if (response.alarmRecords.empty()) {
        setTips(tr("TK_NoRecords"), ZqMessageBoxFlowDownWidget::Success);
        qDebug() << "alarmlist is empty";
        return;
    }
    // The records this page handles, whatever recordCount says.
    m_expected = int(response.alarmRecords.size());
    // m_expected must be set by now: records that cannot be downloaded end inside this call, and
    // endRecord compares against it.
    downloadAlarmPictures(response.alarmRecords);
}

// Gives each record one of three ends: refused for lack of a local path, failed for lack of a
// server connection, or handed to the file transfer. The first two reach endRecord at once, so a
// page without any transfer still gets its rows.
void LicensePlateAlmRetrieval::downloadAlarmPictures(const std::vector<TargetCompareAlarmRecord> &records)
{
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    for (size_t i = 0; i < records.size(); ++i) {
        TargetCompareAlarmRecord record = records[i];
        const QString remote = text(record.snapInfo.picturePath);
        const QString local = KPTClientAIManager::getUniqueLocalPicPath(remote, false);
        const QString serverUid = text(record.serverUid);
        // The server is not asked for a handle when there is no local path to save to.
        const int handle = local.isEmpty() ? 0 : manager->getYXAServerHandle(serverUid);
        if (local.isEmpty()) {
            qWarning() << "LicensePlateAlmRetrieval refused the picture path" << remote;
            endRecord(record, false);
        } else if (handle <= 0) {
            // One warning per server and load: ten records from one unreachable server give one
            // tip and ten rows with the substitute picture.
            if (!m_toastedServers.contains(serverUid)) {
                m_toastedServers.insert(serverUid);
                setTips(tr("TK_ConnectYXAFaile! ") + serverUid, ZqMessageBoxFlowDownWidget::Warning);
            }
            endRecord(record, false);
        } else {
            QDir().mkpath(QFileInfo(local).absolutePath());
            // The path is switched to the local file before the copy is made, since
            // processTransEvent later reads the picture from the copy's path.
            record.snapInfo.picturePath = local.toStdString();
            auto copy = std::make_unique<TargetCompareAlarmRecord>(record);
            TransTaskInfo task;
            task.init(handle, { { local, remote } }, 0, this, copy.get());
            // Ownership of the copy passes to m_tasks under the task's id. processTransEvent or
            // cancelTasks frees it.
            m_tasks.insert(KPTClientFileTranser::getInstance()->addTransTask(task), copy.release());
        }
        // Handles pending events after records 0, 10, 20 and so on, keeping the window responsive.
        // Transfers may finish during this call; the rows still wait, as m_expected already counts
        // the whole page.
        if (i % 10 == 0)
            QCoreApplication::processEvents();
    }
}

bool LicensePlateAlmRetrieval::event(QEvent *event)
{
    if (event->type() != FileTransStateChangedEvent::EventType)
        return QWidget::event(event);
    processTransEvent(*static_cast<FileTransStateChangedEvent *>(event));
    event->accept();
    return true;
}

void LicensePlateAlmRetrieval::processTransEvent(const FileTransStateChangedEvent &event)
{
    // Tasks of an earlier load were cancelled and forgotten with their
    // copies: their late events change nothing.
    const auto found = m_tasks.find(event.m_nTaskId);
    if (found == m_tasks.end())
        return;
    // Finished means progress 100 on the last file. Progress -1 means failure, and other values,
    // such as 40, leave the task waiting.
    const bool isDone = event.m_nProgress == 100 && event.m_nFileIndex == event.m_nFileCount;
    if (!isDone && event.m_nProgress != -1)
        return;
    // Takes the copy back from the map, so it is freed on each way out, and the task is forgotten
    // before endRecord can fill the table.
    std::unique_ptr<TargetCompareAlarmRecord> record(found.value());
    m_tasks.erase(found);
    if (!isDone) {
        qDebug() << "AICompareSearchWidget::processTransEvent() Download Error";
        endRecord(*record, false);
        return;
    }
    const QString path = text(record->snapInfo.picturePath);
    // A completed transfer does not prove a readable picture, so the file is read once here; an
    // unreadable one is treated like a failed download.
    const bool isLoaded = !BoundedImageReader::read(path).isNull();
    if (!isLoaded)
        qDebug() << "LicensePlateAlmRetrieval pixmap is null url" << path;
    endRecord(*record, isLoaded);
}

// Records arrive in the order they end, not the order of the server's answer, and m_kept keeps
// that order for the rows. The parameter is a copy, so replacing its picture path leaves the
// caller's record alone.
void LicensePlateAlmRetrieval::endRecord(TargetCompareAlarmRecord record, bool isLoaded)
{
    if (!isLoaded)
        record.snapInfo.picturePath = kNoDataPicture;
    m_kept.append(record);
    ++m_ended;
    if (m_ended == m_expected)
        showAlarmRows();
}

void LicensePlateAlmRetrieval::initTranslation()
{
    m_tableView->updateHeaders(columns());
    // Rows are rebuilt from the kept records without a new request. While pictures are still
    // loading the table is empty, and the rows get the new language when they are first shown.
    if (m_tableView->rowCount() > 0 && !m_kept.isEmpty())
        m_tableView->retranslateRows(alarmRows());
}

void LicensePlateAlmRetrieval::showAlarmRows()
{
    const QList<ZqTableDataList> rows = alarmRows();
    if (!rows.isEmpty())
        m_tableView->setTableData(rows);
}

// Builds the cells in the order of columns(); the last column, the operation, gets no cell here.
QList<ZqTableDataList> LicensePlateAlmRetrieval::alarmRows() const
{
    const QVector<Node> libraries = KPTClientAIManager::getInstance()->getLicensePlateGroupNodes();
    // Numbering continues across pages: page 3 with 20 rows per page starts from 40, so its first
    // row shows 41.
    int serial = (m_pageNum - 1) * m_pageSize;
    QList<ZqTableDataList> rows;
    for (int i = 0; i < m_kept.size(); ++i) {
        const TargetCompareAlarmRecord &record = m_kept.at(i);
        const OstrelAlarmMessage &alarm = record.alarm;
        ZqTableDataList cells;
        ZqTableData first;
        first.checkable = true;
        first.text = QString::number(++serial);
        // The key is the position in m_kept, not the serial number shown, so it restarts at 0 on
        // each page and is valid just for the current load.
        first.key = QString::number(i);
        cells << first;
        const auto plain = [&cells](const QString &value) {
            ZqTableData cell;
            cell.text = value;
            // Qt renders tool tips that look like markup as rich text. Escaping makes a name
            // containing "<b>" appear as written.
            cell.toolTip = value.toHtmlEscaped();
            cells << cell;
        };
        plain(text(alarm.get_channel_name()));
        plain(text(alarm.get_alarm_time()));
        plain(text(record.snapInfo.plateNumber));
        ZqTableData picture;
        picture.picture = text(record.snapInfo.picturePath);
        cells << picture;
        // This text stays when the record's library id matches none of the known plate libraries.
        QString library = tr("TK_NoEnterLib");
        for (const Node &node : libraries) {
            if (node.id == record.personInfo.get_library_id()) {
                library = AppTranslationHelper::translate(node.name);
                break;
            }
        }
        plain(library);
        plain(PlatformValueTexts::getAlarmProcessStateText(alarm.get_status()));
        const bool isProcessed = alarm.get_status() == kProcessedStatus;
        plain(isProcessed ? text(alarm.get_accepter()) : QString());
        plain(isProcessed ? text(alarm.get_accept_time()) : QString());
        QString rank;
        if (isProcessed) {
            // A rank code without a known rank leaves the result cell empty.
            if (const OstrelAlarmRank *found = KptClient::getInstance()->getAlarmRankById(alarm.get_rank_code()))
                rank = AppTranslationHelper::translate(text(found->get_rank_name()));
        }
        plain(rank);
        rows << cells;
    }
    return rows;
}

void LicensePlateAlmRetrieval::slotOperatorButtonClicked(ZqOperatorType operatorType, const QString &dataId)
{
    if (operatorType != OperatorEdit)
        return;
    bool isNumber = false;
    const int index = dataId.toInt(&isNumber);
    // toInt gives 0 for text that is no number, which would open the first record; the flag
    // prevents that.
    if (isNumber)
        openAlarmProcessDialog({ index });
}

void LicensePlateAlmRetrieval::openAlarmProcessDialog(const QList<int> &indexes)
{
    if (!m_rowDialog) {
        m_rowDialog = new OverTemperatureProcessDialog(this);
        connect(m_rowDialog, &OverTemperatureProcessDialog::signalAlarmFinished, this,
            &LicensePlateAlmRetrieval::slotAlarmProcessFinised);
    }
    // The dialog is reused, so alarms from an earlier opening are removed first.
    m_rowDialog->clearAlarmList();
    for (int index : indexes) {
        // Indexes outside the current page are skipped, as are alarms whose type code is unknown,
        // because the dialog needs the type's flag.
        if (index < 0 || index >= m_kept.size())
            continue;
        const OstrelAlarmMessage &alarm = m_kept.at(index).alarm;
        const OstrelAlarmType *type = KptClient::getInstance()->getAlarmTypeByCode(alarm.get_alarm_type_code());
        if (!type) {
            qDebug() << "LicensePlateAlmRetrieval::openAlarmProcessDialog  fail alarmType is nullptr " << index;
            continue;
        }
        m_rowDialog->setOpenDialogCheckVisible(false);
        m_rowDialog->appendAlarm({ type->get_alarm_type_flag(), QVariant::fromValue(alarm) }, false);
    }
}

void LicensePlateAlmRetrieval::processSelectedAlarms()
{
    const QStringList keys = m_tableView->getCheckedRowKeys();
    if (keys.isEmpty()) {
        setTips(tr("TK_SeleteAlarmToProcess"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    // The alarms are copied out of m_kept, so the list handed over does not depend on the page
    // staying loaded.
    QVector<OstrelAlarmMessage> alarms;
    for (const QString &key : keys) {
        const int index = key.toInt();
        if (index >= 0 && index < m_kept.size())
            alarms.append(m_kept.at(index).alarm);
    }
    m_batchDialog->openDialog(alarms);
}

void LicensePlateAlmRetrieval::slotAlarmProcessFinised()
{
    setTips(tr("TK_ProcessAlarmFinised"), ZqMessageBoxFlowDownWidget::Success);
    // Reloads from the server, since the status, handler and result shown come from its answer.
    // The list returns to page 1, whichever page was open.
    slotGoToPage(1, m_pageTool->getPageSize());
}
