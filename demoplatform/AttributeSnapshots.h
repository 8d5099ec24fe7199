#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

class OstrelGetSnapInfoRequestMessage;
class OstrelGeSnapInfoResponseMessage;
class OstrelSnapTargetSource;
class QRandomGenerator;

namespace demo {

class Holdings;
class PlatformStore;

// Pedestrian and vehicle snapshots of the multi-object (type 18) cameras, as
// the analysis servers keep them for the attribute search: one row each in
// snapshots_attributes with its image type (2 pedestrian, 4 vehicle), the
// analysis server that holds its pictures and its attributes (colour 0 to
// 11, brand 1 to 64, vehicle type 0 to 6, direction, orientation, plate;
// gender 0 to 2, age group 1 to 4 with an age, non-motor kind 1 to 3).
//
// Rows are made at every start for the hours since the newest one (at most
// 24 h, one of each kind every 4 minutes per camera) and by pushes. Their
// pictures are drawn only when first downloaded ("attr/<id>/thumb.jpg" and
// "attr/<id>/full.jpg" in the owning server's store): a vehicle in its
// colour with its plate, a pedestrian with a face at kFaceRect. Engine
// thread only.
class AttributeSnapshots
{
public:
    static constexpr int kPedestrian = 2;
    static constexpr int kPlate = 3;
    static constexpr int kVehicle = 4;
    static constexpr int kStepSeconds = 240;
    // The face of a pedestrian's full picture, as "x-y-w-h".
    static const char kFaceRect[];

    explicit AttributeSnapshots(PlatformStore &store);

    bool createTable(QString *errorText);
    // Rows for every type-18 channel from its newest row (or now - 24 h) to
    // now; serverOf names the analysis server that serves a channel. False
    // when the database refused one (within the caller's transaction).
    template <typename ServerOf> bool generate(const QDateTime &now, ServerOf serverOf)
    {
        for (const QString &channel : channels()) {
            if (!generateFor(channel, serverOf(channel), now))
                return false;
        }
        return true;
    }
    // One new row of the kind at the time with random attributes; its id.
    int insert(int kind, const QString &channelUid, const QString &serverUid, const QDateTime &time,
        QRandomGenerator &random);
    // Fills the answer's records, count and paging from the channels held;
    // the image types of the request choose the kinds (3, a plate search,
    // the vehicles).
    void answer(const OstrelGetSnapInfoRequestMessage &request, const Holdings &held,
        OstrelGeSnapInfoResponseMessage &answer) const;
    // Draws the picture a remote name of this store stands for into path
    // when the row exists; false for any other name.
    bool render(const QString &remoteName, const QString &path) const;
    // The server, face and channel of a row by its full picture's name.
    bool detailOf(const QString &imageUrl, QString *serverUid, QString *faceUrl, QString *channelUid = nullptr) const;
    static QString thumbName(int id);
    static QString fullName(int id);

private:
    QStringList channels() const;
    bool generateFor(const QString &channelUid, const QString &serverUid, const QDateTime &now);

    PlatformStore &m_store;
};

} // namespace demo
