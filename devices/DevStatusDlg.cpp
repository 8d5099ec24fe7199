/*
 * Shows the state of the user's devices and their channels page by page and exports the whole list
 * to a workbook. Both go through sendRequest(), which sends a token with the dialog's number, the
 * purpose and a serial. The answer arrives on an SDK thread, and deliver() moves it to the GUI
 * thread, where a token that no longer fits a live dialog is dropped. A page answer fills the
 * table. An export asks for page 1 first, learns the total from it, requests the remaining pages
 * and lets a thread write the collected answers. Other threads never touch the dialog itself.
 */
#include "DevStatusDlg.h"

#include "CuKPTClientDeviceManager.h"
#include "DevProgressDialog.h"
#include "DeviceFileChooser.h"
#include "DeviceTexts.h"
#include "ExcelHelper.h"
#include "KPTErrorCodeTranslator.h"
#include "KptClient.h"
#include "ZqLoaddingWidget.h"
#include "ZqMessageBoxFlowDownWidget.h"
#include "ZqPageToolView.h"
#include "ZqTableWidgetItem.h"

#include <QApplication>
#include <QDateTime>
#include <QDebug>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Stands in cells that have no value for their kind of row, in the table and in the workbook
// alike.
const char kNone[] = "------";
// Pixels of the first column in table mode 2; the other columns share the remaining width by
// ratio.
constexpr int kFixedColumnWidth = 68;

// The live status dialogs by number; GUI thread only.
QHash<quint64, DevStatusDlg *> &liveDialogs()
{
    static QHash<quint64, DevStatusDlg *> dialogs;
    return dialogs;
}

// Numbers start at 1 and are not reused, so a late answer for a destroyed dialog cannot match a
// newer one, as could happen with a pointer whose address is used again. The counter has no lock
// and relies on being called from the constructor, on the GUI thread.
quint64 nextNumber()
{
    static quint64 number = 0;
    return ++number;
}

// An online device with two channels or more, whatever its kind (DVR, NVR,
// NVR2, encoder ...), lists its channels.
bool isExpandable(const OstrelDevice &device, size_t channelCount)
{
    // An offline device with three channels therefore gets one row; its channel count still reads
    // 3.
    return channelCount >= 2 && device.get_device_state() == 1;
}

// Returns a reference into response, so the response must outlive it. A device without an entry
// gets the shared empty vector, which keeps the reference valid. Both the GUI thread and the
// export's writer thread call this; nothing is modified here.
const std::vector<OstrelChannel> &channelsOf(const OstrelGetUserChannelResponseMessage &response, int deviceId)
{
    static const std::vector<OstrelChannel> none;
    const auto &channels = response.device_channel_privilege.channels;
    const auto found = channels.find(deviceId);
    return found == channels.end() ? none : found->second;
}

} // namespace

// Travels through the SDK as the user pointer of a request. It names the dialog by number and not
// by address, because the dialog may be gone when the answer comes. serial is the page or export
// serial at the time of sending, depending on purpose.
struct DevStatusDlg::Token {
    quint64 dialogNumber;
    Purpose purpose;
    quint64 serial;
};

// Builds the widgets first, then enters the dialog in liveDialogs(), without which every answer to
// it would be dropped, and calls initForm() last because that needs the table, the page tool and
// the export button.
DevStatusDlg::DevStatusDlg(QWidget *parent)
    : ZqDialog(parent, Qt::Dialog)
{
    qRegisterMetaType<ThinyTableData>("ThinyTableData");
    setObjectName(QStringLiteral("DevStatusDlg"));
    auto *layout = new QVBoxLayout(this);
    auto *titleRow = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("label"));
    icon->setPixmap(QPixmap(QStringLiteral(":/images/default/devmanage/nav_state.png")));
    auto *title = new QLabel(this);
    title->setObjectName(QStringLiteral("labelTitle"));
    auto *close = new QPushButton(this);
    close->setObjectName(QStringLiteral("pushButtonClose"));
    close->setIcon(QIcon(QStringLiteral(":/images/default/devmanage/delete_16.png")));
    titleRow->addWidget(icon);
    titleRow->addWidget(title);
    titleRow->addStretch();
    titleRow->addWidget(close);
    layout->addLayout(titleRow);
    m_tableWidget = new QTableWidget(this);
    m_tableWidget->setObjectName(QStringLiteral("tableWidget"));
    m_tableWidget->setFocusPolicy(Qt::NoFocus);
    m_tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableWidget->setAlternatingRowColors(true);
    m_tableWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableWidget->setShowGrid(false);
    m_tableWidget->horizontalHeader()->setHighlightSections(false);
    m_tableWidget->verticalHeader()->hide();
    // Tracking delivers mouse moves with no button pressed. They go to the viewport and not to the
    // table, so that is where the filter for the hover selection sits.
    m_tableWidget->setMouseTracking(true);
    m_tableWidget->viewport()->installEventFilter(this);
    layout->addWidget(m_tableWidget, 1);
    auto *bottomRow = new QHBoxLayout;
    m_pageTool = new ZqPageToolView(this);
    m_pageTool->setObjectName(QStringLiteral("widgetPageTool"));
    m_pageTool->showOnlineInfo(false);
    bottomRow->addWidget(m_pageTool, 1);
    bottomRow->addStretch();
    m_pushButtonExport = new QPushButton(this);
    m_pushButtonExport->setObjectName(QStringLiteral("pushButtonExport"));
    m_pushButtonExport->setMinimumWidth(80);
    m_pushButtonExport->setIcon(QIcon(QStringLiteral(":/images/default/ai/export_16.png")));
    bottomRow->addWidget(m_pushButtonExport);
    layout->addLayout(bottomRow);
    // Connects on_pushButtonClose_clicked() and on_pushButtonExport_clicked() by object name. The
    // names must be set before this call and must keep matching the slots, or the buttons do
    // nothing.
    QMetaObject::connectSlotsByName(this);
    resize(1160, 523);

    m_number = nextNumber();
    liveDialogs().insert(m_number, this);
    hide();
    initForm();
}

