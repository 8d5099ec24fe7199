/*
 * Keeps the login sessions to the analysis servers and gives the manager's requests a common way
 * to be sent, checked and logged. The first getInstance() runs start(), which registers the
 * lost-session handler, loads the person groups, then lists the servers over the platform login
 * and logs in to them. Three maps, by uid, id and handle, describe the same sessions and change
 * under m_sessionMutex; a handle lookup that misses runs the listing again. The requests generated
 * by the macros at the end go through send() to sendOver(), which leaves the outcome in
 * m_nLastResult.
 */
#include "KPTClientAIManager.h"

#include "CuKPTClientLogManager.h"
#include "KptClient.h"
#include "LibraryTree.h"

#include <ZizariSdk.h>

#include <QCoreApplication>
#include <QDebug>

// The manager's start, its sessions to the analysis servers and the request
// frame its areas share. The areas' requests are in KPTClientAIManager*.cpp
// beside this file: PersonGroups, Persons, Plates, Snapshots, OverTemperature
// and Settings.

namespace {

std::mutex &userLogMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Read or replace the returned writer only while holding userLogMutex(); the reference itself
// carries no lock.
KPTClientAIManager::UserLogWriter &userLogWriter()
{
    static KPTClientAIManager::UserLogWriter writer = KPTClientAIManager::defaultUserLogWriter();
    return writer;
}

} // namespace

KPTClientAIManager *KPTClientAIManager::getInstance()
{
    static KPTClientAIManager *instance = new KPTClientAIManager; // never freed
    // The start runs after the static is initialised, not inside its initialiser, because a nested
    // getInstance() during the start would otherwise re-enter that initialisation.
    if (!instance->m_isStarted)
        instance->start();
    return instance;
}

void KPTClientAIManager::start()
{
    // Set before the requests below, so that a nested getInstance() does not start the manager a
    // second time.
    m_isStarted = true;
    // Registered before the first login, so no session exists without a handler. The captured
    // pointer stays valid because the instance is never freed.
    KptClient::setAnalysisSessionLostHandler([this](int handle) { slotYXAConnectFail(handle); });
    initPersonGroup();
    getYXAServerInfo();
}

void KPTClientAIManager::getYXAServerInfo()
{
    if (m_isListing)
        return; // a nested call from the event loop: the outer listing goes on
    m_isListing = true;
    // Clears the flag on every way out, the early return after a failed request included; a flag
    // left set would block all later listings.
    struct ListingScope {
        bool &flag;
        ~ListingScope() { flag = false; }
    } scope { m_isListing };

    OstrelGetYXARequestMessage request;
    OstrelGetYXAResponseMessage response;
    m_nLastResult = keepingResults(
        [&] { return KPT_SendReqAndRecvResp(KptClient::getInstance()->m_nLoginHandle, request, response); });
    if (m_nLastResult != 0) {
        qCritical() << "get yxa info error!" << getLastErrorString();
        return;
    }
    QString platformAddress;
    int port = 0;
    QString userName;
    QString password;
    KptClient::getInstance()->getLoginInfo(platformAddress, port, userName, password);
    // A copy, because the address may be rewritten below; the map then keeps the record with the
    // address really used for the login.
    for (YXAServerInfo server : response.getServerList()) {
        const QString uid = QString::fromStdString(server.uid);
        if (uid.isEmpty())
            continue;
        {
            // Held for the lookup only. The mutex is not recursive, so a lost-session call
            // arriving in this thread during the login would block on it in slotYXAConnectFail().
            std::lock_guard<std::mutex> locker(m_sessionMutex);
            if (m_mapYxaUidHandle.contains(uid))
                continue;
        }
        // Loopback would mean this client's own machine, so the server is reached at the address
        // used for the platform login.
        if (server.address == "127.0.0.1")
            server.address = platformAddress.toStdString();
        int handle = 0;
        int userId = 0;
        std::string idText;
        // After the loop the last result is that of the last login tried: if the second of three
        // servers fails and the third succeeds, it ends as 0.
        m_nLastResult = keepingResults([&] {
            return KPT_Login(server.address.c_str(), server.port, server.userName.c_str(),
                server.password.c_str(), &handle, &userId, &idText);
        });
        if (m_nLastResult != 0) {
            qDebug() << "yxa server login failed!" << QString::fromStdString(server.address);
            // The failed server enters none of the maps, so the next listing tries it again.
            continue;
        }
        // One lock spans the three inserts, so a reader never finds a session in one map and
        // misses it in another.
        std::lock_guard<std::mutex> locker(m_sessionMutex);
        m_mapYxaUidHandle.insert(uid, handle);
        m_mapYxaIdHandle.insert(server.id, handle);
        m_mapYxaHandleInfo.insert(handle, server);
    }
}

