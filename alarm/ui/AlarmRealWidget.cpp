/*
 * Shows the newest real-time alarms as one table page, read from KptClientAlarmManager's list. Its
 * signals add no rows themselves: they arm a single-shot timer, and showNewest then rebuilds the
 * page. m_objAlarmMap holds the message behind each row by alarm id; rowsOfPage refills it along
 * with the rows, and the row buttons, ticks and redraws look alarms up in it. A refresh is skipped
 * while the page is hidden or frozen, waits while the operator is at the table, and carries ticked
 * rows over.
 */
#include "AlarmRealWidget.h"
#include "AlarmIdentity.h"
#include "AlarmSearchProcessDlg.h"

#include "AppConfigHelper.h"
#include "AppTranslationHelper.h"
#include "FormAlarmVideoWidget.h"
#include "FunctionPageRegistry.h"
#include "FunctionWidget.h"
#include "KptClient.h"
#include "KptClientAlarmManager.h"
#include "StyleType.h"
#include "ZqMessageBoxFlowDownWidget.h"
#include "ZqPageToolView.h"
#include "ZqTableView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kFirstPageSize = 20;
// The buttons a row offers unless rowOf narrows them.
constexpr int kRowOperations = OperatorEdit | OperatorPlayback | OperatorPlayReal;

QString text(const std::string &value)
{
    return QString::fromStdString(value);
}

} // namespace

AlarmRealWidget::AlarmRealWidget(QWidget *parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("AlarmRealWidget"));
    setFunctionWidget(LiveAlarm);
    resize(400, 300);
    // buildForm has to come first: initForm connects and labels the widgets it makes.
    buildForm();
    initForm();
    m_videoDialog = new FormAlarmVideoWidget(this);
    connect(m_videoDialog, &FormAlarmVideoWidget::download, this, &AlarmRealWidget::download);
    connect(m_videoDialog, &FormAlarmVideoWidget::lockscreen, this, &AlarmRealWidget::lockscreen);
}

void AlarmRealWidget::buildForm()
{
    auto *column = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addStretch(1);
    m_pushButtonProcess = new QPushButton(this);
    m_pushButtonProcess->setObjectName(QStringLiteral("pushButtonProcess"));
    m_pushButtonProcess->setIcon(QIcon(QStringLiteral(":images/default/alarm/alarmProcessing_16.png")));
    setWidgetStyle(m_pushButtonProcess, ButtonLight);
    m_pushButtonProcess->setMinimumHeight(30);
    m_pushButtonProcess->setFocusPolicy(Qt::NoFocus);
    connect(m_pushButtonProcess, &QPushButton::clicked, this, &AlarmRealWidget::on_pushButtonProcess_clicked);
    top->addWidget(m_pushButtonProcess);
    m_pushButtonClear = new QPushButton(this);
    m_pushButtonClear->setObjectName(QStringLiteral("pushButtonClear"));
    m_pushButtonClear->setIcon(QIcon(QStringLiteral(":/images/default/organization/delete.svg")));
    m_pushButtonClear->setMinimumHeight(30);
    connect(m_pushButtonClear, &QPushButton::clicked, this, &AlarmRealWidget::on_pushButtonClear_clicked);
    top->addWidget(m_pushButtonClear);
    column->addLayout(top);

    m_table = new ZqTableView(this);
    m_table->setObjectName(QStringLiteral("widgetTable"));
    m_table->setDeferredCellWidgets(true); // row buttons only for the rows in view
    // One line a row: a wrapping layout of every cell made each repaint of
    // a busy page several times dearer.
    m_table->tableWidget()->setWordWrap(false);
    column->addWidget(m_table, 1);
    m_refreshTimer = new QTimer(this);
    // Single shot: every refresh is armed anew, by scheduleRefresh or by a hold that looks again.
    m_refreshTimer->setSingleShot(true);
    connect(m_refreshTimer, &QTimer::timeout, this, &AlarmRealWidget::refreshFromArrivals);

    auto *bottom = new QHBoxLayout;
    m_pageTool = new ZqPageToolView(this);
    m_pageTool->setObjectName(QStringLiteral("widgetPageTool"));
    m_pageTool->hidePageButtons(true);
    m_pageTool->hideTotal(true);
    // The bar's signal is connected later, in initForm, so this asks for no page.
    m_pageTool->setPageInfo(1, 1, kFirstPageSize, 0);
    bottom->addWidget(m_pageTool);
    bottom->addStretch(1);
    m_comboBoxMsgType = new QComboBox(this);
    m_comboBoxMsgType->setObjectName(QStringLiteral("comboBoxMsgType"));
    bottom->addWidget(m_comboBoxMsgType);
    m_labelRefreshHeld = new QLabel(this);
    m_labelRefreshHeld->setObjectName(QStringLiteral("labelRefreshHeld"));
    m_labelRefreshHeld->hide();
    bottom->addWidget(m_labelRefreshHeld);
    m_checkBoxStopRefresh = new QCheckBox(this);
    m_checkBoxStopRefresh->setObjectName(QStringLiteral("checkBoxStopRefresh"));
    bottom->addWidget(m_checkBoxStopRefresh);
    // A frozen list waits for no pointer: no refresh is held any more.
    connect(m_checkBoxStopRefresh, &QCheckBox::toggled, this, [this](bool isFrozen) {
        if (isFrozen)
            stopHolding();
    });
    column->addLayout(bottom);
}

