#pragma once

#include "CuKPTClientManager.h"
#include "RegistrationPictures.h"

#include <Node.h>
#include <OstrelMessages.h>

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QVector>

#include <functional>
#include <mutex>
#include <string>

// Requests handed to the platform as they are, the answer kept for the
// caller: name, request, answer, failure log text (nullptr: none).
// Generates getPersonGroup, getPersonGroupNew, getLicensePlateLibrary,
// getFaceCompareParam, addEmailStrategy, emailConnectivityTest,
// getTemporaryGroupConfig, setTemporaryGroupConfig and setTemporaryGroupInfo.
#define KPT_AI_EXCHANGES(X)                                                                                  \
    X(getPersonGroup, OstrelGetPersonGroupRequestMessage, OstrelGetPersonGroupResponseMessage,               \
        "getPersonGroup failed! ")                                                                           \
    X(getPersonGroupNew, OstrelGetArchiveGroupRequestMessage, OstrelGetArchiveGroupResponseMessage,          \
        "getPersonGroupNew failed! ")                                                                        \
    X(getLicensePlateLibrary, OstrelGetArchiveGroupRequestMessage, OstrelGetArchiveGroupResponseMessage,     \
        "getLicensePlateLibrary failed! ")                                                                   \
    X(getFaceCompareParam, OstrelGetFaceCompareParamRequestMessage,                                          \
        OstrelGetFaceCompareParamResponseMessage, "getFaceCompareParam failed! ")                            \
    X(addEmailStrategy, OstrelAddMailStrategyRequestMessage, OstrelAddMailStrategyResponseMessage, nullptr)  \
    X(emailConnectivityTest, OstrelTestMailConnectivityRequestMessage,                                       \
        OstrelTestMailConnectivityResponseMessage, nullptr)                                                  \
    X(getTemporaryGroupConfig, OstrelGetTemporaryGroupConfigRequestMessage,                                  \
        OstrelGetTemporaryGroupConfigResponseMessage, nullptr)                                               \
    X(setTemporaryGroupConfig, OstrelSetTemporaryGroupConfigRequestMessage,                                  \
        OstrelSetTemporaryGroupConfigResponseMessage, nullptr)                                               \
    X(setTemporaryGroupInfo, OstrelSetTemporaryGroupInfoRequestMessage,                                      \
        OstrelSetTemporaryGroupInfoResponseMessage, nullptr)

// Requests whose answer only tells success: name, request, answer.
// Generates setEmailStrategy and deleteEmailStrategy.
#define KPT_AI_COMMANDS(X)                                                                                   \
    X(setEmailStrategy, OstrelSetMailStrategyRequestMessage, OstrelSetMailStrategyResponseMessage)           \
    X(deleteEmailStrategy, OstrelDelMailStrategyRequestMessage, OstrelDelMailStrategyResponseMessage)

// Paged queries: on success the answer's paging becomes the manager's. name,
// request, answer. Generates getCompareAlarm, getTargetCompareAlarm,
// getTemporaryGroupInfo and getThermalSnap.
#define KPT_AI_PAGED_QUERIES(X)                                                                              \
    X(getCompareAlarm, OstrelGetCompareAlarmRequestMessage, OstrelGetCompareAlarmResponseMessage)            \
    X(getTargetCompareAlarm, OstrelGetTargetCompareAlarmRequestMessage,                                      \
        OstrelGetTargetCompareAlarmResponseMessage)                                                          \
    X(getTemporaryGroupInfo, OstrelGetTemporaryGroupInfoRequestMessage,                                      \
        OstrelGetTemporaryGroupInfoResponseMessage)                                                          \
    X(getThermalSnap, OstrelGetThermalSnapRequestMessage, OstrelGetThermalSnapResponseMessage)

