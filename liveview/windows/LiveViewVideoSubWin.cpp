/*
 * Runs one live video window: its menu, play status, reconnects, stream choice, 3D box,
 * temperature readout and mouse gestures. initForm has to come first, because it makes the timers
 * and the menu entries in m_actions, which later methods look up by key. Clicks on audio, intercom
 * and record only emit the wanted state; the flags change in setAudioState, setTalkState and
 * setRecordState, which also update the entry and the title strip. refreshPlayStatus takes the
 * player's states and decides on labels, reconnects and PlayingChannels. Answers to asynchronous
 * requests arrive in event().
 */
#include "LiveViewVideoSubWin.h"

#include "AppConfigHelper.h"
#include "AppGlobalCache.h"
#include "FormPlayRect.h"
#include "KPTAsyncMessageRecvEvent.h"
#include "KPTClientDeviceParamManager.h"
#include "KPTClientInfraredManager.h"
#include "KptClient.h"
#include "LiveViewToolRegistry.h"
#include "Node.h"
#include "PlayingChannels.h"
#include "StreamInfoTextWidget.h"
#include "VideoWindowTimings.h"
#include "ZqLoaddingWidget.h"
#include "videoTitleWidget.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDebug>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cstdlib>

namespace {
// The device type id that enables the temperature entries, the tooltip and the polling.
constexpr int kThermalDeviceType = 13;

// The menu's keys, which the entries translate by name.
[[maybe_unused]] const char *const kMenuKeys[] = {
    QT_TRANSLATE_NOOP("LiveViewVideoSubWin", "TK_Close"),
    QT_TRANSLATE_NOOP("LiveViewVideoSubWin", "TK_CloseAll"),
    QT_TRANSLATE_NOOP("LiveViewVideoSubWin", "TK_StartAudio"),
    QT_TRANSLATE_NOOP("LiveViewVideoSubWin", "TK_StartIntercom"),
    QT_TRANSLATE_NOOP("LiveViewVideoSubWin", "TK_StartRecord"),
    QT_TRANSLATE_NOOP("LiveViewVideoSubWin", "TK_Snapshoot"),
    QT_TRANSLATE_NOOP("LiveViewVideoSubWin", "TK_ContinuouslySnapshoot"),
    QT_TRANSLATE_NOOP("LiveViewVideoSubWin", "TK_WindowRatio"),
    QT_TRANSLATE_NOOP("LiveViewVideoSubWin", "TK_DefultRatio"),
    QT_TRANSLATE_NOOP("LiveViewVideoSubWin", "TK_Strentch"),
    QT_TRANSLATE_NOOP("LiveViewVideoSubWin", "TK_ShowTitle"),
    QT_TRANSLATE_NOOP("LiveViewVideoSubWin", "TK_StreamInfo"),
    QT_TRANSLATE_NOOP("LiveViewVideoSubWin", "TK_StreamType"),
    QT_TRANSLATE_NOOP("LiveViewVideoSubWin", "TK_Mainstream"),
    QT_TRANSLATE_NOOP("LiveViewVideoSubWin", "TK_Secondarystream"),
    QT_TRANSLATE_NOOP("LiveViewVideoSubWin", "TK_Restore"),
    QT_TRANSLATE_NOOP("LiveViewVideoSubWin", "TK_Start3D"),
    QT_TRANSLATE_NOOP("LiveViewVideoSubWin", "TK_FullScreen"),
    QT_TRANSLATE_NOOP("LiveViewVideoSubWin", "TK_HardwareAcceleration"),
    QT_TRANSLATE_NOOP("LiveViewVideoSubWin", "TK_OpenMouseTemperature"),
    QT_TRANSLATE_NOOP("LiveViewVideoSubWin", "TK_ShowAreaTemperature"),
    QT_TRANSLATE_NOOP("LiveViewVideoSubWin", "TK_FourEyeMode"),
    QT_TRANSLATE_NOOP("LiveViewVideoSubWin", "TK_FishEyeTool"),
    QT_TRANSLATE_NOOP("LiveViewVideoSubWin", "TK_FisheyeTool"),
};
} // namespace

