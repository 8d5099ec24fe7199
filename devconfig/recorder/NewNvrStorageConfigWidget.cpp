/*
 * Shows a recorder's disks as a strip of tiles with the details of the current one below, and lets
 * the user set its expiration or format it. showForDevice stores the device and loads the reports
 * into m_disks and the strip; each item carries its disk id, which is the link between the two.
 * Whatever changes the current item ends in showCurrentDisk, which takes the details from m_disks
 * but asks the recorder for the expiration. Saving and formatting act on the current item, so both
 * first check that there is one.
 */
#include "NewNvrStorageConfigWidget.h"

#include "KPTClientDeviceParamManager.h"
#include "KptClient.h"
#include "NewNvrStorageUnitWidget.h"
#include "StyleType.h"
#include "ZqMessageBoxFlowDownWidget.h"
#include "ZqMessageDialog.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>

namespace {

constexpr int kStatusOk = 1;
constexpr int kStatusFormatting = 6;

// Status codes the recorders report, with their texts' keys.
struct DiskStatusKey {
    // The codes have gaps, such as 5 and 8 to 14, so diskStatusText searches the table by value
    // and does not index it.
    int status;
    const char *key;
};
// The context string must stay equal to the class name, because diskStatusText looks the keys up
// with this class's tr().
const DiskStatusKey kStatusKeys[] = {
    { 0, QT_TRANSLATE_NOOP("NewNvrStorageConfigWidget", "TK_OSTREL_DISK_STATUS_NOT_RECOGNIZE") },
    { 1, QT_TRANSLATE_NOOP("NewNvrStorageConfigWidget", "TK_OSTREL_DISK_STATUS_OK") },
    { 2, QT_TRANSLATE_NOOP("NewNvrStorageConfigWidget", "TK_OSTREL_DISK_STATUS_ERROR") },
    { 3, QT_TRANSLATE_NOOP("NewNvrStorageConfigWidget", "TK_OSTREL_DISK_STATUS_SD_NOT_EXISTENT") },
    { 4, QT_TRANSLATE_NOOP("NewNvrStorageConfigWidget", "TK_OSTREL_DISK_STATUS_WRITE_PROTECT") },
    { 6, QT_TRANSLATE_NOOP("NewNvrStorageConfigWidget", "TK_OSTREL_DISK_STATUS_FORMATTING") },
    { 7, QT_TRANSLATE_NOOP("NewNvrStorageConfigWidget", "TK_OSTREL_DISK_STATUS_HD_NOT_EXISTENT") },
    { 15, QT_TRANSLATE_NOOP("NewNvrStorageConfigWidget", "TK_OSTREL_DISK_STATUS_DISK_REMOVED") },
    { 16, QT_TRANSLATE_NOOP("NewNvrStorageConfigWidget", "TK_OSTREL_DISK_STATUS_WAIT_FROMAT") },
    { 17, QT_TRANSLATE_NOOP("NewNvrStorageConfigWidget", "TK_OSTREL_DISK_STATUS_DISK_ISREMOVING") },
};

// The expiration choices: 0 is cyclic write, any other value days.
const int kExpirationDays[] = { 0, 1, 2, 3, 7, 15, 30, 60, 90 };

std::string loginCmuId()
{
    return KptClient::getInstance()->getLoginCMUID().toUtf8().toStdString();
}

QLabel *label(QWidget *parent, const char *name)
{
    auto *created = new QLabel(parent);
    created->setObjectName(QLatin1String(name));
    return created;
}

} // namespace

NewNvrStorageConfigWidget::NewNvrStorageConfigWidget(QWidget *parent)
    : BaseWidget(parent, Qt::WindowFlags())
{
    // The widgets must exist before their signals are connected, and initForm writes to them as
    // well.
    buildForm();
    connect(m_pListWidget, &QListWidget::itemClicked, this, &NewNvrStorageConfigWidget::listWidgetClicked);
    connect(m_pListWidget, &QListWidget::currentItemChanged, this,
        &NewNvrStorageConfigWidget::currentItemChanged);
    m_pMessageBox = new ZqMessageDialog(this);
    connect(m_pMessageBox, &ZqMessageDialog::signalConfirmed, this,
        &NewNvrStorageConfigWidget::slotConfirmFormat);
    initForm();
}

