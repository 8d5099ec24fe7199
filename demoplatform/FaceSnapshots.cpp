/*
 * Adds invented face snapshots to the store and draws their pictures only when they are asked for.
 * generate() picks the persons and channels, and generateFor() adds a row for each time step since
 * the channel's last one, with picture names built from the row id. render() takes such a name
 * apart, finds the row and draws the picture from the id and person. This works because the faces
 * and their number follow from these values alone, so a change to those rules also changes the
 * pictures of rows already stored.
 */
#include "FaceSnapshots.h"

#include "ComparePushModule.h"
#include "FaceSearchKey.h"
#include "ModuleHelpers.h"
#include "ModuleSupport.h"
#include "PlatformStore.h"
#include "StoredFile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QPainter>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QVariant>

namespace demo {

namespace {

// Text in this form sorts by time, which MAX(snap_time) in generateFor() depends on.
const char kTimeFormat[] = "yyyy-MM-dd HH:mm:ss";
// Library persons whose faces the cameras see, the first by id.
constexpr int kPersons = 8;
// Strangers are drawn from this many seeds, so that their keys repeat.
constexpr int kStrangers = 8;

// Where the faces of a scene picture stand, left to right.
const QRect kSceneRects[FaceSnapshots::kMaxSceneFaces]
    = { QRect(65, 55, 170, 220), QRect(395, 55, 170, 220), QRect(725, 55, 170, 220) };

} // namespace

// What render() needs from a stored snapshot: whom to draw, the time to print and the channel
// whose owner is checked.
struct FaceSnapshots::Row {
    int personId = 0;
    QString time;
    QString channelUid;
};

// ownerOf gives the uid of the server a channel belongs to; an empty one makes generate() pass the
// channel over.
FaceSnapshots::FaceSnapshots(PlatformStore &store, OwnerOf ownerOf)
    : m_store(store)
    , m_ownerOf(std::move(ownerOf))
{
}

QRect FaceSnapshots::sceneRect(int index)
{
    // An index outside the range is moved to the nearest end, so -1 gives the first place.
    return kSceneRects[qBound(0, index, kMaxSceneFaces - 1)];
}

QString FaceSnapshots::rectText(const QRect &rect)
{
    // The first place becomes "65-55-170-220".
    return QStringLiteral("%1-%2-%3-%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

QImage FaceSnapshots::drawScene(const QList<QImage> &faces, const QString &time)
{
    // kSceneRects is measured in this 960 x 540 picture, so the two must change together.
    QImage scene(960, 540, QImage::Format_RGB32);
    scene.fill(QColor(58, 64, 72));
    QPainter painter(&scene);
    painter.fillRect(QRect(0, 400, 960, 140), QColor(92, 86, 78));
    // Each face is scaled to its place; faces beyond the last place are left out.
    for (int i = 0; i < faces.size() && i < kMaxSceneFaces; ++i)
        painter.drawImage(kSceneRects[i], faces.at(i));
    painter.fillRect(QRect(0, 510, 960, 30), QColor(0, 0, 0, 160));
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 510, 950, 30), Qt::AlignRight | Qt::AlignVCenter, time);
    // Painting has to end before the return hands the image on.
    painter.end();
    return scene;
}

QString FaceSnapshots::faceName(qint64 id)
{
    // rowOf() compares this name with the stored one and render() parses it, so all three must
    // agree.
    return QStringLiteral("recent/%1.jpg").arg(id);
}

QString FaceSnapshots::sceneName(qint64 id)
{
    return QStringLiteral("recent/%1_scene.jpg").arg(id);
}

int FaceSnapshots::sceneFaces(qint64 id)
{
    // With at most 3 faces, id 7 gives 2. generateFor() stores this many rows and render() draws
    // this many faces.
    return 1 + int(id % kMaxSceneFaces);
}

QImage FaceSnapshots::faceOf(qint64 id, int personId)
{
    // Stranger ids 5 and 13 share seed 5, and so the same face.
    return ComparePushModule::drawFace(personId, quint32(id % kStrangers));
}

QImage FaceSnapshots::passerBy(qint64 id, int index)
{
    // Face 2 of id 12 has seed 122; indexes below 10 keep neighbouring ids apart.
    return ComparePushModule::drawFace(0, quint32(id * 10 + index));
}

bool FaceSnapshots::generate(const QDateTime &now)
{
    QList<int> persons;
    QSqlQuery members
        = m_store.query(QStringLiteral("SELECT id FROM library_members WHERE kind = 1 ORDER BY id LIMIT ?"));
    members.addBindValue(kPersons);
    if (!members.exec())
        return false;
    // With no library persons the list stays empty and every face becomes a stranger's.
    while (members.next())
        persons << members.value(0).toInt();
    QSqlQuery channels
        = m_store.query(QStringLiteral("SELECT c.uid FROM channels c JOIN devices d ON c.device_id = d.id "
                                       "WHERE d.yxa_id <> 0 ORDER BY c.id"));
    if (!channels.exec())
        return false;
    QStringList uids;
    // The uids are collected first, so the inserts do not run inside an open query.
    while (channels.next())
        uids << channels.value(0).toString();
    for (int i = 0; i < uids.size(); ++i) {
        // The position counts skipped channels too and shifts the channel's round of persons.
        if (!m_ownerOf(uids.at(i)).isEmpty() && !generateFor(uids.at(i), i, persons, now))
            return false;
    }
    return true;
}

bool FaceSnapshots::generateFor(
    const QString &channelUid, int channelIndex, const QList<int> &persons, const QDateTime &now)
{
    QSqlQuery newest = m_store.query(
        QStringLiteral("SELECT MAX(snap_time) FROM snapshots_stored WHERE kind = 1 AND channel_uid = ?"));
    newest.addBindValue(channelUid);
    const QDateTime from = catchUpFrom(newest, now);
    // Starts one step after the catch-up time, so that moment itself gets no new snapshot.
    for (QDateTime time = from.addSecs(kStepSeconds); time <= now; time = time.addSecs(kStepSeconds)) {
        // One in four faces is a stranger's; the others go round the persons.
        const qint64 slot = time.toSecsSinceEpoch() / kStepSeconds + channelIndex;
        // The empty list is tested first, which also avoids a remainder by zero. With 8 persons,
        // slot 10 takes the one at position 2, while slot 11 is a stranger's.
        const int personId = persons.isEmpty() || slot % 4 == 3 ? 0 : persons.at(int(slot % persons.size()));
        // Both names stay empty at first because they contain the row id, known only after the
        // insert.
        QSqlQuery insert
            = m_store.query(QStringLiteral("INSERT INTO snapshots_stored(kind, channel_uid, snap_time, "
                                           "person_id, image_url, face_url, attributes) "
                                           "VALUES(1, ?, ?, ?, '', '', ?)"));
        insert.addBindValue(channelUid);
        insert.addBindValue(time.toString(QLatin1String(kTimeFormat)));
        insert.addBindValue(personId);
        insert.addBindValue(compactJson(QJsonObject { { QStringLiteral("sex"), 1 + int(slot % 2) } }));
        if (!insert.exec())
            return false;
        const qint64 id = insert.lastInsertId().toLongLong();
        // Strangers' keys by their seed, persons' by their id: each face is
        // drawn once per start whatever the number of its snapshots.
        const int keyId = personId > 0 ? personId : -1 - int(id % kStrangers);
        if (!m_keys.contains(keyId))
            m_keys.insert(keyId, FaceSearchKey::ofImage(faceOf(id, personId)));
        QSqlQuery names = m_store.query(
            QStringLiteral("UPDATE snapshots_stored SET image_url = ?, face_url = ?, face_key = ? "
                           "WHERE id = ?"));
        names.addBindValue(sceneName(id));
        names.addBindValue(faceName(id));
        names.addBindValue(FaceSearchKey::forStore(m_keys.value(keyId)));
        names.addBindValue(id);
        if (!names.exec())
            return false;
        // Face 0 is the snapshot's own, the others are passers-by named _f2 and _f3. Each gets the
        // place at which drawScene() draws it.
        for (int face = 0; face < sceneFaces(id); ++face) {
            QSqlQuery row = m_store.query(QStringLiteral(
                "INSERT INTO snapshots_scene_faces(image_url, face_url, rect) VALUES(?, ?, ?)"));
            row.addBindValue(sceneName(id));
            row.addBindValue(
                face == 0 ? faceName(id) : QStringLiteral("recent/%1_f%2.jpg").arg(id).arg(face + 1));
            row.addBindValue(rectText(kSceneRects[face]));
            if (!row.exec())
                return false;
        }
    }
    return true;
}

bool FaceSnapshots::rowOf(qint64 id, Row *row) const
{
    // Comparing face_url keeps out rows of the same kind whose picture was not named here.
    QSqlQuery q
        = m_store.query(QStringLiteral("SELECT person_id, snap_time, channel_uid FROM snapshots_stored WHERE "
                                       "id = ? AND kind = 1 AND face_url = ?"));
    q.addBindValue(id);
    q.addBindValue(faceName(id));
    if (!q.exec() || !q.next())
        return false;
    row->personId = q.value(0).toInt();
    row->time = q.value(1).toString();
    row->channelUid = q.value(2).toString();
    return true;
}

bool FaceSnapshots::render(const QString &serverUid, const QString &remoteName, const QString &path) const
{
    // At most 18 digits always fit a 64-bit id.
    static const QRegularExpression name(QStringLiteral("^recent/(\\d{1,18})(_scene|_f2|_f3)?\\.jpg$"));
    const QRegularExpressionMatch match = name.match(remoteName);
    Row row;
    // The order matters: the id is read only after a match, and the channel is known only after
    // the row is found.
    if (!match.hasMatch() || !rowOf(match.captured(1).toLongLong(), &row)
        || m_ownerOf(row.channelUid) != serverUid)
        return false;
    const qint64 id = match.captured(1).toLongLong();
    const QString part = match.captured(2);
    QImage image;
    if (part.isEmpty()) {
        image = faceOf(id, row.personId);
    } else if (part == QLatin1String("_scene")) {
        // The own face comes first and the passers-by follow by index, the same order as the
        // stored rows.
        QList<QImage> faces { faceOf(id, row.personId) };
        for (int i = 1; i < sceneFaces(id); ++i)
            faces << passerBy(id, i);
        image = drawScene(faces, row.time);
    } else {
        // "_f2" has its digit at position 2 and gives index 1, the second face of the scene.
        const int index = part.at(2).digitValue() - 1;
        // Id 9 has a single face when the maximum is 3, so its _f2 does not exist.
        if (index >= sceneFaces(id))
            return false;
        image = passerBy(id, index);
    }
    return StoredFile::saveImage(image, path, "JPG", 90);
}

} // namespace demo