// From here on the number is unknown, so answers and export outcomes still under way are dropped
// on the GUI thread instead of reaching freed memory.
DevStatusDlg::~DevStatusDlg()
{
    liveDialogs().remove(m_number);
}

// Order matters at the end: initHeaders() has to fill m_columns before initTranslation() runs,
// since updateHeaders() returns at once when the column counts differ.
void DevStatusDlg::initForm()
{
    m_showIcon = QIcon(QStringLiteral(":/images/default/devmanage/sheet_show_13.png"));
    // The mask flag also serves as the state of a device's button: set means its channels are
    // hidden, clear means they are shown. slot_CellClicked() reads it back from the button's icon.
    m_showIcon.setIsMask(true);
    m_hiddenIcon = QIcon(QStringLiteral(":/images/default/devmanage/sheet_hidden_13.png"));
    m_hiddenIcon.setIsMask(false);
    m_loading = new ZqLoaddingWidget(this, false);
    m_progress = new DevProgressDialog(this, false);
    connect(this, &DevStatusDlg::getUserChannelFinished, this, &DevStatusDlg::proUserChannelDatas);
    connect(this, &DevStatusDlg::exportUserChannelFinished, this, &DevStatusDlg::exportUserChannelDatas);
    initHeaders(organizeHeaders(), 2);
    initTranslation();
}

// The loaded rows contain texts of the previous language, so they are discarded rather than
// translated, and no new page is requested. clearTable() comes last because it rebuilds the
// headers from the m_columns that updateHeaders() has just replaced.
void DevStatusDlg::initTranslation()
{
    findChild<QLabel *>(QStringLiteral("labelTitle"))->setText(tr("TK_DevState"));
    m_pushButtonExport->setText(tr("TK_Export"));
    m_pageTool->initTranslation();
    updateHeaders(organizeHeaders());
    clearTable();
}

// The order must match the nine cells that buildRows() makes for each row. The first column has
// ratio 0 because its width is fixed; the other eight ratios add up to 1.00 of what is left.
QList<ZqTableColumn> DevStatusDlg::organizeHeaders()
{
    return { { tr("TK_Id"), 0, SortInt }, { tr("TK_DevName"), 0.15, SortText }, { QStringLiteral("IP"), 0.10, SortIPv4 },
        { tr("TK_DevType"), 0.15, SortText }, { tr("TK_OnlineState"), 0.10, SortText },
        { tr("TK_ChannelNumber"), 0.10, SortInt }, { QStringLiteral("MAC"), 0.13, SortText },
        { tr("TK_RecordStatus"), 0.13, SortText }, { tr("TK_LastRecordTime"), 0.14, SortText } };
}

QString DevStatusDlg::getStateText(int state)
{
    return DeviceTexts::stateText(state);
}

// State 1 is recording and 0 is stopped; any other value reads as unknown and shares the stopped
// icon. The rich form is for a QLabel in the table, the plain one for the workbook.
QString DevStatusDlg::getRecordStateText(int state, bool isRich)
{
    const QString text
        = state == 1 ? tr("TK_Recording") : (state == 0 ? tr("TK_RecordStop") : tr("TK_Unknown"));
    if (!isRich)
        return text;
    return DeviceTexts::richText(state == 1 ? QStringLiteral(":/images/default/devmanage/dot_normal.png")
                                            : QStringLiteral(":/images/default/devmanage/dot_unrecord.png"),
        text);
}

// Rows of an earlier showing are removed before the dialog becomes visible, and each showing
// starts at page 1 with 20 devices.
void DevStatusDlg::showDeviceStatus()
{
    clearTable();
    showInCenter();
    slotGoToPage(1, 20);
}

// Export and paging are locked together while a page is loading. Each path that ends the wait has
// to call this with false, or both stay disabled.
void DevStatusDlg::setWaiting(bool isWaiting)
{
    m_pushButtonExport->setEnabled(!isWaiting);
    m_pageTool->setPageEnabled(!isWaiting);
    if (isWaiting)
        m_loading->startLoadding(0);
    else
        m_loading->stopLoadding();
}

