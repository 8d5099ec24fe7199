/*
 * Fills a tree with organizations, devices and channels, keeps it up to date, and turns clicks and
 * menu choices into signals with channel ids. The first show creates the actions, fills the tree
 * and then connects to the client's change signals. Device nodes come from buildDeviceNodes
 * whether the tree is being filled, a device has changed or a channel starts or stops playing, so
 * the channel filter and the playing icons are applied alike in these cases. A context menu first
 * stores its node and channel ids in members, and the action slots read them from there.
 */
#include "DeviceWidget.h"

#include "CuKPTClientDeviceManager.h"
#include "FunctionPageRegistry.h"
#include "KPTClientDeviceParamManager.h"
#include "KptClient.h"
#include "PlayingChannels.h"
#include "ZqStandardItemModel.h"
#include "ZqTreeView.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDebug>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A leaf that stands for one channel: a channel under a device (of any
// channel type, a thermal camera's thermal channel too), or a camera shown
// without channel children. Its data object is then the channel.
bool isSingleChannelNode(const Node &node)
{
    return KptClient::isChannelNode(node.key, node.type, node.count);
}

// Where the tree keeps each item's Node.
constexpr int kNodeDataRole = Qt::UserRole + 1;

// The cast is unchecked, so pass only nodes already known to stand for a channel. The object can
// still be null, and callers test for that.
OstrelChannel *channelOf(const Node &node)
{
    return static_cast<OstrelChannel *>(node.object);
}

// The logged-in user holds the function (its card is offered to him).
bool userHoldsFunction(int functionId)
{
    // Fetched anew at each call, so a changed privilege takes effect the next time a menu is
    // opened.
    std::vector<OstrelMenuPrivilege> held;
    KptClient::getInstance()->getCurUserMenuPrivilege(held);
    return std::any_of(held.begin(), held.end(),
        [functionId](const OstrelMenuPrivilege &privilege) { return privilege.get_id() == functionId; });
}

} // namespace

