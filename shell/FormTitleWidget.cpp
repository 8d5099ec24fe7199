/*
 * Builds the title strip, turns its buttons and mouse drags into signals for the owner, and
 * presents incoming alarms. The constructor only creates the widgets; initForm connects them and
 * must run before the strip reacts to anything. Alarm and comparison notifications arrive after
 * slotMainFlag(true), and from there the two slots feed the lamp, one shared dialog and
 * slotPlaySound. The alarm slots work from a copy of the alarm settings, which
 * slotAlarmConfigChanged replaces whenever the configuration changes.
 */
#include "FormTitleWidget.h"

#include "AlarmSoundPlayer.h"
#include "AppConfigHelper.h"
#include "AppTranslationHelper.h"
#include "FunctionPageRegistry.h"
#include "HorseRaceLampWidget.h"
#include "KptClient.h"
#include "KptClientAlarmManager.h"
#include "SpeechHelper.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace {

// Serves both as the menu id checked for privilege and as the page id looked up in the page
// registry.
constexpr int kLiveAlarmFunction = 8;
constexpr int kAlarmTypeHidden = 2;
constexpr int kAlarmTypeCountOnly = 1;
// Alarm types with this flag get no dialog from the alarm slot. The number equals
// kOverTemperatureKind, under which the comparison slot opens the dialog with its own data.
constexpr int kProcessingExcludedFlag = 5;
constexpr int kUnsetMeasure = -99999;

QPushButton *titleButton(QWidget *parent, const char *name, bool isFixedPolicy)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(32, 32);
    // Mouse only: a title button holding the focus would take Enter and
    // Space from the window.
    button->setFocusPolicy(Qt::NoFocus);
    if (isFixedPolicy)
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

} // namespace

FormTitleWidget::FormTitleWidget(QWidget *parent)
    : BaseWidget(parent)
{
    buildForm();
    QImage logo;
    // The path is relative, so it resolves against the working directory of the process. When no
    // image can be loaded the label is hidden and takes no room in the layout.
    if (logo.load(QStringLiteral("image/logo/navIcon.png")))
        m_labelLogo->setPixmap(QPixmap::fromImage(logo));
    else
        m_labelLogo->hide();
}

void FormTitleWidget::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("FormTitleWidget"));
    resize(613, 57);
    setWindowTitle(QStringLiteral("Form"));
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(10, 8, 0, 0);
    m_labelLogo = new QLabel(this);
    m_labelLogo->setObjectName(QStringLiteral("labelLogo"));
    m_labelTitle = new QLabel(this);
    m_labelTitle->setObjectName(QStringLiteral("labelTitle"));
    m_labelTitle->setText(QCoreApplication::translate("FormTitleWidget", "TK_TavrelTitle"));
    layout->addWidget(m_labelLogo);
    layout->addWidget(m_labelTitle);
    layout->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    auto *functions = new QHBoxLayout;
    functions->setObjectName(QStringLiteral("horizontalLayout_7"));
    functions->setSpacing(34);
    functions->setContentsMargins(-1, 1, -1, 2);
    m_lamp = new HorseRaceLampWidget(this);
    m_pushButtonDownLoad = titleButton(this, "pushButtonDownLoad", true);
    m_pushButtonMenu = titleButton(this, "pushButtonMenu", true);
    m_pushButtonSet = titleButton(this, "pushButtonSet", true);
    for (QWidget *widget : { static_cast<QWidget *>(m_lamp), static_cast<QWidget *>(m_pushButtonDownLoad),
             static_cast<QWidget *>(m_pushButtonMenu), static_cast<QWidget *>(m_pushButtonSet) })
        functions->addWidget(widget);
    layout->addLayout(functions, 1);

    auto *window = new QHBoxLayout;
    window->setObjectName(QStringLiteral("horizontalLayout_2"));
    window->setSpacing(22);
    window->setContentsMargins(44, 1, 15, 2);
    m_pushButtonMin = titleButton(this, "pushButtonMin", false);
    m_pushButtonMax = titleButton(this, "pushButtonMax", true);
    m_pushButtonClose = titleButton(this, "pushButtonClose", false);
    window->addWidget(m_pushButtonMin);
    window->addWidget(m_pushButtonMax);
    window->addWidget(m_pushButtonClose);
    layout->addLayout(window, 1);
}