// The request manager of the analysis side: the sessions to the analysis
// servers (YXA), face libraries (person groups, persons, person types),
// licence-plate libraries and records, snapshot searches and comparisons,
// over-temperature reasons and alarms, alarm e-mail strategies, the
// temporary library, temperature parameters and the local copies of
// registration pictures.
//
// Requests are synchronous and run in the calling thread; each keeps its
// code as the last result and returns true on 0. Adds, changes and deletes
// of libraries write user-operation logs 30, 31 and 32.
//
// The implementation is split by area: KPTClientAIManager.cpp holds the
// start, the sessions and the request frame; KPTClientAIManagerPersonGroups,
// -Persons, -Plates, -Snapshots, -OverTemperature and -Settings.cpp the rest.
//
// Threads: made on the GUI thread; the person import uses the libraries
// from its own thread. The session maps are guarded by one mutex and the
// library caches by another, each held around map accesses only, never
// around an SDK call (never both at once). A lost analysis connection
// reaches the manager on the GUI thread through the client object.
class KPTClientAIManager : public CuKPTClientManager
{
    Q_OBJECT

public:
    // The one manager. The first call on the GUI thread loads the person
    // groups and logs in to the analysis servers; a nested call during that
    // start returns the same object.
    static KPTClientAIManager *getInstance();

    // Lists the analysis servers and logs in to each one not yet open.
    // Never re-entered: a nested call returns at once.
    void getYXAServerInfo();
    // The session handle of a server, or -1. A miss lists and logs in again
    // first.
    int getYXAServerHandle(int serverId);
    int getYXAServerHandle(const QString &serverUid);
    // The uid whose session has the handle, or empty.
    QString getYXAServerUid(int handle) const;
    // The server record a session was opened with; false for no session.
    bool getYXAServerInfoByHandle(int handle, YXAServerInfo &info) const;
    // Logs out and forgets the session of a lost connection.
    void slotYXAConnectFail(int handle);

    // Where logs 30 (add), 31 (delete) and 32 (change) of the libraries go:
    // the option and the object's translated name. Any thread. The default
    // hands them to the platform's trail through CuKPTClientLogManager; an
    // empty writer drops them.
    using UserLogWriter = std::function<void(int option, const QString &detail)>;
    static UserLogWriter defaultUserLogWriter();
    static void setUserLogWriter(UserLogWriter writer);

    // --- Person groups (face libraries) ----------------------------------
    // Loads the user's person groups into the cache; a failure keeps it.
    void initPersonGroup();
    // getPersonGroup, getPersonGroupNew: KPT_AI_EXCHANGES.
    // Library nodes of the groups of a role (when roleId is not 0) or a
    // user; empty when both are 0 or the request fails.
    QVector<Node> getPersonGroupTreeNodesByIdNew(int roleId, int userId, int groupKind);
    // The request's group must carry a code; an empty code is refused
    // before anything is sent (last result -7009).
    bool addPersonGroup(
        OstrelAddPersonGroupRequestMessage &request, OstrelAddPersonGroupResponseMessage &response);
    bool modifyPersonGroup(
        OstrelModifyPersonGroupRequestMessage &request, OstrelModifyPersonGroupResponseMessage &response);
    bool delPersonGroup(
        OstrelDelPersonGroupRequestMessage &request, OstrelDelPersonGroupResponseMessage &response);
    // Adds a child of parentId with the next free code; sets id on success.
    bool autoCreatePersonGroup(int parentId, const QString &name, const QString &note, int &id);

