/*
 * Shows the video of an alarm in one player window, either live or as a short recorded clip around
 * the alarm time. showAlarmVideo looks up the channel, resets the controls through initForm and
 * emits playWndVideo. Commands travel to FormPlayer as signals of this dialog, and the player
 * answers with signals for state, playback time, end and error, which drive the buttons and the
 * slider. makeConnections joins the two, so initForm has to run before a command can arrive.
 * m_nVideoKind separates live from clip in most of the slots, and the clip bounds are kept as
 * seconds.
 */
#include "FormAlarmVideoWidget.h"

#include "AppGlobalCache.h"
#include "CustomSlider.h"
#include "FormPlayer.h"
#include "KptClient.h"
#include "StyleType.h"
#include "TimeConvert.h"
#include "VideoSubWin.h"
#include "ZqMessageBoxFlowDownWidget.h"

#include <QApplication>
#include <QDateTime>
#include <QDebug>
#include <QDesktopWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>

namespace {

// Used to read the alarm time as well as to write the times for the player and the download, so
// the text passed to showAlarmVideo must have this form.
const char kTimeFormat[] = "yyyy-MM-dd HH:mm:ss";
constexpr int kAlarmWindowKind = 8;
constexpr int kOpenWaitMs = 300;
// The last valid index of kSpeedLabels, while kNormalSpeedIndex points at "1x". The three have to
// change together.
constexpr int kMaxSpeedIndex = 6;
constexpr int kNormalSpeedIndex = 3;
const char *const kSpeedLabels[] = { "1/8x", "1/4x", "1/2x", "1x", "2x", "4x", "8x" };
const char kTalkIcon[] = ":/images/default/liveview/video_interPhone.png";
const char kTalkingIcon[] = ":images/default/liveview/video_interPhone_pressed.png";

// The parent owns the button. Without focus it leaves key presses to the dialog, whose event()
// looks for the shortcuts; a focused button would react to the space bar itself.
QPushButton *iconButton(QWidget *parent, const char *name, const char *icon, int size = 32)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(size, size);
    button->setIcon(QIcon(QLatin1String(icon)));
    button->setFocusPolicy(Qt::NoFocus);
    button->setFlat(true);
    return button;
}

// dateTimeToSeconds also fills its first argument; just the returned value is used here.
quint32 secondsOf(const QDateTime &dateTime)
{
    unsigned long seconds = 0;
    return TimeConvert::getInstance()->dateTimeToSeconds(seconds, dateTime);
}

} // namespace

// The dialog starts hidden and unconnected; the signals are joined later, in initForm.
FormAlarmVideoWidget::FormAlarmVideoWidget(QWidget *parent)
    : ZqDialog(parent)
{
    setObjectName(QStringLiteral("FormAlarmVideoWidget"));
    buildForm();
    hide();
}

