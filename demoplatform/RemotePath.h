#pragma once

#include <QString>

namespace demo {

// Maps a remote file name of a transfer to a path under a root folder.
// "/" and "\" both separate segments. Refused (empty result): an empty
// name, a leading separator, a drive letter ("C:"), a NUL, an empty, "." or
// ".." segment. The result never leaves the root.
class RemotePath
{
public:
    static QString resolve(const QString &root, const QString &remoteName);
};

} // namespace demo
