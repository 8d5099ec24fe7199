#include "CompareParamModule.h"

#include "DeviceTarget.h"
#include "MenuIds.h"
#include "PlatformStore.h"

#include "OstrelMessages.h"

#include <QSqlQuery>

namespace demo {

namespace {

QString bodyOf(const OstrelMessage &request)
{
    QJsonObject param = messageFields(request).value(QLatin1String("face_compare_param")).toObject();
    param.remove(QStringLiteral("id"));
    return compactJson(param);
}

} // namespace

int CompareParamModule::add(
    const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context)
{
    // Strategies added here carry no analysis server; the snapshot module
    // answers them with the user's other parameters.
    const auto &add = static_cast<const OstrelAddFaceCompareParamRequestMessage &>(request);
    const auto &groups = add.getFaceCompareParam().channel_groups;
    QSqlQuery q = store().query(QStringLiteral("INSERT INTO snapshots_compare_params(user_id, server_uid, "
                                               "channel_uid, record) VALUES(?, '', ?, ?)"));
    q.addBindValue(context.userId);
    q.addBindValue(groups.empty() ? QString() : QString::fromStdString(groups.begin()->first));
    q.addBindValue(bodyOf(request));
    if (!q.exec())
        return kDeviceRefusedCode;
    static_cast<OstrelAddFaceCompareParamResponseMessage &>(answer).id = q.lastInsertId().toInt();
    return 0;
}

int CompareParamModule::change(const OstrelMessage &request, const RequestContext &context)
{
    const auto &set = static_cast<const OstrelSetFaceCompareParamRequestMessage &>(request);
    QSqlQuery q = store().query(
        QStringLiteral("UPDATE snapshots_compare_params SET record = ? WHERE id = ? AND user_id = ?"));
    q.addBindValue(bodyOf(request));
    q.addBindValue(set.getFaceCompareParam().id);
    q.addBindValue(context.userId);
    return q.exec() && q.numRowsAffected() > 0 ? 0 : kDeviceRefusedCode;
}

int CompareParamModule::remove(const OstrelMessage &request, const RequestContext &context)
{
    for (const int id : static_cast<const OstrelDelFaceCompareParamRequestMessage &>(request).getListID()) {
        QSqlQuery q = store().query(
            QStringLiteral("DELETE FROM snapshots_compare_params WHERE id = ? AND user_id = ?"));
        q.addBindValue(id);
        q.addBindValue(context.userId);
        if (!q.exec())
            return kDeviceRefusedCode;
    }
    return 0;
}

QVector<HandlerEntry> CompareParamModule::handlers()
{
    const AccessRule write = AccessRule::menu(menu::kStrategyConfiguration);
    return {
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
