#pragma once

class OstrelPTZAbilityResponseMessage;

// What a camera's ability answer tells the PTZ widgets.
struct PtzAbility {
    int ptzSupported = 0;
    int position3dSupported = 0;
    int lightSupported = 0;
    int wiperSupported = 0;
    int presetSupported = 0;
    int presetCount = 0;
    int tourSupported = 0;
    int firstTour = 0;
    int lastTour = 0;
    int tourCount = 0;
    int lowestSpeed = 0;
    int highestSpeed = 0;

    // A block whose first and last tour numbers are both 0 numbers its
    // tours 0 .. count - 1.
    static PtzAbility fromAnswer(const OstrelPTZAbilityResponseMessage &answer);
};

// The speed slider's range and start value for an ability: lowest + 1 ..
// highest at 32 when both are above 0, else 1 .. 64 at 50.
struct PtzSpeedRange {
    int minimum;
    int maximum;
    int value;
    static PtzSpeedRange of(const PtzAbility &ability);
};
