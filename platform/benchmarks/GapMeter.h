#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

// The longest gap between two turns of the event loop while it runs, seen
// by a 10 ms heartbeat, and how many gaps were longer than a limit. For
// benchmarks on the GUI thread.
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

private:
    int m_limitMs;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longestMs = 0;
    int m_longGaps = 0;
};
