/*
 * Reuses the object-left setup but puts its own text on the time row.
 */
#include "FormRemovalWidget.h"

#include <QLabel>

void FormRemovalWidget::initForm()
{
    FormLegacyWidget::initForm();
    m_labelTime->setText(tr("TK_RemoveTime"));
}

void FormRemovalWidget::initTranslation()
{
    m_labelTime->setText(tr("TK_RemoveTime"));
    // Skips FormLegacyWidget's version, which would overwrite the label just set.
    FormIntelligentWidget::initTranslation();
}
