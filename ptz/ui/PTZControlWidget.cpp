/*
 * Steers the camera of the selected window: motion, zoom, focus, iris, light, wiper, presets and
 * cruises. Selecting a window fills one shared request record and asks for the camera's PTZ
 * ability; the answer enables the controls and then requests the preset and cruise lists. Commands
 * go out through the parameter manager with that record, so its channel must be right before each
 * send. Answers return later as events, matched by request handle to the channel they were asked
 * for. Two stop codes are remembered, one for a button still held and one for a motion still
 * running, so that a movement can be ended when the selection changes.
 */
#include "PTZControlWidget.h"

#include "ChannelRights.h"
#include "FormPTZBallWidget.h"
#include "KeyboardWidget.h"
#include "PTZActionListWidget.h"

#include <KPTAsyncMessageRecvEvent.h>
#include <KPTClientDeviceParamManager.h>
#include <KPTErrorCodeTranslator.h>
#include <KptClient.h>
#include <PtzActionCodes.h>

#include <OstrelMessages.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// These are stored as item data in the function box and are not row numbers. On a camera with
// cruises but no presets, row 0 carries the value 1.
constexpr int kPresets = 0;
constexpr int kCruises = 1;
const char *const kFunctionIcon = ":/images/default/liveview/presetS.png";

// Only four values are ruled out, so any other status, 3 or 5 for instance, counts as playing.
bool isPlaying(int playStatus)
{
    // abnormal, stopped, connecting and error windows are not steered
    return playStatus != 0 && playStatus != 1 && playStatus != 2 && playStatus != 4;
}

// The parent owns the button. Without a focus policy a click leaves the keyboard focus where it
// was, so pressing a button does not by itself end an edit in the speed field.
QPushButton *makeButton(QWidget *parent, const char *name, int side)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(side, side);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

// Creates the widgets only; signals are connected in initForm(). The -1 values match no real
// window, so the first accepted selection is seen as a change, and refreshOnShow makes the first
// show with a valid channel ask for the ability.
PTZControlWidget::PTZControlWidget(QWidget *parent)
    : liveviewOperatorWinWidget(parent)
{
    setObjectName(QStringLiteral("PTZControlWidget"));
    channelId = -1;
    playStatus = -1;
    validChannel = false;
    refreshOnShow = true;
    buildForm();
}

// Builds the layout from top to bottom: ball, speed, reason label, two button rows, function
// choice, edit row and editor. Everything is created under this widget or the edit row, so Qt's
// parent ownership deletes it with the panel.
void PTZControlWidget::buildForm()
{
    resize(301, 487);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    // Left and top are fixed, while right and bottom keep the margins the layout already has from
    // the style.
    layout->setContentsMargins(0, 20, layout->contentsMargins().right(), layout->contentsMargins().bottom());

    auto *padRow = new QHBoxLayout;
    m_pBall = new FormPTZBallWidget(this, true);
    m_pBall->setObjectName(QStringLiteral("ptzBallWidget"));
    m_pBall->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_pBall->setMinimumHeight(150);
    padRow->addStretch();
    padRow->addWidget(m_pBall, 1);
    padRow->addStretch();
    // The ball row and the stretch at the end of the layout both have factor 1, so spare height is
    // shared between them rather than going to the ball alone.
    layout->addLayout(padRow, 1);

    auto *speedRow = new QHBoxLayout;
    speedRow->setSpacing(5);
    speedRow->setContentsMargins(0, 0, 10, 0);
    m_pSlider = new QSlider(Qt::Horizontal, this);
    m_pSlider->setObjectName(QStringLiteral("horizontalSlider"));
    m_pSlider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pLineEdit = new QLineEdit(this);
    m_pLineEdit->setObjectName(QStringLiteral("lineEdit"));
    m_pLineEdit->setMaximumWidth(30);
    speedRow->addWidget(m_pSlider);
    speedRow->addWidget(m_pLineEdit);
    layout->addLayout(speedRow);

    // Why the panel is off, when it is.
    m_pLabel = new QLabel(this);
    m_pLabel->setObjectName(QStringLiteral("label"));
    m_pLabel->setWordWrap(true);
    layout->addWidget(m_pLabel);

    auto *row1 = new QHBoxLayout;
    row1->setSpacing(0);
    row1->setContentsMargins(0, 0, 0, 0);
    m_pAmplifier = makeButton(this, "pushButtonAmplifier", 32);
    m_pShrink = makeButton(this, "pushButtonShrink", 32);
    m_pRingPlus = makeButton(this, "pushButtonRingPlus", 32);
    m_pRingReduce = makeButton(this, "pushButtonRingReduce", 32);
    m_pPerifocus = makeButton(this, "pushButtonPerifocus", 32);
    m_pAfocal = makeButton(this, "pushButtonAfocal", 32);
    for (QPushButton *b : { m_pAmplifier, m_pShrink, m_pRingPlus, m_pRingReduce, m_pPerifocus, m_pAfocal })
        row1->addWidget(b);
    layout->addLayout(row1);

    auto *row2 = new QHBoxLayout;
    row2->setSpacing(5);
    row2->setContentsMargins(0, 0, 0, 0);
    m_pFocus = makeButton(this, "pushButtonFocus", 32);
    m_pNorth = makeButton(this, "pushButtonNorth", 32);
    m_pBrush = makeButton(this, "pushButtonBrush", 32);
    m_pLight = makeButton(this, "pushButtonLight", 32);
    for (QPushButton *b : { m_pFocus, m_pNorth, m_pBrush, m_pLight })
        row2->addWidget(b);
    row2->addStretch();
    layout->addLayout(row2);

    auto *functionRow = new QHBoxLayout;
    functionRow->setSpacing(5);
    functionRow->setContentsMargins(0, 5, 10, 0);
    m_pComboFunction = new QComboBox(this);
    m_pComboFunction->setObjectName(QStringLiteral("comboBoxFunction"));
    m_pKeyboard = makeButton(this, "pushButtonKeyboard", 32);
    functionRow->addWidget(m_pComboFunction);
    functionRow->addWidget(m_pKeyboard);
    layout->addLayout(functionRow);

    // The sub-function box and its buttons sit in a widget of their own so that slot_Edit() and
    // slot_quitUi() can hide and show the whole row at once while the editor takes its place.
    m_pEditRow = new QWidget(this);
    m_pEditRow->setObjectName(QStringLiteral("widgetPtzEdit"));
    auto *editRow = new QHBoxLayout(m_pEditRow);
    editRow->setContentsMargins(0, editRow->contentsMargins().top(), editRow->contentsMargins().right(),
        editRow->contentsMargins().bottom());
    m_pComboSub = new QComboBox(m_pEditRow);
    m_pComboSub->setObjectName(QStringLiteral("comboBoxSubFunction"));
    m_pReply = makeButton(m_pEditRow, "pushButtonReply", 24);
    m_pStopCruise = makeButton(m_pEditRow, "pushButtonStopCruise", 24);
    m_pEdited = makeButton(m_pEditRow, "pushButtonEdited", 24);
    m_pDel = makeButton(m_pEditRow, "pushButtonDel", 24);
    editRow->addWidget(m_pComboSub, 1);
    for (QPushButton *b : { m_pReply, m_pStopCruise, m_pEdited, m_pDel })
        editRow->addWidget(b);
    layout->addWidget(m_pEditRow);

    m_pEditorFrame = new PTZActionListWidget(this);
    m_pEditorFrame->setObjectName(QStringLiteral("widgetPTZActionList"));
    layout->addWidget(m_pEditorFrame);
    layout->addStretch(1);
}

