#include "PtzModule.h"

#include "DeviceTarget.h"
#include "PlatformStore.h"

#include "OstrelMessages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>

namespace demo {

namespace {

// Action codes: 0..29 motions and their stops, 33 go to preset, 44 start
// cruise, 45 stop cruise, 53..60 light, wiper, auto focus, 3D, north.
constexpr int kLastAction = 60;
constexpr int kGoToPreset = 33;

} // namespace

bool PtzModule::createTables(QString *errorText)
{
    return execAll(
        { QStringLiteral("CREATE TABLE IF NOT EXISTS ptz_capabilities(device_type INTEGER PRIMARY KEY, "
                         "body TEXT NOT NULL)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS ptz_presets(channel_uid TEXT NOT NULL, "
                           "preset_index INTEGER NOT NULL, preset_id INTEGER NOT NULL, name TEXT NOT "
                           "NULL, PRIMARY KEY(channel_uid, preset_index))"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS ptz_tours(channel_uid TEXT NOT NULL, "
                           "tour_index INTEGER NOT NULL, name TEXT NOT NULL, points TEXT NOT NULL, "
                           "PRIMARY KEY(channel_uid, tour_index))") },
        errorText);
}

// The seed: "capabilities" (device type id -> the capability block's
// fields) and "presets" (channel uid -> [{"presetIndex", "name"}]).
bool PtzModule::seed(const QJsonObject &fixture, QString *errorText)
{
    const QJsonObject own = moduleFixture(fixture);
    const QJsonObject capabilities = own.value(QLatin1String("capabilities")).toObject();
    bool isSeeded = true;
    for (auto it = capabilities.begin(); it != capabilities.end(); ++it) {
        QSqlQuery q = store().query(QStringLiteral("INSERT OR REPLACE INTO ptz_capabilities VALUES(?, ?)"));
        q.addBindValue(it.key().toInt());
        q.addBindValue(compactJson(it.value()));
        isSeeded = isSeeded && q.exec();
    }
    const QJsonObject presets = own.value(QLatin1String("presets")).toObject();
    for (auto it = presets.begin(); it != presets.end(); ++it) {
        for (const QJsonValue &v : it.value().toArray()) {
            const int index = v.toObject().value(QLatin1String("presetIndex")).toInt();
            QSqlQuery q
                = store().query(QStringLiteral("INSERT OR REPLACE INTO ptz_presets VALUES(?, ?, ?, ?)"));
            q.addBindValue(it.key());
            q.addBindValue(index);
            q.addBindValue(index);
            q.addBindValue(v.toObject().value(QLatin1String("name")).toString());
            isSeeded = isSeeded && q.exec();
        }
    }
    if (!isSeeded && errorText)
        *errorText = QStringLiteral("ptz: cannot seed");
    return isSeeded;
}

int PtzModule::capabilityOf(const OstrelMessage &request, QString &channelUid, QJsonObject &capability) const
{
    const auto &channelRequest = static_cast<const OstrelChannelRequestMessage &>(request);
    channelUid = QString::fromStdString(channelRequest.getChannelUID());
    DeviceTarget target;
    if (!DeviceTarget::resolve(store(), channelUid, 0, target))
        return kUnknownDeviceCode;
    QSqlQuery q = store().query(QStringLiteral("SELECT body FROM ptz_capabilities WHERE device_type = ?"));
    q.addBindValue(target.device.typeId);
    if (!q.exec() || !q.next())
        return kDeviceRefusedCode;
    capability = QJsonDocument::fromJson(q.value(0).toString().toUtf8()).object();
    return capability.value(QLatin1String("ptz_supported")).toInt() != 0 ? 0 : kDeviceRefusedCode;
}

int PtzModule::control(const OstrelMessage &request)
{
    QString channelUid;
    QJsonObject capability;
    if (const int code = capabilityOf(request, channelUid, capability))
        return code;
    const auto &ctrl = static_cast<const OstrelPTZCtrlRequestMessage &>(request);
    if (ctrl.action < 0 || ctrl.action > kLastAction)
        return kDeviceRefusedCode;
    if (ctrl.action != kGoToPreset)
        return 0;
    QSqlQuery q = store().query(
        QStringLiteral("SELECT 1 FROM ptz_presets WHERE channel_uid = ? AND preset_index = ?"));
    q.addBindValue(channelUid);
    q.addBindValue(ctrl.preset_index);
    return q.exec() && q.next() ? 0 : kDeviceRefusedCode;
}

int PtzModule::ability(const OstrelMessage &request, OstrelResponseMessage &answer)
{
    QString channelUid;
    QJsonObject capability;
    if (const int code = capabilityOf(request, channelUid, capability))
        return code;
    return fillMessage(answer, capability) ? 0 : kDeviceRefusedCode;
}

int PtzModule::presets(const OstrelMessage &request, OstrelResponseMessage &answer)
{
    QString channelUid;
    QJsonObject capability;
    if (const int code = capabilityOf(request, channelUid, capability))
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

int PtzModule::addPreset(const OstrelMessage &request)
{
    QString channelUid;
    QJsonObject capability;
    if (const int code = capabilityOf(request, channelUid, capability))
        return code;
    const auto &add = static_cast<const OstrelAddPTZPresetRequestMessage &>(request);
    if (add.preset_index < capability.value(QLatin1String("preset_min")).toInt()
        || add.preset_index > capability.value(QLatin1String("preset_max")).toInt())
        return kDeviceRefusedCode;
    QSqlQuery q = store().query(QStringLiteral("INSERT OR REPLACE INTO ptz_presets VALUES(?, ?, ?, ?)"));
    q.addBindValue(channelUid);
    q.addBindValue(add.preset_index);
    q.addBindValue(add.preset_index);
    q.addBindValue(QString::fromStdString(add.getPresetName()));
    return q.exec() ? 0 : kDeviceRefusedCode;
}

int PtzModule::deletePreset(const OstrelMessage &request)
{
    QString channelUid;
    QJsonObject capability;
    if (const int code = capabilityOf(request, channelUid, capability))
        return code;
    QSqlQuery q
        = store().query(QStringLiteral("DELETE FROM ptz_presets WHERE channel_uid = ? AND preset_index = ?"));
    q.addBindValue(channelUid);
    q.addBindValue(static_cast<const OstrelDelPTZPresetRequestMessage &>(request).preset_index);
    return q.exec() && q.numRowsAffected() > 0 ? 0 : kDeviceRefusedCode;
}

int PtzModule::tours(const OstrelMessage &request, OstrelResponseMessage &answer)
{
    QString channelUid;
    QJsonObject capability;
    if (const int code = capabilityOf(request, channelUid, capability))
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

int PtzModule::addTour(const OstrelMessage &request)
{
    QString channelUid;
    QJsonObject capability;
    if (const int code = capabilityOf(request, channelUid, capability))
        return code;
    const QJsonObject fields = messageFields(request);
    const int index = fields.value(QLatin1String("tour_index")).toInt();
    if (index < capability.value(QLatin1String("tour_min")).toInt()
        || index > capability.value(QLatin1String("tour_max")).toInt())
        return kDeviceRefusedCode;
    QSqlQuery q = store().query(QStringLiteral("INSERT OR REPLACE INTO ptz_tours VALUES(?, ?, ?, ?)"));
    q.addBindValue(channelUid);
    q.addBindValue(index);
    q.addBindValue(fields.value(QLatin1String("tour_name")).toString());
    q.addBindValue(compactJson(fields.value(QLatin1String("tour_points"))));
    return q.exec() ? 0 : kDeviceRefusedCode;
}

int PtzModule::deleteTours(const OstrelMessage &request)
{
    QString channelUid;
    QJsonObject capability;
    if (const int code = capabilityOf(request, channelUid, capability))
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

QVector<HandlerEntry> PtzModule::handlers()
{
    using Answered = int (PtzModule::*)(const OstrelMessage &, OstrelResponseMessage &);
    using Done = int (PtzModule::*)(const OstrelMessage &);
    // Reading the abilities is a read of the channel's state; everything
    // else steers the camera.
    const AccessRule ptz = AccessRule::anyUser().device(DeviceUse::Ptz);
    const AccessRule read = AccessRule::anyUser().device(DeviceUse::ReadState);
    const auto answered = [this](const char *className, Answered run, const AccessRule &access) {
        return HandlerEntry { QLatin1String(className), access,
            [this, run](const OstrelMessage &r, OstrelResponseMessage &a, const RequestContext &) {
                return (this->*run)(r, a);
            } };
    };
    const auto done = [this, ptz](const char *className, Done run) {
        return HandlerEntry { QLatin1String(className), ptz,
            [this, run](const OstrelMessage &r, OstrelResponseMessage &, const RequestContext &) {
                return (this->*run)(r);
            } };
    };
    return {
        done("OstrelPTZCtrlRequestMessage", &PtzModule::control),
        answered("OstrelPTZAbilityRequestMessage", &PtzModule::ability, read),
        answered("OstrelGetPTZPresetRequestMessage", &PtzModule::presets, ptz),
        done("OstrelAddPTZPresetRequestMessage", &PtzModule::addPreset),
        done("OstrelDelPTZPresetRequestMessage", &PtzModule::deletePreset),
        answered("OstrelGetPTZTourRequestMessage", &PtzModule::tours, ptz),
        done("OstrelAddPTZTourRequestMessage", &PtzModule::addTour),
        done("OstrelDelPTZTourRequestMessage", &PtzModule::deleteTours),
    };
}

} // namespace demo