// The token takes the serial as it stands, so callers raise the serial before they call. All pages
// of one export share a serial. Both purposes use the same request and differ in the callback and
// the token.
bool DevStatusDlg::sendRequest(int page, int pageSize, Purpose purpose)
{
    OstrelUser user;
    KptClient::getInstance()->getCurUserInfo(user);
    OstrelGetUserChannelRequestMessage request;
    request.user_id = user.get_id();
    request.flag = 1;
    request.page_num = page;
    request.page_size = pageSize;
    auto *token = new Token { m_number, purpose, purpose == PagePurpose ? m_pageSerial : m_exportSerial };
    const bool isSent = CuKPTClientDeviceManager::getInstance()->getUserChannelAsync(request,
        purpose == PagePurpose ? &DevStatusDlg::getUserChannelCallbackFun : &DevStatusDlg::exportUserChannelCallbackFun,
        token);
    // A false return is taken to mean that no callback will come, so the token is freed here.
    // After a true return it belongs to the callback and may already be gone, so it must not be
    // used again.
    if (!isSent)
        delete token;
    return isSent;
}

void DevStatusDlg::slotGoToPage(int page, int pageSize)
{
    // Small values are raised to a usable minimum: a call with page 0 and size 5 asks for page 1
    // with 10 devices. buildRows() later numbers the rows from these two members.
    m_pageNum = qMax(page, 1);
    m_pageSize = qMax(pageSize, 10);
    // Makes the answer to any earlier page request stale. If a request with serial 5 is still open
    // when this one becomes 6, the late answer is dropped and cannot overwrite the newer page.
    ++m_pageSerial;
    m_pageTool->setTotalCount(0);
    setWaiting(true);
    // A request that was not sent brings no answer, so the wait has to end here.
    if (!sendRequest(m_pageNum, m_pageSize, PagePurpose)) {
        setWaiting(false);
        ZqMessageBoxFlowDownWidget::showMessage(CuKPTClientDeviceManager::getInstance()->getLastErrorString(),
            this, ZqMessageBoxFlowDownWidget::Warning, 0);
    }
}

// Runs on the SDK's thread and owns the response. Without a token the answer cannot be assigned to
// a dialog, so it is only freed; otherwise deliver() takes over both pointers.
int DevStatusDlg::getUserChannelCallbackFun(long, int result, OstrelResponseMessage *response, void *user)
{
    if (!user) {
        qWarning() << "DevStatusDlg::getUserChannelCallbackFun() pDlg null";
        delete response;
        return 0;
    }
    deliver(static_cast<Token *>(user), result, response);
    return 0;
}

// Works like the page callback. What happens to the answer is decided by the token's purpose, not
// by which of the two functions was called.
int DevStatusDlg::exportUserChannelCallbackFun(long, int result, OstrelResponseMessage *response, void *user)
{
    if (!user) {
        qWarning() << "DevStatusDlg::exportUserChannelCallbackFun() pDlg null";
        delete response;
        return 0;
    }
    deliver(static_cast<Token *>(user), result, response);
    return 0;
}

// SDK thread: only hands the answer over. On the GUI thread the token is
// checked against the live dialogs and their serials.
void DevStatusDlg::deliver(Token *token, int result, OstrelResponseMessage *response)
{
    QCoreApplication *application = QCoreApplication::instance();
    // Without an application object there is no thread to hand the answer to, so both objects are
    // freed on the spot.
    if (!application) {
        delete token;
        delete response;
        return;
    }
    // Owned by the queued call, so an answer whose call never runs (the
    // program quits first) is freed with it.
    struct Parcel {
        std::unique_ptr<Token> token;
        std::unique_ptr<OstrelResponseMessage> response;
    };
    // The unique pointers sit in a shared parcel because a lambda holding them directly could not
    // be copied, while one holding a shared_ptr can.
    auto parcel = std::make_shared<Parcel>(
        Parcel { std::unique_ptr<Token>(token), std::unique_ptr<OstrelResponseMessage>(response) });
    // The call is aimed at the application object, which lives on the GUI thread, and not at the
    // dialog, whose existence cannot be checked from this thread.
    QMetaObject::invokeMethod(
        application,
        [parcel, result]() {
            // Taking the token into a local owner frees it on each way out of the call.
            std::unique_ptr<Token> owned = std::move(parcel->token);
            Token *token = owned.get();
            // A missing response, or one of another type, gives a null answer. In that case the
            // parcel frees what it holds; otherwise it gives up ownership to answer. The handlers
            // treat null as an error even when result is 0.
            auto *answer = dynamic_cast<OstrelGetUserChannelResponseMessage *>(parcel->response.get());
            if (!answer)
                parcel->response.reset();
            else
                parcel->response.release();
            // An unknown number yields null. The serial is then compared with the one for the
            // token's purpose, so turning a page does not invalidate a running export, nor the
            // reverse.
            DevStatusDlg *dialog = liveDialogs().value(token->dialogNumber);
            const bool isCurrent = dialog
                && token->serial == (token->purpose == PagePurpose ? dialog->m_pageSerial : dialog->m_exportSerial);
            if (!isCurrent) {
                qDebug() << "DevStatusDlg: answer dropped,"
                         << (dialog ? "a later request of its dialog replaced it" : "its dialog is gone");
                delete answer;
                return;
            }
            // The raw pointer passes ownership to the one connected slot, which wraps it in a
            // unique_ptr at once. A further slot on these signals must neither delete nor keep it.
            if (token->purpose == PagePurpose)
                emit dialog->getUserChannelFinished(result, answer);
            else
                emit dialog->exportUserChannelFinished(result, answer);
        },
        Qt::QueuedConnection);
}

