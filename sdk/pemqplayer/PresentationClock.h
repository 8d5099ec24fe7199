#pragma once

#include <chrono>
#include <cstdint>

// Decides when a decoded picture is due, from its time stamp. The first
// picture after restart() is due at once; each later one is due its time
// stamp's distance from the previous one after the previous one, divided by
// the speed's magnitude. Decreasing time stamps (reverse play) are paced by
// their distance too; jumps over a gap in the recording count as one frame.
// Live: a picture whose time stamp lies more than the maximum delay behind
// the newest frame received is dropped, and the clock starts again from the
// next picture, so a backlog is skipped rather than played late; a picture
// with no later frame received behind it is due at once (it follows its
// arrival; only a backlog is paced). Any 64-bit
// stamps are taken (they come from the network): differences saturate, so a
// hostile stamp counts as a gap. Not locked: its player guards it.
class PresentationClock
{
public:
    using Clock = std::chrono::steady_clock;

    struct Decision {
        Clock::time_point dueAt;
        bool isDropped = false;
    };

    void setSpeed(double speed);
    void setLive(bool isLive) { m_isLive = isLive; }
    bool isLive() const { return m_isLive; }
    void setMaxDelayMs(int maxDelayMs) { m_maxDelayMs = maxDelayMs; }
    void setUsingTimeStamps(bool isUsing) { m_isUsingTimeStamps = isUsing; }
    double speed() const { return m_speed; }

    // Forget the previous picture (reset, pause, a new play).
    void restart() { m_hasPrevious = false; }
    Decision schedule(int64_t timeStampUs, int64_t newestReceivedUs, Clock::time_point now);

private:
    static constexpr int64_t kGapUs = 2'000'000; // larger steps are gaps
    static constexpr int64_t kGapStepUs = 40'000;
    // Playback that falls this far behind restarts rather than rushing.
    static constexpr int64_t kCatchUpLimitUs = 1'000'000;

    double m_speed = 1.0;
    bool m_isLive = false;
    bool m_isUsingTimeStamps = false;
    int m_maxDelayMs = 0;
    bool m_hasPrevious = false;
    int64_t m_previousTimeStampUs = 0;
    Clock::time_point m_previousDueAt;
};
