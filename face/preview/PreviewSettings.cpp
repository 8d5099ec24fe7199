/*
 * Lets the user edit four options of the AI preview: full-screen mode, card size, strangers and
 * speech. The constructor builds the controls by hand, wires them, then has initForm create the
 * combo entries and initTranslation name them. On show, the stored record goes into m_param and
 * loadParam copies it to the controls; OK takes the way back, from the controls to the
 * configuration and then to m_param and the ParmChanged signal. The combo indexes are themselves
 * the stored values, so the order of the entries is part of the saved format.
 */
#include "PreviewSettings.h"

#include <AppConfigHelper.h>
#include <StyleType.h>
#include <ZqSwitchControl.h>

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PreviewSettings::PreviewSettings(QWidget *parent)
    : ZqDialog(parent)
{
    setObjectName(QStringLiteral("PreviewSettings"));
    setWindowTitle(QStringLiteral("Form"));
    resize(455, 536);
    auto *vertical = new QVBoxLayout(this);
    vertical->setObjectName(QStringLiteral("verticalLayout"));
    // The row is added to the vertical layout before it is returned, so it has an owner before
    // anything is put into it. A margin of -1 leaves top and bottom at the layout's default.
    const auto row = [vertical](const char *name, int left, int right) {
        auto *layout = new QHBoxLayout;
        layout->setObjectName(QLatin1String(name));
        layout->setContentsMargins(left, -1, right, -1);
        vertical->addLayout(layout);
        return layout;
    };
    const auto label = [this](const char *name) {
        auto *widget = new QLabel(this);
        widget->setObjectName(QLatin1String(name));
        return widget;
    };
    const auto combo = [this](const char *name) {
        auto *box = new QComboBox(this);
        box->setObjectName(QLatin1String(name));
        box->setMinimumHeight(30);
        return box;
    };
    const auto switcher = [this](const char *name) {
        auto *widget = new ZqSwitchControl(this);
        widget->setObjectName(QLatin1String(name));
        widget->setFixedSize(50, 25);
        return widget;
    };
    QHBoxLayout *top = row("horizontalLayout_21", 15, 5);
    top->addStretch();
    m_pushButtonClose = new QPushButton(this);
    m_pushButtonClose->setObjectName(QStringLiteral("pushButtonClose"));
    m_pushButtonClose->setFixedSize(30, 30);
    m_pushButtonClose->setIcon(QIcon(QStringLiteral(":/images/default/devmanage/delete_16.png")));
    top->addWidget(m_pushButtonClose);

    QHBoxLayout *mode = row("horizontalLayout_19", 15, 15);
    m_labelFullScreenMode = label("labelFullScreenMode");
    m_comboBoxFullScreenMode = combo("comboBoxFullScreenMode");
    mode->addWidget(m_labelFullScreenMode, 2);
    mode->addWidget(m_comboBoxFullScreenMode, 3);
    QHBoxLayout *size = row("horizontalLayout_18", 15, 15);
    m_label = label("label");
    m_comboBoxCardSize = combo("comboBoxCardSize");
    size->addWidget(m_label, 2);
    size->addWidget(m_comboBoxCardSize, 3);
    QHBoxLayout *stranger = row("horizontalLayout_22", 15, 15);
    m_labelStranger = label("labelStranger");
    m_widgetStranger = switcher("widgetStranger");
    auto *strangerSwitch = new QHBoxLayout;
    strangerSwitch->setObjectName(QStringLiteral("horizontalLayout_17"));
    strangerSwitch->addWidget(m_widgetStranger);
    strangerSwitch->addStretch();
    stranger->addWidget(m_labelStranger, 2);
    stranger->addLayout(strangerSwitch, 3);
    QHBoxLayout *speech = row("horizontalLayout_23", 15, 15);
    m_labelSpeech = label("labelSpeech");
    m_widgetSpeech = switcher("widgetSpeech");
    auto *speechSwitch = new QHBoxLayout;
    speechSwitch->setObjectName(QStringLiteral("horizontalLayout_24"));
    speechSwitch->addWidget(m_widgetSpeech);
    speechSwitch->addStretch();
    speech->addWidget(m_labelSpeech, 2);
    speech->addLayout(speechSwitch, 3);
    vertical->addStretch();
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedHeight(1);
    setWidgetStyle(line, FrameCutLine);
    vertical->addWidget(line);
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_20"));
    buttons->addStretch();
    m_pushButtonOK = new QPushButton(this);
    m_pushButtonOK->setObjectName(QStringLiteral("pushButtonOK"));
    m_pushButtonCancel = new QPushButton(this);
    m_pushButtonCancel->setObjectName(QStringLiteral("pushButtonCancel"));
    for (QPushButton *button : { m_pushButtonOK, m_pushButtonCancel }) {
        button->setMinimumSize(70, 30);
        setWidgetStyle(button, ButtonDefault);
        buttons->addWidget(button);
    }
    vertical->addLayout(buttons);

    // The slots follow Qt's on_object_signal naming, but are connected by hand. Adding
    // connectSlotsByName would connect them a second time and run each of them twice per click.
    connect(m_pushButtonOK, &QPushButton::clicked, this, &PreviewSettings::on_pushButtonOK_clicked);
    connect(m_pushButtonCancel, &QPushButton::clicked, this, &PreviewSettings::on_pushButtonCancel_clicked);
    connect(m_pushButtonClose, &QPushButton::clicked, this, &PreviewSettings::on_pushButtonClose_clicked);
    // QOverload picks the int form of a signal that also exists with a text argument in Qt 5. It
    // is connected before initForm, so adding the first entries, which moves the index from -1 to
    // 0, already runs the slot; the card size box must exist by then.
    connect(m_comboBoxFullScreenMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &PreviewSettings::on_comboBoxFullScreenMode_currentIndexChanged);
    // The entries must exist before they are named, because setItemText on a missing index does
    // nothing.
    initForm();
    initTranslation();
}

