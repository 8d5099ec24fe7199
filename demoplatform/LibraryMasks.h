#pragma once

#include <QHash>
#include <QMap>
#include <QStringList>

namespace demo {

class PlatformStore;

// The library masks the user and role editors grant: per library kind (1
// face libraries, 2 plate libraries, 3 the temporary library) and library
// id, the bits 1 add, 2 delete, 4 edit, 8 query. Face and plate libraries
// number their ids apart, so a mask is always kept with its kind.
//
// Whose masks govern a user's library pages: the administrators hold every
// bit and are never governed; a user with masks of his own holds those; a
// user without holds his role's, unless the fixture seeded library rights
// for him (the library module's own tables), which then stay his. A
// governed user sees only the libraries he holds, exactly as granted (an
// unchecked sub-library stays unheld), and lists members only of those
// with the query bit. A library a user adds is granted him with his mask on
// its parent: where his masks are kept (his own, else his role's) when the
// editors' masks govern him, else as a grant beside his seeded rights.
//
// The users module writes the tables from the editors' requests.
class LibraryMasks
{
public:
    explicit LibraryMasks(const PlatformStore &store);

    static const char *const kUserTable;
    static const char *const kRoleTable;
    // The CREATE statements of both tables.
    static QStringList createStatements();

    // Whether the editors' masks govern this user's library pages.
    bool governs(int userId) const;
    // The masks of one kind by library id: a user's own, else his role's
    // (as governs() chooses); a role's.
    QMap<int, int> userMasks(int userId, int kind) const;
    QMap<int, int> roleMasks(int roleId, int kind) const;
    // Whether the user has masks of his own from the user editor.
    bool hasOwnMasks(int userId) const;

    // One user's mask on one library (governed users only).
    int maskOn(int userId, int kind, int groupId) const;
    // The mask a user holds on one library, whoever governs it: every bit
    // for the administrators; the editors' masks for a governed user; else
    // the fixture's seeded rights (a face library's own grant, else his
    // mask on all face libraries; the nearest plate grant on the way up,
    // else his mask on all plate libraries; his temporary-library mask).
    // 0 for a library he does not hold. Every access check of a library
    // and its members reads this.
    int effectiveMask(int userId, int kind, int groupId) const;
    // The library of a member (a person of kind 1, a plate record of kind
    // 2), or 0 for an unknown member.
    int libraryOfMember(int kind, int memberId) const;
    // Grants the maker of a new library (administrators aside) the mask he
    // holds on its parent: where his masks are kept when the editors' masks
    // govern him, else as a library grant of his seeded rights.
    bool grantNewLibrary(int userId, int kind, int groupId, int parentId) const;
    // After a role's masks changed: its users' own masks keep only the bits
    // the role still holds (a library the role lost stays listed with no
    // bit, so the user does not fall back to the role's other libraries).
    bool trimUsersToRole(int roleId) const;

private:
    int roleOf(int userId) const;
    bool hasSeededRights(int userId) const;
    bool hasTable(const char *table) const;
    bool hasRows(const char *table, const char *column, int id) const;
    QMap<int, int> rows(const char *table, const char *column, int id, int kind) const;

    const PlatformStore &m_store;
    // An instance lives for one request: what it reads of the database's
    // tables, a user's role and whom the masks govern holds that long (an
    // access check reads them once per library, and the list of tables
    // costs a read of the schema each time).
    mutable QStringList m_tables;
    mutable bool m_hasTables = false;
    mutable QHash<int, int> m_roles;
    mutable QHash<int, bool> m_governed;
};

} // namespace demo
