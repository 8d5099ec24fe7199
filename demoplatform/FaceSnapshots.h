#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <functional>

namespace demo {

class PlatformStore;

// The face snapshots that the face cameras (the channels of the devices an
// analysis server serves) keep between pushes, so that a face search over
// the last day always finds some. They are rows of snapshots_stored (kind
// 1) like the faces `ctl compare` stores: the face of a library person (or,
// one in four, a stranger's) with its search key, on a scene of 1 to 3
// faces whose places snapshots_scene_faces lists.
//
// generate() adds one every kStepSeconds on each face camera for the time
// since the camera's newest face snapshot, at most the last 24 h. The
// pictures are drawn only when first downloaded from the store of the
// server that owns the channel: "recent/<id>.jpg" the face,
// "recent/<id>_scene.jpg" the scene and "recent/<id>_f2.jpg",
// "recent/<id>_f3.jpg" the passers-by on it. Engine thread only.
class FaceSnapshots
{
public:
    static constexpr int kStepSeconds = 1200;
    static constexpr int kMaxSceneFaces = 3;
    // The uid of the analysis server that owns a channel; empty: none.
    using OwnerOf = std::function<QString(const QString &channelUid)>;

    FaceSnapshots(PlatformStore &store, OwnerOf ownerOf);

    // The rows of every face camera up to now; false when the database
    // refused one (within the caller's transaction).
    bool generate(const QDateTime &now);
    // Draws the picture a remote name of the server's store stands for
    // into path; false for any other name or server.
    bool render(const QString &serverUid, const QString &remoteName, const QString &path) const;

    // A scene picture with the faces at sceneRect(0), sceneRect(1), ... and
    // the time in a band at the bottom.
    static QImage drawScene(const QList<QImage> &faces, const QString &time);
    static QRect sceneRect(int index);
    // "x-y-w-h", as a scene's faces are listed.
    static QString rectText(const QRect &rect);

private:
    struct Row;
    bool generateFor(
        const QString &channelUid, int channelIndex, const QList<int> &persons, const QDateTime &now);
    bool rowOf(qint64 id, Row *row) const;
    // The face of a row: its person's, or a stranger's from the row id.
    static QImage faceOf(qint64 id, int personId);
    static QImage passerBy(qint64 id, int index);
    static QString faceName(qint64 id);
    static QString sceneName(qint64 id);
    static int sceneFaces(qint64 id);

    PlatformStore &m_store;
    OwnerOf m_ownerOf;
    // Search keys by person id (strangers: minus their seed, less one).
    QHash<int, QByteArray> m_keys;
};

} // namespace demo
