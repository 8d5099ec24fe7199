#include "KPTClientAttendanceManager.h"

#include "RequestExchange.h"

#include <QDebug>

KPTClientAttendanceManager *KPTClientAttendanceManager::getInstance()
{
    static KPTClientAttendanceManager *instance = new KPTClientAttendanceManager; // never freed
    return instance;
}

bool KPTClientAttendanceManager::send(
    OstrelRequestMessage &request, OstrelResponseMessage &response, const char *logText)
{
    m_nLastResult = exchangeOnLogin(request, response);
    if (m_nLastResult == 0)
        return true;
    qDebug().noquote() << logText + getLastErrorString();
    return false;
}

bool KPTClientAttendanceManager::SetAttendanceStrategy(
    OstrelSetAttendanceStrategyRequestMessage &request, OstrelSetAttendanceStrategyResponseMessage &response)
{
    return send(request, response, "SetAttendanceStrategy failed! ");
}

bool KPTClientAttendanceManager::getAttendanceDetail(
    OstrelGetAttendanceDetailRequestMessage &request, OstrelGetAttendanceDetailResponseMessage &response)
{
    if (!send(request, response, "KPTClientAttendanceManager::getAttendanceDetail failed! "))
        return false;
    takePaging(response.paging, m_objPageInfo);
    return true;
}

bool KPTClientAttendanceManager::getAttendanceStatistic(OstrelGetAttendanceStatisticRequestMessage &request,
    OstrelGetAttendanceStatisticResponseMessage &response)
{
    if (!send(request, response, "KPTClientAttendanceManager::getAttendanceStatistic failed! "))
        return false;
    takePaging(response.paging, m_objPageInfo);
    return true;
}
