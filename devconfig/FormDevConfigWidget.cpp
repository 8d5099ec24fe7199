/*
 * Shows one device or channel picked in the tree and hosts the frame that configures it. A pick is
 * stored as the current node and a base parameter request goes out; the answer comes back through
 * event(), fills the value labels, passes the channel to the wired frame and starts a second
 * request for the upgrade state. Both requests share m_nReqHandle, so an answer to anything but
 * the latest request is dropped. Beside that runs a timed socket probe that looks for the device's
 * web page, and an edit mode that hides the link and upgrade button while the name is changed.
 * deviceOrChannelConfigSlot() has to wire a frame before a pick can reach it.
 */
#include "FormDevConfigWidget.h"

#include "AppConfigHelper.h"
#include "ButtonStateSwitch.h"
#include "CuKPTClientDeviceManager.h"
#include "DevConfigFrameRegistry.h"
#include "DeviceWebLink.h"
#include "FormConfigSetWidget.h"
#include "KPTAsyncMessageRecvEvent.h"
#include "KPTClientDeviceParamManager.h"
#include "KPTErrorCodeTranslator.h"
#include "KptClient.h"
#include "PlatformValueTexts.h"
#include "RecorderConfigFrame.h"
#include "StyleType.h"
#include "ZqMessageBoxFlowDownWidget.h"

#include <OstrelMessages.h>

#include <QDebug>
#include <QDesktopServices>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTcpSocket>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// These three are shared by every instance of the widget, which is why setIntervalsForTest() can
// change them without having an object.
int s_webLinkStartMs = FormDevConfigWidget::kWebLinkStartMs;
int s_webJudgeMs = FormDevConfigWidget::kWebJudgeMs;
int s_requestTimeoutSeconds = 0; // the manager's default
constexpr int kNoAnswerInTime = -4010;

const char *const kEditIcon = ":/images/default/servermanager/edit_16.png";
const char *const kSaveIcon = ":images/default/servermanager/save.svg";

// The type value: the translated name of the types that have one.
QString shownTypeName(int type)
{
    // A type outside this list gives an empty string, so the type value stays blank: 7 gets a
    // name, 8 does not. initTranslation() also reads a blank label as nothing to translate.
    static const QVector<int> types { 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 13, 14, 15, 16, 18, 100, 101, 102, 103,
        120 };
    return types.contains(type) ? PlatformValueTexts::getDeviceTypeName(type) : QString();
}

QLabel *valueLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // Values come from the device or platform: never rich text.
    label->setTextFormat(Qt::PlainText);
    label->setMaximumHeight(30);
    return label;
}

// Builds on valueLabel(), so captions keep its plain text format and height limit and add just the
// alignment.
QLabel *captionLabel(QWidget *parent, const char *name)
{
    QLabel *label = valueLabel(parent, name);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

} // namespace

// The new values count from the next timer or request on; timers already running keep the interval
// they were started with.
void FormDevConfigWidget::setIntervalsForTest(int webLinkStartMs, int webJudgeMs, int requestTimeoutSeconds)
{
    s_webLinkStartMs = webLinkStartMs;
    s_webJudgeMs = webJudgeMs;
    s_requestTimeoutSeconds = requestTimeoutSeconds;
}

FormDevConfigWidget::FormDevConfigWidget(QWidget *parent)
    : BaseWidget(parent)
{
    // The order matters: initForm() uses the widgets that buildForm() creates, without null
    // checks.
    buildForm();
    initForm();
}

// The upgrade dialog is created without this widget being handed over as its parent, so it is
// deleted here explicitly. The pointer is a guarded one and reads null if the dialog has already
// gone.
FormDevConfigWidget::~FormDevConfigWidget()
{
    if (m_pUpgradeDialog)
        delete m_pUpgradeDialog.data();
}

