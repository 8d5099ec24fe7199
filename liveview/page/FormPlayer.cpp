/*
 * Runs the grid of video windows: it arranges them, maximises one, switches to full screen and
 * links the outer user interface to the window factory. Commands leave as this widget's signals,
 * which connectFactory ties to factory slots, and the factory's reports come back as signals that
 * are forwarded or handled here. The windows are created at the first show, and the layout slots
 * do nothing before that. Layout state lives in m_layoutMode, m_maximised and m_maximisedWindowId,
 * and layOut turns it into rectangles. The tour drives the same layout slot from its own thread,
 * so doBeforeWidgetClose has to cut it off before the windows go.
 */
#include "FormPlayer.h"

#include "AppGlobalCache.h"
#include "FormPlayRect.h"
#include "KptClient.h"
#include "LayoutTour.h"
#include "LiveVideoScanThread.h"
#include "LiveViewToolRegistry.h"
#include "PictureFlow.h"
#include "PlayerCommand.h"
#include "PlayerCommandSink.h"
#include "VideoSubWin.h"
#include "VideoSubWinFactory.h"
#include "ZqDialog.h"
#include "ZqMessageBoxFlowDownWidget.h"
#include "liveviewOperatorWinWidget.h"

#include <QApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace {

// Calls a tool's operation by name with one window argument, whichever of
// QWidget*, VideoSubWin* or QObject* the tool declared.
bool callWithWindow(QObject *tool, const char *name, VideoSubWin *win)
{
    // Walks the tool's methods, inherited ones included, and calls the first one with this name
    // and a single parameter of a known pointer type. The direct call finishes before this
    // returns; false means no method fitted or the call failed.
    const QMetaObject *meta = tool->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.name() != name || method.parameterCount() != 1)
            continue;
        const QByteArray type = method.parameterTypes().first();
        // The parameter type has to be matched by hand because QMetaMethod::invoke does not check
        // its arguments. Each Q_ARG converts the pointer to the declared type first, so the tool
        // receives a correct base pointer.
        if (type == "VideoSubWin*")
            return method.invoke(tool, Qt::DirectConnection, Q_ARG(VideoSubWin *, win));
        if (type == "QObject*")
            return method.invoke(tool, Qt::DirectConnection, Q_ARG(QObject *, win));
        if (type == "QWidget*")
            return method.invoke(tool, Qt::DirectConnection, Q_ARG(QWidget *, win));
    }
    return false;
}

// The window a tool serves now, or null.
QObject *toolWindow(QObject *tool)
{
    // Looks for a videoWindow method without parameters and picks the return variable by its
    // declared type. A tool without such a method gives null, which bindTool takes as nothing to
    // disconnect.
    const QMetaObject *meta = tool->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.name() != "videoWindow" || method.parameterCount() != 0)
            continue;
        const QByteArray type = method.typeName();
        if (type == "VideoSubWin*") {
            VideoSubWin *win = nullptr;
            method.invoke(tool, Qt::DirectConnection, Q_RETURN_ARG(VideoSubWin *, win));
            return win;
        }
        if (type == "QWidget*") {
            QWidget *win = nullptr;
            method.invoke(tool, Qt::DirectConnection, Q_RETURN_ARG(QWidget *, win));
            return win;
        }
        if (type == "QObject*") {
            QObject *win = nullptr;
            method.invoke(tool, Qt::DirectConnection, Q_RETURN_ARG(QObject *, win));
            return win;
        }
    }
    return nullptr;
}

bool hasMethod(QObject *object, const char *normalizedSignature)
{
    // indexOfMethod gives -1 for an unknown signature and 0 or more for a known one, inherited
    // methods included.
    return object->metaObject()->indexOfMethod(normalizedSignature) >= 0;
}

void connectByText(QObject *sender, const char *signal, QObject *receiver, const char *method)
{
    // SIGNAL()/SLOT() texts carry a code digit before the signature.
    if (hasMethod(sender, signal + 1) && hasMethod(receiver, method + 1))
        QObject::connect(sender, signal, receiver, method, Qt::UniqueConnection);
}

} // namespace

FormPlayer::FormPlayer(QWidget *parent)
    : BaseWidget(parent)
    , m_factory(new VideoSubWinFactory(this))
    , m_tour(new LayoutTour(this))
{
    setObjectName(QStringLiteral("FormPlayer"));
    resize(400, 300);
    // Without tracking, Qt reports pointer moves only while a button is held, and mouseMoveEvent
    // has to pass on the plain ones too.
    setMouseTracking(true);
    // Queued signals copy their arguments through the meta-type system, so these container types
    // must be registered under the names used in the signatures before the tour's thread sends
    // them.
    qRegisterMetaType<QVector<LayoutinfoStruct>>("QVector<LayoutinfoStruct>");
    qRegisterMetaType<QVector<QPair<int, int>>>("QVector<QPair<int,int>>");
}

