/*
 * Holds a tree of nodes as items whose check marks can follow each other, with an index from key
 * to item. An item stores only a slot number; the whole node lives in m_nodes and data() serves it
 * from there. Appending goes from organizations to devices to channels, since a child finds its
 * parent by key. Long passes serve the event loop, so calls that append, replace or remove nodes
 * queue themselves until the outermost pass ends. Linked marks change through setItemState, which
 * keeps m_checkedLeafCount, the figure the click limit is tested against.
 */
#include "ZqStandardItemModel.h"

#include "InputValidators.h"
#include "KitServices.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSet>

#include <algorithm>

namespace {

constexpr int kNodeRole = Qt::UserRole + 1;
// The item's slot in the model's node vector.
constexpr int kSlotRole = Qt::UserRole + 2;
constexpr int kDeviceBatchSize = 50;
constexpr int kUpdateYieldEvery = 70;
constexpr int kCheckYieldEvery = 50;
constexpr int kMaxChannelNodes = 64;
constexpr int kMaxNameLength = 20;

// Any slot or input handler may run inside this call, so the loops that use it hold a Pass; item
// pointers then survive, because removals are queued.
void serveEventLoop()
{
    QCoreApplication::processEvents();
}

// The node lists the model hands out come in key order, as callers have
// always had them; the key index itself is unordered.
void sortByKey(QVector<Node> &nodes, int first)
{
    // Entries before first were in the caller's list already and keep their places.
    std::sort(nodes.begin() + first, nodes.end(), [](const Node &a, const Node &b) { return a.key < b.key; });
}

} // namespace

// Marks a pass that serves the event loop; the outermost one runs the
// changes queued meanwhile when it ends.
class ZqStandardItemModel::Pass
{
public:
    explicit Pass(ZqStandardItemModel *model)
        : m_model(model)
    {
        ++m_model->m_passDepth;
    }
    ~Pass()
    {
        // An inner pass leaves the queue alone, since the outer loop may still hold item pointers
        // that a removal would free.
        if (--m_model->m_passDepth > 0)
            return;
        // Each change is taken off the list before it runs, because it may open a pass of its own
        // that empties the rest. With A and B queued, the end of A's pass runs B, and this loop
        // then finds nothing left; the order is kept.
        while (!m_model->m_queuedChanges.isEmpty())
            m_model->m_queuedChanges.takeFirst()();
    }

private:
    ZqStandardItemModel *m_model;
};

ZqStandardItemModel::ZqStandardItemModel(QObject *parent)
    : ZqStandardItemModel(parent, false)
{
}

ZqStandardItemModel::ZqStandardItemModel(QObject *parent, bool independentChecks)
    : QStandardItemModel(parent)
    , m_areChecksIndependent(independentChecks)
{
    registerNodeMetaTypes();
}

ZqStandardItemModel::~ZqStandardItemModel()
{
    // The items go before the key index: freed the other way round, the
    // index's many small nodes are merged into the allocator's free lists
    // first and every item's own clean-up then walks them, which made
    // dropping a large tree grow faster than the tree.
    QStandardItemModel::clear();
}

// The reference points into m_nodes and goes stale when that vector grows or its slot is reused,
// so copy the node to keep it. An item without a valid slot gives a default node, which is not a
// checkable leaf.
const Node &ZqStandardItemModel::nodeOf(const QStandardItem *item) const
{
    static const Node none;
    bool isSlot = false;
    const int slot = item->data(kSlotRole).toInt(&isSlot);
    return isSlot && slot >= 0 && slot < m_nodes.size() ? m_nodes.at(slot) : none;
}

bool ZqStandardItemModel::isLeafItem(const QStandardItem *item) const
{
    return isCheckableLeaf(nodeOf(item));
}

// Freed slots are used again before the vector grows. Slots are never moved, because the items
// refer to them by number.
int ZqStandardItemModel::storeNode(const Node &node)
{
    if (!m_freeSlots.isEmpty()) {
        const int slot = m_freeSlots.takeLast();
        m_nodes[slot] = node;
        return slot;
    }
    m_nodes.append(node);
    return m_nodes.size() - 1;
}

QVariant ZqStandardItemModel::data(const QModelIndex &index, int role) const
{
    if (role != kNodeRole)
        return QStandardItemModel::data(index, role);
    // The node is not stored in the item under this role, so it has to be asked for through the
    // model. Its checked field is the stored one and may differ from the mark on screen.
    const QStandardItem *item = itemFromIndex(index);
    return item ? QVariant::fromValue(nodeOf(item)) : QVariant();
}

