#pragma once

#include <QString>

// While it lives, a folder stands where a file was, so that every write to
// that file fails, also for root (whom file modes do not stop); the file is
// back as it was once it ends.
class FolderInPlace
{
public:
    explicit FolderInPlace(const QString &path);
    ~FolderInPlace();
    FolderInPlace(const FolderInPlace &) = delete;
    FolderInPlace &operator=(const FolderInPlace &) = delete;

    // Whether the folder took the file's place.
    bool isInPlace() const { return m_isInPlace; }

private:
    QString m_path;
    bool m_isInPlace = false;
};
