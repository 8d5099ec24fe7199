#include "KPTClientAIManager.h"

#include "CuKPTClientLogManager.h"
#include "KptClient.h"
#include "LibraryTree.h"

#include <ZizariSdk.h>

#include <QCoreApplication>
#include <QDebug>
#include <QSet>

#include <algorithm>

namespace {

constexpr int kLogAdd = 30;
constexpr int kLogDelete = 31;
constexpr int kLogModify = 32;
constexpr int kInvalidParam = -7009; // OSTREL_ERROR_SDK_INVALID_PARAM
constexpr int kPersonNodeType = 1002;
constexpr int kRootGroupId = 1;

std::mutex &userLogMutex()
{
    static std::mutex mutex;
    return mutex;
}

KPTClientAIManager::UserLogWriter &userLogWriter()
{
    static KPTClientAIManager::UserLogWriter writer = KPTClientAIManager::defaultUserLogWriter();
    return writer;
}

template <typename T> QList<T> toList(const std::vector<T> &records)
{
    return QList<T>(records.begin(), records.end());
}

} // namespace

KPTClientAIManager *KPTClientAIManager::getInstance()
{
    static KPTClientAIManager *instance = new KPTClientAIManager; // never freed
    if (!instance->m_isStarted)
        instance->start();
    return instance;
}

void KPTClientAIManager::start()
{
    m_isStarted = true;
    KptClient::setAnalysisSessionLostHandler([this](int handle) { slotYXAConnectFail(handle); });
    initPersonGroup();
    getYXAServerInfo();
}

void KPTClientAIManager::getYXAServerInfo()
{
    if (m_isListing)
        return; // a nested call from the event loop: the outer listing goes on
    m_isListing = true;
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
    for (YXAServerInfo server : response.getServerList()) {
        const QString uid = QString::fromStdString(server.uid);
        if (uid.isEmpty())
            continue;
        {
            std::lock_guard<std::mutex> locker(m_sessionMutex);
            if (m_mapYxaUidHandle.contains(uid))
                continue;
        }
        if (server.address == "127.0.0.1")
            server.address = platformAddress.toStdString();
        int handle = 0;
        int userId = 0;
        std::string idText;
        m_nLastResult = keepingResults([&] {
            return KPT_Login(server.address.c_str(), server.port, server.userName.c_str(),
                server.password.c_str(), &handle, &userId, &idText);
        });
        if (m_nLastResult != 0) {
            qDebug() << "yxa server login failed!" << QString::fromStdString(server.address);
            continue;
        }
        std::lock_guard<std::mutex> locker(m_sessionMutex);
        m_mapYxaUidHandle.insert(uid, handle);
        m_mapYxaIdHandle.insert(server.id, handle);
        m_mapYxaHandleInfo.insert(handle, server);
    }
}

int KPTClientAIManager::getYXAServerHandle(int serverId)
{
    auto lookup = [this, serverId](bool &isEmpty) {
        std::lock_guard<std::mutex> locker(m_sessionMutex);
        isEmpty = m_mapYxaIdHandle.isEmpty();
        return m_mapYxaIdHandle.value(serverId, -1);
    };
    bool isEmpty = false;
    int handle = lookup(isEmpty);
    if (handle != -1)
        return handle;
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
    return m_mapYxaUidHandle.key(handle);
}

bool KPTClientAIManager::getYXAServerInfoByHandle(int handle, YXAServerInfo &info) const
{
    std::lock_guard<std::mutex> locker(m_sessionMutex);
    auto it = m_mapYxaHandleInfo.constFind(handle);
    if (it == m_mapYxaHandleInfo.constEnd())
        return false;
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
            userName = info->userName;
            hadSession = true;
            m_mapYxaHandleInfo.erase(info);
        }
        const QString uid = m_mapYxaUidHandle.key(handle);
        if (!uid.isEmpty())
            m_mapYxaUidHandle.remove(uid);
        for (auto it = m_mapYxaIdHandle.begin(); it != m_mapYxaIdHandle.end(); ++it) {
            if (it.value() == handle) {
                m_mapYxaIdHandle.erase(it);
                break;
            }
        }
    }
    if (hadSession)
        KPT_Logout(userName.c_str(), handle);
}

// --- Request frame of the manager -----------------------------------------

