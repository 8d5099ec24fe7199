#include "PtzAbility.h"

#include <OstrelMessages.h>

PtzAbility PtzAbility::fromAnswer(const OstrelPTZAbilityResponseMessage &a)
{
    PtzAbility ability;
    ability.ptzSupported = a.ptz_supported;
    ability.position3dSupported = a.position3d_supported;
    ability.lightSupported = a.light_supported;
    ability.wiperSupported = a.wiper_supported;
    ability.presetSupported = a.preset_supported;
    ability.presetCount = a.preset_count;
    ability.tourSupported = a.tour_supported;
    ability.firstTour = a.tour_min;
    ability.lastTour = a.tour_max;
    ability.tourCount = a.tour_count;
    if (ability.firstTour == 0 && ability.lastTour == 0)
        ability.lastTour = ability.tourCount - 1;
    ability.lowestSpeed = a.speed_min;
    ability.highestSpeed = a.speed_max;
    return ability;
}

PtzSpeedRange PtzSpeedRange::of(const PtzAbility &ability)
{
    if (ability.lowestSpeed > 0 && ability.highestSpeed > 0)
        return { ability.lowestSpeed + 1, ability.highestSpeed, 32 };
    return { 1, 64, 50 };
}