// Returns true when the change was put off, and the caller must then return at once. The change
// must own copies of its arguments, since it runs after the caller has gone; by then the depth is
// 0, so it is not queued again.
bool ZqStandardItemModel::queueDuringPass(const std::function<void()> &change)
{
    if (m_passDepth == 0)
        return false;
    m_queuedChanges.append(change);
    return true;
}

// One QIcon is made per path and shared by the items, rather than one for every node.
const QIcon &ZqStandardItemModel::iconOf(const QString &path)
{
    auto found = m_icons.constFind(path);
    if (found == m_icons.constEnd())
        found = m_icons.insert(path, QIcon(path));
    return *found;
}

// Builds the item outside the tree and writes its address through slot, which is the node's entry
// in the key index. In a linked tree it starts unchecked and the caller sets the real mark through
// setItemState, so that checked leaves get counted; with independent checks the node's own mark is
// set here.
QStandardItem *ZqStandardItemModel::createItem(const Node &node, QStandardItem **slot)
{
    auto *item = new QStandardItem(node.name);
    if (!node.icon.isEmpty())
        item->setIcon(iconOf(node.icon));
    // The flags in one write: every write of an item's data allocates.
    Qt::ItemFlags flags = item->flags();
    if (m_isCheckable && (node.enabled || m_areChecksIndependent)) {
        flags |= Qt::ItemIsUserCheckable;
        const bool isChecked = m_areChecksIndependent && node.checked;
        // A view draws a check box only when a check state is set, so even an unchecked item needs
        // the value.
        item->setData(isChecked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
    flags.setFlag(Qt::ItemIsEnabled, node.enabled);
    // A camera with key "001#5" and a count of 1 is no parent and gets no partly checked state;
    // with a count of 4 it is one. A three-part key is a channel and never a parent.
    const bool isParentKind
        = keyPartCount(node.key) != 3 && (!isCameraDeviceType(node.type) || node.count > 1);
    if (isParentKind && !m_areChecksIndependent && m_isCheckable)
        flags |= Qt::ItemIsUserTristate;
    item->setFlags(flags);
    item->setData(storeNode(node), kSlotRole);
    *slot = item;
    if (m_isToolTipShown)
        item->setToolTip(node.tip.isEmpty() ? node.name : node.tip);
    return item;
}

// The mark is set before the row goes in, and the ancestors are updated after it, because that
// climb starts from the item's parent. itemChanged is emitted by hand since changes made to an
// item outside a model are not announced.
void ZqStandardItemModel::appendSingle(QStandardItem *parent, const Node &node, QStandardItem **slot)
{
    QStandardItem *item = createItem(node, slot);
    if (m_areChecksIndependent) {
        parent->appendRow(item);
        emit itemChanged(item);
        return;
    }
    const bool isLeaf = isLeafItem(item);
    if (m_isCheckable && isLeaf)
        setItemState(item, node.checked ? Qt::Checked : Qt::Unchecked);
    parent->appendRow(item);
    emit itemChanged(item);
    if (isLeaf)
        updateParentCheckState(item);
}

// Adds a run of siblings with a single row insertion, so the views react once per batch and not
// once per node. With isAncestorUpdateDeferred the caller must bring the levels above parent up to
// date itself.
void ZqStandardItemModel::appendBatch(QStandardItem *parent, const PendingNode *first,
    const PendingNode *last, bool isAncestorUpdateDeferred)
{
    QList<QStandardItem *> items;
    items.reserve(int(last - first));
    bool isEveryNodeChecked = true;
    bool isAnyNodeChecked = false;
    for (const PendingNode *at = first; at != last; ++at) {
        const Node &node = *at->node;
        QStandardItem *item = createItem(node, at->slot);
        if (m_isCheckable && isLeafItem(item) && !m_areChecksIndependent)
            setItemState(item, node.enabled && node.checked ? Qt::Checked : Qt::Unchecked);
        isEveryNodeChecked = isEveryNodeChecked && node.checked;
        isAnyNodeChecked = isAnyNodeChecked || node.checked;
        items.append(item);
    }
    const bool hadRows = parent->rowCount() > 0;
    parent->insertRows(parent->rowCount(), items);
    if (m_isCheckable && parent != invisibleRootItem()) {
        // Some checked among its rows (a device with some of its channels
        // held) shows partly checked, as the same marks made by hand do.
        const bool isTristate = !m_areChecksIndependent && parent->isUserTristate();
        // A device that gets four channels, two of them checked, becomes partly checked here. If
        // it had no rows and all four are checked, the branch below marks it without reading its
        // rows again.
        if (isTristate && (hadRows || (isAnyNodeChecked && !isEveryNodeChecked)))
            setItemState(parent, childrenCheckState(parent));
        else if (isEveryNodeChecked)
            setItemState(parent, Qt::Checked);
    }
    if (parent != invisibleRootItem()) {
        if (!isAncestorUpdateDeferred && !m_areChecksIndependent)
            updateParentCheckState(parent);
        emit itemChanged(parent);
    }
}

// Also remembers the prefix it returns, so that retranslateOnlineTips can recognize the tips made
// with it after the language changes.
QString ZqStandardItemModel::onlinePrefix()
{
    m_onlinePrefix = tr("TK_Online") + QStringLiteral("/") + tr("TK_PageTotalSize") + QStringLiteral(":");
    return m_onlinePrefix;
}

void ZqStandardItemModel::retranslateOnlineTips()
{
    // The old prefix is copied first because onlinePrefix() in the next condition overwrites the
    // member. An empty one means that no such tip was made yet. Only the head of a matching tip is
    // replaced, so figures such as 3/5 stay.
    const QString before = m_onlinePrefix;
    if (before.isEmpty() || before == onlinePrefix())
        return;
    for (const auto &entry : m_keyMap) {
        QStandardItem *item = entry.second;
        if (item && item->toolTip().startsWith(before))
            item->setToolTip(m_onlinePrefix + item->toolTip().mid(before.size()));
    }
}

// Only the text and the stored name change; icon, tip and check mark stay. It adds or removes no
// rows, so it is not queued during a pass.
void ZqStandardItemModel::renameItems(const QVector<Node> &nodes)
{
    forEachExistingItem(nodes, kUpdateYieldEvery, [this](QStandardItem *item, const Node &node) {
        if (node.name.isEmpty())
            return;
        item->setText(node.name);
        bool isSlot = false;
        const int slot = item->data(kSlotRole).toInt(&isSlot);
        if (isSlot && slot >= 0 && slot < m_nodes.size())
            m_nodes[slot].name = node.name;
    });
}

QString ZqStandardItemModel::onlineText(const std::vector<PendingNode> &devices)
{
    int online = 0;
    for (const PendingNode &device : devices) {
        // The device id is the last part of the key: "001#42" gives 42. A device whose state is
        // unknown counts in the total but not as online.
        const int deviceId = device.node->key.section(QLatin1Char('#'), -1).toInt();
        const std::optional<int> state = KitServices::deviceState(deviceId);
        if (state && *state == 1)
            ++online;
    }
    return onlinePrefix() + QStringLiteral("%1/%2").arg(online).arg(int(devices.size()));
}

void ZqStandardItemModel::appendDevices(const NodeGroups &devicesByOrg)
{
    for (const auto &group : devicesByOrg) {
        QStandardItem *parent = itemByKey(group.first);
        if (!parent) {
            qWarning().noquote() << "ZqStandardItemModel::appendItemData parent org not found" << group.first;
            parent = invisibleRootItem();
        }
        // A slash in the tip is taken as a sign that it already holds online figures, so a later
        // append leaves them alone.
        if (!parent->toolTip().contains(QLatin1Char('/')))
            parent->setToolTip(onlineText(group.second));
        const std::vector<PendingNode> &devices = group.second;
        const int count = int(devices.size());
        // The event loop runs between batches, so a large organization does not freeze the window:
        // 120 devices go in as 50, 50 and 20.
        for (int start = 0; start < count; start += kDeviceBatchSize) {
            const PendingNode *first = devices.data() + start;
            appendBatch(parent, first, first + qMin(kDeviceBatchSize, count - start), false);
            serveEventLoop();
        }
    }
}

void ZqStandardItemModel::appendChannels(const NodeGroups &channelsByDevice)
{
    // The ancestors of the devices are updated once per organization after
    // all channels are in: a state computed from all sibling devices for
    // every device would make large organizations quadratic.
    QList<QStandardItem *> organizations;
    QSet<QStandardItem *> seen;
    for (const auto &group : channelsByDevice) {
        if (QStandardItem *device = itemByKey(group.first)) {
            const std::vector<PendingNode> &channels = group.second;
            appendBatch(device, channels.data(), channels.data() + channels.size(), true);
            QStandardItem *organization = device->parent();
            if (organization && !seen.contains(organization)) {
                seen.insert(organization);
                organizations.append(organization);
            }
        } else {
            qWarning().noquote() << "ZqStandardItemModel::appendItemData parent devices not found"
                                 << group.first;
            // The entries reserved for these channels hold no item. Left in the index, they would
            // make a later append of the same channels look like duplicates.
            for (const PendingNode &channel : group.second)
                m_keyMap.erase(channel.node->key);
        }
        serveEventLoop();
    }
    if (m_areChecksIndependent)
        return;
    // The climb starts from a child, so passing any one device recomputes the organization and
    // everything above it.
    for (QStandardItem *organization : qAsConst(organizations))
        updateParentCheckState(organization->child(0));
}

// Returns false only for an empty list; true does not mean that every node was added, as some may
// be skipped or the whole call queued. An organization must come after its parent in the list,
// while devices and channels may come in any order because they are grouped first and added at the
// end.
bool ZqStandardItemModel::appendItemData(const QVector<Node> &nodes, bool withChannels)
{
    if (nodes.isEmpty())
        return false;
    if (queueDuringPass([this, nodes, withChannels] { appendItemData(nodes, withChannels); }))
        return true;
    Pass pass(this);
    // One allocation for the indexes instead of a rehash chain: with tens of
    // thousands of nodes each rehash also made the allocator consolidate.
    const size_t indexed = m_keyMap.size() + size_t(nodes.size());
    // Growing to at least double keeps many small appends from rehashing each time: 1000 entries
    // plus 10 new ones reserve 2000, not 1010.
    if (indexed > m_keyMap.bucket_count() * m_keyMap.max_load_factor())
        m_keyMap.reserve(qMax(indexed, 2 * m_keyMap.size()));
    if (m_nodes.capacity() < m_nodes.size() + nodes.size())
        m_nodes.reserve(qMax(m_nodes.size() + nodes.size(), 2 * m_nodes.capacity()));
    NodeGroups devicesByOrg;
    NodeGroups channelsByDevice;
    QHash<QString, int> orgGroupOf;
    QHash<QString, int> deviceGroupOf;
    auto addTo = [](NodeGroups &groups, QHash<QString, int> &groupOf, QStringView key, PendingNode pending) {
        // Nodes come in tree order: most belong to the group of the node before.
        if (!groups.empty() && groups.back().first == key) {
            groups.back().second.push_back(pending);
            return;
        }
        // The key is turned into a string only when the group changes. The hash holds positions
        // rather than addresses, because the group vector may move as it grows.
        const QString keyText = key.toString();
        auto found = groupOf.constFind(keyText);
        if (found == groupOf.constEnd()) {
            found = groupOf.insert(keyText, int(groups.size()));
            groups.emplace_back(keyText, std::vector<PendingNode>());
        }
        groups[size_t(*found)].second.push_back(pending);
    };
    for (const Node &node : nodes) {
        // "<org code>", "<org code>#<device>" or "<org code>#<device>#<channel>".
        const bool isTopLevel = node.key.size() == 3 || node.topLevel;
        const int separators = isTopLevel ? 0 : node.key.count(QLatin1Char('#'));
        // Without withChannels the channels are dropped before they get an index entry, so a later
        // call can still add them.
        if (separators > 2 || (separators == 2 && !withChannels))
            continue;
        // The index entry is made here, empty until the item exists: one
        // look-up finds a node that exists and reserves the new one.
        const auto entry = m_keyMap.try_emplace(node.key, nullptr);
        QStandardItem **slot = &entry.first->second;
        // The first node with a key wins, also within one list. A repeated one changes nothing;
        // updateItemData is the way to alter a node that exists.
        if (!entry.second) {
            qDebug().noquote()
                << QStringLiteral("ZqStandardItemModel::appendItemData node %1 exist!!").arg(node.key);
            continue;
        }
        if (isTopLevel) {
            appendSingle(invisibleRootItem(), node, slot);
        } else if (separators == 0) {
            // Three characters fewer give the parent: "001002" goes below "001".
            const QString parentCode = node.key.left(node.key.size() - 3);
            QStandardItem *parent = itemByKey(parentCode);
            if (!parent) {
                qWarning().noquote() << "ZqStandardItemModel::appendItemData parent node not found"
                                     << parentCode;
                parent = invisibleRootItem();
            }
            appendSingle(parent, node, slot);
        } else if (separators == 1) {
            // The group key is the part before the "#", so "001#42" joins group "001". Both the
            // node and its index entry are held by address until appendDevices runs, so neither
            // may go away before then.
            addTo(devicesByOrg, orgGroupOf, QStringView(node.key).left(node.key.indexOf(QLatin1Char('#'))),
                { &node, slot });
        } else {
            // Cutting at the last "#" gives the device's key: "001#42#7" joins group "001#42".
            addTo(channelsByDevice, deviceGroupOf,
                QStringView(node.key).left(node.key.lastIndexOf(QLatin1Char('#'))), { &node, slot });
        }
    }
    // Devices must go first: until then their index entries are empty and the channels would find
    // no parent.
    appendDevices(devicesByOrg);
    appendChannels(channelsByDevice);
    return true;
}

// Forgets an item and everything below it, and must run while the items still exist. The node's
// slot is reset last, because the key and the leaf test before it are read from that slot.
void ZqStandardItemModel::removeFromMaps(QStandardItem *item)
{
    for (int row = 0; row < item->rowCount(); ++row)
        removeFromMaps(item->child(row));
    const Node &node = nodeOf(item);
    const auto entry = m_keyMap.find(node.key);
    // The entry goes only if it leads to this very item, so another item under the same key keeps
    // its place in the index.
    if (entry != m_keyMap.end() && entry->second == item)
        m_keyMap.erase(entry);
    // A checked leaf that goes away gives its place under the checked limit back.
    if (isLeafItem(item) && item->checkState() != Qt::Unchecked)
        --m_checkedLeafCount;
    bool isSlot = false;
    const int slot = item->data(kSlotRole).toInt(&isSlot);
    if (isSlot && slot >= 0 && slot < m_nodes.size()) {
        m_nodes[slot] = Node();
        m_freeSlots.append(slot);
    }
}

void ZqStandardItemModel::removeItemData(const QVector<Node> &nodes)
{
    if (queueDuringPass([this, nodes] { removeItemData(nodes); }))
        return;
    for (const Node &node : nodes) {
        QStandardItem *item = itemByKey(node.key);
        if (!item) {
            qDebug() << "ZqStandardItemModel::removeItemData item not find!";
            continue;
        }
        QStandardItem *parent = item->parent();
        // Top-level items report no parent, so the invisible root has to stand in to remove the
        // row. At that level only an item with a three-character key is removed; others are left
        // in place.
        if (!parent) {
            if (node.key.size() != 3) {
                qDebug() << "ZqStandardItemModel::removeItemData can not remove root item!";
                continue;
            }
            parent = invisibleRootItem();
        }
        removeFromMaps(item);
        parent->removeRow(item->row());
    }
}

// Each item is looked up after the event loop has run, never before it, so no pointer from an
// earlier step is used. Nodes without an item are logged and skipped.
void ZqStandardItemModel::forEachExistingItem(const QVector<Node> &nodes, int yieldEvery,
    const std::function<void(QStandardItem *, const Node &)> &apply)
{
    Pass pass(this);
    for (int i = 0; i < nodes.size(); ++i) {
        const Node &node = nodes[i];
        if (i % yieldEvery == 0)
            serveEventLoop();
        if (QStandardItem *item = itemByKey(node.key))
            apply(item, node);
        else
            qDebug().noquote() << "ZqStandardItemModel::updateItemData item not find!" << node.name;
    }
}

// An empty name or icon leaves the one on screen, but the stored node is replaced as a whole, so
// pass complete nodes.
void ZqStandardItemModel::updateItemData(const QVector<Node> &nodes)
{
    if (queueDuringPass([this, nodes] { updateItemData(nodes); }))
        return;
    forEachExistingItem(nodes, kUpdateYieldEvery, [this](QStandardItem *item, const Node &node) {
        if (!node.name.isEmpty())
            item->setText(node.name);
        if (!node.icon.isEmpty())
            item->setIcon(iconOf(node.icon));
        if (m_isToolTipShown)
            item->setToolTip(node.tip.isEmpty() ? node.name : node.tip);
        bool isSlot = false;
        const int slot = item->data(kSlotRole).toInt(&isSlot);
        if (isSlot && slot >= 0 && slot < m_nodes.size())
            m_nodes[slot] = node;
        const QModelIndex index = item->index();
        // The item knows nothing of the node role, so its change has to be announced here, after
        // the new node is stored.
        emit dataChanged(index, index, { kNodeRole });
        emit itemChanged(item);
    });
}

// With independent checks every given item takes its mark and enabled state as they are. Otherwise
// only leaves are set and their ancestors follow, so marks given for parents are ignored. The leaf
// test reads the given node, which therefore needs its key, type and count filled in. The checked
// limit is not consulted.
void ZqStandardItemModel::updateItemCheckState(const QVector<Node> &nodes)
{
    forEachExistingItem(nodes, kCheckYieldEvery, [this](QStandardItem *item, const Node &node) {
        if (m_isCheckable && m_areChecksIndependent) {
            item->setCheckState(node.checked ? Qt::Checked : Qt::Unchecked);
            item->setEnabled(node.enabled);
        } else if (m_isCheckable && isCheckableLeaf(node)) {
            setItemState(item, node.enabled && node.checked ? Qt::Checked : Qt::Unchecked);
            updateParentCheckState(item);
        }
    });
}

void ZqStandardItemModel::updateItemEnabled(const QVector<Node> &nodes)
{
    forEachExistingItem(nodes, kCheckYieldEvery, [this](QStandardItem *item, const Node &node) {
        Qt::ItemFlags flags = item->flags();
        flags.setFlag(Qt::ItemIsEnabled, node.enabled);
        if (m_isCheckable) {
            const bool isCheckable = node.enabled || m_areChecksIndependent;
            // An item created greyed has no check state, and without one its box would not be
            // drawn.
            if (isCheckable && !item->isCheckable())
                item->setData(Qt::Unchecked, Qt::CheckStateRole);
            flags.setFlag(Qt::ItemIsUserCheckable, isCheckable);
        }
        if (flags != item->flags())
            item->setFlags(flags);
        if (m_isToolTipShown)
            item->setToolTip(node.tip.isEmpty() ? node.name : node.tip);
        bool isSlot = false;
        const int slot = item->data(kSlotRole).toInt(&isSlot);
        if (isSlot && slot >= 0 && slot < m_nodes.size()) {
            // Only these two fields are taken over, so the given node may leave the others unset.
            m_nodes[slot].enabled = node.enabled;
            m_nodes[slot].tip = node.tip;
        }
    });
}

void ZqStandardItemModel::clearItemData()
{
    if (queueDuringPass([this] { clearItemData(); }))
        return;
    // Removing the rows instead of calling clear() keeps the model's columns and header. The index
    // and the slots are emptied with them, as their pointers and numbers would lead nowhere.
    removeRows(0, rowCount());
    m_keyMap.clear();
    m_nodes.clear();
    m_freeSlots.clear();
    m_checkedLeafCount = 0;
}

// Appends copies to out, with the marks read from the items rather than from the stored nodes. In
// a linked tree a partly checked parent counts as checked; with independent checks only a full
// mark does.
void ZqStandardItemModel::getAllItemData(QVector<Node> &out) const
{
    const int first = out.size();
    for (const auto &entry : m_keyMap) {
        const QStandardItem *item = entry.second;
        if (!item)
            continue; // still being appended
        Node node = nodeOf(item);
        if (m_areChecksIndependent) {
            node.checked = item->checkState() == Qt::Checked;
            node.enabled = item->isEnabled();
        } else {
            node.checked = item->checkState() != Qt::Unchecked;
        }
        out.append(node);
    }
    sortByKey(out, first);
}

void ZqStandardItemModel::getCheckedItemData(QVector<Node> &out, bool fullOnly) const
{
    const int first = out.size();
    for (const auto &entry : m_keyMap) {
        const QStandardItem *item = entry.second;
        if (!item)
            continue; // still being appended
        const Qt::CheckState state = item->checkState();
        // A partly checked organization is included unless fullOnly is set. Parents are listed as
        // well as leaves, and the nodes come as stored, so their checked field need not match the
        // mark.
        if (fullOnly ? state == Qt::Checked : state != Qt::Unchecked)
            out.append(nodeOf(item));
    }
    sortByKey(out, first);
}

// Walks down from the node without recursion and collects childless entries of a camera type, the
// node itself included. It stops quietly at kMaxChannelNodes. An unknown key gives an empty list.
QVector<Node> ZqStandardItemModel::getChannelNodes(const Node &node) const
{
    QVector<Node> channels;
    const QStandardItem *start = itemByKey(node.key);
    if (!start)
        return channels;
    QList<const QStandardItem *> stack { start };
    while (!stack.isEmpty() && channels.size() < kMaxChannelNodes) {
        const QStandardItem *item = stack.takeLast();
        if (item->rowCount() == 0) {
            const Node leaf = nodeOf(item);
            if (isCameraDeviceType(leaf.type))
                channels.append(leaf);
            continue;
        }
        // Pushed from last to first, the rows come off the stack in the order they have on screen.
        for (int row = item->rowCount() - 1; row >= 0; --row)
            stack.append(item->child(row));
    }
    return channels;
}

// Null means either that the key is unknown or that its item is reserved but not yet made, which
// can happen during an append.
QStandardItem *ZqStandardItemModel::itemByKey(const QString &key) const
{
    const auto entry = m_keyMap.find(key);
    return entry == m_keyMap.end() ? nullptr : entry->second;
}

// The keys come in no particular order, and an empty text matches every item.
QStringList ZqStandardItemModel::keysOfTextContaining(
    const QString &text, Qt::CaseSensitivity sensitivity) const
{
    QStringList keys;
    for (const auto &entry : m_keyMap) {
        if (entry.second && entry.second->text().contains(text, sensitivity))
            keys.append(entry.first);
    }
    return keys;
}

// The indexes are plain ones in no particular order, valid only until rows are added or removed.
QList<QModelIndex> ZqStandardItemModel::allIndexes() const
{
    QList<QModelIndex> indexes;
    indexes.reserve(int(m_keyMap.size()));
    for (const auto &entry : m_keyMap) {
        if (entry.second)
            indexes.append(entry.second->index());
    }
    return indexes;
}

QStandardItem *ZqStandardItemModel::findItemByKey(const QString &key) const
{
    return itemByKey(key);
}

bool ZqStandardItemModel::getIndexByKey(const QString &key, QModelIndex &out) const
{
    // On a miss out keeps its old value, so test the result before using it.
    const QStandardItem *item = itemByKey(key);
    if (!item)
        return false;
    out = item->index();
    return true;
}

QModelIndex ZqStandardItemModel::indexFromKey(const QString &key) const
{
    const QStandardItem *item = itemByKey(key);
    return item ? item->index() : QModelIndex();
}

void ZqStandardItemModel::updateOrgToolTips(const QMap<int, QString> &counts)
{
    const QString prefix = onlinePrefix();
    for (const auto &entry : m_keyMap) {
        QStandardItem *item = entry.second;
        if (!item)
            continue; // still being appended
        const Node &node = nodeOf(item);
        const QString count = counts.value(node.id);
        // The counts are keyed by bare id, and a device may have the same id as an organization;
        // the type test keeps the count off the device.
        if (node.type == NodeOrganization && !count.isEmpty())
            item->setToolTip(prefix + count);
    }
}

bool ZqStandardItemModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // A view cannot toggle a box by itself: the click has to go through handleItemClicked, which
    // applies the limit and the linked marks. The model's own writes go straight to the item and
    // do not pass here.
    if (!index.isValid() || role == Qt::CheckStateRole)
        return false;
    if (role != Qt::EditRole)
        return true;
    const QString name = value.toString();
    QString error;
    const bool hasBlank = std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c.isSpace(); });
    const bool isAccepted = !name.isEmpty() && !hasBlank && !hasSpecialChar(name, error)
        && checkStringLength(name, error, 0, kMaxNameLength);
    if (isAccepted) {
        if (QStandardItem *item = itemFromIndex(index))
            item->setText(name);
    }
    // Sent whether or not the name was accepted, so it does not prove that the item was renamed.
    // The stored node keeps its old name until renameItems or updateItemData changes it.
    emit nameChanged(index, name);
    return true;
}

