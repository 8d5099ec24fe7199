#pragma once

#include <QImage>
#include <QString>

// Reads pictures that come from outside (chosen by the operator, fetched
// from the platform) with a bound on what decoding may cost: a file larger
// than kMaxFileBytes, or a picture of more than kMaxPixels pixels by its
// header, is refused before it is decoded. Any thread; no state.
class BoundedImageReader
{
public:
    static constexpr qint64 kMaxFileBytes = qint64(32) * 1024 * 1024;
    static constexpr qint64 kMaxPixels = qint64(8192) * 8192;

    // The picture (format from the content), or a null image with the
    // reason in `error` when given.
    static QImage read(const QString &path, QString *error = nullptr);
    // The picture's size from its header without decoding; invalid when
    // unreadable or refused.
    static QSize size(const QString &path, QString *error = nullptr);

private:
    BoundedImageReader() = delete;
};
