#include "ZqTableColumnOperator.h"

#include "StyleType.h"

#include <QCoreApplication>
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
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(5, 2, 5, 2);
    for (const OperatorButton &entry : kButtons) {
        auto *button = new QPushButton(this);
        button->setObjectName(QString::fromLatin1(entry.objectName));
        button->setFixedSize(kButtonSize, kButtonSize);
        button->setFocusPolicy(Qt::NoFocus);
        const ZqOperatorType type = entry.type;
        connect(button, &QPushButton::clicked, this,
            [this, type] { emit operatorButtonClicked(type, m_row, m_key); });
        layout->addWidget(button);
        button->setToolTip(QCoreApplication::translate(entry.context, entry.toolTip));
        button->setVisible(operatorTypes & type);
        if (type == OperatorAdd)
            setWidgetStyle(button, ButtonLight);
        m_buttons.append(button);
    }
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    setLayout(layout);
    adjustSize();
}

void ZqTableColumnOperator::setOperatorTypes(int operatorTypes)
{
    m_operatorTypes = operatorTypes;
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setVisible(operatorTypes & kButtons[i].type);
}

QPushButton *ZqTableColumnOperator::button(ZqOperatorType type) const
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (kButtons[i].type == type)
            return m_buttons[i];
    }
    return nullptr;
}