KPTClientAIManager::UserLogWriter KPTClientAIManager::defaultUserLogWriter()
{
    // The log manager lives on the GUI thread: a call from another thread
    // is queued there, one from the GUI thread runs at once.
    return [](int option, const QString &detail) {
        QMetaObject::invokeMethod(QCoreApplication::instance(),
            [option, detail] { CuKPTClientLogManager::getInstance()->addUserLog(option, detail); });
    };
}

void KPTClientAIManager::setUserLogWriter(UserLogWriter writer)
{
    std::lock_guard<std::mutex> locker(userLogMutex());
    userLogWriter() = std::move(writer);
}

void KPTClientAIManager::writeUserLog(int option, const std::string &name) const
{
    const QString detail = LibraryTree::translate(QString::fromStdString(name));
    UserLogWriter writer;
    {
        std::lock_guard<std::mutex> locker(userLogMutex());
        writer = userLogWriter();
    }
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
    if (failText && *failText)
        qDebug() << failText << getLastErrorString();
    else if (failText)
        qDebug() << getLastErrorString();
    return false;
}

void KPTClientAIManager::copyPaging(const OstrelPaging &paging)
{
    m_objPageInfo.pageNum = paging.page_num;
    m_objPageInfo.pageCount = paging.page_count;
    m_objPageInfo.pageSize = paging.page_size;
    m_objPageInfo.totalCount = paging.total_count;
}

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

bool KPTClientAIManager::refuseEmptyCode(const std::string &code, const char *operation)
{
    if (!code.empty())
        return false;
    qWarning() << operation << "refused: the library has no code";
    m_nLastResult = kInvalidParam;
    return true;
}

// --- Person groups ----------------------------------------------------------

void KPTClientAIManager::initPersonGroup()
{
    OstrelGetPersonGroupRequestMessage request;
    request.user_id = KptClient::getInstance()->m_nUserId;
    OstrelGetPersonGroupResponseMessage response;
    if (!getPersonGroup(request, response)) {
        qWarning() << "initPersonGroup  fail";
        return;
    }
    std::lock_guard<std::mutex> locker(m_cacheMutex);
    m_hashPersonGroup.clear();
    for (const OstrelPersonGroup &group : response.getPersonGroupList())
        m_hashPersonGroup.insert(group.get_id(), group);
}

bool KPTClientAIManager::getPersonGroup(
    OstrelGetPersonGroupRequestMessage &request, OstrelGetPersonGroupResponseMessage &response)
{
    return send(request, response, "getPersonGroup failed! ");
}

bool KPTClientAIManager::getPersonGroupNew(
    OstrelGetArchiveGroupRequestMessage &request, OstrelGetArchiveGroupResponseMessage &response)
{
    return send(request, response, "getPersonGroupNew failed! ");
}

QVector<Node> KPTClientAIManager::getPersonGroupTreeNodesByIdNew(int roleId, int userId, int groupKind)
{
    QVector<Node> nodes;
    if (roleId == 0 && userId == 0) {
        qWarning() << "getPersonGroupTreeNodesByIdNew failed! userId and roleId can not both 0!";
        return nodes;
    }
    OstrelGetArchiveGroupRequestMessage request;
    if (roleId != 0)
        request.role_id = roleId;
    else
        request.user_id = userId;
    request.group_kind = groupKind;
    OstrelGetArchiveGroupResponseMessage response;
    if (!send(request, response, "getPersonGroupTreeNodesByIdNew getPersonGroup failed! "))
        return nodes;
    KptClient::getInstance()->organizeArchiveGroupNodes(nodes, toList(response.getArchiveGroupList()));
    return nodes;
}

bool KPTClientAIManager::addPersonGroup(
    OstrelAddPersonGroupRequestMessage &request, OstrelAddPersonGroupResponseMessage &response)
{
    OstrelPersonGroup group = request.getPersonGroup();
    if (refuseEmptyCode(group.get_code(), "addPersonGroup"))
        return false;
    if (!send(request, response, "addPersonGroup failed! "))
        return false;
    group.set_id(response.id);
    group.set_code(response.group_code);
    {
        std::lock_guard<std::mutex> locker(m_cacheMutex);
        m_hashPersonGroup.insert(group.get_id(), group);
    }
    writeUserLog(kLogAdd, group.get_group_name());
    return true;
}

