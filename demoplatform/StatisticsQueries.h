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
    using Answer = int (StatisticsQueries::*)(const OstrelMessage &, OstrelResponseMessage &) const;
    struct Entry {
        const char *className;
        bool isChartOnly; // needs the statistics menu; the live snapshot figures do not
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
        EventSource source, const OstrelMessage &request, OstrelResponseMessage &answer) const;
    template <typename Request, typename Entry, typename Answer>
    int alarmOrOnlineOfDevices(
        EventSource source, const OstrelMessage &request, OstrelResponseMessage &answer) const;
    template <typename Request, typename Entry, typename Answer>
    int alarmOrOnlineOfOrga(
        EventSource source, const OstrelMessage &request, OstrelResponseMessage &answer) const;
    template <typename Request, typename Entry, typename Answer>
    int alarmOrOnlineOfOrgas(
        EventSource source, const OstrelMessage &request, OstrelResponseMessage &answer) const;

    int alarmOfDevice(const OstrelMessage &request, OstrelResponseMessage &answer) const;
    int alarmOfDevices(const OstrelMessage &request, OstrelResponseMessage &answer) const;
    int alarmOfOrga(const OstrelMessage &request, OstrelResponseMessage &answer) const;
    int alarmOfOrgas(const OstrelMessage &request, OstrelResponseMessage &answer) const;
    int onlineOfDevice(const OstrelMessage &request, OstrelResponseMessage &answer) const;
    int onlineOfDevices(const OstrelMessage &request, OstrelResponseMessage &answer) const;
    int onlineOfOrga(const OstrelMessage &request, OstrelResponseMessage &answer) const;
    int onlineOfOrgas(const OstrelMessage &request, OstrelResponseMessage &answer) const;
    int snapSamples(const OstrelMessage &request, OstrelResponseMessage &answer) const;
    int snapDetails(const OstrelMessage &request, OstrelResponseMessage &answer) const;
    int snapStatistics(const OstrelMessage &request, OstrelResponseMessage &answer) const;
    int trafficOfOrga(const OstrelMessage &request, OstrelResponseMessage &answer) const;
    int trafficOfOrgas(const OstrelMessage &request, OstrelResponseMessage &answer) const;
    int temperatureOfGroup(const OstrelMessage &request, OstrelResponseMessage &answer) const;
    int temperatureOfGroups(const OstrelMessage &request, OstrelResponseMessage &answer) const;
    int temperatureOfPerson(const OstrelMessage &request, OstrelResponseMessage &answer) const;
    int temperatureOfPersons(const OstrelMessage &request, OstrelResponseMessage &answer) const;
    int temperatureDistribution(const OstrelMessage &request, OstrelResponseMessage &answer) const;

    // The over-limit readings of the filter by slot and reason.
    int readingDetails(CountFilter filter, std::vector<ST_TemperatureStatisticsDetail> &entries) const;
    // The filter of a request's source, unit and span; false for a bad one.
    bool spanFilter(
        EventSource source, const OstrelStatisticsRequestMessage &request, CountFilter &filter) const;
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
