#pragma once

#include "DeviceTarget.h"
#include "PlatformRecords.h"
#include "SessionKind.h"

#include <QCborValue>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include <QHash>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

class OstrelDeviceChannelPrivilege;
class OstrelMessage;
class OstrelPaging;
class OstrelResponseMessage;

namespace demo {

class PlatformStore;
class RecordQueries;
class SessionGrants;

// Where the platform's listeners ended up; answers that name servers report
// the ports actually used.
struct PlatformTopology {
    QString address;
    int platformPort = 0;
    int mediaPort = 0;
    QMap<QString, int> analysisPorts; // analysis server uid -> port
};

// Who sent a request: every request runs as the session's user.
struct RequestContext {
    int handle = 0;
    int userId = 0;
    QString userName;
    QString server;
    SessionKind kind = SessionKind::Client;
    qint64 sessionSerial = 0; // PlatformSession::serial, what grants are bound to
};

// What a request does with the device or channel it names. The privilege
// table (deviceUseNeed) says what each use needs.
enum class DeviceUse {
    None, // names no device, or the handler checks itself
    ReadState, // parameters, abilities and states of a device or channel
    RecordQuery, // record dates, segments and record streams
    Ptz, // PTZ control, presets and cruises
    Configure, // parameter writes, disks, rules, thermal settings
    Manage, // device management: changes, deletes and upgrades of the devices named
    Hold, // holding the device or channel is enough; the rule's menus say the rest
};

// One row of the privilege table: the channel privilege the user's role must
// hold on the named device or channel (0: holding the device is enough) and
// the menu the user must hold besides the rule's own.
struct DeviceUseNeed {
    DeviceUse use;
    int channelRight;
    int menuId;
};
const DeviceUseNeed &deviceUseNeed(DeviceUse use);

// Finds what a request names; the default reads the fields "channel_uid",
// "uid", "device_uid", "device_id", "deviceId", "channel_id", the lists
// "channel_uids" and "device_uids" (of uids or of records with
// "device_uid"), and "channel_uid" and "channel_uids" of the request's
// records one level down.
using DeviceNamesOf = std::function<QVector<DeviceName>(const OstrelMessage &request)>;
QVector<DeviceName> namedDevices(const OstrelMessage &request);

// Who may send a request class:
// - the session kinds it answers (clients by default; any other kind gets
//   -6047);
// - the menus of which the user must hold one (none: any logged-in user);
// - what it does with the devices and channels it names: each named one the
//   user's role must hold as the privilege table says (else -6047; a name
//   that matches nothing is left to the handler to answer).
// Every refusal is journaled with the class, the user and the device.
struct AccessRule {
    QVector<int> menuIds;
    DeviceUse use = DeviceUse::None;
    SessionKinds kinds = SessionKind::Client;
    DeviceNamesOf names; // empty: namedDevices

    static AccessRule anyUser() { return {}; }
    static AccessRule menu(int id) { return anyMenuOf({ id }); }
    static AccessRule anyMenuOf(std::initializer_list<int> ids)
    {
        AccessRule rule;
        rule.menuIds = ids;
        return rule;
    }
    static AccessRule sessions(SessionKinds kinds)
    {
        AccessRule rule;
        rule.kinds = kinds;
        return rule;
    }
    AccessRule device(DeviceUse deviceUse, DeviceNamesOf namesOf = {}) const
    {
        AccessRule rule = *this;
        rule.use = deviceUse;
        rule.names = std::move(namesOf);
        return rule;
    }
};

// Fills `answer` (of the request's answer class) and returns the result
// code. Runs on the engine thread.
using RequestHandler = std::function<int(
    const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context)>;

struct HandlerEntry {
    QString className;
    AccessRule access;
    RequestHandler run;
};

// A request as received: its class and command word, its fields for the
// journal (secrets masked) and the decoded message; errorCode is -6048 when
// the item could not be decoded.
struct RoutedRequest {
    QString className;
    QString cmd;
    QJsonValue journalFields;
    int errorCode = 0;
    std::shared_ptr<OstrelMessage> message;
};

// The message side of the platform: decodes requests, runs the handler of
// each request class (a table keyed by class name), and builds answers,
// notifications and search results as message items (CBOR byte strings
// holding one encoded message). Engine thread only.
class RequestRouter
{
public:
    RequestRouter(PlatformStore &store, const PlatformTopology &topology);
    ~RequestRouter();

