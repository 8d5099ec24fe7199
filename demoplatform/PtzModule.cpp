/*
 * Answers the PTZ requests of channels: steering, abilities, presets and tours. Abilities, presets
 * with their places and tours are rows in the store, while the current motion of a channel lives
 * in m_motions and is not written there. A request first passes capabilityOf or movableOf, which
 * turn its channel into a capability block or a refusal code, and then reads or changes the rows
 * or the motion. Changes of motion go out through publish to the captions, and m_steeredBy
 * remembers whose command keeps a camera busy so that endWithdrawn can halt it. Tables must exist
 * and be seeded before handlers is called, because it publishes the starting captions.
 */
#include "PtzModule.h"

#include "ControlArgs.h"
#include "DeviceHoldings.h"
#include "DeviceTarget.h"
#include "MenuIds.h"
#include "PlatformStore.h"
#include "StoreTransaction.h"

#include "OstrelMessages.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>

#include <cmath>

namespace demo {

namespace {

// The action codes a camera knows: motions (with their stop code + 1), then
// one-shot codes. Anything else in 0..60 is refused like codes outside.
enum : int {
    // Zero is a real motion code, so "no motion" cannot be tested as 0 or false; the code below
    // asks for motionCode >= 0. Its stop code is 1, which is why the next motion starts at 2.
    kIrisOpen = 0,
    kIrisClose = 2,
    kFocusNear = 4,
    kFocusFar = 6,
    kZoomIn = 9,
    kZoomOut = 11,
    kUp = 14,
    kDown = 16,
    kLeft = 18,
    kRight = 20,
    kUpLeft = 22,
    kUpRight = 24,
    kDownLeft = 26,
    kDownRight = 28,
    kGoToPreset = 33,
    kStartTour = 44,
    kStopTour = 45,
    kLightOn = 53,
    kLightOff = 54,
    kWiperOn = 55,
    kWiperOff = 56,
    kAutoFocus = 57,
    kPosition3D = 59,
    kNorth = 60
};

// A motion: its code and what it does per second at the highest speed
// (pan and tilt in degrees, zoom as a factor change).
struct MotionRule {
    int code;
    // The signs follow the table below: positive pan turns right, positive tilt turns up, positive
    // zoom goes in. The position arithmetic in control uses the same directions.
    double pan;
    double tilt;
    double zoom;
};
// Iris, focus and auto focus move nothing, hence their zero rates, but they stand here because a
// row is what gives a code its stop code and makes control record it as the running motion. A new
// row also claims code + 1 as a stop, so that number must not be a motion or a one-shot.
const MotionRule kMotions[] = {
    { kUp, 0, 45, 0 },
    { kDown, 0, -45, 0 },
    { kLeft, -90, 0, 0 },
    { kRight, 90, 0, 0 },
    { kUpLeft, -90, 45, 0 },
    { kUpRight, 90, 45, 0 },
    { kDownLeft, -90, -45, 0 },
    { kDownRight, 90, -45, 0 },
    { kZoomIn, 0, 0, 3 },
    { kZoomOut, 0, 0, -3 },
    { kIrisOpen, 0, 0, 0 },
    { kIrisClose, 0, 0, 0 },
    { kFocusNear, 0, 0, 0 },
    { kFocusFar, 0, 0, 0 },
    { kAutoFocus, 0, 0, 0 },
};
// Codes without a stop code of their own. One added here also needs a case in the switch of
// control, since the default branch there accepts it and does nothing.
const int kOneShots[]
    = { kGoToPreset, kStartTour, kStopTour, kLightOn, kLightOff, kWiperOn, kWiperOff, kPosition3D, kNorth };

// Returns a pointer into the constant table, valid for the whole run, or null for stop codes,
// one-shots and unknown codes. Callers use the null both to classify a code and to refuse it.
const MotionRule *motionRule(int code)
{
    for (const MotionRule &rule : kMotions) {
        if (rule.code == code)
            return &rule;
    }
    return nullptr;
}

// Derived from the motion table rather than listed: 15 is a stop because 14 is kUp, while 45 is
// not, because 44 is a one-shot and has no row.
bool isStopCode(int code)
{
    return motionRule(code - 1) != nullptr;
}

bool isOneShot(int code)
{
    return std::find(std::begin(kOneShots), std::end(kOneShots), code) != std::end(kOneShots);
}

// The fields of the ability block in the answer's order.
const char *const kAbilityFields[] = { "ptz_supported", "position3d_supported", "light_supported",
    "wiper_supported", "reserved1", "reserved2", "preset_supported", "preset_min", "preset_max",
    "preset_count", "group2_supported", "group2_min", "group2_max", "group2_count", "tour_supported",
    "tour_min", "tour_max", "tour_count", "group4_supported", "group4_min", "group4_max", "group4_count",
    "reserved3", "speed_min", "speed_max" };

// Wall clock in milliseconds. All motion state is stamped and read with this one clock, so times
// taken in different requests can be compared.
qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// A missing field, a non-number and a number with a fraction all read as 0. The ability checks
// lean on this: an absent "..._supported" field means unsupported.
int number(const QJsonObject &o, const char *name)
{
    return o.value(QLatin1String(name)).toInt();
}

// The horizontal and vertical field of view at zoom 1, in degrees.
constexpr double kFieldWide = 60.0;
// Both angles are halved where they are used, since a 3D positioning offset counts from the centre
// of the picture to its edge, and divided by the zoom, since the view narrows as the camera zooms
// in.
constexpr double kFieldHigh = 34.0;

} // namespace

// Runs the check for older data before the CREATE statements, and must: once
// ptz_channel_capabilities exists, an older folder can no longer be told from a current one. An
// empty folder has neither table, counts 0 and 0, and goes straight to the creation.
bool PtzModule::createTables(QString *errorText)
{
    // A data folder of an earlier platform has the PTZ tables without the
    // per-channel abilities and preset positions: it is seeded again, with
    // the cameras' presets and cruises of the fixture.
    QSqlQuery older = store().query(
        QStringLiteral("SELECT (SELECT COUNT(*) FROM sqlite_master WHERE name = 'ptz_capabilities'), "
                       "(SELECT COUNT(*) FROM sqlite_master WHERE name = 'ptz_channel_capabilities')"));
    // Older means that the first table is there and the second is not. If the query fails the data
    // is taken as current and nothing is deleted.
    const bool isOlder
        = older.exec() && older.next() && older.value(0).toInt() == 1 && older.value(1).toInt() == 0;
    // Ends the SELECT so that no read stays open on the database while the rows are deleted.
    older.finish();
    // The deletes have no condition, so presets and tours that users added to the older data go
    // along with the seeded ones. A failure stops here, before any table is created.
    if (isOlder) {
        if (!execAll({ QStringLiteral("DELETE FROM ptz_capabilities"),
                         QStringLiteral("DELETE FROM ptz_presets"), QStringLiteral("DELETE FROM ptz_tours") },
                errorText)
            || !store().setMeta(QStringLiteral("module.%1.seeded").arg(name()), QStringLiteral("")))
            return false;
    }
    // The inserts elsewhere give their values by position without naming columns, so the column
    // order here is part of the contract with seed, addPreset and addTour.
    return execAll(
        { QStringLiteral("CREATE TABLE IF NOT EXISTS ptz_capabilities(device_type INTEGER PRIMARY KEY, "
                         "body TEXT NOT NULL)"),
            QStringLiteral(
                "CREATE TABLE IF NOT EXISTS ptz_channel_capabilities(channel_uid TEXT PRIMARY KEY, "
                "body TEXT NOT NULL)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS ptz_presets(channel_uid TEXT NOT NULL, "
                           "preset_index INTEGER NOT NULL, preset_id INTEGER NOT NULL, name TEXT NOT "
                           "NULL, PRIMARY KEY(channel_uid, preset_index))"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS ptz_preset_places(channel_uid TEXT NOT NULL, "
                           "preset_index INTEGER NOT NULL, pan REAL NOT NULL, tilt REAL NOT NULL, zoom REAL "
                           "NOT NULL, PRIMARY KEY(channel_uid, preset_index))"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS ptz_tours(channel_uid TEXT NOT NULL, "
                           "tour_index INTEGER NOT NULL, name TEXT NOT NULL, points TEXT NOT NULL, "
                           "PRIMARY KEY(channel_uid, tour_index))") },
        errorText);
}

// The seed: "capabilities" (device type id -> the capability block's
// fields), "channelCapabilities" (channel uid -> a block that replaces its
// type's), "presets" (channel uid -> [{"presetIndex", "name", "pan", "tilt",
// "zoom"}]) and "tours" (channel uid -> [{"tourIndex", "name", "points":
// [ST_TourPoint fields]}]).
bool PtzModule::seed(const QJsonObject &fixture, QString *errorText)
{
    // Only this module's part of the fixture is read. A missing member yields an empty object, so
    // its loop does not run and the seeding still succeeds.
    const QJsonObject own = moduleFixture(fixture);
    // Shared by all the inserts below. Each is written as "isSeeded && exec", so after the first
    // failure the loops go on but no further statement runs, and the end reports the failure once.
    bool isSeeded = true;
    // One loop for two tables that differ only in their key: device types are stored as integers,
    // channel uids as text. The number must be bound as a number to match the INTEGER key that
    // capabilityFor looks up.
    const auto insertBlocks = [&](const char *member, const QString &sql, bool isKeyNumber) {
        const QJsonObject blocks = own.value(QLatin1String(member)).toObject();
        for (auto it = blocks.begin(); it != blocks.end(); ++it) {
            QSqlQuery q = store().query(sql);
            q.addBindValue(isKeyNumber ? QVariant(it.key().toInt()) : QVariant(it.key()));
            q.addBindValue(compactJson(it.value()));
            isSeeded = isSeeded && q.exec();
        }
    };
    insertBlocks(
        "capabilities", QStringLiteral("INSERT OR REPLACE INTO ptz_capabilities VALUES(?, ?)"), true);
    insertBlocks("channelCapabilities",
        QStringLiteral("INSERT OR REPLACE INTO ptz_channel_capabilities VALUES(?, ?)"), false);
    const QJsonObject presets = own.value(QLatin1String("presets")).toObject();
    for (auto it = presets.begin(); it != presets.end(); ++it) {
        for (const QJsonValue &v : it.value().toArray()) {
            const QJsonObject p = v.toObject();
            const int index = number(p, "presetIndex");
            QSqlQuery q
                = store().query(QStringLiteral("INSERT OR REPLACE INTO ptz_presets VALUES(?, ?, ?, ?)"));
            q.addBindValue(it.key());
            q.addBindValue(index);
            // Bound a second time as preset_id: a seeded preset has its index as id, whereas
            // addPreset takes the id from the request.
            q.addBindValue(index);
            q.addBindValue(p.value(QLatin1String("name")).toString());
            isSeeded = isSeeded && q.exec();
            QSqlQuery place = store().query(
                QStringLiteral("INSERT OR REPLACE INTO ptz_preset_places VALUES(?, ?, ?, ?, ?)"));
            place.addBindValue(it.key());
            place.addBindValue(index);
            place.addBindValue(p.value(QLatin1String("pan")).toDouble());
            place.addBindValue(p.value(QLatin1String("tilt")).toDouble());
            // A preset without a zoom gets 1, the unzoomed view; pan and tilt default to 0. Zoom
            // is used as a divisor in control, so 0 would be no usable default.
            place.addBindValue(p.value(QLatin1String("zoom")).toDouble(1.0));
            isSeeded = isSeeded && place.exec();
        }
    }
    const QJsonObject tours = own.value(QLatin1String("tours")).toObject();
    for (auto it = tours.begin(); it != tours.end(); ++it) {
        for (const QJsonValue &v : it.value().toArray()) {
            const QJsonObject t = v.toObject();
            QSqlQuery q
                = store().query(QStringLiteral("INSERT OR REPLACE INTO ptz_tours VALUES(?, ?, ?, ?)"));
            q.addBindValue(it.key());
            q.addBindValue(number(t, "tourIndex"));
            q.addBindValue(t.value(QLatin1String("name")).toString());
            q.addBindValue(compactJson(t.value(QLatin1String("points"))));
            isSeeded = isSeeded && q.exec();
        }
    }
    if (!isSeeded && errorText)
        *errorText = QStringLiteral("ptz: cannot seed");
    return isSeeded;
}

// Fills channelUid and capability and returns 0, or returns a code when the channel does not
// resolve to a device; capability is then left as it was. The cast is unchecked, so handlers may
// pair methods that come through here only with messages derived from OstrelChannelRequestMessage.
int PtzModule::capabilityOf(const OstrelMessage &request, QString &channelUid, QJsonObject &capability) const
{
    const auto &channelRequest = static_cast<const OstrelChannelRequestMessage &>(request);
    channelUid = QString::fromStdString(channelRequest.getChannelUID());
    DeviceTarget target;
    if (!DeviceTarget::resolve(store(), channelUid, 0, target))
        return kUnknownDeviceCode;
    capability = capabilityFor(channelUid, target.device.typeId);
    return 0;
}

// The channel's own block wins as a whole and is not merged with its type's. If it holds just
// ptz_supported and speed_max, then light_supported reads as 0 even where the type has it as 1.
// With neither block, or a body that does not parse, the result is an empty object, which reads as
// a camera without PTZ.
QJsonObject PtzModule::capabilityFor(const QString &channelUid, int deviceTypeId) const
{
    QSqlQuery own
        = store().query(QStringLiteral("SELECT body FROM ptz_channel_capabilities WHERE channel_uid = ?"));
    own.addBindValue(channelUid);
    if (own.exec() && own.next())
        return QJsonDocument::fromJson(own.value(0).toString().toUtf8()).object();
    QSqlQuery q = store().query(QStringLiteral("SELECT body FROM ptz_capabilities WHERE device_type = ?"));
    q.addBindValue(deviceTypeId);
    if (q.exec() && q.next())
        return QJsonDocument::fromJson(q.value(0).toString().toUtf8()).object();
    return QJsonObject();
}

// Goes through all channels that have a device and publishes those with PTZ. Publishing creates
// the motion state where there is none, so their clocks start here and not at the first command.
void PtzModule::publishAll()
{
    QSqlQuery q = store().query(
        QStringLiteral("SELECT c.uid, d.type_id FROM channels c JOIN devices d ON d.id = c.device_id"));
    if (!q.exec())
        return;
    while (q.next()) {
        const QString uid = q.value(0).toString();
        if (number(capabilityFor(uid, q.value(1).toInt()), "ptz_supported") != 0)
            publish(uid);
    }
}

// The gate for requests that need a moving camera. It keeps two refusals apart: an unknown channel
// gives the code from capabilityOf, a known camera without PTZ gives kDeviceRefusedCode.
int PtzModule::movableOf(const OstrelMessage &request, QString &channelUid, QJsonObject &capability) const
{
    if (const int code = capabilityOf(request, channelUid, capability))
        return code;
    return number(capability, "ptz_supported") != 0 ? 0 : kDeviceRefusedCode;
}

// Finds the channel's state or creates it, stamped with the current time so that the motion is not
// counted from a zero start time. The reference points into m_motions; do not keep it across a
// call that may add another channel.
PtzMotion &PtzModule::motionOf(const QString &channelUid)
{
    auto it = m_motions.find(channelUid);
    if (it == m_motions.end()) {
        it = m_motions.insert(channelUid, PtzMotion());
        it->startMs = nowMs();
    }
    return *it;
}

void PtzModule::publish(const QString &channelUid)
{
    PtzCaptions::set(channelUid, motionOf(channelUid));
}

// True when the preset exists, even if no place was stored for it. The LEFT JOIN then gives nulls,
// which become pan 0, tilt 0 and zoom 1. On false, place is unchanged.
bool PtzModule::placeOf(const QString &channelUid, int presetNumber, PtzMotion::Place &place) const
{
    QSqlQuery q = store().query(QStringLiteral("SELECT s.pan, s.tilt, s.zoom FROM ptz_presets p LEFT JOIN "
                                               "ptz_preset_places s ON s.channel_uid = p.channel_uid AND "
                                               "s.preset_index = p.preset_index WHERE p.channel_uid = ? AND "
                                               "p.preset_index = ?"));
    q.addBindValue(channelUid);
    q.addBindValue(presetNumber);
    if (!q.exec() || !q.next())
        return false;
    place.pan = q.value(0).toDouble();
    place.tilt = q.value(1).toDouble();
    place.zoom = q.value(2).isNull() ? 1.0 : q.value(2).toDouble();
    return true;
}

// Copies the stops out of the store into the motion, so later changes to the tour or its presets
// do not alter a run already started. An unknown tour is refused before the motion is touched, and
// whatever was running goes on.
int PtzModule::startTour(const QString &channelUid, int tourNumber, qint64 now, PtzMotion &motion) const
{
    QSqlQuery q = store().query(
        QStringLiteral("SELECT points FROM ptz_tours WHERE channel_uid = ? AND tour_index = ?"));
    q.addBindValue(channelUid);
    q.addBindValue(tourNumber);
    if (!q.exec() || !q.next())
        return kDeviceRefusedCode;
    std::vector<PtzMotion::TourStop> stops;
    for (const QJsonValue &v : QJsonDocument::fromJson(q.value(0).toString().toUtf8()).array()) {
        PtzMotion::TourStop stop;
        // A point whose preset has been deleted is left out and the tour runs with the rest.
        // Deleting a preset therefore does not need to clean up the tours that name it.
        if (!placeOf(channelUid, number(v.toObject(), "preset_index"), stop.place))
            continue;
        stop.staySeconds = number(v.toObject(), "presetStay");
        stops.push_back(stop);
    }
    // The order matters: the current movement is ended first, and only then is the new tour
    // written into the state.
    motion.holdAt(now);
    motion.tour = stops;
    motion.tourNumber = tourNumber;
    return 0;
}

// Sorts the action into motion, stop or one-shot, changes the channel's state, then updates who
// steers it and publishes. The cases that return early do so before they change anything, so a
// refusal leaves the state, the steering user and the caption as they were.
int PtzModule::control(const OstrelMessage &request, const RequestContext &context)
{
    QString channelUid;
    QJsonObject capability;
    if (const int code = movableOf(request, channelUid, capability))
        return code;
    const auto &ctrl = static_cast<const OstrelPTZCtrlRequestMessage &>(request);
    const int code = ctrl.action;
    const MotionRule *motion = motionRule(code);
    if (!motion && !isStopCode(code) && !isOneShot(code))
        return kDeviceRefusedCode;
    const qint64 now = nowMs();
    PtzMotion &state = motionOf(channelUid);
    int result = 0;
    if (motion) {
        // Settles the movement so far at its old rates before new ones are stored; otherwise the
        // time already passed would be counted at the new speed.
        state.holdAt(now);
        // A camera whose block gives no highest speed is treated as having 100 steps.
        const int highest = number(capability, "speed_max") > 0 ? number(capability, "speed_max") : 100;
        // The speed is bounded to 1..highest, so a request with 0 still moves the camera. With
        // speed_max 8 and speed 4 the share is 0.5, and kUp tilts 22.5 degrees per second; speed
        // 20 is taken as 8 and gives the full 45.
        const double share = qBound(1, ctrl.speed, highest) / double(highest);
        state.panPerSecond = motion->pan * share;
        state.tiltPerSecond = motion->tilt * share;
        state.zoomPerSecond = motion->zoom * share;
        state.motionCode = code;
        // Kept as sent, not bounded; describe reports this value while a motion is running.
        state.speed = ctrl.speed;
        // Focus and iris are counters that move one step per command, not with time: near and
        // close count down, far and open count up. Auto focus sets the focus back to 0.
        if (code == kFocusNear || code == kFocusFar)
            state.focus += code == kFocusNear ? -1 : 1;
        else if (code == kIrisOpen || code == kIrisClose)
            state.iris += code == kIrisOpen ? 1 : -1;
        else if (code == kAutoFocus)
            state.focus = 0;
    } else if (isStopCode(code)) {
        // Any stop code ends whichever motion is running; the two need not match. Without a
        // running motion a stop does nothing, so a stop that arrives late does not end a tour.
        if (state.motionCode >= 0)
            state.holdAt(now);
    } else {
        switch (code) {
        case kNorth:
            // Only the pan is set to 0; tilt and zoom stay where the camera was held.
            state.holdAt(now);
            state.start.pan = 0;
            break;
        case kPosition3D: {
            state.holdAt(now);
            // After holdAt, start is taken as the point reached, and the offsets are added to it.
            // They are hundredths of half the picture: at zoom 2, param1 = 50 turns 0.5 * 30 / 2 =
            // 7.5 degrees right and param2 = 50 tilts 0.5 * 17 / 2 = 4.25 degrees down. Both use
            // the zoom from before the request, so they must come ahead of the zoom change.
            PtzMotion::Place place = state.start;
            place.pan += ctrl.param1 / 100.0 * (kFieldWide / 2) / place.zoom;
            place.tilt -= ctrl.param2 / 100.0 * (kFieldHigh / 2) / place.zoom;
            // The size of param3 acts as an area, so its root is the zoom factor: 4 doubles the
            // zoom and -4 halves it. With 0 the factor is 0 too, but neither branch applies it and
            // the zoom stays.
            const double factor = std::sqrt(double(std::abs(ctrl.param3)));
            if (ctrl.param3 > 0)
                place.zoom *= factor;
            else if (ctrl.param3 < 0)
                place.zoom /= factor;
            // Offsets and factor can lead beyond what the camera reaches, so the result is clamped
            // before it is stored.
            state.start = PtzMotion::clamped(place);
            break;
        }
        case kGoToPreset: {
            PtzMotion::Place place;
            // Looked up before the camera is held, so asking for an unknown preset does not
            // interrupt a running motion.
            if (!placeOf(channelUid, ctrl.preset_index, place))
                return kDeviceRefusedCode;
            state.holdAt(now);
            state.start = place;
            break;
        }
        case kStartTour:
            // A refusal is kept in result instead of returned at once; startTour has then changed
            // nothing, and the steps after the switch work on the unchanged state.
            result = startTour(channelUid, ctrl.preset_index, now, state);
            break;
        case kStopTour:
            state.holdAt(now);
            break;
        case kLightOn:
        case kLightOff:
            if (number(capability, "light_supported") != 1)
                return kDeviceRefusedCode;
            state.isLightOn = code == kLightOn;
            break;
        case kWiperOn:
        case kWiperOff:
            if (number(capability, "wiper_supported") != 1)
                return kDeviceRefusedCode;
            state.isWiperOn = code == kWiperOn;
            break;
        default:
            break;
        }
    }
    // A channel is listed only while a motion or a tour is running. An entry left behind would
    // make endWithdrawn report and hold a camera that already stands still.
    if (state.motionCode >= 0 || state.tourNumber >= 0)
        m_steeredBy.insert(channelUid, context.userId);
    else
        m_steeredBy.remove(channelUid);
    publish(channelUid);
    return result;
}

// Halts what the user still steers on channels where the PTZ right no longer holds, and returns
// one "ptz UID" entry for each. Channels steered by others, and those where checkHolding returns
// 0, meaning the right is still held, stay as they are.
QStringList PtzModule::endWithdrawn(int userId)
{
    QStringList ended;
    for (auto it = m_steeredBy.begin(); it != m_steeredBy.end();) {
        if (it.value() != userId
            || checkHolding(store(), userId, it.key(), 0, { channelright::kPtz }) == 0) {
            ++it;
            continue;
        }
        // Holding comes before publishing so that the caption shows the camera at rest. Neither
        // call changes m_steeredBy, so the iterator stays valid until the erase, which supplies
        // the next one.
        motionOf(it.key()).holdAt(nowMs());
        publish(it.key());
        ended.append(QStringLiteral("ptz ") + it.key());
        it = m_steeredBy.erase(it);
    }
    return ended;
}

// Uses capabilityOf rather than movableOf, because a camera without PTZ is to get an answer here
// and not a refusal.
int PtzModule::ability(const OstrelMessage &request, OstrelResponseMessage &answer)
{
    QString channelUid;
    QJsonObject capability;
    if (const int code = capabilityOf(request, channelUid, capability))
        return code;
    // A camera without PTZ answers with every value 0.
    QJsonObject block;
    const bool isMovable = number(capability, "ptz_supported") != 0;
    // Every field of the list is written, with 0 for those the block lacks, so the answer has the
    // same shape for all cameras.
    for (const char *field : kAbilityFields)
        block.insert(QLatin1String(field), isMovable ? number(capability, field) : 0);
    return fillMessage(answer, block) ? 0 : kDeviceRefusedCode;
}

int PtzModule::presets(const OstrelMessage &request, OstrelResponseMessage &answer)
{
    QString channelUid;
    QJsonObject capability;
    if (const int code = movableOf(request, channelUid, capability))
        return code;
    QSqlQuery q = store().query(QStringLiteral(
        "SELECT preset_id, preset_index, name FROM ptz_presets WHERE channel_uid = ? ORDER BY preset_index"));
    q.addBindValue(channelUid);
    QJsonArray list;
    if (q.exec()) {
        while (q.next())
            list.append(QJsonObject { { QStringLiteral("preset_id"), q.value(0).toInt() },
                { QStringLiteral("preset_index"), q.value(1).toInt() },
                { QStringLiteral("preset_name"), q.value(2).toString() } });
    }
    return fillMessage(answer, { { QStringLiteral("presets"), list } }) ? 0 : kDeviceRefusedCode;
}

// Stores or overwrites the preset at the given index. The index must lie within
// preset_min..preset_max, both included, and the block must have preset_supported at 1.
int PtzModule::addPreset(const OstrelMessage &request)
{
    QString channelUid;
    QJsonObject capability;
    if (const int code = movableOf(request, channelUid, capability))
        return code;
    const auto &add = static_cast<const OstrelAddPTZPresetRequestMessage &>(request);
    if (number(capability, "preset_supported") != 1 || add.preset_index < number(capability, "preset_min")
        || add.preset_index > number(capability, "preset_max"))
        return kDeviceRefusedCode;
    QSqlQuery q = store().query(QStringLiteral("INSERT OR REPLACE INTO ptz_presets VALUES(?, ?, ?, ?)"));
    q.addBindValue(channelUid);
    q.addBindValue(add.preset_index);
    q.addBindValue(add.preset_param);
    q.addBindValue(QString::fromStdString(add.getPresetName()));
    // The preset keeps where the camera points now.
    const PtzMotion::Place place = motionOf(channelUid).placeAt(nowMs());
    // Both statements are prepared and bound here but executed only inside the transaction below.
    // A moving camera is not stopped: the place is a snapshot at this moment.
    QSqlQuery at
        = store().query(QStringLiteral("INSERT OR REPLACE INTO ptz_preset_places VALUES(?, ?, ?, ?, ?)"));
    at.addBindValue(channelUid);
    at.addBindValue(add.preset_index);
    at.addBindValue(place.pan);
    at.addBindValue(place.tilt);
    at.addBindValue(place.zoom);
    // The preset and its place, or neither.
    return StoreTransaction::run(store().database(), [&] { return q.exec() && at.exec(); });
}

// Removes the preset and its place together and refuses an index that has no preset.
int PtzModule::deletePreset(const OstrelMessage &request)
{
    QString channelUid;
    QJsonObject capability;
    if (const int code = movableOf(request, channelUid, capability))
        return code;
    const int index = static_cast<const OstrelDelPTZPresetRequestMessage &>(request).preset_index;
    QSqlQuery q
        = store().query(QStringLiteral("DELETE FROM ptz_presets WHERE channel_uid = ? AND preset_index = ?"));
    q.addBindValue(channelUid);
    q.addBindValue(index);
    QSqlQuery place = store().query(
        QStringLiteral("DELETE FROM ptz_preset_places WHERE channel_uid = ? AND preset_index = ?"));
    place.addBindValue(channelUid);
    place.addBindValue(index);
    // Tells two failures apart. With no row deleted it turns false and the request is refused; if
    // a statement fails it stays true and the transaction's own code is returned. It starts as
    // true so that a failing first statement is not mistaken for an unknown preset.
    bool isKnown = true;
    const int code = StoreTransaction::run(store().database(), [&] {
        if (!q.exec())
            return false;
        isKnown = q.numRowsAffected() > 0;
        return isKnown && place.exec();
    });
    return isKnown ? code : kDeviceRefusedCode;
}

int PtzModule::tours(const OstrelMessage &request, OstrelResponseMessage &answer)
{
    QString channelUid;
    QJsonObject capability;
    if (const int code = movableOf(request, channelUid, capability))
        return code;
    QSqlQuery q = store().query(QStringLiteral(
        "SELECT tour_index, name, points FROM ptz_tours WHERE channel_uid = ? ORDER BY tour_index"));
    q.addBindValue(channelUid);
    QJsonArray list;
    if (q.exec()) {
        while (q.next())
            list.append(QJsonObject { { QStringLiteral("tour_index"), q.value(0).toInt() },
                { QStringLiteral("tour_name"), q.value(1).toString() },
                { QStringLiteral("tour_points"),
                    QJsonDocument::fromJson(q.value(2).toString().toUtf8()).array() } });
    }
    return fillMessage(answer, { { QStringLiteral("tours"), list } }) ? 0 : kDeviceRefusedCode;
}

// Stores or overwrites a tour. Its points are kept as the JSON that came, without a check against
// the presets; startTour skips the ones it cannot find.
int PtzModule::addTour(const OstrelMessage &request)
{
    QString channelUid;
    QJsonObject capability;
    if (const int code = movableOf(request, channelUid, capability))
        return code;
    const QJsonObject fields = messageFields(request);
    const int index = fields.value(QLatin1String("tour_index")).toInt();
    // The upper limit is the larger of tour_max and the last number that tour_count allows
    // counting from tour_min. With min 1, max 0 and count 8 it is 1 + 8 - 1 = 8, so a block that
    // gives only a count still accepts tours 1 to 8.
    if (number(capability, "tour_supported") != 1 || index < number(capability, "tour_min")
        || index > qMax(number(capability, "tour_max"),
               number(capability, "tour_min") + number(capability, "tour_count") - 1))
        return kDeviceRefusedCode;
    QSqlQuery q = store().query(QStringLiteral("INSERT OR REPLACE INTO ptz_tours VALUES(?, ?, ?, ?)"));
    q.addBindValue(channelUid);
    q.addBindValue(index);
    q.addBindValue(fields.value(QLatin1String("tour_name")).toString());
    q.addBindValue(compactJson(fields.value(QLatin1String("tour_points"))));
    return q.exec() ? 0 : kDeviceRefusedCode;
}

// Deletes the listed tours by number. Unlike deletePreset it does not ask whether a row was there,
// so an unknown number or an empty list still succeeds. The motion state is not touched, and a
// tour already running continues.
int PtzModule::deleteTours(const OstrelMessage &request)
{
    QString channelUid;
    QJsonObject capability;
    if (const int code = movableOf(request, channelUid, capability))
        return code;
    for (const ST_TourParam &tour :
        static_cast<const OstrelDelPTZTourRequestMessage &>(request).getTourList()) {
        QSqlQuery q
            = store().query(QStringLiteral("DELETE FROM ptz_tours WHERE channel_uid = ? AND tour_index = ?"));
        q.addBindValue(channelUid);
        q.addBindValue(tour.tour_index);
        if (!q.exec())
            return kDeviceRefusedCode;
    }
    return 0;
}

QJsonObject PtzModule::describe(const QString &channelUid)
{
    // Taken once and used for both the place and the caption, so that the two describe the same
    // moment of a moving camera.
    const qint64 now = nowMs();
    const PtzMotion &state = motionOf(channelUid);
    const PtzMotion::Place place = state.placeAt(now);
    QJsonArray presets;
    QSqlQuery p = store().query(QStringLiteral(
        "SELECT p.preset_index, p.preset_id, p.name, s.pan, s.tilt, s.zoom FROM ptz_presets p LEFT JOIN "
        "ptz_preset_places s ON s.channel_uid = p.channel_uid AND s.preset_index = p.preset_index WHERE "
        "p.channel_uid = ? ORDER BY p.preset_index"));
    p.addBindValue(channelUid);
    if (p.exec()) {
        while (p.next())
            presets.append(QJsonObject { { QStringLiteral("number"), p.value(0).toInt() },
                { QStringLiteral("id"), p.value(1).toInt() },
                { QStringLiteral("name"), p.value(2).toString() },
                { QStringLiteral("pan"), p.value(3).toDouble() },
                { QStringLiteral("tilt"), p.value(4).toDouble() },
                { QStringLiteral("zoom"), p.value(5).toDouble() } });
    }
    QJsonArray tours;
    QSqlQuery t = store().query(QStringLiteral(
        "SELECT tour_index, name, points FROM ptz_tours WHERE channel_uid = ? ORDER BY tour_index"));
    t.addBindValue(channelUid);
    if (t.exec()) {
        while (t.next())
            tours.append(QJsonObject { { QStringLiteral("number"), t.value(0).toInt() },
                { QStringLiteral("name"), t.value(1).toString() },
                { QStringLiteral("points"),
                    QJsonDocument::fromJson(t.value(2).toString().toUtf8()).array() } });
    }
    return QJsonObject { { QStringLiteral("ok"), true }, { QStringLiteral("channel"), channelUid },
        { QStringLiteral("pan"), place.pan }, { QStringLiteral("tilt"), place.tilt },
        { QStringLiteral("zoom"), place.zoom }, { QStringLiteral("focus"), state.focus },
        { QStringLiteral("iris"), state.iris }, { QStringLiteral("light"), state.isLightOn },
        { QStringLiteral("wiper"), state.isWiperOn }, { QStringLiteral("motion"), state.motionCode },
        { QStringLiteral("speed"), state.motionCode >= 0 ? state.speed : 0 },
        { QStringLiteral("tour"), state.tourNumber }, { QStringLiteral("caption"), state.caption(now) },
        { QStringLiteral("presets"), presets }, { QStringLiteral("tours"), tours } };
}

// Offers describe as the control command "ptz". The lambda holds this, so the module must outlive
// the entries it returns.
QVector<ControlEntry> PtzModule::controls()
{
    return { { QStringLiteral("ptz"), [this](const ControlArgs &args) {
                  const QString channel = args.value(QStringLiteral("channel"));
                  if (channel.isEmpty())
                      return QJsonObject { { QStringLiteral("ok"), false },
                          { QStringLiteral("error"), QStringLiteral("ptz: --channel UID is needed") } };
                  return describe(channel);
              } } };
}

QVector<HandlerEntry> PtzModule::handlers()
{
    // The tables are seeded by now: every PTZ camera's picture shows where
    // it points from the start.
    publishAll();
    using Answered = int (PtzModule::*)(const OstrelMessage &, OstrelResponseMessage &);
    using Done = int (PtzModule::*)(const OstrelMessage &);
    // Every request, the ability too, needs the PTZ right on the channel.
    const auto answered = [this](const char *className, Answered run) {
        // Wraps a method that fills an answer into the common handler signature and drops the
        // context, which these methods do not need.
        return HandlerEntry { QLatin1String(className), 
            [this, run](const OstrelMessage &r, OstrelResponseMessage &a, const RequestContext &) {
                return (this->*run)(r, a);
            } };
    };
    const auto done = [this](const char *className, Done run) {
        // The same for methods whose whole result is their return code; the answer object is left
        // unfilled.
        return HandlerEntry { QLatin1String(className), 
            [this, run](const OstrelMessage &r, OstrelResponseMessage &, const RequestContext &) {
                return (this->*run)(r);
            } };
    };
    // The class name decides which message reaches which method, and the methods cast to that type
    // unchecked, so a name and its method must be changed together. Control has its own lambda
    // because it needs the user id from the context to record who steers.
    return {
        HandlerEntry { QStringLiteral("OstrelPTZCtrlRequestMessage"),
            [this](const OstrelMessage &r, OstrelResponseMessage &, const RequestContext &context) {
                return control(r, context);
            } },
        answered("OstrelPTZAbilityRequestMessage", &PtzModule::ability),
        answered("OstrelGetPTZPresetRequestMessage", &PtzModule::presets),
        done("OstrelAddPTZPresetRequestMessage", &PtzModule::addPreset),
        done("OstrelDelPTZPresetRequestMessage", &PtzModule::deletePreset),
        answered("OstrelGetPTZTourRequestMessage", &PtzModule::tours),
        done("OstrelAddPTZTourRequestMessage", &PtzModule::addTour),
        done("OstrelDelPTZTourRequestMessage", &PtzModule::deleteTours),
    };
}

} // namespace demo
