#pragma once

#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QVariant>
#include <QVector>

// One row of the editable tree: column values, a check state per column
// (0 unchecked, 1 partial, 2 checked, 3 not available) and the row's Node.
// Owns its children. Not a QObject.
class ZqTreeItemExt
{
public:
    enum CheckValue { Unchecked = 0, Partial = 1, Checked = 2, NotAvailable = 3 };

    ZqTreeItemExt(const QVector<QVariant> &values, ZqTreeItemExt *parent = nullptr);
    ~ZqTreeItemExt();

    ZqTreeItemExt *child(int row) const;
    int childCount() const { return m_children.size(); }
    int columnCount() const { return m_values.size(); }
    QVariant data(int column) const;
    ZqTreeItemExt *parentItem() const { return m_parent; }
    int row() const;
    QVariant node() const { return m_node; }
    void setNode(const QVariant &node) { m_node = node; }
    int checkState(int column) const { return m_checkStates.value(column, 0); }
    // loaded: the privilege rules apply (a grant on an unselected row is
    // refused with false; a row write carries its available operations).
    bool setCheckState(int column, int state, bool loaded);
    // Bits 0..2 for checked Add, Delete, Modify; bit 3 for a checked row.
    int operationFlags() const;
    bool setData(const QModelIndex &index, int column, const QVariant &value);
    QModelIndex storedIndex() const { return m_storedIndex; }

    bool insertChildren(int position, int count, int columns);
    bool removeChildren(int position, int count);
    bool insertColumns(int position, int columns);
    bool removeColumns(int position, int columns);

private:
    QList<ZqTreeItemExt *> m_children;
    QVector<QVariant> m_values;
    ZqTreeItemExt *m_parent = nullptr;
    QMap<int, int> m_checkStates;
    QModelIndex m_storedIndex;
    QVariant m_node;
};
