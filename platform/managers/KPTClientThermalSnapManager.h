#pragma once

#include "CuKPTClientManager.h"

#include <OstrelMessages.h>

#include <QString>

#include <vector>

// The over-temperature snapshot policies of thermal channels: add, modify,
// query. Each returns the last result (0 success) and logs a warning with
// the code on failure; the pages show the translated text.
//
// Threads: GUI thread; each operation blocks until the SDK answers.
class KPTClientThermalSnapManager : public CuKPTClientManager
{
    Q_OBJECT

public:
    static KPTClientThermalSnapManager *getInstance();

    int addThermalSnapInfo(const ST_MSGThermalStrategyParamsInfo &policy);
    int modifyThermalSnapInfo(const ST_MSGThermalStrategyParamsInfo &policy);
    // The policy list is replaced by the answer's only on success.
    int queryThermalSnapInfo(
        const QString &channelUid, std::vector<ST_MSGThermalStrategyParamsInfo> &policies);

private:
    KPTClientThermalSnapManager() = default;
    int send(OstrelRequestMessage &request, OstrelResponseMessage &response, const char *logText);
};
