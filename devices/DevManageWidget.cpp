/*
 * Shows the devices page by page in a table and starts the dialogs for adding, discovering,
 * importing, exporting, filtering and watching them. slotGoToPage is the full load: it fills
 * m_pageDevices, m_serverNames and m_shownPaging, from which showPageRows builds the rows.
 * slotUpdateDeviceTable is the light one and only changes cells of rows already shown. After an
 * add, edit or delete the list is loaded again rather than patched. Dialogs report back through
 * signals, and one shared message dialog serves warnings and delete questions.
 */
#include "DevManageWidget.h"

#include "CuKPTClientDeviceManager.h"
#include "CuKPTClientLogManager.h"
#include "DevAddDialog.h"
#include "DevAddReportDialog.h"
#include "DevDiscoveryDialog.h"
#include "DevExportDialog.h"
#include "DevImportDialog.h"
#include "DevProgressDialog.h"
#include "DevStatusDlg.h"
#include "DeviceFilterDlg.h"
#include "DeviceTexts.h"
#include "FunctionPageRegistry.h"
#include "KptClient.h"
#include "PlatformValueTexts.h"
#include "StyleType.h"
#include "ZqLoaddingWidget.h"
#include "ZqMessageBoxFlowDownWidget.h"
#include "ZqMessageDialog.h"
#include "ZqPageToolView.h"
#include "ZqTableView.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// User-operation log options.
constexpr int kLogDeleteDevice = 12;

struct ButtonSpec {
    const char *name;
    const char *icon;
};

// The order counts: buildForm pairs entry i with the i-th button member. The names also select the
// clicked slots, so a renamed button needs its slot renamed too.
const ButtonSpec kButtons[] = {
    { "pushButtonSearch", ":/images/default/devmanage/sheet_filter.png" },
    { "pushButtonDisCovery", ":/images/default/devmanage/autoSearch_16.png" },
    { "pushButtonManu", ":/images/default/devmanage/add_16.png" },
    { "pushButtonDelete", ":/images/default/devmanage/delete_16.png" },
    { "pushButtonImport", ":/images/default/ai/import_16.png" },
    { "pushButtonExport", ":/images/default/ai/export_16.png" },
    { "pushButtonDevStatus", ":/images/default/devmanage/nav_state.png" },
};

CuKPTClientDeviceManager *devices()
{
    return CuKPTClientDeviceManager::getInstance();
}

} // namespace

DevManageWidget::DevManageWidget(QWidget *parent)
    : BaseWidget(parent)
{
    // Qt needs the type registered under this name before a DeviceFilterParam can be passed
    // through a queued connection.
    qRegisterMetaType<DeviceFilterParam>("DeviceFilterParam");
    buildForm();
    setTitle(tr("TK_DevManager"));
    initForm();
}

DevManageWidget::~DevManageWidget() = default;

void DevManageWidget::buildForm()
{
    setObjectName(QStringLiteral("DevManageWidget"));
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    QPushButton **targets[] = { &m_pushButtonSearch, &m_pushButtonDisCovery, &m_pushButtonManu,
        &m_pushButtonDelete, &m_pushButtonImport, &m_pushButtonExport, &m_pushButtonDevStatus };
    // Button 0, the filter, stays at the left; the stretch added after it pushes buttons 1 to 6 to
    // the right edge.
    for (int i = 0; i < 7; ++i) {
        auto *button = new QPushButton(this);
        button->setObjectName(QString::fromLatin1(kButtons[i].name));
        button->setIcon(QIcon(QString::fromLatin1(kButtons[i].icon)));
        button->setFocusPolicy(Qt::NoFocus);
        *targets[i] = button;
        bar->addWidget(button);
        if (i == 0)
            bar->addStretch();
    }
    layout->addLayout(bar);
    m_table = new ZqTableView(this);
    m_table->setObjectName(QStringLiteral("widgetDeviceTable"));
    layout->addWidget(m_table, 1);
    m_pageTool = new ZqPageToolView(this);
    m_pageTool->setObjectName(QStringLiteral("widgetPageTool"));
    layout->addWidget(m_pageTool);
    // This runs before initForm creates the dialogs, so the name matching covers the toolbar, the
    // table and the page tool, not the buttons inside the dialogs.
    QMetaObject::connectSlotsByName(this);
}

