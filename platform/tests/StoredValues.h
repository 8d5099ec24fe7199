#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringList>

class PlatformHarness;

// Every value the demo platform stores, each under its place: the table and
// column with the row's key (its primary key, else its row id), and inside a cell holding a JSON document each
// value under its path. Two reads tell which values a save changed, so an
// editor's test checks that a save changed what the operator changed and
// nothing else. A read is one query: SQLite joins each table's columns into
// one text, which the comparison takes apart only for the tables that
// differ.
class StoredValues
{
public:
    explicit StoredValues(const PlatformHarness &platform);

    // What differs from an earlier read, sorted, one line per value:
    // "table.column = value" (or "table.column.path.in.document = value")
    // for a value changed or added, "table.column gone" for one removed.
    // The row's key is left out, so a line reads the same for any record.
    // Tables named in leftOut are not compared (by default the operation
    // log, which a save adds to).
    QStringList changesSince(const StoredValues &before, const QStringList &leftOut = { kOperationLog }) const;

    static const QString kOperationLog;

private:
    struct Table
    {
        QStringList columns;
        int count = 0;
        QString rows; // each column's cells joined, then the columns, the rows' keys first
    };
    QMap<QString, Table> m_tables;
};

// The value at a dotted path ("fields.device.device_name", "a.2.b") of a
// journal line or any JSON value; undefined when the path leads nowhere.
QJsonValue jsonAt(const QJsonValue &value, const QString &path);

// The last line of a journal (PlatformHarness::journalOf) as one object;
// empty when the journal holds none.
QJsonObject lastLine(const QJsonArray &lines);
