/*
 * Turns a picture into a small colour grid and scores two such grids by the cells that agree.
 * ofFile() and ofImage() give an empty key on failure, which similarity() recognises by its size.
 */
#include "FaceSearchKey.h"

#include <QImage>
#include <QImageReader>

#include <cstdlib>

namespace demo {

QByteArray FaceSearchKey::ofImage(const QImage &image)
{
    if (image.isNull())
        return {};
    // The aspect ratio is ignored so that any picture fills all 64 cells.
    const QImage small = image.convertToFormat(QImage::Format_RGB32)
                             .scaled(8, 8, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (small.isNull())
        return {};
    QByteArray key;
    key.reserve(kSize);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const QRgb cell = small.pixel(x, y);
            key.append(char(qRed(cell)));
            key.append(char(qGreen(cell)));
            key.append(char(qBlue(cell)));
        }
    }
    return key;
}

QByteArray FaceSearchKey::ofFile(const QString &path)
{
    QImageReader reader(path);
    // Asks for the size before decoding, so an oversized picture is never loaded.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > 8192 || size.height() > 8192)
        return {};
    return ofImage(reader.read());
}

QByteArray FaceSearchKey::forStore(const QByteArray &key)
{
    return key.size() == kSize ? key : QByteArray(1, '\0');
}

float FaceSearchKey::similarity(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != kSize || b.size() != kSize)
        return -1.0f;
    // Read as unsigned: as signed chars, 200 would become -56.
    const auto *x = reinterpret_cast<const unsigned char *>(a.constData());
    const auto *y = reinterpret_cast<const unsigned char *>(b.constData());
    int distance = 0;
    for (int cell = 0; cell < kCells; ++cell) {
        const int i = cell * 3;
        // A difference of exactly 12 still agrees. With 16 differing cells the result is 75.
        if (std::abs(x[i] - y[i]) > kCellTolerance || std::abs(x[i + 1] - y[i + 1]) > kCellTolerance
            || std::abs(x[i + 2] - y[i + 2]) > kCellTolerance)
            ++distance;
    }
    return 100.0f * (1.0f - float(distance) / float(kCells));
}

} // namespace demo
