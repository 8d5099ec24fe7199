/*
 * Implements a bar of playback buttons that turns clicks into signals and shows the state reported
 * back to it. A click runs a slot, which updates the shared direction or speed index where needed,
 * adjusts label and buttons, and emits a signal. The play state itself changes only in
 * slot_refreshCtrlState, which also decides which controls are usable in that state. Layout
 * choices depend on the window count last given to slot_setLayoutButtonEnabled, and span choices
 * come from a menu built on first use. After construction, initForm has to run to set texts, hide
 * Play and the cut frame, and reset the speed.
 */
#include "widgetCtrlPlay.h"

#include "PlaybackDirection.h"

#include <QButtonGroup>
#include <QDebug>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QWidgetAction>

// Start values are forward, stopped and "1x" (index 3). As statics they survive the destruction of
// a bar.
bool widgetCtrlPlay::s_bForward = true;
int widgetCtrlPlay::s_nPlayState = 1;
int widgetCtrlPlay::s_nSpeedIndex = 3;

namespace {
// Two separate index ranges, one for each direction. Stepping stays within the current range, and
// only slot_backPlay and resetSpeed move from one to the other.
constexpr int kForwardSlowest = 0;
constexpr int kForwardNormal = 3;
constexpr int kForwardFastest = 6;
constexpr int kReverseSlowest = 9;
constexpr int kReverseFastest = 11;

// Ties a radio button of the span menu to its name, translation key and slot. The slot emits its
// own literal, and span only selects the button checked at first, so the two numbers have to be
// kept equal by hand.
struct SpanEntry {
    const char *objectName;
    const char *key;
    unsigned long span;
    void (widgetCtrlPlay::*slot)();
};

// The order here is the order of the radio buttons from left to right.
const SpanEntry kSpans[] = {
    { "FifteenMin", "TK_FifteenMinute", 900, &widgetCtrlPlay::slot_fifteenMinute },
    { "ThirtyMin", "TK_ThirtyMinute", 1800, &widgetCtrlPlay::slot_thirtyMinute },
    { "OneHour", "TK_OneHour", 3600, &widgetCtrlPlay::slot_oneHour },
    { "FourHour", "TK_FourHour", 14400, &widgetCtrlPlay::slot_fourHour },
    { "EightHour", "TK_EightHour", 28800, &widgetCtrlPlay::slot_eightHour },
    { "TwelveHour", "TK_TwelveHour", 43200, &widgetCtrlPlay::slot_twelveHour },
    { "OneDay", "TK_OneDay", 86400, &widgetCtrlPlay::slot_oneDay },
};
} // namespace

