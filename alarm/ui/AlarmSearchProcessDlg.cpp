/*
 * Lets the operator confirm a batch of alarms as processed and sends the result to the platform.
 * Each openDialog overload sets the mode and fills one of two containers, m_listAlarms or
 * m_mapOverTemp, emptying the other; applyMode then shows the fields of that mode. OK sends the
 * list in one call through KptClientAlarmManager, or the over-temperature map alarm by alarm
 * through KPTClientAIManager, leaving out alarms already marked processed. Meanwhile
 * slotAlarmsProcessed strikes alarms that were processed elsewhere, and m_isSending keeps it away
 * from the containers during the dialog's own sends.
 */
#include "AlarmSearchProcessDlg.h"

#include "AlarmIdentity.h"
#include "AppTranslationHelper.h"
#include "KPTClientAIManager.h"
#include "KptClient.h"
#include "KptClientAlarmManager.h"
#include "NeighbourRegistry.h"
#include "OverTemperatureProcessDialog.h"
#include "StyleType.h"
#include "ZqLoaddingWidget.h"
#include "ZqMessageBoxFlowDownWidget.h"

#include <ZizariSdk.h>

#include <QComboBox>
#include <QDateTime>
#include <QDebug>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Sent as the reason id when the operator did not confirm an over-temperature, since no reason
// applies then.
constexpr int kUnset = -99999;
// The two confirmation values are the item data of the confirm combo and go to the platform as
// they are.
constexpr int kMisinformation = 1;
constexpr int kOverTemperature = 2;
// The alarm list's width, the same for every open: a dialog that changed
// its width with each batch's longest line jumped about under the
// operator's eyes. Lines with long device and channel names show whole
// (the dialog still fits a 1280 pixel screen); a longer one scrolls
// sideways and its tip holds it.
constexpr int kAlarmListWidthPx = 900;
// Without an AM/PM mark Qt reads hh as the 24-hour clock, so three in the afternoon is written as
// 15.
const char kAcceptTimeFormat[] = "yyyy-MM-dd hh:mm:ss";
const char kDefaultTemperature[] = "36.5";

// Keeps the order of the alarms; processedByText takes ids, not alarms.
QVector<int> idsOf(const QVector<OstrelAlarmMessage> &alarms)
{
    QVector<int> ids;
    for (const OstrelAlarmMessage &alarm : alarms)
        ids.append(alarm.get_id());
    return ids;
}

// The client's local clock at the moment of the call, not a time from the platform.
QString acceptTime()
{
    return QDateTime::currentDateTime().toString(QLatin1String(kAcceptTimeFormat));
}

} // namespace

// The widgets must exist before initForm fills and labels them. The dialog stays hidden until an
// openDialog call shows it.
AlarmSearchProcessDlg::AlarmSearchProcessDlg(QWidget *parent)
    : ZqDialog(parent)
{
    setObjectName(QStringLiteral("AlarmSearchProcessDlg"));
    buildForm();
    initForm();
    hide();
}