// Makes one row per device, each followed directly by its channel rows if the device is
// expandable. slot_CellClicked() depends on this order. Device and channel rows both have nine
// cells, in the order of organizeHeaders().
QList<QList<ThinyTableData>> DevStatusDlg::buildRows(const OstrelGetUserChannelResponseMessage &response) const
{
    QList<QList<ThinyTableData>> rows;
    const auto &list = response.device_channel_privilege.devices;
    for (size_t i = 0; i < list.size(); ++i) {
        const OstrelDevice &device = list[i];
        const std::vector<OstrelChannel> &channels = channelsOf(response, device.get_id());
        const bool expandable = isExpandable(device, channels.size());
        QList<ThinyTableData> row;
        ThinyTableData first;
        // Numbering runs on across pages: with 20 devices a page, the first one of page 2 gets (2
        // - 1) * 20 + 0 + 1 = 21. Channel rows have no number and do not count.
        first.text = QString::number((m_pageNum - 1) * m_pageSize + int(i) + 1);
        first.key = QString::number(device.get_id());
        first.isExpandable = expandable;
        row.append(first);
        const QString texts[] = { QString::fromStdString(device.get_device_name()),
            QString::fromStdString(device.get_device_ip()), DeviceTexts::typeName(device.get_device_type_id()),
            getStateText(device.get_device_state()), QString::number(channels.size()),
            QString::fromStdString(device.get_device_mac()), QString::fromLatin1(kNone), QString::fromLatin1(kNone) };
        for (const QString &text : texts) {
            ThinyTableData cell;
            cell.text = text;
            row.append(cell);
        }
        rows.append(row);
        if (!expandable)
            continue;
        for (const OstrelChannel &channel : channels) {
            QList<ThinyTableData> channelRow;
            ThinyTableData head;
            // The key is needed even though it is not displayed: insertNewRow() stores a cell's
            // data only when the key is not empty, and slot_CellClicked() recognises channel rows
            // by that data. isRowHidden makes the row start collapsed.
            head.key = QString::number(channel.get_id());
            head.isRowHidden = true;
            channelRow.append(head);
            const QString cells[] = { QString::fromStdString(channel.get_channel_name()),
                QString::fromStdString(channel.get_channel_ip()), DeviceTexts::typeName(channel.get_channel_type_id()),
                getStateText(channel.get_channel_state()), QString::fromLatin1(kNone), QString::fromLatin1(kNone) };
            for (const QString &text : cells) {
                ThinyTableData cell;
                cell.text = text;
                channelRow.append(cell);
            }
            ThinyTableData record;
            // The rich text goes into labelText, which insertNewRow() shows in a label. text stays
            // empty, so the item below it draws nothing.
            record.labelText = getRecordStateText(channel.get_channel_recordState(), true);
            channelRow.append(record);
            ThinyTableData latest;
            latest.text = QString::fromStdString(channel.get_channel_latestRecordTime());
            channelRow.append(latest);
            rows.append(channelRow);
        }
    }
    return rows;
}

// Takes ownership of response. The wait ends before the result is looked at, so the controls come
// back after a failure too; the rows already in the table then stay.
void DevStatusDlg::proUserChannelDatas(int result, OstrelGetUserChannelResponseMessage *response)
{
    std::unique_ptr<OstrelGetUserChannelResponseMessage> owned(response);
    setWaiting(false);
    if (result != 0 || !response) {
        qWarning() << "DevStatusDlg::proUserChannelDatas() error: " << result;
        ZqMessageBoxFlowDownWidget::showMessage(KPTErrorCodeTranslator::getInstance()->translateErrorCode(result),
            this, ZqMessageBoxFlowDownWidget::Warning, 0);
        return;
    }
    // The rows are built completely before the table is cleared, and they hold copies, so nothing
    // in the table refers to the response after it is freed.
    const QList<QList<ThinyTableData>> rows = buildRows(*response);
    clearTable();
    appendRows(rows);
    const OstrelPaging &paging = response->paging;
    qDebug() << "DevStatusDlg::slotGoToPage() resp: pageNum " << paging.page_num << " pageSize " << paging.page_size
             << " pageCount " << paging.page_count;
    // While setPageInfo() runs, the page tool is cut off from this dialog, so a signal it might
    // send cannot request another page. Without the disconnect each loaded page would also add one
    // more connection, and one click would send several requests. The connect below is also the
    // first one: until a page has been loaded, the page tool is not connected.
    m_pageTool->disconnect(this);
    m_pageTool->setPageInfo(paging.page_count, paging.page_num, paging.page_size, qMax(paging.total_count, 0));
    connect(m_pageTool, &ZqPageToolView::signalGoToPage, this, &DevStatusDlg::slotGoToPage);
    ZqMessageBoxFlowDownWidget::showMessage(tr("TK_SearchFinished"), this, ZqMessageBoxFlowDownWidget::Success, 0);
}

