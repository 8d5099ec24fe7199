/*
 * Turns single events into running counts per month, day and hour, and sums those counts for the
 * statistics queries. An event is one row inserted into stats_events, by addEvent or by other
 * triggers; the trigger created in schema then raises the matching rows of stats_counts within the
 * same statement. sum reads stats_counts and never the events, except for temperatures, which it
 * counts from health_temperatures at query time through a subselect with the same columns. Both
 * sides meet in the slot label, so a caller turns its time span into labels first and passes these
 * in the filter. The statements of schema have to run before anything else here.
 */
#include "StatisticsCounts.h"

#include "PlatformStore.h"
#include "TimeText.h"

#include <QDateTime>
#include <QSqlQuery>

namespace demo {

namespace {

// Qt formats of the slot labels, by unit; the SQLite ones are in the
// stats_units rows of the schema and must agree.
const char *const kLabelFormats[] = { "", "yyyy-MM", "yyyy-MM-dd", "yyyy-MM-dd HH" };

// Column names cannot be bound, so sum puts them into the SQL text; this list decides which ones
// may get there. A new entry also needs its own branch where sum fills a Row, because the last
// else there takes whatever is left as attr.
const char *const kGroupColumns[] = { "label", "subject", "org_id", "code", "major", "attr" };

// The health archives' readings in the columns of stats_counts, one count
// each per unit; the bound value is the normal maximum.
const char kReadings[] = "(SELECT 4 AS source, u.unit AS unit, strftime(u.format, t.at, 'unixepoch', 'localtime') "
                         "AS label, t.group_id AS org_id, CAST(t.person_id AS TEXT) AS subject, CASE WHEN "
                         "t.temperature > ? THEN (CASE WHEN t.reason_id > 0 THEN t.reason_id ELSE -1 END) ELSE 0 "
                         "END AS code, 0 AS major, 0 AS attr, 1 AS count FROM health_temperatures t CROSS JOIN "
                         "stats_units u)";

bool isGroupColumn(const QString &column)
{
    for (const char *known : kGroupColumns) {
        if (column == QLatin1String(known))
            return true;
    }
    return false;
}

} // namespace

StatisticsCounts::StatisticsCounts(PlatformStore &store)
    : m_store(store)
{
}

// The tables come before the trigger that uses them, and each statement can run again on an
// existing store without changing its rows. The organization is part of the key of stats_counts,
// so counts stay with the one the event was stored under.
QStringList StatisticsCounts::schema()
{
    // The trigger's first insert writes the plain count (major 0) once per unit, the second one
    // row per unit and major type of a snapshot. A vehicle (code 4) thus touches 3 + 3 x 3 = 12
    // rows, a pedestrian (code 2) 3 + 2 x 3 = 9. The "WHERE 1" matters: without a WHERE, SQLite
    // would read the ON after the SELECT as a join condition.
    return {
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS stats_events(id INTEGER PRIMARY KEY, source INTEGER NOT NULL, "
            "at INTEGER NOT NULL, org_id INTEGER NOT NULL, subject TEXT NOT NULL, code INTEGER NOT NULL, "
            "a1 INTEGER NOT NULL DEFAULT 0, a2 INTEGER NOT NULL DEFAULT 0, a3 INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS stats_units(unit INTEGER PRIMARY KEY, format TEXT NOT NULL)"),
        QStringLiteral(
            "INSERT OR IGNORE INTO stats_units VALUES(1, '%Y-%m'), (2, '%Y-%m-%d'), (3, '%Y-%m-%d %H')"),
        // Which attribute column of a snapshot holds which major type.
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS stats_majors(image_type INTEGER NOT NULL, major INTEGER NOT NULL, "
            "slot INTEGER NOT NULL, PRIMARY KEY(image_type, major))"),
        QStringLiteral(
            "INSERT OR IGNORE INTO stats_majors VALUES(4, 1, 1), (4, 2, 2), (4, 3, 3), (2, 4, 1), (2, 5, 2)"),
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS stats_counts(source INTEGER NOT NULL, unit INTEGER NOT NULL, "
            "label TEXT NOT NULL, org_id INTEGER NOT NULL, subject TEXT NOT NULL, code INTEGER NOT NULL, "
            "major INTEGER NOT NULL, attr INTEGER NOT NULL, count INTEGER NOT NULL, "
            "PRIMARY KEY(source, unit, label, subject, code, major, attr, org_id)) WITHOUT ROWID"),
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS stats_counts_by_subject ON stats_counts(source, unit, subject, "
            "label)"),
        QStringLiteral(
            "CREATE TRIGGER IF NOT EXISTS stats_events_counted AFTER INSERT ON stats_events BEGIN "
            "INSERT INTO stats_counts SELECT new.source, u.unit, strftime(u.format, new.at, 'unixepoch', "
            "'localtime'), new.org_id, new.subject, new.code, 0, 0, 1 FROM stats_units u WHERE 1 "
            "ON CONFLICT DO UPDATE SET count = count + 1; "
            "INSERT INTO stats_counts SELECT new.source, u.unit, strftime(u.format, new.at, 'unixepoch', "
            "'localtime'), new.org_id, new.subject, new.code, m.major, CASE m.slot WHEN 1 THEN new.a1 WHEN 2 "
            "THEN new.a2 ELSE new.a3 END, 1 FROM stats_units u JOIN stats_majors m ON m.image_type = "
            "new.code "
            "WHERE new.source = 3 ON CONFLICT DO UPDATE SET count = count + 1; END"),
    };
}

QString StatisticsCounts::label(int unit, qint64 seconds)
{
    // Also guards the index into kLabelFormats.
    if (unit < 1 || unit > 3)
        return QString();
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QLatin1String(kLabelFormats[unit]));
}

