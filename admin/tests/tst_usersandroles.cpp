// The role editor, the role table, the user editor and the user table
// against the demo platform, and the platform's rules on grants.
#include "CorvaneTestMain.h"
#include "CuKPTClientUserManager.h"
#include "KPTClientAIManager.h"
#include "KptClient.h"
#include "OstrelJson.h"
#include "PlatformHarness.h"
#include "PrivilegeRules.h"
#include "RoleEditWidegt.h"
#include "RoleWidget.h"
#include "SecondProgram.h"
#include "TimerMarker.h"
#include "ToastHistory.h"
#include "UserEditWidget.h"
#include "UserWidget.h"
#include "ZizariSdk.h"
#include "ZqMessageBoxFlowDownWidget.h"
#include "ZqMessageDialog.h"
#include "ZqPageToolView.h"
#include "ZqStandardItemModel.h"
#include "ZqTableView.h"
#include "ZqTreeItemExt.h"
#include "ZqTreeModelExt.h"
#include "ZqTreeView.h"
#include "ZqTreeViewExt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QtTest>

namespace {

constexpr int kIdRole = Qt::UserRole + 1;

QListWidget *list(QWidget &w, const char *name)
{
    return w.findChild<QListWidget *>(QLatin1String(name));
}

QLineEdit *edit(QWidget &w, const char *name)
{
    return w.findChild<QLineEdit *>(QLatin1String(name));
}

std::vector<int32_t> ints(const QJsonArray &array)
{
    std::vector<int32_t> out;
    for (const QJsonValue &v : array)
        out.push_back(v.toInt());
    return out;
}

// A user's record and rights as the platform hands them to the user
// editor: his record, menus, channel privileges and library masks by kind.
QJsonObject userAsStored(int userId)
{
    OstrelGetUserResponseMessage answer;
    OstrelGetUserChannelResponseMessage channels;
    if (!CuKPTClientUserManager::getInstance()->getUserInfo(userId, answer, channels)
        || answer.getUserList().empty())
        return QJsonObject();
    QJsonArray menus;
    for (const OstrelMenuPrivilege &menu : answer.getMenuPrivilege(userId))
        menus.append(menu.get_id());
    QJsonObject libraries;
    for (int kind : { 1, 2, 3 }) {
        OstrelGetArchiveGroupRequestMessage request;
        request.user_id = userId;
        request.group_kind = kind;
        OstrelGetArchiveGroupResponseMessage response;
        if (!KPTClientAIManager::getInstance()->getPersonGroupNew(request, response))
            return QJsonObject();
        // A library listed with no bit grants nothing.
        QJsonObject masks;
        for (const OstrelArchiveGroup &group : response.getArchiveGroupList()) {
            if (group.get_archive_group_privilege() != 0)
                masks.insert(QString::number(group.get_id()), group.get_archive_group_privilege());
        }
        libraries.insert(QString::number(kind), masks);
    }
    QJsonObject channelPrivileges;
    for (const auto &entry : channels.device_channel_privilege.channel_privileges) {
        QJsonArray ids;
        for (const OstrelChannelPrivilege &privilege : entry.second)
            ids.append(privilege.get_id());
        channelPrivileges.insert(QString::number(entry.first), ids);
    }
    return { { "user", ostrel::recordToJson(answer.getUserList().front()) }, { "menus", menus },
        { "channels", channelPrivileges }, { "libraries", libraries } };
}

// The first part of a stored record and its rights that differs after a
// save, with both values; empty when none does.
QString firstChange(const QJsonObject &before, const QJsonObject &after)
{
    for (auto part = before.begin(); part != before.end(); ++part) {
        if (after.value(part.key()) != part.value())
            return QString::fromUtf8(
                QJsonDocument(QJsonObject { { part.key(), after.value(part.key()) }, { "before", part.value() } })
                    .toJson(QJsonDocument::Compact));
    }
    return QString();
}

// The operation log records every save; no other table may change.
const QStringList kLogTables { PlatformHarness::kOperationLogTable };

// The fixture's fitters: the role "Device installers" (live view of DVS 3
// and Decoder 7) and its user fieldtech, whose program adds devices.
constexpr int kInstallers = 11;
constexpr int kFieldtech = 11;
// Organizations: Headquarters above North Campus (Building A, North Annex
// below it) and South Campus.
constexpr int kHeadquarters = 1;
constexpr int kNorthCampus = 2;
constexpr int kBuildingA = 3;
constexpr int kSouthCampus = 4;
constexpr int kNorthAnnex = 5;
// The state of a device the platform has not logged in to yet.
constexpr int kNewDeviceState = 3;
// Channel privileges.
constexpr int kLiveView = 1;
constexpr int kPtz = 3;

// An editor whose form loads when the test says so.
template <typename Base> class EditorOf : public Base
{
public:
    using Base::doAfterWidgetShow;
};

// Chooses an organization in an editor's organization box, as the operator
// does: the tree then shows that organization's devices (and the role
// editor's role belongs to it).
void selectOrga(PrivilegeEditorBase &editor, int orgaId)
{
    auto *orgas = editor.findChild<QComboBox *>("comboBoxOrga");
    for (int i = 0; i < orgas->count(); ++i) {
        const auto *orga = static_cast<const OstrelGroup *>(orgas->itemData(i, Qt::UserRole).value<Node>().object);
        if (orga && orga->get_id() == orgaId)
            orgas->setCurrentIndex(i);
    }
}

void selectPrivilege(QWidget &editor, int privilegeId)
{
    QListWidget *privileges = list(editor, "listWidgetChannelPrivilege");
    for (int row = 0; row < privileges->count(); ++row) {
        if (privileges->item(row)->data(kIdRole).toInt() == privilegeId)
            privileges->setCurrentRow(row);
    }
}

} // namespace

class TestUsersAndRoles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void seededUsersSaveUnchanged();
    void seededRolesSaveUnchanged();
    void addingARoleOffersWhatTheOperatorHolds();
    void addedRoleHoldsOnlyWhatIsTicked();
    void subMenuChecksItsParent();
    void roleInputChecks_data();
    void roleInputChecks();
    void channelCheckedForTwoPrivilegesIsSentWithBoth();
    void partlyHeldDeviceShowsPartlyTicked();
    void thermalChannelSurvivesANoteChange();
    void roleTableDeletesOnlyRolesNotInUse();
    void failedUserLookUpStopsARoleDeletion();
    void demoRefusesAMenuTheRequesterLacks();
    void userInputChecks_data();
    void userInputChecks();
    void refusedFieldKeepsWhatWasTypedAndSaysWhy();
    void addedUserGetsExactlyHisGrants();
    void rightsNotTouchedStayWhereTheyAreKept();
    void modifyWithoutPasswordKeepsIt();
    void userTablePagesAndDeletes();
    void failedRoleReadDisablesSaving();
    void plateLibrariesOfferTheOperatorsOwnMask();
    void storedRoleIsWhatTheDialogShows();
    void clearingAllUnticksEveryChannel();
    void newUserChoosesHisRole();
    void loadByHandReplacesTheTimedLoad();
    void roleEditTrimsItsUsersOwnMasks();
    void savesKeepTheRowsTheyDoNotChange();
    void refusalsSayWhy();
    void deviceAddedElsewhereSurvivesARoleSave();
    void deviceAddedElsewhereSurvivesAUserSave();
    void rightsStoredAreTheChangesMade_data();
    void rightsStoredAreTheChangesMade();
    void offeredRightsAreTheGrantableOnes();
    void refusedRightIsNamed();
    void libraryTickStoresThatLibraryAlone();

private:
    int addRole(const QString &name, std::vector<int32_t> menus, const std::map<int32_t, std::vector<int32_t>> &channels,
        const std::vector<ST_MSGPersonGroupIDInfo> &masks = {});
    // Menus or masks given make grants of the user's own.
    int addUser(const QString &name, int roleId, std::vector<int32_t> menus = {},
        const std::vector<ST_MSGPersonGroupIDInfo> &masks = {},
        const std::map<int32_t, std::vector<int32_t>> &channels = {});
    QJsonArray journal(const char *className) const { return m_harness->journalOf(QLatin1String(className)); }
    QStringList logNotes(int optionId) const;
    // Gives a user grants of his own: these menus and channel privileges.
    bool grantOwn(int userId, int roleId, const std::vector<int32_t> &menus,
        const std::map<int32_t, std::vector<int32_t>> &channels);
    // A recorder of eight channels that fieldtech's program adds, as the
    // device page does; its id, 0 when refused. The program starts (and
    // logs in as the login window does) on first use.
    int addedByFitter();
    // The role editor's organization is the role's: a row that switched it
    // left the fitters' role elsewhere, where they may not add a device at
    // the top. Moves it back to the top organization.
    bool installersAtTheTop();

    std::unique_ptr<PlatformHarness> m_harness;
    std::unique_ptr<SecondProgram> m_fitter;
    int m_recorders = 0;
};

void TestUsersAndRoles::initTestCase()
{
    m_harness = std::make_unique<PlatformHarness>();
    QVERIFY(m_harness->isRunning());
    // A device added logs in at once: no test waits for its first state.
    QVERIFY(m_harness->control({ "device-online-delay", "--ms", "0" }));
    QVERIFY(m_harness->login());
}

// Every user of the demo passes the editor's own checks, and saved unchanged
// he sends nothing: no request, no operation log entry, no stored row
// changed; the dialog just closes. Runs first: the users are those of the
// fixture. Users alike in all the editor shows but their names (the
// fixture's seventeen visitors) load once: their names pass the checks.
void TestUsersAndRoles::seededUsersSaveUnchanged()
{
    std::vector<OstrelUser> users;
    QVERIFY(CuKPTClientUserManager::getInstance()->listUsers(1, 100, users));
    QCOMPARE(users.size(), size_t(25));
    QVERIFY(PlatformHarness::settleRequests());
    const QMap<QString, QStringList> rowsBefore = m_harness->storedRows();
    const int modifies = journal("OstrelModifyUserRequestMessage").size();
    const int logs = journal("OstrelAddUserLogRequestMessage").size();
    QSet<QByteArray> shapes;
    EditorOf<UserEditWidget> editor;
    for (const OstrelUser &listed : users) {
        const QString name = QString::fromStdString(listed.get_user_name());
        const QJsonObject before = userAsStored(listed.get_id());
        QVERIFY2(!before.isEmpty(), qPrintable(name));
        QJsonObject shape = before;
        QJsonObject record = shape["user"].toObject();
        record.remove("id");
        record.remove("user_name");
        shape["user"] = record;
        if (!shapes.contains(QJsonDocument(shape).toJson(QJsonDocument::Compact))) {
            shapes.insert(QJsonDocument(shape).toJson(QJsonDocument::Compact));
        } else {
            QLineEdit *field = edit(editor, "lineEditUserName");
            field->setText(name);
            QString error;
            QVERIFY2(editor.checkLineEdit(field, error), qPrintable(name + ": " + error));
            continue;
        }
        editor.showDialog(listed.get_id());
        editor.doAfterWidgetShow();
        QVERIFY2(editor.isSaveEnabled(), qPrintable(name));
        QSignalSpy finished(&editor, &UserEditWidget::signalEditUserFinised);
        editor.on_pushButtonAdd_clicked();
        QStringList refusals;
        for (QLabel *error : editor.findChildren<QLabel *>(QRegularExpression("Error$"))) {
            if (!error->isHidden())
                refusals << error->objectName() + ": " + error->text();
        }
        QVERIFY2(!editor.isVisible(), qPrintable(name + ": " + refusals.join("; ")));
        QCOMPARE(finished.count(), 0);
        const QString changed = firstChange(before, userAsStored(listed.get_id()));
        QVERIFY2(changed.isEmpty(), qPrintable(name + ": " + changed));
    }
    QVERIFY(shapes.size() < int(users.size()));
    QVERIFY(PlatformHarness::settleRequests());
    QCOMPARE(journal("OstrelModifyUserRequestMessage").size(), modifies);
    QCOMPARE(journal("OstrelAddUserLogRequestMessage").size(), logs);
    const QString stored = PlatformHarness::firstRowChange(rowsBefore, m_harness->storedRows());
    QVERIFY2(stored.isEmpty(), qPrintable(stored));
}

