/*
 * Moves tables of QVariant rows between workbook files and memory. Reading picks one of two sheet
 * readers by suffix and hands it a callback that drops blank rows and splits the first kept row
 * off as the header; header and rows reach the caller only after the whole read has succeeded.
 * Writing needs its order: size check, temporary file beside the target, workbook into that file,
 * rename over the target. Neither direction keeps state between calls.
 */
#include "ExcelHelper.h"

#include "XlsSheetReader.h"
#include "XlsxSheetReader.h"
#include "XlsxWorkbookWriter.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const QString kRedMark = QStringLiteral("RED##");
// What a sheet of the format holds: cells, rows and columns.
constexpr int kMaxCellLength = 32767; // UTF-16 units
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

// Blank is judged by the text form: a row holding the number 0 stays, because its text is "0", and
// so does one holding a single space. A row without cells counts as empty.
bool isEmptyRow(const QVariantList &row)
{
    return std::all_of(
        row.cbegin(), row.cend(), [](const QVariant &value) { return value.toString().isEmpty(); });
}

// Creates an empty file with a fresh name beside target, with the target's
// permissions when it exists. Returns its path, or an empty text.
QString createTemporaryFileBeside(const QFileInfo &target)
{
    // NewOnly makes open() fail when the name is taken, so no existing file is overwritten and a
    // clash leads to another random name. The number is padded to eight hex digits: 42 for
    // out.xlsx gives ".out.xlsx.0000002a.tmp".
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString path = target.absoluteDir().filePath(
            QStringLiteral(".%1.%2.tmp")
                .arg(target.fileName())
                .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // The rename later puts this new file in the old one's place, so without this step a
            // save could change who may read the workbook.
            if (target.exists())
                file.setPermissions(target.permissions());
            return path;
        }
        if (!QFileInfo::exists(path))
            break; // not a clash of names: the folder is missing or not writable
    }
    return QString();
}

// The text of one cell as written, and whether it is red.
QString cellText(const QVariant &value, bool &isRed)
{
    QString text = value.toString();
    isRed = text.contains(kRedMark);
    text.remove(kRedMark);
    // Measured after the marks are gone, so they take none of the cell's room. If the 32,767th
    // unit opens a surrogate pair, 32,766 units are kept.
    if (text.size() > kMaxCellLength) {
        qWarning() << "ExcelHelper::setExcel: a text of" << text.size() << "characters is cut to"
                   << kMaxCellLength;
        // Never split a surrogate pair.
        text.truncate(text.at(kMaxCellLength - 1).isHighSurrogate() ? kMaxCellLength - 1 : kMaxCellLength);
    }
    return text;
}

bool writeWorkbook(const QString &path, const QList<QVariantList> &rows)
{
    XlsxWorkbookWriter writer(path);
    if (!writer.begin())
        return false;
    for (const QVariantList &row : rows) {
        for (const QVariant &value : row) {
            bool isRed = false;
            const QString text = cellText(value, isRed);
            writer.addText(text, isRed ? XlsxWorkbookWriter::Red : XlsxWorkbookWriter::Black);
        }
        // A row without values is ended too, so the rows below it keep their places in the sheet.
        writer.endRow();
    }
    return writer.finish();
}

bool fitsInSheet(const QList<QVariantList> &rows)
{
    return rows.size() <= kMaxRows && std::all_of(rows.cbegin(), rows.cend(), [](const QVariantList &row) {
        return row.size() <= kMaxColumns;
    });
}

} // namespace

ExcelHelper *ExcelHelper::getInstance()
{
    static ExcelHelper *const instance = new ExcelHelper;
    return instance;
}

QList<QVariantList> ExcelHelper::getExcelList(const QString &filePath, QVariantList &header, bool *isReadOut)
{
    const QString suffix = QFileInfo(filePath).suffix();
    const bool isXlsx = suffix.compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0;
    qDebug().noquote() << "ExcelHelper::getExcelList file bxlsx" << isXlsx << suffix;

    QList<QVariantList> rows;
    QVariantList firstRow;
    bool hasFirstRow = false;
    // The first kept row is swapped out instead of copied, which leaves the reader's list empty;
    // later rows are appended.
    const auto collect = [&](QVariantList &row) {
        if (isEmptyRow(row))
            return;
        if (hasFirstRow)
            rows.append(row);
        else
            firstRow.swap(row);
        hasFirstRow = true;
    };
    const bool isRead
        = isXlsx ? XlsxSheetReader::read(filePath, collect) : XlsSheetReader::read(filePath, collect);
    if (isReadOut)
        *isReadOut = isRead;
    // Rows collected before the failure are dropped and header has not been touched yet, so the
    // caller never gets part of a sheet.
    if (!isRead)
        return {};
    if (hasFirstRow)
        header = firstRow;
    return rows;
}

bool ExcelHelper::mayHaveLostDigits(const QVariant &value)
{
    constexpr double kExactIntegerLimit = 9007199254740992.0; // 2^53
    // From 2^53 on, neighbouring whole numbers share one double: 9007199254740993 is stored as
    // 9007199254740992, so the limit itself is already doubtful. A qlonglong was read exactly and
    // gives false.
    return value.userType() == QMetaType::Double && std::fabs(value.toDouble()) >= kExactIntegerLimit;
}

bool ExcelHelper::setExcel(const QString &filePath, const QList<QVariantList> &rows)
{
    qDebug().noquote() << "ExcelHelper::setExcel file" << filePath;
    if (filePath.isEmpty())
        return false;
    if (!fitsInSheet(rows)) {
        qWarning() << "ExcelHelper::setExcel: the table exceeds" << kMaxRows << "rows or" << kMaxColumns
                   << "columns";
        return false;
    }
    const QFileInfo target(filePath);
    // Being in the target's folder keeps both names on one file system, which rename needs.
    const QString temporaryPath = createTemporaryFileBeside(target);
    if (temporaryPath.isEmpty()) {
        qWarning() << "ExcelHelper::setExcel: cannot create a file in" << target.absolutePath();
        return false;
    }
    // std::rename replaces the target in one step, so readers see either the
    // old workbook or the complete new one.
    const bool isSaved = writeWorkbook(temporaryPath, rows)
        && std::rename(QFile::encodeName(temporaryPath).constData(),
               QFile::encodeName(target.absoluteFilePath()).constData())
            == 0;
    if (!isSaved) {
        qWarning() << "ExcelHelper::setExcel: the workbook was not saved to" << filePath;
        QFile::remove(temporaryPath);
    }
    return isSaved;
}
