/*
 * Answers privilege questions from the cached login response. The first user's id selects the menu
 * privileges, and each menu's id selects its channel privileges. menuPrivileges() returns a copy,
 * so removeMenus() edits that copy and has to store it again.
 */
#include "UserPrivileges.h"

#include <algorithm>

bool UserPrivileges::currentUser(OstrelUser &user) const
{
    if (m_response.users.empty())
        return false;
    user = m_response.users.front();
    return true;
}

int UserPrivileges::currentUserId() const
{
    // Without a user the id is 0, and the menu methods then query the response with 0.
    return m_response.users.empty() ? 0 : m_response.users.front().get_id();
}

std::vector<OstrelMenuPrivilege> UserPrivileges::menuPrivileges() const
{
    return m_response.getMenuPrivilege(currentUserId());
}

// Copies the first match out; privilege stays untouched when the result is false.
bool UserPrivileges::menuPrivilegeById(int id, OstrelMenuPrivilege &privilege) const
{
    for (const OstrelMenuPrivilege &menu : menuPrivileges()) {
        if (menu.get_id() == id) {
            privilege = menu;
            return true;
        }
    }
    return false;
}

std::vector<OstrelMenuPrivilege> UserPrivileges::subMenuPrivileges(const QString &parentCode) const
{
    const std::string parent = parentCode.toStdString();
    std::vector<OstrelMenuPrivilege> result;
    for (const OstrelMenuPrivilege &menu : menuPrivileges()) {
        const std::string &code = menu.get_menu_privilege_code();
        // With parent "0102", "010203" matches and "010301" does not. An empty parent matches
        // every six-character code, one longer than six characters none.
        if (code.size() == 6 && code.compare(0, parent.size(), parent) == 0)
            result.push_back(menu);
    }
    return result;
}

std::vector<OstrelChannelPrivilege> UserPrivileges::channelPrivilegesOfMenu(int menuPrivilegeId) const
{
    return m_response.getChannelPrivilege(menuPrivilegeId);
}

std::vector<OstrelChannelPrivilege> UserPrivileges::allChannelPrivileges() const
{
    std::vector<OstrelChannelPrivilege> result;
    for (const OstrelMenuPrivilege &menu : menuPrivileges()) {
        const std::vector<OstrelChannelPrivilege> granted = channelPrivilegesOfMenu(menu.get_id());
        result.insert(result.end(), granted.begin(), granted.end());
    }
    return result;
}

void UserPrivileges::removeMenus(const std::vector<int32_t> &menuIds)
{
    std::vector<OstrelMenuPrivilege> menus = menuPrivileges();
    // Keeps the order of the remaining menus; ids the user does not have are ignored.
    menus.erase(std::remove_if(menus.begin(), menus.end(),
                    [&](const OstrelMenuPrivilege &menu) {
                        return std::find(menuIds.begin(), menuIds.end(), menu.get_id()) != menuIds.end();
                    }),
        menus.end());
    m_response.setMenuPrivilege(currentUserId(), menus);
}
