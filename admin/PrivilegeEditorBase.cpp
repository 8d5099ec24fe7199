/*
 * Runs a dialog that edits the menu, channel and archive-library rights of a role or user. Ticked
 * menus decide which channel privileges are listed, the selected privilege decides what the device
 * tree's ticks mean, and each tick is written at once to m_working, which holds the rights per
 * channel. m_loaded and m_loadedMenus keep the state at load, so that a save can tell new grants
 * and dropped rights from old ones. Library rights are bit masks kept in the tree rows and two
 * check boxes, cut to what may be granted on display and completed again by keepUnshownMasks.
 * buildForm must run first, then the lists and m_working are filled, and markLoaded takes the
 * snapshot before the user edits.
 */
#include "PrivilegeEditorBase.h"

#include "KPTClientAIManager.h"
#include "KptClient.h"
#include "PlatformValueTexts.h"
#include "StyleType.h"
#include "WholeTextWidth.h"
#include "ZqLoaddingWidget.h"
#include "ZqTreeItemExt.h"
#include "ZqTreeModelExt.h"
#include "ZqTreeView.h"
#include "ZqTreeViewExt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Role under which rows of both lists store their numeric id. Rows are matched by this id and not
// by text, so translated names can change freely.
constexpr int kIdRole = Qt::UserRole + 1;
// Used for two separate counters in organizeDeviceTree: channels handled since the start, and
// devices gathered for one slice of nodes.
constexpr int kEventBatch = 50;
// Length of a top-level menu code. A sub-menu code of kSubCodeLength characters starts with its
// parent's code, which slotMenuPrivalegeChanged relies on to find the parent.
constexpr int kTopCodeLength = 3;
constexpr int kSubCodeLength = 6;
// Library rights are bits of one number: query and edit together are 8 + 4 = 12. kMaskAll is the
// highest mask fillLibraryTree accepts; a value outside 0 to 15 is treated as granting nothing.
constexpr int kMaskEdit = 4;
constexpr int kMaskQuery = 8;
constexpr int kMaskAll = 15;
const char kTempLibraryCode[] = "003";
// The platform's refusal of a right the sender may not grant.
constexpr int kNoPrivilegeCode = -6047;

QFrame *cutLine(QWidget *parent, const char *name)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    setWidgetStyle(line, FrameCutLine);
    return line;
}

// The builder marks channels by their online state; the editor marks them by
// the current privilege instead. A device node is checked when all of its
// channels are. A channel on which the current privilege cannot be granted
// is greyed, with the reason in its tip; a device of such channels alone
// too.
void markChannels(QVector<Node> &nodes, const QSet<int> &checked, const QHash<int, QString> &notGrantable)
{
    // Row of the device whose channels are being read. A device row has to come before its channel
    // rows, because each channel folds its state into the device last seen.
    int deviceRow = -1;
    for (int row = 0; row < nodes.size(); ++row) {
        Node &node = nodes[row];
        const int parts = keyPartCount(node.key);
        // A camera device with fewer than two channels is handled as a channel itself: its own id
        // is looked up in the checked and not-grantable sets, and it takes no part in the folding
        // below.
        const bool isLoneCamera = parts == 2 && KptClient::isIPCDevice(node.type) && node.count < 2;
        if (parts == 3 || isLoneCamera) {
            node.checked = checked.contains(node.id);
            const auto reason = notGrantable.constFind(node.id);
            // Greyed exactly when a reason is recorded for this id; the reason is then added below
            // the name in the tip.
            node.enabled = reason == notGrantable.constEnd();
            if (!node.enabled)
                node.tip = node.name + QLatin1Char('\n') + *reason;
            if (parts == 3 && deviceRow >= 0) {
                // Ticks are joined with "and", enabling with "or". Channels ticked/greyed and
                // unticked/enabled therefore give an unticked, enabled device: one missing tick
                // clears it, one grantable channel keeps it usable.
                nodes[deviceRow].checked = nodes[deviceRow].checked && node.checked;
                nodes[deviceRow].enabled = nodes[deviceRow].enabled || node.enabled;
            }
        } else if (parts == 2) {
            deviceRow = row;
            // Neutral starting values for the folding: true for the "and" over ticks, false for
            // the "or" over enabling. Swapping them would fix the result whatever the channels
            // hold.
            node.checked = true;
            node.enabled = false;
        }
    }
}

} // namespace

// Creates no widgets. The member pointers are set by buildForm, so it has to run before the
// methods that use them.
PrivilegeEditorBase::PrivilegeEditorBase(QWidget *parent)
    : ZqDialog(parent)
{
}