    QList<OstrelPersonGroup> getPersonGroups() const;
    OstrelPersonGroup getPersonGroupById(int id) const;
    // Reloads the groups (a request), then their tree nodes.
    QVector<Node> getPersonGroupNodes();
    static QString getPersonGroupNameInList(const QList<OstrelPersonGroup> &groups, int id);
    static int getParentPersonGroupId(const QList<OstrelPersonGroup> &groups, int id);
    static void getRootPersonGroup(const QList<OstrelPersonGroup> &groups, QString &name, int &id);
    static void getChildPersonGroupNames(
        const QList<OstrelPersonGroup> &groups, int parentId, QMap<int, QString> &names);
    // "/"-separated translated names from stopId down to groupId. A chain
    // that never reaches stopId ends at a missing or repeated parent.
    QString getPersonGroupPath(int groupId, int stopId) const;
    // "/"-separated names from the root (id 1) down to groupId; empty for
    // an id of 0 or less.
    QString getPersonGroupFullName(int groupId) const;
    // Person nodes keyed "<group code>#<person id>", ordered by key.
    QVector<Node> organizePersonNodes(const QList<OstrelPerson> &persons) const;
    // Parent's code plus the smallest free three digits; "001" for an empty
    // list; empty when the parent is unknown or has 999 children.
    static QString buildPersonGroupCode(int parentId, const QList<OstrelPersonGroup> &groups);
    // Resolves "<root>/<name>/..." to a group id, creating missing groups
    // (note "auto creat") unless isCreating is false. 0 and the id; -1 an
    // empty segment, -2 no groups cached, -3 not under the root, -4 a group
    // could not be created, -5 (not creating) a group is missing.
    int parsePersonGroupPath(const QString &path, int &id, const QString &separator = QStringLiteral("/"),
        bool isCreating = true);

    // --- Persons and person types ----------------------------------------
    bool getPerson(OstrelGetPersonRequestMessage &request, OstrelGetPersonResponseMessage &response);
    bool addPerson(OstrelAddPersonRequestMessage &request, OstrelAddPersonResponseMessage &response);
    bool addPersons(OstrelAddPersonsRequestMessage &request, OstrelAddPersonsResponseMessage &response);
    bool modifyPerson(OstrelModifyPersonRequestMessage &request, OstrelModifyPersonResponseMessage &response);
    bool delPerson(OstrelDelPersonRequestMessage &request, OstrelDelPersonResponseMessage &response);
    // Removes from the platform's store pictures this login uploaded that
    // no person names (a refused or abandoned enrolment's faces); other
    // names are left as they are. Any thread; false when the request
    // failed (the platform then drops them when the login ends).
    bool removeUploads(const std::vector<std::string> &remoteNames);
    bool getPersonType(
        OstrelGetPersonTypeRequestMessage &request, OstrelGetPersonTypeResponseMessage &response);
    bool addPersonType(
        OstrelAddPersonTypeRequestMessage &request, OstrelAddPersonTypeResponseMessage &response);
    bool deletePersonType(
        OstrelDeletePersonTypeRequestMessage &request, OstrelDeletePersonTypeResponseMessage &response);
    QList<OstrelPerson> getPersons() const;
    QList<OstrelArchiveType> getPersonTypes() const;

    // --- Licence-plate libraries and records -----------------------------
    void initLicensePlateGroup();
    // getLicensePlateLibrary: KPT_AI_EXCHANGES.
    // Refuses a library without a code like addPersonGroup.
    bool addLicensePlateLibrary(
        OstrelAddArchiveGroupRequestMessage &request, OstrelAddArchiveGroupResponseMessage &response);
    bool modifyLicensePlateLibrary(OstrelModifyArchiveGroupRequestMessage &request);
    bool deleteLicensePlateLibrary(OstrelDelArchiveGroupRequestMessage &request);
    bool getArchive(OstrelGetArchiveRequestMessage &request, OstrelGetArchiveResponseMessage &response);
    bool addArchive(OstrelAddArchiveRequestMessage &request, OstrelAddArchiveResponseMessage &response);
    bool modifyArchive(OstrelModifyArchiveRequestMessage &request);
    bool deleteArchive(OstrelDelArchiveRequestMessage &request);
    QList<OstrelArchiveGroup> getLicensePlateGroups() const;
    QList<OstrelArchive> getLicensePlateArchives() const;
    QVector<Node> getLicensePlateGroupNodes();
    static QString buildArchiveGroupCode(int parentId, const QList<OstrelArchiveGroup> &groups);
    static QString getArchiveGroupName(const QList<OstrelArchiveGroup> &groups, int id);
    static void getRootArchiveGroup(const QList<OstrelArchiveGroup> &groups, QString &name, int &id);
    static void getChildArchiveGroupNames(
        const QList<OstrelArchiveGroup> &groups, int parentId, QMap<int, QString> &names);

