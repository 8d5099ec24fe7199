/*
 * Carries out the user and role requests of the platform and merges paged privileges into one
 * record. The blocking SDK calls run inside keepingResults, and the code is assigned to
 * m_nLastResult afterwards, so a request nested in the wait cannot replace it. Reading a role's or
 * user's privileges fetches the first page, then readPrivilegePages requests the rest and
 * mergePrivilegePage moves each into the first. The user listings differ only in the request
 * fields they fill and share one private listUsers, which also stores the paging. Updates reuse
 * the add requests by copying their contents into modify requests.
 */
#include "CuKPTClientUserManager.h"

#include "KptClient.h"

#include <OstrelMessageRegistry.h>
#include <ZizariSdk.h>

#include <QCoreApplication>
#include <QDebug>

#include <utility>

namespace {

// Number of records merged between two rounds of GUI events. A larger value merges with fewer
// interruptions but lets the GUI wait longer.
constexpr int kEventBatch = 50;

// The query field of a user request.
constexpr int kQuerySingle = 0; // one user by id, or the users of a role
constexpr int kQueryOnBehalf = 1; // the users the current user may see

// Read anew for each exchange, so every page of a paged read uses the handle that is current at
// that moment.
int loginHandle()
{
    return KptClient::getInstance()->m_nLoginHandle;
}

// Moves one further page of privileges into the first page's record,
// serving GUI events between batches so a large role never freezes the GUI.
// The page is taken apart: moving its records instead of copying them
// halves the allocations of a large role's read.
void mergePrivilegePage(OstrelDeviceChannelPrivilege &into, OstrelDeviceChannelPrivilege &&page)
{
    int count = 0;
    // Room for both pages is made at once, so the vector does not have to grow repeatedly while
    // the devices are moved in.
    into.devices.reserve(into.devices.size() + page.devices.size());
    for (OstrelDevice &device : page.devices) {
        into.devices.push_back(std::move(device));
        // Events are served after the first device and then after every 50th: with 120 devices
        // that is after 1, 50 and 100.
        if (++count == 1 || count % kEventBatch == 0)
            QCoreApplication::processEvents();
    }
    count = 0;
    for (auto &entry : page.channels) {
        // Channels and their privileges are stored by key, so an entry on a later page replaces an
        // earlier one with the same key. Devices, in contrast, are appended without a check for
        // duplicates.
        into.channels[entry.first] = std::move(entry.second);
        if (++count % kEventBatch == 0)
            QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    count = 0;
    for (auto &entry : page.channel_privileges) {
        into.channel_privileges[entry.first] = std::move(entry.second);
        if (++count % kEventBatch == 0)
            QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
}

} // namespace

CuKPTClientUserManager *CuKPTClientUserManager::getInstance()
{
    static CuKPTClientUserManager *instance = new CuKPTClientUserManager; // never freed
    return instance;
}

bool CuKPTClientUserManager::ModifyUserPassword(
    OstrelModifyUserPasswordRequestMessage &request, OstrelModifyUserPasswordResponseMessage &response)
{
    m_nLastResult = keepingResults([&] { return KPT_SendReqAndRecvResp(loginHandle(), request, response); });
    if (m_nLastResult != 0) {
        qDebug() << "CuKPTClientUserManager::ModifyUserPassword failed! " << getLastErrorString();
        return false;
    }
    return true;
}

bool CuKPTClientUserManager::addRecord(int (*exchange)(int, OstrelRequestMessage &, OstrelResponseMessage &),
    OstrelRequestMessage &request, const char *what, int &newId)
{
    // The answer object is made to fit the request, which lets one function serve both roles and
    // users.
    std::unique_ptr<OstrelResponseMessage> response = ostrel::createAnswerFor(request);
    // The exchange function has to match the request type; addRole and addUser supply the matching
    // pairs.
    m_nLastResult = keepingResults([&] { return exchange(loginHandle(), request, *response); });
    if (m_nLastResult != 0) {
        qDebug() << "add" << what << "error " << getLastResult();
        return false;
    }
    // Both answers carry the new id as their only field.
    const int id = response->IsType("OstrelAddRoleResponseMessage")
        ? static_cast<OstrelAddRoleResponseMessage &>(*response).id
        : static_cast<OstrelAddUserResponseMessage &>(*response).id;
    // The code of the exchange can be 0 although the platform refused the record. An id of -5, for
    // example, becomes the last result, so getLastErrorString translates it, and newId keeps its
    // old value. An id of 0 counts as success.
    if (id < 0) {
        m_nLastResult = id;
        qDebug() << "add" << what << "failed " << id;
        return false;
    }
    qDebug() << "add" << what << "ok " << id;
    newId = id;
    return true;
}

bool CuKPTClientUserManager::addRole(OstrelAddRoleRequestMessage &request, int &roleId)
{
    return addRecord(KPT_AddRole, request, "role", roleId);
}

bool CuKPTClientUserManager::addUser(OstrelAddUserRequestMessage &request, int &userId)
{
    return addRecord(KPT_AddUser, request, "user", userId);
}

bool CuKPTClientUserManager::deleteRoles(const std::vector<int32_t> &roleIds)
{
    OstrelDelRoleRequestMessage request;
    request.setListID(roleIds);
    OstrelDelRoleResponseMessage response;
    m_nLastResult = keepingResults([&] { return KPT_DeleteRoles(loginHandle(), request, response); });
    return m_nLastResult == 0;
}

bool CuKPTClientUserManager::deleteUsers(const std::vector<int32_t> &userIds)
{
    OstrelDelUserRequestMessage request;
    request.setListID(userIds);
    OstrelDelUserResponseMessage response;
    m_nLastResult = keepingResults([&] { return KPT_DeleteUsers(loginHandle(), request, response); });
    return m_nLastResult == 0;
}

// Only what is copied here reaches the platform: the role, its menu privileges, the person groups
// and the channel privileges. A field added to the add request needs a copying line here as well.
bool CuKPTClientUserManager::updateRole(OstrelAddRoleRequestMessage &request)
{
    OstrelModifyRoleRequestMessage modify;
    modify.setRole(request.getRole());
    for (int32_t menuId : request.getMenuPrivilegeID())
        modify.addMenuPrivilegeID(menuId);
    modify.setPersonGroupList(request.getPersonGroupList());
    // Each channel id is paired with the privilege that the same request holds for it, so both
    // stay together in the modify request.
    for (int32_t channelId : request.getChannelID())
        modify.addChannelPrivilegeID(channelId, request.getChannelPrivilegeID(channelId));
    OstrelModifyRoleResponseMessage response;
    m_nLastResult = keepingResults([&] { return KPT_ModifyRole(loginHandle(), modify, response); });
    return m_nLastResult == 0;
}

// Works like updateRole, with the user's role ids copied in addition.
bool CuKPTClientUserManager::updateUser(OstrelAddUserRequestMessage &request)
{
    OstrelModifyUserRequestMessage modify;
    modify.setUser(request.getUser());
    for (int32_t roleId : request.getRoleID())
        modify.addRoleID(roleId);
    for (int32_t menuId : request.getMenuPrivilegeID())
        modify.addMenuPrivilegeID(menuId);
    for (int32_t channelId : request.getChannelID())
        modify.addChannelPrivilegeID(channelId, request.getChannelPrivilegeID(channelId));
    modify.setPersonGroupList(request.getPersonGroupList());
    OstrelModifyUserResponseMessage response;
    m_nLastResult = keepingResults([&] { return KPT_ModifyUser(loginHandle(), modify, response); });
    return m_nLastResult == 0;
}

bool CuKPTClientUserManager::getRoleInfo(int roleId, OstrelGetRoleResponseMessage &response)
{
    OstrelGetRoleRequestMessage request;
    request.role_id = roleId;
    m_nLastResult = keepingResults([&] { return KPT_GetRoles(loginHandle(), request, response); });
    // An answer without a role makes this return false while the last result stays 0, so a false
    // return does not imply a non-zero code. Callers may take the first role after a true return.
    if (m_nLastResult != 0 || response.getRole().empty()) {
        qCritical().noquote() << "getRoleInfo of " + QString::number(roleId) + "failed!";
        return false;
    }
    return true;
}

// Expects page 1 in first, already read with the same request and exchange function. Only page_num
// changes from page to page, so the id and the page size set by the caller apply to all of them.
template <typename Request, typename Response>
bool CuKPTClientUserManager::readPrivilegePages(
    int (*exchange)(int, OstrelRequestMessage &, OstrelResponseMessage &), Request &request, Response &first,
    const char *pageFailure)
{
    // With a page count of 3 the loop requests pages 2 and 3; with 0 or 1 it requests nothing and
    // the read succeeds.
    const int pageCount = first.paging.page_count;
    for (int page = 2; page <= pageCount; ++page) {
        request.page_num = page;
        // A fresh answer for each page, because the merge moves the contents out of it.
        Response next;
        m_nLastResult = keepingResults([&] { return exchange(loginHandle(), request, next); });
        if (m_nLastResult != 0) {
            qWarning() << pageFailure;
            // Pages merged before the failure stay in first, so after a false return the record
            // may be incomplete.
            return false;
        }
        // The merge serves events too: keep this call's result through it.
        keepingResults([&] {
            mergePrivilegePage(first.device_channel_privilege, std::move(next.device_channel_privilege));
        });
    }
    return true;
}

bool CuKPTClientUserManager::getRoleChannel(int roleId, OstrelGetRoleResponseMessage &role,
    OstrelGetRoleChannelResponseMessage &privileges, QVector<Node> &nodes)
{
    // The role has to be read first, since its organization decides which tree items are loaded.
    if (!getRoleInfo(roleId, role))
        return false;
    // Taking the front element is valid because getRoleInfo returns false for an empty role list.
    KptClient::getInstance()->getOrgaItemListById(role.getRole().front().get_group_id(), nodes);
    OstrelGetRoleChannelRequestMessage request;
    request.role_id = roleId;
    // Numbering starts at 1; readPrivilegePages continues from 2 with this same request.
    request.page_num = 1;
    request.page_size = kPrivilegePageSize;
    m_nLastResult = keepingResults([&] { return KPT_GetRoleChannel(loginHandle(), request, privileges); });
    if (m_nLastResult != 0) {
        qCritical().noquote() << "KPT_GetRoleChannel of " + QString::number(roleId) + "failed!";
        return false;
    }
    return readPrivilegePages(KPT_GetRoleChannel, request, privileges, "KPT_GetRoleChannel() failed!");
}

// Two steps, the user and then the privileges. If the second fails, user is already filled
// although the result is false.
bool CuKPTClientUserManager::getUserInfo(
    int userId, OstrelGetUserResponseMessage &user, OstrelGetUserChannelResponseMessage &privileges)
{
    OstrelGetUserRequestMessage userRequest;
    userRequest.user_id = userId;
    userRequest.query_type = kQuerySingle;
    m_nLastResult = keepingResults([&] { return KPT_GetUsers(loginHandle(), userRequest, user); });
    // Only the code decides here; unlike in getRoleInfo, an empty list in the answer does not
    // count as a failure.
    if (m_nLastResult != 0) {
        qCritical().noquote() << "KPT_GetUsers of " + QString::number(userId) + "failed!";
        return false;
    }
    OstrelGetUserChannelRequestMessage request;
    request.user_id = userId;
    request.page_num = 1;
    request.page_size = kPrivilegePageSize;
    m_nLastResult = keepingResults([&] { return KPT_GetUserChannel(loginHandle(), request, privileges); });
    if (m_nLastResult != 0) {
        qCritical().noquote() << "KPT_GetUserChannel of " + QString::number(userId) + "failed!";
        return false;
    }
    return readPrivilegePages(KPT_GetUserChannel, request, privileges, "KPT_GetUserChannel() failed!");
}

bool CuKPTClientUserManager::listUserRoles(std::vector<OstrelRole> &roles)
{
    OstrelGetRoleRequestMessage request;
    request.user_id = KptClient::getInstance()->m_nUserId;
    OstrelGetRoleResponseMessage response;
    m_nLastResult = keepingResults([&] { return KPT_GetRolesByUser(loginHandle(), request, response); });
    // Copied before the code is tested, so a failed request also replaces the caller's list, with
    // whatever the answer holds.
    roles = response.getRole();
    return m_nLastResult == 0;
}

// Common end of the user listings. The caller's list is replaced whether or not the request
// succeeded, so the return value must be checked before an empty list is taken to mean that there
// are no users.
bool CuKPTClientUserManager::listUsers(OstrelGetUserRequestMessage &request, std::vector<OstrelUser> &users)
{
    OstrelGetUserResponseMessage response;
    m_nLastResult = keepingResults([&] { return KPT_GetUsers(loginHandle(), request, response); });
    users = response.getUserList();
    // Has to follow the exchange: keepingResults restores the old paging when it ends, which would
    // undo an earlier copy.
    copyPaging(response.paging);
    return m_nLastResult == 0;
}

// Sets no page fields, so the request's own defaults decide how much is returned; the overload
// below asks for a particular page.
bool CuKPTClientUserManager::listUsersOfOrga(int orgaId, std::vector<OstrelUser> &users)
{
    OstrelGetUserRequestMessage request;
    request.user_id = KptClient::getInstance()->m_nUserId;
    request.query_type = kQueryOnBehalf;
    request.group_id = orgaId;
    return listUsers(request, users);
}

bool CuKPTClientUserManager::listUsersOfOrga(int orgaId, int pageNum, int pageSize, std::vector<OstrelUser> &users)
{
    OstrelGetUserRequestMessage request;
    request.user_id = KptClient::getInstance()->m_nUserId;
    request.query_type = kQueryOnBehalf;
    request.group_id = orgaId;
    request.page_num = pageNum;
    request.page_size = pageSize;
    return listUsers(request, users);
}

// The id is that of a role, not of a user: it goes into role_id, and user_id is left unset.
bool CuKPTClientUserManager::listUsersById(int roleId, std::vector<OstrelUser> &users)
{
    OstrelGetUserRequestMessage request;
    request.query_type = kQuerySingle;
    request.role_id = roleId;
    return listUsers(request, users);
}

// Leaves group_id unset, so unlike listUsersOfOrga it names no organization to narrow the list.
bool CuKPTClientUserManager::listUsers(int pageNum, int pageSize, std::vector<OstrelUser> &users)
{
    OstrelGetUserRequestMessage request;
    request.user_id = KptClient::getInstance()->m_nUserId;
    request.query_type = kQueryOnBehalf;
    request.page_size = pageSize;
    request.page_num = pageNum; // the platform pages by it; the page numbers its rows from it
    return listUsers(request, users);
}

bool CuKPTClientUserManager::listOrgaRoles(int orgaId, std::vector<OstrelRole> &roles)
{
    Q_UNUSED(orgaId);
    Q_UNUSED(roles);
    // Clears the code of an earlier request, so a caller that reads the last result after this
    // call sees success. The list passed in is left as it was.
    m_nLastResult = 0;
    return true;
}

bool CuKPTClientUserManager::hasMenuPrivilege(int menuId) const
{
    std::vector<OstrelMenuPrivilege> menus;
    // The list is fetched on each call, so the answer follows the privileges KptClient reports at
    // that moment. An empty list gives false for every id.
    KptClient::getInstance()->getCurUserMenuPrivilege(menus);
    for (const OstrelMenuPrivilege &menu : menus) {
        if (menu.get_id() == menuId)
            return true;
    }
    return false;
}