// Stacks the title bar, the player, the clip controls and the live controls. Both control bars
// exist from the start, and showAlarmVideo decides which one shows.
void FormAlarmVideoWidget::buildForm()
{
    resize(500, 500);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(4);

    m_widgetTitle = new QWidget(this);
    m_widgetTitle->setObjectName(QStringLiteral("widgetTitle"));
    m_widgetTitle->setMaximumHeight(20);
    auto *title = new QHBoxLayout(m_widgetTitle);
    title->setContentsMargins(0, 0, 0, 0);
    m_labelIcon = new QLabel(m_widgetTitle);
    m_labelIcon->setObjectName(QStringLiteral("labelIcon"));
    m_labelIcon->setFixedSize(20, 20);
    m_labelIcon->setPixmap(QPixmap(QStringLiteral(":/images/default/title/alarm.png")));
    m_labelTitle = new QLabel(m_widgetTitle);
    m_labelTitle->setObjectName(QStringLiteral("labelTitle"));
    m_labelTitle->setTextFormat(Qt::PlainText);
    m_pushButtonClose = iconButton(m_widgetTitle, "pushButtonClose", ":/images/default/common/close.png", 20);
    title->addWidget(m_labelIcon);
    title->addWidget(m_labelTitle, 1);
    title->addWidget(m_pushButtonClose);
    column->addWidget(m_widgetTitle);

    m_player = new FormPlayer(this);
    m_player->setObjectName(QStringLiteral("alarmWidgetPlayer"));
    m_player->setPlayerType(kAlarmWindowKind);
    // There is a single window, which is why playing, seeking and talking all address window
    // number 1.
    m_player->setMaxWindowCount(1);
    m_player->setLayoutMode(0);
    column->addWidget(m_player, 1);

    m_widgetCtrl = new QWidget(this);
    m_widgetCtrl->setObjectName(QStringLiteral("widgetCtrl"));
    auto *ctrl = new QVBoxLayout(m_widgetCtrl);
    ctrl->setContentsMargins(0, 0, 0, 0);
    m_slider = new CustomSlider(m_widgetCtrl);
    m_slider->setObjectName(QStringLiteral("horizontalSliderProgress"));
    m_slider->setOrientation(Qt::Horizontal);
    // One slider step is one second of the clip, so slider values can be added directly to
    // m_nClipStart.
    m_slider->setRange(0, kClipSeconds);
    ctrl->addWidget(m_slider);
    m_ctrlRow = new QHBoxLayout;
    m_pushButtonPlayVideo = iconButton(m_widgetCtrl, "pushButtonPlayVideo", ":/images/default/playback/play.png");
    m_pushButtonPause = iconButton(m_widgetCtrl, "pushButtonPause", ":/images/default/playback/pause.png");
    m_pushButtonSpeedDown =
        iconButton(m_widgetCtrl, "pushButtonSpeedDown", ":/images/default/playback/slower.png");
    m_labelSpeed = new QLabel(m_widgetCtrl);
    m_labelSpeed->setObjectName(QStringLiteral("labelSpeed"));
    m_labelSpeed->setAlignment(Qt::AlignCenter);
    m_labelSpeed->setMinimumWidth(36);
    m_pushButtonSpeedUp = iconButton(m_widgetCtrl, "pushButtonSpeedUp", ":/images/default/playback/faster.png");
    m_pushButtonDownloadVideo =
        iconButton(m_widgetCtrl, "pushButtonDownloadVideo", ":/images/default/table/op_download.png");
    m_pushButtonFullScreen =
        iconButton(m_widgetCtrl, "pushButtonFullScreen", ":/images/default/preview/fullscreen.png");
    // Kept as a member because setControlLayout takes it out of the row and puts it back
    // elsewhere.
    m_ctrlSpacer = new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_labelCurrTime = new QLabel(m_widgetCtrl);
    m_labelCurrTime->setObjectName(QStringLiteral("labelCurrTime"));
    m_labelSlash = new QLabel(m_widgetCtrl);
    m_labelSlash->setObjectName(QStringLiteral("label"));
    m_labelTotalTime = new QLabel(m_widgetCtrl);
    m_labelTotalTime->setObjectName(QStringLiteral("labelTotalTime"));
    for (QWidget *widget : std::initializer_list<QWidget *> { m_pushButtonPlayVideo, m_pushButtonPause,
             m_pushButtonSpeedDown, m_labelSpeed, m_pushButtonSpeedUp, m_pushButtonDownloadVideo,
             m_pushButtonFullScreen })
        m_ctrlRow->addWidget(widget);
    m_ctrlRow->addItem(m_ctrlSpacer);
    m_ctrlRow->addWidget(m_labelCurrTime);
    m_ctrlRow->addWidget(m_labelSlash);
    m_ctrlRow->addWidget(m_labelTotalTime);
    ctrl->addLayout(m_ctrlRow);
    column->addWidget(m_widgetCtrl);

    m_widgetLive = new QWidget(this);
    m_widgetLive->setObjectName(QStringLiteral("widget"));
    m_widgetLive->setMaximumHeight(32);
    auto *live = new QHBoxLayout(m_widgetLive);
    live->setContentsMargins(0, 0, 0, 0);
    m_pushButtonTalk = iconButton(m_widgetLive, "pushButtonTalk", kTalkIcon);
    m_pushButtonTalk->setMaximumSize(32, 32);
    m_pushButtonLiveFullScreen =
        iconButton(m_widgetLive, "pushButtonLiveFullScreen", ":/images/default/preview/fullscreen.png");
    live->addWidget(m_pushButtonTalk);
    live->addStretch(1);
    live->addWidget(m_pushButtonLiveFullScreen);
    column->addWidget(m_widgetLive);
    m_widgetLive->hide();
}

// An index outside the table gives an empty text instead of reading past the array.
QString FormAlarmVideoWidget::speedLabel(int index)
{
    if (index < 0 || index > kMaxSpeedIndex)
        return QString();
    return QLatin1String(kSpeedLabels[index]);
}

// The way back from secondsOf, through the same TimeConvert.
QString FormAlarmVideoWidget::timeText(quint32 seconds)
{
    QDateTime dateTime;
    TimeConvert::getInstance()->secondsToDateTime(seconds, dateTime);
    return dateTime.toString(QLatin1String(kTimeFormat));
}

