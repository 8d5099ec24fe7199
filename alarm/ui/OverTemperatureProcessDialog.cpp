/*
 * Shows waiting alarms one at a time and sends the operator's verdict on them to the platform.
 * appendAlarm fills m_pending; loadAlarmInfo copies the entry at m_currentIndex into m_payload,
 * picks one of four dialog types and runs its loader. The over-temperature and comparison loaders
 * fetch a record, queue its two pictures and fill the page when the transfer event for the last
 * one arrives. Confirm validates, sends and moves on through processCompleted; alarms processed
 * elsewhere leave through slotAlarmsProcessed. Both shrink the list with dropPending, which
 * adjusts m_currentIndex, and then refresh the navigation.
 */
#include "OverTemperatureProcessDialog.h"

#include "AlarmIdentity.h"
#include "AlarmPicturePage.h"
#include "AppConfigHelper.h"
#include "AppTranslationHelper.h"
#include "FileTransStateChangedEvent.h"
#include "InputValidators.h"
#include "KPTClientAIManager.h"
#include "KPTClientFileTranser.h"
#include "KptClient.h"
#include "KptClientAlarmManager.h"
#include "NeighbourRegistry.h"
#include "Piclab.h"
#include "StyleType.h"
#include "ZqMessageBoxFlowDownWidget.h"

#include <ZizariSdk.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDebug>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const char kTimeFormat[] = "yyyy-MM-dd HH:mm:ss";
// The count slotCloseDialog starts again from after it runs out; clearDialog, used by openDialog,
// sets the longer one below instead.
constexpr int kCountdownSeconds = 5;
constexpr int kOpenDialogCountdownSeconds = 60;
// Sent as the reason id when the alarm is not confirmed as over temperature, so that a selection
// left in the hidden reason box is not stored.
constexpr int kUnset = -99999;
// The no-data picture: present among the resources, so the transfer
// service finds it there and fetches nothing.
const char kNoDataPicture[] = ":/images/default/ai/image_nodate.png";

// The title is an untranslated key: QT_TRANSLATE_NOOP only marks it for the translation tools, and
// setDialogType passes it to tr() at run time. The context named in the table must stay the class
// name, because tr() looks there.
struct DialogTypeLook {
    const char *title;
    int width;
    int height;
};
// By dialog type: over temperature, comparison, channel, server or device.
const DialogTypeLook kTypeLooks[] = {
    { QT_TRANSLATE_NOOP("OverTemperatureProcessDialog", "TK_OverTemperatureAlarm"), 450, 550 },
    { QT_TRANSLATE_NOOP("OverTemperatureProcessDialog", "TK_ComparisonAlarm"), 450, 530 },
    { QT_TRANSLATE_NOOP("OverTemperatureProcessDialog", "TK_RealtimeAlarm"), 450, 560 },
    { QT_TRANSLATE_NOOP("OverTemperatureProcessDialog", "TK_RealtimeAlarm"), 450, 500 },
};

QString text(const std::string &value)
{
    // fromStdString reads the bytes as UTF-8.
    return QString::fromStdString(value);
}

// The platform's id of the alarm a waiting entry holds; 0 when the payload
// names none.
int alarmIdOf(const QVariant &payload)
{
    // The two payload types keep the id in different places: an alarm record has it directly, a
    // comparison notice has it in the source of its snapshot.
    if (payload.canConvert<OstrelAlarmMessage>())
        return payload.value<OstrelAlarmMessage>().get_id();
    if (payload.canConvert<OstrelCompareNotifyInfo>())
        return payload.value<OstrelCompareNotifyInfo>().snap.source.alarm_id;
    return 0;
}

} // namespace

OverTemperatureProcessDialog::OverTemperatureProcessDialog(QWidget *parent)
    : ZqDialog(parent)
{
    setObjectName(QStringLiteral("OverTemperatureProcessDialog"));
    // The widgets must exist before initForm, which fills, hides and connects them.
    buildForm();
    initForm();
    m_textEditNote->setStyleSheet(
        QStringLiteral("QTextEdit::disabled{background-color: rgb(32,36,39);color:rgb(130, 130, 130)}"));
    hide();
}