// Creates the widgets and layouts without connecting signals or setting texts. Layouts made
// without a parent are taken over when they are added to the outer vertical layout, and that gives
// this widget ownership of them.
void FormDevConfigWidget::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("FormDevConfigWidget"));
    resize(702, 634);
    setWindowTitle(QStringLiteral("Form"));
    auto *vertical = new QVBoxLayout(this);
    vertical->setObjectName(QStringLiteral("verticalLayout"));

    auto *header = new QHBoxLayout;
    header->setObjectName(QStringLiteral("horizontalLayout_4"));
    header->setSpacing(20);
    m_pBaseInfoLabel = captionLabel(this, "BaseInfoLabel");
    m_pEditButton = new QPushButton(this);
    m_pEditButton->setObjectName(QStringLiteral("pushButtonEdit"));
    m_pEditButton->setIcon(QIcon(QLatin1String(kEditIcon)));
    m_pCancelButton = new QPushButton(this);
    m_pCancelButton->setObjectName(QStringLiteral("deviceCancel"));
    m_pCancelButton->setIcon(QIcon(QStringLiteral(":/images/default/servermanager/cancel.svg")));
    m_pUpgradeButton = new QPushButton(this);
    m_pUpgradeButton->setObjectName(QStringLiteral("DeviceUpgrade"));
    m_pUpgradeButton->setIcon(QIcon(QStringLiteral(":/images/default/devconfig/sheet_update_16.png")));
    m_pLinkWebWidget = new QWidget(this);
    m_pLinkWebWidget->setObjectName(QStringLiteral("linkWebWidget"));
    m_pLinkWebWidget->setMaximumHeight(30);
    auto *linkLayout = new QHBoxLayout(m_pLinkWebWidget);
    linkLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    linkLayout->setSpacing(0);
    linkLayout->setContentsMargins(0, 0, 0, 0);
    m_pLinkWebLabel = new QLabel(m_pLinkWebWidget);
    m_pLinkWebLabel->setObjectName(QStringLiteral("LinkWebLabel"));
    linkLayout->addWidget(m_pLinkWebLabel);
    header->addWidget(m_pBaseInfoLabel);
    header->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    header->addWidget(m_pEditButton);
    header->addWidget(m_pCancelButton);
    header->addWidget(m_pUpgradeButton);
    header->addWidget(m_pLinkWebWidget);

    auto *line = new QFrame(this);
    // initForm() finds this frame by its object name, because no member keeps it. With another
    // name here that lookup would return null.
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setMaximumHeight(2);

    auto *values = new QHBoxLayout;
    values->setObjectName(QStringLiteral("horizontalLayout_3"));
    values->setSpacing(40);
    values->setContentsMargins(40, 0, 0, 0);
    // Puts two caption and value pairs into a small grid, the first pair above the second, and
    // appends the grid to the right of the earlier ones. The first call, for instance, places the
    // IP address above the id.
    auto addGrid = [&](const char *name, int spacing, QWidget *c0, QWidget *v0, QWidget *c1, QWidget *v1) {
        auto *grid = new QGridLayout;
        grid->setObjectName(QLatin1String(name));
        grid->setHorizontalSpacing(spacing);
        grid->addWidget(c0, 0, 0);
        grid->addWidget(v0, 0, 1);
        grid->addWidget(c1, 1, 0);
        grid->addWidget(v1, 1, 1);
        values->addLayout(grid);
    };
    m_pIpLabel = captionLabel(this, "IpLabel");
    m_pIpValue = valueLabel(this, "IpValue");
    m_pIdLabel = captionLabel(this, "IdLabel");
    m_pIdValue = valueLabel(this, "IdValue");
    m_pTypeLabel = captionLabel(this, "TypeLabel");
    m_pTypeValue = valueLabel(this, "TypeValue");
    m_pProductModelLabel = captionLabel(this, "ProductModelLabel");
    m_pProductModelValue = valueLabel(this, "ProductModelValue");
    m_pHardwareLabel = captionLabel(this, "HardwareVLabel");
    m_pHardwareValue = valueLabel(this, "HardwareVValue");
    m_pSoftwareLabel = captionLabel(this, "SofVerLabel");
    m_pSoftwareValue = valueLabel(this, "SofVerValue");
    m_pNameLabel = captionLabel(this, "NameLabel");
    m_pNameEdit = new QLineEdit(this);
    m_pNameEdit->setObjectName(QStringLiteral("lineEditName"));
    m_pSerialLabel = captionLabel(this, "SequenceNumLabel");
    m_pSerialValue = valueLabel(this, "SerialNumValue");
    addGrid("gridLayout", 5, m_pIpLabel, m_pIpValue, m_pIdLabel, m_pIdValue);
    addGrid("gridLayout_2", 5, m_pTypeLabel, m_pTypeValue, m_pProductModelLabel, m_pProductModelValue);
    addGrid("gridLayout_4", 5, m_pHardwareLabel, m_pHardwareValue, m_pSoftwareLabel, m_pSoftwareValue);
    addGrid("gridLayout_3", 6, m_pNameLabel, m_pNameEdit, m_pSerialLabel, m_pSerialValue);
    // Takes up the spare width at the right end, which keeps the four grids together on the left.
    values->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    // The configuration frames: the channel configuration area, and the
    // recorder frame when the recorder configuration has registered one.
    m_pFrameLayout = new QHBoxLayout;
    m_pFrameLayout->setObjectName(QStringLiteral("horizontalLayout_5"));
    m_pConfigArea = new FormConfigSetWidget(this);
    m_pConfigArea->setObjectName(QStringLiteral("widget"));
    m_pFrameLayout->addWidget(m_pConfigArea);
    // The result can be null, so every later use of m_pRecorderFrame is preceded by a check.
    m_pRecorderFrame = DevConfigFrameRegistry::createRecorderFrame(this);
    if (m_pRecorderFrame) {
        m_pRecorderFrame->setObjectName(QStringLiteral("widget_nvr"));
        m_pFrameLayout->addWidget(m_pRecorderFrame);
    }

    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->setSpacing(10);
    buttons->setContentsMargins(0, 0, 10, 0);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Buttons line up from left to right in the order of the calls, after the spacer that pushes
    // them to the right edge.
    auto addButton = [&](const char *name) {
        auto *button = new QPushButton(this);
        button->setObjectName(QLatin1String(name));
        button->setMinimumSize(80, 28);
        buttons->addWidget(button);
        return button;
    };
    m_pDefaultButton = addButton("DefaultCogfig");
    m_pCopyToButton = addButton("CopyToButton");
    m_pApplyButton = addButton("ApplyButton");
    m_pRefreshButton = addButton("RefreshButton");

    // The stretch factors 1, 2, 15 and 1 add up to 19, so 15 of 19 parts go to the configuration
    // frames and these gain most when the window grows.
    vertical->addLayout(header, 1);
    vertical->addWidget(line);
    vertical->addLayout(values, 2);
    vertical->addLayout(m_pFrameLayout, 15);
    vertical->addLayout(buttons, 1);
    vertical->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

