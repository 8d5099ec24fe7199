/*
 * Lends players from two fixed pools to windows and passes the windows' commands on. Each pool
 * maps a window to its player, with the free players under the null key: bind moves a player to
 * its window, unbind moves it back, and receiverDestroyed does so for a window that vanishes
 * without a stop. Grid windows share one stream: the master player's frames arrive in
 * slot_sendVideoFrame on a stream thread, which hands them to the window whose slice holds them.
 * The grid pool is therefore changed under m_gridMutex, while players are commanded outside it.
 */
#include "PlayerManager.h"

#include "GridLocateSuccessEvent.h"
#include "PlayStateChangeEvent.h"
#include "PlayUrl.h"
#include "Player.h"
#include "PlayerEventRelay.h"
#include "WorkThread.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QPointer>
#include <QThread>
#include <mutex>

namespace {

// For log lines: a play URL can carry a password.
QString maskedUrl(const PlayerCommand &command)
{
    return PlayUrl::maskPassword(QString::fromStdString(command.m_strUrl));
}

// The relay takes the event and checks the receiver on the GUI thread. The callers send state 11
// with kNoFreePlayer when no player or pool thread is left, and state 12 with 0 when a play fails
// otherwise.
void postState(QObject *receiver, int state, int code)
{
    PlayerEventRelay::post(QPointer<QObject>(receiver), new PlayStateChangeEvent(state, code));
}

// A failing talk command ends the vector in setControlPlayer; setGridControlPlayer only logs it.
bool isTalk(int code)
{
    return code == COMMAND_TYPE_TALK_START || code == COMMAND_TYPE_TALK_STOP;
}

} // namespace

PlayerManager *PlayerManager::getInstance()
{
    // Built at the first call, together with all its players, and destroyed at process exit.
    static PlayerManager manager;
    return &manager;
}

PlayerManager::PlayerManager()
{
    for (int i = 0; i < kPlayerCount; ++i) {
        auto *player = new Player;
        // A multimap adds an entry at each insert, so all free players gather under the null key.
        m_playerPool.insert(nullptr, player);
    }
    std::unique_lock<std::mutex> lock(m_gridMutex);
    for (int i = 0; i < kGridPlayerCount; ++i)
        m_gridPool.insert(nullptr, newGridPlayer());
}

PlayerManager::~PlayerManager()
{
    QList<Player *> players = m_playerPool.values();
    {
        std::unique_lock<std::mutex> lock(m_gridMutex);
        players += m_gridPool.values();
        // Emptied under the lock before anything is stopped, so a frame still on its way finds no
        // window to go to.
        m_gridPool.clear();
    }
    players += m_retiredGridPlayers;
    m_retiredGridPlayers.clear();
    m_playerPool.clear();
    // All players are told to stop before the wait, so the 5 seconds cover them together and not
    // one after another.
    for (Player *player : qAsConst(players))
        player->stopPlay(true);
    if (!WorkThread::waitForPool(5000))
        qWarning() << "PlayerManager::~PlayerManager streams still running after 5 s";
    for (Player *player : qAsConst(players)) {
        // A worker that did not end still points at its player: keep it.
        if (!player->hasWorker())
            delete player;
    }
}

Player *PlayerManager::newGridPlayer()
{
    auto *player = new Player;
    // Direct, so frames are distributed on the stream thread, inside the worker's emission.
    // Players of the ordinary pool do not get this connection.
    connect(player, &Player::sendVideoFrame, this, &PlayerManager::slot_sendVideoFrame, Qt::DirectConnection);
    return player;
}

// For the grid pool the caller holds m_gridMutex; the same goes for unbind.
void PlayerManager::bind(QMultiMap<QObject *, Player *> &pool, Player *player, QObject *receiver)
{
    // Removes this one pair. Removing by key alone would drop every free player.
    pool.remove(nullptr, player);
    pool.insert(receiver, player);
    // Unique, because a window can hold a player in both pools and one handler call serves both.
    connect(receiver, &QObject::destroyed, this, &PlayerManager::receiverDestroyed, Qt::UniqueConnection);
}

