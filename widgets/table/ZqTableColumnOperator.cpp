#include "ZqTableColumnOperator.h"

#include "StyleType.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>

namespace {

struct OperatorButton {
    ZqOperatorType type;
    const char *objectName;
    const char *toolTip;
    // The tool tip's translation context: the strip's own or the general one.
    bool isOwnContext;
};

const OperatorButton kButtons[] = {
    { OperatorView, "pushButtonView", "TK_View", true },
    { OperatorEdit, "pushButtonEdit", "TK_Edit", false },
    { OperatorDelete, "pushButtonDelete", "TK_Delete", false },
    { OperatorConfig, "pushButtonConfig", "TK_Config", false },
    { OperatorPlayback, "pushButtonPlayBack", "TK_Playback", false },
    { OperatorPlayReal, "pushButtonPlayReal", "TK_PlayReal", true },
    { OperatorDownLoad, "pushButtonDownload", "TK_DownLoad", false },
    { OperatorReviewImages, "pushButtonReviewImages", "TK_LookBigPictrue", false },
    { OperatorAddLicensePlateLib, "pushButtonAddLicensePlateLib", "TK_AddLicensePlateInfo", false },
    { OperatorReviewLicensePlateLib, "pushButtonReviewLicensePlateLib", "TK_SeeLicensePlateInfo", false },
    { OperatorAdd, "pushButtonAdd", "TK_Add", false },
};

constexpr int kButtonSize = 25;

} // namespace

ZqTableColumnOperator::ZqTableColumnOperator(QWidget *parent, int operatorTypes)
    : QWidget(parent)
    , m_operatorTypes(operatorTypes)
{
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(5, 2, 5, 2);
    for (const OperatorButton &spec : kButtons) {
        auto *button = new QPushButton(this);
        button->setObjectName(QString::fromLatin1(spec.objectName));
        button->setFixedSize(kButtonSize, kButtonSize);
        button->setFocusPolicy(Qt::NoFocus);
        const ZqOperatorType type = spec.type;
        connect(button, &QPushButton::clicked, this,
                [this, type] { emit operatorButtonClicked(type, m_row, m_key); });
        layout->addWidget(button);
        button->setToolTip(QCoreApplication::translate(spec.isOwnContext ? "ZqTableColumnOperator" : "QObject",
                                                       spec.toolTip));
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
