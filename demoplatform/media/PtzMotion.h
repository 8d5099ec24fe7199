#pragma once

#include <QString>

#include <vector>

// Where a demo PTZ camera points and how it moves: a position at a start
// moment plus rates, or a cruise through stored positions. The position at
// any later moment is computed from time stamps, so the camera moves
// without a timer and every reader (the PTZ requests, `ctl ptz`, the live
// pictures) sees the same place.
struct PtzMotion {
    struct Place {
        double pan = 0; // degrees, 0..360
        double tilt = 0; // degrees, -90..90
        double zoom = 1; // factor, 1..30
    };
    struct TourStop {
        Place place;
        int staySeconds = 5;
    };

    Place start; // where the camera was at startMs
    qint64 startMs = 0;
    double panPerSecond = 0; // the running motion's rates; 0 when still
    double tiltPerSecond = 0;
    double zoomPerSecond = 0; // factor change per second
    int motionCode = -1; // the running motion's action code, -1 when still
    int speed = 0;
    int focus = 0; // focus and iris steps: near/close count down
    int iris = 0;
    bool isLightOn = false;
    bool isWiperOn = false;
    int tourNumber = -1; // the running cruise, -1 when none
    std::vector<TourStop> tour;

    Place placeAt(qint64 nowMs) const;
    // Ends any motion or cruise at nowMs, keeping the place reached.
    void holdAt(qint64 nowMs);
    // "PTZ P <pan> T <tilt> Z <zoom>x", then LIGHT, WIPER and TOUR <n> while on.
    QString caption(qint64 nowMs) const;

    static Place clamped(Place place);
};

// The caption of every PTZ channel's live picture, keyed by channel uid.
// Written by the PTZ requests on the platform's engine thread and read by
// the live streams on their own threads; the lock is private to its file.
namespace PtzCaptions {
void set(const QString &channelUid, const PtzMotion &motion);
// The channel's caption now; empty for a channel that never moved.
QString textOf(const QString &channelUid, qint64 nowMs);
} // namespace PtzCaptions
