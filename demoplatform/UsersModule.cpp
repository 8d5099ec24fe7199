/*
 * Keeps users and roles in SQL tables and answers the requests that read, add, change and delete
 * them. Adding or changing one runs in stages: the check functions look at names and roles, the
 * mayGrant family compares what is handed out with what the requester holds, and a write function
 * stores the result inside one StoreTransaction. Where stored users could lose something,
 * RightsSnapshot values are taken before the write and passed to withdrawLostRights after it
 * succeeds. A user has either grants of his own, marked by a row in user_grants, or those of his
 * role, and writeRole trims the former whenever the role shrinks.
 */
#include "UsersModule.h"

#include "DeviceHoldings.h"
#include "LibraryMasks.h"
#include "MenuIds.h"
#include "ModuleHelpers.h"
#include "PageWindow.h"
#include "PasswordHash.h"
#include "PlatformEngine.h"
#include "PlatformStore.h"
#include "RightsSnapshot.h"
#include "StoreTransaction.h"

#include <OstrelMessages.h>

#include <QSet>
#include <QSqlQuery>

namespace demo {

namespace {

// The role whose channels, devices and library masks are not kept as rows by writeRole, so code
// that compares stored rows has to treat it apart.
constexpr int kAllDevicesRole = 1;
// Stands in wherever a user or role has no organization stored or a request sends none above 0.
constexpr int kRootOrga = 1;
// The level of a user stored without one.
constexpr int kDefaultLevel = 1;
// The handlers return 0 for success and one of these negative codes otherwise, so callers chain
// checks by testing for 0.
constexpr int kNoPrivilege = -6047;
constexpr int kInvalidArgument = -7009;
constexpr int kWrongPassword = -7002;
constexpr int kUserNameEmpty = -3000;
constexpr int kUserExists = -3001;
constexpr int kUserRoleMissing = -3002;
constexpr int kUserUnknown = -3006;
constexpr int kRoleNameEmpty = -3020;
constexpr int kRoleExists = -3021;
constexpr int kRoleInUse = -3025;
constexpr int kRoleUnknown = -3026;
constexpr int kOperatorsRole = 2;
// The four low bits, 8 + 4 + 2 + 1. Removing it from a requested mask leaves 0 for any mask from 0
// to 15.
constexpr int kFullMask = 15;
// The kind decides which per-library table maskOf consults, and is part of the key of the stored
// masks.
constexpr int kFaceKind = 1;
constexpr int kPlateKind = 2;

// The query field of a user request.
constexpr int kQuerySingle = 0;
constexpr int kQueryOnBehalf = 1;

// userRecord reads these by position, so a change of order or a new column in the middle must be
// made there too.
constexpr const char *kUserColumns = "u.id, u.name, u.role_id, u.locked";

// Names and notes travel as UTF-8 std::string and are bound to SQL as QString.
QString text(const std::string &value)
{
    return QString::fromStdString(value);
}

// A user holds one role: the first the request names, else the record's.
int roleOf(const OstrelUserRequestMessage &request)
{
    // Ids after the first are ignored: a list of 3 and 5 with role 2 in the record gives 3, an
    // empty list gives 2. Checks and writes both go through here, so the role that was checked is
    // the one stored.
    return request.getRoleID().empty() ? request.getUser().get_role_id() : request.getRoleID().front();
}

} // namespace

// Each statement leaves an existing table as it is, so this can run at every start. It also means
// that a column added to the text here does not reach a database that already has the table.
bool UsersModule::createTables(QString *errorText)
{
    // The library mask tables join the same list because the user and role writes below fill and
    // clear them together with the profiles.
    return execAll(
        QStringList { QStringLiteral("CREATE TABLE IF NOT EXISTS users_profiles(user_id INTEGER PRIMARY KEY, "
                         "group_id INTEGER NOT NULL, real_name TEXT NOT NULL, phone TEXT NOT NULL, "
                         "email TEXT NOT NULL, note TEXT NOT NULL, level_id INTEGER NOT NULL DEFAULT 1)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS users_role_profiles(role_id INTEGER PRIMARY KEY, "
                           "group_id INTEGER NOT NULL, note TEXT NOT NULL, create_user_id INTEGER NOT NULL "
                           "DEFAULT 0)") }
            + LibraryMasks::createStatements(),
        errorText);
}

// Stops at the first profile that cannot be stored. The insert is a plain one, so a second profile
// for the same user id hits the primary key and fails the seed rather than replacing the first.
bool UsersModule::seed(const QJsonObject &fixture, QString *errorText)
{
    const QJsonObject own = moduleFixture(fixture);
    for (const QJsonValue &v : own.value(QLatin1String("profiles")).toArray()) {
        const QJsonObject p = v.toObject();
        // The level is left out, so a seeded profile takes the column's default of 1.
        QSqlQuery q = store().query(QStringLiteral("INSERT INTO users_profiles(user_id, group_id, real_name, "
                                                   "phone, email, note) VALUES(?, ?, ?, ?, ?, ?)"));
        if (!execBound(q,
                { p.value(QLatin1String("userId")).toInt(),
                    p.value(QLatin1String("groupId")).toInt(kRootOrga),
                    p.value(QLatin1String("realName")).toString(), p.value(QLatin1String("phone")).toString(),
                    p.value(QLatin1String("email")).toString(),
                    p.value(QLatin1String("note")).toString() })) {
            if (errorText)
                *errorText = QStringLiteral("users: cannot seed a profile");
            return false;
        }
    }
    return true;
}

// Each handler casts its message with static_cast to the type it expects, with no check at run
// time. The message name given here must therefore belong to the member beside it.
QVector<HandlerEntry> UsersModule::handlers()
{
    // Reading users and roles is open to every user for his own; the
    // handlers check the rest.
    return {
        memberHandler(this, "OstrelGetUserRequestMessage", &UsersModule::getUsers),
        memberHandler(this, "OstrelAddUserRequestMessage", 
            &UsersModule::addUser),
        memberHandler(this, "OstrelModifyUserRequestMessage", 
            &UsersModule::modifyUser),
        memberHandler(this, "OstrelDelUserRequestMessage", 
            &UsersModule::deleteUsers),
        memberHandler(this, "OstrelModifyUserPasswordRequestMessage", 
            &UsersModule::changePassword),
        memberHandler(this, "OstrelGetRoleRequestMessage", &UsersModule::getRoles),
        memberHandler(this, "OstrelAddRoleRequestMessage", 
            &UsersModule::addRole),
        // A user without role management may still give his own role the
        // channels of devices it holds (checked by modifyRole).
        memberHandler(this, "OstrelModifyRoleRequestMessage", &UsersModule::modifyRole),
        memberHandler(this, "OstrelDelRoleRequestMessage", 
            &UsersModule::deleteRoles),
        memberHandler(
            this, "OstrelGetRoleChannelRequestMessage", &UsersModule::getRoleChannels),
    };
}

// Also used to widen an answer, not just to refuse one: getUsers and getRoles show a manager
// everybody and anyone else just himself.
bool UsersModule::mayManageUsers(const RequestContext &context) const
{
    return store().userHasMenu(context.userId, menu::kUsersAndRoles);
}

// Checks the whole content of the requested role, not the difference from the stored one. A
// manager lacking menu 7 is refused a change to a role that has menu 7 even if he leaves that menu
// alone, because the request lists it again.
int UsersModule::mayGrant(const RequestContext &context, const OstrelRoleRequestMessage &request) const
{
    UserRow self;
    if (!store().user(context.userId, self))
        return kNoPrivilege;
    // An administrator may hand out anything, so the lookups below are skipped for him.
    if (self.roleId == kAdministratorsRole)
        return 0;
    for (int32_t menuId : request.getMenuPrivilegeID()) {
        if (!store().userHasMenu(context.userId, menuId))
            return kNoPrivilege;
    }
    for (int32_t channelId : request.getChannelID()) {
        // A channel is granted per privilege, and holding a channel with one privilege does not
        // allow passing on another.
        for (int32_t privilegeId : request.getChannelPrivilegeID(channelId)) {
            if (!holdsChannel(context.userId, self.roleId, channelId, privilegeId))
                return kNoPrivilege;
        }
    }
    for (const ST_MSGPersonGroupIDInfo &pair : request.getPersonGroupList()) {
        // The bits asked for that the requester lacks. Asking for 5 while holding 4 leaves 5 & ~4
        // = 1 and is refused; asking for 4 while holding 5 leaves 0 and passes.
        if ((pair.mask & ~maskOf(context.userId, pair.kind, pair.group_id)) != 0)
            return kNoPrivilege;
    }
    return 0;
}

// Own grants replace the role's rather than adding to them, so just one of the two tables is read.
// A failed query counts as not held.
bool UsersModule::holdsChannel(int userId, int roleId, int channelId, int privilegeId) const
{
    // Both statements take their three values in the same order, so only the first value, user or
    // role, has to follow the same choice as the text.
    QSqlQuery held = store().query(store().hasOwnGrants(userId)
            ? QStringLiteral("SELECT 1 FROM user_channels WHERE user_id = ? AND channel_id = ? AND privilege_id = ?")
            : QStringLiteral("SELECT 1 FROM role_channels WHERE role_id = ? AND channel_id = ? AND privilege_id = ?"));
    return execBound(held, { store().hasOwnGrants(userId) ? userId : roleId, channelId, privilegeId }) && held.next();
}

// The requester's mask on a library of a kind: the administrators hold
// every bit; a user the editors' masks govern holds those; anyone else
// the library module's seeded rights for him.
int UsersModule::maskOf(int userId, int kind, int groupId) const
{
    // An unknown user holds no bits, which makes every nonzero mask he asks for fail in the
    // callers.
    UserRow self;
    if (!store().user(userId, self))
        return 0;
    if (self.roleId == kAdministratorsRole)
        return kFullMask;
    const LibraryMasks masks(store());
    if (masks.governs(userId))
        return masks.maskOn(userId, kind, groupId);
    // True means that a row was found, whatever its value. The mask is left untouched otherwise,
    // so the 0 it starts with survives a missing row or a failed query.
    const auto first = [&](const QString &sql, const QVariantList &values, int *mask) {
        QSqlQuery q = store().query(sql);
        if (!execBound(q, values) || !q.next())
            return false;
        *mask = q.value(0).toInt();
        return true;
    };
    // The grant tables are not created by this module, so each is looked for before it is queried.
    const QStringList tables = store().database().tables();
    int mask = 0;
    // A row for the one library wins over the rights for the whole kind, even when it says 0:
    // first returns true, 0 is returned, and library_privileges is not asked.
    if (kind == kFaceKind && tables.contains(QStringLiteral("library_grants"))
        && first(QStringLiteral("SELECT privilege FROM library_grants WHERE user_id = ? AND group_id = ?"),
            { userId, groupId }, &mask))
        return mask;
    if (kind == kPlateKind && tables.contains(QStringLiteral("library_plate_grants"))
        && first(QStringLiteral("SELECT privilege FROM library_plate_grants WHERE user_id = ? AND group_id = ?"),
            { userId, groupId }, &mask))
        return mask;
    // The fallback for a library without a row of its own. The result of first is not needed, as a
    // missing row leaves the mask at 0.
    if (tables.contains(QStringLiteral("library_privileges")))
        first(QStringLiteral("SELECT privilege FROM library_privileges WHERE kind = ? AND user_id = ?"),
            { kind, userId }, &mask);
    return mask;
}

// Beyond the role rule: a user's own grants lie within what the requester
// holds and within the chosen role, and his organization lies in the
// role's organization subtree.
int UsersModule::mayGrantUser(const RequestContext &context, const OstrelUserRequestMessage &request) const
{
    UserRow self;
    if (!store().user(context.userId, self))
        return kNoPrivilege;
    const int roleId = roleOf(request);
    // Being an administrator lifts the comparison with the requester's own rights, but not the
    // rule that a user's menus and channels must lie within his role.
    const bool isAdministrator = self.roleId == kAdministratorsRole;
    for (int32_t menuId : request.getMenuPrivilegeID()) {
        // Looks at the role the user is going to have, which may differ from the one stored for
        // him now.
        QSqlQuery inRole = store().query(QStringLiteral("SELECT 1 FROM role_menus WHERE role_id = ? AND menu_id = ?"));
        if ((!isAdministrator && !store().userHasMenu(context.userId, menuId)) || !execBound(inRole, { roleId, menuId })
            || !inRole.next())
            return kNoPrivilege;
    }
    for (int32_t channelId : request.getChannelID()) {
        for (int32_t privilegeId : request.getChannelPrivilegeID(channelId)) {
            // User id 0 makes the second lookup ask about the role itself, as ids given out by
            // nextId start at 1 and no grants are stored for 0. The all-devices role is exempt
            // because its channels are not stored as rows.
            if ((!isAdministrator && !holdsChannel(context.userId, self.roleId, channelId, privilegeId))
                || (roleId != kAllDevicesRole && !holdsChannel(0, roleId, channelId, privilegeId)))
                return kNoPrivilege;
        }
    }
    for (const ST_MSGPersonGroupIDInfo &pair : request.getPersonGroupList()) {
        if (!isAdministrator && (pair.mask & ~maskOf(context.userId, pair.kind, pair.group_id)) != 0)
            return kNoPrivilege;
    }
    // The organization rule holds for users given grants of their own and
    // for a stored user moved to another organization; a bare role
    // assignment or a change of the record alone keeps its organization.
    const int orgaId = request.getUser().get_group_id();
    // Two different absences are kept apart here. A stored user without a profile reads as being
    // in organization 1, while an id that matches no user gives no row at all and so counts as not
    // moved.
    QSqlQuery storedOrga
        = store().query(QStringLiteral("SELECT COALESCE((SELECT group_id FROM users_profiles WHERE user_id = "
                                       "u.id), ?) FROM users u WHERE u.id = ?"));
    const bool isOrgaMoved = execBound(storedOrga, { kRootOrga, request.getUser().get_id() })
        && storedOrga.next() && storedOrga.value(0).toInt() != orgaId;
    if (orgaId > 0 && (!request.getMenuPrivilegeID().empty() || isOrgaMoved)) {
        // An organization's code starts with the code of the one above it, so the subtree test
        // compares prefixes. With a role at code 01, an organization at 0102 passes since its
        // first two characters are 01, and one at 0201 does not. An organization id that is not
        // stored yields no row and is refused.
        QSqlQuery q = store().query(QStringLiteral(
            "SELECT 1 FROM orgas o, orgas r WHERE o.id = ? AND r.id = COALESCE((SELECT group_id FROM "
            "users_role_profiles WHERE role_id = ?), ?) AND substr(o.code, 1, length(r.code)) = r.code"));
        if (!execBound(q, { orgaId, roleId, kRootOrga }) || !q.next())
            return kNoPrivilege;
    }
    return 0;
}

// Compares role with role through the stored rows, and returns 0 at once for the requester's own
// role. It is asked when a user is added or moved to another role.
int UsersModule::mayGrantRole(const RequestContext &context, int roleId) const
{
    UserRow self;
    if (!store().user(context.userId, self))
        return kNoPrivilege;
    if (self.roleId == kAdministratorsRole || roleId == self.roleId)
        return 0;
    // A menu or channel privilege of the role that the user lacks.
    QSqlQuery q = store().query(QStringLiteral(
        "SELECT EXISTS(SELECT 1 FROM role_menus WHERE role_id = ? AND menu_id NOT IN (SELECT menu_id FROM "
        "role_menus WHERE role_id = ?)) OR EXISTS(SELECT 1 FROM role_channels r WHERE r.role_id = ? AND "
        "NOT EXISTS(SELECT 1 FROM role_channels o WHERE o.role_id = ? AND o.channel_id = r.channel_id AND "
        "o.privilege_id = r.privilege_id))"));
    if (!execBound(q, { roleId, self.roleId, roleId, self.roleId }) || !q.next())
        return kNoPrivilege;
    // The all-devices role is refused whatever the query says, since its missing channel rows
    // would make it look smaller than it is.
    return q.value(0).toBool() || roleId == kAllDevicesRole ? kNoPrivilege : 0;
}

// Expects the id to be set already and overwrites the profile fields in place. It works on records
// built here and on those the router has filled.
void UsersModule::fillProfile(OstrelUser &user) const
{
    QSqlQuery q = store().query(QStringLiteral(
        "SELECT group_id, real_name, phone, email, note, level_id FROM users_profiles WHERE user_id = ?"));
    // A user without a profile has the defaults a stored one would get.
    user.set_group_id(kRootOrga);
    user.set_level_id(kDefaultLevel);
    // Cleared ahead of the early return below, so the password is also gone from the record of a
    // user who has no profile row.
    user.set_user_password(std::string()); // never handed out
    if (!execBound(q, { user.get_id() }) || !q.next())
        return;
    user.set_group_id(q.value(0).toInt());
    user.set_real_name(q.value(1).toString().toStdString());
    user.set_phone(q.value(2).toString().toStdString());
    user.set_email(q.value(3).toString().toStdString());
    user.set_note(q.value(4).toString().toStdString());
    user.set_level_id(q.value(5).toInt());
}

// The row must come from a query that selects kUserColumns. The profile is fetched by a second
// query for each user.
OstrelUser UsersModule::userRecord(const QSqlQuery &row) const
{
    OstrelUser user;
    user.set_id(row.value(0).toInt());
    user.set_user_name(row.value(1).toString().toStdString());
    user.set_role_id(row.value(2).toInt());
    user.set_user_state(row.value(3).toInt());
    fillProfile(user);
    return user;
}

// The condition is put into the SQL text, so callers pass only fixed fragments in it and hand over
// request values through the bound list. The same condition and values serve the count and the
// page, which keeps the total in step with the rows.
int UsersModule::listUsers(const QString &where, const QVariantList &values, int pageNum, int pageSize,
    OstrelResponseMessage &answer) const
{
    auto &response = static_cast<OstrelGetUserResponseMessage &>(answer);
    // The left join keeps users without a profile in the list; an inner join would drop them from
    // both the count and the page.
    const QString from
        = QStringLiteral("FROM users u LEFT JOIN users_profiles p ON p.user_id = u.id WHERE %1").arg(where);
    QSqlQuery count = store().query(QStringLiteral("SELECT COUNT(*) %1").arg(from));
    if (!execBound(count, values) || !count.next())
        return kInvalidArgument;
    const int total = count.value(0).toInt();
    const PageWindow rows = PageWindow::sqlPage(total, pageNum, pageSize, response.paging);
    QSqlQuery q = store().query(
        QStringLiteral("SELECT %1 %2 ORDER BY u.id LIMIT ? OFFSET ?").arg(QLatin1String(kUserColumns), from));
    // The page size and offset are bound last because their placeholders stand after those of the
    // condition.
    if (!execBound(q, values + QVariantList { rows.pageSize(), rows.firstRow(total) }))
        return kInvalidArgument;
    while (q.next())
        response.users.push_back(userRecord(q));
    return 0;
}

int UsersModule::getUsers(
    const OstrelMessage &message, OstrelResponseMessage &answer, const RequestContext &context)
{
    const auto &request = static_cast<const OstrelGetUserRequestMessage &>(message);
    auto &response = static_cast<OstrelGetUserResponseMessage &>(answer);
    const bool isManager = mayManageUsers(context);
    // Three kinds of query are told apart: a list on behalf of a user, the users of one role, and
    // whatever remains, which goes to the router.
    if (request.query_type == kQueryOnBehalf) {
        // User id 0 stands for the requester himself and needs no further right; naming somebody
        // else does.
        if (request.user_id != context.userId && request.user_id != 0 && !isManager)
            return kNoPrivilege;
        // Without user management a user sees himself alone.
        QString where = isManager ? QStringLiteral("1") : QStringLiteral("u.id = ?");
        QVariantList values;
        if (!isManager)
            values << context.userId;
        // A user without a profile counts as being in organization 1, as in fillProfile, so a
        // filter on 1 finds him too. A group id of 0 or less means no filter.
        if (request.group_id > 0) {
            where += QStringLiteral(" AND COALESCE(p.group_id, %1) = ?").arg(kRootOrga);
            values << request.group_id;
        }
        return listUsers(where, values, request.page_num, request.page_size, answer);
    }
    if (request.user_id == 0 && request.role_id > 0) {
        if (!isManager)
            return kNoPrivilege;
        return listUsers(QStringLiteral("u.role_id = ?"), { request.role_id }, request.page_num,
            request.page_size, answer);
    }
    // One user with his menu privileges, as the router answers it.
    const int code = engine().router().answerBuiltIn(message, answer, context);
    for (OstrelUser &user : response.users)
        fillProfile(user);
    return code;
}

// Counts the other rows with this name. The row being changed is left out through its id, so
// saving a record under its old name is no clash; a new record passes 0, which no id from nextId
// equals. A failed query answers 1, so a name that could not be checked is treated as taken.
int UsersModule::nameClash(const QString &table, const QString &name, int exceptId) const
{
    QSqlQuery q
        = store().query(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE name = ? AND id != ?").arg(table));
    return execBound(q, { name, exceptId }) && q.next() ? q.value(0).toInt() : 1;
}

// A failed query reads as a missing role.
bool UsersModule::roleExists(int roleId) const
{
    QSqlQuery q = store().query(QStringLiteral("SELECT COUNT(*) FROM roles WHERE id = ?"));
    return execBound(q, { roleId }) && q.next() && q.value(0).toInt() > 0;
}

// Runs inside the caller's transaction and reports any failed statement as false. The role must be
// compared with the stored one before the update below overwrites it, because writeUserGrants
// needs to know whether it changed.
bool UsersModule::writeUser(int userId, const OstrelUserRequestMessage &request, bool isNew) const
{
    const OstrelUser &user = request.getUser();
    const int roleId = roleOf(request);
    UserRow stored;
    const bool isRoleKept = !isNew && store().user(userId, stored) && stored.roleId == roleId;
    const QByteArray password = QByteArray::fromStdString(user.get_user_password());
    // A change sends a password only when the operator typed a new one.
    if (isNew || !password.isEmpty()) {
        // The hash comes with its own salt and iteration count, and the three are stored together
        // since checking a password later needs them all.
        const PasswordHash hash = PasswordHash::make(password);
        if (hash.hash.isEmpty())
            return false;
        // For a new user this insert creates the row with an empty name and role 0, and the update
        // further down fills them in. Without it that update would match no row and still succeed.
        // Both texts take the same four values in the same order.
        QSqlQuery q = store().query(isNew
                ? QStringLiteral(
                    "INSERT INTO users(password_hash, salt, iterations, id, name, role_id, locked) "
                    "VALUES(?, ?, ?, ?, '', 0, 0)")
                : QStringLiteral(
                    "UPDATE users SET password_hash = ?, salt = ?, iterations = ? WHERE id = ?"));
        if (!execBound(q, { hash.hash, hash.salt, hash.iterations, userId }))
            return false;
    }
    QSqlQuery u
        = store().query(QStringLiteral("UPDATE users SET name = ?, role_id = ?, locked = ? WHERE id = ?"));
    QSqlQuery p = store().query(QStringLiteral("INSERT OR REPLACE INTO users_profiles(user_id, group_id, "
                                               "real_name, phone, email, note, level_id) VALUES(?, ?, ?, ?, ?, ?, ?)"));
    // Brings both sides of the comparison to the stored form first: an organization or level of 0
    // or less becomes 1. A request sending 0 for both thus equals a profile that reads 1 and 1.
    const auto profileOf = [](const OstrelUser &record) {
        return QVariantList { record.get_group_id() > 0 ? record.get_group_id() : kRootOrga,
            text(record.get_real_name()), text(record.get_phone()), text(record.get_email()),
            text(record.get_note()), record.get_level_id() > 0 ? record.get_level_id() : kDefaultLevel };
    };
    // A profile the user reads as already (one without a row reads as the
    // defaults) is not written again: a row of defaults changes nothing.
    OstrelUser current;
    current.set_id(userId);
    fillProfile(current);
    const QVariantList profile = profileOf(user);
    // A new user always gets his profile row, even one made up of defaults.
    const bool isProfileKept = !isNew && profile == profileOf(current);
    // The steps stop at the first failure. Any nonzero state is stored as locked = 1, and the
    // grants come last, once the user's row has its new role.
    return execBound(u, { text(user.get_user_name()), roleId, user.get_user_state() != 0 ? 1 : 0, userId })
        && (isProfileKept || execBound(p, QVariantList { userId } + profile))
        && writeUserGrants(userId, request, isRoleKept);
}

// A request naming menus gives the user grants of his own. One naming none
// changes his record alone: while he keeps his role he keeps what he holds,
// his own grants or his role's; a new user, or one moved to another role,
// holds that role's.
bool UsersModule::writeUserGrants(int userId, const OstrelUserRequestMessage &request, bool isRoleKept) const
{
    // The channels and libraries of a request are ignored too when it names no menu, since menus
    // alone decide whether grants of his own are meant.
    if (request.getMenuPrivilegeID().empty() && isRoleKept)
        return true;
    // A request carries the full set of grants, not additions, so the old rows go first. Otherwise
    // a privilege left out of the new list would stay with the user.
    for (const char *sql : { "DELETE FROM user_grants WHERE user_id = ?", "DELETE FROM user_menus WHERE user_id = ?",
             "DELETE FROM user_channels WHERE user_id = ?", "DELETE FROM users_library_masks WHERE user_id = ?" }) {
        QSqlQuery q = store().query(QLatin1String(sql));
        if (!execBound(q, { userId }))
            return false;
    }
    // With the marker row and all grant rows gone, the user now goes by his role.
    if (request.getMenuPrivilegeID().empty())
        return true;
    // Marks the user as having grants of his own. It is stored apart from the menus, so it stays
    // even when writeRole later trims his last menu.
    QSqlQuery grant = store().query(QStringLiteral("INSERT INTO user_grants(user_id) VALUES(?)"));
    if (!execBound(grant, { userId }))
        return false;
    for (int32_t menuId : request.getMenuPrivilegeID()) {
        // A menu named twice is stored once instead of failing the write.
        QSqlQuery q = store().query(QStringLiteral("INSERT OR IGNORE INTO user_menus(user_id, menu_id) VALUES(?, ?)"));
        if (!execBound(q, { userId, menuId }))
            return false;
    }
    for (int32_t channelId : request.getChannelID()) {
        for (int32_t privilegeId : request.getChannelPrivilegeID(channelId)) {
            QSqlQuery q = store().query(QStringLiteral(
                "INSERT OR IGNORE INTO user_channels(user_id, channel_id, privilege_id) VALUES(?, ?, ?)"));
            if (!execBound(q, { userId, channelId, privilegeId }))
                return false;
        }
    }
    for (const ST_MSGPersonGroupIDInfo &pair : request.getPersonGroupList()) {
        // A library named twice adds its bits rather than replacing the
        // first; one named with no bit is not held.
        if (pair.mask == 0)
            continue;
        // The conflict clause joins the new bits to the stored ones: mask 1 followed by mask 4 for
        // the same library gives 1 | 4 = 5. It relies on user, kind and group being unique
        // together.
        QSqlQuery q = store().query(QStringLiteral(
            "INSERT INTO users_library_masks(user_id, kind, group_id, mask) VALUES(?, ?, ?, ?) "
            "ON CONFLICT(user_id, kind, group_id) DO UPDATE SET mask = mask | excluded.mask"));
        if (!execBound(q, { userId, pair.kind, pair.group_id, pair.mask }))
            return false;
    }
    return true;
}

// The id is that of the user being changed, or 0 for a new one, so that his own name does not
// count as a clash. The first failing check decides the code.
int UsersModule::checkUser(const OstrelUserRequestMessage &request, int userId) const
{
    const QString name = text(request.getUser().get_user_name());
    if (name.isEmpty())
        return kUserNameEmpty;
    if (nameClash(QStringLiteral("users"), name, userId) > 0)
        return kUserExists;
    return roleExists(roleOf(request)) ? 0 : kUserRoleMissing;
}

// One above the highest id: 1, 2 and 5 give 6, and an empty table gives 1. After 5 is deleted the
// next id is 3, and deleting the highest id frees it for reuse, so a delete must clear every table
// keyed by the id or the newcomer inherits its rows. A failure gives 0, which callers must refuse.
int UsersModule::nextId(const QString &table) const
{
    QSqlQuery q = store().query(QStringLiteral("SELECT COALESCE(MAX(id), 0) + 1 FROM %1").arg(table));
    return q.exec() && q.next() ? q.value(0).toInt() : 0;
}

int UsersModule::addUser(
    const OstrelMessage &message, OstrelResponseMessage &answer, const RequestContext &context)
{
    const auto &request = static_cast<const OstrelAddUserRequestMessage &>(message);
    // A new user needs a password, whereas in a change an empty one means that the stored one
    // stays.
    if (request.getUser().get_user_password().empty())
        return kUserNameEmpty;
    // The checks run from cheap to involved, and mayGrantUser relies on the role having been found
    // to exist and to be grantable.
    int code = checkUser(request, 0);
    if (code == 0)
        code = mayGrantRole(context, roleOf(request));
    if (code == 0)
        code = mayGrantUser(context, request);
    if (code != 0)
        return code;
    const int userId = nextId(QStringLiteral("users"));
    if (userId <= 0)
        return kInvalidArgument;
    const int written
        = StoreTransaction::run(store().database(), [&] { return writeUser(userId, request, true); });
    // The new id is answered only after the write went through.
    if (written == 0)
        static_cast<OstrelAddUserResponseMessage &>(answer).id = userId;
    return written;
}

// The user must be stored already. The refusals that concern the requester's own record come
// before the general checks, and nothing is written until all have passed.
int UsersModule::modifyUser(
    const OstrelMessage &message, OstrelResponseMessage &, const RequestContext &context)
{
    const auto &request = static_cast<const OstrelModifyUserRequestMessage &>(message);
    const int userId = request.getUser().get_id();
    UserRow existing;
    if (!store().user(userId, existing))
        return kUserUnknown;
    // A user's own password changes only with the current one (the
    // password change request); a record that sets it is refused.
    if (userId == context.userId && !request.getUser().get_user_password().empty())
        return kNoPrivilege;
    // Nobody locks the user he is logged in as (a lock ends every session
    // of its user, this one included).
    if (userId == context.userId && request.getUser().get_user_state() != 0)
        return kInvalidArgument;
    int code = checkUser(request, userId);
    // The role rule is asked only on a real move. A record that keeps its role is not refused
    // because that role holds more than the requester does.
    if (code == 0 && roleOf(request) != existing.roleId) {
        // Nobody but an administrator moves himself to another role, or
        // anybody to a role holding more than he does.
        UserRow self;
        // A requester who cannot be read counts as no administrator.
        const bool isAdministrator = store().user(context.userId, self) && self.roleId == kAdministratorsRole;
        code = userId == context.userId && !isAdministrator ? kNoPrivilege
                                                            : mayGrantRole(context, roleOf(request));
    }
    if (code == 0)
        code = mayGrantUser(context, request);
    if (code != 0)
        return code;
    // Has to be taken before the write: afterwards the old rights can no longer be read, and
    // withdrawLostRights would have nothing to compare with.
    const QVector<RightsSnapshot> before { RightsSnapshot::of(store(), userId) };
    code = StoreTransaction::run(store().database(), [&] { return writeUser(userId, request, false); });
    if (code == 0)
        engine().withdrawLostRights(context, before);
    return code;
}

// The list is taken as a whole: the requester's own id anywhere in it refuses the request before
// anything is deleted, and all deletions share one transaction. An id that is not stored deletes
// nothing and is no error.
int UsersModule::deleteUsers(
    const OstrelMessage &message, OstrelResponseMessage &, const RequestContext &context)
{
    const auto &request = static_cast<const OstrelDelUserRequestMessage &>(message);
    for (int32_t id : request.getListID()) {
        if (id == context.userId)
            return kInvalidArgument; // nobody deletes the user he is logged in as
    }
    // A deleted user holds nothing: whatever he still watches ends.
    QVector<RightsSnapshot> before;
    for (int32_t id : request.getListID())
        before.append(RightsSnapshot::of(store(), id));
    const int code = StoreTransaction::run(store().database(), [&] {
        for (int32_t id : request.getListID()) {
            QSqlQuery u = store().query(QStringLiteral("DELETE FROM users WHERE id = ?"));
            QSqlQuery p = store().query(QStringLiteral("DELETE FROM users_profiles WHERE user_id = ?"));
            if (!execBound(u, { id }) || !execBound(p, { id }))
                return false;
            QVariantList one { id };
            // The grant tables are emptied as well since nextId may give the same id out again,
            // and a new user must not start with a former one's rights.
            for (const char *sql : { "DELETE FROM user_grants WHERE user_id = ?",
                     "DELETE FROM user_menus WHERE user_id = ?", "DELETE FROM user_channels WHERE user_id = ?",
                     "DELETE FROM users_library_masks WHERE user_id = ?" }) {
                QSqlQuery q = store().query(QLatin1String(sql));
                if (!execBound(q, one))
                    return false;
            }
        }
        return true;
    });
    if (code == 0)
        engine().withdrawLostRights(context, before);
    return code;
}

// A user id of 0 or less means the session's own user. The new password is hashed only after the
// current one has been proved.
int UsersModule::changePassword(
    const OstrelMessage &message, OstrelResponseMessage &, const RequestContext &context)
{
    const auto &request = static_cast<const OstrelModifyUserPasswordRequestMessage &>(message);
    // Only the session's own user, and only with proof of the current
    // password; administrators set other users' passwords through the user
    // record instead.
    if (request.user_id > 0 && request.user_id != context.userId)
        return kNoPrivilege;
    if (request.new_password.empty())
        return kInvalidArgument;
    UserRow user;
    if (!store().user(context.userId, user))
        return kUserUnknown;
    int checkedId = 0;
    const int code
        = store().authenticate(user.name, QByteArray::fromStdString(request.old_password), &checkedId);
    // The login check goes by name, so the id it found is compared as well: the password must have
    // matched this session's user and no other.
    if (code != 0 || checkedId != context.userId)
        return kWrongPassword;
    const PasswordHash hash = PasswordHash::make(QByteArray::fromStdString(request.new_password));
    QSqlQuery q = store().query(
        QStringLiteral("UPDATE users SET password_hash = ?, salt = ?, iterations = ? WHERE id = ?"));
    // An empty hash means that hashing failed, and it is caught before the update so that the
    // stored password stays as it was.
    return !hash.hash.isEmpty() && execBound(q, { hash.hash, hash.salt, hash.iterations, context.userId })
        ? 0
        : kInvalidArgument;
}

// A role without a profile row reads as being in organization 1 with an empty note and creator 0.
// A role that is not stored gives a default record, so a caller that must know the difference
// compares the id or asks roleExists first.
OstrelRole UsersModule::roleRecord(int roleId) const
{
    OstrelRole role;
    QSqlQuery q
        = store().query(QStringLiteral("SELECT r.id, r.name, COALESCE(p.note, ''), COALESCE(p.group_id, ?), "
                                       "COALESCE(p.create_user_id, 0) "
                                       "FROM roles r LEFT JOIN users_role_profiles p ON p.role_id = r.id "
                                       "WHERE r.id = ?"));
    if (!execBound(q, { kRootOrga, roleId }) || !q.next())
        return role;
    role.set_id(q.value(0).toInt());
    role.set_role_name(q.value(1).toString().toStdString());
    role.set_role_note(q.value(2).toString().toStdString());
    role.set_group_id(q.value(3).toInt());
    role.set_create_user_id(q.value(4).toInt());
    return role;
}

int UsersModule::getRoles(
    const OstrelMessage &message, OstrelResponseMessage &answer, const RequestContext &context)
{
    const auto &request = static_cast<const OstrelGetRoleRequestMessage &>(message);
    auto &response = static_cast<OstrelGetRoleResponseMessage &>(answer);
    UserRow self;
    store().user(context.userId, self);
    int roleId = request.role_id;
    // A request naming a role goes straight to the rights check at the end of this branch. One
    // naming none is about a user, by default the requester.
    if (roleId <= 0) {
        const int userId = request.user_id > 0 ? request.user_id : context.userId;
        // Only a manager asking about himself gets the full list; if he names another user he gets
        // that user's one role.
        if (userId == context.userId && mayManageUsers(context)) {
            // A user manager sees every role.
            QSqlQuery all = store().query(QStringLiteral("SELECT id FROM roles ORDER BY id"));
            if (!all.exec())
                return kInvalidArgument;
            // The ids are read out completely before appendRole starts its own queries for each.
            QVector<int> ids;
            while (all.next())
                ids.append(all.value(0).toInt());
            for (int id : ids)
                appendRole(id, response);
            return 0;
        }
        // The roles of a user: his one role.
        UserRow user;
        if (userId != context.userId && !mayManageUsers(context))
            return kNoPrivilege;
        if (!store().user(userId, user))
            return kUserUnknown;
        roleId = user.roleId;
    } else if (roleId != self.roleId && !store().userHasMenu(context.userId, menu::kUsersAndRoles)) {
        return kNoPrivilege;
    }
    if (!roleExists(roleId))
        return 0; // an answer without roles
    appendRole(roleId, response);
    return 0;
}

// The role and, under its id, its menu privileges.
void UsersModule::appendRole(int roleId, OstrelGetRoleResponseMessage &response) const
{
    response.roles.push_back(roleRecord(roleId));
    QSqlQuery q = store().query(QStringLiteral("SELECT m.id, m.code, m.name, m.note FROM menu_privileges m "
                                               "JOIN role_menus r ON r.menu_id = m.id WHERE r.role_id = ? "
                                               "ORDER BY m.id"));
    // A role without menus, or one whose menus cannot be read, still gets an entry, with an empty
    // list.
    std::vector<OstrelMenuPrivilege> menus;
    if (execBound(q, { roleId })) {
        while (q.next()) {
            OstrelMenuPrivilege menu;
            menu.set_id(q.value(0).toInt());
            menu.set_menu_privilege_code(q.value(1).toString().toStdString());
            menu.set_menu_privilege_name(q.value(2).toString().toStdString());
            menu.set_menu_privilege_note(q.value(3).toString().toStdString());
            menus.push_back(menu);
        }
    }
    response.setMenuPrivilege(roleId, menus);
}

// Serves both adding and changing a role. The request gives the complete content, so rows are
// cleared and written anew, and what users hold on their own is then cut down to the result. It
// runs inside the caller's transaction, where false means a failed statement.
bool UsersModule::writeRole(int roleId, const OstrelRoleRequestMessage &request, int creatorId) const
{
    const OstrelRole &role = request.getRole();
    QSqlQuery name = store().query(QStringLiteral("INSERT OR REPLACE INTO roles(id, name) VALUES(?, ?)"));
    QSqlQuery profile = store().query(QStringLiteral(
        "INSERT OR REPLACE INTO users_role_profiles(role_id, group_id, note, create_user_id) VALUES(?, ?, ?, ?)"));
    // As for users: a profile the role reads as already is not written again.
    const QVariantList written { role.get_group_id() > 0 ? role.get_group_id() : kRootOrga,
        text(role.get_role_note()), creatorId };
    // Read before the insert below. A new role is not stored yet, so the id test fails and its
    // profile, with the creator in it, is written.
    const OstrelRole current = roleRecord(roleId);
    const bool isProfileKept = current.get_id() == roleId
        && written
            == QVariantList { current.get_group_id(), text(current.get_role_note()),
                   current.get_create_user_id() };
    if (!execBound(name, { roleId, text(role.get_role_name()) })
        || !(isProfileKept || execBound(profile, QVariantList { roleId } + written)))
        return false;
    // Channels are not cleared here but after the early return for the all-devices role, which
    // must leave them untouched.
    const QStringList clear { QStringLiteral("DELETE FROM role_menus WHERE role_id = ?"),
        QStringLiteral("DELETE FROM users_role_library_masks WHERE role_id = ?") };
    for (const QString &sql : clear) {
        QSqlQuery q = store().query(sql);
        if (!execBound(q, { roleId }))
            return false;
    }
    for (int32_t menuId : request.getMenuPrivilegeID()) {
        QSqlQuery q = store().query(
            QStringLiteral("INSERT OR IGNORE INTO role_menus(role_id, menu_id) VALUES(?, ?)"));
        if (!execBound(q, { roleId, menuId }))
            return false;
    }
    for (const ST_MSGPersonGroupIDInfo &pair : request.getPersonGroupList()) {
        // The administrators hold every library whatever a change names.
        if (pair.mask == 0 || roleId == kAllDevicesRole)
            continue;
        // As for users, a library named twice collects its bits: 2 and then 1 are stored as 3.
        QSqlQuery q = store().query(QStringLiteral(
            "INSERT INTO users_role_library_masks(role_id, kind, group_id, mask) VALUES(?, ?, ?, ?) "
            "ON CONFLICT(role_id, kind, group_id) DO UPDATE SET mask = mask | excluded.mask"));
        if (!execBound(q, { roleId, pair.kind, pair.group_id, pair.mask }))
            return false;
    }
    // What the role no longer holds, its users no longer hold either.
    QSqlQuery menus = store().query(QStringLiteral(
        "DELETE FROM user_menus WHERE user_id IN (SELECT id FROM users WHERE role_id = ?) AND menu_id NOT IN "
        "(SELECT menu_id FROM role_menus WHERE role_id = ?)"));
    if (!execBound(menus, { roleId, roleId }) || !LibraryMasks(store()).trimUsersToRole(roleId))
        return false;
    if (roleId == kAllDevicesRole)
        return true;
    // The devices of a role are those of the channels it is granted.
    for (const QString &sql : { QStringLiteral("DELETE FROM role_channels WHERE role_id = ?"),
             QStringLiteral("DELETE FROM role_devices WHERE role_id = ?") }) {
        QSqlQuery q = store().query(sql);
        if (!execBound(q, { roleId }))
            return false;
    }
    for (int32_t channelId : request.getChannelID()) {
        for (int32_t privilegeId : request.getChannelPrivilegeID(channelId)) {
            // The pair of channel and privilege is what is granted, so one channel may take
            // several rows.
            QSqlQuery q = store().query(QStringLiteral(
                "INSERT OR IGNORE INTO role_channels(role_id, channel_id, privilege_id) VALUES(?, ?, ?)"));
            if (!execBound(q, { roleId, channelId, privilegeId }))
                return false;
        }
    }
    // Derived from the channel rows just written and so must come after them. Channels 11 and 12
    // on device 4 and channel 21 on device 5 give the devices 4 and 5; a device of which no
    // channel is named any more drops out.
    QSqlQuery devices
        = store().query(QStringLiteral("INSERT OR IGNORE INTO role_devices(role_id, device_id) SELECT "
                                       "DISTINCT ?, c.device_id FROM role_channels r "
                                       "JOIN channels c ON c.id = r.channel_id WHERE r.role_id = ?"));
    // Trims by channel and privilege together: a user loses one privilege on a channel and keeps
    // another that the role still has.
    QSqlQuery channels = store().query(QStringLiteral(
        "DELETE FROM user_channels WHERE user_id IN (SELECT id FROM users WHERE role_id = ?) AND NOT EXISTS("
        "SELECT 1 FROM role_channels r WHERE r.role_id = ? AND r.channel_id = user_channels.channel_id AND "
        "r.privilege_id = user_channels.privilege_id)"));
    return execBound(devices, { roleId, roleId }) && execBound(channels, { roleId, roleId });
}

// Takes 0 for a role that is not stored yet, like checkUser.
int UsersModule::checkRole(const OstrelRoleRequestMessage &request, int roleId) const
{
    const QString name = text(request.getRole().get_role_name());
    if (name.isEmpty())
        return kRoleNameEmpty;
    return nameClash(QStringLiteral("roles"), name, roleId) > 0 ? kRoleExists : 0;
}

// The common end of adding and changing a role; callers have done their checks by now. Changing a
// role may take rights from each of its users, so all of them are recorded first. A new role has
// no users and the list stays empty.
int UsersModule::saveRole(
    int roleId, const OstrelRoleRequestMessage &request, const RequestContext &context) const
{
    QVector<RightsSnapshot> before;
    QSqlQuery users = store().query(QStringLiteral("SELECT id FROM users WHERE role_id = ?"));
    if (execBound(users, { roleId })) {
        while (users.next())
            before.append(RightsSnapshot::of(store(), users.value(0).toInt()));
    }
    // A role's creator is whoever added it, whatever a request says.
    const int creatorId = roleExists(roleId) ? roleRecord(roleId).get_create_user_id() : context.userId;
    const int code
        = StoreTransaction::run(store().database(), [&] { return writeRole(roleId, request, creatorId); });
    // Done whether or not the write succeeded, so counts held in memory are not kept past an
    // attempt to change the role.
    store().forgetRoleCounts();
    if (code == 0)
        engine().withdrawLostRights(context, before);
    return code;
}

int UsersModule::addRole(
    const OstrelMessage &message, OstrelResponseMessage &answer, const RequestContext &context)
{
    const auto &request = static_cast<const OstrelAddRoleRequestMessage &>(message);
    int code = checkRole(request, 0);
    if (code == 0)
        code = mayGrant(context, request);
    // Taken even when a check has failed, but used only if the code is still 0.
    const int roleId = nextId(QStringLiteral("roles"));
    if (code == 0)
        code = roleId > 0 ? saveRole(roleId, request, context) : kInvalidArgument;
    if (code == 0)
        static_cast<OstrelAddRoleResponseMessage &>(answer).id = roleId;
    return code;
}

// The order matters. The two built-in roles are checked first, so their rule binds administrators
// as well; then a requester without user management is sent to the narrow path of growOwnRole, and
// only a manager reaches the general one.
int UsersModule::modifyRole(
    const OstrelMessage &message, OstrelResponseMessage &, const RequestContext &context)
{
    const auto &request = static_cast<const OstrelModifyRoleRequestMessage &>(message);
    const int roleId = request.getRole().get_id();
    // The administrators and the operators keep what they hold: a change
    // of their name or note is taken, one of their privileges refused.
    if ((roleId == kAllDevicesRole || roleId == kOperatorsRole) && !keepsPrivileges(roleId, request))
        return kNoPrivilege;
    if (!mayManageUsers(context))
        return growOwnRole(context, request);
    if (!roleExists(roleId))
        return kRoleUnknown;
    int code = checkRole(request, roleId);
    if (code == 0)
        code = mayGrant(context, request);
    return code != 0 ? code : saveRole(roleId, request, context);
}

// Compares the request with the stored rows as sets, so neither order nor repeated entries count
// as a change.
bool UsersModule::keepsPrivileges(int roleId, const OstrelRoleRequestMessage &request) const
{
    // Packs two columns into one 64-bit key, the first in the upper half. Channel 3 with privilege
    // 2 becomes 3 * 4294967296 + 2 = 12884901890. The keys built from the request below must be
    // packed in the same way.
    const auto idsOf = [this, roleId](const char *sql) {
        QSet<qint64> ids;
        QSqlQuery q = store().query(QString::fromLatin1(sql));
        if (execBound(q, { roleId })) {
            while (q.next())
                ids.insert((q.value(0).toLongLong() << 32) | q.value(1).toLongLong());
        }
        return ids;
    };
    QSet<qint64> menus;
    for (int32_t menuId : request.getMenuPrivilegeID())
        menus.insert(qint64(menuId) << 32);
    if (menus != idsOf("SELECT menu_id, 0 FROM role_menus WHERE role_id = ?"))
        return false;
    // The administrators hold every device and library whatever a change
    // names.
    if (roleId == kAllDevicesRole)
        return true;
    QSet<qint64> channels;
    for (int32_t channelId : request.getChannelID()) {
        for (int32_t privilegeId : request.getChannelPrivilegeID(channelId))
            channels.insert((qint64(channelId) << 32) | privilegeId);
    }
    QSet<qint64> masks;
    for (const ST_MSGPersonGroupIDInfo &pair : request.getPersonGroupList()) {
        // Kind and group share the upper half: kind 2 and group 7 give 2000007. This tells
        // libraries apart as long as group ids stay below 1000000. A mask of 0 is skipped on both
        // sides, since writeRole stores no row for it.
        if (pair.mask != 0)
            masks.insert((qint64(pair.kind * 1000000 + pair.group_id) << 32) | pair.mask);
    }
    return channels == idsOf("SELECT channel_id, privilege_id FROM role_channels WHERE role_id = ?")
        && masks
        == idsOf("SELECT kind * 1000000 + group_id, mask FROM users_role_library_masks WHERE role_id = ? AND "
                 "mask <> 0");
}

// A user without role management gives his own role the channels of a
// device it holds; the role keeps its person groups whatever the request
// lists. Anything else is refused.
int UsersModule::growOwnRole(const RequestContext &context, const OstrelModifyRoleRequestMessage &request)
{
    if (!isOwnRoleGrowth(context, request))
        return kNoPrivilege;
    const int roleId = request.getRole().get_id();
    // A copy is needed because the request is constant and its person groups are to be replaced by
    // the stored ones.
    OstrelModifyRoleRequestMessage grown;
    grown.setRole(request.getRole());
    for (int32_t menuId : request.getMenuPrivilegeID())
        grown.addMenuPrivilegeID(menuId);
    for (int32_t channelId : request.getChannelID())
        grown.addChannelPrivilegeID(channelId, request.getChannelPrivilegeID(channelId));
    // writeRole clears the role's library masks and writes back what it is given, so without these
    // rows the role would lose its libraries. The columns are selected in the order addPersonGroup
    // is given them: group, mask, kind.
    QSqlQuery groups = store().query(
        QStringLiteral("SELECT group_id, mask, kind FROM users_role_library_masks WHERE role_id = ?"));
    if (execBound(groups, { roleId })) {
        while (groups.next())
            grown.addPersonGroup(groups.value(0).toInt(), groups.value(1).toInt(), groups.value(2).toInt());
    }
    // isOwnRoleGrowth looks at channel ids alone; the privileges asked for on each channel are
    // compared here.
    const int code = mayGrant(context, grown);
    return code != 0 ? code : saveRole(roleId, grown, context);
}

// The one role change open to a user without role management: his own
// role, same name and menus, every channel it held still there, and new
// channels only of devices the role holds (a device the user has just
// added). The person groups the request lists are not taken.
bool UsersModule::isOwnRoleGrowth(const RequestContext &context, const OstrelRoleRequestMessage &request) const
{
    UserRow self;
    const int roleId = request.getRole().get_id();
    // The role must be the one the requester has now, which also rules out a role id that is not
    // his own before any of its content is read.
    if (!store().user(context.userId, self) || self.roleId != roleId)
        return false;
    auto idsOf = [this, roleId](const char *sql) {
        QSet<int> ids;
        QSqlQuery q = store().query(QString::fromLatin1(sql));
        if (execBound(q, { roleId })) {
            while (q.next())
                ids.insert(q.value(0).toInt());
        }
        return ids;
    };
    auto setOf = [](const std::vector<int32_t> &list) { return QSet<int>(list.begin(), list.end()); };
    // Menus are compared as sets, so their order does not matter, while the name must match
    // exactly.
    if (idsOf("SELECT menu_id FROM role_menus WHERE role_id = ?") != setOf(request.getMenuPrivilegeID())
        || request.getRole().get_role_name() != roleRecord(roleId).get_role_name())
        return false;
    const QSet<int> sent = setOf(request.getChannelID());
    const QSet<int> held = idsOf("SELECT DISTINCT channel_id FROM role_channels WHERE role_id = ?");
    // The platform already gave the adder's role the new device; the
    // client's update names its channels again.
    if (sent.isEmpty() || !sent.contains(held))
        return false;
    // Every sent channel must sit on a device in role_devices. In the example above 21 passes if
    // its device is already one of the role's.
    return idsOf("SELECT c.id FROM channels c JOIN role_devices r ON r.device_id = c.device_id WHERE r.role_id = ?")
        .contains(sent);
}

// All ids are looked at before any is deleted, so one role that is built in or still has users
// refuses the whole list. A failed count refuses it as well.
int UsersModule::deleteRoles(const OstrelMessage &message, OstrelResponseMessage &, const RequestContext &)
{
    const auto &request = static_cast<const OstrelDelRoleRequestMessage &>(message);
    for (int32_t id : request.getListID()) {
        QSqlQuery held = store().query(QStringLiteral("SELECT COUNT(*) FROM users WHERE role_id = ?"));
        if (id == kAllDevicesRole || id == kOperatorsRole || !execBound(held, { id }) || !held.next()
            || held.value(0).toInt() > 0)
            return kRoleInUse;
    }
    // Everything keyed by the role id goes with it, because nextId can give that id to a new role.
    // No snapshots are taken, as a role reaching this point has no users.
    return execForEachId(store(), request.getListID(),
        { "DELETE FROM roles WHERE id = ?", "DELETE FROM role_menus WHERE role_id = ?",
            "DELETE FROM role_devices WHERE role_id = ?", "DELETE FROM role_channels WHERE role_id = ?",
            "DELETE FROM users_role_profiles WHERE role_id = ?",
            "DELETE FROM users_role_library_masks WHERE role_id = ?" });
}

// Answers one page of a role's devices with their channel privileges. A role that is not stored is
// an error here, while getRoles answers it with an empty list.
int UsersModule::getRoleChannels(
    const OstrelMessage &message, OstrelResponseMessage &answer, const RequestContext &context)
{
    const auto &request = static_cast<const OstrelGetRoleChannelRequestMessage &>(message);
    auto &response = static_cast<OstrelGetRoleChannelResponseMessage &>(answer);
    UserRow self;
    store().user(context.userId, self);
    // A user may read his own role without the menu. The rights test comes before the existence
    // test, so he is refused in the same way for any other role id, stored or not.
    if (request.role_id != self.roleId && !store().userHasMenu(context.userId, menu::kUsersAndRoles))
        return kNoPrivilege;
    if (!roleExists(request.role_id))
        return kRoleUnknown;
    RequestRouter::fillDevicePage(
        store().roleDevicePage(request.role_id, request.page_num, request.page_size),
        response.device_channel_privilege, response.paging);
    return 0;
}

} // namespace demo