void ZqStandardItemModel::setItemState(QStandardItem *item, Qt::CheckState state)
{
    const Qt::CheckState old = item->checkState();
    if (old == state)
        return;
    // A leaf counts as soon as it is not unchecked, so going from partly to fully checked does not
    // count it twice.
    if (isLeafItem(item)) {
        if (old == Qt::Unchecked)
            ++m_checkedLeafCount;
        else if (state == Qt::Unchecked)
            --m_checkedLeafCount;
    }
    item->setCheckState(state);
}

// One partly checked row, or one checked beside one unchecked, settles the answer early. Without
// rows it would say checked, so ask only for a parent that has some. A row without a check box
// counts as unchecked.
Qt::CheckState ZqStandardItemModel::childrenCheckState(QStandardItem *parent) const
{
    bool hasChecked = false;
    bool hasUnchecked = false;
    for (int row = 0; row < parent->rowCount(); ++row) {
        const Qt::CheckState state = parent->child(row)->checkState();
        if (state == Qt::PartiallyChecked)
            return Qt::PartiallyChecked;
        (state == Qt::Checked ? hasChecked : hasUnchecked) = true;
        if (hasChecked && hasUnchecked)
            return Qt::PartiallyChecked;
    }
    return hasUnchecked ? Qt::Unchecked : Qt::Checked;
}

