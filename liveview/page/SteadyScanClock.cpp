/*
 * Times the tour's steps with a QElapsedTimer and sleeps on a condition variable, so that wake()
 * can end a sleep from another thread.
 */
#include "SteadyScanClock.h"

#include <chrono>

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
    std::unique_lock<std::mutex> locker(m_sleepMutex);
    // The predicate absorbs spurious wakeups. m_isWoken is never reset, so a sleep begun after
    // wake() returns at once.
    m_wakeUp.wait_for(locker, std::chrono::milliseconds(ms), [this] { return m_isWoken; });
}

void SteadyScanClock::wake()
{
    std::lock_guard<std::mutex> locker(m_sleepMutex);
    m_isWoken = true;
    m_wakeUp.notify_all();
}
