/*
 * Shows the licence-plate libraries in a tree beside a paged table of the chosen library's plates,
 * and lets the user add, edit, delete, import and export them. A tree selection sets m_curNode and
 * m_curLibId, shows or hides the buttons by the node's rights mask and loads page 1. Page loads
 * run through slotGoToPage, which fills m_listed, and plateRows turns that list into table rows.
 * Plate changes reload the page, while library changes come back as signals that rebuild the tree.
 * Both kinds of delete share one confirmation dialog, which is wired anew before it asks.
 */
#include "LicensePlateLib.h"

#include "AddLicensePlateInfo.h"
#include "AddLicensePlateLib.h"
#include "ExportLicensePlateInfo.h"
#include "FaceFileChooser.h"
#include "KPTClientAIManager.h"
#include "KPTClientDeviceParamManager.h"
#include "KptClient.h"
#include "LibraryPrivilege.h"
#include "LicensePlateLibTrreView.h"
#include "PlateValidity.h"
#include "StyleType.h"
#include "ZqLoaddingWidget.h"
#include "ZqMessageDialog.h"
#include "ZqPageToolView.h"
#include "ZqTableView.h"

#include <OstrelMessages.h>

#include <QDebug>
#include <QElapsedTimer>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Used when a caller gives a page below 1 or a size under kMinPageSize.
constexpr int kDefaultPageSize = 50;
constexpr int kMinPageSize = 10;
// Sent as param_type when strategies are queried, both after a library is added and before one is
// deleted.
constexpr int kPlateStrategyKind = 3;
// The four rights are single bits of a library's privilege, so they add up: 5 is add plus edit,
// and 15 is all four. kAllRights is also the upper bound, and a mask outside 1 to 15 grants
// nothing.
constexpr int kRightAdd = 1;
constexpr int kRightDelete = 2;
constexpr int kRightEdit = 4;
constexpr int kRightQuery = 8;
constexpr int kAllRights = 15;

QIcon icon(const char *name)
{
    return QIcon(QLatin1String(name));
}
} // namespace

LicensePlateLib::LicensePlateLib(QWidget *parent)
    : BaseWidget(parent)
{
    // buildForm must run before initForm, which styles and connects the widgets that buildForm
    // creates.
    m_confirm = new ZqMessageDialog(this);
    buildForm();
    initForm();
    setTitle(tr("TK_LicensePlateLibManage"));
}

