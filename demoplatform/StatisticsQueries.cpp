#include "StatisticsQueries.h"

#include "HealthModule.h"

#include "PageWindow.h"
#include "PlatformStore.h"

#include <OstrelMessages.h>

#include <QDateTime>
#include <QMap>
#include <QSqlQuery>

#include <algorithm>

namespace demo {

namespace {

constexpr int kBadParameter = -8005;
constexpr int kNoOrganization = -99999;
constexpr int kCameOnline = 1;
constexpr int kSortAscending = 2;
constexpr int kByNumber = 1;
constexpr int kByReason = 2;
constexpr int kVehicles = 4;
constexpr int kPedestrians = 2;
using Row = StatisticsCounts::Row;

void setType(ST_AlarmStatistics &entry, int code)
{
    entry.alarm_type = code;
}

void setType(ST_OnlineStatistics &, int) { }

template <typename Entry>
Entry statEntry(const QString &label, int orgId, const QString &uid, int code, qint64 count)
{
    Entry entry;
    entry.time = label.toStdString();
    entry.org_id = orgId;
    entry.uid = uid.toStdString();
    entry.count = int(count);
    setType(entry, code);
    return entry;
}

// Bars in the requested order; equal counts keep their order.
template <typename T, typename Count> void sortByCount(QVector<T> &items, int sort, Count countOf)
{
    std::stable_sort(items.begin(), items.end(), [&](const T &a, const T &b) {
        return sort == kSortAscending ? countOf(a) < countOf(b) : countOf(a) > countOf(b);
    });
}

qint64 total(const QVector<Row> &rows)
{
    qint64 sum = 0;
    for (const Row &row : rows)
        sum += row.count;
    return sum;
}

std::vector<ST_TrafficSample> trafficSamples(const QVector<Row> &rows)
{
    std::vector<ST_TrafficSample> samples;
    for (const Row &row : rows) {
        if (row.code != kVehicles && row.code != kPedestrians)
            continue;
        ST_TrafficSample sample;
        sample.image_type = row.code;
        sample.count = int(row.count);
        samples.push_back(sample);
    }
    return samples;
}

void restrictTo(CountFilter &filter, const QVector<int> &ids)
{
    filter.isAnyOrg = false;
    filter.orgIds = ids;
}

} // namespace

StatisticsQueries::StatisticsQueries(PlatformStore &store, const StatisticsCounts &counts)
    : m_store(store)
    , m_counts(counts)
{
}

const QVector<StatisticsQueries::Entry> &StatisticsQueries::entries()
{
    using Q = StatisticsQueries;
    static const QVector<Entry> table = {
        { "OstrelGetAlarmStatisticsOfDeviceRequestMessage", &Q::alarmOfDevice },
        { "OstrelGetAlarmStatisticsOfDevicesRequestMessage", &Q::alarmOfDevices },
        { "OstrelGetAlarmStatisticsOfOrgaRequestMessage", &Q::alarmOfOrga },
        { "OstrelGetAlarmStatisticsOfOrgasRequestMessage", &Q::alarmOfOrgas },
        { "OstrelGetOnlineStatisticsOfDeviceRequestMessage", &Q::onlineOfDevice },
        { "OstrelGetOnlineStatisticsOfDevicesRequestMessage", &Q::onlineOfDevices },
        { "OstrelGetOnlineStatisticsOfOrgaRequestMessage", &Q::onlineOfOrga },
        { "OstrelGetOnlineStatisticsOfOrgasRequestMessage", &Q::onlineOfOrgas },
        { "OstrelGetSnapSamplesRequestMessage", &Q::snapSamples },
        { "OstrelGetSnapStatisticsRequestMessage", &Q::snapStatistics },
        { "OstrelGetSnapDetailSamplesRequestMessage", &Q::snapDetails },
        { "OstrelGetSnapDetailSamplesOfOrgaRequestMessage", &Q::trafficOfOrga },
        { "OstrelGetSnapDetailSamplesOfOrgasRequestMessage", &Q::trafficOfOrgas },
        { "OstrelGetTemperatureStatisticsOfGroupRequestMessage", &Q::temperatureOfGroup },
        { "OstrelGetTemperatureStatisticsOfGroupsRequestMessage", &Q::temperatureOfGroups },
        { "OstrelGetTemperatureStatisticsOfPersonRequestMessage", &Q::temperatureOfPerson },
        { "OstrelGetTemperatureStatisticsOfPersonsRequestMessage", &Q::temperatureOfPersons },
        { "OstrelGetTempStatisticsDistributionOfGroupsRequestMessage", &Q::temperatureDistribution },
    };
    return table;
}

void StatisticsQueries::applyScope(const Scope &scope, CountFilter &filter)
{
    if (filter.source == EventSource::Temperature) {
        filter.isAnyAllowedOrg = scope.isEveryGroup;
        filter.allowedOrgIds = scope.groupIds;
    } else {
        filter.isAnySubject = scope.isEverything;
        filter.subjectsJson = scope.heldUidsJson;
    }
}

bool StatisticsQueries::spanFilter(EventSource source, const OstrelStatisticsRequestMessage &request,
    const Scope &scope, CountFilter &filter) const
{
    filter.source = source;
    applyScope(scope, filter);
    filter.unit = request.query_type;
    // The online figures count the changes to online.
    if (source == EventSource::Online) {
        filter.codeMatch = CountFilter::CodeMatch::Equal;
        filter.code = kCameOnline;
    }
    if (source == EventSource::Temperature)
        filter.normalMaximum = HealthModule::normalMaximum(m_store);
    return StatisticsCounts::labels(
        request.query_type, request.start_time, request.end_time, filter.fromLabel, filter.toLabel);
}

QHash<int, int> StatisticsQueries::orgTree() const
{
    QHash<int, int> tree;
    for (const OrgaRow &orga : m_store.orgas())
        tree.insert(orga.id, orga.parentId);
    return tree;
}

QHash<int, int> StatisticsQueries::groupTree() const
{
    QHash<int, int> tree;
    QSqlQuery q = m_store.query(QStringLiteral("SELECT id, parent_id FROM library_groups WHERE kind = 1"));
    if (q.exec()) {
        while (q.next())
            tree.insert(q.value(0).toInt(), q.value(1).toInt());
    }
    return tree;
}

QVector<int> StatisticsQueries::scopeIds(const QHash<int, int> &tree, int id, int scope)
{
    enum { LowerLevels = 1, Everything = 2, OnlyItself = 3 };
    if (scope == OnlyItself)
        return { id };
    QVector<int> ids;
    if (scope != LowerLevels)
        ids.append(id);
    // Breadth first; the root is its own parent and is not its own child.
    QVector<int> frontier { id };
    while (!frontier.isEmpty()) {
        const int parent = frontier.takeFirst();
        for (auto it = tree.cbegin(); it != tree.cend(); ++it) {
            if (it.value() == parent && it.key() != parent && !ids.contains(it.key())) {
                ids.append(it.key());
                frontier.append(it.key());
            }
        }
    }
    return ids;
}

int StatisticsQueries::orgOfUid(const QString &uid) const
{
    DeviceRow device;
    ChannelRow channel;
    if (m_store.deviceByUid(uid, device))
        return device.orgId;
    if (!m_store.channelByUid(uid, channel))
        return 0;
    QSqlQuery q = m_store.query(QStringLiteral("SELECT org_id FROM devices WHERE id = ?"));
    q.addBindValue(channel.deviceId);
    return q.exec() && q.next() ? q.value(0).toInt() : 0;
}

QString StatisticsQueries::nameOf(const char *sql, int id) const
{
    QSqlQuery q = m_store.query(QLatin1String(sql));
    q.addBindValue(id);
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

// Alarms and online changes share their four shapes: one device or channel
// by slot, the devices of an organization as paged bars, one organization
// by slot, and organizations as bars.

template <typename Request, typename Entry, typename Answer>
int StatisticsQueries::alarmOrOnlineOfDevice(
    EventSource source, const OstrelMessage &message, OstrelResponseMessage &answer, const Scope &scope) const
{
    const auto &request = static_cast<const Request &>(message);
    CountFilter filter;
    if (!spanFilter(source, request, scope, filter))
        return kBadParameter;
    filter.subject = QString::fromStdString(request.uid);
    bool ok = false;
    const QVector<Row> rows = m_counts.sum(filter,
        source == EventSource::Alarm ? QStringList { "label", "code" } : QStringList { "label" }, &ok);
    const int orgId = orgOfUid(filter.subject);
    for (const Row &row : rows)
        static_cast<Answer &>(answer).entries.push_back(
            statEntry<Entry>(row.label, orgId, filter.subject, row.code, row.count));
    return ok ? 0 : kBadParameter;
}

template <typename Request, typename Entry, typename Answer>
int StatisticsQueries::alarmOrOnlineOfDevices(
    EventSource source, const OstrelMessage &message, OstrelResponseMessage &answer, const Scope &scope) const
{
    const auto &request = static_cast<const Request &>(message);
    CountFilter filter;
    if (!spanFilter(source, request, scope, filter))
        return kBadParameter;
    // Organization 0 stands for every organization.
    if (request.org_id != 0)
        restrictTo(filter, scopeIds(orgTree(), request.org_id, 2));
    bool ok = false;
    QVector<Row> rows = m_counts.sum(filter, { "subject", "org_id" }, &ok);
    if (!ok)
        return kBadParameter;
    sortByCount(rows, request.sort, [](const Row &row) { return row.count; });
    const PageWindow page(request.page_num, request.page_size);
    auto &out = static_cast<Answer &>(answer);
    for (int i = page.offset(); i < rows.size() && i < page.offset() + page.pageSize(); ++i)
        out.entries.push_back(statEntry<Entry>(QString(), rows[i].orgId, rows[i].subject, -1, rows[i].count));
    page.fill(out.paging, rows.size());
    return 0;
}

template <typename Request, typename Entry, typename Answer>
int StatisticsQueries::alarmOrOnlineOfOrga(
    EventSource source, const OstrelMessage &message, OstrelResponseMessage &answer, const Scope &scope) const
{
    const auto &request = static_cast<const Request &>(message);
    CountFilter filter;
    if (!spanFilter(source, request, scope, filter))
        return kBadParameter;
    restrictTo(filter, scopeIds(orgTree(), request.org_id, request.scope));
    bool ok = false;
    const QVector<Row> rows = m_counts.sum(filter,
        source == EventSource::Alarm ? QStringList { "label", "code" } : QStringList { "label" }, &ok);
    for (const Row &row : rows)
        static_cast<Answer &>(answer).entries.push_back(
            statEntry<Entry>(row.label, request.org_id, QString(), row.code, row.count));
    return ok ? 0 : kBadParameter;
}

template <typename Request, typename Entry, typename Answer>
int StatisticsQueries::alarmOrOnlineOfOrgas(
    EventSource source, const OstrelMessage &message, OstrelResponseMessage &answer, const Scope &scope) const
{
    const auto &request = static_cast<const Request &>(message);
    CountFilter filter;
    if (!spanFilter(source, request, scope, filter))
        return kBadParameter;
    const QHash<int, int> tree = orgTree();
    QVector<Entry> bars;
    for (int orgId : request.org_ids) {
        restrictTo(filter, scopeIds(tree, orgId, request.scope));
        bool ok = false;
        const QVector<Row> rows = m_counts.sum(filter, {}, &ok);
        if (!ok)
            return kBadParameter;
        bars.append(statEntry<Entry>(QString(), orgId, QString(), -1, total(rows)));
    }
    sortByCount(bars, request.sort, [](const Entry &entry) { return entry.count; });
    static_cast<Answer &>(answer).entries.assign(bars.begin(), bars.end());
    return 0;
}

#define CORVANE_ALARM_OR_ONLINE(function, shape, source, entry, stem)                                        \
    int StatisticsQueries::function(const OstrelMessage &request, OstrelResponseMessage &answer, const Scope &scope) const       \
    {                                                                                                        \
        return shape<stem##RequestMessage, entry, stem##ResponseMessage>(source, request, answer, scope);    \
    }
CORVANE_ALARM_OR_ONLINE(alarmOfDevice, alarmOrOnlineOfDevice, EventSource::Alarm, ST_AlarmStatistics,
    OstrelGetAlarmStatisticsOfDevice)
CORVANE_ALARM_OR_ONLINE(alarmOfDevices, alarmOrOnlineOfDevices, EventSource::Alarm, ST_AlarmStatistics,
    OstrelGetAlarmStatisticsOfDevices)
CORVANE_ALARM_OR_ONLINE(
    alarmOfOrga, alarmOrOnlineOfOrga, EventSource::Alarm, ST_AlarmStatistics, OstrelGetAlarmStatisticsOfOrga)
CORVANE_ALARM_OR_ONLINE(alarmOfOrgas, alarmOrOnlineOfOrgas, EventSource::Alarm, ST_AlarmStatistics,
    OstrelGetAlarmStatisticsOfOrgas)
CORVANE_ALARM_OR_ONLINE(onlineOfDevice, alarmOrOnlineOfDevice, EventSource::Online, ST_OnlineStatistics,
    OstrelGetOnlineStatisticsOfDevice)
CORVANE_ALARM_OR_ONLINE(onlineOfDevices, alarmOrOnlineOfDevices, EventSource::Online, ST_OnlineStatistics,
    OstrelGetOnlineStatisticsOfDevices)
CORVANE_ALARM_OR_ONLINE(onlineOfOrga, alarmOrOnlineOfOrga, EventSource::Online, ST_OnlineStatistics,
    OstrelGetOnlineStatisticsOfOrga)
CORVANE_ALARM_OR_ONLINE(onlineOfOrgas, alarmOrOnlineOfOrgas, EventSource::Online, ST_OnlineStatistics,
    OstrelGetOnlineStatisticsOfOrgas)
#undef CORVANE_ALARM_OR_ONLINE

int StatisticsQueries::snapSamples(const OstrelMessage &message, OstrelResponseMessage &answer, const Scope &scope) const
{
    const auto &request = static_cast<const OstrelGetSnapSamplesRequestMessage &>(message);
    CountFilter filter;
    if (!spanFilter(EventSource::Snapshot, request, scope, filter))
        return kBadParameter;
    bool ok = false;
    const QVector<Row> rows = m_counts.sum(filter, { "label", "subject", "code" }, &ok);
    auto &entries = static_cast<OstrelGetSnapSamplesResponseMessage &>(answer).entries;
    // Rows come ordered by slot, then channel: each new pair opens an entry.
    for (int i = 0; i < rows.size();) {
        ST_DeviceTraffic slot;
        slot.time = rows[i].label.toStdString();
        while (i < rows.size() && rows[i].label == QString::fromStdString(slot.time)) {
            ST_ChannelTraffic channel;
            channel.channel_uid = rows[i].subject.toStdString();
            const int first = i;
            while (i < rows.size() && rows[i].label == rows[first].label
                && rows[i].subject == rows[first].subject)
                ++i;
            channel.samples = trafficSamples(rows.mid(first, i - first));
            slot.channels.push_back(channel);
        }
        entries.push_back(slot);
    }
    return ok ? 0 : kBadParameter;
}

int StatisticsQueries::snapDetails(const OstrelMessage &message, OstrelResponseMessage &answer, const Scope &scope) const
{
    const auto &request = static_cast<const OstrelGetSnapDetailSamplesRequestMessage &>(message);
    CountFilter filter;
    filter.source = EventSource::Snapshot;
    filter.unit = request.query_type;
    if (!StatisticsCounts::labels(
            request.query_type, request.begin_time, request.end_time, filter.fromLabel, filter.toLabel))
        return kBadParameter;
    filter.isAttributes = true;
    applyScope(scope, filter);
    filter.codeMatch = CountFilter::CodeMatch::Equal;
    filter.code = request.image_type;
    filter.subject = QString::fromStdString(request.channel_uid);
    if (filter.subject.isEmpty() && request.org_id != kNoOrganization)
        restrictTo(filter, scopeIds(orgTree(), request.org_id, request.scope));
    bool ok = false;
    const QVector<Row> rows = m_counts.sum(filter, { "major", "attr" }, &ok);
    auto &samples = static_cast<OstrelGetSnapDetailSamplesResponseMessage &>(answer).samples;
    for (const Row &row : rows) {
        if (samples.empty() || samples.back().major_type != row.major) {
            samples.emplace_back();
            samples.back().major_type = row.major;
        }
        ST_SnapAttributeCount attribute;
        attribute.value = row.attr;
        attribute.count = int(row.count);
        samples.back().attributes.push_back(attribute);
    }
    return ok ? 0 : kBadParameter;
}

int StatisticsQueries::snapStatistics(const OstrelMessage &message, OstrelResponseMessage &answer, const Scope &scope) const
{
    const auto &request = static_cast<const OstrelGetSnapStatisticsRequestMessage &>(message);
    // The span is read by the hour whatever the unit says.
    CountFilter span;
    span.source = EventSource::Snapshot;
    applyScope(scope, span);
    span.unit = 3;
    if (!StatisticsCounts::labels(3, request.start_time, request.end_time, span.fromLabel, span.toLabel))
        return kBadParameter;
    CountFilter today = span;
    today.unit = 2;
    today.fromLabel = today.toLabel = StatisticsCounts::label(2, QDateTime::currentSecsSinceEpoch());
    std::vector<int32_t> kinds = request.image_types;
    if (kinds.empty())
        kinds = { kPedestrians, kVehicles };
    ST_SnapStatistics record;
    for (int kind : kinds) {
        span.codeMatch = today.codeMatch = CountFilter::CodeMatch::Equal;
        span.code = today.code = kind;
        bool isSpanRead = false;
        bool isTodayRead = false;
        ST_SnapStatisticsEntry entry;
        entry.image_type = kind;
        entry.total = int(total(m_counts.sum(span, {}, &isSpanRead)));
        entry.today = int(total(m_counts.sum(today, {}, &isTodayRead)));
        if (!isSpanRead || !isTodayRead)
            return kBadParameter;
        record.entries.push_back(entry);
    }
    static_cast<OstrelGetSnapStatisticsResponseMessage &>(answer).records.push_back(record);
    return 0;
}

int StatisticsQueries::trafficOfOrga(const OstrelMessage &message, OstrelResponseMessage &answer, const Scope &scope) const
{
    const auto &request = static_cast<const OstrelGetSnapDetailSamplesOfOrgaRequestMessage &>(message);
    CountFilter filter;
    if (!spanFilter(EventSource::Snapshot, request, scope, filter))
        return kBadParameter;
    restrictTo(filter, scopeIds(orgTree(), request.org_id, request.scope));
    bool ok = false;
    const QVector<Row> rows = m_counts.sum(filter, { "label", "code" }, &ok);
    auto &entries = static_cast<OstrelGetSnapDetailSamplesOfOrgaResponseMessage &>(answer).entries;
    for (int i = 0; i < rows.size();) {
        const int first = i;
        while (i < rows.size() && rows[i].label == rows[first].label)
            ++i;
        ST_OrgaTraffic entry;
        entry.org_id = request.org_id;
        entry.time = rows[first].label.toStdString();
        entry.samples = trafficSamples(rows.mid(first, i - first));
        entries.push_back(entry);
    }
    return ok ? 0 : kBadParameter;
}

int StatisticsQueries::trafficOfOrgas(const OstrelMessage &message, OstrelResponseMessage &answer, const Scope &scope) const
{
    const auto &request = static_cast<const OstrelGetSnapDetailSamplesOfOrgasRequestMessage &>(message);
    CountFilter filter;
    if (!spanFilter(EventSource::Snapshot, request, scope, filter))
        return kBadParameter;
    const QHash<int, int> tree = orgTree();
    QVector<int> orgIds(request.org_ids.begin(), request.org_ids.end());
    // No organization named: the top ones.
    for (auto it = tree.cbegin(); orgIds.isEmpty() && it != tree.cend(); ++it) {
        if (it.key() == it.value())
            orgIds.append(it.key());
    }
    QVector<QPair<qint64, ST_OrgaTraffic>> bars;
    for (int orgId : orgIds) {
        restrictTo(filter, scopeIds(tree, orgId, request.scope));
        bool ok = false;
        const QVector<Row> rows = m_counts.sum(filter, { "code" }, &ok);
        if (!ok)
            return kBadParameter;
        ST_OrgaTraffic entry;
        entry.org_id = orgId;
        entry.samples = trafficSamples(rows);
        bars.append({ total(rows), entry });
    }
    sortByCount(bars, request.sort, [](const QPair<qint64, ST_OrgaTraffic> &bar) { return bar.first; });
    for (const auto &bar : bars)
        static_cast<OstrelGetSnapDetailSamplesOfOrgasResponseMessage &>(answer).entries.push_back(bar.second);
    return 0;
}

// Temperatures count the health archives' readings over the normal
// maximum, by person group (the "organization" of a reading) or person; the
// code of a reading is its over-temperature reason (-1 none given), 0 for a
// normal one.

int StatisticsQueries::readingDetails(
    CountFilter filter, std::vector<ST_TemperatureStatisticsDetail> &entries) const
{
    filter.codeMatch = CountFilter::CodeMatch::NonZero;
    bool ok = false;
    for (const Row &row : m_counts.sum(filter, { "label", "code" }, &ok)) {
        ST_TemperatureStatisticsDetail entry;
        entry.reason_id = row.code;
        entry.time = row.label.toStdString();
        entry.count = int(row.count);
        entries.push_back(entry);
    }
    return ok ? 0 : kBadParameter;
}

int StatisticsQueries::temperatureOfGroup(const OstrelMessage &message, OstrelResponseMessage &answer, const Scope &scope) const
{
    const auto &request = static_cast<const OstrelGetTemperatureStatisticsOfGroupRequestMessage &>(message);
    CountFilter filter;
    if (!spanFilter(EventSource::Temperature, request, scope, filter))
        return kBadParameter;
    filter.codeMatch = CountFilter::CodeMatch::NonZero;
    restrictTo(filter, scopeIds(groupTree(), request.group_id, request.scope));
    return readingDetails(
        filter, static_cast<OstrelGetTemperatureStatisticsOfGroupResponseMessage &>(answer).entries);
}

int StatisticsQueries::temperatureOfGroups(const OstrelMessage &message, OstrelResponseMessage &answer, const Scope &scope) const
{
    const auto &request = static_cast<const OstrelGetTemperatureStatisticsOfGroupsRequestMessage &>(message);
    CountFilter filter;
    if (!spanFilter(EventSource::Temperature, request, scope, filter))
        return kBadParameter;
    filter.codeMatch = CountFilter::CodeMatch::NonZero;
    const QHash<int, int> tree = groupTree();
    QVector<ST_GroupTemperatureStatistics> bars;
    for (int groupId : request.group_ids) {
        restrictTo(filter, scopeIds(tree, groupId, request.scope));
        bool ok = false;
        const qint64 count = total(m_counts.sum(filter, {}, &ok));
        if (!ok)
            return kBadParameter;
        ST_GroupTemperatureStatistics bar;
        bar.group_id = groupId;
        bar.group_name = nameOf("SELECT name FROM library_groups WHERE kind = 1 AND id = ?", groupId).toStdString();
        bar.count = int(count);
        bars.append(bar);
    }
    sortByCount(bars, request.sort, [](const ST_GroupTemperatureStatistics &bar) { return bar.count; });
    static_cast<OstrelGetTemperatureStatisticsOfGroupsResponseMessage &>(answer).entries.assign(
        bars.begin(), bars.end());
    return 0;
}

int StatisticsQueries::temperatureOfPerson(const OstrelMessage &message, OstrelResponseMessage &answer, const Scope &scope) const
{
    const auto &request = static_cast<const OstrelGetTemperatureStatisticsOfPersonRequestMessage &>(message);
    CountFilter filter;
    if (!spanFilter(EventSource::Temperature, request, scope, filter))
        return kBadParameter;
    filter.codeMatch = CountFilter::CodeMatch::NonZero;
    filter.subject = QString::number(request.person_id);
    return readingDetails(
        filter, static_cast<OstrelGetTemperatureStatisticsOfPersonResponseMessage &>(answer).entries);
}

int StatisticsQueries::temperatureOfPersons(const OstrelMessage &message, OstrelResponseMessage &answer, const Scope &scope) const
{
    const auto &request = static_cast<const OstrelGetTemperatureStatisticsOfPersonsRequestMessage &>(message);
    CountFilter filter;
    if (!spanFilter(EventSource::Temperature, request, scope, filter))
        return kBadParameter;
    // Group 0 stands for every group; a group counts with its subgroups.
    if (request.group_id != 0)
        restrictTo(filter, scopeIds(groupTree(), request.group_id, 2));
    bool ok = false;
    const QVector<Row> rows = m_counts.sum(filter, { "subject", "code" }, &ok);
    if (!ok)
        return kBadParameter;
    // Every person with a reading in the span is a bar, counting the
    // readings over the limit.
    QMap<int, qint64> overByPerson;
    for (const Row &row : rows)
        overByPerson[row.subject.toInt()] += row.code != 0 ? row.count : 0;
    QVector<QPair<int, qint64>> bars;
    for (auto it = overByPerson.cbegin(); it != overByPerson.cend(); ++it)
        bars.append({ it.key(), it.value() });
    sortByCount(bars, request.sort, [](const QPair<int, qint64> &bar) { return bar.second; });
    const PageWindow page(request.page_num, request.page_size);
    auto &out = static_cast<OstrelGetTemperatureStatisticsOfPersonsResponseMessage &>(answer);
    for (int i = page.offset(); i < bars.size() && i < page.offset() + page.pageSize(); ++i) {
        ST_PersonTemperatureStatistics entry;
        entry.person_id = bars[i].first;
        entry.person_name
            = nameOf("SELECT name FROM library_members WHERE kind = 1 AND id = ?", bars[i].first).toStdString();
        entry.count = int(bars[i].second);
        out.entries.push_back(entry);
    }
    page.fill(out.paging, bars.size());
    return 0;
}

int StatisticsQueries::temperatureDistribution(
    const OstrelMessage &message, OstrelResponseMessage &answer, const Scope &scope) const
{
    const auto &request
        = static_cast<const OstrelGetTempStatisticsDistributionOfGroupsRequestMessage &>(message);
    CountFilter filter;
    if (!spanFilter(EventSource::Temperature, request, scope, filter)
        || (request.kind != kByNumber && request.kind != kByReason))
        return kBadParameter;
    const QHash<int, int> tree = groupTree();
    QVector<int> groupIds;
    for (int groupId : request.group_ids) {
        for (int id : scopeIds(tree, groupId, request.scope)) {
            if (!groupIds.contains(id))
                groupIds.append(id);
        }
    }
    restrictTo(filter, groupIds);
    bool ok = false;
    const QVector<Row> rows = m_counts.sum(filter, { "code" }, &ok);
    auto &entries = static_cast<OstrelGetTempStatisticsDistributionOfGroupsResponseMessage &>(answer).entries;
    qint64 abnormal = 0;
    for (const Row &row : rows) {
        if (row.code == 0)
            continue;
        abnormal += row.count;
        if (request.kind == kByReason) {
            ST_TempDistribution entry;
            entry.first = row.code;
            entry.second = int(row.count);
            entries.push_back(entry);
        }
    }
    if (request.kind == kByNumber && !rows.isEmpty()) {
        ST_TempDistribution entry;
        entry.first = int(abnormal);
        entry.second = int(total(rows));
        entries.push_back(entry);
    }
    return ok ? 0 : kBadParameter;
}

} // namespace demo
