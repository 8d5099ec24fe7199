/*
 * Lets the user create or edit the face strategies of one channel in an application-modal dialog,
 * with the stranger strategy on the first tab, library strategies on the following ones and a last
 * tab that serves as an add button. The caller hands over strategies and channel first;
 * loadAfterShow then fills the channel box and, when editing, the tabs. Choosing a channel starts
 * asynchronous requests whose answers come back through event() and are passed to the tabs.
 * Confirming checks all tabs before sending new or changed strategies. Tab positions carry
 * meaning, and m_tabs must follow the tab widget.
 */
#include "AddFaceCompareWidget.h"

#include "KPTAsyncMessageRecvEvent.h"
#include "KPTClientAIManager.h"
#include "KPTClientDeviceParamManager.h"
#include "KPTErrorCodeTranslator.h"
#include "KptClient.h"
#include "OstrelJson.h"
#include "StyleType.h"
#include "ZqMessageBoxFlowDownWidget.h"
#include "ZqMessageDialog.h"
#include "ZqSwitchControl.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Inclusive upper end of an output's duration. The check on confirming accepts 1 to 999999, so 0
// and 1000000 are refused.
constexpr int kMaxDurationMs = 999999;
constexpr int kFaceStrategyType = 1;
constexpr int kStrangerRecognition = 2;
constexpr int kOnline = 1;

bool isOneOf(int value, std::initializer_list<int> values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// Strategies saved by this dialog hold exactly one channel, so the first entry is enough for them.
// An empty map yields an empty string instead of reading past its end.
QString firstChannelOf(const OstrelArchiveCompareParam &param)
{
    return param.channel_groups.empty() ? QString()
                                        : QString::fromStdString(param.channel_groups.begin()->first);
}
} // namespace

// buildForm has to run before initForm, which translates, styles and connects the widgets created
// there and reads the mode to choose the icon.
AddFaceCompareWidget::AddFaceCompareWidget(QWidget *parent, int mode)
    : ZqDialog(parent, Qt::Dialog)
    , m_mode(mode)
{
    setWindowModality(Qt::ApplicationModal);
    buildForm();
    initForm();
}