// Shows or hides the channel rows of the device whose button was clicked. The rows are already in
// the table, so nothing is requested.
void DevStatusDlg::slot_CellClicked()
{
    auto *button = qobject_cast<QToolButton *>(sender());
    if (!button)
        return;
    // Read before the icon is replaced, since the icon is the only place where the state is kept.
    // A mask icon means the channels are hidden now and this click is to show them.
    const bool isShowing = button->icon().isMask();
    button->setIcon(isShowing ? m_hiddenIcon : m_showIcon);
    int row = -1;
    // The button does not know its row, so the row is found by looking for the button in the first
    // column.
    for (int r = 0; r < m_tableWidget->rowCount(); ++r) {
        if (m_tableWidget->cellWidget(r, 0) == button) {
            row = r;
            break;
        }
    }
    if (row < 0)
        return;
    for (int r = row + 1; r < m_tableWidget->rowCount(); ++r) {
        QTableWidgetItem *item = m_tableWidget->item(r, 0);
        // An expandable device has a button and no item in its first column, so a missing item
        // marks the start of the next such device.
        if (!item)
            break;
        const QVariant data = item->data(Qt::UserRole + 1);
        if (!data.isValid())
            continue;
        // A device without a button has an item whose data is not marked hidden, and that ends the
        // group as well. With a device in row 0, channels in rows 1 to 3 and another device in row
        // 4, rows 1 to 3 are switched.
        if (!data.value<ThinyTableData>().isRowHidden)
            break;
        m_tableWidget->setRowHidden(r, !isShowing);
    }
}

void DevStatusDlg::on_pushButtonClose_clicked()
{
    closeDialog();
}

// Starts an export of the whole list, not just of the page on screen. Only page 1 is requested
// here; exportUserChannelDatas() asks for the others once it knows the total.
void DevStatusDlg::on_pushButtonExport_clicked()
{
    m_exportPath.clear();
    // Zero tells exportUserChannelDatas() that the next answer is the first one of this export.
    m_pageTotalSize = 0;
    m_exportRows.clear();
    m_exportAnswers.clear();
    m_isExportAbandoned = false;
    m_exportedDevices = 0;
    const QString defaultPath = QStringLiteral("%1/DeviceStateExport_%2.xlsx")
                                    .arg(DeviceFileChooser::saveFolder(),
                                        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss")));
    const QString path
        = DeviceFileChooser::saveFile(this, tr("TK_SaveExportResult"), defaultPath, tr("excel (*.xlsx)"));
    if (path.isEmpty())
        return;
    // Tests that the path can be written before any request is sent, and empties an existing file.
    // It is closed again because the writer thread opens the path itself.
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        ZqMessageBoxFlowDownWidget::showMessage(
            tr("TK_ExportTempletFaile"), this, ZqMessageBoxFlowDownWidget::Warning, 0);
        return;
    }
    file.close();
    m_pushButtonExport->setEnabled(false);
    m_pageTool->setPageEnabled(false);
    m_exportPath = path;
    // A provisional total from the page tool, used to start the progress display; the first answer
    // replaces it with its own count.
    m_exportTotal = m_pageTool->getTotalCount();
    m_progress->startProgress(0, m_exportTotal);
    m_progress->updateProgress(m_exportTotal, 0, 0);
    // The header has eight columns, one fewer than the table, because the row number is left out.
    // appendExportRows() fills them in this order.
    m_exportRows.append({ tr("TK_DevName"), QStringLiteral("IP"),
        tr("TK_DevType(1:IPC 2:DVR 3:DVS 4:TK_Qiuji 5:NVR 6:Onvif 7:JieMaQi 8:TK_Yuyan 10:NVR2 13:Thermal "
           "14:TK_Temp 15:TK_FaceSnap)"),
        tr("TK_DevState"), tr("TK_ChannelNumber"), QStringLiteral("MAC"), tr("TK_RecordStatus"),
        tr("TK_LastRecordTime") + QStringLiteral("(%1)").arg(tr("TK_MaxQueryDays")) });
    qDebug() << "DevStatusDlg::on_pushButtonExport_clicked() start exportUserChannelReq";
    // Raised before the request because the token copies it. It also makes answers and writer
    // outcomes of an earlier export stale.
    ++m_exportSerial;
    if (!sendRequest(1, kExportPageSize, ExportPurpose))
        abandonExport(CuKPTClientDeviceManager::getInstance()->getLastErrorString());
}

