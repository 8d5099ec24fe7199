/*
 * Simulates the areas, temperatures, snapshots and strategies of thermal channels on top of SQLite
 * tables. createTables has to run before seed, which fills the tables from the fixture; request
 * handlers and control commands then read and change the same rows. No temperature is measured: an
 * area stores a base, and areaTemperature turns base and time into a reading, so live answers and
 * history agree. Asking for the live area temperatures is also what extends the history. Areas and
 * strategies are kept as whole JSON records beside the few columns the queries need.
 */
#include "ThermalModule.h"

#include "ControlArgs.h"
#include "DeviceHoldings.h"
#include "DeviceTarget.h"
#include "MenuIds.h"
#include "ModuleHandler.h"
#include "PageWindow.h"
#include "PlatformEngine.h"
#include "PlatformStore.h"
#include "StoreTransaction.h"
#include "StoredFile.h"
#include "TimeText.h"

#include <OstrelJson.h>
#include <OstrelMessages.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QPainter>
#include <QJsonDocument>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QtMath>

namespace demo {

namespace {

// Answers a request that names an unknown channel or an unreadable time, and also one whose query
// failed. A failed area write is the exception: it answers StoreTransaction::kFailedCode.
constexpr int kBadParameter = -8005;
// Half an hour between seeded readings: the usual 24 hours give 48 moments, each with one row per
// area.
constexpr qint64 kSeedHistoryStepSeconds = 1800;
// Live pages read the temperatures every few seconds: older history goes.
constexpr qint64 kHistoryKeptSeconds = 31LL * 24 * 3600;
// The temperature around which a newly drawn area's readings move.
constexpr double kDefaultAreaBase = 30.0;

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Reads back what compact wrote. Text that is no JSON object gives an empty object rather than an
// error, so callers learn of bad text only through the record they build from it.
QJsonObject objectOf(const QString &json)
{
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

// Expects a query standing on a row with the id in column 0 and the body in column 1, so a SELECT
// used with it must keep that order. Returns false when the body does not make a record.
bool strategyFromRow(const QSqlQuery &q, ST_MSGThermalStrategyParamsInfo &policy)
{
    ostrel::WireError error;
    if (!ostrel::recordFromJson(objectOf(q.value(1).toString()), policy, &error))
        return false;
    // Set after the body is read, because added strategies are stored with id 0 in the body. The
    // row's id is the one that counts.
    policy.id = q.value(0).toInt();
    return true;
}

} // namespace

// Can run at each start, as tables and indexes already there are left alone. thermal_history has
// no key of its own, so two readings of one area in the same second are two rows.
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
                           "AUTOINCREMENT, channel_uid TEXT NOT NULL, body TEXT NOT NULL)"),
            // Over-temperature snapshots: at orders and filters them, snap_time
            // is the text the records carry.
            QStringLiteral("CREATE TABLE IF NOT EXISTS thermal_snaps(id INTEGER PRIMARY KEY AUTOINCREMENT, "
                           "channel_uid TEXT NOT NULL, at INTEGER NOT NULL, snap_time TEXT NOT NULL, "
                           "picture TEXT NOT NULL, second_picture TEXT NOT NULL)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS thermal_snaps_by_time ON thermal_snaps(channel_uid, at)") },
        errorText);
}

