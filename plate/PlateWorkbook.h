#pragma once

#include <OstrelMessages.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QVariant>

// The plate workbook: three columns, plate number, validity and note, under
// one header row; the same layout serves the template, the export, the rows
// an import accepts and the first three columns of an import's result.
// Any thread; no state.
class PlateWorkbook
{
    Q_DECLARE_TR_FUNCTIONS(PlateWorkbook)

public:
    // "line size error": the verdict of a row with fewer than three cells.
    static QString lineSizeError() { return QStringLiteral("line size error"); }

    static QVariantList header();

    // The texts of a row as read: every value's text form, with the empty
    // cells after the last filled one dropped, so that a row reads as wide
    // as what the operator typed into it.
    static QStringList rowTexts(const QVariantList &cells);

    // Fills record from one row of texts: the plate number trimmed, the
    // validity split at every "~" (with two or more parts the first two are
    // begin and end as they stand; otherwise record keeps what it has), the
    // note as it is. False with error "line size error" for fewer than three
    // cells.
    static bool readRow(const QStringList &cells, OstrelArchive &record, QString &error);

    // Plate number, validity text and note of one record.
    static QVariantList recordRow(const OstrelArchive &record, const QDateTime &now);
    // The header, then one row per record in the given order.
    static QList<QVariantList> exportRows(const QList<OstrelArchive> &records, const QDateTime &now);

private:
    PlateWorkbook() = delete;
};
