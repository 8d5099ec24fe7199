/*
 * Drives the page on which layouts are listed, viewed, created, edited and deleted. showState maps
 * the page's state to what is visible, m_nSaveMode tells slot_save which request to send, and
 * m_objCurrentLayout holds the selected layout. A click in the list leads through
 * slot_selectedLayout and showLayout to the grid, while Save gathers name, interval and cells into
 * one record for ZqLayoutManager. Adds come back through slot_addLayoutInfo, which also takes in
 * other pages' layouts. Device changes reach the tree at once and the listed layouts one
 * event-loop turn later.
 */
#include "LayoutManage.h"

#include "InputValidators.h"
#include "KPTClientLayoutManager.h"
#include "KPTErrorCodeTranslator.h"
#include "KptClient.h"
#include "LayoutWindow.h"
#include "StyleType.h"
#include "ZqLayoutManager.h"
#include "ZqListWidget.h"
#include "ZqMessageBoxFlowDownWidget.h"
#include "ZqMessageDialog.h"
#include "ZqTreeView.h"

#include <QComboBox>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExpValidator>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kMaxNameLength = 20;
constexpr int kFunctionId = LayoutManager; // this page's function id

// Tool tips of the nine grid buttons, by button.
const char *const kModeTips[9] = {
    QT_TRANSLATE_NOOP("QObject", "TK_Layout1"),
    QT_TRANSLATE_NOOP("QObject", "TK_Layout4"),
    QT_TRANSLATE_NOOP("QObject", "TK_Layout6"),
    QT_TRANSLATE_NOOP("QObject", "TK_Layout6"),
    QT_TRANSLATE_NOOP("QObject", "TK_Layout8"),
    QT_TRANSLATE_NOOP("QObject", "TK_Layout9"),
    QT_TRANSLATE_NOOP("QObject", "TK_Layout16"),
    QT_TRANSLATE_NOOP("QObject", "TK_Layout32"),
    QT_TRANSLATE_NOOP("QObject", "TK_Layout64"),
};

// Interval texts by polling index.
const char *const kIntervalKeys[5] = {
    QT_TRANSLATE_NOOP("QObject", "TK_NoUse"),
    QT_TRANSLATE_NOOP("QObject", "TK_FiveSec"),
    QT_TRANSLATE_NOOP("QObject", "TK_TenSec"),
    QT_TRANSLATE_NOOP("QObject", "TK_ThirtySec"),
    QT_TRANSLATE_NOOP("QObject", "TK_sixtySec"),
};

QLabel *makeLabel(const char *objectName, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(objectName));
    return label;
}

QPushButton *makeButton(const char *objectName, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(objectName));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Modes run from 0 to 8, one less than the button's number. Modes 7 and 8, the grids of 32 and 64
// windows by their tool tips, do without the five-second interval; chooseMode applies the same
// rule to button numbers.
bool offersFiveSeconds(int layoutMode)
{
    return layoutMode != 7 && layoutMode != 8;
}

} // namespace

LayoutManage::LayoutManage(QWidget *parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("LayoutManage"));
    setTitle(QObject::tr("TK_LayoutManager"));
    setFunctionWidget(LayoutManager);
    ZqLayoutManager::getInstance(); // registers the layout records' meta-types
    // buildForm only creates and places the widgets. initForm fills, styles and connects them and
    // so must come second: it follows the m_ui pointers that buildForm sets.
    buildForm();
    initForm();
}

LayoutManage::~LayoutManage()
{
    m_objCurrentLayout.reset();
}

QString LayoutManage::intervalText(int pollingTime)
{
    // Values outside 0 to 4 read as no polling: 3 gives the TK_ThirtySec text, while -1 and 7 both
    // give TK_NoUse.
    const int index = pollingTime >= 0 && pollingTime <= 4 ? pollingTime : 0;
    return QObject::tr(kIntervalKeys[index]);
}

