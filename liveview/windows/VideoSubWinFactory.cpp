/*
 * Runs the windows of a video grid: it maps window ids to VideoSubWin objects, listens to their
 * signals and turns requests to play, stop, resize or swap into PlayerCommand batches for the
 * command sink. Requests to show a channel first settle on a window id and then go through play,
 * which stops the window through stopVideo, writes the new channel, stream and URL into it and
 * sends the commands. The occupied flag decides which windows count as free, while m_usedChannels
 * holds the channel and window pairs of the current layout for switching and saving. calcLayout
 * has to run before free windows are looked for or windows are swapped, because both depend on the
 * mode and rectangles it stores.
 */
#include "VideoSubWinFactory.h"

#include "AppConfigHelper.h"
#include "AppGlobalCache.h"
#include "ChannelRights.h"
#include "ConfigOverlayWindow.h"
#include "CuKPTClientLogManager.h"
#include "FormPlayRect.h"
#include "KPTErrorCodeTranslator.h"
#include "KptClient.h"
#include "LocalFileNames.h"
#include "PlayUrl.h"
#include "PlaybackDirection.h"
#include "PlayerCommandSink.h"
#include "PlayerManager.h"
#include "TimeConvert.h"
#include "VideoSubWin.h"
#include "VideoSubWinRegistry.h"
#include "ZqLayoutManager.h"
#include "liveviewOperatorWinWidget.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QWidget>

#include <algorithm>

namespace {
// User-operation log options.
constexpr int kLogLiveStart = 16;
constexpr int kLogLiveStop = 17;
// The two record options belong to playing recorded video: play and stopVideo use them for each
// play type other than 0, not for local recording.
constexpr int kLogRecordStart = 20;
constexpr int kLogRecordStop = 21;

// Used where a play URL goes into the debug output, so that the password part does not land there
// in plain text.
QString maskedUrl(const QString &url)
{
    return PlayUrl::maskPassword(url);
}
} // namespace

VideoSubWinFactory::VideoSubWinFactory(QWidget *parent)
    : QObject(parent)
    , m_pParent(parent)
    , m_pSink(PlayerManager::getInstance())
{
    // Qt needs these types registered by name before they can travel as arguments of queued
    // signals, so this comes before the first connection.
    qRegisterMetaType<PlayCtrlParam>("PlayCtrlParam");
    qRegisterMetaType<PlayerType>("PlayerType");
    qRegisterMetaType<QVector<int>>("QVector<int>");
    connect(KptClient::getInstance(), &KptClient::signalPrivilegesRevoked, this,
        &VideoSubWinFactory::slot_privilegesRevoked);
}

VideoSubWinFactory::~VideoSubWinFactory() = default;

// A null sink puts the shared PlayerManager back, so m_pSink does not become null here and send
// can use it without a check.
void VideoSubWinFactory::setCommandSink(PlayerCommandSink *sink)
{
    m_pSink = sink ? sink : PlayerManager::getInstance();
}

// --- Windows ---------------------------------------------------------------

int VideoSubWinFactory::createSubWins(int kind, int firstId, int lastId)
{
    // This only forgets the earlier windows; deleting them is the work of deleteAllSubWins, which
    // has to run first when a grid is built anew. Both ends of the id range count: 1 to 4 makes
    // four windows. If one cannot be made the result is -1 and the windows made before it stay in
    // the map.
    m_subWins.clear();
    m_insertedWins.clear();
    for (int id = firstId; id <= lastId; ++id) {
        VideoSubWin *win = createSubWin(kind);
        if (!win)
            return -1;
        connectSubWin(win);
        win->setWinId(id);
        m_subWins.insert(id, win);
    }
    return 0;
}

// The kind picks the class in the registry and is also kept in the window as its player type,
// which play later compares with 1 before it looks for four-eye and fisheye cameras.
VideoSubWin *VideoSubWinFactory::createSubWin(int kind)
{
    VideoSubWin *win = VideoSubWinRegistry::create(kind, m_pParent);
    if (!win) {
        qDebug() << "create subWin fail for type!";
        return nullptr;
    }
    win->setPlayerType(kind);
    return win;
}

// Takes in a window that somebody else owns. The entry in m_insertedWins keeps deleteAllSubWins
// from deleting it, and the destroyed connection drops the pointer when the owner deletes the
// window first.
void VideoSubWinFactory::insertSubWin(int winId, VideoSubWin *win)
{
    if (!win)
        return;
    connectSubWin(win);
    win->setWinId(winId);
    m_subWins.insert(winId, win);
    m_insertedWins.insert(win);
    connect(win, &QObject::destroyed, this, &VideoSubWinFactory::forgetSubWin, Qt::UniqueConnection);
}

// Runs while the object is being destroyed, when its VideoSubWin part is already gone, so the
// pointer is only compared and never followed. The walk goes through the whole map because a
// window can be stored under more than one id, and it continues from the iterator that erase
// returns.
void VideoSubWinFactory::forgetSubWin(QObject *object)
{
    for (auto it = m_subWins.begin(); it != m_subWins.end();) {
        if (static_cast<QObject *>(it.value()) == object)
            it = m_subWins.erase(it);
        else
            ++it;
    }
    m_insertedWins.remove(static_cast<VideoSubWin *>(object));
}

