/*
 * Answers by really opening a file rather than by reading permission bits: the target itself when
 * it exists, otherwise a QTemporaryFile in its folder, whose destructor removes it again.
 */
#include "WorkbookTarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

bool WorkbookTarget::isWritable(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (info.isDir())
        return false;
    if (info.exists()) {
        QFile file(path);
        return file.open(QIODevice::Append);
    }
    const QDir folder = info.absoluteDir();
    if (!folder.exists())
        return false;
    QTemporaryFile scratch(folder.filePath(QStringLiteral(".workbook-XXXXXX")));
    return scratch.open();
}