// Tells errors that end a play from those worth another try. refreshPlayStatus reconnects by
// itself on codes outside this list, and needPlay accepts a new play of the same address after an
// error only for codes inside it, so the two never both restart a window.
bool LiveViewVideoSubWin::isFinalErrorCode(int code)
{
    // -6047: the platform refused (or took away) the right to the stream;
    // trying again brings nothing until an administrator gives it back.
    static const int codes[] = { -7001, -7002, -7003, -7004, -7005, -7008, -7011, -7999, -4005, -6047 };
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

// Turns a drag into { x, y, zoom }: the box centre on a scale of -100 to 100 around the window
// centre, and window area divided by box area. Dragging downwards gives a positive zoom, upwards a
// negative one. In a 400 x 200 window, (100, 50) to (200, 100) has the centre (150, 75) and 80000
// / 5000 = 16, so the result is { -25, -25, 16 }; the reverse drag gives -16. A plain click keeps
// the point and zoom 0.
QVector<int> LiveViewVideoSubWin::compute3DBox(QPoint start, QPoint end, QSize size)
{
    const int x1 = start.x(), y1 = start.y(), x2 = end.x(), y2 = end.y();
    const int w = size.width(), h = size.height();
    int cx = x1, cy = y1, zoom = 0;
    if (start != end) {
        const long long area = (long long)std::abs(x1 - x2) * std::abs(y1 - y2);
        // A drag along a straight line has no area, so it gets zoom 0 instead of a division by
        // zero. The direction tests below overlap for such lines, which does no harm because both
        // matches give the same centre and the zoom stays 0.
        zoom = area == 0 ? 0 : int((long long)w * h / area);
        if (x1 >= x2 && y1 >= y2) {
            cx = x1 - (x1 - x2) / 2;
            cy = y1 - (y1 - y2) / 2;
            zoom = -zoom;
        }
        if (x1 <= x2 && y1 >= y2) {
            cx = x2 - (x2 - x1) / 2;
            cy = y2 - (y2 - y1) / 2;
            zoom = -std::abs(zoom);
        }
        if (x1 >= x2 && y1 <= y2) {
            cx = x1 - (x1 - x2) / 2;
            cy = y1 - (y1 - y2) / 2;
        }
        if (x1 <= x2 && y1 <= y2) {
            cx = x2 - (x2 - x1) / 2;
            cy = y2 - (y2 - y1) / 2;
        }
    }
    const float sx = float(w) / 200.0f;
    const float sy = float(h) / 200.0f;
    // The near half counts up from -100 and the far half starts again at 0 in the middle. With w =
    // 400 a step is 2 pixels: cx = 150 gives 75 - 100 = -25, and cx = 300 gives 100 / 2 = 50.
    int x = cx <= w / 2 ? int(float(cx) / sx - 100) : int(float(cx - w / 2) / sx);
    int y = cy <= h / 2 ? int(float(cy) / sy - 100) : int(float(cy - h / 2) / sy);
    // A drag may be released outside the window, which puts the centre beyond the scale. The zoom
    // needs its limit for small boxes: 10 x 10 in 400 x 200 gives 800, which is cut to 127.
    x = qBound(-100, x, 100);
    y = qBound(-100, y, 100);
    zoom = qBound(-127, zoom, 127);
    return { x, y, zoom };
}

LiveViewVideoSubWin::LiveViewVideoSubWin(QWidget *parent)
    : VideoSubWin(parent)
{
}

// Takes the window out of everything that outlives it: the count of playing channels and the
// application's quit list, which holds a plain pointer to it. The drag preview has no parent
// widget, so it has to be deleted by hand.
LiveViewVideoSubWin::~LiveViewVideoSubWin()
{
    notePlaying(false);
    leaveQuitTasks();
    if (m_pTemperatureTimer)
        m_pTemperatureTimer->stop();
    delete m_pDragPreview;
}

// The flag makes repeated calls harmless, which matters because a stopped recording, a refused
// start and the destructor all end up here.
void LiveViewVideoSubWin::leaveQuitTasks()
{
    if (m_bInQuitTasks) {
        removeAppQuitTask(this);
        m_bInQuitTasks = false;
    }
}

// May run more than once: the null checks keep a second call from adding timers, connections or
// menu entries. The stream info and alarm timers are only made here and start on demand.
void LiveViewVideoSubWin::initForm()
{
    VideoSubWin::initForm();
    if (!m_pStreamInfoTimer) {
        m_pStreamInfoTimer = new QTimer(this);
        connect(m_pStreamInfoTimer, &QTimer::timeout, this, &LiveViewVideoSubWin::slot_StreamInfoTimerOut);
    }
    if (!m_pAlarmTimer) {
        m_pAlarmTimer = new QTimer(this);
        connect(m_pAlarmTimer, &QTimer::timeout, this, &LiveViewVideoSubWin::slot_updateAlarmRect);
    }
    if (!m_pTemperatureTimer) {
        m_pTemperatureTimer = new QTimer(this);
        connect(
            m_pTemperatureTimer, &QTimer::timeout, this, &LiveViewVideoSubWin::slot_getThermalTemperature);
        // Runs for the whole life of the window; slot_getThermalTemperature itself decides on each
        // tick whether there is anything to ask.
        m_pTemperatureTimer->start(VideoWindowTimings::temperatureMs());
    }
    // The entries exist from here on, so the title strip's buttons work
    // before the first right click.
    if (!m_pMenu)
        createMenu();
}

// The key does two jobs: it is the text to translate and the name under which m_actions finds the
// entry. It stays the same when the language changes, so initTranslation can translate it afresh.
// The menu owns the action.
QAction *LiveViewVideoSubWin::addEntry(QMenu *menu, const char *key, bool checkable)
{
    auto *action = new QAction(tr(key), menu);
    action->setCheckable(checkable);
    menu->addAction(action);
    m_actions.insert(QLatin1String(key), action);
    return action;
}

QAction *LiveViewVideoSubWin::menuAction(const QString &key) const
{
    return m_actions.value(key);
}

// Builds the entries once, in the order they appear. Enabling, hiding and nearly all check marks
// are left to contextMenu, which brings them up to date at each request.
void LiveViewVideoSubWin::createMenu()
{
    m_pMenu = new QMenu(this);
    const bool stretch = AppConfigHelper::getInstance()->getLiveStreamConfig().FullScreenProportion;
    connect(
        addEntry(m_pMenu, "TK_Close", false), &QAction::triggered, this, &LiveViewVideoSubWin::slot_close);
    connect(addEntry(m_pMenu, "TK_CloseAll", false), &QAction::triggered, this,
        &LiveViewVideoSubWin::slot_closeAll);
    m_pMenu->addSeparator();
    connect(addEntry(m_pMenu, "TK_StartAudio", true), &QAction::triggered, this,
        &LiveViewVideoSubWin::slot_startAudio);
    connect(addEntry(m_pMenu, "TK_StartIntercom", true), &QAction::triggered, this,
        &LiveViewVideoSubWin::slot_intercom);
    QAction *record = addEntry(m_pMenu, "TK_StartRecord", true);
    // setChecked doesn't emit triggered, so setting a mark from code never runs the entry's slot.
    // The state setters further down rely on this too.
    record->setChecked(m_bRecording);
    connect(record, &QAction::triggered, this, &LiveViewVideoSubWin::slot_Record);
    connect(addEntry(m_pMenu, "TK_Snapshoot", false), &QAction::triggered, this,
        &LiveViewVideoSubWin::slot_snapshoot);
    connect(addEntry(m_pMenu, "TK_ContinuouslySnapshoot", true), &QAction::triggered, this,
        &LiveViewVideoSubWin::slot_continuouslySnapshoot);
    m_pMenu->addSeparator();
    m_pRatioMenu = m_pMenu->addMenu(tr("TK_WindowRatio"));
    // The group is exclusive, so checking one ratio clears the other. The three stream entries
    // below work the same way.
    auto *ratioGroup = new QActionGroup(m_pRatioMenu);
    QAction *defaultRatio = addEntry(m_pRatioMenu, "TK_DefultRatio", true);
    QAction *stretchRatio = addEntry(m_pRatioMenu, "TK_Strentch", true);
    ratioGroup->addAction(defaultRatio);
    ratioGroup->addAction(stretchRatio);
    defaultRatio->setChecked(!stretch);
    stretchRatio->setChecked(stretch);
    connect(defaultRatio, &QAction::triggered, this, &LiveViewVideoSubWin::slot_defultRatio);
    connect(stretchRatio, &QAction::triggered, this, &LiveViewVideoSubWin::slot_stretch);
    connect(addEntry(m_pMenu, "TK_ShowTitle", true), &QAction::triggered, this,
        &LiveViewVideoSubWin::slot_showTitle);
    connect(addEntry(m_pMenu, "TK_StreamInfo", true), &QAction::triggered, this,
        &LiveViewVideoSubWin::slot_streamInfo);
    m_pMenu->addSeparator();
    m_pStreamMenu = m_pMenu->addMenu(tr("TK_StreamType"));
    auto *streamGroup = new QActionGroup(m_pStreamMenu);
    QAction *main = addEntry(m_pStreamMenu, "TK_Mainstream", true);
    // The two secondary streams share one translated word plus a digit, which addEntry can't build
    // from a key, so they are made and put into m_actions by hand.
    auto *sub1 = new QAction(tr("TK_Secondarystream") + QStringLiteral("1"), m_pStreamMenu);
    auto *sub2 = new QAction(tr("TK_Secondarystream") + QStringLiteral("2"), m_pStreamMenu);
    for (QAction *sub : { sub1, sub2 }) {
        sub->setCheckable(true);
        m_pStreamMenu->addAction(sub);
    }
    m_actions.insert(QStringLiteral("TK_Secondarystream1"), sub1);
    m_actions.insert(QStringLiteral("TK_Secondarystream2"), sub2);
    for (QAction *action : { main, sub1, sub2 })
        streamGroup->addAction(action);
    connect(main, &QAction::triggered, this, &LiveViewVideoSubWin::slot_stream1);
    connect(sub1, &QAction::triggered, this, &LiveViewVideoSubWin::slot_stream2);
    connect(sub2, &QAction::triggered, this, &LiveViewVideoSubWin::slot_stream3);
    connect(addEntry(m_pMenu, "TK_Restore", false), &QAction::triggered, this,
        &LiveViewVideoSubWin::slot_restoreWindow);
    connect(
        addEntry(m_pMenu, "TK_Start3D", true), &QAction::triggered, this, &LiveViewVideoSubWin::slot_start3D);
    connect(addEntry(m_pMenu, "TK_FullScreen", true), &QAction::triggered, this,
        &LiveViewVideoSubWin::slot_fullscreen);
    connect(addEntry(m_pMenu, "TK_HardwareAcceleration", true), &QAction::triggered, this,
        &LiveViewVideoSubWin::slot_hardwareAcceleration);
    connect(addEntry(m_pMenu, "TK_OpenMouseTemperature", true), &QAction::triggered, this,
        &LiveViewVideoSubWin::slot_openMouseTemperature);
    connect(addEntry(m_pMenu, "TK_ShowAreaTemperature", true), &QAction::triggered, this,
        &LiveViewVideoSubWin::slot_showAreaTemperature);
    connect(addEntry(m_pMenu, "TK_FourEyeMode", false), &QAction::triggered, this,
        &LiveViewVideoSubWin::startFourEye);
    connect(addEntry(m_pMenu, "TK_FishEyeTool", false), &QAction::triggered, this,
        &LiveViewVideoSubWin::startFishEye);
}

// Translates the entries again from their keys. Three need their own branch: the secondary streams
// with their added digit, and the fisheye entry, whose translation key is spelt differently from
// its lookup key. The two submenu titles aren't in m_actions and are set separately.
void LiveViewVideoSubWin::initTranslation()
{
    for (auto it = m_actions.constBegin(); it != m_actions.constEnd(); ++it) {
        if (it.key() == QLatin1String("TK_Secondarystream1"))
            it.value()->setText(tr("TK_Secondarystream") + QStringLiteral("1"));
        else if (it.key() == QLatin1String("TK_Secondarystream2"))
            it.value()->setText(tr("TK_Secondarystream") + QStringLiteral("2"));
        else if (it.key() == QLatin1String("TK_FishEyeTool"))
            it.value()->setText(tr("TK_FisheyeTool"));
        else
            it.value()->setText(tr(it.key().toLatin1().constData()));
    }
    if (m_pRatioMenu)
        m_pRatioMenu->setTitle(tr("TK_WindowRatio"));
    if (m_pStreamMenu)
        m_pStreamMenu->setTitle(tr("TK_StreamType"));
}

// Goes from channel to device. A channel or device the client doesn't know counts as not thermal,
// so an empty window gets no temperature functions.
bool LiveViewVideoSubWin::isThermalDevice() const
{
    KptClient *client = KptClient::getInstance();
    const OstrelChannel *channel = client->getChannelById(m_nChannelId);
    const OstrelDevice *device = channel ? client->getDevicesById(channel->get_device_id()) : nullptr;
    return device && device->get_device_type_id() == kThermalDeviceType;
}

// Brings the whole menu in line with the current state and returns it, or null before createMenu
// has run. The submenus need no check of their own because they are made together with the menu.
QMenu *LiveViewVideoSubWin::contextMenu()
{
    if (!m_pMenu)
        return nullptr;
    const bool playing = m_nPlayStatus == MEDIAPLAY_STATUS_NORMAL;
    // Local mode leaves little more than the snapshot, title, stream information and hardware
    // decoding entries usable: sound, recording, stream and ratio changes, 3D and temperature all
    // need this flag.
    const bool notTour = !m_bLocalMode;
    const bool thermal = isThermalDevice();
    auto set = [this](const char *key, bool enabled) {
        if (QAction *action = m_actions.value(QLatin1String(key)))
            action->setEnabled(enabled);
    };
    auto check = [this](const char *key, bool checked) {
        if (QAction *action = m_actions.value(QLatin1String(key)))
            action->setChecked(checked);
    };
    const bool sound = notTour && playing && m_bAudioAbility;
    set("TK_StartAudio", sound);
    set("TK_StartIntercom", sound);
    set("TK_StartRecord", notTour && playing);
    set("TK_Snapshoot", playing);
    set("TK_ContinuouslySnapshoot", notTour && playing);
    check("TK_ContinuouslySnapshoot", m_bContinuousSnapshot);
    m_pRatioMenu->setEnabled(notTour && playing);
    set("TK_ShowTitle", m_nPlayStatus != MEDIAPLAY_STATUS_STOP);
    check("TK_ShowTitle", m_bShowTitle);
    set("TK_StreamInfo", playing);
    check("TK_StreamInfo", m_bShowStreamInfo);
    m_pStreamMenu->setEnabled(playing && notTour);
    check("TK_Mainstream", m_nStreamId == 1);
    check("TK_Secondarystream1", m_nStreamId == 2);
    check("TK_Secondarystream2", m_nStreamId == 3);
    set("TK_Restore", m_bZoomed);
    const bool can3D = m_b3DCapable && notTour && playing;
    // Asking for the menu can change state: a window that can no longer do 3D leaves the mode
    // here, so the next mouse release isn't taken for a 3D box.
    if (!can3D)
        m_b3DOn = false;
    set("TK_Start3D", can3D);
    check("TK_Start3D", m_b3DOn);
    check("TK_FullScreen", m_bFullScreen);
    set("TK_HardwareAcceleration", playing);
    check("TK_HardwareAcceleration", AppConfigHelper::getInstance()->getLoginConfig().HardwareAcceleration);
    const bool temperature = playing && thermal && notTour;
    set("TK_OpenMouseTemperature", temperature);
    check("TK_OpenMouseTemperature", temperature && m_bMouseTemperature);
    set("TK_ShowAreaTemperature", temperature);
    check("TK_ShowAreaTemperature", temperature && m_bAreaTemperature);
    set("TK_FourEyeMode", m_bFourEye);
    set("TK_FishEyeTool", m_bFishEye);
    // Entries of tools that no subsystem registered are hidden.
    auto show = [this](const char *key, int tool) {
        if (QAction *action = m_actions.value(QLatin1String(key)))
            action->setVisible(LiveViewToolRegistry::hasTool(tool));
    };
    // Visibility comes on top of the enabled state set above. The 3D entry depends on the PTZ
    // panel and the area temperature entry on the curve tool, so these two disappear when only
    // their partner tool is absent.
    show("TK_FourEyeMode", LiveViewToolRegistry::FourEyeTool);
    show("TK_FishEyeTool", LiveViewToolRegistry::FishEyeTool);
    show("TK_Start3D", LiveViewToolRegistry::PtzPanelTool);
    show("TK_ShowAreaTemperature", LiveViewToolRegistry::TemperatureCurveTool);
    // The title strip's buttons get the same conditions as the menu entries, so both ways to an
    // action open and close together.
    setAudioButtonEnabled(sound);
    setTalkButtonEnabled(sound);
    setRecordButtonEnabled(notTour && playing);
    // The answer comes later through event(), where applyStreamCount corrects the stream entries,
    // possibly while the menu is already open.
    if (notTour)
        requestEncodeParams();
    return m_pMenu;
}

// Asks for the encoding of the channel's streams and passes this window as the receiver of the
// answer. Without a known channel and device nothing is sent, and the stream entries keep their
// state.
void LiveViewVideoSubWin::requestEncodeParams()
{
    KptClient *client = KptClient::getInstance();
    OstrelChannel *channel = client->getChannelById(m_nChannelId);
    OstrelDevice *device = channel ? client->getDevicesById(channel->get_device_id()) : nullptr;
    if (!device)
        return;
    OstrelGetVideoEncodeParamRequestMessage request;
    request.setChannelUID(channel->get_channel_uid());
    request.setCMUID(std::to_string(device->get_cmu_id()));
    request.device_id = device->get_id();
    KPTClientDeviceParamManager::getInstance()->getVideoEncodeParamAsync(request, this);
}

// Offers as many streams as the device reported: a count of 2 enables the main and first secondary
// stream, and disables and unchecks the second. A count outside 1 to 3 changes nothing. Testing
// main alone is enough, since the three entries are made together.
void LiveViewVideoSubWin::applyStreamCount(int count)
{
    QAction *main = m_actions.value(QStringLiteral("TK_Mainstream"));
    QAction *sub1 = m_actions.value(QStringLiteral("TK_Secondarystream1"));
    QAction *sub2 = m_actions.value(QStringLiteral("TK_Secondarystream2"));
    if (!main || count < 1 || count > 3)
        return;
    main->setEnabled(true);
    sub1->setEnabled(count >= 2);
    sub2->setEnabled(count >= 3);
    if (count < 2)
        sub1->setChecked(false);
    if (count < 3)
        sub2->setChecked(false);
}

// --- Simple overrides ------------------------------------------------------

void LiveViewVideoSubWin::setSelected(bool selected)
{
    if (selected != m_bSelected)
        VideoSubWin::setSelected(selected);
}

void LiveViewVideoSubWin::requestReconnect()
{
    emit reconnect(m_nWinId, m_nChannelId, m_nStreamId);
}

void LiveViewVideoSubWin::delayReconnect()
{
    m_bReconnectPending = true;
    // The shot is bound to this window, so a window deleted before it fires emits nothing.
    QTimer::singleShot(VideoWindowTimings::reconnectMs(), this, &LiveViewVideoSubWin::slot_reConnect);
}

void LiveViewVideoSubWin::slot_reConnect()
{
    m_bReconnectPending = false;
    requestReconnect();
}

void LiveViewVideoSubWin::setLocalMode(bool localMode)
{
    m_bLocalMode = localMode;
}

bool LiveViewVideoSubWin::isLocalMode()
{
    return m_bLocalMode;
}

// Only records the number. switchStream is the way to also ask for the change.
void LiveViewVideoSubWin::setStreamId(const int &streamId)
{
    m_nStreamId = streamId;
}

void LiveViewVideoSubWin::setTalkState(bool on)
{
    m_bTalking = on;
    if (QAction *action = m_actions.value(QStringLiteral("TK_StartIntercom")))
        action->setChecked(on);
    setTitleTalkState(on);
}

void LiveViewVideoSubWin::setAudioState(bool on)
{
    m_bAudioOn = on;
    if (QAction *action = m_actions.value(QStringLiteral("TK_StartAudio")))
        action->setChecked(on);
    setTitleAudioState(on);
}

// A recording that ends for whatever reason also leaves the quit list here, so quitting doesn't
// try to stop it again.
void LiveViewVideoSubWin::setRecordState(bool on)
{
    m_bRecording = on;
    if (QAction *action = m_actions.value(QStringLiteral("TK_StartRecord")))
        action->setChecked(on);
    setTitleRecordState(on);
    if (!on)
        leaveQuitTasks();
}

void LiveViewVideoSubWin::setContinuousSnapshotState(bool on)
{
    m_bContinuousSnapshot = on;
    if (QAction *action = m_actions.value(QStringLiteral("TK_ContinuouslySnapshoot")))
        action->setChecked(on);
}

void LiveViewVideoSubWin::setStretch(bool stretch)
{
    if (QAction *action = m_actions.value(QStringLiteral("TK_DefultRatio")))
        action->setChecked(!stretch);
    if (QAction *action = m_actions.value(QStringLiteral("TK_Strentch")))
        action->setChecked(stretch);
}

void LiveViewVideoSubWin::setFullScreenFlag(bool flag)
{
    m_bFullScreen = flag;
}

void LiveViewVideoSubWin::setForceRefresh(bool force)
{
    m_bForceRefresh = force;
}

void LiveViewVideoSubWin::setWindowRects(const QMap<int, QRect> &rects)
{
    m_winRects = rects;
}

// Tells whether a request for the address should start a play. Local mode and a different address
// always do. With the same address, a running play is kept, and a window in error is played again
// only if its last error was final. Stopped and connecting windows are played.
bool LiveViewVideoSubWin::needPlay(const QString &url)
{
    if (m_bLocalMode || url != m_strPlayUrl)
        return true;
    if (m_nPlayStatus == MEDIAPLAY_STATUS_NORMAL)
        return false;
    if (m_nPlayStatus != MEDIAPLAY_STATUS_ABNORMAL && m_nPlayStatus != MEDIAPLAY_STATUS_ERROR)
        return true;
    // A window that reconnects by itself is not played again.
    return isFinalErrorCode(m_nLastError);
}

// --- Status ----------------------------------------------------------------

bool LiveViewVideoSubWin::refreshPlayStatus(const int &status, const int &errorCode)
{
    // The stream stopped for a reconnect may still have posted a frame: no
    // playing status counts until the reopened stream connects.
    if (m_bAwaitingReopen && status >= MEDIAPLAY_STATUS_NORMAL && status != MEDIAPLAY_STATUS_ERROR)
        return false;
    // Connecting marks the reopened stream and a stop ends the wait, so from either one playing
    // states count again.
    if (status == MEDIAPLAY_STATUS_CONNECTING || status == MEDIAPLAY_STATUS_STOP)
        m_bAwaitingReopen = false;
    // Stored before repeated states are dropped, because needPlay has to judge by the newest code
    // even when the status itself hasn't changed.
    m_nLastError = errorCode;
    // Repeated and negative states end here, which keeps the labels and signals below from running
    // for each report. m_bForceRefresh lets them through.
    if (!m_bForceRefresh && (status < 0 || status == m_nPlayStatus))
        return false;
    switch (status) {
    case MEDIAPLAY_STATUS_ABNORMAL:
    case MEDIAPLAY_STATUS_ERROR:
        // The error text and idle picture are painted by Qt, so updates have to be on again after
        // a play.
        setPlayRectUpdatesEnabled(true);
        emit showNoVideoWidget(QStringLiteral("playing"));
        hideLoading();
        showErrorText(errorCode);
        m_nPlayStatus = status;
        if (!m_bLocalMode && !isFinalErrorCode(errorCode)) {
            // Set before stopPlay, so that a late frame of the stream being stopped is already
            // refused. Local mode and final errors skip this branch and leave the window showing
            // its error.
            m_bAwaitingReopen = true;
            stopPlay(0, false);
            qDebug() << "--------MEDIAPLAY_STATUS_ABNORMAL, Reconnect, winId =" << m_nWinId;
            delayReconnect();
        } else {
            qDebug() << "--------MEDIAPLAY_STATUS_ABNORMAL, unReconnect, winId =" << m_nWinId;
        }
        break;
    case MEDIAPLAY_STATUS_STOP:
        m_bForceRefresh = false;
        m_nPlayStatus = status;
        qDebug() << "--------MEDIAPLAY_STATUS_STOP, winId =" << m_nWinId;
        setPlayRectUpdatesEnabled(true);
        slot_hideSnapShootPathLabel();
        hideErrorLabel();
        hideLoading();
        hideStreamInfoWidget();
        showIdlePicture();
        if (m_pTitle)
            m_pTitle->setTitleText(QString());
        // The temperature under the mouse belongs to the play that has just ended, so the mode and
        // its last text go with it.
        if (QAction *action = m_actions.value(QStringLiteral("TK_OpenMouseTemperature")))
            action->setChecked(false);
        m_bMouseTemperature = false;
        m_strTemperature.clear();
        break;
    case MEDIAPLAY_STATUS_CONNECTING:
        m_bForceRefresh = false;
        hideErrorLabel();
        qDebug() << "--------Connecting, winID =" << m_nWinId;
        setPlayRectUpdatesEnabled(true);
        slot_hideSnapShootPathLabel();
        emit showNoVideoWidget(QStringLiteral("playing"));
        m_pLoading->moveToCenter();
        m_pLoading->startLoadding(0);
        m_nPlayStatus = status;
        break;
    case MEDIAPLAY_STATUS_NOSTREAM:
        m_bForceRefresh = false;
        showErrorLabel(TextMaker([] { return tr("TK_Connecting"); }));
        qDebug() << "--------do not receive stream, winID =" << m_nWinId;
        setPlayRectUpdatesEnabled(true);
        slot_hideSnapShootPathLabel();
        emit showNoVideoWidget(QStringLiteral("playing"));
        m_nPlayStatus = status;
        break;
    case MEDIAPLAY_STATUS_NORMAL:
    case MEDIAPLAY_STATUS_PAUSE:
    case MEDIAPLAY_STATUS_PLAYBACK:
    case MEDIAPLAY_STATUS_FRAME:
    case MEDIAPLAY_STATUS_SPEED:
        m_bForceRefresh = false;
        m_nPlayStatus = status;
        qDebug() << "--------MEDIAPLAY_STATUS_NORMAL, winId =" << m_nWinId;
        hideLoading();
        hideErrorLabel();
        emit showNoVideoWidget(QStringLiteral("playing"));
        // From here the player draws into the native window by itself. Qt's own painting is held
        // off while it does, and the other states switch it back on.
        setPlayRectUpdatesEnabled(false);
        if (status == MEDIAPLAY_STATUS_NORMAL)
            emit setDecodeMode(m_nWinId);
        break;
    default:
        break;
    }
    // Counts only the normal state as playing; a paused window is reported as stopped. It runs
    // after the switch because the branches set m_nPlayStatus.
    notePlaying(m_nPlayStatus == MEDIAPLAY_STATUS_NORMAL);
    if (m_bSelected)
        emit sendPlayStatus(m_nWinId);
    return true;
}

// Keeps the started and stopped reports paired by remembering the channel last reported, with 0
// for none. Moving from channel 5 to 9 reports 5 stopped and then 9 started; a repeat reports
// nothing. The remembered number is needed because m_nChannelId may have changed since the start.
void LiveViewVideoSubWin::notePlaying(bool isPlaying)
{
    const int channel = isPlaying ? m_nChannelId : 0;
    if (channel == m_nPlayingChannel)
        return;
    if (m_nPlayingChannel > 0)
        PlayingChannels::instance()->stopped(m_nPlayingChannel);
    m_nPlayingChannel = channel;
    if (channel > 0)
        PlayingChannels::instance()->started(channel);
}

// Switches off what the user turned on for the old channel. The slots called here are toggles, so
// each call stands behind a check that the function is on; without it, closing a window would
// start a recording or the sound.
void LiveViewVideoSubWin::resetControls()
{
    if (m_bAudioOn)
        slot_startAudio();
    if (m_bTalking)
        slot_intercom();
    if (m_bRecording)
        slot_Record();
    if (m_bContinuousSnapshot && m_actions.contains(QStringLiteral("TK_ContinuouslySnapshoot"))) {
        emit clearContinuitySnapshootState();
        stopContinuousSnapshot();
    }
    if (m_bShowTitle) {
        m_bShowTitle = false;
        if (QAction *action = m_actions.value(QStringLiteral("TK_ShowTitle")))
            action->setChecked(false);
    }
    if (m_bShowStreamInfo)
        slot_streamInfo();
    if (m_bMouseTemperature) {
        emit videoStretch(m_nWinId, true);
        toggleMouseTemperature();
    }
    if (m_bAreaTemperature) {
        m_bAreaTemperature = false;
        if (QAction *action = m_actions.value(QStringLiteral("TK_ShowAreaTemperature")))
            action->setChecked(false);
        emit openTemperatureCurve(m_nChannelId);
    }
    if (m_bFourEye) {
        m_bFourEye = false;
        m_nFourEyeMode = 0;
        m_bAutoCruise = false;
    }
    if (m_bFishEye) {
        m_bFishEye = false;
        m_nFishEyeMount = 0;
        m_nFishEyeDisplay = 0;
    }
    // The sizes belong to the channel being left and would give wrong picture points for the next
    // one.
    m_resolutions.clear();
}

// --- Slots -----------------------------------------------------------------

void LiveViewVideoSubWin::slot_close()
{
    m_bOccupied = false;
    // These signals have to go out before resetControls, which clears the two flags tested here.
    if (m_bFourEye)
        emit closeFourEye(m_nWinId);
    if (m_bFishEye)
        emit closeFishEye(m_nWinId);
    resetControls();
    PlayCtrlParam param;
    param.nWinId = m_nWinId;
    param.bWriteLog = true;
    emit stop(param);
}

void LiveViewVideoSubWin::slot_closeAll()
{
    emit closeFishEye(-1);
    emit closeFourEye(-1);
    emit stopAllPlayerVideo(LivePlayer, true, true);
}

void LiveViewVideoSubWin::slot_start3D()
{
    // While this is on, mouseReleaseEvent sends the dragged box through signal_start3D instead of
    // handling an ordinary release.
    m_b3DOn = !m_b3DOn;
    setCursor(m_b3DOn ? Qt::CrossCursor : Qt::ArrowCursor);
}

void LiveViewVideoSubWin::slot_Record()
{
    if (!m_actions.contains(QStringLiteral("TK_StartRecord")))
        return;
    if (m_bRecording) {
        leaveQuitTasks();
        emit ctrlRecord(m_nWinId, false);
        return;
    }
    // The window joins the quit list before the start is requested, so a recording is never
    // running without execQuitTask being able to stop it.
    if (!m_bInQuitTasks) {
        appQuitTaskList.append(this);
        m_bInQuitTasks = true;
    }
    // The check below reads m_bRecording as set during this emit, so the connection has to be
    // direct. A queued one would still show false and take a started recording off the quit list.
    emit ctrlRecord(m_nWinId, true);
    // The factory answers at once; a refused start leaves the quit tasks.
    if (!m_bRecording)
        leaveQuitTasks();
    setTitleRecordState(m_bRecording);
}

void LiveViewVideoSubWin::execQuitTask(const bool &)
{
    if (m_bRecording)
        emit ctrlRecord(m_nWinId, false);
}

void LiveViewVideoSubWin::slot_startAudio()
{
    if (m_actions.contains(QStringLiteral("TK_StartAudio")))
        emit playAudio(m_nWinId, !m_bAudioOn);
}

void LiveViewVideoSubWin::slot_intercom()
{
    if (m_actions.contains(QStringLiteral("TK_StartIntercom")))
        emit ctrlTalk(m_nWinId, !m_bTalking);
}

void LiveViewVideoSubWin::slot_closeTemperatureCurve(int)
{
    slot_closeThermalTemperature();
}

// Called when the curve has been closed elsewhere: it takes back the mark and the flag but, unlike
// slot_showAreaTemperature, emits nothing.
void LiveViewVideoSubWin::slot_closeThermalTemperature()
{
    if (QAction *action = m_actions.value(QStringLiteral("TK_ShowAreaTemperature"))) {
        action->setChecked(false);
        m_bAreaTemperature = false;
    }
}

void LiveViewVideoSubWin::slot_fullscreen()
{
    emit fullScreen();
}

void LiveViewVideoSubWin::slot_snapshoot()
{
    emit snapshoot();
}

void LiveViewVideoSubWin::slot_showTitle()
{
    m_bShowTitle = !m_bShowTitle;
    if (QAction *action = m_actions.value(QStringLiteral("TK_ShowTitle")))
        action->setChecked(m_bShowTitle);
}

// Choosing the current stream again does nothing, so a running play isn't interrupted. The new
// number is stored before the signal, so a receiver that reads it back gets the new value.
void LiveViewVideoSubWin::switchStream(int streamId)
{
    if (m_nStreamId == streamId)
        return;
    m_nStreamId = streamId;
    emit changeStream(streamId, m_nChannelId, m_nWinId);
}

void LiveViewVideoSubWin::slot_stream1()
{
    switchStream(1);
}

void LiveViewVideoSubWin::slot_stream2()
{
    switchStream(2);
}

void LiveViewVideoSubWin::slot_stream3()
{
    switchStream(3);
}

void LiveViewVideoSubWin::slot_streamInfo()
{
    m_bShowStreamInfo = !m_bShowStreamInfo;
    if (QAction *action = m_actions.value(QStringLiteral("TK_StreamInfo")))
        action->setChecked(m_bShowStreamInfo);
    // Without the timer, before initForm, only the flag and the mark change.
    if (!m_pStreamInfoTimer)
        return;
    if (m_bShowStreamInfo) {
        m_pStreamInfoTimer->start(VideoWindowTimings::streamInfoMs());
    } else {
        hideStreamInfoWidget();
        m_pStreamInfoTimer->stop();
    }
}

void LiveViewVideoSubWin::slot_StreamInfoTimerOut()
{
    refreshStreamInfo(m_nStreamId);
}

void LiveViewVideoSubWin::slot_continuouslySnapshoot()
{
    if (!m_actions.contains(QStringLiteral("TK_ContinuouslySnapshoot")))
        return;
    emit clearContinuitySnapshootState();
    if (m_bContinuousSnapshot) {
        stopContinuousSnapshot();
    } else {
        emit continuitySnapshoot();
        startContinuousSnapshot();
    }
}

void LiveViewVideoSubWin::toggleMouseTemperature()
{
    m_bMouseTemperature = !m_bMouseTemperature;
    if (QAction *action = m_actions.value(QStringLiteral("TK_OpenMouseTemperature")))
        action->setChecked(m_bMouseTemperature);
}

void LiveViewVideoSubWin::slot_openMouseTemperature()
{
    // The picture has to fill the window first: slot_getThermalTemperature scales the mouse
    // position by the whole window size, which would miss the right point if the picture had bars
    // at its sides.
    slot_stretch();
    toggleMouseTemperature();
}

void LiveViewVideoSubWin::slot_showAreaTemperature()
{
    m_bAreaTemperature = !m_bAreaTemperature;
    if (QAction *action = m_actions.value(QStringLiteral("TK_ShowAreaTemperature")))
        action->setChecked(m_bAreaTemperature);
    emit openTemperatureCurve(m_nChannelId);
}

void LiveViewVideoSubWin::slot_changeFishEyeMountMode(int mode)
{
    m_nFishEyeMount = mode;
    emit sendFishEyeMountMode(mode);
}

void LiveViewVideoSubWin::slot_changeFishEyeDisplayMode(int mount, int display)
{
    m_nFishEyeDisplay = display;
    emit sendFishEyeDisplayMode(mount, display);
}

void LiveViewVideoSubWin::slot_changeFourEyeMode(int mode)
{
    m_nFourEyeMode = mode;
    setCursor(mode != 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    emit sendFourEyeDisplayMode(mode);
}

void LiveViewVideoSubWin::slot_sendAutoCurise(bool on)
{
    m_bAutoCruise = on;
    emit sendAutoCurise(on);
}

// --- Alarm -----------------------------------------------------------------

void LiveViewVideoSubWin::startAlarmFlicker()
{
    AppGlobalCache *cache = AppGlobalCache::getInstance();
    cache->refreshAlarmConfig();
    // An alarm during a running flicker doesn't restart it, so alarms in quick succession don't
    // lengthen the flashing.
    if (!cache->isAlarmFlicker() || !m_pAlarmTimer || m_pAlarmTimer->isActive())
        return;
    m_pAlarmTimer->start(VideoWindowTimings::alarmTickMs());
}

bool LiveViewVideoSubWin::isAlarmFlashing() const
{
    return m_pAlarmTimer && m_pAlarmTimer->isActive();
}

void LiveViewVideoSubWin::slot_updateAlarmRect()
{
    // From 1, the ticks count 2, 3 and so on up to 11, with red on 2, 4, 6, 8 and 10: five
    // flashes. The next tick sets the count back to 1, which is odd, so the timer stops with the
    // normal border showing. A stopped play ends the flicker early in the same way.
    if (m_nAlarmCount > 10 || m_nPlayStatus == MEDIAPLAY_STATUS_STOP) {
        m_nAlarmCount = 1;
        m_pAlarmTimer->stop();
    } else {
        ++m_nAlarmCount;
    }
    // Odd ticks the normal border, even ticks red; the frame is the window's
    // own border, which the play rectangle never covers.
    setAlarmFrameColor(m_nAlarmCount % 2 == 0 ? QColor(214, 54, 61) : QColor());
}

// Enlarges the window for an alarm and plans the way back. handleWndMax carries false to enlarge
// and true to return. The configured delay counts as at least one second, so a setting of 0 can't
// undo the enlargement at once.
void LiveViewVideoSubWin::alarmMaximize()
{
    AppGlobalCache *cache = AppGlobalCache::getInstance();
    cache->refreshAlarmConfig();
    if (!cache->isAlarmMaxWidget())
        return;
    emit handleWndMax(m_nWinId, false);
    relayoutChildren();
    const int delayMs = cache->isAlarmDelayWidget()
        ? qMax(1, cache->getAlarmDelaySeconds()) * VideoWindowTimings::secondMs()
        : VideoWindowTimings::alarmMaximizeMs();
    QTimer::singleShot(delayMs, this, &LiveViewVideoSubWin::slot_delayCancelMaximum);
}

void LiveViewVideoSubWin::slot_delayCancelMaximum()
{
    emit handleWndMax(m_nWinId, true);
    relayoutChildren();
}

// Shows an enlarged window in the main stream and goes back afterwards. From stream 2, enlarging
// remembers 2 and asks for stream 1; restoring asks for 2 again. A window that was on the main
// stream keeps whatever was chosen while it was large. The value -1 means nothing is remembered,
// so restoring without enlarging first does nothing.
void LiveViewVideoSubWin::setMaximized(bool maximized)
{
    if (maximized) {
        m_nStreamBeforeMax = m_nStreamId;
        if (m_nStreamId != 1) {
            m_nStreamId = 1;
            emit changeStream(1, m_nChannelId, m_nWinId);
        }
        return;
    }
    if (m_nStreamBeforeMax != -1 && m_nStreamBeforeMax != m_nStreamId) {
        if (m_nStreamBeforeMax == 2)
            slot_stream2();
        else if (m_nStreamBeforeMax == 3)
            slot_stream3();
    }
    m_nStreamBeforeMax = -1;
}

// --- Temperature -----------------------------------------------------------

void LiveViewVideoSubWin::slot_getThermalTemperature()
{
    // The timer ticks all the time, so these tests keep requests to windows where the mouse rests
    // on a normally playing picture with the readout switched on.
    if (m_nPlayStatus != MEDIAPLAY_STATUS_NORMAL || !m_bMouseTemperature || !m_bMouseInside || m_bLocalMode
        || m_nChannelId <= 0)
        return;
    KptClient *client = KptClient::getInstance();
    OstrelChannel *channel = client->getChannelById(m_nChannelId);
    OstrelDevice *device = channel ? client->getDevicesById(channel->get_device_id()) : nullptr;
    if (!device || device->get_device_type_id() != kThermalDeviceType)
        return;
    if (m_mousePos.x() <= 0 || m_mousePos.y() <= 0) {
        m_strTemperature.clear();
        return;
    }
    int w = 0, h = 0;
    for (const QVector<int> &resolution : qAsConst(m_resolutions)) {
        // The sizes come from an earlier answer and may be those of the channel shown before.
        // Rather than scale with them, the readout is emptied until new sizes arrive.
        if (resolution.at(0) != m_nChannelId) {
            qDebug() << "ChannelId is not matched!";
            m_strTemperature.clear();
            return;
        }
        if (resolution.at(1) != m_nStreamId)
            continue;
        w = resolution.at(2);
        h = resolution.at(3);
        break;
    }
    // No size is known for the current stream, either because the answer is still out or because
    // it didn't list this stream.
    if (w == 0 || h == 0) {
        qDebug() << "resolution = 0!";
        m_strTemperature.clear();
        return;
    }
    // Scales from window to picture pixels: with an 800 wide window and a 1920 wide picture, x =
    // 400 becomes 960. At the right edge x = 800 would give 1920, one past the last column, so it
    // is cut to 1919. The qMax guards against a window without size.
    const int px = qMin(w - 1, m_mousePos.x() * w / qMax(1, width()));
    const int py = qMin(h - 1, m_mousePos.y() * h / qMax(1, height()));
    OstrelGetThermalPointTemperatureRequestMessage request;
    request.setChannelUID(channel->get_channel_uid());
    request.setCMUID(std::to_string(device->get_cmu_id()));
    request.device_id = device->get_id();
    request.point_x = px;
    request.point_y = py;
    m_nTemperatureRequestId
        = KPTClientInfraredManager::getInstance()->getThermalPointTemperatureAsync(request, this);
}

// --- Events ----------------------------------------------------------------

bool LiveViewVideoSubWin::event(QEvent *event)
{
    if (!event) {
        qDebug() << "LiveViewVideoSubWin::event, event is NULL!";
        return false;
    }
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (m_nPlayStatus == MEDIAPLAY_STATUS_NORMAL && m_bMouseTemperature && m_bMouseInside && !m_bLocalMode
            && isThermalDevice()) {
            // Shows the text of the last answer and requests nothing itself, so the tip can lag
            // one polling interval behind. An empty text shows no tip.
            QToolTip::showText(help->globalPos(), m_strTemperature, this);
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return VideoSubWin::event(event);
    }
    if (event->type() == KPTAsyncMessageRecvEvent::EventType) {
        auto *answer = static_cast<KPTAsyncMessageRecvEvent *>(event);
        // An answer without a message is a failed request. The base class still has to hear of its
        // own ability request; others end here.
        if (!answer->m_pRespMsg) {
            if (answer->m_nReqHandle == m_nAbilityRequestId)
                return VideoSubWin::event(event);
            qDebug() << "OstrelResponseMessage return NULL";
            return true;
        }
        if (auto *encode = dynamic_cast<OstrelGetVideoEncodeParamResponseMessage *>(answer->m_pRespMsg)) {
            if (answer->m_nResult != 0 || encode->getCode() != 0) {
                qDebug() << "OstrelGetVideoEncodeParamResponseMessage::event fail, ResultCode ="
                         << answer->m_nResult;
                return true;
            }
            const std::vector<OstrelVideoEncodeChannel> streams = encode->get();
            applyStreamCount(int(streams.size()));
            if (m_nPlayStatus == MEDIAPLAY_STATUS_NORMAL && isThermalDevice() && !m_bLocalMode) {
                m_resolutions.clear();
                // Each entry is { channel, stream, width, height }, and slot_getThermalTemperature
                // reads them by these positions. The channel is stored with them so that a later
                // change of channel can be noticed.
                for (const OstrelVideoEncodeChannel &entry : streams)
                    m_resolutions.append(
                        QVector<int> { m_nChannelId, entry.stream_no, entry.width, entry.height });
            }
            return true;
        }
        if (auto *point
            = dynamic_cast<OstrelGetThermalPointTemperatureResponseMessage *>(answer->m_pRespMsg)) {
            if (answer->m_nResult != 0 || point->getCode() != 0) {
                qDebug() << "OstrelGetThermalPointTemperatureResponseMessage::event fail, ResultCode ="
                         << answer->m_nResult;
                return true;
            }
            // One decimal place: 36.54 is shown as 36.5 with the unit.
            m_strTemperature = QString::number(double(point->temperature), 'f', 1) + QString::fromUtf8("°C");
            return true;
        }
        return VideoSubWin::event(event);
    }
    return VideoSubWin::event(event);
}

void LiveViewVideoSubWin::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        if (m_nPlayerType == 1) {
            m_bPressed = true;
            m_bMoved = false;
            m_pressTime.start();
            // The shot can't be taken back when the button goes up early, so slot_longPress checks
            // again whether the press still holds.
            QTimer::singleShot(VideoWindowTimings::longPressMs(), this, &LiveViewVideoSubWin::slot_longPress);
        }
        if (m_b3DOn)
            m_3DStart = event->pos();
        if (m_bFourEye || m_bFishEye) {
            emit sendMouseDragOperation(event->pos());
            emit sendMouseButtonOperation(0, 1, event->pos());
        }
    }
    VideoSubWin::mousePressEvent(event);
}

