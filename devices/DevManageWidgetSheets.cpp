// The device page's import and export of device-list workbooks.
#include "DevManageWidget.h"

#include "CuKPTClientDeviceManager.h"
#include "CuKPTClientLogManager.h"
#include "DevProgressDialog.h"
#include "DeviceFileChooser.h"
#include "DeviceSheet.h"
#include "ExcelHelper.h"
#include "InputValidators.h"
#include "KptClient.h"
#include "KptClientOrgaManager.h"
#include "ZqMessageBoxFlowDownWidget.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace {

// The operation code this import passes to addUserLog() for each device the platform accepted.
constexpr int kLogAddDevice = 13;

// Shorthand for the device manager. A parameter called devices, as in the header's declarations,
// would hide it, which is why the definitions here call that parameter list.
CuKPTClientDeviceManager *devices()
{
    return CuKPTClientDeviceManager::getInstance();
}

} // namespace

// The size check comes first because the cells are then read by index. The checks that follow run
// in the order type, IP, port, and the first failure ends the row, so error holds one reason and
// list is left as it was. Cells past the eighth are ignored. The reasons are fixed English texts;
// slotImportFileSelected() puts them into the result workbook.
bool DevManageWidget::processLine(
    const QStringList &cells, std::vector<OstrelDevice> &list, const QString &uid, QString &error)
{
    if (cells.size() < DeviceSheet::kColumnCount) {
        error = QStringLiteral("line size error");
        qDebug() << "DevManageWidget::processLine() format error,linesize " << cells.size();
        return false;
    }
    OstrelDevice device;
    device.set_device_name(cells.at(0).trimmed().toStdString());
    const int type = cells.at(1).trimmed().toInt();
    if (type < 0 || type > 1000) {
        error = QStringLiteral("device type error");
        qDebug() << "DevManageWidget::processLine() type format error,type " << cells.at(1);
        return false;
    }
    const QString ip = cells.at(2).trimmed();
    if (!isValidIpAddress(ip)) {
        error = QStringLiteral("ip error");
        qDebug() << "DevManageWidget::processLine() ip format error,ip " << cells.at(2);
        return false;
    }
    const QString port = cells.at(3).trimmed();
    if (!isValidPort(port)) {
        error = QStringLiteral("port error");
        qDebug() << "DevManageWidget::processLine() port format error,port " << cells.at(3);
        return false;
    }
    device.set_device_type_id(type);
    device.set_device_ip(ip.toStdString());
    device.set_device_port(port.toInt());
    device.set_device_authname(cells.at(4).trimmed().toStdString());
    device.set_device_authpassword(cells.at(5).trimmed().toStdString());
    const QString protocol = cells.at(6).trimmed();
    // An empty protocol cell counts as 0 and does not fail the row.
    device.set_access_protocol(protocol.isEmpty() ? 0 : protocol.toInt());

    KptClientOrgaManager *orgas = KptClientOrgaManager::getInstance();
    QString rootName;
    int orgaId = 0;
    // The root organisation is the default group: it stays in orgaId when the path cell is empty
    // or cannot be resolved.
    orgas->getRootOrga(rootName, orgaId);
    const QString path = cells.at(7).trimmed();
    if (!path.isEmpty()) {
        int foundId = 0;
        // The path is resolved into foundId, so a failed lookup cannot disturb the root id. A bad
        // path is only logged; the row still passes and its device lands under the root.
        if (orgas->paraseOrgPathStr(path, foundId) != 0)
            qDebug() << "DevManageWidget::processLine() paraseOrgPathStr error,orgaPath:" << path;
        else
            orgaId = foundId;
    }
    device.set_group_id(orgaId);

    // Types 14 and 15 are bound to the first server of the list. With no answer or an empty list
    // the id stays 0, as for the other types, and the row still passes.
    int yxaId = 0;
    if (type == 14 || type == 15) {
        std::vector<OstrelServer> servers;
        if (devices()->getCurYXAList(servers) && !servers.empty())
            yxaId = servers.front().get_id();
    }
    device.set_yxa_id(yxaId);
    device.set_mdu_id(0);
    device.set_nru_id(0);
    device.set_load_balance(0);
    device.set_input_number(0);
    device.set_device_state(3);
    device.set_device_uid(uid.toStdString());
    qDebug() << "processLine qsrand uid " << uid;
    list.push_back(device);
    return true;
}

