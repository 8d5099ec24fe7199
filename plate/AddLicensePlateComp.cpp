/*
 * Edits the licence plate compare strategies of one camera, one strategy per tab. The first tab
 * holds the strategy for plates in no library, the following ones those for library plates, and
 * the last tab only adds another. The caller hands in the stored strategies, then loadAfterShow
 * fills the camera list and, in edit mode, the tabs. Choosing a camera asks its device for the
 * alarm output count and after that for the mail strategies; event passes the answers to the tabs.
 * OK reads and checks all tabs before it sends the new and changed strategies one by one.
 */
#include "AddLicensePlateComp.h"
#include "AddFaceCompareWidget.h"

#include "KPTAsyncMessageRecvEvent.h"
#include "KPTClientAIManager.h"
#include "KPTClientDeviceParamManager.h"
#include "KPTErrorCodeTranslator.h"
#include "KptClient.h"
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
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kPlateStrategyType = 3;
constexpr int kNotInLibraryRecognition = 2;
constexpr int kOnline = 1;
const char kCameraIcon[] = ":/images/default/liveview/ip_camera.png";

bool isOneOf(int value, std::initializer_list<int> values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// Takes the first key of the map from channel uid to group ids. An empty map gives an empty
// string, since its begin() must not be dereferenced.
QString firstChannelOf(const OstrelArchiveCompareParam &param)
{
    return param.channel_groups.empty() ? QString() : QString::fromStdString(param.channel_groups.begin()->first);
}

// The id may stand in either of two places and the outer one wins when positive: id 0 with
// strategy id 7 gives 7.
int strategyIdOf(const OstrelArchiveCompareParam &param)
{
    return param.id > 0 ? param.id : param.strategy.get_id();
}
} // namespace

// The widgets must exist before initForm connects and styles them, so buildForm comes first. No
// device is asked yet; that waits for loadAfterShow.
AddLicensePlateComp::AddLicensePlateComp(QWidget *parent, int mode)
    : ZqDialog(parent, Qt::Dialog)
    , m_nMode(mode)
{
    setWindowModality(Qt::ApplicationModal);
    buildForm();
    initForm();
}

void AddLicensePlateComp::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("AddLicensePlateComp"));
    resize(680, 556);
    setStyleSheet(QStringLiteral("QTabWidget QTabBar::tab\n{\nmin-width: 140 px;\n}\n"));
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(10);
    auto *column = new QVBoxLayout;
    column->setSpacing(15);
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
    outer->addLayout(title);

    // The stretch is 1 for the camera list, which takes the spare width, and 0 for the switch,
    // which does not. A margin of -1 leaves that side to Qt's default.
    auto row = [](QWidget *label, QWidget *field, int stretch) {
        auto *layout = new QHBoxLayout;
        layout->setSpacing(30);
        layout->setContentsMargins(27, -1, 27, -1);
        layout->addWidget(label);
        layout->addStretch();
        layout->addWidget(field, stretch);
        layout->addStretch();
        return layout;
    };
    m_videoCameraText = new QLabel(this);
    m_videoCameraText->setObjectName(QStringLiteral("VideoCameraText"));
    m_videoCameraText->setFixedWidth(100);
    m_comboBoxDev = new QComboBox(this);
    m_comboBoxDev->setObjectName(QStringLiteral("comboBoxDev"));
    column->addLayout(row(m_videoCameraText, m_comboBoxDev, 1));
    m_labelEnable = new QLabel(this);
    m_labelEnable->setObjectName(QStringLiteral("label"));
    m_labelEnable->setFixedWidth(100);
    m_widgetSwitchEnable = new ZqSwitchControl(this);
    m_widgetSwitchEnable->setObjectName(QStringLiteral("widgetSwitchEnable"));
    column->addLayout(row(m_labelEnable, m_widgetSwitchEnable, 0));

    m_tabWidget = new QTabWidget(this);
    m_tabWidget->setObjectName(QStringLiteral("tabWidget"));
    m_tabWidget->setAutoFillBackground(false);
    m_tabWidget->setElideMode(Qt::ElideNone);
    m_tab0 = new LicensePlateInfoDlg(this);
    m_tab0->setObjectName(QStringLiteral("tab0"));
    m_tab1 = new LicensePlateInfoDlg(this);
    m_tab1->setObjectName(QStringLiteral("tab1"));
    // A plain widget rather than a LicensePlateInfoDlg, so strategyTab gives null for it. It must
    // stay the last tab: the rest of the class takes count() - 1 as its index.
    m_tabAdd = new QWidget(this);
    m_tabAdd->setObjectName(QStringLiteral("tabAdd"));
    m_tabWidget->addTab(m_tab0, QString());
    m_tabWidget->addTab(m_tab1, QString());
    m_tabWidget->addTab(m_tabAdd, QIcon(QStringLiteral(":/images/default/devmanage/add_16.png")), QString());
    column->addWidget(m_tabWidget, 1);
    outer->addLayout(column, 1);

    auto *buttons = new QHBoxLayout;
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
    outer->addLayout(buttons);

    // The slots are connected by hand although their names follow Qt's automatic pattern; adding
    // connectSlotsByName could run them twice per click.
    connect(m_pushButtonOk, &QPushButton::clicked, this, &AddLicensePlateComp::on_pushButtonOk_clicked);
    connect(m_pushButtonCancel, &QPushButton::clicked, this, &AddLicensePlateComp::on_pushButtonCancel_clicked);
    connect(m_pushButtonClose, &QPushButton::clicked, this, &AddLicensePlateComp::on_pushButtonClose_clicked);
}

