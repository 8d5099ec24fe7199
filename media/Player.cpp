/*
 * Turns command codes into calls on the gateway and, under the lock, on the stream worker. A play
 * opens and sets up the decoder stream, then starts a worker that is handed the gateway, the
 * window and the receiver; stopPlay closes the stream, then tells the worker to stop. The worker
 * pointer is where two threads meet: the GUI side sets and uses it under m_mutex, and the worker's
 * finished signal clears it from the pool thread. The generation counter ties a queued interrupt
 * to the play it came from.
 */
#include "Player.h"

#include "AppConfigHelper.h"
#include "ObserverManage.h"
#include "PlayUrl.h"
#include "TimeConvert.h"
#include "WorkThread.h"

#include <QDateTime>
#include <QDebug>
#include <mutex>

Player::Player()
{
    ObserverManage::getInstance().registerObserver(this);
}

Player::~Player()
{
    // Comes first, so the player has left the observer before its stream is torn down.
    ObserverManage::getInstance().unregisterObserver(this);
    stopPlay(true);
}

void Player::setWindowHandle(quint64 window)
{
    // The handle is kept twice: here for the checks in playVideo and applyDecodeMode, and in the
    // gateway for the picture.
    m_hWnd = window;
    m_objZqPlayer.setWindowHandle(window);
}

void Player::applyDecodeMode(int decodeMode)
{
    // Read once, so both tests judge the same value even if the GUI thread changes the handle
    // meanwhile. It is 0 after stopPlay.
    const quint64 window = m_hWnd.load();
    if (window == 0 || window == kNoWindow)
        return;
    m_objZqPlayer.setDecodeMode(decodeMode);
}

bool Player::isWorkerRunning()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_pWorkThread && !m_pWorkThread->isStopped();
}

// Differs from isWorkerRunning for a worker that is stopped but whose finished signal has not yet
// cleared the pointer.
bool Player::hasWorker()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_pWorkThread != nullptr;
}

int Player::executeCommand(const PlayerCommand &command)
{
    // Forwards to the worker under the player's lock; 0 without a worker.
    auto viaWorker = [this](auto call) -> int {
        // The mutex is not recursive: a call passed in here must not reach stopPlay, continuePlay
        // or isWorkerRunning, which lock it again.
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_pWorkThread ? call(m_pWorkThread) : 0;
    };
    switch (command.m_nCommandType) {
    case COMMAND_TYPE_LOCATE:
        return viaWorker([&](WorkThread *w) { return w->locate(command.m_nTime); });
    // Resets the decoder only; the worker is not told, unlike in continuePlay.
    case COMMAND_TYPE_RESTORE_PLAY: {
        const int result = m_objZqPlayer.setSpeed(1.0f);
        return result != 0 ? result : m_objZqPlayer.play();
    }
    case COMMAND_TYPE_SPEED:
        return viaWorker([&](WorkThread *w) {
            // The decoder takes the size of the speed, the worker the code itself: code 11 stands
            // for -8, so the decoder gets 8 and the worker 11. The first non-zero result ends the
            // chain.
            int result = m_objZqPlayer.setSpeed(qAbs(PlayerCommand::speedOf(command.m_nSpeedCode)));
            if (result == 0)
                result = w->setSpeed(command.m_nSpeedCode);
            if (result == 0)
                result = m_objZqPlayer.play();
            return result;
        });
    case COMMAND_TYPE_PAUSE:
        // Only the decoder's result is returned. Without a worker the decoder is not paused
        // either, and the answer is 0.
        return viaWorker([&](WorkThread *w) {
            w->pausePlay();
            return m_objZqPlayer.pause(1);
        });
    case COMMAND_TYPE_PLAY_STOP:
        // The player goes back to the pool: a stream left open would have
        // no owner, whatever the command's open-stream flag says.
        return stopPlay(true);
    case COMMAND_TYPE_NEXT_FRAME:
        return viaWorker([&](WorkThread *w) { return w->singleFrame(command.m_bStepFlag); });
    case COMMAND_TYPE_CONTINUE:
        // Not wrapped in viaWorker, because continuePlay takes the lock itself.
        return continuePlay();
    case COMMAND_TYPE_PLAY:
        return playVideo(command);
    case COMMAND_TYPE_STRETCH:
        m_objZqPlayer.setStretchMode(command.m_bStretch);
        return 0;
    case COMMAND_TYPE_DRAG:
        return viaWorker([&](WorkThread *w) { return w->drag(command.m_nTime); });
    case COMMAND_TYPE_ZOOM_IN:
        return m_objZqPlayer.zoomInVideoEx(command.m_nX, command.m_nY, command.m_nWidth, command.m_nHeight);
    case COMMAND_TYPE_RESTORE_VIDEO:
        m_objZqPlayer.restoreVideo();
        return 0;
    case COMMAND_TYPE_RESIZE:
        m_objZqPlayer.resizeVideoWnd(command.m_nX, command.m_nY, command.m_nWidth, command.m_nHeight);
        return 0;
    case COMMAND_TYPE_REFRESH:
        return m_objZqPlayer.refresh();
    case COMMAND_TYPE_RESHOW:
        return m_objZqPlayer.reShowWindow();
    case COMMAND_TYPE_SNAPSHOT:
        // The length is capped at 8 because a format that fills the array has no terminating zero;
        // "JPG" gives 3.
        return m_objZqPlayer.snapshot(QByteArray(command.m_strSnapshotPath.c_str()),
            QByteArray(command.m_szSnapshotFormat, int(qstrnlen(command.m_szSnapshotFormat, 8))));
    case COMMAND_TYPE_DRAW_FLAG:
        return m_objZqPlayer.setDrawVideoFlag(command.m_bDrawVideo ? 1 : 0);
    case COMMAND_TYPE_TALK_START:
        return viaWorker([&](WorkThread *w) { return w->startTalk(command.m_nTalkEncoderType); });
    case COMMAND_TYPE_TALK_STOP:
        return viaWorker([&](WorkThread *w) { return w->stopTalk(); });
    case COMMAND_TYPE_SOUND_ON:
        return m_objZqPlayer.playSound();
    case COMMAND_TYPE_SOUND_OFF:
        return m_objZqPlayer.stopSound();
    case COMMAND_TYPE_VOLUME:
        return m_objZqPlayer.setVolume(command.m_nVolume);
    case COMMAND_TYPE_RECORD_START: {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_pWorkThread)
            return 0;
        const bool isStarted = m_pWorkThread->startRecordMediaStream(
            command.m_strRecordFolder, command.m_strRecordName, command.m_nRecordFileSizeMb);
        return isStarted ? 0 : -1;
    }
    case COMMAND_TYPE_RECORD_STOP: {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_pWorkThread)
            return 0;
        return m_pWorkThread->stopRecordMediaStream() ? 0 : -1;
    }
    case COMMAND_TYPE_GRID_LOCATE: {
        const int result = viaWorker([&](WorkThread *w) { return w->gridLocate(command.m_nTime); });
        // Stored after the worker call and whatever its result. On the grid master this is the
        // value slot_sendVideoFrame waits for: until it is set, frames meet the 0 written by the
        // manager and are dropped.
        m_nLocateTime = command.m_nTime;
        return result;
    }
    default:
        return 0;
    }
}