void NewNvrStorageConfigWidget::buildForm()
{
    setWindowTitle(QStringLiteral("Form"));
    resize(789, 522);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(9, 0, 9, 0);

    auto *strip = new QHBoxLayout;
    m_pPrevious = new QPushButton(this);
    // The object names of the two arrow buttons and the format button are part of their slot
    // names, on_<name>_clicked. Renaming one alone loses its connection, and the compiler does not
    // notice.
    m_pPrevious->setObjectName(QStringLiteral("pushButtonNvrLast"));
    m_pPrevious->setIcon(QIcon(QStringLiteral(":/images/default/attendance/left_16.png")));
    m_pPrevious->setMaximumHeight(110);
    m_pListWidget = new QListWidget(this);
    m_pListWidget->setObjectName(QStringLiteral("listWidget"));
    m_pListWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pListWidget->setMinimumHeight(110);
    m_pListWidget->setMaximumHeight(120);
    m_pListWidget->setFlow(QListView::LeftToRight);
    m_pListWidget->setViewMode(QListView::ListMode);
    m_pListWidget->setSpacing(6);
    m_pListWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pNext = new QPushButton(this);
    m_pNext->setObjectName(QStringLiteral("pushButtonNext"));
    m_pNext->setIcon(QIcon(QStringLiteral(":/images/default/attendance/right_16.png")));
    m_pNext->setMaximumHeight(110);
    strip->addWidget(m_pPrevious);
    strip->addWidget(m_pListWidget);
    strip->addWidget(m_pNext);
    outer->addLayout(strip);

    auto *details = new QVBoxLayout;
    auto *nameRow = new QHBoxLayout;
    m_pDiskName = label(this, "labelDiskName");
    m_pFormat = new QPushButton(this);
    m_pFormat->setObjectName(QStringLiteral("pushButtonFormat"));
    m_pFormat->setMinimumWidth(80);
    nameRow->addWidget(m_pDiskName);
    nameRow->addStretch(1);
    nameRow->addWidget(m_pFormat);
    details->addLayout(nameRow);
    auto cutLine = [this](const char *name) {
        auto *line = new QFrame(this);
        line->setObjectName(QLatin1String(name));
        line->setFixedHeight(1);
        line->setFrameShape(QFrame::HLine);
        setWidgetStyle(line, StyleType(11));
        return line;
    };
    details->addWidget(cutLine("line"));
    // The stretches of 1 and 2 divide the spare width: of 300 spare pixels, 100 go between caption
    // and value and 200 after the value.
    auto pairRow = [&](QLabel *caption, QWidget *value) {
        auto *row = new QHBoxLayout;
        row->addWidget(caption);
        row->addStretch(1);
        row->addWidget(value);
        row->addStretch(2);
        details->addLayout(row);
    };
    m_pStatus = label(this, "labelStatus");
    m_pStatusValue = label(this, "labelStatusValue");
    m_pSnCode = label(this, "labelSnCode");
    m_pSnCodeValue = label(this, "labelSnCodeValue");
    m_pUsedSize = label(this, "labelUsedSize");
    m_pUsedSizeValue = label(this, "labelUsedSizeValue");
    m_pRecordStrategy = label(this, "labelRecordStrategy");
    m_pRecordStrategyBox = new QComboBox(this);
    m_pRecordStrategyBox->setObjectName(QStringLiteral("comboBoxRecordStrategy"));
    m_pRecordStrategyBox->setFixedWidth(100);
    pairRow(m_pStatus, m_pStatusValue);
    pairRow(m_pSnCode, m_pSnCodeValue);
    pairRow(m_pUsedSize, m_pUsedSizeValue);
    details->addWidget(cutLine("line_2"));
    pairRow(m_pRecordStrategy, m_pRecordStrategyBox);
    details->addStretch(1);
    outer->addLayout(details, 1);

    // Looks the children up by name, so it has to come after the buttons are created and named.
    QMetaObject::connectSlotsByName(this);
}

