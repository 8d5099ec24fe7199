#include "StatisticsModule.h"

#include "HealthModule.h"
#include "LibraryMasks.h"

#include "ControlArgs.h"
#include "MenuIds.h"
#include "PlatformEngine.h"
#include "PlatformStore.h"
#include "StatisticsQueries.h"
#include "TimeText.h"

#include <QDateTime>
#include <QJsonArray>
#include <QSqlQuery>

namespace demo {

namespace {

constexpr int kMaxEventsPerCommand = 2000000;
// A stats-event temperature without --celsius: over the limit of the
// seeded temperature parameters, or (--type 0) under it.
constexpr double kOverLimitCelsius = 38.5;
constexpr double kNormalCelsius = 36.5;

// The stored alarms and snapshots as events: what a row of the table
// gives, with "new" naming the row (times are local "yyyy-MM-dd HH:mm:ss";
// a row whose time does not parse is not counted).
struct StoredEventLink {
    const char *trigger;
    const char *table;
    const char *timeColumn;
    const char *event; // source, at, org_id, subject, code, a1, a2, a3
};

#define CORVANE_CHANNEL_ORG                                                                                    \
    "COALESCE((SELECT d.org_id FROM channels c JOIN devices d ON d.id = c.device_id WHERE c.uid = "            \
    "new.channel_uid), 0)"

const StoredEventLink kStoredEventLinks[] = {
    { "stats_alarm_record", "alarm_records", "alarm_time",
        "1, CAST(strftime('%s', new.alarm_time, 'utc') AS INTEGER), "
        "COALESCE((SELECT org_id FROM devices WHERE id = new.device_id), 0), COALESCE(new.uid, ''), "
        "COALESCE(new.alarm_type_code, 0), 0, 0, 0" },
    { "stats_snapshot_stored", "snapshots_stored", "snap_time",
        "3, CAST(strftime('%s', new.snap_time, 'utc') AS INTEGER), " CORVANE_CHANNEL_ORG ", new.channel_uid, "
        "new.kind, 0, 0, 0" },
    // Pedestrians and vehicles of the multi-object cameras, pushed or kept
    // by the platform, with the attributes the traffic details count
    // (vehicle type, brand, colour; age group, sex).
    { "stats_snapshot_attributes", "snapshots_attributes", "snap_time",
        "3, CAST(strftime('%s', new.snap_time, 'utc') AS INTEGER), " CORVANE_CHANNEL_ORG ", new.channel_uid, "
        "new.kind, CASE new.kind WHEN 4 THEN new.vehicle_type ELSE new.age_group END, "
        "CASE new.kind WHEN 4 THEN new.brand ELSE new.gender END, CASE new.kind WHEN 4 THEN new.color ELSE 0 END" },
};

#undef CORVANE_CHANNEL_ORG

const QString kEventInsert = QStringLiteral("INSERT INTO stats_events(source, at, org_id, subject, code, a1, a2, a3) ");

QString triggerOf(const StoredEventLink &link)
{
    return QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER INSERT ON %2 WHEN strftime('%s', new.%3) "
                          "IS NOT NULL BEGIN %4SELECT %5; END")
        .arg(QLatin1String(link.trigger), QLatin1String(link.table), QLatin1String(link.timeColumn),
            kEventInsert, QLatin1String(link.event));
}

// The rows stored before the link existed, in the order they were stored.
QString importOf(const StoredEventLink &link)
{
    return QStringLiteral("%1SELECT %2 FROM %3 AS new WHERE strftime('%s', new.%4) IS NOT NULL "
                          "ORDER BY new.rowid")
        .arg(kEventInsert, QLatin1String(link.event), QLatin1String(link.table),
            QLatin1String(link.timeColumn));
}

// The online-history log: every change of a device's or channel's state
// becomes an event, whoever made it.
const char *const kLinkTriggers[] = {
    "CREATE TRIGGER IF NOT EXISTS stats_device_state AFTER UPDATE OF state ON devices "
    "WHEN old.state IS NOT new.state BEGIN INSERT INTO stats_events(source, at, org_id, subject, code) "
    "VALUES(2, CAST(strftime('%s', 'now') AS INTEGER), new.org_id, new.uid, new.state); END",
    "CREATE TRIGGER IF NOT EXISTS stats_channel_state AFTER UPDATE OF state ON channels "
    "WHEN old.state IS NOT new.state BEGIN INSERT INTO stats_events(source, at, org_id, subject, code) "
    "VALUES(2, CAST(strftime('%s', 'now') AS INTEGER), "
    "COALESCE((SELECT org_id FROM devices WHERE id = new.device_id), 0), new.uid, new.state); END",
};

const QHash<QString, EventSource> &sourceNames()
{
    static const QHash<QString, EventSource> names = { { QStringLiteral("alarm"), EventSource::Alarm },
        { QStringLiteral("online"), EventSource::Online }, { QStringLiteral("snap"), EventSource::Snapshot },
        { QStringLiteral("temperature"), EventSource::Temperature } };
    return names;
}

QJsonObject reply(bool isOk, const QString &error, int added = 0)
{
    QJsonObject out { { QStringLiteral("ok"), isOk } };
    if (isOk)
        out.insert(QStringLiteral("added"), added);
    else
        out.insert(QStringLiteral("error"), error);
    return out;
}

// Snapshot attributes that vary with the event's number: vehicle type,
// brand and colour for vehicles; age band and sex for pedestrians.
void snapAttributes(int imageType, int n, int attributes[3])
{
    attributes[0] = imageType == 4 ? 1 + n % 5 : 1 + n % 4;
    attributes[1] = imageType == 4 ? 1 + (n * 7) % 20 : 1 + n % 2;
    attributes[2] = imageType == 4 ? 1 + (n * 3) % 10 : 0;
}

} // namespace

