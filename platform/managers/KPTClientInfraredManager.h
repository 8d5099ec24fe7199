#pragma once

#include "CuKPTClientManager.h"

#include <OstrelMessages.h>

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
    bool getThermalAbility(
        OstrelGetThermalAbilityRequestMessage &request, OstrelGetThermalAbilityResponseMessage &response);
    bool getThermalAreaInfo(
        OstrelGetThermalAreaInfoRequestMessage &request, OstrelGetThermalAreaInfoResponseMessage &response);
    bool getThermalAreaTemperature(OstrelGetThermalAreaTemperatureRequestMessage &request,
        OstrelGetThermalAreaTemperatureResponseMessage &response);
    // Returns the request id (0 when the SDK refused it). The window gets the
    // answer as a KPTAsyncMessageRecvEvent; nothing is logged and the last
    // result is left alone.
    long getThermalPointTemperatureAsync(
        OstrelGetThermalPointTemperatureRequestMessage &request, QObject *videoWindow);

private:
    KPTClientInfraredManager() = default;
};
