#pragma once

#include "Node.h"

#include <QHash>
#include <QIcon>
#include <QMap>
#include <QStandardItemModel>

#include <functional>
#include <memory_resource>
#include <unordered_map>
#include <utility>
#include <vector>

// The model behind ZqTreeView: builds a hierarchy of items from flat Node
// vectors by their keys, indexes the items by key (a hash), manages check
// states with tristate parents and a limit on checked leaves, renames in
// place under the name checks and shows online counts in organization tool
// tips.
//
// GUI thread only. Building, checking and updating serve the event loop at
// fixed intervals so that large trees keep the window responsive. A change
// (append, remove, update, clear) that arrives from inside such a pass, for
// example from a platform notification, is queued and runs when the pass
// ends, so that no pass ever works on items deleted under it.
class ZqStandardItemModel : public QStandardItemModel
{
    Q_OBJECT

public:
    explicit ZqStandardItemModel(QObject *parent = nullptr);
    ~ZqStandardItemModel() override;

    // Adds items for the nodes (channels only when withChannels). A child
    // organization must come after its parent. False for an empty vector.
    bool appendItemData(const QVector<Node> &nodes, bool withChannels);
    // Removes the nodes' items with everything below them.
    void removeItemData(const QVector<Node> &nodes);
    // Replaces text, icon, tool tip and stored node of existing items.
    void updateItemData(const QVector<Node> &nodes);
    // Re-applies the check state of existing checkable leaves.
    void updateItemCheckState(const QVector<Node> &nodes);
    // Re-applies whether existing items are enabled, and their tool tips:
    // in a checkable tree an item turned off can no longer be ticked (nor
    // by a click on its parent) and shows no tick.
    void updateItemEnabled(const QVector<Node> &nodes);
    void clearItemData();

    // Every item's node in key order, checked = the item is not Unchecked.
    void getAllItemData(QVector<Node> &out) const;
    // The stored nodes of the items that are Checked (fullOnly) or not
    // Unchecked, in key order.
    void getCheckedItemData(QVector<Node> &out, bool fullOnly) const;
    // The camera-kind leaves below the node's item, at most 64.
    QVector<Node> getChannelNodes(const Node &node) const;
    // Keys of the items whose text contains text, in no particular order.
    QStringList keysOfTextContaining(const QString &text, Qt::CaseSensitivity sensitivity) const;
    // Every item's index, in no particular order.
    QList<QModelIndex> allIndexes() const;
    QStandardItem *findItemByKey(const QString &key) const;
    bool getIndexByKey(const QString &key, QModelIndex &out) const;
    QModelIndex indexFromKey(const QString &key) const;

    // A click on a checkable item: toggles it and its subtree under the
    // checked limit, updates its ancestors and reports the changed leaves.
    void handleItemClicked(QStandardItem *item);
    // Tool tips of organizations: id -> "online/total" text.
    void updateOrgToolTips(const QMap<int, QString> &counts);
    // Puts the "online/total" words of the tool tips in the language now
    // installed; the counts stay.
    void retranslateOnlineTips();
    // Replaces only the text (and the stored name) of existing items.
    void renameItems(const QVector<Node> &nodes);

    void setCheckable(bool isCheckable) { m_isCheckable = isCheckable; }
    bool isCheckable() const { return m_isCheckable; }
    void setShowToolTip(bool isShown) { m_isToolTipShown = isShown; }
    void setMaxCheckedCount(int count) { m_maxCheckedCount = count; }
    int maxCheckedCount() const { return m_maxCheckedCount; }
    // The number of checkable leaves that are not Unchecked.
    int checkedLeafCount() const { return m_checkedLeafCount; }
    bool isEmpty() const { return m_keyMap.empty(); }

    // In-place renaming: an accepted name (not empty, no blank, no special
    // character, at most 20 characters) becomes the text; nameChanged is
    // emitted for every edit. Check states are refused: they change only
    // through clicks.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // The node role (Qt::UserRole + 1) answers the item's whole node.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

signals:
    void stateChangedItems(QVector<Node> nodes);
    void checkedCountIsFull();
    void nameChanged(const QModelIndex &index, const QString &name);

protected:
    // independentChecks: every check box stands for itself (the light tree):
    // no tristate parents, no propagation, no checked limit, no report of
    // changed nodes; a click toggles only the enabled item itself.
    ZqStandardItemModel(QObject *parent, bool independentChecks);
    bool areChecksIndependent() const { return m_areChecksIndependent; }

private:
    class Pass;

