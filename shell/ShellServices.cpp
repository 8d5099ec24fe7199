/*
 * Ends or restarts the process through the installed hook when there is one and through QSystem
 * otherwise; the hook's bool tells which.
 */
#include "ShellServices.h"

#include "QSystem.h"

ShellServices *ShellServices::getInstance()
{
    static ShellServices *services = new ShellServices; // lives as long as the process
    return services;
}

void ShellServices::quitApplication()
{
    if (m_processEnd)
        m_processEnd(false);
    else
        QSystem::quitApplication();
}

void ShellServices::restartApplication()
{
    if (m_processEnd)
        m_processEnd(true);
    else
        QSystem::restartApplication();
}
