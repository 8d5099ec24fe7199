/*
 * Runs the page for face libraries: a tree on the left, and on the right either the temporary
 * library's page or the persons of the chosen library, as table or cards. A choice in the tree
 * stores the library with its privilege mask, which sets the visible buttons and the operations on
 * rows and cards, and then loads page 1. slotGoToPage guards a load and loadPersons performs it,
 * keeping the query, persons and faces that editing and retranslating read later. In card mode,
 * transfer tasks fetch the faces and report back through event().
 */
#include "AIPersonManage.h"

#include "AddLibWidget.h"
#include "AppTranslationHelper.h"
#include "EnterPerson.h"
#include "KPTClientAIManager.h"
#include "KPTClientFileTranser.h"
#include "KptClient.h"
#include "LibTreeView.h"
#include "LibraryPrivilege.h"
#include "NeighbourRegistry.h"
#include "PersonSearchDlg.h"
#include "Piclab.h"
#include "StyleType.h"
#include "TransTaskInfo.h"
#include "ZqFlowView.h"
#include "ZqLoaddingWidget.h"
#include "ZqMessageDialog.h"
#include "ZqPageToolView.h"
#include "ZqTableView.h"

#include <FileTransStateChangedEvent.h>

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Passed to updateOperatorButtons in place of a library's mask when the tree has no group.
constexpr int kUnset = -99999;
constexpr int kRetryTimes = 3;
constexpr int kTimeoutSeconds = 3;

// A width of 30 marks the square mode buttons, which get a fixed size; other sizes are a minimum,
// so that a longer translation can widen the button. The icon may be null, as for the copy button.
// The parent owns the button.
QPushButton *toolButton(const char *name, const char *icon, QWidget *parent, QSize size = QSize(80, 30))
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    if (icon)
        button->setIcon(QIcon(QLatin1String(icon)));
    button->setMinimumSize(size);
    if (size.width() == 30)
        button->setFixedSize(size);
    return button;
}

} // namespace

AIPersonManage::AIPersonManage(QWidget *parent)
    : BaseWidget(parent)
{
    // The order matters: buildForm creates the widgets that initForm connects and styles.
    buildForm();
    m_confirm = new ZqMessageDialog(this);
    initForm();
    setTitle(tr("TK_AI_PersonManage"));
}

AIPersonManage::~AIPersonManage()
{
    // Downloads still under way hand their user data back to nobody.
    qDeleteAll(m_downloads);
}

