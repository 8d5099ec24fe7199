#pragma once

#include <QImage>
#include <QString>

// What a channel's sensor settings do to its live picture: the brightness
// lightens or darkens it from the middle of its range, and the mirror value
// flips it (1 horizontally, 2 vertically, 3 both).
struct SensorLook {
    // -255 (black) to 255 (white); 0 leaves the picture as drawn.
    int brightnessShift = 0;
    int mirror = 0;

    bool isPlain() const { return brightnessShift == 0 && mirror == 0; }
    // The look of a brightness value within its range and a mirror value.
    static SensorLook of(int brightness, int minimum, int maximum, int mirror);
    QImage applied(const QImage &picture) const;
};

// Every channel's look, keyed by channel uid. Written by the sensor requests
// on the platform's engine thread and read by the live streams on their own
// threads; the lock is private to its file.
namespace SensorLooks {
void set(const QString &channelUid, const SensorLook &look);
SensorLook lookOf(const QString &channelUid);
} // namespace SensorLooks
