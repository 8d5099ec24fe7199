/*
 * Turns table text into TableRow entries in a shared TableSet. Each file is read in two passes:
 * physical lines are first joined into logical rows, then parseRow splits a row into columns and
 * hands the field items of a class to parseField. Failures travel back up as false plus a message,
 * and parseFile adds the path and line. Since the set is carried from file to file, a name must be
 * unique across everything read into it, whatever its kind.
 */
#include "TableParser.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

namespace {

// Splits at `separator` outside <...> and (...).
QStringList splitTopLevel(const QString &text, QChar separator)
{
    // The brackets stay in the parts, so with ';' the text "m<a;b>;c" gives "m<a;b>" and "c".
    QStringList parts;
    int depth = 0;
    QString current;
    for (QChar c : text) {
        if (c == '<' || c == '(')
            ++depth;
        else if (c == '>' || c == ')')
            --depth;
        if (c == separator && depth == 0) {
            parts << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    // The last part has no separator after it. Empty text or a trailing separator therefore yields
    // an empty part, which the callers skip.
    parts << current.trimmed();
    return parts;
}

} // namespace

// Rows stored before a failing one stay in the set, so a false result leaves it partly filled.
bool TableParser::parseFile(const QString &path, const QString &library, TableSet &tables, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = path + ": cannot open";
        return false;
    }
    // Only the last suffix is dropped: "a.b.table" gives "a.b".
    const QString stem = QFileInfo(path).completeBaseName();
    QTextStream in(&file);
    // Holds the number of a row's first line with its joined text, so errors in a continuation
    // line are reported at the start of the row.
    QVector<QPair<int, QString>> logical;
    int lineNo = 0;
    while (!in.atEnd()) {
        QString line = in.readLine();
        ++lineNo;
        // The cut comes before the blank test, so a comment-only line vanishes and does not end
        // the row above it. A '#' inside a value also starts a comment.
        const int hash = line.indexOf('#');
        if (hash >= 0)
            line.truncate(hash);
        if (line.trimmed().isEmpty())
            continue;
        // The blank test above guarantees a first character here. An indented line with no row
        // before it starts a row itself.
        if (line.at(0).isSpace() && !logical.isEmpty())
            logical.last().second += ' ' + line.trimmed();
        else
            logical.append({ lineNo, line.trimmed() });
    }
    for (const auto &entry : logical) {
        TableRow row;
        row.tableStem = stem;
        row.library = library;
        row.line = entry.first;
        if (!parseRow(entry.second, row, error)) {
            error = QStringLiteral("%1:%2: %3").arg(path).arg(entry.first).arg(error);
            return false;
        }
        if (tables.byName.contains(row.name)) {
            error = QStringLiteral("%1:%2: %3 declared twice").arg(path).arg(entry.first).arg(row.name);
            return false;
        }
        // The index is taken before the append, so it equals the position the row is about to get.
        tables.byName.insert(row.name, tables.rows.size());
        tables.rows.append(row);
    }
    return true;
}

bool TableParser::parseRow(const QString &text, TableRow &row, QString &error)
{
    // Empty columns are kept, and value(n) gives an empty string for a column that is absent, so
    // the enum, alias and extern forms may leave out trailing columns.
    const QStringList columns = text.split('|');
    QString head = columns.value(0).trimmed();
    if (head.startsWith(QLatin1String("enum "))) {
        row.kind = RowKind::Enum;
        row.name = head.mid(5).trimmed();
        for (const QString &item : splitTopLevel(columns.value(4), ';')) {
            if (item.isEmpty())
                continue;
            const QStringList kv = item.split('=');
            if (kv.size() != 2) {
                error = "enum value must be `name = number`: " + item;
                return false;
            }
            row.enumValues.append({ kv[0].trimmed(), kv[1].trimmed() });
        }
        return true;
    }
    if (head.startsWith(QLatin1String("alias "))) {
        row.kind = RowKind::Alias;
        row.name = head.mid(6).trimmed();
        row.base = columns.value(1).trimmed();
        // The comma expression stores the message and yields false when the type is empty.
        return !row.base.isEmpty() || (error = "alias without a type", false);
    }
    if (head.startsWith(QLatin1String("extern "))) {
        row.kind = RowKind::Extern;
        row.name = head.mid(7).trimmed();
        row.base = columns.value(1).trimmed();
        row.header = columns.value(2).trimmed();
        // Fields of a hand-written class, by name only: rows deriving from it
        // must not reuse them.
        for (const QString &name : columns.value(3).split(';', Qt::SkipEmptyParts)) {
            FieldRow field;
            field.name = name.trimmed();
            row.fields.append(field);
        }
        return true;
    }
    // A class row needs all four bars even when its columns are empty: "Foo | | | |" splits into
    // five.
    if (columns.size() != 5) {
        error = QStringLiteral("expected 5 columns, found %1").arg(columns.size());
        return false;
    }
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    row.name = head;
    if (!identifier.match(row.name).hasMatch()) {
        error = "bad class name: " + row.name;
        return false;
    }
    row.base = columns[1].trimmed();
    row.command = columns[2].trimmed();
    row.answer = columns[3].trimmed();
    for (const QString &item : splitTopLevel(columns[4], ';')) {
        if (item.isEmpty())
            continue;
        FieldRow field;
        if (!parseField(item, field, error))
            return false;
        row.fields.append(field);
    }
    return true;
}

// Type and options are separated by spaces, so neither may contain one: "map<K, V>" would leave
// "V>" to be rejected as an unknown option.
bool TableParser::parseField(const QString &text, FieldRow &field, QString &error)
{
    const int colon = text.indexOf(':');
    if (colon < 0) {
        error = "field must be `name : type`: " + text;
        return false;
    }
    field.name = text.left(colon).trimmed();
    const QStringList words = text.mid(colon + 1).trimmed().split(' ', Qt::SkipEmptyParts);
    if (words.isEmpty()) {
        error = "field without a type: " + field.name;
        return false;
    }
    field.type = words[0];
    for (int i = 1; i < words.size(); ++i) {
        const QString &w = words[i];
        // Only the first '=' divides key from value, so a value may contain further ones.
        const int eq = w.indexOf('=');
        const QString key = eq < 0 ? w : w.left(eq);
        const QString value = eq < 0 ? QString() : w.mid(eq + 1);
        if (key == QLatin1String("pub")) {
            field.isPublic = true;
        } else if (key == QLatin1String("secret")) {
            field.isSecret = true;
        } else if (key == QLatin1String("get")) {
            field.getter = value;
        } else if (key == QLatin1String("set")) {
            field.setter = value;
        } else if (key == QLatin1String("add")) {
            // For "add=addUser(id,name)" the adder is "addUser"; the rest, "id,name)", loses its
            // last character and splits into "id" and "name".
            const int paren = value.indexOf('(');
            field.adder = paren < 0 ? value : value.left(paren);
            if (paren >= 0)
                field.adderArgs = value.mid(paren + 1).chopped(1).split(',');
        } else if (key == QLatin1String("key-get")) {
            field.keyGetter = value;
        } else if (key == QLatin1String("remove")) {
            field.remover = value;
        } else if (key == QLatin1String("keys")) {
            field.keysGetter = value;
        } else if (key == QLatin1String("mut")) {
            field.mutGetter = value;
        } else if (key == QLatin1String("missing")) {
            field.missingValue = value;
        } else if (key == QLatin1String("default")) {
            field.defaultValue = value;
        } else {
            error = "unknown field option: " + w;
            return false;
        }
    }
    return true;
}
