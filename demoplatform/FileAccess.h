#pragma once

#include "FileStoreRules.h"

namespace demo {

class PlatformStore;

// The file store's folder rules (FileStoreRules) answered for one user from
// the platform's records: his functions, the channels he holds, his library
// masks, what each file is a picture of (the channel uid a name carries, or
// the snapshot, plate or library member whose picture it is) and who
// uploaded it. server names the store: "platform", or an analysis server's
// uid; the records are the platform's for every store.
class FileAccess
{
public:
    explicit FileAccess(const PlatformStore &store);

    // 0, or -6047 when userId may not have that access to the remote name.
    int check(
        int userId, const QString &server, const QString &remoteName, FileStoreRules::Access access) const;
    // What the remote name is a picture of, as the records say.
    FileStoreRules::Subject subjectOf(
        const QString &server, const QString &remoteName, FileStoreRules::Of of, int libraryKind) const;

private:
    QString channelOf(const QString &name) const;

    const PlatformStore &m_store;
};

} // namespace demo
