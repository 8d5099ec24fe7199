#pragma once

#include "BaseWidget.h"
#include "PlayCtrlParam.h"
#include "RecordSegments.h"

#include <OstrelMessages.h>

#include <QMap>
#include <QPoint>
#include <QRect>
#include <QVector>

#include <functional>

class FormPlayRect;
class QLabel;
class QMenu;
class QTimer;
class StreamInfoTextWidget;
class ZqLoaddingWidget;
class videoTitleWidget;

// The play statuses of a video window (the factory, the operator panels and
// the playback windows use the same numbers).
enum MEDIAPLAY_STATUS {
    MEDIAPLAY_STATUS_ABNORMAL = 0, // the stream broke or ended
    MEDIAPLAY_STATUS_STOP = 1, // nothing plays
    MEDIAPLAY_STATUS_CONNECTING = 2,
    MEDIAPLAY_STATUS_NORMAL = 3, // video is playing
    MEDIAPLAY_STATUS_ERROR = 4, // opening failed or no player was free
    MEDIAPLAY_STATUS_PAUSE = 5,
    MEDIAPLAY_STATUS_PLAYBACK = 6,
    MEDIAPLAY_STATUS_FRAME = 7,
    MEDIAPLAY_STATUS_SPEED = 8,
    MEDIAPLAY_STATUS_NOSTREAM = 9, // connected, but no stream arrives
};

// One cell of a video grid: the play rectangle the player renders into, the
// title strip, the stream-information overlay, the error text and the
// loading animation. It turns the media engine's stream states into what it
// shows and talks to its window factory only through signals; the factory
// calls its operations. The live, playback, alarm-search, device
// configuration and e-map windows derive from it. GUI thread only.
//
// The border is the window's own 1-px frame (the play rectangle is inset by
// it); the live window paints the alarm colours into it.
class VideoSubWin : public BaseWidget
{
    Q_OBJECT

public:
    explicit VideoSubWin(QWidget *parent = nullptr);
    ~VideoSubWin() override;

    // --- Virtual operations, in the order the subclasses override them ---
    virtual void setSelected(bool selected);
    virtual void setSubWinVisible(bool visible);
    virtual bool refreshPlayStatus(const int &status, const int &errorCode);
    virtual void stopWindow();
    virtual void requestReconnect() { }
    virtual void delayReconnect() { }
    virtual void setLocalMode(bool) { }
    virtual bool isLocalMode() { return false; }
    virtual void resetControls();
    virtual void setStreamId(const int &) { }
    virtual void setTalkState(bool) { }
    virtual void setAudioState(bool) { }
    virtual void setRecordState(bool) { }
    virtual void setContinuousSnapshotState(bool) { }
    virtual bool needPlay(const QString &url);
    virtual void setPlaybackEnded(bool) { }
    virtual bool isPlaybackEnded() { return false; }
    virtual void setLocateValue(quint32) { }
    virtual void clearPlaybackRecords() { }
    virtual void clearPlaybackWindow() { }
    // A channel's record segments.
    virtual void setPlaybackDay(const RecordSegments &) { }
    // The common time and the merged segments of the grid.
    virtual void setRecordSegments(bool, bool, bool, quint32, const RecordSegments &) { }
    virtual bool hasRecordAt(quint32) { return false; }
    virtual bool isTalking() { return false; }
    virtual bool isRecording() { return false; }
    virtual void setStretch(bool) { }
    virtual void resetPlayback() { }
    virtual void startAlarmFlicker() { }
    virtual void alarmMaximize() { }
    virtual void setMaximized(bool) { }
    virtual void setFullScreenFlag(bool) { }
    virtual void setForceRefresh(bool) { }
    virtual void showPlaybackError(const int &, const int &) { }
    virtual void setWindowRects(const QMap<int, QRect> &) { }
    virtual QMenu *contextMenu() = 0;
    virtual void managerPlaybackTime(QEvent *) { }
    virtual void managerGridLocateSuccess(QEvent *) { }
    virtual void toggleMouseTemperature() { }

    // --- Used by the factory, the grid and the subclasses ---
    int getWinId() const { return m_nWinId; }
    void setWinId(const int &winId) { m_nWinId = winId; }
    int getPlayState() const { return m_nPlayStatus; }
    void setPlayState(const int &status) { m_nPlayStatus = status; }
    int getChannelId() const { return m_nChannelId; }
    void setChannelId(const int &channelId);
    int getStreamId() const { return m_nStreamId; }
    QString getPlayUrl() const { return m_strPlayUrl; }
    void setPlayUrl(const QString &url) { m_strPlayUrl = url; }
    bool isSelected() const { return m_bSelected; }
    bool isPlayAudio() const { return m_bAudioOn; }
    void setPlayAudio(const bool &on) { m_bAudioOn = on; }
    bool getAudioEncodeAbility() const { return m_bAudioAbility; }
    bool isShowTitle() const { return m_bShowTitle; }
    void setShowTitle(const bool &show) { m_bShowTitle = show; }
    bool isShowStreamInfo() const { return m_bShowStreamInfo; }
    void setShowStreamInfo(const bool &show) { m_bShowStreamInfo = show; }
    int getPlayerType() const { return m_nPlayerType; }
    void setPlayerType(int kind) { m_nPlayerType = kind; }
    bool isOccupied() const { return m_bOccupied; }
    void setOccupied(bool occupied) { m_bOccupied = occupied; }
    int getBitRate() const { return m_nBitRate; }
    int getLayoutMode() const { return m_nLayoutMode; }
    QString getTitleText() const { return m_strTitle; }
    QString getErrorText() const { return m_strError; }
    bool isErrorShown() const;
    bool isLoadingShown() const;
    bool isZoomed() const { return m_bZoomed; }
    void setZoomAllowed(bool allowed) { m_bZoomAllowed = allowed; }
    bool isZoomAllowed() const { return m_bZoomAllowed; }

