#pragma once

#include "AppQuitTaskExec.h"
#include "VideoSubWin.h"

#include <QElapsedTimer>

class QAction;
class QActionGroup;

// The window of every live grid (kinds 1 and 14): the context menu and the
// title strip's buttons, reconnection every 5 s after a broken or failed
// stream, the alarm frame and the alarm maximise, the swap of two windows by
// a long press, drops of channels, 3D boxes, mouse input for fisheye and
// four-eye cameras, the temperature under the mouse of thermal cameras, the
// stream information and the stream switch. A local recording joins the
// program's quit tasks, so that quitting stops it. GUI thread only.
class LiveViewVideoSubWin : public VideoSubWin, public AppQuitTaskExec
{
    Q_OBJECT

public:
    // Codes after which the window does not reconnect.
    static bool isFinalErrorCode(int code);
    // The 3D box (X, Y, zoom) of a box drawn from start to end in a window
    // of the size.
    static QVector<int> compute3DBox(QPoint start, QPoint end, QSize size);

    explicit LiveViewVideoSubWin(QWidget *parent = nullptr);
    ~LiveViewVideoSubWin() override;

    void setSelected(bool selected) override;
    bool refreshPlayStatus(const int &status, const int &errorCode) override;
    void requestReconnect() override;
    void delayReconnect() override;
    void setLocalMode(bool localMode) override;
    bool isLocalMode() override;
    void resetControls() override;
    void setStreamId(const int &streamId) override;
    void setTalkState(bool on) override;
    void setAudioState(bool on) override;
    void setRecordState(bool on) override;
    void setContinuousSnapshotState(bool on) override;
    bool needPlay(const QString &url) override;
    bool isTalking() override { return m_bTalking; }
    bool isRecording() override { return m_bRecording; }
    void setStretch(bool stretch) override;
    void startAlarmFlicker() override;
    void alarmMaximize() override;
    void setMaximized(bool maximized) override;
    void setFullScreenFlag(bool flag) override;
    void setForceRefresh(bool force) override;
    void setWindowRects(const QMap<int, QRect> &rects) override;
    QMenu *contextMenu() override;
    void toggleMouseTemperature() override;

    void execQuitTask(const bool &isQuitting) override;

    void initForm() override;
    void initTranslation() override;

    // For the grid and the tests.
    int lastErrorCode() const { return m_nLastError; }
    bool isAlarmFlashing() const;
    int alarmFlashCount() const { return m_nAlarmCount; }
    bool isSwapDragging() const { return m_bSwapDrag; }
    QString temperatureText() const { return m_strTemperature; }
    bool isThermalDevice() const;
    // The menu entry of a key (e.g. "TK_StartIntercom"); null before initForm.
    QAction *menuAction(const QString &key) const;
    QVector<QVector<int>> streamResolutions() const { return m_resolutions; }
    bool isReconnectPending() const { return m_bReconnectPending; }

public slots:
    void slot_close() override;
    void slot_start3D() override;
    void slot_Record() override;
    void slot_startAudio() override;
    void slot_intercom() override;
    void slot_closeTemperatureCurve(int channalID) override;
    void slot_fullscreen();
    void slot_showTitle();
    void slot_stream1();
    void slot_stream2();
    void slot_stream3();
    void slot_snapshoot();
    void slot_continuouslySnapshoot();
    void slot_openMouseTemperature();
    void slot_showAreaTemperature();
    void slot_streamInfo();
    virtual void slot_closeAll();
    void slot_reConnect() override;
    void slot_updateAlarmRect();
    void slot_StreamInfoTimerOut();
    void slot_delayCancelMaximum();
    void slot_getThermalTemperature();
    void slot_closeThermalTemperature();
    void slot_changeFourEyeMode(int mode) override;
    void slot_sendAutoCurise(bool on) override;
    void slot_changeFishEyeMountMode(int mode) override;
    void slot_changeFishEyeDisplayMode(int mount, int display) override;
    void slot_longPress();

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // A device dropped from the tree stands for the channels the tree shows
    // under it; the drop plays them as a drop of those channels would.
    static QVector<int> shownChannelIds(int deviceId);
    // Tells PlayingChannels whether this window shows its channel's live
    // picture now.
    void notePlaying(bool isPlaying);
    void createMenu();
    QAction *addEntry(QMenu *menu, const char *key, bool checkable);
    void requestEncodeParams();
    void applyStreamCount(int count);
    void switchStream(int streamId);
    void showDragPreview(const QPoint &pos);
    void closeDragPreview();
    void leaveQuitTasks();

    QMenu *m_pMenu = nullptr;
    QMenu *m_pRatioMenu = nullptr;
    QMenu *m_pStreamMenu = nullptr;
    QMap<QString, QAction *> m_actions; // by key
    bool m_bRecording = false;
    bool m_bTalking = false;
    bool m_bMoved = false;
    bool m_bPressed = false;
    int m_nLastError = 0;
    int m_nPlayingChannel = 0; // counted as playing in PlayingChannels
    int m_nAlarmCount = 1;
    QTimer *m_pStreamInfoTimer = nullptr;
    QTimer *m_pAlarmTimer = nullptr;
    QPoint m_3DStart;
    QPoint m_3DEnd;
    QPoint m_mousePos;
    bool m_bMouseInside = false;
    QString m_strTemperature;
    QTimer *m_pTemperatureTimer = nullptr;
    QVector<QVector<int>> m_resolutions; // channel id, stream number, width, height
    int m_nStreamBeforeMax = -1;
    bool m_bFullScreen = false;
    bool m_bForceRefresh = false;
    bool m_bSwapDrag = false;
    QElapsedTimer m_pressTime;
    QLabel *m_pDragPreview = nullptr;
    QMap<int, QRect> m_winRects;
    bool m_bInQuitTasks = false;
    bool m_bReconnectPending = false;
    bool m_bAwaitingReopen = false; // stopped for a reconnect, not yet reopened
    long m_nTemperatureRequestId = 0;
};