// May be called again. The connections are made on the first call only, since connecting twice
// would send each command twice; later calls just register the types and announce the panel with
// sendServer.
void PTZControlWidget::initForm()
{
    registerPtzMetaTypes();
    if (m_isFormReady) {
        emit sendServer(this);
        return;
    }
    m_isFormReady = true;
    m_pKeyboard->hide();
    m_pAmplifier->setEnabled(false);
    initTranslation();
    m_pLineEdit->setText(QStringLiteral("1"));
    m_pEditorFrame->hide();
    // Names this widget as receiver of the answers to requests made with the record; event()
    // handles them. It has to be set before the first request.
    m_record.setReceiver(this);

    connect(m_pBall, &FormPTZBallWidget::controlDirection, this, &PTZControlWidget::slot_controlDirection);
    connect(this, &PTZControlWidget::signal_stopHorizontalRotation, m_pBall,
        &FormPTZBallWidget::slot_stopHorizontalRotation);
    // Hold-to-move buttons: pressing starts the action and releasing ends it through
    // slot_allEndCommand(). North is in the table too, but its slot clears the pending stop, so
    // its release sends nothing.
    const struct {
        QPushButton *button;
        void (PTZControlWidget::*slot)();
    } presses[] = { { m_pAmplifier, &PTZControlWidget::slot_amplifier },
        { m_pShrink, &PTZControlWidget::slot_shrink }, { m_pRingPlus, &PTZControlWidget::slot_ringPlus },
        { m_pRingReduce, &PTZControlWidget::slot_ringReduce },
        { m_pPerifocus, &PTZControlWidget::slot_perifocus }, { m_pAfocal, &PTZControlWidget::slot_afocal },
        { m_pFocus, &PTZControlWidget::slot_focus }, { m_pNorth, &PTZControlWidget::slot_north } };
    for (const auto &press : presses) {
        connect(press.button, &QPushButton::pressed, this, press.slot);
        connect(press.button, &QPushButton::released, this, &PTZControlWidget::slot_allEndCommand);
    }
    connect(m_pBrush, &QPushButton::clicked, this, &PTZControlWidget::slot_brush);
    connect(m_pLight, &QPushButton::clicked, this, &PTZControlWidget::slot_light);
    connect(m_pSlider, &QSlider::valueChanged, this, &PTZControlWidget::slot_changeSlider);
    connect(m_pLineEdit, &QLineEdit::editingFinished, this, &PTZControlWidget::slot_changeLineEdit);
    connect(m_pKeyboard, &QPushButton::clicked, this, &PTZControlWidget::slot_keyboard);
    connect(m_pReply, &QPushButton::clicked, this, &PTZControlWidget::slot_reply);
    connect(m_pEdited, &QPushButton::clicked, this, &PTZControlWidget::slot_Edit);
    connect(m_pDel, &QPushButton::clicked, this, &PTZControlWidget::slot_Delete);
    connect(m_pStopCruise, &QPushButton::clicked, this, &PTZControlWidget::slot_StopCruise);
    connect(m_pComboFunction, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &PTZControlWidget::slot_functionIndexChanged);
    connect(m_pComboSub, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &PTZControlWidget::slot_subFunctionIndexChanged);
    connect(m_pEditorFrame, &PTZActionListWidget::saveData, this, &PTZControlWidget::slot_saveData);
    connect(m_pEditorFrame, &PTZActionListWidget::signal_DelData, this, &PTZControlWidget::slot_delData);
    connect(m_pEditorFrame, &PTZActionListWidget::quitUi, this, &PTZControlWidget::slot_quitUi);
    // PTZ taken away: the platform has stopped the motion, and the panel
    // turns grey at once rather than at the next refused command.
    connect(KptClient::getInstance(), &KptClient::signalPrivilegesRevoked, this, [this] {
        // Tests the channel's right and ability, not whether its window still plays, so a
        // revocation that concerns other channels leaves the panel as it is.
        if (isChannelSteerable())
            return;
        if (m_nMotionStop >= 0)
            emit signal_stopHorizontalRotation();
        // Both stop codes are dropped without sending. If the pending one stayed, letting go of a
        // button held at that moment would try a refused command and show an error.
        m_nMotionStop = -1;
        m_nPendingStop = -1;
        applyEnabledState();
    });

    // Usually turns everything off here, as no channel is valid until setCurrentWindow() has
    // accepted one.
    applyEnabledState();
    emit sendServer(this);
}

