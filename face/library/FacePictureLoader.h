#pragma once

#include <QImage>
#include <QString>

// The one way the face pages open a picture that came from a server or a
// file: the header is read first, and a picture larger than 8192 x 8192
// pixels, a file over 32 MiB or a header that gives no size is refused
// without being decoded, so a crafted file cannot make the program allocate
// gigabytes. Any thread.
class FacePictureLoader
{
public:
    static constexpr int kMaxSidePx = 8192;
    static constexpr qint64 kMaxFileBytes = 32LL * 1024 * 1024;

    // Decodes the picture into image; false (image untouched) when the file
    // is refused or does not decode.
    static bool load(const QString &path, QImage &image);
    // True when load would succeed.
    static bool isLoadable(const QString &path);
    // The header check alone: size within the limits. Nothing is decoded.
    static bool isWithinLimits(const QString &path);
};