// Ends an export that cannot be completed and unlocks the controls. Other pages of it may still be
// under way with the current serial, which deliver() lets through; the flag makes
// exportUserChannelDatas() ignore them. The kept answers are dropped at once to free their memory.
void DevStatusDlg::abandonExport(const QString &text)
{
    ZqMessageBoxFlowDownWidget::showMessage(text, this, ZqMessageBoxFlowDownWidget::Warning, 0);
    m_pushButtonExport->setEnabled(true);
    m_pageTool->setPageEnabled(true);
    m_isExportAbandoned = true;
    m_exportAnswers.clear();
    m_progress->hide();
}

// The rows of the kept answers, in the order they came. Runs on the
// writer's thread: every text that needs the client's caches or a
// translation comes in texts.
void DevStatusDlg::appendExportRows(
    const OstrelGetUserChannelResponseMessage &response, const ExportTexts &texts, QList<QVariantList> &rows)
{
    const QString none = QString::fromLatin1(kNone);
    for (const OstrelDevice &device : response.device_channel_privilege.devices) {
        const std::vector<OstrelChannel> &channels = channelsOf(response, device.get_id());
        // A code that is not in texts would give an empty cell, so exportTexts() has to collect
        // from the same answers. A device row has no record state or time of its own and shows
        // dashes there.
        rows.append({ QString::fromStdString(device.get_device_name()), QString::fromStdString(device.get_device_ip()),
            texts.types.value(device.get_device_type_id()), texts.states.value(device.get_device_state()),
            QString::number(channels.size()), QString::fromStdString(device.get_device_mac()), none, none });
        if (!isExpandable(device, channels.size()))
            continue;
        for (const OstrelChannel &channel : channels) {
            // A channel without a recording time gets the translated text for no record instead of
            // an empty cell.
            const QString latest = QString::fromStdString(channel.get_channel_latestRecordTime());
            rows.append({ QString::fromStdString(channel.get_channel_name()),
                QString::fromStdString(channel.get_channel_ip()), texts.types.value(channel.get_channel_type_id()),
                texts.states.value(channel.get_channel_state()), none, none,
                texts.recordStates.value(channel.get_channel_recordState()),
                latest.isEmpty() ? texts.noRecord : latest });
        }
    }
}

// GUI thread: the texts of every type, state and record state the kept
// answers name.
DevStatusDlg::ExportTexts DevStatusDlg::exportTexts() const
{
    ExportTexts texts;
    // The contains() check keeps each code to a single lookup, however many devices and channels
    // share it.
    const auto addType = [&texts](int code) {
        if (!texts.types.contains(code))
            texts.types.insert(code, DeviceTexts::typeName(code));
    };
    const auto addState = [&texts](int state) {
        if (!texts.states.contains(state))
            texts.states.insert(state, getStateText(state));
    };
    for (const auto &answer : m_exportAnswers) {
        for (const OstrelDevice &device : answer->device_channel_privilege.devices) {
            addType(device.get_device_type_id());
            addState(device.get_device_state());
        }
        // Goes through all channel entries, including those of devices that are not expandable.
        // The extra texts do no harm, and every code that appendExportRows() looks up is covered.
        for (const auto &entry : answer->device_channel_privilege.channels) {
            for (const OstrelChannel &channel : entry.second) {
                addType(channel.get_channel_type_id());
                addState(channel.get_channel_state());
                if (!texts.recordStates.contains(channel.get_channel_recordState()))
                    texts.recordStates.insert(channel.get_channel_recordState(),
                        getRecordStateText(channel.get_channel_recordState(), false));
            }
        }
    }
    texts.noRecord = tr("TK_NoRecord");
    return texts;
}

// Handles one page of the export and takes ownership of response. The abandoned check comes before
// the error check, so when several pages fail the user sees one message and not one per page.
void DevStatusDlg::exportUserChannelDatas(int result, OstrelGetUserChannelResponseMessage *response)
{
    std::unique_ptr<OstrelGetUserChannelResponseMessage> owned(response);
    if (m_isExportAbandoned)
        return;
    if (result != 0 || !response) {
        qWarning() << "DevStatusDlg::exportUserChannelDatas() error: " << result;
        abandonExport(KPTErrorCodeTranslator::getInstance()->translateErrorCode(result));
        return;
    }
    qDebug() << "DevStatusDlg::exportUserChannelDatas() m_pageTotalSize:" << m_pageTotalSize;
    const int total = qMax(response->paging.total_count, 0);
    // Only the first answer finds zero here. It sets the countdown and sends the requests for all
    // other pages without waiting in between, so their answers may arrive in any order.
    if (m_pageTotalSize == 0) {
        m_pageTotalSize = total;
        m_exportTotal = total;
        m_progress->startProgress(0, total);
        // Rounds up: if the page size were 100, 250 devices would give (250 + 99) / 100 = 3, so
        // pages 2 and 3 are requested. With a total of 0 the loop does not run.
        const int pageCount = (total + kExportPageSize - 1) / kExportPageSize;
        for (int page = 2; page <= pageCount; ++page) {
            if (!sendRequest(page, kExportPageSize, ExportPurpose)) {
                abandonExport(CuKPTClientDeviceManager::getInstance()->getLastErrorString());
                return;
            }
        }
    }
    // Capped at the total, so the progress cannot pass its end when the pages together bring more
    // devices than the first count promised.
    m_exportedDevices = qMin(m_exportedDevices + int(response->device_channel_privilege.devices.size()), total);
    m_progress->updateProgress(total, 0, m_exportedDevices);
    // Kept as it came; its rows are made where the workbook is written.
    m_exportAnswers.push_back(std::shared_ptr<OstrelGetUserChannelResponseMessage>(owned.release()));
    // Counts answers in whole pages, not devices, so a page with fewer devices than expected
    // cannot keep the export waiting. With a page size of 100 and 250 devices it goes 150, 50,
    // -50, and the third answer finishes. A total of 0 turns negative on the first answer and
    // gives a workbook with just the header.
    m_pageTotalSize -= kExportPageSize;
    if (m_pageTotalSize > 0)
        return;
    finishExport();
}

