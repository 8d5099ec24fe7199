/*
 * Changes and deletes devices, places channels on maps and completes the user-channel answer,
 * working straight on the platform store. handlers() ties message names to the member functions,
 * which return 0 for success or a refusal code. The changing handlers make their checks before the
 * first write. getUserChannel works the other way round: the router's built-in answer comes first
 * and this module's data is laid over it. seed() needs the table made by createTables() and the
 * channels already stored, because it finds each channel by its uid.
 */
#include "DevicesModule.h"

#include "DeviceHoldings.h"
#include "MenuIds.h"
#include "ModuleHelpers.h"
#include "PlatformEngine.h"
#include "PlatformStore.h"
#include "RecordQueries.h"
#include "RecordSegmentStore.h"
#include "RequestRouter.h"
#include "StoreTransaction.h"

#include <OstrelMessages.h>

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

namespace demo {

namespace {

// Refuses a device change whose ip and port together already belong to another device.
constexpr int kAddressExists = -3114;
// Refuses a media server id that isMediaServerChoice does not accept.
constexpr int kInvalidArgument = -7009;
// The platform's media servers (server type code 3).
constexpr int kMediaServerType = 3;
// Given before the channel is looked up, so other users get it for unknown channels too.
constexpr int kNotMapEditor = -6047;
// Only the administrator places channels on maps.
constexpr int kMapEditorId = 1;
// How far back the latest record of a channel is looked for.
constexpr int kRecordLookBackDays = 62;

// A device's media server is 0 (the platform chooses) or one of its media
// servers.
bool isMediaServerChoice(const PlatformStore &store, int serverId)
{
    // Accepted without reading the server list, so it holds even when no server is stored.
    if (serverId == 0)
        return true;
    // A missing or malformed document reads as an empty array, and then every id but 0 is refused.
    for (const QJsonValue &v : store.document(QStringLiteral("servers")).toArray()) {
        const QJsonObject server = v.toObject();
        // The first entry with this id decides: a server of another type gives false, and the
        // search does not go on.
        if (server.value(QLatin1String("id")).toInt() == serverId)
            return server.value(QLatin1String("server_type_code")).toInt() == kMediaServerType;
    }
    return false;
}

// The media server beside the device's record: written only when it
// changes, a row made only for a server chosen.
bool storeMediaServer(const PlatformStore &store, int deviceId, int serverId)
{
    // IS NOT also compares NULL: a stored NULL differs from 5 and is updated, where <> would yield
    // NULL and skip the row. A stored 5 against a sent 5 touches nothing.
    QSqlQuery update = store.query(
        QStringLiteral("UPDATE device_extras SET mdu_id = ? WHERE device_id = ? AND mdu_id IS NOT ?"));
    // OR IGNORE lets the insert follow the update without harm: a row that already exists keeps
    // its mac and model.
    QSqlQuery insert = store.query(QStringLiteral(
        "INSERT OR IGNORE INTO device_extras(device_id, mac, model, mdu_id) VALUES(?, '', '', ?)"));
    // The update must run first, as the insert only covers a device that has no row yet. For
    // server 0 a missing row stays missing and the result is still true.
    return execBound(update, { serverId, deviceId, serverId })
        && (serverId == 0 || execBound(insert, { deviceId, serverId }));
}

// One stored map place without its channel id. getUserChannel fills it by position from columns 1
// to 5 of its query, so the order of the fields must follow that SELECT.
struct Place {
    int mapId = 0;
    QString point1;
    QString point2;
    QString position;
    QString site;
};

} // namespace

bool DevicesModule::createTables(QString *errorText)
{
    // The primary key allows one place per channel, which is what makes INSERT OR REPLACE in
    // seed() and modifyChannel() overwrite the old place instead of adding a second.
    return execAll({ QStringLiteral("CREATE TABLE IF NOT EXISTS devices_channel_places(channel_id INTEGER "
                                    "PRIMARY KEY, map_id INTEGER NOT NULL, point1 TEXT NOT NULL, "
                                    "point2 TEXT NOT NULL, position TEXT NOT NULL, site TEXT NOT NULL DEFAULT '')") },
        errorText);
}

// The fixture's map places, by channel uid; a place of a channel the
// fixture does not have (a seed without those devices) is left out.
bool DevicesModule::seed(const QJsonObject &fixture, QString *errorText)
{
    // A fixture without "places" gives an empty array, and seeding succeeds with nothing stored.
    for (const QJsonValue &v : moduleFixture(fixture).value(QLatin1String("places")).toArray()) {
        const QJsonObject place = v.toObject();
        // The SELECT turns the uid into the channel id inside the statement. An unknown uid
        // selects no row, which is a successful insert of nothing. Seeding a channel that already
        // has a place replaces it and empties its site.
        QSqlQuery insert = store().query(QStringLiteral(
            "INSERT OR REPLACE INTO devices_channel_places(channel_id, map_id, point1, point2, position, site) "
            "SELECT id, ?, ?, ?, ?, '' FROM channels WHERE uid = ?"));
        // The uid is bound last because its placeholder stands in the WHERE clause, after the four
        // selected values.
        if (!execBound(insert,
                { place.value(QLatin1String("map_id")).toInt(), place.value(QLatin1String("point1")).toString(),
                    place.value(QLatin1String("point2")).toString(),
                    place.value(QLatin1String("position")).toString(),
                    place.value(QLatin1String("uid")).toString() })) {
            *errorText = QStringLiteral("devices: the place of %1 is not stored")
                             .arg(place.value(QLatin1String("uid")).toString());
            return false;
        }
    }
    return true;
}

int DevicesModule::deleteDevices(
    const OstrelMessage &request, OstrelResponseMessage &, const RequestContext &context)
{
    const std::vector<int32_t> ids = static_cast<const OstrelDelDeviceRequestMessage &>(request).getListID();
    // Every id is checked before anything is deleted. With ids 4, 9 and 12, a refusal for 9 leaves
    // 4 and 12 in place too, and its code is the answer.
    for (int id : ids) {
        if (const int refusal = checkHolding(store(), context.userId, QString(), id, {}))
            return refusal;
    }
    // Privileges, places and layout cells first: they name the channels
    // still stored.
    return execForEachId(store(), ids,
        { "DELETE FROM role_channels WHERE channel_id IN (SELECT id FROM channels WHERE device_id = ?)",
            "DELETE FROM layout_cells WHERE channel_id IN (SELECT id FROM channels WHERE device_id = ?)",
            "DELETE FROM devices_channel_places WHERE channel_id IN (SELECT id FROM channels "
            "WHERE device_id = ?)",
            "DELETE FROM role_devices WHERE device_id = ?", "DELETE FROM channels WHERE device_id = ?",
            "DELETE FROM devices WHERE id = ?" });
}

int DevicesModule::modifyDevice(
    const OstrelMessage &request, OstrelResponseMessage &, const RequestContext &context)
{
    const std::vector<OstrelDevice> &sent
        = static_cast<const OstrelModifyDeviceRequestMessage &>(request).device_info.getDevice();
    // front() on an empty vector is undefined, so an empty list has to be refused here.
    if (sent.empty())
        return kDeviceRefusedCode;
    // Only the first device of the list is changed; further ones are ignored.
    const OstrelDevice &d = sent.front();
    if (const int refusal = checkHolding(store(), context.userId, QString(), d.get_id(), {}))
        return refusal;
    const QString ip = QString::fromStdString(d.get_device_ip());
    // Excluding the device's own id lets it be saved with its address unchanged. Two devices may
    // share an ip as long as their ports differ.
    QSqlQuery clash
        = store().query(QStringLiteral("SELECT 1 FROM devices WHERE ip = ? AND port = ? AND id <> ?"));
    if (execBound(clash, { ip, d.get_device_port(), d.get_id() }) && clash.next())
        return kAddressExists;
    // Every field the editor sends is stored, the media server included: a
    // change left out would read as saved and show the old value again.
    if (!isMediaServerChoice(store(), d.get_mdu_id()))
        return kInvalidArgument;
    // The password is bound twice, once for the test and once as the new value. The account name
    // has no such test, so an empty one replaces the stored name.
    QSqlQuery q = store().query(QStringLiteral(
        "UPDATE devices SET name = ?, type_id = ?, org_id = ?, ip = ?, port = ?, protocol = ?, auth_user = "
        "?, "
        "auth_password = CASE WHEN ? = '' THEN auth_password ELSE ? END, yxa_id = ? WHERE id = ?"));
    const QString password = QString::fromStdString(d.get_device_authpassword());
    // The device row and its media server are written in one transaction, so a failure of the
    // second write does not leave the first one standing alone.
    const int code = StoreTransaction::run(store().database(), [&] {
        return execBound(q,
                   { QString::fromStdString(d.get_device_name()), d.get_device_type_id(), d.get_group_id(), ip,
                       d.get_device_port(), d.get_access_protocol(), QString::fromStdString(d.get_device_authname()),
                       password, password, d.get_yxa_id(), d.get_id() })
            && storeMediaServer(store(), d.get_id(), d.get_mdu_id());
    });
    // Done after the transaction and whatever its code, so that no count from before the change is
    // used again.
    store().forgetRoleCounts();
    return code;
}

int DevicesModule::modifyChannel(
    const OstrelMessage &request, OstrelResponseMessage &, const RequestContext &context)
{
    const auto &modify = static_cast<const OstrelModifyChannelRequestMessage &>(request);
    // The user is checked first, then the channel, then the role's hold on the device.
    if (context.userId != kMapEditorId)
        return kNotMapEditor;
    // Holdings are checked by device, so the channel's device has to be found first. A failed
    // query and a missing channel give the same code.
    QSqlQuery channel = store().query(QStringLiteral("SELECT device_id FROM channels WHERE id = ?"));
    if (!execBound(channel, { modify.channel_id }) || !channel.next())
        return kUnknownDeviceCode;
    if (const int refusal = checkHolding(store(), context.userId, QString(), channel.value(0).toInt(), {}))
        return refusal;
    // REPLACE writes the whole row, so all six values must be bound. A channel placed on map 3 and
    // then on map 5 is on map 5 only, with the points, position and site of the second request.
    QSqlQuery q = store().query(QStringLiteral("INSERT OR REPLACE INTO devices_channel_places(channel_id, "
                                               "map_id, point1, point2, position, site) VALUES(?, ?, ?, ?, ?, ?)"));
    // The name travels along but changes nothing here.
    return execBound(q,
               { modify.channel_id, modify.map_id, QString::fromStdString(modify.point1),
                   QString::fromStdString(modify.point2), QString::fromStdString(modify.position),
                   QString::fromStdString(modify.site) })
        ? 0
        : kDeviceRefusedCode;
}

int DevicesModule::getUserChannel(
    const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context)
{
    // Fills the answer that the rest of this method adds to. If it fails, its code goes back
    // unchanged and nothing is added.
    const int code = engine().router().answerBuiltIn(request, answer, context);
    if (code != 0)
        return code;
    // Must come before the places: the early return for an empty place table would otherwise skip
    // the record states.
    if (static_cast<const OstrelGetUserChannelRequestMessage &>(request).flag == 1)
        addRecordStates(static_cast<OstrelGetUserChannelResponseMessage &>(answer));
    // Few channels are placed: read them all once rather than per channel.
    QHash<int, Place> places;
    QSqlQuery q = store().query(
        QStringLiteral("SELECT channel_id, map_id, point1, point2, position, site FROM devices_channel_places"));
    // If the query fails, the hash stays empty and the answer goes out without places instead of
    // being refused.
    if (q.exec()) {
        while (q.next())
            places.insert(q.value(0).toInt(),
                { q.value(1).toInt(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString(),
                    q.value(5).toString() });
    }
    if (places.isEmpty())
        return 0;
    auto &response = static_cast<OstrelGetUserChannelResponseMessage &>(answer);
    for (auto &entry : response.device_channel_privilege.channels) {
        for (OstrelChannel &channel : entry.second) {
            const auto place = places.constFind(channel.get_id());
            // A channel without a place keeps whatever the built-in answer put in its map fields.
            if (place == places.constEnd())
                continue;
            channel.set_map_id(place->mapId);
            channel.set_point1(place->point1.toStdString());
            channel.set_point2(place->point2.toStdString());
            channel.set_position(place->position.toStdString());
            channel.set_site(place->site.toStdString());
        }
    }
    return 0;
}

// Flag 1 asks for each channel's address, whether a record segment covers
// now, and the end of its latest segment.
void DevicesModule::addRecordStates(OstrelGetUserChannelResponseMessage &response)
{
    RecordSegmentStore &segments = engine().router().records().segments();
    // Taken once, so that all channels are judged against the same moment.
    const QDateTime now = recordtime::wallClockNow();
    QHash<int, QString> addresses;
    // The channel lists are keyed by device id, so the address is looked up with entry.first. A
    // device missing from the answer's device list gives an empty address.
    for (const OstrelDevice &device : response.device_channel_privilege.devices)
        addresses.insert(device.get_id(), QString::fromStdString(device.get_device_ip()));
    for (auto &entry : response.device_channel_privilege.channels) {
        for (OstrelChannel &channel : entry.second) {
            const QString uid = QString::fromStdString(channel.get_channel_uid());
            RecordSegment last;
            // Only segments in the look-back window count. A channel whose latest segment is 70
            // days old is treated as having none: state 0 and an empty time. The value of last is
            // used only when one was found.
            const bool isFound = segments.latestSegment(uid, now.addDays(-kRecordLookBackDays), now, last);
            channel.set_channel_ip(addresses.value(entry.first).toStdString());
            // A segment still being written ends at now.
            const bool isRecording = isFound && last.begin <= now && last.end >= now;
            channel.set_channel_recordState(isRecording ? 1 : 0);
            // An end in the future is cut to now. At 10:00, a segment from 9:30 to 10:05 gives
            // state 1 and 10:00; one that ended at 9:58 gives state 0 and 9:58.
            channel.set_channel_latestRecordTime(
                isFound ? recordtime::toText(qMin(last.end, now)).toStdString() : std::string());
        }
    }
}

QVector<HandlerEntry> DevicesModule::handlers()
{
    // The entries are bound to this object, so the module must live as long as they are in use.
    // The user-channel message is one the router can also answer itself, and getUserChannel builds
    // on that answer.
    return {
        memberHandler(this, "OstrelDelDeviceRequestMessage", &DevicesModule::deleteDevices),
        memberHandler(this, "OstrelModifyDeviceRequestMessage", &DevicesModule::modifyDevice),
        memberHandler(this, "OstrelModifyChannelRequestMessage", &DevicesModule::modifyChannel),
        memberHandler(this, "OstrelGetUserChannelRequestMessage", &DevicesModule::getUserChannel),
    };
}

} // namespace demo
