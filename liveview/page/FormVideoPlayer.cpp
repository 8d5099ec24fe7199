/*
 * Stacks the video grid above a dividing line and a control bar, and joins the two with signal
 * connections so that neither needs to know the other. Requests from the embedding page enter as
 * signals or plain calls on this widget and are passed to the grid; the grid's own notices travel
 * back out the same way. Full screen is the one state handled here: the flag is kept in the grid,
 * flipped here, then announced by a signal that the grid also listens to. While it is set, the bar
 * leaves the layout and floats as a separate window that follows the mouse height.
 */
#include "FormVideoPlayer.h"

#include "FormCtrlPlay.h"
#include "FormPlayer.h"
#include "KPTErrorCodeTranslator.h"
#include "StyleType.h"
#include "VideoSubWinFactory.h"
#include "ZqMessageBoxFlowDownWidget.h"

#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

FormVideoPlayer::FormVideoPlayer(QWidget *parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("FormVideoPlayer"));
    resize(569, 432);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(6);
    layout->setContentsMargins(0, 0, 0, 0);
    // The grid, line and bar are children of this widget, so Qt deletes them with it.
    m_player = new FormPlayer(this);
    m_player->setObjectName(QStringLiteral("widget_playWindow"));
    m_line = new QFrame(this);
    m_line->setObjectName(QStringLiteral("line"));
    m_line->setFrameShape(QFrame::HLine);
    m_line->setFrameShadow(QFrame::Sunken);
    m_line->setMinimumHeight(1);
    m_line->setMaximumHeight(2);
    m_ctrl = new FormCtrlPlay(this);
    m_ctrl->setObjectName(QStringLiteral("widget_ctrl"));
    // The stretch factors 20, 0 and 1 give nearly all spare height to the grid; the line stays
    // within its 1 to 2 pixels.
    layout->addWidget(m_player, 20);
    layout->addWidget(m_line);
    layout->addWidget(m_ctrl, 1);
    // Must come after all three children exist, since it connects and styles them.
    initForm();
}

