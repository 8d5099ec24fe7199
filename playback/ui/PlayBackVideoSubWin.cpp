/*
 * Joins three flows for one playback window. managerPlaybackTime stores play time events and
 * slot_updateTime filters them before a time goes out. Decisions of m_objRecordTime come back as
 * signals that slot_play, slot_stop and slot_locateTime carry out, and status changes reach
 * refreshPlayStatus, which sets the error or playing display. initForm has to run first, because
 * it connects m_objRecordTime and creates the stream info timer. Menu entries exist only after the
 * first contextMenu call, so code that may run earlier must expect a missing action.
 */
#include "PlayBackVideoSubWin.h"

#include "AppConfigHelper.h"
#include "KptClient.h"
#include "PlayTimeChangeEvent.h"
#include "PlaybackTime.h"
#include "VideoWindowTimings.h"
#include "videoTitleWidget.h"
#include "widgetCtrlPlay.h"

#include <QActionGroup>
#include <QDebug>
#include <QMenu>
#include <QTimer>

namespace {
constexpr int kSocketBroken = -4011;
constexpr int kSocketTimeout = -4005;
constexpr int kNoRecordData = -5021;
constexpr int kReadFinished = -5020;
constexpr int kStorageEnd = -5019;
} // namespace

PlayBackVideoSubWin::PlayBackVideoSubWin(QWidget *parent)
    : VideoSubWin(parent)
{
    setPlayerType(2);
}

PlayBackVideoSubWin::~PlayBackVideoSubWin() = default;

void PlayBackVideoSubWin::initForm()
{
    VideoSubWin::initForm();
    if (m_pTitle)
        m_pTitle->hidePlaybackButtons();
    if (!m_pStreamInfoTimer) {
        m_pStreamInfoTimer = new QTimer(this);
        connect(m_pStreamInfoTimer, &QTimer::timeout, this, &PlayBackVideoSubWin::slot_StreamInfoTimerOut);
    }
    // The menu doubles as the mark that the three connections exist: a second initForm finds it
    // and does not connect again, which would run each slot twice per signal.
    if (!m_pMenu) {
        m_pMenu = new QMenu(this);
        connect(&m_objRecordTime, &OperatorRecordTime::play, this, &PlayBackVideoSubWin::slot_play);
        connect(&m_objRecordTime, &OperatorRecordTime::stop, this, &PlayBackVideoSubWin::slot_stop);
        connect(&m_objRecordTime, &OperatorRecordTime::locateTime, this, &PlayBackVideoSubWin::slot_locateTime);
    }
}

// The key serves both as the text for tr() and as the name in m_actions, so it has to be unique: a
// second entry with the same key would replace the first in the map. The menu owns the action; the
// map only points to it.
QAction *PlayBackVideoSubWin::addEntry(QMenu *menu, const char *key, bool checkable)
{
    auto *action = new QAction(tr(key), menu);
    action->setCheckable(checkable);
    menu->addAction(action);
    m_actions.insert(QLatin1String(key), action);
    return action;
}

void PlayBackVideoSubWin::initTranslation()
{
    for (auto it = m_actions.constBegin(); it != m_actions.constEnd(); ++it)
        it.value()->setText(tr(it.key().toLatin1().constData()));
    if (m_pRatioMenu)
        m_pRatioMenu->setTitle(tr("TK_WindowRatio"));
}

