/*
 * Puts new content in a file's place by a rename, so the old file stays until the new one is
 * complete. copy() does the whole job through QSaveFile; a caller that produces the content itself
 * takes a name from partNameFor(), fills that file and hands it to commit().
 */
#include "FileReplace.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Bounds the memory a copy takes: a source of 2.5 MiB goes over in three reads, whatever its size
// on disk would otherwise need.
constexpr qint64 kChunkBytes = 1 << 20;

void setError(QString *errorText, const QString &text)
{
    if (errorText)
        *errorText = text;
}

} // namespace

bool FileReplace::copy(const QString &source, const QString &target, QString *errorText)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        setError(errorText, QStringLiteral("%1: %2").arg(source, in.errorString()));
        return false;
    }
    // Opened only after the source, so an unreadable source leaves nothing beside the target.
    // Until commit() the data sits in a temporary file.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        setError(errorText, QStringLiteral("%1: %2").arg(target, out.errorString()));
        return false;
    }
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kChunkBytes);
        // An empty chunk alone is no failure, since the file may have ended after atEnd() was
        // asked; only the error state tells.
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            setError(errorText, QStringLiteral("%1: %2").arg(source, in.errorString()));
            out.cancelWriting();
            return false;
        }
        if (out.write(chunk) != chunk.size()) {
            setError(errorText, QStringLiteral("%1: %2").arg(target, out.errorString()));
            out.cancelWriting();
            return false;
        }
    }
    if (!out.commit()) {
        setError(errorText, QStringLiteral("%1: %2").arg(target, out.errorString()));
        return false;
    }
    return true;
}

QString FileReplace::partNameFor(const QString &target)
{
    const QFileInfo info(target);
    for (;;) {
        const QString name = QStringLiteral("%1/.%2.part-%3")
                                 .arg(info.absolutePath(), info.fileName())
                                 .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
        // The name is only checked, not reserved: the caller creates the file. Staying in the
        // target's folder lets commit() rename within one file system.
        if (!QFileInfo::exists(name))
            return name;
    }
}

bool FileReplace::commit(const QString &part, const QString &target, QString *errorText)
{
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    setError(errorText,
        QStringLiteral("%1 -> %2: %3").arg(part, target, QString::fromLocal8Bit(std::strerror(errno))));
    return false;
}
