#include "RoleEditWidegt.h"

#include "AppConfigHelper.h"
#include "CuKPTClientLogManager.h"
#include "CuKPTClientUserManager.h"
#include "InputValidators.h"
#include "KPTClientAIManager.h"
#include "KptClient.h"
#include "OstrelJson.h"
#include "PlatformValueTexts.h"
#include "ZqLoaddingWidget.h"
#include "ZqTreeView.h"
#include "ZqTreeViewExt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The built-in roles beside the administrators', which the platform never
// deletes and whose rights it keeps.
constexpr int kOperatorsRole = 2;
constexpr int kLogAddRole = 10;
constexpr int kLogSetRole = 11;
constexpr int kNameMax = 20;
constexpr int kNoteMax = 100;

} // namespace

RoleEditWidegt::RoleEditWidegt(QWidget *parent)
    : PrivilegeEditorBase(parent)
{
    setObjectName(QStringLiteral("RoleEditWidegt"));
    buildForm(QStringLiteral("treeViewPersonGroup"), QSize(722, 537));
    m_labelName = new QLabel(this);
    m_lineEditRoleName = new QLineEdit(this);
    m_lineEditRoleName->setObjectName(QStringLiteral("lineEditRoleName"));
    m_lineEditRoleName->setMinimumWidth(150);
    m_labelOrga = new QLabel(this);
    m_labelOrga->setObjectName(QStringLiteral("labelOrga"));
    m_comboBoxOrga = new QComboBox(this);
    m_comboBoxOrga->setObjectName(QStringLiteral("comboBoxOrga"));
    m_comboBoxOrga->setMinimumWidth(150);
    m_labelNote = new QLabel(this);
    m_lineEditNode = new QLineEdit(this);
    m_lineEditNode->setObjectName(QStringLiteral("lineEditNode"));
    m_lineEditNode->setMinimumWidth(150);
    fieldsGrid()->addWidget(m_labelName, 0, 0);
    fieldsGrid()->addWidget(m_lineEditRoleName, 0, 1);
    fieldsGrid()->addWidget(m_labelOrga, 0, 2);
    fieldsGrid()->addWidget(m_comboBoxOrga, 0, 3);
    fieldsGrid()->addWidget(m_labelNote, 0, 4);
    fieldsGrid()->addWidget(m_lineEditNode, 0, 5);
    // A refused field keeps what was typed; the reason shows below it.
    fieldsGrid()->addWidget(makeFieldError(m_lineEditRoleName), 1, 1);
    fieldsGrid()->addWidget(makeFieldError(m_lineEditNode), 1, 5);
    for (QLineEdit *edit : { m_lineEditRoleName, m_lineEditNode })
        edit->installEventFilter(this);
    initForm();
}

void RoleEditWidegt::initForm()
{
    hide();
    m_nRoleId = -1;
    initTranslation();
}

void RoleEditWidegt::initTranslation()
{
    m_labelTitle->setText(m_nRoleId > 0 ? tr("TK_RoleEdit") : tr("TK_RoleAdd"));
    m_pushButtonCancel->setText(tr("TK_Cancel"));
    m_labelName->setText(tr("TK_RoleName"));
    m_labelOrga->setText(tr("TK_Orga"));
    m_labelNote->setText(tr("TK_Note"));
    // The fields' rules, shown while they are empty.
    showRule(m_lineEditRoleName, tr("TK_RoleNameRule"));
    showRule(m_lineEditNode, tr("TK_RoleNoteRule"));
    m_groupTitle->setText(tr("TK_MenuPrivilege"));
    m_checkBoxSelectAll->setText(tr("TK_SelectAll"));
    m_tabWidget->setTabText(0, tr("TK_ChannelPrivilege"));
    m_tabWidget->setTabText(1, tr("TK_PersonPrivilege"));
    initLibraryTexts();
    m_pushButtonContinue->setText(tr("TK_Save&New"));
    m_pushButtonAdd->setText(m_nRoleId > 0 ? tr("TK_UpDate") : tr("TK_Add"));
}

void RoleEditWidegt::showDialog(int roleId)
{
    m_nRoleId = roleId;
    const bool isAdding = roleId <= 0;
    m_pushButtonContinue->setVisible(isAdding);
    initTranslation();
    setFirstShowFlag(true);
    showInCenter();
}

