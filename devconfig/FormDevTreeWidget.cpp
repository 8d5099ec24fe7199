/*
 * Fills the tree of organizations, devices and channels and turns a chosen node into signals that
 * say what is to be configured. Clicks, the first choice after a build and locateDevice go through
 * openNodeConfig, which checks the node's state and either emits the kind followed by the node or
 * hides the area with a reason. Requests that arrive before the tree is filled wait in the pending
 * members until doAfterWidgetShow has run initTree. m_isAreaShown and m_hiddenReason remember the
 * state of the area, so the reason can be repeated after a change of language.
 */
#include "FormDevTreeWidget.h"

#include "KptClient.h"
#include "ZqTreeView.h"

#include <QDebug>
#include <QHBoxLayout>

#include <algorithm>

namespace {

// The channel privilege whose channels the tree shows (live view).
constexpr int kTreeChannelPrivilege = 1;

} // namespace

FormDevTreeWidget::FormDevTreeWidget(QWidget *parent)
    : BaseWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("FormDevTreeWidget"));
    resize(400, 300);
    setWindowTitle(QStringLiteral("Form"));
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    m_pTreeView = new ZqTreeView(this);
    m_pTreeView->setObjectName(QStringLiteral("treeView"));
    m_pTreeView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(m_pTreeView, 0);
}

// Attaches or detaches the tree's and the platform client's signals as one set. initTree calls it
// with false first, so a rebuild does not connect a slot twice and have it run twice for one
// signal.
void FormDevTreeWidget::connectSignals(bool isConnected)
{
    KptClient *client = KptClient::getInstance();
    if (!isConnected) {
        disconnect(m_pTreeView, &ZqTreeView::treeItemClicked, this, &FormDevTreeWidget::treeItemClickedSlot);
        disconnect(m_pTreeView, &ZqTreeView::treeItemDoubleClicked, this,
            &FormDevTreeWidget::treeItemDoubleClickedSlot);
        disconnect(
            client, &KptClient::signalDeviceInfoChanged, this, &FormDevTreeWidget::deviceInfoChangedSlot);
        disconnect(client, &KptClient::signalOrgaInfoChanged, this, &FormDevTreeWidget::orgaInfoChangedSlot);
        return;
    }
    connect(m_pTreeView, &ZqTreeView::treeItemClicked, this, &FormDevTreeWidget::treeItemClickedSlot);
    connect(
        m_pTreeView, &ZqTreeView::treeItemDoubleClicked, this, &FormDevTreeWidget::treeItemDoubleClickedSlot);
    connect(client, &KptClient::signalDeviceInfoChanged, this, &FormDevTreeWidget::deviceInfoChangedSlot);
    connect(client, &KptClient::signalOrgaInfoChanged, this, &FormDevTreeWidget::orgaInfoChangedSlot);
}

// Rebuilds the whole tree from the client's current devices. The slots stay detached while the
// tree is cleared and filled, so signals sent meanwhile by the tree or the client do not run them
// on a half-built tree. The first node is therefore opened by a direct call in loadDeviceNodes,
// not by a click signal.
void FormDevTreeWidget::initTree()
{
    connectSignals(false);
    m_pTreeView->clearItemData();
    m_pTreeView->setShowToolTip(true);
    KptClient *client = KptClient::getInstance();
    loadDeviceNodes(client->getCurUserDevices());
    QStringList codes;
    client->getOrgaCodeList(codes);
    m_pTreeView->expandNodes(codes);
    m_pTreeView->setDragEnable(true);
    m_pTreeView->setMultiSelection(false);
    connectSignals(true);
}

void FormDevTreeWidget::loadDeviceNodes(const std::vector<OstrelDevice> &devices)
{
    KptClient *client = KptClient::getInstance();
    QVector<Node> nodes;
    client->organizeDevicesNodes(nodes, devices, client->getCurUserChannels(), kTreeChannelPrivilege);
    if (nodes.isEmpty()) {
        // Without nodes there is nothing to open. The reason is stored as well as sent, because
        // initTranslation has to send it again in a new language.
        m_hiddenReason = NoDevice;
        m_isAreaShown = false;
        emit showOrHideDevConfigAreaSignal(false, reasonText());
        return;
    }
    // The branches of devices in organizations the tree left out come first
    // (those shown already are kept).
    QVector<Node> branches;
    client->appendOrgaNodesOf(branches, devices);
    m_pTreeView->appendItemData(branches, true);
    m_pTreeView->appendItemData(nodes, true);
    emit showOrHideDevConfigAreaSignal(true, QString());
    // The first device or channel of the list that can be configured is
    // configured at once; when none can, the first one shows why.
    const auto usable = std::find_if(nodes.cbegin(), nodes.cend(), &FormDevTreeWidget::isUsableNode);
    const Node &first = usable != nodes.cend() ? *usable : nodes.first();
    openNodeConfig(first, QString());
    // The node is opened through openNodeConfig above; this call marks it in the tree, whose click
    // slots are still detached when initTree is running.
    m_pTreeView->setCurrentItem(first.key);
}

