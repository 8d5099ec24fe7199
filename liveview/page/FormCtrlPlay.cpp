/*
 * Builds the control bar of the live view and turns its clicks into signals for layout choice,
 * looping, saving and full screen. The constructor only creates the buttons; initForm must follow
 * to connect them and set their first state, and it starts with the layout buttons disabled.
 * Table, button list and handler list share one index, so their order has to agree. Choosing a
 * layout that needs more windows than are ready disables the layout buttons until
 * slot_setLayoutButtonEnabled turns them on again.
 */
#include "FormCtrlPlay.h"

#include "FormSaveLayout.h"
#include "VideoSubWinFactory.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <QWidgetAction>

namespace {

// The layout buttons, their modes and tool tips, in the order of the bar.
struct LayoutButton {
    const char *name;
    int mode;
    // Marked for translation here and translated in initTranslation, so a change of language can
    // apply it again. The context has to stay the class name, because tr looks it up there.
    const char *tip;
};
// The modes follow neither the order of the bar nor the number of windows: nine windows are mode 5
// and stand before eight, which are mode 4. A new row also needs a handler at the same place in
// initForm.
const LayoutButton kLayoutButtons[] = {
    { "pushButton_oneLayout", 0, QT_TRANSLATE_NOOP("FormCtrlPlay", "TK_OneLayout") },
    { "pushButton_fourLayout", 1, QT_TRANSLATE_NOOP("FormCtrlPlay", "TK_FourLayout") },
    { "pushButton_sixLayout", 2, QT_TRANSLATE_NOOP("FormCtrlPlay", "TK_SixLayout") },
    { "pushButton_nineLayout", 5, QT_TRANSLATE_NOOP("FormCtrlPlay", "TK_NineLayout") },
    { "pushButton_eightLayout", 4, QT_TRANSLATE_NOOP("FormCtrlPlay", "TK_EightLayout") },
    { "pushButton_sixteenLayout", 6, QT_TRANSLATE_NOOP("FormCtrlPlay", "TK_SixteenLayout") },
    { "pushButton_twentyfiveLayout", 10, QT_TRANSLATE_NOOP("FormCtrlPlay", "TK_Twentyfive") },
    { "pushButton_thirtytwoLayout", 7, QT_TRANSLATE_NOOP("FormCtrlPlay", "TK_ThirtytwoLayout") },
    { "pushButton_thirtysixLayout", 11, QT_TRANSLATE_NOOP("FormCtrlPlay", "TK_ThirtysixLayout") },
    { "pushButton_sixtyfourLayout", 8, QT_TRANSLATE_NOOP("FormCtrlPlay", "TK_SixtyfourLayout") },
};
constexpr int kLayoutButtonCount = int(sizeof(kLayoutButtons) / sizeof(kLayoutButtons[0]));
// The first two sit before the expand button, the rest in the larger-grid row.
constexpr int kButtonsBeforeExpand = 2;

} // namespace

