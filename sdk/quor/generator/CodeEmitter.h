#pragma once

#include "TableModel.h"

#include <QSet>

// Writes the C++ of one library from its table rows: one header and one
// source per table file, one forwarding header per declared name, the
// library's umbrella header, its registry source and its meta-type
// registration source.
class CodeEmitter
{
public:
    struct Options {
        QString library; // "quor" or "ostrelmessage"
        QString outDir;
        QString helperDir; // hand-written <Class>.inc files included into class bodies
        QString umbrella; // umbrella header name without ".h"
        QString importedUmbrella; // the imported libraries' umbrella header, without ".h"
        QString appendFunction; // registry function of the library
        QString metaTypeFunction; // meta-type registration of the library
        QString importedMetaTypeFunction; // the imported library's, called first
    };

    CodeEmitter(const TableSet &tables, const Options &options);

    // Checks every row against the others; false with the reasons.
    bool validate(QStringList &errors) const;
    // Writes every file (only those whose text changed); false on an I/O error.
    bool writeFiles(QString &error) const;

    // The table type as C++.
    QString cppType(const QString &tableType) const;

private:
    bool isOwn(const TableRow &row) const { return row.library == m_options.library; }
    bool isScalar(const QString &tableType) const;
    QStringList referencedNames(const QString &tableType) const;
    QString classKind(const TableRow &row) const;
    QString answerOf(const TableRow &row) const;
    bool isValueClass(const TableRow &row) const;
    QString memberName(const TableRow &row, const FieldRow &field) const;
    bool isPublicMember(const TableRow &row, const FieldRow &field) const;
    QString headerOf(const TableRow &row) const;
    QStringList listTypes(bool own) const;

    QString classDeclaration(const TableRow &row) const;
    QString accessors(const TableRow &row, const FieldRow &field) const;
    QString classDefinition(const TableRow &row) const;
    QString tableHeader(const QString &stem) const;
    QString tableSource(const QString &stem) const;
    QString umbrellaHeader() const;
    QString registrySource() const;
    QString metaTypeSource() const;

    QVector<const TableRow *> ownRowsOf(const QString &stem) const;
    QStringList ownStems() const;

    const TableSet &m_tables;
    Options m_options;
};
