#include "OverTemperatureProcessDialog.h"

#include "AppConfigHelper.h"
#include "AppTranslationHelper.h"
#include "InputValidators.h"
#include "KptClient.h"
#include "KptClientAlarmManager.h"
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
constexpr int kCountdownSeconds = 5;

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
    return QString::fromStdString(value);
}

} // namespace

OverTemperatureProcessDialog::OverTemperatureProcessDialog(QWidget *parent)
    : ZqDialog(parent)
{
    setObjectName(QStringLiteral("OverTemperatureProcessDialog"));
    buildForm();
    initForm();
    m_textEditNote->setStyleSheet(
        QStringLiteral("QTextEdit::disabled{background-color: rgb(32,36,39);color:rgb(130, 130, 130)}"));
    hide();
}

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
    for (int page = 0; page < 2; ++page)
        m_stackedWidget->addWidget(new QWidget(m_stackedWidget));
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
    form->addRow(m_labelTempertureReson, m_comboBoxReason);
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
    connect(m_comboBoxConfirm, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        m_comboBoxReason->setVisible(index == 1);
        m_labelTempertureReson->setVisible(index == 1);
    });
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
    initTranslation();
    setDialogType(m_dialogType, QString());
    refreshNavigation();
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

void OverTemperatureProcessDialog::loadComboxInfo()
{
    qDebug() << "OverTemperatureProcessDialog::loadComboxInfo";
    m_comboBoxConfirm->clear();
    m_comboBoxConfirm->addItem(tr("TK_MisInformation"), 1);
    m_comboBoxConfirm->addItem(tr("TK_OverTmpe"), 2);
    m_comboBoxComPare->clear();
    m_comboBoxAlarm->clear();
    for (const OstrelAlarmRank &rank : KptClient::getInstance()->getAlarmRankList()) {
        const QString name = AppTranslationHelper::translate(text(rank.get_rank_name()));
        m_comboBoxComPare->addItem(name, rank.get_rank_code());
        m_comboBoxAlarm->addItem(name, rank.get_rank_code());
    }
}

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
    m_labelCompareConfim->setVisible(type == 1);
    m_comboBoxComPare->setVisible(type == 1);
    m_labelAlarmComfim->setVisible(type == 2 || type == 3);
    m_comboBoxAlarm->setVisible(type == 2 || type == 3);
}

void OverTemperatureProcessDialog::appendAlarm(const QPair<int, QVariant> &alarm, bool isLive)
{
    if (m_pending.size() >= kMaxPending)
        m_pending.removeFirst();
    m_pending.append({ alarm.first, alarm.second, isLive });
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

bool OverTemperatureProcessDialog::isRealAlarm() const
{
    return m_currentIndex >= 0 && m_currentIndex < m_pending.size() && m_pending.at(m_currentIndex).isLive;
}

void OverTemperatureProcessDialog::refreshNavigation()
{
    const int count = m_pending.size();
    const auto showCountdown = [this](bool isShown) {
        m_labelCounter->setVisible(isShown);
        m_labelCloseCounter->setVisible(isShown);
        m_labelSecond->setVisible(isShown);
    };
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
        if (isLast) {
            m_countdown->stop();
            showCountdown(false);
        } else if (!m_countdown->isActive() && !m_isMouseInside) {
            m_countdown->start();
        }
    }
    m_labelMessageCount->setText(QStringLiteral("%1/%2").arg(m_currentIndex + 1).arg(count));
    const QSignalBlocker blocker(m_checkBoxOpenDialog);
    m_checkBoxOpenDialog->setChecked(AppConfigHelper::getInstance()->getAlarmConfig().OpenDialog);
    if (m_countdown->isActive())
        showCountdown(true);
}

void OverTemperatureProcessDialog::doAfterWidgetShow()
{
    initTranslation();
    loadAlarmInfo();
}

void OverTemperatureProcessDialog::doAfterWidgetHide()
{
    m_countdown->stop();
}

