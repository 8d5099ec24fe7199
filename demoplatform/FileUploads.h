#pragma once

#include <QString>

#include <functional>

namespace demo {

class PlatformStore;

// Who uploaded each file of the file stores: the platform's ("platform")
// and each analysis server's (its uid), by remote name with "/" between
// its folders. A name is recorded when an upload of it is accepted, so a
// second user opening the same name finds it taken; the last accepted
// upload of a name is its uploader. The store rules make a picture that no
// library member names its uploader's alone (FileStoreRules). A name's row
// goes when its file goes.
class FileUploads
{
public:
    explicit FileUploads(const PlatformStore &store);

    static bool createTable(const PlatformStore &store, QString *errorText);

    // The user who uploaded the name last (0: a server's own session), or
    // FileStoreRules::kNoUploader.
    int uploaderOf(const QString &server, const QString &remoteName) const;
    // Each false when the database refused the write.
    bool record(const QString &server, const QString &remoteName, int userId) const;
    // The file of the name goes (before it is removed: a name whose row
    // cannot be forgotten keeps its file).
    bool forget(const QString &server, const QString &remoteName) const;
    // Forgets the names whose file is not stored (an upload that never
    // completed, a file removed while the platform was down); rootOf gives
    // a server's store folder. Only while no upload runs (at start).
    bool forgetMissing(const std::function<QString(const QString &server)> &rootOf) const;

private:
    const PlatformStore &m_store;
};

} // namespace demo