void LicensePlateLib::buildForm()
{
    setObjectName(QStringLiteral("LicensePlateLib"));
    resize(958, 506);
    auto *outer = new QHBoxLayout(this);
    outer->setSpacing(10);
    auto *left = new QVBoxLayout;
    auto *header = new QHBoxLayout;
    m_titleLabel = new QLabel(this);
    m_titleLabel->setFixedHeight(30);
    m_addlibPushButton = new QPushButton(this);
    m_addlibPushButton->setObjectName(QStringLiteral("addlibPushButton"));
    m_addlibPushButton->setIcon(icon(":/images/default/devmanage/add_16.png"));
    m_addlibPushButton->setMinimumWidth(40);
    header->addWidget(m_titleLabel);
    header->addStretch();
    header->addWidget(m_addlibPushButton);
    m_tree = new LicensePlateLibTrreView(this);
    left->addLayout(header, 1);
    left->addWidget(m_tree, 12);
    outer->addLayout(left);

    auto *right = new QVBoxLayout;
    right->setSpacing(6);
    auto *libRow = new QHBoxLayout;
    libRow->setSpacing(12);
    libRow->setContentsMargins(10, 0, 10, 0);
    m_libName = new QLabel(this);
    m_libName->setObjectName(QStringLiteral("libName"));
    m_libName->setMinimumSize(100, 35);
    m_libName->setIndent(20);
    // Library names are shown literally. QLabel's default guesses the format, so a name containing
    // tags could be drawn as rich text.
    m_libName->setTextFormat(Qt::PlainText);
    auto button = [this](const char *name, const char *iconName) {
        auto *b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        b->setIcon(icon(iconName));
        b->setMinimumSize(80, 30);
        return b;
    };
    m_pushButtonAddLib = button("pushButtonAddLib", ":/images/default/devmanage/add_16.png");
    m_pushButtonDeleteLib = button("pushButtonDeleteLib", ":/images/default/devmanage/delete_16.png");
    m_pushButtonEditLib = button("pushButtonEditLib", ":/images/default/devmanage/edit_16.png");
    libRow->addWidget(m_libName);
    libRow->addStretch();
    libRow->addWidget(m_pushButtonAddLib);
    libRow->addWidget(m_pushButtonDeleteLib);
    libRow->addWidget(m_pushButtonEditLib);
    right->addLayout(libRow);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    setWidgetStyle(line, FrameCutLine);
    auto *plateRow = new QGridLayout;
    plateRow->setHorizontalSpacing(10);
    plateRow->setVerticalSpacing(5);
    plateRow->setContentsMargins(0, 5, 10, 5);
    m_enterPushButton = button("enterPushButton", ":/images/default/devmanage/add_16.png");
    m_deletePushButton = button("deletePushButton", ":/images/default/devmanage/delete_16.png");
    m_importPushButton = button("importPushButton", ":/images/default/ai/import_16.png");
    m_exportPushButton = button("exportPushButton", ":/images/default/ai/export_16.png");
    plateRow->addWidget(line, 0, 0, 1, 5);
    plateRow->addWidget(m_enterPushButton, 1, 0);
    plateRow->addWidget(m_deletePushButton, 1, 1);
    plateRow->addWidget(m_importPushButton, 1, 2);
    plateRow->addWidget(m_exportPushButton, 1, 3);
    // The empty fifth column takes the spare width, which keeps the four buttons together on the
    // left.
    plateRow->setColumnStretch(4, 1);
    right->addLayout(plateRow);
    m_table = new ZqTableView(this);
    m_table->setStyleSheet(QStringLiteral("border:none;"));
    right->addWidget(m_table);
    m_pageTool = new ZqPageToolView(this);
    right->addWidget(m_pageTool);
    outer->addLayout(right, 1);

    // The buttons are connected by hand. The slot names also fit Qt's automatic on_name_signal
    // pattern for these object names, so adding connectSlotsByName could run a slot twice per
    // click.
    connect(m_addlibPushButton, &QPushButton::clicked, this, &LicensePlateLib::on_addlibPushButton_clicked);
    connect(m_pushButtonAddLib, &QPushButton::clicked, this, &LicensePlateLib::on_pushButtonAddLib_clicked);
    connect(m_pushButtonDeleteLib, &QPushButton::clicked, this, &LicensePlateLib::on_pushButtonDeleteLib_clicked);
    connect(m_pushButtonEditLib, &QPushButton::clicked, this, &LicensePlateLib::on_pushButtonEditLib_clicked);
    connect(m_enterPushButton, &QPushButton::clicked, this, &LicensePlateLib::on_enterPushButton_clicked);
    connect(m_importPushButton, &QPushButton::clicked, this, &LicensePlateLib::on_importPushButton_clicked);
    connect(m_exportPushButton, &QPushButton::clicked, this, &LicensePlateLib::on_exportPushButton_clicked);
    connect(m_deletePushButton, &QPushButton::clicked, this, &LicensePlateLib::on_deletePushButton_clicked);
}

// Built anew on each call so that tr() gives the current language; updateUI passes the result to
// updateHeaders after a language change. The width shares add up to 1 (0.1 + 0.25 + 0.25 + 0.2 +
// 0.2).
QList<ZqTableColumn> LicensePlateLib::columns()
{
    return { { tr("TK_Id"), 0.1, SortInt }, { tr("TK_LicensePlate"), 0.25, SortText },
        { tr("TK_ValidTime"), 0.25, SortText }, { tr("TK_ProcessNote"), 0.2, SortText },
        { tr("TK_Operator"), 0.2, SortText } };
}

// Runs once, from the constructor. A second call would double the connections, so one signal would
// run its slot twice, and would create another export dialog.
void LicensePlateLib::initForm()
{
    qDebug() << "LicensePlateLib::initForm ";
    setWidgetStyle(m_titleLabel, LabelTitleLevel2);
    setWidgetStyle(m_libName, LabelTitleLevel2);
    for (QPushButton *b : { m_pushButtonAddLib, m_pushButtonDeleteLib, m_pushButtonEditLib })
        setWidgetStyle(b, ButtonLight);
    // The page listens to its own signals: the library dialog's results are forwarded to the first
    // two, and slotDeleteLib emits the third once the delete has succeeded.
    connect(this, &LicensePlateLib::signalAddLib, this, &LicensePlateLib::slotShowAddLib);
    connect(this, &LicensePlateLib::signalModifyLib, this, &LicensePlateLib::slotModifyLib);
    connect(this, &LicensePlateLib::signalDeleteLib, this, &LicensePlateLib::slotShowDeleteLib);
    m_table->initHeaders(columns(), true, OperatorEdit | OperatorDelete, true);
    connect(m_table, &ZqTableView::signalOperatorButtonClicked, this, &LicensePlateLib::slotOperatorButtonClicked);
    connect(m_tree, &LicensePlateLibTrreView::signalAddLib, this, &LicensePlateLib::slotAddLib);
    // The connected slot takes no arguments, so a delete from the tree's menu works on m_curNode,
    // just as the button does.
    connect(m_tree, &LicensePlateLibTrreView::signalDelLib, this, &LicensePlateLib::on_pushButtonDeleteLib_clicked);
    connect(m_tree, &LicensePlateLibTrreView::signalEditLib, this, &LicensePlateLib::slotEditLib);
    connect(m_tree, &LicensePlateLibTrreView::signalLibSelected, this, &LicensePlateLib::slotTreeSelect);
    connect(m_tree, &LicensePlateLibTrreView::signalDelRoot, this, &LicensePlateLib::slotShowDeleteRootLib);
    connect(m_tree, &LicensePlateLibTrreView::signalDelDefaultRoot, this, &LicensePlateLib::slotDelDefaultRoot);
    // Must exist before the first applyMask call, which reaches into it to show or hide its export
    // button.
    m_exportDialog = new ExportLicensePlateInfo(this);
    m_exportDialog->hide();
    connect(m_exportDialog, &ExportLicensePlateInfo::signalStartExportLicensePlate, this,
        &LicensePlateLib::slot_StartExportLicensePlate);
    connect(m_exportDialog, &ExportLicensePlateInfo::exportSuccess, this, &LicensePlateLib::slotExportSuccess);
    const QVector<Node> nodes = KPTClientAIManager::getInstance()->getLicensePlateGroupNodes();
    for (const Node &node : nodes)
        m_libraryIds.append(node.id);
    // Gives the first page load a library to ask for before the tree has reported a selection.
    // m_curNode is not set here, so the rights stay at none until slotTreeSelect runs.
    if (!nodes.isEmpty())
        m_curLibId = nodes.first().id;
    // Nothing is offered before a library is chosen.
    applyMask(0);
    updateUI();
}