int KPTClientAIManager::getYXAServerHandle(int serverId)
{
    // Reads the handle and the emptiness under one lock, so both describe the same moment. With no
    // session at all the function returns -1 without the warning.
    auto lookup = [this, serverId](bool &isEmpty) {
        std::lock_guard<std::mutex> locker(m_sessionMutex);
        isEmpty = m_mapYxaIdHandle.isEmpty();
        return m_mapYxaIdHandle.value(serverId, -1);
    };
    bool isEmpty = false;
    int handle = lookup(isEmpty);
    if (handle != -1)
        return handle;
    // Blocks for a platform request and possibly several logins. Within a listing already under
    // way it returns at once, so the second lookup can miss too.
    getYXAServerInfo();
    handle = lookup(isEmpty);
    if (isEmpty)
        return -1;
    if (handle == -1)
        qWarning() << "getYXAServerHandle failed! use fist one! yxa server uid:" << serverId;
    return handle;
}

int KPTClientAIManager::getYXAServerHandle(const QString &serverUid)
{
    auto lookup = [this, &serverUid]() {
        std::lock_guard<std::mutex> locker(m_sessionMutex);
        // An empty uid never matches, just as the listing never stores one.
        return serverUid.isEmpty() ? -1 : m_mapYxaUidHandle.value(serverUid, -1);
    };
    int handle = lookup();
    if (handle != -1)
        return handle;
    getYXAServerInfo();
    handle = lookup();
    if (handle == -1)
        qWarning() << "getYXAServerHandle failed! use fist one! yxa server uid:" << serverUid;
    return handle;
}

QString KPTClientAIManager::getYXAServerUid(int handle) const
{
    std::lock_guard<std::mutex> locker(m_sessionMutex);
    // A reverse search through the values; an unknown handle gives an empty string, which
    // slotYXAConnectFail() also relies on.
    return m_mapYxaUidHandle.key(handle);
}

bool KPTClientAIManager::getYXAServerInfoByHandle(int handle, YXAServerInfo &info) const
{
    std::lock_guard<std::mutex> locker(m_sessionMutex);
    auto it = m_mapYxaHandleInfo.constFind(handle);
    if (it == m_mapYxaHandleInfo.constEnd())
        return false;
    // Copied under the lock, so the caller's record outlives the map entry; on a miss info is left
    // untouched.
    info = *it;
    return true;
}

void KPTClientAIManager::slotYXAConnectFail(int handle)
{
    qCritical() << "KPTClientAIManager::slotYXAConnectFail " << handle;
    std::string userName;
    bool hadSession = false;
    {
        std::lock_guard<std::mutex> locker(m_sessionMutex);
        auto info = m_mapYxaHandleInfo.find(handle);
        if (info != m_mapYxaHandleInfo.end()) {
            // Taken before the erase, since the logout below needs the name once the entry is
            // gone.
            userName = info->userName;
            hadSession = true;
            m_mapYxaHandleInfo.erase(info);
        }
        const QString uid = m_mapYxaUidHandle.key(handle);
        if (!uid.isEmpty())
            m_mapYxaUidHandle.remove(uid);
        // This map is keyed by server id, so the handle has to be searched for among the values.
        // The loop must stop after the erase, which invalidates the iterator.
        for (auto it = m_mapYxaIdHandle.begin(); it != m_mapYxaIdHandle.end(); ++it) {
            if (it.value() == handle) {
                m_mapYxaIdHandle.erase(it);
                break;
            }
        }
    }
    // Runs with the mutex released, as no SDK call may be made under it. A second report of the
    // same handle finds no record and does not log out again.
    if (hadSession)
        KPT_Logout(userName.c_str(), handle);
}

// --- Request frame ---------------------------------------------------------

