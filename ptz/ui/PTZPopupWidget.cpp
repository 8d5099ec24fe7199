/*
 * Runs a small dialog that steers one camera: buttons, pad and speed controls become action codes,
 * and the answers return as events. setChannel() must come first; it puts the channel's ids in
 * m_record and asks for the ability, and handleAbility() then opens the controls and sets the
 * speed range. From there the button slots go through startMotion() or send(), which write the
 * code into m_record and hand that same record to ctrlPTZ(). m_nPendingStop links a button's press
 * to its release, and m_channelOfRequest lets event() drop an ability answer that belongs to an
 * earlier channel.
 */
#include "PTZPopupWidget.h"

#include "ChannelRights.h"
#include "FormPTZBallWidget.h"
#include "PtzPadGeometry.h"

#include <KPTAsyncMessageRecvEvent.h>
#include <KPTClientDeviceParamManager.h>
#include <KPTErrorCodeTranslator.h>
#include <KptClient.h>
#include <PtzActionCodes.h>
#include <ZqMessageBoxFlowDownWidget.h>

#include <OstrelMessages.h>

#include <QCoreApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QIcon>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

PTZPopupWidget::PTZPopupWidget(QWidget *host)
    : ZqDialog(host)
    , m_host(host)
{
    setObjectName(QStringLiteral("PTZPopupWidget"));
    setWindowTitle(QStringLiteral("Dialog"));
    // initForm() connects and disables the widgets that buildForm() creates, so the order of the
    // two calls is fixed.
    buildForm();
    initForm();
}

void PTZPopupWidget::buildForm()
{
    resize(238, 300);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, layout->contentsMargins().bottom());
    auto *title = new QHBoxLayout;
    m_pTitle = new QLabel(this);
    m_pTitle->setObjectName(QStringLiteral("label_10"));
    m_pClose = new QPushButton(this);
    m_pClose->setObjectName(QStringLiteral("pushButtonClose"));
    m_pClose->setFocusPolicy(Qt::NoFocus);
    m_pClose->setIcon(QIcon(QStringLiteral(":/images/default/devmanage/delete_16.png")));
    title->addWidget(m_pTitle);
    title->addStretch();
    title->addWidget(m_pClose);
    layout->addLayout(title);
    auto *padRow = new QHBoxLayout;
    padRow->setSpacing(5);
    m_pBall = new FormPTZBallWidget(this, true);
    m_pBall->setObjectName(QStringLiteral("ptzBallWidget"));
    m_pBall->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_pBall->setMinimumHeight(150);
    padRow->addStretch();
    padRow->addWidget(m_pBall, 1);
    padRow->addStretch();
    layout->addLayout(padRow, 1);
    auto *speedRow = new QHBoxLayout;
    speedRow->setSpacing(5);
    speedRow->setContentsMargins(0, 0, 10, 0);
    m_pSlider = new QSlider(Qt::Horizontal, this);
    m_pSlider->setObjectName(QStringLiteral("horizontalSlider"));
    m_pLineEdit = new QLineEdit(this);
    m_pLineEdit->setObjectName(QStringLiteral("lineEdit"));
    m_pLineEdit->setMaximumWidth(30);
    speedRow->addWidget(m_pSlider);
    speedRow->addWidget(m_pLineEdit);
    layout->addLayout(speedRow);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    buttons->setContentsMargins(0, 0, 0, 0);
    // Each call also appends to the row, so the order of the calls below is the order on screen.
    // Without Qt::NoFocus a click would take the focus from the speed field, whose editingFinished
    // would then run slot_changeLineEdit().
    const auto makeButton = [&](const char *name) {
        auto *button = new QPushButton(this);
        button->setObjectName(QLatin1String(name));
        button->setFixedSize(32, 32);
        button->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(button);
        return button;
    };
    m_pAmplifier = makeButton("pushButtonAmplifier");
    m_pShrink = makeButton("pushButtonShrink");
    m_pPerifocus = makeButton("pushButtonPerifocus");
    m_pAfocal = makeButton("pushButtonAfocal");
    m_pNorth = makeButton("pushButtonNorth");
    m_pFocus = makeButton("pushButtonFocus");
    layout->addLayout(buttons);
    layout->addSpacing(17);
}

