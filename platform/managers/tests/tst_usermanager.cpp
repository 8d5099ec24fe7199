/*
 * Checks the user and role manager by calling it in the administrator's session and comparing its
 * results with what the platform then holds. Requests are built by small helpers, request counts
 * come from the platform's journal, and passwords are proved by logging in on a separate session.
 * The manager is a single shared instance, and the platform lives for the whole run. Users and
 * roles added by one test mostly stay for the next ones, so the order of the slots matters, above
 * all for the tests that count users.
 */
#include "CorvaneTestMain.h"
#include "CuKPTClientUserManager.h"
#include "KptClient.h"
#include "PlatformHarness.h"

#include <OstrelMessages.h>
#include <ZizariSdk.h>

#include <QtTest>

#include <memory>

namespace {

// Logs in on a session of its own (not the client object's) and out again:
// an outside client's login, which checks the user's password alone.
int tryLogin(int port, const QString &user, const QString &password)
{
    int handle = 0;
    int userId = 0;
    std::string cmuId;
    // The login's code is what the caller gets, with 0 for success; the logout's result is not
    // looked at.
    const int code = KPT_Login("127.0.0.1", port, user.toUtf8().constData(), password.toUtf8().constData(),
        &handle, &userId, &cmuId);
    // Only a login that succeeded has a session to close. Closing it keeps these trial logins from
    // piling up on the platform.
    if (code == 0)
        KPT_Logout(user.toUtf8().constData(), handle);
    return code;
}

// Builds the request for both adding and changing a user: id 0 goes with a new user, a real id
// with an existing one. The role travels beside the user record, not in it.
OstrelAddUserRequestMessage userRequest(const QString &name, const QString &password, int roleId, int id = 0)
{
    OstrelUser user;
    user.set_id(id);
    user.set_user_name(name.toStdString());
    user.set_user_password(password.toStdString());
    user.set_group_id(4);
    user.set_real_name("Test user");
    OstrelAddUserRequestMessage request;
    request.setUser(user);
    request.addRoleID(roleId);
    return request;
}

// The role belongs to organization 2 and carries one menu privilege. As with users, id 0 is for a
// new role, and a change has to set the real id.
OstrelAddRoleRequestMessage roleRequest(const QString &name, int id = 0)
{
    OstrelRole role;
    role.set_id(id);
    role.set_role_name(name.toStdString());
    role.set_group_id(2);
    OstrelAddRoleRequestMessage request;
    request.setRole(role);
    request.addMenuPrivilegeID(1);
    return request;
}

// Keeps the order of the listing, so comparing the ids also checks how the users are sorted.
std::vector<int> idsOf(const std::vector<OstrelUser> &users)
{
    std::vector<int> ids;
    for (const OstrelUser &user : users)
        ids.push_back(user.get_id());
    return ids;
}

} // namespace

// The user and role manager against the demo platform: adds, changes,
// listings with their paging, privileges read page by page, and passwords
// that are stored hashed and never handed out.
class TestUserManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void existingNamesAreRefused_data();
    void existingNamesAreRefused();
    // Has to run before the slots that add users. It expects 25 users in all and exactly 2 and 4
    // in role 2, while userChangeWithoutPasswordKeepsIt later moves a user into that role. The
    // refused adds before it change neither.
    void listings_data();
    void listings();
    void answersCarryNoPassword();
    void roleWithoutRecordSendsNoPrivilegeRequest();
    void roleChannelsArriveInPagesAndMerge();
    void updateRoleGrantsChannels();
    void roleHeldByUsersIsNotDeleted();
    void passwordChangeTakesEffect();
    void userChangeWithoutPasswordKeepsIt();
    void menuPrivileges();

private:
    std::unique_ptr<PlatformHarness> m_platform;
};

void TestUserManager::initTestCase()
{
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
}

void TestUserManager::cleanupTestCase()
{
    m_platform.reset();
}

void TestUserManager::existingNamesAreRefused_data()
{
    QTest::addColumn<bool>("isRole");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    QTest::newRow("user") << false << "operator" << -3001;
    QTest::newRow("role") << true << "Operators" << -3021;
}

void TestUserManager::existingNamesAreRefused()
{
    QFETCH(bool, isRole);
    QFETCH(QString, name);
    QFETCH(int, code);
    CuKPTClientUserManager *manager = CuKPTClientUserManager::getInstance();
    // A mark that a refused add must leave as it is; a successful one writes the new id here.
    int id = -1;
    if (isRole) {
        OstrelAddRoleRequestMessage request = roleRequest(name);
        QVERIFY(!manager->addRole(request, id));
    } else {
        OstrelAddUserRequestMessage request = userRequest(name, "secret1", 2);
        QVERIFY(!manager->addUser(request, id));
    }
    QCOMPARE(manager->getLastResult(), code);
    QCOMPARE(id, -1);
}

