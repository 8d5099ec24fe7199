// The per-window commands and the record-segment timeline of
// VideoSubWinFactory.
#include "VideoSubWinFactory.h"

#include "AppConfigHelper.h"
#include "AppGlobalCache.h"
#include "ChannelRights.h"
#include "FormPlayRect.h"
#include "KPTErrorCodeTranslator.h"
#include "KptClient.h"
#include "LocalFileNames.h"
#include "PlaybackDirection.h"
#include "PlayerCommandSink.h"
#include "TimeConvert.h"
#include "VideoSubWin.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>

#include <cstdio>
#include <cstring>

namespace {
constexpr int kTalkEncoderType = 102;
constexpr int kRecordFileSizeMb = 128;
constexpr int kHeadsetMissing = -603;
// The channel privilege of talking to a camera.

// The platform's answer to a request the user holds no right for.
constexpr int kNoRightCode = -6047;

// Why a talk did not start, in the operator's words: the missing headset or
// right, else the failure with the code's own text.
QString talkRefusal(int result)
{
    // The two codes with their own wording are checked first; any other result gets the general
    // failure text with the translated code behind it. openTalk also passes kNoRightCode itself
    // when its own privilege check fails, so a local refusal and the platform's refusal read the
    // same to the operator.
    const KPTErrorCodeTranslator *translator = KPTErrorCodeTranslator::getInstance();
    if (result == kHeadsetMissing)
        return translator->translateErrorCode(-10007);
    if (result == kNoRightCode)
        return QCoreApplication::translate("QObject", "TK_NoTalkRight");
    return QCoreApplication::translate("QObject", "TK_OpenTalkFailed") + QStringLiteral(": ")
        + translator->translateErrorCode(result);
}
} // namespace

// The states in which a window can be steered. A stopped or connecting window is not among them,
// so the grid-wide steering slots and the two slot_wnd ones pass it over without touching its
// state.
bool VideoSubWinFactory::isPlaybackStatus(int status) const
{
    return status == MEDIAPLAY_STATUS_NORMAL || status == MEDIAPLAY_STATUS_PAUSE
        || status == MEDIAPLAY_STATUS_PLAYBACK || status == MEDIAPLAY_STATUS_FRAME
        || status == MEDIAPLAY_STATUS_SPEED;
}

// --- Playback steering -----------------------------------------------------

void VideoSubWinFactory::steerAll(int code, int status, bool checkSegments, const char *skipLog,
    const char *failLog, int speed, bool stepFlag)
{
    // Each eligible window is switched to the new state first, and one vector then carries all the
    // commands, so the player accepts or refuses them together. Pausing windows 1 (PLAYBACK), 2
    // (SPEED) and 3 (STOP) sets 1 and 2 to PAUSE and sends two commands; if send returns non-zero,
    // 1 goes back to PLAYBACK and 2 to SPEED.
    QVector<PlayerCommand> commands;
    QVector<QPair<VideoSubWin *, int>> previous;
    for (auto it = m_subWins.constBegin(); it != m_subWins.constEnd(); ++it) {
        VideoSubWin *win = it.value();
        if (!win)
            continue;
        // A window without a channel has nothing to steer. The log text is optional: callers that
        // pass nullptr skip such windows silently.
        if (it.key() <= 0 || win->getChannelId() <= 0) {
            if (skipLog)
                qInfo() << skipLog;
            continue;
        }
        // In synchronised playback a window may have no record at the common time. It is left out,
        // so its state does not claim a pause or speed that has no picture behind it. Alarm
        // callers turn this check off.
        if (checkSegments && !win->hasRecordAt(m_nCurrentTime)) {
            qDebug().noquote() << QStringLiteral("--------m_nCurrTime = %1 is not in valid record segment")
                                      .arg(m_nCurrentTime);
            continue;
        }
        if (!isPlaybackStatus(win->getPlayState()))
            continue;
        // The old state has to be noted before setPlayState overwrites it, since the rollback
        // below has no other source for it.
        previous.append(qMakePair(win, win->getPlayState()));
        win->setPlayState(status);
        PlayerCommand command = windowCommand(win, code);
        command.m_nSpeedCode = speed;
        command.m_bStepFlag = stepFlag;
        commands.append(command);
        if (code == COMMAND_TYPE_CONTINUE)
            qDebug() << "-----------continuePlay, winID =" << it.key();
    }
    // The vector is sent even when no window qualified, so it is send's result alone that decides
    // whether refreshCtrlState goes out.
    const int result = send(commands);
    if (result != 0) {
        qDebug() << failLog << result;
        // A refused command changes nothing in the windows.
        for (const auto &entry : qAsConst(previous))
            entry.first->setPlayState(entry.second);
        return;
    }
    // The controls follow the new state only once the player has taken the commands; after a
    // refusal they keep showing the old one.
    emit refreshCtrlState(status);
}

void VideoSubWinFactory::slot_pauseVideo(bool p_bAlarm)
{
    // An alarm request reverses into checkSegments = false: its windows are paused whether or not
    // they have a record at m_nCurrentTime, which belongs to the shared timeline.
    steerAll(COMMAND_TYPE_PAUSE, MEDIAPLAY_STATUS_PAUSE, !p_bAlarm,
        "-----------pauseVideo, winID or ChannelID is less than 0", "pauseVideo setControlPlayer is failed!");
}