bool KPTClientAIManager::modifyPersonGroup(
    OstrelModifyPersonGroupRequestMessage &request, OstrelModifyPersonGroupResponseMessage &response)
{
    if (!send(request, response, "modifyPersonGroup failed! "))
        return false;
    const OstrelPersonGroup &group = request.getPersonGroup();
    writeUserLog(kLogModify, group.get_group_name());
    std::lock_guard<std::mutex> locker(m_cacheMutex);
    m_hashPersonGroup.insert(group.get_id(), group);
    return true;
}

bool KPTClientAIManager::delPersonGroup(
    OstrelDelPersonGroupRequestMessage &request, OstrelDelPersonGroupResponseMessage &response)
{
    if (!send(request, response, "delPersonGroup failed! "))
        return false;
    forgetDeleted<OstrelPersonGroup>(m_hashPersonGroup, request.getListID(),
        [](const OstrelPersonGroup &r) { return r.get_group_name(); });
    return true;
}

bool KPTClientAIManager::autoCreatePersonGroup(
    int parentId, const QString &name, const QString &note, int &id)
{
    OstrelPersonGroup group;
    group.set_parent_id(parentId);
    group.set_group_name(name.toStdString());
    group.set_note(note.toStdString());
    group.set_code(buildPersonGroupCode(parentId, getPersonGroups()).toStdString());
    OstrelAddPersonGroupRequestMessage request;
    request.setPersonGroup(group);
    OstrelAddPersonGroupResponseMessage response;
    if (!addPersonGroup(request, response))
        return false;
    id = response.id;
    return true;
}

QList<OstrelPersonGroup> KPTClientAIManager::getPersonGroups() const
{
    std::lock_guard<std::mutex> locker(m_cacheMutex);
    return m_hashPersonGroup.values();
}

OstrelPersonGroup KPTClientAIManager::getPersonGroupById(int id) const
{
    std::lock_guard<std::mutex> locker(m_cacheMutex);
    return m_hashPersonGroup.value(id);
}

QVector<Node> KPTClientAIManager::getPersonGroupNodes()
{
    initPersonGroup();
    QVector<Node> nodes;
    KptClient::getInstance()->organizePersonGroupNodes(nodes, getPersonGroups());
    return nodes;
}

QString KPTClientAIManager::getPersonGroupNameInList(const QList<OstrelPersonGroup> &groups, int id)
{
    return LibraryTree::nameOf(groups, id);
}

int KPTClientAIManager::getParentPersonGroupId(const QList<OstrelPersonGroup> &groups, int id)
{
    for (const OstrelPersonGroup &group : groups) {
        if (group.get_id() == id)
            return group.get_parent_id();
    }
    return -1;
}

void KPTClientAIManager::getRootPersonGroup(const QList<OstrelPersonGroup> &groups, QString &name, int &id)
{
    LibraryTree::root(groups, name, id);
}

void KPTClientAIManager::getChildPersonGroupNames(
    const QList<OstrelPersonGroup> &groups, int parentId, QMap<int, QString> &names)
{
    LibraryTree::childNames(groups, parentId, names);
}

QString KPTClientAIManager::getPersonGroupPath(int groupId, int stopId) const
{
    QHash<int, OstrelPersonGroup> groups;
    {
        std::lock_guard<std::mutex> locker(m_cacheMutex);
        groups = m_hashPersonGroup;
    }
    auto group = groups.constFind(groupId);
    if (group == groups.constEnd())
        return QString();
    QString path = LibraryTree::translatedName(*group);
    QSet<int> seen { groupId };
    while (group->get_id() != stopId) {
        const int parentId = group->get_parent_id();
        group = groups.constFind(parentId);
        if (group == groups.constEnd() || seen.contains(parentId))
            break; // a broken chain ends the walk
        seen.insert(parentId);
        path.prepend(LibraryTree::translatedName(*group) + QLatin1Char('/'));
    }
    return path;
}