// The order of the addButton calls is the order on the bar, and the layout must exist before the
// first of them, because addButton appends to it. The direction source set at the end captures
// nothing and reads a static, so it does not depend on the lifetime of this bar.
widgetCtrlPlay::widgetCtrlPlay(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("widgetCtrlPlay"));
    resize(1040, 74);
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout_2"));
    layout->setContentsMargins(9, 8, 9, 8);
    m_pBackPlay = addButton("pushButtonBackPlay");
    m_pPlay = addButton("pushButtonPlay");
    m_pPause = addButton("pushButtonPause");
    m_pStop = addButton("pushButtonStop");
    m_pNextFrame = addButton("pushButtonNextFrame");
    m_pBackward30 = addButton("pushButtonBackward30S");
    m_pForward30 = addButton("pushButtonForward30S");
    m_pSpeedDown = addButton("pushButtonSpeedDown");
    m_pSpeedLabel = new QLabel(this);
    m_pSpeedLabel->setObjectName(QStringLiteral("labelSpeed"));
    m_pSpeedLabel->setAlignment(Qt::AlignCenter);
    m_pSpeedLabel->setMinimumWidth(40);
    layout->addWidget(m_pSpeedLabel);
    m_pSpeedUp = addButton("pushButtonSpeedUp");
    m_pOneLayout = addButton("pushButtonOneLayout");
    m_pFourLayout = addButton("pushButtonFourLayout");
    m_pNineLayout = addButton("pushButtonNineLayout");
    m_pSixteenLayout = addButton("pushButtonSixteenLayout");
    m_pFullScreen = addButton("pushButtonFullScreen");
    m_pCut = addButton("pushButtonCut");
    m_pCutFrame = new QFrame(this);
    m_pCutFrame->setObjectName(QStringLiteral("frameCut"));
    m_pCutFrame->setFrameShape(QFrame::StyledPanel);
    m_pCutFrame->setFrameShadow(QFrame::Raised);
    m_pCutFrame->setFixedHeight(32);
    auto *cutLayout = new QHBoxLayout(m_pCutFrame);
    cutLayout->setObjectName(QStringLiteral("horizontalLayout"));
    cutLayout->setContentsMargins(45, 0, 0, 5);
    m_pCutCancel = new QPushButton(m_pCutFrame);
    m_pCutCancel->setObjectName(QStringLiteral("pushButtonCutCancel"));
    m_pCutCancel->setFixedSize(32, 32);
    m_pCutApply = new QPushButton(m_pCutFrame);
    m_pCutApply->setObjectName(QStringLiteral("pushButtonCutApply"));
    m_pCutApply->setFixedSize(32, 32);
    cutLayout->addWidget(m_pCutCancel);
    cutLayout->addWidget(m_pCutApply);
    layout->addWidget(m_pCutFrame);
    layout->addSpacerItem(new QSpacerItem(367, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pTimeLabel = new QLabel(this);
    m_pTimeLabel->setObjectName(QStringLiteral("labelTime"));
    layout->addWidget(m_pTimeLabel);
    m_pTime = addButton("pushButtonTime");

    // Layout buttons stay disabled until slot_setLayoutButtonEnabled reports how many windows
    // there are.
    m_nWindowCount = 1;
    setLayoutButtonsEnabled(false);

    connect(m_pBackPlay, &QPushButton::clicked, this, &widgetCtrlPlay::slot_backPlay);
    connect(m_pPlay, &QPushButton::clicked, this, &widgetCtrlPlay::slot_play);
    connect(m_pPause, &QPushButton::clicked, this, &widgetCtrlPlay::slot_pause);
    connect(m_pStop, &QPushButton::clicked, this, &widgetCtrlPlay::slot_stop);
    connect(m_pNextFrame, &QPushButton::clicked, this, &widgetCtrlPlay::slot_nextFrame);
    connect(m_pBackward30, &QPushButton::clicked, this, &widgetCtrlPlay::slot_backward30s);
    connect(m_pForward30, &QPushButton::clicked, this, &widgetCtrlPlay::slot_forward30s);
    connect(m_pSpeedDown, &QPushButton::clicked, this, &widgetCtrlPlay::slot_speedDown);
    connect(m_pSpeedUp, &QPushButton::clicked, this, &widgetCtrlPlay::slot_speedUp);
    connect(m_pOneLayout, &QPushButton::clicked, this, &widgetCtrlPlay::slot_oneLayout);
    connect(m_pFourLayout, &QPushButton::clicked, this, &widgetCtrlPlay::slot_fourLayout);
    connect(m_pNineLayout, &QPushButton::clicked, this, &widgetCtrlPlay::slot_nineLayout);
    connect(m_pSixteenLayout, &QPushButton::clicked, this, &widgetCtrlPlay::slot_sixteenLayout);
    connect(m_pFullScreen, &QPushButton::clicked, this, &widgetCtrlPlay::slot_fullScreen);
    connect(m_pCut, &QPushButton::clicked, this, &widgetCtrlPlay::slot_cut);
    connect(m_pCutApply, &QPushButton::clicked, this, &widgetCtrlPlay::slot_cutApply);
    connect(m_pCutCancel, &QPushButton::clicked, this, &widgetCtrlPlay::slot_cutCancel);
    connect(m_pTime, &QPushButton::clicked, this, &widgetCtrlPlay::slot_showTimeWidget);

    // The windows of every grid follow the bar's direction.
    PlaybackDirection::setSource([] { return widgetCtrlPlay::isForwardPlay(); });
}

widgetCtrlPlay::~widgetCtrlPlay() = default;

// Needs the bar's layout to be in place already. The object name is what findChild lookups rely
// on, and the bar owns the button as its parent.
QPushButton *widgetCtrlPlay::addButton(const char *name)
{
    auto *button = new QPushButton(this);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(32, 32);
    layout()->addWidget(button);
    return button;
}

// Index 3 and every index outside the two ranges, such as 7 or 8, fall through to "1x".
QString widgetCtrlPlay::speedText(int index)
{
    switch (index) {
    case 0:
        return QStringLiteral("1/8x");
    case 1:
        return QStringLiteral("1/4x");
    case 2:
        return QStringLiteral("1/2x");
    case 4:
        return QStringLiteral("2x");
    case 5:
        return QStringLiteral("4x");
    case 6:
        return QStringLiteral("8x");
    case 9:
        return QStringLiteral("-2x");
    case 10:
        return QStringLiteral("-4x");
    case 11:
        return QStringLiteral("-8x");
    default:
        return QStringLiteral("1x");
    }
}

// The position in the table is the mode, so modes 0, 1, 5 and 6 of the four layout buttons give 1,
// 4, 9 and 16 windows. Different modes may share a count: 1 and 9 both give 4.
int widgetCtrlPlay::windowsOfLayout(int mode)
{
    static const int kWindows[] = { 1, 4, 6, 6, 8, 9, 16, 32, 64, 4, 25, 36 };
    if (mode < 0 || mode >= int(sizeof(kWindows) / sizeof(kWindows[0])))
        return 0;
    return kWindows[mode];
}

// resetSpeed enables both speed buttons, so it has to run before the stopped case disables the
// play controls. It also resets the direction and speed shared by all bars.
void widgetCtrlPlay::initForm()
{
    initTranslation();
    m_pPlay->hide();
    m_pCutFrame->hide();
    resetSpeed();
    if (s_nPlayState == 1)
        setControlsEnabled(false);
}

// Only sets texts, so it can run again at each language change without touching the state of the
// bar.
void widgetCtrlPlay::initTranslation()
{
    m_pBackPlay->setToolTip(tr("TK_BackPlay"));
    m_pPlay->setToolTip(tr("TK_Play"));
    m_pPause->setToolTip(tr("TK_Pause"));
    m_pStop->setToolTip(tr("TK_Stop"));
    m_pSpeedDown->setToolTip(tr("TK_SlowPlay"));
    m_pNextFrame->setToolTip(tr("TK_NextFrame"));
    m_pForward30->setToolTip(tr("TK_Forward30S"));
    m_pBackward30->setToolTip(tr("TK_Backward30S"));
    m_pSpeedUp->setToolTip(tr("TK_FastPlay"));
    m_pOneLayout->setToolTip(tr("TK_OneLayout"));
    m_pFourLayout->setToolTip(tr("TK_FourLayout"));
    m_pNineLayout->setToolTip(tr("TK_NineLayout"));
    m_pSixteenLayout->setToolTip(tr("TK_SixteenLayout"));
    setFullScreenTip(m_bFullScreen);
    m_pCut->setToolTip(tr("TK_Cut"));
    m_pCutApply->setToolTip(tr("TK_Apply"));
    m_pCutCancel->setToolTip(tr("TK_Cancel"));
    // The chosen span stays named.
    m_pTimeLabel->setText(tr(m_spanKey));
    // The menu does not exist until it is first opened. Before that there is nothing to rename,
    // and buildTimeMenu translates the texts itself.
    if (QMenu *menu = timeMenu()) {
        for (const SpanEntry &entry : kSpans) {
            if (auto *radio = menu->findChild<QRadioButton *>(QLatin1String(entry.objectName)))
                radio->setText(tr(entry.key));
        }
    }
}

void widgetCtrlPlay::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        initTranslation();
    QWidget::changeEvent(event);
}