void NewNvrStorageConfigWidget::initForm()
{
    setWidgetStyle(m_pPrevious, StyleType(3));
    setWidgetStyle(m_pNext, StyleType(3));
    setWidgetStyle(m_pDiskName, StyleType(5));
    setWidgetStyle(m_pFormat, StyleType(0));
    // With the scroll bars off, the arrow buttons move along the strip by changing the current
    // row, and the view scrolls to it.
    m_pListWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pListWidget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pListWidget->setStyleSheet(QStringLiteral(
        "QListWidget::item:hover{background-color:rgb(34,34,34)} "
        "QListWidget::item{background-color:rgb(14,15,19)} QListWidget{background-color:transparent} "
        "QListWidget::item:selected{background-color:rgb(39, 97, 162)}"));
    initTranslation();
    m_pSnCodeValue->setText(QStringLiteral("---"));
    // No disk is chosen yet; loadDiskReport enables the button once there is one.
    m_pFormat->setEnabled(false);
}

void NewNvrStorageConfigWidget::initTranslation()
{
    // The title also heads the question that on_pushButtonFormat_clicked asks.
    setTitle(tr("TK_StorageConfig"));
    fillRecordStrategy();
    m_pFormat->setText(tr("TK_Format"));
    m_pStatus->setText(tr("TK_Status"));
    m_pSnCode->setText(tr("TK_SnCode"));
    m_pUsedSize->setText(tr("TK_UsedSize"));
    m_pRecordStrategy->setText(tr("TK_Expiration"));
    // The chosen disk's details stay, in the new language (no new reading).
    const auto found = m_disks.find(currentDiskId());
    // An empty name label means that no disk's details have been shown yet, so there is nothing to
    // translate.
    if (found != m_disks.end() && !m_pDiskName->text().isEmpty()) {
        m_pDiskName->setText(QObject::tr("TK_Disk") + QString::number(found->second.disk_id));
        m_pStatusValue->setText(diskStatusText(found->second.status));
    }
}

QString NewNvrStorageConfigWidget::expirationText(int days)
{
    return days == 0 ? QObject::tr("TK_CyclicWrite") : QStringLiteral("%1%2").arg(days).arg(QObject::tr("TK_Day"));
}

void NewNvrStorageConfigWidget::fillRecordStrategy()
{
    // Filled once; a language change renames the choices and keeps the
    // chosen one.
    if (m_pRecordStrategyBox->count() == int(std::size(kExpirationDays))) {
        // Each text is made anew from the days stored with the item, so the current index is not
        // touched.
        for (int i = 0; i < m_pRecordStrategyBox->count(); ++i)
            m_pRecordStrategyBox->setItemText(i, expirationText(m_pRecordStrategyBox->itemData(i).toInt()));
        return;
    }
    m_pRecordStrategyBox->clear();
    // The days go in as item data, which findData and currentData work with, so the value saved
    // does not depend on the language of the text.
    for (int days : kExpirationDays)
        m_pRecordStrategyBox->addItem(expirationText(days), days);
    m_pRecordStrategyBox->setCurrentIndex(0);
}

QString NewNvrStorageConfigWidget::diskStatusText(int status)
{
    for (const DiskStatusKey &entry : kStatusKeys) {
        if (entry.status == status)
            return tr(entry.key);
    }
    // A code outside the table, 5 for example, is appended to the general text so that it can
    // still be told apart.
    return tr("TK_UNKOWNON_ERROR") + QString::number(status);
}

void NewNvrStorageConfigWidget::toast(const QString &text, int kind)
{
    ZqMessageBoxFlowDownWidget::showMessage(text, this, ZqMessageBoxFlowDownWidget::MessageType(kind));
}

void NewNvrStorageConfigWidget::showForDevice(int deviceId)
{
    // Set before the load, because showing the first disk already calls getDiskParam, which sends
    // m_deviceId.
    m_deviceId = deviceId;
    loadDiskReport(deviceId);
    show();
}

