/*
 * Copies settings from AppConfigHelper into plain members that the GUI can read without taking the
 * configuration lock. Nothing here listens for configuration changes, so after a save the alarm
 * flags and shortcut texts stay stale until the matching refresh is called. Key presses become
 * text in the same native format as the stored shortcuts, so the two can be compared as strings.
 */
#include "AppGlobalCache.h"

#include "AppConfigHelper.h"
#include "GridLayoutCalculator.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>

namespace {

// Keys that never make a shortcut of their own. Return stays usable; the
// keypad Enter does not.
bool isIgnoredKey(int key)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_CapsLock:
    case Qt::Key_Print:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Enter:
    case Qt::Key_Pause:
    case Qt::Key_Meta:
    case Qt::Key_Control:
    case Qt::Key_Shift:
    case Qt::Key_Alt:
        return true;
    default:
        return false;
    }
}

bool isJoinedModifierSet(Qt::KeyboardModifiers modifiers)
{
    static const Qt::KeyboardModifiers joined[] = {
        Qt::ControlModifier,
        Qt::ShiftModifier,
        Qt::AltModifier,
        Qt::ShiftModifier | Qt::AltModifier,
        Qt::ControlModifier | Qt::ShiftModifier,
        Qt::ControlModifier | Qt::AltModifier,
    };
    for (Qt::KeyboardModifiers set : joined) {
        if (modifiers == set)
            return true;
    }
    return false;
}

} // namespace

AppGlobalCache *AppGlobalCache::getInstance()
{
    static AppGlobalCache cache;
    return &cache;
}

void AppGlobalCache::refreshAlarmConfig()
{
    const AppConfigAlarm alarm = AppConfigHelper::getInstance()->getAlarmConfig();
    m_isAlarmFlicker = alarm.FlickerWidget;
    m_isAlarmMaxWidget = alarm.MaxWidget;
    m_isAlarmDelayWidget = alarm.DelayWidget;
}

void AppGlobalCache::refreshShortcuts()
{
    const AppConfigShortcut shortcuts = AppConfigHelper::getInstance()->getShortcutConfig();
// Copying by name keeps the orders independent: Recording has index 9 here but is the last field
// of the record. A listed name without a field in AppConfigShortcut does not compile.
#define APP_GLOBAL_SHORTCUT_COPY(name) m_shortcuts[Shortcut_##name] = shortcuts.name;
    APP_GLOBAL_SHORTCUTS(APP_GLOBAL_SHORTCUT_COPY)
#undef APP_GLOBAL_SHORTCUT_COPY
}

QString AppGlobalCache::keyEventToString(const QKeyEvent *event)
{
    if (!event || isIgnoredKey(event->key()))
        return QString();
    int code = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Modifier bits lie above all key codes, so adding equals combining: Ctrl+A is 0x04000000 +
    // 0x41. Ctrl+Shift+Alt+A matches no set and yields plain "A".
    if (isJoinedModifierSet(modifiers))
        code += int(modifiers);
    return QKeySequence(code).toString(QKeySequence::NativeText);
}

QString AppGlobalCache::getVideoSavePath()
{
    QString path = AppConfigHelper::getInstance()->getFilePathConfig().VideoSavePath;
    // The fallback folder is neither created nor stored in the configuration here.
    if (path.isEmpty())
        path = QCoreApplication::applicationDirPath() + QStringLiteral("/record");
    m_videoSavePath = path;
    return m_videoSavePath;
}

void AppGlobalCache::getLayoutRects(int layoutMode, const QRect &area, QMap<int, QRect> &rects)
{
    GridLayoutCalculator calculator;
    calculator.setMode(layoutMode);
    calculator.calcRects(area.width(), area.height(), rects);
}