// Starts the exchange of two windows if the button is still down and hasn't moved. The elapsed
// time sorts out shots of an earlier press: with a limit of 600 ms, a click at 0 and a new press
// at 300 let the first shot find only 300 ms, below the 400 required. Two thirds rather than the
// full time leaves room for a timer that fires a little early.
void LiveViewVideoSubWin::slot_longPress()
{
    if (!m_bPressed || m_bMoved || !m_pressTime.isValid()
        || m_pressTime.elapsed() <= VideoWindowTimings::longPressMs() * 2 / 3)
        return;
    // From here moves and the release take the exchange path and no longer reach the base class.
    m_bSwapDrag = true;
    setCursor(Qt::OpenHandCursor);
    emit exchangeStartId(m_nWinId);
    showDragPreview(mapToGlobal(m_pressPoint));
}

// Takes the picture once per drag and afterwards only moves it. The preview is a window of its
// own, so it can leave the grid, and it lets mouse input through so that the events keep coming
// here.
void LiveViewVideoSubWin::showDragPreview(const QPoint &globalPos)
{
    if (!m_pDragPreview) {
        m_pDragPreview = new QLabel(nullptr,
            Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput);
        m_pDragPreview->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_pDragPreview->setWindowOpacity(0.95);
        QSize target((width() - 2) / 2, (height() - 2) / 2);
        if (!m_winRects.isEmpty()) {
            // Half the smallest width and height in the grid, so the preview fits over any window:
            // with windows of 600 x 600 and 200 x 200 the target is 100 x 100.
            int minW = INT_MAX, minH = INT_MAX;
            for (const QRect &rect : qAsConst(m_winRects)) {
                minW = qMin(minW, rect.width());
                minH = qMin(minH, rect.height());
            }
            target = QSize(minW / 2, minH / 2);
        }
        const QPoint topLeft = mapToGlobal(QPoint(1, 1));
        // The picture is read from the screen because the player draws into a native window, whose
        // content a grab of the widget would not contain.
        QScreen *screen = QGuiApplication::screenAt(topLeft);
        QPixmap shot
            = screen ? screen->grabWindow(0, topLeft.x(), topLeft.y(), width() - 2, height() - 2) : QPixmap();
        // An empty grab (no screen, no X11 picture) leaves a plain preview.
        if (shot.isNull()) {
            shot = QPixmap(qMax(1, target.width()), qMax(1, target.height()));
            shot.fill(QColor(39, 42, 51));
        }
        const QPixmap preview = shot.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        m_pDragPreview->setPixmap(preview);
        m_pDragPreview->resize(preview.size());
    }
    m_pDragPreview->move(globalPos);
    m_pDragPreview->show();
}