FormPlayer::~FormPlayer()
{
    // The tour's thread stops before the factory its steps went to.
    delete m_tour;
    m_tour = nullptr;
}

int FormPlayer::windowCountOfMode(int mode)
{
    // Modes 1 to 11 are looked up in the factory; any other mode counts as one window. Mode 0,
    // used here for a maximised window, therefore gives 1.
    return mode >= 1 && mode <= 11 ? VideoSubWinFactory::getWinCountOfLayoutMode(mode) : 1;
}

VideoSubWin *FormPlayer::getSubWin(int winId) const
{
    return m_factory ? m_factory->getSubWin(winId) : nullptr;
}

PictureFlow *FormPlayer::getPictureFlow()
{
    // Built on first use and kept. Until somebody asks for it m_pictureFlow stays null, and
    // slot_setFullScreen then skips it.
    if (!m_pictureFlow) {
        m_pictureFlow = new PictureFlow(this);
        m_pictureFlow->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
        m_pictureFlow->setAttribute(Qt::WA_TranslucentBackground);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_pictureFlow);
    }
    return m_pictureFlow;
}

void FormPlayer::showEvent(QShowEvent *event)
{
    BaseWidget::showEvent(event);
    if (!m_initPending)
        return;
    // Cleared before the calls below because slot_setCurWndPos returns at once while it is set,
    // and the new windows would get no positions.
    m_initPending = false;
    initForm();
    slot_setCurWndPos();
}

void FormPlayer::initForm()
{
    m_factory->createSubWins(m_playerType, 1, m_maxWindowCount);
    // The filter lets eventFilter see pointer moves over the windows, which cover this widget. It
    // can be installed only once createSubWins has made them.
    for (VideoSubWin *win : m_factory->subWins())
        win->installEventFilter(this);
    connectFactory();
    createTools();
    setFocusPolicy(Qt::StrongFocus);
}

