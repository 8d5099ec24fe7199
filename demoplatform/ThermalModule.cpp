#include "ThermalModule.h"

#include "ControlArgs.h"
#include "DeviceHoldings.h"
#include "MenuIds.h"
#include "ModuleHandler.h"
#include "PageWindow.h"
#include "PlatformStore.h"
#include "StoreTransaction.h"
#include "TimeText.h"

#include <OstrelJson.h>
#include <OstrelMessages.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QtMath>

namespace demo {

namespace {

constexpr int kBadParameter = -8005;
constexpr qint64 kSeedHistoryStepSeconds = 1800;
// Live pages read the temperatures every few seconds: older history goes.
constexpr qint64 kHistoryKeptSeconds = 31LL * 24 * 3600;
// The temperature around which a newly drawn area's readings move.
constexpr double kDefaultAreaBase = 30.0;

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QJsonObject objectOf(const QString &json)
{
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

bool strategyFromRow(const QSqlQuery &q, ST_MSGThermalStrategyParamsInfo &policy)
{
    ostrel::WireError error;
    if (!ostrel::recordFromJson(objectOf(q.value(1).toString()), policy, &error))
        return false;
    policy.id = q.value(0).toInt();
    return true;
}

} // namespace

bool ThermalModule::createTables(QString *errorText)
{
    return execAll(
        { QStringLiteral("CREATE TABLE IF NOT EXISTS thermal_channels(channel_uid TEXT PRIMARY KEY, "
                         "abilities TEXT NOT NULL)"),
            // One group per channel: its measure mode, the reserved value and
            // the areas (each stored whole as its record's JSON).
            QStringLiteral("CREATE TABLE IF NOT EXISTS thermal_groups(channel_uid TEXT PRIMARY KEY, "
                           "measure_mode INTEGER NOT NULL, param_reserved INTEGER NOT NULL)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS thermal_areas(channel_uid TEXT NOT NULL, "
                           "area_id INTEGER NOT NULL, area_name TEXT NOT NULL, body TEXT NOT NULL, "
                           "base REAL NOT NULL, PRIMARY KEY(channel_uid, area_id))"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS thermal_history(channel_uid TEXT NOT NULL, "
                           "area_id INTEGER NOT NULL, at INTEGER NOT NULL, max_t REAL NOT NULL, "
                           "min_t REAL NOT NULL, avg_t REAL NOT NULL, max_x INTEGER NOT NULL, "
                           "max_y INTEGER NOT NULL)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS thermal_history_by_time ON "
                           "thermal_history(channel_uid, at)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS thermal_strategies(id INTEGER PRIMARY KEY "
                           "AUTOINCREMENT, channel_uid TEXT NOT NULL, body TEXT NOT NULL)") },
        errorText);
}

bool ThermalModule::seed(const QJsonObject &fixture, QString *errorText)
{
    const QJsonObject own = moduleFixture(fixture);
    for (const QJsonValue &value : own.value(QStringLiteral("channels")).toArray()) {
        const QJsonObject channel = value.toObject();
        const QString uid = channel.value(QStringLiteral("uid")).toString();
        QSqlQuery q = store().query(QStringLiteral("INSERT INTO thermal_channels VALUES(?, ?)"));
        q.addBindValue(uid);
        q.addBindValue(compact(channel.value(QStringLiteral("abilities")).toObject()));
        bool isDone = q.exec();
        // An area is its record's fields and the base of its temperatures.
        OstrelThermalTemperatureParam group;
        group.measure_mode = channel.value(QStringLiteral("measureMode")).toInt(0);
        group.param_reserved = channel.value(QStringLiteral("paramReserved")).toInt(-99999);
        QMap<int, double> bases;
        for (const QJsonValue &areaValue : channel.value(QStringLiteral("areas")).toArray()) {
            const QJsonObject area = areaValue.toObject();
            ST_ThermalAreaEntry entry;
            ostrel::WireError error;
            isDone = isDone && ostrel::recordFromJson(area, entry, &error);
            bases.insert(entry.area_id, area.value(QStringLiteral("base")).toDouble(kDefaultAreaBase));
            group.areas.push_back(entry);
        }
        isDone = isDone && storeGroup(uid, group, bases);
        // The day before the first start, so the history page has a curve.
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const int hours = own.value(QStringLiteral("historyHours")).toInt(24);
        for (qint64 at = now - hours * 3600; isDone && at < now; at += kSeedHistoryStepSeconds)
            isDone = recordHistory(uid, at);
        if (!isDone) {
            if (errorText)
                *errorText = QStringLiteral("thermal: cannot seed channel %1").arg(uid);
            return false;
        }
    }
    return true;
}

QVector<HandlerEntry> ThermalModule::handlers()
{
    const AccessRule live = AccessRule::anyUser().device(DeviceUse::ReadState);
    const AccessRule thermal = AccessRule::menu(menu::kThermalTemperature).device(DeviceUse::ReadState);
    const AccessRule settings = thermal.device(DeviceUse::Configure);
    const AccessRule configure = AccessRule::menu(menu::kDeviceConfiguration).device(DeviceUse::Configure);
    return { memberHandler(this, live, &ThermalModule::ability),
        memberHandler(this, live, &ThermalModule::areaInfo),
        memberHandler(this, configure, &ThermalModule::setAreaInfo),
        memberHandler(this, live, &ThermalModule::areaTemperatures),
        memberHandler(this, live, &ThermalModule::pointTemperature),
        memberHandler(this, thermal, &ThermalModule::history),
        memberHandler(this, settings, &ThermalModule::addStrategy),
        memberHandler(this, settings, &ThermalModule::setStrategy),
        memberHandler(this, thermal, &ThermalModule::getStrategies) };
}

QVector<ControlEntry> ThermalModule::controls()
{
    return { { QStringLiteral("thermal-policy"), [this](const ControlArgs &args) { return addPolicy(args); } } };
}

QJsonObject ThermalModule::addPolicy(const ControlArgs &args)
{
    const auto refuse = [](const QString &text) {
        return QJsonObject { { QStringLiteral("ok"), false }, { QStringLiteral("error"), text } };
    };
    const QString uid = args.value(QStringLiteral("channel"));
    if (!isThermalChannel(uid))
        return refuse(QStringLiteral("--channel: not a thermal channel"));
    bool ok[3] = { true, true, true };
    ST_MSGThermalStrategyParamsInfo policy;
    policy.id = 0;
    policy.channel_uid = uid.toStdString();
    policy.enable = int(args.number(QStringLiteral("enable"), 1, &ok[0]));
    policy.snap_interval = int(args.number(QStringLiteral("interval"), 1, &ok[1]));
    policy.snap_count = int(args.number(QStringLiteral("count"), 1, &ok[2]));
    if (!(ok[0] && ok[1] && ok[2]))
        return refuse(QStringLiteral("--enable, --interval and --count take numbers"));
    QSqlQuery q
        = store().query(QStringLiteral("INSERT INTO thermal_strategies(channel_uid, body) VALUES(?, ?)"));
    q.addBindValue(uid);
    q.addBindValue(compact(ostrel::recordToJson(policy)));
    if (!q.exec())
        return refuse(QStringLiteral("store"));
    return { { QStringLiteral("ok"), true }, { QStringLiteral("id"), q.lastInsertId().toInt() } };
}

double ThermalModule::areaTemperature(double base, qint64 atSeconds)
{
    const QDateTime at = QDateTime::fromSecsSinceEpoch(atSeconds);
    const double secondOfDay = at.time().msecsSinceStartOfDay() / 1000.0;
    const double phase = 2.0 * M_PI * (secondOfDay - 9.0 * 3600.0) / 86400.0;
    return qRound((base + 3.0 * qSin(phase)) * 10.0) / 10.0;
}

bool ThermalModule::isThermalChannel(const QString &channelUid) const
{
    QSqlQuery q = store().query(QStringLiteral("SELECT 1 FROM thermal_channels WHERE channel_uid = ?"));
    q.addBindValue(channelUid);
    return q.exec() && q.next();
}

bool ThermalModule::recordHistory(const QString &channelUid, qint64 atSeconds) const
{
    QSqlQuery areas
        = store().query(QStringLiteral("SELECT area_id, base FROM thermal_areas WHERE channel_uid = ?"));
    areas.addBindValue(channelUid);
    if (!areas.exec())
        return false;
    while (areas.next()) {
        const int areaId = areas.value(0).toInt();
        const double avg = areaTemperature(areas.value(1).toDouble(), atSeconds);
        QSqlQuery q
            = store().query(QStringLiteral("INSERT INTO thermal_history VALUES(?, ?, ?, ?, ?, ?, ?, ?)"));
        q.addBindValue(channelUid);
        q.addBindValue(areaId);
        q.addBindValue(atSeconds);
        q.addBindValue(avg + 1.2);
        q.addBindValue(avg - 1.8);
        q.addBindValue(avg);
        // Where the hottest pixel sits wanders with the minute.
        q.addBindValue(int((areaId * 37 + atSeconds / 60) % 100));
        q.addBindValue(int((areaId * 53 + atSeconds / 60) % 100));
        if (!q.exec())
            return false;
    }
    return true;
}

int ThermalModule::ability(const OstrelGetThermalAbilityRequestMessage &request,
    OstrelGetThermalAbilityResponseMessage &answer, const RequestContext &)
{
    QSqlQuery q
        = store().query(QStringLiteral("SELECT abilities FROM thermal_channels WHERE channel_uid = ?"));
    q.addBindValue(QString::fromStdString(request.getChannelUID()));
    if (!q.exec() || !q.next())
        return kBadParameter;
    const QJsonObject abilities = objectOf(q.value(0).toString());
    for (auto it = abilities.begin(); it != abilities.end(); ++it)
        answer.abilities[it.key().toStdString()] = it.value().toInt();
    return 0;
}

bool ThermalModule::storeGroup(
    const QString &channelUid, const OstrelThermalTemperatureParam &group, const QMap<int, double> &bases)
{
    QSqlQuery g = store().query(QStringLiteral("INSERT OR REPLACE INTO thermal_groups VALUES(?, ?, ?)"));
    g.addBindValue(channelUid);
    g.addBindValue(group.measure_mode);
    g.addBindValue(group.param_reserved);
    QSqlQuery clear = store().query(QStringLiteral("DELETE FROM thermal_areas WHERE channel_uid = ?"));
    clear.addBindValue(channelUid);
    if (!g.exec() || !clear.exec())
        return false;
    for (const ST_ThermalAreaEntry &entry : group.areas) {
        QSqlQuery a = store().query(QStringLiteral("INSERT OR REPLACE INTO thermal_areas VALUES(?, ?, ?, ?, ?)"));
        a.addBindValue(channelUid);
        a.addBindValue(entry.area_id);
        a.addBindValue(QString::fromStdString(entry.area_name));
        a.addBindValue(compact(ostrel::recordToJson(entry)));
        a.addBindValue(bases.value(entry.area_id, kDefaultAreaBase));
        if (!a.exec())
            return false;
    }
    return true;
}

int ThermalModule::areaInfo(const OstrelGetThermalAreaInfoRequestMessage &request,
    OstrelGetThermalAreaInfoResponseMessage &answer, const RequestContext &)
{
    const QString uid = QString::fromStdString(request.getChannelUID());
    if (!isThermalChannel(uid))
        return kBadParameter;
    OstrelThermalTemperatureParam group;
    QSqlQuery g = store().query(
        QStringLiteral("SELECT measure_mode, param_reserved FROM thermal_groups WHERE channel_uid = ?"));
    g.addBindValue(uid);
    if (!g.exec())
        return kBadParameter;
    if (g.next()) {
        group.measure_mode = g.value(0).toInt();
        group.param_reserved = g.value(1).toInt();
    }
    QSqlQuery q = store().query(
        QStringLiteral("SELECT area_id, body FROM thermal_areas WHERE channel_uid = ? ORDER BY area_id"));
    q.addBindValue(uid);
    if (!q.exec())
        return kBadParameter;
    const std::vector<int32_t> &wanted = request.getAreaIDList();
    while (q.next()) {
        const int areaId = q.value(0).toInt();
        if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), areaId) == wanted.end())
            continue;
        ST_ThermalAreaEntry entry;
        ostrel::WireError error;
        if (ostrel::recordFromJson(objectOf(q.value(1).toString()), entry, &error))
            group.areas.push_back(entry);
    }
    answer.entries.push_back(group);
    return 0;
}

