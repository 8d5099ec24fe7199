#include "ShellServices.h"

#include "QSystem.h"

#include <QDebug>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

ShellServices *ShellServices::getInstance()
{
    static ShellServices *services = new ShellServices; // lives as long as the process
    return services;
}

void ShellServices::addUserLog(int option, const QString &extra)
{
    if (m_userLogSender) {
        m_userLogSender(option, extra);
        return;
    }
    qWarning() << "ShellServices::addUserLog: no log sender; option" << option << "not sent";
    if (option == 2)
        QMetaObject::invokeMethod(this, &ShellServices::loginoutfinished, Qt::QueuedConnection);
}

QString ShellServices::roleName(int roleId) const
{
    return m_roleNameLookup ? m_roleNameLookup(roleId) : QString();
}

QVector<QWidget *> ShellServices::getWindowList() const
{
    QVector<QWidget *> windows;
    for (const QPointer<QWidget> &window : m_windows) {
        if (window)
            windows.append(window);
    }
    return windows;
}

void ShellServices::setWindowList(const QVector<QWidget *> &windows)
{
    m_windows.clear();
    for (QWidget *window : windows)
        m_windows.append(window);
}

QString ShellServices::keyEventToString(const QKeyEvent *event)
{
    if (!event)
        return QString();
    static const QVector<int> kNoShortcutKeys
        = { Qt::Key_Tab, Qt::Key_CapsLock, Qt::Key_Print, Qt::Key_NumLock, Qt::Key_ScrollLock, Qt::Key_Enter,
              Qt::Key_Pause, Qt::Key_Meta, Qt::Key_Control, Qt::Key_Shift, Qt::Key_Alt };
    if (kNoShortcutKeys.contains(event->key()))
        return QString();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    static const QVector<Qt::KeyboardModifiers> kCombined
        = { Qt::ControlModifier, Qt::ShiftModifier, Qt::AltModifier, Qt::ShiftModifier | Qt::AltModifier,
              Qt::ControlModifier | Qt::ShiftModifier, Qt::ControlModifier | Qt::AltModifier };
    int code = event->key();
    if (kCombined.contains(modifiers))
        code += int(modifiers);
    return QKeySequence(code).toString(QKeySequence::NativeText);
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