// Sets the state before a node is picked and makes the connections that last as long as the
// widget. Apply and the restore button are left out on purpose: rewireConfigArea() binds them to
// whichever frame is in use.
void FormDevConfigWidget::initForm()
{
    m_pCopyToButton->hide();
    m_pDefaultButton->hide();
    m_pCancelButton->hide();
    m_pNameEdit->setEnabled(false);
    setWidgetStyle(m_pBaseInfoLabel, StyleType(5));
    for (QPushButton *button : { m_pDefaultButton, m_pCopyToButton, m_pApplyButton, m_pRefreshButton })
        setWidgetStyle(button, StyleType(0));
    setWidgetStyle(findChild<QFrame *>(QStringLiteral("line")), StyleType(11));
    setWidgetStyle(m_pNameEdit, StyleType(9));
    // No node is stored yet, so this call takes the branch for an empty key and shows the device
    // captions.
    initTranslation();

    connect(m_pRefreshButton, &QPushButton::clicked, this, &FormDevConfigWidget::refreshDevParamSlot);
    connect(m_pUpgradeButton, &QPushButton::clicked, this, &FormDevConfigWidget::deviceUpgradeSlot);
    connect(m_pEditButton, &QPushButton::clicked, this, &FormDevConfigWidget::deviceNameEditSlot);
    connect(m_pCancelButton, &QPushButton::clicked, this, &FormDevConfigWidget::deviceNameCancelSlot);
    connect(m_pLinkWebLabel, &QLabel::linkActivated, this, [this](const QString &) { openWebLink(); });
    connect(m_pConfigArea, &FormConfigSetWidget::deviceNameUpdateByOsdSignal, this,
        &FormDevConfigWidget::deviceNameUpdateByOsdSlot);

    m_pLinkWebWidget->setStyleSheet(QStringLiteral("border:1px solid #393E42; border-radius:0px"));
    m_pLinkWebWidget->hide();
    m_pUpgradeButton->hide();
    // Both frames start hidden, and handleBaseParam() hands base parameters just to a visible one.
    // deviceOrChannelConfigSlot() decides which of them appears.
    m_pConfigArea->hide();
    if (m_pRecorderFrame)
        m_pRecorderFrame->hide();
}

// Counts the '#' separators in the node's key: one stands for a device, two for a channel. A key
// shaped like a#b#c gives 2, and an empty key gives 0, for which no name is written and no caption
// changes.
int FormDevConfigWidget::nodeKind() const
{
    return m_objNode.key.count(QLatin1Char('#'));
}

void FormDevConfigWidget::toast(const QString &text, int kind)
{
    ZqMessageBoxFlowDownWidget::showMessage(text, this, ZqMessageBoxFlowDownWidget::MessageType(kind));
}

// Returns the header to its normal state after a save or a cancel. The name field's text is not
// touched, so the caller has to put the right name there first.
void FormDevConfigWidget::leaveEditing()
{
    m_isEditing = false;
    m_pNameEdit->setEnabled(false);
    // The link and upgrade flags may have changed during editing, since showWebLink() and
    // handleUpgradePort() then record the result without showing anything. Here the recorded state
    // becomes visible.
    if (m_isWebLinkAvailable)
        m_pLinkWebWidget->show();
    m_pEditButton->setText(QObject::tr("TK_Edit"));
    m_pEditButton->setIcon(QIcon(QLatin1String(kEditIcon)));
    m_pCancelButton->hide();
    if (m_isUpgradeAvailable)
        m_pUpgradeButton->show();
}

// Ends any name editing, resolves the node to a device and perhaps a channel, and sends the
// request for the base parameters. The values are filled in later, when event() receives the
// answer. The node is taken by value, so refreshDevParamSlot() can pass m_objNode although it is
// assigned below.
void FormDevConfigWidget::treeItemDoubleClickedSlot(Node node, const QString &tabName)
{
    m_pCancelButton->hide();
    m_pNameEdit->setEnabled(false);
    m_isEditing = false;
    m_pEditButton->setText(QObject::tr("TK_Edit"));
    m_pEditButton->setIcon(QIcon(QLatin1String(kEditIcon)));
    // The link found for the previous node must not come back through leaveEditing(), so the flag
    // is dropped before the new probe has run.
    m_isWebLinkAvailable = false;

    KptClient *client = KptClient::getInstance();
    OstrelChannel *channel = nullptr;
    OstrelDevice *device = nullptr;
    // Stays -1 for a device node. A channel node sends 0, or on an NVR the number parsed from the
    // channel's uid; if that parsing fails, 0 remains.
    qint64 channelNo = -1;
    if (KptClient::isChannelNode(node.key, node.type, node.count)) {
        // What node.object points to depends on the kind of node, so this cast is valid just
        // inside the isChannelNode() branch. The other branch casts the same pointer to a device.
        channel = static_cast<OstrelChannel *>(node.object);
        if (!channel)
            return;
        device = client->getDevicesById(channel->get_device_id());
        if (!device)
            return;
        channelNo = 0;
        if (KptClient::isNVRDevice(device->get_device_type_id())) {
            std::string prefix;
            unsigned number = 0;
            if (KptClient::parseChannelUid(channel->get_channel_uid(), prefix, number))
                channelNo = number;
        }
    } else {
        device = static_cast<OstrelDevice *>(node.object);
        if (!device)
            return;
        // The list is refilled for device nodes, where handleBaseParam() needs a first channel to
        // stand for the device.
        m_deviceChannels.clear();
        client->getChannelsOfDevice(device->get_id(), m_deviceChannels);
    }
    // The members change after all lookups have succeeded, so a node that cannot be resolved
    // leaves the previous device, node and channel in place together. For a device node m_pChannel
    // becomes null.
    m_pDevice = device;
    m_objNode = node;
    m_pChannel = channel;
    // Kept until the answer arrives, because handleBaseParam() selects the tab after the channel
    // has been passed on.
    m_pendingTabName = tabName;

    OstrelGetDeviceBaseParamRequestMessage request;
    request.setDeviceUID(device->get_device_uid());
    request.setCMUID(std::to_string(device->get_cmu_id()));
    request.channel_no = channelNo;
    request.device_id = device->get_id();
    // Overwriting the handle makes earlier requests obsolete. If two nodes are picked quickly, the
    // answer for the first no longer matches and event() discards it.
    m_nReqHandle = KPTClientDeviceParamManager::getInstance()->sendAsyncMessage(
        request, this, s_requestTimeoutSeconds);
}