void VideoSubWinFactory::slot_continuePlay(bool p_bAlarm)
{
    steerAll(COMMAND_TYPE_CONTINUE, MEDIAPLAY_STATUS_NORMAL, !p_bAlarm,
        "-----------continuePlay, winID or ChannelID is less than 0",
        "continuePlay setControlPlayer is failed!, nRet = ");
}

void VideoSubWinFactory::slot_speedPlay(int p_nSpeed, bool p_bAlarm)
{
    // The speed code travels unchanged in each command, while the window itself only remembers
    // that it is in the SPEED state, not which speed it was given.
    steerAll(COMMAND_TYPE_SPEED, MEDIAPLAY_STATUS_SPEED, !p_bAlarm, nullptr,
        "speedPlay setControlPlayer is failed!, nRet = ", p_nSpeed);
}

void VideoSubWinFactory::slot_playNextFrame(bool p_bFlag)
{
    // Single-stepping has no alarm variant, so the record check is always on. The speed stays 0
    // and p_bFlag goes out as the command's step flag.
    steerAll(COMMAND_TYPE_NEXT_FRAME, MEDIAPLAY_STATUS_FRAME, true, nullptr,
        "pauseVideo setControlPlayer is failed!, nRet = ", 0, p_bFlag);
}

void VideoSubWinFactory::slot_restorePlay()
{
    // Unlike steerAll, this leaves the windows' play states alone and does not look at the record
    // segments, so there is nothing to roll back when the player refuses.
    QVector<PlayerCommand> commands;
    for (auto it = m_subWins.constBegin(); it != m_subWins.constEnd(); ++it) {
        if (!it.value())
            continue;
        if (it.key() <= 0) {
            qDebug() << "-----------restorePlay, winID =" << it.key();
            continue;
        }
        if (isPlaybackStatus(it.value()->getPlayState()))
            commands.append(windowCommand(it.value(), COMMAND_TYPE_RESTORE_PLAY));
    }
    const int result = send(commands);
    if (result != 0)
        qDebug() << "restorePlay setControlPlayer is failed!, nRet =" << result;
}

void VideoSubWinFactory::slot_dragTime(unsigned long p_nCurTime)
{
    // Moves every steerable window to the same time. Play states stay as they are, and a window is
    // included even if it has no record at that time. Times travel as 32-bit seconds in the
    // commands, hence the narrowing.
    QVector<PlayerCommand> commands;
    for (auto it = m_subWins.constBegin(); it != m_subWins.constEnd(); ++it) {
        if (!it.value())
            continue;
        if (it.key() <= 0) {
            qDebug() << "-----------locateTime, winID =" << it.key();
            continue;
        }
        if (isPlaybackStatus(it.value()->getPlayState())) {
            PlayerCommand command = windowCommand(it.value(), COMMAND_TYPE_DRAG);
            command.m_nTime = quint32(p_nCurTime);
            commands.append(command);
        }
    }
    send(commands);
}

void VideoSubWinFactory::slot_wndPauseVideo(int p_nWinId)
{
    if (p_nWinId <= 0) {
        qDebug() << "-----------pauseVideo, winID =" << p_nWinId;
        return;
    }
    VideoSubWin *win = getSubWin(p_nWinId);
    if (!win)
        return;
    // A window that is stopped or still connecting adds no command and keeps its state; the empty
    // vector is still handed to send.
    QVector<PlayerCommand> commands;
    if (isPlaybackStatus(win->getPlayState())) {
        win->setPlayState(MEDIAPLAY_STATUS_PAUSE);
        commands.append(windowCommand(win, COMMAND_TYPE_PAUSE));
    }
    const int result = send(commands);
    if (result != 0)
        qDebug() << "pauseVideo setControlPlayer is failed!, nRet =" << result;
}

void VideoSubWinFactory::slot_wndSpeedPlay(int p_nWinId, int p_nSpeed)
{
    if (p_nWinId <= 0) {
        qDebug() << "-----------speedPlay, winID =" << p_nWinId;
        return;
    }
    VideoSubWin *win = getSubWin(p_nWinId);
    if (!win)
        return;
    // Same pattern as pausing one window: the command is added only for a steerable state, and the
    // speed code applies to this window alone.
    QVector<PlayerCommand> commands;
    if (isPlaybackStatus(win->getPlayState())) {
        win->setPlayState(MEDIAPLAY_STATUS_SPEED);
        PlayerCommand command = windowCommand(win, COMMAND_TYPE_SPEED);
        command.m_nSpeedCode = p_nSpeed;
        commands.append(command);
    }
    const int result = send(commands);
    if (result != 0)
        qDebug() << "speedPlay setControlPlayer is failed!, nRet =" << result;
}

