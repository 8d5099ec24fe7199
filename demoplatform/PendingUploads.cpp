#include "PendingUploads.h"

#include "FileStoreRules.h"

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

bool PendingUploads::removeIfUnnamed(const QString &path, const QString &server, const QString &remoteName) const
{
    if (m_isNamed(remoteName) || !QFile::remove(path))
        return false;
    m_gone(server, remoteName);
    return true;
}

int PendingUploads::remove(const QStringList &paths, qint64 sessionSerial, int userId)
{
    int removed = 0;
    for (const QString &path : paths) {
        const auto it = m_uploads.constFind(path);
        if (it == m_uploads.cend())
            continue;
        const bool isOwn = it->sessionSerial == sessionSerial || (userId > 0 && it->userId == userId);
        if (!isOwn)
            continue;
        // A named file is no longer pending: a person holds it.
        if (removeIfUnnamed(path, it->server, it->remoteName))
            ++removed;
        m_uploads.erase(it);
    }
    return removed;
}

int PendingUploads::sessionEnded(qint64 sessionSerial)
{
    int removed = 0;
    for (auto it = m_uploads.begin(); it != m_uploads.end();) {
        if (it->sessionSerial != sessionSerial) {
            ++it;
            continue;
        }
        if (removeIfUnnamed(it.key(), it->server, it->remoteName))
            ++removed;
        it = m_uploads.erase(it);
    }
    return removed;
}

int PendingUploads::sweep(const QString &root, const QString &server) const
{
    const QString folder = root + QLatin1Char('/') + kFolder;
    int removed = 0;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (removeIfUnnamed(path, server, QDir(root).relativeFilePath(path)))
            ++removed;
    }
    return removed;
}

} // namespace demo
