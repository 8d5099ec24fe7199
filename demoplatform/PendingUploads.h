#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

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
// A file that a record names by then is kept, whoever asks: whether one
// does is the platform's one question of which records name a file
// (FileReferences), asked alike by every path here. On the engine thread
// only.
class PendingUploads
{
public:
    // Whether a record (a library member, a comparison or an alarm) names
    // the remote name.
    using IsNamed = std::function<bool(const QString &remoteName)>;
    // A file removed here is gone: what the platform keeps about it (who
    // uploaded it) goes first, and false (the database refused) keeps the
    // file. server: "platform" or an analysis server's uid.
    using Gone = std::function<bool(const QString &server, const QString &remoteName)>;
    // Runs the look-ups and Gone calls of one removal as one transaction of
    // the store (thousands of files in one, not one each); false when it
    // failed, and nothing it did is kept.
    using InOneGo = std::function<bool(const std::function<bool()> &work)>;

    PendingUploads(IsNamed isNamed, Gone gone, InOneGo inOneGo);

    // Whether uploads under that remote name are kept track of.
    static bool isTracked(const QString &remoteName);

    // A complete upload reached its file.
    void stored(const QString &path, const QString &server, const QString &remoteName, qint64 sessionSerial,
        int userId);
    // What a removal did: the files removed, and those that stayed because
    // what the platform keeps about them could not be changed.
    struct Removed {
        int count = 0;
        int failed = 0;
    };

    // Removes the pending uploads of these files that userId made (or that
    // session made) and no record names. One that failed stays pending.
    Removed remove(const QStringList &paths, qint64 sessionSerial, int userId);
    // The session ended: its uploads that no record names go.
    Removed sessionEnded(qint64 sessionSerial);
    // Removes the files under the "register/" folder of the server's store
    // (its folder: root) that no record names.
    Removed sweep(const QString &root, const QString &server) const;

private:
    struct Upload {
        QString server;
        QString remoteName;
        qint64 sessionSerial = 0;
        int userId = 0;
    };
    struct File {
        QString path;
        QString server;
        QString remoteName;
    };
    // Forgets the files no record names in one go, then removes them (none
    // when the store refused).
    Removed removeUnnamed(const QVector<File> &files) const;

    IsNamed m_isNamed;
    Gone m_gone;
    InOneGo m_inOneGo;
    QHash<QString, Upload> m_uploads; // by the file's path
};

} // namespace demo
