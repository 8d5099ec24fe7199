/*
 * Keeps the over-temperature alarms and the reasons an operator can give for them, and answers the
 * requests that list, filter and process them. An alarm is a JSON record beside a few columns used
 * for lookup; records come in two shapes, which listedRow turns into one. Processing runs all
 * steps of a request in one transaction that may also update the alarm record and add a health
 * diagnosis. Other operators are told after the commit, so they never hear of a change that was
 * rolled back.
 */
#include "OverTemperatureModule.h"

#include "AlarmModule.h"
#include "HealthModule.h"

#include "MenuIds.h"
#include "ModuleSupport.h"
#include "PlatformEngine.h"
#include "PlatformSession.h"
#include "PlatformStore.h"
#include "StoreTransaction.h"
#include "TimeText.h"

#include <OstrelJson.h>
#include <OstrelMessages.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace demo {

namespace {

// Answered for an alarm id without a row, and also when a new reason cannot be inserted.
constexpr int kNoData = -7011;
constexpr int kTypeEmpty = -3284;
// Marks a request filter that is not set, and stands in for a number that a stored record lacks.
// The alarm search repeats the value as a literal in its SQL, so the two must change together.
constexpr int kUnset = -99999;
// A reason that processed alarms still name is not deleted.
constexpr int kReasonInUse = -3286;
// The root of the face libraries: filtering by it keeps every alarm.
constexpr int kAllPersonGroups = 1;
// Keeps the walk down the group tree to the groups of this kind in library_groups.
constexpr int kPersonGroupKind = 1;
// From year down to second with fixed widths, so texts in this form sort and compare in time
// order, as the search's SQL needs.
const char kTimeFormat[] = "yyyy-MM-dd HH:mm:ss";
// The confirmation "over temperature" and the temperature of a serious cold.
constexpr int kConfirmedOverTemperature = 2;
constexpr double kSeriousCelsius = 38.5;

// A stored row as the platform lists it. The fixture's rows are bare
// alarms: their measured temperature is the alarm's maximum.
QJsonObject listedRow(const QJsonObject &stored)
{
    // The key "alarm" tells the shapes apart. A bare row with max_temperature 38.2 becomes an
    // object with that row under "alarm" and measured_temperature 38.2. Processing stores the
    // wrapped shape, so such a row is returned as it is from then on.
    if (stored.contains(QLatin1String("alarm")))
        return stored;
    return { { QStringLiteral("alarm"), stored },
        { QStringLiteral("measured_temperature"), stored.value(QLatin1String("max_temperature")) } };
}

} // namespace

// Gives the alarm and the device it belongs to, both for the check whether it was processed before
// and for the announcement afterwards.
AlarmModule::Processed OverTemperatureModule::processedAlarm(const QJsonObject &alarm, bool isInRecords) const
{
    // The alarm's stored record where it has one (a later search shows
    // that); else the over-temperature row's own alarm, seen by the holders
    // of its channel's device.
    AlarmModule::Processed processed;
    const int alarmId = alarm.value(QLatin1String("id")).toInt();
    // When the alarm record cannot be read, the row's own alarm is used after all.
    if (isInRecords && AlarmModule::storedAlarm(store(), alarmId, processed.alarm, &processed.deviceId))
        return processed;
    ostrel::recordFromJson(alarm, processed.alarm, nullptr);
    ChannelRow channel;
    // For an unknown channel the device id stays as the new object had it.
    if (store().channelByUid(alarm.value(QLatin1String("uid")).toString(), channel))
        processed.deviceId = channel.deviceId;
    return processed;
}

