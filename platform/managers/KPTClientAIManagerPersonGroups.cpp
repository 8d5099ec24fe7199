// The person groups (face libraries) of the analysis request manager.

#include "KPTClientAIManager.h"

#include "KptClient.h"
#include "LibraryTree.h"

#include <QDebug>
#include <QSet>

#include <algorithm>

namespace {

// Copies the records in their order, since the node builder is given a QList while the answer
// holds a std::vector.
template <typename T> QList<T> toList(const std::vector<T> &records)
{
    return QList<T>(records.begin(), records.end());
}

} // namespace

// Reloads the whole cache for the logged-in user. The request runs before the lock is taken, so
// the mutex is held only while the hash is refilled, and a failure keeps the previous groups.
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

// Builds the tree from a fresh request and leaves m_hashPersonGroup untouched. An empty result can
// mean two zero ids, a failed request or no groups.
QVector<Node> KPTClientAIManager::getPersonGroupTreeNodesByIdNew(int roleId, int userId, int groupKind)
{
    QVector<Node> nodes;
    if (roleId == 0 && userId == 0) {
        qWarning() << "getPersonGroupTreeNodesByIdNew failed! userId and roleId can not both 0!";
        return nodes;
    }
    OstrelGetArchiveGroupRequestMessage request;
    // The role wins when both ids are given: roleId 3 with userId 7 sends role_id 3 and does not
    // set user_id.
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

// The code is checked before anything is sent. The group is cached from a copy of the request's
// record.
bool KPTClientAIManager::addPersonGroup(
    OstrelAddPersonGroupRequestMessage &request, OstrelAddPersonGroupResponseMessage &response)
{
    OstrelPersonGroup group = request.getPersonGroup();
    if (refuseEmptyCode(group.get_code(), "addPersonGroup"))
        return false;
    if (!send(request, response, "addPersonGroup failed! "))
        return false;
    // Id and code come from the answer, so the cache holds what the server reported even if its
    // code differs from the one sent. Later codes are built from these cached groups.
    group.set_id(response.id);
    group.set_code(response.group_code);
    {
        std::lock_guard<std::mutex> locker(m_cacheMutex);
        m_hashPersonGroup.insert(group.get_id(), group);
    }
    writeUserLog(kLogAdd, group.get_group_name());
    return true;
}

// The request's group replaces the cached one as a whole, not field by field. It must therefore
// carry the complete record, or fields left unset overwrite cached values.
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
    // Runs only after the server has accepted the deletion. The lambda gives the shared helper the
    // name of a group, as the record types name their getters differently.
    forgetDeleted<OstrelPersonGroup>(m_hashPersonGroup, request.getListID(),
        [](const OstrelPersonGroup &r) { return r.get_group_name(); });
    return true;
}

// Derives the new group's code from the cached groups, so the cache must be loaded first.
// addPersonGroup() then caches the new group, which lets the next call take it into account. The
// id is written on success only.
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

// Returns copies, so callers can walk the list without the mutex. The order is that of the hash,
// thus arbitrary.
QList<OstrelPersonGroup> KPTClientAIManager::getPersonGroups() const
{
    std::lock_guard<std::mutex> locker(m_cacheMutex);
    return m_hashPersonGroup.values();
}

// An unknown id yields a default-constructed group and adds nothing to the cache.
OstrelPersonGroup KPTClientAIManager::getPersonGroupById(int id) const
{
    std::lock_guard<std::mutex> locker(m_cacheMutex);
    return m_hashPersonGroup.value(id);
}

// Reloads before building, so each call costs a request. If the reload fails, the nodes are built
// from the groups cached earlier.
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

// Returns -1 when no group in the list has the id; the first match decides.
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

// Walks from the group up to stopId and puts each name in front, the stop group's included. Take 1
// "Root", 5 "A" under 1 and 9 "B" under 5, with names that translate to themselves: (9, 1) gives
// "Root/A/B" and (9, 5) gives "A/B". If stopId is not on the way up, the walk goes on until a
// parent is missing. An unknown groupId gives an empty string.
QString KPTClientAIManager::getPersonGroupPath(int groupId, int stopId) const
{
    // The walk uses its own copy, so the mutex is not held meanwhile. QHash shares its data
    // implicitly, which makes the copy cheap.
    QHash<int, OstrelPersonGroup> groups;
    {
        std::lock_guard<std::mutex> locker(m_cacheMutex);
        groups = m_hashPersonGroup;
    }
    auto group = groups.constFind(groupId);
    if (group == groups.constEnd())
        return QString();
    QString path = LibraryTree::translatedName(*group);
    // Ids already visited. Without them, two groups naming each other as parent would keep the
    // loop running forever.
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

// Puts the root's name in front whatever the chain looks like, and translates only the group's own
// name and the root's; names in between are used as stored. For 9 "B" under 5 "A" under the root,
// the result is the root's name followed by "/A/B".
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
    // Stops below the root, because the return line adds the root's name and it would otherwise
    // appear twice. The contains() test also ensures that operator[] in the body finds an entry
    // instead of inserting an empty one.
    while (parentId != kRootGroupId && groups.contains(parentId) && !seen.contains(parentId)) {
        seen.insert(parentId);
        const OstrelPersonGroup &parent = groups[parentId];
        name.prepend(QString::fromStdString(parent.get_group_name()) + QLatin1Char('/'));
        parentId = parent.get_parent_id();
    }
    return LibraryTree::translatedName(groups.value(kRootGroupId)) + QLatin1Char('/') + name;
}

// Makes one node per person, with a key of group code and person id, so that sorting by key brings
// persons of one group together. The cache mutex is held for the whole method: nothing called from
// here may lock it again.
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
    // Keys compare as text, not as numbers: within a group of code "01", "01#10" comes before
    // "01#9".
    std::sort(nodes.begin(), nodes.end(), [](const Node &a, const Node &b) { return a.key < b.key; });
    return nodes;
}

QString KPTClientAIManager::buildPersonGroupCode(int parentId, const QList<OstrelPersonGroup> &groups)
{
    return LibraryTree::buildCode(parentId, groups);
}

// Resolves a path of names to a group id, creating missing groups on request. Returns 0 on
// success, -1 for an empty part, -2 without cached groups, -3 for a wrong root, -4 when a creation
// fails and -5 when a group is missing and may not be created. For "Root/A/B" with only B missing,
// A is looked up, B is created under it and id becomes B's. The id is written on success only, but
// groups created before a -4 stay.
int KPTClientAIManager::parsePersonGroupPath(
    const QString &path, int &id, const QString &separator, bool isCreatingMissing)
{
    // Empty parts are kept so that they can be refused: "Root//A", a trailing separator and an
    // empty path all return -1 instead of being read as a shorter path.
    const QStringList parts = path.split(separator, Qt::KeepEmptyParts);
    if (parts.contains(QString()))
        return -1;
    // Taken once and not refreshed in the loop, so groups created further down are not in this
    // list.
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
            // Searches the map by name. Since 0 stands for "not found", a child's id must not be
            // 0; among children of the same name the smallest id is taken.
            const int childId = children.key(parts.at(i), 0);
            if (childId != 0) {
                currentId = childId;
                continue;
            }
        }
        if (!isCreatingMissing)
            return -5;
        int newId = 0;
        if (!autoCreatePersonGroup(currentId, parts.at(i), QStringLiteral("auto creat"), newId))
            return -4;
        currentId = newId;
        isCreating = true;
    }
    id = currentId;
    return 0;
}