// Creates and places the widgets and connects the buttons; texts and combo entries come later from
// initTranslation. The pages enter the stack in the order of the dialog types, because
// setDialogType uses the type as the page index: 0 temperature, 1 comparison, 2 video, 3
// information.
void OverTemperatureProcessDialog::buildForm()
{
    auto *column = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("label_6"));
    icon->setPixmap(QPixmap(QStringLiteral(":/images/default/common/nav_alarm.png")));
    head->addWidget(icon);
    m_labelTitle = new QLabel(this);
    m_labelTitle->setObjectName(QStringLiteral("labelTitle"));
    m_labelTitle->setTextFormat(Qt::PlainText);
    setWidgetStyle(m_labelTitle, LabelTitleLevel2);
    head->addWidget(m_labelTitle, 1);
    // Labels made here show their text literally, so markup inside a platform name is not
    // rendered. With a null layout the label is only created, and the caller places it, as the
    // form rows do.
    const auto label = [this](const char *name, QLayout *into) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setTextFormat(Qt::PlainText);
        if (into)
            into->addWidget(l);
        return l;
    };
    m_labelCounter = label("labelCounter", head);
    m_labelCloseCounter = label("labelCloseCounter", head);
    m_labelSecond = label("labelSecond", head);
    m_pushButtonClose = new QPushButton(this);
    m_pushButtonClose->setObjectName(QStringLiteral("pushButtonClose"));
    m_pushButtonClose->setIcon(QIcon(QStringLiteral(":/images/default/devmanage/delete_16.png")));
    m_pushButtonClose->setFocusPolicy(Qt::NoFocus);
    head->addWidget(m_pushButtonClose);
    column->addLayout(head);

    m_stackedWidget = new QStackedWidget(this);
    m_stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    m_stackedWidget->setMaximumHeight(280);
    m_temperaturePage = new AlarmPicturePage(true, m_stackedWidget);
    m_stackedWidget->addWidget(m_temperaturePage);
    m_comparisonPage = new AlarmPicturePage(false, m_stackedWidget);
    m_stackedWidget->addWidget(m_comparisonPage);
    auto *video = new QWidget(m_stackedWidget);
    auto *videoColumn = new QVBoxLayout(video);
    auto *videoArea = new QWidget(video);
    videoArea->setObjectName(QStringLiteral("widget"));
    videoColumn->addWidget(videoArea, 1);
    m_labelVideoTitle = label("labelVideoTitle", videoColumn);
    m_stackedWidget->addWidget(video);
    auto *info = new QWidget(m_stackedWidget);
    info->setMaximumHeight(200);
    auto *infoRow = new QHBoxLayout(info);
    m_labelAlarmLogo = label("labelAlarmLogo", nullptr);
    m_labelAlarmLogo->setMinimumSize(120, 100);
    infoRow->addWidget(m_labelAlarmLogo, 1);
    m_labelAlarmInfo = new QLabel(info);
    m_labelAlarmInfo->setObjectName(QStringLiteral("labelAlarmInfo"));
    m_labelAlarmInfo->setMinimumSize(200, 100);
    // This label renders markup, so loadRealTimeInfo has to escape the texts it inserts.
    m_labelAlarmInfo->setTextFormat(Qt::RichText);
    m_labelAlarmInfo->setWordWrap(true);
    infoRow->addWidget(m_labelAlarmInfo, 3);
    m_stackedWidget->addWidget(info);
    column->addWidget(m_stackedWidget);

    auto *form = new QFormLayout;
    const auto combo = [this](const char *name, int width) {
        auto *c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        c->setFixedSize(width, 30);
        return c;
    };
    m_labelRealTemperature = label("labelRealTemperature", nullptr);
    m_lineEditTemerature = new QLineEdit(this);
    m_lineEditTemerature->setObjectName(QStringLiteral("lineEditTemerature"));
    m_lineEditTemerature->setFixedSize(250, 30);
    form->addRow(m_labelRealTemperature, m_lineEditTemerature);
    m_labelTemperatureConfim = label("labelTemperatureConfim", nullptr);
    m_comboBoxConfirm = combo("comboBoxConfirm", 250);
    form->addRow(m_labelTemperatureConfim, m_comboBoxConfirm);
    m_labelTempertureReson = label("labelTempertureReson", nullptr);
    m_comboBoxReason = combo("comboBoxReason", 214);
    m_pushButtonAddType = new QPushButton(this);
    m_pushButtonAddType->setObjectName(QStringLiteral("pushButtonAddType"));
    m_pushButtonAddType->setFixedSize(30, 30);
    m_pushButtonAddType->setIcon(QIcon(QStringLiteral(":/images/default/ai/tag_16.png")));
    setWidgetStyle(m_pushButtonAddType, ButtonLight);
    auto *reasonRow = new QHBoxLayout;
    reasonRow->addWidget(m_comboBoxReason);
    reasonRow->addWidget(m_pushButtonAddType);
    form->addRow(m_labelTempertureReson, reasonRow);
    m_labelCompareConfim = label("labelCompareConfim", nullptr);
    m_comboBoxComPare = combo("comboBoxComPare", 250);
    form->addRow(m_labelCompareConfim, m_comboBoxComPare);
    m_labelAlarmComfim = label("labelAlarmComfim", nullptr);
    m_comboBoxAlarm = combo("comboBoxAlarm", 250);
    form->addRow(m_labelAlarmComfim, m_comboBoxAlarm);
    m_labelNote = label("labelNote", nullptr);
    m_textEditNote = new QTextEdit(this);
    m_textEditNote->setObjectName(QStringLiteral("textEditNote"));
    m_textEditNote->setAcceptRichText(false);
    m_textEditNote->setFixedWidth(250);
    m_textEditNote->setMinimumHeight(20);
    m_textEditNote->setMaximumHeight(100);
    form->addRow(m_labelNote, m_textEditNote);
    column->addLayout(form);
    m_checkBoxOpenDialog = new QCheckBox(this);
    m_checkBoxOpenDialog->setObjectName(QStringLiteral("checkBoxOpenDialog"));
    column->addWidget(m_checkBoxOpenDialog);

    auto *bottom = new QHBoxLayout;
    // The button joins the bottom row at once, so the order of the calls below is the order on
    // screen.
    const auto button = [this, bottom](const char *name, int width) {
        auto *b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        b->setMinimumSize(width, 28);
        setWidgetStyle(b, ButtonDefault);
        bottom->addWidget(b);
        return b;
    };
    m_pushButtonPreAlarm = button("pushButtonPreAlarm", 70);
    m_pushButtonNextAlarm = button("pushButtonNextAlarm", 70);
    m_labelMessageCount = label("labelMessageCount", bottom);
    bottom->addStretch(1);
    m_pushButtonConfirm = button("pushButtonConfirm", 80);
    m_pushButtonCancel = button("pushButtonCancel", 80);
    column->addLayout(bottom);

    connect(m_pushButtonClose, &QPushButton::clicked, this, &OverTemperatureProcessDialog::on_pushButtonClose_clicked);
    connect(m_pushButtonConfirm, &QPushButton::clicked, this,
        &OverTemperatureProcessDialog::on_pushButtonConfirm_clicked);
    connect(m_pushButtonCancel, &QPushButton::clicked, this, &OverTemperatureProcessDialog::on_pushButtonCancel_clicked);
    connect(m_pushButtonPreAlarm, &QPushButton::clicked, this,
        &OverTemperatureProcessDialog::on_pushButtonPreAlarm_clicked);
    connect(m_pushButtonNextAlarm, &QPushButton::clicked, this,
        &OverTemperatureProcessDialog::on_pushButtonNextAlarm_clicked);
    connect(m_checkBoxOpenDialog, &QCheckBox::toggled, this,
        &OverTemperatureProcessDialog::on_checkBoxOpenDialog_toggled);
    // activated fires for a choice by the user, not for setCurrentIndex. Code that selects an
    // entry itself must therefore call the handler to show or hide the reason row, as
    // setTemperatureCompareInfo does.
    connect(m_comboBoxConfirm, QOverload<int>::of(&QComboBox::activated), this,
        &OverTemperatureProcessDialog::on_comboBoxConfirm_activated);
    connect(m_pushButtonAddType, &QPushButton::clicked, this,
        &OverTemperatureProcessDialog::on_pushButtonAddType_clicked);
}

void OverTemperatureProcessDialog::initForm()
{
    qDebug() << "OverTemperatureProcessDialog::initForm ";
    m_labelMessageCount->clear();
    setTitle(tr("TK_AlarmProcess"));
    m_labelCounter->hide();
    m_labelSecond->hide();
    m_countdown = new QTimer(this);
    m_countdown->setInterval(1000);
    connect(m_countdown, &QTimer::timeout, this, &OverTemperatureProcessDialog::slotCloseDialog);
    // Fills the combo boxes and texts before setDialogType chooses which of the rows are visible.
    initTranslation();
    setDialogType(m_dialogType, QString());
    refreshNavigation();
    // These two connections keep the dialog current from outside: the reason box reloads when the
    // reason list changes, and alarms processed elsewhere leave the waiting list.
    connect(KptClient::getInstance(), &KptClient::signalOverTmpReasonChanged, this,
        &OverTemperatureProcessDialog::getOverTempType);
    connect(KptClientAlarmManager::getInstance(), &KptClientAlarmManager::signalAlarmsProcessed, this,
        &OverTemperatureProcessDialog::slotAlarmsProcessed);
}

void OverTemperatureProcessDialog::initTranslation()
{
    m_pushButtonCancel->setText(tr("TK_Cancel"));
    m_pushButtonConfirm->setText(tr("TK_Confirm"));
    loadComboxInfo();
    setTitle(tr("TK_AlarmProcess"));
    m_labelCounter->setText(tr("TK_CountDown"));
    m_labelSecond->setText(tr("TK_Second"));
    m_labelRealTemperature->setText(tr("TK_RealTemperature"));
    m_labelTemperatureConfim->setText(tr("TK_TemperatureConfim"));
    m_labelTempertureReson->setText(tr("TK_TempertureReson"));
    m_labelCompareConfim->setText(tr("TK_CompareConfim"));
    m_labelAlarmComfim->setText(tr("TK_AlarmConfim"));
    m_labelNote->setText(tr("TK_Note"));
    m_checkBoxOpenDialog->setText(tr("TK_OpenDialog"));
    m_pushButtonPreAlarm->setText(tr("TK_PreAlarm"));
    m_pushButtonNextAlarm->setText(tr("TK_NextAlarm"));
}

// Refilling loses the current selections, so a loader that selects an alarm's values has to run
// afterwards; doAfterWidgetShow keeps that order. The item data hold the codes that are sent and
// that findData searches, while the texts are for display.
void OverTemperatureProcessDialog::loadComboxInfo()
{
    qDebug() << "OverTemperatureProcessDialog::loadComboxInfo";
    m_comboBoxConfirm->clear();
    m_comboBoxConfirm->addItem(tr("TK_MisInformation"), 1);
    // Two numbers belong to this entry: its index 1, which on_comboBoxConfirm_activated and
    // processTemperatureAlarm test, and its data value 2, which is sent as the confirmation.
    // Reordering the entries would break the index tests.
    m_comboBoxConfirm->addItem(tr("TK_OverTmpe"), 2);
    getOverTempType();
    m_comboBoxComPare->clear();
    m_comboBoxAlarm->clear();
    for (const OstrelAlarmRank &rank : KptClient::getInstance()->getAlarmRankList()) {
        const QString name = AppTranslationHelper::translate(text(rank.get_rank_name()));
        m_comboBoxComPare->addItem(name, rank.get_rank_code());
        m_comboBoxAlarm->addItem(name, rank.get_rank_code());
    }
}

void OverTemperatureProcessDialog::getOverTempType()
{
    // Cleared first because this runs again with each translation and each change of the reason
    // list; otherwise the entries would pile up.
    m_comboBoxReason->clear();
    QVector<Node> reasons;
    KptClient::getInstance()->getOverTmpReasonList(reasons);
    for (const Node &reason : reasons)
        m_comboBoxReason->addItem(reason.name, reason.id);
}

