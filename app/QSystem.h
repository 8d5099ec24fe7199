#pragma once

#include <QObject>

// Process-level operations of the program. No object of it is made.
//
// The program never leaves through an orderly shutdown of Qt: quitting and
// restarting run the quit tasks (AppQuitTaskExec), let events run for a grace
// period, flush the log and end the process with _exit(0), so no destructor
// and no exit handler runs.
class QSystem : public QObject
{
    Q_OBJECT

public:
    static constexpr int kQuitGraceMs = 2000;
    // Test hook: when set, a restart writes the would-be start into this
    // file (program path, then working folder) instead of starting a copy.
    static constexpr const char *kRestartRecordVariable = "CORVANE_RESTART_RECORD";
    // Crash restarts in a row, handed from a crashed process to its copy.
    static constexpr const char *kCrashRestartsVariable = "CORVANE_CRASH_RESTARTS";
    // Set for the copy of an orderly restart: it waits longer for its
    // display (DisplayWait).
    static constexpr const char *kRestartedVariable = "CORVANE_RESTARTED";
    // Why the platform logged the operator out (its logout reason code),
    // handed from the process that restarts to its copy's login window.
    static constexpr const char *kLogoutReasonVariable = "CORVANE_LOGOUT_REASON";

    // Turns on Qt's high-DPI scaling unless the user controls scaling
    // through QT_DEVICE_PIXEL_RATIO, QT_AUTO_SCREEN_SCALE_FACTOR,
    // QT_SCALE_FACTOR or QT_SCREEN_SCALE_FACTORS. Must run before the
    // application object exists.
    static void enableHighDpiScaling();

    // Ends the process with exit code 0. When quit tasks are registered, runs
    // them and then processes events until kQuitGraceMs have passed since
    // the tasks began. Called off the GUI thread, it is queued to the GUI
    // thread and returns true at once. The first quit or restart wins: a
    // later call while one runs returns true at once.
    static bool quitApplication();

    // The same as quitApplication, but starts a new copy of the program (in
    // the program's folder, without arguments) before the process ends. A
    // failed start is logged as a warning and the process ends all the same.
    // No copy is started once the display was lost (DisplayLoss); one that
    // is only slow is waited for by the copy. Quit and restart alike stop
    // the single-instance socket first (SingleInstanceApplication::
    // stopListening), so a start during the end becomes the instance.
    // A logout reason other than 0 reaches the copy (takeLogoutReason).
    static bool restartApplication(int logoutReason = 0);
    // In the copy: the logout reason its restart handed on, or 0; a second
    // call, and a later restart, no longer see it.
    static int takeLogoutReason();

    // Flushes the log and stdio and ends the process with exit code 0.
    [[noreturn]] static void endProcess();

private:
    QSystem() = delete;
};