KPTClientAIManager::UserLogWriter KPTClientAIManager::defaultUserLogWriter()
{
    // The log manager lives on the GUI thread: a call from another thread
    // is queued there, one from the GUI thread runs at once.
    return [](int option, const QString &detail) {
        // Option and detail are captured by value because a queued call runs after the caller has
        // returned.
        QMetaObject::invokeMethod(QCoreApplication::instance(),
            [option, detail] { CuKPTClientLogManager::getInstance()->addUserLog(option, detail); });
    };
}

void KPTClientAIManager::setUserLogWriter(UserLogWriter writer)
{
    std::lock_guard<std::mutex> locker(userLogMutex());
    // A writeUserLog() that has already copied the previous writer may still call it after this
    // returns.
    userLogWriter() = std::move(writer);
}

void KPTClientAIManager::writeUserLog(int option, const std::string &name) const
{
    const QString detail = LibraryTree::translate(QString::fromStdString(name));
    UserLogWriter writer;
    {
        std::lock_guard<std::mutex> locker(userLogMutex());
        // The copy lets the writer run unlocked; one that itself called setUserLogWriter() would
        // otherwise deadlock.
        writer = userLogWriter();
    }
    // Calling an empty std::function would throw, so this test is what makes an empty writer drop
    // the entry.
    if (writer)
        writer(option, detail);
}

bool KPTClientAIManager::send(
    OstrelRequestMessage &request, OstrelResponseMessage &response, const char *failText)
{
    return sendOver(KptClient::getInstance()->m_nLoginHandle, request, response, failText);
}

bool KPTClientAIManager::sendOver(
    int handle, OstrelRequestMessage &request, OstrelResponseMessage &response, const char *failText)
{
    m_nLastResult = keepingResults([&] { return KPT_SendReqAndRecvResp(handle, request, response); });
    if (m_nLastResult == 0)
        return true;
    // Three cases: a text is logged before the error string, "" logs the error string alone, and
    // nullptr logs nothing.
    if (failText && *failText)
        qDebug() << failText << getLastErrorString();
    else if (failText)
        qDebug() << getLastErrorString();
    return false;
}

void KPTClientAIManager::copyPaging(const OstrelPaging &paging)
{
    // The manager has a single page record, so each copy overwrites the previous query's; read it
    // before the next paged query. The generated queries come here only after success and
    // otherwise leave the old values.
    m_objPageInfo.pageNum = paging.page_num;
    m_objPageInfo.pageCount = paging.page_count;
    m_objPageInfo.pageSize = paging.page_size;
    m_objPageInfo.totalCount = paging.total_count;
}

// Returns true when the add is refused, so the caller must then stop and report failure.
bool KPTClientAIManager::refuseEmptyCode(const std::string &code, const char *operation)
{
    if (!code.empty())
        return false;
    qWarning() << operation << "refused: the library has no code";
    // Stored as if a request had failed, so the caller does not read the outcome of an earlier
    // one.
    m_nLastResult = kInvalidParam;
    return true;
}

// --- Generated from the tables in KPTClientAIManager.h ---------------------

#define KPT_DEFINE_AI_EXCHANGE(name, Request, Response, failText)                                            \
    bool KPTClientAIManager::name(Request &request, Response &response)                                      \
    {                                                                                                        \
        return send(request, response, failText);                                                            \
    }
// Each table row becomes a member definition here and its declaration in the header, so a new row
// supplies both. A row with nullptr, such as addEmailStrategy, fails without a log line, while
// getPersonGroup logs its text.
KPT_AI_EXCHANGES(KPT_DEFINE_AI_EXCHANGE)
#undef KPT_DEFINE_AI_EXCHANGE

#define KPT_DEFINE_AI_COMMAND(name, Request, Response)                                                       \
    bool KPTClientAIManager::name(Request &request)                                                          \
    {                                                                                                        \
        Response response;                                                                                   \
        return send(request, response, nullptr);                                                             \
    }
KPT_AI_COMMANDS(KPT_DEFINE_AI_COMMAND)
#undef KPT_DEFINE_AI_COMMAND

#define KPT_DEFINE_AI_PAGED_QUERY(name, Request, Response)                                                   \
    bool KPTClientAIManager::name(Request &request, Response &response)                                      \
    {                                                                                                        \
        if (!send(request, response, nullptr))                                                               \
            return false;                                                                                    \
        copyPaging(response.paging);                                                                         \
        return true;                                                                                         \
    }
KPT_AI_PAGED_QUERIES(KPT_DEFINE_AI_PAGED_QUERY)
#undef KPT_DEFINE_AI_PAGED_QUERY