// Makes the widgets and their fixed connections without any texts; those come from
// initTranslation, so that they can be set again. It must run only once, as its connections are
// not unique ones.
void AlarmSearchProcessDlg::buildForm()
{
    resize(454, 418);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 6, 12, 6);
    column->setSpacing(9);

    auto *title = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("label_3"));
    icon->setPixmap(QPixmap(QStringLiteral(":/images/default/alarm/alarmProcessing_16.png")));
    m_labelTitle = new QLabel(this);
    m_labelTitle->setObjectName(QStringLiteral("label_4"));
    m_pushButtonClose = new QPushButton(this);
    m_pushButtonClose->setObjectName(QStringLiteral("pushButtonClose"));
    m_pushButtonClose->setIcon(QIcon(QStringLiteral(":/images/default/common/close.png")));
    m_pushButtonClose->setFlat(true);
    title->addWidget(icon);
    title->addWidget(m_labelTitle);
    title->addStretch(1);
    title->addWidget(m_pushButtonClose);
    column->addLayout(title);

    // The alarms the confirmation acts on, one line each: in a storm their
    // type, device and minute are the same by the hundred.
    m_listWidgetAlarms = new QListWidget(this);
    m_listWidgetAlarms->setObjectName(QStringLiteral("listWidgetAlarms"));
    // The list only shows what will be confirmed: OK acts on the whole batch, so a selection would
    // suggest a choice that does not exist.
    m_listWidgetAlarms->setSelectionMode(QAbstractItemView::NoSelection);
    m_listWidgetAlarms->setFocusPolicy(Qt::NoFocus);
    // A long batch scrolls inside this height instead of pushing the input fields down.
    m_listWidgetAlarms->setMaximumHeight(96);
    // With the 12 pixel margins on both sides the dialog needs at least 900 + 24 = 924 pixels.
    m_listWidgetAlarms->setFixedWidth(kAlarmListWidthPx);
    column->addWidget(m_listWidgetAlarms);

    auto *grid = new QGridLayout;
    auto label = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    auto combo = [this](const char *name) {
        auto *c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    m_labelActualTemp = label("labelActualTemp");
    m_lineEditActualTemp = new QLineEdit(this);
    m_lineEditActualTemp->setObjectName(QStringLiteral("lineEditActualTemp"));
    m_labelTempConfirm = label("labelTempConfirm");
    m_comboBoxTempConfirm = combo("comboBoxTempConfirm");
    m_labelOverTempReason = label("labelOverTempReason");
    m_comboBoxReason = combo("comboBoxReason");
    m_pushbuttonAddType = new QPushButton(this);
    m_pushbuttonAddType->setObjectName(QStringLiteral("pushbuttonAddType"));
    m_pushbuttonAddType->setIcon(QIcon(QStringLiteral(":/images/default/ai/tag_16.png")));
    m_labelRank = label("labelRank");
    m_comboBoxRank = combo("comboBoxRank");
    m_labelNote = label("labelNote");
    m_textEditNote = new QTextEdit(this);
    m_textEditNote->setObjectName(QStringLiteral("textEditNote"));
    // Pasted text loses its formatting here, matching the plain text that is sent as the note.
    m_textEditNote->setAcceptRichText(false);
    auto *reasonRow = new QHBoxLayout;
    reasonRow->addWidget(m_comboBoxReason, 1);
    reasonRow->addWidget(m_pushbuttonAddType);
    grid->addWidget(m_labelActualTemp, 0, 0);
    grid->addWidget(m_lineEditActualTemp, 0, 1);
    grid->addWidget(m_labelTempConfirm, 1, 0);
    grid->addWidget(m_comboBoxTempConfirm, 1, 1);
    grid->addWidget(m_labelOverTempReason, 2, 0);
    grid->addLayout(reasonRow, 2, 1);
    grid->addWidget(m_labelRank, 3, 0);
    grid->addWidget(m_comboBoxRank, 3, 1);
    grid->addWidget(m_labelNote, 4, 0, Qt::AlignTop);
    grid->addWidget(m_textEditNote, 4, 1);
    column->addLayout(grid, 1);

    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFixedHeight(1);
    column->addWidget(line);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_pushButtonOk = new QPushButton(this);
    m_pushButtonOk->setObjectName(QStringLiteral("pushButtonOk"));
    m_pushButtonOk->setMinimumWidth(80);
    m_pushButtonCancel = new QPushButton(this);
    m_pushButtonCancel->setObjectName(QStringLiteral("pushButtonCancel"));
    m_pushButtonCancel->setMinimumWidth(80);
    buttons->addWidget(m_pushButtonOk);
    buttons->addWidget(m_pushButtonCancel);
    column->addLayout(buttons);

    setWidgetStyle(m_pushButtonOk, ButtonDefault);
    setWidgetStyle(m_pushButtonCancel, ButtonDefault);
    setWidgetStyle(line, FrameCutLine);
    setWidgetStyle(m_pushbuttonAddType, ButtonLight);

    // Nothing in this form calls connectSlotsByName, so the on_ names connect nothing by
    // themselves; these lines make the buttons work.
    connect(m_pushButtonOk, &QPushButton::clicked, this, &AlarmSearchProcessDlg::on_pushButtonOk_clicked);
    connect(m_pushButtonCancel, &QPushButton::clicked, this, &AlarmSearchProcessDlg::on_pushButtonCancel_clicked);
    connect(m_pushButtonClose, &QPushButton::clicked, this, &AlarmSearchProcessDlg::on_pushButtonClose_clicked);
    connect(m_pushbuttonAddType, &QPushButton::clicked, this, &AlarmSearchProcessDlg::on_pushbuttonAddType_clicked);
}

