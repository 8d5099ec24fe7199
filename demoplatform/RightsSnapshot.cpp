#include "RightsSnapshot.h"

#include "DeviceHoldings.h"
#include "PlatformStore.h"

#include <QSqlQuery>

#include <algorithm>

namespace demo {

namespace {

QVector<int> sorted(const QSet<int> &ids)
{
    QVector<int> out(ids.begin(), ids.end());
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

RightsSnapshot RightsSnapshot::of(const PlatformStore &store, int userId)
{
    RightsSnapshot snapshot;
    snapshot.m_userId = userId;
    UserRow user;
    if (!store.user(userId, user) || user.isLocked) {
        // A user that is gone, or locked, holds nothing.
        snapshot.m_isShutOut = true;
        return snapshot;
    }
    // The same rule as every access check: the administrators hold every
    // channel; a user with grants of his own holds those, else his role's.
    snapshot.m_isEverything = user.roleId == kAdministratorsRole;
    QSqlQuery menus = store.query(QStringLiteral(
        "SELECT r.menu_id FROM role_menus r WHERE r.role_id = ? AND (NOT EXISTS(SELECT 1 FROM user_grants g "
        "WHERE g.user_id = ?) OR r.menu_id IN (SELECT menu_id FROM user_menus WHERE user_id = ?))"));
    menus.addBindValue(user.roleId);
    menus.addBindValue(userId);
    menus.addBindValue(userId);
    if (menus.exec()) {
        while (menus.next())
            snapshot.m_menus.insert(menus.value(0).toInt());
    }
    const bool isOwn = !snapshot.m_isEverything && store.hasOwnGrants(userId);
    // An administrator holds every privilege of every channel: listed, so
    // that a move to another role shows what it took.
    QSqlQuery channels = store.query(snapshot.m_isEverything
            ? QStringLiteral("SELECT c.id, p.id FROM channels c, channel_privileges p")
            : isOwn ? QStringLiteral("SELECT channel_id, privilege_id FROM user_channels WHERE user_id = ?")
                    : QStringLiteral("SELECT channel_id, privilege_id FROM role_channels WHERE role_id = ?"));
    if (!snapshot.m_isEverything)
        channels.addBindValue(isOwn ? userId : user.roleId);
    if (channels.exec()) {
        while (channels.next())
            snapshot.m_channels[channels.value(0).toInt()].insert(channels.value(1).toInt());
    }
    return snapshot;
}

QVector<RightsSnapshot::ChannelLoss> RightsSnapshot::channelsLostSince(const RightsSnapshot &before) const
{
    QVector<ChannelLoss> out;
    for (auto it = before.m_channels.begin(); it != before.m_channels.end(); ++it) {
        const QSet<int> held = m_channels.value(it.key());
        const QSet<int> lost = QSet<int>(*it).subtract(held);
        if (!lost.isEmpty())
            out.append({ it.key(), sorted(lost), sorted(held) });
    }
    std::sort(out.begin(), out.end(),
        [](const ChannelLoss &a, const ChannelLoss &b) { return a.channelId < b.channelId; });
    return out;
}

QVector<int> RightsSnapshot::menusLostSince(const RightsSnapshot &before) const
{
    return sorted(QSet<int>(before.m_menus).subtract(m_menus));
}

} // namespace demo