    // The icon of a picture file, read once: every item of a kind shows the
    // same few pictures, and reading one per item cost a picture decode each.
    const QIcon &iconOf(const QString &path);
    // Makes the item of a node and puts it into the key index entry slot.
    QStandardItem *createItem(const Node &node, QStandardItem **slot);
    void appendSingle(QStandardItem *parent, const Node &node, QStandardItem **slot);
    // isAncestorUpdateDeferred: the caller updates the parent's ancestors.
    // Appends nodes [first, last) of a group to parent in one insertion.
    // A node being appended and its entry in the key index, already made
    // (null until the item exists) so that each node costs one look-up.
    struct PendingNode {
        const Node *node;
        QStandardItem **slot;
    };
    void appendBatch(QStandardItem *parent, const PendingNode *first, const PendingNode *last,
        bool isAncestorUpdateDeferred);
    // Nodes grouped under their parent's key, the groups in the order their
    // first node came; they point into the vector being appended.
    using NodeGroups = std::vector<std::pair<QString, std::vector<PendingNode>>>;
    void appendDevices(const NodeGroups &devicesByOrg);
    void appendChannels(const NodeGroups &channelsByDevice);
    QString onlineText(const std::vector<PendingNode> &devices);
    // "Online/Total:" in the language now installed; remembered as the one
    // the tips carry.
    QString onlinePrefix();

    // Sets an item's state, keeping the checked-leaf count.
    void setItemState(QStandardItem *item, Qt::CheckState state);
    Qt::CheckState siblingsCheckState(QStandardItem *item) const;
    Qt::CheckState childrenCheckState(QStandardItem *item) const;
    void updateParentCheckState(QStandardItem *item);
    void applyCheckState(QStandardItem *item, int childCount, bool isChecked);
    bool isCheckedCountFull(bool isChecking) const;
    bool setChildrenCheckState(QStandardItem *item, bool isChecked);
    bool setSubtreeCheckState(QStandardItem *item, bool isChecked);
    // A failed item with children shows what its children hold.
    void settleFailedItem(QStandardItem *item);
    void removeFromMaps(QStandardItem *item);
    // The nodes live in one vector; an item carries its slot number.
    const Node &nodeOf(const QStandardItem *item) const;
    bool isLeafItem(const QStandardItem *item) const;
    int storeNode(const Node &node);
    // Runs apply on the item of every node that has one, serving the event
    // loop every yieldEvery nodes; a missing item is logged.
    void forEachExistingItem(const QVector<Node> &nodes, int yieldEvery,
        const std::function<void(QStandardItem *, const Node &)> &apply);

    // While a pass runs: queues the change for its end and returns true.
    // Otherwise returns false and the caller goes on at once.
    bool queueDuringPass(const std::function<void()> &change);

    QStandardItem *itemByKey(const QString &key) const;

    // Hashed: a tree of many thousand nodes looks a key up per node, and
    // ordered maps made building it grow faster than the tree. Its entries
    // come from a pool of large blocks: one allocation each, freed one by
    // one, made dropping a large tree grow faster than the tree. Entries
    // stay where they are while the index grows.
    std::pmr::unsynchronized_pool_resource m_keyPool;
    std::pmr::unordered_map<QString, QStandardItem *> m_keyMap { &m_keyPool };
    QString m_onlinePrefix; // the words the "online/total" tips were made with
    // Every item's node, by the slot number the item carries. Kept apart
    // from the items: a node held as item data cost two more allocations
    // per item, and a tree of tens of thousands of items then spent most
    // of its time in cache misses.
    QVector<Node> m_nodes;
    QVector<int> m_freeSlots;
    QVector<Node> m_changedNodes;
    QHash<QString, QIcon> m_icons;
    bool m_isCheckable = false;
    bool m_isToolTipShown = false;
    int m_maxCheckedCount = 1;
    int m_checkedLeafCount = 0;
    int m_passDepth = 0;
    QList<std::function<void()>> m_queuedChanges;
    bool m_areChecksIndependent = false;
};
