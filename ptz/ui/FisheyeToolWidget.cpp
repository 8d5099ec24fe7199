/*
 * Builds two exclusive groups of checkable buttons, one for the mount and one for the view, and
 * turns clicks into signals carrying the stored numbers. The two constant tables drive it: button
 * i of a group belongs to entry i of its table, so tips, visibility and modes are found by index.
 * Clicks go through the two slots, which update the stored mount or mode and emit; the two setters
 * take the state from outside. Both paths call showChosen, which rewords the label from the
 * checked buttons.
 */
#include "FisheyeToolWidget.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

namespace {

// The display buttons: name, tool tip, the mode sent for a ceiling or
// desktop mount and for a wall mount (also the mode setDisplayMode checks it
// for is the first), and the row it sits in (0 the 360 row, 1 the original
// row) with its place there.
const struct {
    const char *name;
    const char *tip;
    int mode;
    // With the wall mount stored, the 4PTZ entry sends 6 instead of 10.
    int wallMode;
    int row;
    // Row and column pairs must be unique and without gaps: row 0 fills columns 0 to 5, row 1
    // columns 0 to 4, matching the vector sizes in the constructor.
    int column;
    bool isShownOnWall;
} kDisplays[] = {
    { "pushButtonOriginalShow", QT_TRANSLATE_NOOP("FisheyeToolWidget", "TK_OriginalMode"), 0, 0, 1, 0, true },
    { "pushButtonOriginal_3PTZShow", QT_TRANSLATE_NOOP("FisheyeToolWidget", "TK_Original_3PTZMode"), 1, 0, 1,
        1, false },
    { "pushButtonOriginal_8PTZShow", QT_TRANSLATE_NOOP("FisheyeToolWidget", "TK_Original_8PTZMode"), 2, 0, 1,
        2, false },
    { "pushButton180_Show", QT_TRANSLATE_NOOP("FisheyeToolWidget", "TK_180ShowMode"), 3, 3, 0, 0, true },
    { "pushButton360_Show", QT_TRANSLATE_NOOP("FisheyeToolWidget", "TK_360ShowMode"), 4, 4, 0, 1, false },
    { "pushButton360_1PTZShow", QT_TRANSLATE_NOOP("FisheyeToolWidget", "TK_360_1PTZShowMode"), 5, 5, 0, 2,
        false },
    { "pushButton360_3PTZShow", QT_TRANSLATE_NOOP("FisheyeToolWidget", "TK_360_3PTZShowMode"), 6, 6, 0, 3,
        false },
    { "pushButton360_6PTZShow", QT_TRANSLATE_NOOP("FisheyeToolWidget", "TK_360_6PTZShowMode"), 7, 7, 0, 4,
        false },
    { "pushButton360_8PTZShow", QT_TRANSLATE_NOOP("FisheyeToolWidget", "TK_360_8PTZShowMode"), 8, 8, 0, 5,
        false },
    { "pushButton2PTZShow", QT_TRANSLATE_NOOP("FisheyeToolWidget", "TK_2PTZMode"), 9, 9, 1, 4, false },
    { "pushButton4PTZShow", QT_TRANSLATE_NOOP("FisheyeToolWidget", "TK_4PTZMode"), 10, 6, 1, 3, false },
};

// The mount buttons as laid out: name, tool tip, mount value.
const struct {
    const char *name;
    const char *tip;
    // Not the button's position: wall is laid out second with value 2, desktop third with value 1.
    int mount;
} kMounts[] = {
    { "pushButtonCeilingMount", QT_TRANSLATE_NOOP("FisheyeToolWidget", "TK_CeilingMount"), 0 },
    { "pushButtonWallMount", QT_TRANSLATE_NOOP("FisheyeToolWidget", "TK_WallMount"), 2 },
    { "pushButtonDesktopMount", QT_TRANSLATE_NOOP("FisheyeToolWidget", "TK_DesktopMount"), 1 },
};

// Must equal the wall entry's value in kMounts; it selects wallMode and hides buttons.
constexpr int kWall = 2;

} // namespace

FisheyeToolWidget::FisheyeToolWidget(QWidget *parent)
    : PtzToolDialog(parent)
{
    setObjectName(QStringLiteral("FisheyeToolWidget"));
    setWindowTitle(QStringLiteral("Form"));
    setFixedSize(350, 252);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *title = new QHBoxLayout;
    title->setContentsMargins(10, 2, 2, title->contentsMargins().bottom());
    m_pTitle = new QLabel(this);
    m_pTitle->setObjectName(QStringLiteral("label"));
    m_pClose = new QPushButton(this);
    m_pClose->setObjectName(QStringLiteral("pushButtonClose"));
    m_pClose->setIcon(QIcon(QStringLiteral(":/images/default/devmanage/delete_16.png")));
    title->addWidget(m_pTitle);
    title->addStretch();
    title->addWidget(m_pClose);
    layout->addLayout(title);
    // Each call adds its row to the layout at once, so the order of calls is the order from top to
    // bottom.
    const auto makeRow = [&] {
        auto *row = new QHBoxLayout;
        row->setSpacing(26);
        row->setContentsMargins(10, 0, 10, 0);
        layout->addLayout(row);
        return row;
    };
    const auto makeButton = [&](const char *name) {
        auto *button = new QPushButton(this);
        button->setObjectName(QLatin1String(name));
        button->setFixedSize(26, 26);
        button->setCheckable(true);
        return button;
    };
    QHBoxLayout *mountRow = makeRow();
    // A button group is exclusive by default, so checking one mount unchecks the others.
    m_pMountGroup = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        m_pMounts[i] = makeButton(kMounts[i].name);
        m_pMountGroup->addButton(m_pMounts[i]);
        mountRow->addWidget(m_pMounts[i]);
    }
    mountRow->addStretch();
    // setChecked emits no clicked signal: the first mount looks chosen while m_nMount stays kNone
    // until a click or setMountType.
    m_pMounts[0]->setChecked(true);
    QHBoxLayout *rows[2] = { makeRow(), makeRow() };
    // Sized in advance because the table is not in column order: 2PTZ comes before 4PTZ but takes
    // column 4, and 4PTZ column 3.
    QVector<QPushButton *> placed[2] = { QVector<QPushButton *>(6), QVector<QPushButton *>(5) };
    m_pDisplayGroup = new QButtonGroup(this);
    for (const auto &display : kDisplays) {
        QPushButton *button = makeButton(display.name);
        m_pDisplayGroup->addButton(button);
        m_displayButtons.append(button);
        placed[display.row][display.column] = button;
    }
    for (int r = 0; r < 2; ++r) {
        for (QPushButton *button : placed[r])
            rows[r]->addWidget(button);
        rows[r]->addStretch();
    }
    m_displayButtons.first()->setChecked(true);
    layout->addStretch();
    // The icons' names in words: the mount and view the buttons hold now.
    m_pChosen = new QLabel(this);
    m_pChosen->setObjectName(QStringLiteral("labelChosen"));
    m_pChosen->setContentsMargins(10, 0, 10, 6);
    m_pChosen->setWordWrap(true);
    layout->addWidget(m_pChosen);
    // Has to come last, since the translation it runs touches the buttons and labels built above.
    initForm();
}

