/*
 * Reads the platform's whole database into one text per table and compares two such reads value by
 * value. The constructor lists the tables and their key columns, then has SQLite join the cells
 * with control characters. changesSince() skips tables whose texts are equal, splits the others
 * into rows by key, and breaks changed cells holding JSON into paths. Two free functions look up
 * values in JSON and are independent of the stored tables.
 */
#include "StoredValues.h"

#include "PlatformHarness.h"

#include <QDebug>
#include <QHash>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVector>

const QString StoredValues::kOperationLog = QString::fromLatin1(PlatformHarness::kOperationLogTable);

namespace {

// Between the cells of a column and between columns: control characters
// no stored text holds (blobs are read as hexadecimal).
const QChar kCellEnd(0x1f);
// These are characters 31 and 30, which the constructor's SQL writes as char(31) and char(30);
// both places must change together.
const QChar kColumnEnd(0x1e);

// A cell's value under place; a JSON document's values each under its path.
void addValue(QMap<QString, QString> &values, const QString &place, const QJsonValue &value)
{
    // Walks down to the single values: {"a":[5]} at place t.c gives t.c.a.0 = 5. An empty object
    // or array has no values below it, so it is entered as {} or []; otherwise a list that was
    // emptied would show only its old items as gone.
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        if (object.isEmpty())
            values.insert(place, QStringLiteral("{}"));
        for (auto it = object.begin(); it != object.end(); ++it)
            addValue(values, place + QLatin1Char('.') + it.key(), it.value());
    } else if (value.isArray()) {
        const QJsonArray array = value.toArray();
        if (array.isEmpty())
            values.insert(place, QStringLiteral("[]"));
        for (int i = 0; i < array.size(); ++i)
            addValue(values, place + QLatin1Char('.') + QString::number(i), array.at(i));
    } else {
        // Numbers and booleans are turned into text, so 1 and "1" read the same.
        values.insert(place, value.isString() ? value.toString() : value.toVariant().toString());
    }
}

QMap<QString, QString> cellValues(const QString &place, const QString &text)
{
    QMap<QString, QString> values;
    const QString trimmed = text.trimmed();
    // Only text that starts like an object or array is parsed. If parsing fails, the cell counts
    // as plain text, untrimmed.
    if (trimmed.startsWith(QLatin1Char('{')) || trimmed.startsWith(QLatin1Char('['))) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
        if (error.error == QJsonParseError::NoError) {
            addValue(values, place, document.isObject() ? QJsonValue(document.object()) : document.array());
            return values;
        }
    }
    values.insert(place, text);
    return values;
}

// A table's rows by key, each its cells, from its columns' joined texts.
QHash<QString, QStringList> rowsOf(const QString &text, int count)
{
    // The first column holds the keys and the others the cells. With keys 1, 2 and columns x, y
    // and p, q, row 1 is x, p and row 2 is y, q. The count is passed in because an empty table and
    // a single row of empty cells give the same text.
    QVector<QStringList> columns;
    for (const QString &column : text.split(kColumnEnd))
        columns << column.split(kCellEnd);
    QHash<QString, QStringList> rows;
    for (int r = 0; r < count; ++r) {
        QStringList cells;
        for (int c = 1; c < columns.size(); ++c)
            cells << columns[c].value(r);
        rows.insert(columns[0].value(r), cells);
    }
    return rows;
}

} // namespace

StoredValues::StoredValues(const PlatformHarness &platform)
{
    // Qt finds connections by name, and the object's address keeps two objects from sharing one.
    const QString connection = QStringLiteral("stored-values-%1").arg(quintptr(this));
    {
        // The database and query objects live in this inner block so that they are gone before
        // removeDatabase(), which must not meet a connection in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(platform.dataDir() + QStringLiteral("/platform.db"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!db.open()
            || !q.exec(QStringLiteral("SELECT m.name, p.name, p.pk FROM sqlite_master m, pragma_table_info(m.name) p "
                                      "WHERE m.type = 'table' ORDER BY m.name, p.cid"))) {
            qWarning().noquote() << "StoredValues: the platform's database does not open";
            return;
        }
        // A row's key: its primary key (a row replaced keeps it), else its
        // row id.
        QHash<QString, QStringList> keys;
        while (q.next()) {
            const QString name = q.value(0).toString();
            const QString column = q.value(1).toString();
            m_tables[name].columns << column;
            // pk is a column's place in the primary key, counted from 1, and 0 outside it. A key
            // of several columns is joined with char(29) below.
            if (q.value(2).toInt() > 0)
                keys[name] << QStringLiteral("ifnull(\"%1\", '')").arg(column);
        }
        // One query for all tables, each column of a table joined into one
        // text and the columns into one: SQLite allocates a few times a
        // table, not a row (every allocation is traced in the sanitizers'
        // build), and Qt reads one value a table.
        QStringList selects;
        for (auto it = m_tables.begin(); it != m_tables.end(); ++it) {
            const QStringList key = keys.value(it.key());
            QStringList columns { key.isEmpty() ? QStringLiteral("rowid")
                                                : key.join(QStringLiteral(" || char(29) || ")) };
            // Without ifnull, group_concat would skip a NULL and the column's later cells would
            // move up to the wrong rows. NULL and empty text therefore read alike.
            for (const QString &column : qAsConst(it->columns))
                columns << QStringLiteral("CASE WHEN typeof(\"%1\") = 'blob' THEN hex(\"%1\") ELSE "
                                          "ifnull(\"%1\", '') END")
                               .arg(column);
            // Wraps the key column too. group_concat over no rows is NULL, which would turn the
            // whole joined text into NULL, hence the outer ifnull.
            for (QString &column : columns)
                column = QStringLiteral("ifnull(group_concat(%1, char(31)), '')").arg(column);
            // Each table yields three result columns however wide it is, so they all fit one UNION
            // ALL. Passing both arguments in one call keeps a % in a column's name from being
            // taken for a place marker.
            selects << QStringLiteral("SELECT '%1', count(*), %2 FROM \"%1\"")
                           .arg(it.key(), columns.join(QStringLiteral(" || char(30) || ")));
        }
        if (!q.exec(selects.join(QStringLiteral(" UNION ALL ")))) {
            qWarning().noquote() << "StoredValues: the tables do not read:" << q.lastError().text();
            // The first query has already entered the tables' columns; clearing them keeps a
            // failed read from passing for a set of empty tables.
            m_tables.clear();
            return;
        }
        while (q.next()) {
            Table &table = m_tables[q.value(0).toString()];
            table.count = q.value(1).toInt();
            table.rows = q.value(2).toString();
        }
    }
    QSqlDatabase::removeDatabase(connection);
}