void PlayerManager::unbind(QMultiMap<QObject *, Player *> &pool, Player *player, QObject *receiver)
{
    pool.remove(receiver, player);
    pool.insert(nullptr, player);
    // The connection is shared by the two pools, so it goes only when neither holds the window any
    // more.
    if (!m_playerPool.contains(receiver) && !m_gridPool.contains(receiver))
        disconnect(receiver, &QObject::destroyed, this, &PlayerManager::receiverDestroyed);
}

// The window is already inside its QObject destructor here, so the pointer serves as a key and
// nothing else.
void PlayerManager::receiverDestroyed(QObject *receiver)
{
    // The window went away without a stop: free its player, or it would
    // stream on under a dangling key.
    for (Player *player : m_playerPool.values(receiver)) {
        player->stopPlay(true);
        m_playerPool.remove(receiver, player);
        m_playerPool.insert(nullptr, player);
    }
    QList<Player *> gridPlayers;
    {
        // Two steps: the players leave the window's key under the lock, then are stopped without
        // it. A stream thread waiting for this lock in slot_sendVideoFrame is thus not held up by
        // the stop.
        std::unique_lock<std::mutex> lock(m_gridMutex);
        gridPlayers = m_gridPool.values(receiver);
        for (Player *player : qAsConst(gridPlayers)) {
            m_gridPool.remove(receiver, player);
            m_gridPool.insert(nullptr, player);
        }
    }
    for (Player *player : qAsConst(gridPlayers)) {
        player->stopPlay(true);
        // A free player still marked as master would be taken for the stream's holder at the next
        // grid locate.
        player->m_nGridMaster = 0;
    }
}

int PlayerManager::freePlayerCount() const
{
    return m_playerPool.count(nullptr);
}

Player *PlayerManager::playerOf(QObject *receiver) const
{
    // Without the null test the lookup would return a free player, as those are stored under null.
    return receiver ? m_playerPool.value(receiver, nullptr) : nullptr;
}

Player *PlayerManager::gridPlayerOf(QObject *receiver)
{
    std::unique_lock<std::mutex> lock(m_gridMutex);
    return receiver ? m_gridPool.value(receiver, nullptr) : nullptr;
}

int PlayerManager::liveMainStreamCount() const
{
    int total = 0;
    int liveMain = 0;
    QMap<qint64, QString> urls;
    // The total and the URLs are filled in as well but not needed here.
    WorkThread::getStreamTable(total, liveMain, urls);
    return liveMain;
}