void DevManageWidget::initForm()
{
    for (QPushButton *button : { m_pushButtonSearch, m_pushButtonDisCovery, m_pushButtonManu,
             m_pushButtonDelete, m_pushButtonImport, m_pushButtonExport, m_pushButtonDevStatus })
        setWidgetStyle(button, ButtonLight);

    m_discoveryDialog = new DevDiscoveryDialog(this);
    // slotAddDeviceFinised has two overloads, so each connect must name its own: the bool form
    // handles discovery results, the form with an operation handles the add and edit dialog.
    connect(m_discoveryDialog, &DevDiscoveryDialog::signalAddDeviceFinised, this,
        qOverload<bool>(&DevManageWidget::slotAddDeviceFinised));
    m_addDialog = new DevAddDialog(this);
    connect(m_addDialog, &DevAddDialog::signalAddDeviceFinised, this,
        qOverload<bool, OstrelOperatorType>(&DevManageWidget::slotAddDeviceFinised));
    m_addReportDialog = new DevAddReportDialog(this);
    connect(m_addReportDialog, &DevAddReportDialog::signalAddDeviceFinised, this,
        &DevManageWidget::slotDevAddReportFinised);
    m_importDialog = new DevImportDialog(this);
    connect(m_importDialog, &DevImportDialog::signalFileSelected, this, &DevManageWidget::slotImportFileSelected);
    m_exportDialog = new DevExportDialog(this);
    connect(m_exportDialog, &DevExportDialog::signalStartExportDevices, this,
        &DevManageWidget::slotStartExportDevices);
    connect(m_exportDialog, &DevExportDialog::signalExportTmpSuccess, this, &DevManageWidget::slotExportSuccess);
    connect(m_exportDialog, &DevExportDialog::signalExportFailed, this,
        [this]() { toast(tr("TK_ExportFailed"), ZqMessageBoxFlowDownWidget::Warning); });
    m_messageDialog = new ZqMessageDialog(this);
    m_statusDialog = new DevStatusDlg(this);

    m_filter = DeviceFilterParam();
    m_filterDialog = new DeviceFilterDlg(this);
    connect(m_filterDialog, &DeviceFilterDlg::startFilterSearch, this, &DevManageWidget::slotStartFilterSearch);
    connect(m_table, &ZqTableView::signalOperatorButtonClicked, this, &DevManageWidget::slotOperatorButtonClicked);
    // The headers must be in place before initTranslation, which updates them and may fill in
    // rows.
    m_table->initHeaders(organizeHeaders(), true, operatorTypes(), true);
    m_pageTool->showOnlineInfo(true);
    initTranslation();
}

void DevManageWidget::initTranslation()
{
    m_pushButtonSearch->setText(tr("TK_Filter"));
    m_pushButtonDisCovery->setText(tr("TK_AutoSearch"));
    m_pushButtonManu->setText(tr("TK_ManualAdd"));
    m_pushButtonDelete->setText(tr("TK_Delete"));
    m_pushButtonImport->setText(tr("TK_Import"));
    m_pushButtonExport->setText(tr("TK_Export"));
    m_pushButtonDevStatus->setText(tr("TK_DevState"));
    m_table->updateHeaders(organizeHeaders());
    setTitle(tr("TK_DevManager"));
    // The shown devices in the new language, without asking the platform
    // again: the page, its checks and the filter stay as they are.
    showPageRows(true);
    m_pageTool->initTranslation();
}