// Widens a span to whole slots: with unit 3, a start of 10:30 gives the label ending in "10", so
// events from 10:00 on are counted too. On failure from and to stay untouched.
bool StatisticsCounts::labels(
    int unit, const std::string &start, const std::string &end, QString &from, QString &to)
{
    qint64 first = 0;
    qint64 last = 0;
    if (unit < 1 || unit > 3 || !TimeText::toSeconds(QString::fromStdString(start), false, first)
        || !TimeText::toSeconds(QString::fromStdString(end), true, last) || last < first)
        return false;
    from = label(unit, first);
    to = label(unit, last);
    return true;
}

// Every call counts, so storing the same event twice counts it twice. The attributes reach the
// sums only for snapshots whose code has rows in stats_majors.
bool StatisticsCounts::addEvent(EventSource source, qint64 atSeconds, int orgId, const QString &subject,
    int code, int attr1, int attr2, int attr3) const
{
    QSqlQuery q = m_store.query(QStringLiteral("INSERT INTO stats_events(source, at, org_id, subject, code, "
                                               "a1, a2, a3) VALUES(?, ?, ?, ?, ?, ?, ?, ?)"));
    // The order must follow the column list of the insert, since the placeholders are positional.
    for (const QVariant &value : { QVariant(int(source)), QVariant(atSeconds), QVariant(orgId),
             QVariant(subject), QVariant(code), QVariant(attr1), QVariant(attr2), QVariant(attr3) })
        q.addBindValue(value);
    return q.exec();
}