// Wires a window to the factory in both directions. Many signals end in a slot here, others are
// handed straight on to a signal of the factory, so the pages around the grid need to connect only
// to the factory and not to each window.
void VideoSubWinFactory::connectSubWin(VideoSubWin *win)
{
    // insertSubWin may bring the same window again, for example under another id. With this flag a
    // repeated connect to the same member function is refused instead of delivering the signal
    // twice.
    const auto unique = Qt::UniqueConnection;
    connect(win, &VideoSubWin::playAllFileVideo, this,
        [this](const int &id, const QVector<int> &channels, const bool &selected) {
            slot_playAllFileVideo(id, channels, selected);
        });
    connect(win, &VideoSubWin::doubleclicked, this, &VideoSubWinFactory::slot_handleDoubleclicked, unique);
    connect(win, &VideoSubWin::selectWindow, this, &VideoSubWinFactory::slot_selectWindow, unique);
    connect(win, &VideoSubWin::stop, this, &VideoSubWinFactory::slot_stopVideo, unique);
    connect(win, &VideoSubWin::isSkipTime, this, &VideoSubWinFactory::slot_isSkipTime, unique);
    connect(
        win, &VideoSubWin::stopAllPlayerVideo, this, &VideoSubWinFactory::slot_stopAllPlayerVideo, unique);
    connect(win, &VideoSubWin::play, this, &VideoSubWinFactory::slot_playChannelId, unique);
    connect(win, &VideoSubWin::sendWarning, this, &VideoSubWinFactory::sendWarning, unique);
    connect(win, &VideoSubWin::closeAll, this, &VideoSubWinFactory::closeAll, unique);
    connect(win, &VideoSubWin::close, this, &VideoSubWinFactory::close, unique);
    connect(win, &VideoSubWin::fullScreen, this, &VideoSubWinFactory::fullScreen, unique);
    connect(win, &VideoSubWin::snapshoot, this, &VideoSubWinFactory::slot_windowSnapShot, unique);
    connect(win, &VideoSubWin::stopScanThreadCount, this, &VideoSubWinFactory::stopScanThreadCount, unique);
    connect(win, &VideoSubWin::zoomIn, this, &VideoSubWinFactory::slot_zoomInVideo, unique);
    connect(win, &VideoSubWin::restoreVideo, this, &VideoSubWinFactory::slot_restoreVideo, unique);
    connect(win, &VideoSubWin::playAudio, this, &VideoSubWinFactory::slot_setPlayAudio, unique);
    connect(win, &VideoSubWin::videoStretch, this, &VideoSubWinFactory::slot_videoStretch, unique);
    connect(win, &VideoSubWin::sendPlayStatus, this, &VideoSubWinFactory::slot_sendPlayStatus, unique);
    connect(win, &VideoSubWin::reconnect, this, &VideoSubWinFactory::slot_reconnect, unique);
    connect(
        win, &VideoSubWin::isConnectServerFailed, this, &VideoSubWinFactory::isConnectServerFailed, unique);
    connect(win, &VideoSubWin::changeStream, this, &VideoSubWinFactory::slot_changeStream, unique);
    connect(win, &VideoSubWin::changeDrawVideoFlag, this, &VideoSubWinFactory::slot_setDrawVideoFlag, unique);
    connect(win, &VideoSubWin::ctrlTalk, this, &VideoSubWinFactory::slot_ctrlTalk, unique);
    // slot_ctrlRecord is overloaded, so the cast names the version that takes the window id and
    // the switch.
    connect(win, &VideoSubWin::ctrlRecord, this,
        static_cast<void (VideoSubWinFactory::*)(int, bool)>(&VideoSubWinFactory::slot_ctrlRecord), unique);
    connect(win, &VideoSubWin::clearContinuitySnapshootState, this,
        &VideoSubWinFactory::slot_clearContinuitySnapshootState, unique);
    connect(
        win, &VideoSubWin::continuitySnapshoot, this, &VideoSubWinFactory::slot_continuitySnapshoot, unique);
    connect(win, &VideoSubWin::playbackTime, this, &VideoSubWinFactory::playbackTime, unique);
    connect(win, &VideoSubWin::speedPlay, this, &VideoSubWinFactory::slot_wndSpeedPlay, unique);
    connect(win, &VideoSubWin::pauseVideo, this, &VideoSubWinFactory::slot_wndPauseVideo, unique);
    connect(win, &VideoSubWin::locateTime, this, &VideoSubWinFactory::slot_locateTime, unique);
    connect(win, &VideoSubWin::happenError, this, &VideoSubWinFactory::happenError, unique);
    connect(win, &VideoSubWin::readFileFinish, this, &VideoSubWinFactory::readFileFinish, unique);
    connect(win, &VideoSubWin::handleWndMax, this, &VideoSubWinFactory::handleWndMax, unique);
    connect(win, &VideoSubWin::initSuccess, this, &VideoSubWinFactory::slot_countInitSuccess, unique);
    connect(win, &VideoSubWin::playerRefresh, this, &VideoSubWinFactory::slot_playerRefresh, unique);
    connect(win, &VideoSubWin::signal_start3D, this, &VideoSubWinFactory::slot_start3D, unique);
    connect(win, &VideoSubWin::openTemperatureCurve, this, &VideoSubWinFactory::openTemperatureCurve, unique);
    connect(
        win, &VideoSubWin::mouseWheelCtrlSize, this, &VideoSubWinFactory::slot_mouseWheelCtrlSize, unique);
    connect(win, &VideoSubWin::sendFourEyeDisplayMode, this,
        &VideoSubWinFactory::slot_changeFourEyeDisplayMode, unique);
    connect(win, &VideoSubWin::sendAutoCurise, this, &VideoSubWinFactory::slot_setAutoCurise, unique);
    connect(win, &VideoSubWin::sendWindowViewPort, this, &VideoSubWinFactory::slot_setWindowViewPort, unique);
    connect(win, &VideoSubWin::sendMouseButtonOperation, this, &VideoSubWinFactory::slot_mouseButtonOperation,
        unique);
    connect(win, &VideoSubWin::sendMouseDragOperation, this, &VideoSubWinFactory::slot_mouseDragOperation,
        unique);
    connect(win, &VideoSubWin::sendMouseScrollOperation, this, &VideoSubWinFactory::slot_mouseScrollOperation,
        unique);
    connect(win, &VideoSubWin::startFourEye, this, &VideoSubWinFactory::startFourEye, unique);
    // closeFourEye exists with and without a window id, and only the form with the id is passed
    // on. The same goes for closeFishEye below.
    connect(win, qOverload<int>(&VideoSubWin::closeFourEye), this, &VideoSubWinFactory::closeFourEye, unique);
    connect(win, &VideoSubWin::refreshCtrlState, this, &VideoSubWinFactory::refreshCtrlState, unique);
    connect(win, &VideoSubWin::startFishEye, this, &VideoSubWinFactory::startFishEye, unique);
    connect(win, qOverload<int>(&VideoSubWin::closeFishEye), this, &VideoSubWinFactory::closeFishEye, unique);
    connect(win, &VideoSubWin::sendFishEyeMountMode, this, &VideoSubWinFactory::slot_changeFishEyeMountMode,
        unique);
    connect(win, &VideoSubWin::sendFishEyeDisplayMode, this,
        &VideoSubWinFactory::slot_changeFishEyeDisplayMode, unique);
    connect(win, &VideoSubWin::selectLine, this, &VideoSubWinFactory::selectLine, unique);
    connect(win, &VideoSubWin::exchangeStartId, this, &VideoSubWinFactory::slot_exchangeStartId, unique);
    connect(win, &VideoSubWin::exchangeEndPos, this, &VideoSubWinFactory::slot_exchangeEndPos, unique);
    // From here the direction turns round: the factory emits and the window listens. calcLayout
    // uses layoutMode to give all connected windows a new mode at once.
    connect(this, &VideoSubWinFactory::layoutMode, win, &VideoSubWin::slot_setLayoutMode, unique);
    connect(this, &VideoSubWinFactory::closeTemperatureCurve, win, &VideoSubWin::slot_closeTemperatureCurve,
        unique);
}

// An unknown id gives null. The callers here rely on that and leave out ids that have no window
// instead of checking the map first.
VideoSubWin *VideoSubWinFactory::getSubWin(int winId) const
{
    return m_subWins.value(winId, nullptr);
}

QMap<int, VideoSubWin *> VideoSubWinFactory::subWins() const
{
    return m_subWins;
}

int VideoSubWinFactory::getChannelIdByWinId(int winId) const
{
    VideoSubWin *win = getSubWin(winId);
    return win ? win->getChannelId() : 0;
}

// The map is sorted by window id, so a channel shown in windows 3 and 7 gives 3. The result 0
// means not found, which works because window ids start at 1.
int VideoSubWinFactory::getWinIdByChannelId(int channelId) const
{
    for (auto it = m_subWins.constBegin(); it != m_subWins.constEnd(); ++it) {
        if (it.value() && it.value()->getChannelId() == channelId)
            return it.key();
    }
    return 0;
}

bool VideoSubWinFactory::getSubWinRect(int winId, QRect &rect) const
{
    if (!m_subWins.contains(winId))
        return true;
    VideoSubWin *win = m_subWins.value(winId);
    if (!win)
        return false;
    rect = win->geometry();
    return true;
}

// The rectangle is in the coordinates of the play rectangle's own parent, whereas getSubWinRect
// answers in those of the window's parent. The two cannot be mixed without mapping.
bool VideoSubWinFactory::getPlayRect(int winId, QRect &rect) const
{
    if (!m_subWins.contains(winId))
        return true;
    VideoSubWin *win = m_subWins.value(winId);
    if (!win)
        return false;
    rect = win->getPlayRectWidget()->geometry();
    return true;
}