StatisticsModule::StatisticsModule(PlatformEngine &engine)
    : PlatformModule(engine)
    , m_counts(std::make_unique<StatisticsCounts>(engine.store()))
    , m_queries(std::make_unique<StatisticsQueries>(engine.store(), *m_counts))
{
}

StatisticsModule::~StatisticsModule() = default;

bool StatisticsModule::createTables(QString *errorText)
{
    // Temperatures are the health archives' readings, read where they are
    // kept: the events of them that earlier stores counted go.
    QStringList statements = StatisticsCounts::schema();
    statements << QStringLiteral("DELETE FROM stats_events WHERE source = 4")
               << QStringLiteral("DELETE FROM stats_counts WHERE source = 4");
    statements << QStringLiteral("DROP TRIGGER IF EXISTS stats_health_reading");
    for (const char *trigger : kLinkTriggers)
        statements << QLatin1String(trigger);
    for (const StoredEventLink &link : kStoredEventLinks)
        statements << triggerOf(link);
    return execAll(statements, errorText);
}

bool StatisticsModule::seed(const QJsonObject &fixture, QString *errorText)
{
    // Alarms and snapshots stored before the links existed.
    QStringList imports;
    for (const StoredEventLink &link : kStoredEventLinks)
        imports << importOf(link);
    if (!execAll(imports, errorText) || !seedEvents(moduleFixture(fixture))) {
        if (errorText)
            *errorText = QStringLiteral("statistics: cannot seed the events");
        return false;
    }
    return true;
}

// Alarms on every channel and snapshots on the snapshot channels over the
// hours before the first start, sparse and the same on every first start.
bool StatisticsModule::seedEvents(const QJsonObject &own)
{
    const QJsonArray alarmTypes = own.value(QStringLiteral("alarmTypes")).toArray();
    const QJsonArray snapChannels = own.value(QStringLiteral("snapChannels")).toArray();
    const int hours = own.value(QStringLiteral("hours")).toInt(24);
    const qint64 hourStart = QDateTime::currentSecsSinceEpoch() / 3600 * 3600;
    QSqlQuery channels = store().query(QStringLiteral(
        "SELECT c.uid, d.org_id, d.state FROM channels c JOIN devices d ON d.id = c.device_id ORDER BY c.id"));
    if (alarmTypes.isEmpty() || !channels.exec())
        return alarmTypes.isEmpty();
    int n = 0;
    while (channels.next()) {
        const QString uid = channels.value(0).toString();
        const int orgId = channels.value(1).toInt();
        const bool isSnapChannel = snapChannels.contains(uid);
        const bool isOnline = channels.value(2).toInt() == 1;
        for (int hour = 1; hour <= hours; ++hour) {
            const qint64 at = hourStart - hour * 3600 + (n * 137) % 3600;
            ++n;
            // Channels of online devices came online now and then.
            if (isOnline && n % 5 == 0 && !m_counts->addEvent(EventSource::Online, at, orgId, uid, 1))
                return false;
            if (n % 7 == 0
                && !m_counts->addEvent(
                    EventSource::Alarm, at, orgId, uid, alarmTypes.at(n % alarmTypes.size()).toInt()))
                return false;
            for (int k = 0; isSnapChannel && k < 1 + n % 3; ++k) {
                const int imageType = k % 2 == 0 ? 4 : 2;
                int attributes[3];
                snapAttributes(imageType, n + k, attributes);
                if (!m_counts->addEvent(EventSource::Snapshot, at + k * 60, orgId, uid, imageType,
                        attributes[0], attributes[1], attributes[2]))
                    return false;
            }
        }
    }
    return true;
}

