/*
 * Renames the file to an ".aside" sibling, puts a directory at its path and swaps them back on
 * destruction.
 */
#include "FolderInPlace.h"

#include <QDir>
#include <QFile>

FolderInPlace::FolderInPlace(const QString &path)
    : m_path(path)
{
    const QString aside = m_path + QStringLiteral(".aside");
    // QFile::rename does not overwrite, so a leftover must go first.
    QFile::remove(aside);
    m_isInPlace = QFile::rename(m_path, aside) && QDir().mkdir(m_path);
}

FolderInPlace::~FolderInPlace()
{
    QDir(m_path).removeRecursively();
    QFile::rename(m_path + QStringLiteral(".aside"), m_path);
}
