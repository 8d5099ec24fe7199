/*
 * Stores and serves health data of the face libraries' persons: temperature readings, physical
 * exams and overtemperature diagnoses, tied to the ids of library_members. createTables must run
 * before seed, which fills a demo history from fixed readings and the fixture. New readings enter
 * through insertReading, whether they come from seeding, a confirmed alarm or a diagnosis, so
 * charts and searches draw on one table. The request handlers and the diagnosis command query the
 * database afresh on each call and keep no results in memory. Handlers return 0 on success and an
 * error code otherwise.
 */
#include "HealthModule.h"

#include "ComparePushModule.h"
#include "ControlArgs.h"
#include "MenuIds.h"
#include "ModuleHandler.h"
#include "ModuleSupport.h"
#include "PlatformEngine.h"
#include "PlatformStore.h"
#include "StoreTransaction.h"
#include "StoredFile.h"
#include "TimeText.h"

#include <OstrelMessages.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QPainter>
#include <QSet>
#include <QSqlQuery>

namespace demo {

namespace {

// Answer code for an unknown person or an unreadable time, and also for most queries the database
// refuses in the handlers.
constexpr int kBadParameter = -8005;
// The kind that marks persons in library_members and person groups in library_groups; queries on
// those tables filter by it.
constexpr int kPersonKind = 1;
constexpr int kAllGroups = 1;
// As the person id of an archive search this means no filter by person.
constexpr int kUnset = -99999;
constexpr int kTimeAll = 1;
constexpr int kTimeBefore = 2;
constexpr int kTimeAfter = 3;
// Used when the settings hold no normal maximum. A reading is abnormal only above the limit, so
// one equal to it is still normal.
constexpr double kDefaultNormalMax = 37.2;
// From this temperature on the diagnosis command presets illness to 1: 38.5 gives 1, 37.6 gives 0.
constexpr double kSeriousCelsius = 38.5;

// The reply form of a control command that failed; a successful one carries "ok" true and its own
// fields.
QJsonObject failure(const QString &why)
{
    return { { QStringLiteral("ok"), false }, { QStringLiteral("error"), why } };
}

// An empty text where a null one would break NOT NULL.
QString textOf(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

QString dayTime(qint64 seconds)
{
    return TimeText::fromSeconds(seconds);
}

// The persons' faces as the libraries keep them: a list, or one path.
std::vector<std::string> facesOf(const QJsonObject &person)
{
    // The list wins: the single path is read only when the list is absent or empty, so a person
    // holding both does not show a face twice.
    std::vector<std::string> faces;
    for (const QJsonValue &face : person.value(QLatin1String("faces")).toArray())
        faces.push_back(face.toString().toStdString());
    const QString single = person.value(QLatin1String("face_picture_url")).toString();
    if (faces.empty() && !single.isEmpty())
        faces.push_back(single.toStdString());
    return faces;
}

} // namespace

// Readings keep their time as whole seconds, which the search compares as numbers, while exams,
// diagnoses and creation times keep text. No table declares a foreign key to library_members, so
// code that writes rows has to check the person itself. The index on person and time serves the
// trend chart and the lookup of a person's last reading. The statements can run again on an
// existing database, as they test for existence first.
bool HealthModule::createTables(QString *errorText)
{
    // The earlier demo kept persons of its own; health records now belong
    // to the face libraries' persons.
    return execAll({ QStringLiteral("DROP TABLE IF EXISTS health_groups"),
                       QStringLiteral("DROP TABLE IF EXISTS health_persons"),
                       QStringLiteral("DROP TABLE IF EXISTS health_archives"),
                       QStringLiteral("DROP TABLE IF EXISTS health_diagnoses"),
                       QStringLiteral(
                           "CREATE TABLE IF NOT EXISTS health_temperatures(id INTEGER PRIMARY KEY AUTOINCREMENT, "
                           "person_id INTEGER NOT NULL, group_id INTEGER NOT NULL, at INTEGER NOT NULL, "
                           "temperature REAL NOT NULL, reason_id INTEGER NOT NULL)"),
                       QStringLiteral("CREATE INDEX IF NOT EXISTS health_temperatures_by_person ON "
                                      "health_temperatures(person_id, at)"),
                       QStringLiteral(
                           "CREATE TABLE IF NOT EXISTS health_exams(id INTEGER PRIMARY KEY AUTOINCREMENT, "
                           "person_id INTEGER NOT NULL, update_time TEXT NOT NULL, height REAL NOT NULL, "
                           "weight REAL NOT NULL, left_eyesight REAL NOT NULL, right_eyesight REAL NOT NULL, "
                           "past_medical TEXT NOT NULL, family_medical TEXT NOT NULL)"),
                       QStringLiteral("CREATE TABLE IF NOT EXISTS health_person_times(person_id INTEGER PRIMARY KEY, "
                                      "create_time TEXT NOT NULL)"),
                       QStringLiteral(
                           "CREATE TABLE IF NOT EXISTS health_overtemp_diagnoses(id INTEGER PRIMARY KEY "
                           "AUTOINCREMENT, person_id INTEGER NOT NULL, server_uid TEXT NOT NULL, picture_url TEXT "
                           "NOT NULL, handler TEXT NOT NULL, illness INTEGER NOT NULL, temperature REAL NOT NULL, "
                           "time TEXT NOT NULL)") },
        errorText);
}

// Fills the tables in a fixed order: readings, exams, creation times, then diagnoses. Any refused
// write ends the seeding with false and a text in errorText, if the caller gave one. The readings
// come first because their persons are read from the libraries, so those must be filled before
// this runs.
bool HealthModule::seed(const QJsonObject &fixture, QString *errorText)
{
    const QJsonObject own = moduleFixture(fixture);
    const QDateTime now = engine().now();
    // Midnight of the engine's current day; the seeded times are offsets from it, so the demo week
    // always ends just before the day of seeding.
    const qint64 today = QDateTime(now.date(), QTime(0, 0)).toSecsSinceEpoch();
    bool ok = seedReadings(today) && seedExams(own.value(QStringLiteral("exams")).toArray());
    // Creation times: the libraries' persons as they stand at the first start.
    QSqlQuery times = store().query(QStringLiteral(
        "INSERT OR IGNORE INTO health_person_times(person_id, create_time) SELECT id, ? FROM library_members "
        "WHERE kind = ?"));
    // Thirty days back at 09:00, which lies before the oldest seeded reading, six days back. OR
    // IGNORE leaves a person who already has a creation time unchanged.
    times.addBindValue(dayTime(today - 30 * 86400 + 9 * 3600));
    times.addBindValue(kPersonKind);
    // The short circuit skips this insert when the readings or exams already failed.
    ok = ok && times.exec();
    if (!ok) {
        if (errorText)
            *errorText = QStringLiteral("health: the seed does not fit the tables");
        return false;
    }
    // Diagnoses with snapshots, newest first when read.
    const QString serverUid = firstServerUid();
    for (const QJsonValue &value : own.value(QStringLiteral("diagnoses")).toArray()) {
        const QJsonObject d = value.toObject();
        const int personId = d.value(QLatin1String("personId")).toInt();
        const double celsius = d.value(QLatin1String("temperature")).toDouble(37.6);
        // An entry without daysAgo falls on yesterday at 10:00.
        const qint64 at = today - d.value(QLatin1String("daysAgo")).toInt(1) * 86400 + 10 * 3600;
        const QString time = dayTime(at);
        // The picture is drawn before the row is written because the row stores its path; an empty
        // path still makes a valid diagnosis.
        const QString picture = drawSnapshot(serverUid, personId, time, celsius);
        if (!addDiagnosis(store(), personId, serverUid, picture, d.value(QLatin1String("handler")).toString(),
                d.value(QLatin1String("illness")).toInt(), celsius, time)) {
            if (errorText)
                *errorText = QStringLiteral("health: cannot seed the diagnoses");
            return false;
        }
    }
    return true;
}

// Every library person gets the same week: no data today - 3 (a gap),
// one reading below 30 on today - 6, a day averaging above 41 on
// today - 5, and readings over several hours of today - 4. A reading over
// the normal maximum carries one of the three seeded reasons.
bool HealthModule::seedReadings(qint64 today) const
{
    QSqlQuery persons = store().query(
        QStringLiteral("SELECT id FROM library_members WHERE kind = ? ORDER BY id"));
    persons.addBindValue(kPersonKind);
    if (!persons.exec())
        return false;
    // The ids are gathered before the inserts start, as each insert selects from library_members
    // again.
    QVector<int> ids;
    while (persons.next())
        ids.append(persons.value(0).toInt());
    struct Reading {
        int daysAgo;
        int hour;
        double celsius;
    };
    // Each entry is days ago, hour and temperature. The day five days back averages (42.5 + 42.9)
    // / 2 = 42.7.
    static const Reading kWeek[] = { { 6, 8, 36.5 }, { 6, 12, 29.5 }, { 6, 17, 36.7 }, { 5, 9, 42.5 },
        { 5, 15, 42.9 }, { 4, 7, 36.4 }, { 4, 9, 36.6 }, { 4, 11, 37.0 }, { 4, 14, 37.8 }, { 4, 18, 36.9 },
        { 2, 8, 36.6 }, { 2, 16, 37.5 }, { 1, 10, 36.8 } };
    const double normalMax = normalMaximum(store());
    for (int personId : ids) {
        for (const Reading &r : kWeek) {
            // Ordinary values shift by 0 to 0.2 degrees so that persons differ; those at or below
            // 30 and at or above 41 stay as listed, which keeps the odd days alike for everyone.
            // Person 7 gets 7 % 3 = 1, so 37.8 becomes 37.9.
            const double celsius = r.celsius + (r.celsius > 30 && r.celsius < 41 ? (personId % 3) / 10.0 : 0);
            // The minute comes from the id and stays below 50, so a reading never slips into the
            // next hour: person 7 has the 14 o'clock reading at 14:07.
            const qint64 at = today - r.daysAgo * 86400 + r.hour * 3600 + (personId % 50) * 60;
            // Reasons run from 1 to 3, and 0 means none. For person 7, four days ago at 14
            // o'clock: 1 + (7 + 4 + 14) % 3 = 2.
            const int reasonId = celsius > normalMax ? 1 + (personId + r.daysAgo + r.hour) % 3 : 0;
            if (!addReading(store(), personId, at, celsius, reasonId))
                return false;
        }
    }
    return true;
}

// Adds one exam row for each fixture entry and stops at the first refused one. The person id is
// taken from the fixture as it stands, so it has to match the ids the libraries were filled with.
bool HealthModule::seedExams(const QJsonArray &exams) const
{
    for (const QJsonValue &value : exams) {
        const QJsonObject e = value.toObject();
        QSqlQuery q = store().query(QStringLiteral(
            "INSERT INTO health_exams(person_id, update_time, height, weight, left_eyesight, right_eyesight, "
            "past_medical, family_medical) VALUES(?, ?, ?, ?, ?, ?, ?, ?)"));
        // An entry without daysAgo is dated thirty days back, at the current time of day.
        const QDateTime at = engine().now().addDays(-e.value(QLatin1String("daysAgo")).toInt(30));
        // The values are bound by position, so their order has to follow the column list above.
        for (const QVariant &v : QVariantList { e.value(QLatin1String("personId")).toInt(),
                 at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), e.value(QLatin1String("height")).toDouble(),
                 e.value(QLatin1String("weight")).toDouble(), e.value(QLatin1String("leftEyesight")).toDouble(),
                 e.value(QLatin1String("rightEyesight")).toDouble(),
                 e.value(QLatin1String("pastMedical")).toString(),
                 e.value(QLatin1String("familyMedical")).toString() })
            q.addBindValue(v);
        if (!q.exec())
            return false;
    }
    return true;
}

// Stricter than insertReading: a person missing from the libraries makes this false, because no
// row was added.
bool HealthModule::addReading(const PlatformStore &store, int personId, qint64 atSeconds, double celsius, int reasonId)
{
    int added = 0;
    return insertReading(store, personId, atSeconds, celsius, reasonId, &added) && added == 1;
}

// Writes a reading by selecting the person from library_members, so the check of the person and
// the copy of the group happen in one statement. An unknown person selects no row: the result is
// still true, with added at 0, and the caller decides whether that matters. When the statement
// fails, added is left untouched.
bool HealthModule::insertReading(const PlatformStore &store, int personId, qint64 atSeconds, double celsius,
    int reasonId, int *added)
{
    // The group is stored with the reading, so the row keeps the group the person was in at that
    // time even if the person moves later.
    QSqlQuery q = store.query(
        QStringLiteral("INSERT INTO health_temperatures(person_id, group_id, at, temperature, reason_id) "
                       "SELECT id, group_id, ?, ?, ? FROM library_members WHERE kind = ? AND id = ?"));
    q.addBindValue(atSeconds);
    q.addBindValue(celsius);
    // A negative reason is stored as 0, the value confirmReading takes for not confirmed.
    q.addBindValue(qMax(0, reasonId));
    q.addBindValue(kPersonKind);
    q.addBindValue(personId);
    if (!q.exec())
        return false;
    *added = q.numRowsAffected();
    return true;
}

// Overwrites the temperature and reason of the reading taken in exactly that second, or adds a
// reading when there is none. For a person no longer in the libraries nothing is added and the
// result is still true.
bool HealthModule::confirmReading(
    const PlatformStore &store, int personId, qint64 atSeconds, double celsius, int reasonId)
{
    // Of several readings in that second (alarms of one person close
    // together) the first one not confirmed yet.
    QSqlQuery q = store.query(QStringLiteral(
        "UPDATE health_temperatures SET temperature = ?, reason_id = ? WHERE id = (SELECT id FROM "
        "health_temperatures WHERE person_id = ? AND at = ? ORDER BY reason_id <> 0, id LIMIT 1)"));
    q.addBindValue(celsius);
    q.addBindValue(qMax(0, reasonId));
    q.addBindValue(personId);
    q.addBindValue(atSeconds);
    if (!q.exec())
        return false;
    if (q.numRowsAffected() == 1)
        return true;
    int added = 0;
    return insertReading(store, personId, atSeconds, celsius, reasonId, &added);
}

// Stores the diagnosis first and then its temperature. A measuredAt of 0 or more names the second
// of an existing measurement, which is confirmed in place; a negative one makes a new reading at
// the diagnosis time, and reasonId goes along in both cases.
bool HealthModule::addDiagnosis(const PlatformStore &store, int personId, const QString &serverUid,
    const QString &pictureUrl, const QString &handler, int illness, double celsius, const QString &time,
    qint64 measuredAt, int reasonId)
{
    QSqlQuery q = store.query(
        QStringLiteral("INSERT INTO health_overtemp_diagnoses(person_id, server_uid, picture_url, handler, "
                       "illness, temperature, time) VALUES(?, ?, ?, ?, ?, ?, ?)"));
    for (const QVariant &v : QVariantList { personId, textOf(serverUid), textOf(pictureUrl), textOf(handler),
             illness, celsius, textOf(time) })
        q.addBindValue(v);
    if (!q.exec())
        return false;
    // The temperature a diagnosis names is one reading: the record, the
    // trend chart, the search by last measurement and the statistics see
    // it once. A processed alarm's measurement is already a reading (the
    // measured face); a diagnosis of its own was measured at its time. A
    // person no longer in the libraries keeps the diagnosis alone.
    if (measuredAt >= 0)
        return confirmReading(store, personId, measuredAt, celsius, reasonId);
    qint64 at = 0;
    int added = 0;
    // A time that cannot be read as a date leaves the diagnosis without a reading and still counts
    // as success; only a refused insert gives false.
    return !TimeText::toSeconds(time, false, at) || insertReading(store, personId, at, celsius, reasonId, &added);
}

// Gives a null text when the store lists no server; drawSnapshot then draws nothing, and textOf
// turns the null into an empty text for the table.
QString HealthModule::firstServerUid() const
{
    // The store's list: the servers listen only after the modules started.
    const QJsonArray servers = store().document(QStringLiteral("analysisServers")).toArray();
    return servers.isEmpty() ? QString() : servers.first().toObject().value(QLatin1String("uid")).toString();
}

// Draws the person's face with a caption strip, saves it below the server's store folder and
// returns the path relative to that folder, which is what the diagnosis row keeps. An empty result
// means there was no server or the file could not be saved.
QString HealthModule::drawSnapshot(const QString &serverUid, int personId, const QString &time, double celsius) const
{
    if (serverUid.isEmpty())
        return QString();
    QImage snapshot = ComparePushModule::drawFace(personId);
    // Text needs fonts, which a process without a GUI application lacks.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // The painter lives only in this block, so it has let go of the image before the image is
        // saved.
        QPainter painter(&snapshot);
        // A half transparent black strip keeps the white text readable on any face; the
        // temperature stands at its left and the time at its right.
        painter.fillRect(QRect(0, 330, 300, 30), QColor(0, 0, 0, 160));
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setPixelSize(18);
        painter.setFont(font);
        painter.drawText(QRect(6, 330, 288, 30), Qt::AlignVCenter | Qt::AlignLeft,
            QString::number(celsius, 'f', 1) + QStringLiteral(" \u00b0C"));
        painter.drawText(QRect(6, 330, 288, 30), Qt::AlignVCenter | Qt::AlignRight, time);
    }
    // Counts over all calls, so two snapshots of one person within the same millisecond still get
    // different file names.
    static int counter = 0;
    const QString relative = QStringLiteral("health/%1_%2_%3.jpg")
                                 .arg(personId)
                                 .arg(QDateTime::currentMSecsSinceEpoch())
                                 .arg(++counter);
    const QString path = StoredFile::rootOf(engine().options().dataDir, serverUid) + QLatin1Char('/') + relative;
    return StoredFile::saveImage(snapshot, path, "JPG", 90) ? relative : QString();
}