// Expects rows to start empty, since the header goes in with the first device. The bool is not
// read: the verdict is already in result, which becomes the ninth cell after the eight import
// columns.
void DevManageWidget::appendImportResultRow(
    const OstrelDevice &device, QList<QVariantList> &rows, bool, const QString &result)
{
    if (rows.isEmpty())
        rows.append(DeviceSheet::importResultHeader());
    rows.append({ QString::fromStdString(device.get_device_name()), QString::number(device.get_device_type_id()),
        QString::fromStdString(device.get_device_ip()), QString::number(device.get_device_port()),
        QString::fromStdString(device.get_device_authname()),
        QString::fromStdString(device.get_device_authpassword()), QString::number(device.get_access_protocol()),
        KptClientOrgaManager::getInstance()->getOrgaFullName(device.get_group_id()), result });
}

// The cells stand in the order in which processLine() reads them, index 0 to 7, so a change of
// columns has to be made in both. With no devices the result is the header row alone.
void DevManageWidget::buildExportRows(const std::vector<OstrelDevice> &list, QList<QVariantList> &rows)
{
    if (rows.isEmpty())
        rows.append(DeviceSheet::headerRow(false));
    KptClientOrgaManager *orgas = KptClientOrgaManager::getInstance();
    for (const OstrelDevice &device : list) {
        rows.append({ QString::fromStdString(device.get_device_name()),
            QString::number(device.get_device_type_id()), QString::fromStdString(device.get_device_ip()),
            QString::number(device.get_device_port()), QString::fromStdString(device.get_device_authname()),
            QString::fromStdString(device.get_device_authpassword()),
            QString::number(device.get_access_protocol()), orgas->getOrgaFullName(device.get_group_id()) });
    }
}

// The result is an .xlsx workbook whatever the imported file was, so its
// name says so: the program's own reader goes by the suffix.
QString DevManageWidget::importResultPath(const QString &importedPath)
{
    return QStringLiteral("%1/Import_Result_%2.xlsx")
        .arg(DeviceFileChooser::saveFolder(), QFileInfo(importedPath).completeBaseName());
}

