/*
 * Turns parsed table rows into C++ sources: a header and a source for each table, a small
 * forwarding header for each type, and the umbrella, registry and meta-type files. writeFiles
 * drives the work, taking the tables from ownStems and the declaration order from ownRowsOf, and
 * the other methods return text. validate has to succeed beforehand; writeFiles does not call it,
 * and accessors uses some lookups without checking them. Naming decisions such as memberName and
 * headerOf are shared by all emitters, because declarations, definitions and includes must agree.
 */
#include "CodeEmitter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <functional>

namespace {

// These names need no table row and no include. list and map are here because referencedNames
// splits a type into words and would otherwise report them.
const QSet<QString> &builtinTypes()
{
    static const QSet<QString> types { "int32", "int64", "float", "double", "bool", "string", "list", "map" };
    return types;
}

// Writes `text` to `path` unless the file already holds exactly that, so
// an unchanged table does not recompile its dependants.
bool writeIfChanged(const QString &path, const QString &text, QString &error)
{
    // The comparison is made on the UTF-8 bytes that would be written. A file that does not exist
    // fails to open and falls through to the write.
    const QByteArray bytes = text.toUtf8();
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes)
        return true;
    // Closes the read handle before the same path is opened for writing.
    existing.close();
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size()) {
        error = path + ": cannot write";
        return false;
    }
    return true;
}

// Adds no escapes, so the text has to be valid inside a C++ string literal as it stands.
QString quoted(const QString &text)
{
    return '"' + text + '"';
}

} // namespace

CodeEmitter::CodeEmitter(const TableSet &tables, const Options &options)
    : m_tables(tables)
    , m_options(options)
{
}

// Translates a table type by peeling off one container at a time: list<map<int32,string>> becomes
// std::vector<std::map<int32_t, std::string>>. Names are compared exactly, so the text must hold
// no blanks. Anything unknown, such as float or a class name, is returned as it is.
QString CodeEmitter::cppType(const QString &t) const
{
    if (t == QLatin1String("int32"))
        return QStringLiteral("int32_t");
    if (t == QLatin1String("int64"))
        return QStringLiteral("int64_t");
    if (t == QLatin1String("string"))
        return QStringLiteral("std::string");
    if (t.startsWith(QLatin1String("list<")))
        return "std::vector<" + cppType(t.mid(5).chopped(1)) + ">";
    if (t.startsWith(QLatin1String("map<"))) {
        const QString inner = t.mid(4).chopped(1);
        // The first comma ends the key, since keys are plain types; later commas belong to the
        // value, as in map<int32,map<int64,string>>.
        const int comma = inner.indexOf(',');
        return "std::map<" + cppType(inner.left(comma)) + ", " + cppType(inner.mid(comma + 1)) + ">";
    }
    return t;
}

// Decides whether a value is passed by value and gets an empty initialiser. An alias does not
// count, even when it stands for a number.
bool CodeEmitter::isScalar(const QString &t) const
{
    if (t == "int32" || t == "int64" || t == "float" || t == "double" || t == "bool")
        return true;
    const TableRow *row = m_tables.find(t);
    return row && row->kind == RowKind::Enum;
}

