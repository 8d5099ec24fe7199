/*
 * Runs a loop that takes one scanStep after another until the destructor or a failed step ends it.
 * A step copies the shared state under the lock, works out the channels without it, then locks
 * again to see whether its copy still holds before sending. Setters can therefore change or stop
 * the tour at any moment without waiting for a whole step.
 */
#include "LiveVideoScanThread.h"

#include "SteadyScanClock.h"

#include <QDebug>

LiveVideoScanThread::LiveVideoScanThread(QObject *parent, std::unique_ptr<ScanClock> clock)
    : QThread(parent)
    , m_clock(clock ? std::move(clock) : std::make_unique<SteadyScanClock>())
{
    m_clock->restart();
}

LiveVideoScanThread::~LiveVideoScanThread()
{
    if (isRunning()) {
        // The flag must fall before the wake, or the loop would go back to sleep. wait() then
        // keeps the mutex, clock and plan alive until run() has finished with them.
        m_isAlive = false;
        {
            std::lock_guard<std::mutex> locker(m_mutex);
            m_isScanning = false;
        }
        m_clock->wake();
        wait();
    }
    quit();
}

void LiveVideoScanThread::resetScan()
{
    std::lock_guard<std::mutex> locker(m_mutex);
    // This flag overrides the clock: after a reset the first step is due even though
    // setScanning(true) has just restarted the interval.
    m_isFirstStep = true;
    m_isScanning = false;
    m_intervalSeconds = 0;
    m_index = 1;
    m_plan.clear();
}

void LiveVideoScanThread::setScanPlan(int seconds, const Plan &plan)
{
    std::lock_guard<std::mutex> locker(m_mutex);
    m_intervalSeconds = seconds;
    m_plan = plan;
}

void LiveVideoScanThread::updateScanPlan(const Plan &plan)
{
    std::lock_guard<std::mutex> locker(m_mutex);
    m_plan = plan;
}

void LiveVideoScanThread::setScanning(bool isScanning)
{
    std::lock_guard<std::mutex> locker(m_mutex);
    m_isScanning = isScanning;
    if (isScanning)
        m_clock->restart();
}

bool LiveVideoScanThread::isScanning() const
{
    std::lock_guard<std::mutex> locker(m_mutex);
    return m_isScanning;
}

void LiveVideoScanThread::restartInterval()
{
    std::lock_guard<std::mutex> locker(m_mutex);
    m_clock->restart();
}

void LiveVideoScanThread::run()
{
    while (m_isAlive) {
        if (!scanStep()) {
            qWarning() << "LiveVideoScanThread forced quited!";
            break;
        }
    }
    std::lock_guard<std::mutex> locker(m_mutex);
    m_isAlive = false;
    m_isScanning = false;
}

bool LiveVideoScanThread::scanStep()
{
    Plan plan;
    int interval = 0;
    quint64 index = 0;
    bool isDue = false;
    bool wasScanning = false;
    {
        std::lock_guard<std::mutex> locker(m_mutex);
        plan = m_plan;
        interval = m_intervalSeconds;
        index = m_index;
        wasScanning = m_isScanning;
        if (m_isScanning) {
            // Whole seconds are compared: with an interval of 5, 4999 ms gives 4 and is not due,
            // 5000 ms gives 5 and is. As the loop looks only after each sleep, a step may come
            // somewhat late.
            isDue = m_isFirstStep || m_clock->elapsedMs() / 1000 >= interval;
            m_isFirstStep = false;
        }
    }
    if (!isDue) {
        m_clock->sleepMs(wasScanning ? kDueSleepMs : kPausedSleepMs);
        return true;
    }

    QVector<QPair<int, int>> pairs;
    for (auto it = plan.cbegin(); it != plan.cend(); ++it) {
        const QVector<int> &channels = it.value();
        const quint64 n = quint64(channels.size());
        if (n == 0)
            continue;
        quint64 k = 0;
        // With 3 channels, indexes 1, 2, 3, 4 give positions 0, 1, 2, 0; the remainder 0 stands
        // for the last channel. One shared index serves windows with lists of different lengths.
        if (n > 1) {
            const quint64 r = index % n;
            k = (r == 0 ? n : r) - 1;
        }
        if (k >= n) {
            qWarning() << "--------------LiveVideoScanThread::run, index is out of range!";
            return false;
        }
        const int channelId = channels.at(int(k));
        qInfo() << "------sendSelectedLayout scan, channelID = " << channelId << ", winID = " << it.key();
        pairs.append({ channelId, it.key() });
    }

    bool isSent = false;
    {
        std::lock_guard<std::mutex> locker(m_mutex);
        // A reset during the step puts the index back to 1, so a step begun at 5 neither advances
        // it nor is sent. A pause or a changed plan also holds the pairs back.
        if (m_index == index) {
            ++m_index;
            isSent = m_isScanning && m_plan == plan;
        }
        m_clock->restart();
    }
    // Emitted after the lock is released: a directly connected receiver that calls isScanning()
    // would otherwise block on the same mutex.
    if (isSent)
        emit sendSelectedLayout(pairs, false);
    return true;
}
