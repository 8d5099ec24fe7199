/*
 * Decides whether one user's rights include all those of another user or of a role. Both sides are
 * first gathered into the same Held form from the store: menus, channel privileges and library
 * masks. The subject's Held is then compared with the holder's, and the first right the holder
 * lacks ends the check with false. The administrators role is not expanded into sets but flagged
 * as holding everything, which settles the comparison early.
 */
#include "PrivilegeCover.h"

#include "DeviceHoldings.h"
#include "LibraryMasks.h"
#include "ModuleHelpers.h"
#include "PlatformStore.h"

#include <QMap>
#include <QSet>
#include <QSqlQuery>

namespace demo {

namespace {

constexpr int kFaceKind = 1;
constexpr int kPlateKind = 2;
constexpr int kTemporaryKind = 3;
constexpr int kTemporaryLibrary = 1; // the temporary library's id, whatever id names it

QSet<int> intsOf(QSqlQuery &q)
{
    QSet<int> out;
    while (q.next())
        out.insert(q.value(0).toInt());
    return out;
}

// (channel id, privilege id) as one key.
qint64 channelKey(int channelId, int privilegeId)
{
    // The cast to quint32 keeps a negative privilege id from sign-extending over the channel half.
    // Channel 5 with privilege 3 gives 5 * 2^32 + 3 = 21474836483.
    return (qint64(channelId) << 32) | quint32(privilegeId);
}

} // namespace

// What a user or role holds, as the holder must hold it too.
struct PrivilegeCover::Held {
    // When set, the other members stay empty, so it must be tested before they are compared.
    bool isEverything = false;
    QSet<int> menus;
    QSet<qint64> channelPrivileges;
    // kind -> library id -> mask
    QMap<int, QMap<int, int>> masks;
};

PrivilegeCover::PrivilegeCover(const PlatformStore &store)
    : m_store(store)
{
}

int PrivilegeCover::roleOf(int userId) const
{
    // The role alone (a whole user row brings his menus along).
    QSqlQuery q = m_store.query(QStringLiteral("SELECT role_id FROM users WHERE id = ?"));
    // 0 stands for no such user or a failed query; covers() relies on it to turn such a holder
    // away.
    return execBound(q, { userId }) && q.next() ? q.value(0).toInt() : 0;
}

PrivilegeCover::Held PrivilegeCover::heldByUser(int userId) const
{
    Held held;
    const int roleId = roleOf(userId);
    if (roleId == kAdministratorsRole) {
        held.isEverything = true;
        return held;
    }
    // A user without a user_grants row gets all his role's menus; otherwise only those also in
    // user_menus. With role menus 1, 2, 3 and own menus 2, 5 the result is 2.
    QSqlQuery menus = m_store.query(QStringLiteral(
        "SELECT r.menu_id FROM users u JOIN role_menus r ON r.role_id = u.role_id WHERE u.id = ? AND "
        "(NOT EXISTS(SELECT 1 FROM user_grants g WHERE g.user_id = ?) OR r.menu_id IN "
        "(SELECT menu_id FROM user_menus WHERE user_id = ?))"));
    if (execBound(menus, { userId, userId, userId }))
        held.menus = intsOf(menus);
    // Unlike menus, own channel grants replace the role's here and are not intersected with them.
    const bool isOwn = m_store.hasOwnGrants(userId);
    QSqlQuery channels = m_store.query(isOwn
            ? QStringLiteral("SELECT channel_id, privilege_id FROM user_channels WHERE user_id = ?")
            : QStringLiteral("SELECT channel_id, privilege_id FROM role_channels WHERE role_id = ?"));
    if (execBound(channels, { isOwn ? userId : roleId })) {
        while (channels.next())
            held.channelPrivileges.insert(channelKey(channels.value(0).toInt(), channels.value(1).toInt()));
    }
    const LibraryMasks masks(m_store);
    // Without the library_groups table the face and plate kinds are skipped, while the temporary
    // library below is still looked up.
    const bool hasLibraries = m_store.database().tables().contains(QStringLiteral("library_groups"));
    for (int kind : { kFaceKind, kPlateKind }) {
        QSqlQuery libraries = m_store.query(QStringLiteral("SELECT id FROM library_groups WHERE kind = ?"));
        if (!hasLibraries || !execBound(libraries, { kind }))
            continue;
        for (int id : intsOf(libraries)) {
            if (const int mask = masks.effectiveMask(userId, kind, id))
                held.masks[kind].insert(id, mask);
        }
    }
    if (const int mask = masks.effectiveMask(userId, kTemporaryKind, kTemporaryLibrary))
        held.masks[kTemporaryKind].insert(kTemporaryLibrary, mask);
    return held;
}

PrivilegeCover::Held PrivilegeCover::heldByRole(int roleId) const
{
    Held held;
    if (roleId == kAdministratorsRole) {
        held.isEverything = true;
        return held;
    }
    QSqlQuery menus = m_store.query(QStringLiteral("SELECT menu_id FROM role_menus WHERE role_id = ?"));
    if (execBound(menus, { roleId }))
        held.menus = intsOf(menus);
    QSqlQuery channels
        = m_store.query(QStringLiteral("SELECT channel_id, privilege_id FROM role_channels WHERE role_id = ?"));
    if (execBound(channels, { roleId })) {
        while (channels.next())
            held.channelPrivileges.insert(channelKey(channels.value(0).toInt(), channels.value(1).toInt()));
    }
    const LibraryMasks masks(m_store);
    for (int kind : { kFaceKind, kPlateKind, kTemporaryKind }) {
        const QMap<int, int> role = masks.roleMasks(roleId, kind);
        for (auto it = role.begin(); it != role.end(); ++it) {
            // Zero masks are left out, and the temporary library goes under the same fixed key as
            // in heldByUser(), so that covers() finds both sides by one id.
            if (it.value() != 0)
                held.masks[kind].insert(kind == kTemporaryKind ? kTemporaryLibrary : it.key(), it.value());
        }
    }
    return held;
}

bool PrivilegeCover::covers(int holderId, const Held &held) const
{
    const Held holder = heldByUser(holderId);
    if (holder.isEverything)
        return true;
    // Only a holder of everything covers everything. The role test stops an unknown holder from
    // covering a subject that holds nothing, which the loops below would let through.
    if (held.isEverything || roleOf(holderId) == 0)
        return false;
    for (int menu : held.menus) {
        if (!holder.menus.contains(menu))
            return false;
    }
    for (qint64 key : held.channelPrivileges) {
        if (!holder.channelPrivileges.contains(key))
            return false;
    }
    for (auto kind = held.masks.begin(); kind != held.masks.end(); ++kind) {
        const QMap<int, int> own = holder.masks.value(kind.key());
        for (auto it = kind->begin(); it != kind->end(); ++it) {
            // Keeps the bits the holder lacks: a needed mask of 6 against his 2 leaves 4, so the
            // answer is no. A library he has no entry for reads as 0 and fails on any bit.
            if ((it.value() & ~own.value(it.key())) != 0)
                return false;
        }
    }
    return true;
}

bool PrivilegeCover::coversUser(int holderId, int userId) const
{
    // A user covers himself without any lookup.
    return holderId == userId || covers(holderId, heldByUser(userId));
}

bool PrivilegeCover::coversRole(int holderId, int roleId) const
{
    return covers(holderId, heldByRole(roleId));
}

} // namespace demo
