#include "PlatformStore.h"

#include "PageWindow.h"
#include "PasswordHash.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace demo {

namespace {

// createSchema() prepares and runs these one at a time, so order matters: an index has to come
// after its table, because preparing it against a missing table fails. The index on (device_id,
// id) serves the range reads of fillPageChannels(), and the role_channels key serves lookups by
// role, then channel. Device uids are unique here, while channel uids are merely indexed and may
// repeat.
const char *const kSchema[] = {
    "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL)",
    "CREATE TABLE documents(name TEXT PRIMARY KEY, body TEXT NOT NULL)",
    "CREATE TABLE menu_privileges(id INTEGER PRIMARY KEY, code TEXT NOT NULL, name TEXT NOT NULL, "
    "note TEXT NOT NULL DEFAULT '')",
    "CREATE TABLE channel_privileges(id INTEGER PRIMARY KEY, code TEXT NOT NULL, name TEXT NOT NULL)",
    "CREATE TABLE menu_channel_privileges(menu_id INTEGER NOT NULL, channel_privilege_id INTEGER NOT NULL, "
    "PRIMARY KEY(menu_id, channel_privilege_id))",
    "CREATE TABLE roles(id INTEGER PRIMARY KEY, name TEXT NOT NULL)",
    "CREATE TABLE role_menus(role_id INTEGER NOT NULL, menu_id INTEGER NOT NULL, PRIMARY KEY(role_id, "
    "menu_id))",
    "CREATE TABLE role_devices(role_id INTEGER NOT NULL, device_id INTEGER NOT NULL, "
    "PRIMARY KEY(role_id, device_id))",
    "CREATE TABLE role_channels(role_id INTEGER NOT NULL, channel_id INTEGER NOT NULL, "
    "privilege_id INTEGER NOT NULL, PRIMARY KEY(role_id, channel_id, privilege_id))",
    "CREATE TABLE users(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, password_hash BLOB NOT NULL, "
    "salt BLOB NOT NULL, iterations INTEGER NOT NULL, role_id INTEGER NOT NULL, locked INTEGER NOT NULL)",
    "CREATE TABLE orgas(id INTEGER PRIMARY KEY, parent_id INTEGER NOT NULL, code TEXT NOT NULL UNIQUE, "
    "name TEXT NOT NULL)",
    "CREATE TABLE devices(id INTEGER PRIMARY KEY, uid TEXT NOT NULL UNIQUE, name TEXT NOT NULL, "
    "type_id INTEGER NOT NULL, org_id INTEGER NOT NULL, ip TEXT NOT NULL, port INTEGER NOT NULL, "
    "state INTEGER NOT NULL, protocol INTEGER NOT NULL, auth_user TEXT NOT NULL, "
    "auth_password TEXT NOT NULL, yxa_id INTEGER NOT NULL)",
    "CREATE TABLE channels(id INTEGER PRIMARY KEY, device_id INTEGER NOT NULL, uid TEXT NOT NULL, "
    "name TEXT NOT NULL, number INTEGER NOT NULL, state INTEGER NOT NULL, type_id INTEGER NOT NULL)",
    "CREATE INDEX channels_by_device ON channels(device_id, id)",
    "CREATE INDEX channels_by_uid ON channels(uid)",
};

// A user listed in user_grants holds only his own menus and channel
// privileges, each within his role's; any other user holds his role's.
const char *const kUserGrantTables[] = {
    "CREATE TABLE IF NOT EXISTS user_grants(user_id INTEGER PRIMARY KEY)",
    "CREATE TABLE IF NOT EXISTS user_menus(user_id INTEGER NOT NULL, menu_id INTEGER NOT NULL, "
    "PRIMARY KEY(user_id, menu_id))",
    "CREATE TABLE IF NOT EXISTS user_channels(user_id INTEGER NOT NULL, channel_id INTEGER NOT NULL, "
    "privilege_id INTEGER NOT NULL, PRIMARY KEY(user_id, channel_id, privilege_id))",
};

// The menus a user holds, for "m.id" of a query: his role's, narrowed to his
// own when he has any. Binds the user id twice.
const char kOwnMenuFilter[] = " AND (NOT EXISTS(SELECT 1 FROM user_grants g WHERE g.user_id = ?) "
                              "OR m.id IN (SELECT menu_id FROM user_menus WHERE user_id = ?))";

// Reads by position, so the query must select exactly kDeviceColumns in that order and stand on a
// row. A column added to one of the two without the other shifts each field behind it, for
// instance the port into the state.
DeviceRow deviceFrom(const QSqlQuery &q)
{
    DeviceRow d;
    d.id = q.value(0).toInt();
    d.uid = q.value(1).toString();
    d.name = q.value(2).toString();
    d.typeId = q.value(3).toInt();
    d.orgId = q.value(4).toInt();
    d.ip = q.value(5).toString();
    d.port = q.value(6).toInt();
    d.state = q.value(7).toInt();
    d.protocol = q.value(8).toInt();
    d.authUser = q.value(9).toString();
    d.authPassword = q.value(10).toString();
    d.yxaId = q.value(11).toInt();
    return d;
}

// The same bargain with kChannelColumns: positions 0 to 6 follow that list, and a query with
// another column order would fill the wrong fields without an error.
ChannelRow channelFrom(const QSqlQuery &q)
{
    ChannelRow c;
    c.id = q.value(0).toInt();
    c.deviceId = q.value(1).toInt();
    c.uid = q.value(2).toString();
    c.name = q.value(3).toString();
    c.number = q.value(4).toInt();
    c.state = q.value(5).toInt();
    c.typeId = q.value(6).toInt();
    return c;
}

// Besides the reads, seedDevices() uses this as the column list of its INSERT, where twelve
// placeholders and twelve bound values follow the same order. A new column has to be added there
// and in deviceFrom() too.
const char kDeviceColumns[]
    = "id, uid, name, type_id, org_id, ip, port, state, protocol, auth_user, auth_password, yxa_id";
const char kChannelColumns[] = "id, device_id, uid, name, number, state, type_id";

} // namespace

// Nothing is opened here; the name is kept so that open() can register the connection and the
// other methods can find it again. Two stores alive at once need different names, as Qt keeps
// connections by name.
PlatformStore::PlatformStore(const QString &connectionName)
    : m_connectionName(connectionName)
{
}

PlatformStore::~PlatformStore()
{
    close();
}

