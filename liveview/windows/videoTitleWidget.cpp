/*
 * Builds the title strip from a label and seven buttons and keeps an on/off flag for six of them.
 * A setter stores the flag and restyles its button through showState(). A click runs a slot that
 * emits the matching signal; the slots for 3D, four-eye and fisheye first flip their own state,
 * while sound, intercom and close only report. Whether a button is visible or enabled is set
 * separately from its state.
 */
#include "videoTitleWidget.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>

namespace {
// Equal minimum and maximum sizes fix the button at 25 by 25 whatever the layout offers. The
// object name lets style sheet rules address it, and without a focus policy a click leaves the
// keyboard focus where it was.
QPushButton *titleButton(const char *name, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumSize(25, 25);
    button->setMaximumSize(25, 25);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}
} // namespace

videoTitleWidget::videoTitleWidget(QWidget *parent)
    : BaseWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::CustomizeWindowHint)
    , m_pTitle(new QLabel(this))
    , m_pRecord(titleButton("pushButtonRecord", this))
    , m_pAudio(titleButton("pushButtonAudio", this))
    , m_pIntercom(titleButton("pushButtonIntercom", this))
    , m_p3D(titleButton("pushButton3D", this))
    , m_pFourEye(titleButton("pushButtonFourEye", this))
    , m_pFishEye(titleButton("pushButtonFishEye", this))
    , m_pClose(titleButton("pushButtonCloseVideo", this))
{
    // Keeps a name that is already set.
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("videoTitleWidget"));
    resize(559, 76);
    setWindowTitle(QStringLiteral("Form"));
    m_pTitle->setObjectName(QStringLiteral("labelTitle"));
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(20, 3, 10, 2);
    layout->addWidget(m_pTitle);
    // The expanding spacer takes the spare width, so the title stays left and the buttons stay
    // together at the right.
    layout->addItem(new QSpacerItem(261, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    for (QPushButton *button : { m_pRecord, m_pAudio, m_pIntercom, m_p3D, m_pFourEye, m_pFishEye, m_pClose })
        layout->addWidget(button);
    // Comes last because it uses the label's and buttons' final setup; the call resolves to this
    // class's own version, as virtual calls in a constructor do.
    initForm();
}

// Meant to run once per widget: a second run would connect each button twice, and one click on 3D
// would then flip the state on and straight off again.
void videoTitleWidget::initForm()
{
    initTranslation();
    setWindowOpacity(0.8);
    hide();
    setRecordState(false);
    setAudioState(false);
    setTalkState(false);
    set3DState(false);
    setFourEyeState(false);
    setFishEyeState(false);
    set3DEnabled(false);
    setFourEyeAvailable(false);
    setFishEyeAvailable(false);
    connect(m_pRecord, &QPushButton::clicked, this, &videoTitleWidget::slot_startRecord);
    connect(m_pAudio, &QPushButton::clicked, this, &videoTitleWidget::slot_openAudio);
    connect(m_pIntercom, &QPushButton::clicked, this, &videoTitleWidget::slot_startIntercom);
    connect(m_p3D, &QPushButton::clicked, this, &videoTitleWidget::slot_start3D);
    connect(m_pFourEye, &QPushButton::clicked, this, &videoTitleWidget::slot_openFourEye);
    connect(m_pFishEye, &QPushButton::clicked, this, &videoTitleWidget::slot_openFishEye);
    connect(m_pClose, &QPushButton::clicked, this, &videoTitleWidget::slot_closeVideo);
}

// Runs at setup and again on each language change, so the texts for record, sound and intercom are
// chosen from the current flags.
void videoTitleWidget::initTranslation()
{
    m_pRecord->setToolTip(m_bRecord ? tr("TK_StopRecord") : tr("TK_StartRecord"));
    m_pAudio->setToolTip(m_bAudio ? tr("TK_CloseAudio") : tr("TK_OpenAudio"));
    m_pIntercom->setToolTip(m_bIntercom ? tr("TK_CloseIntercom") : tr("TK_OpenIntercom"));
    m_pFourEye->setToolTip(tr("TK_FourEyeMode"));
    m_pFishEye->setToolTip(tr("TK_FishEyeTool"));
    m_p3D->setToolTip(tr("TK_Start3D"));
    m_pClose->setToolTip(tr("TK_Close"));
    m_pFourEye->setChecked(m_bFourEye);
    m_pFishEye->setChecked(m_bFishEye);
    m_p3D->setChecked(m_b3D);
    // The buttons carry no text; the tooltips name them.
    for (QPushButton *button : { m_pRecord, m_pAudio, m_pIntercom, m_p3D, m_pFourEye, m_pFishEye, m_pClose })
        button->setText(QString());
}

void videoTitleWidget::setTitleText(const QString &text)
{
    m_pTitle->setText(text);
}

QString videoTitleWidget::titleText() const
{
    return m_pTitle->text();
}

// Style sheet rules that depend on a property are not evaluated again when it changes. Unpolishing
// and polishing the button applies the rules for the new "openStated" value.
void videoTitleWidget::showState(QPushButton *button, bool on)
{
    button->setProperty("openStated", on);
    button->style()->unpolish(button);
    button->style()->polish(button);
}

void videoTitleWidget::setRecordState(bool on)
{
    m_bRecord = on;
    showState(m_pRecord, on);
}

void videoTitleWidget::setAudioState(bool on)
{
    m_bAudio = on;
    showState(m_pAudio, on);
}

void videoTitleWidget::setTalkState(bool on)
{
    m_bIntercom = on;
    showState(m_pIntercom, on);
}

void videoTitleWidget::set3DState(bool on)
{
    m_b3D = on;
    showState(m_p3D, on);
}

void videoTitleWidget::setFourEyeState(bool on)
{
    m_bFourEye = on;
    showState(m_pFourEye, on);
}

void videoTitleWidget::setFishEyeState(bool on)
{
    m_bFishEye = on;
    showState(m_pFishEye, on);
}

// Only greys the button out or frees it; set3DAvailable() decides whether it is shown.
void videoTitleWidget::set3DEnabled(bool enabled)
{
    m_b3DEnabled = enabled;
    m_p3D->setEnabled(enabled);
}

// Unlike 3D, visibility and enabling go together here, and the on/off state stays as it was.
void videoTitleWidget::setFourEyeAvailable(bool available)
{
    m_bFourEyeAvailable = available;
    m_pFourEye->setVisible(available);
    m_pFourEye->setEnabled(available);
}

void videoTitleWidget::setFishEyeAvailable(bool available)
{
    m_bFishEyeAvailable = available;
    m_pFishEye->setVisible(available);
    m_pFishEye->setEnabled(available);
}

void videoTitleWidget::set3DAvailable(bool available)
{
    m_p3D->setVisible(available);
}

// Leaves the title, sound and close. It is no lasting lock: a later setFourEyeAvailable(true), for
// example, shows that button again.
void videoTitleWidget::hidePlaybackButtons()
{
    for (QPushButton *button : { m_pRecord, m_pIntercom, m_p3D, m_pFourEye, m_pFishEye })
        button->hide();
}

void videoTitleWidget::setRecordEnabled(bool enabled)
{
    m_pRecord->setEnabled(enabled);
}

void videoTitleWidget::setAudioEnabled(bool enabled)
{
    m_pAudio->setEnabled(enabled);
}

void videoTitleWidget::setTalkEnabled(bool enabled)
{
    m_pIntercom->setEnabled(enabled);
}

// Flips the flag before the signal, so a receiver that asks isRecordOn() gets the wanted state:
// off before the click reads true. The button's look changes only with setRecordState().
void videoTitleWidget::slot_startRecord()
{
    m_bRecord = !m_bRecord;
    emit startRecord();
}

// Changes no state; the button keeps its look until setAudioState() is called.
void videoTitleWidget::slot_openAudio()
{
    emit openAudio();
}

void videoTitleWidget::slot_startIntercom()
{
    emit startIntercom();
}

// The new state is in place before the signal goes out, so a receiver can still turn it back with
// set3DState(false).
void videoTitleWidget::slot_start3D()
{
    set3DState(!m_b3D);
    emit start3D();
}

void videoTitleWidget::slot_openFourEye()
{
    setFourEyeState(!m_bFourEye);
    emit startFourEye();
}

void videoTitleWidget::slot_openFishEye()
{
    setFishEyeState(!m_bFishEye);
    emit startFishEye();
}

void videoTitleWidget::slot_closeVideo()
{
    emit closeVideo();
}

// The base class gets every change event, the language change included.
void videoTitleWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        initTranslation();
    BaseWidget::changeEvent(event);
}

// Any leave hides the strip, so it has to be shown again from outside.
void videoTitleWidget::leaveEvent(QEvent *event)
{
    hide();
    BaseWidget::leaveEvent(event);
}
