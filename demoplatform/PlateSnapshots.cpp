/*
 * Keeps one database row per plate hit, answers the snapshot query from those rows and makes their
 * pictures when they are asked for. insert() is the one way in: spread() and generate() both call
 * it, and an empty picture name makes it derive a name from the new row's id. render() later
 * parses such a name back to the row and passes its plate and time to the drawer. Times are stored
 * as text and compared as text, and an operation started inside a caller's transaction leaves the
 * commit or rollback to that caller.
 */
#include "PlateSnapshots.h"

#include "DeviceHoldings.h"
#include "PageWindow.h"
#include "PlatformStore.h"
#include "StoredFile.h"

#include <OstrelMessages.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace demo {

namespace {

// answer() looks up plate records under this kind, both in library_members and in the
// library_groups row joined to it.
constexpr int kPlateLibraryKind = 2;
// Fixed width with the largest unit first, so text order is time order. MAX(snap_time), the range
// conditions and ORDER BY in the queries below rely on that.
const char kTimeFormat[] = "yyyy-MM-dd HH:mm:ss";

// The seeded plates: those of the fixture's plate libraries and some in none.
const char *const kSeedPlates[]
    = { "CD5678", "EF2020", "GH2019", "JK2099", "QR%1", "ST%1", "XY9999", "UV%1", "MN%1" };

// A frame at x 10, y 20, 300 wide and 80 high becomes "10-20-300-80". detailOf() hands this text
// back as stored.
QString rectText(const QRect &rect)
{
    return QStringLiteral("%1-%2-%3-%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

} // namespace

// The store is held by reference and has to outlive this object.
PlateSnapshots::PlateSnapshots(PlatformStore &store)
    : m_store(store)
{
}

bool PlateSnapshots::createTable(QString *errorText)
{
    // Both statements do nothing when the table or index is already there, so this can run on an
    // existing database. The index leads with the channel, which suits generate()'s newest time
    // per channel and answer()'s time range within channels.
    for (const QString &sql : { QStringLiteral("CREATE TABLE IF NOT EXISTS snapshots_plates(id INTEGER PRIMARY KEY, "
                                               "channel_uid TEXT NOT NULL, snap_time TEXT NOT NULL, "
                                               "server_uid TEXT NOT NULL, plate TEXT NOT NULL, big_url TEXT NOT NULL, "
                                               "plate_url TEXT NOT NULL, rect TEXT NOT NULL)"),
             QStringLiteral("CREATE INDEX IF NOT EXISTS snapshots_plates_by_time ON "
                            "snapshots_plates(channel_uid, snap_time)") }) {
        QSqlQuery q = m_store.query(sql);
        if (!q.exec()) {
            if (errorText)
                *errorText = QStringLiteral("snapshots: no plate snapshot table");
            return false;
        }
    }
    return true;
}

int PlateSnapshots::insert(const QString &channelUid, const QString &serverUid, const QString &time,
    const QString &plate, const QString &bigUrl, const QString &plateUrl, const QRect &plateRect)
{
    // The row and the names drawn from its id, or nothing.
    QSqlDatabase db = m_store.database();
    // SQLite refuses a transaction inside another, so false here means the caller already has one
    // open. The row then joins it, and this method neither commits nor rolls back.
    const bool isOwnTransaction = db.transaction();
    QSqlQuery q = m_store.query(QStringLiteral("INSERT INTO snapshots_plates(channel_uid, snap_time, server_uid, "
                                               "plate, big_url, plate_url, rect) VALUES(?, ?, ?, ?, ?, ?, ?)"));
    // Never null: the columns are NOT NULL.
    for (const QString &v : { channelUid, time, serverUid, plate, bigUrl, plateUrl, rectText(plateRect) })
        q.addBindValue(v.isNull() ? QStringLiteral("") : v);
    // 0 stands for failure throughout this class; SQLite numbers the rows of a new table from 1.
    int id = q.exec() ? q.lastInsertId().toInt() : 0;
    // The drawn names contain the id, which exists only after the insert, hence the second
    // statement. Row 42 with both names empty gets plate/stored/42.jpg and
    // plate/stored/42_plate.jpg; a name that was given is kept.
    if (id != 0 && (bigUrl.isEmpty() || plateUrl.isEmpty())) {
        QSqlQuery names = m_store.query(QStringLiteral("UPDATE snapshots_plates SET big_url = ?, plate_url = ? WHERE id = ?"));
        names.addBindValue(bigUrl.isEmpty() ? QStringLiteral("plate/stored/%1.jpg").arg(id) : bigUrl);
        names.addBindValue(plateUrl.isEmpty() ? QStringLiteral("plate/stored/%1_plate.jpg").arg(id) : plateUrl);
        names.addBindValue(id);
        if (!names.exec())
            id = 0;
    }
    // Within an outer transaction a failed rename returns 0 but leaves the inserted row in place,
    // so the caller has to roll back on 0.
    if (isOwnTransaction && (id == 0 || !db.commit())) {
        db.rollback();
        id = 0;
    }
    return id;
}

int PlateSnapshots::spread(const QString &channelUid, const QString &serverUid, const QString &plate, int count,
    int hours, const QDateTime &now, const QRect &plateRect)
{
    QSqlDatabase db = m_store.database();
    const bool isOwnTransaction = db.transaction();
    int stored = 0;
    const qint64 span = qint64(hours) * 3600;
    for (int i = 0; i < count; ++i) {
        // Four rows over 2 hours have a span of 7200 s and lie 0, 1800, 3600 and 5400 s before
        // now: the oldest is one step short of the full span. A count of 0 never reaches the
        // division.
        const QDateTime time = now.addSecs(-(span * i) / count);
        if (insert(channelUid, serverUid, time.toString(QLatin1String(kTimeFormat)), plate, QString(),
                QString(), plateRect)
            == 0)
            break;
        ++stored;
    }
    // All of them or none.
    if (stored < count || (isOwnTransaction && !db.commit())) {
        // In a caller's transaction the rows stored so far remain until that caller rolls back on
        // the returned 0.
        if (isOwnTransaction)
            db.rollback();
        return 0;
    }
    return stored;
}

bool PlateSnapshots::generate(
    const QDateTime &now, const std::function<QString(const QString &)> &serverOf, const QRect &plateRect)
{
    // Each camera comes with its step in seconds, 600 for the first and 1200 for the second.
    const QList<QPair<QString, int>> cameras { { QStringLiteral("DEV00014_001"), kSeedStepSeconds },
        { QStringLiteral("DEV00015_001"), 2 * kSeedStepSeconds } };
    for (const auto &camera : cameras) {
        // A fixture need not contain these cameras. One without a channel row is skipped and does
        // not make the start fail.
        QSqlQuery known = m_store.query(QStringLiteral("SELECT COUNT(*) FROM channels WHERE uid = ?"));
        known.addBindValue(camera.first);
        if (!known.exec() || !known.next() || known.value(0).toInt() == 0)
            continue;
        const QString serverUid = serverOf(camera.first);
        QSqlQuery newest
            = m_store.query(QStringLiteral("SELECT MAX(snap_time) FROM snapshots_plates WHERE channel_uid = ?"));
        newest.addBindValue(camera.first);
        QDateTime from = now.addSecs(-24 * 3600);
        bool isFirst = true;
        // MAX over no rows still returns one row, holding NULL, so the null test is what tells a
        // first run from a later one.
        if (newest.exec() && newest.next() && !newest.value(0).isNull()) {
            isFirst = false;
            const QDateTime last = QDateTime::fromString(newest.value(0).toString(), QLatin1String(kTimeFormat));
            // A newest row older than 24 hours leaves the start at now - 24 h, so the time between
            // them stays empty. A newest row later than now gives a negative distance below and
            // adds nothing.
            if (last.isValid() && last > from)
                from = last;
        }
        // A first run makes 86400 / 600 = 144 rows on the first camera and 72 on the second. The
        // division drops an unfinished step, which a later start picks up.
        const int count = int(from.secsTo(now) / camera.second);
        // Counting from 1 keeps the newest existing row from being stored a second time.
        for (int i = 1; i <= count; ++i) {
            const QString time = from.addSecs(qint64(i) * camera.second).toString(QLatin1String(kTimeFormat));
            const QString pattern = QLatin1String(kSeedPlates[i % int(sizeof(kSeedPlates) / sizeof(*kSeedPlates))]);
            // i = 4 picks "QR%1" and gives QR1004; the number stays within 1000 to 1096. Plates
            // without a placeholder bypass arg(), which would warn about the missing marker.
            const QString plate = pattern.contains(QLatin1Char('%')) ? pattern.arg(1000 + i % 97) : pattern;
            const int id = insert(camera.first, serverUid, time, plate, QString(), QString(), plateRect);
            // Among the newest of the first run on the first camera: one
            // snapshot whose big picture is missing from the store and one
            // whose plate picture is no picture.
            const bool isFaulty = isFirst && camera.second == kSeedStepSeconds && id != 0;
            // With 144 rows, row 142 loses its big picture and row 141 gets the unreadable plate
            // picture. render() recognises both by "_broken" in the name.
            if (isFaulty && (i == count - 2 || i == count - 3)) {
                // A column name cannot be bound as a value, so it is put into the statement from
                // one of two literals.
                QSqlQuery broken = m_store.query(QStringLiteral("UPDATE snapshots_plates SET %1 = ? WHERE id = ?")
                                                     .arg(i == count - 2 ? QStringLiteral("big_url")
                                                                         : QStringLiteral("plate_url")));
                broken.addBindValue(i == count - 2 ? QStringLiteral("plate/stored/%1_broken.jpg").arg(id)
                                                   : QStringLiteral("plate/stored/%1_plate_broken.jpg").arg(id));
                broken.addBindValue(id);
                if (!broken.exec())
                    return false;
            }
            if (id == 0)
                return false;
        }
    }
    return true;
}

void PlateSnapshots::answer(
    const OstrelGetSnapInfoRequestMessage &request, const Holdings &held, OstrelGeSnapInfoResponseMessage &answer) const
{
    // This condition is always present and the others are joined to it with AND, so a request can
    // narrow what the holdings allow but not widen it. Each condition must append its values in
    // the order of its placeholders.
    QStringList where { QStringLiteral("(? OR p.channel_uid IN (SELECT value FROM json_each(?)))") };
    QVariantList values { held.isEverything(), held.uidsJson() };
    const auto &uids = request.getChannelUIDList();
    // An empty channel list sets no channel condition and so means every held channel.
    if (!uids.empty()) {
        QStringList marks;
        for (const std::string &uid : uids) {
            marks << QStringLiteral("?");
            values << QString::fromStdString(uid);
        }
        where << QStringLiteral("p.channel_uid IN (%1)").arg(marks.join(QStringLiteral(", ")));
    }
    if (!request.begin_time.empty()) {
        where << QStringLiteral("p.snap_time >= ?");
        values << QString::fromStdString(request.begin_time);
    }
    if (!request.end_time.empty()) {
        where << QStringLiteral("p.snap_time <= ?");
        values << QString::fromStdString(request.end_time);
    }
    // The image name wins over the vehicle's plate number when both are filled.
    const std::string plate = !request.image_name.empty() ? request.image_name : request.vehicle.plate_number;
    // instr() matches the text anywhere in the plate, respects case and takes % and _ literally,
    // unlike LIKE.
    if (!plate.empty()) {
        where << QStringLiteral("instr(p.plate, ?) > 0");
        values << QString::fromStdString(plate);
    }
    const QString condition = QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    QSqlQuery count = m_store.query(QStringLiteral("SELECT COUNT(*) FROM snapshots_plates p") + condition);
    for (const QVariant &value : values)
        count.addBindValue(value);
    // A failed count is treated as no rows.
    const int total = count.exec() && count.next() ? count.value(0).toInt() : 0;
    const PageWindow page = PageWindow::sqlPage(total, request.page_num, request.page_size, answer.paging);
    // The plate's record as it is now: the first record named like it.
    QSqlQuery rows = m_store.query(
        QStringLiteral("SELECT p.id, p.server_uid, p.plate_url, p.big_url, "
                       "COALESCE((SELECT c.name FROM channels c WHERE c.uid = p.channel_uid), p.channel_uid), "
                       "p.channel_uid, p.snap_time, p.plate, "
                       "(SELECT g.name FROM library_members m JOIN library_groups g ON g.kind = m.kind "
                       "AND g.id = m.group_id WHERE m.kind = %1 AND m.name = p.plate ORDER BY m.id LIMIT 1), "
                       "(SELECT m.record FROM library_members m WHERE m.kind = %1 AND m.name = p.plate "
                       "ORDER BY m.id LIMIT 1) FROM snapshots_plates p")
            .arg(kPlateLibraryKind)
        + condition + QStringLiteral(" ORDER BY p.snap_time DESC, p.id DESC LIMIT ? OFFSET ?"));
    // The same values in the same order as for the count, then limit and offset, whose
    // placeholders stand last. The id in the sort order keeps rows of equal time from changing
    // places between pages.
    for (const QVariant &value : values)
        rows.addBindValue(value);
    rows.addBindValue(page.pageSize());
    rows.addBindValue(page.offset());
    rows.exec();
    answer.records.clear();
    while (rows.next()) {
        OstrelSnapRetrieval record;
        record.id = rows.value(0).toInt();
        const QJsonObject plateRecord = QJsonDocument::fromJson(rows.value(9).toByteArray()).object();
        // The library name is null when no plate record was found. The library and validity texts
        // are then left empty, but keep their places in the list, which is positional.
        const bool isInLibrary = !rows.value(8).isNull();
        const auto text = [&rows](int column) { return rows.value(column).toString().toStdString(); };
        record.texts = { text(1), text(2), text(3), text(4), text(5), isInLibrary ? text(8) : std::string(),
            text(6),
            isInLibrary ? plateRecord.value(QLatin1String("valid_time_begin")).toString().toStdString()
                        : std::string(),
            isInLibrary ? plateRecord.value(QLatin1String("valid_time_end")).toString().toStdString()
                        : std::string(),
            std::string() };
        record.vehicle.plate_number = text(7);
        answer.records.push_back(record);
    }
    // This is the number of records on this page, not the total that the paging was computed from.
    answer.record_count = int(answer.records.size());
}

bool PlateSnapshots::detailOf(const QString &bigUrl, QString *serverUid, QString *rectText, QString *channelUid) const
{
    QSqlQuery q = m_store.query(
        QStringLiteral("SELECT server_uid, rect, channel_uid FROM snapshots_plates WHERE big_url = ?"));
    q.addBindValue(bigUrl);
    // On false the out parameters are left untouched. On true the server and frame pointers are
    // written without a check, and just the channel pointer may be null.
    if (bigUrl.isEmpty() || !q.exec() || !q.next())
        return false;
    *serverUid = q.value(0).toString();
    *rectText = q.value(1).toString();
    if (channelUid)
        *channelUid = q.value(2).toString();
    return true;
}

bool PlateSnapshots::render(
    const QString &serverUid, const QString &remoteName, const QString &path, const Drawer &drawer) const
{
    // The groups hold the id, "_plate" for the plate picture and "_broken" for a faulty one.
    // plate/stored/42_plate.jpg gives 42, "_plate" and nothing.
    static const QRegularExpression name(QStringLiteral("^plate/stored/(\\d+)(_plate)?(_broken)?\\.jpg$"));
    const QRegularExpressionMatch match = name.match(remoteName);
    if (!match.hasMatch())
        return false;
    // The row must belong to this server and still carry exactly this name. A row renamed to its
    // "_broken" form is therefore no longer drawn under its plain name.
    QSqlQuery q = m_store.query(QStringLiteral("SELECT plate, snap_time FROM snapshots_plates WHERE id = ? AND "
                                               "server_uid = ? AND (big_url = ? OR plate_url = ?)"));
    for (const QVariant &v : QVariantList { match.captured(1).toInt(), serverUid, remoteName, remoteName })
        q.addBindValue(v);
    if (!q.exec() || !q.next())
        return false;
    const bool isPlate = !match.captured(2).isEmpty();
    if (!match.captured(3).isEmpty()) {
        if (!isPlate)
            return false; // missing from the store
        return StoredFile::write(path, "not a picture\n");
    }
    // The row's id serves as the drawing's seed, so drawing a snapshot again uses the same seed.
    return StoredFile::makeFolderFor(path)
        && drawer(q.value(0).toString(), q.value(1).toString(), match.captured(1).toInt(), isPlate, path);
}

} // namespace demo
