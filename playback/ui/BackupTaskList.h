#pragma once

#include "AppQuitTaskExec.h"
#include "BackupManager.h"
#include "BackupTaskInfo.h"

#include <QObject>
#include <QStringList>
#include <QVector>

class RecordInfoBySegment;

// The backup tasks of the logged-in user (BackupConfig.xml keeps every
// user's of the workstation, each with its owner), one list shared by the
// backup dialogs of every navigation window, so each dialog shows a task's true state and one
// range never downloads twice. It owns the running tasks (restored from
// BackupConfig.xml at its creation: Paused, or Failed with the reason they
// failed for; the file's tasks of no owner, from before owners were kept,
// become this user's), the finished tasks, the engine
// (BackupManager) that runs at most kMaxRunning of them at once, and it
// receives the engine's progress (1005) and failure (1006) events. At quit
// and restart it stops every download and closes its files.
// GUI thread only.
class BackupTaskList : public QObject, public AppQuitTaskExec
{
    Q_OBJECT

public:
    static constexpr int kMaxRunning = 4;
    static constexpr qint64 kMaxFileSizeMb = 128;
    // The channel privilege a download needs, and the platform's refusal.
    static constexpr int kDownloadPrivilege = 5;
    static constexpr int kNoRightCode = -6047;

    // The process's list, made on first use.
    static BackupTaskList *instance();

    explicit BackupTaskList(QObject *parent = nullptr);
    ~BackupTaskList() override;

    // Tasks of a download request: one per valid range of each record, or of
    // the three texts. Requests naming no known channel, a channel without
    // display name or an invalid range are skipped with a log line.
    static QVector<BackupTaskInfo> tasksOf(const QVector<RecordInfoBySegment> &records);
    static QVector<BackupTaskInfo> tasksOf(const QString &channelUid, const QString &beginTime,
        const QString &endTime);

    // Running tasks.
    const QVector<BackupTaskInfo> &tasks() const { return m_tasks; }
    void addTasks(const QVector<BackupTaskInfo> &incoming);
    void startWaitingTasks();
    void setTaskStatus(const QString &id, const QString &text);
    void updateTaskProgress(const QString &id, const QString &currentTime, int percent);
    void markTaskFailed(const QString &id);
    void stopTask(const QString &id, bool stopThread);
    void removeTasks(const QStringList &ids);
    // A copy of the first task with the id; an empty task when none.
    BackupTaskInfo findTask(const QString &id) const;
    int runningTaskCount() const;
    // The buttons of the running-task page.
    // Continue: each task waits again and starts when a place is free; a
    // task whose channel the user may not download fails at once. The
    // reasons of the tasks that could not continue (none: all did).
    QStringList continueTasks(const QStringList &ids);
    void pauseTasks(const QStringList &ids);
    void deleteTasks(const QStringList &ids);
    void stopAllTasks(bool isQuitting);

    // Finished tasks, read from the file at first use.
    const QVector<BackupTaskInfo> &finishedTasks();
    // Stores a finished task unless its range is already listed.
    void addFinishedTask(const BackupTaskInfo &task);
    void removeFinishedTasks(const QStringList &ids);
    void reloadFinishedTasks();

    BackupManager *manager() { return &m_manager; }

    // Whose tasks this process lists: "user@server:port" of the login.
    static QString currentOwner();
    static QString noRightText();
    static QString waitingText();
    static QString downloadingText();
    static QString pausedText();
    // The remark of a task the platform or the stream refused with the
    // code: a missing download right named as such, else the code's text.
    static QString failureText(int code);

    void execQuitTask(const bool &isQuitting) override;

signals:
    // Tasks were added or removed: tables fill again.
    void tasksChanged();
    // A task's status or progress changed.
    void taskChanged(const QString &id);
    void finishedTasksChanged();

protected:
    bool event(QEvent *event) override;

private:
    int indexOf(const QString &id) const;
    void setTaskState(int index, int state, const QString &text);
    void handleProgress(QEvent *event);
    void handleFailure(QEvent *event);
    // One pass of startWaitingTasks over the tasks waiting when it began.
    void startWaitingTasksOnce();

    QVector<BackupTaskInfo> m_tasks;
    bool m_isStartingTasks = false; // a pass is under way
    bool m_isStartAgain = false; // asked for again during that pass
    QVector<BackupTaskInfo> m_finished;
    bool m_isFinishedRead = false;
    BackupManager m_manager;
};