// Picks the identifiers out of a type and drops the built-in ones: map<int32,list<OstrelPaging>>
// gives just OstrelPaging. Repeated names are kept.
QStringList CodeEmitter::referencedNames(const QString &t) const
{
    QStringList names;
    static const QRegularExpression word(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
    auto it = word.globalMatch(t);
    while (it.hasNext()) {
        const QString w = it.next().captured();
        if (!builtinTypes().contains(w))
            names << w;
    }
    return names;
}

QString CodeEmitter::classKind(const TableRow &row) const
{
    // Starts at the row itself and climbs the base chain, so the nearest of the three message
    // classes decides. A request that reaches OstrelMessage further up is still a Request.
    for (const TableRow *r = &row; r; r = m_tables.find(r->base)) {
        if (r->name == QLatin1String("OstrelRequestMessage"))
            return QStringLiteral("Request");
        if (r->name == QLatin1String("OstrelResponseMessage"))
            return QStringLiteral("Response");
        if (r->name == QLatin1String("OstrelMessage"))
            return QStringLiteral("Notify");
        if (r->base.isEmpty())
            break;
    }
    // Outside the message tree only the library separates the two remaining kinds.
    return row.library == QLatin1String("quor") ? QStringLiteral("Record") : QStringLiteral("Structure");
}

// Records and structures travel by value in queued signals; messages travel
// by pointer and need no meta-type.
bool CodeEmitter::isValueClass(const TableRow &row) const
{
    const QString kind = classKind(row);
    return kind == QLatin1String("Record") || kind == QLatin1String("Structure");
}

// Returns the answer class of a request, or nothing for other classes and for a table entry of
// "-". Without an entry the name is derived: OstrelLoginRequestMessage gives
// OstrelLoginResponseMessage.
QString CodeEmitter::answerOf(const TableRow &row) const
{
    if (classKind(row) != QLatin1String("Request") || row.answer == QLatin1String("-"))
        return QString();
    if (!row.answer.isEmpty())
        return row.answer;
    QString stem = row.name;
    // Removes 14 characters without looking at them, so a request whose name ends differently must
    // name its answer in the table.
    stem.chop(QStringLiteral("RequestMessage").size());
    return stem + "ResponseMessage";
}

// An explicit public mark wins. Fields of the quor library are otherwise private, as accessors
// always gives them get_ and set_ methods; elsewhere a field is private once the table names a
// getter or setter.
bool CodeEmitter::isPublicMember(const TableRow &row, const FieldRow &field) const
{
    if (field.isPublic)
        return true;
    if (row.library == QLatin1String("quor"))
        return false;
    return field.getter.isEmpty() && field.setter.isEmpty();
}

// Only the C++ member gets the prefix; the wire name in classDefinition stays the plain field
// name.
QString CodeEmitter::memberName(const TableRow &row, const FieldRow &field) const
{
    return isPublicMember(row, field) ? field.name : "m_" + field.name;
}

QString CodeEmitter::headerOf(const TableRow &row) const
{
    if (row.kind == RowKind::Extern)
        return row.header;
    // Has to give the same file name that writeFiles uses for the table's header.
    return row.library + "_" + row.tableStem + ".h";
}

// Collects every problem instead of stopping at the first. The result is true only if the list is
// empty at the end, so messages already in it on entry also make it false.
bool CodeEmitter::validate(QStringList &errors) const
{
    for (const TableRow &row : m_tables.rows) {
        if (!isOwn(row))
            continue;
        const QString where
            = QStringLiteral("%1.table:%2: %3").arg(row.tableStem).arg(row.line).arg(row.name);
        if (row.kind == RowKind::Alias) {
            for (const QString &n : referencedNames(row.base)) {
                if (!m_tables.find(n))
                    errors << where + ": unknown type " + n;
            }
            continue;
        }
        // Enums and externs refer to no other rows, so there is nothing to look up for them.
        if (row.kind != RowKind::Class)
            continue;
        if (!row.base.isEmpty()) {
            const TableRow *base = m_tables.find(row.base);
            // A base must be a class or an extern; an enum or an alias under that name is reported
            // as unknown.
            if (!base || (base->kind != RowKind::Class && base->kind != RowKind::Extern))
                errors << where + ": unknown base " + row.base;
        }
        const QString kind = classKind(row);
        if (kind == QLatin1String("Request")) {
            // An empty answer is accepted here: it is how answerOf reports a request marked "-".
            const QString answer = answerOf(row);
            if (!answer.isEmpty()) {
                const TableRow *a = m_tables.find(answer);
                if (!a || classKind(*a) != QLatin1String("Response"))
                    errors << where + ": no response class " + answer;
            }
        } else if (!row.command.isEmpty() || !row.answer.isEmpty()) {
            errors << where + ": only requests carry a command word and an answer";
        }
        // Gathers the field names of the whole base chain. ClassInfo::field returns the first
        // match and base fields come first, so a repeated name would hide the derived field.
        QSet<QString> inherited;
        for (const TableRow *b = m_tables.find(row.base); b;
             b = b->base.isEmpty() ? nullptr : m_tables.find(b->base)) {
            for (const FieldRow &f : b->fields)
                inherited.insert(f.name);
        }
        QSet<QString> seen;
        for (const FieldRow &f : row.fields) {
            if (seen.contains(f.name))
                errors << where + ": field " + f.name + " twice";
            if (inherited.contains(f.name))
                errors << where + ": field " + f.name + " is already a field of a base class";
            seen.insert(f.name);
            for (const QString &n : referencedNames(f.type)) {
                if (!m_tables.find(n))
                    errors << where + ": field " + f.name + ": unknown type " + n;
            }
            const bool isList = f.type.startsWith(QLatin1String("list<"));
            const bool isMap = f.type.startsWith(QLatin1String("map<"));
            // The emitted adder uses push_back or operator[], and the key methods below use find
            // and erase, hence these container rules.
            if (!f.adder.isEmpty() && !isList && !isMap)
                errors << where + ": add= needs a list or a map: " + f.name;
            if ((!f.keyGetter.isEmpty() || !f.keysGetter.isEmpty() || !f.remover.isEmpty()) && !isMap)
                errors << where + ": key-get=, keys= and remove= need a map: " + f.name;
            if (!f.adderArgs.isEmpty()) {
                // Strips list< and > to get the element's row. Arguments must be fields declared
                // in that row itself; inherited ones are not searched, and with an unknown element
                // each argument is reported.
                const TableRow *element = m_tables.find(f.type.mid(5).chopped(1));
                for (const QString &arg : f.adderArgs) {
                    bool found = false;
                    for (const FieldRow &ef : element ? element->fields : QVector<FieldRow>())
                        found = found || ef.name == arg;
                    if (!found)
                        errors << where + ": add= argument " + arg + " is not a field of the element";
                }
            }
        }
    }
    return errors.isEmpty();
}

// Writes the inline methods of one field. A string field name in the quor library yields get_name
// returning const std::string & and set_name taking one, both on m_name; a scalar is returned and
// taken by value.
QString CodeEmitter::accessors(const TableRow &row, const FieldRow &f) const
{
    const QString T = cppType(f.type);
    const QString M = memberName(row, f);
    const bool scalar = isScalar(f.type);
    const QString in = scalar ? T + " v" : "const " + T + " &v";
    QString out;
    QStringList getters, setters;
    // The fixed get_ and set_ names are added to those from the table, so one field may end up
    // with two getters on the same member.
    if (row.library == QLatin1String("quor")) {
        getters << "get_" + f.name;
        setters << "set_" + f.name;
    }
    if (!f.getter.isEmpty())
        getters << f.getter;
    if (!f.setter.isEmpty())
        setters << f.setter;
    for (const QString &g : getters)
        out += QStringLiteral("    %1 %2() const { return %3; }\n")
                   .arg(scalar ? T : "const " + T + " &", g, M);
    for (const QString &s : setters)
        out += QStringLiteral("    void %1(%2) { %3 = v; }\n").arg(s, in, M);
    // Hands out a non-const reference, so callers can change the member in place.
    if (!f.mutGetter.isEmpty())
        out += QStringLiteral("    %1 &%2() { return %3; }\n").arg(T, f.mutGetter, M);
    const bool isMap = f.type.startsWith(QLatin1String("map<"));
    QString keyType, valueType, valueTable;
    if (isMap) {
        const QString inner = f.type.mid(4).chopped(1);
        const int comma = inner.indexOf(',');
        keyType = cppType(inner.left(comma));
        valueTable = inner.mid(comma + 1);
        valueType = cppType(valueTable);
    }
    // The emitted map adder overwrites the value of a key that is already present, while the list
    // adders append and keep duplicates.
    if (!f.adder.isEmpty() && isMap) {
        out += QStringLiteral("    void %1(const %2 &key, const %3 &value) { %4[key] = value; }\n")
                   .arg(f.adder, keyType, valueType, M);
    } else if (!f.adder.isEmpty() && f.adderArgs.isEmpty()) {
        const QString element = cppType(f.type.mid(5).chopped(1));
        out += QStringLiteral("    void %1(const %2 &value) { %3.push_back(value); }\n")
                   .arg(f.adder, element, M);
    } else if (!f.adder.isEmpty()) {
        // Emits an adder that takes the element's fields one by one and builds the element itself.
        // It relies on validate having found the element's row and each argument in it.
        const TableRow *element = m_tables.find(f.type.mid(5).chopped(1));
        QStringList params, assigns;
        // The outer loop runs over the arguments, so the parameters follow the order in the
        // table's add= entry and not the order of the element's fields.
        for (const QString &arg : f.adderArgs) {
            for (const FieldRow &ef : element->fields) {
                if (ef.name != arg)
                    continue;
                const QString et = cppType(ef.type);
                params << (isScalar(ef.type) ? et + " " + arg : "const " + et + " &" + arg);
                // The adder belongs to another class and cannot reach a private member, so it goes
                // through the set_ method for those.
                assigns << (isPublicMember(*element, ef) ? QStringLiteral("e.%1 = %1;").arg(arg)
                                                         : QStringLiteral("e.set_%1(%1);").arg(arg));
            }
        }
        out += QStringLiteral(
            "    void %1(%2)\n    {\n        %3 e;\n        %4\n        %5.push_back(e);\n    }\n")
                   .arg(f.adder, params.join(", "), element->name, assigns.join(" "), M);
    }
    if (!f.keyGetter.isEmpty()) {
        // The value for an absent key is wrapped in the value type, so a missing value of -1 in an
        // int32 map is emitted as int32_t(-1). Without an entry it is a default-constructed value.
        const QString missing
            = f.missingValue.isEmpty() ? valueType + "()" : valueType + "(" + f.missingValue + ")";
        // The lookup uses find because operator[] would insert the key and cannot be called in a
        // const method.
        out += QStringLiteral("    %1 %2(const %3 &key) const\n    {\n        auto it = %4.find(key);\n"
                              "        return it == %4.end() ? %5 : it->second;\n    }\n")
                   .arg(valueType, f.keyGetter, keyType, M, missing);
    }
    if (!f.remover.isEmpty()) {
        // Erasing a key that is not in the map has no effect.
        out += QStringLiteral("    void %1(const %2 &key) { %3.erase(key); }\n").arg(f.remover, keyType, M);
    }
    if (!f.keysGetter.isEmpty()) {
        // The keys are a copy in ascending map order, so the caller may remove entries while going
        // through them.
        out += QStringLiteral(
            "    std::vector<%1> %2() const\n    {\n        std::vector<%1> keys;\n"
            "        for (const auto &entry : %3)\n            keys.push_back(entry.first);\n"
            "        return keys;\n    }\n")
                   .arg(keyType, f.keysGetter, M);
    }
    return out;
}

QString CodeEmitter::classDeclaration(const TableRow &row) const
{
    const QString base = row.base.isEmpty() ? QStringLiteral("QuorObject") : row.base;
    QString out = QStringLiteral("class %1 : public %2\n{\npublic:\n").arg(row.name, base);
    // The constructor exists only to set the command word, so a class without one keeps the
    // implicit constructor.
    if (!row.command.isEmpty())
        out += QStringLiteral("    %1() { setCmd(%2); }\n").arg(row.name, quoted(row.command));
    // The typed operators are what equalAs picks when the class is used as a field or list
    // element; without them its type description would not compile.
    out += QStringLiteral(
        "    static const quor::ClassInfo &staticClassInfo();\n"
        "    const quor::ClassInfo &classInfo() const override { return staticClassInfo(); }\n"
        "    bool operator==(const %1 &o) const { return quor::fieldsEqual(*this, o); }\n"
        "    bool operator!=(const %1 &o) const { return !quor::fieldsEqual(*this, o); }\n")
               .arg(row.name);
    for (const FieldRow &f : row.fields)
        out += accessors(row, f);
    // A helper file named after the class is included inside the class body, where access is still
    // public. Its existence is tested while generating, so adding or removing one takes effect on
    // the next run.
    if (!m_options.helperDir.isEmpty() && QFileInfo::exists(m_options.helperDir + "/" + row.name + ".inc"))
        out += QStringLiteral("#include \"%1.inc\"\n").arg(row.name);
    // Members stay in table order, and an access label is written only when the access changes:
    // public, private, private, public needs two labels. The start value matches the public: that
    // opened the class.
    bool isPublicNow = true;
    for (const FieldRow &f : row.fields) {
        const bool pub = isPublicMember(row, f);
        if (pub != isPublicNow) {
            out += pub ? "\npublic:\n" : "\nprivate:\n";
            isPublicNow = pub;
        }
        // A default from the table is copied as C++ text. Scalars without one get {} so that they
        // start at zero; strings and containers initialise themselves.
        QString init;
        if (!f.defaultValue.isEmpty())
            init = " = " + f.defaultValue;
        else if (isScalar(f.type))
            init = " {}";
        out += QStringLiteral("    %1 %2%3;\n").arg(cppType(f.type), memberName(row, f), init);
    }
    out += "};\n";
    if (isValueClass(row))
        out += "Q_DECLARE_METATYPE(" + row.name + ")\n";
    return out;
}

// Emits only the class's own fields, as makeClass puts the base's in front. The emitted alias S is
// required by the QUOR_FIELD macro.
QString CodeEmitter::classDefinition(const TableRow &row) const
{
    const QString base = row.base.isEmpty() ? QStringLiteral("QuorObject") : row.base;
    QStringList fields;
    for (const FieldRow &f : row.fields) {
        fields << QStringLiteral("        QUOR_FIELD(%1, %2, %3),\n")
                      .arg(quoted(f.name), memberName(row, f), f.isSecret ? "quor::Secret" : "quor::NoFlags");
    }
    // The many-argument form of arg replaces all places in one pass, so a percent sign inside an
    // inserted text is not taken for a place marker.
    return QStringLiteral(
        "const quor::ClassInfo &%1::staticClassInfo()\n{\n    using S = %1;\n"
        "    static const quor::ClassInfo info = quor::makeClass<S>(%2, &%3::staticClassInfo(),\n"
        "        quor::ClassKind::%4, %5, %6, {\n%7    });\n    return info;\n}\n\n")
        .arg(row.name, quoted(row.name), base, classKind(row), quoted(row.command), quoted(answerOf(row)),
            fields.join(QString()));
}

QVector<const TableRow *> CodeEmitter::ownRowsOf(const QString &stem) const
{
    // Declaration order: every row after the rows of the same table that
    // its base, fields or aliased type name.
    QVector<const TableRow *> rows;
    for (const TableRow &r : m_tables.rows) {
        if (isOwn(r) && r.tableStem == stem && r.kind != RowKind::Extern)
            rows << &r;
    }
    QVector<const TableRow *> ordered;
    QSet<QString> placed;
    // Repeats passes over the rows until all are placed. If A derives from B but is listed first,
    // the first pass places B and the second places A.
    while (ordered.size() < rows.size()) {
        // A pass that places nothing would repeat without end, so it stops the loop.
        bool progressed = false;
        for (const TableRow *r : rows) {
            if (placed.contains(r->name))
                continue;
            QStringList deps = referencedNames(r->base);
            for (const FieldRow &f : r->fields)
                deps << referencedNames(f.type);
            bool ready = true;
            for (const QString &d : deps) {
                // Only other rows of the same table can hold a row back. Types from other tables
                // and externs arrive through includes, and a reference to the row itself is
                // ignored.
                const TableRow *dr = m_tables.find(d);
                if (dr && dr != r && isOwn(*dr) && dr->tableStem == stem && dr->kind != RowKind::Extern
                    && !placed.contains(d))
                    ready = false;
            }
            if (ready) {
                ordered << r;
                placed.insert(r->name);
                progressed = true;
            }
        }
        if (!progressed)
            break; // a cycle; the compiler will name it
    }
    return ordered;
}

// Lists each table once, in the order of first appearance. A table with nothing but externs gets
// no files.
QStringList CodeEmitter::ownStems() const
{
    QStringList stems;
    for (const TableRow &r : m_tables.rows) {
        if (isOwn(r) && r.kind != RowKind::Extern && !stems.contains(r.tableStem))
            stems << r.tableStem;
    }
    return stems;
}

QString CodeEmitter::tableHeader(const QString &stem) const
{
    const QVector<const TableRow *> rows = ownRowsOf(stem);
    QStringList includes { "QuorObject.h" };
    for (const TableRow *r : rows) {
        QStringList deps = referencedNames(r->base);
        for (const FieldRow &f : r->fields)
            deps << referencedNames(f.type);
        for (const QString &d : deps) {
            const TableRow *dr = m_tables.find(d);
            // Includes the header of each type declared elsewhere, once. An extern in this very
            // table counts as elsewhere, because its declaration lives in its own header.
            if (dr && !(isOwn(*dr) && dr->tableStem == stem && dr->kind != RowKind::Extern)
                && !includes.contains(headerOf(*dr)))
                includes << headerOf(*dr);
        }
    }
    QString out = "// Generated from " + stem + ".table; edit the table, not this file.\n#pragma once\n\n";
    for (const QString &inc : includes)
        out += "#include \"" + inc + "\"\n";
    out += "\n#include <QMetaType>\n\n#include <cstdint>\n#include <map>\n#include <string>\n#include "
           "<vector>\n\n";
    for (const TableRow *r : rows) {
        if (r->kind == RowKind::Enum) {
            QStringList values;
            for (const auto &v : r->enumValues)
                values << "    " + v.first + " = " + v.second;
            // The int32_t underlying type is what the static_assert in TypeOf demands of table
            // enums.
            out += "enum " + r->name + " : int32_t {\n" + values.join(",\n") + "\n};\nQ_DECLARE_METATYPE("
                + r->name + ")\n\n";
        } else if (r->kind == RowKind::Alias) {
            out += "using " + r->name + " = " + cppType(r->base) + ";\n\n";
        } else {
            out += classDeclaration(*r) + "\n";
        }
    }
    return out;
}

// Enums and aliases are complete in the header, so a table without classes gives a source holding
// just the include.
QString CodeEmitter::tableSource(const QString &stem) const
{
    QString out = "// Generated from " + stem + ".table; edit the table, not this file.\n#include \""
        + m_options.library + "_" + stem + ".h\"\n\n";
    for (const TableRow *r : ownRowsOf(stem)) {
        if (r->kind == RowKind::Class)
            out += classDefinition(*r);
    }
    return out;
}

// Collects the distinct list types used in aliases and fields, in table notation and at any depth:
// list<list<int32>> gives both itself and list<int32>, and map<int32,list<string>> gives
// list<string>.
QStringList CodeEmitter::listTypes(bool own) const
{
    QStringList lists;
    // A std::function is used because the lambda has to call itself by name.
    std::function<void(const QString &)> collect = [&](const QString &t) {
        if (t.startsWith(QLatin1String("list<"))) {
            if (!lists.contains(t))
                lists << t;
            collect(t.mid(5).chopped(1));
        } else if (t.startsWith(QLatin1String("map<"))) {
            const QString inner = t.mid(4).chopped(1);
            // Only the value part of a map is searched; keys are never lists.
            collect(inner.mid(inner.indexOf(',') + 1));
        }
    };
    for (const TableRow &r : m_tables.rows) {
        if (isOwn(r) != own)
            continue;
        if (r.kind == RowKind::Alias)
            collect(r.base);
        for (const FieldRow &f : r.fields)
            collect(f.type);
    }
    return lists;
}

QString CodeEmitter::umbrellaHeader() const
{
    QString out = "// Generated from the tables; edit the tables, not this file.\n#pragma once\n\n";
    if (!m_options.importedUmbrella.isEmpty())
        out += "#include \"" + m_options.importedUmbrella + ".h\"\n";
    for (const QString &stem : ownStems())
        out += "#include \"" + m_options.library + "_" + stem + ".h\"\n";
    // Qt declares std::vector<T> of every declared T itself, under the name
    // moc writes ("std::vector<int>"), so lists need no declaration here.
    out += "\n#include <vector>\n";
    out += "\n// Every class of the library, for the registry.\nvoid " + m_options.appendFunction
        + "(std::vector<const quor::ClassInfo *> &classes);\n";
    out += "// Registers the records, structures, enums, lists and list aliases for\n// queued "
           "signals.\nvoid "
        + m_options.metaTypeFunction + "();\n";
    return out;
}

// Follows table order without sorting by base: each staticClassInfo builds its base's description
// on demand. The emitted function appends, so several libraries can fill one vector.
QString CodeEmitter::registrySource() const
{
    QString out = "// Generated from the tables; edit the tables, not this file.\n#include \""
        + m_options.umbrella + ".h\"\n\nvoid " + m_options.appendFunction
        + "(std::vector<const quor::ClassInfo *> &classes)\n{\n";
    for (const TableRow &r : m_tables.rows) {
        if (isOwn(r) && r.kind == RowKind::Class)
            out += "    classes.push_back(&" + r.name + "::staticClassInfo());\n";
    }
    out += "}\n";
    return out;
}

QString CodeEmitter::metaTypeSource() const
{
    QString out = "// Generated from the tables; edit the tables, not this file.\n#include \""
        + m_options.umbrella + ".h\"\n\nvoid " + m_options.metaTypeFunction + "()\n{\n";
    // Calls the imported library's function first, so that one call registers both libraries.
    if (!m_options.importedMetaTypeFunction.isEmpty())
        out += "    " + m_options.importedMetaTypeFunction + "();\n";
    for (const TableRow &r : m_tables.rows) {
        // Message classes are left out because they travel by pointer.
        if (isOwn(r)
            && (r.kind == RowKind::Enum || r.kind == RowKind::Alias
                || (r.kind == RowKind::Class && isValueClass(r))))
            out += QStringLiteral("    qRegisterMetaType<%1>(\"%1\");\n").arg(r.name);
    }
    const QStringList imported = listTypes(false);
    for (const QString &l : listTypes(true)) {
        // Lists that the imported tables use too are left to the imported function. Both sides are
        // compared in table notation before translation to C++.
        if (!imported.contains(l))
            out += QStringLiteral("    qRegisterMetaType<%1>();\n").arg(cppType(l));
    }
    out += "}\n";
    return out;
}

// Stops at the first file that cannot be written, leaving its message in error; files written
// before that stay in place.
bool CodeEmitter::writeFiles(QString &error) const
{
    QDir().mkpath(m_options.outDir);
    const QString dir = m_options.outDir + "/";
    for (const QString &stem : ownStems()) {
        const QString base = dir + m_options.library + "_" + stem;
        if (!writeIfChanged(base + ".h", tableHeader(stem), error)
            || !writeIfChanged(base + ".cpp", tableSource(stem), error))
            return false;
    }
    // Gives every type a header of its own name that only includes its table's header, so users
    // can include a type without knowing which table declares it.
    for (const TableRow &r : m_tables.rows) {
        if (!isOwn(r) || r.kind == RowKind::Extern)
            continue;
        const QString text
            = "// Generated; declares " + r.name + ".\n#pragma once\n#include \"" + headerOf(r) + "\"\n";
        if (!writeIfChanged(dir + r.name + ".h", text, error))
            return false;
    }
    return writeIfChanged(dir + m_options.umbrella + ".h", umbrellaHeader(), error)
        && writeIfChanged(dir + m_options.library + "_registry.cpp", registrySource(), error)
        && writeIfChanged(dir + m_options.library + "_metatypes.cpp", metaTypeSource(), error);
}
