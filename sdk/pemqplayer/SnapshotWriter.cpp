/*
 * Converts a decoded picture to a 32-bit QImage of the same size and lets Qt encode it as JPEG or
 * BMP. Each call makes and frees its own scaler, so no state is kept between snapshots.
 */
#include "SnapshotWriter.h"

#include "PemqPlayerSDK.h"

#include <QByteArray>
#include <QImage>
#include <QString>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

int SnapshotWriter::write(const AVFrame *picture, const char *path, const char *format)
{
    const QByteArray kind = QByteArray(format ? format : "").toUpper();
    // The format is checked before the path, so a call with both wrong reports the format.
    const char *qtFormat = (kind == "JPG" || kind == "JPEG") ? "JPG" : (kind == "BMP" ? "BMP" : nullptr);
    if (!qtFormat)
        return PEMQ_ERR_UNKNOWN_PICTURE_FORMAT;
    if (!path || !*path)
        return PEMQ_ERR_BAD_ARGUMENT;

    QImage image(picture->width, picture->height, QImage::Format_RGB32);
    // BGRA is the byte order of Format_RGB32 on a little-endian machine; with equal sizes only the
    // pixel format changes.
    SwsContext *scaler = sws_getContext(picture->width, picture->height, AVPixelFormat(picture->format),
        picture->width, picture->height, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
    if (!scaler)
        return PEMQ_ERR_UNSUPPORTED_CODEC;
    uint8_t *out[4] = { image.bits(), nullptr, nullptr, nullptr };
    const int outStride[4] = { int(image.bytesPerLine()), 0, 0, 0 };
    sws_scale(scaler, picture->data, picture->linesize, 0, picture->height, out, outStride);
    sws_freeContext(scaler);
    // Paths come in the local 8-bit code page, which is UTF-8 here.
    return image.save(QString::fromLocal8Bit(path), qtFormat, 90) ? 0 : PEMQ_ERR_FILE_NOT_WRITABLE;
}
