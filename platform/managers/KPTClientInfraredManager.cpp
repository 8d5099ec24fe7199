#include "KPTClientInfraredManager.h"

#include "RequestExchange.h"

KPTClientInfraredManager *KPTClientInfraredManager::getInstance()
{
    static KPTClientInfraredManager *instance = new KPTClientInfraredManager; // never freed
    return instance;
}

bool KPTClientInfraredManager::getThermalAbility(
    OstrelGetThermalAbilityRequestMessage &request, OstrelGetThermalAbilityResponseMessage &response)
{
    return exchangeLogged(
        *this, request, response, QStringLiteral("KPTClientInfraredManager::getThermalAbility failed! "));
}

bool KPTClientInfraredManager::getThermalAreaInfo(
    OstrelGetThermalAreaInfoRequestMessage &request, OstrelGetThermalAreaInfoResponseMessage &response)
{
    return exchangeLogged(
        *this, request, response, QStringLiteral("KPTClientInfraredManager::getThermalAreaInfo failed! "));
}

bool KPTClientInfraredManager::getThermalAreaTemperature(
    OstrelGetThermalAreaTemperatureRequestMessage &request,
    OstrelGetThermalAreaTemperatureResponseMessage &response)
{
    return exchangeLogged(*this, request, response,
        QStringLiteral("KPTClientInfraredManager::getThermalAreaTemperature failed! "));
}

long KPTClientInfraredManager::getThermalPointTemperatureAsync(
    OstrelGetThermalPointTemperatureRequestMessage &request, QObject *videoWindow)
{
    return sendAsyncMessage(request, videoWindow);
}
