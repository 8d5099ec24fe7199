/*
 * Shows the results of an alarm search page by page and starts the actions on single or checked
 * rows. startSearch() keeps the condition, and slotGoToPage() loads a page into m_listAlarms,
 * which holds the row order, and m_hashAlarms, which finds an alarm by the id its row carries as
 * key. Row buttons and checked rows go through that hash to reach the dialogs or the download
 * signal. News of processed alarms updates the loaded copies in place, while a finished dialog
 * reloads the current page. setAlarmSearchType() sets up the headers and row buttons, so it
 * belongs before the first search.
 */
#include "AlarmSearchWidget.h"

#include "AlarmSearchProcessDlg.h"
#include "AppTranslationHelper.h"
#include "FormAlarmVideoWidget.h"
#include "KptClient.h"
#include "KptClientAlarmManager.h"
#include "OverTemperatureProcessDialog.h"
#include "TimeConvert.h"
#include "ZqLoaddingWidget.h"
#include "ZqMessageBoxFlowDownWidget.h"
#include "ZqPageToolView.h"
#include "ZqTableView.h"

#include <QDateTime>
#include <QDebug>
#include <QVBoxLayout>

namespace {

const char kTimeFormat[] = "yyyy-MM-dd HH:mm:ss";
// Search types for setAlarmSearchType(); they select the column titles, the content of the fourth
// column and the row buttons.
constexpr int kServerAlarms = 1;
constexpr int kDeviceAlarms = 2;
constexpr int kChannelAlarms = 3;

QString text(const std::string &value)
{
    return QString::fromStdString(value);
}

} // namespace

AlarmSearchWidget::AlarmSearchWidget(QWidget *parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("AlarmSearchWidget"));
    resize(1361, 75);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_table = new ZqTableView(this);
    m_table->setObjectName(QStringLiteral("widgetTable"));
    column->addWidget(m_table, 1);
    m_pageTool = new ZqPageToolView(this);
    m_pageTool->setObjectName(QStringLiteral("widgetPageTool"));
    column->addWidget(m_pageTool);
    initForm();
}

void AlarmSearchWidget::initForm()
{
    setTitle(tr("TK_AlarmSearch"));
    setWindowTitle(QStringLiteral("Form"));
    // Both processing dialogs are created once and reused. Their finish signals share one slot, so
    // either way of processing reloads the page.
    m_processDialog = new OverTemperatureProcessDialog(this);
    connect(m_processDialog, &OverTemperatureProcessDialog::signalAlarmFinished, this,
        &AlarmSearchWidget::slotAlarmProcessFinised);
    m_batchDialog = new AlarmSearchProcessDlg(this);
    connect(m_batchDialog, &AlarmSearchProcessDlg::signalAlarmFinished, this,
        &AlarmSearchWidget::slotAlarmProcessFinised);
    // Rows of alarms processed anywhere (another program included) show
    // their processing at once.
    connect(KptClientAlarmManager::getInstance(), &KptClientAlarmManager::signalAlarmsProcessed, this,
        &AlarmSearchWidget::slotAlarmsProcessed);
    m_videoDialog = new FormAlarmVideoWidget(this);
    // A download requested in the video dialog leaves through the same signal that downloadAlarm()
    // emits, so the receiver handles one signal for both.
    connect(m_videoDialog, &FormAlarmVideoWidget::download, this, &AlarmSearchWidget::download);
    connect(m_videoDialog, &FormAlarmVideoWidget::lockscreen, this, &AlarmSearchWidget::lockscreen);
    m_videoDialog->hide();
}

// The order must match rowTexts(), which fills the first eight columns; the ninth holds the
// operation buttons. Outside the channel search the fourth title is the third one plus "UID".
QList<ZqTableColumn> AlarmSearchWidget::columns() const
{
    const bool channels = m_nSearchType == kChannelAlarms;
    const QString third = m_nSearchType == kServerAlarms ? tr("TK_Server") : tr("TK_AlarmDevice");
    const QString fourth = channels ? tr("TK_AlarmChannel") : third + QStringLiteral("UID");
    return { { tr("TK_Id"), 0.1, SortInt }, { tr("TK_AlarmTime"), 0.12, SortDateTime }, { third, 0.1, SortText },
        { fourth, 0.17, SortText }, { tr("TK_AlarmType"), 0.18, SortText },
        { tr("TK_AlarmProcesser"), 0.1, SortText }, { tr("TK_AlarmState"), 0.1, SortText },
        { tr("TK_AlarmNote"), 0.05, SortText }, { tr("TK_Operator"), 0.8, SortText } };
}

