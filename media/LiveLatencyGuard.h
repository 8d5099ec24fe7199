#pragma once

#include <QtGlobal>

// Keeps a live stream live when its frames reach the player later than they
// left the camera. The SDK hands a stream's frames over one after another on
// the stream's delivery thread, which also decodes them; when decoding is
// starved of CPU, the frames wait in the SDK's queue, and without dropping a
// window would show ever older video while the queue grows.
//
// Each frame's lag is how much later it arrives, relative to its time stamp,
// than the earliest-arriving frame of the last minute or so (the baseline
// follows a camera clock that drifts against ours). A frame lagging more
// than the bound starts a drop: frames go undecoded until a key frame
// arrives that lags no more than the bound, so that what is shown next is
// never older than the bound behind the newest frame and the picture never
// shows a predicted frame without its key. Dropping costs nothing, so the
// delivery thread works through the backlog and the queue shrinks again.
//
// Not locked: used by the stream's delivery thread only (the worker resets
// it when a stream starts).
class LiveLatencyGuard
{
public:
    static constexpr qint64 kDefaultMaxLagUs = 1000000;
    // A time stamp this far from the last one starts a new baseline (the
    // source restarted or jumped).
    static constexpr qint64 kJumpUs = 5000000;
    // Each of the two windows whose minimum is the baseline.
    static constexpr qint64 kWindowUs = 30000000;

    explicit LiveLatencyGuard(qint64 maxLagUs = kDefaultMaxLagUs)
        : m_maxLagUs(maxLagUs)
    {
    }

    // Whether the frame is to be decoded. arrivalUs is a steady clock's time
    // of the hand-over.
    bool admit(qint64 timeStampUs, qint64 arrivalUs, bool isKeyFrame);
    // The player lost its queued frames (a full decoder queue resets it):
    // nothing decodes before the next key frame.
    void dropToNextKeyFrame();
    void reset();

    bool isDropping() const { return m_isDropping; }
    // The lag of the last frame seen, in microseconds.
    qint64 lastLagUs() const { return m_lastLagUs; }
    qint64 droppedFrames() const { return m_dropped; }
    // Drops started since the stream started, and frames dropped by the
    // current one (or the last one).
    int dropCount() const { return m_drops; }
    qint64 framesOfLastDrop() const { return m_droppedInDrop; }

private:
    qint64 baselineUs() const;

    qint64 m_maxLagUs;
    bool m_hasBaseline = false;
    qint64 m_windowStartUs = 0; // arrival time the current window began
    qint64 m_currentMinUs = 0; // least (arrival - time stamp) of the current window
    qint64 m_previousMinUs = 0; // and of the window before, when there was one
    bool m_hasPrevious = false;
    qint64 m_lastTimeStampUs = 0;
    qint64 m_lastLagUs = 0;
    bool m_isDropping = false;
    qint64 m_dropped = 0;
    qint64 m_droppedInDrop = 0;
    int m_drops = 0;
};