void FormPlayer::connectFactory()
{
    // The first group carries commands from this widget to the factory, the second carries reports
    // back. Many reports connect signal to signal and pass through with no code here; those that
    // need a decision or a message go to a slot.
    VideoSubWinFactory *f = m_factory;
    connect(this, &FormPlayer::stop, f, &VideoSubWinFactory::slot_stopVideo);
    connect(this, &FormPlayer::stopAllPlayerVideo, f, &VideoSubWinFactory::slot_stopAllPlayerVideo);
    connect(this, &FormPlayer::snapshoot, f, &VideoSubWinFactory::slot_snapShot);
    connect(this, &FormPlayer::ctrlRecord, f, qOverload<>(&VideoSubWinFactory::slot_ctrlRecord));
    connect(this, &FormPlayer::continuePlay, f, &VideoSubWinFactory::slot_continuePlay);
    connect(this, &FormPlayer::pause, f, &VideoSubWinFactory::slot_pauseVideo);
    connect(this, &FormPlayer::frameForward, f, &VideoSubWinFactory::slot_playNextFrame);
    connect(this, &FormPlayer::speedPlay, f, &VideoSubWinFactory::slot_speedPlay);
    connect(this, &FormPlayer::restorePlay, f, &VideoSubWinFactory::slot_restorePlay);
    connect(this, &FormPlayer::locateTime, f, &VideoSubWinFactory::slot_locateTime);
    // qOverload picks one of several slots of the same name; without it the address would be
    // ambiguous.
    connect(this, &FormPlayer::dragTime, f, qOverload<unsigned long>(&VideoSubWinFactory::slot_dragTime));
    connect(this, &FormPlayer::saveCurrentLayout, f, &VideoSubWinFactory::slot_saveCurrentLayout);
    connect(this, &FormPlayer::mouseMoveTitle, f, &VideoSubWinFactory::mouseMoveTitle);
    connect(this, &FormPlayer::volume, f, &VideoSubWinFactory::slot_volume);
    connect(this, &FormPlayer::changeStream, f, &VideoSubWinFactory::slot_changeStreamPlay);
    connect(this, &FormPlayer::startPlay, f, &VideoSubWinFactory::slot_startPlay);
    connect(this, &FormPlayer::stopPlay, f, &VideoSubWinFactory::slot_stopPlay);
    connect(this, &FormPlayer::doubleClickedPlay, f,
        qOverload<int, bool>(&VideoSubWinFactory::slot_doubleClickedPlay));
    connect(this, &FormPlayer::sendSelectedLayout, f, &VideoSubWinFactory::slot_sendSelectedLayout);
    connect(this, &FormPlayer::deleteChannel, f, &VideoSubWinFactory::slot_stopChannelId);
    connect(this, &FormPlayer::alarmNotify, f, &VideoSubWinFactory::slot_alarmNotify);
    connect(this, &FormPlayer::addUsedChannel, f, &VideoSubWinFactory::slot_addUsedChannel);
    connect(this, &FormPlayer::addRecordData, f, &VideoSubWinFactory::slot_addRecordList);
    connect(this, &FormPlayer::queryError, f, &VideoSubWinFactory::slot_queryError);
    connect(this, &FormPlayer::updateCurTime, f, &VideoSubWinFactory::slot_updateActionByCurTime);
    connect(this, &FormPlayer::playWndVideo, f, &VideoSubWinFactory::slot_playWndVideo);
    // Dropping an earlier link first leaves exactly one, so a repeated run does not move the
    // widget twice per signal.
    disconnect(this, &FormPlayer::moveNavigatiomWidget, f, nullptr);
    connect(this, &FormPlayer::moveNavigatiomWidget, f, &VideoSubWinFactory::slot_moveNavigatiomWidget);
    connect(this, &FormPlayer::closeTemperatureCurve, f, &VideoSubWinFactory::closeTemperatureCurve);

    connect(f, &VideoSubWinFactory::sendWarning, this, &FormPlayer::slot_sendWarning);
    connect(f, &VideoSubWinFactory::ctrlTalkOpenSuccess, this, &FormPlayer::ctrlTalkOpenSuccess);
    connect(f, &VideoSubWinFactory::resetSpeed, this, &FormPlayer::resetSpeed);
    connect(f, &VideoSubWinFactory::fullScreen, this, &FormPlayer::fullScreen);
    connect(f, &VideoSubWinFactory::refreshTimeFrame, this, &FormPlayer::refreshTimeFrame);
    connect(f, &VideoSubWinFactory::closeAll, this, &FormPlayer::closeAll);
    connect(f, &VideoSubWinFactory::gridClosed, this, &FormPlayer::gridClosed);
    connect(f, &VideoSubWinFactory::close, this, &FormPlayer::close);
    connect(f, &VideoSubWinFactory::saveLayoutResult, this, &FormPlayer::saveLayoutResult);
    connect(f, &VideoSubWinFactory::showFisheyeMode, this, &FormPlayer::showFisheyeMode);
    connect(f, &VideoSubWinFactory::fisheyeStatus, this, &FormPlayer::fisheyeStatus);
    connect(f, &VideoSubWinFactory::sendOpenFileMode, this, &FormPlayer::sendOpenFileMode);
    connect(f, &VideoSubWinFactory::playbackTime, this, &FormPlayer::playbackTime);
    connect(f, &VideoSubWinFactory::refreshCtrlState, this, &FormPlayer::refreshCtrlState);
    connect(f, &VideoSubWinFactory::happenError, this, &FormPlayer::happenError);
    connect(f, &VideoSubWinFactory::readFileFinish, this, &FormPlayer::readFileFinish);
    connect(f, &VideoSubWinFactory::winSelected, this, &FormPlayer::winSelected);
    connect(f, &VideoSubWinFactory::openTemperatureCurve, this, &FormPlayer::openTemperatureCurve);
    connect(f, &VideoSubWinFactory::initSuccess, this, &FormPlayer::initSuccess);
    connect(f, &VideoSubWinFactory::doubleclicked, this, &FormPlayer::slot_handleDoubleClickWinEvent);
    connect(f, &VideoSubWinFactory::handleWndMax, this, &FormPlayer::slot_handleWndMax);
    connect(f, &VideoSubWinFactory::clearLayoutData, this, &FormPlayer::slot_clearLayoutData);
    connect(f, &VideoSubWinFactory::stopScanThread, this, &FormPlayer::slot_stopScanThread);
    connect(f, &VideoSubWinFactory::stopScanThreadCount, this, &FormPlayer::slot_stopScanThreadCount);
    connect(f, &VideoSubWinFactory::isConnectServerFailed, this, &FormPlayer::slot_isConnectServerFailed);
    connect(f, &VideoSubWinFactory::cpuTooHighPrompt, this, &FormPlayer::slot_cpuTooHighPrompt);
    // The same signal was forwarded by an earlier connection. Qt runs direct connections in the
    // order they were made, so outer listeners hear of the selection before the open tools follow
    // it.
    connect(f, &VideoSubWinFactory::winSelected, this, &FormPlayer::slot_windowSelect);
    connect(f, &VideoSubWinFactory::startFourEye, this, &FormPlayer::slot_startFourEye);
    connect(f, &VideoSubWinFactory::startFishEye, this, &FormPlayer::slot_startFishEye);

    // The client's own notification: one per pushed alarm. The alarm
    // manager's signal also re-announces the oldest open alarm whenever the
    // operator processes some, which must not flash its window again.
    m_alarmConnection = connect(KptClient::getInstance(), &KptClient::signalAlarmNotifyReceived, this,
        [this](OstrelAlarmInfo alarm) { flashAlarmedChannel(alarm.get_uid()); });

    // The tour: its steps arrive queued from its thread.
    connect(m_tour, &LayoutTour::setLayout, this, &FormPlayer::slot_setLayout);
    connect(m_tour, &LayoutTour::refreshScanButtonState, this, &FormPlayer::refreshScanButtonState);
    // These three go straight from the tour to the factory, and doBeforeWidgetClose cuts exactly
    // this pair of objects apart.
    connect(m_tour, &LayoutTour::setTourWindows, f, &VideoSubWinFactory::setTourWindows);
    connect(m_tour, &LayoutTour::clearTourFlags, f, &VideoSubWinFactory::clearTourFlags);
    connect(m_tour, &LayoutTour::sendSelectedLayout, f, &VideoSubWinFactory::slot_sendSelectedLayout);
}