void AddLicensePlateComp::initForm()
{
    setWidgetStyle(m_titleText, LabelTitleLevel2);
    for (QPushButton *b : { m_pushButtonClose, m_pushButtonOk, m_pushButtonCancel })
        setWidgetStyle(b, ButtonDefault);
    // tabBarClicked reports clicks only. A tab made current by code does not arrive in
    // showTabChanged, so such code calls it itself where the groups must be brought up to date.
    connect(m_tabWidget, &QTabWidget::tabBarClicked, this, &AddLicensePlateComp::showTabChanged);
    connect(m_widgetSwitchEnable, &ZqSwitchControl::toggled, this, &AddLicensePlateComp::slot_strategyEnabled);
    connect(m_comboBoxDev, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &AddLicensePlateComp::slot_devChanged);
    m_tabWidget->setStyleSheet(QStringLiteral("QTabBar::tab{width:80} QTabBar::tab-bar{alignment:center;}"));
    m_tabWidget->setCurrentIndex(0);
    m_tab0->setNoPutInLib(true);
    // The button is made in the first resizeEvent; until then code that uses it has to test for
    // null.
    m_pDeleteButton = nullptr;
    m_strategyTabs = { m_tab0, m_tab1 };
    m_pDeleteConfirmDlg = new ZqMessageDialog(this);
    connect(m_pDeleteConfirmDlg, &ZqMessageDialog::signalConfirmed, this,
        &AddLicensePlateComp::slot_ConfirmToDeleteDevs);
    m_bStrategyEnabled = true;
    m_widgetSwitchEnable->setToggled(true);
    m_mailStrategies.clear();
    m_labelIcon->setPixmap(QPixmap(m_nMode == EditMode ? QStringLiteral(":/images/default/devmanage/edit_16.png")
                                                       : QStringLiteral(":/images/default/devmanage/add_16.png")));
    // The dialog's own copy of the plate groups, cleared of check marks. syncGroups writes the
    // marks of the shown tab into it.
    m_libraryNodes = KPTClientAIManager::getInstance()->getLicensePlateGroupNodes();
    for (Node &node : m_libraryNodes) {
        node.checked = false;
        node.enabled = true;
    }
    initTranslation();
}

void AddLicensePlateComp::initTranslation()
{
    m_videoCameraText->setText(tr("TK_VideoCamera"));
    m_labelEnable->setText(tr("TK_LicensePlateComp"));
    // One column of labels, as wide as the longer of the two words.
    const int labelWidth
        = qMax(100, qMax(m_videoCameraText->sizeHint().width(), m_labelEnable->sizeHint().width()));
    m_videoCameraText->setFixedWidth(labelWidth);
    m_labelEnable->setFixedWidth(labelWidth);
    m_pushButtonOk->setText(tr("TK_Confirm"));
    m_pushButtonCancel->setText(tr("TK_Cancel"));
    m_tabWidget->setTabText(0, tr("TK_NoPutInStorage"));
    if (m_tabWidget->indexOf(m_tab1) == 1)
        m_tabWidget->setTabText(1, tr("TK_PutInStorage") + QStringLiteral("1"));
    if (m_pDeleteButton)
        m_pDeleteButton->setText(tr("TK_Delete"));
}

void AddLicensePlateComp::setTitleText(const QString &text)
{
    m_titleText->setText(text);
}

