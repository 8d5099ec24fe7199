#pragma once

#include <QByteArray>
#include <QString>

class QImage;

namespace demo {

// Writes the files of the platform's stores (its data folder's files/ and
// each analysis server's yxa/<uid>/files/): every file is the owner's alone
// (0600) and every folder made for one as well (0700), whatever the umask,
// since the stores hold pictures of persons and database backups. Each
// call replaces a file of that name once the new one is whole; false when
// it could not be written, and the file of that name stays as it was.
class StoredFile
{
public:
    static constexpr const char *kPlatformStore = "platform";
    // The folder of a store in the platform's data folder: server
    // "platform" (kPlatformStore), or an analysis server's uid.
    static QString rootOf(const QString &dataDir, const QString &server);
    // Makes the folder and those missing above it, each owner-only.
    static bool makeFolder(const QString &folder);
    static bool makeFolderFor(const QString &filePath);
    // format as QImage::save takes it ("JPG", "PNG"); quality -1: the default.
    static bool saveImage(const QImage &image, const QString &path, const char *format, int quality = -1);
    static bool write(const QString &path, const QByteArray &bytes);
    static bool copy(const QString &source, const QString &target);
};

} // namespace demo