void FormDevConfigWidget::refreshDevParamSlot()
{
    const ButtonStateSwitch guard(m_pRefreshButton);
    // Repeats the load for the stored node. The empty tab name means that handleBaseParam() will
    // not ask for another tab.
    treeItemDoubleClickedSlot(m_objNode, QString());
}

// Receives the answers to the asynchronous requests as posted events. An answer must pass the
// handle check, then the result check, then the check for a response, before its class name
// decides which handler gets it. Other events go on to QWidget.
bool FormDevConfigWidget::event(QEvent *event)
{
    if (!event) {
        qDebug() << "FormDevConfigWidget::event, event is NULL!";
        return false;
    }
    if (event->type() != KPTAsyncMessageRecvEvent::EventType)
        return QWidget::event(event);
    auto *answer = dynamic_cast<KPTAsyncMessageRecvEvent *>(event);
    if (!answer)
        return QWidget::event(event);
    // Such an answer belongs to a request that a newer one has replaced. It is accepted and
    // dropped, otherwise values of a device picked earlier could overwrite those of the current
    // one.
    if (answer->m_nReqHandle != m_nReqHandle) {
        qWarning() << "FormDevConfigWidget::event reqHandle mis match!" << m_nReqHandle << " "
                   << answer->m_nReqHandle;
        event->accept();
        return true;
    }
    // The SDK reports a request that got no answer in time as -4010 without
    // a response: that is the time-out below, not a refusal.
    if (answer->m_nResult != 0 && !(answer->m_nResult == kNoAnswerInTime && !answer->m_pRespMsg)) {
        // A refusal shows the translated code and keeps the values on display, unlike the time-out
        // below, which clears them.
        toast(KPTErrorCodeTranslator::getInstance()->translateErrorCode(answer->m_nResult),
            ZqMessageBoxFlowDownWidget::Warning);
        event->accept();
        return true;
    }
    // Reached with a result of 0 or with -4010, in both cases without a response to read.
    if (!answer->m_pRespMsg) {
        qWarning() << "FormDevConfigWidget::event respMsg is NULL";
        toast(QObject::tr("TK_SDKTimeout"), ZqMessageBoxFlowDownWidget::Warning);
        clearDeviceInfo();
        event->accept();
        return true;
    }
    // Both kinds of answer arrive under the same handle member, so the class name has to tell them
    // apart. It also justifies the static_cast: a name compared here must belong to exactly the
    // type cast to.
    const std::string className = answer->m_pRespMsg->getClassName();
    if (className == "OstrelGetDeviceBaseParamResponseMessage")
        handleBaseParam(*static_cast<OstrelGetDeviceBaseParamResponseMessage *>(answer->m_pRespMsg));
    else if (className == "OstrelDetectDeviceUpdatePortResponseMessage")
        handleUpgradePort(*static_cast<OstrelDetectDeviceUpdatePortResponseMessage *>(answer->m_pRespMsg));
    else
        qWarning() << "FormDevConfigWidget::event respMsg is unknow";
    return QWidget::event(event);
}

// Empties the values and stops a running web probe, while captions and the stored node stay, so a
// refresh can still ask again. The blank type label also keeps initTranslation() from writing the
// old type back.
void FormDevConfigWidget::clearDeviceInfo()
{
    for (QLabel *label : { m_pIpValue, m_pIdValue, m_pTypeValue, m_pSoftwareValue, m_pSerialValue,
             m_pHardwareValue, m_pProductModelValue })
        label->clear();
    m_pNameEdit->clear();
    m_pLinkWebWidget->hide();
    dropWebSocket();
}

// Continues the load once the base parameters are there: web probe, labels, frames, upgrade check,
// then the tab. The upgrade request comes from here and not from the pick, since both use
// m_nReqHandle and sending them together would make the first answer look outdated.
void FormDevConfigWidget::handleBaseParam(const OstrelGetDeviceBaseParamResponseMessage &answer)
{
    // The copy outlives the answer. The web probe reads the address from it later, and
    // initTranslation() reads the type.
    m_objBaseParam = answer;
    initWebLink();
    showBaseParam(answer);
    // A channel node uses its own channel, a device node the first one in its list, looked up
    // again by id in the client. With channels 5, 6 and 7 the frames receive channel 5. If the
    // lookup finds nothing, the frames are skipped.
    OstrelChannel *channel = nullptr;
    if (KptClient::isChannelNode(m_objNode.key, m_objNode.type, m_objNode.count))
        channel = m_pChannel;
    else if (!m_deviceChannels.empty())
        channel = KptClient::getInstance()->getChannelById(m_deviceChannels.front().get_id());
    // A device without channels shows its values only: no frame gets a
    // channel or the base parameters.
    if (channel) {
        // Reaches the frame that rewireConfigArea() connected last. It goes out before the base
        // parameters, so the frame knows its channel when they arrive.
        emit treeItemDoubleClickedSignal(channel, m_objNode);
        if (m_pConfigArea->isVisible())
            m_pConfigArea->setDeviceBaseParam(m_objBaseParam);
        if (m_pRecorderFrame && m_pRecorderFrame->isVisible())
            m_pRecorderFrame->updateTabsFromBaseParam(&m_objBaseParam);
    }
    detectUpgradePort();
    if (!m_pendingTabName.isEmpty())
        m_pConfigArea->selectTab(m_pendingTabName);
    // Cleared after one use, so that a later load does not jump back to the tab.
    m_pendingTabName.clear();
}

