#include "UserEditWidget.h"

#include "CuKPTClientLogManager.h"
#include "CuKPTClientUserManager.h"
#include "InputValidators.h"
#include "KPTClientAIManager.h"
#include "KptClient.h"
#include "OstrelJson.h"
#include "PlatformValueTexts.h"
#include "ZizariSdk.h"
#include "ZqLoaddingWidget.h"
#include "ZqTreeView.h"
#include "ZqTreeViewComboBox.h"
#include "ZqTreeViewExt.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDebug>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>

namespace {

constexpr int kLogAddUser = 7;
constexpr int kLogSetUser = 8;
constexpr int kLevel = 1;
constexpr int kNameMin = 3;
constexpr int kNameMax = 20;
constexpr int kNoteMax = 100;
// Every library bit: query, add, delete and modify.
constexpr int kMaskAll = 15;

QString eyeIcon(bool isShown)
{
    return QStringLiteral(":/images/default/login/%1").arg(isShown ? QStringLiteral("showS.png") : QStringLiteral("show.png"));
}

// Adds the libraries a user holds to those offered: on those the operator
// may grant what he holds himself (the caller limits them to that), so that
// every mask held shows as it is. Parents stay ahead of their children.
void addHeldLibraries(QVector<Node> &offered, const QVector<Node> &held)
{
    bool isAdded = false;
    for (Node node : held) {
        if (node.privilege <= 0)
            continue;
        node.privilege = kMaskAll;
        const auto same = std::find_if(
            offered.begin(), offered.end(), [&node](const Node &other) { return other.id == node.id; });
        if (same == offered.end()) {
            offered.append(node);
            isAdded = true;
        } else {
            same->privilege = kMaskAll;
        }
    }
    if (isAdded)
        std::stable_sort(
            offered.begin(), offered.end(), [](const Node &a, const Node &b) { return a.key < b.key; });
}

} // namespace

UserEditWidget::UserEditWidget(QWidget *parent)
    : PrivilegeEditorBase(parent)
{
    setObjectName(QStringLiteral("UserEditWidget"));
    buildForm(QStringLiteral("treeViewPersonPrivilege"), QSize(738, 584));
    const auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMinimumWidth(150);
        e->installEventFilter(this);
        return e;
    };
    m_labelName = new QLabel(this);
    m_lineEditUserName = edit("lineEditUserName");
    m_labelPassword = new QLabel(this);
    m_lineEditPassword = edit("lineEditPassword");
    m_labelRole = new QLabel(this);
    m_comboBoxRole = new QComboBox(this);
    m_comboBoxRole->setObjectName(QStringLiteral("comboBoxRole"));
    m_comboBoxRole->setMinimumWidth(150);
    m_labelOrga = new QLabel(this);
    m_labelOrga->setObjectName(QStringLiteral("labelOrga"));
    m_comboBoxOrga = new ZqTreeViewComboBox(this);
    m_comboBoxOrga->setObjectName(QStringLiteral("comboBoxOrga"));
    m_comboBoxOrga->setMinimumWidth(150);
    m_labelNote = new QLabel(this);
    m_lineEditNote = edit("lineEditNote");
    QGridLayout *grid = fieldsGrid();
    grid->addWidget(m_labelName, 0, 0);
    grid->addWidget(m_lineEditUserName, 0, 1);
    grid->addWidget(m_labelPassword, 0, 2);
    grid->addWidget(m_lineEditPassword, 0, 3);
    grid->addWidget(m_labelNote, 0, 4);
    grid->addWidget(m_lineEditNote, 0, 5);
    // A refused field keeps what was typed; the reason shows below it.
    grid->addWidget(makeFieldError(m_lineEditUserName), 1, 1);
    grid->addWidget(makeFieldError(m_lineEditPassword), 1, 3);
    grid->addWidget(makeFieldError(m_lineEditNote), 1, 5);
    grid->addWidget(m_labelRole, 2, 0);
    grid->addWidget(m_comboBoxRole, 2, 1);
    grid->addWidget(m_labelOrga, 2, 2);
    grid->addWidget(m_comboBoxOrga, 2, 3);

    initForm();
}

void UserEditWidget::initForm()
{
    hide();
    m_nUserId = -1;
    m_eye = m_lineEditPassword->addAction(QIcon(eyeIcon(false)), QLineEdit::TrailingPosition);
    connect(m_eye, &QAction::triggered, this, &UserEditWidget::viewPassword);
    setPasswordShown(false);
    initTranslation();
}

