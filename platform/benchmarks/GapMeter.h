#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <vector>

// The longest gap between two turns of the event loop while it runs, seen
// by a 10 ms heartbeat, how many gaps were longer than a limit, and a
// percentile of all gaps (a stall of the GUI thread shows as one long gap).
// For benchmarks on the GUI thread.
class GapMeter
{
public:
    explicit GapMeter(int limitMs = 100, bool isStarted = true)
        : m_limitMs(limitMs)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 gap = m_clock.restart();
            m_longestMs = std::max(m_longestMs, gap);
            m_longGaps += gap > m_limitMs ? 1 : 0;
            m_gaps.push_back(gap);
        });
        m_timer.setInterval(10);
        if (isStarted)
            start();
    }
    // Forgets the figures so far and measures from now.
    void start()
    {
        m_longestMs = 0;
        m_longGaps = 0;
        m_gaps.clear();
        m_clock.start();
        m_timer.start();
    }
    // Stops measuring; the longest gap.
    qint64 stop()
    {
        m_timer.stop();
        return m_longestMs;
    }
    qint64 longestMs() const { return m_longestMs; }
    int longGaps() const { return m_longGaps; }
    // The gap that share (0..1) of the gaps do not exceed; 0 before any.
    qint64 percentileMs(double share) const
    {
        if (m_gaps.empty())
            return 0;
        std::vector<qint64> sorted = m_gaps;
        const size_t at = std::min(sorted.size() - 1, size_t(share * double(sorted.size())));
        std::nth_element(sorted.begin(), sorted.begin() + long(at), sorted.end());
        return sorted[at];
    }

private:
    int m_limitMs;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longestMs = 0;
    int m_longGaps = 0;
    std::vector<qint64> m_gaps;
};