// --- Tools -----------------------------------------------------------------

void FormPlayer::createTools()
{
    // A tool is made once, and only when the registry offers it. Later code therefore has to allow
    // for a null tool; bindTool does so in its first test.
    if (!m_fourEyeTool && LiveViewToolRegistry::hasTool(LiveViewToolRegistry::FourEyeTool)) {
        m_fourEyeTool = LiveViewToolRegistry::createTool(LiveViewToolRegistry::FourEyeTool, this);
        if (m_fourEyeTool) {
            m_fourEyeTool->setObjectName(QStringLiteral("PanoramaToolWidget"));
            // Stays hidden until slot_startFourEye binds and places it. slot_windowSelect also
            // uses visibility to tell whether the tool is in use.
            m_fourEyeTool->hide();
            wireTool(m_fourEyeTool, SIGNAL(closeFourEye(int)));
        }
    }
    if (!m_fishEyeTool && LiveViewToolRegistry::hasTool(LiveViewToolRegistry::FishEyeTool)) {
        m_fishEyeTool = LiveViewToolRegistry::createTool(LiveViewToolRegistry::FishEyeTool, this);
        if (m_fishEyeTool) {
            m_fishEyeTool->setObjectName(QStringLiteral("FisheyeToolWidget"));
            m_fishEyeTool->hide();
            wireTool(m_fishEyeTool, SIGNAL(closeFishEye(int)));
        }
    }
}

void FormPlayer::wireTool(QWidget *tool, const char *closeSignal)
{
    // The tool's class is not known here, so the link is made by text and left out quietly if
    // either side lacks the method.
    connectByText(m_factory, closeSignal, tool, SLOT(slot_closeTips(int)));
}

void FormPlayer::slot_startFourEye()
{
    // The first flag picks the four-eye branch, the second asks for the tool to be shown and
    // placed.
    bindTool(m_fourEyeTool, true, true);
}

void FormPlayer::slot_startFishEye()
{
    bindTool(m_fishEyeTool, false, true);
}

void FormPlayer::slot_windowSelect(QString)
{
    // An open tool follows the selection but is not placed again, so it stays where the operator
    // moved it. If the new window lacks the capability, bindTool returns early and the tool goes
    // on serving the former window.
    if (m_fourEyeTool && m_fourEyeTool->isVisible())
        bindTool(m_fourEyeTool, true, false);
    if (m_fishEyeTool && m_fishEyeTool->isVisible())
        bindTool(m_fishEyeTool, false, false);
}