// Creates and places the widgets without texts; these come from updateUI, so that a change of
// language can set them again.
void AIPersonManage::buildForm()
{
    setObjectName(QStringLiteral("AIPersonManage"));
    resize(1336, 842);
    auto *pageLayout = new QVBoxLayout(this);
    pageLayout->setObjectName(QStringLiteral("verticalLayout_8"));
    pageLayout->setContentsMargins(2, 5, 0, 0);
    auto *columns = new QHBoxLayout;
    columns->setSpacing(10);
    pageLayout->addLayout(columns);

    auto *left = new QWidget(this);
    left->setObjectName(QStringLiteral("widget"));
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto *heading = new QHBoxLayout;
    m_faceLabel = new QLabel(left);
    m_faceLabel->setObjectName(QStringLiteral("faceLabel"));
    m_faceLabel->setFixedHeight(30);
    heading->addWidget(m_faceLabel);
    heading->addStretch();
    m_addLibTopButton = toolButton("addlibPushButton", ":/images/default/devmanage/add_16.png", left, QSize(40, 0));
    heading->addWidget(m_addLibTopButton);
    leftLayout->addLayout(heading, 1);
    m_libTree = new LibTreeView(left);
    m_libTree->setObjectName(QStringLiteral("libTreeWidget"));
    leftLayout->addWidget(m_libTree, 12);
    columns->addWidget(left);

    m_stackedLib = new QStackedWidget(this);
    m_stackedLib->setObjectName(QStringLiteral("stackedWidgetLib"));
    // The temporary library's page belongs to another subsystem and may not be registered. An
    // empty widget then takes its place, so the pointer is not null and the stack can be used
    // without checks.
    m_tempLibPage = NeighbourRegistry::createNeighbour(QLatin1String(NeighbourRegistry::TempLibPage), m_stackedLib);
    if (!m_tempLibPage)
        m_tempLibPage = new QWidget(m_stackedLib);
    m_tempLibPage->setObjectName(QStringLiteral("pageTempLib"));
    m_stackedLib->addWidget(m_tempLibPage);
    m_personPage = new QWidget(m_stackedLib);
    m_personPage->setObjectName(QStringLiteral("pagePersonLib"));
    m_stackedLib->addWidget(m_personPage);
    columns->addWidget(m_stackedLib, 1);

    auto *personLayout = new QVBoxLayout(m_personPage);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(12);
    nameRow->setContentsMargins(10, 0, 10, 0);
    m_libName = new QLabel(m_personPage);
    m_libName->setObjectName(QStringLiteral("libName"));
    m_libName->setMinimumSize(100, 35);
    // Library names are entered by users; as plain text, characters such as "<" are shown and not
    // read as markup.
    m_libName->setTextFormat(Qt::PlainText);
    nameRow->addWidget(m_libName);
    nameRow->addStretch();
    m_addLibButton = toolButton("pushButtonAddLib", ":/images/default/devmanage/add_16.png", m_personPage);
    m_deleteLibButton = toolButton("pushButtonDeleteLib", ":/images/default/devmanage/delete_16.png", m_personPage);
    m_editLibButton = toolButton("pushButtonEditLib", ":/images/default/devmanage/edit_16.png", m_personPage);
    nameRow->addWidget(m_addLibButton);
    nameRow->addWidget(m_deleteLibButton);
    nameRow->addWidget(m_editLibButton);
    personLayout->addLayout(nameRow);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(5);
    grid->setContentsMargins(0, 5, 10, 5);
    m_line = new QFrame(m_personPage);
    m_line->setObjectName(QStringLiteral("line_2"));
    m_line->setFrameShape(QFrame::HLine);
    m_line->setFrameShadow(QFrame::Sunken);
    grid->addWidget(m_line, 0, 0, 1, 10);
    m_enterButton = toolButton("enterPushButton", ":/images/default/devmanage/add_16.png", m_personPage);
    m_deleteButton = toolButton("deletePushButton", ":/images/default/devmanage/delete_16.png", m_personPage);
    m_importButton = toolButton("importPushButton", ":/images/default/ai/import_16.png", m_personPage);
    m_exportButton = toolButton("exportPushButton", ":/images/default/ai/export_16.png", m_personPage);
    m_copyButton = toolButton("copyPushButton", nullptr, m_personPage);
    m_searchButton = toolButton("pushButtonSearch", ":/images/default/devmanage/sheet_filter.png", m_personPage);
    m_listButton = toolButton("listPushButton", ":/images/default/ai/list_mode.png", m_personPage, QSize(30, 30));
    m_cardButton
        = toolButton("marginPushButton", ":/images/default/ai/picture_mode.png", m_personPage, QSize(30, 30));
    // The six action buttons fill the columns 0 to 5. Column 6 takes the spare width, which pushes
    // the two mode buttons in the columns 8 and 9 to the right edge.
    int column = 0;
    for (QPushButton *b : { m_enterButton, m_deleteButton, m_importButton, m_exportButton, m_copyButton,
             m_searchButton })
        grid->addWidget(b, 1, column++);
    grid->setColumnStretch(6, 1);
    grid->addWidget(m_listButton, 1, 8);
    grid->addWidget(m_cardButton, 1, 9);
    personLayout->addLayout(grid);

    m_stackedMode = new QStackedWidget(m_personPage);
    m_stackedMode->setObjectName(QStringLiteral("stackedWidget"));
    m_flowView = new ZqFlowView(m_stackedMode, QMargins(60, 30, 60, 10), -1, 20, 20);
    m_flowView->setObjectName(QStringLiteral("marginWidget"));
    m_table = new ZqTableView(m_stackedMode);
    m_table->setObjectName(QStringLiteral("listWidgetMode"));
    m_table->setStyleSheet(QStringLiteral("border:none;"));
    // The order of these three pages is relied on elsewhere: index 0 is the card view and index 1
    // the table, which isListMode tests for. Insert new pages after them.
    m_stackedMode->addWidget(m_flowView);
    m_stackedMode->addWidget(m_table);
    m_stackedMode->addWidget(new QWidget(m_stackedMode));
    personLayout->addWidget(m_stackedMode, 1);
    m_pageTool = new ZqPageToolView(m_personPage);
    m_pageTool->setObjectName(QStringLiteral("widgetPageTool"));
    personLayout->addWidget(m_pageTool);

    // The slots follow the on_<object name>_<signal> pattern but are connected by hand. A call of
    // QMetaObject::connectSlotsByName on this widget would connect them a second time, and one
    // click would then run them twice.
    connect(m_listButton, &QPushButton::clicked, this, &AIPersonManage::on_listPushButton_clicked);
    connect(m_cardButton, &QPushButton::clicked, this, &AIPersonManage::on_marginPushButton_clicked);
    connect(m_enterButton, &QPushButton::clicked, this, &AIPersonManage::on_enterPushButton_clicked);
    connect(m_deleteButton, &QPushButton::clicked, this, &AIPersonManage::on_deletePushButton_clicked);
    connect(m_copyButton, &QPushButton::clicked, this, &AIPersonManage::on_copyPushButton_clicked);
    connect(m_searchButton, &QPushButton::clicked, this, &AIPersonManage::on_pushButtonSearch_clicked);
    connect(m_importButton, &QPushButton::clicked, this, &AIPersonManage::on_importPushButton_clicked);
    connect(m_exportButton, &QPushButton::clicked, this, &AIPersonManage::on_exportPushButton_clicked);
    connect(m_addLibTopButton, &QPushButton::clicked, this, &AIPersonManage::on_addlibPushButton_clicked);
    connect(m_addLibButton, &QPushButton::clicked, this, &AIPersonManage::on_pushButtonAddLib_clicked);
    connect(m_editLibButton, &QPushButton::clicked, this, &AIPersonManage::on_pushButtonEditLib_clicked);
    connect(m_deleteLibButton, &QPushButton::clicked, this, &AIPersonManage::on_pushButtonDeleteLib_clicked);
}

// Searches the whole tree of children by object name, so the name has to be unique below this
// page. Returns null when no button has it.
QPushButton *AIPersonManage::button(const char *objectName) const
{
    return findChild<QPushButton *>(QLatin1String(objectName));
}