// Loads channels with their areas and past readings first, then the snapshots. The channel insert
// is a plain INSERT, so a uid that is already stored makes seeding fail. errorText may be null.
bool ThermalModule::seed(const QJsonObject &fixture, QString *errorText)
{
    const QJsonObject own = moduleFixture(fixture);
    for (const QJsonValue &value : own.value(QStringLiteral("channels")).toArray()) {
        const QJsonObject channel = value.toObject();
        const QString uid = channel.value(QStringLiteral("uid")).toString();
        QSqlQuery q = store().query(QStringLiteral("INSERT INTO thermal_channels VALUES(?, ?)"));
        q.addBindValue(uid);
        q.addBindValue(compact(channel.value(QStringLiteral("abilities")).toObject()));
        // Carries the first failure through the steps below: once false, no further area is parsed
        // and neither the group nor the history is stored, and a single message at the end names
        // the channel.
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
            // The base is no field of the area record, so it travels beside the group in a map by
            // area id. An area without one gets 30.0.
            bases.insert(entry.area_id, area.value(QStringLiteral("base")).toDouble(kDefaultAreaBase));
            group.areas.push_back(entry);
        }
        // The areas have to be stored before the history, because recordHistory reads their ids
        // and bases from the table.
        isDone = isDone && storeGroup(uid, group, bases);
        // The day before the first start, so the history page has a curve.
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const int hours = own.value(QStringLiteral("historyHours")).toInt(24);
        // Runs from the oldest moment up to, but not including, now. With 24 hours that is now -
        // 86400, now - 84600 and so on to now - 1800.
        for (qint64 at = now - hours * 3600; isDone && at < now; at += kSeedHistoryStepSeconds)
            isDone = recordHistory(uid, at);
        if (!isDone) {
            if (errorText)
                *errorText = QStringLiteral("thermal: cannot seed channel %1").arg(uid);
            return false;
        }
    }
    // Over-temperature snapshots over the last hours, the newest a minute ago.
    for (const QJsonValue &value : own.value(QStringLiteral("snapshots")).toArray()) {
        const QJsonObject series = value.toObject();
        SnapSeries snaps;
        snaps.channelUid = series.value(QStringLiteral("channel")).toString();
        snaps.count = series.value(QStringLiteral("count")).toInt(1);
        snaps.stepSeconds = series.value(QStringLiteral("stepSeconds")).toInt(60);
        snaps.atSeconds = QDateTime::currentSecsSinceEpoch() - 60;
        if (!addSnaps(snaps)) {
            if (errorText)
                *errorText = QStringLiteral("thermal: cannot seed the snapshots of %1").arg(snaps.channelUid);
            return false;
        }
    }
    return true;
}

QVector<HandlerEntry> ThermalModule::handlers()
{
    return { memberHandler(this, &ThermalModule::ability),
        memberHandler(this, &ThermalModule::areaInfo),
        memberHandler(this, &ThermalModule::setAreaInfo),
        memberHandler(this, &ThermalModule::areaTemperatures),
        memberHandler(this, &ThermalModule::pointTemperature),
        memberHandler(this, &ThermalModule::history),
        memberHandler(this, &ThermalModule::thermalSnaps),
        memberHandler(this, &ThermalModule::addStrategy),
        memberHandler(this, &ThermalModule::setStrategy),
        memberHandler(this, &ThermalModule::getStrategies) };
}

// The entries capture this, so the module has to outlive them. Each command answers an object with
// "ok", plus "error" when it is refused.
QVector<ControlEntry> ThermalModule::controls()
{
    return { { QStringLiteral("thermal-policy"), [this](const ControlArgs &args) { return addPolicy(args); } },
        { QStringLiteral("thermal-snap"), [this](const ControlArgs &args) { return addSnapsCommand(args); } },
        { QStringLiteral("thermal"), [this](const ControlArgs &args) { return setBase(args); } } };
}

// Moves the level around which an area's readings swing. Readings already in the history keep
// their values; later ones follow the new base, and redrawing the area with the same id keeps it.
QJsonObject ThermalModule::setBase(const ControlArgs &args)
{
    const auto refuse = [](const QString &text) {
        return QJsonObject { { QStringLiteral("ok"), false }, { QStringLiteral("error"), text } };
    };
    const QString uid = args.value(QStringLiteral("channel"));
    bool isNumber[2] = { false, false };
    const int areaId = args.value(QStringLiteral("area")).toInt(&isNumber[0]);
    const double base = args.value(QStringLiteral("base")).toDouble(&isNumber[1]);
    // Text such as "nan" or "inf" converts to a double without an error, so finiteness needs its
    // own check before the value is stored.
    if (!isNumber[0] || !isNumber[1] || !qIsFinite(base))
        return refuse(QStringLiteral("--area and --base take numbers"));
    QSqlQuery q = store().query(QStringLiteral("UPDATE thermal_areas SET base = ? WHERE channel_uid = ? AND area_id = ?"));
    q.addBindValue(base);
    q.addBindValue(uid);
    q.addBindValue(areaId);
    // Channel and area id together are the primary key, so an update touches one row or none. None
    // means the area does not exist.
    if (!q.exec() || q.numRowsAffected() != 1)
        return refuse(QStringLiteral("--channel and --area: no such area"));
    return { { QStringLiteral("ok"), true } };
}

