/*
 * Checks a remote name segment by segment and joins it to the root, or returns an empty string.
 */
#include "RemotePath.h"

#include <QStringList>

namespace demo {

QString RemotePath::resolve(const QString &root, const QString &remoteName)
{
    if (root.isEmpty() || remoteName.isEmpty() || remoteName.contains(QChar(0)))
        return QString();
    QString name = remoteName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.startsWith(QLatin1Char('/')))
        return QString();
    // Under root "/srv", "a\b.txt" gives "/srv/a/b.txt", while "a//b" and "a/" fail on an empty
    // segment.
    const QStringList segments = name.split(QLatin1Char('/'));
    for (const QString &segment : segments) {
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String("..")
            || segment.contains(QLatin1Char(':')))
            return QString();
    }
    return root + QLatin1Char('/') + segments.join(QLatin1Char('/'));
}

} // namespace demo
