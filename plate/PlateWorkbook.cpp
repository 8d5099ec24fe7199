#include "PlateWorkbook.h"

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
    while (!texts.isEmpty() && texts.last().isEmpty())
        texts.removeLast();
    return texts;
}

bool PlateWorkbook::readRow(const QStringList &cells, OstrelArchive &record, QString &error)
{
    if (cells.size() < 3) {
        error = lineSizeError();
        return false;
    }
    record.set_name(cells.at(0).trimmed().toStdString());
    const QStringList validity = cells.at(1).split(QLatin1Char('~'));
    if (validity.size() >= 2) {
        record.set_valid_time_begin(validity.at(0).toStdString());
        record.set_valid_time_end(validity.at(1).toStdString());
    }
    record.set_address(cells.at(2).toStdString());
    error.clear();
    return true;
}

QVariantList PlateWorkbook::recordRow(const OstrelArchive &record, const QDateTime &now)
{
    return { QString::fromStdString(record.get_name()),
        PlateValidity::text(QString::fromStdString(record.get_valid_time_begin()),
            QString::fromStdString(record.get_valid_time_end()), now),
        QString::fromStdString(record.get_address()) };
}

QList<QVariantList> PlateWorkbook::exportRows(const QList<OstrelArchive> &records, const QDateTime &now)
{
    QList<QVariantList> rows { header() };
    for (const OstrelArchive &record : records)
        rows.append(recordRow(record, now));
    return rows;
}