void LiveViewVideoSubWin::closeDragPreview()
{
    if (m_pDragPreview) {
        m_pDragPreview->close();
        m_pDragPreview->deleteLater();
        // Cleared so that the next drag takes a new picture instead of moving the old one.
        m_pDragPreview = nullptr;
    }
}

void LiveViewVideoSubWin::mouseMoveEvent(QMouseEvent *event)
{
    if (m_bDragging)
        m_bMoved = true;
    if (m_bSwapDrag) {
        // Small jitter doesn't move the preview: with a drag distance of 10 it follows from 5
        // pixels away from the press point.
        if ((event->pos() - m_pressPoint).manhattanLength() + 5 >= QApplication::startDragDistance())
            showDragPreview(event->globalPos());
        return;
    }
    setCursor(m_b3DOn ? Qt::CrossCursor : Qt::ArrowCursor);
    if (m_nPlayStatus == MEDIAPLAY_STATUS_NORMAL && m_bMouseTemperature) {
        if (QToolTip::isVisible())
            QToolTip::hideText();
        // Only stored here; the next temperature tick turns it into a picture point. The old tip
        // is hidden because its value belongs to another spot.
        m_mousePos = event->pos();
    }
    if (m_bDragging && (m_bFourEye || m_bFishEye))
        emit sendMouseDragOperation(event->pos());
    VideoSubWin::mouseMoveEvent(event);
}