// Checks the arguments and leaves the drawing and storing to addSnaps. Without options it makes
// one snapshot of the present moment.
QJsonObject ThermalModule::addSnapsCommand(const ControlArgs &args)
{
    const auto refuse = [](const QString &text) {
        return QJsonObject { { QStringLiteral("ok"), false }, { QStringLiteral("error"), text } };
    };
    SnapSeries series;
    series.channelUid = args.value(QStringLiteral("channel"));
    if (!isThermalChannel(series.channelUid))
        return refuse(QStringLiteral("--channel: not a thermal channel"));
    bool ok[3] = { true, true, true };
    series.count = int(args.number(QStringLiteral("count"), 1, &ok[0]));
    series.atSeconds = args.number(QStringLiteral("at"), QDateTime::currentSecsSinceEpoch(), &ok[1]);
    series.stepSeconds = args.number(QStringLiteral("step-s"), 60, &ok[2]);
    // A negative step is refused because snapshots are dated backwards from "at" and would then
    // lie after it. A step of 0 is allowed and gives them all the same time.
    if (!(ok[0] && ok[1] && ok[2]) || series.count < 1 || series.count > 10000 || series.stepSeconds < 0)
        return refuse(QStringLiteral("--count (1 to 10000), --at and --step-s take numbers"));
    series.isSamePicture = args.has(QStringLiteral("same-picture"));
    series.timeText = args.value(QStringLiteral("name-text"));
    if (!addSnaps(series))
        return refuse(QStringLiteral("store"));
    return { { QStringLiteral("ok"), true }, { QStringLiteral("count"), series.count } };
}

// Stores count snapshots, the newest at atSeconds and each further one stepSeconds earlier. With
// atSeconds 10000, count 3 and stepSeconds 60 the times are 10000, 9940 and 9880. It stops at the
// first failure and does not itself take back the rows and pictures made so far.
bool ThermalModule::addSnaps(const SnapSeries &series)
{
    // The uid stands in as the caption when the channel has no row in the channels table or the
    // lookup fails.
    QString channelName = series.channelUid;
    QSqlQuery name = store().query(QStringLiteral("SELECT name FROM channels WHERE uid = ?"));
    name.addBindValue(series.channelUid);
    if (name.exec() && name.next())
        channelName = name.value(0).toString();
    // Text needs fonts, which a process without a GUI application lacks.
    const bool canWrite = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
    // The uid comes from the store's thermal channels; the file name is
    // made of digits only.
    const QString folder = QStringLiteral("thermal/%1/").arg(series.channelUid);
    // Runs on across calls for the life of the process, so pictures drawn for the same second get
    // different names. Without it the later save would replace the earlier file.
    static int counter = 0;
    QString shared;
    for (int i = 0; i < series.count; ++i) {
        const qint64 at = series.atSeconds - i * series.stepSeconds;
        // A given text replaces only what the record and the picture show. Sorting and time
        // filters still use the computed time in "at".
        const QString time = series.timeText.isEmpty() ? TimeText::fromSeconds(at) : series.timeText;
        // Stays empty until a picture has been drawn with isSamePicture set; from then on the rows
        // reuse that one file and skip the drawing.
        QString picture = shared;
        if (picture.isEmpty()) {
            picture = folder
                + QStringLiteral("%1_%2.jpg")
                      .arg(QDateTime::fromSecsSinceEpoch(at).toString(QStringLiteral("yyyyMMddHHmmss")))
                      .arg(++counter);
            QImage image(320, 240, QImage::Format_RGB32);
            // A warm spot over a cool scene, moving with the time.
            image.fill(QColor(20, 30, 90));
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setBrush(QColor(230, 120, 30));
            painter.setPen(Qt::NoPen);
            // The centre moves right by one pixel a minute and starts over after 240: at 6000
            // seconds, minute 100, x is 140.
            painter.drawEllipse(QPoint(40 + int((at / 60) % 240), 110), 36, 36);
            if (canWrite) {
                painter.setPen(Qt::white);
                painter.drawText(QRect(6, 200, 308, 16), Qt::AlignLeft | Qt::AlignVCenter, channelName);
                painter.drawText(QRect(6, 218, 308, 16), Qt::AlignLeft | Qt::AlignVCenter, time);
            }
            painter.end();
            // The file is written before its row, so a failed save leaves no row that names it.
            // The row holds the path relative to filesDir.
            if (!StoredFile::saveImage(image, engine().filesDir() + QLatin1Char('/') + picture, "JPG", 80))
                return false;
            if (series.isSamePicture)
                shared = picture;
        }
        QSqlQuery q = store().query(QStringLiteral(
            "INSERT INTO thermal_snaps(channel_uid, at, snap_time, picture, second_picture) VALUES(?, ?, ?, ?, '')"));
        q.addBindValue(series.channelUid);
        q.addBindValue(at);
        q.addBindValue(time);
        q.addBindValue(picture);
        if (!q.exec())
            return false;
    }
    return true;
}