// Creates the widgets with geometry and object names; their texts come from initTranslation.
// widget_6 (the empty state) and widget_2 (title, tree and grid) are siblings with the same
// stretch, and showState never shows both, so either one fills the space beside the list.
void LayoutManage::buildForm()
{
    resize(1198, 610);
    auto *pageLayout = new QHBoxLayout(this);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);

    // Left column: the title with its add button over the list.
    auto *left = new QWidget(this);
    left->setObjectName(QStringLiteral("widget"));
    left->setFixedWidth(240);
    auto *leftLayout = new QVBoxLayout(left);
    auto *listTitle = new QHBoxLayout;
    m_ui.labelLayoutList = makeLabel("labelLayoutList", left);
    m_ui.pushButtonAddItem = makeButton("pushButtonAddItem", left);
    m_ui.pushButtonAddItem->setFixedSize(30, 30);
    m_ui.pushButtonAddItem->setIcon(QIcon(QStringLiteral(":/images/default/table/op_add.png")));
    listTitle->addWidget(m_ui.labelLayoutList);
    listTitle->addStretch();
    listTitle->addWidget(m_ui.pushButtonAddItem);
    leftLayout->addLayout(listTitle);
    m_ui.listWidgetLayout = new ZqListWidget(left);
    m_ui.listWidgetLayout->setObjectName(QStringLiteral("listWidgetLayout"));
    leftLayout->addWidget(m_ui.listWidgetLayout);
    pageLayout->addWidget(left);

    // The empty state: one large add button.
    m_ui.widget_6 = new QWidget(this);
    m_ui.widget_6->setObjectName(QStringLiteral("widget_6"));
    auto *emptyLayout = new QVBoxLayout(m_ui.widget_6);
    m_ui.pushButtonAddLayout = makeButton("pushButtonAddLayout", m_ui.widget_6);
    m_ui.pushButtonAddLayout->setFixedSize(166, 166);
    m_ui.pushButtonAddLayout->setIcon(QIcon(QStringLiteral(":/images/default/layout/add_layout.png")));
    m_ui.pushButtonAddLayout->setIconSize(QSize(166, 166));
    m_ui.pushButtonAddLayout->setFlat(true);
    emptyLayout->addWidget(m_ui.pushButtonAddLayout, 0, Qt::AlignCenter);
    pageLayout->addWidget(m_ui.widget_6, 1);

    // The right side: title and actions, then tree and grid.
    m_ui.widget_2 = new QWidget(this);
    m_ui.widget_2->setObjectName(QStringLiteral("widget_2"));
    auto *rightLayout = new QVBoxLayout(m_ui.widget_2);
    auto *titleRow = new QHBoxLayout;
    m_ui.labelTitleText = makeLabel("labelTitleText", m_ui.widget_2);
    titleRow->addWidget(m_ui.labelTitleText);
    titleRow->addStretch();
    m_ui.pushButtonEdit = makeButton("pushButtonEdit", m_ui.widget_2);
    m_ui.pushButtonDelete = makeButton("pushButtonDelete", m_ui.widget_2);
    m_ui.pushButtonSave = makeButton("pushButtonSave", m_ui.widget_2);
    m_ui.pushButtonCancel = makeButton("pushButtonCancel", m_ui.widget_2);
    for (QPushButton *button :
        { m_ui.pushButtonEdit, m_ui.pushButtonDelete, m_ui.pushButtonSave, m_ui.pushButtonCancel })
        titleRow->addWidget(button);
    rightLayout->addLayout(titleRow);
    m_ui.line = new QFrame(m_ui.widget_2);
    m_ui.line->setObjectName(QStringLiteral("line"));
    m_ui.line->setFrameShape(QFrame::HLine);
    m_ui.line->setFrameShadow(QFrame::Sunken);
    rightLayout->addWidget(m_ui.line);

    auto *body = new QHBoxLayout;
    m_ui.widget_3 = new QWidget(m_ui.widget_2);
    m_ui.widget_3->setObjectName(QStringLiteral("widget_3"));
    m_ui.widget_3->setFixedWidth(260);
    auto *treeLayout = new QVBoxLayout(m_ui.widget_3);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    m_ui.labelDevice = makeLabel("labelDevice", m_ui.widget_3);
    m_ui.labelDevice->setFixedHeight(40);
    m_ui.treeViewOrganization = new ZqTreeView(m_ui.widget_3);
    m_ui.treeViewOrganization->setObjectName(QStringLiteral("treeViewOrganization"));
    treeLayout->addWidget(m_ui.labelDevice);
    treeLayout->addWidget(m_ui.treeViewOrganization);
    body->addWidget(m_ui.widget_3);

    auto *editor = new QVBoxLayout;
    auto *fields = new QHBoxLayout;
    m_ui.labelLayoutName = makeLabel("labelLayoutName", m_ui.widget_2);
    m_ui.labelName = makeLabel("labelName", m_ui.widget_2);
    m_ui.lineEditName = new QLineEdit(m_ui.widget_2);
    m_ui.lineEditName->setObjectName(QStringLiteral("lineEditName"));
    m_ui.lineEditName->setMinimumWidth(80);
    m_ui.lineEditName->setMaximumWidth(260);
    m_ui.labelInterval = makeLabel("labelInterval", m_ui.widget_2);
    m_ui.labelTime = makeLabel("labelTime", m_ui.widget_2);
    m_ui.comboBoxTime = new QComboBox(m_ui.widget_2);
    m_ui.comboBoxTime->setObjectName(QStringLiteral("comboBoxTime"));
    m_ui.comboBoxTime->setMinimumWidth(100);
    for (QWidget *field : std::initializer_list<QWidget *> { m_ui.labelLayoutName, m_ui.labelName,
             m_ui.lineEditName, m_ui.labelInterval, m_ui.labelTime, m_ui.comboBoxTime })
        field->setFixedHeight(30);
    fields->addWidget(m_ui.labelLayoutName);
    fields->addWidget(m_ui.labelName);
    fields->addWidget(m_ui.lineEditName);
    fields->addSpacing(30);
    fields->addWidget(m_ui.labelInterval);
    fields->addWidget(m_ui.labelTime);
    fields->addWidget(m_ui.comboBoxTime);
    fields->addStretch();
    editor->addLayout(fields);
    m_ui.widgetLayout = new LayoutWindow(m_ui.widget_2);
    m_ui.widgetLayout->setObjectName(QStringLiteral("widgetLayout"));
    m_ui.widgetLayout->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    editor->addWidget(m_ui.widgetLayout, 1);
    m_ui.widget_5 = new QWidget(m_ui.widget_2);
    m_ui.widget_5->setObjectName(QStringLiteral("widget_5"));
    auto *modes = new QHBoxLayout(m_ui.widget_5);
    modes->addStretch();
    // Index i is the place in m_ui.pushButtonLayout, by which initTranslation picks the tool tip
    // and initForm the click slot; object names and images count from one. For i = 1 that gives
    // pushButtonLayout2 and layout2.png with the tip TK_Layout4.
    for (int i = 0; i < 9; ++i) {
        const QByteArray name = "pushButtonLayout" + QByteArray::number(i + 1);
        QPushButton *button = makeButton(name.constData(), m_ui.widget_5);
        button->setFixedSize(40, 40);
        button->setIconSize(QSize(40, 40));
        button->setFlat(true);
        QIcon icon;
        const QString base = QStringLiteral(":/images/default/layout/layout%1").arg(i + 1);
        icon.addFile(base + QStringLiteral(".png"), QSize(), QIcon::Normal);
        icon.addFile(base + QStringLiteral("_hover.png"), QSize(), QIcon::Active);
        button->setIcon(icon);
        modes->addWidget(button);
        m_ui.pushButtonLayout[i] = button;
    }
    modes->addStretch();
    editor->addWidget(m_ui.widget_5);
    body->addLayout(editor, 1);
    rightLayout->addLayout(body, 1);
    pageLayout->addWidget(m_ui.widget_2, 1);
}