void LiveViewVideoSubWin::mouseReleaseEvent(QMouseEvent *event)
{
    m_bPressed = false;
    m_bMoved = false;
    if (m_bSwapDrag && event->button() == Qt::LeftButton) {
        m_bSwapDrag = false;
        setCursor(Qt::ArrowCursor);
        // The base class doesn't see this release, so its drag flags have to be cleared here, or
        // the next move would count as a drag.
        m_bDragging = false;
        m_bRubberBand = false;
        closeDragPreview();
        m_pressTime.restart();
        // In the parent's coordinates, since the release usually lies over another window of the
        // grid. It completes the exchange begun with exchangeStartId.
        emit exchangeEndPos(mapToParent(event->pos()));
        return;
    }
    // The 3D box goes before the four-eye and fisheye handling and also ends here, so the overlay
    // and the drag flags are reset by hand. A click without a drag sends the point with zoom 0.
    if (m_b3DOn && event->button() == Qt::LeftButton) {
        setCursor(Qt::CrossCursor);
        m_3DEnd = event->pos();
        emit signal_start3D(m_nWinId, compute3DBox(m_3DStart, m_3DEnd, size()));
        m_pPlayRect->setOverlayVisible(false);
        finishDrag(event, false);
        m_bDragging = false;
        m_bRubberBand = false;
        return;
    }
    if (event->button() == Qt::LeftButton && (m_bFourEye || m_bFishEye))
        emit sendMouseButtonOperation(0, 0, event->pos());
    VideoSubWin::mouseReleaseEvent(event);
}

