#pragma once

#include "AttributeSnapshots.h"
#include "FaceSnapshots.h"
#include "PlateSnapshots.h"
#include "PlatformModule.h"

#include <QHash>
#include <QMultiHash>
#include <QVector>
#include <QSet>

#include <memory>

class OstrelSearchSnapFaceInfo;

namespace demo {

// Stored snapshots (face, vehicle and thermal, per channel, with time,
// attributes and picture), the pedestrians and vehicles of the attribute
// search (AttributeSnapshots: an attribute search answers its image types 2
// pedestrian and 4 vehicle from there and the landed vehicles (kind 2) of
// the store as its snaps for types 3 and 4; faces and thermal snapshots
// never), the plate snapshots (PlateSnapshots: image type 3 answers them as
// its records, and a detail request on a plate snapshot's big picture its
// plate frame), the face cameras' snapshots kept between pushes
// (FaceSnapshots: added at start for the hours since the newest when the
// options ask; pictures drawn on first download), the searches of the
// analysis servers over them,
// the comparison events and the comparison parameters of the users.
//
// A search by picture answers a search id and the total at once and then
// pushes the matches to the asking session as OstrelSearchSnapFaceNotifyMessage
// batches, followed by a closing message (flagged as the end) with the total
// and the last match again. An uploaded sample (under "register/") is
// compared with the stored faces of the server by 8 x 8 colour cells; any
// other face address matches the snapshots of the registered person whose
// picture it is. `ctl face-search` shapes the following searches.
class SnapshotsModule : public PlatformModule
{
public:
    using PlatformModule::PlatformModule;

    // The analysis server that serves a channel's device, else the first.
    QString serverOfChannel(const QString &channelUid) const;

    static constexpr int kBatchSize = 10;

    QString name() const override { return QStringLiteral("snapshots"); }
    bool createTables(QString *errorText) override;
    bool seed(const QJsonObject &fixture, QString *errorText) override;
    // The face cameras' snapshots since the newest (FaceSnapshots), when
    // the platform's options ask for them.
    bool catchUp(QString *errorText) override;
    QVector<HandlerEntry> handlers() override;
    QVector<ControlEntry> controls() override;

    // What a snapshot query selects; empty lists select everything.
    struct SnapFilter {
        QList<int> kinds; // 1 face, 2 vehicle, 3 thermal
        // Among the channels held (always given), those listed (empty: all).
        const Holdings *held = nullptr;
        QStringList channelUids;
        QString begin;
        QString end;
        QSet<int> personIds;
        bool isByPerson = false;
        QJsonObject attributes;
        QString imageName;
    };

private:
    // A stored face's search key as the store holds it (isMissing: not yet
    // computed).
    struct StoredKey {
        qint64 id = 0;
        bool isMissing = true;
        QByteArray key;
    };
    // keys, when given, gets the search key of every snapshot returned.
    std::vector<OstrelSearchSnapFaceInfo> snapshots(
        const SnapFilter &filter, const QString &serverUid, std::vector<StoredKey> *keys = nullptr) const;
    // Comparison events: isTarget picks the target-alarm list.
    QVector<QJsonObject> compares(int isTarget, const QString &begin, const QString &end,
        const QList<int> &types, const QString &certificate, const QStringList &deviceUids,
        const Holdings &held) const;
    QSet<int> personsWithPicture(const std::vector<std::string> &pictures) const;
    void pushMatches(qint64 sessionSerial, int searchId, const std::vector<OstrelSearchSnapFaceInfo> &matches);

    QVector<HandlerEntry> searchHandlers();
    QVector<HandlerEntry> compareHandlers();

    // How the next searches by picture answer (ctl face-search).
    struct SearchShape {
        int batch = kBatchSize;
        int intervalMs = 0;
        int shortBy = 0; // announce this many more hits than are sent
        bool isEndless = false; // no closing message
        int code = 0; // refuse with this code
        int timesLeft = -1; // -1: until cleared
    };
    SearchShape m_shape;
    bool m_isShaped = false;
    QJsonObject shapeSearches(const ControlArgs &args);

    int m_nextSearchId = 1;
    QSet<int> m_stoppedSearches;
    // Running searches by picture of each session (by its serial: every
    // program's login has the same handle).
    QMultiHash<qint64, int> m_searchesOfSession;
    // Adds the search-key column to an older store and hashes the stored
    // faces that have no key yet.
    bool addFaceKeys(QString *errorText);
    void keepFaceKey(qint64 id, const QByteArray &key);
    std::vector<OstrelSearchSnapFaceInfo> matchByPicture(const SnapFilter &filter, const QString &serverUid,
        const QString &root, const QByteArray &sample);
    // The uid of the analysis server that serves a channel (empty: none).
    QString ownerServerUid(const QString &channelUid) const;
    // The pedestrians and vehicles of the attribute search.
    std::unique_ptr<AttributeSnapshots> m_attributes;
    // The face snapshots kept between pushes.
    std::unique_ptr<FaceSnapshots> m_faces;
    // The plate snapshots (image type 3), stored by PlatePushModule.
    std::unique_ptr<PlateSnapshots> m_plates;
};

} // namespace demo