// Each command takes one of two paths: a window with a player is served by it, any other window
// borrows a free player, which becomes its own only by a play. Records without a receiver are
// skipped, and failures other than talk are logged without ending the vector.
int PlayerManager::setControlPlayer(const QVector<PlayerCommand> &commands)
{
    for (const PlayerCommand &command : commands) {
        QObject *receiver = command.m_pReceiver;
        const int code = command.m_nCommandType;
        if (!receiver) {
            qWarning() << "Widget of setControlPlayer is NULL!";
            continue;
        }
        if (Player *player = m_playerPool.value(receiver, nullptr)) {
            const QString head = QStringLiteral("%1, file path is %2, the window handle is %3")
                                     .arg(QLatin1String(PlayerCommand::nameOf(code)), maskedUrl(command))
                                     .arg(command.m_hWnd);
            if (code == COMMAND_TYPE_PLAY_STOP && !player->isWorkerRunning()) {
                // Nothing streams, but the library's stream may still be
                // open (failed open, ended stream): close it, then free.
                player->closeOpenStream();
                // The stream is closed by now, so this call only clears the slice and the window
                // handle.
                player->stopPlay(false);
                unbind(m_playerPool, player, receiver);
                qDebug().noquote().nospace() << head << ", thread has stopped, do not need to stop!";
                continue;
            }
            // A running play is left alone even if the new command names another URL; the window
            // has to stop first.
            if (code == COMMAND_TYPE_PLAY && player->isWorkerRunning()) {
                qDebug().noquote().nospace() << head << ", thread has started, do not need to start!";
                continue;
            }
            // A play again after the stream ended: the stop that ended it
            // cleared the window handle.
            if (code == COMMAND_TYPE_PLAY)
                player->setWindowHandle(command.m_hWnd);
            const int result = player->executeCommand(command);
            if (result != 0) {
                qWarning().nospace() << "-------------SDK1 fail, nRet = " << result
                                     << ", CommandType = " << code;
                if (isTalk(code)) {
                    qWarning().nospace() << "-------Ctrl talk action failed, nRet = " << result;
                    return result;
                }
            }
            // The player goes back whatever the stop returned. After a failed play it stays bound,
            // unless no pool thread was left, so a later stop can find it and close its stream.
            if (code == COMMAND_TYPE_PLAY_STOP)
                unbind(m_playerPool, player, receiver);
            else if (code == COMMAND_TYPE_PLAY && result == WorkThread::kNoPoolThread) {
                player->stopPlay(true);
                unbind(m_playerPool, player, receiver);
                postState(receiver, 11, kNoFreePlayer);
            }
            continue;
        }

        Player *player = m_playerPool.value(nullptr, nullptr);
        // Only a play is answered when the pool is empty; other commands are dropped without
        // notice.
        if (!player) {
            if (code == COMMAND_TYPE_PLAY) {
                qWarning() << "The count of Player has reached 64!";
                postState(receiver, 11, kNoFreePlayer);
            }
            continue;
        }
        // A window without a player has nothing to stop.
        if (code == COMMAND_TYPE_PLAY_STOP)
            continue;
        if (code == COMMAND_TYPE_PLAY)
            player->setWindowHandle(command.m_hWnd);
        // Other codes also run on the free player, without binding it; those that need a worker
        // answer 0 if it has none.
        const int result = player->executeCommand(command);
        if (code == COMMAND_TYPE_PLAY && result == WorkThread::kNoPoolThread) {
            // The player was never bound, so stopping it is enough: it still sits under the null
            // key.
            player->stopPlay(true);
            postState(receiver, 11, kNoFreePlayer);
            continue;
        }
        if (result != 0) {
            qWarning().noquote().nospace()
                << "-------------SDK2 fail, nRet = " << result << ", CommandType = " << code
                << ", file path is " << maskedUrl(command) << ", the window handle is " << command.m_hWnd;
            if (code == COMMAND_TYPE_PLAY)
                postState(receiver, 12, 0);
        }
        // Bound even after a failed play, so that the window's stop or next play reaches the same
        // player and closes what it left open.
        if (code == COMMAND_TYPE_PLAY)
            bind(m_playerPool, player, receiver);
    }
    return 0;
}

// Replaces the whole grid pool when no player is free. Windows that held a grid player lose it and
// have to play again to get another.
void PlayerManager::refillGridPool()
{
    deleteEndedRetiredPlayers();
    QList<Player *> taken;
    {
        // Emptied and refilled under one lock, so the frame slot sees the old pool or the new one,
        // never a half-filled one.
        std::unique_lock<std::mutex> lock(m_gridMutex);
        taken = m_gridPool.values();
        m_gridPool.clear();
        for (int i = 0; i < kGridPlayerCount; ++i)
            m_gridPool.insert(nullptr, newGridPlayer());
    }
    for (Player *player : qAsConst(taken)) {
        // The player holds its receiver weakly, so a destroyed window gives null here. The new
        // grid pool has no bound windows yet, so only the ordinary pool can still need the
        // connection.
        if (QObject *receiver = player->receiver())
            if (!m_playerPool.contains(receiver))
                disconnect(receiver, &QObject::destroyed, this, &PlayerManager::receiverDestroyed);
        // Cut before the stop, so late frames of the old stream are not handed to windows of the
        // new pool.
        disconnect(player, &Player::sendVideoFrame, this, &PlayerManager::slot_sendVideoFrame);
        player->stopPlay(true);
        // Deletion is left to the next refill or to the destructor.
        m_retiredGridPlayers.append(player);
    }
}

void PlayerManager::deleteEndedRetiredPlayers()
{
    for (auto it = m_retiredGridPlayers.begin(); it != m_retiredGridPlayers.end();) {
        if ((*it)->hasWorker()) {
            // Advanced by hand only when the player is kept; erase already returns the next
            // position.
            ++it;
            continue;
        }
        delete *it;
        it = m_retiredGridPlayers.erase(it);
    }
}

