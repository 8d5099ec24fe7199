/*
 * Sends the attendance requests one at a time through exchangeLogged(), which gets the manager
 * itself and the text to log on failure. Both queries store their page figures in the one
 * m_objPageInfo, so a page reading details and then statistics finds only the figures of the
 * second. Saving the strategy leaves them alone.
 */
#include "KPTClientAttendanceManager.h"

#include "RequestExchange.h"

// The local static is initialised once, on the first call, and every caller shares that object.
KPTClientAttendanceManager *KPTClientAttendanceManager::getInstance()
{
    static KPTClientAttendanceManager *instance = new KPTClientAttendanceManager; // never freed
    return instance;
}

bool KPTClientAttendanceManager::SetAttendanceStrategy(
    OstrelSetAttendanceStrategyRequestMessage &request, OstrelSetAttendanceStrategyResponseMessage &response)
{
    return exchangeLogged(*this, request, response, QStringLiteral("SetAttendanceStrategy failed! "));
}

bool KPTClientAttendanceManager::getAttendanceDetail(
    OstrelGetAttendanceDetailRequestMessage &request, OstrelGetAttendanceDetailResponseMessage &response)
{
    if (!exchangeLogged(*this, request, response,
            QStringLiteral("KPTClientAttendanceManager::getAttendanceDetail failed! ")))
        return false;
    // Reached only after success, so a failed query leaves the figures of the previous page in
    // place.
    takePaging(response.paging, m_objPageInfo);
    return true;
}

bool KPTClientAttendanceManager::getAttendanceStatistic(OstrelGetAttendanceStatisticRequestMessage &request,
    OstrelGetAttendanceStatisticResponseMessage &response)
{
    if (!exchangeLogged(*this, request, response,
            QStringLiteral("KPTClientAttendanceManager::getAttendanceStatistic failed! ")))
        return false;
    takePaging(response.paging, m_objPageInfo);
    return true;
}