// Applies the conditions under which openNodeConfig gets as far as handing the node on.
// Organizations and nodes without an object are refused first, because the casts below take the
// object for a channel or a device.
bool FormDevTreeWidget::isUsableNode(const Node &node)
{
    if (node.type == NodeOrganization || !node.object)
        return false;
    if (KptClient::isChannelNode(node.key, node.type, node.count)) {
        const auto *channel = static_cast<const OstrelChannel *>(node.object);
        return isUsableState(channel->get_channel_state())
            && KptClient::getInstance()->getDevicesById(channel->get_device_id());
    }
    return isUsableState(static_cast<const OstrelDevice *>(node.object)->get_device_state());
}

void FormDevTreeWidget::treeItemClickedSlot(Node node)
{
    openNodeConfig(node, QString());
}

void FormDevTreeWidget::treeItemDoubleClickedSlot(Node node)
{
    openNodeConfig(node, QString());
}

// The common way from a node to the right side. Organizations and nodes without an object are
// ignored and leave the right side as it is; an unusable device or channel hides it.
void FormDevTreeWidget::openNodeConfig(const Node &node, const QString &tabName)
{
    if (node.type == NodeOrganization)
        return;
    KptClient *client = KptClient::getInstance();
    int kind = OtherDeviceConfig;
    bool isUsable = false;
    if (KptClient::isChannelNode(node.key, node.type, node.count)) {
        const auto *channel = static_cast<const OstrelChannel *>(node.object);
        if (!channel)
            return;
        isUsable = isUsableState(channel->get_channel_state());
        // A usable channel whose device the client does not know is dropped without a signal, so
        // the area keeps what it showed before.
        if (isUsable && !client->getDevicesById(channel->get_device_id()))
            return;
        kind = ChannelConfig;
    } else {
        const auto *device = static_cast<const OstrelDevice *>(node.object);
        if (!device)
            return;
        isUsable = isUsableState(device->get_device_state());
        kind = KptClient::isNVRDevice(node.type) ? RecorderConfig : OtherDeviceConfig;
    }
    if (!isUsable) {
        m_isAreaShown = false;
        m_hiddenReason = DeviceAbnormal;
        emit showOrHideDevConfigAreaSignal(false, reasonText());
        emit deviceErrorInfoSignal();
        return;
    }
    // The kind goes out before the node, so a receiver can set up the matching configuration frame
    // before the node to fill it with arrives.
    emit deviceOrChannelConfigSignal(kind);
    // The show signal is sent on the change from hidden to shown, not again for each further
    // usable node.
    if (!m_isAreaShown) {
        m_isAreaShown = true;
        emit showOrHideDevConfigAreaSignal(true, QString());
    }
    emit treeItemDoubleClickedSignal(node, tabName);
}

void FormDevTreeWidget::deviceInfoChangedSlot(OstrelDevice device, OstrelOperatorType type)
{
    switch (type) {
    case OstrelOperatorAdd:
    case OstrelOperatorDelete:
        // Rebuilt at the next show, even while the page is visible.
        m_isRebuildPending = true;
        break;
    // The nodes are made anew for this one device and updated in place, so the rest of the tree
    // stays untouched.
    case OstrelOperatorChange: {
        KptClient *client = KptClient::getInstance();
        QVector<Node> nodes;
        client->organizeDevicesNodes(nodes, { device }, client->getCurUserChannels(), kTreeChannelPrivilege);
        m_pTreeView->updateItemData(nodes);
        break;
    }
    default:
        break;
    }
}

void FormDevTreeWidget::orgaInfoChangedSlot(OstrelOrga orga, OstrelOperatorType type)
{
    KptClient *client = KptClient::getInstance();
    QVector<Node> nodes;
    // Added and changed organizations are taken from the client's cache; if it has no entry, the
    // nodes stay empty and the tree is left alone. A deletion uses the organization that came with
    // the signal and so does not need a cache entry.
    if (type == OstrelOperatorAdd || type == OstrelOperatorChange) {
        if (OstrelGroup *cached = client->getOrgaInfoById(orga.get_id()))
            client->appendOrgaNode(nodes, cached);
        else
            qDebug() << "g_KptClient->getOrgaInfoById " + QString::number(orga.get_id()) + " failed!";
    } else {
        client->appendOrgaNode(nodes, &orga);
    }
    if (nodes.isEmpty())
        return;
    if (type == OstrelOperatorAdd)
        m_pTreeView->appendItemData(nodes, true);
    else if (type == OstrelOperatorDelete)
        m_pTreeView->removeItemData(nodes);
    else if (type == OstrelOperatorChange)
        m_pTreeView->updateItemData(nodes);
}

// A request for the uid that is already waiting is ignored. Once the tree is loaded the uid is
// cleared after the selection, so the same device can be asked for again later.
void FormDevTreeWidget::locateDevice(QString deviceUid, QString tabName)
{
    if (deviceUid == m_pendingDeviceUid)
        return;
    m_pendingDeviceUid = deviceUid;
    if (m_isLoaded) {
        selectDeviceByUid(deviceUid, tabName);
        m_pendingDeviceUid.clear();
    } else {
        m_pendingTabName = tabName;
    }
}

