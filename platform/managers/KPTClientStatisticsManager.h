#pragma once

#include "CuKPTClientManager.h"

#include <OstrelMessages.h>

// Every statistics operation: (operation, message stem, the name its failure
// line gives - empty for the error text alone -, whether it logs its code
// after every request). The request class is the stem with
// "RequestMessage", the response class the stem with "ResponseMessage".
#define CORVANE_STATISTICS_OPERATIONS(X)                                                                     \
    X(getAlarmStatisticsOfDevice, OstrelGetAlarmStatisticsOfDevice, "getAlarmStatisticsOfDevice", false)     \
    X(getAlarmStatisticsOfDevices, OstrelGetAlarmStatisticsOfDevices, "getAlarmStatisticsOfDevices", false)  \
    X(getAlarmStatisticsOfOrga, OstrelGetAlarmStatisticsOfOrga, "getAlarmStatisticsOfOrga", false)           \
    X(getAlarmStatisticsOfOrgas, OstrelGetAlarmStatisticsOfOrgas, "getAlarmStatisticsOfOrgas", false)        \
    X(getOnlineStatisticsOfDevice, OstrelGetOnlineStatisticsOfDevice, "getGetOnlineStatisticsOfDevice",      \
        true)                                                                                                \
    X(getOnlineStatisticsOfDevices, OstrelGetOnlineStatisticsOfDevices, "getGetOnlineStatisticsOfDevices",   \
        false)                                                                                               \
    X(getOnlineStatisticsOfOrga, OstrelGetOnlineStatisticsOfOrga, "getGetOnlineStatisticsOfOrga", false)     \
    X(getOnlineStatisticsOfOrgas, OstrelGetOnlineStatisticsOfOrgas, "getGetOnlineStatisticsOfOrgas", false)  \
    X(getSnapDetailSamples, OstrelGetSnapDetailSamples, "getSnapDetailSamples", false)                       \
    X(getSnapSamplesResource, OstrelGetSnapSamples, "getSnapSamplesResource", false)                         \
    X(getTrafficsStatisticsOfOrga, OstrelGetSnapDetailSamplesOfOrga, "getTrafficsStatisticsOfOrga", false)   \
    X(getTrafficsStatisticsOfOrgas, OstrelGetSnapDetailSamplesOfOrgas, "getTrafficsStatisticsOfOrgas",       \
        false)                                                                                               \
    X(getTempStatisticsDistributionOfGroups, OstrelGetTempStatisticsDistributionOfGroups,                    \
        "getTempStatisticsDistributionOfGroups", false)                                                      \
    X(getTemperatureStatisticsOfGroup, OstrelGetTemperatureStatisticsOfGroup,                                \
        "getTemperatureStatisticsOfGroup", false)                                                            \
    X(getTemperatureStatisticsOfGroups, OstrelGetTemperatureStatisticsOfGroups,                              \
        "getTemperatureStatisticsOfGroups", false)                                                           \
    X(getTemperatureStatisticsOfPerson, OstrelGetTemperatureStatisticsOfPerson,                              \
        "getTemperatureStatisticsOfPerson", false)                                                           \
    X(getTemperatureStatisticsOfPersons, OstrelGetTemperatureStatisticsOfPersons, "", false)

// The statistics charts' synchronous requests: alarm, online, snapshot
// (traffic) and temperature figures. The chart fills every request (span,
// unit, ids, sort, scope, command word) and reads every response; the
// manager sends, keeps the code as its last result and logs failures.
//
// Threads: GUI thread; each request blocks until the SDK answers.
class KPTClientStatisticsManager : public CuKPTClientManager
{
    Q_OBJECT

public:
    static KPTClientStatisticsManager *getInstance();

    // Each: true when the last result is 0; a failure logs
    // "KPTClientStatisticsManager::<name> failed! " and the error text.
#define CORVANE_DECLARE_STATISTICS_OPERATION(operation, stem, logName, logsCode)                             \
    bool operation(stem##RequestMessage &request, stem##ResponseMessage &response);
    CORVANE_STATISTICS_OPERATIONS(CORVANE_DECLARE_STATISTICS_OPERATION)
#undef CORVANE_DECLARE_STATISTICS_OPERATION

private:
    KPTClientStatisticsManager() = default;
    bool send(OstrelRequestMessage &request, OstrelResponseMessage &response, const char *logName,
        const char *operation, bool logsCode);
};