void AIPersonManage::initForm()
{
    qDebug() << "AIPersonManage::initForm ";
    setWidgetStyle(m_line, StyleType(11));
    setWidgetStyle(m_faceLabel, StyleType(6));
    setWidgetStyle(m_libName, StyleType(6));
    m_copyButton->hide();

    connect(this, &AIPersonManage::signalAddLib, this, &AIPersonManage::slotShowAddLib);
    connect(this, &AIPersonManage::signalModifyLib, this, &AIPersonManage::slotModifyLib);
    connect(this, &AIPersonManage::signalDeleteLib, this, &AIPersonManage::slotShowDeleteLib);

    connect(m_table, &ZqTableView::signalOperatorButtonClicked, this, &AIPersonManage::slotOperatorButtonClicked);
    QList<ZqTableColumn> columns;
    organizeHeaders(columns);
    m_table->initHeaders(columns, true, m_operatorSet, true);
    m_stackedMode->setCurrentIndex(1);

    connect(m_libTree, &LibTreeView::signalAddLib, this, &AIPersonManage::slotAddLib);
    connect(m_libTree, &LibTreeView::signalDelLib, this, &AIPersonManage::slotConfirmDelLib);
    connect(m_libTree, &LibTreeView::signalEditLib, this, &AIPersonManage::slotEditLib);
    connect(m_libTree, &LibTreeView::signalLibSelected, this, &AIPersonManage::slotTreeSelect);
    connect(m_libTree, &LibTreeView::signalDelRoot, this, &AIPersonManage::slotShowDeleteRootLib);
    connect(m_libTree, &LibTreeView::signalDelDefaultRoot, this, &AIPersonManage::slotDelDefaultRoot);
    connect(m_libTree, &LibTreeView::signalNoGroup, this, &AIPersonManage::slotNoGroup);

    // Import and export exist once their subsystem registered them.
    m_exportDialog = NeighbourRegistry::createNeighbour(QLatin1String(NeighbourRegistry::PersonExportDialog), this);
    if (m_exportDialog) {
        m_exportDialog->hide();
        // The dialog is known here as a plain QWidget, so signal and slot are connected by their
        // text. A renamed or changed signature is not noticed when compiling: the connection fails
        // at run time with a warning.
        connect(m_exportDialog, SIGNAL(exportSuccess()), this, SLOT(slotShowExport()));
    }
    m_importMenu = NeighbourRegistry::createNeighbour(QLatin1String(NeighbourRegistry::PersonImportMenu), this);
    if (m_importMenu) {
        m_importMenu->hide();
        connect(m_importMenu, SIGNAL(ImportFile(QString)), this, SLOT(slotImportFile(QString)));
        connect(m_importMenu, SIGNAL(refreshTree()), this, SLOT(slotImportChangedLibraries()));
    }

    for (QWidget *w : std::initializer_list<QWidget *> { m_addLibButton, m_editLibButton, m_deleteLibButton,
             m_searchButton, m_exportButton, m_importButton, m_deleteButton, m_addLibTopButton, m_enterButton })
        setWidgetStyle(w, ButtonLight);

    m_filter = new PersonSearchDlg(this);
    m_filter->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    m_filter->setWindowModality(Qt::WindowModal);
    connect(m_filter, &PersonSearchDlg::startFilterSearch, this, &AIPersonManage::slotStartFilterSearch);

    m_operatorSet = OperatorEdit | OperatorDelete;
    updateUI();
    m_stackedLib->setCurrentWidget(m_personPage);
    connect(m_tempLibPage, SIGNAL(gotoFunctionCard(FunctionWidget, ParamMap)), this,
        SIGNAL(gotoFunctionCard(FunctionWidget, ParamMap)));
    m_libNodes = KPTClientAIManager::getInstance()->getPersonGroupNodes();
    // Has to come after the import and export neighbours were created, since their buttons are
    // shown only when the neighbours exist.
    updateOperatorButtons(m_currentNode.privilege);
}

// The order of the columns has to match the cells that organizeTableData appends. It appends
// eight, from the number to the address, which is shown under the remark heading; the ninth column
// holds the row's operation buttons.
void AIPersonManage::organizeHeaders(QList<ZqTableColumn> &columns)
{
    columns.append({ tr("TK_Id"), 0.1, SortInt });
    columns.append({ tr("TK_Name"), 0.15, SortText });
    columns.append({ tr("TK_Gender"), 0.1, SortText });
    columns.append({ tr("TK_Birthday"), 0.15, SortDate });
    columns.append({ tr("TK_IDcard"), 0.15, SortText });
    columns.append({ tr("TK_Type"), 0.15, SortText });
    columns.append({ tr("TK_FaceLib"), 0.15, SortText });
    columns.append({ tr("TK_Remark"), 0.1, SortText });
    columns.append({ tr("TK_Operator"), 0.1, SortText });
}

