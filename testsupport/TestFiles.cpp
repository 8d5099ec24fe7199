/*
 * Reads or writes a whole file in one call, reporting failure by an empty result or false.
 */
#include "TestFiles.h"

#include <QDir>
#include <QFileInfo>

QByteArray TestFiles::read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool TestFiles::write(const QString &path, const QByteArray &content, QFile::Permissions mode)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    // A short write counts as failure.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        return false;
    file.close();
    // An empty mode leaves the permissions the file has.
    return !mode || file.setPermissions(mode);
}
