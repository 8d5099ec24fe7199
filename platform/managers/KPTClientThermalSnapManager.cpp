/*
 * Adds, modifies and queries thermal strategies, each operation building its own request and
 * response pair and passing both to send(). That helper is the one place that runs the exchange,
 * stores the code in m_nLastResult and logs a failure, so the operations only fill requests and
 * read answers.
 */
#include "KPTClientThermalSnapManager.h"

#include "RequestExchange.h"

#include <QDebug>

KPTClientThermalSnapManager *KPTClientThermalSnapManager::getInstance()
{
    static KPTClientThermalSnapManager *instance = new KPTClientThermalSnapManager; // never freed
    return instance;
}

int KPTClientThermalSnapManager::send(
    OstrelRequestMessage &request, OstrelResponseMessage &response, const char *logText)
{
    m_nLastResult = syncExchange(request, response);
    // The text and the code are joined into one QString; without noquote() QDebug would print it
    // in quotation marks.
    if (m_nLastResult != 0)
        qWarning().noquote() << logText + QString::number(m_nLastResult);
    return m_nLastResult;
}

int KPTClientThermalSnapManager::addThermalSnapInfo(const ST_MSGThermalStrategyParamsInfo &policy)
{
    OstrelAddThermalStrategyRequestMessage request;
    request.setThermalStrategyParamsInfo(policy);
    OstrelAddThermalStrategyResponseMessage response;
    return send(request, response, "KPTClientThermalSnapManager::addThermalSnapInfo failed, nRet = ");
}

int KPTClientThermalSnapManager::modifyThermalSnapInfo(const ST_MSGThermalStrategyParamsInfo &policy)
{
    OstrelSetThermalStrategyRequestMessage request;
    request.setThermalStrategyParamsInfo(policy);
    OstrelSetThermalStrategyResponseMessage response;
    return send(request, response, "KPTClientThermalSnapManager::modifyThermalSnapInfo failed, nRet = ");
}

int KPTClientThermalSnapManager::queryThermalSnapInfo(
    const QString &channelUid, std::vector<ST_MSGThermalStrategyParamsInfo> &policies)
{
    OstrelGetThermalStrategyRequestMessage request;
    request.setChannelUID(channelUid.toStdString());
    OstrelGetThermalStrategyResponseMessage response;
    // send() has already stored and logged a failure, so here the caller's list is simply left
    // alone and the stored code is returned either way.
    if (send(request, response, "KPTClientThermalSnapManager::queryThermalSnapInfo failed, nRet = ") == 0)
        policies = response.strategies;
    return m_nLastResult;
}
