/*
 * Loads one page of alarms from the platform, fetches each alarm's pictures and fills the table as
 * the fetches end. slotGoToPage drops everything of the page before, queries, and hands the alarms
 * to queueDownloads, which starts a transfer task per alarm or adds the row at once when nothing
 * is to be fetched. Transfer events come back through event() to processTransEvent, which turns
 * the task's record into a row; addRow collects rows and showPendingRows inserts them in batches.
 * m_taskIds and m_lastQueued together decide when the page is over, and paging and searching stay
 * disabled until then. m_alarms keeps the alarms as listed, m_pictures the same alarms with local
 * picture paths.
 */
#include "OverTemperatureAlarm.h"

#include "AlarmSearchProcessDlg.h"
#include "AppTranslationHelper.h"
#include "BoundedImageReader.h"
#include "FileTransStateChangedEvent.h"
#include "KPTClientAIManager.h"
#include "KPTClientFileTranser.h"
#include "KptClient.h"
#include "OverTemperatureProcessDialog.h"
#include "ZqLoaddingWidget.h"
#include "ZqMessageBoxFlowDownWidget.h"
#include "ZqPageToolView.h"
#include "ZqTableView.h"

#include <ZizariSdk.h>

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace {

constexpr int kRowHeight = 100;
constexpr int kPictureMaxWidth = 80;
// Alarms queued between two turns of the event loop, so that a long page does not freeze the
// window.
constexpr int kYieldEvery = 10;
// The least time in milliseconds between two timed insertions of rows into the table.
constexpr int kShowSliceMs = 50;
// Only alarms with this status get the cells for who handled them, when, and with what result.
constexpr int kStatusProcessed = 2;
constexpr int kMisinformation = 1;

QString text(const std::string &value)
{
    return QString::fromStdString(value);
}

// The picture itself when its header reads as a picture, else the no-data
// picture. The picture is decoded later, off the GUI thread, by the table,
// which shows the no-data picture as well when the rest does not decode.
QString shownPicture(const QString &path)
{
    // Only the header is read here, which keeps the check cheap on the GUI thread; an absent or
    // empty file has no valid size and falls back too.
    if (path.isEmpty() || !BoundedImageReader::size(path).isValid())
        return QLatin1String(OverTemperatureAlarm::kNoDataPicture);
    return path;
}

} // namespace

OverTemperatureAlarm::OverTemperatureAlarm(QWidget *parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("OverTemperatureAlarm"));
    setWindowTitle(QStringLiteral("Form"));
    resize(1115, 565);
    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setContentsMargins(0, 0, 0, 0);
    m_table = new ZqTableView(this);
    m_table->setObjectName(QStringLiteral("widgetTable"));
    column->addWidget(m_table, 1);
    m_pageTool = new ZqPageToolView(this);
    m_pageTool->setObjectName(QStringLiteral("widgetPageTool"));
    column->addWidget(m_pageTool);
    // Needs the table and the page bar created above, since it configures the table at once.
    initForm();
}

OverTemperatureAlarm::~OverTemperatureAlarm()
{
    // Running tasks hold a pointer to this page and to their records, so they have to be cancelled
    // before either goes away.
    cancelTransfers();
}

void OverTemperatureAlarm::initForm()
{
    m_table->initHeaders(organizeHeaders(), true, OperatorEdit, true);
    m_table->setRowHeight(kRowHeight);
    m_table->setPictureMaxWidth(kPictureMaxWidth);
    m_table->setMissingPicture(QLatin1String(kNoDataPicture));
    // A page holds up to a hundred rows of two pictures each; only the rows
    // in view need their pictures and buttons.
    m_table->setDeferredCellWidgets(true);
    connect(m_table, &ZqTableView::signalOperatorButtonClicked, this,
        &OverTemperatureAlarm::slotOperatorButtonClicked);
    // Created up front, unlike the row dialog, because processSelectedAlarms() uses it without a
    // check.
    m_batchDialog = new AlarmSearchProcessDlg(this);
    connect(m_batchDialog, &AlarmSearchProcessDlg::signalAlarmFinished, this,
        &OverTemperatureAlarm::slotAlarmProcessFinised);
}

