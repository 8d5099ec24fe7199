#pragma once

#include <QPair>
#include <QString>
#include <QVector>

namespace demo {

class PlatformStore;

// Which stored records name a file of the stores: the one question that
// decides whether a file may go (the pending uploads' sweep and removal)
// and whose picture it is (the store rules). A name is the remote name with
// "/" between its folders; the records name a person's picture by that
// name whichever store holds it (the platform's, or an analysis server's
// copy of it).
//
// - library members: a person's faces, a plate's or a stranger's picture;
// - the comparison records, comparison alarms and over-temperature alarms,
//   which keep the matched person's face when the person is gone, so the
//   alarm history shows it for as long as the alarm is kept.
class FileReferences
{
public:
    struct Names {
        QVector<QPair<int, int>> libraries; // (kind, library id) of the members that name it
        bool isInHistory = false; // a comparison or alarm record names it
        bool isNamed() const { return !libraries.isEmpty() || isInHistory; }
    };

    explicit FileReferences(const PlatformStore &store);

    // Indexes what names a file, so that a look-up (each upload of an
    // import asks one, a removal or sweep one a file) reads no record but
    // those naming it: the library members' picture names in a table of
    // their own (library_member_files, rebuilt here and kept by triggers on
    // every change of a member), the history's picture fields by an index
    // each. After the modules have made their tables, at every start.
    static bool createIndexes(const PlatformStore &store, QString *errorText);

    // The records naming remoteName; libraryKind 0: members of every kind
    // (1 face, 2 plate, 3 temporary). A record table that cannot be read
    // counts as naming it: a file is never taken on a failed look-up.
    Names of(const QString &remoteName, int libraryKind = 0) const;
    bool isNamed(const QString &remoteName) const { return of(remoteName).isNamed(); }

private:
    const PlatformStore &m_store;
};

} // namespace demo
