#pragma once

#include <QWidget>

class QButtonGroup;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;

// The control bar under the playback windows: reverse play, play, pause,
// stop, frame step, 30-second jumps, slower and faster with the speed label,
// the 1/4/9/16 layouts, full screen, cut (apply, cancel) and the time-span
// menu. It steers nothing itself: its signals go to the player grid and the
// record result list, and the grid reports the play state back.
//
// Direction, play state and speed index are class-wide: every bar shares
// them and the playback windows read them without a bar. GUI thread only.
class widgetCtrlPlay : public QWidget
{
    Q_OBJECT

public:
    explicit widgetCtrlPlay(QWidget *parent = nullptr);
    ~widgetCtrlPlay() override;

    static bool isForwardPlay() { return s_bForward; }
    // 1 stopped, 3 playing, 5 paused, 7 frame step, 8 changed speed.
    static int getPlayState() { return s_nPlayState; }
    // 0..6 forward "1/8x".."8x" (3 = "1x"), 9..11 reverse "-2x".."-8x".
    static int getSpeedIndex() { return s_nSpeedIndex; }
    static QString speedText(int index);
    // Windows of a layout mode; 0 for a mode without one.
    static int windowsOfLayout(int mode);

    void initForm();
    void initTranslation();
    void setFullScreenTip(bool isFullScreen);
    void setLayoutButtonsVisible(bool visible);
    // The state-1 step: every play control off, only while stopped.
    void setControlsEnabled(bool enabled);
    QMenu *timeMenu() const;

signals:
    void selectedLayoutMode(int mode);
    void fullScreen();
    void spantime(const unsigned long &span);
    void continuePlay(const bool &alarm);
    void pause(const bool &alarm);
    void stop();
    void frameForward(const bool &forward);
    void speedPlay(const int &speedIndex, const bool &alarm);
    void restorePlay();
    void cutRecord();
    void startDownload();
    void clearhotvideo();
    void locateTime(const long &delta);

public slots:
    void slot_backPlay();
    void slot_play();
    void slot_pause();
    void slot_stop();
    void slot_speedDown();
    void slot_speedUp();
    void slot_nextFrame();
    void slot_forward30s();
    void slot_backward30s();
    void slot_oneLayout();
    void slot_fourLayout();
    void slot_nineLayout();
    void slot_sixteenLayout();
    void slot_fullScreen();
    void slot_cut();
    void slot_cutApply();
    void slot_cutCancel();
    void slot_showTimeWidget();
    void slot_fifteenMinute();
    void slot_thirtyMinute();
    void slot_oneHour();
    void slot_fourHour();
    void slot_eightHour();
    void slot_twelveHour();
    void slot_oneDay();
    void slot_refreshCtrlState(const int &state);
    void slot_restoreSpeed();
    void slot_resetState();
    void slot_setLayoutButtonEnabled(const int &count, const bool &enabled = true);

protected:
    void changeEvent(QEvent *event) override;

private:
    QPushButton *addButton(const char *name);
    void resetSpeed();
    void chooseLayout(int mode);
    // Emits the span and names it by its key, in the language in use.
    void chooseSpan(unsigned long span, const char *labelKey);
    QMenu *buildTimeMenu();
    void setButtonsEnabled(std::initializer_list<QPushButton *> buttons, bool enabled);
    void setLayoutButtonsEnabled(bool enabled);

    static bool s_bForward;
    static int s_nPlayState;
    static int s_nSpeedIndex;

    int m_nLayoutMode = 0;
    int m_nWindowCount = 1;
    QPushButton *m_pBackPlay = nullptr;
    QPushButton *m_pPlay = nullptr;
    QPushButton *m_pPause = nullptr;
    QPushButton *m_pStop = nullptr;
    QPushButton *m_pNextFrame = nullptr;
    QPushButton *m_pBackward30 = nullptr;
    QPushButton *m_pForward30 = nullptr;
    QPushButton *m_pSpeedDown = nullptr;
    QLabel *m_pSpeedLabel = nullptr;
    QPushButton *m_pSpeedUp = nullptr;
    QPushButton *m_pOneLayout = nullptr;
    QPushButton *m_pFourLayout = nullptr;
    QPushButton *m_pNineLayout = nullptr;
    QPushButton *m_pSixteenLayout = nullptr;
    QPushButton *m_pFullScreen = nullptr;
    QPushButton *m_pCut = nullptr;
    QFrame *m_pCutFrame = nullptr;
    QPushButton *m_pCutCancel = nullptr;
    QPushButton *m_pCutApply = nullptr;
    QLabel *m_pTimeLabel = nullptr;
    const char *m_spanKey = QT_TR_NOOP("TK_TimeInterval"); // the chosen span's name
    QPushButton *m_pTime = nullptr;
    bool m_bFullScreen = false;
};