void NewNvrStorageConfigWidget::loadDiskReport(int deviceId)
{
    OstrelGetDiskReportRequestMessage request;
    request.setCMUID(loginCmuId());
    request.device_id = deviceId;
    request.disk_id = -1;
    OstrelGetDiskReportResponseMessage response;
    // Cleared along with the strip, so both describe the same answer. After a failed read both
    // stay empty, no item is current and the format button is disabled.
    m_disks.clear();
    // Items go before their tiles; no detail update while the strip is rebuilt.
    const QSignalBlocker blocker(m_pListWidget);
    m_pListWidget->clear();
    QListWidgetItem *chosen = nullptr;
    bool isOkChosen = false;
    if (KPTClientDeviceParamManager::getInstance()->getDiskReportList(request, response)) {
        for (const ST_MSGDiskReport &report : response.reports) {
            auto *item = new QListWidgetItem(m_pListWidget);
            item->setSizeHint(QSize(250, 120));
            item->setData(Qt::UserRole, report.disk_id);
            auto *tile = new NewNvrStorageUnitWidget(this);
            tile->setDiskReport(report);
            m_pListWidget->setItemWidget(item, tile);
            // Keyed by disk id, so the ids have to differ within one answer; with a repeated id,
            // both items would show the later report.
            m_disks[report.disk_id] = report;
            // Prefers the first disk with status 1 and falls back to the first disk in the answer:
            // statuses 2, 1, 1 choose the second disk, statuses 2, 6 the first.
            if (!chosen)
                chosen = item;
            if (!isOkChosen && report.status == kStatusOk) {
                chosen = item;
                isOkChosen = true;
            }
        }
    }
    m_pListWidget->setCurrentItem(chosen);
    m_pFormat->setEnabled(chosen != nullptr);
    // The blocker is still active and holds back currentItemChanged, so the details are shown by
    // this direct call, with one synchronous read of the parameters.
    showCurrentDisk();
}