// Meant to run once, from the constructor. Most connections here are plain ones, so a second run
// would double them: one full-screen click would then call slot_fullScreen twice and end where it
// began.
void FormVideoPlayer::initForm()
{
    setWidgetStyle(m_line, FrameCutLine);
    FormCtrlPlay *bar = m_ctrl;
    FormPlayer *grid = m_player;
    connect(bar, &FormCtrlPlay::selectedLayoutMode, grid, &FormPlayer::slot_setLayout);
    connect(bar, &FormCtrlPlay::sendServer, grid, &FormPlayer::slot_receiveServer);
    connect(bar, &FormCtrlPlay::startScan, grid, &FormPlayer::slot_startScan);
    connect(bar, &FormCtrlPlay::upLoop, grid, &FormPlayer::slot_upLoop);
    connect(bar, &FormCtrlPlay::downLoop, grid, &FormPlayer::slot_downLoop);
    connect(bar, &FormCtrlPlay::fullScreen, this, &FormVideoPlayer::slot_fullScreen);
    connect(bar, &FormCtrlPlay::saveCurrentLayout, grid, &FormPlayer::slot_saveCurrentLayout);
    connect(bar, &FormCtrlPlay::layoutNameIsNull, this, &FormVideoPlayer::slot_layoutNameIsNull);
    connect(this, &FormVideoPlayer::wndChanged, grid, &FormPlayer::slot_setCurWndPos);
    connect(grid, &FormPlayer::hideWnd, this, &FormVideoPlayer::slot_hideWnd);
    connect(grid, &FormPlayer::showWnd, this, &FormVideoPlayer::slot_showWnd);
    connect(grid, &FormPlayer::sendMousePos, this, &FormVideoPlayer::slot_sendMousePos, Qt::UniqueConnection);
    connect(grid, &FormPlayer::fullScreen, this, &FormVideoPlayer::slot_fullScreen);
    connect(this, &FormVideoPlayer::fullScreen, grid, &FormPlayer::slot_setFullScreen, Qt::UniqueConnection);
    connect(this, &FormVideoPlayer::mouseMoveTitle, grid, &FormPlayer::mouseMoveTitle);
    // One save result has two receivers: the bar here and the message box through the next
    // connection.
    connect(grid, &FormPlayer::saveLayoutResult, bar, &FormCtrlPlay::slot_saveLayoutResult);
    connect(grid, &FormPlayer::saveLayoutResult, this, &FormVideoPlayer::slot_showLayoutError);
    connect(grid, &FormPlayer::lockscreen, this, &FormVideoPlayer::lockscreen);
    connect(grid, &FormPlayer::winSelected, this, &FormVideoPlayer::winSelected);
    connect(grid, &FormPlayer::showFisheyeMode, this, &FormVideoPlayer::showFisheyeMode);
    connect(grid, &FormPlayer::fisheyeStatus, this, &FormVideoPlayer::fisheyeStatus);
    connect(grid, &FormPlayer::sendOpenFileMode, this, &FormVideoPlayer::sendOpenFileMode);
    connect(grid, &FormPlayer::openTemperatureCurve, this, &FormVideoPlayer::openTemperatureCurve);
    // From here on many links run signal to signal: the grid emits its own signal of the same
    // name, and whatever is connected to the grid reacts.
    connect(this, &FormVideoPlayer::changeStream, grid, &FormPlayer::changeStream);
    connect(this, &FormVideoPlayer::startPlay, grid, &FormPlayer::startPlay);
    connect(this, &FormVideoPlayer::stopPlay, grid, &FormPlayer::stopPlay);
    connect(this, &FormVideoPlayer::doubleClickedPlay, grid, &FormPlayer::doubleClickedPlay);
    connect(this, &FormVideoPlayer::snapshoot, grid, &FormPlayer::snapshoot);
    connect(this, &FormVideoPlayer::ctrlRecord, grid, &FormPlayer::ctrlRecord);
    connect(this, &FormVideoPlayer::fisheyeOpen, grid, &FormPlayer::fisheyeOpen);
    connect(this, &FormVideoPlayer::fisheyeClose, grid, &FormPlayer::fisheyeClose);
    connect(this, &FormVideoPlayer::fisheyeExpand, grid, &FormPlayer::fisheyeExpand);
    connect(this, &FormVideoPlayer::fisheyeLayoutChanged, grid, &FormPlayer::fisheyeLayoutChanged);
    connect(this, &FormVideoPlayer::fisheyeMountTypeChanged, grid, &FormPlayer::fisheyeMountTypeChanged);
    connect(this, &FormVideoPlayer::closeTemperatureCurve, grid, &FormPlayer::closeTemperatureCurve);
    connect(this, &FormVideoPlayer::sendSelectedLayout, grid, &FormPlayer::slot_sendSelectedLayout);
    connect(this, &FormVideoPlayer::stopAllPlayer, grid, &FormPlayer::slot_stopAllPlayer);
    connect(this, &FormVideoPlayer::removeLayoutChannels, grid, &FormPlayer::slot_removeLayoutChannels);
    connect(grid, &FormPlayer::gridClosed, this, &FormVideoPlayer::gridClosed);
    connect(this, &FormVideoPlayer::sendServer, grid, &FormPlayer::slot_receiveServer);
    connect(this, &FormVideoPlayer::signal_3dPtzEnable, grid, &FormPlayer::slot_3dPtzEnable);
    connect(grid, &FormPlayer::refreshScanButtonState, bar, &FormCtrlPlay::slot_showLoopButton);
    connect(grid, &FormPlayer::initSuccess, bar, qOverload<int>(&FormCtrlPlay::slot_setLayoutButtonEnabled));
    // The null method drops every link from this signal to the grid, so exactly one remains after
    // the connect below.
    disconnect(this, &FormVideoPlayer::moveNavigatiomWidget, grid, nullptr);
    connect(this, &FormVideoPlayer::moveNavigatiomWidget, grid, &FormPlayer::slot_moveNavigatiomWidget);
    // Comes last, so anything the bar emits while initialising already reaches the grid.
    bar->initForm();
}

// Takes effect only if called before the first show, when the grid creates its windows.
void FormVideoPlayer::setPlayerType(int kind)
{
    m_player->setPlayerType(kind);
}

void FormVideoPlayer::setLayoutMode(int mode)
{
    m_player->setLayoutMode(mode);
}

void FormVideoPlayer::setLayoutAndPlay(const int &mode, const QVector<QPair<int, int>> &pairs)
{
    m_player->setLayoutAndPlay(mode, pairs);
}

PictureFlow *FormVideoPlayer::getPictureFlow()
{
    return m_player->getPictureFlow();
}

// While detached, slot_fullScreen still flips the flag and emits fullScreen, but the grid no
// longer resizes itself in answer; other listeners of the signal still get it.
void FormVideoPlayer::detachFullScreen(bool isDetached)
{
    // Disconnecting first in both cases keeps a repeated attach from leaving two links, which
    // would run the grid's slot twice per change.
    disconnect(this, &FormVideoPlayer::fullScreen, m_player, &FormPlayer::slot_setFullScreen);
    if (!isDetached)
        connect(this, &FormVideoPlayer::fullScreen, m_player, &FormPlayer::slot_setFullScreen);
}