void TestUserManager::listings_data()
{
    QTest::addColumn<int>("kind"); // 0 by organization, 1 by role, 2 page by page
    QTest::addColumn<int>("argument");
    QTest::addColumn<std::vector<int>>("ids");
    QTest::addColumn<int>("pageCount");
    QTest::newRow("organization 2") << 0 << 2 << std::vector<int> { 2, 4 } << 1;
    QTest::newRow("role 2") << 1 << 2 << std::vector<int> { 2, 4 } << 1;
    // admin, operator, guest, locked, the fixture's field technician, its
    // map viewer, librarian and nurse, and its 17 visitors: 25 users.
    QTest::newRow("page 2 of size 2") << 2 << 2 << std::vector<int> { 3, 4 } << 13;
}

void TestUserManager::listings()
{
    QFETCH(int, kind);
    QFETCH(int, argument);
    QFETCH(std::vector<int>, ids);
    QFETCH(int, pageCount);
    CuKPTClientUserManager *manager = CuKPTClientUserManager::getInstance();
    std::vector<OstrelUser> users;
    // The argument is an organization, a role or a page number, depending on the kind. The page
    // size is fixed at 2 for the last, so page 2 holds the third and fourth user.
    const bool isDone = kind == 0 ? manager->listUsersOfOrga(argument, users)
        : kind == 1               ? manager->listUsersById(argument, users)
                                  : manager->listUsers(argument, 2, users);
    QVERIFY(isDone);
    QCOMPARE(idsOf(users), ids);
    // 25 users in pages of 2 make 12 full pages and one with a single user, hence 13.
    QCOMPARE(manager->m_objPageInfo.pageCount, pageCount);
    if (kind == 2) {
        QCOMPARE(manager->m_objPageInfo.pageNum, 2);
        QCOMPARE(manager->m_objPageInfo.totalCount, 25);
    }
}

void TestUserManager::answersCarryNoPassword()
{
    CuKPTClientUserManager *manager = CuKPTClientUserManager::getInstance();
    int id = 0;
    OstrelAddUserRequestMessage add = userRequest("nopass", "Visible#1", 3);
    QVERIFY(manager->addUser(add, id));
    // Ids up to 4 are taken by users that were there from the start.
    QVERIFY(id > 4);

    std::vector<OstrelUser> users;
    // The page size of 100 is well above the number of users, so one page brings them all: the 25
    // from the start and the one just added.
    QVERIFY(manager->listUsers(1, 100, users));
    QCOMPARE(int(users.size()), 26);
    for (const OstrelUser &user : users)
        QVERIFY(user.get_user_password().empty());
    OstrelGetUserResponseMessage user;
    OstrelGetUserChannelResponseMessage privileges;
    QVERIFY(manager->getUserInfo(id, user, privileges));
    QCOMPARE(user.users.size(), size_t(1));
    QCOMPARE(user.users.front().get_real_name(), std::string("Test user"));
    QCOMPARE(user.users.front().get_group_id(), 4);
    QVERIFY(user.users.front().get_user_password().empty());

    const QJsonArray journal = m_platform->journalOf("OstrelAddUserRequestMessage");
    // Without this the loop below would pass on an empty journal and prove nothing.
    QVERIFY(!journal.isEmpty());
    // Searches the whole line as text, so the password would be found under any field name.
    for (const QJsonValue &line : journal)
        QVERIFY(!QJsonDocument(line.toObject()).toJson().contains("Visible#1"));
}

void TestUserManager::roleWithoutRecordSendsNoPrivilegeRequest()
{
    const int requestsBefore = m_platform->journalOf("OstrelGetRoleChannelRequestMessage").size();
    OstrelGetRoleResponseMessage role;
    OstrelGetRoleChannelResponseMessage privileges;
    QVector<Node> nodes;
    // Has to be announced before the call. The text must match exactly, missing space included,
    // and Qt Test fails the test if the message never comes.
    QTest::ignoreMessage(QtCriticalMsg, "getRoleInfo of 999failed!");
    QVERIFY(!CuKPTClientUserManager::getInstance()->getRoleChannel(999, role, privileges, nodes));
    // The role's own record is fetched first; when that fails, the call ends without asking for
    // its channels, and the node list stays empty.
    QCOMPARE(m_platform->journalOf("OstrelGetRoleChannelRequestMessage").size(), requestsBefore);
    QVERIFY(nodes.isEmpty());
}

