#pragma once

#include "PlayCtrlParam.h"
#include "ZqDialog.h"

#include <QPointer>

class CustomSlider;
class FormPlayer;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpacerItem;
class VideoSubWin;

// The alarm clip dialog: the recording of an alarm's channel from 15 s
// before to 15 s after the alarm (kind 16) with play, pause, speed, a
// 30-second progress slider, full screen and a download of the clip, or the
// channel's live video (kind 32) with talk and full screen. Its one video
// window is an AlarmSearchVideoSubWin (window kind 8); the video area plays,
// the dialog turns its buttons into the area's signals and the window's
// reports into button states and time texts. Each owner page creates one,
// hidden, and reuses it; the snapshot search embeds it (setShowMode(0)).
// GUI thread only.
class FormAlarmVideoWidget : public ZqDialog
{
    Q_OBJECT

public:
    static constexpr int kClip = 16;
    static constexpr int kLive = 32;
    static constexpr int kClipHalfSeconds = 15;
    static constexpr int kClipSeconds = 30;

    explicit FormAlarmVideoWidget(QWidget *parent = nullptr);

    // Plays the alarm's video; false (and the dialog closed) when the channel
    // is unknown or has no id. wait pauses the GUI thread 300 ms first so that
    // the previous stream can stop.
    bool showAlarmVideo(int kind, const QString &channelUid, const QString &alarmTime, const QString &title,
        bool wait);
    // The clip controls at the end of a clip: slider at 30, all disabled.
    void initCtrlState();
    // 1 a dialog of its own (window-modal tool window), 0 embedded in a page.
    void setShowMode(int mode);
    // 0: full-screen button then spacer, with slider, download and times;
    // 1: spacer then full-screen button, without them. Sets the kind to clip.
    void setControlLayout(int mode);
    // false: stop the video at the clip's end, on errors and on a reset.
    void setKeepVideoAtEnd(bool keep) { m_bKeepVideoAtEnd = keep; }
    void setIconStyle(const QString &styleSheet);

    void initForm() override;
    void initTranslation() override;
    void doEscKeyPress() override;

    // --- State, for the owner pages and tests ---
    int videoKind() const { return m_nVideoKind; }
    QString channelUid() const { return m_strChannelUid; }
    quint32 clipStart() const { return m_nClipStart; }
    quint32 clipEnd() const { return m_nClipEnd; }
    int playState() const { return m_nPlayState; }
    int speedIndex() const { return m_nSpeedIndex; }
    bool isFinished() const { return m_bFinished; }
    bool isTalking() const { return m_bTalking; }
    FormPlayer *player() const { return m_player; }
    // The label of a forward speed index 0..6 ("1/8x" .. "8x").
    static QString speedLabel(int index);

signals:
    void fullScreen(bool);
    void pause(bool);
    void speedPlay(int, bool);
    void continuePlay(bool);
    void playWndVideo(int, int, int, QString, QString, QString);
    void stopAllPlayerVideo(PlayerType, bool p_bClearState = true, bool p_bWriteLog = false);
    void locateTime(int, unsigned long, unsigned long, unsigned long);
    void download(const QString &channelUid, const QString &start, const QString &end);
    void lockscreen();

public slots:
    void slot_close();
    void slot_download();
    void slot_pause();
    void slot_play();
    void slot_fullScreen();
    void slot_speedDown();
    void slot_speedUp();
    void on_pushButtonTalk_clicked();
    void slot_getTime(float value);
    void slot_sendMousePos(int y);
    void slot_playbackTime(unsigned long playTime, unsigned long reportTime);
    void slot_hideWnd();
    void slot_showWnd();
    void slot_refreshCtrlState(int state);
    void slot_readFileFinish();
    void slot_happenError(int code);
    void ctrlTalkOpenSuccess(bool ok);

protected:
    bool event(QEvent *event) override;

private:
    void buildForm();
    void makeConnections();
    void applyPlayState(int state);
    void setSpeedIndex(int index);
    void stopVideo();
    QWidget *controlBar() const;
    QPushButton *fullScreenButton() const;
    static QString timeText(quint32 seconds);

    QWidget *m_widgetTitle = nullptr;
    QLabel *m_labelIcon = nullptr;
    QLabel *m_labelTitle = nullptr;
    QPushButton *m_pushButtonClose = nullptr;
    FormPlayer *m_player = nullptr;
    QWidget *m_widgetCtrl = nullptr;
    CustomSlider *m_slider = nullptr;
    QHBoxLayout *m_ctrlRow = nullptr;
    QSpacerItem *m_ctrlSpacer = nullptr;
    QPushButton *m_pushButtonPlayVideo = nullptr;
    QPushButton *m_pushButtonPause = nullptr;
    QPushButton *m_pushButtonSpeedDown = nullptr;
    QLabel *m_labelSpeed = nullptr;
    QPushButton *m_pushButtonSpeedUp = nullptr;
    QPushButton *m_pushButtonDownloadVideo = nullptr;
    QPushButton *m_pushButtonFullScreen = nullptr;
    QLabel *m_labelCurrTime = nullptr;
    QLabel *m_labelSlash = nullptr;
    QLabel *m_labelTotalTime = nullptr;
    QWidget *m_widgetLive = nullptr;
    QPushButton *m_pushButtonTalk = nullptr;
    QPushButton *m_pushButtonLiveFullScreen = nullptr;

    int m_nVideoKind = 0;
    QString m_strChannelUid;
    quint32 m_nClipStart = 0;
    quint32 m_nClipEnd = 0;
    quint32 m_nLastPlayTime = 0;
    quint32 m_nSeekTime = 0;
    bool m_bFirstReport = true;
    bool m_bFinished = false;
    int m_nPlayState = 1;
    int m_nSpeedIndex = 3;
    int m_nShowMode = 1;
    bool m_bKeepVideoAtEnd = true;
    QPointer<VideoSubWin> m_talkWindow;
    bool m_bTalking = false;
};
