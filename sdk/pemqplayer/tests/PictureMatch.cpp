/*
 * Gets a decoded picture out of the player library, by feeding it one key frame and polling for a
 * snapshot file, and measures how close two pictures are.
 */
#include "PictureMatch.h"

#include "PemqPlayerSDK.h"

#include <QTemporaryDir>
#include <QThread>

#include <cmath>

double psnr(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    // A null picture or a size mismatch scores 0, which also keeps the division below away from
    // zero pixels.
    if (x.size() != y.size() || x.isNull())
        return 0;
    double squared = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const QRgb *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int dr = qRed(p[col]) - qRed(q[col]), dg = qGreen(p[col]) - qGreen(q[col]),
                      db = qBlue(p[col]) - qBlue(q[col]);
            squared += dr * dr + dg * dg + db * db;
        }
    }
    const double mean = squared / (3.0 * x.width() * x.height());
    // A difference of 1 in every channel gives a mean of 1 and about 48.1 dB; a mean of 0 has no
    // finite ratio.
    return mean == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mean);
}

QImage pictureOf(const ST_AVFrameData &keyFrame)
{
    int handle = 0;
    if (Player_OpenStream(&handle, 0, 0, 0) != 0)
        return {};
    Player_InputAVFrame(handle, &keyFrame);
    QTemporaryDir dir;
    const QByteArray path = dir.filePath("frame.bmp").toLocal8Bit();
    QImage picture;
    // 500 waits of 10 ms make the 5 s.
    for (int i = 0; i < 500 && picture.isNull(); ++i) {
        if (Player_Snapshot(handle, path.constData(), "BMP") == 0)
            picture.load(QString::fromLocal8Bit(path));
        else
            QThread::msleep(10);
    }
    Player_CloseStream(handle);
    return picture;
}
