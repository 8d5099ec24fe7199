/*
 * Both operations follow one path: syncExchange sends the request and waits, its code goes into
 * m_nLastResult, and only a 0 lets the answer reach the caller's container.
 */
#include "KPTClientThermalHistoryManager.h"

#include "RequestExchange.h"

KPTClientThermalHistoryManager *KPTClientThermalHistoryManager::getInstance()
{
    static KPTClientThermalHistoryManager *instance = new KPTClientThermalHistoryManager; // never freed
    return instance;
}

bool KPTClientThermalHistoryManager::getThermalAreaInfo(
    OstrelGetThermalAreaInfoRequestMessage &request, QMap<int, QString> &areas)
{
    areas.clear();
    OstrelGetThermalAreaInfoResponseMessage response;
    m_nLastResult = syncExchange(request, response);
    if (m_nLastResult != 0)
        return false;
    // The grouping is dropped: a group with areas 1 and 2 followed by one with area 3 gives a
    // single map of three ids.
    for (const OstrelThermalTemperatureParam &group : response.entries) {
        for (const ST_ThermalAreaEntry &area : group.areas)
            areas.insert(area.area_id, QString::fromStdString(area.area_name));
    }
    return true;
}

bool KPTClientThermalHistoryManager::getThermalHistoryAreaTemperature(
    OstrelGetThermalHistoryAreaTemperatureRequestMessage &request,
    std::vector<ST_HistAreaTemperature> &entries)
{
    OstrelGetThermalHistoryAreaTemperatureResponseMessage response;
    m_nLastResult = syncExchange(request, response);
    if (m_nLastResult != 0)
        return false;
    entries = response.entries;
    // Reached only on success, so the page figures belong to the entries just handed out.
    takePaging(response.paging, m_objPageInfo);
    return true;
}
