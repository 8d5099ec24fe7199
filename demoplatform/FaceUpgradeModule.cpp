/*
 * Runs a simulated face-model upgrade for each analysis server. The lasting part is one
 * face_models row per server, which seed() fills with a package built on the spot, getState()
 * reads and stage() alters. start() compares the request with that row and starts a timer. Each
 * tick of it goes through step(), which pushes progress and writes the installed version at the
 * end of the run. The running part, with its counters, staged faults and timer, lives only in
 * m_units and starts from defaults in a new process. Nothing here locks, so handlers, controls and
 * timer ticks must share one thread.
 */
#include "FaceUpgradeModule.h"

#include "ControlArgs.h"
#include "PlatformEngine.h"
#include "PlatformSession.h"
#include "PlatformStore.h"
#include "StoredFile.h"

#include <OstrelFileZipPath.h>
#include <OstrelMessages.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace demo {

namespace {

constexpr int kInvalidArgument = -7009;
constexpr int kBusy = -6206;
constexpr int kUnknownServer = -6161;
// Pushed in the done field of a progress report, where a real count is 0 or more.
constexpr int kFailed = -1;
constexpr int kPersonKind = 1; // library_members of face libraries
// A multiple of four, because makePackage() fills the bytes as 32-bit words: 262144 / 4 = 65536
// words. With another size the last one to three bytes would stay zero.
constexpr int kModelBytes = 256 * 1024;
const char kFirstVersion[] = "1.0";
const char kModelFile[] = "face-model.bin";

QJsonObject failure(const QString &text)
{
    return QJsonObject { { QStringLiteral("ok"), false }, { QStringLiteral("error"), text } };
}

// Returns an empty string when the file can't be opened or read, and then leaves *size as it was,
// so callers test the digest and not the size.
QString sha256Of(const QString &path, qint64 *size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return QString();
    *size = file.size();
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace

FaceUpgradeModule::FaceUpgradeModule(PlatformEngine &engine)
    : PlatformModule(engine)
{
}

FaceUpgradeModule::~FaceUpgradeModule() = default;

bool FaceUpgradeModule::createTables(QString *errorText)
{
    // saveModel() inserts seven values without naming columns, so the order here and the order
    // there must change together. A table that already exists is left as it is, and a column added
    // here would not reach it.
    return execAll({ QStringLiteral("CREATE TABLE IF NOT EXISTS face_models(server_uid TEXT PRIMARY KEY, "
                                    "installed TEXT NOT NULL, available TEXT NOT NULL, package TEXT NOT NULL, "
                                    "size INTEGER NOT NULL, sha256 TEXT NOT NULL, faces INTEGER NOT NULL)") },
        errorText);
}

// Every analysis server has model 1.0 installed and 1.1 available.
bool FaceUpgradeModule::seed(const QJsonObject &, QString *errorText)
{
    for (const QJsonValue &server : store().document(QStringLiteral("analysisServers")).toArray()) {
        const QString uid = server.toObject().value(QLatin1String("uid")).toString();
        if (uid.isEmpty())
            continue;
        Model model;
        model.installed = QLatin1String(kFirstVersion);
        // makePackage() has to come first: it fills in the available version, package name, size
        // and digest that saveModel() then writes. The first server that fails ends the seeding.
        if (!makePackage(uid, QStringLiteral("1.1"), model, errorText) || !saveModel(uid, model, errorText))
            return false;
    }
    return true;
}

QString FaceUpgradeModule::filesRoot(const QString &serverUid) const
{
    return StoredFile::rootOf(engine().options().dataDir, serverUid);
}

// False means either no row or a failed query, and callers treat both as an unknown server. out is
// changed only on success.
bool FaceUpgradeModule::model(const QString &serverUid, Model &out) const
{
    QSqlQuery q = store().query(QStringLiteral(
        "SELECT installed, available, package, size, sha256, faces FROM face_models WHERE server_uid = ?"));
    q.addBindValue(serverUid);
    if (!q.exec() || !q.next())
        return false;
    out.installed = q.value(0).toString();
    out.available = q.value(1).toString();
    out.package = q.value(2).toString();
    out.size = q.value(3).toLongLong();
    out.sha256 = q.value(4).toString();
    out.faces = q.value(5).toInt();
    return true;
}

bool FaceUpgradeModule::saveModel(const QString &serverUid, const Model &model, QString *errorText) const
{
    // server_uid is the primary key, so this replaces the server's whole row. Callers therefore
    // load or build a complete Model first and never pass just the changed fields.
    QSqlQuery q = store().query(QStringLiteral("INSERT OR REPLACE INTO face_models VALUES(?, ?, ?, ?, ?, ?, ?)"));
    for (const QVariant &value : { QVariant(serverUid), QVariant(model.installed), QVariant(model.available),
             QVariant(model.package), QVariant(model.size), QVariant(model.sha256), QVariant(model.faces) })
        q.addBindValue(value);
    if (q.exec())
        return true;
    *errorText = QStringLiteral("cannot store the face model of %1").arg(serverUid);
    return false;
}

// The package: manifest.json (version, model file, size, SHA-256) and a
// model file of bytes drawn from the version.
bool FaceUpgradeModule::makePackage(
    const QString &serverUid, const QString &version, Model &model, QString *errorText) const
{
    // The folder is deleted when this goes out of scope, so stagePackage() must copy the zip
    // before the function returns.
    QTemporaryDir work;
    QByteArray bytes(kModelBytes, '\0');
    // Seeded from the version, so building the same version again in this process gives the same
    // model bytes, and another version normally gives others.
    QRandomGenerator random(uint(qHash(version)));
    random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / int(sizeof(quint32)));
    const QJsonObject manifest { { QStringLiteral("version"), version },
        { QStringLiteral("model"), QLatin1String(kModelFile) }, { QStringLiteral("size"), bytes.size() },
        { QStringLiteral("sha256"),
            QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()) } };
    const QString content = work.filePath(QStringLiteral("content"));
    QFile modelFile(content + QLatin1Char('/') + QLatin1String(kModelFile));
    QFile manifestFile(content + QStringLiteral("/manifest.json"));
    const QString zipPath = work.filePath(QStringLiteral("package.zip"));
    QByteArray target = QFile::encodeName(zipPath);
    char targetBuffer[300] = {};
    // The order matters, and the first failure skips the rest. The folder must exist before a file
    // in it is opened, and the comma expressions close each file so that its bytes are on disk
    // before zipping. The limit of 300 leaves room for the terminating zero in targetBuffer: a
    // path of 299 bytes still fits.
    const bool isWritten = work.isValid() && QDir().mkpath(content) && target.size() < 300
        && modelFile.open(QIODevice::WriteOnly) && modelFile.write(bytes) == bytes.size()
        && (modelFile.close(), manifestFile.open(QIODevice::WriteOnly))
        && manifestFile.write(QJsonDocument(manifest).toJson()) > 0 && (manifestFile.close(), true);
    if (isWritten)
        qstrncpy(targetBuffer, target.constData(), sizeof targetBuffer);
    if (!isWritten
        || OstrelFileZipPath().zipFileToDirectory(QFile::encodeName(content).constData(), targetBuffer) != 0) {
        *errorText = QStringLiteral("cannot make the face-model package %1").arg(version);
        return false;
    }
    return stagePackage(serverUid, version, zipPath, model, errorText);
}

