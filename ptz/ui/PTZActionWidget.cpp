/*
 * Only hands the parent to BaseWidget; concrete editors do the rest.
 */
#include "PTZActionWidget.h"

PTZActionWidget::PTZActionWidget(QWidget *parent)
    : BaseWidget(parent)
{
}
