/*
 * Converts plate records to workbook rows and back, with the cells in the fixed order plate,
 * validity, note. The plate is kept as the record's name and the note as its address; header,
 * readRow and recordRow must agree on this order.
 */
#include "PlateWorkbook.h"

#include "InputValidators.h"
#include "PlateValidity.h"

QVariantList PlateWorkbook::header()
{
    return { tr("TK_LicensePlate"), tr("TK_ValidTime"), tr("TK_ProcessNote") };
}

QStringList PlateWorkbook::rowTexts(const QVariantList &cells)
{
    QStringList texts;
    for (const QVariant &cell : cells)
        texts.append(cell.toString());
    // Just the blanks at the end go, so inner cells keep their positions: "A", "", "n", "" becomes
    // three texts, and a blank row an empty list.
    while (!texts.isEmpty() && texts.last().isEmpty())
        texts.removeLast();
    return texts;
}

// Collects the reasons of both checks, joined by "/", and does not stop at the first. Missing
// cells read as empty. Name and note are set even on failure, the period just when it reads.
bool PlateWorkbook::readRow(const QStringList &cells, OstrelArchive &record, QString &error)
{
    QStringList reasons;
    const QString plate = cells.value(0).trimmed();
    record.set_name(plate.toStdString());
    QString reason;
    if (!checkPlateNumber(plate, reason))
        reasons << reason;
    QString begin;
    QString end;
    if (PlateValidity::readWorkbookText(cells.value(1), begin, end, reason)) {
        record.set_valid_time_begin(begin.toStdString());
        record.set_valid_time_end(end.toStdString());
    } else {
        reasons << reason;
    }
    record.set_address(cells.value(2).toStdString());
    error = reasons.join(QLatin1Char('/'));
    return reasons.isEmpty();
}

QVariantList PlateWorkbook::recordRow(const OstrelArchive &record)
{
    return { QString::fromStdString(record.get_name()),
        PlateValidity::workbookText(QString::fromStdString(record.get_valid_time_begin()),
            QString::fromStdString(record.get_valid_time_end())),
        QString::fromStdString(record.get_address()) };
}

QList<QVariantList> PlateWorkbook::exportRows(const QList<OstrelArchive> &records)
{
    // The header comes first even without records, so an empty export still has its titles.
    QList<QVariantList> rows { header() };
    for (const OstrelArchive &record : records)
        rows.append(recordRow(record));
    return rows;
}