// The flag is kept so that initTranslation can choose the right one of the two tips again after a
// language change.
void widgetCtrlPlay::setFullScreenTip(bool isFullScreen)
{
    m_bFullScreen = isFullScreen;
    m_pFullScreen->setToolTip(isFullScreen ? tr("TK_ExitFullScreen") : tr("TK_FullScreen"));
}

void widgetCtrlPlay::setLayoutButtonsVisible(bool visible)
{
    for (QPushButton *button : { m_pOneLayout, m_pFourLayout, m_pNineLayout, m_pSixteenLayout })
        button->setVisible(visible);
}

void widgetCtrlPlay::setLayoutButtonsEnabled(bool enabled)
{
    setButtonsEnabled({ m_pOneLayout, m_pFourLayout, m_pNineLayout, m_pSixteenLayout }, enabled);
}

void widgetCtrlPlay::setButtonsEnabled(std::initializer_list<QPushButton *> buttons, bool enabled)
{
    for (QPushButton *button : buttons)
        button->setEnabled(enabled);
}

// The guard reads the shared play state, so in any other state the call does nothing, whichever
// value is passed. Callers must store state 1 first, as slot_refreshCtrlState does.
void widgetCtrlPlay::setControlsEnabled(bool enabled)
{
    if (s_nPlayState != 1)
        return;
    setButtonsEnabled({ m_pBackPlay, m_pPlay, m_pPause, m_pStop, m_pNextFrame, m_pForward30, m_pBackward30,
                          m_pSpeedUp, m_pSpeedDown },
        enabled);
}

