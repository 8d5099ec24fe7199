#pragma once

#include "PlayerCommand.h"
#include "ZqPlayer.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <mutex>

class WorkThread;

// One player of the pool: a gateway rendering into the bound window's native
// handle, and at most one stream worker. PlayerManager binds it to a window
// at play and takes it back at stop. Grid players also carry the window's
// time slice for the grid distributor.
//
// Thread: created, commanded and destroyed on the GUI thread. The worker's
// end (workThreadfinished) arrives on the pool thread; interrupts are queued
// to the GUI thread. The player's lock guards its worker pointer and every
// call that goes through it.
class Player : public QObject
{
    Q_OBJECT

public:
    // The window handle of a player that never played: all bits set.
    static constexpr quint64 kNoWindow = ~quint64(0);

    // Registers with the decode-mode observer.
    Player();
    // Unregisters, and stops with the close-stream flag.
    ~Player() override;

    // The code's action; 0 or the first failure (table of the command codes).
    int executeCommand(const PlayerCommand &command);

    int playVideo(const PlayerCommand &command);
    // Clears the slice and the window; with closeStream also stops and
    // closes the library's stream; stops a running worker.
    int stopPlay(bool closeStream);
    // Stops and closes the library's stream if one is open. True if it was.
    bool closeOpenStream();
    int continuePlay();

    // The window the picture goes to: in use when neither 0 nor all bits set.
    quint64 windowHandle() const { return m_hWnd.load(); }
    void setWindowHandle(quint64 window);
    // Re-applies the decode mode to a player that shows a picture (observer
    // thread); under the gateway's lock.
    void applyDecodeMode(int decodeMode);

    // True while a worker exists and has not been told to stop.
    bool isWorkerRunning();
    bool hasWorker();
    QObject *receiver() const { return m_pReceiver.data(); }
    ZqPlayer &gateway() { return m_objZqPlayer; }

    // Grid playback; read by the grid distributor on a stream thread.
    std::atomic<int> m_nGridMaster { 0 };
    std::atomic<quint32> m_nLocateTime { 0 };
    std::atomic<quint32> m_nBeginTime { 0 };
    std::atomic<quint32> m_nEndTime { 0 };
    // Frames outside the slice since the last grid locate (under the
    // manager's grid lock).
    int m_nGridMisses = 0;

signals:
    // Grid playback: every frame of the stream this player's worker holds
    // (stream thread; connect directly).
    void sendVideoFrame(const ST_AVFrameData &frame);

public slots:
    // Pool thread: the worker ends; forgotten when it is the current one.
    void workThreadfinished(void *worker);
    // GUI thread (queued): the stream's connection closed. Stops the stream
    // only when generation is still the current play's.
    void slot_interrupt(quint64 generation);

private:
    int stop();

    std::atomic<quint64> m_hWnd { kNoWindow };
    ZqPlayer m_objZqPlayer;
    WorkThread *m_pWorkThread = nullptr; // guarded by m_mutex; the pool owns it once started
    std::mutex m_mutex;
    QPointer<QObject> m_pReceiver;
    quint64 m_nGeneration = 0; // raised at every play; GUI thread
};