void UserEditWidget::initTranslation()
{
    m_labelTitle->setText(m_nUserId > 0 ? tr("TK_UserEdit") : tr("TK_UserAdd"));
    m_labelName->setText(tr("TK_UserName"));
    m_labelPassword->setText(tr("TK_Password"));
    m_labelRole->setText(tr("TK_RoleName"));
    m_labelOrga->setText(tr("TK_Orga"));
    m_labelNote->setText(tr("TK_Note"));
    // The fields' rules, shown while they are empty; an empty password of a
    // stored user keeps his own.
    showRule(m_lineEditUserName, tr("TK_UserNameRule"));
    showRule(m_lineEditPassword, m_nUserId > 0 ? tr("TK_PasswordKeptWhenEmpty") : tr("TK_PasswordRule"));
    showRule(m_lineEditNote, tr("TK_NoteRule"));
    m_groupTitle->setText(tr("TK_MenuPrivilege"));
    m_checkBoxSelectAll->setText(tr("TK_SelectAll"));
    m_tabWidget->setTabText(0, tr("TK_ChannelPrivilege"));
    m_tabWidget->setTabText(1, tr("TK_PersonPrivilege"));
    initLibraryTexts();
    m_pushButtonContinue->setText(tr("TK_Save&New"));
    m_pushButtonAdd->setText(m_nUserId > 0 ? tr("TK_UpDate") : tr("TK_Add"));
    m_pushButtonCancel->setText(tr("TK_Cancel"));
}

void UserEditWidget::setPasswordShown(bool isShown)
{
    m_isPasswordShown = isShown;
    m_lineEditPassword->setEchoMode(isShown ? QLineEdit::Normal : QLineEdit::Password);
    m_eye->setIcon(QIcon(eyeIcon(isShown)));
}

void UserEditWidget::viewPassword(bool)
{
    setPasswordShown(!m_isPasswordShown);
}

void UserEditWidget::showDialog(int userId)
{
    m_nUserId = userId;
    const bool isAdding = userId <= 0;
    m_pushButtonContinue->setVisible(isAdding);
    initTranslation();
    setPasswordShown(false);
    setFirstShowFlag(true);
    showInCenter();
}

void UserEditWidget::connectLists()
{
    connect(m_comboBoxRole, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &UserEditWidget::slotRoleChanged, Qt::UniqueConnection);
    connect(m_comboBoxOrga, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &UserEditWidget::slotOrgaChanged, Qt::UniqueConnection);
    connect(m_listWidgetChannelPrivilege, &QListWidget::currentItemChanged, this,
        &UserEditWidget::slotChannelPrivilegeChanged, Qt::UniqueConnection);
    connect(m_listWidgetMenuPrivilege, &QListWidget::itemChanged, this, &UserEditWidget::slotMenuPrivalegeChanged,
        Qt::UniqueConnection);
}

void UserEditWidget::disconnectLists()
{
    disconnect(m_comboBoxRole, nullptr, this, nullptr);
    disconnect(m_comboBoxOrga, nullptr, this, nullptr);
    disconnect(m_listWidgetChannelPrivilege, nullptr, this, nullptr);
    disconnect(m_listWidgetMenuPrivilege, nullptr, this, nullptr);
}

void UserEditWidget::doAfterWidgetShow()
{
    // A load started by hand replaces the one the show has timed: that one
    // would otherwise run inside this load while it serves events.
    setFirstShowFlag(false);
    setLoadOk(true);
    hideFieldErrors();
    if (m_nUserId <= 0) {
        m_lineEditUserName->clear();
        m_lineEditPassword->clear();
        m_lineEditNote->clear();
    } else if (!getUserInfoToEdit()) {
        qCritical() << "getUserInfoToEdit failed!";
        showLoadFailed();
        return;
    } else {
        m_lineEditUserName->setText(QString::fromStdString(KPT_TransDecrypt(m_user.get_user_name())));
        // The platform never hands a password out: an empty field keeps it.
        m_lineEditPassword->clear();
        m_lineEditNote->setText(QString::fromStdString(m_user.get_note()));
        m_working = m_userChannels.device_channel_privilege.channel_privileges;
    }
    ZqLoaddingWidget loading(this);
    loading.startLoadding(0);
    disconnectLists();
    m_hasLoadedRights = false;
    m_treeView->clearItemData();
    m_personTree->clearItemData();
    organizeRoleComboBox();
    rebuildForRole();
    m_checkBoxSelectAll->blockSignals(true);
    m_checkBoxSelectAll->setChecked(false);
    m_checkBoxSelectAll->blockSignals(false);
    markLoaded();
    if (m_nUserId > 0 && isSaveEnabled()) {
        m_loadedRights = shownRights(m_loaded, m_roleChannels.device_channel_privilege.channel_privileges);
        m_hasLoadedRights = true;
    }
    connectLists();
}