// Can be repeated to refresh the texts. The keys are marked with QT_TR_NOOP because tr() gets them
// through a variable, where the translation tools could not find them.
void PTZControlWidget::initTranslation()
{
    const struct {
        QPushButton *button;
        const char *key;
    } tips[] = { { m_pAmplifier, QT_TR_NOOP("TK_Amplifier") }, { m_pShrink, QT_TR_NOOP("TK_Shrink") },
        { m_pRingPlus, QT_TR_NOOP("TK_RingPlus") }, { m_pRingReduce, QT_TR_NOOP("TK_RingReduce") },
        { m_pPerifocus, QT_TR_NOOP("TK_Perifocus") }, { m_pAfocal, QT_TR_NOOP("TK_Afocal") },
        { m_pFocus, QT_TR_NOOP("TK_Focus") }, { m_pNorth, QT_TR_NOOP("TK_North") },
        { m_pBrush, QT_TR_NOOP("TK_Brush") }, { m_pLight, QT_TR_NOOP("TK_Light") },
        { m_pKeyboard, QT_TR_NOOP("TK_Keyboard") }, { m_pReply, QT_TR_NOOP("TK_Reply") },
        { m_pStopCruise, QT_TR_NOOP("TK_Stop") }, { m_pEdited, QT_TR_NOOP("TK_Edited") },
        { m_pDel, QT_TR_NOOP("TK_Delete") } };
    for (const auto &tip : tips) {
        tip.button->setToolTip(tr(tip.key));
        tip.button->setText(QString());
    }
    m_pLabel->setText(isSteerable() ? QString() : disabledReason());
    // Rebuilding clears the function box, so the selected row is saved and put back. Signals are
    // blocked during both steps; otherwise the sub-function list would be refilled and its
    // selection lost just for a change of texts.
    const int index = m_pComboFunction->currentIndex();
    rebuildFunctionList();
    const QSignalBlocker blocker(m_pComboFunction);
    m_pComboFunction->setCurrentIndex(index);
}

// --- Following the selected window -------------------------------------------

void PTZControlWidget::setCurrentWindow(const int &newChannelId, const int &newPlayStatus, const bool &inTour)
{
    const bool isAccepted = newChannelId > 0 && isPlaying(newPlayStatus) && !inTour;
    // A motion still running on the camera steered so far ends before the
    // panel turns away from it: its release would no longer be sent.
    if (!isAccepted || newChannelId != m_record.getChannelId())
        releaseMotion();
    if (!isAccepted) {
        // A stopped, touring or empty window steers nothing: every control
        // goes off, the record keeps the last channel for its return.
        validChannel = false;
        applyEnabledState();
        return;
    }
    validChannel = true;
    // Same channel and same status: what is known about the camera still holds, so the controls
    // are only re-evaluated and no new ability request is sent.
    if (newChannelId == channelId && newPlayStatus == playStatus) {
        refreshOnShow = false;
        applyEnabledState();
        return;
    }
    channelId = newChannelId;
    playStatus = newPlayStatus;
    // If the channel is unknown, the record stays on the previous camera while channelId already
    // names the new one. isSteerable() compares the two ids, so commands are refused instead of
    // reaching the previous camera.
    if (!refillRecord(channelId))
        return;
    askAbility();
    // A hidden panel asks once more when it is next shown, so that it does not open on an ability
    // fetched earlier.
    if (!isVisible())
        refreshOnShow = true;
}

void PTZControlWidget::showEvent(QShowEvent *event)
{
    // The flag is cleared before asking, so hiding and showing the panel again does not repeat the
    // request unless setCurrentWindow() has set the flag again.
    if (validChannel && refreshOnShow) {
        refreshOnShow = false;
        if (refillRecord(channelId))
            askAbility();
    }
    liveviewOperatorWinWidget::showEvent(event);
}

// Points the shared record at a channel and returns false, leaving the record untouched, if the
// client does not know the id. Refilling for the same channel keeps ability and lists; only a
// change of channel clears them. Preset, cruise and speed values in the record are not reset here,
// so callers may set those before or after this call.
bool PTZControlWidget::refillRecord(int id)
{
    const OstrelChannel *channel = KptClient::getInstance()->getChannelById(id);
    if (!channel)
        return false;
    // With m_nAbilityChannel at -1 the panel stays off until the new camera's ability has arrived.
    // For example, moving from channel 12 to 15 makes isChannelSteerable() false until the answer
    // for 15 is handled.
    if (m_record.getChannelId() != id) {
        // Nothing of the previous camera may steer this one.
        m_nAbilityChannel = -1;
        m_ability = PtzAbility();
        m_presets.clear();
        m_tours.clear();
        const QSignalBlocker blocker(m_pComboSub);
        m_pComboSub->clear();
        // Set by hand because the box's signals are blocked here, and
        // slot_subFunctionIndexChanged() would ignore a negative index anyway.
        m_nSubIndex = -1;
        // Light and wiper states are only what this panel has toggled; they are not read from the
        // camera, so each new camera starts as off.
        m_isLightOn = false;
        m_isWiperOn = false;
        m_nPendingStop = -1;
    }
    m_record.setChannelUid(QString::fromStdString(channel->get_channel_uid()));
    m_record.setDeviceId(channel->get_device_id());
    m_record.setChannelId(id);
    applyEnabledState();
    return true;
}

void PTZControlWidget::askAbility()
{
    // The platform answers PTZ questions only to a holder of the PTZ right;
    // without it the panel stays off and says why.
    if (!KptClient::getInstance()->hasChannelPrivilege(m_record.getChannelId(), channelright::kPtz)) {
        applyEnabledState();
        return;
    }
    track(KPTClientDeviceParamManager::getInstance()->getPTZCapability(&m_record));
}

// Remembers which channel a request was sent for, so that event() can tell a current answer from a
// late one. It must run before the record moves to another channel. A handle of 0 is taken as no
// request and is not stored.
void PTZControlWidget::track(long requestId)
{
    if (requestId != 0)
        m_channelOfRequest.insert(requestId, m_record.getChannelId());
}

// --- Enabled state and sending -------------------------------------------------

bool PTZControlWidget::isChannelSteerable() const
{
    const int id = m_record.getChannelId();
    return id > 0 && m_nAbilityChannel == id && m_ability.ptzSupported != 0
        && KptClient::getInstance()->hasChannelPrivilege(id, channelright::kPtz);
}

// The stricter test for user commands: the selected window must also be valid, and the record must
// point at its channel.
bool PTZControlWidget::isSteerable() const
{
    return validChannel && m_record.getChannelId() == channelId && isChannelSteerable();
}

