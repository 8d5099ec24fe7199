/*
 * Presents a checkable node tree and turns mouse input into node signals and check state changes.
 * Data calls go to the model, whose signals are passed on as the view's own. A left click selects
 * the item, lets the model handle its check box and then reports its node. A right click reports
 * the node, remembers it and opens a menu whose two actions work on the remembered node's branch.
 */
#include "ZqTreeViewSimplify.h"

#include "KitTreeViewSetup.h"
#include "ZqStandardItemModelSimp.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDebug>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>

namespace {

// Must be the role under which the model's items hold their Node. With another role the conversion
// fails, so left clicks report nothing and right clicks end in the log.
constexpr int kNodeRole = Qt::UserRole + 1;
constexpr int kDefaultMaxChecked = 50000;

} // namespace

ZqTreeViewSimplify::ZqTreeViewSimplify(QWidget *parent)
    : QTreeView(parent)
{
    setUpKitTreeView(this);
    header()->setStretchLastSection(true);

    // The view is the parent, so Qt deletes the model with it and no destructor is needed.
    m_model = new ZqStandardItemModelSimp(this);
    setModel(m_model);
    connect(m_model, &ZqStandardItemModel::stateChangedItems, this, &ZqTreeViewSimplify::stateChangedItems);
    connect(m_model, &ZqStandardItemModel::checkedCountIsFull, this, &ZqTreeViewSimplify::checkedCountIsFull);
    connect(m_model, &ZqStandardItemModel::nameChanged, this, &ZqTreeViewSimplify::nameChanged);
    m_model->setMaxCheckedCount(kDefaultMaxChecked);

    m_clickConnection = connect(this, &QTreeView::clicked, this, &ZqTreeViewSimplify::slotTreeItemClicked);
    for (auto signal : { &QTreeView::expanded, &QTreeView::collapsed })
        connect(this, signal, this, &ZqTreeViewSimplify::slot_resetHorizontalScroll);
    // Slots run in the order they were connected, so on a click this reset follows
    // slotTreeItemClicked, whose setCurrentIndex can scroll the view sideways.
    connect(this, &QTreeView::clicked, this, &ZqTreeViewSimplify::slot_resetHorizontalScroll);
    connect(this, &QTreeView::doubleClicked, this, &ZqTreeViewSimplify::slot_resetHorizontalScroll);

    m_selectAll = new QAction(QObject::tr("TK_SelectAll"), this);
    m_unselectAll = new QAction(QObject::tr("TK_UNSelectAll"), this);
    connect(m_selectAll, &QAction::triggered, this, &ZqTreeViewSimplify::slot_AllSelect);
    connect(m_unselectAll, &QAction::triggered, this, &ZqTreeViewSimplify::slot_AllNoSelect);
}

bool ZqTreeViewSimplify::appendItemData(const QVector<Node> &nodes, bool withChannels)
{
    return m_model->appendItemData(nodes, withChannels);
}

void ZqTreeViewSimplify::clearItemData()
{
    m_model->clearItemData();
}

void ZqTreeViewSimplify::expandAllNodes()
{
    expandAll();
}

void ZqTreeViewSimplify::expandFirstLevel()
{
    // Visits root rows only; deeper items keep the expansion state they had.
    for (int row = 0; row < m_model->rowCount(); ++row)
        expand(m_model->index(row, 0));
}

void ZqTreeViewSimplify::getAllItemData(QVector<Node> &out) const
{
    m_model->getAllItemData(out);
}

void ZqTreeViewSimplify::getCheckedItemData(QVector<Node> &out) const
{
    m_model->getCheckedItemData(out, true);
}

void ZqTreeViewSimplify::updateItemCheckState(const QVector<Node> &nodes)
{
    m_model->updateItemCheckState(nodes);
}

void ZqTreeViewSimplify::setItemCheckable(bool isCheckable)
{
    m_isCheckable = isCheckable;
    m_model->setCheckable(isCheckable);
}

void ZqTreeViewSimplify::setShowToolTip(bool isShown)
{
    m_model->setShowToolTip(isShown);
}

void ZqTreeViewSimplify::setDragEnable(bool isEnabled)
{
    setDragDropMode(isEnabled ? QAbstractItemView::DragOnly : QAbstractItemView::NoDragDrop);
}

void ZqTreeViewSimplify::setMultiSelection(bool isMulti)
{
    setSelectionMode(isMulti ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    // Clicks then only change the selection: they no longer reach the check boxes through
    // slotTreeItemClicked or emit treeItemClicked. The scroll reset has its own connection and
    // stays.
    if (isMulti)
        disconnect(m_clickConnection);
}

void ZqTreeViewSimplify::slotTreeItemClicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    setCurrentIndex(index);
    QStandardItem *item = m_model->itemFromIndex(index);
    if (item && item->isCheckable())
        m_model->handleItemClicked(item);
    // Read after the model has handled the click, so the signal carries the Node as the item holds
    // it by then.
    const QVariant data = index.data(kNodeRole);
    if (data.canConvert<Node>())
        emit treeItemClicked(data.value<Node>());
}

void ZqTreeViewSimplify::slot_resetHorizontalScroll(const QModelIndex &)
{
    horizontalScrollBar()->setValue(0);
}

void ZqTreeViewSimplify::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid()) {
        qCritical() << "ZqTreeViewSimplify::getNodeAt failed! index is invalidate!";
        return;
    }
    const QVariant data = index.data(kNodeRole);
    if (!data.canConvert<Node>()) {
        qCritical() << "ZqTreeViewSimplify::getNodeAt failed! node is invalidate!";
        return;
    }
    // A copy, so it stays usable even if a slot of treeItemClicked rebuilds the tree.
    const Node node = data.value<Node>();
    emit treeItemClicked(node);
    if (node.id == kNoMenuNodeId)
        return;
    // Set before the menu opens, because the actions read it. A node with id -99999 returns above
    // and leaves the earlier value in place.
    m_currentNode = node;
    execMenu(event->globalPos());
}

void ZqTreeViewSimplify::execMenu(const QPoint &globalPos)
{
    // The menu lives only for this call, while the actions belong to the view and outlast it.
    // exec() blocks until the menu closes.
    QMenu menu(this);
    menu.addAction(m_selectAll);
    menu.addAction(m_unselectAll);
    menu.exec(globalPos);
}

void ZqTreeViewSimplify::slot_AllSelect()
{
    // The branch is looked up by key when the action fires, so no item pointer is kept that a
    // reload could leave dangling.
    m_model->setBranchCheckState(m_model->findItemByKey(m_currentNode.key), true);
}

void ZqTreeViewSimplify::slot_AllNoSelect()
{
    m_model->setBranchCheckState(m_model->findItemByKey(m_currentNode.key), false);
}
