#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Whole-file reads and writes for test fixtures.
class TestFiles
{
public:
    // The file's content, or empty when it cannot be read.
    static QByteArray read(const QString &path);
    // Writes content, making the file's folder first; sets mode when given.
    static bool write(const QString &path, const QByteArray &content, QFile::Permissions mode = {});
};
