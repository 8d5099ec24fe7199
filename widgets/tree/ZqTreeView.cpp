/*
 * Shows a ZqStandardItemModel and puts a Node-based interface in front of it. Most data calls go
 * straight to the model; the view itself adds selection, expanding, filtering and dragging.
 * nodeAt() links the two sides, reading the Node that an index carries under kNodeRole. A click
 * runs through slotTreeItemClicked(), which lets the model handle the tick and then emits
 * treeItemClicked(), while the model's own signals are passed on unchanged. Expanding many rows
 * goes through withoutExpandResize(), so that the column is measured once.
 */
#include "ZqTreeView.h"

#include "KitTreeViewSetup.h"
#include "ZqStandardItemModel.h"

#include <QApplication>
#include <QDebug>
#include <QDrag>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QSet>

namespace {

// The model has to store each item's Node under this same role, or nodeAt() finds nothing.
constexpr int kNodeRole = Qt::UserRole + 1;
// In force until a page calls setMaxCheckedCount().
constexpr int kDefaultMaxChecked = 50000;
// filterNodes() gives the item with this key special treatment; the "root" of getRootItemData()
// and its neighbours is simply the first top-level row.
const QString kRootKey = QStringLiteral("001");

bool nodeAt(const QModelIndex &index, Node &out)
{
    // Reading from an invalid index just gives an empty QVariant, so this may come before the
    // validity test. On false, out is left untouched.
    const QVariant data = index.data(kNodeRole);
    if (!index.isValid() || !data.canConvert<Node>())
        return false;
    out = data.value<Node>();
    return true;
}

} // namespace

ZqTreeView::ZqTreeView(QWidget *parent)
    : QTreeView(parent)
{
    setUpKitTreeView(this);
    header()->setStretchLastSection(true);

    m_model = new ZqStandardItemModel(this);
    setModel(m_model);
    connect(m_model, &ZqStandardItemModel::stateChangedItems, this, &ZqTreeView::stateChangedItems);
    connect(m_model, &ZqStandardItemModel::checkedCountIsFull, this, &ZqTreeView::checkedCountIsFull);
    connect(m_model, &ZqStandardItemModel::nameChanged, this, &ZqTreeView::nameChanged);
    m_model->setMaxCheckedCount(kDefaultMaxChecked);

    // Kept so that setMultiSelection() can cut this one connection and leave the resize on clicked
    // alone. Slots run in the order they were connected, so the click is handled before the column
    // is measured below.
    m_clickConnection = connect(this, &QTreeView::clicked, this, &ZqTreeView::slotTreeItemClicked);
    connect(this, &QTreeView::doubleClicked, this, &ZqTreeView::slot_treeItemdoubleClicked);
    connect(this, &QTreeView::expanded, this, &ZqTreeView::slot_resetHorizontalScroll);
    connect(this, &QTreeView::collapsed, this, &ZqTreeView::slot_resetHorizontalScroll);
    connect(this, &QTreeView::clicked, this, &ZqTreeView::slot_resetHorizontalScroll);
    connect(this, &QTreeView::doubleClicked, this, &ZqTreeView::slot_resetHorizontalScroll);
}

void ZqTreeView::appendItemData(const QVector<Node> &nodes)
{
    appendItemData(nodes, true);
}

bool ZqTreeView::appendItemData(const QVector<Node> &nodes, bool withChannels)
{
    return m_model && m_model->appendItemData(nodes, withChannels);
}

void ZqTreeView::removeItemData(const QVector<Node> &nodes)
{
    if (m_model)
        m_model->removeItemData(nodes);
}

void ZqTreeView::updateItemData(const QVector<Node> &nodes)
{
    if (m_model)
        m_model->updateItemData(nodes);
}

void ZqTreeView::renameItems(const QVector<Node> &nodes)
{
    if (m_model)
        m_model->renameItems(nodes);
}

void ZqTreeView::changeEvent(QEvent *event)
{
    // The "online/total" tips follow a language change; names are the
    // pages' to give.
    if (event->type() == QEvent::LanguageChange && m_model)
        m_model->retranslateOnlineTips();
    QTreeView::changeEvent(event);
}

void ZqTreeView::updateItemCheckState(const QVector<Node> &nodes)
{
    if (m_model)
        m_model->updateItemCheckState(nodes);
}

