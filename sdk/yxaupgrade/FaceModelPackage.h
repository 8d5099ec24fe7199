#pragma once

#include <QString>

// The check of a downloaded face-model package before anything of it reaches
// the unit. The package must be at most kMaxBytes, match the announced
// SHA-256 as a whole, and be a zip of plain file names whose manifest.json
// names the version, the model file, its size and its SHA-256; the model
// file must match both, and the version must be the announced one.
class FaceModelPackage
{
public:
    static constexpr qint64 kMaxBytes = qint64(64) * 1024 * 1024;

    // An empty text when the package is sound, else why it is refused.
    static QString check(const QString &path, const QString &version, const QString &sha256);
    static bool isPlainFileName(const QString &name);
};