void TestUserManager::roleChannelsArriveInPagesAndMerge()
{
    CuKPTClientUserManager *manager = CuKPTClientUserManager::getInstance();
    int roleId = 0;
    int userId = 0;
    OstrelAddRoleRequestMessage addRole = roleRequest("Paged");
    QVERIFY(manager->addRole(addRole, roleId));
    // The user has to hold the role before the devices are added: they are given to the user by
    // name, and the test then reads them through the role.
    OstrelAddUserRequestMessage addUser = userRequest("paged", "paged#Pass1", roleId);
    QVERIFY(manager->addUser(addUser, userId));
    QVERIFY(m_platform->control(
        { "add-devices", "--count", "250", "--channels", "1", "--org", "001", "--user", "paged" }));

    // Taken after the setup, so that the difference counts the requests of getRoleChannel alone.
    const int requestsBefore = m_platform->journalOf("OstrelGetRoleChannelRequestMessage").size();
    OstrelGetRoleResponseMessage role;
    OstrelGetRoleChannelResponseMessage privileges;
    QVector<Node> nodes;
    QVERIFY(manager->getRoleChannel(roleId, role, privileges, nodes));
    // 250 channels do not fit one answer and arrive in three, which the manager joins into one
    // result.
    QCOMPARE(m_platform->journalOf("OstrelGetRoleChannelRequestMessage").size() - requestsBefore, 3);
    const OstrelDeviceChannelPrivilege &merged = privileges.device_channel_privilege;
    // Each device has one channel, so all three sizes must be 250. Fewer would mean that a page
    // replaced an earlier one, more that entries were added twice.
    QCOMPARE(merged.devices.size(), size_t(250));
    QCOMPARE(merged.channels.size(), size_t(250));
    QCOMPARE(merged.channel_privileges.size(), size_t(250));
    QCOMPARE(role.getRole().front().get_role_name(), std::string("Paged"));
    // The role belongs to organization 2: it, Building A and North Annex
    // below it.
    QCOMPARE(nodes.size(), 3);
}

void TestUserManager::updateRoleGrantsChannels()
{
    CuKPTClientUserManager *manager = CuKPTClientUserManager::getInstance();
    int roleId = 0;
    OstrelAddRoleRequestMessage request = roleRequest("Granted");
    QVERIFY(manager->addRole(request, roleId));
    // The channel comes from the client's own list, which is filled by the login; its numeric id
    // is what the grant and the read-back use.
    const OstrelChannel *channel = KptClient::getInstance()->getChannelByUid("DEV00002_003");
    QVERIFY(channel);
    OstrelRole role = request.getRole();
    // The request was built with id 0 for the add. The change needs the id the platform assigned,
    // so the role is copied out, altered and put back.
    role.set_id(roleId);
    role.set_role_note("changed");
    request.setRole(role);
    // Two privileges on one channel. Read back, they appear as one device, DEV00002, that holds
    // the channel, and two entries under the channel's id.
    request.addChannelPrivilegeID(channel->get_id(), { 1, 2 });
    request.addPersonGroup(7, 8, 1);
    QVERIFY(manager->updateRole(request));

    OstrelGetRoleResponseMessage read;
    OstrelGetRoleChannelResponseMessage privileges;
    QVector<Node> nodes;
    QVERIFY(manager->getRoleChannel(roleId, read, privileges, nodes));
    QCOMPARE(read.getRole().front().get_role_note(), std::string("changed"));
    const OstrelDeviceChannelPrivilege &set = privileges.device_channel_privilege;
    QCOMPARE(set.devices.size(), size_t(1));
    QCOMPARE(set.devices.front().get_device_uid(), std::string("DEV00002"));
    QCOMPARE(set.channel_privileges.at(channel->get_id()).size(), size_t(2));
}

void TestUserManager::roleHeldByUsersIsNotDeleted()
{
    CuKPTClientUserManager *manager = CuKPTClientUserManager::getInstance();
    // Users 2 and 4 hold role 2, as the listing by role shows, so the platform refuses.
    QVERIFY(!manager->deleteRoles({ 2 }));
    QCOMPARE(manager->getLastResult(), -3025);
    int roleId = 0;
    OstrelAddRoleRequestMessage request = roleRequest("Short-lived");
    QVERIFY(manager->addRole(request, roleId));
    // Nobody holds the new role, so the same call goes through; the failed lookup below confirms
    // that it is gone.
    QVERIFY(manager->deleteRoles({ roleId }));
    OstrelGetRoleResponseMessage role;
    // The platform picks the id, so the message is matched by a pattern.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^getRoleInfo of \\d+failed!$"));
    QVERIFY(!manager->getRoleInfo(roleId, role));
}