// Makes the dialog look like one of the four types; an empty title selects the type's own. A type
// outside 0 to 3 leaves title, page and size as they were, but the rows of the four types are then
// hidden.
void OverTemperatureProcessDialog::setDialogType(int type, const QString &title)
{
    m_dialogType = type;
    if (type >= 0 && type <= 3) {
        const DialogTypeLook &look = kTypeLooks[type];
        m_labelTitle->setText(title.isEmpty() ? tr(look.title) : title);
        m_stackedWidget->setCurrentIndex(type);
        resize(look.width, look.height);
    }
    const bool isTemperature = type == 0;
    for (QWidget *w : std::initializer_list<QWidget *> { m_labelRealTemperature, m_lineEditTemerature,
             m_labelTemperatureConfim, m_comboBoxConfirm, m_labelTempertureReson, m_comboBoxReason })
        w->setVisible(isTemperature);
    // The button opens the reason editor, so it shows only where that editor is registered.
    m_pushButtonAddType->setVisible(
        isTemperature && NeighbourRegistry::hasNeighbour(QLatin1String(kReasonEditor)));
    m_labelCompareConfim->setVisible(type == 1);
    m_comboBoxComPare->setVisible(type == 1);
    m_labelAlarmComfim->setVisible(type == 2 || type == 3);
    m_comboBoxAlarm->setVisible(type == 2 || type == 3);
}

void OverTemperatureProcessDialog::appendAlarm(const QPair<int, QVariant> &alarm, bool isLive)
{
    // An alarm waits here once, however often it is handed in.
    const int alarmId = alarmIdOf(alarm.second);
    // The test needs an id above 0: a payload that names no alarm cannot be compared and is queued
    // each time it comes.
    const bool isQueued = alarmId > 0
        && std::any_of(m_pending.cbegin(), m_pending.cend(),
            [alarmId](const PendingAlarm &pending) { return alarmIdOf(pending.payload) == alarmId; });
    if (!isQueued) {
        if (m_pending.size() >= kMaxPending)
            m_pending.removeFirst();
        m_pending.append({ alarm.first, alarm.second, isLive });
    }
    // A visible dialog keeps the alarm on screen and what was typed for it; the new entry changes
    // only the count and the buttons. A hidden one is brought up and loads its alarm when shown.
    if (isHidden()) {
        activateWindow();
        showInCenter();
    }
    refreshNavigation();
}

void OverTemperatureProcessDialog::clearAlarmList()
{
    m_pending.clear();
    m_currentIndex = 0;
}

void OverTemperatureProcessDialog::setOpenDialogCheckVisible(bool isVisible)
{
    m_checkBoxOpenDialog->setVisible(isVisible);
}

// False for an empty list or an index outside it, so callers need no check of their own. The
// answer decides on the ownership check in getAlarmMeassage and on live or recorded video in
// loadChannelInfo.
bool OverTemperatureProcessDialog::isRealAlarm() const
{
    return m_currentIndex >= 0 && m_currentIndex < m_pending.size() && m_pending.at(m_currentIndex).isLive;
}

// Brings the step buttons, the count text, the countdown and the check box in line with m_pending
// and m_currentIndex. It loads no alarm, so it can be called without losing the operator's input.
void OverTemperatureProcessDialog::refreshNavigation()
{
    const int count = m_pending.size();
    const auto showCountdown = [this](bool isShown) {
        m_labelCounter->setVisible(isShown);
        m_labelCloseCounter->setVisible(isShown);
        m_labelSecond->setVisible(isShown);
    };
    // With one alarm or none there is nowhere to step to. Index 0 is set here as well, which
    // repairs the -1 that getAlarmMeassage produces when it removes the last entry.
    if (count <= 1) {
        m_currentIndex = 0;
        m_labelMessageCount->hide();
        m_pushButtonNextAlarm->hide();
        m_pushButtonPreAlarm->hide();
        m_countdown->stop();
        showCountdown(false);
    } else {
        m_labelMessageCount->show();
        m_pushButtonNextAlarm->show();
        m_pushButtonPreAlarm->show();
        const bool isLast = m_currentIndex == count - 1;
        m_pushButtonNextAlarm->setEnabled(!isLast);
        m_pushButtonPreAlarm->setEnabled(m_currentIndex > 0);
        // The countdown leads to the newest alarm, so it has no purpose once that one is on
        // screen. Before that it runs unless the mouse is inside the dialog, where the operator is
        // taken to be working.
        if (isLast) {
            m_countdown->stop();
            showCountdown(false);
        } else if (!m_countdown->isActive() && !m_isMouseInside) {
            m_countdown->start();
        }
    }
    // Index 1 of five entries reads "2/5". For an empty list the text would be "1/0", but the
    // label is hidden then.
    m_labelMessageCount->setText(QStringLiteral("%1/%2").arg(m_currentIndex + 1).arg(count));
    // Without the blocker, setChecked would emit toggled and on_checkBoxOpenDialog_toggled would
    // write the setting just read back to the configuration.
    const QSignalBlocker blocker(m_checkBoxOpenDialog);
    m_checkBoxOpenDialog->setChecked(AppConfigHelper::getInstance()->getAlarmConfig().OpenDialog);
    if (m_countdown->isActive())
        showCountdown(true);
}

void OverTemperatureProcessDialog::doAfterWidgetShow()
{
    // Has to come before loadAlarmInfo: it refills the combo boxes and so would wipe the
    // selections the loader makes.
    initTranslation();
    loadAlarmInfo();
}

void OverTemperatureProcessDialog::doAfterWidgetHide()
{
    m_countdown->stop();
}

// Puts the entry at m_currentIndex on screen. Without waiting alarms it falls back to the snapshot
// kept by openDialog, if there is one; the waiting list has precedence over that snapshot.
void OverTemperatureProcessDialog::loadAlarmInfo()
{
    if (m_pending.isEmpty()) {
        qDebug() << "OverTemperatureProcessDialog::doAfterWidgetShow  Alarmlist is empty";
        if (!m_snapshots.isEmpty()) {
            setDialogType(0, QString());
            loadTemperatureInfo();
        }
        refreshNavigation();
        return;
    }
    // Pulls the index back into a list that has become shorter: index 4 with three entries becomes
    // 2.
    m_currentIndex = qBound(0, m_currentIndex, m_pending.size() - 1);
    const PendingAlarm &entry = m_pending.at(m_currentIndex);
    // Kind and payload are copied into members because the loaders below work on those, and
    // because getAlarmMeassage may remove the entry, after which the reference must not be used.
    m_kind = entry.kind;
    m_payload = entry.payload;
    // Six kinds map to four types: 1 and 2 share the information page under different titles, 3
    // and 6 are channel alarms with video, 4 is a comparison and 5 an over temperature. Another
    // kind leaves the page as it is.
    switch (m_kind) {
    case 1:
    case 2:
        setDialogType(3, m_kind == 1 ? tr("TK_ServerAlarm") : tr("TK_DeviceAlarm"));
        loadRealTimeInfo();
        break;
    case 3:
    case 6:
        setDialogType(2, tr("TK_ChannelAlarm"));
        loadChannelInfo();
        break;
    case 4:
        setDialogType(1, QString());
        loadComparisonInfo();
        break;
    case 5:
        setDialogType(0, QString());
        loadTemperatureInfo();
        break;
    default:
        break;
    }
    refreshNavigation();
}

// Hands the loaders the alarm record in m_payload and sets the form to editable or processed.
// False means the caller must stop: either the payload is no alarm record, or the alarm was
// removed and loadAlarmInfo has already put the next one on screen.
bool OverTemperatureProcessDialog::getAlarmMeassage(OstrelAlarmMessage &alarm)
{
    if (!m_payload.isValid() || !m_payload.canConvert<OstrelAlarmMessage>()) {
        qDebug() << "OverTemperatureProcessDialog::getAlarmMeassage  QVariant  isInValid";
        return false;
    }
    alarm = m_payload.value<OstrelAlarmMessage>();
    // Status 2 is a processed alarm, the same value processRealTimeAlarm sets when sending.
    const bool isProcessed = alarm.get_status() == 2;
    setProcessedState(isProcessed);
    m_pushButtonCancel->setText(isProcessed ? tr("TK_Close") : tr("TK_Cancel"));
    // Checked for live alarms only: one that does not belong to the current user is taken off the
    // list. Alarms handed in as not live are shown without this check.
    if (isRealAlarm() && !KptClient::getInstance()->alarmBelongsToCurUser(alarm)) {
        qDebug() << "OverTemperatureProcessDialog::alarmIsValid  removeAt" << m_currentIndex;
        m_pending.removeAt(m_currentIndex);
        // When the last of three goes, index 2 becomes 1. When the only entry goes, the result is
        // -1, which refreshNavigation sets back to 0.
        m_currentIndex = qMin(m_currentIndex, m_pending.size() - 1);
        refreshNavigation();
        // Calls back into the method that started this loader. Each such round has removed one
        // entry, so the recursion ends at the latest with an empty list.
        loadAlarmInfo();
        return false;
    }
    return true;
}

