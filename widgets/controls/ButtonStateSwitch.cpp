/*
 * Disables a widget and later enables it, whatever its state before; the widget must outlive the
 * guard.
 */
#include "ButtonStateSwitch.h"

#include <QWidget>

ButtonStateSwitch::ButtonStateSwitch(QWidget *widget)
    : m_pWidget(widget)
{
    if (m_pWidget)
        m_pWidget->setDisabled(true);
}

ButtonStateSwitch::~ButtonStateSwitch()
{
    if (m_pWidget)
        m_pWidget->setDisabled(false);
}
