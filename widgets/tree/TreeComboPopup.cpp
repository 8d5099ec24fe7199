#include "TreeComboPopup.h"

#include "ZqTreeView.h"

#include <QComboBox>

namespace {
constexpr int kNodeRole = Qt::UserRole + 1; // the item's whole node
} // namespace

ZqTreeView *TreeComboPopup::install(
    QComboBox *combo, QVector<Node> nodes, const std::function<bool(const Node &)> &mayChoose)
{
    for (Node &node : nodes) {
        if (mayChoose && !mayChoose(node))
            node.enabled = false;
    }
    auto *tree = new ZqTreeView;
    tree->appendItemData(nodes, true);
    tree->expandAllNodes();
    combo->setModel(tree->model());
    combo->setView(tree);
    // The model's first row is no choice of the operator's.
    if (mayChoose)
        combo->setCurrentIndex(-1);
    return tree;
}

bool TreeComboPopup::choose(QComboBox *combo, ZqTreeView *tree, const QString &key)
{
    if (key.isEmpty() || !tree->setCurrentItem(key))
        return false;
    const QModelIndex current = tree->currentIndex();
    if (!(current.flags() & Qt::ItemIsEnabled)) {
        combo->setCurrentIndex(-1);
        return false;
    }
    // A combo box chooses among the rows of its root: the chosen node's
    // parent for a moment. The root then goes back to the top, so that the
    // pop-up offers the whole tree again (the choice, a persistent index,
    // stays).
    combo->setRootModelIndex(current.parent());
    combo->setCurrentIndex(current.row());
    combo->setRootModelIndex(QModelIndex());
    return true;
}

bool TreeComboPopup::chooseFirst(QComboBox *combo, ZqTreeView *tree)
{
    const QAbstractItemModel *model = tree->model();
    std::function<QString(const QModelIndex &)> firstEnabled = [&](const QModelIndex &parent) {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            if (index.flags() & Qt::ItemIsEnabled)
                return index.data(kNodeRole).value<Node>().key;
            const QString below = firstEnabled(index);
            if (!below.isEmpty())
                return below;
        }
        return QString();
    };
    return choose(combo, tree, firstEnabled(QModelIndex()));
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
