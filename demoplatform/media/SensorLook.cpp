/*
 * Turns a channel's brightness and mirror settings into a change of the picture and keeps the
 * current look by channel. Plain looks are not stored, since a missing entry reads back as the
 * same default.
 */
#include "SensorLook.h"

#include <QHash>
#include <QPainter>

#include <mutex>

SensorLook SensorLook::of(int brightness, int minimum, int maximum, int mirror)
{
    SensorLook look;
    if (maximum > minimum) {
        const double middle = (minimum + maximum) / 2.0;
        // Brightness 90 in 0 to 100 gives (90 - 50) * 320 / 100 = 128, and the ends give 160
        // either way. The bound matters for values outside the range.
        look.brightnessShift = qBound(-255, int((brightness - middle) * 320.0 / (maximum - minimum)), 255);
    }
    look.mirror = (mirror >= 0 && mirror <= 3) ? mirror : 0;
    return look;
}

QImage SensorLook::applied(const QImage &picture) const
{
    if (isPlain())
        return picture;
    // Without mirroring, out shares the caller's pixels until the painter detaches it, so the
    // caller's picture stays unchanged.
    QImage out = mirror != 0 ? picture.mirrored((mirror & 1) != 0, (mirror & 2) != 0) : picture;
    if (brightnessShift != 0) {
        QPainter painter(&out);
        const QColor veil = brightnessShift > 0 ? QColor(255, 255, 255, brightnessShift)
                                                : QColor(0, 0, 0, -brightnessShift);
        painter.fillRect(out.rect(), veil);
    }
    return out;
}

namespace {
std::mutex s_lookMutex; // guards s_looks only
QHash<QString, SensorLook> s_looks;
} // namespace

void SensorLooks::set(const QString &channelUid, const SensorLook &look)
{
    std::lock_guard<std::mutex> lock(s_lookMutex);
    if (look.isPlain())
        s_looks.remove(channelUid);
    else
        s_looks.insert(channelUid, look);
}

SensorLook SensorLooks::lookOf(const QString &channelUid)
{
    std::lock_guard<std::mutex> lock(s_lookMutex);
    return s_looks.value(channelUid);
}