// Emits nothing: a caller that wants the player to follow sends its own signal afterwards, as
// slot_play and slot_restoreSpeed do. Both speed buttons can be enabled because index 3 lies
// inside the forward range, away from either end.
void widgetCtrlPlay::resetSpeed()
{
    s_bForward = true;
    s_nSpeedIndex = kForwardNormal;
    m_pSpeedLabel->setText(speedText(s_nSpeedIndex));
    m_pSpeedDown->setEnabled(true);
    m_pSpeedUp->setEnabled(true);
}

// Steps towards the slow end of the current direction. Forward, 3 goes to 2 and "1/2x"; in
// reverse, 10 goes to 9 and "-2x", where the button goes off. At the end of the range it returns
// without a signal.
void widgetCtrlPlay::slot_speedDown()
{
    const int lowest = s_bForward ? kForwardSlowest : kReverseSlowest;
    if (s_nSpeedIndex <= lowest)
        return;
    // After a step down there is room above again, so the opposite button comes back even if the
    // upper end had disabled it.
    m_pSpeedUp->setEnabled(true);
    --s_nSpeedIndex;
    if (s_nSpeedIndex == lowest)
        m_pSpeedDown->setEnabled(false);
    m_pSpeedLabel->setText(speedText(s_nSpeedIndex));
    emit speedPlay(s_nSpeedIndex, false);
}

// Mirrors slot_speedDown towards the fast end: forward 5 goes to 6 and "8x", reverse 10 goes to 11
// and "-8x", and the button is then disabled. A further call changes nothing.
void widgetCtrlPlay::slot_speedUp()
{
    const int highest = s_bForward ? kForwardFastest : kReverseFastest;
    if (s_nSpeedIndex >= highest)
        return;
    m_pSpeedDown->setEnabled(true);
    ++s_nSpeedIndex;
    if (s_nSpeedIndex == highest)
        m_pSpeedUp->setEnabled(false);
    m_pSpeedLabel->setText(speedText(s_nSpeedIndex));
    emit speedPlay(s_nSpeedIndex, false);
}

// Enters reverse at its slowest speed, index 9, so slower is disabled and faster enabled. If
// reverse is already active, only the button is disabled.
void widgetCtrlPlay::slot_backPlay()
{
    // Comes back with a report of state 3 or 5; the other handled states do not enable it.
    m_pBackPlay->setEnabled(false);
    if (!s_bForward)
        return;
    s_bForward = false;
    s_nSpeedIndex = kReverseSlowest;
    m_pSpeedDown->setEnabled(false);
    m_pSpeedUp->setEnabled(true);
    m_pSpeedLabel->setText(speedText(s_nSpeedIndex));
    emit speedPlay(s_nSpeedIndex, false);
}

// Going forward, play is refused while playing or stopped, and works for example from pause. In
// reverse the state is not tested, so a press during reverse playback returns to forward "1x". The
// play state is left for the next report to change.
void widgetCtrlPlay::slot_play()
{
    if (s_bForward) {
        if (s_nPlayState == 3) {
            qDebug() << "It is playing!";
            return;
        }
        if (s_nPlayState == 1) {
            qDebug() << "now it is stopped, you can not use play button!";
            return;
        }
    } else {
        m_pSpeedDown->setEnabled(true);
    }
    // Done before the signal, so that a directly connected receiver asking for the direction
    // already sees forward.
    resetSpeed();
    emit continuePlay(false);
    m_pPlay->hide();
    m_pPause->show();
}

// Only passes the request on. Play and Pause change places when state 5 is reported.
void widgetCtrlPlay::slot_pause()
{
    emit pause(false);
}

void widgetCtrlPlay::slot_stop()
{
    emit stop();
}

void widgetCtrlPlay::slot_nextFrame()
{
    emit frameForward(s_bForward);
}

