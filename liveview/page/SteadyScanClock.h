#pragma once

#include "ScanClock.h"

#include <QElapsedTimer>

#include <condition_variable>
#include <mutex>

// The tour's clock on the monotonic system clock; sleeps end early on wake().
class SteadyScanClock : public ScanClock
{
public:
    SteadyScanClock();

    void restart() override;
    qint64 elapsedMs() const override;
    void sleepMs(int ms) override;
    void wake() override;

private:
    QElapsedTimer m_timer;
    std::mutex m_sleepMutex;
    std::condition_variable m_wakeUp;
    bool m_isWoken = false;
};