QString KPTClientAIManager::getPersonGroupFullName(int groupId) const
{
    if (groupId <= 0)
        return QString();
    QHash<int, OstrelPersonGroup> groups;
    {
        std::lock_guard<std::mutex> locker(m_cacheMutex);
        groups = m_hashPersonGroup;
    }
    const OstrelPersonGroup group = groups.value(groupId);
    QString name = LibraryTree::translatedName(group);
    if (groupId == kRootGroupId)
        return name;
    QSet<int> seen { groupId };
    int parentId = group.get_parent_id();
    while (parentId != kRootGroupId && groups.contains(parentId) && !seen.contains(parentId)) {
        seen.insert(parentId);
        const OstrelPersonGroup &parent = groups[parentId];
        name.prepend(QString::fromStdString(parent.get_group_name()) + QLatin1Char('/'));
        parentId = parent.get_parent_id();
    }
    return LibraryTree::translatedName(groups.value(kRootGroupId)) + QLatin1Char('/') + name;
}

QVector<Node> KPTClientAIManager::organizePersonNodes(const QList<OstrelPerson> &persons) const
{
    QVector<Node> nodes;
    std::lock_guard<std::mutex> locker(m_cacheMutex);
    for (const OstrelPerson &person : persons) {
        Node node;
        node.key = QStringLiteral("%1#%2")
                       .arg(QString::fromStdString(
                           m_hashPersonGroup.value(person.get_person_group_id()).get_code()))
                       .arg(person.get_id());
        node.name = LibraryTree::translate(QString::fromStdString(person.get_name()));
        node.type = kPersonNodeType;
        node.id = person.get_id();
        nodes.append(node);
    }
    std::sort(nodes.begin(), nodes.end(), [](const Node &a, const Node &b) { return a.key < b.key; });
    return nodes;
}

QString KPTClientAIManager::buildPersonGroupCode(int parentId, const QList<OstrelPersonGroup> &groups)
{
    return LibraryTree::buildCode(parentId, groups);
}

int KPTClientAIManager::parsePersonGroupPath(const QString &path, int &id, const QString &separator)
{
    const QStringList parts = path.split(separator, Qt::KeepEmptyParts);
    if (parts.contains(QString()))
        return -1;
    const QList<OstrelPersonGroup> groups = getPersonGroups();
    if (groups.isEmpty())
        return -2;
    QString rootName;
    int currentId = 0;
    getRootPersonGroup(groups, rootName, currentId);
    if (parts.first() != rootName)
        return -3;
    bool isCreating = false; // a new group has no children to search
    for (int i = 1; i < parts.size(); ++i) {
        if (!isCreating) {
            QMap<int, QString> children;
            getChildPersonGroupNames(groups, currentId, children);
            const int childId = children.key(parts.at(i), 0);
            if (childId != 0) {
                currentId = childId;
                continue;
            }
        }
        int newId = 0;
        if (!autoCreatePersonGroup(currentId, parts.at(i), QStringLiteral("auto creat"), newId))
            return -4;
        currentId = newId;
        isCreating = true;
    }
    id = currentId;
    return 0;
}

// --- Persons and person types -----------------------------------------------

bool KPTClientAIManager::getPerson(
    OstrelGetPersonRequestMessage &request, OstrelGetPersonResponseMessage &response)
{
    if (!send(request, response, "getPerson failed! "))
        return false;
    copyPaging(response.paging);
    std::lock_guard<std::mutex> locker(m_cacheMutex);
    m_hashPerson.clear();
    for (const OstrelPerson &person : response.getPersonList())
        m_hashPerson.insert(person.get_id(), person);
    return true;
}

bool KPTClientAIManager::addPerson(
    OstrelAddPersonRequestMessage &request, OstrelAddPersonResponseMessage &response)
{
    if (!send(request, response, "addPerson failed! "))
        return false;
    writeUserLog(kLogAdd, request.getPerson().get_name());
    return true;
}

bool KPTClientAIManager::addPersons(
    OstrelAddPersonsRequestMessage &request, OstrelAddPersonsResponseMessage &response)
{
    if (!send(request, response, "addPersons failed! "))
        return false;
    for (const OstrelPerson &person : request.getPersonInfoList())
        writeUserLog(kLogAdd, person.get_name());
    return true;
}

bool KPTClientAIManager::modifyPerson(
    OstrelModifyPersonRequestMessage &request, OstrelModifyPersonResponseMessage &response)
{
    if (!send(request, response, "modifyPerson failed! "))
        return false;
    const OstrelPerson &person = request.getPerson();
    writeUserLog(kLogModify, person.get_name());
    std::lock_guard<std::mutex> locker(m_cacheMutex);
    m_hashPerson.insert(person.get_id(), person);
    return true;
}