void FormPlayer::bindTool(QWidget *tool, bool isFourEye, bool show)
{
    // Ties a tool to the selected window in a fixed order: check the window, release the previous
    // one, connect, hand over the window, then copy the window's present mode into the tool. Any
    // failed check leaves the earlier binding untouched.
    if (!tool)
        return;
    const int winId = m_factory->getSelectedWinId();
    if (winId <= 0) {
        qDebug() << (isFourEye ? "-----------slot_startFourEye, winID = "
                               : "-----------slot_startFishEye, winID = ")
                 << winId;
        return;
    }
    VideoSubWin *win = getSubWin(winId);
    if (!win || !(isFourEye ? win->isFourEyeCapable() : win->isFishEyeCapable()))
        return;
    // Has to come before setVideoWindow, after which the tool would report the new window. Without
    // the disconnect, a mode chosen in the tool would also reach the window it served before.
    if (QObject *previous = toolWindow(tool))
        disconnect(tool, nullptr, previous, nullptr);
    if (isFourEye) {
        connectByText(tool, SIGNAL(sendFourEyeMode(int)), win, SLOT(slot_changeFourEyeMode(int)));
        connectByText(tool, SIGNAL(sendFourEyeAutoCurise(bool)), win, SLOT(slot_sendAutoCurise(bool)));
        callWithWindow(tool, "setVideoWindow", win);
        // The tool is reached by method name, as its type is unknown here. Its controls take over
        // the window's current state, so they do not show what was set for the previous window.
        QMetaObject::invokeMethod(tool, "setFourEyeMode", Q_ARG(int, win->getFourEyeDisplayMode()));
        QMetaObject::invokeMethod(tool, "setAutoCruiseChecked", Q_ARG(bool, win->isAutoCruise()));
    } else {
        connectByText(tool, SIGNAL(sendFishEyeMountMode(int)), win, SLOT(slot_changeFishEyeMountMode(int)));
        connectByText(tool, SIGNAL(sendFishEyeDisplayMode(int, int)), win,
            SLOT(slot_changeFishEyeDisplayMode(int, int)));
        callWithWindow(tool, "setVideoWindow", win);
        QMetaObject::invokeMethod(tool, "setMountType", Q_ARG(int, win->getFishEyeMountMode()));
        QMetaObject::invokeMethod(tool, "setDisplayMode", Q_ARG(int, int(win->getFishEyeDisplayMode())));
    }
    if (show)
        placeTool(tool, isFourEye);
}

void FormPlayer::placeTool(QWidget *tool, bool isFourEye)
{
    // Shown before it is moved, because a widget without an explicit size gets its size when shown
    // and the position below depends on that size. The move then replaces whatever place
    // showInCenter chose.
    if (auto *dialog = qobject_cast<ZqDialog *>(tool))
        dialog->showInCenter();
    else
        tool->show();
    // With the grid's corner at (100, 50), a grid of 800 by 600 and a tool of 200 by 300, the
    // four-eye tool goes to (680, 90) near the top right and the fish-eye tool to (695, 345) near
    // the bottom right.
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    if (isFourEye)
        tool->move(origin.x() + width() - tool->width() - 20, origin.y() + 40);
    else
        tool->move(origin.x() + width() - tool->width() - 5, origin.y() + height() - tool->height() - 5);
}

// --- Layout ----------------------------------------------------------------

void FormPlayer::layOut(int mode, int onlyWinId)
{
    // The map goes from window id to rectangle. With onlyWinId above 0, that window alone takes
    // the first rectangle computed for the mode, or the whole area if none came back; with 0 the
    // map is used as computed.
    QMap<int, QRect> rects;
    m_factory->calcLayout(mode, rect(), rects);
    if (onlyWinId > 0) {
        const QRect first = rects.isEmpty() ? rect() : rects.first();
        rects.clear();
        rects.insert(onlyWinId, first);
    }
    m_windowRects = rects;
    // All windows are hidden first, so one that is missing from the new map does not linger from
    // the previous layout.
    m_factory->hideAllSubWins();
    m_factory->setSubWinGeometry(rects);
    m_factory->resizePlayWnds(rects);
}

void FormPlayer::slot_setCurWndPos()
{
    // Before the first show there are no windows to place; showEvent calls this again once they
    // exist.
    if (!m_factory || m_initPending)
        return;
    if (m_maximised) {
        // While a window is maximised, the selected window gets the area, and the stored id serves
        // when nothing is selected.
        const int selected = m_factory->getSelectedWinId();
        layOut(0, selected > 0 ? selected : m_maximisedWindowId);
    } else {
        layOut(m_layoutMode, 0);
    }
}

void FormPlayer::restoreMaximised()
{
    // Only the state is reset; no window is moved, so the callers follow with slot_setCurWndPos.
    // The factory is told first because both calls need the id that is cleared afterwards.
    if (!m_maximised)
        return;
    m_factory->setMaximizedState(false, m_maximisedWindowId);
    m_factory->setWinMaximized(m_maximisedWindowId, false);
    m_maximised = false;
    m_maximisedWindowId = 0;
}

void FormPlayer::slot_setLayout(int p_nLayoutModel)
{
    // Asking for the mode already shown changes nothing, unless a window is maximised: then the
    // same mode brings the grid back.
    if (!m_maximised && p_nLayoutModel == m_layoutMode)
        return;
    restoreMaximised();
    m_layoutMode = p_nLayoutModel;
    slot_setCurWndPos();
}

void FormPlayer::setLayoutAndPlay(const int &mode, const QVector<QPair<int, int>> &pairs)
{
    // The layout is changed only when needed, but the channels are sent in either case. The grid
    // comes first so that the windows named in the pairs are already in place.
    if (m_maximised || mode != m_layoutMode) {
        restoreMaximised();
        m_layoutMode = mode;
        slot_setCurWndPos();
    }
    emit sendSelectedLayout(pairs, false);
}