int PlayerManager::setGridControlPlayer(const QVector<PlayerCommand> &commands)
{
    for (const PlayerCommand &command : commands) {
        QObject *receiver = command.m_pReceiver;
        const int code = command.m_nCommandType;
        if (!receiver) {
            qWarning() << "Widget of setGridControlPlayer is NULL!";
            continue;
        }
        Player *bound = nullptr;
        Player *master = nullptr;
        {
            // A locate resets the slices and locate times of all grid players and sets the new
            // slice in one step, so a frame cannot meet the new slice together with the old locate
            // time. It also means one pending locate at a time: a window still waiting for its
            // answer loses its slice.
            std::unique_lock<std::mutex> lock(m_gridMutex);
            bound = m_gridPool.value(receiver, nullptr);
            if (bound && code == COMMAND_TYPE_GRID_LOCATE) {
                for (Player *player : qAsConst(m_gridPool)) {
                    player->m_nLocateTime = 0;
                    player->m_nBeginTime = 0;
                    player->m_nEndTime = 0;
                    if (player->m_nGridMaster == 1)
                        master = player;
                }
                bound->m_nBeginTime = command.m_nBeginTime;
                bound->m_nEndTime = command.m_nEndTime;
                // The count of stray frames starts anew with each locate.
                bound->m_nGridMisses = 0;
            }
        }
        if (bound) {
            const QString head = QStringLiteral("%1, file path is %2, the window handle is %3")
                                     .arg(QLatin1String(PlayerCommand::nameOf(code)), maskedUrl(command))
                                     .arg(command.m_hWnd);
            // The checks for a running worker apply to the master alone, as it holds the stream.
            // Commands to other grid windows go straight to their player.
            if (bound->m_nGridMaster == 1) {
                if (code == COMMAND_TYPE_PLAY_STOP && !bound->isWorkerRunning()) {
                    bound->closeOpenStream();
                    bound->stopPlay(false);
                    bound->m_nGridMaster = 0;
                    std::unique_lock<std::mutex> lock(m_gridMutex);
                    unbind(m_gridPool, bound, receiver);
                    qDebug().noquote().nospace() << head << ", thread has stopped, do not need to stop!";
                    continue;
                }
                if (code == COMMAND_TYPE_PLAY && bound->isWorkerRunning()) {
                    qDebug().noquote().nospace() << head << ", thread has started, do not need to start!";
                    continue;
                }
            }
            // The stream can only be moved by the player whose worker holds it, so a locate goes
            // to the master while the slice stays with the asking window. Without a master the
            // window's own player is used.
            Player *target = (code == COMMAND_TYPE_GRID_LOCATE && master) ? master : bound;
            // For a locate this also sets the master's locate time, which lets slot_sendVideoFrame
            // begin to match frames.
            const int result = target->executeCommand(command);
            if (code == COMMAND_TYPE_GRID_LOCATE) {
                // The locate time marks the window located, whichever player
                // moved the stream.
                std::unique_lock<std::mutex> lock(m_gridMutex);
                bound->m_nLocateTime = command.m_nTime;
            }
            if (result != 0) {
                qWarning().nospace() << "-------------SDK1 fail, nRet = " << result
                                     << ", CommandType = " << code;
                if (isTalk(code))
                    qWarning().nospace() << "-------Ctrl talk action failed, nRet = " << result;
            }
            qDebug().noquote().nospace()
                << "-----------Find the player and SDK getted successfully, the CommandType is " << code
                << ", file path is " << maskedUrl(command) << ", the window handle is " << command.m_hWnd;
            if (code == COMMAND_TYPE_PLAY_STOP) {
                // Cleared before the player returns to the pool, as the next window may not be the
                // master.
                bound->m_nGridMaster = 0;
                std::unique_lock<std::mutex> lock(m_gridMutex);
                unbind(m_gridPool, bound, receiver);
            }
            continue;
        }

        if (code == COMMAND_TYPE_PLAY_STOP)
            continue;
        Player *player = nullptr;
        {
            // Locked for the lookup alone: refillGridPool takes the same mutex, which is not
            // recursive.
            std::unique_lock<std::mutex> lock(m_gridMutex);
            player = m_gridPool.value(nullptr, nullptr);
        }
        // Only a play may trigger the refill, because it stops the players of all grid windows.
        if (!player && code == COMMAND_TYPE_PLAY) {
            refillGridPool();
            std::unique_lock<std::mutex> lock(m_gridMutex);
            player = m_gridPool.value(nullptr, nullptr);
            if (!player) {
                qWarning() << "The count of grid player has reached 12!";
                postState(receiver, 11, kNoFreePlayer);
                continue;
            }
        }
        if (!player)
            continue;
        if (code == COMMAND_TYPE_PLAY) {
            player->setWindowHandle(command.m_hWnd);
            std::unique_lock<std::mutex> lock(m_gridMutex);
            // Set before the command starts a stream, since slot_sendVideoFrame finds the master
            // by this flag.
            player->m_nGridMaster = command.m_nGridMaster;
        }
        const int result = player->executeCommand(command);
        qDebug().noquote().nospace()
            << "--------------Don't find the player but sdk is success, the CommandType is " << code
            << ", file path is " << maskedUrl(command) << "the window handle is " << command.m_hWnd;
        if (code != COMMAND_TYPE_PLAY)
            continue;
        if (result == WorkThread::kNoPoolThread) {
            player->stopPlay(true);
            // The player stays free, so its master mark has to go as well.
            player->m_nGridMaster = 0;
            postState(receiver, 11, kNoFreePlayer);
            continue;
        }
        if (result != 0)
            postState(receiver, 12, 0);
        std::unique_lock<std::mutex> lock(m_gridMutex);
        bind(m_gridPool, player, receiver);
    }
    return 0;
}