void FormTitleWidget::initForm()
{
    setMouseTracking(true);
    // Translation comes before the button state because it sets the tooltip of the maximize
    // button, which setMaxButtonState(0) then replaces with the restore text.
    initTranslation();
    setMaxButtonState(0);
    connect(m_pushButtonMin, &QPushButton::clicked, this, &FormTitleWidget::minimum);
    connect(m_pushButtonMax, &QPushButton::clicked, this, &FormTitleWidget::maximize);
    connect(m_pushButtonClose, &QPushButton::clicked, this, &FormTitleWidget::close);
    connect(m_pushButtonDownLoad, &QPushButton::clicked, this, &FormTitleWidget::signalDownload);
    connect(m_pushButtonMenu, &QPushButton::clicked, this, &FormTitleWidget::signalOperate);
    connect(m_pushButtonSet, &QPushButton::clicked, this, &FormTitleWidget::signalSetting);
    // The backup window only when the program has one.
    m_pushButtonDownLoad->setVisible(FunctionPageRegistry::hasBackupWindow());
    // Without this privilege the lamp is neither started nor connected, only hidden. The privilege
    // is tested once here; losing it later is handled by the revocation signal connected in this
    // branch.
    if (KptClient::getInstance()->hasMenuPrivilege(kLiveAlarmFunction)) {
        m_lamp->startScroll();
        connect(m_lamp, &HorseRaceLampWidget::lampClicked, this, &FormTitleWidget::alarmLamp);
        // The alarm button opens the live-alarm page, when the program has it.
        if (QWidget *button = m_lamp->findChild<QWidget *>(QStringLiteral("pushButtonAlarm")))
            button->setVisible(FunctionPageRegistry::hasPage(kLiveAlarmFunction));
        // The live-alarm menu taken away takes the lamp with it.
        connect(KptClient::getInstance(), &KptClient::signalPrivilegesRevoked, this,
            [this](const OstrelRevokedChannelList &, const std::vector<int32_t> &menuIds) {
                // Other menus may be revoked while this one stays, so the lamp goes only when its
                // own id is in the list.
                if (std::find(menuIds.begin(), menuIds.end(), kLiveAlarmFunction) == menuIds.end())
                    return;
                m_lamp->stopScroll();
                m_lamp->hide();
            });
    } else {
        m_lamp->hide();
    }
    AppConfigHelper *config = AppConfigHelper::getInstance();
    connect(
        config, &AppConfigHelper::signalAlarmConfigChanged, this, &FormTitleWidget::slotAlarmConfigChanged);
    connect(
        config, &AppConfigHelper::signalLoginConfigChanged, this, &FormTitleWidget::slotLoginConfigChanged);
    // These are the starting values of the copies that the two configuration slots keep current.
    // The language id is stored only now, so the initTranslation call above still saw 0 and left
    // speech alone.
    m_languageId = config->getLoginConfig().LanguageID;
    m_alarmSettings = config->getAlarmConfig();
}

void FormTitleWidget::initTranslation()
{
    m_labelTitle->setText(AppConfigHelper::getInstance()->getGlobalConfig().Vender);
    m_pushButtonMax->setToolTip(QObject::tr("TK_Maximize"));
    m_pushButtonClose->setToolTip(QObject::tr("TK_Close"));
    m_pushButtonMin->setToolTip(QObject::tr("TK_Min"));
    m_pushButtonSet->setToolTip(QObject::tr("TK_Set"));
    m_pushButtonMenu->setToolTip(QObject::tr("TK_Operator"));
    m_pushButtonDownLoad->setToolTip(QObject::tr("TK_DownLoad"));
    // The id is 0 until initForm has stored the configured language, which keeps the first
    // translation from restarting speech. A later call with a non-zero id stops speech and
    // initialises it again.
    if (m_languageId != 0) {
        SpeechHelper::getInstance()->stopSpeech();
        SpeechHelper::getInstance()->initSpeech();
    }
}

// Call this after initForm, which sets the visibility of the download button itself and would undo
// the hiding where a backup window exists.
void FormTitleWidget::hideFunctionButtons()
{
    m_pushButtonDownLoad->hide();
    m_pushButtonMenu->hide();
    m_pushButtonSet->hide();
    m_lamp->hide();
}

void FormTitleWidget::setMaxButtonState(int state)
{
    if (state == 1) {
        m_pushButtonMax->setProperty("stated", QStringLiteral("Maximize"));
        m_pushButtonMax->setToolTip(QObject::tr("TK_Maximize"));
    } else if (state == 0) {
        m_pushButtonMax->setProperty("stated", QStringLiteral("Restore"));
        m_pushButtonMax->setToolTip(QObject::tr("TK_Restore"));
    } else {
        return;
    }
    // Qt does not re-evaluate style sheet selectors when a dynamic property changes. Unpolishing
    // and polishing the button makes a rule on "stated" take effect; without it the old look would
    // stay.
    m_pushButtonMax->style()->unpolish(m_pushButtonMax);
    m_pushButtonMax->style()->polish(m_pushButtonMax);
}