void FormPlayer::slot_handleDoubleClickWinEvent(int p_nWinId)
{
    // Mode 0 has no grid to return to, so there is nothing to toggle.
    if (!m_factory || m_layoutMode == 0 || m_initPending)
        return;
    m_factory->hideAllSubWins();
    // Toggles between one window and the grid, leaving m_layoutMode alone so the way back is
    // known. In mode 4, a double click on window 3 leads to layOut(0, 3), and the next one to
    // layOut(4, 0).
    int mode = m_layoutMode;
    if (m_maximised) {
        m_maximised = false;
        m_maximisedWindowId = 0;
    } else {
        m_maximised = true;
        m_maximisedWindowId = p_nWinId;
        mode = 0;
    }
    layOut(mode, m_maximised ? p_nWinId : 0);
    // Told after the toggle, so on the way back the factory gets false with id 0, while
    // setWinMaximized still names the clicked window.
    m_factory->setMaximizedState(m_maximised, m_maximisedWindowId);
    m_factory->setWinMaximized(p_nWinId, m_maximised);
}

void FormPlayer::slot_handleWndMax(int p_nWinID, bool p_bHasWinBig)
{
    // The toggle runs only if the caller's view of the state matches the one here. A call with
    // false while a window is already maximised is ignored and does not shrink it.
    if (p_bHasWinBig == m_maximised)
        slot_handleDoubleClickWinEvent(p_nWinID);
}

QVector<QPair<int, int>> FormPlayer::getLayoutChannels()
{
    QVector<QPair<int, int>> pairs = m_factory->usedChannels();
    if (pairs.isEmpty())
        return pairs;
    // Sorted by the second member, the window id, so the loop below can stop at the first id
    // beyond the grid. With four windows shown and ids 2, 5 and 1 in use, the result holds 1 and
    // 2.
    std::stable_sort(pairs.begin(), pairs.end(),
        [](const QPair<int, int> &a, const QPair<int, int> &b) { return a.second < b.second; });
    const int count = windowCountOfMode(m_layoutMode);
    QVector<QPair<int, int>> shown;
    for (const QPair<int, int> &pair : qAsConst(pairs)) {
        if (pair.second > count)
            break;
        shown.append(pair);
    }
    return shown;
}

// --- Full screen -----------------------------------------------------------

void FormPlayer::setFullScreenState(bool fullScreen)
{
    // Records the state for the Esc key and for pointer tracking in eventFilter; the window itself
    // is changed by slot_setFullScreen.
    m_fullScreen = fullScreen;
    m_factory->setFullScreenFlag(fullScreen ? 1 : 0);
    // Waits until the window switch has been through the event loop, then lifts open tools back
    // above the grid. With this as the context object, the call is dropped if the player is
    // destroyed first.
    QTimer::singleShot(50, this, [this] {
        for (QWidget *tool : { m_fourEyeTool.data(), m_fishEyeTool.data() }) {
            if (tool && tool->isVisible())
                tool->raise();
        }
    });
}

QMap<int, quint64> FormPlayer::playingWindowHandles() const
{
    // A snapshot of window id to native handle, limited to windows in the normal play state that
    // have a URL. It must be taken before the window flags change, or there is nothing to compare
    // with afterwards.
    QMap<int, quint64> handles;
    for (VideoSubWin *win : m_factory->subWins()) {
        if (win && win->getPlayState() == MEDIAPLAY_STATUS_NORMAL && !win->getPlayUrl().isEmpty())
            handles.insert(win->getWinId(), win->getPlayRectWndHandle());
    }
    return handles;
}

void FormPlayer::replayWindowsWithNewHandles(const QMap<int, quint64> &handlesBefore)
{
    QVector<PlayerCommand> commands;
    for (auto it = handlesBefore.constBegin(); it != handlesBefore.constEnd(); ++it) {
        VideoSubWin *win = getSubWin(it.key());
        if (!win || win->getPlayUrl().isEmpty())
            continue;
        const quint64 handle = win->getPlayRectWndHandle();
        // The same handle means the picture still has its surface, so that window plays on without
        // a break.
        if (handle == it.value())
            continue;
        qDebug() << "FormPlayer: window" << it.key() << "has a new play rectangle, it plays again";
        // Each affected window gets a stop followed by a play in one batch. The play command
        // starts as a copy of the stop and so keeps its receiver, new handle and widget; it adds
        // the area and the URL.
        PlayerCommand stopCommand;
        stopCommand.m_nCommandType = COMMAND_TYPE_PLAY_STOP;
        stopCommand.m_pReceiver = win;
        stopCommand.m_hWnd = handle;
        stopCommand.m_pShowWindow = win->getPlayRectWidget();
        commands.append(stopCommand);
        PlayerCommand play = stopCommand;
        play.m_nCommandType = COMMAND_TYPE_PLAY;
        play.m_nGridMaster = win->getWinId();
        const QRect area = win->getPlayRectWidget()->geometry();
        play.m_nX = area.x();
        play.m_nY = area.y();
        play.m_nWidth = area.width();
        play.m_nHeight = area.height();
        play.m_strUrl = win->getPlayUrl().toStdString();
        commands.append(play);
    }
    if (commands.isEmpty())
        return;
    const int result = m_factory->commandSink()->setControlPlayer(commands);
    if (result != 0)
        qWarning() << "FormPlayer: replay on new play rectangles failed, result" << result;
}