// Answers one page of the snapshots of the named channels, newest first; those of the same time
// follow in the order they were stored. Without times the whole range is searched. An empty
// channel list matches nothing, unlike in history.
int ThermalModule::thermalSnaps(const OstrelGetThermalSnapRequestMessage &request,
    OstrelGetThermalSnapResponseMessage &answer, const RequestContext &)
{
    // An empty time leaves its limit at these widest values, so one query serves open and closed
    // ranges. A time that is given but cannot be read refuses the request.
    qint64 start = 0;
    qint64 end = std::numeric_limits<qint64>::max();
    const QString startText = QString::fromStdString(request.start_time);
    const QString endText = QString::fromStdString(request.end_time);
    if ((!startText.isEmpty() && !TimeText::toSeconds(startText, false, start))
        || (!endText.isEmpty() && !TimeText::toSeconds(endText, true, end)))
        return kBadParameter;
    // The router has checked that the user holds every channel named; the
    // uids are matched in code and never reach the SQL text.
    const std::vector<std::string> &channels = request.getChannelUIDList();
    QSqlQuery q = store().query(QStringLiteral("SELECT channel_uid, snap_time, picture, second_picture FROM "
                                               "thermal_snaps WHERE at BETWEEN ? AND ? ORDER BY at DESC, id"));
    q.addBindValue(start);
    q.addBindValue(end);
    if (!q.exec())
        return kBadParameter;
    // Holds the matches of all pages, because the paging needs their full number before a page can
    // be cut out.
    QVector<ST_MSGThermalSnapInfo> kept;
    while (q.next()) {
        const std::string uid = q.value(0).toString().toStdString();
        if (std::find(channels.begin(), channels.end(), uid) == channels.end())
            continue;
        ST_MSGThermalSnapInfo snap;
        snap.channel_uid = uid;
        snap.snap_time = q.value(1).toString().toStdString();
        snap.picture_path = q.value(2).toString().toStdString();
        snap.second_picture_path = q.value(3).toString().toStdString();
        kept.append(snap);
    }
    const PageWindow page = PageWindow::listPage(kept.size(), request.page_num, request.page_size, answer.paging);
    const int first = page.firstRow(kept.size());
    for (int i = 0; i < page.rowCount(kept.size()); ++i)
        answer.snaps.push_back(kept.at(first + i));
    // Counts the snapshots in this answer, not the matches on other pages.
    answer.record_count = int(answer.snaps.size());
    return 0;
}