// Gives -1 when nothing is selected. The callers test for a value below 1 and then fall back to
// window 1 or give up.
int VideoSubWinFactory::getSelectedWinId() const
{
    for (auto it = m_subWins.constBegin(); it != m_subWins.constEnd(); ++it) {
        if (it.value() && it.value()->isSelected())
            return it.key();
    }
    return -1;
}

int VideoSubWinFactory::getWinCountOfLayoutMode(int mode)
{
    // The index is the layout mode and the value is its number of windows: mode 1 has 4, mode 4
    // has 8, mode 7 has 32. The bound 12 in the next line is the length of this table and must
    // change with it; a mode outside it has 0 windows, so no window counts as free.
    static const int counts[] = { 1, 4, 6, 6, 8, 9, 16, 32, 64, 4, 25, 36 };
    return mode >= 0 && mode < 12 ? counts[mode] : 0;
}

// Counts unoccupied windows with ids up to the size of the current mode. In mode 1 with window 2
// occupied the result is 3, however many more windows the map holds. Leaving the loop at the first
// id above the limit is right only because QMap iterates in ascending key order.
int VideoSubWinFactory::getFreeWinCount() const
{
    const int n = getWinCountOfLayoutMode(m_nLayoutMode);
    int count = 0;
    for (auto it = m_subWins.constBegin(); it != m_subWins.constEnd(); ++it) {
        if (it.key() > n)
            break;
        if (it.value() && !it.value()->isOccupied())
            ++count;
    }
    return count;
}

// Finds the lowest unoccupied id that is not below fromId and still belongs to the current mode,
// or 0. In mode 1 with window 2 occupied, a search from 2 gives 3 and a search from 5 gives 0.
// Callers that fill several windows pass the last result plus one, because the windows are marked
// occupied only later, in play.
int VideoSubWinFactory::getNextFreeWinId(int fromId) const
{
    const int n = getWinCountOfLayoutMode(m_nLayoutMode);
    for (auto it = m_subWins.constBegin(); it != m_subWins.constEnd(); ++it) {
        if (it.key() < fromId)
            continue;
        if (it.key() > n)
            return 0;
        if (it.value() && !it.value()->isOccupied())
            return it.key();
    }
    return 0;
}

// Stores the mode and the cell rectangles besides returning them. The mode sets how many windows
// count as free and which stream is chosen, and the rectangles are the drop targets when windows
// are swapped. layoutMode is emitted only on a real change, so a mere resize does not announce the
// mode again.
void VideoSubWinFactory::calcLayout(int mode, const QRect &area, QMap<int, QRect> &rects)
{
    if (mode != m_nLayoutMode) {
        m_nLayoutMode = mode;
        emit layoutMode(mode);
    }
    AppGlobalCache::getLayoutRects(mode, area, rects);
    m_winRects = rects;
}

void VideoSubWinFactory::setSubWinGeometry(const QMap<int, QRect> &rects)
{
    for (auto it = rects.constBegin(); it != rects.constEnd(); ++it) {
        if (VideoSubWin *win = getSubWin(it.key()))
            win->setWindowGeometry(it.value());
    }
}

void VideoSubWinFactory::hideAllSubWins()
{
    for (VideoSubWin *win : qAsConst(m_subWins)) {
        if (win)
            win->setSubWinVisible(false);
    }
}

// With receiverOnly the command carries just the code and the receiving window, and the window
// handle fields keep their defaults.
PlayerCommand VideoSubWinFactory::windowCommand(VideoSubWin *win, int code, bool receiverOnly) const
{
    PlayerCommand command;
    command.m_nCommandType = code;
    command.m_pReceiver = win;
    if (!receiverOnly) {
        // Only a play needs the native window the player draws into (and
        // makes it); every other command reaches the window's player by its
        // receiver. A window that never played has no native window, and
        // making one here (a stop of every window as the page closes, while
        // its top-level is being destroyed) is wasted or worse.
        command.m_pShowWindow = win->getPlayRectWidget();
        // internalWinId only reports an existing native window and gives 0 when there is none,
        // whereas winId would create one.
        command.m_hWnd = code == COMMAND_TYPE_PLAY ? win->getPlayRectWndHandle()
                                                   : quint64(command.m_pShowWindow->internalWinId());
    }
    return command;
}

// The two sink calls take the same batch; grid selects the one for grids. The callers treat a
// result other than 0 as failure.
int VideoSubWinFactory::send(const QVector<PlayerCommand> &commands, bool grid)
{
    return grid ? m_pSink->setGridControlPlayer(commands) : m_pSink->setControlPlayer(commands);
}

// Only the keys of rects are used, to pick the windows. The sizes sent come from the present
// geometry of each play rectangle, so setSubWinGeometry must have been applied before this call or
// the players get the old sizes.
void VideoSubWinFactory::resizePlayWnds(const QMap<int, QRect> &rects)
{
    QVector<PlayerCommand> commands;
    for (auto it = rects.constBegin(); it != rects.constEnd(); ++it) {
        VideoSubWin *win = getSubWin(it.key());
        if (!win)
            continue;
        PlayerCommand command = windowCommand(win, COMMAND_TYPE_RESIZE);
        const QRect rect = win->getPlayRectWidget()->geometry();
        command.m_nX = rect.x();
        command.m_nY = rect.y();
        command.m_nWidth = rect.width();
        command.m_nHeight = rect.height();
        commands.append(command);
    }
    send(commands);
}

void VideoSubWinFactory::tellPanels(VideoSubWin *win)
{
    for (liveviewOperatorWinWidget *panel : qAsConst(m_panels))
        panel->setCurrentWindow(win->getChannelId(), win->getPlayState(), win->isLocalMode());
}

// Selects one window and deselects all others, so at most one stays selected. An id that is not in
// the map leaves none selected and emits nothing, yet still returns true. The methods that start a
// play pass false for notify; the operator panels then follow through slot_sendPlayStatus when the
// selected window reports its status.
bool VideoSubWinFactory::selectWindow(int winId, bool notify)
{
    for (auto it = m_subWins.constBegin(); it != m_subWins.constEnd(); ++it) {
        VideoSubWin *win = it.value();
        if (!win)
            return false;
        if (it.key() != winId) {
            win->setSelected(false);
            continue;
        }
        win->setSelected(true);
        if (notify)
            tellPanels(win);
        const OstrelChannel *channel = KptClient::getInstance()->getChannelById(win->getChannelId());
        // A window without a known channel announces an empty uid, so listeners also learn that an
        // idle window was selected.
        emit winSelected(channel ? QString::fromStdString(channel->get_channel_uid()) : QString());
    }
    return true;
}

// Only remembers the state; setWinMaximized is what tells the window. slot_doubleClickedPlay reads
// it to put a channel into the maximized window instead of a free one that is hidden behind it.
void VideoSubWinFactory::setMaximizedState(bool maximized, int winId)
{
    m_bMaximized = maximized;
    m_nMaxWinId = winId;
}

void VideoSubWinFactory::setWinMaximized(int winId, bool maximized)
{
    if (VideoSubWin *win = getSubWin(winId))
        win->setMaximized(maximized);
}

void VideoSubWinFactory::setFullScreenFlag(int flag)
{
    for (VideoSubWin *win : qAsConst(m_subWins)) {
        if (win)
            win->setFullScreenFlag(flag != 0);
    }
}

void VideoSubWinFactory::clearTourFlags()
{
    for (VideoSubWin *win : qAsConst(m_subWins)) {
        if (win)
            win->setLocalMode(false);
    }
}

