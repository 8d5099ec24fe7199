/*
 * Both functions look at the file's size and header before anything is decoded: read() goes
 * through size() first and decodes only when that returns a valid size. Each call opens the path
 * with its own reader.
 */
#include "BoundedImageReader.h"

#include <QFileInfo>
#include <QImageReader>

QSize BoundedImageReader::size(const QString &path, QString *error)
{
    const QFileInfo file(path);
    if (!file.isFile()) {
        if (error)
            *error = QStringLiteral("no such file");
        return QSize();
    }
    if (file.size() > kMaxFileBytes) {
        if (error)
            *error = QStringLiteral("file too large: %1 bytes").arg(file.size());
        return QSize();
    }
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (!size.isValid()) {
        if (error)
            *error = reader.errorString();
        return QSize();
    }
    // Widened to 64 bits before multiplying, since two int sides can overflow: 65536 x 65536 would
    // wrap to 0 in 32 bits and pass. Exactly 8192 x 8192 is accepted.
    if (qint64(size.width()) * size.height() > kMaxPixels) {
        if (error)
            *error = QStringLiteral("picture too large: %1 x %2").arg(size.width()).arg(size.height());
        return QSize();
    }
    return size;
}

QImage BoundedImageReader::read(const QString &path, QString *error)
{
    if (!size(path, error).isValid())
        return QImage();
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    // The decoder allocates by the header's size, which size() checked.
    QImage image;
    if (!reader.read(&image)) {
        if (error)
            *error = reader.errorString();
        return QImage();
    }
    return image;
}
