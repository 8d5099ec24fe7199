#pragma once

#include "AccessTable.h"
#include "DeviceHoldings.h"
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

// Who sent a request: every request runs as the session's user (on an
// analysis server, the user whose grant opened the session; 0 for a
// server's own login, which acts for no user).
struct RequestContext {
    int handle = 0;
    int userId = 0;
    QString userName;
    QString server;
    SessionKind kind = SessionKind::Client;
    qint64 sessionSerial = 0; // PlatformSession::serial, what grants are bound to

    // Filled by the router from the request's access row before the
    // handler runs. The devices and channels the request names, resolved
    // and checked, in the order of the row's fields: the first is what a
    // request about one device or channel acts on. A handler acts on these
    // records, never on a field it reads again.
    QVector<DeviceTarget> devices;
    // The libraries the request names, checked for the row's mask bits:
    // (kind 1 face, 2 plate, 3 temporary; library id).
    QVector<QPair<int, int>> libraries;
    // What a request about one device or channel acts on: the first of
    // devices; false when the request named none that is known.
    bool firstDevice(DeviceTarget &out) const
    {
        if (devices.isEmpty())
            return false;
        out = devices.first();
        return true;
    }
    // What the sender holds, for the rows whose answers list only that
    // (ListScope::Held); everything for a server's own session.
    std::shared_ptr<const Holdings> holdings;
};

// Fills `answer` (of the request's answer class) and returns the result
// code. Runs on the engine thread.
using RequestHandler = std::function<int(
    const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context)>;

// The handler of one request class. Who may send the class is its row in
// the access table (AccessTable), never the handler's.
struct HandlerEntry {
    QString className;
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
    // answers -13; a class without an access row, or a request its row
    // refuses, -6047, with what was refused in refusal (class, user,
    // reason, what was named) for the journal.
    QCborValue answer(const RoutedRequest &request, const RequestContext &context, int &code,
        QJsonObject *refusal = nullptr);
    // The access check of a request class the engine serves itself (media
    // streams, LAN search): 0, or -6047 with refusal filled.
    int checkServed(const QString &className, const OstrelMessage *request, RequestContext &context,
        QJsonObject *refusal) const;
    // Every request class the router has a handler for.
    QStringList handledClasses() const;
    // An empty answer of the request's answer class carrying code.
    QCborValue answerWithCode(const RoutedRequest &request, int code) const;
    // An answer with the given fields (the JSON form of its class).
    QCborValue answerWithFields(const RoutedRequest &request, const QJsonObject &fields, int &code) const;

    // A notification built from its JSON fields; a class outside the tables
    // still travels under its own name.
    QCborValue notifyItem(
        const QString &className, const QString &cmd, const QJsonObject &fields, QString *errorText) const;
    // Device-online and add-channel notifications change the store too, so
    // later answers agree with them; false when the store refused a change.
    bool applyNotify(const QString &className, const QJsonObject &fields);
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
    // Checks a request against its row and fills the context's devices and
    // holdings: 0, or -6047 with refusal filled.
    int checkAccess(const AccessRow &row, const OstrelMessage *request, RequestContext &context,
        QJsonObject *refusal) const;
    // 0, or the reason a field's value is refused.
    QString checkNamed(const AccessRow &row, const NamedField &field, const QJsonValue &value,
        RequestContext &context) const;
    bool holdsAlarm(int userId, int alarmId, bool isOverTemperature) const;
    bool withinOwnOrganization(int userId, int orgaId) const;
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
