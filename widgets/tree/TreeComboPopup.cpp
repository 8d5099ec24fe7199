#include "TreeComboPopup.h"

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
    // The combo box lists one level: the chosen node's siblings.
    const QModelIndex current = tree->currentIndex();
    combo->setRootModelIndex(current.parent());
    combo->setCurrentIndex(current.row());
    return true;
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