void PTZPopupWidget::initForm()
{
    initTranslation();
    // Answers come back to this dialog's event(), so the receiver has to be set before
    // setChannel() makes the first request.
    m_record.setReceiver(this);
    connect(m_pClose, &QPushButton::clicked, this, &PTZPopupWidget::on_pushButtonClose_clicked,
        Qt::UniqueConnection);
    connect(m_pBall, &FormPTZBallWidget::controlDirection, this, &PTZPopupWidget::slot_controlDirection,
        Qt::UniqueConnection);
    const struct {
        QPushButton *button;
        void (PTZPopupWidget::*slot)();
    } presses[]
        = { { m_pAmplifier, &PTZPopupWidget::slot_amplifier }, { m_pShrink, &PTZPopupWidget::slot_shrink },
              { m_pPerifocus, &PTZPopupWidget::slot_perifocus }, { m_pAfocal, &PTZPopupWidget::slot_afocal },
              { m_pFocus, &PTZPopupWidget::slot_focus }, { m_pNorth, &PTZPopupWidget::slot_north } };
    // A press starts the action and the release ends it. Qt::UniqueConnection keeps a second
    // initForm() from doubling a connection, which would send a code twice for one press.
    for (const auto &press : presses) {
        connect(press.button, &QPushButton::pressed, this, press.slot, Qt::UniqueConnection);
        connect(press.button, &QPushButton::released, this, &PTZPopupWidget::slot_allEndCommand,
            Qt::UniqueConnection);
    }
    connect(
        m_pSlider, &QSlider::valueChanged, this, &PTZPopupWidget::slot_changeSlider, Qt::UniqueConnection);
    connect(m_pLineEdit, &QLineEdit::editingFinished, this, &PTZPopupWidget::slot_changeLineEdit,
        Qt::UniqueConnection);
    // Nothing is steered before the camera and the user's right are known.
    setControlsEnabled(false);
}

void PTZPopupWidget::initTranslation()
{
    m_pTitle->setText(QCoreApplication::translate("PTZPopupWidget", "TK_PTZControll"));
    const struct {
        QPushButton *button;
        const char *key;
    } tips[] = { { m_pAmplifier, QT_TR_NOOP("TK_Amplifier") }, { m_pShrink, QT_TR_NOOP("TK_Shrink") },
        { m_pPerifocus, QT_TR_NOOP("TK_Perifocus") }, { m_pAfocal, QT_TR_NOOP("TK_Afocal") },
        { m_pNorth, QT_TR_NOOP("TK_North") }, { m_pFocus, QT_TR_NOOP("TK_Focus") } };
    for (const auto &tip : tips) {
        tip.button->setToolTip(tr(tip.key));
        tip.button->setText(QString());
    }
}

// The old ability is forgotten before the null check, so a null channel also leaves the controls
// disabled. The record must carry the new id before hasRight() is asked, since that reads the id
// from the record.
void PTZPopupWidget::setChannel(OstrelChannel *channel)
{
    m_pChannel = channel;
    m_isAbilityKnown = false;
    m_ability = PtzAbility();
    m_nPendingStop = -1;
    setControlsEnabled(false);
    if (!channel)
        return;
    m_record.setChannelUid(QString::fromStdString(channel->get_channel_uid()));
    m_record.setDeviceId(channel->get_device_id());
    m_record.setChannelId(channel->get_id());
    // Nothing is asked that the platform refuses to a user without the right.
    if (!hasRight())
        return;
    // An id of 0 counts as no request in flight, so nothing is remembered for it.
    const long id = KPTClientDeviceParamManager::getInstance()->getPTZCapability(&m_record);
    if (id != 0)
        m_channelOfRequest.insert(id, channel->get_id());
}

bool PTZPopupWidget::hasRight() const
{
    return m_record.getChannelId() > 0
        && KptClient::getInstance()->hasChannelPrivilege(m_record.getChannelId(), channelright::kPtz);
}

