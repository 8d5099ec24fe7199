#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

namespace demo {

class PlatformStore;

// The rows one owner (a user, a role) holds in one table, made exactly a
// wanted set while touching only the rows that differ: a row that stays is
// left as it is, with its rowid; a row no longer wanted is deleted, a new one
// inserted, one whose value changes updated in place. An unchanged save thus
// writes nothing, and a small change writes only what it changes. The table
// and column names are the module's own constants, never a request's text.
// Runs inside the caller's transaction.
class OwnedRows
{
public:
    // A row by the values of its key columns, in their order (empty for a
    // table of one row an owner, such as a flag).
    using Key = QVector<qint64>;
    // Each wanted row's key to its value (0 where the table has no value
    // column).
    using Rows = QMap<Key, qint64>;

    OwnedRows(const PlatformStore &store, QString table, QString ownerColumn, QStringList keyColumns,
        QString valueColumn = QString());

    bool read(qint64 ownerId, Rows &held) const;
    bool write(qint64 ownerId, const Rows &wanted) const;

private:
    QString whereRow() const;

    const PlatformStore &m_store;
    QString m_table;
    QString m_ownerColumn;
    QStringList m_keyColumns;
    QString m_valueColumn;
};

} // namespace demo
