/*
 * Keeps map records in the map_maps table and answers the requests that list, add, change and
 * delete them. Each column list in the SQL comes from columns(), built from the record's class
 * info, so the statements, the bound values and the columns read back follow one order. The table
 * must exist before seed() fills it or a handler runs. Pictures are written by seed() alone; the
 * handlers touch only records. The three editing handlers test the user id before they look at the
 * message.
 */
#include "MapModule.h"

#include "DeviceTarget.h"
#include "MenuIds.h"
#include "PlatformEngine.h"
#include "PlatformStore.h"
#include "RecordColumns.h"
#include "RemotePath.h"
#include "StoreTransaction.h"
#include "StoredFile.h"

#include <OstrelJson.h>
#include <OstrelMessages.h>

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QSet>

namespace demo {

namespace {

constexpr int kUnknownRecord = -7009;
constexpr int kBadPictureName = -7009;
constexpr int kNotMapEditor = -6047;
constexpr int kHasSubMaps = -3045;
// Only the administrator edits maps.
constexpr int kMapEditorId = 1;

// A picture name is one plain file name in the store's "map" folder.
bool isPlainFileName(const QString &name)
{
    // The name is appended to "map/", so "." and ".." must not get through: they name a folder,
    // not a file.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        // A separator would lead out of the one folder, so "floor/1.png" is refused, as are
        // control characters.
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c))
            return false;
    }
    // Blanks at either end are refused rather than cut, so the stored name stays exactly the one
    // that was sent.
    return name.trimmed() == name;
}

const RecordColumns &columns()
{
    // Built on the first call and shared by all later statements.
    static const RecordColumns instance(OstrelLocalMap::staticClassInfo());
    return instance;
}

// A plain floor-plan picture: a light ground with a grid of "rooms".
QImage mapPicture(int seed, int width, int height)
{
    // A side that is zero or negative falls back to 800 or 600 pixels, so a record without a size
    // still gets a picture.
    QImage image(width > 0 ? width : 800, height > 0 ? height : 600, QImage::Format_RGB32);
    image.fill(qRgb(226, 232, 220 + seed % 30));
    const QRgb wall = qRgb(70, 80, 90);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Walls are three pixels thick: at a width of 800 they take columns 0 to 2, 200 to
            // 202, 400 to 402 and 600 to 602, and the right edge takes 797 to 799.
            if (x % 200 < 3 || y % 150 < 3 || x >= image.width() - 3 || y >= image.height() - 3)
                image.setPixel(x, y, wall);
        }
    }
    return image;
}

} // namespace

bool MapModule::createTables(QString *errorText)
{
    return execAll({ QStringLiteral("CREATE TABLE IF NOT EXISTS map_maps(%1)").arg(columns().definitions()) },
        errorText);
}

QString MapModule::fileRoot() const
{
    return engine().filesDir();
}

// The fixture's maps: records in their JSON form; each gets a generated
// picture of the record's size under "map/" and its picture name in the
// file store.
bool MapModule::seed(const QJsonObject &fixture, QString *errorText)
{
    // Counts the pictures drawn, so that neighbouring maps differ slightly in their ground colour.
    int number = 0;
    for (const QJsonValue &v : moduleFixture(fixture).value(QLatin1String("maps")).toArray()) {
        OstrelLocalMap map;
        ostrel::WireError error;
        const QString url = v.toObject().value(QLatin1String("local_map_url")).toString();
        // The name is checked before it becomes part of a path; a refused name leaves the path
        // empty, which fails the map below.
        const QString path = isPlainFileName(url)
            ? RemotePath::resolve(fileRoot(), QStringLiteral("map/") + url)
            : QString();
        if (!ostrel::recordFromJson(v.toObject(), map, &error) || path.isEmpty()) {
            *errorText = QStringLiteral("maps: a map of the fixture is not understood %1").arg(error.reason);
            return false;
        }
        if (!insert(map)
            || !StoredFile::saveImage(
                mapPicture(number++, map.get_local_map_width(), map.get_local_map_height()), path, "PNG")) {
            *errorText = QStringLiteral("maps: cannot store the map %1")
                             .arg(QString::fromStdString(map.get_local_map_name()));
            return false;
        }
    }
    return true;
}

