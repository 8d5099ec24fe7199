/*
 * Feeds a check-box tree of libraries and their three operations; a ZqTreeItemExt holds each row
 * and m_keyMap finds it again by key. appendItemData() places a node by its key and hands it to
 * insertChildItem(), which inserts an empty row and fills it cell by cell through setData(), the
 * same way in that a user's tick takes. m_isLoaded is false until the first load ends, and
 * setCheckData() passes it to the items to switch their rules on. The map holds plain pointers
 * into the tree, so rows and keys have to be dropped together, as clearItemData() does.
 */
#include "ZqTreeModelExt.h"

#include "LibraryPrivilege.h"
#include "ZqTreeItemExt.h"

#include <QCoreApplication>
#include <QDebug>

namespace {

// Nodes handled by appendItemData() between two runs of the event loop, so a long load does not
// freeze the window.
constexpr int kYieldEvery = 50;

// Check states of Add, Delete, Modify by availability code; 3 is not
// available. Codes 16 and more not listed make all three available.
struct CodeStates {
    int code;
    int add, del, modify;
};
// Searched from the top by operationState(). Code 21, for example, gives 3 for Add and Delete and
// 2 for Modify.
constexpr CodeStates kCodeStates[] = {
    { 20, 3, 2, 2 },
    { 21, 3, 3, 2 },
    { 22, 3, 3, 3 },
    { 23, 3, 2, 3 },
    { 24, 2, 3, 2 },
    { 25, 2, 3, 3 },
    { 26, 2, 2, 3 },
};

// The state of operation column 1..3 for a privilege value; -1: no write.
int operationState(int privilege, int column)
{
    // Values up to 15 are a set of flags. A flag that is off gives -1 rather than Unchecked, so
    // the cell keeps the state its new item started with. The column must be 1 to 3, as it indexes
    // flags[column - 1].
    if (privilege <= 15) {
        bool flags[4];
        parseOperationFlags(privilege, flags[0], flags[1], flags[2], flags[3]);
        return flags[column - 1] ? ZqTreeItemExt::Checked : -1;
    }
    for (const CodeStates &entry : kCodeStates) {
        if (entry.code == privilege)
            return (column == 1 ? entry.add : column == 2 ? entry.del : entry.modify);
    }
    return ZqTreeItemExt::Checked;
}

// Indexed by column - 1. These are the untranslated source texts; tr() looks them up at run time
// under the class name, so the context given here must stay ZqTreeModelExt.
const char *const kOperationKeys[] = { QT_TRANSLATE_NOOP("ZqTreeModelExt", "TK_Add"),
    QT_TRANSLATE_NOOP("ZqTreeModelExt", "TK_Delete"), QT_TRANSLATE_NOOP("ZqTreeModelExt", "TK_Modify") };

} // namespace

ZqTreeModelExt::ZqTreeModelExt(const QStringList &headers, QObject *parent)
    : QAbstractItemModel(parent)
{
    // The header texts become the values of the root item, so their number sets the column count
    // of the whole tree. Columns 1 to 3 are treated as the operations throughout, which calls for
    // the row's own header first and then theirs.
    registerNodeMetaTypes();
    QVector<QVariant> values;
    for (const QString &header : headers)
        values << header;
    m_root = new ZqTreeItemExt(values);
}

ZqTreeModelExt::~ZqTreeModelExt()
{
    // The model owns the root item; m_keyMap owns nothing.
    delete m_root;
}

// An invalid index stands for the hidden root, as Qt's model interface has it. Methods that mean a
// real row, such as data() and flags(), therefore test isValid() before they call this.
ZqTreeItemExt *ZqTreeModelExt::itemOf(const QModelIndex &index) const
{
    if (index.isValid()) {
        if (auto *item = static_cast<ZqTreeItemExt *>(index.internalPointer()))
            return item;
    }
    return m_root;
}

QString ZqTreeModelExt::keyOf(const ZqTreeItemExt *item) const
{
    return item->node().value<Node>().key;
}