// What happens depends on the window. An unknown id only resets the speed display, a connecting
// window ignores the request, a stopped or finished one is started anew at the wanted time, and a
// playing one gets a locate command. A window without a channel, or not occupied, is left alone.
void VideoSubWinFactory::slot_locateTime(
    int p_nWinId, unsigned long p_nTime, unsigned long p_nBeginSegment, unsigned long p_nEndSegment)
{
    if (!m_subWins.contains(p_nWinId)) {
        send({});
        emit resetSpeed();
        return;
    }
    VideoSubWin *win = getSubWin(p_nWinId);
    if (!win || win->getChannelId() <= 0 || !win->isOccupied())
        return;
    // The stream is not up yet, so there is nothing to seek in; the request is dropped, not
    // queued.
    if (win->getPlayState() == MEDIAPLAY_STATUS_CONNECTING) {
        qDebug() << "winId =" << p_nWinId << "is at connecting";
        return;
    }
    // A finished or stopped window has no running playback to seek in, so the jump becomes a new
    // play request for the same window and channel.
    if (win->isPlaybackEnded() || win->getPlayState() == MEDIAPLAY_STATUS_STOP) {
        // Turns seconds into the text form that the play request carries. An invalid date-time
        // gives an empty string in Qt, which the check below relies on.
        auto text = [](unsigned long seconds) {
            QDateTime dateTime;
            TimeConvert::getInstance()->secondsToDateTime(quint32(seconds), dateTime);
            return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        };
        const QString current = text(p_nTime);
        const QString begin = text(p_nBeginSegment);
        const QString end = text(p_nEndSegment);
        // All three times are needed to start. If one could not be converted, nothing is played,
        // but the speed is still reset below.
        if (!current.trimmed().isEmpty() && !begin.trimmed().isEmpty() && !end.trimmed().isEmpty()) {
            qDebug() << "------ready to play, ChannelId =" << win->getChannelId() << ", WinID =" << p_nWinId
                     << ", CurrTime =" << current << ", BeginTime =" << begin << ", EndTime =" << end;
            PlayCtrlParam param;
            // The map runs from window id to channel id, so the new playback lands in the window
            // that was asked for and not in a free one.
            param.mapWinChannel.insert(p_nWinId, win->getChannelId());
            // The request refills a window that already belongs to the layout, so it is marked as
            // not to be tracked as a layout change.
            param.bTrackLayout = false;
            param.nPlayType = 1;
            param.strCurrTime = current;
            param.strBeginTime = begin;
            param.strEndTime = end;
            play(param);
        }
        send({});
        emit resetSpeed();
        return;
    }
    qDebug() << "------VideoSubWinFactory::slot_locateTime, ChannelId =" << win->getChannelId()
             << ", WinID =" << p_nWinId << ", locate time =" << p_nTime;
    PlayerCommand command = windowCommand(win, COMMAND_TYPE_LOCATE);
    command.m_nTime = quint32(p_nTime);
    // The locate value is taken from the wall clock, not from the target: a jump to second 1000
    // made when the clock stands at 5000 stores 5001. It is set before the command is sent, so it
    // is already in place whatever the player answers.
    unsigned long now = 0;
    TimeConvert::getInstance()->dateTimeToSeconds(now, QDateTime::currentDateTime());
    win->setLocateValue(quint32(now + 1));
    // The speed display is reset only when the player took the jump; after a refusal playback goes
    // on as before, at its old speed.
    if (send({ command }) == 0)
        emit resetSpeed();
}

// The single-window counterpart of the overload above. It uses the grid locate command with the
// send's grid flag set, adds a begin and end to the time, and does not ask for the window's play
// state. Begin and end are 0 when the caller leaves them out.
void VideoSubWinFactory::slot_dragTime(
    int p_nWinId, unsigned long p_nCurTime, unsigned long p_nBeginTime, unsigned long p_nEndTime)
{
    if (!m_subWins.contains(p_nWinId)) {
        send({}, true);
        return;
    }
    VideoSubWin *win = getSubWin(p_nWinId);
    if (!win)
        return;
    PlayerCommand command = windowCommand(win, COMMAND_TYPE_GRID_LOCATE);
    command.m_nTime = quint32(p_nCurTime);
    command.m_nBeginTime = quint32(p_nBeginTime);
    command.m_nEndTime = quint32(p_nEndTime);
    send({ command }, true);
}

void VideoSubWinFactory::slot_playerRefresh(bool p_bGridFlag, int p_nWinId)
{
    if (p_nWinId <= 0)
        return;
    VideoSubWin *win = getSubWin(p_nWinId);
    if (!win)
        return;
    // Asks the player to show the picture again. Neither play state nor channel is checked here,
    // and p_bGridFlag is passed straight on to send.
    const int result = send({ windowCommand(win, COMMAND_TYPE_RESHOW, true) }, p_bGridFlag);
    if (result != 0)
        qWarning() << "VideoSubWinFactory::slot_playerRefresh failed, nRet =" << result;
}

// --- Snapshots and recording -----------------------------------------------