// Can run again without doubling a slot call, because the connections are unique.
void FisheyeToolWidget::initForm()
{
    initTranslation();
    connect(m_pClose, &QPushButton::clicked, this, &FisheyeToolWidget::on_pushButtonClose_clicked,
        Qt::UniqueConnection);
    for (QPushButton *mount : m_pMounts)
        connect(mount, &QPushButton::clicked, this, &FisheyeToolWidget::slot_changeFisheyeMount,
            Qt::UniqueConnection);
    for (QPushButton *display : qAsConst(m_displayButtons))
        connect(display, &QPushButton::clicked, this, &FisheyeToolWidget::slot_changeFisheyeMode,
            Qt::UniqueConnection);
}

void FisheyeToolWidget::initTranslation()
{
    m_pTitle->setText(tr("TK_FishEyeTool"));
    m_pClose->setToolTip(tr("TK_Close"));
    for (int i = 0; i < 3; ++i) {
        // The table only marks its strings for translation; the lookup happens here, so another
        // call picks up a changed language.
        m_pMounts[i]->setToolTip(tr(kMounts[i].tip));
        m_pMounts[i]->setAccessibleName(tr(kMounts[i].tip));
    }
    for (int i = 0; i < m_displayButtons.size(); ++i) {
        m_displayButtons[i]->setToolTip(tr(kDisplays[i].tip));
        m_displayButtons[i]->setAccessibleName(tr(kDisplays[i].tip));
    }
    showChosen();
}

void FisheyeToolWidget::showChosen()
{
    QStringList names;
    for (int i = 0; i < 3; ++i) {
        if (m_pMounts[i]->isChecked())
            names << tr(kMounts[i].tip);
    }
    for (int i = 0; i < m_displayButtons.size(); ++i) {
        if (m_displayButtons[i]->isChecked())
            names << tr(kDisplays[i].tip);
    }
    m_pChosen->setText(names.join(QStringLiteral(" · ")));
}

// The clicked button is found through sender(), so without a matching sender the stored mount is
// kept and sent again.
void FisheyeToolWidget::slot_changeFisheyeMount()
{
    for (int i = 0; i < 3; ++i) {
        if (sender() == m_pMounts[i])
            m_nMount = kMounts[i].mount;
    }
    // The original view is offered for every mount, so the checked button is never one that the
    // loop below hides.
    if (m_nMount != kNone)
        m_displayButtons.first()->setChecked(true);
    // For a wall mount only entries 0 and 3 stay visible; any other value shows all eleven again.
    for (int i = 0; i < m_displayButtons.size(); ++i)
        m_displayButtons[i]->setVisible(m_nMount != kWall || kDisplays[i].isShownOnWall);
    showChosen();
    emit sendFishEyeMountMode(m_nMount);
}

void FisheyeToolWidget::slot_changeFisheyeMode()
{
    auto *button = qobject_cast<QPushButton *>(sender());
    if (!button)
        return;
    const int i = m_displayButtons.indexOf(button);
    // Example: 4PTZ sends 10 for a ceiling mount. After setMountType(2), which hides nothing, the
    // same button sends 6.
    if (i >= 0)
        m_nDisplayMode = m_nMount == kWall ? kDisplays[i].wallMode : kDisplays[i].mode;
    showChosen();
    emit sendFishEyeDisplayMode(m_nMount, m_nDisplayMode);
}

// A value outside the table, such as kNone, is stored but leaves the checked button and the label
// as they were.
void FisheyeToolWidget::setMountType(int mount)
{
    m_nMount = mount;
    for (int i = 0; i < 3; ++i) {
        if (kMounts[i].mount == mount)
            m_pMounts[i]->setChecked(true);
    }
    showChosen();
}

// Compares with mode, not wallMode, so 6 checks the 360_3PTZ button. The two views offered on a
// wall have equal numbers in both fields.
void FisheyeToolWidget::setDisplayMode(int mode)
{
    m_nDisplayMode = mode;
    for (int i = 0; i < m_displayButtons.size(); ++i) {
        if (kDisplays[i].mode == mode)
            m_displayButtons[i]->setChecked(true);
    }
    showChosen();
}