QStringList StoredValues::changesSince(const StoredValues &before, const QStringList &leftOut) const
{
    QStringList changes;
    // Names from both reads, so a table present in only one is compared with an empty one.
    QStringList names = m_tables.keys() + before.m_tables.keys();
    names.removeDuplicates();
    for (const QString &name : qAsConst(names)) {
        if (leftOut.contains(name))
            continue;
        const Table now = m_tables.value(name);
        const Table was = before.m_tables.value(name);
        // The cheap test that spares most of the work. The count is part of it because no rows and
        // one row of empty cells have the same text.
        if (now.rows == was.rows && now.count == was.count && now.columns == was.columns)
            continue;
        const QHash<QString, QStringList> rowsNow = rowsOf(now.rows, now.count);
        const QHash<QString, QStringList> rowsWas = rowsOf(was.rows, was.count);
        QStringList keys = rowsNow.keys() + rowsWas.keys();
        keys.removeDuplicates();
        for (const QString &key : qAsConst(keys)) {
            const QStringList cellsNow = rowsNow.value(key);
            const QStringList cellsWas = rowsWas.value(key);
            if (cellsNow == cellsWas)
                continue;
            QMap<QString, QString> valuesNow;
            QMap<QString, QString> valuesWas;
            for (int i = 0; i < qMax(now.columns.size(), was.columns.size()); ++i) {
                // An added row's empty cell equals the missing old one and gives no line. For a
                // removed row the size check fails, so its cells go on and are listed as gone.
                if (i < cellsNow.size() && cellsNow.value(i) == cellsWas.value(i))
                    continue;
                const QString place = name + QLatin1Char('.') + now.columns.value(i, was.columns.value(i));
                if (i < cellsNow.size())
                    valuesNow.unite(cellValues(place, cellsNow[i]));
                if (i < cellsWas.size())
                    valuesWas.unite(cellValues(place, cellsWas[i]));
            }
            // Both sides of a changed JSON cell are broken up in full, so paths with equal values
            // are dropped here.
            for (auto it = valuesNow.begin(); it != valuesNow.end(); ++it) {
                if (!valuesWas.contains(it.key()) || valuesWas.value(it.key()) != it.value())
                    changes << it.key() + QStringLiteral(" = ") + it.value();
            }
            for (auto it = valuesWas.begin(); it != valuesWas.end(); ++it) {
                if (!valuesNow.contains(it.key()))
                    changes << it.key() + QStringLiteral(" gone");
            }
        }
    }
    // The row keys came from a hash in no fixed order, so sorting makes the result repeatable. Two
    // rows changed alike leave two equal lines.
    changes.sort();
    return changes;
}

QJsonValue jsonAt(const QJsonValue &value, const QString &path)
{
    // A number is an index only while an array is at hand; in an object, "2" is looked up as a
    // key. An index out of range gives undefined, and any further step then ends in the last
    // branch. An empty path returns the value itself.
    QJsonValue at = value;
    for (const QString &step : path.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        bool isIndex = false;
        const int index = step.toInt(&isIndex);
        if (at.isArray() && isIndex)
            at = at.toArray().at(index);
        else if (at.isObject())
            at = at.toObject().value(step);
        else
            return QJsonValue(QJsonValue::Undefined);
    }
    return at;
}

QJsonObject lastLine(const QJsonArray &lines)
{
    return lines.isEmpty() ? QJsonObject() : lines.last().toObject();
}
