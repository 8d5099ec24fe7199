#pragma once

#include "ScanClock.h"

#include <QMap>
#include <QPair>
#include <QThread>
#include <QVector>

#include <atomic>
#include <memory>
#include <mutex>

// The thread of a layout tour: counts the polling intervals and sends, for
// each step, the (channel id, window id) pair of every window of its plan.
// A window with n channels shows them in turn, 1, 2, ..., n, 1, ...
//
// Threads: created, configured and destroyed on the GUI thread; run() and
// scanStep() on the tour thread. The state below, the step clock included,
// is read and written only under m_mutex (a standard mutex, which thread
// checkers see); sendSelectedLayout is emitted on
// the tour thread, so receivers on the GUI thread get it queued.
class LiveVideoScanThread : public QThread
{
    Q_OBJECT

public:
    using Plan = QMap<int, QVector<int>>; // window id -> its channel ids, in turn
    static constexpr int kPausedSleepMs = 2000;
    static constexpr int kDueSleepMs = 500;

    // clock null: the system clock.
    explicit LiveVideoScanThread(QObject *parent = nullptr, std::unique_ptr<ScanClock> clock = nullptr);
    // Stops the loop and returns once run() has; a sleeping step is woken.
    ~LiveVideoScanThread() override;

    // Not scanning, no interval and no plan; the next step is the first.
    void resetScan();
    void setScanPlan(int seconds, const Plan &plan);
    // A new plan under the same interval.
    void updateScanPlan(const Plan &plan);
    // true also restarts the clock, so the next step is one interval away.
    void setScanning(bool isScanning);
    bool isScanning() const;
    // Makes the current step a full interval again from now.
    void restartInterval();

    // One turn of the loop: sleeps while paused or not due, else sends the
    // next step. false ends the loop. Runs on the tour thread.
    bool scanStep();

signals:
    void sendSelectedLayout(QVector<QPair<int, int>> pairs, bool writeLog);

protected:
    void run() override;

private:
    mutable std::mutex m_mutex;
    std::atomic<bool> m_isAlive { true };
    bool m_isScanning = false;
    bool m_isFirstStep = true;
    int m_intervalSeconds = 0;
    quint64 m_index = 1;
    Plan m_plan;
    std::unique_ptr<ScanClock> m_clock;
};