void ZqTreeView::updateItemEnabled(const QVector<Node> &nodes)
{
    if (m_model)
        m_model->updateItemEnabled(nodes);
}

void ZqTreeView::clearItemData()
{
    if (m_model)
        m_model->clearItemData();
}

void ZqTreeView::updateOrgToolTips(const QMap<int, QString> &counts)
{
    if (m_model)
        m_model->updateOrgToolTips(counts);
}

void ZqTreeView::getAllItemData(QVector<Node> &out) const
{
    if (m_model)
        m_model->getAllItemData(out);
}

void ZqTreeView::getCheckedItemData(QVector<Node> &out, bool fullOnly) const
{
    if (m_model)
        m_model->getCheckedItemData(out, fullOnly);
}

QVector<Node> ZqTreeView::tickedItems() const
{
    QVector<Node> items;
    // Partly ticked items are left out, as fullOnly is true. The flag is then set on the copies,
    // so that the list can go to tickItems() as it is.
    getCheckedItemData(items, true);
    for (Node &item : items)
        item.checked = true;
    return items;
}

void ZqTreeView::tickItems(const QVector<Node> &items)
{
    if (!items.isEmpty())
        updateItemCheckState(items);
}

QVector<Node> ZqTreeView::getChannelNodes(const Node &node) const
{
    return m_model ? m_model->getChannelNodes(node) : QVector<Node>();
}

QStringList ZqTreeView::findKeysByName(const QString &text) const
{
    return m_model ? m_model->keysOfTextContaining(text, Qt::CaseInsensitive) : QStringList();
}

bool ZqTreeView::getCurrentItemData(Node &out) const
{
    const QModelIndex index = currentIndex();
    if (!index.isValid()) {
        qCritical() << "ZqTreeView::getCurrentItemData failed! current index is invalidate!";
        return false;
    }
    // Can also be false for a valid current item, when it carries no Node.
    return nodeAt(index, out);
}

bool ZqTreeView::getNodeAt(const QPoint &viewportPos, Node &out) const
{
    const QModelIndex index = indexAt(viewportPos);
    if (!index.isValid()) {
        qCritical() << "getNodeAt indexAt " << viewportPos << " isValid";
        return false;
    }
    if (!nodeAt(index, out)) {
        qCritical() << "getNodeAt node at " << index.data(kNodeRole) << " isValid!";
        return false;
    }
    return true;
}

bool ZqTreeView::getRootItemData(Node &out)
{
    const QModelIndex root = m_model ? m_model->index(0, 0) : QModelIndex();
    if (!root.isValid()) {
        qCritical() << "getRootItemData root index is invalidate!";
        return false;
    }
    // Despite being a getter, this moves the current item to the first row. Unlike
    // setRootAsCurrentItem() it does not emit treeItemClicked().
    setCurrentIndex(root);
    return nodeAt(root, out);
}

bool ZqTreeView::setRootAsCurrentItem()
{
    const QModelIndex root = m_model ? m_model->index(0, 0) : QModelIndex();
    if (!root.isValid()) {
        qCritical() << "setRootAsCurrentItem root index is invalidate!";
        return false;
    }
    setCurrentIndex(root);
    Node node;
    // Pages get the same signal as after a real click, but no tick changes, since
    // slotTreeItemClicked() is not involved. The result is true even if the row carries no Node
    // and nothing is emitted.
    if (nodeAt(root, node))
        emit treeItemClicked(node);
    return true;
}

// Selects and reports the item as if it had been clicked; setCurrentIndexByKey() selects it
// without treeItemClicked(). An unknown key gives false and leaves the current item alone.
bool ZqTreeView::setCurrentItem(const QString &key)
{
    QModelIndex index;
    if (!m_model || !m_model->getIndexByKey(key, index))
        return false;
    setCurrentIndex(index);
    Node node;
    if (nodeAt(index, node))
        emit treeItemClicked(node);
    return true;
}

void ZqTreeView::setCurrentIndexByKey(const QString &key)
{
    if (key.isEmpty() || !m_model)
        return;
    const QModelIndex index = m_model->indexFromKey(key);
    if (index.isValid())
        setCurrentIndex(index);
}

