#pragma once

#include <QDateTime>
#include <QString>

namespace demo {

// The platform's backup archive: a zip of the database copy and
// manifest.json (kind, time, database file name, size, SHA-256).
class BackupArchive
{
public:
    static bool write(const QString &archive, const QString &databaseCopy, int kind, const QDateTime &time);
    // Checks an archive before a restore uses it: at most maxBytes, plain
    // member names, a manifest naming a database member whose size and
    // digest match. The database lands in folder; false for any fault.
    static bool extract(const QString &archive, qint64 maxBytes, const QString &folder, QString *database);
};

} // namespace demo