void RoleEditWidegt::connectLists()
{
    connect(m_comboBoxOrga, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &RoleEditWidegt::slotOrgaChanged, Qt::UniqueConnection);
    connect(m_listWidgetChannelPrivilege, &QListWidget::currentItemChanged, this,
        &RoleEditWidegt::slotChannelPrivilegeChanged, Qt::UniqueConnection);
    connect(m_listWidgetMenuPrivilege, &QListWidget::itemChanged, this, &RoleEditWidegt::slotMenuPrivalegeChanged,
        Qt::UniqueConnection);
}

void RoleEditWidegt::disconnectLists()
{
    disconnect(m_comboBoxOrga, nullptr, this, nullptr);
    disconnect(m_listWidgetChannelPrivilege, nullptr, this, nullptr);
    disconnect(m_listWidgetMenuPrivilege, nullptr, this, nullptr);
}

void RoleEditWidegt::doAfterWidgetShow()
{
    // A load started by hand replaces the one the show has timed: that one
    // would otherwise run inside this load while it serves events.
    setFirstShowFlag(false);
    ZqLoaddingWidget loading(this, true);
    loading.startLoadding(0);
    disconnectLists();
    setLoadOk(true);
    hideFieldErrors();
    if (m_nRoleId <= 0) {
        // A new role holds nothing yet: it gets exactly the privileges the
        // operator ticks, none the operator never saw.
        m_working.clear();
        m_lineEditRoleName->clear();
        m_lineEditNode->clear();
    } else if (!getRoleInfo()) {
        qCritical() << "getUserInfoToEdit failed!";
        showLoadFailed();
        connectLists();
        return;
    } else {
        // The answer's map only seeds the working map: taken, not copied.
        m_working = std::move(m_channelAnswer.device_channel_privilege.channel_privileges);
        m_lineEditRoleName->setText(PlatformValueTexts::translate(QString::fromStdString(m_role.get_role_name())));
        m_lineEditNode->setText(PlatformValueTexts::translate(QString::fromStdString(m_role.get_role_note())));
    }
    m_treeView->clearItemData();
    m_personTree->clearItemData();
    QCoreApplication::processEvents();
    organizeOrgaComboBox();
    organizeMenuPrivileges();
    organizeChannelPrivileges();
    organizeDeviceTree(false);
    organizeLibraries();
    m_checkBoxSelectAll->blockSignals(true);
    m_checkBoxSelectAll->setChecked(false);
    m_checkBoxSelectAll->blockSignals(false);
    markLoaded();
    // The platform keeps a built-in role's rights whatever a change names:
    // they show read only, and why; its name and note stay editable.
    setPrivilegesReadOnly(isBuiltInRole(m_nRoleId) ? tr("TK_BuiltInRoleReadOnly") : QString());
    // What the form shows as loaded: a save restating it sends nothing.
    m_loadedRequest = QJsonObject();
    OstrelAddRoleRequestMessage loaded;
    QString unused;
    if (m_nRoleId > 0 && isSaveEnabled() && buildRequest(loaded, unused))
        m_loadedRequest = ostrel::toJson(loaded);
    connectLists();
}

bool RoleEditWidegt::getRoleInfo()
{
    m_roleAnswer = OstrelGetRoleResponseMessage();
    m_channelAnswer = OstrelGetRoleChannelResponseMessage();
    QVector<Node> items;
    // Every page must arrive: a save after a partial read would drop the
    // privileges of the pages that did not.
    if (!CuKPTClientUserManager::getInstance()->getRoleChannel(m_nRoleId, m_roleAnswer, m_channelAnswer, items))
        return false;
    if (m_roleAnswer.getRole().empty()) {
        qDebug() << "getRoleInfo failed! mis role info roleId:" << m_nRoleId;
        return false;
    }
    m_role = m_roleAnswer.getRole().front();
    return true;
}

void RoleEditWidegt::organizeOrgaComboBox()
{
    m_comboBoxOrga->clear();
    QVector<Node> items;
    KptClient::getInstance()->getOrgaItemList(items);
    for (const Node &item : items) {
        m_comboBoxOrga->addItem(item.name, QVariant::fromValue(item));
        const auto *orga = static_cast<const OstrelGroup *>(item.object);
        if (m_nRoleId > 0 && orga && orga->get_id() == m_role.get_group_id())
            m_comboBoxOrga->setCurrentIndex(m_comboBoxOrga->count() - 1);
    }
}

