#include "TreeComboPopup.h"

#include "ZqTreeView.h"

#include <QComboBox>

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
    const QModelIndex index = combo->model()->index(combo->currentIndex(), 0, combo->rootModelIndex());
    if (index.isValid())
        tree->setCurrentIndex(index);
    Node node;
    return tree->getCurrentItemData(node) ? node.id : fallback;
}