int Player::playVideo(const PlayerCommand &command)
{
    if (command.m_strUrl.empty()) {
        qCritical() << "Player::playVideo strFilePath is NULL!";
        return -1;
    }
    if (!command.m_pShowWindow) {
        qCritical() << "Player::playVideo showWindow is NULL!";
        return -1;
    }
    // stopPlay leaves 0 here, so a player taken from the pool needs setWindowHandle before each
    // play.
    if (m_hWnd == 0) {
        qCritical() << "Player::playVideo call initPlayer first!";
        return -1;
    }
    // Raised before anything is opened, so an interrupt still queued from the previous play no
    // longer matches.
    ++m_nGeneration;
    if (command.m_bOpenStream) {
        // A stream left open by an earlier play (failed open, ended stream)
        // is closed first, so no decoder stream is ever orphaned.
        closeOpenStream();
        int result = m_objZqPlayer.openStream(command.m_nOpenMode);
        if (result != 0) {
            qWarning() << "Player::playVideo m_objZqPlayer.openStream failed" << result;
            return result;
        }
        const unsigned char gridFlag = command.m_bGrid ? 1 : 0;
        m_objZqPlayer.setGridTypeFlag(&gridFlag);
        m_objZqPlayer.setStretchMode(
            AppConfigHelper::getInstance()->getLiveStreamConfig().FullScreenProportion);
        result = m_objZqPlayer.setDecodeMode(
            AppConfigHelper::getInstance()->getLoginConfig().HardwareAcceleration ? 1 : 0);
        if (result != 0) {
            qWarning() << "Player::playVideo m_objZqPlayer.setDecodeMode failed!" << result;
            return result;
        }
        result = m_objZqPlayer.play();
        if (result != 0) {
            qWarning() << "Player::playVideo m_objZqPlayer.play failed!" << result;
            return result;
        }
        qDebug() << "------Player::playVideo, m_hHandle = " << m_objZqPlayer.handle();
        // Each opened stream starts at normal speed, silent and at volume 100. Failures here do
        // not fail the play.
        m_objZqPlayer.setSpeed(1.0f);
        m_objZqPlayer.stopSound();
        m_objZqPlayer.setVolume(100);
    }
    m_pReceiver = command.m_pReceiver;
    if (!command.m_bStartWorker)
        return 0;

    // Held until the worker has started: one that ends at once waits in workThreadfinished until
    // the pointer is set, and so can still clear it.
    std::unique_lock<std::mutex> lock(m_mutex);
    auto *worker = new WorkThread;
    worker->setGridFlag(command.m_bGrid);
    worker->setFilePath(command.m_strUrl);
    worker->setPlayer(&m_objZqPlayer);
    worker->setWindowId(qint64(m_hWnd.load()));
    worker->setGeneration(m_nGeneration);
    worker->setReceiver(m_pReceiver);
    if (!worker->isStopped()) {
        qDebug() << "Player::playVideo running!";
        delete worker;
        return 0;
    }
    if (!worker->initPlayer()) {
        qWarning() << "Player::playVideo initPlayer faile!";
        delete worker;
        return -1;
    }
    // Direct, so the pointer is cleared on the pool thread while the worker still exists. The
    // interrupt is queued, because it leads to stopPlay, which belongs to the GUI thread.
    connect(worker, &WorkThread::finished, this, &Player::workThreadfinished, Qt::DirectConnection);
    connect(worker, &WorkThread::interrupt, this, &Player::slot_interrupt, Qt::QueuedConnection);
    connect(worker, &WorkThread::sendVideoFrame, this, &Player::sendVideoFrame, Qt::DirectConnection);
    m_pWorkThread = worker;
    if (!worker->startThread()) {
        // No pool thread: the stream never runs. Undo it (the worker's
        // destructor leaves the stream table) and tell the window.
        m_pWorkThread = nullptr;
        delete worker;
        lock.unlock();
        // A code of its own: PlayerManager frees the player on it, while after other failures the
        // window keeps its player.
        return WorkThread::kNoPoolThread;
    }
    return 0;
}