// Can run again without harm: the combos are emptied before they are filled, and the unique
// connections are not made twice.
void AlarmSearchProcessDlg::initForm()
{
    m_comboBoxRank->clear();
    // The rank code travels as item data, so processAlarm reads it from the current entry whatever
    // the translated text says.
    for (const OstrelAlarmRank &rank : KptClient::getInstance()->getAlarmRankList())
        m_comboBoxRank->addItem(
            AppTranslationHelper::translate(QString::fromStdString(rank.get_rank_name())), rank.get_rank_code());
    m_comboBoxTempConfirm->clear();
    // The order of these two entries matters: initTranslation sets their texts by position, and
    // processOverTempAlarm takes index 1 to mean a confirmed over-temperature.
    m_comboBoxTempConfirm->addItem(tr("TK_MisInformation"), kMisinformation);
    m_comboBoxTempConfirm->addItem(tr("TK_OverTmpe"), kOverTemperature);
    m_comboBoxTempConfirm->setCurrentIndex(1);
    connect(m_comboBoxTempConfirm, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &AlarmSearchProcessDlg::slotTempConfirmChanged, Qt::UniqueConnection);
    // Filled once now and again whenever the client reports changed reasons.
    getOverTempType();
    connect(KptClient::getInstance(), &KptClient::signalOverTmpReasonChanged, this,
        &AlarmSearchProcessDlg::getOverTempType, Qt::UniqueConnection);
    connect(KptClientAlarmManager::getInstance(), &KptClientAlarmManager::signalAlarmsProcessed, this,
        &AlarmSearchProcessDlg::slotAlarmsProcessed, Qt::UniqueConnection);
    initTranslation();
    // Needed even though the confirm combo triggers it on a change: its default was set before the
    // first connection was made.
    applyMode();
}

// Sets texts only, so the operator's current choices and input survive a change of language.
void AlarmSearchProcessDlg::initTranslation()
{
    setWindowTitle(tr("Form"));
    m_labelTitle->setText(tr("TK_Process"));
    m_labelActualTemp->setText(tr("TK_ActualTemp"));
    m_labelTempConfirm->setText(tr("TK_TempConfirm"));
    m_labelOverTempReason->setText(tr("TK_OverTempReason"));
    m_labelRank->setText(tr("TK_Rank"));
    m_labelNote->setText(tr("TK_Note"));
    m_pushButtonOk->setText(tr("TK_Confirm"));
    m_pushButtonCancel->setText(tr("TK_Cancel"));
    // The entries are renamed in place rather than added again, which keeps their data and the
    // selection. The guard skips this until initForm has added both.
    if (m_comboBoxTempConfirm->count() == 2) {
        m_comboBoxTempConfirm->setItemText(0, tr("TK_MisInformation"));
        m_comboBoxTempConfirm->setItemText(1, tr("TK_OverTmpe"));
    }
}

// Rebuilds the combo from the client's list, with each reason's id as item data. After the refill
// the first reason is the current one.
void AlarmSearchProcessDlg::getOverTempType()
{
    m_comboBoxReason->clear();
    QVector<Node> reasons;
    KptClient::getInstance()->getOverTmpReasonList(reasons);
    for (const Node &reason : qAsConst(reasons))
        m_comboBoxReason->addItem(AppTranslationHelper::translate(reason.name), reason.id);
}