// Builds the fixed frame of the dialog: title, an empty grid for the fields, the read-only notice,
// menus beside the tabs, and the buttons. The name of the person tree is a parameter so that each
// editor can give its own object name, which style sheets and lookups by name can use.
void PrivilegeEditorBase::buildForm(const QString &personTreeName, QSize size)
{
    resize(size);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(10);
    auto *title = new QHBoxLayout;
    m_labelTitle = new QLabel(this);
    m_labelTitle->setObjectName(QStringLiteral("labelTitle"));
    setWidgetStyle(m_labelTitle, LabelTitleLevel2);
    m_pushButtonClose = new QPushButton(this);
    m_pushButtonClose->setObjectName(QStringLiteral("pushButtonClose"));
    m_pushButtonClose->setIcon(QIcon(QStringLiteral(":/images/default/devmanage/delete_16.png")));
    m_pushButtonClose->setFlat(true);
    title->addWidget(m_labelTitle);
    title->addStretch(1);
    title->addWidget(m_pushButtonClose);
    outer->addLayout(title);
    outer->addWidget(cutLine(this, "line"));

    // Left empty here; the input fields are added to this grid separately, above the notice and
    // the rights.
    m_fields = new QGridLayout;
    m_fields->setHorizontalSpacing(10);
    outer->addLayout(m_fields);
    m_readOnlyReason = new QLabel(this);
    m_readOnlyReason->setObjectName(QStringLiteral("labelReadOnlyReason"));
    m_readOnlyReason->setWordWrap(true);
    m_readOnlyReason->hide();
    outer->addWidget(m_readOnlyReason);

    auto *body = new QHBoxLayout;
    auto *menuBox = new QGroupBox(this);
    menuBox->setObjectName(QStringLiteral("groupBoxMenuprivilege"));
    auto *menuColumn = new QVBoxLayout(menuBox);
    m_groupTitle = new QLabel(menuBox);
    m_checkBoxSelectAll = new QCheckBox(menuBox);
    m_checkBoxSelectAll->setObjectName(QStringLiteral("checkBoxSelectAll"));
    auto *menuHead = new QHBoxLayout;
    menuHead->addWidget(m_groupTitle);
    menuHead->addStretch(1);
    menuHead->addWidget(m_checkBoxSelectAll);
    menuColumn->addLayout(menuHead);
    m_listWidgetMenuPrivilege = new QListWidget(menuBox);
    m_listWidgetMenuPrivilege->setObjectName(QStringLiteral("listWidgetMenuPrivilege"));
    menuColumn->addWidget(m_listWidgetMenuPrivilege);
    // Stretch 1 here against 2 for the tab widget gives the menus about a third of the width.
    body->addWidget(menuBox, 1);

    m_tabWidget = new QTabWidget(this);
    m_tabWidget->setObjectName(QStringLiteral("tabWidget"));
    auto *channelTab = new QWidget(m_tabWidget);
    channelTab->setObjectName(QStringLiteral("tab1"));
    auto *channelRow = new QHBoxLayout(channelTab);
    m_listWidgetChannelPrivilege = new QListWidget(channelTab);
    m_listWidgetChannelPrivilege->setObjectName(QStringLiteral("listWidgetChannelPrivilege"));
    m_treeView = new ZqTreeView(channelTab);
    m_treeView->setObjectName(QStringLiteral("treeView"));
    channelRow->addWidget(m_listWidgetChannelPrivilege, 1);
    channelRow->addWidget(m_treeView, 2);
    auto *personTab = new QWidget(m_tabWidget);
    personTab->setObjectName(QStringLiteral("tab2"));
    auto *personLayout = new QVBoxLayout(personTab);
    auto *boxes = new QWidget(personTab);
    boxes->setObjectName(QStringLiteral("widget"));
    boxes->setStyleSheet(QStringLiteral("QWidget{background-color:rgb(20, 23, 28)}"));
    auto *boxRow = new QHBoxLayout(boxes);
    m_checkBoxTempLibQuery = new QCheckBox(boxes);
    m_checkBoxTempLibQuery->setObjectName(QStringLiteral("checkBoxTempLibQuery"));
    m_checkBoxEdit = new QCheckBox(boxes);
    m_checkBoxEdit->setObjectName(QStringLiteral("checkBoxEdit"));
    for (QCheckBox *box : { m_checkBoxTempLibQuery, m_checkBoxEdit }) {
        box->setStyleSheet(QStringLiteral("QCheckBox::indicator {width: 14px; height: 14px;}"));
        boxRow->addWidget(box);
    }
    boxRow->addStretch(1);
    personLayout->addWidget(boxes);
    m_personTree = new ZqTreeViewExt(personTab);
    m_personTree->setObjectName(personTreeName);
    personLayout->addWidget(m_personTree, 1);
    auto *plateTab = new QWidget(m_tabWidget);
    plateTab->setObjectName(QStringLiteral("tab3"));
    auto *plateLayout = new QVBoxLayout(plateTab);
    m_plateTree = new ZqTreeViewExt(plateTab);
    m_plateTree->setObjectName(QStringLiteral("treeViewPlateLibrary"));
    plateLayout->addWidget(m_plateTree, 1);
    // The order of these calls fixes the tab indexes: channels 0, persons 1, plates 2.
    // initLibraryTexts sets the plate title by index, so a tab inserted earlier would take that
    // title. Titles stay empty until the texts are set.
    m_tabWidget->addTab(channelTab, QString());
    m_tabWidget->addTab(personTab, QString());
    m_tabWidget->addTab(plateTab, QString());
    body->addWidget(m_tabWidget, 2);
    outer->addLayout(body, 1);
    outer->addWidget(cutLine(this, "line_2"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_pushButtonContinue = new QPushButton(this);
    m_pushButtonContinue->setObjectName(QStringLiteral("pushButtonContinue"));
    m_pushButtonAdd = new QPushButton(this);
    m_pushButtonAdd->setObjectName(QStringLiteral("pushButtonAdd"));
    m_pushButtonCancel = new QPushButton(this);
    m_pushButtonCancel->setObjectName(QStringLiteral("pushButtonCancel"));
    for (QPushButton *button : { m_pushButtonContinue, m_pushButtonAdd, m_pushButtonCancel }) {
        button->setMinimumSize(80, 28);
        setWidgetStyle(button, ButtonDefault);
        buttons->addWidget(button);
    }
    outer->addLayout(buttons);

    m_treeView->setItemCheckable(true);
    m_treeView->setShowToolTip(true);
    m_treeView->setDragEnable(false);
    m_treeView->setMultiSelection(false);
    // Comes last because it connects widgets created above; a connect on a pointer not yet set
    // would fail.
    connectBase();
}

// Connects only signals that stay connected for the life of the dialog. Those of the two lists go
// through connectLists and disconnectLists, because the slots switch them off while they rebuild
// the lists.
void PrivilegeEditorBase::connectBase()
{
    connect(m_pushButtonAdd, &QPushButton::clicked, this, &PrivilegeEditorBase::on_pushButtonAdd_clicked);
    connect(m_pushButtonContinue, &QPushButton::clicked, this, &PrivilegeEditorBase::on_pushButtonContinue_clicked);
    connect(m_pushButtonClose, &QPushButton::clicked, this, &PrivilegeEditorBase::on_pushButtonClose_clicked);
    connect(m_pushButtonCancel, &QPushButton::clicked, this, &PrivilegeEditorBase::on_pushButtonCancel_clicked);
    connect(m_treeView, &ZqTreeView::stateChangedItems, this, &PrivilegeEditorBase::stateChangedItems);
    connect(m_checkBoxSelectAll, &QCheckBox::stateChanged, this, &PrivilegeEditorBase::checkBoxChanged);
    connect(m_checkBoxTempLibQuery, &QCheckBox::stateChanged, this, &PrivilegeEditorBase::slotTempLibQueryChanged);
}

// Creates a hidden error label for the field and remembers the pair, so that hideFieldErrors can
// clear it later. The label has the dialog as parent but is in no layout yet; the returned pointer
// lets the caller place it. The field's object name must be set before, as the label's name is
// derived from it.
QLabel *PrivilegeEditorBase::makeFieldError(QLineEdit *field)
{
    auto *error = new QLabel(this);
    error->setObjectName(field->objectName() + QStringLiteral("Error"));
    error->setStyleSheet(QStringLiteral("color: #FF5A5A;"));
    error->setWordWrap(true);
    error->hide();
    setFieldErrorLabel(field, error);
    m_fieldErrors.insert(field, error);
    return error;
}

void PrivilegeEditorBase::hideFieldErrors()
{
    for (auto it = m_fieldErrors.cbegin(); it != m_fieldErrors.cend(); ++it) {
        // The field's tip is cleared together with the label, so no old error text remains when
        // hovering over the field.
        it.key()->setToolTip(QString());
        it.value()->hide();
    }
}

void PrivilegeEditorBase::showRule(QLineEdit *field, const QString &rule)
{
    field->setPlaceholderText(rule);
    // Measured in the font and padding the field is shown with, which the
    // style sheet gives it only once polished in its window: a width taken
    // before fitted the rule in a smaller font, and cut it.
    WholeTextWidth::keep(field, rule);
}

void PrivilegeEditorBase::initLibraryTexts()
{
    // Index 2 is the plate tab, by the order of the addTab calls in buildForm.
    m_tabWidget->setTabText(2, tr("TK_PlatePrivilege"));
    m_checkBoxTempLibQuery->setText(tr("TK_TempLib"));
    m_checkBoxEdit->setText(tr("TK_Edit"));
    retranslatePrivilegeLists();
}

void PrivilegeEditorBase::doAfterWidgetHide()
{
    setFirstShowFlag(true);
    m_isAdministratorKnown = false;
}

// Checks the form and sends it; true means the save went through. A failed send shows its error
// here, so callers simply stop on false and leave the dialog open with the input intact.
bool PrivilegeEditorBase::save()
{
    // Never after a failed load: the form may hold partial or stale state.
    if (!isSaveEnabled())
        return false;
    bool isOk = true;
    for (QLineEdit *field : checkedFields())
        isOk = verifyLineEdit(field) && isOk;
    if (!isOk)
        return false;
    QString error;
    // Reset before sending, so that on_pushButtonAdd_clicked, which reads it after the save, does
    // not see the result of an earlier one.
    m_isUnchanged = false;
    // Makes the next right check ask again whether the operator is an administrator, instead of
    // using the answer cached while the tree was built.
    m_isAdministratorKnown = false;
    if (!sendSave(error)) {
        ZqMessageBoxFlowDownWidget::showMessage(error, this, ZqMessageBoxFlowDownWidget::Error);
        return false;
    }
    return true;
}

void PrivilegeEditorBase::on_pushButtonAdd_clicked()
{
    // Read before save runs, so the report reflects the mode in which the button was pressed even
    // if saving changes it.
    const bool wasAdding = isAdding();
    if (!save())
        return;
    // A save that left everything as it was closes the dialog without reporting a change.
    if (!m_isUnchanged)
        reportFinished(wasAdding);
    closeDialog();
}

void PrivilegeEditorBase::on_pushButtonContinue_clicked()
{
    if (!save())
        return;
    reportFinished(true);
    // Runs the same preparation as a fresh showing, so the form is ready for the next entry while
    // the dialog stays open.
    doAfterWidgetShow();
}

void PrivilegeEditorBase::on_pushButtonClose_clicked()
{
    closeDialog();
}

void PrivilegeEditorBase::on_pushButtonCancel_clicked()
{
    closeDialog();
}

// The enabled state of the add button doubles as the permission to save. Disabling that button for
// another reason therefore blocks save() too, including saves started by the continue button.
bool PrivilegeEditorBase::isSaveEnabled() const
{
    return m_pushButtonAdd->isEnabled();
}

void PrivilegeEditorBase::setLoadOk(bool isOk)
{
    m_isLoadOk = isOk;
    m_pushButtonAdd->setEnabled(isOk);
    m_pushButtonContinue->setEnabled(isOk);
}

// An empty reason makes the rights editable; any other text greys them and is shown as the
// explanation. The input fields and the save buttons are not touched, so the rest of the form can
// still be saved.
void PrivilegeEditorBase::setPrivilegesReadOnly(const QString &reason)
{
    const bool isEditable = reason.isEmpty();
    for (QWidget *widget : std::initializer_list<QWidget *> { m_listWidgetMenuPrivilege, m_checkBoxSelectAll,
             m_treeView, m_personTree, m_plateTree, m_checkBoxTempLibQuery, m_checkBoxEdit })
        widget->setEnabled(isEditable);
    if (isEditable) {
        // The temporary-library boxes as far as the operator may grant.
        m_checkBoxTempLibQuery->setEnabled(m_tempOffered & kMaskQuery);
        // Called directly because the tick itself has not changed and no signal would come; it
        // derives the state of the edit box from query and offer.
        slotTempLibQueryChanged(m_checkBoxTempLibQuery->checkState());
    }
    m_readOnlyReason->setText(reason);
    m_readOnlyReason->setVisible(!isEditable);
}

void PrivilegeEditorBase::showLoadFailed()
{
    setLoadOk(false);
    ZqMessageBoxFlowDownWidget::showMessage(tr("TK_GetRoleInfoFailed"), this, ZqMessageBoxFlowDownWidget::Error);
}

QString PrivilegeEditorBase::menuName(const OstrelMenuPrivilege &menu)
{
    return PlatformValueTexts::getMenuPrivilegeName(QString::fromStdString(menu.get_menu_privilege_name()));
}

void PrivilegeEditorBase::retranslatePrivilegeLists()
{
    // The lists keep their ticks and choice; only the names change.
    const std::vector<OstrelMenuPrivilege> menus
        = m_listWidgetMenuPrivilege->count() > 0 ? offeredMenus() : std::vector<OstrelMenuPrivilege>();
    for (int row = 0; row < m_listWidgetMenuPrivilege->count(); ++row) {
        QListWidgetItem *item = m_listWidgetMenuPrivilege->item(row);
        for (const OstrelMenuPrivilege &menu : menus) {
            if (menu.get_id() == item->data(kIdRole).toInt())
                item->setText(menuName(menu));
        }
    }
    for (int row = 0; row < m_listWidgetChannelPrivilege->count(); ++row) {
        QListWidgetItem *item = m_listWidgetChannelPrivilege->item(row);
        // A row whose privilege is not in m_lookup keeps its present text.
        const auto found = m_lookup.constFind(item->data(kIdRole).toInt());
        if (found != m_lookup.constEnd())
            item->setText(PlatformValueTexts::translate(QString::fromStdString(found->get_channel_privilege_name())));
    }
}

// Rebuilds the menu rows from what is offered and ticks those already granted. Ticks the user has
// made but not saved are lost, so this belongs to loading and not to a change of language.
void PrivilegeEditorBase::organizeMenuPrivileges()
{
    m_listWidgetMenuPrivilege->clear();
    for (const OstrelMenuPrivilege &menu : offeredMenus()) {
        auto *item = new QListWidgetItem(menuName(menu));
        item->setData(kIdRole, menu.get_id());
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Set while the item belongs to no list yet, so the list emits no itemChanged for it and
        // slotMenuPrivalegeChanged is not started for each row.
        item->setCheckState(isMenuGranted(menu.get_id()) ? Qt::Checked : Qt::Unchecked);
        m_listWidgetMenuPrivilege->addItem(item);
    }
}

std::vector<int32_t> PrivilegeEditorBase::checkedMenuIds() const
{
    std::vector<int32_t> ids;
    for (int row = 0; row < m_listWidgetMenuPrivilege->count(); ++row) {
        const QListWidgetItem *item = m_listWidgetMenuPrivilege->item(row);
        // A partly checked row counts as ticked too.
        if (item->checkState() != Qt::Unchecked)
            ids.push_back(item->data(kIdRole).toInt());
    }
    return ids;
}

// Rebuilds the privilege list from the menus ticked now. It changes the current privilege, so
// callers follow it with organizeDeviceTree to bring the ticks in line. m_working is left alone:
// rights of an unticked menu stay there and show again if the menu is ticked once more before
// saving.
void PrivilegeEditorBase::organizeChannelPrivileges()
{
    m_listWidgetChannelPrivilege->clear();
    QVector<int> added;
    for (int32_t menuId : checkedMenuIds()) {
        if (menuId <= 0)
            continue;
        std::vector<OstrelChannelPrivilege> carried;
        KptClient::getInstance()->getCurUserChannelPrivilegeById(menuId, carried);
        for (const OstrelChannelPrivilege &privilege : carried) {
            // Stored before the duplicate test and never removed here, so names and privilege
            // objects stay available for rights that have left the list.
            m_lookup.insert(privilege.get_id(), privilege);
            // Two menus may carry the same privilege. If one carries 1 and 2 and the next 2 and 3,
            // the list shows 1, 2, 3, in the order first met.
            if (added.contains(privilege.get_id()))
                continue;
            added.append(privilege.get_id());
            auto *item = new QListWidgetItem(PlatformValueTexts::translate(
                QString::fromStdString(privilege.get_channel_privilege_name())));
            item->setData(kIdRole, privilege.get_id());
            m_listWidgetChannelPrivilege->addItem(item);
            qDebug() << "insert new channel privilege " << m_listWidgetChannelPrivilege->count();
        }
    }
    if (m_listWidgetChannelPrivilege->count() > 0)
        m_listWidgetChannelPrivilege->setCurrentRow(0);
}

// Id of the selected channel privilege, or -1 when the list is empty or nothing is selected.
// organizeDeviceTree takes -1 as "tick nothing".
int PrivilegeEditorBase::currentPrivilegeId() const
{
    const QListWidgetItem *item = m_listWidgetChannelPrivilege->currentItem();
    return m_listWidgetChannelPrivilege->count() == 0 || !item ? -1 : item->data(kIdRole).toInt();
}

// The organization selected in the combo box, or null if the entry holds no Node. The cast is
// unchecked, so entries may only carry nodes whose object is an OstrelGroup. buildForm does not
// create the combo box; it must be set before this is called.
OstrelGroup *PrivilegeEditorBase::selectedOrga() const
{
    const QVariant data = m_comboBoxOrga->currentData(Qt::UserRole);
    return data.canConvert<Node>() ? static_cast<OstrelGroup *>(data.value<Node>().object) : nullptr;
}

// Shows the current privilege on the devices below the selected organization. With update false
// the organization and device nodes are added to the tree, which the caller must have cleared;
// with update true only the enabled and tick states of existing nodes change, so the tree keeps
// its shape. Returns false only when no organization is selected.
bool PrivilegeEditorBase::organizeDeviceTree(bool update)
{
    KptClient *client = KptClient::getInstance();
    m_isAdministratorKnown = false;
    if (!update) {
        QVector<Node> orgaNodes;
        client->appendOrgaNodes(orgaNodes);
        m_treeView->appendItemData(orgaNodes, true);
    }
    const OstrelGroup *selected = selectedOrga();
    if (!selected) {
        qDebug() << "organizeDeviceTree failed! mis groud id";
        return false;
    }
    const std::string selectedCode = selected->get_group_code();
    // Read once before the loop, because events are served inside it: all channels are then judged
    // by the same privilege even if the selection moves meanwhile.
    const int currentId = currentPrivilegeId();
    std::vector<OstrelDevice> devices;
    ClientCache::ChannelVectors channels;
    offeredDevices(devices, channels);
    // The nodes are made a slice of devices at a time, with events served
    // between slices: made all at once, a large tree held the event loop.
    QVector<Node> nodes;
    nodes.reserve(int(devices.size()) * 5);
    std::vector<OstrelDevice> taken;
    ClientCache::ChannelVectors takenChannels;
    // Turns the gathered slice into nodes appended to the same vector, then empties the slice.
    // Without the clearing, the next call would add the same devices again.
    const auto makeNodes = [&] {
        client->organizeDevicesNodes(nodes, taken, takenChannels, 0);
        taken.clear();
        takenChannels.clear();
    };
    QSet<int> checkedChannels;
    QHash<int, QString> notGrantable;
    int count = 0;
    for (const OstrelDevice &device : devices) {
        const OstrelGroup *orga = client->getOrgaInfoById(device.get_group_id());
        if (!orga) {
            qCritical() << "organizeDeviceTree failed! mis orga info " << device.get_id();
            continue;
        }
        // Below the selected organization means its code begins with the
        // selected code, not merely contains it.
        if (orga->get_group_code().compare(0, selectedCode.size(), selectedCode) != 0) {
            qDebug() << "organizeDeviceTree device gourp mis match devOrga "
                     << QString::fromStdString(orga->get_group_code()) << " selected orga "
                     << QString::fromStdString(selectedCode);
            continue;
        }
        const auto found = channels.find(device.get_id());
        if (found == channels.end()) {
            qDebug() << "organizeDeviceTree device miss channel" << device.get_id();
            continue;
        }
        std::vector<OstrelChannel> shown;
        for (OstrelChannel channel : found->second) {
            // Without a channel privilege in the list no channel holds one:
            // nothing is shown ticked (nothing would be stored).
            bool isChecked = false;
            if (currentId != -1) {
                // Ticks come from the edited rights and not from the loaded ones, so unsaved
                // changes reappear when the user returns to a privilege.
                const auto entry = m_working.find(channel.get_id());
                isChecked = entry != m_working.end()
                    && std::any_of(entry->second.begin(), entry->second.end(),
                        [currentId](const OstrelChannelPrivilege &p) { return p.get_id() == currentId; });
                // Asked for ticked channels as well: a right already held on a channel the
                // operator cannot grant is shown ticked but greyed.
                const QString reason = whyNotGrantable(channel.get_id(), currentId);
                if (!reason.isEmpty())
                    notGrantable.insert(channel.get_id(), reason);
            }
            if (isChecked)
                checkedChannels.insert(channel.get_id());
            // Unticked channels are shown too, as they are the ones a right can be added to.
            shown.push_back(channel);
            if (++count % kEventBatch == 0)
                QCoreApplication::processEvents();
        }
        if (shown.empty()) {
            qDebug() << "organizeDeviceTree device witch out channel privilege" << device.get_id();
            continue;
        }
        taken.push_back(device);
        takenChannels[device.get_id()] = std::move(shown);
        // With 120 devices this runs at 50 and 100; the call after the loop makes the nodes of the
        // last 20.
        if (int(taken.size()) == kEventBatch) {
            makeNodes();
            QCoreApplication::processEvents();
        }
    }
    makeNodes();
    // Has to wait until all slices are made, since a device's tick depends on the channel rows
    // that follow it.
    markChannels(nodes, checkedChannels, notGrantable);
    if (nodes.isEmpty()) {
        qCritical() << "organizeDeviceTree miss device!";
    } else if (update) {
        m_treeView->updateItemEnabled(nodes);
        m_treeView->updateItemCheckState(nodes);
    } else {
        m_treeView->appendItemData(nodes, true);
    }
    QStringList codes;
    client->getOrgaCodeList(codes);
    m_treeView->expandNodes(codes);
    const bool hasPrivileges = m_listWidgetChannelPrivilege->count() > 0;
    // Without a listed privilege a tick would have no meaning, so the tree is disabled and its
    // selection switched off.
    m_treeView->setTreeEnabled(hasPrivileges);
    m_treeView->setSelectionMode(hasPrivileges ? QAbstractItemView::SingleSelection : QAbstractItemView::NoSelection);
    return true;
}

QVector<int> PrivilegeEditorBase::listedPrivilegeIds() const
{
    QVector<int> listed;
    for (int row = 0; row < m_listWidgetChannelPrivilege->count(); ++row)
        listed.append(m_listWidgetChannelPrivilege->item(row)->data(kIdRole).toInt());
    return listed;
}

// Takes the snapshot that later comparisons use. Call it once m_working and the menu list are
// filled and before the user can edit; called later, it would make edits look like rights that
// were there from the start.
void PrivilegeEditorBase::markLoaded()
{
    m_loaded = m_working;
    m_loadedMenus = checkedMenuIds();
}

// Finds the privileges that the menus ticked at load carried and that are no longer listed. If the
// loaded menus carried 1, 2 and 2, 3 and the first is unticked, the list holds 2, 3 and the result
// is just 1: privilege 2 is still carried by the other menu.
QVector<int> PrivilegeEditorBase::droppedPrivilegeIds() const
{
    const QVector<int> listed = listedPrivilegeIds();
    QVector<int> dropped;
    for (int32_t menuId : m_loadedMenus) {
        std::vector<OstrelChannelPrivilege> privileges;
        KptClient::getInstance()->getCurUserChannelPrivilegeById(menuId, privileges);
        for (const OstrelChannelPrivilege &privilege : privileges) {
            if (!listed.contains(privilege.get_id()) && !dropped.contains(privilege.get_id()))
                dropped.append(privilege.get_id());
        }
    }
    return dropped;
}

// Passes the loaded and the edited rights on together with the listed and the dropped ids, since
// m_working still contains the rights of unticked menus and cannot show by itself that they are to
// go.
PrivilegeRules::ChannelLists PrivilegeEditorBase::channelLists(const PrivilegeRules::PrivilegeMap &base) const
{
    return PrivilegeRules::changedRights(base, m_loaded, m_working, listedPrivilegeIds(), droppedPrivilegeIds());
}

bool PrivilegeEditorBase::isOperatorAdministrator() const
{
    // Asked per channel while a tree of thousands is built: read once per
    // build, save and showing (forgotten when the editor hides, as another
    // operator may log in before it shows again).
    if (!m_isAdministratorKnown) {
        OstrelUser self;
        // If the user's data cannot be read, the answer is false, and it stays so until the cache
        // is reset.
        m_isAdministrator = KptClient::getInstance()->getCurUserInfo(self) && self.get_role_id() == kAdministratorsRole;
        m_isAdministratorKnown = true;
    }
    return m_isAdministrator;
}

// Name of the channel for messages; a channel the client does not know is shown by its number, so
// the message still points to something.
QString PrivilegeEditorBase::channelText(int channelId)
{
    const OstrelChannel *channel = KptClient::getInstance()->getChannelById(channelId);
    return channel ? QString::fromStdString(channel->get_channel_name()) : QString::number(channelId);
}

QString PrivilegeEditorBase::privilegeText(int privilegeId) const
{
    const auto found = m_lookup.constFind(privilegeId);
    return found == m_lookup.constEnd()
        ? QString::number(privilegeId)
        : PlatformValueTexts::translate(QString::fromStdString(found->get_channel_privilege_name()));
}

QString PrivilegeEditorBase::rightOnChannel(int channelId, int privilegeId) const
{
    // Both values go into one arg call, which fills the places in a single pass. With two chained
    // calls, a "%1" inside a privilege name would be replaced by the channel name.
    return tr("TK_RightOnChannel").arg(privilegeText(privilegeId), channelText(channelId));
}

// An empty result means the operator may grant the right; otherwise it is the text for the user.
// Administrators pass without the lookup of their own right on the channel.
QString PrivilegeEditorBase::whyNotGrantable(int channelId, int privilegeId) const
{
    if (isOperatorAdministrator() || KptClient::getInstance()->hasChannelPrivilege(channelId, privilegeId))
        return QString();
    return tr("TK_RightNotOwn").arg(rightOnChannel(channelId, privilegeId));
}

// Same convention as whyNotGrantable, for a menu: empty means it may be granted. The menu's name
// is fetched only for a refusal and falls back to the id.
QString PrivilegeEditorBase::whyMenuNotGrantable(int menuId) const
{
    if (isOperatorAdministrator() || KptClient::getInstance()->hasMenuPrivilege(menuId))
        return QString();
    OstrelMenuPrivilege menu;
    const QString name
        = KptClient::getInstance()->getMenuPrivilegeById(menuId, menu) ? menuName(menu) : QString::number(menuId);
    return tr("TK_RightNotOwn").arg(name);
}

// Looks for the first newly given right the operator does not hold and returns its message, or an
// empty text if there is none. Rights present at load are passed over, so a role holding more than
// the operator can still be edited as long as nothing beyond the operator's rights is added.
QString PrivilegeEditorBase::refusedChange(const std::vector<int32_t> &menus) const
{
    for (int32_t menuId : menus) {
        if (std::find(m_loadedMenus.begin(), m_loadedMenus.end(), menuId) != m_loadedMenus.end())
            continue;
        const QString why = whyMenuNotGrantable(menuId);
        if (!why.isEmpty())
            return tr("TK_RightsNotSaved").arg(why);
    }
    const QVector<int> listed = listedPrivilegeIds();
    for (const auto &entry : m_working) {
        const auto was = m_loaded.find(entry.first);
        for (const OstrelChannelPrivilege &p : entry.second) {
            // New means listed now and not held on this channel at load. With 1 loaded and 1, 2 in
            // m_working, only 2 is checked; if 2 has left the list because its menu was unticked,
            // it is passed over as well.
            const bool isGranted = listed.contains(p.get_id())
                && (was == m_loaded.end()
                    || std::none_of(was->second.begin(), was->second.end(),
                        [&p](const OstrelChannelPrivilege &held) { return held.get_id() == p.get_id(); }));
            const QString why = isGranted ? whyNotGrantable(entry.first, p.get_id()) : QString();
            if (!why.isEmpty())
                return tr("TK_RightsNotSaved").arg(why);
        }
    }
    return QString();
}

// Adds an explanation to the platform's text when the code says the sender lacks the right; other
// errors pass through unchanged.
QString PrivilegeEditorBase::refusalText(int code, const QString &platformError)
{
    return code == kNoPrivilegeCode ? tr("TK_RightsRefused").arg(platformError) : platformError;
}

// Flattens the shown masks into the list form used for sending. A kind missing from shownMasks
// yields an empty map and so adds no entries, as happens when there is no temporary library.
std::vector<ST_MSGPersonGroupIDInfo> PrivilegeEditorBase::libraryMasks() const
{
    std::vector<ST_MSGPersonGroupIDInfo> masks;
    const QMap<int, Masks> shown = shownMasks();
    for (int kind : { kFaceLibraryKind, kTemporaryLibraryKind, kPlateLibraryKind }) {
        const Masks &ofKind = shown.value(kind);
        for (auto it = ofKind.begin(); it != ofKind.end(); ++it) {
            ST_MSGPersonGroupIDInfo pair;
            // The temporary library is held under the fixed kTempLibraryKey, which is not a
            // library id, so the real id is put in here.
            pair.group_id = kind == kTemporaryLibraryKind ? m_tempLibraryId : it.key();
            pair.mask = it.value();
            pair.kind = kind;
            masks.push_back(pair);
        }
    }
    return masks;
}

// Collects the masks as the form shows them now, by kind. They are limited to what fillLibraryTree
// and setTempLibrary let through; rights beyond that are added by keepUnshownMasks.
QMap<int, PrivilegeEditorBase::Masks> PrivilegeEditorBase::shownMasks() const
{
    QMap<int, Masks> shown;
    const auto fromTree = [](const ZqTreeViewExt *tree) {
        Masks masks;
        QVector<Node> nodes;
        tree->getAllItemData(nodes);
        // A ticked row goes with its query bit, a partly ticked one with its
        // operations alone; a row that grants nothing is not sent.
        for (const Node &node : qAsConst(nodes)) {
            if (node.checked && node.privilege != 0)
                masks.insert(node.id, node.privilege);
        }
        return masks;
    };
    shown.insert(kFaceLibraryKind, fromTree(m_personTree));
    shown.insert(kPlateLibraryKind, fromTree(m_plateTree));
    if (m_tempLibraryId != kNoTempLibrary) {
        // Both boxes ticked give 8 + 4 = 12. Unlike a tree row, the temporary library is entered
        // even with mask 0, so clearing both boxes still produces an entry.
        const int mask = (m_checkBoxTempLibQuery->isChecked() ? kMaskQuery : 0)
            + (m_checkBoxEdit->isChecked() ? kMaskEdit : 0);
        shown.insert(kTemporaryLibraryKind, Masks { { kTempLibraryKey, mask } });
    }
    return shown;
}

// Fills a library tree from the offered nodes, whose privilege is what may be granted, and the
// masks held. What may be granted is kept in m_grantable under the tree's kind, where
// keepUnshownMasks needs it. With nothing offered, the tree and that map both end up empty, so
// every held bit then counts as not shown.
void PrivilegeEditorBase::fillLibraryTree(ZqTreeViewExt *tree, QVector<Node> offered, const Masks &held)
{
    tree->clearItemData();
    Masks &grantable = m_grantable[tree == m_plateTree ? kPlateLibraryKind : kFaceLibraryKind];
    grantable.clear();
    QSet<QString> keys;
    for (const Node &node : qAsConst(offered))
        keys.insert(node.key);
    QVector<QPair<QString, int>> limits;
    QVector<QPair<QString, int>> states;
    for (Node &node : offered) {
        // A library offered without its parent still shows, at the top.
        node.topLevel = node.key.size() > 3 && !keys.contains(node.key.left(node.key.size() - 3));
        const int mayGrant = node.privilege >= 0 && node.privilege <= kMaskAll ? node.privilege : 0;
        // Held 12 with only 8 grantable shows 8; the hidden 4 is not lost, since keepUnshownMasks
        // puts it back.
        const int mask = held.value(node.id, 0) & mayGrant;
        // The row stands for the query bit; operations without it (as a
        // parent of ticked and unticked libraries holds them) show partly.
        node.checked = mask & kMaskQuery;
        // From here on the node's privilege is the mask shown, not the one that may be granted, so
        // mayGrant has to be taken before this.
        node.privilege = mask;
        // Mask 12 or 8 shows checked, 4 partly checked, and 0 unchecked. The states are kept by
        // key to be applied once the rows exist.
        states.append({ node.key,
            node.checked    ? ZqTreeItemExt::Checked
                : mask != 0 ? ZqTreeItemExt::Partial
                            : ZqTreeItemExt::Unchecked });
        limits.append({ node.key, mayGrant });
        grantable.insert(node.id, mayGrant);
    }
    if (offered.isEmpty())
        return;
    tree->appendItemData(offered);
    // A row added below another spreads its mark to it: each row gets its
    // own back, so a parent keeps its grant beside an unticked child.
    for (const auto &state : qAsConst(states))
        tree->treeModel()->setRowState(state.first, state.second);
    for (const auto &limit : qAsConst(limits))
        tree->treeModel()->limitOperations(limit.first, limit.second);
    tree->expandAll();
}

// Adds to the masks about to be sent those rights the form could not show, so that saving does not
// take them away. The present masks are read anew for the role or user. False means a read failed
// and the list is incomplete, so it must not be sent. The temporary library is not covered.
bool PrivilegeEditorBase::keepUnshownMasks(int roleId, int userId, std::vector<ST_MSGPersonGroupIDInfo> &masks) const
{
    std::vector<ST_MSGPersonGroupIDInfo> kept;
    for (int kind : { kFaceLibraryKind, kPlateLibraryKind }) {
        Masks now;
        if (!readMasks(roleId, userId, kind, now))
            return false;
        const Masks grantable = m_grantable.value(kind);
        for (auto it = now.cbegin(); it != now.cend(); ++it) {
            // Present 15 with 12 grantable leaves 15 & ~12 = 3 to keep. A library that was not
            // offered counts as 0 grantable, so all its bits are kept.
            const int bits = it.value() & ~grantable.value(it.key(), 0);
            // Everything held here could be edited in the form, so its absence from the list is
            // the user's own choice and stands.
            if (bits == 0)
                continue;
            const auto sent = std::find_if(masks.begin(), masks.end(),
                [&](const ST_MSGPersonGroupIDInfo &pair) { return pair.kind == kind && pair.group_id == it.key(); });
            if (sent != masks.end()) {
                // Joined into the existing entry, so a library appears once: 8 chosen in the form
                // and 3 kept give 11.
                sent->mask |= bits;
                continue;
            }
            ST_MSGPersonGroupIDInfo pair;
            pair.group_id = it.key();
            pair.mask = bits;
            pair.kind = kind;
            // The library has no entry of its own in the list, so one is made with the kept bits
            // alone. Such entries are appended after both kinds are read.
            kept.push_back(pair);
        }
    }
    masks.insert(masks.end(), kept.begin(), kept.end());
    return true;
}

// Sets both boxes from the mask that may be granted and the mask held. m_tempLibraryId must be set
// first, as without a temporary library the offer is taken as 0 and both boxes end up unticked and
// greyed.
void PrivilegeEditorBase::setTempLibrary(int offered, int held)
{
    m_tempOffered = m_tempLibraryId == kNoTempLibrary ? 0 : offered;
    held &= m_tempOffered;
    // Edit does not stand without query: offered 12 and held 4 shows nothing. Offered 8 and held
    // 12 is cut to 8 above, so query is ticked alone.
    if (!(held & kMaskQuery))
        held = 0;
    // Blocked so that the slot does not run in the middle, before the edit box has its value; it
    // is called once at the end instead.
    m_checkBoxTempLibQuery->blockSignals(true);
    m_checkBoxTempLibQuery->setChecked(held & kMaskQuery);
    m_checkBoxTempLibQuery->blockSignals(false);
    m_checkBoxTempLibQuery->setEnabled(m_tempOffered & kMaskQuery);
    m_checkBoxEdit->setChecked(held & kMaskEdit);
    slotTempLibQueryChanged(m_checkBoxTempLibQuery->checkState());
}

// Keeps edit dependent on query: unticking query also unticks and greys edit. Ticking query again
// only enables edit, and only if it may be granted; the earlier tick does not come back.
void PrivilegeEditorBase::slotTempLibQueryChanged(int state)
{
    const bool isQuery = state != Qt::Unchecked;
    if (!isQuery)
        m_checkBoxEdit->setChecked(false);
    m_checkBoxEdit->setEnabled(isQuery && (m_tempOffered & kMaskEdit));
}

// The masks the client manager's nodes carry for one kind, by library id. Kinds other than plates
// get the person libraries. If an id occurs twice, the last node counts.
PrivilegeEditorBase::Masks PrivilegeEditorBase::ownMasks(int kind)
{
    const QVector<Node> nodes = kind == kPlateLibraryKind ? KPTClientAIManager::getInstance()->getLicensePlateGroupNodes()
                                                          : KPTClientAIManager::getInstance()->getPersonGroupNodes();
    Masks masks;
    for (const Node &node : nodes)
        masks.insert(node.id, node.privilege);
    return masks;
}

// Finds the temporary library among those of the logged-in user and returns its id, with that
// user's rights in mask. If the request fails or no group has the code, the result is
// kNoTempLibrary with mask 0, so the mask can be read in either case.
int PrivilegeEditorBase::ownTempLibrary(int *mask)
{
    *mask = 0;
    OstrelGetArchiveGroupRequestMessage request;
    request.user_id = KptClient::getInstance()->m_nUserId;
    request.group_kind = kTemporaryLibraryKind;
    OstrelGetArchiveGroupResponseMessage response;
    if (!KPTClientAIManager::getInstance()->getPersonGroupNew(request, response))
        return kNoTempLibrary;
    for (const OstrelArchiveGroup &group : response.getArchiveGroupList()) {
        if (group.get_code() == kTempLibraryCode) {
            *mask = group.get_archive_group_privilege();
            return group.get_id();
        }
    }
    return kNoTempLibrary;
}

// Reads the masks held by a role, or by a user when roleId is not positive; if both are given, the
// role wins. The map is emptied first, so after a failure it is empty and the return value alone
// tells that from "holds nothing".
bool PrivilegeEditorBase::readMasks(int roleId, int userId, int kind, Masks &held)
{
    held.clear();
    OstrelGetArchiveGroupRequestMessage request;
    if (roleId > 0)
        request.role_id = roleId;
    else
        request.user_id = userId;
    request.group_kind = kind;
    OstrelGetArchiveGroupResponseMessage response;
    if (!KPTClientAIManager::getInstance()->getPersonGroupNew(request, response))
        return false;
    for (const OstrelArchiveGroup &group : response.getArchiveGroupList()) {
        // Groups of the temporary kind share one key and their bits are united: 8 and 4 become 12.
        // Other libraries keep their own ids.
        if (kind == kTemporaryLibraryKind)
            held[kTempLibraryKey] |= group.get_archive_group_privilege();
        else
            held.insert(group.get_id(), group.get_archive_group_privilege());
    }
    return true;
}

// Another organization means other devices, so the tree is emptied and built anew instead of
// updated. The list signals are off meanwhile, because organizeDeviceTree serves events and a
// click on a list could otherwise start a second build inside the first.
void PrivilegeEditorBase::slotOrgaChanged(int index)
{
    qDebug() << "slotOrgaChanged " << index;
    ZqLoaddingWidget loading(this, true);
    loading.startLoadding(0);
    disconnectLists();
    m_treeView->clearItemData();
    organizeDeviceTree(false);
    connectLists();
}

// Keeps menus and sub-menus consistent after a tick, then rebuilds what depends on them. Ticking a
// sub-menu ticks its parent, and unticking a top menu unticks its sub-menus; ticking a parent or
// unticking a sub-menu affects no other row.
void PrivilegeEditorBase::slotMenuPrivalegeChanged(QListWidgetItem *item)
{
    if (!item)
        return;
    OstrelMenuPrivilege menu;
    KptClient *client = KptClient::getInstance();
    // The early returns stand before disconnectLists; after it, they would leave the lists without
    // their signals.
    if (!client->getMenuPrivilegeById(item->data(kIdRole).toInt(), menu))
        return;
    ZqLoaddingWidget loading(this, true);
    loading.startLoadding(0);
    // setCheckState below emits itemChanged, which would call this slot again for each row it
    // changes.
    disconnectLists();
    const QString code = QString::fromStdString(menu.get_menu_privilege_code());
    if (item->checkState() == Qt::Checked && code.size() == kSubCodeLength) {
        // The parent is looked up by taking its code as a number for the id: "005002" gives "005"
        // and so id 5. This depends on top menus having the numeric value of their code as id.
        const int parentId = code.left(kTopCodeLength).toInt();
        for (int row = 0; row < m_listWidgetMenuPrivilege->count(); ++row) {
            QListWidgetItem *other = m_listWidgetMenuPrivilege->item(row);
            if (other->data(kIdRole).toInt() == parentId)
                other->setCheckState(Qt::Checked);
        }
    } else if (item->checkState() == Qt::Unchecked && code.size() == kTopCodeLength) {
        std::vector<OstrelMenuPrivilege> subs;
        client->getSubMenuPrivileges(code, subs);
        for (int row = 0; row < m_listWidgetMenuPrivilege->count(); ++row) {
            QListWidgetItem *other = m_listWidgetMenuPrivilege->item(row);
            const int id = other->data(kIdRole).toInt();
            if (std::any_of(subs.begin(), subs.end(), [id](const OstrelMenuPrivilege &m) { return m.get_id() == id; }))
                other->setCheckState(Qt::Unchecked);
        }
    }
    // The privilege list comes first, because the tree takes its ticks from the privilege selected
    // there.
    organizeChannelPrivileges();
    organizeDeviceTree(true);
    connectLists();
}

// The tree shows one privilege at a time, so a new selection only changes ticks and greying. The
// arguments are unused, since organizeDeviceTree reads the current row itself.
void PrivilegeEditorBase::slotChannelPrivilegeChanged(QListWidgetItem *, QListWidgetItem *)
{
    ZqLoaddingWidget loading(this, true);
    loading.startLoadding(0);
    organizeDeviceTree(true);
}

// Writes the user's ticks into m_working for the current privilege at once. The tree is soon
// re-ticked for another privilege, so ticks left only in the tree would be lost.
void PrivilegeEditorBase::stateChangedItems(QVector<Node> nodes)
{
    if (m_listWidgetChannelPrivilege->count() == 0)
        return;
    PrivilegeRules::applyCheckChanges(m_working, nodes, currentPrivilegeId(), m_lookup);
}

void PrivilegeEditorBase::checkBoxChanged(int state)
{
    // Every menu at once, then the lists and the tree once: all ticked (or
    // none) already keeps the rule between menus and their sub-menus, and a
    // tree rebuilt for each of them held the window for seconds.
    ZqLoaddingWidget loading(this, true);
    loading.startLoadding(0);
    disconnectLists();
    // A partly checked state counts as ticked too. The list signals are off here, so the rows
    // change without slotMenuPrivalegeChanged running for each.
    for (int row = 0; row < m_listWidgetMenuPrivilege->count(); ++row)
        m_listWidgetMenuPrivilege->item(row)->setCheckState(state != 0 ? Qt::Checked : Qt::Unchecked);
    organizeChannelPrivileges();
    organizeDeviceTree(true);
    connectLists();
}
