#include "SteadyScanClock.h"

#include <QDeadlineTimer>

SteadyScanClock::SteadyScanClock()
{
    m_timer.start();
}

void SteadyScanClock::restart()
{
    m_timer.restart();
}

qint64 SteadyScanClock::elapsedMs() const
{
    return m_timer.elapsed();
}

void SteadyScanClock::sleepMs(int ms)
{
    QDeadlineTimer deadline(ms);
    QMutexLocker locker(&m_sleepMutex);
    while (!m_isWoken && !deadline.hasExpired())
        m_wakeUp.wait(&m_sleepMutex, deadline);
}

void SteadyScanClock::wake()
{
    QMutexLocker locker(&m_sleepMutex);
    m_isWoken = true;
    m_wakeUp.wakeAll();
}