// Reads the limit from the stored temperature settings on each call, so a changed setting takes
// effect with the next search. A missing row, a missing normal_max and a failed query all fall
// back to the default.
double HealthModule::normalMaximum(const PlatformStore &store)
{
    QSqlQuery q = store.query(
        QStringLiteral("SELECT json_extract(value, '$.normal_max') FROM analysissettings_values WHERE key = ?"));
    q.addBindValue(QStringLiteral("temperature"));
    if (q.exec() && q.next() && !q.value(0).isNull())
        return q.value(0).toDouble();
    return kDefaultNormalMax;
}

// The entries point back to this module, so it has to outlive them.
QVector<HandlerEntry> HealthModule::handlers()
{
    return { memberHandler(this, &HealthModule::addArchive),
        memberHandler(this, &HealthModule::diagnoses),
        memberHandler(this, &HealthModule::personTemperatures),
        memberHandler(this, &HealthModule::searchArchives) };
}

// The lambda holds this, so the module must outlive the entry as well.
QVector<ControlEntry> HealthModule::controls()
{
    return { { QStringLiteral("diagnosis"), [this](const ControlArgs &args) { return diagnosisCommand(args); } } };
}

// diagnosis --person ID [--temperature T] [--illness 0|1] [--server-uid U]
//   [--count N] [--user NAME]
QJsonObject HealthModule::diagnosisCommand(const ControlArgs &args)
{
    bool isPersonOk = false;
    bool isCountOk = true;
    bool isIllnessOk = true;
    const int personId = int(args.number(QStringLiteral("person"), 0, &isPersonOk));
    const int count = int(args.number(QStringLiteral("count"), 1, &isCountOk));
    bool isTemperatureOk = true;
    const double celsius = args.value(QStringLiteral("temperature"), QStringLiteral("37.6")).toDouble(&isTemperatureOk);
    // The preset depends on the temperature, so that is parsed first; an explicit --illness
    // overrides it.
    const int illness
        = int(args.number(QStringLiteral("illness"), celsius >= kSeriousCelsius ? 1 : 0, &isIllnessOk));
    if (!isPersonOk || !isCountOk || !isIllnessOk || !isTemperatureOk || count < 1 || count > 1000)
        return failure(QStringLiteral("diagnosis takes --person ID [--temperature T] [--illness 0|1] "
                                      "[--server-uid U] [--count N]"));
    // addDiagnosis would accept an unknown person and store the diagnosis without a reading, so
    // the person is checked here.
    QSqlQuery person = store().query(QStringLiteral("SELECT 1 FROM library_members WHERE kind = ? AND id = ?"));
    person.addBindValue(kPersonKind);
    person.addBindValue(personId);
    if (!person.exec() || !person.next())
        return failure(QStringLiteral("diagnosis: no person %1 in the face libraries").arg(personId));
    const QString serverUid = args.value(QStringLiteral("server-uid"), firstServerUid());
    const QString handler = args.value(QStringLiteral("user"), QStringLiteral("admin"));
    const QDateTime now = engine().now();
    for (int i = 0; i < count; ++i) {
        // The entries lie one second apart and the last one falls on now: with a count of 3 they
        // are at now - 2, now - 1 and now. Distinct seconds give the list a clear order.
        const QString time = now.addSecs(i - count + 1).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // A server the platform does not know keeps no picture.
        const QString picture = engine().topology().analysisPorts.contains(serverUid)
            ? drawSnapshot(serverUid, personId, time, celsius)
            : QStringLiteral("health/missing_%1.jpg").arg(i);
        if (!addDiagnosis(store(), personId, serverUid, picture, handler, illness, celsius, time))
            return failure(QStringLiteral("diagnosis: not stored"));
    }
    return { { QStringLiteral("ok"), true }, { QStringLiteral("added"), count } };
}