// True means only that the list was not empty: nodes with a known key or without a parent are
// logged and skipped. A parent must come before its children in the list, or be in the tree
// already, because it is looked up at once.
bool ZqTreeModelExt::appendItemData(const QVector<Node> &nodes)
{
    if (nodes.isEmpty()) {
        qWarning() << "ZqTreeModelExt::appendItemData data error";
        return false;
    }
    for (int i = 0; i < nodes.size(); ++i) {
        const Node &node = nodes[i];
        if (m_keyMap.contains(node.key)) {
            qDebug() << "ZqTreeModelExt::appendItemData node " << node.key << "exist";
            continue;
        }
        if (node.key.size() == 3 || node.topLevel) {
            insertChildItem(m_root, node);
        } else if (node.key.split(QLatin1Char('#')).size() == 1) {
            // Each level adds three characters to the key, so "001002" goes under "001" and
            // "001002003" under "001002".
            const QString parentKey = node.key.left(node.key.size() - 3);
            ZqTreeItemExt *parent = m_keyMap.value(parentKey);
            if (!parent) {
                qDebug() << "ZqTreeModelExt::appendItemData parent node " << parentKey << "not found";
                continue;
            }
            insertChildItem(parent, node);
        }
        // Runs at i = 0, 50, 100 and so on. Event handlers can run here while the tree is half
        // filled, and on a first load isLoaded() still answers false to them.
        if (i % kYieldEvery == 0)
            QCoreApplication::processEvents();
    }
    // Set only after the last row, so that the states of a first load are stored without the
    // privilege rules. clearItemData() sets it back for the next load.
    m_isLoaded = true;
    return true;
}

void ZqTreeModelExt::insertChildItem(ZqTreeItemExt *parent, const Node &node)
{
    // A fresh index: rows inserted first shift the row a stored index holds.
    const QModelIndex parentIndex = parent == m_root ? QModelIndex() : createIndex(parent->row(), 0, parent);
    // Position 0 puts each new row above its siblings: nodes A, B, C of one parent end up shown as
    // C, B, A.
    if (!insertRow(0, parentIndex))
        return;
    const int privilege = node.privilege;
    for (int column = 0; column < columnCount(parentIndex); ++column) {
        const QModelIndex cell = index(0, column, parentIndex);
        if (!cell.isValid()) {
            qDebug() << "ZqTreeModelExt::insertChildItem"
                     << "child is invalid" << cell;
            continue;
        }
        if (column == 0) {
            setData(cell, node.name, Qt::DisplayRole);
            // The node has to be stored before the check state below. That write collects the rows
            // whose keys start with this row's key, and an empty key would match every row in the
            // map.
            setData(cell, QVariant::fromValue(node), Qt::UserRole);
            setData(
                cell, node.checked ? ZqTreeItemExt::Checked : ZqTreeItemExt::Unchecked, Qt::CheckStateRole);
        } else if (column <= 3) {
            setData(cell, tr(kOperationKeys[column - 1]), Qt::DisplayRole);
            const int state = operationState(privilege, column);
            if (state >= 0)
                setData(cell, state, Qt::CheckStateRole);
        }
    }
}

void ZqTreeModelExt::clearItemData()
{
    // Every top-level row goes: a row left on screen without a key could
    // never be reported back, and its grants would be lost.
    if (m_root->childCount() > 0)
        removeRows(0, m_root->childCount(), QModelIndex());
    // removeRows() does not touch the map, so the keys are dropped here; their pointers must not
    // outlive the rows.
    m_keyMap.clear();
    m_isLoaded = false;
}

void ZqTreeModelExt::getAllItemData(QVector<Node> &out) const
{
    // The map sorts by key and a key sorts before any longer key that starts with it, so parents
    // come out before their children, the order appendItemData() needs. The stored nodes stay as
    // loaded; the current ticks go into the copies only.
    out.clear();
    for (auto it = m_keyMap.cbegin(); it != m_keyMap.cend(); ++it) {
        if (!it.value())
            continue;
        Node node = it.value()->node().value<Node>();
        node.privilege = it.value()->operationFlags();
        const int rowState = it.value()->checkState(0);
        node.checked = rowState == ZqTreeItemExt::Partial || rowState == ZqTreeItemExt::Checked;
        out.append(node);
    }
}

QModelIndex ZqTreeModelExt::indexOfKey(const QString &key, int column) const
{
    ZqTreeItemExt *item = m_keyMap.value(key);
    if (!item)
        return QModelIndex();
    // The row number is asked of the item at each call, since every insertion at position 0 moves
    // the older siblings down.
    return createIndex(item->row(), column, item);
}