// The checks go from the most general cause to the most specific, so the first one that applies is
// shown. A missing right is named before missing support, as the ability is not even requested
// without the right.
QString PTZControlWidget::disabledReason() const
{
    const int id = m_record.getChannelId();
    if (!validChannel || id <= 0 || id != channelId)
        return tr("TK_PtzNoPlayingWindow");
    if (!KptClient::getInstance()->hasChannelPrivilege(id, channelright::kPtz))
        return tr("TK_PtzNoRight");
    if (m_nAbilityChannel == id && m_ability.ptzSupported == 0)
        return tr("TK_PtzNotSupported");
    // The ability is still on its way.
    return QString();
}

void PTZControlWidget::releaseMotion()
{
    if (m_nMotionStop < 0)
        return;
    // The code is copied and both members are cleared before sending, so a later button release
    // finds nothing pending and does not send a second stop.
    const int stop = m_nMotionStop;
    m_nMotionStop = -1;
    m_nPendingStop = -1;
    emit signal_stopHorizontalRotation();
    // The weaker channel test is used and the stop goes to the manager directly instead of through
    // sendAction(), which would show an error to the user if the selected window no longer
    // counted.
    if (!isChannelSteerable())
        return;
    qDebug() << "PTZControlWidget: the selection moves on, stopping motion" << stop << "of channel"
             << m_record.getChannelId();
    m_record.setAction(stop);
    track(KPTClientDeviceParamManager::getInstance()->ctrlPTZ(&m_record));
}

// The one place that derives the enabled state of the controls from the current conditions. Call
// it after a change to the valid channel, the ability, the record's channel or the PTZ right.
void PTZControlWidget::applyEnabledState()
{
    bool allowed = isSteerable();
    // A one-time veto set after a failed ability request. It is used up here, so the next call
    // judges by isSteerable() again.
    if (m_isDisableAll) {
        m_isDisableAll = false;
        allowed = false;
    }
    m_pBall->setControlEnabled(allowed);
    m_pLabel->setText(allowed ? QString() : disabledReason());
    for (QWidget *w : std::initializer_list<QWidget *> { m_pAmplifier, m_pShrink, m_pRingPlus, m_pRingReduce,
             m_pPerifocus, m_pAfocal, m_pFocus, m_pNorth, m_pSlider, m_pLineEdit, m_pKeyboard,
             m_pComboFunction, m_pComboSub, m_pReply, m_pEdited, m_pDel, m_pStopCruise, m_pEditorFrame })
        w->setEnabled(allowed);
    m_pBrush->setEnabled(allowed && m_ability.wiperSupported == 1);
    m_pLight->setEnabled(allowed && m_ability.lightSupported == 1);
    // Runs after the general loop on purpose: it takes back what the loop has just enabled when
    // the camera offers neither presets nor cruises.
    if (m_ability.presetSupported == 0 && m_ability.tourSupported == 0) {
        for (QWidget *w : std::initializer_list<QWidget *> {
                 m_pComboFunction, m_pComboSub, m_pReply, m_pEdited, m_pDel, m_pStopCruise })
            w->setEnabled(false);
    }
}

void PTZControlWidget::toast(const QString &text, ZqMessageBoxFlowDownWidget::MessageType kind)
{
    ZqMessageBoxFlowDownWidget::showMessage(text, this, kind, 0);
}

// Guard for commands started by the user; it shows the error itself, so callers simply return on
// false.
bool PTZControlWidget::checkSteerable()
{
    if (isSteerable())
        return true;
    toast(tr("TK_CtrlDirectionFail"), ZqMessageBoxFlowDownWidget::Error);
    return false;
}

// Common path for user commands. True means the command was handed to the manager, not that the
// camera carried it out: a refusal arrives later in event(). Parameters such as speed, preset
// number or position list must be in the record before the call.
bool PTZControlWidget::sendAction(int code)
{
    if (!checkSteerable())
        return false;
    m_record.setAction(code);
    track(KPTClientDeviceParamManager::getInstance()->ctrlPTZ(&m_record));
    // Keeps the stop code of the motion now running. Zooming in stores the stop that belongs to
    // ZoomIn; sending that same stop later resets the member to -1. A new motion replaces the code
    // of the one before, and other commands leave it alone.
    if (PtzAction::isMotion(code))
        m_nMotionStop = PtzAction::stopOf(code);
    else if (code == m_nMotionStop)
        m_nMotionStop = -1;
    return true;
}

// For buttons that act while held. The stop is noted only if the start was sent, so after a
// refused press the release stays silent instead of showing a second error.
void PTZControlWidget::startMotion(int code)
{
    if (sendAction(code))
        m_nPendingStop = PtzAction::stopOf(code);
}

// Takes codes from the ball. No pending stop is set, so slot_allEndCommand() does not act for
// these motions; they end with a stop code passed through this slot or through releaseMotion().
void PTZControlWidget::slot_controlDirection(const int &code)
{
    if (channelId > 0 && validChannel) {
        sendAction(code);
        return;
    }
    toast(tr("TK_CtrlDirectionFail"), ZqMessageBoxFlowDownWidget::Error);
}

void PTZControlWidget::slot_amplifier()
{
    startMotion(PtzAction::ZoomIn);
}
void PTZControlWidget::slot_shrink()
{
    startMotion(PtzAction::ZoomOut);
}
void PTZControlWidget::slot_ringPlus()
{
    startMotion(PtzAction::IrisOpen);
}
void PTZControlWidget::slot_ringReduce()
{
    startMotion(PtzAction::IrisClose);
}
void PTZControlWidget::slot_perifocus()
{
    startMotion(PtzAction::FocusNear);
}
void PTZControlWidget::slot_afocal()
{
    startMotion(PtzAction::FocusFar);
}
void PTZControlWidget::slot_focus()
{
    startMotion(PtzAction::AutoFocus);
}

void PTZControlWidget::slot_north()
{
    // A single command without a matching stop. Clearing the pending stop keeps the button's
    // release from sending one left by an earlier action.
    sendAction(PtzAction::TurnNorth);
    m_nPendingStop = -1;
    emit signal_stopHorizontalRotation();
}

void PTZControlWidget::slot_allEndCommand()
{
    // A negative value means that no held action is waiting for its end. This is what happens
    // after north, or if the selection or the right changed while the button was down.
    if (m_nPendingStop >= 0) {
        sendAction(m_nPendingStop);
        m_nPendingStop = -1;
        emit signal_stopHorizontalRotation();
    }
}

