/*
 * Hosts one editor at a time above three buttons and passes data between it and the owner.
 * setActionType has to come first, since limits and data go to the current editor and are dropped
 * when there is none. Save and clear both fetch the editor's data through getActionData and emit
 * only if it is valid.
 */
#include "PTZActionListWidget.h"

#include "CuriseActionListWidget.h"
#include "PresetActionListWidget.h"

#include <ButtonStateSwitch.h>
#include <StyleType.h>

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// Builds the widgets only; the button texts and styles come with initForm, which the owner has to
// call.
PTZActionListWidget::PTZActionListWidget(QWidget *parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("PTZActionListWidget"));
    resize(390, 300);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(20);
    m_pEditorLayout = new QVBoxLayout;
    m_pEditorLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_pEditorLayout->setContentsMargins(0, 0, 10, 0);
    // The stretch gives spare height to the editor, not to the buttons.
    outer->addLayout(m_pEditorLayout, 1);
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->addStretch();
    const auto makeButton = [&](const char *name) {
        auto *button = new QPushButton(this);
        button->setObjectName(QLatin1String(name));
        button->setMinimumSize(80, 28);
        buttons->addWidget(button);
        return button;
    };
    m_pButtonReturn = makeButton("buttonReturn");
    m_pButtonSave = makeButton("buttonSave");
    m_pButtonClear = makeButton("buttonClear");
    outer->addLayout(buttons);
}

void PTZActionListWidget::initForm()
{
    for (QPushButton *button : { m_pButtonReturn, m_pButtonSave, m_pButtonClear })
        setWidgetStyle(button, ButtonDefault);
    initTranslation();
    // Running initForm again must not double the connections.
    disconnect(m_pButtonReturn, &QPushButton::clicked, this, &PTZActionListWidget::slot_return);
    disconnect(m_pButtonSave, &QPushButton::clicked, this, &PTZActionListWidget::slot_save);
    disconnect(m_pButtonClear, &QPushButton::clicked, this, &PTZActionListWidget::slot_clear);
    connect(m_pButtonReturn, &QPushButton::clicked, this, &PTZActionListWidget::slot_return);
    connect(m_pButtonSave, &QPushButton::clicked, this, &PTZActionListWidget::slot_save);
    connect(m_pButtonClear, &QPushButton::clicked, this, &PTZActionListWidget::slot_clear);
}

void PTZActionListWidget::initTranslation()
{
    m_pButtonReturn->setText(tr("TK_Return"));
    m_pButtonSave->setText(tr("TK_Save"));
    m_pButtonClear->setText(tr("TK_Clear"));
}

// The old editor is deleted at once, so a pointer taken from editor() is dead afterwards, and this
// must not run inside one of that editor's own signals. The new editor needs its limit and data
// set again.
void PTZActionListWidget::setActionType(int type)
{
    m_nActionType = type;
    if (m_pEditor) {
        m_pEditor->close();
        delete m_pEditor;
        m_pEditor = nullptr;
    }
    if (type == 0) {
        m_pEditor = new PresetActionListWidget(this);
    } else if (type == 1) {
        auto *cruises = new CuriseActionListWidget(this);
        cruises->initForm();
        m_pEditor = cruises;
    }
    if (m_pEditor)
        m_pEditorLayout->addWidget(m_pEditor);
}

void PTZActionListWidget::setMaxCount(int count)
{
    if (m_pEditor)
        m_pEditor->setMaxCount(count);
}

void PTZActionListWidget::setActionData(const int &key, QVariant data)
{
    if (!m_pEditor)
        return;
    // Loading may move the editor's selection; no save may come of it.
    disconnect(m_pButtonSave, &QPushButton::clicked, this, &PTZActionListWidget::slot_save);
    m_pEditor->setActionData(key, data);
    // The disconnect above removed any existing connection, so exactly one remains however often
    // data is loaded.
    connect(m_pButtonSave, &QPushButton::clicked, this, &PTZActionListWidget::slot_save);
}

// Without an editor the result is invalid and the number is left untouched.
QVariant PTZActionListWidget::getActionData(int *number)
{
    return m_pEditor ? m_pEditor->getActionData(number) : QVariant();
}

void PTZActionListWidget::slot_return()
{
    if (m_pEditor)
        emit quitUi();
}

// Example: with nothing to save, the data is invalid and no signal goes out.
void PTZActionListWidget::slot_save()
{
    const ButtonStateSwitch guard(qobject_cast<QWidget *>(sender()));
    int number = -1;
    const QVariant data = getActionData(&number);
    if (data.isValid())
        emit saveData(number, data);
}

void PTZActionListWidget::slot_clear()
{
    const ButtonStateSwitch guard(qobject_cast<QWidget *>(sender()));
    int number = -1;
    // Fetched before the editor is cleared, as the signal has to carry the entry being deleted;
    // the number is not used.
    const QVariant data = getActionData(&number);
    if (!data.isValid())
        return;
    emit signal_DelData(data);
    // Checked again because a receiver of the signal may have called setActionType and removed the
    // editor.
    if (m_pEditor)
        m_pEditor->clearActionData();
}
