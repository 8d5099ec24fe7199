#pragma once

// The wait behind a check that a component's delayed step has run (or did
// nothing), for a component whose delay is a timer of a known interval
// rather than an injected clock. Qt fires the timers of a thread in the
// order they expire, so a marker of the same interval started after the
// component's timer fires after it; the marker takes a twentieth more
// (and a millisecond), which also covers a coarse timer's slack.
class TimerMarker
{
public:
    // Processes events until a marker of intervalMs, started now on this
    // thread, has fired: every timer of that interval (or shorter) started
    // before the call has fired too. False when the marker did not fire
    // within timeoutMs (a blocked event loop).
    static bool passInterval(int intervalMs, int timeoutMs = 20000);
};
