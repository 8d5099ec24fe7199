#include "PlateWorkbookTransfer.h"

#include "DevProgressDialog.h"
#include "ExcelHelper.h"
#include "FaceFileChooser.h"
#include "KPTClientAIManager.h"
#include "PagedExport.h"
#include "PlateWorkbook.h"
#include "WorkbookTarget.h"
#include "ZqMessageBoxFlowDownWidget.h"

#include <OstrelMessages.h>

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

namespace {
PlateWorkbookTransfer::Writer &writerSeam()
{
    static PlateWorkbookTransfer::Writer writer;
    return writer;
}

constexpr int kLibraryPageSize = 100;
int libraryPageSize = kLibraryPageSize;

// The rows of a workbook, checked against the plates the library holds and
// against the rows above them.
struct CheckedRows
{
    QList<OstrelArchive> records; // accepted, in the workbook's order
    QList<QVariantList> refused; // the row's cells and the reason
};

CheckedRows checkRows(const QList<QVariantList> &rows, const QSet<QString> &plates)
{
    CheckedRows checked;
    QSet<QString> platesOfFile; // taken from earlier rows of this workbook
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList cells = PlateWorkbook::rowTexts(rows.at(i));
        OstrelArchive record;
        QString error;
        bool isRead = PlateWorkbook::readRow(cells, record, error);
        const QString plate = QString::fromStdString(record.get_name());
        if (isRead && (plates.contains(plate) || platesOfFile.contains(plate))) {
            error = platesOfFile.contains(plate) ? PlateWorkbookTransfer::tr("TK_PlateTwiceInFile")
                                                 : PlateWorkbookTransfer::tr("TK_LicensePlateExists");
            isRead = false;
        }
        if (isRead) {
            platesOfFile.insert(plate);
            checked.records.append(record);
            continue;
        }
        qInfo() << "LicensePlateLib::processLine() row" << i + 2 << "refused:" << error;
        QVariantList row;
        for (int column = 0; column < 3; ++column)
            row.append(cells.value(column));
        row.append(error);
        checked.refused.append(row);
    }
    return checked;
}
} // namespace

PlateWorkbookTransfer::PlateWorkbookTransfer(QWidget *page)
    : m_page(page)
{
}

void PlateWorkbookTransfer::setWriter(Writer writer)
{
    writerSeam() = std::move(writer);
}

void PlateWorkbookTransfer::setLibraryPageSize(int size)
{
    libraryPageSize = size > 0 ? size : kLibraryPageSize;
}

bool PlateWorkbookTransfer::writeWorkbook(const QString &path, const QList<QVariantList> &rows)
{
    if (writerSeam())
        return writerSeam()(path, rows);
    return ExcelHelper::getInstance()->setExcel(path, rows);
}