void PTZControlWidget::slot_StopCruise()
{
    sendAction(PtzAction::StopCruise);
    m_nPendingStop = -1;
}

void PTZControlWidget::slot_light(bool)
{
    // The state flips only when the command could be sent, so a refused click does not make the
    // next one send the wrong half of the pair.
    if (sendAction(m_isLightOn ? PtzAction::LightOff : PtzAction::LightOn))
        m_isLightOn = !m_isLightOn;
}

void PTZControlWidget::slot_brush(bool)
{
    if (sendAction(m_isWiperOn ? PtzAction::WiperOff : PtzAction::WiperOn))
        m_isWiperOn = !m_isWiperOn;
}

void PTZControlWidget::slot_changeSlider(int value)
{
    // setText() does not emit editingFinished, so slider and text field do not keep triggering
    // each other.
    m_pLineEdit->setText(QString::number(value));
    m_record.setSpeed(value);
}

void PTZControlWidget::slot_changeLineEdit()
{
    m_pSlider->setValue(m_pLineEdit->text().toInt());
    // The speed is read back from the slider, not from the text, because setValue() limits it to
    // the slider's range: with a range of 1 to 8, an entry of 20 gives 8.
    m_record.setSpeed(m_pSlider->value());
}

void PTZControlWidget::start3DPositioning(const int &windowChannelId, const int &, QVector<int> params)
{
    // A drag in another camera's window is not this record's to send.
    if (windowChannelId != channelId || windowChannelId != m_record.getChannelId())
        return;
    // The list has to be in the record before the action is sent, since sendAction() sets only the
    // action code. No release follows a drag, hence the cleared pending stop afterwards.
    m_record.setParamList(params);
    sendAction(PtzAction::Position3D);
    m_nPendingStop = -1;
}

// --- Presets and cruises ---------------------------------------------------------

void PTZControlWidget::rebuildFunctionList()
{
    const QSignalBlocker blocker(m_pComboFunction);
    m_pComboFunction->clear();
    const QIcon icon { QString::fromLatin1(kFunctionIcon) };
    if (m_ability.presetSupported == 1)
        m_pComboFunction->addItem(icon, tr("TK_Preset"), kPresets);
    if (m_ability.tourSupported == 1)
        m_pComboFunction->addItem(icon, tr("TK_Cruise"), kCruises);
}

// Selects by function value and then calls the slot directly: the box's signal is blocked and
// would not come anyway if the row were already current. This way the sub-function list is
// refilled exactly once. A function the camera lacks gives -1, which empties the list.
void PTZControlWidget::showFunction(int function)
{
    const int entry = m_pComboFunction->findData(function);
    if (entry >= 0) {
        const QSignalBlocker blocker(m_pComboFunction);
        m_pComboFunction->setCurrentIndex(entry);
    }
    slot_functionIndexChanged(entry >= 0 ? entry : -1);
}

// Refills the sub-function box for the chosen function. The function is read from the item data,
// so on a camera with cruises only, index 0 gives kCruises. An index without data, such as -1,
// becomes the function itself and matches neither branch.
void PTZControlWidget::slot_functionIndexChanged(int index)
{
    m_pComboSub->clear();
    const QVariant data = m_pComboFunction->itemData(index);
    m_nFunction = data.isValid() ? data.toInt() : index;
    const bool allowed = isSteerable();
    if (m_nFunction == kPresets) {
        m_pStopCruise->hide();
        m_pEdited->setEnabled(allowed);
        m_pDel->show();
        // Signals are on here, so adding the first preset makes row 0 current and runs
        // slot_subFunctionIndexChanged(). Rows follow m_presets exactly, which slot_reply() and
        // slot_Delete() rely on.
        for (const PtzPresetItem &preset : qAsConst(m_presets))
            m_pComboSub->addItem(preset.presetName);
    } else if (m_nFunction == kCruises) {
        // Editing a cruise needs at least one preset, since the presets are handed to the editor
        // along with the cruises.
        m_pEdited->setEnabled(allowed && !m_presets.isEmpty());
        m_pDel->hide();
        m_pStopCruise->show();
        // Adding the first entry would otherwise set m_nSubIndex to 0 and lose the selected cruise
        // before it can be restored below.
        const QSignalBlocker blocker(m_pComboSub);
        OstrelTourList rebuilt;
        // Bounded: fromAnswer keeps at most kMaxTourCount numbers.
        for (int n = m_ability.firstTour, end = n + m_ability.tourNumberCount(); n < end; ++n) {
            // The text counts from 1, the stored number does not. With firstTour 0 and three
            // numbers, of which only 2 holds a cruise named Gate, the rows read "1", "2" and "3
            // Gate" for tour_index 0, 1 and 2.
            QString text = QString::number(n + 1);
            OstrelTour entry;
            entry.tour_index = n;
            for (const OstrelTour &tour : qAsConst(m_tours)) {
                if (tour.tour_index == n && !tour.getTourName().empty()) {
                    text += QLatin1Char(' ') + QString::fromStdString(tour.getTourName());
                    entry = tour;
                    break;
                }
            }
            m_pComboSub->addItem(text);
            rebuilt.append(entry);
        }
        if (m_nSubIndex >= 0 && m_nSubIndex < m_pComboSub->count())
            m_pComboSub->setCurrentIndex(m_nSubIndex);
        else
            m_nSubIndex = m_pComboSub->currentIndex();
        // From here m_tours has one entry per row, with nameless placeholders for free numbers, so
        // a row index can be used directly on it. Replaced only after the loop, which still reads
        // the old list.
        m_tours = rebuilt;
    } else {
        qDebug() << "Select the index of PTZ combobox is invalid, index is " << index;
    }
}

// Clearing the box reports -1, which is ignored so that the last selected row survives a refill.
void PTZControlWidget::slot_subFunctionIndexChanged(int index)
{
    if (index < 0) {
        qDebug() << "index is less than 0!";
        return;
    }
    m_nSubIndex = index;
    if (m_nFunction == kPresets && index < m_presets.size()) {
        // After a save, the refilled list reports row 0 first. The flag skips that one report, so
        // m_nEditorRow stays on the saved preset: if row 4 was saved, the editor opens on row 4
        // and not on row 0.
        if (!m_isJustSaved)
            m_nEditorRow = index;
        m_isJustSaved = false;
    }
}

