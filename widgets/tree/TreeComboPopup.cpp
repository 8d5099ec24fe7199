#include "TreeComboPopup.h"

#include "LibraryPrivilege.h"
#include "ZqTreeView.h"

#include <QComboBox>

namespace {
constexpr int kNodeRole = Qt::UserRole + 1; // the item's whole node
} // namespace

ZqTreeView *TreeComboPopup::install(QComboBox *combo, const QVector<Node> &nodes)
{
    auto *tree = new ZqTreeView;
    tree->appendItemData(nodes, true);
    tree->expandAllNodes();
    combo->setModel(tree->model());
    combo->setView(tree);
    return tree;
}

bool TreeComboPopup::choose(QComboBox *combo, ZqTreeView *tree, const QString &key)
{
    if (key.isEmpty() || !tree->setCurrentItem(key))
        return false;
    // A combo box chooses among the rows of its root: the chosen node's
    // parent for a moment. The root then goes back to the top, so that the
    // pop-up offers the whole tree again (the choice, a persistent index,
    // stays).
    const QModelIndex current = tree->currentIndex();
    combo->setRootModelIndex(current.parent());
    combo->setCurrentIndex(current.row());
    combo->setRootModelIndex(QModelIndex());
    return true;
}

QString TreeComboPopup::keyOf(const QVector<Node> &nodes, int id)
{
    for (const Node &node : nodes) {
        if (node.id == id)
            return node.key;
    }
    return QString();
}

void TreeComboPopup::keepAddable(QVector<Node> &nodes, const QString &keptKey)
{
    for (Node &node : nodes) {
        if (node.key != keptKey && !mayAddTo(node.privilege))
            node.enabled = false;
    }
}

int TreeComboPopup::chosenId(const QComboBox *combo, ZqTreeView *tree, int fallback)
{
    if (!tree || combo->currentIndex() < 0)
        return fallback;
    // A node picked in the pop-up may lie below another parent than the
    // combo box's root: its current row is then a row of that parent, so the
    // node is read from the combo box's own current entry.
    const QVariant chosen = combo->currentData(kNodeRole);
    if (!chosen.canConvert<Node>())
        return fallback;
    const Node node = chosen.value<Node>();
    tree->setCurrentIndexByKey(node.key);
    return node.id;
}