    // --- Snapshot searches (over an analysis-server handle) --------------
    // By face picture: the matches arrive later as search notifications.
    // An empty channel list is refused before anything is sent, leaving the
    // last result alone.
    bool searchSnapFace(int handle, OstrelSearchSnapFaceRequestMessage &request,
        OstrelSearchSnapFaceResponseMessage &response);
    // By attributes: one page of snapshots.
    bool searchSnapFace(
        int handle, OstrelGetSnapInfoRequestMessage &request, OstrelGeSnapInfoResponseMessage &response);
    bool stopSearchSnapFace(int handle, OstrelStopSearchSnapFaceRequestMessage &request,
        OstrelStopSearchSnapFaceResponseMessage &response);

    // --- Comparisons and over-temperature (platform) ---------------------
    // getFaceCompareParam: KPT_AI_EXCHANGES; getCompareAlarm,
    // getTargetCompareAlarm: KPT_AI_PAGED_QUERIES.
    // Paged queries copy the paging before they test the response's code.
    bool getCompareResult(
        OstrelGetCompareAlarmRequestMessage &request, OstrelGetCompareAlarmResponseMessage &response);
    bool getSnapCompareResult(OstrelGetSnapCompareResultRequestMessage &request,
        OstrelGetSnapCompareResultResponseMessage &response);
    bool getOverTempReason(OstrelGetOverTemperatureReasonRequestMessage &request,
        OstrelGetOverTemperatureReasonResponseMessage &response);
    bool addOverTempReason(OstrelAddOverTemperatureReasonRequestMessage &request,
        OstrelAddOverTemperatureReasonResponseMessage &response);
    bool deleteOverTempReason(OstrelDeleteOverTemperatureReasonRequestMessage &request,
        OstrelDeleteOverTemperatureReasonResponseMessage &response);
    bool getOverTemperatureAlarmMessage(OstrelGetOverTemperatureAlarmRequestMessage &request,
        OstrelGetOverTemperatureAlarmResponseMessage &response);
    // GUI thread. On success the alarms leave the real-time alarm list
    // (KptClientAlarmManager::takeProcessed), as alarms processed through
    // that manager do; so they do when some were processed before (last
    // result KptClientAlarmManager::kProcessedBefore, false returned, the
    // alarm manager's processedBefore() names them).
    bool processOverTempAlarm(const std::vector<OstrelProcessOverTemperatureAlarm> &alarms);
    QHash<int, std::string> getOverTempReasons() const;

    // --- E-mail strategies, temporary library, temperature ---------------
    // The e-mail strategies, the temporary library's configuration and
    // pages and getThermalSnap: the tables above.
    bool getEmailStrategy(OstrelGetMailStrategyResponseMessage &response);
    bool getTemperatureParam(OstrelGetTemperatureParamResponseMessage &response);
    bool setTemperatureParam(OstrelSetTemperatureParamRequestMessage &request);
    // Over the caller's handle (an analysis server's); no log line.
    bool sendRequest(int handle, OstrelRequestMessage &request, OstrelResponseMessage &response);

    // --- Registration pictures and display helpers -----------------------
    static QString getLocalPicDir() { return RegistrationPictures::localPicDir(); }
    static QString getLocalPicPath(const QString &name) { return RegistrationPictures::localPicPath(name); }
    static QString getUniqueLocalPicPath(const QString &name, bool isUnique)
    {
        return RegistrationPictures::uniqueLocalPicPath(name, isUnique);
    }
    static QString getFlatLocalPicPath(const QString &url)
    {
        return RegistrationPictures::flatLocalPicPath(url);
    }
    static bool copyToLocalRegistDir(
        const QString &src, const QString &folder, QString &fullPath, QString &relativePath)
    {
        return RegistrationPictures::copyToLocalRegistDir(src, folder, fullPath, relativePath);
    }
    static bool adjustedPicture(const QString &src, const QString &dest)
    {
        return RegistrationPictures::adjustedPicture(src, dest);
    }
    static QString convertTemperature(float temperature, bool withUnit)
    {
        return RegistrationPictures::convertTemperature(temperature, withUnit);
    }
    // The translated name of the organization of the channel's device; the
    // uid itself when the channel, device or organization is not cached.
    QString getOrgaNameByChannelUid(const std::string &channelUid) const;