// Sets the fixed texts only. The chosen library's name and the listed rows depend on the
// selection, so initTranslation renews those itself.
void LicensePlateLib::updateUI()
{
    m_addlibPushButton->setToolTip(tr("TK_AddLicensePlateLib"));
    m_titleLabel->setText(tr("TK_LicensePlateLib"));
    m_pushButtonAddLib->setText(tr("TK_AddLicensePlateLib"));
    m_pushButtonDeleteLib->setText(tr("TK_DeleteLicensePlateLib"));
    m_pushButtonEditLib->setText(tr("TK_EditLicensePlateLib"));
    m_enterPushButton->setText(tr("TK_Add"));
    m_deletePushButton->setText(tr("TK_Delete"));
    m_importPushButton->setText(tr("TK_Import"));
    m_exportPushButton->setText(tr("TK_Export"));
    m_table->updateHeaders(columns());
    m_pageTool->initTranslation();
    setTitle(tr("TK_LicensePlateLibManage"));
}

void LicensePlateLib::initTranslation()
{
    updateUI();
    // The chosen library and its listed plates stay (the tree names itself
    // anew), their words in the new language.
    if (m_curNode.id > 0)
        m_libName->setText(m_tree->getLibName(m_curNode.id));
    // Both tests are needed: a failed load empties the table but leaves the earlier records in
    // m_listed, and those must not come back on a language change. The rows are rebuilt from
    // m_listed without a new request.
    if (m_table->rowCount() > 0 && !m_listed.isEmpty())
        m_table->retranslateRows(plateRows());
}

// Builds the rows from m_listed, m_firstListedNumber and m_curNode, so all three must be up to
// date before the call. It sends no request, which lets initTranslation use it too.
QList<ZqTableDataList> LicensePlateLib::plateRows() const
{
    // Rows offer what the library's mask grants.
    const int mask = m_curNode.privilege >= 1 && m_curNode.privilege <= kAllRights ? m_curNode.privilege : 0;
    // A mask of 12 (edit and query) gives the edit operation alone, 6 gives edit and delete, and 9
    // gives neither.
    const int operations = (mask & kRightEdit ? OperatorEdit : 0) | (mask & kRightDelete ? OperatorDelete : 0);
    QList<ZqTableDataList> rows;
    int number = m_firstListedNumber;
    for (const OstrelArchive &record : m_listed) {
        ZqTableData first;
        first.checkable = true;
        first.text = QString::number(number++);
        // The record id travels as the row's key. The row operations and the checked-row delete
        // turn it back into a number with toInt, so it must stay a plain decimal id.
        first.key = QString::number(record.get_id());
        first.operatorType = operations;
        ZqTableData plate;
        plate.text = QString::fromStdString(record.get_name());
        ZqTableData validity;
        validity.text = PlateValidity::text(QString::fromStdString(record.get_valid_time_begin()),
            QString::fromStdString(record.get_valid_time_end()));
        ZqTableData note;
        // Plates are carried in general archive records: the plate number sits in the name field
        // and the processing note in the address field.
        note.text = QString::fromStdString(record.get_address());
        rows.append({ first, plate, validity, note });
    }
    return rows;
}