// The control command's way to add a strategy: it builds the record from the arguments and stores
// it in the same form as addStrategy, but also reports the new id.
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

// A daily sine wave of 3 degrees around the base, rounded to a tenth, by local time. The phase is
// zero at 09:00, so a base of 30 gives 30.0 then, 33.0 at 15:00 and 27.0 at 03:00. The same base
// and second always give the same value within one time zone, which is what lets separate callers
// agree.
double ThermalModule::areaTemperature(double base, qint64 atSeconds)
{
    const QDateTime at = QDateTime::fromSecsSinceEpoch(atSeconds);
    const double secondOfDay = at.time().msecsSinceStartOfDay() / 1000.0;
    const double phase = 2.0 * M_PI * (secondOfDay - 9.0 * 3600.0) / 86400.0;
    return qRound((base + 3.0 * qSin(phase)) * 10.0) / 10.0;
}

// A failed query counts as "not a thermal channel", so callers refuse the request in that case
// too.
bool ThermalModule::isThermalChannel(const QString &channelUid) const
{
    QSqlQuery q = store().query(QStringLiteral("SELECT 1 FROM thermal_channels WHERE channel_uid = ?"));
    q.addBindValue(channelUid);
    return q.exec() && q.next();
}

// Adds one history row per area of the channel for the given moment. A channel without areas
// succeeds and adds nothing. Both seed and areaTemperatures use it, so seeded and live rows follow
// the same rule.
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
        // The spread around the average is fixed: an average of 33.0 is stored with maximum 34.2
        // and minimum 31.2. areaTemperatures uses the same two offsets, and changing one place
        // alone would make answer and history differ.
        q.addBindValue(avg + 1.2);
        q.addBindValue(avg - 1.8);
        q.addBindValue(avg);
        // Where the hottest pixel sits wanders with the minute.
        q.addBindValue(int((areaId * 37 + atSeconds / 60) % 100));
        // Both coordinates stay between 0 and 99. Area 2 at 3000 seconds, minute 50, gives x = (74
        // + 50) % 100 = 24 and y = (106 + 50) % 100 = 56.
        q.addBindValue(int((areaId * 53 + atSeconds / 60) % 100));
        if (!q.exec())
            return false;
    }
    return true;
}

// The abilities are copied from the fixture's JSON as name and number, whatever the names are. A
// value that is no number is answered as 0.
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

// Replaces the channel's group and its whole set of areas, so an area missing from the new group
// is gone afterwards. It opens no transaction itself; setAreaInfo wraps it in one so that a
// failure halfway brings the old areas back.
bool ThermalModule::storeGroup(
    const QString &channelUid, const OstrelThermalTemperatureParam &group, const QMap<int, double> &bases)
{
    QSqlQuery g = store().query(QStringLiteral("INSERT OR REPLACE INTO thermal_groups VALUES(?, ?, ?)"));
    g.addBindValue(channelUid);
    g.addBindValue(group.measure_mode);
    g.addBindValue(group.param_reserved);
    // The old rows go first, since INSERT OR REPLACE alone would leave areas that were removed
    // from the drawing. If the group names an id twice, the last entry stays.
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
        // The caller supplies the bases because the rows that held them have just been deleted. An
        // id not in the map is a new area and starts at 30.0.
        a.addBindValue(bases.value(entry.area_id, kDefaultAreaBase));
        if (!a.exec())
            return false;
    }
    return true;
}

// Answers exactly one group, rebuilt from its two tables, even when the channel has no areas.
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
    // Without a stored group row the record keeps its own defaults.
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
        // An empty id list asks for the channel's areas without a filter. Ids that do not exist
        // are simply missing from the answer.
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

// Stores the first group of the request, as a channel has one group; further groups are ignored.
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
    // Has to be read before storeGroup runs, which deletes these rows. If areas 1 and 2 exist and
    // the request sends 2 and 3, area 2 keeps its base and area 3 gets the default.
    while (q.next())
        bases.insert(q.value(0).toInt(), q.value(1).toDouble());
    return StoreTransaction::run(store().database(), [&] { return storeGroup(uid, groups.front(), bases); });
}

