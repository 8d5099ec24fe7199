#pragma once

#include <QPair>
#include <QString>
#include <QVector>

#include <functional>

namespace demo {

// Who may read and change the files of a file store (the platform's and each
// analysis server's) by the top folder of the remote name, as the request
// rules say who may send a request: one row per folder, the functions (menu
// ids) of which the user must hold one, and what the folder's files are
// pictures of. A folder no row names (and a name without a folder) is the
// administrators' alone. Folder names compare without case, as a client on a
// case-blind disk names them.
//
// - a channel's pictures (snapshots, comparisons, plates, thermal pictures):
//   the user must hold that channel; nobody but the servers writes them;
// - library members' pictures (faces, plates, strangers, and the uploads of
//   register/ a person names): read by the pages that show library persons,
//   or by a library page with the query bit on a library the picture
//   belongs to; changed by a library page, with the edit bit on every
//   library it belongs to; named in a stored record by a library page with
//   the edit bit on one of them;
// - a picture of those folders that no member names (a pending upload, a
//   sample of the face search): its uploader's alone, while he holds a page
//   that uploads there; a name nobody has uploaded to is a new upload for
//   those pages, and, while no such file is stored, names nothing (the
//   request naming it is its handler's to refuse); a stored file nobody
//   uploaded is the administrators' (nobody else reads, replaces or names
//   it);
// - a picture of those folders that only the alarm history names (a
//   deleted person's face on his alarms): read by the pages that show
//   library persons, changed by nobody but the administrators.
// A locked user's sessions reach no file (FileAccess).
class FileStoreRules
{
public:
    // Use: naming the file in a record a request stores (a person's face, a
    // map's picture), which makes it a picture of that record.
    enum class Access { Read, Change, Use };
    // What the files of a folder are pictures of.
    enum class Of { Nothing, Channel, Library };

    // What a stored file is a picture of, as the platform's records say.
    static constexpr int kNoUploader = -1;
    struct Subject {
        QString channelUid; // empty: no channel known
        QVector<QPair<int, int>> libraries; // (kind, library id) of the members it is a picture of
        // A comparison or alarm record names it (FileReferences), though no
        // member does any more.
        bool isInHistory = false;
        int uploaderId = kNoUploader; // the user who uploaded it (0: a server's own session)
        bool isStored = false; // whether the store holds a file of that name
    };

    // What the rules ask about the user whose session moves the file.
    struct Holder {
        int userId = 0;
        bool isAdministrator = false;
        std::function<bool(int menuId)> holdsMenu;
        std::function<bool(const QString &channelUid)> holdsChannel;
        std::function<int(int kind, int libraryId)> maskOn; // library mask bits
        // What the remote name is a picture of, and who uploaded it; asked
        // only for folders whose files are pictures of something
        // (libraryKind: 1 face, 2 plate, 3 temporary).
        std::function<Subject(const QString &remoteName, Of of, int libraryKind)> subjectOf;
    };

    // 0, or -6047 when the holder may not have that access to the remote name.
    static int check(const QString &remoteName, Access access, const Holder &holder);
    // The top folder of a remote name ("" for a name without one).
    static QString topFolder(const QString &remoteName);
};

} // namespace demo
