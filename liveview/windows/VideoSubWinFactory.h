#pragma once

#include "PlayCtrlParam.h"
#include "RecordList.h"
#include "RecordSegments.h"

#include <OstrelMessages.h>

#include <QMap>
#include <QObject>
#include <QPair>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QVector>

#include <vector>

class PlayerCommandSink;
class QWidget;
class VideoSubWin;
class liveviewOperatorWinWidget;
struct PlayerCommand;

// The windows of one grid and everything that addresses a window by its id:
// it creates the windows of a kind, wires their signals to itself, lays them
// out, keeps the selection, the maximised window and the drag-to-swap
// state, turns play and stop requests into player commands, carries the
// per-window commands (snapshot, recording, talk, sound, zoom, playback
// steering) and keeps the record-segment timeline of synchronised playback.
// Windows are children of the parent widget; the factory deletes only in
// deleteAllSubWins. GUI thread only.
class VideoSubWinFactory : public QObject
{
    Q_OBJECT

public:
    // saveLayoutResult's code for a grid that shows no channel: nothing to
    // save, nothing sent.
    static constexpr int kNoUsedChannels = -10151;

    explicit VideoSubWinFactory(QWidget *parent);
    ~VideoSubWinFactory() override;

    // Where the commands go: the player manager unless a test puts its
    // recorder here. Not owned.
    void setCommandSink(PlayerCommandSink *sink);
    PlayerCommandSink *commandSink() const { return m_pSink; }

    // --- Windows and grid ---
    int createSubWins(int kind, int firstId, int lastId);
    VideoSubWin *createSubWin(int kind);
    // A window made by its owner, kept under winId without being owned:
    // createSubWins, deleteAllSubWins and its destruction only drop it.
    void insertSubWin(int winId, VideoSubWin *win);
    VideoSubWin *getSubWin(int winId) const;
    QMap<int, VideoSubWin *> subWins() const;
    int getChannelIdByWinId(int winId) const;
    int getWinIdByChannelId(int channelId) const;
    bool getSubWinRect(int winId, QRect &rect) const;
    bool getPlayRect(int winId, QRect &rect) const;
    int getSelectedWinId() const;
    int getFreeWinCount() const;
    int getNextFreeWinId(int fromId) const;
    static int getWinCountOfLayoutMode(int mode);
    int layoutModeValue() const { return m_nLayoutMode; }
    void calcLayout(int mode, const QRect &area, QMap<int, QRect> &rects);
    void setSubWinGeometry(const QMap<int, QRect> &rects);
    void hideAllSubWins();
    void resizePlayWnds(const QMap<int, QRect> &rects);
    bool selectWindow(int winId, bool notify);
    void setMaximizedState(bool maximized, int winId);
    bool isMaximized() const { return m_bMaximized; }
    int maximizedWinId() const { return m_nMaxWinId; }
    void setWinMaximized(int winId, bool maximized);
    void setFullScreenFlag(int flag);
    void clearTourFlags();
    void setTourWindows(const QVector<int> &winIds, bool flag);
    void deleteAllSubWins();
    void addOperatorPanel(liveviewOperatorWinWidget *panel);
    void clearOperatorPanels();
    void updateConfigOverlay();
    void forwardOverlayValue(void *value);
    void forwardOverlayList(std::vector<int> list);

    // --- Playing and stopping ---
    void play(const PlayCtrlParam &request);
    int chooseStreamId(const int &winId, const int &channelId, int &mainCount);
    // The same with the DefaultStream setting already read.
    int chooseStreamId(int winId, int channelId, int &mainCount, int defaultStream);
    void stopVideo(const PlayCtrlParam &request);
    void playInFreeWindows(const QVector<int> &channels, bool writeLog, bool trackLayout, int streamId);
    void playLayout(const QVector<QPair<int, int>> &pairs, bool trackLayout);
    QVector<QPair<int, int>> usedChannels() const { return m_usedChannels; }

