#pragma once

#include "SessionKind.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QVector>

#include <initializer_list>

namespace demo {

// What a request does with the devices and channels it names: the channel
// privilege and the menu each use needs besides the row's own menus.
enum class DeviceUse {
    Hold, // holding the device or channel with any privilege
    ReadState, // parameters, abilities and states: live view of the channel
    RecordQuery, // record dates, segments and record streams: playback
    Ptz, // PTZ control, presets and cruises: PTZ
    Configure, // parameter writes, disks, rules: device configuration (16) too
    Manage, // device management: changes, deletes and upgrades of the devices named
};

struct DeviceUseNeed {
    DeviceUse use;
    int channelRight; // channelright::k..., 0: any privilege
    int menuId; // 0: none besides the row's
};
const DeviceUseNeed &deviceUseNeed(DeviceUse use);

// What one field of a request names. The router reads the field, resolves
// what it names and checks it before the handler runs; a value that names
// nothing known is left to the handler to answer (it must not act on it).
enum class Target {
    Uid, // a device's or a channel's uid: held for the row's use
    DeviceId, // a device id: held for the row's use
    ChannelId, // a channel id: held for the row's use
    FaceLibrary, // a face library id: the row's mask bits on it
    PlateLibrary, // a plate library id: the row's mask bits on it
    TemporaryLibrary, // the temporary library (any id): the row's mask bits
    Person, // a person id: the row's mask bits on his face library
    Plate, // a plate record id: the row's mask bits on its plate library
    Alarm, // an alarm id of the alarm records: its device held
    OverTemperatureAlarm, // an over-temperature alarm's id: its channel held
    User, // a user id to change: he holds nothing the sender lacks
    UserRead, // a user id to read: the sender, or with user management one he covers
    Role, // a role id to change or assign: it holds nothing the sender lacks
    RoleRead, // a role id to read: the sender's own, or with user management one he covers
    Orga, // an organization id: within the sender's role's organization
    Self, // a user id that must be the sender's (0: the sender)
    File, // a remote file name of the session's store: its folder's read rule
    // A remote file name the request stores in a record (a person's face):
    // one the sender may use, his own upload or a picture of a record he
    // may edit (FileStoreRules::Access::Use).
    UsedFile,
};

// Where a field lies in the JSON form of a request: members separated by
// '.', "name[]" every element of a list, "name{}" every key of a map, "*"
// every member of an object.
struct NamedField {
    Target target;
    QString path;
};

// What a list answer holds of the user's world.
enum class ListScope {
    None, // not a list, or the same for every user the row lets in
    Held, // only devices and channels the user holds, and their records
    Own, // only the sender's own records (or another's, read as UserRead allows)
    Queryable, // only libraries the user holds, members of those with the query bit
};

// One row of the access table: who may send a request class and what the
// router checks before its handler runs.
//
// - kinds: the session kinds that may send it (any other: -6047);
// - menus: the functions of which the sender must hold one (none: any user),
//   and subMenu, a right inside those pages he must hold besides;
// - the fields: what the request names, each checked as its target says.
//   Every row also checks the device fields every request may carry
//   (kDeviceFields: "channel_uid", "device_id", lists of uids, ... and the
//   channel uids one level down) for its device use, and a top-level
//   "user_id" as the sender's own (Target::Self), unless the row names
//   that field itself;
// - use: what the request does with the devices and channels it names;
// - mask: the library mask bits (1 add, 2 delete, 4 edit, 8 query) its
//   library and member fields need;
// - list: how its answer is cut to the sender's world (the handler cuts it
//   with RequestContext::holdings and the library masks; the table-driven
//   test checks it).
struct AccessRow {
    QString className;
    SessionKinds kinds = SessionKind::Client;
    QVector<int> menus;
    int subMenu = 0;
    QVector<NamedField> fields;
    DeviceUse use = DeviceUse::Hold;
    int mask = 0;
    ListScope list = ListScope::None;
    bool hasDeviceFields = true;
};

// The library mask bits.
namespace librarybit {
constexpr int kAdd = 1;
constexpr int kDelete = 2;
constexpr int kEdit = 4;
constexpr int kQuery = 8;
} // namespace librarybit

// The device fields every row checks: the uids, ids and uid lists a
// request names its device or channel by, at the top level and (uids) one
// level down in the record a request carries.
const QVector<NamedField> &deviceFields();

// The row of a request class, or null: a class without a row is refused.
const AccessRow *accessRow(const QString &className);
// Every row by class name.
const QMap<QString, AccessRow> &accessRows();

// The values a field path reaches in a request's JSON fields (strings and
// numbers; empty texts and zeros left out).
QVector<QJsonValue> valuesAt(const QJsonObject &fields, const QString &path);

} // namespace demo
