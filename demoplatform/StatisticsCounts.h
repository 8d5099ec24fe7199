#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <string>

namespace demo {

class PlatformStore;

// Where a counted event comes from.
enum class EventSource {
    Alarm = 1, // subject: device or channel uid; code: alarm type
    Online = 2, // subject: device or channel uid; code: the new state
    Snapshot = 3, // subject: channel uid; code: image kind; attributes 1-3
    // The health archives' readings, not stored events: subject: person id;
    // organization: the person's group then; code: 0 normal, above the
    // normal maximum the reading's reason, -1 when none was given.
    Temperature = 4,
};

// Which counts a statistics query sums.
struct CountFilter {
    enum class CodeMatch { Any, Equal, NonZero };

    EventSource source = EventSource::Alarm;
    int unit = 0; // 1 month, 2 day, 3 hour
    QString fromLabel;
    QString toLabel;
    QString subject; // empty: any
    bool isAnyOrg = true;
    QVector<int> orgIds; // when not any: only these (none matches nothing)
    CodeMatch codeMatch = CodeMatch::Any;
    int code = 0;
    // Snapshot attribute counts (major type, value) instead of the events.
    bool isAttributes = false;
    // Only these subjects (the uids a user holds, as a JSON array text),
    // unless isAnySubject.
    bool isAnySubject = true;
    QString subjectsJson;
    // Only these organizations (for temperatures: the person groups a user
    // may query), besides orgIds, unless isAnyAllowedOrg.
    bool isAnyAllowedOrg = true;
    QVector<int> allowedOrgIds;
    // Temperatures: a reading above it is over the limit.
    double normalMaximum = 0;
};

// The events the statistics count (stats_events) and their running sums
// per source, time unit, slot label, organization, subject, code and
// snapshot attribute (stats_counts, kept by a trigger on every insert).
// Queries read only the sums, so a week of a million events costs a scan
// of at most a week of slots. Temperatures are counted from the health
// archives' readings themselves (health_temperatures), as they stand at
// the query: a reading corrected or given its reason later, or a changed
// normal maximum, counts as it now is. Engine thread only.
class StatisticsCounts
{
public:
    struct Row {
        QString label;
        QString subject;
        int orgId = 0;
        int code = 0;
        int major = 0;
        int attr = 0;
        qint64 count = 0;
    };

    explicit StatisticsCounts(PlatformStore &store);

    // The tables, the units, the trigger that keeps the sums.
    static QStringList schema();
    // The slot label of a moment: "yyyy-MM", "yyyy-MM-dd" or "yyyy-MM-dd HH".
    static QString label(int unit, qint64 seconds);
    // The first and last slot of a span given as request texts; false for
    // an unknown unit, an unreadable text or an end before the start.
    static bool labels(
        int unit, const std::string &start, const std::string &end, QString &from, QString &to);

    bool addEvent(EventSource source, qint64 atSeconds, int orgId, const QString &subject, int code,
        int attr1 = 0, int attr2 = 0, int attr3 = 0) const;
    // Sums grouped by the named columns ("label", "subject", "org_id",
    // "code", "major", "attr"), ordered by them; ok is false when the query
    // failed.
    QVector<Row> sum(const CountFilter &filter, const QStringList &groupBy, bool *ok) const;

private:
    PlatformStore &m_store;
};

} // namespace demo