// Copies a package into the server's store as the available version.
bool FaceUpgradeModule::stagePackage(const QString &serverUid, const QString &version, const QString &sourceFile,
    Model &model, QString *errorText) const
{
    const QString remote = QStringLiteral("upgrade/face-model-%1.pkg").arg(version);
    const QString path = filesRoot(serverUid) + QLatin1Char('/') + remote;
    qint64 size = 0;
    // Size and digest are taken from the stored copy, not from the source, so they describe the
    // very file the row names. On failure the model keeps its former values. Saving the row is
    // left to the caller.
    const QString digest = StoredFile::copy(sourceFile, path) ? sha256Of(path, &size) : QString();
    if (digest.isEmpty()) {
        *errorText = QStringLiteral("cannot store the package %1").arg(remote);
        return false;
    }
    model.available = version;
    model.package = remote;
    model.size = size;
    model.sha256 = digest;
    return true;
}

int FaceUpgradeModule::faceCount(const Model &model) const
{
    // A staged count wins, and 0 counts as staged. Only a negative value, the default, leads to
    // counting the face-library members that have a picture. A failed query gives 0.
    if (model.faces >= 0)
        return model.faces;
    QSqlQuery q = store().query(
        QStringLiteral("SELECT COUNT(*) FROM library_members WHERE kind = ? AND picture != ''"));
    q.addBindValue(kPersonKind);
    return q.exec() && q.next() ? q.value(0).toInt() : 0;
}

