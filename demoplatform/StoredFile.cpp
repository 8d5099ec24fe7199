/*
 * Puts files into the stores so that a reader meets either the old file or the whole new one.
 * saveImage, write and copy differ only in how they produce the bytes; each hands that step to
 * writeOwnerOnly, which makes the folders, fills a temporary file and commits it. A failure before
 * the commit returns false and leaves the target as it was.
 */
#include "StoredFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QStringList>

namespace demo {

namespace {

constexpr QFileDevice::Permissions kOwnerFileMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOwnerFolderMode
    = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Writes the file under a temporary name, owner-only before its first
// byte, and gives it its name once whole: a reader never sees half of it.
template <typename Writer> bool writeOwnerOnly(const QString &path, Writer writeTo)
{
    if (!StoredFile::makeFolderFor(path))
        return false;
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.setPermissions(kOwnerFileMode) && writeTo(file))
        return file.commit();
    file.cancelWriting();
    return false;
}

} // namespace

QString StoredFile::rootOf(const QString &dataDir, const QString &server)
{
    return server == QLatin1String(kPlatformStore) ? dataDir + QStringLiteral("/files")
                                                   : dataDir + QStringLiteral("/yxa/%1/files").arg(server);
}

bool StoredFile::makeFolderFor(const QString &filePath)
{
    return makeFolder(QFileInfo(filePath).absolutePath());
}

bool StoredFile::makeFolder(const QString &path)
{
    // The folders missing on the way, from the innermost out.
    QStringList missing;
    // Climbs until a folder exists: for /d/a/b with only /d there it collects b, then a. The root
    // is its own parent, so a missing root has to end the loop.
    for (QFileInfo folder(path); !folder.exists(); folder.setFile(folder.absolutePath())) {
        if (folder.isRoot())
            return false;
        missing.append(folder.absoluteFilePath());
    }
    // Read backwards, because a folder can only be made once its parent is there: a, then b.
    for (auto it = missing.crbegin(); it != missing.crend(); ++it) {
        if (!QDir().mkdir(*it) && !QFileInfo(*it).isDir())
            return false; // another writer may have just made it
        QFile::setPermissions(*it, kOwnerFolderMode);
    }
    return true;
}

bool StoredFile::saveImage(const QImage &image, const QString &path, const char *format, int quality)
{
    return writeOwnerOnly(path, [&](QSaveFile &file) { return image.save(&file, format, quality); });
}

bool StoredFile::write(const QString &path, const QByteArray &bytes)
{
    return writeOwnerOnly(path, [&](QSaveFile &file) { return file.write(bytes) == bytes.size(); });
}

bool StoredFile::copy(const QString &source, const QString &target)
{
    QFile from(source);
    if (!from.open(QIODevice::ReadOnly))
        return false;
    return writeOwnerOnly(target, [&](QSaveFile &file) {
        while (!from.atEnd()) {
            // Reading a megabyte at a time keeps a large source out of memory. An empty chunk
            // before the end means a failed read, which cancels the copy.
            const QByteArray chunk = from.read(1024 * 1024);
            if (chunk.isEmpty() || file.write(chunk) != chunk.size())
                return false;
        }
        return true;
    });
}

} // namespace demo
