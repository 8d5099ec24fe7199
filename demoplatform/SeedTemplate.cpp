/*
 * Fills a data folder by copying a cached seeded one, and seeds that cached folder first when it
 * is not finished. copyInto() derives the folder's key, checks for the ready mark, and only
 * without it takes the lock and calls make(); copyTree() then runs without the lock. That works
 * because the mark is written last and a marked folder is not changed here again.
 */
#include "SeedTemplate.h"

#include "PlatformEngine.h"
#include "PlatformOptions.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLockFile>

namespace demo {

namespace {

constexpr qint64 kSlotSeconds = 600;
// Marks a finished folder: a folder without it was left by a process that
// died while seeding.
constexpr char kReadyMark[] = ".seeded";
// What a running platform writes beside its data; never part of a copy.
const QStringList kNotCopied { QString::fromLatin1(kReadyMark), QStringLiteral("journal.jsonl"),
    QStringLiteral("ctl.sock"), QString::fromLatin1(PlatformEngine::kDataLockName) };

// The key hashes the fixture's content, not its path, so equal files share a folder. An empty
// result means failure; a real key has at least its dash.
QString fixtureKey(const PlatformOptions &options, QString *errorText)
{
    QFile fixture(
        options.seedFile.isEmpty() ? QStringLiteral(":/platform/default-fixture.json") : options.seedFile);
    if (!fixture.open(QIODevice::ReadOnly)) {
        *errorText = QStringLiteral("cannot read the fixture %1").arg(fixture.fileName());
        return QString();
    }
    const QByteArray hash = QCryptographicHash::hash(fixture.readAll(), QCryptographicHash::Sha1).toHex().left(16);
    // Integer division: seconds 1200 to 1799 all give slot 2. The key is taken once per copy, so
    // seeding that runs past a slot's end keeps its folder.
    const qint64 slot = QDateTime::currentSecsSinceEpoch() / kSlotSeconds;
    return QStringLiteral("%1-%2").arg(QString::fromLatin1(hash)).arg(slot);
}

} // namespace

bool SeedTemplate::copyInto(const PlatformOptions &options, QString *errorText)
{
    const QString key = fixtureKey(options, errorText);
    if (key.isEmpty())
        return false;
    const QDir cache(options.seedCacheDir);
    if (!cache.mkpath(QStringLiteral("."))) {
        *errorText = QStringLiteral("cannot create the seed cache %1").arg(cache.path());
        return false;
    }
    const QString folder = cache.filePath(key);
    if (!QFile::exists(folder + QLatin1Char('/') + QLatin1String(kReadyMark))) {
        QLockFile lock(folder + QStringLiteral(".lock"));
        // Seeding may take minutes on a loaded machine: only a lock whose
        // process died is stale.
        lock.setStaleLockTime(0);
        if (!lock.lock()) {
            *errorText = QStringLiteral("cannot lock the seed cache %1").arg(cache.path());
            return false;
        }
        // Looked at again under the lock, because another process may have finished the folder
        // while this one waited. Without the mark, leftovers are removed before seeding.
        if (!QFile::exists(folder + QLatin1Char('/') + QLatin1String(kReadyMark))) {
            QDir(folder).removeRecursively();
            if (!make(options, folder, errorText))
                return false;
        }
    }
    return copyTree(folder, options.dataDir, errorText);
}

bool SeedTemplate::make(const PlatformOptions &options, const QString &folder, QString *errorText)
{
    PlatformOptions seedOptions;
    seedOptions.dataDir = folder;
    seedOptions.seedFile = options.seedFile;
    seedOptions.seedCacheDir.clear();
    // The recent snapshots are each start's own, not the seed's.
    seedOptions.addsRecentFaces = false;
    {
        // The inner block destroys the seeding engine before the mark is written, so nobody copies
        // a folder it still has open.
        PlatformEngine seeder;
        if (!seeder.seed(seedOptions, errorText))
            return false;
    }
    QFile mark(folder + QLatin1Char('/') + QLatin1String(kReadyMark));
    if (!mark.open(QIODevice::WriteOnly)) {
        *errorText = QStringLiteral("cannot finish the seeded folder %1").arg(folder);
        return false;
    }
    return true;
}

bool SeedTemplate::copyTree(const QString &from, const QString &to, QString *errorText)
{
    const QDir source(from);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = source.relativeFilePath(path);
        // The comparison uses the path relative to the root, so only top-level entries are
        // skipped, not namesakes deeper down.
        if (kNotCopied.contains(relative))
            continue;
        const QString target = to + QLatin1Char('/') + relative;
        const QFileInfo info = it.fileInfo();
        // The iterator gives a folder before its contents, so the target's parent exists by then;
        // the root itself must exist already. QFile::copy does not overwrite, so a file already
        // there fails the copy.
        const bool isCopied = info.isDir()
            ? QDir().mkpath(target) && QFile::setPermissions(target, info.permissions())
            : QFile::copy(path, target);
        if (!isCopied) {
            *errorText = QStringLiteral("cannot copy the seeded %1 to %2").arg(path, target);
            return false;
        }
    }
    return true;
}

} // namespace demo
