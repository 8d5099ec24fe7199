/*
 * Runs one video window of a grid: player events become a play status, and the status decides
 * whether the idle picture, the loading animation, an error text or the player's own drawing is
 * seen. event() receives the player's state, handlePlayState() maps it and refreshPlayStatus()
 * applies it. Requests to stop, zoom, take a snapshot or redraw leave as signals. The title strip,
 * the stream information and the snapshot label are top-level windows that initForm() creates, so
 * the other methods check for them and place them in global coordinates. Mouse press, move and
 * release share the drag state from which the zoom rectangle comes.
 */
#include "VideoSubWin.h"

#include "AppConfigHelper.h"
#include "AppGlobalCache.h"
#include "ChannelRights.h"
#include "FormPlayRect.h"
#include "GridLocateSuccessEvent.h"
#include "KPTAsyncMessageRecvEvent.h"
#include "KPTClientDeviceParamManager.h"
#include "KPTErrorCodeTranslator.h"
#include "KptClient.h"
#include "LiveViewToolRegistry.h"
#include "ObserverManage.h"
#include "PlatformValueTexts.h"
#include "PlayStateChangeEvent.h"
#include "PlayTimeChangeEvent.h"
#include "StreamInfoTextWidget.h"
#include "VideoWindowTimings.h"
#include "ZqLoaddingWidget.h"
#include "videoTitleWidget.h"

#include <QApplication>
#include <QDebug>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

VideoSubWin::VideoSubWin(QWidget *parent)
    : BaseWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("VideoSubWin"));
    resize(400, 300);
    setWindowTitle(QString());
    // The window's own background only: a rule without selector would reach
    // its menu, which X11 without a compositor then draws black.
    setStyleSheet(QStringLiteral("VideoSubWin { background-color: transparent; }"));
    m_pPlayRect = new FormPlayRect(this);
    m_pPlayRect->setObjectName(QStringLiteral("playRectWidget"));
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    // The free pixel on each side is where paintEvent() draws the border; getPlayRect() counts on
    // the same margin.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_pPlayRect);
    connect(this, &VideoSubWin::showNoVideoWidget, m_pPlayRect, &FormPlayRect::slot_showNoVideoWidget);
    // Must follow the connect above, or the first idle picture would not reach the play rectangle.
    emit showNoVideoWidget(QStringLiteral("unSelected"));
    m_pLoading = new ZqLoaddingWidget(m_pPlayRect, false);
    m_pLoading->hide();
    m_pErrorLabel = new QLabel(m_pPlayRect);
    m_pErrorLabel->setObjectName(QStringLiteral("ErrorShowLabel"));
    m_pErrorLabel->setAlignment(Qt::AlignCenter);
    m_pErrorLabel->setAttribute(Qt::WA_TranslucentBackground);
    m_pErrorLabel->hide();
    // The recording badge lies over the picture, which the player draws into
    // the play rectangle's native window: a native sibling raised above it
    // covers it. Not a child of the play rectangle: a playing window turns
    // the rectangle's updates off, and with them its children's painting,
    // which left the badge's window unpainted. It becomes native when it is
    // first shown (a recording plays), not here: a native child makes the
    // window native as the grid is first shown, a round trip to the display
    // server each.
    m_pRecordBadge = new QLabel(this);
    m_pRecordBadge->setObjectName(QStringLiteral("RecordBadge"));
    m_pRecordBadge->hide();
}

VideoSubWin::~VideoSubWin()
{
    // Top-level helpers that are not children of the window.
    delete m_pTitle;
    delete m_pStreamInfo;
    delete m_pSnapshotLabel;
}

void VideoSubWin::doAfterWidgetShow()
{
    // Comes before the signal, so that a receiver of initSuccess finds the title strip and the
    // snapshot timer in place.
    initForm();
    emit initSuccess();
}

