#pragma once

#include <QList>

// Work that must finish before the program ends (a backup in progress, a
// local recording). An implementer inherits this beside its widget base,
// appends itself to appQuitTaskList and removes itself (removeAppQuitTask)
// before it is destroyed. Registration and removal happen on the GUI thread
// only: the list has no lock.
class AppQuitTaskExec
{
public:
    // Runs on the thread that ends the program; may take as long as it
    // needs. isQuitting is always true.
    virtual void execQuitTask(const bool &isQuitting);

protected:
    ~AppQuitTaskExec() = default;
};

// The registered tasks in order of registration. Does not own them; a task
// registered twice runs twice.
extern QList<AppQuitTaskExec *> appQuitTaskList;

// Removes the first entry equal to task; a null or unknown task changes
// nothing.
void removeAppQuitTask(AppQuitTaskExec *task);

// Calls every non-null task that was registered when the run began and is
// still in the list at its turn: a task may remove itself (the later ones
// still run), and a task removed by an earlier one is not called.
void runAppQuitTasks();
