/*
 * Answers what a user may do on a face, plate or temporary library, as a bit mask drawn from one
 * of two sources. Masks saved for the user or his role come first; when they do not govern him,
 * the seeded grant and privilege tables decide. Each question starts from the user's role, since
 * role 0 gets nothing and the administrators get every bit before a mask table is read. Roles,
 * governance and the table list are remembered in the object after the first lookup, so an object
 * that has already answered for a user does not notice a later change to them.
 */
#include "LibraryMasks.h"

#include "DeviceHoldings.h"
#include "ModuleHelpers.h"
#include "PlatformStore.h"

#include <QSet>
#include <QSqlQuery>
#include <QStringList>

namespace demo {

namespace {

constexpr int kFaceKind = 1;
constexpr int kPlateKind = 2;
constexpr int kTemporaryKind = 3;
// Add 1, delete 2, edit 4 and query 8 together.
constexpr int kEveryBit = 15;

} // namespace

const char *const LibraryMasks::kUserTable = "users_library_masks";
const char *const LibraryMasks::kRoleTable = "users_role_library_masks";

LibraryMasks::LibraryMasks(const PlatformStore &store)
    : m_store(store)
{
}

// The primary keys allow one mask per holder, kind and library, which the INSERT OR REPLACE in
// grantNewLibrary relies on to overwrite instead of adding a second row.
QStringList LibraryMasks::createStatements()
{
    return { QStringLiteral("CREATE TABLE IF NOT EXISTS %1(role_id INTEGER NOT NULL, kind INTEGER NOT NULL, "
                            "group_id INTEGER NOT NULL, mask INTEGER NOT NULL, PRIMARY KEY(role_id, kind, group_id))")
                 .arg(QLatin1String(kRoleTable)),
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1(user_id INTEGER NOT NULL, kind INTEGER NOT NULL, "
                       "group_id INTEGER NOT NULL, mask INTEGER NOT NULL, PRIMARY KEY(user_id, kind, group_id))")
            .arg(QLatin1String(kUserTable)) };
}

// Cuts the users' own masks down to what their role still holds, and never adds a bit: a user's 13
// under a role's 9 becomes 9. A library the role has no row for counts as 0. Rows that reach 0
// stay in the table, so the user is still governed by his own masks and does not fall back to the
// role's.
bool LibraryMasks::trimUsersToRole(int roleId) const
{
    // The administrators hold every bit; a role without masks leaves its
    // users' libraries to the fixture's seeded rights.
    if (roleId == kAdministratorsRole || !hasRows(kRoleTable, "role_id", roleId))
        return true;
    QSqlQuery q = m_store.query(QStringLiteral("UPDATE %1 SET mask = mask & COALESCE((SELECT r.mask FROM %2 r "
                                               "WHERE r.role_id = ? AND r.kind = %1.kind AND r.group_id = %1.group_id), 0) "
                                               "WHERE user_id IN (SELECT id FROM users WHERE role_id = ?)")
                                    .arg(QLatin1String(kUserTable), QLatin1String(kRoleTable)));
    return execBound(q, { roleId, roleId });
}

// Gives 0 for an unknown user and for a failed query alike, and callers treat 0 as no rights. That
// 0 is remembered too.
int LibraryMasks::roleOf(int userId) const
{
    const auto known = m_roles.constFind(userId);
    if (known != m_roles.constEnd())
        return *known;
    // The role alone (a whole user row brings his menus along).
    QSqlQuery q = m_store.query(QStringLiteral("SELECT role_id FROM users WHERE id = ?"));
    const int roleId = execBound(q, { userId }) && q.next() ? q.value(0).toInt() : 0;
    m_roles.insert(userId, roleId);
    return roleId;
}

bool LibraryMasks::hasTable(const char *table) const
{
    if (!m_hasTables) {
        m_tables = m_store.database().tables();
        m_hasTables = true;
    }
    return m_tables.contains(QLatin1String(table));
}

// Table and column names cannot be bound as values, so they are pasted into the SQL; pass only
// fixed names here, never client text.
bool LibraryMasks::hasRows(const char *table, const char *column, int id) const
{
    QSqlQuery q = m_store.query(
        QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1").arg(QLatin1String(table), QLatin1String(column)));
    return execBound(q, { id }) && q.next();
}

bool LibraryMasks::hasOwnMasks(int userId) const
{
    return hasRows(kUserTable, "user_id", userId);
}

// A table that does not exist counts as holding no rights, hence the check before each query.
bool LibraryMasks::hasSeededRights(int userId) const
{
    for (const char *table : { "library_privileges", "library_grants", "library_plate_grants" }) {
        if (hasTable(table) && hasRows(table, "user_id", userId))
            return true;
    }
    return false;
}

// A user's own masks win over seeded rights, and seeded rights win over the masks of his role. So
// a role's masks reach only those users who have neither of the other two.
bool LibraryMasks::governs(int userId) const
{
    const auto known = m_governed.constFind(userId);
    if (known != m_governed.constEnd())
        return *known;
    const int roleId = roleOf(userId);
    const bool isGoverned = roleId != 0 && roleId != kAdministratorsRole
        && (hasOwnMasks(userId) || (!hasSeededRights(userId) && hasRows(kRoleTable, "role_id", roleId)));
    m_governed.insert(userId, isGoverned);
    return isGoverned;
}

// A failed query gives an empty map, which callers read as no rights.
QMap<int, int> LibraryMasks::rows(const char *table, const char *column, int id, int kind) const
{
    QMap<int, int> masks;
    QSqlQuery q = m_store.query(QStringLiteral("SELECT group_id, mask FROM %1 WHERE %2 = ? AND kind = ?")
                                    .arg(QLatin1String(table), QLatin1String(column)));
    if (execBound(q, { id, kind })) {
        while (q.next())
            masks.insert(q.value(0).toInt(), q.value(1).toInt());
    }
    return masks;
}

// Own masks replace the role's as a whole, not per kind: a user with own rows for face libraries
// only holds no plate library, even if his role does.
QMap<int, int> LibraryMasks::userMasks(int userId, int kind) const
{
    return hasOwnMasks(userId) ? rows(kUserTable, "user_id", userId, kind) : roleMasks(roleOf(userId), kind);
}

QMap<int, int> LibraryMasks::roleMasks(int roleId, int kind) const
{
    return rows(kRoleTable, "role_id", roleId, kind);
}

int LibraryMasks::maskOn(int userId, int kind, int groupId) const
{
    const QMap<int, int> masks = userMasks(userId, kind);
    if (kind == kTemporaryKind) {
        // One temporary library, whatever id the editor named it by.
        int mask = 0;
        // Rows of 8 and 4 give 12.
        for (int value : masks)
            mask |= value;
        return mask;
    }
    return masks.value(groupId, 0);
}

// True means the mask was stored or there was nothing to store; false means the write failed.
bool LibraryMasks::grantNewLibrary(int userId, int kind, int groupId, int parentId) const
{
    const int roleId = roleOf(userId);
    if (roleId == 0 || roleId == kAdministratorsRole)
        return true;
    // The maker holds on his library what he holds on its parent, wherever
    // his rights are kept: else he could not even see what he made.
    const int mask = effectiveMask(userId, kind, parentId);
    if (mask == 0)
        return true;
    if (!governs(userId)) {
        // The seeded tables keep grants per library for face and plate libraries only.
        if (kind != kFaceKind && kind != kPlateKind)
            return true;
        QSqlQuery seeded = m_store.query(
            QStringLiteral("INSERT OR REPLACE INTO %1(user_id, group_id, privilege) VALUES(?, ?, ?)")
                .arg(QLatin1String(kind == kFaceKind ? "library_grants" : "library_plate_grants")));
        return execBound(seeded, { userId, groupId, mask });
    }
    // Without own masks the row goes to the role, so the other users who take their masks from
    // that role gain the new library as well. Writing it under the user instead would give him own
    // masks and cut him off from the rest of his role's.
    const bool isOwn = hasOwnMasks(userId);
    QSqlQuery q = m_store.query(
        QStringLiteral("INSERT OR REPLACE INTO %1(%2, kind, group_id, mask) VALUES(?, ?, ?, ?)")
            .arg(QLatin1String(isOwn ? kUserTable : kRoleTable), QLatin1String(isOwn ? "user_id" : "role_id")));
    return execBound(q, { isOwn ? userId : roleId, kind, groupId, mask });
}

int LibraryMasks::effectiveMask(int userId, int kind, int groupId) const
{
    const int roleId = roleOf(userId);
    if (roleId == 0)
        return 0;
    if (roleId == kAdministratorsRole)
        return kEveryBit;
    if (governs(userId))
        return maskOn(userId, kind, groupId);
    // Tells whether a row was found, apart from its value: a grant of 0 is still a grant and ends
    // the search, while a missing row lets the next source answer.
    const auto first = [&](const char *table, const QString &sql, const QVariantList &values, int *mask) {
        if (!hasTable(table))
            return false;
        QSqlQuery q = m_store.query(sql);
        if (!execBound(q, values) || !q.next())
            return false;
        *mask = q.value(0).toInt();
        return true;
    };
    int mask = 0;
    if (kind == kFaceKind
        && first("library_grants",
            QStringLiteral("SELECT privilege FROM library_grants WHERE user_id = ? AND group_id = ?"),
            { userId, groupId }, &mask))
        return mask;
    if (kind == kPlateKind) {
        // The nearest grant on the way up to the root.
        QSet<int> seen;
        // With library 5 under 2 and a grant of 12 on 2 alone, 5 finds nothing, its parent 2 is
        // tried and 12 is returned. The root is its own parent, so the parent query excludes it
        // and the walk ends there; the seen set stops a loop among other parents.
        for (int id = groupId; id > 0 && !seen.contains(id);) {
            seen.insert(id);
            if (first("library_plate_grants",
                    QStringLiteral("SELECT privilege FROM library_plate_grants WHERE user_id = ? AND group_id = ?"),
                    { userId, id }, &mask))
                return mask;
            QSqlQuery parent = m_store.query(
                QStringLiteral("SELECT parent_id FROM library_groups WHERE kind = ? AND id = ? AND parent_id <> id"));
            if (!hasTable("library_groups") || !execBound(parent, { kPlateKind, id })
                || !parent.next())
                break;
            id = parent.value(0).toInt();
        }
    }
    // The user's mask for the whole kind is the last resort; without one the mask stays 0.
    first("library_privileges",
        QStringLiteral("SELECT privilege FROM library_privileges WHERE kind = ? AND user_id = ?"), { kind, userId },
        &mask);
    return mask;
}

// Gives 0 when the member is unknown, the table is absent or the query fails.
int LibraryMasks::libraryOfMember(int kind, int memberId) const
{
    if (!hasTable("library_members"))
        return 0;
    QSqlQuery q = m_store.query(QStringLiteral("SELECT group_id FROM library_members WHERE kind = ? AND id = ?"));
    return execBound(q, { kind, memberId }) && q.next() ? q.value(0).toInt() : 0;
}

} // namespace demo
