/*
 * Gates picture files by byte size and header dimensions before any pixel is decoded. Loading runs
 * that check first, and the loadability test is a full load whose image is dropped, so it costs as
 * much as loading.
 */
#include "FacePictureLoader.h"

#include <QDebug>
#include <QFileInfo>
#include <QImageReader>

bool FacePictureLoader::isWithinLimits(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.exists() || info.size() > kMaxFileBytes) {
        qDebug() << "FacePictureLoader refused (missing or over 32 MiB):" << path;
        return false;
    }
    QImageReader reader(path);
    // Reads the header only. Both limits are inclusive: 8192 x 8192 passes, 8193 x 10 is refused.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxSidePx || size.height() > kMaxSidePx) {
        qDebug() << "FacePictureLoader refused (size" << size << "):" << path;
        return false;
    }
    return true;
}

bool FacePictureLoader::load(const QString &path, QImage &image)
{
    if (!isWithinLimits(path))
        return false;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage decoded;
    if (!reader.read(&decoded) || decoded.isNull()) {
        qDebug() << "FacePictureLoader could not decode" << path << reader.errorString();
        return false;
    }
    image = decoded;
    return true;
}

bool FacePictureLoader::isLoadable(const QString &path)
{
    QImage image;
    return load(path, image);
}