// The position of a column is its index elsewhere. showPageRows appends cells in this order and
// leaves out the last, the operator column; slotUpdateDeviceTable addresses 4 (model), 5 (state),
// 7 (channels) and 9 (MAC) by number. Inserting or moving a column means changing both.
QList<ZqTableColumn> DevManageWidget::organizeHeaders()
{
    return {
        { tr("TK_Id"), 0, SortInt },
        { tr("TK_DevName"), 0.13, SortText },
        { QStringLiteral("IP&URL&P2PID"), 0.10, SortIPv4 },
        { tr("TK_DevType"), 0.10, SortText },
        { tr("TK_DevMode"), 0.12, SortText },
        { tr("TK_OnlineState"), 0.07, SortText },
        { tr("TK_GroupName"), 0.08, SortText },
        { tr("TK_ChannelNumber"), 0.05, SortInt },
        { tr("TK_Protocol"), 0.10, SortText },
        { QStringLiteral("MAC"), 0.10, SortText },
        { tr("TK_RelateServer"), 0.15, SortText },
        { tr("TK_Operator"), 0, SortText },
    };
}

// Builds a bit mask. Edit and delete are in it for every user; the configuration button needs both
// the menu privilege and a registered page to jump to.
int DevManageWidget::operatorTypes()
{
    const bool canConfigure = KptClient::getInstance()->hasMenuPrivilege(DeviceConfiguration)
        && FunctionPageRegistry::hasPage(DeviceConfiguration);
    return OperatorEdit | OperatorDelete | (canConfigure ? OperatorConfig : 0);
}

// Joins one part for each server kind with a comma. A server id of 0 means none is set, and
// QMap::value gives an empty string for an id without a name. With both ids 0 and a type that
// supports comparison, the result is "YXA:" with the TK_NotConfig text, then ",MDU:" with the
// TK_Auto text. A nonzero YXA id without a name gives TK_NoYxa, while an MDU id without a name
// reads as TK_Auto.
QString DevManageWidget::relatedServerText(const OstrelDevice &device, const QMap<int, QString> &serverNames)
{
    QStringList parts;
    const int yxaId = device.get_yxa_id();
    if (yxaId != 0 && !serverNames.value(yxaId).isEmpty())
        parts.append(serverNames.value(yxaId));
    else if (yxaId != 0)
        parts.append(QStringLiteral("YXA:") + tr("TK_NoYxa"));
    else if (KptClient::isCompareDeviceType(device.get_device_type_id()))
        parts.append(QStringLiteral("YXA:") + tr("TK_NotConfig"));
    else
        parts.append(QStringLiteral("YXA:") + tr("TK_NotSupport"));
    const int mduId = device.get_mdu_id();
    if (mduId != 0 && !serverNames.value(mduId).isEmpty())
        parts.append(serverNames.value(mduId));
    else
        parts.append(QStringLiteral("MDU:") + tr("TK_Auto"));
    return parts.join(QLatin1Char(','));
}

int DevManageWidget::currentUserId() const
{
    OstrelUser user;
    KptClient::getInstance()->getCurUserInfo(user);
    return user.get_id();
}

// kind carries a ZqMessageBoxFlowDownWidget::MessageType value as an int and is converted back
// here.
void DevManageWidget::toast(const QString &text, int kind)
{
    ZqMessageBoxFlowDownWidget::showMessage(text, this, ZqMessageBoxFlowDownWidget::MessageType(kind), 0);
}

void DevManageWidget::showWarning(const QString &text)
{
    // The dialog is shared with askQuestion. Without this, confirming a plain warning could still
    // run the delete slot of an earlier question.
    m_messageDialog->disconnect(this);
    m_messageDialog->showMessage(getTitle(), text, ZqMessageDialog::Warning);
}

// slot is a string made with SLOT(), naming a slot without arguments. The old connections are
// dropped first, so a confirmation runs this slot alone and runs it once, however often questions
// were asked before.
void DevManageWidget::askQuestion(const QString &text, const char *slot)
{
    m_messageDialog->disconnect(this);
    connect(m_messageDialog, SIGNAL(signalConfirmed()), this, slot);
    m_messageDialog->showMessage(getTitle(), text, ZqMessageDialog::Question);
}

// An active filter takes the query by type, state and name; otherwise the devices of the current
// user are listed. The callers copy m_objPageInfo straight after a successful call, before another
// query can replace it.
bool DevManageWidget::loadDevices(int pageNum, int pageSize, std::vector<OstrelDevice> &list)
{
    if (m_filter.isActive())
        return devices()->listDevices(pageNum, pageSize, m_filter.type, m_filter.state, m_filter.name, list);
    return devices()->listAllDevices(pageNum, pageSize, currentUserId(), list);
}

