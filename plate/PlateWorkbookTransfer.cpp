#include "PlateWorkbookTransfer.h"

#include "DevProgressDialog.h"
#include "ExcelHelper.h"
#include "FaceFileChooser.h"
#include "KPTClientAIManager.h"
#include "PlateWorkbook.h"
#include "WorkbookTarget.h"
#include "ZqMessageBoxFlowDownWidget.h"

#include <OstrelMessages.h>

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
PlateWorkbookTransfer::Writer &writerSeam()
{
    static PlateWorkbookTransfer::Writer writer;
    return writer;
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

PlateWorkbookTransfer::Outcome PlateWorkbookTransfer::importWorkbook(QString path, int libraryId)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    qInfo().noquote() << "LicensePlateLib::slotImportFileSelected() filePath:" << path;
    m_resultRows.clear();
    if (!QFileInfo(path).isFile()) {
        ZqMessageBoxFlowDownWidget::showMessage(tr("TK_SeleteFileNotFound"), m_page, ZqMessageBoxFlowDownWidget::Warning);
        return NotRead;
    }
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly)) {
        ZqMessageBoxFlowDownWidget::showMessage(tr("TK_SeleteFileOpenFaile"), m_page, ZqMessageBoxFlowDownWidget::Warning);
        return NotRead;
    }
    probe.close();
    QVariantList header;
    const QList<QVariantList> rows = ExcelHelper::getInstance()->getExcelList(path, header);
    if (rows.isEmpty()) {
        ZqMessageBoxFlowDownWidget::showMessage(tr("TK_SeleteFileOpenFaile"), m_page, ZqMessageBoxFlowDownWidget::Warning);
        return NotRead;
    }

    QList<OstrelArchive> records;
    QList<QVariantList> refused;
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList cells = PlateWorkbook::rowTexts(rows.at(i));
        OstrelArchive record;
        QString error;
        if (PlateWorkbook::readRow(cells, record, error)) {
            records.append(record);
        } else {
            qInfo() << "LicensePlateLib::processLine() format error,linesize" << cells.size() << "row" << i + 2;
            QVariantList row;
            for (const QString &cell : cells)
                row.append(cell);
            row.append(error);
            refused.append(row);
        }
    }
    if (records.isEmpty()) {
        ZqMessageBoxFlowDownWidget::showMessage(tr("TK_SeleteFileNoDevToAdd"), m_page, ZqMessageBoxFlowDownWidget::Warning);
        return NothingToAdd;
    }

    const int total = records.size() + refused.size();
    int failed = refused.size();
    int succeeded = 0;
    delete m_progress.data();
    m_progress = new DevProgressDialog(m_page, false);
    m_progress->setTipText(tr("TK_Import"));
    m_progress->startProgress(0, total);
    m_progress->updateProgress(total, failed, succeeded);
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    const QDateTime now = QDateTime::currentDateTime();
    m_resultRows.append(PlateWorkbook::header());
    for (OstrelArchive record : qAsConst(records)) {
        record.set_id(-99999);
        record.set_archive_type_code(2);
        record.set_archive_group_id(libraryId);
        record.set_certificate_type(4);
        record.set_certificate_no(record.get_name());
        OstrelAddArchiveRequestMessage request;
        request.setArchive(record);
        OstrelAddArchiveResponseMessage response;
        const bool isAdded = manager->addArchive(request, response);
        isAdded ? ++succeeded : ++failed;
        m_progress->updateProgress(total, failed, succeeded);
        QVariantList row = PlateWorkbook::recordRow(record, now);
        row.append(isAdded ? tr("TK_Success") : manager->getLastErrorString());
        m_resultRows.append(row);
    }
    m_resultRows.append(refused);

    Outcome outcome = Imported;
    const QString proposed
        = QStringLiteral("%1/Import_Result_%2").arg(proposedFolder(), QFileInfo(path).fileName());
    const QString target
        = FaceFileChooser::saveFile(m_page, tr("TK_SaveImportResult"), proposed, QStringLiteral("*.xlsx"));
    if (!target.isEmpty()) {
        if (!WorkbookTarget::isWritable(target) || !writeWorkbook(target, m_resultRows)) {
            ZqMessageBoxFlowDownWidget::showMessage(
                tr("TK_ImportWriteRsFaile"), m_page, ZqMessageBoxFlowDownWidget::Error);
            outcome = ResultNotWritten;
        } else {
            qInfo().noquote() << "LicensePlateLib import result saved to" << QFileInfo(target).absoluteFilePath();
        }
    }
    delete m_progress.data();
    return outcome;
}

bool PlateWorkbookTransfer::exportListed(const QString &path, const QList<OstrelArchive> &records)
{
    if (!WorkbookTarget::isWritable(path)) {
        ZqMessageBoxFlowDownWidget::showMessage(tr("TK_ExportOpenFaile"), m_page, ZqMessageBoxFlowDownWidget::Error);
        return false;
    }
    if (!writeWorkbook(path, PlateWorkbook::exportRows(records, QDateTime::currentDateTime()))) {
        ZqMessageBoxFlowDownWidget::showMessage(tr("TK_ExportOpenFaile"), m_page, ZqMessageBoxFlowDownWidget::Error);
        return false;
    }
    ZqMessageBoxFlowDownWidget::showMessage(tr("TK_ExportSuccess"), m_page, ZqMessageBoxFlowDownWidget::Success);
    return true;
}