Qt::CheckState ZqStandardItemModel::siblingsCheckState(QStandardItem *item) const
{
    QStandardItem *parent = item->parent();
    return parent ? childrenCheckState(parent) : item->checkState();
}

// Climbs to the top level and recomputes each ancestor from all its rows, which costs time in wide
// trees; bulk callers should call it once per parent.
void ZqStandardItemModel::updateParentCheckState(QStandardItem *item)
{
    QStandardItem *current = item;
    while (QStandardItem *parent = current->parent()) {
        const Qt::CheckState state = siblingsCheckState(current);
        // A greyed parent (no longer user-checkable) still shows a mark:
        // it follows its rows like any other.
        if (parent->isCheckable() || parent->data(Qt::CheckStateRole).isValid()) {
            // A parent that cannot show a partly checked state keeps its present mark when its
            // rows differ.
            if (state != Qt::PartiallyChecked)
                setItemState(parent, state);
            else if (parent->isUserTristate())
                setItemState(parent, Qt::PartiallyChecked);
        }
        current = parent;
    }
}

void ZqStandardItemModel::applyCheckState(QStandardItem *item, int childCount, bool isChecked)
{
    const Qt::CheckState old = item->checkState();
    setItemState(item, isChecked ? Qt::Checked : Qt::Unchecked);
    // Going from partly checked to unchecked is not reported as a change, while going from partly
    // to fully checked is.
    const bool isChange = isChecked ? old != Qt::Checked : old == Qt::Checked;
    if (childCount == 0 && isLeafItem(item) && isChange) {
        Node node = nodeOf(item);
        // The reported copy carries the new mark; the node in m_nodes is not touched.
        node.checked = isChecked;
        m_changedNodes.append(node);
    }
}