// Kinds other than 1 and 2 keep the captions they had.
void FormDevConfigWidget::setTitleCaptions()
{
    switch (nodeKind()) {
    case 1:
        m_pBaseInfoLabel->setText(tr("TK_DeviceInfo"));
        m_pNameLabel->setText(QObject::tr("TK_DevName") + QLatin1Char(':'));
        break;
    case 2:
        m_pBaseInfoLabel->setText(tr("TK_ChannelInfo"));
        m_pNameLabel->setText(QObject::tr("TK_ChannelName") + QLatin1Char(':'));
        break;
    default:
        break;
    }
}

void FormDevConfigWidget::showBaseParam(const OstrelGetDeviceBaseParamResponseMessage &answer)
{
    setTitleCaptions();
    m_pIpValue->setText(QString::fromStdString(answer.ip_address));
    m_pIdValue->setText(QString::fromStdString(answer.device_code));
    // The name is taken from the tree node, not from the answer. That is why a successful rename
    // also has to update m_objNode.name.
    m_pNameEdit->setText(m_objNode.name);
    m_pTypeValue->setText(shownTypeName(answer.device_type_id));
    m_pProductModelValue->setText(QString::fromStdString(answer.product_model));
    m_pHardwareValue->setText(QString::fromStdString(answer.hardware_version));
    m_pSoftwareValue->setText(QString::fromStdString(answer.software_version));
    m_pSerialValue->setText(QString::fromStdString(answer.serial_number));
}

void FormDevConfigWidget::detectUpgradePort()
{
    // Cleared before asking, so the button stays hidden while the answer is pending and also if
    // none comes.
    m_isUpgradeAvailable = false;
    m_pUpgradeButton->hide();
    if (!m_pDevice)
        return;
    ST_MSGDevDetectPort entry;
    entry.cmu_id = std::to_string(m_pDevice->get_cmu_id());
    entry.device_uid = m_pDevice->get_device_uid();
    entry.device_id = m_pDevice->get_id();
    OstrelDetectDeviceUpdatePortRequestMessage request;
    // The list holds a single entry for the shown device, which is why handleUpgradePort() looks
    // at the first port of the answer.
    request.setDeviceUidDetectPortList({ entry });
    m_nReqHandle = KPTClientDeviceParamManager::getInstance()->sendAsyncMessage(
        request, this, s_requestTimeoutSeconds);
}

