#pragma once

#include <QString>

#include <functional>

namespace demo {

// Who may read and change the files of a file store (the platform's and each
// analysis server's) by the top folder of the remote name, as the request
// rules say who may send a request: one row per folder, the functions (menu
// ids) of which the user must hold one. A folder no row names is open to
// every user's session. A folder may also need a right inside those
// functions (a sub-menu). Folder names compare without case, as a client on
// a case-blind disk names them.
class FileStoreRules
{
public:
    enum class Access { Read, Change };
    using HoldsFunction = std::function<bool(int menuId)>;

    // 0, or -6047 when the user holds none of the functions the remote
    // name's top folder needs for that access.
    static int check(const QString &remoteName, Access access, const HoldsFunction &holds);
    // The top folder of a remote name ("" for a name without one).
    static QString topFolder(const QString &remoteName);
};

} // namespace demo