QList<ZqTableColumn> OverTemperatureAlarm::organizeHeaders() const
{
    // The order is a contract with rowCells(), which fills the cells by position. The last column
    // gets no cell there: it belongs to the table's edit button.
    return { { tr("TK_Id"), 0.05, SortInt }, { tr("TK_Snap"), 0.1, SortText }, { tr("TK_Picture"), 0.1, SortText },
        { tr("TK_Information"), 0.12, SortText }, { tr("TK_Temperature"), 0.12, SortReal },
        { tr("TK_CaptureTime"), 0.13, SortText }, { tr("TK_Status"), 0.13, SortText },
        { tr("TK_Executant"), 0.1, SortText }, { tr("TK_E-time"), 0.1, SortDateTime },
        { tr("TK_Results"), 0.1, SortText }, { tr("TK_Operator"), 0.1, SortText } };
}

void OverTemperatureAlarm::initTranslation()
{
    m_table->updateHeaders(organizeHeaders());
    m_pageTool->initTranslation();
    // The alarms shown stay, with their numbers and ticks (no new query or
    // download), in the new language.
    QList<ZqTableDataList> rows;
    // The row key is the alarm id and column 0 the running number. The number is read back and not
    // counted again, because rows stand in the order their downloads ended and the user may have
    // sorted them since.
    for (int row = 0; row < m_table->rowCount(); ++row)
        rows.append(rowCells(m_table->rowKey(row).toInt(), m_table->getItemText(row, 0).toInt()));
    if (!rows.isEmpty())
        m_table->retranslateRows(rows);
}

void OverTemperatureAlarm::startSearch(const QString &timeRange, int processState, int personGroupId,
    const QString &personGroupName, int subTypeFlag)
{
    m_timeRange = timeRange;
    m_processState = processState;
    m_personGroupId = personGroupId;
    m_personGroupName = personGroupName;
    m_subTypeFlag = subTypeFlag;
    // A new query starts at page 1, as the page now open may not exist in its result. The query is
    // kept in the members because paging and reloading run it again.
    slotGoToPage(1, m_pageTool->getPageSize());
}

void OverTemperatureAlarm::startSearch(OverTempAlarmSearchCondition condition)
{
    // The frame's knownPerson value travels as the sub-type flag of the request.
    startSearch(condition.timeRange, condition.state, condition.libraryId, condition.libraryName,
        condition.knownPerson);
}

void OverTemperatureAlarm::cancelTransfers()
{
    // The tasks are cancelled before their records are deleted, because each task was given a raw
    // pointer to its record.
    if (!m_taskIds.isEmpty())
        KPTClientFileTranser::getInstance()->cancelTransTask(m_taskIds);
    m_taskIds.clear();
    // A cancelled task posts nothing more: its record is freed here.
    qDeleteAll(m_records);
    m_records.clear();
}

void OverTemperatureAlarm::enablePaging(bool isEnabled)
{
    // The bar and the search button are switched together: either one could start another load
    // while queueDownloads() is still running and lets events through.
    m_pageTool->setPageEnabled(isEnabled);
    emit enableSearchBtn(isEnabled);
}