void FormTitleWidget::setSoundPlayer(AlarmSoundPlayer *player)
{
    // The strip owns its player, so the previous one is deleted before the new one is stored; the
    // argument must therefore not be the player already in use. Null is accepted, and
    // slotPlaySound then creates a player when it next needs one.
    delete m_player;
    m_player = player;
    if (m_player)
        m_player->setParent(this);
}

// Repeated calls with true are harmless because Qt::UniqueConnection refuses a second identical
// connection; otherwise each alarm would be handled twice. Calling with false does not disconnect
// anything.
void FormTitleWidget::slotMainFlag(bool isMain)
{
    if (!isMain)
        return;
    connect(KptClientAlarmManager::getInstance(), &KptClientAlarmManager::signalAlarmNotifyReceived, this,
        &FormTitleWidget::slot_alarmNotifyReceived, Qt::UniqueConnection);
    // Alarms that left the list change the badge only: no text, no sound,
    // no dialog for an alarm that did not arrive.
    connect(KptClientAlarmManager::getInstance(), &KptClientAlarmManager::signalRealAlarmsChanged, this,
        &FormTitleWidget::slotRealAlarmsChanged, Qt::UniqueConnection);
    connect(KptClient::getInstance(), &KptClient::signalCompareNotifyReceived, this,
        &FormTitleWidget::slotCompareNotifyReceived, Qt::UniqueConnection);
}

void FormTitleWidget::slot_alarmNotifyReceived(OstrelAlarmMessage alarm, int count)
{
    KptClient *client = KptClient::getInstance();
    // Read from the copy the settings' change signal keeps: alarms come by
    // the thousand in a storm, and reading config.ini's group each time
    // cost more than the rest of this slot.
    const AppConfigAlarm &settings = m_alarmSettings;
    // The hidden setting ends the whole slot, so such an alarm gives no dialog and no sound
    // either.
    if (settings.AlarmType == kAlarmTypeHidden)
        return;
    HorseRaceLampWidget::TextMaker text;
    // In count-only mode, or when the alarm has no channel name, the maker stays empty and the
    // lamp receives just the count with it.
    if (!alarm.get_channel_name().empty() && settings.AlarmType != kAlarmTypeCountOnly) {
        // The alarm's name in the language of the moment it shows.
        text = [channel = QString::fromStdString(alarm.get_channel_name()), code = alarm.get_alarm_type_code()] {
            return QStringLiteral("%1(%2)").arg(channel, KptClient::getInstance()->getAlarmNameByCode(code));
        };
    }
    m_lamp->showAlarm(text, count);
    if (settings.OpenDialog) {
        const OstrelAlarmType *type = client->getAlarmTypeByCode(alarm.get_alarm_type_code());
        // The type must be known before its flag can be read, so the null test comes first. The
        // alarm must also concern the current user and not carry the excluded flag; failing any of
        // these skips the dialog but not the sound below.
        if (type && client->alarmBelongsToCurUser(alarm)
            && type->get_alarm_type_flag() != kProcessingExcludedFlag)
            showAlarmDialog(type->get_alarm_type_flag(), QVariant::fromValue(alarm));
        else
            qDebug() << "FormTitleWidget::slot_alarmNotifyReceived   g_KptClient->getAlarmTypeByCode fail ";
    }
    slotPlaySound(0, QString());
}

void FormTitleWidget::slotRealAlarmsChanged(OstrelAlarmMessage, int count)
{
    // The badge stays untouched while alarms are hidden, matching the early return for new alarms.
    if (m_alarmSettings.AlarmType != kAlarmTypeHidden)
        m_lamp->setCount(count);
}

bool FormTitleWidget::isOverTemperature(const OstrelCompareNotifyInfo &notification)
{
    const OstrelSnapTargetSource &source = notification.snap.source;
    // All the conditions must hold together: a measure id of -99999 is rejected even when the
    // temperature is valid and the alarm flag is 1.
    return source.target_type == 0 && source.measure_id != kUnsetMeasure && source.temperature_valid == 1
        && source.alarm_flag == 1;
}

void FormTitleWidget::slotCompareNotifyReceived(OstrelCompareNotifyMessageList list)
{
    // Each matching entry goes to the dialog, but the sound is limited per turn: three
    // over-temperature entries in one list give three dialog entries and one prompt. AlarmType is
    // not consulted here, so hiding alarms does not silence comparisons.
    for (const OstrelCompareNotifyInfo &notification : list) {
        if (!isOverTemperature(notification))
            continue;
        slotPlaySound(kOverTemperatureKind, QString());
        if (m_alarmSettings.OpenDialog)
            showAlarmDialog(kOverTemperatureKind, QVariant::fromValue(notification));
    }
}