// Runs in three stages: rows are checked locally, the passing ones are sent one by one, and an
// outcome workbook is offered. A failing row does not stop the others. The whole slot works
// synchronously, so the page is reloaded only after the last request and after the user has
// answered the save dialog.
void DevManageWidget::slotImportFileSelected(const QString &filePath)
{
    qDebug() << "DevManageWidget::slotImportFileSelected() filePath:" << filePath;
    if (!QFileInfo::exists(filePath)) {
        toast(tr("TK_SeleteFileNotFound"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    {
        // Only tests that the file can be opened. The block closes it again before ExcelHelper
        // opens the same path by itself.
        QFile file(filePath);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            toast(tr("TK_SeleteFileOpenFaile"), ZqMessageBoxFlowDownWidget::Warning);
            return;
        }
    }
    const QString startTime = QString::number(QDateTime::currentSecsSinceEpoch());
    QVariantList header;
    const QList<QVariantList> sheet = ExcelHelper::getInstance()->getExcelList(filePath, header);
    if (sheet.isEmpty()) {
        toast(tr("TK_SeleteFileOpenFaile"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    std::vector<OstrelDevice> list;
    QList<QVariantList> failedRows;
    int rowNumber = 1;
    for (const QVariantList &row : sheet) {
        QStringList cells;
        for (const QVariant &value : row)
            cells.append(value.toString());
        QString error;
        // The uid joins the start time and the row's place, so rows of one import differ: the
        // third row of an import started at second 1700000000 gets 1700000000_3. Failing rows are
        // counted as well, which keeps the number tied to the sheet.
        if (!processLine(cells, list, QStringLiteral("%1_%2").arg(startTime).arg(rowNumber), error)) {
            QVariantList failed = row;
            // The reason goes behind the row's own cells. For a row of eight cells that is the
            // ninth column, where appendImportResultRow() puts its verdict.
            failed.append(error);
            failedRows.append(failed);
        }
        ++rowNumber;
    }
    // With no passing row nothing is sent and no result workbook is offered.
    if (list.empty()) {
        toast(tr("TK_SeleteFileNoDevToAdd"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    // Rows that failed the check count as done from the start. Of 10 rows with 2 bad ones, total
    // is 10 and failed begins at 2; each of the 8 requests then raises failed or added by one, so
    // both add up to 10 at the end.
    const int total = failedRows.size() + int(list.size());
    DevProgressDialog progress(this, false);
    progress.startProgress(0, total);
    int failed = failedRows.size();
    int added = 0;
    QList<QVariantList> resultRows;
    for (OstrelDevice &device : list) {
        const bool isAdded = devices()->addDevice(device);
        // The row's verdict is this request's, taken before the requests that
        // follow an add.
        const QString verdict = isAdded ? tr("TK_Success") : devices()->getLastErrorString();
        if (isAdded) {
            // The follow-up requests run only for an accepted device and use the id read back from
            // the object given to addDevice(). Their outcome does not change the row's verdict or
            // the counts.
            CuKPTClientLogManager::getInstance()->addUserLog(
                kLogAddDevice, QString::fromStdString(device.get_device_name()));
            const int type = device.get_device_type_id();
            if (type == 14 || type == 15 || type == 18)
                devices()->newAddFaceCompArchives(device.get_id());
            else if (type == 16)
                devices()->newAddFaceCompParam(device.get_id());
            devices()->addDevForRole(device.get_id());
            ++added;
        } else {
            ++failed;
        }
        progress.updateProgress(total, failed, added);
        appendImportResultRow(device, resultRows, isAdded, verdict);
    }
    if (resultRows.isEmpty())
        resultRows.append(DeviceSheet::importResultHeader());
    // Rows that were never sent follow all the sent ones, so the result does not keep the order of
    // the imported sheet.
    resultRows.append(failedRows);

    const QString resultPath = DeviceFileChooser::saveFile(
        this, tr("TK_SaveImportResult"), importResultPath(filePath), QStringLiteral("*.xlsx"));
    // An empty path means no file was chosen. The devices are already added by then, so the page
    // is still reloaded and the outcome still shown.
    if (!resultPath.isEmpty()) {
        // Opening with Truncate tests that the path is writable and empties an existing file; it
        // is closed before the writer opens it.
        QFile file(resultPath);
        if (!file.open(QIODevice::ReadWrite | QIODevice::Truncate)) {
            toast(tr("TK_ImportWriteRsFaile"), ZqMessageBoxFlowDownWidget::Warning);
            return;
        }
        file.close();
        if (!DeviceSheet::writeOwnerOnly(resultPath, resultRows)) {
            toast(tr("TK_ImportWriteRsFaile"), ZqMessageBoxFlowDownWidget::Warning);
            return;
        }
        qDebug() << "DevManageWidget::slotImportFileSelected save rs to" << QFileInfo(resultPath).absoluteFilePath();
    }
    reloadFirstPage();
    scheduleSoftRefreshes();
    // Success needs every row of the sheet, including those that failed the check. With 8 of 10
    // added the text ends in 8/10 and is shown as a warning.
    if (added == total) {
        QTimer::singleShot(m_intervals.toastMs, this, &DevManageWidget::slotImportSuccess);
    } else {
        const QString text = tr("TK_ImportCompleted") + QStringLiteral(" %1/%2").arg(added).arg(total);
        QTimer::singleShot(
            m_intervals.toastMs, this, [this, text]() { toast(text, ZqMessageBoxFlowDownWidget::Warning); });
    }
}

// The devices come from getCurUserDevices() and not from m_pageDevices, so the workbook is not
// tied to the page on screen.
void DevManageWidget::slotStartExportDevices(const QString &filePath)
{
    QList<QVariantList> rows;
    buildExportRows(KptClient::getInstance()->getCurUserDevices(), rows);
    if (!DeviceSheet::writeOwnerOnly(filePath, rows)) {
        toast(tr("TK_ExportFailed"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    qDebug() << "DevManageWidget::slotStartExportDevices Export Path:" << QFileInfo(filePath).absoluteFilePath();
    reloadFirstPage();
    QTimer::singleShot(m_intervals.toastMs, this, &DevManageWidget::slotExportSuccess);
}