// These strategies serve to find cameras that are already taken, so they must be set before
// loadAfterShow fills the camera list.
void AddLicensePlateComp::setAllCompareParams(const QList<OstrelArchiveCompareParam> &params)
{
    m_allCompareParams = params;
}

// Sorted by id so that the tabs come in a fixed order. The list is also what OK compares against
// to leave out unchanged strategies.
void AddLicensePlateComp::setEditCompareParams(const QList<OstrelArchiveCompareParam> &params)
{
    m_editCompareParams = params;
    std::stable_sort(m_editCompareParams.begin(), m_editCompareParams.end(),
        [](const OstrelArchiveCompareParam &a, const OstrelArchiveCompareParam &b) {
            return strategyIdOf(a) < strategyIdOf(b);
        });
}

void AddLicensePlateComp::setChannelUid(const QString &channelUid)
{
    m_strChannelUid = channelUid;
}

// Null for the add tab and for an index outside the bar.
LicensePlateInfoDlg *AddLicensePlateComp::strategyTab(int index) const
{
    return qobject_cast<LicensePlateInfoDlg *>(m_tabWidget->widget(index));
}

// Gives the strategy tabs in the order of the bar, so the first tab is also the first one read and
// sent by OK. The last tab is left out of the count.
QList<LicensePlateInfoDlg *> AddLicensePlateComp::strategyTabs() const
{
    QList<LicensePlateInfoDlg *> tabs;
    for (int i = 0; i < m_tabWidget->count() - 1; ++i) {
        LicensePlateInfoDlg *tab = strategyTab(i);
        if (tab && m_strategyTabs.contains(tab))
            tabs.append(tab);
    }
    return tabs;
}

void AddLicensePlateComp::toast(const QString &text, int kind)
{
    ZqMessageBoxFlowDownWidget::showMessage(text, this, ZqMessageBoxFlowDownWidget::MessageType(kind));
}

void AddLicensePlateComp::loadAfterShow()
{
    if (m_bLoaded)
        return;
    // Set before the work starts, because both ways below process events; a call that comes in
    // meanwhile returns at once.
    m_bLoaded = true;
    if (m_nMode == NewMode) {
        initDevComboBox();
        return;
    }
    // The camera comes before the tabs. An answer that arrives after the tabs are filled still
    // reaches them through event.
    initEditDevice();
    // One switch stands for the whole set, so the first strategy decides its position.
    if (!m_editCompareParams.isEmpty())
        m_widgetSwitchEnable->setToggled(m_editCompareParams.first().strategy.get_enable_strategy() != 0);
    initStrategyTabs();
}

// Collects the channels that can carry a strategy. A device of type 16 or 18 gives its first
// channel whatever that channel's type; another compare device gives each channel that is itself
// of type 16 or 18. So a type 16 device with four channels adds one entry, while another compare
// device with channels of types 16, 1 and 18 adds two. channelsOf is called only for compare
// devices.
QList<OstrelChannel> AddLicensePlateComp::candidateChannels(const std::vector<OstrelDevice> &devices,
    const std::function<std::vector<OstrelChannel>(int deviceId)> &channelsOf)
{
    QList<OstrelChannel> candidates;
    for (const OstrelDevice &device : devices) {
        const int type = device.get_device_type_id();
        if (!KptClient::isCompareDeviceType(type))
            continue;
        const std::vector<OstrelChannel> channels = channelsOf(device.get_id());
        if (channels.empty())
            continue;
        if (isOneOf(type, { 16, 18 })) {
            candidates.append(channels.front());
            continue;
        }
        for (const OstrelChannel &channel : channels) {
            if (isOneOf(channel.get_channel_type_id(), { 16, 18 }))
                candidates.append(channel);
        }
    }
    return candidates;
}

// A channel behind a device of type 2 or 5 is shown with the device's name: device "Hall" and
// channel "Door" give "Hall[Door]". Without a device the bare channel name is all there is,
// whatever the channel's type.
QString AddLicensePlateComp::channelDisplayName(const OstrelChannel &channel, const OstrelDevice *device)
{
    const QString name = QString::fromStdString(channel.get_channel_name());
    const bool isRecorder = isOneOf(channel.get_channel_type_id(), { 2, 5 })
        || (device && isOneOf(device->get_device_type_id(), { 2, 5 }));
    if (!isRecorder || !device)
        return name;
    return QString::fromStdString(device->get_device_name()) + QStringLiteral("[") + name + QStringLiteral("]");
}