void FormVideoPlayer::detachMousePos(bool isDetached)
{
    // The null receiver cuts every listener of the grid's signal, not just this widget. Attaching
    // again restores only the link to slot_sendMousePos.
    if (isDetached)
        disconnect(m_player, &FormPlayer::sendMousePos, nullptr, nullptr);
    else
        connect(m_player, &FormPlayer::sendMousePos, this, &FormVideoPlayer::slot_sendMousePos,
            Qt::UniqueConnection);
}

void FormVideoPlayer::hideSaveAndLoopButtons()
{
    m_ctrl->hideSaveAndLoopButtons();
}

QVector<QPair<int, int>> FormVideoPlayer::getLayoutChannels()
{
    return m_player->getLayoutChannels();
}

int FormVideoPlayer::getLayoutMode()
{
    return m_player->getLayoutMode();
}

void FormVideoPlayer::doBeforeWidgetClose()
{
    m_player->doBeforeWidgetClose();
}

void FormVideoPlayer::resizeEvent(QResizeEvent *event)
{
    BaseWidget::resizeEvent(event);
    // Reaches the grid's slot_setCurWndPos, after the base class has handled the resize.
    emit wndChanged();
}

void FormVideoPlayer::slot_moveNavigatiomWidget()
{
    emit moveNavigatiomWidget();
}

void FormVideoPlayer::slot_showLayoutError(int p_nError)
{
    if (p_nError == 0)
        ZqMessageBoxFlowDownWidget::showMessage(
            tr("TK_SaveLayoutSuccess"), this, ZqMessageBoxFlowDownWidget::Success);
    // The grid showed no channel (a user who holds none never shows one):
    // its code reads as a missing device.
    else if (p_nError == VideoSubWinFactory::kNoUsedChannels)
        ZqMessageBoxFlowDownWidget::showMessage(
            tr("TK_LayoutWithoutChannel"), this, ZqMessageBoxFlowDownWidget::Warning);
    else
        ZqMessageBoxFlowDownWidget::showMessage(
            KPTErrorCodeTranslator::getInstance()->translateErrorCode(p_nError), this,
            ZqMessageBoxFlowDownWidget::Error);
}

void FormVideoPlayer::slot_layoutNameIsNull()
{
    ZqMessageBoxFlowDownWidget::showMessage(
        tr("TK_LayoutNameIsNull"), this, ZqMessageBoxFlowDownWidget::Warning);
}

// Reached from both the bar and the grid. The new state is derived from the grid's flag, so the
// two sources cannot disagree: false gives true, and the next call gives false again.
void FormVideoPlayer::slot_fullScreen()
{
    const bool isFull = !m_player->isFullScreen();
    // Set before the signal goes out, so directly connected slots that ask isFullScreen already
    // see the new state.
    m_player->setFullScreenState(isFull);
    m_ctrl->setFullScreenTip(isFull);
    emit fullScreen(isFull);
}

void FormVideoPlayer::slot_hideWnd()
{
    m_line->hide();
    m_ctrl->hide();
    m_player->show();
    emit hideWnd();
}

void FormVideoPlayer::slot_showWnd()
{
    // Turns a bar that slot_sendMousePos made a top-level tool window back into an embedded child.
    // Changing window flags hides a widget, hence the show calls that follow.
    m_ctrl->setWindowFlags(Qt::SubWindow);
    m_player->setWindowFlags(Qt::SubWindow);
    m_ctrl->show();
    m_player->show();
    m_line->show();
    emit showWnd();
}

void FormVideoPlayer::slot_sendMousePos(int p_nY)
{
    if (!m_player->isFullScreen())
        return;
    // With a grid 1080 high and a bar 40 high, the limit is 1040: a height of 1040 or less hides
    // the bar, 1041 brings it up.
    if (p_nY <= m_player->height() - m_ctrl->height()) {
        if (m_ctrl->isVisible())
            m_ctrl->hide();
        return;
    }
    // Leaves a visible bar alone, so its flags and geometry are not reset on each mouse move.
    if (m_ctrl->isVisible())
        return;
    QScreen *screenNow = m_player->screen() ? m_player->screen() : QGuiApplication::primaryScreen();
    const QRect area = screenNow->geometry();
    // Must precede setGeometry: as a top-level window the bar is placed in desktop coordinates, as
    // a child it would be relative to this widget.
    m_ctrl->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
    const int width = screenNow == QGuiApplication::primaryScreen() ? m_player->width() : area.width();
    // Adding the screen's origin keeps the bar on the grid's screen. For a screen starting at
    // 1920, 0 with the heights above, it lands at 1920, 1040.
    m_ctrl->setGeometry(
        area.left(), area.top() + m_player->height() - m_ctrl->height(), width, m_ctrl->height());
    m_ctrl->show();
}
