#pragma once

#include <QtGlobal>

// The time source of the layout tour: the step clock and the sleeps of the
// tour thread. Tests put in a clock they step by hand.
//
// Threads: restart and elapsedMs are called under the tour thread's mutex,
// from the GUI thread and the tour thread; sleepMs only on the tour thread,
// never under that mutex; wake from any thread.
class ScanClock
{
public:
    virtual ~ScanClock() = default;

    virtual void restart() = 0;
    virtual qint64 elapsedMs() const = 0;
    // Returns after ms milliseconds, or earlier once wake() was called.
    virtual void sleepMs(int ms) = 0;
    // Ends the current sleep and every later one at once; used when the
    // tour thread is being destroyed.
    virtual void wake() = 0;
};
