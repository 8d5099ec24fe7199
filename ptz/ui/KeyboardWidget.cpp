/*
 * Lays out a dialog with a title row, a grid of sixteen keys and a row with two more buttons. The
 * constructor creates the widgets and then calls initForm, which sets the texts and connects the
 * close button. Two parallel arrays give key i its object name and its text.
 */
#include "KeyboardWidget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Needs sixteen entries in the same order as kKeyTexts, as the constructor's loop indexes it up to
// 15.
const char *const kKeyNames[] = { "onePushButton", "twoPushButton", "threePushButton", "fourPushButton",
    "fivePushButton", "sixPushButton", "sevenPushButton", "eightPushButton", "ninePushButton",
    "tenPushButton", "elevenPushButton", "twelvePushButton", "thirteenPushButton", "fourteenPushButton",
    "fifteenPushButton", "sixteenPushButton" };
// Marked for translation here and looked up in initTranslation.
const char *const kKeyTexts[] = { QT_TRANSLATE_NOOP("KeyboardWidget", "TK_One"),
    QT_TRANSLATE_NOOP("KeyboardWidget", "TK_Two"), QT_TRANSLATE_NOOP("KeyboardWidget", "TK_Three"),
    QT_TRANSLATE_NOOP("KeyboardWidget", "TK_Four"), QT_TRANSLATE_NOOP("KeyboardWidget", "TK_Five"),
    QT_TRANSLATE_NOOP("KeyboardWidget", "TK_Six"), QT_TRANSLATE_NOOP("KeyboardWidget", "TK_Seven"),
    QT_TRANSLATE_NOOP("KeyboardWidget", "TK_Eight"), QT_TRANSLATE_NOOP("KeyboardWidget", "TK_Nine"),
    QT_TRANSLATE_NOOP("KeyboardWidget", "TK_Ten"), QT_TRANSLATE_NOOP("KeyboardWidget", "TK_Eleven"),
    QT_TRANSLATE_NOOP("KeyboardWidget", "TK_Twelve"), QT_TRANSLATE_NOOP("KeyboardWidget", "TK_Thirteen"),
    QT_TRANSLATE_NOOP("KeyboardWidget", "TK_Fourteen"), QT_TRANSLATE_NOOP("KeyboardWidget", "TK_Fifteen"),
    QT_TRANSLATE_NOOP("KeyboardWidget", "TK_Sixteen") };
} // namespace

KeyboardWidget::KeyboardWidget(QWidget *parent)
    : ZqDialog(parent)
{
    setObjectName(QStringLiteral("KeyboardWidget"));
    // A starting size only; the layout can still resize its contents with the dialog.
    resize(293, 255);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    // Sets the left, top and right margins and keeps the layout's own bottom margin.
    layout->setContentsMargins(15, 10, 15, layout->contentsMargins().bottom());
    auto *title = new QHBoxLayout;
    title->setSpacing(3);
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("presetPixmapLabel"));
    picture->setFixedSize(25, 25);
    m_pTitle = new QLabel(this);
    m_pTitle->setObjectName(QStringLiteral("presetTextlabel"));
    m_pClose = new QPushButton(this);
    m_pClose->setObjectName(QStringLiteral("presetClosePushButton"));
    m_pClose->setFixedSize(25, 25);
    title->addWidget(picture);
    title->addWidget(m_pTitle);
    title->addStretch();
    title->addWidget(m_pClose);
    layout->addLayout(title);
    auto *grid = new QGridLayout;
    grid->setSpacing(4);
    for (int i = 0; i < 16; ++i) {
        auto *key = new QPushButton(this);
        key->setObjectName(QLatin1String(kKeyNames[i]));
        // Fills row by row, four to a row: i = 6, the seventh key, lands in row 1, column 2.
        grid->addWidget(key, i / 4, i % 4);
        m_keys.append(key);
    }
    layout->addLayout(grid);
    auto *turns = new QHBoxLayout;
    m_pLeft = new QPushButton(this);
    m_pLeft->setObjectName(QStringLiteral("leftPushButton"));
    m_pRight = new QPushButton(this);
    m_pRight->setObjectName(QStringLiteral("rightPushButton"));
    turns->addWidget(m_pLeft);
    turns->addWidget(m_pRight);
    layout->addLayout(turns);
    // The keys and labels must exist before this call, because initTranslation writes to them.
    initForm();
}

void KeyboardWidget::initForm()
{
    initTranslation();
    // Hides the dialog rather than destroying it, so it can be shown again. The unique connection
    // lets initForm run more than once.
    connect(m_pClose, &QPushButton::clicked, this, &QWidget::hide, Qt::UniqueConnection);
}

void KeyboardWidget::initTranslation()
{
    m_pTitle->setText(tr("TK_Preset"));
    m_pClose->setToolTip(tr("TK_Close"));
    // Bounded by the keys created, which the constructor appends in the order of the text array.
    for (int i = 0; i < m_keys.size(); ++i)
        m_keys[i]->setText(tr(kKeyTexts[i]));
    m_pLeft->setToolTip(tr("TK_Left"));
    m_pRight->setToolTip(tr("TK_Right"));
}
