/*
 * Fills the channel tree from KptClient and turns its check state into add, delete and clear
 * signals. setTreeCheckable has to run first, because it loads the nodes and makes the connections
 * the other slots rely on. On a check change slot_selectedItems compares the tree with
 * m_vecChannelId, the ids reported so far, and emits the difference. The reset, cancel and
 * revocation slots change the same list, so new code that alters checks must keep list and tree in
 * step.
 */
#include "FormDeviceWidget.h"

#include "KptClient.h"
#include "ZqTreeView.h"

#include <QDebug>
#include <QEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Used both to filter the nodes shown and to test what a revocation leaves, so the two always
// agree.
constexpr int kPlaybackChannelPrivilege = 2;
}

FormDeviceWidget::FormDeviceWidget(QWidget *parent)
    : QWidget(parent)
    , m_treeView(new ZqTreeView(this))
{
    setObjectName(QStringLiteral("FormDeviceWidget"));
    resize(400, 300);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    m_treeView->setObjectName(QStringLiteral("treeView"));
    layout->addWidget(m_treeView);
}

bool FormDeviceWidget::isChannelNode(const Node &node)
{
    // A key of exactly three parts, such as a#b#c, is a channel; two or four parts are not.
    if (node.key.split(QLatin1Char('#')).size() == 3)
        return true;
    return KptClient::isIPCDevice(node.type) && node.count <= 1;
}

void FormDeviceWidget::buildUserNodes(QVector<Node> &nodes, const std::vector<OstrelDevice> &devices) const
{
    KptClient *client = KptClient::getInstance();
    client->organizeDevicesNodes(nodes, devices, client->getCurUserChannels(), kPlaybackChannelPrivilege);
    // Nodes always leave here unchecked, which is what lets slot_resetNodesChecked use them to
    // wipe the checks.
    for (Node &node : nodes)
        node.checked = false;
}

// Rebuilds the tree from nothing and may be called again. The organization nodes go in before the
// device nodes that belong under them.
void FormDeviceWidget::setTreeCheckable(bool checkable)
{
    KptClient *client = KptClient::getInstance();
    m_treeView->clearItemData();
    m_treeView->setItemCheckable(checkable);
    m_treeView->setShowToolTip(true);
    client->addOrgNodesToTree(m_treeView, client->getCurUserDevices());
    QVector<Node> nodes;
    buildUserNodes(nodes, client->getCurUserDevices());
    if (!nodes.isEmpty())
        m_treeView->appendItemData(nodes, true);
    QStringList codes;
    client->getOrgaCodeList(codes);
    m_treeView->expandNodes(codes);
    m_treeView->setDragEnable(true);
    m_treeView->setMultiSelection(false);
    // Connecting on the first call only: a second set of connections would run each slot twice per
    // signal.
    if (!m_bFilled) {
        connect(m_treeView, &ZqTreeView::stateChangedItems, this, &FormDeviceWidget::slot_selectedItems);
        connect(m_treeView, &ZqTreeView::checkedCountIsFull, this, &FormDeviceWidget::checkedCountIsFull);
        connect(client, &KptClient::signalDeviceInfoChanged, this, &FormDeviceWidget::slot_DeviceInfoChanged);
        connect(client, &KptClient::signalPrivilegesRevoked, this,
            [this](const OstrelRevokedChannelList &channels) { slot_privilegesRevoked(channels); });
        m_bFilled = true;
    }
}

// Ignores its argument and reads the whole tree again. With 3 and 5 reported and 5, 9 and 7 now
// checked, it emits deleteChannel with 3, then addChannel with 7 and 9, and stores the new set.
void FormDeviceWidget::slot_selectedItems(const QVector<Node> &)
{
    QVector<Node> all;
    m_treeView->getAllItemData(all);
    QVector<int> checked;
    for (const Node &node : qAsConst(all)) {
        if (!node.checked || !isChannelNode(node))
            continue;
        const auto *channel = static_cast<const OstrelChannel *>(node.object);
        if (!channel) {
            qDebug() << "selected item with DeviceWidget is NULL!";
            continue;
        }
        checked.append(channel->get_id());
    }
    // Locks the tree against further clicks. A change that only removes channels unlocks it below;
    // after an addition it stays locked until slot_treeEnabled or another slot enables it.
    if (!checked.isEmpty())
        m_treeView->setEnabled(false);
    if (checked.isEmpty() && !m_vecChannelId.isEmpty()) {
        emit clearAllChannel();
        m_vecChannelId.clear();
        m_treeView->setEnabled(true);
        return;
    }
    const QVector<int> all_checked = checked;
    QVector<int> added;
    for (int id : qAsConst(checked)) {
        if (!m_vecChannelId.contains(id))
            added.append(id);
    }
    QVector<int> removed;
    for (int id : qAsConst(m_vecChannelId)) {
        if (!all_checked.contains(id))
            removed.append(id);
    }
    if (!removed.isEmpty()) {
        emit deleteChannel(removed);
        if (added.isEmpty())
            m_treeView->setEnabled(true);
    }
    if (!added.isEmpty()) {
        std::sort(added.begin(), added.end());
        emit addChannel(added);
    }
    // Stored after the signals, so a directly connected receiver that calls checkedChannelIds
    // still gets the previous set.
    m_vecChannelId = all_checked;
}

