/*
 * Narrows the loitering form, then shows the people row its setup hides.
 */
#include "FormMultiLoiterWidget.h"

#include <QLabel>

void FormMultiLoiterWidget::initForm()
{
    m_widgetType->hide();
    m_widgetPath->hide();
    m_widgetUpLoadInfo->hide();
    FormLotierWidget::initForm();
    m_widgetPeoples->show();
}