void OverTemperatureProcessDialog::loadAlarmInfo()
{
    if (m_pending.isEmpty()) {
        qDebug() << "OverTemperatureProcessDialog::doAfterWidgetShow  Alarmlist is empty";
        refreshNavigation();
        return;
    }
    m_currentIndex = qBound(0, m_currentIndex, m_pending.size() - 1);
    const PendingAlarm &entry = m_pending.at(m_currentIndex);
    m_kind = entry.kind;
    m_payload = entry.payload;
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
    default:
        // Comparison and over-temperature alarms have no page here yet.
        break;
    }
    refreshNavigation();
}

bool OverTemperatureProcessDialog::getAlarmMeassage(OstrelAlarmMessage &alarm)
{
    if (!m_payload.isValid() || !m_payload.canConvert<OstrelAlarmMessage>()) {
        qDebug() << "OverTemperatureProcessDialog::getAlarmMeassage  QVariant  isInValid";
        return false;
    }
    alarm = m_payload.value<OstrelAlarmMessage>();
    const bool isProcessed = alarm.get_status() == 2;
    setProcessedState(isProcessed);
    m_pushButtonCancel->setText(isProcessed ? tr("TK_Close") : tr("TK_Cancel"));
    if (isRealAlarm() && !KptClient::getInstance()->alarmBelongsToCurUser(alarm)) {
        qDebug() << "OverTemperatureProcessDialog::alarmIsValid  removeAt" << m_currentIndex;
        m_pending.removeAt(m_currentIndex);
        m_currentIndex = qMin(m_currentIndex, m_pending.size() - 1);
        refreshNavigation();
        loadAlarmInfo();
        return false;
    }
    return true;
}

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
    const QString device = AppTranslationHelper::translate(text(alarm.get_device_name()));
    // Platform texts are escaped: a device name never changes what is drawn.
    m_labelAlarmInfo->setText(QStringLiteral("<p> %1 &nbsp;&nbsp; %2 <br></br><br></br> %3</p>")
                                  .arg(text(alarm.get_alarm_time()).toHtmlEscaped(), device.toHtmlEscaped(),
                                      typeName.toHtmlEscaped()));
    m_labelAlarmLogo->setPixmap(QPixmap(QStringLiteral(":/images/default/alarm/hddAlarm.png")));
    m_textEditNote->setPlainText(text(alarm.get_note()));
    selectRank(alarm.get_rank_code());
}