std::vector<OstrelMenuPrivilege> RoleEditWidegt::offeredMenus() const
{
    std::vector<OstrelMenuPrivilege> menus;
    KptClient::getInstance()->getCurUserMenuPrivilege(menus);
    AppConfigHelper::getInstance()->sortMenuPrivileges(menus);
    return menus;
}

void RoleEditWidegt::offeredDevices(std::vector<OstrelDevice> &devices, ClientCache::ChannelVectors &channels) const
{
    devices = KptClient::getInstance()->getCurUserDevices();
    channels = KptClient::getInstance()->getCurUserChannels();
}

bool RoleEditWidegt::isMenuGranted(int menuId) const
{
    // A new role holds nothing until the operator ticks it.
    if (m_nRoleId <= 0)
        return false;
    const std::vector<OstrelMenuPrivilege> held = m_roleAnswer.getMenuPrivilege(m_nRoleId);
    return std::any_of(held.begin(), held.end(), [menuId](const OstrelMenuPrivilege &m) { return m.get_id() == menuId; });
}

void RoleEditWidegt::organizeLibraries()
{
    // The operator grants from what he holds, with his own masks.
    KPTClientAIManager *ai = KPTClientAIManager::getInstance();
    const QVector<Node> faces = ai->getPersonGroupNodes();
    const QVector<Node> plates = ai->getLicensePlateGroupNodes();
    int ownTemp = 0;
    m_tempLibraryId = ownTempLibrary(&ownTemp);
    Masks face, plate, temporary;
    if (m_nRoleId > 0
        && !(readMasks(m_nRoleId, 0, kFaceLibraryKind, face) && readMasks(m_nRoleId, 0, kPlateLibraryKind, plate)
            && readMasks(m_nRoleId, 0, kTemporaryLibraryKind, temporary))) {
        qWarning() << "organizeLibraries: the role's library masks could not be read";
        showLoadFailed();
    }
    fillLibraryTree(m_personTree, faces, face);
    fillLibraryTree(m_plateTree, plates, plate);
    setTempLibrary(ownTemp, temporary.value(kTempLibraryKey));
}

bool RoleEditWidegt::checkLineEdit(QLineEdit *lineEdit, QString &error)
{
    const QString text = lineEdit->text();
    const bool isName = lineEdit == m_lineEditRoleName;
    if (!isName && lineEdit != m_lineEditNode)
        return true;
    QString one;
    if (text.isEmpty()) {
        if (!isName)
            return true;
        error += tr("TK_RoleNameEmpty");
        return false;
    }
    if (hasSpecialChar(text, one) || hasSpaceInHead(text, one)
        || !checkStringLength(text, one, 1, isName ? kNameMax : kNoteMax)) {
        error += one;
        return false;
    }
    return true;
}

bool RoleEditWidegt::isBuiltInRole(int roleId)
{
    return roleId == kAdministratorsRole || roleId == kOperatorsRole;
}

bool RoleEditWidegt::buildRequest(OstrelAddRoleRequestMessage &request, QString &error) const
{
    const OstrelGroup *orga = selectedOrga();
    if (!orga) {
        qDebug() << "addOrUpdateUserInfo with out role info!";
        error = tr("TK_SelectOrgaFist");
        return false;
    }
    OstrelRole role;
    const bool isModify = m_nRoleId > 0;
    // A stored key that still shows as its translation is sent back as the key.
    role.set_role_name((isModify ? PrivilegeRules::storedOrShown(m_role.get_role_name(), m_lineEditRoleName->text())
                                 : m_lineEditRoleName->text())
                           .toStdString());
    role.set_role_note((isModify ? PrivilegeRules::storedOrShown(m_role.get_role_note(), m_lineEditNode->text())
                                 : m_lineEditNode->text())
                           .toStdString());
    role.set_group_id(orga->get_id());
    role.set_create_user_id(isModify ? m_role.get_create_user_id() : int32_t(KptClient::getInstance()->m_nUserId));
    if (isModify)
        role.set_id(m_nRoleId);
    request.setRole(role);
    const std::vector<int32_t> menus = checkedMenuIds();
    if (menus.empty()) {
        error = tr("TK_ChooseOnePrivilege");
        return false;
    }
    for (int32_t id : menus)
        request.addMenuPrivilegeID(id);
    // What the form shows: the rights loaded with the operator's changes.
    for (const auto &entry : channelLists(m_loaded))
        request.addChannelPrivilegeID(entry.first, entry.second);
    request.setPersonGroupList(libraryMasks());
    return true;
}

