#include "PendingUploads.h"

#include "FileStoreRules.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace demo {

namespace {
const QLatin1String kFolder("register");
} // namespace

PendingUploads::PendingUploads(IsNamed isNamed, Gone gone)
    : m_isNamed(std::move(isNamed))
    , m_gone(std::move(gone))
{
}

bool PendingUploads::isTracked(const QString &remoteName)
{
    return FileStoreRules::topFolder(remoteName).compare(kFolder, Qt::CaseInsensitive) == 0;
}

void PendingUploads::stored(
    const QString &path, const QString &server, const QString &remoteName, qint64 sessionSerial, int userId)
{
    if (isTracked(remoteName))
        m_uploads.insert(path, { server, remoteName, sessionSerial, userId });
}

PendingUploads::Outcome PendingUploads::removeIfUnnamed(
    const QString &path, const QString &server, const QString &remoteName) const
{
    if (m_isNamed(remoteName))
        return Outcome::Kept;
    if (!m_gone(server, remoteName))
        return Outcome::Failed;
    if (!QFile::remove(path)) {
        qWarning().noquote() << "platform: cannot remove the upload" << path;
        return Outcome::Kept;
    }
    return Outcome::Removed;
}

void PendingUploads::count(Removed &removed, Outcome outcome)
{
    removed.count += outcome == Outcome::Removed ? 1 : 0;
    removed.failed += outcome == Outcome::Failed ? 1 : 0;
}

PendingUploads::Removed PendingUploads::remove(const QStringList &paths, qint64 sessionSerial, int userId)
{
    Removed removed;
    for (const QString &path : paths) {
        const auto it = m_uploads.constFind(path);
        if (it == m_uploads.cend())
            continue;
        const bool isOwn = it->sessionSerial == sessionSerial || (userId > 0 && it->userId == userId);
        if (!isOwn)
            continue;
        // A named file is no longer pending: a person holds it.
        const Outcome outcome = removeIfUnnamed(path, it->server, it->remoteName);
        count(removed, outcome);
        if (outcome != Outcome::Failed)
            m_uploads.erase(it);
    }
    return removed;
}

PendingUploads::Removed PendingUploads::sessionEnded(qint64 sessionSerial)
{
    Removed removed;
    for (auto it = m_uploads.begin(); it != m_uploads.end();) {
        if (it->sessionSerial != sessionSerial) {
            ++it;
            continue;
        }
        // One that failed is left to the next start's sweep.
        count(removed, removeIfUnnamed(it.key(), it->server, it->remoteName));
        it = m_uploads.erase(it);
    }
    return removed;
}

PendingUploads::Removed PendingUploads::sweep(const QString &root, const QString &server) const
{
    const QString folder = root + QLatin1Char('/') + kFolder;
    Removed removed;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        count(removed, removeIfUnnamed(path, server, QDir(root).relativeFilePath(path)));
    }
    return removed;
}

} // namespace demo