bool KPTClientAIManager::delPerson(
    OstrelDelPersonRequestMessage &request, OstrelDelPersonResponseMessage &response)
{
    if (!send(request, response, "delPerson failed! "))
        return false;
    forgetDeleted<OstrelPerson>(
        m_hashPerson, request.getListID(), [](const OstrelPerson &r) { return r.get_name(); });
    return true;
}

bool KPTClientAIManager::getPersonType(
    OstrelGetPersonTypeRequestMessage &request, OstrelGetPersonTypeResponseMessage &response)
{
    if (!send(request, response, "getPersonType failed! "))
        return false;
    std::lock_guard<std::mutex> locker(m_cacheMutex);
    m_hashPersonType.clear();
    for (const auto &entry : response.person_types) {
        OstrelArchiveType type;
        type.set_id(entry.first);
        type.set_type_name(entry.second);
        m_hashPersonType.insert(entry.first, type);
    }
    return true;
}

bool KPTClientAIManager::addPersonType(
    OstrelAddPersonTypeRequestMessage &request, OstrelAddPersonTypeResponseMessage &response)
{
    if (!send(request, response, "addPersonType failed! "))
        return false;
    writeUserLog(kLogAdd, request.type_name);
    OstrelArchiveType type;
    type.set_id(response.id);
    type.set_type_name(response.type_name);
    type.set_type_code(response.getCode());
    std::lock_guard<std::mutex> locker(m_cacheMutex);
    m_hashPersonType.insert(type.get_id(), type);
    return true;
}

bool KPTClientAIManager::deletePersonType(
    OstrelDeletePersonTypeRequestMessage &request, OstrelDeletePersonTypeResponseMessage &response)
{
    if (!send(request, response, "deletePersonType failed! "))
        return false;
    std::string name;
    {
        std::lock_guard<std::mutex> locker(m_cacheMutex);
        name = m_hashPersonType.take(request.type_id).get_type_name();
    }
    writeUserLog(kLogDelete, name);
    return true;
}

QList<OstrelPerson> KPTClientAIManager::getPersons() const
{
    std::lock_guard<std::mutex> locker(m_cacheMutex);
    return m_hashPerson.values();
}

QList<OstrelArchiveType> KPTClientAIManager::getPersonTypes() const
{
    std::lock_guard<std::mutex> locker(m_cacheMutex);
    return m_hashPersonType.values();
}

// --- Licence-plate libraries and records ------------------------------------

void KPTClientAIManager::initLicensePlateGroup()
{
    OstrelGetArchiveGroupRequestMessage request;
    request.user_id = KptClient::getInstance()->m_nUserId;
    request.group_kind = 2;
    OstrelGetArchiveGroupResponseMessage response;
    if (!getLicensePlateLibrary(request, response)) {
        qWarning() << "initLicensePlateGroup  fail";
        return;
    }
    std::lock_guard<std::mutex> locker(m_cacheMutex);
    m_hashPlateLibrary.clear();
    for (const OstrelArchiveGroup &library : response.getArchiveGroupList())
        m_hashPlateLibrary.insert(library.get_id(), library);
}

bool KPTClientAIManager::getLicensePlateLibrary(
    OstrelGetArchiveGroupRequestMessage &request, OstrelGetArchiveGroupResponseMessage &response)
{
    return send(request, response, "getLicensePlateLibrary failed! ");
}

bool KPTClientAIManager::addLicensePlateLibrary(
    OstrelAddArchiveGroupRequestMessage &request, OstrelAddArchiveGroupResponseMessage &response)
{
    OstrelArchiveGroup library = request.getArchiveGroup();
    if (refuseEmptyCode(library.get_code(), "addLicensePlateLibrary"))
        return false;
    if (!send(request, response, "addLicensePlateLibrary failed! "))
        return false;
    library.set_id(response.id);
    {
        std::lock_guard<std::mutex> locker(m_cacheMutex);
        m_hashPlateLibrary.insert(library.get_id(), library);
    }
    writeUserLog(kLogAdd, library.get_group_name());
    return true;
}

