#pragma once

#include "LayoutTourPlan.h"

#include <QObject>
#include <QPair>
#include <QVector>

#include <memory>

class LiveVideoScanThread;
class ScanClock;

// The layout tour of a live grid: decides whether a saved layout tours,
// keeps its plan, drives the tour thread, and takes windows out of the tour
// when the operator plays something else in them. The grid owns it and wires
// its signals to the window factory and the control bar: the thread's steps
// and the layouts that do not tour leave as sendSelectedLayout. GUI thread
// only (the thread it owns runs its steps on its own).
class LayoutTour : public QObject
{
    Q_OBJECT

public:
    // clock null: the system clock.
    explicit LayoutTour(QObject *parent = nullptr, std::unique_ptr<ScanClock> clock = nullptr);
    ~LayoutTour() override;

    LiveVideoScanThread *scanThread() const { return m_thread; }
    const LayoutTourPlan &plan() const { return m_plan; }

    // Plays a saved layout on a grid now in gridMode; a layout that tours
    // starts (or restarts) the thread. The same layout again does nothing.
    void playLayout(const QVector<LayoutinfoStruct> &cells, int mode, int pollingTime, int gridMode);
    // Makes the current step a full interval again (full screen switched).
    void restartInterval();
    // Takes channels out of the layout shown and out of the tour; a window
    // left with one channel stops touring. Plays nothing.
    void removeChannels(const QVector<int> &channelIds);

signals:
    // The grid switches to the layout's mode.
    void setLayout(int mode);
    // The loop button: usable while a tour runs.
    void refreshScanButtonState(bool isTouring, int pollingTime);
    // The factory: windows into and out of the tour's local mode.
    void setTourWindows(QVector<int> windowIds, bool isInTour);
    void clearTourFlags();
    // The factory plays these (channel id, window id) pairs.
    void sendSelectedLayout(QVector<QPair<int, int>> pairs, bool writeLog);

public slots:
    // The loop button: pauses or resumes a running tour.
    void slot_startScan(bool p_bStart);
    // A window now shows channelId (none when 0 or less); winId 0 or less
    // stops the whole tour.
    void slot_stopScanThread(int p_nWinId, int p_nChannelId);
    // A drop of several channels: with p_bWndCount the factory played them
    // in free windows and reports each through slot_stopScanThread, so no
    // window changes here; otherwise p_nCount names the one window.
    void slot_stopScanThreadCount(int p_nCount, bool p_bWndCount, QVector<int> p_vecChannelId);
    // Forgets the layout last played, so that it may be played again.
    void slot_clearLayoutData();

private:
    // A step of the thread, sent on only while the tour runs, and only for
    // the windows and channels still in its plan: a step queued before the
    // operator closed the windows or paused the tour plays nothing.
    void forwardStep(const QVector<QPair<int, int>> &pairs, bool writeLog);
    void reevaluate();
    void stopTour();

    LiveVideoScanThread *m_thread = nullptr;
    LayoutTourPlan m_plan;
    QVector<LayoutinfoStruct> m_currentCells;
};