FormCtrlPlay::FormCtrlPlay(QWidget *parent)
    : liveviewOperatorWinWidget(parent)
{
    setObjectName(QStringLiteral("FormCtrlPlay"));
    setWindowTitle(QStringLiteral("FormCtrlPlay"));
    resize(930, 32);
    auto *bar = new QHBoxLayout(this);
    bar->setObjectName(QStringLiteral("horizontalLayout_2"));
    bar->setSpacing(6);
    // Keeps the side margins of the style but drops those above and below, so the 32 pixel buttons
    // fit a bar 32 pixels high.
    bar->setContentsMargins(bar->contentsMargins().left(), 0, bar->contentsMargins().right(), 0);
    m_loop = addButton(bar, "pushButton_loop");
    m_loop->setFixedSize(QSize());
    // Unlike the other buttons, which addButton fixes at 32 pixels, this one may shrink to 24.
    m_loop->setMinimumSize(24, 24);
    m_loop->setMaximumSize(32, 32);
    m_save = addButton(bar, "pushButton_saveLayout");
    m_upLoop = addButton(bar, "pushButton_upLoop");
    m_downLoop = addButton(bar, "pushButton_downLoop");
    for (int i = 0; i < kButtonsBeforeExpand; ++i)
        m_layoutButtons.append(addButton(bar, kLayoutButtons[i].name));
    m_expand = addButton(bar, "pushButton_expand");
    // A widget of its own for the eight larger grids, so that one call shows or hides them all.
    m_widget = new QWidget(this);
    m_widget->setObjectName(QStringLiteral("widget"));
    auto *larger = new QHBoxLayout(m_widget);
    larger->setObjectName(QStringLiteral("horizontalLayout"));
    larger->setContentsMargins(0, 0, 0, 0);
    // Goes on where the first loop stopped, so an index in m_layoutButtons is still the index in
    // the table.
    for (int i = kButtonsBeforeExpand; i < kLayoutButtonCount; ++i)
        m_layoutButtons.append(addButton(larger, kLayoutButtons[i].name));
    bar->addWidget(m_widget);
    // Takes up the free width and so pushes the full screen button to the right end.
    bar->addItem(new QSpacerItem(304, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_fullscreen = addButton(bar, "pushButton_fullscreen");
}

QPushButton *FormCtrlPlay::addButton(QHBoxLayout *layout, const char *name)
{
    // The parent comes from the layout, so the layout must already be set on its widget. Buttons
    // of the larger row thus become children of m_widget and hide with it.
    auto *button = new QPushButton(layout->parentWidget());
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(32, 32);
    // A click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(button);
    return button;
}

const QVector<int> &FormCtrlPlay::buttonModes()
{
    // Built once from the table, on first use, which keeps the returned reference valid. The list
    // reads 0, 1, 2, 5, 4, 6, 10, 7, 11, 8.
    static const QVector<int> modes = [] {
        QVector<int> list;
        for (const LayoutButton &button : kLayoutButtons)
            list.append(button.mode);
        return list;
    }();
    return modes;
}

QVector<QPushButton *> FormCtrlPlay::layoutButtons() const
{
    return m_layoutButtons;
}

QPushButton *FormCtrlPlay::button(const QString &objectName) const
{
    // Searches nested children too, so the larger row's buttons are found; an unknown name gives
    // null.
    return findChild<QPushButton *>(objectName);
}

void FormCtrlPlay::setStated(QPushButton *button, const char *state)
{
    button->setProperty("stated", QLatin1String(state));
    // A style sheet does not react to a changed property by itself; taking the style off and
    // putting it on again makes the rules for "stated" apply.
    button->style()->unpolish(button);
    button->style()->polish(button);
}

void FormCtrlPlay::initForm()
{
    // One window counts as ready, but no layout can be chosen until a later call enables the
    // buttons.
    slot_setLayoutButtonEnabled(1, false);
    setStated(m_expand, "Expand");
    initTranslation();
    m_widget->hide();
    setStated(m_loop, "stopcycle");
    m_upLoop->hide();
    m_downLoop->hide();
    // Sets m_looping to false and disables the loop button until a layout with a polling time
    // arrives.
    slot_showLoopButton(false, 0);
    // Unique connections let initForm run again without a click being handled twice.
    connect(m_loop, &QPushButton::clicked, this, &FormCtrlPlay::slot_loop, Qt::UniqueConnection);
    connect(m_save, &QPushButton::clicked, this, &FormCtrlPlay::slot_clickSaveButton, Qt::UniqueConnection);
    connect(m_expand, &QPushButton::clicked, this, &FormCtrlPlay::slot_expand, Qt::UniqueConnection);
    connect(m_fullscreen, &QPushButton::clicked, this, &FormCtrlPlay::slot_fullScreen, Qt::UniqueConnection);
    // In the order of the table, so slot_layout9 stands before slot_layout8; a swap would make a
    // button choose another button's mode.
    void (FormCtrlPlay::*const handlers[])() = { &FormCtrlPlay::slot_layout1, &FormCtrlPlay::slot_layout4,
        &FormCtrlPlay::slot_layout6, &FormCtrlPlay::slot_layout9, &FormCtrlPlay::slot_layout8,
        &FormCtrlPlay::slot_layout16, &FormCtrlPlay::slot_layout25, &FormCtrlPlay::slot_layout32,
        &FormCtrlPlay::slot_layout36, &FormCtrlPlay::slot_layout64 };
    for (int i = 0; i < kLayoutButtonCount; ++i)
        connect(m_layoutButtons.at(i), &QPushButton::clicked, this, handlers[i], Qt::UniqueConnection);
    for (int i = kButtonsBeforeExpand; i < kLayoutButtonCount; ++i)
        m_layoutButtons.at(i)->show();
}

void FormCtrlPlay::initTranslation()
{
    m_save->setToolTip(tr("TK_Save"));
    for (int i = 0; i < kLayoutButtonCount; ++i)
        m_layoutButtons.at(i)->setToolTip(tr(kLayoutButtons[i].tip));
    // Taken from the present state, so translating again while the row is open keeps the tip for
    // closing it.
    m_expand->setToolTip(m_widget->isVisible() ? tr("TK_Collapse") : tr("TK_Expand"));
    m_fullscreen->setToolTip(tr("TK_FullScreen"));
    m_loop->setToolTip(m_looping ? tr("TK_StopLoop") : tr("TK_StartLoop"));
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setText(QString());
}

void FormCtrlPlay::setFullScreenTip(bool isFullScreen)
{
    m_fullscreen->setToolTip(isFullScreen ? tr("TK_ExitFullScreen") : tr("TK_FullScreen"));
}

void FormCtrlPlay::hideSaveAndLoopButtons()
{
    m_save->hide();
    m_loop->hide();
}

void FormCtrlPlay::slot_showLoopButton(bool p_bShow, int p_nPollingTime)
{
    // Needs both a request and a positive time: true with 30 starts in the looping state, true
    // with 0 leaves the button disabled. The button's visibility is not changed.
    m_looping = p_bShow && p_nPollingTime > 0;
    m_loop->setEnabled(m_looping);
    if (m_looping) {
        m_loop->setToolTip(tr("TK_StopLoop"));
        setStated(m_loop, "stopcycle");
    }
}

void FormCtrlPlay::slot_saveLayoutResult(int p_nError)
{
    // The menu closes only on success, so after an error the form is still open. The menu may not
    // exist yet if the save button was never clicked.
    if (p_nError == 0 && m_saveMenu)
        m_saveMenu->hide();
    // Also reaches the save form, which is connected to this signal when it is created.
    emit saveLayoutResult(p_nError);
}

void FormCtrlPlay::slot_setLayoutButtonEnabled(int p_nInitedWndCount, bool p_bEnabled)
{
    // Remembered for selectMode, which compares it with the number of windows a mode needs.
    m_initedWindowCount = p_nInitedWndCount;
    for (QPushButton *button : qAsConst(m_layoutButtons))
        button->setEnabled(p_bEnabled);
}

void FormCtrlPlay::slot_setLayoutButtonEnabled(int p_nInitedWndCount)
{
    slot_setLayoutButtonEnabled(p_nInitedWndCount, true);
}

void FormCtrlPlay::slot_clickSaveButton()
{
    // Created at the first click and reused afterwards, so the form's connections are made once.
    if (!m_saveMenu) {
        m_saveMenu = new QMenu(this);
        m_saveMenu->setObjectName(QStringLiteral("SpeedMenu"));
        m_saveForm = new FormSaveLayout(m_saveMenu);
        m_saveForm->setFixedSize(340, 80);
        // Lets the menu hold the whole form in place of an ordinary entry.
        auto *action = new QWidgetAction(m_saveMenu);
        action->setDefaultWidget(m_saveForm);
        m_saveMenu->addAction(action);
        connect(m_saveForm, &FormSaveLayout::saveLayout, this, &FormCtrlPlay::saveCurrentLayout);
        connect(m_saveForm, &FormSaveLayout::layoutNameIsNull, this, &FormCtrlPlay::layoutNameIsNull);
        connect(this, &FormCtrlPlay::saveLayoutResult, m_saveForm, &FormSaveLayout::slot_saveLayoutResult);
    }
    QPoint at = m_save->mapToGlobal(QPoint(0, 0));
    // Moves the menu up by its own height so that it ends at the button's upper edge: a button at
    // y 900 and a menu 80 high give y 820. The form must be in the menu by now, or the height
    // would be too small.
    at.setY(at.y() - m_saveMenu->sizeHint().height());
    execMenu(m_saveMenu, at);
}

void FormCtrlPlay::execMenu(QMenu *menu, const QPoint &at)
{
    menu->exec(at);
}

void FormCtrlPlay::slot_loop()
{
    m_looping = !m_looping;
    if (m_looping) {
        // The tip names what the next click will do, while the "stated" property picks the look.
        m_loop->setToolTip(tr("TK_StopLoop"));
        setStated(m_loop, "stopcycle");
    } else {
        m_loop->setToolTip(tr("TK_StartLoop"));
        setStated(m_loop, "startcycle");
    }
    emit startScan(m_looping);
}

void FormCtrlPlay::slot_upLoop()
{
    emit upLoop();
}

void FormCtrlPlay::slot_downLoop()
{
    emit downLoop();
}

void FormCtrlPlay::slot_expand()
{
    // The row's visibility is itself the state, so no separate flag has to be kept in step.
    if (m_widget->isVisible()) {
        m_widget->hide();
        setStated(m_expand, "Expand");
        m_expand->setToolTip(tr("TK_Expand"));
    } else {
        m_widget->show();
        setStated(m_expand, "Collapse");
        m_expand->setToolTip(tr("TK_Collapse"));
    }
}

void FormCtrlPlay::selectMode(int mode)
{
    // With 1 window ready, a mode of 4 windows disables the buttons and sets the count to 0, while
    // a mode of 1 window leaves them enabled. This comes before the signal, so a receiver that
    // enables the buttons at once is not overruled.
    if (m_initedWindowCount < VideoSubWinFactory::getWinCountOfLayoutMode(mode))
        slot_setLayoutButtonEnabled(0, false);
    emit selectedLayoutMode(mode);
}

void FormCtrlPlay::slot_layout1()
{
    selectMode(0);
}

void FormCtrlPlay::slot_layout4()
{
    selectMode(1);
}

void FormCtrlPlay::slot_layout6()
{
    selectMode(2);
}

void FormCtrlPlay::slot_layout8()
{
    // The number is the mode from the table, not a window count or a place in the bar.
    selectMode(4);
}

void FormCtrlPlay::slot_layout9()
{
    selectMode(5);
}

void FormCtrlPlay::slot_layout16()
{
    selectMode(6);
}

void FormCtrlPlay::slot_layout25()
{
    selectMode(10);
}

void FormCtrlPlay::slot_layout32()
{
    selectMode(7);
}

void FormCtrlPlay::slot_layout36()
{
    selectMode(11);
}

void FormCtrlPlay::slot_layout64()
{
    selectMode(8);
}

void FormCtrlPlay::slot_fullScreen()
{
    // The tip stays as it is; setFullScreenTip changes it once the caller knows the new state.
    emit fullScreen();
}