void LicensePlateLib::doAfterWidgetShow()
{
    ZqLoaddingWidget loading(this);
    loading.startLoadding(0);
    slotGoToPage(1, pageSize());
    loading.stopLoadding();
}

void LicensePlateLib::slot_RefreshWidget()
{
    setFirstShowFlag(true);
}

// Calls QWidget::event directly, so an event override in BaseWidget would not run for this page.
bool LicensePlateLib::event(QEvent *event)
{
    return QWidget::event(event);
}

int LicensePlateLib::pageSize() const
{
    return m_pageTool->getPageSize();
}

// Loads one page of the current library and brings the pager into line. A page below 1 becomes
// page 1 with 50 rows whatever size was passed, and a size under 10 becomes 50: (0, 20) loads page
// 1 of 50, and (3, 5) loads page 3 of 50.
void LicensePlateLib::slotGoToPage(int pageNum, int size)
{
    // Requests can serve events, so a second call may arrive while a page is still loading. It is
    // dropped, not queued.
    if (m_isLoading)
        return;
    // Cleared at the very end of the method. A return added in between would leave it set and
    // block further page loads.
    m_isLoading = true;
    ZqLoaddingWidget loading(this);
    loading.startLoadding(0);
    int page = pageNum;
    if (page < 1) {
        page = 1;
        size = kDefaultPageSize;
    } else if (size < kMinPageSize) {
        size = kDefaultPageSize;
    }
    // A library the operator may not list (one he may only add to, or one
    // shown for its place in the tree) is not asked for: the page says so
    // instead of listing it empty.
    if (m_curNode.id > 0 && !grantsOperations(m_curNode.privilege, LibraryQuery)) {
        // Dropped along with the rows, or an edit or a language change could still draw on the
        // previous library's plates.
        m_listed.clear();
        m_table->setTableData({});
        disconnect(m_pageTool, &ZqPageToolView::signalGoToPage, this, &LicensePlateLib::slotGoToPage);
        // One page and a total of 0, so the pager does not keep the counts of the library shown
        // before.
        m_pageTool->setPageInfo(1, 1, size, 0);
        connect(m_pageTool, &ZqPageToolView::signalGoToPage, this, &LicensePlateLib::slotGoToPage);
        setTips(tr("TK_MayNotListLibrary"), ZqMessageBoxFlowDownWidget::Warning);
    } else {
        slotGetLicensePlate({ m_curLibId }, page, size);
        updatePageTool();
    }
    loading.stopLoadding();
    m_isLoading = false;
}

// Asks for one page and fills the table from the answer. On failure the table is emptied and a
// warning is shown, while m_listed and the first row number keep their earlier values.
void LicensePlateLib::slotGetLicensePlate(const QList<int> &libIds, int pageNum, int size)
{
    QElapsedTimer timer;
    timer.start();
    OstrelGetArchiveRequestMessage request;
    request.setArchiveGroupIDList(std::vector<int32_t>(libIds.begin(), libIds.end()));
    request.page_num = pageNum;
    request.page_size = size;
    OstrelGetArchiveResponseMessage response;
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    QList<ZqTableDataList> rows;
    const bool isLoaded = manager->getArchive(request, response);
    if (isLoaded) {
        m_listed.clear();
        for (const OstrelArchive &record : response.getArchiveList())
            m_listed.append(record);
        // Row numbers run on across pages: page 3 with 50 rows starts at (3 - 1) * 50 + 1 = 101.
        // It has to be set before plateRows, which counts up from it.
        m_firstListedNumber = (pageNum - 1) * size + 1;
        rows = plateRows();
    } else {
        setTips(tr("TK_GetPersonFailed :") + manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Warning);
    }
    m_table->setTableData(rows);
    qDebug() << "LicensePlateLib::slotGetLicensePlate load time " << timer.elapsed();
    // The quiet flag holds back this success tip alone; a failed load still shows its warning.
    if (isLoaded && !m_isReloadQuiet)
        setTips(tr("TK_SearchFinished"), ZqMessageBoxFlowDownWidget::Success);
}

// Reads the paging that the manager keeps, so it has to follow the page request.
void LicensePlateLib::updatePageTool()
{
    // The pager is disconnected while it is filled, so that a page signal it sends meanwhile
    // cannot ask for another load. The connect below is also what first makes the pager work, as
    // neither buildForm nor initForm connects it.
    disconnect(m_pageTool, &ZqPageToolView::signalGoToPage, this, &LicensePlateLib::slotGoToPage);
    const PageInfo &info = KPTClientAIManager::getInstance()->m_objPageInfo;
    m_pageTool->setPageInfo(info.pageCount, info.pageNum, info.pageSize, info.totalCount);
    connect(m_pageTool, &ZqPageToolView::signalGoToPage, this, &LicensePlateLib::slotGoToPage);
}

