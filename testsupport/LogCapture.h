#pragma once

#include <QString>
#include <QStringList>

// Records every log message of the process (from any thread) while it
// exists; warnings and worse still reach the previous handler. One at a
// time.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    // Messages that contain part.
    int count(const QString &part) const;
    QStringList lines() const;
    void clear();
};