// Serves the first setup as well as a change of language, so a new visible text on this page
// belongs here and not in buildForm.
void AIPersonManage::updateUI()
{
    m_listButton->setToolTip(tr("TK_ListMode"));
    m_cardButton->setToolTip(tr("TK_CardMode"));
    m_addLibTopButton->setToolTip(tr("TK_AddLib"));
    m_deleteButton->setText(tr("TK_Delete"));
    m_enterButton->setText(tr("TK_Add"));
    m_exportButton->setText(tr("TK_Export"));
    m_copyButton->setText(tr("TK_Copy"));
    m_importButton->setText(tr("TK_Import"));
    m_searchButton->setText(tr("TK_Filter"));
    m_faceLabel->setText(tr("TK_facelib"));
    m_addLibButton->setText(tr("TK_AddLib"));
    m_deleteLibButton->setText(tr("TK_DeleteLib"));
    m_editLibButton->setText(tr("TK_EditLib"));
    QList<ZqTableColumn> columns;
    organizeHeaders(columns);
    m_table->updateHeaders(columns);
    m_pageTool->initTranslation();
    setTitle(tr("TK_AI_PersonManage"));
}

void AIPersonManage::initTranslation()
{
    updateUI();
    // The chosen library and its page of persons stay (no new query), their
    // words in the new language; cards show names alone.
    if (m_currentNode.id > 0)
        m_libName->setText(m_libTree->getLibName(m_currentNode.id));
    // A failed load empties the table but leaves m_persons as it was; the row count keeps those
    // older persons from coming back here.
    if (isListMode() && m_table->rowCount() > 0) {
        // The number of the page's first row, taken from the last query: with 20 rows per page,
        // page 3 starts at 20 * 2 + 1 = 41.
        const int first = m_personQuery.page_size * (m_personQuery.page_num - 1) + 1;
        m_table->retranslateRows(organizeTableData(m_persons, first, m_libTree));
    }
}

void AIPersonManage::doAfterWidgetShow()
{
    qDebug() << "AIPersonManage::doAfterWidgetShow ";
    ZqLoaddingWidget loading(this);
    loading.startLoadding(0);
    slotGoToPage(1, pageSize());
    loading.stopLoadding();
}

void AIPersonManage::slot_refreshWidget()
{
    setFirstShowFlag(true);
}

void AIPersonManage::toast(const QString &text, int kind)
{
    setTips(text, ZqMessageBoxFlowDownWidget::MessageType(kind));
}

int AIPersonManage::pageSize() const
{
    return m_pageTool->getPageSize();
}

// Also decides where loadPersons puts its result, so the mode has to be switched before a page is
// loaded.
bool AIPersonManage::isListMode() const
{
    return m_stackedMode->currentIndex() == 1;
}

// The chosen library is stored first, because slotGoToPage reads m_currentLibId and m_currentNode.
// The operations are set before the load, because cards take their edit and delete buttons from
// m_operatorSet when they are made.
void AIPersonManage::slotTreeSelect(int libId)
{
    const bool isTemporary = libId == LibTreeView::kTempLibId;
    if (isTemporary) {
        m_stackedLib->setCurrentWidget(m_tempLibPage);
        QMetaObject::invokeMethod(m_tempLibPage, "loadTempLib");
    } else {
        m_stackedLib->setCurrentWidget(m_personPage);
    }
    m_currentLibId = libId;
    m_currentNode = m_libTree->getCurNode();
    // The temporary library's page loads its own content, so the query, the title and the buttons
    // of the person page are left alone.
    if (isTemporary)
        return;
    if (m_currentNode.id > 0)
        m_libName->setText(m_currentNode.name);
    updateOperatorButtons(m_currentNode.privilege);
    slotGoToPage(1, pageSize());
}

void AIPersonManage::slotNoGroup()
{
    updateOperatorButtons(kUnset);
}

// Turns a privilege mask into the visible buttons and into m_operatorSet, the bits that table
// rows, cards and the edit and delete slots check. The set is built anew from 0, so no right of
// the previous library stays. A library that grants delete and modify gives OperatorDelete |
// OperatorEdit.
void AIPersonManage::updateOperatorButtons(int mask)
{
    m_operatorSet = 0;
    bool canAdd = false;
    bool canDelete = false;
    bool canModify = false;
    bool canView = false;
    parseOperationFlags(mask, canAdd, canDelete, canModify, canView);
    for (QWidget *w : std::initializer_list<QWidget *> { m_addLibTopButton, m_addLibButton, m_enterButton })
        w->setVisible(canAdd);
    m_deleteButton->setVisible(canDelete);
    m_deleteLibButton->setVisible(canDelete);
    if (canDelete)
        m_operatorSet = OperatorDelete;
    m_editLibButton->setVisible(canModify);
    if (canModify)
        m_operatorSet |= OperatorEdit;
    m_table->setOperatorType(m_operatorSet);
    // Hidden by a mask without bits, back with a library that has any.
    const bool hasAny = canAdd || canDelete || canModify || canView;
    m_searchButton->setVisible(hasAny);
    m_cardButton->setVisible(hasAny);
    m_listButton->setVisible(hasAny);
    m_line->setVisible(hasAny);
    // Every import adds persons: it needs the add right.
    m_importButton->setVisible(canAdd && m_importMenu);
    // The export writes the persons the user may read: it needs the query
    // right; the template alone, which an import starts from, the add right.
    m_exportButton->setVisible((canAdd || canView) && m_exportDialog);
    if (m_exportDialog) {
        if (QWidget *exportPersons = m_exportDialog->findChild<QWidget *>(QStringLiteral("pushButtonExportPersons")))
            exportPersons->setVisible(canView);
    }
}

