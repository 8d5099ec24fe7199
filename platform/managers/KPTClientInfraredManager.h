#pragma once

#include "CuKPTClientManager.h"

#include <OstrelMessages.h>

// Requests handed to the platform as they are, a failure logged as
// "KPTClientInfraredManager::<name> failed! ": name, request, answer.
// Generates getThermalAbility, getThermalAreaInfo and
// getThermalAreaTemperature.
#define KPT_INFRARED_EXCHANGES(X)                                                                            \
    X(getThermalAbility, OstrelGetThermalAbilityRequestMessage, OstrelGetThermalAbilityResponseMessage)      \
    X(getThermalAreaInfo, OstrelGetThermalAreaInfoRequestMessage, OstrelGetThermalAreaInfoResponseMessage)   \
    X(getThermalAreaTemperature, OstrelGetThermalAreaTemperatureRequestMessage,                              \
        OstrelGetThermalAreaTemperatureResponseMessage)

// Thermal camera requests that the live and history pages build: a channel's
// thermal ability, its measuring areas, their current temperatures, and the
// temperature of one picture point. The caller fills the request (channel
// uid, CMU id) and reads the response.
//
// Threads: GUI thread; the synchronous operations block until the SDK
// answers.
class KPTClientInfraredManager : public CuKPTClientManager
{
    Q_OBJECT

public:
    static KPTClientInfraredManager *getInstance();

    // Each: true when the last result is 0; on failure one debug line with
    // the operation and the translated error text.
#define KPT_DECLARE_INFRARED_EXCHANGE(name, Request, Response)                                               \
    bool name(Request &request, Response &response);
    KPT_INFRARED_EXCHANGES(KPT_DECLARE_INFRARED_EXCHANGE)
#undef KPT_DECLARE_INFRARED_EXCHANGE
    // Returns the request id (0 when the SDK refused it). The window gets the
    // answer as a KPTAsyncMessageRecvEvent; nothing is logged and the last
    // result is left alone.
    long getThermalPointTemperatureAsync(
        OstrelGetThermalPointTemperatureRequestMessage &request, QObject *videoWindow);

private:
    KPTClientInfraredManager() = default;
};