void PTZControlWidget::slot_reply()
{
    // Done before the index is read: if the record had to change camera, the lists are now empty
    // and the range checks below stop the command.
    refillRecord(channelId);
    emit signal_stopHorizontalRotation();
    const int index = m_pComboSub->currentIndex();
    if (m_nFunction == kPresets) {
        // The preset at the current entry: one entry per preset, in order.
        if (index < 0 || index >= m_presets.size())
            return;
        m_record.setPresetIndex(m_presets[index].presetNumber);
        sendAction(PtzAction::GoToPreset);
    } else if (m_nFunction == kCruises) {
        // The cruise at the current entry, by its own number; an entry
        // without a stored cruise starts nothing.
        if (index < 0 || index >= m_tours.size() || m_tours[index].getTourName().empty())
            return;
        m_record.setPresetIndex(m_tours[index].tour_index);
        sendAction(PtzAction::StartCruise);
    }
}

void PTZControlWidget::slot_Delete()
{
    const int index = m_pComboSub->currentIndex();
    if (m_nFunction != kPresets || index < 0 || index >= m_presets.size())
        return;
    // Taken as a copy, because refillRecord() may clear m_presets when the record changes channel.
    const PtzPresetItem preset = m_presets[index];
    m_record.setPresetIndex(preset.presetNumber);
    m_record.setPresetName(preset.presetName);
    refillRecord(channelId);
    if (!checkSteerable())
        return;
    const long id = KPTClientDeviceParamManager::getInstance()->delPTZPreset(&m_record);
    track(id);
    // The answer is matched to the deleted preset by request handle, so event() removes the right
    // entry even if the list or selection has changed in the meantime.
    m_presetOfDelete.insert(id, preset.presetNumber);
}

void PTZControlWidget::slot_Edit()
{
    if (m_pEditorFrame->isVisible())
        return;
    // The function must not change while the editor is open: slot_saveData() and slot_quitUi() use
    // m_nFunction to decide whether they handle presets or a cruise.
    m_pComboFunction->setEnabled(false);
    m_pEditRow->hide();
    m_pEditorFrame->initForm();
    if (m_nFunction == kPresets) {
        m_pStopCruise->hide();
        m_pDel->show();
        m_pEditorFrame->setActionType(0);
        m_pEditorFrame->setMaxCount(m_ability.presetCount);
        m_pEditorFrame->setActionData(m_nEditorRow, QVariant::fromValue(m_presets));
        m_pEditorFrame->show();
    } else if (m_nFunction == kCruises) {
        m_pStopCruise->show();
        m_pEditorFrame->show();
        m_pEditorFrame->setActionType(1);
        m_pEditorFrame->setMaxCount(m_ability.tourCount);
        // The editor receives two lists in cruise mode, first the presets and then the cruises
        // with the selected row. m_nSubIndex fits m_tours because that list was rebuilt with one
        // entry per row.
        m_pEditorFrame->setActionData(-100, QVariant::fromValue(m_presets));
        m_pEditorFrame->setActionData(m_nSubIndex, QVariant::fromValue(m_tours));
    } else {
        m_pEditorFrame->show();
    }
    // On a low screen the panel's page scrolls and the editor would open
    // below its visible part: it is scrolled into view once laid out.
    QTimer::singleShot(0, this, [this] {
        // Looks for the nearest scroll area above the panel and does nothing if there is none.
        // When the panel is the area's own page, the inner loop makes three passes: editor, panel
        // and viewport.
        for (QWidget *at = parentWidget(); at; at = at->parentWidget()) {
            if (auto *area = qobject_cast<QScrollArea *>(at)) {
                if (!m_pEditorFrame->isVisible())
                    return;
                // The page grows with the editor only as its layouts run,
                // each nested one asking its parent's in turn: before, the
                // scroll range does not reach the editor yet.
                for (QWidget *level = m_pEditorFrame; level && level != area; level = level->parentWidget())
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                area->ensureWidgetVisible(m_pEditorFrame, 0, 0);
                return;
            }
        }
    });
}

void PTZControlWidget::slot_quitUi()
{
    // Undoes what slot_Edit() changed, but unlocks the function box only if the camera can still
    // be steered.
    m_pComboFunction->setEnabled(isSteerable());
    m_pEditRow->show();
    m_pEditorFrame->hide();
    if (!isSteerable())
        return;
    // The list is read again after editing, so the panel shows what the device holds rather than
    // the local copy changed during the edit.
    if (m_nFunction == kCruises)
        track(KPTClientDeviceParamManager::getInstance()->getPTZTour(&m_record));
    else if (m_nFunction == kPresets)
        track(KPTClientDeviceParamManager::getInstance()->getPTZPreset(&m_record));
}

