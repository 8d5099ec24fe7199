/*
 * Sends thermal camera requests, either blocking through exchangeLogged, which is given this
 * manager, or asynchronously with the answer going to a window.
 */
#include "KPTClientInfraredManager.h"

#include "RequestExchange.h"

KPTClientInfraredManager *KPTClientInfraredManager::getInstance()
{
    static KPTClientInfraredManager *instance = new KPTClientInfraredManager; // never freed
    return instance;
}

// #name turns the operation's name into text, so the log prefix follows the list; QStringLiteral
// joins the adjacent literals at compile time.
#define KPT_DEFINE_INFRARED_EXCHANGE(name, Request, Response)                                                \
    bool KPTClientInfraredManager::name(Request &request, Response &response)                                \
    {                                                                                                        \
        return exchangeLogged(                                                                               \
            *this, request, response, QStringLiteral("KPTClientInfraredManager::" #name " failed! "));       \
    }
KPT_INFRARED_EXCHANGES(KPT_DEFINE_INFRARED_EXCHANGE)
#undef KPT_DEFINE_INFRARED_EXCHANGE

long KPTClientInfraredManager::getThermalPointTemperatureAsync(
    OstrelGetThermalPointTemperatureRequestMessage &request, QObject *videoWindow)
{
    // Takes no part in exchangeLogged, so a refusal shows only as the returned 0.
    return sendAsyncMessage(request, videoWindow);
}
