#pragma once

#include "PlayerCommandSink.h"

#include <QList>
#include <QMultiMap>
#include <QObject>
#include <mutex>

class Player;
struct ST_AVFrameData;

// The process's players: 64 ordinary players and 12 grid players, each kept
// under the window (receiver) it is bound to, or under the null key while
// free. A play binds a free player to the window, later commands run on the
// bound player, a stop frees it; a window destroyed while bound frees its
// player too. Grid playback shows one record stream in up to 12 windows:
// the grid master's frames go through slot_sendVideoFrame to the window
// whose time slice holds them. Each grid locate gets one answer: the first
// frame inside the window's slice is drawn there and reported as a success,
// after which the slice is cleared; a run of frames outside it is reported
// as a failure.
//
// Threads: created and commanded on the GUI thread. slot_sendVideoFrame runs
// on the grid master's stream thread; the grid pool and the slices are read
// and changed under one lock for that reason.
class PlayerManager : public QObject, public PlayerCommandSink
{
    Q_OBJECT

public:
    static constexpr int kPlayerCount = 64;
    static constexpr int kGridPlayerCount = 12;
    // Frames outside its slice after which a grid locate counts as failed:
    // about a second of stream, so that frames sent before the stream moved
    // (still on their way when the slice was set) decide nothing.
    static constexpr int kGridLeftoverFrames = 25;
    // State 11's code: no free player, or no thread for the stream.
    static constexpr int kNoFreePlayer = -10002;

    // The one manager, made on first use (GUI thread).
    static PlayerManager *getInstance();

    PlayerManager();
    // Stops every player and waits at most 5 s for their workers.
    ~PlayerManager() override;

    int setControlPlayer(const QVector<PlayerCommand> &commands) override;
    int setGridControlPlayer(const QVector<PlayerCommand> &commands) override;
    int setFisheyeControl(const QVector<FisheyeCtrlParam> &params) override;
    int setFoureyeControl(const QVector<FoureyeCtrlParam> &params) override;
    int setShareControl(const QVector<ShareCtrlParam> &params) override;
    int liveMainStreamCount() const override;

    // Diagnostics and tests: free ordinary players, and the player bound to
    // a window (null if none).
    int freePlayerCount() const;
    Player *playerOf(QObject *receiver) const;
    Player *gridPlayerOf(QObject *receiver);

public slots:
    void slot_sendVideoFrame(const ST_AVFrameData &frame);

private slots:
    void receiverDestroyed(QObject *receiver);

private:
    Player *newGridPlayer();
    void bind(QMultiMap<QObject *, Player *> &pool, Player *player, QObject *receiver);
    void unbind(QMultiMap<QObject *, Player *> &pool, Player *player, QObject *receiver);
    void refillGridPool();
    void deleteEndedRetiredPlayers();
    template <typename Param, typename Apply>
    int applyControl(const QVector<Param> &params, const char *what, const char *widgetNull, Apply apply);

    QMultiMap<QObject *, Player *> m_playerPool;
    QMultiMap<QObject *, Player *> m_gridPool; // under m_gridMutex
    std::mutex m_gridMutex;
    // Grid players taken out of the pool at a refill: stopped, deleted once
    // their worker has ended.
    QList<Player *> m_retiredGridPlayers;
};