    // Where the media-server and analysis-server answers take their grants.
    void setGrants(SessionGrants *grants) { m_grants = grants; }
    // Adds the handler of a request class; a later entry of the same class
    // replaces an earlier one.
    void addHandler(const HandlerEntry &entry);
    // The router's own answer to a request whose class a module took over
    // (-13 when the router has none), for modules that extend it.
    int answerBuiltIn(
        const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);
    // A page of devices with their channels and privileges as an answer's
    // privilege record and paging block.
    static void fillDevicePage(
        const DevicePage &page, OstrelDeviceChannelPrivilege &privileges, OstrelPaging &paging);

    RoutedRequest decode(const QCborValue &item) const;
    // The handler's answer and its result code. A class without a handler
    // answers -13; a request its access rule refuses -6047, with what was
    // refused in refusal (class, user, reason, device) for the journal.
    QCborValue answer(const RoutedRequest &request, const RequestContext &context, int &code,
        QJsonObject *refusal = nullptr);
    // Every request class the router answers, and its access rule.
    QMap<QString, AccessRule> accessRules() const;
    // An empty answer of the request's answer class carrying code.
    QCborValue answerWithCode(const RoutedRequest &request, int code) const;
    // An answer with the given fields (the JSON form of its class).
    QCborValue answerWithFields(const RoutedRequest &request, const QJsonObject &fields, int &code) const;

    // A notification built from its JSON fields; a class outside the tables
    // still travels under its own name.
    QCborValue notifyItem(
        const QString &className, const QString &cmd, const QJsonObject &fields, QString *errorText) const;
    // Device-online and add-channel notifications change the store too, so
    // later answers agree with them.
    void applyNotify(const QString &className, const QJsonObject &fields);
    QCborValue onlineNotify(const QVector<OnlineChange> &changes) const;

    // The search request's credentials and range.
    bool searchParameters(
        const QCborValue &item, QString &user, QString &password, QString &first, QString &last) const;
    // One found LAN device (the fixture's JSON plus "result").
    QCborValue searchDevice(const QJsonObject &device) const;

// The record segments of every channel (the record queries' store).
    RecordQueries &records() { return *m_records; }

private:
    struct Handler;
    static const std::vector<Handler> &builtInHandlers();
    static const Handler *handlerFor(const QString &className);
    bool mayReadUser(int userId, const RequestContext &context) const;
    int checkAccess(const AccessRule &rule, const OstrelMessage &request, const RequestContext &context,
        QJsonObject *refusal) const;
    int fillFromDocument(OstrelResponseMessage &answer, const QJsonObject &fields) const;
    // A grant of the context's session (SessionGrant::Kind as int), or ""
    // for a session that gets none.
    QString grantFor(const RequestContext &context, int kind, const QString &target) const;

    int getUser(const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);
    int getOrgas(const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);
    int getUserChannel(
        const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);
    int getTypes(const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);
    int getDomainServers(
        const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);
    int getAnalysisServers(
        const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);
    int getMediaServer(
        const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);
    int queryRecordDates(
        const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);
    int queryRecordSegments(
        const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);

    PlatformStore &m_store;
    const PlatformTopology &m_topology;
    std::unique_ptr<RecordQueries> m_records;
    QHash<QString, HandlerEntry> m_handlers;
    SessionGrants *m_grants = nullptr;
};

} // namespace demo
