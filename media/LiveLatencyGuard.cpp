/*
 * Measures how far each frame's arrival runs behind its time stamp and judges that offset against
 * the smallest one of two adjoining windows. admit() updates the baseline first, then the dropping
 * state. dropToNextKeyFrame() enters the same state, and a key frame within the bound ends it.
 */
#include "LiveLatencyGuard.h"

#include <limits>

namespace {

// a - b held at the ends of the range: time stamps come from the network.
qint64 saturatingSub(qint64 a, qint64 b)
{
    qint64 difference = 0;
    // Overflow needs operands of opposite sign, so the sign of b alone tells which end was passed.
    if (__builtin_sub_overflow(a, b, &difference))
        return b < 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return difference;
}

} // namespace

qint64 LiveLatencyGuard::baselineUs() const
{
    return m_hasPrevious ? qMin(m_currentMinUs, m_previousMinUs) : m_currentMinUs;
}

bool LiveLatencyGuard::admit(qint64 timeStampUs, qint64 arrivalUs, bool isKeyFrame)
{
    const qint64 offsetUs = saturatingSub(arrivalUs, timeStampUs);
    const qint64 stepUs = saturatingSub(timeStampUs, m_lastTimeStampUs);
    if (!m_hasBaseline || stepUs > kJumpUs || stepUs < -kJumpUs) {
        // A first frame, or a source that restarted: its lag is unknown,
        // so it is taken as on time.
        m_hasBaseline = true;
        m_hasPrevious = false;
        m_windowStartUs = arrivalUs;
        m_currentMinUs = offsetUs;
    } else if (saturatingSub(arrivalUs, m_windowStartUs) > kWindowUs) {
        // The finished window's minimum stays in use for one more window; otherwise the first
        // frame after the turn would be its own baseline, with lag 0.
        m_previousMinUs = m_currentMinUs;
        m_hasPrevious = true;
        m_windowStartUs = arrivalUs;
        m_currentMinUs = offsetUs;
    } else if (offsetUs < m_currentMinUs) {
        m_currentMinUs = offsetUs;
    }
    m_lastTimeStampUs = timeStampUs;
    // With a baseline of 200000, an offset of 1300000 is a lag of 1100000, late under the default
    // bound.
    m_lastLagUs = qMax<qint64>(0, saturatingSub(offsetUs, baselineUs()));
    const bool isLate = m_lastLagUs > m_maxLagUs;
    if (m_isDropping && isKeyFrame && !isLate) {
        m_isDropping = false;
        return true;
    }
    if (!m_isDropping && isLate) {
        m_isDropping = true;
        m_droppedInDrop = 0;
        ++m_drops;
    }
    if (m_isDropping) {
        ++m_dropped;
        ++m_droppedInDrop;
        return false;
    }
    return true;
}

void LiveLatencyGuard::dropToNextKeyFrame()
{
    if (m_isDropping)
        return;
    m_isDropping = true;
    m_droppedInDrop = 0;
    ++m_drops;
}

void LiveLatencyGuard::reset()
{
    const qint64 maxLagUs = m_maxLagUs;
    *this = LiveLatencyGuard(maxLagUs);
}
