/*
 * Turns the uids and ids a request carries into device and channel rows, and moves messages and
 * rows to and from JSON. The resolve overloads that take a DeviceName or JSON fields only work out
 * a uid and a device id, then hand over to the first one, which does the row lookups.
 */
#include "DeviceTarget.h"

#include "PlatformStore.h"

#include "OstrelJson.h"
#include "OstrelMessage.h"
#include "OstrelMessages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>

namespace demo {

bool DeviceTarget::resolve(const PlatformStore &store, const QString &uid, int deviceId, DeviceTarget &out)
{
    // Clears a reused target, so that a channel from an earlier call cannot make hasChannel() true
    // for a plain device.
    out = DeviceTarget();
    // A non-empty uid settles the outcome: if neither a device nor a channel has it, the call
    // fails, even when deviceId would match.
    if (!uid.isEmpty()) {
        if (store.deviceByUid(uid, out.device))
            return true;
        if (store.channelByUid(uid, out.channel)) {
            // The channel's own device replaces the id passed in, and the query below then loads
            // that device.
            deviceId = out.channel.deviceId;
        } else {
            return false;
        }
    }
    QSqlQuery q = store.query(QStringLiteral("SELECT uid FROM devices WHERE id = ?"));
    q.addBindValue(deviceId);
    return q.exec() && q.next() && store.deviceByUid(q.value(0).toString(), out.device);
}

bool DeviceTarget::resolve(const PlatformStore &store, const DeviceName &name, DeviceTarget &out)
{
    // A channel id is exchanged for its uid, so the uid path fills both channel and device;
    // name.deviceId is then ignored.
    if (name.uid.isEmpty() && name.channelId != 0) {
        QSqlQuery q = store.query(QStringLiteral("SELECT uid FROM channels WHERE id = ?"));
        q.addBindValue(name.channelId);
        if (!q.exec() || !q.next()) {
            out = DeviceTarget();
            return false;
        }
        return resolve(store, q.value(0).toString(), 0, out);
    }
    return resolve(store, name.uid, name.deviceId, out);
}

QString DeviceName::text() const
{
    if (!uid.isEmpty())
        return uid;
    // Follows the precedence of resolve; an empty name gives "device 0".
    return channelId != 0 ? QStringLiteral("channel %1").arg(channelId)
                          : QStringLiteral("device %1").arg(deviceId);
}

bool DeviceTarget::resolve(const PlatformStore &store, const QJsonObject &requestFields, DeviceTarget &out)
{
    // Presence decides, not value: with device_id 0 and deviceId 7 the result is 0.
    const int deviceId = requestFields.contains(QLatin1String("device_id"))
        ? requestFields.value(QLatin1String("device_id")).toInt()
        : requestFields.value(QLatin1String("deviceId")).toInt();
    return resolve(store, requestFields.value(QLatin1String("channel_uid")).toString(), deviceId, out);
}

QJsonObject messageFields(const OstrelMessage &message)
{
    return ostrel::toJson(message).value(QLatin1String("f")).toObject();
}

bool fillMessage(OstrelMessage &message, const QJsonObject &fields)
{
    // Starting from the message's full JSON keeps fields the caller left out.
    QJsonObject json = ostrel::toJson(message);
    QJsonObject merged = json.value(QLatin1String("f")).toObject();
    for (auto it = fields.begin(); it != fields.end(); ++it)
        merged.insert(it.key(), it.value());
    json.insert(QStringLiteral("f"), merged);
    ostrel::WireError error;
    const std::unique_ptr<OstrelMessage> filled = ostrel::fromJson(json, &error);
    // The message is assigned only after parsing succeeds, so malformed JSON leaves it as it was.
    return filled && message.assignFrom(*filled);
}

QString compactJson(const QJsonValue &value)
{
    // Any value that is neither array nor object, null included, comes out as {}.
    const QJsonDocument document
        = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
}

QJsonObject deviceRecordJson(const DeviceRow &device)
{
    return QJsonObject {
        { QStringLiteral("id"), device.id },
        { QStringLiteral("device_uid"), device.uid },
        { QStringLiteral("device_name"), device.name },
        { QStringLiteral("device_type_id"), device.typeId },
        { QStringLiteral("device_ip"), device.ip },
        { QStringLiteral("device_port"), device.port },
        { QStringLiteral("access_protocol"), device.protocol },
        { QStringLiteral("group_id"), device.orgId },
        { QStringLiteral("yxa_id"), device.yxaId },
        { QStringLiteral("device_state"), device.state },
    };
}

OstrelChannel channelRecord(const ChannelRow &c, int orgId)
{
    OstrelChannel r;
    r.set_id(c.id);
    r.set_channel_uid(c.uid.toStdString());
    r.set_channel_name(c.name.toStdString());
    r.set_channel_no(c.number);
    r.set_channel_state(c.state);
    r.set_channel_type_id(c.typeId);
    r.set_device_id(c.deviceId);
    r.set_group_id(orgId);
    return r;
}

} // namespace demo
