#pragma once

#include "CuKPTClientManager.h"

#include <Node.h>
#include <OstrelMessages.h>

#include <QVector>

#include <vector>

// The platform's user and role requests: add, change and delete users and
// roles, read one together with its device and channel privileges (pages of
// kPrivilegePageSize merged into the first page's record), list users by
// organization, by role or page by page, list the current user's roles,
// change a password and test the current user's menu privileges.
//
// Threads: GUI thread only. The paged privilege reads serve pending GUI
// events between batches, so callers must not start a second read into the
// same response meanwhile.
class CuKPTClientUserManager : public CuKPTClientManager
{
public:
    static constexpr int kPrivilegePageSize = 100;

    static CuKPTClientUserManager *getInstance();

    bool ModifyUserPassword(
        OstrelModifyUserPasswordRequestMessage &request, OstrelModifyUserPasswordResponseMessage &response);
    // A negative id in a successful answer is the failure code.
    bool addRole(OstrelAddRoleRequestMessage &request, int &roleId);
    bool addUser(OstrelAddUserRequestMessage &request, int &userId);
    bool deleteRoles(const std::vector<int32_t> &roleIds);
    bool deleteUsers(const std::vector<int32_t> &userIds);
    // The filled add request is copied into the matching modify request.
    bool updateRole(OstrelAddRoleRequestMessage &request);
    bool updateUser(OstrelAddUserRequestMessage &request);

    // False as well when the answer holds no role.
    bool getRoleInfo(int roleId, OstrelGetRoleResponseMessage &response);
    // The role, the tree items of its organization and the organizations
    // below it appended to nodes, and every page of its privileges merged
    // into privileges. A failing later page leaves the earlier ones merged.
    bool getRoleChannel(int roleId, OstrelGetRoleResponseMessage &role,
        OstrelGetRoleChannelResponseMessage &privileges, QVector<Node> &nodes);
    bool getUserInfo(
        int userId, OstrelGetUserResponseMessage &user, OstrelGetUserChannelResponseMessage &privileges);

    // The listings copy the answer's paging into m_objPageInfo whatever the
    // result (no value raised to 0).
    bool listUserRoles(std::vector<OstrelRole> &roles);
    bool listUsersOfOrga(int orgaId, std::vector<OstrelUser> &users);
    // One page of them; the paging state follows the answer (m_objPageInfo).
    bool listUsersOfOrga(int orgaId, int pageNum, int pageSize, std::vector<OstrelUser> &users);
    bool listUsersById(int roleId, std::vector<OstrelUser> &users);
    bool listUsers(int pageNum, int pageSize, std::vector<OstrelUser> &users);
    // Sends nothing: the platform keeps no roles per organization, so the
    // organization page's test never blocks a deletion.
    bool listOrgaRoles(int orgaId, std::vector<OstrelRole> &roles);

    bool hasMenuPrivilege(int menuId) const;

private:
    CuKPTClientUserManager() = default;

    bool listUsers(OstrelGetUserRequestMessage &request, std::vector<OstrelUser> &users);
    bool addRecord(int (*exchange)(int, OstrelRequestMessage &, OstrelResponseMessage &),
        OstrelRequestMessage &request, const char *what, int &newId);
    template <typename Request, typename Response>
    bool readPrivilegePages(int (*exchange)(int, OstrelRequestMessage &, OstrelResponseMessage &),
        Request &request, Response &first, const char *pageFailure);
};
