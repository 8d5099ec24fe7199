#include "DeviceParamModule.h"

#include "DeviceBaseModule.h"
#include "DeviceHoldings.h"
#include "DeviceTarget.h"
#include "MenuIds.h"
#include "PlatformStore.h"
#include "SensorLook.h"
#include "StoreTransaction.h"
#include "StreamOptions.h"

#include "OstrelMessages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>

namespace demo {

namespace {

// Fields of a set request that name the target rather than the parameters.
const QStringList kAddressFields { QStringLiteral("cmu_id"), QStringLiteral("channel_uid"),
    QStringLiteral("device_id"), QStringLiteral("deviceId") };

// The web port "get_device_info" reports for a device without a web page of
// its own.
constexpr int kFixtureWebPort = 80;

const QString kWrittenStreams = StreamOptions::writtenDocumentName();

} // namespace

// One kind of parameters: the request classes that read, write and reset it,
// whether it belongs to the device rather than a channel, and - for kinds
// whose set requests carry one record at a time - the field naming it and
// the fields each of its values carries.
struct ParamKind {
    const char *kind;
    const char *getClass;
    const char *setClass;
    const char *restoreClass;
    bool isPerDevice;
    const char *selector;
    QHash<int, QStringList> carriedBySelector;
    // Reading it needs what writing needs (the device configuration menu
    // and the device), not merely a view of the device.
    bool isReadGuarded = false;
    // Only devices with a seeded default have it: others answer "not
    // supported" (-13) to its get.
    bool isSeededOnly = false;
    // The live view's picture panel reads and writes it as well: its get and
    // set take the live view or the device configuration menu and a held
    // channel; a restore still takes the device configuration.
    bool isLiveAdjustable = false;
};

static const QVector<ParamKind> &paramKinds()
{
    static const QStringList sensorMode { QStringLiteral("schemeIndex"), QStringLiteral("sensorMode") };
    static const QVector<ParamKind> kinds {
        { "sensor", "OstrelGetSensorParamRequestMessage", "OstrelSetSensorParamRequestMessage",
            "OstrelRestoreSensorParamRequestMessage", false, "paramType",
            { { 0, sensorMode }, { 1, sensorMode + QStringList { QStringLiteral("timeSegmentParam") } },
                { 2, sensorMode + QStringList { QStringLiteral("imageParam") } },
                { 3, sensorMode + QStringList { QStringLiteral("sceneParam") } },
                { 4, sensorMode + QStringList { QStringLiteral("dayNightParam") } },
                { 5, sensorMode + QStringList { QStringLiteral("enhanceImageParam") } },
                { 6, sensorMode + QStringList { QStringLiteral("exposureParam") } },
                { 7, sensorMode + QStringList { QStringLiteral("noiseReductionParam") } },
                { 8, sensorMode + QStringList { QStringLiteral("whiteBalanceParam") } } },
            false, false, true },
        { "encode", "OstrelGetVideoEncodeParamRequestMessage", "OstrelSetVideoEncodeParamRequestMessage",
            nullptr, false, nullptr, {} },
        { "osd", "OstrelGetOSDRequestMessage", "OstrelSetOSDRequestMessage", nullptr, false, nullptr, {}, true },
        { "motion", "OstrelGetVideoMotionRequestMessage", "OstrelSetVideoMotionRequestMessage", nullptr, false,
            nullptr, {}, true },
        { "facedetect", "OstrelGetFaceDetectParamsRequestMessage", "OstrelSetFaceDetectParamsRequestMessage",
            nullptr, false, nullptr, {}, true, true },
        { "network", "OstrelGetDeviceNetworkParamRequestMessage", nullptr, nullptr, true, nullptr, {} },
        { "networkAbility", "OstrelGetDeviceNetworkAbilityRequestMessage", nullptr, nullptr, true, nullptr,
            {} },
        { "mtu", "OstrelGetDeviceMTURequestMessage", nullptr, nullptr, true, nullptr, {} },
        { "ddns", "OstrelGetDDNSRequestMessage", "OstrelSetDDNSRequestMessage", nullptr, true, nullptr, {},
            true },
        { "recordPolicy", "OstrelGetRecordPolicyRequestMessage", "OstrelSetRecordPolicyRequestMessage",
            nullptr, true, nullptr, {} },
        // Thermal channels only: their type's seeded block answers before a set.
        { "thermalBase", "OstrelGetThermalBaseParamRequestMessage", "OstrelSetThermalBaseParamRequestMessage",
            nullptr, false, nullptr, {}, false, true },
        { "thermalBadPoint", nullptr, "OstrelSetThermalBadPointRequestMessage",
            "OstrelResetThermalBadPointRequestMessage", false, nullptr, {} },
        { "encodeAbility", "OstrelGetDeviceEncodeAbilityRequestMessage", nullptr, nullptr, false, nullptr, {},
            true },
        { "osdAbility", "OstrelGetOSDAbilityRequestMessage", nullptr, nullptr, false, nullptr, {}, true },
    };
    return kinds;
}

bool DeviceParamModule::createTables(QString *errorText)
{
    return execAll({ QStringLiteral("CREATE TABLE IF NOT EXISTS deviceparam_values(target TEXT NOT NULL, "
                                    "kind TEXT NOT NULL, body TEXT NOT NULL, PRIMARY KEY(target, kind))"),
                       QStringLiteral("CREATE TABLE IF NOT EXISTS deviceparam_defaults(kind TEXT NOT NULL, "
                                      "device_type TEXT NOT NULL, body TEXT NOT NULL, "
                                      "PRIMARY KEY(kind, device_type))") },
        errorText);
}

// The seed's "defaults": kind -> a channel or device uid, a device type id or
// "*" for any other -> the fields a get answers before anything was set.
bool DeviceParamModule::seed(const QJsonObject &fixture, QString *errorText)
{
    // The DDNS providers every device offers, in the seed's order.
    if (!store().setDocument(QStringLiteral("recordChannelOrder"),
            moduleFixture(fixture).value(QLatin1String("recordChannelOrder")).toObject())) {
        if (errorText)
            *errorText = QStringLiteral("deviceparam: cannot seed the recorders' channel order");
        return false;
    }
    if (!store().setDocument(QStringLiteral("ddnsProviders"),
            moduleFixture(fixture).value(QLatin1String("ddnsProviders")).toArray())) {
        if (errorText)
            *errorText = QStringLiteral("deviceparam: cannot seed the DDNS providers");
        return false;
    }
    const QJsonObject defaults = moduleFixture(fixture).value(QLatin1String("defaults")).toObject();
    for (auto kind = defaults.begin(); kind != defaults.end(); ++kind) {
        const QJsonObject byType = kind.value().toObject();
        for (auto type = byType.begin(); type != byType.end(); ++type) {
            QSqlQuery q = store().query(
                QStringLiteral("INSERT OR REPLACE INTO deviceparam_defaults VALUES(?, ?, ?)"));
            q.addBindValue(kind.key());
            q.addBindValue(type.key());
            q.addBindValue(compactJson(type.value()));
            if (!q.exec()) {
                if (errorText)
                    *errorText = QStringLiteral("deviceparam: cannot seed %1").arg(kind.key());
                return false;
            }
        }
    }
    return true;
}

QJsonObject DeviceParamModule::keptValues(const QString &targetKey, const QString &kind) const
{
    QSqlQuery q
        = store().query(QStringLiteral("SELECT body FROM deviceparam_values WHERE target = ? AND kind = ?"));
    q.addBindValue(targetKey);
    q.addBindValue(kind);
    if (!q.exec() || !q.next())
        return {};
    return QJsonDocument::fromJson(q.value(0).toString().toUtf8()).object();
}

bool DeviceParamModule::keepValues(
    const QString &targetKey, const QString &kind, const QJsonObject &fields) const
{
    QSqlQuery q = store().query(QStringLiteral("INSERT OR REPLACE INTO deviceparam_values VALUES(?, ?, ?)"));
    q.addBindValue(targetKey);
    q.addBindValue(kind);
    q.addBindValue(compactJson(fields));
    return q.exec();
}

bool DeviceParamModule::forgetValues(const QString &targetKey, const QString &kind) const
{
    QSqlQuery q
        = store().query(QStringLiteral("DELETE FROM deviceparam_values WHERE target = ? AND kind = ?"));
    q.addBindValue(targetKey);
    q.addBindValue(kind);
    return q.exec();
}

// A ranged setting ({value, minimum, maximum}) keeps the device's own range
// whatever a request carries: only the value is taken, and a value outside
// the range is refused as a real device refuses it. Records are walked
// field by field; anything else is taken as sent.
static QJsonValue withDeviceRanges(const QJsonValue &current, const QJsonValue &sent, bool *isInRange)
{
    if (!current.isObject() || !sent.isObject())
        return sent;
    const QJsonObject had = current.toObject();
    const QJsonObject wants = sent.toObject();
    if (had.contains(QLatin1String("minimum")) && had.contains(QLatin1String("maximum"))) {
        const int value = wants.value(QLatin1String("value")).toInt();
        if (value < had.value(QLatin1String("minimum")).toInt()
            || value > had.value(QLatin1String("maximum")).toInt())
            *isInRange = false;
        QJsonObject kept = had;
        kept.insert(QStringLiteral("value"), value);
        return kept;
    }
    QJsonObject merged = wants;
    for (auto it = wants.begin(); it != wants.end(); ++it)
        merged.insert(it.key(), withDeviceRanges(had.value(it.key()), it.value(), isInRange));
    return merged;
}

static QString targetKey(const ParamKind &kind, const DeviceTarget &target)
{
    return kind.isPerDevice ? target.device.uid : target.channelOrDeviceUid();
}

bool DeviceParamModule::hasDefault(const ParamKind &kind, const DeviceTarget &target) const
{
    QSqlQuery q = store().query(QStringLiteral("SELECT 1 FROM deviceparam_defaults WHERE kind = ? AND "
                                               "device_type IN (?, ?)"));
    q.addBindValue(QLatin1String(kind.kind));
    q.addBindValue(targetKey(kind, target));
    q.addBindValue(QString::number(target.device.typeId));
    return q.exec() && q.next();
}

namespace {

// The sensor keeps its mode and active scheme per channel, and the records
// of each of its four schemes apart.
const QString kSensorKind = QStringLiteral("sensor");
const QString kSensorState = QStringLiteral("sensorState");

bool isSensor(const ParamKind &kind)
{
    return QLatin1String(kind.kind) == kSensorKind;
}

// Thermometry base parameters: thermal channels only, others answer -8005.
constexpr int kNotThermalCode = -8005;

bool isThermalBase(const ParamKind &kind)
{
    return QLatin1String(kind.kind) == QLatin1String("thermalBase");
}

QString sensorSchemeKind(int scheme)
{
    return QStringLiteral("sensor#%1").arg(scheme);
}

} // namespace

QJsonObject DeviceParamModule::values(const ParamKind &kind, const DeviceTarget &target, int scheme) const
{
    QJsonObject fields;
    // A default seeded for the target itself wins over its type's, which wins
    // over the one for any type, field by field: a record a narrower default
    // leaves out comes from the wider one.
    QSqlQuery q = store().query(QStringLiteral("SELECT body FROM deviceparam_defaults WHERE kind = ? AND "
                                               "device_type IN (?, ?, '*') ORDER BY CASE device_type "
                                               "WHEN ? THEN 2 WHEN '*' THEN 0 ELSE 1 END"));
    const QString ownKey = targetKey(kind, target);
    q.addBindValue(QLatin1String(kind.kind));
    q.addBindValue(ownKey);
    q.addBindValue(QString::number(target.device.typeId));
    q.addBindValue(ownKey);
    if (q.exec()) {
        while (q.next()) {
            const QJsonObject wider = QJsonDocument::fromJson(q.value(0).toString().toUtf8()).object();
            for (auto it = wider.begin(); it != wider.end(); ++it)
                fields.insert(it.key(), it.value());
        }
    }
    if (QLatin1String(kind.kind) == QLatin1String("network") && fields.contains(QLatin1String("network"))) {
        // Until the device's network is set, it has the address and port
        // the device list gives it, not the default's.
        QJsonObject network = fields.value(QLatin1String("network")).toObject();
        network.insert(QStringLiteral("ip"), target.device.ip);
        network.insert(QStringLiteral("port"), target.device.port);
        fields.insert(QStringLiteral("network"), network);
    }
    if (isSensor(kind)) {
        const QJsonObject state = keptValues(targetKey(kind, target), kSensorState);
        for (auto it = state.begin(); it != state.end(); ++it)
            fields.insert(it.key(), it.value());
        if (scheme < 0)
            scheme = fields.value(QLatin1String("schemeIndex")).toInt();
        const QJsonObject own = keptValues(targetKey(kind, target), sensorSchemeKind(scheme));
        for (auto it = own.begin(); it != own.end(); ++it)
            fields.insert(it.key(), it.value());
        fields.insert(QStringLiteral("schemeIndex"), scheme);
        return fields;
    }
    const QJsonObject own = keptValues(targetKey(kind, target), QLatin1String(kind.kind));
    for (auto it = own.begin(); it != own.end(); ++it)
        fields.insert(it.key(), it.value());
    return fields;
}

// A get for scheme n answers that scheme and makes it the active one; -1
// answers the active scheme.
int DeviceParamModule::getSensor(
    const ParamKind &kind, const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context)
{
    const QJsonObject asked = messageFields(request);
    DeviceTarget target;
    if (!context.firstDevice(target))
        return kUnknownDeviceCode;
    const int scheme = asked.value(QLatin1String("scheme_index")).toInt(-1);
    if (scheme > 3)
        return kDeviceRefusedCode;
    if (scheme >= 0) {
        QJsonObject state = keptValues(targetKey(kind, target), kSensorState);
        state.insert(QStringLiteral("schemeIndex"), scheme);
        if (!keepValues(targetKey(kind, target), kSensorState, state))
            return kDeviceRefusedCode;
        // The picture follows the scheme that is active now.
        publishSensorLook(kind, target);
    }
    return fillMessage(answer, values(kind, target, scheme)) ? 0 : kDeviceRefusedCode;
}

// Parameter type 0 sets the mode and the active scheme; 1 to 8 store the
// one record they name in the request's scheme.
int DeviceParamModule::setSensor(const ParamKind &kind, const OstrelMessage &request, const RequestContext &context)
{
    const QJsonObject fields = messageFields(request);
    DeviceTarget target;
    if (!context.firstDevice(target))
        return kUnknownDeviceCode;
    const int selected = fields.value(QLatin1String(kind.selector)).toInt();
    const int scheme = fields.value(QLatin1String("schemeIndex")).toInt();
    if (!kind.carriedBySelector.contains(selected) || scheme < 0 || scheme > 3)
        return kDeviceRefusedCode;
    if (selected == 0) {
        QJsonObject state = keptValues(targetKey(kind, target), kSensorState);
        state.insert(QStringLiteral("schemeIndex"), scheme);
        state.insert(QStringLiteral("sensorMode"), fields.value(QLatin1String("sensorMode")).toInt());
        if (!keepValues(targetKey(kind, target), kSensorState, state))
            return kDeviceRefusedCode;
        publishSensorLook(kind, target);
        return 0;
    }
    const QString record = kind.carriedBySelector.value(selected).last();
    const QJsonObject current = values(kind, target, scheme);
    bool isInRange = true;
    QJsonObject kept = keptValues(targetKey(kind, target), sensorSchemeKind(scheme));
    kept.insert(record, withDeviceRanges(current.value(record), fields.value(record), &isInRange));
    if (!isInRange)
        return kDeviceRefusedCode;
    if (!keepValues(targetKey(kind, target), sensorSchemeKind(scheme), kept))
        return kDeviceRefusedCode;
    publishSensorLook(kind, target);
    return 0;
}

// The live picture follows the active scheme's brightness and mirror.
void DeviceParamModule::publishSensorLook(const ParamKind &kind, const DeviceTarget &target) const
{
    const QJsonObject now = values(kind, target);
    const QJsonObject brightness
        = now.value(QLatin1String("imageParam")).toObject().value(QLatin1String("brightness")).toObject();
    SensorLooks::set(target.channelOrDeviceUid(),
        SensorLook::of(brightness.value(QLatin1String("value")).toInt(),
            brightness.value(QLatin1String("minimum")).toInt(), brightness.value(QLatin1String("maximum")).toInt(),
            now.value(QLatin1String("sceneParam")).toObject().value(QLatin1String("mirror")).toInt()));
}

// A channel's encoding, until a set request stored its own: the streams the
// channel really sends (codec, size and rate of streams 1 to its count).
QJsonObject DeviceParamModule::streamEncoding(const DeviceTarget &target, const QJsonObject &defaults) const
{
    const StreamOptions options(store().document(QStringLiteral("streams")).toObject());
    const QJsonArray given = defaults.value(QLatin1String("streams")).toArray();
    const QString uid = target.channelOrDeviceUid();
    QJsonArray streams;
    for (int streamId = 1; streamId <= options.streamCount(uid); ++streamId) {
        const StreamProfile profile = options.profile(uid, streamId);
        QJsonObject stream = given.at(qMin(streamId, 2) - 1).toObject();
        stream.insert(QStringLiteral("channel_uid"), uid);
        stream.insert(QStringLiteral("stream_no"), streamId);
        // Codec numbers of the platform: 1 H264, 7 H265.
        stream.insert(QStringLiteral("encode_type"), profile.codec == StreamProfile::Codec::H265 ? 7 : 1);
        stream.insert(QStringLiteral("width"), profile.size.width());
        stream.insert(QStringLiteral("height"), profile.size.height());
        stream.insert(QStringLiteral("frame_rate"), profile.frameRate);
        streams.append(stream);
    }
    return { { QStringLiteral("streams"), streams } };
}

int DeviceParamModule::get(
    const ParamKind &kind, const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context)
{
    if (isSensor(kind))
        return getSensor(kind, request, answer, context);
    DeviceTarget target;
    if (!context.firstDevice(target))
        return kUnknownDeviceCode;
    if (kind.isSeededOnly && !hasDefault(kind, target))
        return isThermalBase(kind) ? kNotThermalCode : kNotSupportedCode;
    QJsonObject fields = values(kind, target);
    if (QLatin1String(kind.kind) == QLatin1String("encode") && target.hasChannel()
        && keptValues(targetKey(kind, target), QLatin1String(kind.kind)).isEmpty())
        fields = streamEncoding(target, fields);
    if (QLatin1String(kind.kind) == QLatin1String("recordPolicy")
        && keptValues(targetKey(kind, target), QLatin1String(kind.kind)).isEmpty())
        fields.insert(QStringLiteral("policies"), recordPolicies(target));
    return fillMessage(answer, fields) ? 0 : kDeviceRefusedCode;
}

// A recorder's record policies until a set stored its own: one per channel,
// in channel order unless the seed's "recordChannelOrder" lists the numbers
// for the recorder. The fields the client only carries have values that are
// no defaults, so that a test sees them come back unchanged.
QJsonArray DeviceParamModule::recordPolicies(const DeviceTarget &target) const
{
    QMap<int, QString> names;
    QSqlQuery q = store().query(QStringLiteral("SELECT number, name FROM channels WHERE device_id = ?"));
    q.addBindValue(target.device.id);
    if (q.exec()) {
        while (q.next())
            names.insert(q.value(0).toInt(), q.value(1).toString());
    }
    QList<int> numbers = names.keys();
    const QJsonArray order = store()
                                 .document(QStringLiteral("recordChannelOrder"))
                                 .toObject()
                                 .value(target.device.uid)
                                 .toArray();
    if (!order.isEmpty()) {
        numbers.clear();
        for (const QJsonValue &number : order)
            numbers << number.toInt();
    }
    QJsonArray sections;
    for (int day = 0; day < 7; ++day)
        sections.append(QJsonObject { { QStringLiteral("day"), day },
            { QStringLiteral("start_time"), "00-00" }, { QStringLiteral("end_time"), "24-00" } });
    const QJsonArray streams { QJsonObject { { QStringLiteral("id"), 1 }, { QStringLiteral("name"), "main" },
                                   { QStringLiteral("current"), true } },
        QJsonObject { { QStringLiteral("id"), 2 }, { QStringLiteral("name"), "sub" },
            { QStringLiteral("current"), false } } };
    QJsonArray policies;
    for (int number : qAsConst(numbers)) {
        QJsonObject policy { { QStringLiteral("record_enabled"), true }, { QStringLiteral("reserved"), 3 },
            { QStringLiteral("note"), "keep" }, { QStringLiteral("channel_no"), number },
            { QStringLiteral("channel_name"),
                names.value(number, QStringLiteral("%1 channel %2").arg(target.device.name).arg(number)) },
            { QStringLiteral("record_stream"), 1 }, { QStringLiteral("record_state"), 1 },
            { QStringLiteral("save_days"), 30 }, { QStringLiteral("audio"), false },
            { QStringLiteral("disk_group"), 1 }, { QStringLiteral("streams"), streams },
            { QStringLiteral("time_sections"), sections }, { QStringLiteral("tail"), "tail" } };
        for (int i = 1; i <= 6; ++i)
            policy.insert(QStringLiteral("extra%1").arg(i), i);
        policies.append(policy);
    }
    return policies;
}

// Whether the channel's device encodes audio: the channel's talk flag of the
// fixture's streams.
int DeviceParamModule::getAudioEncodeAbility(const RequestContext &context, OstrelResponseMessage &answer)
{
    DeviceTarget target;
    if (!context.firstDevice(target))
        return kUnknownDeviceCode;
    const StreamOptions options(store().document(QStringLiteral("streams")).toObject());
    auto &audio = static_cast<OstrelGetAudioEncodeAbilityResponseMessage &>(answer);
    const bool isTalking = options.isTalkAllowed(target.channelOrDeviceUid());
    audio.ability = isTalking ? 1 : 0;
    // The audio encoders of a channel with sound: G711A, G711U and AAC.
    audio.audio_types.clear();
    if (isTalking) {
        for (const auto &entry : { std::make_pair(102, "G711A"), std::make_pair(103, "G711U"),
                 std::make_pair(110, "AAC") }) {
            OstrelAudioEncodeType type;
            type.code = entry.first;
            type.name = entry.second;
            audio.audio_types.push_back(type);
        }
    }
    return 0;
}

// An encode write merges its records into the channel's streams by stream
// number (a number the channel does not have is refused); the streams then
// read back with the channel's uid, and a live stream started afterwards is
// encoded with the written size, rate and codec.
int DeviceParamModule::setEncode(const ParamKind &kind, const OstrelMessage &request, const RequestContext &context)
{
    const QJsonObject fields = messageFields(request);
    DeviceTarget target;
    if (!context.firstDevice(target) || !target.hasChannel())
        return kUnknownDeviceCode;
    const QString uid = target.channelOrDeviceUid();
    QJsonObject current = keptValues(targetKey(kind, target), QLatin1String(kind.kind));
    if (current.isEmpty())
        current = streamEncoding(target, values(kind, target));
    QJsonArray streams = current.value(QLatin1String("streams")).toArray();
    const QJsonArray sent = fields.value(QLatin1String("streams")).toArray();
    for (const QJsonValue &value : sent) {
        const QJsonObject record = value.toObject();
        const int number = record.value(QLatin1String("stream_no")).toInt();
        int at = -1;
        for (int i = 0; i < streams.size(); ++i) {
            if (streams.at(i).toObject().value(QLatin1String("stream_no")).toInt() == number)
                at = i;
        }
        if (at < 0)
            return kDeviceRefusedCode;
        QJsonObject merged = streams.at(at).toObject();
        for (auto it = record.begin(); it != record.end(); ++it)
            merged.insert(it.key(), it.value());
        merged.insert(QStringLiteral("channel_uid"), uid);
        streams.replace(at, merged);
    }
    if (!keepValues(targetKey(kind, target), QLatin1String(kind.kind), { { QStringLiteral("streams"), streams } }))
        return kDeviceRefusedCode;
    QJsonObject written = store().document(kWrittenStreams).toObject();
    QJsonObject own;
    for (const QJsonValue &value : qAsConst(streams)) {
        const QJsonObject stream = value.toObject();
        own.insert(QString::number(stream.value(QLatin1String("stream_no")).toInt()),
            StreamOptions::writtenProfile(stream.value(QLatin1String("width")).toInt(),
                stream.value(QLatin1String("height")).toInt(), stream.value(QLatin1String("frame_rate")).toInt(),
                stream.value(QLatin1String("encode_type")).toInt()));
    }
    written.insert(uid, own);
    return store().setDocument(kWrittenStreams, written) ? 0 : kDeviceRefusedCode;
}

int DeviceParamModule::set(const ParamKind &kind, const OstrelMessage &request, const RequestContext &context)
{
    if (isSensor(kind))
        return setSensor(kind, request, context);
    if (QLatin1String(kind.kind) == QLatin1String("encode"))
        return setEncode(kind, request, context);
    const QJsonObject fields = messageFields(request);
    DeviceTarget target;
    if (!context.firstDevice(target))
        return kUnknownDeviceCode;
    QStringList carried = fields.keys();
    if (kind.selector) {
        const int selected = fields.value(QLatin1String(kind.selector)).toInt();
        carried = kind.carriedBySelector.value(selected, carried);
    }
    QJsonObject kept = keptValues(targetKey(kind, target), QLatin1String(kind.kind));
    const QJsonObject current = values(kind, target);
    if (isThermalBase(kind)) {
        if (!hasDefault(kind, target))
            return kNotThermalCode;
        // A member sent as -99999 (-99999.0) keeps what the channel has.
        QJsonObject block = current.value(QLatin1String("base_param")).toObject();
        const QJsonObject sent = fields.value(QLatin1String("base_param")).toObject();
        for (auto it = sent.begin(); it != sent.end(); ++it) {
            if (!it.value().isDouble() || it.value().toDouble() != -99999.0)
                block.insert(it.key(), it.value());
        }
        kept.insert(QStringLiteral("base_param"), block);
        return keepValues(targetKey(kind, target), QLatin1String(kind.kind), kept) ? 0 : kDeviceRefusedCode;
    }
    for (const QString &name : carried) {
        if (kAddressFields.contains(name) || name == QLatin1String(kind.selector ? kind.selector : ""))
            continue;
        bool isInRange = true;
        kept.insert(name, withDeviceRanges(current.value(name), fields.value(name), &isInRange));
        if (!isInRange)
            return kDeviceRefusedCode;
    }
    return keepValues(targetKey(kind, target), QLatin1String(kind.kind), kept) ? 0 : kDeviceRefusedCode;
}

int DeviceParamModule::restore(const ParamKind &kind, const RequestContext &context)
{
    DeviceTarget target;
    if (!context.firstDevice(target))
        return kUnknownDeviceCode;
    // Every kept value of the kind goes, or none.
    const int code = StoreTransaction::run(store().database(), [&] {
        bool isForgotten = forgetValues(targetKey(kind, target), QLatin1String(kind.kind));
        if (isSensor(kind)) {
            isForgotten = isForgotten && forgetValues(targetKey(kind, target), kSensorState);
            for (int scheme = 0; scheme < 4; ++scheme)
                isForgotten = isForgotten && forgetValues(targetKey(kind, target), sensorSchemeKind(scheme));
        }
        return isForgotten;
    });
    if (code == 0 && isSensor(kind))
        SensorLooks::set(target.channelOrDeviceUid(), SensorLook());
    return code;
}

int DeviceParamModule::getDeviceInfo(const RequestContext &context, OstrelResponseMessage &answer)
{
    DeviceTarget target;
    if (!context.firstDevice(target))
        return kUnknownDeviceCode;
    // The device's web page port, or the port the fixture gives; a device
    // may be set to refuse the question.
    int code = 0;
    int webPort = 0;
    if (DeviceBaseModule *base = deviceBaseModuleOf(engine()))
        base->deviceInfoOf(target.device.uid, code, webPort);
    if (code != 0)
        return code;
    QJsonObject deviceInfo;
    deviceInfo.insert(QStringLiteral("devices"), QJsonArray { deviceRecordJson(target.device) });
    return fillMessage(answer,
               { { QStringLiteral("device_info"), deviceInfo },
                   { QStringLiteral("web_port"), webPort != 0 ? webPort : kFixtureWebPort } })
        ? 0
        : kDeviceRefusedCode;
}

// Renames what the access check resolved and checked: the channel (or
// device) the request's id names, else its uid; never a record another
// field of the request names.
int DeviceParamModule::rename(const OstrelMessage &request, const RequestContext &context, bool isChannel)
{
    const QJsonObject fields = messageFields(request);
    const QString newName
        = fields.value(isChannel ? QLatin1String("channel_name") : QLatin1String("device_name")).toString();
    if (newName.trimmed().isEmpty())
        return kDeviceRefusedCode;
    if (context.devices.isEmpty() || (isChannel && !context.devices.first().hasChannel()))
        return kUnknownDeviceCode;
    const DeviceTarget &target = context.devices.first();
    QSqlQuery q = store().query(isChannel ? QStringLiteral("UPDATE channels SET name = ? WHERE id = ?")
                                          : QStringLiteral("UPDATE devices SET name = ? WHERE id = ?"));
    q.addBindValue(newName);
    q.addBindValue(isChannel ? target.channel.id : target.device.id);
    if (!q.exec())
        return kDeviceRefusedCode;
    return q.numRowsAffected() > 0 ? 0 : kUnknownDeviceCode;
}

// The DDNS providers of the seed, whatever the device.
int DeviceParamModule::getDdnsProviders(const RequestContext &context, OstrelResponseMessage &answer)
{
    DeviceTarget target;
    if (!context.firstDevice(target))
        return kUnknownDeviceCode;
    return fillMessage(answer,
               { { QStringLiteral("providers"),
                   store().document(QStringLiteral("ddnsProviders")).toArray() } })
        ? 0
        : kDeviceRefusedCode;
}

// A DDNS test reaches nothing outside: it passes when the record is switched
// on, names a provider of the list and has a host name, an account and a
// password.
int DeviceParamModule::testDdns(const OstrelMessage &request)
{
    const auto &test = static_cast<const OstrelTestDDNSRequestMessage &>(request);
    const OstrelDDNSParam &ddns = test.getDDNSParam();
    bool isListed = false;
    for (const QJsonValue &provider : store().document(QStringLiteral("ddnsProviders")).toArray())
        isListed = isListed || provider.toObject().value(QLatin1String("id")).toInt() == ddns.provider;
    const bool isComplete = ddns.enable && isListed && !ddns.hostName.empty() && !ddns.account.empty()
        && !ddns.password.empty();
    return isComplete ? 0 : kDeviceRefusedCode;
}

// Replaces the capability lists of the person groups the request names,
// each checked for the edit bit before the handler runs; the other groups
// keep theirs. All or nothing: a group the check did not pass is never
// touched.
int DeviceParamModule::setAttendanceGroups(const OstrelMessage &request, const RequestContext &context)
{
    const auto &modify = static_cast<const OstrelModifyPersonGroupsRequestMessage &>(request);
    for (const auto &group : modify.getPersonGroupList()) {
        if (!context.libraries.contains(qMakePair(1, int(group.first))))
            return kNoRightCode;
    }
    bool isKnown = true;
    const int code = StoreTransaction::run(store().database(), [&] {
        for (const auto &group : modify.getPersonGroupList()) {
            QStringList codes;
            for (int32_t code : group.second)
                codes << QString::number(code);
            QSqlQuery q = store().query(
                QStringLiteral("UPDATE library_groups SET capabilities = ? WHERE kind = 1 AND id = ?"));
            // An empty list is stored as an empty text, never as NULL.
            q.addBindValue(codes.isEmpty() ? QStringLiteral("") : codes.join(QLatin1Char(',')));
            q.addBindValue(group.first);
            if (!q.exec())
                return false;
            isKnown = q.numRowsAffected() == 1;
            if (!isKnown)
                return false;
        }
        return true;
    });
    return isKnown ? code : kDeviceRefusedCode;
}

QVector<HandlerEntry> DeviceParamModule::handlers()
{
    QVector<HandlerEntry> out;
    for (const ParamKind &kind : paramKinds()) {
        const ParamKind *k = &kind;
        if (kind.getClass)
            out.append({ QLatin1String(kind.getClass),
                
                [this, k](const OstrelMessage &r, OstrelResponseMessage &a, const RequestContext &c) {
                    return get(*k, r, a, c);
                } });
        if (kind.setClass)
            out.append({ QLatin1String(kind.setClass), 
                [this, k](const OstrelMessage &r, OstrelResponseMessage &, const RequestContext &c) {
                    return set(*k, r, c);
                } });
        if (kind.restoreClass)
            out.append({ QLatin1String(kind.restoreClass), 
                [this, k](const OstrelMessage &, OstrelResponseMessage &, const RequestContext &c) {
                    return restore(*k, c);
                } });
    }
    out.append({ QStringLiteral("OstrelGetAudioEncodeAbilityRequestMessage"), 
        [this](const OstrelMessage &, OstrelResponseMessage &a, const RequestContext &c) {
            return getAudioEncodeAbility(c, a);
        } });
    out.append({ QStringLiteral("OstrelGetDeviceInfoRequestMessage"), 
        [this](const OstrelMessage &, OstrelResponseMessage &a, const RequestContext &c) {
            return getDeviceInfo(c, a);
        } });
    out.append({ QStringLiteral("OstrelModifyDeviceNameRequestMessage"), 
        [this](const OstrelMessage &r, OstrelResponseMessage &, const RequestContext &c) {
            return rename(r, c, false);
        } });
    out.append({ QStringLiteral("OstrelModifyChannelNameRequestMessage"), 
        [this](const OstrelMessage &r, OstrelResponseMessage &, const RequestContext &c) {
            return rename(r, c, true);
        } });
    out.append({ QStringLiteral("OstrelGetDDNSProviderRequestMessage"), 
        [this](const OstrelMessage &, OstrelResponseMessage &a, const RequestContext &c) {
            return getDdnsProviders(c, a);
        } });
    out.append({ QStringLiteral("OstrelTestDDNSRequestMessage"), 
        [this](const OstrelMessage &r, OstrelResponseMessage &, const RequestContext &) {
            return testDdns(r);
        } });
    out.append(
        { QStringLiteral("OstrelModifyPersonGroupsRequestMessage"), 
            [this](const OstrelMessage &r, OstrelResponseMessage &, const RequestContext &c) {
                return setAttendanceGroups(r, c);
            } });
    return out;
}

} // namespace demo