void OverTemperatureProcessDialog::loadChannelInfo()
{
    OstrelAlarmMessage alarm;
    if (!getAlarmMeassage(alarm)) {
        qDebug() << "OverTemperatureProcessDialog::loadChannelInfo  failed";
        return;
    }
    const QString typeName = KptClient::getInstance()->getAlarmNameByCode(alarm.get_alarm_type_code());
    QString title = QStringLiteral("%1  %2  (%3)")
                        .arg(text(alarm.get_alarm_time()),
                            AppTranslationHelper::translate(text(alarm.get_device_name())), typeName);
    const int type = alarm.get_alarm_type_code();
    if (alarm.get_device_type_code() == 13 && type >= 2030 && type <= 2033 && alarm.get_preset_id() != -99999) {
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
    const QDateTime time = QDateTime::fromString(text(alarm.get_alarm_time()), QLatin1String(kTimeFormat));
    const QString start = time.addSecs(-15).toString(QLatin1String(kTimeFormat));
    const QString end = time.addSecs(15).toString(QLatin1String(kTimeFormat));
    qDebug() << "OverTemperatureProcessDialog::loadChannelInfo emit playWndVideo";
    emit playWndVideo(1, channel->get_id(), isRealAlarm() ? 32 : 16, start, start, end);
}

void OverTemperatureProcessDialog::slotCloseDialog()
{
    if (m_seconds > 0) {
        m_labelCloseCounter->setText(QString::number(m_seconds));
        --m_seconds;
        return;
    }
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

void OverTemperatureProcessDialog::enterEvent(QEvent *event)
{
    m_isMouseInside = true;
    m_countdown->stop();
    ZqDialog::enterEvent(event);
}

void OverTemperatureProcessDialog::leaveEvent(QEvent *event)
{
    m_isMouseInside = false;
    if (!m_countdown->isActive())
        m_countdown->start();
    ZqDialog::leaveEvent(event);
}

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

QString OverTemperatureProcessDialog::temperatureError(const QString &value)
{
    if (value.isEmpty())
        return QStringLiteral("TK_ActTempCanNotEmpty");
    static const QRegularExpression pattern(QStringLiteral("\\A[0-9]{1,}[.]{0,1}[0-9]\\z"));
    bool isNumber = false;
    value.toDouble(&isNumber);
    if (!pattern.match(value).hasMatch() || !isNumber)
        return QStringLiteral("TK_InvalidTempFormat");
    return {};
}

void OverTemperatureProcessDialog::on_pushButtonConfirm_clicked()
{
    const QString note = m_textEditNote->toPlainText();
    if (!note.isEmpty()) {
        QString error;
        if (hasSpecialChar(note, error) || !checkStringLength(note, error, 1, 50)) {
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
        // Over-temperature alarms are processed on their own page, which is
        // not part of this program yet.
        return;
    }
    setButtonsEnabled(false);
    processRealTimeAlarm();
    setButtonsEnabled(true);
}

void OverTemperatureProcessDialog::processRealTimeAlarm()
{
    if (!m_payload.canConvert<OstrelAlarmMessage>()) {
        qDebug() << "OverTemperatureProcessDialog::processRealTimeAlarm  QVariant  isInValid";
        return;
    }
    OstrelAlarmMessage alarm = m_payload.value<OstrelAlarmMessage>();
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
    alarm.set_rank_code((m_dialogType == 1 ? m_comboBoxComPare : m_comboBoxAlarm)->currentData().toInt());
    KptClientAlarmManager *manager = KptClientAlarmManager::getInstance();
    if (!manager->updateProcessedAlarms({ alarm })) {
        qDebug() << "OverTemperatureProcessDialog::processRealTimeAlarm  updateAlarms fail  alarmid " << alarm.get_id()
                 << manager->getLastErrorString();
        setTips(tr("TK_ProcessFailed") + manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Error);
        return;
    }
    m_nAlarmId = alarm.get_id();
    m_hasProcessed = true;
    qDebug() << "OverTemperatureProcessDialog::processRealTimeAlarm updateAlarms  ok alarmid" << alarm.get_id();
    processCompleted();
}

void OverTemperatureProcessDialog::processCompleted()
{
    qDebug() << "OverTemperatureProcessDialog::processCompleted ";
    if (m_currentIndex >= 0 && m_currentIndex < m_pending.size())
        m_pending.removeAt(m_currentIndex);
    if (!m_pending.isEmpty() && m_currentIndex >= m_pending.size())
        m_currentIndex = m_pending.size() - 1;
    refreshNavigation();
    m_textEditNote->clear();
    if (m_pending.isEmpty()) {
        emit signalAlarmFinished();
        closeDialog();
        return;
    }
    setTips(tr("TK_ProceeSuccess"), ZqMessageBoxFlowDownWidget::Success);
    emit signalAlarmFinished();
    setButtonsEnabled(true);
    loadAlarmInfo();
}

void OverTemperatureProcessDialog::setButtonsEnabled(bool isEnabled)
{
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setEnabled(isEnabled);
    if (isEnabled)
        refreshNavigation();
}

void OverTemperatureProcessDialog::on_pushButtonCancel_clicked()
{
    clearAlarmList();
    closeDialog();
}

void OverTemperatureProcessDialog::on_pushButtonClose_clicked()
{
    on_pushButtonCancel_clicked();
}

void OverTemperatureProcessDialog::on_checkBoxOpenDialog_toggled(bool isChecked)
{
    AppConfigAlarm config = AppConfigHelper::getInstance()->getAlarmConfig();
    config.OpenDialog = isChecked;
    AppConfigHelper::getInstance()->setAlarmConfig(config);
}