bool OverTemperatureModule::createTables(QString *errorText)
{
    // Time and alarm id are columns of their own so that SQL can filter and sort by them; status,
    // person and channel lie in the JSON and are tested after decoding.
    return execAll(
        { QStringLiteral("CREATE TABLE IF NOT EXISTS overtemperature_reasons(id INTEGER PRIMARY KEY, "
                         "text TEXT NOT NULL)"),
            // alarm_id: the alarm's id (the fixture's rows: their own id);
            // in_records: 1 when the alarm also lies in alarm_records.
            QStringLiteral("CREATE TABLE IF NOT EXISTS overtemperature_alarms(id INTEGER PRIMARY KEY, "
                           "alarm_time TEXT NOT NULL, record TEXT NOT NULL, alarm_id INTEGER, "
                           "in_records INTEGER NOT NULL DEFAULT 0)") },
        errorText);
}

bool OverTemperatureModule::seed(const QJsonObject &fixture, QString *errorText)
{
    const QJsonObject own = moduleFixture(fixture);
    bool ok = true;
    for (const QJsonValue &v : own.value(QLatin1String("reasons")).toArray()) {
        QSqlQuery q
            = store().query(QStringLiteral("INSERT INTO overtemperature_reasons(id, text) VALUES(?, ?)"));
        q.addBindValue(v.toObject().value(QLatin1String("id")).toInt());
        q.addBindValue(v.toObject().value(QLatin1String("text")).toString());
        // After the first failure ok stays false and the && skips the remaining inserts, here and
        // in the loop below.
        ok = ok && q.exec();
    }
    for (const QJsonValue &v : own.value(QLatin1String("alarms")).toArray()) {
        const QJsonObject alarm = v.toObject();
        QSqlQuery q = store().query(QStringLiteral(
            "INSERT INTO overtemperature_alarms(id, alarm_time, record, alarm_id) VALUES(?, ?, ?, ?)"));
        // The alarm's id serves as row id and as alarm_id, and in_records keeps its default 0, so
        // processing a seeded alarm does not touch alarm_records.
        q.addBindValue(alarm.value(QLatin1String("id")).toInt());
        q.addBindValue(alarm.value(QLatin1String("alarm_time")).toString());
        q.addBindValue(compactJson(alarm));
        q.addBindValue(alarm.value(QLatin1String("id")).toInt());
        ok = ok && q.exec();
    }
    if (!ok && errorText)
        *errorText = QStringLiteral("overtemperature: the seed does not fit the tables");
    return ok;
}

