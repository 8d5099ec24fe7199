/*
 * Generates face comparison records for a fixed list of camera channels, keeps them and their
 * alarms in SQL tables, and answers paged searches over both. storeRecords, run at start and by
 * "compare --store-only", pairs the channels from sources with registered persons; it writes the
 * picture files first, then an alarm if one is due, then the record holding that alarm's id.
 * m_sequence numbers the generated records, and channel, person, score, temperature and alarm
 * status are worked out from that number, not drawn at random. keepPushed adds a record built by
 * its caller. The static searches need the tables made by createTables and return the JSON stored
 * with each record.
 */
#include "CompareRecordsModule.h"

#include "ComparePushModule.h"
#include "ControlArgs.h"
#include "ModuleSupport.h"
#include "PageWindow.h"
#include "PlatformEngine.h"
#include "PlatformStore.h"
#include "StoreTransaction.h"
#include "StoredFile.h"

#include <OstrelJson.h>
#include <OstrelMessages.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QSqlError>
#include <QSqlQuery>

namespace demo {

namespace {

constexpr int kPersonKind = 1;
// Stored as the person id of a face that matched nobody. The searches below also use -99999, but
// there it is a request value meaning "no condition".
constexpr int kStrangerId = -99999;
// Snapshot files are reused in rotation, so generating more records does not add more than this
// many pictures to a channel's folder.
constexpr int kSnapshotsPerChannel = 8;
// The fields have fixed width and run from year down to second, so comparing two times as text
// gives their order in time. MAX, the range conditions and ORDER BY on capture_time depend on
// this.
constexpr char kTimeFormat[] = "yyyy-MM-dd HH:mm:ss";
constexpr int kCompareAlarmType = 5;
constexpr int kAlarmRank = 2;
// Registered matches at or above this similarity raise a comparison alarm.
constexpr float kAlarmSimilarity = 0.85f;
// The face cameras and both channels of the body-temperature device.
const char *const kChannels[] = { "DEV00013_001", "DEV00014_001", "DEV00015_001", "DEV00012_001", "DEV00012_002" };

QJsonObject failure(const QString &text)
{
    return QJsonObject { { QStringLiteral("ok"), false }, { QStringLiteral("error"), text } };
}

// Draws the picture only when the file is missing, so an existing picture is kept and the seed
// matters only for the first write. Returns false only when saving fails.
bool ensurePicture(const QString &root, const QString &relative, int personId, quint32 seed)
{
    const QString path = root + QLatin1Char('/') + relative;
    if (QFileInfo::exists(path))
        return true;
    return StoredFile::saveImage(
        ComparePushModule::drawFace(personId, seed).scaled(150, 180), path, "JPG", 85);
}

} // namespace

// What one channel needs while records are generated: the uids and picture folder for the record,
// and the device row and channel name that storeAlarm copies into the alarm.
struct CompareRecordsModule::Source {
    QString channelUid;
    QString serverUid;
    QString filesDir;
    DeviceRow device;
    QString channelName;
};

// One row of library_members, read once per storeRecords call. The name, sex, type, certificate
// number and picture path are taken from the JSON in record.
struct Person {
    int id = 0;
    int groupId = 0;
    QJsonObject record;
};

CompareRecordsModule::CompareRecordsModule(PlatformEngine &engine)
    : PlatformModule(engine)
{
}

// Leaves out a channel when its own row or its device's row is not in the store, or when no server
// uid can be found, so the result may be shorter than kChannels or empty.
QVector<CompareRecordsModule::Source> CompareRecordsModule::sources() const
{
    QStringList channelUids;
    for (const char *uid : kChannels)
        channelUids << QString::fromLatin1(uid);
    QVector<Source> found;
    const QJsonArray servers = store().document(QStringLiteral("analysisServers")).toArray();
    for (const QString &channelUid : qAsConst(channelUids)) {
        ChannelRow channel;
        DeviceRow device;
        // The device uid is the part before the underscore: "DEV00012_002" belongs to "DEV00012",
        // so both channels of that device get the same device row.
        if (!store().channelByUid(channelUid, channel)
            || !store().deviceByUid(channelUid.section(QLatin1Char('_'), 0, 0), device))
            continue;
        // A device without its own analysis server has its faces analysed
        // by the first one.
        QString serverUid = servers.isEmpty() ? QString() : servers.first().toObject().value(QLatin1String("uid")).toString();
        // Replaces the default when a server's id equals the device's yxaId; without such a server
        // the default from above stays.
        for (const QJsonValue &value : servers) {
            const QJsonObject server = value.toObject();
            if (server.value(QLatin1String("id")).toInt() == device.yxaId)
                serverUid = server.value(QLatin1String("uid")).toString();
        }
        if (serverUid.isEmpty())
            continue;
        found.append({ channelUid, serverUid,
            StoredFile::rootOf(engine().options().dataDir, serverUid), device, channel.name });
    }
    return found;
}

// Can run at every start, as the table and index are created only if absent. Records are then
// added for the time not yet covered, but only if the engine catches up; otherwise existing rows
// are left as they are.
bool CompareRecordsModule::createTables(QString *errorText)
{
    if (!execAll({ QStringLiteral("CREATE TABLE IF NOT EXISTS compare_records(id INTEGER PRIMARY KEY, "
                                  "capture_time TEXT NOT NULL, channel_uid TEXT NOT NULL, person_id INTEGER NOT NULL, "
                                  "person_type INTEGER NOT NULL, library_id INTEGER NOT NULL, "
                                  "certificate_number TEXT NOT NULL, over_temperature INTEGER NOT NULL, "
                                  "record TEXT NOT NULL, alarm_id INTEGER NOT NULL DEFAULT 0)"),
                     QStringLiteral("CREATE INDEX IF NOT EXISTS compare_records_time ON compare_records(capture_time)") },
            errorText))
        return false;
    // The hours since the newest record, at most the last day, four records
    // an hour.
    if (!engine().catchesUp())
        return true;
    QSqlQuery newest = store().query(QStringLiteral("SELECT MAX(capture_time) FROM compare_records"));
    const QDateTime now = engine().now();
    qint64 span = 24 * 3600;
    // MAX over an empty table still returns one row, holding NULL, so the null test is what keeps
    // the full 24 hours for a first start.
    if (newest.exec() && newest.next() && !newest.value(0).isNull()) {
        const QDateTime last = QDateTime::fromString(newest.value(0).toString(), QLatin1String(kTimeFormat));
        // A newest record older than a day still gives 24 hours, and one dated in the future gives
        // 0, so nothing is added for it.
        if (last.isValid())
            span = qBound<qint64>(0, last.secsTo(now), span);
    }
    // One record per 900 seconds, rounded down: a gap of 7200 seconds gives 8 records, a gap of
    // 600 gives none, and a full day gives 96.
    const int count = int(span / 900);
    return count <= 0 || storeRecords(count, span, errorText);
}

// Stops at the first failure and returns false with the reason in errorText, which must not be
// null here. Rows inserted before the failure are not removed by this method; storeOnly therefore
// runs it inside a transaction.
bool CompareRecordsModule::storeRecords(int count, qint64 spanSeconds, QString *errorText)
{
    const QVector<Source> channels = sources();
    QVector<Person> persons;
    // ORDER BY id gives the persons a fixed order, so the same sequence number picks the same
    // person as long as the members do not change.
    QSqlQuery members = store().query(
        QStringLiteral("SELECT id, group_id, record FROM library_members WHERE kind = ? ORDER BY id"));
    members.addBindValue(kPersonKind);
    if (!members.exec()) {
        *errorText = QStringLiteral("comparison records: %1").arg(members.lastError().text());
        return false;
    }
    while (members.next())
        persons.append(
            { members.value(0).toInt(), members.value(1).toInt(), jsonObjectOf(members.value(2)) });
    if (channels.isEmpty())
        return true; // a fixture without these cameras keeps no records
    // One statement serves the whole loop: after each exec, addBindValue starts again at the first
    // placeholder.
    QSqlQuery insert = store().query(
        QStringLiteral("INSERT INTO compare_records(capture_time, channel_uid, person_id, person_type, library_id, "
                       "certificate_number, over_temperature, record, alarm_id) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    const QDateTime end = engine().now();
    for (int i = 0; i < count; ++i) {
        // The counter goes on across calls, so a later batch continues the rotation of channels,
        // persons and scores instead of repeating its beginning.
        const int n = m_sequence++;
        const Source &source = channels.at(n % channels.size());
        // Four records over 3600 seconds lie 3599, 2699, 1799 and 899 seconds before the end. The
        // added second puts the first record just after the start of the span, so catching up does
        // not repeat the time of the newest record. With a span of 1 the time is the end itself.
        const QDateTime at = end.addSecs(-spanSeconds + (count > 1 ? spanSeconds * i / count : 0) + 1);
        OstrelSnapCompareResult result;
        result.set_server_uid(source.serverUid.toStdString());
        result.set_channel_uid(source.channelUid.toStdString());
        result.set_capture_time(at.toString(QLatin1String(kTimeFormat)).toStdString());

        OstrelCompareResultPersonInfo person;
        OstrelCompareResultSnapFaceInfo snap;
        QString certificate = QStringLiteral(""); // bound as text, never NULL
        int personType = 0;
        // Out of six numbers, 0 to 3 are registered persons and 4 is a stranger. 5 is a stranger
        // too, except when n % 4 is 1, as for n = 5 and 17, where the person has an id but no
        // picture. With no persons in the library, all become strangers.
        const int kind = n % 6;
        const bool isRegistered = kind < 4 && !persons.isEmpty();
        if (isRegistered) {
            // The start moves on by one person with each round of six: n = 13 gives 13 / 6 + 1 =
            // 3, the fourth person, and the remainder wraps the index in a short list.
            const Person &match = persons.at((n / 6 + kind) % persons.size());
            const QString face = match.record.value(QLatin1String("face_picture_url")).toString();
            person.set_person_id(match.id);
            person.set_name(match.record.value(QLatin1String("name")).toString().toStdString());
            person.set_gender(match.record.value(QLatin1String("sex")).toInt());
            person.set_person_picture_url(face.toStdString());
            person.set_library_id(match.groupId);
            personType = match.record.value(QLatin1String("person_type_id")).toInt();
            certificate = match.record.value(QLatin1String("certificate_number")).toString();
            // Scores run from 0.70 to 0.98 in steps of 0.01. For n = 1 the score is 0.83, below
            // the alarm limit; for n = 2 it is 0.96, which raises an alarm.
            snap.set_similarity(float(0.70 + ((n * 13) % 29) / 100.0));
            // The path comes from the member's record and is taken relative to the folder of this
            // channel's server, so the same face may be written once for each server. A person
            // without a path needs no file.
            if (!face.isEmpty() && !ensurePicture(source.filesDir, face, match.id, 0)) {
                *errorText = QStringLiteral("comparison records: cannot write %1").arg(face);
                return false;
            }
        } else if (kind == 5 && n % 4 == 1 && !persons.isEmpty()) {
            // A person id without a picture address.
            person.set_person_id(persons.first().id);
            person.set_name(persons.first().record.value(QLatin1String("name")).toString().toStdString());
            person.set_gender(1);
            person.set_library_id(persons.first().groupId);
            personType = persons.first().record.value(QLatin1String("person_type_id")).toInt();
            snap.set_similarity(0.66f);
        } else {
            // No name, gender or picture is set for a stranger. The library id -1 keeps the record
            // out of a search by library unless -1 itself is asked for.
            person.set_person_id(kStrangerId);
            person.set_library_id(-1);
            snap.set_similarity(0);
        }
        const int slot = n % kSnapshotsPerChannel;
        const QString snapshot
            = QStringLiteral("compare/%1/snap_%2.jpg").arg(source.channelUid).arg(slot);
        // The negative ids -1 to -8 keep the drawn snapshots apart from those of members with
        // positive ids. As the file is written once, n % 3 takes effect only for the first record
        // that uses the slot.
        if (!ensurePicture(source.filesDir, snapshot, -slot - 1, quint32(slot * 31 + n % 3))) {
            *errorText = QStringLiteral("comparison records: cannot write %1").arg(snapshot);
            return false;
        }
        snap.set_snap_url(snapshot.toStdString());
        // Runs from 36.0 to 38.4 degrees in steps of 0.1: n = 1 gives 36.7, which is normal, and n
        // = 3 gives 38.1, which is over the threshold.
        const double temperature = 36.0 + ((n * 7) % 25) / 10.0;
        snap.set_temperature(temperature);
        snap.set_over_temperature(temperature >= kOverThreshold ? 1 : 0);
        result.set_person(person);
        result.set_snap(snap);

        // Values are bound by position and must follow the column list of the insert above. The
        // time is read back from the result, so the column and the JSON hold the same text.
        insert.addBindValue(QString::fromStdString(result.get_capture_time()));
        insert.addBindValue(source.channelUid);
        insert.addBindValue(person.get_person_id());
        insert.addBindValue(personType);
        insert.addBindValue(person.get_library_id());
        insert.addBindValue(certificate);
        insert.addBindValue(snap.get_over_temperature());
        insert.addBindValue(compactJson(ostrel::recordToJson(result)));
        int alarmId = 0;
        // The alarm has to be stored before the record, because its new id is the last value
        // bound. Strangers and weaker matches keep 0, which answerAlarms takes as no alarm.
        if (isRegistered && snap.get_similarity() >= kAlarmSimilarity
            && !storeAlarm(source, result, n, &alarmId, errorText))
            return false;
        insert.addBindValue(alarmId);
        if (!insert.exec()) {
            *errorText = QStringLiteral("comparison records: %1").arg(insert.lastError().text());
            return false;
        }
    }
    return true;
}

// Writes two rows: the alarm itself and, under the new alarm's id, the comparison data with both
// picture paths. alarmId is set as soon as the first insert succeeds, even if the second then
// fails.
bool CompareRecordsModule::storeAlarm(
    const Source &source, const OstrelSnapCompareResult &result, int n, int *alarmId, QString *errorText)
{
    // Untreated, in processing and processed alarms, in turn.
    const int status = n % 3;
    const QString time = QString::fromStdString(result.get_capture_time());
    // Only status 2 has an accepter and an accept time, 90 seconds after the alarm: 10:00:00 is
    // accepted at 10:01:30. The other two get empty texts.
    const QString accepted = status == 2
        ? QDateTime::fromString(time, QLatin1String(kTimeFormat)).addSecs(90).toString(QLatin1String(kTimeFormat))
        : QStringLiteral("");
    QSqlQuery alarm = store().query(QStringLiteral(
        "INSERT INTO alarm_records(uid, device_type_code, rank_code, alarm_type_code, alarm_time, device_name, "
        "channel_name, status, accepter, accept_time, location, device_id) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // The order follows the column list above. The channel name is used twice, as channel_name and
    // as location.
    for (const QVariant &value : QVariantList { source.channelUid, source.device.typeId, kAlarmRank, kCompareAlarmType,
             time, source.device.name, source.channelName, status,
             status == 2 ? QStringLiteral("admin") : QStringLiteral(""), accepted, source.channelName, source.device.id })
        alarm.addBindValue(value);
    if (!alarm.exec()) {
        *errorText = QStringLiteral("comparison alarms: %1").arg(alarm.lastError().text());
        return false;
    }
    *alarmId = alarm.lastInsertId().toInt();
    // The processing dialog finds the alarm's pictures by its id.
    OstrelAlarmMessage message;
    // The id is known only after the insert, so the message is built here and not before it.
    message.set_id(*alarmId);
    message.set_uid(source.channelUid.toStdString());
    message.set_alarm_type_code(kCompareAlarmType);
    message.set_alarm_time(result.get_capture_time());
    OstrelQueryCompareAlarm row;
    row.set_server_uid(result.get_server_uid());
    row.set_alarm(message);
    row.set_person_id(result.get_person().get_person_id());
    row.set_person_name(result.get_person().get_name());
    row.set_gender(result.get_person().get_gender());
    row.set_person_picture_url(result.get_person().get_person_picture_url());
    row.set_person_group_id(result.get_person().get_library_id());
    row.set_snap_picture_url(result.get_snap().get_snap_url());
    row.set_similarity(result.get_snap().get_similarity());
    QSqlQuery pictures = store().query(
        QStringLiteral("INSERT INTO snapshots_compare_alarms(alarm_time, record, alarm_id) VALUES(?, ?, ?)"));
    pictures.addBindValue(time);
    pictures.addBindValue(compactJson(ostrel::recordToJson(row)));
    pictures.addBindValue(*alarmId);
    if (!pictures.exec()) {
        *errorText = QStringLiteral("comparison alarms: %1").arg(pictures.lastError().text());
        return false;
    }
    return true;
}

QVector<ControlEntry> CompareRecordsModule::controls()
{
    // "compare --store-only" is answered here; a push is the push module's,
    // which keeps the records of what it pushed (keepPushed).
    return { { QStringLiteral("compare"), [this](const ControlArgs &args) { return storeOnly(args); } } };
}

// Writes the same columns as storeRecords, so both searches find pushed and generated records
// alike. The caller stores the alarm beforehand and passes its id. A null certificate becomes
// empty text because the column is NOT NULL, and errorText may be null here.
bool CompareRecordsModule::keepPushed(const PlatformStore &store, const OstrelSnapCompareResult &result,
    int personType, const QString &certificate, int alarmId, QString *errorText)
{
    QSqlQuery insert = store.query(
        QStringLiteral("INSERT INTO compare_records(capture_time, channel_uid, person_id, person_type, library_id, "
                       "certificate_number, over_temperature, record, alarm_id) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const QVariant &value : QVariantList { QString::fromStdString(result.get_capture_time()),
             QString::fromStdString(result.get_channel_uid()), result.get_person().get_person_id(), personType,
             result.get_person().get_library_id(), certificate.isNull() ? QStringLiteral("") : certificate,
             result.get_snap().get_over_temperature(), compactJson(ostrel::recordToJson(result)), alarmId })
        insert.addBindValue(value);
    if (insert.exec())
        return true;
    if (errorText)
        *errorText = QStringLiteral("comparison record: %1").arg(insert.lastError().text());
    return false;
}

// Without --store-only nothing is stored and the answer says only that the command is declined. A
// bad number or a failed store gives ok = false with an error text.
QJsonObject CompareRecordsModule::storeOnly(const ControlArgs &args)
{
    if (!args.has(QStringLiteral("store-only")))
        return QJsonObject { { QStringLiteral("declined"), true } };
    bool isCountOk = true;
    bool isSpanOk = true;
    // A missing option gives 1 record or 24 hours. A value that is no number also gives the
    // default but clears the flag, so it is refused below instead of being used unnoticed.
    const qint64 count = args.number(QStringLiteral("count"), 1, &isCountOk);
    const qint64 hours = args.number(QStringLiteral("spread-hours"), 24, &isSpanOk);
    if (!isCountOk || !isSpanOk || count < 1 || count > 1000000 || hours < 0 || hours > 24 * 366)
        return failure(QStringLiteral("compare --store-only takes --count N (1 to 1000000) and --spread-hours H"));
    QString why;
    // The span is at least one second, so --spread-hours 0 gives all records the present time. The
    // transaction covers the rows but not the picture files, which a later run finds and uses
    // again. If why is still empty after a failure, the general text is returned.
    if (StoreTransaction::run(store().database(),
            [&] { return storeRecords(int(count), qMax<qint64>(1, hours * 3600), &why); })
        != 0)
        return failure(why.isEmpty() ? QStringLiteral("compare --store-only: not stored") : why);
    return QJsonObject { { QStringLiteral("ok"), true }, { QStringLiteral("stored"), int(count) } };
}

// Builds one filter and uses it twice, first to count all matches for the paging and then to read
// one page. Returns 0, or -6048 when either query fails.
int CompareRecordsModule::answer(PlatformStore &store, const Holdings &held,
    const OstrelGetSnapCompareResultRequestMessage &request, OstrelGetSnapCompareResultResponseMessage &response)
{
    // A condition is switched off by its neutral value: empty text for times and certificate,
    // -99999 for the person type, anything but 2 or 3 for the temperature. 2 finds records over
    // the threshold, 3 those that are not.
    QString filter = QStringLiteral(
        "FROM compare_records WHERE (? OR channel_uid IN (SELECT value FROM json_each(?))) "
        "AND (? = '' OR capture_time >= ?) AND (? = '' OR capture_time <= ?) "
        "AND (? = -99999 OR person_type = ?) "
        "AND (? NOT IN (2, 3) OR over_temperature = (CASE ? WHEN 2 THEN 1 ELSE 0 END)) "
        "AND (? = '' OR certificate_number = ?) ");
    const QString start = QString::fromStdString(request.start_time);
    const QString end = QString::fromStdString(request.end_time);
    const QString certificate = QString::fromStdString(request.certificate_number);
    // Many values appear twice, once for the switch and once for the comparison. The order must
    // match the placeholders in the filter, and whatever is appended to the filter below has to
    // append its values here too.
    QVariantList values { held.isEverything(), held.uidsJson(), start, start, end, end, request.person_type,
        request.person_type,
        request.temperature_condition, request.temperature_condition, certificate, certificate };
    if (request.search_kind == 2) {
        QStringList marks;
        for (const std::string &uid : request.device_uids) {
            marks << QStringLiteral("?");
            values << QString::fromStdString(uid);
        }
        // An empty list of channels finds nothing; it does not mean all channels. Only question
        // marks go into the SQL text, while the uids are bound.
        filter += marks.isEmpty() ? QStringLiteral("AND 0 ")
                                  : QStringLiteral("AND channel_uid IN (%1) ").arg(marks.join(QLatin1Char(',')));
    } else {
        // The library and every library under it.
        filter += QStringLiteral(
            "AND library_id IN (WITH RECURSIVE under(id) AS (SELECT ? UNION SELECT g.id FROM library_groups g "
            "JOIN under ON g.parent_id = under.id WHERE g.kind = 1 AND g.id <> g.parent_id) SELECT id FROM under) ");
        // -99999 stands for library 1 and those under it.
        values << (request.library_id == -99999 ? 1 : request.library_id);
    }
    QSqlQuery count = store.query(QStringLiteral("SELECT COUNT(*) ") + filter);
    for (const QVariant &value : values)
        count.addBindValue(value);
    if (!count.exec() || !count.next())
        return -6048;
    const int total = count.value(0).toInt();
    const PageWindow page = PageWindow::sqlPage(total, request.page_num, request.page_size, response.paging);
    // Records of the same second are ordered by id, so that rows do not change places between
    // pages. LIMIT and OFFSET come last in the text, so their values are bound after those of the
    // filter.
    QSqlQuery rows
        = store.query(QStringLiteral("SELECT record ") + filter + QStringLiteral("ORDER BY capture_time DESC, id DESC LIMIT ? OFFSET ?"));
    for (const QVariant &value : values)
        rows.addBindValue(value);
    rows.addBindValue(page.pageSize());
    rows.addBindValue(page.offset());
    if (!rows.exec())
        return -6048;
    while (rows.next()) {
        OstrelSnapCompareResult result;
        ostrel::WireError error;
        // A record whose JSON cannot be read is left out of the page but remains in the total, so
        // a page can hold fewer rows than its size.
        if (ostrel::recordFromJson(jsonObjectOf(rows.value(0)), result, &error))
            response.results.push_back(result);
    }
    return 0;
}

// Works like answer, with one filter for count and page, but joins each record to its alarm. The
// state comes from alarm_records at the time of the call, while person, score and pictures come
// from the stored JSON. A record whose alarm row is gone drops out through the join.
int CompareRecordsModule::answerAlarms(PlatformStore &store, const Holdings &held,
    const OstrelGetCompareAlarmRequestMessage &request, OstrelGetCompareAlarmResponseMessage &response)
{
    QString filter = QStringLiteral(
        "FROM compare_records r JOIN alarm_records a ON a.id = r.alarm_id WHERE r.alarm_id > 0 "
        "AND (? OR r.channel_uid IN (SELECT value FROM json_each(?))) "
        "AND (? = '' OR r.capture_time >= ?) AND (? = '' OR r.capture_time <= ?) "
        "AND (? = -99999 OR a.status = ?) ");
    const QString start = QString::fromStdString(request.start_time);
    const QString end = QString::fromStdString(request.end_time);
    QVariantList values { held.isEverything(), held.uidsJson(), start, start, end, end, request.process_state,
        request.process_state };
    // An empty list of types sets no condition here, unlike the channel list in answer, where it
    // finds nothing.
    if (!request.alarm_types.empty()) {
        QStringList marks;
        for (int type : request.alarm_types) {
            marks << QStringLiteral("?");
            values << type;
        }
        filter += QStringLiteral("AND a.alarm_type_code IN (%1) ").arg(marks.join(QLatin1Char(',')));
    }
    // -99999 adds no condition at all, so alarms of every library are included.
    if (request.person_group_id != -99999) {
        filter += QStringLiteral(
            "AND r.library_id IN (WITH RECURSIVE under(id) AS (SELECT ? UNION SELECT g.id FROM library_groups g "
            "JOIN under ON g.parent_id = under.id WHERE g.kind = 1 AND g.id <> g.parent_id) SELECT id FROM under) ");
        values << request.person_group_id;
    }
    QSqlQuery count = store.query(QStringLiteral("SELECT COUNT(*) ") + filter);
    for (const QVariant &value : values)
        count.addBindValue(value);
    if (!count.exec() || !count.next())
        return -6048;
    const int total = count.value(0).toInt();
    const PageWindow page = PageWindow::sqlPage(total, request.page_num, request.page_size, response.paging);
    // The columns are read by number below, from 0 for the record to 13 for the note; a new column
    // belongs at the end, or the numbers must change with it.
    QSqlQuery rows = store.query(QStringLiteral("SELECT r.record, a.id, a.uid, a.alarm_type_code, a.alarm_time, "
                                                "a.status, a.accepter, a.accept_time, a.rank_code, a.location, "
                                                "a.device_name, a.channel_name, a.device_type_code, a.note ")
        + filter + QStringLiteral("ORDER BY r.capture_time DESC, r.id DESC LIMIT ? OFFSET ?"));
    for (const QVariant &value : values)
        rows.addBindValue(value);
    rows.addBindValue(page.pageSize());
    rows.addBindValue(page.offset());
    if (!rows.exec())
        return -6048;
    while (rows.next()) {
        OstrelSnapCompareResult result;
        ostrel::WireError error;
        if (!ostrel::recordFromJson(jsonObjectOf(rows.value(0)), result, &error))
            continue;
        OstrelAlarmMessage alarm;
        alarm.set_id(rows.value(1).toInt());
        alarm.set_uid(rows.value(2).toString().toStdString());
        alarm.set_alarm_type_code(rows.value(3).toInt());
        alarm.set_alarm_time(rows.value(4).toString().toStdString());
        alarm.set_status(rows.value(5).toInt());
        alarm.set_accepter(rows.value(6).toString().toStdString());
        alarm.set_accept_time(rows.value(7).toString().toStdString());
        alarm.set_rank_code(rows.value(8).toInt());
        alarm.set_location(rows.value(9).toString().toStdString());
        alarm.set_device_name(rows.value(10).toString().toStdString());
        alarm.set_channel_name(rows.value(11).toString().toStdString());
        alarm.set_device_type_code(rows.value(12).toInt());
        alarm.set_note(rows.value(13).toString().toStdString());
        OstrelQueryOverTemperatureAlarm row;
        row.set_server_uid(result.get_server_uid());
        row.set_alarm(alarm);
        row.set_person_id(result.get_person().get_person_id());
        row.set_person_name(result.get_person().get_name());
        row.set_gender(result.get_person().get_gender());
        row.set_person_picture_url(result.get_person().get_person_picture_url());
        row.set_person_group_id(result.get_person().get_library_id());
        row.set_snap_picture_url(result.get_snap().get_snap_url());
        row.set_similarity(result.get_snap().get_similarity());
        row.set_measured_temperature(float(result.get_snap().get_temperature()));
        response.alarms.push_back(row);
    }
    return 0;
}

} // namespace demo