// All windows lose the flag first, so afterwards only the listed ones can have it. The flag
// matters beyond the display: slot_stopPlay and slot_privilegesRevoked pass over windows in local
// mode, and playLayout does not apply its skip rules to them.
void VideoSubWinFactory::setTourWindows(const QVector<int> &winIds, bool flag)
{
    clearTourFlags();
    for (int id : winIds) {
        if (VideoSubWin *win = getSubWin(id))
            win->setLocalMode(flag);
    }
}

void VideoSubWinFactory::deleteAllSubWins()
{
    // The panels go first, so that status reports caused by the stop below no longer reach them
    // through tellPanels.
    m_panels.clear();
    slot_stopAllPlayerVideo(LivePlayer, true, false);
    // After their stop: events posted before it find no window, because the
    // engine's relay checks the receiver and deleteLater runs after them.
    for (VideoSubWin *win : qAsConst(m_subWins)) {
        if (win && !m_insertedWins.contains(win)) {
            // deleteLater keeps the window alive until the event loop runs again. Without the
            // disconnect its late signals would still reach a factory that has already dropped it
            // from the map.
            disconnect(win, nullptr, this, nullptr);
            win->hide();
            win->deleteLater();
        }
    }
    m_subWins.clear();
    m_insertedWins.clear();
}

// The factory does not own the panels and calls them without a check, so clearOperatorPanels or
// deleteAllSubWins must run before a registered panel is destroyed.
void VideoSubWinFactory::addOperatorPanel(liveviewOperatorWinWidget *panel)
{
    if (panel)
        m_panels.append(panel);
}

void VideoSubWinFactory::clearOperatorPanels()
{
    m_panels.clear();
}

// The configuration overlay is looked for only in window 1. The cast gives null when that window
// is missing or of another class, so in an ordinary grid this call and the two below do nothing.
void VideoSubWinFactory::updateConfigOverlay()
{
    if (auto *window = dynamic_cast<ConfigOverlayWindow *>(getSubWin(1)))
        window->refreshTransparentRect();
}

void VideoSubWinFactory::forwardOverlayValue(void *value)
{
    if (auto *window = dynamic_cast<ConfigOverlayWindow *>(getSubWin(1)))
        window->setOverlayValue(value);
}

void VideoSubWinFactory::forwardOverlayList(std::vector<int> list)
{
    if (auto *window = dynamic_cast<ConfigOverlayWindow *>(getSubWin(1)))
        window->setOverlayList(std::move(list));
}

// --- Selection slots -------------------------------------------------------

void VideoSubWinFactory::slot_selectWindow(int p_nWinID)
{
    selectWindow(p_nWinID, true);
}

void VideoSubWinFactory::slot_handleDoubleclicked(int p_nWinID)
{
    // The selection comes before the signal, so whoever handles the double click already finds
    // this window selected.
    selectWindow(p_nWinID, true);
    emit doubleclicked(p_nWinID);
}

// The panels show the state of the current window only, so a status change in an unselected window
// is not passed to them.
void VideoSubWinFactory::slot_sendPlayStatus(int p_nWinId)
{
    VideoSubWin *win = getSubWin(p_nWinId);
    if (win && win->isSelected())
        tellPanels(win);
}

void VideoSubWinFactory::slot_countInitSuccess()
{
    const int n = getWinCountOfLayoutMode(m_nLayoutMode);
    // In mode 1, with 4 windows, the fourth report announces success, and so does each later one.
    // Comparing with >= also covers a change to a mode whose window count has already been passed.
    if (++m_nInitCount >= n)
        emit initSuccess(n);
}

void VideoSubWinFactory::slot_moveNavigatiomWidget()
{
    for (VideoSubWin *win : qAsConst(m_subWins)) {
        if (win && win->isShowStreamInfo())
            win->moveNavigationWidget();
    }
}

void VideoSubWinFactory::slot_start3D(int p_nWinID, QVector<int> vt)
{
    VideoSubWin *win = getSubWin(p_nWinID);
    if (!win)
        return;
    for (liveviewOperatorWinWidget *panel : qAsConst(m_panels))
        panel->start3DPositioning(win->getChannelId(), win->getPlayState(), vt);
}

// Start of a drag: the source id is kept for slot_exchangeEndPos, and the dragged window receives
// the cell rectangles of the current layout.
void VideoSubWinFactory::slot_exchangeStartId(int p_nWinId)
{
    m_nDragSourceId = p_nWinId;
    if (VideoSubWin *win = getSubWin(p_nWinId))
        win->setWindowRects(m_winRects);
}

// Swaps two windows at the end of a drag. The position has to be in the same coordinates as the
// rectangles from calcLayout. A drop outside all cells, on the source itself, or in a layout with
// a single cell changes nothing.
void VideoSubWinFactory::slot_exchangeEndPos(QPoint p_pos)
{
    if (m_winRects.size() <= 1)
        return;
    int target = 0;
    QRect rectT;
    for (auto it = m_winRects.constBegin(); it != m_winRects.constEnd(); ++it) {
        if (it.value().contains(p_pos)) {
            target = it.key();
            rectT = it.value();
            break;
        }
    }
    if (target == 0)
        return;
    m_nDragTargetId = target;
    const int source = m_nDragSourceId;
    if (source <= 0 || target <= 0 || source == target)
        return;
    const QRect rectS = m_winRects.value(source);
    VideoSubWin *sourceWin = getSubWin(source);
    VideoSubWin *targetWin = getSubWin(target);
    if (!sourceWin || !targetWin)
        return;
    // Id, geometry and map entry have to change together. A window puts its own id into the
    // signals it sends, and the factory finds the window by that id, so a mismatch would send
    // commands to the wrong cell.
    sourceWin->setWinId(target);
    sourceWin->setWindowGeometry(rectT);
    m_subWins[target] = sourceWin;
    targetWin->setWinId(source);
    targetWin->setWindowGeometry(rectS);
    m_subWins[source] = targetWin;
    // The players follow their windows: they are bound to the window, not
    // to its id.
    const int channelAtSource = targetWin->getChannelId();
    // Example: window 2 with channel 10 is dropped on window 5 with channel 20. After the swap
    // channelAtSource is 20 and channelAtTarget is 10, so the loop removes the old pairs (20, 5)
    // and (10, 2), and the pairs (10, 5) and (20, 2) are added. A window without a channel has id
    // 0 and gets no pair.
    const int channelAtTarget = sourceWin->getChannelId();
    int removed = 0;
    for (int i = 0; i < m_usedChannels.size() && removed < 2;) {
        const QPair<int, int> &pair = m_usedChannels.at(i);
        if (pair == qMakePair(channelAtSource, target) || pair == qMakePair(channelAtTarget, source)) {
            // The index stays where it is after a removal, because the next pair has moved into
            // this place.
            m_usedChannels.remove(i);
            ++removed;
        } else {
            ++i;
        }
    }
    if (channelAtTarget > 0)
        m_usedChannels.append(qMakePair(channelAtTarget, target));
    if (channelAtSource > 0)
        m_usedChannels.append(qMakePair(channelAtSource, source));
}

// --- Playing and stopping --------------------------------------------------

void VideoSubWinFactory::writeUserLog(int option, int channelId) const
{
    // The log entry names the channel, so a channel the client does not know leaves no entry.
    const OstrelChannel *channel = KptClient::getInstance()->getChannelById(channelId);
    if (!channel)
        return;
    CuKPTClientLogManager::getInstance()->addUserLog(
        option, KptClient::getInstance()->getDisplayName(channel->get_channel_uid()));
}