// Cached statements go first, since they belong to the connection and Qt complains about a
// connection removed while queries still use it. May be called again, or without open(): a name Qt
// does not know ends it early.
void PlatformStore::close()
{
    m_statements.clear();
    m_roleCounts.clear();
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    {
        // The handle lives in a block of its own so that it is destroyed before removeDatabase(),
        // which wants no copy left in use. The false keeps Qt from opening a closed connection
        // merely to close it.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

// The store's own connection, not a second one: what a caller runs on it takes part in a
// transaction that is open on the store.
QSqlDatabase PlatformStore::database() const
{
    return QSqlDatabase::database(m_connectionName);
}

// A missing key, a failed read and an empty value all come back as an empty string, so a caller
// cannot tell them apart.
QString PlatformStore::meta(const QString &key) const
{
    QSqlQuery q = query(QStringLiteral("SELECT value FROM meta WHERE key = ?"));
    q.addBindValue(key);
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

// An existing key is overwritten, because the key is the table's primary key and the statement
// replaces on conflict. The error text is dropped; false is all the caller learns.
bool PlatformStore::setMeta(const QString &key, const QString &value)
{
    QSqlQuery q = query(QStringLiteral("INSERT OR REPLACE INTO meta(key, value) VALUES(?, ?)"));
    q.addBindValue(key);
    q.addBindValue(value);
    return exec(q, nullptr);
}

// Returns a prepared statement for the text, ready for its values to be bound in the order of the
// question marks. The exact text is the cache key, so SQL with numbers written into it, as in
// grantRole(), makes a new entry for each different list.
QSqlQuery PlatformStore::query(const QString &sql) const
{
    // Statements are prepared once and reused: the platform runs the same
    // few dozen texts for every request.
    auto it = m_statements.constFind(sql);
    // A statement still in use elsewhere is not shared, since running it again would reset the
    // rows its first user is reading. Such a second user gets a fresh statement, which is not
    // cached because the text already has its entry.
    if (it != m_statements.constEnd() && !(*it)->isLent)
        return CachedStatement::lend(*it);
    auto entry = std::make_shared<CachedStatement::Entry>();
    entry->refusals = m_refusals;
    entry->statement = QSqlQuery(QSqlDatabase::database(m_connectionName));
    // Forward-only results are not buffered by Qt, which suits large pages, but the rows can then
    // be walked with next() and not revisited.
    entry->statement.setForwardOnly(true);
    entry->isPrepared = entry->statement.prepare(sql);
    // A text that did not prepare (a table not made yet) is prepared again
    // the next time.
    if (entry->isPrepared && it == m_statements.constEnd())
        m_statements.insert(sql, entry);
    return CachedStatement::lend(entry);
}

// Runs a bound statement and, on failure, passes on the driver's message. A successful run leaves
// errorText alone, which addDevices() relies on to recognize a failed commit.
bool PlatformStore::exec(QSqlQuery &q, QString *errorText) const
{
    if (q.exec())
        return true;
    if (errorText)
        *errorText = q.lastError().text();
    return false;
}

bool PlatformStore::open(const QString &dbPath, const QByteArray &fixtureJson, QString *errorText)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(dbPath);
    // A write while another connection writes (a sqlite3 shell) waits for
    // it a while rather than failing at once; one that still cannot be made
    // is an error of its request.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!db.open()) {
        if (errorText)
            *errorText = db.lastError().text();
        return false;
    }
    const struct {
        const char *statement;
        const char *answer; // what the pragma answers when it took
    } pragmas[] = { { "PRAGMA journal_mode=WAL", "wal" }, { "PRAGMA synchronous=NORMAL", nullptr },
        { "PRAGMA foreign_keys=ON", nullptr } };
    for (const auto &pragma : pragmas) {
        QSqlQuery q(db);
        const bool isSet = q.exec(QString::fromLatin1(pragma.statement))
            && (!pragma.answer || (q.next() && q.value(0).toString() == QLatin1String(pragma.answer)));
        if (!isSet) {
            if (errorText)
                *errorText = QStringLiteral("%1 failed: %2")
                                 .arg(QLatin1String(pragma.statement),
                                     q.lastError().isValid() ? q.lastError().text() : q.value(0).toString());
            return false;
        }
    }
    // The meta table marks a finished database. It is created in the same transaction as the seed,
    // so it cannot be there after a seed that failed halfway.
    if (db.tables().contains(QStringLiteral("meta"))) {
        const int version = schemaVersion();
        // There is no migration: an older or newer version is refused and the file's tables are
        // left as they are. A meta table without a version row counts as version 0.
        if (version != kSchemaVersion) {
            if (errorText)
                *errorText = QStringLiteral("database schema version %1, this platform reads %2")
                                 .arg(version)
                                 .arg(kSchemaVersion);
            return false;
        }
        // The fixture is not read for an existing database, so changes made to the fixture later
        // do not reach it.
        return ensureUserGrantTables(errorText) && hashServerPasswords(errorText);
    }
    // Tables and seed share one transaction, and SQLite rolls back CREATE TABLE like any other
    // write. After a failure the file has no meta table, and the next open() starts again from
    // nothing.
    if (!db.transaction() || !createSchema(errorText) || !ensureUserGrantTables(errorText)
        || !seed(fixtureJson, errorText)) {
        db.rollback();
        return false;
    }
    if (!db.commit()) {
        if (errorText)
            *errorText = QStringLiteral("the seed could not be stored: %1").arg(db.lastError().text());
        db.rollback();
        return false;
    }
    // Runs after the commit, so a failure here makes open() fail but keeps the seed. The next
    // open() then takes the branch for existing databases and tries the hashing again.
    return hashServerPasswords(errorText);
}

namespace {
constexpr const char *kServerLists[] = { "mediaServers", "analysisServers" };
}

// Replaces each plain "password" in the server documents by a hash, a salt and an iteration count.
// Entries without that key are skipped, so repeated runs change nothing, and a password put into a
// document later is hashed at the next open().
bool PlatformStore::hashServerPasswords(QString *errorText)
{
    for (const char *name : kServerLists) {
        QJsonArray entries = document(QString::fromLatin1(name)).toArray();
        bool isChanged = false;
        // toObject() gives a copy, so the changed entry has to be assigned back through the
        // reference; otherwise the array would be stored unchanged.
        for (QJsonValueRef ref : entries) {
            QJsonObject entry = ref.toObject();
            if (!entry.contains(QLatin1String("password")))
                continue;
            // The first argument names the entry by list, uid and user: list "analysisServers",
            // uid "A1" and user "bob" give "analysisServers:A1:bob". take() removes the plain
            // password from the entry in the same step that reads it.
            const PasswordHash hash = PasswordHash::makeForSeed(
                QLatin1String(name) + QLatin1Char(':') + entry.value(QLatin1String("uid")).toString()
                    + QLatin1Char(':') + entry.value(QLatin1String("userName")).toString(),
                entry.take(QLatin1String("password")).toString().toUtf8());
            // An empty salt is how a failed hash shows. Stopping here leaves the stored list as it
            // was, because the document is written after all its entries are done.
            if (hash.salt.isEmpty()) {
                if (errorText)
                    *errorText = QStringLiteral("cannot hash a server password");
                return false;
            }
            // The hash and salt are raw bytes, which JSON cannot hold, hence base64;
            // authenticateServer() decodes them the same way. The three keys have to keep the
            // names it looks up.
            entry.insert(QStringLiteral("hash"), QString::fromLatin1(hash.hash.toBase64()));
            entry.insert(QStringLiteral("salt"), QString::fromLatin1(hash.salt.toBase64()));
            entry.insert(QStringLiteral("iterations"), hash.iterations);
            ref = entry;
            isChanged = true;
        }
        // A list in which nothing was hashed is not written back, so an ordinary start makes no
        // write for it.
        if (isChanged && !setDocument(QString::fromLatin1(name), entries)) {
            if (errorText)
                *errorText = QStringLiteral("cannot store the hashed %1").arg(QLatin1String(name));
            return false;
        }
    }
    return true;
}

// Checks the login of a media server ("media") or of an analysis server, for which the server
// argument is its uid. Returns 0 when it matches, -7002 when the user is known but no password
// fits, and -7001 when no entry has that user.
int PlatformStore::authenticateServer(
    const QString &server, const QString &user, const QByteArray &password) const
{
    const bool isMedia = server == QLatin1String("media");
    bool isKnownUser = false;
    for (const QJsonValue &v :
        document(QLatin1String(isMedia ? "mediaServers" : "analysisServers")).toArray()) {
        const QJsonObject entry = v.toObject();
        // An analysis server's user counts for its own uid only; media entries carry no such
        // condition, so the user is looked for in the whole media list.
        if (!isMedia && entry.value(QLatin1String("uid")).toString() != server)
            continue;
        if (entry.value(QLatin1String("userName")).toString() != user)
            continue;
        // The search goes on after a wrong password, since several entries may have the same user
        // name with different passwords. Remembering the match keeps the final answer at -7002
        // rather than -7001.
        isKnownUser = true;
        PasswordHash stored;
        stored.hash = QByteArray::fromBase64(entry.value(QLatin1String("hash")).toString().toLatin1());
        stored.salt = QByteArray::fromBase64(entry.value(QLatin1String("salt")).toString().toLatin1());
        stored.iterations = entry.value(QLatin1String("iterations")).toInt();
        if (stored.matches(password))
            return 0;
    }
    return isKnownUser ? -7002 : -7001;
}

// Missing rows, failed reads and text that is not a number all give 0, which open() then compares
// with the version it needs.
int PlatformStore::schemaVersion() const
{
    QSqlQuery q = query(QStringLiteral("SELECT value FROM meta WHERE key = 'schema_version'"));
    return q.exec() && q.next() ? q.value(0).toInt() : 0;
}

// Meant for an empty database inside open()'s transaction: the statements have no IF NOT EXISTS,
// so an existing table makes it fail. The version row goes in last, after the meta table that
// holds it.
bool PlatformStore::createSchema(QString *errorText)
{
    for (const char *statement : kSchema) {
        QSqlQuery q = query(QString::fromLatin1(statement));
        if (!exec(q, errorText))
            return false;
    }
    QSqlQuery q = query(QStringLiteral("INSERT INTO meta(key, value) VALUES('schema_version', ?)"));
    q.addBindValue(QString::number(kSchemaVersion));
    return exec(q, errorText);
}

// Runs at each open(), for new and existing databases alike. IF NOT EXISTS makes it harmless to
// repeat, and lets a database of the current schema version that lacks these tables gain them
// without a version change.
bool PlatformStore::ensureUserGrantTables(QString *errorText)
{
    for (const char *statement : kUserGrantTables) {
        QSqlQuery q = query(QString::fromLatin1(statement));
        if (!exec(q, errorText))
            return false;
    }
    return true;
}

// The row in user_grants alone decides. A user listed there with no rows in user_menus or
// user_channels holds nothing; he does not fall back to what his role holds.
bool PlatformStore::hasOwnGrants(int userId) const
{
    QSqlQuery q = query(QStringLiteral("SELECT 1 FROM user_grants WHERE user_id = ?"));
    q.addBindValue(userId);
    return q.exec() && q.next();
}

// Order counts: the role grants made by seedUsers() select from the channels and
// channel_privileges tables, so both must be filled before. Run earlier, those grants would match
// no rows and still report success. Runs inside open()'s transaction, which undoes a partial seed.
bool PlatformStore::seed(const QByteArray &fixtureJson, QString *errorText)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(fixtureJson, &parseError);
    if (!doc.isObject()) {
        if (errorText)
            *errorText = QStringLiteral("fixture: %1").arg(parseError.errorString());
        return false;
    }
    const QJsonObject fixture = doc.object();
    // These parts are kept whole as JSON documents rather than as rows. One the fixture lacks is
    // stored as an empty object, which reads as an empty list later on.
    for (const char *name : { "platform", "types", "domains", "servers", "analysisServers", "mediaServers",
             "lan", "records", "streams" }) {
        if (!setDocument(QString::fromLatin1(name), fixture.value(QLatin1String(name)))) {
            if (errorText)
                *errorText = QStringLiteral("fixture: cannot store %1").arg(QLatin1String(name));
            return false;
        }
    }
    return seedPrivileges(fixture, errorText) && seedDevices(fixture, errorText)
        && seedUsers(fixture, errorText);
}