// Joins the buttons to the slots, the dialog's command signals to the player and the player's
// reports to the dialog. A control added to one of the connect blocks also needs its disconnect
// above them.
void FormAlarmVideoWidget::makeConnections()
{
    // Removed first, so that running initForm again does not double them.
    disconnect(m_pushButtonClose, nullptr, this, nullptr);
    disconnect(m_pushButtonDownloadVideo, nullptr, this, nullptr);
    disconnect(m_pushButtonPause, nullptr, this, nullptr);
    disconnect(m_pushButtonPlayVideo, nullptr, this, nullptr);
    disconnect(m_pushButtonFullScreen, nullptr, this, nullptr);
    disconnect(m_pushButtonLiveFullScreen, nullptr, this, nullptr);
    disconnect(m_pushButtonSpeedDown, nullptr, this, nullptr);
    disconnect(m_pushButtonSpeedUp, nullptr, this, nullptr);
    disconnect(m_pushButtonTalk, nullptr, this, nullptr);
    disconnect(m_slider, nullptr, this, nullptr);
    disconnect(m_player, nullptr, this, nullptr);
    // This covers the opposite direction, from the dialog to the player. Without it a second
    // initForm would send each command, such as a seek, twice.
    disconnect(this, nullptr, m_player, nullptr);

    connect(m_pushButtonClose, &QPushButton::clicked, this, &FormAlarmVideoWidget::slot_close);
    connect(m_pushButtonDownloadVideo, &QPushButton::clicked, this, &FormAlarmVideoWidget::slot_download);
    connect(m_pushButtonPause, &QPushButton::clicked, this, &FormAlarmVideoWidget::slot_pause);
    connect(m_pushButtonPlayVideo, &QPushButton::clicked, this, &FormAlarmVideoWidget::slot_play);
    connect(m_pushButtonFullScreen, &QPushButton::clicked, this, &FormAlarmVideoWidget::slot_fullScreen);
    connect(m_pushButtonLiveFullScreen, &QPushButton::clicked, this, &FormAlarmVideoWidget::slot_fullScreen);
    connect(m_pushButtonSpeedDown, &QPushButton::clicked, this, &FormAlarmVideoWidget::slot_speedDown);
    connect(m_pushButtonSpeedUp, &QPushButton::clicked, this, &FormAlarmVideoWidget::slot_speedUp);
    connect(m_pushButtonTalk, &QPushButton::clicked, this, &FormAlarmVideoWidget::on_pushButtonTalk_clicked);
    connect(m_slider, &CustomSlider::sliderClicked, this, &FormAlarmVideoWidget::slot_getTime);

    connect(this, &FormAlarmVideoWidget::fullScreen, m_player, &FormPlayer::slot_setFullScreen);
    connect(this, &FormAlarmVideoWidget::pause, m_player, &FormPlayer::pause);
    connect(this, &FormAlarmVideoWidget::speedPlay, m_player, &FormPlayer::speedPlay);
    connect(this, &FormAlarmVideoWidget::continuePlay, m_player, &FormPlayer::continuePlay);
    connect(this, &FormAlarmVideoWidget::playWndVideo, m_player, &FormPlayer::playWndVideo);
    connect(this, &FormAlarmVideoWidget::stopAllPlayerVideo, m_player, &FormPlayer::stopAllPlayerVideo);
    connect(this, &FormAlarmVideoWidget::locateTime, m_player, &FormPlayer::locateTime);

    connect(m_player, &FormPlayer::sendMousePos, this, &FormAlarmVideoWidget::slot_sendMousePos);
    connect(m_player, &FormPlayer::playbackTime, this, &FormAlarmVideoWidget::slot_playbackTime);
    connect(m_player, &FormPlayer::hideWnd, this, &FormAlarmVideoWidget::slot_hideWnd);
    connect(m_player, &FormPlayer::showWnd, this, &FormAlarmVideoWidget::slot_showWnd);
    connect(m_player, &FormPlayer::refreshCtrlState, this, &FormAlarmVideoWidget::slot_refreshCtrlState);
    connect(m_player, &FormPlayer::readFileFinish, this, &FormAlarmVideoWidget::slot_readFileFinish);
    connect(m_player, &FormPlayer::happenError, this, &FormAlarmVideoWidget::slot_happenError);
    connect(m_player, &FormPlayer::ctrlTalkOpenSuccess, this, &FormAlarmVideoWidget::ctrlTalkOpenSuccess);
    // Full screen requested inside the player takes the same path as the button, so the state and
    // the tooltip stay in step.
    connect(m_player, &FormPlayer::fullScreen, this, &FormAlarmVideoWidget::slot_fullScreen);
    connect(m_player, &FormPlayer::lockscreen, this, &FormAlarmVideoWidget::lockscreen);
}

