/*
 * Leaves only the opening row, without the base setup's validators and connections.
 */
#include "FormSignalAbnormalityWidget.h"

#include <QFrame>

void FormSignalAbnormalityWidget::initForm()
{
    initTranslation();
    m_widget->hide();
    m_widgetCtrl->hide();
    m_line->hide();
    m_line2->hide();
}