void FormDevConfigWidget::handleUpgradePort(const OstrelDetectDeviceUpdatePortResponseMessage &answer)
{
    if (answer.ports.empty()) {
        m_pUpgradeButton->hide();
        toast(QObject::tr("TK_GetUpgradeAbilityFail"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    m_isUpgradeAvailable = answer.ports.front().can_upgrade != 0;
    // During name editing just the flag is kept, and leaveEditing() shows the button afterwards.
    m_pUpgradeButton->setVisible(m_isUpgradeAvailable && !m_isEditing);
}

// Kind 0 shows the channel configuration area and kind 1 the recorder frame; another value hides
// both and leaves neither connected.
void FormDevConfigWidget::deviceOrChannelConfigSlot(int kind)
{
    rewireConfigArea(kind);
    m_pCopyToButton->hide();
    m_pConfigArea->setVisible(kind == 0);
    if (m_pRecorderFrame)
        m_pRecorderFrame->setVisible(kind == 1);
}

// Moves the node signal, Apply and the restore button to one frame. The connections made for the
// previous frame are removed first: without that, calling this twice with 0 would make one click
// on Apply run applyChangeSlot twice, and a hidden frame would go on reacting.
void FormDevConfigWidget::rewireConfigArea(int kind)
{
    for (const QMetaObject::Connection &connection : qAsConst(m_frameConnections))
        disconnect(connection);
    m_frameConnections.clear();
    if (kind == 0) {
        FormConfigSetWidget *area = m_pConfigArea;
        m_frameConnections << connect(this, &FormDevConfigWidget::treeItemDoubleClickedSignal, area,
            &FormConfigSetWidget::treeItemDoubleClickedSlot);
        m_frameConnections << connect(
            m_pApplyButton, &QPushButton::clicked, area, &FormConfigSetWidget::applyChangeSlot);
        m_frameConnections << connect(area, &FormConfigSetWidget::hideOrShowDefaultConfigSignal, this,
            &FormDevConfigWidget::hideOrShowDefaultConfigSlot);
        m_frameConnections << connect(
            m_pDefaultButton, &QPushButton::clicked, this, &FormDevConfigWidget::restoreFactorySettingSlot);
        // The restore button does not call the area directly. It goes through
        // restoreFactorySettingSlot() and this signal.
        m_frameConnections << connect(this, &FormDevConfigWidget::restoreFactorySettingSignal, area,
            &FormConfigSetWidget::slot_RestoreFactorySetting);
        return;
    }
    // Kind 1 is the recorder frame, which has no restore slot.
    if (kind != 1 || !m_pRecorderFrame)
        return;
    RecorderConfigFrame *frame = m_pRecorderFrame;
    m_frameConnections << connect(this, &FormDevConfigWidget::treeItemDoubleClickedSignal, frame,
        &RecorderConfigFrame::treeItemDoubleClickedSlot);
    m_frameConnections << connect(
        m_pApplyButton, &QPushButton::clicked, frame, &RecorderConfigFrame::applyChangeSlot);
    m_frameConnections << connect(frame, &RecorderConfigFrame::hideOrShowDefaultConfigSignal, this,
        &FormDevConfigWidget::hideOrShowDefaultConfigSlot);
    m_frameConnections << connect(
        m_pDefaultButton, &QPushButton::clicked, this, &FormDevConfigWidget::restoreFactorySettingSlot);
}

// QObject::receivers() is protected, so this makes the count available from outside. Kind 0 in
// rewireConfigArea() contributes one receiver, kind 1 contributes none.
int FormDevConfigWidget::restoreReceiverCount() const
{
    return receivers(SIGNAL(restoreFactorySettingSignal()));
}

void FormDevConfigWidget::hideOrShowDefaultConfigSlot(bool isShown)
{
    m_pDefaultButton->setVisible(isShown);
}

void FormDevConfigWidget::restoreFactorySettingSlot()
{
    emit restoreFactorySettingSignal();
}

// The same button starts and ends editing. The first click opens the field and remembers the old
// name; the second writes the new name to the device or channel, depending on nodeKind(), and
// leaves edit mode whether the write worked or not.
void FormDevConfigWidget::deviceNameEditSlot(bool)
{
    if (!m_isEditing) {
        // Cancelling and a failed write both put this text back.
        m_savedName = m_pNameEdit->text();
        m_isEditing = true;
        m_pNameEdit->setEnabled(true);
        m_pCancelButton->show();
        m_pUpgradeButton->hide();
        m_pLinkWebWidget->hide();
        m_pEditButton->setText(QObject::tr("TK_Save"));
        m_pEditButton->setIcon(QIcon(QLatin1String(kSaveIcon)));
        return;
    }
    const int kind = nodeKind();
    const QString name = m_pNameEdit->text();
    KptClient *client = KptClient::getInstance();
    KPTClientDeviceParamManager *manager = KPTClientDeviceParamManager::getInstance();
    // Returns before leaveEditing(), so the field stays open and the user can type a name or
    // cancel.
    if ((kind == 1 || kind == 2) && name.isEmpty()) {
        toast(QObject::tr("TK_NameEmpty"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    if (kind == 1 && m_pDevice) {
        OstrelModifyDeviceNameRequestMessage request;
        OstrelModifyDeviceNameResponseMessage response;
        request.device_id = m_pDevice->get_id();
        request.setDeviceName(name.toStdString());
        if (manager->setDeviceName(request, response)) {
            // The cached device takes the name, then every tree hears of it.
            client->setDeviceName(m_pDevice, name.toStdString());
            CuKPTClientDeviceManager::getInstance()->updateDeviceInfo(*m_pDevice);
            toast(tr("TK_DeviceNameModifSuccess"), ZqMessageBoxFlowDownWidget::Success);
        } else {
            toast(tr("TK_DeviceNameModifFailed"), ZqMessageBoxFlowDownWidget::Warning);
            m_pNameEdit->setText(m_savedName);
        }
        // By now the field holds the new name after a success and the old one after a failure, so
        // the node takes the right name in both cases.
        m_objNode.name = m_pNameEdit->text();
    } else if (kind == 2 && m_pChannel) {
        OstrelModifyChannelNameRequestMessage request;
        OstrelModifyChannelNameResponseMessage response;
        request.channel_id = m_pChannel->get_id();
        request.setChannelName(name.toStdString());
        if (manager->setChannelName(request, response)) {
            // The client's channel object is renamed first, because the next call passes that same
            // object on to the device manager.
            client->setChannelName(m_pChannel, name.toStdString());
            CuKPTClientDeviceManager::getInstance()->changeChannelInfo(m_pChannel);
            toast(tr("TK_ChannelNameModifSuccess"), ZqMessageBoxFlowDownWidget::Success);
            // Keeps a later refresh from showing the old name, since showBaseParam() fills the
            // field from the node.
            m_objNode.name = name;
        } else {
            toast(tr("TK_ChannelNameModifFailed"), ZqMessageBoxFlowDownWidget::Warning);
            m_pNameEdit->setText(m_savedName);
        }
    }
    // Also reached when the node is neither a device nor a channel; then nothing was written and
    // just the edit mode ends.
    leaveEditing();
}

void FormDevConfigWidget::deviceNameCancelSlot(bool)
{
    m_pNameEdit->setText(m_savedName);
    leaveEditing();
}

// Runs when the configuration area signals a name change by OSD. It sends the text now in the name
// field, with nodeKind() choosing between the device and the channel request; an empty field sends
// nothing.
void FormDevConfigWidget::deviceNameUpdateByOsdSlot()
{
    const QString name = m_pNameEdit->text();
    if (name.isEmpty())
        return;
    KPTClientDeviceParamManager *manager = KPTClientDeviceParamManager::getInstance();
    if (nodeKind() == 1 && m_pDevice) {
        OstrelModifyDeviceNameRequestMessage request;
        OstrelModifyDeviceNameResponseMessage response;
        request.device_id = m_pDevice->get_id();
        request.setDeviceName(name.toStdString());
        manager->setDeviceName(request, response);
    } else if (nodeKind() == 2 && m_pChannel) {
        OstrelModifyChannelNameRequestMessage request;
        OstrelModifyChannelNameResponseMessage response;
        request.channel_id = m_pChannel->get_id();
        request.setChannelName(name.toStdString());
        manager->setChannelName(request, response);
    }
}

// The dialog is created on the first click and reused until it reports that it was closed. If the
// registry supplies none, the click has no effect.
void FormDevConfigWidget::deviceUpgradeSlot(bool)
{
    if (!m_pDevice)
        return;
    if (!m_pUpgradeDialog) {
        m_pUpgradeDialog = DevConfigFrameRegistry::createUpgradeDialog();
        if (!m_pUpgradeDialog)
            return;
        // The string form of connect is resolved at run time, so this code needs no dialog type
        // that declares the signal. A misspelt name would therefore compile and show up as a
        // warning when the connection is made.
        connect(m_pUpgradeDialog, SIGNAL(signalCloseDlg()), this, SLOT(deviceUpgradeCloseSlot()));
    }
    // Done on each click and not just at creation, because a dialog still open may have been set
    // up for a device picked earlier.
    DevConfigFrameRegistry::setUpgradeDevice(m_pUpgradeDialog, *m_pDevice);
    m_pUpgradeDialog->show();
}

// The slot is called from the dialog's own signal, so an immediate delete would destroy the sender
// while its code is still running. Setting the pointer to null at once lets the next click create
// a new dialog.
void FormDevConfigWidget::deviceUpgradeCloseSlot()
{
    if (m_pUpgradeDialog)
        m_pUpgradeDialog->deleteLater();
    m_pUpgradeDialog = nullptr;
}

// Can run again after a language change without losing state: the edit button follows m_isEditing,
// the captions follow the stored node, and the type name and link text are rebuilt from the stored
// values.
void FormDevConfigWidget::initTranslation()
{
    m_pEditButton->setText(m_isEditing ? QObject::tr("TK_Save") : QObject::tr("TK_Edit"));
    if (m_objNode.key.isEmpty()) {
        m_pBaseInfoLabel->setText(QObject::tr("TK_DeviceInfo"));
        m_pNameLabel->setText(QObject::tr("TK_DevName"));
    } else {
        setTitleCaptions();
    }
    m_pUpgradeButton->setText(QObject::tr("TK_DeviceUpgrade"));
    m_pIpLabel->setText(QObject::tr("TK_Ip") + QLatin1Char(':'));
    m_pIdLabel->setText(QObject::tr("Id") + QLatin1Char(':'));
    m_pTypeLabel->setText(QObject::tr("TK_DevType") + QLatin1Char(':'));
    // The shown device's type in the new language.
    if (!m_pTypeValue->text().isEmpty())
        m_pTypeValue->setText(shownTypeName(m_objBaseParam.device_type_id));
    m_pProductModelLabel->setText(QObject::tr("TK_ProductModel") + QLatin1Char(':'));
    m_pHardwareLabel->setText(QObject::tr("TK_HardwareVersion") + QLatin1Char(':'));
    m_pSoftwareLabel->setText(QObject::tr("TK_SoftwareVersion") + QLatin1Char(':'));
    m_pSerialLabel->setText(QObject::tr("TK_SserialNumber") + QLatin1Char(':'));
    m_pApplyButton->setText(QObject::tr("TK_Apply"));
    m_pCopyToButton->setText(QObject::tr("TK_CopyTo"));
    m_pRefreshButton->setText(QObject::tr("TK_refresh"));
    m_pDefaultButton->setText(QObject::tr("TK_RestoreFactorySet"));
    m_pCancelButton->setText(QObject::tr("TK_Cancel"));
    // The device's web link found for the shown device stays.
    if (m_objWebUrl.isValid())
        m_pLinkWebLabel->setText(DeviceWebLink::linkText(m_objWebUrl, QObject::tr("TK_LinkWeb")));
}

// --- Device web link ---------------------------------------------------

OstrelDevice *FormDevConfigWidget::linkDevice() const
{
    // A channel node's object is the channel, so its device has to be looked up by id; otherwise
    // the object is the device itself. The result can be null, and the callers then stop.
    if (KptClient::isChannelNode(m_objNode.key, m_objNode.type, m_objNode.count)) {
        if (!m_pChannel)
            return nullptr;
        return KptClient::getInstance()->getDevicesById(m_pChannel->get_device_id());
    }
    return static_cast<OstrelDevice *>(m_objNode.object);
}

// Discards the link of the previous node and schedules a new probe. The probe starts from a timer,
// so the base parameters are displayed without waiting for it.
void FormDevConfigWidget::initWebLink()
{
    m_pLinkWebWidget->hide();
    QFont font = m_pLinkWebLabel->font();
    font.setItalic(true);
    font.setUnderline(true);
    font.setPointSize(16);
    m_pLinkWebLabel->setFont(font);
    QPalette palette = m_pLinkWebLabel->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    m_pLinkWebLabel->setPalette(palette);
    // The link opens the address built here, never the label's text.
    m_pLinkWebLabel->setOpenExternalLinks(false);
    m_pLinkWebLabel->setTextFormat(Qt::RichText);
    m_pLinkWebLabel->setText(QString());
    // An invalid address makes openWebLink() do nothing until showWebLink() stores a new one.
    m_objWebUrl = QUrl();
    QTimer::singleShot(s_webLinkStartMs, this, &FormDevConfigWidget::initUrlSlot);
}

// Ends the current probe, if there is one. Afterwards both socket pointers are null, so a timer
// still pending for that socket finds no match and does nothing.
void FormDevConfigWidget::dropWebSocket()
{
    if (m_pWebSocket) {
        // Disconnected before abort(), so that nothing the socket emits while closing reaches this
        // widget's slots.
        m_pWebSocket->disconnect(this);
        m_pWebSocket->abort();
        // Deletion is deferred because the call can come from the socket's own readyRead signal,
        // by way of readNetworkDataSlot() and showWebLink().
        m_pWebSocket->deleteLater();
    }
    m_pWebSocket = nullptr;
    m_pJudgedSocket = nullptr;
}

// Opens the probe connection to the device's web port. Further steps follow from the socket's
// signals: connected sends the request, and readyRead evaluates the reply.
bool FormDevConfigWidget::initUrlSlot()
{
    // A hidden page starts no probe, and the result is still true; false is returned when the node
    // has no device.
    if (!isVisible())
        return true;
    // When several loads have left timers behind, each probe replaces the one before it, so there
    // is one current socket at most.
    dropWebSocket();
    auto *socket = new QTcpSocket(this);
    m_pWebSocket = socket;
    connect(socket, &QTcpSocket::connected, this, &FormDevConfigWidget::networkConnectSuccessSlot);
    connect(socket, &QTcpSocket::readyRead, this, &FormDevConfigWidget::readNetworkDataSlot);
    OstrelDevice *device = linkDevice();
    if (!device)
        return false;
    OstrelGetDeviceInfoRequestMessage request;
    OstrelGetDeviceInfoResponseMessage response;
    request.setUID(device->get_device_uid());
    // The port comes from the device information. If that query fails, 80 is used, the standard
    // HTTP port.
    const int webPort = KPTClientDeviceParamManager::getInstance()->getDeviceInfo(request, response)
        ? response.web_port
        : 80;
    // Stored because the request's host text and the link addresses are built later, in other
    // slots, from this copy.
    m_objBaseParam.port = webPort;
    // An unreachable device is given up without a message.
    QPointer<QTcpSocket> guard(socket);
    // The timer gives up a socket just when it still exists, is still the current one and has not
    // connected. A newer probe is therefore not cut short by the time limit of an older one.
    QTimer::singleShot(kWebConnectTimeoutMs, this, [this, guard]() {
        if (guard && guard == m_pWebSocket && guard->state() != QAbstractSocket::ConnectedState)
            dropWebSocket();
    });
    socket->connectToHost(
        QString::fromStdString(m_objBaseParam.ip_address), quint16(webPort), QIODevice::ReadWrite);
    return true;
}

void FormDevConfigWidget::networkConnectSuccessSlot()
{
    // A signal from a socket that has since been replaced must not act on the current probe.
    if (sender() != m_pWebSocket || !m_pWebSocket)
        return;
    OstrelDevice *device = linkDevice();
    if (!device)
        return;
    const int language
        = DeviceWebLink::languageParam(AppConfigHelper::getInstance()->getLoginConfig().LanguageID);
    // Joins address and port with a colon, so port 80 gives a host text ending in ':80'.
    const QString host = QString::fromStdString(m_objBaseParam.ip_address) + QLatin1Char(':')
        + QString::number(m_objBaseParam.port);
    const DeviceWebLink::Form form = DeviceWebLink::formFor(device->get_device_type_id(),
        KptClient::isChannelNode(m_objNode.key, m_objNode.type, m_objNode.count));
    m_pWebSocket->write(DeviceWebLink::loginRequest(form, host, language));
    m_pWebSocket->flush();
    // This form alone has a fallback for silence: if no reply has come after s_webJudgeMs, the
    // link goes to the device's base address. The other forms show a link just after a usable
    // reply.
    if (form == DeviceWebLink::FormB) {
        // Reset before the judge is started, so that a reply to an earlier probe does not count
        // for this one.
        m_isWebReplied = false;
        m_pJudgedSocket = m_pWebSocket;
        // Judges this connection only: a later check has a judge of its own.
        const QPointer<QTcpSocket> judged = m_pWebSocket;
        QTimer::singleShot(s_webJudgeMs, this, [this, judged]() {
            if (judged && judged == m_pJudgedSocket)
                readNetworkDataJudgeSlot();
        });
    }
}

void FormDevConfigWidget::readNetworkDataSlot()
{
    if (sender() != m_pWebSocket || !m_pWebSocket)
        return;
    // Set before the reply is examined, so data without a usable address also keeps the judge from
    // showing the base address.
    m_isWebReplied = true;
    const QString reply = QString::fromUtf8(m_pWebSocket->readAll());
    OstrelDevice *device = linkDevice();
    if (!device)
        return;
    // The device type takes part in reading the reply. Without a valid address the socket stays
    // open, and data arriving later is examined in the same way.
    const QUrl target = DeviceWebLink::target(reply, device->get_device_type_id(),
        QString::fromStdString(m_objBaseParam.ip_address), m_objBaseParam.port);
    if (target.isValid())
        showWebLink(target);
    else
        qDebug() << "FormDevConfigWidget: the device's web answer gives no address to link";
}

// Decides a probe that may have stayed silent. It shows the base address if no data came and the
// judged socket is still the current one; a link found in the meantime has cleared both pointers.
void FormDevConfigWidget::readNetworkDataJudgeSlot()
{
    if (!m_isWebReplied && m_pJudgedSocket && m_pJudgedSocket == m_pWebSocket)
        showWebLink(
            DeviceWebLink::baseUrl(QString::fromStdString(m_objBaseParam.ip_address), m_objBaseParam.port));
    m_isWebReplied = false;
}

// Both ways of finding an address end here. The address is stored for openWebLink() and for
// rebuilding the text in another language, and the socket is dropped since it has done its work.
void FormDevConfigWidget::showWebLink(const QUrl &target)
{
    m_objWebUrl = target;
    m_pLinkWebLabel->setText(DeviceWebLink::linkText(target, QObject::tr("TK_LinkWeb")));
    dropWebSocket();
    // During name editing the link stays hidden, and leaveEditing() uses this flag to show it
    // afterwards.
    m_isWebLinkAvailable = true;
    if (!m_isEditing)
        m_pLinkWebWidget->show();
}

// Hands the stored address to the desktop's handler. The check covers a click in the time when a
// new probe has cleared the address.
void FormDevConfigWidget::openWebLink()
{
    if (m_objWebUrl.isValid())
        QDesktopServices::openUrl(m_objWebUrl);
}