// The first call builds the entries; each call then sets their state from the current fields, so
// the menu has to be fetched anew before it is shown. setChecked does not emit triggered, so this
// refresh starts no slot.
QMenu *PlayBackVideoSubWin::contextMenu()
{
    if (!m_pMenu)
        m_pMenu = new QMenu(this);
    if (m_actions.isEmpty()) {
        connect(addEntry(m_pMenu, "TK_Close", false), &QAction::triggered, this, &PlayBackVideoSubWin::slot_close);
        connect(addEntry(m_pMenu, "TK_CloseAll", false), &QAction::triggered, this,
            &PlayBackVideoSubWin::slot_closeAll);
        m_pMenu->addSeparator();
        connect(addEntry(m_pMenu, "TK_StartAudio", true), &QAction::triggered, this,
            &PlayBackVideoSubWin::slot_startAudio);
        connect(addEntry(m_pMenu, "TK_Snapshoot", false), &QAction::triggered, this,
            &PlayBackVideoSubWin::slot_snapshoot);
        m_pRatioMenu = m_pMenu->addMenu(tr("TK_WindowRatio"));
        // A QActionGroup is exclusive by default: checking one ratio unchecks the other, and
        // setStretch relies on that.
        auto *group = new QActionGroup(m_pRatioMenu);
        QAction *defaultRatio = addEntry(m_pRatioMenu, "TK_DefultRatio", true);
        QAction *stretch = addEntry(m_pRatioMenu, "TK_Strentch", true);
        group->addAction(defaultRatio);
        group->addAction(stretch);
        connect(defaultRatio, &QAction::triggered, this, &VideoSubWin::slot_defultRatio);
        connect(stretch, &QAction::triggered, this, &VideoSubWin::slot_stretch);
        if (AppConfigHelper::getInstance()->getLiveStreamConfig().FullScreenProportion)
            stretch->setChecked(true);
        else
            defaultRatio->setChecked(true);
        connect(addEntry(m_pMenu, "TK_ShowTitle", true), &QAction::triggered, this,
            &PlayBackVideoSubWin::slot_showTitle);
        connect(addEntry(m_pMenu, "TK_StreamInfo", true), &QAction::triggered, this,
            &PlayBackVideoSubWin::slot_streamInfo);
        m_pMenu->addSeparator();
        connect(addEntry(m_pMenu, "TK_FullScreen", true), &QAction::triggered, this,
            &PlayBackVideoSubWin::slot_fullscreen);
        connect(addEntry(m_pMenu, "TK_Restore", false), &QAction::triggered, this, &VideoSubWin::restoreVideo);
        connect(addEntry(m_pMenu, "TK_HardwareAcceleration", true), &QAction::triggered, this,
            &VideoSubWin::slot_hardwareAcceleration);
    }
    // Entries that act on the picture are enabled only while the status is normal; sound also
    // needs m_bAudioAbility. The lookups below need no null test, since the block above has filled
    // the map.
    const bool playing = m_nPlayStatus == MEDIAPLAY_STATUS_NORMAL;
    const bool sound = playing && m_bAudioAbility;
    m_actions.value("TK_StartAudio")->setEnabled(sound);
    m_actions.value("TK_StartAudio")->setChecked(m_bAudioOn);
    setTalkButtonEnabled(sound);
    m_actions.value("TK_Snapshoot")->setEnabled(playing);
    m_pRatioMenu->setEnabled(playing);
    m_actions.value("TK_ShowTitle")->setEnabled(playing);
    m_actions.value("TK_ShowTitle")->setChecked(m_bShowTitle);
    m_actions.value("TK_StreamInfo")->setEnabled(playing);
    m_actions.value("TK_StreamInfo")->setChecked(m_bShowStreamInfo);
    m_actions.value("TK_FullScreen")->setChecked(m_bFullScreen);
    m_actions.value("TK_Restore")->setEnabled(m_bZoomed);
    m_actions.value("TK_HardwareAcceleration")->setEnabled(playing);
    m_actions.value("TK_HardwareAcceleration")
        ->setChecked(AppConfigHelper::getInstance()->getLoginConfig().HardwareAcceleration);
    return m_pMenu;
}

void PlayBackVideoSubWin::setSelected(bool selected)
{
    if (selected != m_bSelected)
        VideoSubWin::setSelected(selected);
}

// Play rect updates go back on here, because the playing branch of refreshPlayStatus turns them
// off. Stopping and skipping are left to refreshPlayStatus, so showPlaybackError shows an error
// without either.
void PlayBackVideoSubWin::showErrorState(int status, int code)
{
    m_nPlayStatus = status;
    setTitleText(QString());
    setPlayRectUpdatesEnabled(true);
    emit showNoVideoWidget(QStringLiteral("playing"));
    hideLoading();
    showErrorText(code);
}

void PlayBackVideoSubWin::showPlaybackError(const int &status, const int &errorCode)
{
    showErrorState(status, errorCode);
}

