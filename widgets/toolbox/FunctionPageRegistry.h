#pragma once

#include <QVariant>

#include <functional>

class BaseWidget;
class QWidget;

// The function pages, the backup window and the alarm processing dialog
// belong to subsystems above the shell's kit. Each subsystem registers its
// factories through one function that the program's entry calls; the tab
// frame and the title bar create the objects through them, so they need no
// page headers. An id without a factory is not offered at all.
// GUI thread only.
namespace FunctionPageRegistry {

// Makes a page without parent; the tab frame takes it over.
using PageFactory = std::function<BaseWidget *()>;
// Replaces the factory of a function id (1..25); a null factory removes it.
void registerPage(int id, PageFactory factory);
bool hasPage(int id);
// The page made by the id's factory, or null without one.
BaseWidget *createPage(int id);

// The backup window of a navigation window. It must offer the slots
// showWindow(), slot_download(QVector<RecordInfoBySegment>) and
// slot_download(QString,QString,QString).
using WindowFactory = std::function<QWidget *(QWidget *parent)>;
void registerBackupWindow(WindowFactory factory);
bool hasBackupWindow();
QWidget *createBackupWindow(QWidget *parent);

// The alarm processing dialog of the first window's title bar, and how an
// alarm (kind, payload) is handed to it.
using AlarmAppender = std::function<void(QWidget *dialog, int kind, const QVariant &payload, bool isLive)>;
void registerAlarmDialog(WindowFactory factory, AlarmAppender append);
bool hasAlarmDialog();
QWidget *createAlarmDialog(QWidget *parent);
void appendAlarm(QWidget *dialog, int kind, const QVariant &payload, bool isLive);

} // namespace FunctionPageRegistry