// The entries are lambdas that hold this module's pointer, so the module must outlive them. Each
// returns the answer's code, 0 for success.
QVector<HandlerEntry> OverTemperatureModule::handlers()
{
    // The real-time, search and over-temperature pages list and process.
    // The processing dialogs of these pages keep the reasons.
    return {
        typedHandler<OstrelGetOverTemperatureReasonRequestMessage,
            OstrelGetOverTemperatureReasonResponseMessage>(
            [this](const auto &, auto &answer, const auto &) {
                QSqlQuery q = store().query(
                    QStringLiteral("SELECT id, text FROM overtemperature_reasons ORDER BY id"));
                if (!q.exec())
                    return StoreTransaction::kFailedCode;
                while (q.next())
                    answer.reasons[q.value(0).toInt()] = q.value(1).toString().toStdString();
                return 0;
            }),
        typedHandler<OstrelAddOverTemperatureReasonRequestMessage,
            OstrelAddOverTemperatureReasonResponseMessage>(
            [this](const auto &request, auto &answer, const auto &) {
                if (request.reason_text.empty())
                    return kTypeEmpty;
                QSqlQuery q
                    = store().query(QStringLiteral("INSERT INTO overtemperature_reasons(text) VALUES(?)"));
                q.addBindValue(QString::fromStdString(request.reason_text));
                if (!q.exec())
                    return kNoData;
                // The table assigns the id on insert, and the client needs it to name the reason
                // later.
                answer.id = q.lastInsertId().toInt();
                return 0;
            }),
        typedHandler<OstrelDeleteOverTemperatureReasonRequestMessage,
            OstrelDeleteOverTemperatureReasonResponseMessage>(
            [this](const auto &request, auto &, const auto &) {
                // The reason is named inside the JSON, not in a column, so the records are decoded
                // one by one to find a use.
                QSqlQuery used = store().query(QStringLiteral("SELECT record FROM overtemperature_alarms"));
                if (!used.exec())
                    return StoreTransaction::kFailedCode;
                while (used.next()) {
                    const QJsonObject row = jsonObjectOf(used.value(0));
                    // A record without a reason reads as kUnset, not 0, so it cannot match a
                    // reason whose id is 0. An alarm that names the reason but has another status
                    // does not hold it back.
                    if (row.value(QLatin1String("reason_id")).toInt(kUnset) == request.reason_id
                        && row.value(QLatin1String("alarm")).toObject().value(QLatin1String("status")).toInt()
                            == 2)
                        return kReasonInUse;
                }
                QSqlQuery q
                    = store().query(QStringLiteral("DELETE FROM overtemperature_reasons WHERE id = ?"));
                q.addBindValue(request.reason_id);
                // Deleting an id that does not exist removes no row and still answers 0.
                return q.exec() ? 0 : StoreTransaction::kFailedCode;
            }),
        typedHandler<OstrelGetOverTemperatureAlarmRequestMessage,
            OstrelGetOverTemperatureAlarmResponseMessage>(
            [this](const auto &request, auto &answer, const RequestContext &context) {
                // The alarms of the channels the user holds.
                const Holdings &held = *context.holdings;
                // Each condition has a first half that switches it off when its filter is not set,
                // so one statement serves all combinations. Both time limits are inclusive.
                QSqlQuery q = store().query(
                    QStringLiteral("SELECT record FROM overtemperature_alarms WHERE "
                                   "(? = '' OR alarm_time >= ?) AND (? = '' OR alarm_time <= ?) "
                                   "AND (? = -99999 OR alarm_id = ?) ORDER BY alarm_time, id"));
                // Each value is bound twice, once for the switch and once for the comparison; the
                // order must follow the placeholders.
                for (const std::string &bound :
                    { request.start_time, request.start_time, request.end_time, request.end_time })
                    q.addBindValue(QString::fromStdString(bound));
                q.addBindValue(request.alarm_id);
                q.addBindValue(request.alarm_id);
                if (!q.exec())
                    return StoreTransaction::kFailedCode;
                // The chosen group and every group below it; strangers are
                // kept for any group.
                QSet<int> groups;
                const bool allGroups
                    = request.person_group_id == kUnset || request.person_group_id == kAllPersonGroups;
                if (!allGroups) {
                    // Starts with the chosen group and adds children level by level: group 4 with
                    // child 7 and grandchild 9 gives 4, 7 and 9. UNION drops ids already found, so
                    // the walk ends even if parents form a circle.
                    QSqlQuery tree = store().query(QStringLiteral(
                        "WITH RECURSIVE below(id) AS (SELECT ? UNION SELECT g.id FROM library_groups g "
                        "JOIN below b ON g.parent_id = b.id WHERE g.kind = ?) SELECT id FROM below"));
                    tree.addBindValue(request.person_group_id);
                    tree.addBindValue(kPersonGroupKind);
                    if (!tree.exec())
                        return StoreTransaction::kFailedCode;
                    while (tree.next())
                        groups.insert(tree.value(0).toInt());
                }
                std::vector<OstrelQueryOverTemperatureAlarm> rows;
                while (q.next()) {
                    OstrelQueryOverTemperatureAlarm row;
                    ostrel::WireError error;
                    // The channel uid comes from the decoded alarm, so decoding goes first. A
                    // record that does not decode is left out without failing the search.
                    if (!ostrel::recordFromJson(listedRow(jsonObjectOf(q.value(0))), row, &error)
                        || !held.holdsUid(QString::fromStdString(row.get_alarm().get_uid())))
                        continue;
                    if (request.process_state != kUnset
                        && row.get_alarm().get_status() != request.process_state)
                        continue;
                    // Person ids of 0 and below are the strangers, who pass whatever group is
                    // chosen.
                    if (!allGroups && row.get_person_id() > 0 && !groups.contains(row.get_person_group_id()))
                        continue;
                    rows.push_back(row);
                }
                // Pages are cut after all filters. A LIMIT in the SQL would count rows that the
                // loop drops, giving short pages and a wrong total.
                answer.alarms = pageOf(rows, request, answer);
                return 0;
            }),
        // Stores status, note, actual temperature, confirmation and reason;
        // the processor is the session's user, the time the platform's. An
        // alarm processed before keeps its processing and comes back in the
        // answer as stored (code AlarmModule::kProcessedBefore).
        typedHandler<OstrelSetOverTemperatureAlarmRequestMessage,
            OstrelSetOverTemperatureAlarmResponseMessage>(
            [this](const auto &request, auto &answer, const RequestContext &context) {
                // This message and the list after it collect what the loop newly processes; both
                // are sent after the commit.
                OstrelProcessedOverTemperatureAlarmNotifyMessage processed;
                QVector<AlarmModule::Processed> announced;
                // Taken once, so all alarms of the request get the same processing time.
                const QString now = engine().now().toString(QLatin1String(kTimeFormat));
                // Every step of the request is stored, or none.
                StoreTransaction transaction(store().database());
                if (!transaction.isBegun())
                    return StoreTransaction::kFailedCode;
                for (const OstrelProcessOverTemperatureAlarm &step : request.getListAlarmMessage()) {
                    QSqlQuery read = store().query(QStringLiteral(
                        "SELECT record, in_records FROM overtemperature_alarms WHERE alarm_id = ?"));
                    read.addBindValue(step.get_alarm_id());
                    // An error of the statement is told apart from an alarm that does not exist.
                    // Either way the return leaves the transaction uncommitted: an unknown third
                    // alarm also undoes the first two.
                    if (!read.exec() || !read.next())
                        return read.lastError().isValid() ? StoreTransaction::kFailedCode : kNoData;
                    QJsonObject row = listedRow(jsonObjectOf(read.value(0)));
                    const bool isInRecords = read.value(1).toInt() == 1;
                    // Both values are copied by now; ending the read keeps no open cursor on the
                    // table during the update and commit.
                    read.finish();
                    QJsonObject alarm = row.value(QLatin1String("alarm")).toObject();
                    // Processed here, or as an alarm record (the alarm
                    // processing dialogs process it that way too).
                    const AlarmModule::Processed stored = processedAlarm(alarm, isInRecords);
                    // The row and the alarm record are both checked, as either may have been
                    // processed first. An alarm named twice in one request is read again here with
                    // the first step's changes.
                    if (AlarmModule::isProcessed(alarm.value(QLatin1String("status")).toInt())
                        || (isInRecords && AlarmModule::isProcessed(stored.alarm.get_status()))) {
                        // The alarm is skipped and not refused, so the other steps of the request
                        // still take effect.
                        answer.processed_before.push_back(stored.alarm);
                        continue;
                    }
                    alarm.insert(QStringLiteral("status"), step.get_process_state());
                    alarm.insert(QStringLiteral("note"), QString::fromStdString(step.get_note()));
                    alarm.insert(QStringLiteral("accepter"), context.userName);
                    alarm.insert(QStringLiteral("occupier"), context.userName);
                    alarm.insert(QStringLiteral("accept_time"), now);
                    // The alarm was changed as a copy, so it has to be put back into the row
                    // before the row is written.
                    row.insert(QStringLiteral("alarm"), alarm);
                    row.insert(QStringLiteral("actual_temperature"), double(step.get_actual_temperature()));
                    row.insert(QStringLiteral("confirmation"), step.get_confirmation());
                    row.insert(QStringLiteral("reason_id"), step.get_reason_id());
                    QSqlQuery write = store().query(
                        QStringLiteral("UPDATE overtemperature_alarms SET record = ? WHERE alarm_id = ?"));
                    write.addBindValue(compactJson(row));
                    write.addBindValue(step.get_alarm_id());
                    if (!write.exec())
                        return StoreTransaction::kFailedCode;
                    // A confirmed over temperature of a registered person
                    // becomes a diagnosis of the person's health archive:
                    // the alarm's measurement, whose reading takes the
                    // confirmed temperature and reason (not a second one).
                    const int personId = row.value(QLatin1String("person_id")).toInt(kUnset);
                    // Strangers have no archive to write to. The rounding takes out the float's
                    // error: 38.49 arrives as about 38.490002, times 100 rounds to 3849, and gives
                    // 38.49 again. An actual temperature of 0 falls back to the measured one.
                    if (step.get_confirmation() == kConfirmedOverTemperature && personId > 0) {
                        // No actual temperature given: the measured one stands.
                        // The wire's float, to the hundredth it was given with.
                        const double celsius = step.get_actual_temperature() > 0
                            ? qRound(double(step.get_actual_temperature()) * 100) / 100.0
                            : row.value(QLatin1String("measured_temperature")).toDouble();
                        // A time of -1 means that the alarm's time could not be read; it is set
                        // again after a failure, whatever the parser left there.
                        qint64 measuredAt = -1;
                        if (!TimeText::toSeconds(alarm.value(QLatin1String("alarm_time")).toString(), false, measuredAt))
                            measuredAt = -1;
                        // The serious flag is 1 from 38.5 up, so 38.5 gives 1 and 38.49 gives 0. A
                        // diagnosis that cannot be stored fails the whole request.
                        if (!HealthModule::addDiagnosis(store(), personId,
                            row.value(QLatin1String("server_uid")).toString(),
                            row.value(QLatin1String("snap_picture_url")).toString(), context.userName,
                            celsius >= kSeriousCelsius ? 1 : 0, celsius, now, measuredAt, step.get_reason_id()))
                            return StoreTransaction::kFailedCode;
                    }
                    if (isInRecords) {
                        // A later alarm search shows the processing too.
                        QSqlQuery search
                            = store().query(QStringLiteral("UPDATE alarm_records SET status = ?, accepter = "
                                                           "?, occupier = ?, accept_time = ?, "
                                                           "note = ? WHERE id = ?"));
                        // Bound in the order of the SET columns, with the alarm id last for the
                        // WHERE.
                        for (const QVariant &v :
                            QVariantList { step.get_process_state(), context.userName, context.userName, now,
                                QString::fromStdString(step.get_note()), step.get_alarm_id() })
                            search.addBindValue(v);
                        // An alarm record that is gone matches no row, which is not an error; the
                        // row's own processing still stands.
                        if (!search.exec())
                            return StoreTransaction::kFailedCode;
                    }
                    processed.alarm_ids.push_back(step.get_alarm_id());
                    // Must follow the update of alarm_records: for an alarm kept there it reads
                    // the record back, and would otherwise announce the old status.
                    announced.append(processedAlarm(alarm, isInRecords));
                }
                // Up to here nothing has been sent, so a failed commit needs no message taken
                // back.
                if (!transaction.commit())
                    return StoreTransaction::kFailedCode;
                // Operators only: analysis-server sessions are logged in too.
                QList<PlatformSession *> operators;
                for (PlatformSession *session : otherSessions(context)) {
                    if (session->server() == QLatin1String("platform"))
                        operators.append(session);
                }
                // When all alarms had been processed before, there is nothing new and no push.
                if (!processed.alarm_ids.empty())
                    push(operators, processed);
                AlarmModule::announceProcessed(engine(), announced, context.sessionSerial);
                // The code does not mean that nothing was stored: with two new alarms and one
                // processed before, the two are saved and announced, and the answer carries the
                // third.
                return answer.processed_before.empty() ? 0 : AlarmModule::kProcessedBefore;
            }),
    };
}

} // namespace demo