bool VideoSubWinFactory::takeSnapshot(VideoSubWin *win)
{
    // A null window and a window whose channel is unknown both end up as a null channel, so
    // callers can pass whatever they found and the operator gets the same warning.
    const OstrelChannel *channel
        = win ? KptClient::getInstance()->getChannelById(win->getChannelId()) : nullptr;
    if (!channel) {
        emit sendWarning(tr("TK_SnapshotNeedsVideo"));
        return false;
    }
    QString folder = AppConfigHelper::getInstance()->getFilePathConfig().PictureSavePath;
    // The folder is made on demand with all its missing parents; without it no command is sent,
    // since the player would have nowhere to write.
    if (!QDir(folder).exists() && !QDir().mkpath(folder)) {
        qWarning() << "VideoSubWinFactory::takeSnapshot mkpath failed!" << folder;
        return false;
    }
    // The uid comes from the platform: one safe component, kept inside the
    // folder, and a second snapshot in the same second gets its own name.
    const QString uid = LocalFileNames::safeComponent(
        QString::fromStdString(channel->get_channel_uid()), QString::number(win->getChannelId()));
    // A uid cam1 on 1 May 2024 at 10:20:30 gives cam1_2024-05-01_10-20-30.jpg. The time uses
    // hyphens because a colon is not allowed in Windows file names.
    const QString name = uid + QLatin1Char('_')
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"))
        + QStringLiteral(".jpg");
    const QString path = LocalFileNames::uniquePath(QDir(folder).filePath(name));
    // Checked on the finished path, after cleaning and renaming, so it covers the very string that
    // the player will write to.
    if (!LocalFileNames::isInside(folder, path)) {
        qWarning() << "VideoSubWinFactory::takeSnapshot path outside the folder:" << path;
        return false;
    }
    PlayerCommand command = windowCommand(win, COMMAND_TYPE_SNAPSHOT);
    command.m_strSnapshotPath = QDir::toNativeSeparators(path).toStdString();
    // The copy is limited to one less than the buffer, which leaves the last byte out of it, for
    // the terminator.
    std::strncpy(command.m_szSnapshotFormat, "JPG", sizeof(command.m_szSnapshotFormat) - 1);
    if (send({ command }) != 0)
        return false;
    // The path is shown only after the player accepted the command, so a refused snapshot never
    // points the operator to a file.
    win->showSnapshotPath(path);
    return true;
}

void VideoSubWinFactory::slot_snapShot()
{
    takeSnapshot(getSubWin(getSelectedWinId()));
}

void VideoSubWinFactory::slot_windowSnapShot()
{
    // sender() is set only while a signal is being delivered. A direct call, or a sender of
    // another type, gives nullptr here and ends in takeSnapshot's warning.
    takeSnapshot(qobject_cast<VideoSubWin *>(sender()));
}

void VideoSubWinFactory::slot_continuitySnapshoot()
{
    // At most one window is photographed per call: the first in id order that has continuous
    // snapshots on. The search ends there even if that window is hidden, so a hidden window pauses
    // its series without passing it to another.
    for (VideoSubWin *win : qAsConst(m_subWins)) {
        if (win && win->isContinuousSnapshotOn()) {
            if (win->isVisible())
                takeSnapshot(win);
            return;
        }
    }
}

void VideoSubWinFactory::slot_clearContinuitySnapshootState()
{
    // Leaves continuous snapshots to the selected window alone by switching them off in the
    // others. With nothing selected no window is touched, as there would be none to keep.
    const int selected = getSelectedWinId();
    if (selected <= 0)
        return;
    for (auto it = m_subWins.constBegin(); it != m_subWins.constEnd(); ++it) {
        if (it.key() == selected || !it.value())
            continue;
        it.value()->setContinuousSnapshotOn(false);
        it.value()->stopContinuousSnapshot();
    }
}

