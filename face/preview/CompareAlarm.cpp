/*
 * Shows the comparison alarms of a search as a paged table in which a row appears only after both
 * its pictures are available. slotGoToPage drops the previous load and queries one page, and
 * showRecords queues a download task per alarm. Transfer events come back through event() to
 * processTransEvent, and settle adds the rows in query order, whatever order the downloads finish
 * in. m_order, m_settled and m_nextRow carry that ordering, while m_tasks owns the picture data of
 * the running tasks. Paging and searching are blocked during a load until it ends or the guard
 * timer fires.
 */
#include "CompareAlarm.h"

#include "AlarmSearchProcessDlg.h"
#include "BoundedImageReader.h"
#include "OverTemperatureProcessDialog.h"

#include <AppTranslationHelper.h>
#include <FileTransStateChangedEvent.h>
#include <KPTClientAIManager.h>
#include <KPTClientFileTranser.h>
#include <KptClient.h>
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
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The alarm status from which rowOf adds the cells for who handled the alarm, when, and with what
// result.
constexpr int kProcessedStatus = 2;

QString text(const std::string &value)
{
    return QString::fromStdString(value);
}

} // namespace

CompareAlarm::CompareAlarm(QWidget *parent)
    : BaseWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CompareAlarm"));
    resize(400, 300);
    setWindowTitle(tr("Form"));
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    m_table = new ZqTableView(this);
    m_table->setObjectName(QStringLiteral("widgetTable"));
    m_pageTool = new ZqPageToolView(this);
    m_pageTool->setObjectName(QStringLiteral("widgetPageTool"));
    layout->addWidget(m_table, 1);
    layout->addWidget(m_pageTool);
    initForm();
}

CompareAlarm::~CompareAlarm()
{
    // Running tasks name this widget as their receiver and point to picture data that it owns, so
    // they are cancelled before the members go.
    cancelTasks();
}

// rowOf appends its cells in this column order, so a column added or moved here has to be changed
// there as well.
QList<ZqTableColumn> CompareAlarm::organizeHeaders() const
{
    return { { QObject::tr("TK_Id"), 0, SortInt }, { QObject::tr("TK_Snap"), 0.1, SortText },
        { QObject::tr("TK_Picture"), 0.1, SortText }, { QObject::tr("TK_Information"), 0.15, SortText },
        { QObject::tr("TK_CaptureTime"), 0.13, SortText }, { QObject::tr("TK_Status"), 0.13, SortText },
        { QObject::tr("TK_Executant"), 0.13, SortText }, { QObject::tr("TK_E-time"), 0.13, SortDateTime },
        { QObject::tr("TK_Results"), 0.13, SortText }, { QObject::tr("TK_Operator"), 0.13, SortText } };
}

void CompareAlarm::initForm()
{
    connect(m_table, &ZqTableView::signalOperatorButtonClicked, this, &CompareAlarm::slotOperatorButtonClicked);
    m_table->initHeaders(organizeHeaders(), true, OperatorEdit, true);
    m_table->setRowHeight(100);
    m_table->setPictureMaxWidth(80);
    connect(m_pageTool, &ZqPageToolView::signalGoToPage, this, &CompareAlarm::slotGoToPage);
    // The guard limits how long a slow load can keep paging and searching blocked; showRecords
    // starts it and endDownloads stops it.
    m_guard = new QTimer(this);
    m_guard->setSingleShot(true);
    connect(m_guard, &QTimer::timeout, this, &CompareAlarm::slotEnableSearchBtn);
    m_batchDialog = new AlarmSearchProcessDlg(this);
    m_singleDialog = new OverTemperatureProcessDialog(this);
    connect(m_batchDialog, &AlarmSearchProcessDlg::signalAlarmFinished, this, &CompareAlarm::slotAlarmProcessFinised);
    connect(
        m_singleDialog, &OverTemperatureProcessDialog::signalAlarmFinished, this, &CompareAlarm::slotAlarmProcessFinised);
}

void CompareAlarm::initTranslation()
{
    setWindowTitle(tr("Form"));
    m_table->updateHeaders(organizeHeaders());
    m_pageTool->initTranslation();
    // The alarms shown stay, with their ticks (no new query or download),
    // in the new language.
    if (m_table->rowCount() > 0)
        m_table->retranslateRows(shownRows());
}

