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

PendingUploads::PendingUploads(IsNamed isNamed, Gone gone, InOneGo inOneGo)
    : m_isNamed(std::move(isNamed))
    , m_gone(std::move(gone))
    , m_inOneGo(std::move(inOneGo))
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

PendingUploads::Removed PendingUploads::removeUnnamed(const QVector<File> &files) const
{
    // Who uploaded them is forgotten first, all in one go; the files go
    // once that is stored. A file whose removal then fails has no uploader
    // left and is swept at the next start.
    QVector<File> unnamed;
    const bool isForgotten = m_inOneGo([&] {
        unnamed.clear();
        for (const File &file : files) {
            if (!m_isNamed(file.remoteName))
                unnamed.append(file);
        }
        for (const File &file : qAsConst(unnamed)) {
            if (!m_gone(file.server, file.remoteName))
                return false;
        }
        return true;
    });
    Removed removed;
    if (!isForgotten) {
        removed.failed = unnamed.size();
        return removed;
    }
    for (const File &file : qAsConst(unnamed)) {
        if (!QFile::remove(file.path)) {
            qWarning().noquote() << "platform: cannot remove the upload" << file.path;
            continue;
        }
        ++removed.count;
    }
    return removed;
}

PendingUploads::Removed PendingUploads::remove(const QStringList &paths, qint64 sessionSerial, int userId)
{
    QVector<File> own;
    for (const QString &path : paths) {
        const auto it = m_uploads.constFind(path);
        if (it == m_uploads.cend())
            continue;
        const bool isOwn = it->sessionSerial == sessionSerial || (userId > 0 && it->userId == userId);
        if (isOwn)
            own.append({ path, it->server, it->remoteName });
    }
    const Removed removed = removeUnnamed(own);
    // A named file is no longer pending: a person holds it. When the store
    // refused, every one stays pending.
    if (removed.failed == 0) {
        for (const File &file : qAsConst(own))
            m_uploads.remove(file.path);
    }
    return removed;
}

PendingUploads::Removed PendingUploads::sessionEnded(qint64 sessionSerial)
{
    QVector<File> ended;
    for (auto it = m_uploads.begin(); it != m_uploads.end();) {
        if (it->sessionSerial != sessionSerial) {
            ++it;
            continue;
        }
        ended.append({ it.key(), it->server, it->remoteName });
        it = m_uploads.erase(it);
    }
    // What failed is left to the next start's sweep.
    return removeUnnamed(ended);
}

PendingUploads::Removed PendingUploads::sweep(const QString &root, const QString &server) const
{
    QVector<File> found;
    QDirIterator files(root + QLatin1Char('/') + kFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        found.append({ path, server, QDir(root).relativeFilePath(path) });
    }
    return removeUnnamed(found);
}

} // namespace demo