// A bit mask: rowsOf() tests it for OperatorPlayback before it looks up channels.
int AlarmSearchWidget::rowOperations() const
{
    return m_nSearchType == kChannelAlarms ? OperatorEdit | OperatorPlayback | OperatorDownLoad : OperatorEdit;
}

void AlarmSearchWidget::setAlarmSearchType(int type)
{
    // Stored first, because columns() and rowOperations() read it when the headers are built
    // below.
    m_nSearchType = type;
    // The unique connection lets the type be set repeatedly without one click running its action
    // several times.
    connect(m_table, &ZqTableView::signalOperatorButtonClicked, this, &AlarmSearchWidget::slotOperatorButtonClicked,
        Qt::UniqueConnection);
    m_table->initHeaders(columns(), true, rowOperations(), true);
}

void AlarmSearchWidget::initTranslation()
{
    // Headers and rows are both renewed, since rowTexts() translates the alarm type and state
    // while it builds the cells.
    m_table->updateHeaders(columns());
    setTitle(tr("TK_AlarmSearch"));
    m_pageTool->initTranslation();
    // The alarms shown stay, in the new language; nothing is searched again.
    m_table->updateTableData(rowsOf(m_listAlarms, m_firstNumber));
}

// Builds one table row per alarm, numbered upwards from number. The caller passes the number of
// the page's first row, so the numbering runs on across pages.
QList<ZqTableDataList> AlarmSearchWidget::rowsOf(const QVector<OstrelAlarmMessage> &alarms, int number) const
{
    QList<ZqTableDataList> rows;
    for (const OstrelAlarmMessage &alarm : alarms) {
        const QStringList texts = rowTexts(alarm, number++);
        ZqTableDataList row;
        for (int i = 0; i < texts.size(); ++i) {
            ZqTableData cell;
            cell.text = texts.at(i);
            // Only the first cell carries the check box and the key. The key is the alarm id as
            // text, which getCheckedRowKeys() and the row buttons hand back for the lookup in
            // m_hashAlarms.
            if (i == 0) {
                cell.checkable = true;
                cell.key = QString::number(alarm.get_id());
                // Playback and download need a channel this client knows.
                if ((rowOperations() & OperatorPlayback) != 0
                    && !KptClient::getInstance()->getChannelByUid(alarm.get_uid()))
                    cell.operatorType = OperatorEdit;
            }
            row.append(cell);
        }
        rows.append(row);
    }
    return rows;
}

void AlarmSearchWidget::startSearch(const DeviceAlarmSearchCondition &condition)
{
    // Kept as a member so that paging and the reload after processing repeat the same search. A
    // new condition starts at page 1, as the old page number may not exist in its result.
    m_condition = condition;
    slotGoToPage(1, m_pageTool->getPageSize());
}

QStringList AlarmSearchWidget::rowTexts(const OstrelAlarmMessage &alarm, int number) const
{
    // A type code the client does not know shows as "unknow" instead of leaving the row out.
    const OstrelAlarmType *type = KptClient::getInstance()->getAlarmTypeByCode(alarm.get_alarm_type_code());
    const QString typeName = type ? AppTranslationHelper::translate(text(type->get_alarm_type_name()))
                                  : QStringLiteral("unknow");
    const QString fourth = m_nSearchType == kChannelAlarms ? text(alarm.get_channel_name()) : text(alarm.get_uid());
    return { QString::number(number), text(alarm.get_alarm_time()), text(alarm.get_device_name()), fourth,
        typeName, text(alarm.get_accepter()), AppTranslationHelper::getAlarmProcessStateText(alarm.get_status()),
        text(alarm.get_note()) };
}