void PlayerManager::slot_sendVideoFrame(const ST_AVFrameData &frame)
{
    // Whole seconds, the unit of the slices: a frame at 1000900000 microseconds counts as second
    // 1000.
    const qint64 frameTime = frame.timeStampUs / 1000000;
    std::unique_lock<std::mutex> lock(m_gridMutex);
    // Taken from the master, whichever window asked. It is 0 from the moment a locate is prepared
    // until the worker has been told, and frames are ignored for that time.
    quint32 locateTime = 0;
    for (Player *player : qAsConst(m_gridPool))
        if (player->m_nGridMaster == 1)
            locateTime = player->m_nLocateTime;
    qDebug() << "-------nFrameTime: " << frameTime;
    for (auto it = m_gridPool.cbegin(); it != m_gridPool.cend(); ++it) {
        Player *player = it.value();
        qDebug() << "-------nBeginTime: " << player->m_nBeginTime << " nEndTime: " << player->m_nEndTime
                 << " ulLocateTime: " << player->m_nLocateTime << " pObjPlayer: " << player
                 << " WindowPoint: " << it.key();
    }
    if (locateTime == 0)
        return;
    for (auto it = m_gridPool.cbegin(); it != m_gridPool.cend(); ++it) {
        Player *player = it.value();
        // Either the window asked for nothing or it already has its answer.
        if (player->m_nBeginTime == 0 || player->m_nEndTime == 0)
            continue;
        // The key is alive: a destroyed window leaves the pool under this
        // lock before its memory goes.
        const QPointer<QObject> window(it.key());
        // A free player has the null key and no window to answer.
        if (window.isNull()) {
            qDebug() << "pWndPoint is Null";
            continue;
        }
        // The end is exclusive: a slice from 100 to 110 takes seconds 100 to 109, and 110 belongs
        // to the slice after it.
        const bool isInSlice = frameTime >= player->m_nBeginTime && frameTime < player->m_nEndTime;
        // Just after a locate, frames from the old position may still arrive, so a few outside the
        // slice are passed over. Were the limit 3, the first two would be skipped and the third
        // would send the window an answer without a picture. Frames inside the slice do not raise
        // the count.
        if (!isInSlice && ++player->m_nGridMisses < kGridLeftoverFrames)
            continue;
        auto *event = new GridLocateSuccessEvent;
        if (isInSlice) {
            // The frame goes to the window's own decoder, not the master's. Its result is only
            // logged: success means that the frame fell into the slice.
            const int result = player->gateway().inputAVFrame(&frame);
            event->setSuccess(true);
            qDebug() << "-------postEvent, nFrameTime: " << frameTime
                     << " nBeginTime: " << player->m_nBeginTime << " nEndTime: " << player->m_nEndTime
                     << " ulLocateTime: " << locateTime << " nRet: " << result << " pObjPlayer: " << player
                     << " WindowPoint: " << it.key();
        }
        // One answer per locate: the window shows this frame until the next.
        player->m_nBeginTime = 0;
        player->m_nEndTime = 0;
        // This runs on a stream thread, so the answer goes through the relay and not straight to
        // the window.
        PlayerEventRelay::post(window, event);
    }
}