int ThermalModule::setAreaInfo(const OstrelSetThermalAreaInfoRequestMessage &request,
    OstrelSetThermalAreaInfoResponseMessage &, const RequestContext &)
{
    const QString uid = QString::fromStdString(request.getChannelUID());
    const std::vector<OstrelThermalTemperatureParam> &groups = request.getThermalTemperatureParamList();
    if (!isThermalChannel(uid) || groups.empty())
        return kBadParameter;
    // An area keeps the base of its readings across redrawing.
    QMap<int, double> bases;
    QSqlQuery q = store().query(QStringLiteral("SELECT area_id, base FROM thermal_areas WHERE channel_uid = ?"));
    q.addBindValue(uid);
    if (!q.exec())
        return kBadParameter;
    while (q.next())
        bases.insert(q.value(0).toInt(), q.value(1).toDouble());
    return StoreTransaction::run(store().database(), [&] { return storeGroup(uid, groups.front(), bases); });
}

int ThermalModule::areaTemperatures(const OstrelGetThermalAreaTemperatureRequestMessage &request,
    OstrelGetThermalAreaTemperatureResponseMessage &answer, const RequestContext &)
{
    const QString uid = QString::fromStdString(request.getChannelUID());
    if (!isThermalChannel(uid))
        return kBadParameter;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QSqlQuery q
        = store().query(QStringLiteral("SELECT area_id, base FROM thermal_areas WHERE channel_uid = ?"));
    q.addBindValue(uid);
    if (!q.exec())
        return kBadParameter;
    while (q.next())
        answer.area_temperatures[q.value(0).toInt()] = float(areaTemperature(q.value(1).toDouble(), now));
    QSqlQuery prune
        = store().query(QStringLiteral("DELETE FROM thermal_history WHERE channel_uid = ? AND at < ?"));
    prune.addBindValue(uid);
    prune.addBindValue(now - kHistoryKeptSeconds);
    return prune.exec() && recordHistory(uid, now) ? 0 : kBadParameter;
}

