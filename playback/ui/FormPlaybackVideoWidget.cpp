/*
 * Stacks the player grid, the control bar and the record list in one column and wires them
 * together by signals, so the three parts need not know each other. Commands start in the control
 * bar or as signals of the page and go to the grid or the list. Play times travel from the grid to
 * the list, which answers with the time to show. Full screen is a toggle whose state lives in the
 * grid. While it is on, pointer positions from the grid decide whether the bar floats over it.
 */
#include "FormPlaybackVideoWidget.h"

#include "FormPlayer.h"
#include "FormRecordResultList.h"
#include "widgetCtrlPlay.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QScreen>
#include <QVBoxLayout>

FormPlaybackVideoWidget::FormPlaybackVideoWidget(QWidget *parent)
    : BaseWidget(parent)
    , m_pPlayer(new FormPlayer(this))
    , m_pCtrl(new widgetCtrlPlay(this))
    , m_pList(new FormRecordResultList(this))
{
    setObjectName(QStringLiteral("playbackVideoWidget"));
    resize(400, 327);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pPlayer->setObjectName(QStringLiteral("widgetPlayer"));
    m_pCtrl->setObjectName(QStringLiteral("playbackCtrlPlay"));
    m_pList->setObjectName(QStringLiteral("widgetPlaybackProgress"));
    // Stretch 1 gives the grid the spare height; the bar and the list have stretch 0.
    layout->addWidget(m_pPlayer, 1);
    layout->addWidget(m_pCtrl);
    layout->addWidget(m_pList);
    m_pPlayer->setMaxWindowCount(16);

    FormPlayer *p = m_pPlayer;
    widgetCtrlPlay *c = m_pCtrl;
    FormRecordResultList *r = m_pList;
    // Qt calls the slots of one signal in the order they were connected, so the grid changes its
    // layout before the page's listeners and the list hear of it. Keep that in mind when moving
    // lines in this block.
    connect(c, &widgetCtrlPlay::selectedLayoutMode, p, &FormPlayer::slot_setLayout);
    connect(c, &widgetCtrlPlay::selectedLayoutMode, this, &FormPlaybackVideoWidget::selectedLayoutMode);
    connect(c, &widgetCtrlPlay::selectedLayoutMode, r, &FormRecordResultList::slot_blankLayoutSelected);
    connect(p, &FormPlayer::winSelected, r, &FormRecordResultList::slot_winSelected);
    connect(p, &FormPlayer::winSelected, this, &FormPlaybackVideoWidget::winSelected);
    connect(p, &FormPlayer::resetSpeed, c, &widgetCtrlPlay::slot_restoreSpeed);
    connect(c, &widgetCtrlPlay::speedPlay, p, &FormPlayer::speedPlay);
    connect(c, &widgetCtrlPlay::frameForward, p, &FormPlayer::frameForward);
    connect(c, &widgetCtrlPlay::continuePlay, p, &FormPlayer::continuePlay);
    connect(c, &widgetCtrlPlay::pause, p, &FormPlayer::pause);
    connect(c, &widgetCtrlPlay::restorePlay, p, &FormPlayer::restorePlay);
    connect(this, &FormPlaybackVideoWidget::pause, p, &FormPlayer::pause);
    connect(c, &widgetCtrlPlay::stop, this, &FormPlaybackVideoWidget::stop);
    connect(p, &FormPlayer::refreshCtrlState, c, &widgetCtrlPlay::slot_refreshCtrlState);
    connect(p, &FormPlayer::initSuccess, c, [c](int count) { c->slot_setLayoutButtonEnabled(count); });
    connect(c, &widgetCtrlPlay::fullScreen, this, &FormPlaybackVideoWidget::slot_fullScreen);
    connect(c, &widgetCtrlPlay::spantime, r, &FormRecordResultList::slot_setSpanTime);
    connect(c, &widgetCtrlPlay::cutRecord, r, &FormRecordResultList::slot_cutRecord);
    connect(c, &widgetCtrlPlay::clearhotvideo, r, &FormRecordResultList::slot_clearSelectedRecord);
    connect(c, &widgetCtrlPlay::startDownload, r, &FormRecordResultList::slot_startDownload);
    // This signal carries an offset from the shown time, while the page's own locateTime further
    // down carries an absolute time and therefore goes to slot_handleTime.
    connect(c, &widgetCtrlPlay::locateTime, r, &FormRecordResultList::slot_locateTime);
    connect(this, &BaseWidget::wndChanged, p, &FormPlayer::slot_setCurWndPos);
    connect(p, &FormPlayer::hideWnd, this, &FormPlaybackVideoWidget::slot_hideWnd);
    connect(p, &FormPlayer::showWnd, this, &FormPlaybackVideoWidget::slot_showWnd);
    connect(p, &FormPlayer::sendMousePos, this, &FormPlaybackVideoWidget::slot_sendMousePos);
    connect(p, &FormPlayer::fullScreen, this, &FormPlaybackVideoWidget::slot_fullScreen);
    connect(p, &FormPlayer::closeAll, this, &FormPlaybackVideoWidget::stop);
    connect(p, &FormPlayer::close, this, &FormPlaybackVideoWidget::close);
    connect(p, &FormPlayer::lockscreen, this, &FormPlaybackVideoWidget::lockscreen);
    connect(this, &FormPlaybackVideoWidget::fullScreen, p, &FormPlayer::slot_setFullScreen);
    connect(r, &FormRecordResultList::showtime, this, &FormPlaybackVideoWidget::showtime);
    connect(r, &FormRecordResultList::queryError, this, &FormPlaybackVideoWidget::queryError);
    connect(r, &FormRecordResultList::queryError, p, &FormPlayer::queryError);
    connect(r, &FormRecordResultList::download, this, &FormPlaybackVideoWidget::download);
    connect(r, &FormRecordResultList::showDownloadError, this, &FormPlaybackVideoWidget::slot_showDownloadError);
    // Connected before the grid, so the list has registered the channel for its record query when
    // the grid learns of it.
    connect(this, &FormPlaybackVideoWidget::addChannel, r, &FormRecordResultList::slot_addChannel);
    connect(this, &FormPlaybackVideoWidget::addChannel, p, &FormPlayer::addUsedChannel);
    connect(r, &FormRecordResultList::deleteChannel, p, &FormPlayer::deleteChannel);
    // The page does not tell the grid about a deletion directly. The list drops its rows first and
    // then emits its own deleteChannel, which the grid is connected to. An empty id list stops in
    // the list and does not reach the grid.
    connect(this, &FormPlaybackVideoWidget::deleteChannel, r, &FormRecordResultList::slot_deleteChannel);
    connect(this, &FormPlaybackVideoWidget::clearAllChannel, r, &FormRecordResultList::slot_clearAllChannel);
    connect(this, &FormPlaybackVideoWidget::clearAllChannel, c, &widgetCtrlPlay::slot_resetState);
    connect(this, &FormPlaybackVideoWidget::stopAllPlayerVideo, p,
        [p](const PlayerType &type) { emit p->stopAllPlayerVideo(type); });
    connect(this, &FormPlaybackVideoWidget::dateChanged, r, &FormRecordResultList::slot_setDate);
    // First half of a loop: the grid reports a play time, the list accepts or drops it, and an
    // accepted time comes back through updateCurTime unless it started a new query.
    connect(p, &FormPlayer::playbackTime, r, &FormRecordResultList::slot_playbackTime);
    connect(this, &FormPlaybackVideoWidget::locateTime, r, &FormRecordResultList::slot_handleTime);
    connect(r, &FormRecordResultList::addRecordData, p, &FormPlayer::addRecordData);
    connect(r, &FormRecordResultList::stopAllChannel, p, &FormPlayer::stopAllPlayerVideo);
    connect(r, &FormRecordResultList::updateCurTime, p, &FormPlayer::updateCurTime);
    connect(r, &FormRecordResultList::browse, this, &FormPlaybackVideoWidget::browse);
    connect(r, &FormRecordResultList::browse, p, &FormPlayer::slot_browseRecord);
}