void LayoutManage::applyStyles()
{
    setWidgetStyle(m_ui.labelTitleText, LabelTitleLevel1);
    for (QPushButton *button :
        { m_ui.pushButtonEdit, m_ui.pushButtonDelete, m_ui.pushButtonSave, m_ui.pushButtonCancel })
        setWidgetStyle(button, ButtonLight);
    setWidgetStyle(m_ui.line, FrameCutLine);
    setWidgetStyle(m_ui.labelDevice, LabelTitleLevel2);
}

// Meant for a single call after buildForm: the connects here are not unique, so a second call
// would run each click's slot twice, and the list and the tree would be filled again.
void LayoutManage::initForm()
{
    applyStyles();
    initTranslation();
    m_ui.widget_2->hide();
    loadLayoutList();
    initDeviceTree();

    // Filters typing only: "Gate 1" can be entered, but the colon of "Gate:1" is refused. setText
    // goes past a validator, and slot_edit and showNewLayoutState use it, so slot_save checks the
    // name again.
    m_ui.lineEditName->setValidator(new QRegExpValidator(
        QRegExp(QStringLiteral(R"(^[^\\/"'%<>&|=+*?:,()$@#\^!;]+$)")), m_ui.lineEditName));
    fillIntervalCombo(true);
    m_ui.pushButtonEdit->setIcon(QIcon(QStringLiteral(":/images/default/devmanage/edit_16.png")));
    m_ui.pushButtonDelete->setIcon(QIcon(QStringLiteral(":/images/default/devmanage/delete_16.png")));
    m_ui.pushButtonSave->setIcon(QIcon(QStringLiteral(":/images/default/organization/saved.svg")));
    m_ui.pushButtonCancel->setIcon(QIcon(QStringLiteral(":/images/default/organization/cancel.svg")));

    connect(KPTClientLayoutManager::getInstance(), &CuKPTClientManager::addLayoutInfo, this,
        &LayoutManage::slot_addLayoutInfo);
    connect(m_ui.pushButtonAddItem, &QPushButton::clicked, this, &LayoutManage::slot_add);
    connect(m_ui.pushButtonAddLayout, &QPushButton::clicked, this, &LayoutManage::slot_add);
    void (LayoutManage::*const modeSlots[9])()
        = { &LayoutManage::slot_layout1, &LayoutManage::slot_layout2, &LayoutManage::slot_layout3,
              &LayoutManage::slot_layout4, &LayoutManage::slot_layout5, &LayoutManage::slot_layout6,
              &LayoutManage::slot_layout7, &LayoutManage::slot_layout8, &LayoutManage::slot_layout9 };
    for (int i = 0; i < 9; ++i)
        connect(m_ui.pushButtonLayout[i], &QPushButton::clicked, this, modeSlots[i]);
    connect(m_ui.pushButtonSave, &QPushButton::clicked, this, &LayoutManage::slot_save);
    connect(m_ui.pushButtonCancel, &QPushButton::clicked, this, &LayoutManage::slot_cancel);
    connect(m_ui.pushButtonEdit, &QPushButton::clicked, this, &LayoutManage::slot_edit);
    connect(m_ui.pushButtonDelete, &QPushButton::clicked, this, &LayoutManage::slot_delete);
    connect(KptClient::getInstance(), &KptClient::signalDeviceInfoChanged, this,
        &LayoutManage::slot_signalDeviceInfoChanged);
    connect(this, &LayoutManage::sendLayoutType, m_ui.widgetLayout, &LayoutWindow::slot_setLayoutModel);
    connect(
        this, &LayoutManage::sendSelectedLayout, m_ui.widgetLayout, &LayoutWindow::slot_sendSelectedLayout);
    showState(StateEmpty);
}

void LayoutManage::initTranslation()
{
    m_ui.labelLayoutList->setText(QObject::tr("TK_LayoutList"));
    m_ui.pushButtonAddItem->setToolTip(QObject::tr("TK_Add"));
    m_ui.pushButtonAddLayout->setToolTip(QObject::tr("TK_Add"));
    if (m_state == StateEmpty || m_state == StateNew)
        setTitleText(QObject::tr("TK_NewLayout") + QLatin1Char('*'));
    m_ui.pushButtonEdit->setText(QObject::tr("TK_Edit"));
    m_ui.pushButtonDelete->setText(QObject::tr("TK_Delete"));
    m_ui.pushButtonSave->setText(QObject::tr("TK_Save"));
    m_ui.pushButtonCancel->setText(QObject::tr("TK_Cancel"));
    m_ui.labelDevice->setText(QObject::tr("TK_Device"));
    m_ui.labelLayoutName->setText(QObject::tr("TK_LayoutName"));
    m_ui.labelInterval->setText(QObject::tr("TK_Interval"));
    for (int i = 0; i < 9; ++i)
        m_ui.pushButtonLayout[i]->setToolTip(QObject::tr(kModeTips[i]));
    // Refilling is what translates the entries; the choice survives, as long as it is still
    // offered, because it is kept by polling index and not by text.
    fillIntervalCombo(offersFiveSeconds(m_objCurrentLayout.getLayoutMode()));
    if (m_ui.comboBoxTime->currentIndex() == 0)
        m_ui.labelTime->setText(QObject::tr("TK_NoUse"));
    KptClient::getInstance()->showDeviceTree(m_ui.treeViewOrganization);
    KptClient::getInstance()->updateOrgaTree(m_ui.treeViewOrganization);
}

void LayoutManage::loadLayoutList()
{
    QVector<ZqLayoutInfo> layouts;
    ZqLayoutManager::getInstance()->getLayoutList(layouts);
    for (const ZqLayoutInfo &layout : qAsConst(layouts)) {
        m_ui.listWidgetLayout->addLayoutItem(QVariant::fromValue(layout),
            QString::fromUtf8(layout.getLayoutName()), ZqListWidget::layoutIcon(layout.getLayoutMode()),
            false);
    }
    connect(m_ui.listWidgetLayout, &ZqListWidget::clickedLayout, this, &LayoutManage::slot_selectedLayout,
        Qt::UniqueConnection);
    m_ui.pushButtonLayout[7]->show();
    m_ui.pushButtonLayout[8]->show();
}

void LayoutManage::initDeviceTree()
{
    KptClient *client = KptClient::getInstance();
    client->addOrgNodesToTree(m_ui.treeViewOrganization, client->getCurUserDevices());
    QVector<Node> nodes;
    client->organizeDevicesNodes(nodes, client->getCurUserDevices(), client->getCurUserChannels(), 0);
    if (!nodes.isEmpty())
        m_ui.treeViewOrganization->appendItemData(nodes, true);
    m_ui.treeViewOrganization->expandAllNodes();
    m_ui.treeViewOrganization->setDragEnable(true);
    m_ui.treeViewOrganization->setMultiSelection(false);
    // This connect is made before initForm's own connect to the same signal, and Qt calls slots in
    // connection order. So the tree is updated first and slot_signalDeviceInfoChanged follows.
    connect(client, &KptClient::signalDeviceInfoChanged, this, &LayoutManage::slotDeviceInfoChanged);
}

// Rebuilds the entries and carries the choice over by polling index, since rows shift when five
// seconds is left out: row 1 then holds index 2. With index 1 chosen at row 1 and that entry
// dropped, findData gives -1 and qMin(1, 3) selects row 1 again, now ten seconds. On the first
// call there is no current data, so 0 is looked for and row 0 chosen.
void LayoutManage::fillIntervalCombo(bool isFiveSecondsOffered)
{
    QComboBox *combo = m_ui.comboBoxTime;
    const QVariant currentData = combo->currentData();
    const int rememberedValue = currentData.isValid() ? currentData.toInt() : 0;
    const int rememberedIndex = combo->currentIndex();
    combo->clear();
    for (int index = 0; index < 5; ++index) {
        if (index == 1 && !isFiveSecondsOffered)
            continue;
        combo->addItem(QObject::tr(kIntervalKeys[index]), index);
    }
    const int found = combo->findData(rememberedValue);
    combo->setCurrentIndex(found >= 0 ? found : qMin(rememberedIndex, combo->count() - 1));
}

void LayoutManage::setTitleText(const QString &text)
{
    if (m_ui.labelTitleText->text() != text)
        m_ui.labelTitleText->setText(text);
}

// The view state shows labels with Edit and Delete; the new and edit states show the input fields,
// the device tree, the mode buttons, Save and Cancel. The save mode and the grid's editability are
// not touched here, so callers set them themselves.
void LayoutManage::showState(PageState state)
{
    m_state = state;
    const bool isEditing = state == StateNew || state == StateEdit;
    // Hiding the parent is enough, and its children keep their own visibility flags. Save may
    // therefore still count as not hidden here, which is why slot_add tests widget_2 as well.
    if (state == StateEmpty) {
        m_ui.widget_2->hide();
        m_ui.widget_6->show();
        return;
    }
    // Editing starts from a button inside widget_2, so that side is already on screen.
    if (state != StateEdit)
        m_ui.widget_2->show();
    m_ui.widget_6->hide();
    m_ui.labelName->setVisible(!isEditing);
    m_ui.labelTime->setVisible(!isEditing);
    m_ui.pushButtonEdit->setVisible(!isEditing);
    m_ui.pushButtonDelete->setVisible(!isEditing);
    m_ui.widget_5->setVisible(isEditing);
    m_ui.pushButtonSave->setVisible(isEditing);
    m_ui.pushButtonCancel->setVisible(isEditing);
    m_ui.widget_3->setVisible(isEditing);
    m_ui.lineEditName->setVisible(isEditing);
    m_ui.comboBoxTime->setVisible(isEditing);
}

// Leaves m_objCurrentLayout alone: when a layout was being viewed, Cancel finds it there and goes
// back to it. The two slots of the save dialog reset it beforehand.
void LayoutManage::showNewLayoutState()
{
    m_nSaveMode = SaveAdd;
    showState(StateNew);
    setTitleText(QObject::tr("TK_NewLayout") + QLatin1Char('*'));
    m_ui.lineEditName->setText(QObject::tr("TK_NewLayout"));
    m_ui.comboBoxTime->setCurrentIndex(0);
    // A new layout starts with four windows; when the grid already has them
    // they are only emptied and made editable.
    m_ui.widgetLayout->setLayoutMode(1);
}

void LayoutManage::slot_add()
{
    // A shown Save button means an unfinished new layout or edit, so the user is asked first.
    // Confirming saves and cancelling drops the changes; both go on to a new layout unless the
    // save fails. isHidden looks at a widget's own flag and not at its parent's, hence the two
    // tests.
    if (!m_ui.pushButtonSave->isHidden() && !m_ui.widget_2->isHidden()) {
        if (!m_pSaveDialog)
            m_pSaveDialog = new ZqMessageDialog(this);
        // The dialog object is reused. Without dropping the earlier connections, the second
        // showing would call slot_confirmToSave twice for one answer.
        disconnect(m_pSaveDialog, nullptr, this, nullptr);
        connect(m_pSaveDialog, &ZqMessageDialog::signalConfirmed, this, &LayoutManage::slot_confirmToSave);
        connect(m_pSaveDialog, &ZqMessageDialog::signalCanceled, this, &LayoutManage::slot_signalCanceled);
        m_pSaveDialog->showMessage(
            getTitle(), QObject::tr("TK_SaveLayoutBeforeAdd"), ZqMessageDialog::Question);
        return;
    }
    showNewLayoutState();
}

void LayoutManage::slot_confirmToSave()
{
    if (!slot_save())
        return;
    m_ui.listWidgetLayout->setCurrentItemSelected(false);
    // slot_save has just made the saved layout the current one; it is dropped again so that Cancel
    // on the coming new layout does not return to it.
    m_objCurrentLayout.reset();
    showNewLayoutState();
}

// Cancelling the question means going on without saving. slot_cancel comes first, while
// m_objCurrentLayout is still set, so that an edited grid is put back before the new layout takes
// over.
void LayoutManage::slot_signalCanceled()
{
    slot_cancel();
    m_ui.listWidgetLayout->setCurrentItemSelected(false);
    m_objCurrentLayout.reset();
    showNewLayoutState();
}

// Takes the button's number, 1 to 9, and sends the mode, one less. Number 8 drops the five-second
// entry and sends mode 7; number 7 keeps it and sends 6. The mode is not stored in the page:
// slot_save reads it back from the grid.
void LayoutManage::chooseMode(int number)
{
    fillIntervalCombo(number <= 7);
    emit sendLayoutType(number - 1);
}

void LayoutManage::slot_selectedLayout(QVariant data)
{
    if (!data.canConvert<ZqLayoutInfo>())
        return;
    showState(StateView);
    const ZqLayoutInfo layout = data.value<ZqLayoutInfo>();
    if (layout.getLayoutId() == m_objCurrentLayout.getLayoutId()) {
        setTitleText(QString::fromUtf8(layout.getLayoutName()));
        return;
    }
    // The item's copy becomes the page's own, on which Edit, Cancel and Delete work from now on.
    // The combo box is refilled for its mode here, since slot_edit only searches the entries
    // present.
    m_objCurrentLayout = layout;
    fillIntervalCombo(offersFiveSeconds(layout.getLayoutMode()));
    showLayout(m_objCurrentLayout, false);
}

void LayoutManage::showLayout(const ZqLayoutInfo &layout, bool isEditable)
{
    const QString name = QString::fromUtf8(layout.getLayoutName());
    setTitleText(name);
    m_ui.labelName->setText(name);
    m_ui.labelTime->setText(intervalText(layout.getPollingTime()));
    emit sendSelectedLayout(layout.getLayoutInfo(), layout.getLayoutMode(), isEditable);
}

void LayoutManage::slot_edit()
{
    m_nSaveMode = SaveUpdate;
    showState(StateEdit);
    const QString name = QString::fromUtf8(m_objCurrentLayout.getLayoutName());
    setTitleText(name + QLatin1Char('>') + QObject::tr("TK_Edit"));
    m_ui.lineEditName->setText(name);
    // Row and polling index can differ, so the stored interval is looked up by item data. One that
    // the box does not offer selects the first row, which is no polling.
    const int found = m_ui.comboBoxTime->findData(m_objCurrentLayout.getPollingTime());
    m_ui.comboBoxTime->setCurrentIndex(found >= 0 ? found : 0);
    m_ui.widgetLayout->setEditable(true);
}

void LayoutManage::slot_cancel()
{
    // A negative id means no layout was selected before, so there is nothing to go back to.
    // Otherwise the page returns to the selected layout, also when a new one was being drafted.
    if (m_objCurrentLayout.getLayoutId() < 0) {
        showState(StateEmpty);
        return;
    }
    showState(StateView);
    m_ui.widgetLayout->setEditable(false);
    showLayout(m_objCurrentLayout, false); // discards the grid's unsaved changes
}

void LayoutManage::slot_delete()
{
    if (!m_pDeleteDialog)
        m_pDeleteDialog = new ZqMessageDialog(this);
    disconnect(m_pDeleteDialog, nullptr, this, nullptr);
    connect(m_pDeleteDialog, &ZqMessageDialog::signalConfirmed, this, &LayoutManage::slot_confirmToDelete);
    m_pDeleteDialog->showMessage(getTitle(), QObject::tr("TK_LayoutDeleteConfim"), ZqMessageDialog::Question);
}

// Goes through slot_save so that building the record and handling the result are shared. The mode
// stays SaveDelete until slot_edit or showNewLayoutState sets it again, and those two open the
// states in which Save is visible.
void LayoutManage::slot_confirmToDelete()
{
    m_nSaveMode = SaveDelete;
    slot_save();
}

// Carries out what m_nSaveMode says, so the mode must be set before the call: checks the name,
// builds one record from the widgets, sends it and returns true only when the result is 0.
// slot_confirmToSave relies on that. Save is off for the duration, and each way out turns it on
// again.
bool LayoutManage::slot_save()
{
    m_ui.pushButtonSave->setEnabled(false);
    const QString text = m_ui.lineEditName->text();
    // The delete path takes the shown layout's name; its (hidden) name field
    // may hold anything a refused edit left there.
    if (m_nSaveMode != SaveDelete) {
        // This text is both message and verdict: a non-empty one stops the save. It is shown as
        // the placeholder, so the field must be cleared to make it visible.
        QString error;
        if (text.isEmpty()) {
            error = QObject::tr("TK_NameEmptyTip");
        } else if (!hasSpecialChar(text, error)) {
            checkStringLength(text, error, 0, kMaxNameLength);
        }
        if (!error.isEmpty()) {
            m_ui.lineEditName->clear();
            m_ui.lineEditName->setPlaceholderText(error);
            m_ui.pushButtonSave->setEnabled(true);
            return false;
        }
    }

    ZqLayoutInfo record;
    // For an update or a delete this id names the layout to change; after a successful add the new
    // id has taken its place in the record.
    record.setLayoutId(m_objCurrentLayout.getLayoutId());
    // Names are held as UTF-8 bytes; each reader here turns them back with fromUtf8.
    record.setLayoutName(text.toUtf8());
    record.setLayoutMode(m_ui.widgetLayout->getLayoutMode());
    const QVariant interval = m_ui.comboBoxTime->currentData();
    record.setPollingTime(interval.isValid() ? interval.toInt() : 0);
    QVector<LayoutinfoStruct> cells;
    // A delete needs no cells: an emptied grid must not stop it.
    if (m_nSaveMode != SaveDelete && !m_ui.widgetLayout->getLayoutCells(cells)) {
        m_ui.pushButtonSave->setEnabled(true);
        return false;
    }
    record.setLayoutInfo(cells);

    int result = -1;
    switch (m_nSaveMode) {
    case SaveAdd:
        result = saveNewLayout(record);
        break;
    case SaveUpdate:
        result = updateCurrentLayout(record);
        break;
    case SaveDelete:
        record.setLayoutName(m_ui.labelName->text().toUtf8());
        result = deleteCurrentLayout(record);
        break;
    default:
        break;
    }
    m_ui.pushButtonSave->setEnabled(true);
    // The helper has already told the user and left the page's state alone, so an open editor
    // stays open for another try.
    if (result != 0) {
        qDebug() << "save layout failed, nRet = " << result;
        return false;
    }
    m_ui.widgetLayout->setEditable(false);
    // Kept so that a following Edit or Delete works on what was stored; after an add the record
    // carries its new id. A delete is left out, as deleteCurrentLayout has reset the current
    // layout.
    if (m_nSaveMode == SaveAdd || m_nSaveMode == SaveUpdate)
        m_objCurrentLayout = record;
    return true;
}

// slot_addLayoutInfo runs inside requestAddLayout and does the page's success side: state, title
// and list item. What is left here is the error message, and record comes back with the new id.
int LayoutManage::saveNewLayout(ZqLayoutInfo &record)
{
    // On success slot_addLayoutInfo has run (as have the live views' lists).
    const int result = ZqLayoutManager::getInstance()->requestAddLayout(record, kFunctionId);
    if (result != 0) {
        ZqMessageBoxFlowDownWidget::showMessage(
            KPTErrorCodeTranslator::getInstance()->translateErrorCode(result), this,
            ZqMessageBoxFlowDownWidget::Error);
    }
    return result;
}

void LayoutManage::slot_addLayoutInfo(ZqLayoutInfo &layout, const int &functionId)
{
    const QString name = QString::fromUtf8(layout.getLayoutName());
    if (functionId != kFunctionId) {
        // Another page's layout: an edit in progress here keeps its state.
        m_ui.listWidgetLayout->addLayoutItem(
            QVariant::fromValue(layout), name, ZqListWidget::layoutIcon(layout.getLayoutMode()), false);
        return;
    }
    // showState(StateView) would bring up the right side, so its visibility is noted first and put
    // back after.
    const bool isRightSideShown = !m_ui.widget_2->isHidden();
    showState(StateView);
    m_ui.widget_2->setVisible(isRightSideShown);
    refreshFromPlatform(layout);
    setTitleText(name);
    m_ui.labelName->setText(name);
    m_ui.labelTime->setText(intervalText(layout.getPollingTime()));
    m_ui.listWidgetLayout->clearItemSelection();
    m_ui.listWidgetLayout->addLayoutItem(
        QVariant::fromValue(layout), name, ZqListWidget::layoutIcon(layout.getLayoutMode()), true);
    m_ui.listWidgetLayout->setCurrentRow(m_ui.listWidgetLayout->count() - 1);
}

// Lists the layouts again and takes over the entry with the same id; when none matches, layout
// stays as it was passed. A successful listing also renews the store's cache, which an add leaves
// unchanged.
void LayoutManage::refreshFromPlatform(ZqLayoutInfo &layout)
{
    QVector<ZqLayoutInfo> layouts;
    ZqLayoutManager::getInstance()->getLayoutList(layouts);
    for (const ZqLayoutInfo &stored : qAsConst(layouts)) {
        if (stored.getLayoutId() == layout.getLayoutId()) {
            layout = stored;
            return;
        }
    }
}

// Refreshes record in place, so that what slot_save then keeps as the current layout is the listed
// version. A failure returns before showState, leaving the editor open.
int LayoutManage::updateCurrentLayout(ZqLayoutInfo &record)
{
    const int result = ZqLayoutManager::getInstance()->requestUpdateLayout(record);
    if (result != 0) {
        ZqMessageBoxFlowDownWidget::showMessage(
            QObject::tr("TK_UpdateLayout") + QStringLiteral("(%1)").arg(result), this,
            ZqMessageBoxFlowDownWidget::Error);
        return result;
    }
    showState(StateView);
    refreshFromPlatform(record);
    const QString name = QString::fromUtf8(record.getLayoutName());
    setTitleText(name);
    m_ui.labelName->setText(name);
    m_ui.labelTime->setText(intervalText(record.getPollingTime()));
    m_ui.listWidgetLayout->replaceLayoutItem(QVariant::fromValue(record));
    return 0;
}

// The store deletes by list, so the record goes in as a list of one. The page changes only after
// result 0; on failure the layout stays shown and keeps its list item.
int LayoutManage::deleteCurrentLayout(const ZqLayoutInfo &record)
{
    const int result = ZqLayoutManager::getInstance()->requestDeleteLayouts({ record });
    if (result != 0) {
        ZqMessageBoxFlowDownWidget::showMessage(
            QObject::tr("TK_DeleteLayout") + QStringLiteral("(%1)").arg(result), this,
            ZqMessageBoxFlowDownWidget::Error);
        return result;
    }
    showState(StateEmpty);
    m_ui.listWidgetLayout->removeLayoutItems(record.getLayoutId());
    m_ui.listWidgetLayout->clearItemSelection();
    m_objCurrentLayout.reset();
    m_ui.widgetLayout->clearLayout();
    return 0;
}

// Notes the channel ids at once, while the client can still tell them, and acts one event-loop
// turn later, when the client's cache shows whether the device is really gone.
void LayoutManage::slot_signalDeviceInfoChanged(OstrelDevice device, OstrelOperatorType type)
{
    if (type != OstrelOperatorDelete)
        return;
    std::vector<OstrelChannel> channels;
    KptClient::getInstance()->getChannelsOfDevice(device.get_id(), channels);
    QVector<int> channelIds;
    for (const OstrelChannel &channel : channels)
        channelIds.append(channel.get_id());
    const int deviceId = device.get_id();
    // The id and the list are captured by value because the locals end with this call. With the
    // page as context object, Qt drops the timer call if the page is deleted first.
    QTimer::singleShot(
        0, this, [this, deviceId, channelIds] { removeChannelsOfDeletedDevice(deviceId, channelIds); });
}

void LayoutManage::removeChannelsOfDeletedDevice(int deviceId, const QVector<int> &channelIds)
{
    if (KptClient::getInstance()->getDevicesById(deviceId))
        return; // modified, not deleted
    m_ui.listWidgetLayout->removeChannels(channelIds);
    // The list items may have lost channels, so the page's own copy is fetched again from the list
    // and shown. With no layout selected, or its item not found, the page is left as it is.
    QVariant data;
    if (m_objCurrentLayout.getLayoutId() >= 0
        && m_ui.listWidgetLayout->findLayoutItem(m_objCurrentLayout, data)) {
        m_objCurrentLayout = data.value<ZqLayoutInfo>();
        showLayout(m_objCurrentLayout, true);
    }
}

// Keeps the device tree in step. Nodes are built for the one device from the client's cache and
// not from the signal's copy, so even a delete needs the device still cached: the nodes tell the
// tree what to remove. A device no longer cached is logged and the tree left alone.
void LayoutManage::slotDeviceInfoChanged(OstrelDevice device, OstrelOperatorType type)
{
    KptClient *client = KptClient::getInstance();
    OstrelDevice *cached = client->getDevicesById(device.get_id());
    if (!cached) {
        qDebug() << "slotDeviceInfoChanged failed! device not find!"
                 << QString::fromStdString(device.get_device_name());
        return;
    }
    std::vector<OstrelChannel> channels;
    client->getChannelsOfDevice(cached->get_id(), channels);
    ClientCache::ChannelVectors channelVectors;
    channelVectors[cached->get_id()] = channels;
    QVector<Node> nodes;
    client->organizeDevicesNodes(nodes, { *cached }, channelVectors, 0);
    if (nodes.isEmpty())
        return;
    switch (type) {
    case OstrelOperatorAdd:
        m_ui.treeViewOrganization->appendItemData(nodes, true);
        break;
    case OstrelOperatorDelete:
        m_ui.treeViewOrganization->removeItemData(nodes);
        break;
    case OstrelOperatorChange:
        m_ui.treeViewOrganization->updateItemData(nodes);
        break;
    default:
        break;
    }
}
