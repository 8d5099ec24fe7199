#include "AnalysisSettingsModule.h"

#include "MenuIds.h"
#include "ModuleSupport.h"
#include "PlatformStore.h"

#include <OstrelJson.h>
#include <OstrelMessages.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QVariant>

namespace demo {

namespace {

constexpr int kInvalidParam = -7009;
constexpr int kNoData = -7011;

template <typename Record> bool recordOf(const QVariant &text, Record &record)
{
    ostrel::WireError error;
    return ostrel::recordFromJson(jsonObjectOf(text), record, &error);
}

} // namespace

bool AnalysisSettingsModule::createTables(QString *errorText)
{
    return execAll(
        { QStringLiteral("CREATE TABLE IF NOT EXISTS analysissettings_values(key TEXT PRIMARY KEY, "
                         "value TEXT NOT NULL)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS analysissettings_mail(id INTEGER PRIMARY KEY, "
                           "record TEXT NOT NULL)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS analysissettings_temporary(id INTEGER PRIMARY KEY, "
                           "snap_time TEXT NOT NULL, record TEXT NOT NULL)") },
        errorText);
}

bool AnalysisSettingsModule::seed(const QJsonObject &fixture, QString *errorText)
{
    const QJsonObject own = moduleFixture(fixture);
    bool ok = setSetting(
                  QStringLiteral("temporaryConfig"), own.value(QLatin1String("temporaryConfig")).toObject())
        && setSetting(QStringLiteral("temperature"), own.value(QLatin1String("temperature")).toObject());
    for (const QJsonValue &v : own.value(QLatin1String("temporaryPersons")).toArray()) {
        const QJsonObject person = v.toObject();
        QSqlQuery q = store().query(
            QStringLiteral("INSERT INTO analysissettings_temporary(id, snap_time, record) VALUES(?, ?, ?)"));
        q.addBindValue(person.value(QLatin1String("id")).toInt());
        q.addBindValue(person.value(QLatin1String("snap_time")).toString());
        q.addBindValue(compactJson(person));
        ok = ok && q.exec();
    }
    for (const QJsonValue &v : own.value(QLatin1String("mailStrategies")).toArray()) {
        const QJsonObject strategy = v.toObject();
        QSqlQuery q = store().query(QStringLiteral("INSERT INTO analysissettings_mail(id, record) VALUES(?, ?)"));
        q.addBindValue(strategy.value(QLatin1String("id")).toInt());
        q.addBindValue(compactJson(strategy));
        ok = ok && q.exec();
    }
    if (!ok && errorText)
        *errorText = QStringLiteral("analysissettings: the seed does not fit the tables");
    return ok;
}

QJsonObject AnalysisSettingsModule::setting(const QString &key) const
{
    QSqlQuery q = store().query(QStringLiteral("SELECT value FROM analysissettings_values WHERE key = ?"));
    q.addBindValue(key);
    return q.exec() && q.next() ? jsonObjectOf(q.value(0)) : QJsonObject();
}

bool AnalysisSettingsModule::setSetting(const QString &key, const QJsonObject &value) const
{
    QSqlQuery q = store().query(
        QStringLiteral("INSERT OR REPLACE INTO analysissettings_values(key, value) VALUES(?, ?)"));
    q.addBindValue(key);
    q.addBindValue(compactJson(value));
    return q.exec();
}

QVector<HandlerEntry> AnalysisSettingsModule::handlers()
{
    return mailHandlers() + libraryHandlers();
}

QVector<HandlerEntry> AnalysisSettingsModule::mailHandlers()
{
    const AccessRule alarms = AccessRule::menu(menu::kStrategyConfiguration);
    return {
        typedHandler<OstrelAddMailStrategyRequestMessage, OstrelAddMailStrategyResponseMessage>(alarms,
            [this](const auto &request, auto &answer, const auto &) {
                QSqlQuery q
                    = store().query(QStringLiteral("INSERT INTO analysissettings_mail(record) VALUES('{}')"));
                if (!q.exec())
                    return kInvalidParam;
                ST_MailStrategy strategy = request.getMailStrategy();
                strategy.id = q.lastInsertId().toInt();
                QSqlQuery update = store().query(
                    QStringLiteral("UPDATE analysissettings_mail SET record = ? WHERE id = ?"));
                update.addBindValue(compactJson(ostrel::recordToJson(strategy)));
                update.addBindValue(strategy.id);
                update.exec();
                answer.id = strategy.id;
                return 0;
            }),
        typedHandler<OstrelSetMailStrategyRequestMessage, OstrelSetMailStrategyResponseMessage>(alarms,
            [this](const auto &request, auto &, const auto &) {
                const ST_MailStrategy &strategy = request.getMailStrategy();
                QSqlQuery q = store().query(
                    QStringLiteral("UPDATE analysissettings_mail SET record = ? WHERE id = ?"));
                q.addBindValue(compactJson(ostrel::recordToJson(strategy)));
                q.addBindValue(strategy.id);
                return q.exec() && q.numRowsAffected() > 0 ? 0 : kNoData;
            }),
        typedHandler<OstrelDelMailStrategyRequestMessage, OstrelDelMailStrategyResponseMessage>(alarms,
            [this](const auto &request, auto &, const auto &) {
                for (int id : request.getListID()) {
                    QSqlQuery q
                        = store().query(QStringLiteral("DELETE FROM analysissettings_mail WHERE id = ?"));
                    q.addBindValue(id);
                    q.exec();
                }
                return 0;
            }),
        typedHandler<OstrelGetMailStrategyRequestMessage, OstrelGetMailStrategyResponseMessage>(alarms,
            [this](const auto &, auto &answer, const auto &) {
                QSqlQuery q
                    = store().query(QStringLiteral("SELECT record FROM analysissettings_mail ORDER BY id"));
                q.exec();
                while (q.next()) {
                    ST_MailStrategy strategy;
                    if (recordOf(q.value(0), strategy))
                        answer.mail_strategies.push_back(strategy);
                }
                return 0;
            }),
        typedHandler<OstrelTestMailConnectivityRequestMessage, OstrelTestMailConnectivityResponseMessage>(
            alarms,
            // The exchange itself succeeds; `result` is the mail server's
            // verdict: -1 incomplete, -6025 a host of 192.0.2.0/24 (never
            // reached), -6535 the password "wrong" (login refused), else 0
            // with -1 for each recipient whose address holds "fail".
            [](const auto &request, auto &answer, const auto &) {
                const bool isComplete
                    = !request.smtp_host.empty() && !request.sender.empty() && !request.recipients.empty();
                if (!isComplete) {
                    answer.result = -1;
                } else if (QString::fromStdString(request.smtp_host).startsWith(QLatin1String("192.0.2."))) {
                    answer.result = -6025;
                } else if (request.password == "wrong") {
                    answer.result = -6535;
                } else {
                    answer.result = 0;
                    for (const std::string &address : request.recipients) {
                        OstrelMailRecipientResult sent;
                        sent.code = QString::fromStdString(address).contains(QLatin1String("fail")) ? -1 : 0;
                        sent.address = address;
                        answer.recipient_results.push_back(sent);
                    }
                }
                return 0;
            }),
    };
}

QVector<HandlerEntry> AnalysisSettingsModule::libraryHandlers()
{
    const AccessRule faces = AccessRule::menu(menu::kPersonManagement);
    const AccessRule thermal = AccessRule::menu(menu::kStrategyConfiguration);
    return {
        typedHandler<OstrelGetTemporaryGroupConfigRequestMessage,
            OstrelGetTemporaryGroupConfigResponseMessage>(AccessRule::anyUser(),
            [this](const auto &, auto &answer, const auto &) {
                const QJsonObject config = setting(QStringLiteral("temporaryConfig"));
                answer.enable = config.value(QLatin1String("enable")).toInt();
                answer.keep_days = config.value(QLatin1String("keep_days")).toInt();
                answer.similarity = float(config.value(QLatin1String("similarity")).toDouble());
                return 0;
            }),
        typedHandler<OstrelSetTemporaryGroupConfigRequestMessage,
            OstrelSetTemporaryGroupConfigResponseMessage>(faces,
            [this](const auto &request, auto &, const auto &) {
                if (request.keep_days < 0)
                    return kInvalidParam;
                return setSetting(QStringLiteral("temporaryConfig"),
                           { { QStringLiteral("enable"), request.enable },
                               { QStringLiteral("keep_days"), request.keep_days },
                               { QStringLiteral("similarity"), double(request.similarity) } })
                    ? 0
                    : kInvalidParam;
            }),
        typedHandler<OstrelGetTemporaryGroupInfoRequestMessage, OstrelGetTemporaryGroupInfoResponseMessage>(
            AccessRule::anyUser(),
            [this](const auto &request, auto &answer, const auto &) {
                QSqlQuery q = store().query(
                    QStringLiteral("SELECT record FROM analysissettings_temporary WHERE "
                                   "(? = '' OR snap_time >= ?) AND (? = '' OR snap_time <= ?) "
                                   "ORDER BY snap_time, id"));
                for (const std::string &bound :
                    { request.start_time, request.start_time, request.end_time, request.end_time })
                    q.addBindValue(QString::fromStdString(bound));
                q.exec();
                std::vector<OstrelPerson> persons;
                while (q.next()) {
                    OstrelPerson person;
                    if (recordOf(q.value(0), person))
                        persons.push_back(person);
                }
                answer.persons = pageOf(persons, request, answer);
                return 0;
            }),
        typedHandler<OstrelSetTemporaryGroupInfoRequestMessage, OstrelSetTemporaryGroupInfoResponseMessage>(
            faces,
            [this](const auto &request, auto &, const auto &) {
                // Registers the strangers as persons of the target group
                // (the face libraries' table) and takes them out of the
                // temporary library.
                QSqlQuery group = store().query(
                    QStringLiteral("SELECT COUNT(*) FROM library_groups WHERE kind = 1 AND id = ?"));
                group.addBindValue(request.target_group_id);
                if (!group.exec() || !group.next() || group.value(0).toInt() == 0)
                    return kNoData;
                group.finish();
                for (int id : request.person_ids) {
                    QSqlQuery read = store().query(
                        QStringLiteral("SELECT record FROM analysissettings_temporary WHERE id = ?"));
                    read.addBindValue(id);
                    if (!read.exec() || !read.next())
                        return kNoData;
                    QJsonObject person = jsonObjectOf(read.value(0));
                    read.finish();
                    QSqlQuery next = store().query(QStringLiteral(
                        "SELECT COALESCE(MAX(id), 0) + 1 FROM library_members WHERE kind = 1"));
                    next.exec();
                    const int personId = next.next() ? next.value(0).toInt() : 1;
                    next.finish();
                    person.insert(QStringLiteral("id"), personId);
                    person.insert(QStringLiteral("person_group_id"), request.target_group_id);
                    QSqlQuery add = store().query(
                        QStringLiteral("INSERT INTO library_members(kind, id, group_id, name, "
                                       "picture, record) VALUES(1, ?, ?, ?, ?, ?)"));
                    add.addBindValue(personId);
                    add.addBindValue(request.target_group_id);
                    add.addBindValue(person.value(QLatin1String("name")).toString());
                    add.addBindValue(person.value(QLatin1String("face_picture_url")).toString());
                    add.addBindValue(compactJson(person));
                    QSqlQuery drop = store().query(
                        QStringLiteral("DELETE FROM analysissettings_temporary WHERE id = ?"));
                    drop.addBindValue(id);
                    if (!add.exec() || !drop.exec())
                        return kInvalidParam;
                }
                return 0;
            }),
        typedHandler<OstrelGetTemperatureParamRequestMessage, OstrelGetTemperatureParamResponseMessage>(
            AccessRule::anyUser(),
            [this](const auto &, auto &answer, const auto &) {
                const QJsonObject values = setting(QStringLiteral("temperature"));
                answer.param_id = values.value(QLatin1String("param_id")).toInt(1);
                answer.lower_threshold = float(values.value(QLatin1String("lower_threshold")).toDouble(35.0));
                answer.normal_min = float(values.value(QLatin1String("normal_min")).toDouble(36.0));
                answer.normal_max = float(values.value(QLatin1String("normal_max")).toDouble(37.2));
                answer.over_threshold = float(values.value(QLatin1String("over_threshold")).toDouble(37.3));
                answer.alarm_interval = values.value(QLatin1String("alarm_interval")).toInt(10);
                return 0;
            }),
        typedHandler<OstrelSetTemperatureParamRequestMessage, OstrelSetTemperatureParamResponseMessage>(
            thermal,
            [this](const auto &request, auto &, const auto &) {
                // The range is strict and the interval 1 to 60 s.
                if (!(request.lower_threshold < request.normal_min && request.normal_min < request.normal_max
                        && request.normal_max < request.over_threshold)
                    || request.alarm_interval < 1 || request.alarm_interval > 60)
                    return kInvalidParam;
                return setSetting(QStringLiteral("temperature"),
                           { { QStringLiteral("param_id"), 1 },
                               { QStringLiteral("lower_threshold"), double(request.lower_threshold) },
                               { QStringLiteral("normal_min"), double(request.normal_min) },
                               { QStringLiteral("normal_max"), double(request.normal_max) },
                               { QStringLiteral("over_threshold"), double(request.over_threshold) },
                               { QStringLiteral("alarm_interval"), request.alarm_interval } })
                    ? 0
                    : kInvalidParam;
            }),
    };
}

} // namespace demo
