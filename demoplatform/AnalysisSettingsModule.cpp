/*
 * Keeps three kinds of settings data in SQLite, mostly as JSON text, and answers the requests that
 * read and change them. Shared defaults and per-user overrides live in one key-value table, and
 * temporaryConfig merges them for the handlers. Strangers enter through addStranger, from the
 * fixture or from the control command, which also draws their missing face pictures. The stranger
 * search first filters in SQL by count and time, then in memory by the channels the asking user
 * holds, and pages last. The handlers return 0 or a negative code, while their data goes into the
 * answer.
 */
#include "AnalysisSettingsModule.h"

#include "ComparePushModule.h"
#include "ControlArgs.h"
#include "MenuIds.h"
#include "ModuleHelpers.h"
#include "ModuleSupport.h"
#include "PlatformEngine.h"
#include "PlatformStore.h"
#include "RemotePath.h"
#include "StoredFile.h"

#include <OstrelJson.h>
#include <OstrelMessages.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace demo {

namespace {

constexpr int kInvalidParam = -7009;
constexpr int kNoRight = -6047;
constexpr int kNoData = -7011;

// Parses a JSON text column into a wire record. The parser's error is dropped and only success is
// returned, so the list handlers can skip an unreadable row and still answer with the others.
template <typename Record> bool recordOf(const QVariant &text, Record &record)
{
    ostrel::WireError error;
    return ostrel::recordFromJson(jsonObjectOf(text), record, &error);
}

} // namespace

// The temporary table repeats two fields of each record, the last occurrence time and the count,
// as columns of their own so that SQL can filter and sort by them. Code that changes one of these
// in the record must change the column too.
bool AnalysisSettingsModule::createTables(QString *errorText)
{
    return execAll(
        { QStringLiteral("CREATE TABLE IF NOT EXISTS analysissettings_values(key TEXT PRIMARY KEY, "
                         "value TEXT NOT NULL)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS analysissettings_mail(id INTEGER PRIMARY KEY, "
                           "record TEXT NOT NULL)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS analysissettings_temporary(id INTEGER PRIMARY KEY, "
                           "snap_time TEXT NOT NULL, occurrence_count INTEGER NOT NULL DEFAULT 0, "
                           "record TEXT NOT NULL)") },
        errorText);
}

