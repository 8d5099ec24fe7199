#pragma once

#include <OstrelGetUserResponseMessage.h>

#include <QString>

#include <vector>

// The current user as login loaded him: the user record, his menu
// privileges and, per menu privilege, the channel privileges it grants.
// GUI thread; replaced at every login.
class UserPrivileges
{
public:
    void reset() { m_response = OstrelGetUserResponseMessage(); }
    OstrelGetUserResponseMessage &response() { return m_response; }
    const OstrelGetUserResponseMessage &response() const { return m_response; }

    // The first user; false (user untouched) when there is none.
    bool currentUser(OstrelUser &user) const;
    int currentUserId() const;

    // Menu privileges in cached order.
    std::vector<OstrelMenuPrivilege> menuPrivileges() const;
    bool menuPrivilegeById(int id, OstrelMenuPrivilege &privilege) const;
    // Privileges whose code is six characters and begins with parentCode.
    std::vector<OstrelMenuPrivilege> subMenuPrivileges(const QString &parentCode) const;
    std::vector<OstrelChannelPrivilege> channelPrivilegesOfMenu(int menuPrivilegeId) const;
    // Those of every menu privilege, one menu after the other (a privilege
    // granted by two menus appears twice).
    std::vector<OstrelChannelPrivilege> allChannelPrivileges() const;
    // The platform took these menus away from the current user.
    void removeMenus(const std::vector<int32_t> &menuIds);

private:
    OstrelGetUserResponseMessage m_response;
};
