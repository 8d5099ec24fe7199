/*
 * Keeps one owner's rows in a table equal to a wanted set, using SQL built from the configured
 * names with the values bound as parameters. write() first calls read() for the rows held, then
 * deletes the unwanted ones, then inserts or updates the rest. The first statement that fails ends
 * it with false, and undoing the changes already made is left to the caller's transaction.
 */
#include "OwnedRows.h"

#include "ModuleHelpers.h"
#include "PlatformStore.h"

#include <QSqlQuery>

namespace demo {

OwnedRows::OwnedRows(
    const PlatformStore &store, QString table, QString ownerColumn, QStringList keyColumns, QString valueColumn)
    : m_store(store)
    , m_table(std::move(table))
    , m_ownerColumn(std::move(ownerColumn))
    , m_keyColumns(std::move(keyColumns))
    , m_valueColumn(std::move(valueColumn))
{
}

QString OwnedRows::whereRow() const
{
    // The placeholders run owner first, then the keys in m_keyColumns order; bound() in write()
    // lists its values in that same order.
    QString where = QStringLiteral(" WHERE %1 = ?").arg(m_ownerColumn);
    for (const QString &column : m_keyColumns)
        where += QStringLiteral(" AND %1 = ?").arg(column);
    return where;
}

bool OwnedRows::read(qint64 ownerId, Rows &held) const
{
    held.clear();
    QStringList columns { m_ownerColumn };
    columns += m_keyColumns;
    if (!m_valueColumn.isEmpty())
        columns.append(m_valueColumn);
    QSqlQuery q = m_store.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                    .arg(columns.join(QStringLiteral(", ")), m_table, m_ownerColumn));
    if (!execBound(q, { ownerId }))
        return false;
    // Column 0 is the owner, so keys start at 1 and the value follows them: with two key columns,
    // keys are at 1 and 2 and the value at 3.
    while (q.next()) {
        Key key;
        for (int i = 0; i < m_keyColumns.size(); ++i)
            key.append(q.value(1 + i).toLongLong());
        held.insert(key, m_valueColumn.isEmpty() ? 0 : q.value(1 + m_keyColumns.size()).toLongLong());
    }
    return true;
}

bool OwnedRows::write(qint64 ownerId, const Rows &wanted) const
{
    Rows held;
    if (!read(ownerId, held))
        return false;
    const auto bound = [ownerId](const Key &key) {
        QVariantList values { ownerId };
        for (qint64 part : key)
            values.append(part);
        return values;
    };
    // Deleting first frees any unique value that a new row may need.
    for (auto it = held.cbegin(); it != held.cend(); ++it) {
        if (wanted.contains(it.key()))
            continue;
        QSqlQuery q = m_store.query(QStringLiteral("DELETE FROM %1").arg(m_table) + whereRow());
        if (!execBound(q, bound(it.key())))
            return false;
    }
    QStringList columns { m_ownerColumn };
    columns += m_keyColumns;
    if (!m_valueColumn.isEmpty())
        columns.append(m_valueColumn);
    const QString marks = QStringLiteral("?, ").repeated(columns.size() - 1) + QStringLiteral("?");
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        const auto was = held.constFind(it.key());
        // Without a value column a held key is already right, so the UPDATE below runs only when
        // there is a value to set.
        if (was != held.cend() && (m_valueColumn.isEmpty() || was.value() == it.value()))
            continue;
        QSqlQuery q;
        QVariantList values;
        if (was == held.cend()) {
            q = m_store.query(QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
                                  .arg(m_table, columns.join(QStringLiteral(", ")), marks));
            values = bound(it.key());
            if (!m_valueColumn.isEmpty())
                values.append(it.value());
        } else {
            q = m_store.query(QStringLiteral("UPDATE %1 SET %2 = ?").arg(m_table, m_valueColumn) + whereRow());
            // SET stands before WHERE in the statement, so the new value is bound ahead of the
            // owner and keys.
            values = QVariantList { it.value() } + bound(it.key());
        }
        if (!execBound(q, values))
            return false;
    }
    return true;
}

} // namespace demo
