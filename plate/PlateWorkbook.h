#pragma once

#include <OstrelMessages.h>

#include <QCoreApplication>
#include <QList>
#include <QStringList>
#include <QVariant>

// The plate workbook: three columns, plate number, validity and note, under
// one header row; the same layout serves the template, the export, the rows
// an import accepts and the first three columns of an import's result.
// Validities are written so that reading them back gives the same record
// (PlateValidity::workbookText). Any thread; no state.
class PlateWorkbook
{
    Q_DECLARE_TR_FUNCTIONS(PlateWorkbook)

public:
    static QVariantList header();

    // The texts of a row as read: every value's text form, with the empty
    // cells after the last filled one dropped, so that a row reads as wide
    // as what the operator typed into it.
    static QStringList rowTexts(const QVariantList &cells);

    // Fills record from one row of texts with the rules of the plate record
    // dialog: the plate number trimmed (checkPlateNumber), the validity
    // (PlateValidity::readWorkbookText) and the note as it is, which may be
    // blank or missing. On failure error holds every reason, joined by "/",
    // and record holds what could be read.
    static bool readRow(const QStringList &cells, OstrelArchive &record, QString &error);

    // Plate number, workbook validity and note of one record.
    static QVariantList recordRow(const OstrelArchive &record);
    // The header, then one row per record in the given order.
    static QList<QVariantList> exportRows(const QList<OstrelArchive> &records);

private:
    PlateWorkbook() = delete;
};
