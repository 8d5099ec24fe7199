#pragma once

#include <QString>

#include <cstddef>
#include <ctime>

class QObject;

// Writes a crash dump, lets the navigation windows save their tabs, runs the
// quit tasks and restarts the program when it receives SIGSEGV, SIGBUS,
// SIGFPE, SIGILL or SIGABRT (qFatal included).
//
// The dump is a text file <configuration folder>/<application
// name>_YYYYMMDD-HHMMSS-mmm.dmp (local time, mode 0600) with the signal, the
// fault address, the thread, the time, CU.ini's Version and the stack frames.
// Everything the handler needs is prepared ahead as plain C strings, and the
// dump is written with plain system calls. Saving tabs and running the quit
// tasks run code that is not async-signal-safe: that part is best effort,
// and a 10 s watchdog (SIGALRM) ends it and restarts when it hangs.
//
// Without a dump (no folder known yet, or the file cannot be created), the
// signal's default action follows: no tab save, no restart. A copy that
// crashes within kQuickCrashSeconds of its start counts one more crash in a
// row; at kMaxCrashesInRow it ends without a restart.
class CrashHandler
{
public:
    static constexpr int kWatchdogSeconds = 10;
    static constexpr int kQuickCrashSeconds = 60;
    static constexpr int kMaxCrashesInRow = 3;

    // Installs the handlers with an alternate signal stack for the calling
    // thread. Call first thing in main, before the application object.
    static void install();

    // Makes dumps possible: the configuration folder, and CU.ini for its
    // Version. Call once AppConfigHelper exists, on the main thread.
    static void setDumpFolder(const QString &configDir, const QString &cuIniPath);

    // The object whose slot_saveConfigParam() saves the open tabs; called
    // directly from the handler. Set once the window manager exists.
    static void setWindowManager(QObject *windowManager);

    // Formats <folder>/<appName>_YYYYMMDD-HHMMSS-mmm.dmp into buffer
    // without allocating. Returns false (buffer empty) when it does not fit.
    static bool formatDumpPath(char *buffer, size_t bufferSize, const char *folder, const char *appName,
        const struct tm &localTime, int milliseconds);

    // The local calendar time of a UTC instant at a fixed UTC offset,
    // without the time zone database (safe in a signal handler).
    static struct tm localTimeAt(time_t utcSeconds, long utcOffsetSeconds);
};