void UserEditWidget::rebuildForRole()
{
    // Without a role (a new user before the choice) every list is empty.
    const bool hasRole = organizeOrgaComboBox();
    if (m_nUserId <= 0) {
        m_working = hasRole ? m_roleChannels.device_channel_privilege.channel_privileges
                            : PrivilegeRules::PrivilegeMap();
    }
    organizeMenuPrivileges();
    organizeChannelPrivileges();
    organizeDeviceTree(false);
    organizeLibraries();
}

bool UserEditWidget::getUserInfoToEdit()
{
    m_userAnswer = OstrelGetUserResponseMessage();
    m_userChannels = OstrelGetUserChannelResponseMessage();
    if (!CuKPTClientUserManager::getInstance()->getUserInfo(m_nUserId, m_userAnswer, m_userChannels)) {
        qDebug() << "g_KptClientUserManager->getUserInfo failed!";
        return false;
    }
    if (m_userAnswer.getUserList().empty()) {
        qDebug() << "getUserInfo mis user " << m_nUserId;
        return false;
    }
    m_user = m_userAnswer.getUserList().front();
    m_userMenus = m_userAnswer.getMenuPrivilege(m_nUserId);
    return true;
}

void UserEditWidget::organizeRoleComboBox()
{
    std::vector<OstrelRole> roles;
    CuKPTClientUserManager::getInstance()->listUserRoles(roles);
    if (roles.empty()) {
        ZqMessageBoxFlowDownWidget::showMessage(tr("TK_CreateRoleFirset"), this, ZqMessageBoxFlowDownWidget::Error);
        qCritical() << "getRoleTypeNodeList failed!";
        return;
    }
    m_roles = roles;
    m_comboBoxRole->clear();
    // A new user has no role until the operator chooses one.
    m_comboBoxRole->setPlaceholderText(tr("TK_SelectRoleFist"));
    for (size_t i = 0; i < m_roles.size(); ++i) {
        const OstrelRole &role = m_roles.at(i);
        m_comboBoxRole->addItem(PlatformValueTexts::translate(QString::fromStdString(role.get_role_name())), int(i));
    }
    m_comboBoxRole->setCurrentIndex(-1);
    for (size_t i = 0; m_nUserId > 0 && i < m_roles.size(); ++i) {
        if (m_roles.at(i).get_id() == m_user.get_role_id())
            m_comboBoxRole->setCurrentIndex(int(i));
    }
}

const OstrelRole *UserEditWidget::selectedRole() const
{
    const int index = m_comboBoxRole->currentData().toInt();
    return m_comboBoxRole->currentIndex() < 0 || index < 0 || size_t(index) >= m_roles.size() ? nullptr
                                                                                              : &m_roles.at(size_t(index));
}

bool UserEditWidget::organizeOrgaComboBox()
{
    const OstrelRole *role = selectedRole();
    m_roleAnswer = OstrelGetRoleResponseMessage();
    m_roleChannels = OstrelGetRoleChannelResponseMessage();
    if (!role) {
        m_comboBoxOrga->clear();
        return false;
    }
    QVector<Node> items;
    if (!CuKPTClientUserManager::getInstance()->getRoleChannel(role->get_id(), m_roleAnswer, m_roleChannels, items)) {
        showLoadFailed();
        return false;
    }
    m_comboBoxOrga->clear();
    for (const Node &item : items) {
        m_comboBoxOrga->addItem(QIcon(), item.name, QVariant::fromValue(item));
        const auto *orga = static_cast<const OstrelGroup *>(item.object);
        if (m_nUserId > 0 && orga && orga->get_id() == m_user.get_group_id())
            m_comboBoxOrga->setCurrentIndex(m_comboBoxOrga->count() - 1);
    }
    return true;
}