// The sign means later or earlier in the recording and does not depend on the play direction.
void widgetCtrlPlay::slot_forward30s()
{
    emit locateTime(30);
}

void widgetCtrlPlay::slot_backward30s()
{
    emit locateTime(-30);
}

// With 4 windows known, mode 6 needs 16, so the buttons are disabled and the count drops to 0.
// With 16 known, mode 1 needs 4 and the buttons stay on. The window check comes before the test
// for an unchanged mode, so it applies to a repeated choice too, while the signal goes out only
// for a new mode.
void widgetCtrlPlay::chooseLayout(int mode)
{
    if (m_nWindowCount < windowsOfLayout(mode)) {
        // The grid has fewer windows than the layout needs: the buttons wait
        // for its next report.
        m_nWindowCount = 0;
        setLayoutButtonsEnabled(false);
    }
    if (mode == m_nLayoutMode)
        return;
    m_nLayoutMode = mode;
    emit selectedLayoutMode(mode);
}

void widgetCtrlPlay::slot_oneLayout()
{
    chooseLayout(0);
}

void widgetCtrlPlay::slot_fourLayout()
{
    chooseLayout(1);
}

// The argument is a layout mode, not a window count: 5 stands for nine windows, as 6 does for
// sixteen.
void widgetCtrlPlay::slot_nineLayout()
{
    chooseLayout(5);
}

void widgetCtrlPlay::slot_sixteenLayout()
{
    chooseLayout(6);
}

void widgetCtrlPlay::slot_fullScreen()
{
    emit fullScreen();
}

// The cut button and the frame with apply and cancel take each other's place; slot_cutApply,
// slot_cutCancel and slot_resetState swap them back.
void widgetCtrlPlay::slot_cut()
{
    m_pCut->hide();
    m_pCutFrame->show();
    emit cutRecord();
}

// The signal goes out before the frame closes, so directly connected receivers run while cut mode
// is still displayed.
void widgetCtrlPlay::slot_cutApply()
{
    emit startDownload();
    m_pCut->show();
    m_pCutFrame->hide();
}

void widgetCtrlPlay::slot_cutCancel()
{
    emit clearhotvideo();
    m_pCut->show();
    m_pCutFrame->hide();
}

// Returns null until buildTimeMenu has run. The object name is the only link to the menu, as no
// member holds it.
QMenu *widgetCtrlPlay::timeMenu() const
{
    return findChild<QMenu *>(QStringLiteral("TimeMenu"));
}

// The menu is a child of the bar, so timeMenu can find it later and it is deleted together with
// the bar. A QWidgetAction carries the panel, which lets a plain widget with radio buttons appear
// inside a menu.
QMenu *widgetCtrlPlay::buildTimeMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("TimeMenu"));
    auto *action = new QWidgetAction(menu);
    auto *panel = new QWidget(menu);
    panel->setObjectName(QStringLiteral("TimeWidget"));
    auto *layout = new QHBoxLayout(panel);
    layout->setSpacing(20);
    layout->setContentsMargins(10, 5, 10, 5);
    auto *group = new QButtonGroup(panel);
    group->setExclusive(true);
    for (const SpanEntry &entry : kSpans) {
        // Keeps object names on the panel unique, since initTranslation finds each radio button by
        // its name.
        if (panel->findChild<QRadioButton *>(QLatin1String(entry.objectName)))
            continue;
        auto *radio = new QRadioButton(tr(entry.key), panel);
        radio->setObjectName(QLatin1String(entry.objectName));
        group->addButton(radio);
        layout->addWidget(radio);
        // Connected to clicked, which setChecked does not emit, so checking the one-day button
        // below does not send a span.
        connect(radio, &QRadioButton::clicked, this, entry.slot);
        if (entry.span == 86400)
            radio->setChecked(true);
    }
    action->setDefaultWidget(panel);
    menu->addAction(action);
    return menu;
}

// Builds the menu on first use and keeps it, so the checked span is still marked at the next
// opening. exec returns only once the menu is closed.
void widgetCtrlPlay::slot_showTimeWidget()
{
    QMenu *menu = timeMenu();
    if (!menu)
        menu = buildTimeMenu();
    const QSize size = menu->sizeHint();
    // Places the menu above the button with its right edge 20 pixels right of the button's left
    // edge. A menu of 400 by 40 starts at (-380, -40) relative to the button.
    menu->exec(m_pTime->mapToGlobal(QPoint(20 - size.width(), -size.height())));
}