// Rebuilds the rows already in the table: alarms before m_nextRow that have pictures. Alarms
// without a picture take no number, just as in loadInfo, so each row keeps its number. With 50 per
// page and page index 1 the first row is 51.
QList<ZqTableDataList> CompareAlarm::shownRows() const
{
    QList<ZqTableDataList> rows;
    const int first = m_pageTool->getPageSize() * qMax(0, m_pageTool->getCurrentPageIndex()) + 1;
    for (int i = 0; i < m_nextRow && i < m_order.size(); ++i) {
        const int id = m_order.at(i);
        if (m_pictures.contains(id))
            rows.append(rowOf(id, first + rows.size()));
    }
    return rows;
}

void CompareAlarm::slotSearchFilter(AlarmSearchCondition condition)
{
    // Kept in a member because page changes and the reload after processing repeat the query with
    // the same filter.
    m_filter = condition;
    slotGoToPage(1, m_pageTool->getPageSize());
}

void CompareAlarm::slotGoToPage(int pageNum, int pageSize)
{
    m_pageNum = qMax(1, pageNum);
    m_pageSize = qMax(10, pageSize);
    ZqLoaddingWidget loading(this);
    loading.startLoadding(0);
    // Comes before the containers are cleared: once m_tasks is empty, late events of the old load
    // find no entry and cannot add rows to the new one.
    cancelTasks();
    m_records.clear();
    m_pictures.clear();
    m_order.clear();
    m_settled.clear();
    m_nextRow = 0;
    m_table->clearTable();
    m_expectedRows = 0;

    OstrelUser user;
    KptClient::getInstance()->getCurUserInfo(user);
    const QStringList range = m_filter.timeRange.split(QLatin1Char('~'));
    OstrelGetCompareAlarmRequestMessage request;
    request.user_id = user.get_id();
    request.person_group_id = m_filter.libraryId;
    request.process_state = m_filter.state;
    request.alarm_types.assign(m_filter.alarmTypes.begin(), m_filter.alarmTypes.end());
    // The range is one text with both ends joined by a tilde. Anything that does not split into
    // exactly two parts leaves the request without times.
    if (range.size() == 2) {
        request.start_time = range.at(0).toStdString();
        request.end_time = range.at(1).toStdString();
    }
    request.page_num = m_pageNum;
    request.page_size = m_pageSize;
    OstrelGetCompareAlarmResponseMessage response;
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    if (!manager->getCompareAlarm(request, response)) {
        setTips(QObject::tr("TK_GetFailed") + manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    const OstrelPaging &paging = response.paging;
    updatePageTool(paging.page_num, paging.page_count, paging.page_size, paging.total_count);
    if (response.alarms.empty()) {
        setTips(QObject::tr("TK_NoRecords"), ZqMessageBoxFlowDownWidget::Success);
        qDebug() << "alarmlist is empty";
        return;
    }
    m_expectedRows = int(response.alarms.size());
    qDebug() << "alarmlist size: " << m_expectedRows;
    std::vector<CompareAlarmRecord> records;
    records.reserve(response.alarms.size());
    for (const OstrelQueryOverTemperatureAlarm &row : response.alarms)
        records.push_back(CompareAlarmRecord::fromQuery(row));
    showRecords(records);
}

// Disconnects the pager only from this widget, so that signals sent while it takes the new numbers
// do not start another query; other listeners stay connected.
void CompareAlarm::updatePageTool(int pageNum, int pageCount, int pageSize, int total)
{
    m_pageTool->disconnect(this);
    m_pageTool->setPageInfo(pageCount, pageNum, pageSize, total);
    connect(m_pageTool, &ZqPageToolView::signalGoToPage, this, &CompareAlarm::slotGoToPage);
}

// Paging and searching are switched off first, because the loop lets events run between records
// and a click could otherwise start a new load in the middle of it.
void CompareAlarm::showRecords(const std::vector<CompareAlarmRecord> &records)
{
    m_pageTool->setPageEnabled(false);
    emit enableSearchBtn(false);
    m_guard->start(m_guardMs);
    // Stays false until the last record is handled. Early tasks may finish while the loop is still
    // queueing, and an empty m_tasks must not pass for the end of the load.
    m_lastTaskQueued = false;
    for (size_t i = 0; i < records.size(); ++i) {
        const CompareAlarmRecord &record = records[i];
        // Registered before the download is queued, because processTransEvent keeps pictures only
        // for alarms in m_records and settle walks through m_order.
        m_records.insert(record.alarm.get_id(), record);
        m_order.append(record.alarm.get_id());
        if (!slotDownLoadPicture(record, i + 1 == records.size())) {
            cancelTasks();
            endDownloads();
            setTips(QObject::tr("TK_ConnectYXAFaile! ") + text(record.serverUid), ZqMessageBoxFlowDownWidget::Error);
            return;
        }
        // Lets events run after the records at index 0, 10, 20 and so on, which keeps the window
        // responsive and allows finished downloads to add rows while others are still being
        // queued.
        if (i % 10 == 0) {
            ++m_eventTurns;
            QCoreApplication::processEvents();
        }
    }
}

// Queues the snapshot and the person picture of one alarm as a single task. Returns false only
// when there is no handle for the alarm's server, which makes showRecords stop the whole load; a
// refused path returns true and costs just this one row.
bool CompareAlarm::slotDownLoadPicture(const CompareAlarmRecord &record, bool isLast)
{
    auto picture = std::make_unique<CompareAlarmPicture>();
    picture->person = record.person;
    picture->snap = record.snap;
    picture->alarmId = record.alarm.get_id();
    QList<QPair<QString, QString>> files;
    const QString snapUrl = text(record.snap.get_snap_url());
    const QString snapLocal = KPTClientAIManager::getUniqueLocalPicPath(snapUrl, false);
    const QString personUrl = text(record.person.get_person_picture_url());
    const bool hasPerson = !personUrl.isEmpty() && record.person.get_person_id() > 0;
    const QString personLocal = hasPerson ? KPTClientAIManager::getUniqueLocalPicPath(personUrl, false) : QString();
    if (snapLocal.isEmpty() || (hasPerson && personLocal.isEmpty())) {
        // A picture address outside the picture folder: no row.
        qWarning() << "CompareAlarm refused a picture path" << snapUrl << personUrl;
        // The alarm counts as settled without a picture, otherwise every row after it would wait
        // for it. If it is the last one and no task is running, no event will follow, so the load
        // has to be ended here.
        settle(record.alarm.get_id());
        if (isLast) {
            m_lastTaskQueued = true;
            if (m_tasks.isEmpty())
                endDownloads();
        }
        return true;
    }
    files.append({ snapLocal, snapUrl });
    picture->snap.set_snap_url(snapLocal.toStdString());
    if (hasPerson) {
        files.append({ personLocal, personUrl });
        picture->person.set_person_picture_url(personLocal.toStdString());
    } else {
        qDebug() << "AICompareSearchWidget::startDownloadPic no person info find! ";
        // The placeholder takes the place of the person picture, so the task has two files in
        // either case and processTransEvent can check both pictures the same way.
        files.append({ QLatin1String(kNoDataPicture), QLatin1String(kNoDataPicture) });
        picture->person.set_person_picture_url(kNoDataPicture);
    }
    const int handle = KPTClientAIManager::getInstance()->getYXAServerHandle(text(record.serverUid));
    if (handle <= 0)
        return false;
    for (const auto &file : files) {
        // A path starting with a colon is a Qt resource, for which no folder can or need be
        // created.
        if (!file.first.startsWith(QLatin1Char(':')))
            QDir().mkpath(QFileInfo(file.first).absolutePath());
    }
    TransTaskInfo task;
    task.init(handle, files, 0, this, picture.get());
    task.retryTimes = 3;
    task.timeout = 3;
    const int taskId = KPTClientFileTranser::getInstance()->addTransTask(task);
    // The map is keyed by the task id, which exists only after queueing. Until this line the
    // unique_ptr owns the picture data that the task points to; from here on m_tasks does.
    m_tasks.insert(taskId, picture.release());
    if (isLast)
        m_lastTaskQueued = true;
    return true;
}

bool CompareAlarm::event(QEvent *event)
{
    if (event->type() != FileTransStateChangedEvent::EventType)
        return BaseWidget::event(event);
    processTransEvent(*static_cast<FileTransStateChangedEvent *>(event));
    event->accept();
    return true;
}

void CompareAlarm::processTransEvent(const FileTransStateChangedEvent &event)
{
    // Tasks of a previous load were cancelled and forgotten: their late
    // events make no row.
    const auto found = m_tasks.find(event.m_nTaskId);
    if (found == m_tasks.end())
        return;
    // A task is done when its last file reaches 100, so 100 for file 1 of 2 is still ignored. A
    // progress of -1 also ends the task, but without a picture; other values are only intermediate
    // states.
    const bool isDone = event.m_nProgress == 100 && event.m_nFileIndex == event.m_nFileCount;
    if (!isDone && event.m_nProgress != -1)
        return;
    std::unique_ptr<CompareAlarmPicture> picture(found.value());
    m_tasks.erase(found);
    if (isDone) {
        const QString face = text(picture->person.get_person_picture_url());
        const QString snap = text(picture->snap.get_snap_url());
        // Both files must decode as images before the alarm gets a row. If one does not, the alarm
        // is still settled below, so it is left out without holding up the others.
        if (BoundedImageReader::read(face).isNull() || BoundedImageReader::read(snap).isNull()) {
            qDebug() << "OverTemperatureAlarm pixmap is null url" << face << "\r\n " << snap << picture->alarmId;
        } else if (m_records.contains(picture->alarmId)) {
            m_pictures.insert(picture->alarmId, *picture);
        }
    }
    settle(picture->alarmId);
    removeTaskFromTaskid(event.m_nTaskId);
}

// Adds rows strictly in query order. With the order 7, 9, 4 and 9 finishing first, nothing is
// added because 7 is still open; when 7 settles, 7 and 9 follow at once, and m_nextRow stops at 4.
// Settled alarms without pictures are passed over.
void CompareAlarm::settle(int alarmId)
{
    m_settled.insert(alarmId);
    while (m_nextRow < m_order.size() && m_settled.contains(m_order.at(m_nextRow))) {
        const int id = m_order.at(m_nextRow++);
        if (m_pictures.contains(id))
            loadInfo(id);
    }
}

void CompareAlarm::removeTaskFromTaskid(int taskId)
{
    m_tasks.remove(taskId);
    if (m_tasks.isEmpty() && m_lastTaskQueued) {
        endDownloads();
        qDebug() << "OverTemperatureAlarm::removeTaskFromTaskid() Already Empty";
    }
}

void CompareAlarm::cancelTasks()
{
    // The transfers are cancelled before the picture data is deleted, since the tasks were given
    // pointers to it.
    if (!m_tasks.isEmpty())
        KPTClientFileTranser::getInstance()->cancelTransTask(m_tasks.keys());
    qDeleteAll(m_tasks);
    m_tasks.clear();
}

void CompareAlarm::endDownloads()
{
    // An inactive guard means the controls were already released, by an earlier call or by the
    // timeout, so the signal is not sent a second time.
    if (m_guard->isActive()) {
        m_pageTool->setPageEnabled(true);
        emit enableSearchBtn(true);
        m_guard->stop();
    }
}

// Runs when the guard expires and releases the controls although downloads may still be running;
// their rows keep arriving. endDownloads would do nothing here, as a single-shot timer is no
// longer active when it fires.
void CompareAlarm::slotEnableSearchBtn()
{
    m_pageTool->setPageEnabled(true);
    emit enableSearchBtn(true);
    m_guard->stop();
}

void CompareAlarm::loadInfo(int alarmId)
{
    const int number = m_pageTool->getPageSize() * qMax(0, m_pageTool->getCurrentPageIndex()) + m_table->rowCount() + 1;
    m_table->appendRows({ rowOf(alarmId, number) });
    // The search is reported as finished once every alarm the query returned for this page has its
    // row.
    if (m_table->rowCount() == m_expectedRows)
        setTips(QObject::tr("TK_SearchFinised"), ZqMessageBoxFlowDownWidget::Success);
}

// Used for new rows and for translated ones, so both look the same. The downloaded local files are
// preferred for the pictures, with the addresses from the record as the fallback.
ZqTableDataList CompareAlarm::rowOf(int alarmId, int number) const
{
    const CompareAlarmRecord record = m_records.value(alarmId);
    const CompareAlarmPicture picture = m_pictures.value(alarmId);
    const OstrelAlarmMessage &alarm = record.alarm;
    ZqTableDataList cells;
    ZqTableData check;
    check.checkable = true;
    check.text = QString::number(number);
    check.key = QString::number(alarmId);
    cells << check;
    ZqTableData snapshot;
    snapshot.picture = m_pictures.contains(alarmId) ? text(picture.snap.get_snap_url()) : text(record.snap.get_snap_url());
    cells << snapshot;
    ZqTableData face;
    face.picture = m_pictures.contains(alarmId) ? text(picture.person.get_person_picture_url())
                                                : text(record.person.get_person_picture_url());
    cells << face;
    ZqTableData info;
    const float similarity = record.snap.get_similarity();
    if (similarity < 0 || record.person.get_person_id() < 0) {
        info.text = QObject::tr("TK_Stranger");
    } else {
        KPTClientAIManager *manager = KPTClientAIManager::getInstance();
        const int groupId = record.person.get_library_id();
        const OstrelPersonGroup group = manager->getPersonGroupById(groupId);
        const QString g = AppTranslationHelper::translate(text(group.get_group_name()));
        const QString p
            = AppTranslationHelper::translate(text(manager->getPersonGroupById(group.get_parent_id()).get_group_name()));
        // A group whose parent has the same name is shown once; otherwise the parent comes first,
        // as in parent/group.
        const QString path = g == p ? g : p + QLatin1Char('/') + g;
        // The similarity is a fraction shown as a percentage: 0.853 becomes 85.3%.
        info.text = QStringList { text(alarm.get_location()), text(record.person.get_name()), path,
            QString::number(double(similarity * 100), 'g', 6) + QLatin1Char('%') }
                        .join(QStringLiteral("\n\r"));
        // Escaped because Qt tool tips interpret rich text, and a group name containing markup
        // characters has to appear literally.
        info.toolTip = manager->getPersonGroupFullName(groupId).toHtmlEscaped();
    }
    cells << info;
    ZqTableData time;
    time.text = text(alarm.get_alarm_time());
    cells << time;
    ZqTableData state;
    state.text = PlatformValueTexts::getAlarmProcessStateText(alarm.get_status());
    cells << state;
    if (alarm.get_status() == kProcessedStatus) {
        ZqTableData accepter;
        accepter.text = text(alarm.get_accepter());
        ZqTableData accepted;
        accepted.text = text(alarm.get_accept_time());
        ZqTableData rank;
        if (const OstrelAlarmRank *found = KptClient::getInstance()->getAlarmRankById(alarm.get_rank_code()))
            rank.text = AppTranslationHelper::translate(text(found->get_rank_name()));
        cells << accepter << accepted << rank;
    }
    return cells;
}

void CompareAlarm::slotOperatorButtonClicked(ZqOperatorType type, const QString &key)
{
    if (type != OperatorEdit) {
        setTips(QObject::tr("TK_UnknowType"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    const CompareAlarmRecord record = m_records.value(key.toInt());
    qDebug() << "slotOperatorButtonClicked " << key << "url" << text(record.snap.get_snap_url()) << "alarmtime"
             << text(record.alarm.get_alarm_time());
    // The dialog needs the flag of the alarm type, so an alarm whose type code is unknown opens
    // nothing.
    const OstrelAlarmType *alarmType = KptClient::getInstance()->getAlarmTypeByCode(record.alarm.get_alarm_type_code());
    if (!alarmType)
        return;
    m_singleDialog->setOpenDialogCheckVisible(false);
    m_singleDialog->appendAlarm({ alarmType->get_alarm_type_flag(), QVariant::fromValue(record.alarm) }, true);
}

void CompareAlarm::processSelectedAlarms()
{
    QStringList keys = m_table->getCheckedRowKeys();
    if (keys.isEmpty()) {
        setTips(QObject::tr("TK_SeleteAlarmToProcess"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    // Sorted by number, because as text 10 would come before 9. The dialog thus gets the alarms in
    // ascending id order, whatever the order of the ticks.
    std::sort(keys.begin(), keys.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    QVector<OstrelAlarmMessage> alarms;
    for (const QString &key : keys)
        alarms.append(m_records.value(key.toInt()).alarm);
    m_batchDialog->openDialog(alarms);
}

void CompareAlarm::slotAlarmProcessFinised()
{
    // Loads the same page again so that the new status is shown. The pager counts pages from 0 and
    // slotGoToPage from 1, hence the added one.
    slotGoToPage(m_pageTool->getCurrentPageIndex() + 1, m_pageTool->getPageSize());
}
