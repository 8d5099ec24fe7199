/*
 * Brings a platform up from its data folder, accepts its connections and carries their messages to
 * the parts that answer them. openData() locks the folder, opens the store and starts the modules;
 * start() then adds streams, files and search and opens the listeners. Each socket becomes a
 * PlatformSession whose envelopes reach onEnvelope(), which expects a hello, then a login, then
 * work. Requests go through the router or the media streams, unless an answer rule replaces the
 * result. After a change of rights, withdrawLostRights() ends what a user may no longer use.
 * stop() tears down in an order that keeps the store alive for its users.
 */
#include "PlatformEngine.h"

#include "ControlCommands.h"
#include "DeviceHoldings.h"
#include "FileAccess.h"
#include "FileReferences.h"
#include "FileService.h"
#include "FileUploads.h"
#include "LanSearchService.h"
#include "MediaStreams.h"
#include "PendingUploads.h"
#include "PlatformModule.h"
#include "PlatformModules.h"
#include "PlatformSession.h"
#include "SeedTemplate.h"
#include "StoreTransaction.h"
#include "StoredFile.h"

#include "OstrelMessages.h"
#include "OstrelWire.h"

#include <QCborArray>
#include <QCborMap>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTcpServer>
#include <QTimer>

#include <algorithm>

// Stands outside the namespace because Q_INIT_RESOURCE does not work inside one. Without the call,
// resources linked in from a static library may not be registered, and the default fixture could
// not be opened.
static void initPlatformResources()
{
    Q_INIT_RESOURCE(platform);
}