// The platform replaces what the role holds with what a change names; the
// operator changes only what he changed. What the role holds is read again
// now (a device or library added by another session since counts), and the
// request's rights are built anew: what is held with his changes on it, and
// as held what the editor never showed (menus and libraries beyond the
// operator's own).
bool RoleEditWidegt::keepUnshownRights(OstrelAddRoleRequestMessage &request, QString &error)
{
    CuKPTClientUserManager *users = CuKPTClientUserManager::getInstance();
    std::vector<ST_MSGPersonGroupIDInfo> masks = libraryMasks();
    std::vector<int32_t> sentMenus = checkedMenuIds();
    OstrelGetRoleResponseMessage roleNow;
    OstrelGetRoleChannelResponseMessage channelsNow;
    QVector<Node> items;
    if (!users->getRoleChannel(m_nRoleId, roleNow, channelsNow, items) || !keepUnshownMasks(m_nRoleId, 0, masks)) {
        error = PrivilegeEditorBase::tr("TK_HeldRightsUnread");
        return false;
    }
    const std::vector<OstrelMenuPrivilege> offered = offeredMenus();
    for (const OstrelMenuPrivilege &menu : roleNow.getMenuPrivilege(m_nRoleId)) {
        const int id = menu.get_id();
        if (std::none_of(offered.begin(), offered.end(), [id](const OstrelMenuPrivilege &m) { return m.get_id() == id; }))
            sentMenus.push_back(id);
    }
    const PrivilegeRules::ChannelLists lists = channelLists(channelsNow.device_channel_privilege.channel_privileges);
    OstrelAddRoleRequestMessage sent;
    sent.setRole(request.getRole());
    for (int32_t id : sentMenus)
        sent.addMenuPrivilegeID(id);
    for (const auto &entry : lists)
        sent.addChannelPrivilegeID(entry.first, entry.second);
    sent.setPersonGroupList(masks);
    request = sent;
    return true;
}

bool RoleEditWidegt::addOrUpdateRole(QString &error)
{
    ZqLoaddingWidget loading(this, true);
    loading.startLoadding(0);
    QCoreApplication::processEvents();
    OstrelAddRoleRequestMessage request;
    if (!buildRequest(request, error))
        return false;
    const bool isModify = m_nRoleId > 0;
    if (isModify && !m_loadedRequest.isEmpty() && ostrel::toJson(request) == m_loadedRequest) {
        markUnchanged();
        return true;
    }
    // Nothing is sent that the platform would refuse for a right the
    // operator may not grant: the save says which and why.
    error = refusedChange(checkedMenuIds());
    if (!error.isEmpty())
        return false;
    CuKPTClientUserManager *users = CuKPTClientUserManager::getInstance();
    if (isModify && !keepUnshownRights(request, error))
        return false;
    int newId = 0;
    const bool isOk = isModify ? users->updateRole(request) : users->addRole(request, newId);
    if (!isOk) {
        error = refusalText(users->getLastResult(), users->getLastErrorString());
        return false;
    }
    CuKPTClientLogManager::getInstance()->addUserLog(
        isModify ? kLogSetRole : kLogAddRole, QString::fromStdString(request.getRole().get_role_name()));
    return true;
}

QList<QLineEdit *> RoleEditWidegt::checkedFields() const
{
    return { m_lineEditRoleName, m_lineEditNode };
}

bool RoleEditWidegt::sendSave(QString &error)
{
    return addOrUpdateRole(error);
}

bool RoleEditWidegt::isAdding() const
{
    return m_nRoleId <= 0;
}

void RoleEditWidegt::reportFinished(bool added)
{
    emit signalEditFinised(added);
}