// Only the pointer is stored, for initTranslation to translate again, so the key must stay valid
// as long as the bar. The callers pass string literals, which do.
void widgetCtrlPlay::chooseSpan(unsigned long span, const char *labelKey)
{
    m_spanKey = labelKey;
    m_pTimeLabel->setText(tr(labelKey));
    emit spantime(span);
}

// Spans are in seconds: 15 x 60 = 900. QT_TR_NOOP marks the key for the translation tools, which
// cannot see it through the variable given to tr() in chooseSpan.
void widgetCtrlPlay::slot_fifteenMinute()
{
    chooseSpan(900, QT_TR_NOOP("TK_FifteenMinute"));
}

void widgetCtrlPlay::slot_thirtyMinute()
{
    chooseSpan(1800, QT_TR_NOOP("TK_ThirtyMinute"));
}

void widgetCtrlPlay::slot_oneHour()
{
    chooseSpan(3600, QT_TR_NOOP("TK_OneHour"));
}

void widgetCtrlPlay::slot_fourHour()
{
    chooseSpan(14400, QT_TR_NOOP("TK_FourHour"));
}

void widgetCtrlPlay::slot_eightHour()
{
    chooseSpan(28800, QT_TR_NOOP("TK_EightHour"));
}

void widgetCtrlPlay::slot_twelveHour()
{
    chooseSpan(43200, QT_TR_NOOP("TK_TwelveHour"));
}

// The label gets the general interval text, the same key as before any choice, while the radio
// button in the menu reads "TK_OneDay".
void widgetCtrlPlay::slot_oneDay()
{
    chooseSpan(86400, QT_TR_NOOP("TK_TimeInterval"));
}

// The state is stored first because setControlsEnabled checks it. A value without a case is still
// stored and returned by getPlayState, but leaves the buttons as they are.
void widgetCtrlPlay::slot_refreshCtrlState(const int &state)
{
    s_nPlayState = state;
    switch (state) {
    case 1:
        setControlsEnabled(false);
        break;
    case 3:
        m_pPlay->hide();
        m_pPause->show();
        // Enables both speed buttons whatever the index. At index 6 a press on faster is then
        // stopped by the limit inside slot_speedUp.
        setButtonsEnabled({ m_pPlay, m_pPause, m_pBackPlay, m_pStop, m_pNextFrame, m_pForward30,
                              m_pBackward30, m_pSpeedUp, m_pSpeedDown },
            true);
        break;
    case 5:
        m_pPlay->show();
        m_pPause->hide();
        setButtonsEnabled({ m_pPlay, m_pPause, m_pStop, m_pBackPlay }, true);
        // While paused, stepping, jumping and speed changes are off; a report of state 3 turns
        // them on again.
        setButtonsEnabled({ m_pNextFrame, m_pForward30, m_pBackward30, m_pSpeedUp, m_pSpeedDown }, false);
        break;
    // States 7 and 8 enable the same four buttons and differ in whether Play or Pause is shown.
    // Reverse, the jumps and the speed buttons keep their earlier condition.
    case 7:
        m_pPlay->show();
        m_pPause->hide();
        setButtonsEnabled({ m_pPlay, m_pPause, m_pStop, m_pNextFrame }, true);
        break;
    case 8:
        m_pPlay->hide();
        m_pPause->show();
        setButtonsEnabled({ m_pPlay, m_pPause, m_pStop, m_pNextFrame }, true);
        break;
    default:
        break;
    }
}

// Unlike slot_play it has no state test, and it emits restorePlay instead of continuePlay, after
// direction and speed are already back to normal.
void widgetCtrlPlay::slot_restoreSpeed()
{
    resetSpeed();
    m_pPlay->hide();
    m_pPause->show();
    emit restorePlay();
}

// Leaves cut mode without emitting clearhotvideo or startDownload, and does not touch the play
// state or the layout mode.
void widgetCtrlPlay::slot_resetState()
{
    resetSpeed();
    m_pCut->show();
    m_pCutFrame->hide();
}

// The count is what chooseLayout compares with the needs of a mode. The buttons follow the enabled
// argument alone, whatever the count is.
void widgetCtrlPlay::slot_setLayoutButtonEnabled(const int &count, const bool &enabled)
{
    m_nWindowCount = count;
    setLayoutButtonsEnabled(enabled);
}