bool PTZPopupWidget::isSteerable() const
{
    return m_isAbilityKnown && m_ability.ptzSupported != 0 && hasRight();
}

void PTZPopupWidget::setControlsEnabled(bool enabled)
{
    m_pBall->setControlEnabled(enabled);
    for (QWidget *w : std::initializer_list<QWidget *> {
             m_pAmplifier, m_pShrink, m_pPerifocus, m_pAfocal, m_pNorth, m_pFocus, m_pSlider, m_pLineEdit })
        w->setEnabled(enabled);
}

// Returns silently when steering is not allowed. That happens before setAction(), so a refused
// code does not become the action that a later speed change repeats.
void PTZPopupWidget::send(int code)
{
    if (!isSteerable())
        return;
    m_record.setAction(code);
    const long id = KPTClientDeviceParamManager::getInstance()->ctrlPTZ(&m_record);
    if (id != 0)
        m_channelOfRequest.insert(id, m_record.getChannelId());
}

// Keeps the matching stop code for slot_allEndCommand(); a negative one means that the release
// sends nothing.
void PTZPopupWidget::startMotion(int code)
{
    send(code);
    m_nPendingStop = PtzAction::stopOf(code);
}

// The pad's codes go out as they come and no stop is noted for them, so the end of a pad motion
// has to arrive as a code of its own.
void PTZPopupWidget::slot_controlDirection(const int &code)
{
    send(code);
}

void PTZPopupWidget::slot_amplifier()
{
    startMotion(PtzAction::ZoomIn);
}
void PTZPopupWidget::slot_shrink()
{
    startMotion(PtzAction::ZoomOut);
}
void PTZPopupWidget::slot_perifocus()
{
    startMotion(PtzAction::FocusNear);
}
void PTZPopupWidget::slot_afocal()
{
    startMotion(PtzAction::FocusFar);
}
void PTZPopupWidget::slot_focus()
{
    startMotion(PtzAction::AutoFocus);
}

// Turning north is a single command. Clearing the pending stop keeps the release that follows from
// sending one.
void PTZPopupWidget::slot_north()
{
    send(PtzAction::TurnNorth);
    m_nPendingStop = -1;
}

// The code is cleared once sent, so a second release without a new press sends nothing.
void PTZPopupWidget::slot_allEndCommand()
{
    if (m_nPendingStop >= 0) {
        send(m_nPendingStop);
        m_nPendingStop = -1;
    }
}

// The speed goes into the record before send(), which passes the whole record on. The action
// repeated is whatever code send() last stored, a stop code included. Writing the text here causes
// no loop, because setText() does not emit editingFinished.
void PTZPopupWidget::slot_changeSlider(int value)
{
    m_pLineEdit->setText(QString::number(value));
    m_record.setSpeed(value);
    if (m_record.getAction() >= 0)
        send(m_record.getAction());
}

void PTZPopupWidget::slot_changeLineEdit()
{
    // QSlider::setValue() clamps to the slider's range, so the speed is read back from the slider
    // and not from the text.
    m_pSlider->setValue(m_pLineEdit->text().toInt());
    m_record.setSpeed(m_pSlider->value());
    if (m_record.getAction() >= 0)
        send(m_record.getAction());
}

void PTZPopupWidget::on_pushButtonClose_clicked()
{
    closeDialog();
}

// An error result or a null answer closes the controls again. The known flag has to be set before
// isSteerable() is called, because that reads it.
void PTZPopupWidget::handleAbility(int result, const OstrelPTZAbilityResponseMessage *answer)
{
    if (result != 0 || !answer) {
        qDebug() << "OstrelPTZAbilityResponseMessage::event fail, ResultCode = " << result;
        ZqMessageBoxFlowDownWidget::showMessage(
            KPTErrorCodeTranslator::getInstance()->translateErrorCode(result), this,
            ZqMessageBoxFlowDownWidget::Error, 0);
        m_isAbilityKnown = false;
        setControlsEnabled(false);
        return;
    }
    m_ability = PtzAbility::fromAnswer(*answer);
    m_isAbilityKnown = true;
    setControlsEnabled(isSteerable());
    const PtzSpeedRange range = PtzSpeedRange::of(m_ability);
    {
        // Without the blocker, the new range and value would run slot_changeSlider() and could
        // send the record's last action to the camera just because its ability arrived. The text
        // and the record's speed are therefore set by hand below.
        const QSignalBlocker blocker(m_pSlider);
        m_pSlider->setRange(range.minimum, range.maximum);
        m_pSlider->setSingleStep(8);
        m_pSlider->setValue(range.value);
    }
    m_pLineEdit->setValidator(new QIntValidator(range.minimum, range.maximum, m_pLineEdit));
    m_pLineEdit->setText(QString::number(m_pSlider->value()));
    m_record.setSpeed(m_pSlider->value());
}