FaceUpgradeModule::Unit &FaceUpgradeModule::unit(const QString &serverUid)
{
    // The map holds pointers so that a returned reference stays valid when another server's entry
    // is added and the hash moves its contents. The first call for a server creates its unit with
    // the defaults.
    std::shared_ptr<Unit> &entry = m_units[serverUid];
    if (!entry)
        entry = std::make_shared<Unit>();
    return *entry;
}

int FaceUpgradeModule::getState(
    const OstrelMessage &, OstrelResponseMessage &answer, const RequestContext &context)
{
    Model m;
    if (!model(context.server, m))
        return kUnknownServer;
    // The cast relies on handlers() pairing this method with the matching message name; start()
    // relies on the same for its request.
    auto &state = static_cast<OstrelGetFaceUpgradeStateResponseMessage &>(answer);
    state.installed_version = m.installed.toStdString();
    state.available_version = m.available.toStdString();
    state.package_name = m.package.toStdString();
    state.package_size = m.size;
    state.package_sha256 = m.sha256.toStdString();
    state.running = unit(context.server).isRunning;
    state.face_count = faceCount(m);
    return 0;
}

int FaceUpgradeModule::start(
    const OstrelMessage &request, OstrelResponseMessage &, const RequestContext &context)
{
    const auto &start = static_cast<const OstrelStartFaceUpgradeRequestMessage &>(request);
    Model m;
    if (!model(context.server, m))
        return kUnknownServer;
    Unit &u = unit(context.server);
    if (u.isRunning)
        return kBusy;
    // The caller must name exactly the package now on offer, by version and digest, and it must
    // differ from the installed one. Hex digits may be in either case.
    if (m.installed == m.available || QString::fromStdString(start.version) != m.available
        || QString::fromStdString(start.sha256).compare(m.sha256, Qt::CaseInsensitive) != 0)
        return kInvalidArgument;
    // Cleared first, so that a session left from an earlier run gets no reports. If no session has
    // this serial, the asker stays null and the first step() ends the run.
    u.asker = nullptr;
    for (PlatformSession *session : engine().sessions())
        if (session->serial() == context.sessionSerial)
            u.asker = session;
    u.isRunning = true;
    // Fixed for the whole run: a face count staged later shows in getState() at once but changes
    // the total only at the next start.
    u.total = faceCount(m);
    u.done = 0;
    // Made once per server and reused by later runs; connecting again would call step() twice per
    // tick. The uid is captured by value because the context is gone when the timer fires. The
    // timer is owned through m_units, so it can't outlive this module.
    if (!u.timer) {
        u.timer = std::make_unique<QTimer>();
        const QString uid = context.server;
        QObject::connect(u.timer.get(), &QTimer::timeout, [this, uid] { step(uid); });
    }
    u.timer->start(u.stepMs);
    return 0;
}

void FaceUpgradeModule::report(Unit &u, int done)
{
    OstrelFaceUpgradeProgressNotifyMessage notify;
    notify.total = u.total;
    notify.done = done;
    if (u.asker)
        push({ u.asker.data() }, notify);
}

// One face checked again: the next report, a staged failure or stall, or
// the end.
void FaceUpgradeModule::step(const QString &serverUid)
{
    Unit &u = unit(serverUid);
    const int next = u.done + 1;
    const bool isLost = !u.asker;
    // A fault position of 0 means none. With fail-at 5 and 10 faces, the reports are 1, 2, 3, 4
    // and then -1. Using >= lets a position staged during a run take effect even when done has
    // already passed it. Failure is tested before stall, so it wins when both are due.
    if (isLost || (u.failAt > 0 && next >= u.failAt)) {
        u.timer->stop();
        u.isRunning = false;
        if (!isLost)
            report(u, kFailed);
        return;
    }
    if (u.stallAt > 0 && next >= u.stallAt) {
        u.timer->stop(); // still running, never reporting again
        return;
    }
    // With no faces, next is 1 and the total 0, so done stays 0: the first tick reports 0 of 0 and
    // completes the upgrade.
    u.done = qMin(next, u.total);
    report(u, u.done);
    if (u.done < u.total)
        return;
    u.timer->stop();
    u.isRunning = false;
    Model m;
    QString why;
    // Read again instead of kept from the start, so that changes staged during the run are not
    // overwritten by old values.
    if (model(serverUid, m)) {
        m.installed = m.available;
        saveModel(serverUid, m, &why);
    }
}

