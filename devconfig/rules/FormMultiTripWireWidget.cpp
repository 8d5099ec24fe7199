/*
 * Shows the crossing-time row again after the inherited setup has hidden it.
 */
#include "FormMultiTripWireWidget.h"

#include <QLabel>

void FormMultiTripWireWidget::initForm()
{
    FormInvadeWidget::initForm();
    m_widgetCrossingTime->show();
}