int NewNvrStorageConfigWidget::currentDiskId() const
{
    const QListWidgetItem *item = m_pListWidget->currentItem();
    // -1 means no current item. The methods that send this id to the recorder check currentItem
    // first.
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

void NewNvrStorageConfigWidget::showCurrentDisk()
{
    if (m_disks.empty() || !m_pListWidget->currentItem())
        return;
    const auto found = m_disks.find(currentDiskId());
    if (found == m_disks.end())
        return;
    const ST_MSGDiskReport &report = found->second;
    m_pDiskName->setText(QObject::tr("TK_Disk") + QString::number(report.disk_id));
    m_pStatusValue->setText(diskStatusText(report.status));
    // Total 1000 and free 400 give the text for 600. A difference of 0 is shown as dashes, not as
    // a size.
    const double usedMb = double(report.total_size - report.free_size);
    m_pUsedSizeValue->setText(
        usedMb == 0 ? QStringLiteral("---") : NewNvrStorageUnitWidget::gigabytesText(usedMb));
    m_pSnCodeValue->setText(QStringLiteral("---"));
    // The expiration the disk keeps; a value no choice has leaves none current.
    ST_MSGDiskParam param;
    // findData matches the stored days: 7 gives index 4, while 45 gives -1 and leaves the box
    // without a choice, which saveDiskParam then respects.
    if (getDiskParam(report.disk_id, param))
        m_pRecordStrategyBox->setCurrentIndex(m_pRecordStrategyBox->findData(param.record_strategy));
}

// Reads one disk's parameters from the device given to showForDevice. On failure it returns false
// and leaves out untouched, so callers must not use out then.
bool NewNvrStorageConfigWidget::getDiskParam(int diskId, ST_MSGDiskParam &out)
{
    OstrelGetDiskParamRequestMessage request;
    request.setCMUID(loginCmuId());
    request.device_id = m_deviceId;
    request.disk_id = diskId;
    OstrelGetDiskParamResponseMessage response;
    if (!KPTClientDeviceParamManager::getInstance()->getDiskList(request, response))
        return false;
    // An empty answer is a failed read, although the manager saw success.
    if (response.disks.empty())
        return false;
    // The request names one disk, so the first entry is taken as its answer.
    out = response.disks.front();
    return true;
}

// Reads the disk's parameters afresh, changes the expiration and writes the whole record back, so
// the other fields return as the recorder holds them. The read goes to m_deviceId and the write to
// deviceId, so the caller must pass the device that is on show.
bool NewNvrStorageConfigWidget::saveDiskParam(int deviceId)
{
    m_isFailureReported = false;
    if (!m_pListWidget->currentItem()) {
        // Set where a warning is shown here, so the caller need not show a second one. A refused
        // write leaves it false.
        m_isFailureReported = true;
        toast(QObject::tr("TK_NoSelectItem"), ZqMessageBoxFlowDownWidget::Warning);
        return false;
    }
    ST_MSGDiskParam param;
    if (!getDiskParam(currentDiskId(), param)) {
        m_isFailureReported = true;
        toast(QObject::tr("TK_Fail"), ZqMessageBoxFlowDownWidget::Warning);
        return false;
    }
    // With no choice current, the value just read goes back unchanged: an expiration of 45 days
    // stays 45 and does not become 0, cyclic write.
    if (m_pRecordStrategyBox->currentIndex() >= 0)
        param.record_strategy = m_pRecordStrategyBox->currentData().toInt();
    OstrelSetDiskParamRequestMessage request;
    request.setCMUID(loginCmuId());
    request.device_id = deviceId;
    request.setDiskParam(param);
    OstrelSetDiskParamResponseMessage response;
    return KPTClientDeviceParamManager::getInstance()->setDiskParam(request, response);
}

void NewNvrStorageConfigWidget::on_pushButtonFormat_clicked()
{
    if (!m_pListWidget->currentItem())
        return;
    // Only asks. The format request is sent by slotConfirmFormat when the dialog emits
    // signalConfirmed.
    m_pMessageBox->showMessage(getTitle(), tr("TK_ConfirmFormat"), ZqMessageDialog::Question);
}

void NewNvrStorageConfigWidget::slotConfirmFormat()
{
    // Checked again because the disk is taken at confirmation, not when the question was asked,
    // and the strip may have been reloaded empty in between.
    if (!m_pListWidget->currentItem())
        return;
    OstrelFormatDiskRequestMessage request;
    request.setCMUID(loginCmuId());
    request.device_id = m_deviceId;
    request.disk_id = currentDiskId();
    OstrelFormatDiskResponseMessage response;
    KPTClientDeviceParamManager *manager = KPTClientDeviceParamManager::getInstance();
    // Success means that the recorder took the request, not that formatting is finished. Only the
    // label changes here; m_disks keeps the status last read until the next loadDiskReport.
    if (manager->formatDisk(request, response)) {
        m_pStatusValue->setText(diskStatusText(kStatusFormatting));
        toast(tr("TK_StartFormat"), ZqMessageBoxFlowDownWidget::Success);
    } else {
        toast(manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Warning);
    }
}

void NewNvrStorageConfigWidget::listWidgetClicked(QListWidgetItem *)
{
    // A click on the disk that is already current does not emit currentItemChanged, so this slot
    // is what refreshes its expiration from the recorder.
    showCurrentDisk();
}

void NewNvrStorageConfigWidget::currentItemChanged(QListWidgetItem *, QListWidgetItem *)
{
    // Covers changes without a click, such as the arrow buttons and the keyboard. Both arguments
    // are ignored, as showCurrentDisk asks the list itself.
    showCurrentDisk();
}

void NewNvrStorageConfigWidget::on_pushButtonNext_clicked()
{
    const int row = m_pListWidget->currentRow();
    // Stops at the last disk without wrapping round: with 3 disks, row 2 stays. The row is -1 when
    // no item is current, and the first check keeps that from selecting row 0.
    if (row >= 0 && row < m_pListWidget->count() - 1)
        m_pListWidget->setCurrentRow(row + 1);
}

void NewNvrStorageConfigWidget::on_pushButtonNvrLast_clicked()
{
    const int row = m_pListWidget->currentRow();
    // One test covers both the first disk, row 0, and no current item, row -1.
    if (row > 0)
        m_pListWidget->setCurrentRow(row - 1);
}