void FormPlayer::slot_setFullScreen(bool p_bFullScreen)
{
    if (!m_factory || m_initPending)
        return;
    // Changing window flags can make the system recreate native windows, and a player drawing on
    // an old handle would lose its surface. The handles are compared at the end of this method.
    const QMap<int, quint64> handles = playingWindowHandles();
    if (m_tour->scanThread()->isScanning())
        m_tour->restartInterval();
    // Chosen before the flags change and used for both the grid and the picture flow, with the
    // primary screen as the fallback.
    QScreen *screenNow = screen() ? screen() : QGuiApplication::primaryScreen();
    // setWindowFlags hides the widget, which is why a show() follows on the way into full screen.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    if (p_bFullScreen) {
        emit hideWnd();
        m_normalGeometry = geometry();
        setGeometry(screenNow->geometry());
        show();
        activateWindow();
        // Keyboard focus is needed for the shortcuts and for Esc, which event() handles.
        setFocus();
    } else {
        emit showWnd();
        // An owner that does not embed the grid again gets it back as a
        // child here.
        if (isWindow()) {
            setWindowFlags(Qt::SubWindow);
            show();
        }
        setGeometry(m_normalGeometry);
    }
    slot_setCurWndPos();
    if (m_pictureFlow) {
        if (p_bFullScreen) {
            // On a 1920 by 1080 screen, setTop(50) cuts the height to 1030 and the next line to
            // 930, which leaves 50 pixels free above and 100 below.
            QRect area = screenNow->geometry();
            area.setTop(area.top() + 50);
            area.setHeight(area.height() - 100);
            m_pictureFlow->setGeometry(area);
            m_pictureFlow->show();
        } else {
            m_pictureFlow->hide();
        }
    }
    // Comes last, once the widget has been shown and laid out, so that the handles and areas read
    // are the new ones.
    replayWindowsWithNewHandles(handles);
}

void FormPlayer::doEscKeyPress()
{
    // Only asks for the change by signal; outside full screen the key has no effect.
    if (m_fullScreen)
        emit fullScreen();
}