// Stores what the editor hands over. For presets, index is a preset number and data the whole
// list; for cruises, data is a single cruise and index is only checked for being negative.
void PTZControlWidget::slot_saveData(const int &index, QVariant data)
{
    if (index < 0 || !data.isValid())
        return;
    m_isJustSaved = true;
    auto *manager = KPTClientDeviceParamManager::getInstance();
    if (m_nFunction == kPresets) {
        const PtzPresetList list = data.value<PtzPresetList>();
        if (list.isEmpty())
            return;
        // The last entry is the fallback if no number matches. With numbers 1, 2 and 5 and index
        // 2, the second entry is taken; with index 9, the one numbered 5.
        PtzPresetItem saved = list.last();
        for (const PtzPresetItem &item : list) {
            if (item.presetNumber == index) {
                saved = item;
                break;
            }
        }
        if (saved.presetName.isEmpty())
            saved.presetName = PtzPresetItem::defaultName(saved.presetNumber);
        int at = -1;
        for (int i = 0; i < m_presets.size() && at < 0; ++i) {
            if (m_presets[i].presetNumber == saved.presetNumber)
                at = i;
        }
        // The local list is changed before the device has answered. If adding fails, event()
        // requests the list again, which replaces this early change.
        if (at >= 0) {
            m_presets[at] = saved;
        } else {
            at = m_presets.size();
            m_presets.append(saved);
        }
        // The editor opens again on the preset just saved.
        m_nEditorRow = at;
        m_record.setPresetName(saved.presetName);
        m_record.setPresetIndex(saved.presetNumber);
        m_record.setPresetParam(1);
        refillRecord(channelId);
        if (checkSteerable())
            track(manager->addPTZPreset(&m_record));
    } else if (m_nFunction == kCruises) {
        OstrelTour saved = data.value<OstrelTour>();
        // Points into m_tours, so that list must not be modified before the last use below.
        // Nameless placeholders do not count as existing cruises.
        const OstrelTour *existing = nullptr;
        for (const OstrelTour &tour : qAsConst(m_tours)) {
            if (tour.tour_index == saved.tour_index && !tour.getTourName().empty()) {
                existing = &tour;
                break;
            }
        }
        // Compared with the stored cruise, or with an empty one if the number is free, so saving
        // without a change sends nothing.
        if (isSameTour(existing ? *existing : OstrelTour(), saved)) {
            toast(tr("TK_CuriseExists"), ZqMessageBoxFlowDownWidget::Warning);
            return;
        }
        if (!checkSteerable())
            return;
        // A changed cruise is replaced: the stored one is deleted first, then the new one is added
        // under its number. In the opposite order the delete would hit the cruise just added.
        if (existing) {
            ST_TourParam param;
            param.tour_index = existing->tour_index;
            param.tour_name = existing->getTourName();
            m_record.setTourList({ param });
            track(manager->delPTZTour(&m_record));
        }
        m_record.setTourNumber(saved.tour_index);
        if (saved.getTourName().empty())
            saved.setTourName((tr("TK_Curise") + QString::number(saved.tour_index)).toStdString());
        m_record.setTourName(QString::fromStdString(saved.getTourName()));
        m_record.setTourPointList(saved.getTourPointList());
        track(manager->addPTZTour(&m_record));
    }
}

// Used for cruises; the conversion check turns away other data. A cruise without a name is a
// placeholder for a free number, so there is nothing to delete.
void PTZControlWidget::slot_delData(QVariant data)
{
    if (!data.isValid() || !data.canConvert<OstrelTour>())
        return;
    const OstrelTour tour = data.value<OstrelTour>();
    if (tour.getTourName().empty() || !checkSteerable())
        return;
    ST_TourParam param;
    param.tour_index = tour.tour_index;
    param.tour_name = tour.getTourName();
    m_record.setTourList({ param });
    track(KPTClientDeviceParamManager::getInstance()->delPTZTour(&m_record));
}

void PTZControlWidget::refreshPresetEditor()
{
    // Must come first: refilling the list can change m_nEditorRow, which is then passed to the
    // editor.
    showFunction(kPresets);
    m_pEditorFrame->setMaxCount(m_ability.presetCount);
    m_pEditorFrame->setActionData(m_nEditorRow, QVariant::fromValue(m_presets));
}

void PTZControlWidget::slot_keyboard()
{
    // Created on first use and kept, with this panel as its owner.
    if (!m_pKeyboardWidget)
        m_pKeyboardWidget = new KeyboardWidget(this);
    if (m_pKeyboardWidget->isVisible())
        return;
    const QPoint at = m_pKeyboard->mapToGlobal(QPoint(0, 0));
    // Placed to the right of the button and a little higher: for a button 32 wide at (200, 500)
    // the keyboard goes to (257, 460).
    m_pKeyboardWidget->move(at.x() + m_pKeyboard->width() + 25, at.y() - 40);
    m_pKeyboardWidget->show();
}

// --- Answers ---------------------------------------------------------------------

void PTZControlWidget::handleAbility(int result, const OstrelPTZAbilityResponseMessage &answer)
{
    if (result != 0) {
        qDebug() << "OstrelPTZAbilityResponseMessage::event fail, ResultCode = " << result;
        toast(KPTErrorCodeTranslator::getInstance()->translateErrorCode(result),
            ZqMessageBoxFlowDownWidget::Error);
        m_isDisableAll = true;
        applyEnabledState();
        return;
    }
    emit signal_3dPtzEnable(channelId, answer.position3d_supported > 0);
    m_ability = PtzAbility::fromAnswer(answer);
    // Marks whose ability this is. It has to be set before applyEnabledState(), which would
    // otherwise still find the channel not steerable.
    m_nAbilityChannel = m_record.getChannelId();
    applyEnabledState();
    const PtzSpeedRange range = PtzSpeedRange::of(m_ability);
    {
        // Changing the range can move the value and emit signals for intermediate results. They
        // are blocked, and slot_changeSlider() is called once afterwards, so text and record get
        // the final speed even if the slider value did not change.
        const QSignalBlocker blocker(m_pSlider);
        m_pSlider->setRange(range.minimum, range.maximum);
        m_pSlider->setSingleStep(8);
        m_pSlider->setValue(range.value);
    }
    m_pLineEdit->setValidator(new QIntValidator(range.minimum, range.maximum, m_pLineEdit));
    slot_changeSlider(m_pSlider->value());
    rebuildFunctionList();
    refillRecord(channelId);
    // Reading the lists steers nothing: they are fetched also when the
    // window stopped meanwhile, ready for its return.
    if (!isChannelSteerable())
        return;
    auto *manager = KPTClientDeviceParamManager::getInstance();
    if (m_ability.presetSupported == 1)
        track(manager->getPTZPreset(&m_record));
    if (m_ability.tourSupported == 1)
        track(manager->getPTZTour(&m_record));
}

