#include "KPTClientInfraredManager.h"

#include "RequestExchange.h"

#include <QDebug>

KPTClientInfraredManager *KPTClientInfraredManager::getInstance()
{
    static KPTClientInfraredManager *instance = new KPTClientInfraredManager; // never freed
    return instance;
}

bool KPTClientInfraredManager::send(
    OstrelRequestMessage &request, OstrelResponseMessage &response, const char *logText)
{
    m_nLastResult = exchangeOnLogin(request, response);
    if (m_nLastResult == 0)
        return true;
    qDebug().noquote() << logText + getLastErrorString();
    return false;
}

bool KPTClientInfraredManager::getThermalAbility(
    OstrelGetThermalAbilityRequestMessage &request, OstrelGetThermalAbilityResponseMessage &response)
{
    return send(request, response, "KPTClientInfraredManager::getThermalAbility failed! ");
}

bool KPTClientInfraredManager::getThermalAreaInfo(
    OstrelGetThermalAreaInfoRequestMessage &request, OstrelGetThermalAreaInfoResponseMessage &response)
{
    return send(request, response, "KPTClientInfraredManager::getThermalAreaInfo failed! ");
}

bool KPTClientInfraredManager::getThermalAreaTemperature(
    OstrelGetThermalAreaTemperatureRequestMessage &request,
    OstrelGetThermalAreaTemperatureResponseMessage &response)
{
    return send(request, response, "KPTClientInfraredManager::getThermalAreaTemperature failed! ");
}

long KPTClientInfraredManager::getThermalPointTemperatureAsync(
    OstrelGetThermalPointTemperatureRequestMessage &request, QObject *videoWindow)
{
    return sendAsyncMessage(request, videoWindow);
}