// Modes 1, 5 and 6 allow 4, 9 and 16 checks, any other mode one. The checks are cleared first so
// that old ones can't exceed the new limit.
void FormDeviceWidget::slot_selectedLayoutMode(int mode)
{
    slot_resetNodesChecked();
    int maximum = 1;
    if (mode == 1)
        maximum = 4;
    else if (mode == 5)
        maximum = 9;
    else if (mode == 6)
        maximum = 16;
    m_treeView->setMaxCheckedCount(maximum);
}

void FormDeviceWidget::slot_resetNodesChecked()
{
    if (m_treeView->isEmpty())
        return;
    QVector<Node> nodes;
    buildUserNodes(nodes, KptClient::getInstance()->getCurUserDevices());
    m_treeView->updateItemCheckState(nodes);
    // Cleared before the signal, so receivers already see an empty list. An empty tree returns
    // above without any signal.
    m_vecChannelId.clear();
    emit clearAllChannel();
}

void FormDeviceWidget::slot_cancelCheckedByChannelId(const int &channelId)
{
    QVector<Node> all;
    m_treeView->getAllItemData(all);
    for (Node node : qAsConst(all)) {
        if (!isChannelNode(node) || !node.object)
            continue;
        if (static_cast<const OstrelChannel *>(node.object)->get_id() != channelId)
            continue;
        // The loop variable is a copy; the tree changes only through the call below.
        node.checked = false;
        m_treeView->updateItemCheckState({ node });
        break;
    }
    // The id may be gone from the list already, and then no second deleteChannel is sent.
    if (m_vecChannelId.contains(channelId)) {
        m_vecChannelId.removeAll(channelId);
        emit deleteChannel({ channelId });
    }
}

void FormDeviceWidget::slot_winSelected(const QString &channelUid)
{
    // Done before the search, so an empty or unknown uid leaves nothing highlighted.
    m_treeView->clearSelection();
    if (channelUid.isEmpty())
        return;
    QVector<Node> all;
    m_treeView->getAllItemData(all);
    for (const Node &node : qAsConst(all)) {
        if (!isChannelNode(node))
            continue;
        const auto *channel = static_cast<const OstrelChannel *>(node.object);
        if (!channel) {
            qDebug() << "channel is NULL";
            continue;
        }
        if (QString::fromStdString(channel->get_channel_uid()) == channelUid) {
            m_treeView->setCurrentIndexByKey(node.key);
            return;
        }
    }
}

void FormDeviceWidget::slot_treeEnabled(const bool &enabled)
{
    m_treeView->setEnabled(enabled);
}

// Applies one device's change without reloading the tree. The client must still know the device,
// even for a removal, and a device that yields no nodes changes nothing.
void FormDeviceWidget::slot_DeviceInfoChanged(OstrelDevice device, OstrelOperatorType type)
{
    KptClient *client = KptClient::getInstance();
    if (!client->getDevicesById(device.get_id())) {
        qCritical() << "slot_DeviceInfoChanged failed! device not find!"
                    << QString::fromStdString(device.get_device_name());
        return;
    }
    QVector<Node> nodes;
    buildUserNodes(nodes, { device });
    if (nodes.isEmpty())
        return;
    switch (int(type)) {
    case 0:
        m_treeView->appendItemData(nodes, true);
        break;
    case 1:
        m_treeView->removeItemData(nodes);
        break;
    case 3:
        m_treeView->updateItemData(nodes);
        break;
    default:
        break;
    }
}

void FormDeviceWidget::slot_privilegesRevoked(const OstrelRevokedChannelList &channels)
{
    QVector<int> removed;
    for (const OstrelRevokedChannel &revoked : channels) {
        const auto &held = revoked.held_privilege_ids;
        // Other rights may have been lost while playback is still held; such a channel stays
        // checked.
        if (std::find(held.begin(), held.end(), kPlaybackChannelPrivilege) != held.end())
            continue;
        if (m_vecChannelId.removeAll(revoked.channel_id) > 0)
            removed.append(revoked.channel_id);
    }
    if (removed.isEmpty())
        return;
    // The tree has already lost the nodes; the page lets go of the rest.
    if (m_vecChannelId.isEmpty())
        emit clearAllChannel();
    else
        emit deleteChannel(removed);
    // Lifts a lock slot_selectedItems may have left for a channel that is now gone.
    m_treeView->setEnabled(true);
}

void FormDeviceWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Later shows keep the limit that slot_selectedLayoutMode has set.
    if (m_bFirstShow) {
        m_treeView->setMaxCheckedCount(1);
        m_bFirstShow = false;
    }
}

void FormDeviceWidget::changeEvent(QEvent *event)
{
    // The client refreshes the tree's contents, and the event is not passed on to QWidget.
    if (event->type() == QEvent::LanguageChange) {
        KptClient *client = KptClient::getInstance();
        client->updateOrgaTree(m_treeView);
        client->showDeviceTree(m_treeView);
        return;
    }
    QWidget::changeEvent(event);
}
