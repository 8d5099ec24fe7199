#include "PtzMotion.h"

#include <QHash>

#include <cmath>
#include <mutex>

PtzMotion::Place PtzMotion::clamped(Place place)
{
    place.pan = std::fmod(place.pan, 360.0);
    if (place.pan < 0)
        place.pan += 360.0;
    place.tilt = qBound(-90.0, place.tilt, 90.0);
    place.zoom = qBound(1.0, place.zoom, 30.0);
    return place;
}

PtzMotion::Place PtzMotion::placeAt(qint64 nowMs) const
{
    const double seconds = qMax<qint64>(0, nowMs - startMs) / 1000.0;
    if (!tour.empty()) {
        int cycle = 0;
        for (const TourStop &stop : tour)
            cycle += qMax(1, stop.staySeconds);
        int at = int(std::floor(seconds)) % cycle;
        for (const TourStop &stop : tour) {
            at -= qMax(1, stop.staySeconds);
            if (at < 0)
                return stop.place;
        }
        return tour.back().place;
    }
    Place place = start;
    place.pan += panPerSecond * seconds;
    place.tilt += tiltPerSecond * seconds;
    place.zoom += zoomPerSecond * seconds;
    return clamped(place);
}

void PtzMotion::holdAt(qint64 nowMs)
{
    start = placeAt(nowMs);
    startMs = nowMs;
    panPerSecond = tiltPerSecond = zoomPerSecond = 0;
    motionCode = -1;
    tourNumber = -1;
    tour.clear();
}

QString PtzMotion::caption(qint64 nowMs) const
{
    const Place place = placeAt(nowMs);
    QString text = QStringLiteral("PTZ P %1 T %2 Z %3x")
                       .arg(int(std::lround(place.pan)))
                       .arg(int(std::lround(place.tilt)))
                       .arg(place.zoom, 0, 'f', 1);
    if (isLightOn)
        text += QStringLiteral(" LIGHT");
    if (isWiperOn)
        text += QStringLiteral(" WIPER");
    if (tourNumber >= 0)
        text += QStringLiteral(" TOUR %1").arg(tourNumber);
    return text;
}

namespace {
std::mutex s_captionMutex; // guards s_captions only
QHash<QString, PtzMotion> s_captions;
} // namespace

void PtzCaptions::set(const QString &channelUid, const PtzMotion &motion)
{
    std::lock_guard<std::mutex> lock(s_captionMutex);
    s_captions.insert(channelUid, motion);
}

QString PtzCaptions::textOf(const QString &channelUid, qint64 nowMs)
{
    PtzMotion motion;
    {
        std::lock_guard<std::mutex> lock(s_captionMutex);
        const auto it = s_captions.constFind(channelUid);
        if (it == s_captions.constEnd())
            return QString();
        motion = *it;
    }
    return motion.caption(nowMs);
}