void FormPlaybackVideoWidget::setPlayerType(int kind)
{
    m_pPlayer->setPlayerType(kind);
}

quint32 FormPlaybackVideoWidget::getShownTime() const
{
    return m_pList->centerTime();
}

QString FormPlaybackVideoWidget::getSelectedChannelUid() const
{
    return m_pList->selectedChannelUid();
}

void FormPlaybackVideoWidget::initForm()
{
    initTranslation();
    m_pCtrl->initForm();
}

void FormPlaybackVideoWidget::doAfterWidgetShow()
{
    // The widget can be shown many times, but the form is set up on the first show alone.
    if (m_bInitDone)
        return;
    m_bInitDone = true;
    initForm();
}

void FormPlaybackVideoWidget::doBeforeWidgetClose()
{
    // Reaches the grid through the lambda connected in the constructor.
    emit stopAllPlayerVideo(RecordPlayer);
}

void FormPlaybackVideoWidget::resizeEvent(QResizeEvent *event)
{
    BaseWidget::resizeEvent(event);
    emit wndChanged();
}

void FormPlaybackVideoWidget::slot_fullScreen()
{
    // The bar's button and the grid both end up here, so the new state is derived from the grid
    // and not from the sender. It is stored before fullScreen is emitted, so listeners that ask
    // the grid already see the new value.
    const bool full = !m_pPlayer->isFullScreen();
    m_pPlayer->setFullScreenState(full);
    m_pCtrl->setFullScreenTip(full);
    emit fullScreen(full);
}