void DevManageWidget::applyPaging()
{
    const PageInfo &paging = m_shownPaging;
    qDebug() << "slotGoToPage resp: pageNum " << paging.pageNum << " pageSize " << paging.pageSize
             << " pageCount " << paging.pageCount;
    // Disconnected while the values are set, so a signalGoToPage raised by setPageInfo can't start
    // another load from within this one. It also keeps the connect below from adding a second
    // connection at each call.
    m_pageTool->disconnect(this);
    m_pageTool->setPageInfo(paging.pageCount, paging.pageNum, paging.pageSize, paging.totalCount);
    m_pageTool->setOnlineInfo(paging.onlineCount, paging.offlineCount);
    connect(m_pageTool, &ZqPageToolView::signalGoToPage, this, &DevManageWidget::slotGoToPage);
}

// Loads a page from the platform and rebuilds the table. Page numbers start at 1 and a page holds
// at least 10 devices, so a request for page 0 with size 5 loads page 1 with size 10. When the
// load fails, a warning appears and the paging figures of the last successful load stay.
void DevManageWidget::slotGoToPage(int pageNum, int pageSize)
{
    pageNum = qMax(pageNum, 1);
    pageSize = qMax(pageSize, 10);
    qDebug() << "DevManageWidget::slotGoToPage slotGoToPage req: pageNum " << pageNum << " pageSize "
             << pageSize;
    m_pageDevices.clear();
    ZqLoaddingWidget loading(this, false);
    loading.startLoadding(0);
    if (!loadDevices(pageNum, pageSize, m_pageDevices))
        toast(tr("TK_GetDevicesFailed ") + devices()->getLastErrorString(), ZqMessageBoxFlowDownWidget::Warning);
    else
        m_shownPaging = devices()->m_objPageInfo;
    // Server names are fetched once for each load and kept, so that showPageRows can be run again
    // for a new language without a query.
    m_serverNames.clear();
    devices()->getServNameMap(m_serverNames);
    m_shownPage = { pageNum, pageSize };
    showPageRows(false);
}

// Builds the rows from the stored page without loading devices. inPlace is for a language change;
// after a load the table data is set anew.
void DevManageWidget::showPageRows(bool inPlace)
{
    if (m_shownPage.first == 0)
        return; // nothing loaded yet
    const int pageNum = m_shownPage.first;
    const int pageSize = m_shownPage.second;
    KptClient *client = KptClient::getInstance();
    QList<ZqTableDataList> rows;
    rows.reserve(int(m_pageDevices.size()));
    for (size_t i = 0; i < m_pageDevices.size(); ++i) {
        const OstrelDevice &device = m_pageDevices[i];
        ZqTableDataList row;
        auto cell = [&row](const QString &text) {
            ZqTableData data;
            data.text = text;
            row.append(data);
        };
        ZqTableData first;
        first.checkable = true;
        // Numbers run on across pages: with 20 devices a page, the fifth row of page 3 (i = 4)
        // gets 2 * 20 + 4 + 1 = 45.
        first.text = QString::number((pageNum - 1) * pageSize + int(i) + 1);
        // The key is the device id, not the row number. Checked rows, operator buttons and the
        // light refresh all find their device through it.
        first.key = QString::number(device.get_id());
        row.append(first);
        cell(QString::fromStdString(device.get_device_name()));
        cell(QString::fromStdString(device.get_device_ip()));
        cell(DeviceTexts::typeName(device.get_device_type_id()));
        cell(QString::fromStdString(device.get_device_model()));
        ZqTableData state;
        state.label = DeviceTexts::stateRichText(device.get_device_state());
        state.toolTip = DeviceTexts::stateHint(device.get_device_state());
        row.append(state);
        // The group and the provider lookups can come back null, in which case a fixed text fills
        // the cell so that later cells keep their column.
        const OstrelGroup *orga = client->getOrgaInfoById(device.get_group_id());
        cell(orga ? QString::fromStdString(orga->get_group_name()) : QStringLiteral("unknow"));
        cell(QString::number(device.get_input_number()));
        const OstrelDeviceProvider *provider = client->getProviderByProtocol(device.get_access_protocol());
        cell(provider ? PlatformValueTexts::translate(QString::fromStdString(provider->get_protocol_name()))
                      : QStringLiteral("UNKNOW"));
        cell(QString::fromStdString(device.get_device_mac()));
        cell(relatedServerText(device, m_serverNames));
        rows.append(row);
    }
    // Worked out again at each rebuild, so a change in the privilege shows with the next one.
    m_table->setOperatorType(operatorTypes());
    if (inPlace)
        m_table->updateTableData(rows); // checks and scrolling kept
    else
        m_table->setTableData(rows);
    applyPaging();
}