bool KPTClientAIManager::modifyLicensePlateLibrary(OstrelModifyArchiveGroupRequestMessage &request)
{
    OstrelModifyArchiveGroupResponseMessage response;
    if (!send(request, response, "modifyLicensePlateLibrary failed! "))
        return false;
    const OstrelArchiveGroup &library = request.getArchiveGroup();
    writeUserLog(kLogModify, library.get_group_name());
    std::lock_guard<std::mutex> locker(m_cacheMutex);
    m_hashPlateLibrary.insert(library.get_id(), library);
    return true;
}

bool KPTClientAIManager::deleteLicensePlateLibrary(OstrelDelArchiveGroupRequestMessage &request)
{
    OstrelDelArchiveGroupResponseMessage response;
    if (!send(request, response, "deleteLicensePlateLibrary failed! "))
        return false;
    forgetDeleted<OstrelArchiveGroup>(m_hashPlateLibrary, request.getListID(),
        [](const OstrelArchiveGroup &r) { return r.get_group_name(); });
    return true;
}

bool KPTClientAIManager::getArchive(
    OstrelGetArchiveRequestMessage &request, OstrelGetArchiveResponseMessage &response)
{
    if (!send(request, response, "getArchive failed! "))
        return false;
    copyPaging(response.paging);
    std::lock_guard<std::mutex> locker(m_cacheMutex);
    m_hashArchive.clear();
    for (const OstrelArchive &archive : response.getArchiveList())
        m_hashArchive.insert(archive.get_id(), archive);
    return true;
}

bool KPTClientAIManager::addArchive(
    OstrelAddArchiveRequestMessage &request, OstrelAddArchiveResponseMessage &response)
{
    if (!send(request, response, "addArchive failed! "))
        return false;
    writeUserLog(kLogAdd, request.getArchive().get_name());
    return true;
}

bool KPTClientAIManager::modifyArchive(OstrelModifyArchiveRequestMessage &request)
{
    OstrelModifyArchiveResponseMessage response;
    if (!send(request, response, ""))
        return false;
    const OstrelArchive &archive = request.getArchive();
    writeUserLog(kLogModify, archive.get_name());
    std::lock_guard<std::mutex> locker(m_cacheMutex);
    m_hashArchive.insert(archive.get_id(), archive);
    return true;
}

bool KPTClientAIManager::deleteArchive(OstrelDelArchiveRequestMessage &request)
{
    OstrelDelArchiveResponseMessage response;
    if (!send(request, response, "deleteArchive failed! "))
        return false;
    forgetDeleted<OstrelArchive>(
        m_hashArchive, request.getListID(), [](const OstrelArchive &r) { return r.get_name(); });
    return true;
}

QList<OstrelArchiveGroup> KPTClientAIManager::getLicensePlateGroups() const
{
    std::lock_guard<std::mutex> locker(m_cacheMutex);
    return m_hashPlateLibrary.values();
}

QList<OstrelArchive> KPTClientAIManager::getLicensePlateArchives() const
{
    std::lock_guard<std::mutex> locker(m_cacheMutex);
    return m_hashArchive.values();
}

QVector<Node> KPTClientAIManager::getLicensePlateGroupNodes()
{
    initLicensePlateGroup();
    QVector<Node> nodes;
    KptClient::getInstance()->organizeArchiveGroupNodes(nodes, getLicensePlateGroups());
    return nodes;
}

QString KPTClientAIManager::buildArchiveGroupCode(int parentId, const QList<OstrelArchiveGroup> &groups)
{
    return LibraryTree::buildCode(parentId, groups);
}

QString KPTClientAIManager::getArchiveGroupName(const QList<OstrelArchiveGroup> &groups, int id)
{
    return LibraryTree::nameOf(groups, id);
}

void KPTClientAIManager::getRootArchiveGroup(const QList<OstrelArchiveGroup> &groups, QString &name, int &id)
{
    LibraryTree::root(groups, name, id);
}

void KPTClientAIManager::getChildArchiveGroupNames(
    const QList<OstrelArchiveGroup> &groups, int parentId, QMap<int, QString> &names)
{
    LibraryTree::childNames(groups, parentId, names);
}

// --- Snapshot searches --------------------------------------------------------

