/*
 * Runs the tasks from a copy of the list but looks each one up in the live list first, so removals
 * during the run cannot upset the loop.
 */
#include "AppQuitTaskExec.h"

QList<AppQuitTaskExec *> appQuitTaskList;

void AppQuitTaskExec::execQuitTask(const bool &) { }

void removeAppQuitTask(AppQuitTaskExec *task)
{
    if (task)
        appQuitTaskList.removeOne(task);
}

void runAppQuitTasks()
{
    const QList<AppQuitTaskExec *> registered = appQuitTaskList;
    const bool isQuitting = true;
    for (AppQuitTaskExec *task : registered) {
        if (task && appQuitTaskList.contains(task))
            task->execQuitTask(isQuitting);
    }
}
