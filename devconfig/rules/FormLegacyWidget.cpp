/*
 * Hides the rows it does not use and relabels the time row.
 */
#include "FormLegacyWidget.h"

#include <QLabel>

void FormLegacyWidget::initForm()
{
    m_widgetType->hide();
    m_widgetSize->hide();
    m_widgetPeoples->hide();
    m_widgetPath->hide();
    m_widgetCrossingTime->hide();
    m_labelTime->setText(tr("TK_LegacyTime"));
    FormIntelligentWidget::initForm();
    // Must follow the base setup, which hides both size rows.
    m_widgetMinSize->show();
    m_widgetMaxSize->show();
}

void FormLegacyWidget::initTranslation()
{
    m_labelTime->setText(tr("TK_LegacyTime"));
    FormIntelligentWidget::initTranslation();
}