void ZqTreeView::setRootCheckState(Qt::CheckState state)
{
    const QModelIndex root = m_model ? m_model->index(0, 0) : QModelIndex();
    // The emitted signal reaches slotTreeItemClicked(), so the row also becomes current and
    // treeItemClicked() follows. Once setMultiSelection(true) has cut that connection, the tick no
    // longer changes.
    if (root.isValid() && Qt::CheckState(root.data(Qt::CheckStateRole).toInt()) != state)
        emit clicked(root);
}

// Runs expand with the per-row column resize switched off, then resizes once. Calls must not be
// nested: the inner one would connect the slot again while the outer one is still expanding, and
// the outer one would then connect it a second time.
void ZqTreeView::withoutExpandResize(const std::function<void()> &expand)
{
    disconnect(this, &QTreeView::expanded, this, &ZqTreeView::slot_resetHorizontalScroll);
    expand();
    connect(this, &QTreeView::expanded, this, &ZqTreeView::slot_resetHorizontalScroll);
    resizeColumnToContents(0);
}

void ZqTreeView::expandAllNodes()
{
    withoutExpandResize([this] { expandAll(); });
}

void ZqTreeView::expandFirstLevel()
{
    // Depth 0 opens the top-level rows only, so their direct children become visible.
    withoutExpandResize([this] { expandToDepth(0); });
}

void ZqTreeView::expandNodes(const QStringList &keys)
{
    if (!m_model)
        return;
    // One resize at the end: one per expanded node measured the rows again
    // each time, which in a large tree held the event loop far too long.
    withoutExpandResize([&] {
        for (const QString &key : keys) {
            const QModelIndex index = m_model->indexFromKey(key);
            if (index.isValid())
                expand(index);
        }
    });
}

void ZqTreeView::filterNodes(bool filter, const QStringList &keys)
{
    if (!m_model)
        return;
    QList<QModelIndex> matches;
    for (const QString &key : keys) {
        const QModelIndex index = m_model->indexFromKey(key);
        if (!index.isValid()) {
            qDebug().noquote() << "ZqTreeView::filterNodes error" << key;
            continue;
        }
        // The root is no match of its own: it is added to the shown rows further down, once it is
        // known whether anything else matched.
        if (key != kRootKey)
            matches.append(index);
    }
    const QList<QModelIndex> every = m_model->allIndexes();

    // The model does not change during the pass, so plain indexes serve.
    const QModelIndex rootIndex = m_model->indexFromKey(kRootKey);
    QSet<QModelIndex> shown;
    for (const QModelIndex &match : qAsConst(matches)) {
        shown.insert(match);
        // Every ancestor must stay visible, because a row under a hidden parent cannot be seen.
        // For a match "001002003" this adds "001002" and stops at "001".
        for (QModelIndex up = match.parent(); up.isValid() && up != rootIndex; up = up.parent())
            shown.insert(up);
    }
    // Has to be read before the root is inserted, after which the set is never empty. With filter
    // set and no match, the root is hidden too.
    const bool isNothingMatched = shown.isEmpty();
    shown.insert(rootIndex);

    // One column resize after all the expands, not one per expanded row:
    // a search that matches thousands of rows would otherwise lay the whole
    // tree out once per match.
    withoutExpandResize([&] {
        for (const QModelIndex &index : qAsConst(every)) {
            // Without filter every row is shown again and keys has no effect on the rows; what is
            // expanded stays expanded. With it, the children of a match stay hidden unless they
            // match themselves or lead to a match.
            bool isHidden = false;
            if (filter)
                isHidden = isNothingMatched || !shown.contains(index);
            setRowHidden(index.row(), index.parent(), isHidden);
            if (filter && !isHidden)
                expand(index);
        }
    });
}

void ZqTreeView::setItemCheckable(bool isCheckable)
{
    m_isCheckable = isCheckable;
    if (m_model)
        m_model->setCheckable(isCheckable);
}

void ZqTreeView::setShowToolTip(bool isShown)
{
    if (m_model)
        m_model->setShowToolTip(isShown);
}

void ZqTreeView::setMaxCheckedCount(int count)
{
    if (m_model)
        m_model->setMaxCheckedCount(count);
}