// Reads the default stream setting itself on each call. A loop over many windows should read it
// once and use the overload below, as play does.
int VideoSubWinFactory::chooseStreamId(const int &winId, const int &channelId, int &mainCount)
{
    return chooseStreamId(winId, channelId, mainCount, AppConfigHelper::getInstance()->getLoginConfig().DefaultStream);
}

// Picks the main stream (1) or the second stream (2). A setting of 1 or 2 is followed as it is,
// even past four main streams. Any other value chooses by load and place: with three main streams
// running in mode 1, the next window gets stream 1 and raises the count to 4, and the one after it
// gets stream 2. In larger modes only window 1 of mode 4 and window 12 of mode 7 get the main
// stream.
int VideoSubWinFactory::chooseStreamId(int winId, int channelId, int &mainCount, int d)
{
    if (d == 1) {
        ++mainCount;
        return 1;
    }
    if (d == 2)
        return 2;
    if (mainCount >= 4)
        return 2;
    if (KptClient::getInstance()->isProtocol3Channel(channelId))
        return 2;
    if (m_nLayoutMode == 0 || m_nLayoutMode == 1 || (m_nLayoutMode == 4 && winId == 1)
        || (m_nLayoutMode == 7 && winId == 12)) {
        ++mainCount;
        return 1;
    }
    return 2;
}

// Opens each channel of the request in its window and sends all the commands as one batch. The
// request is copied because stopVideo is called with the same parameters and only the window id
// changes, so its logging and layout flags apply to the stop as well.
void VideoSubWinFactory::play(const PlayCtrlParam &request)
{
    PlayCtrlParam param = request;
    // Live requests start from the number of main streams already running, so the limit of four
    // holds across requests. Play type 1 starts its count at 0.
    int mainCount = param.nPlayType != 1 ? m_pSink->liveMainStreamCount() : 0;
    KptClient *client = KptClient::getInstance();
    const bool isOpenGL = AppConfigHelper::getInstance()->isOpenGLUseable();
    const bool stretch = AppConfigHelper::getInstance()->getLiveStreamConfig().FullScreenProportion;
    // Read once per request: the settings are parsed on every read.
    const int defaultStream = param.nStreamId > 0 ? 0 : AppConfigHelper::getInstance()->getLoginConfig().DefaultStream;
    QVector<PlayerCommand> commands;
    bool urlFailed = false;
    // The map runs in ascending window order, so when main streams are short the lower window ids
    // get them first.
    for (auto it = param.mapWinChannel.constBegin(); it != param.mapWinChannel.constEnd(); ++it) {
        const int winId = it.key();
        const int channelId = it.value();
        const int streamId
            = param.nStreamId > 0 ? param.nStreamId : chooseStreamId(winId, channelId, mainCount, defaultStream);
        if (streamId <= 0) {
            qDebug() << "------------StreamId is less than 0!";
            continue;
        }
        const bool live = param.nPlayType == 0;
        const QString url = client->getPlayUrl(channelId, streamId, live ? QString() : param.strBeginTime,
            live ? QString() : param.strEndTime, live ? QString() : param.strCurrTime,
            live ? 0 : param.nPlayType);
        if (url.isEmpty()) {
            // The commands built so far still go out: their windows are
            // already stopped, titled and taken.
            qDebug() << "-----------VideoSubWinFactory::play, strPath is NULL";
            urlFailed = true;
            break;
        }
        VideoSubWin *win = getSubWin(winId);
        // The window itself decides whether this URL needs playing. The question comes before the
        // stop, so a window that declines keeps its present picture.
        if (!win || !win->needPlay(url)) {
            if (!win)
                qDebug() << "--------It has no VideoSubWin, winId =" << winId
                         << ", p_strPath =" << maskedUrl(url);
            // Gives back the place chooseStreamId has just taken: a count raised from 3 to 4
            // returns to 3, and the next window can still have the main stream.
            if (streamId == 1)
                --mainCount;
            continue;
        }
        param.nWinId = winId;
        stopVideo(param);
        // The stop emits signals and calls into the window, and the receivers may change the grid,
        // so the pointer from before is not used any further.
        win = getSubWin(winId);
        if (!win)
            continue;
        PlayerCommand command;
        command.m_nGridMaster = winId;
        command.m_nCommandType = COMMAND_TYPE_PLAY;
        const QRect rect = win->getPlayRectWidget()->geometry();
        command.m_nX = rect.x();
        command.m_nY = rect.y();
        command.m_nWidth = rect.width();
        command.m_nHeight = rect.height();
        command.m_strUrl = url.toStdString();
        command.m_bStartWorker = param.bStartThread;
        command.m_bGrid = param.bGridFlag;
        if (live && isOpenGL) {
            // The four-eye and fisheye modes (and their tools) only for the
            // cameras that are such: any other channel, or one the client
            // does not know, opens as an ordinary picture.
            int type = 0;
            OstrelChannel *channel = client->getChannelById(channelId);
            if (channel && win->getPlayerType() == 1) {
                type = client->getDeviceTypeByChannelUid(channel->get_channel_uid());
                // For a channel behind a recorder the device type describes the recorder, so the
                // channel's own type has to tell whether the camera is a four-eye or fisheye one.
                if (KptClient::isNVRDevice(type))
                    type = channel->get_channel_type_id();
            }
            win->setFourEyeCapable(type == 11);
            win->setFishEyeCapable(type == 9);
            // Type 11 opens in mode 1, type 9 in mode 2 and everything else in mode 0. The signals
            // below close the tools that do not fit: a type 9 camera closes only the four-eye
            // tools, an ordinary one closes both.
            command.m_nOpenMode = type == 11 ? 1 : type == 9 ? 2 : 0;
            if (type != 11)
                emit closeFourEye(winId);
            if (type != 9)
                emit closeFishEye(winId);
        }
        if (param.bWriteLog)
            writeUserLog(live ? kLogLiveStart : kLogRecordStart, channelId);
        // These values must be set after stopVideo, because a live stop clears the URL and the
        // channel id and would wipe the new ones.
        win->setChannelId(channelId);
        win->setStreamId(streamId);
        win->setPlayUrl(url);
        win->setOccupied(true);
        win->setStretch(stretch);
        if (param.bTrackLayout && live)
            emit stopScanThread(winId, channelId);
        command.m_pReceiver = win;
        command.m_hWnd = win->getPlayRectWndHandle();
        command.m_pShowWindow = win->getPlayRectWidget();
        command.m_bOpenStream = param.bOpenStream;
        commands.append(command);
        // The pair is needed later when the layout is saved or replaced by another. The check
        // keeps a channel that is opened again in the same window from being listed twice.
        if (param.bTrackLayout && !m_usedChannels.contains(qMakePair(channelId, winId)))
            m_usedChannels.append(qMakePair(channelId, winId));
    }
    if (!commands.isEmpty()) {
        const int result = send(commands, param.bGridFlag);
        if (result != 0)
            qCritical() << "play failed!, nRet =" << result;
    }
    // Reported after the batch has been sent, and once at most, since the loop ends at the first
    // channel without a URL. The windows after that one are not touched.
    if (urlFailed)
        emit isConnectServerFailed(true);
}

