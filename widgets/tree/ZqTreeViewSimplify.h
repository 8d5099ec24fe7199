#pragma once

#include "Node.h"

#include <QTreeView>

class QAction;
class ZqStandardItemModelSimp;

// The light tree of the strategy dialogs: the nodes of ZqTreeView with
// independent check boxes, and a context menu that checks or unchecks an
// item's whole branch. Clicks toggle only the clicked item and report its
// node; double clicks report nothing; drags carry no Node data. A node with
// id -99999 is reported on a right click but gets no menu. GUI thread only.
class ZqTreeViewSimplify : public QTreeView
{
    Q_OBJECT

public:
    static constexpr int kNoMenuNodeId = -99999;

    explicit ZqTreeViewSimplify(QWidget *parent = nullptr);

    bool appendItemData(const QVector<Node> &nodes, bool withChannels);
    void clearItemData();
    void expandAllNodes();
    void expandFirstLevel();
    // checked = the item is fully Checked; enabled = its current state.
    void getAllItemData(QVector<Node> &out) const;
    void getCheckedItemData(QVector<Node> &out) const;
    void updateItemCheckState(const QVector<Node> &nodes);
    void setItemCheckable(bool isCheckable);
    void setShowToolTip(bool isShown);
    void setDragEnable(bool isEnabled);
    void setMultiSelection(bool isMulti);

    ZqStandardItemModelSimp *itemModel() const { return m_model; }
    QAction *selectAllAction() const { return m_selectAll; }
    QAction *unselectAllAction() const { return m_unselectAll; }
    Node currentNode() const { return m_currentNode; }

signals:
    void dragDropend(const QModelIndex &from, const QModelIndex &to);
    void treeItemClicked(Node node);
    void treeItemDoubleClicked(Node node);
    void stateChangedItems(QVector<Node> nodes);
    void checkedCountIsFull();
    void nameChanged(const QModelIndex &index, const QString &name);
    void treeItemRightClicked(Node node);

public slots:
    void slot_AllSelect();
    void slot_AllNoSelect();
    void slotTreeItemClicked(const QModelIndex &index);
    void slot_treeItemdoubleClicked(const QModelIndex &) { }
    void slot_resetHorizontalScroll(const QModelIndex &index);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    // Opens the branch menu at the global position; a seam for tests.
    virtual void execMenu(const QPoint &globalPos);

private:
    ZqStandardItemModelSimp *m_model = nullptr;
    bool m_isCheckable = false;
    Node m_currentNode;
    QAction *m_selectAll = nullptr;
    QAction *m_unselectAll = nullptr;
    QMetaObject::Connection m_clickConnection;
};