    void set3DAbility(bool capable);
    bool get3DAbility() const { return m_b3DCapable; }
    bool is3DOn() const { return m_b3DOn; }
    void set3DOn(bool on) { m_b3DOn = on; }
    bool isFourEyeCapable() const { return m_bFourEye; }
    void setFourEyeCapable(bool capable) { m_bFourEye = capable; }
    int getFourEyeDisplayMode() const { return m_nFourEyeMode; }
    bool isAutoCruise() const { return m_bAutoCruise; }
    bool isFishEyeCapable() const { return m_bFishEye; }
    void setFishEyeCapable(bool capable) { m_bFishEye = capable; }
    int getFishEyeMountMode() const { return m_nFishEyeMount; }
    bool getFishEyeDisplayMode() const { return m_nFishEyeDisplay != 0; }
    bool isMouseTemperatureOn() const { return m_bMouseTemperature; }
    bool isAreaTemperatureOn() const { return m_bAreaTemperature; }
    bool isContinuousSnapshotOn() const { return m_bContinuousSnapshot; }
    void setContinuousSnapshotOn(bool on) { m_bContinuousSnapshot = on; }
    bool isDragging() const { return m_bDragging; }
    bool isRubberBandShown() const { return m_bRubberBand; }

    quint64 getPlayRectWndHandle();
    FormPlayRect *getPlayRectWidget() const { return m_pPlayRect; }
    QRect getPlayRect() const;
    QRect getWindowRect() const { return geometry(); }
    void setWindowGeometry(const QRect &rect);
    void setTitleText(const QString &text);
    void setTitleAudioState(bool on);
    void setTitleTalkState(bool on);
    void setTitleRecordState(bool on);
    void setAudioButtonEnabled(bool enabled);
    void setTalkButtonEnabled(bool enabled);
    void setRecordButtonEnabled(bool enabled);
    void setPlayRectUpdatesEnabled(const bool &enabled);
    // Makes a window text in the language in use.
    using TextMaker = std::function<QString()>;
    void showErrorText(int code);
    void showErrorLabel(const QString &text);
    // The text text makes, made again after each language change.
    void showErrorLabel(const TextMaker &text);
    void hideErrorLabel();
    void hideLoading();
    void hideStreamInfoWidget();
    void moveNavigationWidget();
    void refreshStreamInfo(int streamId);
    void showSnapshotPath(const QString &path);
    void startContinuousSnapshot();
    void stopContinuousSnapshot();
    void stopPlay(const int &playType, const bool &gridFlag);
    void relayoutChildren();
    void placeRecordBadge();

    videoTitleWidget *titleWidget() const { return m_pTitle; }
    StreamInfoTextWidget *streamInfoWidget() const { return m_pStreamInfo; }
    QLabel *snapshotPathLabel() const { return m_pSnapshotLabel; }
    // The badge in the picture's top right corner while the window records
    // locally.
    QLabel *recordBadge() const { return m_pRecordBadge; }
    // The border colour now (the alarm frame's while it flashes).
    QColor borderColor() const;

