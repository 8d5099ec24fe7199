/*
 * Turns names from outside into local file names, tests where a path lies and picks free paths. A
 * name passes through character replacement, trimming and a byte cut; the folder test compares
 * cleaned path text, while the search for a free name asks the file system about each candidate.
 * None of these steps creates a file or keeps state.
 */
#include "LocalFileNames.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool isUnsafe(QChar c)
{
    switch (c.unicode()) {
    case '/':
    case '\\':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|':
        return true;
    default:
        return c.category() == QChar::Other_Control;
    }
}

// The longest prefix of text whose UTF-8 form fits in maxBytes, never
// splitting a surrogate pair.
QString cutToUtf8Bytes(const QString &text, int maxBytes)
{
    int bytes = 0;
    int i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        int units = 1;
        int width;
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            units = 2;
            width = 4;
        } else if (c.unicode() < 0x80) {
            width = 1;
        } else if (c.unicode() < 0x800) {
            width = 2;
        } else {
            // A lone surrogate is counted here too, as three bytes.
            width = 3;
        }
        if (bytes + width > maxBytes)
            break;
        bytes += width;
        i += units;
    }
    return text.left(i);
}

bool pathTaken(const QString &path)
{
    const QFileInfo info(path);
    // A dangling link still occupies the name.
    return info.exists() || info.isSymLink();
}

} // namespace

QString LocalFileNames::safeComponent(const QString &name, const QString &fallback)
{
    QString safe = name;
    for (QChar &c : safe) {
        if (isUnsafe(c))
            c = QLatin1Char('_');
    }
    // Trimmed a second time because the cut may fall just after a space inside the name, which
    // would then be a trailing one.
    safe = cutToUtf8Bytes(safe.trimmed(), kMaxComponentBytes).trimmed();
    if (safe.isEmpty() || safe == QLatin1String(".") || safe == QLatin1String(".."))
        return fallback;
    return safe;
}

bool LocalFileNames::isInside(const QString &folder, const QString &path)
{
    if (folder.isEmpty() || path.isEmpty())
        return false;
    const QString cleanFolder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString cleanPath = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (cleanPath == cleanFolder)
        return false;
    // The closing slash keeps "/data/ab" from counting as inside "/data/a"; a root folder already
    // ends in one.
    const QString prefix = cleanFolder.endsWith(QLatin1Char('/')) ? cleanFolder : cleanFolder + QLatin1Char('/');
    return cleanPath.startsWith(prefix);
}

QString LocalFileNames::uniquePath(const QString &path)
{
    if (!pathTaken(path))
        return path;
    const QFileInfo info(path);
    const QString fileName = info.fileName();
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A leading dot starts a hidden name, not a suffix.
    const QString base = dot > 0 ? fileName.left(dot) : fileName;
    const QString suffix = dot > 0 ? fileName.mid(dot) : QString();
    // Taken from path as given, so a relative path gets a relative answer. "a/b.tar.gz" splits
    // into "a/", "b.tar" and ".gz", which makes the first candidate "a/b.tar_1.gz".
    const QString folder = path.left(path.size() - fileName.size());
    for (int n = 1;; ++n) {
        const QString candidate = folder + base + QLatin1Char('_') + QString::number(n) + suffix;
        if (!pathTaken(candidate))
            return candidate;
    }
}
