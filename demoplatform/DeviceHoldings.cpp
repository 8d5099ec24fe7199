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