// Returns the dialog to the state before playback; both showAlarmVideo and setShowMode call it. It
// zeroes the clip bounds, so they have to be set after it.
void FormAlarmVideoWidget::initForm()
{
    initTranslation();
    makeConnections();
    // Comes before applyPlayState(1): index 3 enables both speed buttons, and state 1 then
    // disables them until the player reports that it plays.
    setSpeedIndex(kNormalSpeedIndex);
    m_bTalking = false;
    // Lets the next playback report set the clip's start. m_nSeekTime at 0 below means that no
    // jump is pending.
    m_bFirstReport = true;
    m_bFinished = false;
    m_nSeekTime = 0;
    m_nLastPlayTime = 0;
    m_nClipStart = 0;
    m_nClipEnd = 0;
    m_labelCurrTime->setText(QStringLiteral("00:00:00"));
    m_labelSlash->setText(QStringLiteral("/"));
    // A fixed text, as are the end times in initCtrlState and slot_readFileFinish. They have to be
    // changed along with kClipSeconds.
    m_labelTotalTime->setText(QStringLiteral("00:00:30"));
    applyPlayState(1);
    m_slider->setValue(0);
    m_slider->setSliderEnabled(false);
    m_slider->setHoverEffect(true);
    setWidgetStyle(m_pushButtonTalk, ButtonLight);
    m_pushButtonTalk->setIcon(QIcon(QLatin1String(kTalkIcon)));
    if (m_nShowMode == 1)
        showInCenter();
}

void FormAlarmVideoWidget::initTranslation()
{
    m_pushButtonClose->setToolTip(tr("TK_Close"));
    m_pushButtonDownloadVideo->setToolTip(tr("TK_Download"));
    m_pushButtonPause->setToolTip(tr("TK_Pause"));
    m_pushButtonPlayVideo->setToolTip(tr("TK_Play"));
    m_pushButtonSpeedDown->setToolTip(tr("TK_SlowPlay"));
    m_pushButtonSpeedUp->setToolTip(tr("TK_FastPlay"));
    // Depends on the player's state, so a change of language during full screen keeps the "exit"
    // wording.
    const QString fullScreenTip = m_player->isFullScreen() ? tr("TK_ExitFullScreen") : tr("TK_FullScreen");
    m_pushButtonFullScreen->setToolTip(fullScreenTip);
    m_pushButtonLiveFullScreen->setToolTip(fullScreenTip);
}

// Opens the video and returns true once the play command is out, which does not yet mean that a
// picture has arrived. An unknown channel or an id of 0 or less closes the dialog and returns
// false; by then the title and the channel uid have already been replaced. The alarm time is read
// for a clip only.
bool FormAlarmVideoWidget::showAlarmVideo(
    int kind, const QString &channelUid, const QString &alarmTime, const QString &title, bool wait)
{
    m_strChannelUid = channelUid;
    m_labelTitle->setText(title);
    const OstrelChannel *channel = KptClient::getInstance()->getChannelByUid(channelUid.toStdString());
    if (!channel) {
        qDebug() << "pChannel is NULL!";
        closeDialog();
        return false;
    }
    const int channelId = channel->get_id();
    if (channelId <= 0) {
        qDebug() << "ChannelId is less than 0!";
        closeDialog();
        return false;
    }
    // Set before the play command, because the slots that take the player's reports look at it.
    m_nVideoKind = kind;
    m_widgetCtrl->setVisible(kind != kLive);
    m_widgetLive->setVisible(kind == kLive);
    initForm();
    // Blocks the calling thread for 300 ms before the command goes to the player.
    if (wait)
        QThread::msleep(kOpenWaitMs);
    if (kind == kLive) {
        // Live video has no time range, so the three time texts stay empty.
        emit playWndVideo(1, channelId, kLive, QString(), QString(), QString());
    } else {
        const QDateTime at = QDateTime::fromString(alarmTime, QLatin1String(kTimeFormat));
        const quint32 t = secondsOf(at);
        // These bounds are provisional, worked out from the alarm time and used for the request.
        // The first playback report moves both of them to the time of the first frame.
        m_nClipStart = t - kClipHalfSeconds;
        m_nLastPlayTime = m_nClipStart;
        m_nClipEnd = m_nClipStart + kClipSeconds;
        const QString start = timeText(m_nClipStart);
        emit playWndVideo(1, channelId, kClip, start, start, timeText(m_nClipEnd));
    }
    activateWindow();
    return true;
}