// Shows or hides the action buttons by the rights mask. With mask 8 (query) just the export button
// and the export action in its dialog remain. With mask 1 (add) the add, enter and import buttons
// show, and the export button too, but the dialog's own export action is hidden.
void LicensePlateLib::applyMask(int mask)
{
    if (mask < 1 || mask > kAllRights)
        mask = 0;
    // Importing adds plates, so it needs the add right too.
    for (QPushButton *b : { m_addlibPushButton, m_pushButtonAddLib, m_enterPushButton, m_importPushButton })
        b->setVisible(mask & kRightAdd);
    for (QPushButton *b : { m_deletePushButton, m_pushButtonDeleteLib })
        b->setVisible(mask & kRightDelete);
    m_pushButtonEditLib->setVisible(mask & kRightEdit);
    // The export writes the plates the user may read: it needs the query
    // right; the template alone, which an import starts from, the add right.
    m_exportPushButton->setVisible(mask & (kRightAdd | kRightQuery));
    m_exportDialog->exportButton()->setVisible(mask & kRightQuery);
}

// The node is taken over before the page is loaded, because slotGoToPage checks its privilege and
// plateRows derives the row operations from it. The tree must therefore already have the new node
// as its current one when it sends the signal.
void LicensePlateLib::slotTreeSelect(int libId)
{
    m_curLibId = libId;
    m_curNode = m_tree->getCurrentNode();
    if (m_curNode.id > 0)
        m_libName->setText(m_curNode.name);
    applyMask(m_curNode.privilege);
    slotGoToPage(1, pageSize());
    // A plate dialog that exists at this moment follows the selection to the new library.
    if (m_plateDialog)
        m_plateDialog->setCurrentLibId(libId);
}

void LicensePlateLib::slotRefreshList()
{
    QElapsedTimer timer;
    timer.start();
    m_tree->ClearNotes();
    m_tree->initLibTree();
    // A reload that yields no libraries keeps the ids known so far. addNewLibToStrategies later
    // compares and sends this list.
    if (!m_tree->libraryIds().isEmpty())
        m_libraryIds = m_tree->libraryIds();
    qDebug() << "LicensePlateLib::slotRefreshList load time" << timer.elapsed();
}

// --- Plate records -----------------------------------------------------------

void LicensePlateLib::createAddLicensePlateInfoWidget()
{
    if (m_plateDialog)
        return;
    // Created on first use and dropped again in slot_closeLicensePlateDlg, so reopening starts
    // with a fresh dialog.
    m_plateDialog = new AddLicensePlateInfo(this, 0, false);
    connect(m_plateDialog, &AddLicensePlateInfo::signalAddLicensePlateInfo, this, &LicensePlateLib::slotAddPerson);
    connect(m_plateDialog, &AddLicensePlateInfo::signalModifyLicensePlateInfo, this,
        &LicensePlateLib::slotModifyPerson);
    connect(m_plateDialog, &AddLicensePlateInfo::signal_closeDlg, this, &LicensePlateLib::slot_closeLicensePlateDlg);
}

void LicensePlateLib::on_enterPushButton_clicked()
{
    createAddLicensePlateInfoWidget();
    m_plateDialog->setCurrentLibId(m_curLibId);
    // Passes -1 where the edit path passes the id of an existing record.
    m_plateDialog->showDialog(-1, -1, QStringLiteral("001"));
}

// Handles a click on a row's edit or delete. The edit takes its record from m_listed, the page
// last loaded, and sends no request of its own for it.
void LicensePlateLib::slotOperatorButtonClicked(ZqOperatorType type, const QString &key)
{
    m_lastOperatorKey = key;
    if (type == OperatorEdit) {
        const int id = key.toInt();
        OstrelArchive record;
        for (const OstrelArchive &listed : m_listed) {
            if (listed.get_id() == id)
                record = listed;
        }
        createAddLicensePlateInfoWidget();
        // Filled before it shows: the fill's requests serve events, and a
        // dialog shown before them could end up under the main window.
        m_plateDialog->setCurrentLibId(m_curLibId);
        m_plateDialog->setData(record);
        m_plateDialog->showDialog(id, -1, QStringLiteral("001"));
    } else if (type == OperatorDelete) {
        // A single row goes through the same confirmation as the checked rows, as a list of one
        // id.
        slotConfirmToDeletePerson({ key.toInt() });
    } else {
        setTips(tr("TK_UnknowType"), ZqMessageBoxFlowDownWidget::Warning);
    }
}

void LicensePlateLib::slotAddPerson()
{
    slotGoToPage(1, pageSize());
    // Given after the reload, which shows its own search-finished tip, so that the success of the
    // add is the last thing reported.
    setTips(tr("TK_AddSuccess"), ZqMessageBoxFlowDownWidget::Success);
}

