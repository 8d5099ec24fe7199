#pragma once

#include "Node.h"

#include <QVector>

class QComboBox;
class ZqTreeView;

// The tree pop-up of a plain combo box (a library's parent, a record's
// library): the nodes as a ZqTreeView that the combo box takes as its view
// and model and owns, a node made the combo box's choice by key, and the
// chosen node read back. The pop-up always offers the whole tree, whichever
// node is chosen. GUI thread only.
class TreeComboPopup
{
public:
    // Library nodes whose mask lacks the add bit become unchoosable (they
    // stay to show the tree), all but the one of keptKey: a record's own
    // library, where it may stay.
    static void keepAddable(QVector<Node> &nodes, const QString &keptKey);
    // Installs the nodes, fully expanded; the view it replaces is deleted by
    // the combo box.
    static ZqTreeView *install(QComboBox *combo, const QVector<Node> &nodes);
    // The key of the node of that id; empty when no node has it.
    static QString keyOf(const QVector<Node> &nodes, int id);
    // Makes the node of that key the choice; false when the tree lacks it.
    static bool choose(QComboBox *combo, ZqTreeView *tree, const QString &key);
    // The chosen node's id, or fallback when nothing is chosen.
    static int chosenId(const QComboBox *combo, ZqTreeView *tree, int fallback);
};