void DevStatusDlg::finishExport()
{
    // No later answer of this export may write again.
    m_isExportAbandoned = true;
    // Tens of thousands of rows take a second or more to write: a thread of
    // its own writes them, with the controls kept disabled meanwhile. The
    // outcome reaches the dialog only while it lives and this export is
    // still its latest.
    const quint64 number = m_number;
    // The thread gets copies of these values and no pointer to the dialog, which may be destroyed
    // while it writes.
    const quint64 serial = m_exportSerial;
    const QString path = m_exportPath;
    QList<QVariantList> rows;
    // Swapping hands the collected rows to the thread without a copy and leaves the member empty
    // for the next export.
    rows.swap(m_exportRows);
    // Must run before the swap below, because it reads m_exportAnswers, and on this thread,
    // because it translates.
    ExportTexts texts = exportTexts();
    std::vector<std::shared_ptr<OstrelGetUserChannelResponseMessage>> answers;
    answers.swap(m_exportAnswers);
    QThread *writer = QThread::create([number, serial, path, rows = std::move(rows), answers = std::move(answers),
                                          texts = std::move(texts)]() mutable {
        for (const auto &answer : answers)
            appendExportRows(*answer, texts, rows);
        // The answers are no longer needed once their rows exist, so their memory is released
        // before the workbook is written.
        answers.clear();
        const bool isWritten = ExcelHelper::getInstance()->setExcel(path, rows);
        rows = QList<QVariantList>(); // freed here, not where the thread object is deleted
        // The program may have ended during the write; then there is nobody left to tell.
        QCoreApplication *application = QCoreApplication::instance();
        if (!application)
            return;
        QMetaObject::invokeMethod(
            application,
            [number, serial, isWritten]() {
                // Looked up anew on the GUI thread. If the dialog is gone or has started another
                // export, the outcome is dropped, so an old writer cannot unlock the controls of a
                // newer export.
                DevStatusDlg *dialog = liveDialogs().value(number);
                if (dialog && dialog->m_exportSerial == serial)
                    dialog->exportWritten(isWritten);
            },
            Qt::QueuedConnection);
    });
    // The thread object has no parent, so destroying the dialog does not destroy a running thread.
    // It deletes itself instead, and the connection is made before start() so that the finished
    // signal cannot be missed.
    connect(writer, &QThread::finished, writer, &QObject::deleteLater);
    writer->start();
}

// The regular end of an export: it undoes the locking done in on_pushButtonExport_clicked(),
// whether the write succeeded or not.
void DevStatusDlg::exportWritten(bool isWritten)
{
    m_progress->hide();
    m_pushButtonExport->setEnabled(true);
    m_pageTool->setPageEnabled(true);
    if (isWritten)
        ZqMessageBoxFlowDownWidget::showMessage(tr("TK_ExportSuccess"), this, ZqMessageBoxFlowDownWidget::Success, 0);
    else
        ZqMessageBoxFlowDownWidget::showMessage(tr("TK_ExportFailed"), this, ZqMessageBoxFlowDownWidget::Warning, 0);
}

// Makes the row under the mouse the selected one. Where there is no item under the mouse the
// selection stays. The event is passed on, so the table still handles it itself.
bool DevStatusDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tableWidget->viewport() && event->type() == QEvent::MouseMove) {
        const QPoint pos = static_cast<QMouseEvent *>(event)->pos();
        if (QTableWidgetItem *item = m_tableWidget->itemAt(pos))
            m_tableWidget->selectRow(item->row());
    }
    return ZqDialog::eventFilter(watched, event);
}

// Column widths are set in pixels, so the ratios have to be applied again whenever the size
// changes.
void DevStatusDlg::resizeEvent(QResizeEvent *event)
{
    ZqDialog::resizeEvent(event);
    setColumnWidths();
}

