/*
 * Adds each sweep's gap to the silence, capped: with a limit of 2000, a gap of 9000 adds 2000 and
 * a negative one 0.
 */
#include "SilenceClock.h"

namespace zizari {

bool SilenceClock::sweep(qint64 sincePreviousSweepMs)
{
    m_silentMs += qBound(qint64(0), sincePreviousSweepMs, qint64(m_maxCountedGapMs));
    return isSilent();
}

} // namespace zizari