// The first eight columns follow the order of the texts in orgaAlarmInfoMsg, the ninth holds the
// row buttons. The id has to stay in column 0, where redrawRows reads it back.
QList<ZqTableColumn> AlarmRealWidget::columns() const
{
    return { { tr("TK_Id"), 0.1, SortInt }, { tr("TK_AlarmTime"), 0.12, SortDateTime },
        { tr("TK_AlarmDevice"), 0.1, SortText }, { tr("TK_AlarmChannel"), 0.17, SortText },
        { tr("TK_AlarmType"), 0.18, SortText }, { tr("TK_AlarmProcesser"), 0.1, SortText },
        { tr("TK_AlarmState"), 0.1, SortText }, { tr("TK_AlarmNote"), 0.05, SortText },
        { tr("TK_Operator"), 0.8, SortText } };
}

void AlarmRealWidget::initForm()
{
    m_table->initHeaders(columns(), true, kRowOperations, false);
    connect(m_table, &ZqTableView::signalOperatorButtonClicked, this, &AlarmRealWidget::slotOperatorButtonClicked);
    connect(KptClientAlarmManager::getInstance(), &KptClientAlarmManager::signalAlarmNotifyReceived, this,
        &AlarmRealWidget::slotAlarmNotifyReceived);
    connect(KptClientAlarmManager::getInstance(), &KptClientAlarmManager::signalAlarmsProcessed, this,
        &AlarmRealWidget::slotAlarmsProcessed);
    connect(KptClientAlarmManager::getInstance(), &KptClientAlarmManager::signalRealAlarmsChanged, this,
        &AlarmRealWidget::slotRealAlarmsChanged);
    connect(AppConfigHelper::getInstance(), &AppConfigHelper::signalAlarmConfigChanged, this,
        &AlarmRealWidget::slotAlarmConfigChanged);
    connect(m_pageTool, &ZqPageToolView::signalGoToPage, this, &AlarmRealWidget::slotGoToPage);
    // Comes last, as it needs the headers set above; it also fills the combo box and connects it.
    initTranslation();
}

// Works in two ways: the first call adds the items and shows the stored choice, later calls only
// change the wording.
void AlarmRealWidget::fillMsgTypeCombo()
{
    const QSignalBlocker blocker(m_comboBoxMsgType);
    const QStringList texts { tr("TK_ShowAlarmDetail"), tr("TK_ShowAlarmCount"), tr("TK_ShowNoting") };
    // Rewriting the items in place keeps the current index, which a clear would lose.
    if (m_comboBoxMsgType->count() == texts.size()) {
        for (int i = 0; i < texts.size(); ++i)
            m_comboBoxMsgType->setItemText(i, texts.at(i));
        return; // the choice stays
    }
    m_comboBoxMsgType->clear();
    m_comboBoxMsgType->addItems(texts);
    m_comboBoxMsgType->setCurrentIndex(AppConfigHelper::getInstance()->getAlarmConfig().AlarmType);
    // Connected here once the stored choice is shown, so that filling the
    // items never writes the settings.
    connect(m_comboBoxMsgType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &AlarmRealWidget::on_comboBoxMsgType_currentIndexChanged, Qt::UniqueConnection);
}