bool FormPlayer::event(QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return BaseWidget::event(event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Returning true consumes the key, so nothing happens while another window is active or the
    // grid is hidden.
    if (!window()->isActiveWindow() || !isVisible())
        return true;
    const QString text = AppGlobalCache::keyEventToString(key);
    // A key without text ends here, so an unset, empty shortcut cannot match in the comparisons
    // below.
    if (text.trimmed().isEmpty())
        return true;
    AppGlobalCache *cache = AppGlobalCache::getInstance();
    // Reloaded for each key press, so a shortcut changed in the settings applies without a
    // restart.
    cache->refreshShortcuts();
    if (text == cache->getPreviewFullScreenShortcut()) {
        emit fullScreen();
        event->accept();
        return true;
    }
    if (text == cache->getCaptureShortcut()) {
        emit snapshoot();
        event->accept();
        return true;
    }
    if (text == cache->getRecordingShortcut()) {
        emit ctrlRecord();
        event->accept();
        return true;
    }
    if (text == cache->getLockScreenShortcut()) {
        emit lockscreen();
        return true;
    }
    // Checked after the configured shortcuts, so a shortcut that uses Esc takes precedence over
    // leaving full screen.
    if (key->key() == Qt::Key_Escape) {
        event->accept();
        doEscKeyPress();
        return true;
    }
    return QWidget::event(event);
}

void FormPlayer::mouseMoveEvent(QMouseEvent *event)
{
    emit sendMousePos(event->pos().y());
    BaseWidget::mouseMoveEvent(event);
}

bool FormPlayer::eventFilter(QObject *watched, QEvent *event)
{
    // The windows cover the grid: their pointer moves tell the floating
    // control bar where the pointer is.
    if (event->type() == QEvent::MouseMove && m_fullScreen) {
        if (auto *widget = qobject_cast<QWidget *>(watched)) {
            // Converts from the window's coordinates to the grid's, the same scale mouseMoveEvent
            // reports. With a window at y 300 and the pointer 20 pixels into it, 320 is sent.
            const QPoint at = widget->mapTo(this, static_cast<QMouseEvent *>(event)->pos());
            emit sendMousePos(at.y());
        }
    }
    return BaseWidget::eventFilter(watched, event);
}

// --- Layouts and tour --------------------------------------------------------

void FormPlayer::slot_sendSelectedLayout(
    QVector<LayoutinfoStruct> p_vecChannel, int p_nLayoutMode, int p_nPollingTime)
{
    // The current mode goes along as the last argument because the tour holds no access to
    // m_layoutMode in this call chain.
    m_tour->playLayout(p_vecChannel, p_nLayoutMode, p_nPollingTime, m_layoutMode);
}

void FormPlayer::slot_clearLayoutData()
{
    m_tour->slot_clearLayoutData();
}

void FormPlayer::slot_removeLayoutChannels(const QVector<int> &channelIds)
{
    m_tour->removeChannels(channelIds);
}

void FormPlayer::slot_stopScanThread(int p_nWinId, int p_nChannelId)
{
    m_tour->slot_stopScanThread(p_nWinId, p_nChannelId);
}

void FormPlayer::slot_stopScanThreadCount(int p_nCount, bool p_bWndCount, QVector<int> p_vecChannelId)
{
    m_tour->slot_stopScanThreadCount(p_nCount, p_bWndCount, p_vecChannelId);
}

void FormPlayer::slot_startScan(bool p_bStart)
{
    m_tour->slot_startScan(p_bStart);
}

void FormPlayer::slot_saveCurrentLayout(QString p_strLayoutName)
{
    // Adds the grid mode to the name; connectFactory routes the signal to the factory, which does
    // the saving.
    emit saveCurrentLayout(m_layoutMode, p_strLayoutName);
}

// --- Other slots -------------------------------------------------------------

void FormPlayer::slot_receiveServer(liveviewOperatorWinWidget *p_pObjServer)
{
    // From here on the factory knows the panel and can report the selected window to it.
    m_factory->addOperatorPanel(p_pObjServer);
}

void FormPlayer::slot_isConnectServerFailed(bool p_bIsFailed)
{
    // True raises the error message, and false takes the message down again once the connection is
    // back.
    if (p_bIsFailed)
        ZqMessageBoxFlowDownWidget::showMessage(
            tr("TK_ConnectServerFail"), this, ZqMessageBoxFlowDownWidget::Error);
    else
        ZqMessageBoxFlowDownWidget::detachMessage();
}

void FormPlayer::slot_browseRecord(unsigned long p_ulTime)
{
    emit dragTime(p_ulTime);
}

void FormPlayer::slot_moveNavigatiomWidget()
{
    emit moveNavigatiomWidget();
}

void FormPlayer::slot_stopAllPlayer()
{
    emit stopAllPlayerVideo(LivePlayer, true, false);
}

void FormPlayer::slot_alarmNotifyReceived(OstrelAlarmMessage alarmMessage, int)
{
    flashAlarmedChannel(alarmMessage.get_uid());
}

void FormPlayer::flashAlarmedChannel(const std::string &uid)
{
    // An alarm that arrives while the grid is hidden is dropped here and not replayed at the next
    // show.
    if (!isVisible())
        return;
    // The alarm carries a text uid, but the factory works with the numeric id, hence the lookup. A
    // uid without a known channel is ignored.
    const OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(uid);
    if (channel)
        emit alarmNotify(channel->get_id());
}

void FormPlayer::slot_3dPtzEnable(int channelId, bool bFlag)
{
    // The loop does not stop at the first match, because the same channel may be open in more than
    // one window.
    for (VideoSubWin *win : m_factory->subWins()) {
        if (win && win->getChannelId() == channelId)
            win->set3DAbility(bFlag);
    }
}

void FormPlayer::slot_sendWarning(QString p_strText)
{
    // A warning is no success: the operator's request was not done.
    ZqMessageBoxFlowDownWidget::showMessage(p_strText, this, ZqMessageBoxFlowDownWidget::Warning);
}

void FormPlayer::slot_cpuTooHighPrompt()
{
    ZqMessageBoxFlowDownWidget::showMessage(tr("TK_CupTooHigh"), this, ZqMessageBoxFlowDownWidget::Warning);
}

void FormPlayer::doBeforeWidgetClose()
{
    // The sources go before the windows: first the tour's links to the factory, then the scan,
    // then the client's alarm signal. Deleting the windows earlier would leave tour steps and
    // alarms arriving for windows that are gone.
    disconnect(m_tour, nullptr, m_factory, nullptr);
    m_tour->scanThread()->resetScan();
    disconnect(m_alarmConnection);
    m_factory->deleteAllSubWins();
}