void OverTemperatureAlarm::slotGoToPage(int page, int pageSize)
{
    // Callers may pass 0 for the page, as slotProcessFinished() does; it becomes 1. A page size
    // under 10 is raised to 10.
    page = qMax(page, 1);
    pageSize = qMax(pageSize, kMinPageSize);
    ZqLoaddingWidget loading(this);
    loading.startLoadding(0);
    // Comes before the containers are cleared and the new query is sent, so that no late event of
    // the old page can add a row to the new one.
    cancelTransfers();
    m_alarms.clear();
    m_pictures.clear();
    m_pendingRows.clear();
    m_sinceShown.invalidate(); // a new page's first rows show at once
    m_table->clearTable();
    m_expectedRows = 0;
    m_lastQueued = false;

    OstrelUser user;
    KptClient::getInstance()->getCurUserInfo(user);
    OstrelGetOverTemperatureAlarmRequestMessage request;
    const QStringList range = m_timeRange.split(QLatin1Char('~'));
    // Only a range of exactly two parts, as in "start~end", sets the times; with anything else the
    // request goes out without them.
    if (range.size() == 2) {
        request.start_time = range.at(0).toStdString();
        request.end_time = range.at(1).toStdString();
    }
    request.user_id = user.get_id();
    request.person_group_id = m_personGroupId;
    request.process_state = m_processState;
    request.sub_type_flag = m_subTypeFlag;
    request.page_num = page;
    request.page_size = pageSize;
    OstrelGetOverTemperatureAlarmResponseMessage response;
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    // On failure the table stays empty, since it was cleared above, and the page bar keeps its
    // former numbers and connection, so the user can try again from there.
    if (!manager->getOverTemperatureAlarmMessage(request, response)) {
        setTips(tr("TK_GetFailed") + manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Warning);
        loading.stopLoadding();
        return;
    }
    const QVector<OstrelQueryOverTemperatureAlarm> alarms(response.alarms.begin(), response.alarms.end());
    // A reference into the shared manager, so it is read here, before queueDownloads() lets other
    // events run that could send another query.
    const PageInfo &info = manager->m_objPageInfo;
    // The bar is cut off while its numbers are set, so a signalGoToPage sent from within
    // setPageInfo() cannot start a second load. Connecting anew after each query also leaves
    // exactly one connection, where a second one would load every page twice.
    disconnect(m_pageTool, nullptr, this, nullptr);
    m_pageTool->setPageInfo(info.pageCount, info.pageNum, info.pageSize, info.totalCount);
    connect(m_pageTool, &ZqPageToolView::signalGoToPage, this, &OverTemperatureAlarm::slotGoToPage);
    if (alarms.isEmpty()) {
        qDebug() << "alarmlist is empty";
        setTips(tr("TK_NoRecords"), ZqMessageBoxFlowDownWidget::Success);
    } else {
        qDebug() << "alarmlist size: " << alarms.size();
        // Has to be set before the first row is added, as showPendingRows() compares the row count
        // with it to announce the end of the search.
        m_expectedRows = alarms.size();
        queueDownloads(alarms);
    }
    loading.stopLoadding();
}

void OverTemperatureAlarm::queueDownloads(const QVector<OstrelQueryOverTemperatureAlarm> &alarms)
{
    // Paging is off before the first processEvents() below, because a page change in the middle of
    // this loop would clear the containers it is filling.
    enablePaging(false);
    m_lastQueued = false;
    QString missingServer;
    for (int i = 0; i < alarms.size(); ++i) {
        const OstrelQueryOverTemperatureAlarm &alarm = alarms.at(i);
        const int alarmId = alarm.get_alarm().get_id();
        m_alarms.insert(alarmId, alarm);
        // The first alarm whose server has no session sets missingServer. From that alarm on no
        // download is tried, the remaining rows get the no-data picture, and the user sees one
        // message after the loop instead of one per alarm.
        if (missingServer.isNull() && !downloadPictures(alarm, alarmId))
            missingServer = text(alarm.get_server_uid());
        if (!missingServer.isNull()) {
            // The alarm stays listed, without its pictures.
            AlarmPictureRecord record { alarm, alarmId };
            record.alarm.set_snap_picture_url(kNoDataPicture);
            record.alarm.set_person_picture_url(kNoDataPicture);
            addRow(record);
        }
        // Runs at alarms 0, 10, 20 and so on. Transfer events may be handled in here, so tasks can
        // finish while later ones are not queued yet.
        if (i % kYieldEvery == 0)
            QCoreApplication::processEvents();
    }
    // Until now an empty m_taskIds could simply mean that the early downloads were faster than
    // this loop; from here on it means the page is over.
    m_lastQueued = true;
    if (!missingServer.isNull())
        setTips(tr("TK_ConnectYXAFaile! ") + missingServer, ZqMessageBoxFlowDownWidget::Error);
    // With no task left no further event will call finishTask(), so the page is ended here. This
    // covers pages without pictures and downloads that all ended during the loop.
    if (m_taskIds.isEmpty()) {
        showPendingRows();
        enablePaging(true);
    }
}

