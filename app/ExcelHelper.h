#pragma once

#include <QList>
#include <QObject>
#include <QVariant>

// Reads and writes the spreadsheets of the import and export pages, so that
// every page follows the same rules. The pages decide the columns and their
// meaning.
//
// Both operations keep no state; they may run on the GUI thread or on an
// import or export worker, also at the same time.
class ExcelHelper : public QObject
{
    Q_OBJECT

public:
    // The one object, made on the first call and never freed.
    static ExcelHelper *getInstance();

    // Reads one sheet of the workbook at filePath: .xlsx when the suffix is
    // "xlsx" in any letter case (the sheet that was active when it was
    // saved), otherwise .xls (the first sheet). Rows whose values all have an
    // empty text form are dropped; the first remaining row goes to header
    // (which is left alone when there is none) and the others are returned,
    // top to bottom. Every row is as wide as the sheet's used range. Values:
    // numbers, texts, booleans and QDateTime for dates; an empty QString where
    // nothing is. A whole number of 2^53 or more that an .xlsx file holds
    // with all its digits comes back exactly (qlonglong, or its text beyond
    // that). A file that cannot be read gives no header and no rows, and
    // false in isRead when given (an empty sheet that reads gives true).
    QList<QVariantList> getExcelList(const QString &filePath, QVariantList &header, bool *isRead = nullptr);

    // True for a number cell whose last digits the workbook may have lost:
    // a double of 2^53 or more (an 18-digit identity number typed as a
    // number into an .xls file, or written with an exponent).
    static bool mayHaveLostDigits(const QVariant &value);

    // Writes rows into a fresh .xlsx workbook of one sheet at filePath,
    // replacing any file there: row i, column j of the table goes to the
    // same place in the sheet, from A1. Every value is written as its text
    // form with number format 49 (text); a text that contains the mark
    // "RED##" is written red with every mark removed, others black. A text
    // longer than a cell holds (32,767 characters) is cut, with a warning.
    //
    // Returns true once the workbook is in place. The workbook is written
    // beside the target and renamed over it only when complete, so on false
    // (folder missing or not writable, disk full, a table beyond the sheet's
    // limits) an older file at filePath is untouched.
    bool setExcel(const QString &filePath, const QList<QVariantList> &rows);

private:
    ExcelHelper() = default;
};
