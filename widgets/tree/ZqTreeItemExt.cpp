/*
 * Keeps one row of a tree, with values and check states held side by side per column. Inserting or
 * removing columns therefore rebuilds the states along with the values and passes the same change
 * down to the children. Calls with a column or position out of range are refused with false before
 * anything changes. Deleting an item deletes its whole subtree.
 */
#include "ZqTreeItemExt.h"

#include <QDebug>

ZqTreeItemExt::ZqTreeItemExt(const QVector<QVariant> &values, ZqTreeItemExt *parent)
    : m_values(values)
    , m_parent(parent)
{
    // One entry per column, since setCheckState takes the size of this map as its column range.
    for (int column = 0; column < values.size(); ++column)
        m_checkStates.insert(column, Unchecked);
}

ZqTreeItemExt::~ZqTreeItemExt()
{
    qDeleteAll(m_children);
}

ZqTreeItemExt *ZqTreeItemExt::child(int row) const
{
    // An out-of-range row gives null.
    return m_children.value(row);
}

QVariant ZqTreeItemExt::data(int column) const
{
    return m_values.value(column);
}

int ZqTreeItemExt::row() const
{
    // Searches the parent's list, so the cost grows with the number of siblings; an item without a
    // parent answers 0.
    return m_parent ? m_parent->m_children.indexOf(const_cast<ZqTreeItemExt *>(this)) : 0;
}

bool ZqTreeItemExt::setCheckState(int column, int state, bool loaded)
{
    if (column < 0 || column >= m_checkStates.size())
        return false;
    if (!loaded) {
        m_checkStates[column] = state;
        return true;
    }
    if (column == 0) {
        for (auto it = m_checkStates.begin(); it != m_checkStates.end(); ++it) {
            if (it.value() == NotAvailable)
                continue;
            // Only column 0 can be Partial here: writing Partial to states 0, 0, 3, 0 gives 1, 2,
            // 3, 2.
            it.value() = (state == Partial && it.key() != 0) ? Checked : state;
        }
        return true;
    }
    if (state == Checked && m_checkStates.value(0) == Unchecked)
        return false; // no grant on a library that is not selected
    m_checkStates[column] = state;
    return true;
}

int ZqTreeItemExt::operationFlags() const
{
    // Partial sets no bit: states 2, 2, 0, 2 give 8 + 1 + 4 = 13.
    int flags = 0;
    if (checkState(1) == Checked)
        flags |= 1;
    if (checkState(2) == Checked)
        flags |= 2;
    if (checkState(3) == Checked)
        flags |= 4;
    if (checkState(0) == Checked)
        flags |= 8;
    return flags;
}

bool ZqTreeItemExt::setData(const QModelIndex &index, int column, const QVariant &value)
{
    if (column < 0 || column >= m_values.size()) {
        qDebug() << "ZqTreeItemExt::setData column error" << column << "value=" << value;
        return false;
    }
    if (column == 0)
        m_storedIndex = index;
    m_values[column] = value;
    return true;
}

bool ZqTreeItemExt::insertChildren(int position, int count, int columns)
{
    if (position < 0 || position > m_children.size())
        return false;
    for (int i = 0; i < count; ++i)
        m_children.insert(position, new ZqTreeItemExt(QVector<QVariant>(columns), this));
    return true;
}

bool ZqTreeItemExt::removeChildren(int position, int count)
{
    if (position < 0 || position + count > m_children.size())
        return false;
    // Taking the child out moves the next one to position, so the index stays the same.
    for (int i = 0; i < count; ++i)
        delete m_children.takeAt(position);
    return true;
}

bool ZqTreeItemExt::insertColumns(int position, int columns)
{
    if (position < 0 || position > m_values.size())
        return false;
    for (int i = 0; i < columns; ++i)
        m_values.insert(position, QVariant());
    // Check states follow their columns.
    QMap<int, int> states;
    for (int column = 0; column < m_values.size(); ++column) {
        // Inserting 2 columns at 1 into 3: new columns 1 and 2 start at 0, while 3 and 4 take old
        // 1 and 2.
        const int old = column < position ? column : column - columns;
        states.insert(
            column, column >= position && column < position + columns ? 0 : m_checkStates.value(old));
    }
    m_checkStates = states;
    for (ZqTreeItemExt *child : qAsConst(m_children))
        child->insertColumns(position, columns);
    return true;
}

bool ZqTreeItemExt::removeColumns(int position, int columns)
{
    if (position < 0 || position + columns > m_values.size())
        return false;
    m_values.remove(position, columns);
    QMap<int, int> states;
    // Columns behind the gap read their old state further right: removing 1 column at 1, new
    // column 1 takes old 2.
    for (int column = 0; column < m_values.size(); ++column)
        states.insert(column, m_checkStates.value(column < position ? column : column + columns));
    m_checkStates = states;
    for (ZqTreeItemExt *child : qAsConst(m_children))
        child->removeColumns(position, columns);
    return true;
}
