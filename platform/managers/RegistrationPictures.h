#pragma once

#include <QString>

// The local copies of pictures an operator registers for persons: the
// picture folder (<PictureSavePath>/pic), unique names under
// pic/register/<folder>/, and the scaling to a shorter side of 300 pixels
// that the analysis servers expect. Also the temperature text shown beside
// analysis results.
//
// Threads: any; the GUI thread and the person import's thread both copy
// pictures. Names never leave the picture folder: the caller's folder and
// the source's suffix are stripped of separators and "..".
class RegistrationPictures
{
public:
    static constexpr int kShorterSidePx = 300;

    // The picture folder, absolute, without a trailing separator; created
    // with its parents when missing.
    static QString localPicDir();
    // The picture folder joined with a name that may come from the platform.
    // Only a clean relative name is mapped; any other (absolute, a drive or
    // colon, a backslash, a "..", "." or empty segment, a control character
    // or NUL) is refused: empty result and a warning. Callers treat an
    // empty path as a failed download of that item.
    static QString localPicPath(const QString &relativeName);
    static bool staysInside(const QString &relativeName);
    // Empty for a refused name. With isUnique, the file's base name gets the current time's
    // milliseconds (0-999) appended; folders keep their names.
    static QString uniqueLocalPicPath(const QString &relativeName, bool isUnique);

    // The local copy of a picture the platform names by URL: one file
    // directly inside the picture folder, "<first 16 hex digits of the
    // URL's SHA-1>_<last path segment>", query and fragment dropped and
    // every character outside [A-Za-z0-9._-] made "_". Two URLs never share
    // a file by their last segment, and no URL leaves or nests below the
    // folder.
    static QString flatLocalPicPath(const QString &url);

    // Copies src to register/<folder>/<n>.<suffix> below the picture folder,
    // n from a process-wide counter that starts at the epoch milliseconds
    // of its first use. Appends that relative path to relativePath and sets
    // fullPath. False when src is missing, the copy fails or relativePath
    // already held a prefix that leaves the folder.
    static bool copyToLocalRegistDir(
        const QString &src, const QString &folder, QString &fullPath, QString &relativePath);

    // Scales src so that its shorter side is 300 pixels (smaller pictures
    // keep their size) and saves it to dest, format by dest's suffix. The
    // destination is replaced only once the new picture is written whole,
    // so a failed save leaves the old file (even when dest is src).
    static bool adjustedPicture(const QString &src, const QString &dest);

    // The temperature with one decimal, cut rather than rounded; "°C"
    // appended when withUnit.
    static QString convertTemperature(float temperature, bool withUnit);

    // A name usable as one path component: separators and ".." removed.
    static QString safeComponent(const QString &name);

private:
    static qint64 takeRegistrationNumber();
};