void AlarmSearchWidget::slotGoToPage(int page, int pageSize)
{
    // Out-of-range requests are raised to the minimum: page 0 loads page 1.
    page = qMax(page, 1);
    pageSize = qMax(pageSize, kMinPageSize);
    qDebug() << "AlarmSearchWidget::slotGoToPage  req: pageNum " << page << " pageSize " << pageSize;
    // Both containers are emptied together before the request, so alarms of the previous page
    // cannot mix with the new ones.
    m_listAlarms.clear();
    m_hashAlarms.clear();
    KptClientAlarmManager *manager = KptClientAlarmManager::getInstance();
    // The range is one text of the form "start~end". Unless it splits into exactly two parts, no
    // request is made and the failure tip below is shown.
    const QStringList range = m_condition.timeRange.split(QLatin1Char('~'));
    bool isLoaded = false;
    QVector<OstrelAlarmMessage> alarms;
    if (range.size() == 2) {
        if (!m_loading)
            m_loading = new ZqLoaddingWidget(this);
        m_loading->startLoadding(0);
        // The call returns its result directly, so the loading display can be stopped right after
        // it, whether it succeeded or not.
        isLoaded = manager->getAlarmMessage(page, pageSize, alarms, m_condition.deviceName, range.at(0),
            range.at(1), m_condition.alarmTypes, m_condition.state, {});
        m_loading->stopLoadding();
    }
    if (isLoaded) {
        // Number of the page's first row: page 3 with 20 rows per page starts at (3 - 1) * 20 + 1
        // = 41.
        m_firstNumber = (page - 1) * pageSize + 1;
        for (const OstrelAlarmMessage &alarm : qAsConst(alarms)) {
            m_listAlarms.append(alarm);
            m_hashAlarms.insert(alarm.get_id(), alarm);
        }
        m_table->setTableData(rowsOf(m_listAlarms, m_firstNumber));
        const PageInfo &info = manager->m_objPageInfo;
        qDebug() << "slotGoToPage resp: pageNum " << info.pageNum << " pageSize " << info.pageSize << " pageCount "
                 << info.pageCount;
        // The pager is disconnected while its values are set, so a signal sent from setPageInfo()
        // cannot start another load, and connected again afterwards, which also keeps connections
        // from piling up with each page. This drops every listener of the pager, so any other one
        // would have to be connected again too.
        disconnect(m_pageTool, nullptr, nullptr, nullptr);
        m_pageTool->setPageInfo(info.pageCount, info.pageNum, info.pageSize, info.totalCount);
        connect(m_pageTool, &ZqPageToolView::signalGoToPage, this, &AlarmSearchWidget::slotGoToPage);
        setTips(m_bAfterProcessing ? tr("TK_ProcessAlarmFinised") : tr("TK_SearchFinised"),
            ZqMessageBoxFlowDownWidget::Success);
    } else {
        setTips(tr("TK_SearchFailed") + manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Warning);
    }
    // Cleared after success and failure alike, so the processing message belongs to one reload
    // only and the next search shows its own.
    m_bAfterProcessing = false;
}