bool OverTemperatureAlarm::downloadPictures(const OstrelQueryOverTemperatureAlarm &alarm, int alarmId)
{
    // Held by the unique_ptr until the task is queued, so the early returns below free it.
    auto record = std::make_unique<AlarmPictureRecord>(AlarmPictureRecord { alarm, alarmId });
    QList<QPair<QString, QString>> files;
    const QString snapshotUrl = text(alarm.get_snap_picture_url());
    // The record gets the local path before the file exists; processTransEvent() checks later
    // whether it really arrived.
    const QString snapshot = snapshotUrl.isEmpty() ? QString() : KPTClientAIManager::getFlatLocalPicPath(snapshotUrl);
    if (!snapshot.isEmpty())
        files.append({ snapshot, snapshotUrl });
    record->alarm.set_snap_picture_url(snapshot.isEmpty() ? std::string(kNoDataPicture) : snapshot.toStdString());
    const QString personUrl = text(alarm.get_person_picture_url());
    QString person = QLatin1String(kNoDataPicture);
    // A person id of 0 or less means there is no registered person whose picture could be fetched.
    if (!personUrl.isEmpty() && alarm.get_person_id() > 0) {
        const QString local = KPTClientAIManager::getFlatLocalPicPath(personUrl);
        if (!local.isEmpty()) {
            files.append({ local, personUrl });
            person = local;
        }
    } else {
        // The built-in picture exists locally: the service skips it.
        files.append({ person, person });
    }
    record->alarm.set_person_picture_url(person.toStdString());

    // An alarm without pictures (a camera's own alarm) needs no analysis
    // server, and a missing one must not cost later alarms their pictures.
    if (snapshot.isEmpty() && person == QLatin1String(kNoDataPicture)) {
        // The row goes in without a task, so it does not hold back the end of the page.
        addRow(*record); // nothing to fetch
        return true;
    }
    const int handle = KPTClientAIManager::getInstance()->getYXAServerHandle(text(alarm.get_server_uid()));
    if (handle <= 0)
        return false;
    TransTaskInfo task;
    // The events come to this widget. The task only borrows the record; m_records owns it from the
    // release() below.
    task.init(handle, files, 0, this, record.get());
    task.retryTimes = 3;
    task.timeout = 3;
    const int taskId = KPTClientFileTranser::getInstance()->addTransTask(task);
    // Both entries are made before control returns to the event loop, so an event posted for this
    // task finds its id and its record.
    m_taskIds.append(taskId);
    m_records.insert(taskId, record.release());
    return true;
}

bool OverTemperatureAlarm::event(QEvent *event)
{
    // The event type is checked before the cast, since the static_cast itself verifies nothing.
    if (event->type() == FileTransStateChangedEvent::EventType) {
        processTransEvent(*static_cast<FileTransStateChangedEvent *>(event));
        event->accept();
        return true;
    }
    return BaseWidget::event(event);
}

void OverTemperatureAlarm::processTransEvent(const FileTransStateChangedEvent &event)
{
    const bool isFailed = event.m_nProgress == -1;
    // 100 is reached once per file, so only the 100 of the last file ends the task: with two
    // files, 100 at index 1 is still progress and 100 at index 2 is the end.
    const bool isDone = event.m_nProgress == 100 && event.m_nFileIndex == event.m_nFileCount;
    if (!isFailed && !isDone) {
        qDebug() << "transing!!";
        return;
    }
    // Events of a page left before are not this page's: their records went
    // with the cancel.
    AlarmPictureRecord *record = m_records.take(event.m_nTaskId);
    if (!record)
        return;
    if (isFailed)
        qWarning() << "OverTemperatureAlarm download failed, alarm" << record->alarmId;
    AlarmPictureRecord shown = *record;
    delete record;
    // Each picture is checked on its own, also after a failure, so a snapshot that did arrive is
    // shown even when the person's picture did not.
    shown.alarm.set_snap_picture_url(shownPicture(text(shown.alarm.get_snap_picture_url())).toStdString());
    shown.alarm.set_person_picture_url(shownPicture(text(shown.alarm.get_person_picture_url())).toStdString());
    addRow(shown);
    // Called after addRow(), so that the last row is already pending when the page is closed.
    finishTask(event.m_nTaskId);
}

void OverTemperatureAlarm::finishTask(int taskId)
{
    // A page ends when no task is left and the queueing loop is through; either condition alone
    // would release the bar too early.
    m_taskIds.removeAll(taskId);
    if (m_taskIds.isEmpty() && m_lastQueued) {
        qDebug() << "OverTemperatureAlarm::removeTaskFromTaskid() Already Empty";
        // Every row is in the table before the bar comes back.
        showPendingRows();
        enablePaging(true);
    }
}

