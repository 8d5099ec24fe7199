/*
 * Decides whether a user may act on a device or channel, and turns the same grant tables into sets
 * for filtering lists and finding receivers. The checkHolding overloads funnel into the one taking
 * a resolved target, which reads the user's role first, then his own grants, then the role's.
 * Holdings::of follows that order once and keeps the ids and uids it finds, so later lookups need
 * no query. Nothing is cached between calls: each check reads the store again.
 */
#include "DeviceHoldings.h"

#include "PlatformStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>

namespace demo {

namespace {

// A locked user holds nothing, whatever his role.
int roleOf(const PlatformStore &store, int userId)
{
    QSqlQuery q = store.query(QStringLiteral("SELECT role_id FROM users WHERE id = ? AND locked = 0"));
    q.addBindValue(userId);
    // 0 stands for an unknown user, a locked one and a failed query alike, and callers treat it as
    // holding nothing.
    return q.exec() && q.next() ? q.value(0).toInt() : 0;
}

bool exists(QSqlQuery &q)
{
    // A query that fails counts as no row, so an error in the store denies access rather than
    // granting it.
    return q.exec() && q.next();
}

// A user with grants of his own holds the channels he was given; a device
// through any of its channels.
int checkOwnHolding(const PlatformStore &store, int userId, const DeviceTarget &target, HoldingNeed need)
{
    // Both texts take the same four values in the same order, so one set of binds serves either.
    // The right is bound twice: with 0 the test "? = 0" is true and any privilege row matches,
    // otherwise the row's privilege_id has to equal it.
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
    // The target is handed out before the right is checked, so a caller has it even when the
    // answer is kNoRightCode. For an unknown name out is left untouched.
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
    // Own grants replace the role's instead of adding to them: once a user has any, the role
    // tables below are not consulted for him.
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
    // Without a channel in the target, the role needs a row for the device itself; holding some of
    // its channels does not pass this step.
    QSqlQuery device
        = store.query(QStringLiteral("SELECT 1 FROM role_devices WHERE role_id = ? AND device_id = ?"));
    device.addBindValue(roleId);
    device.addBindValue(target.device.id);
    if (!exists(device))
        return kNoRightCode;
    if (need.channelRight == 0)
        return 0;
    // True when the device has no channels at all, or when the role has the wanted privilege on at
    // least one. With channels 11 and 12 and the privilege on 12 only, the device passes. The
    // device id is bound twice, on either side of the role.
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

namespace {

// The id is bound twice, so sql must have exactly two placeholders, both for the same device or
// channel. A failed query gives an empty set.
QSet<int> usersOf(const PlatformStore &store, const QString &sql, int id)
{
    QSet<int> users;
    QSqlQuery q = store.query(sql);
    q.addBindValue(id);
    q.addBindValue(id);
    if (q.exec()) {
        while (q.next())
            users.insert(q.value(0).toInt());
    }
    return users;
}

} // namespace

QSet<int> usersHoldingDevice(const PlatformStore &store, int deviceId)
{
    // Three groups are joined: administrators, users whose role has the device and who have no
    // grants of their own, and users given one of its channels. UNION drops a user found more than
    // once.
    return usersOf(store,
        QStringLiteral("SELECT id FROM users WHERE role_id = 1 UNION SELECT u.id FROM users u JOIN role_devices r ON "
                       "r.role_id = u.role_id WHERE r.device_id = ? AND u.id NOT IN (SELECT user_id FROM user_grants) "
                       "UNION SELECT u.user_id FROM user_channels u JOIN channels c ON c.id = u.channel_id WHERE "
                       "c.device_id = ?"),
        deviceId);
}

QSet<int> usersHoldingChannel(const PlatformStore &store, int channelId)
{
    return usersOf(store,
        QStringLiteral("SELECT id FROM users WHERE role_id = 1 UNION SELECT u.id FROM users u JOIN role_channels r ON "
                       "r.role_id = u.role_id WHERE r.channel_id = ? AND u.id NOT IN (SELECT user_id FROM user_grants) "
                       "UNION SELECT user_id FROM user_channels WHERE channel_id = ?"),
        channelId);
}

Holdings Holdings::everything()
{
    // The sets stay empty here; the flag alone answers the holds... methods.
    Holdings held;
    held.m_isEverything = true;
    return held;
}

Holdings Holdings::of(const PlatformStore &store, int userId)
{
    Holdings held;
    const int roleId = roleOf(store, userId);
    if (roleId == 0)
        return held;
    if (roleId == kAdministratorsRole)
        return everything();
    const bool isOwn = store.hasOwnGrants(userId);
    QSqlQuery channels = store.query(isOwn
            ? QStringLiteral("SELECT DISTINCT c.id, c.uid, d.id, d.uid FROM user_channels u JOIN channels c ON "
                             "c.id = u.channel_id JOIN devices d ON d.id = c.device_id WHERE u.user_id = ?")
            : QStringLiteral("SELECT DISTINCT c.id, c.uid, d.id, d.uid FROM role_channels r JOIN channels c ON "
                             "c.id = r.channel_id JOIN devices d ON d.id = c.device_id WHERE r.role_id = ?"));
    // The chosen text has a single placeholder, which means the user in one case and the role in
    // the other, so this choice must stay in step with the one above.
    channels.addBindValue(isOwn ? userId : roleId);
    if (channels.exec()) {
        while (channels.next()) {
            held.m_channelIds.insert(channels.value(0).toInt());
            held.m_uids.insert(channels.value(1).toString());
            // Each channel brings its device along, so a user given a single channel also finds
            // its device in his lists.
            held.m_deviceIds.insert(channels.value(2).toInt());
            held.m_uids.insert(channels.value(3).toString());
        }
    }
    // Adds devices the role has been given directly, which the channel join misses when they have
    // no channel in role_channels. Own grants name channels only, so there is nothing to add for
    // them.
    if (!isOwn) {
        QSqlQuery devices = store.query(QStringLiteral(
            "SELECT d.id, d.uid FROM role_devices r JOIN devices d ON d.id = r.device_id WHERE r.role_id = ?"));
        devices.addBindValue(roleId);
        if (devices.exec()) {
            while (devices.next()) {
                held.m_deviceIds.insert(devices.value(0).toInt());
                held.m_uids.insert(devices.value(1).toString());
            }
        }
    }
    return held;
}

bool Holdings::holdsDevice(int deviceId) const
{
    return m_isEverything || m_deviceIds.contains(deviceId);
}

bool Holdings::holdsChannel(int channelId) const
{
    return m_isEverything || m_channelIds.contains(channelId);
}

bool Holdings::holdsUid(const QString &uid) const
{
    // Device and channel uids share one set, so a hit does not tell which of the two was named.
    return m_isEverything || m_uids.contains(uid);
}

QString Holdings::deviceIdsJson() const
{
    // For everything() this gives "[]", which on its own would match no row; a filter has to test
    // isEverything() first. The order of the ids is that of the set and not fixed.
    QJsonArray ids;
    for (int id : m_deviceIds)
        ids.append(id);
    return QString::fromUtf8(QJsonDocument(ids).toJson(QJsonDocument::Compact));
}

QString Holdings::uidsJson() const
{
    return QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(QStringList(m_uids.begin(), m_uids.end())))
            .toJson(QJsonDocument::Compact));
}

} // namespace demo
