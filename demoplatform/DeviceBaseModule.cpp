/*
 * Answers requests for a device's base parameters and for its ability to be upgraded, and stages
 * device web pages through the "web" command. What a device reports comes from JSON bodies in one
 * key and body table, which seed() fills and the request handlers read afresh each time. The web
 * pages are kept by a responder object that is created on first use from the stored entries, so
 * the methods that use m_web call loadWebEntries() first.
 */
#include "DeviceBaseModule.h"

#include "ControlArgs.h"
#include "DeviceTarget.h"
#include "DeviceWebResponders.h"
#include "MenuIds.h"
#include "PlatformEngine.h"
#include "PlatformStore.h"

#include "OstrelMessages.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QSqlQuery>

namespace demo {

namespace {

constexpr int kNoImageKind = 9999;

// The map serves the whole process, and engines may live on different threads, so its readers and
// writers take this lock.
QMutex s_modulesLock;
QHash<const PlatformEngine *, DeviceBaseModule *> s_modules;

QJsonObject refused(const QString &text)
{
    return QJsonObject { { QStringLiteral("ok"), false }, { QStringLiteral("error"), text } };
}

} // namespace

// Returns null for an engine without this module. The lock covers the lookup alone, so the caller
// has to know that the module lives on while it uses the pointer.
DeviceBaseModule *deviceBaseModuleOf(PlatformEngine &engine)
{
    QMutexLocker locker(&s_modulesLock);
    return s_modules.value(&engine);
}

DeviceBaseModule::DeviceBaseModule(PlatformEngine &engine)
    : PlatformModule(engine)
{
    QMutexLocker locker(&s_modulesLock);
    s_modules.insert(&engine, this);
}

DeviceBaseModule::~DeviceBaseModule()
{
    QMutexLocker locker(&s_modulesLock);
    // The entry may by now belong to a later module of the same engine, which an unconditional
    // remove would take out of the map.
    if (s_modules.value(&engine()) == this)
        s_modules.remove(&engine());
}

bool DeviceBaseModule::createTables(QString *errorText)
{
    // IF NOT EXISTS keeps the entries of a database that already has the table.
    return execAll({ QStringLiteral("CREATE TABLE IF NOT EXISTS devicebase_entries(key TEXT PRIMARY KEY, "
                                    "body TEXT NOT NULL)") },
        errorText);
}

// Entries: "types" (one per type), "lists" (the type lists) and one per
// device uid ("device:<uid>").
bool DeviceBaseModule::seed(const QJsonObject &fixture, QString *errorText)
{
    const QJsonObject own = moduleFixture(fixture);
    // The first write that fails ends the seeding: && skips the second one, and the loop tests
    // isStored before each device.
    bool isStored = putEntry(QStringLiteral("types"), own.value(QLatin1String("types")).toObject())
        && putEntry(QStringLiteral("lists"),
            QJsonObject { { QStringLiteral("upgradableTypes"), own.value(QLatin1String("upgradableTypes")) },
                { QStringLiteral("noImageTypes"), own.value(QLatin1String("noImageTypes")) } });
    const QJsonObject devices = own.value(QLatin1String("devices")).toObject();
    for (auto it = devices.begin(); isStored && it != devices.end(); ++it)
        isStored = putEntry(QStringLiteral("device:") + it.key(), it.value().toObject());
    if (!isStored && errorText)
        *errorText = QStringLiteral("devicebase: cannot seed");
    return isStored;
}

// A missing row, a failed query and a body that is no JSON object all give an empty object, so
// callers end up with the defaults 0, false or an empty list.
QJsonObject DeviceBaseModule::entry(const QString &key) const
{
    QSqlQuery q = store().query(QStringLiteral("SELECT body FROM devicebase_entries WHERE key = ?"));
    q.addBindValue(key);
    if (!q.exec() || !q.next())
        return {};
    return QJsonDocument::fromJson(q.value(0).toString().toUtf8()).object();
}

// Replaces the whole body, so a caller that changes one field must write the others back with it.
bool DeviceBaseModule::putEntry(const QString &key, const QJsonObject &body) const
{
    QSqlQuery q = store().query(QStringLiteral("INSERT OR REPLACE INTO devicebase_entries VALUES(?, ?)"));
    q.addBindValue(key);
    q.addBindValue(compactJson(body));
    return q.exec();
}

void DeviceBaseModule::loadWebEntries()
{
    if (m_isWebLoaded)
        return;
    // Set before the query, so loading is tried once. If the query fails, m_web still exists, only
    // without the stored modes.
    m_isWebLoaded = true;
    m_web = std::make_unique<DeviceWebResponders>([this](const QJsonObject &line) {
        engine().journalDevice(QStringLiteral("DeviceWebRequest"), line);
    });
    QSqlQuery q = store().query(
        QStringLiteral("SELECT key, body FROM devicebase_entries WHERE key LIKE 'device:%' ORDER BY key"));
    if (!q.exec())
        return;
    while (q.next()) {
        const QJsonObject web = QJsonDocument::fromJson(q.value(1).toString().toUtf8())
                                    .object()
                                    .value(QLatin1String("web"))
                                    .toObject();
        // mid(7) cuts off the seven characters of "device:", so "device:abc" sets the mode of
        // "abc".
        if (!web.isEmpty())
            m_web->setMode(q.value(0).toString().mid(7), web.value(QLatin1String("mode")).toString(),
                web.value(QLatin1String("value")).toString());
    }
}

// A device without an entry, or without a "deviceInfoCode" in it, gives code 0.
void DeviceBaseModule::deviceInfoOf(const QString &uid, int &code, int &webPort)
{
    loadWebEntries();
    code = entry(QStringLiteral("device:") + uid).value(QLatin1String("deviceInfoCode")).toInt();
    webPort = m_web->portOf(uid);
}

// The base parameters of the device the access check resolved and checked.
int DeviceBaseModule::baseParam(const RequestContext &context, OstrelResponseMessage &answer)
{
    loadWebEntries();
    DeviceTarget target;
    if (!context.firstDevice(target))
        return kUnknownDeviceCode;
    const DeviceRow &device = target.device;
    if (device.state != 1)
        return kDeviceRefusedCode; // an offline device does not answer
    const QJsonObject types = entry(QStringLiteral("types"));
    const QJsonObject lists = entry(QStringLiteral("lists"));
    const QJsonObject own = entry(QStringLiteral("device:") + device.uid);

    // The fields are laid in layers, and each insert replaces an earlier value of the same key:
    // first the "*" defaults, then those of the device's type, then the values of the device row
    // and last the device's own "base". A base of {"port": 9000} therefore wins over the port of
    // the row.
    QJsonObject fields = types.value(QStringLiteral("*")).toObject();
    const QJsonObject ofType = types.value(QString::number(device.typeId)).toObject();
    for (auto it = ofType.begin(); it != ofType.end(); ++it)
        fields.insert(it.key(), it.value());
    // The device's own address, as the device list gives it: the devices
    // with a web page of their own stand on this machine (127.0.0.1).
    fields.insert(QStringLiteral("ip_address"), device.ip);
    fields.insert(QStringLiteral("port"), device.port);
    fields.insert(QStringLiteral("device_code"), device.uid);
    fields.insert(QStringLiteral("serial_number"), QStringLiteral("SN-") + device.uid);
    fields.insert(QStringLiteral("device_type_id"), device.typeId);
    fields.insert(QStringLiteral("device_type_code"), device.typeId);
    static const QVector<int> faceTypes { 14, 15, 16, 18 };
    fields.insert(QStringLiteral("face_detect_flag"), faceTypes.contains(device.typeId) ? 1 : 0);
    // The comparison is by JSON type as well as value: a list with 14 as a number matches type 14,
    // one with "14" as text does not.
    const bool isNoImage = device.state == 1
        && lists.value(QLatin1String("noImageTypes")).toArray().contains(QJsonValue(device.typeId));
    fields.insert(QStringLiteral("device_kind"), isNoImage ? kNoImageKind : 0);
    const QJsonObject base = own.value(QLatin1String("base")).toObject();
    for (auto it = base.begin(); it != base.end(); ++it)
        fields.insert(it.key(), it.value());
    return fillMessage(answer, fields) ? 0 : kDeviceRefusedCode;
}

int DeviceBaseModule::upgradePorts(const OstrelMessage &request, OstrelResponseMessage &answer)
{
    // static_cast checks nothing at run time. It relies on handlers() binding this method to the
    // matching request name, and on the answer being of the matching response type.
    const auto &question = static_cast<const OstrelDetectDeviceUpdatePortRequestMessage &>(request);
    auto &ports = static_cast<OstrelDetectDeviceUpdatePortResponseMessage &>(answer);
    const QJsonArray upgradable
        = entry(QStringLiteral("lists")).value(QLatin1String("upgradableTypes")).toArray();
    for (const ST_MSGDevDetectPort &asked : question.getDeviceUidDetectPortList()) {
        const QString uid = QString::fromStdString(asked.device_uid);
        DeviceRow device;
        // Unknown uids are left out, so the answer can be shorter than the question and has to be
        // matched by device_uid, not by position.
        if (!store().deviceByUid(uid, device))
            continue;
        if (entry(QStringLiteral("device:") + uid).value(QLatin1String("emptyUpgradeList")).toBool())
            return 0;
        ST_MSGDevUpdatePort port;
        port.device_uid = asked.device_uid;
        // Needs both: the device is online (state 1) and its type is in the stored list. Otherwise
        // the device is still listed, with 0.
        port.can_upgrade = device.state == 1 && upgradable.contains(QJsonValue(device.typeId)) ? 1 : 0;
        ports.ports.push_back(port);
    }
    return 0;
}

QJsonObject DeviceBaseModule::web(const ControlArgs &args)
{
    loadWebEntries();
    const QString uid = args.value(QStringLiteral("uid"));
    const QString mode = args.value(QStringLiteral("mode"));
    DeviceRow device;
    if (uid.isEmpty() || !store().deviceByUid(uid, device) || !DeviceWebResponders::isKnownMode(mode))
        return refused(QStringLiteral(
            "web needs --uid of a device and --mode path|empty-path|location|404|silent|late [--value V]"));
    // Read first and changed in one field, so that "base" and the device's other settings survive
    // the write.
    QJsonObject own = entry(QStringLiteral("device:") + uid);
    own.insert(QStringLiteral("web"),
        QJsonObject { { QStringLiteral("mode"), mode },
            { QStringLiteral("value"), args.value(QStringLiteral("value")) } });
    // Stored before it is applied, so the running page does not take on a mode that would be lost
    // at the next load.
    if (!putEntry(QStringLiteral("device:") + uid, own))
        return refused(QStringLiteral("web: cannot store"));
    m_web->setMode(uid, mode, args.value(QStringLiteral("value")));
    return QJsonObject { { QStringLiteral("ok"), true }, { QStringLiteral("port"), m_web->portOf(uid) } };
}

// The lambdas capture this, so they must not be called once the module is gone.
QVector<HandlerEntry> DeviceBaseModule::handlers()
{
    return {
        { QStringLiteral("OstrelGetDeviceBaseParamRequestMessage"), 
            [this](const OstrelMessage &, OstrelResponseMessage &a, const RequestContext &c) {
                return baseParam(c, a);
            } },
        { QStringLiteral("OstrelDetectDeviceUpdatePortRequestMessage"), 
            [this](const OstrelMessage &r, OstrelResponseMessage &a, const RequestContext &) {
                return upgradePorts(r, a);
            } },
    };
}

QVector<ControlEntry> DeviceBaseModule::controls()
{
    // Sets `run` and no `after`, so this module answers "web" itself instead of observing it.
    return { { QStringLiteral("web"), [this](const ControlArgs &args) { return web(args); } } };
}

} // namespace demo