// Besides answering, each call writes the readings to the history and clears old ones, so the
// history grows with the number of reads.
int ThermalModule::areaTemperatures(const OstrelGetThermalAreaTemperatureRequestMessage &request,
    OstrelGetThermalAreaTemperatureResponseMessage &answer, const RequestContext &)
{
    const QString uid = QString::fromStdString(request.getChannelUID());
    if (!isThermalChannel(uid))
        return kBadParameter;
    // Taken once and used for the answer, the pruning and the new rows, so the history holds the
    // very readings answered here.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QSqlQuery q
        = store().query(QStringLiteral("SELECT area_id, base FROM thermal_areas WHERE channel_uid = ?"));
    q.addBindValue(uid);
    if (!q.exec())
        return kBadParameter;
    while (q.next()) {
        // The same readings the history keeps for this moment.
        const double avg = areaTemperature(q.value(1).toDouble(), now);
        OstrelThermalAreaTemperature area;
        area.set_area_info_id(q.value(0).toInt());
        area.set_temperature_max(float(avg + 1.2));
        area.set_temperature_min(float(avg - 1.8));
        area.set_temperature_ave(float(avg));
        answer.area_temperatures.push_back(area);
    }
    QSqlQuery prune
        = store().query(QStringLiteral("DELETE FROM thermal_history WHERE channel_uid = ? AND at < ?"));
    prune.addBindValue(uid);
    // Only this channel's rows older than 31 days, 2,678,400 seconds, go. A channel whose
    // temperatures are not read keeps its old rows.
    prune.addBindValue(now - kHistoryKeptSeconds);
    return prune.exec() && recordHistory(uid, now) ? 0 : kBadParameter;
}

// Takes the average base of the channel's areas through the daily wave and adds a small offset for
// the position. A channel without areas uses 25.0 as its base.
int ThermalModule::pointTemperature(const OstrelGetThermalPointTemperatureRequestMessage &request,
    OstrelGetThermalPointTemperatureResponseMessage &answer, const RequestContext &)
{
    const QString uid = QString::fromStdString(request.getChannelUID());
    QSqlQuery q = store().query(
        QStringLiteral("SELECT COALESCE(AVG(base), 25.0) FROM thermal_areas WHERE channel_uid = ?"));
    q.addBindValue(uid);
    // The average query gives a row even for an unknown channel, so the channel has to be checked
    // separately.
    if (!isThermalChannel(uid) || !q.exec() || !q.next())
        return kBadParameter;
    // A point is a little warmer towards the picture's lower right.
    const double offset = ((request.point_x + request.point_y) % 20) / 10.0;
    // The offset lies between 0.0 and 1.9 and repeats every 20 pixels for coordinates from zero
    // up: point (13, 14) gives 27 % 20 = 7, so 0.7 is added after the rounding.
    answer.temperature
        = float(areaTemperature(q.value(0).toDouble(), QDateTime::currentSecsSinceEpoch()) + offset);
    return 0;
}