    void initForm() override;
    void doAfterWidgetShow() override;

signals:
    void playAllFileVideo(const int &, const QVector<int> &, const bool &);
    void doubleclicked(int);
    void handleWndMax(const int &, const bool &);
    void selectWindow(const int &);
    void stop(const PlayCtrlParam &);
    void stopAllPlayerVideo(
        const PlayerType &, const bool &p_bClearState = true, const bool &p_bWriteLog = false);
    void closeAll();
    void close(const int &);
    void snapshoot();
    void fullScreen();
    void restoreVideo();
    void zoomIn(const int &, const int &, const int &, const int &);
    void showNoVideoWidget(QString);
    void playAudio(const int &, const bool &);
    void sendPlayStatus(const int &);
    void stopScanThreadCount(const int &, const bool &, QVector<int>);
    void reconnect(const int &, const int &, const int &);
    void isConnectServerFailed(const bool &);
    void changeStream(const int &, const int &, const int &);
    void changeDrawVideoFlag(const int &, const bool &);
    void ctrlTalk(const int &, const bool &);
    void ctrlRecord(const int &, const bool &);
    void refreshCurTime();
    void clearContinuitySnapshootState();
    void continuitySnapshoot();
    void videoStretch(const int &, const bool &);
    void playbackTime(const unsigned long &, const unsigned long &);
    void speedPlay(const int &, const int &);
    void pauseVideo(const int &);
    void locateTime(const int &, const unsigned long &, const unsigned long &, const unsigned long &);
    void isSkipTime(const int &, const int &);
    void play(const PlayCtrlParam &);
    void readFileFinish();
    void signal_start3D(int p_nWinID, QVector<int> vt);
    void sendWarning(const QString &);
    void setDecodeMode(int);
    void happenError(const int &);
    void playerRefresh(const bool &, const int &);
    void openTemperatureCurve(int channelID);
    void mouseWheelCtrlSize(const int &, const qreal &, const QPoint &, const QPoint &);
    void initSuccess();
    void sendFourEyeDisplayMode(const int &);
    void sendAutoCurise(const bool &);
    void sendWindowViewPort(const QRect &);
    void sendMouseButtonOperation(const int &, const int &, const QPoint &);
    void sendMouseDragOperation(const QPoint &);
    void sendMouseScrollOperation(const int &, const QPoint &);
    void startFourEye();
    void closeFourEye(int p_nWinID);
    void closeFourEye();
    void refreshCtrlState(const int &);
    void startFishEye();
    void closeFishEye(int p_nWinID);
    void closeFishEye();
    void sendFishEyeMountMode(const int &);
    void sendFishEyeDisplayMode(const int &, const int &);
    void selectLine(int);
    void exchangeStartId(const int &);
    void exchangeEndPos(QPoint);

public slots:
    virtual void slot_changeFishEyeMountMode(int) { }
    virtual void slot_changeFishEyeDisplayMode(int, int) { }
    virtual void slot_changeFourEyeMode(int) { }
    virtual void slot_sendAutoCurise(bool) { }
    virtual void slot_start3D() { }
    virtual void slot_Record() { }
    virtual void slot_startAudio() { }
    virtual void slot_intercom() { }
    virtual void slot_reConnect() { }
    virtual void slot_close();
    virtual void slot_signalDeviceInfoChanged(OstrelDevice device, OstrelOperatorType type);
    void slot_setLayoutMode(int p_nLayoutMode);
    void slot_continuouslySnapshootTimer();
    void slot_hardwareAcceleration();
    virtual void slot_closeTemperatureCurve(int) { }
    void slot_hideSnapShootPathLabel();
    void slot_stretch();
    void slot_defultRatio();
    void slot_restoreWindow();

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

    // The idle picture for the selection ("selected" or "unSelected").
    void showIdlePicture();
    // Maps a stream state (1001) to a status and code and applies it.
    void handlePlayState(int state, int code, int bitRate);
    // The drag-end part of a release: hides the overlay, zooms when allowed.
    void finishDrag(QMouseEvent *event, bool mayZoom);
    // The alarm frame's colour while it flashes; invalid otherwise.
    void setAlarmFrameColor(const QColor &color);
    // Whether the title strip covers the point (window coordinates).
    bool titleStripContains(const QPoint &pos) const;
    // Asks the platform whether the bound channel sends audio.
    void requestAudioAbility();

    bool m_bLocalMode = false;
    bool m_bZoomAllowed = true;
    int m_nStreamId = 2;
    ZqLoaddingWidget *m_pLoading = nullptr;
    videoTitleWidget *m_pTitle = nullptr;
    bool m_bContinuousSnapshot = false;
    bool m_bZoomed = false;
    bool m_bSelected = false;
    QPoint m_pressPoint;
    int m_nWinId = 0;
    int m_nPlayStatus = MEDIAPLAY_STATUS_STOP;
    int m_nLayoutMode = 0;
    int m_nChannelId = 0;
    int m_nBitRate = 0;
    bool m_bDragging = false;
    bool m_bShowTitle = false;
    bool m_bFirstShow = true;
    bool m_bAudioOn = false;
    bool m_b3DCapable = false;
    bool m_b3DOn = false;
    bool m_bShowStreamInfo = false;
    bool m_bMouseTemperature = false;
    bool m_bAreaTemperature = false;
    bool m_bOccupied = false;
    bool m_bRubberBand = false;
    QTimer *m_pSnapshotTimer = nullptr;
    QRect m_dragRect;
    QString m_strPlayUrl;
    QString m_strTitle;
    QString m_strError;
    TextMaker m_errorText; // what made m_strError
    QLabel *m_pSnapshotLabel = nullptr;
    QLabel *m_pErrorLabel = nullptr;
    QLabel *m_pRecordBadge = nullptr;
    StreamInfoTextWidget *m_pStreamInfo = nullptr;
    std::vector<OstrelVideoEncodeChannel> m_encodeParams;
    int m_nChannelState = -1;
    bool m_bFourEye = false;
    int m_nFourEyeMode = 0;
    bool m_bAutoCruise = false;
    bool m_bFishEye = false;
    int m_nFishEyeMount = 0;
    int m_nFishEyeDisplay = 0;
    int m_nPlayerType = 1;
    long m_nAbilityRequestId = 0;
    bool m_bAbilityRequestQueued = false;
    bool m_bAudioAbility = false;
    FormPlayRect *m_pPlayRect = nullptr;
    QColor m_alarmFrameColor;
};
