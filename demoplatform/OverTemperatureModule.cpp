#include "OverTemperatureModule.h"

#include "MenuIds.h"
#include "ModuleSupport.h"
#include "PlatformEngine.h"
#include "PlatformSession.h"
#include "PlatformStore.h"

#include <OstrelJson.h>
#include <OstrelMessages.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QVariant>

namespace demo {

namespace {

constexpr int kNoData = -7011;
constexpr int kTypeEmpty = -3284;

} // namespace

bool OverTemperatureModule::createTables(QString *errorText)
{
    return execAll(
        { QStringLiteral("CREATE TABLE IF NOT EXISTS overtemperature_reasons(id INTEGER PRIMARY KEY, "
                         "text TEXT NOT NULL)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS overtemperature_alarms(id INTEGER PRIMARY KEY, "
                           "alarm_time TEXT NOT NULL, record TEXT NOT NULL)") },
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
        ok = ok && q.exec();
    }
    for (const QJsonValue &v : own.value(QLatin1String("alarms")).toArray()) {
        const QJsonObject alarm = v.toObject();
        QSqlQuery q = store().query(
            QStringLiteral("INSERT INTO overtemperature_alarms(id, alarm_time, record) VALUES(?, ?, ?)"));
        q.addBindValue(alarm.value(QLatin1String("id")).toInt());
        q.addBindValue(alarm.value(QLatin1String("alarm_time")).toString());
        q.addBindValue(compactJson(alarm));
        ok = ok && q.exec();
    }
    if (!ok && errorText)
        *errorText = QStringLiteral("overtemperature: the seed does not fit the tables");
    return ok;
}

QVector<HandlerEntry> OverTemperatureModule::handlers()
{
    const AccessRule thermal = AccessRule::menu(menu::kOverTemperature);
    return {
        typedHandler<OstrelGetOverTemperatureReasonRequestMessage,
            OstrelGetOverTemperatureReasonResponseMessage>(AccessRule::anyUser(),
            [this](const auto &, auto &answer, const auto &) {
                QSqlQuery q = store().query(
                    QStringLiteral("SELECT id, text FROM overtemperature_reasons ORDER BY id"));
                q.exec();
                while (q.next())
                    answer.reasons[q.value(0).toInt()] = q.value(1).toString().toStdString();
                return 0;
            }),
        typedHandler<OstrelAddOverTemperatureReasonRequestMessage,
            OstrelAddOverTemperatureReasonResponseMessage>(thermal,
            [this](const auto &request, auto &answer, const auto &) {
                if (request.reason_text.empty())
                    return kTypeEmpty;
                QSqlQuery q
                    = store().query(QStringLiteral("INSERT INTO overtemperature_reasons(text) VALUES(?)"));
                q.addBindValue(QString::fromStdString(request.reason_text));
                if (!q.exec())
                    return kNoData;
                answer.id = q.lastInsertId().toInt();
                return 0;
            }),
        typedHandler<OstrelDeleteOverTemperatureReasonRequestMessage,
            OstrelDeleteOverTemperatureReasonResponseMessage>(thermal,
            [this](const auto &request, auto &, const auto &) {
                QSqlQuery q
                    = store().query(QStringLiteral("DELETE FROM overtemperature_reasons WHERE id = ?"));
                q.addBindValue(request.reason_id);
                q.exec();
                return 0;
            }),
        typedHandler<OstrelGetOverTemperatureAlarmRequestMessage,
            OstrelGetOverTemperatureAlarmResponseMessage>(thermal,
            [this](const auto &request, auto &answer, const auto &) {
                QSqlQuery q = store().query(
                    QStringLiteral("SELECT record FROM overtemperature_alarms WHERE "
                                   "(? = '' OR alarm_time >= ?) AND (? = '' OR alarm_time <= ?) "
                                   "ORDER BY alarm_time, id"));
                for (const std::string &bound :
                    { request.start_time, request.start_time, request.end_time, request.end_time })
                    q.addBindValue(QString::fromStdString(bound));
                q.exec();
                std::vector<OstrelAlarmMessage> alarms;
                while (q.next()) {
                    OstrelAlarmMessage alarm;
                    ostrel::WireError error;
                    if (ostrel::recordFromJson(jsonObjectOf(q.value(0)), alarm, &error))
                        alarms.push_back(alarm);
                }
                answer.alarms = pageOf(alarms, request, answer);
                return 0;
            }),
        typedHandler<OstrelSetOverTemperatureAlarmRequestMessage,
            OstrelSetOverTemperatureAlarmResponseMessage>(AccessRule::menu(menu::kAlarmProcess),
            [this](const auto &request, auto &, const RequestContext &context) {
                OstrelProcessedOverTemperatureAlarmNotifyMessage processed;
                for (const OstrelProcessOverTemperatureAlarm &step : request.getListAlarmMessage()) {
                    QSqlQuery read = store().query(
                        QStringLiteral("SELECT record FROM overtemperature_alarms WHERE id = ?"));
                    read.addBindValue(step.get_alarm_id());
                    if (!read.exec() || !read.next())
                        return kNoData;
                    QJsonObject alarm = jsonObjectOf(read.value(0));
                    read.finish();
                    alarm.insert(QStringLiteral("status"), step.get_process_state());
                    alarm.insert(QStringLiteral("note"), QString::fromStdString(step.get_note()));
                    // The session's user, at the platform's time.
                    alarm.insert(QStringLiteral("accepter"), context.userName);
                    alarm.insert(QStringLiteral("accept_time"),
                        engine().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
                    QSqlQuery write = store().query(
                        QStringLiteral("UPDATE overtemperature_alarms SET record = ? WHERE id = ?"));
                    write.addBindValue(compactJson(alarm));
                    write.addBindValue(step.get_alarm_id());
                    write.exec();
                    processed.alarm_ids.push_back(step.get_alarm_id());
                }
                // Operators only: analysis-server sessions are logged in too.
                QList<PlatformSession *> operators;
                for (PlatformSession *session : otherSessions(context)) {
                    if (session->server() == QLatin1String("platform"))
                        operators.append(session);
                }
                push(operators, processed);
                return 0;
            }),
    };
}

} // namespace demo
