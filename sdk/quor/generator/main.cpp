// quorgen: turns the record and message tables into C++.
//
//   quorgen --library NAME --out DIR --umbrella NAME --append-function NAME
//           --metatype-function NAME [--imported-metatype-function NAME]
//           [--imported-umbrella NAME] [--helpers DIR] [--import FILE]... TABLE...
//
// Imported tables (other libraries', each in <library>/tables/) are read for
// their names and types only; code is written for the TABLE files.

#include "CodeEmitter.h"
#include "TableParser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    CodeEmitter::Options options;
    QStringList imports, tables;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        auto value = [&]() { return i + 1 < args.size() ? args[++i] : QString(); };
        if (a == "--library")
            options.library = value();
        else if (a == "--out")
            options.outDir = value();
        else if (a == "--helpers")
            options.helperDir = value();
        else if (a == "--umbrella")
            options.umbrella = value();
        else if (a == "--append-function")
            options.appendFunction = value();
        else if (a == "--metatype-function")
            options.metaTypeFunction = value();
        else if (a == "--imported-metatype-function")
            options.importedMetaTypeFunction = value();
        else if (a == "--import")
            imports << value();
        else if (a == "--imported-umbrella")
            options.importedUmbrella = value();
        else
            tables << a;
    }
    QTextStream err(stderr);
    if (options.library.isEmpty() || options.outDir.isEmpty() || options.umbrella.isEmpty()
        || tables.isEmpty()) {
        err << "usage: quorgen --library NAME --out DIR --umbrella NAME ... TABLE...\n";
        return 2;
    }
    TableSet set;
    TableParser parser;
    QString error;
    // The data-model library's base class is hand-written.
    TableRow root;
    root.kind = RowKind::Extern;
    root.name = QStringLiteral("QuorObject");
    root.header = QStringLiteral("QuorObject.h");
    root.library = QStringLiteral("quor");
    set.byName.insert(root.name, 0);
    set.rows.append(root);
    for (const QString &path : imports) {
        // <library>/tables/<stem>.table
        const QString importLibrary = QFileInfo(QFileInfo(path).absolutePath()).dir().dirName();
        if (!parser.parseFile(path, importLibrary, set, error)) {
            err << error << '\n';
            return 1;
        }
    }
    for (const QString &path : tables) {
        if (!parser.parseFile(path, options.library, set, error)) {
            err << error << '\n';
            return 1;
        }
    }
    CodeEmitter emitter(set, options);
    QStringList errors;
    if (!emitter.validate(errors)) {
        for (const QString &e : errors)
            err << e << '\n';
        return 1;
    }
    if (!emitter.writeFiles(error)) {
        err << error << '\n';
        return 1;
    }
    return 0;
}