// Sets up columns, labels and widths from scratch. clearTable() passes m_columns itself as
// columns, so m_columns must not be emptied here before it is copied.
void DevStatusDlg::initHeaders(const QList<ZqTableColumn> &columns, int mode)
{
    m_columns = columns;
    m_tableMode = mode;
    m_tableWidget->setColumnCount(columns.size());
    m_sortTypes.clear();
    QStringList labels;
    for (int i = 0; i < columns.size(); ++i) {
        m_sortTypes.insert(i, columns[i].sortType);
        labels.append(columns[i].name);
    }
    m_tableWidget->setHorizontalHeaderLabels(labels);
    // Sorting stays off because a channel row belongs to the device above it; reordering would
    // separate the two and break the search in slot_CellClicked().
    m_tableWidget->setSortingEnabled(false);
    for (int i = 0; i < columns.size(); ++i) {
        if (QTableWidgetItem *header = m_tableWidget->horizontalHeaderItem(i))
            header->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    setColumnWidths();
}

// Changes the names only and keeps rows and widths. A list of another length is ignored, since the
// cells would no longer fit their columns.
void DevStatusDlg::updateHeaders(const QList<ZqTableColumn> &columns)
{
    if (columns.size() != m_columns.size())
        return;
    m_columns = columns;
    QStringList labels;
    for (const ZqTableColumn &column : columns)
        labels.append(column.name);
    m_tableWidget->setHorizontalHeaderLabels(labels);
}

// In mode 2 the first column takes its fixed width off before the ratios apply, so they share the
// rest and not the whole table.
void DevStatusDlg::setColumnWidths()
{
    const int tableWidth = m_tableWidget->width();
    int width = tableWidth;
    int sum = 0;
    for (int i = 0; i < m_columns.size(); ++i) {
        int columnWidth = 0;
        if (i == 0 && m_tableMode == 2) {
            columnWidth = kFixedColumnWidth;
            width -= kFixedColumnWidth;
        } else {
            columnWidth = int(m_columns[i].widthRatio * width);
        }
        m_tableWidget->setColumnWidth(i, columnWidth);
        sum += columnWidth;
    }
    // The last column takes up what rounding down has cut off, less 3 pixels. For a width of 1000
    // the ratios share 932 and all columns sum to 997; the last one, 130 wide, is set to 1000 +
    // 130 - 997 - 3 = 130.
    if (!m_columns.isEmpty() && sum < tableWidth) {
        const int last = m_columns.size() - 1;
        m_tableWidget->setColumnWidth(last, tableWidth + m_tableWidget->columnWidth(last) - sum - 3);
    }
}

// Removes the rows with their buttons and labels. The headers go as well, so they are rebuilt from
// the stored columns and mode.
void DevStatusDlg::clearTable()
{
    m_tableWidget->setRowCount(0);
    m_tableWidget->clear();
    m_tableWidget->setColumnCount(0);
    initHeaders(m_columns, m_tableMode);
}

void DevStatusDlg::appendRows(const QList<QList<ThinyTableData>> &rows)
{
    for (const QList<ThinyTableData> &row : rows)
        insertNewRow(m_tableWidget->rowCount(), row);
}

// Fills one row from its cells; cells beyond the known columns are ignored. The items get their
// column's sort type even though the table itself does not sort.
void DevStatusDlg::insertNewRow(int row, const QList<ThinyTableData> &cells)
{
    m_tableWidget->insertRow(row);
    if (cells.isEmpty()) {
        qWarning() << "DevStatusDlg::insertNewRow() data error";
        return;
    }
    for (int column = 0; column < cells.size() && column < m_columns.size(); ++column) {
        const ThinyTableData &cell = cells[column];
        const int sortType = m_sortTypes.value(column, SortText);
        // An expandable device gets a button in place of an item. That the first column then has
        // no item is something slot_CellClicked() uses to find the end of a group.
        if (column == 0 && cell.isExpandable) {
            auto *button = new QToolButton(m_tableWidget);
            button->setIcon(m_showIcon);
            button->setAutoRaise(false);
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            button->setText(cell.text);
            button->setFocusPolicy(Qt::NoFocus);
            button->setStyleSheet(QStringLiteral(
                "QToolButton{border-style:flat;color:#cccccc;} QToolButton:pressed{background-color:transparent;}"));
            button->setIconSize(QSize(button->height(), button->height()));
            connect(button, &QToolButton::clicked, this, &DevStatusDlg::slot_CellClicked);
            m_tableWidget->setCellWidget(row, 0, button);
            continue;
        }
        auto *item = cell.iconPath.isEmpty() ? new ZqTableWidgetItem(cell.text, sortType)
                                             : new ZqTableWidgetItem(QIcon(cell.iconPath), cell.text, sortType);
        // Stores the whole cell, not just the key, because slot_CellClicked() needs its
        // isRowHidden. Cells without a key carry no data.
        if (!cell.key.isEmpty())
            item->setData(Qt::UserRole + 1, QVariant::fromValue(cell));
        item->setTextAlignment(column == 0 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        m_tableWidget->setItem(row, column, item);
        // The label lies over the item, which stays in place so that eventFilter() still finds
        // something at that position.
        if (!cell.labelText.isEmpty()) {
            auto *label = new QLabel(cell.labelText, m_tableWidget);
            label->setStyleSheet(QStringLiteral("background-color: transparent"));
            m_tableWidget->setCellWidget(row, column, label);
        }
    }
    // The first cell decides for the whole row. Channel rows start hidden and appear when the
    // button of their device is clicked.
    if (cells.first().isRowHidden)
        m_tableWidget->setRowHidden(row, true);
}