// Once a step fails, ok stays false and the short-circuit && skips the remaining writes. Mail
// strategies keep the ids given by the fixture, so these must be distinct or the primary key
// refuses the second one.
bool AnalysisSettingsModule::seed(const QJsonObject &fixture, QString *errorText)
{
    const QJsonObject own = moduleFixture(fixture);
    bool ok = setSetting(
                  QStringLiteral("temporaryConfig"), own.value(QLatin1String("temporaryConfig")).toObject())
        && setSetting(QStringLiteral("temperature"), own.value(QLatin1String("temperature")).toObject());
    for (const QJsonValue &v : own.value(QLatin1String("temporaryPersons")).toArray())
        ok = ok && addStranger(v.toObject());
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

// A missing key and a failed query both give an empty object, so callers fall back to their
// defaults in either case.
QJsonObject AnalysisSettingsModule::setting(const QString &key) const
{
    QSqlQuery q = store().query(QStringLiteral("SELECT value FROM analysissettings_values WHERE key = ?"));
    q.addBindValue(key);
    return q.exec() && q.next() ? jsonObjectOf(q.value(0)) : QJsonObject();
}

// Replaces the whole stored object under the key. A caller that changes one field must therefore
// pass the others along as well, as the handlers do by starting from the merged configuration.
bool AnalysisSettingsModule::setSetting(const QString &key, const QJsonObject &value) const
{
    QSqlQuery q = store().query(
        QStringLiteral("INSERT OR REPLACE INTO analysissettings_values(key, value) VALUES(?, ?)"));
    q.addBindValue(key);
    q.addBindValue(compactJson(value));
    return q.exec();
}

// User 7 gets "temporaryConfig/7"; the bare "temporaryConfig" holds the shared defaults.
QString AnalysisSettingsModule::temporaryKey(int userId)
{
    return QStringLiteral("temporaryConfig/%1").arg(userId);
}

QJsonObject AnalysisSettingsModule::temporaryConfig(int userId) const
{
    // The fixture's values are every user's defaults until he saves his own.
    QJsonObject config = setting(QStringLiteral("temporaryConfig"));
    const QJsonObject own = setting(temporaryKey(userId));
    // The user's values win key by key: defaults of save_time 1 and auto_add 0 with an own
    // auto_add 1 give save_time 1 and auto_add 1. The setters store this merged object, so after a
    // user's first save later changes to the defaults no longer reach the keys he has stored.
    for (auto it = own.begin(); it != own.end(); ++it)
        config.insert(it.key(), it.value());
    return config;
}

// Takes the larger of the two highest ids plus one: 12 and 40 give 41, and two empty tables give
// 1. The id is not reserved, so a person must be inserted before the next call or the same number
// comes back. Deleting the person with the highest id frees that number for reuse.
int AnalysisSettingsModule::nextPersonId() const
{
    // Temporary and library persons share one id space: a person delete
    // names whichever of them holds the id.
    QSqlQuery q = store().query(QStringLiteral(
        "SELECT MAX((SELECT COALESCE(MAX(id), 0) FROM analysissettings_temporary), "
        "(SELECT COALESCE(MAX(id), 0) FROM library_members WHERE kind = 1)) + 1"));
    return q.exec() && q.next() ? q.value(0).toInt() : 1;
}

// Stores one temporary person and draws the face pictures that do not exist yet. The person is
// taken by value because a missing id is filled in here. An id that is already in the temporary
// table makes the insert fail and the result false.
bool AnalysisSettingsModule::addStranger(QJsonObject person, int *id) const
{
    if (person.value(QLatin1String("id")).toInt() <= 0)
        person.insert(QStringLiteral("id"), nextPersonId());
    // The face pictures lie in their analysis server's file store; names that
    // leave it are kept in the record but never written.
    const QJsonObject faces = person.value(QLatin1String("faces")).toObject();
    // "faces" maps a server uid to a list of picture paths, each relative to that server's own
    // file store.
    for (auto it = faces.begin(); it != faces.end(); ++it) {
        if (it.key().isEmpty())
            continue;
        const QString dir = StoredFile::rootOf(engine().options().dataDir, it.key());
        int index = 0;
        for (const QJsonValue &path : it.value().toArray()) {
            // An empty target means the name was refused by the path check. A picture that already
            // exists is left as it is, so seeding again over kept files does not redraw them.
            const QString target = RemotePath::resolve(dir, path.toString());
            if (target.isEmpty() || QFileInfo::exists(target))
                continue;
            // The drawing seed depends on the id and on the number of pictures drawn so far for
            // this server: person 4 gets 124, then 125. The same person and position therefore get
            // the same seed again.
            StoredFile::saveImage(ComparePushModule::drawFace(
                                      0, quint32(person.value(QLatin1String("id")).toInt() * 31 + index++)),
                target, "JPG", 85);
        }
    }
    QSqlQuery q = store().query(QStringLiteral(
        "INSERT INTO analysissettings_temporary(id, snap_time, occurrence_count, record) VALUES(?, ?, ?, ?)"));
    q.addBindValue(person.value(QLatin1String("id")).toInt());
    // The last occurrence time becomes snap_time, the column that the search compares and sorts
    // by.
    q.addBindValue(person.value(QLatin1String("last_occur_time")).toString());
    q.addBindValue(person.value(QLatin1String("occurrence_count")).toInt());
    q.addBindValue(compactJson(person));
    // The id is handed out before the insert runs, so it is meaningful only when the function
    // returns true.
    if (id)
        *id = person.value(QLatin1String("id")).toInt();
    return q.exec();
}

// Adds the requested number of strangers one after another. The first failed store ends the loop
// with an error and without ids, while the strangers added before it stay in the table.
QJsonObject AnalysisSettingsModule::strangers(const ControlArgs &args)
{
    bool isNumber = false;
    const qint64 count = args.number(QStringLiteral("count"), 1, &isNumber);
    if (!isNumber || count < 1 || count > 10000)
        return { { QStringLiteral("ok"), false }, { QStringLiteral("error"), QStringLiteral("--count 1..10000") } };
    const QString channel = args.value(QStringLiteral("channel"), QStringLiteral("DEV00001_001"));
    const QString server = args.value(QStringLiteral("server-uid"), QStringLiteral("YXA-0001"));
    QJsonArray ids;
    for (qint64 i = 0; i < count; ++i) {
        // Asked for anew in each round, after the previous stranger was inserted, because the next
        // id is computed from the stored rows.
        const int id = nextPersonId();
        const QJsonObject person { { QStringLiteral("id"), id },
            { QStringLiteral("name"), QStringLiteral("Stranger_%1").arg(id) },
            { QStringLiteral("occurrence_count"), 1 + int(i % 20) },
            { QStringLiteral("last_occur_time"),
                QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) },
            { QStringLiteral("channel_uids"), QJsonArray { channel } },
            { QStringLiteral("faces"),
                QJsonObject { { server, QJsonArray { QStringLiteral("strangers/%1.jpg").arg(id) } } } } };
        if (!addStranger(person))
            return { { QStringLiteral("ok"), false }, { QStringLiteral("error"), QStringLiteral("store") } };
        ids.append(id);
    }
    return { { QStringLiteral("ok"), true }, { QStringLiteral("ids"), ids } };
}