// Counts of the devices and channels the user holds; temperatures of the
// face libraries he may query.
StatisticsQueries::Scope StatisticsModule::scopeOf(const RequestContext &context) const
{
    StatisticsQueries::Scope scope;
    const Holdings held = context.holdings ? *context.holdings
        : context.userId > 0                ? Holdings::of(store(), context.userId)
                                            : Holdings::everything();
    scope.isEverything = held.isEverything();
    scope.heldUidsJson = held.uidsJson();
    scope.isEveryGroup = held.isEverything();
    if (!scope.isEveryGroup) {
        const LibraryMasks masks(store());
        QSqlQuery groups = store().query(QStringLiteral("SELECT id FROM library_groups WHERE kind = 1"));
        if (groups.exec()) {
            while (groups.next()) {
                const int id = groups.value(0).toInt();
                if (masks.effectiveMask(context.userId, 1, id) & librarybit::kQuery)
                    scope.groupIds.append(id);
            }
        }
    }
    return scope;
}

QVector<HandlerEntry> StatisticsModule::handlers()
{
    QVector<HandlerEntry> out;
    for (const StatisticsQueries::Entry &entry : StatisticsQueries::entries()) {
        const StatisticsQueries::Answer answer = entry.answer;
        StatisticsQueries *queries = m_queries.get();
        out.append({ QLatin1String(entry.className),
            [this, queries, answer](const OstrelMessage &request, OstrelResponseMessage &reply,
                const RequestContext &context) { return (queries->*answer)(request, reply, scopeOf(context)); } });
    }
    return out;
}

QVector<ControlEntry> StatisticsModule::controls()
{
    return { { QStringLiteral("stats-event"), [this](const ControlArgs &args) { return addEvents(args); } } };
}