bool KPTClientAIManager::searchSnapFace(
    int handle, OstrelSearchSnapFaceRequestMessage &request, OstrelSearchSnapFaceResponseMessage &response)
{
    if (request.getChannelUIDList().empty()) {
        qDebug() << "ChannelUIDList  empty!";
        return false;
    }
    return sendOver(handle, request, response, "searchSnapFace failed! ");
}

bool KPTClientAIManager::searchSnapFace(
    int handle, OstrelGetSnapInfoRequestMessage &request, OstrelGeSnapInfoResponseMessage &response)
{
    if (request.getChannelUIDList().empty()) {
        qDebug() << "ChannelUIDList  empty!";
        return false;
    }
    if (!sendOver(handle, request, response, "searchSnapFace failed! "))
        return false;
    copyPaging(response.paging);
    return true;
}

bool KPTClientAIManager::stopSearchSnapFace(int handle, OstrelStopSearchSnapFaceRequestMessage &request,
    OstrelStopSearchSnapFaceResponseMessage &response)
{
    return sendOver(handle, request, response, "stopSearchSnapFace failed! ");
}

// --- Comparisons and over-temperature ----------------------------------------

bool KPTClientAIManager::getCompareAlarm(
    OstrelGetCompareAlarmRequestMessage &request, OstrelGetCompareAlarmResponseMessage &response)
{
    if (!send(request, response, nullptr))
        return false;
    copyPaging(response.paging);
    return true;
}

bool KPTClientAIManager::getCompareResult(
    OstrelGetCompareAlarmRequestMessage &request, OstrelGetCompareAlarmResponseMessage &response)
{
    if (!send(request, response, "getGetCompareResult failed! "))
        return false;
    copyPaging(response.paging);
    return response.getCode() == 0;
}

bool KPTClientAIManager::getTargetCompareAlarm(
    OstrelGetTargetCompareAlarmRequestMessage &request, OstrelGetTargetCompareAlarmResponseMessage &response)
{
    if (!send(request, response, nullptr))
        return false;
    copyPaging(response.paging);
    return true;
}

bool KPTClientAIManager::getSnapCompareResult(
    OstrelGetSnapCompareResultRequestMessage &request, OstrelGetSnapCompareResultResponseMessage &response)
{
    if (!send(request, response, "getGetSnapCompareResult failed! "))
        return false;
    copyPaging(response.paging);
    return response.getCode() == 0;
}

bool KPTClientAIManager::getFaceCompareParam(
    OstrelGetFaceCompareParamRequestMessage &request, OstrelGetFaceCompareParamResponseMessage &response)
{
    return send(request, response, "getFaceCompareParam failed! ");
}

bool KPTClientAIManager::getOverTempReason(OstrelGetOverTemperatureReasonRequestMessage &request,
    OstrelGetOverTemperatureReasonResponseMessage &response)
{
    if (!send(request, response, "getOverTempReason failed! "))
        return false;
    std::lock_guard<std::mutex> locker(m_cacheMutex);
    m_hashOverTempReason.clear();
    for (const auto &reason : response.reasons)
        m_hashOverTempReason.insert(reason.first, reason.second);
    return true;
}

bool KPTClientAIManager::addOverTempReason(OstrelAddOverTemperatureReasonRequestMessage &request,
    OstrelAddOverTemperatureReasonResponseMessage &response)
{
    if (!send(request, response, "addOverTempReason failed! "))
        return false;
    std::lock_guard<std::mutex> locker(m_cacheMutex);
    m_hashOverTempReason.insert(response.id, request.reason_text);
    return true;
}

bool KPTClientAIManager::deleteOverTempReason(OstrelDeleteOverTemperatureReasonRequestMessage &request,
    OstrelDeleteOverTemperatureReasonResponseMessage &response)
{
    if (!send(request, response, ""))
        return false;
    std::string text;
    {
        std::lock_guard<std::mutex> locker(m_cacheMutex);
        text = m_hashOverTempReason.take(request.reason_id);
    }
    writeUserLog(kLogDelete, text);
    return true;
}

bool KPTClientAIManager::getOverTemperatureAlarmMessage(OstrelGetOverTemperatureAlarmRequestMessage &request,
    OstrelGetOverTemperatureAlarmResponseMessage &response)
{
    if (!send(request, response, "getOverTemperatureAlarmMessage failed! "))
        return false;
    copyPaging(response.paging);
    return response.getCode() == 0;
}