void LicensePlateLib::slotModifyPerson()
{
    slotGoToPage(1, pageSize());
    setTips(tr("TK_ModifySuccess"), ZqMessageBoxFlowDownWidget::Success);
}

void LicensePlateLib::slot_closeLicensePlateDlg()
{
    if (!m_plateDialog)
        return;
    // The signal comes from inside the dialog's own close handling.
    m_plateDialog->hide();
    m_plateDialog->deleteLater();
    // Cleared at once, although the object lives on until the event loop deletes it. Opening a
    // plate right afterwards then creates a new dialog and does not reuse the dying one.
    m_plateDialog = nullptr;
}

void LicensePlateLib::on_deletePushButton_clicked()
{
    // Cleared first, so that no ids from an earlier question remain when nothing is checked.
    m_idlist.clear();
    QList<int> ids;
    for (const QString &key : m_table->getCheckedRowKeys())
        ids.append(key.toInt());
    if (ids.isEmpty()) {
        setTips(tr("TK_SeletePersonfaceToDelete"), ZqMessageBoxFlowDownWidget::Success);
        return;
    }
    slotConfirmToDeletePerson(ids);
}

// Stores the ids and asks; the deletion itself waits for the dialog's signalConfirmed. The ids
// live in m_idlist because that handler reads them from there.
void LicensePlateLib::slotConfirmToDeletePerson(const QList<int> &ids)
{
    m_idlist = ids;
    // The dialog also serves the library delete, so the earlier connections to this page are
    // removed first. Otherwise confirming a plate delete could also delete the current library, or
    // one answer could run the same handler twice.
    m_confirm->disconnect(this);
    connect(m_confirm, &ZqMessageDialog::signalConfirmed, this, &LicensePlateLib::slotConfirmToDeletePersons);
    m_confirm->showMessage(getTitle(), tr("TK_LicensePlateDeleteConfim"), ZqMessageDialog::Question);
}

void LicensePlateLib::slotConfirmToDeletePersons()
{
    if (m_idlist.isEmpty()) {
        setTips(tr("TK_SeletePersonfaceToDelete"), ZqMessageBoxFlowDownWidget::Success);
        qDebug() << "slotConfirmToDeletePersons m_idlist is empty";
        return;
    }
    slotDeletePersonAndFace(m_idlist);
}

