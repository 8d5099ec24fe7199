/*
 * Answers snapshot searches, picture details and face comparison queries by reading rows from the
 * store and narrowing them to the channels the user holds. createTables has to run first: it
 * builds the attribute, face and plate helpers, which the handlers and catchUp then use without a
 * null check. A search by picture compares face keys, or falls back to the persons registered with
 * that picture, and its matches follow the answer in timed batches. One counter gives out the
 * search ids, and a table from session to ids lets a stop request reach the running timers. The
 * control entry sets a shared shape that later picture searches read.
 */
#include "SnapshotsModule.h"

#include "CompareRecordsModule.h"
#include "ControlArgs.h"
#include "FaceSearchKey.h"

#include "MenuIds.h"
#include "ModuleSupport.h"
#include "PlatformEngine.h"
#include "PlatformSession.h"
#include "PlatformStore.h"
#include "StoredFile.h"

#include <OstrelJson.h>
#include <OstrelMessages.h>

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>

#include <algorithm>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <memory>

namespace demo {

namespace {

// Answered by the detail request when the url is empty or when no table knows it.
constexpr int kNoData = -7011;

bool inRange(const QString &time, const QString &begin, const QString &end)
{
    // Times are compared as text, so they need one fixed-width form with the largest unit first:
    // "09:59" sorts before "10:00", but "9:59" would sort after it. Both ends are included and an
    // empty end is open.
    return (begin.isEmpty() || time >= begin) && (end.isEmpty() || time <= end);
}

QStringList toStringList(const std::vector<std::string> &texts)
{
    QStringList out;
    for (const std::string &text : texts)
        out.append(QString::fromStdString(text));
    return out;
}

} // namespace

// Falls back to the first analysis server in uid order when the channel has no owner, so the
// result is empty just when there is no owner and no server either. Use ownerServerUid where a
// channel without an owner must stay recognisable.
QString SnapshotsModule::serverOfChannel(const QString &channelUid) const
{
    const QString owner = ownerServerUid(channelUid);
    const QMap<QString, int> &servers = engine().topology().analysisPorts;
    return !owner.isEmpty() || servers.isEmpty() ? owner : servers.firstKey();
}

// The order matters: the attribute table has to exist before snapshots are generated into it, and
// snapshots_stored before addFaceKeys looks at its columns. The first failing step ends the call
// and leaves the earlier ones in place.
bool SnapshotsModule::createTables(QString *errorText)
{
    // Made once even if this method runs again, because the same block registers a file maker with
    // the engine and a second pass would register it twice. The lambda keeps this module's
    // pointer, so the module must live as long as the engine may call it.
    if (!m_attributes) {
        m_attributes = std::make_unique<AttributeSnapshots>(store());
        engine().addFileMaker([this](const QString &server, const QString &remoteName, const QString &path) {
            return engine().topology().analysisPorts.contains(server) && m_attributes->render(remoteName, path);
        });
    }
    if (!m_faces) {
        // The face helper gets the strict owner lookup, without the fallback of serverOfChannel:
        // for a channel bound to no analysis server it receives an empty text and has to deal with
        // that itself.
        m_faces = std::make_unique<FaceSnapshots>(
            store(), [this](const QString &channel) { return ownerServerUid(channel); });
        engine().addFileMaker([this](const QString &server, const QString &remoteName, const QString &path) {
            return m_faces->render(server, remoteName, path);
        });
    }
    if (!m_attributes->createTable(errorText))
        return false;
    if (!m_plates)
        m_plates = std::make_unique<PlateSnapshots>(store());
    if (!m_plates->createTable(errorText))
        return false;
    // Runs only when the engine is set to catch up. Here the lookup with the fallback is passed
    // on, so a channel without an owner is still given a server as long as the topology has one.
    if (engine().catchesUp() && !m_attributes->generate(engine().now(), [this](const QString &channel) {
            return serverOfChannel(channel);
        })) {
        if (errorText)
            *errorText = QStringLiteral(
                "snapshots: the attribute snapshots since the last start could not be stored");
        return false;
    }
    // IF NOT EXISTS leaves an existing table exactly as it is, new columns included. That is why
    // face_key is listed here for new stores and added again by addFaceKeys for old ones; a
    // further column would need the same two places.
    return execAll(
        { QStringLiteral("CREATE TABLE IF NOT EXISTS snapshots_stored(id INTEGER PRIMARY KEY, "
                         "kind INTEGER NOT NULL, channel_uid TEXT NOT NULL, snap_time TEXT NOT NULL, "
                         "person_id INTEGER NOT NULL DEFAULT 0, image_url TEXT NOT NULL, "
                         "face_url TEXT NOT NULL DEFAULT '', temperature REAL NOT NULL DEFAULT 0, "
                         "attributes TEXT NOT NULL DEFAULT '{}', face_key BLOB)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS snapshots_compares(id INTEGER PRIMARY KEY, "
                           "is_target INTEGER NOT NULL, time TEXT NOT NULL, compare_type INTEGER NOT NULL, "
                           "certificate_number TEXT NOT NULL DEFAULT '', channel_uid TEXT NOT NULL, "
                           "record TEXT NOT NULL)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS snapshots_compare_params(id INTEGER PRIMARY KEY, "
                           "user_id INTEGER NOT NULL, server_uid TEXT NOT NULL, "
                           "channel_uid TEXT NOT NULL, record TEXT NOT NULL)"),
            // The faces on a stored scene picture (ctl compare), in order.
            QStringLiteral("CREATE TABLE IF NOT EXISTS snapshots_scene_faces(id INTEGER PRIMARY KEY, "
                           "image_url TEXT NOT NULL, face_url TEXT NOT NULL, rect TEXT NOT NULL)"),
            // Comparison alarms stored by AlarmModule ("ctl compare"): one
            // OstrelQueryCompareAlarm each, by the alarm's id.
            QStringLiteral(
                "CREATE TABLE IF NOT EXISTS snapshots_compare_alarms(alarm_id INTEGER PRIMARY KEY, "
                "alarm_time TEXT NOT NULL, record TEXT NOT NULL)") },
               errorText)
        && addFaceKeys(errorText);
}

// Can run at each start: once the column exists and the faces have keys, it finds nothing to do.
// Only a failed ALTER TABLE makes it return false. Faces that cannot be read or hashed are passed
// over, since a search can still hash them later.
bool SnapshotsModule::addFaceKeys(QString *errorText)
{
    // A store from before the search keys gets the column; every face
    // without a key is then hashed once, here, so that no search has to.
    bool hasColumn = false;
    QSqlQuery columns = store().query(QStringLiteral("PRAGMA table_info(snapshots_stored)"));
    if (columns.exec()) {
        while (columns.next())
            hasColumn = hasColumn || columns.value(1).toString() == QLatin1String("face_key");
    }
    if (!hasColumn && !execAll({ QStringLiteral("ALTER TABLE snapshots_stored ADD COLUMN face_key BLOB") }, errorText))
        return false;
    QSqlQuery unkeyed = store().query(QStringLiteral(
        "SELECT id, channel_uid, face_url FROM snapshots_stored WHERE kind = 1 AND face_key IS NULL"));
    if (!unkeyed.exec())
        return true;
    // The rows are collected before any key is written, so that the select is not still walking
    // snapshots_stored while keepFaceKey updates it.
    QVector<QPair<qint64, QString>> faces;
    while (unkeyed.next()) {
        const QString face = unkeyed.value(2).toString();
        const QString server = serverOfChannel(unkeyed.value(1).toString());
        // A row is passed over when it has no face, when no server can be named to build its
        // folder from, or when ".." in the address could lead out of that folder.
        if (face.isEmpty() || server.isEmpty() || face.contains(QLatin1String("..")))
            continue; // left to the first search that meets it
        faces.append({ unkeyed.value(0).toLongLong(),
            StoredFile::rootOf(engine().options().dataDir, server) + QLatin1Char('/') + face });
    }
    for (const auto &face : faces) {
        const QByteArray key = FaceSearchKey::ofFile(face.second);
        // Only a key of full size is kept here. A file that is missing or gives no key leaves the
        // column null, so the row is tried again at the next start.
        if (key.size() == FaceSearchKey::kSize)
            keepFaceKey(face.first, key);
    }
    return true;
}

// Used by the start-up pass with full-size keys and by matchByPicture with whatever hashing gave,
// possibly an empty key. snapshots() tells a missing key by a null column, so what forStore makes
// of an empty key decides whether that face is hashed again.
void SnapshotsModule::keepFaceKey(qint64 id, const QByteArray &key)
{
    QSqlQuery q = store().query(QStringLiteral("UPDATE snapshots_stored SET face_key = ? WHERE id = ?"));
    q.addBindValue(FaceSearchKey::forStore(key));
    q.addBindValue(id);
    // A key is kept so that no later search hashes the face again; one not
    // kept is hashed again by the next search that meets it.
    if (!q.exec())
        qWarning().noquote() << "platform: the search key of face snapshot" << id << "was not kept";
}

// Fills the three tables from this module's part of the fixture. After the first failed insert ok
// stays false and the && skips the later ones, but rows already inserted are not taken back here.
// A list that is absent from the fixture reads as empty and is no error.
bool SnapshotsModule::seed(const QJsonObject &fixture, QString *errorText)
{
    const QJsonObject own = moduleFixture(fixture);
    bool ok = true;
    for (const QJsonValue &v : own.value(QLatin1String("snapshots")).toArray()) {
        const QJsonObject s = v.toObject();
        QSqlQuery q = store().query(QStringLiteral(
            "INSERT INTO snapshots_stored(id, kind, channel_uid, snap_time, person_id, image_url, "
            "face_url, temperature, attributes) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        // The placeholders are filled by position, so these loops have to follow the column list
        // of the INSERT. Moving a key to another loop changes both its place and its type.
        // face_key is not among the columns: a seeded face starts without a key and is hashed
        // later.
        for (const char *key : { "id", "kind" })
            q.addBindValue(s.value(QLatin1String(key)).toInt());
        for (const char *key : { "channel_uid", "snap_time" })
            q.addBindValue(s.value(QLatin1String(key)).toString());
        q.addBindValue(s.value(QLatin1String("person_id")).toInt());
        // The default is an empty but non-null text. Without it a missing url would be bound as
        // NULL, which the NOT NULL columns refuse even though face_url has a default. A missing
        // channel_uid or snap_time gets no such default and makes the insert fail.
        for (const char *key : { "image_url", "face_url" })
            q.addBindValue(s.value(QLatin1String(key)).toString(QStringLiteral("")));
        q.addBindValue(s.value(QLatin1String("temperature")).toDouble());
        q.addBindValue(compactJson(s.value(QLatin1String("attributes")).toObject()));
        ok = ok && q.exec();
    }
    for (const QJsonValue &v : own.value(QLatin1String("compares")).toArray()) {
        const QJsonObject c = v.toObject();
        QSqlQuery q = store().query(QStringLiteral("INSERT INTO snapshots_compares(id, is_target, time, "
                                                   "compare_type, certificate_number, channel_uid, record) "
                                                   "VALUES(?, ?, ?, ?, ?, ?, ?)"));
        // "target" feeds the is_target column. A value absent from the fixture is bound as NULL:
        // for id SQLite then picks the next number, while for the other columns, all NOT NULL, the
        // insert fails.
        for (const char *key :
            { "id", "target", "time", "compare_type", "certificate_number", "channel_uid" })
            q.addBindValue(c.value(QLatin1String(key)).toVariant());
        // The whole fixture object becomes the record, and the columns above are copies of the
        // parts that compares() filters and sorts by. Answers are built from the record, so a
        // changed column alone would not show in them.
        q.addBindValue(compactJson(c));
        ok = ok && q.exec();
    }
    for (const QJsonValue &v : own.value(QLatin1String("compareParams")).toArray()) {
        const QJsonObject p = v.toObject();
        // An id given by the fixture is kept (null: the next one).
        QSqlQuery q = store().query(QStringLiteral("INSERT INTO snapshots_compare_params(id, user_id, "
                                                   "server_uid, channel_uid, record) VALUES(?, ?, ?, ?, ?)"));
        for (const char *key : { "id", "user_id", "server_uid", "channel_uid" })
            q.addBindValue(p.value(QLatin1String(key)).toVariant());
        // Only the nested "param" object is stored as the record. The row's id is kept in its
        // column and written over the record's own when the parameters are read.
        q.addBindValue(compactJson(p.value(QLatin1String("param")).toObject()));
        ok = ok && q.exec();
    }
    if (!ok && errorText)
        *errorText = QStringLiteral("snapshots: the seed does not fit the tables");
    return ok;
}

// Needs the face helper that createTables made. With the option off it does nothing and reports
// success.
bool SnapshotsModule::catchUp(QString *errorText)
{
    if (engine().options().addsRecentFaces && !m_faces->generate(engine().now())) {
        if (errorText)
            *errorText = QStringLiteral("snapshots: the recent face snapshots could not be stored");
        return false;
    }
    return true;
}

// Reads the rows in order of time, then id, and applies the filter here rather than in SQL. Empty
// kinds, channels, times or image name mean no limit. When keys is given it grows in step with the
// result, so entry i of one belongs to entry i of the other.
std::vector<OstrelSearchSnapFaceInfo> SnapshotsModule::snapshots(
    const SnapFilter &filter, const QString &serverUid, std::vector<StoredKey> *keys) const
{
    QSqlQuery q = store().query(QStringLiteral("SELECT kind, channel_uid, snap_time, person_id, image_url, "
                                               "face_url, temperature, attributes, id, face_key "
                                               "FROM snapshots_stored ORDER BY snap_time, id"));
    q.exec();
    std::vector<OstrelSearchSnapFaceInfo> found;
    while (q.next()) {
        const QString channelUid = q.value(1).toString();
        const QString time = q.value(2).toString();
        const QString image = q.value(4).toString();
        if (!filter.kinds.isEmpty() && !filter.kinds.contains(q.value(0).toInt()))
            continue;
        if (!filter.channelUids.isEmpty() && !filter.channelUids.contains(channelUid))
            continue;
        // Holdings that were not set match no row, so a caller that forgets them gets an empty
        // result instead of everybody's snapshots.
        if (!filter.held || !filter.held->holdsUid(channelUid))
            continue;
        if (!inRange(time, filter.begin, filter.end))
            continue;
        // The flag is separate from the set because an empty set has to mean no hits: a picture
        // that belongs to no registered person must not turn into a search without a person limit.
        if (filter.isByPerson && !filter.personIds.contains(q.value(3).toInt()))
            continue;
        if (!filter.imageName.isEmpty() && !image.contains(filter.imageName))
            continue;
        const QJsonObject attributes = jsonObjectOf(q.value(7));
        bool isMatch = true;
        // Each attribute asked for must be equal, JSON type included: a stored text "2" does not
        // match the number 2. An attribute the row lacks reads as undefined and does not match a
        // number or text either.
        for (auto it = filter.attributes.constBegin(); it != filter.attributes.constEnd(); ++it)
            isMatch = isMatch && attributes.value(it.key()) == it.value();
        if (!isMatch)
            continue;
        OstrelSearchSnapFaceInfo info;
        info.channel_uid = channelUid.toStdString();
        // This is simply the server the caller passed in, not one worked out from the channel. The
        // face search replaces it with the channel's owner afterwards.
        info.server_uid = serverUid.toStdString();
        info.snap_time = time.toStdString();
        info.image_url = image.toStdString();
        info.face_url = q.value(5).toString().toStdString();
        // Percent: a search by a person's picture finds that person's snapshots.
        info.similarity = filter.isByPerson ? 100.0f : 0.0f;
        info.temperature = q.value(6).toFloat();
        found.push_back(info);
        // Added only together with a hit, which keeps the two lists in step. The null test is kept
        // beside the bytes because a face never hashed and a face stored with an empty key would
        // otherwise look the same.
        if (keys)
            keys->push_back({ q.value(8).toLongLong(), q.value(9).isNull(), q.value(9).toByteArray() });
    }
    return found;
}

// Returns the hits in the order of snapshots(), by time and not by similarity, each with its own
// similarity filled in. The limit the user asked for is applied by the caller. Missing keys are
// written to the store on the way, so a search can change the table.
std::vector<OstrelSearchSnapFaceInfo> SnapshotsModule::matchByPicture(
    const SnapFilter &filter, const QString &serverUid, const QString &root, const QByteArray &sample)
{
    // Each stored face carries its key from the time it was stored; a face
    // stored without one is hashed here, once.
    std::vector<StoredKey> keys;
    std::vector<OstrelSearchSnapFaceInfo> found;
    const std::vector<OstrelSearchSnapFaceInfo> stored = snapshots(filter, serverUid, &keys);
    for (size_t i = 0; i < stored.size(); ++i) {
        StoredKey &key = keys[i];
        if (key.isMissing) {
            const QString face = QString::fromStdString(stored[i].face_url);
            // An address with ".." is not opened and gets an empty key, the same as a face for
            // which hashing gave nothing.
            key.key = face.contains(QLatin1String("..")) ? QByteArray()
                                                         : FaceSearchKey::ofFile(root + QLatin1Char('/') + face);
            keepFaceKey(key.id, key.key);
        }
        const float similarity = FaceSearchKey::similarity(sample, key.key);
        // Zero is still a result and stays in the list; only a negative value drops the face, for
        // example -1 but not 0.
        if (similarity < 0)
            continue;
        OstrelSearchSnapFaceInfo info = stored[i];
        info.similarity = similarity;
        found.push_back(info);
    }
    return found;
}

// Goes from the channel to its device, from there to the server id, and looks that id up in the
// analysis server document. The result is empty for an unknown channel, a device bound to no
// server or an id missing from the document. Each call runs a query and walks the document, so a
// caller with many rows of the same channel should remember the answer.
QString SnapshotsModule::ownerServerUid(const QString &channelUid) const
{
    QSqlQuery q = store().query(QStringLiteral(
        "SELECT d.yxa_id FROM channels c JOIN devices d ON c.device_id = d.id WHERE c.uid = ?"));
    q.addBindValue(channelUid);
    if (!q.exec() || !q.next())
        return {};
    const int serverId = q.value(0).toInt();
    for (const QJsonValue &v : store().document(QStringLiteral("analysisServers")).toArray()) {
        const QJsonObject server = v.toObject();
        // Id 0 means the device is bound to none. The test is needed because a document entry
        // without an id also reads as 0 and would otherwise be taken for the owner.
        if (serverId != 0 && server.value(QLatin1String("id")).toInt() == serverId)
            return server.value(QLatin1String("uid")).toString();
    }
    return {};
}

// Returns the stored records, not the columns, by time and then id. An empty begin, end, type
// list, certificate or device list sets no limit; the certificate must match in full. The holdings
// have no such open setting and are applied to each row.
QVector<QJsonObject> SnapshotsModule::compares(int isTarget, const QString &begin, const QString &end,
    const QList<int> &types, const QString &certificate, const QStringList &deviceUids, const Holdings &held) const
{
    QSqlQuery q
        = store().query(QStringLiteral("SELECT time, compare_type, certificate_number, channel_uid, record "
                                       "FROM snapshots_compares WHERE is_target = ? ORDER BY time, id"));
    q.addBindValue(isTarget);
    q.exec();
    QVector<QJsonObject> rows;
    while (q.next()) {
        if (!inRange(q.value(0).toString(), begin, end))
            continue;
        if (!types.isEmpty() && !types.contains(q.value(1).toInt()))
            continue;
        if (!certificate.isEmpty() && q.value(2).toString() != certificate)
            continue;
        // The device uid is the part of the channel uid before the first underscore: "dev7_3"
        // gives "dev7". A uid without an underscore is compared whole.
        const QString device = q.value(3).toString().section(QLatin1Char('_'), 0, 0);
        if (!deviceUids.isEmpty() && !deviceUids.contains(device))
            continue;
        // The right is checked for the full channel uid, so holding one channel of a device does
        // not open the comparisons of its others.
        if (!held.holdsUid(q.value(3).toString()))
            continue;
        rows.append(jsonObjectOf(q.value(4)));
    }
    return rows;
}

// Matches the picture address exactly. The test against '' keeps an empty address from matching
// the members that have no picture. Several pictures of one person still give a single id, because
// the result is a set.
QSet<int> SnapshotsModule::personsWithPicture(const std::vector<std::string> &pictures) const
{
    // The persons live in the libraries' table.
    QSet<int> ids;
    for (const std::string &picture : pictures) {
        QSqlQuery q = store().query(QStringLiteral(
            "SELECT id FROM library_members WHERE kind = 1 AND picture = ? AND picture <> ''"));
        q.addBindValue(QString::fromStdString(picture));
        q.exec();
        while (q.next())
            ids.insert(q.value(0).toInt());
    }
    return ids;
}

// Returns at once and leaves the sending to a timer that works on its own copy of the matches. It
// keeps the session's serial instead of its pointer, since the session may close between two
// batches.
void SnapshotsModule::pushMatches(
    qint64 sessionSerial, int searchId, const std::vector<OstrelSearchSnapFaceInfo> &matches)
{
    // Copied when the search starts, so a later control command does not change a search that is
    // already being sent.
    const SearchShape shape = m_isShaped ? m_shape : SearchShape();
    // shortBy raises the announced total without adding hits: 10 matches with shortBy 3 announce
    // 13 while 10 are sent.
    const int total = int(matches.size()) + shape.shortBy;
    const size_t sent = matches.size();
    // The hits in batches, then the closing message with the total and the
    // last hit again, which names the server. After the answer: the client
    // learns the search id before the matches.
    auto first = std::make_shared<size_t>(0);
    auto timer = new QTimer(&engine());
    timer->setInterval(shape.intervalMs);
    // The timer is also the context of the connection, so the lambda and the matches it holds go
    // away together with the timer.
    QObject::connect(timer, &QTimer::timeout, timer, [this, timer, sessionSerial, searchId, matches, total, sent, first,
                                                         shape] {
        // Looked up anew at each tick. A session that has gone or a search that was stopped ends
        // the timer without a closing message.
        PlatformSession *target = nullptr;
        for (PlatformSession *session : engine().sessions()) {
            if (session->serial() == sessionSerial)
                target = session;
        }
        if (!target || m_stoppedSearches.contains(searchId)) {
            // The timer is the sender of the signal being handled, so it is removed only after
            // control is back in the event loop. Deleting it directly would destroy this lambda
            // while it runs. The stop keeps it from firing again before then.
            timer->deleteLater();
            timer->stop();
            return;
        }
        if (*first < sent) {
            // With 5 matches and a batch of 2, the ticks send 2, 2 and 1, and a fourth tick sends
            // the closing message. The lower limit of 1 matters because a count of 0 would never
            // move the position on.
            const size_t count = std::min(sent - *first, size_t(std::max(1, shape.batch)));
            OstrelSearchSnapFaceNotifyMessage batch;
            batch.snap_faces.assign(matches.begin() + long(*first), matches.begin() + long(*first + count));
            batch.total = total;
            batch.is_end = false;
            *first += count;
            push({ target }, batch);
            return;
        }
        timer->stop();
        timer->deleteLater();
        // An endless shape leaves the client without the closing message on purpose of the control
        // command. The empty test protects back() below, which needs at least one match.
        if (shape.isEndless || matches.empty())
            return;
        OstrelSearchSnapFaceNotifyMessage closing;
        closing.snap_faces = { matches.back() };
        closing.total = total;
        closing.is_end = true;
        push({ target }, closing);
    });
    // Even with an interval of 0 the first tick comes from the event loop, so it cannot run before
    // the current handler has returned.
    timer->start();
}

QVector<ControlEntry> SnapshotsModule::controls()
{
    return { { QStringLiteral("face-search"), [this](const ControlArgs &args) { return shapeSearches(args); } } };
}

// Each call sets a whole new shape: an argument left out returns to its default instead of keeping
// the value of the call before. "clear" wins over anything given with it.
QJsonObject SnapshotsModule::shapeSearches(const ControlArgs &args)
{
    if (args.has(QStringLiteral("clear"))) {
        m_isShaped = false;
        m_shape = SearchShape();
        return { { QStringLiteral("ok"), true } };
    }
    SearchShape shape;
    // Values outside the range are moved to its edge rather than refused: a batch of 0 becomes 1,
    // and an interval of 5000000 becomes 3600000.
    shape.batch = int(qBound<qint64>(1, args.number(QStringLiteral("batch"), kBatchSize), 100000));
    shape.intervalMs = int(qBound<qint64>(0, args.number(QStringLiteral("interval"), 0), 3600000));
    shape.shortBy = int(qBound<qint64>(0, args.number(QStringLiteral("short"), 0), 100000));
    shape.isEndless = args.has(QStringLiteral("no-end"));
    // A code other than 0 is answered by the next picture searches in place of a result; 0 lets
    // them run with the rest of the shape.
    shape.code = int(args.number(QStringLiteral("code"), 0));
    // The default of -1 sets no limit, because the handler ends the shape at exactly 0 and counts
    // down only from values above 0.
    shape.timesLeft = int(args.number(QStringLiteral("times"), -1));
    m_shape = shape;
    m_isShaped = true;
    return { { QStringLiteral("ok"), true } };
}

QVector<HandlerEntry> SnapshotsModule::handlers()
{
    return searchHandlers() + compareHandlers();
}

QVector<HandlerEntry> SnapshotsModule::searchHandlers()
{
    // Searches come from users' clients and from analysis-server sessions,
    // which have no platform user.
    return {
        typedHandler<OstrelSearchSnapFaceRequestMessage, OstrelSearchSnapFaceResponseMessage>(
            [this](const auto &request, auto &answer, const RequestContext &context) {
                // Among the channels the user holds: an empty list is all of
                // those, never everybody's.
                SnapFilter filter;
                filter.kinds = { 1 };
                // A borrowed pointer: the filter may be used only while the request's context is
                // alive, which is why it stays local to the handler.
                filter.held = context.holdings.get();
                filter.channelUids = toStringList(request.getChannelUIDList());
                filter.begin = QString::fromStdString(request.start_time);
                filter.end = QString::fromStdString(request.end_time);
                // Taken before a refusal is decided, so a refused search uses up an id as well.
                answer.search_id = m_nextSearchId++;
                const bool isByPicture = !request.getFaceUrlList().empty();
                // A used-up shape is cleared at the start of the next search, not at the end of
                // the last one, which still needs it for its total and for pushMatches. With times
                // 2, the first search leaves 1, the second leaves 0 and both are shaped; the third
                // clears the shape and runs plainly.
                if (isByPicture && m_isShaped && m_shape.timesLeft == 0) {
                    m_isShaped = false;
                    m_shape = SearchShape();
                }
                // Read after the clearing above, so a used-up shape no longer refuses. The refused
                // search still counts as one of the shaped ones.
                const int refusal = isByPicture && m_isShaped ? m_shape.code : 0;
                if (isByPicture && m_isShaped && m_shape.timesLeft > 0)
                    --m_shape.timesLeft; // at 0 this search is the last one shaped
                if (refusal != 0)
                    return refusal;
                // A search without a picture is complete in its answer: nothing is pushed and its
                // id is not noted for the session, so there is nothing for a stop request to end.
                if (!isByPicture) {
                    // On the platform: the snapshots themselves, each named
                    // after the analysis server that serves its channel.
                    std::vector<OstrelSearchSnapFaceInfo> found = snapshots(filter, context.server);
                    // The owner is written even when it is empty, so a channel without an analysis
                    // server names none here. The picture search below keeps the asking server in
                    // that case.
                    for (OstrelSearchSnapFaceInfo &info : found)
                        info.server_uid = ownerServerUid(QString::fromStdString(info.channel_uid)).toStdString();
                    answer.total = int(found.size());
                    answer.snaps = found;
                    return 0;
                }
                // The uploaded sample, compared picture by picture; a face
                // address that is no picture in the server's store names a
                // registered person instead.
                const QString root = StoredFile::rootOf(engine().options().dataDir, context.server);
                // Only the first picture is compared by its key. The fallback to registered
                // persons looks at the whole list.
                const QString remote = QString::fromStdString(request.getFaceUrlList().front());
                const QString samplePath = root + QLatin1Char('/') + remote;
                std::vector<OstrelSearchSnapFaceInfo> matches;
                const QByteArray sample
                    = remote.contains(QLatin1String("..")) ? QByteArray() : FaceSearchKey::ofFile(samplePath);
                // Both conditions are needed: the address must lie under "register/" and its file
                // must give a key of full size. If either fails, the address is taken for a
                // person's picture.
                if (remote.startsWith(QLatin1String("register/")) && sample.size() == FaceSearchKey::kSize) {
                    matches = matchByPicture(filter, context.server, root, sample);
                } else {
                    filter.isByPerson = true;
                    filter.personIds = personsWithPicture(request.getFaceUrlList());
                    matches = snapshots(filter, context.server);
                }
                std::vector<OstrelSearchSnapFaceInfo> kept;
                // Remembers the owner per channel, empty ones included, so that many hits on one
                // channel cost a single lookup.
                QHash<QString, QString> owners;
                for (OstrelSearchSnapFaceInfo &info : matches) {
                    // The fraction is cut off before the comparison: 79.9 counts as 79 and misses
                    // a limit of 80. Hits found through a person carry 100 and so pass any limit
                    // up to that.
                    if (int(info.similarity) < request.similarity)
                        continue;
                    const QString channel = QString::fromStdString(info.channel_uid);
                    if (!owners.contains(channel))
                        owners.insert(channel, ownerServerUid(channel));
                    const QString owner = owners.value(channel);
                    if (!owner.isEmpty())
                        info.server_uid = owner.toStdString();
                    kept.push_back(info);
                }
                // Has to follow the same sum as the total in pushMatches, so that the answer and
                // the batches announce the same number.
                answer.total = int(kept.size()) + (m_isShaped ? m_shape.shortBy : 0);
                // One session can have several ids here. The note is made even when nothing was
                // found, and it is what lets a later stop request recognise the search as the
                // session's own.
                m_searchesOfSession.insert(context.sessionSerial, answer.search_id);
                // Without a match no message follows at all, not even a closing one; the client
                // has the total in the answer.
                if (!kept.empty())
                    pushMatches(context.sessionSerial, answer.search_id, kept);
                return 0;
            }),
        typedHandler<OstrelStopSearchSnapFaceRequestMessage, OstrelStopSearchSnapFaceResponseMessage>(
            [this](const auto &request, auto &, const RequestContext &context) {
                // 0 (or no id) stops every search of the asking session; an
                // id stops that search when it is the session's own (another
                // session's goes on).
                if (request.search_id != 0) {
                    // An id that is unknown or belongs to another session is passed over and still
                    // answered with 0. The stop takes effect at the timer's next tick, when
                    // pushMatches finds the id in the set.
                    if (m_searchesOfSession.values(context.sessionSerial).contains(request.search_id))
                        m_stoppedSearches.insert(request.search_id);
                    return 0;
                }
                for (int id : m_searchesOfSession.values(context.sessionSerial))
                    m_stoppedSearches.insert(id);
                // The ids are forgotten only after they were all marked, because the loop above
                // takes them from this table.
                m_searchesOfSession.remove(context.sessionSerial);
                return 0;
            }),
        typedHandler<OstrelGetSnapInfoRequestMessage, OstrelGeSnapInfoResponseMessage>(
            [this](const auto &request, auto &answer, const RequestContext &context) {
                SnapFilter filter;
                // Vehicles (and their plates) of the store; pedestrians,
                // faces and thermal snapshots are not listed here.
                for (int type : request.image_types) {
                    // Both types lead to the same stored kind, so asking for either or for both
                    // gives the same filter.
                    if (type == AttributeSnapshots::kVehicle || type == AttributeSnapshots::kPlate)
                        filter.kinds = { 2 };
                }
                // An empty list would mean every kind in snapshots(), so a request without a
                // vehicle or plate type gets a kind of -1, meant to match no row.
                if (filter.kinds.isEmpty())
                    filter.kinds = { -1 };
                filter.held = context.holdings.get();
                filter.channelUids = toStringList(request.getChannelUIDList());
                filter.begin = QString::fromStdString(request.begin_time);
                filter.end = QString::fromStdString(request.end_time);
                for (const auto &attribute : request.attributes)
                    filter.attributes.insert(QString::fromStdString(attribute.first), attribute.second);
                filter.imageName = QString::fromStdString(request.image_name);
                // This also fills answer.paging, which is why the copy below is taken after it and
                // before the attribute records write theirs.
                answer.snaps = pageOf(snapshots(filter, context.server), request, answer);
                // The paging block follows the attribute records, or the
                // stored vehicles when no record fits.
                const OstrelPaging storedPaging = answer.paging;
                // A plate search answers the plate snapshots.
                if (std::find(request.image_types.begin(), request.image_types.end(), PlateSnapshots::kImageType)
                    != request.image_types.end()) {
                    // Returns before the attribute records and the choice of paging, so neither
                    // runs for a plate search, even when other types were asked for as well.
                    m_plates->answer(request, *context.holdings, answer);
                    answer.query_id = m_nextSearchId++;
                    return 0;
                }
                m_attributes->answer(request, *context.holdings, answer);
                // With 12 stored vehicles and no attribute record, the paging saved above comes
                // back. With at least one record, the paging of the records stands.
                if (answer.paging.total_count == 0)
                    answer.paging = storedPaging;
                answer.query_id = m_nextSearchId++;
                return 0;
            }),
        typedHandler<OstrelGetDetailImageInfoRequestMessage, OstrelGetDetailImageInfoResponseMessage>(
            [this](const auto &request, auto &answer, const RequestContext &context) {
                // The details of a snapshot of a channel the user holds.
                const Holdings &held = *context.holdings;
                // Has to come before the query: face_url defaults to an empty text, so an empty
                // address would match the snapshots that have no face.
                if (request.getRawImageURL().empty())
                    return kNoData;
                QSqlQuery q = store().query(QStringLiteral("SELECT image_url, face_url, channel_uid FROM "
                                                           "snapshots_stored WHERE image_url = ? OR face_url = ? "
                                                           "ORDER BY id"));
                q.addBindValue(QString::fromStdString(request.getRawImageURL()));
                q.addBindValue(QString::fromStdString(request.getRawImageURL()));
                // When several snapshots share the address, the one with the lowest id is used.
                // Addresses unknown to this table are tried with the plates first and then with
                // the attribute snapshots.
                if (!q.exec() || !q.next()) {
                    // A pedestrian's or vehicle's picture: a pedestrian's
                    // face where it was drawn; a plate snapshot's plate.
                    QString serverUid, faceUrl, channelUid;
                    const QString url = QString::fromStdString(request.getRawImageURL());
                    QString plateRect;
                    if (m_plates->detailOf(url, &serverUid, &plateRect, &channelUid)) {
                        // The right can be checked only now, since the channel is known from the
                        // lookup. It comes before the answer is filled, so a refusal carries no
                        // details.
                        if (!held.holdsUid(channelUid))
                            return kNoRightCode;
                        answer.image_url = url.toStdString();
                        answer.server_uid = serverUid.toStdString();
                        FaceImageInfo plate;
                        // A plate has no picture of its own: the address is that of the snapshot
                        // itself and the rectangle marks the plate on it.
                        plate.face_url = url.toStdString();
                        plate.rect = plateRect.toStdString();
                        answer.faces.push_back(plate);
                        return 0;
                    }
                    if (!m_attributes->detailOf(url, &serverUid, &faceUrl, &channelUid))
                        return kNoData;
                    if (!held.holdsUid(channelUid))
                        return kNoRightCode;
                    answer.image_url = url.toStdString();
                    answer.server_uid = serverUid.toStdString();
                    // A picture without a drawn face is still a success, with an empty list of
                    // faces.
                    if (!faceUrl.isEmpty()) {
                        FaceImageInfo face;
                        face.face_url = faceUrl.toStdString();
                        face.rect = AttributeSnapshots::kFaceRect;
                        answer.faces.push_back(face);
                    }
                    return 0;
                }
                if (!held.holdsUid(q.value(2).toString()))
                    return kNoRightCode;
                answer.image_url = q.value(0).toString().toStdString();
                // The faces drawn on the scene, held by the server that
                // serves the channel; a snapshot without a scene of its own
                // shows its face where the demo draws it.
                answer.server_uid = ownerServerUid(q.value(2).toString()).toStdString();
                QSqlQuery faces = store().query(QStringLiteral(
                    "SELECT face_url, rect FROM snapshots_scene_faces WHERE image_url = ? ORDER BY id"));
                // Searched by the scene's address from the row, not by the requested one, so
                // asking with the address of a single face also brings the other faces of its
                // scene.
                faces.addBindValue(q.value(0).toString());
                if (faces.exec()) {
                    while (faces.next()) {
                        FaceImageInfo face;
                        face.face_url = faces.value(0).toString().toStdString();
                        face.rect = faces.value(1).toString().toStdString();
                        answer.faces.push_back(face);
                    }
                }
                // Reached with an empty list both when the scene has no stored faces and when
                // their query failed. A snapshot without a face address then answers with no face.
                if (answer.faces.empty() && !q.value(1).toString().isEmpty()) {
                    FaceImageInfo face;
                    face.face_url = q.value(1).toString().toStdString();
                    face.rect = "65-55-170-220";
                    answer.faces.push_back(face);
                }
                return 0;
            }),
    };
}

QVector<HandlerEntry> SnapshotsModule::compareHandlers()
{
    // Collects the fitting rows before cutting the page, because the window needs their full
    // number for the paging block. Only the rows of the page are turned from JSON into records.
    auto comparePage = [this](int isTarget, const auto &request, auto &answer, const QString &certificate,
                           const QStringList &devices, const QList<int> &types, const Holdings &held) {
        const QVector<QJsonObject> rows = compares(isTarget, QString::fromStdString(request.start_time),
            QString::fromStdString(request.end_time), types, certificate, devices, held);
        const PageWindow page
            = PageWindow::listPage(rows.size(), request.page_num, request.page_size, answer.paging);
        answer.compares = recordsFromJson<OstrelCompareNotifyInfo>(
            rows.mid(page.firstRow(rows.size()), page.rowCount(rows.size())));
        return 0;
    };
    return {
        // The comparison alarms: those stored with their alarm, then the
        // comparison results of the fixture, each as a row whose alarm is
        // the result (id, channel, time); by alarm id when one is given.
        typedHandler<OstrelGetCompareAlarmRequestMessage, OstrelGetCompareAlarmResponseMessage>(
            [this](const auto &request, auto &answer, const RequestContext &context) {
                std::vector<OstrelQueryCompareAlarm> rows;
                // Each condition has a placeholder of its own that switches it off: -99999 for the
                // alarm id and an empty text for either time. The six values below must therefore
                // keep this order, each pair holding the same value twice.
                QSqlQuery stored = store().query(QStringLiteral(
                    "SELECT record FROM snapshots_compare_alarms WHERE (? = -99999 OR alarm_id = ?) "
                    "AND (? = '' OR alarm_time >= ?) AND (? = '' OR alarm_time <= ?) ORDER BY alarm_time, "
                    "alarm_id"));
                for (const QVariant &v : QVariantList { request.alarm_id, request.alarm_id,
                         QString::fromStdString(request.start_time),
                         QString::fromStdString(request.start_time), QString::fromStdString(request.end_time),
                         QString::fromStdString(request.end_time) })
                    stored.addBindValue(v);
                stored.exec();
                // The alarms of the channels the user holds.
                const Holdings &held = *context.holdings;
                while (stored.next()) {
                    OstrelQueryCompareAlarm row;
                    ostrel::WireError error;
                    // The record is parsed first because the channel is read from it. A record
                    // that does not parse is left out without an error, just like one whose
                    // channel the user does not hold.
                    if (ostrel::recordFromJson(jsonObjectOf(stored.value(0)), row, &error)
                        && held.holdsUid(QString::fromStdString(row.get_alarm().get_uid())))
                        rows.push_back(row);
                }
                // Left out when one alarm is asked for by id: the fixture's results have ids from
                // a different table, and such an id may equal that of a stored alarm.
                if (request.alarm_id == -99999) {
                    const QList<int> types(request.alarm_types.begin(), request.alarm_types.end());
                    // The empty certificate and device list leave those filters open; type, time
                    // and holdings still apply.
                    for (const QJsonObject &result : compares(0, QString::fromStdString(request.start_time),
                             QString::fromStdString(request.end_time), types, QString(), QStringList(), held)) {
                        OstrelAlarmMessage alarm;
                        alarm.set_id(result.value(QLatin1String("id")).toInt());
                        alarm.set_uid(result.value(QLatin1String("channel_uid")).toString().toStdString());
                        alarm.set_alarm_time(result.value(QLatin1String("time")).toString().toStdString());
                        OstrelQueryCompareAlarm row;
                        row.set_alarm(alarm);
                        row.set_person_name(
                            result.value(QLatin1String("person_name")).toString().toStdString());
                        row.set_snap_picture_url(result.value(QLatin1String("url")).toString().toStdString());
                        row.set_similarity(float(result.value(QLatin1String("similarity")).toDouble()));
                        rows.push_back(row);
                    }
                }
                // The page is cut from the stored alarms followed by the fixture's results. Each
                // part is in order of time by itself, but the two are not merged, so an older
                // result can follow a newer alarm.
                answer.compares = pageOf(rows, request, answer);
                // The stored comparison records' alarms, with their own paging.
                return request.alarm_id == -99999
                    ? CompareRecordsModule::answerAlarms(store(), held, request, answer)
                    : 0;
            }),
        // Plate alarms are answered by PlatePushModule.
        typedHandler<OstrelGetSnapCompareResultRequestMessage, OstrelGetSnapCompareResultResponseMessage>(
            [this, comparePage](const auto &request, auto &answer, const RequestContext &context) {
                const int code = comparePage(0, request, answer, QString::fromStdString(request.certificate_number),
                    toStringList(request.device_uids), QList<int>(), *context.holdings);
                // Runs after the page above has been written, and works on the same answer; a code
                // other than 0 from the first part would end the request before it.
                return code != 0 ? code : CompareRecordsModule::answer(store(), *context.holdings, request, answer);
            }),
        typedHandler<OstrelGetFaceCompareParamRequestMessage, OstrelGetFaceCompareParamResponseMessage>(
            [this](const auto &request, auto &answer, const RequestContext &context) {
                // The type is the strategy kind (1 face comparison, 2
                // attendance points, 3 licence plates); any other type
                // stands for every kind. The parameters of one analysis
                // server (an empty uid: those bound to none), except that
                // every kind with an empty uid asks for every parameter of
                // the user. Always the session's user: a user id in the
                // request never selects another's. A library id keeps the
                // parameters comparing against it.
                const bool isKind = request.param_type >= 1 && request.param_type <= 3;
                // Type 0 with an empty uid takes every parameter of the user. Type 2 with an empty
                // uid takes only those of kind 2 bound to no server, and type 0 with uid "a" takes
                // all kinds bound to "a".
                const bool isAll = !isKind && request.getServerUID().empty();
                const int groupId = request.person_group_id;
                QSqlQuery q
                    = store().query(QStringLiteral("SELECT id, server_uid, record FROM "
                                                   "snapshots_compare_params WHERE user_id = ? ORDER BY id"));
                q.addBindValue(context.userId);
                q.exec();
                while (q.next()) {
                    if (!isAll && q.value(1).toString() != QString::fromStdString(request.getServerUID()))
                        continue;
                    OstrelArchiveCompareParam param;
                    ostrel::WireError error;
                    // The strategy kind and the channel groups exist only inside the record, so it
                    // has to be parsed before the two checks below. A record that does not parse
                    // is skipped.
                    if (!ostrel::recordFromJson(jsonObjectOf(q.value(2)), param, &error))
                        continue;
                    if (isKind && param.strategy.get_strategy_type() != request.param_type)
                        continue;
                    // One group entry holding the id is enough: with entries [1, 2] and [3], id 3
                    // keeps the parameter and id 4 drops it. A parameter without any entries is
                    // dropped whenever an id is asked for, because none_of is true for an empty
                    // range.
                    if (groupId != -99999
                        && std::none_of(param.channel_groups.begin(), param.channel_groups.end(),
                            [groupId](const auto &entry) {
                                return std::find(entry.second.begin(), entry.second.end(), groupId)
                                    != entry.second.end();
                            }))
                        continue;
                    // The row's id replaces whatever the record carries, in the parameter and in
                    // its strategy alike, so the two agree even when the fixture's record had no
                    // id.
                    param.id = q.value(0).toInt();
                    param.strategy.set_id(param.id);
                    answer.face_compare_params.push_back(param);
                }
                return 0;
            }),
    };
}

} // namespace demo