namespace {
std::map<int32_t, std::vector<int32_t>> privilegeIds(const PrivilegeRules::PrivilegeMap &map);
bool storedMasks(int roleId, int kind, PrivilegeEditorBase::Masks &masks);

// A role's record and rights as the platform keeps them: record, menus,
// channel privileges and library masks by kind.
QJsonObject roleAsStored(int roleId)
{
    OstrelGetRoleResponseMessage roleAnswer;
    OstrelGetRoleChannelResponseMessage channelAnswer;
    QVector<Node> items;
    if (!CuKPTClientUserManager::getInstance()->getRoleChannel(roleId, roleAnswer, channelAnswer, items)
        || roleAnswer.getRole().empty())
        return QJsonObject();
    QJsonArray menus;
    for (const OstrelMenuPrivilege &menu : roleAnswer.getMenuPrivilege(roleId))
        menus.append(menu.get_id());
    QJsonObject channels;
    for (const auto &entry : privilegeIds(channelAnswer.device_channel_privilege.channel_privileges)) {
        QJsonArray ids;
        for (int32_t id : entry.second)
            ids.append(id);
        channels.insert(QString::number(entry.first), ids);
    }
    QJsonObject libraries;
    for (int kind : { 1, 2, 3 }) {
        PrivilegeEditorBase::Masks masks;
        if (!storedMasks(roleId, kind, masks))
            return QJsonObject();
        QJsonObject byId;
        for (auto it = masks.cbegin(); it != masks.cend(); ++it)
            byId.insert(QString::number(it.key()), it.value());
        libraries.insert(QString::number(kind), byId);
    }
    return { { "role", ostrel::recordToJson(roleAnswer.getRole().front()) }, { "menus", menus },
        { "channels", channels }, { "libraries", libraries } };
}

} // namespace

// Every role of the demo opens in the role editor, and saved unchanged it
// sends nothing: no request, no operation log entry, no stored row changed;
// the dialog just closes. Runs before any role is added.
void TestUsersAndRoles::seededRolesSaveUnchanged()
{
    std::vector<OstrelRole> roles;
    QVERIFY(CuKPTClientUserManager::getInstance()->listUserRoles(roles));
    QCOMPARE(roles.size(), size_t(8));
    QVERIFY(PlatformHarness::settleRequests());
    const QMap<QString, QStringList> rowsBefore = m_harness->storedRows();
    const int modifies = journal("OstrelModifyRoleRequestMessage").size();
    const int logs = journal("OstrelAddUserLogRequestMessage").size();
    EditorOf<RoleEditWidegt> editor;
    for (const OstrelRole &listed : roles) {
        const QString name = QString::fromStdString(listed.get_role_name());
        const QJsonObject before = roleAsStored(listed.get_id());
        QVERIFY2(!before.isEmpty(), qPrintable(name));
        editor.showDialog(listed.get_id());
        editor.doAfterWidgetShow();
        QVERIFY2(editor.isSaveEnabled(), qPrintable(name));
        QSignalSpy finished(&editor, &RoleEditWidegt::signalEditFinised);
        editor.on_pushButtonAdd_clicked();
        QVERIFY2(!editor.isVisible(), qPrintable(name));
        QCOMPARE(finished.count(), 0);
        const QString changed = firstChange(before, roleAsStored(listed.get_id()));
        QVERIFY2(changed.isEmpty(), qPrintable(name + ": " + changed));
    }
    QVERIFY(PlatformHarness::settleRequests());
    QCOMPARE(journal("OstrelModifyRoleRequestMessage").size(), modifies);
    QCOMPARE(journal("OstrelAddUserLogRequestMessage").size(), logs);
    const QString stored = PlatformHarness::firstRowChange(rowsBefore, m_harness->storedRows());
    QVERIFY2(stored.isEmpty(), qPrintable(stored));
}

int TestUsersAndRoles::addRole(const QString &name, std::vector<int32_t> menus,
    const std::map<int32_t, std::vector<int32_t>> &channels, const std::vector<ST_MSGPersonGroupIDInfo> &masks)
{
    OstrelAddRoleRequestMessage request;
    OstrelRole role;
    role.set_role_name(name.toStdString());
    role.set_group_id(1);
    request.setRole(role);
    for (int32_t id : menus)
        request.addMenuPrivilegeID(id);
    for (const auto &entry : channels)
        request.addChannelPrivilegeID(entry.first, entry.second);
    request.setPersonGroupList(masks);
    int id = 0;
    return CuKPTClientUserManager::getInstance()->addRole(request, id) ? id : 0;
}

int TestUsersAndRoles::addUser(const QString &name, int roleId, std::vector<int32_t> menus,
    const std::vector<ST_MSGPersonGroupIDInfo> &masks, const std::map<int32_t, std::vector<int32_t>> &channels)
{
    OstrelAddUserRequestMessage request;
    OstrelUser user;
    user.set_user_name(name.toStdString());
    user.set_user_password("secret123");
    user.set_role_id(roleId);
    request.setUser(user);
    request.addRoleID(roleId);
    for (int32_t id : menus)
        request.addMenuPrivilegeID(id);
    for (const auto &entry : channels)
        request.addChannelPrivilegeID(entry.first, entry.second);
    request.setPersonGroupList(masks);
    int id = 0;
    return CuKPTClientUserManager::getInstance()->addUser(request, id) ? id : 0;
}

bool TestUsersAndRoles::grantOwn(int userId, int roleId, const std::vector<int32_t> &menus,
    const std::map<int32_t, std::vector<int32_t>> &channels)
{
    OstrelGetUserResponseMessage answer;
    OstrelGetUserChannelResponseMessage held;
    if (!CuKPTClientUserManager::getInstance()->getUserInfo(userId, answer, held) || answer.getUserList().empty())
        return false;
    OstrelAddUserRequestMessage request;
    request.setUser(answer.getUserList().front());
    request.addRoleID(roleId);
    for (int32_t id : menus)
        request.addMenuPrivilegeID(id);
    for (const auto &entry : channels)
        request.addChannelPrivilegeID(entry.first, entry.second);
    return CuKPTClientUserManager::getInstance()->updateUser(request);
}

bool TestUsersAndRoles::installersAtTheTop()
{
    if (roleAsStored(kInstallers)["role"].toObject()["group_id"].toInt() == kHeadquarters)
        return true;
    EditorOf<RoleEditWidegt> mover;
    mover.showDialog(kInstallers);
    mover.doAfterWidgetShow();
    selectOrga(mover, kHeadquarters);
    mover.on_pushButtonAdd_clicked();
    return roleAsStored(kInstallers)["role"].toObject()["group_id"].toInt() == kHeadquarters;
}

int TestUsersAndRoles::addedByFitter()
{
    if (!m_fitter) {
        m_fitter = std::make_unique<SecondProgram>(m_harness->port(), "fieldtech", "fieldtech123");
        if (!m_fitter->start()) {
            qWarning("The fitter's program did not log in: %s", qPrintable(m_fitter->loginError()));
            m_fitter.reset();
            return 0;
        }
    }
    ++m_recorders;
    const QString answer
        = m_fitter->ask(QStringLiteral("add-device DEVYARD%1 10.77.0.%2 8").arg(m_recorders, 2, 10, QLatin1Char('0')).arg(m_recorders));
    bool isId = false;
    const int id = answer.toInt(&isId);
    if (!isId) {
        qWarning("The fitter's program added no recorder: %s", qPrintable(answer));
        return 0;
    }
    // The platform tells this program of the device, then of the state its
    // first login to the device gave it: nothing of the add is left to come.
    const OstrelDevice *device = nullptr;
    const bool isSettled = PlatformHarness::waitFor([&] {
        device = KptClient::getInstance()->getDevicesById(id);
        return device && device->get_device_state() != kNewDeviceState;
    });
    return isSettled && PlatformHarness::settleNotifications() ? id : 0;
}

QStringList TestUsersAndRoles::logNotes(int optionId) const
{
    QStringList notes;
    for (const QJsonValue &entry : journal("OstrelAddUserLogRequestMessage")) {
        const QJsonObject log = entry.toObject()["fields"].toObject()["user_log"].toObject();
        if (log["log_type_option_id"].toInt() == optionId)
            notes << log["log_note"].toString();
    }
    return notes;
}

void TestUsersAndRoles::addingARoleOffersWhatTheOperatorHolds()
{
    RoleEditWidegt editor;
    editor.showDialog(-1);
    std::vector<OstrelMenuPrivilege> own;
    KptClient::getInstance()->getCurUserMenuPrivilege(own);
    QListWidget *menus = list(editor, "listWidgetMenuPrivilege");
    QTRY_COMPARE(menus->count(), int(own.size()));
    // A new role holds nothing until the operator ticks it: no menu, so no
    // channel privilege, no library and not the temporary library.
    for (int row = 0; row < menus->count(); ++row)
        QCOMPARE(menus->item(row)->checkState(), Qt::Unchecked);
    QListWidget *channels = list(editor, "listWidgetChannelPrivilege");
    QCOMPARE(channels->count(), 0);
    QVERIFY(editor.workingMap().empty());
    const QMap<int, PrivilegeEditorBase::Masks> shown = editor.shownMasks();
    QVERIFY(shown.value(1).isEmpty() && shown.value(2).isEmpty());
    QCOMPARE(shown.value(3).value(PrivilegeEditorBase::kTempLibraryKey), 0);
    QVERIFY(!editor.findChild<QCheckBox *>("checkBoxEdit")->isEnabled());
    // Every menu ticked: a channel privilege carried by two menus is listed once.
    editor.findChild<QCheckBox *>("checkBoxSelectAll")->setChecked(true);
    QSet<int> seen;
    for (int row = 0; row < channels->count(); ++row)
        QVERIFY(!seen.contains(channels->item(row)->data(kIdRole).toInt())
            && (seen.insert(channels->item(row)->data(kIdRole).toInt()), true));
    QVERIFY(channels->count() > 0);
    QVERIFY(editor.workingMap().empty());

    edit(editor, "lineEditRoleName")->setText(QStringLiteral("Added role"));
    QSignalSpy finished(&editor, &RoleEditWidegt::signalEditFinised);
    editor.on_pushButtonAdd_clicked();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toBool(), true);
    QVERIFY(PlatformHarness::waitFor([&] {
        const QStringList notes = logNotes(10);
        return !notes.isEmpty() && notes.last().endsWith(QStringLiteral("[Added role]"));
    }));
}

// A new role gets exactly what the editor shows: the one channel ticked for
// the privilege shown, and no privilege on any other channel.
void TestUsersAndRoles::addedRoleHoldsOnlyWhatIsTicked()
{
    RoleEditWidegt editor;
    editor.showDialog(-1);
    QTRY_VERIFY(list(editor, "listWidgetMenuPrivilege")->count() > 0);
    editor.findChild<QCheckBox *>("checkBoxSelectAll")->setChecked(true);
    QListWidget *channels = list(editor, "listWidgetChannelPrivilege");
    QTRY_VERIFY(channels->count() >= 2);
    auto *tree = editor.findChild<ZqTreeView *>("treeView");
    QVector<Node> nodes;
    QTRY_VERIFY((nodes.clear(), tree->getAllItemData(nodes), !nodes.isEmpty()));
    Node channel;
    int shownChannels = 0;
    for (const Node &node : nodes) {
        if (!PrivilegeRules::isChannelNode(node))
            continue;
        ++shownChannels;
        QVERIFY2(!node.checked, qPrintable(node.name));
        if (channel.id <= 0)
            channel = node;
    }
    QVERIFY(shownChannels > 1);
    channels->setCurrentRow(0);
    const int privilege = channels->item(0)->data(kIdRole).toInt();
    channel.checked = true;
    tree->updateItemCheckState({ channel });
    editor.stateChangedItems({ channel });
    edit(editor, "lineEditRoleName")->setText(QStringLiteral("One camera"));
    const int adds = journal("OstrelAddRoleRequestMessage").size();
    editor.on_pushButtonAdd_clicked();
    QCOMPARE(journal("OstrelAddRoleRequestMessage").size(), adds + 1);
    const QJsonObject sent = journal("OstrelAddRoleRequestMessage").last().toObject()["fields"].toObject();
    const QJsonObject lists = sent["channel_privilege_ids"].toObject();
    for (auto it = lists.begin(); it != lists.end(); ++it) {
        const std::vector<int32_t> ids = ints(it.value().toArray());
        if (it.key() == QString::number(channel.id))
            QCOMPARE(ids, std::vector<int32_t>({ privilege }));
        else
            QVERIFY2(ids.empty(), qPrintable(it.key()));
    }
    QVERIFY(lists.contains(QString::number(channel.id)));
}

void TestUsersAndRoles::subMenuChecksItsParent()
{
    RoleEditWidegt editor;
    editor.showDialog(-1);
    QListWidget *menus = list(editor, "listWidgetMenuPrivilege");
    QTRY_VERIFY(menus->count() > 0);
    QCheckBox *all = editor.findChild<QCheckBox *>("checkBoxSelectAll");
    all->setChecked(true);
    all->setChecked(false);
    const auto item = [&](int id) -> QListWidgetItem * {
        for (int row = 0; row < menus->count(); ++row) {
            if (menus->item(row)->data(kIdRole).toInt() == id)
                return menus->item(row);
        }
        return nullptr;
    };
    QVERIFY(item(1) && item(101));
    QCOMPARE(item(1)->checkState(), Qt::Unchecked);
    // Live view tour (code 001001) checks live view (001).
    item(101)->setCheckState(Qt::Checked);
    QCOMPARE(item(1)->checkState(), Qt::Checked);
    // Checking a parent leaves its sub-privileges; unchecking it clears them.
    item(101)->setCheckState(Qt::Unchecked);
    QCOMPARE(item(1)->checkState(), Qt::Checked);
    item(101)->setCheckState(Qt::Checked);
    item(1)->setCheckState(Qt::Unchecked);
    QCOMPARE(item(101)->checkState(), Qt::Unchecked);
}