void ZqTreeModelExt::limitOperations(const QString &key, int mask)
{
    ZqTreeItemExt *item = m_keyMap.value(key);
    if (!item)
        return;
    // With mask 9 (8 + 1) the row and Add stay as they are, and Delete and Modify become not
    // available. With mask 7 the row bit is missing, so all four columns do. A bit that is present
    // changes nothing: this method only takes away.
    constexpr int kRowBit = 8;
    const bool isRowOffered = (mask & kRowBit) != 0;
    for (int column = 0; column < item->columnCount() && column <= 3; ++column) {
        const int bit = column == 0 ? kRowBit : 1 << (column - 1);
        if (!isRowOffered || (mask & bit) == 0)
            item->setCheckState(column, ZqTreeItemExt::NotAvailable, false);
    }
    emit dataChanged(createIndex(item->row(), 0, item), createIndex(item->row(), item->columnCount() - 1, item));
}

void ZqTreeModelExt::markPartial(const QString &key)
{
    setRowState(key, ZqTreeItemExt::Partial);
}

void ZqTreeModelExt::setRowState(const QString &key, int state)
{
    // A row marked not available keeps that mark, so limitOperations() and this method can be
    // called in either order. The item is written directly, past setCheckData(), which would pass
    // the state on to the rows below.
    ZqTreeItemExt *item = m_keyMap.value(key);
    if (!item || item->checkState(0) == ZqTreeItemExt::NotAvailable)
        return;
    item->setCheckState(0, state, false);
    const QModelIndex cell = createIndex(item->row(), 0, item);
    emit dataChanged(cell, cell);
}

QModelIndex ZqTreeModelExt::index(int row, int column, const QModelIndex &parent) const
{
    // Only column 0 has children, here and in rowCount(); the two must agree, and parent() always
    // answers with column 0 to match.
    if (parent.isValid() && parent.column() != 0)
        return QModelIndex();
    ZqTreeItemExt *child = itemOf(parent)->child(row);
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex ZqTreeModelExt::parent(const QModelIndex &index) const
{
    if (!index.isValid())
        return QModelIndex();
    ZqTreeItemExt *parentItem = itemOf(index)->parentItem();
    // Top-level rows report no parent, because the root item has no index of its own.
    if (!parentItem || parentItem == m_root)
        return QModelIndex();
    return createIndex(parentItem->row(), 0, parentItem);
}

int ZqTreeModelExt::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return itemOf(parent)->childCount();
}

int ZqTreeModelExt::columnCount(const QModelIndex &) const
{
    return m_root->columnCount();
}

QVariant ZqTreeModelExt::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const ZqTreeItemExt *item = itemOf(index);
    switch (role) {
    case Qt::DisplayRole:
        // The operation columns are named in the language of the moment.
        if (index.column() >= 1 && index.column() <= 3)
            return tr(kOperationKeys[index.column() - 1]);
        return item->data(index.column());
    case Qt::CheckStateRole: {
        const int state = item->checkState(index.column());
        // Qt has no check state for "not available", so the box is drawn empty and flags() greys
        // the cell.
        return state == ZqTreeItemExt::NotAvailable ? 0 : state;
    }
    case Qt::UserRole:
        return index.column() == 0 ? item->node() : QVariant();
    default:
        return QVariant();
    }
}

// Goes by key and not by the item tree: for "001" it finds "001002" and "001002003" but not "001"
// itself. A node placed at the top by its topLevel flag is found too if its key starts that way.
// Each call scans the whole map.
QList<ZqTreeItemExt *> ZqTreeModelExt::collectDescendants(ZqTreeItemExt *item) const
{
    QList<ZqTreeItemExt *> below;
    const QString key = keyOf(item);
    for (auto it = m_keyMap.cbegin(); it != m_keyMap.cend(); ++it) {
        if (it.key() != key && it.key().startsWith(key))
            below.append(it.value());
    }
    return below;
}

