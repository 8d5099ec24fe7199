// Licence-plate libraries and records of the analysis request manager.

#include "KPTClientAIManager.h"

#include "KptClient.h"
#include "LibraryTree.h"

#include <QDebug>

// Reloads the plate libraries of the logged-in user. On failure the method returns before the
// lock, so the libraries loaded earlier remain usable.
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

// A library with an empty code is refused before anything is sent. Only the id is taken from the
// answer; the code stays the caller's, unlike in addPersonGroup().
bool KPTClientAIManager::addLicensePlateLibrary(
    OstrelAddArchiveGroupRequestMessage &request, OstrelAddArchiveGroupResponseMessage &response)
{
    // A copy, because the new id is set on it and the caller's request must stay as it was sent.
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

// Caches the request's library as the new record, so the request must hold all its fields, not
// only the changed ones.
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
    // The cache is changed only once the server has deleted the libraries, so after a failure it
    // still lists them.
    forgetDeleted<OstrelArchiveGroup>(m_hashPlateLibrary, request.getListID(),
        [](const OstrelArchiveGroup &r) { return r.get_group_name(); });
    return true;
}

// Replaces the cached records with those of this answer, so the cache mirrors the latest query
// rather than collecting pages. The page figures are copied along with it and belong to the same
// query.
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

// Only logs the addition. The new record enters the cache with the next getArchive(), which also
// decides whether it belongs to the page shown.
bool KPTClientAIManager::addArchive(
    OstrelAddArchiveRequestMessage &request, OstrelAddArchiveResponseMessage &response)
{
    if (!send(request, response, "addArchive failed! "))
        return false;
    writeUserLog(kLogAdd, request.getArchive().get_name());
    return true;
}

// Stores the modified record under its id. If the last query did not return that record, it is
// added to the cache and shows up in getLicensePlateArchives() until the next query.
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

// Copies made under the lock, in arbitrary order; a caller that needs a fixed order has to sort
// them.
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

// Fetches the libraries anew and builds the nodes from the cache, not from the answer. After a
// failed fetch the tree therefore shows the earlier libraries.
QVector<Node> KPTClientAIManager::getLicensePlateGroupNodes()
{
    initLicensePlateGroup();
    QVector<Node> nodes;
    KptClient::getInstance()->organizeArchiveGroupNodes(nodes, getLicensePlateGroups());
    return nodes;
}

// Person groups and plate libraries share the LibraryTree helpers, so a change to how codes are
// built there affects both kinds.
QString KPTClientAIManager::buildArchiveGroupCode(int parentId, const QList<OstrelArchiveGroup> &groups)
{
    return LibraryTree::buildCode(parentId, groups);
}

QString KPTClientAIManager::getArchiveGroupName(const QList<OstrelArchiveGroup> &groups, int id)
{
    return LibraryTree::nameOf(groups, id);
}

// Both name and id are outputs, filled by the same helper that finds the root for person groups.
void KPTClientAIManager::getRootArchiveGroup(const QList<OstrelArchiveGroup> &groups, QString &name, int &id)
{
    LibraryTree::root(groups, name, id);
}

void KPTClientAIManager::getChildArchiveGroupNames(
    const QList<OstrelArchiveGroup> &groups, int parentId, QMap<int, QString> &names)
{
    LibraryTree::childNames(groups, parentId, names);
}