void VideoSubWinFactory::slot_ctrlRecord(int p_nWinId, bool p_bRecord)
{
    if (p_nWinId <= 0)
        return;
    VideoSubWin *win = getSubWin(p_nWinId);
    if (!win || win->getChannelId() <= 0)
        return;
    // The command is prepared up front for both directions, but it goes out only at the end, after
    // the checks of the chosen direction have passed.
    PlayerCommand command
        = windowCommand(win, p_bRecord ? COMMAND_TYPE_RECORD_START : COMMAND_TYPE_RECORD_STOP, true);
    if (p_bRecord) {
        // A second start would open a new folder for a recording that is already running, so it is
        // ignored; the stop branch likewise ignores a window that is not recording.
        if (win->isRecording())
            return;
        KptClient *client = KptClient::getInstance();
        const OstrelChannel *channel = client->getChannelById(win->getChannelId());
        if (!channel) {
            qDebug() << "The Point of Channel is NULL";
            return;
        }
        const QString displayName = client->getDisplayName(channel->get_channel_uid());
        if (displayName.trimmed().isEmpty()) {
            qDebug() << "name is NULL";
            return;
        }
        // Names from the platform become one safe path component each, and
        // the folder must stay inside the video folder.
        const QString root = AppGlobalCache::getInstance()->getVideoSavePath();
        const QString fallback = QString::number(win->getChannelId());
        // Each recording gets its own folder, named by the start time to the second: display name
        // Gate, started on 1 May 2024 at 10:20:30, gives Gate/20240501102030 under the video
        // folder. The channel id stands in when a name leaves no usable component.
        const QString folder = QDir(root).filePath(LocalFileNames::safeComponent(displayName, fallback)
            + QLatin1Char('/') + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")));
        if (!LocalFileNames::isInside(root, folder)) {
            qWarning() << "VideoSubWinFactory::slot_ctrlRecord folder outside the video folder:" << folder;
            return;
        }
        // The folder is built from the display name, the file name from the channel's own name, so
        // the two may differ.
        command.m_strRecordFolder = folder;
        command.m_strRecordName
            = LocalFileNames::safeComponent(QString::fromStdString(channel->get_channel_name()), fallback);
        command.m_nRecordFileSizeMb = kRecordFileSizeMb;
    } else if (!win->isRecording()) {
        return;
    }
    // The recording flag changes only when the player agrees. The toggle slot below and the
    // duplicate checks above depend on that flag matching the player.
    if (send({ command }) == 0)
        win->setRecordState(p_bRecord);
}

void VideoSubWinFactory::slot_ctrlRecord()
{
    // Toggles the selected window: the opposite of its recording flag is requested, and the
    // two-argument overload does the checks.
    const int id = getSelectedWinId();
    VideoSubWin *win = id > 0 ? getSubWin(id) : nullptr;
    if (win)
        slot_ctrlRecord(id, !win->isRecording());
}

// --- Talk and sound --------------------------------------------------------

bool VideoSubWinFactory::openTalk(VideoSubWin *win, bool open)
{
    // True means the window is in the wanted talk state, including when it already was and nothing
    // was sent. The window must not be null. On failure the operator is warned and the window is
    // set back to the state it had before the request.
    if (open == win->isTalking())
        return true;
    // The right is needed for opening only. Closing skips this check, so a talk can still be ended
    // by a user who has lost the right meanwhile.
    if (open && !KptClient::getInstance()->hasChannelPrivilege(win->getChannelId(), channelright::kTalk)) {
        emit sendWarning(talkRefusal(kNoRightCode));
        win->setTalkState(false);
        return false;
    }
    PlayerCommand command = windowCommand(win, open ? COMMAND_TYPE_TALK_START : COMMAND_TYPE_TALK_STOP, true);
    if (open)
        command.m_nTalkEncoderType = kTalkEncoderType;
    const int result = send({ command });
    if (result == 0) {
        win->setTalkState(open);
        emit ctrlTalkOpenSuccess(open);
        return true;
    }
    KPTErrorCodeTranslator *translator = KPTErrorCodeTranslator::getInstance();
    if (open) {
        emit sendWarning(talkRefusal(result));
        win->setTalkState(false);
    } else {
        // A refused stop means the talk is still running, so the window has to go on showing it;
        // otherwise the operator could not try again to close it.
        emit sendWarning(translator->translateErrorCode(-10009));
        win->setTalkState(true);
    }
    return false;
}

void VideoSubWinFactory::stopTalkWithoutRight(VideoSubWin *win)
{
    // openTalk is not used here because it would put the window back to talking if the player
    // refused the stop. Here a refusal is only logged, and the window and the talk controls are
    // switched off in any case.
    const int result = send({ windowCommand(win, COMMAND_TYPE_TALK_STOP, true) });
    if (result != 0)
        qWarning() << "VideoSubWinFactory: the player did not stop a talk the platform ended:" << result;
    win->setTalkState(false);
    emit ctrlTalkOpenSuccess(false);
}

void VideoSubWinFactory::setSound(VideoSubWin *win, bool on)
{
    // Skipping an unchanged state lets callers run over all windows without sending needless
    // commands. The flag follows only an accepted command.
    if (on == win->isPlayAudio())
        return;
    if (send({ windowCommand(win, on ? COMMAND_TYPE_SOUND_ON : COMMAND_TYPE_SOUND_OFF) }) == 0)
        win->setAudioState(on);
}

void VideoSubWinFactory::slot_ctrlTalk(int p_nWinId, bool p_bTalk)
{
    if (p_nWinId <= 0)
        return;
    // Opening a talk first silences every sounding window, then closes every running talk, so
    // sound and talk are not on together and one window talks at a time. This includes the target:
    // if window 3 already talks and is asked to talk, its talk is stopped and started again.
    // Closing a talk needs none of this.
    if (p_bTalk) {
        for (auto it = m_subWins.constBegin(); it != m_subWins.constEnd(); ++it) {
            if (it.key() > 0 && it.value() && it.value()->isPlayAudio())
                setSound(it.value(), false);
        }
        for (auto it = m_subWins.constBegin(); it != m_subWins.constEnd(); ++it) {
            if (it.key() > 0 && it.value() && it.value()->isTalking())
                openTalk(it.value(), false);
        }
    }
    if (VideoSubWin *win = getSubWin(p_nWinId))
        openTalk(win, p_bTalk);
}

int VideoSubWinFactory::slot_setPlayAudio(int p_nWinID, bool p_bAudioFlag)
{
    if (p_nWinID < 1)
        return 0;
    // The mirror of slot_ctrlTalk: switching sound on ends running talks first. Switching it off
    // leaves them alone.
    if (p_bAudioFlag) {
        for (auto it = m_subWins.constBegin(); it != m_subWins.constEnd(); ++it) {
            if (it.key() > 0 && it.value() && it.value()->isTalking())
                openTalk(it.value(), false);
        }
    }
    // Gives sound to one window at most. With window 1 sounding, a call for window 2 with true
    // turns 1 off and 2 on. With false every playing window falls silent, not just the one named.
    // Stopped windows are passed over.
    for (auto it = m_subWins.constBegin(); it != m_subWins.constEnd(); ++it) {
        VideoSubWin *win = it.value();
        if (!win || win->getPlayState() == MEDIAPLAY_STATUS_STOP)
            continue;
        setSound(win, it.key() == p_nWinID && p_bAudioFlag);
    }
    // Reports that the id was valid and the request was worked through, not that the player
    // accepted each change; an id below 1 returns 0.
    return 1;
}

void VideoSubWinFactory::slot_volume(int p_nVolume)
{
    VideoSubWin *win = getSubWin(getSelectedWinId());
    if (!win)
        return;
    PlayerCommand command = windowCommand(win, COMMAND_TYPE_VOLUME);
    command.m_nVolume = p_nVolume;
    send({ command });
}

// --- Picture ---------------------------------------------------------------

void VideoSubWinFactory::slot_videoStretch(int p_nWinId, bool p_bStretch)
{
    VideoSubWin *win = getSubWin(p_nWinId);
    if (!win)
        return;
    PlayerCommand command = windowCommand(win, COMMAND_TYPE_STRETCH);
    command.m_bStretch = p_bStretch;
    // The window's own stretch setting changes after the player's, so the two stay in step when
    // the command is refused.
    if (send({ command }) != 0) {
        std::printf("Video Stretch failed for window ID: %d!\n", p_nWinId);
        return;
    }
    win->setStretch(p_bStretch);
}

void VideoSubWinFactory::slot_setDrawVideoFlag(int p_nWinId, bool p_bDraw)
{
    if (p_nWinId <= 0)
        return;
    VideoSubWin *win = getSubWin(p_nWinId);
    if (!win)
        return;
    PlayerCommand command = windowCommand(win, COMMAND_TYPE_DRAW_FLAG, true);
    command.m_bDrawVideo = p_bDraw;
    send({ command });
}

void VideoSubWinFactory::slot_zoomInVideo(int x, int y, int width, int height)
{
    VideoSubWin *win = getSubWin(getSelectedWinId());
    if (!win)
        return;
    // The rectangle is handed on as received, without clipping or a check for an empty size; the
    // caller must supply coordinates the player can use.
    PlayerCommand command = windowCommand(win, COMMAND_TYPE_ZOOM_IN);
    command.m_nX = x;
    command.m_nY = y;
    command.m_nWidth = width;
    command.m_nHeight = height;
    const int result = send({ command });
    if (result != 0)
        qWarning() << "VideoSubWinFactory::slot_zoomInVideo failed, nRet =" << result;
}

void VideoSubWinFactory::slot_restoreVideo()
{
    VideoSubWin *win = getSubWin(getSelectedWinId());
    if (win)
        send({ windowCommand(win, COMMAND_TYPE_RESTORE_VIDEO) });
}

void VideoSubWinFactory::slot_mouseWheelCtrlSize(
    int p_nWinId, double p_dFactor, QPoint p_point1, QPoint p_point2)
{
    VideoSubWin *win = getSubWin(p_nWinId);
    if (!win)
        return;
    PlayerCommand command = windowCommand(win, COMMAND_TYPE_WHEEL_SIZE);
    // The show window is cleared whatever windowCommand filled in, so this command names its
    // target without it.
    command.m_pShowWindow = nullptr;
    command.m_dWheelFactor = p_dFactor;
    command.m_wheelPoints[0] = p_point1;
    command.m_wheelPoints[1] = p_point2;
    if (send({ command }) != 0)
        std::printf("slot_mouseWheelCtrlSize failed for window ID: %d!\n", p_nWinId);
}

// --- Fisheye, four-eye and shared mouse controls ---------------------------

int VideoSubWinFactory::selectedWindowForControl(const char *logText) const
{
    // Gives the selected id, or 0 when nothing is selected or the id has no window. A non-zero
    // result therefore guarantees that getSubWin(id) is not null, and the control slots below use
    // it without a check of their own.
    const int id = getSelectedWinId();
    if (id <= 0) {
        qDebug() << logText << id;
        return 0;
    }
    return getSubWin(id) ? id : 0;
}

void VideoSubWinFactory::slot_changeFishEyeMountMode(int p_nMode)
{
    const int id = selectedWindowForControl("-----------slot_mouseScrollOperation, winID = ");
    if (id == 0)
        return;
    // The fisheye, four-eye and shared controls have parameter types of their own and go straight
    // to the sink instead of through send, so m_pSink must be set by then.
    FisheyeCtrlParam param;
    param.m_nCtrlCode = COMMAND_TYPE_FISHEYE_MOUNT;
    param.m_nMountType = p_nMode;
    param.m_pReceiver = getSubWin(id);
    m_pSink->setFisheyeControl({ param });
}

void VideoSubWinFactory::slot_changeFishEyeDisplayMode(int p_nMount, int p_nDisplay)
{
    const int id = selectedWindowForControl("-----------slot_mouseScrollOperation, winID = ");
    if (id == 0)
        return;
    FisheyeCtrlParam param;
    param.m_nCtrlCode = COMMAND_TYPE_FISHEYE_SHOW_MODE;
    param.m_nMountType = p_nMount;
    param.m_nShowMode = p_nDisplay;
    param.m_pReceiver = getSubWin(id);
    m_pSink->setFisheyeControl({ param });
}

void VideoSubWinFactory::slot_changeFourEyeDisplayMode(int p_nMode)
{
    const int id = selectedWindowForControl("-----------slot_changeFourEyeDisplayMode, winID = ");
    if (id == 0)
        return;
    FoureyeCtrlParam param;
    param.m_nCtrlCode = COMMAND_TYPE_PANO_SHOW_MODE;
    param.m_nPanoShowMode = p_nMode;
    param.m_pReceiver = getSubWin(id);
    m_pSink->setFoureyeControl({ param });
}

void VideoSubWinFactory::slot_setAutoCurise(bool p_bAuto)
{
    const int id = selectedWindowForControl("-----------slot_changeFourEyeAutoCurise, winID = ");
    if (id == 0)
        return;
    ShareCtrlParam param;
    param.m_nCtrlCode = COMMAND_TYPE_AUTO_CRUISE;
    param.m_nAutoCruise = p_bAuto ? 1 : 0;
    param.m_pReceiver = getSubWin(id);
    m_pSink->setShareControl({ param });
}

void VideoSubWinFactory::slot_setWindowViewPort(QRect p_rect)
{
    // The view port belongs to the window that reports it, which need not be the selected one, so
    // the sender is used as the receiver. A direct call has no sender and does nothing.
    auto *win = qobject_cast<VideoSubWin *>(sender());
    if (!win)
        return;
    if (win->getWinId() <= 0) {
        qDebug() << "-----------slot_setWindowViewPort, winID = " << win->getWinId();
        return;
    }
    ShareCtrlParam param;
    param.m_nCtrlCode = COMMAND_TYPE_VIEW_PORT;
    param.m_nX = p_rect.x();
    param.m_nY = p_rect.y();
    param.m_nWidth = p_rect.width();
    param.m_nHeight = p_rect.height();
    param.m_pReceiver = win;
    m_pSink->setShareControl({ param });
}

void VideoSubWinFactory::slot_mouseButtonOperation(int p_nButton, int p_nAction, QPoint p_point)
{
    const int id = selectedWindowForControl("-----------slot_mouseButtonOperation, winID = ");
    if (id == 0)
        return;
    // Mouse input goes to the selected window, with button, action and position passed on
    // unchanged; drag and scroll below work the same way.
    ShareCtrlParam param;
    param.m_nCtrlCode = COMMAND_TYPE_MOUSE_BUTTON;
    param.m_nMouseButton = p_nButton;
    param.m_nMouseAction = p_nAction;
    param.m_nX = p_point.x();
    param.m_nY = p_point.y();
    param.m_pReceiver = getSubWin(id);
    m_pSink->setShareControl({ param });
}

void VideoSubWinFactory::slot_mouseDragOperation(QPoint p_point)
{
    qDebug() << "-----------slot_mouseDragOperation," << p_point;
    const int id = selectedWindowForControl("-----------slot_mouseDragOperation, winID = ");
    if (id == 0)
        return;
    ShareCtrlParam param;
    param.m_nCtrlCode = COMMAND_TYPE_MOUSE_DRAG;
    param.m_nX = p_point.x();
    param.m_nY = p_point.y();
    param.m_pReceiver = getSubWin(id);
    m_pSink->setShareControl({ param });
}

void VideoSubWinFactory::slot_mouseScrollOperation(int p_nDelta, QPoint p_point)
{
    const int id = selectedWindowForControl("-----------slot_mouseScrollOperation, winID = ");
    if (id == 0)
        return;
    ShareCtrlParam param;
    param.m_nCtrlCode = COMMAND_TYPE_MOUSE_SCROLL;
    param.m_nWheelDelta = p_nDelta;
    param.m_nX = p_point.x();
    param.m_nY = p_point.y();
    param.m_pReceiver = getSubWin(id);
    m_pSink->setShareControl({ param });
}

// --- Record timeline -------------------------------------------------------

void VideoSubWinFactory::mergeRecordSegments(const RecordSegments &segments)
{
    // The first list is taken over as it stands, so it must already have the form
    // insertRecordSegment builds. The lists stored by slot_addRecordList do, as they are filled
    // through that same function.
    if (m_mergedSegments.isEmpty()) {
        m_mergedSegments = segments;
        return;
    }
    for (const RecordSegment &segment : segments)
        insertRecordSegment(segment, m_mergedSegments);
}

void VideoSubWinFactory::rebuildMergedSegments()
{
    // This only adds to the merged list. Callers must clear it first, or the segments of a removed
    // or replaced channel would stay in it.
    for (auto it = m_channelSegments.constBegin(); it != m_channelSegments.constEnd(); ++it) {
        if (it.key() > 0)
            mergeRecordSegments(it.value());
    }
}

void VideoSubWinFactory::removeChannelSegments(int channelId)
{
    // The channel goes out of the map before the rebuild, or its segments would be merged right
    // back in. Segments are made of a begin and an end without a channel, so one channel's share
    // cannot be picked out of the merged list, which is why it is built anew.
    m_channelSegments.remove(channelId);
    m_mergedSegments.clear();
    rebuildMergedSegments();
    for (VideoSubWin *win : qAsConst(m_subWins)) {
        if (!win)
            break;
        if (win->getChannelId() == channelId) {
            win->clearPlaybackWindow();
            win->clearPlaybackRecords();
            break;
        }
    }
}

void VideoSubWinFactory::clearRecordSegments(bool clearState)
{
    m_mergedSegments.clear();
    m_channelSegments.clear();
    for (VideoSubWin *win : qAsConst(m_subWins)) {
        if (!win || win->getChannelId() <= 0)
            continue;
        // With clearState false the windows lose their records but keep the rest of their playback
        // display; the merged and per-channel lists are emptied either way.
        if (clearState)
            win->clearPlaybackWindow();
        win->clearPlaybackRecords();
    }
}

void VideoSubWinFactory::slot_addRecordList(unsigned long p_nTime, QVector<RecordList> p_vecRecords)
{
    if (p_vecRecords.isEmpty())
        return;
    // The whole vector is taken as the records of one channel, the one named by its first entry.
    // If that uid is blank or unknown, nothing is changed, not even the current time.
    const QString uid = p_vecRecords.first().channelUid.trimmed();
    if (uid.isEmpty())
        return;
    const OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(uid.toStdString());
    if (!channel || channel->get_id() < 1)
        return;
    const int channelId = channel->get_id();
    m_nCurrentTime = quint32(p_nTime);
    RecordSegments segments;
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    for (const RecordList &record : qAsConst(p_vecRecords)) {
        unsigned long begin = 0;
        unsigned long end = 0;
        TimeConvert::getInstance()->dateTimeToSeconds(begin, QDateTime::fromString(record.beginTime, format));
        TimeConvert::getInstance()->dateTimeToSeconds(end, QDateTime::fromString(record.endTime, format));
        // A record that ends before it begins is dropped, while one of zero length stays: 100 to
        // 100 is kept, 100 to 90 is not.
        if (end >= begin)
            insertRecordSegment(RecordSegment(quint32(begin), quint32(end)), segments);
    }
    m_channelSegments.insert(channelId, segments);
    // A new list replaces the channel's old segments in the merged list too.
    m_mergedSegments.clear();
    rebuildMergedSegments();
    // The window first gets its own channel's segments as its playback day, and in the second pass
    // the merged list of all channels. The merged list must be rebuilt before that second pass.
    for (VideoSubWin *win : qAsConst(m_subWins)) {
        if (!win)
            break;
        if (win->getChannelId() == channelId) {
            win->setPlaybackDay(segments);
            break;
        }
    }
    for (VideoSubWin *win : qAsConst(m_subWins)) {
        if (!win)
            break;
        if (win->getChannelId() == channelId) {
            // The third argument is true here, for a fresh list, and false when
            // slot_updateActionByCurTime merely moves the time.
            win->setRecordSegments(
                false, PlaybackDirection::isForwardPlay(), true, m_nCurrentTime, m_mergedSegments);
            break;
        }
    }
}

void VideoSubWinFactory::slot_updateActionByCurTime(bool p_bLocate, int p_nTime)
{
    // Stored before the early return, because steerAll tests the windows' records against this
    // time even when the merged list is empty.
    m_nCurrentTime = quint32(p_nTime);
    if (m_mergedSegments.isEmpty())
        return;
    for (VideoSubWin *win : qAsConst(m_subWins)) {
        if (!win || win->getChannelId() <= 0)
            continue;
        const int channelId = win->getChannelId();
        if (!m_channelSegments.contains(channelId)) {
            qWarning() << "The record time for nChannelId = " << channelId << " is not exists";
            continue;
        }
        // An empty entry differs from a missing one: slot_addRecordList stores it when every
        // record it received was dropped. Neither kind of window has anything to play, so both are
        // passed over.
        if (m_channelSegments.value(channelId).isEmpty()) {
            qDebug() << "The size of vecRecordTimeParam is empty";
            continue;
        }
        win->setRecordSegments(
            p_bLocate, PlaybackDirection::isForwardPlay(), false, m_nCurrentTime, m_mergedSegments);
    }
}

void VideoSubWinFactory::slot_isSkipTime(int p_nBegin, int p_nEnd)
{
    // The gap is left in the direction of play: forward playback looks for a target from the end
    // of the gap, reverse playback from its beginning.
    const quint32 target = PlaybackDirection::isForwardPlay()
        ? forwardSkipTarget(quint32(p_nEnd), m_mergedSegments)
        : reverseSkipTarget(quint32(p_nBegin), m_mergedSegments);
    // The signed view rejects 0 and also values above 2147483647, which would turn negative in the
    // int parameter below; 4294967295, for example, reads as -1.
    if (qint32(target) <= 0)
        return;
    qDebug().noquote() << QStringLiteral("--------channels need to skip, nCurrTime = %1").arg(target);
    // The target becomes the new current time, and the windows are updated with the locate flag
    // off, just as for an ordinary time change.
    slot_updateActionByCurTime(false, int(target));
}