bool ZqTreeModelExt::setCheckData(const QModelIndex &index, ZqTreeItemExt *item, int state)
{
    const int column = index.column();
    // A tick on a cell that is not available is dropped without errorOperation(); true tells the
    // caller that nothing went wrong.
    if (state != ZqTreeItemExt::NotAvailable && item->checkState(column) == ZqTreeItemExt::NotAvailable)
        return true;
    const bool isSet = item->setCheckState(column, state, m_isLoaded);
    if (!isSet)
        emit errorOperation();
    // A row's sub-libraries follow it; the libraries above keep their own
    // grants: each row stands for what its library is granted, and ticking
    // one library grants nothing on its parent.
    if (column == 0 && isSet) {
        for (ZqTreeItemExt *other : collectDescendants(item))
            other->setCheckState(0, state, m_isLoaded);
    }
    if (isSet)
        emit dataChanged(QModelIndex(), index, {});
    return isSet;
}

bool ZqTreeModelExt::setData(const QModelIndex &index, const QVariant &value, int role)
{
    ZqTreeItemExt *item = itemOf(index);
    switch (role) {
    case Qt::DisplayRole:
        if (!item->setData(index, index.column(), value))
            return false;
        emit dataChanged(QModelIndex(), index, {});
        return true;
    case Qt::UserRole: {
        const Node node = value.value<Node>();
        // This is where a row gets its key: until its node is written, no method that takes a key
        // can find it.
        m_keyMap[node.key] = item;
        item->setNode(value);
        return true;
    }
    case Qt::CheckStateRole:
        return setCheckData(index, item, value.toInt());
    // Qt::EditRole, the default role of this method, ends up here, so callers have to name the
    // role they write.
    default:
        return false;
    }
}

QVariant ZqTreeModelExt::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The root item is never shown as a row; its values serve as the column titles.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_root->data(section);
    return QVariant();
}

bool ZqTreeModelExt::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (role != Qt::EditRole || orientation != Qt::Horizontal)
        return false;
    const bool isSet = m_root->setData(QModelIndex(), section, value);
    if (isSet)
        emit headerDataChanged(orientation, section, section);
    return isSet;
}

bool ZqTreeModelExt::insertRows(int position, int rows, const QModelIndex &parent)
{
    ZqTreeItemExt *item = itemOf(parent);
    if (position < 0 || position > item->childCount())
        return false;
    // The range includes its last row, so one row at position 0 is announced as 0 to 0. Views
    // follow the tree through these begin and end calls, so the items may change only between
    // them.
    beginInsertRows(parent, position, position + rows - 1);
    const bool isInserted = item->insertChildren(position, rows, m_root->columnCount());
    endInsertRows();
    return isInserted;
}

bool ZqTreeModelExt::removeRows(int position, int rows, const QModelIndex &parent)
{
    ZqTreeItemExt *item = itemOf(parent);
    // With five children, position 2 and three rows just fit (2 + 3 = 5); a fourth row would be
    // refused, and nothing is removed.
    if (position < 0 || position + rows > item->childCount())
        return false;
    beginRemoveRows(parent, position, position + rows - 1);
    const bool isRemoved = item->removeChildren(position, rows);
    endRemoveRows();
    return isRemoved;
}

bool ZqTreeModelExt::insertColumns(int position, int columns, const QModelIndex &parent)
{
    if (position < 0 || position > m_root->columnCount())
        return false;
    beginInsertColumns(parent, position, position + columns - 1);
    const bool isInserted = m_root->insertColumns(position, columns);
    endInsertColumns();
    return isInserted;
}

bool ZqTreeModelExt::removeColumns(int position, int columns, const QModelIndex &parent)
{
    if (position < 0 || position + columns > m_root->columnCount())
        return false;
    beginRemoveColumns(parent, position, position + columns - 1);
    const bool isRemoved = m_root->removeColumns(position, columns);
    endRemoveColumns();
    // Without columns no row has a cell left to show, so the top-level rows go as well.
    if (m_root->columnCount() == 0)
        removeRows(0, rowCount());
    return isRemoved;
}

Qt::ItemFlags ZqTreeModelExt::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = QAbstractItemModel::flags(index) | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    // What may not be granted is shown greyed.
    return itemOf(index)->checkState(index.column()) == ZqTreeItemExt::NotAvailable ? flags & ~Qt::ItemIsEnabled
                                                                                      : flags;
}