bool PlayBackVideoSubWin::refreshPlayStatus(const int &status, const int &errorCode)
{
    if (status == MEDIAPLAY_STATUS_ABNORMAL || status == MEDIAPLAY_STATUS_ERROR) {
        showErrorState(status, errorCode);
        // Assigned on each error, so an error with another code also clears a flag left by an
        // earlier break.
        m_bStreamBroken = errorCode == kSocketBroken || errorCode == kSocketTimeout;
        if (errorCode == kNoRecordData || errorCode == kReadFinished || errorCode == kStorageEnd) {
            // The bounds are taken before stopPlay, so that isSkipTime reports the segment that
            // was playing, whatever the stop changes.
            const quint32 begin = m_objRecordTime.beginSegment();
            const quint32 end = m_objRecordTime.endSegment();
            stopPlay(1, false);
            emit isSkipTime(int(begin), int(end));
        }
        return true;
    }
    if (status == MEDIAPLAY_STATUS_NORMAL) {
        m_nPlayStatus = status;
        hideLoading();
        hideErrorLabel();
        emit showNoVideoWidget(QStringLiteral("playing"));
        setPlayRectUpdatesEnabled(false);
        m_bStreamBroken = false;
        emit refreshCtrlState(MEDIAPLAY_STATUS_NORMAL);
        // A window that starts late follows the bar.
        const int barState = widgetCtrlPlay::getPlayState();
        // In these three states the window is paused and no speed is sent. Otherwise the speed
        // goes out unless the bar plays forward at index 3: forward at index 4 sends 4, and
        // reverse at index 3 still sends 3.
        if (barState == 5 || barState == 6 || barState == 7)
            emit pauseVideo(m_nWinId);
        else if (!(widgetCtrlPlay::isForwardPlay() && widgetCtrlPlay::getSpeedIndex() == 3))
            emit speedPlay(m_nWinId, widgetCtrlPlay::getSpeedIndex());
        return true;
    }
    return VideoSubWin::refreshPlayStatus(status, errorCode);
}

void PlayBackVideoSubWin::resetControls()
{
    // slot_startAudio asks for the opposite of m_bAudioOn, so this test is what makes it a request
    // to switch off.
    if (m_bAudioOn)
        slot_startAudio();
    if (m_bShowTitle) {
        // The lookup gives null until contextMenu has built the entries; the flag must be cleared
        // either way.
        if (QAction *action = m_actions.value(QStringLiteral("TK_ShowTitle")))
            action->setChecked(false);
        m_bShowTitle = false;
    }
    if (m_bShowStreamInfo) {
        m_bShowStreamInfo = false;
        if (QAction *action = m_actions.value(QStringLiteral("TK_StreamInfo")))
            action->setChecked(false);
        hideStreamInfoWidget();
        if (m_pStreamInfoTimer)
            m_pStreamInfoTimer->stop();
    }
}

// The mark and the title take m_bAudioOn, not the requested value, so they show the state that is
// left after setPlayAudio.
void PlayBackVideoSubWin::setAudioState(bool on)
{
    setPlayAudio(on);
    if (QAction *action = m_actions.value(QStringLiteral("TK_StartAudio")))
        action->setChecked(m_bAudioOn);
    setTitleAudioState(m_bAudioOn);
}

void PlayBackVideoSubWin::clearPlaybackWindow()
{
    setPlayUrl(QString());
    setChannelId(0);
    setOccupied(false);
}

void PlayBackVideoSubWin::setRecordSegments(
    bool emitLocate, bool forward, bool writeLog, quint32 time, const RecordSegments &merged)
{
    m_objRecordTime.locate(emitLocate, forward, writeLog, time, merged);
}

// Moves only the menu mark; setChecked does not emit triggered, so the ratio slots do not run.
// Before the menu is built this does nothing, and contextMenu later takes the mark from the
// configuration.
void PlayBackVideoSubWin::setStretch(bool stretch)
{
    if (QAction *action = m_actions.value(stretch ? QStringLiteral("TK_Strentch") : QStringLiteral("TK_DefultRatio")))
        action->setChecked(true);
}

void PlayBackVideoSubWin::resetPlayback()
{
    m_nPlayTime = 0;
    m_nEventTime = 0;
}

void PlayBackVideoSubWin::managerPlaybackTime(QEvent *event)
{
    auto *timeEvent = dynamic_cast<PlayTimeChangeEvent *>(event);
    if (!timeEvent) {
        qDebug() << "PlayBackVideoSubWin::managerPlaybackTime event is NULL!";
        return;
    }
    m_nEventTime = quint32(timeEvent->m_nCreateTime);
    if (timeEvent->m_playTime.playTime > 0) {
        // Only the low 32 bits are kept: 0x100000005 becomes 5. If they are all zero,
        // slot_updateTime drops the value.
        m_nPlayTime = quint32(quint64(timeEvent->m_playTime.playTime) & 0xffffffffu);
        slot_updateTime();
    }
}