// A processed alarm stays readable but cannot be changed or confirmed again. The temperature is
// made read-only rather than disabled; the disabled note takes its colours from the style sheet
// set in the constructor.
void OverTemperatureProcessDialog::setProcessedState(bool isProcessed)
{
    m_textEditNote->setEnabled(!isProcessed);
    m_lineEditTemerature->setReadOnly(isProcessed);
    for (QComboBox *c : { m_comboBoxConfirm, m_comboBoxReason, m_comboBoxAlarm, m_comboBoxComPare })
        c->setEnabled(!isProcessed);
    m_pushButtonConfirm->setVisible(!isProcessed);
}

void OverTemperatureProcessDialog::selectRank(int rankCode)
{
    const int index = m_comboBoxAlarm->findData(rankCode);
    // findData gives -1 for a rank that is not in the list; the box then keeps its selection
    // instead of going blank.
    if (index >= 0)
        m_comboBoxAlarm->setCurrentIndex(index);
}

void OverTemperatureProcessDialog::loadRealTimeInfo()
{
    OstrelAlarmMessage alarm;
    if (!getAlarmMeassage(alarm)) {
        qDebug() << "OverTemperatureProcessDialog::loadRealTimeInfo  failed";
        return;
    }
    const QString typeName = KptClient::getInstance()->getAlarmNameByCode(alarm.get_alarm_type_code());
    qDebug() << "alarmMessage id name" << alarm.get_id() << typeName;
    // Named by number, time, device and channel: alarms of a storm share
    // their type and minute by the hundred. Platform texts are escaped: a
    // device name never changes what is drawn.
    m_labelAlarmInfo->setText(QStringLiteral("<p> %1 <br></br><br></br> %2</p>")
                                  .arg(AlarmIdentity::line(alarm).toHtmlEscaped(), typeName.toHtmlEscaped()));
    // From here on the operator's fields are filled: the stored note as plain text, and the
    // alarm's rank as the preselected answer.
    m_labelAlarmLogo->setPixmap(QPixmap(QStringLiteral(":/images/default/alarm/hddAlarm.png")));
    m_textEditNote->setPlainText(text(alarm.get_note()));
    selectRank(alarm.get_rank_code());
}

// Shows a channel alarm's identity, note and rank, then asks for its video by signal. The texts
// are set before the channel is looked up, so an alarm whose channel is unknown can still be read
// and processed.
void OverTemperatureProcessDialog::loadChannelInfo()
{
    OstrelAlarmMessage alarm;
    if (!getAlarmMeassage(alarm)) {
        qDebug() << "OverTemperatureProcessDialog::loadChannelInfo  failed";
        return;
    }
    const QString typeName = KptClient::getInstance()->getAlarmNameByCode(alarm.get_alarm_type_code());
    QString title = QStringLiteral("%1  (%2)").arg(AlarmIdentity::line(alarm), typeName);
    const int type = alarm.get_alarm_type_code();
    // The temperature details are added only for this device type and alarm range, and only when
    // the alarm names a preset; -99999 counts as no preset here.
    if (alarm.get_device_type_code() == 13 && type >= 2030 && type <= 2033 && alarm.get_preset_id() != -99999) {
        // Temperatures are rounded to one decimal, so 38.46 shows as 38.5. The line breaks work as
        // such because the label shows plain text.
        title += QStringLiteral("\r\n%1: %2  %3: Area%4  \r\n%5: %6  %7: %8  %9: %10")
                     .arg(tr("TK_Preset"))
                     .arg(alarm.get_preset_id())
                     .arg(tr("TK_AlarmArea"))
                     .arg(alarm.get_area_id())
                     .arg(tr("TK_AlarmTemp"))
                     .arg(alarm.get_temperature_threshold(), 0, 'f', 1)
                     .arg(tr("TK_MaxTemp"))
                     .arg(alarm.get_max_temperature(), 0, 'f', 1)
                     .arg(tr("TK_MinTemp"))
                     .arg(alarm.get_min_temperature(), 0, 'f', 1);
    }
    m_labelVideoTitle->setText(title);
    m_textEditNote->setPlainText(text(alarm.get_note()));
    selectRank(alarm.get_rank_code());
    if (text(alarm.get_uid()).trimmed().isEmpty()) {
        qDebug() << "Uid is empty!";
        return;
    }
    const OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(alarm.get_uid());
    if (!channel) {
        qDebug() << "pChannel is NULL!";
        return;
    }
    // The clip runs from 15 seconds before to 15 seconds after the alarm: 12:00:10 gives 11:59:55
    // to 12:00:25. Adding to a QDateTime carries over minutes, hours and midnight. A time text in
    // another format gives an invalid time and thus empty texts.
    const QDateTime time = QDateTime::fromString(text(alarm.get_alarm_time()), QLatin1String(kTimeFormat));
    const QString start = time.addSecs(-15).toString(QLatin1String(kTimeFormat));
    const QString end = time.addSecs(15).toString(QLatin1String(kTimeFormat));
    qDebug() << "OverTemperatureProcessDialog::loadChannelInfo emit playWndVideo";
    // 32 asks for live video and 16 for the recording, the kLive and kClip of the video dialog.
    // The start is passed twice, as the clip's begin and before it as an argument of its own.
    emit playWndVideo(1, channel->get_id(), isRealAlarm() ? 32 : 16, start, start, end);
}

// Runs once a second while the timer is active. Despite its name it closes nothing: when the count
// has run out it jumps to the newest waiting alarm, skipping those in between, which stay in the
// list.
void OverTemperatureProcessDialog::slotCloseDialog()
{
    // The number is shown before it is lowered: from 5 the ticks show 5, 4, 3, 2, 1, and the sixth
    // tick makes the jump.
    if (m_seconds > 0) {
        m_labelCloseCounter->setText(QString::number(m_seconds));
        --m_seconds;
        return;
    }
    // Restarted before the check below, so the next round counts in full even when there is no
    // newer alarm to go to.
    m_seconds = kCountdownSeconds;
    if (m_pending.isEmpty() || m_currentIndex >= m_pending.size() - 1)
        return;
    m_currentIndex = m_pending.size() - 1;
    m_labelCounter->hide();
    m_labelCloseCounter->hide();
    m_labelSecond->hide();
    m_labelCloseCounter->setText(QString::number(kCountdownSeconds));
    loadAlarmInfo();
}

// Pauses the countdown while the operator is at the dialog. m_seconds is left alone, so the count
// later goes on from where it stopped.
void OverTemperatureProcessDialog::enterEvent(QEvent *event)
{
    m_isMouseInside = true;
    m_countdown->stop();
    ZqDialog::enterEvent(event);
}

void OverTemperatureProcessDialog::leaveEvent(QEvent *event)
{
    m_isMouseInside = false;
    // Started without looking at the list; slotCloseDialog itself checks whether a newer alarm
    // waits and otherwise leaves the alarm on screen alone.
    if (!m_countdown->isActive())
        m_countdown->start();
    ZqDialog::leaveEvent(event);
}

// Tests the bounds itself and does not rely on the button being disabled at the last alarm.
// Loading refreshes the buttons and replaces what was typed for the previous alarm.
void OverTemperatureProcessDialog::on_pushButtonNextAlarm_clicked()
{
    if (m_currentIndex + 1 < m_pending.size()) {
        ++m_currentIndex;
        loadAlarmInfo();
    }
}