void OverTemperatureAlarm::addRow(const AlarmPictureRecord &record)
{
    // Stored first, because rowCells() looks the local picture paths up here.
    m_pictures.insert(record.alarmId, record);
    // The number counts on from the earlier pages and includes rows still waiting. With 50 rows a
    // page, page index 1, 3 rows in the table and 2 pending, the next row is 50 + 3 + 2 + 1 = 56.
    m_pendingRows.append(rowCells(record.alarmId,
        m_pageTool->getPageSize() * qMax(m_pageTool->getCurrentPageIndex(), 0) + m_table->rowCount()
            + m_pendingRows.size() + 1));
    if (!m_isShowQueued) {
        m_isShowQueued = true;
        // Each insertion lays the table out and paints it again, so rows go
        // in at most once a slice; the last ones go in when the page ends.
        const qint64 wait = m_sinceShown.isValid() ? qMax<qint64>(0, kShowSliceMs - m_sinceShown.elapsed()) : 0;
        QTimer::singleShot(int(wait), this, &OverTemperatureAlarm::showPendingRows);
    }
}

void OverTemperatureAlarm::showPendingRows()
{
    m_isShowQueued = false;
    // Usual when the end of the page has already put the rows in and the queued timer fires
    // afterwards.
    if (m_pendingRows.isEmpty())
        return;
    // The list is emptied before the table is touched, so rows added from then on wait for the
    // next batch and none goes in twice.
    const QList<ZqTableDataList> rows = std::exchange(m_pendingRows, {});
    m_table->appendRows(rows);
    m_sinceShown.start();
    if (m_table->rowCount() == m_expectedRows)
        setTips(tr("TK_SearchFinised"), ZqMessageBoxFlowDownWidget::Success);
}

// Builds the cells from left to right in the order of organizeHeaders(). It reads only stored
// data, so it serves new rows and a change of language alike.
ZqTableDataList OverTemperatureAlarm::rowCells(int alarmId, int number) const
{
    const auto picture = m_pictures.constFind(alarmId);
    // The copy with local paths is preferred; the alarm as listed is used only while no pictures
    // are stored for it.
    const OstrelQueryOverTemperatureAlarm item
        = picture != m_pictures.constEnd() ? picture->alarm : m_alarms.value(alarmId);
    const OstrelAlarmMessage &alarm = item.get_alarm();
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    ZqTableDataList cells;
    ZqTableData cell;
    // Appends the cell and resets it, so that a picture, key or tool tip does not carry over into
    // the next column.
    auto push = [&cells, &cell]() {
        cells.append(cell);
        cell.reset();
    };
    cell.checkable = true;
    cell.text = QString::number(number);
    cell.key = QString::number(alarmId);
    push();
    cell.picture = text(item.get_snap_picture_url());
    push();
    cell.picture = text(item.get_person_picture_url());
    push();
    if (item.get_similarity() < 0 || item.get_person_id() < 0) {
        cell.text = tr("TK_Stranger");
    } else {
        const OstrelPersonGroup group = manager->getPersonGroupById(item.get_person_group_id());
        const OstrelPersonGroup parent = manager->getPersonGroupById(group.get_parent_id());
        const QString groupName = AppTranslationHelper::translate(text(group.get_group_name()));
        const QString parentName = AppTranslationHelper::translate(text(parent.get_group_name()));
        // A group whose parent has the same name is shown once; otherwise the form is "Staff/Day
        // shift".
        const QString path = groupName == parentName ? groupName : parentName + QLatin1Char('/') + groupName;
        // The similarity is a fraction: 0.8734 becomes "87.34%".
        const QString similarity = QString::number(double(item.get_similarity()) * 100, 'g', 6) + QLatin1Char('%');
        cell.text = QStringList { text(alarm.get_location()), text(item.get_person_name()), path, similarity }.join(
            QLatin1String("\n\r"));
        cell.toolTip = manager->getPersonGroupFullName(item.get_person_group_id());
    }
    push();
    // Rich text holding a formatted number only.
    cell.label = tr("<font color=\"red\" size= \"5\"> %1</font>")
                     .arg(KPTClientAIManager::convertTemperature(item.get_measured_temperature(), true));
    push();
    cell.text = text(alarm.get_alarm_time());
    push();
    cell.text = AppTranslationHelper::getAlarmProcessStateText(alarm.get_status());
    push();
    // An unprocessed alarm ends here with seven cells, a processed one has ten.
    if (alarm.get_status() == kStatusProcessed) {
        cell.text = text(KPT_TransDecrypt(alarm.get_accepter()));
        push();
        cell.text = text(alarm.get_accept_time());
        push();
        const QString separator = QStringLiteral(", ");
        QString result = tr("TK_MeasuredTemperature: ")
            + KPTClientAIManager::convertTemperature(item.get_actual_temperature(), true) + separator
            + tr("TK_AlarmConfirm: ");
        // A false alarm has no reason to show, so the text ends with the confirmation.
        if (item.get_confirmation() == kMisinformation) {
            result += tr("TK_MisInformation");
        } else {
            result += tr("TK_OverTmpe") + separator + tr("TK_AlarmReason: ");
            if (const OstrelOverTemperatureReason *reason
                = KptClient::getInstance()->getOverTmpReasonById(item.get_reason_id())) {
                // The pointer is null when the client knows no reason with this id; then the bare
                // id is shown so the cell still tells something.
                result += AppTranslationHelper::translate(text(reason->get_reason_type_name()));
            } else {
                qDebug() << "alarmReason is invalite" << item.get_reason_id();
                result += QString::number(item.get_reason_id());
            }
        }
        cell.text = result;
        push();
    }
    return cells;
}