// Reads the history rows of the time range in time order and passes each through the filters, then
// the alarm test, then the interval thinning, and last the page window. That order matters: a row
// dropped by an earlier step neither starts an interval nor counts towards the total.
int ThermalModule::history(const OstrelGetThermalHistoryAreaTemperatureRequestMessage &request,
    OstrelGetThermalHistoryAreaTemperatureResponseMessage &answer, const RequestContext &context)
{
    // Of the channels the user holds: no channel named ("all devices") is
    // all of those.
    const Holdings &held = *context.holdings;
    const OstrelQueryHistAreaTemp &query = request.getQuery();
    qint64 start = 0;
    qint64 end = std::numeric_limits<qint64>::max();
    const QString startText = QString::fromStdString(query.start_time);
    const QString endText = QString::fromStdString(query.end_time);
    if ((!startText.isEmpty() && !TimeText::toSeconds(startText, false, start))
        || (!endText.isEmpty() && !TimeText::toSeconds(endText, true, end)))
        return kBadParameter;
    // Channel, area, name and temperature filters are matched in code: the
    // lists are short and their values never reach the SQL text.
    QSqlQuery q = store().query(QStringLiteral(
        "SELECT h.channel_uid, a.area_name, h.at, h.area_id, h.max_t, h.min_t, h.avg_t, a.body, "
        "COALESCE(d.name, h.channel_uid), COALESCE(d.uid, ''), COALESCE(d.type_id, 0), COALESCE(c.name, ''), "
        "(SELECT COUNT(*) FROM channels n WHERE n.device_id = c.device_id) "
        "FROM thermal_history h JOIN thermal_areas a ON a.channel_uid = h.channel_uid AND a.area_id = h.area_id "
        "LEFT JOIN channels c ON c.uid = h.channel_uid LEFT JOIN devices d ON d.id = c.device_id "
        "WHERE h.at BETWEEN ? AND ? ORDER BY h.at, h.channel_uid, h.area_id"));
    // The inner join on thermal_areas hides readings of an area that no longer exists, though its
    // rows stay in the history. The left joins keep readings of a channel that has no channel or
    // device row; its uid is then used as the device name.
    q.addBindValue(start);
    q.addBindValue(end);
    if (!q.exec())
        return kBadParameter;
    QSet<QString> channels;
    for (const ST_HistChannel &channel : query.channel_uids)
        channels.insert(QString::fromStdString(channel.channel_uid));
    const std::vector<int32_t> &areas = query.area_ids;
    const QString keyword = QString::fromStdString(query.key_word);
    // Zero for both limits means no temperature filter. If either is set, both apply and include
    // their ends: 30 and 40 keep maxima from 30 to 40.
    const bool isRanged = query.min_temperature != 0.0f || query.max_temperature != 0.0f;
    // A negative interval becomes 0, which turns the thinning off.
    const qint64 interval = qMax(0, query.interval);
    QHash<QString, double> alarmValues; // "<channel>#<area>" -> the area's alarm value
    QHash<QString, qint64> lastKept; // the same key -> time of its last record kept
    const PageWindow page(request.page_num, request.page_size);
    int total = 0;
    while (q.next()) {
        const QString uid = q.value(0).toString();
        const QString areaName = q.value(1).toString();
        const qint64 at = q.value(2).toLongLong();
        const int areaId = q.value(3).toInt();
        const double maximum = q.value(4).toDouble();
        // A camera of several channels is named by the channel, as the
        // client names it; any other device by its own name.
        const QString deviceName
            = PlatformStore::isSingleChannelKind(q.value(10).toInt()) && q.value(12).toInt() > 1
            ? q.value(11).toString()
            : q.value(8).toString();
        // The row's maximum is what the temperature range tests. The keyword may occur in either
        // the device or the area name, with case respected.
        if ((!channels.isEmpty() && !channels.contains(uid)) || !held.holdsUid(uid)
            || (!areas.empty() && std::find(areas.begin(), areas.end(), areaId) == areas.end())
            || (!keyword.isEmpty() && !deviceName.contains(keyword) && !areaName.contains(keyword))
            || (isRanged && (maximum < query.min_temperature || maximum > query.max_temperature)))
            continue;
        const QString key = uid + QLatin1Char('#') + QString::number(areaId);
        // The area's record is parsed once per area and not once per row, as one area can have
        // many readings in the range.
        if (!alarmValues.contains(key)) {
            ST_ThermalAreaEntry area;
            ostrel::WireError error;
            ostrel::recordFromJson(objectOf(q.value(7).toString()), area, &error);
            // The value -99999 stands for an alarm that is not set; it is answered as 0.
            alarmValues.insert(key, area.alarm_value == -99999.0f ? 0.0 : double(area.alarm_value));
        }
        const double alarm = alarmValues.value(key);
        // Type 2 keeps only readings whose maximum reaches the area's alarm value. An unset alarm
        // compares as 0, so any maximum from 0 up passes.
        if (query.temperature_type == 2 && maximum < alarm)
            continue;
        if (interval > 0) {
            const auto kept = lastKept.constFind(key);
            // Measured from the last kept record of the same area, not on a fixed grid. With an
            // interval of 600, readings at 0, 400, 700 and 1100 keep 0 and 700, since 1100 comes
            // before 1300.
            if (kept != lastKept.constEnd() && at < kept.value() + interval)
                continue;
            lastKept.insert(key, at);
        }
        // The loop runs on after the page is full, because the total has to count the remaining
        // matches. With offset 20 and page size 10, matches 0 to 19 are counted only, 20 to 29 are
        // answered and the rest are counted only.
        if (total++ < page.offset() || int(answer.entries.size()) >= page.pageSize())
            continue;
        ST_HistAreaTemperature entry;
        entry.device_name = deviceName.toStdString();
        entry.area_name = areaName.toStdString();
        entry.record_time = TimeText::fromSeconds(at).toStdString();
        entry.max_temperature = float(maximum);
        entry.min_temperature = q.value(5).toFloat();
        entry.ave_temperature = q.value(6).toFloat();
        entry.alarm_temperature = float(alarm);
        // The dome camera DEV00017 reads its areas at preset 1.
        entry.preset_number = q.value(9).toString() == QLatin1String("DEV00017") ? 1 : 0;
        answer.entries.push_back(entry);
    }
    page.fill(answer.paging, total);
    return 0;
}