// Refreshes the shown rows without rebuilding them, so checks and scrolling are not disturbed. The
// page tool counts pages from 0 and loadDevices from 1, hence the + 1. A failed load ends quietly
// and leaves the table as it was.
void DevManageWidget::slotUpdateDeviceTable()
{
    std::vector<OstrelDevice> list;
    if (!loadDevices(m_pageTool->getCurrentPageIndex() + 1, m_pageTool->getPageSize(), list))
        return;
    m_shownPaging = devices()->m_objPageInfo;
    applyPaging();
    for (const OstrelDevice &device : list) {
        // Rows are matched by device id because the order in the table need not be that of the new
        // list. Devices that have no row are skipped; they appear with the next full load.
        const int row = m_table->findRowByKey(QString::number(device.get_id()));
        if (row < 0)
            continue;
        m_table->setCellLabelText(row, 5, DeviceTexts::stateRichText(device.get_device_state()));
        if (QTableWidgetItem *item = m_table->tableWidget()->item(row, 5))
            item->setToolTip(DeviceTexts::stateHint(device.get_device_state()));
        // MAC and model are filled in only while their cells are empty, whereas the state above
        // and the channel number below are replaced each time.
        if (m_table->getItemText(row, 9).isEmpty())
            m_table->updateItemText(row, 9, QString::fromStdString(device.get_device_mac()));
        if (m_table->getItemText(row, 4).isEmpty())
            m_table->updateItemText(row, 4, QString::fromStdString(device.get_device_model()));
        m_table->updateItemText(row, 7, QString::number(device.get_input_number()));
    }
}

// Two light refreshes after an add or edit pick up values that were not there at the first load.
// Passing this as context means that a timer does nothing once the page is destroyed.
void DevManageWidget::scheduleSoftRefreshes()
{
    QTimer::singleShot(m_intervals.firstRefreshMs, this, &DevManageWidget::slotUpdateDeviceTable);
    QTimer::singleShot(m_intervals.secondRefreshMs, this, &DevManageWidget::slotUpdateDeviceTable);
}

void DevManageWidget::reloadFirstPage()
{
    slotGoToPage(1, m_pageTool->getPageSize());
}

// Each time the page is shown the list is loaded again, after a short delay and at the page last
// in use.
void DevManageWidget::showEvent(QShowEvent *event)
{
    QTimer::singleShot(m_intervals.afterShowMs, this, &DevManageWidget::afterWidgetShow);
    QWidget::showEvent(event);
}

void DevManageWidget::afterWidgetShow()
{
    slotGoToPage(m_pageTool->getCurrentPageIndex() + 1, m_pageTool->getPageSize());
    setFocus();
}

