#pragma once

#include <QDateTime>
#include <QRect>
#include <QString>

#include <functional>

class OstrelGetSnapInfoRequestMessage;
class OstrelGeSnapInfoResponseMessage;

namespace demo {

class Holdings;
class PlatformStore;

// The plate snapshots the analysis servers keep of their plate cameras: one
// row per plate hit in snapshots_plates with its channel, time, plate, the
// analysis server that holds its pictures, the big picture and the plate
// picture (remote names in that server's store) and the plate's frame on the
// big picture. The snapshot query answers them for image type 3.
//
// Rows come from live plate hits, from the seeded plate alarms, and at every
// start for the hours since the newest row of each plate camera (at most
// 24 h: one every 10 minutes on DEV00014_001, every 20 on DEV00015_001).
// Pictures named "plate/stored/<id>.jpg" and "plate/stored/<id>_plate.jpg"
// are drawn when first downloaded (drawer); "_broken" in a name stands for a
// big picture missing from the store or a plate picture that is no picture.
// Engine thread only.
class PlateSnapshots
{
public:
    static constexpr int kImageType = 3;
    static constexpr int kSeedStepSeconds = 600;
    // Draws the big picture of a plate at a time into a file, whose folder
    // render made.
    using Drawer = std::function<bool(const QString &plate, const QString &time, int seed, bool isPlateOnly,
        const QString &path)>;

    explicit PlateSnapshots(PlatformStore &store);

    bool createTable(QString *errorText);
    // A new row; an empty picture name stands for the drawn one of the row.
    // Its id, or 0 when nothing was stored.
    int insert(const QString &channelUid, const QString &serverUid, const QString &time, const QString &plate,
        const QString &bigUrl, const QString &plateUrl, const QRect &plateRect);
    // count rows of the plate on the channel spread evenly over the hours
    // before now, newest at now, in one transaction; the number stored
    // (all of them, or 0 when the database refused one).
    int spread(const QString &channelUid, const QString &serverUid, const QString &plate, int count, int hours,
        const QDateTime &now, const QRect &plateRect);
    // Rows on the seeded plate cameras from their newest row (or now - 24 h)
    // to now; serverOf names a channel's analysis server. False when the
    // database refused one (within the caller's transaction).
    bool generate(const QDateTime &now, const std::function<QString(const QString &)> &serverOf,
        const QRect &plateRect);
    // The plate snapshots of the request's channels among those held, times
    // and plate text, paged, newest first, each with the plate library and
    // validity of the plate's record as it is now.
    void answer(const OstrelGetSnapInfoRequestMessage &request, const Holdings &held,
        OstrelGeSnapInfoResponseMessage &answer) const;
    // The server, plate frame and channel of a snapshot by its big picture's name.
    bool detailOf(const QString &bigUrl, QString *serverUid, QString *rectText, QString *channelUid = nullptr) const;
    // Draws a stored picture of this server when the name is one of ours.
    bool render(const QString &serverUid, const QString &remoteName, const QString &path,
        const Drawer &drawer) const;

private:
    PlatformStore &m_store;
};

} // namespace demo