void AddFaceCompareWidget::buildForm()
{
    resize(680, 661);
    setStyleSheet(QStringLiteral("QTabWidget QTabBar::tab\n{\nmin-width: 140 px;\n}\n"));
    auto *outer = new QVBoxLayout(this);
    auto *column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(24);
    column->setContentsMargins(6, 0, 6, 0);

    auto *title = new QHBoxLayout;
    m_labelIcon = new QLabel(this);
    m_labelIcon->setObjectName(QStringLiteral("labelIcon"));
    m_titleText = new QLabel(this);
    m_titleText->setObjectName(QStringLiteral("TitleText"));
    m_titleText->setMinimumWidth(20);
    m_pushButtonClose = new QPushButton(this);
    m_pushButtonClose->setObjectName(QStringLiteral("pushButtonClose"));
    m_pushButtonClose->setIcon(QIcon(QStringLiteral(":/images/default/devmanage/delete_16.png")));
    title->addWidget(m_labelIcon);
    title->addWidget(m_titleText);
    title->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding));
    title->addWidget(m_pushButtonClose);
    column->addLayout(title);

    auto row = [](QWidget *label, QWidget *field) {
        auto *layout = new QHBoxLayout;
        layout->setSpacing(30);
        layout->setContentsMargins(27, -1, 27, -1);
        layout->addWidget(label);
        layout->addStretch();
        layout->addWidget(field, 1);
        layout->addStretch();
        return layout;
    };
    m_videoCameraText = new QLabel(this);
    m_videoCameraText->setObjectName(QStringLiteral("VideoCameraText"));
    m_videoCameraText->setFixedWidth(100);
    m_comboBoxDev = new QComboBox(this);
    m_comboBoxDev->setObjectName(QStringLiteral("comboBoxDev"));
    column->addLayout(row(m_videoCameraText, m_comboBoxDev));
    m_labelEnable = new QLabel(this);
    m_labelEnable->setObjectName(QStringLiteral("label"));
    m_labelEnable->setFixedWidth(100);
    m_widgetSwitchEnable = new ZqSwitchControl(this);
    m_widgetSwitchEnable->setObjectName(QStringLiteral("widgetSwitchEnable"));
    auto *enableRow = row(m_labelEnable, m_widgetSwitchEnable);
    // The row helper lets its field stretch; the switch gets factor 0 so that it does not take a
    // share of the width as the combo box does.
    enableRow->setStretchFactor(m_widgetSwitchEnable, 0);
    column->addLayout(enableRow);

    m_tabWidget = new QTabWidget(this);
    m_tabWidget->setObjectName(QStringLiteral("tabWidget"));
    m_tabWidget->setAutoFillBackground(false);
    m_tabWidget->setElideMode(Qt::ElideLeft);
    m_tabWidget->setStyleSheet(
        QStringLiteral("QTabBar::tab{width:80} QTabBar::tab-bar{alignment:center;}"));
    m_tab1 = new FaceCompareInfoDlg(this);
    m_tab1->setObjectName(QStringLiteral("tab1"));
    m_tab2 = new FaceCompareInfoDlg(this);
    m_tab2->setObjectName(QStringLiteral("tab2"));
    m_tabAdd = new QWidget(this);
    m_tabAdd->setObjectName(QStringLiteral("tabAdd"));
    m_tabWidget->addTab(m_tab1, QString());
    m_tabWidget->addTab(m_tab2, QString());
    // The add tab holds a plain QWidget, so strategyTab returns null for it. It must stay the last
    // one: the position count() - 1 is how the other methods recognise it.
    m_tabWidget->addTab(m_tabAdd, QIcon(QStringLiteral(":/images/default/devmanage/add_16.png")), QString());
    column->addWidget(m_tabWidget, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_4"));
    buttons->setSpacing(9);
    buttons->addStretch();
    m_pushButtonOk = new QPushButton(this);
    m_pushButtonOk->setObjectName(QStringLiteral("pushButtonOk"));
    m_pushButtonOk->setMinimumSize(80, 28);
    m_pushButtonCancel = new QPushButton(this);
    m_pushButtonCancel->setObjectName(QStringLiteral("pushButtonCancel"));
    m_pushButtonCancel->setMinimumSize(80, 28);
    buttons->addWidget(m_pushButtonOk);
    buttons->addWidget(m_pushButtonCancel);
    column->addLayout(buttons);
    outer->addLayout(column);

    // The button belongs to no layout; resizeEvent places it over the tab widget's top right
    // corner and counts on the width of 80 set here.
    m_deleteButton = new QPushButton(this);
    m_deleteButton->setObjectName(QStringLiteral("pushButtonDelete"));
    m_deleteButton->resize(80, 28);
    m_deleteButton->setFocusPolicy(Qt::NoFocus);
    m_deleteButton->setStyleSheet(
        QStringLiteral("QPushButton{border:none;color:#eff0f1;background-color:#14171C;font:14px;} "
                       "QPushButton::hover{background-color:#2b80d5;}"));
    connect(m_deleteButton, &QPushButton::clicked, this, &AddFaceCompareWidget::slot_deleteClicked);
    connect(m_pushButtonOk, &QPushButton::clicked, this, &AddFaceCompareWidget::on_pushButtonOk_clicked);
    connect(m_pushButtonCancel, &QPushButton::clicked, this, &AddFaceCompareWidget::on_pushButtonCancel_clicked);
    connect(m_pushButtonClose, &QPushButton::clicked, this, &AddFaceCompareWidget::on_pushButtonClose_clicked);
}

void AddFaceCompareWidget::initForm()
{
    setWidgetStyle(m_titleText, LabelTitleLevel2);
    for (QPushButton *b : { m_pushButtonClose, m_pushButtonOk, m_pushButtonCancel })
        setWidgetStyle(b, ButtonDefault);
    initTranslation();
    // tabBarClicked reports clicks by the user only, so setCurrentIndex in the code does not run
    // showTabChanged. It also reports -1 when no tab lies under the cursor, which showTabChanged
    // has to handle.
    connect(m_tabWidget, &QTabWidget::tabBarClicked, this, &AddFaceCompareWidget::showTabChanged);
    connect(m_widgetSwitchEnable, &ZqSwitchControl::toggled, this, &AddFaceCompareWidget::slot_strategyEnabled);
    m_tabWidget->setTabText(0, tr("TK_StrangerStrategy"));
    m_tabWidget->setTabText(1, tr("TK_PutInStorage") + QStringLiteral("1"));
    m_tabWidget->setCurrentWidget(m_tab1);
    m_tab1->setStrategyKind(FaceCompareInfoDlg::StrangerStrategy);
    m_tabs = { m_tab1, m_tab2 };
    m_confirmDialog = new ZqMessageDialog(this);
    connect(m_confirmDialog, &ZqMessageDialog::signalConfirmed, this,
        &AddFaceCompareWidget::slot_ConfirmToDeleteDevs);
    // Connected before the box is filled, because the selection change made while filling is what
    // sends the first device request.
    connect(m_comboBoxDev, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &AddFaceCompareWidget::slot_devChanged);
    // on_pushButtonOk_clicked writes this field into every strategy, so it has to start with the
    // same value as the switch.
    m_isEnabled = true;
    m_widgetSwitchEnable->setToggled(true);
    m_mailStrategies.clear();
    m_labelIcon->setPixmap(QPixmap(m_mode == EditMode ? QStringLiteral(":/images/default/devmanage/edit_16.png")
                                                      : QStringLiteral(":/images/default/devmanage/add_16.png")));
    // These nodes are a neutral template with nothing checked and everything enabled. syncGroups
    // copies them for each tab and marks the copy, so the template itself stays unmarked.
    m_groupNodes = KPTClientAIManager::getInstance()->getPersonGroupNodes();
    for (Node &node : m_groupNodes) {
        node.checked = false;
        node.enabled = true;
    }
}