bool KPTClientAIManager::processOverTempAlarm(const std::vector<OstrelProcessOverTemperatureAlarm> &alarms)
{
    OstrelSetOverTemperatureAlarmRequestMessage request;
    request.setListAlarmMessage(alarms);
    OstrelSetOverTemperatureAlarmResponseMessage response;
    return send(request, response, "") && response.getCode() == 0;
}

QHash<int, std::string> KPTClientAIManager::getOverTempReasons() const
{
    std::lock_guard<std::mutex> locker(m_cacheMutex);
    return m_hashOverTempReason;
}

// --- E-mail strategies, temporary library, temperature -------------------------

bool KPTClientAIManager::addEmailStrategy(
    OstrelAddMailStrategyRequestMessage &request, OstrelAddMailStrategyResponseMessage &response)
{
    return send(request, response, nullptr);
}

bool KPTClientAIManager::setEmailStrategy(OstrelSetMailStrategyRequestMessage &request)
{
    OstrelSetMailStrategyResponseMessage response;
    return send(request, response, nullptr);
}

bool KPTClientAIManager::deleteEmailStrategy(OstrelDelMailStrategyRequestMessage &request)
{
    OstrelDelMailStrategyResponseMessage response;
    return send(request, response, nullptr);
}

bool KPTClientAIManager::getEmailStrategy(OstrelGetMailStrategyResponseMessage &response)
{
    OstrelGetMailStrategyRequestMessage request;
    return send(request, response, nullptr);
}

bool KPTClientAIManager::emailConnectivityTest(
    OstrelTestMailConnectivityRequestMessage &request, OstrelTestMailConnectivityResponseMessage &response)
{
    return send(request, response, nullptr);
}

bool KPTClientAIManager::getTemporaryGroupConfig(OstrelGetTemporaryGroupConfigRequestMessage &request,
    OstrelGetTemporaryGroupConfigResponseMessage &response)
{
    return send(request, response, nullptr);
}

bool KPTClientAIManager::setTemporaryGroupConfig(OstrelSetTemporaryGroupConfigRequestMessage &request,
    OstrelSetTemporaryGroupConfigResponseMessage &response)
{
    return send(request, response, nullptr);
}

bool KPTClientAIManager::getTemporaryGroupInfo(
    OstrelGetTemporaryGroupInfoRequestMessage &request, OstrelGetTemporaryGroupInfoResponseMessage &response)
{
    if (!send(request, response, nullptr))
        return false;
    copyPaging(response.paging);
    return true;
}

bool KPTClientAIManager::setTemporaryGroupInfo(
    OstrelSetTemporaryGroupInfoRequestMessage &request, OstrelSetTemporaryGroupInfoResponseMessage &response)
{
    return send(request, response, nullptr);
}

bool KPTClientAIManager::getTemperatureParam(OstrelGetTemperatureParamResponseMessage &response)
{
    OstrelGetTemperatureParamRequestMessage request;
    return sendsyncMessage(request, response);
}

bool KPTClientAIManager::setTemperatureParam(OstrelSetTemperatureParamRequestMessage &request)
{
    OstrelSetTemperatureParamResponseMessage response;
    return sendsyncMessage(request, response);
}

bool KPTClientAIManager::getThermalSnap(
    OstrelGetThermalSnapRequestMessage &request, OstrelGetThermalSnapResponseMessage &response)
{
    if (!send(request, response, nullptr))
        return false;
    copyPaging(response.paging);
    return true;
}

bool KPTClientAIManager::sendRequest(
    int handle, OstrelRequestMessage &request, OstrelResponseMessage &response)
{
    return sendOver(handle, request, response, nullptr);
}

QString KPTClientAIManager::getOrgaNameByChannelUid(const std::string &channelUid) const
{
    KptClient *client = KptClient::getInstance();
    const OstrelChannel *channel = client->getChannelByUid(channelUid);
    const OstrelDevice *device = channel ? client->getDevicesById(channel->get_device_id()) : nullptr;
    const OstrelGroup *orga = device ? client->getOrgaInfoById(device->get_group_id()) : nullptr;
    if (!orga)
        return QString::fromStdString(channelUid);
    return LibraryTree::translate(QString::fromStdString(orga->get_group_name()));
}