// The loop shared by the three control calls: it finds each record's player and lets apply pick
// the gateway call. Records without a window or player are logged and skipped. Only the ordinary
// pool is searched, so grid windows are not reached.
template <typename Param, typename Apply>
int PlayerManager::applyControl(
    const QVector<Param> &params, const char *what, const char *widgetNull, Apply apply)
{
    for (const Param &param : params) {
        if (!param.m_pReceiver) {
            qWarning() << widgetNull;
            continue;
        }
        if (!m_playerPool.contains(param.m_pReceiver)) {
            qWarning() << "Player for" << what << "is not found!";
            continue;
        }
        Player *player = m_playerPool.value(param.m_pReceiver, nullptr);
        if (!player) {
            qWarning() << "Player for" << what << "is NULL!";
            continue;
        }
        const int result = apply(player->gateway(), param);
        if (result != 0)
            return result;
    }
    return 0;
}

int PlayerManager::setFisheyeControl(const QVector<FisheyeCtrlParam> &params)
{
    return applyControl(params, "setFisheyeControl", "Widget of fisheyeParam is NULL!",
        [](ZqPlayer &gateway, const FisheyeCtrlParam &param) {
            switch (param.m_nCtrlCode) {
            case COMMAND_TYPE_FISHEYE_MOUNT:
                return gateway.setFisheyeMountType(param.m_nMountType);
            case COMMAND_TYPE_FISHEYE_SHOW_MODE:
                // The mount type selects which setter gets the display mode, so a record with this
                // code must carry the mount type too.
                if (param.m_nMountType == 0 || param.m_nMountType == 1)
                    return gateway.setFisheyeCeilingDesktopShowMode(param.m_nShowMode);
                if (param.m_nMountType == 2)
                    return gateway.setFisheyeWallShowMode(param.m_nShowMode);
                return 0;
            default:
                return 0;
            }
        });
}

int PlayerManager::setFoureyeControl(const QVector<FoureyeCtrlParam> &params)
{
    return applyControl(params, "setFoureyeControl", "Widget of setFoureyeControl is NULL!",
        [](ZqPlayer &gateway, const FoureyeCtrlParam &param) {
            // Any other code counts as done, and the loop goes on to the next record.
            return param.m_nCtrlCode == COMMAND_TYPE_PANO_SHOW_MODE
                ? gateway.setPanoShowMode(param.m_nPanoShowMode)
                : 0;
        });
}

int PlayerManager::setShareControl(const QVector<ShareCtrlParam> &params)
{
    return applyControl(params, "setShareControl", "Widget of setShareControl is NULL!",
        [](ZqPlayer &gateway, const ShareCtrlParam &param) {
            switch (param.m_nCtrlCode) {
            case COMMAND_TYPE_AUTO_CRUISE:
                return gateway.setAutoCruise(param.m_nAutoCruise != 0);
            case COMMAND_TYPE_VIEW_PORT:
                // The gateway takes corners, not a size: x 10, y 20, width 100 and height 50
                // become 10, 20, 110, 70.
                return gateway.setWindowViewPort(
                    param.m_nX, param.m_nY, param.m_nX + param.m_nWidth, param.m_nY + param.m_nHeight);
            case COMMAND_TYPE_MOUSE_BUTTON:
                return gateway.setMouseButtonOperation(
                    param.m_nMouseButton, param.m_nMouseAction, double(param.m_nX), double(param.m_nY));
            case COMMAND_TYPE_MOUSE_DRAG:
                return gateway.setMouseDragOperation(double(param.m_nX), double(param.m_nY));
            case COMMAND_TYPE_MOUSE_SCROLL:
                return gateway.setMouseScrollOperation(
                    double(param.m_nWheelDelta), double(param.m_nX), double(param.m_nY));
            default:
                return 0;
            }
        });
}