// Besides being shown, the result is a test: initDevComboBox treats a camera with a non-empty tag
// as taken. Only plate strategies count, so a camera with another kind of strategy stays free.
QString AddLicensePlateComp::getChannelStrategyTag(const QString &channelUid) const
{
    const bool isTaken = std::any_of(m_allCompareParams.begin(), m_allCompareParams.end(),
        [&channelUid](const OstrelArchiveCompareParam &p) {
            return p.strategy.get_strategy_type() == kPlateStrategyType && firstChannelOf(p) == channelUid;
        });
    return isTaken ? tr("TK_LicensePlate") : QString();
}

void AddLicensePlateComp::initDevComboBox()
{
    KptClient *client = KptClient::getInstance();
    const QList<OstrelChannel> candidates
        = candidateChannels(client->getCurUserDevices(), [client](int deviceId) {
              std::vector<OstrelChannel> channels;
              client->getChannelsOfDevice(deviceId, channels);
              return channels;
          });
    // The list stays empty on this way, which OK recognises by its count of 0.
    if (candidates.isEmpty()) {
        toast(tr("TK_NoDevicesToSet"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    auto *model = qobject_cast<QStandardItemModel *>(m_comboBoxDev->model());
    bool hasCurrent = false;
    // Filling fires no camera change; the chosen camera is asked for once.
    m_comboBoxDev->blockSignals(true);
    for (const OstrelChannel &channel : candidates) {
        const QString uid = QString::fromStdString(channel.get_channel_uid());
        const QString tag = getChannelStrategyTag(uid);
        const QString text = channelDisplayName(channel, client->getDevicesById(channel.get_device_id()))
            + QStringLiteral("    ") + tag;
        m_comboBoxDev->addItem(QIcon(QLatin1String(kCameraIcon)), text, uid);
        const int index = m_comboBoxDev->count() - 1;
        // A taken camera stays visible with its tag but cannot be chosen.
        if (!tag.isEmpty() && model)
            model->item(index)->setFlags(Qt::NoItemFlags);
        // The first item added becomes current by itself, even when it is taken, so the first free
        // camera has to be set explicitly.
        if (tag.isEmpty() && !hasCurrent) {
            hasCurrent = true;
            m_comboBoxDev->setCurrentIndex(index);
        }
    }
    m_comboBoxDev->blockSignals(false);
    if (hasCurrent) {
        m_pushButtonOk->setEnabled(true);
        // Stands in for the signal that was blocked during filling.
        slot_devChanged(m_comboBoxDev->currentIndex());
    } else {
        // All cameras are taken. The extra entry is made current so that no taken camera appears
        // chosen. It carries no uid, so the change signal it fires ends in requestDeviceBaseParam
        // without a request.
        m_comboBoxDev->addItem(tr("TK_NoConfigurableCamera"));
        if (model)
            model->item(m_comboBoxDev->count() - 1)->setFlags(Qt::NoItemFlags);
        m_comboBoxDev->setCurrentIndex(m_comboBoxDev->count() - 1);
        m_comboBoxDev->setEnabled(false);
        m_pushButtonOk->setEnabled(false);
    }
    QCoreApplication::processEvents();
}

void AddLicensePlateComp::initEditDevice()
{
    const OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(m_strChannelUid.toStdString());
    if (!channel)
        return;
    // Adding the first item makes it current and fires slot_devChanged, so the device is asked
    // without a further call. The camera of stored strategies is fixed, hence the disabled list.
    m_comboBoxDev->addItem(
        QIcon(QLatin1String(kCameraIcon)), QString::fromStdString(channel->get_channel_name()), m_strChannelUid);
    m_comboBoxDev->setEnabled(false);
}

// Clears what the tabs were given, not the member m_nAlarmOutNum. The callers set that to 0
// themselves, so that a tab added later starts without outputs too.
void AddLicensePlateComp::clearDeviceAnswers()
{
    for (LicensePlateInfoDlg *tab : strategyTabs()) {
        tab->setIoOutputNum(0);
        tab->setMailStrategies({});
    }
}

void AddLicensePlateComp::slot_devChanged(int)
{
    requestDeviceBaseParam(m_comboBoxDev->currentData(Qt::UserRole).toString());
}

void AddLicensePlateComp::requestDeviceBaseParam(const QString &channelUid)
{
    KptClient *client = KptClient::getInstance();
    const OstrelChannel *channel = channelUid.isEmpty() ? nullptr : client->getChannelByUid(channelUid.toStdString());
    const OstrelDevice *device = channel ? client->getDevicesById(channel->get_device_id()) : nullptr;
    // An empty uid, an unknown channel and an unknown device all end here, with nothing sent and
    // the tabs unchanged.
    if (!device)
        return;
    // A device that is not online is not asked; the values of the camera chosen before must not
    // remain in the tabs.
    if (device->get_device_state() != kOnline) {
        m_nAlarmOutNum = 0;
        clearDeviceAnswers();
        return;
    }
    OstrelGetDeviceBaseParamRequestMessage request;
    request.setCmd("get_device_base_param");
    request.setDeviceUID(device->get_device_uid());
    request.setCMUID(std::to_string(device->get_cmu_id()));
    request.channel_no = channel->get_id();
    request.device_id = device->get_id();
    // Replaces the id of any earlier request. If the user goes from one camera to another before
    // the first answers, event drops the first answer by its id.
    m_nRequestId = KPTClientDeviceParamManager::getInstance()->sendAsyncMessage(request, this);
}

// Sent at most once per dialog. It shares m_nRequestId with the device request and is therefore
// sent only after that answer has arrived; sending both together would make the first answer look
// outdated.
void AddLicensePlateComp::requestMailStrategies()
{
    if (m_bMailRequested)
        return;
    m_bMailRequested = true;
    OstrelGetMailStrategyRequestMessage request;
    m_nRequestId = KPTClientDeviceParamManager::getInstance()->sendAsyncMessage(request, this);
}

bool AddLicensePlateComp::event(QEvent *event)
{
    if (!event) {
        qDebug() << "AddLicensePlateComp::event, event is NULL!";
        return false;
    }
    if (event->type() != KPTAsyncMessageRecvEvent::EventType)
        return ZqDialog::event(event);
    auto *answer = static_cast<KPTAsyncMessageRecvEvent *>(event);
    // Only the answer to the latest request counts. Others are consumed without touching the tabs.
    if (answer->m_nReqHandle != m_nRequestId) {
        qWarning() << "AddLicensePlateComp::event reqHandle mis match!" << m_nRequestId << answer->m_nReqHandle;
        return true;
    }
    if (answer->m_nResult != 0) {
        toast(KPTErrorCodeTranslator::getInstance()->translateErrorCode(answer->m_nResult),
            ZqMessageBoxFlowDownWidget::Warning);
        // After a failed request the tabs offer no outputs and no mail strategies rather than
        // those of another camera.
        m_nAlarmOutNum = 0;
        clearDeviceAnswers();
        return true;
    }
    if (!answer->m_pRespMsg) {
        qWarning() << "AddLicensePlateComp::event respMsg is NULL";
        toast(tr("TK_SDKTimeout"), ZqMessageBoxFlowDownWidget::Warning);
        return true;
    }
    OstrelResponseMessage *response = answer->m_pRespMsg;
    if (response->IsType("OstrelGetMailStrategyResponseMessage")) {
        // Kept in the member as well as passed on, because addStrategyTab gives the same list to
        // tabs created later.
        m_mailStrategies = static_cast<OstrelGetMailStrategyResponseMessage *>(response)->mail_strategies;
        for (LicensePlateInfoDlg *tab : strategyTabs())
            tab->setMailStrategies(m_mailStrategies);
    } else if (response->IsType("OstrelGetDeviceBaseParamResponseMessage")) {
        m_nAlarmOutNum = static_cast<OstrelGetDeviceBaseParamResponseMessage *>(response)->alarm_output_count;
        for (LicensePlateInfoDlg *tab : strategyTabs())
            tab->setIoOutputNum(m_nAlarmOutNum);
        requestMailStrategies();
    }
    return ZqDialog::event(event);
}

void AddLicensePlateComp::initStrategyTabs()
{
    // The not-in-library strategy (recognition type 2) takes the first tab,
    // whatever its id; the others follow by ascending id. A set without one
    // keeps the first tab new, so OK adds it.
    const OstrelArchiveCompareParam *notInLibrary = nullptr;
    // Both this list and notInLibrary point into m_editCompareParams, so that list must not change
    // until the tabs are loaded.
    QList<const OstrelArchiveCompareParam *> inLibrary;
    for (const OstrelArchiveCompareParam &param : qAsConst(m_editCompareParams)) {
        // Only the first strategy of this type gets the first tab; a further one is placed among
        // the others.
        if (!notInLibrary && param.strategy.get_recognition_type() == kNotInLibraryRecognition)
            notInLibrary = &param;
        else
            inLibrary.append(&param);
    }
    auto load = [this](LicensePlateInfoDlg *tab, const OstrelArchiveCompareParam &param) {
        tab->setIoOutputNum(m_nAlarmOutNum);
        tab->setMailStrategies(m_mailStrategies);
        tab->setCompareParam(param);
        QCoreApplication::processEvents();
    };
    if (notInLibrary)
        load(m_tab0, *notInLibrary);
    // The first of these uses the tab that is already there and the rest get new ones: three
    // strategies fill m_tab1 and two added tabs, five tabs in all with the first and the add tab.
    for (int i = 0; i < inLibrary.size(); ++i)
        load(i == 0 ? m_tab1 : addStrategyTab(), *inLibrary[i]);
    updateAddTab();
    m_tabWidget->setCurrentIndex(0);
    // setCurrentIndex sends no click, so the groups of the first tab are brought up to date here.
    showTabChanged(0);
}

// Inserts a new tab just before the add tab and gives it the device answers received so far. The
// caller decides about the limit, selects the tab and calls updateAddTab.
LicensePlateInfoDlg *AddLicensePlateComp::addStrategyTab()
{
    auto *tab = new LicensePlateInfoDlg(this);
    tab->setIoOutputNum(m_nAlarmOutNum);
    tab->setMailStrategies(m_mailStrategies);
    const int addIndex = m_tabWidget->count() - 1;
    // Numbered from the last strategy tab's title, not from the tab count.
    const QString before = m_tabWidget->tabText(addIndex - 1);
    // The last character of the title is read as a number: a title ending in 3 makes the new one
    // 4. The first tab's title, if it ends in no digit, counts as 0 and gives 1.
    const int number = before.right(1).toInt() + 1;
    m_tabWidget->insertTab(addIndex, tab, tr("TK_PutInStorage") + QString::number(number));
    m_strategyTabs.append(tab);
    return tab;
}

// count() includes the add tab itself, so adding stops at kMaxTabs - 1 strategies.
void AddLicensePlateComp::updateAddTab()
{
    m_tabWidget->setTabEnabled(m_tabWidget->count() - 1, m_tabWidget->count() < kMaxTabs);
}

void AddLicensePlateComp::showTabChanged(int index)
{
    // Qt sends -1 when the click hits no tab.
    if (index == -1) {
        toast(tr("TK_StrategyTooMore"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    if (index == m_tabWidget->count() - 1) {
        if (m_tabWidget->count() >= kMaxTabs) {
            updateAddTab();
            return;
        }
        // The new tab takes over the index of the add tab, which moves one to the right. With
        // three tabs a click on index 2 puts the new tab at 2 and the add tab at 3, so index now
        // means the new tab, here and in syncGroups.
        addStrategyTab();
        updateAddTab();
        m_tabWidget->setCurrentIndex(index);
    }
    syncGroups(index);
}

// Brings the group tree of the shown tab in line with the other library tabs. It gathers the
// groups checked there and those still open there, refreshes the master copy from the shown tab,
// and hands all three to updateGroupStates.
void AddLicensePlateComp::syncGroups(int index)
{
    LicensePlateInfoDlg *shown = strategyTab(index);
    if (!shown || !m_strategyTabs.contains(shown))
        return;
    QVector<int> used;
    QVector<int> free;
    for (LicensePlateInfoDlg *tab : qAsConst(m_strategyTabs)) {
        // The first tab takes no part, as its groups do not compete with those of the library
        // tabs. Tabs no longer in the bar are passed over too.
        if (tab == shown || tab->isNoPutInLib() || m_tabWidget->indexOf(tab) < 0)
            continue;
        std::vector<int> checked;
        tab->getCheckedGroupIds(&checked);
        for (int id : checked) {
            // Each id is kept once: if one tab has 3 checked and another 3 and 5, used holds 3 and
            // 5.
            if (!used.contains(id))
                used.append(id);
        }
        QVector<int> open;
        tab->getUncheckedEnabledGroups(&open);
        for (int id : qAsConst(open)) {
            if (!free.contains(id))
                free.append(id);
        }
    }
    // The master copy serves every tab and may still hold the marks of the one shown before. The
    // shown tab's own marks are written into it first, or the update below would work from another
    // tab's choice. Nodes are matched by id, so the order of the two lists does not matter.
    QVector<Node> own;
    shown->getAllGroups(&own);
    for (const Node &node : qAsConst(own)) {
        for (Node &master : m_libraryNodes) {
            if (master.id == node.id)
                master.checked = node.checked;
        }
    }
    // Open groups are passed on only for a library tab, and only while no other library tab has a
    // group checked.
    if (shown->isNoPutInLib() || !used.isEmpty())
        free.clear();
    shown->updateGroupStates(m_libraryNodes, used, free);
}

// Keeps the delete button in the upper right corner of the tab widget. Qt sends a resize event
// before a widget is first shown, so the button exists by then.
void AddLicensePlateComp::resizeEvent(QResizeEvent *event)
{
    ZqDialog::resizeEvent(event);
    if (!m_pDeleteButton) {
        m_pDeleteButton = new QPushButton(this);
        m_pDeleteButton->setObjectName(QStringLiteral("pushButtonDeleteTab"));
        m_pDeleteButton->resize(80, 28);
        m_pDeleteButton->setFocusPolicy(Qt::NoFocus);
        m_pDeleteButton->setStyleSheet(
            QStringLiteral("QPushButton{border:none;color:#eff0f1;background-color:#14171C;font:14px;} "
                           "QPushButton::hover{background-color:#2b80d5;}"));
        m_pDeleteButton->setText(tr("TK_Delete"));
        connect(m_pDeleteButton, &QPushButton::clicked, this, &AddLicensePlateComp::slot_deleteClicked);
    }
    const QRect tabs = m_tabWidget->geometry();
    // 80 is the button's own width: tabs that start at 15 and are 650 wide put it at 585. It is a
    // child of the dialog and lies over the tab widget, so it has to be raised.
    m_pDeleteButton->move(tabs.x() + tabs.width() - 80, tabs.y());
    m_pDeleteButton->show();
    m_pDeleteButton->raise();
}

// count is the number of tabs before the removal, add tab included. A count that no longer
// matches, or an index that means the add tab, changes nothing.
void AddLicensePlateComp::removeStrategyTab(int index, int count)
{
    if (index < 0 || index > count - 2 || count != m_tabWidget->count())
        return;
    LicensePlateInfoDlg *tab = strategyTab(index);
    m_strategyTabs.removeAll(tab);
    m_tabWidget->removeTab(index);
    // removeTab takes the page out of the bar but does not delete it.
    if (tab)
        tab->deleteLater();
    m_tabWidget->setCurrentIndex(0);
    // The add tab is now at count - 2: of five tabs it was at 4 and moves to 3. A place has become
    // free, so it is enabled again.
    m_tabWidget->setTabEnabled(count - 2, true);
}

void AddLicensePlateComp::slot_deleteClicked(bool)
{
    const int index = m_tabWidget->currentIndex();
    if (index == 0) {
        toast(tr("TK_UnloadedPolicyNoDeleted"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    if (index < 0 || index >= m_tabWidget->count() - 1)
        return;
    // Three tabs are two strategies and the add tab, the fewest allowed.
    if (m_tabWidget->count() <= 3) {
        toast(tr("TK_TwoStrategyAtLeast"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    LicensePlateInfoDlg *tab = strategyTab(index);
    if (!tab) {
        qDebug() << "AddLicensePlateComp::slot_deleteClicked(bool flag) dlg null";
        return;
    }
    if (!m_strategyTabs.contains(tab))
        return;
    // A tab that was never stored goes without a request, in both modes.
    if (m_nMode == NewMode || tab->isNewStrategy() || tab->getStrategyId() <= 0) {
        removeStrategyTab(index, m_tabWidget->count());
        return;
    }
    // The id is held here until the user confirms; slot_ConfirmToDeleteDevs sends it.
    m_deleteStrategyIds = { tab->getStrategyId() };
    m_pDeleteConfirmDlg->showMessage(tr("TK_EditFaceStrategy"), tr("TK_DevDeleteConfim"), ZqMessageDialog::Question);
}

// The request comes first and the tab goes only if it succeeded, so after a failure the strategy
// is still there to see and to delete again.
void AddLicensePlateComp::slot_ConfirmToDeleteDevs()
{
    if (KPTClientDeviceParamManager::getInstance()->deleteCompareStrategies(
            m_deleteStrategyIds, m_strChannelUid)) {
        removeStrategyTab(m_tabWidget->currentIndex(), m_tabWidget->count());
        toast(tr("TK_DeleteSuccess"), ZqMessageBoxFlowDownWidget::Success);
    } else {
        toast(tr("TK_OrgaDeleteFailed"), ZqMessageBoxFlowDownWidget::Warning);
    }
}

// Only tells the outside that closing is wanted; the dialog is not hidden here.
bool AddLicensePlateComp::close()
{
    emit signal_CloseWin();
    return true;
}

// Works in passes: read and check every tab, drop what is unchanged, then send. Nothing is sent
// while any tab has an error. The requests are separate, so some may succeed and others fail; the
// dialog then stays open and OK can be pressed again.
void AddLicensePlateComp::on_pushButtonOk_clicked()
{
    if (m_comboBoxDev->count() == 0) {
        toast(tr("TK_NoDevicesToSet"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    const std::string uid = m_comboBoxDev->currentData(Qt::UserRole).toString().toStdString();
    // Keeps the tab beside its values, because a successful add has to give the new id back to it.
    struct Pending {
        LicensePlateInfoDlg *tab;
        bool isNew;
        OstrelArchiveCompareParam param;
    };
    QList<Pending> pending;
    QStringList errors;
    for (LicensePlateInfoDlg *tab : strategyTabs()) {
        Pending item { tab, true, OstrelArchiveCompareParam() };
        const bool isRead = tab->getCompareParam(&item.isNew, &item.param);
        // The switch of the dialog overrides the value read from the tab, so the strategies of a
        // camera are turned on or off together.
        item.param.strategy.set_enable_strategy(m_bStrategyEnabled ? 1 : 0);
        const bool hasBadOutput = std::any_of(item.param.io_outputs.begin(), item.param.io_outputs.end(),
            [](const OstrelCompareIoOutput &o) {
                // Both ends are allowed: 1 and kMaxDurationMs pass, 0 does not.
                return o.duration < 1 || o.duration > LicensePlateInfoDlg::kMaxDurationMs;
            });
        // Added only while the list is empty, so it shows at most once; a missing group is listed
        // for each tab concerned.
        if (errors.isEmpty() && (!isRead || hasBadOutput))
            errors << tr("TK_InvalidTime");
        std::vector<int> groups;
        tab->getCheckedGroupIds(&groups);
        if (groups.empty())
            errors << tr("TK_NoPlateGroupSelect");
        // What is checked and what is stored come from two different calls: the checked groups
        // only prove that something is selected, while groupIdsToSave supplies the ids that are
        // sent.
        groups.clear();
        tab->groupIdsToSave(&groups);
        // Leaves the chosen camera as the only key, which is also the one firstChannelOf reads.
        item.param.channel_groups.clear();
        item.param.channel_groups[uid] = std::vector<int32_t>(groups.begin(), groups.end());
        pending.append(item);
    }
    if (!errors.isEmpty()) {
        for (const QString &error : qAsConst(errors))
            toast(error, ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    // Strategies left as they were stored are not sent again.
    pending.erase(std::remove_if(pending.begin(), pending.end(),
                      [this](const Pending &item) {
                          return !item.isNew && AddFaceCompareWidget::isStoredAsIs(item.param, m_editCompareParams);
                      }),
        pending.end());
    // Nothing differs from what is stored, so the dialog goes away without a success signal.
    if (pending.isEmpty()) {
        hide();
        return;
    }
    KPTClientDeviceParamManager *manager = KPTClientDeviceParamManager::getInstance();
    int successes = 0;
    int failures = 0;
    for (Pending &item : pending) {
        bool isDone = false;
        if (item.isNew) {
            OstrelAddFaceCompareParamRequestMessage request;
            request.setCmd("add_face_compare_param");
            request.setFaceCompareParam(item.param);
            int id = 0;
            isDone = manager->newFaceCompareParam(request, id);
            // A retry after a partial failure sets what was added here.
            if (isDone)
                item.tab->markStored(id);
        } else {
            OstrelSetFaceCompareParamRequestMessage request;
            request.setCmd("set_face_compare_param");
            request.setFaceCompareParam(item.param);
            isDone = manager->setFaceCompareParam(request);
            // A retry after a partial failure leaves what was set here.
            for (OstrelArchiveCompareParam &stored : m_editCompareParams) {
                // The stored copy changes only after a successful request, and ids are compared
                // through strategyIdOf because either field may hold them.
                if (isDone && strategyIdOf(stored) == strategyIdOf(item.param))
                    stored = item.param;
            }
        }
        isDone ? ++successes : ++failures;
    }
    qDebug() << "nTotal=" << pending.size() << "nSuccess=" << successes << "nFailed=" << failures;
    // Of three requests, one failure gives the message for partial failure and three give the one
    // for complete failure. Both leave the dialog open.
    if (failures > 0) {
        toast(successes == 0 ? tr("TK_AddStrategyFail") : tr("TK_AddStrategyPartFail"),
            ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    // Reached only when every request succeeded.
    emit signal_NewAddFaceCompSuccess();
    hide();
}