// The entries are bound to this object, so the module must outlive them.
QVector<HandlerEntry> MapModule::handlers()
{
    using namespace std::placeholders;
    return {
        { QStringLiteral("OstrelGetMapRequestMessage"), 
            std::bind(&MapModule::list, this, _1, _2, _3) },
        { QStringLiteral("OstrelAddMapRequestMessage"), 
            std::bind(&MapModule::add, this, _1, _2, _3) },
        { QStringLiteral("OstrelModifyMapRequestMessage"), 
            std::bind(&MapModule::modify, this, _1, _2, _3) },
        { QStringLiteral("OstrelDelMapRequestMessage"), 
            std::bind(&MapModule::remove, this, _1, _2, _3) },
    };
}

bool MapModule::insert(OstrelLocalMap &map) const
{
    // The id is left out of the columns, so the database assigns it.
    QSqlQuery q = store().query(QStringLiteral("INSERT INTO map_maps(%1) VALUES(%2)")
                                    .arg(columns().namesWithoutId(), columns().placeholders()));
    columns().bind(q, map);
    if (!q.exec())
        return false;
    // Overwrites any id the caller's record carried; add() answers with this one.
    map.set_id(q.lastInsertId().toInt());
    return true;
}

int MapModule::list(const OstrelMessage &, OstrelResponseMessage &answer, const RequestContext &)
{
    auto &response = static_cast<OstrelGetMapResponseMessage &>(answer);
    QSqlQuery q = store().query(QStringLiteral("SELECT %1 FROM map_maps ORDER BY id").arg(columns().names()));
    if (!q.exec())
        return -6048;
    while (q.next()) {
        OstrelLocalMap map;
        columns().read(q, 0, map);
        response.maps.push_back(map);
    }
    return 0;
}

int MapModule::add(const OstrelMessage &message, OstrelResponseMessage &answer, const RequestContext &context)
{
    if (context.userId != kMapEditorId)
        return kNotMapEditor;
    // A copy, because insert() writes the new id into it.
    OstrelLocalMap map = static_cast<const OstrelAddMapRequestMessage &>(message).getMap();
    if (!isPlainFileName(QString::fromStdString(map.get_local_map_url())))
        return kBadPictureName;
    if (!insert(map))
        return -6048;
    static_cast<OstrelAddMapResponseMessage &>(answer).id = map.get_id();
    return 0;
}

int MapModule::modify(const OstrelMessage &message, OstrelResponseMessage &, const RequestContext &context)
{
    if (context.userId != kMapEditorId)
        return kNotMapEditor;
    const OstrelLocalMap map = static_cast<const OstrelModifyMapRequestMessage &>(message).getMap();
    if (!isPlainFileName(QString::fromStdString(map.get_local_map_url())))
        return kBadPictureName;
    QSqlQuery q
        = store().query(QStringLiteral("UPDATE map_maps SET %1 WHERE id = ?").arg(columns().assignments()));
    columns().bind(q, map);
    // The id belongs to the last placeholder, after those of the assignments, so it must be bound
    // after the record.
    q.addBindValue(map.get_id());
    if (!q.exec())
        return -6048;
    // An id that matches no row changes nothing and is reported as an unknown record.
    return q.numRowsAffected() > 0 ? 0 : kUnknownRecord;
}

// Deletes the records; their pictures stay in the file store, where another
// map may name the same file. A map that other maps name as their parent is
// refused, unless they go in the same request.
int MapModule::remove(const OstrelMessage &message, OstrelResponseMessage &, const RequestContext &context)
{
    if (context.userId != kMapEditorId)
        return kNotMapEditor;
    const auto &request = static_cast<const OstrelDelMapRequestMessage &>(message);
    // Gathered in full first, so the order of the list does not matter. If map 7 has parent 5, a
    // request for 5 alone is refused, while 5, 7 and 7, 5 both pass.
    QSet<int> deleted;
    for (const int32_t id : request.getListID())
        deleted.insert(id);
    for (const int32_t id : request.getListID()) {
        // A map that names itself as its parent does not count as its own sub-map. Every id is
        // checked before the first deletion, so a refusal leaves the table as it was.
        QSqlQuery children = store().query(
            QStringLiteral("SELECT id FROM map_maps WHERE parent_map_id = ? AND id <> parent_map_id"));
        children.addBindValue(id);
        if (!children.exec())
            return -6048;
        while (children.next()) {
            if (!deleted.contains(children.value(0).toInt()))
                return kHasSubMaps;
        }
    }
    // The first failing statement ends the loop with false; an id without a record deletes nothing
    // and is no failure.
    return StoreTransaction::run(store().database(), [&] {
        for (const int32_t id : request.getListID()) {
            QSqlQuery q = store().query(QStringLiteral("DELETE FROM map_maps WHERE id = ?"));
            q.addBindValue(id);
            if (!q.exec())
                return false;
        }
        return true;
    });
}

} // namespace demo
