/*
 * Answers requests about analysis rules from two places in the store: a document of abilities and
 * library versions keyed by device type, and the rules_params table with one JSON body per channel
 * and kind. handlers() turns the kind table into handlers that share ability(), getRule() and
 * setRule(). Each of these first goes through typeSection(), which leads from channel to device to
 * type section, and refuses a kind missing there before it touches a parameter row. createTables()
 * has to run before seed(), which fills both places.
 */
#include "RulesModule.h"

#include "MenuIds.h"
#include "PlatformStore.h"

#include <OstrelJson.h>
#include <OstrelMessages.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>

namespace demo {

// One rule kind: its name in the seed and the table, and its three request
// classes.
struct RuleKind {
    // Serves both as the key in a type's abilities section and as the kind column of rules_params,
    // so a renamed kind no longer finds its seeded abilities or stored rows.
    const char *name;
    const char *abilityClass;
    const char *getClass;
    const char *setClass;
};

namespace {

constexpr int kBadRuleParameter = -8005;
constexpr int kNotSupported = -13;

// The handlers keep references to these elements for as long as they live, so the table must have
// static storage and must not become a local of handlers().
const RuleKind kKinds[] = {
    { "perimeter", "OstrelGetInvadeAbilityRequestMessage", "OstrelGetPerimeterParamRequestMessage",
        "OstrelSetPerimeterParamRequestMessage" },
    { "tripwire", "OstrelGetTripwireAbilityRequestMessage", "OstrelGetTripWireParamRequestMessage",
        "OstrelSetTripWireParamRequestMessage" },
    { "multiTripwire", "OstrelGetMultiTripwireAbilityRequestMessage",
        "OstrelGetMultiTripWireParamRequestMessage", "OstrelSetMultiTripWireParamRequestMessage" },
    { "loiter", "OstrelGetLoiterAbilityRequestMessage", "OstrelGetLoiterParamRequestMessage",
        "OstrelSetLoiterParamRequestMessage" },
    { "multiLoiter", "OstrelGetMultiLoiterAbilityRequestMessage", "OstrelGetMultiLoiterParamRequestMessage",
        "OstrelSetMultiLoiterParamRequestMessage" },
    { "objectLeft", "OstrelGetObjLeftAbilityRequestMessage", "OstrelGetObjLeftParamRequestMessage",
        "OstrelSetObjLeftParamRequestMessage" },
    { "objectRemoved", "OstrelGetObjMovedAbilityRequestMessage", "OstrelGetObjMovedParamRequestMessage",
        "OstrelSetObjMovedParamRequestMessage" },
    { "signalAbnormal", "OstrelGetSignalBadAbilityRequestMessage", "OstrelGetSignalBadParamRequestMessage",
        "OstrelSetSignalBadParamRequestMessage" },
};

// The cast is unchecked: each request class registered in handlers() has to derive from
// OstrelChannelRequestMessage, or this reads a wrong object.
QString channelOf(const OstrelMessage &request)
{
    return QString::fromStdString(static_cast<const OstrelChannelRequestMessage &>(request).getChannelUID());
}

// Fills the answer's fields from their JSON form; the code stays as it is.
int fillAnswer(OstrelResponseMessage &answer, const QJsonObject &fields)
{
    ostrel::WireError error;
    return ostrel::recordFromJson(fields, answer, &error) ? 0 : kBadRuleParameter;
}

} // namespace

// The primary key over channel and kind is what lets INSERT OR REPLACE overwrite a rule instead of
// adding a second row.
bool RulesModule::createTables(QString *errorText)
{
    return execAll(
        { QStringLiteral("CREATE TABLE IF NOT EXISTS rules_params(channel_uid TEXT NOT NULL, "
                         "kind TEXT NOT NULL, body TEXT NOT NULL, PRIMARY KEY(channel_uid, kind))") },
        errorText);
}

bool RulesModule::seed(const QJsonObject &fixture, QString *errorText)
{
    const QJsonObject own = moduleFixture(fixture);
    // Abilities and library versions by device type, read whole.
    if (!store().setDocument(name(),
            QJsonObject { { QStringLiteral("abilities"), own.value(QStringLiteral("abilities")) },
                { QStringLiteral("libraries"), own.value(QStringLiteral("libraries")) } })) {
        if (errorText)
            *errorText = QStringLiteral("rules: cannot store the abilities");
        return false;
    }
    for (const QJsonValue &rule : own.value(QStringLiteral("rules")).toArray()) {
        const QJsonObject row = rule.toObject();
        // The values are bound by position and must follow the column order channel_uid, kind,
        // body. When the fixture repeats a channel and kind, the last entry wins.
        QSqlQuery q = store().query(QStringLiteral("INSERT OR REPLACE INTO rules_params VALUES(?, ?, ?)"));
        q.addBindValue(row.value(QStringLiteral("channel")).toString());
        q.addBindValue(row.value(QStringLiteral("kind")).toString());
        q.addBindValue(QString::fromUtf8(
            QJsonDocument(row.value(QStringLiteral("info")).toObject()).toJson(QJsonDocument::Compact)));
        if (!q.exec())
            return false;
    }
    return true;
}

// Registers three handlers per kind and one for the libraries: with eight kinds that makes 25
// entries. A new kind needs only a row in the table above.
QVector<HandlerEntry> RulesModule::handlers()
{
    QVector<HandlerEntry> out;
    for (const RuleKind &kind : kKinds) {
        out.append({ QLatin1String(kind.abilityClass), 
            [this, &kind](const OstrelMessage &request, OstrelResponseMessage &answer,
                const RequestContext &) { return ability(kind, request, answer); } });
        out.append({ QLatin1String(kind.getClass), 
            [this, &kind](const OstrelMessage &request, OstrelResponseMessage &answer,
                const RequestContext &) { return getRule(kind, request, answer); } });
        out.append({ QLatin1String(kind.setClass), 
            [this, &kind](const OstrelMessage &request, OstrelResponseMessage &, const RequestContext &) {
                return setRule(kind, request);
            } });
    }
    out.append({ QStringLiteral("OstrelGetIntelligenceLibInfoRequestMessage"), 
        [this](const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &) {
            return libraries(request, answer);
        } });
    return out;
}

// Goes from the channel's uid to its row, from there to the device's type_id, and with that into
// the named section of the module's document. False also covers a failed query or a channel whose
// device is gone; out is then left untouched.
bool RulesModule::typeSection(const QString &channelUid, const QString &section, QJsonObject &out) const
{
    ChannelRow channel;
    if (!store().channelByUid(channelUid, channel))
        return false;
    QSqlQuery q = store().query(QStringLiteral("SELECT type_id FROM devices WHERE id = ?"));
    q.addBindValue(channel.deviceId);
    if (!q.exec() || !q.next())
        return false;
    const QJsonObject byType = store().document(name()).toObject().value(section).toObject();
    const QString type = QString::number(q.value(0).toInt());
    // Type 7 reads the entry "7" when there is one, else "default". An entry that exists but is
    // empty does not fall back. With neither entry, out becomes empty and the result is still
    // true, so a caller finds no kind offered rather than an unknown channel.
    out = byType.value(byType.contains(type) ? type : QStringLiteral("default")).toObject();
    return true;
}

// The kind's ability record for the channel's device type; a kind the type
// does not offer answers -13.
int RulesModule::ability(
    const RuleKind &kind, const OstrelMessage &request, OstrelResponseMessage &answer) const
{
    QJsonObject abilities;
    if (!typeSection(channelOf(request), QStringLiteral("abilities"), abilities))
        return kBadRuleParameter;
    // Presence of the key decides, not its value: an empty ability record still counts as offered.
    if (!abilities.contains(QLatin1String(kind.name)))
        return kNotSupported;
    return fillAnswer(answer, { { QStringLiteral("ability"), abilities.value(QLatin1String(kind.name)) } });
}

// The kind's parameter info exactly as last stored; a channel without one
// answers the leading flag false and no rule.
int RulesModule::getRule(
    const RuleKind &kind, const OstrelMessage &request, OstrelResponseMessage &answer) const
{
    QJsonObject abilities;
    if (!typeSection(channelOf(request), QStringLiteral("abilities"), abilities))
        return kBadRuleParameter;
    if (!abilities.contains(QLatin1String(kind.name)))
        return kNotSupported;
    QSqlQuery q
        = store().query(QStringLiteral("SELECT body FROM rules_params WHERE channel_uid = ? AND kind = ?"));
    q.addBindValue(channelOf(request));
    q.addBindValue(QLatin1String(kind.name));
    if (!q.exec())
        return kBadRuleParameter;
    // No stored row gives an empty object, which still goes through fillAnswer() and is answered
    // as a success.
    const QJsonObject info
        = q.next() ? QJsonDocument::fromJson(q.value(0).toString().toUtf8()).object() : QJsonObject();
    return fillAnswer(answer, { { QStringLiteral("info"), info } });
}

// Stores the parameter info whole, as sent. A rule holding more shapes than
// the kind's shape count allows is refused (-8005), and so is a kind the
// type does not offer (-13).
int RulesModule::setRule(const RuleKind &kind, const OstrelMessage &request) const
{
    QJsonObject abilities;
    if (!typeSection(channelOf(request), QStringLiteral("abilities"), abilities))
        return kBadRuleParameter;
    if (!abilities.contains(QLatin1String(kind.name)))
        return kNotSupported;
    const QJsonObject shapeCount = abilities.value(QLatin1String(kind.name))
                                       .toObject()
                                       .value(QLatin1String("shape_count"))
                                       .toObject();
    // The limit holds for each rule by itself: with a max of 4, two rules of three shapes pass,
    // while one rule of five refuses the whole request. An ability without shape_count gives 0, so
    // only rules without shapes pass.
    const int maxShapes = shapeCount.value(QLatin1String("max")).toInt();
    const QJsonObject info = ostrel::recordToJson(request).value(QStringLiteral("info")).toObject();
    for (const QJsonValue &rule : info.value(QLatin1String("rules")).toArray()) {
        if (rule.toObject().value(QLatin1String("shapes")).toArray().size() > maxShapes)
            return kBadRuleParameter;
    }
    // Reached only after all rules passed the check, so a refused request leaves the earlier body
    // in place.
    QSqlQuery q = store().query(QStringLiteral("INSERT OR REPLACE INTO rules_params VALUES(?, ?, ?)"));
    q.addBindValue(channelOf(request));
    q.addBindValue(QLatin1String(kind.name));
    q.addBindValue(QString::fromUtf8(QJsonDocument(info).toJson(QJsonDocument::Compact)));
    return q.exec() ? 0 : kBadRuleParameter;
}

// The analysis libraries of the channel's device type, by name with their
// versions; only the behaviour library is switched on. A type marked
// unsupported answers -13.
int RulesModule::libraries(const OstrelMessage &request, OstrelResponseMessage &answer) const
{
    QJsonObject libraries;
    if (!typeSection(channelOf(request), QStringLiteral("libraries"), libraries))
        return kBadRuleParameter;
    if (libraries.value(QLatin1String("unsupported")).toBool())
        return kNotSupported;
    QJsonArray entries;
    // QJsonObject iterates in key order, so the entries come sorted by library name, whatever
    // order the fixture used.
    for (auto it = libraries.begin(); it != libraries.end(); ++it) {
        entries.append(QJsonObject { { QStringLiteral("name"), it.key() },
            { QStringLiteral("version"), it.value().toString() },
            { QStringLiteral("enable"), it.key() == QLatin1String("behaviour") ? 1 : 0 } });
    }
    return fillAnswer(answer, { { QStringLiteral("libraries"), entries } });
}

} // namespace demo