void AlarmSearchWidget::processSelectedAlarms()
{
    const QStringList keys = m_table->getCheckedRowKeys();
    if (keys.isEmpty()) {
        setTips(tr("TK_SeleteAlarmToProcess"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    QVector<OstrelAlarmMessage> picked;
    for (const QString &key : keys) {
        // A checked key without a loaded alarm is logged and skipped; the other alarms still go to
        // the dialog.
        const auto found = m_hashAlarms.constFind(key.toInt());
        if (found == m_hashAlarms.constEnd()) {
            qDebug() << "AlarmSearchWidget::processSelectedAlarms unknown alarm id" << key;
            continue;
        }
        picked.append(found.value());
    }
    // Passing a vector selects the rank form of the dialog, whatever the types of the picked
    // alarms.
    m_batchDialog->openDialog(picked);
}

void AlarmSearchWidget::slotOperatorButtonClicked(ZqOperatorType type, const QString &key)
{
    qDebug() << "slotOperatorButtonClicked " << type << " " << key;
    switch (type) {
    case OperatorEdit:
        editAlarm(key);
        break;
    case OperatorPlayback:
        playAlarm(key);
        break;
    case OperatorDownLoad:
        downloadAlarm(key);
        break;
    default:
        break;
    }
}

void AlarmSearchWidget::editAlarm(const QString &key)
{
    // The dialog is reused, so alarms left from an earlier edit are removed before the new one is
    // looked up.
    m_processDialog->clearAlarmList();
    const auto found = m_hashAlarms.constFind(key.toInt());
    if (found == m_hashAlarms.constEnd()) {
        qDebug() << "AlarmSearchWidget::editAlarm fail alarmid" << key;
        return;
    }
    // The dialog is given the type's flag along with the alarm, so an alarm of an unknown type is
    // only logged and not opened for editing.
    const OstrelAlarmType *type = KptClient::getInstance()->getAlarmTypeByCode(found->get_alarm_type_code());
    if (!type) {
        qDebug() << "AlarmSearchWidget::editAlarm fail alarmType is nullptr" << key;
        return;
    }
    m_processDialog->setOpenDialogCheckVisible(false);
    m_processDialog->appendAlarm({ type->get_alarm_type_flag(), QVariant::fromValue(found.value()) }, false);
}

void AlarmSearchWidget::playAlarm(const QString &key)
{
    if (!m_videoDialog || key.trimmed().isEmpty())
        return;
    // An id that is not loaded yields a default-constructed alarm, not an error, which is why the
    // uid is checked before use.
    const OstrelAlarmMessage alarm = m_hashAlarms.value(key.toInt());
    const QString uid = text(alarm.get_uid());
    if (uid.trimmed().isEmpty()) {
        setTips(AppTranslationHelper::translate(QStringLiteral("OSTREL_ERROR_DB_SET_CHANNEL_EXSIT")),
            ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    // The dialog is shown only once it has accepted the clip; otherwise the operator gets a tip
    // and no window opens.
    if (m_videoDialog->showAlarmVideo(FormAlarmVideoWidget::kClip, uid, text(alarm.get_alarm_time()),
            text(alarm.get_device_name()), true))
        m_videoDialog->show();
    else
        setTips(tr("TK_DeviceNotExist"), ZqMessageBoxFlowDownWidget::Warning);
}

// Returns the start and end of the clip around an alarm, in the format of the alarm time. With a
// half length of 30 seconds, 12:00:00 would give 11:59:30 and 12:00:30. Working in seconds carries
// the range over midnight and month ends. alarmTime must match kTimeFormat, since other text
// parses to an invalid QDateTime.
QPair<QString, QString> AlarmSearchWidget::clipRange(const QString &alarmTime)
{
    const QDateTime at = QDateTime::fromString(alarmTime, QLatin1String(kTimeFormat));
    unsigned long seconds = 0;
    // The returned value is the one used; seconds only fills the output parameter.
    const quint32 t = TimeConvert::getInstance()->dateTimeToSeconds(seconds, at);
    auto textOf = [](quint32 value) {
        QDateTime dateTime;
        TimeConvert::getInstance()->secondsToDateTime(value, dateTime);
        return dateTime.toString(QLatin1String(kTimeFormat));
    };
    return { textOf(t - FormAlarmVideoWidget::kClipHalfSeconds), textOf(t + FormAlarmVideoWidget::kClipHalfSeconds) };
}

void AlarmSearchWidget::downloadAlarm(const QString &key)
{
    if (key.trimmed().isEmpty())
        return;
    const OstrelAlarmMessage alarm = m_hashAlarms.value(key.toInt());
    const QString uid = text(alarm.get_uid());
    if (uid.trimmed().isEmpty()) {
        setTips(AppTranslationHelper::translate(QStringLiteral("OSTREL_ERROR_DB_SET_CHANNEL_EXSIT")),
            ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    // Looked up at the click although rowsOf() already restricts the buttons, because the known
    // channels may have changed since the rows were built.
    const OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(uid.toStdString());
    if (!channel || channel->get_id() <= 0) {
        qDebug() << (channel ? "ChannelId is less than 0!" : "pChannel is NULL!");
        setTips(tr("TK_DeviceNotExist"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    const QPair<QString, QString> range = clipRange(text(alarm.get_alarm_time()));
    emit download(uid, range.first, range.second);
}

void AlarmSearchWidget::slotAlarmsProcessed(const QVector<int> &alarmIds)
{
    KptClientAlarmManager *manager = KptClientAlarmManager::getInstance();
    bool isChanged = false;
    for (OstrelAlarmMessage &alarm : m_listAlarms) {
        // The ids may belong to other pages, so only loaded alarms with a known processing change.
        // Just the processing fields are copied; time, device and type stay as loaded.
        OstrelAlarmMessage processing;
        if (!alarmIds.contains(alarm.get_id()) || !manager->knownProcessing(alarm.get_id(), processing))
            continue;
        alarm.set_status(processing.get_status());
        alarm.set_accepter(processing.get_accepter());
        alarm.set_occupier(processing.get_occupier());
        alarm.set_accept_time(processing.get_accept_time());
        alarm.set_note(processing.get_note());
        alarm.set_rank_code(processing.get_rank_code());
        // The hash holds its own copy of each alarm. Without this the row would show the new state
        // while its buttons still worked with the old one.
        m_hashAlarms.insert(alarm.get_id(), alarm);
        isChanged = true;
    }
    // The table is rebuilt once after the loop, and not at all when no loaded alarm changed.
    if (isChanged)
        m_table->updateTableData(rowsOf(m_listAlarms, m_firstNumber));
}

void AlarmSearchWidget::slotAlarmProcessFinised()
{
    // Set before the reload, which reads the flag for its message and then clears it.
    m_bAfterProcessing = true;
    // The pager counts from 0 and slotGoToPage() from 1, so index 2 reloads page 3.
    slotGoToPage(m_pageTool->getCurrentPageIndex() + 1, m_pageTool->getPageSize());
}