// Each helper is guarded by its own pointer, so a repeated call neither creates it twice nor
// doubles its connections.
void VideoSubWin::initForm()
{
    if (!m_pSnapshotTimer) {
        m_pSnapshotTimer = new QTimer(this);
        connect(m_pSnapshotTimer, &QTimer::timeout, this, &VideoSubWin::slot_continuouslySnapshootTimer);
    }
    if (!m_pTitle) {
        // Floating tool windows: no parent, so that the player's native
        // window never covers them; deleted with the window.
        m_pTitle = new videoTitleWidget(nullptr);
        // A title set before the strip existed was kept only in m_strTitle and is handed over
        // here.
        m_pTitle->setTitleText(m_strTitle);
        connect(m_pTitle, &videoTitleWidget::closeVideo, this, &VideoSubWin::slot_close);
        connect(m_pTitle, &videoTitleWidget::startRecord, this, &VideoSubWin::slot_Record);
        connect(m_pTitle, &videoTitleWidget::openAudio, this, &VideoSubWin::slot_startAudio);
        connect(m_pTitle, &videoTitleWidget::startIntercom, this, &VideoSubWin::slot_intercom);
        connect(m_pTitle, &videoTitleWidget::start3D, this, &VideoSubWin::slot_start3D);
        connect(m_pTitle, &videoTitleWidget::startFourEye, this, &VideoSubWin::startFourEye);
        connect(m_pTitle, &videoTitleWidget::startFishEye, this, &VideoSubWin::startFishEye);
    }
    if (!m_pStreamInfo) {
        m_pStreamInfo = new StreamInfoTextWidget(nullptr);
        m_pStreamInfo->hide();
    }
    if (!m_pSnapshotLabel) {
        m_pSnapshotLabel = new QLabel(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
        m_pSnapshotLabel->setObjectName(QStringLiteral("SnapShootPathLabel"));
        m_pSnapshotLabel->setWordWrap(true);
        m_pSnapshotLabel->setAttribute(Qt::WA_TranslucentBackground);
        m_pSnapshotLabel->setAttribute(Qt::WA_ShowWithoutActivating);
        m_pSnapshotLabel->hide();
        // Stands inside the guard so that it is made once; a second connection would run the slot
        // twice for each change.
        connect(KptClient::getInstance(), &KptClient::signalDeviceInfoChanged, this,
            &VideoSubWin::slot_signalDeviceInfoChanged);
    }
    // Without tracking, moves arrive only while a button is held, and the title strip would not
    // appear when the mouse merely passes over the window.
    setMouseTracking(true);
    setAcceptDrops(true);
}

// --- Virtual operations ----------------------------------------------------

void VideoSubWin::setSelected(bool selected)
{
    m_bSelected = selected;
    // The idle picture has a selected and an unselected form. With any other status only the
    // border changes, and update() repaints that.
    if (m_nPlayStatus == MEDIAPLAY_STATUS_STOP)
        showIdlePicture();
    update();
}

void VideoSubWin::setSubWinVisible(bool visible)
{
    QWidget::setVisible(visible);
}

// Applies a status and tells whether it was a new one. A negative status, which handlePlayState()
// passes for a state it does not map, is dropped, and so is a repeat of the current one: a second
// CONNECTING does not restart the animation. The play rectangle's own updates are on while the
// window shows idle, loading or error content, and go off once the player draws.
bool VideoSubWin::refreshPlayStatus(const int &status, const int &errorCode)
{
    if (status < 0 || status == m_nPlayStatus)
        return false;
    // Stored before any signal goes out: if a receiver reports the same status again from within,
    // that call ends at the check above.
    m_nPlayStatus = status;
    switch (status) {
    case MEDIAPLAY_STATUS_ABNORMAL:
    case MEDIAPLAY_STATUS_ERROR:
        setPlayRectUpdatesEnabled(true);
        emit showNoVideoWidget(QStringLiteral("playing"));
        hideLoading();
        showErrorText(errorCode);
        // Only asks for the stop. The status stays at the failure, and the error text stays with
        // it, until another status arrives.
        stopPlay(0, false);
        break;
    case MEDIAPLAY_STATUS_STOP:
        qDebug() << "--------VideoSubWin::refreshPlayStatus: player has stopped, winID =" << m_nWinId;
        setPlayRectUpdatesEnabled(true);
        hideErrorLabel();
        hideLoading();
        showIdlePicture();
        // Clears the strip alone; m_strTitle keeps the channel's title.
        if (m_pTitle)
            m_pTitle->setTitleText(QString());
        break;
    case MEDIAPLAY_STATUS_CONNECTING:
        hideErrorLabel();
        setPlayRectUpdatesEnabled(true);
        emit showNoVideoWidget(QStringLiteral("playing"));
        m_pLoading->moveToCenter();
        m_pLoading->startLoadding(0);
        break;
    case MEDIAPLAY_STATUS_NORMAL:
    case MEDIAPLAY_STATUS_PAUSE:
    case MEDIAPLAY_STATUS_PLAYBACK:
    case MEDIAPLAY_STATUS_FRAME:
    case MEDIAPLAY_STATUS_SPEED:
        hideLoading();
        hideErrorLabel();
        emit showNoVideoWidget(QStringLiteral("playing"));
        // Comes last, after the overlays are hidden and the picture is switched, because those
        // changes still need the rectangle to paint.
        setPlayRectUpdatesEnabled(false);
        break;
    default:
        break;
    }
    return true;
}

// Shows the idle picture right after asking for the stop. m_nPlayStatus is not changed here; that
// is left to refreshPlayStatus().
void VideoSubWin::stopWindow()
{
    PlayCtrlParam param;
    param.nWinId = m_nWinId;
    param.bRefreshWin = false;
    emit stop(param);
    showIdlePicture();
}

void VideoSubWin::resetControls()
{
    // Uses the same slot as the title strip's sound button, and only while sound is on, so a
    // silent window is left alone.
    if (m_bAudioOn)
        slot_startAudio();
}

bool VideoSubWin::needPlay(const QString &url)
{
    // Only the same address in normal play needs no new start. A window that is stopped, failed,
    // paused or still connecting answers true even for its own address.
    return !(url == m_strPlayUrl && m_nPlayStatus == MEDIAPLAY_STATUS_NORMAL);
}

void VideoSubWin::slot_close()
{
    // Gives up the occupied mark only; the channel binding and the stream are not touched here.
    m_bOccupied = false;
}

void VideoSubWin::slot_signalDeviceInfoChanged(OstrelDevice device, OstrelOperatorType type)
{
    // A modify is announced as a removal of the old record followed by an
    // addition: only a device that is still gone once the event loop has
    // turned was really removed.
    if (int(type) != 1 || m_nChannelId <= 0)
        return;
    std::vector<OstrelChannel> channels;
    KptClient::getInstance()->getChannelsOfDevice(device.get_id(), channels);
    bool isBound = false;
    for (const OstrelChannel &channel : channels)
        isBound = isBound || channel.get_id() == m_nChannelId;
    if (!isBound)
        return;
    // Plain ids are captured because the device is an argument of this slot and is gone when the
    // timer fires.
    const int deviceId = device.get_id();
    const int channelId = m_nChannelId;
    QTimer::singleShot(0, this, [this, deviceId, channelId] {
        // By now the window may be bound to another channel, which the removal does not concern.
        // With this as the timer's context, the call is dropped if the window is destroyed first.
        if (m_nChannelId == channelId && !KptClient::getInstance()->getDevicesById(deviceId))
            slot_close();
    });
}

// --- Binding ---------------------------------------------------------------

void VideoSubWin::setChannelId(const int &channelId)
{
    if (channelId <= 0) {
        m_nChannelState = -1;
        m_nChannelId = 0;
        m_bAudioAbility = false;
        setTitleText(QString());
        return;
    }
    // Binding the same channel again keeps its title, state and sound ability, and asks nothing.
    if (channelId == m_nChannelId)
        return;
    KptClient *client = KptClient::getInstance();
    OstrelChannel *channel = client->getChannelById(channelId);
    // An unknown id leaves the previous binding whole, since nothing has been changed up to here.
    if (!channel)
        return;
    m_nChannelId = channelId;
    setTitleText(QString::fromStdString(channel->get_channel_name()));
    m_nChannelState = channel->get_channel_state();
    m_bAudioAbility = false;
    // An answer to the previous channel's question must not count for this
    // one.
    m_nAbilityRequestId = 0;
    if (isLocalMode() || m_bAbilityRequestQueued)
        return;
    // The question goes out once the event loop turns: a request of many
    // windows hands its command vector to the players first, and a window
    // bound twice in one turn asks once, for its last channel.
    m_bAbilityRequestQueued = true;
    QMetaObject::invokeMethod(this, &VideoSubWin::requestAudioAbility, Qt::QueuedConnection);
}

void VideoSubWin::requestAudioAbility()
{
    // Cleared ahead of the early returns; otherwise one attempt that ends there would block every
    // later question.
    m_bAbilityRequestQueued = false;
    // Checked again, because the binding and the mode may have changed between the queueing and
    // this call.
    if (m_nChannelId <= 0 || isLocalMode())
        return;
    KptClient *client = KptClient::getInstance();
    OstrelChannel *channel = client->getChannelById(m_nChannelId);
    OstrelDevice *device = channel ? client->getDevicesById(channel->get_device_id()) : nullptr;
    if (!device)
        return;
    // Without the right the platform refuses the question: sound and talk
    // stay off, and nothing is asked.
    if (!client->hasChannelPrivilege(m_nChannelId, channelright::kLiveView))
        return;
    OstrelGetAudioEncodeAbilityRequestMessage request;
    request.setChannelUID(channel->get_channel_uid());
    request.setCMUID(std::to_string(device->get_cmu_id()));
    request.setDeviceID(device->get_id());
    // event() accepts only an answer that carries this handle, so a newer question makes the
    // answers to older ones void.
    m_nAbilityRequestId = KPTClientDeviceParamManager::getInstance()->sendAsyncMessage(request, this);
}

void VideoSubWin::set3DAbility(bool capable)
{
    m_b3DCapable = capable;
    setCursor(Qt::ArrowCursor);
}

quint64 VideoSubWin::getPlayRectWndHandle()
{
    // Read before winId(), which creates the native window if there is none. internalWinId() only
    // reports it, so a 0 in the log shows that this call created the window.
    const quint64 before = quint64(m_pPlayRect->internalWinId());
    const quint64 handle = quint64(m_pPlayRect->winId());
    qDebug() << "--------VideoSubWin::getPlayRectWndHandle, nWinID =" << m_nWinId << ", hwnd =" << handle
             << ", before change winId =" << before;
    return handle;
}

QRect VideoSubWin::getPlayRect() const
{
    // Computed from the window's own size, so it does not depend on the layout having run: 400 x
    // 300 gives a rectangle of 398 x 298 at (1, 1).
    return QRect(1, 1, width() - 2, height() - 2);
}

void VideoSubWin::setWindowGeometry(const QRect &rect)
{
    setGeometry(rect);
    setVisible(true);
}

void VideoSubWin::setTitleText(const QString &text)
{
    m_strTitle = text;
    if (m_pTitle)
        m_pTitle->setTitleText(text);
}

void VideoSubWin::setTitleAudioState(bool on)
{
    if (m_pTitle)
        m_pTitle->setAudioState(on);
}

void VideoSubWin::setTitleTalkState(bool on)
{
    if (m_pTitle)
        m_pTitle->setTalkState(on);
}

void VideoSubWin::setTitleRecordState(bool on)
{
    if (m_pTitle)
        m_pTitle->setRecordState(on);
    // Set with each call, so the badge takes the language in use at that moment.
    m_pRecordBadge->setText(tr("TK_RecordingBadge"));
    if (on)
        m_pRecordBadge->setAttribute(Qt::WA_NativeWindow);
    m_pRecordBadge->setVisible(on);
    // Must follow setVisible(), as a hidden badge is not placed.
    placeRecordBadge();
}

void VideoSubWin::placeRecordBadge()
{
    if (m_pRecordBadge->isHidden())
        return;
    m_pRecordBadge->adjustSize();
    const QRect picture = m_pPlayRect->geometry();
    // Keeps 6 px from the top right corner. QRect::right() is left + width - 1, hence the + 1: for
    // a picture 398 px wide at x = 1 and a badge of 60 px, 398 + 1 - 60 - 6 = 333. In a picture
    // too narrow for that, qMax holds the badge at the left edge.
    m_pRecordBadge->move(qMax(picture.left(), picture.right() + 1 - m_pRecordBadge->width() - 6), picture.top() + 6);
    m_pRecordBadge->raise();
}

void VideoSubWin::setAudioButtonEnabled(bool enabled)
{
    if (m_pTitle)
        m_pTitle->setAudioEnabled(enabled);
}

void VideoSubWin::setTalkButtonEnabled(bool enabled)
{
    if (m_pTitle)
        m_pTitle->setTalkEnabled(enabled);
}

void VideoSubWin::setRecordButtonEnabled(bool enabled)
{
    if (m_pTitle)
        m_pTitle->setRecordEnabled(enabled);
}

void VideoSubWin::setPlayRectUpdatesEnabled(const bool &enabled)
{
    m_pPlayRect->setUpdatesFlag(enabled);
}

// --- Texts and overlays ----------------------------------------------------

void VideoSubWin::showErrorText(int code)
{
    // Hands over a function instead of a finished text, so that changeEvent() can have the code
    // translated again in a new language.
    showErrorLabel(TextMaker([code] { return KPTErrorCodeTranslator::getInstance()->translateErrorCode(code); }));
}

void VideoSubWin::showErrorLabel(const QString &text)
{
    // A finished text is returned as it is, so it keeps its words when the language changes.
    showErrorLabel(TextMaker([text] { return text; }));
}

void VideoSubWin::showErrorLabel(const TextMaker &text)
{
    const QString shown = text ? text() : QString();
    // A blank text changes nothing: an error already shown stays, together with its maker.
    if (shown.trimmed().isEmpty())
        return;
    m_errorText = text;
    m_strError = shown;
    m_pErrorLabel->setGeometry(0, 0, m_pPlayRect->width(), m_pPlayRect->height());
    // The width set just above decides where the text is cut. Only a cut text gets the tooltip,
    // which then holds all of it.
    const QString elided
        = m_pErrorLabel->fontMetrics().elidedText(shown, Qt::ElideRight, m_pErrorLabel->width());
    m_pErrorLabel->setText(elided);
    m_pErrorLabel->setToolTip(elided != shown ? shown : QString());
    m_pErrorLabel->show();
}

void VideoSubWin::changeEvent(QEvent *event)
{
    BaseWidget::changeEvent(event);
    // The shown error in the new language.
    if (event->type() == QEvent::LanguageChange && m_errorText && !m_pErrorLabel->isHidden())
        showErrorLabel(m_errorText);
}

void VideoSubWin::hideErrorLabel()
{
    m_pErrorLabel->hide();
}

bool VideoSubWin::isErrorShown() const
{
    // isHidden() tells the label's own state; isVisible() would turn false as soon as a parent is
    // hidden, although the error still stands.
    return !m_pErrorLabel->isHidden();
}

bool VideoSubWin::isLoadingShown() const
{
    return !m_pLoading->isHidden();
}

void VideoSubWin::hideLoading()
{
    if (!m_pLoading->isHidden())
        m_pLoading->stopLoadding();
}

void VideoSubWin::hideStreamInfoWidget()
{
    if (m_pStreamInfo && m_pStreamInfo->isVisible())
        m_pStreamInfo->hide();
}

void VideoSubWin::moveNavigationWidget()
{
    if (!m_pStreamInfo)
        return;
    // The strip is a top-level window and does not move along with this one, so its place is
    // computed anew with each call: 40 px high, ending at the lower edge. Below a width of 300 px
    // the bit rate gives up its room.
    const QPoint bottomLeft = mapToGlobal(QPoint(0, height()));
    m_pStreamInfo->setGeometry(bottomLeft.x() + 1, bottomLeft.y() - 40, width() - 2, 40);
    m_pStreamInfo->setBitRateVisible(width() >= 300);
}

void VideoSubWin::refreshStreamInfo(int streamId)
{
    if (!m_pStreamInfo)
        return;
    if (!m_bShowStreamInfo || !isVisible() || m_nPlayStatus != MEDIAPLAY_STATUS_NORMAL) {
        hideStreamInfoWidget();
        return;
    }
    m_pStreamInfo->show();
    moveNavigationWidget();
    KptClient *client = KptClient::getInstance();
    OstrelChannel *channel = client->getChannelById(m_nChannelId);
    OstrelDevice *device = channel ? client->getDevicesById(channel->get_device_id()) : nullptr;
    // From here on, a return leaves the strip visible with the texts it already has.
    if (!device)
        return;
    OstrelGetVideoEncodeParamRequestMessage request;
    request.setChannelUID(channel->get_channel_uid());
    request.setCMUID(std::to_string(device->get_cmu_id()));
    request.device_id = device->get_id();
    OstrelGetVideoEncodeParamResponseMessage response;
    if (!KPTClientDeviceParamManager::getInstance()->getVideoEncodeParam(request, response)) {
        qDebug() << "getVideoEncodeParam fail";
        return;
    }
    m_encodeParams = response.get();
    if (m_encodeParams.empty()) {
        qDebug() << "getVideoEncodeParam is empty";
        return;
    }
    // Streams 2 and 3 take the second and third entry; any other number falls back to the first.
    const size_t index = streamId == 2 ? 1 : streamId == 3 ? 2 : 0;
    QString codecText;
    // An answer without the stream's entry names no codec; the bit rate
    // below is the window's own and stays.
    if (index < m_encodeParams.size()) {
        const OstrelVideoEncodeChannel &entry = m_encodeParams.at(index);
        codecText = QStringLiteral("%1(%2*%3*%4fps)")
                        .arg(PlatformValueTexts::getCodecName(entry.encode_type))
                        .arg(entry.width)
                        .arg(entry.height)
                        .arg(entry.frame_rate);
    }
    // The leading spaces count in the comparison below, but the strip trims them before it draws.
    const QString bitRateText = QStringLiteral("    %1 Kbps").arg(m_nBitRate);
    m_pStreamInfo->setLayoutMode(m_nLayoutMode);
    // An unchanged text is not set again, because each setter of the strip fits both texts anew
    // and asks for a new mask.
    if (m_pStreamInfo->getCodecText() != codecText)
        m_pStreamInfo->setCodecText(codecText);
    if (m_pStreamInfo->getBitRateText() != bitRateText)
        m_pStreamInfo->setBitRateText(bitRateText);
}

void VideoSubWin::showSnapshotPath(const QString &path)
{
    if (!m_pSnapshotLabel)
        return;
    const QPoint at = mapToGlobal(QPoint(5, 10));
    m_pSnapshotLabel->setGeometry(at.x(), at.y(), width() - 10, 80);
    // Equal minimum and maximum fix the width to the play rectangle's less 10 px, whatever
    // setGeometry() was given. The qMax keeps a very narrow window from asking for a negative
    // width.
    m_pSnapshotLabel->setMinimumWidth(qMax(0, m_pPlayRect->width() - 10));
    m_pSnapshotLabel->setMaximumWidth(qMax(0, m_pPlayRect->width() - 10));
    m_pSnapshotLabel->setText(tr("TK_CaptureSuccess") + path);
    m_pSnapshotLabel->show();
    QTimer::singleShot(
        VideoWindowTimings::snapshotLabelMs(), this, &VideoSubWin::slot_hideSnapShootPathLabel);
}

void VideoSubWin::slot_hideSnapShootPathLabel()
{
    if (m_pSnapshotLabel)
        m_pSnapshotLabel->hide();
}

void VideoSubWin::startContinuousSnapshot()
{
    // A running series is left alone, so a second start neither restarts the interval nor takes an
    // extra picture.
    if (!m_pSnapshotTimer || m_pSnapshotTimer->isActive())
        return;
    const int seconds = AppConfigHelper::getInstance()->getLiveStreamConfig().CaptureInterval;
    // The setting is in seconds, the timer in milliseconds: 5 becomes 5000. Zero or less falls
    // back to ten seconds, as a timer of 0 would fire on every turn of the event loop.
    m_pSnapshotTimer->start(seconds > 0 ? seconds * 1000 : 10000);
    // The state comes first because the slot called next returns while m_bContinuousSnapshot is
    // false. That direct call takes the first picture at once; the timer's own first tick comes a
    // full interval later.
    setContinuousSnapshotState(true);
    slot_continuouslySnapshootTimer();
}

void VideoSubWin::stopContinuousSnapshot()
{
    if (!m_pSnapshotTimer || !m_pSnapshotTimer->isActive())
        return;
    m_pSnapshotTimer->stop();
    setContinuousSnapshotState(false);
}

void VideoSubWin::slot_continuouslySnapshootTimer()
{
    if (!m_bContinuousSnapshot)
        return;
    // A minimised navigation window takes no snapshots.
    const QWidget *top = window();
    // Only this tick is passed over. The timer runs on, and pictures resume once the window is
    // restored.
    if (top && top->isMinimized())
        return;
    emit continuitySnapshoot();
}

void VideoSubWin::stopPlay(const int &playType, const bool &gridFlag)
{
    PlayCtrlParam param;
    param.nWinId = m_nWinId;
    param.nPlayType = playType;
    param.bRefreshWin = playType == 1;
    param.bGridFlag = gridFlag;
    emit stop(param);
}

// Turns the rectangle's updates on while its children are moved, and off again at the end if the
// player draws the picture. The four statuses excluded there are those for which
// refreshPlayStatus() leaves the updates on.
void VideoSubWin::relayoutChildren()
{
    setPlayRectUpdatesEnabled(true);
    // The text was cut for the old width, so it is made and cut again from its maker.
    if (!m_pErrorLabel->isHidden() && m_errorText)
        showErrorLabel(m_errorText);
    // The path label stands at a global position computed for the old size, so it is hidden
    // instead of moved.
    slot_hideSnapShootPathLabel();
    placeRecordBadge();
    m_pLoading->moveToCenter();
    if (m_nPlayStatus != MEDIAPLAY_STATUS_STOP && m_nPlayStatus != MEDIAPLAY_STATUS_CONNECTING
        && m_nPlayStatus != MEDIAPLAY_STATUS_ABNORMAL && m_nPlayStatus != MEDIAPLAY_STATUS_ERROR)
        setPlayRectUpdatesEnabled(false);
}

void VideoSubWin::showIdlePicture()
{
    emit showNoVideoWidget(m_bSelected ? QStringLiteral("selected") : QStringLiteral("unSelected"));
}

QColor VideoSubWin::borderColor() const
{
    // An alarm colour wins over the selection. Passing an invalid colour, such as a default
    // QColor, to setAlarmFrameColor() brings the normal border back.
    if (m_alarmFrameColor.isValid())
        return m_alarmFrameColor;
    return m_bSelected ? QColor(39, 97, 162) : QColor(39, 42, 51);
}

void VideoSubWin::setAlarmFrameColor(const QColor &color)
{
    m_alarmFrameColor = color;
    update();
}

// --- Slots -----------------------------------------------------------------

void VideoSubWin::slot_setLayoutMode(int p_nLayoutMode)
{
    // The information strip takes the new mode over with the next refreshStreamInfo(), not here.
    m_nLayoutMode = p_nLayoutMode;
    if (m_nPlayStatus != MEDIAPLAY_STATUS_STOP)
        emit showNoVideoWidget(QStringLiteral("playing"));
    else
        showIdlePicture();
}

void VideoSubWin::slot_hardwareAcceleration()
{
    if (ObserverManage::getInstance().isBusy()) {
        emit sendWarning(tr("TK_DecodeModeChanging"));
        return;
    }
    AppConfigHelper *config = AppConfigHelper::getInstance();
    // The whole login configuration is read and written back, so its other settings keep their
    // values.
    AppConfigLogin login = config->getLoginConfig();
    login.HardwareAcceleration = !login.HardwareAcceleration;
    config->setLoginConfig(login);
}

void VideoSubWin::slot_stretch()
{
    emit videoStretch(m_nWinId, true);
}

void VideoSubWin::slot_defultRatio()
{
    // The check makes the toggle work as a switch-off: a mode that is not running is not started
    // by it.
    if (m_bMouseTemperature)
        toggleMouseTemperature();
    emit videoStretch(m_nWinId, false);
}

void VideoSubWin::slot_restoreWindow()
{
    m_bZoomed = false;
    emit restoreVideo();
}

// --- Events ----------------------------------------------------------------

bool VideoSubWin::event(QEvent *event)
{
    if (!event) {
        qDebug() << "VideoSubWin::event, event is NULL!";
        return false;
    }
    const int type = int(event->type());
    if (type == int(PlayStateChangeEvent::EventType)) {
        auto *state = dynamic_cast<PlayStateChangeEvent *>(event);
        if (!state) {
            qDebug() << "VideoSubWin::event PlayStateChange is NULL!";
            return true;
        }
        handlePlayState(state->m_nPlayState, state->m_nValue, state->m_nBitRate);
        return true;
    }
    if (type == int(PlayTimeChangeEvent::EventType)) {
        managerPlaybackTime(event);
        return true;
    }
    if (type == int(KPTAsyncMessageRecvEvent::EventType)) {
        auto *answer = static_cast<KPTAsyncMessageRecvEvent *>(event);
        // setChannelId() sets the expected handle to 0, so a late answer for the previous channel
        // ends here.
        if (answer->m_nReqHandle != m_nAbilityRequestId) {
            qWarning() << "VideoSubWin::event reqHandle mis match!" << m_nAbilityRequestId
                       << answer->m_nReqHandle;
            return true;
        }
        if (!answer->m_pRespMsg) {
            qDebug() << "VideoSubWin::event respMsg is NULL";
            return true;
        }
        // Sound needs both a result of 0 and an ability other than 0. An answer of another type
        // leaves the flag as it was.
        if (auto *ability = dynamic_cast<OstrelGetAudioEncodeAbilityResponseMessage *>(answer->m_pRespMsg))
            m_bAudioAbility = answer->m_nResult == 0 && ability->getAbility() != 0;
        // Goes straight to QWidget, past BaseWidget::event(), as the grid event below does.
        return QWidget::event(event);
    }
    if (type == int(GridLocateSuccessEvent::EventType)) {
        managerGridLocateSuccess(event);
        return QWidget::event(event);
    }
    return BaseWidget::event(event);
}

// Maps the player's state number to a window status and an error code. State 3 with code 0 gives
// ERROR with -10003, while with code 5 the 5 is kept; state 12 ignores its code and reports 0. A
// state without a case leaves the status at -1, which refreshPlayStatus() drops.
void VideoSubWin::handlePlayState(int state, int code, int bitRate)
{
    int status = -1;
    int error = 0;
    switch (state) {
    case 2:
        status = MEDIAPLAY_STATUS_CONNECTING;
        break;
    case 3:
        status = MEDIAPLAY_STATUS_ERROR;
        error = code != 0 ? code : -10003;
        break;
    case 5:
        status = MEDIAPLAY_STATUS_NORMAL;
        break;
    case 6:
        // Carries no change of status; the number waits here until refreshStreamInfo() writes it
        // into the strip.
        m_nBitRate = bitRate;
        return;
    case 7:
    case 13:
        status = MEDIAPLAY_STATUS_ABNORMAL;
        error = code;
        break;
    case 11:
        status = MEDIAPLAY_STATUS_ERROR;
        error = code;
        break;
    case 12:
        status = MEDIAPLAY_STATUS_ERROR;
        break;
    default:
        break;
    }
    // A stopped window takes no late failures of its old stream, except the
    // missing player of a new one.
    if (m_nPlayStatus == MEDIAPLAY_STATUS_STOP) {
        // In a stopped window, state 11 with code -10002 passes and shows its text. The same state
        // with code 5 is dropped, and so is state 12, whose error is 0.
        if (status == MEDIAPLAY_STATUS_ERROR && error != -10002)
            return;
        if (status == MEDIAPLAY_STATUS_ABNORMAL)
            return;
    }
    // hideEvent() says this only at the moment of hiding; a stream that starts in a window already
    // hidden needs to be told here.
    if (!isVisible())
        emit changeDrawVideoFlag(m_nWinId, false);
    qDebug() << "Play state =" << state << ", nError =" << error << ", winId =" << m_nWinId
             << ", currPlayState =" << m_nPlayStatus;
    refreshPlayStatus(status, error);
}

bool VideoSubWin::titleStripContains(const QPoint &pos) const
{
    // The strip has no parent, so its position is global and must be mapped back before it can be
    // compared with pos.
    return m_pTitle && m_bShowTitle && m_pTitle->isVisible()
        && QRect(mapFromGlobal(m_pTitle->pos()), m_pTitle->size()).contains(pos);
}

void VideoSubWin::mousePressEvent(QMouseEvent *event)
{
    m_pressPoint = event->pos();
    if (titleStripContains(event->pos())) {
        // A press on the strip starts no drag and selects nothing here; ignoring it lets the
        // parent have it.
        event->ignore();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        // Empties the rectangle of the last drag. Without this, a click without movement would let
        // finishDrag() zoom into the old one.
        m_dragRect = QRect();
        m_bDragging = true;
        if (!m_bSelected) {
            // The drag is already marked as begun, so the press that selects a window can also go
            // on to draw a zoom rectangle.
            emit selectWindow(m_nWinId);
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

void VideoSubWin::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->pos();
    const bool isPlaying = m_nPlayStatus != MEDIAPLAY_STATUS_ABNORMAL
        && m_nPlayStatus != MEDIAPLAY_STATUS_STOP && m_nPlayStatus != MEDIAPLAY_STATUS_CONNECTING
        && m_nPlayStatus != MEDIAPLAY_STATUS_ERROR;
    if (m_bDragging && isPlaying) {
        const int top = m_bShowTitle ? 30 : 0;
        QRect rect;
        // With the title on, its 30 px at the top do not count. A position there or outside the
        // window leaves the rectangle empty, so releasing the button there zooms nothing.
        if (pos.x() >= 0 && pos.x() <= width() && pos.y() <= height() && pos.y() >= top) {
            // Works for any direction of the drag: from (200, 150) to (120, 90) it gives left 120,
            // top 90 and a size of 80 x 60.
            rect = QRect(qMin(m_pressPoint.x(), pos.x()), qMin(m_pressPoint.y(), pos.y()),
                qAbs(pos.x() - m_pressPoint.x()), qAbs(pos.y() - m_pressPoint.y()));
        }
        m_dragRect = rect;
        m_bRubberBand = true;
        // Keeps the small movement of a click from counting as a zoom: with Qt's default drag
        // distance of 10, the width must reach 15. The height is not tested.
        if (!m_bFourEye && !m_bFishEye && m_bZoomAllowed
            && rect.width() >= QApplication::startDragDistance() + 5) {
            m_bZoomed = true;
            // The rectangle is in this window's coordinates; taking off the play rectangle's
            // offset of 1 px turns x = 120 into 119.
            m_pPlayRect->showZoomRect(rect.translated(-m_pPlayRect->pos()));
        }
    }
    if (m_pTitle) {
        if (pos.x() > 0 && pos.x() < width() && pos.y() > 0 && pos.y() < 30 && m_bShowTitle
            && m_nPlayStatus != MEDIAPLAY_STATUS_STOP) {
            // A tool that no subsystem registered has no button.
            m_pTitle->setFishEyeAvailable(
                m_bFishEye && LiveViewToolRegistry::hasTool(LiveViewToolRegistry::FishEyeTool));
            m_pTitle->setFourEyeAvailable(
                m_bFourEye && LiveViewToolRegistry::hasTool(LiveViewToolRegistry::FourEyeTool));
            m_pTitle->set3DAvailable(LiveViewToolRegistry::hasTool(LiveViewToolRegistry::PtzPanelTool));
            m_pTitle->set3DEnabled(m_b3DCapable);
            m_pTitle->set3DState(m_b3DOn);
            // Computed at each move over the strip's area, since the window may have been moved or
            // resized since the strip was last shown.
            const QPoint at = mapToGlobal(QPoint(1, 1));
            m_pTitle->setGeometry(at.x(), at.y(), width() - 2, 30);
            m_pTitle->show();
        } else {
            m_pTitle->hide();
        }
    }
    if (!m_bDragging) {
        event->ignore();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

// Works with the rectangle of the last move, not with the point of release, and applies the same
// limit as mouseMoveEvent(), so that what was drawn is what is zoomed.
void VideoSubWin::finishDrag(QMouseEvent *event, bool mayZoom)
{
    const bool isPlaying = m_nPlayStatus != MEDIAPLAY_STATUS_ABNORMAL
        && m_nPlayStatus != MEDIAPLAY_STATUS_STOP && m_nPlayStatus != MEDIAPLAY_STATUS_CONNECTING
        && m_nPlayStatus != MEDIAPLAY_STATUS_ERROR;
    if (event->button() == Qt::LeftButton && m_bDragging && isPlaying
        && m_dragRect.width() >= QApplication::startDragDistance() + 5) {
        if (mayZoom && m_bZoomAllowed && !m_bFourEye && !m_bFishEye)
            emit zoomIn(m_dragRect.left(), m_dragRect.top(), m_dragRect.width(), m_dragRect.height());
        hideStreamInfoWidget();
    }
}

void VideoSubWin::mouseReleaseEvent(QMouseEvent *event)
{
    // The right button cancels a drag in progress and opens no menu. With the flags cleared, the
    // later release of the left button zooms nothing and only hides the overlay.
    if (event->button() == Qt::RightButton && m_bDragging && m_bRubberBand) {
        m_bRubberBand = false;
        m_bDragging = false;
        return;
    }
    m_pPlayRect->setOverlayVisible(false);
    if (event->button() == Qt::RightButton) {
        // A window keeps receiving the mouse while a button is held, so the release may lie
        // outside it; then no menu opens.
        if (rect().contains(event->pos())) {
            // The menu acts on this window: entries that go through the
            // selected window (full screen, the eye modes, continuous
            // snapshots) must find it selected.
            if (!m_bSelected)
                emit selectWindow(m_nWinId);
            QMenu *menu = contextMenu();
            if (menu && !menu->isEmpty())
                menu->popup(QCursor::pos());
        }
    } else {
        finishDrag(event, true);
    }
    m_bRubberBand = false;
    m_bDragging = false;
}

void VideoSubWin::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    emit doubleclicked(m_nWinId);
    // Comes after the signal, so that the overlays fit the new size if a receiver has already
    // resized the window.
    relayoutChildren();
}

void VideoSubWin::paintEvent(QPaintEvent *event)
{
    BaseWidget::paintEvent(event);
    QPainter painter(this);
    QPen pen(borderColor());
    pen.setWidth(1);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::BevelJoin);
    painter.setPen(pen);
    // The outline reaches one pixel beyond the given size, hence the - 1; it falls on the layout's
    // margin, where the play rectangle does not cover it.
    painter.drawRect(0, 0, width() - 1, height() - 1);
}

void VideoSubWin::showEvent(QShowEvent *event)
{
    if (m_bFirstShow) {
        m_bFirstShow = false;
        update();
    } else if (m_nPlayStatus == MEDIAPLAY_STATUS_NORMAL
        || (m_nPlayStatus >= MEDIAPLAY_STATUS_PAUSE && m_nPlayStatus <= MEDIAPLAY_STATUS_SPEED)) {
        setPlayRectUpdatesEnabled(true);
        update();
        // The range tests rely on the numeric order of the status values; reordering them would
        // change which windows ask for a redraw here.
        if (m_nPlayStatus >= MEDIAPLAY_STATUS_PAUSE && m_nPlayStatus <= MEDIAPLAY_STATUS_FRAME)
            emit playerRefresh(false, m_nWinId);
        setPlayRectUpdatesEnabled(false);
    }
    // Takes back what hideEvent() sent, and is sent on the first show as well.
    emit changeDrawVideoFlag(m_nWinId, true);
    BaseWidget::showEvent(event);
}

void VideoSubWin::hideEvent(QHideEvent *event)
{
    hideStreamInfoWidget();
    emit changeDrawVideoFlag(m_nWinId, false);
    BaseWidget::hideEvent(event);
}

void VideoSubWin::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayoutChildren();
    // In these two states the player is asked to draw again, so that the picture follows the new
    // size.
    if (m_nPlayStatus == MEDIAPLAY_STATUS_PLAYBACK || m_nPlayStatus == MEDIAPLAY_STATUS_FRAME)
        emit playerRefresh(false, m_nWinId);
}
