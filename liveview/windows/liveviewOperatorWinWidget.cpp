/*
 * Passes the parent on; the panel's state keeps its header defaults.
 */
#include "liveviewOperatorWinWidget.h"

liveviewOperatorWinWidget::liveviewOperatorWinWidget(QWidget *parent)
    : BaseWidget(parent)
{
}