void PlayBackVideoSubWin::slot_updateTime()
{
    if (m_nPlayTime == 0)
        return;
    // Times from events created at or before the barrier are held back, so that an old position
    // does not reach the time bar after a locate. With barrier 100, an event of 100 is dropped and
    // one of 101 passes; barrier 0 switches the test off.
    if (m_nLocateBarrier != 0 && m_nLocateBarrier >= m_nEventTime)
        return;
    // Several events may carry the same second, and one signal per change is enough. A time
    // dropped here or above is not recorded as sent.
    if (m_nPlayTime == m_nLastSentTime || m_nPlayStatus == MEDIAPLAY_STATUS_STOP)
        return;
    m_nLastSentTime = m_nPlayTime;
    emit playbackTime(m_nPlayTime, m_nEventTime);
}

void PlayBackVideoSubWin::slot_play(const unsigned long &p_nCurrTime, const unsigned long &p_nBeginTime,
    const unsigned long &p_nEndTime, const bool &p_bWriteLog)
{
    PlayCtrlParam param;
    param.nWinId = m_nWinId;
    param.bWriteLog = p_bWriteLog;
    param.nPlayType = 1;
    param.strCurrTime = playbacktime::toText(quint32(p_nCurrTime));
    param.strBeginTime = playbacktime::toText(quint32(p_nBeginTime));
    param.strEndTime = playbacktime::toText(quint32(p_nEndTime));
    if (m_bGridCell) {
        // One stream, opened in window 1, feeds every cell.
        param.bGridFlag = true;
        param.bStartThread = m_nWinId == 1;
    }
    emit play(param);
}

void PlayBackVideoSubWin::slot_stop()
{
    stopPlay(1, m_bGridCell);
}

void PlayBackVideoSubWin::slot_locateTime(
    const unsigned long &p_nTime, const unsigned long &p_nBeginSegment, const unsigned long &p_nEndSegment)
{
    emit locateTime(m_nWinId, p_nTime, p_nBeginSegment, p_nEndSegment);
}

// For type 3 the window closes only if the device still lists its channel and that channel's state
// is 0. A channel absent from the list leaves the window open, and the base class is not called.
void PlayBackVideoSubWin::slot_signalDeviceInfoChanged(OstrelDevice device, OstrelOperatorType type)
{
    if (int(type) != 3) {
        VideoSubWin::slot_signalDeviceInfoChanged(device, type);
        return;
    }
    std::vector<OstrelChannel> channels;
    KptClient::getInstance()->getChannelsOfDevice(device.get_id(), channels);
    for (const OstrelChannel &channel : channels) {
        if (channel.get_id() == m_nChannelId && channel.get_channel_state() == 0) {
            slot_close();
            return;
        }
    }
}

void PlayBackVideoSubWin::slot_close()
{
    if (m_nChannelId < 1)
        return;
    resetControls();
    emit close(m_nChannelId);
}

void PlayBackVideoSubWin::slot_closeAll()
{
    emit closeAll();
}

// Only asks for the change: m_bAudioOn is not touched here, and setAudioState later sets the mark
// from it. A click has already flipped the checkable entry, so until then the mark may run ahead
// of the sound.
void PlayBackVideoSubWin::slot_startAudio()
{
    if (m_actions.contains(QStringLiteral("TK_StartAudio")))
        emit playAudio(m_nWinId, !m_bAudioOn);
}

void PlayBackVideoSubWin::slot_snapshoot()
{
    emit snapshoot();
}

void PlayBackVideoSubWin::slot_showTitle()
{
    m_bShowTitle = !m_bShowTitle;
    if (QAction *action = m_actions.value(QStringLiteral("TK_ShowTitle")))
        action->setChecked(m_bShowTitle);
}

void PlayBackVideoSubWin::slot_streamInfo()
{
    m_bShowStreamInfo = !m_bShowStreamInfo;
    if (QAction *action = m_actions.value(QStringLiteral("TK_StreamInfo")))
        action->setChecked(m_bShowStreamInfo);
    // The timer comes from initForm; before that just the flag and the mark change.
    if (!m_pStreamInfoTimer)
        return;
    if (m_bShowStreamInfo) {
        m_pStreamInfoTimer->start(VideoWindowTimings::streamInfoMs());
    } else {
        hideStreamInfoWidget();
        m_pStreamInfoTimer->stop();
    }
}

void PlayBackVideoSubWin::slot_fullscreen()
{
    emit fullScreen();
}

void PlayBackVideoSubWin::slot_StreamInfoTimerOut()
{
    refreshStreamInfo(m_nStreamId);
}
