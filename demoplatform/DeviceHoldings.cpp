#include "DeviceHoldings.h"

#include "PlatformStore.h"

#include <QSqlQuery>

namespace demo {

namespace {

int roleOf(const PlatformStore &store, int userId)
{
    QSqlQuery q = store.query(QStringLiteral("SELECT role_id FROM users WHERE id = ?"));
    q.addBindValue(userId);
    return q.exec() && q.next() ? q.value(0).toInt() : 0;
}

bool exists(QSqlQuery &q)
{
    return q.exec() && q.next();
}

// A user with grants of his own holds the channels he was given; a device
// through any of its channels.
int checkOwnHolding(const PlatformStore &store, int userId, const DeviceTarget &target, HoldingNeed need)
{
    QSqlQuery q = store.query(target.hasChannel()
            ? QStringLiteral("SELECT 1 FROM user_channels WHERE user_id = ? AND channel_id = ? AND "
                             "(? = 0 OR privilege_id = ?)")
            : QStringLiteral("SELECT 1 FROM user_channels u JOIN channels c ON c.id = u.channel_id WHERE "
                             "u.user_id = ? AND c.device_id = ? AND (? = 0 OR u.privilege_id = ?)"));
    q.addBindValue(userId);
    q.addBindValue(target.hasChannel() ? target.channel.id : target.device.id);
    q.addBindValue(need.channelRight);
    q.addBindValue(need.channelRight);
    return exists(q) ? 0 : kNoRightCode;
}

} // namespace

int checkHolding(const PlatformStore &store, int userId, const QString &uid, int deviceId, HoldingNeed need,
    DeviceTarget *out)
{
    DeviceName name;
    name.uid = uid;
    name.deviceId = deviceId;
    return checkHolding(store, userId, name, need, out);
}

int checkHolding(
    const PlatformStore &store, int userId, const DeviceName &name, HoldingNeed need, DeviceTarget *out)
{
    DeviceTarget target;
    if (!DeviceTarget::resolve(store, name, target))
        return kUnknownDeviceCode;
    if (out)
        *out = target;
    return checkHolding(store, userId, target, need);
}

int checkHolding(const PlatformStore &store, int userId, const DeviceTarget &target, HoldingNeed need)
{
    const int roleId = roleOf(store, userId);
    if (roleId == 0)
        return kNoRightCode;
    if (roleId == kAdministratorsRole)
        return 0;
    if (store.hasOwnGrants(userId))
        return checkOwnHolding(store, userId, target, need);
    if (target.hasChannel()) {
        QSqlQuery q = store.query(QStringLiteral("SELECT 1 FROM role_channels WHERE role_id = ? AND "
                                                 "channel_id = ? AND (? = 0 OR privilege_id = ?)"));
        q.addBindValue(roleId);
        q.addBindValue(target.channel.id);
        q.addBindValue(need.channelRight);
        q.addBindValue(need.channelRight);
        return exists(q) ? 0 : kNoRightCode;
    }
    QSqlQuery device
        = store.query(QStringLiteral("SELECT 1 FROM role_devices WHERE role_id = ? AND device_id = ?"));
    device.addBindValue(roleId);
    device.addBindValue(target.device.id);
    if (!exists(device))
        return kNoRightCode;
    if (need.channelRight == 0)
        return 0;
    QSqlQuery channels = store.query(QStringLiteral(
        "SELECT NOT EXISTS(SELECT 1 FROM channels WHERE device_id = ?) OR EXISTS(SELECT 1 FROM "
        "role_channels r JOIN channels c ON c.id = r.channel_id WHERE r.role_id = ? AND c.device_id = ? "
        "AND r.privilege_id = ?)"));
    channels.addBindValue(target.device.id);
    channels.addBindValue(roleId);
    channels.addBindValue(target.device.id);
    channels.addBindValue(need.channelRight);
    return channels.exec() && channels.next() && channels.value(0).toBool() ? 0 : kNoRightCode;
}

} // namespace demo
