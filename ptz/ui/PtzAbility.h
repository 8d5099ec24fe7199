#pragma once

class OstrelPTZAbilityResponseMessage;

// What a camera's ability answer tells the PTZ widgets. The counts and
// numbers a device reports drive lists and loops, so fromAnswer() bounds
// them by the maxima below and logs what it leaves out; a device needing
// more is shown as far as the maxima go.
struct PtzAbility {
    // Presets offered for editing: numbers 1 .. presetCount.
    static constexpr int kMaxPresetCount = 1024;
    // Cruises listed: numbers firstTour .. lastTour, at most this many, and
    // no number above kMaxTourNumber.
    static constexpr int kMaxTourCount = 256;
    static constexpr int kMaxTourNumber = 65535;
    // Points of one cruise (the cruise editor's rows).
    static constexpr int kMaxTourPoints = 256;
    // Speeds beyond this are not a PTZ speed (the protocols' range is 1 .. 255).
    static constexpr int kMaxSpeed = 255;

    int ptzSupported = 0;
    int position3dSupported = 0;
    int lightSupported = 0;
    int wiperSupported = 0;
    int presetSupported = 0;
    int presetCount = 0;
    int tourSupported = 0;
    int firstTour = 0;
    int lastTour = -1; // below firstTour: no cruise numbers
    int tourCount = 0;
    int lowestSpeed = 0;
    int highestSpeed = 0;

    // A block whose first and last tour numbers are both 0 numbers its
    // tours 0 .. count - 1.
    static PtzAbility fromAnswer(const OstrelPTZAbilityResponseMessage &answer);
    // How many cruise numbers the ability lists (0 .. kMaxTourCount).
    int tourNumberCount() const { return lastTour < firstTour ? 0 : lastTour - firstTour + 1; }
};

// The speed slider's range and start value for an ability: lowest + 1 ..
// highest at 32 when both are above 0 and lowest is below highest, else
// 1 .. 64 at 50.
struct PtzSpeedRange {
    int minimum;
    int maximum;
    int value;
    static PtzSpeedRange of(const PtzAbility &ability);
};