void AddFaceCompareWidget::initTranslation()
{
    m_videoCameraText->setText(tr("TK_VideoCamera"));
    m_labelEnable->setText(tr("TK_IsEnable"));
    m_pushButtonOk->setText(tr("TK_Confirm"));
    m_pushButtonCancel->setText(tr("TK_Cancel"));
    m_deleteButton->setText(tr("TK_Delete"));
}

void AddFaceCompareWidget::setTitleText(const QString &text)
{
    m_titleText->setText(text);
}

void AddFaceCompareWidget::setExistingStrategies(const QList<OstrelArchiveCompareParam> &strategies)
{
    m_existingStrategies = strategies;
}

// Keeps the stored strategies in ascending order of id, which loadStrategies relies on for the
// order of the tabs. The same list is later what isStoredAsIs compares the edited values with.
void AddFaceCompareWidget::setStrategies(const QList<OstrelArchiveCompareParam> &strategies)
{
    m_strategies = strategies;
    std::stable_sort(m_strategies.begin(), m_strategies.end(),
        [](const OstrelArchiveCompareParam &a, const OstrelArchiveCompareParam &b) {
            return a.strategy.get_id() < b.strategy.get_id();
        });
}

void AddFaceCompareWidget::setChannelUid(const QString &channelUid)
{
    m_channelUid = channelUid;
}

void AddFaceCompareWidget::setConfiguredChannels(const QStringList &channels)
{
    m_configuredChannels = channels;
}

FaceCompareInfoDlg *AddFaceCompareWidget::strategyTab(int index) const
{
    return qobject_cast<FaceCompareInfoDlg *>(m_tabWidget->widget(index));
}

// Returns the strategy pages in the order shown. The loop stops before the last position, which is
// the add tab.
QList<FaceCompareInfoDlg *> AddFaceCompareWidget::strategyTabs() const
{
    QList<FaceCompareInfoDlg *> tabs;
    for (int i = 0; i < m_tabWidget->count() - 1; ++i) {
        if (FaceCompareInfoDlg *tab = strategyTab(i))
            tabs.append(tab);
    }
    return tabs;
}

void AddFaceCompareWidget::toast(const QString &text, int kind)
{
    ZqMessageBoxFlowDownWidget::showMessage(text, this, ZqMessageBoxFlowDownWidget::MessageType(kind));
}

void AddFaceCompareWidget::loadAfterShow()
{
    if (m_mode == NewMode) {
        fillDevicesNew();
        return;
    }
    fillDevicesEdit();
    // One switch stands for all strategies and takes its state from the one with the lowest id. If
    // strategy 4 is enabled and 9 is not, the switch shows enabled, and confirming then sends 9 as
    // changed.
    if (!m_strategies.isEmpty())
        m_widgetSwitchEnable->setToggled(m_strategies.first().strategy.get_enable_strategy() != 0);
    loadStrategies();
}

// Picks the channels that can be offered. A device of type 14, 15 or 18 contributes its first
// channel only; one of type 2, 5 or 16 contributes each channel whose own type is 14, 15 or 18. So
// a type 5 device with channels of types 2, 14 and 18 gives two candidates, and a type 14 device
// with three channels gives one. The lookup is passed in, so the choice itself does not depend on
// the client.
QList<OstrelChannel> AddFaceCompareWidget::candidateChannels(const std::vector<OstrelDevice> &devices,
    const std::function<std::vector<OstrelChannel>(int deviceId)> &channelsOf)
{
    QList<OstrelChannel> candidates;
    for (const OstrelDevice &device : devices) {
        const int type = device.get_device_type_id();
        if (!isOneOf(type, { 2, 5, 14, 15, 16, 18 }))
            continue;
        const std::vector<OstrelChannel> channels = channelsOf(device.get_id());
        // A device without channels is skipped here, because front() below needs at least one.
        if (channels.empty())
            continue;
        if (isOneOf(type, { 14, 15, 18 })) {
            candidates.append(channels.front());
            continue;
        }
        for (const OstrelChannel &channel : channels) {
            if (isOneOf(channel.get_channel_type_id(), { 14, 15, 18 }))
                candidates.append(channel);
        }
    }
    return candidates;
}

