/*
 * Turns time stamps into due times by chaining each picture to the one before it. schedule() adds
 * the scaled stamp distance to the previous due time and stores the result for the next call;
 * restart() or a drop breaks the chain, and the next picture is due at once.
 */
#include "PresentationClock.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// a - b held at the ends of the range: the stamps come from the network, and
// a hostile pair must not overflow.
int64_t saturatingSub(int64_t a, int64_t b)
{
    int64_t difference = 0;
    // On overflow the sign of b tells the direction: subtracting a negative b can only pass the
    // upper end.
    if (__builtin_sub_overflow(a, b, &difference))
        return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return difference;
}

int64_t saturatingDistance(int64_t a, int64_t b)
{
    const int64_t difference = saturatingSub(a, b);
    // The minimum has no positive counterpart in 64 bits, so negating it would overflow.
    if (difference == std::numeric_limits<int64_t>::min())
        return std::numeric_limits<int64_t>::max();
    return difference < 0 ? -difference : difference;
}

} // namespace

void PresentationClock::setSpeed(double speed)
{
    // Only the magnitude counts; a zero speed would never show anything.
    const double magnitude = std::fabs(speed);
    m_speed = magnitude > 1e-6 ? magnitude : 1.0;
}

PresentationClock::Decision PresentationClock::schedule(
    int64_t timeStampUs, int64_t newestReceivedUs, Clock::time_point now)
{
    Decision decision { now, false };
    if (!m_isUsingTimeStamps)
        return decision;
    if (m_isLive && m_maxDelayMs > 0
        && saturatingSub(newestReceivedUs, timeStampUs) > int64_t(m_maxDelayMs) * 1000) {
        decision.isDropped = true;
        m_hasPrevious = false;
        return decision;
    }
    if (m_hasPrevious && !(m_isLive && timeStampUs >= newestReceivedUs)) {
        int64_t stepUs = saturatingDistance(timeStampUs, m_previousTimeStampUs);
        if (stepUs > kGapUs)
            stepUs = kGapStepUs;
        // At speed 2, a step of 40,000 microseconds becomes 20,000.
        const auto step = std::chrono::microseconds(int64_t(double(stepUs) / m_speed));
        decision.dueAt = m_previousDueAt + step;
        const auto lateUs
            = std::chrono::duration_cast<std::chrono::microseconds>(now - decision.dueAt).count();
        // Beyond one second late, the chain restarts from now; smaller delays stay in it, so the
        // following pictures come due early enough to catch up.
        if (lateUs > kCatchUpLimitUs)
            decision.dueAt = now;
    }
    m_hasPrevious = true;
    m_previousTimeStampUs = timeStampUs;
    m_previousDueAt = decision.dueAt;
    return decision;
}