// Returns false when the client does not know the uid or makes no nodes for the device. True does
// not promise that one of the nodes matched its id.
bool FormDevTreeWidget::selectDeviceByUid(const QString &deviceUid, const QString &tabName)
{
    KptClient *client = KptClient::getInstance();
    const OstrelDevice *device = client->getDevicesByUid(deviceUid.toStdString());
    if (!device)
        return false;
    // Only the one device's nodes are searched: the key's second part is
    // its id, and the tree keeps no index of its own.
    QVector<Node> nodes;
    client->organizeDevicesNodes(nodes, { *device }, client->getCurUserChannels(), kTreeChannelPrivilege);
    if (nodes.isEmpty())
        return false;
    for (const Node &node : qAsConst(nodes)) {
        // A key has two parts around a '#'. For a device with id 12, a key whose second part is
        // "12" matches; keys with more or fewer parts are passed over.
        const QStringList parts = node.key.split(QLatin1Char('#'));
        if (parts.size() != 2 || node.type == NodeOrganization || parts.at(1).toInt() != device->get_id())
            continue;
        m_pTreeView->setCurrentIndexByKey(node.key);
        int kind = OtherDeviceConfig;
        if (KptClient::isChannelNode(node.key, node.type, node.count))
            kind = ChannelConfig;
        else if (KptClient::isNVRDevice(node.type))
            kind = RecorderConfig;
        // Sent here as well as in openNodeConfig, so the kind is announced even when the device
        // turns out to be unusable and openNodeConfig stops early.
        emit deviceOrChannelConfigSignal(kind);
        openNodeConfig(node, tabName);
    }
    return true;
}

void FormDevTreeWidget::locateChannel(QString nodeKey, int channelId)
{
    if (nodeKey == m_pendingChannelKey)
        return;
    const OstrelChannel *channel = KptClient::getInstance()->getChannelById(channelId);
    // The name is looked up now and kept with the key, as the selection may happen much later. An
    // unknown channel gets an empty name.
    m_pendingChannelName = channel ? QString::fromStdString(channel->get_channel_name()) : QString();
    m_pendingChannelKey = nodeKey;
    m_nPendingChannelId = channelId;
    if (m_isLoaded)
        selectChannelNode(m_pendingChannelKey, m_nPendingChannelId, m_pendingChannelName);
}

// Emits the kind and a node made from key, name and channel object directly, without
// openNodeConfig. Afterwards the pending members return to their empty values, which lets
// locateChannel accept the same key again.
void FormDevTreeWidget::selectChannelNode(const QString &key, int channelId, const QString &name)
{
    if (key.isEmpty())
        return;
    m_pTreeView->setCurrentIndexByKey(key);
    Node node;
    node.key = key;
    node.name = name;
    node.object = KptClient::getInstance()->getChannelById(channelId);
    emit deviceOrChannelConfigSignal(ChannelConfig);
    emit treeItemDoubleClickedSignal(node, QString());
    m_pendingChannelKey.clear();
    m_pendingChannelName.clear();
    m_nPendingChannelId = -99999;
}

// The tree must be filled before a waiting request can be selected in it. The request is applied
// after initTree has opened its first node, so the requested one is opened last. m_isLoaded is set
// at the end; until then new requests are kept waiting.
void FormDevTreeWidget::doAfterWidgetShow()
{
    initTree();
    if (!m_pendingDeviceUid.isEmpty()) {
        selectDeviceByUid(m_pendingDeviceUid, m_pendingTabName);
        m_pendingDeviceUid.clear();
        m_pendingTabName.clear();
    }
    if (!m_pendingChannelKey.isEmpty())
        selectChannelNode(m_pendingChannelKey, m_nPendingChannelId, m_pendingChannelName);
    m_isLoaded = true;
}

// Carries out the rebuild that an added or deleted device asked for. The flag is cleared first, so
// a later show does not rebuild again without a new reason.
void FormDevTreeWidget::showEvent(QShowEvent *event)
{
    if (m_isRebuildPending) {
        m_isRebuildPending = false;
        initTree();
        if (!m_pendingDeviceUid.isEmpty()) {
            selectDeviceByUid(m_pendingDeviceUid, QString());
            m_pendingDeviceUid.clear();
        }
        if (!m_pendingChannelKey.isEmpty())
            selectChannelNode(m_pendingChannelKey, m_nPendingChannelId, m_pendingChannelName);
    }
    BaseWidget::showEvent(event);
}

QString FormDevTreeWidget::reasonText() const
{
    return m_hiddenReason == NoDevice ? QObject::tr("TK_NoDevice") : QObject::tr("TK_DeviceAbnormal");
}

// Refreshes the tree's texts in place. A hidden area gets its reason again, since the text sent
// before was in the old language.
void FormDevTreeWidget::initTranslation()
{
    KptClient *client = KptClient::getInstance();
    client->updateOrgaTree(m_pTreeView);
    client->showDeviceTree(m_pTreeView);
    if (!m_isAreaShown)
        emit showOrHideDevConfigAreaSignal(false, reasonText());
}