void TestUsersAndRoles::roleInputChecks_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("passes");
    QTest::newRow("name of 20") << "lineEditRoleName" << QString(20, 'a') << true;
    QTest::newRow("name of 21") << "lineEditRoleName" << QString(21, 'a') << false;
    QTest::newRow("leading blank") << "lineEditRoleName" << " name" << false;
    QTest::newRow("hyphen") << "lineEditRoleName" << "a-b" << false;
    QTest::newRow("full stop") << "lineEditRoleName" << "a.b" << false;
    QTest::newRow("empty name") << "lineEditRoleName" << "" << false;
    QTest::newRow("note of 100") << "lineEditNode" << QString(100, 'n') << true;
    QTest::newRow("note of 101") << "lineEditNode" << QString(101, 'n') << false;
    QTest::newRow("empty note") << "lineEditNode" << "" << true;
}

void TestUsersAndRoles::roleInputChecks()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, passes);
    RoleEditWidegt editor;
    QLineEdit *line = edit(editor, field.toLatin1().constData());
    line->setText(text);
    QString error;
    QCOMPARE(editor.checkLineEdit(line, error), passes);
    QCOMPARE(error.isEmpty(), passes);
}

void TestUsersAndRoles::channelCheckedForTwoPrivilegesIsSentWithBoth()
{
    // A role with live view (which carries several channel privileges) and
    // no channel at all.
    const int roleId = addRole(QStringLiteral("Two privileges"), { 1 }, {});
    QVERIFY(roleId > 0);
    RoleEditWidegt editor;
    editor.showDialog(roleId);
    QListWidget *channels = list(editor, "listWidgetChannelPrivilege");
    QTRY_VERIFY(channels->count() >= 2);
    QVector<Node> nodes;
    QTRY_VERIFY((nodes.clear(), editor.findChild<ZqTreeView *>("treeView")->getAllItemData(nodes), !nodes.isEmpty()));
    Node channel;
    for (const Node &node : nodes) {
        if (PrivilegeRules::isChannelNode(node) && node.key.startsWith(QLatin1String("001#")))
            channel = node;
    }
    QVERIFY(channel.id > 0);
    QVERIFY(!channel.checked);
    const int first = channels->item(0)->data(kIdRole).toInt();
    const int second = channels->item(1)->data(kIdRole).toInt();
    // The operator checks the channel for the first privilege, then for the
    // second one.
    auto *tree = editor.findChild<ZqTreeView *>("treeView");
    channel.checked = true;
    tree->updateItemCheckState({ channel });
    editor.stateChangedItems({ channel });
    channels->setCurrentRow(1);
    tree->updateItemCheckState({ channel });
    editor.stateChangedItems({ channel });
    editor.on_pushButtonAdd_clicked();
    const QJsonObject sent = journal("OstrelModifyRoleRequestMessage").last().toObject()["fields"].toObject();
    std::vector<int32_t> ids
        = ints(sent["channel_privilege_ids"].toObject()[QString::number(channel.id)].toArray());
    std::sort(ids.begin(), ids.end());
    std::vector<int32_t> expected { first, second };
    std::sort(expected.begin(), expected.end());
    QCOMPARE(ids, expected);
}

// A role holding a privilege on some channels of a device shows the device
// partly ticked when opened, as it showed while they were ticked by hand.
void TestUsersAndRoles::partlyHeldDeviceShowsPartlyTicked()
{
    const auto deviceState = [](RoleEditWidegt &editor, int deviceId, int privilegeId) {
        QListWidget *privileges = list(editor, "listWidgetChannelPrivilege");
        for (int row = 0; row < privileges->count(); ++row) {
            if (privileges->item(row)->data(kIdRole).toInt() == privilegeId)
                privileges->setCurrentRow(row);
        }
        auto *tree = editor.findChild<ZqTreeView *>("treeView");
        QVector<Node> nodes;
        tree->getAllItemData(nodes);
        for (const Node &node : qAsConst(nodes)) {
            if (keyPartCount(node.key) == 2 && node.id == deviceId)
                return int(tree->itemModel()->findItemByKey(node.key)->checkState());
        }
        return -1;
    };
    // The operators watch the first four of DEV00002's eight channels and
    // steer them; the map viewers watch all of them.
    const int recorder = KptClient::getInstance()->getChannelByUid("DEV00002_001")->get_device_id();
    RoleEditWidegt operators;
    operators.showDialog(2);
    QTRY_VERIFY(list(operators, "listWidgetChannelPrivilege")->count() > 0);
    QCOMPARE(deviceState(operators, recorder, 1), int(Qt::PartiallyChecked));
    QCOMPARE(deviceState(operators, recorder, 3), int(Qt::PartiallyChecked));
    RoleEditWidegt viewers;
    viewers.showDialog(12);
    QTRY_VERIFY(list(viewers, "listWidgetChannelPrivilege")->count() > 0);
    QCOMPARE(deviceState(viewers, recorder, 1), int(Qt::Checked));
}

void TestUsersAndRoles::thermalChannelSurvivesANoteChange()
{
    // The fixture's "Thermal watch" role (15) holds live view of DEV00012's
    // two thermal channels.
    const OstrelChannel *thermal = KptClient::getInstance()->getChannelByUid("DEV00012_001");
    const OstrelChannel *second = KptClient::getInstance()->getChannelByUid("DEV00012_002");
    QVERIFY(thermal && second);
    QCOMPARE(second->get_channel_type_id(), 14);
    const int roleId = 15;
    RoleEditWidegt editor;
    editor.showDialog(roleId);
    QTRY_VERIFY(list(editor, "listWidgetChannelPrivilege")->count() > 0);
    edit(editor, "lineEditNode")->setText(QStringLiteral("night shift"));
    QSignalSpy finished(&editor, &RoleEditWidegt::signalEditFinised);
    editor.on_pushButtonAdd_clicked();
    QCOMPARE(finished.count(), 1);
    OstrelGetRoleResponseMessage role;
    OstrelGetRoleChannelResponseMessage privileges;
    QVector<Node> items;
    QVERIFY(CuKPTClientUserManager::getInstance()->getRoleChannel(roleId, role, privileges, items));
    QCOMPARE(role.getRole().front().get_role_note(), std::string("night shift"));
    const auto &held = privileges.device_channel_privilege.channel_privileges;
    for (const OstrelChannel *channel : { thermal, second }) {
        QVERIFY(held.count(channel->get_id()));
        QCOMPARE(held.at(channel->get_id()).front().get_id(), 1);
    }
}

void TestUsersAndRoles::roleTableDeletesOnlyRolesNotInUse()
{
    const int a = addRole(QStringLiteral("Spare A"), { 1 }, {});
    const int b = addRole(QStringLiteral("Spare B"), { 1 }, {});
    const int c = addRole(QStringLiteral("Spare C"), { 1 }, {});
    QVERIFY(a && b && c);
    QVERIFY(addUser(QStringLiteral("holder_b"), b) > 0);
    RoleWidget page;
    page.slotGoToPage(1, 20);
    QTableWidget *t = page.table()->tableWidget();
    for (int id : { 1, 2 }) {
        const int row = page.table()->findRowByKey(QString::number(id));
        QVERIFY(row >= 0);
        QVERIFY(!t->item(row, 0)->data(Qt::CheckStateRole).isValid());
    }
    QVERIFY(t->item(page.table()->findRowByKey(QString::number(a)), 0)->data(Qt::CheckStateRole).isValid());
    for (int row = 0; row < t->rowCount(); ++row) {
        const QString name = t->item(row, 1)->text();
        if (name.startsWith(QLatin1String("Spare ")))
            t->item(row, 0)->setCheckState(Qt::Checked);
    }
    QCOMPARE(page.table()->getCheckedRowKeys().size(), 3);
    page.on_pushButtonDelete_clicked();
    emit page.messageDialog()->signalConfirmed();
    std::vector<OstrelRole> roles;
    QVERIFY(CuKPTClientUserManager::getInstance()->listUserRoles(roles));
    QSet<int> left;
    for (const OstrelRole &role : roles)
        left.insert(role.get_id());
    QVERIFY(!left.contains(a) && left.contains(b) && !left.contains(c));
    QVERIFY(PlatformHarness::waitFor([&] {
        const QStringList notes = logNotes(9);
        return !notes.isEmpty() && notes.last().endsWith(QStringLiteral("[Spare A,Spare C]"));
    }));
    // A role in use is said to be so before anything is asked.
    page.slotGoToPage(1, 20);
    page.messageDialog()->hide();
    const int before = journal("OstrelDelRoleRequestMessage").size();
    page.slotOperatorButtonClicked(OperatorDelete, QString::number(b));
    QVERIFY(!page.messageDialog()->isVisible());
    emit page.messageDialog()->signalConfirmed();
    QCOMPARE(journal("OstrelDelRoleRequestMessage").size(), before);
    // The next question's answer runs its own action only: one role.
    const int d = addRole(QStringLiteral("Spare D"), { 1 }, {});
    QVERIFY(d > 0);
    page.slotGoToPage(1, 20);
    const int deletes = journal("OstrelDelRoleRequestMessage").size();
    page.slotOperatorButtonClicked(OperatorDelete, QString::number(d));
    emit page.messageDialog()->signalConfirmed();
    const QJsonArray all = journal("OstrelDelRoleRequestMessage");
    QCOMPARE(all.size(), deletes + 1);
    QCOMPARE(ints(all.last().toObject()["fields"].toObject()["list_id"].toArray()), std::vector<int32_t>({ d }));
}

void TestUsersAndRoles::failedUserLookUpStopsARoleDeletion()
{
    const int roleId = addRole(QStringLiteral("Guarded"), { 1 }, {});
    QVERIFY(roleId > 0);
    RoleWidget page;
    page.slotGoToPage(1, 20);
    const int deletes = journal("OstrelDelRoleRequestMessage").size();
    QVERIFY(m_harness->control({ "answer", "--class", "OstrelGetUserRequestMessage", "--code", "-6048" }));
    page.slotOperatorButtonClicked(OperatorDelete, QString::number(roleId));
    emit page.messageDialog()->signalConfirmed();
    QCOMPARE(journal("OstrelDelRoleRequestMessage").size(), deletes);
}

void TestUsersAndRoles::demoRefusesAMenuTheRequesterLacks()
{
    // The operator holds menus 1, 2 and 8; the user page (10) is not his to
    // give. An outside client's request, which no editor of the program
    // would send: a bare session of the client library stands for it.
    int handle = 0;
    QCOMPARE(KPT_Login("127.0.0.1", m_harness->port(), "operator", "operator123", &handle, nullptr, nullptr), 0);
    OstrelAddRoleRequestMessage request;
    OstrelRole role;
    role.set_role_name("Escalated");
    request.setRole(role);
    request.addMenuPrivilegeID(1);
    request.addMenuPrivilegeID(10);
    OstrelAddRoleResponseMessage answer;
    const int code = KPT_AddRole(handle, request, answer);
    KPT_Logout("operator", handle);
    QVERIFY(code == -6047 || answer.id == -6047);
    std::vector<OstrelRole> roles;
    CuKPTClientUserManager::getInstance()->listUserRoles(roles);
    for (const OstrelRole &r : roles)
        QVERIFY(r.get_role_name() != "Escalated");
}

void TestUsersAndRoles::userInputChecks_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("passes");
    QTest::newRow("name ab") << "lineEditUserName" << "ab" << false;
    QTest::newRow("name with blank") << "lineEditUserName" << "a b" << false;
    QTest::newRow("name abc") << "lineEditUserName" << "abc" << true;
    QTest::newRow("name of 21") << "lineEditUserName" << QString(21, 'u') << false;
    QTest::newRow("password ab") << "lineEditPassword" << "ab" << false;
    QTest::newRow("password empty on add") << "lineEditPassword" << "" << false;
    QTest::newRow("note of 100") << "lineEditNote" << QString(100, 'n') << true;
    QTest::newRow("note of 101") << "lineEditNote" << QString(101, 'n') << false;
    QTest::newRow("empty note") << "lineEditNote" << "" << true;
}

void TestUsersAndRoles::userInputChecks()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, passes);
    UserEditWidget editor;
    QLineEdit *line = edit(editor, field.toLatin1().constData());
    line->setText(text);
    QString error;
    QCOMPARE(editor.checkLineEdit(line, error), passes);
}