// Loads one page of the chosen library in the current mode and brings the page bar up to date.
// Repairs its input first: a page below 1 becomes page 1 with the default size, whatever size was
// given, while a size below 10 becomes the default size and keeps the page. So (0, 50) loads page
// 1 and (3, 5) loads page 3, both with kDefaultPageSize.
void AIPersonManage::slotGoToPage(int pageNum, int size)
{
    // A call that arrives while a page is loading is dropped, not queued. This can happen because
    // events may be handled during a load.
    if (m_isLoading)
        return;
    // Both ways out below have to reset this flag; an exit that forgot it would block later loads.
    m_isLoading = true;
    ZqLoaddingWidget loading(this);
    loading.startLoadding(0);
    if (pageNum < 1) {
        pageNum = 1;
        size = kDefaultPageSize;
    } else if (size < 10) {
        size = kDefaultPageSize;
    }
    const std::vector<int> ids { m_currentLibId };
    // In card mode the old cards go before the query, so the view is empty when the query fails or
    // is not sent. In list mode the table is replaced by its new data instead.
    if (!isListMode())
        clearFlowLayout();
    // A library the operator may not list (one he may only add to, or one
    // shown for its place in the tree) is not asked for: the page says so
    // instead of listing it empty.
    if (m_currentNode.id > 0 && !grantsOperations(m_currentNode.privilege, LibraryQuery)) {
        m_persons.clear();
        m_table->setTableData({});
        // Removes the connections of the page bar to whatever receiver, so that figures set by
        // code cannot start another load. It is connected again afterwards; another object that
        // listens to this bar would lose its connection here.
        disconnect(m_pageTool, nullptr, nullptr, nullptr);
        // One page, the first, with no entries: the bar shows a valid empty state and not the
        // previous library's figures.
        m_pageTool->setPageInfo(1, 1, size, 0);
        connect(m_pageTool, &ZqPageToolView::signalGoToPage, this, &AIPersonManage::slotGoToPage);
        toast(tr("TK_MayNotListLibrary"), ZqMessageBoxFlowDownWidget::Warning);
        m_isLoading = false;
        loading.stopLoadding();
        return;
    }
    // The query's own outcome and paging: the pictures fetched after the
    // page may send requests of their own, whose results the manager's last
    // result and paging would then hold. A failed query leaves the bar as it
    // was, not with another query's figures.
    OstrelPaging paging;
    const bool isLoaded = loadPersons(ids, pageNum, size, &paging);
    disconnect(m_pageTool, nullptr, nullptr, nullptr);
    if (isLoaded)
        m_pageTool->setPageInfo(paging.page_count, paging.page_num, paging.page_size, paging.total_count);
    connect(m_pageTool, &ZqPageToolView::signalGoToPage, this, &AIPersonManage::slotGoToPage);
    m_isLoading = false;
    loading.stopLoadding();
}

// For callers that do not need the paging figures; the page bar stays as it is.
void AIPersonManage::slotGetPerson(const std::vector<int> &ids, int pageNum, int size)
{
    loadPersons(ids, pageNum, size, nullptr);
}

// Sends the query and shows its persons in the current mode. The members of m_personQuery other
// than the library, page number and page size are kept, so a filter set by slotStartFilterSearch
// stays in force when the user turns pages or picks another library. Returns false when the query
// failed; paging may be null and is written on success alone.
bool AIPersonManage::loadPersons(const std::vector<int> &ids, int pageNum, int size, OstrelPaging *paging)
{
    QElapsedTimer timer;
    timer.start();
    m_personQuery.setPersonGroupIDList(ids);
    m_personQuery.page_num = pageNum;
    m_personQuery.page_size = size;
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    OstrelGetPersonResponseMessage response;
    if (!manager->getPerson(m_personQuery, response)) {
        toast(tr("TK_GetPersonFailed :") + manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Warning);
        // The rows go, but m_persons and m_faces keep the last good result.
        m_table->setTableData({});
        qDebug() << "AIPersonManage::slotGetPerson load time " << timer.elapsed();
        return false;
    }
    if (paging)
        *paging = response.paging;
    // Replaces the vector, so pointers from an earlier getPersonById call are no longer valid
    // after this.
    m_persons = response.getPersonList();
    m_faces.clear();
    for (const auto &entry : response.person_faces)
        m_faces[entry.first] = entry.second;
    if (!isListMode()) {
        // Every person of the page has his card, in the table's order; a
        // person without a face keeps the card's empty picture.
        for (const OstrelPerson &person : m_persons) {
            PersonFaceInfo info;
            info.personId = person.get_id();
            info.groupId = person.get_person_group_id();
            const auto found = m_faces.find(person.get_id());
            // A person may have several faces; the card shows the first, while editPerson hands
            // over the whole list.
            if (found != m_faces.end() && !found->second.empty())
                info.faceUrl = found->second.front();
            // The card is made before its picture is asked for. Transfers may end in any order,
            // and cards made on arrival would stand in that order.
            addPersonCard(info);
            if (!info.faceUrl.empty())
                downloadPic(QString::fromStdString(info.faceUrl), info);
        }
        qDebug() << "AIPersonManage::slotGetPerson break time " << timer.elapsed();
        return true;
    }
    m_table->setTableData(organizeTableData(m_persons, size * (pageNum - 1) + 1, m_libTree));
    qDebug() << "AIPersonManage::slotGetPerson load time " << timer.elapsed();
    return true;
}