QVector<ControlEntry> AnalysisSettingsModule::controls()
{
    return { { QStringLiteral("strangers"), [this](const ControlArgs &args) { return strangers(args); } } };
}

QVector<HandlerEntry> AnalysisSettingsModule::handlers()
{
    return mailHandlers() + libraryHandlers();
}

QVector<HandlerEntry> AnalysisSettingsModule::mailHandlers()
{
    return {
        typedHandler<OstrelAddMailStrategyRequestMessage, OstrelAddMailStrategyResponseMessage>(
            [this](const auto &request, auto &answer, const auto &) {
                ST_MailStrategy strategy = request.getMailStrategy();
                // The id is known only after the insert, yet the stored record must contain it. A
                // placeholder row is inserted first and then overwritten with the completed
                // record; the transaction keeps the placeholder from staying behind when the
                // second step fails.
                const int code = StoreTransaction::run(store().database(), [&] {
                    QSqlQuery q = store().query(
                        QStringLiteral("INSERT INTO analysissettings_mail(record) VALUES('{}')"));
                    if (!q.exec())
                        return false;
                    strategy.id = q.lastInsertId().toInt();
                    QSqlQuery update = store().query(
                        QStringLiteral("UPDATE analysissettings_mail SET record = ? WHERE id = ?"));
                    return execBound(update, { compactJson(ostrel::recordToJson(strategy)), strategy.id });
                });
                answer.id = code == 0 ? strategy.id : 0;
                return code;
            }),
        typedHandler<OstrelSetMailStrategyRequestMessage, OstrelSetMailStrategyResponseMessage>(
            [this](const auto &request, auto &, const auto &) {
                const ST_MailStrategy &strategy = request.getMailStrategy();
                QSqlQuery q = store().query(
                    QStringLiteral("UPDATE analysissettings_mail SET record = ? WHERE id = ?"));
                q.addBindValue(compactJson(ostrel::recordToJson(strategy)));
                q.addBindValue(strategy.id);
                // The update never creates a strategy: an unknown id touches no row and is
                // answered with kNoData. Saving an unchanged strategy still succeeds, as SQLite
                // counts matched rows, not changed values.
                return q.exec() && q.numRowsAffected() > 0 ? 0 : kNoData;
            }),
        typedHandler<OstrelDelMailStrategyRequestMessage, OstrelDelMailStrategyResponseMessage>(
            [this](const auto &request, auto &, const auto &) {
                return execForEachId(
                    store(), request.getListID(), { "DELETE FROM analysissettings_mail WHERE id = ?" });
            }),
        typedHandler<OstrelGetMailStrategyRequestMessage, OstrelGetMailStrategyResponseMessage>(
            [this](const auto &, auto &answer, const auto &) {
                QSqlQuery q
                    = store().query(QStringLiteral("SELECT record FROM analysissettings_mail ORDER BY id"));
                if (!q.exec())
                    return StoreTransaction::kFailedCode;
                while (q.next()) {
                    ST_MailStrategy strategy;
                    // A row that does not parse is left out of the list without failing the
                    // request.
                    if (recordOf(q.value(0), strategy))
                        answer.mail_strategies.push_back(strategy);
                }
                return 0;
            }),
        typedHandler<OstrelTestMailConnectivityRequestMessage, OstrelTestMailConnectivityResponseMessage>(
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
                    // Recipients get results of their own only when the checks above have passed.
                    // The overall result stays 0 even if some of them fail, so a client must look
                    // at each code. The match on "fail" is case-sensitive.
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

// The temporary group handlers work on the settings of the user in the request context, while the
// temperature parameters are one set shared by all users.
QVector<HandlerEntry> AnalysisSettingsModule::libraryHandlers()
{
    return {
        typedHandler<OstrelGetTemporaryGroupConfigRequestMessage,
            OstrelGetTemporaryGroupConfigResponseMessage>(
            [this](const auto &, auto &answer, const auto &context) {
                const QJsonObject config = temporaryConfig(context.userId);
                answer.save_time = config.value(QLatin1String("save_time")).toInt();
                answer.show_photo = config.value(QLatin1String("show_photo")).toInt();
                answer.name_rule = config.value(QLatin1String("name_rule")).toInt();
                return 0;
            }),
        typedHandler<OstrelSetTemporaryGroupConfigRequestMessage,
            OstrelSetTemporaryGroupConfigResponseMessage>(
            [this](const auto &request, auto &, const auto &context) {
                // A user changes only his own settings (no user named: his).
                if (request.user_id > 0 && request.user_id != context.userId)
                    return kNoRight;
                if (request.save_time < 1 || request.save_time > 3 || request.show_photo < 1
                    || request.show_photo > 2 || request.name_rule < 1 || request.name_rule > 3)
                    return kInvalidParam;
                // Starts from the merged configuration so that the auto_add switch, which is kept
                // in the same object, survives the save.
                QJsonObject config = temporaryConfig(context.userId);
                config.insert(QStringLiteral("save_time"), request.save_time);
                config.insert(QStringLiteral("show_photo"), request.show_photo);
                config.insert(QStringLiteral("name_rule"), request.name_rule);
                return setSetting(temporaryKey(context.userId), config) ? 0 : kInvalidParam;
            }),
        typedHandler<OstrelGetTemporaryGroupInfoRequestMessage, OstrelGetTemporaryGroupInfoResponseMessage>(
            [this](const auto &request, auto &answer, const auto &context) {
                const QJsonObject config = temporaryConfig(context.userId);
                answer.auto_add = config.value(QLatin1String("auto_add")).toInt();
                // With the switch off the user sees an empty list, still passed through the
                // paging. The stored strangers are not touched and show up again once the switch
                // is on.
                if (answer.auto_add != 1) {
                    answer.persons = pageOf(std::vector<ST_TempGroupPerson>(), request, answer);
                    return 0;
                }
                const ST_TempGroupRetrievalParam &retrieval = request.getRetrievalParam();
                const bool isTimed = retrieval.query_kind == 2;
                // The count must exceed the threshold, so 3 finds strangers seen four times or
                // more. The second placeholder is a flag: 0 turns the time condition off. Times
                // are compared as text with both ends included, which gives the right order only
                // while they keep the form "yyyy-MM-dd HH:mm:ss".
                QSqlQuery q = store().query(QStringLiteral(
                    "SELECT record FROM analysissettings_temporary WHERE occurrence_count > ? AND "
                    "(? = 0 OR (snap_time >= ? AND snap_time <= ?)) ORDER BY snap_time, id"));
                q.addBindValue(retrieval.threshold);
                q.addBindValue(isTimed ? 1 : 0);
                q.addBindValue(QString::fromStdString(retrieval.start_time));
                q.addBindValue(QString::fromStdString(retrieval.end_time));
                if (!q.exec())
                    return StoreTransaction::kFailedCode;
                // Strangers seen on channels the user holds, with those
                // channels only.
                const Holdings &held = *context.holdings;
                std::vector<ST_TempGroupPerson> persons;
                while (q.next()) {
                    ST_TempGroupPerson person;
                    if (!recordOf(q.value(0), person))
                        continue;
                    // Noted before the channels are filtered, to tell two cases apart afterwards:
                    // a person recorded without channels stays visible, while one whose channels
                    // were all removed because the user holds none of them is dropped.
                    const bool wasSeen = !person.channel_uids.empty();
                    person.channel_uids.erase(std::remove_if(person.channel_uids.begin(), person.channel_uids.end(),
                                                  [&held](const std::string &uid) {
                                                      return !held.holdsUid(QString::fromStdString(uid));
                                                  }),
                        person.channel_uids.end());
                    if (wasSeen && person.channel_uids.empty())
                        continue;
                    // The requested channels are matched against what is left after the holdings
                    // filter. For a person seen on A and B, a user who holds only A and asks for B
                    // gets no match. A person without channels never matches such a request.
                    if (!retrieval.channel_uids.empty()
                        && std::none_of(person.channel_uids.begin(), person.channel_uids.end(),
                            [&retrieval](const std::string &uid) {
                                return std::find(retrieval.channel_uids.begin(), retrieval.channel_uids.end(), uid)
                                    != retrieval.channel_uids.end();
                            }))
                        continue;
                    persons.push_back(person);
                }
                // Paging has to come last: SQL does not know the user's holdings, so cutting pages
                // in the query would leave them short and count persons the user may not see.
                answer.persons = pageOf(persons, request, answer);
                return 0;
            }),
        typedHandler<OstrelSetTemporaryGroupInfoRequestMessage, OstrelSetTemporaryGroupInfoResponseMessage>(
            [this](const auto &request, auto &, const auto &context) {
                // The automatic adding is each user's own switch.
                if (request.user_id > 0 && request.user_id != context.userId)
                    return kNoRight;
                if (request.enabled != 0 && request.enabled != 1)
                    return kInvalidParam;
                // Changes just the switch; the user's other values are carried over from the
                // merged configuration.
                QJsonObject config = temporaryConfig(context.userId);
                config.insert(QStringLiteral("auto_add"), request.enabled);
                return setSetting(temporaryKey(context.userId), config) ? 0 : kInvalidParam;
            }),
        typedHandler<OstrelGetTemperatureParamRequestMessage, OstrelGetTemperatureParamResponseMessage>(
            [this](const auto &, auto &answer, const auto &) {
                // Each value has its own fallback, used when the key is missing, so an empty
                // setting still yields a complete and strictly rising range: 35.0, 36.0, 37.2,
                // 37.3.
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
            [this](const auto &request, auto &, const auto &) {
                // The range is strict and the interval 1 to 60 s.
                if (!(request.lower_threshold < request.normal_min && request.normal_min < request.normal_max
                        && request.normal_max < request.over_threshold)
                    || request.alarm_interval < 1 || request.alarm_interval > 60)
                    return kInvalidParam;
                // Reached only with a strictly rising range; the negated comparison above also
                // refuses NaN, for which every "less than" is false. The floats are widened to
                // double for JSON, so 37.3 may be stored as 37.29999..., and narrowing on reading
                // gives the same float back.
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