QJsonObject FaceUpgradeModule::stage(const ControlArgs &args)
{
    const QJsonArray servers = store().document(QStringLiteral("analysisServers")).toArray();
    const QString uid = args.value(QStringLiteral("server"),
        servers.isEmpty() ? QString() : servers.first().toObject().value(QLatin1String("uid")).toString());
    Model m;
    if (!model(uid, m))
        return failure(QStringLiteral("yxa-upgrade: no analysis server %1").arg(uid));
    Unit &u = unit(uid);
    bool ok = true;
    bool isNumber = true;
    // Gathers the result in ok, so one test after all four calls covers them. The upper bound,
    // 16777216, keeps the value within int.
    const auto count = [&](const char *name, int fallback) {
        const qint64 value = args.number(QLatin1String(name), fallback, &isNumber);
        ok = ok && isNumber && value >= 0 && value <= (1 << 24);
        return int(value);
    };
    // The stored -1 would fail the range test, so 0 stands in for it. The result is used only when
    // faces was given, which keeps -1 in the row otherwise.
    const int faces = count("faces", m.faces < 0 ? 0 : m.faces);
    u.stepMs = count("step-ms", u.stepMs);
    // A reset clears the staged faults, but a position given in the same command still applies.
    u.failAt = count("fail-at", args.has(QStringLiteral("reset")) ? 0 : u.failAt);
    u.stallAt = count("stall-at", args.has(QStringLiteral("reset")) ? 0 : u.stallAt);
    if (!ok)
        return failure(QStringLiteral("yxa-upgrade: counts are whole numbers from 0"));
    if (args.has(QStringLiteral("faces")))
        m.faces = faces;
    // The available version stays, so the same upgrade can be started again.
    if (args.has(QStringLiteral("reset")))
        m.installed = QLatin1String(kFirstVersion);
    QString why;
    const QString version = args.value(QStringLiteral("available"));
    if (args.has(QStringLiteral("package")) && version.isEmpty())
        return failure(QStringLiteral("yxa-upgrade: --package needs --available V"));
    // A version names a file of the store: letters, digits, dots and dashes only.
    if (!version.isEmpty()
        && (version.size() > 32 || version.contains(QRegularExpression(QStringLiteral("[^A-Za-z0-9.-]")))
            || version.startsWith(QLatin1Char('.'))))
        return failure(QStringLiteral("yxa-upgrade: a version is letters, digits, dots and dashes"));
    if (args.has(QStringLiteral("package"))) {
        if (!stagePackage(uid, version, args.value(QStringLiteral("package")), m, &why))
            return failure(why);
    } else if (!version.isEmpty() && !makePackage(uid, version, m, &why)) {
        return failure(why);
    }
    // Comes after staging, so a package staged by the same command is the one changed. The size
    // and the digest in the row stay as they were.
    if (args.has(QStringLiteral("corrupt-package"))) {
        // Other bytes, the same announced digest.
        QFile file(filesRoot(uid) + QLatin1Char('/') + m.package);
        if (!file.open(QIODevice::ReadWrite) || file.size() < 1 || !file.seek(file.size() / 2))
            return failure(QStringLiteral("yxa-upgrade: cannot change the package"));
        char byte = 0;
        file.getChar(&byte);
        // Reading the byte moved the position on by one, so it goes back to overwrite that same
        // byte. XOR with a non-zero value always changes it, 0x00 to 0x5a for instance, and a
        // second run on the same file restores it.
        file.seek(file.size() / 2);
        file.putChar(char(byte ^ 0x5a));
    }
    if (!saveModel(uid, m, &why))
        return failure(why);
    return QJsonObject { { QStringLiteral("ok"), true }, { QStringLiteral("server"), uid },
        { QStringLiteral("installed"), m.installed }, { QStringLiteral("available"), m.available },
        { QStringLiteral("package"), m.package }, { QStringLiteral("size"), m.size },
        { QStringLiteral("sha256"), m.sha256 }, { QStringLiteral("faces"), faceCount(m) } };
}

QVector<HandlerEntry> FaceUpgradeModule::handlers()
{
    return {
        { QStringLiteral("OstrelGetFaceUpgradeStateRequestMessage"), 
            [this](const OstrelMessage &r, OstrelResponseMessage &a, const RequestContext &c) {
                return getState(r, a, c);
            } },
        { QStringLiteral("OstrelStartFaceUpgradeRequestMessage"), 
            [this](const OstrelMessage &r, OstrelResponseMessage &a, const RequestContext &c) {
                return start(r, a, c);
            } },
    };
}

QVector<ControlEntry> FaceUpgradeModule::controls()
{
    return { { QStringLiteral("yxa-upgrade"), [this](const ControlArgs &args) { return stage(args); } } };
}

} // namespace demo
