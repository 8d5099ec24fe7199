/*
 * Offers five exclusive display modes and a cruise switch, and reports the user's choice through
 * two signals. A mode's number is at once its row in kModes, its index in m_pModes, its id in the
 * button group and the value emitted. Control also runs the other way: the two setters bring the
 * buttons in line with the window's state without emitting. m_isAutoCruise holds the cruise state
 * that the slot, the setter and the tool tip share.
 */
#include "PanoramaToolWidget.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The mode buttons in mode order: name, tool tip, and whether the mode is
// sent on release (else on press).
const struct {
    const char *name;
    const char *tip;
    bool isOnRelease;
} kModes[] = {
    { "pushButton_spread", QT_TRANSLATE_NOOP("PanoramaToolWidget", "TK_OriginalMode"), false },
    { "pushButton_perspective", QT_TRANSLATE_NOOP("PanoramaToolWidget", "TK_MirrorMode"), true },
    { "pushButton_ball", QT_TRANSLATE_NOOP("PanoramaToolWidget", "TK_SphereMode"), false },
    { "pushButton_fish", QT_TRANSLATE_NOOP("PanoramaToolWidget", "TK_FisheyeMode"), false },
    { "pushButton_planetoid", QT_TRANSLATE_NOOP("PanoramaToolWidget", "TK_LittlePlanetMode"), true },
};

} // namespace

// The loops here run to a fixed 5, the size of m_pModes, so a further mode needs a new table row,
// a larger array and new loop limits.
PanoramaToolWidget::PanoramaToolWidget(QWidget *parent)
    : PtzToolDialog(parent)
{
    setObjectName(QStringLiteral("PanoramaToolWidget"));
    setWindowTitle(QStringLiteral("Widget"));
    setFixedSize(500, 90);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *title = new QHBoxLayout;
    title->setContentsMargins(10, 2, 10, title->contentsMargins().bottom());
    m_pTitle = new QLabel(this);
    m_pTitle->setObjectName(QStringLiteral("label"));
    m_pClose = new QPushButton(this);
    m_pClose->setObjectName(QStringLiteral("pushButtonClose"));
    m_pClose->setIcon(QIcon(QStringLiteral(":/images/default/devmanage/delete_16.png")));
    title->addWidget(m_pTitle);
    title->addStretch();
    title->addWidget(m_pClose);
    layout->addLayout(title);
    auto *row = new QHBoxLayout;
    m_pGroup = new QButtonGroup(this);
    m_pGroup->setExclusive(true);
    for (int mode = 0; mode < 5; ++mode) {
        auto *button = new QPushButton(this);
        button->setObjectName(QLatin1String(kModes[mode].name));
        button->setMaximumSize(32, 32);
        button->setCheckable(true);
        m_pGroup->addButton(button, mode);
        row->addWidget(button);
        m_pModes[mode] = button;
    }
    m_pModes[0]->setChecked(true);
    // Left out of the exclusive group, so that cruising can be on together with any mode.
    m_pCruise = new QPushButton(this);
    m_pCruise->setObjectName(QStringLiteral("pushButton_cruise"));
    m_pCruise->setMaximumSize(32, 32);
    m_pCruise->setCheckable(true);
    m_pCruise->setFocusPolicy(Qt::NoFocus);
    row->addWidget(m_pCruise);
    layout->addLayout(row);
    // Comes last because initForm() connects the buttons and sets their tool tips, so they must
    // exist.
    initForm();
}

void PanoramaToolWidget::initForm()
{
    initTranslation();
    connect(m_pClose, &QPushButton::clicked, this, &PanoramaToolWidget::on_pushButtonClose_clicked,
        Qt::UniqueConnection);
    for (int mode = 0; mode < 5; ++mode) {
        if (kModes[mode].isOnRelease)
            connect(m_pModes[mode], &QPushButton::released, this, &PanoramaToolWidget::slot_changeFourEyeMode,
                Qt::UniqueConnection);
        else
            connect(m_pModes[mode], &QPushButton::pressed, this, &PanoramaToolWidget::slot_changeFourEyeMode,
                Qt::UniqueConnection);
    }
    connect(m_pCruise, &QPushButton::pressed, this, &PanoramaToolWidget::slot_openAutoCurise,
        Qt::UniqueConnection);
}

void PanoramaToolWidget::initTranslation()
{
    m_pTitle->setText(tr("TK_PanoramaTool"));
    m_pClose->setToolTip(tr("TK_Close"));
    for (int mode = 0; mode < 5; ++mode)
        m_pModes[mode]->setToolTip(tr(kModes[mode].tip));
    updateCruiseTip();
}

void PanoramaToolWidget::updateCruiseTip()
{
    m_pCruise->setToolTip(m_isAutoCruise ? tr("TK_StopCruise") : tr("TK_AutoCruise"));
}

// Finds the mode by comparing the sender with the buttons: the sphere button is m_pModes[2], so 2
// is emitted. A call that comes from none of them emits 0.
void PanoramaToolWidget::slot_changeFourEyeMode()
{
    int mode = 0;
    for (int m = 0; m < 5; ++m) {
        if (sender() == m_pModes[m])
            mode = m;
    }
    emit sendFourEyeMode(mode);
}

// Runs on press, when Qt has not yet toggled the checkable button, so the new state comes from the
// flag and not from isChecked(). The tip is updated after the signal and so shows a state that a
// receiver set during it.
void PanoramaToolWidget::slot_openAutoCurise()
{
    m_isAutoCruise = !m_isAutoCruise;
    emit sendFourEyeAutoCurise(m_isAutoCruise);
    updateCruiseTip();
}

void PanoramaToolWidget::setFourEyeMode(int mode)
{
    // setChecked() emits neither pressed nor released, so the mode is not sent back to the window;
    // the group unchecks the former button.
    if (mode >= 0 && mode < 5)
        m_pModes[mode]->setChecked(true);
}

void PanoramaToolWidget::setAutoCruiseChecked(bool on)
{
    // Flag and button change together, so the next press starts from the window's state: after
    // true it emits false.
    m_isAutoCruise = on;
    m_pCruise->setChecked(on);
    updateCruiseTip();
}
