#pragma once

#include <QString>
#include <QVariantList>

#include <vector>

class QSqlQuery;
class QuorObject;

namespace quor {
struct ClassInfo;
struct FieldInfo;
} // namespace quor

namespace demo {

// The columns of a module's table that hold one record class: one column
// per scalar field, named after the field, in the record's layout order
// (lists, maps and nested records are left out). The "id" field is the
// table's INTEGER PRIMARY KEY. Texts are stored as UTF-8 text so that they
// compare and match (LIKE) as texts.
class RecordColumns
{
public:
    explicit RecordColumns(const quor::ClassInfo &info);

    // "id INTEGER PRIMARY KEY, name TEXT NOT NULL DEFAULT '', ..." for
    // CREATE TABLE.
    QString definitions() const;
    // "id, name, ..." (each name after prefix, e.g. "a.").
    QString names(const QString &prefix = QString()) const;
    // "name = ?, ..." of every column but the id.
    QString assignments() const;
    // "?, ?, ..." for every column but the id.
    QString placeholders() const;
    // Binds the values of every column but the id, in column order.
    void bind(QSqlQuery &query, const QuorObject &record) const;
    // Fills the record's fields from the query's columns starting at
    // firstColumn, in the order of names().
    void read(const QSqlQuery &query, int firstColumn, QuorObject &record) const;
    // names() without the id, for INSERT.
    QString namesWithoutId() const;

private:
    std::vector<const quor::FieldInfo *> m_fields; // the id field first
};

} // namespace demo
