#pragma once

#include "PlatformModule.h"

class OstrelGetRoleResponseMessage;
class OstrelRole;
class QSqlQuery;
class OstrelModifyRoleRequestMessage;
class OstrelRoleRequestMessage;
class OstrelUser;
class OstrelUserRequestMessage;

namespace demo {

// Users and roles: add, change, delete, list and read them, the privileges
// of a role in pages, and password changes. Users and roles live in the
// store's tables; what those lack (organization, real name, contact, notes,
// a role's person groups) is kept in this module's own tables.
//
// Passwords are stored salted and hashed; no answer ever carries one.
// Role 1 holds every device whatever a change asks; roles 1 and 2 are never
// deleted. A user may hold grants of his own (menus, channel privileges,
// library masks) within his role's; nobody grants beyond what he holds.
class UsersModule : public PlatformModule
{
public:
    using PlatformModule::PlatformModule;

    QString name() const override { return QStringLiteral("users"); }
    bool createTables(QString *errorText) override;
    bool seed(const QJsonObject &fixture, QString *errorText) override;
    QVector<HandlerEntry> handlers() override;

private:
    int getUsers(const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);
    int addUser(const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);
    int modifyUser(
        const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);
    int deleteUsers(
        const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);
    int changePassword(
        const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);
    int getRoles(const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);
    int addRole(const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);
    int modifyRole(
        const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);
    int deleteRoles(
        const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);
    int getRoleChannels(
        const OstrelMessage &request, OstrelResponseMessage &answer, const RequestContext &context);

    bool mayManageUsers(const RequestContext &context) const;
    // Whether a role change leaves the role's menus, channel privileges and
    // library masks as they are.
    bool keepsPrivileges(int roleId, const OstrelRoleRequestMessage &request) const;
    bool isOwnRoleGrowth(const RequestContext &context, const OstrelRoleRequestMessage &request) const;
    int growOwnRole(const RequestContext &context, const OstrelModifyRoleRequestMessage &request);
    // 0 when the session's user may hand out what a role request grants
    // (menus and channel privileges he holds himself), or what a role holds;
    // the administrators excepted. Else -6047.
    int mayGrant(const RequestContext &context, const OstrelRoleRequestMessage &request) const;
    int mayGrantRole(const RequestContext &context, int roleId) const;
    int mayGrantUser(const RequestContext &context, const OstrelUserRequestMessage &request) const;
    bool holdsChannel(int userId, int roleId, int channelId, int privilegeId) const;
    // The requester's mask on one library of a kind (1 face, 2 plate, 3 temporary).
    int maskOf(int userId, int kind, int groupId) const;
    bool writeUserGrants(int userId, const OstrelUserRequestMessage &request, bool isRoleKept) const;
    void fillProfile(OstrelUser &user) const;
    OstrelUser userRecord(const QSqlQuery &row) const;
    int listUsers(const QString &where, const QVariantList &values, int pageNum, int pageSize,
        OstrelResponseMessage &answer) const;
    int nameClash(const QString &table, const QString &name, int exceptId) const;
    bool writeUser(int userId, const OstrelUserRequestMessage &request, bool isNew) const;
    bool writeRole(int roleId, const OstrelRoleRequestMessage &request, int creatorId) const;
    bool roleExists(int roleId) const;
    // 0, or the code that refuses the request's name or role.
    int checkUser(const OstrelUserRequestMessage &request, int userId) const;
    int checkRole(const OstrelRoleRequestMessage &request, int roleId) const;
    // Stores the role; what it no longer grants, its users lose at once.
    int saveRole(int roleId, const OstrelRoleRequestMessage &request, const RequestContext &context) const;
    // The id after the largest of a table, or 0 on failure.
    int nextId(const QString &table) const;
    OstrelRole roleRecord(int roleId) const;
    void appendRole(int roleId, OstrelGetRoleResponseMessage &response) const;
};

} // namespace demo