void FormPlaybackVideoWidget::slot_hideWnd()
{
    m_pCtrl->hide();
    m_pList->hide();
    m_pPlayer->show();
}

void FormPlaybackVideoWidget::slot_showWnd()
{
    // Undoes the top-level window flags that slot_sendMousePos gave the bar. Changing window flags
    // hides a widget in Qt, so the show calls must come after this.
    m_pCtrl->setWindowFlags(Qt::SubWindow);
    m_pPlayer->setWindowFlags(Qt::SubWindow);
    m_pCtrl->setLayoutButtonsVisible(true);
    m_pCtrl->show();
    m_pPlayer->show();
    m_pList->show();
}

QRect FormPlaybackVideoWidget::floatingBarRect(
    const QSize &player, int barHeight, int screenNumber, const QRect &screenGeometry)
{
    // Example: a grid of 1920x1080 and a bar of 40 give y = 1040. On screen 0 the bar is (0, 1040,
    // 1920, 40); on another screen with left 1920 and width 2560 it is (1920, 1040, 2560, 40).
    const int y = player.height() - barHeight;
    if (screenNumber == 0)
        return QRect(0, y, player.width(), barHeight);
    return QRect(screenGeometry.left(), y, screenGeometry.width(), barHeight);
}

void FormPlaybackVideoWidget::slot_sendMousePos(const int &y)
{
    if (!m_pPlayer->isFullScreen())
        return;
    const int barHeight = m_pCtrl->height();
    // With a grid height of 1080 and a bar of 40, y up to 1040 hides the bar and 1041 brings it
    // up.
    if (y <= m_pPlayer->height() - barHeight) {
        if (m_pCtrl->isVisible())
            m_pCtrl->hide();
        if (m_pList->isVisible())
            m_pList->hide();
        return;
    }
    // Without this return each pointer move near the edge would set the flags again, which hides
    // the bar and makes it flicker.
    if (m_pCtrl->isVisible())
        return;
    // As a tool window the bar is top-level, so the geometry below is in screen coordinates. Flags
    // come first, then geometry, then show, because setting flags hides the widget.
    m_pCtrl->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
    const int screenNumber = QApplication::desktop()->screenNumber(this);
    const QRect screenGeometry = QApplication::desktop()->screenGeometry(screenNumber);
    m_pCtrl->setGeometry(floatingBarRect(m_pPlayer->size(), barHeight, screenNumber, screenGeometry));
    m_pCtrl->setLayoutButtonsVisible(false);
    m_pCtrl->show();
}

void FormPlaybackVideoWidget::slot_showDownloadError(const QString &text)
{
    ZqMessageBoxFlowDownWidget::showMessage(text, this, ZqMessageBoxFlowDownWidget::Error);
}