QString AddFaceCompareWidget::channelDisplayName(const OstrelChannel &channel, const QString &deviceName)
{
    const QString name = QString::fromStdString(channel.get_channel_name());
    // For channel types 2 and 5 the device name is put in front: channel Cam 1 of device Gate
    // reads Gate[Cam 1]. Other types show their own name alone.
    if (isOneOf(channel.get_channel_type_id(), { 2, 5 }))
        return deviceName + QLatin1Char('[') + name + QLatin1Char(']');
    return name;
}

void AddFaceCompareWidget::fillDevicesNew()
{
    KptClient *client = KptClient::getInstance();
    const QList<OstrelChannel> candidates
        = candidateChannels(client->getCurUserDevices(), [client](int deviceId) {
              std::vector<OstrelChannel> channels;
              client->getChannelsOfDevice(deviceId, channels);
              return channels;
          });
    if (candidates.isEmpty()) {
        toast(tr("TK_NoDevicesToSet"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    // Single entries can only be disabled through the item model, which for an unchanged combo box
    // is a QStandardItemModel. The cast gives null for another model, and the check below then
    // skips the disabling.
    auto *model = qobject_cast<QStandardItemModel *>(m_comboBoxDev->model());
    bool hasCurrent = false;
    for (const OstrelChannel &channel : candidates) {
        const QString uid = QString::fromStdString(channel.get_channel_uid());
        const OstrelDevice *device = client->getDevicesById(channel.get_device_id());
        QString name = channelDisplayName(
            channel, device ? QString::fromStdString(device->get_device_name()) : QString());
        // A channel that already has a face strategy stays visible with a mark but cannot be
        // chosen, so this mode does not create a second set for it.
        const bool isMarked = std::any_of(m_existingStrategies.begin(), m_existingStrategies.end(),
            [&uid](const OstrelArchiveCompareParam &p) {
                return p.strategy.get_strategy_type() == kFaceStrategyType && firstChannelOf(p) == uid;
            });
        if (isMarked)
            name += QStringLiteral("    ") + tr("TK_Face");
        m_comboBoxDev->addItem(QIcon(QStringLiteral(":/images/default/liveview/ip_camera.png")), name, uid);
        const int index = m_comboBoxDev->count() - 1;
        if (isMarked && model)
            model->item(index)->setFlags(Qt::NoItemFlags);
        // A combo box makes its first item current by itself, even a marked one, so the first free
        // channel is selected explicitly. That change sends a new request and replaces
        // m_requestId; event() then drops the answer for the earlier channel.
        if (!isMarked && !hasCurrent) {
            hasCurrent = true;
            m_comboBoxDev->setCurrentIndex(index);
        }
    }
    if (!hasCurrent) {
        // This entry carries no uid, so slot_devChanged sends nothing for it. The box and the
        // confirm button are disabled because there is no channel to save to.
        m_comboBoxDev->addItem(tr("TK_NoConfigurableCamera"));
        m_comboBoxDev->setCurrentIndex(m_comboBoxDev->count() - 1);
        m_comboBoxDev->setEnabled(false);
        m_pushButtonOk->setEnabled(false);
    } else {
        m_pushButtonOk->setEnabled(true);
    }
    QCoreApplication::processEvents();
}

void AddFaceCompareWidget::fillDevicesEdit()
{
    const OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(m_channelUid.toStdString());
    // An unknown channel leaves the box empty, and on_pushButtonOk_clicked then stops at its count
    // check instead of saving without a channel.
    if (!channel)
        return;
    // The first item of an empty box becomes current at once, and this alone starts the device
    // request through slot_devChanged. The uid goes in with the item because that slot reads it
    // back.
    m_comboBoxDev->addItem(QIcon(QStringLiteral(":/images/default/liveview/ip_camera.png")),
        QString::fromStdString(channel->get_channel_name()), m_channelUid);
    m_comboBoxDev->setEnabled(false);
}

void AddFaceCompareWidget::clearDeviceAnswers()
{
    for (FaceCompareInfoDlg *tab : strategyTabs()) {
        tab->setAlarmOutputCount(0);
        tab->resetMailStrategies();
    }
}

void AddFaceCompareWidget::slot_devChanged(int)
{
    const QString uid = m_comboBoxDev->currentData(Qt::UserRole).toString();
    KptClient *client = KptClient::getInstance();
    const OstrelChannel *channel = uid.isEmpty() ? nullptr : client->getChannelByUid(uid.toStdString());
    const OstrelDevice *device = channel ? client->getDevicesById(channel->get_device_id()) : nullptr;
    if (!device)
        return;
    // A device that is not online is not asked at all. The tabs drop the former device's values at
    // once, so they do not offer outputs of another device.
    if (device->get_device_state() != kOnline) {
        m_alarmOutputCount = 0;
        clearDeviceAnswers();
        return;
    }
    OstrelGetDeviceBaseParamRequestMessage request;
    request.setCmd("get_device_base_param");
    request.setDeviceUID(device->get_device_uid());
    request.setCMUID(std::to_string(device->get_cmu_id()));
    // Only the newest handle is kept. When the user changes the channel quickly, answers to
    // earlier requests no longer match and are discarded in event().
    m_requestId = KPTClientDeviceParamManager::getInstance()->sendAsyncMessage(request, this);
}

// Receives the answers to the two asynchronous requests; any other event goes on to the base
// handling. An answer is checked in steps, first its handle, then its result code, then the
// presence of a message, before its content is used.
bool AddFaceCompareWidget::event(QEvent *event)
{
    if (!event) {
        qDebug() << "AddFaceCompareWidget::event, event is NULL!";
        return false;
    }
    if (event->type() != KPTAsyncMessageRecvEvent::EventType)
        return QWidget::event(event);
    auto *answer = static_cast<KPTAsyncMessageRecvEvent *>(event);
    // Two requests can be open at once, so either handle is accepted. An answer matching neither
    // is consumed here without touching the tabs.
    if (answer->m_nReqHandle != m_requestId && answer->m_nReqHandle != m_mailRequestId) {
        qWarning() << "AddFaceCompareWidget::event reqHandle mis match!" << m_requestId << answer->m_nReqHandle;
        return true;
    }
    if (answer->m_nResult != 0) {
        toast(KPTErrorCodeTranslator::getInstance()->translateErrorCode(answer->m_nResult),
            ZqMessageBoxFlowDownWidget::Warning);
        m_alarmOutputCount = 0;
        clearDeviceAnswers();
        return true;
    }
    if (!answer->m_pRespMsg) {
        qWarning() << "AddFaceCompareWidget::event respMsg is NULL";
        toast(tr("TK_SDKTimeout"), ZqMessageBoxFlowDownWidget::Warning);
        return true;
    }
    OstrelResponseMessage *response = answer->m_pRespMsg;
    // The type name decides which static_cast follows, so the text must match the class exactly.
    if (response->IsType("OstrelGetMailStrategyResponseMessage")) {
        // Only ids and names are kept; the records carry more.
        m_mailStrategies.clear();
        for (const ST_MailStrategy &mail :
            static_cast<OstrelGetMailStrategyResponseMessage *>(response)->mail_strategies)
            m_mailStrategies.append({ mail.id, QString::fromStdString(mail.strategy_name) });
        for (FaceCompareInfoDlg *tab : strategyTabs())
            tab->setMailStrategies(m_mailStrategies);
    } else if (response->IsType("OstrelGetDeviceBaseParamResponseMessage")) {
        // The count is kept in the member as well as passed on, because addStrategyTab and
        // loadStrategies need it for tabs that do not exist yet.
        m_alarmOutputCount = static_cast<OstrelGetDeviceBaseParamResponseMessage *>(response)->alarm_output_count;
        for (FaceCompareInfoDlg *tab : strategyTabs())
            tab->setAlarmOutputCount(m_alarmOutputCount);
        // The mail strategies are requested after the first device answer and once per dialog. The
        // request names no device, so changing the channel does not send it again.
        if (!m_isMailRequested) {
            m_isMailRequested = true;
            OstrelGetMailStrategyRequestMessage request;
            m_mailRequestId = KPTClientDeviceParamManager::getInstance()->sendAsyncMessage(request, this);
        }
    }
    return QWidget::event(event);
}

void AddFaceCompareWidget::loadStrategies()
{
    // The stranger strategy (recognition type 2) takes the stranger tab;
    // the others follow on library tabs by ascending id. A channel without
    // a stranger strategy keeps the stranger tab new.
    QList<const OstrelArchiveCompareParam *> library;
    // These pointers lead into m_strategies, so that list must not be changed before the last tab
    // is loaded.
    const OstrelArchiveCompareParam *stranger = nullptr;
    for (const OstrelArchiveCompareParam &param : m_strategies) {
        if (!stranger && param.strategy.get_recognition_type() == kStrangerRecognition)
            stranger = &param;
        else
            library.append(&param);
    }
    // Puts one strategy on a tab, after giving the tab what is known about the device. Processing
    // events can deliver a device answer between two tabs; event() then updates the members, and
    // the next tab reads the new values from them.
    auto load = [this](FaceCompareInfoDlg *tab, const OstrelArchiveCompareParam &param) {
        if (!m_tabs.contains(tab))
            m_tabs.append(tab);
        tab->setAlarmOutputCount(m_alarmOutputCount);
        tab->setMailStrategies(m_mailStrategies);
        if (m_mailStrategies.isEmpty())
            tab->resetMailStrategies();
        tab->setParam(param);
        QCoreApplication::processEvents();
    };
    if (stranger)
        load(m_tab1, *stranger);
    // With library strategies 3 and 8 and stranger strategy 5, number 5 goes to the first tab, 3
    // to the ready-made second one and 8 to a new tab.
    for (int i = 0; i < library.size(); ++i)
        load(i == 0 ? m_tab2 : addStrategyTab(), *library[i]);
    updateAddTab();
    // Called directly because no click has happened; it brings the group states of the stranger
    // tab in line with the library tabs just loaded.
    showTabChanged(0);
}

FaceCompareInfoDlg *AddFaceCompareWidget::addStrategyTab()
{
    auto *tab = new FaceCompareInfoDlg(this);
    tab->setAlarmOutputCount(m_alarmOutputCount);
    if (m_mailStrategies.isEmpty())
        tab->resetMailStrategies();
    else
        tab->setMailStrategies(m_mailStrategies);
    const int addIndex = m_tabWidget->count() - 1;
    const QString before = m_tabWidget->tabText(addIndex - 1);
    // The number continues from the last digit of the preceding title. With the stranger tab, a
    // library tab ending in 1 and the add tab, addIndex is 2 and the new title ends in 2. The
    // titles must therefore keep ending in their number.
    const int number = before.right(1).toInt() + 1;
    m_tabWidget->insertTab(addIndex, tab, tr("TK_PutInStorage") + QString::number(number));
    m_tabs.append(tab);
    return tab;
}

void AddFaceCompareWidget::updateAddTab()
{
    // The limit counts the add tab too, so clicking it can bring the dialog to at most kMaxTabs -
    // 1 strategy tabs.
    m_tabWidget->setTabEnabled(m_tabWidget->count() - 1, m_tabWidget->count() < kMaxTabs);
}

void AddFaceCompareWidget::showTabChanged(int index)
{
    if (index == -1) {
        toast(tr("TK_StrategyTooMore"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    // Clicking the add tab creates a strategy. The new page takes the position of the add tab and
    // pushes it one further, so the same index now means the new page: with three tabs, index 2 is
    // the new one and 3 the add tab. Both setCurrentIndex and syncGroups rely on this.
    if (index == m_tabWidget->count() - 1) {
        if (m_tabWidget->count() >= kMaxTabs) {
            updateAddTab();
            return;
        }
        addStrategyTab();
        updateAddTab();
        m_tabWidget->setCurrentIndex(index);
    }
    syncGroups(index);
}

// Recomputes the group states of the clicked tab from what the other library tabs have checked at
// this moment. This happens on each click, so a selection changed on one tab reaches another when
// that one is opened.
void AddFaceCompareWidget::syncGroups(int index)
{
    FaceCompareInfoDlg *clicked = strategyTab(index);
    if (!clicked || !m_tabs.contains(clicked))
        return;
    QSet<int> used;
    QSet<int> free;
    for (FaceCompareInfoDlg *tab : m_tabs) {
        // Left out are the clicked tab itself, the stranger tab, whose groups do not occupy a
        // library group, and pages no longer in the tab widget.
        if (tab == clicked || tab->strategyKind() != FaceCompareInfoDlg::LibraryStrategy
            || m_tabWidget->indexOf(tab) < 0)
            continue;
        QList<int> checked;
        tab->getCheckedGroupIds(checked);
        used.unite(QSet<int>(checked.begin(), checked.end()));
        QList<int> open;
        tab->getFreeGroupIds(open);
        free.unite(QSet<int>(open.begin(), open.end()));
    }
    QList<int> ownChecked;
    clicked->getCheckedGroupIds(ownChecked);
    const QSet<int> own(ownChecked.begin(), ownChecked.end());
    QVector<Node> nodes = m_groupNodes;
    for (Node &node : nodes) {
        node.checked = own.contains(node.id);
        node.enabled = true;
    }
    const QList<int> usedIds = used.values();
    // The stranger tab gets the used ids even when there are none. A library tab gets them only if
    // another library tab has something checked: with 4 and 6 checked elsewhere, those two are
    // passed. Otherwise it gets the free ids of the other tabs.
    if (clicked->strategyKind() == FaceCompareInfoDlg::StrangerStrategy || !used.isEmpty())
        clicked->updateGroupStates(nodes, usedIds, {});
    else
        clicked->updateGroupStates(nodes, {}, free.values());
}

void AddFaceCompareWidget::resizeEvent(QResizeEvent *event)
{
    ZqDialog::resizeEvent(event);
    const QRect tabs = m_tabWidget->geometry();
    // The button and the tab widget share the dialog as parent, so the geometry can be used
    // directly. With the tabs at x 12 and 656 wide, the button starts at 588 and ends flush with
    // them at 668. It is raised because it overlaps the tab widget.
    m_deleteButton->move(tabs.x() + tabs.width() - 80, tabs.y());
    m_deleteButton->show();
    m_deleteButton->raise();
}

void AddFaceCompareWidget::removeStrategyTab(int index)
{
    const int count = m_tabWidget->count();
    // The highest index allowed is count - 2, the last strategy tab, so the add tab can never be
    // removed.
    if (index < 0 || index > count - 2 || count != m_tabWidget->count())
        return;
    auto *tab = strategyTab(index);
    m_tabs.removeAll(tab);
    m_tabWidget->removeTab(index);
    if (tab)
        tab->hide(); // the dialog still owns the page
    m_tabWidget->setCurrentIndex(0);
    // count is from before the removal, so count - 2 is now the add tab: five tabs leave four, the
    // last at index 3. updateAddTab then has the final word on whether it is enabled.
    m_tabWidget->setTabEnabled(count - 2, true);
    updateAddTab();
    m_tabWidget->update();
}

void AddFaceCompareWidget::slot_deleteClicked(bool)
{
    const int index = m_tabWidget->currentIndex();
    if (index < 0)
        return;
    if (index == 0) {
        toast(tr("TK_StrangerPolicyNoDeleted"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    if (index == m_tabWidget->count() - 1)
        return;
    // Three tabs are the stranger tab, one library tab and the add tab, so the last library tab
    // cannot be deleted.
    if (m_tabWidget->count() <= 3) {
        toast(tr("TK_TwoStrategyAtLeast"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    auto *tab = strategyTab(index);
    if (!tab) {
        qDebug() << "AddFaceCompareWidget::slot_deleteClicked(bool flag) dlg null";
        return;
    }
    if (!m_tabs.contains(tab))
        return;
    // A tab that was never stored goes without a request, in both modes.
    if (m_mode == NewMode || tab->isNew()) {
        removeStrategyTab(index);
        return;
    }
    // The id waits here until the user confirms; slot_ConfirmToDeleteDevs gets no argument and
    // reads it from the member.
    m_deleteIds = { tab->strategyId() };
    m_confirmDialog->showMessage(tr("TK_EditFaceStrategy"), tr("TK_DevDeleteConfim"), ZqMessageDialog::Question);
}

void AddFaceCompareWidget::slot_ConfirmToDeleteDevs()
{
    // The tab goes only after the stored strategy has been deleted; on failure it stays with its
    // content. The tab removed is the current one, so the current tab must not change between
    // question and confirmation.
    if (KPTClientDeviceParamManager::getInstance()->deleteCompareStrategies(m_deleteIds, m_channelUid)) {
        removeStrategyTab(m_tabWidget->currentIndex());
        toast(tr("TK_DeleteSuccess"), ZqMessageBoxFlowDownWidget::Success);
    } else {
        toast(tr("TK_OrgaDeleteFailed"), ZqMessageBoxFlowDownWidget::Warning);
    }
}

// Only announces the wish to close. It does not hide the window itself, so the receiver of
// signal_CloseWin decides what happens to it.
bool AddFaceCompareWidget::close()
{
    emit signal_CloseWin();
    return true;
}

bool AddFaceCompareWidget::addFaceCompareParam(const OstrelArchiveCompareParam &param)
{
    int id = 0;
    return addFaceCompareParam(param, id);
}

// Hands back the id of the added strategy through newId. on_pushButtonOk_clicked needs it to mark
// the tab as stored; the overload without it discards the id.
bool AddFaceCompareWidget::addFaceCompareParam(const OstrelArchiveCompareParam &param, int &newId)
{
    OstrelAddFaceCompareParamRequestMessage request;
    request.setCmd("add_face_compare_param");
    request.setFaceCompareParam(param);
    return KPTClientDeviceParamManager::getInstance()->newFaceCompareParam(request, newId);
}

bool AddFaceCompareWidget::setFaceCompareParam(const OstrelArchiveCompareParam &param)
{
    OstrelSetFaceCompareParamRequestMessage request;
    request.setCmd("set_face_compare_param");
    request.setFaceCompareParam(param);
    return KPTClientDeviceParamManager::getInstance()->setFaceCompareParam(request);
}

bool AddFaceCompareWidget::isStoredAsIs(
    const OstrelArchiveCompareParam &param, const QList<OstrelArchiveCompareParam> &stored)
{
    // The record's own id is used if it is set, otherwise the strategy's, and the stored side
    // follows the same rule: a record with id 0 and strategy id 7 finds the stored 7. Without an
    // id above zero nothing counts as stored. Comparing the JSON texts covers every field that is
    // written to them.
    const int id = param.id > 0 ? param.id : param.strategy.get_id();
    const auto found = std::find_if(stored.begin(), stored.end(), [id](const OstrelArchiveCompareParam &of) {
        return (of.id > 0 ? of.id : of.strategy.get_id()) == id;
    });
    return id > 0 && found != stored.end() && ostrel::recordToJson(param) == ostrel::recordToJson(*found);
}

void AddFaceCompareWidget::on_pushButtonOk_clicked()
{
    if (m_comboBoxDev->count() == 0) {
        toast(tr("TK_NoDevicesToSet"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    const QString uid = m_comboBoxDev->currentData(Qt::UserRole).toString();
    struct Pending {
        FaceCompareInfoDlg *tab;
        bool isNew;
        OstrelArchiveCompareParam param;
    };
    QList<Pending> pending;
    QStringList errors;
    // All tabs are read and checked before the first request goes out, so an invalid tab keeps the
    // valid ones from being saved too.
    for (FaceCompareInfoDlg *tab : strategyTabs()) {
        Pending item { tab, true, OstrelArchiveCompareParam() };
        const bool isRead = tab->getParam(item.isNew, item.param);
        OstrelAiCompareStrategy strategy = item.param.strategy;
        strategy.set_enable_strategy(m_isEnabled ? 1 : 0);
        const bool hasBadOutput = std::any_of(item.param.io_outputs.begin(), item.param.io_outputs.end(),
            [](const OstrelCompareIoOutput &o) { return o.duration < 1 || o.duration > kMaxDurationMs; });
        // The time error is added only while the list is empty, so it appears at most once however
        // many tabs have it.
        if (errors.isEmpty() && (!isRead || hasBadOutput))
            errors << tr("TK_InvalidTime");
        QList<int> groups;
        tab->getCheckedGroupIds(groups);
        if (groups.isEmpty())
            errors << tr("TK_NoPersonGroupSelect");
        // The checked groups only decide whether the tab is valid; what is saved is the tab's own
        // list from groupIdsToSave.
        groups = tab->groupIdsToSave();
        // Emptying the map first leaves the strategy with the selected channel as its only entry,
        // whatever was read from the tab.
        item.param.channel_groups.clear();
        item.param.channel_groups[uid.toStdString()] = std::vector<int32_t>(groups.begin(), groups.end());
        strategy.set_strategy_type(kFaceStrategyType);
        item.param.strategy = strategy;
        if (!item.isNew)
            item.param.id = strategy.get_id();
        pending.append(item);
    }
    if (!errors.isEmpty()) {
        for (const QString &error : errors)
            toast(error, ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    // Strategies left as they were stored are not sent again.
    pending.erase(std::remove_if(pending.begin(), pending.end(),
                      [this](const Pending &item) { return !item.isNew && isStoredAsIs(item.param, m_strategies); }),
        pending.end());
    // Nothing new and nothing changed: the dialog goes away without a request and without the
    // success signal.
    if (pending.isEmpty()) {
        hide();
        return;
    }
    int successes = 0;
    int failures = 0;
    for (Pending &item : pending) {
        bool isDone = false;
        if (item.isNew) {
            int id = 0;
            isDone = addFaceCompareParam(item.param, id);
            // A retry after a partial failure sets what was added here.
            if (isDone)
                item.tab->markStored(id);
        } else {
            isDone = setFaceCompareParam(item.param);
            // A retry after a partial failure leaves what was set here.
            for (OstrelArchiveCompareParam &stored : m_strategies) {
                if (isDone && stored.strategy.get_id() == item.param.strategy.get_id())
                    stored = item.param;
            }
        }
        isDone ? ++successes : ++failures;
    }
    qDebug() << "nTotal=" << pending.size() << "nSuccess=" << successes << "nFailed=" << failures;
    // After any failure the dialog stays open for another attempt and the success signal is held
    // back, even if some strategies were saved.
    if (failures > 0) {
        toast(successes == 0 ? tr("TK_AddStrategyFail") : tr("TK_AddStrategyPartFail"),
            ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    emit signal_NewAddFaceCompSuccess();
    hide();
}
