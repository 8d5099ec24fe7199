#include "HealthModule.h"

#include "MenuIds.h"
#include "ModuleHandler.h"
#include "PageWindow.h"
#include "PlatformStore.h"
#include "TimeText.h"

#include <OstrelMessages.h>

#include <QDateTime>
#include <QJsonArray>
#include <QSqlQuery>

namespace demo {

namespace {

constexpr int kBadParameter = -8005;

const char *const kDiagnosisTexts[]
    = { "", "Raised after exercise", "Raised after time in the sun", "Fever, sent home" };

} // namespace

bool HealthModule::createTables(QString *errorText)
{
    return execAll(
        { QStringLiteral(
              "CREATE TABLE IF NOT EXISTS health_groups(id INTEGER PRIMARY KEY, parent_id INTEGER NOT "
              "NULL, name TEXT NOT NULL)"),
            QStringLiteral(
                "CREATE TABLE IF NOT EXISTS health_persons(id INTEGER PRIMARY KEY, name TEXT NOT NULL, "
                "group_id INTEGER NOT NULL, certificate_number TEXT NOT NULL)"),
            QStringLiteral(
                "CREATE TABLE IF NOT EXISTS health_archives(id INTEGER PRIMARY KEY AUTOINCREMENT, "
                "person_id INTEGER NOT NULL, name TEXT NOT NULL, certificate_number TEXT NOT NULL, "
                "person_group_id INTEGER NOT NULL, temperature REAL NOT NULL, record_time TEXT NOT NULL, "
                "note TEXT NOT NULL)"),
            QStringLiteral(
                "CREATE TABLE IF NOT EXISTS health_temperatures(id INTEGER PRIMARY KEY AUTOINCREMENT, "
                "person_id INTEGER NOT NULL, group_id INTEGER NOT NULL, at INTEGER NOT NULL, "
                "temperature REAL NOT NULL, reason_id INTEGER NOT NULL)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS health_temperatures_by_person ON "
                           "health_temperatures(person_id, at)"),
            QStringLiteral(
                "CREATE TABLE IF NOT EXISTS health_diagnoses(person_id INTEGER NOT NULL, reason_id "
                "INTEGER NOT NULL, note TEXT NOT NULL, at INTEGER NOT NULL)") },
        errorText);
}

bool HealthModule::seed(const QJsonObject &fixture, QString *errorText)
{
    const QJsonObject own = moduleFixture(fixture);
    for (const QJsonValue &value : own.value(QStringLiteral("groups")).toArray()) {
        const QJsonObject group = value.toObject();
        QSqlQuery q = store().query(QStringLiteral("INSERT INTO health_groups VALUES(?, ?, ?)"));
        q.addBindValue(group.value(QStringLiteral("id")).toInt());
        q.addBindValue(group.value(QStringLiteral("parentId")).toInt());
        q.addBindValue(group.value(QStringLiteral("name")).toString());
        if (!q.exec())
            return false;
    }
    for (const QJsonValue &value : own.value(QStringLiteral("persons")).toArray()) {
        const QJsonObject person = value.toObject();
        QSqlQuery q = store().query(QStringLiteral("INSERT INTO health_persons VALUES(?, ?, ?, ?)"));
        q.addBindValue(person.value(QStringLiteral("id")).toInt());
        q.addBindValue(person.value(QStringLiteral("name")).toString());
        q.addBindValue(person.value(QStringLiteral("groupId")).toInt());
        q.addBindValue(person.value(QStringLiteral("certificateNumber")).toString());
        if (!q.exec())
            return false;
    }
    return seedReadings(own.value(QStringLiteral("readingDays")).toInt(7), errorText);
}

// Three readings a day per person over the days before the first start,
// the same on every first start of a day: mostly normal, now and then raised
// for one of the three reasons.
bool HealthModule::seedReadings(int days, QString *errorText) const
{
    QSqlQuery persons = store().query(QStringLiteral("SELECT id FROM health_persons ORDER BY id"));
    if (!persons.exec())
        return false;
    QVector<int> ids;
    while (persons.next())
        ids.append(persons.value(0).toInt());
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    for (int day = 1; day <= days; ++day) {
        const qint64 midnight = today.addDays(-day).toSecsSinceEpoch();
        for (int personId : ids) {
            for (int k = 0; k < 3; ++k) {
                const int step = (personId * 31 + day * 17 + k * 7) % 12;
                const bool isFever = (personId + day) % 9 == 0 && k == 1;
                const double celsius = isFever ? 38.1 : 36.2 + step / 10.0;
                const int reasonId = isFever ? 3 : celsius >= kFeverCelsius ? 1 + (personId + day) % 2 : 0;
                const qint64 at = midnight + 8 * 3600 + k * 4 * 3600 + personId * 7 * 60;
                if (!addReading(personId, at, celsius, reasonId)) {
                    if (errorText)
                        *errorText = QStringLiteral("health: cannot seed the readings");
                    return false;
                }
            }
        }
    }
    return true;
}

bool HealthModule::addReading(int personId, qint64 atSeconds, double celsius, int reasonId) const
{
    QSqlQuery q = store().query(
        QStringLiteral("INSERT INTO health_temperatures(person_id, group_id, at, temperature, reason_id) "
                       "SELECT id, group_id, ?, ?, ? FROM health_persons WHERE id = ?"));
    q.addBindValue(atSeconds);
    q.addBindValue(celsius);
    q.addBindValue(reasonId);
    q.addBindValue(personId);
    if (!q.exec())
        return false;
    if (reasonId <= 0)
        return true;
    QSqlQuery d = store().query(QStringLiteral("INSERT INTO health_diagnoses VALUES(?, ?, ?, ?)"));
    d.addBindValue(personId);
    d.addBindValue(reasonId);
    d.addBindValue(QLatin1String(kDiagnosisTexts[qBound(0, reasonId, 3)]));
    d.addBindValue(atSeconds);
    return d.exec();
}

QVector<HandlerEntry> HealthModule::handlers()
{
    const AccessRule access = AccessRule::menu(menu::kHealthRecords);
    return { memberHandler(this, access, &HealthModule::addArchive),
        memberHandler(this, access, &HealthModule::diagnoses),
        memberHandler(this, access, &HealthModule::personTemperatures),
        memberHandler(this, access, &HealthModule::searchArchives) };
}

int HealthModule::addArchive(const OstrelAddHealthArchiveRequestMessage &request,
    OstrelAddHealthArchiveResponseMessage &answer, const RequestContext &)
{
    const OstrelHealthArchive &archive = request.getHealthArchiveInfo();
    qint64 at = QDateTime::currentSecsSinceEpoch();
    const QString recordTime = QString::fromStdString(archive.get_record_time());
    if (archive.get_name().empty() || (!recordTime.isEmpty() && !TimeText::toSeconds(recordTime, false, at)))
        return kBadParameter;
    QSqlQuery q = store().query(QStringLiteral(
        "INSERT INTO health_archives(person_id, name, certificate_number, person_group_id, temperature, "
        "record_time, note) VALUES(?, ?, ?, ?, ?, ?, ?)"));
    q.addBindValue(archive.get_person_id());
    q.addBindValue(QString::fromStdString(archive.get_name()));
    q.addBindValue(QString::fromStdString(archive.get_certificate_number()));
    q.addBindValue(archive.get_person_group_id());
    q.addBindValue(double(archive.get_temperature()));
    q.addBindValue(TimeText::fromSeconds(at));
    q.addBindValue(QString::fromStdString(archive.get_note()));
    if (!q.exec())
        return kBadParameter;
    answer.id = q.lastInsertId().toInt();
    // An archive of a screened person with a reading counts as a reading.
    if (archive.get_person_id() > 0 && archive.get_temperature() > 0) {
        const double celsius = archive.get_temperature();
        addReading(archive.get_person_id(), at, celsius, celsius >= kFeverCelsius ? -1 : 0);
    }
    return 0;
}

int HealthModule::diagnoses(const OstrelGetOvertempDiagnosisRequestMessage &request,
    OstrelGetOvertempDiagnosisResponseMessage &answer, const RequestContext &)
{
    QSqlQuery q = store().query(
        QStringLiteral("SELECT at, note FROM health_diagnoses WHERE person_id = ? ORDER BY at"));
    q.addBindValue(request.person_id);
    if (!q.exec())
        return kBadParameter;
    while (q.next())
        answer.diagnoses.push_back(
            (TimeText::fromSeconds(q.value(0).toLongLong()) + QLatin1Char(' ') + q.value(1).toString())
                .toStdString());
    return 0;
}

int HealthModule::personTemperatures(const OstrelGetPersonTempRequestMessage &request,
    OstrelGetPersonTempResponseMessage &answer, const RequestContext &)
{
    qint64 start = 0;
    qint64 end = 0;
    if (!TimeText::toSeconds(QString::fromStdString(request.start_time), false, start)
        || !TimeText::toSeconds(QString::fromStdString(request.end_time), true, end))
        return kBadParameter;
    QSqlQuery q = store().query(QStringLiteral(
        "SELECT t.id, t.person_id, p.name, p.certificate_number, t.group_id, t.temperature, t.at "
        "FROM health_temperatures t JOIN health_persons p ON p.id = t.person_id "
        "WHERE t.person_id = ? AND t.at BETWEEN ? AND ? ORDER BY t.at"));
    q.addBindValue(request.person_id);
    q.addBindValue(start);
    q.addBindValue(end);
    if (!q.exec())
        return kBadParameter;
    while (q.next()) {
        OstrelHealthArchive reading;
        reading.set_id(q.value(0).toInt());
        reading.set_person_id(q.value(1).toInt());
        reading.set_name(q.value(2).toString().toStdString());
        reading.set_certificate_number(q.value(3).toString().toStdString());
        reading.set_person_group_id(q.value(4).toInt());
        reading.set_temperature(q.value(5).toFloat());
        reading.set_record_time(TimeText::fromSeconds(q.value(6).toLongLong()).toStdString());
        answer.temperatures.push_back(reading);
    }
    return 0;
}

int HealthModule::searchArchives(const OstrelGetHealthArchiveRequestMessage &request,
    OstrelGetHealthArchiveResponseMessage &answer, const RequestContext &)
{
    // Empty filters match everything; the search time matches the start of
    // the record time ("2026-05-04" finds that day).
    QSqlQuery q = store().query(QStringLiteral(
        "SELECT id, person_id, name, certificate_number, person_group_id, temperature, record_time, note "
        "FROM health_archives WHERE instr(name, ?) > 0 AND (? = '' OR certificate_number = ?) "
        "AND substr(record_time, 1, length(?)) = ? ORDER BY id"));
    const QString name = QString::fromStdString(request.name);
    const QString certificate = QString::fromStdString(request.certificate_number);
    const QString searchTime = QString::fromStdString(request.search_time);
    for (const QString &value : { name, certificate, certificate, searchTime, searchTime })
        q.addBindValue(value);
    if (!q.exec())
        return kBadParameter;
    const std::vector<int32_t> &groups = request.person_group_ids;
    const PageWindow page(request.page_num, request.page_size);
    int total = 0;
    while (q.next()) {
        const int groupId = q.value(4).toInt();
        if (!groups.empty() && std::find(groups.begin(), groups.end(), groupId) == groups.end())
            continue;
        if (total++ < page.offset() || int(answer.archives.size()) >= page.pageSize())
            continue;
        OstrelHealthArchive archive;
        archive.set_id(q.value(0).toInt());
        archive.set_person_id(q.value(1).toInt());
        archive.set_name(q.value(2).toString().toStdString());
        archive.set_certificate_number(q.value(3).toString().toStdString());
        archive.set_person_group_id(groupId);
        archive.set_temperature(q.value(5).toFloat());
        archive.set_record_time(q.value(6).toString().toStdString());
        archive.set_note(q.value(7).toString().toStdString());
        answer.archives.push_back(archive);
    }
    page.fill(answer.paging, total);
    return 0;
}

} // namespace demo
