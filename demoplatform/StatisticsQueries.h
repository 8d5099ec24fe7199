#pragma once

#include "StatisticsCounts.h"

#include <QHash>
#include <QVector>

#include <vector>

class OstrelMessage;
class OstrelResponseMessage;
class OstrelStatisticsRequestMessage;
class ST_TemperatureStatisticsDetail;

namespace demo {

class PlatformStore;

// Answers the statistics requests from the running sums: one function per
// request class, all of the form (request, answer) -> result code (-8005 for
// an unknown unit, an unreadable span or an unknown kind). Engine thread
// only.
class StatisticsQueries
{
public:
    // What the asking user may count: the devices and channels he holds
    // (alarms, online changes, snapshots), the person groups he may query
    // (temperatures).
    struct Scope {
        bool isEverything = false;
        QString heldUidsJson = QStringLiteral("[]");
        bool isEveryGroup = false;
        QVector<int> groupIds;
    };
    using Answer
        = int (StatisticsQueries::*)(const OstrelMessage &, OstrelResponseMessage &, const Scope &) const;
    struct Entry {
        const char *className;
        Answer answer;
    };

    StatisticsQueries(PlatformStore &store, const StatisticsCounts &counts);

    // Every request class the statistics answer.
    static const QVector<Entry> &entries();

    // The organization of a device or channel uid; 0 when unknown.
    int orgOfUid(const QString &uid) const;

private:
    template <typename Request, typename Entry, typename Answer>
    int alarmOrOnlineOfDevice(
        EventSource source, const OstrelMessage &request, OstrelResponseMessage &answer, const Scope &scope) const;
    template <typename Request, typename Entry, typename Answer>
    int alarmOrOnlineOfDevices(
        EventSource source, const OstrelMessage &request, OstrelResponseMessage &answer, const Scope &scope) const;
    template <typename Request, typename Entry, typename Answer>
    int alarmOrOnlineOfOrga(
        EventSource source, const OstrelMessage &request, OstrelResponseMessage &answer, const Scope &scope) const;
    template <typename Request, typename Entry, typename Answer>
    int alarmOrOnlineOfOrgas(
        EventSource source, const OstrelMessage &request, OstrelResponseMessage &answer, const Scope &scope) const;

    int alarmOfDevice(const OstrelMessage &request, OstrelResponseMessage &answer, const Scope &scope) const;
    int alarmOfDevices(const OstrelMessage &request, OstrelResponseMessage &answer, const Scope &scope) const;
    int alarmOfOrga(const OstrelMessage &request, OstrelResponseMessage &answer, const Scope &scope) const;
    int alarmOfOrgas(const OstrelMessage &request, OstrelResponseMessage &answer, const Scope &scope) const;
    int onlineOfDevice(const OstrelMessage &request, OstrelResponseMessage &answer, const Scope &scope) const;
    int onlineOfDevices(const OstrelMessage &request, OstrelResponseMessage &answer, const Scope &scope) const;
    int onlineOfOrga(const OstrelMessage &request, OstrelResponseMessage &answer, const Scope &scope) const;
    int onlineOfOrgas(const OstrelMessage &request, OstrelResponseMessage &answer, const Scope &scope) const;
    int snapSamples(const OstrelMessage &request, OstrelResponseMessage &answer, const Scope &scope) const;
    int snapDetails(const OstrelMessage &request, OstrelResponseMessage &answer, const Scope &scope) const;
    int snapStatistics(const OstrelMessage &request, OstrelResponseMessage &answer, const Scope &scope) const;
    int trafficOfOrga(const OstrelMessage &request, OstrelResponseMessage &answer, const Scope &scope) const;
    int trafficOfOrgas(const OstrelMessage &request, OstrelResponseMessage &answer, const Scope &scope) const;
    int temperatureOfGroup(const OstrelMessage &request, OstrelResponseMessage &answer, const Scope &scope) const;
    int temperatureOfGroups(const OstrelMessage &request, OstrelResponseMessage &answer, const Scope &scope) const;
    int temperatureOfPerson(const OstrelMessage &request, OstrelResponseMessage &answer, const Scope &scope) const;
    int temperatureOfPersons(const OstrelMessage &request, OstrelResponseMessage &answer, const Scope &scope) const;
    int temperatureDistribution(const OstrelMessage &request, OstrelResponseMessage &answer, const Scope &scope) const;

    // The over-limit readings of the filter by slot and reason.
    int readingDetails(CountFilter filter, std::vector<ST_TemperatureStatisticsDetail> &entries) const;
    // The filter of a request's source, unit and span; false for a bad one.
    bool spanFilter(EventSource source, const OstrelStatisticsRequestMessage &request, const Scope &scope,
        CountFilter &filter) const;
    // Cuts a filter to what the scope lets its user count.
    static void applyScope(const Scope &scope, CountFilter &filter);
    // id -> parent id of the organizations, or of the face libraries' person
    // groups.
    QHash<int, int> orgTree() const;
    QHash<int, int> groupTree() const;
    // The ids a scope covers below (and with) id; an unknown scope counts as
    // everything.
    static QVector<int> scopeIds(const QHash<int, int> &tree, int id, int scope);
    QString nameOf(const char *sql, int id) const;

    PlatformStore &m_store;
    const StatisticsCounts &m_counts;
};

} // namespace demo