void TestUserManager::passwordChangeTakesEffect()
{
    CuKPTClientUserManager *manager = CuKPTClientUserManager::getInstance();
    int userId = 0;
    OstrelAddUserRequestMessage add = userRequest("changer", "Old#Pass1", 3);
    QVERIFY(manager->addUser(add, userId));
    // Shows that the password works beforehand; otherwise the login after the refused change would
    // prove little.
    QCOMPARE(tryLogin(m_platform->port(), "changer", "Old#Pass1"), 0);

    // The request changes the session's own password only, even for an
    // administrator who knows the other user's password.
    OstrelModifyUserPasswordRequestMessage change;
    change.user_id = userId;
    change.old_password = "Old#Pass1";
    change.new_password = "New#Pass2";
    OstrelModifyUserPasswordResponseMessage changed;
    // Just the start of the message is fixed by the pattern, so whatever follows it may vary. It
    // has to be announced again for the second refusal, as one call covers one message.
    QTest::ignoreMessage(
        QtDebugMsg, QRegularExpression("^CuKPTClientUserManager::ModifyUserPassword failed! "));
    QVERIFY(!manager->ModifyUserPassword(change, changed));
    QCOMPARE(manager->getLastResult(), -6047);
    // The refusal must leave the stored password alone, so the old one still logs in.
    QCOMPARE(tryLogin(m_platform->port(), "changer", "Old#Pass1"), 0);

    // One's own password needs the current one.
    change.user_id = 0;
    // User id 0 stands for the session's own user. The wrong current password is answered with
    // -7002, the same code a login with a wrong password gets further down.
    change.old_password = "not-the-password";
    QTest::ignoreMessage(
        QtDebugMsg, QRegularExpression("^CuKPTClientUserManager::ModifyUserPassword failed! "));
    QVERIFY(!manager->ModifyUserPassword(change, changed));
    QCOMPARE(manager->getLastResult(), -7002);
    QCOMPARE(tryLogin(m_platform->port(), PlatformHarness::kAdmin, PlatformHarness::kAdminPassword), 0);

    // With it the change takes effect at the next login.
    change.old_password = PlatformHarness::kAdminPassword;
    change.new_password = "Admin_new1";
    QVERIFY(manager->ModifyUserPassword(change, changed));
    // Both directions are checked: the new password is accepted and the former one is turned away.
    // The manager's own session stays usable, since the next change is sent through it without a
    // new login.
    QCOMPARE(tryLogin(m_platform->port(), PlatformHarness::kAdmin, "Admin_new1"), 0);
    QCOMPARE(tryLogin(m_platform->port(), PlatformHarness::kAdmin, PlatformHarness::kAdminPassword), -7002);
    // Changes the password back, so that the harness's constant is right again for any later login
    // as administrator.
    change.old_password = "Admin_new1";
    change.new_password = PlatformHarness::kAdminPassword;
    QVERIFY(manager->ModifyUserPassword(change, changed));
    QCOMPARE(tryLogin(m_platform->port(), PlatformHarness::kAdmin, PlatformHarness::kAdminPassword), 0);
}

void TestUserManager::userChangeWithoutPasswordKeepsIt()
{
    CuKPTClientUserManager *manager = CuKPTClientUserManager::getInstance();
    int userId = 0;
    OstrelAddUserRequestMessage add = userRequest("editor", "Edit#Pass1", 3);
    QVERIFY(manager->addUser(add, userId));
    // The null password becomes an empty string in the request, which leaves the stored one in
    // force. Name and role do change: editor becomes editor2 and role 3 becomes role 2.
    OstrelAddUserRequestMessage change = userRequest("editor2", QString(), 2, userId);
    QVERIFY(manager->updateUser(change));
    // Logging in under the new name with the old password proves both halves at once.
    QCOMPARE(tryLogin(m_platform->port(), "editor2", "Edit#Pass1"), 0);
    std::vector<OstrelUser> users;
    QVERIFY(manager->listUsersById(2, users));
    const std::vector<int> ids = idsOf(users);
    QVERIFY(std::find(ids.begin(), ids.end(), userId) != ids.end());
}

void TestUserManager::menuPrivileges()
{
    CuKPTClientUserManager *manager = CuKPTClientUserManager::getInstance();
    QVERIFY(manager->hasMenuPrivilege(10));
    QVERIFY(!manager->hasMenuPrivilege(999));
    std::vector<OstrelRole> roles;
    // A user manager sees every role of the platform, his own first.
    QVERIFY(manager->listUserRoles(roles));
    QVERIFY(roles.size() > 1);
    QCOMPARE(roles.front().get_id(), 1);
    // Remembered here because the next call writes into the same vector.
    const size_t listed = roles.size();
    // A leftover error code, planted to show that a successful listing sets the result back to 0.
    manager->setLastResult(-5);
    QVERIFY(manager->listOrgaRoles(2, roles));
    QCOMPARE(manager->getLastResult(), 0);
    // The same number again: the listing replaces what the vector held. Had it appended, the size
    // would have grown.
    QCOMPARE(roles.size(), listed);
}

CORVANE_TEST_MAIN(TestUserManager)
#include "tst_usermanager.moc"