// Adds a new exam for a library person, dated now by the engine's clock. Earlier exams stay, so
// repeated requests build up a history that searchArchives reads newest first.
int HealthModule::addArchive(const OstrelAddHealthArchiveRequestMessage &request,
    OstrelAddHealthArchiveResponseMessage &answer, const RequestContext &)
{
    const OstrelHealthArchive &archive = request.getHealthArchiveInfo();
    // The exam table would take any id, so an unknown person has to be refused before the insert.
    QSqlQuery person = store().query(QStringLiteral("SELECT 1 FROM library_members WHERE kind = ? AND id = ?"));
    person.addBindValue(kPersonKind);
    person.addBindValue(archive.get_obj_id());
    if (!person.exec() || !person.next())
        return kBadParameter;
    QSqlQuery q = store().query(QStringLiteral(
        "INSERT INTO health_exams(person_id, update_time, height, weight, left_eyesight, right_eyesight, "
        "past_medical, family_medical) VALUES(?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const QVariant &v : QVariantList { archive.get_obj_id(),
             engine().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), double(archive.get_height()),
             double(archive.get_weight()), double(archive.get_left_eyesight()),
             double(archive.get_right_eyesight()), QString::fromStdString(archive.get_past_medical()),
             QString::fromStdString(archive.get_family_medical()) })
        q.addBindValue(v);
    if (!q.exec())
        return kBadParameter;
    // The caller gets the key of the new exam row, not the person's id.
    answer.id = q.lastInsertId().toInt();
    return 0;
}

