/*
 * Keeps face comparison parameters as JSON text, one table row per parameter, and answers the
 * requests that list, add, change and delete them. handlers() ties each request class name to an
 * access rule and to a lambda that calls the matching method. The statements on the rows use the
 * user id from the request context, so a user reaches just their own rows. A parameter's id lives
 * in the table's key and not in the JSON: bodyOf() takes it out before storing and get() puts it
 * back.
 */
#include "CompareParamModule.h"

#include "DeviceTarget.h"
#include "PlatformStore.h"

#include "OstrelMessages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>

namespace demo {

namespace {

constexpr int kFaceMenu = 8;

// A request without the field gives an empty object, not an error. The id is removed so that the
// stored text cannot disagree with the row's key.
QString bodyOf(const OstrelMessage &request)
{
    QJsonObject param = messageFields(request).value(QLatin1String("face_compare_param")).toObject();
    param.remove(QStringLiteral("id"));
    return compactJson(param);
}

} // namespace

bool CompareParamModule::createTables(QString *errorText)
{
    // AUTOINCREMENT keeps the id of a deleted row from being given out again, so an old id held by
    // a client cannot hit a newer parameter.
    return execAll({ QStringLiteral("CREATE TABLE IF NOT EXISTS compareparam_params(id INTEGER PRIMARY KEY "
                                    "AUTOINCREMENT, user_id INTEGER NOT NULL, body TEXT NOT NULL)") },
        errorText);
}

int CompareParamModule::get(OstrelResponseMessage &answer, const RequestContext &context)
{
    QSqlQuery q = store().query(
        QStringLiteral("SELECT id, body FROM compareparam_params WHERE user_id = ? ORDER BY id"));
    q.addBindValue(context.userId);
    QJsonArray list;
    if (q.exec()) {
        while (q.next()) {
            // Text that does not parse becomes an empty object, so such a row is still listed,
            // with its id alone.
            QJsonObject param = QJsonDocument::fromJson(q.value(1).toString().toUtf8()).object();
            param.insert(QStringLiteral("id"), q.value(0).toInt());
            list.append(param);
        }
    }
    return fillMessage(answer, { { QStringLiteral("face_compare_params"), list } }) ? 0 : kDeviceRefusedCode;
}

int CompareParamModule::add(
    const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context)
{
    QSqlQuery q
        = store().query(QStringLiteral("INSERT INTO compareparam_params(user_id, body) VALUES(?, ?)"));
    q.addBindValue(context.userId);
    q.addBindValue(bodyOf(request));
    if (!q.exec())
        return kDeviceRefusedCode;
    // The cast is unchecked and relies on handlers() registering add() under the add request
    // alone. The new id goes back to the client, which needs it to change or delete the parameter.
    static_cast<OstrelAddFaceCompareParamResponseMessage &>(answer).id = q.lastInsertId().toInt();
    return 0;
}

// Replaces the stored body as a whole; fields absent from the request are not merged in from the
// old one.
int CompareParamModule::change(const OstrelMessage &request, const RequestContext &context)
{
    const auto &set = static_cast<const OstrelSetFaceCompareParamRequestMessage &>(request);
    QSqlQuery q = store().query(
        QStringLiteral("UPDATE compareparam_params SET body = ? WHERE id = ? AND user_id = ?"));
    q.addBindValue(bodyOf(request));
    q.addBindValue(set.getFaceCompareParam().id);
    q.addBindValue(context.userId);
    // No affected row means that the id is unknown or belongs to another user, and both get the
    // same refusal. Saving an unchanged body still counts as one affected row in SQLite.
    return q.exec() && q.numRowsAffected() > 0 ? 0 : kDeviceRefusedCode;
}

// Unlike change(), an id that matches no row of the user is passed over without a refusal, and an
// empty list succeeds.
int CompareParamModule::remove(const OstrelMessage &request, const RequestContext &context)
{
    for (const int id : static_cast<const OstrelDelFaceCompareParamRequestMessage &>(request).getListID()) {
        QSqlQuery q
            = store().query(QStringLiteral("DELETE FROM compareparam_params WHERE id = ? AND user_id = ?"));
        q.addBindValue(id);
        q.addBindValue(context.userId);
        if (!q.exec())
            return kDeviceRefusedCode;
    }
    return 0;
}

// The lambdas capture this, so the module has to outlive the entries it returns. Listing is open
// to any user, while the three writing requests share one menu rule.
QVector<HandlerEntry> CompareParamModule::handlers()
{
    const AccessRule write = AccessRule::menu(kFaceMenu);
    return {
        { QStringLiteral("OstrelGetFaceCompareParamRequestMessage"), AccessRule::anyUser(),
            [this](const OstrelMessage &, OstrelResponseMessage &a, const RequestContext &c) {
                return get(a, c);
            } },
        { QStringLiteral("OstrelAddFaceCompareParamRequestMessage"), write,
            [this](const OstrelMessage &r, OstrelResponseMessage &a, const RequestContext &c) {
                return add(r, a, c);
            } },
        { QStringLiteral("OstrelSetFaceCompareParamRequestMessage"), write,
            [this](const OstrelMessage &r, OstrelResponseMessage &, const RequestContext &c) {
                return change(r, c);
            } },
        { QStringLiteral("OstrelDelFaceCompareParamRequestMessage"), write,
            [this](const OstrelMessage &r, OstrelResponseMessage &, const RequestContext &c) {
                return remove(r, c);
            } },
    };
}

} // namespace demo