// Stops one window, or the selected one when the id is below 1. The occupied flag is not touched
// here: a caller that wants the window to count as free again has to clear it, as slot_stopPlay
// and slot_privilegesRevoked do.
void VideoSubWinFactory::stopVideo(const PlayCtrlParam &request)
{
    int winId = request.nWinId;
    if (winId < 1) {
        qDebug() << "------------WinId is less than 0, it will choose selected window";
        winId = getSelectedWinId();
        if (winId < 1) {
            qDebug() << "------------WinId is less than 0, it has problem";
            return;
        }
    }
    VideoSubWin *win = getSubWin(winId);
    if (!win)
        return;
    win->resetControls();
    // Written before the channel id is set to 0 further down, because the entry takes its channel
    // name from that id.
    if (request.bWriteLog)
        writeUserLog(request.nPlayType == 0 ? kLogLiveStop : kLogRecordStop, win->getChannelId());
    win->resetPlayback();
    PlayerCommand command = windowCommand(win, COMMAND_TYPE_PLAY_STOP);
    command.m_bOpenStream = request.bOpenStream;
    if (request.bTrackLayout && request.nPlayType == 0)
        emit stopScanThread(winId, -1);
    const int result = send({ command }, request.bGridFlag);
    // When the sink refuses the stop, the window keeps its status, channel and URL.
    if (result != 0) {
        qDebug() << "stop window failed!, nRet =" << result;
        return;
    }
    if (!request.bRefreshWin)
        return;
    win->refreshPlayStatus(MEDIAPLAY_STATUS_STOP, 0);
    // A live stop takes the channel out of the window. A stop of play type 1 leaves channel id and
    // URL in place, so slot_playChannelId can start the same window again without being told the
    // channel.
    if (request.nPlayType == 0) {
        win->setPlayUrl(QString());
        win->setChannelId(0);
        emit clearLayoutData();
        if (request.bTrackLayout) {
            // A window has one pair at most in a tracked layout, so the search ends at the first
            // match.
            for (int i = 0; i < m_usedChannels.size(); ++i) {
                if (m_usedChannels.at(i).second == winId) {
                    m_usedChannels.remove(i);
                    break;
                }
            }
        }
    } else if (request.nPlayType == 1) {
        // The controls are told to refresh only when the last playing window has stopped; one
        // window in another status is enough to hold the signal back.
        bool allStopped = true;
        for (auto it = m_subWins.constBegin(); it != m_subWins.constEnd(); ++it) {
            if (!it.value() || it.key() <= 0 || it.value()->getPlayState() != MEDIAPLAY_STATUS_STOP)
                allStopped = false;
        }
        if (allStopped)
            emit refreshCtrlState(1);
    }
}

void VideoSubWinFactory::slot_stopVideo(PlayCtrlParam p_param)
{
    stopVideo(p_param);
    reportClosedGrid();
}

// Announces a closed grid when no window holds a channel any more. It goes by the channel id,
// which stopVideo clears only for live video, so it has to be called after the stops and not
// before them.
void VideoSubWinFactory::reportClosedGrid()
{
    for (VideoSubWin *win : qAsConst(m_subWins)) {
        if (win && win->getChannelId() > 0)
            return;
    }
    emit gridClosed();
}

void VideoSubWinFactory::slot_reconnect(int p_nWinID, int p_nChannelId, int p_nStreamId)
{
    VideoSubWin *win = getSubWin(p_nWinID);
    if (!win)
        return;
    // Only a broken or failed window is reconnected. The check below also drops a late request: if
    // the window was given another channel in the meantime, the ids differ and nothing happens.
    if (win->getPlayState() != MEDIAPLAY_STATUS_ABNORMAL && win->getPlayState() != MEDIAPLAY_STATUS_ERROR)
        return;
    if (p_nChannelId <= 0 || getChannelIdByWinId(p_nWinID) != p_nChannelId)
        return;
    const QString url
        = KptClient::getInstance()->getPlayUrl(p_nChannelId, p_nStreamId, QString(), QString(), QString(), 0);
    if (url.isEmpty()) {
        qCritical() << "VideoSubWinFactory::slot_reconnect OSTREL_ERROR_SOCKET_CONNECTION_BROKEN";
        // The window may already be in the abnormal status, so the flag has to be set before the
        // refresh it is meant for.
        win->setForceRefresh(true);
        win->refreshPlayStatus(MEDIAPLAY_STATUS_ABNORMAL, -4011);
        return;
    }
    // Unlike play, this sends the play command without a stop before it and leaves channel id,
    // occupied flag and layout pairs alone, since they still describe this window.
    PlayerCommand command = windowCommand(win, COMMAND_TYPE_PLAY);
    const QRect rect = win->getPlayRectWidget()->geometry();
    command.m_nX = rect.x();
    command.m_nY = rect.y();
    command.m_nWidth = rect.width();
    command.m_nHeight = rect.height();
    command.m_strUrl = url.toStdString();
    const int result = send({ command });
    if (result != 0)
        qDebug() << "VideoSubWinFactory::slot_reconnect fail, nRet =" << result;
}

// --- Requests --------------------------------------------------------------

void VideoSubWinFactory::playInFreeWindows(
    const QVector<int> &channels, bool writeLog, bool trackLayout, int streamId)
{
    if (channels.isEmpty())
        return;
    // Too few free windows is no reason to refuse: with 2 free windows and 3 channels the warning
    // goes out and the first 2 channels still play.
    const int free = getFreeWinCount();
    if (free < channels.size())
        emit sendWarning(tr("TK_NoFreeWindow"));
    if (free <= 0)
        return;
    const int n = qMin(free, channels.size());
    PlayCtrlParam param;
    int id = 0;
    for (int i = 0; i < n; ++i) {
        // Each search starts after the previous hit, as the windows found so far are not yet
        // marked occupied. In mode 1 with window 2 occupied, three channels go to windows 1, 3 and
        // 4. The last one filled is selected at the end.
        id = getNextFreeWinId(id + 1);
        if (getSubWin(id))
            param.mapWinChannel.insert(id, channels.at(i));
    }
    param.bWriteLog = writeLog;
    param.bTrackLayout = trackLayout;
    param.nStreamId = streamId;
    play(param);
    selectWindow(id, false);
}

void VideoSubWinFactory::slot_doubleClickedPlay(int p_nChannelId, bool p_bWriteLog)
{
    if (p_nChannelId <= 0) {
        qWarning() << "nWinID is equal or less than zero.";
        return;
    }
    // The maximized window wins, then the first free one. In a full grid the channel replaces the
    // one in window 1.
    int id = 1;
    if (m_bMaximized)
        id = m_nMaxWinId;
    else if (getFreeWinCount() > 0)
        id = getNextFreeWinId(1);
    if (!getSubWin(id))
        return;
    PlayCtrlParam param;
    param.mapWinChannel.insert(id, p_nChannelId);
    param.bWriteLog = p_bWriteLog;
    play(param);
    selectWindow(id, false);
}

void VideoSubWinFactory::slot_doubleClickedPlay(int p_nStreamId, int p_nChannelId)
{
    // Window 1 is kept out of the search. With two or more free windows at least one of them is
    // not window 1, so the search from 2 succeeds; otherwise the channel replaces whatever window
    // 2 shows.
    const int id = getFreeWinCount() >= 2 ? getNextFreeWinId(2) : 2;
    if (!getSubWin(id))
        return;
    PlayCtrlParam param;
    param.mapWinChannel.insert(id, p_nChannelId);
    param.bTrackLayout = false;
    param.nStreamId = p_nStreamId;
    play(param);
    selectWindow(id, false);
}

void VideoSubWinFactory::slot_startPlay(QVector<int> p_vecChannelId, bool p_bWriteLog)
{
    playInFreeWindows(p_vecChannelId, p_bWriteLog, true, 0);
}

void VideoSubWinFactory::slot_changeStreamPlay(int p_nStreamId, int p_nChannelId, bool p_bWriteLog)
{
    playInFreeWindows({ p_nChannelId }, p_bWriteLog, true, p_nStreamId);
}