namespace demo {

using zizari::WireEnvelope;

namespace {

// Connections that have not logged in yet, at most, across every listener.
constexpr int kMaxConnectionsBeforeLogin = 64;
// The forced logout's reason "user information changed", and the
// connection report that the platform closed a session.
constexpr int kLogoutUserChanged = -6201;
constexpr int kClosedByPlatform = 4;

// The local account of the upgrade library (see UpgradeEndpoint).
constexpr char kUpgradeAccount[] = "upgrade";

// What fileUserOf gives for a server's own login.
constexpr int kServerItself = -1;

constexpr QFile::Permissions kOwnerOnlyFile = QFile::ReadOwner | QFile::WriteOwner;
// A folder needs the execute bit as well, or its owner could not reach the files in it.
constexpr QFile::Permissions kOwnerOnlyDir = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// Makes the database file (empty: SQLite makes it a new database) and the
// write-ahead files that are there owner-only.
bool ownerOnlyDatabase(const QString &dbPath)
{
    QFile db(dbPath);
    // Opening for writing truncates, so only a missing file is opened here. It gets its
    // permissions while still empty, before the store writes anything to it.
    if (!db.exists() && (!db.open(QIODevice::WriteOnly) || !db.setPermissions(kOwnerOnlyFile)))
        return false;
    db.close();
    // The empty suffix is the database itself, so one that already existed is narrowed too. Side
    // files that are absent are skipped.
    for (const char *suffix : { "", "-wal", "-shm", "-journal" }) {
        const QString path = dbPath + QLatin1String(suffix);
        if (QFile::exists(path) && !QFile::setPermissions(path, kOwnerOnlyFile))
            return false;
    }
    return true;
}

// Gives each engine in this process its own store name, platform-0, platform-1 and so on, so that
// two engines do not share one.
int nextStoreNumber()
{
    static QAtomicInt counter;
    return counter.fetchAndAddRelaxed(1);
}

} // namespace

PlatformEngine::PlatformEngine(QObject *parent)
    : QObject(parent)
{
}

// stop() does nothing the second time, so an engine stopped by hand can still be destroyed.
PlatformEngine::~PlatformEngine()
{
    stop();
}

// Does the data half of a start: folder, database, tables and module seeds, with no listener
// opened. The folder stays locked until stop() or the destructor.
bool PlatformEngine::seed(const PlatformOptions &options, QString *errorText)
{
    return openData(options, errorText);
}

// errorText is written without a check and must not be null. On false, whatever was already
// opened, the folder lock included, is kept until stop() or the destructor.
bool PlatformEngine::openData(const PlatformOptions &options, QString *errorText)
{
    initPlatformResources();
    m_options = options;
    QDir dir;
    if (!dir.mkpath(options.dataDir)) {
        *errorText = QStringLiteral("cannot create the data folder %1").arg(options.dataDir);
        return false;
    }
    // One platform a data folder: a second one's start (its seed, its
    // catch-up, its sweep of uploads) would write under the first, which
    // goes on serving from what it read. Refused before anything is opened.
    if (!lockDataFolder(options.dataDir, errorText))
        return false;
    if (!QFile::setPermissions(options.dataDir, kOwnerOnlyDir)) {
        *errorText = QStringLiteral("cannot make the data folder %1 the owner's alone").arg(options.dataDir);
        return false;
    }
    const QString dbPath = options.dataDir + QStringLiteral("/platform.db");
    // A start from a seeded copy keeps exactly what the seed made: the
    // records of the minutes since the copy was seeded are not added.
    m_catchesUp = true;
    // The copy is made only when there is no database yet, so existing data is not replaced by it.
    // Later starts find the database, skip this and catch up as usual.
    if (!options.seedCacheDir.isEmpty() && !QFile::exists(dbPath)) {
        if (!SeedTemplate::copyInto(options, errorText))
            return false;
        m_catchesUp = false;
    }
    // With no seed file named, the fixture comes from the built-in resources, which were
    // registered at the top of this method.
    QFile fixture(
        options.seedFile.isEmpty() ? QStringLiteral(":/platform/default-fixture.json") : options.seedFile);
    if (!fixture.open(QIODevice::ReadOnly)) {
        *errorText = QStringLiteral("cannot read the fixture %1").arg(fixture.fileName());
        return false;
    }
    m_store = std::make_unique<PlatformStore>(QStringLiteral("platform-%1").arg(nextStoreNumber()));
    // Read once and used twice: the store opens with the text and the modules are seeded from its
    // parsed object.
    const QByteArray fixtureJson = fixture.readAll();
    // SQLite makes the -wal and -shm files with the mode of the database:
    // the database is the owner's alone before it opens, and so are those
    // an earlier version left.
    if (!ownerOnlyDatabase(dbPath)) {
        *errorText = QStringLiteral("cannot make the database %1 the owner's alone").arg(dbPath);
        return false;
    }
    if (!m_store->open(dbPath, fixtureJson, errorText) || !FileUploads::createTable(*m_store, errorText))
        return false;
    if (!m_journal.open(options.dataDir + QStringLiteral("/journal.jsonl"), errorText))
        return false;

    // The router works on the store and the topology by reference. The topology is still without
    // ports here; listen() fills them in later.
    m_router = std::make_unique<RequestRouter>(*m_store, m_topology);
    m_router->setGrants(&m_grants);
    // Has to exist before startModules(), which adds each module's commands to it, just as it adds
    // handlers to the router.
    m_control = std::make_unique<ControlCommands>(*this);
    // The indexes come after the modules, whose createTables() has run by then. A failed module
    // start skips them.
    return startModules(QJsonDocument::fromJson(fixtureJson).object(), errorText)
        && FileReferences::createIndexes(*m_store, errorText);
}

bool PlatformEngine::lockDataFolder(const QString &dataDir, QString *errorText)
{
    auto lock = std::make_unique<QLockFile>(dataDir + QLatin1Char('/') + QLatin1String(kDataLockName));
    // Only a lock whose process has gone is stale, however long it was held.
    lock->setStaleLockTime(0);
    // A wait of 0 makes a busy folder fail at once instead of holding up the start.
    if (lock->tryLock(0)) {
        // Like everything in the folder, the owner's alone.
        QFile::setPermissions(dataDir + QLatin1Char('/') + QLatin1String(kDataLockName), kOwnerOnlyFile);
        // The lock lasts as long as its object. Moving it into the member keeps the folder locked
        // after this method returns.
        m_dataLock = std::move(lock);
        return true;
    }
    qint64 pid = 0;
    QString host;
    QString program;
    // LockFailedError means that somebody holds the lock, while the other errors mean that the
    // lock file could not be made. The holder's details may be unreadable, in which case the
    // message further down goes without them.
    if (lock->error() == QLockFile::LockFailedError && lock->getLockInfo(&pid, &host, &program)) {
        // The host is named only when it is another one: "process 1234" for this machine, "process
        // 1234 on host" for a folder shared between machines.
        const QString holder = host.isEmpty() || host == QSysInfo::machineHostName()
            ? QStringLiteral("process %1").arg(pid)
            : QStringLiteral("process %1 on %2").arg(pid).arg(host);
        *errorText = QStringLiteral("the data folder %1 is in use by another platform (%2%3)")
                         .arg(dataDir, holder,
                             program.isEmpty() ? QString() : QStringLiteral(", %1").arg(program));
    } else if (lock->error() == QLockFile::LockFailedError) {
        *errorText = QStringLiteral("the data folder %1 is in use by another platform").arg(dataDir);
    } else {
        *errorText = QStringLiteral("cannot lock the data folder %1 (%2)")
                         .arg(dataDir, lock->error() == QLockFile::PermissionError
                                 ? QStringLiteral("no permission to write it")
                                 : QStringLiteral("%1 cannot be made").arg(QLatin1String(kDataLockName)));
    }
    return false;
}

// Order matters here: leftovers of the last run are swept before the listeners open, so no new
// session's upload can be among them. The endpoint and control socket follow once the ports are
// known.
bool PlatformEngine::start(const PlatformOptions &options, QString *errorText)
{
    if (!openData(options, errorText))
        return false;
    const auto journalLine
        = [this](PlatformSession *session, const QString &function, const QJsonObject &fields) {
              journal(session, function, QString(), fields);
          };
    m_streams = new MediaStreams(*m_store, journalLine, this);
    m_files = new FileService(
        [this](const QString &server) {
            // The topology is asked at each call, so servers whose listeners open later in this
            // method are found too. A server that is not known gives an empty folder name.
            return server == QLatin1String(StoredFile::kPlatformStore) || m_topology.analysisPorts.contains(server)
                ? StoredFile::rootOf(m_options.dataDir, server)
                : QString();
        },
        [this](PlatformSession *session, const QString &remoteName, FileStoreRules::Access access) {
            // The local upgrade account reads the unit's packages, nothing else.
            if (session->kind() == SessionKind::FaceUpgrade)
                return access == FileStoreRules::Access::Read
                        && FileStoreRules::topFolder(remoteName).compare(
                               QLatin1String("upgrade"), Qt::CaseInsensitive)
                            == 0
                    ? 0
                    : kNoRightCode;
            // A session on a server's own login has no user to check and is let through. The
            // others are checked with the rights of their user, taken from the login or from the
            // grant.
            const int userId = fileUserOf(session);
            return userId == kServerItself
                ? 0
                : FileAccess(*m_store).check(userId, session->server(), remoteName, access);
        },
        m_options.maxUploadBytes, journalLine, this);
    m_files->setUploadRecorder([this](PlatformSession *session, const QString &remoteName) {
        // fileUserOf() gives -1 for a server's own login; it is recorded as 0, so the stored
        // uploader is not negative.
        return FileUploads(*m_store).record(session->server(), remoteName, qMax(0, fileUserOf(session)));
    });
    // The three callbacks tell it whether some record names a file, delete the upload's row, and
    // run work inside a store transaction. The last one turns the transaction's code, 0 for
    // success, into true.
    m_pendingUploads = std::make_unique<PendingUploads>(
        [this](const QString &remoteName) { return FileReferences(*m_store).isNamed(remoteName); },
        [this](const QString &server, const QString &remoteName) {
            return FileUploads(*m_store).forget(server, remoteName);
        },
        [this](const std::function<bool()> &work) { return StoreTransaction::run(m_store->database(), work) == 0; });
    // No session outlives the platform: what the last run's sessions left
    // pending goes now, and who uploaded a file no longer stored (an
    // upload that failed) with it.
    QStringList servers { QString::fromLatin1(StoredFile::kPlatformStore) };
    // The servers are taken from the folders on disk because the topology has no analysis ports
    // yet. It also reaches files of a server that the configuration no longer lists.
    for (const QFileInfo &server :
        QDir(options.dataDir + QStringLiteral("/yxa")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        servers.append(server.fileName());
    PendingUploads::Removed swept;
    for (const QString &server : qAsConst(servers)) {
        const PendingUploads::Removed here = m_pendingUploads->sweep(StoredFile::rootOf(options.dataDir, server), server);
        swept.count += here.count;
        swept.failed += here.failed;
    }
    // Runs after the sweep, so rows whose files the sweep has just removed are covered as well.
    const bool isForgotten = FileUploads(*m_store).forgetMissing([&options](const QString &server) {
        return StoredFile::rootOf(options.dataDir, server);
    });
    // A leftover that cannot be removed or forgotten makes the start fail, before any port is
    // opened.
    if (swept.failed > 0 || !isForgotten) {
        *errorText = QStringLiteral("cannot write the database %1/platform.db: %2")
                         .arg(options.dataDir,
                             swept.failed > 0 ? QStringLiteral("%1 leftover uploads could not be removed").arg(swept.failed)
                                              : QStringLiteral("the uploads of missing files could not be forgotten"));
        return false;
    }
    if (swept.count > 0)
        qInfo().noquote() << "platform: removed" << swept.count << "uploads no record names";
    m_files->setStoredHook([this](PlatformSession *session, const QString &remoteName, const QString &path) {
        m_pendingUploads->stored(
            path, session->server(), remoteName, session->serial(), qMax(0, fileUserOf(session)));
    });
    // The makers are asked in order until one returns true. If none does, the file simply stays
    // missing.
    m_files->setMissingFileMaker([this](const QString &server, const QString &remoteName, const QString &path) {
        for (const FileMaker &maker : qAsConst(m_fileMakers)) {
            if (maker(server, remoteName, path))
                return;
        }
    });
    // The id is that of the envelope that started the search, passed on by onSearch(), so the
    // client can match the devices found to its search.
    m_lanSearch = new LanSearchService(
        [this](PlatformSession *session, qint64 id, const QJsonArray &devices) {
            QCborArray items;
            for (const QJsonValue &device : devices)
                items.append(m_router->searchDevice(device.toObject()));
            QCborMap msg;
            msg.insert(QStringLiteral("devices"), items);
            session->send(WireEnvelope(WireEnvelope::Kind::Search, id, 0, msg));
        },
        this);

    m_topology.address = options.listenAddress;
    if (!listen(new QTcpServer(this), options.port, QStringLiteral("platform"), errorText)
        || !listen(new QTcpServer(this), options.mediaPort(), QStringLiteral("media"), errorText))
        return false;
    // The index advances only for servers that get a listener. With the uids A, empty, A and B, A
    // takes analysisPort(0) and B takes analysisPort(1).
    int index = 0;
    for (const QJsonValue &v : m_store->document(QStringLiteral("analysisServers")).toArray()) {
        const QString uid = v.toObject().value(QLatin1String("uid")).toString();
        if (uid.isEmpty() || m_topology.analysisPorts.contains(uid))
            continue;
        if (!listen(new QTcpServer(this), options.analysisPort(index++), uid, errorText))
            return false;
    }
    // Needs the port of the first analysis server, which is known only after the loop above.
    publishUpgradeEndpoint();
    if (options.hasControlSocket)
        startControlSocket(options.dataDir + QStringLiteral("/ctl.sock"));
    qInfo().noquote() << "platform: listening on" << options.listenAddress << "port"
                      << m_topology.platformPort;
    return true;
}

// Yields the user whose rights count for files: the logged-in user on the platform port, the
// grant's user on the other ports, or kServerItself when such a session has no grant.
int PlatformEngine::fileUserOf(PlatformSession *session) const
{
    if (session->server() == QLatin1String("platform"))
        return session->userId();
    const SessionGrant *grant = session->grant();
    return grant ? grant->userId : kServerItself;
}

// The role is "platform", "media" or an analysis server's uid. It picks the topology entry and
// becomes the server name of each session accepted here.
bool PlatformEngine::listen(QTcpServer *server, int port, const QString &role, QString *errorText)
{
    if (!server->listen(QHostAddress(m_options.listenAddress), quint16(port))) {
        *errorText = QStringLiteral("cannot listen on %1:%2: %3")
                         .arg(m_options.listenAddress)
                         .arg(port)
                         .arg(server->errorString());
        return false;
    }
    // Read back from the socket because a requested port 0 lets the system choose one; the
    // topology has to hold the port that clients can really reach.
    const int actual = server->serverPort();
    if (role == QLatin1String("platform"))
        m_topology.platformPort = actual;
    else if (role == QLatin1String("media"))
        m_topology.mediaPort = actual;
    else
        m_topology.analysisPorts.insert(role, actual);
    connect(server, &QTcpServer::newConnection, this, [this, server, role] { accept(server, role); });
    return true;
}

void PlatformEngine::accept(QTcpServer *server, const QString &role)
{
    // One signal can stand for several waiting connections, so the loop takes them until none is
    // left.
    while (QTcpSocket *socket = server->nextPendingConnection()) {
        // Counted anew for each socket, since every session added below is itself not logged in
        // yet. With 64 waiting the next connection is refused, whichever listener it came through.
        const int waiting = int(std::count_if(m_sessions.cbegin(), m_sessions.cend(),
            [](const PlatformSession *s) { return !s->isLoggedIn(); }));
        if (waiting >= kMaxConnectionsBeforeLogin) {
            // Logged-in sessions go on being answered; the newcomer waits for
            // nothing.
            const QJsonObject fields { { QStringLiteral("server"), role },
                { QStringLiteral("peer"), socket->peerAddress().toString() },
                { QStringLiteral("reason"),
                    QStringLiteral("%1 connections have not logged in yet").arg(waiting) } };
            m_journal.append(
                0, QString(), role, QString(), QStringLiteral("ConnectionRefused"), QString(), fields);
            // Closes at once, without waiting for the peer, so a refused connection does not hold
            // its place.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto *session = new PlatformSession(socket, role, this);
        m_sessions.insert(session);
        connect(session, &PlatformSession::envelopeReceived, this, &PlatformEngine::onEnvelope);
        connect(session, &PlatformSession::closed, this, &PlatformEngine::onClosed);
        // The session itself refused its peer; the engine adds just the journal line.
        connect(session, &PlatformSession::refused, this, [this](PlatformSession *s, const QString &reason) {
            journal(s, QStringLiteral("ConnectionRefused"), QString(),
                QJsonObject {
                    { QStringLiteral("peer"), s->peerAddress() }, { QStringLiteral("reason"), reason } });
        });
    }
}

// Starts the modules one after another, each in its own transaction. When one fails, those before
// it stay committed and the start ends there.
bool PlatformEngine::startModules(const QJsonObject &fixture, QString *errorText)
{
    m_modules = createPlatformModules(*this);
    QSqlDatabase db = m_store->database();
    for (const std::unique_ptr<PlatformModule> &module : m_modules) {
        const QString seededKey = QStringLiteral("module.%1.seeded").arg(module->name());
        if (!db.transaction())
            return false;
        // The seeded mark is written in the same transaction as the seed, so an interrupted start
        // leaves neither and seeds again next time. A module already marked skips its seed, but
        // still creates its tables and catches up.
        const bool isReady = module->createTables(errorText)
            && (!m_store->meta(seededKey).isEmpty()
                || (module->seed(fixture, errorText) && m_store->setMeta(seededKey, QStringLiteral("1"))))
            && module->catchUp(errorText);
        // A failed commit counts like a failed step. The general text is used only when the module
        // gave no reason of its own.
        if (!isReady || !db.commit()) {
            db.rollback();
            if (errorText && errorText->isEmpty())
                *errorText = QStringLiteral("module %1 did not start").arg(module->name());
            return false;
        }
        // Handlers and commands are registered after the commit, so no request can reach a module
        // whose tables were rolled back.
        for (const HandlerEntry &entry : module->handlers())
            m_router->addHandler(entry);
        for (const ControlEntry &entry : module->controls())
            m_control->addCommand(entry);
    }
    return true;
}

void PlatformEngine::startControlSocket(const QString &path)
{
    // A platform that ended abruptly leaves its socket file behind, and listening on that path
    // would then fail. The folder lock already rules out another running platform using it.
    QLocalServer::removeServer(path);
    m_controlSocket = new QLocalServer(this);
    m_controlSocket->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_controlSocket->listen(path)) {
        // The control socket is optional: without it the platform goes on serving its ports.
        qWarning().noquote() << "platform: no control socket:" << m_controlSocket->errorString();
        return;
    }
    QFile::setPermissions(path, kOwnerOnlyFile);
    connect(m_controlSocket, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *client = m_controlSocket->nextPendingConnection()) {
            connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            connect(client, &QLocalSocket::readyRead, this, [this, client] {
                // A command is one line of JSON and may arrive in pieces. Until the line is
                // complete this returns and waits for the next readyRead.
                if (!client->canReadLine())
                    return;
                // The expected form is {"args": ["word", "word"]}. Text that does not parse gives
                // an empty list, which still goes to control() and gets its answer.
                const QJsonArray words = QJsonDocument::fromJson(client->readLine())
                                             .object()
                                             .value(QLatin1String("args"))
                                             .toArray();
                QStringList args;
                for (const QJsonValue &word : words)
                    args.append(word.toString());
                client->write(QJsonDocument(control(args)).toJson(QJsonDocument::Compact) + '\n');
                client->flush();
                // One command per connection; the disconnect waits until the answer has been
                // written.
                client->disconnectFromServer();
            });
        }
    });
}

// Works in roughly the reverse order of the start. The flag is not set back here, so an engine
// that has been stopped cannot be stopped again after another start.
void PlatformEngine::stop()
{
    if (m_isStopped)
        return;
    m_isStopped = true;
    m_upgradeEndpoint.withdraw();
    // Sessions go first, because their closing can lead to onClosed(), which reaches the grants,
    // streams and pending uploads and through them the store. The loop runs over a copy, since
    // onClosed() takes sessions out of m_sessions.
    for (PlatformSession *session : sessions())
        session->drop(4);
    if (m_controlSocket)
        m_controlSocket->close();
    m_journal.close();
    // Modules, control and router go before the store they work on.
    m_modules.clear();
    m_control.reset();
    m_router.reset();
    m_store.reset();
    // Released last, so another platform cannot take the folder while this one still has the
    // database open.
    m_dataLock.reset();
}

// Returns a copy in order of handle. Callers may drop sessions while looping over it, and they
// meet them in a repeatable order, which the set itself does not give.
QList<PlatformSession *> PlatformEngine::sessions() const
{
    QList<PlatformSession *> out = m_sessions.values();
    std::sort(out.begin(), out.end(),
        [](PlatformSession *a, PlatformSession *b) { return a->handle() < b->handle(); });
    return out;
}

// Picks from the logged-in sessions by the first criterion that is given: a session handle, then a
// user name, then isAll. With none of them it returns the platform sessions, which is how
// onLogin() counts against the session limit.
QList<PlatformSession *> PlatformEngine::pickSessions(
    const QString &session, const QString &user, bool isAll) const
{
    QList<PlatformSession *> out;
    for (PlatformSession *s : sessions()) {
        if (!s->isLoggedIn())
            continue;
        // A handle can match a session on any server, while a user name matches platform sessions
        // alone. With both given, the user name is ignored.
        const bool isPicked = !session.isEmpty() ? QString::number(s->handle()) == session
            : !user.isEmpty() ? s->userName() == user && s->server() == QLatin1String("platform")
            : isAll           ? true
                              : s->server() == QLatin1String("platform");
        if (isPicked)
            out.append(s);
    }
    return out;
}

// Sends one envelope to each target. Its id is 0 because it answers no request.
void PlatformEngine::pushNotify(const QList<PlatformSession *> &targets, const QCborValue &item)
{
    const WireEnvelope envelope(WireEnvelope::Kind::Notify, 0, 0, item);
    for (PlatformSession *session : targets)
        session->send(envelope);
}

QJsonObject PlatformEngine::control(const QStringList &words)
{
    // There are no commands before openData() has made them or after stop(); the answer is then
    // just ok false.
    return m_control ? m_control->run(words) : QJsonObject { { QStringLiteral("ok"), false } };
}

// Reads the connection's details from the session, which must not be null. Lines that belong to no
// session call m_journal.append directly with handle 0.
void PlatformEngine::journal(
    PlatformSession *session, const QString &className, const QString &cmd, const QJsonValue &fields)
{
    m_journal.append(session->handle(), session->clientId(), session->server(), session->userName(),
        className, cmd, fields);
}

// The system time moved by m_clockOffset seconds. Code that should follow a shifted clock has to
// ask here and not the system.
QDateTime PlatformEngine::now() const
{
    return QDateTime::currentDateTime().addSecs(m_clockOffset);
}

void PlatformEngine::journalBeside(
    const RequestContext &context, const QString &what, const QJsonObject &fields)
{
    // The context carries the session's serial instead of a pointer, since the session may have
    // closed meanwhile. In that case no line is written.
    for (PlatformSession *session : m_sessions) {
        if (session->serial() == context.sessionSerial) {
            journal(session, what, QString(), fields);
            return;
        }
    }
}

namespace {

// The note telling a user what a change took: each channel with its
// privileges lost and still held, and the menus.
OstrelPrivilegeRevokedNotifyMessage revokedNote(
    const PlatformStore &store, const QVector<RightsSnapshot::ChannelLoss> &channels, const QVector<int> &menus)
{
    OstrelPrivilegeRevokedNotifyMessage note;
    for (const RightsSnapshot::ChannelLoss &loss : channels) {
        OstrelRevokedChannel revoked;
        revoked.channel_id = loss.channelId;
        QSqlQuery q = store.query(QStringLiteral("SELECT device_id, uid, name FROM channels WHERE id = ?"));
        q.addBindValue(loss.channelId);
        // A channel whose row has been deleted stays in the note with its id and privileges; its
        // device, uid and name are left at their defaults.
        if (q.exec() && q.next()) {
            revoked.device_id = q.value(0).toInt();
            revoked.channel_uid = q.value(1).toString().toStdString();
            revoked.channel_name = q.value(2).toString().toStdString();
        }
        revoked.lost_privilege_ids.assign(loss.lost.begin(), loss.lost.end());
        revoked.held_privilege_ids.assign(loss.held.begin(), loss.held.end());
        note.channels.push_back(revoked);
    }
    note.menu_ids.assign(menus.begin(), menus.end());
    return note;
}

QJsonArray jsonInts(const std::vector<int32_t> &values)
{
    QJsonArray out;
    for (int32_t value : values)
        out.append(value);
    return out;
}

} // namespace

// Ends what the user's grants no longer allow, judged by the store as it is now, so the change
// must already be stored. Returns names of what was ended, for the journal.
QJsonArray PlatformEngine::endWithdrawnUse(int userId)
{
    const auto holds = [this](const SessionGrant &grant) { return MediaStreams::grantHolds(*m_store, grant); };
    QJsonArray ended;
    // Media sessions act for the user whose grant they logged in with.
    for (PlatformSession *session : sessions()) {
        const SessionGrant *grant = session->grant();
        if (!grant || grant->userId != userId)
            continue;
        // A grant that no longer holds ends the whole stream. One that still holds may have lost
        // just its talk, and then only that is ended.
        if (!holds(*grant)) {
            const QString stream = m_streams->endWithdrawn(session);
            session->clearGrant();
            if (!stream.isEmpty())
                ended.append(stream);
        } else if (m_streams->endWithdrawnTalk(session)) {
            ended.append(QStringLiteral("talk ") + grant->target);
        }
    }
    // The loop above sees grants through open sessions. This reaches the user's grants kept in
    // m_grants, including those no session has logged in with yet.
    m_grants.revokeUnheld(userId, holds);
    for (const auto &module : m_modules) {
        for (const QString &what : module->endWithdrawn(userId))
            ended.append(what);
    }
    return ended;
}

// Compares each user's snapshot from before a change with his rights now. Callers take the
// snapshots first, make the change, and then call this.
void PlatformEngine::withdrawLostRights(const RequestContext &context, const QVector<RightsSnapshot> &before)
{
    for (const RightsSnapshot &was : before) {
        const int userId = was.userId();
        const RightsSnapshot now = RightsSnapshot::of(*m_store, userId);
        const QVector<RightsSnapshot::ChannelLoss> channels = now.channelsLostSince(was);
        const QVector<int> menus = now.menusLostSince(was);
        // True only for the step from admitted to shut out, so a user who was locked before the
        // change is not logged out again by it.
        const bool isShutOut = now.isShutOut() && !was.isShutOut();
        // Users who lost nothing are passed over, even if they gained rights.
        if (channels.isEmpty() && menus.isEmpty() && !isShutOut)
            continue;
        QList<PlatformSession *> told;
        QList<PlatformSession *> granted; // logged in with his grants, taken before they go
        for (PlatformSession *session : sessions()) {
            const SessionGrant *grant = session->grant();
            if (session->isLoggedIn() && session->userId() == userId
                && session->server() == QLatin1String("platform"))
                told.append(session);
            else if (grant && grant->userId == userId)
                granted.append(session);
        }
        // Streams are ended before the note or the logout goes out. The sessions in granted had to
        // be collected earlier, as this clears the grants they are found by.
        const QJsonArray ended = endWithdrawnUse(userId);
        const OstrelPrivilegeRevokedNotifyMessage note = revokedNote(*m_store, channels, menus);
        // A locked or deleted user is not told what he lost: he is logged
        // out, everywhere at once.
        const int loggedOut = isShutOut ? logOut(told, granted) : 0;
        if (!isShutOut)
            pushNotify(told, QCborValue(ostrel::encodeMessage(note)));
        std::vector<int32_t> channelIds;
        for (const OstrelRevokedChannel &revoked : note.channels)
            channelIds.push_back(revoked.channel_id);
        // Written beside the request that made the change, not under the user who lost the rights.
        // For a user shut out, told is 0 and loggedOut holds the count.
        journalBeside(context, QStringLiteral("RightsRevoked"),
            { { QStringLiteral("userId"), userId }, { QStringLiteral("channels"), jsonInts(channelIds) },
                { QStringLiteral("menus"), jsonInts(note.menu_ids) }, { QStringLiteral("ended"), ended },
                { QStringLiteral("told"), isShutOut ? 0 : told.size() },
                { QStringLiteral("loggedOut"), loggedOut } });
    }
}

int PlatformEngine::logOut(const QList<PlatformSession *> &platformSessions, const QList<PlatformSession *> &granted)
{
    OstrelUserLogoutNotifyMessage logout;
    logout.reason = kLogoutUserChanged;
    // Sent before the drops below, so the client learns the reason before its connection closes.
    pushNotify(platformSessions, QCborValue(ostrel::encodeMessage(logout)));
    for (PlatformSession *session : platformSessions)
        session->drop(kClosedByPlatform);
    // The media and analysis sessions close behind what their streams
    // still send: an ended stream's last word, the refusal, comes first.
    for (PlatformSession *session : granted) {
        // The queued call runs after control is back in the event loop. A session may be gone by
        // then, which the QPointer shows.
        QMetaObject::invokeMethod(
            this,
            [target = QPointer<PlatformSession>(session)] {
                if (target)
                    target->drop(kClosedByPlatform);
            },
            Qt::QueuedConnection);
    }
    // Counts the granted sessions as well, although their drop is still queued at this moment.
    return platformSessions.size() + granted.size();
}

// For events that come from a device and not from a session: the handle is 0 and "device" stands
// in the server's place.
void PlatformEngine::journalDevice(const QString &what, const QJsonObject &fields)
{
    m_journal.append(0, QString(), QStringLiteral("device"), QString(), what, QString(), fields);
}

// A request refused for its user's rights or its session's kind: the class,
// the user and the device it named, beside the request's own line.
void PlatformEngine::journalRefusal(
    PlatformSession *session, const RoutedRequest &request, QJsonObject refusal)
{
    refusal.insert(QStringLiteral("class"), request.className);
    refusal.insert(QStringLiteral("user"), session->userName());
    // A device already named by the check is kept. Otherwise it is read from the message's own
    // device fields, which may hold several values: 14 and DEV00014_001 become "14,DEV00014_001".
    if (!refusal.contains(QLatin1String("device")) && request.message) {
        QStringList named;
        const QJsonObject fields = messageFields(*request.message);
        for (const NamedField &field : deviceFields()) {
            for (const QJsonValue &value : valuesAt(fields, field.path))
                named.append(value.isString() ? value.toString() : QString::number(value.toInt()));
        }
        if (!named.isEmpty())
            refusal.insert(QStringLiteral("device"), named.join(QLatin1Char(',')));
    }
    journal(session, QStringLiteral("AccessRefused"), QString(), refusal);
}

void PlatformEngine::onClosed(PlatformSession *session)
{
    // Taken out first, so that sessions() no longer returns it while the parts below clean up
    // after it.
    m_sessions.remove(session);
    // Grants registered under this session's serial go with it, so a later media or analysis login
    // that presents one is refused.
    m_grants.revoke(session->serial());
    if (m_streams)
        m_streams->onSessionClosed(session);
    if (m_files)
        m_files->onSessionClosed(session);
    if (m_pendingUploads) {
        // Uploads still pending for this session are dealt with now. Those the database refuses to
        // forget stay, and start() sweeps them next time.
        const PendingUploads::Removed removed = m_pendingUploads->sessionEnded(session->serial());
        if (removed.failed > 0)
            qWarning().noquote() << "platform:" << removed.failed
                                 << "uploads of an ended session stay until the next start: the database "
                                    "refused to forget them";
    }
    if (m_lanSearch)
        m_lanSearch->onSessionClosed(session);
}

PendingUploads::Removed PlatformEngine::removeUploads(
    const RequestContext &context, const std::vector<std::string> &remoteNames)
{
    QStringList paths;
    for (const std::string &name : remoteNames) {
        // Names are resolved within the store of the context's server. One that yields no path is
        // left out without an error, so it does not appear in the returned counts.
        const QString path = m_files->pathOf(context.server, QString::fromStdString(name));
        if (!path.isEmpty())
            paths.append(path);
    }
    return m_pendingUploads->remove(paths, context.sessionSerial, context.userId);
}

// Enforces the order of a connection: hello first, then login, then the rest. A request before
// login closes the session, whereas search, file and stream envelopes before login are ignored.
void PlatformEngine::onEnvelope(PlatformSession *session, const WireEnvelope &envelope)
{
    if (envelope.kind == WireEnvelope::Kind::Hello) {
        onHello(session, envelope);
        return;
    }
    if (!session->hasHello()) {
        session->closeGracefully();
        return;
    }
    switch (envelope.kind) {
    case WireEnvelope::Kind::Login:
        onLogin(session, envelope);
        break;
    case WireEnvelope::Kind::State:
        // A state envelope with code 0 is answered in kind; other codes get no reply.
        if (envelope.code == 0)
            session->send(WireEnvelope(WireEnvelope::Kind::State, 0, 0));
        break;
    case WireEnvelope::Kind::Request:
        if (session->isLoggedIn())
            onRequest(session, envelope);
        else
            session->closeGracefully();
        break;
    case WireEnvelope::Kind::Search:
        if (session->isLoggedIn())
            onSearch(session, envelope);
        break;
    case WireEnvelope::Kind::File:
        if (session->isLoggedIn())
            m_files->onEnvelope(session, envelope);
        break;
    case WireEnvelope::Kind::Stream:
        if (session->isLoggedIn())
            m_streams->onStreamEnvelope(session, envelope);
        break;
    default:
        // Kinds only the platform sends.
        session->closeGracefully();
        break;
    }
}

void PlatformEngine::onHello(PlatformSession *session, const WireEnvelope &envelope)
{
    const QCborMap msg = envelope.msg.toMap();
    QCborMap reply;
    reply.insert(QStringLiteral("version"), zizari::kProtocolVersion);
    // A second hello is refused like a wrong version. The refusal carries the platform's own
    // version, so the client can see what was expected.
    if (session->hasHello() || msg.value(QStringLiteral("version")).toInteger() != zizari::kProtocolVersion) {
        session->send(WireEnvelope(WireEnvelope::Kind::Hello, envelope.id, -6048, reply));
        session->closeGracefully();
        return;
    }
    session->acceptHello(
        msg.value(QStringLiteral("client")).toString(), int(msg.value(QStringLiteral("handle")).toInteger()));
    session->send(WireEnvelope(WireEnvelope::Kind::Hello, envelope.id, 0, reply));
}

// A login on the media port or an analysis server's port: with a grant the
// platform handed to that user's session for this server, or with the
// server's own login (its password is stored hashed).
int PlatformEngine::checkServerLogin(
    PlatformSession *session, const QString &user, const QByteArray &password) const
{
    SessionGrant grant;
    // The password is first looked up as a grant. Only when there is no such grant does it count
    // as the password of an account.
    if (m_grants.find(password, &grant)) {
        const bool isMedia = session->server() == QLatin1String("media");
        // The media port takes every kind of grant but analysis ones. An analysis port takes just
        // an analysis grant made out for that very server.
        const bool isForHere = isMedia
            ? grant.kind != SessionGrant::Kind::Analysis
            : grant.kind == SessionGrant::Kind::Analysis && grant.target == session->server();
        // The name must match as well, so a grant cannot be used under another user's name.
        // Neither mismatch falls through to the server's own login.
        if (!isForHere || grant.userName != user)
            return -7002;
        session->setGrant(grant);
        return 0;
    }
    // This name is taken before the server's own accounts are asked, so a server account called
    // the same could not log in here.
    if (user == QLatin1String(kUpgradeAccount))
        return checkUpgradeLogin(session, password);
    const int code = m_store->authenticateServer(session->server(), user, password);
    // A user's name with a grant that is no longer (or never was) handed out.
    return code == -7001 && m_store->userIdByName(user) > 0 ? -7002 : code;
}

// The local upgrade account: on the unit's own server, from this machine,
// with the token of the endpoint file.
int PlatformEngine::checkUpgradeLogin(PlatformSession *session, const QByteArray &token) const
{
    // With no published endpoint, or on another server, the account is answered as if it did not
    // exist.
    if (!m_upgradeEndpoint.isPublished() || session->server() != m_upgradeEndpoint.serverUid())
        return -7001;
    QHostAddress peer(session->peerAddress());
    bool isV4 = false;
    const quint32 v4 = peer.toIPv4Address(&isV4);
    if (isV4)
        peer = QHostAddress(v4);
    if (!peer.isLoopback())
        return kNoRightCode;
    if (!m_upgradeEndpoint.matches(token))
        return -7002;
    // Marks the session's kind, by which the file access check in start() limits it to reading
    // below the upgrade folder.
    session->setFaceUpgradeAccount();
    return 0;
}

// The first analysis server is the unit on this machine that the upgrade
// tool upgrades.
void PlatformEngine::publishUpgradeEndpoint()
{
    const QJsonArray servers = m_store->document(QStringLiteral("analysisServers")).toArray();
    const QString uid = servers.isEmpty() ? QString() : servers.first().toObject().value(QLatin1String("uid")).toString();
    // Also covers an empty server list, as the empty uid has no port. Nothing is published then,
    // and upgrade logins are refused.
    if (!m_topology.analysisPorts.contains(uid))
        return;
    const QHostAddress listen(m_options.listenAddress);
    const QString address = listen == QHostAddress::AnyIPv4 || listen == QHostAddress::Any
        ? QStringLiteral("127.0.0.1")
        : m_options.listenAddress;
    const QString path = m_options.upgradeEndpoint.isEmpty()
        ? UpgradeEndpoint::defaultPath(m_topology.platformPort)
        : m_options.upgradeEndpoint;
    QString why;
    // A failure is only logged: the platform runs on without the upgrade account.
    if (!m_upgradeEndpoint.publish(path, uid, address, m_topology.analysisPorts.value(uid), &why))
        qWarning().noquote() << "platform: no local upgrade account:" << why;
}

void PlatformEngine::onLogin(PlatformSession *session, const WireEnvelope &envelope)
{
    const QCborMap msg = envelope.msg.toMap();
    // A logout arrives as a login envelope with this flag. It gets no reply, just a journal line
    // and the close.
    if (msg.value(QStringLiteral("logout")).toBool()) {
        journal(session, QStringLiteral("KPT_Logout"), QString(), QJsonObject());
        session->closeGracefully();
        return;
    }
    const QString user = msg.value(QStringLiteral("user")).toString();
    const QByteArray password = msg.value(QStringLiteral("password")).toByteArray();
    QJsonObject fields;
    fields.insert(QStringLiteral("user"), user);
    // The password is masked before the journal sees it, for failed logins too.
    fields.insert(QStringLiteral("password"), QStringLiteral("***"));
    int code = 0;
    int userId = 0;
    // A second login on a session already logged in is an error, and like every failed login it
    // ends with the session closed.
    if (session->isLoggedIn()) {
        code = -6048;
    } else if (session->server() == QLatin1String("platform")) {
        code = m_store->authenticate(user, password, &userId);
        // Checked only after the password was right, and this session is not counted yet. With the
        // default of 64, the login that finds 64 others gets -7004. Media and analysis sessions do
        // not count.
        const int limit = m_store->settings().value(QLatin1String("sessionLimit")).toInt(64);
        if (code == 0 && pickSessions(QString(), QString(), false).size() >= limit)
            code = -7004;
    } else {
        code = checkServerLogin(session, user, password);
    }
    // Comes before the journal line, which reads its user name from the session. On the other
    // servers userId stays 0, and the grant tells whom the session acts for.
    if (code == 0)
        session->acceptLogin(userId, user);
    journal(session, QStringLiteral("KPT_Login"), QString(), fields);
    QCborMap reply;
    if (code == 0) {
        reply.insert(QStringLiteral("userId"), userId);
        reply.insert(QStringLiteral("cmuId"), m_store->settings().value(QLatin1String("cmuId")).toString());
    }
    // The reply goes out before the close, so a refused client receives its code.
    session->send(WireEnvelope(WireEnvelope::Kind::Login, envelope.id, code, reply));
    if (code != 0)
        session->closeGracefully();
}

void PlatformEngine::onRequest(PlatformSession *session, const WireEnvelope &envelope)
{
    const RoutedRequest request = m_router->decode(envelope.msg);
    // Journalled before anything is decided, so requests that fail to decode or that a rule leaves
    // unanswered still have their line.
    journal(session, request.className, request.cmd, request.journalFields);
    const qint64 id = envelope.id;
    if (request.errorCode != 0) {
        session->send(WireEnvelope(WireEnvelope::Kind::Answer, id, request.errorCode,
            m_router->answerWithCode(request, request.errorCode)));
        return;
    }
    const AnswerRules::Rule rule = m_answerRules.take(request.className, request.cmd,
        request.journalFields.toObject().value(QLatin1String("channel_uid")).toString());
    int code = 0;
    QCborValue answer;
    switch (rule.action) {
    // The request is neither carried out nor answered.
    case AnswerRules::Action::Never:
        return;
    case AnswerRules::Action::Code:
        code = rule.value;
        answer = m_router->answerWithCode(request, code);
        break;
    case AnswerRules::Action::With:
        // The code may come back from the answer's fields. With isCodeInAnswerOnly the envelope
        // then reports 0 and just the message inside carries the code.
        answer = m_router->answerWithFields(request, rule.fields, code);
        if (rule.isCodeInAnswerOnly)
            code = 0;
        break;
    case AnswerRules::Action::Late:
        // A late code is a ready-made error and the request is not carried out. Without one the
        // request runs right now through the normal path, and only its reply is held back.
        if (rule.lateCode != 0) {
            code = rule.lateCode;
            answer = m_router->answerWithCode(request, code);
            break;
        }
        Q_FALLTHROUGH();
    case AnswerRules::Action::None: {
        RequestContext context { session->handle(), session->userId(), session->userName(),
            session->server(), session->kind(), session->serial() };
        // A media or analysis session opened with a user's grant acts for
        // that user, with his rights; one opened with the server's own
        // login acts for none.
        if (const SessionGrant *grant = session->server() != QLatin1String("platform") ? session->grant() : nullptr)
            context.userId = grant->userId;
        QJsonObject refusal;
        // Stream requests do not pass through the router's answer(), so their rights are checked
        // here explicitly. A code other than 0 keeps them from the streams.
        if (MediaStreams::handles(request.className)) {
            code = m_router->checkServed(request.className, request.message.get(), context, &refusal);
            answer = code == 0 ? m_streams->answer(session, request, *m_router, code)
                               : m_router->answerWithCode(request, code);
        } else {
            answer = m_router->answer(request, context, code, &refusal);
        }
        if (code == kNoRightCode)
            journalRefusal(session, request, refusal);
        break;
    }
    }
    WireEnvelope reply(WireEnvelope::Kind::Answer, id, code, answer);
    // Built here to measure the finished size, before anything is sent.
    const QByteArray frame = reply.toFrame();
    if (WireEnvelope::isOversize(frame)) {
        // The client would drop the whole session on such a frame: it gets
        // an error answer instead and stays.
        journal(session, QStringLiteral("OversizeAnswer"), QString(),
            QJsonObject {
                { QStringLiteral("class"), request.className }, { QStringLiteral("bytes"), frame.size() } });
        reply = WireEnvelope(WireEnvelope::Kind::Answer, id, WireEnvelope::kOversizeCode,
            m_router->answerWithCode(request, WireEnvelope::kOversizeCode));
    }
    // Every action but Late is answered at once. The size check above has already run, so a
    // delayed reply is within the limit too.
    if (rule.action != AnswerRules::Action::Late) {
        session->send(reply);
        return;
    }
    // The session may close during the delay of rule.value milliseconds. The pointer is then null
    // and the reply is dropped.
    QPointer<PlatformSession> target = session;
    QTimer::singleShot(rule.value, this, [target, reply] {
        if (target)
            target->send(reply);
    });
}

void PlatformEngine::onSearch(PlatformSession *session, const WireEnvelope &envelope)
{
    const QCborMap msg = envelope.msg.toMap();
    // The client gets its "stopped" before the search itself is ended.
    if (msg.value(QStringLiteral("op")).toString() == QLatin1String("stop")) {
        journal(session, QStringLiteral("KPT_StopSearch"), QString(), QJsonObject());
        QCborMap stopped;
        stopped.insert(QStringLiteral("op"), QStringLiteral("stopped"));
        session->send(WireEnvelope(WireEnvelope::Kind::Search, envelope.id, 0, stopped));
        m_lanSearch->stop(session);
        return;
    }
    QString user, password, first, last;
    // Parameters that cannot be read are still journalled, with whatever was extracted, but then
    // the search ends without a reply.
    const bool isUnderstood
        = m_router->searchParameters(msg.value(QStringLiteral("req")), user, password, first, last);
    QJsonObject fields;
    fields.insert(QStringLiteral("user"), user);
    fields.insert(QStringLiteral("password"), QStringLiteral("***"));
    fields.insert(QStringLiteral("first"), first);
    fields.insert(QStringLiteral("last"), last);
    journal(session, QStringLiteral("KPT_StartSearch"), QString(), fields);
    if (!isUnderstood)
        return;
    // The LAN search is the device management's: a refused search finds
    // nothing.
    RequestContext context { session->handle(), session->userId(), session->userName(), session->server(),
        session->kind(), session->serial() };
    QJsonObject refusal;
    // A search has no request message of its own here, so the rights check goes by the class name
    // with a null message. Being refused sends nothing to the client and leaves a journal line.
    if (m_router->checkServed(QStringLiteral("OstrelStartSearchRequestMessage"), nullptr, context, &refusal) != 0) {
        refusal.insert(QStringLiteral("class"), QStringLiteral("OstrelStartSearchRequestMessage"));
        refusal.insert(QStringLiteral("user"), session->userName());
        journal(session, QStringLiteral("AccessRefused"), QString(), refusal);
        return;
    }
    // The devices come from the "lan" document in the store. Passing the envelope's id lets the
    // callback set in start() address each result to this search.
    m_lanSearch->start(session, envelope.id, m_store->document(QStringLiteral("lan")).toArray(), user,
        password, first, last);
}

// The folder of the platform's own store, the same one the file service resolves for that store's
// name.
QString PlatformEngine::filesDir() const
{
    return StoredFile::rootOf(m_options.dataDir, QString::fromLatin1(StoredFile::kPlatformStore));
}

} // namespace demo
