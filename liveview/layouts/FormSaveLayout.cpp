/*
 * Builds a one-row form that takes a layout name and hands it on through saveLayout. The button is
 * off from that signal until slot_saveLayoutResult brings the answer, so only one save is under
 * way at a time.
 */
#include "FormSaveLayout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExpValidator>

FormSaveLayout::FormSaveLayout(QWidget *parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("FormSaveLayout"));
    resize(330, 70);
    m_horizontalLayout = new QHBoxLayout(this);
    m_horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_labelLayoutName = new QLabel(this);
    m_labelLayoutName->setObjectName(QStringLiteral("labelLayoutName"));
    m_lineEditLayoutName = new QLineEdit(this);
    m_lineEditLayoutName->setObjectName(QStringLiteral("lineEditLayoutName"));
    m_pushButtonLayout = new QPushButton(this);
    m_pushButtonLayout->setObjectName(QStringLiteral("pushButtonLayout"));
    m_horizontalLayout->addWidget(m_labelLayoutName);
    m_horizontalLayout->addWidget(m_lineEditLayoutName);
    m_horizontalLayout->addWidget(m_pushButtonLayout);
    initForm();
}

void FormSaveLayout::initForm()
{
    initTranslation();
    // The validator refuses a blank while the user edits but cannot demand any input, so
    // slot_saveLayout tests for the empty name itself.
    m_lineEditLayoutName->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("^[^ ]+$")), m_lineEditLayoutName));
    connect(m_pushButtonLayout, &QPushButton::clicked, this, &FormSaveLayout::slot_saveLayout,
        Qt::UniqueConnection);
}

void FormSaveLayout::initTranslation()
{
    m_labelLayoutName->setText(QObject::tr("TK_LayoutName"));
    m_pushButtonLayout->setText(QObject::tr("TK_Save"));
}

void FormSaveLayout::showEvent(QShowEvent *event)
{
    BaseWidget::showEvent(event);
    activateWindow();
    m_lineEditLayoutName->setFocus();
}

void FormSaveLayout::slot_saveLayout()
{
    const QString name = m_lineEditLayoutName->text();
    if (name.isEmpty()) {
        emit layoutNameIsNull();
        return;
    }
    // Whoever takes saveLayout must answer through slot_saveLayoutResult, also on failure, or the
    // button stays off. It is turned off before the emit because the answer may arrive inside it;
    // the other order would leave it disabled.
    m_pushButtonLayout->setEnabled(false);
    emit saveLayout(name);
}

void FormSaveLayout::slot_saveLayoutResult(const int &result)
{
    m_pushButtonLayout->setEnabled(true);
    if (result == 0)
        m_lineEditLayoutName->clear();
}