// Takes over the asynchronous answers and leaves other events to ZqDialog. The answer's class name
// decides the cast, so each name must stay paired with its type.
bool PTZPopupWidget::event(QEvent *event)
{
    if (!event) {
        qDebug() << "PTZControlWidget::event, event is NULL!";
        return false;
    }
    if (event->type() != KPTAsyncMessageRecvEvent::EventType)
        return ZqDialog::event(event);
    auto *answer = static_cast<KPTAsyncMessageRecvEvent *>(event);
    // Taken before any check, so that a request that timed out leaves the hash too. A handle that
    // is not in it gives 0, which matches no channel id above 0.
    const int requestChannel = m_channelOfRequest.take(answer->m_nReqHandle);
    if (!answer->m_pRespMsg) {
        qDebug() << "PTZControlWidget::event respMsg is NULL";
        ZqMessageBoxFlowDownWidget::showMessage(
            tr("TK_SDKTimeout"), this, ZqMessageBoxFlowDownWidget::Error, 0);
        return true;
    }
    const std::string className = answer->m_pRespMsg->getClassName();
    if (className == "OstrelPTZAbilityResponseMessage") {
        // If the dialog moved from channel 7 to channel 9 while the first answer was under way,
        // requestChannel is 7 and the record holds 9, so the camera of channel 7 cannot set the
        // controls for channel 9.
        if (requestChannel != m_record.getChannelId()) {
            qDebug() << "PTZPopupWidget::event ability of an earlier channel dropped:" << requestChannel;
            return true;
        }
        handleAbility(answer->m_nResult, static_cast<OstrelPTZAbilityResponseMessage *>(answer->m_pRespMsg));
        return true;
    }
    if (className == "OstrelPTZCtrlResponseMessage") {
        if (answer->m_nResult != 0) {
            qDebug() << "OstrelPTZCtrlResponseMessage::event fail, ResultCode = " << answer->m_nResult;
            ZqMessageBoxFlowDownWidget::showMessage(
                tr("TK_CtrlDirectionFail"), this, ZqMessageBoxFlowDownWidget::Error, 0);
        }
        return true;
    }
    return ZqDialog::event(event);
}

void PTZPopupWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_isDragging = true;
    // Remembers where in the dialog it was grabbed: a press at (510, 420) on a dialog at (500,
    // 400) gives (10, 20), and a move to (530, 430) then asks for (520, 410) before clamping.
    m_dragOffset = event->globalPos() - pos();
    event->accept();
}

void PTZPopupWidget::mouseMoveEvent(QMouseEvent *event)
{
    // A move without a pressed button can follow a release that never reached the dialog, and must
    // not drag it.
    if (!m_isDragging || event->buttons() == Qt::NoButton || isFullScreen())
        return;
    // m_host is a QPointer and turns null when the host is destroyed; the parent widget then takes
    // its place.
    QWidget *host = m_host ? m_host.data() : parentWidget();
    if (!host)
        return;
    const QPoint origin = host->mapToGlobal(QPoint(0, 0));
    const QSize area = host->parentWidget() ? host->parentWidget()->size() : host->size();
    move(PtzPadGeometry::clampedDragPosition(event->globalPos() - m_dragOffset, origin, area, size()));
    event->accept();
}

void PTZPopupWidget::mouseReleaseEvent(QMouseEvent *event)
{
    m_isDragging = false;
    event->accept();
}