// Fills the lists the rights are built from, and the organizations as well. The ids come from the
// fixture and must be unique within their list, since these are plain INSERTs and a repeated id
// fails the seed.
bool PlatformStore::seedPrivileges(const QJsonObject &fixture, QString *errorText)
{
    for (const QJsonValue &v : fixture.value(QLatin1String("menuPrivileges")).toArray()) {
        const QJsonObject m = v.toObject();
        QSqlQuery q
            = query(QStringLiteral("INSERT INTO menu_privileges(id, code, name, note) VALUES(?, ?, ?, ?)"));
        q.addBindValue(m.value(QLatin1String("id")).toInt());
        q.addBindValue(m.value(QLatin1String("code")).toString());
        q.addBindValue(m.value(QLatin1String("name")).toString());
        q.addBindValue(m.value(QLatin1String("note")).toString());
        if (!exec(q, errorText))
            return false;
    }
    for (const QJsonValue &v : fixture.value(QLatin1String("channelPrivileges")).toArray()) {
        const QJsonObject c = v.toObject();
        QSqlQuery q = query(QStringLiteral("INSERT INTO channel_privileges(id, code, name) VALUES(?, ?, ?)"));
        q.addBindValue(c.value(QLatin1String("id")).toInt());
        q.addBindValue(c.value(QLatin1String("code")).toString());
        q.addBindValue(c.value(QLatin1String("name")).toString());
        if (!exec(q, errorText))
            return false;
    }
    const QJsonObject menuChannels = fixture.value(QLatin1String("menuChannelPrivileges")).toObject();
    // JSON keys are text, so the menu id is converted from the key: "3": [1, 2] becomes the rows
    // (3, 1) and (3, 2).
    for (auto it = menuChannels.begin(); it != menuChannels.end(); ++it) {
        for (const QJsonValue &privilege : it.value().toArray()) {
            QSqlQuery q = query(QStringLiteral(
                "INSERT INTO menu_channel_privileges(menu_id, channel_privilege_id) VALUES(?, ?)"));
            q.addBindValue(it.key().toInt());
            q.addBindValue(privilege.toInt());
            if (!exec(q, errorText))
                return false;
        }
    }
    // The code must be unique, as the table demands it and orgaIdByCode() looks organizations up
    // by it. Whether parentId names an existing organization is not checked.
    for (const QJsonValue &v : fixture.value(QLatin1String("orgas")).toArray()) {
        const QJsonObject o = v.toObject();
        QSqlQuery q
            = query(QStringLiteral("INSERT INTO orgas(id, parent_id, code, name) VALUES(?, ?, ?, ?)"));
        q.addBindValue(o.value(QLatin1String("id")).toInt());
        q.addBindValue(o.value(QLatin1String("parentId")).toInt());
        q.addBindValue(o.value(QLatin1String("code")).toString());
        q.addBindValue(o.value(QLatin1String("name")).toString());
        if (!exec(q, errorText))
            return false;
    }
    return true;
}