// Builds a row for each person, with cells in the order of organizeHeaders. The first cell shows a
// running number that goes on from page to page, while its key holds the person's id, the value
// that row operations and the checked rows work with. Without a tree the library cell stays empty.
QList<ZqTableDataList> AIPersonManage::organizeTableData(
    const std::vector<OstrelPerson> &persons, int first, const LibTreeView *tree)
{
    QList<ZqTableDataList> rows;
    for (size_t i = 0; i < persons.size(); ++i) {
        const OstrelPerson &person = persons[i];
        ZqTableDataList cells;
        ZqTableData number;
        number.checkable = true;
        number.text = QString::number(first + int(i));
        number.key = QString::number(person.get_id());
        cells.append(number);
        // Appends to the current row, so the order of the calls below is the order of the columns.
        const auto text = [&cells](const QString &value) {
            ZqTableData cell;
            cell.text = value;
            cells.append(cell);
        };
        text(QString::fromStdString(person.get_name()));
        const int gender = person.get_sex();
        // 1 and 2 are the two known values; another value leaves the cell empty.
        text(gender == 1 ? tr("TK_masculine") : gender == 2 ? tr("TK_feminine") : QString());
        // Keeps the date and cuts off a time behind it: "1990-05-01 00:00:00" becomes
        // "1990-05-01".
        text(QString::fromStdString(person.get_birthday()).left(10));
        text(QString::fromStdString(person.get_certificate_number()));
        const OstrelPersonType *type = KptClient::getInstance()->getPersonTypeById(person.get_person_type_id());
        if (type) {
            text(AppTranslationHelper::translate(QString::fromStdString(type->get_person_type_name())));
        } else {
            qDebug() << "invalide  type id" << person.get_person_type_id();
            // An unknown type still needs its cell, or the library and the address would move one
            // column to the left.
            text(QString());
        }
        text(tree ? tree->getLibPath(person.get_person_group_id(), 1) : QString());
        text(QString::fromStdString(person.get_address()));
        rows.append(cells);
    }
    return rows;
}

// Searches the page loaded last, not the whole library, and returns null for other persons. The
// pointer leads into m_persons and holds until the next successful load, so do not keep it.
const OstrelPerson *AIPersonManage::getPersonById(int id) const
{
    for (const OstrelPerson &person : m_persons) {
        if (person.get_id() == id)
            return &person;
    }
    return nullptr;
}

void AIPersonManage::slotRefreshTable()
{
    slotGoToPage(1, pageSize());
}

void AIPersonManage::on_listPushButton_clicked()
{
    m_stackedMode->setCurrentIndex(1);
    slotGoToPage(1, pageSize());
}

// The mode is switched first, because the load looks at it to choose between cards and rows.
void AIPersonManage::on_marginPushButton_clicked()
{
    m_stackedMode->setCurrentIndex(0);
    slotGoToPage(1, pageSize());
}