int ThermalModule::pointTemperature(const OstrelGetThermalPointTemperatureRequestMessage &request,
    OstrelGetThermalPointTemperatureResponseMessage &answer, const RequestContext &)
{
    const QString uid = QString::fromStdString(request.getChannelUID());
    QSqlQuery q = store().query(
        QStringLiteral("SELECT COALESCE(AVG(base), 25.0) FROM thermal_areas WHERE channel_uid = ?"));
    q.addBindValue(uid);
    if (!isThermalChannel(uid) || !q.exec() || !q.next())
        return kBadParameter;
    // A point is a little warmer towards the picture's lower right.
    const double offset = ((request.point_x + request.point_y) % 20) / 10.0;
    answer.temperature
        = float(areaTemperature(q.value(0).toDouble(), QDateTime::currentSecsSinceEpoch()) + offset);
    return 0;
}

int ThermalModule::history(const OstrelGetThermalHistoryAreaTemperatureRequestMessage &request,
    OstrelGetThermalHistoryAreaTemperatureResponseMessage &answer, const RequestContext &)
{
    const OstrelQueryHistAreaTemp &query = request.getQuery();
    qint64 start = 0;
    qint64 end = std::numeric_limits<qint64>::max();
    const QString startText = QString::fromStdString(query.get_start_time());
    const QString endText = QString::fromStdString(query.get_end_time());
    if ((!startText.isEmpty() && !TimeText::toSeconds(startText, false, start))
        || (!endText.isEmpty() && !TimeText::toSeconds(endText, true, end)))
        return kBadParameter;
    // Channel and area filters are matched in code: the lists are short and
    // their values never reach the SQL text.
    QSqlQuery q = store().query(QStringLiteral(
        "SELECT h.channel_uid, a.area_name, h.at, h.area_id, h.max_t, h.min_t, h.avg_t, h.max_x, h.max_y "
        "FROM thermal_history h JOIN thermal_areas a ON a.channel_uid = h.channel_uid AND a.area_id = "
        "h.area_id "
        "WHERE h.at BETWEEN ? AND ? AND instr(a.area_name, ?) > 0 ORDER BY h.at, h.channel_uid, h.area_id"));
    q.addBindValue(start);
    q.addBindValue(end);
    q.addBindValue(QString::fromStdString(query.get_key_word()));
    if (!q.exec())
        return kBadParameter;
    const std::vector<std::string> &channels = query.get_channel_uids();
    const std::vector<int32_t> &areas = query.get_area_ids();
    const PageWindow page(query.get_page_num(), query.get_page_size());
    int total = 0;
    while (q.next()) {
        const std::string uid = q.value(0).toString().toStdString();
        const int areaId = q.value(3).toInt();
        if ((!channels.empty() && std::find(channels.begin(), channels.end(), uid) == channels.end())
            || (!areas.empty() && std::find(areas.begin(), areas.end(), areaId) == areas.end()))
            continue;
        if (total++ < page.offset() || int(answer.entries.size()) >= page.pageSize())
            continue;
        ST_HistAreaTemperature entry;
        entry.channel_uid = uid;
        entry.area_name = q.value(1).toString().toStdString();
        entry.record_time = TimeText::fromSeconds(q.value(2).toLongLong()).toStdString();
        entry.area_id = areaId;
        entry.max_temperature = q.value(4).toFloat();
        entry.min_temperature = q.value(5).toFloat();
        entry.avg_temperature = q.value(6).toFloat();
        entry.max_x = q.value(7).toInt();
        entry.max_y = q.value(8).toInt();
        answer.entries.push_back(entry);
    }
    page.fill(answer.paging, total);
    return 0;
}