void OverTemperatureAlarm::slotOperatorButtonClicked(ZqOperatorType type, const QString &key)
{
    if (type != OperatorEdit) {
        setTips(tr("TK_UnknowType"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    // Created at the first click and kept, so the signal is connected just once.
    if (!m_rowDialog) {
        m_rowDialog = new OverTemperatureProcessDialog(this);
        connect(m_rowDialog, &OverTemperatureProcessDialog::signalProcessFinished, this,
            &OverTemperatureAlarm::slotProcessFinished);
    }
    const int alarmId = key.toInt();
    // Taken from m_alarms and not from m_pictures: the dialog gets the snapshot address as the
    // platform listed it, not the path of the local copy.
    const OstrelQueryOverTemperatureAlarm item = m_alarms.value(alarmId);
    OstrelSnapTargetSource source;
    source.server_uid = item.get_server_uid();
    source.channel_uid = item.get_alarm().get_uid();
    source.snap_time = item.get_alarm().get_alarm_time();
    source.snap_url = item.get_snap_picture_url();
    source.alarm_id = alarmId;
    source.alarm_flag = 1;
    qDebug() << "slotOperatorButtonClicked " << key << text(item.get_snap_picture_url()) << "alarmtime"
             << text(item.get_alarm().get_alarm_time());
    m_rowDialog->openDialog(source, false);
}

void OverTemperatureAlarm::processSelectedAlarms()
{
    const QStringList keys = m_table->getCheckedRowKeys();
    if (keys.isEmpty()) {
        setTips(tr("TK_SeleteAlarmToProcess"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    QMap<int, OstrelAlarmMessage> picked;
    for (const QString &key : keys)
        picked.insert(key.toInt(), m_alarms.value(key.toInt()).get_alarm());
    m_batchDialog->openDialog(picked);
}

void OverTemperatureAlarm::slotProcessFinished()
{
    qDebug() << "slotProcessFinished ";
    setTips(tr("TK_ProcessAlarmFinised"), ZqMessageBoxFlowDownWidget::Success);
    // Page 0 is raised to 1, so after a single alarm the list returns to its first page, with 50
    // rows, whichever page was open.
    slotGoToPage(0, kReloadPageSize);
}

void OverTemperatureAlarm::slotAlarmProcessFinised()
{
    // The bar counts pages from 0 and the request from 1, so index 2 reloads page 3 and the user
    // stays where the batch was started.
    slotGoToPage(m_pageTool->getCurrentPageIndex() + 1, m_pageTool->getPageSize());
}
