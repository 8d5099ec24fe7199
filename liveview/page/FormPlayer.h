#pragma once

#include "BaseWidget.h"
#include "PlayCtrlParam.h"
#include "RecordList.h"
#include "ZqLayoutInfo.h"

#include <OstrelMessages.h>

#include <QMap>
#include <QPair>
#include <QPointer>
#include <QRect>
#include <QVector>

class LayoutTour;
class PictureFlow;
class VideoSubWin;
class VideoSubWinFactory;
class liveviewOperatorWinWidget;

// The video grid of the live view, playback and alarm pages: it owns a
// window factory, creates its windows at the first show and lays them out in
// one of twelve grid modes, maximises one window on a double click, goes
// full screen as a frameless window of its own, reacts to the preview
// shortcuts while its window is active, flashes the window of an alarmed
// channel, plays saved layouts with their tour and binds the four-eye and
// fisheye tools to the selected window.
//
// The owner sets the window kind (setPlayerType) and, when it wants fewer
// than 64, the window count before the first show. Operator panels register
// through slot_receiveServer and are then told about the selected window by
// the factory.
//
// The optional tools come from LiveViewToolRegistry (FourEyeTool,
// FishEyeTool); without a factory there is no tool and slot_startFourEye /
// slot_startFishEye do nothing. A tool is wired by signature text: the
// factory's closeFourEye(int) / closeFishEye(int) reach its
// slot_closeTips(int); its sendFourEyeMode(int) and sendFourEyeAutoCurise(bool)
// (four-eye) or sendFishEyeMountMode(int) and sendFishEyeDisplayMode(int,int)
// (fisheye) reach the bound window; and these are called by name (slots or
// Q_INVOKABLE): setVideoWindow(QWidget*), QWidget *videoWindow(),
// setFourEyeMode(int), setAutoCruiseChecked(bool), setMountType(int),
// setDisplayMode(int). VideoSubWin* or QObject* in place of QWidget* work
// too.
//
// GUI thread only; the tour's thread reaches the factory queued.
class FormPlayer : public BaseWidget
{
    Q_OBJECT

public:
    explicit FormPlayer(QWidget *parent = nullptr);
    ~FormPlayer() override;

    // --- For the embedding pages ---
    // The window kind of the windows to create (1 live, 2 playback, ...).
    void setPlayerType(int kind) { m_playerType = kind; }
    int playerType() const { return m_playerType; }
    // The number of windows created at the first show (64 unless set).
    void setMaxWindowCount(int count) { m_maxWindowCount = count; }
    int maxWindowCount() const { return m_maxWindowCount; }
    // Records the mode only; the grid is laid out with it at the first show
    // or the next layout.
    void setLayoutMode(int mode) { m_layoutMode = mode; }
    // Switches to mode (as slot_setLayout, also when a window is maximised)
    // and plays each (channel id, window id) pair.
    void setLayoutAndPlay(const int &mode, const QVector<QPair<int, int>> &pairs);
    bool isFullScreen() const { return m_fullScreen; }
    // Sets the flag, passes it to every window and raises the visible tools
    // 50 ms later.
    void setFullScreenState(bool fullScreen);
    VideoSubWin *getSubWin(int winId) const;
    // Created on the first call, a frameless tool window over the grid.
    PictureFlow *getPictureFlow();

    VideoSubWinFactory *factory() const { return m_factory; }
    LayoutTour *layoutTour() const { return m_tour; }
    bool isMaximised() const { return m_maximised; }
    int maximisedWindowId() const { return m_maximisedWindowId; }
    QMap<int, QRect> windowRects() const { return m_windowRects; }
    QWidget *fourEyeTool() const { return m_fourEyeTool; }
    QWidget *fishEyeTool() const { return m_fishEyeTool; }
    // The play-rectangle handle of every window that plays, by window id.
    QMap<int, quint64> playingWindowHandles() const;
    // Replays (stop without refresh, play the same URL) every playing window
    // whose play rectangle has a native window other than the one it had in
    // handlesBefore, so that no picture stays on a dead window.
    void replayWindowsWithNewHandles(const QMap<int, quint64> &handlesBefore);

    // --- BaseWidget hooks ---
    void initForm() override;
    void doEscKeyPress() override;
    int getLayoutMode() override { return m_layoutMode; }
    // (channel id, window id) pairs of the shown windows, in window order.
    QVector<QPair<int, int>> getLayoutChannels() override;
    void doBeforeWidgetClose() override;