DeviceWidget::DeviceWidget(QWidget *parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("DeviceWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(400, 300);
    m_layout = new QVBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("verticalLayout"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_lineEditSearch = new QLineEdit(this);
    m_lineEditSearch->setObjectName(QStringLiteral("lineEditSearch"));
    m_lineEditSearch->setFocusPolicy(Qt::ClickFocus);
    m_treeView = new ZqTreeView(this);
    m_treeView->setObjectName(QStringLiteral("treeView"));
    m_layout->addWidget(m_lineEditSearch);
    m_layout->addWidget(m_treeView);

    setMultiSelection(true);
    m_toolTipTimer = new QTimer(this);
    m_toolTipTimer->setObjectName(QStringLiteral("toolTipTimer"));
    // The timer repeats by nature; slotUpdateTreeTootip stops it at its first timeout, which makes
    // each start a single delayed update. It is first started by a device change, not here.
    m_toolTipTimer->setInterval(kToolTipDelayMs);
    connect(m_toolTipTimer, &QTimer::timeout, this, &DeviceWidget::slotUpdateTreeTootip);
    m_lineEditSearch->hide();
    connect(m_lineEditSearch, &QLineEdit::textChanged, this, &DeviceWidget::slotSearchTextChanged);
    // Connected before the tree is filled, which is why the slot checks m_isFilled.
    connect(PlayingChannels::instance(), &PlayingChannels::changed, this, &DeviceWidget::slot_channelPlayingChanged);
}

void DeviceWidget::setMultiSelection(bool isMulti)
{
    m_treeView->setMultiSelection(isMulti);
}

void DeviceWidget::showSearch(bool isShown)
{
    m_lineEditSearch->setVisible(isShown);
}

void DeviceWidget::getAllNodes(QVector<Node> &nodes) const
{
    m_treeView->getAllItemData(nodes);
}

void DeviceWidget::initTranslation()
{
    // One pointer answers for all six actions, since createActions makes them together. Before the
    // first show there is nothing to translate, and createActions sets the texts itself.
    if (m_actionPlayAll)
        translateActions();
    KptClient *client = KptClient::getInstance();
    client->updateOrgaTree(m_treeView);
    client->showDeviceTree(m_treeView);
}

void DeviceWidget::doAfterWidgetShow()
{
    // Later shows keep the tree as it is. Running the rest again would append the nodes and make
    // the connections a second time.
    if (m_isFilled)
        return;
    m_isFilled = true;
    createActions();
    m_treeView->setShowToolTip(true);
    fillTree();
    m_treeView->setDragEnable(true);
    connect(m_treeView, &ZqTreeView::treeItemDoubleClicked, this, &DeviceWidget::slot_treeItemDoubleClicked);
    KptClient *client = KptClient::getInstance();
    // Connected after fillTree, so an announced change meets a filled tree.
    connect(client, &KptClient::signalDeviceInfoChanged, this, &DeviceWidget::slot_deviceInfoChanged);
    connect(client, &KptClient::signalOrgaInfoChanged, this, &DeviceWidget::slot_orgaInfoChanged);
}

void DeviceWidget::createActions()
{
    // The actions belong to this widget and not to a menu, so they can be put into each new
    // context menu.
    auto make = [this](void (DeviceWidget::*slot)()) {
        auto *action = new QAction(this);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    m_actionMainStream = make(&DeviceWidget::slot_stream1);
    m_actionSubStream1 = make(&DeviceWidget::slot_stream2);
    m_actionSubStream2 = make(&DeviceWidget::slot_stream3);
    m_actionPlayAll = make(&DeviceWidget::slot_playAll);
    m_actionCloseAll = make(&DeviceWidget::slot_closeAll);
    m_actionDevConfig = make(&DeviceWidget::slot_devConfig);
    // Sets a text on each of the six actions, so it has to come after the last of them is made.
    translateActions();
}

void DeviceWidget::translateActions()
{
    m_actionMainStream->setText(tr("TK_Mainstream"));
    // The digit is added outside the translated text, so one translation serves both sub streams.
    m_actionSubStream1->setText(tr("TK_Secondarystream") + QLatin1Char('1'));
    m_actionSubStream2->setText(tr("TK_Secondarystream") + QLatin1Char('2'));
    m_actionPlayAll->setText(tr("TK_PlayAll"));
    m_actionCloseAll->setText(tr("TK_CloseAllDevice"));
    m_actionDevConfig->setText(tr("TK_Device_Config"));
}

void DeviceWidget::fillTree()
{
    KptClient *client = KptClient::getInstance();
    // A copy of the client's list, so narrowing it leaves the client's own devices untouched.
    std::vector<OstrelDevice> devices = client->getCurUserDevices();
    narrowDevices(devices);
    // Only the branches that lead to the shown devices, in their hierarchy.
    client->addOrgNodesToTree(m_treeView, devices);
    QStringList codes;
    client->getOrgaCodeList(codes);
    m_treeView->expandNodes(codes);
    QVector<Node> nodes;
    buildDeviceNodes(devices, nodes);
    if (!nodes.isEmpty())
        m_treeView->appendItemData(nodes, true);
    qDebug() << "DeviceWidget::addDevicesNodes appendItemData finised!";
}

void DeviceWidget::narrowDevices(std::vector<OstrelDevice> &devices) const
{
    // The parameter lookup works on the list itself: devices without face-comparison parameters
    // are dropped from it.
    if (m_deviceShowType == 5)
        KPTClientDeviceParamManager::getInstance()->getAllFaceCompareParam(devices);
    else
        KptClient::filterDevices(devices, m_deviceShowType);
}

void DeviceWidget::buildDeviceNodes(const std::vector<OstrelDevice> &devices, QVector<Node> &nodes) const
{
    qDebug() << "DeviceWidget::addDevicesNodes organizeDevicesNodes start!";
    KptClient *client = KptClient::getInstance();
    // Kind 4 bypasses the channel filter and hands over the user's full channel list.
    if (m_channelShowType == 4) {
        client->organizeDevicesNodes(nodes, devices, client->getCurUserChannels(), 0);
    } else {
        client->organizeDevicesNodes(nodes, devices,
            client->filterDeviceChannels(
                client->getCurUserChannels(), OstrelDeviceShowType(m_channelShowType)),
            0);
    }
    // A channel a live window shows has the playing icon of its kind.
    const PlayingChannels *playing = PlayingChannels::instance();
    for (Node &node : nodes) {
        // The object is cast below, so nodes that are not channels must be gone by then. For a
        // channel node, node.id is the channel id that PlayingChannels knows. Skipped nodes keep
        // the icon organizeDevicesNodes gave them, which is how a stopped channel loses its
        // playing icon.
        if (!node.object || !KptClient::isChannelNode(node.key, node.type, node.count)
            || !playing->isPlaying(node.id))
            continue;
        const auto *channel = static_cast<const OstrelChannel *>(node.object);
        // A node of type 13 does not tell the icon's kind by itself, so the kind is taken from the
        // channel; for other channel nodes the node type is the kind.
        node.icon = client->getNodeIcon(node.type == 13 ? channel->get_channel_type_id() : node.type, kPlayingState);
    }
}

void DeviceWidget::slot_channelPlayingChanged(int channelId)
{
    if (!m_isFilled)
        return;
    KptClient *client = KptClient::getInstance();
    // A channel or device the client does not know leaves the tree unchanged.
    const OstrelChannel *channel = client->getChannelById(channelId);
    const OstrelDevice *device = channel ? client->getDevicesById(channel->get_device_id()) : nullptr;
    if (!device)
        return;
    // The device's nodes made again: the icons of what plays, and of what
    // no longer does, from the channels' states.
    QVector<Node> nodes;
    buildDeviceNodes({ *device }, nodes);
    m_treeView->updateItemData(nodes);
}

void DeviceWidget::slot_updateDeviceTree(OstrelDeviceShowType type)
{
    // Ignores requests meant for trees with another device filter: a tree of kind 5 does nothing
    // when called with 0.
    if (int(type) != m_deviceShowType)
        return;
    // fillTree only appends, so the old nodes have to go first. The playing icons return with the
    // new nodes, because buildDeviceNodes asks for them again.
    m_treeView->clearItemData();
    fillTree();
}

void DeviceWidget::slot_updateDeviceTree()
{
    // Refills trees of device kind 0, the default, and leaves other kinds alone.
    slot_updateDeviceTree(OstrelDeviceShowType(0));
}

void DeviceWidget::slot_treeItemDoubleClicked(Node node)
{
    // Double clicks on organizations and on devices with channel children are not requests to
    // play.
    if (!KptClient::isChannelNode(node.key, node.type, node.count))
        return;
    if (const OstrelChannel *channel = channelOf(node))
        emit doubleClickedPlay(channel->get_id());
    else
        qWarning() << "doubleClicked with DeviceWidget is out of range!";
}

void DeviceWidget::contextMenuEvent(QContextMenuEvent *event)
{
    // Cleared before the early returns, so the action slots cannot act on the channels of a
    // previous menu.
    m_menuChannelId = 0;
    m_menuChannelIds.clear();
    Node node;
    // The actions exist only after the first show. The position is taken through global
    // coordinates because the event's own are relative to this widget, while the tree looks nodes
    // up in its viewport. A click beside the nodes opens no menu.
    if (!m_actionPlayAll
        || !m_treeView->getNodeAt(m_treeView->viewport()->mapFromGlobal(event->globalPos()), node))
        return;
    QMenu menu(this);
    // Configuration is offered when its page is registered and the user holds the function, and
    // not for nodes of type 0, which are not stored in m_menuNode either.
    if (node.type != 0 && FunctionPageRegistry::hasPage(DeviceConfiguration)
        && userHoldsFunction(DeviceConfiguration))
        menu.addAction(m_actionDevConfig);
    if (isSingleChannelNode(node)) {
        const OstrelChannel *channel = channelOf(node);
        if (!channel) {
            qWarning() << "channel is NULL";
            return;
        }
        menu.addAction(m_actionMainStream);
        menu.addAction(m_actionSubStream1);
        menu.addAction(m_actionSubStream2);
        // Stored before execMenu, because the chosen action's slot runs while the menu call is
        // still in progress.
        m_menuChannelId = channel->get_id();
        m_menuNode = node;
        execMenu(menu, event->globalPos());
        return;
    }
    menu.addAction(m_actionPlayAll);
    menu.addAction(m_actionCloseAll);
    const QVector<Node> leaves = m_treeView->getChannelNodes(node);
    // The limit counts leaves looked at, not ids collected. With 100 leaves the first 64 are
    // taken, and if one of those has no channel, 63 ids remain. Close all uses the same list and
    // so has the same limit.
    for (int i = 0; i < leaves.size() && i < kMaxPlayAllChannels; ++i) {
        if (const OstrelChannel *channel = channelOf(leaves[i]))
            m_menuChannelIds.append(channel->get_id());
        else
            qWarning() << "channel is NULL";
    }
    // For type 0 the earlier node stays in place, which does no harm in this menu because it has
    // no configuration action to read it.
    if (node.type != 0)
        m_menuNode = node;
    execMenu(menu, event->globalPos());
}

void DeviceWidget::execMenu(QMenu &menu, const QPoint &globalPos)
{
    // Blocks until the menu closes, so the caller's menu on the stack lives long enough.
    menu.exec(globalPos);
}

void DeviceWidget::emitStream(int streamId)
{
    // Zero means that the last menu was not opened on a single channel; nothing is emitted then.
    if (m_menuChannelId >= 1)
        emit changeStream(streamId, m_menuChannelId);
}

void DeviceWidget::slot_stream1()
{
    emitStream(1);
}

void DeviceWidget::slot_stream2()
{
    emitStream(2);
}

void DeviceWidget::slot_stream3()
{
    emitStream(3);
}

void DeviceWidget::slot_playAll()
{
    // Stays silent when the chosen node has no channels below it, so receivers get at least one
    // id.
    if (!m_menuChannelIds.isEmpty())
        emit startPlay(m_menuChannelIds);
}

void DeviceWidget::slot_closeAll()
{
    if (!m_menuChannelIds.isEmpty())
        emit stopPlay(m_menuChannelIds);
}

void DeviceWidget::slot_devConfig()
{
    ParamMap params;
    // Keys read as organization code, device id and, below a device, channel id, joined by '#'. A
    // missing part gives an empty string here instead of an index error.
    const QStringList parts = m_menuNode.key.split(QLatin1Char('#'));
    const QString part2 = parts.value(1);
    // With a count below 2, the key "001#12#34" gives devId 12, channelId 34 and type channel,
    // while "001#12" has no third part and goes to the next branch with type device.
    if (m_menuNode.count < 2 && parts.size() >= 3) {
        params.insert(QStringLiteral("devId"), part2);
        params.insert(QStringLiteral("channelId"), parts.value(2));
        params.insert(QStringLiteral("type"), QStringLiteral("channel"));
        params.insert(QStringLiteral("codeId"), m_menuNode.key);
    } else if (m_menuNode.count < 2) {
        params.insert(QStringLiteral("devId"), part2);
        // The key ends with the device here, so the channel id comes from the node itself.
        params.insert(QStringLiteral("channelId"), QString::number(m_menuNode.id));
        params.insert(QStringLiteral("type"), QStringLiteral("device"));
    } else {
        // A node with a count of 2 or more is opened as a whole: its own id is the device id, and
        // no channel is named.
        params.insert(QStringLiteral("devId"), QString::number(m_menuNode.id));
        params.insert(QStringLiteral("type"), QStringLiteral("devices"));
    }
    // The function page this tree sits in is wired to its navigation window
    // by the tab frame; its request opens the page there. Outside a tab
    // nothing opens.
    for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
        // The walk starts at the parent because this widget is a BaseWidget itself. The nearest
        // suitable ancestor gets the request, and those whose function is FunctionCards are passed
        // over.
        auto *page = qobject_cast<BaseWidget *>(up);
        if (page && page->getFunctionWidget() != FunctionCards) {
            emit page->gotoFunctionCard(DeviceConfiguration, params);
            return;
        }
    }
}

void DeviceWidget::slotSearchTextChanged(QString text)
{
    if (text.isEmpty()) {
        // False turns the filter off. This differs from a search without a match, which calls with
        // true and an empty list.
        m_treeView->filterNodes(false, QStringList());
        return;
    }
    const QStringList keys = m_treeView->findKeysByName(text);
    m_treeView->filterNodes(true, keys);
    qDebug() << "DeviceWidget::slotSearchTextChanged() list:" << keys;
}

// The channel's node is found by its key (organization code, device id and,
// for a channel under a device, channel id) rather than by walking the tree:
// a selection happens at every click on a video window.
void DeviceWidget::slot_winSelected(QString p_strChannelUID)
{
    // Done before the lookups, so an empty window or an unknown channel leaves no old selection
    // behind.
    m_treeView->clearSelection();
    if (p_strChannelUID.isEmpty())
        return;
    m_treeView->setCurrentIndex(QModelIndex());
    KptClient *client = KptClient::getInstance();
    const std::string wanted = p_strChannelUID.toStdString();
    // Each lookup depends on the one before: channel, then its device, then that device's
    // organization. If one fails, orga is null and nothing is selected.
    const OstrelChannel *cached = client->getChannelByUid(wanted);
    const OstrelDevice *device = cached ? client->getDevicesById(cached->get_device_id()) : nullptr;
    const OstrelGroup *orga = device ? client->getOrgaInfoById(device->get_group_id()) : nullptr;
    if (!orga)
        return;
    const QString deviceKey = QString::fromStdString(orga->get_group_code()) + QLatin1Char('#')
        + QString::number(device->get_id());
    // For organization code "001", device 12 and channel 34 this tries "001#12#34" first and then
    // "001#12", which fits a camera shown without channel children.
    for (const QString &key :
        { deviceKey + QLatin1Char('#') + QString::number(cached->get_id()), deviceKey }) {
        const QModelIndex index = m_treeView->itemModel()->indexFromKey(key);
        if (!index.isValid())
            continue;
        const Node node = index.data(kNodeDataRole).value<Node>();
        // The shorter key may also name a device that has channel children. Its object is not a
        // channel and must not be cast.
        if (!isSingleChannelNode(node))
            continue;
        const OstrelChannel *channel = channelOf(node);
        if (!channel) {
            qWarning() << "channel is NULL";
            continue;
        }
        // The node has to carry the very channel asked for; a matching key alone is not enough.
        if (channel->get_channel_uid() == wanted) {
            m_treeView->setCurrentIndexByKey(key);
            return;
        }
    }
}

void DeviceWidget::slot_deviceInfoChanged(OstrelDevice device, OstrelOperatorType type)
{
    std::vector<OstrelDevice> one { device };
    // A deletion skips the parameter lookup, so removing the node does not depend on the
    // parameters still being there.
    if (m_deviceShowType == 5 && type != OstrelOperatorDelete) {
        KPTClientDeviceParamManager::getInstance()->getAllFaceCompareParam(one);
        if (one.empty())
            return;
    }
    KptClient::filterDevices(one, m_deviceShowType);
    if (one.empty())
        return;
    KptClient *client = KptClient::getInstance();
    // The nodes are built from the client's own device, not from the announced copy. This holds
    // for deletions too, so the device must still be in the client's cache when its removal is
    // announced.
    const OstrelDevice *cached = client->getDevicesById(device.get_id());
    if (!cached) {
        qCritical() << "slot_deviceInfoChanged failed! device not find!"
                    << QString::fromStdString(device.get_device_name());
        return;
    }
    QVector<Node> nodes;
    buildDeviceNodes({ *cached }, nodes);
    qDebug() << "------DeviceWidget::slotDeviceInfoChanged()------"
             << "type:" << int(type) << "name:" << QString::fromStdString(cached->get_device_name())
             << "state:" << cached->get_device_state() << "size:" << nodes.size();
    if (!nodes.isEmpty()) {
        if (type == OstrelOperatorAdd) {
            // A device in an organization the tree left out brings its
            // branch (organizations already shown are kept as they are).
            QVector<Node> branch;
            client->appendOrgaNodesOf(branch, { *cached });
            m_treeView->appendItemData(branch, true);
            m_treeView->appendItemData(nodes, true);
        } else if (type == OstrelOperatorDelete) {
            m_treeView->removeItemData(nodes);
        } else if (type == OstrelOperatorChange) {
            m_treeView->updateItemData(nodes);
        }
    }
    // A running timer is not restarted, so steady changes cannot put the update off for ever:
    // changes after 0, 2 and 4 seconds give one tool tip update at 5 seconds.
    if (!m_toolTipTimer->isActive())
        m_toolTipTimer->start(kToolTipDelayMs);
}

void DeviceWidget::slot_orgaInfoChanged(OstrelOrga orga, OstrelOperatorType type)
{
    KptClient *client = KptClient::getInstance();
    // A deletion works from the announced copy and needs no cache entry. That copy ends with this
    // call, and the node made from it is used only to remove the matching one.
    OstrelGroup *group = &orga;
    if (type == OstrelOperatorAdd || type == OstrelOperatorChange) {
        // Additions and changes use the client's own object, which does not end with this call as
        // the parameter does.
        group = client->getOrgaInfoById(orga.get_id());
        if (!group) {
            qWarning() << "g_KptClient->getOrgaInfoById " << orga.get_id() << " failed!";
            return;
        }
    }
    QVector<Node> nodes;
    client->appendOrgaNode(nodes, group);
    // A new organization holds no device yet: its branch comes with its
    // first device.
    if (type == OstrelOperatorAdd)
        return;
    if (type == OstrelOperatorDelete)
        m_treeView->removeItemData(nodes);
    else if (type == OstrelOperatorChange)
        m_treeView->updateItemData(nodes);
}

void DeviceWidget::slotUpdateTreeTootip()
{
    QMap<int, QString> texts;
    CuKPTClientDeviceManager::getInstance()->getOrgaOnlineText(texts);
    m_treeView->updateOrgToolTips(texts);
    // Also makes isActive false again, so the next device change can start a new delay.
    m_toolTipTimer->stop();
}
