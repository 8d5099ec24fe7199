#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

namespace demo {

// Pictures uploaded into a store's "register/" folder that no record names
// yet: a client uploads a person's face first and then sends the person
// that names it, so between the two the file is "pending". A pending upload
// the person never came for (refused, or the import cancelled) would stay
// for ever; it goes
// - when its uploader asks for it (remove, OstrelDelUploadRequestMessage),
// - when the session that uploaded it ends: the person that names it must
//   come over that session (a client's task does not outlive its login),
// - at the platform's next start (sweep), as no session outlives the
//   platform.
// A file that a record names by then is kept, whoever asks. On the engine
// thread only.
class PendingUploads
{
public:
    // Whether a record (a person, plate or stranger) names the remote name.
    using IsNamed = std::function<bool(const QString &remoteName)>;

    explicit PendingUploads(IsNamed isNamed);

    // Whether uploads under that remote name are kept track of.
    static bool isTracked(const QString &remoteName);

    // A complete upload reached its file.
    void stored(const QString &path, const QString &remoteName, qint64 sessionSerial, int userId);
    // Removes the pending uploads of these files that userId made (or that
    // session made) and no record names; the number removed.
    int remove(const QStringList &paths, qint64 sessionSerial, int userId);
    // The session ended: its uploads that no record names go.
    int sessionEnded(qint64 sessionSerial);
    // Removes the files under root's "register/" folder that no record
    // names; the number removed.
    int sweep(const QString &root) const;

private:
    struct Upload {
        QString remoteName;
        qint64 sessionSerial = 0;
        int userId = 0;
    };
    bool removeIfUnnamed(const QString &path, const QString &remoteName) const;

    IsNamed m_isNamed;
    QHash<QString, Upload> m_uploads; // by the file's path
};

} // namespace demo