// stats-event --source alarm|online|snap|temperature [--uid U | --person P]
//   [--type N] [--count N] [--at "yyyy-MM-dd HH:mm:ss"] [--spread-hours H]
//   [--major M --value V] (snapshots only) [--celsius T] (temperatures only:
//   readings of the person's health archive, of T or else over the limit,
//   with --type as their over-temperature reason; --type 0 a normal one)
// Without --uid (or --person) the events go round every channel (or
// person); with --spread-hours they are spread evenly over the hours
// before --at (default now), else all fall at that moment.
QJsonObject StatisticsModule::addEvents(const ControlArgs &args)
{
    const QString sourceName = args.value(QStringLiteral("source"), QStringLiteral("alarm"));
    if (!sourceNames().contains(sourceName))
        return reply(false, QStringLiteral("stats-event --source is alarm, online, snap or temperature"));
    const EventSource source = sourceNames().value(sourceName);
    bool isCountOk = true;
    bool isTypeOk = true;
    bool isSpreadOk = true;
    const qint64 count = args.number(QStringLiteral("count"), 1, &isCountOk);
    const int type
        = int(args.number(QStringLiteral("type"), source == EventSource::Snapshot ? 4 : 1, &isTypeOk));
    const qint64 spreadHours = args.number(QStringLiteral("spread-hours"), 0, &isSpreadOk);
    // --major M --value V: snapshots whose attribute of major type M is V
    // (1-3 vehicle type, brand, colour; 4-5 person age, sex).
    bool isMajorOk = true;
    bool isValueOk = true;
    const int major = int(args.number(QStringLiteral("major"), 0, &isMajorOk));
    const int majorValue = int(args.number(QStringLiteral("value"), 0, &isValueOk));
    const int majorType = major >= 4 ? 2 : 4;
    const int majorSlot = major >= 4 ? major - 4 : major - 1;
    if (args.has(QStringLiteral("major"))
        && (source != EventSource::Snapshot || !isMajorOk || !isValueOk || major < 1 || major > 5
            || (args.has(QStringLiteral("type")) && type != majorType) || !args.has(QStringLiteral("value"))))
        return reply(false, QStringLiteral("stats-event: --major 1..5 with --value goes with --source snap"));
    const int eventType = args.has(QStringLiteral("major")) ? majorType : type;
    qint64 at = QDateTime::currentSecsSinceEpoch();
    if (!isCountOk || !isTypeOk || !isSpreadOk || count < 1 || count > kMaxEventsPerCommand || spreadHours < 0
        || (args.has(QStringLiteral("at"))
            && !TimeText::toSeconds(args.value(QStringLiteral("at")), false, at)))
        return reply(false, QStringLiteral("stats-event: bad --count, --type, --spread-hours or --at"));

    // A temperature is a reading of the person's health archive: of
    // --celsius T, else over the limit for a reason (--type) or normal for
    // --type 0.
    const bool hasCelsius = args.has(QStringLiteral("celsius"));
    bool isCelsiusOk = true;
    const double celsius = hasCelsius ? args.value(QStringLiteral("celsius")).toDouble(&isCelsiusOk)
        : type != 0                   ? kOverLimitCelsius
                                      : kNormalCelsius;
    if (hasCelsius && (source != EventSource::Temperature || !isCelsiusOk))
        return reply(false, QStringLiteral("stats-event: --celsius T goes with --source temperature"));

    // The subjects the events go round, with their organizations.
    QVector<QPair<QString, int>> subjects;
    const bool isPerson = source == EventSource::Temperature;
    const QString one = args.value(isPerson ? QStringLiteral("person") : QStringLiteral("uid"));
    QSqlQuery q = store().query(isPerson
            ? QStringLiteral("SELECT CAST(id AS TEXT), group_id FROM library_members WHERE kind = 1 ORDER BY id")
            : QStringLiteral(
                "SELECT c.uid, d.org_id FROM channels c JOIN devices d ON d.id = c.device_id ORDER BY c.id"));
    if (!one.isEmpty() && !isPerson) {
        subjects.append({ one, m_queries->orgOfUid(one) });
    } else if (q.exec()) {
        while (q.next()) {
            if (one.isEmpty() || q.value(0).toString() == one)
                subjects.append({ q.value(0).toString(), q.value(1).toInt() });
        }
    }
    if (subjects.isEmpty())
        return reply(false, QStringLiteral("stats-event: no such subject"));

    QSqlDatabase db = store().database();
    if (!db.transaction())
        return reply(false, QStringLiteral("stats-event: no transaction"));
    const qint64 spanSeconds = spreadHours * 3600;
    for (qint64 i = 0; i < count; ++i) {
        const auto &subject = subjects.at(int(i % subjects.size()));
        const qint64 when = spanSeconds > 0 ? at - spanSeconds + (spanSeconds * i) / count : at;
        int attributes[3] = { 0, 0, 0 };
        if (source == EventSource::Snapshot) {
            snapAttributes(eventType, int(i), attributes);
            if (major > 0)
                attributes[majorSlot] = majorValue;
        }
        // A reading counts under the person's group at that moment.
        const bool isStored = isPerson
            ? HealthModule::addReading(store(), subject.first.toInt(), when, celsius, eventType)
            : m_counts->addEvent(
                source, when, subject.second, subject.first, eventType, attributes[0], attributes[1], attributes[2]);
        if (!isStored) {
            db.rollback();
            return reply(false, QStringLiteral("stats-event: cannot store the events"));
        }
    }
    if (!db.commit()) {
        db.rollback();
        return reply(false, QStringLiteral("stats-event: no commit"));
    }
    return reply(true, QString(), int(count));
}

} // namespace demo