QString PlateWorkbookTransfer::proposedFolder()
{
    const QString program = QCoreApplication::applicationDirPath();
    if (QFileInfo(program).isWritable())
        return program;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

bool PlateWorkbookTransfer::loadLibrary(int libraryId, QList<OstrelArchive> &records, const PageRead &pageRead)
{
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    records.clear();
    for (int page = 1;; ++page) {
        OstrelGetArchiveRequestMessage request;
        request.setArchiveGroupIDList({ libraryId });
        request.page_num = page;
        request.page_size = libraryPageSize;
        OstrelGetArchiveResponseMessage response;
        if (!manager->getArchive(request, response))
            return false;
        const auto &list = response.getArchiveList();
        for (const OstrelArchive &record : list)
            records.append(record);
        // The page count bounds the walk even when a page comes back short
        // or the library grows meanwhile.
        if (list.empty() || page >= response.paging.page_count || records.size() >= response.paging.total_count)
            return true;
        if (pageRead && !pageRead(records.size(), response.paging.total_count))
            return false;
    }
}

PlateWorkbookTransfer::Outcome PlateWorkbookTransfer::importWorkbook(QString path, int libraryId)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    qInfo().noquote() << "LicensePlateLib::slotImportFileSelected() filePath:" << path;
    m_resultRows.clear();
    m_added = 0;
    m_refused = 0;
    m_notTried = 0;
    if (!QFileInfo(path).isFile()) {
        refuseFile(tr("TK_SeleteFileNotFound"));
        return NotRead;
    }
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly)) {
        refuseFile(tr("TK_SeleteFileOpenFaile"));
        return NotRead;
    }
    probe.close();
    // The progress dialog holds the page from here on (it is window-modal)
    // while the workbook is read and checked off the GUI thread; its Cancel
    // works from the start.
    delete m_progress.data();
    m_progress = new DevProgressDialog(m_page, false);
    m_progress->setTipText(tr("TK_Import"));
    m_progress->setCancellable(true);
    m_progress->startProgress(0, 0);
    const QList<QVariantList> rows = PagedExport::whileServed([path] {
        QVariantList header;
        return ExcelHelper::getInstance()->getExcelList(path, header);
    });
    if (rows.isEmpty()) {
        delete m_progress.data();
        refuseFile(tr("TK_SeleteFileOpenFaile"));
        return NotRead;
    }
    // The plates the library holds, so that a plate is not stored twice.
    QList<OstrelArchive> stored;
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    if (!loadLibrary(libraryId, stored)) {
        delete m_progress.data();
        refuseFile(tr("TK_GetPersonFailed :") + manager->getLastErrorString());
        return NotRead;
    }
    QSet<QString> plates;
    for (const OstrelArchive &record : qAsConst(stored))
        plates.insert(QString::fromStdString(record.get_name()));
    const CheckedRows checked = PagedExport::whileServed([&rows, plates] { return checkRows(rows, plates); });
    const QList<OstrelArchive> &records = checked.records;
    const QList<QVariantList> &refused = checked.refused;

    const int total = records.size() + refused.size();
    int failed = refused.size();
    int succeeded = 0;
    if (m_progress) {
        m_progress->startProgress(0, total);
        m_progress->updateProgress(total, failed, succeeded);
    }
    m_resultRows.append(PlateWorkbook::header() << tr("TK_ImportResultColumn"));
    int tried = 0;
    for (OstrelArchive record : qAsConst(records)) {
        // Each row's request is short; between two the window answers, and
        // the operator may stop the import: what was added stays, the rest
        // is listed as not tried.
        QCoreApplication::processEvents();
        if (!m_progress || m_progress->isCancelRequested())
            break;
        ++tried;
        record.set_id(-99999);
        record.set_archive_type_code(2);
        record.set_archive_group_id(libraryId);
        record.set_certificate_type(4);
        record.set_certificate_no(record.get_name());
        OstrelAddArchiveRequestMessage request;
        request.setArchive(record);
        OstrelAddArchiveResponseMessage response;
        const bool isAdded = manager->addArchive(request, response);
        // The row's verdict is this request's, taken with its answer.
        const QString verdict = isAdded ? tr("TK_Success") : manager->getLastErrorString();
        isAdded ? ++succeeded : ++failed;
        if (m_progress)
            m_progress->updateProgress(total, failed, succeeded);
        QVariantList row = PlateWorkbook::recordRow(record);
        row.append(verdict);
        m_resultRows.append(row);
    }
    m_notTried = records.size() - tried;
    for (int i = tried; i < records.size(); ++i)
        m_resultRows.append(PlateWorkbook::recordRow(records.at(i)) << tr("TK_ImportNotTriedRow"));
    m_resultRows.append(refused);
    m_added = succeeded;
    m_refused = failed;
    // The result file is asked for after the work: the dialog's counts stay
    // until then, its Cancel has nothing left to stop.
    if (m_progress)
        m_progress->setCancellable(false);

    Outcome outcome = Imported;
    const QString proposed
        = QStringLiteral("%1/Import_Result_%2").arg(proposedFolder(), QFileInfo(path).fileName());
    const QString target
        = FaceFileChooser::saveFile(m_page, tr("TK_SaveImportResult"), proposed, QStringLiteral("*.xlsx"));
    if (!target.isEmpty()) {
        const QList<QVariantList> resultRows = m_resultRows;
        if (!WorkbookTarget::isWritable(target)
            || !PagedExport::whileServed([&target, &resultRows] { return writeWorkbook(target, resultRows); })) {
            outcome = ResultNotWritten;
        } else {
            qInfo().noquote() << "LicensePlateLib import result saved to" << QFileInfo(target).absoluteFilePath();
        }
    }
    delete m_progress.data();
    m_summary = tr("TK_ImportAdded") + QString::number(m_added) + QStringLiteral(", ") + tr("TK_ImportRefused")
        + QString::number(m_refused);
    if (m_notTried > 0)
        m_summary += QStringLiteral(", ") + tr("TK_ImportNotTried") + QString::number(m_notTried);
    if (outcome == ResultNotWritten)
        m_summary += QLatin1Char(' ') + tr("TK_ImportWriteRsFaile");
    m_summaryKind = outcome == ResultNotWritten  ? ZqMessageBoxFlowDownWidget::Error
        : m_refused > 0 || m_notTried > 0 ? ZqMessageBoxFlowDownWidget::Warning
                                          : ZqMessageBoxFlowDownWidget::Success;
    ZqMessageBoxFlowDownWidget::showMessage(m_summary, m_page, m_summaryKind);
    return outcome;
}

void PlateWorkbookTransfer::refuseFile(const QString &reason)
{
    ZqMessageBoxFlowDownWidget::showMessage(
        reason + QLatin1Char(' ') + tr("TK_NothingImported"), m_page, ZqMessageBoxFlowDownWidget::Warning);
}

bool PlateWorkbookTransfer::exportLibrary(const QString &path, int libraryId)
{
    if (!WorkbookTarget::isWritable(path)) {
        ZqMessageBoxFlowDownWidget::showMessage(tr("TK_ExportOpenFaile"), m_page, ZqMessageBoxFlowDownWidget::Error);
        return false;
    }
    // A big library takes many pages: the window is served between two,
    // and the operator may stop the export there. Nothing is written then,
    // and a file already at the path stays as it was. The page (and this
    // object with it) may go while the window is served: the export reads
    // and writes with its own copies only.
    QList<OstrelArchive> records;
    const int pageSize = libraryPageSize;
    const auto readPage = [libraryId, pageSize, &records](int page) {
        OstrelGetArchiveRequestMessage request;
        request.setArchiveGroupIDList({ libraryId });
        request.page_num = page;
        request.page_size = pageSize;
        OstrelGetArchiveResponseMessage response;
        KPTClientAIManager *manager = KPTClientAIManager::getInstance();
        if (!manager->getArchive(request, response))
            return PagedExport::refused(manager->getLastErrorString());
        for (const OstrelArchive &record : response.getArchiveList())
            records.append(record);
        return PagedExport::read(int(response.getArchiveList().size()), response.paging);
    };
    const auto rows = [&records] { return PlateWorkbook::exportRows(records); };
    const auto write = [path](const QList<QVariantList> &rows) { return writeWorkbook(path, rows); };
    // Nothing read is nothing exported: no success for an empty workbook.
    return PagedExport(m_page, tr("TK_Export")).run(readPage, rows, write, tr("TK_ExportNothing"))
        == PagedExport::Written;
}
