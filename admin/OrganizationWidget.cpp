/*
 * Shows the organization tree beside the details of the selected organization and carries out
 * adding, editing and deleting. A click in the tree leads to showOrgaInfo, which copies the record
 * to m_working, fills the form and tells both tabs the new id. m_nCurrentId names the organization
 * that add, cancel and delete look up again in the client's cache, while m_working is the copy
 * that Save compares with. The add dialog and the Save button both end in slotAddOrUpdateOrg. Node
 * changes reach the tree through slotOrgaInfoChanged, apart from a full refill on show and after a
 * change to the root.
 */
#include "OrganizationWidget.h"

#include "CuKPTClientDeviceManager.h"
#include "CuKPTClientLogManager.h"
#include "CuKPTClientUserManager.h"
#include "DeviceInOrgaWidget.h"
#include "KptClient.h"
#include "KptClientOrgaManager.h"
#include "OrgaInputRules.h"
#include "OrganizationAddWidget.h"
#include "OstrelJson.h"
#include "PlatformValueTexts.h"
#include "PrivilegeRules.h"
#include "StyleType.h"
#include "UserInOrgaWidget.h"
#include "ZqMessageDialog.h"
#include "ZqTreeView.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDebug>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The page sorts ids around this value: below 1 is an organization not stored yet, 1 is the root,
// which gets no Delete, and above 1 is an ordinary one.
constexpr int kRootId = 1;
// Counted in steps from an organization up to the root, so the root itself counts 0.
constexpr int kMaxDepth = 6;
constexpr int kLogDelGroup = 3;
constexpr int kLogAddGroup = 4;
constexpr int kLogSetGroup = 5;

void toast(QWidget *page, const QString &text, ZqMessageBoxFlowDownWidget::MessageType kind)
{
    ZqMessageBoxFlowDownWidget::showMessage(text, page, kind);
}

} // namespace