bool ZqStandardItemModel::isCheckedCountFull(bool isChecking) const
{
    // Unchecking is never held back. With a limit of 4 the fourth leaf is still accepted, at a
    // count of 3, and the fifth is refused.
    return isChecking && m_checkedLeafCount >= m_maxCheckedCount;
}

void ZqStandardItemModel::settleFailedItem(QStandardItem *item)
{
    if (item->rowCount() > 0 && item->isCheckable() && item->isUserTristate())
        setItemState(item, childrenCheckState(item));
}

// Works from the leaves up, so a parent is marked only when everything below it could follow. With
// a limit of 2 and a device of three channels, two get checked, the third is refused, and the
// device ends partly checked with false returned.
bool ZqStandardItemModel::setSubtreeCheckState(QStandardItem *item, bool isChecked)
{
    bool hasFailedChild = false;
    for (int row = 0; row < item->rowCount(); ++row) {
        if (!setSubtreeCheckState(item->child(row), isChecked))
            hasFailedChild = true;
    }
    if (item->rowCount() > 3)
        serveEventLoop();
    // A greyed item without a usable check box counts as a failure too, so its ancestors are not
    // marked as if it had followed.
    if (hasFailedChild || !item->isCheckable() || isCheckedCountFull(isChecked)) {
        settleFailedItem(item);
        return false;
    }
    applyCheckState(item, item->rowCount(), isChecked);
    return true;
}