std::vector<OstrelMenuPrivilege> UserEditWidget::offeredMenus() const
{
    const OstrelRole *role = selectedRole();
    std::vector<OstrelMenuPrivilege> menus
        = role ? m_roleAnswer.getMenuPrivilege(role->get_id()) : std::vector<OstrelMenuPrivilege>();
    // The role's menus, as far as the operator holds them himself.
    menus.erase(std::remove_if(menus.begin(), menus.end(),
                    [this](const OstrelMenuPrivilege &menu) { return !whyMenuNotGrantable(menu.get_id()).isEmpty(); }),
        menus.end());
    return menus;
}

QString UserEditWidget::whyNotGrantable(int channelId, int privilegeId) const
{
    const QString own = PrivilegeEditorBase::whyNotGrantable(channelId, privilegeId);
    const OstrelRole *role = selectedRole();
    // The administrators' users may hold any right; another role's users
    // only what the role holds.
    if (!own.isEmpty() || !role || role->get_id() == kAdministratorsRole)
        return own;
    const PrivilegeRules::PrivilegeMap &held = m_roleChannels.device_channel_privilege.channel_privileges;
    const auto entry = held.find(channelId);
    if (entry != held.end()
        && std::any_of(entry->second.begin(), entry->second.end(),
            [privilegeId](const OstrelChannelPrivilege &p) { return p.get_id() == privilegeId; }))
        return QString();
    return tr("TK_RightNotInRole")
        .arg(PlatformValueTexts::translate(QString::fromStdString(role->get_role_name())),
            rightOnChannel(channelId, privilegeId));
}

void UserEditWidget::offeredDevices(std::vector<OstrelDevice> &devices, ClientCache::ChannelVectors &channels) const
{
    devices = m_roleChannels.device_channel_privilege.devices;
    channels = m_roleChannels.device_channel_privilege.channels;
}

bool UserEditWidget::isMenuGranted(int menuId) const
{
    if (m_nUserId <= 0)
        return true;
    return std::any_of(
        m_userMenus.begin(), m_userMenus.end(), [menuId](const OstrelMenuPrivilege &m) { return m.get_id() == menuId; });
}

void UserEditWidget::organizeLibraries()
{
    const OstrelRole *role = selectedRole();
    int ownTemp = 0;
    m_tempLibraryId = ownTempLibrary(&ownTemp);
    if (!role) {
        qDebug() << "organizePersonGroupTree with out role info!";
        fillLibraryTree(m_personTree, {}, {});
        fillLibraryTree(m_plateTree, {}, {});
        setTempLibrary(0, 0);
        return;
    }
    // What the role holds, as far as the operator holds it too. A change
    // that keeps the user's role offers the libraries he holds as well: a
    // save leaves his rights as they are unless the operator changes them.
    const bool isKeepingHeld = m_nUserId > 0 && role->get_id() == m_user.get_role_id();
    KPTClientAIManager *ai = KPTClientAIManager::getInstance();
    const auto offered = [&](int kind) {
        QVector<Node> nodes = ai->getPersonGroupTreeNodesByIdNew(role->get_id(), 0, kind);
        if (isKeepingHeld)
            addHeldLibraries(nodes, ai->getPersonGroupTreeNodesByIdNew(0, m_nUserId, kind));
        const Masks own = ownMasks(kind);
        for (Node &node : nodes)
            node.privilege &= own.value(node.id, 0);
        return nodes;
    };
    const QVector<Node> faces = offered(kFaceLibraryKind);
    const QVector<Node> plates = offered(kPlateLibraryKind);
    Masks roleTemp;
    readMasks(role->get_id(), 0, kTemporaryLibraryKind, roleTemp);
    Masks face, plate, temporary;
    if (m_nUserId > 0
        && !(readMasks(0, m_nUserId, kFaceLibraryKind, face)
            && readMasks(0, m_nUserId, kPlateLibraryKind, plate)
            && readMasks(0, m_nUserId, kTemporaryLibraryKind, temporary))) {
        qWarning() << "organizeLibraries: the user's library masks could not be read";
        showLoadFailed();
    }
    const int tempOffered
        = (roleTemp.value(kTempLibraryKey) | (isKeepingHeld ? temporary.value(kTempLibraryKey) : 0))
        & ownTemp;
    if (m_nUserId <= 0) {
        // A new user starts with what the role holds.
        for (const Node &node : faces)
            face.insert(node.id, node.privilege);
        for (const Node &node : plates)
            plate.insert(node.id, node.privilege);
        temporary.insert(kTempLibraryKey, tempOffered);
    }
    fillLibraryTree(m_personTree, faces, face);
    fillLibraryTree(m_plateTree, plates, plate);
    setTempLibrary(tempOffered, temporary.value(kTempLibraryKey));
}