void ZqTreeView::setDragEnable(bool isEnabled)
{
    setDragDropMode(isEnabled ? QAbstractItemView::DragOnly : QAbstractItemView::NoDragDrop);
}

void ZqTreeView::setMultiSelection(bool isMulti)
{
    if (isMulti) {
        setSelectionMode(QAbstractItemView::ExtendedSelection);
        // Only the handling of single clicks stops; double clicks, right clicks and the column
        // resize go on.
        disconnect(m_clickConnection);
    } else {
        setSelectionMode(QAbstractItemView::SingleSelection);
    }
}

void ZqTreeView::setTreeEnabled(bool isEnabled)
{
    setEnabled(isEnabled);
}

bool ZqTreeView::isEmpty() const
{
    return !m_model || m_model->isEmpty();
}

void ZqTreeView::slotTreeItemClicked(const QModelIndex &index)
{
    if (!index.isValid() || !m_model)
        return;
    setCurrentIndex(index);
    QStandardItem *item = m_model->itemFromIndex(index);
    // The tick is handled before treeItemClicked() goes out, so a page that asks for the checked
    // items in its slot gets them as they are after the click. An item that cannot be checked
    // still becomes current and is reported.
    if (item && item->isCheckable())
        m_model->handleItemClicked(item);
    Node node;
    if (nodeAt(index, node))
        emit treeItemClicked(node);
}

void ZqTreeView::slot_treeItemdoubleClicked(const QModelIndex &index)
{
    Node node;
    if (nodeAt(index, node))
        emit treeItemDoubleClicked(node);
}

void ZqTreeView::slot_resetHorizontalScroll(const QModelIndex &)
{
    resizeColumnToContents(0);
}

void ZqTreeView::mousePressEvent(QMouseEvent *event)
{
    // Stored for any button; mouseMoveEvent() measures the drag distance from here.
    m_pressPos = event->pos();
    if (event->button() == Qt::RightButton) {
        Node node;
        const QModelIndex index = indexAt(event->pos());
        // Sent before the base class handles the press, so the current item may still be a
        // different one. Receivers should use the node they are given and not
        // getCurrentItemData().
        if (index.isValid() && nodeAt(index, node))
            emit treeItemRightClicked(node);
    }
    QTreeView::mousePressEvent(event);
}

void ZqTreeView::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class goes first, as it emits clicked() and the slots may change the tree; the row
    // under the cursor is looked up after that. If the button was pressed on one row and released
    // on another, the second becomes current.
    QTreeView::mouseReleaseEvent(event);
    const QModelIndex index = indexAt(event->pos());
    if (index.isValid() && index != currentIndex())
        setCurrentIndex(index);
}

QMimeData *ZqTreeView::selectedNodesMimeData() const
{
    QVariantList nodes;
    const QModelIndexList selected
        = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    for (const QModelIndex &index : selected) {
        Node node;
        if (nodeAt(index, node))
            nodes.append(QVariant::fromValue(node));
    }
    // Null tells mouseMoveEvent() not to start a drag. Otherwise the caller owns the returned
    // object and passes it on to execDrag().
    if (nodes.isEmpty())
        return nullptr;
    auto *mimeData = new QMimeData;
    mimeData->setColorData(nodes);
    return mimeData;
}

Qt::DropAction ZqTreeView::execDrag(QMimeData *mimeData, Qt::DropActions actions)
{
    auto *drag = new QDrag(this);
    // The drag takes over the mime data, so the caller must not delete it.
    drag->setMimeData(mimeData);
    return drag->exec(actions);
}

void ZqTreeView::mouseMoveEvent(QMouseEvent *event)
{
    // The base class is not called on either path, so moving the mouse with the button down does
    // not extend the selection as it would in a plain QTreeView.
    if (!(event->buttons() & Qt::LeftButton)) {
        event->ignore();
        return;
    }
    event->accept();
    // A press with a little jitter is still a click: the drag, which
    // swallows the release, starts only past the platform's drag distance.
    if ((event->pos() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    // With a drag distance of 10, a move of 4 across and 5 down (9) is still a click, and 5 and 5
    // gets here. The resulting drop action is not used: this view removes no rows after a move.
    if (QMimeData *mimeData = selectedNodesMimeData())
        execDrag(mimeData, Qt::MoveAction);
}