// Puts the clip controls into their end position: slider full and everything but full screen
// disabled. A later state report through applyPlayState enables them again.
void FormAlarmVideoWidget::initCtrlState()
{
    m_slider->setValue(kClipSeconds);
    m_labelCurrTime->setText(QStringLiteral("00:00:30"));
    for (QWidget *widget : std::initializer_list<QWidget *> { m_slider, m_pushButtonPlayVideo, m_pushButtonPause,
             m_pushButtonSpeedDown, m_pushButtonSpeedUp, m_pushButtonDownloadVideo })
        widget->setEnabled(false);
    if (!m_bKeepVideoAtEnd)
        stopVideo();
}

// Mode 1 makes the dialog a window of its own, with a title bar and modal to its parent window;
// the other mode embeds it without a title. It resets the form through initForm, so call it before
// showAlarmVideo, not while a clip runs.
void FormAlarmVideoWidget::setShowMode(int mode)
{
    m_nShowMode = mode;
    if (mode == 1) {
        // Qt hides a widget when its window flags change. In mode 1 initForm then calls
        // showInCenter; in the other mode showing the dialog again is left to the caller.
        setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
        setWindowModality(Qt::WindowModal);
        m_widgetTitle->show();
    } else {
        setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
        setWindowModality(Qt::NonModal);
        m_widgetTitle->hide();
        m_widgetLive->hide();
    }
    initForm();
    activateWindow();
}

// Mode 0 puts full screen right after download and shows the whole bar. Any other mode moves it to
// the right edge and hides the download button, the slider and the times.
void FormAlarmVideoWidget::setControlLayout(int mode)
{
    // Both items are taken out before being put back, otherwise the row would hold them twice.
    // Removing them from the layout does not delete them.
    m_ctrlRow->removeWidget(m_pushButtonFullScreen);
    m_ctrlRow->removeItem(m_ctrlSpacer);
    // The row begins with play, pause, slower, speed, faster and download at 0 to 5, so full
    // screen goes to 6 and the spacer to 7.
    const int at = m_ctrlRow->indexOf(m_pushButtonDownloadVideo) + 1;
    if (mode == 0) {
        m_ctrlRow->insertWidget(at, m_pushButtonFullScreen);
        m_ctrlRow->insertItem(at + 1, m_ctrlSpacer);
    } else {
        m_ctrlRow->addItem(m_ctrlSpacer);
        m_ctrlRow->addWidget(m_pushButtonFullScreen);
    }
    const bool full = mode == 0;
    for (QWidget *widget : std::initializer_list<QWidget *> {
             m_pushButtonDownloadVideo, m_slider, m_labelSlash, m_labelCurrTime, m_labelTotalTime })
        widget->setVisible(full);
    // This layout belongs to recorded video, so the slots and controlBar() must take the clip's
    // path even before showAlarmVideo has run.
    m_nVideoKind = kClip;
}

void FormAlarmVideoWidget::setIconStyle(const QString &styleSheet)
{
    m_labelIcon->setStyleSheet(styleSheet);
}

// Changes the label and the buttons but sends nothing to the player; the callers emit the command
// themselves. At index 0 the slower button is off, at 6 the faster one.
void FormAlarmVideoWidget::setSpeedIndex(int index)
{
    m_nSpeedIndex = index;
    m_labelSpeed->setText(speedLabel(index));
    m_pushButtonSpeedDown->setEnabled(index > 0);
    m_pushButtonSpeedUp->setEnabled(index < kMaxSpeedIndex);
}