void PreviewSettings::initForm()
{
    // Empty entries hold the places, two modes and three sizes. A language change then rewrites
    // the texts without touching the chosen index.
    m_comboBoxFullScreenMode->addItems({ QString(), QString() });
    m_comboBoxCardSize->addItems({ QString(), QString(), QString() });
}

void PreviewSettings::initTranslation()
{
    m_labelFullScreenMode->setText(tr("TK_FullScreenMode"));
    m_label->setText(tr("TK_CardSize"));
    m_labelStranger->setText(tr("TK_Stranger"));
    m_labelSpeech->setText(tr("TK_Speech"));
    m_pushButtonOK->setText(tr("TK_OK"));
    m_pushButtonCancel->setText(tr("TK_Cancel"));
    m_comboBoxFullScreenMode->setItemText(0, tr("TK_FullSrceenCard"));
    m_comboBoxFullScreenMode->setItemText(1, tr("TK_FullSrceenListCard"));
    // The order is medium 0, small 1, large 2, not by size. cardSize stores this index, so moving
    // an entry would change what saved settings mean.
    m_comboBoxCardSize->setItemText(0, tr("TK_Medium"));
    m_comboBoxCardSize->setItemText(1, tr("TK_Small"));
    m_comboBoxCardSize->setItemText(2, tr("TK_Large"));
}

void PreviewSettings::doAfterWidgetShow()
{
    m_param = AppConfigHelper::getInstance()->getAIPreviewFullScreenParam();
    loadParam();
}

void PreviewSettings::doAfterWidgetHide()
{
    // With the flag raised again on hiding, the next show counts as a first one and the stored
    // record is read afresh, which discards edits that were not saved.
    setFirstShowFlag(true);
}

void PreviewSettings::loadParam()
{
    m_comboBoxCardSize->setCurrentIndex(m_param.cardSize);
    m_comboBoxFullScreenMode->setCurrentIndex(m_param.displayMode);
    m_widgetStranger->setToggled(m_param.stranger);
    m_widgetSpeech->setToggled(m_param.speech);
    // Set here as well as in the index slot, because setCurrentIndex emits nothing when the mode
    // stays the same.
    m_comboBoxCardSize->setEnabled(m_param.displayMode == 0);
}

void PreviewSettings::on_pushButtonOK_clicked()
{
    // The toast tells what happened to the file: a failed write is no
    // success, and the preview keeps its settings.
    const AIPreviewFullScreenParam param { m_comboBoxCardSize->currentIndex(),
        m_comboBoxFullScreenMode->currentIndex(), m_widgetStranger->isToggled(), m_widgetSpeech->isToggled() };
    // The early return leaves the dialog open with the user's choices still in the controls, and
    // m_param still holding the last record loaded or saved.
    if (!AppConfigHelper::getInstance()->setAIPreviewFullScreenParam(param)) {
        setTips(tr("TK_SaveFail"), ZqMessageBoxFlowDownWidget::Warning);
        return;
    }
    // Assigned before the signal, so a receiver that calls param() already gets the new values.
    m_param = param;
    emit ParmChanged(m_param);
    // Kept: the dialog closes, and the preview it belongs to says so.
    auto *page = qobject_cast<BaseWidget *>(parentWidget());
    (page ? page : static_cast<BaseWidget *>(this))->setTips(tr("TK_SaveSuccess"), ZqMessageBoxFlowDownWidget::Success);
    closeDialog();
}

void PreviewSettings::on_pushButtonCancel_clicked()
{
    // Nothing needs undoing: edits live in the controls alone until OK has stored them.
    closeDialog();
}

void PreviewSettings::on_pushButtonClose_clicked()
{
    closeDialog();
}

void PreviewSettings::on_comboBoxFullScreenMode_currentIndexChanged(int index)
{
    // Mode 0 is the one that uses the card size. The disabled box keeps its index, and OK still
    // saves it.
    m_comboBoxCardSize->setEnabled(index == 0);
}
