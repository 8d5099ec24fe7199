#include "ZqTableColumnOperator.h"

#include "StyleType.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

namespace {

struct OperatorButton {
    ZqOperatorType type;
    const char *objectName;
    const char *context; // the tool tip's translation context
    const char *toolTip;
};

// View and PlayReal translate in the strip's own context, the others in the
// general one.
const OperatorButton kButtons[] = {
    { OperatorView, "pushButtonView", "ZqTableColumnOperator",
        QT_TRANSLATE_NOOP("ZqTableColumnOperator", "TK_View") },
    { OperatorEdit, "pushButtonEdit", "QObject", QT_TRANSLATE_NOOP("QObject", "TK_Edit") },
    { OperatorDelete, "pushButtonDelete", "QObject", QT_TRANSLATE_NOOP("QObject", "TK_Delete") },
    { OperatorConfig, "pushButtonConfig", "QObject", QT_TRANSLATE_NOOP("QObject", "TK_Config") },
    { OperatorPlayback, "pushButtonPlayBack", "QObject", QT_TRANSLATE_NOOP("QObject", "TK_Playback") },
    { OperatorPlayReal, "pushButtonPlayReal", "ZqTableColumnOperator",
        QT_TRANSLATE_NOOP("ZqTableColumnOperator", "TK_PlayReal") },
    { OperatorDownLoad, "pushButtonDownload", "QObject", QT_TRANSLATE_NOOP("QObject", "TK_DownLoad") },
    { OperatorReviewImages, "pushButtonReviewImages", "QObject",
        QT_TRANSLATE_NOOP("QObject", "TK_LookBigPictrue") },
    { OperatorAddLicensePlateLib, "pushButtonAddLicensePlateLib", "QObject",
        QT_TRANSLATE_NOOP("QObject", "TK_AddLicensePlateInfo") },
    { OperatorReviewLicensePlateLib, "pushButtonReviewLicensePlateLib", "QObject",
        QT_TRANSLATE_NOOP("QObject", "TK_SeeLicensePlateInfo") },
    { OperatorAdd, "pushButtonAdd", "QObject", QT_TRANSLATE_NOOP("QObject", "TK_Add") },
};

constexpr int kButtonSize = 25;

} // namespace

ZqTableColumnOperator::ZqTableColumnOperator(QWidget *parent, int operatorTypes)
    : QWidget(parent)
    , m_operatorTypes(operatorTypes)
{
    m_layout = new QHBoxLayout;
    m_layout->setContentsMargins(5, 2, 5, 2);
    m_layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    setLayout(m_layout);
    // Only the buttons of the set are made now: a table makes one strip per
    // row, and buttons that never show would cost every row their set-up.
    m_buttons.fill(nullptr, int(sizeof(kButtons) / sizeof(kButtons[0])));
    setOperatorTypes(operatorTypes);
    adjustSize();
}

QPushButton *ZqTableColumnOperator::ensureButton(int index)
{
    if (m_buttons[index])
        return m_buttons[index];
    const OperatorButton &entry = kButtons[index];
    auto *button = new QPushButton(this);
    button->setObjectName(QString::fromLatin1(entry.objectName));
    button->setFixedSize(kButtonSize, kButtonSize);
    button->setFocusPolicy(Qt::NoFocus);
    const ZqOperatorType type = entry.type;
    // The click acts for the key the row had when the button went down: a
    // table that rewrites its rows in place may give the strip another key
    // between press and release.
    connect(button, &QPushButton::pressed, this, [this] { m_pressedKey = m_key; });
    connect(button, &QPushButton::clicked, this, [this, type] {
        const QString key = m_pressedKey.isNull() ? m_key : m_pressedKey;
        m_pressedKey = QString();
        emit operatorButtonClicked(type, m_row, key);
    });
    button->setToolTip(QCoreApplication::translate(entry.context, entry.toolTip));
    if (type == OperatorAdd)
        setWidgetStyle(button, ButtonLight);
    button->setVisible(false);
    // In the order of the button table, before the spacer.
    int at = 0;
    for (int i = 0; i < index; ++i)
        at += m_buttons[i] ? 1 : 0;
    m_layout->insertWidget(at, button);
    m_buttons[index] = button;
    return button;
}

void ZqTableColumnOperator::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        for (int i = 0; i < m_buttons.size(); ++i) {
            if (m_buttons.at(i))
                m_buttons.at(i)->setToolTip(QCoreApplication::translate(kButtons[i].context, kButtons[i].toolTip));
        }
    }
    QWidget::changeEvent(event);
}

void ZqTableColumnOperator::setOperatorTypes(int operatorTypes)
{
    m_operatorTypes = operatorTypes;
    for (int i = 0; i < m_buttons.size(); ++i) {
        const bool isShown = operatorTypes & kButtons[i].type;
        if (isShown)
            ensureButton(i)->setVisible(true);
        else if (m_buttons[i])
            m_buttons[i]->setVisible(false);
    }
}

QPushButton *ZqTableColumnOperator::button(ZqOperatorType type) const
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (kButtons[i].type == type)
            return const_cast<ZqTableColumnOperator *>(this)->ensureButton(i);
    }
    return nullptr;
}