int UserEditWidget::getTempLibraryId() const
{
    int mask = 0;
    return ownTempLibrary(&mask);
}

void UserEditWidget::slotRoleChanged(int index)
{
    qDebug() << "slotRoleChanged " << index;
    ZqLoaddingWidget loading(this, true);
    loading.startLoadding(0);
    disconnectLists();
    setLoadOk(true);
    m_treeView->clearItemData();
    m_personTree->clearItemData();
    rebuildForRole();
    // A new user starts from the new role's rights; a stored user's changes
    // count from what he held when the form was loaded.
    if (m_nUserId <= 0)
        markLoaded();
    connectLists();
}

bool UserEditWidget::checkLineEdit(QLineEdit *lineEdit, QString &error)
{
    const QString text = lineEdit->text();
    QString one;
    if (lineEdit == m_lineEditUserName || lineEdit == m_lineEditPassword) {
        const bool isName = lineEdit == m_lineEditUserName;
        if (text.isEmpty()) {
            // While modifying an empty password keeps the stored one.
            if (!isName && m_nUserId > 0)
                return true;
            error += isName ? tr("TK_UserNameEmpty") : tr("TK_PasswordEmpty");
            return false;
        }
        if (!checkNormalString(text, one) || !checkStringLength(text, one, kNameMin, kNameMax)) {
            error += one;
            return false;
        }
        return true;
    }
    if (lineEdit == m_lineEditNote) {
        if (text.isEmpty())
            return true;
        if (hasSpecialChar(text, one) || !checkStringLength(text, one, 1, kNoteMax)) {
            error += one;
            return false;
        }
    }
    return true;
}

bool UserEditWidget::addOrUpdateUserInfo(QString &error)
{
    ZqLoaddingWidget loading(this, true);
    loading.startLoadding(0);
    const OstrelRole *role = selectedRole();
    const OstrelGroup *orga = selectedOrga();
    if (!role || !orga) {
        qDebug() << "addOrUpdateUserInfo with out role info!";
        error = !role ? tr("TK_SelectRoleFist") : tr("TK_SelectOrgaFist");
        return false;
    }
    const bool isModify = m_nUserId > 0;
    // A change keeps what the form does not show: real name, phone, e-mail
    // and whether the user is locked.
    OstrelUser user = isModify ? m_user : OstrelUser();
    user.set_user_name(m_lineEditUserName->text().toStdString());
    // Sent only when typed: an empty password keeps the stored one.
    user.set_user_password(m_lineEditPassword->text().toStdString());
    user.set_note(m_lineEditNote->text().toStdString());
    user.set_role_id(role->get_id());
    user.set_group_id(orga->get_id());
    user.set_level_id(kLevel);
    if (isModify)
        user.set_id(m_nUserId);
    OstrelAddUserRequestMessage request;
    request.setUser(user);
    Rights rights = shownRights(m_loaded, m_roleChannels.device_channel_privilege.channel_privileges);
    // Rights left as they were shown are not sent: written from the form
    // they would become grants of his own, dropping what it cannot show
    // (the libraries he holds with no bit, rights kept for him apart).
    const bool isRightsKept
        = isModify && m_hasLoadedRights && role->get_id() == m_user.get_role_id() && rights == m_loadedRights;
    if (!isRightsKept && isModify && !rightsToSend(rights)) {
        error = PrivilegeEditorBase::tr("TK_HeldRightsUnread");
        return false;
    }
    // Nothing is sent that the platform would refuse for a right the role
    // or the operator does not hold: the save says which and why.
    if (!isRightsKept) {
        error = refusedChange(rights.menus);
        if (!error.isEmpty())
            return false;
    }
    if (!isRightsKept) {
        if (rights.menus.empty()) {
            error = tr("TK_ChooseOnePrivilege");
            return false;
        }
        for (int32_t id : rights.menus)
            request.addMenuPrivilegeID(id);
        for (const auto &entry : rights.channels)
            request.addChannelPrivilegeID(entry.first, entry.second);
        request.setPersonGroupList(rights.masks);
    }
    // A save restating the user as loaded sends nothing, and logs nothing.
    if (isRightsKept && m_lineEditPassword->text().isEmpty()
        && ostrel::recordToJson(user) == ostrel::recordToJson(m_user)) {
        markUnchanged();
        return true;
    }
    CuKPTClientUserManager *users = CuKPTClientUserManager::getInstance();
    int newId = 0;
    const bool isOk = isModify ? users->updateUser(request) : users->addUser(request, newId);
    if (!isOk) {
        error = refusalText(users->getLastResult(), users->getLastErrorString());
        return false;
    }
    CuKPTClientLogManager::getInstance()->addUserLog(isModify ? kLogSetUser : kLogAddUser, m_lineEditUserName->text());
    return true;
}

