/*
 * Turns plate snapshot records into rows of cell values and then into an xlsx file, picture cells
 * included. The slot builds all rows first, so the picture column carries only a file path until
 * writeWorkbook loads, scales and embeds each picture in turn. File path and records are members
 * the slot reads, so both must be set before it runs.
 */
#include "TimeConsumingWork.h"

#include "BoundedImageReader.h"
#include "PlateValidity.h"
#include "XlsxWorkbookWriter.h"

#include <AppTranslationHelper.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryFile>

#include <cstdio>

namespace {

// Record texts: 1 plate picture, 3 camera, 5 plate library, 6 time, 7 valid
// from, 8 valid until.
QString textAt(const OstrelSnapRetrieval &record, size_t index)
{
    // Records may carry fewer texts than the highest index used here; a missing one reads as
    // empty, so a record without text 5 counts as being in no library.
    return index < record.texts.size() ? QString::fromStdString(record.texts[index]) : QString();
}

// The order is the column order: it must match the cells appended in buildExportRows, with the
// picture at kPictureColumn. The keys are only marked here and translated when the header is
// built.
const char *const kHeaderKeys[] = { QT_TRANSLATE_NOOP("TimeConsumingWork", "TK_VideoCamera"),
    QT_TRANSLATE_NOOP("TimeConsumingWork", "TK_Time"), QT_TRANSLATE_NOOP("TimeConsumingWork", "TK_LicensePlate"),
    QT_TRANSLATE_NOOP("TimeConsumingWork", "TK_LicensePlateImage"),
    QT_TRANSLATE_NOOP("TimeConsumingWork", "TK_LicensePlateLib"),
    QT_TRANSLATE_NOOP("TimeConsumingWork", "TK_ValidTime") };

} // namespace

TimeConsumingWork::TimeConsumingWork(QObject *parent)
    : QObject(parent)
{
}

int TimeConsumingWork::getPlateValidState(const QString &validFrom, const QString &validUntil)
{
    // The cast exposes the enumerator values of PlateValidity's state as the numbers callers
    // compare, so reordering them changes this result.
    return int(PlateValidity::state(validFrom, validUntil));
}

QList<QVariantList> TimeConsumingWork::buildExportRows(const QVector<OstrelSnapRetrieval> &records)
{
    QList<QVariantList> rows;
    QVariantList header;
    for (const char *key : kHeaderKeys)
        header << QCoreApplication::translate("TimeConsumingWork", key);
    rows << header;
    for (const OstrelSnapRetrieval &record : records) {
        const QString library = textAt(record, 5);
        // A plate in no library has no validity of its own.
        const QString validity
            = library.isEmpty() ? QStringLiteral("---") : PlateValidity::text(textAt(record, 7), textAt(record, 8));
        rows << QVariantList { textAt(record, 3), textAt(record, 6),
            QString::fromStdString(record.vehicle.plate_number), textAt(record, 1),
            library.isEmpty() ? QString() : AppTranslationHelper::translate(library), validity };
    }
    return rows;
}

bool TimeConsumingWork::writeWorkbook(const QString &path, const QList<QVariantList> &rows)
{
    // The header is not counted, so n equals the number of records.
    const int n = rows.size() - 1;
    XlsxWorkbookWriter writer(path);
    if (!writer.begin())
        return false;
    for (int i = 0; i < rows.size(); ++i) {
        const QVariantList &row = rows.at(i);
        for (int j = 0; j < row.size(); ++j) {
            // The header's cell in the picture column is a title, not a path, and is written as
            // text.
            if (j != kPictureColumn || i == 0) {
                writer.addText(row.at(j).toString(), XlsxWorkbookWriter::Black);
                continue;
            }
            // The picture cell holds no text; a picture that does not load
            // leaves it empty.
            writer.addText(QString(), XlsxWorkbookWriter::Black);
            const QImage picture = BoundedImageReader::read(row.at(j).toString());
            if (picture.isNull())
                continue;
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            picture.scaled(kPictureWidth, kPictureHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .save(&buffer, "PNG");
            // Picture positions count from 1: the first record (i = 1, j = 3) anchors at row 2,
            // column 4, which is D2.
            writer.addPicture(i + 1, j + 1, png, QSize(kPictureWidth, kPictureHeight));
        }
        writer.endRow();
        // The last row stays unreported, as the slot sends the closing n of n after the rename.
        // Three records give 0, 1, 2 here, then 3.
        if (i != n)
            emit signal_process(n, i);
    }
    return writer.finish();
}

void TimeConsumingWork::slot_doLongTimeWork()
{
    const QList<QVariantList> rows = buildExportRows(m_records);
    const int n = m_records.size();
    // Written beside the target and moved over it only when complete.
    bool isSaved = false;
    const QFileInfo target(m_filePath);
    // The same folder keeps both names on one file system, which rename needs.
    QTemporaryFile scratch(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!m_filePath.isEmpty() && scratch.open()) {
        const QString scratchPath = scratch.fileName();
        // Closed but not deleted: the name stays reserved while the writer opens it by path.
        scratch.close();
        isSaved = writeWorkbook(scratchPath, rows)
            && std::rename(QFile::encodeName(scratchPath).constData(), QFile::encodeName(m_filePath).constData())
                == 0;
        // After the rename nothing is left under the scratch name to remove; on failure the
        // destructor deletes the partial file.
        if (isSaved)
            scratch.setAutoRemove(false);
    }
    if (!isSaved)
        qWarning() << "TimeConsumingWork: the workbook could not be saved to" << m_filePath;
    // Sent after a failure too, so a full count does not mean saved; only signal_complete tells.
    emit signal_process(n, n);
    emit signal_complete(isSaved);
}