void LiveViewVideoSubWin::wheelEvent(QWheelEvent *event)
{
    if (m_bFourEye || m_bFishEye) {
        // The window's size goes first, so that the receiver can place the wheel position in it.
        // One notch of a common wheel is 120, so 240 is sent as 2 steps.
        emit sendWindowViewPort(rect());
        emit sendMouseScrollOperation(event->angleDelta().y() / 120, event->position().toPoint());
    }
}

void LiveViewVideoSubWin::enterEvent(QEvent *event)
{
    m_bMouseInside = true;
    VideoSubWin::enterEvent(event);
}

void LiveViewVideoSubWin::leaveEvent(QEvent *event)
{
    m_bMouseInside = false;
    if (QToolTip::isVisible())
        QToolTip::hideText();
    VideoSubWin::leaveEvent(event);
}

void LiveViewVideoSubWin::resizeEvent(QResizeEvent *event)
{
    if (m_bFourEye || m_bFishEye)
        emit sendWindowViewPort(rect());
    hideStreamInfoWidget();
    VideoSubWin::resizeEvent(event);
}

void LiveViewVideoSubWin::hideEvent(QHideEvent *event)
{
    // The preview is a top-level window and wouldn't disappear together with this one.
    closeDragPreview();
    VideoSubWin::hideEvent(event);
}

