#pragma once

#include "CuKPTClientManager.h"

#include <OstrelMessages.h>

#include <QMap>
#include <QString>

#include <vector>

// The thermal history page's requests: a channel's measuring areas as an
// id -> name map, and pages of historical area temperatures. Neither logs;
// the page logs what it reads back.
//
// Threads: GUI thread; each operation blocks until the SDK answers.
class KPTClientThermalHistoryManager : public CuKPTClientManager
{
    Q_OBJECT

public:
    static KPTClientThermalHistoryManager *getInstance();

    // The map is emptied before the request goes out, so a failure leaves it
    // empty. Every area of every entry is mapped in answer order; a later
    // area with the same id overwrites the earlier name.
    bool getThermalAreaInfo(OstrelGetThermalAreaInfoRequestMessage &request, QMap<int, QString> &areas);
    // On success the entries and PageInfo's page figures come from the
    // answer (online and offline counts untouched); on failure both are left
    // as they were.
    bool getThermalHistoryAreaTemperature(OstrelGetThermalHistoryAreaTemperatureRequestMessage &request,
        std::vector<ST_HistAreaTemperature> &entries);

private:
    KPTClientThermalHistoryManager() = default;
};