    // The window count of a grid mode for the saved grid: 1 outside 1..11.
    static int windowCountOfMode(int mode);

signals:
    void stopAllPlayerVideo(PlayerType, bool p_bClearState = true, bool p_bWriteLog = false);
    void continuePlay(bool);
    void pause(bool);
    void locateTime(int, unsigned long, unsigned long, unsigned long);
    void dragTime(unsigned long);
    void frameForward(bool);
    void speedPlay(int, bool);
    void restorePlay();
    void refreshCtrlState(int);
    void resetSpeed();
    void happenError(int);
    void readFileFinish();
    void hideWnd();
    void showWnd();
    void sendMousePos(int);
    void fullScreen();
    void snapshoot();
    void ctrlRecord();
    void refreshTimeFrame(int, int, int, int);
    void mouseMoveTitle();
    void volume(int);
    void sendOpenFileMode(int);
    void changeStream(int, int, bool);
    void startPlay(QVector<int>, bool);
    void stopPlay(QVector<int>);
    void doubleClickedPlay(int, bool);
    void playWndVideo(int, int, int, QString, QString, QString);
    void sendSelectedLayout(QVector<QPair<int, int>>, bool);
    void refreshScanButtonState(bool, int);
    void playbackTime(unsigned long, unsigned long);
    void saveCurrentLayout(int, QString);
    void saveLayoutResult(int);
    void fisheyeOpen(int);
    void fisheyeClose(int);
    void fisheyeLayoutChanged(int, int);
    void fisheyeMountTypeChanged(int, int);
    void showFisheyeMode(bool, int);
    void fisheyeExpand(int);
    void fisheyeStatus(bool);
    void deleteChannel(QVector<int>);
    void closeAll();
    // The operator closed every window: the grid shows no layout any more.
    void gridClosed();
    void close(int);
    void moveNavigatiomWidget();
    void winSelected(QString);
    void addUsedChannel(QVector<int>);
    void addRecordData(unsigned long, QVector<RecordList>);
    void updateCurTime(bool, int);
    void queryError(QString, QString);
    void alarmNotify(int);
    void lockscreen();
    void stop(PlayCtrlParam);
    void openTemperatureCurve(int channelID);
    void closeTemperatureCurve(int channelID);
    void initSuccess(int);
    void ctrlTalkOpenSuccess(bool bTalk);

public slots:
    void slot_zoom() { }
    void slot_setLayout(int p_nLayoutModel);
    void slot_setCurWndPos();
    void slot_setFullScreen(bool p_bFullScreen);
    void slot_handleDoubleClickWinEvent(int p_nWinId);
    void slot_handleWndMax(int p_nWinID, bool p_bHasWinBig);
    void slot_sendSelectedLayout(
        QVector<LayoutinfoStruct> p_vecChannel, int p_nLayoutMode, int p_nPollingTime);
    void slot_clearLayoutData();
    // Channels that left the layout the grid shows (their device was
    // deleted): the tour no longer shows them; nothing is played again.
    void slot_removeLayoutChannels(const QVector<int> &channelIds);
    void slot_receiveServer(liveviewOperatorWinWidget *p_pObjServer);
    void slot_stopScanThread(int p_nWinId, int p_nChannelId);
    void slot_stopScanThreadCount(int p_nCount, bool p_bWndCount, QVector<int> p_vecChannelId);
    void slot_startScan(bool p_bStart);
    // Stepping a tour by hand has no button; kept for the control bar's
    // hidden step buttons.
    void slot_upLoop() { }
    void slot_downLoop() { }
    void slot_isConnectServerFailed(bool p_bIsFailed);
    void slot_saveCurrentLayout(QString p_strLayoutName);
    void slot_browseRecord(unsigned long p_ulTime);
    void slot_moveNavigatiomWidget();
    void slot_stopAllPlayer();
    // An alarm of the channel with the message's UID; the grid itself
    // listens to the client's alarm notifications.
    void slot_alarmNotifyReceived(OstrelAlarmMessage alarmMessage, int count);
    void slot_3dPtzEnable(int channelId, bool bFlag);
    // A warning (no free window, talk failed, decode mode changing).
    void slot_sendWarning(QString p_strText);
    void slot_startFourEye();
    void slot_cpuTooHighPrompt();
    void slot_windowSelect(QString p_strChannelUid);
    void slot_startFishEye();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void connectFactory();
    void createTools();
    void wireTool(QWidget *tool, const char *closeSignal);
    // Binds the tool to the selected window; show also shows and places it.
    void bindTool(QWidget *tool, bool isFourEye, bool show);
    void placeTool(QWidget *tool, bool isFourEye);
    void layOut(int mode, int onlyWinId);
    // Only while shown: the factory flashes the windows of a cached channel.
    void flashAlarmedChannel(const std::string &uid);
    void restoreMaximised();

    VideoSubWinFactory *m_factory = nullptr;
    LayoutTour *m_tour = nullptr;
    QMap<int, QRect> m_windowRects;
    int m_layoutMode = 0;
    int m_playerType = -1;
    int m_maxWindowCount = 64;
    int m_maximisedWindowId = 0;
    bool m_maximised = false;
    bool m_fullScreen = false;
    bool m_initPending = true;
    QRect m_normalGeometry;
    QPointer<QWidget> m_fourEyeTool;
    QPointer<QWidget> m_fishEyeTool;
    PictureFlow *m_pictureFlow = nullptr;
    QMetaObject::Connection m_alarmConnection;
};