// ok must not be null. It is false until the rows have been read, so an empty result with ok true
// means that nothing matched.
QVector<StatisticsCounts::Row> StatisticsCounts::sum(
    const CountFilter &filter, const QStringList &groupBy, bool *ok) const
{
    *ok = false;
    QVector<Row> rows;
    for (const QString &column : groupBy) {
        if (!isGroupColumn(column))
            return rows;
    }
    // No organization to match is a valid answer without rows, and the IN list built below is
    // never empty.
    if (!filter.isAnyOrg && filter.orgIds.isEmpty()) {
        *ok = true;
        return rows;
    }
    // Only column names of the fixed list and placeholders go into the
    // text; every value is bound.
    const QString columns = groupBy.join(QStringLiteral(", "));
    const bool isReadings = filter.source == EventSource::Temperature;
    // Labels compare as text in time order because their parts are zero-padded and run from year
    // to hour. The test on major keeps the plain counts apart from the attribute counts; together
    // they would count a vehicle four times, once under major 0 and once under each of majors 1 to
    // 3.
    QString sql = QStringLiteral("SELECT %1%2SUM(count) FROM %4 WHERE source = ? AND unit = ? "
                                 "AND label BETWEEN ? AND ? AND major %3 0")
                      .arg(columns, columns.isEmpty() ? QString() : QStringLiteral(", "),
                          filter.isAttributes ? QStringLiteral(">") : QStringLiteral("="),
                          isReadings ? QLatin1String(kReadings) : QLatin1String("stats_counts"));
    QVariantList values;
    // The placeholder of kReadings stands in the FROM clause, ahead of those in WHERE, so its
    // value is bound first. From here on each condition appends its text and its values in step.
    if (isReadings)
        values << filter.normalMaximum;
    values << int(filter.source) << filter.unit << filter.fromLabel << filter.toLabel;
    if (!filter.subject.isEmpty()) {
        sql += QStringLiteral(" AND subject = ?");
        values << filter.subject;
    }
    if (!filter.isAnySubject) {
        sql += QStringLiteral(" AND subject IN (SELECT value FROM json_each(?))");
        values << filter.subjectsJson;
    }
    // The ids travel as one JSON array in one placeholder, however many there are. An empty list
    // becomes "[]" and matches nothing. Together with orgIds, only organizations in both lists
    // count.
    if (!filter.isAnyAllowedOrg) {
        sql += QStringLiteral(" AND org_id IN (SELECT value FROM json_each(?))");
        QStringList ids;
        for (int id : filter.allowedOrgIds)
            ids << QString::number(id);
        values << QStringLiteral("[%1]").arg(ids.join(QLatin1Char(',')));
    }
    if (!filter.isAnyOrg) {
        QStringList marks;
        for (int id : filter.orgIds) {
            marks << QStringLiteral("?");
            values << id;
        }
        sql += QStringLiteral(" AND org_id IN (%1)").arg(marks.join(QLatin1Char(',')));
    }
    if (filter.codeMatch == CountFilter::CodeMatch::Equal) {
        sql += QStringLiteral(" AND code = ?");
        values << filter.code;
    } else if (filter.codeMatch == CountFilter::CodeMatch::NonZero) {
        // For temperatures this means over the limit: with a maximum of 37.3, a reading of 38.5
        // has its reason as code, or -1 without one, and a reading of exactly 37.3 has 0.
        sql += QStringLiteral(" AND code <> 0");
    }
    // Without grouping, SUM gives one row even when nothing matches; its NULL reads as a count of
    // 0. With grouping, slots without events are missing from the result.
    if (!columns.isEmpty())
        sql += QStringLiteral(" GROUP BY %1 ORDER BY %1").arg(columns);
    QSqlQuery q(m_store.database());
    if (!q.prepare(sql))
        return rows;
    for (const QVariant &value : values)
        q.addBindValue(value);
    if (!q.exec())
        return rows;
    while (q.next()) {
        Row row;
        // The values come in the order of groupBy; fields of a Row that were not grouped by keep
        // their defaults.
        for (int i = 0; i < groupBy.size(); ++i) {
            const QString &column = groupBy.at(i);
            const QVariant value = q.value(i);
            if (column == QLatin1String("label"))
                row.label = value.toString();
            else if (column == QLatin1String("subject"))
                row.subject = value.toString();
            else if (column == QLatin1String("org_id"))
                row.orgId = value.toInt();
            else if (column == QLatin1String("code"))
                row.code = value.toInt();
            else if (column == QLatin1String("major"))
                row.major = value.toInt();
            else
                row.attr = value.toInt();
        }
        // The sum follows the group columns, so its index is their number.
        row.count = q.value(groupBy.size()).toLongLong();
        rows.append(row);
    }
    *ok = true;
    return rows;
}

} // namespace demo