OrganizationWidget::OrganizationWidget(QWidget *parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("OrganizationWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(905, 240);
    // Must come before initForm, which styles and connects the widgets made here.
    buildForm();
    initForm();
}

void OrganizationWidget::buildForm()
{
    auto *outer = new QHBoxLayout(this);
    auto *treeColumn = new QWidget(this);
    treeColumn->setObjectName(QStringLiteral("widgetOrgaTree"));
    auto *treeLayout = new QVBoxLayout(treeColumn);
    auto *head = new QWidget(treeColumn);
    head->setObjectName(QStringLiteral("widget_2"));
    auto *headRow = new QHBoxLayout(head);
    m_label7 = new QLabel(head);
    m_label7->setObjectName(QStringLiteral("label_7"));
    m_pushButtonAdd = new QPushButton(head);
    m_pushButtonAdd->setObjectName(QStringLiteral("pushButtonAdd"));
    m_pushButtonAdd->setFocusPolicy(Qt::NoFocus);
    headRow->addWidget(m_label7);
    headRow->addStretch(1);
    headRow->addWidget(m_pushButtonAdd);
    treeLayout->addWidget(head);
    m_treeViewOrga = new ZqTreeView(treeColumn);
    m_treeViewOrga->setObjectName(QStringLiteral("treeViewOrga"));
    treeLayout->addWidget(m_treeViewOrga, 1);
    outer->addWidget(treeColumn, 1);

    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("widgetOrgaContent"));
    auto *contentLayout = new QVBoxLayout(content);
    auto *bar = new QWidget(content);
    bar->setObjectName(QStringLiteral("widget"));
    bar->setMaximumHeight(40);
    auto *barRow = new QHBoxLayout(bar);
    m_label = new QLabel(bar);
    m_label->setObjectName(QStringLiteral("label"));
    barRow->addWidget(m_label);
    barRow->addStretch(1);
    const auto button = [bar, barRow](const char *name, const char *icon) {
        auto *b = new QPushButton(bar);
        b->setObjectName(QLatin1String(name));
        b->setIcon(QIcon(QLatin1String(icon)));
        setWidgetStyle(b, ButtonLight);
        barRow->addWidget(b);
        return b;
    };
    m_pushButtonEdit = button("pushButtonEdit", ":images/default/organization/edit_16.png");
    m_pushButtonSave = button("pushButtonSave", ":images/default/organization/saved.svg");
    m_pushButtonCancel = button("pushButtonCancel", ":images/default/organization/cancel.svg");
    m_pushButtonDelete = button("pushButtonDelete", ":images/default/organization/delete.svg");
    m_pushButtonCancel->setFocusPolicy(Qt::NoFocus);
    m_pushButtonDelete->setFocusPolicy(Qt::NoFocus);
    contentLayout->addWidget(bar);
    auto *line = new QFrame(content);
    line->setObjectName(QStringLiteral("line_2"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    setWidgetStyle(line, FrameCutLine);
    contentLayout->addWidget(line);
    auto *grid = new QGridLayout;
    const auto field = [this, content](const char *name) {
        auto *e = new QLineEdit(content);
        e->setObjectName(QLatin1String(name));
        e->setMaximumWidth(200);
        e->installEventFilter(this);
        setWidgetStyle(e, LineEditDisable);
        return e;
    };
    const auto label = [content](const char *name) {
        auto *l = new QLabel(content);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    m_labelName = label("labelName");
    m_lineEditName = field("lineEditName");
    m_labelContact = label("labelContact");
    m_lineEditContact = field("lineEditContact");
    m_labelAddress = label("labelAddress");
    m_lineEditAddress = field("lineEditAddress");
    m_labelParentOrg = label("labelParentOrg");
    m_comboBoxOrag = new QComboBox(content);
    m_comboBoxOrag->setObjectName(QStringLiteral("comboBoxOrag"));
    m_comboBoxOrag->setMaximumWidth(200);
    m_comboBoxOrag->setFocusPolicy(Qt::NoFocus);
    m_labelPhone = label("labelPhone");
    m_lineEditPhone = field("lineEditPhone");
    // Fields take the even rows 0, 2 and 4, which leaves the odd rows for their errors: the phone
    // is at row 2, column 3, and its error at row 3, column 3.
    grid->addWidget(m_labelName, 0, 0);
    grid->addWidget(m_lineEditName, 0, 1);
    grid->addWidget(m_labelParentOrg, 0, 2);
    grid->addWidget(m_comboBoxOrag, 0, 3);
    grid->addWidget(m_labelContact, 2, 0);
    grid->addWidget(m_lineEditContact, 2, 1);
    grid->addWidget(m_labelPhone, 2, 2);
    grid->addWidget(m_lineEditPhone, 2, 3);
    grid->addWidget(m_labelAddress, 4, 0);
    grid->addWidget(m_lineEditAddress, 4, 1);
    // Each field's error, right under it, hidden while the field passes.
    const struct {
        QLineEdit *edit;
        int row;
        int column;
    } places[] = { { m_lineEditName, 1, 1 }, { m_lineEditContact, 3, 1 }, { m_lineEditPhone, 3, 3 },
        { m_lineEditAddress, 5, 1 } };
    for (const auto &place : places) {
        auto *error = new QLabel(content);
        error->setObjectName(place.edit->objectName() + QStringLiteral("Error"));
        error->setStyleSheet(QStringLiteral("color: #FF5A5A;"));
        error->setWordWrap(true);
        error->setMaximumWidth(200);
        error->hide();
        grid->addWidget(error, place.row, place.column);
        // showOrgaInfo uses the label it looks up here without a null test, so each of the four
        // edits needs an entry.
        m_fieldErrors.insert(place.edit, error);
        setFieldErrorLabel(place.edit, error);
    }
    // Column 4 holds no widget and takes the spare width, which keeps the fields together on the
    // left.
    grid->setColumnStretch(4, 1);
    contentLayout->addLayout(grid);
    m_tabWidget = new QTabWidget(content);
    m_tabWidget->setObjectName(QStringLiteral("tabWidget"));
    // Created without a parent because addTab hands both pages to the tab widget, which then owns
    // them.
    m_userTab = new UserInOrgaWidget;
    m_deviceTab = new DeviceInOrgaWidget;
    // The titles stay empty until initTranslation sets them by index, so the user tab must remain
    // 0 and the device tab 1.
    m_tabWidget->addTab(m_userTab, QString());
    m_tabWidget->addTab(m_deviceTab, QString());
    contentLayout->addWidget(m_tabWidget, 1);
    outer->addWidget(content, 5);
}

void OrganizationWidget::initForm()
{
    setWidgetStyle(m_label, LabelTitleLevel2);
    setWidgetStyle(m_comboBoxOrag, ComboBoxDisable);
    // Nothing on this page enables the combo again, not even edit mode: the parent is shown for
    // information, and Save keeps the parent id held in m_working.
    m_comboBoxOrag->setEnabled(false);
    setTitle(tr("TK_Organization"));
    m_pushButtonAdd->setIcon(QIcon(QStringLiteral(":/images/default/devmanage/add_16.png")));
    m_pushButtonDelete->hide();
    m_pushButtonCancel->hide();
    m_pushButtonSave->hide();
    m_tabWidget->setCurrentIndex(0);
    connect(m_pushButtonAdd, &QPushButton::clicked, this, &OrganizationWidget::on_pushButtonAdd_clicked);
    connect(m_pushButtonEdit, &QPushButton::clicked, this, &OrganizationWidget::on_pushButtonEdit_clicked);
    connect(m_pushButtonSave, &QPushButton::clicked, this, &OrganizationWidget::on_pushButtonSave_clicked);
    connect(m_pushButtonCancel, &QPushButton::clicked, this, &OrganizationWidget::on_pushButtonCancel_clicked);
    connect(m_pushButtonDelete, &QPushButton::clicked, this, &OrganizationWidget::on_pushButtonDelete_clicked);
    connect(m_treeViewOrga, &ZqTreeView::treeItemClicked, this, &OrganizationWidget::slotOrgaTreeItemClicked);
    // A right click selects as well, because the menu's actions work on m_nCurrentId and not on
    // the item under the pointer.
    connect(m_treeViewOrga, &ZqTreeView::treeItemRightClicked, this, &OrganizationWidget::slotOrgaTreeItemClicked);
    connect(KptClient::getInstance(), &KptClient::signalOrgaInfoChanged, this,
        &OrganizationWidget::slotOrgaInfoChanged);
    // Connected before an organization is first shown, so the tabs also receive the id of the
    // initial root selection.
    connect(this, &OrganizationWidget::signalCurOrgaChanged, m_userTab, &UserInOrgaWidget::slotCurOrgaChanged);
    connect(this, &OrganizationWidget::signalCurOrgaChanged, m_deviceTab, &DeviceInOrgaWidget::slotCurOrgaChanged);
    for (QLineEdit *edit : { m_lineEditName, m_lineEditContact, m_lineEditAddress, m_lineEditPhone })
        edit->setEnabled(false);
    m_treeViewOrga->setDragEnable(false);
    m_treeViewOrga->setDragDropMode(QAbstractItemView::NoDragDrop);
    m_treeViewOrga->setMultiSelection(false);
    m_addDialog = new OrganizationAddWidget(this);
    // Turns the slot's return value into the signal's accepted argument. Page and dialog live in
    // the same thread, so the lambda runs inside the emit and the dialog can read the answer right
    // after it.
    connect(m_addDialog, &OrganizationAddWidget::orgEditFinished, this,
        [this](OstrelOrga &orga, bool &accepted) { accepted = slotAddOrUpdateOrg(orga); });
    m_confirm = new ZqMessageDialog(this);
    connect(m_confirm, &ZqMessageDialog::signalConfirmed, this, &OrganizationWidget::slotConfirmDeleteOrg);
    m_actionAdd = new QAction(tr("TK_Add"), this);
    m_actionDelete = new QAction(tr("TK_Delete"), this);
    m_actionEdit = new QAction(tr("TK_Edit"), this);
    connect(m_actionAdd, &QAction::triggered, this, &OrganizationWidget::on_pushButtonAdd_clicked);
    connect(m_actionDelete, &QAction::triggered, this, &OrganizationWidget::on_pushButtonDelete_clicked);
    connect(m_actionEdit, &QAction::triggered, this, &OrganizationWidget::on_pushButtonEdit_clicked);
    // Has to follow the creation of m_confirm and the three actions, since the full set of texts
    // is written only once they exist.
    initTranslation();
}

void OrganizationWidget::initTranslation()
{
    m_pushButtonAdd->setToolTip(tr("TK_Add"));
    // A call that comes before initForm has created m_confirm sets the tooltip and stops here.
    if (!m_confirm)
        return;
    m_pushButtonCancel->setText(tr("TK_Cancel"));
    m_pushButtonDelete->setText(tr("TK_Delete"));
    m_pushButtonSave->setText(tr("TK_Save"));
    m_pushButtonEdit->setText(tr("TK_Edit"));
    m_labelName->setText(tr("TK_OrgaName") + QLatin1Char(':'));
    m_labelContact->setText(tr("TK_Contact") + QLatin1Char(':'));
    m_labelAddress->setText(tr("TK_Address") + QLatin1Char(':'));
    m_labelParentOrg->setText(tr("TK_ParaentOrga") + QLatin1Char(':'));
    m_labelPhone->setText(tr("TK_Phone") + QLatin1Char(':'));
    m_label7->setText(tr("TK_Orga"));
    m_label->setText(tr("TK_OrgaInfo"));
    m_tabWidget->setTabText(0, tr("TK_User"));
    m_tabWidget->setTabText(1, tr("TK_Device"));
    m_actionAdd->setText(tr("TK_Add"));
    m_actionDelete->setText(tr("TK_Delete"));
    m_actionEdit->setText(tr("TK_Edit"));
    setTitle(tr("TK_Organization"));
    // The stored name can be a key whose shown text depends on the language, so it is translated
    // again from m_working. Contact, phone and address are shown as stored and need no refresh.
    m_lineEditName->setText(PlatformValueTexts::translate(QString::fromStdString(m_working.get_group_name())));
    initParentOrgaCombo();
    KptClient::getInstance()->updateOrgaTree(m_treeViewOrga);
}

void OrganizationWidget::doAfterWidgetShow()
{
    // The nodes go in first because selectRootOrga asks the tree for its root item.
    KptClient::getInstance()->addOrgNodesToTree(m_treeViewOrga);
    m_treeViewOrga->expandAllNodes();
    selectRootOrga();
}

// Takes the id from the tree's root item and the record from the cache, then shows it directly
// without waiting for a click signal. With an empty tree the current selection stays as it was.
void OrganizationWidget::selectRootOrga()
{
    Node root;
    if (!m_treeViewOrga->getRootItemData(root)) {
        qCritical() << "get current orga failed!";
        return;
    }
    m_treeViewOrga->setRootAsCurrentItem();
    if (const auto *orga = KptClient::getInstance()->getOrgaInfoById(root.id)) {
        m_nCurrentId = orga->get_id();
        showOrgaInfo(*orga);
    }
}

// The Edit button doubles as the edit flag, since setEditMode hides it while editing. isHidden()
// is used because isVisible() would also be false whenever the page itself is not on screen.
bool OrganizationWidget::isEditing() const
{
    return m_pushButtonEdit->isHidden();
}

void OrganizationWidget::slotOrgaTreeItemClicked(Node node)
{
    // An id that the cache does not know leaves the current organization and the form unchanged.
    const OstrelGroup *orga = KptClient::getInstance()->getOrgaInfoById(node.id);
    if (!orga)
        return;
    m_nCurrentId = orga->get_id();
    showOrgaInfo(*orga);
    // For a stored organization showOrgaInfo has just shown Edit again, so a click in the tree
    // during an edit ends it and replaces the typed text. The fields are disabled here because
    // showOrgaInfo does not touch their enabled state.
    if (!m_pushButtonEdit->isHidden()) {
        for (QLineEdit *edit : { m_lineEditName, m_lineEditContact, m_lineEditAddress, m_lineEditPhone })
            edit->setEnabled(false);
    }
}

void OrganizationWidget::showOrgaInfo(const OstrelGroup &orga)
{
    // Set before initParentOrgaCombo, which reads the parent id from m_working and not from the
    // argument.
    m_working = orga;
    for (QLineEdit *edit : { m_lineEditName, m_lineEditContact, m_lineEditAddress, m_lineEditPhone }) {
        edit->setPlaceholderText(QString());
        edit->setToolTip(QString());
        m_fieldErrors.value(edit)->hide();
    }
    m_lineEditName->setText(PlatformValueTexts::translate(QString::fromStdString(orga.get_group_name())));
    m_lineEditContact->setText(QString::fromStdString(orga.get_group_contact_name()));
    m_lineEditPhone->setText(QString::fromStdString(orga.get_group_contact_phone()));
    m_lineEditAddress->setText(QString::fromStdString(orga.get_group_address()));
    initParentOrgaCombo();
    const int id = orga.get_id();
    // The id alone picks the buttons: 1 shows Edit, 5 shows Edit and Delete, and 0 or a negative
    // id shows Save and Cancel.
    m_pushButtonEdit->setVisible(id >= kRootId);
    m_pushButtonDelete->setVisible(id > kRootId);
    m_pushButtonSave->setVisible(id < kRootId);
    m_pushButtonCancel->setVisible(id < kRootId);
    // Sent even when the id is the same as before, so showing an organization again, as Cancel
    // does, also makes the tabs start over.
    emit signalCurOrgaChanged(id);
}

void OrganizationWidget::initParentOrgaCombo()
{
    // The combo can be refilled without disconnecting anything, because this page connects no slot
    // to its index.
    m_comboBoxOrag->clear();
    QVector<Node> items;
    KptClient::getInstance()->getOrgaItemList(items);
    int current = -1;
    for (const Node &item : items) {
        m_comboBoxOrag->addItem(QIcon(), item.name, QVariant::fromValue(item));
        const auto *orga = static_cast<const OstrelGroup *>(item.object);
        // Keeps the first entry whose record has the wanted parent id. An item without a record is
        // listed but cannot match.
        if (current < 0 && orga && orga->get_id() == m_working.get_parent_id())
            current = m_comboBoxOrag->count() - 1;
    }
    // The root organization is its own parent on the platform: it has no
    // parent to show, and the combo must not fall back on its first item
    // (the root itself). A new organization shows the one it goes under.
    const bool hasParent = current >= 0 && m_working.get_parent_id() != m_working.get_id();
    m_labelParentOrg->setVisible(hasParent);
    m_comboBoxOrag->setVisible(hasParent);
    // For organization 5 under parent 1, the entry of organization 1 is selected. For the root
    // both ids are 1, so -1 clears the selection Qt made when the first item was added.
    m_comboBoxOrag->setCurrentIndex(hasParent ? current : -1);
}

// Switches Save, Cancel, Edit and the four fields together. Delete keeps the visibility
// showOrgaInfo gave it.
void OrganizationWidget::setEditMode(bool isEditing)
{
    m_pushButtonSave->setVisible(isEditing);
    m_pushButtonCancel->setVisible(isEditing);
    m_pushButtonEdit->setVisible(!isEditing);
    for (QLineEdit *edit : { m_lineEditName, m_lineEditContact, m_lineEditAddress, m_lineEditPhone })
        edit->setEnabled(isEditing);
}

void OrganizationWidget::on_pushButtonEdit_clicked()
{
    setEditMode(true);
}

void OrganizationWidget::on_pushButtonCancel_clicked()
{
    setEditMode(false);
    // Reads the record from the cache again, which replaces the typed text and hides the field
    // errors. If the record is gone, the page just leaves edit mode.
    if (const OstrelGroup *orga = KptClient::getInstance()->getOrgaInfoById(m_nCurrentId))
        showOrgaInfo(*orga);
}

// Uses the same rules as the add dialog, so a value accepted in one place is accepted in the
// other. A line edit that is none of the four passes.
bool OrganizationWidget::checkLineEdit(QLineEdit *lineEdit, QString &error)
{
    using OrgaInputRules::Field;
    if (lineEdit == m_lineEditName)
        return OrgaInputRules::check(Field::Name, lineEdit->text(), error);
    if (lineEdit == m_lineEditContact)
        return OrgaInputRules::check(Field::Contact, lineEdit->text(), error);
    if (lineEdit == m_lineEditPhone)
        return OrgaInputRules::check(Field::Phone, lineEdit->text(), error);
    if (lineEdit == m_lineEditAddress)
        return OrgaInputRules::check(Field::Address, lineEdit->text(), error);
    return true;
}

bool OrganizationWidget::checkOrgaInput()
{
    // As in the add dialog, verifyLineEdit stands left of && so that each field is checked and
    // marked, not just the first bad one.
    bool isOk = true;
    // A refused field keeps what was typed and shows why beside it; nothing
    // is sent until every field passes.
    for (QLineEdit *edit : { m_lineEditName, m_lineEditContact, m_lineEditPhone, m_lineEditAddress })
        isOk = verifyLineEdit(edit, m_fieldErrors.value(edit)) && isOk;
    return isOk;
}

void OrganizationWidget::on_pushButtonSave_clicked()
{
    if (!checkOrgaInput())
        return;
    // Starts from a copy of m_working so that what the form does not edit, such as the id, the
    // parent id and the code, goes back unchanged.
    OstrelGroup record = m_working;
    record.set_group_address(m_lineEditAddress->text().toStdString());
    record.set_group_contact_name(m_lineEditContact->text().toStdString());
    record.set_group_contact_phone(m_lineEditPhone->text().toStdString());
    // A stored key that still shows as its translation is kept as the key.
    record.set_group_name(PrivilegeRules::storedOrShown(m_working.get_group_name(), m_lineEditName->text()).toStdString());
    // An organization left as it was loaded is not sent again (nor logged).
    if (record.get_id() >= kRootId && ostrel::recordToJson(record) == ostrel::recordToJson(m_working)) {
        setEditMode(false);
        return;
    }
    // A refusal leaves edit mode on, so the typed values stay in the fields for another try.
    if (slotAddOrUpdateOrg(record))
        setEditMode(false);
}

QString OrganizationWidget::getNewOrgaCode(int parentId)
{
    return KptClientOrgaManager::getInstance()->makeSubOrgaCode(parentId);
}

// Adds when the id is below 1 and updates otherwise. Returns true once the manager has accepted
// the record; each path that returns false has already shown a toast, so callers need not report
// anything. An add also writes the new code into the caller's record.
bool OrganizationWidget::slotAddOrUpdateOrg(OstrelOrga &orga)
{
    KptClient *client = KptClient::getInstance();
    // A name must be unique among the children of one parent: two organizations called "Sales" may
    // exist under parents 1 and 4, but not both under 1. The record's own id is skipped, or an
    // update that keeps its name would collide with itself. Stored names are compared, not their
    // translations.
    for (const OstrelGroup *sibling : client->orgaRecords()) {
        if (sibling->get_parent_id() == orga.get_parent_id() && sibling->get_id() != orga.get_id()
            && sibling->get_group_name() == orga.get_group_name()) {
            toast(this, tr("TK_RepeatName"), ZqMessageBoxFlowDownWidget::Warning);
            return false;
        }
    }
    KptClientOrgaManager *manager = KptClientOrgaManager::getInstance();
    const QString name = QString::fromStdString(orga.get_group_name());
    if (orga.get_id() < kRootId) {
        // The code is made from the parent at the moment of adding. An update does not pass here
        // and keeps the code it has.
        const QString code = getNewOrgaCode(orga.get_parent_id());
        // An empty code means that no number is left under this parent, and the add stops before
        // anything is sent.
        if (code.isEmpty()) {
            toast(this, tr("TK_NoFreeOrgaCode"), ZqMessageBoxFlowDownWidget::Error);
            return false;
        }
        orga.set_group_code(code.toStdString());
        if (!manager->addOrga(orga)) {
            toast(this, manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Error);
            return false;
        }
        toast(this, tr("TK_OrgaAddSuccess"), ZqMessageBoxFlowDownWidget::Success);
        CuKPTClientLogManager::getInstance()->addUserLog(kLogAddGroup, name);
        // Returns without touching the tree or the tabs: the new node is put in by
        // slotOrgaInfoChanged, and the selected organization stays the same.
        return true;
    }
    if (!manager->updateOrga(orga)) {
        toast(this, manager->getLastErrorString(), ZqMessageBoxFlowDownWidget::Error);
        return false;
    }
    toast(this, tr("TK_OrgaUpdateSuccess"), ZqMessageBoxFlowDownWidget::Success);
    CuKPTClientLogManager::getInstance()->addUserLog(kLogSetGroup, name);
    // After a change to the root all nodes are handed to the tree again and the root is selected,
    // which also refreshes m_working and the form from the cache.
    if (orga.get_id() == kRootId) {
        QVector<Node> nodes;
        client->appendOrgaNodes(nodes);
        m_treeViewOrga->appendItemData(nodes, true);
        m_treeViewOrga->expandAllNodes();
        selectRootOrga();
    }
    // Reached after updates only. The page size chosen in each page bar is kept, unlike on a
    // change of organization, which goes back to 50 rows.
    m_userTab->reloadFirstPage();
    m_deviceTab->reloadFirstPage();
    return true;
}

void OrganizationWidget::on_pushButtonAdd_clicked()
{
    KptClient *client = KptClient::getInstance();
    const OstrelGroup *current = client->getOrgaInfoById(m_nCurrentId);
    if (!current)
        return;
    int steps = 0;
    const OstrelGroup *walk = current;
    // Climbs until a record is its own parent, which marks the root. For organization 9 under 5
    // under root 1, the steps are 9 to 5 and 5 to 1, so steps is 2.
    while (walk->get_parent_id() != walk->get_id()) {
        walk = client->getOrgaInfoById(walk->get_parent_id());
        // A parent missing from the cache ends the climb, and the steps counted so far decide.
        if (!walk)
            break;
        ++steps;
    }
    // Tests the organization that would become the parent: with 5 steps it may take a child, which
    // then lies 6 below the root, and with 6 it may not.
    if (steps >= kMaxDepth) {
        toast(this, tr("TK_TooMuchSubOrg"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    // Carries just the parent id. The dialog fills in the rest and sets the id for a new
    // organization when it saves.
    OstrelGroup orga;
    orga.set_parent_id(current->get_id());
    m_addDialog->openForAdd(orga);
}

// Only asks. The deletion itself runs in slotConfirmDeleteOrg once the dialog signals a
// confirmation.
void OrganizationWidget::on_pushButtonDelete_clicked()
{
    m_confirm->showMessage(getTitle(), tr("TK_OrgDeleteConfim"), 1);
    m_confirm->showInCenter();
}

// Hands the condition back so that a caller can show the reason and leave within one if. Without a
// refusal it shows nothing.
bool OrganizationWidget::refuseDeletion(bool isRefused, const QString &text)
{
    if (isRefused)
        toast(this, text, ZqMessageBoxFlowDownWidget::Error);
    return isRefused;
}

// Checks for organizations below, users, roles and devices in that order and stops at the first
// obstacle, so the delete request goes out only after all four have passed. The organization is
// looked up when the operator confirms, and a record that has gone by then ends the call silently.
void OrganizationWidget::slotConfirmDeleteOrg()
{
    KptClient *client = KptClient::getInstance();
    const OstrelGroup *orga = client->getOrgaInfoById(m_nCurrentId);
    if (!orga)
        return;
    const int id = orga->get_id();
    // Copied now: the record leaves the cache with the deletion.
    const QString name = QString::fromStdString(orga->get_group_name());
    std::vector<OstrelGroup> below;
    if (refuseDeletion(client->getSubOrgas(QString::fromStdString(orga->get_group_code()), below),
            tr("TK_SubOrgaExist")))
        return;
    // A check that could not be made stops the deletion too.
    CuKPTClientUserManager *users = CuKPTClientUserManager::getInstance();
    std::vector<OstrelUser> members;
    if (!users->listUsersOfOrga(id, members)) {
        // With true passed in, this just shows the manager's error; the return below is what stops
        // the deletion.
        refuseDeletion(true, users->getLastErrorString());
        return;
    }
    if (refuseDeletion(!members.empty(), tr("TK_UserExist")))
        return;
    std::vector<OstrelRole> roles;
    if (!users->listOrgaRoles(id, roles)) {
        refuseDeletion(true, users->getLastErrorString());
        return;
    }
    if (refuseDeletion(!roles.empty(), tr("TK_RoleExist")))
        return;
    CuKPTClientDeviceManager *devices = CuKPTClientDeviceManager::getInstance();
    std::vector<OstrelDevice> held;
    // Only whether held is empty matters, so the call does not have to bring back every device.
    if (!devices->listUserDevices(1, 10, id, held)) {
        refuseDeletion(true, devices->getLastErrorString());
        return;
    }
    if (refuseDeletion(!held.empty(), tr("TK_DeviceExist")))
        return;
    if (!KptClientOrgaManager::getInstance()->deleteOrga(id)) {
        toast(this, tr("TK_OrgaDeleteFailed"), ZqMessageBoxFlowDownWidget::Error);
        return;
    }
    toast(this, tr("TK_OrgaDeleteSuccess"), ZqMessageBoxFlowDownWidget::Success);
    CuKPTClientLogManager::getInstance()->addUserLog(kLogDelGroup, name);
    // m_nCurrentId still names the deleted organization, so the selection moves to the root, which
    // cannot be deleted from this page.
    selectRootOrga();
}

void OrganizationWidget::slotOrgaInfoChanged(OstrelOrga orga, OstrelOperatorType type)
{
    KptClient *client = KptClient::getInstance();
    // A deletion works with this local copy, since the cache may no longer hold the record.
    OstrelGroup *record = &orga;
    if (type == OstrelOperatorAdd || type == OstrelOperatorChange) {
        // An add or change takes the cached record instead. The argument is a by-value copy that
        // ends with this call, while a Node has an object pointer that code such as
        // initParentOrgaCombo reads later.
        record = client->getOrgaInfoById(orga.get_id());
        if (!record) {
            qDebug() << "slotOrgaInfoChanged: no cached organization" << orga.get_id();
            return;
        }
    }
    QVector<Node> nodes;
    client->appendOrgaNode(nodes, record);
    if (nodes.isEmpty())
        return;
    if (type == OstrelOperatorAdd)
        m_treeViewOrga->appendItemData(nodes, true);
    else if (type == OstrelOperatorDelete)
        m_treeViewOrga->removeItemData(nodes);
    else if (type == OstrelOperatorChange)
        m_treeViewOrga->updateItemData(nodes);
    // Runs after each kind of change, so branches the operator had collapsed open again.
    m_treeViewOrga->expandAllNodes();
}

void OrganizationWidget::contextMenuEvent(QContextMenuEvent *event)
{
    // The event's own position is relative to this page, so the global position is converted to
    // the tree's viewport, where the items are drawn. A click that hits no node opens no menu.
    const QPoint inTree = m_treeViewOrga->viewport()->mapFromGlobal(event->globalPos());
    Node node;
    if (!m_treeViewOrga->getNodeAt(inTree, node))
        return;
    QMenu menu(this);
    menu.addAction(m_actionAdd);
    menu.addAction(m_actionEdit);
    // Matches the Delete button, which showOrgaInfo hides for the root.
    if (node.id != kRootId)
        menu.addAction(m_actionDelete);
    // Blocks until the menu closes, so a local QMenu is enough. The actions belong to the page and
    // outlive it.
    menu.exec(event->globalPos());
}