// Turns the player's state number into button states. By the messages in slot_play, 1 is stopped
// and 3 is playing. Play and pause share one place: states 3 and 8 show pause, 5 and 7 show play.
void FormAlarmVideoWidget::applyPlayState(int state)
{
    m_nPlayState = state;
    // CustomSlider's own flag, separate from QWidget's setEnabled that some of the states also
    // use. It is written only when it changes.
    auto sliderFlag = [this](bool on) {
        if (m_slider->isSliderEnabled() != on)
            m_slider->setSliderEnabled(on);
    };
    switch (state) {
    case 1:
        m_pushButtonPlayVideo->setEnabled(false);
        m_pushButtonPause->setEnabled(false);
        m_pushButtonDownloadVideo->setEnabled(false);
        m_pushButtonSpeedUp->setEnabled(false);
        m_pushButtonSpeedDown->setEnabled(false);
        m_slider->setRange(0, kClipSeconds);
        m_slider->setValue(0);
        sliderFlag(false);
        break;
    case 3:
    case 8:
        m_pushButtonPlayVideo->setEnabled(true);
        m_pushButtonPause->setEnabled(true);
        m_pushButtonPlayVideo->hide();
        m_pushButtonPause->show();
        m_pushButtonDownloadVideo->setEnabled(true);
        // State 8 leaves the speed buttons as they were; state 3 sets them from the current index,
        // so at "8x" the faster button stays off.
        if (state == 3) {
            m_pushButtonSpeedUp->setEnabled(m_nSpeedIndex < kMaxSpeedIndex);
            m_pushButtonSpeedDown->setEnabled(m_nSpeedIndex > 0);
        }
        m_slider->setEnabled(true);
        sliderFlag(true);
        break;
    // The slider stays enabled here, so the user can still jump while speed and download are off.
    case 5:
        m_pushButtonPlayVideo->setEnabled(true);
        m_pushButtonPause->setEnabled(true);
        m_pushButtonPlayVideo->show();
        m_pushButtonPause->hide();
        m_pushButtonDownloadVideo->setEnabled(false);
        m_pushButtonSpeedUp->setEnabled(false);
        m_pushButtonSpeedDown->setEnabled(false);
        m_slider->setEnabled(true);
        break;
    // Differs from state 5 in the speed buttons, which follow the current index instead of being
    // switched off.
    case 7:
        m_pushButtonPlayVideo->setEnabled(true);
        m_pushButtonPause->setEnabled(true);
        m_pushButtonPlayVideo->show();
        m_pushButtonPause->hide();
        m_pushButtonDownloadVideo->setEnabled(false);
        m_pushButtonSpeedUp->setEnabled(m_nSpeedIndex < kMaxSpeedIndex);
        m_pushButtonSpeedDown->setEnabled(m_nSpeedIndex > 0);
        sliderFlag(true);
        break;
    // Any other number is remembered in m_nPlayState, but the controls keep their look.
    default:
        break;
    }
}

// The live bar has none of these controls, so live reports are dropped before they touch the
// clip's state.
void FormAlarmVideoWidget::slot_refreshCtrlState(int state)
{
    if (m_nVideoKind == kLive)
        return;
    applyPlayState(state);
}

// Moves the slider and the time label with the playback. If the first report says 1000, the clip
// starts at 1000; a report of 1007 then shows 00:00:07, and a late one of 1005 is dropped so that
// the slider does not step back. Once the clip has finished, reports are ignored until a jump or a
// new initForm.
void FormAlarmVideoWidget::slot_playbackTime(unsigned long playTime, unsigned long reportTime)
{
    if (m_nVideoKind == kLive || m_bFinished)
        return;
    const quint32 played = quint32(playTime);
    // After a jump, m_nSeekTime holds the clock second of the click. With a click at 5000, a
    // report made at 5000 is dropped and one made at 5001 counts. Without this, a report still on
    // its way would pull the slider back to the old place.
    if (m_nSeekTime != 0 && quint32(reportTime) <= m_nSeekTime)
        return; // made before the jump
    // The check for rising times applies only when no jump is pending, as a jump backwards rightly
    // brings a smaller time.
    if (m_nSeekTime == 0) {
        if (m_bFirstReport) {
            // The clip runs from the first frame the recorder delivers.
            m_bFirstReport = false;
            m_nClipStart = played;
            m_nClipEnd = played + kClipSeconds;
        } else if (played <= m_nLastPlayTime) {
            return;
        }
    }
    // The first report accepted after a jump becomes the new reference and ends the waiting for
    // it.
    m_nLastPlayTime = played;
    m_nSeekTime = 0;
    // Unsigned on purpose: a time before the clip's start also counts as the end.
    quint32 elapsed = played - m_nClipStart;
    // With the start at 1000 and a played time of 998, the subtraction wraps to 4294967294, which
    // is cut to kClipSeconds like any time past the end.
    if (elapsed > quint32(kClipSeconds))
        elapsed = kClipSeconds;
    // Only the seconds vary, padded to two digits, so 7 becomes 00:00:07. The fixed minutes limit
    // this label to clips shorter than a minute.
    m_labelCurrTime->setText(QStringLiteral("00:00:%1").arg(elapsed, 2, 10, QLatin1Char('0')));
    m_slider->setRange(0, kClipSeconds);
    m_slider->setValue(int(elapsed));
}