void DevManageWidget::slotOperatorButtonClicked(ZqOperatorType type, const QString &dataId)
{
    qDebug() << "slotOperatorButtonClicked: " << int(type) << " dataId " << dataId;
    // Kept for slotConfirmToDeleteDev, which takes no arguments and runs only after the user has
    // confirmed.
    m_currentDataId = dataId;
    const int id = dataId.toInt();
    // Points into m_pageDevices, so it is good only until slotGoToPage clears that list. It stays
    // null when the id is not on the loaded page; edit and configuration then show a warning,
    // while delete needs the id alone.
    const OstrelDevice *found = nullptr;
    for (const OstrelDevice &device : m_pageDevices) {
        if (device.get_id() == id) {
            found = &device;
            break;
        }
    }
    switch (type) {
    case OperatorEdit:
        if (found)
            m_addDialog->openDialog(OstrelOperatorChange, found);
        else
            showWarning(tr("TK_DevEditFailed"));
        break;
    case OperatorDelete:
        askQuestion(tr("TK_DevDeleteConfim"), SLOT(slotConfirmToDeleteDev()));
        break;
    case OperatorConfig:
        if (found) {
            qDebug() << "OperatorTypeConfig   m_pParamSettingDialog->openDialog ";
            emit gotoFunctionCard(DeviceConfiguration,
                { { QStringLiteral("deviceUid"), QString::fromStdString(found->get_device_uid()) } });
        } else {
            showWarning(tr("TK_DevEditFailed"));
        }
        break;
    default:
        qCritical() << "slotOperatorButtonClicked unknow operator type!";
        break;
    }
}

// Looks only at the loaded page and gives an empty string for a device that is not on it, so it
// must be called before a reload replaces m_pageDevices.
QString DevManageWidget::deleteLogText(int deviceId) const
{
    for (const OstrelDevice &device : m_pageDevices) {
        if (device.get_id() == deviceId)
            return tr("Name:") + QString::fromStdString(device.get_device_name()) + QStringLiteral(" ") + tr("Uid:")
                + QString::fromStdString(device.get_device_uid());
    }
    return QString();
}

void DevManageWidget::slotConfirmToDeleteDev()
{
    const int id = m_currentDataId.toInt();
    if (devices()->deleteDevice({ id })) {
        // The log text comes from m_pageDevices, which still holds the deleted device here.
        // reloadFirstPage must therefore stay below this line.
        CuKPTClientLogManager::getInstance()->addUserLog(kLogDeleteDevice, deleteLogText(id));
        reloadFirstPage();
        toast(tr("TK_DeleteSuccess"), ZqMessageBoxFlowDownWidget::Success);
    } else {
        showWarning(tr("TK_DevDeleteFailed"));
    }
}