// Derives the visibility of every mode-dependent field from m_nMode and the confirm combo, so it
// can be called after any change of either. In over-temperature mode with the confirmation at
// kMisinformation, the temperature and confirmation stay while the reason row goes; in list mode
// only the rank and the note are left to fill in.
void AlarmSearchProcessDlg::applyMode()
{
    const bool overTemp = m_nMode == OverTemperatureMode;
    const bool reasonShown = overTemp && m_comboBoxTempConfirm->currentData().toInt() != kMisinformation;
    m_labelActualTemp->setVisible(overTemp);
    m_lineEditActualTemp->setVisible(overTemp);
    m_labelTempConfirm->setVisible(overTemp);
    m_comboBoxTempConfirm->setVisible(overTemp);
    m_labelOverTempReason->setVisible(reasonShown);
    m_comboBoxReason->setVisible(reasonShown);
    // Without a reason editor there is nothing to add reasons with.
    m_pushbuttonAddType->setVisible(
        reasonShown && NeighbourRegistry::hasNeighbour(QLatin1String(OverTemperatureProcessDialog::kReasonEditor)));
    m_labelRank->setVisible(!overTemp);
    m_comboBoxRank->setVisible(!overTemp);
}

// The index is not needed, because applyMode reads the combo itself.
void AlarmSearchProcessDlg::slotTempConfirmChanged(int)
{
    applyMode();
}

// Judges by the status in the dialog's own copy, where 1 and 2 both count as processed. An alarm
// processed by someone else after the copy was taken is found only by slotAlarmsProcessed or by
// the platform's answer to a send.
bool AlarmSearchProcessDlg::isAlreadyProcessed(const OstrelAlarmMessage &alarm)
{
    return alarm.get_status() == 1 || alarm.get_status() == 2;
}

// Silent for zero, so callers can pass their count unchecked. For three alarms the text ends in
// "(3)".
void AlarmSearchProcessDlg::warnAlreadyProcessed(int count)
{
    if (count > 0)
        warn(tr("TK_AlarmAlreadyProcessed") + QStringLiteral("(%1)").arg(count));
}