    // --- Record timeline ---
    void mergeRecordSegments(const RecordSegments &segments);
    void rebuildMergedSegments();
    void removeChannelSegments(int channelId);
    void clearRecordSegments(bool clearState);
    RecordSegments mergedSegments() const { return m_mergedSegments; }
    RecordSegments channelSegments(int channelId) const { return m_channelSegments.value(channelId); }
    quint32 currentTime() const { return m_nCurrentTime; }

signals:
    void zoom();
    void doubleclicked(int);
    void fullScreen();
    void refreshTimeFrame(int, int, int, int);
    void mouseMoveTitle();
    void snapshoot();
    void showFisheyeMode(bool, int);
    void fisheyeStatus(bool);
    void handleWndMax(const int &, const bool &);
    void sendOpenFileMode(int);
    void layoutMode(const int &);
    void clearLayoutData();
    // The operator's closing (one window, a few channels, all windows) left
    // no window showing a channel: whatever layout the grid showed is gone.
    void gridClosed();
    void stopScanThread(int winId, int channelId);
    void stopScanThreadCount(const int &, const bool &, QVector<int>);
    void isConnectServerFailed(const bool &);
    void playbackTime(const unsigned long &, const unsigned long &);
    void refreshCtrlState(const int &);
    void saveLayoutResult(int);
    void closeAll();
    void close(const int &);
    void winSelected(QString);
    void resetSpeed();
    void happenError(const int &);
    void readFileFinish();
    void sendWarning(const QString &);
    void initSuccess(int);
    void openTemperatureCurve(int channelID);
    void closeTemperatureCurve(int channelID);
    void cpuTooHighPrompt();
    void startFourEye();
    void closeFourEye(int);
    void startFishEye();
    void closeFishEye(int);
    void selectLine(int);
    void ctrlTalkOpenSuccess(bool bTalk);

public slots:
    // Grid and selection.
    void slot_selectWindow(int p_nWinID);
    void slot_handleDoubleclicked(int p_nWinID);
    void slot_sendPlayStatus(int p_nWinId);
    void slot_countInitSuccess();
    void slot_moveNavigatiomWidget();
    void slot_start3D(int p_nWinID, QVector<int> vt);
    void slot_exchangeStartId(int p_nWinId);
    void slot_exchangeEndPos(QPoint p_pos);
    // Playing and stopping.
    void slot_stopVideo(PlayCtrlParam p_param);
    void slot_reconnect(int p_nWinID, int p_nChannelId, int p_nStreamId);
    // Requests.
    void slot_doubleClickedPlay(int p_nChannelId, bool p_bWriteLog);
    void slot_doubleClickedPlay(int p_nStreamId, int p_nChannelId);
    void slot_startPlay(QVector<int> p_vecChannelId, bool p_bWriteLog);
    void slot_changeStreamPlay(int p_nStreamId, int p_nChannelId, bool p_bWriteLog);
    void slot_changeStream(int p_nStreamId, int p_nChannelId = 0, int p_nWinId = 0);
    void slot_devPlay(int p_nStreamId, QVector<int> p_vecChannelId);
    void slot_playAllFileVideo(int p_nWndID, QVector<int> p_vecChannelId, bool p_bSelected = true);
    void slot_playChannelId(PlayCtrlParam p_param);
    void slot_playWndVideo(int p_nWinId, int p_nChannelId, int p_nType, QString p_strCurrTime = QString(),
        QString p_strBeginTime = QString(), QString p_strEndTime = QString());
    void slot_stopAllPlayerVideo(
        PlayerType p_nType = LivePlayer, bool p_bClearState = true, bool p_bWriteLog = false);
    void slot_stopPlay(QVector<int> p_vecChannel);
    void slot_stopChannelId(QVector<int> p_vecChannel);
    void slot_addUsedChannel(QVector<int> p_vecChannelId);
    void slot_sendSelectedLayout(QVector<QPair<int, int>> p_vecLayoutList, bool p_bClearScan = true);
    void slot_saveCurrentLayout(int p_nLayoutMode, QString p_strLayoutName);
    void slot_alarmNotify(int p_nId);
    void slot_queryError(QString p_nError, QString p_strChannelUid);
    // Commands.
    void slot_pauseVideo(bool p_bAlarm = false);
    void slot_continuePlay(bool p_bAlarm = false);
    void slot_speedPlay(int p_nSpeed, bool p_bAlarm = false);
    void slot_playNextFrame(bool p_bFlag);
    void slot_restorePlay();
    void slot_dragTime(unsigned long p_nCurTime);
    void slot_wndPauseVideo(int p_nWinId);
    void slot_wndSpeedPlay(int p_nWinId, int p_nSpeed);
    void slot_locateTime(
        int p_nWinId, unsigned long p_nTime, unsigned long p_nBeginSegment, unsigned long p_nEndSegment);
    void slot_dragTime(
        int p_nWinId, unsigned long p_nCurTime, unsigned long p_nBeginTime = 0, unsigned long p_nEndTime = 0);
    void slot_playerRefresh(bool p_bGridFlag, int p_nWinId);
    // The selected window's picture (the toolbar, the shortcut); without a
    // selected window that plays, a warning says so.
    void slot_snapShot();
    // The picture of the window that sent its snapshoot signal (its own
    // menu), whichever window is selected.
    void slot_windowSnapShot();
    void slot_continuitySnapshoot();
    void slot_clearContinuitySnapshootState();
    void slot_ctrlRecord(int p_nWinId, bool p_bRecord);
    void slot_ctrlRecord();
    void slot_ctrlTalk(int p_nWinId, bool p_bTalk);
    int slot_setPlayAudio(int p_nWinID, bool p_bAudioFlag);
    void slot_volume(int p_nVolume);
    void slot_videoStretch(int p_nWinId, bool p_bStretch);
    void slot_setDrawVideoFlag(int p_nWinId, bool p_bDraw);
    void slot_zoomInVideo(int x, int y, int width, int height);
    void slot_restoreVideo();
    void slot_mouseWheelCtrlSize(int p_nWinId, double p_dFactor, QPoint p_point1, QPoint p_point2);
    void slot_changeFishEyeMountMode(int p_nMode);
    void slot_changeFishEyeDisplayMode(int p_nMount, int p_nDisplay);
    void slot_changeFourEyeDisplayMode(int p_nMode);
    void slot_setAutoCurise(bool p_bAuto);
    void slot_setWindowViewPort(QRect p_rect);
    void slot_mouseButtonOperation(int p_nButton, int p_nAction, QPoint p_point);
    void slot_mouseDragOperation(QPoint p_point);
    void slot_mouseScrollOperation(int p_nDelta, QPoint p_point);
    // Record timeline.
    void slot_addRecordList(unsigned long p_nTime, QVector<RecordList> p_vecRecords);
    void slot_updateActionByCurTime(bool p_bLocate, int p_nTime);
    void slot_isSkipTime(int p_nBegin, int p_nEnd);
    // The platform took privileges away: a window whose channel lost the
    // right it plays by (live view 1 for a live picture, playback 2 for a
    // record) stops and lets go of the channel, and one warning names those
    // channels; a live window that keeps its picture but lost the talk right
    // (4) stops talking, and another warning names those channels.
    void slot_privilegesRevoked(OstrelRevokedChannelList channels, std::vector<int32_t> menuIds);

private:
    void connectSubWin(VideoSubWin *win);
    void tellPanels(VideoSubWin *win);
    PlayerCommand windowCommand(VideoSubWin *win, int code, bool receiverOnly = false) const;
    // Ends a window's talk that the platform has already closed: the window
    // shows no talk whatever the player answers.
    void stopTalkWithoutRight(VideoSubWin *win);
    int send(const QVector<PlayerCommand> &commands, bool grid = false);
    void writeUserLog(int option, int channelId) const;
    // Playback steering of all windows; returns the sent vector's result.
    void steerAll(int code, int status, bool checkSegments, const char *skipLog, const char *failLog,
        int speed = 0, bool stepFlag = true);
    bool isPlaybackStatus(int status) const;
    // False (and a warning) when the window plays nothing.
    bool takeSnapshot(VideoSubWin *win);
    bool openTalk(VideoSubWin *win, bool open);
    void setSound(VideoSubWin *win, bool on);
    int selectedWindowForControl(const char *logText) const;
    void forgetSubWin(QObject *win);
    // Emits gridClosed when no window shows a channel any more.
    void reportClosedGrid();

    int m_nLayoutMode = 0;
    int m_nInitCount = 0;
    int m_nMaxWinId = 0;
    int m_nDragSourceId = 0;
    int m_nDragTargetId = 0;
    bool m_bMaximized = false;
    quint32 m_nCurrentTime = 0;
    QWidget *m_pParent;
    QMap<int, QRect> m_winRects;
    QVector<QPair<int, int>> m_usedChannels; // (channel id, window id)
    RecordSegments m_mergedSegments;
    QMap<int, RecordSegments> m_channelSegments;
    QMap<int, VideoSubWin *> m_subWins;
    QSet<VideoSubWin *> m_insertedWins; // made by their owners, not ours to delete
    QList<liveviewOperatorWinWidget *> m_panels;
    PlayerCommandSink *m_pSink;
};
