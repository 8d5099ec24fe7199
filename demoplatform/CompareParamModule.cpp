/*
 * Answers the requests that add, change and delete rows of snapshots_compare_params, where each
 * row keeps one user's strategy as JSON together with one of its channels. The records are read
 * from the request's JSON, the ids from the typed message. Before a row is written or deleted, the
 * user's menu right for the strategy's kind is checked; a change or delete therefore reads the
 * stored row first. Both forms of delete meet in removeChannels(), which shrinks a row or drops
 * it.
 */
#include "CompareParamModule.h"

#include "DeviceTarget.h"
#include "MenuIds.h"
#include "ModuleSupport.h"
#include "PlatformStore.h"

#include "OstrelMessages.h"

#include <QJsonArray>
#include <QSqlQuery>

namespace demo {

namespace {

constexpr int kAttendanceStrategy = 2; // an attendance point

// A request without the field gives an empty object, not an error.
QJsonObject paramOf(const OstrelMessage &request)
{
    return messageFields(request).value(QLatin1String("face_compare_param")).toObject();
}

// A missing strategy or type reads as 0, which holdsMenuOfKind() treats like the kinds of the
// strategy configuration page.
int strategyTypeOf(const QJsonObject &param)
{
    return param.value(QLatin1String("strategy")).toObject().value(QLatin1String("strategy_type")).toInt();
}

// The stored form: the parameter without its id, the strategy carrying it.
QString bodyOf(QJsonObject param, int id)
{
    // The parameter is passed by value, so the caller's object keeps its id. A parameter without a
    // strategy gets one that holds only the id.
    param.remove(QStringLiteral("id"));
    QJsonObject strategy = param.value(QLatin1String("strategy")).toObject();
    strategy.insert(QStringLiteral("id"), id);
    param.insert(QStringLiteral("strategy"), strategy);
    return compactJson(param);
}

// QJsonObject keeps its keys sorted, so this is the smallest uid and not the first one sent:
// groups for "c2" and "c1" give "c1".
QString firstChannelOf(const QJsonObject &param)
{
    const QJsonObject groups = param.value(QLatin1String("channel_groups")).toObject();
    return groups.isEmpty() ? QString() : groups.begin().key();
}

} // namespace

int CompareParamModule::add(
    const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context)
{
    // Strategies added here carry no analysis server; the snapshot module
    // answers them with the user's other parameters. The parameter's id and
    // its strategy's id are the same number.
    const QJsonObject param = paramOf(request);
    if (!holdsMenuOfKind(strategyTypeOf(param), context))
        return kNoRightCode;
    // An empty table gives 1. Ids are not kept back after a delete: with rows 1, 2 and 5 the next
    // id is 6, but once 5 is deleted it is 3.
    QSqlQuery next = store().query(QStringLiteral("SELECT COALESCE(MAX(id), 0) + 1 FROM snapshots_compare_params"));
    if (!next.exec() || !next.next())
        return kDeviceRefusedCode;
    const int id = next.value(0).toInt();
    QSqlQuery q = store().query(QStringLiteral("INSERT INTO snapshots_compare_params(id, user_id, server_uid, "
                                               "channel_uid, record) VALUES(?, ?, '', ?, ?)"));
    q.addBindValue(id);
    q.addBindValue(context.userId);
    q.addBindValue(firstChannelOf(param));
    q.addBindValue(bodyOf(param, id));
    if (!q.exec())
        return kDeviceRefusedCode;
    // The cast relies on the add request being paired with its own answer type.
    static_cast<OstrelAddFaceCompareParamResponseMessage &>(answer).id = id;
    return 0;
}

int CompareParamModule::change(const OstrelMessage &request, const RequestContext &context)
{
    // The set merges per channel: the channels it names take the given
    // library lists, the strategy's other channels stay.
    QJsonObject param = paramOf(request);
    const int id = static_cast<const OstrelSetFaceCompareParamRequestMessage &>(request).getFaceCompareParam().id;
    QSqlQuery read
        = store().query(QStringLiteral("SELECT record FROM snapshots_compare_params WHERE id = ? AND user_id = ?"));
    read.addBindValue(id);
    read.addBindValue(context.userId);
    // A parameter of another user looks the same as one that does not exist: both are refused with
    // the same code.
    if (!read.exec() || !read.next())
        return kDeviceRefusedCode;
    const QJsonObject stored = jsonObjectOf(read.value(0));
    // Both the stored kind and the one sent: a set cannot move a strategy
    // to or from a page the user does not hold.
    if (!holdsMenuOfKind(strategyTypeOf(stored), context) || !holdsMenuOfKind(strategyTypeOf(param), context))
        return kNoRightCode;
    QJsonObject groups = stored.value(QLatin1String("channel_groups")).toObject();
    const QJsonObject named = param.value(QLatin1String("channel_groups")).toObject();
    // A named channel's library list is replaced, not joined: stored {A: [1], B: [2]} and sent {B:
    // [3]} give {A: [1], B: [3]}. Everything outside the channel groups is taken from the request
    // as sent.
    for (auto it = named.begin(); it != named.end(); ++it)
        groups.insert(it.key(), it.value());
    param.insert(QStringLiteral("channel_groups"), groups);
    QSqlQuery q = store().query(QStringLiteral(
        "UPDATE snapshots_compare_params SET record = ?, channel_uid = ? WHERE id = ? AND user_id = ?"));
    q.addBindValue(bodyOf(param, id));
    // Taken after the merge, so the column names the first channel of the merged set.
    q.addBindValue(firstChannelOf(param));
    q.addBindValue(id);
    q.addBindValue(context.userId);
    // No row affected means the parameter went away since it was read, which counts as refused.
    return q.exec() && q.numRowsAffected() > 0 ? 0 : kDeviceRefusedCode;
}

int CompareParamModule::removeChannels(int id, const QStringList &channels, const RequestContext &context)
{
    QSqlQuery read
        = store().query(QStringLiteral("SELECT record FROM snapshots_compare_params WHERE id = ? AND user_id = ?"));
    read.addBindValue(id);
    read.addBindValue(context.userId);
    if (!read.exec())
        return kDeviceRefusedCode;
    if (!read.next())
        return 0; // already gone
    QJsonObject param = jsonObjectOf(read.value(0));
    if (!holdsMenuOfKind(strategyTypeOf(param), context))
        return kNoRightCode;
    QJsonObject groups = param.value(QLatin1String("channel_groups")).toObject();
    for (const QString &channel : channels)
        groups.remove(channel);
    // With channels A and B stored, removing A keeps the row with B as its channel, while removing
    // both, or passing an empty list, deletes it.
    QSqlQuery write = store().query(groups.isEmpty() || channels.isEmpty()
            ? QStringLiteral("DELETE FROM snapshots_compare_params WHERE id = ?")
            : QStringLiteral("UPDATE snapshots_compare_params SET record = ?, channel_uid = ? WHERE id = ?"));
    // This must stay the exact opposite of the condition above, since only the UPDATE has the two
    // extra placeholders. The id comes last in both statements.
    if (!groups.isEmpty() && !channels.isEmpty()) {
        param.insert(QStringLiteral("channel_groups"), groups);
        write.addBindValue(compactJson(param));
        write.addBindValue(groups.begin().key());
    }
    write.addBindValue(id);
    return write.exec() ? 0 : kDeviceRefusedCode;
}

int CompareParamModule::remove(const OstrelMessage &request, const RequestContext &context)
{
    const auto &del = static_cast<const OstrelDelFaceCompareParamRequestMessage &>(request);
    // {id, channels}: those channels leave the strategy (no channels: all of
    // them); a plain id list deletes whole strategies.
    for (const DelFaceCompareParam &param : del.getParamIdList()) {
        QStringList channels;
        for (const std::string &uid : param.channel_uids)
            channels.append(QString::fromStdString(uid));
        const int code = removeChannels(param.param_id, channels, context);
        // The first failure ends the request; removals made before it are not undone here.
        if (code != 0)
            return code;
    }
    for (const int id : del.getListID()) {
        const int code = removeChannels(id, QStringList(), context);
        if (code != 0)
            return code;
    }
    return 0;
}

bool CompareParamModule::holdsMenuOfKind(int strategyType, const RequestContext &context) const
{
    const int menuId = strategyType == kAttendanceStrategy ? menu::kAttendance : menu::kStrategyConfiguration;
    return store().userHasMenu(context.userId, menuId);
}

// Only the add fills its answer; a change and a delete report by their return code alone.
QVector<HandlerEntry> CompareParamModule::handlers()
{
    return {
        { QStringLiteral("OstrelAddFaceCompareParamRequestMessage"), 
            [this](const OstrelMessage &r, OstrelResponseMessage &a, const RequestContext &c) {
                return add(r, a, c);
            } },
        { QStringLiteral("OstrelSetFaceCompareParamRequestMessage"), 
            [this](const OstrelMessage &r, OstrelResponseMessage &, const RequestContext &c) {
                return change(r, c);
            } },
        { QStringLiteral("OstrelDelFaceCompareParamRequestMessage"), 
            [this](const OstrelMessage &r, OstrelResponseMessage &, const RequestContext &c) {
                return remove(r, c);
            } },
    };
}

} // namespace demo
