#include "OstrelConfigDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace ostrel {

namespace {

constexpr QFile::Permissions kOwnerOnlyDir =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser
    | QFile::ExeUser;

bool makeOwnerOnlyDir(const QString &path, bool withParents)
{
    QDir dir;
    const bool made = withParents ? dir.mkpath(path) : dir.mkdir(path);
    if (made)
        QFile::setPermissions(path, kOwnerOnlyDir);
    return made;
}

} // namespace

QString configDirFor(const QString &configLocation, const QString &programBaseName,
                     const QString &programDir)
{
    const int slash = configLocation.lastIndexOf(QLatin1Char('/'));
    const QString parent = slash >= 0 ? configLocation.left(slash + 1) : QString();
    const QString folder = parent + programBaseName;

    if (QFileInfo(folder).isDir())
        return folder;

    // A new account often has no XDG config home yet; make it before the
    // one level of our own, rather than falling back to the shared program
    // folder.
    if (!parent.isEmpty() && !QFileInfo::exists(parent))
        makeOwnerOnlyDir(parent, true);
    if (makeOwnerOnlyDir(folder, false))
        return folder;
    return programDir;
}

QString configDir()
{
    const QString location = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    const QString baseName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return configDirFor(location, baseName, QCoreApplication::applicationDirPath());
}

} // namespace ostrel