// Receives the answers to the requests made with the record; other events go to the base class.
// Answers are told apart by class name, and the message is cast to that type only after the name
// has matched.
bool PTZControlWidget::event(QEvent *event)
{
    if (!event) {
        qDebug() << "PTZControlWidget::event, event is NULL!";
        return false;
    }
    if (event->type() != KPTAsyncMessageRecvEvent::EventType)
        return liveviewOperatorWinWidget::event(event);
    auto *answer = static_cast<KPTAsyncMessageRecvEvent *>(event);
    // take() also removes the entry, so the map does not grow with each answer. An unknown handle
    // gives 0, which cannot be a steered channel because those have ids above 0.
    const int requestChannel = m_channelOfRequest.take(answer->m_nReqHandle);
    const int presetDeleted = m_presetOfDelete.take(answer->m_nReqHandle);
    const int result = answer->m_nResult;
    // Handled before the class name is read, as there is no message to ask. The handles have
    // already been removed from both maps by then.
    if (!answer->m_pRespMsg) {
        qDebug() << "PTZControlWidget::event respMsg is NULL";
        toast(tr("TK_SDKTimeout"), ZqMessageBoxFlowDownWidget::Error);
        return true;
    }
    const std::string className = answer->m_pRespMsg->getClassName();
    const bool isCurrent = requestChannel == m_record.getChannelId();
    const bool isState = className == "OstrelPTZAbilityResponseMessage"
        || className == "OstrelGetPTZPresetResponseMessage" || className == "OstrelGetPTZTourResponseMessage";
    // These three answers would overwrite the ability or lists of the camera now selected. If
    // channel 12 was asked and 15 is selected before the answer comes, it is dropped. Results of
    // adding, deleting and steering still show their message, since the user started those
    // actions.
    if (isState && !isCurrent) {
        qDebug() << "PTZControlWidget::event answer of an earlier channel dropped:"
                 << QString::fromStdString(className) << requestChannel;
        return true;
    }
    auto *manager = KPTClientDeviceParamManager::getInstance();
    if (className == "OstrelPTZAbilityResponseMessage") {
        handleAbility(result, *static_cast<OstrelPTZAbilityResponseMessage *>(answer->m_pRespMsg));
    } else if (className == "OstrelPTZCtrlResponseMessage") {
        if (result != 0) {
            qDebug() << "OstrelPTZCtrlResponseMessage::event fail, ResultCode = " << result;
            toast(tr("TK_CtrlDirectionFail"), ZqMessageBoxFlowDownWidget::Error);
        }
    } else if (className == "OstrelAddPTZPresetResponseMessage") {
        if (result == 0) {
            toast(tr("TK_AddSuccess"), ZqMessageBoxFlowDownWidget::Success);
            if (isCurrent)
                refreshPresetEditor();
        } else {
            qDebug() << "OstrelAddPTZPresetResponseMessage::event fail, ResultCode = " << result;
            toast(tr("TK_AddPTZFail"), ZqMessageBoxFlowDownWidget::Error);
            if (isCurrent && isSteerable())
                track(manager->getPTZPreset(&m_record));
        }
    } else if (className == "OstrelGetPTZPresetResponseMessage") {
        if (result == 0) {
            m_presets.clear();
            const auto &presets
                = static_cast<OstrelGetPTZPresetResponseMessage *>(answer->m_pRespMsg)->presets;
            for (const ST_PTZPreset &p : presets) {
                // Checked before appending, so the list stops at exactly the maximum and the
                // remaining presets are left out.
                if (m_presets.size() == PtzAbility::kMaxPresetCount) {
                    qWarning() << "PTZControlWidget: the device lists" << presets.size()
                               << "presets; the first" << PtzAbility::kMaxPresetCount << "are shown";
                    break;
                }
                m_presets.append(
                    PtzPresetItem::make(p.preset_id, p.preset_index, QString::fromStdString(p.preset_name)));
            }
            showFunction(kPresets);
        } else {
            qDebug() << "OstrelGetPTZPresetResponseMessage::event fail, ResultCode = " << result;
            toast(tr("TK_getPTZFail"), ZqMessageBoxFlowDownWidget::Error);
        }
    } else if (className == "OstrelDelPTZPresetResponseMessage") {
        if (result == 0) {
            toast(tr("TK_DeleteSuccess"), ZqMessageBoxFlowDownWidget::Success);
            if (isCurrent) {
                for (int i = 0; i < m_presets.size(); ++i) {
                    // Searched by preset number, not by row, because the list may have been
                    // reloaded since the request was sent.
                    if (m_presets[i].presetNumber == presetDeleted) {
                        m_presets.removeAt(i);
                        break;
                    }
                }
                refreshPresetEditor();
            }
        } else {
            qDebug() << "OstrelDelPTZPresetResponseMessage::event fail, ResultCode = " << result;
            toast(tr("TK_delPTZFail"), ZqMessageBoxFlowDownWidget::Error);
            if (isCurrent && isSteerable())
                track(manager->getPTZPreset(&m_record));
        }
    } else if (className == "OstrelGetPTZTourResponseMessage") {
        if (result == 0) {
            m_tours.clear();
            const auto &tours = static_cast<OstrelGetPTZTourResponseMessage *>(answer->m_pRespMsg)->tours;
            for (const OstrelTour &t : tours) {
                if (m_tours.size() == PtzAbility::kMaxTourCount) {
                    qWarning() << "PTZControlWidget: the device lists" << tours.size() << "cruises; the first"
                               << PtzAbility::kMaxTourCount << "are kept";
                    break;
                }
                m_tours.append(t);
                // A copy of the points, so shortening it does not touch the answer; the shortened
                // list is written back to the entry just appended.
                auto points = t.getTourPointList();
                if (int(points.size()) > PtzAbility::kMaxTourPoints) {
                    qWarning() << "PTZControlWidget: cruise" << t.tour_index << "has" << points.size()
                               << "points; the first" << PtzAbility::kMaxTourPoints << "are kept";
                    points.resize(size_t(PtzAbility::kMaxTourPoints));
                    m_tours.last().setTourPointList(points);
                }
            }
            // The cruises are stored in any case but shown only if that function is selected, so
            // the answer does not switch a user away from the presets.
            if (m_nFunction == kCruises)
                showFunction(kCruises);
        } else {
            qDebug() << "OstrelGetPTZTourResponseMessage::event fail, ResultCode = " << result;
            toast(tr("TK_getCruiseFail"), ZqMessageBoxFlowDownWidget::Error);
        }
    } else if (className == "OstrelDelPTZTourResponseMessage") {
        if (result == 0)
            toast(tr("TK_DeleteSuccess"), ZqMessageBoxFlowDownWidget::Success);
        else
            toast(tr("TK_OrgaDeleteFailed"), ZqMessageBoxFlowDownWidget::Error);
    } else if (className == "OstrelAddPTZTourResponseMessage") {
        if (result == 0)
            toast(tr("TK_AddSuccess"), ZqMessageBoxFlowDownWidget::Success);
        else
            toast(tr("TK_DevAddFailed"), ZqMessageBoxFlowDownWidget::Error);
    } else {
        // An answer of another kind is left to the base class, whose result is returned instead of
        // true.
        return liveviewOperatorWinWidget::event(event);
    }
    return true;
}