void VideoSubWinFactory::slot_changeStream(int p_nStreamId, int p_nChannelId, int p_nWinId)
{
    if (p_nChannelId < 1) {
        qDebug() << "ChannelId is NULL!";
        return;
    }
    // The window is the one given, else the selected one, else window 1.
    int id = p_nWinId;
    if (id < 1)
        id = getSelectedWinId();
    if (id < 1)
        id = 1;
    if (!getSubWin(id))
        return;
    PlayCtrlParam param;
    param.mapWinChannel.insert(id, p_nChannelId);
    param.nStreamId = p_nStreamId;
    play(param);
}

void VideoSubWinFactory::slot_devPlay(int p_nStreamId, QVector<int> p_vecChannelId)
{
    if (p_vecChannelId.isEmpty())
        return;
    // One window is held back, and the search begins at 2, so window 1 is not used. In mode 1 with
    // all four windows free, three channels go to windows 2, 3 and 4, and a fourth channel only
    // causes the warning.
    const int free = getFreeWinCount() - 1;
    if (free < p_vecChannelId.size())
        emit sendWarning(tr("TK_NoFreeWindow"));
    if (free < 1)
        return;
    const int n = qMin(free, p_vecChannelId.size());
    PlayCtrlParam param;
    int id = 1;
    for (int i = 0; i < n; ++i) {
        id = getNextFreeWinId(id + 1);
        if (getSubWin(id))
            param.mapWinChannel.insert(id, p_vecChannelId.at(i));
    }
    param.bTrackLayout = false;
    param.nStreamId = p_nStreamId;
    play(param);
    selectWindow(id, false);
}

// The window id counts only for a single channel, where 0 stands for the selected window. Several
// channels are spread over the free windows and the id is ignored.
void VideoSubWinFactory::slot_playAllFileVideo(int p_nWndID, QVector<int> p_vecChannelId, bool p_bSelected)
{
    if (p_vecChannelId.size() != 1) {
        playInFreeWindows(p_vecChannelId, true, true, 0);
        return;
    }
    int id = p_nWndID;
    if (id == 0)
        id = getSelectedWinId();
    if (id <= 0)
        id = 1;
    if (!getSubWin(id))
        return;
    PlayCtrlParam param;
    param.mapWinChannel.insert(id, p_vecChannelId.first());
    param.bWriteLog = true;
    play(param);
    if (p_bSelected)
        selectWindow(id, false);
}

// Plays recorded video of the channel the window already holds. The channel map in the request is
// replaced by this one pair, and the pair is kept out of the layout list so that it does not end
// up in a saved layout.
void VideoSubWinFactory::slot_playChannelId(PlayCtrlParam p_param)
{
    const int id = p_param.nWinId;
    if (id <= 0) {
        qWarning() << "-----winId <= 0, it has not found idle window";
        return;
    }
    VideoSubWin *win = getSubWin(id);
    if (!win)
        return;
    if (win->getChannelId() <= 0) {
        qWarning() << "-----nChannelId <= 0, it has not found the window";
        return;
    }
    PlayCtrlParam param = p_param;
    param.bTrackLayout = false;
    param.nPlayType = 1;
    param.mapWinChannel.clear();
    param.mapWinChannel.insert(id, win->getChannelId());
    selectWindow(id, false);
    play(param);
}

void VideoSubWinFactory::slot_playWndVideo(int p_nWinId, int p_nChannelId, int p_nType, QString p_strCurrTime,
    QString p_strBeginTime, QString p_strEndTime)
{
    if (p_nWinId <= 0) {
        qDebug() << "-----winId <= 0, it has not found idle window";
        return;
    }
    if (p_nChannelId <= 0) {
        qDebug() << "-----nChannelId <= 0, it has not found the window";
        return;
    }
    if (!getSubWin(p_nWinId))
        return;
    PlayCtrlParam param;
    param.mapWinChannel.insert(p_nWinId, p_nChannelId);
    // For type 32 the request keeps its defaults and the times passed in are not used. Any other
    // type asks for recorded video on stream 2 within the given times.
    if (p_nType != 32) {
        param.bTrackLayout = false;
        param.nStreamId = 2;
        param.nPlayType = 1;
        param.strCurrTime = p_strCurrTime;
        param.strBeginTime = p_strBeginTime;
        param.strEndTime = p_strEndTime;
    }
    play(param);
}

void VideoSubWinFactory::slot_stopAllPlayerVideo(PlayerType p_nType, bool p_bClearState, bool p_bWriteLog)
{
    // The controls of all active windows are reset in a pass of their own, before the first stop
    // command goes out.
    for (VideoSubWin *win : qAsConst(m_subWins)) {
        if (win && win->getPlayState() != MEDIAPLAY_STATUS_STOP)
            win->resetControls();
    }
    // The keys are copied because stopVideo emits signals while the loop runs. Each id is then
    // looked up again, so a window removed in between is skipped.
    const QList<int> ids = m_subWins.keys();
    for (int id : ids) {
        VideoSubWin *win = getSubWin(id);
        if (!win) {
            qDebug() << "pVideoSubWin is NULL, it can be impossible!";
            continue;
        }
        // Windows of the record player stay occupied, so they remain reserved for their channels
        // after the stop.
        if (p_nType != RecordPlayer)
            win->setOccupied(false);
        PlayCtrlParam param;
        param.nWinId = id;
        param.bWriteLog = p_bWriteLog;
        // The player type's number serves directly as the play type here, so the enum has to agree
        // with the 0 for live and 1 for recorded video that stopVideo tests.
        param.nPlayType = p_nType;
        stopVideo(param);
    }
    if (p_nType == RecordPlayer)
        clearRecordSegments(p_bClearState);
    else
        reportClosedGrid();
}

// Stops the live video of each listed channel in all windows that show it, as one channel may be
// open in several. Windows in local mode are left running. The closed-grid check runs once at the
// end, not per window.
void VideoSubWinFactory::slot_stopPlay(QVector<int> p_vecChannel)
{
    for (int channelId : p_vecChannel) {
        if (channelId <= 0) {
            qWarning() << "ChannelID is no more than 0";
            continue;
        }
        const QList<int> ids = m_subWins.keys();
        for (int id : ids) {
            VideoSubWin *win = getSubWin(id);
            if (!win) {
                qWarning() << "pVideoSubWin is NULL";
                return;
            }
            if (win->getChannelId() != channelId)
                continue;
            if (id <= 0) {
                qWarning() << "It need stop channelId = 0, error!";
                continue;
            }
            if (win->isLocalMode())
                continue;
            win->setOccupied(false);
            PlayCtrlParam param;
            param.nWinId = id;
            param.bWriteLog = true;
            stopVideo(param);
        }
    }
    reportClosedGrid();
}

// The playback counterpart of slot_stopPlay: it stops only the first window found for each channel
// and also drops the channel's record segments. Occupied flag and channel id stay with the window.
void VideoSubWinFactory::slot_stopChannelId(QVector<int> p_vecChannel)
{
    for (int channelId : p_vecChannel) {
        const int id = getWinIdByChannelId(channelId);
        if (id == 0) {
            qWarning() << "It need stop channelId = 0, error!";
            continue;
        }
        PlayCtrlParam param;
        param.nWinId = id;
        param.bWriteLog = true;
        param.bTrackLayout = false;
        param.nPlayType = 1;
        stopVideo(param);
        removeChannelSegments(channelId);
    }
}