bool Player::closeOpenStream()
{
    if (!m_objZqPlayer.hasStream())
        return false;
    stop();
    return true;
}

int Player::stop()
{
    const int handle = m_objZqPlayer.handle();
    int result = m_objZqPlayer.stop();
    // The stream is closed even when stopping failed, and the first failure is reported: 5 from
    // stop and 7 from close gives 5, 0 and 7 gives 7.
    const int closed = m_objZqPlayer.closeStream();
    if (result == 0)
        result = closed;
    if (result == 0)
        qDebug() << "------Player::stop, m_hHandle = " << handle;
    return result;
}

int Player::stopPlay(bool closeStream)
{
    // A slice of zeros makes the grid distributor pass over this player.
    m_nLocateTime = 0;
    m_nBeginTime = 0;
    m_nEndTime = 0;
    int result = 0;
    if (closeStream && m_objZqPlayer.hasStream())
        result = stop();
    setWindowHandle(0);
    std::unique_lock<std::mutex> lock(m_mutex);
    // The pointer is dropped at once, so the worker's later finished signal finds no match. A
    // worker that has already stopped keeps its pointer until that signal clears it.
    if (m_pWorkThread && !m_pWorkThread->isStopped()) {
        m_pWorkThread->stopThread();
        m_pWorkThread = nullptr;
    } else if (!m_pWorkThread) {
        qDebug() << "WorkThread is NULL!";
    }
    return result;
}

int Player::continuePlay()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    int result = 0;
    if (m_pWorkThread) {
        // The stream resumes from the frame on screen; with none shown yet
        // (just after a locate or a turn) it resumes where it stands. It is
        // told either way: a reversed or faster stream must not go on so.
        qint64 timeStampUs = -1;
        // Microseconds since 1970; the division below drops the fraction, so 1700000000500000
        // becomes second 1700000000.
        m_objZqPlayer.getCurrentAVFrameTimeStamp(&timeStampUs);
        QString text;
        if (timeStampUs >= 0) {
            QDateTime time;
            TimeConvert::getInstance()->secondsToDateTime(quint32(timeStampUs / 1000000), time);
            text = time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        }
        result = m_pWorkThread->continuePlay(text);
        // A refusal returns before the decoder is touched, so the picture does not run on without
        // its stream.
        if (result != 0) {
            qWarning() << "WorkThread of continuePlayVideo is failed" << result;
            return result;
        }
    }
    result = m_objZqPlayer.setSpeed(1.0f);
    if (result == 0)
        result = m_objZqPlayer.play();
    if (result == 0)
        qDebug() << "------continuePlay!";
    return result;
}

void Player::workThreadfinished(void *worker)
{
    qDebug() << " Player::workThreadfinished " << worker;
    std::unique_lock<std::mutex> lock(m_mutex);
    // The pointer is only compared, never followed. It differs when stopPlay has dropped the
    // worker or a newer play has replaced it.
    if (m_pWorkThread == worker) {
        qDebug() << "workThread finished without stop video!";
        m_pWorkThread = nullptr;
    }
}

void Player::slot_interrupt(quint64 generation)
{
    // With play 4 running, an interrupt queued by play 3 is ignored here instead of stopping the
    // new stream.
    if (generation != m_nGeneration)
        return;
    // The manager's pool is not touched: the window keeps this player until a stop command or its
    // own destruction.
    stopPlay(true);
}