void AlarmRealWidget::initTranslation()
{
    setTitle(tr("TK_LiveAlarm"));
    m_pushButtonProcess->setText(tr("TK_Process"));
    m_pushButtonClear->setText(tr("TK_Clear"));
    m_checkBoxStopRefresh->setText(tr("TK_StopRefresh"));
    m_labelRefreshHeld->setText(tr("TK_RefreshHeld"));
    fillMsgTypeCombo();
    m_table->updateHeaders(columns());
    m_pageTool->initTranslation();
    // The alarms shown stay (a frozen or cleared list too), in the new language.
    redrawRows({});
}

void AlarmRealWidget::doAfterWidgetShow()
{
    // Page 0 is raised to 1 by slotGoToPage; this is the load of the first show.
    slotGoToPage(0, m_pageTool->getPageSize());
    setFocus();
}

void AlarmRealWidget::showEvent(QShowEvent *event)
{
    BaseWidget::showEvent(event);
    // Alarms that came while the page was hidden were not shown: a page
    // shown again shows the newest (the first show reloads by itself).
    if (m_isShownBefore && !m_checkBoxStopRefresh->isChecked())
        showNewest();
    // Set after the test above, so that the first show does not load the page twice.
    m_isShownBefore = true;
}

QString AlarmRealWidget::formatAlarmTime(const QString &value)
{
    // A time that does not parse comes back empty and leaves its cell empty; AlarmIdentity::line
    // shows the stored text instead.
    return AlarmIdentity::formatTime(value);
}

// Makes the cell texts in the order of columns(). An alarm of unknown type gives an empty list,
// from which rowOf makes an empty row that the page loads leave out.
QStringList AlarmRealWidget::orgaAlarmInfoMsg(const OstrelAlarmMessage &alarm)
{
    const OstrelAlarmType *type = KptClient::getInstance()->getAlarmTypeByCode(alarm.get_alarm_type_code());
    if (!type) {
        qDebug() << "AlarmRealWidget::orgaAlarmInfoMsg unknow alarmtype" << alarm.get_alarm_type_code();
        return {};
    }
    return { QString::number(alarm.get_id()), formatAlarmTime(text(alarm.get_alarm_time())),
        text(alarm.get_device_name()), text(alarm.get_channel_name()),
        AppTranslationHelper::translate(text(type->get_alarm_type_name())), text(alarm.get_accepter()),
        AppTranslationHelper::getAlarmProcessStateText(alarm.get_status()), text(alarm.get_note()) };
}

void AlarmRealWidget::updatePageInfo(int total)
{
    // Setting the selectors would ask for a page: cut the bar's connections
    // around the update.
    disconnect(m_pageTool, nullptr, nullptr, nullptr);
    // The bar stays at page 1 of 1 and the total is the manager's count, not the number of rows
    // shown. The disconnect above cuts every receiver of the bar and only slotGoToPage is
    // connected again, so any further connection from the bar has to be restored here too.
    m_pageTool->setPageInfo(1, 1, m_pageTool->getPageSize(), total);
    connect(m_pageTool, &ZqPageToolView::signalGoToPage, this, &AlarmRealWidget::slotGoToPage);
}

// The message is used just to decide whether a refresh is worth it; the row itself is read from
// the manager's list when the timer fires.
void AlarmRealWidget::slotAlarmNotifyReceived(OstrelAlarmMessage alarm, int count)
{
    Q_UNUSED(count)
    if (!isVisible() || m_checkBoxStopRefresh->isChecked())
        return;
    if (!KptClient::getInstance()->getAlarmTypeByCode(alarm.get_alarm_type_code()))
        return; // no row for an unknown type
    scheduleRefresh();
}