// Goes through the windows after rights were taken away and stops what the user may no longer see
// or hear. A channel in the list does not have to stop: what counts is whether the right its
// window needs is still among those held.
void VideoSubWinFactory::slot_privilegesRevoked(OstrelRevokedChannelList channels, std::vector<int32_t>)
{
    QStringList names;
    QStringList talkNames;
    const QList<int> ids = m_subWins.keys();
    for (int id : ids) {
        VideoSubWin *win = getSubWin(id);
        if (!win || id <= 0 || win->getChannelId() <= 0 || win->isLocalMode())
            continue;
        const int channelId = win->getChannelId();
        const auto revoked = std::find_if(channels.begin(), channels.end(),
            [channelId](const OstrelRevokedChannel &c) { return c.channel_id == channelId; });
        if (revoked == channels.end())
            continue;
        QMap<QString, QString> fields;
        // The window does not store whether it shows live or recorded video, so that is read from
        // its play URL; a URL without a type counts as live. This decides which right is needed
        // and how the window is stopped.
        PlayUrl::parse(win->getPlayUrl(), fields);
        const bool isLive = fields.value(QStringLiteral("type"), QStringLiteral("0")).toInt() == 0;
        const int needed = isLive ? channelright::kLiveView : channelright::kPlayback;
        const auto &held = revoked->held_privilege_ids;
        const auto holds = [&held](int right) { return std::find(held.begin(), held.end(), right) != held.end(); };
        const QString name = QString::fromStdString(revoked->channel_name);
        if (holds(needed)) {
            // The picture stays; talking is a right of its own, and the
            // platform has already ended the talk.
            if (isLive && win->isTalking() && !holds(channelright::kTalk)) {
                qWarning() << "VideoSubWinFactory: the right to talk to channel" << channelId
                           << "was taken away, window" << id << "stops talking";
                stopTalkWithoutRight(win);
                if (!talkNames.contains(name))
                    talkNames.append(name);
            }
            continue;
        }
        qWarning() << "VideoSubWinFactory: the right to channel" << channelId << "was taken away, window" << id
                   << "stops";
        PlayCtrlParam param;
        param.nWinId = id;
        param.bWriteLog = true;
        param.nPlayType = isLive ? 0 : 1;
        stopVideo(param);
        win->setOccupied(false);
        if (!isLive)
            removeChannelSegments(channelId);
        // A channel open in several windows is named only once in the warning.
        if (!names.contains(name))
            names.append(name);
    }
    if (!names.isEmpty()) {
        emit sendWarning(tr("TK_ChannelRightRevoked").arg(names.join(QStringLiteral(", "))));
        reportClosedGrid();
    }
    if (!talkNames.isEmpty())
        emit sendWarning(tr("TK_TalkRightRevoked").arg(talkNames.join(QStringLiteral(", "))));
}

// Reserves windows without opening any video: each channel goes to the first unoccupied window,
// and setting the flag at once sends the next channel to the next window. Channels left over when
// no window is free are dropped.
void VideoSubWinFactory::slot_addUsedChannel(QVector<int> p_vecChannelId)
{
    for (int channelId : p_vecChannelId) {
        for (VideoSubWin *win : qAsConst(m_subWins)) {
            if (win && !win->isOccupied()) {
                win->setOccupied(true);
                win->setChannelId(channelId);
                break;
            }
        }
    }
}

void VideoSubWinFactory::slot_sendSelectedLayout(QVector<QPair<int, int>> p_vecLayoutList, bool p_bClearScan)
{
    // Works on a copy because stopVideo may remove pairs from m_usedChannels during the loop.
    // Example: going from (10, 1), (20, 2) to (10, 1), (30, 2) stops only window 2; playLayout
    // then passes over window 1, which already has channel 10, and opens channel 30 in window 2.
    const QVector<QPair<int, int>> before = m_usedChannels;
    for (const QPair<int, int> &pair : before) {
        if (p_vecLayoutList.contains(pair))
            continue;
        PlayCtrlParam param;
        param.nWinId = pair.second;
        param.bTrackLayout = p_bClearScan;
        // A layout's or a tour's windows start and stop live video like any
        // other: each start and stop is in the operation log.
        param.bWriteLog = true;
        stopVideo(param);
    }
    playLayout(p_vecLayoutList, p_bClearScan);
    // Set last, so that the list is exactly the layout asked for, whatever the stops and plays
    // before it have added or removed. When tracking is off, play records no pairs and this line
    // is the only place that does.
    m_usedChannels = p_vecLayoutList;
}

void VideoSubWinFactory::playLayout(const QVector<QPair<int, int>> &pairs, bool trackLayout)
{
    PlayCtrlParam param;
    for (const QPair<int, int> &pair : pairs) {
        if (!m_subWins.contains(pair.second))
            continue;
        VideoSubWin *win = m_subWins.value(pair.second);
        if (!win)
            return;
        // A window that is broken, failed or without a stream is passed over, and so is one that
        // already holds the wanted channel. Windows in local mode skip this check and are always
        // requested; play then still asks them whether the URL needs playing.
        if (!win->isLocalMode()) {
            const int status = win->getPlayState();
            if (status == MEDIAPLAY_STATUS_ABNORMAL || status == MEDIAPLAY_STATUS_ERROR
                || status == MEDIAPLAY_STATUS_NOSTREAM || win->getChannelId() == pair.first)
                continue;
        }
        param.mapWinChannel.insert(pair.second, pair.first);
    }
    if (param.mapWinChannel.isEmpty())
        return;
    param.bTrackLayout = trackLayout;
    param.bWriteLog = true;
    play(param);
}

void VideoSubWinFactory::slot_saveCurrentLayout(int p_nLayoutMode, QString p_strLayoutName)
{
    emit stopScanThread(-1, 0);
    // Only the windows the mode shows, in window order.
    const int count = getWinCountOfLayoutMode(p_nLayoutMode);
    // When a window occurs in two pairs the first one counts. Example for a mode with 4 windows:
    // the pairs (10, 5), (20, 2), (30, 1) give channel 30 in window 1 and channel 20 in window 2,
    // and window 5 is left out.
    QMap<int, int> cells;
    for (const QPair<int, int> &pair : qAsConst(m_usedChannels)) {
        if (pair.second >= 1 && pair.second <= count && !cells.contains(pair.second))
            cells.insert(pair.second, pair.first);
    }
    if (cells.isEmpty()) {
        emit saveLayoutResult(kNoUsedChannels);
        return;
    }
    ZqLayoutInfo layout;
    layout.setLayoutName(p_strLayoutName.toUtf8());
    layout.setLayoutMode(p_nLayoutMode);
    layout.setPollingTime(0);
    QVector<LayoutinfoStruct> infos;
    for (auto it = cells.constBegin(); it != cells.constEnd(); ++it) {
        LayoutinfoStruct cell;
        cell.channelId = it.value();
        cell.winId = it.key();
        infos.append(cell);
    }
    layout.setLayoutInfo(infos);
    emit saveLayoutResult(ZqLayoutManager::getInstance()->requestAddLayout(layout, 1));
}

// All windows showing the channel flash, but only the one with the lowest id is asked to maximize,
// since several maximized windows would compete for the same area.
void VideoSubWinFactory::slot_alarmNotify(int p_nId)
{
    if (p_nId <= 0)
        return;
    bool first = true;
    for (VideoSubWin *win : qAsConst(m_subWins)) {
        if (!win || win->getChannelId() != p_nId)
            continue;
        win->startAlarmFlicker();
        if (first) {
            first = false;
            win->alarmMaximize();
        }
    }
}

void VideoSubWinFactory::slot_queryError(QString, QString) { }