// Starts the transfer of a face into the local picture folder; event() gets the outcome. Persons
// with the same face path share one transfer. If persons 4 and 9 have the same path, the call for
// 4 starts the task and the call for 9 is added to the waiting list in m_sameFace.
void AIPersonManage::downloadPic(const QString &path, const PersonFaceInfo &info)
{
    if (path.isEmpty()) {
        qDebug() << "AIPersonManage::downloadPic isEmpty";
        toast(tr("TK_downloadPicFailed"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    // The local copy lies inside the picture folder whatever the remote
    // path says.
    const QString local = KPTClientAIManager::getLocalPicPath(path);
    if (local.isEmpty()) {
        toast(tr("TK_downloadPicFailed"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    const auto waiting = m_sameFace.find(info.faceUrl);
    if (waiting != m_sameFace.end()) {
        waiting->append(info);
        return;
    }
    // The empty list marks this path as under way. It has to be there before the next person with
    // the same face is looked at, and event() removes it on success and on failure.
    m_sameFace.insert(info.faceUrl, {});
    QDir().mkpath(QFileInfo(local).absolutePath());
    // The copy outlives this call. m_downloads owns it under the task's id until event() deletes
    // it, or the destructor does for tasks that have not ended.
    auto *copy = new PersonFaceInfo(info);
    TransTaskInfo task;
    task.init(KptClient::getInstance()->m_nLoginHandle, { { local, path } }, 0, this, copy);
    task.retryTimes = kRetryTimes;
    task.timeout = kTimeoutSeconds;
    const int taskId = KPTClientFileTranser::getInstance()->addTransTask(task);
    m_downloads.insert(taskId, copy);
}

// Handles the state events of the tasks started by downloadPic and passes other events on. A task
// can end in failure or with its last file complete; events in between change nothing. The task's
// id leads to the person whose picture was fetched, and an id not in m_downloads is ignored.
bool AIPersonManage::event(QEvent *event)
{
    if (event->type() != FileTransStateChangedEvent::EventType)
        return QWidget::event(event);
    event->accept();
    auto *state = dynamic_cast<FileTransStateChangedEvent *>(event);
    if (!state)
        return true;
    const auto found = m_downloads.find(state->m_nTaskId);
    // A progress of -1 means failure. The path is released along with the user data, so a later
    // load can try it again; the persons waiting for it keep the card's empty picture.
    if (state->m_nProgress == -1) {
        qDebug() << (state->m_nTransType == 1 ? " AIPersonManage::upload  fail" : " AIPersonManage::download  fail")
                 << state->m_nTaskId;
        // The user data goes on failures too.
        if (found != m_downloads.end()) {
            // The key is read from the user data, so this has to come before the delete.
            m_sameFace.remove(found.value()->faceUrl);
            delete found.value();
            m_downloads.erase(found);
        }
        return true;
    }
    if (state->m_nProgress == 100 && state->m_nFileIndex == state->m_nFileCount && state->m_nTransType != 1
        && found != m_downloads.end()) {
        PersonFaceInfo *info = found.value();
        // The entries are taken out of both maps before the cards are filled. slotAddWidget may
        // process events, and another task's event handled in there changes m_downloads, after
        // which the iterator could not be used any more.
        m_downloads.erase(found);
        const QList<PersonFaceInfo> sharing = m_sameFace.take(info->faceUrl);
        slotAddWidget(*info);
        for (const PersonFaceInfo &other : sharing)
            slotAddWidget(other);
        delete info;
    }
    return true;
}

// Returns the person's card and makes it when there is none yet. Thus loadPersons creates the
// card, and the arriving picture finds the same one again. Returns null for a person who is not on
// the current page, as happens when a transfer ends after the user has turned the page.
Piclab *AIPersonManage::addPersonCard(const PersonFaceInfo &info)
{
    const OstrelPerson *person = getPersonById(info.personId);
    if (!person)
        return nullptr;
    for (auto it = m_cardMap.cbegin(); it != m_cardMap.cend(); ++it) {
        if (it.value().personId == info.personId)
            return it.key();
    }
    auto *card = new Piclab(this);
    card->setType(5);
    card->setFirstLabelText(QString::fromStdString(person->get_name()));
    // The rights are fixed when the card is made. A new mask reaches the cards with the next load,
    // which builds them again.
    card->setOperations((m_operatorSet & OperatorEdit) != 0, (m_operatorSet & OperatorDelete) != 0);
    connect(card, &Piclab::signalDelete, this, &AIPersonManage::slotDeletePerson);
    connect(card, &Piclab::signalEdit, this, &AIPersonManage::slotEditPerson);
    m_flowView->addWidget(card);
    m_cardMap.insert(card, info);
    return card;
}

// Gives a card its picture after the transfer. When the person is no longer on the page there is
// no card, and the picture is not shown.
void AIPersonManage::slotAddWidget(const PersonFaceInfo &info)
{
    Piclab *card = addPersonCard(info);
    if (!card)
        return;
    // The face has arrived: read and scaled off the GUI thread; the card
    // shows its placeholder until then.
    if (!info.faceUrl.empty())
        card->setPictureAsync(KPTClientAIManager::getLocalPicPath(QString::fromStdString(info.faceUrl)));
    // Takes widgets from the front until the view holds no more than the cards known in m_cardMap.
    // Events are handled in between, which may replace the cards, so the card pointer must not be
    // used after this loop.
    while (m_flowView->count() > m_cardMap.size()) {
        m_flowView->removeWidgetAt(0);
        QCoreApplication::processEvents();
    }
}

// The view lets go of the cards before they are deleted, so it holds no dangling pointers. The
// cards are deleted at once, not later, so this must not run while one of them is still sending a
// signal.
void AIPersonManage::clearFlowLayout()
{
    m_flowView->clear();
    qDeleteAll(m_cardMap.keys());
    m_cardMap.clear();
    qDebug() << "AIPersonManage::clearFlowLayout";
}

// The editor is made at its first use and then kept. The early return also keeps the two
// connections from being made again, which would run the slots twice for one person saved.
void AIPersonManage::createPersonWidget()
{
    if (m_personEditor)
        return;
    m_personEditor = new EnterPerson(this);
    connect(m_personEditor, &EnterPerson::signalAddPerson, this, &AIPersonManage::slotAddPerson);
    connect(m_personEditor, &EnterPerson::signalModifyPerson, this, &AIPersonManage::slotModifyPerson);
}

void AIPersonManage::on_enterPushButton_clicked()
{
    // The first bit is the add right. It is checked when a library is chosen; without one, where
    // the id is not above 0, the editor opens.
    if (!(m_currentNode.privilege & 1) && m_currentNode.id > 0)
        return;
    createPersonWidget();
    // The id -1 stands for a person who does not exist yet; editPerson passes the real id at this
    // place.
    m_personEditor->setPersonId(-1, m_libTree->getCurLibKey());
}

void AIPersonManage::slotAddPerson()
{
    slotGoToPage(1, pageSize());
    toast(tr("TK_AddSuccess"), ZqMessageBoxFlowDownWidget::Success);
}

void AIPersonManage::slotModifyPerson()
{
    slotGoToPage(1, pageSize());
    toast(tr("TK_ModifySuccess"), ZqMessageBoxFlowDownWidget::Success);
}

void AIPersonManage::editPerson(int id)
{
    const OstrelPerson *person = getPersonById(id);
    if (!person) {
        toast(tr("TK_AIPersonEditFailed"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    createPersonWidget();
    // The editor takes a pointer it could write through, so it gets a copy and m_persons stays as
    // loaded. The copy lives until this function returns.
    OstrelPerson copy = *person;
    const auto found = m_faces.find(id);
    m_personEditor->setPersonInfo(&copy, found == m_faces.end() ? std::vector<std::string>() : found->second, false);
    m_personEditor->setPersonId(id, m_libTree->getCurLibKey());
}

// The id is the key of the row, as organizeTableData set it. The rights are checked again here, so
// a click on a row does nothing when the mask does not allow the operation.
void AIPersonManage::slotOperatorButtonClicked(ZqOperatorType type, const QString &personId)
{
    m_rowKey = personId;
    if (type == OperatorEdit) {
        if (m_operatorSet & OperatorEdit)
            editPerson(personId.toInt());
    } else if (type == OperatorDelete) {
        if (m_operatorSet & OperatorDelete)
            slotConfirmToDeletePerson({ personId.toInt() });
    } else {
        toast(tr("TK_UnknowType"), ZqMessageBoxFlowDownWidget::Warning);
    }
}

void AIPersonManage::slotEditPerson()
{
    // sender() names the card only while the slot runs through a signal; a direct call ends in the
    // warning. The look into m_cardMap makes sure that the card belongs to the current page.
    auto *card = qobject_cast<Piclab *>(sender());
    if (!card || !m_cardMap.contains(card)) {
        toast(tr("TK_SenderInvalid"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    // The card obeys the library's bits as the rows do.
    if (!(m_operatorSet & OperatorEdit))
        return;
    const int id = m_cardMap.value(card).personId;
    if (getPersonById(id))
        editPerson(id);
}

void AIPersonManage::slotDeletePerson()
{
    auto *card = qobject_cast<Piclab *>(sender());
    if (!card || !m_cardMap.contains(card)) {
        toast(tr("TK_SenderInvalid"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    if (!(m_operatorSet & OperatorDelete))
        return;
    slotConfirmToDeletePerson({ m_cardMap.value(card).personId });
}

// Collects the ids of the checked persons, from the table's row keys in list mode and from the
// cards otherwise. With nothing checked it stops before the question is asked.
void AIPersonManage::on_deletePushButton_clicked()
{
    m_idlist.clear();
    if (isListMode()) {
        for (const QString &key : m_table->getCheckedRowKeys())
            m_idlist.push_back(key.toInt());
    } else {
        for (auto it = m_cardMap.cbegin(); it != m_cardMap.cend(); ++it) {
            if (it.key()->isChecked())
                m_idlist.push_back(it.value().personId);
        }
    }
    if (m_idlist.empty()) {
        toast(tr("TK_SeletePersonfaceToDelete"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    slotConfirmToDeletePerson(m_idlist);
}

void AIPersonManage::slotConfirmToDeletePerson(const std::vector<int> &ids)
{
    // The ids are kept in the member, because the answer arrives later through a signal without
    // them. The delete button passes m_idlist itself; assigning a vector to itself leaves it
    // unchanged.
    m_idlist = ids;
    // The dialog is reused for each question. Without this, connections from earlier questions
    // would remain, and one confirmation would run the deletion several times.
    disconnect(m_confirm, nullptr, nullptr, nullptr);
    connect(m_confirm, &ZqMessageDialog::signalConfirmed, this, &AIPersonManage::slotConfirmToDeletePersons);
    m_confirm->showMessage(getTitle(), tr("TK_PersonDeleteConfim"), ZqMessageDialog::Question);
}

void AIPersonManage::slotConfirmToDeletePersons()
{
    if (m_idlist.empty()) {
        toast(tr("TK_SeletePersonfaceToDelete"), ZqMessageBoxFlowDownWidget::Warning);
        qDebug() << "slotConfirmToDeletePersons m_idlist is empty";
        return;
    }
    slotDeletePersonAndFace(m_idlist);
}

// Deletes the persons with one request. On success page 1 is loaded, since the page shown may not
// exist any more once its persons are gone. On failure the list stays as it is and the manager's
// last error is shown.
void AIPersonManage::slotDeletePersonAndFace(const std::vector<int> &ids)
{
    OstrelDelPersonRequestMessage request;
    request.setListID(ids);
    OstrelDelPersonResponseMessage response;
    KPTClientAIManager *manager = KPTClientAIManager::getInstance();
    if (manager->delPerson(request, response)) {
        slotGoToPage(1, pageSize());
        toast(tr("TK_DeleteSuccess"), ZqMessageBoxFlowDownWidget::Success);
    } else {
        toast(tr("TK_personDeleteFailed:") + manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Warning);
    }
}

void AIPersonManage::on_pushButtonSearch_clicked()
{
    // The filter is a window of its own, so it is placed in screen coordinates, one pixel below
    // the button. The same button opens and closes it.
    m_filter->move(m_searchButton->mapToGlobal(QPoint(0, m_searchButton->height() + 1)));
    m_filter->setVisible(!m_filter->isVisible());
}

void AIPersonManage::slotStartFilterSearch(OstrelGetPersonRequestMessage request)
{
    // Replaces the whole query, earlier filter values included. loadPersons then overwrites its
    // library ids, page number and page size, so the filter works within the library chosen in the
    // tree, from page 1.
    m_personQuery = request;
    slotGoToPage(1, pageSize());
    ZqMessageBoxFlowDownWidget::showMessage(tr("TK_FilterFinished"), this, ZqMessageBoxFlowDownWidget::Success, 0);
}
