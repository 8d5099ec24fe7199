#pragma once

#include "Node.h"

#include <QMap>
#include <QPoint>
#include <QTreeView>

class QMimeData;
class ZqStandardItemModel;

// The tree of organizations, devices, channels, e-maps and libraries. It
// shows its own ZqStandardItemModel, turns clicks into signals carrying the
// item's Node, drags the selected nodes (a QVariantList of Node as the colour
// data of the drag, with Qt::MoveAction), filters rows by key and offers the
// node getters and setters of the pages. GUI thread only.
class ZqTreeView : public QTreeView
{
    Q_OBJECT

public:
    explicit ZqTreeView(QWidget *parent = nullptr);

    void appendItemData(const QVector<Node> &nodes);
    bool appendItemData(const QVector<Node> &nodes, bool withChannels);
    void removeItemData(const QVector<Node> &nodes);
    void updateItemData(const QVector<Node> &nodes);
    // Replaces only the names of existing items (a language change).
    void renameItems(const QVector<Node> &nodes);
    void updateItemCheckState(const QVector<Node> &nodes);
    // Whether existing items are enabled (and may be ticked), with their
    // tool tips.
    void updateItemEnabled(const QVector<Node> &nodes);
    void clearItemData();
    void updateOrgToolTips(const QMap<int, QString> &counts);
    void getAllItemData(QVector<Node> &out) const;
    void getCheckedItemData(QVector<Node> &out, bool fullOnly) const;
    // The fully ticked items, to tick again once the tree is built anew
    // (tickItems): the items still there get their ticks back, their parents
    // follow.
    QVector<Node> tickedItems() const;
    void tickItems(const QVector<Node> &items);
    QVector<Node> getChannelNodes(const Node &node) const;
    // Keys of the nodes whose shown name contains text in any letter case.
    QStringList findKeysByName(const QString &text) const;

    bool getCurrentItemData(Node &out) const;
    bool getNodeAt(const QPoint &viewportPos, Node &out) const;
    bool getRootItemData(Node &out);
    bool setRootAsCurrentItem();
    bool setCurrentItem(const QString &key);
    void setCurrentIndexByKey(const QString &key);
    // Toggles the first top-level item through a click when its state
    // differs from the given one.
    void setRootCheckState(Qt::CheckState state);

    void expandAllNodes();
    void expandFirstLevel();
    void expandNodes(const QStringList &keys);
    // filter: show only the given nodes and their ancestors; otherwise show
    // every row.
    void filterNodes(bool filter, const QStringList &keys);

    void setItemCheckable(bool isCheckable);
    void setShowToolTip(bool isShown);
    void setMaxCheckedCount(int count);
    void setDragEnable(bool isEnabled);
    // true: extended selection and clicks no longer toggle or emit; false
    // only restores single selection.
    void setMultiSelection(bool isMulti);
    void setTreeEnabled(bool isEnabled);
    bool isEmpty() const;

    ZqStandardItemModel *itemModel() const { return m_model; }

signals:
    void dragDropend(const QModelIndex &from, const QModelIndex &to); // never emitted
    void treeItemClicked(Node node);
    void treeItemDoubleClicked(Node node);
    void stateChangedItems(QVector<Node> nodes);
    void checkedCountIsFull();
    void nameChanged(const QModelIndex &index, const QString &name);
    void treeItemRightClicked(Node node);

public slots:
    void slotTreeItemClicked(const QModelIndex &index);
    void slot_treeItemdoubleClicked(const QModelIndex &index);
    void slot_resetHorizontalScroll(const QModelIndex &index);

protected:
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

    // The drag data of the selected nodes; null when none is selected.
    QMimeData *selectedNodesMimeData() const;
    // Runs the drag (blocks until the drop ends); a seam for tests.
    virtual Qt::DropAction execDrag(QMimeData *mimeData, Qt::DropActions actions);

private:
    void withoutExpandResize(const std::function<void()> &expand);

    ZqStandardItemModel *m_model = nullptr;
    bool m_isCheckable = false;
    QPoint m_pressPos;
    QMetaObject::Connection m_clickConnection;
};
