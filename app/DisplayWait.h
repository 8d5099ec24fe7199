#pragma once

#include <QByteArray>
#include <QString>

// The X display at the start of the program. An X server on a busy machine
// can be slow to take new connections for a while; a copy of a restart
// meets that often, right after a lost platform connection. Such a display
// is tried again, with the reason on stderr and later in the log, and only
// one that stays away for the whole wait ends the start (exit code
// DisplayLoss::kExitCode, with the reason).
//
// The wait covers Qt's own connection too: the display may take the probe
// of waitForDisplay() and refuse the application object's connection a
// moment later, which Qt ends with an abort. While the connection guard is
// armed that end is turned into a new start of the same process (same pid,
// arguments and environment) as long as the wait has time left.
//
// Main thread, before the application object and the log exist.
class DisplayWait
{
public:
    // How long a start waits for its display: the operator's own start
    // briefly, the copy of a restart (orderly or after a crash) long enough
    // for a loaded machine.
    static constexpr int kStartWaitMs = 5000;
    static constexpr int kRestartWaitMs = 60000;
    // The longest pause between two tries.
    static constexpr int kMaxPauseMs = 1000;
    // Carries the wait across a new start in place: "<pid> <start ms> <end
    // ms> <starts>" on the monotonic clock. Another process (a copy) never
    // reads it as its own.
    static constexpr const char *kStateVariable = "CORVANE_DISPLAY_WAIT";

    // Returns once the display ($DISPLAY) takes a connection, or false with
    // why once the wait is over. True at once for a program that does not
    // draw on X.
    static bool waitForDisplay(QString *why);

    // Arms the guard around the application object's construction; argv is
    // copied (the application object takes arguments out of it).
    static void armConnectionGuard(int argc, char **argv);
    // The program file a start in place runs: the real path behind
    // /proc/self/exe, so that the new start keeps the program's name (its
    // process name, what pidof and desktop tools find), not "exe"; the link
    // itself when that file is gone (replaced since the start).
    static QByteArray programPath();
    // Disarms it once the application object exists; the state variable is
    // removed, so that no process started later inherits it.
    static void disarmConnectionGuard();

    // A line for the log when the display was not there at once (tries,
    // starts in place, milliseconds waited); empty when it was.
    static QString report();

private:
    DisplayWait() = delete;
};