// Each device is followed at once by its channels, whose rows need the device's id and whose uids
// and names are built from its own. Unlike the devices, the channels get their ids from SQLite.
bool PlatformStore::seedDevices(const QJsonObject &fixture, QString *errorText)
{
    for (const QJsonValue &v : fixture.value(QLatin1String("devices")).toArray()) {
        const QJsonObject d = v.toObject();
        QSqlQuery q
            = query(QStringLiteral("INSERT INTO devices(%1) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                        .arg(QLatin1String(kDeviceColumns)));
        const int deviceId = d.value(QLatin1String("id")).toInt();
        const QString uid = d.value(QLatin1String("uid")).toString();
        const int typeId = d.value(QLatin1String("typeId")).toInt();
        const int state = d.value(QLatin1String("state")).toInt();
        q.addBindValue(deviceId);
        q.addBindValue(uid);
        q.addBindValue(d.value(QLatin1String("name")).toString());
        q.addBindValue(typeId);
        q.addBindValue(d.value(QLatin1String("orgId")).toInt());
        q.addBindValue(d.value(QLatin1String("ip")).toString());
        q.addBindValue(d.value(QLatin1String("port")).toInt());
        q.addBindValue(state);
        q.addBindValue(d.value(QLatin1String("protocol")).toInt());
        q.addBindValue(d.value(QLatin1String("user")).toString());
        q.addBindValue(d.value(QLatin1String("password")).toString());
        q.addBindValue(d.value(QLatin1String("yxaId")).toInt());
        if (!exec(q, errorText))
            return false;
        // "channels": 0 seeds a recorder without channels. A camera has one
        // channel unless it names more (a thermal camera's visible and
        // thermal channels).
        const int seededChannels = d.value(QLatin1String("channels")).toInt(-1);
        // A missing "channels" reads as -1 and gives one channel for either kind. A 0 gives a
        // recorder none, while a single-channel kind still gets one; 16 stays 16 for both.
        const int channelCount = isSingleChannelKind(typeId) ? qMax(1, seededChannels)
                                                             : (seededChannels == 0 ? 0 : qMax(1, seededChannels));
        // "channelTypes": channel number -> channel type id (1 when absent).
        const QJsonObject channelTypes = d.value(QLatin1String("channelTypes")).toObject();
        // Channel numbers start at 1 and are padded to three digits in the uid: device "ABC" has
        // "ABC_001", "ABC_002" and so on, and number 1000 would simply be "ABC_1000".
        for (int n = 1; n <= channelCount; ++n) {
            ChannelRow c;
            c.deviceId = deviceId;
            c.uid = uid + QStringLiteral("_%1").arg(n, 3, 10, QLatin1Char('0'));
            // "channelNames": channel number -> its own name.
            c.name = d.value(QLatin1String("channelNames")).toObject().value(QString::number(n)).toString();
            // A channel without a name of its own takes the device's: channel 2 of "Gate" becomes
            // "Gate CH2".
            if (c.name.isEmpty())
                c.name = QStringLiteral("%1 CH%2").arg(d.value(QLatin1String("name")).toString()).arg(n);
            c.number = n;
            // The channels start out in the state of their device; setOnline() can later set them
            // apart.
            c.state = state;
            c.typeId = channelTypes.value(QString::number(n)).toInt(1);
            if (insertChannel(c) <= 0) {
                if (errorText)
                    *errorText = QStringLiteral("fixture: cannot add channel %1").arg(c.uid);
                return false;
            }
        }
    }
    return true;
}

// Returns the new row's id, or -1 when the insert failed. SQLite assigns the id and c.id is
// ignored; the device id and the number have to be set by the caller, as both go in unchecked.
int PlatformStore::insertChannel(const ChannelRow &c)
{
    QSqlQuery q = query(QStringLiteral(
        "INSERT INTO channels(device_id, uid, name, number, state, type_id) VALUES(?, ?, ?, ?, ?, ?)"));
    q.addBindValue(c.deviceId);
    q.addBindValue(c.uid);
    q.addBindValue(c.name);
    q.addBindValue(c.number);
    q.addBindValue(c.state);
    q.addBindValue(c.typeId);
    return q.exec() ? q.lastInsertId().toInt() : -1;
}

// grant: "all" (every privilege on every channel), {"privileges": [...],
// "deviceIds": [...] or "all", "firstChannels": N} (those privileges on the
// first N channels of the listed devices; all channels when N is missing),
// or a list of such grants.
bool PlatformStore::grantRole(int roleId, const QJsonValue &grant, QString *errorText)
{
    // Each grant of a list adds to the ones before it, and overlaps do no harm because the inserts
    // ignore rows already there. The first failure ends the list; undoing the earlier ones is left
    // to the transaction around the seed.
    if (grant.isArray()) {
        for (const QJsonValue &each : grant.toArray()) {
            if (!grantRole(roleId, each, errorText))
                return false;
        }
        return true;
    }
    QStringList privileges;
    QStringList devices;
    // Zero means no limit, which is also what a missing "firstChannels" reads as.
    int firstChannels = 0;
    const bool isAll = grant.toString() == QLatin1String("all");
    bool isEveryDevice = isAll;
    if (!isAll) {
        const QJsonObject g = grant.toObject();
        for (const QJsonValue &v : g.value(QLatin1String("privileges")).toArray())
            privileges.append(QString::number(v.toInt()));
        const QJsonValue deviceIds = g.value(QLatin1String("deviceIds"));
        isEveryDevice = deviceIds.toString() == QLatin1String("all");
        for (const QJsonValue &v : deviceIds.toArray())
            devices.append(QString::number(v.toInt()));
        firstChannels = g.value(QLatin1String("firstChannels")).toInt();
        // A grant that names no privilege, or no device, grants nothing and counts as success.
        // Without this early return, an empty privilege list for "all" devices would still go on
        // to list every device for the role.
        if (privileges.isEmpty() || (devices.isEmpty() && !isEveryDevice))
            return true;
    }
    // The lists hold integers formatted here, never outside text.
    QSqlQuery channels = query(
        QStringLiteral("INSERT OR IGNORE INTO role_channels(role_id, channel_id, privilege_id) "
                       "SELECT ?, c.id, p.id FROM channels c, channel_privileges p "
                       "WHERE (? = 0 OR c.number <= ?) %1")
            .arg((isEveryDevice ? QString()
                                : QStringLiteral("AND c.device_id IN (%1) ").arg(devices.join(QLatin1Char(','))))
                + (isAll ? QString() : QStringLiteral("AND p.id IN (%1)").arg(privileges.join(QLatin1Char(','))))));
    // The query pairs channels with privileges: three matching channels and two privileges make
    // six rows. The limit is bound twice because the condition first tests it for 0 and then
    // compares the channel number with it: 4 keeps channels 1 to 4 of each device.
    channels.addBindValue(roleId);
    channels.addBindValue(firstChannels);
    channels.addBindValue(firstChannels);
    // The device rows are derived from the channel rows, so they can be made only after these are
    // in.
    if (!exec(channels, errorText) || !grantDevices(roleId, errorText))
        return false;
    if (!isEveryDevice)
        return true;
    // Every device, also one without channels.
    QSqlQuery all = query(
        QStringLiteral("INSERT OR IGNORE INTO role_devices(role_id, device_id) SELECT ?, id FROM devices"));
    all.addBindValue(roleId);
    return exec(all, errorText);
}

// Lists for the role each device it holds a channel of. roleDevicePage() finds and counts devices
// through role_devices alone, so a role with channel rows but no device row would not see that
// device. Rows are added here and not removed.
bool PlatformStore::grantDevices(int roleId, QString *errorText)
{
    QSqlQuery q = query(QStringLiteral("INSERT OR IGNORE INTO role_devices(role_id, device_id) "
                                       "SELECT DISTINCT r.role_id, c.device_id FROM role_channels r "
                                       "JOIN channels c ON c.id = r.channel_id WHERE r.role_id = ?"));
    q.addBindValue(roleId);
    return exec(q, errorText);
}

// Writes the roles with their menus and channel grants, then the users. Users go in without rows
// in user_grants, so each starts with the full rights of his role.
bool PlatformStore::seedUsers(const QJsonObject &fixture, QString *errorText)
{
    for (const QJsonValue &v : fixture.value(QLatin1String("roles")).toArray()) {
        const QJsonObject r = v.toObject();
        const int roleId = r.value(QLatin1String("id")).toInt();
        QSqlQuery q = query(QStringLiteral("INSERT INTO roles(id, name) VALUES(?, ?)"));
        q.addBindValue(roleId);
        q.addBindValue(r.value(QLatin1String("name")).toString());
        if (!exec(q, errorText))
            return false;
        for (const QJsonValue &menu : r.value(QLatin1String("menus")).toArray()) {
            QSqlQuery m = query(QStringLiteral("INSERT INTO role_menus(role_id, menu_id) VALUES(?, ?)"));
            m.addBindValue(roleId);
            m.addBindValue(menu.toInt());
            if (!exec(m, errorText))
                return false;
        }
        // A role without "channels" passes an undefined value, which grantRole() treats as a grant
        // of nothing.
        if (!grantRole(roleId, r.value(QLatin1String("channels")), errorText))
            return false;
    }
    QJsonArray users = fixture.value(QLatin1String("users")).toArray();
    // "userSeries": numbered users of one role (prefix01, prefix02, ...),
    // for pages of users. They have no password and cannot log in until an
    // administrator gives them one.
    for (const QJsonValue &v : fixture.value(QLatin1String("userSeries")).toArray()) {
        const QJsonObject series = v.toObject();
        const int firstId = series.value(QLatin1String("firstId")).toInt();
        // With firstId 100, namePrefix "op" and count 3 this adds ids 100 to 102 named op01, op02
        // and op03. The padding is a minimum width, so the hundredth is op100. The ids must not
        // meet those of other users.
        for (int i = 0; i < series.value(QLatin1String("count")).toInt(); ++i) {
            users.append(QJsonObject { { QStringLiteral("id"), firstId + i },
                { QStringLiteral("name"),
                    series.value(QLatin1String("namePrefix")).toString()
                        + QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')) },
                { QStringLiteral("roleId"), series.value(QLatin1String("roleId")).toInt() } });
        }
    }
    // Listed and numbered users take the same path from here. A name used twice, in either list,
    // breaks the unique constraint and fails the whole seed.
    for (const QJsonValue &v : qAsConst(users)) {
        const QJsonObject u = v.toObject();
        const bool hasPassword = u.contains(QLatin1String("password"));
        PasswordHash hash;
        if (hasPassword) {
            hash = PasswordHash::makeForSeed(QLatin1String("user:") + u.value(QLatin1String("name")).toString(),
                u.value(QLatin1String("password")).toString().toUtf8());
        } else {
            // No salt: no password matches.
            hash.salt = hash.hash = QByteArray("");
            hash.iterations = 0;
        }
        // Only a hash that was asked for is checked; a user without a password goes on to be
        // stored.
        if (hasPassword && hash.hash.isEmpty()) {
            if (errorText)
                *errorText = QStringLiteral("cannot hash a password");
            return false;
        }
        QSqlQuery q
            = query(QStringLiteral("INSERT INTO users(id, name, password_hash, salt, iterations, role_id, "
                                   "locked) VALUES(?, ?, ?, ?, ?, ?, ?)"));
        q.addBindValue(u.value(QLatin1String("id")).toInt());
        q.addBindValue(u.value(QLatin1String("name")).toString());
        q.addBindValue(hash.hash);
        q.addBindValue(hash.salt);
        q.addBindValue(hash.iterations);
        q.addBindValue(u.value(QLatin1String("roleId")).toInt());
        q.addBindValue(u.value(QLatin1String("locked")).toBool() ? 1 : 0);
        if (!exec(q, errorText))
            return false;
    }
    return true;
}

// A missing document gives a null value and a body that does not parse an empty object, so
// toArray() on either yields an empty list. Callers that loop over the result need no check of
// their own.
QJsonValue PlatformStore::document(const QString &name) const
{
    QSqlQuery q = query(QStringLiteral("SELECT body FROM documents WHERE name = ?"));
    q.addBindValue(name);
    if (!q.exec() || !q.next())
        return QJsonValue();
    const QJsonDocument doc = QJsonDocument::fromJson(q.value(0).toByteArray());
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

// Stores an array as an array and everything else as an object, so a number, a text or a missing
// value ends up as an empty object. A document of the same name is replaced whole, not merged.
bool PlatformStore::setDocument(const QString &name, const QJsonValue &value)
{
    const QJsonDocument doc
        = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    QSqlQuery q = query(QStringLiteral("INSERT OR REPLACE INTO documents(name, body) VALUES(?, ?)"));
    q.addBindValue(name);
    q.addBindValue(QString::fromUtf8(doc.toJson(QJsonDocument::Compact)));
    return q.exec();
}

// Returns 0 for a good login, -7001 for an unknown user, -7002 for a wrong password and -7006 for
// a locked account. *userId is written on success only, so it keeps its old value otherwise.
int PlatformStore::authenticate(const QString &userName, const QByteArray &password, int *userId) const
{
    QSqlQuery q = query(
        QStringLiteral("SELECT id, password_hash, salt, iterations, locked FROM users WHERE name = ?"));
    q.addBindValue(userName);
    if (!q.exec() || !q.next())
        return -7001;
    PasswordHash stored;
    stored.hash = q.value(1).toByteArray();
    stored.salt = q.value(2).toByteArray();
    stored.iterations = q.value(3).toInt();
    if (!stored.matches(password))
        return -7002;
    // The lock is looked at after the password, so -7006 is given only to someone who entered the
    // right password; others get -7002 for a locked account as well.
    if (q.value(4).toInt() != 0)
        return -7006;
    if (userId)
        *userId = q.value(0).toInt();
    return 0;
}

// Zero stands for no such user, and user() then finds no row for it, so addDevices() can pass the
// result on without a check in between.
int PlatformStore::userIdByName(const QString &userName) const
{
    QSqlQuery q = query(QStringLiteral("SELECT id FROM users WHERE name = ?"));
    q.addBindValue(userName);
    return q.exec() && q.next() ? q.value(0).toInt() : 0;
}

// Reads the user together with the menus he really holds and the channel privileges each menu
// carries. An unknown id leaves out untouched, but a later read that fails leaves it partly
// filled, so use it only when this returns true. A locked user is returned as well; isLocked is
// for the caller to test.
bool PlatformStore::user(int userId, UserRow &out) const
{
    QSqlQuery q = query(QStringLiteral("SELECT id, name, role_id, locked FROM users WHERE id = ?"));
    q.addBindValue(userId);
    if (!q.exec() || !q.next())
        return false;
    out = UserRow();
    out.id = q.value(0).toInt();
    out.name = q.value(1).toString();
    out.roleId = q.value(2).toInt();
    out.isLocked = q.value(3).toInt() != 0;
    QSqlQuery m = query(QStringLiteral("SELECT m.id, m.code, m.name, m.note FROM menu_privileges m "
                                       "JOIN role_menus r ON r.menu_id = m.id WHERE r.role_id = ?%1 ORDER BY m.id")
                            .arg(QLatin1String(kOwnMenuFilter)));
    // The role id comes first and the user id twice after it, because the filter is appended
    // behind the role condition and has two placeholders of its own.
    m.addBindValue(out.roleId);
    m.addBindValue(out.id);
    m.addBindValue(out.id);
    if (!m.exec())
        return false;
    while (m.next())
        out.menus.append(
            { m.value(0).toInt(), m.value(1).toString(), m.value(2).toString(), m.value(3).toString() });
    // menu_privileges is joined although no column of it is selected: the shared filter speaks of
    // "m.id", which has to exist in this query.
    QSqlQuery c = query(QStringLiteral("SELECT mc.menu_id, c.id, c.code, c.name FROM menu_channel_privileges mc "
                                       "JOIN channel_privileges c ON c.id = mc.channel_privilege_id "
                                       "JOIN role_menus r ON r.menu_id = mc.menu_id "
                                       "JOIN menu_privileges m ON m.id = mc.menu_id "
                                       "WHERE r.role_id = ?%1 ORDER BY mc.menu_id, c.id")
                            .arg(QLatin1String(kOwnMenuFilter)));
    c.addBindValue(out.roleId);
    c.addBindValue(out.id);
    c.addBindValue(out.id);
    if (!c.exec())
        return false;
    // A privilege carried by two menus appears under both. Rows (3, 1), (3, 2) and (5, 1) put
    // privileges 1 and 2 under menu 3 and privilege 1 under menu 5.
    while (c.next())
        out.channelPrivilegesByMenu[c.value(0).toInt()].append(
            { c.value(1).toInt(), c.value(2).toString(), c.value(3).toString() });
    return true;
}

// True only if the user is not locked, his role holds the menu and, where he has grants of his
// own, these hold it too. A menu in user_menus that the role lacks therefore gives nothing, and a
// failed query means no.
bool PlatformStore::userHasMenu(int userId, int menuId) const
{
    QSqlQuery q = query(QStringLiteral("SELECT 1 FROM users u JOIN role_menus r ON r.role_id = u.role_id "
                                       "JOIN menu_privileges m ON m.id = r.menu_id WHERE u.id = ? AND u.locked = 0 "
                                       "AND r.menu_id = ?%1")
                            .arg(QLatin1String(kOwnMenuFilter)));
    // The filter at the end takes the user id twice more, after the user and the menu of the main
    // condition.
    q.addBindValue(userId);
    q.addBindValue(menuId);
    q.addBindValue(userId);
    q.addBindValue(userId);
    return q.exec() && q.next();
}

// The codes are sorted as text, so "001002" comes before "002". An empty list can also mean that
// the read failed.
QVector<OrgaRow> PlatformStore::orgas() const
{
    QVector<OrgaRow> out;
    QSqlQuery q = query(QStringLiteral("SELECT id, parent_id, code, name FROM orgas ORDER BY code"));
    if (q.exec()) {
        while (q.next())
            out.append(
                { q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString() });
    }
    return out;
}

// Returns 0 for an unknown code; addDevices() takes any id not above 0 as no organization.
int PlatformStore::orgaIdByCode(const QString &code) const
{
    QSqlQuery q = query(QStringLiteral("SELECT id FROM orgas WHERE code = ?"));
    q.addBindValue(code);
    return q.exec() && q.next() ? q.value(0).toInt() : 0;
}

DevicePage PlatformStore::userDevicePage(int userId, int pageNum, int pageSize) const
{
    UserRow owner;
    // An unknown user holds nothing: no role has id 0.
    if (!user(userId, owner))
        return roleDevicePage(0, pageNum, pageSize);
    // Role 1 is served from its role even if the user is listed in user_grants; for other roles
    // such a listing switches to the user's own channels.
    return owner.roleId != 1 && hasOwnGrants(userId) ? ownDevicePage(userId, pageNum, pageSize)
                                                     : roleDevicePage(owner.roleId, pageNum, pageSize);
}

// The page for a user with grants of his own. Devices are found through user_channels, so one of
// which he holds no channel is neither listed nor counted. The counts are read afresh each time,
// as the cache is kept per role and would not fit a single user.
DevicePage PlatformStore::ownDevicePage(int userId, int pageNum, int pageSize) const
{
    DevicePage page;
    // Page numbers start at 1, and lower ones give the first page. A size of 0 or less becomes
    // 100, and a larger one is cut to the maximum.
    page.pageNum = qMax(1, pageNum);
    page.pageSize = pageSize > 0 ? qMin(pageSize, PageWindow::kMaxSize) : 100;
    const QString held = QStringLiteral("SELECT DISTINCT c.device_id FROM user_channels u JOIN channels c "
                                        "ON c.id = u.channel_id WHERE u.user_id = ?");
    // In SQLite "state = 1" is 1 or 0, so the sum counts the online devices. Over no rows SUM
    // gives NULL, which COALESCE turns into 0.
    QSqlQuery counts = query(
        QStringLiteral("SELECT COUNT(*), COALESCE(SUM(state = 1), 0) FROM devices WHERE id IN (%1)").arg(held));
    counts.addBindValue(userId);
    if (!counts.exec() || !counts.next())
        return page;
    page.totalCount = counts.value(0).toInt();
    page.onlineCount = counts.value(1).toInt();
    // Whatever state is not 1 counts as offline.
    page.offlineCount = page.totalCount - page.onlineCount;
    // Rounds up: 250 devices at 100 per page give (250 + 99) / 100 = 3 pages, and no devices give
    // 0.
    page.pageCount = (page.totalCount + page.pageSize - 1) / page.pageSize;
    QSqlQuery d = query(QStringLiteral("SELECT %1 FROM devices WHERE id IN (%2) ORDER BY id LIMIT ? OFFSET ?")
                            .arg(QLatin1String(kDeviceColumns), held));
    // The user id comes first, as the subquery stands ahead of LIMIT and OFFSET. The offset is
    // worked out in 64 bits because a large page number times the page size can exceed an int;
    // page 3 at 100 skips 200.
    d.addBindValue(userId);
    d.addBindValue(page.pageSize);
    d.addBindValue(qint64(page.pageNum - 1) * page.pageSize);
    if (!d.exec())
        return page;
    while (d.next())
        page.devices.append(deviceFrom(d));
    // A page past the end keeps its counts and has no devices. It has to leave here, since
    // fillPageChannels() takes the first and last device of the list.
    if (page.devices.isEmpty())
        return page;
    QSqlQuery holdings = query(QStringLiteral("SELECT c.id, u.privilege_id FROM channels c "
                                              "JOIN user_channels u ON u.user_id = ? AND u.channel_id = c.id "
                                              "WHERE c.device_id BETWEEN ? AND ? "
                                              "ORDER BY c.device_id, c.id, u.privilege_id"));
    // Only the user is bound here; fillPageChannels() adds the two ends of the device range, so
    // these must stay the last placeholders of the query.
    holdings.addBindValue(userId);
    fillPageChannels(page, holdings);
    return page;
}

// The same answer as a page, but for one device: one entry if the user holds a channel of it,
// otherwise none. Unknown and locked users and unknown devices give an empty page. Page number and
// page count are not set.
DevicePage PlatformStore::userDevice(int userId, int deviceId) const
{
    DevicePage page;
    UserRow owner;
    if (!user(userId, owner) || owner.isLocked)
        return page;
    QSqlQuery d = query(QStringLiteral("SELECT %1 FROM devices WHERE id = ?").arg(QLatin1String(kDeviceColumns)));
    d.addBindValue(deviceId);
    if (!d.exec() || !d.next())
        return page;
    page.devices.append(deviceFrom(d));
    const bool isOwn = owner.roleId != 1 && hasOwnGrants(userId);
    // Both texts return channel id and privilege id, and take the holder first and the device
    // range after it. That common shape lets fillPageChannels() work on either.
    QSqlQuery holdings = query(isOwn
            ? QStringLiteral("SELECT c.id, u.privilege_id FROM channels c "
                             "JOIN user_channels u ON u.user_id = ? AND u.channel_id = c.id "
                             "WHERE c.device_id BETWEEN ? AND ? ORDER BY c.device_id, c.id, u.privilege_id")
            : QStringLiteral("SELECT c.id, r.privilege_id FROM channels c "
                             "JOIN role_channels r ON r.role_id = ? AND r.channel_id = c.id "
                             "WHERE c.device_id BETWEEN ? AND ? ORDER BY c.device_id, c.id, r.privilege_id"));
    // The holder's id has to suit the chosen text: the user's for user_channels, the role's for
    // role_channels.
    holdings.addBindValue(isOwn ? userId : owner.roleId);
    fillPageChannels(page, holdings);
    // A device without a held channel is taken out again. That includes a recorder with no
    // channels, even where roleDevicePage() lists it.
    if (page.channelsByDevice.value(deviceId).isEmpty())
        page.devices.clear();
    page.totalCount = page.devices.size();
    return page;
}

// Adds the held channels and their privileges to a page whose devices are already in. The list
// must not be empty and must be sorted by id, since its first and last ids form the range. The
// holdings query must have exactly those two placeholders still unbound. If a read fails, the
// devices stay listed without channels.
void PlatformStore::fillPageChannels(DevicePage &page, QSqlQuery &holdings) const
{
    // Every channel row once and the held privileges as numbers, named from
    // the privilege list: a row per channel and privilege carrying the
    // channel's and the privilege's texts cost a page several times more.
    holdings.addBindValue(page.devices.first().id);
    holdings.addBindValue(page.devices.last().id);
    if (!holdings.exec())
        return;
    // Privilege ids per channel, in the order the rows come in; the callers sort by privilege, so
    // each channel's list is sorted as well.
    QHash<int, QVector<int>> privilegeIds;
    while (holdings.next())
        privilegeIds[holdings.value(0).toInt()].append(holdings.value(1).toInt());
    if (privilegeIds.isEmpty())
        return;
    QHash<int, ChannelPrivilegeRow> names;
    QSqlQuery list = query(QStringLiteral("SELECT id, code, name FROM channel_privileges"));
    if (!list.exec())
        return;
    while (list.next())
        names.insert(
            list.value(0).toInt(), { list.value(0).toInt(), list.value(1).toString(), list.value(2).toString() });
    // The range can take in devices the page does not have: a page with devices 5 and 9 also reads
    // the channels of 6 to 8. Those fall out below, as they have no holdings. This counts on each
    // device with a role_channels row also having its role_devices row.
    QSqlQuery c = query(QStringLiteral("SELECT %1 FROM channels WHERE device_id BETWEEN ? AND ? ORDER BY device_id, id")
                            .arg(QLatin1String(kChannelColumns)));
    c.addBindValue(page.devices.first().id);
    c.addBindValue(page.devices.last().id);
    if (!c.exec())
        return;
    while (c.next()) {
        QVector<ChannelPrivilegeRow> privileges;
        for (int id : privilegeIds.value(c.value(0).toInt())) {
            // An id that is missing from the privilege list is left out rather than sent without a
            // name.
            const auto name = names.constFind(id);
            if (name != names.constEnd())
                privileges.append(*name);
        }
        if (privileges.isEmpty())
            continue; // not held
        const ChannelRow channel = channelFrom(c);
        page.channelsByDevice[channel.deviceId].append(channel);
        page.privilegesByChannel.insert(channel.id, privileges);
    }
}

// For changes to devices or role grants that do not pass through this class. setOnline(),
// addChannels(), addDevice() and addDevices() drop the counts themselves. Without it,
// roleDevicePage() goes on giving the old totals while its device rows are current.
void PlatformStore::forgetRoleCounts()
{
    m_roleCounts.clear();
}

// Lists the devices in role_devices, which may include one without channels. The counts may come
// from the cache, but the devices, channels and privileges are read for each call.
DevicePage PlatformStore::roleDevicePage(int roleId, int pageNum, int pageSize) const
{
    DevicePage page;
    page.pageNum = qMax(1, pageNum);
    // One page holds at most 1,000 devices, whatever size was asked.
    page.pageSize = pageSize > 0 ? qMin(pageSize, PageWindow::kMaxSize) : 100;
    // A client reads every page at login; the counts are kept per role until
    // a device, channel or state changes instead of being summed per page.
    auto cached = m_roleCounts.constFind(roleId);
    if (cached == m_roleCounts.constEnd()) {
        QSqlQuery counts
            = query(QStringLiteral("SELECT COUNT(*), COALESCE(SUM(d.state = 1), 0) FROM role_devices r "
                                   "JOIN devices d ON d.id = r.device_id WHERE r.role_id = ?"));
        counts.addBindValue(roleId);
        // A failed count is not cached, so the next call tries again; this page goes back without
        // counts and devices.
        if (!counts.exec() || !counts.next())
            return page;
        // The pair is total first, online second; the offline number is derived from the two.
        cached = m_roleCounts.insert(roleId, qMakePair(counts.value(0).toInt(), counts.value(1).toInt()));
    }
    page.totalCount = cached->first;
    page.onlineCount = cached->second;
    page.offlineCount = page.totalCount - page.onlineCount;
    page.pageCount = (page.totalCount + page.pageSize - 1) / page.pageSize;

    // Paging happens inside the subquery, on the role_devices key, so only the page's own device
    // rows are read. The outer ORDER BY is still needed, because IN promises no order and
    // fillPageChannels() needs the ids sorted.
    QSqlQuery d
        = query(QStringLiteral("SELECT %1 FROM devices WHERE id IN (SELECT device_id FROM role_devices "
                               "WHERE role_id = ? ORDER BY device_id LIMIT ? OFFSET ?) ORDER BY id")
                    .arg(QLatin1String(kDeviceColumns)));
    d.addBindValue(roleId);
    d.addBindValue(page.pageSize);
    d.addBindValue(qint64(page.pageNum - 1) * page.pageSize);
    if (!d.exec())
        return page;
    while (d.next())
        page.devices.append(deviceFrom(d));
    // As in ownDevicePage(), a page without devices must not reach fillPageChannels().
    if (page.devices.isEmpty())
        return page;

    // CROSS JOIN keeps SQLite on the page's channels first; left to itself it
    // walks every privilege of the role for each page. Ordered by the role
    // index's privilege column, the rows come in index order and need no
    // sort of their own per page.
    QSqlQuery holdings = query(QStringLiteral("SELECT c.id, r.privilege_id FROM channels c "
                                              "CROSS JOIN role_channels r ON r.role_id = ? AND r.channel_id = c.id "
                                              "WHERE c.device_id BETWEEN ? AND ? "
                                              "ORDER BY c.device_id, c.id, r.privilege_id"));
    holdings.addBindValue(roleId);
    fillPageChannels(page, holdings);
    return page;
}

// Device uids are unique, so there is one row at most. When nothing is found, out keeps its former
// content.
bool PlatformStore::deviceByUid(const QString &uid, DeviceRow &out) const
{
    QSqlQuery q
        = query(QStringLiteral("SELECT %1 FROM devices WHERE uid = ?").arg(QLatin1String(kDeviceColumns)));
    q.addBindValue(uid);
    if (!q.exec() || !q.next())
        return false;
    out = deviceFrom(q);
    return true;
}

// Channel uids may repeat in the table; the ORDER BY makes the channel with the lowest id the
// answer each time.
bool PlatformStore::channelByUid(const QString &uid, ChannelRow &out) const
{
    QSqlQuery q = query(QStringLiteral("SELECT %1 FROM channels WHERE uid = ? ORDER BY id")
                            .arg(QLatin1String(kChannelColumns)));
    q.addBindValue(uid);
    if (!q.exec() || !q.next())
        return false;
    out = channelFrom(q);
    return true;
}

// Sets the state of the device or channel with this uid and returns what changed, for the caller
// to pass on. Devices are tried first, so a channel whose uid equals a device's cannot be reached
// here. An unknown uid gives an empty list with *isRefused false; true means that the database did
// not take the write.
QVector<OnlineChange> PlatformStore::setOnline(const QString &uid, int state, bool *isRefused)
{
    m_roleCounts.clear();
    QVector<OnlineChange> changes;
    bool isChanged = true;
    DeviceRow device;
    ChannelRow channel;
    if (deviceByUid(uid, device)) {
        // The device and the one channel that shares its state change
        // together, or neither.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName);
        // SQLite cannot begin a transaction inside another, so this is false when the caller
        // already has one open. The updates then belong to the caller's, and committing or rolling
        // back is left to it.
        const bool isOwnTransaction = db.transaction();
        QSqlQuery q = query(QStringLiteral("UPDATE devices SET state = ? WHERE id = ?"));
        q.addBindValue(state);
        q.addBindValue(device.id);
        isChanged = q.exec();
        // Only for single-channel kinds do the channels follow the device; a recorder's channels
        // keep their own states. The update goes by device id, so it reaches both channels of a
        // camera seeded with two.
        if (isChanged && isSingleChannelKind(device.typeId)) {
            QSqlQuery c = query(QStringLiteral("UPDATE channels SET state = ? WHERE device_id = ?"));
            c.addBindValue(state);
            c.addBindValue(device.id);
            isChanged = c.exec();
        }
        if (isOwnTransaction) {
            // A commit that fails counts as a refusal too: the rollback puts both rows back and no
            // change is reported.
            isChanged = isChanged && db.commit();
            if (!isChanged)
                db.rollback();
        }
        // One entry, for the device only, even when its channels were updated along with it. In
        // such an entry the first field is false and the last one 0; a channel's entry has true
        // and its type id there.
        if (isChanged)
            changes.append({ false, device.id, device.uid, state, 0 });
    } else if (channelByUid(uid, channel)) {
        QSqlQuery q = query(QStringLiteral("UPDATE channels SET state = ? WHERE id = ?"));
        q.addBindValue(state);
        q.addBindValue(channel.id);
        isChanged = q.exec();
        if (isChanged)
            changes.append({ true, channel.id, channel.uid, state, channel.typeId });
    }
    if (isRefused)
        *isRefused = !isChanged;
    return changes;
}

// Appends channels to a device, setting the device id, number and id of each copy itself. The
// result holds only those stored, so a caller that needs all of them compares the sizes, as
// addDevice() does. It opens no transaction and grants nobody anything.
QVector<ChannelRow> PlatformStore::addChannels(int deviceId, const QVector<ChannelRow> &channels)
{
    m_roleCounts.clear();
    QVector<ChannelRow> added;
    QSqlQuery n = query(QStringLiteral("SELECT COALESCE(MAX(number), 0) FROM channels WHERE device_id = ?"));
    n.addBindValue(deviceId);
    // Numbering goes on from the highest in use: after channel 4 come 5 and 6. A device without
    // channels starts at 1.
    int number = n.exec() && n.next() ? n.value(0).toInt() : 0;
    for (ChannelRow c : channels) {
        c.deviceId = deviceId;
        // The number moves on even if the insert fails, so a failed channel leaves a gap and the
        // ones after it keep their places.
        c.number = ++number;
        c.id = insertChannel(c);
        if (c.id > 0)
            added.append(c);
    }
    return added;
}

bool PlatformStore::deviceUidExists(const QString &uid) const
{
    QSqlQuery q = query(QStringLiteral("SELECT 1 FROM devices WHERE uid = ?"));
    q.addBindValue(uid);
    return q.exec() && q.next();
}

// The table has no unique rule on address and port, so addDevice() takes a second device at the
// same address unless its caller asks here first.
bool PlatformStore::deviceAddressExists(const QString &ip, int port) const
{
    QSqlQuery q = query(QStringLiteral("SELECT 1 FROM devices WHERE ip = ? AND port = ?"));
    q.addBindValue(ip);
    q.addBindValue(port);
    return q.exec() && q.next();
}

// Stores a device, its channels, the grants on them and whatever alsoStore writes on this
// connection in one transaction: all of it or nothing. Returns the channels, or an empty list on
// failure. device.id is set as soon as the row is in, so after a failure it may hold an id that
// was rolled back.
QVector<ChannelRow> PlatformStore::addDevice(DeviceRow &device, int channelCount, QString *errorText,
    int adderId, const std::function<bool(const DeviceRow &)> &alsoStore)
{
    // The same role 1 that userDevicePage() and userDevice() serve without looking at a user's own
    // grants.
    constexpr int kAllDevicesRole = 1;
    UserRow adder;
    // An adder id of 0, or one that is unknown, gives role 0, and then only the administrators'
    // role gets the device.
    const int adderRoleId = adderId > 0 && user(adderId, adder) ? adder.roleId : 0;
    const bool isAdderOwnGrants = adderRoleId > 0 && adderRoleId != kAllDevicesRole && hasOwnGrants(adderId);
    QSqlDatabase db = QSqlDatabase::database(m_connectionName);
    if (!db.transaction()) {
        if (errorText)
            *errorText = db.lastError().text();
        return {};
    }
    QSqlQuery insert
        = query(QStringLiteral("INSERT INTO devices(uid, name, type_id, org_id, ip, port, state, "
                               "protocol, auth_user, auth_password, yxa_id) "
                               "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const QVariant &value :
        { QVariant(device.uid), QVariant(device.name), QVariant(device.typeId), QVariant(device.orgId),
            QVariant(device.ip), QVariant(device.port), QVariant(device.state), QVariant(device.protocol),
            QVariant(device.authUser), QVariant(device.authPassword), QVariant(device.yxaId) })
        insert.addBindValue(value);
    if (!exec(insert, errorText)) {
        db.rollback();
        return {};
    }
    device.id = insert.lastInsertId().toInt();
    QVector<ChannelRow> wanted;
    // At least one channel is made, whatever count was asked. For "ABC" and 2 the uids are ABC_001
    // and ABC_002; the device is new, so addChannels() numbers them 1 and 2 to match.
    for (int n = 1; n <= qMax(1, channelCount); ++n) {
        ChannelRow c;
        c.uid = QStringLiteral("%1_%2").arg(device.uid).arg(n, 3, 10, QLatin1Char('0'));
        c.name = QStringLiteral("%1 CH%2").arg(device.name).arg(n);
        c.state = device.state;
        c.typeId = 1;
        wanted.append(c);
    }
    const QVector<ChannelRow> channels = addChannels(device.id, wanted);
    m_roleCounts.clear();
    // A single channel that could not be stored is enough to undo the whole device.
    bool isGranted = channels.size() == wanted.size();
    // The administrators hold every privilege of it; the adder's role only
    // those its menus carry (a device adder's role holds no playback
    // because he added a camera), and an adder with grants of his own the
    // same of his own menus, so that he sees what he added.
    for (int roleId : { kAllDevicesRole, adderRoleId }) {
        // Role 0 is passed over, and after a failure no further grant is tried. An adder who is an
        // administrator brings role 1 up twice; the second round finds its rows there and adds
        // nothing.
        if (!isGranted || roleId <= 0)
            continue;
        QSqlQuery grants = query(roleId == kAllDevicesRole
                ? QStringLiteral("INSERT OR IGNORE INTO role_channels(role_id, channel_id, privilege_id) "
                                 "SELECT ?, c.id, p.id FROM channels c, channel_privileges p WHERE c.device_id = ?")
                : QStringLiteral("INSERT OR IGNORE INTO role_channels(role_id, channel_id, privilege_id) "
                                 "SELECT DISTINCT r.role_id, c.id, mc.channel_privilege_id FROM channels c, role_menus r "
                                 "JOIN menu_channel_privileges mc ON mc.menu_id = r.menu_id "
                                 "WHERE r.role_id = ? AND c.device_id = ?"));
        // The two texts differ but take the same values in the same order, the role and then the
        // device.
        grants.addBindValue(roleId);
        grants.addBindValue(device.id);
        // Written directly instead of through grantDevices(), so the role lists the device even if
        // its menus carry no channel privilege.
        QSqlQuery roleDevice
            = query(QStringLiteral("INSERT OR IGNORE INTO role_devices(role_id, device_id) VALUES(?, ?)"));
        roleDevice.addBindValue(roleId);
        roleDevice.addBindValue(device.id);
        isGranted = exec(grants, errorText) && exec(roleDevice, errorText);
    }
    // A menu has to be both the adder's and his role's to count, which keeps his own rows within
    // what the role holds.
    if (isGranted && isAdderOwnGrants) {
        QSqlQuery own = query(QStringLiteral(
            "INSERT OR IGNORE INTO user_channels(user_id, channel_id, privilege_id) "
            "SELECT DISTINCT u.user_id, c.id, mc.channel_privilege_id FROM channels c, user_menus u "
            "JOIN role_menus r ON r.menu_id = u.menu_id AND r.role_id = ? "
            "JOIN menu_channel_privileges mc ON mc.menu_id = u.menu_id WHERE u.user_id = ? AND c.device_id = ?"));
        own.addBindValue(adderRoleId);
        own.addBindValue(adderId);
        own.addBindValue(device.id);
        isGranted = exec(own, errorText);
    }
    // Called last, with device.id set and the transaction still open. It must neither commit nor
    // roll back itself; returning false undoes the device.
    if (isGranted && alsoStore && !alsoStore(device)) {
        if (errorText)
            *errorText = QStringLiteral("what goes with the device could not be stored");
        isGranted = false;
    }
    // A failed commit leaves the transaction open, hence the rollback in either case. The counts
    // are dropped once more, because a page read by alsoStore could have cached totals that
    // include the device.
    if (!isGranted || !db.commit()) {
        db.rollback();
        m_roleCounts.clear();
        return {};
    }
    return channels;
}

// Makes many generated devices at once and grants all privileges on them to the role of the named
// user, so everyone who relies on that role gets them. Without a name it is user 1, without a code
// organization "001". Returns the count, or 0 when nothing was stored.
int PlatformStore::addDevices(
    int count, int channelsPerDevice, const QString &orgCode, const QString &userName, QString *errorText)
{
    const int orgId = orgaIdByCode(orgCode.isEmpty() ? QStringLiteral("001") : orgCode);
    UserRow owner;
    const int userId = userName.isEmpty() ? 1 : userIdByName(userName);
    if (orgId <= 0 || !user(userId, owner)) {
        if (errorText)
            *errorText = orgId <= 0 ? QStringLiteral("unknown organization") : QStringLiteral("unknown user");
        return 0;
    }
    QSqlQuery maxId = query(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM devices"));
    if (!exec(maxId, errorText) || !maxId.next())
        return 0;
    // The ids are chosen here and not by SQLite, so the new devices form one unbroken range which
    // the later statements can name by its ends. With 40 as the highest id and a count of 3 they
    // are 41 to 43.
    const int firstId = maxId.value(0).toInt() + 1;
    const int lastId = firstId + count - 1;
    const int channels = qMax(1, channelsPerDevice);
    // Ends the read, so that it is not still open when the transaction begins.
    maxId.finish();

    // Four set-based statements, so ten thousand devices take one
    // transaction of milliseconds.
    QSqlQuery devices = query(
        QStringLiteral("WITH RECURSIVE seq(id) AS (SELECT ? UNION ALL SELECT id + 1 FROM seq WHERE id < ?) "
                       "INSERT INTO devices(id, uid, name, type_id, org_id, ip, port, state, protocol, "
                       "auth_user, auth_password, "
                       "yxa_id) SELECT id, 'GEN' || printf('%07d', id), 'Generated ' || id, ?, ?, "
                       "'10.' || ((id >> 16) & 255) || '.' || ((id >> 8) & 255) || '.' || (id & 255), 8000, "
                       "1, 2, 'admin', '', 0 "
                       "FROM seq"));
    devices.addBindValue(firstId);
    devices.addBindValue(lastId);
    // Type 1 is a single-channel kind and 5 is not, so with one channel each setOnline() moves
    // channel and device together, and with more it leaves the channels alone.
    devices.addBindValue(channels == 1 ? 1 : 5);
    devices.addBindValue(orgId);
    // Pairs each new device with the numbers 1 to k: three devices with four channels make twelve
    // rows. The ORDER BY inserts them device by device, so channel ids rise in the same order as
    // the devices.
    QSqlQuery channelRows = query(
        QStringLiteral("WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < ?) "
                       "INSERT INTO channels(device_id, uid, name, number, state, type_id) "
                       "SELECT d.id, d.uid || '_' || printf('%03d', n.k), d.name || ' CH' || n.k, n.k, 1, 1 "
                       "FROM devices d, n WHERE d.id BETWEEN ? AND ? ORDER BY d.id, n.k"));
    channelRows.addBindValue(channels);
    channelRows.addBindValue(firstId);
    channelRows.addBindValue(lastId);
    QSqlQuery grants
        = query(QStringLiteral("INSERT OR IGNORE INTO role_channels(role_id, channel_id, privilege_id) "
                               "SELECT ?, c.id, p.id FROM channels c, channel_privileges p "
                               "WHERE c.device_id BETWEEN ? AND ?"));
    grants.addBindValue(owner.roleId);
    grants.addBindValue(firstId);
    grants.addBindValue(lastId);
    // Takes the devices straight from the id range, as the range is known and needs no detour
    // through the role's channels.
    QSqlQuery roleDevices = query(
        QStringLiteral("INSERT OR IGNORE INTO role_devices(role_id, device_id) SELECT ?, id FROM devices "
                       "WHERE id BETWEEN ? AND ?"));
    roleDevices.addBindValue(owner.roleId);
    roleDevices.addBindValue(firstId);
    roleDevices.addBindValue(lastId);

    m_roleCounts.clear();
    QSqlDatabase db = QSqlDatabase::database(m_connectionName);
    if (!db.transaction()) {
        if (errorText)
            *errorText = db.lastError().text();
        return 0;
    }
    // The order is fixed: channels are selected from the new devices, and grants from the new
    // channels. Each statement would still succeed if run too early, but would insert nothing.
    if (!exec(devices, errorText) || !exec(channelRows, errorText) || !exec(grants, errorText)
        || !exec(roleDevices, errorText) || !db.commit()) {
        // exec() has already written the message of a statement that failed. After a failed commit
        // the text is still empty, provided the caller passed it in empty, so the message is taken
        // from the connection.
        if (errorText && errorText->isEmpty())
            *errorText = db.lastError().text();
        db.rollback();
        return 0;
    }
    return count;
}

// Decides two things: whether seedDevices() gives the device at least one channel, and whether
// setOnline() carries its state over to its channels. A type id not listed here is treated as a
// recorder, which may have no channels and whose channels keep their own states.
bool PlatformStore::isSingleChannelKind(int typeId)
{
    switch (typeId) {
    case 1:
    case 4:
    case 6:
    case 9:
    case 11:
    case 13:
    case 15:
    case 16:
    case 18:
    case 999:
        return true;
    default:
        return false;
    }
}

} // namespace demo