int HealthModule::diagnoses(const OstrelGetOvertempDiagnosisRequestMessage &request,
    OstrelGetOvertempDiagnosisResponseMessage &answer, const RequestContext &)
{
    // Times written as yyyy-MM-dd HH:mm:ss sort as text in the order of time; the id settles equal
    // ones, the later entry first.
    QSqlQuery q = store().query(
        QStringLiteral("SELECT server_uid, picture_url, handler, illness, temperature, time FROM "
                       "health_overtemp_diagnoses WHERE person_id = ? ORDER BY time DESC, id DESC"));
    q.addBindValue(request.person_id);
    if (!q.exec())
        return kBadParameter;
    std::vector<OvertempDiagnosis> rows;
    while (q.next()) {
        OvertempDiagnosis d;
        d.server_uid = q.value(0).toString().toStdString();
        d.picture_url = q.value(1).toString().toStdString();
        d.handler = q.value(2).toString().toStdString();
        d.illness = q.value(3).toInt();
        d.temperature = q.value(4).toDouble();
        d.time = q.value(5).toString().toStdString();
        rows.push_back(d);
    }
    // All rows are read before pageOf picks the requested page. A person without diagnoses gives
    // an empty list and 0, not an error.
    answer.diagnoses = pageOf(rows, request, answer);
    return 0;
}