void AlarmRealWidget::slotRealAlarmsChanged(OstrelAlarmMessage, int)
{
    // Processing removed some: the page fills up from the list.
    if (isVisible() && !m_checkBoxStopRefresh->isChecked())
        scheduleRefresh();
}

// Gathers a burst of arrivals into one refresh: the first arms the timer, and the others find it
// active and return.
void AlarmRealWidget::scheduleRefresh()
{
    if (m_refreshTimer->isActive())
        return;
    // On the next event-loop turn, after the client's batch, unless the
    // last refresh was too recent.
    const qint64 since = m_lastRefresh.isValid() ? m_lastRefresh.elapsed() : qint64(kRefreshIntervalMs);
    // If a quarter of the interval has passed since the last refresh, the timer waits the other
    // three quarters. If more than a whole one has passed, the difference is negative and is
    // raised to 0. With no refresh yet, since equals the interval and the wait is 0 as well.
    m_refreshTimer->start(int(qBound<qint64>(0, kRefreshIntervalMs - since, kRefreshIntervalMs)));
}

// Reads one page and refills m_objAlarmMap to match the rows returned. The old map is gone after
// this call, so whatever is needed from it, such as the ticked alarms, has to be copied before. A
// stopAtId of 0 means no stop.
QList<ZqTableDataList> AlarmRealWidget::rowsOfPage(int page, int pageSize, int stopAtId)
{
    m_objAlarmMap.clear();
    QVector<OstrelAlarmMessage> alarms;
    // An empty list is no error here: the manager would log one.
    KptClientAlarmManager *manager = KptClientAlarmManager::getInstance();
    // Page 3 of 20 rows starts after 40 alarms, so it is asked for only when there are at least
    // 41. The 64-bit product cannot overflow.
    if (qint64(page - 1) * pageSize < manager->getRealAlarmCount())
        manager->listRealAlarms(page, pageSize, alarms);
    QList<ZqTableDataList> rows;
    for (const OstrelAlarmMessage &alarm : qAsConst(alarms)) {
        // The list runs from newest to oldest, so the alarms from this one on are those that were
        // cleared.
        if (stopAtId != 0 && alarm.get_id() == stopAtId)
            break;
        const ZqTableDataList row = rowOf(alarm);
        // Skipped in the map as well, so that the map and the rows hold the same alarms.
        if (row.isEmpty())
            continue;
        rows.append(row);
        m_objAlarmMap.insert(alarm.get_id(), alarm);
    }
    return rows;
}

// Makes the table row of an alarm. The first cell speaks for the whole row: it carries the tick
// box, the key and the row's buttons.
ZqTableDataList AlarmRealWidget::rowOf(const OstrelAlarmMessage &alarm)
{
    const QStringList texts = orgaAlarmInfoMsg(alarm);
    ZqTableDataList row;
    for (const QString &text : texts) {
        ZqTableData cell;
        cell.text = text;
        row.append(cell);
    }
    if (!row.isEmpty()) {
        row.first().checkable = true;
        // The key is the alarm id as text; the slots that get it back turn it into a number again.
        row.first().key = texts.first();
        // Playback and live only where the alarm names a channel this
        // client knows: a server's alarm, or one of a deleted device, has
        // no video.
        if (!KptClient::getInstance()->getChannelByUid(alarm.get_uid()))
            row.first().operatorType = OperatorEdit;
    }
    return row;
}

// Returns copies of the ticked messages, not just their ids, because a ticked alarm may no longer
// be in the manager's next page and its row has to be made from the copy. Call it before
// rowsOfPage, which clears the map it reads.
QMap<int, OstrelAlarmMessage> AlarmRealWidget::tickedAlarms() const
{
    QMap<int, OstrelAlarmMessage> ticked;
    for (const QString &key : m_table->getCheckedRowKeys()) {
        const auto found = m_objAlarmMap.constFind(key.toInt());
        if (found != m_objAlarmMap.constEnd())
            ticked.insert(found.key(), found.value());
    }
    return ticked;
}

