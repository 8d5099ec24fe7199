/*
 * Puts a process-wide Qt message handler in place that appends each text to a list. The list and
 * the previous handler are file-level state, because a handler is a plain function and has no
 * object to reach.
 */
#include "LogCapture.h"

#include <QtGlobal>

#include <mutex>

namespace {

std::mutex logMutex;
QStringList capturedLines;
QtMessageHandler previousHandler = nullptr;

void capture(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    {
        // The lock covers only the append and is released before the previous handler runs.
        std::lock_guard<std::mutex> lock(logMutex);
        capturedLines.append(text);
    }
    if (type != QtDebugMsg && type != QtInfoMsg && previousHandler)
        previousHandler(type, context, text);
}

} // namespace

LogCapture::LogCapture()
{
    clear();
    previousHandler = qInstallMessageHandler(capture);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(previousHandler);
}

int LogCapture::count(const QString &part) const
{
    std::lock_guard<std::mutex> lock(logMutex);
    int n = 0;
    for (const QString &line : capturedLines)
        n += line.contains(part) ? 1 : 0;
    return n;
}

// Returns a copy taken under the lock, so later messages do not change it.
QStringList LogCapture::lines() const
{
    std::lock_guard<std::mutex> lock(logMutex);
    return capturedLines;
}

void LogCapture::clear()
{
    std::lock_guard<std::mutex> lock(logMutex);
    capturedLines.clear();
}