bool UserEditWidget::Rights::operator==(const Rights &other) const
{
    const auto sameMask = [](const ST_MSGPersonGroupIDInfo &a, const ST_MSGPersonGroupIDInfo &b) {
        return a.kind == b.kind && a.group_id == b.group_id && a.mask == b.mask;
    };
    return menus == other.menus && channels == other.channels
        && std::equal(masks.begin(), masks.end(), other.masks.begin(), other.masks.end(), sameMask);
}

UserEditWidget::Rights UserEditWidget::shownRights(
    const PrivilegeRules::PrivilegeMap &held, const PrivilegeRules::PrivilegeMap &offered) const
{
    Rights rights;
    rights.menus = checkedMenuIds();
    // What he holds with the operator's changes, on every channel (the
    // tree shows one organization's), as far as his role offers it.
    rights.channels = channelLists(held);
    const OstrelRole *role = selectedRole();
    if (role && role->get_id() != kAdministratorsRole)
        PrivilegeRules::limitTo(rights.channels, offered);
    rights.masks = libraryMasks();
    return rights;
}

bool UserEditWidget::rightsToSend(Rights &rights)
{
    const OstrelRole *role = selectedRole();
    OstrelGetUserResponseMessage userNow;
    OstrelGetUserChannelResponseMessage channelsNow;
    OstrelGetRoleResponseMessage roleNow;
    OstrelGetRoleChannelResponseMessage offeredNow;
    QVector<Node> items;
    CuKPTClientUserManager *users = CuKPTClientUserManager::getInstance();
    if (!role || !users->getUserInfo(m_nUserId, userNow, channelsNow)
        || !users->getRoleChannel(role->get_id(), roleNow, offeredNow, items))
        return false;
    // What the role holds now bounds what may be granted.
    m_roleChannels = offeredNow;
    rights = shownRights(channelsNow.device_channel_privilege.channel_privileges,
        offeredNow.device_channel_privilege.channel_privileges);
    // Menus he holds of his role that the operator could not offer stay.
    const std::vector<OstrelMenuPrivilege> offered = offeredMenus();
    const std::vector<OstrelMenuPrivilege> ofRole = roleNow.getMenuPrivilege(role->get_id());
    for (const OstrelMenuPrivilege &menu : userNow.getMenuPrivilege(m_nUserId)) {
        const int id = menu.get_id();
        const auto isId = [id](const OstrelMenuPrivilege &m) { return m.get_id() == id; };
        if (std::none_of(offered.begin(), offered.end(), isId) && std::any_of(ofRole.begin(), ofRole.end(), isId))
            rights.menus.push_back(id);
    }
    // Libraries he holds that the trees did not show stay while he keeps
    // his role; a move gives him what the new role offers.
    return role->get_id() != m_user.get_role_id() || keepUnshownMasks(0, m_nUserId, rights.masks);
}

QList<QLineEdit *> UserEditWidget::checkedFields() const
{
    return { m_lineEditUserName, m_lineEditPassword, m_lineEditNote };
}

bool UserEditWidget::sendSave(QString &error)
{
    return addOrUpdateUserInfo(error);
}

bool UserEditWidget::isAdding() const
{
    return m_nUserId <= 0;
}

void UserEditWidget::reportFinished(bool added)
{
    emit signalEditUserFinised(added);
}