// Returns the readings of one person in a time range, oldest first and without paging. A start or
// end that cannot be read refuses the request.
int HealthModule::personTemperatures(const OstrelGetPersonTempRequestMessage &request,
    OstrelGetPersonTempResponseMessage &answer, const RequestContext &)
{
    qint64 start = 0;
    qint64 end = 0;
    if (!TimeText::toSeconds(QString::fromStdString(request.start_time), false, start)
        || !TimeText::toSeconds(QString::fromStdString(request.end_time), true, end))
        return kBadParameter;
    // BETWEEN includes both ends, and a start after the end simply finds nothing.
    QSqlQuery q = store().query(QStringLiteral("SELECT at, temperature FROM health_temperatures "
                                               "WHERE person_id = ? AND at BETWEEN ? AND ? ORDER BY at, id"));
    q.addBindValue(request.person_id);
    q.addBindValue(start);
    q.addBindValue(end);
    if (!q.exec())
        return kBadParameter;
    while (q.next()) {
        ST_PersonTemperature reading;
        reading.time = dayTime(q.value(0).toLongLong()).toStdString();
        reading.temperature = q.value(1).toDouble();
        answer.readings.push_back(reading);
    }
    return 0;
}

// Finds library persons by name, certificate number, id, group and time of last reading, then adds
// the exams of those on the page. SQL handles the first three filters; groups and time are checked
// row by row in the loop. Creation times are filled in first, so the join below finds one for each
// person.
int HealthModule::searchArchives(const OstrelGetHealthArchiveRequestMessage &request,
    OstrelGetHealthArchiveResponseMessage &answer, const RequestContext &)
{
    // Persons added to the libraries since the first start are created now.
    QSqlQuery times = store().query(QStringLiteral(
        "INSERT OR IGNORE INTO health_person_times(person_id, create_time) SELECT id, ? FROM library_members "
        "WHERE kind = ?"));
    times.addBindValue(engine().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    times.addBindValue(kPersonKind);
    if (!times.exec())
        return StoreTransaction::kFailedCode;

    // The chosen groups with every group below them; group 1 or none: all.
    QSet<int> groups;
    // An empty list of groups means all, so the set is consulted only when groups were named and
    // none of them is group 1.
    bool isAllGroups = request.person_group_ids.empty();
    for (int32_t id : request.person_group_ids) {
        if (id == kAllGroups)
            isAllGroups = true;
        // Walks down from the chosen group: for 5, with 8 below it and 9 below 8, the result is 5,
        // 8 and 9. UNION drops ids already found, so the walk ends even if the parents form a
        // ring.
        QSqlQuery tree = store().query(QStringLiteral(
            "WITH RECURSIVE below(id) AS (SELECT ? UNION SELECT g.id FROM library_groups g "
            "JOIN below b ON g.parent_id = b.id AND g.id <> g.parent_id WHERE g.kind = ?) SELECT id FROM below"));
        tree.addBindValue(id);
        tree.addBindValue(kPersonKind);
        if (!tree.exec())
            return kBadParameter;
        while (tree.next())
            groups.insert(tree.value(0).toInt());
    }
    qint64 searchAt = 0;
    const int mode = request.time_mode;
    // The search time is read only for the two modes that use it; in other modes its text may be
    // anything.
    if ((mode == kTimeBefore || mode == kTimeAfter)
        && !TimeText::toSeconds(QString::fromStdString(request.search_time), false, searchAt))
        return kBadParameter;

    // An empty name or certificate number switches its filter off. instr looks for the text
    // anywhere and knows no wildcards, so a percent sign is matched as itself. Both subqueries use
    // the same order, which makes the time and the temperature come from the same reading; of two
    // in one second, the higher id counts.
    QSqlQuery q = store().query(QStringLiteral(
        "SELECT m.id, m.group_id, m.name, m.record, COALESCE(t.create_time, ''), "
        "(SELECT r.at FROM health_temperatures r WHERE r.person_id = m.id ORDER BY r.at DESC, r.id DESC LIMIT 1), "
        "(SELECT r.temperature FROM health_temperatures r WHERE r.person_id = m.id ORDER BY r.at DESC, r.id DESC "
        "LIMIT 1) FROM library_members m LEFT JOIN health_person_times t ON t.person_id = m.id "
        "WHERE m.kind = ? AND (? = '' OR instr(m.name, ?) > 0) "
        "AND (? = '' OR instr(COALESCE(json_extract(m.record, '$.certificate_number'), ''), ?) > 0) "
        "AND (? = ? OR m.id = ?) ORDER BY m.id"));
    const QString name = QString::fromStdString(request.name);
    const QString certificate = QString::fromStdString(request.certificate_number);
    // Each filter needs its value once for the test whether it is off and once for the comparison,
    // so values repeat; the order follows the question marks.
    for (const QVariant &v : QVariantList { kPersonKind, name, name, certificate, certificate, request.person_id,
             kUnset, request.person_id })
        q.addBindValue(v);
    if (!q.exec())
        return kBadParameter;
    const double normalMax = normalMaximum(store());
    std::vector<PersonHealthRecord> rows;
    int abnormal = 0;
    while (q.next()) {
        const int groupId = q.value(1).toInt();
        if (!isAllGroups && !groups.contains(groupId))
            continue;
        // A null time means the person has no reading at all, which must be told apart from a
        // reading at second 0.
        const bool hasReading = !q.value(5).isNull();
        const qint64 lastAt = q.value(5).toLongLong();
        // Both comparisons are strict: a last reading exactly at the search time matches neither
        // mode. Persons without a reading drop out of both.
        if ((mode == kTimeBefore && (!hasReading || lastAt >= searchAt))
            || (mode == kTimeAfter && (!hasReading || lastAt <= searchAt)))
            continue;
        const QJsonObject person = jsonObjectOf(q.value(3));
        PersonHealthRecord record;
        record.person_id = q.value(0).toInt();
        record.person_group_id = groupId;
        record.gender = person.value(QLatin1String("sex")).toInt();
        record.name = q.value(2).toString().toStdString();
        QString birthday = person.value(QLatin1String("birthday")).toString();
        // Ten characters are a bare date, so "1990-05-01" becomes "1990-05-01 00:00:00"; a text of
        // another length passes unchanged.
        if (birthday.size() == 10)
            birthday += QStringLiteral(" 00:00:00");
        record.birthday = birthday.toStdString();
        record.certificate_no = person.value(QLatin1String("certificate_number")).toString().toStdString();
        record.create_time = q.value(4).toString().toStdString();
        // A person without a reading is reported with 0.0 and never as abnormal.
        const double celsius = hasReading ? q.value(6).toDouble() : 0.0;
        const bool isAbnormal = hasReading && celsius > normalMax;
        abnormal += isAbnormal ? 1 : 0;
        record.abnormal_temperature = isAbnormal ? 1 : 0;
        record.body_temperature = float(celsius);
        record.face_urls = facesOf(person);
        rows.push_back(record);
    }
    answer.records = pageOf(rows, request, answer);
    // These two fields carry the abnormal count and the remainder over all matches, not just the
    // page: 25 matches with 4 abnormal give 4 and 21 on every page.
    answer.paging.online_count = abnormal;
    answer.paging.offline_count = int(rows.size()) - abnormal;
    // The exam entries of the page's persons, newest first.
    for (PersonHealthRecord &record : answer.records) {
        // Runs after paging, so exams are queried only for the persons being returned.
        QSqlQuery e = store().query(QStringLiteral(
            "SELECT update_time, height, weight, left_eyesight, right_eyesight, past_medical, family_medical "
            "FROM health_exams WHERE person_id = ? ORDER BY update_time DESC, id DESC LIMIT ?"));
        e.addBindValue(record.person_id);
        // With all_info at 1 only the newest exam is returned; for other values the limit is -1,
        // which SQLite treats as no limit.
        e.addBindValue(request.all_info == 1 ? 1 : -1);
        if (!e.exec())
            return kBadParameter;
        std::vector<HealthExamEntry> entries;
        while (e.next()) {
            HealthExamEntry entry;
            entry.update_time = e.value(0).toString().toStdString();
            entry.height = e.value(1).toFloat();
            entry.weight = e.value(2).toFloat();
            entry.left_eyesight = e.value(3).toFloat();
            entry.right_eyesight = e.value(4).toFloat();
            entry.past_medical = e.value(5).toString().toStdString();
            entry.family_medical = e.value(6).toString().toStdString();
            entries.push_back(entry);
        }
        record.exam_entries = entries;
    }
    return 0;
}

} // namespace demo