bool ZqStandardItemModel::setChildrenCheckState(QStandardItem *item, bool isChecked)
{
    bool isEverySet = true;
    for (int row = 0; row < item->rowCount(); ++row) {
        if (!setSubtreeCheckState(item->child(row), isChecked))
            isEverySet = false;
        // Serves the event loop after rows 0, 50, 100 and so on, as a click on a large
        // organization can touch thousands of items.
        if (row % kCheckYieldEvery == 0)
            serveEventLoop();
    }
    return isEverySet;
}

void ZqStandardItemModel::handleItemClicked(QStandardItem *item)
{
    // Cleared before anything else, so that changes from an earlier click are not reported again.
    m_changedNodes.clear();
    if (!item || !item->isCheckable())
        return;
    // Independent marks simply flip: no limit, no effect on parents or children, and no
    // stateChangedItems.
    if (m_areChecksIndependent) {
        if (item->isEnabled())
            item->setCheckState(item->checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked);
        return;
    }
    Pass pass(this);
    const Qt::CheckState state = item->checkState();
    // A checked item is unchecked and an unchecked one is checked. A partly checked one is filled
    // up, unless the limit is reached; then the click clears it, since nothing more could be
    // added.
    const bool isChecking
        = !(state == Qt::Checked || (state == Qt::PartiallyChecked && isCheckedCountFull(true)));
    if (isCheckedCountFull(isChecking)) {
        emit checkedCountIsFull();
        return;
    }
    if (item->isUserTristate()) {
        const bool isEverySet = setChildrenCheckState(item, isChecking);
        setItemState(item, isEverySet ? (isChecking ? Qt::Checked : Qt::Unchecked) : Qt::PartiallyChecked);
    } else {
        applyCheckState(item, 0, isChecking);
    }
    // The ancestors are settled before the signal, so listeners see the final marks. The pass is
    // still open then: an append or removal they ask for waits until this function returns.
    updateParentCheckState(item);
    if (!m_changedNodes.isEmpty())
        emit stateChangedItems(m_changedNodes);
}