// The place is decided at the moment of the call, so the order matters to callers: a warning meant
// for the page has to come after closeDialog.
void AlarmSearchProcessDlg::warn(const QString &text)
{
    // Where the operator looks: on the dialog while it is open (a toast on
    // the page would lie behind it), on the page once it has closed.
    if (!isHidden()) {
        setTips(text, ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    if (auto *owner = qobject_cast<BaseWidget *>(parentWidget()))
        owner->setTips(text, ZqMessageBoxFlowDownWidget::Warning);
    else
        ZqMessageBoxFlowDownWidget::showWhereSeen(text, parentWidget(), ZqMessageBoxFlowDownWidget::Warning);
}

// An empty batch opens nothing and leaves the earlier state alone. Otherwise the mode and the
// containers are set before applyMode, which depends on the mode.
void AlarmSearchProcessDlg::openDialog(const QVector<OstrelAlarmMessage> &alarms)
{
    if (alarms.isEmpty()) {
        qDebug() << "AlarmSearchProcessDlg::openDialog list null";
        return;
    }
    m_nMode = AlarmListMode;
    m_listAlarms = alarms;
    m_mapOverTemp.clear();
    showAlarms(alarms);
    applyMode();
    showInCenter();
    // Comes after showInCenter so that warn finds the dialog open and puts the message on it. The
    // counted alarms stay listed but are skipped on OK.
    warnAlreadyProcessed(int(std::count_if(alarms.cbegin(), alarms.cend(), isAlreadyProcessed)));
}

// The key of each entry must be the alarm's own id: it is sent as the alarm id, and
// slotAlarmsProcessed removes map entries by key but list rows by the id inside the alarm.
void AlarmSearchProcessDlg::openDialog(const QMap<int, OstrelAlarmMessage> &alarms)
{
    if (alarms.isEmpty()) {
        qDebug() << "AlarmSearchProcessDlg::openDialog map null";
        return;
    }
    m_nMode = OverTemperatureMode;
    m_mapOverTemp = alarms;
    m_listAlarms.clear();
    // Every opening starts from the default, so a temperature typed for earlier alarms is not
    // carried over.
    m_lineEditActualTemp->setText(QLatin1String(kDefaultTemperature));
    showAlarms(alarms.values().toVector());
    applyMode();
    showInCenter();
    warnAlreadyProcessed(int(std::count_if(alarms.cbegin(), alarms.cend(), isAlreadyProcessed)));
}

void AlarmSearchProcessDlg::showAlarms(const QVector<OstrelAlarmMessage> &alarms)
{
    m_listWidgetAlarms->clear();
    for (const OstrelAlarmMessage &alarm : alarms) {
        const QString line = AlarmIdentity::line(alarm);
        auto *item = new QListWidgetItem(line, m_listWidgetAlarms);
        item->setToolTip(line);
        // slotAlarmsProcessed finds the row of an alarm by this id.
        item->setData(Qt::UserRole, alarm.get_id());
    }
    // A note is written for the alarms in front of the operator: one left
    // from the last alarms would be sent for these unless he saw it.
    m_textEditNote->clear();
}

QString AlarmSearchProcessDlg::currentUserName() const
{
    OstrelUser user;
    KptClient::getInstance()->getCurUserInfo(user);
    return QString::fromStdString(user.get_user_name());
}

// Only the over-temperature mode has input that can be refused. The temperature is checked here,
// before processOverTempAlarm converts it without a further check.
void AlarmSearchProcessDlg::on_pushButtonOk_clicked()
{
    if (m_nMode == OverTemperatureMode) {
        const QString error = OverTemperatureProcessDialog::temperatureError(m_lineEditActualTemp->text());
        if (!error.isEmpty()) {
            // The placeholder shows only in an empty field, so the refused text has to go for the
            // message to be seen.
            m_lineEditActualTemp->clear();
            m_lineEditActualTemp->setPlaceholderText(
                error == QLatin1String("TK_ActTempCanNotEmpty") ? tr("TK_ActTempCanNotEmpty")
                                                                 : tr("TK_InvalidTempFormat"));
            return;
        }
        processOverTempAlarm();
        return;
    }
    if (m_nMode == AlarmListMode)
        processAlarm();
}

// Sends the whole batch in one call. Of five alarms with two already at status 1 or 2, three are
// sent and leftOut is 2; with all five there nothing is sent and the dialog stays open.
void AlarmSearchProcessDlg::processAlarm()
{
    const std::string name = KPT_TransDecrypt(currentUserName().toStdString());
    const std::string note = m_textEditNote->toPlainText().trimmed().toStdString();
    // Taken once, so all alarms of the batch carry the same time.
    const std::string time = acceptTime().toStdString();
    QVector<OstrelAlarmMessage> processed;
    int leftOut = 0;
    for (const OstrelAlarmMessage &stored : qAsConst(m_listAlarms)) {
        if (isAlreadyProcessed(stored)) {
            qDebug() << "message state is treating or treated" << stored.get_id();
            ++leftOut;
            continue;
        }
        // The changes go into a copy. If the stored alarm took status 2 and the send then failed,
        // a retry would skip it as already processed.
        OstrelAlarmMessage alarm = stored;
        alarm.set_note(note);
        alarm.set_accept_time(time);
        alarm.set_accepter(name);
        alarm.set_occupier(name);
        alarm.set_status(2);
        alarm.set_rank_code(m_comboBoxRank->currentData().toInt());
        processed.append(alarm);
    }
    if (processed.isEmpty()) {
        // Everything was processed before: nothing to send, the operator
        // sees why and closes the dialog.
        warnAlreadyProcessed(leftOut);
        return;
    }
    KptClientAlarmManager *manager = KptClientAlarmManager::getInstance();
    // A signalAlarmsProcessed that arrives during the call is ignored while this is set; otherwise
    // slotAlarmsProcessed could empty the list and close the dialog before the result is known.
    m_isSending = true;
    const bool isTaken = manager->updateProcessedAlarms(processed);
    m_isSending = false;
    // A refusal with kProcessedBefore is not a failure: it means that others were first with some
    // or all of the alarms.
    const bool isPartly = !isTaken && manager->getLastResult() == KptClientAlarmManager::kProcessedBefore;
    if (!isTaken && !isPartly) {
        qDebug() << "AlarmSearchProcessDlg::processAlarm updateAlarms fail" << manager->getLastErrorString();
        // The dialog stays open with its list untouched, so the operator can press OK again.
        setTips(tr("TK_ProcessFailed") + manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Error);
        return;
    }
    m_listAlarms.clear();
    // Alarms another operator processed first keep his processing: the
    // operator is told whose, and "processed" only when some were his.
    const QVector<OstrelAlarmMessage> before = isPartly ? manager->processedBefore() : QVector<OstrelAlarmMessage>();
    // If two of five sent alarms were processed before, 2 < 5 and signalAlarmFinished goes out;
    // with five of five it does not. The warning follows the closing so that it appears on the
    // page.
    finish(before.size() < processed.size());
    if (!before.isEmpty())
        warn(manager->processedByText(idsOf(before)));
}

// Sends one record per alarm, so a failure costs only the alarms not yet taken. With alarms 10,
// 11, 12 and 13, of which 11 is already processed, a failure at 12 leaves 11, 12 and 13 in the
// map, and a retry sends 12 and 13.
void AlarmSearchProcessDlg::processOverTempAlarm()
{
    const std::string processor = currentUserName().toStdString();
    const std::string note = m_textEditNote->toPlainText().toStdString();
    const int confirmation = m_comboBoxTempConfirm->currentData().toInt();
    // Index 1 is the over-temperature entry; with the other one the reason combo is hidden and its
    // value must not be sent.
    const int reason = m_comboBoxTempConfirm->currentIndex() == 1 ? m_comboBoxReason->currentData().toInt() : kUnset;
    const double actual = m_lineEditActualTemp->text().toDouble();
    const int leftOut = int(std::count_if(m_mapOverTemp.cbegin(), m_mapOverTemp.cend(), isAlreadyProcessed));
    if (leftOut == m_mapOverTemp.size()) {
        warnAlreadyProcessed(leftOut);
        return;
    }
    auto *loading = new ZqLoaddingWidget(this);
    loading->startLoadding(0);
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    bool failed = false;
    // Counted before the loop, because the map shrinks as alarms are taken.
    const int open = m_mapOverTemp.size() - leftOut;
    QVector<OstrelAlarmMessage> before;
    // Ascending alarm id; an entry leaves the map once the platform took it,
    // so that a retry sends only what is still open.
    for (auto it = m_mapOverTemp.begin(); it != m_mapOverTemp.end();) {
        // Skipped entries stay in the map until the loop has ended without a failure.
        if (isAlreadyProcessed(it.value())) {
            ++it;
            continue;
        }
        OstrelProcessOverTemperatureAlarm record;
        record.set_alarm_id(it.key());
        record.set_processor(processor);
        record.set_process_time(acceptTime().toStdString());
        record.set_note(note);
        record.set_process_state(2);
        record.set_actual_temperature(float(actual));
        record.set_confirmation(confirmation);
        record.set_reason_id(reason);
        // Here the flag also protects the iterator: slotAlarmsProcessed removes entries from
        // m_mapOverTemp, and removing the current one would leave it invalid.
        m_isSending = true;
        const bool isTaken = manager->processOverTempAlarm({ record });
        m_isSending = false;
        if (!isTaken && manager->getLastResult() == KptClientAlarmManager::kProcessedBefore) {
            // Processed first by another operator: his processing stays.
            before += KptClientAlarmManager::getInstance()->processedBefore();
            it = m_mapOverTemp.erase(it);
            continue;
        }
        if (!isTaken) {
            qDebug() << "processOverTempAlarm failed! " << manager->getLastErrorString();
            setTips(tr("TK_ProcessFailed") + manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Error);
            failed = true;
            // Leaves the loop rather than the method, so that the loading widget is still stopped
            // and deleted below.
            break;
        }
        it = m_mapOverTemp.erase(it);
    }
    loading->stopLoadding();
    loading->deleteLater();
    // The dialog remains open for a retry, yet alarms that others had processed before the failure
    // have already left the map, so the operator is told of them now.
    if (failed) {
        if (!before.isEmpty())
            warn(KptClientAlarmManager::getInstance()->processedByText(idsOf(before)));
        return;
    }
    m_mapOverTemp.clear();
    // With three open alarms all processed first by others, 3 < 3 is false: the dialog closes
    // without signalAlarmFinished.
    finish(before.size() < open);
    if (!before.isEmpty())
        warn(KptClientAlarmManager::getInstance()->processedByText(idsOf(before)));
}

// Takes alarms processed elsewhere out of the open batch. If 7 and 9 are reported while 7 and 8
// are listed, only 7 goes and the dialog stays open for 8.
void AlarmSearchProcessDlg::slotAlarmsProcessed(const QVector<int> &alarmIds)
{
    if (m_isSending || (m_listAlarms.isEmpty() && m_mapOverTemp.isEmpty()))
        return;
    QVector<int> gone;
    for (const int id : alarmIds) {
        // The map entry is removed by the test itself, while the list is only searched here and
        // cleaned below in one pass.
        const bool isListed = m_mapOverTemp.remove(id) > 0
            || std::any_of(m_listAlarms.cbegin(), m_listAlarms.cend(),
                [id](const OstrelAlarmMessage &alarm) { return alarm.get_id() == id; });
        if (isListed)
            gone.append(id);
    }
    if (gone.isEmpty())
        return;
    m_listAlarms.erase(std::remove_if(m_listAlarms.begin(), m_listAlarms.end(),
                           [&](const OstrelAlarmMessage &alarm) { return gone.contains(alarm.get_id()); }),
        m_listAlarms.end());
    // Runs from the bottom up, because taking a row moves the rows below it up by one.
    for (int row = m_listWidgetAlarms->count() - 1; row >= 0; --row) {
        // takeItem hands the item over to the caller, so it has to be deleted here.
        if (gone.contains(m_listWidgetAlarms->item(row)->data(Qt::UserRole).toInt()))
            delete m_listWidgetAlarms->takeItem(row);
    }
    // A dialog that is already closed just drops the alarms and tells the operator nothing.
    if (m_listAlarms.isEmpty() && m_mapOverTemp.isEmpty() && isVisible()) {
        // Nothing left to confirm: the operator's work is done elsewhere,
        // and he is told by whom.
        closeDialog();
        warn(KptClientAlarmManager::getInstance()->processedByText(gone));
    }
}

// Closes before it signals, so receivers of signalAlarmFinished run with the dialog already
// closed.
void AlarmSearchProcessDlg::finish(bool isAnyProcessed)
{
    closeDialog();
    if (isAnyProcessed)
        emit signalAlarmFinished();
}

// Sends nothing; the next openDialog replaces the alarms and clears the note.
void AlarmSearchProcessDlg::on_pushButtonCancel_clicked()
{
    closeDialog();
}

void AlarmSearchProcessDlg::on_pushButtonClose_clicked()
{
    closeDialog();
}

// The editor is made on first use, then kept and reused, with this dialog as its parent. If no
// factory is registered the pointer stays null and the click does nothing.
void AlarmSearchProcessDlg::on_pushbuttonAddType_clicked()
{
    if (!m_reasonEditor)
        m_reasonEditor = NeighbourRegistry::createNeighbour(
            QLatin1String(OverTemperatureProcessDialog::kReasonEditor), this);
    if (m_reasonEditor)
        QMetaObject::invokeMethod(m_reasonEditor, "showDialog");
}