// Jumps to the clicked second of the clip; fractions are cut off, so 12.8 goes to second 12.
// Clearing m_bFinished lets reports count again after the clip had run to its end.
void FormAlarmVideoWidget::slot_getTime(float value)
{
    // Stamped before locateTime goes out, so that slot_playbackTime can tell old reports from new
    // ones.
    m_nSeekTime = secondsOf(QDateTime::currentDateTime());
    const int seconds = int(value);
    m_slider->setValue(seconds);
    m_bFinished = false;
    setSpeedIndex(kNormalSpeedIndex);
    emit locateTime(1, m_nClipStart + quint32(seconds), m_nClipStart, m_nClipEnd);
}

// Chooses the player type by m_nVideoKind, which must therefore still describe the running video
// when this is called.
void FormAlarmVideoWidget::stopVideo()
{
    emit stopAllPlayerVideo(m_nVideoKind == kLive ? LivePlayer : RecordPlayer);
}

// m_bFinished is set first, so that reports arriving late cannot move the slider back from the
// end. m_bKeepVideoAtEnd leaves the player open instead of stopping it.
void FormAlarmVideoWidget::slot_readFileFinish()
{
    m_bFinished = true;
    m_slider->setValue(kClipSeconds);
    m_labelCurrTime->setText(QStringLiteral("00:00:30"));
    if (!m_bKeepVideoAtEnd)
        stopVideo();
}

// The error code is not used: any error in a clip disables its controls except full screen. Live
// video ignores the report.
void FormAlarmVideoWidget::slot_happenError(int)
{
    if (m_nVideoKind == kLive)
        return;
    for (QWidget *widget : std::initializer_list<QWidget *> { m_slider, m_pushButtonPlayVideo, m_pushButtonPause,
             m_pushButtonSpeedDown, m_pushButtonSpeedUp, m_pushButtonDownloadVideo })
        widget->setEnabled(false);
    if (!m_bKeepVideoAtEnd)
        stopVideo();
}

// Resumes a paused clip; it does not open one. In state 1 there is nothing to continue, so a
// stopped clip has to be opened again with showAlarmVideo. The speed display returns to "1x"
// before the command goes out.
void FormAlarmVideoWidget::slot_play()
{
    if (m_nPlayState == 3) {
        qDebug() << "It is playing!";
        return;
    }
    if (m_nPlayState == 1) {
        qDebug() << "now it is stopped, you can not use play button!";
        return;
    }
    setSpeedIndex(kNormalSpeedIndex);
    emit continuePlay(true);
}

// The buttons are not switched here; that happens when the player reports its new state.
void FormAlarmVideoWidget::slot_pause()
{
    emit pause(true);
}

void FormAlarmVideoWidget::slot_speedDown()
{
    m_pushButtonSpeedUp->setEnabled(true);
    if (m_nSpeedIndex <= 0)
        return;
    // The index is lowered first, so the player receives the new value: from 3 ("1x") the command
    // carries 2 ("1/2x").
    setSpeedIndex(m_nSpeedIndex - 1);
    emit speedPlay(m_nSpeedIndex, true);
}

void FormAlarmVideoWidget::slot_speedUp()
{
    m_pushButtonSpeedDown->setEnabled(true);
    if (m_nSpeedIndex >= kMaxSpeedIndex)
        return;
    // From 5 ("4x") this goes to 6 ("8x"), and setSpeedIndex then disables the faster button.
    setSpeedIndex(m_nSpeedIndex + 1);
    emit speedPlay(m_nSpeedIndex, true);
}

// Asks the owner to download by signal. The range is the clip as the first playback report set it,
// or the provisional one before that.
void FormAlarmVideoWidget::slot_download()
{
    setTips(tr("TK_StartDownLoadTip"), ZqMessageBoxFlowDownWidget::Success);
    emit download(m_strChannelUid, timeText(m_nClipStart), timeText(m_nClipEnd));
}

// The bar that belongs to the current kind of video, used where a bar is shown over the picture or
// put back into the dialog.
QWidget *FormAlarmVideoWidget::controlBar() const
{
    return m_nVideoKind == kLive ? m_widgetLive : m_widgetCtrl;
}

QPushButton *FormAlarmVideoWidget::fullScreenButton() const
{
    return m_nVideoKind == kLive ? m_pushButtonLiveFullScreen : m_pushButtonFullScreen;
}