// A field shows its rule while empty; a refused value stays as typed, on
// leaving the field and on saving, with the reason below it; nothing is sent.
void TestUsersAndRoles::refusedFieldKeepsWhatWasTypedAndSaysWhy()
{
    const auto check = [this](PrivilegeEditorBase &editor, const char *field, const QString &rule,
                           const QString &refused, const char *requestClass) {
        QLineEdit *line = edit(editor, field);
        auto *error = editor.findChild<QLabel *>(QLatin1String(field) + QStringLiteral("Error"));
        QVERIFY(line && error);
        QCOMPARE(line->placeholderText(), rule);
        QVERIFY(error->isHidden());
        line->setText(refused);
        QFocusEvent leave(QEvent::FocusOut);
        QCoreApplication::sendEvent(line, &leave);
        QCOMPARE(line->text(), refused);
        QVERIFY(!error->isHidden() && !error->text().isEmpty());
        error->hide();
        const int sent = journal(requestClass).size();
        editor.on_pushButtonAdd_clicked();
        QVERIFY(editor.isVisible());
        QCOMPARE(line->text(), refused);
        QVERIFY(!error->isHidden() && !error->text().isEmpty());
        QCOMPARE(line->toolTip(), error->text());
        QCOMPARE(journal(requestClass).size(), sent);
    };
    UserEditWidget user;
    user.showDialog(-1);
    QTRY_VERIFY(user.findChild<QComboBox *>("comboBoxRole")->count() > 0);
    edit(user, "lineEditPassword")->setText(QStringLiteral("secret123"));
    check(user, "lineEditUserName", QStringLiteral("TK_UserNameRule"), QStringLiteral("ab"),
        "OstrelAddUserRequestMessage");
    QCOMPARE(edit(user, "lineEditPassword")->placeholderText(), QStringLiteral("TK_PasswordRule"));
    RoleEditWidegt role;
    role.showDialog(-1);
    QTRY_VERIFY(list(role, "listWidgetMenuPrivilege")->count() > 0);
    check(role, "lineEditRoleName", QStringLiteral("TK_RoleNameRule"), QStringLiteral("Night#shift"),
        "OstrelAddRoleRequestMessage");
    // A stored user's empty password keeps his own, as the field says.
    UserEditWidget stored;
    stored.showDialog(2);
    QCOMPARE(edit(stored, "lineEditPassword")->placeholderText(), QStringLiteral("TK_PasswordKeptWhenEmpty"));
}

// A save that leaves a user's rights as they were shown keeps them where
// the platform keeps them: grants of his own stay his own, row for row, and
// a user on his role's rights stays on them (no grant of his own appears),
// whatever else of his record changes.
void TestUsersAndRoles::rightsNotTouchedStayWhereTheyAreKept()
{
    class Editor : public UserEditWidget
    {
    public:
        using UserEditWidget::doAfterWidgetShow;
    };
    const int own = addUser(QStringLiteral("ownrights"), 2, { 1, 8 });
    const int onRole = addUser(QStringLiteral("rolerights"), 2);
    QVERIFY(own > 0 && onRole > 0);
    const auto save = [](int userId, const QString &note) {
        Editor editor;
        editor.showDialog(userId);
        editor.doAfterWidgetShow();
        if (!note.isNull())
            edit(editor, "lineEditNote")->setText(note);
        QSignalSpy finished(&editor, &UserEditWidget::signalEditUserFinised);
        editor.on_pushButtonAdd_clicked();
        // An unchanged save closes the dialog without a report.
        return note.isNull() ? !editor.isVisible() && finished.isEmpty() : finished.count() == 1;
    };
    const QMap<QString, QStringList> before = m_harness->storedRows(kLogTables);
    QVERIFY(save(own, QString()));
    QVERIFY(save(onRole, QString()));
    QString changed = PlatformHarness::firstRowChange(before, m_harness->storedRows(kLogTables));
    QVERIFY2(changed.isEmpty(), qPrintable(changed));

    // A new note changes the profiles alone.
    QVERIFY(save(own, QStringLiteral("own grants")));
    QVERIFY(save(onRole, QStringLiteral("role grants")));
    QMap<QString, QStringList> after = m_harness->storedRows(kLogTables);
    QVERIFY(after.value("users_profiles") != before.value("users_profiles"));
    after.remove("users_profiles");
    QMap<QString, QStringList> rest = before;
    rest.remove("users_profiles");
    changed = PlatformHarness::firstRowChange(rest, after);
    QVERIFY2(changed.isEmpty(), qPrintable(changed));
}

void TestUsersAndRoles::addedUserGetsExactlyHisGrants()
{
    // A role with four menus and live view on three cameras.
    std::map<int32_t, std::vector<int32_t>> cameras;
    for (const char *uid : { "DEV00001_001", "DEV00004_001", "DEV00006_001" })
        cameras[KptClient::getInstance()->getChannelByUid(uid)->get_id()] = { 1 };
    ST_MSGPersonGroupIDInfo temporary;
    temporary.kind = 3;
    temporary.group_id = 999;
    temporary.mask = 12;
    const int roleId = addRole(QStringLiteral("Watchers"), { 1, 2, 7, 8 }, cameras, { temporary });
    QVERIFY(roleId > 0);
    UserEditWidget editor;
    editor.showDialog(-1);
    QComboBox *roles = editor.findChild<QComboBox *>("comboBoxRole");
    QTRY_VERIFY(roles->count() > 0);
    roles->setCurrentIndex(roles->findText(QStringLiteral("Watchers")));
    QListWidget *menus = list(editor, "listWidgetMenuPrivilege");
    QTRY_COMPARE(menus->count(), 4);
    for (int row = 0; row < menus->count(); ++row)
        QCOMPARE(menus->item(row)->checkState(), Qt::Checked);
    QVERIFY(editor.findChild<QCheckBox *>("checkBoxTempLibQuery")->isChecked());
    QVERIFY(editor.findChild<QCheckBox *>("checkBoxEdit")->isChecked());
    // Two of the four menus for the user.
    for (int row = 0; row < menus->count(); ++row) {
        const int id = menus->item(row)->data(kIdRole).toInt();
        if (id == 2 || id == 8)
            menus->item(row)->setCheckState(Qt::Unchecked);
    }
    edit(editor, "lineEditUserName")->setText(QStringLiteral("watcher1"));
    edit(editor, "lineEditPassword")->setText(QStringLiteral("watch123"));
    QSignalSpy finished(&editor, &UserEditWidget::signalEditUserFinised);
    editor.on_pushButtonAdd_clicked();
    QCOMPARE(finished.count(), 1);
    const QJsonObject sent = journal("OstrelAddUserRequestMessage").last().toObject()["fields"].toObject();
    QCOMPARE(sent["user"].toObject()["user_name"].toString(), QStringLiteral("watcher1"));
    QCOMPARE(sent["user"].toObject()["level_id"].toInt(), 1);
    QCOMPARE(ints(sent["menu_privilege_ids"].toArray()), std::vector<int32_t>({ 1, 7 }));
    const int tempLibrary = editor.getTempLibraryId();
    bool hasTemp = false;
    for (const QJsonValue &pair : sent["person_groups"].toArray())
        hasTemp = hasTemp
            || (pair.toObject()["group_id"].toInt() == tempLibrary && pair.toObject()["mask"].toInt() == 12
                && pair.toObject()["kind"].toInt() == 3);
    QVERIFY(tempLibrary == UserEditWidget::kNoTempLibrary || hasTemp);

    // He holds exactly those two menus and the three cameras.
    std::vector<OstrelUser> users;
    QVERIFY(CuKPTClientUserManager::getInstance()->listUsers(1, 100, users));
    const auto watcher = std::find_if(
        users.begin(), users.end(), [](const OstrelUser &user) { return user.get_user_name() == "watcher1"; });
    QVERIFY(watcher != users.end());
    const QJsonObject stored = userAsStored(watcher->get_id());
    QCOMPARE(ints(stored["menus"].toArray()), std::vector<int32_t>({ 1, 7 }));
    QCOMPARE(stored["channels"].toObject().size(), 3);
}

void TestUsersAndRoles::modifyWithoutPasswordKeepsIt()
{
    std::vector<OstrelUser> users;
    CuKPTClientUserManager::getInstance()->listUsers(1, 100, users);
    int userId = 0;
    for (const OstrelUser &user : users) {
        if (user.get_user_name() == "watcher1")
            userId = user.get_id();
    }
    QVERIFY(userId > 0);
    UserEditWidget editor;
    editor.showDialog(userId);
    QTRY_COMPARE(edit(editor, "lineEditUserName")->text(), QStringLiteral("watcher1"));
    QTRY_VERIFY(list(editor, "listWidgetMenuPrivilege")->count() > 0);
    QVERIFY(edit(editor, "lineEditPassword")->text().isEmpty());
    edit(editor, "lineEditNote")->setText(QStringLiteral("desk two"));
    QSignalSpy finished(&editor, &UserEditWidget::signalEditUserFinised);
    editor.on_pushButtonAdd_clicked();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
    // His password still lets him in: a login checks it as any client's
    // would (a bare session of the client library, nothing else of it).
    int handle = 0;
    QCOMPARE(KPT_Login("127.0.0.1", m_harness->port(), "watcher1", "watch123", &handle, nullptr, nullptr), 0);
    KPT_Logout("watcher1", handle);

    // Then another user whose read fails: watcher1's values are never sent
    // under his id.
    const int other = addUser(QStringLiteral("other_b"), 3);
    QVERIFY(other > 0);
    editor.close();
    QVERIFY(m_harness->control({ "answer", "--class", "OstrelGetUserRequestMessage", "--code", "-6048" }));
    const int modifies = journal("OstrelModifyUserRequestMessage").size();
    editor.showDialog(other);
    QTRY_VERIFY(!editor.isSaveEnabled());
    editor.on_pushButtonAdd_clicked();
    QCOMPARE(journal("OstrelModifyUserRequestMessage").size(), modifies);
}

void TestUsersAndRoles::userTablePagesAndDeletes()
{
    // The fixture holds 25 users (visitor01 ... visitor17 among them).
    UserWidget page;
    page.slotGoToPage(1, 20);
    QTableWidget *t = page.table()->tableWidget();
    QCOMPARE(t->rowCount(), 20);
    QVERIFY(!t->item(page.table()->findRowByKey(QStringLiteral("1")), 0)->data(Qt::CheckStateRole).isValid());
    const int total = page.pageTool()->getTotalCount();
    QVERIFY(total >= 25);
    page.slotGoToPage(2, 20);
    QCOMPARE(t->rowCount(), qMin(20, total - 20));
    QCOMPARE(t->item(0, 0)->text(), QStringLiteral("21"));

    // Several users: one deletion, one log with the names in table order.
    QStringList names;
    for (int row = 0; row < t->rowCount() && names.size() < 2; ++row) {
        if (t->item(row, 1)->text().startsWith(QLatin1String("visitor"))) {
            t->item(row, 0)->setCheckState(Qt::Checked);
            names << t->item(row, 1)->text();
        }
    }
    QCOMPARE(names.size(), 2);
    page.on_pushButtonDelete_clicked();
    emit page.messageDialog()->signalConfirmed();
    QVERIFY(PlatformHarness::waitFor([&] {
        const QStringList notes = logNotes(6);
        return !notes.isEmpty() && notes.last().endsWith(QLatin1Char('[') + names.join(',') + QLatin1Char(']'));
    }));

    // A refused deletion keeps the row.
    QString kept;
    std::vector<OstrelUser> all;
    CuKPTClientUserManager::getInstance()->listUsers(1, 100, all);
    for (const OstrelUser &user : all) {
        if (page.table()->findRowByKey(QString::number(user.get_id())) >= 0)
            kept = QString::number(user.get_id());
    }
    QVERIFY(!kept.isEmpty());
    QVERIFY(m_harness->control({ "answer", "--class", "OstrelDelUserRequestMessage", "--code", "-6048" }));
    page.slotOperatorButtonClicked(OperatorDelete, kept);
    emit page.messageDialog()->signalConfirmed();
    QVERIFY(page.table()->findRowByKey(kept) >= 0);
}

void TestUsersAndRoles::failedRoleReadDisablesSaving()
{
    // More than a hundred devices: the administrators' privileges come in
    // several pages, and the second one fails.
    QVERIFY(m_harness->control({ "add-devices", "--count", "120", "--channels", "2", "--user", "admin" }));
    RoleEditWidegt editor;
    editor.showDialog(1);
    QTRY_VERIFY(list(editor, "listWidgetMenuPrivilege")->count() > 0);
    QTRY_VERIFY(editor.isSaveEnabled());
    editor.close();
    QVERIFY(m_harness->control(
        { "answer", "--class", "OstrelGetRoleChannelRequestMessage", "--nth", "2", "--code", "-6048" }));
    const int modifies = journal("OstrelModifyRoleRequestMessage").size();
    editor.showDialog(1);
    QTRY_VERIFY(!editor.isSaveEnabled());
    editor.on_pushButtonAdd_clicked();
    QCOMPARE(journal("OstrelModifyRoleRequestMessage").size(), modifies);
}