void OverTemperatureProcessDialog::on_pushButtonPreAlarm_clicked()
{
    if (m_currentIndex - 1 >= 0) {
        --m_currentIndex;
        loadAlarmInfo();
    }
}

// Returns a message key, empty when the text is acceptable. The key is not translated here; the
// caller compares it and passes it to tr().
QString OverTemperatureProcessDialog::temperatureError(const QString &value)
{
    if (value.isEmpty())
        return QStringLiteral("TK_ActTempCanNotEmpty");
    // At least two digits, with at most one decimal place and no sign: "36", "36.5" and "5.5"
    // pass, while "5", "36.", "36.55" and "-3" do not. The anchors require the whole text to
    // match, including its end without a trailing line break.
    static const QRegularExpression pattern(QStringLiteral("\\A[0-9]{1,}[.]{0,1}[0-9]\\z"));
    bool isNumber = false;
    value.toDouble(&isNumber);
    if (!pattern.match(value).hasMatch() || !isNumber)
        return QStringLiteral("TK_InvalidTempFormat");
    return {};
}

void OverTemperatureProcessDialog::on_pushButtonConfirm_clicked()
{
    // Nothing waits (the last alarm was processed elsewhere): the copy on
    // screen is never sent again.
    if (m_pending.isEmpty() && m_snapshots.isEmpty())
        return;
    // An empty note is allowed. One that is not empty must pass the character check and the length
    // check with the limits 1 and 50.
    const QString note = m_textEditNote->toPlainText();
    if (!note.isEmpty()) {
        QString error;
        if (hasSpecialChar(note, error) || !checkStringLength(note, error, 1, 50)) {
            // The error is shown as placeholder text, which appears only in an empty field, so the
            // rejected input has to be cleared first. The same holds for the temperature below.
            m_textEditNote->clear();
            m_textEditNote->setPlaceholderText(error);
            return;
        }
    }
    if (m_dialogType == 0) {
        const QString error = temperatureError(m_lineEditTemerature->text());
        if (!error.isEmpty()) {
            m_lineEditTemerature->clear();
            m_lineEditTemerature->setPlaceholderText(error == QLatin1String("TK_ActTempCanNotEmpty")
                    ? tr("TK_ActTempCanNotEmpty")
                    : tr("TK_InvalidTempFormat"));
            return;
        }
    }
    // Requests run on this thread, and the buttons stay off until the answer has been handled.
    setButtonsEnabled(false);
    // Comparison alarms take the second way as well: they are stored as an ordinary alarm record
    // with a rank, while an over temperature has its own request with temperature and reason.
    if (m_dialogType == 0)
        processTemperatureAlarm();
    else
        processRealTimeAlarm();
    setButtonsEnabled(true);
}

// Stores note, rank and the current user in a copy of the alarm on screen and sends it. m_payload
// stays unchanged, so after a failed request the operator can confirm again.
void OverTemperatureProcessDialog::processRealTimeAlarm()
{
    if (!m_payload.canConvert<OstrelAlarmMessage>()) {
        qDebug() << "OverTemperatureProcessDialog::processRealTimeAlarm  QVariant  isInValid";
        return;
    }
    OstrelAlarmMessage alarm = m_payload.value<OstrelAlarmMessage>();
    // A negative status counts as unprocessed, like 0. Other values stop here, as does the alarm
    // that was sent last, which m_hasProcessed and m_nAlarmId remember in case its payload still
    // carries the old status.
    const int status = qMax(alarm.get_status(), 0);
    if (status != 0 || (m_hasProcessed && alarm.get_id() == m_nAlarmId)) {
        qDebug() << "OverTemperatureProcessDialog::processRealTimeAlarm  Incorrect condition  status alarmid m_nAlarmId"
                 << status << alarm.get_id() << m_nAlarmId;
        return;
    }
    OstrelUser user;
    KptClient::getInstance()->getCurUserInfo(user);
    const std::string name = KPT_TransDecrypt(user.get_user_name());
    alarm.set_note(m_textEditNote->toPlainText().trimmed().toStdString());
    alarm.set_accept_time(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString());
    alarm.set_accepter(name);
    alarm.set_occupier(name);
    alarm.set_status(2);
    // The rank comes from the box that is visible for the type: the comparison box for type 1, the
    // alarm box for types 2 and 3.
    alarm.set_rank_code((m_dialogType == 1 ? m_comboBoxComPare : m_comboBoxAlarm)->currentData().toInt());
    KptClientAlarmManager *manager = KptClientAlarmManager::getInstance();
    // While this is set, slotAlarmsProcessed ignores reports. A report about our own alarm
    // arriving during the request would otherwise remove it and tell the operator that it was
    // processed elsewhere.
    m_isSending = true;
    const bool isTaken = manager->updateProcessedAlarms({ alarm });
    // Must be cleared before the result is handled: the branch for an alarm processed before calls
    // slotAlarmsProcessed, which would return at once while it is set.
    m_isSending = false;
    if (!isTaken) {
        qDebug() << "OverTemperatureProcessDialog::processRealTimeAlarm  updateAlarms fail  alarmid " << alarm.get_id()
                 << manager->getLastErrorString();
        if (manager->getLastResult() == KptClientAlarmManager::kProcessedBefore)
            slotAlarmsProcessed({ alarm.get_id() }); // the first processing stays; says whose
        else
            setTips(tr("TK_ProcessFailed") + manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Error);
        return;
    }
    // Remembered for the check at the top, so that the same alarm is not sent a second time.
    m_nAlarmId = alarm.get_id();
    m_hasProcessed = true;
    qDebug() << "OverTemperatureProcessDialog::processRealTimeAlarm updateAlarms  ok alarmid" << alarm.get_id();
    processCompleted(alarm.get_id());
}

// Takes the processed alarm off the list, then either loads the next one or reports the end and
// closes. Both processing methods end here after success.
void OverTemperatureProcessDialog::processCompleted(int alarmId)
{
    qDebug() << "OverTemperatureProcessDialog::processCompleted " << alarmId;
    // The alarm on screen, and any other entry of it (an over-temperature
    // alarm comes as an alarm and as a comparison).
    if (!dropPending({ alarmId }) && m_currentIndex >= 0 && m_currentIndex < m_pending.size()) {
        // Needed when the entry on screen could not be found by its id. The index then stays in
        // range: removing the last of three moves it from 2 to 1, and an empty list gives 0.
        m_pending.removeAt(m_currentIndex);
        m_currentIndex = qMin(m_currentIndex, qMax(m_pending.size() - 1, 0));
    }
    refreshNavigation();
    m_textEditNote->clear();
    if (m_pending.isEmpty()) {
        // Emitted only for over temperatures, with the snapshot, so the receiver can tell which
        // one is done; signalAlarmFinished follows for the other types too.
        if (m_dialogType == 0)
            emit signalProcessFinished({ m_snapshot });
        emit signalAlarmFinished();
        closeDialog();
        return;
    }
    setTips(tr("TK_ProceeSuccess"), ZqMessageBoxFlowDownWidget::Success);
    emit signalAlarmFinished();
    // The confirm handler switched the buttons off. They come back before the next alarm loads,
    // since loading decides anew which steps are possible.
    setButtonsEnabled(true);
    loadAlarmInfo();
}

// Removes the entries with the given ids and keeps m_currentIndex on the same alarm. Returns true
// when the alarm on screen was among them, in which case the caller has to load another one.
bool OverTemperatureProcessDialog::dropPending(const QVector<int> &alarmIds)
{
    bool isShownDropped = false;
    // The position in the list as it shrinks: it does not advance on a removal, because the next
    // entry slides into the same place. With ids 7, 8, 9 and 9 on screen, dropping 7 and 8 moves
    // the index from 2 to 1 to 0, still on 9.
    int index = 0;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        const int id = alarmIdOf(it->payload);
        // An entry without an id is kept, even if 0 were among the ids passed in.
        if (id == 0 || !alarmIds.contains(id)) {
            ++it;
            ++index;
            continue;
        }
        it = m_pending.erase(it);
        // Entries before the one on screen shift it down by one; the one on
        // screen gives its place to the next waiting alarm.
        if (index < m_currentIndex)
            --m_currentIndex;
        else if (index == m_currentIndex)
            isShownDropped = true;
    }
    // When the last entry was on screen and went, the index points past the end and falls back to
    // the new last one, or to 0 in an empty list.
    m_currentIndex = qBound(0, m_currentIndex, qMax(m_pending.size() - 1, 0));
    return isShownDropped;
}