// Puts ticked alarms that fell off the new page back on it, making room by removing unticked rows
// from the bottom. With a page size of 20, 20 new rows and 2 ticked alarms missing, the two lowest
// unticked rows go and the 2 are added at the end, which makes 20 again. Expects rows and
// m_objAlarmMap fresh from rowsOfPage.
void AlarmRealWidget::keepTicked(
    QList<ZqTableDataList> &rows, const QMap<int, OstrelAlarmMessage> &ticked, int pageSize)
{
    QList<ZqTableDataList> kept;
    // QMap sorts by id, so walking from the end gives the highest ids first.
    for (auto it = ticked.cend(); it != ticked.cbegin();) {
        --it; // newest first
        if (m_objAlarmMap.contains(it.key()))
            continue; // still on the page
        const ZqTableDataList row = rowOf(it.value());
        if (row.isEmpty())
            continue;
        kept.append(row);
        m_objAlarmMap.insert(it.key(), it.value());
    }
    if (kept.isEmpty())
        return;
    // Going upwards keeps r valid after a removal. Ticked rows are passed over, so if too few
    // unticked ones are left the page grows beyond pageSize rather than lose a tick.
    for (int r = rows.size() - 1; r >= 0 && rows.size() + kept.size() > pageSize; --r) {
        const int alarmId = rows.at(r).first().key.toInt();
        if (ticked.contains(alarmId))
            continue;
        // Rows and map have to shrink together, or the map would hold an alarm with no row.
        m_objAlarmMap.remove(alarmId);
        rows.removeAt(r);
    }
    rows += kept;
}

// Counts the keyboard as well as the pointer: the focus may be on the table or on a widget inside
// it, such as a row button.
bool AlarmRealWidget::isOperatorAtTable() const
{
    if (m_table->underMouse())
        return true;
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == m_table || m_table->isAncestorOf(focus));
}

void AlarmRealWidget::dropRows(const QSet<int> &alarmIds)
{
    // With nothing to drop the table is not rebuilt.
    if (!alarmIds.isEmpty())
        redrawRows(alarmIds);
}

// Rebuilds the rows the table shows now, in their present order, without asking the manager. That
// lets a frozen or cleared list change language or lose processed alarms without new ones coming
// in. An empty set just redraws.
void AlarmRealWidget::redrawRows(const QSet<int> &droppedIds)
{
    QList<ZqTableDataList> rows;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const int alarmId = m_table->getItemText(row, 0).toInt();
        const auto found = m_objAlarmMap.constFind(alarmId);
        // A row whose alarm is not in the map cannot be made again and is left out.
        if (found == m_objAlarmMap.constEnd())
            continue;
        if (droppedIds.contains(alarmId)) {
            m_objAlarmMap.remove(alarmId);
            continue;
        }
        rows.append(rowOf(found.value()));
    }
    m_table->updateTableData(rows);
}

void AlarmRealWidget::refreshFromArrivals()
{
    // Tested again here because the page may have been hidden or frozen after the timer was armed.
    if (!isVisible() || m_checkBoxStopRefresh->isChecked()) {
        stopHolding();
        return;
    }
    // The row under the pointer would change between the operator's look
    // and his click: the refresh waits, looking again every interval,
    // until he leaves the table. An empty table has no row to move: a
    // pointer resting on it does not keep the first alarms from showing.
    // The note says so while the pointer is what holds it.
    if (m_table->rowCount() > 0 && isOperatorAtTable()) {
        // Keyboard focus alone holds the refresh too, but without the note.
        m_labelRefreshHeld->setVisible(m_table->underMouse());
        m_refreshTimer->start(kRefreshIntervalMs);
        return;
    }
    showNewest();
}

// Drops a waiting refresh for good: the alarms stay in the manager's list, and a later arrival or
// show has to bring them onto the page.
void AlarmRealWidget::stopHolding()
{
    m_refreshTimer->stop();
    m_labelRefreshHeld->hide();
}