void TestUsersAndRoles::plateLibrariesOfferTheOperatorsOwnMask()
{
    // The librarian holds 15 on plate library Residents (2) and 5 (add and
    // edit, no query) on Building A (4): a role he builds names no plate
    // library until he ticks one, Building A cannot be ticked, and
    // Residents goes with every bit.
    QVERIFY(m_harness->login("librarian", "librarian123"));
    RoleEditWidegt editor;
    editor.showDialog(-1);
    QListWidget *menus = list(editor, "listWidgetMenuPrivilege");
    QTRY_VERIFY(menus->count() > 0);
    menus->item(0)->setCheckState(Qt::Checked);
    auto *plates = editor.findChild<ZqTreeViewExt *>("treeViewPlateLibrary");
    ZqTreeModelExt *model = plates->treeModel();
    QVERIFY(model->indexOfKey("001001").isValid() && model->indexOfKey("001001001").isValid());
    QVERIFY(!(model->flags(model->indexOfKey("001001001")) & Qt::ItemIsEnabled));
    QVERIFY(model->flags(model->indexOfKey("001001")) & Qt::ItemIsEnabled);
    edit(editor, "lineEditRoleName")->setText(QStringLiteral("Plates"));
    editor.on_pushButtonAdd_clicked();
    const auto plateMasks = [this] {
        QMap<int, int> masks;
        const QJsonArray sent = journal("OstrelAddRoleRequestMessage");
        for (const QJsonValue &pair : sent.last().toObject()["fields"].toObject()["person_groups"].toArray()) {
            if (pair.toObject()["kind"].toInt() == 2)
                masks.insert(pair.toObject()["group_id"].toInt(), pair.toObject()["mask"].toInt());
        }
        return masks;
    };
    QCOMPARE(plateMasks(), (QMap<int, int> {}));

    editor.showDialog(-1);
    QTRY_VERIFY(menus->count() > 0 && plates->treeModel()->indexOfKey("001001").isValid());
    menus->item(0)->setCheckState(Qt::Checked);
    QVERIFY(model->setData(model->indexOfKey("001001"), ZqTreeItemExt::Checked, Qt::CheckStateRole));
    QVERIFY(!model->setData(model->indexOfKey("001001001"), ZqTreeItemExt::Checked, Qt::CheckStateRole)
        || !(model->flags(model->indexOfKey("001001001")) & Qt::ItemIsEnabled));
    edit(editor, "lineEditRoleName")->setText(QStringLiteral("Residents"));
    editor.on_pushButtonAdd_clicked();
    QCOMPARE(plateMasks(), (QMap<int, int> { { 2, 15 } }));
}