void FormTitleWidget::showAlarmDialog(int kind, const QVariant &payload)
{
    // The dialog is created for the first alarm that needs it and then reused. Its payload type
    // depends on the kind: kind 5 carries an OstrelCompareNotifyInfo, because the alarm slot
    // filters that flag out, while other kinds carry an OstrelAlarmMessage.
    if (!m_alarmDialog)
        m_alarmDialog = FunctionPageRegistry::createAlarmDialog(this);
    // The dialog shows itself when it is hidden.
    FunctionPageRegistry::appendAlarm(m_alarmDialog, kind, payload, true);
}

void FormTitleWidget::slotPlaySound(int kind, QString)
{
    // One sound or prompt of each kind for all alarms handled in one
    // event-loop turn: a storm hands the title bar hundreds at a time. An
    // over-temperature alarm comes as an alarm and as a comparison, often in
    // the same turn; its own prompt must not be lost to the alarm's.
    const bool isOverTemperature = kind == kOverTemperatureKind;
    // A reference, so that setting isGiven below marks the flag of this kind and leaves the other
    // kind free to sound.
    bool &isGiven = isOverTemperature ? m_isOverTemperatureSoundGiven : m_isAlarmSoundGiven;
    if (isGiven)
        return;
    // The first sound of a turn queues one reset for both flags, so this test has to come before
    // isGiven is set. With 200 alarms and one over-temperature comparison in the same turn, one
    // reset is queued and two sounds are requested.
    if (!m_isAlarmSoundGiven && !m_isOverTemperatureSoundGiven) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_isAlarmSoundGiven = false;
                m_isOverTemperatureSoundGiven = false;
            },
            Qt::QueuedConnection);
    }
    isGiven = true;
    const int mode = m_alarmSettings.PlaySound;
    if (!m_player)
        setSoundPlayer(new AlarmSoundPlayer);
    if (mode == SoundSpoken) {
        // Each mode stops the other's output first, so a sound file started before the setting
        // changed does not play over the spoken prompt.
        m_player->stop();
        QString prompt;
        if (AppTranslationHelper::getInstance()->getLanguageId() == QLocale::Chinese)
            prompt = isOverTemperature ? QStringLiteral("检测到超温预警,请及时确认")
                                       : QStringLiteral("检测到报警信息,请及时确认");
        else
            prompt = isOverTemperature ? tr("TK_OverTemperatureConfirm") : tr("TK_AlarmMessageConfirm");
        SpeechHelper::getInstance()->addSpeech(prompt);
    } else if (mode == SoundFile) {
        SpeechHelper::getInstance()->stopSpeech();
        m_player->play();
    }
}

void FormTitleWidget::slotAlarmConfigChanged(AppConfigAlarm config)
{
    // The copy must be replaced here, since the alarm slots read their settings from it and not
    // from the configuration.
    m_alarmSettings = config;
    if (config.AlarmType == kAlarmTypeHidden)
        m_lamp->stopScroll();
    else
        m_lamp->startScroll();
}

void FormTitleWidget::slotLoginConfigChanged(AppConfigLogin config)
{
    // The new id is compared before it overwrites the stored one, so saving the login settings
    // with an unchanged language leaves speech running. Spoken mode is also exempt from this
    // restart.
    if (config.LanguageID != m_languageId
        && AppConfigHelper::getInstance()->getAlarmConfig().PlaySound != SoundSpoken) {
        SpeechHelper::getInstance()->stopSpeech();
        SpeechHelper::getInstance()->initSpeech();
    }
    m_languageId = config.LanguageID;
}

void FormTitleWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_isPressed = true;
    if (QWidget *window = parentWidget()) {
        m_pressPos = event->globalPos();
        // The offset is the cursor's position relative to the window's top-left corner. With the
        // window at (100, 50) and a press at (300, 60) it is (200, 10); moving the cursor to (320,
        // 75) then reports (120, 65) as the new window position.
        m_pressOffset = event->globalPos() - window->pos();
    }
    event->accept();
}

void FormTitleWidget::mouseMoveEvent(QMouseEvent *event)
{
    // Mouse tracking delivers moves without a button held. Testing buttons() as well stops a drag
    // whose release never reached this widget and left m_isPressed set.
    if (!m_isPressed || event->buttons() == Qt::NoButton || isFullScreen())
        return;
    event->accept();
    emit moveDistance(event->globalPos(), event->globalPos() - m_pressOffset);
}

void FormTitleWidget::mouseReleaseEvent(QMouseEvent *)
{
    m_isPressed = false;
}

void FormTitleWidget::mouseDoubleClickEvent(QMouseEvent *)
{
    // The base handler is not called, because by default it forwards to mousePressEvent and would
    // arm a drag just as the window changes size.
    emit maximize();
}