void LiveViewVideoSubWin::dragEnterEvent(QDragEnterEvent *event)
{
    // The dragged nodes travel in the colour slot of the mime data, so this is the test for a drag
    // from the tree. A drag that began in this window is refused.
    if (event->source() != this && event->mimeData()->hasColor())
        event->acceptProposedAction();
}

void LiveViewVideoSubWin::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->source() != this && event->mimeData()->hasColor())
        event->acceptProposedAction();
}

// Returns an empty list when the filter leaves nothing for the device, and dropEvent then plays
// nothing for that node.
QVector<int> LiveViewVideoSubWin::shownChannelIds(int deviceId)
{
    // The channels the device tree shows under the device, in its order.
    KptClient *client = KptClient::getInstance();
    std::vector<OstrelChannel> channels;
    client->getChannelsOfDevice(deviceId, channels);
    const ClientCache::ChannelVectors shown
        = client->filterDeviceChannels({ { deviceId, channels } }, OstrelShowDefault);
    QVector<int> ids;
    const auto found = shown.find(deviceId);
    if (found != shown.end()) {
        for (const OstrelChannel &channel : found->second)
            ids.append(channel.get_id());
    }
    return ids;
}

void LiveViewVideoSubWin::dropEvent(QDropEvent *event)
{
    hideStreamInfoWidget();
    // A real colour isn't a list and becomes an empty one here, so such a drop ends at the test
    // for empty ids.
    const QVariantList items = event->mimeData()->colorData().toList();
    QVector<int> ids;
    for (const QVariant &item : items) {
        if (!item.canConvert<Node>())
            continue;
        const Node node = item.value<Node>();
        // A channel node adds its own id, while a device node is expanded to the channels shown
        // below it. Organisation nodes and entries of other types add nothing.
        if (KptClient::isChannelNode(node.key, node.type, node.count)) {
            if (node.object)
                ids.append(static_cast<OstrelChannel *>(node.object)->get_id());
        } else if (keyPartCount(node.key) == 2 && node.type != NodeOrganization) {
            ids += shownChannelIds(node.id);
        }
    }
    if (ids.isEmpty())
        return;
    // The first argument changes its meaning with the flag: the number of channels for several,
    // this window's number for one. It is sent before the play request below, which starts at this
    // window in both cases.
    if (ids.size() > 1)
        emit stopScanThreadCount(ids.size(), true, ids);
    else
        emit stopScanThreadCount(m_nWinId, false, ids);
    emit playAllFileVideo(m_nWinId, ids, true);
}