void DevManageWidget::on_pushButtonDelete_clicked()
{
    if (m_table->getCheckedRowKeys().isEmpty()) {
        toast(tr("TK_SeleteDeviceToDelete"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    askQuestion(tr("TK_DevDeleteConfirm"), SLOT(slotConfirmToDeleteDevs()));
}

void DevManageWidget::slotConfirmToDeleteDevs()
{
    // The keys are copied up front and the table is reloaded only after the loop, so neither the
    // list being walked nor m_pageDevices changes in between.
    const QStringList keys = m_table->getCheckedRowKeys();
    DevProgressDialog progress(this, false);
    progress.startProgress(0, keys.size());
    int failed = 0;
    int deleted = 0;
    // Devices are deleted one by one, so a refusal affects that device alone and the rest still
    // go. Only successful deletions are logged.
    for (const QString &key : keys) {
        const int id = key.toInt();
        const QString logText = deleteLogText(id);
        if (devices()->deleteDevice({ id })) {
            CuKPTClientLogManager::getInstance()->addUserLog(kLogDeleteDevice, logText);
            ++deleted;
        } else {
            ++failed;
        }
        progress.updateProgress(keys.size(), failed, deleted);
    }
    reloadFirstPage();
    // Success only when every device went; otherwise how many did not.
    if (failed == 0) {
        QTimer::singleShot(m_intervals.toastMs, this, &DevManageWidget::slotDeleteSuccess);
    } else {
        // Failures come first, then the number asked for: 2 refused out of 5 adds " 2/5" to the
        // text.
        const QString text = tr("TK_DevDeleteFailed") + QStringLiteral(" %1/%2").arg(failed).arg(keys.size());
        QTimer::singleShot(m_intervals.toastMs, this,
            [this, text]() { toast(text, ZqMessageBoxFlowDownWidget::Warning); });
    }
}

void DevManageWidget::on_pushButtonManu_clicked()
{
    m_addDialog->openDialog(OstrelOperatorAdd, nullptr);
}

// An edit reloads the page the user was on; an add goes back to the first page.
void DevManageWidget::slotAddDeviceFinised(bool, OstrelOperatorType operation)
{
    if (operation != OstrelOperatorAdd) {
        slotGoToPage(m_pageTool->getCurrentPageIndex() + 1, m_pageTool->getPageSize());
        toast(tr("TK_UpdateSuccess"), ZqMessageBoxFlowDownWidget::Success);
    } else {
        reloadFirstPage();
        toast(tr("TK_AddSuccess"), ZqMessageBoxFlowDownWidget::Success);
    }
    scheduleSoftRefreshes();
}

void DevManageWidget::on_pushButtonDisCovery_clicked()
{
    // The discovery dialog keeps the pointer and puts refused devices into this list, so it has to
    // be a member that outlives the call. It is emptied first so that the report doesn't repeat
    // failures of an earlier search.
    m_addResults.clear();
    m_discoveryDialog->showDiscovery(&m_addResults);
}

// Handles the end of a discovery add. If some devices were refused, the report opens on
// m_addResults, the list filled during that same run; otherwise a delayed success message follows
// the reload.
void DevManageWidget::slotAddDeviceFinised(bool isAllAdded)
{
    if (isAllAdded) {
        reloadFirstPage();
        QTimer::singleShot(m_intervals.toastMs, this, &DevManageWidget::slotAddSuccess);
    } else {
        ZqLoaddingWidget loading(this, false);
        loading.startLoadding(0);
        m_addReportDialog->openDialog(&m_addResults);
        reloadFirstPage();
    }
    scheduleSoftRefreshes();
}

void DevManageWidget::slotDevAddReportFinised()
{
    reloadFirstPage();
}

void DevManageWidget::on_pushButtonSearch_clicked()
{
    // The button position is relative to this page, which is why mapToGlobal is called on the
    // page. A button at y 8 with height 28 puts the panel at y 8 + 28 + 1 = 37.
    const QPoint below = m_pushButtonSearch->pos() + QPoint(0, m_pushButtonSearch->height() + 1);
    m_filterDialog->move(mapToGlobal(below));
    // The same button closes the panel: a click while it is visible hides it and changes no
    // filter.
    if (m_filterDialog->isVisible()) {
        m_filterDialog->hide();
        return;
    }
    // Raised: a window-modal panel left under its window would block it.
    m_filterDialog->show();
    m_filterDialog->raise();
    m_filterDialog->activateWindow();
}

void DevManageWidget::slotStartFilterSearch(DeviceFilterParam param)
{
    // Stored rather than used once, because paging and refreshes go through loadDevices and must
    // keep to the same filter. The first page is loaded since a narrower result may not reach the
    // current one.
    m_filter = param;
    reloadFirstPage();
    toast(tr("TK_FilterFinished"), ZqMessageBoxFlowDownWidget::Success);
}

void DevManageWidget::on_pushButtonImport_clicked()
{
    m_importDialog->clearPath();
    m_importDialog->showInCenter();
}

void DevManageWidget::on_pushButtonExport_clicked()
{
    m_exportDialog->showInCenter();
}

void DevManageWidget::on_pushButtonDevStatus_clicked()
{
    m_statusDialog->showDeviceStatus();
}

void DevManageWidget::slotImportSuccess()
{
    toast(tr("TK_ImportSucess"), ZqMessageBoxFlowDownWidget::Success);
}

// Also the slot for a written template, which the export dialog reports through
// signalExportTmpSuccess.
void DevManageWidget::slotExportSuccess()
{
    toast(tr("TK_ExportSuccess"), ZqMessageBoxFlowDownWidget::Success);
}

// Started by a timer after the reload, so the message comes up over the new list.
void DevManageWidget::slotDeleteSuccess()
{
    toast(tr("TK_DeleteSuccess"), ZqMessageBoxFlowDownWidget::Success);
}

void DevManageWidget::slotAddSuccess()
{
    toast(tr("TK_AddSuccess"), ZqMessageBoxFlowDownWidget::Success);
}
