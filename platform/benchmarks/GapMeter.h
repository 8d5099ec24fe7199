#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

// The longest gap between two turns of the event loop while it runs, seen
// by a 10 ms heartbeat. For benchmarks on the GUI thread.
class GapMeter
{
public:
    GapMeter()
    {
        m_clock.start();
        QObject::connect(
            &m_timer, &QTimer::timeout, [this] { m_longestMs = std::max(m_longestMs, m_clock.restart()); });
        m_timer.start(10);
    }
    qint64 longestMs() const { return m_longestMs; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longestMs = 0;
};
