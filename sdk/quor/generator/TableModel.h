#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

// What one table row declares. Rows come from the *.table files of a
// library; the emitter turns each into C++ declarations and definitions.

struct FieldRow {
    QString name; // wire name, lower_snake unless a camelCase name is bound
    QString type; // table type: int32, string, list<T>, map<K,V>, a class or enum
    bool isPublic = false;
    bool isSecret = false;
    QString getter, setter, adder, keyGetter, keysGetter, mutGetter, remover;
    QStringList adderArgs; // add=X(a,b): element fields filled from the arguments
    QString missingValue; // value returned by key-get for an absent key
    QString defaultValue;
};

enum class RowKind { Class, Enum, Alias, Extern };

struct TableRow {
    RowKind kind = RowKind::Class;
    QString name;
    QString base; // classes and externs; the aliased type of an alias
    QString command;
    QString answer;
    QVector<FieldRow> fields;
    QVector<QPair<QString, QString>> enumValues; // name, value
    QString header; // externs: the header that declares the class
    QString tableStem; // the table file the row comes from
    QString library; // "quor" or "ostrelmessage"
    int line = 0;
};

struct TableSet {
    QVector<TableRow> rows;
    QMap<QString, int> byName; // row index by declared name
    const TableRow *find(const QString &name) const
    {
        auto it = byName.find(name);
        return it == byName.end() ? nullptr : &rows[*it];
    }
};