    // --- Generated from the tables above ---------------------------------
#define KPT_DECLARE_AI_EXCHANGE(name, Request, Response, failText)                                           \
    bool name(Request &request, Response &response);
    KPT_AI_EXCHANGES(KPT_DECLARE_AI_EXCHANGE)
#undef KPT_DECLARE_AI_EXCHANGE
#define KPT_DECLARE_AI_COMMAND(name, Request, Response) bool name(Request &request);
    KPT_AI_COMMANDS(KPT_DECLARE_AI_COMMAND)
#undef KPT_DECLARE_AI_COMMAND
#define KPT_DECLARE_AI_PAGED_QUERY(name, Request, Response) bool name(Request &request, Response &response);
    KPT_AI_PAGED_QUERIES(KPT_DECLARE_AI_PAGED_QUERY)
#undef KPT_DECLARE_AI_PAGED_QUERY

signals:
    // Relayed for the attendance pages; the manager never emits it itself.
    void signalAttendanceLibraryChanged();
    // A person was added, changed (moved to another library, say) or
    // deleted through this client, on any thread: pages that list persons
    // by library read them again. Connect queued or auto: it may come from
    // an import's own thread.
    void personsChanged();

private:
    // The user-operation log options of the libraries, and the code of a
    // request refused before it was sent (OSTREL_ERROR_SDK_INVALID_PARAM).
    static constexpr int kLogAdd = 30;
    static constexpr int kLogDelete = 31;
    static constexpr int kLogModify = 32;
    static constexpr int kInvalidParam = -7009;
    // The node type of a person in a library tree, the root group's id.
    static constexpr int kPersonNodeType = 1002;
    static constexpr int kRootGroupId = 1;

    KPTClientAIManager() = default;
    void start();

    // Sends over the platform login; on failure logs failText (when given)
    // with the error text.
    bool send(OstrelRequestMessage &request, OstrelResponseMessage &response, const char *failText);
    bool sendOver(
        int handle, OstrelRequestMessage &request, OstrelResponseMessage &response, const char *failText);
    // Page number, count, size and total of a paging block.
    void copyPaging(const OstrelPaging &paging);
    void writeUserLog(int option, const std::string &name) const;
    // For each id in order: takes the record out of the cache and writes
    // log 31 with its name (empty when it was not cached).
    template <typename Record>
    void forgetDeleted(
        QHash<int, Record> &cache, const std::vector<int32_t> &ids, std::string (*nameOf)(const Record &));
    // Refuses an add whose code could not be built.
    bool refuseEmptyCode(const std::string &code, const char *operation);

    mutable std::mutex m_sessionMutex; // guards the three session maps
    QMap<QString, int> m_mapYxaUidHandle;
    QMap<int, int> m_mapYxaIdHandle;
    QMap<int, YXAServerInfo> m_mapYxaHandleInfo;
    bool m_isListing = false;
    bool m_isStarted = false;

    mutable std::mutex m_cacheMutex; // guards the six library caches below
    QHash<int, OstrelPersonGroup> m_hashPersonGroup;
    QHash<int, OstrelPerson> m_hashPerson;
    QHash<int, OstrelArchiveType> m_hashPersonType;
    QHash<int, OstrelArchiveGroup> m_hashPlateLibrary;
    QHash<int, OstrelArchive> m_hashArchive;
    QHash<int, std::string> m_hashOverTempReason;
};

template <typename Record>
void KPTClientAIManager::forgetDeleted(
    QHash<int, Record> &cache, const std::vector<int32_t> &ids, std::string (*nameOf)(const Record &))
{
    for (int id : ids) {
        std::string name;
        {
            std::lock_guard<std::mutex> locker(m_cacheMutex);
            name = nameOf(cache.take(id));
        }
        writeUserLog(kLogDelete, name);
    }
}