// Handles alarms that were processed somewhere other than in this dialog. It tells apart three
// cases: nothing here is affected, only waiting entries went, or the alarm on screen went and has
// to be replaced.
void OverTemperatureProcessDialog::slotAlarmsProcessed(const QVector<int> &alarmIds)
{
    if (m_isSending)
        return; // processCompleted moves on
    const int countBefore = m_pending.size();
    // The over-temperature snapshot shown without a list (openDialog).
    const bool isSnapshotShown = countBefore == 0 && !m_snapshots.isEmpty();
    // Looked up before dropPending runs, because afterwards the index names another alarm and the
    // tip would name the wrong one.
    const int shownId = isSnapshotShown ? m_snapshots.first().alarm_id
        : countBefore > 0              ? alarmIdOf(m_pending.value(m_currentIndex).payload)
                                       : 0;
    const bool isShownDropped
        = dropPending(alarmIds) || (isSnapshotShown && alarmIds.contains(m_snapshots.first().alarm_id));
    // The copy on screen is invalid now. With payload and snapshots gone, the confirm button finds
    // nothing to send.
    if (isShownDropped) {
        m_payload = QVariant();
        m_snapshots.clear();
    }
    // None of the ids concerned this dialog: neither the count nor the alarm on screen changed.
    if (m_pending.size() == countBefore && !isShownDropped)
        return;
    if (!isShownDropped || !isVisible()) {
        // The alarm on screen still waits: what the operator typed for it
        // stays; only the count and the steps follow. A hidden dialog loads
        // its alarm when shown.
        refreshNavigation();
        return;
    }
    // The operator is told why the alarm went, and by whom: its work is
    // done, not lost.
    const QString tip = KptClientAlarmManager::getInstance()->processedByText(shownId);
    if (m_pending.isEmpty()) {
        clearAlarmList();
        closeDialog();
        // This dialog has just been closed and could not show the tip, so the owner widget shows
        // it. Without a suitable parent the dialog's own tip is the fallback.
        if (auto *owner = qobject_cast<BaseWidget *>(parentWidget()))
            owner->setTips(tip, ZqMessageBoxFlowDownWidget::Warning);
        else
            setTips(tip, ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    // The note was typed for the alarm that went and must not be carried over to the next one.
    m_textEditNote->clear();
    loadAlarmInfo();
    setTips(tip, ZqMessageBoxFlowDownWidget::Warning);
}

// Switches the push buttons of the dialog and of its nested pages together, including the step
// buttons.
void OverTemperatureProcessDialog::setButtonsEnabled(bool isEnabled)
{
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setEnabled(isEnabled);
    // Enabling was indiscriminate, so the step buttons at either end of the list have to be
    // switched off again.
    if (isEnabled)
        refreshNavigation();
}

void OverTemperatureProcessDialog::on_pushButtonCancel_clicked()
{
    // Cancel gives up the whole waiting list, not just the alarm on screen; the close button does
    // the same.
    clearAlarmList();
    closeDialog();
}

void OverTemperatureProcessDialog::on_pushButtonClose_clicked()
{
    on_pushButtonCancel_clicked();
}

void OverTemperatureProcessDialog::on_checkBoxOpenDialog_toggled(bool isChecked)
{
    // Read, changed and written back as a whole, so that the other alarm settings keep their
    // values.
    AppConfigAlarm config = AppConfigHelper::getInstance()->getAlarmConfig();
    config.OpenDialog = isChecked;
    AppConfigHelper::getInstance()->setAlarmConfig(config);
}

// --- Over-temperature and comparison pages -----------------------------------

namespace {

// Queues the row's two pictures (snapshot, then the person's library
// picture or the no-data picture for a stranger) and points the row at
// their local copies. Both row kinds share these fields.
template <typename Row> QList<QPair<QString, QString>> queuePictures(Row &row)
{
    // Pairs of local path and remote address. The local path is derived before the row is
    // overwritten; afterwards the row's fields hold paths and no longer addresses, so a row may go
    // through here once. The loaders fetch a fresh row each time.
    QList<QPair<QString, QString>> files;
    const QString snapshotUrl = text(row.get_snap_picture_url());
    const QString snapshot = KPTClientAIManager::getFlatLocalPicPath(snapshotUrl);
    files.append({ snapshot, snapshotUrl });
    row.set_snap_picture_url(snapshot.toStdString());
    const QString personUrl = text(row.get_person_picture_url());
    QString person = QLatin1String(kNoDataPicture);
    QString remote = person;
    // A person needs both a picture and an id above 0. Otherwise local and remote path both name
    // the built-in picture, which keeps the list at two files in either case.
    if (!personUrl.isEmpty() && row.get_person_id() > 0) {
        person = KPTClientAIManager::getFlatLocalPicPath(personUrl);
        remote = personUrl;
    } else {
        // Without a library person there is nothing to be similar to, and the gauge shows 0.
        row.set_similarity(0);
    }
    files.append({ person, remote });
    row.set_person_picture_url(person.toStdString());
    return files;
}

// The clock time of an alarm time text: its last 8 characters.
QString clockTime(const OstrelAlarmMessage &alarm)
{
    return text(alarm.get_alarm_time()).right(8);
}

} // namespace

// Shows a single over temperature without the waiting list. The snapshot is kept in m_snapshots
// and is loaded only if no alarm waits, since loadAlarmInfo looks at the list first.
void OverTemperatureProcessDialog::openDialog(const OstrelSnapTargetSource &snapshot, bool showCountdown)
{
    qDebug() << "openDialog";
    qDebug() << "OverTemperatureProcessDialog" << snapshot.alarm_id << text(snapshot.snap_url) << "time"
             << text(snapshot.snap_time);
    // Set before clearDialog, which reads it to decide whether the countdown number is visible.
    m_showCountdownNumber = showCountdown;
    clearDialog();
    m_currentIndex = 0;
    m_snapshots = { snapshot };
    m_textEditNote->setPlaceholderText(QString());
    setDialogType(0, QString());
    m_checkBoxOpenDialog->hide();
    if (isVisible())
        loadAlarmInfo(); // already shown: the show hook does not run again
    else
        showInCenter();
}

// Resets the over-temperature input to its defaults and the countdown to 60 seconds, so nothing
// typed for an earlier alarm shows up with the new snapshot.
void OverTemperatureProcessDialog::clearDialog()
{
    qDebug() << "clearDialog";
    m_lineEditTemerature->clear();
    m_comboBoxConfirm->setCurrentIndex(0);
    m_comboBoxReason->setCurrentIndex(0);
    m_textEditNote->clear();
    const QSignalBlocker blocker(m_checkBoxOpenDialog);
    m_checkBoxOpenDialog->setChecked(AppConfigHelper::getInstance()->getAlarmConfig().OpenDialog);
    m_seconds = kOpenDialogCountdownSeconds;
    m_labelCloseCounter->setText(QString::number(kOpenDialogCountdownSeconds));
    m_labelCloseCounter->setVisible(m_showCountdownNumber);
}

// A reason is asked for only when the alarm is confirmed as over temperature, index 1. Also called
// directly after code has changed the selection, because that does not emit activated.
void OverTemperatureProcessDialog::on_comboBoxConfirm_activated(int index)
{
    m_comboBoxReason->setVisible(index == 1);
    m_labelTempertureReson->setVisible(index == 1);
}

void OverTemperatureProcessDialog::on_pushButtonAddType_clicked()
{
    // Created at the first click and used again later. The second check is needed because creation
    // may yield nothing when no editor is registered.
    if (!m_reasonEditor)
        m_reasonEditor = NeighbourRegistry::createNeighbour(QLatin1String(kReasonEditor), this);
    if (m_reasonEditor) {
        m_reasonEditor->show();
        m_reasonEditor->activateWindow();
    }
}

// The transfer service reports progress with events to this object, which startDownloadPic names
// as the receiver. The event type is compared first, and that is what makes the cast valid.
bool OverTemperatureProcessDialog::event(QEvent *event)
{
    if (event->type() == FileTransStateChangedEvent::EventType) {
        processTransEvent(*static_cast<FileTransStateChangedEvent *>(event));
        event->accept();
        return true;
    }
    return ZqDialog::event(event);
}

// Finds out which snapshot is meant, fetches its record and starts the picture transfer. The page
// itself is filled later, by setTemperatureCompareInfo, when the pictures have arrived.
void OverTemperatureProcessDialog::loadTemperatureInfo()
{
    qDebug() << " OverTemperatureProcessDialog::loadTemperatureInfo";
    // A pending over-temperature alarm shows its own snapshot; the one
    // openDialog left behind serves only while nothing is pending.
    if (!m_pending.isEmpty() || m_snapshots.isEmpty()) {
        if (m_payload.canConvert<OstrelCompareNotifyInfo>()) {
            m_snapshot = m_payload.value<OstrelCompareNotifyInfo>().snap.source;
        } else if (m_payload.canConvert<OstrelAlarmMessage>()) {
            // An over-temperature alarm of the real-time list or of a search
            // comes as the alarm record: its id names the row all the same.
            const OstrelAlarmMessage alarm = m_payload.value<OstrelAlarmMessage>();
            // Emptied first so that no field of the previously shown snapshot remains beside the
            // new id and channel.
            m_snapshot = OstrelSnapTargetSource();
            m_snapshot.alarm_id = alarm.get_id();
            m_snapshot.channel_uid = alarm.get_uid();
        } else {
            qDebug() << "OverTemperatureProcessDialog::loadTemperatureInfo  QVariant  isInValid";
            return;
        }
        qDebug() << "OverTemperatureProcessDialog::loadTemperatureInfo " << m_snapshot.alarm_id;
    } else {
        m_snapshot = m_snapshots.first();
    }
    if (!getOverTemperatureInfo()) {
        setTips(tr("TK_GetFailed"), ZqMessageBoxFlowDownWidget::Error);
        return;
    }
    if (!startDownloadPic())
        setTips(tr("TK_DownloadFailed"), ZqMessageBoxFlowDownWidget::Error);
}

bool OverTemperatureProcessDialog::getOverTemperatureInfo()
{
    qDebug() << "getOverTemperatureInfo  AlarmMessageId" << m_snapshot.alarm_id;
    OstrelUser user;
    KptClient::getInstance()->getCurUserInfo(user);
    OstrelGetOverTemperatureAlarmRequestMessage request;
    request.alarm_id = m_snapshot.alarm_id;
    request.user_id = user.get_id();
    // The alarm id names a single row, so one page with one entry is enough.
    request.page_num = 1;
    request.page_size = 1;
    OstrelGetOverTemperatureAlarmResponseMessage response;
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    if (!manager->getOverTemperatureAlarmMessage(request, response)) {
        qWarning() << "OverTemperatureProcessDialog::getOverTemperatureInfo failed!"
                   << manager->getLastErrorString();
        return false;
    }
    // The request succeeded but the platform has no such record; for the caller this is a failure
    // like the other.
    if (response.alarms.empty()) {
        qDebug() << "OverTemperatureProcessDialog::getOverTemperatureInfo   overTemperatureAlarm is empty";
        return false;
    }
    m_overTempRow = response.alarms.front();
    // A confirmation above 1 is one that has a reason, so its row is made visible.
    if (m_overTempRow.get_confirmation() > 1) {
        m_comboBoxReason->show();
        m_labelTempertureReson->show();
    }
    return true;
}

// getAlarmMeassage comes first because it also sets the processed state and may already have moved
// on to another alarm, in which case nothing more is loaded here.
void OverTemperatureProcessDialog::loadComparisonInfo()
{
    OstrelAlarmMessage alarm;
    if (!getAlarmMeassage(alarm)) {
        qDebug() << "OverTemperatureProcessDialog::loadComparisonInfo  failed";
        return;
    }
    // The alarm as listed holds what processing stored: its note and rank
    // show at once, whatever the comparison record below carries.
    m_textEditNote->setPlainText(text(alarm.get_note()));
    const int rank = m_comboBoxComPare->findData(alarm.get_rank_code());
    if (rank >= 0)
        m_comboBoxComPare->setCurrentIndex(rank);
    if (!getCompareAlarmMessage(alarm)) {
        setTips(tr("TK_GetFailed"), ZqMessageBoxFlowDownWidget::Error);
        return;
    }
    if (!startDownloadPic())
        setTips(tr("TK_DownloadFailed"), ZqMessageBoxFlowDownWidget::Error);
}

bool OverTemperatureProcessDialog::getCompareAlarmMessage(const OstrelAlarmMessage &alarm)
{
    OstrelUser user;
    KptClient::getInstance()->getCurUserInfo(user);
    OstrelGetCompareAlarmRequestMessage request;
    request.alarm_id = alarm.get_id();
    request.user_id = user.get_id();
    request.page_num = 1;
    request.page_size = 1;
    request.filter_values = { 1 };
    OstrelGetCompareAlarmResponseMessage response;
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    if (!manager->getCompareResult(request, response)) {
        qWarning() << "getCompareAlarmMessage failed!" << manager->getLastErrorString();
        return false;
    }
    if (response.compares.empty())
        return false;
    m_compareRow = response.compares.front();
    return true;
}

// Queues the two pictures of the current type's row as one task on the server that holds them.
// False would make the callers show a tip of their own.
bool OverTemperatureProcessDialog::startDownloadPic()
{
    qDebug() << "startDownloadPic ";
    const bool isTemperature = m_dialogType == 0;
    const QList<QPair<QString, QString>> files
        = isTemperature ? queuePictures(m_overTempRow) : queuePictures(m_compareRow);
    const QString serverUid
        = text(isTemperature ? m_overTempRow.get_server_uid() : m_compareRow.get_server_uid());
    const int handle = KPTClientAIManager::getInstance()->getYXAServerHandle(serverUid);
    if (handle <= 0) {
        setTips(tr("TK_ConnectYXAFaile! ") + serverUid, ZqMessageBoxFlowDownWidget::Error);
        return true; // the toast above is the failure's only notice
    }
    TransTaskInfo task;
    // The row is a member and so lives as long as the dialog that receives the events. It also
    // tells the receiver that the task had a row.
    void *row = isTemperature ? static_cast<void *>(&m_overTempRow) : static_cast<void *>(&m_compareRow);
    task.init(handle, files, 0, this, row);
    task.retryTimes = 3;
    task.timeout = 3;
    // Replaces the id of an earlier task, whose events processTransEvent ignores from now on.
    m_downloadTaskId = KPTClientFileTranser::getInstance()->addTransTask(task);
    return true;
}

void OverTemperatureProcessDialog::processTransEvent(const FileTransStateChangedEvent &event)
{
    // Tasks of an alarm shown before are over: their pictures are not this
    // row's.
    if (event.m_nTaskId != m_downloadTaskId)
        return;
    if (event.m_nProgress == -1) {
        setTips(tr("TK_DownloadFailed"), ZqMessageBoxFlowDownWidget::Error);
        return;
    }
    // Waits for the last file to be complete: with two files, 100 percent on the first is passed
    // over and only 100 percent on index 2 of 2 fills the page.
    if (event.m_nProgress != 100 || event.m_nFileIndex != event.m_nFileCount)
        return;
    if (!event.m_pUserData) {
        qDebug() << (m_dialogType == 0 ? "OverTemperatureProcessDialog::processTransEvent  "
                                         "OstrelQueryOverTemperatureAlarm is nullptr "
                                       : "OverTemperatureProcessDialog::processTransEvent  "
                                         "OstrelCompareFaceNotifyMessage is nullptr ");
        return;
    }
    if (m_dialogType == 0)
        qDebug() << "SnapWidget::processTransEvent"
                 << "faceURL: " << text(m_overTempRow.get_snap_picture_url());
    setTemperatureCompareInfo();
}

// Labels the library picture with group, name and gender. An empty name means a stranger: the card
// then says unregistered and its third line is cleared, as the card is reused from alarm to alarm.
void OverTemperatureProcessDialog::fillLibraryCard(
    Piclab *card, const std::string &personName, int groupId, int gender, float similarity)
{
    if (personName.empty()) {
        card->setSecondLabelText(tr("TK_unregistered"));
        card->setThirdLabelText(QString());
        qDebug() << "OverTemperatureProcessDialog::setTemperatureCompareInfo OverTemperature ";
        return;
    }
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    const OstrelPersonGroup group = manager->getPersonGroupById(groupId);
    const OstrelPersonGroup parent = manager->getPersonGroupById(group.get_parent_id());
    const QString groupName = AppTranslationHelper::translate(text(group.get_group_name()));
    const QString parentName = AppTranslationHelper::translate(text(parent.get_group_name()));
    // The parent group is put in front, as in "Staff/Night shift"; when both names are equal, the
    // name appears once. The tool tip carries the full path.
    card->setSecondLabelText(parentName == groupName ? groupName : parentName + QLatin1Char('/') + groupName);
    card->setSecondLabelToolTip(manager->getPersonGroupFullName(groupId));
    const QString genderText = gender == 1 ? tr("TK_Male") : gender == 2 ? tr("TK_female") : tr("TK_Unknown");
    card->setThirdLabelText(text(personName) + QLatin1Char('/') + genderText);
    if (similarity <= 0)
        qDebug() << " 0.0 ";
}

// Fills the page once the pictures are local. For an over temperature it also sets the input
// fields and the processed state; for a comparison loadComparisonInfo has already done that from
// the alarm record.
void OverTemperatureProcessDialog::setTemperatureCompareInfo()
{
    qDebug() << "setTemperatureCompareInfo";
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    if (m_dialogType == 0) {
        const OstrelQueryOverTemperatureAlarm &row = m_overTempRow;
        const OstrelAlarmMessage &alarm = row.get_alarm();
        const bool isProcessed = alarm.get_status() == 2;
        // A processed alarm shows what was stored. An open one gets suggestions: the measured
        // temperature, confirmation as over temperature and the first reason.
        if (isProcessed) {
            m_lineEditTemerature->setText(
                KPTClientAIManager::convertTemperature(row.get_actual_temperature(), false));
            const int indexConfirm = m_comboBoxConfirm->findData(row.get_confirmation());
            // An unknown confirmation gives -1 and falls back to the first entry.
            m_comboBoxConfirm->setCurrentIndex(qMax(indexConfirm, 0));
            // A stored reason that is in the list is selected. Without one, the reason row follows
            // the confirmation, which hides it for a false alarm.
            const int indexReason = m_comboBoxReason->findData(row.get_reason_id());
            if (indexReason >= 0)
                m_comboBoxReason->setCurrentIndex(indexReason);
            else
                on_comboBoxConfirm_activated(m_comboBoxConfirm->currentIndex());
            m_textEditNote->setPlainText(text(alarm.get_note()));
            m_pushButtonCancel->setText(tr("TK_Close"));
            qDebug() << "indexConfirm" << indexConfirm << "indexReason" << indexReason;
        } else {
            m_lineEditTemerature->setText(
                KPTClientAIManager::convertTemperature(row.get_measured_temperature(), false));
            m_comboBoxConfirm->setCurrentIndex(1);
            on_comboBoxConfirm_activated(1);
            m_comboBoxReason->setCurrentIndex(0);
            m_textEditNote->clear();
            m_pushButtonCancel->setText(tr("TK_Cancel"));
        }
        setProcessedState(isProcessed);
        // The snapshot's channel comes first; when it has none, the alarm record supplies it.
        const std::string channelUid
            = m_snapshot.channel_uid.empty() ? alarm.get_uid() : m_snapshot.channel_uid;
        Piclab *source = m_temperaturePage->snapshotCard();
        source->setPicture(text(row.get_snap_picture_url()));
        source->setSecondLabelText(manager->getOrgaNameByChannelUid(channelUid));
        source->setThirdLabelText(KptClient::getInstance()->getDisplayName(channelUid));
        Piclab *library = m_temperaturePage->libraryCard();
        library->setPicture(text(row.get_person_picture_url()));
        library->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        fillLibraryCard(library, row.get_person_name(), row.get_person_group_id(), row.get_gender(),
            row.get_similarity());
        m_temperaturePage->temperatureLabel()->setText(getColorText(
            KPTClientAIManager::convertTemperature(row.get_measured_temperature(), false), QColor(Qt::red)));
        // The similarity is a fraction and the gauge takes whole percent, cut off rather than
        // rounded: 0.756 gives 75.
        m_temperaturePage->setGauge(int(row.get_similarity() * 100), clockTime(alarm));
        if (m_lineEditTemerature->text().startsWith(QLatin1Char('-')))
            qDebug() << "setTemperatureCompareInfo  temperature" << m_lineEditTemerature->text();
        return;
    }
    // The channel and information types have no picture cards to fill.
    if (m_dialogType != 1)
        return;
    const OstrelQueryCompareAlarm &row = m_compareRow;
    const OstrelAlarmMessage &alarm = row.get_alarm();
    Piclab *source = m_comparisonPage->snapshotCard();
    source->setPicture(text(row.get_snap_picture_url()));
    source->setSecondLabelText(manager->getOrgaNameByChannelUid(alarm.get_uid()));
    source->setThirdLabelText(KptClient::getInstance()->getDisplayName(alarm.get_uid()));
    Piclab *library = m_comparisonPage->libraryCard();
    library->setPicture(text(row.get_person_picture_url()));
    library->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fillLibraryCard(
        library, row.get_person_name(), row.get_person_group_id(), row.get_gender(), row.get_similarity());
    m_comparisonPage->setGauge(int(row.get_similarity() * 100), clockTime(alarm));
}

// Sends the operator's answer for an over temperature. The alarm id comes from the fetched row and
// not from m_payload, so this also works for a snapshot shown by openDialog, which has no waiting
// entry.
void OverTemperatureProcessDialog::processTemperatureAlarm()
{
    const int alarmId = m_overTempRow.get_alarm().get_id();
    // The alarm sent last is not sent again, as in processRealTimeAlarm.
    if (m_hasProcessed && alarmId == m_nAlarmId) {
        qDebug()
            << "OverTemperatureProcessDialog::processTemperatureAlarm  Incorrect condition alarmid m_nAlarmId"
            << alarmId << m_nAlarmId;
        return;
    }
    OstrelUser user;
    KptClient::getInstance()->getCurUserInfo(user);
    OstrelProcessOverTemperatureAlarm step;
    step.set_alarm_id(alarmId);
    step.set_processor(KPT_TransDecrypt(user.get_user_name()));
    step.set_process_time(
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString());
    step.set_note(m_textEditNote->toPlainText().toStdString());
    step.set_process_state(2);
    // The text passed temperatureError, so it converts.
    step.set_actual_temperature(m_lineEditTemerature->text().toFloat());
    step.set_confirmation(m_comboBoxConfirm->currentData().toInt());
    // The reason counts only with index 1, over temperature. For a false alarm kUnset is sent,
    // whatever the hidden box still has selected.
    step.set_reason_id(
        m_comboBoxConfirm->currentIndex() == 1 ? m_comboBoxReason->currentData().toInt() : kUnset);
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    // Holds off slotAlarmsProcessed during the request and is cleared before the result is
    // handled, for the same reasons as in processRealTimeAlarm.
    m_isSending = true;
    const bool isTaken = manager->processOverTempAlarm({ step });
    m_isSending = false;
    if (!isTaken) {
        qWarning() << "OverTemperatureProcessDialog::processTemperatureAlarm  failed! "
                   << manager->getLastErrorString();
        if (manager->getLastResult() == KptClientAlarmManager::kProcessedBefore)
            slotAlarmsProcessed({ alarmId }); // the first processing stays; says whose
        else
            setTips(tr("TK_ProcessFailed") + manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Error);
        return;
    }
    qDebug() << "OverTemperatureProcessDialog::processTemperatureAlarm  alarmid" << alarmId;
    m_nAlarmId = alarmId;
    m_hasProcessed = true;
    processCompleted(alarmId);
}