namespace {

// The channel privileges of a privilege map as ids.
std::map<int32_t, std::vector<int32_t>> privilegeIds(const PrivilegeRules::PrivilegeMap &map)
{
    std::map<int32_t, std::vector<int32_t>> ids;
    for (const auto &entry : map) {
        std::vector<int32_t> &list = ids[entry.first];
        for (const OstrelChannelPrivilege &privilege : entry.second)
            list.push_back(privilege.get_id());
        std::sort(list.begin(), list.end());
        if (list.empty())
            ids.erase(entry.first);
    }
    return ids;
}

std::vector<int32_t> checkedMenus(QWidget &editor)
{
    std::vector<int32_t> ids;
    QListWidget *menus = list(editor, "listWidgetMenuPrivilege");
    for (int row = 0; row < menus->count(); ++row) {
        if (menus->item(row)->checkState() == Qt::Checked)
            ids.push_back(menus->item(row)->data(kIdRole).toInt());
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// A role's library masks of one kind as the platform keeps them; the
// temporary library's under its key.
bool storedMasks(int roleId, int kind, PrivilegeEditorBase::Masks &masks)
{
    OstrelGetArchiveGroupRequestMessage request;
    request.role_id = roleId;
    request.group_kind = kind;
    OstrelGetArchiveGroupResponseMessage response;
    if (!KPTClientAIManager::getInstance()->getPersonGroupNew(request, response))
        return false;
    for (const OstrelArchiveGroup &group : response.getArchiveGroupList()) {
        if (kind == 3)
            masks[PrivilegeEditorBase::kTempLibraryKey] |= group.get_archive_group_privilege();
        else if (group.get_archive_group_privilege() != 0)
            masks.insert(group.get_id(), group.get_archive_group_privilege());
    }
    return true;
}

QListWidgetItem *menuItem(QWidget &editor, int id)
{
    QListWidget *menus = list(editor, "listWidgetMenuPrivilege");
    for (int row = 0; row < menus->count(); ++row) {
        if (menus->item(row)->data(kIdRole).toInt() == id)
            return menus->item(row);
    }
    return nullptr;
}

} // namespace

// What the role editor shows is what the platform keeps, kind by kind:
// menus, channel privileges, face libraries, plate libraries and the
// temporary library; and a role opened again shows what was kept.
void TestUsersAndRoles::storedRoleIsWhatTheDialogShows()
{
    QVERIFY(m_harness->login());
    RoleEditWidegt editor;
    editor.showDialog(-1);
    QTRY_VERIFY(menuItem(editor, 1) && menuItem(editor, 2));
    menuItem(editor, 1)->setCheckState(Qt::Checked);
    menuItem(editor, 2)->setCheckState(Qt::Checked);
    // One channel for the first channel privilege.
    QListWidget *channels = list(editor, "listWidgetChannelPrivilege");
    QVERIFY(channels->count() > 0);
    channels->setCurrentRow(0);
    auto *tree = editor.findChild<ZqTreeView *>("treeView");
    QVector<Node> nodes;
    tree->getAllItemData(nodes);
    Node channel;
    for (const Node &node : nodes) {
        if (PrivilegeRules::isChannelNode(node) && channel.id <= 0)
            channel = node;
    }
    QVERIFY(channel.id > 0);
    channel.checked = true;
    tree->updateItemCheckState({ channel });
    editor.stateChangedItems({ channel });
    // Visitors (face library 3) without delete, Blocked (plate library 3),
    // and the temporary library's query alone.
    ZqTreeModelExt *faces = editor.findChild<ZqTreeViewExt *>("treeViewPersonGroup")->treeModel();
    QVERIFY(faces->setData(faces->indexOfKey("001002"), ZqTreeItemExt::Checked, Qt::CheckStateRole));
    QVERIFY(faces->setData(faces->indexOfKey("001002", 2), ZqTreeItemExt::Unchecked, Qt::CheckStateRole));
    ZqTreeModelExt *plates = editor.findChild<ZqTreeViewExt *>("treeViewPlateLibrary")->treeModel();
    QVERIFY(plates->setData(plates->indexOfKey("001002"), ZqTreeItemExt::Checked, Qt::CheckStateRole));
    editor.findChild<QCheckBox *>("checkBoxTempLibQuery")->setChecked(true);
    const QMap<int, PrivilegeEditorBase::Masks> shown = editor.shownMasks();
    QCOMPARE(shown.value(1).value(3), 13);
    QCOMPARE(shown.value(2).value(3), 15);
    QCOMPARE(shown.value(3).value(PrivilegeEditorBase::kTempLibraryKey), 8);
    const std::vector<int32_t> menus = checkedMenus(editor);
    const auto held = privilegeIds(editor.workingMap());
    QCOMPARE(int(held.size()), 1);

    edit(editor, "lineEditRoleName")->setText(QStringLiteral("Exactly shown"));
    QSignalSpy finished(&editor, &RoleEditWidegt::signalEditFinised);
    editor.on_pushButtonAdd_clicked();
    QCOMPARE(finished.count(), 1);
    std::vector<OstrelRole> roles;
    QVERIFY(CuKPTClientUserManager::getInstance()->listUserRoles(roles));
    int roleId = 0;
    for (const OstrelRole &role : roles) {
        if (role.get_role_name() == "Exactly shown")
            roleId = role.get_id();
    }
    QVERIFY(roleId > 0);

    // As the platform keeps it.
    OstrelGetRoleResponseMessage roleAnswer;
    OstrelGetRoleChannelResponseMessage channelAnswer;
    QVector<Node> items;
    QVERIFY(CuKPTClientUserManager::getInstance()->getRoleChannel(roleId, roleAnswer, channelAnswer, items));
    std::vector<int32_t> storedMenus;
    for (const OstrelMenuPrivilege &menu : roleAnswer.getMenuPrivilege(roleId))
        storedMenus.push_back(menu.get_id());
    std::sort(storedMenus.begin(), storedMenus.end());
    QCOMPARE(storedMenus, menus);
    QCOMPARE(privilegeIds(channelAnswer.device_channel_privilege.channel_privileges), held);
    for (int kind : { 1, 2, 3 }) {
        PrivilegeEditorBase::Masks stored;
        QVERIFY(storedMasks(roleId, kind, stored));
        QCOMPARE(stored, shown.value(kind));
    }

    // Opened again, the dialog shows what is kept.
    RoleEditWidegt again;
    again.showDialog(roleId);
    QTRY_VERIFY(list(again, "listWidgetMenuPrivilege")->count() > 0);
    QTRY_VERIFY(again.isSaveEnabled());
    QCOMPARE(checkedMenus(again), menus);
    QCOMPARE(privilegeIds(again.workingMap()), held);
    QCOMPARE(again.shownMasks(), shown);
}

// "All" cleared takes every menu away and with them every channel
// privilege: no channel stays ticked in the (then disabled) tree.
void TestUsersAndRoles::clearingAllUnticksEveryChannel()
{
    std::map<int32_t, std::vector<int32_t>> cameras;
    for (const auto &device : KptClient::getInstance()->getCurUserChannels()) {
        for (const OstrelChannel &channel : device.second) {
            if (cameras.size() < 2)
                cameras[channel.get_id()] = { 1 };
        }
    }
    QCOMPARE(int(cameras.size()), 2);
    const int roleId = addRole(QStringLiteral("Two cameras"), { 1 }, cameras);
    QVERIFY(roleId > 0);
    RoleEditWidegt editor;
    editor.showDialog(roleId);
    QTRY_VERIFY(list(editor, "listWidgetChannelPrivilege")->count() > 0);
    auto *tree = editor.findChild<ZqTreeView *>("treeView");
    const auto ticked = [tree] {
        QVector<Node> nodes;
        tree->getAllItemData(nodes);
        int count = 0;
        for (const Node &node : nodes)
            count += PrivilegeRules::isChannelNode(node) && node.checked ? 1 : 0;
        return count;
    };
    QVERIFY(ticked() > 0);
    QCheckBox *all = editor.findChild<QCheckBox *>("checkBoxSelectAll");
    all->setChecked(true);
    all->setChecked(false);
    QCOMPARE(list(editor, "listWidgetChannelPrivilege")->count(), 0);
    QCOMPARE(ticked(), 0);
}

// A new user has no role until the operator picks one, and is not saved
// without; the temporary library's Edit follows its query box.
void TestUsersAndRoles::newUserChoosesHisRole()
{
    QVERIFY(m_harness->login());
    ST_MSGPersonGroupIDInfo temporary;
    temporary.kind = 3;
    temporary.group_id = 999;
    temporary.mask = 12;
    const int roleId = addRole(QStringLiteral("Stranger desk"), { 1 }, {}, { temporary });
    QVERIFY(roleId > 0);
    UserEditWidget editor;
    editor.showDialog(-1);
    QComboBox *roles = editor.findChild<QComboBox *>("comboBoxRole");
    QTRY_VERIFY(roles->count() > 0);
    QCOMPARE(roles->currentIndex(), -1);
    QCOMPARE(list(editor, "listWidgetMenuPrivilege")->count(), 0);
    edit(editor, "lineEditUserName")->setText(QStringLiteral("roleless"));
    edit(editor, "lineEditPassword")->setText(QStringLiteral("roleless1"));
    const int adds = journal("OstrelAddUserRequestMessage").size();
    QSignalSpy finished(&editor, &UserEditWidget::signalEditUserFinised);
    editor.on_pushButtonAdd_clicked();
    QCOMPARE(finished.count(), 0);
    QCOMPARE(journal("OstrelAddUserRequestMessage").size(), adds);
    QVERIFY(ZqMessageBoxFlowDownWidget::instance());
    QCOMPARE(ZqMessageBoxFlowDownWidget::instance()->findChild<QLabel *>("labelText")->text(),
        QStringLiteral("TK_SelectRoleFist"));

    roles->setCurrentIndex(roles->findText(QStringLiteral("Stranger desk")));
    QTRY_COMPARE(list(editor, "listWidgetMenuPrivilege")->count(), 1);
    QCheckBox *query = editor.findChild<QCheckBox *>("checkBoxTempLibQuery");
    QCheckBox *change = editor.findChild<QCheckBox *>("checkBoxEdit");
    QVERIFY(query->isChecked() && change->isChecked() && change->isEnabled());
    query->setChecked(false);
    QVERIFY(!change->isChecked() && !change->isEnabled());
    query->setChecked(true);
    QVERIFY(!change->isChecked() && change->isEnabled());
}

void TestUsersAndRoles::loadByHandReplacesTheTimedLoad()
{
    // Save and new reloads the form by hand; a load begun within the 500 ms
    // after the show must not be followed (or entered) by the timed one.
    class Editor : public RoleEditWidegt
    {
    public:
        using RoleEditWidegt::doAfterWidgetShow;
    };
    QVERIFY(m_harness->login());
    const auto firstPages = [this] {
        int count = 0;
        for (const QJsonValue &entry : journal("OstrelGetRoleChannelRequestMessage"))
            count += entry.toObject()["fields"].toObject()["page_num"].toInt() == 1 ? 1 : 0;
        return count;
    };
    const int before = firstPages();
    Editor editor;
    editor.showDialog(1);
    editor.doAfterWidgetShow();
    QVERIFY(editor.isSaveEnabled());
    // Past the show's own after-show step (a timer of its delay, started
    // now, ends after it) and the answers to what was asked.
    QVERIFY(TimerMarker::passInterval(BaseWidget::kAfterShowDelayMs));
    QVERIFY(PlatformHarness::settleRequests());
    QCOMPARE(firstPages() - before, 1);
}

namespace {

ST_MSGPersonGroupIDInfo faceMask(int groupId, int mask)
{
    ST_MSGPersonGroupIDInfo pair;
    pair.kind = 1;
    pair.group_id = groupId;
    pair.mask = mask;
    return pair;
}

// A user's face library masks as a user manager reads them (library -> mask).
QMap<int, int> faceMasksOf(int handle, int userId)
{
    OstrelGetArchiveGroupRequestMessage request;
    request.user_id = userId;
    request.group_kind = 1;
    OstrelGetArchiveGroupResponseMessage response;
    QMap<int, int> masks;
    if (KPT_SendReqAndRecvResp(handle, request, response) == 0) {
        for (const OstrelArchiveGroup &group : response.getArchiveGroupList())
            masks.insert(group.get_id(), group.get_archive_group_privilege());
    }
    return masks;
}

} // namespace

// A role edit that takes a bit or a library away takes it from the role's
// users' own masks too; a library the role lost stays listed without a bit,
// so the user does not fall back to the role's other libraries.
void TestUsersAndRoles::roleEditTrimsItsUsersOwnMasks()
{
    // Requests no editor builds, sent over the program's own login.
    const int handle = KptClient::getInstance()->getLoginHandle();
    const QList<int> libraries = faceMasksOf(handle, 1).keys();
    QVERIFY(libraries.size() >= 3);
    const int a = libraries.at(0), b = libraries.at(1), c = libraries.at(2);

    const int roleId
        = addRole(QStringLiteral("Curators"), { 1 }, {}, { faceMask(a, 15), faceMask(b, 15), faceMask(c, 8) });
    QVERIFY(roleId > 0);
    const int userId = addUser(QStringLiteral("curator1"), roleId, { 1 }, { faceMask(a, 15), faceMask(b, 9) });
    QVERIFY(userId > 0);
    QCOMPARE(faceMasksOf(handle, userId), (QMap<int, int> { { a, 15 }, { b, 9 } }));

    // The role keeps the query bit on a, loses b and keeps c.
    OstrelRole role;
    role.set_id(roleId);
    role.set_role_name("Curators");
    role.set_group_id(1);
    OstrelModifyRoleRequestMessage modify;
    modify.setRole(role);
    modify.addMenuPrivilegeID(1);
    modify.setPersonGroupList({ faceMask(a, 8), faceMask(c, 8) });
    OstrelResponseMessage answer;
    QCOMPARE(KPT_SendReqAndRecvResp(handle, modify, answer), 0);
    QCOMPARE(faceMasksOf(handle, userId), (QMap<int, int> { { a, 8 }, { b, 0 } }));
}

namespace {

// The rows an owner holds in a table of the platform's database, each row's
// text to its rowid: a row deleted and inserted again shows a new rowid.
QMap<QString, qint64> rowIdsOf(const QString &dataDir, const QString &table, const QString &owner, int ownerId)
{
    QMap<QString, qint64> rows;
    const QString connection = QStringLiteral("rowids-%1").arg(table);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(dataDir + QStringLiteral("/platform.db"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("SELECT rowid, * FROM %1 WHERE %2 = ?").arg(table, owner));
            q.addBindValue(ownerId);
            if (q.exec()) {
                while (q.next()) {
                    QStringList values;
                    for (int i = 1; i < q.record().count(); ++i)
                        values << q.value(i).toString();
                    rows.insert(values.join(QLatin1Char('|')), q.value(0).toLongLong());
                }
            }
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return rows;
}

// The channels of a device and the privileges a role or user holds on them,
// as the platform's pages list them.
std::map<int32_t, std::vector<int32_t>> heldOnDevice(
    const OstrelDeviceChannelPrivilege &held, int deviceId, bool *isDeviceListed = nullptr)
{
    std::map<int32_t, std::vector<int32_t>> out;
    const auto channels = held.channels.find(deviceId);
    for (const auto &entry : privilegeIds(held.channel_privileges)) {
        if (channels != held.channels.end()
            && std::any_of(channels->second.begin(), channels->second.end(),
                [&](const OstrelChannel &c) { return c.get_id() == entry.first; }))
            out.insert(entry);
    }
    if (isDeviceListed)
        *isDeviceListed = std::any_of(
            held.devices.begin(), held.devices.end(), [deviceId](const OstrelDevice &d) { return d.get_id() == deviceId; });
    return out;
}

std::map<int32_t, std::vector<int32_t>> roleHoldsOn(int roleId, int deviceId, bool *isDeviceListed = nullptr)
{
    OstrelGetRoleResponseMessage role;
    OstrelGetRoleChannelResponseMessage channels;
    QVector<Node> items;
    if (!CuKPTClientUserManager::getInstance()->getRoleChannel(roleId, role, channels, items))
        return {};
    return heldOnDevice(channels.device_channel_privilege, deviceId, isDeviceListed);
}

std::map<int32_t, std::vector<int32_t>> userHoldsOn(int userId, int deviceId)
{
    OstrelGetUserResponseMessage answer;
    OstrelGetUserChannelResponseMessage channels;
    if (!CuKPTClientUserManager::getInstance()->getUserInfo(userId, answer, channels))
        return {};
    return heldOnDevice(channels.device_channel_privilege, deviceId);
}

// The channel nodes of a device in an editor's tree.
QVector<Node> channelNodesOf(QWidget &editor, int deviceId)
{
    QVector<Node> nodes;
    editor.findChild<ZqTreeView *>("treeView")->getAllItemData(nodes);
    QVector<Node> out;
    for (const Node &node : qAsConst(nodes)) {
        const OstrelChannel *channel = KptClient::getInstance()->getChannelById(node.id);
        if (PrivilegeRules::isChannelNode(node) && channel && channel->get_device_id() == deviceId)
            out.append(node);
    }
    return out;
}

// Unticks a device's channels in an editor's tree for its current channel
// privilege, as the operator's click does; how many there were.
int untickDevice(PrivilegeEditorBase &editor, int deviceId)
{
    QVector<Node> nodes = channelNodesOf(editor, deviceId);
    for (Node &node : nodes)
        node.checked = false;
    editor.findChild<ZqTreeView *>("treeView")->updateItemCheckState(nodes);
    editor.stateChangedItems(nodes);
    return nodes.size();
}

} // namespace

// A save that restates a role's or a user's rights leaves every row of them
// as it is, rowid and all; a small change writes only the rows it changes.
// A twin saved after each owner holds the higher rowids, so a row deleted
// and inserted again could not come back with its old one.
void TestUsersAndRoles::savesKeepTheRowsTheyDoNotChange()
{
    // Requests no editor builds, sent over the program's own login.
    const int handle = KptClient::getInstance()->getLoginHandle();
    const QList<int> libraries = faceMasksOf(handle, 1).keys();
    QVERIFY(libraries.size() >= 2);
    const int a = libraries.at(0), b = libraries.at(1);
    std::map<int32_t, std::vector<int32_t>> cameras;
    for (const char *uid : { "DEV00001_001", "DEV00004_001" })
        cameras[KptClient::getInstance()->getChannelByUid(uid)->get_id()] = { 1 };
    const std::vector<int32_t> menus { 1, 2, 7, 8 };
    const int roleId = addRole(QStringLiteral("Row keepers"), menus, cameras, { faceMask(a, 15), faceMask(b, 9) });
    const int userId = addUser(QStringLiteral("rowkeeper"), roleId, { 1, 2 }, { faceMask(a, 15), faceMask(b, 9) });
    QVERIFY(roleId > 0 && userId > 0);
    QVERIFY(addRole(QStringLiteral("Row keepers 2"), menus, cameras, { faceMask(a, 15), faceMask(b, 9) }) > 0);
    QVERIFY(addUser(QStringLiteral("rowkeeper2"), roleId, { 1, 2 }, { faceMask(a, 15), faceMask(b, 9) }) > 0);

    const QStringList roleTables { "role_menus", "role_channels", "role_devices", "users_role_library_masks" };
    const QStringList userTables { "user_grants", "user_menus", "users_library_masks" };
    const auto rowsOf = [this](const QStringList &tables, const QString &owner, int id) {
        QMap<QString, QMap<QString, qint64>> rows;
        for (const QString &table : tables)
            rows.insert(table, rowIdsOf(m_harness->dataDir(), table, owner, id));
        return rows;
    };
    const auto modifyRole = [&](const std::vector<int32_t> &roleMenus, int maskOfB) {
        OstrelRole role;
        role.set_id(roleId);
        role.set_role_name("Row keepers");
        role.set_group_id(1);
        OstrelModifyRoleRequestMessage modify;
        modify.setRole(role);
        for (int32_t id : roleMenus)
            modify.addMenuPrivilegeID(id);
        for (const auto &entry : cameras)
            modify.addChannelPrivilegeID(entry.first, entry.second);
        modify.setPersonGroupList({ faceMask(a, 15), faceMask(b, maskOfB) });
        OstrelResponseMessage answer;
        return KPT_SendReqAndRecvResp(handle, modify, answer) == 0;
    };
    const auto modifyUser = [&](const std::vector<int32_t> &userMenus) {
        OstrelUser user;
        user.set_id(userId);
        user.set_user_name("rowkeeper");
        user.set_role_id(roleId);
        OstrelModifyUserRequestMessage modify;
        modify.setUser(user);
        modify.addRoleID(roleId);
        for (int32_t id : userMenus)
            modify.addMenuPrivilegeID(id);
        modify.setPersonGroupList({ faceMask(a, 15), faceMask(b, 9) });
        OstrelResponseMessage answer;
        return KPT_SendReqAndRecvResp(handle, modify, answer) == 0;
    };

    const auto roleBefore = rowsOf(roleTables, "role_id", roleId);
    const auto userBefore = rowsOf(userTables, "user_id", userId);
    QVERIFY(!roleBefore.value("role_channels").isEmpty() && !roleBefore.value("role_devices").isEmpty());
    QVERIFY(!userBefore.value("user_grants").isEmpty());
    QVERIFY(modifyRole(menus, 9));
    QVERIFY(modifyUser({ 1, 2 }));
    QCOMPARE(rowsOf(roleTables, "role_id", roleId), roleBefore);
    QCOMPARE(rowsOf(userTables, "user_id", userId), userBefore);

    // The role loses menu 8 and gains a bit on b; the user loses menu 2.
    QVERIFY(modifyRole({ 1, 2, 7 }, 11));
    QVERIFY(modifyUser({ 1 }));
    const auto roleAfter = rowsOf(roleTables, "role_id", roleId);
    for (const char *table : { "role_channels", "role_devices" })
        QCOMPARE(roleAfter.value(table), roleBefore.value(table));
    QMap<QString, qint64> keptMenus = roleBefore.value("role_menus");
    keptMenus.remove(QStringLiteral("%1|8").arg(roleId));
    QCOMPARE(roleAfter.value("role_menus"), keptMenus);
    // A mask changed in place keeps its row.
    QCOMPARE(roleAfter.value("users_role_library_masks").values(),
        roleBefore.value("users_role_library_masks").values());
    QVERIFY(roleAfter.value("users_role_library_masks").contains(QStringLiteral("%1|1|%2|11").arg(roleId).arg(b)));
    const auto userAfter = rowsOf(userTables, "user_id", userId);
    QCOMPARE(userAfter.value("user_grants"), userBefore.value("user_grants"));
    QCOMPARE(userAfter.value("users_library_masks"), userBefore.value("users_library_masks"));
    QMap<QString, qint64> keptUserMenus = userBefore.value("user_menus");
    keptUserMenus.remove(QStringLiteral("%1|2").arg(userId));
    QCOMPARE(userAfter.value("user_menus"), keptUserMenus);
}

// The user and role pages say why whatever they refuse: deleting oneself
// is refused before anything is sent, a refusal of the platform carries its
// reason, and a built-in role opens with its rights read only and the reason
// above them, its note still editable.
void TestUsersAndRoles::refusalsSayWhy()
{
    const auto message = [](AdminTablePage &page) {
        return page.messageDialog()->findChild<QLabel *>("labelMessage")->text();
    };
    UserWidget users;
    users.slotGoToPage(1, 20);
    const int deletes = journal("OstrelDelUserRequestMessage").size();
    users.slotOperatorButtonClicked(OperatorDelete, QString::number(KptClient::getInstance()->m_nUserId));
    emit users.messageDialog()->signalConfirmed();
    QVERIFY(PlatformHarness::roundTrip());
    QCOMPARE(journal("OstrelDelUserRequestMessage").size(), deletes);
    QCOMPARE(message(users), QStringLiteral("TK_UserDeleteFailedTK_ReasonFollowsTK_UserDeleteSelf"));

    const int roleId = addRole(QStringLiteral("Refused"), { 1 }, {});
    QVERIFY(roleId > 0);
    QVERIFY(m_harness->control(
        { "answer", "--class", "OstrelDelRoleRequestMessage", "--code", "-6047", "--times", "1" }));
    RoleWidget roles;
    roles.slotGoToPage(1, 20);
    roles.slotOperatorButtonClicked(OperatorDelete, QString::number(roleId));
    emit roles.messageDialog()->signalConfirmed();
    QCOMPARE(message(roles), QStringLiteral("TK_RoleDeleteFailedTK_ReasonFollowsOSTREL_ERROR_CMU_SDK_NO_PRIVILEGE(-6047)"));

    class Editor : public RoleEditWidegt
    {
    public:
        using RoleEditWidegt::doAfterWidgetShow;
    };
    Editor editor;
    auto *reason = editor.findChild<QLabel *>("labelReadOnlyReason");
    QVERIFY(reason);
    const QList<QWidget *> rights { list(editor, "listWidgetMenuPrivilege"), editor.findChild<ZqTreeView *>("treeView"),
        editor.findChild<QCheckBox *>("checkBoxTempLibQuery") };
    constexpr int kOperators = 2;
    for (const int id : { kOperators, roleId }) {
        editor.showDialog(id);
        editor.doAfterWidgetShow();
        const bool isBuiltIn = id == kOperators;
        QCOMPARE(reason->isVisibleTo(&editor), isBuiltIn);
        if (isBuiltIn)
            QCOMPARE(reason->text(), QStringLiteral("TK_BuiltInRoleReadOnly"));
        QCOMPARE(list(editor, "listWidgetMenuPrivilege")->isEnabled(), !isBuiltIn);
        QCOMPARE(editor.findChild<ZqTreeView *>("treeView")->isEnabled(), !isBuiltIn);
    }
    // Its note changes, its rights going back as they are; then the note
    // it had.
    editor.showDialog(kOperators);
    editor.doAfterWidgetShow();
    const QString storedNote = edit(editor, "lineEditNode")->text();
    for (const QString &note : { QStringLiteral("front desk"), storedNote }) {
        editor.showDialog(kOperators);
        editor.doAfterWidgetShow();
        edit(editor, "lineEditNode")->setText(note);
        QSignalSpy finished(&editor, &RoleEditWidegt::signalEditFinised);
        editor.on_pushButtonAdd_clicked();
        QVERIFY2(finished.count() == 1, qPrintable(note));
    }
}

// A device a fitter's program adds after the operator logged in and after
// he opened the adder's role: a save of a new note keeps its rights (the
// editor never showed it). The operator's devices and a role editor opened
// later show it without a new login, and unticking it there takes it.
void TestUsersAndRoles::deviceAddedElsewhereSurvivesARoleSave()
{
    RoleEditWidegt opened;
    opened.showDialog(kInstallers);
    QTRY_VERIFY(list(opened, "listWidgetChannelPrivilege")->count() > 0);
    const int deviceId = addedByFitter();
    QVERIFY(deviceId > 0);
    bool isListed = false;
    const auto added = roleHoldsOn(kInstallers, deviceId, &isListed);
    QCOMPARE(int(added.size()), 8);
    QVERIFY(isListed);
    // Saved with a new note only (an unchanged save sends nothing at all):
    // the rights the editor never showed go back as they are held.
    QJsonObject before = roleAsStored(kInstallers);
    edit(opened, "lineEditNode")->setText(QStringLiteral("Fitters of the yard"));
    QSignalSpy finished(&opened, &RoleEditWidegt::signalEditFinised);
    opened.on_pushButtonAdd_clicked();
    QCOMPARE(finished.count(), 1);
    QJsonObject after = roleAsStored(kInstallers);
    QCOMPARE(after.value("role").toObject().value("role_note").toString(), QStringLiteral("Fitters of the yard"));
    before.remove("role");
    after.remove("role");
    const QString changed = firstChange(before, after);
    QVERIFY2(changed.isEmpty(), qPrintable(changed));
    QCOMPARE(roleHoldsOn(kInstallers, deviceId, &isListed), added);
    QVERIFY(isListed);

    // The platform told this program of the device.
    QTRY_VERIFY(KptClient::getInstance()->getDevicesById(deviceId) != nullptr);
    std::vector<OstrelChannel> channels;
    KptClient::getInstance()->getChannelsOfDevice(deviceId, channels);
    QCOMPARE(int(channels.size()), 8);
    RoleEditWidegt editor;
    editor.showDialog(kInstallers);
    QListWidget *privileges = list(editor, "listWidgetChannelPrivilege");
    QTRY_VERIFY(privileges->count() > 0);
    QTRY_COMPARE(channelNodesOf(editor, deviceId).size(), 8);
    for (int row = 0; row < privileges->count(); ++row) {
        privileges->setCurrentRow(row);
        QCOMPARE(untickDevice(editor, deviceId), 8);
    }
    QSignalSpy unticked(&editor, &RoleEditWidegt::signalEditFinised);
    editor.on_pushButtonAdd_clicked();
    QCOMPARE(unticked.count(), 1);
    QVERIFY(roleHoldsOn(kInstallers, deviceId, &isListed).empty());
    QVERIFY(!isListed);
    // The role's other devices are as they were.
    QJsonObject rest = roleAsStored(kInstallers);
    QJsonObject kept = before;
    QJsonObject keptChannels = kept["channels"].toObject();
    for (const auto &entry : added)
        keptChannels.remove(QString::number(entry.first));
    kept["channels"] = keptChannels;
    const QString other = firstChange(kept, rest);
    QVERIFY2(other.isEmpty(), qPrintable(other));
}

// The same for a fitter with grants of his own: a device his program adds
// after his user editor opened keeps his grants on it through a save of
// other changes to his rights.
void TestUsersAndRoles::deviceAddedElsewhereSurvivesAUserSave()
{
    // He watches what his role watches (DEV00003 and DEV00007), as grants
    // of his own.
    const int seeded = KptClient::getInstance()->getChannelByUid("DEV00003_001")->get_device_id();
    const int other = KptClient::getInstance()->getChannelByUid("DEV00007_001")->get_device_id();
    std::map<int32_t, std::vector<int32_t>> watched = roleHoldsOn(kInstallers, seeded);
    const auto onOther = roleHoldsOn(kInstallers, other);
    QVERIFY(!watched.empty() && !onOther.empty());
    watched.insert(onOther.begin(), onOther.end());
    QVERIFY(grantOwn(kFieldtech, kInstallers, { 1, 3 }, watched));
    EditorOf<UserEditWidget> editor;
    editor.showDialog(kFieldtech);
    editor.doAfterWidgetShow();
    QVERIFY(editor.isSaveEnabled());
    const int deviceId = addedByFitter();
    QVERIFY(deviceId > 0);
    const auto added = userHoldsOn(kFieldtech, deviceId);
    QCOMPARE(int(added.size()), 8);
    QCOMPARE(userHoldsOn(kFieldtech, seeded).size(), watched.size() - onOther.size());
    // The operator takes live view of DEV00003 from him.
    selectPrivilege(editor, kLiveView);
    QVERIFY(untickDevice(editor, seeded) > 0);
    QSignalSpy finished(&editor, &UserEditWidget::signalEditUserFinised);
    editor.on_pushButtonAdd_clicked();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(userHoldsOn(kFieldtech, deviceId), added);
    QVERIFY(userHoldsOn(kFieldtech, seeded).empty());
    QCOMPARE(userHoldsOn(kFieldtech, other), onOther);
}

namespace {

// One change an operator made on a channel: the privilege granted or taken.
struct ChannelChange {
    int channelId = 0;
    int privilegeId = 0;
    bool isGranted = false;
};

// The rights of a role or user as stored, with the changes made on them.
QJsonObject withChanges(QJsonObject rights, const QVector<ChannelChange> &changes)
{
    QJsonObject channels = rights["channels"].toObject();
    for (const ChannelChange &change : changes) {
        const QString key = QString::number(change.channelId);
        std::vector<int32_t> ids = ints(channels.value(key).toArray());
        ids.erase(std::remove(ids.begin(), ids.end(), change.privilegeId), ids.end());
        if (change.isGranted)
            ids.push_back(change.privilegeId);
        std::sort(ids.begin(), ids.end());
        QJsonArray list;
        for (int32_t id : ids)
            list.append(id);
        if (list.isEmpty())
            channels.remove(key);
        else
            channels.insert(key, list);
    }
    rights["channels"] = channels;
    return rights;
}

// The rights part of what roleAsStored or userAsStored read, channel lists
// sorted, so that two reads compare as rights.
QJsonObject rightsOf(QJsonObject stored)
{
    stored.remove("role");
    stored.remove("user");
    QJsonObject channels;
    const QJsonObject read = stored["channels"].toObject();
    for (auto it = read.begin(); it != read.end(); ++it) {
        std::vector<int32_t> ids = ints(it.value().toArray());
        std::sort(ids.begin(), ids.end());
        QJsonArray list;
        for (int32_t id : ids)
            list.append(id);
        if (!list.isEmpty())
            channels.insert(it.key(), list);
    }
    stored["channels"] = channels;
    return stored;
}

// Clicks a channel's box in the editor's tree, as the operator does, for the
// current privilege: the change it made, or an empty one when the channel is
// not shown or may not be ticked.
ChannelChange clickChannel(PrivilegeEditorBase &editor, int channelId, int privilegeId)
{
    auto *tree = editor.findChild<ZqTreeView *>("treeView");
    QVector<Node> nodes;
    tree->getAllItemData(nodes);
    for (const Node &node : qAsConst(nodes)) {
        if (!PrivilegeRules::isChannelNode(node) || node.id != channelId)
            continue;
        QStandardItem *item = tree->itemModel()->findItemByKey(node.key);
        if (!item || !item->isCheckable())
            return {};
        const bool wasChecked = item->checkState() == Qt::Checked;
        tree->slotTreeItemClicked(item->index());
        if ((item->checkState() == Qt::Checked) == wasChecked)
            return {};
        return { channelId, privilegeId, !wasChecked };
    }
    return {};
}

int channelIdOfUid(const char *uid)
{
    const OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(uid);
    return channel ? channel->get_id() : 0;
}

} // namespace

// What the operator changes is what is stored, and every other right stays,
// in the role and the user editor alike: each row after a fitter's program
// added a recorder (after this program logged in), which the editor, opened
// after the add, shows. Changes made under one organization count whatever
// the tree shows at the save.
void TestUsersAndRoles::rightsStoredAreTheChangesMade_data()
{
    QTest::addColumn<bool>("isRole");
    QTest::addColumn<QString>("action");
    // The user rows first, while his role still holds live view of DVS 3.
    for (const bool isRole : { false, true }) {
        for (const char *action : { "unchanged", "note only", "untick one shown device", "switch organization",
                 "switch away and back" })
            QTest::addRow("%s: %s", isRole ? "role" : "user", action) << isRole << QString::fromLatin1(action);
    }
}

void TestUsersAndRoles::rightsStoredAreTheChangesMade()
{
    QFETCH(bool, isRole);
    QFETCH(QString, action);
    QVERIFY(installersAtTheTop());
    // The platform told this program of the fitter's device.
    const int deviceId = addedByFitter();
    QVERIFY(deviceId > 0);
    std::vector<OstrelChannel> added;
    KptClient::getInstance()->getChannelsOfDevice(deviceId, added);
    QCOMPARE(int(added.size()), 8);
    const auto stored = [isRole] { return isRole ? roleAsStored(kInstallers) : userAsStored(kFieldtech); };
    const QJsonObject before = stored();
    QVERIFY(!before.isEmpty());
    const bool isUnchanged = action == QLatin1String("unchanged");
    const char *modifyClass = isRole ? "OstrelModifyRoleRequestMessage" : "OstrelModifyUserRequestMessage";
    const QMap<QString, QStringList> rowsBefore
        = isUnchanged ? m_harness->storedRows(kLogTables) : QMap<QString, QStringList>();
    const int modifies = isUnchanged ? journal(modifyClass).size() : 0;

    EditorOf<RoleEditWidegt> roleEditor;
    EditorOf<UserEditWidget> userEditor;
    PrivilegeEditorBase &editor = isRole ? static_cast<PrivilegeEditorBase &>(roleEditor) : userEditor;
    if (isRole) {
        roleEditor.showDialog(kInstallers);
        roleEditor.doAfterWidgetShow();
    } else {
        userEditor.showDialog(kFieldtech);
        userEditor.doAfterWidgetShow();
    }
    QVERIFY(editor.isSaveEnabled());
    selectOrga(editor, kHeadquarters);
    QCOMPARE(channelNodesOf(editor, deviceId).size(), 8);

    const int dvs3 = channelIdOfUid("DEV00003_001");
    const int dome4 = channelIdOfUid("DEV00004_001");
    const int recorder = added.front().get_id();
    QVector<ChannelChange> changes;
    const auto change = [&](int orgaId, int privilegeId, int channelId) {
        selectOrga(editor, orgaId);
        selectPrivilege(editor, privilegeId);
        const ChannelChange made = clickChannel(editor, channelId, privilegeId);
        changes.append(made);
        return made.channelId == channelId;
    };
    QString note;
    if (action == QLatin1String("note only")) {
        note = QStringLiteral("row of %1").arg(deviceId);
        edit(editor, isRole ? "lineEditNode" : "lineEditNote")->setText(note);
    } else if (action == QLatin1String("untick one shown device")) {
        const int device = KptClient::getInstance()->getChannelByUid("DEV00007_001")->get_device_id();
        selectPrivilege(editor, kLiveView);
        for (const Node &node : channelNodesOf(editor, device)) {
            if (node.checked)
                changes.append({ node.id, kLiveView, false });
        }
        QVERIFY(!changes.isEmpty());
        QCOMPARE(untickDevice(editor, device), 2);
    } else if (action == QLatin1String("switch organization")) {
        // One change under each of two organizations, saved under a third.
        QVERIFY(isRole ? change(kSouthCampus, kPtz, dome4) : change(kHeadquarters, kPtz, recorder));
        QVERIFY(change(kBuildingA, kLiveView, dvs3));
        selectOrga(editor, isRole ? kNorthAnnex : kSouthCampus);
    } else if (action == QLatin1String("switch away and back")) {
        QVERIFY(isRole ? change(kSouthCampus, kPtz, dome4) : change(kBuildingA, kLiveView, dvs3));
        selectOrga(editor, kNorthCampus);
        selectOrga(editor, isRole ? kSouthCampus : kBuildingA);
    }
    editor.on_pushButtonAdd_clicked();
    QVERIFY2(!editor.isVisible(), qPrintable(ZqMessageBoxFlowDownWidget::instance()
            ? ZqMessageBoxFlowDownWidget::instance()->findChild<QLabel *>("labelText")->text()
            : QString()));

    const QJsonObject after = stored();
    const QString wrong = firstChange(withChanges(rightsOf(before), changes), rightsOf(after));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    const QJsonObject record = after[isRole ? "role" : "user"].toObject();
    QCOMPARE(record[isRole ? "role_note" : "note"].toString(),
        note.isNull() ? before[isRole ? "role" : "user"].toObject()[isRole ? "role_note" : "note"].toString() : note);
    if (isUnchanged) {
        // Nothing sent, no row touched.
        QVERIFY(PlatformHarness::settleRequests());
        QCOMPARE(journal(modifyClass).size(), modifies);
        const QString touched = PlatformHarness::firstRowChange(rowsBefore, m_harness->storedRows(kLogTables));
        QVERIFY2(touched.isEmpty(), qPrintable(touched));
    }
}

// The user editor offers a right on a channel only where his role holds it
// (the other channels are greyed for it, and a click there does nothing):
// every right it offers, ticked, is stored without a refusal.
void TestUsersAndRoles::offeredRightsAreTheGrantableOnes()
{
    QVERIFY(installersAtTheTop());
    OstrelGetRoleResponseMessage role;
    OstrelGetRoleChannelResponseMessage held;
    QVector<Node> items;
    QVERIFY(CuKPTClientUserManager::getInstance()->getRoleChannel(kInstallers, role, held, items));
    const auto roleHolds = privilegeIds(held.device_channel_privilege.channel_privileges);
    EditorOf<UserEditWidget> editor;
    editor.showDialog(kFieldtech);
    editor.doAfterWidgetShow();
    selectOrga(editor, kHeadquarters);
    QListWidget *privileges = list(editor, "listWidgetChannelPrivilege");
    QVERIFY(privileges->count() >= 3);
    auto *tree = editor.findChild<ZqTreeView *>("treeView");
    int greyed = 0;
    for (int row = 0; row < privileges->count(); ++row) {
        privileges->setCurrentRow(row);
        const int privilegeId = privileges->item(row)->data(kIdRole).toInt();
        QVector<Node> nodes;
        tree->getAllItemData(nodes);
        for (const Node &node : qAsConst(nodes)) {
            if (!PrivilegeRules::isChannelNode(node))
                continue;
            const auto entry = roleHolds.find(node.id);
            const bool mayGrant = entry != roleHolds.end()
                && std::count(entry->second.begin(), entry->second.end(), privilegeId) > 0;
            QVERIFY2(tree->itemModel()->findItemByKey(node.key)->isEnabled() == mayGrant,
                qPrintable(QStringLiteral("%1 for %2").arg(node.name).arg(privilegeId)));
            greyed += mayGrant ? 0 : 1;
        }
        // A click on the top organization ticks every channel it may.
        QStandardItem *top = tree->itemModel()->findItemByKey(QStringLiteral("001"));
        QVERIFY(top);
        if (top->checkState() == Qt::Checked)
            tree->slotTreeItemClicked(top->index());
        tree->slotTreeItemClicked(top->index());
    }
    // DVS 3's PTZ and talk among them.
    QVERIFY(greyed > 0);
    editor.on_pushButtonAdd_clicked();
    QVERIFY2(!editor.isVisible(), qPrintable(ToastHistory::instance()->latest().text));
    QCOMPARE(rightsOf(userAsStored(kFieldtech))["channels"].toObject(),
        rightsOf(roleAsStored(kInstallers))["channels"].toObject());
}

namespace {

// The texts of a refused save, with their arguments shown.
class RefusalTexts : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
    QString translate(const char *, const char *source, const char *, int) const override
    {
        static const QMap<QString, QString> texts { { "TK_RightsNotSaved", "not saved: %1" },
            { "TK_RightNotInRole", "%1 lacks %2" }, { "TK_RightOnChannel", "%1 on %2" },
            { "TK_RightsRefused", "refused: %1" } };
        return texts.value(QLatin1String(source));
    }
};

} // namespace

// A right the role no longer holds at the save (another administrator took
// it since the form was loaded) is not sent: the save says which right and
// why, and nothing changes. A refusal of the platform's says it refused
// rights.
void TestUsersAndRoles::refusedRightIsNamed()
{
    QVERIFY(installersAtTheTop());
    RefusalTexts texts;
    QCoreApplication::installTranslator(&texts);
    const int deviceId = addedByFitter();
    QVERIFY(deviceId > 0);
    QTRY_VERIFY(KptClient::getInstance()->getDevicesById(deviceId) != nullptr);
    std::vector<OstrelChannel> channels;
    KptClient::getInstance()->getChannelsOfDevice(deviceId, channels);
    QVERIFY(!channels.empty());
    const int channelId = channels.front().get_id();
    // He holds nothing of the recorder; his role holds PTZ on it.
    QVERIFY(grantOwn(kFieldtech, kInstallers, { 1, 3 }, {}));
    EditorOf<UserEditWidget> editor;
    editor.showDialog(kFieldtech);
    editor.doAfterWidgetShow();
    selectOrga(editor, kHeadquarters);
    selectPrivilege(editor, kPtz);
    QCOMPARE(clickChannel(editor, channelId, kPtz).isGranted, true);

    // Meanwhile the role loses PTZ there.
    OstrelGetRoleResponseMessage role;
    OstrelGetRoleChannelResponseMessage held;
    QVector<Node> items;
    QVERIFY(CuKPTClientUserManager::getInstance()->getRoleChannel(kInstallers, role, held, items));
    OstrelAddRoleRequestMessage narrowed;
    narrowed.setRole(role.getRole().front());
    for (const OstrelMenuPrivilege &menu : role.getMenuPrivilege(kInstallers))
        narrowed.addMenuPrivilegeID(menu.get_id());
    for (const auto &entry : privilegeIds(held.device_channel_privilege.channel_privileges)) {
        std::vector<int32_t> ids = entry.second;
        if (entry.first == channelId)
            ids.erase(std::remove(ids.begin(), ids.end(), kPtz), ids.end());
        narrowed.addChannelPrivilegeID(entry.first, ids);
    }
    QVERIFY(CuKPTClientUserManager::getInstance()->updateRole(narrowed));

    const QJsonObject before = userAsStored(kFieldtech);
    const int modifies = journal("OstrelModifyUserRequestMessage").size();
    editor.on_pushButtonAdd_clicked();
    QVERIFY(editor.isVisible());
    QCOMPARE(journal("OstrelModifyUserRequestMessage").size(), modifies);
    QCOMPARE(ToastHistory::instance()->latest().text,
        QStringLiteral("not saved: Device installers lacks %1 on %2")
            .arg(list(editor, "listWidgetChannelPrivilege")->currentItem()->text(),
                QString::fromStdString(channels.front().get_channel_name())));
    QCOMPARE(userAsStored(kFieldtech), before);

    // What the platform refuses, it is said to refuse: another change.
    QCOMPARE(clickChannel(editor, channelId, kPtz).isGranted, false);
    selectPrivilege(editor, kLiveView);
    QCOMPARE(clickChannel(editor, channelId, kLiveView).isGranted, true);
    QVERIFY(m_harness->control(
        { "answer", "--class", "OstrelModifyUserRequestMessage", "--code", "-6047", "--times", "1" }));
    editor.on_pushButtonAdd_clicked();
    QVERIFY(editor.isVisible());
    QVERIFY2(ToastHistory::instance()->latest().text.startsWith(QLatin1String("refused: ")),
        qPrintable(ToastHistory::instance()->latest().text));
    QCOMPARE(userAsStored(kFieldtech), before);
    QCoreApplication::removeTranslator(&texts);
}

// Ticking one face library in a role stores that library alone, not the
// libraries above it.
void TestUsersAndRoles::libraryTickStoresThatLibraryAlone()
{
    RoleEditWidegt editor;
    editor.showDialog(-1);
    QTRY_VERIFY(menuItem(editor, 1));
    menuItem(editor, 1)->setCheckState(Qt::Checked);
    ZqTreeModelExt *faces = editor.findChild<ZqTreeViewExt *>("treeViewPersonGroup")->treeModel();
    QVERIFY(faces->setData(faces->indexOfKey("001002"), ZqTreeItemExt::Checked, Qt::CheckStateRole));
    QCOMPARE(editor.shownMasks().value(1), (PrivilegeEditorBase::Masks { { 3, 15 } }));
    edit(editor, "lineEditRoleName")->setText(QStringLiteral("Visitors desk"));
    editor.on_pushButtonAdd_clicked();
    QVERIFY(!editor.isVisible());
    QMap<int, int> sent;
    const QJsonObject request = journal("OstrelAddRoleRequestMessage").last().toObject()["fields"].toObject();
    for (const QJsonValue &pair : request["person_groups"].toArray()) {
        if (pair.toObject()["kind"].toInt() == 1)
            sent.insert(pair.toObject()["group_id"].toInt(), pair.toObject()["mask"].toInt());
    }
    QCOMPARE(sent, (QMap<int, int> { { 3, 15 } }));
}

namespace {

// The fitter's program: logged in as the login window does, it adds what
// the test asks.
int fitterProgram(int argc, char **argv)
{
    QApplication app(argc, argv);
    return SecondProgram::serve({});
}

} // namespace

CORVANE_TEST_PEER_MAIN(fitterProgram)
CORVANE_TEST_MAIN(TestUsersAndRoles)
#include "tst_usersandroles.moc"
