#pragma once

#include "Node.h"

#include <QAbstractItemModel>
#include <QMap>

class ZqTreeItemExt;

// The model of the editable tree: four check-box columns (the library row,
// Add, Delete, Modify) over rows keyed by node key. While loading, check
// writes are stored as they come; once loaded, the privilege rules apply and
// a refused write emits errorOperation(). A row ticked or unticked takes its
// sub-libraries along and leaves the rows above it as they are. GUI thread
// only.
class ZqTreeModelExt : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit ZqTreeModelExt(const QStringList &headers, QObject *parent = nullptr);
    ~ZqTreeModelExt() override;

    // Each new row is inserted first under its parent; device and channel
    // keys are not shown. False for an empty list.
    bool appendItemData(const QVector<Node> &nodes);
    void insertChildItem(ZqTreeItemExt *parent, const Node &node);
    // Removes every row and forgets every key.
    void clearItemData();
    // Rows in key order; privilege = the checked operations (bit 3 for a
    // fully checked row), checked = the row is checked or partial.
    void getAllItemData(QVector<Node> &out) const;
    bool isLoaded() const { return m_isLoaded; }
    QModelIndex indexOfKey(const QString &key, int column = 0) const;
    // Marks what a row may not be given as not available: the operations
    // whose bit (1 Add, 2 Delete, 4 Modify) mask lacks, and, when mask
    // lacks bit 8 (the row itself), the row and every operation of it.
    // The marks do not spread to other rows.
    void limitOperations(const QString &key, int mask);
    // Shows a row as partly granted (operations without the row itself),
    // as a parent of granted and ungranted rows shows; nothing spreads.
    void markPartial(const QString &key);
    // Sets a row's own check state, as markPartial does: nothing spreads, so
    // after a load every row can show what it was given, whatever its
    // parents and children were given.
    void setRowState(const QString &key, int state);

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(
        int section, Qt::Orientation orientation, const QVariant &value, int role = Qt::EditRole) override;
    bool insertRows(int position, int rows, const QModelIndex &parent = QModelIndex()) override;
    bool insertColumns(int position, int columns, const QModelIndex &parent = QModelIndex()) override;
    bool removeRows(int position, int rows, const QModelIndex &parent = QModelIndex()) override;
    bool removeColumns(int position, int columns, const QModelIndex &parent = QModelIndex()) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    void errorOperation();

private:
    ZqTreeItemExt *itemOf(const QModelIndex &index) const;
    // The rows below a row (its sub-libraries, all levels down).
    QList<ZqTreeItemExt *> collectDescendants(ZqTreeItemExt *item) const;
    QString keyOf(const ZqTreeItemExt *item) const;
    bool setCheckData(const QModelIndex &index, ZqTreeItemExt *item, int state);

    ZqTreeItemExt *m_root = nullptr;
    QMap<QString, ZqTreeItemExt *> m_keyMap;
    bool m_isLoaded = false;
};
