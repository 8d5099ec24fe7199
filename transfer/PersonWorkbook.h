#pragma once

#include <QCoreApplication>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QVariant>

// The person workbook: eight columns (name, gender, birthday, certificate
// number, type code, library path, picture path, remark) under one header
// row whose type-code cell carries a legend "code.name" of the person
// types, so that a workbook's own codes can be matched to the platform's by
// name. The same layout serves the template, the export, the rows an import
// accepts and the first eight columns of an import's result. Also the file
// names of a picture-folder import. Any thread; no state.
class PersonWorkbook
{
    Q_DECLARE_TR_FUNCTIONS(PersonWorkbook)

public:
    static constexpr int kColumnCount = 8;
    enum Column { Name, Gender, Birthday, Number, TypeCode, Library, Picture, Remark };

    // A person type as the legend shows it: code and display name.
    using Type = QPair<int, QString>;

    // The type-code header cell: tr("TK_TypeCode"), "(", one tr("%1.%2 ")
    // per type, ")". keepLastBlank keeps the blank after the last entry
    // (result workbooks); templates and exports cut it.
    static QString legendCell(const QList<Type> &types, bool keepLastBlank);
    static QVariantList header(const QList<Type> &types, bool keepLastBlank);

    // The entries of a legend cell (the text after the first "(" up to the
    // next ")", split at blanks; code before the first ".", 0 when no
    // number; name after it). False when the cell holds no "(".
    static bool parseLegend(const QString &cell, QList<Type> &entries);

    // The identity number of a cell, trimmed: a whole number held as a
    // number gives its digits (never an exponent form); a number beyond
    // what the workbook kept exactly gives the digits it kept.
    static QString numberText(const QVariant &cell);

    // A birthday cell as "yyyy-MM-dd": a date cell, or a text that reads
    // as an ISO 8601 date or date-time; anything else gives an empty text.
    static QString birthdayText(const QVariant &cell);

    // One person row from a picture's file name
    // "name#gender#birthday#number#Lib-Sub#type.ext": column F is the
    // library path with "/" between the names in place of "-", column G "/"
    // and the whole file name, column E the type's name. Fewer than six
    // fields give an empty row.
    static QVariantList pictureNameRow(const QString &fileName);

private:
    PersonWorkbook() = delete;
};
