#pragma once

#include <QtGlobal>

namespace zizari {

// How long a connection has heard nothing, counted in the sweeps of the
// thread that owns it. A sweep that comes late (the process did not get the
// processor: a loaded machine, a debugger) adds at most maxCountedGapMs, so
// a stall of this process is not taken for the peer's silence; a peer that
// stays quiet while the sweeps run on time is silent after silenceMs.
class SilenceClock
{
public:
    SilenceClock(int silenceMs, int maxCountedGapMs)
        : m_silenceMs(silenceMs)
        , m_maxCountedGapMs(maxCountedGapMs)
    {
    }

    // A byte arrived (or the connection was made).
    void heard() { m_silentMs = 0; }
    // Adds the time since the previous sweep; true once the silence passed
    // the limit.
    bool sweep(qint64 sincePreviousSweepMs);
    bool isSilent() const { return m_silentMs > m_silenceMs; }
    qint64 silentMs() const { return m_silentMs; }

private:
    qint64 m_silentMs = 0;
    int m_silenceMs;
    int m_maxCountedGapMs;
};

} // namespace zizari
