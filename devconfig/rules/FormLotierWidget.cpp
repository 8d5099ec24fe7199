/*
 * Drops the people and crossing-time rows and labels the time row, both at setup and on
 * retranslation.
 */
#include "FormLotierWidget.h"

#include <QLabel>

void FormLotierWidget::initForm()
{
    m_widgetPeoples->hide();
    m_widgetCrossingTime->hide();
    m_labelTime->setText(tr("TK_WanderingTime"));
    FormIntelligentWidget::initForm();
}

void FormLotierWidget::initTranslation()
{
    m_labelTime->setText(tr("TK_WanderingTime"));
    FormIntelligentWidget::initTranslation();
}