void AlarmRealWidget::hideEvent(QHideEvent *event)
{
    // Hidden, the page holds nothing back: shown again it shows the newest.
    stopHolding();
    BaseWidget::hideEvent(event);
}

// Reloads page 1 at once, without looking at the freeze box or the pointer; the callers,
// refreshFromArrivals and showEvent, decide that first.
void AlarmRealWidget::showNewest()
{
    // A call from showEvent may come while a refresh is armed; that one is no longer needed.
    m_refreshTimer->stop();
    m_labelRefreshHeld->hide();
    // Starts the clock from which scheduleRefresh measures its interval.
    m_lastRefresh.start();
    ++m_arrivalRefreshes;
    const int pageSize = m_pageTool->getPageSize();
    // A clear holds until the alarm it removed last has left the page.
    if (m_clearedAtId != 0) {
        // Say the clear remembered alarm 40 and 41 and 42 came since: the page reads 42, 41, 40
        // and older, and the rows stop before 40. Once 40 is no longer among the page's alarms,
        // the mark goes back to 0 and the page fills without a stop.
        QVector<OstrelAlarmMessage> page;
        if (KptClientAlarmManager::getInstance()->getRealAlarmCount() > 0)
            KptClientAlarmManager::getInstance()->listRealAlarms(1, pageSize, page);
        const bool isStillThere = std::any_of(page.cbegin(), page.cend(),
            [this](const OstrelAlarmMessage &alarm) { return alarm.get_id() == m_clearedAtId; });
        if (!isStillThere)
            m_clearedAtId = 0;
    }
    // New alarms come in on top and push the oldest off the page: the rows
    // still on it stay as they are, with their checks and buttons, and the
    // ticked ones stay on it whatever came since.
    const QMap<int, OstrelAlarmMessage> ticked = tickedAlarms();
    // Has to follow tickedAlarms, as it clears the map; keepTicked then compares the copies with
    // the new map.
    QList<ZqTableDataList> rows = rowsOfPage(1, pageSize, m_clearedAtId);
    keepTicked(rows, ticked, pageSize);
    m_table->updateTableData(rows);
    updatePageInfo(KptClientAlarmManager::getInstance()->getRealAlarmCount());
}

// Loads a page on request, for the page bar and the first show. Unlike a refresh it waits for no
// pointer and ignores the freeze box, and it ends a clear, so that cleared alarms still in the
// manager's list show again.
void AlarmRealWidget::slotGoToPage(int page, int pageSize)
{
    page = qMax(page, 1);
    // A size below 10 is raised to 10, so the offset computed in rowsOfPage is never based on
    // zero.
    pageSize = qMax(pageSize, 10);
    qDebug() << "AlarmRealWidget::slotGoToPage  req: pageNum " << page << " pageSize " << pageSize;
    m_clearedAtId = 0;
    // The page is about to be read anew, so a refresh armed before is dropped.
    m_refreshTimer->stop();
    m_labelRefreshHeld->hide();
    const QMap<int, OstrelAlarmMessage> ticked = tickedAlarms();
    QList<ZqTableDataList> rows = rowsOfPage(page, pageSize, 0);
    keepTicked(rows, ticked, pageSize);
    m_table->updateTableData(rows);
    updatePageInfo(KptClientAlarmManager::getInstance()->getRealAlarmCount());
}

