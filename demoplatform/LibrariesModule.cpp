/*
 * Keeps trees of face and plate libraries with their members, person types and privilege masks in
 * SQLite tables, and answers the requests that read or change them. Both trees share tables told
 * apart by a kind column, and a library's code spells its place in the tree, three digits a level.
 * Library and member handlers check privilege bits first, then call storage methods that take the
 * kind as a parameter and whose result code becomes the answer. Where LibraryMasks governs a user
 * its masks decide; otherwise the seeded privilege tables do. A member's full record is kept as
 * JSON beside the columns used for lookup.
 */
#include "LibrariesModule.h"

#include <algorithm>

#include "ComparePushModule.h"
#include "ControlArgs.h"
#include "LibraryMasks.h"

#include "MenuIds.h"
#include "ModuleHandler.h"
#include "ModuleSupport.h"
#include "PlatformEngine.h"
#include "PlatformStore.h"
#include "RemotePath.h"
#include "StoreTransaction.h"
#include "StoredFile.h"

#include <OstrelJson.h>
#include <OstrelMessages.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <type_traits>

namespace demo {

namespace {

// Kinds are stored in the library tables and belong to their keys, so a changed value would lose
// touch with the rows already written.
constexpr int kPersonKind = 1;
constexpr int kPlateKind = 2;
constexpr int kRootId = 1;
// A child's part of a library code has three digits, which limits a library to this many direct
// children.
constexpr int kMaxChildren = 999;
constexpr int kInvalidParam = -7009;
constexpr int kNoData = -7011;
constexpr int kTypeEmpty = -3284;
constexpr int kTypeInUse = -3285;
constexpr int kTemporaryKind = 3;
// Library privilege bits: add a child, delete, edit, query.
constexpr int kRightAdd = 1;
constexpr int kRightDelete = 2;
constexpr int kRightEdit = 4;
constexpr int kRightQuery = 8;
// Tells members() that a numeric criterion was not set and has to stay out of the query.
constexpr int kUnset = -99999;
// The temporary library as the archive-group answers name it.
constexpr int kTemporaryGroupId = 999;
constexpr const char *kTemporaryCode = "003";
constexpr int kFullMask = 15;
constexpr int kAdministratorsRoleId = 1;
// A plate library delete is refused for the root, a library with
// sub-libraries, one holding records and one a plate strategy compares
// against; each refusal has its own text.
constexpr int kDeleteRootRefused = -3287;
constexpr int kDeleteParentRefused = -3288;
constexpr int kDeleteHoldsRecords = -3289;
constexpr int kDeleteUsedByStrategy = -3290;
constexpr int kPlateStrategyType = 3;
// A plate number a library already holds, and an identity number another
// person already has: refused whatever the sender may list.
constexpr int kPlateExists = -3291;
constexpr int kNumberExists = -3292;

// The values fill the placeholders by position, so their number and order must match the SQL.
// *isOk is overwritten by each call and not combined with its former value; loops that share one
// flag therefore test it before the next call, or a later success would hide an earlier refusal.
QSqlQuery run(PlatformStore &store, const QString &sql, const QVariantList &values, bool *isOk = nullptr)
{
    QSqlQuery q = store.query(sql);
    for (const QVariant &value : values)
        q.addBindValue(value);
    const bool ok = q.exec(); // a refusal is logged by the store
    if (isOk)
        *isOk = ok;
    return q;
}

// What a refused insert answers: a row that breaks a constraint (an id or
// name taken) is the request's fault, anything else the store's.
int insertRefusal(const QSqlQuery &q)
{
    constexpr char kConstraint[] = "19"; // SQLITE_CONSTRAINT
    return q.lastError().nativeErrorCode() == QLatin1String(kConstraint) ? kInvalidParam
                                                                          : StoreTransaction::kFailedCode;
}

// A capability list as stored: the codes joined by commas.
QString capabilityText(const QJsonArray &codes)
{
    // The codes 1 and 5 are stored as "1,5", and an empty list as empty text; groups() splits the
    // text again and skips empty parts.
    QStringList texts;
    for (const QJsonValue &code : codes)
        texts.append(QString::number(code.toInt()));
    return texts.join(QLatin1Char(','));
}

// The capability branch is compiled for OstrelPersonGroup alone, so the template also works for a
// group type without that setter.
template <typename Group> Group toGroup(const LibrariesModule::GroupRow &row)
{
    Group group;
    group.set_id(row.id);
    group.set_parent_id(row.parentId);
    group.set_group_name(row.name.toStdString());
    group.set_code(row.code.toStdString());
    group.set_note(row.note.toStdString());
    if constexpr (std::is_same<Group, OstrelPersonGroup>::value)
        group.set_group_have_capabality(std::vector<int32_t>(row.capabilities.begin(), row.capabilities.end()));
    return group;
}

// The capabilities stay empty in the row. Neither addGroup() nor modifyGroup() writes that column,
// so a client's request leaves the stored capabilities as they are.
template <typename Group> LibrariesModule::GroupRow fromGroup(const Group &group)
{
    return { group.get_id(), group.get_parent_id(), QString::fromStdString(group.get_group_name()),
        QString::fromStdString(group.get_code()), QString::fromStdString(group.get_note()) };
}

template <typename Group> std::vector<Group> toGroups(const QVector<LibrariesModule::GroupRow> &rows)
{
    std::vector<Group> groups;
    for (const LibrariesModule::GroupRow &row : rows)
        groups.push_back(toGroup<Group>(row));
    return groups;
}

// The number a child code ends in when it is parentCode plus three digits
// of 1-999; else 0.
int childNumber(const QString &parentCode, const QString &code)
{
    // With the parent "001" the code "001012" gives 12. "001000" gives 0 because numbers start at
    // 1, and "001012003" gives 0 because it is two levels down.
    if (code.size() != parentCode.size() + 3 || !code.startsWith(parentCode))
        return 0;
    bool isNumber = false;
    const int n = code.right(3).toInt(&isNumber);
    return isNumber && n >= 1 && n <= kMaxChildren ? n : 0;
}

} // namespace

// Ids are unique within a kind, so a face library and a plate library may both have id 2. The
// UNIQUE name of a person type is what makes the add-type handler's insert fail on a duplicate;
// library names carry no such constraint.
bool LibrariesModule::createTables(QString *errorText)
{
    return execAll(
        { QStringLiteral("CREATE TABLE IF NOT EXISTS library_groups(kind INTEGER NOT NULL, "
                         "id INTEGER NOT NULL, parent_id INTEGER NOT NULL, name TEXT NOT NULL, "
                         "code TEXT NOT NULL, note TEXT NOT NULL DEFAULT '', capabilities TEXT NOT NULL DEFAULT '', "
                         "PRIMARY KEY(kind, id))"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS library_members(kind INTEGER NOT NULL, "
                           "id INTEGER NOT NULL, group_id INTEGER NOT NULL, name TEXT NOT NULL, "
                           "picture TEXT NOT NULL DEFAULT '', record TEXT NOT NULL, "
                           "PRIMARY KEY(kind, id))"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS library_person_types(id INTEGER PRIMARY KEY, "
                           "name TEXT NOT NULL UNIQUE, code INTEGER NOT NULL)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS library_privileges(kind INTEGER NOT NULL, "
                           "user_id INTEGER NOT NULL, privilege INTEGER NOT NULL, PRIMARY KEY(kind, user_id))"),
            // A user's mask on one face library, over his mask on all of them.
            QStringLiteral("CREATE TABLE IF NOT EXISTS library_grants(user_id INTEGER NOT NULL, "
                           "group_id INTEGER NOT NULL, privilege INTEGER NOT NULL, PRIMARY KEY(user_id, group_id))"),
            // A user's mask on one plate library and the libraries under it.
            QStringLiteral("CREATE TABLE IF NOT EXISTS library_plate_grants(user_id INTEGER NOT NULL, "
                           "group_id INTEGER NOT NULL, privilege INTEGER NOT NULL, PRIMARY KEY(user_id, group_id))") },
        errorText);
}

// Fills the tables from the fixture, libraries before members because addMember() refuses a member
// whose library does not exist. After the first refused write the remaining database steps are
// skipped and the method returns false. It opens no transaction of its own.
bool LibrariesModule::seed(const QJsonObject &fixture, QString *errorText)
{
    const QJsonObject own = moduleFixture(fixture);
    const struct {
        int kind;
        const char *groups;
        const char *members;
        const char *groupField;
        const char *rootName;
    } trees[] = { { kPersonKind, "personGroups", "persons", "person_group_id", "Face libraries" },
        { kPlateKind, "plateLibraries", "plates", "archive_group_id", "Plate libraries" } };
    bool ok = true;
    for (const auto &tree : trees) {
        // The root is its own parent, which is how the tree walks recognise it. OR IGNORE keeps a
        // root that is already stored, while a fixture entry with the same id replaces it in the
        // loop below.
        run(store(),
            QStringLiteral("INSERT OR IGNORE INTO library_groups(kind, id, parent_id, name, code) VALUES(?, "
                           "?, ?, ?, ?)"),
            { tree.kind, kRootId, kRootId, QString::fromLatin1(tree.rootName), QStringLiteral("001") }, &ok);
        for (const QJsonValue &v : own.value(QLatin1String(tree.groups)).toArray()) {
            const QJsonObject g = v.toObject();
            // run() overwrites ok, so without this test the next good row would cover up a refused
            // one.
            if (ok)
                run(store(),
                    QStringLiteral(
                        "INSERT OR REPLACE INTO library_groups(kind, id, parent_id, name, code, note, "
                        "capabilities) VALUES(?, ?, ?, ?, ?, ?, ?)"),
                    { tree.kind, g.value(QLatin1String("id")).toInt(),
                        g.value(QLatin1String("parentId")).toInt(), g.value(QLatin1String("name")).toString(),
                        g.value(QLatin1String("code")).toString(), g.value(QLatin1String("note")).toString(),
                        capabilityText(g.value(QLatin1String("capabilities")).toArray()) },
                    &ok);
        }
        for (const QJsonValue &v : own.value(QLatin1String(tree.members)).toArray()) {
            const QJsonObject m = v.toObject();
            // A fixture record that brings a positive id keeps it; one without gets the next free
            // id from addMember().
            if (ok)
                ok = addMember(tree.kind, m.value(QLatin1String(tree.groupField)).toInt(),
                         m.value(QLatin1String("name")).toString(),
                         m.value(QLatin1String("face_picture_url")).toString(), m, nullptr)
                    == 0;
        }
    }
    for (const QJsonValue &v : own.value(QLatin1String("personTypes")).toArray()) {
        const QJsonObject t = v.toObject();
        // A plain INSERT, unlike the other seeded rows: a type id or name that is already stored
        // makes the seed fail.
        if (ok)
            run(store(), QStringLiteral("INSERT INTO library_person_types(id, name, code) VALUES(?, ?, ?)"),
                { t.value(QLatin1String("id")).toInt(), t.value(QLatin1String("name")).toString(),
                    t.value(QLatin1String("code")).toInt() },
                &ok);
    }
    // Each user's mask on every face library, and on the temporary library.
    const struct {
        int kind;
        const char *key;
    } grants[] = { { kPersonKind, "libraryPrivileges" }, { kTemporaryKind, "temporaryLibraryPrivileges" },
        { kPlateKind, "plateLibraryPrivileges" } };
    for (const auto &grant : grants) {
        for (const QJsonValue &v : own.value(QLatin1String(grant.key)).toArray()) {
            const QJsonObject g = v.toObject();
            if (ok)
                run(store(),
                    QStringLiteral("INSERT OR REPLACE INTO library_privileges(kind, user_id, privilege) "
                                   "VALUES(?, ?, ?)"),
                    { grant.kind, g.value(QLatin1String("userId")).toInt(),
                        g.value(QLatin1String("privilege")).toInt() },
                    &ok);
        }
    }
    for (const QJsonValue &v : own.value(QLatin1String("libraryGrants")).toArray()) {
        const QJsonObject g = v.toObject();
        if (ok)
            run(store(),
                QStringLiteral("INSERT OR REPLACE INTO library_grants(user_id, group_id, privilege) VALUES(?, ?, ?)"),
                { g.value(QLatin1String("userId")).toInt(), g.value(QLatin1String("groupId")).toInt(),
                    g.value(QLatin1String("privilege")).toInt() },
                &ok);
    }
    for (const QJsonValue &v : own.value(QLatin1String("plateLibraryGrants")).toArray()) {
        const QJsonObject g = v.toObject();
        if (ok)
            run(store(),
                QStringLiteral(
                    "INSERT OR REPLACE INTO library_plate_grants(user_id, group_id, privilege) VALUES(?, ?, ?)"),
                { g.value(QLatin1String("userId")).toInt(), g.value(QLatin1String("groupId")).toInt(),
                    g.value(QLatin1String("privilege")).toInt() },
                &ok);
    }
    // Generated plates, so that a plate library pages: numbered plates of
    // one prefix, each permanent.
    const QJsonObject plates = own.value(QLatin1String("generatedPlates")).toObject();
    // A first number of 100 and a count of 3 give the prefix followed by 100, 101 and 102. Without
    // a generatedPlates object the count is 0 and the loop does not run.
    for (int i = 0; ok && i < plates.value(QLatin1String("count")).toInt(); ++i) {
        const QString plate = plates.value(QLatin1String("prefix")).toString()
            + QString::number(plates.value(QLatin1String("first")).toInt() + i);
        const int groupId = plates.value(QLatin1String("groupId")).toInt();
        const QJsonObject record { { QStringLiteral("name"), plate }, { QStringLiteral("archive_group_id"), groupId },
            { QStringLiteral("certificate_type"), 4 }, { QStringLiteral("certificate_no"), plate },
            { QStringLiteral("archive_type_code"), 2 },
            { QStringLiteral("valid_time_begin"), QStringLiteral("1970-01-01 00:00:00") },
            { QStringLiteral("valid_time_end"), QStringLiteral("1970-01-01 00:00:00") } };
        ok = addMember(kPlateKind, groupId, plate, QString(), record, nullptr) == 0;
    }
    // The seeded persons' faces, drawn where the store has none, so that
    // the library pages can show them.
    for (const QJsonValue &v : own.value(QLatin1String("persons")).toArray()) {
        const QJsonObject person = v.toObject();
        const QString face = person.value(QLatin1String("face_picture_url")).toString();
        const QString file = face.isEmpty() ? QString() : RemotePath::resolve(engine().filesDir(), face);
        if (file.isEmpty() || QFileInfo::exists(file))
            continue;
        // The result is not added to ok, so a face that cannot be drawn or saved does not fail the
        // seed. Files that already exist were skipped above and keep their content.
        StoredFile::saveImage(
            ComparePushModule::drawFace(person.value(QLatin1String("id")).toInt()), file, "JPG");
    }
    // Generated persons, so that a library pages in every size: each takes
    // the face of a seeded person in turn.
    const QJsonObject generated = own.value(QLatin1String("generatedPersons")).toObject();
    const QJsonArray faces = generated.value(QLatin1String("faces")).toArray();
    for (int i = 0; ok && i < generated.value(QLatin1String("count")).toInt(); ++i) {
        QJsonObject record;
        // Padded to at least three digits: the first person is "Staff member 001", the thousandth
        // "Staff member 1000".
        const QString name = QStringLiteral("Staff member %1").arg(i + 1, 3, 10, QLatin1Char('0'));
        // With three faces the persons take faces 0, 1, 2, 0, 1 and so on; an empty face list
        // leaves them without a picture.
        const QString face = faces.isEmpty() ? QString() : faces.at(i % faces.size()).toString();
        record.insert(QStringLiteral("name"), name);
        record.insert(QStringLiteral("person_group_id"), generated.value(QLatin1String("groupId")).toInt());
        record.insert(QStringLiteral("person_type_id"), 1);
        record.insert(QStringLiteral("sex"), 1 + i % 2);
        record.insert(QStringLiteral("certificate_type"), 1);
        record.insert(QStringLiteral("certificate_number"), QStringLiteral("GEN_%1").arg(i + 1));
        record.insert(QStringLiteral("birthday"), QStringLiteral("1990-01-01"));
        record.insert(QStringLiteral("face_picture_url"), face);
        int id = 0;
        ok = addMember(kPersonKind, generated.value(QLatin1String("groupId")).toInt(), name, face, record, &id) == 0;
    }
    if (!ok && errorText)
        *errorText = QStringLiteral("libraries: the seed does not fit the tables");
    return ok;
}

// The user's mask for a kind as a whole. For a governed user it is the union of his masks on the
// single libraries: 8 on one and 3 on another give 11, so a bit set here says that he holds it
// somewhere, not on each library. isGranted tells a stored mask of 0 from no mask at all, which
// the return value alone cannot.
int LibrariesModule::privilegeOf(int kind, int userId, bool *isGranted) const
{
    const LibraryMasks granted(store());
    if (granted.governs(userId)) {
        const QMap<int, int> masks = granted.userMasks(userId, kind);
        int mask = 0;
        for (int value : masks)
            mask |= value;
        if (isGranted)
            *isGranted = !masks.isEmpty();
        return mask;
    }
    QSqlQuery q = run(store(),
        QStringLiteral("SELECT privilege FROM library_privileges WHERE kind = ? AND user_id = ?"),
        { kind, userId });
    const bool found = q.next();
    if (isGranted)
        *isGranted = found;
    return found ? q.value(0).toInt() : 0;
}

// Three sources in falling precedence: the masks of LibraryMasks when it governs the user, his
// grant on this one library, and his mask on all face libraries. The more specific grant replaces
// the wider mask and is not added to it, so a grant of 0 takes the library away from him. Unlike
// the plate libraries, a grant on a parent is not looked up for its children here.
int LibrariesModule::groupPrivilege(int userId, int groupId) const
{
    const LibraryMasks granted(store());
    if (granted.governs(userId))
        return granted.maskOn(userId, kPersonKind, groupId);
    QSqlQuery q = run(store(),
        QStringLiteral("SELECT privilege FROM library_grants WHERE user_id = ? AND group_id = ?"), { userId, groupId });
    return q.next() ? q.value(0).toInt() : privilegeOf(kPersonKind, userId);
}

// Fills masks with a role's libraries. A user may ask about his own role; another role needs the
// users-and-roles menu. The administrators' masks are computed from the present libraries and not
// read from the store, so a new library is covered without a grant.
int LibrariesModule::roleMasks(int roleId, int kind, const RequestContext &context, QMap<int, int> &masks) const
{
    QSqlQuery own = run(store(), QStringLiteral("SELECT role_id FROM users WHERE id = ?"), { context.userId });
    const int ownRole = own.next() ? own.value(0).toInt() : 0;
    if (roleId != ownRole && !store().userHasMenu(context.userId, menu::kUsersAndRoles))
        return kNoRightCode;
    if (roleId == kAdministratorsRoleId) {
        fullMasks(kind, masks);
        return 0;
    }
    masks = LibraryMasks(store()).roleMasks(roleId, kind);
    return 0;
}

void LibrariesModule::fullMasks(int kind, QMap<int, int> &masks) const
{
    // The administrators hold every bit of every library.
    if (kind == kTemporaryKind) {
        // The temporary library has no row in library_groups, so the loop below would not find it;
        // it is entered under its fixed id.
        masks.insert(kTemporaryGroupId, kFullMask);
        return;
    }
    for (const GroupRow &row : groups(kind))
        masks.insert(row.id, kFullMask);
}

// Fills masks for another user's libraries, for senders with the users-and-roles menu. Full masks
// come first for an administrator, then the masks LibraryMasks keeps for the user, and last the
// rights the fixture seeded. An unknown user answers 0 and adds nothing to masks, so the caller
// shows an empty list and no error.
int LibrariesModule::userMasks(int userId, int kind, const RequestContext &context, QMap<int, int> &masks) const
{
    if (!store().userHasMenu(context.userId, menu::kUsersAndRoles))
        return kNoRightCode;
    const LibraryMasks granted(store());
    QSqlQuery role = run(store(), QStringLiteral("SELECT role_id FROM users WHERE id = ?"), { userId });
    if (!role.next())
        return 0;
    if (role.value(0).toInt() == kAdministratorsRoleId) {
        fullMasks(kind, masks);
        return 0;
    }
    if (granted.governs(userId) || granted.hasOwnMasks(userId)) {
        masks = granted.userMasks(userId, kind);
        return 0;
    }
    // The rights the fixture seeded for him, as masks.
    if (kind == kTemporaryKind) {
        bool isGranted = false;
        const int privilege = privilegeOf(kTemporaryKind, userId, &isGranted);
        if (isGranted)
            masks.insert(kTemporaryGroupId, privilege);
        return 0;
    }
    // Read through one instance: it reads the schema and his role once for
    // every library.
    for (const GroupRow &row : groups(kind)) {
        // A library without any bit is left out, because the archive-group handler takes a key in
        // this map to mean that the library is to be listed.
        const int mask = granted.effectiveMask(userId, kind, row.id);
        if (mask != 0)
            masks.insert(row.id, mask);
    }
    return 0;
}

// False means that LibraryMasks does not govern the user; masks is then untouched and the caller
// has to use the seeded rights. True with an empty map means something else: he is governed and
// holds nothing. Masks of 0 are dropped, since the callers test with contains() whether a library
// is held.
bool LibrariesModule::heldMasks(int userId, int kind, QMap<int, int> &masks) const
{
    const LibraryMasks granted(store());
    if (!granted.governs(userId))
        return false;
    masks.clear();
    const QMap<int, int> own = granted.userMasks(userId, kind);
    for (auto it = own.begin(); it != own.end(); ++it) {
        if (it.value() != 0)
            masks.insert(it.key(), it.value());
    }
    return true;
}

// Narrows groupIds in place to the libraries the user may list; an empty list on entry asks for
// all of them. If {2, 5} is asked and he holds the query bit on 5 and 7, {5} remains. On false the
// caller must not go on to members(), where an empty list means no restriction and would return
// the members of all libraries. For an administrator the list stays as it was asked.
bool LibrariesModule::queryableGroups(int userId, int kind, std::vector<int32_t> &groupIds) const
{
    UserRow user;
    if (store().user(userId, user) && user.roleId == kAdministratorsRoleId)
        return true;
    // Whoever governs his masks, a user lists the members of the libraries
    // he holds with the query bit, and of no other.
    const LibraryMasks masks(store());
    // Copied before the list is cleared, because groupIds serves as both the question and the
    // answer.
    const QSet<int> asked(groupIds.begin(), groupIds.end());
    groupIds.clear();
    for (const GroupRow &row : groups(kind)) {
        if ((masks.effectiveMask(userId, kind, row.id) & kRightQuery)
            && (asked.isEmpty() || asked.contains(row.id)))
            groupIds.push_back(row.id);
    }
    return !groupIds.empty();
}

// Looks through all face libraries, since an identity number belongs to one person wherever he is
// kept. Persons without a number do not collide with each other. exceptId leaves out the person
// being modified, who may keep his own number. The number is read from the JSON record because the
// table has no column for it.
bool LibrariesModule::isNumberTaken(const QString &number, int exceptId) const
{
    if (number.isEmpty())
        return false;
    QSqlQuery taken = run(store(),
        QStringLiteral("SELECT COUNT(*) FROM library_members WHERE kind = ? AND id <> ? AND "
                       "json_extract(record, '$.certificate_number') = ?"),
        { kPersonKind, exceptId, number });
    return taken.next() && taken.value(0).toInt() > 0;
}

// Compares within one library: the same plate may stand in two libraries, but not twice in one.
// exceptId leaves out the record being modified.
bool LibrariesModule::isPlateTaken(int groupId, const QString &plate, int exceptId) const
{
    QSqlQuery taken = run(store(),
        QStringLiteral("SELECT COUNT(*) FROM library_members WHERE kind = ? AND group_id = ? AND id <> ? AND name = ?"),
        { kPlateKind, groupId, exceptId, plate });
    return taken.next() && taken.value(0).toInt() > 0;
}

int LibrariesModule::groupOfPerson(int personId) const
{
    return groupOfMember(kPersonKind, personId);
}

// Answers 0 when the kind has no member of that id, which the delete handlers use to pass over
// such ids in their privilege check.
int LibrariesModule::groupOfMember(int kind, int memberId) const
{
    QSqlQuery q = run(store(), QStringLiteral("SELECT group_id FROM library_members WHERE kind = ? AND id = ?"),
        { kind, memberId });
    return q.next() ? q.value(0).toInt() : 0;
}

// Climbs from the library towards the root and takes the first grant it meets. If library 9 lies
// under 4 and the user has a grant of 8 on 4 alone, asking about 9 gives 8; a smaller grant on 9
// itself would win over it. Without a grant on the way his mask on all plate libraries applies. A
// caller that asks for many libraries passes the rows in, so that the tree is not read again each
// time.
int LibrariesModule::plateLibraryPrivilege(int userId, int groupId, const QVector<GroupRow> *plateGroups) const
{
    const LibraryMasks granted(store());
    if (granted.governs(userId))
        return granted.maskOn(userId, kPlateKind, groupId);
    // The nearest grant on the way up to the root, else the user's mask on
    // every plate library.
    const QVector<GroupRow> all = plateGroups ? *plateGroups : groups(kPlateKind);
    QSet<int> seen;
    int id = groupId;
    // The parent ids are stored data that could form a loop; the set of visited ids makes the
    // climb end in that case too.
    while (id > 0 && !seen.contains(id)) {
        seen.insert(id);
        QSqlQuery q = run(store(),
            QStringLiteral("SELECT privilege FROM library_plate_grants WHERE user_id = ? AND group_id = ?"),
            { userId, id });
        if (q.next())
            return q.value(0).toInt();
        const auto row = std::find_if(all.begin(), all.end(), [id](const GroupRow &g) { return g.id == id; });
        // Tested after the grant query, so that a grant on the root itself still counts before the
        // climb ends there.
        if (row == all.end() || row->parentId == row->id)
            break;
        id = row->parentId;
    }
    return privilegeOf(kPlateKind, userId);
}

// Gives the first reason against deleting the library, or 0 when there is none. The tests on the
// loaded tree come first, then the member count, and last the strategies, whose JSON records have
// to be parsed one by one. It changes nothing, so the handler can ask it for a whole list before
// the first deletion.
int LibrariesModule::plateLibraryDeleteRefusal(int id) const
{
    const QVector<GroupRow> all = groups(kPlateKind);
    const auto row = std::find_if(all.begin(), all.end(), [id](const GroupRow &g) { return g.id == id; });
    if (row == all.end())
        return 0; // already gone
    if (row->parentId == row->id)
        return kDeleteRootRefused;
    // The comparison with the own id keeps a library that is its own parent from counting as its
    // own child.
    if (std::any_of(all.begin(), all.end(), [id](const GroupRow &g) { return g.parentId == id && g.id != id; }))
        return kDeleteParentRefused;
    QSqlQuery held = run(store(),
        QStringLiteral("SELECT COUNT(*) FROM library_members WHERE kind = ? AND group_id = ?"), { kPlateKind, id });
    if (held.next() && held.value(0).toInt() > 0)
        return kDeleteHoldsRecords;
    // The strategies are the snapshot module's; any user's plate strategy
    // naming the library keeps it.
    QSqlQuery strategies = run(store(), QStringLiteral("SELECT record FROM snapshots_compare_params"), {});
    while (strategies.next()) {
        const QJsonObject param = jsonObjectOf(strategies.value(0));
        if (param.value(QLatin1String("strategy")).toObject().value(QLatin1String("strategy_type")).toInt()
            != kPlateStrategyType)
            continue;
        const QJsonObject channels = param.value(QLatin1String("channel_groups")).toObject();
        // Each value of channel_groups is an array of library ids. One mention under one channel
        // is enough to refuse the delete, even if the strategy's other channels name different
        // libraries.
        for (auto it = channels.begin(); it != channels.end(); ++it) {
            if (it.value().toArray().contains(QJsonValue(id)))
                return kDeleteUsedByStrategy;
        }
    }
    return 0;
}

// Sorting by code puts a library ahead of those below it, because its code is the beginning of
// theirs: "001", then "001001", "001001001" and "001002".
QVector<LibrariesModule::GroupRow> LibrariesModule::groups(int kind) const
{
    QSqlQuery q = run(store(),
        QStringLiteral(
            "SELECT id, parent_id, name, code, note, capabilities FROM library_groups WHERE kind = ? "
            "ORDER BY code"),
        { kind });
    QVector<GroupRow> rows;
    while (q.next()) {
        GroupRow row { q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString(),
            q.value(4).toString(), {} };
        for (const QString &code : q.value(5).toString().split(QLatin1Char(','), Qt::SkipEmptyParts))
            row.capabilities.append(code.toInt());
        rows.append(row);
    }
    return rows;
}

// Gives the new library its code and id and writes both back into row, where the handlers read
// them for the answer. The name must not be empty and the parent must exist. The id is the highest
// of the kind plus one, so faces and plates count separately.
int LibrariesModule::addGroup(int kind, GroupRow &row) const
{
    if (row.name.isEmpty())
        return kInvalidParam;
    const QVector<GroupRow> all = groups(kind);
    const GroupRow *parent = nullptr;
    QSet<int> used;
    int maxId = 0;
    for (const GroupRow &group : all) {
        maxId = std::max(maxId, group.id);
        // The pointer leads into the list all, which is const and outlives it in this method; a
        // copy is not needed.
        if (group.id == row.parentId)
            parent = &group;
    }
    if (!parent)
        return kNoData;
    for (const GroupRow &group : all) {
        // A child whose code does not follow the pattern adds 0 to the set. That takes no number
        // away, since 0 is not given to a library.
        if (group.parentId == parent->id && group.id != parent->id)
            used.insert(childNumber(parent->code, group.code));
    }
    // The code sent by the client is a wish, kept when it is a free child code of the parent.
    // Otherwise the lowest free number is taken: with "001001" and "001003" in use, a wish for
    // "001003" becomes "001002".
    int number = childNumber(parent->code, row.code);
    if (number == 0 || used.contains(number)) {
        number = 1;
        while (number <= kMaxChildren && used.contains(number))
            ++number;
    }
    // With all 999 numbers in use the search ends at 1000, which three digits cannot hold, so the
    // library is refused.
    if (number > kMaxChildren)
        return kInvalidParam;
    row.code = parent->code + QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
    row.id = maxId + 1;
    bool ok = false;
    const QSqlQuery insert = run(store(),
        QStringLiteral(
            "INSERT INTO library_groups(kind, id, parent_id, name, code, note) VALUES(?, ?, ?, ?, ?, ?)"),
        { kind, row.id, row.parentId, row.name, row.code, row.note }, &ok);
    return ok ? 0 : insertRefusal(insert);
}

// Stores the library and its maker's masks in one transaction, so that a library is not left
// behind for which the grant failed. The transaction learns just true or false; the precise
// refusal of addGroup() leaves the lambda through code and goes before the transaction's own
// result.
int LibrariesModule::addOwnGroup(int kind, GroupRow &row, int makerId) const
{
    int code = 0;
    const int stored = StoreTransaction::run(store().database(), [&] {
        code = addGroup(kind, row);
        return code == 0 && LibraryMasks(store()).grantNewLibrary(makerId, kind, row.id, row.parentId);
    });
    return code != 0 ? code : stored;
}

// Changes the name and the note. The code and the parent stay, because the codes of the libraries
// below begin with this code and would no longer match. No row changed means that the id is
// unknown and answers kNoData.
int LibrariesModule::modifyGroup(int kind, const GroupRow &row) const
{
    if (row.name.isEmpty())
        return kInvalidParam;
    QSqlQuery q = run(store(),
        QStringLiteral("UPDATE library_groups SET name = ?, note = ? WHERE kind = ? AND id = ?"),
        { row.name, row.note, kind, row.id });
    return q.numRowsAffected() > 0 ? 0 : kNoData;
}

int LibrariesModule::deleteGroups(int kind, const std::vector<int32_t> &ids) const
{
    // The codes in a tree begin with the root's code, so the prefix delete below would empty the
    // whole kind.
    if (std::find(ids.begin(), ids.end(), kRootId) != ids.end())
        return kInvalidParam;
    // The libraries, those below them and their members go together, or
    // nothing does.
    return StoreTransaction::run(store().database(), [&] {
        bool ok = true;
        for (int id : ids) {
            QString code;
            // Read anew for each id, since an earlier id of the list may have removed this library
            // along with its parent. Its code is then empty and the id is passed over.
            for (const GroupRow &group : groups(kind)) {
                if (group.id == id)
                    code = group.code;
            }
            if (code.isEmpty())
                continue; // already gone
            // Removes the whole branch by its prefix: "001002" also takes "001002001". The fixed
            // three digits a level make this exact, as a sibling such as "001003" has another
            // prefix of the same length.
            run(store(),
                QStringLiteral("DELETE FROM library_groups WHERE kind = ? AND substr(code, 1, ?) = ?"),
                { kind, code.size(), code }, &ok);
            if (!ok)
                return false;
        }
        // Run once after the loop: it finds members by their missing library, so those of the
        // sub-libraries removed by prefix go too.
        run(store(),
            QStringLiteral("DELETE FROM library_members WHERE kind = ? AND group_id NOT IN "
                           "(SELECT id FROM library_groups WHERE kind = ?)"),
            { kind, kind }, &ok);
        return ok;
    });
}

// Stores a member of either kind. A positive id in the record is kept, as the seed needs;
// otherwise the next free one is given and written into the record, so that the JSON and the id
// column agree. An unknown library answers kNoData, an empty name kInvalidParam. *id is set even
// when the insert is refused, so callers go by the returned code.
int LibrariesModule::addMember(
    int kind, int groupId, const QString &name, const QString &picture, QJsonObject record, int *id) const
{
    QSqlQuery known = run(store(),
        QStringLiteral("SELECT COUNT(*) FROM library_groups WHERE kind = ? AND id = ?"), { kind, groupId });
    if (!known.next() || known.value(0).toInt() == 0)
        return kNoData;
    if (name.isEmpty())
        return kInvalidParam;
    int newId = record.value(QLatin1String("id")).toInt();
    if (newId <= 0) {
        QSqlQuery q = run(store(), QStringLiteral("SELECT COALESCE(MAX(id), 0) + 1 FROM library_members WHERE kind = ?"),
            { kind });
        newId = q.next() ? q.value(0).toInt() : 1;
        // Library and temporary persons share one id space. The temporary
        // library's table is made after this module's seed, which adds
        // persons before any stranger exists.
        if (kind == kPersonKind && store().database().tables().contains(QStringLiteral("analysissettings_temporary"))) {
            QSqlQuery temporary
                = run(store(), QStringLiteral("SELECT COALESCE(MAX(id), 0) + 1 FROM analysissettings_temporary"), {});
            // If the highest library person is 40 and the highest temporary one 52, the new person
            // gets 53. Without this a later move or delete by id could mean two different persons.
            if (temporary.next())
                newId = std::max(newId, temporary.value(0).toInt());
        }
    }
    record.insert(QStringLiteral("id"), newId);
    bool ok = false;
    // A null QString would be bound as SQL NULL, which the NOT NULL picture column refuses; it is
    // turned into empty text. Plates come here with a null picture.
    const QSqlQuery insert = run(store(),
        QStringLiteral("INSERT INTO library_members(kind, id, group_id, name, picture, record) VALUES(?, ?, "
                       "?, ?, ?, ?)"),
        { kind, newId, groupId, name, picture.isNull() ? QStringLiteral("") : picture, compactJson(record) },
        &ok);
    if (id)
        *id = newId;
    return ok ? 0 : insertRefusal(insert);
}

// Overwrites the library, the name, the picture and the whole JSON record of one member. Nothing
// of the old record is merged in, so the caller has to pass all fields it wants to keep. No row
// changed means an unknown id and answers kNoData.
int LibrariesModule::modifyMember(int kind, int id, int groupId, const QString &name, const QString &picture,
    const QJsonObject &record) const
{
    if (name.isEmpty())
        return kInvalidParam;
    QSqlQuery q = run(store(),
        QStringLiteral("UPDATE library_members SET group_id = ?, name = ?, picture = ?, record = ? WHERE "
                       "kind = ? AND id = ?"),
        { groupId, name, picture.isNull() ? QStringLiteral("") : picture, compactJson(record), kind, id });
    return q.numRowsAffected() > 0 ? 0 : kNoData;
}

// Deletes all listed members or none of them. An id without a row is no error, because the DELETE
// succeeds without touching anything.
int LibrariesModule::deleteMembers(int kind, const std::vector<int32_t> &ids) const
{
    return StoreTransaction::run(store().database(), [&] {
        bool ok = true;
        for (int id : ids) {
            run(store(), QStringLiteral("DELETE FROM library_members WHERE kind = ? AND id = ?"),
                { kind, id }, &ok);
            if (ok && kind == kPersonKind) // a temporary person leaves the temporary library
                run(store(), QStringLiteral("DELETE FROM analysissettings_temporary WHERE id = ?"), { id },
                    &ok);
            if (!ok)
                return false;
        }
        return true;
    });
}

// Returns the JSON records that match the filter, in id order. The libraries are compared here and
// not in the SQL, and an empty list lets all of them through; a request on behalf of a user
// therefore has to pass queryableGroups() first.
QVector<QJsonObject> LibrariesModule::members(
    int kind, const std::vector<int32_t> &groupIds, const MemberFilter &filter) const
{
    // Every criterion is a bound value; unset ones drop out of the query.
    QString sql = QStringLiteral("SELECT group_id, record FROM library_members WHERE kind = ?");
    QVariantList values { kind };
    if (!filter.name.isEmpty()) {
        // instr() finds the text anywhere in the name and takes it literally, so a % or _ typed by
        // the user is no wildcard as it would be with LIKE.
        sql += QStringLiteral(" AND instr(name, ?) > 0");
        values << filter.name;
    }
    const struct {
        const char *path;
        int value;
    } numbers[] = { { "$.person_type_id", filter.personType }, { "$.sex", filter.gender },
        { "$.picture_valid", filter.pictureValid } };
    for (const auto &number : numbers) {
        if (number.value == kUnset)
            continue;
        // A record without a picture flag counts as valid.
        sql += number.value == 1 && QLatin1String(number.path) == QLatin1String("$.picture_valid")
            ? QStringLiteral(" AND COALESCE(json_extract(record, ?), 1) = ?")
            : QStringLiteral(" AND json_extract(record, ?) = ?");
        // The JSON path is a bound value as well: each clause has two placeholders, first the path
        // and then the number.
        values << QString::fromLatin1(number.path) << number.value;
    }
    if (!filter.certificateNumber.isEmpty()) {
        sql += QStringLiteral(" AND instr(json_extract(record, '$.certificate_number'), ?) > 0");
        values << filter.certificateNumber;
    }
    QSqlQuery q = run(store(), sql + QStringLiteral(" ORDER BY id"), values);
    const QSet<int> wanted(groupIds.begin(), groupIds.end());
    QVector<QJsonObject> rows;
    while (q.next()) {
        if (!wanted.isEmpty() && !wanted.contains(q.value(0).toInt()))
            continue;
        rows.append(jsonObjectOf(q.value(1)));
    }
    return rows;
}

QVector<HandlerEntry> LibrariesModule::handlers()
{
    return groupHandlers() + memberHandlers() + typeHandlers();
}

// Reading, adding, changing and deleting libraries. A change asks for its bit where it takes
// effect: adding needs the add bit on the parent, while editing and deleting need theirs on the
// library itself. Faces ask groupPrivilege(), plates ask plateLibraryPrivilege().
QVector<HandlerEntry> LibrariesModule::groupHandlers()
{
    return {
        typedHandler<OstrelGetPersonGroupRequestMessage, OstrelGetPersonGroupResponseMessage>(
            [this](const auto &request, auto &answer, const RequestContext &context) {
                QMap<int, int> masks;
                const bool isRole = request.role_id > 0;
                // heldMasks() is not asked for a role request, as its masks are those of the
                // sender and not of the role.
                const bool isGoverned = !isRole && heldMasks(context.userId, kPersonKind, masks);
                if (isRole) {
                    // A role's libraries with the role's masks.
                    const int code = roleMasks(request.role_id, kPersonKind, context, masks);
                    if (code != 0)
                        return code;
                }
                for (OstrelPersonGroup group : toGroups<OstrelPersonGroup>(groups(kPersonKind))) {
                    // With masks in force a library missing from them is left out of the list.
                    // Without them all libraries are listed, each with the sender's own privilege.
                    if ((isRole || isGoverned) && !masks.contains(group.get_id()))
                        continue;
                    group.set_person_group_privilege(isRole || isGoverned ? masks.value(group.get_id())
                                                                          : groupPrivilege(context.userId, group.get_id()));
                    answer.person_groups.push_back(group);
                }
                return 0;
            }),
        typedHandler<OstrelGetArchiveGroupRequestMessage, OstrelGetArchiveGroupResponseMessage>(
            [this](const auto &request, auto &answer, const RequestContext &context) {
                // A request that leaves the kind at 0 asks for the face libraries.
                const int kind = request.group_kind == 0 ? kPersonKind : request.group_kind;
                // Another user's or a role's libraries: for user managers only.
                QMap<int, int> masks;
                // A role id goes before a user id when both are set. A user who names himself is
                // not treated as another user, so he needs no users-and-roles menu.
                const bool isOther = request.role_id > 0
                    || (request.user_id > 0 && request.user_id != context.userId);
                if (isOther) {
                    const int code = request.role_id > 0 ? roleMasks(request.role_id, kind, context, masks)
                                                         : userMasks(request.user_id, kind, context, masks);
                    if (code != 0)
                        return code;
                }
                const int userId = isOther ? request.user_id : context.userId;
                if (kind == kTemporaryKind) {
                    // One archive group for a user granted the temporary library.
                    bool isGranted = false;
                    // This is the answer for the sender himself; for a role or another user both
                    // values are replaced from the masks below.
                    int privilege = privilegeOf(kTemporaryKind, userId, &isGranted);
                    if (isOther) {
                        // Whatever id the editor named the temporary library by.
                        isGranted = !masks.isEmpty();
                        privilege = 0;
                        for (int mask : masks)
                            privilege |= mask;
                    }
                    if (isGranted) {
                        OstrelArchiveGroup group;
                        group.set_id(kTemporaryGroupId);
                        // Being its own parent marks it as the top of a tree, as with the stored
                        // roots.
                        group.set_parent_id(kTemporaryGroupId);
                        group.set_code(kTemporaryCode);
                        group.set_group_name("TK_TempLib");
                        group.set_archive_group_privilege(privilege);
                        answer.archive_groups.push_back(group);
                    }
                    return 0;
                }
                if (kind != kPersonKind && kind != kPlateKind)
                    return kInvalidParam;
                // Read once: a privilege per library reading every library
                // made large trees quadratic.
                const QVector<GroupRow> rows = groups(kind);
                answer.archive_groups = toGroups<OstrelArchiveGroup>(rows);
                // A user the editors' masks govern sees the libraries he holds.
                const bool isGoverned = !isOther && heldMasks(context.userId, kind, masks);
                for (OstrelArchiveGroup &group : answer.archive_groups) {
                    group.set_archive_group_type(kind);
                    // For a governed user this climb would be wasted, since his masks replace the
                    // privilege below.
                    if (kind == kPlateKind && !isGoverned)
                        group.set_archive_group_privilege(
                            plateLibraryPrivilege(context.userId, group.get_id(), &rows));
                }
                if (isOther || isGoverned) {
                    // Builds the shorter list with the privileges taken from masks, so a role or
                    // another user is shown with his own bits and not with the sender's.
                    std::vector<OstrelArchiveGroup> held;
                    for (OstrelArchiveGroup group : answer.archive_groups) {
                        if (!masks.contains(group.get_id()))
                            continue;
                        group.set_archive_group_privilege(masks.value(group.get_id()));
                        held.push_back(group);
                    }
                    answer.archive_groups = held;
                }
                return 0;
            }),
        typedHandler<OstrelAddPersonGroupRequestMessage, OstrelAddPersonGroupResponseMessage>(
            [this](const auto &request, auto &answer, const RequestContext &context) {
                GroupRow row = fromGroup(request.getPersonGroup());
                if (!(groupPrivilege(context.userId, row.parentId) & kRightAdd))
                    return kNoRightCode;
                // On success row holds the id and code that addGroup() chose. The code can differ
                // from the one the client sent, which is why it is returned as well.
                const int code = addOwnGroup(kPersonKind, row, context.userId);
                answer.id = row.id;
                answer.group_code = row.code.toStdString();
                return code;
            }),
        typedHandler<OstrelAddArchiveGroupRequestMessage, OstrelAddArchiveGroupResponseMessage>(
            [this](const auto &request, auto &answer, const RequestContext &context) {
                GroupRow row = fromGroup(request.getArchiveGroup());
                // A grant higher up in the tree is enough here, because plateLibraryPrivilege()
                // climbs from the parent towards the root.
                if (!(plateLibraryPrivilege(context.userId, row.parentId) & kRightAdd))
                    return kNoRightCode;
                const int code = addOwnGroup(kPlateKind, row, context.userId);
                answer.id = row.id;
                return code;
            }),
        typedHandler<OstrelModifyPersonGroupRequestMessage, OstrelModifyPersonGroupResponseMessage>(
            [this](const auto &request, auto &, const RequestContext &context) {
                const GroupRow row = fromGroup(request.getPersonGroup());
                if (!(groupPrivilege(context.userId, row.id) & kRightEdit))
                    return kNoRightCode;
                return modifyGroup(kPersonKind, row);
            }),
        typedHandler<OstrelModifyArchiveGroupRequestMessage, OstrelModifyArchiveGroupResponseMessage>(
            [this](const auto &request, auto &, const RequestContext &context) {
                const GroupRow row = fromGroup(request.getArchiveGroup());
                if (!(plateLibraryPrivilege(context.userId, row.id) & kRightEdit))
                    return kNoRightCode;
                return modifyGroup(kPlateKind, row);
            }),
        typedHandler<OstrelDelPersonGroupRequestMessage, OstrelDelPersonGroupResponseMessage>(
            [this](const auto &request, auto &, const RequestContext &context) {
                // A face library goes only empty: no persons, no sub-libraries.
                const QVector<GroupRow> all = groups(kPersonKind);
                // The whole list is checked against the tree as it stands before any deletion. A
                // list that names a library together with its sub-library is therefore refused,
                // even though both would go; the sub-library has to be deleted in a request of its
                // own first.
                for (const int id : request.getListID()) {
                    if (!(groupPrivilege(context.userId, id) & kRightDelete))
                        return kNoRightCode;
                    for (const GroupRow &group : all) {
                        if (group.parentId == id && group.id != id)
                            return kInvalidParam;
                    }
                    QSqlQuery persons = run(store(),
                        QStringLiteral("SELECT COUNT(*) FROM library_members WHERE kind = ? AND group_id = ?"),
                        { kPersonKind, id });
                    if (persons.next() && persons.value(0).toInt() > 0)
                        return kInvalidParam;
                }
                return deleteGroups(kPersonKind, request.getListID());
            }),
        typedHandler<OstrelDelArchiveGroupRequestMessage, OstrelDelArchiveGroupResponseMessage>(
            [this](const auto &request, auto &, const RequestContext &context) {
                // A plate library goes only when nothing hangs on it.
                for (const int id : request.getListID()) {
                    // As with the face libraries, all ids are checked before the first one is
                    // deleted, so a refusal leaves the whole list in place. Each reason has its
                    // own code, and the first one found is the answer.
                    if (!(plateLibraryPrivilege(context.userId, id) & kRightDelete))
                        return kNoRightCode;
                    if (const int refusal = plateLibraryDeleteRefusal(id))
                        return refusal;
                }
                return deleteGroups(kPlateKind, request.getListID());
            }),
    };
}

namespace {

// A person's face list as stored beside its record.
QJsonArray facesJson(const std::vector<std::string> &faces)
{
    QJsonArray array;
    for (const std::string &face : faces)
        array.append(QString::fromStdString(face));
    return array;
}

// The stored faces of a person; a seeded person has only its face path.
std::vector<std::string> facesOf(const QJsonObject &row)
{
    std::vector<std::string> faces;
    for (const QJsonValue &face : row.value(QStringLiteral("faces")).toArray())
        faces.push_back(face.toString().toStdString());
    const QString single = row.value(QStringLiteral("face_picture_url")).toString();
    // The list goes before the single path, which is used just when the list is missing or empty.
    // A person with neither gets an empty list.
    if (faces.empty() && !single.isEmpty())
        faces.push_back(single.toStdString());
    return faces;
}

} // namespace

// A path that does not resolve within the store and a path to a directory both count as not
// stored.
bool LibrariesModule::isStoredFile(const std::string &remoteName) const
{
    const QString stored = RemotePath::resolve(engine().filesDir(), QString::fromStdString(remoteName));
    return !stored.isEmpty() && QFileInfo(stored).isFile();
}

// Tests the face list and the record's own picture together. An empty path passes, since a person
// may have no picture. Paths in kept pass without a look at the disk: they are the pictures the
// person already had, so editing his name is not refused because an old file is gone. An add has
// no such paths, and each named file must exist.
bool LibrariesModule::namesStoredFaces(
    const OstrelPerson &person, const std::vector<std::string> &faces, const QSet<QString> &kept) const
{
    std::vector<std::string> named = faces;
    named.push_back(person.get_face_picture_url());
    return std::all_of(named.begin(), named.end(), [&](const std::string &face) {
        return face.empty() || kept.contains(QString::fromStdString(face)) || isStoredFile(face);
    });
}

// Collects the picture column and the faces of the record, as either may name a file the other
// does not. An unknown person gives an empty set, so no path is excused for him.
QSet<QString> LibrariesModule::picturesOfPerson(int personId) const
{
    QSqlQuery q = run(store(),
        QStringLiteral("SELECT picture, record FROM library_members WHERE kind = ? AND id = ?"),
        { kPersonKind, personId });
    QSet<QString> pictures;
    if (!q.next())
        return pictures;
    pictures.insert(q.value(0).toString());
    for (const std::string &face : facesOf(jsonObjectOf(q.value(1))))
        pictures.insert(QString::fromStdString(face));
    return pictures;
}

void LibrariesModule::copyFacesToAnalysisServers(const std::vector<std::string> &faces) const
{
    // A real platform syncs its libraries to the analysis servers, which
    // then send the library pictures with their comparisons.
    for (const std::string &face : faces) {
        const QString name = QString::fromStdString(face);
        const QString source = RemotePath::resolve(engine().filesDir(), name);
        if (source.isEmpty() || !QFileInfo::exists(source))
            continue;
        // The file keeps its relative name under each server's own root, so the path stored in the
        // record is good for each of them. Copy results are not passed on: a server that missed a
        // picture does not fail the request.
        for (const QString &uid : engine().topology().analysisPorts.keys()) {
            const QString target
                = RemotePath::resolve(StoredFile::rootOf(engine().options().dataDir, uid), name);
            if (target.isEmpty())
                continue;
            StoredFile::copy(source, target);
        }
    }
}

QVector<HandlerEntry> LibrariesModule::memberHandlers()
{
    return {
        memberHandler(this, &LibrariesModule::getPersons),
        memberHandler(this, &LibrariesModule::addPerson),
        memberHandler(this, &LibrariesModule::addPersons),
        memberHandler(this, &LibrariesModule::modifyPerson),
        memberHandler(this, &LibrariesModule::deletePersons),
        memberHandler(this, &LibrariesModule::deleteUploads),
        memberHandler(this, &LibrariesModule::getArchives),
        memberHandler(this, &LibrariesModule::addArchive),
        memberHandler(this, &LibrariesModule::modifyArchive),
        memberHandler(this, &LibrariesModule::deleteArchives),
    };
}

// Filters by right before it pages, so the total and the page count do not reveal persons in
// libraries the sender may not query. When no library remains the answer is an empty page with
// code 0, not a refusal.
int LibrariesModule::getPersons(const OstrelGetPersonRequestMessage &request,
    OstrelGetPersonResponseMessage &answer, const RequestContext &context)
{
    MemberFilter filter;
    filter.name = QString::fromStdString(request.name);
    filter.certificateNumber = QString::fromStdString(request.getCertificateNo());
    filter.personType = request.person_type;
    filter.gender = request.gender;
    filter.pictureValid = request.picture_valid;
    std::vector<int32_t> groupIds = request.getPersonGroupIDList();
    const QVector<QJsonObject> rows = queryableGroups(context.userId, kPersonKind, groupIds)
        ? members(kPersonKind, groupIds, filter)
        : QVector<QJsonObject>();
    const PageWindow page
        = PageWindow::listPage(rows.size(), request.page_num, request.page_size, answer.paging);
    const QVector<QJsonObject> shown = rows.mid(page.firstRow(rows.size()), page.rowCount(rows.size()));
    answer.persons = recordsFromJson<OstrelPerson>(shown);
    // The face lists travel beside the persons, keyed by person id, and just for the page being
    // sent.
    for (const QJsonObject &row : shown)
        answer.person_faces[row.value(QStringLiteral("id")).toInt()] = facesOf(row);
    return 0;
}

// The order of the checks decides the answer: the add bit first, then the identity number, then
// the pictures. Nothing is written until all three have passed.
int LibrariesModule::addPerson(const OstrelAddPersonRequestMessage &request,
    OstrelAddPersonResponseMessage &answer, const RequestContext &context)
{
    OstrelPerson p = request.getPerson();
    if (!(groupPrivilege(context.userId, p.get_person_group_id()) & kRightAdd))
        return kNoRightCode;
    if (isNumberTaken(QString::fromStdString(p.get_certificate_number())))
        return kNumberExists;
    // The first uploaded face becomes the record's picture when the client named none, so the
    // picture column and the face list agree.
    if (p.get_face_picture_url().empty() && !request.faces.empty())
        p.set_face_picture_url(request.faces.front());
    // Each picture, of the list or of the record, must name a file
    // uploaded to the platform's store (that the sender may use
    // them the router checked).
    if (!namesStoredFaces(p, request.faces))
        return kInvalidParam;
    QJsonObject record = ostrel::recordToJson(p);
    // Overrides any id the client sent; 0 makes addMember() choose a new one.
    record.insert(QStringLiteral("id"), 0);
    record.insert(QStringLiteral("faces"), facesJson(request.faces));
    copyFacesToAnalysisServers(request.faces);
    return addMember(kPersonKind, p.get_person_group_id(), QString::fromStdString(p.get_name()),
        QString::fromStdString(p.get_face_picture_url()), record, &answer.id);
}

int LibrariesModule::addPersons(const OstrelAddPersonsRequestMessage &request,
    OstrelAddPersonsResponseMessage &answer, const RequestContext &context)
{
    // Each person on its own: the answer holds, in request order,
    // the new id or that person's (negative) result code. A
    // person goes only into a library the user may add to, as
    // with the single add.
    for (const OstrelPerson &p : request.getPersonInfoList()) {
        if (!(groupPrivilege(context.userId, p.get_person_group_id()) & kRightAdd)) {
            answer.ids.push_back(kNoRightCode);
            continue;
        }
        // Persons stored earlier in this loop count as well: of two entries with the same new
        // number, the first gets an id and the second kNumberExists.
        if (isNumberTaken(QString::fromStdString(p.get_certificate_number()))) {
            answer.ids.push_back(kNumberExists);
            continue;
        }
        // A face must name a file uploaded to the platform's store.
        if (!p.get_face_picture_url().empty() && !isStoredFile(p.get_face_picture_url())) {
            answer.ids.push_back(kInvalidParam);
            continue;
        }
        QJsonObject record = ostrel::recordToJson(p);
        record.insert(QStringLiteral("id"), 0);
        std::vector<std::string> faces;
        if (!p.get_face_picture_url().empty())
            faces.push_back(p.get_face_picture_url());
        record.insert(QStringLiteral("faces"), facesJson(faces));
        int id = 0;
        const int code = addMember(kPersonKind, p.get_person_group_id(), QString::fromStdString(p.get_name()),
            QString::fromStdString(p.get_face_picture_url()), record, &id);
        if (code != 0) {
            answer.ids.push_back(code);
            continue;
        }
        // Copied after the insert, so a person who was refused leaves no picture on the analysis
        // servers.
        copyFacesToAnalysisServers(faces);
        answer.ids.push_back(id);
    }
    // The request itself succeeds even if each person was refused; the client has to look at the
    // single entries, where a negative value is a refusal.
    return 0;
}

int LibrariesModule::modifyPerson(const OstrelModifyPersonRequestMessage &request,
    OstrelModifyPersonResponseMessage &, const RequestContext &context)
{
    OstrelPerson p = request.getPerson();
    // The library is read from the store and not taken from the request, otherwise the sender
    // could name one he may edit. An unknown person gives 0.
    const int group = groupOfPerson(p.get_id());
    if (!(groupPrivilege(context.userId, group) & kRightEdit))
        return kNoRightCode;
    // A move keeps the person's id and all kept under it; the
    // library he moves to must take new persons from this user.
    if (p.get_person_group_id() != group
        && !(groupPrivilege(context.userId, p.get_person_group_id()) & kRightAdd))
        return kNoRightCode;
    // The person's own id is left out, so saving him with an unchanged number is no collision.
    if (isNumberTaken(QString::fromStdString(p.get_certificate_number()), p.get_id()))
        return kNumberExists;
    if (p.get_face_picture_url().empty() && !request.faces.empty())
        p.set_face_picture_url(request.faces.front());
    // A new picture must name an uploaded file, as with an add.
    if (!namesStoredFaces(p, request.faces, picturesOfPerson(p.get_id())))
        return kInvalidParam;
    QJsonObject record = ostrel::recordToJson(p);
    record.insert(QStringLiteral("faces"), facesJson(request.faces));
    copyFacesToAnalysisServers(request.faces);
    return modifyMember(kPersonKind, p.get_id(), p.get_person_group_id(),
        QString::fromStdString(p.get_name()), QString::fromStdString(p.get_face_picture_url()), record);
}

int LibrariesModule::deletePersons(const OstrelDelPersonRequestMessage &request,
    OstrelDelPersonResponseMessage &, const RequestContext &context)
{
    // Rights are checked for the whole list before anything is deleted, so one library without the
    // delete bit leaves all listed persons in place.
    for (const int id : request.getListID()) {
        const int group = groupOfPerson(id);
        if (group > 0 && !(groupPrivilege(context.userId, group) & kRightDelete))
            return kNoRightCode;
    }
    return deleteMembers(kPersonKind, request.getListID());
}

// The sender's own pending uploads: what a refused or cancelled
// enrolment uploaded. A file a record names stays.
int LibrariesModule::deleteUploads(const OstrelDelUploadRequestMessage &request,
    OstrelDelUploadResponseMessage &answer, const RequestContext &context)
{
    const PendingUploads::Removed removed = engine().removeUploads(context, request.files);
    answer.removed = removed.count;
    // Files that stayed because the database refused to forget them: the
    // removal failed, though it took the others.
    return removed.failed == 0 ? 0 : StoreTransaction::kFailedCode;
}

// Works like getPersons() but without criteria: the libraries are narrowed to those the sender may
// query, then the rest is paged. The total counts what he may see.
int LibrariesModule::getArchives(const OstrelGetArchiveRequestMessage &request,
    OstrelGetArchiveResponseMessage &answer, const RequestContext &context)
{
    std::vector<int32_t> groupIds = request.getArchiveGroupIDList();
    const QVector<QJsonObject> rows = queryableGroups(context.userId, kPlateKind, groupIds)
        ? members(kPlateKind, groupIds, MemberFilter())
        : QVector<QJsonObject>();
    const PageWindow page
        = PageWindow::listPage(rows.size(), request.page_num, request.page_size, answer.paging);
    answer.archives
        = recordsFromJson<OstrelArchive>(rows.mid(page.firstRow(rows.size()), page.rowCount(rows.size())));
    return 0;
}

// The privilege and the duplicate check both look at the library named in the request. The id is
// set to 0 so that addMember() assigns one; the plate number is the member's name.
int LibrariesModule::addArchive(const OstrelAddArchiveRequestMessage &request,
    OstrelAddArchiveResponseMessage &answer, const RequestContext &context)
{
    const OstrelArchive &a = request.getArchive();
    if (!(plateLibraryPrivilege(context.userId, a.get_archive_group_id()) & kRightAdd))
        return kNoRightCode;
    if (isPlateTaken(a.get_archive_group_id(), QString::fromStdString(a.get_name())))
        return kPlateExists;
    QJsonObject record = ostrel::recordToJson(a);
    record.insert(QStringLiteral("id"), 0);
    return addMember(kPlateKind, a.get_archive_group_id(), QString::fromStdString(a.get_name()), QString(),
        record, &answer.id);
}

int LibrariesModule::modifyArchive(const OstrelModifyArchiveRequestMessage &request,
    OstrelModifyArchiveResponseMessage &, const RequestContext &context)
{
    const OstrelArchive &a = request.getArchive();
    // Edit where the record is; a record moved needs add where it goes.
    const int stored = groupOfMember(kPlateKind, a.get_id());
    // With a record in library 4 sent as library 6 the user needs edit on 4 and add on 6. If the
    // library stays the same the second half is not asked.
    if (!(plateLibraryPrivilege(context.userId, stored) & kRightEdit)
        || (stored != a.get_archive_group_id()
            && !(plateLibraryPrivilege(context.userId, a.get_archive_group_id()) & kRightAdd)))
        return kNoRightCode;
    // Checked in the library the record goes to. The record's own id is left out, so a change that
    // keeps the plate number passes.
    if (isPlateTaken(a.get_archive_group_id(), QString::fromStdString(a.get_name()), a.get_id()))
        return kPlateExists;
    return modifyMember(kPlateKind, a.get_id(), a.get_archive_group_id(),
        QString::fromStdString(a.get_name()), QString(), ostrel::recordToJson(a));
}

int LibrariesModule::deleteArchives(const OstrelDelArchiveRequestMessage &request,
    OstrelDelArchiveResponseMessage &, const RequestContext &context)
{
    // As with persons, the whole list is checked before the first record is deleted.
    for (const int id : request.getListID()) {
        const int group = groupOfMember(kPlateKind, id);
        if (group > 0 && !(plateLibraryPrivilege(context.userId, group) & kRightDelete))
            return kNoRightCode;
    }
    return deleteMembers(kPlateKind, request.getListID());
}

QVector<HandlerEntry> LibrariesModule::typeHandlers()
{
    return {
        typedHandler<OstrelGetPersonTypeRequestMessage, OstrelGetPersonTypeResponseMessage>(
            [this](const auto &, auto &answer, const auto &) {
                QSqlQuery q = run(
                    store(), QStringLiteral("SELECT id, name FROM library_person_types ORDER BY id"), {});
                while (q.next())
                    answer.person_types[q.value(0).toInt()] = q.value(1).toString().toStdString();
                return 0;
            }),
        typedHandler<OstrelAddPersonTypeRequestMessage, OstrelAddPersonTypeResponseMessage>(
            [this](const auto &request, auto &answer, const auto &) {
                const QString name = QString::fromStdString(request.type_name);
                if (name.isEmpty())
                    return kTypeEmpty;
                // The aggregate query returns one row even for an empty table, so the first type
                // gets id 1 and code 1. The id and the code are counted separately and can drift
                // apart when the fixture seeds them differently.
                QSqlQuery next = run(store(),
                    QStringLiteral("SELECT COALESCE(MAX(id), 0) + 1, COALESCE(MAX(code), 0) + 1 FROM "
                                   "library_person_types"),
                    {});
                const int id = next.next() ? next.value(0).toInt() : 1;
                const int code = next.value(1).toInt();
                bool ok = false;
                const QSqlQuery insert = run(store(),
                    QStringLiteral("INSERT INTO library_person_types(id, name, code) VALUES(?, ?, ?)"),
                    { id, name, code }, &ok);
                if (!ok)
                    return insertRefusal(insert); // kInvalidParam: the name exists
                answer.id = id;
                answer.type_name = request.type_name;
                return 0;
            }),
        typedHandler<OstrelDeletePersonTypeRequestMessage, OstrelDeletePersonTypeResponseMessage>(
            [this](const auto &request, auto &, const auto &) {
                // A type that a person carries stays.
                QSqlQuery used = run(store(),
                    QStringLiteral("SELECT COUNT(*) FROM library_members WHERE kind = ? AND "
                                   "json_extract(record, '$.person_type_id') = ?"),
                    { kPersonKind, request.type_id });
                // Without a count it is unknown whether persons carry the type, so a failed query
                // stops the deletion and does not pass for "unused".
                if (!used.next())
                    return StoreTransaction::kFailedCode;
                if (used.value(0).toInt() > 0)
                    return kTypeInUse;
                bool ok = false;
                run(store(), QStringLiteral("DELETE FROM library_person_types WHERE id = ?"),
                    { request.type_id }, &ok);
                // An unknown type id also answers 0, because the DELETE succeeds without finding a
                // row.
                return ok ? 0 : StoreTransaction::kFailedCode;
            }),
    };
}

// One command, add-persons, which fills a face library with numbered persons through the same
// addMember() as the requests. It answers with a JSON object that holds ok and either the number
// added or an error text.
QVector<ControlEntry> LibrariesModule::controls()
{
    return { { QStringLiteral("add-persons"), [this](const ControlArgs &args) {
                  bool isGroupOk = false;
                  bool isCountOk = false;
                  const int groupId = int(args.number(QStringLiteral("group"), 0, &isGroupOk));
                  const int count = int(args.number(QStringLiteral("count"), 0, &isCountOk));
                  QSqlQuery group = run(store(),
                      QStringLiteral("SELECT 1 FROM library_groups WHERE kind = ? AND id = ?"), { kPersonKind, groupId });
                  // The arguments and the library are checked before the transaction opens, so a
                  // wrong call needs no rollback. A count of 0 or above 100000 is refused.
                  if (!isGroupOk || !isCountOk || count < 1 || count > 100000 || !group.next())
                      return QJsonObject { { QStringLiteral("ok"), false },
                          { QStringLiteral("error"), QStringLiteral("add-persons takes --group G --count N [--prefix P] [--faces]") } };
                  // --prefix names them, --faces draws each a face in the file store.
                  const QString prefix = args.has(QStringLiteral("prefix")) ? args.value(QStringLiteral("prefix"))
                                                                             : QStringLiteral("Visitor");
                  const bool withFaces = args.has(QStringLiteral("faces"));
                  QSqlDatabase db = store().database();
                  // One transaction for the whole run: the persons appear together or not at all,
                  // and SQLite commits once and not once a person. It covers the rows, not the
                  // image files.
                  if (!db.transaction())
                      return QJsonObject { { QStringLiteral("ok"), false },
                          { QStringLiteral("error"),
                              QStringLiteral("add-persons: %1").arg(db.lastError().text()) } };
                  for (int i = 0; i < count; ++i) {
                      QJsonObject record;
                      // Person 1 of library 7 is named "Visitor 7-1" when no prefix is given, and
                      // carries the certificate number "ADD-7-1".
                      const QString name = QStringLiteral("%1 %2-%3").arg(prefix).arg(groupId).arg(i + 1);
                      QString face;
                      if (withFaces) {
                          face = QStringLiteral("faces/added/%1-%2.jpg").arg(groupId).arg(i + 1);
                          const QString file = RemotePath::resolve(engine().filesDir(), face);
                          if (file.isEmpty()
                              || !StoredFile::saveImage(ComparePushModule::drawFace(i + 1), file, "JPG")) {
                              db.rollback();
                              return QJsonObject { { QStringLiteral("ok"), false },
                                  { QStringLiteral("error"), QStringLiteral("add-persons: face not stored") } };
                          }
                          record.insert(QStringLiteral("face_picture_url"), face);
                      }
                      record.insert(QStringLiteral("name"), name);
                      record.insert(QStringLiteral("person_group_id"), groupId);
                      record.insert(QStringLiteral("person_type_id"), 1);
                      record.insert(QStringLiteral("sex"), 1 + i % 2);
                      record.insert(QStringLiteral("certificate_number"), QStringLiteral("ADD-%1-%2").arg(groupId).arg(i + 1));
                      int id = 0;
                      // The record has no id, so addMember() gives each person the next free one.
                      // It sees the rows added earlier in this transaction, which keeps the ids
                      // distinct.
                      if (addMember(kPersonKind, groupId, name, face, record, &id) != 0) {
                          db.rollback();
                          return QJsonObject { { QStringLiteral("ok"), false },
                              { QStringLiteral("error"), QStringLiteral("add-persons: not stored") } };
                      }
                  }
                  if (!db.commit()) {
                      // SQLite can leave a transaction open after a refused commit; the rollback
                      // ends it, so that the connection can begin the next one.
                      db.rollback();
                      return QJsonObject { { QStringLiteral("ok"), false },
                          { QStringLiteral("error"), QStringLiteral("add-persons: not stored") } };
                  }
                  return QJsonObject { { QStringLiteral("ok"), true }, { QStringLiteral("added"), count } };
              } } };
}

} // namespace demo
