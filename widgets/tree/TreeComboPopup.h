#pragma once

#include "Node.h"

#include <QVector>

#include <functional>

class QComboBox;
class ZqTreeView;

// The tree pop-up of a plain combo box (a library's parent, a record's
// library): the nodes as a ZqTreeView that the combo box takes as its view
// and model and owns, a node made the combo box's choice by key, and the
// chosen node read back. GUI thread only.
class TreeComboPopup
{
public:
    // Installs the nodes, fully expanded; the view it replaces is deleted by
    // the combo box. With mayChoose, a node it refuses (a library the user
    // may not add to, say) shows greyed, for its place in the tree, and
    // cannot be chosen; nothing is chosen then until choose or chooseFirst.
    static ZqTreeView *install(
        QComboBox *combo, QVector<Node> nodes, const std::function<bool(const Node &)> &mayChoose = nullptr);
    // Makes the node of that key the choice; false, with nothing chosen,
    // when the tree lacks it or it cannot be chosen.
    static bool choose(QComboBox *combo, ZqTreeView *tree, const QString &key);
    // Makes the first node that can be chosen, in tree order, the choice;
    // false when there is none.
    static bool chooseFirst(QComboBox *combo, ZqTreeView *tree);
    // The chosen node's id, or fallback when nothing is chosen.
    static int chosenId(const QComboBox *combo, ZqTreeView *tree, int fallback);
};