// Toggles from the player's own state. The new state is stored before the signal goes out, so
// whatever reacts to the signal already finds isFullScreen() up to date.
void FormAlarmVideoWidget::slot_fullScreen()
{
    const bool entering = !m_player->isFullScreen();
    m_player->setFullScreenState(entering);
    fullScreenButton()->setToolTip(entering ? tr("TK_ExitFullScreen") : tr("TK_FullScreen"));
    emit fullScreen(entering);
}

// Outside full screen Escape does nothing here, and event() still consumes the key.
void FormAlarmVideoWidget::doEscKeyPress()
{
    if (m_player->isFullScreen())
        slot_fullScreen();
}

// Works in full screen only, where the control bar is out of sight. With a video height of 1080
// and a bar of 60, a pointer at 1021 brings up the hidden bar with its top at 1020.
void FormAlarmVideoWidget::slot_sendMousePos(int y)
{
    if (!m_player->isFullScreen())
        return;
    QWidget *bar = controlBar();
    const int videoHeight = m_player->height();
    const int barHeight = bar->sizeHint().height();
    if (y > videoHeight - barHeight && !bar->isVisible()) {
        // The bar becomes a window of its own so that it can lie over the full-screen picture;
        // slot_showWnd turns it back into a part of the dialog.
        bar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
        const QList<QScreen *> screens = QGuiApplication::screens();
        // On the first screen the bar starts at x 0. On another one it takes that screen's left
        // edge and width, so a second screen beginning at 1920 puts it at 1920.
        QScreen *own = screen();
        if (!own || screens.isEmpty() || own == screens.first())
            bar->setGeometry(0, videoHeight - barHeight, m_player->width(), barHeight);
        else
            bar->setGeometry(
                own->geometry().left(), videoHeight - barHeight, own->geometry().width(), barHeight);
        bar->show();
    } else if (bar->isVisible()) {
        bar->hide();
    }
}

// Hides both bars, whichever kind is playing, since either may have been left visible.
void FormAlarmVideoWidget::slot_hideWnd()
{
    m_widgetCtrl->hide();
    m_widgetLive->hide();
    m_player->hide();
}

// The flags are reset before show(), because changing them hides the widget. Only the bar of the
// current kind comes back.
void FormAlarmVideoWidget::slot_showWnd()
{
    m_player->setWindowFlags(Qt::SubWindow);
    QWidget *bar = controlBar();
    bar->setWindowFlags(Qt::SubWindow);
    m_player->show();
    bar->show();
}

// Asks the player's window to switch talking on or off. m_bTalking does not change here but when
// ctrlTalkOpenSuccess brings the answer. The window is remembered so that slot_close can end the
// talk.
void FormAlarmVideoWidget::on_pushButtonTalk_clicked()
{
    m_talkWindow = m_player->getSubWin(1);
    if (m_talkWindow)
        emit m_talkWindow->ctrlTalk(m_talkWindow->getWinId(), !m_bTalking);
}

void FormAlarmVideoWidget::ctrlTalkOpenSuccess(bool ok)
{
    m_bTalking = ok;
    m_pushButtonTalk->setIcon(QIcon(QLatin1String(ok ? kTalkingIcon : kTalkIcon)));
}

// Talking ends first, then the video, and the dialog closes last, so both commands go out before
// the dialog does.
void FormAlarmVideoWidget::slot_close()
{
    if (m_talkWindow && m_bTalking)
        emit m_talkWindow->ctrlTalk(m_talkWindow->getWinId(), false);
    stopVideo();
    closeDialog();
}

// Takes key presses before the dialog's normal handling. A press is consumed without effect when
// the window is inactive or hidden, or when the key gives a blank text. The shortcuts are compared
// before Escape, so one of them set to Escape would win.
bool FormAlarmVideoWidget::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        if (!isActiveWindow() || !isVisible())
            return true;
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = AppGlobalCache::keyEventToString(key);
        if (text.trimmed().isEmpty())
            return true;
        AppGlobalCache *cache = AppGlobalCache::getInstance();
        // Reloaded at each press, so a shortcut changed in the meantime applies without reopening
        // the dialog.
        cache->refreshShortcuts();
        if (text == cache->getPreviewFullScreenShortcut()) {
            slot_fullScreen();
            return true;
        }
        if (text == cache->getLockScreenShortcut()) {
            emit lockscreen();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            doEscKeyPress();
            return true;
        }
    }
    // Embedded in another window (mode 0), the remaining keys stop here; in mode 1 they go on to
    // ZqDialog.
    if (m_nShowMode == 0 && event->type() == QEvent::KeyPress)
        return true;
    return ZqDialog::event(event);
}
