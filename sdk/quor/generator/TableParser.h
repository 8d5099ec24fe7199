#pragma once

#include "TableModel.h"

// Reads table files. A row is `class | base | command word | answer class |
// fields`, fields separated by ";" as `name : type [options]`; a line that
// starts with blanks continues the row above; "#" starts a comment. Other
// row forms: `enum Name | | | | a = 0; b = 1`, `alias Name | type` and
// `extern Name | base | header | field; ...` (a hand-written class the
// tables build on, with the names of its fields).
class TableParser
{
public:
    // Appends the rows of one file; false with a message on a syntax error.
    bool parseFile(const QString &path, const QString &library, TableSet &tables, QString &error);

private:
    bool parseRow(const QString &text, TableRow &row, QString &error);
    bool parseField(const QString &text, FieldRow &field, QString &error);
};
