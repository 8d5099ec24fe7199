/*
 * Answers requests about the platform's servers: their parameters, load, relays, online devices
 * and users, and snapshot counts, and runs database backups and restores. Server records live in
 * the shared "servers" document, while parameters, relays and counts have tables of their own.
 * Backup and restore share one job slot: startJob() fills it, the timer drives step() through the
 * progress reports, and runJob() does the work on the last tick. Because the job outlives its
 * request, the requester is remembered by session serial, not by pointer. The control commands
 * stage loads, states and job failures that the same handlers then show.
 */
#include "ServersModule.h"

#include "BackupArchive.h"
#include "ControlArgs.h"
#include "MediaStreams.h"
#include "MenuIds.h"
#include "ModuleHelpers.h"
#include "PageWindow.h"
#include "PlatformEngine.h"
#include "PlatformSession.h"
#include "PlatformStore.h"
#include "RemotePath.h"
#include "StoredFile.h"

#include <OstrelMessages.h>
#include <System.h>

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace demo {

namespace {

constexpr int kUnknownServer = -6161;
constexpr int kInvalidArgument = -7009;
constexpr int kDatabaseBusy = -6206;
constexpr int kLogoutForRestore = -6225;
// Percent added per timer tick: after the opening 0 a job reports 20, 40, 60 and 80, and does its
// work on the fifth tick.
constexpr int kProgressStep = 20;
constexpr int kFailedProgress = -1;
constexpr int kCmuType = 2;
// The file store's folder of backup archives.
const char kBackupFolder[] = "OstrelDatabase";
constexpr int kYxaType = 5;
constexpr int kCpuRunEnv = 2;

QJsonObject ok()
{
    return QJsonObject { { QStringLiteral("ok"), true } };
}

QJsonObject failure(const QString &why)
{
    return QJsonObject { { QStringLiteral("ok"), false }, { QStringLiteral("error"), why } };
}

// Copies the live database into a new file with SQLite's online backup,
// which, unlike VACUUM INTO, runs while the store's cached statements are
// open.
bool copyDatabase(const QSqlDatabase &db, const QString &path)
{
    // The check on the type name guards the cast below, which reads the variant's content as a raw
    // sqlite3 pointer and would be invalid for another driver.
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3 *source = *static_cast<sqlite3 *const *>(handle.data());
    // sqlite3_open would open a file already at this path instead of replacing it, so the copy
    // starts without one.
    QFile::remove(path);
    sqlite3 *target = nullptr;
    bool isCopied = false;
    if (sqlite3_open(QFile::encodeName(path).constData(), &target) == SQLITE_OK) {
        sqlite3_backup *backup = sqlite3_backup_init(target, "main", source, "main");
        // A page count of -1 copies everything in a single step. There is no retry: a busy or
        // locked result counts as a failed copy.
        isCopied = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
        // The finish call stands left of the && so that it runs even after a failed step. It
        // releases the backup object and has to come before the target is closed.
        if (backup)
            isCopied = sqlite3_backup_finish(backup) == SQLITE_OK && isCopied;
    }
    // Closed on each path, since SQLite may hand back a handle even when opening fails; closing a
    // null handle does nothing.
    sqlite3_close(target);
    if (!isCopied) {
        qWarning().noquote() << "platform: backup failed:" << path;
        QFile::remove(path);
    }
    return isCopied;
}

// Makes a name usable as an SQL identifier, which cannot be bound as a value: a"b becomes "a""b"
// with the outer quotes included.
QString quoted(const QString &identifier)
{
    QString inner = identifier;
    return QLatin1Char('"') + inner.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

} // namespace

// The start time taken here later serves as the run time of servers and the login time of devices
// and channels. The timer is only prepared; startJob() starts it. As the timer is also the context
// of the connection, the lambda that holds this module goes away with it.
ServersModule::ServersModule(PlatformEngine &engine)
    : PlatformModule(engine)
    , m_startTime(QDateTime::currentDateTime())
{
    m_timer.setInterval(kProgressStepMs);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { step(); });
}

ServersModule::~ServersModule() = default;

// The primary key over server_id and key is the conflict target that setParameters() names in its
// upsert; without it that statement would not prepare. The relays have an id of their own because
// one channel may be relayed to several clients.
bool ServersModule::createTables(QString *errorText)
{
    return execAll(
        { QStringLiteral("CREATE TABLE IF NOT EXISTS servers_parameters(server_id INTEGER NOT NULL, "
                         "key TEXT NOT NULL, value TEXT NOT NULL, PRIMARY KEY(server_id, key))"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS servers_relays(id INTEGER PRIMARY KEY, "
                           "server_id INTEGER NOT NULL, channel_uid TEXT NOT NULL, "
                           "client_ip TEXT NOT NULL, client_port INTEGER NOT NULL DEFAULT 0, "
                           "input_kbps INTEGER NOT NULL DEFAULT 0, output_kbps INTEGER NOT NULL DEFAULT 0, "
                           "start_time TEXT NOT NULL)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS servers_snap_counts(server_id INTEGER NOT NULL, "
                           "channel_uid TEXT NOT NULL, count INTEGER NOT NULL, "
                           "PRIMARY KEY(server_id, channel_uid))") },
        errorText);
}

bool ServersModule::seed(const QJsonObject &fixture, QString *errorText)
{
    const QJsonObject own = moduleFixture(fixture);
    // Inserts each object of one fixture array. The fields are bound in the order listed, which
    // has to match the placeholders of the statement. A missing field is bound as NULL, which the
    // NOT NULL columns refuse, even where the column has a default, so the seeding then stops.
    const auto insertAll = [&](const QString &key, const QString &sql, const QStringList &fields) {
        for (const QJsonValue &v : own.value(key).toArray()) {
            QSqlQuery q = store().query(sql);
            for (const QString &field : fields)
                q.addBindValue(v.toObject().value(field).toVariant());
            if (!q.exec()) {
                if (errorText)
                    *errorText = QStringLiteral("servers: cannot seed %1").arg(key);
                return false;
            }
        }
        return true;
    };
    // The && chain stops at the first array that fails, so errorText names that one. An array
    // absent from the fixture counts as done.
    return insertAll(QStringLiteral("parameters"),
               QStringLiteral("INSERT INTO servers_parameters(server_id, key, value) VALUES(?, ?, ?)"),
               { QStringLiteral("serverId"), QStringLiteral("key"), QStringLiteral("value") })
        && insertAll(QStringLiteral("relays"),
            QStringLiteral("INSERT INTO servers_relays(server_id, channel_uid, client_ip, client_port, "
                           "input_kbps, output_kbps, start_time) VALUES(?, ?, ?, ?, ?, ?, ?)"),
            { QStringLiteral("serverId"), QStringLiteral("channelUid"), QStringLiteral("clientIp"),
                QStringLiteral("clientPort"), QStringLiteral("inputKbps"), QStringLiteral("outputKbps"),
                QStringLiteral("startTime") })
        && insertAll(QStringLiteral("snapCounts"),
            QStringLiteral("INSERT INTO servers_snap_counts(server_id, channel_uid, count) VALUES(?, ?, ?)"),
            { QStringLiteral("serverId"), QStringLiteral("channelUid"), QStringLiteral("count") });
}

// Each class name must belong to the request type its method casts to, because the casts in the
// methods are unchecked.
QVector<HandlerEntry> ServersModule::handlers()
{
    return {
        memberHandler(this, "OstrelGetServerParamRequestMessage", 
            &ServersModule::getParameters),
        memberHandler(this, "OstrelModifyServerParamRequestMessage",
            &ServersModule::setParameters),
        memberHandler(this, "OstrelGetServerPayloadRequestMessage", 
            &ServersModule::getPayload),
        memberHandler(this, "OstrelDeleteServerRequestMessage", 
            &ServersModule::deleteServers),
        memberHandler(this, "OstrelBackupDatabaseRequestMessage", 
            &ServersModule::backup),
        memberHandler(this, "OstrelRestoreBackupDatabaseRequestMessage",
            &ServersModule::restore),
        memberHandler(this, "OstrelGetMDURelayInfoRequestMessage", 
            &ServersModule::relays),
        memberHandler(this, "OstrelGetCMUOnlineDevicesRequestMessage",
            &ServersModule::onlineDevices),
        memberHandler(this, "OstrelGetCMUOnlineUsersRequestMessage",
            &ServersModule::onlineUsers),
        memberHandler(this, "OstrelGetYXASnapInfoRequestMessage", 
            &ServersModule::snapInfo),
    };
}

QVector<ControlEntry> ServersModule::controls()
{
    // database-fail --kind backup|restore: the next job of that kind
    // reports a negative progress half-way and changes nothing.
    return { { QStringLiteral("server"), [this](const ControlArgs &args) { return stageServer(args); } },
        { QStringLiteral("database-fail"), [this](const ControlArgs &args) {
                  // The flag stays set until a job of that kind reaches its failing tick, where
                  // step() clears it, so one command spoils exactly one job. It may also be given
                  // while such a job is already running.
                  const QString kind = args.value(QStringLiteral("kind"));
                  if (kind == QLatin1String("backup"))
                      m_isBackupToFail = true;
                  else if (kind == QLatin1String("restore"))
                      m_isRestoreToFail = true;
                  else
                      return failure(QStringLiteral("database-fail needs --kind backup or restore"));
                  return ok();
              } } };
}

// Searches the stored document anew on each call, so a changed state or name shows at once. An
// empty object stands for "not found", which is what isKnownServer() tests.
QJsonObject ServersModule::serverById(int serverId) const
{
    for (const QJsonValue &v : store().document(QStringLiteral("servers")).toArray()) {
        if (v.toObject().value(QLatin1String("id")).toInt() == serverId)
            return v.toObject();
    }
    return {};
}

bool ServersModule::isKnownServer(int serverId) const
{
    return !serverById(serverId).isEmpty();
}

// A failed query counts as 0, the same as no rows, so the callers show an empty page rather than
// an error.
int ServersModule::countRows(const QString &sql, const QVariantList &values) const
{
    QSqlQuery q = store().query(sql);
    for (const QVariant &value : values)
        q.addBindValue(value);
    return q.exec() && q.next() ? q.value(0).toInt() : 0;
}

// A server's details (the document's record with what modifies stored) and
// its parameters in key order. The servers this process runs have run
// since the platform started.
int ServersModule::getParameters(
    const OstrelMessage &message, OstrelResponseMessage &answer, const RequestContext &)
{
    const auto &request = static_cast<const OstrelGetServerParamRequestMessage &>(message);
    auto &response = static_cast<OstrelGetServerParamResponseMessage &>(answer);
    const QJsonObject server = serverByUid(QString::fromStdString(request.getUID()));
    if (server.isEmpty())
        return kUnknownServer;
    const int serverId = server.value(QLatin1String("id")).toInt();
    QSqlQuery q = store().query(
        QStringLiteral("SELECT key, value FROM servers_parameters WHERE server_id = ? ORDER BY key"));
    q.addBindValue(serverId);
    if (!q.exec())
        return kInvalidArgument;
    // State 1 means running here: only then is the run time counted, in whole seconds since this
    // module was made. Ninety seconds after the start a running server answers 90, and one in
    // another state answers 0, though both send the same startup_time.
    const int state = server.value(QLatin1String("server_state")).toInt();
    response.name = server.value(QLatin1String("server_name")).toString().toStdString();
    response.remote_ip = server.value(QLatin1String("remote_ip")).toString().toStdString();
    response.remote_port = server.value(QLatin1String("remote_port")).toInt();
    response.run_state = state;
    response.run_time = state == 1 ? int(m_startTime.secsTo(QDateTime::currentDateTime())) : 0;
    response.version = server.value(QLatin1String("version")).toString(QStringLiteral("1.0.0")).toStdString();
    response.startup_time = m_startTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
    while (q.next()) {
        OstrelServerParam pair;
        pair.key = q.value(0).toString().toStdString();
        pair.value = q.value(1).toString().toStdString();
        response.params.push_back(pair);
    }
    return 0;
}

// Stores the name, the remote address and the pairs sent (a pair not sent
// stays as it was). What a save leaves as it was keeps its row: a pair of
// the same value is not written again, nor the servers document when no
// entry of it changed.
int ServersModule::setParameters(
    const OstrelMessage &message, OstrelResponseMessage &, const RequestContext &)
{
    const auto &request = static_cast<const OstrelModifyServerParamRequestMessage &>(message);
    const QString uid = QString::fromStdString(request.getUID());
    const QJsonObject server = serverByUid(uid);
    if (server.isEmpty())
        return kUnknownServer;
    // A name of nothing but spaces is refused, yet an accepted name is stored as sent, without
    // trimming.
    const QString name = QString::fromStdString(request.getName());
    if (name.trimmed().isEmpty())
        return kInvalidArgument;
    const int serverId = server.value(QLatin1String("id")).toInt();
    // The pairs and the document are written under one transaction, and each failure from here on
    // rolls back before it returns, so a save cannot keep the new pairs with the old name.
    QSqlDatabase db = store().database();
    if (!db.transaction())
        return StoreTransaction::kFailedCode;
    for (const OstrelServerParam &pair : request.getParamPairList()) {
        // The upsert works on one pair at a time, so a key sent twice ends with its last value.
        QSqlQuery q = store().query(QStringLiteral(
            "INSERT INTO servers_parameters(server_id, key, value) VALUES(?, ?, ?) ON CONFLICT(server_id, key) "
            "DO UPDATE SET value = excluded.value WHERE value IS NOT excluded.value"));
        q.addBindValue(serverId);
        q.addBindValue(QString::fromStdString(pair.key));
        q.addBindValue(QString::fromStdString(pair.value));
        if (!q.exec()) {
            db.rollback();
            return kInvalidArgument;
        }
    }
    const QJsonArray stored = store().document(QStringLiteral("servers")).toArray();
    // Edits go to this copy through the reference v, while stored stays as read to tell below
    // whether anything changed.
    QJsonArray servers = stored;
    for (QJsonValueRef v : servers) {
        QJsonObject entry = v.toObject();
        if (entry.value(QLatin1String("server_uid")).toString() != uid)
            continue;
        entry.insert(QStringLiteral("server_name"), name);
        // A server without a remote address reads as an empty one: an empty
        // one is not written into its entry, so an unchanged save keeps it.
        const QString remoteIp = QString::fromStdString(request.getRemoteIP());
        if (entry.contains(QLatin1String("remote_ip")) || !remoteIp.isEmpty())
            entry.insert(QStringLiteral("remote_ip"), remoteIp);
        // The port follows the same rule with 0 as the empty value. Once an entry has the field, a
        // port of 0 is written too, so a port can be taken back.
        if (entry.contains(QLatin1String("remote_port")) || request.remote_port != 0)
            entry.insert(QStringLiteral("remote_port"), request.remote_port);
        v = entry;
    }
    if (servers != stored && !store().setDocument(QStringLiteral("servers"), servers)) {
        db.rollback();
        return kInvalidArgument;
    }
    // A failed commit can leave the transaction open; without the rollback the next transaction on
    // this connection could not begin.
    if (!db.commit()) {
        db.rollback();
        return StoreTransaction::kFailedCode;
    }
    return 0;
}

int ServersModule::getPayload(
    const OstrelMessage &message, OstrelResponseMessage &answer, const RequestContext &)
{
    const auto &request = static_cast<const OstrelGetServerPayloadRequestMessage &>(message);
    auto &response = static_cast<OstrelGetServerPayloadResponseMessage &>(answer);
    const QString uid = QString::fromStdString(request.getUID());
    const QJsonObject server = serverByUid(uid);
    if (server.isEmpty())
        return kUnknownServer;
    // Every demo server is this process: its own share of the machine.
    System *system = System::getInstance();
    int machineCpu = 0;
    int ownCpu = 0;
    system->getSystemCpuInfo(machineCpu, ownCpu, 0);
    unsigned long long totalKiB = 0, usedKiB = 0, ownKiB = 0;
    system->getSystemMemoryInfo(totalKiB, usedKiB, ownKiB, 0);
    // A server without a staged load gives a default StagedLoad. The size tests below then decide
    // for each group by itself: staged CPU numbers can stand beside measured memory.
    const StagedLoad staged = m_stagedLoads.value(uid);
    // Only measured percentages are bounded to 0 to 100; staged ones are answered as given, even
    // outside that range.
    response.cpu.set_total(staged.cpu.size() == 2 ? staged.cpu.at(0) : qBound(0, machineCpu, 100));
    response.cpu.set_own(staged.cpu.size() == 2 ? staged.cpu.at(1) : qBound(0, ownCpu, 100));
    // The measured sizes are divided from KiB to MiB, so 8388608 is answered as 8192, while staged
    // numbers are taken as already in the answer's unit.
    response.memory.set_total(staged.memory.size() == 3 ? staged.memory.at(0) : int(totalKiB / 1024));
    response.memory.set_used(staged.memory.size() == 3 ? staged.memory.at(1) : int(usedKiB / 1024));
    response.memory.set_own(staged.memory.size() == 3 ? staged.memory.at(2) : int(ownKiB / 1024));
    const bool isAnalysis = server.value(QLatin1String("server_type_code")).toInt() == kYxaType;
    // A staged code of 0 counts as staged; only a negative one falls through to the default chosen
    // by the server's type.
    response.run_env = staged.env >= 0 ? staged.env : (isAnalysis ? kCpuRunEnv : 0);
    return 0;
}

// An empty uid finds nothing, even if a record has no server_uid and would compare equal to it.
// Callers rely on this to refuse requests that name no server.
QJsonObject ServersModule::serverByUid(const QString &uid) const
{
    for (const QJsonValue &v : store().document(QStringLiteral("servers")).toArray()) {
        if (!uid.isEmpty() && v.toObject().value(QLatin1String("server_uid")).toString() == uid)
            return v.toObject();
    }
    return {};
}

// ctl server --uid U [--state 0|1] [--cpu TOTAL,OWN] [--memory TOTAL,USED,OWN]
// [--env CODE] [--clear]: a server's state and the load it answers.
QJsonObject ServersModule::stageServer(const ControlArgs &args)
{
    const QString uid = args.value(QStringLiteral("uid"));
    if (serverByUid(uid).isEmpty())
        return failure(QStringLiteral("server needs --uid of a server"));
    // Parses one comma-separated option: for --cpu, "30,5" gives 30 and 5, while "30" or "30,x" is
    // refused. An option not given leaves out as it was and counts as fine, so one command can
    // change the CPU load and keep the memory staged before.
    const auto numbers = [&](const QString &name, int count, QVector<int> &out) {
        if (!args.has(name))
            return true;
        out.clear();
        for (const QString &part : args.value(name).split(QLatin1Char(','))) {
            bool isNumber = false;
            out.append(part.trimmed().toInt(&isNumber));
            if (!isNumber)
                return false;
        }
        return out.size() == count;
    };
    // Works on a copy, so numbers that do not parse leave the earlier load in force. With --clear
    // the copy starts from the default, and options in the same command are applied on top of it.
    StagedLoad staged = args.has(QStringLiteral("clear")) ? StagedLoad() : m_stagedLoads.value(uid);
    bool isOk = true;
    // The load staged so far supplies the default, so leaving out --env keeps the code.
    const int env = int(args.number(QStringLiteral("env"), staged.env, &isOk));
    if (!isOk || !numbers(QStringLiteral("cpu"), 2, staged.cpu) || !numbers(QStringLiteral("memory"), 3, staged.memory))
        return failure(QStringLiteral("server: --cpu TOTAL,OWN, --memory TOTAL,USED,OWN and --env CODE are numbers"));
    staged.env = env;
    m_stagedLoads.insert(uid, staged);
    if (args.has(QStringLiteral("state"))) {
        const int state = int(args.number(QStringLiteral("state"), 1, &isOk));
        if (!isOk || (state != 0 && state != 1))
            return failure(QStringLiteral("server: --state is 0 or 1"));
        // Unlike the load, which lives in this object's memory, the state is written to the stored
        // document, where getParameters() and deleteServers() read it.
        QJsonArray servers = store().document(QStringLiteral("servers")).toArray();
        for (QJsonValueRef v : servers) {
            QJsonObject entry = v.toObject();
            if (entry.value(QLatin1String("server_uid")).toString() == uid) {
                entry.insert(QStringLiteral("server_state"), state);
                v = entry;
            }
        }
        if (!store().setDocument(QStringLiteral("servers"), servers))
            return failure(QStringLiteral("server: the state could not be stored"));
    }
    return ok();
}

// Refuses the management server every session is logged in to and any
// server online, with -7009, before deleting anything.
int ServersModule::deleteServers(
    const OstrelMessage &message, OstrelResponseMessage &, const RequestContext &)
{
    const auto &request = static_cast<const OstrelDeleteServerRequestMessage &>(message);
    const QString cmuInUse = store().settings().value(QLatin1String("cmuId")).toString();
    QSet<int> doomed;
    // The whole list is checked before the first deletion, so one bad entry refuses the request
    // and nothing is lost. Id and uid must name the same record, and an entry repeated in the list
    // falls together in the set.
    for (const ST_OstrelServerDel &entry : request.getList()) {
        const QJsonObject server = serverById(entry.server_id);
        if (server.isEmpty() || server.value(QLatin1String("server_uid")).toString()
                != QString::fromStdString(entry.uid))
            return kUnknownServer;
        const bool isCmuInUse = server.value(QLatin1String("server_type_code")).toInt() == kCmuType
            && server.value(QLatin1String("server_uid")).toString() == cmuInUse;
        if (isCmuInUse || server.value(QLatin1String("server_state")).toInt() == 1)
            return kInvalidArgument;
        doomed.insert(entry.server_id);
    }
    // An empty request is refused rather than answered as a deletion of nothing.
    if (doomed.isEmpty())
        return kInvalidArgument;
    // The new document is prepared as the records that stay, in their old order, and stored once
    // inside the transaction together with the parameter deletions.
    QJsonArray kept;
    for (const QJsonValue &v : store().document(QStringLiteral("servers")).toArray()) {
        if (!doomed.contains(v.toObject().value(QLatin1String("id")).toInt()))
            kept.append(v);
    }
    return StoreTransaction::run(store().database(), [&] {
        for (int id : doomed) {
            QSqlQuery q = store().query(QStringLiteral("DELETE FROM servers_parameters WHERE server_id = ?"));
            q.addBindValue(id);
            if (!q.exec())
                return false;
        }
        return store().setDocument(QStringLiteral("servers"), kept);
    });
}

QString ServersModule::backupFolder() const
{
    return engine().filesDir() + QLatin1Char('/') + QLatin1String(kBackupFolder);
}

// A backup of kind 1 to 4 becomes the archive "backup_<kind>_<time>.zip" of
// the file store's backup folder; the answer names it as the store does.
int ServersModule::backup(
    const OstrelMessage &message, OstrelResponseMessage &answer, const RequestContext &context)
{
    const auto &request = static_cast<const OstrelBackupDatabaseRequestMessage &>(message);
    if (request.backup_type < 1 || request.backup_type > 4)
        return kInvalidArgument;
    const QString name = QStringLiteral("backup_%1_%2.zip")
                             .arg(request.backup_type)
                             .arg(engine().now().toString(QStringLiteral("yyyyMMdd-hhmmss")));
    // Only the path is handed over here; the archive itself is written by runJob() at the end of
    // the job. The answer therefore names a file that does not exist yet.
    const int code = startJob(Job::Backup, backupFolder() + QLatin1Char('/') + name, context);
    if (code != 0)
        return code;
    // Set only once the job was accepted, so a request refused as busy cannot change the kind of
    // the running backup. This is still early enough, because runJob() reads it on a later timer
    // tick.
    m_backupKind = request.backup_type;
    // The answer joins folder and name with a backslash, while the path on disk above uses a
    // slash.
    static_cast<OstrelBackupDatabaseResponseMessage &>(answer).file_path
        = (QLatin1String(kBackupFolder) + QLatin1Char('\\') + name).toStdString();
    return 0;
}

// The archive is checked before anything changes: -7009 for one that is
// not there, not a sound backup archive, or outside the file store.
int ServersModule::restore(
    const OstrelMessage &message, OstrelResponseMessage &, const RequestContext &context)
{
    const auto &request = static_cast<const OstrelRestoreBackupDatabaseRequestMessage &>(message);
    // Tested here although startJob() tests it too: the move below replaces m_restoreFolder, and
    // that would delete the extracted database a running restore still needs.
    if (m_job != Job::None)
        return kDatabaseBusy;
    const QString archive = RemotePath::resolve(engine().filesDir(), QString::fromStdString(request.getURL()));
    // Held locally until the archive has proved sound, so each refusal removes the folder and
    // whatever was extracted into it.
    auto folder = std::make_unique<QTemporaryDir>();
    QString database;
    if (archive.isEmpty() || !folder->isValid()
        || !BackupArchive::extract(archive, engine().options().maxUploadBytes, folder->path(), &database))
        return kInvalidArgument;
    // The member keeps the folder alive through the ticks until runJob() has read the database
    // path, which points into it.
    m_restoreFolder = std::move(folder);
    return startJob(Job::Restore, database, context);
}

// The job slot is shared by both kinds, so a backup also blocks a restore. For a backup, path is
// the archive to write; for a restore, it is the extracted database to read. The backup folder is
// made in either case.
int ServersModule::startJob(Job job, const QString &path, const RequestContext &context)
{
    if (m_job != Job::None)
        return kDatabaseBusy;
    if (path.isEmpty() || !StoredFile::makeFolder(backupFolder()))
        return kInvalidArgument;
    // These fields have to be set before the first report, since pushProgress() picks the message
    // class by m_job and the receiver by the serial.
    m_job = job;
    m_backupPath = path;
    m_requesterSerial = context.sessionSerial;
    m_nProgress = 0;
    pushProgress(0);
    m_timer.start();
    return 0;
}

// One timer tick of the running job. A tick below 100 reports and returns; the other branches end
// the job and fall through to the stop at the bottom, so the slot is freed after success and
// failure alike.
void ServersModule::step()
{
    m_nProgress += kProgressStep;
    const bool isBackup = m_job == Job::Backup;
    bool &isToFail = isBackup ? m_isBackupToFail : m_isRestoreToFail;
    // Steps of 20 pass 40 and meet this test first at 60. A job staged to fail thus reports 0, 20,
    // 40 and then -1, and never reaches runJob().
    if (m_nProgress >= 50 && isToFail) {
        isToFail = false;
        pushProgress(kFailedProgress);
    } else if (m_nProgress < 100) {
        pushProgress(m_nProgress);
        return;
    } else if (!runJob()) {
        pushProgress(kFailedProgress);
    } else {
        // Sent only after runJob() succeeded, so 100 means the work is done, not merely that the
        // last tick came.
        pushProgress(100);
        if (!isBackup) {
            OstrelUserLogoutNotifyMessage logout;
            logout.reason = kLogoutForRestore;
            // The context of the request is long gone; its session serial is enough to rebuild one
            // for otherSessions().
            RequestContext requester;
            requester.sessionSerial = m_requesterSerial;
            push(otherSessions(requester), logout);
        }
    }
    // Comes after the last report, which still needs m_job to choose its message class. From here
    // on a new job is accepted.
    m_timer.stop();
    m_job = Job::None;
}

bool ServersModule::runJob()
{
    QSqlDatabase db = store().database();
    if (m_job == Job::Backup) {
        // The copy is taken into a temporary folder that disappears on return, whether or not the
        // archive could be written from it.
        QTemporaryDir folder;
        const QString copy = folder.filePath(QStringLiteral("platform.db"));
        return folder.isValid() && copyDatabase(db, copy)
            && BackupArchive::write(m_backupPath, copy, m_backupKind, engine().now());
    }
    // A restore copies every table of this database back from the backup,
    // all or nothing; tables the backup lacks stay as they are.
    QSqlQuery attach(db);
    // Attaching puts both databases on one connection, so rows can be copied with plain INSERT ...
    // SELECT. It is done before the transaction begins, and the detach comes after it has ended,
    // because SQLite does not detach inside one.
    attach.prepare(QStringLiteral("ATTACH DATABASE ? AS restored"));
    attach.addBindValue(m_backupPath);
    if (!attach.exec())
        return false;
    QStringList tables;
    QSqlQuery list(db);
    // The join keeps only tables present on both sides, and SQLite's own sqlite_ tables are left
    // out. A table that only the backup has is not created.
    list.exec(QStringLiteral("SELECT m.name FROM main.sqlite_master m JOIN restored.sqlite_master r "
                             "ON r.name = m.name AND r.type = 'table' WHERE m.type = 'table' "
                             "AND m.name NOT LIKE 'sqlite_%'"));
    while (list.next())
        tables << list.value(0).toString();
    // Ends the read on both databases; a statement still open on the attached one would keep it
    // from being detached.
    list.finish();
    // Once one step fails, isCopied stays false and the && chains skip the remaining tables and
    // the commit, which leads to the rollback below.
    bool isCopied = db.transaction();
    for (const QString &table : tables) {
        QSqlQuery q(db);
        // SELECT * matches columns by position, so a table must have the same columns in the same
        // order as the backup's. A different number of columns fails the insert and undoes the
        // whole restore.
        isCopied = isCopied && q.exec(QStringLiteral("DELETE FROM main.%1").arg(quoted(table)))
            && q.exec(QStringLiteral("INSERT INTO main.%1 SELECT * FROM restored.%1").arg(quoted(table)));
    }
    isCopied = isCopied && db.commit();
    if (!isCopied)
        db.rollback();
    QSqlQuery detach(db);
    detach.exec(QStringLiteral("DETACH DATABASE restored"));
    // Deleted only after the detach, when this connection no longer has the extracted file open.
    m_restoreFolder.reset();
    store().forgetRoleCounts();
    return isCopied;
}

// Looks the requester up anew for each report. If that session has logged out or gone, the list
// stays empty and the job runs on without a listener.
void ServersModule::pushProgress(int progress)
{
    QList<PlatformSession *> requester;
    for (PlatformSession *session : engine().sessions()) {
        if (session->isLoggedIn() && session->serial() == m_requesterSerial)
            requester.append(session);
    }
    if (m_job == Job::Backup) {
        OstrelBackupDatabaseNotifyMessage notify;
        notify.progress = progress;
        push(requester, notify);
    } else {
        OstrelRestoreDatabaseNotifyMessage notify;
        notify.progress = progress;
        push(requester, notify);
    }
}

// The page of the rows (the request's page_num and page_size).
template <typename Row, typename Request, typename Answer>
static std::vector<Row> rowsOfPage(const std::vector<Row> &rows, const Request &request, Answer &answer)
{
    const int total = int(rows.size());
    // Besides choosing the rows, this call receives the answer's paging record. The total is that
    // of the list passed in, so callers drop what the user may not see before they come here.
    const PageWindow window = PageWindow::sqlPage(total, request.page_num, request.page_size, answer.paging);
    // The length is cut to what is left: with 45 rows, a page size of 20 and a first row of 40,
    // five rows are copied. Without the minimum the range would run past the end.
    const auto first = rows.begin() + window.firstRow(total);
    return std::vector<Row>(first, first + qMin(window.pageSize(), total - window.firstRow(total)));
}

static std::string timeText(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

// The live streams this platform serves (the media server is this
// process), then the relays the fixture stored for the server; of the
// channels the user holds.
int ServersModule::relays(
    const OstrelMessage &message, OstrelResponseMessage &answer, const RequestContext &context)
{
    const Holdings &held = *context.holdings;
    const auto &request = static_cast<const OstrelGetMDURelayInfoRequestMessage &>(message);
    auto &response = static_cast<OstrelGetMDURelayInfoResponseMessage &>(answer);
    const QJsonObject server = serverByUid(QString::fromStdString(request.getUID()));
    if (server.isEmpty())
        return kUnknownServer;
    std::vector<OstrelRelay> rows;
    // Live streams are added whichever server was asked for, as they carry no server id. A stream
    // on a channel the user does not hold is skipped and so does not show in the paging total
    // either.
    for (const MediaStreams::LiveRelay &live : engine().streams().liveRelays()) {
        if (!held.holdsUid(live.channelUid))
            continue;
        OstrelRelay relay;
        relay.set_channel_uid(live.channelUid.toStdString());
        relay.set_ip(live.ip.toStdString());
        relay.set_port(live.port);
        relay.set_input_bitrate(live.bitRateKbps);
        relay.set_output_bitrate(live.bitRateKbps);
        relay.set_request_time(timeText(live.requestTime));
        rows.push_back(relay);
    }
    QSqlQuery q = store().query(
        QStringLiteral("SELECT channel_uid, client_ip, client_port, input_kbps, output_kbps, start_time "
                       "FROM servers_relays WHERE server_id = ? ORDER BY id"));
    q.addBindValue(server.value(QLatin1String("id")).toInt());
    q.exec();
    while (q.next()) {
        if (!held.holdsUid(q.value(0).toString()))
            continue;
        OstrelRelay relay;
        relay.set_channel_uid(q.value(0).toString().toStdString());
        relay.set_ip(q.value(1).toString().toStdString());
        relay.set_port(q.value(2).toInt());
        relay.set_input_bitrate(q.value(3).toInt());
        relay.set_output_bitrate(q.value(4).toInt());
        relay.set_request_time(q.value(5).toString().toStdString());
        rows.push_back(relay);
    }
    // Live and stored relays come from two sources, so the page is cut from the joined list in
    // memory and not by the SQL statement.
    response.relays = rowsOfPage(rows, request, response);
    return 0;
}

// The devices online now that the user holds, with the time they last came
// online.
int ServersModule::onlineDevices(
    const OstrelMessage &message, OstrelResponseMessage &answer, const RequestContext &context)
{
    const auto &request = static_cast<const OstrelGetCMUOnlineDevicesRequestMessage &>(message);
    auto &response = static_cast<OstrelGetCMUOnlineDevicesResponseMessage &>(answer);
    if (serverByUid(QString::fromStdString(request.getUID())).isEmpty())
        return kUnknownServer;
    const Holdings &held = *context.holdings;
    // One condition shared by the count and the page query, so total and rows agree. Its first
    // placeholder is true for a user who holds everything and switches the id list off; otherwise
    // json_each unfolds the JSON array of ids into rows, and a list of any length needs just one
    // placeholder.
    const QString online
        = QStringLiteral("FROM devices WHERE state = 1 AND (? OR id IN (SELECT value FROM json_each(?)))");
    const int total = countRows(QStringLiteral("SELECT COUNT(*) ") + online, { held.isEverything(), held.deviceIdsJson() });
    const PageWindow rows = PageWindow::sqlPage(total, request.page_num, request.page_size, response.paging);
    response.paging.online_count = total;
    QSqlQuery q = store().query(QStringLiteral("SELECT uid, name, ip, port ") + online
        + QStringLiteral(" ORDER BY id LIMIT ? OFFSET ?"));
    // The order of binding follows the text: the two values of the shared condition first, then
    // LIMIT and OFFSET.
    q.addBindValue(held.isEverything());
    q.addBindValue(held.deviceIdsJson());
    q.addBindValue(rows.pageSize());
    q.addBindValue(rows.firstRow(total));
    q.exec();
    const QDateTime now = engine().now();
    while (q.next()) {
        OstrelOnlineDevice device;
        device.set_device_uid(q.value(0).toString().toStdString());
        device.set_device_name(q.value(1).toString().toStdString());
        device.set_ip(q.value(2).toString().toStdString());
        device.set_port(q.value(3).toInt());
        const QDateTime since = m_startTime;
        device.set_login_time(timeText(since));
        device.set_online_time(int(since.secsTo(now)));
        response.devices.push_back(device);
    }
    return 0;
}

int ServersModule::onlineUsers(
    const OstrelMessage &message, OstrelResponseMessage &answer, const RequestContext &)
{
    const auto &request = static_cast<const OstrelGetCMUOnlineUsersRequestMessage &>(message);
    auto &response = static_cast<OstrelGetCMUOnlineUsersResponseMessage &>(answer);
    if (serverByUid(QString::fromStdString(request.getUID())).isEmpty())
        return kUnknownServer;
    QList<PlatformSession *> sessions = engine().pickSessions(QString(), QString(), false);
    // Sorted by handle to give the sessions a fixed order; otherwise a user could show up on two
    // pages or on none from one request to the next.
    std::sort(sessions.begin(), sessions.end(),
        [](const PlatformSession *a, const PlatformSession *b) { return a->handle() < b->handle(); });
    const QDateTime now = QDateTime::currentDateTime();
    std::vector<OstrelOnlineUser> rows;
    for (const PlatformSession *session : sessions) {
        OstrelOnlineUser user;
        user.set_user_name(session->userName().toStdString());
        user.set_ip(session->peerAddress().toStdString());
        user.set_port(session->peerPort());
        user.set_login_time(timeText(session->loginTime()));
        user.set_online_time(int(session->loginTime().secsTo(now)));
        rows.push_back(user);
    }
    response.users = rowsOfPage(rows, request, response);
    return 0;
}

// Per channel of the analysis server that the user holds: its snapshots,
// all counted valid (the demo stores faces only).
int ServersModule::snapInfo(
    const OstrelMessage &message, OstrelResponseMessage &answer, const RequestContext &context)
{
    const Holdings &held = *context.holdings;
    const auto &request = static_cast<const OstrelGetYXASnapInfoRequestMessage &>(message);
    auto &response = static_cast<OstrelGetYXASnapInfoResponseMessage &>(answer);
    const QJsonObject server = serverByUid(QString::fromStdString(request.getUID()));
    if (server.isEmpty())
        return kUnknownServer;
    const int serverId = server.value(QLatin1String("id")).toInt();
    // Built like the condition in onlineDevices(), with the server in front and channel uids
    // instead of device ids. The three values must be bound in this order both in countRows() and
    // in the page query below.
    const QString counted = QStringLiteral(
        "FROM servers_snap_counts WHERE server_id = ? AND (? OR channel_uid IN (SELECT value FROM json_each(?)))");
    const int total = countRows(QStringLiteral("SELECT COUNT(*) ") + counted,
        { serverId, held.isEverything(), held.uidsJson() });
    const PageWindow rows = PageWindow::sqlPage(total, request.page_num, request.page_size, response.paging);
    QSqlQuery q = store().query(QStringLiteral("SELECT channel_uid, count ") + counted
        + QStringLiteral(" ORDER BY channel_uid LIMIT ? OFFSET ?"));
    q.addBindValue(serverId);
    q.addBindValue(held.isEverything());
    q.addBindValue(held.uidsJson());
    q.addBindValue(rows.pageSize());
    q.addBindValue(rows.firstRow(total));
    q.exec();
    while (q.next()) {
        OstrelSnap snap;
        const QString channelUid = q.value(0).toString();
        snap.set_channel_uid(channelUid.toStdString());
        DeviceRow device;
        // The device's uid is the part of the channel's uid before the first underscore: "D7_2"
        // gives "D7", and a uid without one is used whole. When no such device is stored, the row
        // is still answered, only without address and port.
        if (store().deviceByUid(channelUid.section(QLatin1Char('_'), 0, 0), device)) {
            snap.set_ip(device.ip.toStdString());
            snap.set_port(device.port);
        }
        snap.set_face_count(q.value(1).toInt());
        snap.set_valid_face_count(q.value(1).toInt());
        snap.set_body_count(0);
        snap.set_valid_body_count(0);
        snap.set_login_time(timeText(m_startTime));
        response.snaps.push_back(snap);
    }
    return 0;
}

} // namespace demo
