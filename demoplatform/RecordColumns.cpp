/*
 * Moves one record class between its C++ object and a database table, working from the class's
 * field table instead of handwritten SQL. The constructor settles one column order, and the text
 * builders, bind and read walk that same list, so names, placeholders and values match by
 * position. A column's SQL type and the conversion of its value both follow from the field's kind.
 */
#include "RecordColumns.h"

#include "QuorMeta.h"
#include "QuorObject.h"

#include <QSqlQuery>
#include <QStringList>

#include <string>

namespace demo {

namespace {

// The default in each definition lets a row be inserted without naming a column, and read then
// gets 0 or an empty text instead of NULL.
const char *sqlType(quor::Kind kind)
{
    switch (kind) {
    case quor::Kind::Float:
    case quor::Kind::Double:
        return "REAL NOT NULL DEFAULT 0";
    case quor::Kind::String:
        return "TEXT NOT NULL DEFAULT ''";
    default:
        return "INTEGER NOT NULL DEFAULT 0";
    }
}

// Enum fields get no column either; sqlType, valueOf and setValue have no case for them.
bool isScalar(quor::Kind kind)
{
    return kind != quor::Kind::List && kind != quor::Kind::Map && kind != quor::Kind::Record
        && kind != quor::Kind::Enum;
}

QVariant valueOf(const quor::FieldInfo &field, const QuorObject &record)
{
    const void *p = field.get(&record);
    switch (field.type->kind) {
    case quor::Kind::Int32:
        return *static_cast<const int32_t *>(p);
    case quor::Kind::Int64:
        // int64_t is long on some platforms, which QVariant has no constructor for, so the cast
        // picks one.
        return qlonglong(*static_cast<const int64_t *>(p));
    case quor::Kind::Float:
        return double(*static_cast<const float *>(p));
    case quor::Kind::Double:
        return *static_cast<const double *>(p);
    case quor::Kind::Bool:
        // Stored as 0 or 1 to suit the INTEGER column; setValue turns a nonzero number back into
        // true.
        return int(*static_cast<const bool *>(p));
    case quor::Kind::String:
        return QString::fromStdString(*static_cast<const std::string *>(p));
    default:
        return QVariant();
    }
}

void setValue(const quor::FieldInfo &field, QuorObject &record, const QVariant &value)
{
    void *p = field.get(&record);
    switch (field.type->kind) {
    case quor::Kind::Int32:
        *static_cast<int32_t *>(p) = value.toInt();
        break;
    case quor::Kind::Int64:
        *static_cast<int64_t *>(p) = value.toLongLong();
        break;
    case quor::Kind::Float:
        *static_cast<float *>(p) = value.toFloat();
        break;
    case quor::Kind::Double:
        *static_cast<double *>(p) = value.toDouble();
        break;
    case quor::Kind::Bool:
        *static_cast<bool *>(p) = value.toInt() != 0;
        break;
    case quor::Kind::String:
        *static_cast<std::string *>(p) = value.toString().toStdString();
        break;
    default:
        break;
    }
}

} // namespace

RecordColumns::RecordColumns(const quor::ClassInfo &info)
{
    // The id goes to index 0 wherever the class declares it, since loops elsewhere start at 1 to
    // skip it. The list points into info, which must outlive this object.
    m_fields.push_back(info.field("id"));
    for (const quor::FieldInfo &field : info.fields) {
        if (isScalar(field.type->kind) && std::string(field.name) != "id")
            m_fields.push_back(&field);
    }
}

QString RecordColumns::definitions() const
{
    // A string field name and a double field score give "id INTEGER PRIMARY KEY, name TEXT NOT
    // NULL DEFAULT '', score REAL NOT NULL DEFAULT 0".
    QStringList parts { QStringLiteral("id INTEGER PRIMARY KEY") };
    for (size_t i = 1; i < m_fields.size(); ++i)
        parts.append(QStringLiteral("%1 %2").arg(
            QLatin1String(m_fields[i]->name), QLatin1String(sqlType(m_fields[i]->type->kind))));
    return parts.join(QStringLiteral(", "));
}

QString RecordColumns::names(const QString &prefix) const
{
    QStringList parts;
    for (const quor::FieldInfo *field : m_fields)
        parts.append(prefix + QLatin1String(field->name));
    return parts.join(QStringLiteral(", "));
}

QString RecordColumns::namesWithoutId() const
{
    QStringList parts;
    for (size_t i = 1; i < m_fields.size(); ++i)
        parts.append(QLatin1String(m_fields[i]->name));
    return parts.join(QStringLiteral(", "));
}

QString RecordColumns::assignments() const
{
    QStringList parts;
    for (size_t i = 1; i < m_fields.size(); ++i)
        parts.append(QStringLiteral("%1 = ?").arg(QLatin1String(m_fields[i]->name)));
    return parts.join(QStringLiteral(", "));
}

QString RecordColumns::placeholders() const
{
    QStringList parts;
    for (size_t i = 1; i < m_fields.size(); ++i)
        parts.append(QStringLiteral("?"));
    return parts.join(QStringLiteral(", "));
}

// Binding is positional: a statement ending in "WHERE id = ?" needs its id bound after this call.
void RecordColumns::bind(QSqlQuery &query, const QuorObject &record) const
{
    for (size_t i = 1; i < m_fields.size(); ++i)
        query.addBindValue(valueOf(*m_fields[i], record));
}

void RecordColumns::read(const QSqlQuery &query, int firstColumn, QuorObject &record) const
{
    // Unlike bind this starts at 0, because names() lists the id. With firstColumn 2 the id comes
    // from column 2 and the next field from column 3.
    for (size_t i = 0; i < m_fields.size(); ++i)
        setValue(*m_fields[i], record, query.value(firstColumn + int(i)));
}

} // namespace demo