// Works on a copy of the request's record, so the id can be cleared: the database gives the new
// row its number, and an id sent by the client has no effect.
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

// Replaces the whole record of the strategy with the given id and may move it to another thermal
// channel. The channel column and the body are written together, because getStrategies selects by
// the column and answers from the body.
int ThermalModule::setStrategy(const OstrelSetThermalStrategyRequestMessage &request,
    OstrelSetThermalStrategyResponseMessage &, const RequestContext &context)
{
    const ST_MSGThermalStrategyParamsInfo &policy = request.getThermalStrategyParamsInfo();
    const QString uid = QString::fromStdString(policy.channel_uid);
    if (!isThermalChannel(uid))
        return kBadParameter;
    // The policy changed is one of a channel the user holds too, not only
    // the channel it is moved to.
    QSqlQuery stored = store().query(QStringLiteral("SELECT channel_uid FROM thermal_strategies WHERE id = ?"));
    stored.addBindValue(policy.id);
    // An id that is not stored passes this check and is refused below, where the update changes no
    // row.
    if (stored.exec() && stored.next()
        && checkHolding(store(), context.userId, stored.value(0).toString(), 0, HoldingNeed {}) == kNoRightCode)
        return kNoRightCode;
    QSqlQuery q = store().query(
        QStringLiteral("UPDATE thermal_strategies SET channel_uid = ?, body = ? WHERE id = ?"));
    q.addBindValue(uid);
    q.addBindValue(compact(ostrel::recordToJson(policy)));
    q.addBindValue(policy.id);
    return q.exec() && q.numRowsAffected() == 1 ? 0 : kBadParameter;
}

// Lists strategies in the order of their ids, for one channel or across channels.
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
    // Only the query for one channel has a placeholder to fill.
    if (!uid.isEmpty())
        q.addBindValue(uid);
    if (!q.exec())
        return kBadParameter;
    while (q.next()) {
        // A channel that fails the check is passed over rather than refusing the request, so the
        // user gets the strategies of the channels that remain.
        if (uid.isEmpty() && checkHolding(store(), context.userId, q.value(2).toString(), 0, HoldingNeed {}) != 0)
            continue;
        ST_MSGThermalStrategyParamsInfo policy;
        // A strategy whose stored body cannot be read is left out, and the others are still
        // answered.
        if (strategyFromRow(q, policy))
            answer.strategies.push_back(policy);
    }
    return 0;
}

} // namespace demo