// Opens the batch dialog for the ticked rows. Keys without an alarm in the map or with an unknown
// type are logged and left out, and the others still go through.
void AlarmRealWidget::on_pushButtonProcess_clicked()
{
    const QStringList keys = m_table->getCheckedRowKeys();
    if (keys.isEmpty()) {
        setTips(tr("TK_SeleteAlarmToProcess"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    qDebug() << "AlarmRealWidget AlarmProcess  size" << keys.size();
    // Made at the first use and kept as a child of the page, so the signal is connected only once.
    if (!m_batchDialog) {
        m_batchDialog = new AlarmSearchProcessDlg(this);
        connect(m_batchDialog, &AlarmSearchProcessDlg::signalAlarmFinished, this,
            &AlarmRealWidget::slotAlarmProcessFinised);
    }
    qDebug() << " select alarmIds" << keys;
    QVector<OstrelAlarmMessage> picked;
    for (const QString &key : keys) {
        const int alarmId = key.toInt();
        const auto found = m_objAlarmMap.constFind(alarmId);
        if (found == m_objAlarmMap.constEnd()) {
            qDebug() << "AlarmRealWidget::openAlarmProcessDialog  fail alarmid " << alarmId;
            continue;
        }
        if (!KptClient::getInstance()->getAlarmTypeByCode(found->get_alarm_type_code())) {
            qDebug() << "AlarmRealWidget::openAlarmProcessDialog  fail alarmType is nullptr " << alarmId;
            continue;
        }
        picked.append(found.value());
    }
    m_batchDialog->openDialog(picked);
}

// Makes the processing dialog at the first use through the registry and says whether there is one.
// False means no dialog kind was registered or none could be made.
bool AlarmRealWidget::ensureProcessDialog()
{
    if (!m_processDialog && FunctionPageRegistry::hasAlarmDialog()) {
        m_processDialog = FunctionPageRegistry::createAlarmDialog(this);
        // Connected by name because the dialog is known here only as a plain widget. The compiler
        // does not check these names: the signal and the slot have to keep this exact spelling, or
        // the connection fails at run time.
        if (m_processDialog)
            connect(m_processDialog, SIGNAL(signalAlarmFinished()), this, SLOT(slotAlarmProcessFinised()));
    }
    return m_processDialog != nullptr;
}

// Looks on the page first, then through the manager's whole list. When neither has the alarm, it
// returns false and leaves the output as it was.
bool AlarmRealWidget::findAlarm(int alarmId, OstrelAlarmMessage &alarm) const
{
    const auto found = m_objAlarmMap.constFind(alarmId);
    if (found != m_objAlarmMap.constEnd()) {
        alarm = found.value();
        return true;
    }
    // A row button released after a refresh took its alarm off the page
    // still acts for that alarm while the manager holds it.
    KptClientAlarmManager *manager = KptClientAlarmManager::getInstance();
    QVector<OstrelAlarmMessage> held;
    // Asks for everything as a single page whose size is the count.
    if (manager->getRealAlarmCount() > 0)
        manager->listRealAlarms(1, manager->getRealAlarmCount(), held);
    const auto it = std::find_if(
        held.cbegin(), held.cend(), [alarmId](const OstrelAlarmMessage &a) { return a.get_id() == alarmId; });
    if (it == held.cend())
        return false;
    alarm = *it;
    return true;
}

void AlarmRealWidget::queueAlarm(int alarmId)
{
    OstrelAlarmMessage alarm;
    if (!findAlarm(alarmId, alarm)) {
        qDebug() << "AlarmRealWidget::openAlarmOneProcessDialog  fail alarmid " << alarmId;
        return;
    }
    const OstrelAlarmType *type = KptClient::getInstance()->getAlarmTypeByCode(alarm.get_alarm_type_code());
    if (!type) {
        qDebug() << "AlarmRealWidget::openAlarmOneProcessDialog  fail alarmType is nullptr " << alarmId;
        return;
    }
    // The type's flag tells the dialog which kind of alarm this is, and the message travels in a
    // QVariant. The last argument marks it as live.
    FunctionPageRegistry::appendAlarm(
        m_processDialog, type->get_alarm_type_flag(), QVariant::fromValue(alarm), true);
}

void AlarmRealWidget::openAlarmOneProcessDialog(int alarmId)
{
    if (!ensureProcessDialog())
        return;
    // Clears what an earlier click queued, so this has to come before queueAlarm. It is called by
    // name, since the dialog's class is not known here.
    QMetaObject::invokeMethod(m_processDialog, "clearAlarmList");
    queueAlarm(alarmId);
}

// Handles the three row buttons; the key is the alarm id as text. Edit opens the processing
// dialog, playback and live share the video dialog, and other types are ignored.
void AlarmRealWidget::slotOperatorButtonClicked(ZqOperatorType type, const QString &key)
{
    qDebug() << "slotOperatorButtonClicked " << type << key;
    if (type == OperatorEdit) {
        openAlarmOneProcessDialog(key.toInt());
        return;
    }
    if (type != OperatorPlayback && type != OperatorPlayReal)
        return;
    if (key.trimmed().isEmpty())
        return;
    OstrelAlarmMessage alarm;
    findAlarm(key.toInt(), alarm); // an unknown alarm leaves the texts empty
    const QString uid = text(alarm.get_uid());
    // Catches an alarm that was not found as well as one that names no channel.
    if (uid.trimmed().isEmpty()) {
        qDebug() << "strUid is empty" << key << uid << text(alarm.get_alarm_time()) << text(alarm.get_device_name());
        setTips(AppTranslationHelper::translate("OSTREL_ERROR_DB_SET_CHANNEL_EXSIT"),
            ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    // The time goes in as stored, not in the form the table shows.
    if (m_videoDialog->showAlarmVideo(type, uid, text(alarm.get_alarm_time()), text(alarm.get_device_name()), true))
        m_videoDialog->show();
    else
        setTips(tr("TK_DeviceNotExist"), ZqMessageBoxFlowDownWidget::Warning);
}

// Runs when either dialog, the batch one or the single one, reports that it has finished.
void AlarmRealWidget::slotAlarmProcessFinised()
{
    setTips(tr("TK_ProcessAlarmFinised"), ZqMessageBoxFlowDownWidget::Success);
    // The processed alarms left the page already (slotAlarmsProcessed); a
    // frozen page stays where the operator left it. The newest alarms come
    // with the next refresh, as for any arrival.
    if (!m_checkBoxStopRefresh->isChecked())
        scheduleRefresh();
}

// Takes processed alarms off the page at once. There is no test for hidden or frozen, so a frozen
// list loses them too.
void AlarmRealWidget::slotAlarmsProcessed(const QVector<int> &alarmIds)
{
    // The other rows stay as they are, with their ticks.
    QSet<int> processed;
    for (const int id : alarmIds) {
        // Ids that are not on this page are left out; if none remains, dropRows does nothing.
        if (m_objAlarmMap.contains(id))
            processed.insert(id);
    }
    dropRows(processed);
}

// Empties the table but not the manager's list, and remembers the newest alarm so that showNewest
// can stop its rows there.
void AlarmRealWidget::on_pushButtonClear_clicked()
{
    // Arrivals after the clear show only what arrived since.
    QVector<OstrelAlarmMessage> newest;
    if (KptClientAlarmManager::getInstance()->getRealAlarmCount() > 0)
        KptClientAlarmManager::getInstance()->listRealAlarms(1, 1, newest);
    // 0 means there was nothing to clear, so later refreshes show every row.
    m_clearedAtId = newest.isEmpty() ? 0 : newest.first().get_id();
    // A refresh armed before the clear is dropped; the next arrival arms a new one.
    m_refreshTimer->stop();
    m_table->clearTable();
    updatePageInfo(KptClientAlarmManager::getInstance()->getRealAlarmCount());
}

void AlarmRealWidget::on_comboBoxMsgType_currentIndexChanged(int index)
{
    AppConfigAlarm config = AppConfigHelper::getInstance()->getAlarmConfig();
    // Ends the round trip with slotAlarmConfigChanged: a choice that came from the settings is
    // already equal to them and is not written back.
    if (config.AlarmType == index)
        return;
    config.AlarmType = index;
    AppConfigHelper::getInstance()->setAlarmConfig(config);
}

void AlarmRealWidget::slotAlarmConfigChanged(AppConfigAlarm config)
{
    // The other half of that guard: a change made in this combo box comes back here with the index
    // it already shows.
    if (m_comboBoxMsgType->currentIndex() != config.AlarmType)
        m_comboBoxMsgType->setCurrentIndex(config.AlarmType);
}
