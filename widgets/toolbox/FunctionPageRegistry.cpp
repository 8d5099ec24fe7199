/*
 * Keeps one table of factories for the whole program and makes objects from it on request.
 * Registering again replaces the earlier factory, and the create functions return null where none
 * is set.
 */
#include "FunctionPageRegistry.h"

#include <QHash>

namespace FunctionPageRegistry {
namespace {

struct Registry {
    QHash<int, PageFactory> pages;
    WindowFactory backupWindow;
    WindowFactory alarmDialog;
    AlarmAppender alarmAppender;
};

// A local static is built on first use, so registering also works during static initialization.
Registry &registry()
{
    static Registry table;
    return table;
}

} // namespace

void registerPage(int id, PageFactory factory)
{
    if (factory)
        registry().pages.insert(id, std::move(factory));
    else
        registry().pages.remove(id);
}

bool hasPage(int id)
{
    return registry().pages.contains(id);
}

BaseWidget *createPage(int id)
{
    // An unknown id yields an empty function. The copy stays valid even if the factory changes the
    // table while it runs.
    const PageFactory factory = registry().pages.value(id);
    return factory ? factory() : nullptr;
}

void registerBackupWindow(WindowFactory factory)
{
    registry().backupWindow = std::move(factory);
}

bool hasBackupWindow()
{
    return bool(registry().backupWindow);
}

QWidget *createBackupWindow(QWidget *parent)
{
    return registry().backupWindow ? registry().backupWindow(parent) : nullptr;
}

void registerAlarmDialog(WindowFactory factory, AlarmAppender append)
{
    registry().alarmDialog = std::move(factory);
    registry().alarmAppender = std::move(append);
}

bool hasAlarmDialog()
{
    // Both parts are required, since a dialog without an appender could not be given alarms.
    return registry().alarmDialog && registry().alarmAppender;
}

QWidget *createAlarmDialog(QWidget *parent)
{
    return hasAlarmDialog() ? registry().alarmDialog(parent) : nullptr;
}

void appendAlarm(QWidget *dialog, int kind, const QVariant &payload, bool isLive)
{
    if (dialog && registry().alarmAppender)
        registry().alarmAppender(dialog, kind, payload, isLive);
}

} // namespace FunctionPageRegistry
