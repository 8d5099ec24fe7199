/*
 * Hides the rows it does not use, then runs the shared setup.
 */
#include "FormInvadeWidget.h"

#include <QLabel>

void FormInvadeWidget::initForm()
{
    m_widgetPeoples->hide();
    m_widgetTime->hide();
    m_widgetPath->hide();
    m_widgetCrossingTime->hide();
    FormIntelligentWidget::initForm();
}
