#include "OstrelFileZipPath.h"

#include <quazip5/quazip.h>
#include <quazip5/quazipfile.h>
#include <quazip5/quazipnewinfo.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSaveFile>

#include <cstring>

namespace {

constexpr size_t kTargetBufferBytes = 300;
constexpr qint64 kChunkBytes = 64 * 1024;

struct Entry {
    QString sourcePath;
    QString name; // inside the zip; folders end with "/"
};

// The target's path with its folder resolved, for comparing against the
// canonical paths of the source's files (the target need not exist yet).
QString resolvedTarget(const QString &target)
{
    const QFileInfo info(target);
    const QString folder = info.absoluteDir().canonicalPath();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + info.fileName();
}

// The entries of a folder, depth first, leaving out symbolic links and the
// target.
QList<Entry> folderEntries(const QString &folder, const QString &skippedPath)
{
    QList<Entry> entries;
    const QDir root(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink() || info.canonicalFilePath() == skippedPath)
            continue;
        if (info.isDir())
            entries.append({ path, root.relativeFilePath(path) + QLatin1Char('/') });
        else if (info.isFile())
            entries.append({ path, root.relativeFilePath(path) });
    }
    return entries;
}

bool addEntry(QuaZip &zip, const Entry &entry)
{
    QuaZipFile out(&zip);
    if (!out.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.name, entry.sourcePath)))
        return false;
    if (entry.name.endsWith(QLatin1Char('/'))) {
        out.close();
        return out.getZipError() == 0;
    }
    QFile in(entry.sourcePath);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QByteArray chunk;
    while (!(chunk = in.read(kChunkBytes)).isEmpty()) {
        if (out.write(chunk) != chunk.size())
            return false;
    }
    if (in.error() != QFileDevice::NoError)
        return false;
    out.close();
    return out.getZipError() == 0;
}

} // namespace

int OstrelFileZipPath::zipFileToDirectory(const char *src, char target[300])
{
    if (!src || !target || ::memchr(target, '\0', kTargetBufferBytes) == nullptr)
        return -1;
    const QString sourcePath = QString::fromUtf8(src);
    const QString targetPath = QString::fromUtf8(target);
    const QFileInfo source(sourcePath);
    if (sourcePath.isEmpty() || targetPath.isEmpty() || !source.exists())
        return -1;

    QList<Entry> entries;
    if (source.isDir())
        entries = folderEntries(source.absoluteFilePath(), resolvedTarget(targetPath));
    else
        entries.append({ source.absoluteFilePath(), source.fileName() });

    // Listed before the temporary file exists, so it never becomes an entry.
    // Without auto-close the zip never commits the file itself; only a
    // complete zip is committed, and otherwise `file` discards it.
    QSaveFile file(targetPath);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    QuaZip zip(&file);
    zip.setAutoClose(false);
    if (!zip.open(QuaZip::mdCreate))
        return -1;
    for (const Entry &entry : entries) {
        if (!addEntry(zip, entry)) {
            zip.close();
            return -1;
        }
    }
    zip.close();
    if (zip.getZipError() != 0)
        return -1;
    return file.commit() ? 0 : -1;
}
