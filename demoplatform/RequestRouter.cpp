/*
 * Takes encoded requests from a session, checks what their sender may do, runs a handler and
 * encodes its answer. decode produces the routed request, and answer passes it through checkServed
 * and checkAccess before a registered module or, failing that, a built-in handler fills the answer
 * message. The access check also resolves the devices, libraries and holdings concerned into a
 * copy of the context, which the handler receives. Prepared JSON answers and notifications are
 * built through the same field decoding, and most content comes from the shared store.
 */
#include "RequestRouter.h"

#include "DeviceHoldings.h"
#include "DeviceTarget.h"
#include "FileAccess.h"
#include "LibraryMasks.h"
#include "MenuIds.h"
#include "PrivilegeCover.h"
#include "PlatformStore.h"
#include "RecordQueries.h"
#include "SessionGrants.h"

#include "OstrelJson.h"
#include "OstrelMessageRegistry.h"
#include "OstrelMessages.h"
#include "OstrelWire.h"

#include <QCborMap>
#include <QJsonObject>
#include <QSqlQuery>
#include <QVariant>
#include <QJsonArray>

#include <QJsonArray>
#include <algorithm>

namespace demo {

namespace {

QCborValue itemOf(const OstrelMessage &message)
{
    return QCborValue(ostrel::encodeMessage(message));
}

// Builds a message of className from the JSON form of its fields.
std::unique_ptr<OstrelMessage> fromFields(const QString &className, const QString &cmd,
    const QJsonValue &fields, ostrel::UnknownClassPolicy policy, QString *errorText)
{
    // The three keys are the class, the command and the fields, the same "c" and "f" that decode
    // reads from requests. The command key is left out when empty.
    QJsonObject json;
    json.insert(QStringLiteral("c"), className);
    if (!cmd.isEmpty())
        json.insert(QStringLiteral("m"), cmd);
    json.insert(QStringLiteral("f"), fields);
    ostrel::WireError error;
    // The policy decides what becomes of a class name the registry does not know. On failure the
    // result is null and the reason goes to errorText if the caller gave one.
    std::unique_ptr<OstrelMessage> message = ostrel::fromJson(json, &error, policy);
    if (!message && errorText)
        *errorText = error.reason;
    return message;
}

// The channel count is passed in because it comes from the channels found for the device, not from
// its row.
OstrelDevice deviceRecord(const DeviceRow &d, int channelCount)
{
    OstrelDevice r;
    r.set_id(d.id);
    r.set_device_uid(d.uid.toStdString());
    r.set_device_name(d.name.toStdString());
    r.set_device_type_id(d.typeId);
    r.set_device_ip(d.ip.toStdString());
    r.set_device_port(d.port);
    r.set_access_protocol(d.protocol);
    r.set_device_authname(d.authUser.toStdString());
    r.set_device_authpassword(d.authPassword.toStdString());
    r.set_group_id(d.orgId);
    r.set_yxa_id(d.yxaId);
    r.set_device_state(d.state);
    r.set_channel_num(channelCount);
    return r;
}

OstrelChannelPrivilege channelPrivilegeRecord(const ChannelPrivilegeRow &p)
{
    OstrelChannelPrivilege r;
    r.set_id(p.id);
    r.set_channel_privilege_code(p.code.toStdString());
    r.set_channel_privilege_name(p.name.toStdString());
    return r;
}

// The user a request names: the session's own when it names none.
int targetUser(int requested, const RequestContext &context)
{
    // Zero and negative ids count as no user, so an unset field's -99999 also means the session's
    // own.
    return requested > 0 ? requested : context.userId;
}

} // namespace

// One handler per request class; `request` is of that class, `answer` of
// its answer class. Returns the result code.
struct RequestRouter::Handler {
    const char *className;
    int (RequestRouter::*run)(
        const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);
};

RequestRouter::RequestRouter(PlatformStore &store, const PlatformTopology &topology)
    : m_store(store)
    , m_topology(topology)
    , m_records(std::make_unique<RecordQueries>(store))
{
}

RequestRouter::~RequestRouter() = default;

const std::vector<RequestRouter::Handler> &RequestRouter::builtInHandlers()
{
    // The table is static, so the Handler pointers that handlerFor returns stay valid for the life
    // of the process. A new built-in class also needs an access row, or checkServed refuses it.
    static const std::vector<Handler> handlers = {
        { "OstrelGetUserRequestMessage", &RequestRouter::getUser },
        { "OstrelGetOrgaRequestMessage", &RequestRouter::getOrgas },
        { "OstrelGetUserChannelRequestMessage", &RequestRouter::getUserChannel },
        { "OstrelGetOstrelTypeRequestMessage", &RequestRouter::getTypes },
        { "OstrelGetDomainServerRequestMessage", &RequestRouter::getDomainServers },
        { "OstrelGetYXARequestMessage", &RequestRouter::getAnalysisServers },
        { "OstrelGetMediaServerRequestMessage", &RequestRouter::getMediaServer },
        { "OstrelQueryRecordDateRequestMessage", &RequestRouter::queryRecordDates },
        { "OstrelRecordQueryRequestMessage", &RequestRouter::queryRecordSegments },
    };
    return handlers;
}

// Returns null for a class without a built-in handler; such a class may still be served by a
// module.
const RequestRouter::Handler *RequestRouter::handlerFor(const QString &className)
{
    for (const Handler &handler : builtInHandlers()) {
        if (className == QLatin1String(handler.className))
            return &handler;
    }
    return nullptr;
}

// Users may read themselves; reading another user takes the users-and-roles menu. getUser and
// getUserChannel ask this on top of the access row.
bool RequestRouter::mayReadUser(int userId, const RequestContext &context) const
{
    return userId == context.userId || m_store.userHasMenu(context.userId, menu::kUsersAndRoles);
}

RoutedRequest RequestRouter::decode(const QCborValue &item) const
{
    RoutedRequest request;
    // The item carries the whole message as a CBOR byte string. An item of another type gives
    // empty bytes, which end in the -6048 branch below.
    const QByteArray bytes = item.toByteArray();
    // The class name is read on its own first, so even an undecodable
    // request is journaled under the name it gave.
    const QCborValue raw = QCborValue::fromCbor(bytes);
    // The name may arrive as a byte string or as a text string. toByteArray is empty for a text
    // string, so the second attempt covers that form.
    request.className = QString::fromUtf8(raw.toMap().value(QStringLiteral("c")).toByteArray());
    if (request.className.isEmpty())
        request.className = raw.toMap().value(QStringLiteral("c")).toString();
    ostrel::WireError error;
    std::unique_ptr<OstrelMessage> message = ostrel::decodeMessage(bytes, &error);
    // A message that decodes but is no request is refused as well, because answer later casts the
    // message to the request class without checking. The message stays null on this path.
    if (!message || !message->IsType("OstrelRequestMessage")) {
        request.errorCode = -6048;
        return request;
    }
    request.cmd = QString::fromStdString(message->getCmd());
    // The journal gets the fields with their secrets masked, while the message kept for the
    // handler holds the real values.
    request.journalFields = ostrel::toJson(*message, ostrel::SecretMode::Mask).value(QStringLiteral("f"));
    request.message = std::shared_ptr<OstrelMessage>(message.release());
    return request;
}

void RequestRouter::addHandler(const HandlerEntry &entry)
{
    // A second entry for the same class replaces the first. An entry for a class in the built-in
    // table takes precedence over the built-in handler in answer.
    m_handlers.insert(entry.className, entry);
}

int RequestRouter::answerBuiltIn(
    const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context)
{
    // Looks in the built-in table alone, so it reaches the built-in handler even when a module is
    // registered for the class. The access check and setting the code on the answer belong to
    // answer, not to this call.
    const Handler *handler = handlerFor(QString::fromStdString(request.getClassName()));
    return handler ? (this->*handler->run)(request, answer, context) : -13;
}

void RequestRouter::fillDevicePage(
    const DevicePage &page, OstrelDeviceChannelPrivilege &set, OstrelPaging &paging)
{
    for (const DeviceRow &d : page.devices) {
        // The message holds flat maps instead of a tree: channels are keyed by device id and
        // privileges by channel id. A device without channels still gets an entry, with a channel
        // count of 0 and an empty list.
        const QVector<ChannelRow> channels = page.channelsByDevice.value(d.id);
        set.AddDevice(deviceRecord(d, channels.size()));
        std::vector<OstrelChannel> records;
        for (const ChannelRow &c : channels) {
            records.push_back(channelRecord(c, d.orgId));
            std::vector<OstrelChannelPrivilege> privileges;
            for (const ChannelPrivilegeRow &p : page.privilegesByChannel.value(c.id))
                privileges.push_back(channelPrivilegeRecord(p));
            set.AddChannelPrivilege(c.id, privileges);
        }
        set.AddChannel(d.id, records);
    }
    // The counts are copied from the store's page, so they describe the whole result and not just
    // the devices added above.
    paging.page_num = page.pageNum;
    paging.page_count = page.pageCount;
    paging.page_size = page.pageSize;
    paging.total_count = page.totalCount;
    paging.online_count = page.onlineCount;
    paging.offline_count = page.offlineCount;
}

// Checks one value of one named field. An empty result means the value passes, otherwise the
// result is the reason for the refusal. Names that pass may be added to the context, so the
// handler need not resolve them again.
QString RequestRouter::checkNamed(
    const AccessRow &row, const NamedField &field, const QJsonValue &value, RequestContext &context) const
{
    // Fields name things by number or by text, so both forms are prepared. The number 42 gives id
    // 42 and text "42"; the text "42" gives the same, and the text "cam-1" gives id 0.
    const int id = value.isDouble() ? value.toInt() : value.toString().toInt();
    const QString text = value.isString() ? value.toString() : QString::number(id);
    const int userId = context.userId;
    switch (field.target) {
    case Target::Uid:
    case Target::DeviceId:
    case Target::ChannelId: {
        // One of the three names is filled, according to the target, and resolve finds the device
        // or channel from it.
        DeviceName name;
        if (field.target == Target::Uid)
            name.uid = text;
        else if (field.target == Target::DeviceId)
            name.deviceId = id;
        else
            name.channelId = id;
        DeviceTarget target;
        // A name that matches nothing is the handler's to answer.
        if (!DeviceTarget::resolve(m_store, name, target))
            return QString();
        // The channel right needed depends on the use the access row declares, so the same channel
        // may pass for one request class and be refused for another.
        if (checkHolding(m_store, userId, target, HoldingNeed { deviceUseNeed(row.use).channelRight }) != 0)
            return QStringLiteral("device");
        context.devices.append(target);
        return QString();
    }
    case Target::FaceLibrary:
    case Target::PlateLibrary:
    case Target::TemporaryLibrary:
    case Target::Person:
    case Target::Plate: {
        const LibraryMasks masks(m_store);
        // Kind 1 stands for face libraries and persons, 2 for plate libraries and plates, and 3
        // for the temporary library.
        int kind = field.target == Target::PlateLibrary || field.target == Target::Plate ? 2 : 1;
        int library = id;
        if (field.target == Target::TemporaryLibrary)
            kind = 3;
        // A person or plate is judged by the library it belongs to, so its id is first exchanged
        // for that library's id. For plate 7, libraryOfMember(2, 7) gives the library whose mask
        // counts.
        if (field.target == Target::Person || field.target == Target::Plate) {
            library = masks.libraryOfMember(kind, id);
            if (library == 0)
                return QString(); // an unknown person or plate: the handler's
        }
        // All bits the row asks for must be present. With a row mask of 6, an effective mask of 7
        // passes and one of 4 is refused, because 4 & 6 is 4.
        if ((masks.effectiveMask(userId, kind, library) & row.mask) != row.mask)
            return QStringLiteral("library");
        // A library reached through a person or plate is checked but not handed on; the handler
        // gets the libraries the request named itself.
        if (field.target != Target::Person && field.target != Target::Plate)
            context.libraries.append({ kind, library });
        return QString();
    }
    case Target::Alarm:
    case Target::OverTemperatureAlarm:
        return holdsAlarm(userId, id, field.target == Target::OverTemperatureAlarm) ? QString()
                                                                                      : QStringLiteral("alarm");
    case Target::User: {
        UserRow user;
        // An id of no known user passes, leaving the handler to answer it. A known user must be
        // covered by the sender's own privileges.
        return !m_store.user(id, user) || PrivilegeCover(m_store).coversUser(userId, id) ? QString()
                                                                                        : QStringLiteral("user");
    }
    case Target::UserRead: {
        UserRow user;
        // No id, the sender's own id and an unknown id pass without the menu; reading somebody
        // else takes both the menu and the cover.
        if (id <= 0 || id == userId || !m_store.user(id, user))
            return QString();
        return m_store.userHasMenu(userId, menu::kUsersAndRoles) && PrivilegeCover(m_store).coversUser(userId, id)
            ? QString()
            : QStringLiteral("user");
    }
    case Target::Role:
    case Target::RoleRead: {
        // Looks the role up first, so an unknown role is the handler's to answer and not a
        // refusal. A failed query also takes this way out.
        QSqlQuery known = m_store.query(QStringLiteral("SELECT 1 FROM roles WHERE id = ?"));
        known.addBindValue(id);
        if (!known.exec() || !known.next())
            return QString();
        UserRow self;
        // A user may read the role he has himself without holding the menu. Changing it goes on to
        // the cover check like other roles.
        if (field.target == Target::RoleRead && m_store.user(userId, self) && self.roleId == id)
            return QString();
        if (field.target == Target::RoleRead && !m_store.userHasMenu(userId, menu::kUsersAndRoles))
            return QStringLiteral("role");
        return PrivilegeCover(m_store).coversRole(userId, id) ? QString() : QStringLiteral("role");
    }
    case Target::Orga:
        return withinOwnOrganization(userId, id) ? QString() : QStringLiteral("organization");
    case Target::Self:
        // No user (0, or the unset -99999) stands for the sender.
        return id <= 0 || id == userId ? QString() : QStringLiteral("user");
    case Target::File:
    case Target::UsedFile: {
        // A file of the store of the server the session is on.
        const FileStoreRules::Access access
            = field.target == Target::File ? FileStoreRules::Access::Read : FileStoreRules::Access::Use;
        return FileAccess(m_store).check(userId, context.server, text, access) == 0 ? QString()
                                                                                    : QStringLiteral("file");
    }
    }
    // Reached by a target that has no case above; a new target is refused until it gets one.
    return QStringLiteral("target");
}

bool RequestRouter::holdsAlarm(int userId, int alarmId, bool isOverTemperature) const
{
    // An alarm of the records (one of no device, a server's, is everyone's)
    // or an over-temperature alarm by its alarm id; an unknown one is the
    // handler's to answer.
    if (!isOverTemperature) {
        QSqlQuery record = m_store.query(QStringLiteral("SELECT device_id FROM alarm_records WHERE id = ?"));
        record.addBindValue(alarmId);
        if (!record.exec() || !record.next())
            return true;
        // The device id decides: 0 marks an alarm of no device, and otherwise the user must hold
        // that device, with no particular channel right asked for.
        const int deviceId = record.value(0).toInt();
        return deviceId == 0 || checkHolding(m_store, userId, QString(), deviceId, HoldingNeed {}) == 0;
    }
    // The table may not exist in this database, and then there is no such alarm to check.
    const QStringList tables = m_store.database().tables();
    if (!tables.contains(QStringLiteral("overtemperature_alarms")))
        return true;
    // The device uid is taken from the nested alarm if it is there, else from the record's top
    // level, else it is an empty text. COALESCE keeps the order.
    QSqlQuery hot = m_store.query(QStringLiteral(
        "SELECT COALESCE(json_extract(record, '$.alarm.uid'), json_extract(record, '$.uid'), '') FROM "
        "overtemperature_alarms WHERE alarm_id = ?"));
    hot.addBindValue(alarmId);
    if (!hot.exec() || !hot.next())
        return true;
    // An alarm of no device, or of one the platform does not know, is held
    // by no one but the administrators, who hold everything.
    if (checkHolding(m_store, userId, hot.value(0).toString(), 0, HoldingNeed {}) == 0)
        return true;
    UserRow self;
    return m_store.user(userId, self) && self.roleId == kAdministratorsRole;
}

bool RequestRouter::withinOwnOrganization(int userId, int orgaId) const
{
    // The organization a role belongs to is kept by the users module; a
    // role without one belongs to the root, as do the administrators.
    UserRow self;
    // A sender the store does not know belongs to no organization, so he is refused.
    if (!m_store.user(userId, self))
        return false;
    if (self.roleId == kAdministratorsRole)
        return true;
    // An organization lies within another when its code begins with the other's code. For a role
    // whose organization has the code "0102", "010203" passes and "0103" does not. The first
    // clause lets an unknown organization id through to the handler, and COALESCE falls back to
    // organization 1 for a role without one.
    QSqlQuery q = m_store.query(QStringLiteral(
        "SELECT NOT EXISTS(SELECT 1 FROM orgas WHERE id = ?) OR EXISTS(SELECT 1 FROM orgas o, orgas r WHERE "
        "o.id = ? AND r.id = COALESCE((SELECT group_id FROM users_role_profiles WHERE role_id = ?), 1) AND "
        "substr(o.code, 1, length(r.code)) = r.code)"));
    // The organization id is bound twice, for the existence test and for the code comparison, and
    // the role id comes last, in the order of the question marks.
    for (const QVariant &v : QVariantList { orgaId, orgaId, self.roleId })
        q.addBindValue(v);
    // A query that cannot run counts as outside the organization.
    return q.exec() && q.next() && q.value(0).toBool();
}

// Goes from the cheap checks to the costly ones: session kind, user, menus, then each value the
// request names, and last the holdings. The first failure ends it with kNoRightCode, and context
// may by then hold names resolved before the failure, so it is meant to be a throwaway copy, as in
// answer.
int RequestRouter::checkAccess(
    const AccessRow &row, const OstrelMessage *request, RequestContext &context, QJsonObject *refusal) const
{
    // Writes the reason into the refusal object when the caller wants one, and returns the code so
    // that a check can refuse in one statement.
    const auto refuse = [&](const QString &reason, const QString &named = QString()) {
        if (refusal) {
            refusal->insert(QStringLiteral("user"), context.userName);
            refusal->insert(QStringLiteral("reason"), reason);
            if (!named.isEmpty())
                refusal->insert(reason == QLatin1String("device") ? QStringLiteral("device") : QStringLiteral("target"),
                    named);
        }
        return kNoRightCode;
    };
    // The row's kinds are a set of bits, and the session's kind must be among them.
    if (!(row.kinds & context.kind))
        return refuse(QStringLiteral("session kind"));
    // A server's own login acts for no user: it reaches its kind's classes
    // whole.
    if (context.userId <= 0) {
        // A client session without a user is refused; other kinds of session go on without one and
        // hold everything, skipping the menu and field checks below.
        if (context.kind == SessionKind::Client)
            return refuse(QStringLiteral("user"));
        context.holdings = std::make_shared<const Holdings>(Holdings::everything());
        return 0;
    }
    const int userId = context.userId;
    const auto holds = [&](int menuId) { return m_store.userHasMenu(userId, menuId); };
    // Any one of the row's menus is enough, and an empty list asks for none. The sub-menu below is
    // required in addition.
    if (!row.menus.isEmpty() && std::none_of(row.menus.begin(), row.menus.end(), holds))
        return refuse(QStringLiteral("menu"));
    if (row.subMenu != 0 && !holds(row.subMenu))
        return refuse(QStringLiteral("menu"), QString::number(row.subMenu));
    // The menu for using devices is asked for when the row has device fields; a menu id of 0 means
    // that this use needs none.
    const int useMenu = deviceUseNeed(row.use).menuId;
    if (row.hasDeviceFields && useMenu != 0 && !holds(useMenu))
        return refuse(QStringLiteral("menu"), QString::number(useMenu));
    // A copy, because the row is shared by all requests of the class and the fields added below
    // belong to this check.
    QVector<NamedField> named = row.fields;
    if (row.hasDeviceFields)
        named += deviceFields();
    // A user_id field is held to the sender unless the row gives it a target of its own. For user
    // 7, a user_id of 0 or 7 passes and 9 is refused, so handlers need not compare it again.
    if (std::none_of(named.begin(), named.end(),
            [](const NamedField &field) { return field.path == QLatin1String("user_id"); }))
        named.append({ Target::Self, QStringLiteral("user_id") });
    // Without a request there are no fields to read, and the session, menu and sub-menu checks
    // still apply.
    const QJsonObject fields = request ? messageFields(*request) : QJsonObject();
    for (const NamedField &field : named) {
        // One path can lead to several values, as with a list of ids, and a single refused value
        // refuses the whole request.
        QVector<QJsonValue> values = valuesAt(fields, field.path);
        // The value 1 makes the check run once although no field carries an id; without it the
        // loop below would have nothing to check.
        if (field.target == Target::TemporaryLibrary && field.path.isEmpty())
            values = { QJsonValue(1) }; // one temporary library, named by no field
        for (const QJsonValue &value : values) {
            const QString reason = checkNamed(row, field, value, context);
            if (!reason.isEmpty())
                return refuse(reason, value.isString() ? value.toString() : QString::number(value.toInt()));
        }
    }
    // Built after the other checks have passed, since it gathers what the user holds. Rows of
    // another list scope leave holdings unset, so a handler that filters by holdings needs a row
    // with ListScope::Held.
    if (row.list == ListScope::Held)
        context.holdings = std::make_shared<const Holdings>(Holdings::of(m_store, userId));
    return 0;
}

QStringList RequestRouter::handledClasses() const
{
    QStringList classes;
    for (const Handler &handler : builtInHandlers())
        classes.append(QLatin1String(handler.className));
    // A class that has both a built-in handler and a module is listed once.
    for (auto it = m_handlers.begin(); it != m_handlers.end(); ++it) {
        if (!classes.contains(it.key()))
            classes.append(it.key());
    }
    return classes;
}

int RequestRouter::checkServed(
    const QString &className, const OstrelMessage *request, RequestContext &context, QJsonObject *refusal) const
{
    const AccessRow *row = accessRow(className);
    // A class without an access row is refused, not let through, so a new handler stays
    // unreachable until its row exists.
    if (!row) {
        if (refusal)
            refusal->insert(QStringLiteral("reason"), QStringLiteral("no access row"));
        return kNoRightCode;
    }
    return checkAccess(*row, request, context, refusal);
}

QCborValue RequestRouter::answer(
    const RoutedRequest &request, const RequestContext &context, int &code, QJsonObject *refusal)
{
    const Handler *handler = handlerFor(request.className);
    const auto module = m_handlers.constFind(request.className);
    const bool hasModule = module != m_handlers.constEnd();
    // The cast relies on decode, which keeps only messages that are requests. After a failed
    // decode the message is null, no answer can be created and the code becomes -13.
    const auto *req = static_cast<const OstrelRequestMessage *>(request.message.get());
    std::unique_ptr<OstrelResponseMessage> answer = req ? ostrel::createAnswerFor(*req) : nullptr;
    // Comes before the access check: a class nobody handles, or one without an answer class, gets
    // -13 whatever the user's rights are.
    if ((!handler && !hasModule) || !answer) {
        code = -13;
        return answerWithCode(request, code);
    }
    // The row is checked before the handler runs; the handler gets what
    // the check resolved.
    RequestContext checked = context;
    checked.devices.clear();
    checked.holdings.reset();
    checked.libraries.clear();
    // A code other than 0 skips both handlers, but the answer is still of the request's own answer
    // class, so the client gets the type it waits for.
    code = checkServed(request.className, req, checked, refusal);
    if (code != 0) {
        if (refusal) {
            refusal->insert(QStringLiteral("class"), request.className);
            // checkAccess has already named the user; checkServed has not when there was no access
            // row.
            if (!refusal->contains(QStringLiteral("user")))
                refusal->insert(QStringLiteral("user"), context.userName);
        }
    } else if (hasModule)
        code = module->run(*req, *answer, checked);
    else
        code = (this->*handler->run)(*req, *answer, checked);
    // The code goes out twice, inside the encoded answer and through the code parameter for the
    // caller.
    answer->setCode(code);
    return itemOf(*answer);
}

QCborValue RequestRouter::answerWithCode(const RoutedRequest &request, int code) const
{
    const auto *req = static_cast<const OstrelRequestMessage *>(request.message.get());
    std::unique_ptr<OstrelResponseMessage> answer = req ? ostrel::createAnswerFor(*req) : nullptr;
    // Without a decoded request or a matching answer class, a plain response message carries the
    // code.
    if (!answer)
        answer = std::make_unique<OstrelResponseMessage>();
    answer->setCode(code);
    return itemOf(*answer);
}

QCborValue RequestRouter::answerWithFields(
    const RoutedRequest &request, const QJsonObject &fields, int &code) const
{
    // Answers with prepared fields instead of a handler's result. No access check is made here,
    // and code is purely an output.
    const auto *req = static_cast<const OstrelRequestMessage *>(request.message.get());
    const quor::ClassInfo *info = req ? ostrel::findClass(req->getClassName()) : nullptr;
    // With no known answer class the name stays empty, no message can be built from it, and the
    // call ends in the -6048 answer below.
    const QString answerClass
        = info && info->answerClass ? QString::fromLatin1(info->answerClass) : QString();
    QString why;
    std::unique_ptr<OstrelMessage> answer
        = fromFields(answerClass, QString(), fields, ostrel::UnknownClassPolicy::Reject, &why);
    auto *response = dynamic_cast<OstrelResponseMessage *>(answer.get());
    // Also taken when the fields do not fit the answer class: fromFields then gives null, and the
    // cast of null is null.
    if (!response) {
        code = -6048;
        return answerWithCode(request, code);
    }
    // The prepared fields may carry a code of their own, so the caller learns it from the finished
    // message.
    code = response->getCode();
    return itemOf(*response);
}

QCborValue RequestRouter::notifyItem(
    const QString &className, const QString &cmd, const QJsonObject &fields, QString *errorText) const
{
    // Unknown classes are kept here, unlike in answerWithFields, so a notification the registry
    // has no class for can still be sent. A failure gives an undefined value and the reason in
    // errorText.
    std::unique_ptr<OstrelMessage> message
        = fromFields(className, cmd, fields, ostrel::UnknownClassPolicy::KeepAsUnknown, errorText);
    return message ? itemOf(*message) : QCborValue();
}

bool RequestRouter::applyNotify(const QString &className, const QJsonObject &fields)
{
    // Brings the store in line with a notification. Device states and new channels have an effect
    // here; false means that the store refused a state or added fewer channels than it was given.
    std::unique_ptr<OstrelMessage> message
        = fromFields(className, QString(), fields, ostrel::UnknownClassPolicy::Reject, nullptr);
    bool isStored = true;
    if (auto *online = dynamic_cast<OstrelDeviceOnlineNotifyMessage *>(message.get())) {
        for (const OstrelDeviceOnlineMessage &record : online->records) {
            bool isRefused = false;
            // The loop goes on after a refusal, so the remaining states are still stored while the
            // result stays false.
            m_store.setOnline(QString::fromStdString(record.uid), record.state, &isRefused);
            isStored = isStored && !isRefused;
        }
    } else if (auto *added = dynamic_cast<OstrelAddChannelNotifyMessage *>(message.get())) {
        for (const auto &entry : added->device_channel_privilege.channels) {
            QVector<ChannelRow> rows;
            for (const OstrelChannel &c : entry.second) {
                ChannelRow row;
                row.uid = QString::fromStdString(c.get_channel_uid());
                row.name = QString::fromStdString(c.get_channel_name());
                row.state = c.get_channel_state();
                row.typeId = c.get_channel_type_id();
                ChannelRow existing;
                // Channels the store already has are left out, so applying the same notification
                // twice adds nothing the second time, and 0 added of 0 rows counts as stored.
                if (!m_store.channelByUid(row.uid, existing))
                    rows.append(row);
            }
            isStored = isStored && m_store.addChannels(entry.first, rows).size() == rows.size();
        }
    }
    return isStored;
}

QCborValue RequestRouter::onlineNotify(const QVector<OnlineChange> &changes) const
{
    OstrelDeviceOnlineNotifyMessage message;
    for (const OnlineChange &change : changes) {
        OstrelDeviceOnlineMessage record;
        record.uid = change.uid.toStdString();
        record.id = change.id;
        // The type tells the receiver what the uid names: 1 for a channel, 0 for a device.
        record.type = change.isChannel ? 1 : 0;
        record.state = change.state;
        record.channel_type_id = change.channelTypeId;
        message.records.push_back(record);
    }
    return itemOf(message);
}

bool RequestRouter::searchParameters(
    const QCborValue &item, QString &user, QString &password, QString &first, QString &last) const
{
    ostrel::WireError error;
    std::unique_ptr<OstrelMessage> message = ostrel::decodeMessage(item.toByteArray(), &error);
    // The cast gives null for a failed decode as well as for another class. On false the four
    // outputs keep what the caller put in them.
    const auto *request = dynamic_cast<const OstrelStartSearchRequestMessage *>(message.get());
    if (!request)
        return false;
    user = QString::fromStdString(request->getUser());
    password = QString::fromStdString(request->getPwd());
    const std::vector<ST_IPRange> ranges = request->getIPRange();
    // Just the first address range is used; without a range first and last stay untouched, so the
    // caller should set them beforehand.
    if (!ranges.empty()) {
        first = QString::fromStdString(ranges.front().start_ip);
        last = QString::fromStdString(ranges.front().end_ip);
    }
    return true;
}

QCborValue RequestRouter::searchDevice(const QJsonObject &device) const
{
    // Keys missing from the JSON become 0 or an empty text. The result is an encoded record, not a
    // message, so it has no command or code.
    OstrelSearchDeviceInfo info;
    info.device_type = device.value(QLatin1String("typeId")).toInt();
    info.channel_num = device.value(QLatin1String("channels")).toInt();
    info.device_name = device.value(QLatin1String("name")).toString().toStdString();
    info.device_ip = device.value(QLatin1String("ip")).toString().toStdString();
    info.device_port = device.value(QLatin1String("port")).toInt();
    info.mac_address = device.value(QLatin1String("mac")).toString().toStdString();
    info.device_uid = device.value(QLatin1String("uid")).toString().toStdString();
    info.access_protocol = device.value(QLatin1String("protocol")).toInt();
    info.device_model = device.value(QLatin1String("model")).toString().toStdString();
    info.connect_result = device.value(QLatin1String("result")).toInt();
    return QCborValue(ostrel::encodeRecord(info));
}

int RequestRouter::getUser(
    const OstrelMessage &message, OstrelResponseMessage &answer, const RequestContext &context)
{
    const auto &request = static_cast<const OstrelGetUserRequestMessage &>(message);
    auto &response = static_cast<OstrelGetUserResponseMessage &>(answer);
    const int userId = targetUser(request.user_id, context);
    // The right is checked before the user is looked up, so a sender without it gets -6047 for
    // existing and unknown ids alike.
    if (!mayReadUser(userId, context))
        return -6047;
    UserRow user;
    if (!m_store.user(userId, user))
        return -3006;
    OstrelUser record;
    record.set_id(user.id);
    record.set_user_name(user.name.toStdString());
    record.set_role_id(user.roleId);
    record.set_user_state(user.isLocked ? 1 : 0);
    response.users.push_back(record); // the password stays empty
    std::vector<OstrelMenuPrivilege> menus;
    // The answer spreads the user over maps: the menus are filed under the user's id and the
    // channel privileges under each menu's id. A menu without channel privileges still gets an
    // empty entry.
    for (const MenuPrivilegeRow &m : user.menus) {
        OstrelMenuPrivilege menu;
        menu.set_id(m.id);
        menu.set_menu_privilege_code(m.code.toStdString());
        menu.set_menu_privilege_name(m.name.toStdString());
        menu.set_menu_privilege_note(m.note.toStdString());
        menus.push_back(menu);
        std::vector<OstrelChannelPrivilege> channelPrivileges;
        for (const ChannelPrivilegeRow &p : user.channelPrivilegesByMenu.value(m.id))
            channelPrivileges.push_back(channelPrivilegeRecord(p));
        response.channel_privileges[m.id] = channelPrivileges;
    }
    response.menu_privileges[user.id] = menus;
    // The paging is fixed because the answer is always this one user.
    response.paging.page_num = 1;
    response.paging.page_count = 1;
    response.paging.page_size = 1;
    response.paging.total_count = 1;
    return 0;
}

int RequestRouter::getOrgas(const OstrelMessage &, OstrelResponseMessage &answer, const RequestContext &)
{
    auto &response = static_cast<OstrelGetOrgaResponseMessage &>(answer);
    // The organizations go out as a flat list; the client rebuilds the tree from each group's
    // parent id.
    for (const OrgaRow &o : m_store.orgas()) {
        OstrelGroup group;
        group.set_id(o.id);
        group.set_parent_id(o.parentId);
        group.set_group_code(o.code.toStdString());
        group.set_group_name(o.name.toStdString());
        response.orgas.push_back(group);
    }
    return 0;
}

int RequestRouter::getUserChannel(
    const OstrelMessage &message, OstrelResponseMessage &answer, const RequestContext &context)
{
    const auto &request = static_cast<const OstrelGetUserChannelRequestMessage &>(message);
    auto &response = static_cast<OstrelGetUserChannelResponseMessage &>(answer);
    const int userId = targetUser(request.user_id, context);
    if (!mayReadUser(userId, context))
        return -6047;
    // The page belongs to the target user, who need not be the sender, so it shows the devices
    // that user holds.
    fillDevicePage(m_store.userDevicePage(userId, request.page_num, request.page_size),
        response.device_channel_privilege, response.paging);
    return 0;
}

// Builds a second message of the answer's own class from the JSON and assigns it over, so the keys
// must be that class's field names. If they do not fit, the result is -6048 and the answer is not
// assigned.
int RequestRouter::fillFromDocument(OstrelResponseMessage &answer, const QJsonObject &fields) const
{
    QString why;
    std::unique_ptr<OstrelMessage> filled = fromFields(QString::fromStdString(answer.getClassName()),
        QString(), fields, ostrel::UnknownClassPolicy::Reject, &why);
    return filled && answer.assignFrom(*filled) ? 0 : -6048;
}

int RequestRouter::getTypes(const OstrelMessage &, OstrelResponseMessage &answer, const RequestContext &)
{
    QJsonObject types = m_store.document(QStringLiteral("types")).toObject();
    // The over-temperature reasons are those the reason requests keep, so
    // that a reason id means the same in the client's cache and in an alarm.
    QSqlQuery q = m_store.query(QStringLiteral("SELECT id, text FROM overtemperature_reasons ORDER BY id"));
    // If the query fails, the list in the types document stays. A query that works replaces it,
    // even with an empty list.
    if (q.exec()) {
        QJsonArray reasons;
        while (q.next())
            reasons.append(QJsonObject { { QStringLiteral("id"), q.value(0).toInt() },
                { QStringLiteral("reason_type_name"), q.value(1).toString() } });
        types.insert(QStringLiteral("over_temperature_reasons"), reasons);
    }
    // Person types come from the one table the person-type requests keep,
    // so a type added there is listed here too under the same code.
    QSqlQuery personTypes
        = m_store.query(QStringLiteral("SELECT id, name, code FROM library_person_types ORDER BY id"));
    // Handled like the reasons above: the table's rows replace the document's list, and a failed
    // query leaves that list in place.
    if (personTypes.exec()) {
        QJsonArray list;
        while (personTypes.next())
            list.append(QJsonObject { { QStringLiteral("id"), personTypes.value(0).toInt() },
                { QStringLiteral("person_type_name"), personTypes.value(1).toString() },
                { QStringLiteral("person_type_code"), personTypes.value(2).toInt() } });
        types.insert(QStringLiteral("person_types"), list);
    }
    return fillFromDocument(answer, types);
}

int RequestRouter::getDomainServers(
    const OstrelMessage &, OstrelResponseMessage &answer, const RequestContext &)
{
    QJsonArray servers;
    QJsonObject byDomain;
    for (const QJsonValue &v : m_store.document(QStringLiteral("servers")).toArray()) {
        QJsonObject server = v.toObject();
        const int type = server.value(QLatin1String("server_type_code")).toInt();
        const QString uid = server.value(QLatin1String("server_uid")).toString();
        // The ports the platform actually listens on.
        if (type == 2)
            server.insert(QStringLiteral("server_port"), m_topology.platformPort);
        else if (type == 3)
            server.insert(QStringLiteral("server_port"), m_topology.mediaPort);
        else if (type == 5 && m_topology.analysisPorts.contains(uid))
            server.insert(QStringLiteral("server_port"), m_topology.analysisPorts.value(uid));
        // JSON object keys are texts, so domain_id 1 becomes "1". Servers without a domain_id
        // gather under "0".
        const QString domain = QString::number(server.value(QLatin1String("domain_id")).toInt());
        // value returns a copy, so the lengthened list has to be inserted again or the server
        // would be lost.
        QJsonArray list = byDomain.value(domain).toArray();
        list.append(server);
        byDomain.insert(domain, list);
    }
    QJsonObject fields;
    fields.insert(QStringLiteral("domains"), m_store.document(QStringLiteral("domains")));
    fields.insert(QStringLiteral("servers"), byDomain);
    return fillFromDocument(answer, fields);
}

int RequestRouter::getAnalysisServers(
    const OstrelMessage &, OstrelResponseMessage &answer, const RequestContext &context)
{
    // A list staged by control is answered as it stands.
    QJsonValue staged = m_store.document(QStringLiteral("analysisServerAnswer"));
    QJsonArray list;
    if (staged.isArray()) {
        list = staged.toArray();
    } else {
        for (const QJsonValue &v : m_store.document(QStringLiteral("analysisServers")).toArray()) {
            QJsonObject server = v.toObject();
            const QString uid = server.value(QLatin1String("uid")).toString();
            // A port written in the document wins; the listening port fills in when it is 0 or
            // absent.
            if (server.value(QLatin1String("port")).toInt() == 0 && m_topology.analysisPorts.contains(uid))
                server.insert(QStringLiteral("port"), m_topology.analysisPorts.value(uid));
            // The server's own password stays here (as a hash): the session
            // logs in there as its user with a grant.
            for (const char *key : { "hash", "salt", "iterations" })
                server.remove(QLatin1String(key));
            server.insert(QStringLiteral("userName"), context.userName);
            server.insert(
                QStringLiteral("password"), grantFor(context, int(SessionGrant::Kind::Analysis), uid));
            list.append(server);
        }
    }
    return fillFromDocument(answer, QJsonObject { { QStringLiteral("servers"), list } });
}

// An empty result means that no grant was given. getMediaServer turns that into a refusal, while
// getAnalysisServers sends the server with an empty password.
QString RequestRouter::grantFor(const RequestContext &context, int kind, const QString &target) const
{
    // Only a user's own platform session gets grants.
    if (!m_grants || context.server != QLatin1String("platform") || context.userId <= 0)
        return QString();
    // The grant is tied to the session, the user, the kind of use and the target, so one issued
    // for a channel's live view does not name another channel or its playback.
    return m_grants->issue(
        { context.sessionSerial, context.userId, context.userName, SessionGrant::Kind(kind), target });
}

int RequestRouter::getMediaServer(
    const OstrelMessage &message, OstrelResponseMessage &answer, const RequestContext &context)
{
    const auto &request = static_cast<const OstrelGetMediaServerRequestMessage &>(message);
    auto &response = static_cast<OstrelGetMediaServerResponseMessage &>(answer);
    const QString channelUid = QString::fromStdString(request.getChannelUID());
    ChannelRow channel;
    // An unknown channel is answered before the rights are looked at, because the holding check
    // needs the channel's own uid.
    if (!m_store.channelByUid(channelUid, channel))
        return -7014;
    // Live view, playback or download, as the play type says: the user holds
    // the channel for it; a download takes the playback's download right
    // (a sub-menu) and the channel's download privilege.
    const SessionGrant::Kind kind = SessionGrants::kindOfPlayType(request.play_type);
    // Live view and download have rights of their own; any other kind falls to the playback right.
    const int right = kind == SessionGrant::Kind::Live ? channelright::kLiveView
        : kind == SessionGrant::Kind::Download         ? channelright::kDownload
                                                       : channelright::kPlayback;
    if (checkHolding(m_store, context.userId, channel.uid, 0, { right }) != 0)
        return kNoRightCode;
    if (kind == SessionGrant::Kind::Download && !m_store.userHasMenu(context.userId, menu::kPlaybackDownload))
        return kNoRightCode;
    // Not the media server's own login: a grant of this session for this
    // channel and kind of stream, which the media port checks at the open.
    const QString grant = grantFor(context, int(kind), channelUid);
    // Without a grant the client would have no password to open the stream with, so the request
    // ends here and no address is filled in.
    if (grant.isEmpty())
        return kNoRightCode;
    // The first media server in the document serves all channels. With an empty list first() is
    // undefined, and the address comes out empty.
    const QJsonObject server = m_store.document(QStringLiteral("mediaServers")).toArray().first().toObject();
    response.server_ip = server.value(QLatin1String("address")).toString().toStdString();
    // The port is the one the platform listens on, not one written in the document.
    response.server_port = m_topology.mediaPort;
    response.user_name = context.userName.toStdString();
    response.password = grant.toStdString();
    return 0;
}

int RequestRouter::queryRecordDates(
    const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &)
{
    // The casts hold because the handler table sends this method requests of that class alone, and
    // answer creates the matching answer class. The same goes for queryRecordSegments.
    return m_records->queryDates(static_cast<const OstrelQueryRecordDateRequestMessage &>(request),
        static_cast<OstrelQueryRecordDateResponseMessage &>(answer));
}

int RequestRouter::queryRecordSegments(
    const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &)
{
    return m_records->querySegments(static_cast<const OstrelRecordQueryRequestMessage &>(request),
        static_cast<OstrelRecordQueryResponseMessage &>(answer));
}

} // namespace demo
