#pragma once

#include <QString>
#include <QtGlobal>

// The end of the program when its X display goes away (the X server ends,
// the session's display is taken down). Qt's X connection then reports
// "The X11 connection broke ..." and calls exit(1), which runs the exit
// handlers and static destructors: the player library's streams would be
// closed and pixmaps freed against a display that is gone. install() hooks
// that report and ends the process at once instead, with exit code
// kExitCode, after flushing the log: no quit task, no destructor, no
// restart. Local recordings are fragmented MP4 and keep all but their last
// fragment.
//
// It also tells whether a display can be reached, so that the program
// neither starts nor restarts itself without one.
class DisplayLoss
{
public:
    static constexpr int kExitCode = 1;

    // Wraps the Qt message handler installed so far; call after the log's
    // handler is installed. Idempotent.
    static void install();
    // Set once the display was reported gone; safe in a signal handler.
    static bool isLost();

    // Whether the program draws on X (QT_QPA_PLATFORM unset or xcb).
    static bool usesX();
    // For an X program: whether the display ($DISPLAY) accepts a
    // connection now; true for other platforms. why gets the reason.
    static bool isDisplayReachable(QString *why = nullptr);

    // The report's text is Qt's, from its X connection and its Xlib I/O
    // error handler alike.
    static bool isLossReport(const QString &text);

private:
    DisplayLoss() = delete;
};
