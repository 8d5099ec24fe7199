#pragma once

#include "BaseWidget.h"
#include "ZqLayoutInfo.h"

#include <QPair>
#include <QVector>

class FormCtrlPlay;
class FormPlayer;
class PictureFlow;
class QFrame;
class liveviewOperatorWinWidget;

// The live video frame: the grid (FormPlayer) over a thin line and the
// control bar. It relays the page's requests to the grid, shows the save
// results, and runs full screen: the grid becomes a frameless window of its
// own, and the control bar floats up as a tool window when the pointer
// reaches the bottom band of the screen. The live-view page and the other
// preview pages embed it. GUI thread only.
class FormVideoPlayer : public BaseWidget
{
    Q_OBJECT

public:
    explicit FormVideoPlayer(QWidget *parent = nullptr);

    FormPlayer *player() const { return m_player; }
    FormCtrlPlay *controlBar() const { return m_ctrl; }
    QFrame *line() const { return m_line; }

    void setPlayerType(int kind);
    void setLayoutMode(int mode);
    void setLayoutAndPlay(const int &mode, const QVector<QPair<int, int>> &pairs);
    PictureFlow *getPictureFlow();
    // true: a page that handles full screen itself; the grid no longer
    // follows fullScreen(bool).
    void detachFullScreen(bool isDetached);
    // true: the grid's pointer positions no longer reach the floating bar.
    void detachMousePos(bool isDetached);
    void hideSaveAndLoopButtons();

    void initForm() override;
    void initTranslation() override { }
    QVector<QPair<int, int>> getLayoutChannels() override;
    int getLayoutMode() override;
    void doBeforeWidgetClose() override;

signals:
    void hideWnd();
    void showWnd();
    void fullScreen(bool);
    void mouseMoveTitle();
    void snapshoot();
    void ctrlRecord();
    void playState();
    void frameForward();
    void sendOpenFileMode(int);
    void changeStream(int, int, bool);
    void startPlay(QVector<int>, bool);
    void stopPlay(QVector<int>);
    void doubleClickedPlay(int, bool);
    void sendSelectedLayout(QVector<LayoutinfoStruct>, int, int);
    void stopAllPlayer();
    // To the grid: these channels left the layout it shows.
    void removeLayoutChannels(const QVector<int> &channelIds);
    // From the grid: the operator closed every window.
    void gridClosed();
    void sendServer(liveviewOperatorWinWidget *);
    void winSelected(QString);
    void fishEye(bool);
    void fisheyeOpen(int);
    void fisheyeClose(int);
    void fisheyeLayoutChanged(int, int);
    void fisheyeMountTypeChanged(int, int);
    void showFisheyeMode(bool, int);
    void fisheyeExpand(int);
    void fisheyeStatus(bool);
    void moveNavigatiomWidget();
    void signal_3dPtzEnable(int, bool);
    void lockscreen();
    void openTemperatureCurve(int channelID);
    void closeTemperatureCurve(int channelID);

public slots:
    void slot_moveNavigatiomWidget();
    void slot_showLayoutError(int p_nError);
    void slot_layoutNameIsNull();
    void slot_fullScreen();
    void slot_hideWnd();
    void slot_showWnd();
    void slot_sendMousePos(int p_nY);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    FormPlayer *m_player = nullptr;
    QFrame *m_line = nullptr;
    FormCtrlPlay *m_ctrl = nullptr;
};
