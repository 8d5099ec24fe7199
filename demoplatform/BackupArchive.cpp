/*
 * Packs a database copy and a JSON manifest into one zip, and unpacks such a zip only when its
 * contents agree with the manifest. Writing hashes the copy, puts the manifest beside it, zips
 * that folder and moves the result into place. Extracting checks the member names first, reads the
 * manifest under a size limit, then streams the named database to disk while hashing it. Both
 * directions report a failure as plain false, without a reason.
 */
#include "BackupArchive.h"

#include <OstrelFileZipPath.h>

#include <quazip5/quazip.h>
#include <quazip5/quazipfile.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QBuffer>
#include <QSet>
#include <QTemporaryDir>

namespace demo {

namespace {

const char kManifest[] = "manifest.json";
constexpr qint64 kMaxManifestBytes = 64 * 1024;

// The name is later joined to the target folder, so it must not lead out of it: "a.db" passes,
// while "..", "x/a.db" and an empty name are refused.
bool isPlainName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

} // namespace

bool BackupArchive::write(const QString &archive, const QString &databaseCopy, int kind, const QDateTime &time)
{
    QFile database(databaseCopy);
    if (!database.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&database);
    const QJsonObject manifest { { QStringLiteral("kind"), kind },
        { QStringLiteral("time"), time.toString(Qt::ISODate) },
        { QStringLiteral("database"), QFileInfo(databaseCopy).fileName() },
        { QStringLiteral("size"), database.size() },
        { QStringLiteral("sha256"), QString::fromLatin1(hash.result().toHex()) } };
    database.close();
    // The zipper below is given the copy's folder, not the file, so the manifest has to lie in
    // that same folder.
    QFile manifestFile(QFileInfo(databaseCopy).absolutePath() + QLatin1Char('/') + QLatin1String(kManifest));
    if (!manifestFile.open(QIODevice::WriteOnly) || manifestFile.write(QJsonDocument(manifest).toJson()) <= 0)
        return false;
    manifestFile.close();
    // The archive holds the whole database, device passwords included: it
    // is written in a folder of the owner's alone, made owner-only, and only
    // then takes its name beside the others.
    const QString folder = QFileInfo(archive).absolutePath();
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Staging inside the destination folder keeps the final rename within one file system. The
    // folder removes itself on return, so a failed zip leaves no half-written archive.
    QTemporaryDir staging(folder + QStringLiteral("/.backup-XXXXXX"));
    if (!staging.isValid())
        return false;
    const QString written = staging.filePath(QFileInfo(archive).fileName());
    const QByteArray target = QFile::encodeName(written);
    char buffer[300] = {};
    // The buffer also needs room for the closing zero: an encoded path of 299 bytes fits, one of
    // 300 is refused instead of being cut short.
    if (target.size() >= int(sizeof buffer))
        return false;
    qstrncpy(buffer, target.constData(), sizeof buffer);
    if (OstrelFileZipPath().zipFileToDirectory(
            QFile::encodeName(QFileInfo(databaseCopy).absolutePath()).constData(), buffer)
        != 0)
        return false;
    // QFile::rename does not overwrite, so an archive of the same name has to go first.
    QFile::remove(archive);
    return QFile::setPermissions(written, QFile::ReadOwner | QFile::WriteOwner) && QFile::rename(written, archive);
}

bool BackupArchive::extract(const QString &archive, qint64 maxBytes, const QString &folder, QString *database)
{
    const QFileInfo info(archive);
    if (!info.isFile() || info.size() > maxBytes)
        return false;
    QuaZip zip(archive);
    if (!zip.open(QuaZip::mdUnzip))
        return false;
    const QStringList names = zip.getFileNameList();
    QSet<QString> seen;
    for (const QString &name : names) {
        // Members are looked up by name later, so a repeated name would be ambiguous. One bad name
        // refuses the whole archive.
        if (!isPlainName(name) || seen.contains(name))
            return false;
        seen.insert(name);
    }
    // Copies one member to out and returns its byte count, or -1 on an error. It asks for up to
    // one byte more than the limit, so that an oversized member shows: with a limit of 10 and a
    // member of 50 bytes the count becomes 11.
    const auto read = [&zip](const QString &name, qint64 limit, QIODevice &out, QCryptographicHash *hash) {
        if (!zip.setCurrentFile(name))
            return qint64(-1);
        QuaZipFile member(&zip);
        if (!member.open(QIODevice::ReadOnly))
            return qint64(-1);
        qint64 count = 0;
        while (count <= limit) {
            const QByteArray chunk = member.read(qMin<qint64>(1024 * 1024, limit + 1 - count));
            if (chunk.isEmpty())
                break;
            count += chunk.size();
            if (hash)
                hash->addData(chunk);
            if (out.write(chunk) != chunk.size())
                return qint64(-1);
        }
        // The zip library reports a checksum mismatch when the member is closed, so the error is
        // read after that.
        member.close();
        return member.getZipError() == UNZ_OK ? count : qint64(-1);
    };
    if (!seen.contains(QLatin1String(kManifest)))
        return false;
    QBuffer manifestBytes;
    manifestBytes.open(QIODevice::WriteOnly);
    const qint64 manifestSize = read(QLatin1String(kManifest), kMaxManifestBytes, manifestBytes, nullptr);
    if (manifestSize < 0 || manifestSize > kMaxManifestBytes)
        return false;
    const QJsonObject manifest = QJsonDocument::fromJson(manifestBytes.data()).object();
    const QString name = manifest.value(QLatin1String("database")).toString();
    // A missing or non-numeric size becomes -1, which the check below refuses.
    const qint64 size = qint64(manifest.value(QLatin1String("size")).toDouble(-1));
    if (!isPlainName(name) || name == QLatin1String(kManifest) || !seen.contains(name) || size < 0 || size > maxBytes)
        return false;
    const QString path = folder + QLatin1Char('/') + name;
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The stated size is the limit: a longer member returns size + 1 and a shorter one less, and
    // both fail the comparison below.
    const qint64 written = read(name, size, out, &hash);
    out.close();
    if (written != size
        || QString::fromLatin1(hash.result().toHex())
            != manifest.value(QLatin1String("sha256")).toString().toLower()) {
        // A rejected copy does not stay in the folder, and the caller's database path is left
        // unset.
        QFile::remove(path);
        return false;
    }
    *database = path;
    return true;
}

} // namespace demo