// Deletes all the given plates in one request. On failure the table is left as it is, with no
// reload; on success the list returns to page 1, since the current page may no longer exist.
void LicensePlateLib::slotDeletePersonAndFace(const QList<int> &ids)
{
    OstrelDelArchiveRequestMessage request;
    request.setListID(std::vector<int32_t>(ids.begin(), ids.end()));
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    if (!manager->deleteArchive(request)) {
        setTips(tr("TK_personDeleteFailed:") + manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    slotGoToPage(1, pageSize());
    setTips(tr("TK_DeleteSuccess"), ZqMessageBoxFlowDownWidget::Success);
}

// --- Libraries ---------------------------------------------------------------

void LicensePlateLib::createLibWidget()
{
    if (m_libDialog)
        return;
    // Unlike the plate dialog, this one is kept and used again. Its signals are passed on as the
    // page's own, which initForm connects to the slots that reload the tree.
    m_libDialog = new AddLicensePlateLib(this);
    connect(m_libDialog, &AddLicensePlateLib::signalAddLib, this, &LicensePlateLib::signalAddLib);
    connect(m_libDialog, &AddLicensePlateLib::signalModifyLib, this, &LicensePlateLib::signalModifyLib);
}

// Adds a library below the selected one: -1 stands in for the library's id, the current node
// becomes the parent, and the tree supplies the code. Without a selected node nothing happens.
void LicensePlateLib::on_pushButtonAddLib_clicked()
{
    if (m_curNode.id <= 0)
        return;
    createLibWidget();
    m_libDialog->showDialog(-1, m_curNode.id, m_tree->organizeLibCode(m_curNode.id));
}

void LicensePlateLib::on_addlibPushButton_clicked()
{
    // The header button hands the request to the tree. When the tree sends signalAddLib with an
    // id, parent and code, slotAddLib opens the dialog.
    m_tree->slotAddLib();
}

void LicensePlateLib::slotAddLib(int libId, int parentId, const QString &code)
{
    createLibWidget();
    m_libDialog->showDialog(libId, parentId, code);
}

void LicensePlateLib::on_pushButtonEditLib_clicked()
{
    if (m_curNode.id < 1)
        return;
    slotEditLib(m_curNode.id, m_tree->getParentId(m_curNode.id), m_curNode.key, m_tree->getCurrentArchiveGroup());
}

// Reached from both the edit button and the tree. An id below 1 gives a warning, whereas a null
// group ends the edit without a tip.
void LicensePlateLib::slotEditLib(int libId, int parentId, const QString &code, OstrelArchiveGroup *group)
{
    if (libId < 1) {
        setTips(tr("TK_SenderInvalid"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    if (!group)
        return;
    createLibWidget();
    // The dialog copies the record at once: the tree's list goes with its
    // next reload.
    m_libDialog->setData(group);
    m_libDialog->showDialog(libId, parentId, code);
}

void LicensePlateLib::slotModifyLib()
{
    slotRefreshList();
    setTips(tr("TK_ModifySuccess"), ZqMessageBoxFlowDownWidget::Success);
}

void LicensePlateLib::slotShowAddLib()
{
    // Copied before the refresh, which replaces m_libraryIds. The old list is what tells which
    // channels compared with every library.
    const QList<int> before = m_libraryIds;
    slotRefreshList();
    setTips(tr("TK_AddSuccess"), ZqMessageBoxFlowDownWidget::Success);
    // Comes after the success tip, so that a warning about strategies that could not be updated is
    // not covered by it.
    addNewLibToStrategies(before);
}

// Extends strategies that covered all earlier libraries to the new one as well. With libraries 1
// and 2 known and 3 just added, a channel holding 1 and 2 is sent 1, 2 and 3, while a channel
// holding only 1 is left alone.
void LicensePlateLib::addNewLibToStrategies(const QList<int> &before)
{
    // An empty set is contained in any set, so without this return every channel would count as
    // having held all libraries.
    if (before.isEmpty())
        return;
    OstrelGetFaceCompareParamRequestMessage query;
    query.setCmd("get_face_compare_param");
    query.setServerUID(std::string());
    query.setUpdateTime(std::string());
    query.user_id = KptClient::getInstance()->m_nUserId;
    query.param_type = kPlateStrategyKind;
    OstrelGetFaceCompareParamResponseMessage answer;
    KPTClientDeviceParamManager *manager = KPTClientDeviceParamManager::getInstance();
    if (!manager->getFaceCompareParam(query, answer)) {
        setTips(tr("TK_PlateStrategyUpdateFailed") + manager->getLastErrorString(),
            ZqMessageBoxFlowDownWidget::Error);
        return;
    }
    // Per recognition kind, the channels (in uid order) whose libraries held
    // every library known before the add; a channel's first strategy counts.
    const QSet<int> known(before.begin(), before.end());
    QMap<QString, OstrelArchiveCompareParam> byKind[2];
    for (const OstrelArchiveCompareParam &param : answer.getFaceCompareParam()) {
        // The kind less one indexes byKind, which has two entries, so other kinds have to be
        // skipped before it is used.
        const int kind = param.strategy.get_recognition_type();
        if (kind != 1 && kind != 2)
            continue;
        for (const auto &entry : param.channel_groups) {
            const QSet<int> ids(entry.second.begin(), entry.second.end());
            const QString uid = QString::fromStdString(entry.first);
            // The second test keeps the first matching strategy of a channel. QMap::insert would
            // otherwise replace it with a later one.
            if (ids.contains(known) && !byKind[kind - 1].contains(uid))
                byKind[kind - 1].insert(uid, param);
        }
    }
    const std::vector<int32_t> all(m_libraryIds.begin(), m_libraryIds.end());
    QStringList failed;
    for (const auto &channels : byKind) {
        for (auto it = channels.begin(); it != channels.end(); ++it) {
            OstrelArchiveCompareParam param = it.value();
            // The copy is cut down to this one channel before sending. A strategy that spans two
            // matching channels is therefore sent twice, once for each, and its other channels are
            // not touched by the request.
            param.channel_groups.clear();
            param.channel_groups[it.key().toStdString()] = all;
            OstrelSetFaceCompareParamRequestMessage set;
            set.setCmd("set_face_compare_param");
            set.setFaceCompareParam(param);
            // One failure does not stop the loop. The channel ids that failed are collected and
            // named together in a single warning.
            if (!manager->setFaceCompareParam(set))
                failed.append(it.key());
        }
    }
    if (!failed.isEmpty())
        setTips(tr("TK_PlateStrategyUpdateFailed") + failed.join(QStringLiteral(", ")),
            ZqMessageBoxFlowDownWidget::Warning);
}

void LicensePlateLib::on_pushButtonDeleteLib_clicked()
{
    // Removes the plate delete's connection from the shared dialog. If it stayed, confirming here
    // would also delete the plates still held in m_idlist.
    m_confirm->disconnect(this);
    connect(m_confirm, &ZqMessageDialog::signalConfirmed, this, &LicensePlateLib::slotDeletePersonGroup);
    m_confirm->showMessage(getTitle(), tr("TK_LicensePlateGroupDeleteConfirm"), ZqMessageDialog::Question);
}

// Runs after the user has confirmed and works on the node that is current at that moment.
void LicensePlateLib::slotDeletePersonGroup()
{
    if (m_curNode.id < 1)
        return;
    // The root and a library with sub-libraries are refused before any
    // request, as from the tree's menu.
    if (m_tree->isDefaultRootLib(m_curNode.id)) {
        slotDelDefaultRoot();
        return;
    }
    if (!m_tree->isLeafLib(m_curNode.id)) {
        slotShowDeleteRootLib();
        return;
    }
    slotDeleteLib(m_curNode.id, m_tree->getParentId(m_curNode.id), m_curNode.key);
}

// Deletes a library that no strategy uses and that holds no plates. The checks run in that order,
// and a check whose request fails also ends the method, so the delete is not sent on an unknown
// state.
void LicensePlateLib::slotDeleteLib(int libId, int, const QString &)
{
    if (libId <= 0) {
        setTips(tr("TK_SenderInvalid"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    OstrelGetFaceCompareParamRequestMessage query;
    query.setCmd("get_face_compare_param");
    query.setServerUID(std::string());
    query.setUpdateTime(std::string());
    query.user_id = KptClient::getInstance()->m_nUserId;
    // Narrows the query to strategies that use this library. The answer is tested just for being
    // empty, and a single strategy is enough to refuse the delete.
    query.person_group_id = libId;
    query.param_type = kPlateStrategyKind;
    OstrelGetFaceCompareParamResponseMessage strategies;
    if (!manager->getFaceCompareParam(query, strategies)) {
        setTips(manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Error);
        return;
    }
    if (!strategies.getFaceCompareParam().empty()) {
        setTips(tr("TK_LicensePlateLibBusy"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    // Whether the library holds plates: its own total, asked now. The
    // manager's listing and paging stay those of the table.
    OstrelGetArchiveRequestMessage held;
    held.setArchiveGroupIDList({ libId });
    held.page_num = 1;
    // One record is enough, since the question is merely whether there are any plates.
    held.page_size = 1;
    OstrelGetArchiveResponseMessage heldAnswer;
    if (!manager->sendRequest(KptClient::getInstance()->getLoginHandle(), held, heldAnswer)) {
        setTips(tr("TK_GetPersonFailed :") + manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Error);
        return;
    }
    // Either sign of content refuses the delete: a total above 0 or a record in the answer.
    if (heldAnswer.paging.total_count > 0 || !heldAnswer.getArchiveList().empty()) {
        setTips(tr("TK_LicensePlateBusy"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    OstrelDelArchiveGroupRequestMessage request;
    request.setListID({ libId });
    if (!manager->deleteLicensePlateLibrary(request)) {
        setTips(tr("TK_DeleteFailed") + manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Error);
        return;
    }
    // Sent only after the server accepted the delete; slotShowDeleteLib then rebuilds the tree and
    // reports the success.
    emit signalDeleteLib();
}

void LicensePlateLib::slotShowDeleteLib()
{
    slotRefreshList();
    setTips(tr("TK_DeleteSuccess"), ZqMessageBoxFlowDownWidget::Success);
}

void LicensePlateLib::slotShowDeleteRootLib()
{
    setTips(tr("TK_LicensePlateNotleaf"), ZqMessageBoxFlowDownWidget::Warning);
}

void LicensePlateLib::slotDelDefaultRoot()
{
    setTips(tr("TK_DeleteRootFail"), ZqMessageBoxFlowDownWidget::Warning);
}

void LicensePlateLib::on_importPushButton_clicked()
{
    // An empty path, as when the user cancels the chooser, ends the import without a tip.
    const QString path
        = FaceFileChooser::openFile(this, tr("Open File"), QString(), QStringLiteral("*.xls *.xlsx"));
    if (!path.isEmpty())
        slotImportFileSelected(path);
}

void LicensePlateLib::slotImportFileSelected(const QString &path)
{
    // The import says its closing counts itself, once.
    if (m_transfer.importWorkbook(path, m_curLibId) == PlateWorkbookTransfer::NotRead)
        return;
    // Silences the reload's search-finished tip, which would otherwise follow the import's own
    // counts. It must be reset afterwards, or later page loads would lose their tip as well.
    m_isReloadQuiet = true;
    slotGoToPage(1, pageSize());
    m_isReloadQuiet = false;
}

void LicensePlateLib::on_exportPushButton_clicked()
{
    m_exportDialog->showDialog();
}

void LicensePlateLib::slot_StartExportLicensePlate(const QString &path)
{
    // Every plate of the library, not only the page on screen.
    m_transfer.exportLibrary(path, m_curLibId);
}

// Answers the export dialog's exportSuccess signal; slot_StartExportLicensePlate gives no tip of
// its own.
void LicensePlateLib::slotExportSuccess()
{
    setTips(tr("TK_ExportSuccess"), ZqMessageBoxFlowDownWidget::Success);
}