int ThermalModule::addStrategy(const OstrelAddThermalStrategyRequestMessage &request,
    OstrelAddThermalStrategyResponseMessage &, const RequestContext &)
{
    ST_MSGThermalStrategyParamsInfo policy = request.getThermalStrategyParamsInfo();
    const QString uid = QString::fromStdString(policy.channel_uid);
    if (!isThermalChannel(uid))
        return kBadParameter;
    policy.id = 0;
    QSqlQuery q
        = store().query(QStringLiteral("INSERT INTO thermal_strategies(channel_uid, body) VALUES(?, ?)"));
    q.addBindValue(uid);
    q.addBindValue(compact(ostrel::recordToJson(policy)));
    return q.exec() ? 0 : kBadParameter;
}

int ThermalModule::setStrategy(const OstrelSetThermalStrategyRequestMessage &request,
    OstrelSetThermalStrategyResponseMessage &, const RequestContext &)
{
    const ST_MSGThermalStrategyParamsInfo &policy = request.getThermalStrategyParamsInfo();
    const QString uid = QString::fromStdString(policy.channel_uid);
    if (!isThermalChannel(uid))
        return kBadParameter;
    QSqlQuery q = store().query(
        QStringLiteral("UPDATE thermal_strategies SET channel_uid = ?, body = ? WHERE id = ?"));
    q.addBindValue(uid);
    q.addBindValue(compact(ostrel::recordToJson(policy)));
    q.addBindValue(policy.id);
    return q.exec() && q.numRowsAffected() == 1 ? 0 : kBadParameter;
}

int ThermalModule::getStrategies(const OstrelGetThermalStrategyRequestMessage &request,
    OstrelGetThermalStrategyResponseMessage &answer, const RequestContext &context)
{
    const QString uid = QString::fromStdString(request.getChannelUID());
    // An empty uid asks for every policy of the thermal channels the user
    // holds.
    if (!uid.isEmpty() && !isThermalChannel(uid))
        return kBadParameter;
    QSqlQuery q = store().query(uid.isEmpty()
            ? QStringLiteral("SELECT id, body, channel_uid FROM thermal_strategies ORDER BY id")
            : QStringLiteral("SELECT id, body, channel_uid FROM thermal_strategies WHERE channel_uid = ? ORDER BY id"));
    if (!uid.isEmpty())
        q.addBindValue(uid);
    if (!q.exec())
        return kBadParameter;
    while (q.next()) {
        if (uid.isEmpty() && checkHolding(store(), context.userId, q.value(2).toString(), 0, HoldingNeed {}) != 0)
            continue;
        ST_MSGThermalStrategyParamsInfo policy;
        if (strategyFromRow(q, policy))
            answer.strategies.push_back(policy);
    }
    return 0;
}

} // namespace demo
