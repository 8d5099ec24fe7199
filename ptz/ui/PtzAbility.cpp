/*
 * Turns a device's ability answer into the limited numbers the PTZ widgets use, and derives the
 * speed slider's range from them. The support flags are copied as reported, while counts, cruise
 * numbers and speeds are limited first. PtzSpeedRange::of() therefore works on speeds of 0 .. 255.
 */
#include "PtzAbility.h"

#include <OstrelMessages.h>

#include <QDebug>

#include <algorithm>

namespace {

int bounded(const char *what, int value, int lowest, int highest)
{
    const int kept = std::clamp(value, lowest, highest);
    if (kept != value)
        qWarning() << "PtzAbility: the device reports" << what << value << "- taken as" << kept;
    return kept;
}

} // namespace

PtzAbility PtzAbility::fromAnswer(const OstrelPTZAbilityResponseMessage &a)
{
    PtzAbility ability;
    ability.ptzSupported = a.ptz_supported;
    ability.position3dSupported = a.position3d_supported;
    ability.lightSupported = a.light_supported;
    ability.wiperSupported = a.wiper_supported;
    ability.presetSupported = a.preset_supported;
    ability.presetCount = bounded("a preset count of", a.preset_count, 0, kMaxPresetCount);
    ability.tourSupported = a.tour_supported;
    ability.tourCount = bounded("cruises of at most points:", a.tour_count, 0, kMaxTourPoints);
    // In 64 bits: the reported numbers may be anything.
    qint64 first = a.tour_min;
    qint64 last = a.tour_max;
    if (first == 0 && last == 0)
        last = qint64(a.tour_count) - 1;
    first = bounded("a first cruise number of", a.tour_min, 0, kMaxTourNumber);
    // For a reported 1 to INT_MAX, first is 1 and last becomes 256, which makes 256 numbers.
    if (last >= first + kMaxTourCount) {
        qWarning() << "PtzAbility: the device reports cruise numbers" << a.tour_min << "to" << last
                   << "- only the first" << kMaxTourCount << "are listed";
        last = first + kMaxTourCount - 1;
    }
    ability.firstTour = int(first);
    // An end below the start collapses to first - 1, which tourNumberCount() reads as no cruises.
    ability.lastTour = int(std::max(last, first - 1));
    ability.lowestSpeed = bounded("a lowest speed of", a.speed_min, 0, kMaxSpeed);
    ability.highestSpeed = bounded("a highest speed of", a.speed_max, 0, kMaxSpeed);
    return ability;
}

PtzSpeedRange PtzSpeedRange::of(const PtzAbility &ability)
{
    // 5/100 gives 6 .. 100, while 0/100 and 255/255 fall back to 1 .. 64.
    if (ability.lowestSpeed > 0 && ability.highestSpeed > ability.lowestSpeed)
        return { ability.lowestSpeed + 1, ability.highestSpeed, 32 };
    return { 1, 64, 50 };
}
