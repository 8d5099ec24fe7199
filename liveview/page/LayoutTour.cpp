/*
 * Plays a saved layout once or as a repeating tour. playLayout builds m_plan and either starts the
 * thread on a copy of it or sends the first channels at once. When the operator changes a touring
 * window, the slots edit m_plan and reevaluate passes the new plan to the thread or ends the tour.
 * Steps return through forwardStep, which checks them against m_plan again, since it may have
 * changed while they were queued.
 */
#include "LayoutTour.h"

#include "LiveVideoScanThread.h"

#include <QDebug>

#include <algorithm>

LayoutTour::LayoutTour(QObject *parent, std::unique_ptr<ScanClock> clock)
    : QObject(parent)
    , m_thread(new LiveVideoScanThread(this, std::move(clock)))
{
    // A queued signal stores its arguments by registered type, so without this line Qt could not
    // deliver the steps to this thread.
    qRegisterMetaType<QVector<QPair<int, int>>>("QVector<QPair<int,int>>");
    // Emitted on the tour thread: reaches this object's thread queued.
    connect(m_thread, &LiveVideoScanThread::sendSelectedLayout, this, &LayoutTour::forwardStep);
}

LayoutTour::~LayoutTour()
{
    delete m_thread; // before the members its steps were sent for
}

void LayoutTour::playLayout(const QVector<LayoutinfoStruct> &cells, int mode, int pollingTime, int gridMode)
{
    // The mode is compared with the grid's present one, so the same layout is applied again after
    // the grid was switched. An empty layout is never taken for a repeat.
    if (!cells.isEmpty() && cells == m_currentCells && mode == gridMode && pollingTime == m_plan.pollingTime)
        return;
    emit setLayout(mode);
    m_currentCells = cells;
    m_plan = LayoutTourPlan::fromCells(pollingTime, cells);
    const QVector<int> rotating = m_plan.rotatingWindows();
    emit refreshScanButtonState(!rotating.isEmpty(), pollingTime);
    // Stops the old tour before its flags are cleared and the new plan goes in; it also makes the
    // next step a first one, which does not wait for the interval.
    m_thread->resetScan();
    emit clearTourFlags();
    if (!rotating.isEmpty() && pollingTime > 0) {
        emit setTourWindows(rotating, true);
        // The whole plan goes in, windows with one channel included, so the first step fills those
        // too.
        m_thread->setScanPlan(pollingTime, m_plan.windowChannels);
        m_thread->setScanning(true);
        if (!m_thread->isRunning())
            m_thread->start();
        return;
    }
    // Without an interval, window 1 with channels 11 and 12 and window 2 with 13 send (11, 1) and
    // (13, 2), and no step follows.
    emit sendSelectedLayout(m_plan.firstChannelPairs(), false);
}

void LayoutTour::restartInterval()
{
    m_thread->restartInterval();
}

void LayoutTour::removeChannels(const QVector<int> &channelIds)
{
    const auto isRemoved = [&channelIds](int channelId) { return channelIds.contains(channelId); };
    m_currentCells.erase(std::remove_if(m_currentCells.begin(), m_currentCells.end(),
                             [&](const LayoutinfoStruct &cell) { return isRemoved(cell.channelId); }),
        m_currentCells.end());
    bool isChanged = false;
    // A window left without channels leaves the plan. erase returns the next entry, because the
    // iterator to the removed one is no longer valid.
    for (auto it = m_plan.windowChannels.begin(); it != m_plan.windowChannels.end();) {
        QVector<int> &channels = it.value();
        const int before = channels.size();
        channels.erase(std::remove_if(channels.begin(), channels.end(), isRemoved), channels.end());
        isChanged = isChanged || channels.size() != before;
        it = channels.isEmpty() ? m_plan.windowChannels.erase(it) : std::next(it);
    }
    if (isChanged && m_plan.pollingTime > 0)
        reevaluate();
}

void LayoutTour::forwardStep(const QVector<QPair<int, int>> &pairs, bool writeLog)
{
    if (!m_thread->isScanning())
        return;
    QVector<QPair<int, int>> planned;
    // If window 2 now holds only channel 9, a late step of (7, 1) and (5, 2) goes on as (7, 1)
    // alone. value() gives an empty list for a window no longer planned, without adding an entry.
    for (const QPair<int, int> &pair : pairs) {
        if (m_plan.windowChannels.value(pair.second).contains(pair.first))
            planned.append(pair);
    }
    if (!planned.isEmpty())
        emit sendSelectedLayout(planned, writeLog);
}

void LayoutTour::slot_startScan(bool p_bStart)
{
    if (m_thread->isRunning())
        m_thread->setScanning(p_bStart);
    else
        qDebug() << "scan thread having started!";
}

void LayoutTour::slot_stopScanThread(int p_nWinId, int p_nChannelId)
{
    if (p_nWinId <= 0) {
        stopTour();
        return;
    }
    // A window with one channel stays in the plan without rotating, so later steps repeat that
    // channel for it.
    if (p_nChannelId <= 0)
        m_plan.windowChannels.remove(p_nWinId);
    else
        m_plan.windowChannels[p_nWinId] = { p_nChannelId };
    reevaluate();
}

void LayoutTour::slot_stopScanThreadCount(int p_nCount, bool p_bWndCount, QVector<int> p_vecChannelId)
{
    if (p_vecChannelId.isEmpty() || p_nCount <= 0 || (p_bWndCount && p_nCount != p_vecChannelId.size())) {
        qWarning() << "Droped count of windows don't equal the count of channels!";
        return;
    }
    if (p_bWndCount)
        return;
    // Count 3 with channels 7 and 8 leaves window 3 on channel 7.
    m_plan.windowChannels[p_nCount] = { p_vecChannelId.first() };
    reevaluate();
}

void LayoutTour::slot_clearLayoutData()
{
    m_currentCells.clear();
}

void LayoutTour::reevaluate()
{
    const QVector<int> rotating = m_plan.rotatingWindows();
    if (rotating.isEmpty() || m_plan.pollingTime <= 0) {
        stopTour();
        return;
    }
    // Interval and step counter stay as they are, so the windows still rotating carry on from
    // their present position.
    m_thread->updateScanPlan(m_plan.windowChannels);
    emit setTourWindows(rotating, true);
}

void LayoutTour::stopTour()
{
    // The thread itself keeps running idle, so that the next tour can reuse it.
    if (m_thread->isRunning()) {
        m_thread->resetScan();
        m_plan.clear();
    }
    emit refreshScanButtonState(false, 0);
    emit clearTourFlags();
}
